// The chart view's pointer and key input: the pure rules, and the handlers over a view with
// scripted services (timers and map jobs recorded, keys pressed by the test).
#include "app/view_document.h"
#include "chart_view_fixture.h"
#include "engine/coordinates.h"
#include "engine/map_job.h"
#include "platform/messages.h"
#include "view/input_rules.h"

#include <cmath>
#include <vector>

namespace {

TEST(InputRules, SliderValueAndThreeDSteps) {
    struct {
        int y, expected;
    } slider[] = {{39, 255}, {40, 255}, {100, 127}, {160, 0}, {161, 0}, {70, 191}};
    for (const auto& c : slider) EXPECT_EQ(input::SliderValue(c.y, 100, 120), c.expected) << c.y;

    EXPECT_EQ(input::WrapRotation(181), -179);
    EXPECT_EQ(input::WrapRotation(-181), 179);
    EXPECT_EQ(input::WrapRotation(180), 180);
    EXPECT_EQ(input::TurnLeft(-180), 150);
    EXPECT_EQ(input::TurnLeft(-170), -200);
    EXPECT_EQ(input::TurnRight(180), -150);
    EXPECT_EQ(input::TurnRight(170), 200); // only values above 179 wrap
    EXPECT_EQ(input::TiltUp(76), 90);
    EXPECT_EQ(input::TiltUp(75), 90);
    EXPECT_EQ(input::TiltUp(60), 75);
    EXPECT_EQ(input::TiltDown(14), 0);
    EXPECT_EQ(input::TiltDown(15), 0);
    EXPECT_EQ(input::TiltDown(60), 45);
}

TEST(InputRules, DragPanOffsetIsRotatedInCourseUp) {
    // 100 px to the right at 0.5 m per pixel: the window centre moves 50 m west.
    EXPECT_EQ(input::DragPanOffset(0.5, -100, 0, false, 1, 0, {}), (IntPoint{-50, 0}));
    EXPECT_EQ(input::DragPanOffset(0.5, -100, 0, false, 1, 0, {-50, 7}), (IntPoint{-100, 7}));
    // Heading 90 degrees: screen right is south.
    EXPECT_EQ(input::DragPanOffset(0.5, -100, 0, true, 0.0, 1.0, {}), (IntPoint{0, -50}));
}

TEST(InputRules, BottomBarHits) {
    using K = input::BarHit::Kind;
    struct {
        int x;
        K kind;
        int index;
    } cases[] = {
        {0, K::Nothing, 0},  {34, K::Nothing, 0}, {35, K::Menu, 0},    {100, K::Menu, 1},
        {334, K::Menu, 7},   {394, K::Toggle, 1}, {400, K::Toggle, 1}, {440, K::Toggle, 2},
        {480, K::Toggle, 4}, {520, K::Toggle, 8}, {540, K::Toggle, 0}, {560, K::Keyboard, 0},
        {600, K::Other, 0},
    };
    for (const auto& c : cases) {
        const input::BarHit hit = input::HitBottomBar(c.x, 60, true, true);
        EXPECT_EQ(hit.kind, c.kind) << c.x;
        EXPECT_EQ(hit.index, c.index) << c.x;
    }
    EXPECT_EQ(input::HitBottomBar(400, 60, false, false).kind, K::Other);
}

class InputViewTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0);
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
        m_view->m_runMapJobHook = [this](int mode) { m_jobs.push_back(mode); };
        m_services->SetTimerSink([this](int id) { m_view->OnTimer(id); });
        CKelvorPCView& v = *m_view;
        v.m_origin.lat = 58.0;
        v.m_origin.lon = 12.0;
        v.m_originValid = 1;
        v.m_currentPos = v.m_origin;
        v.m_referencePos = v.m_origin;
        v.m_viewCentre = v.m_origin;
        v.m_drawScale = 2.0;
        v.m_zoomStep = 60;
        v.m_clientWidth = 800;
        v.m_clientHeight = 600;
        v.m_chartWidth = 800;
        v.m_chartHeight = 600;
        v.m_showWaypoints = 0;
        v.m_legendY = 550; // the legend's read-outs, away from the presses
        v.m_legendMinX = 100;
        v.m_legendMaxX = 300;
    }
    void TearDown() override {
        m_services->SetTimerSink({});
        m_view.reset();
        ChartViewTest::TearDown();
    }
    void Drag(IntPoint from, IntPoint to) {
        m_view->OnMouseMove(0, from);
        m_view->OnLButtonDown(MK_LBUTTON, from);
        m_view->OnMouseMove(MK_LBUTTON, to);
        m_view->OnLButtonUp(0, to);
    }
    void AddSoundings(int n) {
        for (int i = 0; i < n; ++i) {
            const CKvrData p = coords::LocalToLatLon(m_view->m_origin, 10.0 * i, 0, 1);
            CBvData s;
            s.lat = p.lat;
            s.lon = p.lon;
            s.depth = 2.0f + i;
            m_doc.m_soundings.Add(s);
        }
    }

    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
    std::vector<int> m_jobs;
};

TEST_F(InputViewTest, TwoDDragPansFromTheFirstPressReference) {
    CKelvorPCView& v = *m_view;
    Drag({200, 200}, {300, 200});
    EXPECT_EQ(v.m_browseMode, 1);
    EXPECT_EQ(v.m_panOffset, (IntPoint{-50, 0}));
    const CKvrData ref = v.m_panRef;
    Drag({200, 200}, {300, 200});
    EXPECT_EQ(v.m_panOffset, (IntPoint{-100, 0}));
    EXPECT_EQ(v.m_panRef.lat, ref.lat);
    EXPECT_EQ(v.m_dragging, 0);

    v.m_panOffset = {};
    v.m_courseUp = 1;
    v.m_headingCos = 0.0;
    v.m_headingSin = 1.0;
    Drag({200, 200}, {300, 200});
    EXPECT_EQ(v.m_panOffset, (IntPoint{0, -50}));
}

TEST_F(InputViewTest, ThreeDDragTurnsAndTilts) {
    CKelvorPCView& v = *m_view;
    v.m_view3D = 1;
    v.m_rotation3D = 0;
    v.m_tilt3D = 60;
    v.m_lButtonInView = 1;
    v.OnLButtonDown(MK_LBUTTON, {100, 100});
    v.OnMouseMove(MK_LBUTTON, {-81, 200}); // 181 degrees turned, tilt 160
    EXPECT_EQ(v.m_rotation3D, -179);
    EXPECT_EQ(v.m_tilt3D, 90);
    v.OnMouseMove(MK_LBUTTON, {100, -100});
    EXPECT_EQ(v.m_tilt3D, 0);
    EXPECT_EQ(m_jobs.back(), MAPJOB_RENDER);
    v.OnLButtonUp(0, {100, -100});
    EXPECT_EQ(m_services->m_timers.count(4), 1u); // the render waits for the pointer to rest

    // Following the boat's course: the rotation stays, the tilt follows; a busy worker defers.
    v.m_genSet.m_courseUp3D = 1;
    v.m_browseMode = 0;
    v.m_mapJobBusy = 1;
    m_jobs.clear();
    v.OnLButtonDown(MK_LBUTTON, {100, 100});
    v.OnMouseMove(MK_LBUTTON, {150, 110});
    EXPECT_EQ(v.m_rotation3D, 0);
    EXPECT_EQ(v.m_tilt3D, 10);
    EXPECT_TRUE(m_jobs.empty());
    EXPECT_EQ(v.m_render3DPending, 1);
    v.m_mapJobBusy = 0;
}

TEST_F(InputViewTest, FreehandPointsNeedMoreThanTwoMetres) {
    CKelvorPCView& v = *m_view;
    v.m_toolMode = 1;
    v.m_drawScale = 1.0; // one pixel per metre
    v.OnLButtonDown(MK_LBUTTON, {100, 100});
    ASSERT_EQ(v.m_drawnLine.GetSize(), 1);
    EXPECT_EQ(v.m_drawnLine[0].depth, 0.0);
    v.OnMouseMove(MK_LBUTTON, {102, 100}); // exactly 2 m: 400 dm², not above
    EXPECT_EQ(v.m_drawnLine.GetSize(), 1);
    v.OnMouseMove(MK_LBUTTON, {103, 100});
    EXPECT_EQ(v.m_drawnLine.GetSize(), 2);
    v.OnMouseMove(MK_LBUTTON | MK_CONTROL, {110, 100}); // a Ctrl press adds nothing
    EXPECT_EQ(v.m_drawnLine.GetSize(), 2);
    EXPECT_EQ(v.m_dragging, 0);
}

TEST_F(InputViewTest, WheelZoomsOrStepsTheDepthRangeOverTheLegend) {
    CKelvorPCView& v = *m_view;
    v.m_legendY = 500;
    v.m_legendMinX = 100;
    v.m_legendMaxX = 300;
    const double min0 = v.m_genSet.m_minDepth, max0 = v.m_genSet.m_maxDepth;
    v.m_mouseX = 110;
    v.m_mouseY = 510;
    int zoom = v.m_zoomStep;
    v.OnMouseWheel(0, -120, {});
    EXPECT_EQ(v.m_zoomStep, zoom); // over the legend: no zoom
    EXPECT_NE(v.m_genSet.m_minDepth + v.m_genSet.m_maxDepth, min0 + max0);

    v.m_mouseY = 200;
    v.m_genSet.m_flipScrollWheel = 1; // the profile's default
    v.OnMouseWheel(0, 120, {});
    EXPECT_LT(v.m_zoomStep, zoom); // forward zooms in
    zoom = v.m_zoomStep;
    v.m_genSet.m_flipScrollWheel = 0;
    v.OnMouseWheel(0, 120, {});
    EXPECT_GT(v.m_zoomStep, zoom);

    // The mosaic shown: the legend is not a target.
    v.m_sideScan.m_mosaicState = 1;
    v.m_mouseY = 510;
    zoom = v.m_zoomStep;
    v.OnMouseWheel(0, 120, {});
    EXPECT_NE(v.m_zoomStep, zoom);
}

TEST_F(InputViewTest, FullScreenBarTogglesLatchesOnRelease) {
    CKelvorPCView& v = *m_view;
    v.m_genSet.m_fullScreen = 1;
    v.m_barHeight = 40;
    v.m_barButtonWidth = 60;
    v.m_barHasToggles = 1;
    const int y = 590;
    v.OnLButtonDown(MK_LBUTTON, {400, y}); // the bar acts on release only
    EXPECT_EQ(v.m_lButtonInView, 0);
    v.OnLButtonUp(0, {20, y});
    EXPECT_EQ(v.m_genSet.m_barToggleBits, 0);
    EXPECT_EQ(m_services->m_invalidateCount, 0);
    const int bits[] = {1, 2, 4, 8};
    const int xs[] = {400, 440, 480, 520};
    for (int i = 0; i < 4; ++i) {
        v.OnLButtonUp(0, {xs[i], y});
        EXPECT_EQ(v.m_genSet.m_barToggleBits & bits[i], bits[i]) << xs[i];
    }
    EXPECT_EQ(v.m_genSet.m_barToggleBits, 15);
    EXPECT_EQ(m_services->m_timers[35], 5000u);
    ASSERT_TRUE(m_services->FireTimer(35));
    EXPECT_EQ(v.m_genSet.m_barToggleBits, 0);

    // The right end takes the view back to the boat.
    v.m_browseMode = 1;
    v.OnLButtonUp(0, {790, y});
    EXPECT_EQ(v.m_browseMode, 0);
}

TEST_F(InputViewTest, SliderPressAndDragSetTheOpacity) {
    CKelvorPCView& v = *m_view;
    v.m_leftSliderShown = 1;
    v.m_leftKnobY = 100;
    v.m_sliderCentre = 100;
    v.m_sliderLength = 120;
    v.OnLButtonDown(MK_LBUTTON, {10, 110});
    EXPECT_EQ(v.m_leftSliderDrag, 1);
    EXPECT_EQ(v.m_dragging, 0);
    v.OnMouseMove(MK_LBUTTON, {10, 70});
    EXPECT_EQ(v.m_chartAlpha, 191);
    v.OnLButtonUp(0, {10, 70});
    EXPECT_EQ(v.m_leftSliderDrag, 0);
}

TEST_F(InputViewTest, CourseUpCentreIsTheViewCentre) {
    CKelvorPCView& v = *m_view;
    v.m_courseUp = 1;
    v.m_headingCos = std::cos(0.5);
    v.m_headingSin = std::sin(0.5);
    v.m_viewCentre.lat = 58.01;
    v.m_viewCentre.lon = 12.02;
    v.m_panRef.lat = 57.0; // stale: not used while not panned
    const CKvrData c = v.ClientPointToPosition(400, 300);
    EXPECT_DOUBLE_EQ(c.lat, 58.01);
    EXPECT_DOUBLE_EQ(c.lon, 12.02);
    EXPECT_EQ(c.depth, 10.0);
    v.m_sounderView = 1; // the chart is the left half
    const CKvrData h = v.ClientPointToPosition(200, 300);
    EXPECT_DOUBLE_EQ(h.lat, 58.01);
}

TEST_F(InputViewTest, ToolPointsAlarmAndManualDepth) {
    CKelvorPCView& v = *m_view;
    // A pending temperature alarm: the press only acknowledges it.
    v.m_toolMode = 2;
    v.m_waterTemp.m_highAlarm = 1;
    v.OnLButtonDown(MK_LBUTTON, {100, 100});
    EXPECT_EQ(v.m_waterTemp.m_highAlarm, 0);
    EXPECT_EQ(v.m_drawnLine.GetSize(), 0);
    v.OnLButtonDown(MK_LBUTTON, {100, 100});
    EXPECT_EQ(v.m_drawnLine.GetSize(), 1);
    v.m_toolMode = 33;
    v.m_drawnLine[0].depth = 4.5;
    v.OnLButtonDown(MK_LBUTTON, {120, 100});
    ASSERT_EQ(v.m_drawnLine.GetSize(), 2);
    EXPECT_EQ(v.m_drawnLine[1].depth, 4.5);

    // Manual depth: at most 20, nothing while the legend has no width.
    v.m_toolMode = 0;
    v.m_genSet.m_manualInput = 1;
    v.m_metricDepth = 1;
    v.m_legendY = 500;
    v.m_legendMinX = v.m_legendMaxX = 100;
    v.OnLButtonDown(MK_LBUTTON, {100, 510});
    EXPECT_EQ(v.m_liveSoundings.GetSize(), 0);
    v.m_legendMaxX = 300;
    v.m_genSet.m_minDepth = 0;
    v.m_genSet.m_maxDepth = 20;
    for (int i = 0; i < 25; ++i) v.OnLButtonDown(MK_LBUTTON, {200, 510});
    ASSERT_EQ(v.m_liveSoundings.GetSize(), 20);
    EXPECT_DOUBLE_EQ(v.m_liveSoundings[0].depth, 10.0);
    EXPECT_EQ(v.m_readoutTexts[3], "10.0m");
    EXPECT_EQ(m_services->m_timers[1], 5000u);
}

TEST_F(InputViewTest, SetEditPointSelectsTheSoundingOrTheLast) {
    CKelvorPCView& v = *m_view;
    AddSoundings(3);
    EXPECT_TRUE(v.OnRegisteredMessage(platform::RegisterWindowMessage("UWM_KVR_SETEDITPT"), 0, 10));
    EXPECT_EQ(v.m_editMode, 1);
    EXPECT_EQ(v.m_editIndex, 2);
    v.OnEditData(); // leave
    EXPECT_EQ(v.OnSetEditPoint(0, 1), 1);
    EXPECT_EQ(v.m_editMode, 1);
    EXPECT_EQ(v.m_editIndex, 1);
    EXPECT_EQ(v.m_pendingEditIndex, -1);
}

TEST_F(InputViewTest, DoubleClickInEditModeSelectsTheNearestSounding) {
    CKelvorPCView& v = *m_view;
    AddSoundings(3);
    v.OnEditData();
    v.m_drawScale = 1.0;
    v.m_referencePos = v.m_origin;
    v.OnLButtonDblClk(MK_LBUTTON, {11, 1}); // 1 m from the second sounding
    EXPECT_EQ(v.m_editIndex, 1);
    v.OnLButtonDblClk(MK_LBUTTON, {200, 200}); // nothing within 20 m
    EXPECT_EQ(v.m_editIndex, 1);
}

TEST_F(InputViewTest, PressAndHoldPicksAWaypointThatFollowsThePointer) {
    CKelvorPCView& v = *m_view;
    CWaypoints& wp = Context().m_waypoints;
    wp.Initialize(Profile());
    CKvrData at = v.ClientPointToPosition(300, 200);
    at.depth = 3.0;
    wp.AddWaypoint(at);
    const int index = wp.m_positions.GetSize() - 1;
    v.m_showWaypoints = 1;
    v.OnLButtonDown(MK_LBUTTON, {302, 201});
    ASSERT_EQ(m_services->m_timers[90], 1500u);
    v.m_mouseX = 302;
    ASSERT_TRUE(m_services->FireTimer(90));
    EXPECT_EQ(v.m_waypointPicked, 1);
    EXPECT_EQ(v.m_dragging, 0);
    EXPECT_EQ(m_services->m_messageBeeps.size(), 1u);
    v.OnMouseMove(MK_LBUTTON, {322, 201}); // 20 px at 2 px per metre: 10 m east
    const IntPoint moved = CWaypoints::GetOffsetMetres(wp.m_positions[index], at);
    EXPECT_EQ(moved.x, 10);
    v.OnLButtonUp(0, {322, 201});
    EXPECT_EQ(v.m_waypointPicked, 0);

    // A pointer that moved sideways before the timer picks nothing; a double-click kills it.
    v.OnLButtonDown(MK_LBUTTON, {322, 201});
    v.m_mouseX = 330;
    ASSERT_TRUE(m_services->FireTimer(90));
    EXPECT_EQ(v.m_waypointPicked, 0);
    v.OnLButtonDown(MK_LBUTTON, {322, 201});
    v.OnLButtonDblClk(MK_LBUTTON, {322, 201});
    EXPECT_EQ(m_services->m_timers.count(90), 0u);
}

TEST_F(InputViewTest, ZoomAndEscapeKeys) {
    CKelvorPCView& v = *m_view;
    for (unsigned key : {33u, 80u, 107u, 187u}) {
        v.m_zoomStep = 60;
        v.OnKeyUp(key, 1, 0);
        EXPECT_LT(v.m_zoomStep, 60) << key;
    }
    for (unsigned key : {34u, 77u, 109u, 189u}) {
        v.m_zoomStep = 60;
        v.OnKeyUp(key, 1, 0);
        EXPECT_GT(v.m_zoomStep, 60) << key;
    }
    AddSoundings(2);
    v.OnEditData();
    v.m_browseMode = 1;
    v.OnKeyUp(VK_ESCAPE, 1, 0);
    EXPECT_EQ(v.m_browseMode, 0);
    EXPECT_EQ(v.m_editMode, 0);
    EXPECT_FALSE(m_frame.m_editToolbarShown);
    EXPECT_EQ(m_doc.UndoCount(), 0);
    v.m_view3D = 1;
    v.OnKeyUp(VK_ESCAPE, 1, 0);
    EXPECT_EQ(v.m_view3D, 0);
}

TEST_F(InputViewTest, ArrowKeysPanTurnAndTilt) {
    CKelvorPCView& v = *m_view;
    v.m_zoomStep = 61;
    v.OnKeyUp(VK_LEFT, 1, 0);
    EXPECT_EQ(v.m_browseMode, 1);
    EXPECT_EQ(v.m_panOffset, (IntPoint{-30, 0}));
    v.OnKeyUp(VK_DOWN, 1, 0);
    EXPECT_EQ(v.m_panOffset, (IntPoint{-30, 30}));

    // Edit mode: Down is the (not yet built) delete, never a pan; Up still pans.
    AddSoundings(2);
    v.OnEditData();
    v.OnKeyUp(VK_DOWN, 1, 0);
    EXPECT_EQ(v.m_panOffset, (IntPoint{-30, 30}));
    v.OnKeyUp(VK_UP, 1, 0);
    EXPECT_EQ(v.m_panOffset, (IntPoint{-30, 0}));
    v.OnEditData();

    v.m_view3D = 1;
    v.m_rotation3D = -180;
    m_jobs.clear();
    v.OnKeyUp(VK_LEFT, 1, 0);
    EXPECT_EQ(v.m_rotation3D, 150);
    v.m_rotation3D = 180;
    v.OnKeyUp(VK_RIGHT, 1, 0);
    EXPECT_EQ(v.m_rotation3D, -150);
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_RENDER, MAPJOB_RENDER}));

    // Following the course: no turn, tilt still; a busy worker defers to one pending render.
    v.m_genSet.m_courseUp3D = 1;
    v.m_browseMode = 0;
    v.OnKeyUp(VK_RIGHT, 1, 0);
    EXPECT_EQ(v.m_rotation3D, -150);
    v.m_tilt3D = 80;
    v.OnKeyUp(VK_UP, 1, 0);
    EXPECT_EQ(v.m_tilt3D, 90);
    v.m_mapJobBusy = 1;
    v.m_render3DBusy = 1;
    m_jobs.clear();
    v.OnKeyUp(VK_DOWN, 1, 0);
    EXPECT_EQ(v.m_tilt3D, 75);
    EXPECT_EQ(v.m_render3DPending, 1);
    v.OnKeyUp(VK_DOWN, 1, 0); // a re-render already waits
    EXPECT_EQ(v.m_tilt3D, 75);
    EXPECT_TRUE(m_jobs.empty());
    v.m_mapJobBusy = 0;
    v.m_render3DBusy = 0;
}

TEST_F(InputViewTest, AlarmUndoAndFullScreenKeys) {
    CKelvorPCView& v = *m_view;
    v.m_hoverShown = 1;
    v.m_waterTemp.m_lowAlarm = 1;
    v.m_zoomStep = 60;
    v.OnKeyUp(VK_PRIOR, 1, 0);
    EXPECT_EQ(v.m_hoverShown, 0);
    EXPECT_EQ(v.m_waterTemp.m_lowAlarm, 0);
    EXPECT_EQ(v.m_zoomStep, 60); // only acknowledged

    // Z needs two snapshots and Ctrl or the Ctrl latch.
    AddSoundings(3);
    v.OnEditData();
    m_doc.m_soundings.RemoveAt(2);
    m_doc.TakeSnapshot();
    v.OnKeyUp('Z', 1, 0);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 2);
    v.m_genSet.m_barToggleBits = 2;
    v.OnKeyUp('Z', 1, 0);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 3);
    EXPECT_EQ(v.m_genSet.m_barToggleBits, 0);
    m_services->m_keysDown.insert(VK_CONTROL);
    v.OnKeyUp('Y', 1, 0);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 2);
    m_services->m_keysDown.clear();

    const int before = v.m_genSet.m_fullScreen;
    v.OnKeyUp(122, 1, 0);
    EXPECT_EQ(v.m_genSet.m_fullScreen, !before);
    EXPECT_EQ(m_frame.m_fullScreen, !before);
    EXPECT_EQ(ReadSetting("FullScreen"), !before);
}

TEST_F(InputViewTest, TopStripOpensTheTileSourcesAttributionPage) {
    CKelvorPCView& v = *m_view;
    CBkgMap& bkg = Context().m_bkgMap;
    v.OnLButtonDown(MK_LBUTTON, {700, 10}); // no online layer: the context menu's press
    EXPECT_TRUE(m_services->m_opened.empty());
    bkg.m_layerOn = 1;
    bkg.m_source = 1;
    struct {
        int source;
        const char* page;
    } cases[] = {{1, "https://www.openstreetmap.org/copyright"},
                 {3, "https://www.mapquest.com/"},
                 {7, "https://www.usgs.gov/"}};
    for (const auto& c : cases) {
        bkg.m_tileSourceIndex = c.source;
        m_services->m_opened.clear();
        v.OnLButtonDown(MK_LBUTTON, {700, 10});
        ASSERT_EQ(m_services->m_opened.size(), 1u);
        EXPECT_EQ(m_services->m_opened[0], c.page);
    }
    bkg.m_tileSourceIndex = 8;
    m_services->m_opened.clear();
    m_services->m_shellOpenSucceeds = false;
    v.OnLButtonDown(MK_LBUTTON, {700, 10});
    v.OnLButtonDown(MK_LBUTTON, {100, 10}); // left of the attribution
    EXPECT_TRUE(m_services->m_opened.empty());
    EXPECT_EQ(v.m_dragging, 0);
}

} // namespace
