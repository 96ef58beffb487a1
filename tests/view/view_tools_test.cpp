/*
 * Drives two tools of the chart view, one that clears an area and one that draws a line. A test
 * starts a tool, usually puts its points straight into m_drawnLine, and finishes with
 * OnRButtonDown. Key states, prompt answers and file paths have to be set before the call that
 * reads them, and a prompt with nothing queued counts as cancelled. Results are read back from the
 * view's grids and record arrays and from the recorded messages.
 */
#include "app/chart_data_file.h"
#include "app/view_document.h"
#include "engine/coordinates.h"
#include "platform/archive.h"
#include "view/chart_view_fixture.h"
#include "view/view_dialogs.h"

#include <QFile>

namespace {

// Answers the view's dialogs without a user: the type comes from nextType, the style is fixed at
// 3, and asked shows whether the type dialog was reached.
class ToolDialogs : public ViewDialogs {
public:
    bool AskDataType(int* type, int* style) override {
        ++asked;
        *type = nextType;
        *style = 3;
        return true;
    }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr;
} int asked = 0;
int nextType = 0;
}; // namespace

class ToolsTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
        m_view->m_runMapJobHook = [](int) {};
        m_services->SetDialogs(&m_dialogs);
        m_view->m_origin.lat = 60.0;
        m_view->m_origin.lon = 25.0;
        m_view->m_originValid = 1;
        // The fill value must differ from MAPGRID_EMPTY, so that Cleared() starts at 0 and counts
        // just the cells a tool has emptied.
        for (CMapGrid* g : Grids()) g->Fill(100);
    }
    void TearDown() override {
        // Pointers handed out by Grids() point into the view and must not be used after this.
        m_view.reset();
        ChartViewTest::TearDown();
    }
    CKelvorPCView& View() { return *m_view; }
    std::vector<CMapGrid*> Grids() {
        return {View().m_depthGrid.get(), View().m_hardnessGrid.get(),
                View().m_vegetationGrid.get()};
    }
    int Cleared(CMapGrid* g) {
        int c = 0;
        for (int i = 0; i < g->Size(); ++i)
            for (int j = 0; j < g->Size(); ++j) c += (*g)[i][j] == MAPGRID_EMPTY;
        return c;
    }
    // Corners run clockwise from the north-west, since negative y is north; half is in metres, so
    // the side is twice that.
    CKvrDataArray Square(double half) {
        CKvrDataArray poly;
        for (auto [x, y] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
            poly.push_back(coords::LocalToLatLon(View().m_origin, x, y, 1.0));
        return poly;
    }
    platform::ScriptedPrompts& Prompts() { return m_services->m_prompts; }

    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
    ToolDialogs m_dialogs;
};

TEST_F(ToolsTest, ClearAreaAsksThenClearsTheSquareInEveryGrid) {
    View().OnClearArea();
    ASSERT_EQ(View().m_toolMode, 2);
    EXPECT_EQ(View().m_clearInside, 1);
    // Whole offsets from -5 to 5 lie within 5.5 on both axes, which gives the 11 x 11 = 121 cells
    // expected below; the half metre keeps the edge between them.
    View().m_drawnLine = Square(5.5);
    Prompts().QueueAnswer(platform::IDOK);
    View().OnRButtonDown(0, {});
    EXPECT_EQ(View().m_toolMode, 0);
    ASSERT_EQ(Prompts().Messages().size(), 1u);
    EXPECT_EQ(Prompts().Messages()[0].text,
              QStringLiteral("Clear the map within the selected area?"));
    EXPECT_EQ(Prompts().Messages()[0].caption, QStringLiteral("Clear area?"));
    // Enter keeps the map.
    EXPECT_EQ(platform::DefaultAnswer(Prompts().Messages()[0].type), platform::IDCANCEL);
    for (CMapGrid* g : Grids()) EXPECT_EQ(Cleared(g), 121);

    // Outside with Shift; Cancel clears nothing but ends the tool.
    m_services->m_keysDown.insert(VK_SHIFT);
    View().OnClearArea();
    EXPECT_EQ(View().m_clearInside, 0);
    View().m_drawnLine = Square(5.5);
    View().OnRButtonDown(0, {}); // no answer queued: Cancel
    EXPECT_EQ(View().m_toolMode, 0);
    // The 121 cells are those of the first pass; clearing the outside would have raised the count.
    EXPECT_EQ(Cleared(Grids()[0]), 121);
}

TEST_F(ToolsTest, PolygonFileCutShortKeepsTheToolActive) {
    CKvrDataArray sq = Square(5.0);
    std::vector<uint8_t> bytes;
    {
        CArchive ar(bytes, CArchive::store);
        WriteLineFile(ar, sq);
        ar.Close();
    }
    // The square has four points, so a quarter of what follows the header is one record. Writing
    // two records and 5 bytes more breaks the file off inside the third point.
    const std::size_t record = (bytes.size() - CBvDataHeader::kSize) / 4;
    const QString path = m_dir.file(QStringLiteral("cut.mvd"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<qint64>(CBvDataHeader::kSize + 2 * record + 5));
    f.close();

    // With Control held the polygon is read from the queued path instead of being drawn.
    m_services->m_keysDown.insert(VK_CONTROL);
    Prompts().QueuePath(path);
    View().OnClearArea();
    EXPECT_EQ(View().m_toolMode, 2);
    // The two complete points stay as the start of a polygon, and with no right click the grids
    // remain untouched.
    EXPECT_EQ(View().m_drawnLine.GetSize(), 2);
    ASSERT_FALSE(Prompts().Messages().empty());
    EXPECT_EQ(Prompts().Messages().back().text,
              QStringLiteral("The file did not contain enough data."));
    for (CMapGrid* g : Grids()) EXPECT_EQ(Cleared(g), 0);
}

TEST_F(ToolsTest, DrawLineJoinsSoundingsOrLineRecordsByItsType) {
    View().OnDrawLine();
    View().m_drawnLine.Add(Square(3.0)[0]);
    View().OnRButtonDown(0, {});
    EXPECT_EQ(View().m_toolMode, 0);
    EXPECT_EQ(m_dialogs.asked, 0); // one point: no dialog

    View().OnDrawLine();
    View().m_drawnLine = Square(3.0);
    m_dialogs.nextType = 0;
    Prompts().QueuePath(m_dir.file(QStringLiteral("depths.mvd")));
    View().OnRButtonDown(0, {});
    EXPECT_EQ(View().m_dataRes.GetSize(), 4);
    EXPECT_TRUE(View().m_lineRecords.IsEmpty());

    View().OnDrawLine();
    View().m_drawnLine = Square(4.0);
    m_dialogs.nextType = 2;
    Prompts().QueuePath(m_dir.file(QStringLiteral("shore.mvd")));
    View().OnRButtonDown(0, {});
    EXPECT_EQ(View().m_lineRecords.GetSize(), 4);
    // Start indices carry a closing entry: the single line covers records 0 to 3, and 4 is the
    // end.
    EXPECT_EQ(View().m_lineStarts, (CArray<int>{0, 4}));
    EXPECT_EQ(View().m_lineRecords[0].quality, 1002);
    EXPECT_TRUE(QFile::exists(m_dir.file(QStringLiteral("shore.mvd"))));

    // Cancelled save: nothing joins.
    View().OnDrawLine();
    View().m_drawnLine = Square(4.0);
    // The type dialog still answers 2, but no path is queued, so the save prompt is what stops the
    // line.
    View().OnRButtonDown(0, {});
    EXPECT_EQ(View().m_lineRecords.GetSize(), 4);
    EXPECT_EQ(View().m_dataRes.GetSize(), 4);
}

} // namespace
