// The map-job dispatcher through the view: modes, flags, the worker's end, the quick plots, the
// local update, the shifts and the view's map tools.
#include "chart_view_fixture.h"

#include "app/view_document.h"
#include "engine/coordinates.h"
#include "engine/map_image.h"
#include "view/view_dialogs.h"

#include <QCoreApplication>
#include <cmath>
#include <functional>
#include <mutex>

namespace {

class MapJobTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0); // 501 m and the margins
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        CKelvorPCView& v = *m_view;
        v.m_origin.lat = 57.0;
        v.m_origin.lon = 11.0;
        v.m_currentPos = v.m_origin;
        v.m_metricDepth = 1;
        v.m_genSet.m_minDepth = 0;
        v.m_genSet.m_maxDepth = 20;
        v.m_genSet.m_useShoreLine = 0;
        v.m_genSet.m_preFilter = 0;
        v.m_genSet.m_smoothFast = 1;
        v.BuildSmoothingWeights();
        for (int k = 0; k < 21; ++k) v.m_depthColors.m_red[static_cast<std::size_t>(k)] = 10 * k;
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }

    // A sounding x dm east and y dm south of the origin.
    void Sounding(double x, double y, float depth) {
        CBvData r = coords::LocalToBvData(m_view->m_origin, x, y, 10);
        r.depth = depth;
        m_doc.m_soundings.Add(r);
    }
    // The flags a job sets and its end clears.
    std::vector<int> JobFlags() const {
        const CKelvorPCView& v = *m_view;
        return {v.m_mapJobBusy.load(),       v.m_gridJob.load(),    v.m_busyFlag.load(),
                v.m_filteringMap.load(),     v.m_localJob.load(),   v.m_force2D.load(),
                v.m_plotGapsAfterJob.load(), v.m_creatingMap.load()};
    }
    // Waits for the worker and delivers what it posted.
    void Finish() {
        ASSERT_TRUE(m_view->WaitForMapJob(25000));
        QCoreApplication::processEvents();
    }
    const QImage& Shown() const {
        return m_view->m_imageInDrawDC.load() ? m_view->m_drawDC : m_view->m_mapDC;
    }

    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
};

} // namespace

TEST_F(MapJobTest, OtherModesChangeNothing) {
    for (const int mode : {0, 9, 10, 12, -1}) {
        m_view->RunMapJob(mode);
        EXPECT_EQ(JobFlags(), std::vector<int>(8, 0)) << mode;
        EXPECT_FALSE(m_view->m_mapThread.joinable());
        EXPECT_EQ(m_view->m_imageInDrawDC.load(), 0);
        EXPECT_TRUE(m_view->m_mapDC.isNull());
    }
}

TEST_F(MapJobTest, NoJobRunsWithoutAUsableBitmapPair) {
    Sounding(0, 0, 4.0f);
    m_view->m_mapBitmapsOk = 0;
    for (const int mode : {MAPJOB_PLOT_SOUNDINGS, MAPJOB_CREATE, MAPJOB_REDRAW, MAPJOB_PLOT_GAPS}) {
        m_view->RunMapJob(mode);
        EXPECT_EQ(JobFlags(), std::vector<int>(8, 0)) << mode;
        EXPECT_FALSE(m_view->m_mapThread.joinable()) << mode;
        EXPECT_TRUE(m_view->m_mapDC.isNull()) << mode;
    }
}

TEST_F(MapJobTest, PlotWithoutSoundingsShowsAWhiteBitmap) {
    const int before = m_view->m_imageInDrawDC.load();
    m_view->RunMapJob(MAPJOB_PLOT_SOUNDINGS);
    EXPECT_NE(m_view->m_imageInDrawDC.load(), before);
    const QImage& shown = Shown();
    ASSERT_EQ(shown.width(), m_view->m_gridSize);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) ASSERT_EQ(shown.pixel(x, y), 0xFFFFFFFFu);

    // A sounding gives a dot; the gap plot adds dots to the shown image without a flip.
    Sounding(100, 0, 5.0f);
    m_view->m_depthGrid->Fill(0);
    m_view->RunMapJob(MAPJOB_PLOT_SOUNDINGS);
    const int h = (m_view->m_gridSize - 1) / 2;
    EXPECT_NE(Shown().pixel(h + 10, h), 0xFFFFFFFFu);
    const int shownNow = m_view->m_imageInDrawDC.load();
    Sounding(-100, 0, 5.0f);
    m_view->RunMapJob(MAPJOB_PLOT_GAPS); // the grid holds 0 there: no dot
    EXPECT_EQ(Shown().pixel(h - 10, h), 0xFFFFFFFFu);
    (*m_view->m_depthGrid)[h - 10][h] = -1;
    m_view->RunMapJob(MAPJOB_PLOT_GAPS);
    EXPECT_NE(Shown().pixel(h - 10, h), 0xFFFFFFFFu);
    EXPECT_EQ(m_view->m_imageInDrawDC.load(), shownNow);
}

TEST_F(MapJobTest, ACreateJobEndsWithTheFlagsClearedAndOneRepaint) {
    for (int x = -200; x <= 200; x += 15)
        for (int y = -200; y <= 200; y += 3) Sounding(x * 10.0, y * 10.0, 6.0f);
    m_view->m_genSet.m_preFilter = 1;
    m_view->RunMapJob(MAPJOB_CREATE);
    EXPECT_EQ(m_view->m_creatingMap.load() + m_view->m_mapJobBusy.load(),
              2 * m_view->m_mapJobBusy.load()); // both set while it runs (or both cleared)
    Finish();
    EXPECT_EQ(JobFlags(), std::vector<int>(8, 0));
    EXPECT_EQ(m_view->m_mapValid.load(), 1);
    EXPECT_EQ(m_view->m_map2DReady.load(), 1);
    EXPECT_EQ(m_view->m_mapOutdated.load(), 0);
    EXPECT_EQ(m_view->m_mapExists.load(), 1);
    EXPECT_EQ(m_view->m_showMap.load(), 1);
    EXPECT_TRUE(m_view->m_jobStatusText.isEmpty());
    EXPECT_EQ(m_services->m_invalidateCount, 1);
    EXPECT_EQ(m_services->m_timers.count(6), 0u); // progress timer started and killed
    // Its last tick leaves the status pane and the bar cleared.
    ASSERT_FALSE(m_services->m_statusTexts.empty());
    EXPECT_EQ(m_services->m_statusTexts.back(), std::make_pair(4, QString()));
    ASSERT_FALSE(m_services->m_progress.empty());
    EXPECT_EQ(m_services->m_progress.back(), 0);
    const int h = (m_view->m_gridSize - 1) / 2;
    EXPECT_GE((*m_view->m_depthGrid)[h][h], 500);
    EXPECT_FALSE(m_view->m_mapThread.joinable());
}

TEST_F(MapJobTest, AWorkerModeWhileAJobRunsIsIgnored) {
    Sounding(0, 0, 4.0f);
    Sounding(50, 0, 4.0f);
    {
        // The worker cannot hand its results over while the view lock is held here.
        std::lock_guard lock(m_view->m_viewLock);
        m_view->RunMapJob(MAPJOB_FILTER);
        ASSERT_EQ(m_view->m_mapJobBusy.load(), 1);
        EXPECT_EQ(m_view->m_jobStatusText, QStringLiteral("Filtering map..."));
        m_view->RunMapJob(MAPJOB_CREATE);
        EXPECT_EQ(m_view->m_gridJob.load(), 0);
        EXPECT_EQ(m_view->m_filteringMap.load(), 1);
        EXPECT_FALSE(m_view->WaitForMapJob(20)); // still running
    }
    Finish();
    EXPECT_EQ(JobFlags(), std::vector<int>(8, 0));
    EXPECT_TRUE(m_view->WaitForMapJob(0)); // an ended worker: at once
}

TEST_F(MapJobTest, NoRepaintAndPending3DAtTheEnd) {
    m_view->m_noRepaintAfterJob = 1;
    m_view->m_zoomStep = 75;
    m_view->m_pending3D = 1;
    m_view->RunMapJob(MAPJOB_REDRAW);
    Finish();
    EXPECT_EQ(m_services->m_invalidateCount, 0);
    EXPECT_EQ(m_view->m_pending3D.load(), 0);
    EXPECT_EQ(m_view->m_zoomBefore3D, 75);
    EXPECT_EQ(m_view->m_zoomStep, 120);
    EXPECT_EQ(m_view->m_view3D.load(), 1);
    // In 3D a render job leaves the 2D readiness alone.
    m_view->m_map2DReady = 0;
    m_view->RunMapJob(MAPJOB_RENDER);
    Finish();
    EXPECT_EQ(m_view->m_map2DReady.load(), 0);
    EXPECT_EQ(m_view->m_mapValid.load(), 1);
}

TEST_F(MapJobTest, RedrawPlotPutsDotsOnTheNewImage) {
    Sounding(120, 40, 3.0f);
    m_view->m_depthGrid->Fill(-1);
    const int before = m_view->m_imageInDrawDC.load();
    m_view->RunMapJob(MAPJOB_REDRAW_PLOT);
    Finish();
    EXPECT_NE(m_view->m_imageInDrawDC.load(), before);
    const int h = (m_view->m_gridSize - 1) / 2;
    EXPECT_NE(Shown().pixel(h + 12, h + 4), 0xFFFFFFFFu);
    EXPECT_EQ(m_view->m_plotGapsAfterJob.load(), 0);
}

TEST_F(MapJobTest, LocalUpdateGridsTheWindowAroundTheBoat) {
    m_view->m_currentPos = coords::LocalToLatLon(m_view->m_origin, 300, 200, 10);
    for (int x = -300; x <= 300; x += 30)
        for (int y = -300; y <= 300; y += 30) Sounding(300 + x, 200 + y, 8.0f);
    Sounding(300 + 400, 200, 1.0f); // 40 m east: not in the near set
    m_view->m_depthGrid->Fill(1234);
    m_view->RunMapJob(MAPJOB_LOCAL_UPDATE);
    Finish();
    const int h = (m_view->m_gridSize - 1) / 2;
    const int R = m_view->m_smoothRadius;
    EXPECT_EQ((*m_view->m_depthGrid)[h + 30][h + 20], 800);
    EXPECT_EQ((*m_view->m_depthGrid)[h][h - 60], -1); // emptied: no map before
    const ActiveWindow own{h + 30 - R - 17, h + 30 + R + 17, h + 20 - R - 17, h + 20 + R + 17};
    EXPECT_EQ(m_view->m_activeWindow, own);
    EXPECT_EQ(m_view->m_mapValid.load(), 1);
    EXPECT_EQ(JobFlags(), std::vector<int>(8, 0));
    EXPECT_NE(Shown().pixel(h + 30, h + 20), 0xFFFFFFFFu); // repainted locally
}

TEST_F(MapJobTest, ShiftsMoveTheGridsAndTheWindow) {
    CKelvorPCView& v = *m_view;
    const int n = v.m_gridSize;
    v.m_depthGrid->Fill(100);
    v.m_hardnessGrid->Fill(7);
    v.m_vegetationGrid->Fill(8);
    v.m_hardnessValid = 0;
    v.m_vegetationValid = 0;
    v.m_activeWindow = {100, 300, 100, 300};
    v.ShiftDepthGrid(n - 2, 0); // ignored: not even the margin is cleared
    EXPECT_EQ((*v.m_depthGrid)[0][0], 100);
    v.ShiftDepthGrid(0, 0); // clears the margin
    EXPECT_EQ((*v.m_depthGrid)[0][200], -1);
    EXPECT_EQ((*v.m_depthGrid)[200][200], 100);
    (*v.m_depthGrid)[200][200] = 555;
    v.ShiftDepthGrid(10, -20);
    EXPECT_EQ((*v.m_depthGrid)[190][220], 555);
    EXPECT_EQ(v.m_activeWindow, (ActiveWindow{90, 290, 120, 320}));
    EXPECT_EQ((*v.m_hardnessGrid)[0][0], 7); // bottom types only when one is valid
    v.m_vegetationValid = 1;
    v.ShiftDepthGrid(n - 3, 0); // carried out
    EXPECT_EQ((*v.m_depthGrid)[0][200], -1);
    EXPECT_EQ((*v.m_hardnessGrid)[5][5], -1);
    EXPECT_EQ((*v.m_vegetationGrid)[0][5], 8);
    EXPECT_EQ((*v.m_vegetationGrid)[3][5], -1);
}

TEST_F(MapJobTest, FindDepthRangeSetsTheLayerRangeAndTheRepaintTimer) {
    CKelvorPCView& v = *m_view;
    v.m_hardnessGrid->Fill(-1);
    v.m_activeGrid = v.m_hardnessGrid.get();
    v.m_bottomType.m_displayLayer = 1;
    v.m_activeWindow = {100, 200, 100, 200};
    v.FindDepthRange();
    EXPECT_EQ(m_services->m_timers.count(19), 0u);
    (*v.m_hardnessGrid)[150][150] = 149;
    (*v.m_hardnessGrid)[151][150] = 351;
    v.FindDepthRange();
    EXPECT_EQ(v.m_bottomType.m_colorRangeMin, 1);
    EXPECT_EQ(v.m_bottomType.m_colorRangeMax, 4);
    EXPECT_EQ(v.m_bottomType.m_btMinRangeH, 1);
    EXPECT_EQ(v.m_bottomType.m_btMaxRangeH, 4);
    EXPECT_EQ(ReadSetting("BTMaxRangeH"), 4);
    EXPECT_EQ(m_services->m_timers.at(19), 100u);
}

TEST_F(MapJobTest, AreaReportAndPickThroughTheView) {
    CKelvorPCView& v = *m_view;
    v.m_depthGrid->Fill(-1);
    (*v.m_depthGrid)[40][40] = 500;
    (*v.m_depthGrid)[41][40] = 1000;
    v.m_metricLengths = 1;
    v.OnGetAreaVolume();
    ASSERT_EQ(m_services->m_prompts.Messages().size(), 1u);
    EXPECT_EQ(m_services->m_prompts.Messages()[0].text,
              QString::fromUtf8("Mapped area:\r\n2 m²\r\nMapped water volume:\r\n"
                                "15 m³\r\nAverage depth:\r\n7.5 m\r\nMin depth:\r\n5.0 m"
                                "\r\nMax depth:\r\n10.0 m"));

    v.m_camera3D.depth = 0.2;
    const CKvrData before = v.m_pickPos;
    EXPECT_FALSE(v.PickTiltedPosition(10, 10));
    EXPECT_EQ(v.m_pickPos.lat, before.lat);
}

TEST_F(MapJobTest, TrackLogCommandsAndWaypointFromAverage) {
    CKelvorPCView& v = *m_view;
    v.m_trackLog.Add(CKvrData{});
    v.OnClearTrackLog(); // one point: nothing
    EXPECT_EQ(m_services->m_invalidateCount, 0);
    for (int k = 1; k < 5; ++k) {
        CKvrData p;
        p.lat = 57.0 + k * 0.001;
        v.m_trackLog.Add(p);
    }
    v.m_trackAnchor = 3;
    v.OnClearTrackLog();
    ASSERT_EQ(v.m_trackLog.GetSize(), 1);
    EXPECT_DOUBLE_EQ(v.m_trackLog[0].lat, 57.004);
    EXPECT_EQ(v.m_trackAnchor, 0);

    for (int k = 0; k < 3; ++k) Sounding(100.0 * k, 0, 2.0f);
    v.OnRecreateTrackLog(); // three soundings: nothing
    EXPECT_EQ(v.m_trackLog.GetSize(), 1);
    Sounding(300, 0, 2.0f);
    Sounding(300, 50, 2.0f);
    v.OnRecreateTrackLog();
    EXPECT_EQ(v.m_trackLog.GetSize(), 3);
    EXPECT_EQ(v.m_trackAnchor, 1);

    m_doc.m_soundings.RemoveAll();
    CBvData a, b;
    a.lat = 57.0;
    a.lon = 11.0;
    b.lat = 57.2;
    b.lon = 11.2;
    m_doc.m_soundings.Add(a);
    m_doc.m_soundings.Add(b);
    CWaypoints& wp = Context().m_waypoints;
    const int count = wp.m_positions.GetSize();
    v.OnWptFromAverage();
    ASSERT_EQ(wp.m_positions.GetSize(), count + 1);
    EXPECT_NEAR(wp.m_positions[static_cast<std::size_t>(count)].lat, 57.1, 1e-12);
    EXPECT_NEAR(wp.m_positions[static_cast<std::size_t>(count)].lon, 11.1, 1e-12);
    // No map there and no sounding within 4 m: a waypoint without a depth.
    EXPECT_DOUBLE_EQ(wp.m_positions[static_cast<std::size_t>(count)].depth, 0.0);
}

// What is made from the soundings follows an Undo and a Redo of a depth shift, in the 2D chart
// and in the 3D view alike: area/volume reads the restored soundings' map, not the shifted one.
class UndoRemakesTheMapTest : public MapJobTest {
protected:
    void SetUp() override {
        MapJobTest::SetUp();
        CKelvorPCView& v = *m_view;
        for (int x = -100; x <= 100; x += 10)
            for (int y = -100; y <= 100; y += 10) Sounding(x * 10.0, y * 10.0, 4.0f);
        v.m_originValid = 1;
        v.m_docHasData = 1;
        v.m_metricLengths = 1;
        v.OnCreateMap();
        Finish();
        ASSERT_EQ(v.m_mapExists.load(), 1);
        m_made = AreaVolume();
        // Shift Data outside edit mode: every sounding 3 m deeper, and the map's grid with them.
        v.m_shiftData.m_moveDepths = 1;
        v.m_shiftData.m_depthStep = 3.0;
        v.m_shiftData.m_direction = 16;
        v.OnMoveData(0, 0);
        Finish();
        m_shifted = AreaVolume();
        ASSERT_NE(m_shifted, m_made);
    }
    std::string AreaVolume() {
        m_view->OnGetAreaVolume();
        const auto& messages = m_services->m_prompts.Messages();
        return messages.empty() ? std::string() : messages.back().text.toStdString();
    }
    bool Enabled(int id) {
        CmdUI ui;
        return m_view->OnUpdateCommand(id, ui) && ui.enabled;
    }
    std::string m_made;
    std::string m_shifted;
};

TEST_F(UndoRemakesTheMapTest, InTheChartAndInThe3DView) {
    CKelvorPCView& v = *m_view;
    for (const bool in3D : {false, true}) {
        SCOPED_TRACE(in3D);
        if (in3D) {
            v.OnCommand(558); // View 3D
            Finish();
            ASSERT_EQ(v.m_view3D.load(), 1);
        }
        ASSERT_TRUE(Enabled(32984));
        v.OnCommand(32984); // Undo
        Finish();
        EXPECT_EQ(v.m_view3D.load(), 0); // the 3D view of the shifted map is left
        EXPECT_EQ(v.m_mapExists.load(), 1);
        EXPECT_EQ(AreaVolume(), m_made);
        if (in3D) {
            v.OnCommand(558);
            Finish();
            ASSERT_EQ(v.m_view3D.load(), 1);
        }
        ASSERT_TRUE(Enabled(32985));
        v.OnCommand(32985); // Redo
        Finish();
        // A map made from the shifted soundings (the shift had moved the first one's grid).
        EXPECT_NE(AreaVolume().find("Average depth:\r\n7.0 m\r\nMin depth:\r\n7.0 m"),
                  std::string::npos);
    }
}

// While a map is being made from the soundings, Undo and Redo are greyed and refuse: the map
// in the making could not follow them.
TEST_F(UndoRemakesTheMapTest, IsGreyedWhileAMapIsMade) {
    CKelvorPCView& v = *m_view;
    const CBvDataArray shifted = m_doc.m_soundings;
    {
        std::lock_guard lock(v.m_viewLock); // the worker cannot end meanwhile
        v.RunMapJob(MAPJOB_CREATE);
        ASSERT_EQ(v.m_creatingMap.load(), 1);
        EXPECT_FALSE(Enabled(32984));
        v.OnCommand(32984);
        EXPECT_EQ(m_doc.m_soundings[0].depth, shifted[0].depth);
        EXPECT_EQ(m_doc.UndoCount(), 2);
    }
    Finish();
    v.m_filteringMap = 1;
    EXPECT_FALSE(Enabled(32984));
    v.m_filteringMap = 0;
    v.m_localUpdate = 1;
    EXPECT_FALSE(Enabled(32984));
    v.m_localUpdate = 0;
    EXPECT_TRUE(Enabled(32984));
}

// Entering edit mode keeps the shift made outside it undoable; an Undo there leaves the map
// unusable until edit mode ends, and leaving edit mode, whichever way, makes it again from the
// soundings.
TEST_F(UndoRemakesTheMapTest, InEditModeAfterAShiftMadeOutsideIt) {
    CKelvorPCView& v = *m_view;
    const CBvDataArray shifted = m_doc.m_soundings;
    const struct {
        const char* how;
        std::function<void()> leave;
    } ways[] = {
        {"Edit Data", [&] { v.OnCommand(586); }},
        {"Quit editing", [&] { v.OnCommand(541); }},
        {"Escape",
         [&] {
             v.OnKeyDown(VK_ESCAPE, 1, 0);
             v.OnKeyUp(VK_ESCAPE, 1, 0);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        v.OnCommand(586); // Edit Data
        ASSERT_EQ(v.m_editMode, 1);
        ASSERT_TRUE(Enabled(32984));
        v.OnCommand(32984);
        EXPECT_FLOAT_EQ(m_doc.m_soundings[0].depth, 4.0f);
        EXPECT_FALSE(Enabled(599)); // Get Area/Volume: the grid still holds the shifted depths
        v.OnCommand(32985);
        EXPECT_FLOAT_EQ(m_doc.m_soundings[0].depth, 7.0f);
        v.OnCommand(32984);
        way.leave();
        Finish();
        EXPECT_EQ(v.m_editMode, 0);
        EXPECT_TRUE(Enabled(599));
        EXPECT_EQ(AreaVolume(), m_made);
        // The next round starts from the same shift, made outside edit mode again.
        m_doc.ClearHistory();
        v.OnMoveData(0, 0);
        Finish();
        ASSERT_EQ(m_doc.m_soundings[0].depth, shifted[0].depth);
    }
}

namespace {

//! The tide dialog played by the test.
class TideDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return false; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }
    bool EditTideCorrection(CTideCorr& tide) override { return tideScript && tideScript(tide); }
    std::function<bool(CTideCorr&)> tideScript;
};

// A small lake surveyed from the document inside a shore of the chart file index: the shore
// gives the map its 0 m cells, which no change of the soundings moves.
class MapFollowsSoundingsTest : public MapJobTest {
protected:
    void SetUp() override {
        MapJobTest::SetUp();
        CKelvorPCView& v = *m_view;
        m_services->SetDialogs(&m_dialogs);
        m_services->SetTimerSink([this](int id) { m_view->OnTimer(id); });
        for (int x = -60; x <= 60; x += 8) {
            const double half = std::sqrt(65.0 * 65.0 - x * x) - 3;
            for (double y = -half; y <= half; y += 3)
                Sounding(x * 10.0, y * 10.0, static_cast<float>(1.0 + 0.002 * (4225 - x * x - y * y)));
        }
        v.m_lineStarts.Add(0);
        for (int k = 0; k < 72; ++k) {
            const double a = k * 5.0 * 3.14159265358979 / 180.0;
            const CKvrData p =
                coords::LocalToLatLon(v.m_origin, 700 * std::cos(a), 700 * std::sin(a), 10);
            CBvDataLev1 r;
            r.lat = p.lat;
            r.lon = p.lon;
            r.depth = 0.0f;
            r.quality = k == 0 ? 1004 : 0;
            v.m_lineRecords.Add(r);
        }
        v.m_lineStarts.Add(v.m_lineRecords.GetSize());
        v.m_genSet.m_useShoreLine = 1;
        v.m_originValid = 1;
        v.m_docHasData = 1;
        v.m_metricLengths = 1;
        v.OnCreateMap();
        Settle();
        ASSERT_EQ(v.m_mapExists.load(), 1);
    }
    //! Waits for every job the last command started, and for those their ends start.
    void Settle() {
        do {
            ASSERT_TRUE(m_view->WaitForMapJob(60000));
            QCoreApplication::processEvents();
        } while (m_view->m_mapJobBusy.load());
    }
    //! The depth grid and its window as they are now.
    std::pair<std::vector<int32_t>, ActiveWindow> Map() const {
        const CMapGrid& g = *m_view->m_depthGrid;
        std::vector<int32_t> cells;
        for (int r = 0; r < g.Size(); ++r) cells.insert(cells.end(), g[r], g[r] + g.Size());
        return {cells, m_view->m_activeWindow};
    }
    void Press(int direction, int times) {
        for (int k = 0; k < times; ++k) {
            m_view->m_shiftData.m_direction = direction;
            m_view->OnMoveData(0, 0);
        }
    }

    TideDialogs m_dialogs;
};

} // namespace

// After every command that changes the soundings, or the tide correction in force, the map is
// the one Create Map makes from them now, cell by cell: no shore cell takes a depth, a position
// step in feet moves the map as far as the soundings, an edit made in edit mode is in the map
// once edit mode ends.
TEST_F(MapFollowsSoundingsTest, EveryCommandLeavesTheMapCreateMapMakes) {
    CKelvorPCView& v = *m_view;
    v.m_shiftData.m_movePositions = 1;
    v.m_shiftData.m_moveDepths = 1;
    v.m_shiftData.m_positionStep = 1;
    v.m_shiftData.m_depthStep = 3.0;
    const struct {
        const char* command;
        std::function<void()> run;
    } commands[] = {
        {"Shift Data: Down 3 m", [&] { Press(16, 1); }},
        {"Shift Data: East 1 ft ten times",
         [&] {
             v.m_metricLengths = 0;
             Press(12, 10);
             v.m_metricLengths = 1;
         }},
        {"Undo", [&] { v.OnUndo(); }},
        {"Redo", [&] { v.OnRedo(); }},
        {"Tide correction: 0.5 m fixed",
         [&] {
             m_dialogs.tideScript = [](CTideCorr& t) {
                 t.m_mode = 1;
                 t.m_correction1 = 0.5;
                 return true;
             };
             v.OnTideCorrection();
         }},
        {"Tide update: the table's 0.8 m",
         [&] {
             CTideCorr& tide = v.m_tideCorr;
             tide.m_mode = 2;
             tide.m_levels = {80, 80, 80};
             tide.m_step = 600;
             tide.m_tableStart = 0;
             m_services->m_clock.SetNow(10);
             m_services->SetTimer(18, 300000);
             ASSERT_TRUE(m_services->FireTimer(18));
         }},
        {"Delete range in edit mode, then Edit Data",
         [&] {
             v.OnEditData();
             ASSERT_EQ(v.m_editMode, 1);
             v.m_editIndex = 0;
             v.DeleteRange(m_doc.m_soundings.GetSize() / 2);
             v.OnEditData();
         }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.command);
        const CBvDataArray before = m_doc.m_soundings;
        const double tideBefore = v.m_tideCorr.m_currentLevel;
        command.run();
        Settle();
        ASSERT_TRUE(m_doc.m_soundings.GetSize() != before.GetSize() ||
                    m_doc.m_soundings[0].lat != before[0].lat ||
                    m_doc.m_soundings[0].lon != before[0].lon ||
                    m_doc.m_soundings[0].depth != before[0].depth ||
                    v.m_tideCorr.m_currentLevel != tideBefore); // the command changed something
        ASSERT_EQ(v.m_mapExists.load(), 1);
        const auto after = Map();
        v.OnCreateMap();
        Settle();
        const auto made = Map();
        EXPECT_EQ(after.second.firstRow, made.second.firstRow);
        EXPECT_EQ(after.second.rowEnd, made.second.rowEnd);
        EXPECT_EQ(after.second.firstCol, made.second.firstCol);
        EXPECT_EQ(after.second.colEnd, made.second.colEnd);
        int differing = 0;
        for (std::size_t k = 0; k < made.first.size(); ++k) differing += after.first[k] != made.first[k];
        EXPECT_EQ(differing, 0);
    }
}

// The map is the one the user made: after Filter Map and Clear Area, every command that changes
// the soundings or the tide in force leaves the map that Create Map, Filter Map and the same
// Clear Area make from the soundings now, cell by cell; the cleared square stays cleared and
// Filter Map stays greyed. Create Map itself makes the map afresh.
TEST_F(MapFollowsSoundingsTest, AFilteredMapWithAClearedAreaStaysSoAfterEveryCommand) {
    CKelvorPCView& v = *m_view;
    CKvrDataArray square;
    for (const auto& [east, south] : {std::pair{100, 100}, {300, 100}, {300, 300}, {100, 300}})
        square.Add(coords::LocalToLatLon(v.m_origin, east, south, 10));
    const int centre = (v.m_gridSize - 1) / 2;
    const auto cleared = [&] { return (*v.m_depthGrid)[centre + 20][centre + 20] < 0; };
    const auto enabled = [&](int id) {
        CmdUI ui;
        return v.OnUpdateCommand(id, ui) && ui.enabled;
    };
    const auto unfiltered = Map();
    ASSERT_FALSE(cleared());
    // The user's steps on a map made afresh.
    const auto userSteps = [&] {
        ASSERT_TRUE(enabled(556));
        v.OnCommand(556); // Filter Map
        Settle();
        v.m_drawnLine = square;
        v.ClearMapArea(1);
        Settle();
        ASSERT_TRUE(cleared());
    };
    userSteps();
    ASSERT_NE(Map().first, unfiltered.first);

    v.m_shiftData.m_movePositions = 1;
    v.m_shiftData.m_moveDepths = 1;
    v.m_shiftData.m_positionStep = 1;
    v.m_shiftData.m_depthStep = 3.0;
    const struct {
        const char* command;
        std::function<void()> run;
    } commands[] = {
        {"Shift Data: Down 3 m", [&] { Press(16, 1); }},
        {"Shift Data: East 1 m", [&] { Press(12, 1); }},
        {"Undo", [&] { v.OnUndo(); }},
        {"Redo", [&] { v.OnRedo(); }},
        {"Tide correction: 0.5 m fixed",
         [&] {
             m_dialogs.tideScript = [](CTideCorr& t) {
                 t.m_mode = 1;
                 t.m_correction1 = 0.5;
                 return true;
             };
             v.OnTideCorrection();
         }},
        {"Delete range in edit mode, then Edit Data",
         [&] {
             v.OnEditData();
             ASSERT_EQ(v.m_editMode, 1);
             v.m_editIndex = 0;
             v.DeleteRange(m_doc.m_soundings.GetSize() / 3);
             v.OnEditData();
         }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.command);
        command.run();
        Settle();
        ASSERT_EQ(v.m_mapExists.load(), 1);
        EXPECT_EQ(v.m_mapFiltered, 1);
        EXPECT_FALSE(enabled(556)); // Filter Map: the map is filtered
        EXPECT_TRUE(enabled(599));  // Get Area/Volume: the map is made
        EXPECT_TRUE(cleared());
        const auto after = Map();
        v.OnCreateMap(); // afresh: unfiltered, nothing cleared
        Settle();
        EXPECT_EQ(v.m_mapFiltered, 0);
        EXPECT_FALSE(cleared());
        userSteps();
        const auto made = Map();
        EXPECT_EQ(after.second.firstRow, made.second.firstRow);
        EXPECT_EQ(after.second.rowEnd, made.second.rowEnd);
        EXPECT_EQ(after.second.firstCol, made.second.firstCol);
        EXPECT_EQ(after.second.colEnd, made.second.colEnd);
        int differing = 0;
        for (std::size_t k = 0; k < made.first.size(); ++k)
            differing += after.first[k] != made.first[k];
        EXPECT_EQ(differing, 0);
    }
}

// Create Map is greyed, and does nothing, with fewer soundings than a map needs.
TEST_F(MapJobTest, CreateMapIsGreyedWithFewerSoundingsThanAMapNeeds) {
    CKelvorPCView& v = *m_view;
    v.m_originValid = 1;
    v.m_docHasData = 1;
    const auto enabled = [&] {
        CmdUI ui;
        return v.OnUpdateCommand(555, ui) && ui.enabled;
    };
    EXPECT_FALSE(enabled());
    Sounding(0, 0, 3.0f);
    EXPECT_FALSE(enabled());
    v.OnCommand(555);
    EXPECT_EQ(v.m_mapJobBusy.load(), 0);
    Sounding(100, 0, 4.0f);
    EXPECT_TRUE(enabled());
}
