/*
 * Drives the commands of a chart view one after another and checks what each leaves behind: the
 * map jobs asked for, the stored settings, the timers, the document and its soundings. The fixture
 * joins one view, one document and scripted dialogs. A hook notes the mode of each job the view
 * asks for, so a test judges a command by the order of modes in m_jobs and by the view's flags.
 * Dialog answers come from functions that a test sets before the command runs. A separate test
 * checks the histogram arithmetic that the depth range command relies on for the mosaic.
 */
#include "chart_view_fixture.h"

#include "app/view_document.h"
#include "engine/coordinates.h"
#include "engine/map_job.h"
#include "view/view_dialogs.h"
#include "support/positions.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <functional>

using testsupport::At;

namespace {

//! The view's dialogs played by the test: each hook edits the settings and answers.
//! (The formatter takes the namespace "import" for the module keyword, so it is kept off here.)
// clang-format off
class ScriptedDialogs : public ViewDialogs {
public:
    // These questions get fixed answers: the data type and tide are accepted as they stand, and
    // the start time is declined.
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }

    // With no script set, the answer is false, the same as the tests give for a dialog that is
    // cancelled or closed without a change.
    bool EditTideCorrection(CTideCorr& tide) override {
        ++runs;
        return tideScript ? tideScript(tide) : false;
    }
    bool EditBottomType(CBType& settings) override {
        ++runs;
        return bottomTypeScript ? bottomTypeScript(settings) : false;
    }
    bool EditAutoSave(CAutoSave& settings, const QString&) override {
        ++runs;
        return autoSaveScript ? autoSaveScript(settings) : false;
    }

    // The settings arrive by reference, so a script's edits are in the caller's object even when
    // it answers false. The auto save test uses this to check that a cancel is undone.
    std::function<bool(CTideCorr&)> tideScript;
    std::function<bool(CAutoSave&)> autoSaveScript;
    std::function<bool(CBType&)> bottomTypeScript;
    int runs = 0;
};
// clang-format on

CBvData MapCommandsSounding(const CKvrData& origin, double east, double south, float depth) {
    // Offsets are metres from the origin: the first moves the longitude, the second the latitude.
    // The tests pass small whole numbers so that a sounding's place in the grid can be worked out
    // by hand.
    const CKvrData p = coords::LocalToLatLon(origin, east, south, 1);
    CBvData s;
    s.lat = p.lat;
    s.lon = p.lon;
    s.depth = depth;
    return s;
}

// Starts from a state in which most commands can run: a valid origin, the current position on it
// and the same origin in the document. There is no map and there are no soundings, so a test adds
// what its command needs.
class MapCommandsTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        // With N = 561 the centre cell has index 280 and the grid reaches 280 m to each side at
        // one cell per metre. The cell numbers in the tests below follow from this.
        WriteSetting("InternalMapSizeCBox", 0); // nominal 501 m, N = 561
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
        // Modes are appended in order and the tests compare whole lists, so a repeated or extra
        // job fails as surely as a missing one.
        m_view->m_runMapJobHook = [this](int mode) { m_jobs.push_back(mode); };
        m_services->SetDialogs(&m_dialogs);
        m_view->m_origin = At(58.0, 12.0);
        m_view->m_originValid = 1;
        m_view->m_currentPos = m_view->m_origin;
        // The origin is held by both the view and the document. They start equal, and a re-centre
        // has to move both.
        m_doc.m_origin = m_view->m_origin;
    }
    void TearDown() override {
        // The view is released before the base class tears down, the reverse of the order in
        // SetUp.
        m_view.reset();
        ChartViewTest::TearDown();
    }
    CKelvorPCView& View() { return *m_view; }
    //! A map over the whole grid.
    void MakeMap() {
        // Only the state is set and no depth cell is written, so a test that needs depths puts
        // them in the grid itself. The window's ends are exclusive: 0 to N covers cells 0 to N -
        // 1.
        View().m_mapExists = 1;
        View().m_showMap = 1;
        View().m_activeWindow = ActiveWindow{0, View().m_gridSize, 0, View().m_gridSize};
    }

    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
    ScriptedDialogs m_dialogs;
    std::vector<int> m_jobs;
};

} // namespace

// The limit is the nominal size less 12 m, here 501 - 12 = 489 m. A move of 5 m stays within it
// and one of 490 m does not.
TEST_F(MapCommandsTest, RecenterNearbyKeepsTheMapAndFarAwayDropsIt) {
    MakeMap();
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 0, 0, 3.0f));
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 1, 0, 3.0f));
    // Cleared after the soundings are in, so that the flag read below can only come from the
    // re-centre.
    m_doc.SetModifiedFlag(false);
    View().m_depthLabels.Add(View().m_origin);

    const CKvrData near = coords::LocalToLatLon(View().m_origin, 5, 0, 1);
    View().m_currentPos = near;
    View().OnRecenter();
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_REDRAW_PLOT}));
    EXPECT_EQ(View().m_mapExists.load(), 1);
    EXPECT_EQ(View().m_showMap.load(), 1);
    EXPECT_DOUBLE_EQ(View().m_origin.lon, near.lon);
    EXPECT_DOUBLE_EQ(m_doc.m_origin.lon, near.lon);
    EXPECT_FALSE(m_doc.IsModified()); // the soundings are as they were
    // The map was shifted and redrawn but not made again for its new centre, so it is kept and
    // marked outdated.
    EXPECT_EQ(View().m_mapOutdated.load(), 1);
    EXPECT_EQ(View().m_recentreBusy, 0);
    EXPECT_EQ(View().m_depthLabels.GetSize(), 1); // shifted labels near the centre stay

    // A bottom layer is repainted without the soundings.
    m_jobs.clear();
    View().m_bottomType.m_displayLayer = 1;
    // The position has not moved since the last call, so the shift is zero. The repaint is still
    // asked for, and only its kind depends on the layer.
    View().OnRecenter();
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_REDRAW}));
    View().m_bottomType.m_displayLayer = 0;

    // Beyond the nominal size - 12 m the map is dropped and the soundings are plotted.
    m_jobs.clear();
    const int repaints = m_services->m_invalidateCount;
    // 501 - 11 = 490 m, one metre past the limit, so a small change to the rule shows here.
    const CKvrData far = coords::LocalToLatLon(View().m_origin, 0, View().m_nominalSize - 11, 1);
    View().m_currentPos = far;
    View().OnRecenter();
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_PLOT_SOUNDINGS}));
    EXPECT_EQ(View().m_mapExists.load(), 0);
    EXPECT_EQ(View().m_showMap.load(), 0);
    EXPECT_EQ(View().m_depthLabels.GetSize(), 0);
    EXPECT_DOUBLE_EQ(View().m_origin.lat, far.lat);
    EXPECT_GT(m_services->m_invalidateCount, repaints);
}

// The commands go through OnCommand by their numbers, so the dispatch is tested along with the
// handlers. Looking at a chart must not lead to a question about saving when it is closed.
TEST_F(MapCommandsTest, CommandsThatOnlyLookAtTheChartLeaveTheDocumentUnmodified) {
    for (int i = 0; i < 5; ++i)
        m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 3 * i, i, 2.0f + i));
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    CWaypoints& waypoints = Context().m_waypoints;
    // The steps share one view and run in this order, each from the state the last one left. The
    // far re-centre needs the map that the nearby one made, and the second 558 leaves the 3D view
    // that the first entered.
    const Step steps[] = {
        {"Create Map", [&] { View().OnCommand(555); }},
        {"Re-center nearby",
         [&] {
             MakeMap();
             View().m_currentPos = coords::LocalToLatLon(View().m_origin, 5, 0, 1);
             View().OnCommand(620);
         }},
        {"Re-center far away",
         [&] {
             View().m_currentPos =
                 coords::LocalToLatLon(View().m_origin, 0, View().m_nominalSize - 11, 1);
             View().OnCommand(620);
         }},
        {"Find Depth Range", [&] { View().OnCommand(552); }},
        {"View 3D", [&] { View().OnCommand(558); }},
        {"View 2D again", [&] { View().OnCommand(558); }},
        {"Waypoint Manager, Map here",
         [&] {
             // Plays the manager dialog: it only leaves a request and a position in the store, and
             // the view does the re-centring once the runner returns.
             waypoints.m_managerRunner = [](CWaypoints& store, WaypointManagerHost&) {
                 store.m_gotoRequest = 1;
                 store.m_gotoPos = At(58.001, 12.001);
             };
             View().OnCommand(560);
             waypoints.m_managerRunner = nullptr;
         }},
    };
    for (const Step& step : steps) {
        m_doc.SetModifiedFlag(false);
        // Taken afresh before each step, so a difference is blamed on the step that caused it.
        const CBvDataArray before = m_doc.m_soundings;
        step.run();
        EXPECT_FALSE(m_doc.IsModified()) << step.name;
        // Stops the test when the counts differ, because the loop below would otherwise index past
        // the end of a shortened array. The bytes are then compared whole, so a change in any
        // field is seen.
        ASSERT_EQ(m_doc.m_soundings.GetSize(), before.GetSize()) << step.name;
        for (int i = 0; i < before.GetSize(); ++i)
            EXPECT_EQ(std::memcmp(&m_doc.m_soundings[i], &before[i], sizeof(CBvData)), 0)
                << step.name;
    }
}

// The first index runs east. The marked cell 300 is 20 m east of the centre cell 280; with the
// centre moved 5 m east it is only 15 m away, which is cell 295. The drawn window has to move by
// the same 5 cells, or it would no longer cover what was drawn.
TEST_F(MapCommandsTest, RecenterMovesTheMosaicAndItsDrawnWindowOrDropsThem) {
    CSideScan& scan = View().m_sideScan;
    const int n = View().m_gridSize; // k = 1: the canvas has N rows
    View().m_mosaicRows.assign(n, std::vector<uint8_t>(n, 0));
    View().m_mosaicRows[300][280] = 77;
    scan.SetDrawnWindow({300, 301, 280, 281}); // the one cell, exclusive ends
    scan.m_mosaicExists = 1;
    scan.m_mosaicShown = 1;

    View().m_currentPos = coords::LocalToLatLon(View().m_origin, 5, 0, 1);
    View().OnRecenter();
    EXPECT_EQ(View().m_mosaicRows[295][280], 77);
    // The old place must be emptied as well, or the echo would appear twice.
    EXPECT_EQ(View().m_mosaicRows[300][280], 0);
    EXPECT_EQ(scan.DrawnWindow(), (ActiveWindow{295, 296, 280, 281}));

    // Too far for the drawn window to follow: the mosaic is dropped and its window emptied.
    View().m_currentPos = coords::LocalToLatLon(View().m_origin, 0, View().m_nominalSize - 11, 1);
    View().OnRecenter();
    EXPECT_EQ(View().m_mosaicRows[295][280], 0);
    EXPECT_EQ(scan.m_mosaicExists, 0);
    EXPECT_TRUE(scan.DrawnWindowEmpty());
    // An empty window is stored inverted, with its starts at N = 561 and its ends at 0, so no cell
    // lies inside it.
    EXPECT_EQ(scan.DrawnWindow(), (ActiveWindow{n, 0, n, 0}));
}

// Both a go-to request and a panned centre are present in the first part, and the request wins.
// The second part withdraws the request, so the panned centre counts.
TEST_F(MapCommandsTest, RecenterTakesTheGoToRequestOrThePannedCentre) {
    MakeMap();
    CWaypoints& waypoints = Context().m_waypoints;
    waypoints.m_gotoRequest = 1;
    waypoints.m_gotoPos = At(58.001, 12.001);
    View().m_browseMode = 1;
    View().OnRecenter();
    EXPECT_DOUBLE_EQ(View().m_origin.lat, 58.001);
    // A re-centre ends browsing, which is why the flag is set again before the second part.
    EXPECT_EQ(View().m_browseMode, 0);
    EXPECT_DOUBLE_EQ(View().m_currentPos.lat, 58.001); // fewer than two soundings

    waypoints.m_gotoRequest = 0;
    View().m_browseMode = 1;
    View().m_panRef = View().m_origin;
    View().m_panOffset = IntPoint{40, -30};
    // Worked out before the call, from the reference and offset as the pan left them: 40 m along
    // the first axis and -30 m along the second.
    const CKvrData expected = View().LocalToLatLon(View().m_panRef, 40, -30, 1);
    View().OnRecenter();
    EXPECT_DOUBLE_EQ(View().m_origin.lat, expected.lat);
    EXPECT_DOUBLE_EQ(View().m_origin.lon, expected.lon);
}

// Local update is on both before and after the command, so the pause can only be seen from inside
// the job.
TEST_F(MapCommandsTest, RecenterPausesLocalUpdateAndResumesIt) {
    MakeMap();
    View().m_localUpdate = 1;
    // Starts at -1, a value the flag does not take, so the test also fails if no job is run at
    // all.
    int localDuringJob = -1;
    View().m_runMapJobHook = [&](int) { localDuringJob = View().m_localUpdate.load(); };
    View().OnRecenter();
    EXPECT_EQ(localDuringJob, 0);
    EXPECT_EQ(View().m_localUpdate.load(), 1);
}

// Of the four soundings only 1.5 m and 9.1 m may count, which are about 4.9 ft and 29.9 ft. The
// upper limit of 35 ft lies above the deeper one. Had the 40 m sounding counted, about 131 ft, the
// limit would have been far higher.
TEST_F(MapCommandsTest, FindDepthRangeInFeetFromTheSoundingsInsideTheGrid) {
    View().m_genSet.m_units = CGenSet::kFeet;
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 10, 10, 1.5f));
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, -20, 5, 9.1f));
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 0, 0, -1.0f));   // no depth
    // The grid reaches 280 m from its centre, so 290 m is just outside.
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 0, 290, 40.0f)); // outside the grid
    WriteSetting("MinDepth", 4); // a range stored before: the command stores its own
    View().OnFindDepthRange();
    EXPECT_EQ(View().m_genSet.m_maxDepth, 35);
    EXPECT_EQ(View().m_genSet.m_minDepth, 0);
    EXPECT_EQ(ReadSetting("MaxDepth"), 35);
    EXPECT_EQ(ReadSetting("MinDepth"), 0);
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_PLOT_SOUNDINGS}));

    // In metres with a tide correction of 0.5 m.
    View().m_genSet.m_units = CGenSet::kMetres;
    View().m_tideCorr.m_mode = 1;
    View().m_tideCorr.m_currentLevel = 0.5;
    View().OnFindDepthRange();
    EXPECT_EQ(View().m_genSet.m_maxDepth, 11);
    EXPECT_EQ(View().m_genSet.m_minDepth, 0);
}

// With the mosaic shown, the command sets sensitivity and contrast in place of a depth range.
// Without Ctrl it resets both to 50; with Ctrl it derives them from the histogram of the mosaic.
TEST_F(MapCommandsTest, FindDepthRangeOnTheMosaicTakesTheHistogramLevelsWithCtrl) {
    CSideScan& scan = View().m_sideScan;
    scan.m_mosaicShown = 1;
    scan.m_mosaicFactor = 1;
    // The pattern gives values from 60 to 139. None is 0, the value of an empty cell, so the whole
    // mosaic takes part in the count.
    const int n = View().m_gridSize;
    View().m_mosaicRows.assign(n, std::vector<uint8_t>(n, 0));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            View().m_mosaicRows[i][j] = static_cast<uint8_t>(60 + (i + j) % 80);

    // Set away from 50 so that the reset can be seen.
    scan.m_scanSensitivity = 10;
    View().OnFindDepthRange(); // no Ctrl: both 50
    EXPECT_EQ(scan.m_scanSensitivity, 50);
    EXPECT_EQ(scan.m_scanContrast, 50);

    m_services->m_keysDown.insert(VK_CONTROL);
    View().OnFindDepthRange();
    // Counts the same mosaic separately, so this checks that the view uses the histogram's levels.
    // The arithmetic behind the levels has its own test below.
    CHistogram reference;
    ASSERT_TRUE(reference.CountImage(View().m_mosaicRows, n, false));
    ASSERT_TRUE(reference.AutoLevels());
    EXPECT_EQ(scan.m_scanSensitivity, reference.m_sensitivity);
    EXPECT_EQ(scan.m_scanContrast, reference.m_contrast);
    // Guards the comparison above: if the derived level happened to be 50, a view that ignored
    // Ctrl would pass too.
    EXPECT_NE(scan.m_scanSensitivity, 50);
    EXPECT_EQ(ReadSetting("ScanSensitivity"), scan.m_scanSensitivity);

    // An empty mosaic has no levels: 50 and 50.
    for (auto& row : View().m_mosaicRows) std::fill(row.begin(), row.end(), 0);
    // Ctrl is still held, so the 50s come from the failed count and not from the plain reset.
    View().OnFindDepthRange();
    EXPECT_EQ(scan.m_scanSensitivity, 50);
    EXPECT_EQ(scan.m_scanContrast, 50);
}

// Of 100 cells, 98 hold the value 100, one holds 0 and one holds 1. The lone 1 is so small a share
// that it falls into the tail and does not pull the lower level down.
TEST(Histogram, AutoLevelsFromTheTailsOfTheCounts) {
    CHistogram h;
    std::vector<std::vector<uint8_t>> rows(10, std::vector<uint8_t>(10, 100));
    rows[0][0] = 0;
    rows[0][1] = 1;
    ASSERT_TRUE(h.CountImage(rows, 10, false));
    EXPECT_EQ(h.m_zeroCount, 1);
    // Zero cells are counted apart and left out of the table, so empty areas of a mosaic do not
    // affect its levels.
    EXPECT_EQ(h.m_counts[0], 0);
    EXPECT_EQ(h.m_counts[100], 98);
    ASSERT_TRUE(h.AutoLevels());
    // L = U = 100: markers 75 and 125.
    EXPECT_EQ(h.m_sensitivity, 101 - 200 / 4);
    // Worked out: the sensitivity is 101 - 50 = 51. For the contrast, 200 / 50 = 4 and ln 4 * 25
    // is about 34.66; adding 50.5 gives 85.16, which is cut to 85.
    EXPECT_EQ(h.m_contrast, static_cast<int>(std::trunc(std::log(200.0 / 50) * 25 + 50.5)));

    // With the last argument true the counts are no longer numbers of cells: the tallest, 98, is
    // stretched to 100.
    ASSERT_TRUE(h.CountImage(rows, 10, true));
    EXPECT_EQ(h.m_counts[100], 100); // scaled to the bar height

    rows.assign(4, std::vector<uint8_t>(4, 1)); // only value 1: nothing to derive
    // A recognisable value, to show that a failed AutoLevels leaves the old setting alone.
    h.m_sensitivity = 7;
    // The two failures come at different points. An image of ones can be counted but gives no
    // levels, while one of zeros already fails in the count, so callers have to check both
    // results.
    EXPECT_TRUE(h.CountImage(rows, 4, false));
    EXPECT_FALSE(h.AutoLevels());
    EXPECT_EQ(h.m_sensitivity, 7);
    rows.assign(4, std::vector<uint8_t>(4, 0));
    EXPECT_FALSE(h.CountImage(rows, 4, false));
}

// A change of the correction in force has Create Map make the map again from the soundings:
// nothing is added in the grid, so the shore's 0 m cells stay at 0 m.
TEST_F(MapCommandsTest, TideChangeHasTheMapMadeAgainAndLeavesTheGridAlone) {
    // Create Map is refused without enough data, so the soundings are needed for the job to be
    // asked for.
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 0, 0, 3.0f));
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 5, 0, 4.0f));
    MakeMap();
    CMapGrid& grid = *View().m_depthGrid;
    // Cells hold centimetres, so 500 is 5 m. Adding the change of 0.25 m to the grid would turn
    // this into 475 or 525 and would move the 0 of the shore cell as well.
    grid[150][150] = 500;
    grid[120][180] = 0;
    CTideCorr& tide = View().m_tideCorr;
    // Mode 1 with the same 0.30 as value and as level in force: the state after an earlier
    // correction, so only the script's 0.55 counts as a change.
    tide.m_mode = 1;
    tide.m_correction1 = 0.30;
    tide.m_currentLevel = 0.30;

    m_dialogs.tideScript = [](CTideCorr& t) {
        t.m_correction1 = 0.55;
        return true;
    };
    View().OnTideCorrection();
    EXPECT_DOUBLE_EQ(tide.m_currentLevel, 0.55);
    EXPECT_EQ(grid[150][150], 500);
    EXPECT_EQ(grid[120][180], 0);
    // The setting is stored in hundredths: 0.55 m becomes 55.
    EXPECT_EQ(ReadSetting("TideCorrection1"), 55);
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_CREATE}));

    // Closed without a change, or on the same value: the settings are saved, nothing follows.
    m_dialogs.tideScript = [](CTideCorr&) { return false; };
    View().OnTideCorrection();
    // Still the one job from the first call: the level in force is 0.55 before and after, so the
    // map needs no remaking.
    EXPECT_EQ(m_jobs.size(), 1u);
}

// Mode 2 takes the level from a table. With the offset switched on, the level in force is 0.5 +
// 0.07 = 0.57.
TEST_F(MapCommandsTest, TideTableModeStartsItsTimerAndPutsTheLevelAndOffsetInForce) {
    m_dialogs.tideScript = [](CTideCorr& t) {
        t.m_mode = 2;
        t.m_tableLevel = 0.5; // as its closing looked it up
        t.m_correction2Offset = 0.07;
        t.m_useTC2Offset = 1;
        return true;
    };
    View().OnTideCorrection();
    EXPECT_DOUBLE_EQ(View().m_tideCorr.m_currentLevel, 0.57);
    // The timer runs every 300000 ms, five minutes, while the table mode is on. It must be stopped
    // when the mode is left, as the second half checks.
    EXPECT_EQ(m_services->m_timers.at(18), 300000u);
    m_dialogs.tideScript = [](CTideCorr& t) {
        t.m_mode = 0;
        return true;
    };
    View().OnTideCorrection();
    EXPECT_DOUBLE_EQ(View().m_tideCorr.m_currentLevel, 0.0);
    EXPECT_EQ(m_services->m_timers.count(18), 0u);
}

// Variable mode: the level the dialog shows after "Load data" is the one in force when it
// closes, with the offset when that is on, not the level stored before.
TEST_F(MapCommandsTest, TideTableModeAppliesTheLevelTheDialogShows) {
    const QString file = m_dir.file(QStringLiteral("tide.txt"));
    {
        // The file object lives only in this block. Its destructor flushes and closes the file
        // before the dialog script reads it.
        QFile table(file);
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        // Each row holds year, month, day, hour, minute and level. All three levels are 1.20, so
        // the level at 12:30, between the first two rows, is 1.20 however the rows are joined.
        table.write("2023,6,1,12,0,1.20\r\n2023,6,1,13,0,1.20\r\n2023,6,1,14,0,1.20\r\n");
    }
    m_services->m_clock.SetNow(static_cast<int32_t>(CTideCorr::UtcSeconds(2023, 6, 1, 12, 30)));
    // The second case shows that text and level in force differ: 1.20 m is 3.94 ft, shown as 3.9
    // without the offset, while the level in force is 1.20 + 0.07 = 1.27, kept in metres whatever
    // the display unit.
    const struct {
        bool metric;
        int useOffset;
        const char* shown;
        double level;
    } cases[] = {
        {true, 0, " 1.2", 1.20},
        {false, 1, " 3.9", 1.27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        CTideCorr& tide = View().m_tideCorr;
        // The cases share one view, so the mode, the loaded mark and the levels are put back
        // first. Otherwise the second case could pass on what the first one loaded.
        tide.m_mode = 0;
        tide.m_loaded = 0;
        tide.m_correction2 = 0.0; // the level stored before
        tide.m_currentLevel = 0.0;
        tide.m_dataFilePath = file;
        tide.m_correction2Offset = 0.07;
        tide.m_useTC2Offset = c.useOffset;
        View().m_genSet.m_units = c.metric ? CGenSet::kMetres : CGenSet::kFeet;
        QString shown;
        // Follows the order of a user's visit: texts filled in, mode chosen, data loaded, dialog
        // closed. The shown text is taken before the closing, which is the step that settles the
        // level.
        m_dialogs.tideScript = [&shown](CTideCorr& t) {
            t.InitDialogTexts();
            t.m_mode = 2;
            EXPECT_TRUE(t.OnLoadData());
            shown = t.m_levelText;
            t.OnClose(); // the close box, Enter and Escape alike
            return true;
        };
        View().OnTideCorrection();
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        EXPECT_EQ(tide.m_mode, 2);
        EXPECT_DOUBLE_EQ(tide.m_currentLevel, c.level);
        EXPECT_EQ(m_services->m_timers.at(18), 300000u);
    }
}

// OnEditData is a switch: the first call enters edit mode and the second leaves it. The undo
// history lives only between the two.
TEST_F(MapCommandsTest, EditDataWarnsAboutTheTideAndLeavingClearsTheUndoHistory) {
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 0, 0, 3.0f));
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 5, 0, 4.0f));
    View().m_tideCorr.m_mode = 1;
    View().m_showMap = 1;
    // A sounding chosen before editing starts. Entering edit mode makes it the edited one and sets
    // this back to -1, so it is not taken up twice.
    View().m_pendingEditIndex = 0;
    View().OnEditData();
    const auto& messages = m_services->m_prompts.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Tide correction is on"));
    EXPECT_EQ(messages[0].text, QStringLiteral("All stated depths (as numbers) during data\r\n"
                                               "editing are raw/uncompensated values."));
    EXPECT_EQ(View().m_editMode, 1);
    EXPECT_TRUE(m_frame.m_editToolbarShown);
    EXPECT_EQ(View().m_showMap.load(), 0);
    EXPECT_EQ(View().m_logging, 0);
    EXPECT_EQ(View().m_editIndex, 0);
    EXPECT_EQ(View().m_pendingEditIndex, -1);
    // Entering takes the first snapshot, the state that undo can always return to during this
    // edit.
    EXPECT_EQ(m_doc.UndoCount(), 1);
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_PLOT_SOUNDINGS}));

    // Undo with the single snapshot only replots.
    View().OnUndo();
    // There is nothing older than the first snapshot, so both soundings stay and only a second
    // plot job is added.
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 2);
    EXPECT_EQ(m_jobs.size(), 2u);

    // One change, undone and redone.
    m_doc.m_soundings.RemoveAt(1);
    // Points at the second sounding, which has just been removed, to give the redo below an index
    // that is out of range.
    View().m_editIndex = 1;
    // Snapshots are taken after a change, so the history now holds two soundings and then one.
    m_doc.TakeSnapshot();
    m_doc.SetModifiedFlag(false); // saved with one sounding
    View().OnUndo();
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 2);
    EXPECT_TRUE(m_doc.IsModified()); // the file holds one: closing must ask
    View().OnRedo();
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 1);
    // Redo leaves one sounding, so the index 1 has to come down to 0 or it would point past the
    // end.
    EXPECT_EQ(View().m_editIndex, 0); // clamped to the soundings

    View().OnEditData();
    EXPECT_EQ(View().m_editMode, 0);
    EXPECT_FALSE(m_frame.m_editToolbarShown);
    EXPECT_EQ(m_doc.UndoCount(), 0);
    EXPECT_EQ(m_doc.RedoCount(), 0);
    EXPECT_EQ(m_services->m_timers.at(1), 100u);
}

// Walks through refused and accepted commands in turn. A refused one adds no job, so the lists
// show exactly which calls got through.
TEST_F(MapCommandsTest, MapJobCommandsCheckTheirConditions) {
    View().OnCreateMap(); // not enough data
    EXPECT_TRUE(m_jobs.empty());
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 0, 0, 3.0f));
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 5, 0, 4.0f));
    // With the pre-filter on, a newly created map counts as filtered already, which makes the next
    // two filter commands refuse.
    View().m_genSet.m_preFilter = 1;
    View().OnCreateMap();
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_CREATE}));
    EXPECT_EQ(View().m_mapFiltered, 1);
    View().OnFilterMap(); // no map yet, and the map counts as filtered
    MakeMap();
    View().OnFilterMap();
    View().m_mapFiltered = 0;
    // A map exists and it is not filtered, so of the three filter calls only this one adds a job.
    View().OnFilterMap();
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_CREATE, MAPJOB_FILTER}));

    View().OnLocalUpdate();
    EXPECT_EQ(View().m_localUpdate.load(), 1);
    View().OnCreateMap(); // refused while Local Update is on
    View().OnLocalUpdate();
    EXPECT_EQ(View().m_localUpdate.load(), 0);
    // Switching local update on and off adds one job for the pair, and the Create Map between them
    // adds none.
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_CREATE, MAPJOB_FILTER, MAPJOB_LOCAL_UPDATE}));
}

// Each layer brings its own grid and colour range. The job depends on what is shown: a bottom
// layer is redrawn without soundings, the depth layer with them, and in the 3D view the scene is
// rendered.
TEST_F(MapCommandsTest, DisplayLayersChooseGridRangeAndJob) {
    MakeMap();
    CBType& bt = View().m_bottomType;
    // The W settings are the vegetation layer's range. Choosing that layer copies them to the
    // range in use.
    bt.m_btMaxRangeW = 80;
    bt.m_btMinRangeW = 20;
    // Choosing a layer must also hide the mosaic.
    View().m_sideScan.m_mosaicShown = 1;
    View().OnShowVegetation();
    EXPECT_EQ(View().m_activeGrid, View().m_vegetationGrid.get());
    EXPECT_EQ(bt.m_colorRangeMax, 80);
    EXPECT_EQ(bt.m_colorRangeMin, 20);
    EXPECT_EQ(bt.m_displayLayer, 2);
    EXPECT_EQ(View().m_sideScan.m_mosaicShown, 0);
    View().OnShowRoughness();
    EXPECT_EQ(bt.m_displayLayer, 3);
    View().OnShowDepth();
    EXPECT_EQ(bt.m_displayLayer, 0);
    View().m_view3D = 1;
    View().OnShowHardness();
    EXPECT_EQ(View().m_activeGrid, View().m_hardnessGrid.get());
    View().m_view3D = 0;
    EXPECT_EQ(m_jobs,
              (std::vector<int>{MAPJOB_REDRAW, MAPJOB_REDRAW, MAPJOB_REDRAW_PLOT, MAPJOB_RENDER}));
}

// The 3D view uses the same m_zoomStep with a value of its own. Entering changes 240 to 120, and
// leaving has to bring the 240 back.
TEST_F(MapCommandsTest, View3DEntersAndLeavesWithTheZoomKept) {
    MakeMap();
    View().m_zoomStep = 240;
    View().m_editMode = 1;
    // The refusal adds no job either: the list at the end holds only the entry and the exit.
    View().OnView3D(); // refused in edit mode
    EXPECT_EQ(View().m_view3D.load(), 0);
    View().m_editMode = 0;
    View().OnView3D();
    EXPECT_EQ(View().m_view3D.load(), 1);
    EXPECT_EQ(View().m_zoomStep, 120);
    EXPECT_EQ(View().m_tilt3D, 60);
    EXPECT_DOUBLE_EQ(View().m_camera3D.lat, View().m_currentPos.lat);
    View().OnView3D();
    EXPECT_EQ(View().m_view3D.load(), 0);
    EXPECT_EQ(View().m_zoomStep, 240);
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_RENDER, MAPJOB_REDRAW_PLOT}));
}

// Also covers two other commands that work from the current position: measuring a distance and
// setting the grid origin.
TEST_F(MapCommandsTest, MarkWaypointTakesTheDepthOfItsCell) {
    const int c = (View().m_gridSize - 1) / 2;
    (*View().m_depthGrid)[c + 30][c - 20] = 734;
    // With c = 280 the position 30 m and -20 m from the origin falls in cell [310][260], the one
    // filled above. Its 734 cm become a waypoint depth of 7.34 m.
    View().m_currentPos = coords::LocalToLatLon(View().m_origin, 30, -20, 1);
    const int before = Context().m_waypoints.m_positions.GetSize();
    View().OnMarkWaypoint();
    ASSERT_EQ(Context().m_waypoints.m_positions.GetSize(), before + 1);
    EXPECT_DOUBLE_EQ(Context().m_waypoints.m_positions[before].depth, 7.34);

    // Another switch: the first call starts measuring at the current position and the second ends
    // it.
    View().OnGetDistance();
    EXPECT_EQ(View().m_measureMode, 1);
    EXPECT_DOUBLE_EQ(View().m_measureStart.lat, View().m_currentPos.lat);
    View().OnGetDistance();
    EXPECT_EQ(View().m_measureMode, 0);

    View().m_docHasData = 1;
    View().OnSetGridOrigin();
    EXPECT_DOUBLE_EQ(m_doc.m_gridOrigin.lat, View().m_currentPos.lat);
    EXPECT_TRUE(m_doc.IsModified());
}

// An empty window has no chart to hold a grid origin: Set Grid Origin is greyed there and
// changes nothing, by menu or key alike; with a chart it sets the chart's origin.
TEST_F(MapCommandsTest, SetGridOriginIsGreyedWithoutAChart) {
    View().m_docHasData = 0; // an empty window that shows a position
    View().m_currentPos = coords::LocalToLatLon(View().m_origin, 30, -20, 1);
    const CKvrData before = m_doc.m_gridOrigin;
    CmdUI ui;
    ASSERT_TRUE(View().OnUpdateCommand(624, ui));
    EXPECT_FALSE(ui.enabled);
    // Tried through OnCommand and through RunCommandHandler, so the test does not rest on the
    // greyed item alone: neither way may change the origin or the document.
    View().OnCommand(624);
    RunCommandHandler(View(), 624);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_DOUBLE_EQ(m_doc.m_gridOrigin.lat, before.lat);
    EXPECT_DOUBLE_EQ(View().m_gridOrigin.lat, before.lat);

    View().m_docHasData = 1;
    // The same CmdUI still says disabled from the first query, so the update has to set the state
    // to enabled and not just leave it.
    ASSERT_TRUE(View().OnUpdateCommand(624, ui));
    EXPECT_TRUE(ui.enabled);
    View().OnCommand(624);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_DOUBLE_EQ(m_doc.m_gridOrigin.lat, View().m_currentPos.lat);
}

// The waypoint at the soundings' mean position takes its depth as a marked waypoint does: the
// map's value there, else the sounding there (within 4 m), else none (0); never a made-up depth.
TEST_F(MapCommandsTest, WaypointFromTheAverageTakesTheDepthOfTheMapOrASoundingThere) {
    const int c = (View().m_gridSize - 1) / 2;
    struct Case {
        const char* name;
        std::vector<std::pair<double, float>> soundings; // metres east of the origin, depth
        int cell;                                        // the map at the mean, -1: empty
        double depth;
    };
    // The mean is 10 m east in each case. First, the map's 7.34 wins over the soundings. Second,
    // the sounding at 10 m gives 4.25, not its neighbours' 3 or 5 and not the average of about
    // 4.08. Third, both soundings are 10 m away, beyond the 4 m limit, so the depth is 0 and not
    // the average of 4.
    const Case cases[] = {
        {"the map's value", {{8, 3.0f}, {12, 5.0f}}, 734, 7.34},
        {"a sounding at the mean", {{8, 3.0f}, {10, 4.25f}, {12, 5.0f}}, -1, 4.25},
        {"nothing there", {{0, 3.0f}, {20, 5.0f}}, -1, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        m_doc.m_soundings.RemoveAll();
        for (const auto& [east, depth] : k.soundings)
            m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, east, 0, depth));
        // Empties the whole grid, so that the cell set by one case does not answer for the next.
        View().m_depthGrid->Fill(-1);
        (*View().m_depthGrid)[c + 10][c] = k.cell;
        const int before = Context().m_waypoints.m_positions.GetSize();
        ASSERT_TRUE(View().OnCommand(601));
        ASSERT_EQ(Context().m_waypoints.m_positions.GetSize(), before + 1);
        EXPECT_DOUBLE_EQ(Context().m_waypoints.m_positions[before].depth, k.depth);
    }
}

// The manager only records a request; the view acts on it afterwards and clears the request marks.
// Were they left set, a later re-centre would jump to the waypoint again.
TEST_F(MapCommandsTest, WaypointManagerCentresOnTheRequestedWaypoint) {
    CWaypoints& waypoints = Context().m_waypoints;
    const CKvrData target = At(58.002, 12.0);
    CKvrData refs[3];
    int metric = -1;
    // The distance references are copied while the manager is open, since that is the moment when
    // the dialog would use them.
    waypoints.m_managerRunner = [&](CWaypoints& w, WaypointManagerHost&) {
        std::copy(std::begin(w.m_distanceRefs), std::end(w.m_distanceRefs), refs);
        metric = w.m_metricDistance;
        w.m_gotoRequest = 1;
        w.m_gotoKeepIndex = 1;
        w.m_gotoPos = target;
    };
    // With data the chart re-centres.
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 0, 0, 3.0f));
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 5, 0, 4.0f));
    View().OnWaypointManager();
    // A latitude of 1000 cannot exist and marks a reference position that is not available.
    EXPECT_DOUBLE_EQ(refs[0].lat, 1000.0); // no fix
    EXPECT_DOUBLE_EQ(refs[1].lat, 58.0);   // the origin
    EXPECT_DOUBLE_EQ(refs[2].lat, 1000.0);
    EXPECT_EQ(metric, 0); // depths in feet
    EXPECT_DOUBLE_EQ(View().m_origin.lat, target.lat);
    EXPECT_EQ(waypoints.m_gotoRequest, 0);
    EXPECT_EQ(waypoints.m_gotoKeepIndex, 0);

    // Without data a new chart is made around the waypoint.
    m_doc.m_soundings.RemoveAll();
    // With neither soundings nor a valid origin there is no chart to move, so the command has to
    // set the origin and mark it valid itself.
    View().m_originValid = 0;
    View().OnWaypointManager();
    EXPECT_EQ(View().m_originValid, 1);
    EXPECT_DOUBLE_EQ(View().m_origin.lat, target.lat);
    EXPECT_EQ(waypoints.m_gotoRequest, 0);
}

TEST_F(MapCommandsTest, CommandWaypointManagerMapHereRecentresTheChartOnTheWaypoint) {
    CWaypoints& waypoints = Context().m_waypoints;
    // The text lines and the positions are parallel lists, with one index for the same waypoint in
    // both. They are cleared together and then filled in step.
    waypoints.m_lines.clear();
    waypoints.m_positions.RemoveAll();
    for (const char* line : {"Bay, 58.001000, 12.000000, 3.00, 0, 3, 1",
                             "Point, 58.003000, 12.002000, 4.00, 0, 3, 2"}) {
        waypoints.m_lines << QString::fromLatin1(line);
        waypoints.m_positions.Add(CWaypoints::ParseLine(waypoints.m_lines.back()));
    }
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 0, 0, 3.0f));
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 5, 0, 4.0f));
    // The user selects "Point" in the list and presses "Map here..." with Ctrl held.
    m_services->m_keysDown.insert(VK_CONTROL);
    bool hostKeys = false;
    waypoints.m_managerRunner = [&](CWaypoints& w, WaypointManagerHost& host) {
        // A negative key state means that the key is down, as in the Windows call of that name.
        hostKeys = host.GetKeyState(VK_CONTROL) < 0;
        w.OnInitDialog(96);
        // The list is addressed by row, so the waypoint's index 1, "Point", is turned into its row
        // first.
        w.OnSelectionChanged({w.RowOf(1)});
        w.OnMapHere();
        EXPECT_EQ(w.m_endDialog, platform::IDOK);
        EXPECT_EQ(w.m_gotoName, QStringLiteral("Point"));
        EXPECT_EQ(w.m_gotoKeepIndex, 1);
    };
    View().OnCommand(560);
    waypoints.m_managerRunner = nullptr;
    // Ctrl has to be up again before the keys are tried, because W counts only with Ctrl and a key
    // left down would hide that.
    m_services->m_keysDown.clear();
    EXPECT_TRUE(hostKeys); // the manager reads the opening view's keys
    EXPECT_DOUBLE_EQ(View().m_origin.lat, 58.003);
    EXPECT_DOUBLE_EQ(View().m_origin.lon, 12.002);
    EXPECT_EQ(waypoints.m_gotoRequest, 0);
    EXPECT_EQ(waypoints.m_gotoKeepIndex, 0);

    // The keys H and Ctrl+W open it too; W alone does not.
    int runs = 0;
    waypoints.m_managerRunner = [&](CWaypoints&, WaypointManagerHost&) { ++runs; };
    // Sends the press and the release, so a command that ran on both would be counted twice.
    auto type = [this](unsigned key) {
        View().OnKeyDown(key, 1, 0);
        View().OnKeyUp(key, 1, 0);
    };
    type('H');
    EXPECT_EQ(runs, 1);
    m_services->m_keysDown.insert(VK_CONTROL);
    type('W');
    m_services->m_keysDown.clear();
    EXPECT_EQ(runs, 2);
    type('W');
    EXPECT_EQ(runs, 2);
    waypoints.m_managerRunner = nullptr;
}

// Browse mode serves as the sign of a start: it is still on after the call, so the command went no
// further while connected.
TEST_F(MapCommandsTest, DemoStopsARunningReplayAndDoesNothingWhileConnected) {
    View().m_nmeaComSet.m_demoRunning = 1;
    View().OnDemo();
    EXPECT_EQ(View().m_nmeaComSet.m_demoRunning.load(), 0);
    View().m_nmeaComSet.m_connected = 1;
    View().m_browseMode = 1;
    View().OnDemo();
    EXPECT_EQ(View().m_browseMode, 1);
}

// The folders are two and three levels deep and do not exist yet. For the index only the folder
// holding the file is created here, since the path ends in a file name.
TEST_F(MapCommandsTest, AutoSaveCreatesItsFoldersAndStartsItsTimersWithoutAnOrigin) {
    View().m_originValid = 0;
    const QString folder = m_dir.file(QStringLiteral("out/a/b"));
    const QString index = m_dir.file(QStringLiteral("idx/x/ChartFileIndex.mvi"));
    m_dialogs.autoSaveScript = [&](CAutoSave& s) {
        EXPECT_EQ(s.m_asFilename, QStringLiteral("mvdata")); // filled at load, kept
        s.m_autoSaveOn = 1;
        s.m_autoAddDB = 1;
        s.m_asDirectory = folder;
        s.m_aAddDBPathFile = index;
        return true;
    };
    View().m_autoSave.m_asFilename = QStringLiteral("mvdata");
    View().OnAutoSave();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(m_dir.file(QStringLiteral("idx/x"))).isDir());
    // Without an origin the save timer runs at 5 s. With a chart open it is 300 s, as the next
    // test shows.
    EXPECT_EQ(m_services->m_timers.at(11), 5000u);
    EXPECT_EQ(m_services->m_timers.at(12), 500u);
    EXPECT_EQ(ReadSetting("AutoSave"), 1);

    // Cancel (Escape, the close box): nothing saved, and nothing left behind that the next
    // settings OK would store; the dialog shows the defaults of empty fields on its own.
    View().m_autoSave.m_asDirectory.clear();
    View().m_autoSave.m_aAddDBPathFile.clear();
    // Stores the empty fields first, so that anything found in the profile later must have come
    // from the cancelled dialog.
    View().ExchangeSettings(false);
    m_dialogs.autoSaveScript = [](CAutoSave& s) {
        // Changes the settings as the dialog does for display and then cancels. The command has to
        // put back both the filled fields and the switch.
        s.FillEmptyFields(QStringLiteral("/elsewhere/")); // what the dialog shows
        s.m_autoSaveOn = 0;
        return false;
    };
    WriteSetting("AutoSave", 0);
    View().OnAutoSave();
    EXPECT_EQ(View().m_autoSave.m_asDirectory, QString());
    EXPECT_EQ(View().m_autoSave.m_aAddDBPathFile, QString());
    EXPECT_EQ(View().m_autoSave.m_autoSaveOn, 1);
    View().ExchangeSettings(false); // the next settings OK
    EXPECT_TRUE(
        Profile().GetProfileString(platform::kProgramSection, "ASDirectory", QString()).isEmpty());
    EXPECT_TRUE(Profile()
                    .GetProfileString(platform::kProgramSection, "AAddDBPathFile", QString())
                    .isEmpty());
}

// The switch acts at once, whatever started the chart: turned on while a chart from a file is
// open, it saves the changed chart at the next interval; turned off, the timer stops.
TEST_F(MapCommandsTest, AutoSaveTurnedOnWithAChartOpenSavesItAtTheNextInterval) {
    m_doc.SetPrompts(&m_services->m_prompts);
    // Passes a fired timer on to the view, so FireTimer runs the view's real timer handling.
    m_services->SetTimerSink([this](int id) { View().OnTimer(id); });
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 0, 0, 3.0f));
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 5, 0, 4.0f));
    const QString chart = m_dir.file(QStringLiteral("lake.mvd"));
    ASSERT_TRUE(m_doc.DoSave(chart));
    const qint64 before = QFileInfo(chart).size();
    View().OnInitialUpdate(); // the chart from the file is shown
    ASSERT_EQ(View().m_originValid, 1);
    // One more sounding than the saved file holds, so a file that has grown proves that the
    // changed chart was written. The flag is set by hand on the next line, as a real edit would
    // leave it.
    m_doc.m_soundings.Add(MapCommandsSounding(View().m_origin, 9, 0, 5.0f));
    m_doc.SetModifiedFlag(true);

    m_dialogs.autoSaveScript = [](CAutoSave& s) {
        s.m_autoSaveOn = 1;
        return true;
    };
    View().OnAutoSave();
    ASSERT_EQ(m_services->m_timers.count(11), 1u);
    EXPECT_EQ(m_services->m_timers.at(11), 300000u);
    ASSERT_TRUE(m_services->FireTimer(11));
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_doc.GetPathName(), chart);
    EXPECT_GT(QFileInfo(chart).size(), before);
    // The timer must still be set after a save, or the chart would be saved only once.
    EXPECT_EQ(m_services->m_timers.at(11), 300000u);

    // Turned off: the timer stops, and nothing more is saved.
    m_dialogs.autoSaveScript = [](CAutoSave& s) {
        s.m_autoSaveOn = 0;
        return true;
    };
    View().OnAutoSave();
    EXPECT_EQ(m_services->m_timers.count(11), 0u);
    // The sink holds a pointer to this test, so it is removed before the view is released.
    m_services->SetTimerSink({});
}

// Only the range of the layer on show calls for a redraw. The ranges of other layers are stored
// and wait until their layer is chosen.
TEST_F(MapCommandsTest, BottomTypeSettingsRedrawTheShownLayerWhenItsRangeChanged) {
    MakeMap();
    View().OnShowHardness();
    // Drops the job that showing the layer has added, so the lists below hold only what the
    // settings dialog causes.
    m_jobs.clear();
    m_dialogs.bottomTypeScript = [](CBType& bt) {
        bt.m_btMaxRangeH = 60;
        bt.m_btMinRangeH = 10;
        return true;
    };
    View().OnBottomTypeSettings();
    EXPECT_EQ(View().m_bottomType.m_colorRangeMax, 60);
    EXPECT_EQ(View().m_bottomType.m_colorRangeMin, 10);
    EXPECT_EQ(ReadSetting("BTMaxRangeH"), 60);
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_REDRAW_PLOT}));

    // The vegetation range changes nothing while hardness is shown; a cancel changes nothing.
    m_dialogs.bottomTypeScript = [](CBType& bt) {
        bt.m_btMaxRangeW = 70;
        return true;
    };
    View().OnBottomTypeSettings();
    m_dialogs.bottomTypeScript = [](CBType&) { return false; };
    View().OnBottomTypeSettings();
    EXPECT_EQ(View().m_bottomType.m_colorRangeMax, 60);
    // Neither the vegetation range nor the cancel has added a job, though the vegetation range is
    // stored.
    EXPECT_EQ(m_jobs.size(), 1u);
    EXPECT_EQ(ReadSetting("BTMaxRangeW"), 70);
}
