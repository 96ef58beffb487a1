// The view's file conversions: the live chart-card export with the view's busy state, a chart
// data file to a track, and the selected contour to a track or a chart data file joined into
// the view's map data.
#include "app/chart_data_file.h"
#include "support/byte_helpers.h"
#include "view/chart_view_fixture.h"
#include "view/view_dialogs.h"

#include <QFile>

#include <cmath>

namespace {

using testsupport::Bytes;
using testsupport::FileBytes;

//! Answers the format and data-type questions from a script and records the presets.
class ConversionDialogs : public ViewDialogs {
public:
    // The incoming value is the preset offered by the view, so it is recorded before any answer
    // replaces it. A negative dataTypeAnswer plays a user who accepts the preset; the line style
    // is overwritten in either case.
    bool AskDataType(int* dataType, int* lineStyle) override {
        dataTypePresets.push_back(*dataType);
        if (dataTypeAnswer >= 0) *dataType = dataTypeAnswer;
        *lineStyle = lineStyleAnswer;
        return true;
    }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }
    // The format is set to 1 whatever the preset, so a test that starts from preset 0 can tell the
    // answer from the default in the stored setting.
    bool AskLiveChartFormat(int* format) override {
        liveFormatPresets.push_back(*format);
        *format = 1;
        return true;
    }
    bool AskTrackFormat(int* format) override {
        trackFormatPresets.push_back(*format);
        if (trackFormatAnswer >= 0) *format = trackFormatAnswer;
        return true;
    }

    std::vector<int> dataTypePresets;
    int dataTypeAnswer = -1;
    // Tests find this 2 in attr of the joined line records, where Point() had put 77.
    int lineStyleAnswer = 2;
    std::vector<int> liveFormatPresets;
    std::vector<int> trackFormatPresets;
    int trackFormatAnswer = -1; //!< -1 keeps the preset
};

//! A position `east` and `north` metres from 58 N 12 E.
CKvrData Point(double east, double north, double depth) {
    CKvrData p;
    // Half a meridian, 180 degrees, is taken as 20011992 m, so 1000 m north adds about 0.008995
    // degrees.
    p.lat = 58.0 + north * 180.0 / 20011992.0;
    // A degree of longitude shrinks with the cosine of the latitude, so at 58 N 1000 m east adds
    // about 0.01697 degrees, nearly twice the step for latitude. The cosine is fixed at 58 N,
    // which suits only points near the origin.
    p.lon = 12.0 + east * 180.0 / (std::cos(58.0 * M_PI / 180.0) * 20011992.0);
    p.depth = depth;
    // The joined records are expected to hold other values than these two (attr 2, quality 0 or
    // 1005), so a value carried over unchanged would fail the checks.
    p.attr = 77;
    p.quality = 12;
    return p;
}

// Reads the high byte first: 0x01 0xC2 gives 450. The result is unsigned, so callers cast depths
// to int16_t, which turns 0xFF9D into -99.
uint16_t Big16(const Bytes& b, std::size_t at) {
    return static_cast<uint16_t>(b.at(at) << 8 | b.at(at + 1));
}

// Drives the view's conversion handlers directly: a test queues paths and answers in the scripted
// prompts, calls the handler, then checks messages, stored settings, view data and the bytes on
// disk.
class ViewFileConversions : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        m_services->SetDialogs(&m_dialogs);
        m_view = MakeView();
    }
    void TearDown() override {
        // The view is destroyed first, so that it is gone before the base fixture takes down what
        // the view was built on.
        m_view.reset();
        ChartViewTest::TearDown();
    }

    platform::ScriptedPrompts& Prompts() { return m_services->m_prompts; }
    QStringList Messages() {
        QStringList out;
        for (const auto& m : Prompts().Messages()) out << m.text;
        return out;
    }
    //! A chart data file of type-2 records at the given points.
    QString Mvd(const QString& name, const CKvrDataArray& points, int type = 2) {
        CBvDataArray records;
        for (int i = 0; i < points.GetSize(); ++i) {
            CBvData r;
            r.SetFromKvrData(points[i]);
            // Depth and hardness are set after the conversion from the point, so these values are
            // the ones that end up in the file.
            r.depth = static_cast<float>(points[i].depth);
            r.hardness = 0.5f;
            records.Add(r);
        }
        CBvDataHeader h;
        h.recordType = type;
        Bytes b;
        CArchive ar(b, CArchive::store);
        h.SerializeWithRecords(ar, records);
        // The archive is closed before b is written out, so that no output is still waiting in it.
        ar.Close();
        testsupport::WriteBytes(m_dir.file(name), b);
        return m_dir.file(name);
    }
    // Sets the contour and its flag together, as a selected contour consists of both. A successful
    // save as a chart file clears the flag, so tests select again before each export.
    void Select(const CKvrDataArray& contour) {
        m_view->m_selectedContour = contour;
        m_view->m_contourSelected = 1;
    }

    ConversionDialogs m_dialogs;
    std::unique_ptr<CKelvorPCView> m_view;
};

CKvrDataArray Line(std::initializer_list<CKvrData> points) {
    CKvrDataArray a;
    for (const CKvrData& p : points) a.Add(p);
    return a;
}

} // namespace

TEST_F(ViewFileConversions, LiveChartExportHoldsTheViewBusyAndAsksTheVersion) {
    const QString src = Mvd("lake.mvd", Line({Point(0, 0, 2), Point(10, 0, 3)}));
    Prompts().QueueFiles({src}, 1);
    m_view->OnExportLiveChart();
    EXPECT_EQ(m_dialogs.liveFormatPresets, std::vector<int>{0});
    // The stored value is the dialog's answer 1, not the preset 0.
    EXPECT_EQ(ReadSetting("ExportFileTypeMVL"), 1);
    EXPECT_EQ(Messages(), QStringList{"Export/conversion done"});
    EXPECT_EQ(m_view->m_busyFlag, 0);
    // The flag reads 0 both before and after the export, so it cannot show that the view was ever
    // busy; the repaint count is checked as well.
    EXPECT_EQ(m_services->m_invalidateCount, 2);
    ASSERT_FALSE(m_services->m_statusTexts.empty());
    EXPECT_EQ(m_services->m_statusTexts[0], (std::pair<int, QString>{4, "Exporting data..."}));
    const Bytes b = FileBytes(m_dir.file("lake.mvu"));
    // A 64-byte header and 32 bytes for each of the two points, 128 bytes in all.
    EXPECT_EQ(b.size(), 64u + 2 * 32);
}

TEST_F(ViewFileConversions, LineToStTrackGivesCentimetreDepthsAndTheCapitalisedTitle) {
    const QString src =
        Mvd("lake.mvd", Line({Point(0, 0, 2.345), Point(10, 0, -1), Point(20, 5, 3.0)}));
    Prompts().QueuePath(src);
    m_view->OnConvertLineToTrack();
    EXPECT_EQ(Messages(), QStringList{"Conversion done"});
    EXPECT_EQ(m_dialogs.trackFormatPresets, std::vector<int>{0});
    EXPECT_EQ(ReadSetting("TrackOutFormat"), 0);
    const Bytes st = FileBytes(m_dir.file("lake.st"));
    ASSERT_EQ(st.size(), 131080u);
    EXPECT_EQ(Big16(st, 8), 3);
    // The title is the source's base name with its first letter raised, read from offset 48 up to
    // the terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&st[48])), "Lake");
    // Records are six bytes long with the depth at +4. The one at 68 is the second point, so the
    // first starts at 62. For depth -1, adding a half to -100 and cutting towards zero gives -99;
    // for 3.0 the same steps give 300.
    EXPECT_EQ(static_cast<int16_t>(Big16(st, 68 + 4)), -99);
    EXPECT_EQ(static_cast<int16_t>(Big16(st, 74 + 4)), 300);
    EXPECT_FALSE(QFile::exists(m_dir.file("lake.snt")));
}

TEST_F(ViewFileConversions, StoredFormatAboveOneWritesAnSntRoute) {
    WriteSetting("TrackOutFormat", 2);
    const QString src = Mvd("lake.mvd", Line({Point(0, 0, 2), Point(1000, 0, 3)}));
    Prompts().QueuePath(src);
    m_view->OnConvertLineToTrack();
    EXPECT_EQ(Messages(), QStringList{"Conversion done"});
    // The script leaves trackFormatAnswer at -1, so the stored 2 passes through the dialog
    // unchanged and alone selects the route file.
    EXPECT_EQ(m_dialogs.trackFormatPresets, std::vector<int>{2});
    // The size does not follow the point count: the three-point contour exported in a later test
    // gives 3080 bytes too.
    EXPECT_EQ(FileBytes(m_dir.file("lake.snt")).size(), 3080u);
    EXPECT_FALSE(QFile::exists(m_dir.file("lake.st")));
}

TEST_F(ViewFileConversions, LineConversionRefusals) {
    CKvrDataArray many;
    // Integer division lays the points out in rows of 100, from (0, 0) to (0, 200), so no two of
    // them coincide.
    for (int i = 0; i < 20001; ++i) many.Add(Point(i % 100, i / 100, 1));
    struct Case {
        QString source;
        QString message;
        QString output; //!< must not exist afterwards
    };
    const Case cases[] = {
        {Mvd("long.mvd", many), "There are too many data points (20001) for an .st file.",
         m_dir.file("long.st")},
        {Mvd("none.mvd", CKvrDataArray()), "No data found.", m_dir.file("none.st")},
        {m_dir.file("missing.mvd"), "Error: Could not open file.", m_dir.file("missing.st")},
    };
    for (const Case& c : cases) {
        platform::ScriptedPrompts fresh;
        // Fresh prompts drop the messages and queued answers of the case before, so Messages()
        // holds this case's text alone.
        std::swap(Prompts(), fresh);
        Prompts().QueuePath(c.source);
        m_view->OnConvertLineToTrack();
        EXPECT_EQ(Messages(), QStringList{c.message}) << c.source.toStdString();
        EXPECT_FALSE(QFile::exists(c.output)) << c.output.toStdString();
    }
    // a source named like its output is never written over
    const QString src = Mvd("same.st", Line({Point(0, 0, 2), Point(10, 0, 3)}));
    // The source is chart data under an .st name, so the track's output path is the source itself;
    // the bytes are kept to prove it stays untouched.
    const Bytes before = FileBytes(src);
    platform::ScriptedPrompts fresh;
    std::swap(Prompts(), fresh);
    Prompts().QueuePath(src);
    m_view->OnConvertLineToTrack();
    EXPECT_EQ(Messages(), QStringList{"Failed creating track file."});
    EXPECT_EQ(FileBytes(src), before);
}

TEST_F(ViewFileConversions, ContourAsChartFileJoinsTheSoundingsOrTheLines) {
    const CKvrDataArray open = Line({Point(0, 0, 4), Point(50, 0, 4), Point(50, 50, 4)});
    const CKvrDataArray closed =
        Line({Point(0, 0, 4), Point(50, 0, 4), Point(50, 50, 4), Point(0, 0, 4)});

    // closed, kept as soundings ("Depth data")
    Select(closed);
    m_dialogs.dataTypeAnswer = 0;
    Prompts().QueuePath(m_dir.file("depth.mvd"));
    m_view->OnConvertSelectedContour();
    // A closed contour is offered type 6 and the open one below type 5. The answer 0 overrides the
    // preset here.
    EXPECT_EQ(m_dialogs.dataTypePresets, std::vector<int>{6});
    // All four points join the soundings, including the last one, which repeats the first to close
    // the loop.
    EXPECT_EQ(m_view->m_dataRes.GetSize(), 4);
    EXPECT_EQ(m_view->m_dataRes[0].quality, 0);
    EXPECT_EQ(m_view->m_lineRecords.GetSize(), 0);
    EXPECT_TRUE(QFile::exists(m_dir.file("depth.mvd")));
    EXPECT_EQ(m_view->m_contourSelected, 0);
    EXPECT_EQ(ReadSetting("SingleContourExportType"), 1);

    // open, chosen as a polyline: the lines and their ends
    Select(open);
    m_dialogs.dataTypeAnswer = -1;
    Prompts().QueuePath(m_dir.file("line.MVD"));
    m_view->OnConvertSelectedContour();
    EXPECT_EQ(m_dialogs.dataTypePresets, (std::vector<int>{6, 5}));
    ASSERT_EQ(m_view->m_lineRecords.GetSize(), 3);
    // Type 5 appears as quality 1005, whereas type 0 left 0 in the soundings above.
    EXPECT_EQ(m_view->m_lineRecords[0].quality, 1005);
    EXPECT_EQ(m_view->m_lineRecords[0].attr, 2);
    // One line gives two entries: its start at 0 and the end at 3, one past its last record, where
    // a further line would begin.
    EXPECT_EQ(m_view->m_lineStarts.GetSize(), 2);
    EXPECT_EQ(m_view->m_lineStarts[0], 0);
    EXPECT_EQ(m_view->m_lineStarts[1], 3);
    // Still the four soundings of the first export: a polyline joins the lines only.
    EXPECT_EQ(m_view->m_dataRes.GetSize(), 4);
    EXPECT_EQ(Messages(), (QStringList{"Conversion done", "Conversion done"}));
    EXPECT_TRUE(QFile::exists(m_dir.file("line.MVD")));
}

TEST_F(ViewFileConversions, SntExportLeavesTheSelectionForALaterStExport) {
    const CKvrDataArray contour = Line({Point(0, 0, 4.5), Point(1000, 0, 4.5), Point(0, 900, 9)});
    Select(contour);
    Prompts().QueuePath(m_dir.file("route.snt"));
    m_view->OnConvertSelectedContour();
    EXPECT_EQ(FileBytes(m_dir.file("route.snt")).size(), 3080u);
    // The points must survive the route export, as a conversion that consumed them would leave
    // nothing for a later one.
    ASSERT_EQ(m_view->m_selectedContour.GetSize(), 3);

    Select(contour);
    Prompts().QueuePath(m_dir.file("track.ST"));
    m_view->OnConvertSelectedContour();
    const Bytes st = FileBytes(m_dir.file("track.ST"));
    ASSERT_EQ(st.size(), 131080u);
    EXPECT_EQ(Big16(st, 8), 3);
    // Offset 74 is the third point, whose own depth of 9 would have given 900.
    EXPECT_EQ(static_cast<int16_t>(Big16(st, 74 + 4)), 450); // the first point's depth for all
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&st[48])), "Track");
    EXPECT_EQ(Messages(), (QStringList{"Conversion done", "Conversion done"}));
    EXPECT_EQ(ReadSetting("SingleContourExportType"), 2);
}

TEST_F(ViewFileConversions, ContourUnderAnotherExtensionGetsTheChosenTypes) {
    // The ST type chosen is written as ST under its own extension, never as a chart file.
    Select(Line({Point(0, 0, 4), Point(50, 0, 4)}));
    Prompts().QueuePath(m_dir.file("lake.txt"));
    // Filter 2 is the ST type, the same number that is stored in SingleContourExportType
    // afterwards.
    Prompts().QueueFilterIndex(2);
    m_view->OnConvertSelectedContour();
    EXPECT_EQ(Messages(), QStringList{"Conversion done"});
    EXPECT_FALSE(QFile::exists(m_dir.file("lake.txt")));
    EXPECT_EQ(FileBytes(m_dir.file("lake.txt.st")).size(), 131080u); // an ST file's size
    EXPECT_EQ(ReadSetting("SingleContourExportType"), 2);
}

namespace {

//! Answers which window holds a file as the application does: `heldBy` for `held`.
class HoldingContext : public ViewContext {
public:
    HoldingContext() {
        // The lambda captures this and reads both strings at call time, so a test may set them
        // after the view is made. The object must stay at its address.
        m_windowHolding = [this](const QString& path) {
            return path == held ? heldBy : QString();
        };
    }
    QString held;
    QString heldBy;
};

} // namespace

// The contour saved as a chart data file refuses a file a window holds in the chooser, before
// the data-type question and before anything is written; the contour stays selected.
TEST_F(ViewFileConversions, ContourIsNeverSavedOverAFileAWindowHolds) {
    // The view was made with the old context, so it goes before that context is replaced.
    m_view.reset();
    auto context = std::make_unique<HoldingContext>();
    // The reference is taken before the pointer is moved and stays valid, since moving a
    // unique_ptr leaves the object where it is.
    HoldingContext& holding = *context;
    context->m_dataFolder = DataFolder();
    context->m_frame = &m_frame;
    m_context = std::move(context);
    m_view = MakeView();

    const QString held = Mvd("held.mvd", Line({Point(5, 5, 3), Point(6, 6, 4)}));
    holding.held = held;
    holding.heldBy = "Edit: held.mvd";
    const Bytes before = FileBytes(held);
    // The second path has no extension and is refused just like the first, so the check has to
    // apply to the completed name held.mvd.
    for (const QString& chosen : {held, m_dir.file("held")}) {
        SCOPED_TRACE(chosen.toStdString());
        Prompts() = platform::ScriptedPrompts();
        Select(Line({Point(0, 0, 4), Point(50, 0, 4), Point(50, 50, 4)}));
        Prompts().QueuePath(chosen);
        // A yes is ready for any question about replacing the file, so if the refusal did not come
        // first the save could go ahead and the byte comparison would catch it.
        Prompts().QueueAnswer(platform::IDYES);
        m_view->OnConvertSelectedContour();
        EXPECT_EQ(FileBytes(held), before);
        EXPECT_EQ(Messages(), QStringList{held + " is open in the window \"Edit: held.mvd\", and "
                                                 "saving over it would lose what that window "
                                                 "holds.\r\nChoose another name."});
        // The presets add up over both rounds, so an empty list shows that neither reached the
        // data-type question.
        EXPECT_TRUE(m_dialogs.dataTypePresets.empty());
        EXPECT_EQ(m_view->m_contourSelected, 1);
        EXPECT_EQ(m_view->m_lineRecords.GetSize(), 0);
    }
}
