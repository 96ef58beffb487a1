#include "acquire/shift_data.h"
#include "app/edit_depth_data.h"
#include "app/view_document.h"
#include "engine/coordinates.h"
#include "engine/map_job.h"
#include "support/byte_helpers.h"
#include "view/chart_view_fixture.h"
#include "view/sounding_edits.h"
#include "view/view_dialogs.h"

#include <functional>
#include <tuple>
#include <vector>

namespace {

//! Plays the user in the edit commands' dialogs.
class EditDialogs : public ViewDialogs {
public:
    bool AskDataType(int* type, int* style) override {
        if (dataTypeCancels) return false;
        if (dataType) *type = *dataType;
        if (lineStyle) *style = *lineStyle;
        return true;
    }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr;
} bool EditDepth(CEditDepthDlg& d) override {
    presetShown = d.m_depth;
    presetText = d.m_depthText;
    return depthScript && depthScript(d);
}

void ShowShiftData(CShiftData& data, QObject*) override {
    shiftShown = data;
    if (shiftScript) shiftScript(data);
}

const int* dataType = nullptr;
bool dataTypeCancels = false;
const int* lineStyle = nullptr;
CShiftData shiftShown;                        // the dialog's values as it opened
std::function<void(CShiftData&)> shiftScript; // the presses while it is open
double presetShown = -99.0;
QString presetText;
std::function<bool(CEditDepthDlg&)> depthScript; // true: OK; none: the dialog was cancelled
};                                               // namespace

class EditCommandsTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
        m_view->m_runMapJobHook = [this](int mode) { m_jobs.push_back(mode); };
        m_services->SetDialogs(&m_dialogs);
        m_view->m_origin.lat = 60.0;
        m_view->m_origin.lon = 25.0;
        m_view->m_originValid = 1;
        m_view->m_metricDepth = 1;
        m_view->m_metricLengths = 1;
        m_doc.m_origin = m_view->m_origin;
        Fill();
    }
    //! Six soundings 3 m apart eastward, 2 to 7 m deep; record 2 current; history fresh.
    void Fill() {
        m_doc.m_soundings.RemoveAll();
        m_jobs.clear();
        for (int i = 0; i < 6; ++i) {
            CKvrData p = coords::LocalToLatLon(m_view->m_origin, 3.0 * i, 0.0, 1.0);
            CBvData d;
            d.lat = p.lat;
            d.lon = p.lon;
            d.depth = 2.0f + i;
            m_doc.m_soundings.Add(d);
        }
        m_view->m_editMode = 1;
        m_view->m_editIndex = 2;
        m_doc.SetModifiedFlag(false);
        m_doc.ClearHistory();
        m_doc.TakeSnapshot();
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }
    CKelvorPCView& View() { return *m_view; }
    int Snapshots() const { return m_doc.UndoCount() - 1; }
    platform::ScriptedPrompts& Prompts() { return m_services->m_prompts; }

    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
    EditDialogs m_dialogs;
    std::vector<int> m_jobs;
};

TEST_F(EditCommandsTest, EachChangingEditMarksSnapshotsOnceAndRedraws) {
    struct Case {
        const char* name;
        void (CKelvorPCView::*command)();
        bool asks;
        int count;
        int editIndex;
    } cases[] = {
        {"delete current", &CKelvorPCView::OnDeleteCurrentPoint, false, 5, 1},
        {"more recent", &CKelvorPCView::OnDeleteMoreRecent, true, 3, 2},
        {"older", &CKelvorPCView::OnDeleteOlder, true, 4, 0},
        {"decimate", &CKelvorPCView::OnDecimate, true, 4, 3}, // breaks past 10 m
    };
    for (const Case& c : cases) {
        Fill();
        if (c.asks) Prompts().QueueAnswer(platform::IDOK);
        (View().*c.command)();
        EXPECT_EQ(m_doc.m_soundings.GetSize(), c.count) << c.name;
        EXPECT_EQ(View().m_editIndex, c.editIndex) << c.name;
        EXPECT_TRUE(m_doc.IsModified()) << c.name;
        EXPECT_EQ(Snapshots(), 1) << c.name;
        EXPECT_EQ(m_jobs, std::vector<int>{MAPJOB_PLOT_SOUNDINGS}) << c.name;
        if (c.asks) {
            EXPECT_EQ(Prompts().Messages().back().caption, QStringLiteral("Warning"));
        }
    }
}

TEST_F(EditCommandsTest, AQuestionAnsweredCancelLeavesEverythingAlone) {
    void (CKelvorPCView::*commands[])() = {
        &CKelvorPCView::OnDeleteMoreRecent, &CKelvorPCView::OnDeleteOlder,
        &CKelvorPCView::OnDecimate, &CKelvorPCView::OnRemoveOutsideRange};
    for (auto command : commands) {
        Prompts().QueueAnswer(platform::IDCANCEL);
        (View().*command)();
    }
    EXPECT_EQ(Prompts().Messages().size(), 4u);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 6);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(Snapshots(), 0);
    EXPECT_TRUE(m_jobs.empty());
}

TEST_F(EditCommandsTest, RangeLimitRefusesARangeWithoutDataAndKeepsTheRangeOtherwise) {
    View().m_genSet.m_minDepth = 20;
    View().m_genSet.m_maxDepth = 30;
    Prompts().QueueAnswer(platform::IDOK);
    View().OnRemoveOutsideRange();
    ASSERT_EQ(Prompts().Messages().size(), 2u);
    EXPECT_TRUE(Prompts().Messages()[1].text.startsWith("There is no data in the set range."));
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 6);
    EXPECT_EQ(Snapshots(), 0);

    // In feet: 10 to 16 ft is 3.05 to 4.88 m, so 4 m stays alone.
    View().m_metricDepth = 0;
    View().m_genSet.m_minDepth = 10;
    View().m_genSet.m_maxDepth = 16;
    Prompts().QueueAnswer(platform::IDOK);
    View().OnRemoveOutsideRange();
    ASSERT_EQ(m_doc.m_soundings.GetSize(), 1);
    EXPECT_EQ(m_doc.m_soundings[0].depth, 4.0f);
    EXPECT_EQ(View().m_editIndex, 0);
    EXPECT_EQ(Snapshots(), 1);
}

TEST_F(EditCommandsTest, EditDepthChangesTheFileOnlyOnOk) {
    // The user types 30 (metres or feet), may tick "Apply to all", then closes the dialog with
    // OK or any other way (Cancel, Escape, the close box: they leave the typed values in the
    // dialog). The document is saved when it says it changed, as closing the window would.
    const QString path = m_dir.file(QStringLiteral("edit_depth.mvd"));
    for (const bool ok : {true, false})
        for (const bool all : {false, true})
            for (const bool metric : {true, false}) {
                SCOPED_TRACE(testing::Message() << "ok " << ok << " all " << all << " metric " << metric);
                Fill();
                m_doc.m_soundings[2].depth = 8.7f;
                View().m_metricDepth = metric ? 1 : 0;
                ASSERT_TRUE(m_doc.OnSaveDocument(path));
                const testsupport::Bytes before = testsupport::FileBytes(path);
                ASSERT_FALSE(before.empty());
                m_dialogs.depthScript = [&](CEditDepthDlg& d) {
                    d.m_depth = 30.0;
                    d.m_applyToAll = all ? 1 : 0;
                    return ok;
                };
                View().OnEditDepth();
                // The field shows hundredths, cut, and stands for the stored depth itself.
                EXPECT_EQ(m_dialogs.presetText, metric ? QStringLiteral("8.69") : QStringLiteral("28.54"));
                EXPECT_EQ(m_dialogs.presetShown, metric ? 8.7f : 8.7f / 0.3048);
                EXPECT_EQ(m_doc.IsModified(), ok);
                EXPECT_EQ(Snapshots(), ok ? 1 : 0);
                if (m_doc.IsModified()) {
                    ASSERT_TRUE(m_doc.OnSaveDocument(path));
                }

                if (!ok) {
                    EXPECT_TRUE(testsupport::FileBytes(path) == before) << "the file changed";
                    continue;
                }
                CKelvorPCDoc reopened;
                ASSERT_TRUE(reopened.OnOpenDocument(path));
                ASSERT_EQ(reopened.m_soundings.GetSize(), 6);
                const float typed = metric ? 30.0f : static_cast<float>(30.0 * 0.3048);
                for (int i = 0; i < 6; ++i) {
                    const float expected = all || i == 2 ? typed : 2.0f + static_cast<float>(i);
                    EXPECT_EQ(reopened.m_soundings[i].depth, expected) << i;
                }
            }
}

TEST_F(EditCommandsTest, EditDepthWorksInEditModeOnly) {
    // Outside edit mode the current sounding is not shown: Edit depth is disabled there and, run
    // anyway (a stale menu, a key), opens no dialog and changes nothing.
    m_dialogs.depthScript = [](CEditDepthDlg& d) {
        d.m_depth = 30.0;
        d.m_applyToAll = 1;
        return true;
    };
    for (const bool editMode : {false, true}) {
        SCOPED_TRACE(testing::Message() << "edit mode " << editMode);
        Fill();
        View().m_editMode = editMode ? 1 : 0;
        m_dialogs.presetShown = -99.0;
        CmdUI ui;
        ASSERT_TRUE(View().OnUpdateCommand(534, ui));
        EXPECT_EQ(ui.enabled, editMode);
        View().OnCommand(534);
        EXPECT_EQ(m_dialogs.presetShown, editMode ? 4.0 : -99.0);
        EXPECT_EQ(m_doc.m_soundings[0].depth, editMode ? 30.0f : 2.0f);
        EXPECT_EQ(m_doc.IsModified(), editMode);
        EXPECT_EQ(Snapshots(), editMode ? 1 : 0);
    }
}

TEST_F(EditCommandsTest, SetDataTypeWritesRecordZeroAndTheDocument) {
    const int type = 6;
    const int style = 2;
    m_dialogs.dataType = &type;
    m_dialogs.lineStyle = &style;
    View().OnSetDataType();
    EXPECT_EQ(m_doc.m_soundings[0].quality, 1006);
    EXPECT_EQ(m_doc.m_soundings[0].attr, 2);
    EXPECT_EQ(m_doc.m_dataKind, 2);
    EXPECT_EQ(m_doc.m_lineStyle, 2);
    EXPECT_EQ(m_doc.m_lineType, 1006);
    EXPECT_EQ(Snapshots(), 1);
    // A shore line's kind shapes the map: the one edit mode hides waits to be made again.
    EXPECT_EQ(m_jobs, std::vector<int>{MAPJOB_PLOT_SOUNDINGS});

    View().OnSetDataType(); // the same choice again: nothing
    EXPECT_EQ(Snapshots(), 1);
}

TEST_F(EditCommandsTest, SetDataTypeOnARecordTypeZeroDocumentSurvivesUndoRedoAndASave) {
    m_doc.m_header.recordType = 0; // positions and depths only
    m_doc.ClearHistory();
    m_doc.TakeSnapshot();
    const int type = 6;
    const int style = 2;
    m_dialogs.dataType = &type;
    m_dialogs.lineStyle = &style;
    View().OnSetDataType();
    auto expectPolygon = [this](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(m_doc.m_soundings[0].quality, 1006);
        EXPECT_EQ(m_doc.m_soundings[0].attr, 2);
        EXPECT_EQ(m_doc.m_lineType, 1006);
        EXPECT_EQ(m_doc.m_lineStyle, 2);
        EXPECT_EQ(m_doc.m_dataKind, 2);
        EXPECT_GE(m_doc.m_header.recordType, 1);
    };
    expectPolygon("set");

    View().OnUndo(); // back to the plain soundings of type 0
    EXPECT_EQ(m_doc.m_header.recordType, 0);
    EXPECT_EQ(m_doc.m_lineType, 0);
    View().OnRedo();
    expectPolygon("redone");

    const QString path = m_dir.file(QStringLiteral("polygon.mvd"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    CKelvorPCDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_EQ(reopened.m_soundings[0].quality, 1006);
    EXPECT_EQ(reopened.m_soundings[0].attr, 2);
    EXPECT_EQ(reopened.m_lineType, 1006);
    EXPECT_EQ(reopened.m_soundings.GetSize(), 6);
    EXPECT_DOUBLE_EQ(reopened.m_soundings[5].lat, m_doc.m_soundings[5].lat);
}

TEST_F(EditCommandsTest, DeleteRangeKeepsAtLeastOneRecord) {
    View().m_editIndex = 0;
    View().DeleteRange(5);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 6);
    EXPECT_EQ(Snapshots(), 0);
    View().m_editIndex = 4;
    View().DeleteRange(1);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 2);
    EXPECT_EQ(View().m_editIndex, 0);
    EXPECT_EQ(Snapshots(), 1);
}

TEST_F(EditCommandsTest, ShiftDataCommandMovesTheOpenDocumentAndLeavesTheMapToBeMadeAgain) {
    const int n = View().m_gridSize;
    const int c = n / 2;
    View().m_depthGrid->Fill(MAPGRID_EMPTY);
    (*View().m_depthGrid)[c][c] = 321;
    View().m_mapExists = 1;
    View().m_showMap = 1;
    View().m_activeWindow = ActiveWindow{0, n, 0, n};
    View().m_logging = 1;
    View().m_shiftData.m_moveAddedDepths = 1; // left from an earlier use
    const CBvDataArray before = m_doc.m_soundings;
    m_dialogs.shiftScript = [this](CShiftData& data) { // the user presses North, 10 m
        data.m_positionStep = 10;
        data.m_direction = 11;
        EXPECT_EQ(View().OnMoveData(0, 0), 0); // the posted UWM_KVR_MOVEDATA
    };
    View().OnShiftData();
    EXPECT_EQ(View().m_logging, 0); // at once, before the dialog's timer
    View().OnTimer(32);
    EXPECT_EQ(m_dialogs.shiftShown.m_hideDataChoice, 1);
    EXPECT_EQ(m_dialogs.shiftShown.m_movePositions, 1);
    EXPECT_EQ(m_dialogs.shiftShown.m_moveDepths, 1);
    EXPECT_EQ(m_dialogs.shiftShown.m_moveAddedDepths, 0);
    EXPECT_EQ(View().m_logging, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(m_doc.m_soundings[i].lat, before[i].lat + 10 * 180.0 / 20011992.0);
    // Edit mode shows the soundings alone; the map it hides is out of date, not moved.
    EXPECT_EQ((*View().m_depthGrid)[c][c], 321);
    EXPECT_EQ(View().m_mapBehindSoundings, 1);
    EXPECT_EQ(Snapshots(), 1);
    EXPECT_EQ(m_jobs, std::vector<int>{MAPJOB_PLOT_SOUNDINGS});

    m_dialogs.shiftScript = [this](CShiftData& data) { // then Down, 0.5 m
        data.m_depthStep = 0.5;
        data.m_direction = 16;
        View().OnMoveData(0, 0);
    };
    View().OnShiftData();
    View().OnTimer(32);
    EXPECT_EQ(m_doc.m_soundings[0].depth, 2.5f);
}

TEST_F(EditCommandsTest, ShiftDataCommandWaitsForSoundings) {
    m_doc.m_soundings.RemoveAll();
    View().m_logging = 1;
    bool shown = false;
    m_dialogs.shiftScript = [&](CShiftData&) { shown = true; };
    View().OnShiftData();
    EXPECT_EQ(m_services->m_timers.count(32), 0u);
    View().OnTimer(32);
    EXPECT_FALSE(shown);
    EXPECT_EQ(View().m_logging, 1);
}

TEST_F(EditCommandsTest, DepthStepSkipsMissingDepthsAndHasTheMapMadeAgain) {
    View().m_depthGrid->Fill(MAPGRID_EMPTY);
    (*View().m_depthGrid)[3][4] = 200;
    View().m_mapExists = 1;
    m_doc.m_soundings[1].depth = -1.0f;
    View().m_editMode = 0; // outside edit mode as in it, the shift marks and is undone
    View().m_shiftData.m_direction = 16;
    View().m_shiftData.m_moveDepths = 1;
    View().m_shiftData.m_depthStep = 1.5;
    View().OnMoveData(0, 0);
    EXPECT_EQ(m_doc.m_soundings[0].depth, 3.5f);
    EXPECT_EQ(m_doc.m_soundings[1].depth, -1.0f);
    // Nothing is added in the grid: Create Map makes it again from the soundings.
    EXPECT_EQ((*View().m_depthGrid)[3][4], 200);
    EXPECT_EQ(m_jobs, std::vector<int>{MAPJOB_CREATE});
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(Snapshots(), 1);
}

TEST_F(EditCommandsTest, FeetStepsAreRoundedToWholeMetresAndWrittenBack) {
    View().m_metricLengths = 0;
    View().m_shiftData.m_direction = 12;
    View().m_shiftData.m_movePositions = 1;
    View().m_shiftData.m_positionStep = 10; // 3.048 m: 3 m, shown as 10 ft again
    const CBvDataArray before = m_doc.m_soundings;
    View().OnMoveData(0, 0);
    EXPECT_EQ(View().m_shiftData.m_positionStep, 10);
    EXPECT_EQ(edits::Offset(m_doc.m_soundings[0], before[0], 1.0).x, 3);
}

// What the tests compare of the soundings: every field an edit can change.
using SoundingFields = std::vector<std::tuple<double, double, float, int32_t, int32_t>>;

SoundingFields FieldsOf(const CBvDataArray& r) {
    SoundingFields out;
    for (const CBvData& d : r) out.emplace_back(d.lat, d.lon, d.depth, d.attr, d.quality);
    return out;
}

//! A key stroke in the chart: the press reaches the view, then the release.
void StrokeChartKey(CKelvorPCView& v, unsigned key) {
    v.OnKeyDown(key, 1, 0);
    v.OnKeyUp(key, 1, 0);
}

// Every way of running a command that changes soundings: menu (OnCommand), key, mouse and the
// chart file index's click dialog. Outside edit mode each is greyed and changes nothing, asks
// nothing and leaves no undo step; in edit mode each changes the soundings, marks the document
// and Undo gives the soundings back exactly.
TEST_F(EditCommandsTest, EveryCommandThatChangesSoundingsActsInEditModeOnlyAndUndoes) {
    struct Case {
        const char* name;
        int command; //!< the row whose update rule greys it (0: none of its own)
        std::function<void(CKelvorPCView&)> run;
        int answers; //!< questions it asks in edit mode, answered OK
    };
    const auto menu = [](int id) { return [id](CKelvorPCView& v) { v.OnCommand(id); }; };
    const Case cases[] = {
        {"delete current (menu)", 528, menu(528), 0},
        {"delete current (Delete key)", 528, [](CKelvorPCView& v) { StrokeChartKey(v, VK_DELETE); }, 0},
        {"delete current (Down key)", 528, [](CKelvorPCView& v) { StrokeChartKey(v, VK_DOWN); }, 0},
        {"remove closely spaced", 536, menu(536), 0},
        {"remove zero depths", 538, menu(538), 0},
        {"clean shoreline", 539, menu(539), 0},
        {"delete more recent", 530, menu(530), 1},
        {"delete older", 526, menu(526), 1},
        {"decimate", 535, menu(535), 1},
        {"remove outside range", 537, menu(537), 1},
        {"edit depth", 534, menu(534), 0},
        {"set data type", 540, menu(540), 0},
        {"add point (mode, then a click)", 533,
         [](CKelvorPCView& v) {
             v.OnCommand(533);
             v.m_addPointMode = 1; // also a mode left on from before
             v.OnLButtonDown(MK_LBUTTON, {4, 40});
             v.OnLButtonUp(MK_LBUTTON, {4, 40});
         },
         0},
        {"delete range (mode, then a double click)", 531,
         [](CKelvorPCView& v) {
             v.OnCommand(531);
             v.m_deleteRangeMode = 1;
             v.OnLButtonDblClk(MK_LBUTTON, {15, 0}); // on sounding 5
         },
         1},
        {"delete range (called)", 0, [](CKelvorPCView& v) { v.DeleteRange(4); }, 0},
    };
    const int type = 3;
    const int style = 1;
    m_dialogs.dataType = &type;
    m_dialogs.lineStyle = &style;
    m_dialogs.depthScript = [](CEditDepthDlg& d) {
        d.m_depth = 9.5;
        return true;
    };
    for (const bool editMode : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (editMode ? " in" : " outside") << " edit mode");
            // Soundings 3 m apart with a repeated position, a depth 0 and a depth beyond the range.
            m_doc.m_soundings.RemoveAll();
            const double east[] = {0, 3, 6, 6, 9, 15};
            const float depth[] = {2, 3, 0, 5, 6, 30};
            for (int i = 0; i < 6; ++i) {
                const CKvrData p = coords::LocalToLatLon(View().m_origin, east[i], 0.0, 1.0);
                CBvData d;
                d.lat = p.lat;
                d.lon = p.lon;
                d.depth = depth[i];
                d.attr = 1000 * (i + 1); // the time of a recorded sounding
                m_doc.m_soundings.Add(d);
            }
            const SoundingFields before = FieldsOf(m_doc.m_soundings);
            View().m_genSet.m_minDepth = 0;
            View().m_genSet.m_maxDepth = 20;
            View().m_referencePos = View().m_origin; // a pixel a metre, east to the right
            View().m_drawScale = 1.0;
            View().m_showScale = 0;
            View().m_addPointMode = 0;
            View().m_deleteRangeMode = 0;
            View().m_editIndex = 2;
            m_doc.SetModifiedFlag(false);
            m_doc.ClearHistory(); // as leaving edit mode leaves it
            View().m_editMode = 0;
            if (editMode) {
                View().OnCommand(586); // Edit Data: the current sounding shows, history begins
                View().m_editIndex = 2;
            }
            m_jobs.clear();
            const std::size_t asked = Prompts().Messages().size();
            if (editMode)
                for (int k = 0; k < c.answers; ++k) Prompts().QueueAnswer(platform::IDOK);
            if (c.command) {
                CmdUI ui;
                ASSERT_TRUE(View().OnUpdateCommand(c.command, ui));
                EXPECT_EQ(ui.enabled, editMode);
            }
            c.run(View());
            if (!editMode) {
                EXPECT_EQ(FieldsOf(m_doc.m_soundings), before);
                EXPECT_FALSE(m_doc.IsModified());
                EXPECT_EQ(m_doc.UndoCount(), 0);
                EXPECT_EQ(Prompts().Messages().size(), asked); // not even a question
                continue;
            }
            EXPECT_NE(FieldsOf(m_doc.m_soundings), before);
            EXPECT_TRUE(m_doc.IsModified());
            CmdUI undo;
            ASSERT_TRUE(View().OnUpdateCommand(32984, undo));
            EXPECT_TRUE(undo.enabled);
            View().OnCommand(32984);
            EXPECT_EQ(FieldsOf(m_doc.m_soundings), before);
            View().OnCommand(586); // leave edit mode
        }
}

// Shift Data is the one command that changes soundings outside edit mode: its move is undone
// there too, back to the data before the first move, and redone.
TEST_F(EditCommandsTest, ShiftDataOutsideEditModeIsUndoneToTheDataBeforeIt) {
    for (const int direction : {12, 16}) {
        SCOPED_TRACE(direction);
        Fill();
        m_doc.ClearHistory(); // as leaving edit mode leaves it
        View().m_editMode = 0;
        const SoundingFields before = FieldsOf(m_doc.m_soundings);
        View().m_shiftData.m_movePositions = 1;
        View().m_shiftData.m_moveDepths = 1;
        View().m_shiftData.m_positionStep = 5;
        View().m_shiftData.m_depthStep = 1.5;
        View().m_shiftData.m_direction = direction;
        View().OnMoveData(0, 0);
        const SoundingFields once = FieldsOf(m_doc.m_soundings);
        View().OnMoveData(0, 0);
        const SoundingFields twice = FieldsOf(m_doc.m_soundings);
        EXPECT_NE(once, before);
        EXPECT_NE(twice, once);
        EXPECT_TRUE(m_doc.IsModified());
        CmdUI ui;
        ASSERT_TRUE(View().OnUpdateCommand(32984, ui));
        EXPECT_TRUE(ui.enabled);
        View().OnCommand(32984);
        EXPECT_EQ(FieldsOf(m_doc.m_soundings), once);
        View().OnCommand(32984);
        EXPECT_EQ(FieldsOf(m_doc.m_soundings), before);
        ASSERT_TRUE(View().OnUpdateCommand(32984, ui));
        EXPECT_FALSE(ui.enabled);
        View().OnCommand(32985);
        EXPECT_EQ(FieldsOf(m_doc.m_soundings), once);
    }
}

// Set Grid Origin takes no undo step: an Undo of a later edit keeps it, in the document and
// in the file saved after it.
TEST_F(EditCommandsTest, UndoOfAnEditKeepsAGridOriginSetSinceEditModeBegan) {
    const QString path = m_dir.file(QStringLiteral("origin.mvd"));
    m_doc.SetPathName(path);
    View().m_docHasData = 1; // a chart, which holds a grid origin
    View().m_editMode = 0;
    View().OnCommand(586); // Edit Data
    View().m_browseMode = 0;
    View().m_currentPos = coords::LocalToLatLon(View().m_origin, 40.0, 30.0, 1.0);
    View().OnCommand(624); // Set Grid Origin
    const CKvrData origin = m_doc.m_gridOrigin;
    EXPECT_DOUBLE_EQ(origin.lat, View().m_currentPos.lat);
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    View().m_editIndex = 2;
    View().OnCommand(528);
    View().OnCommand(32984); // Undo the deletion
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 6);
    EXPECT_DOUBLE_EQ(m_doc.m_gridOrigin.lat, origin.lat);
    EXPECT_DOUBLE_EQ(m_doc.m_gridOrigin.lon, origin.lon);
    View().OnCommand(32985); // and Redo it
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 5);
    EXPECT_DOUBLE_EQ(m_doc.m_gridOrigin.lat, origin.lat);
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    CKelvorPCDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_DOUBLE_EQ(reopened.m_gridOrigin.lat, origin.lat);
    EXPECT_DOUBLE_EQ(reopened.m_gridOrigin.lon, origin.lon);
}

// Depth data to a line and back gives record 0 back as it was: its time (attribute) and quality,
// also in the saved file; a cancelled dialog changes nothing.
TEST_F(EditCommandsTest, SetDataTypeThereAndBackRestoresRecordZeroAndCancelChangesNothing) {
    m_doc.m_soundings[0].attr = 0x01020304; // the time of the recorded sounding
    m_doc.m_soundings[0].quality = 7;
    const SoundingFields before = FieldsOf(m_doc.m_soundings);
    int type = 1;
    const int style = 2;
    m_dialogs.dataType = &type;
    m_dialogs.lineStyle = &style;
    View().OnCommand(540);
    EXPECT_EQ(m_doc.m_soundings[0].quality, 1001);
    EXPECT_EQ(m_doc.m_soundings[0].attr, 2);

    m_dialogs.dataTypeCancels = true; // the close box, Escape or Cancel
    type = 0;
    m_doc.SetModifiedFlag(false);
    const int snapshots = Snapshots();
    View().OnCommand(540);
    EXPECT_EQ(m_doc.m_soundings[0].quality, 1001);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(Snapshots(), snapshots);

    m_dialogs.dataTypeCancels = false;
    View().OnCommand(540); // back to depth data
    EXPECT_EQ(FieldsOf(m_doc.m_soundings), before);
    EXPECT_EQ(m_doc.m_dataKind, 0);
    const QString path = m_dir.file(QStringLiteral("round_trip.mvd"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    CKelvorPCDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_EQ(FieldsOf(reopened.m_soundings), before);
}

} // namespace

TEST_F(EditCommandsTest, EditDepthClosedWithItsDepthAsShownChangesNothing) {
    // 8.6865 m is 28.4990 ft: the field shows "28.49" (hundredths, cut) and OK without an
    // edit keeps the stored float, marks nothing and takes no snapshot, in either unit; with
    // "Apply to all" every sounding takes the stored depth itself.
    for (const bool metric : {true, false}) {
        SCOPED_TRACE(testing::Message() << "metric " << metric);
        Fill();
        View().m_editMode = 1;
        View().m_editIndex = 1;
        View().m_metricDepth = metric ? 1 : 0;
        m_doc.m_soundings[1].depth = 8.6865f;
        m_doc.SetModifiedFlag(false);
        const CBvDataArray before = m_doc.m_soundings;
        const int snapshots = Snapshots();
        m_dialogs.depthScript = [](CEditDepthDlg&) { return true; };
        View().OnCommand(534);
        EXPECT_EQ(m_dialogs.presetText, metric ? QStringLiteral("8.68") : QStringLiteral("28.49"));
        EXPECT_EQ(m_doc.m_soundings[1].depth, 8.6865f);
        EXPECT_FALSE(m_doc.IsModified());
        EXPECT_EQ(Snapshots(), snapshots);
        m_dialogs.depthScript = [](CEditDepthDlg& d) {
            d.m_applyToAll = 1;
            return true;
        };
        View().OnCommand(534);
        for (const CBvData& d : m_doc.m_soundings) EXPECT_EQ(d.depth, 8.6865f);
        EXPECT_TRUE(m_doc.IsModified());
    }
}
