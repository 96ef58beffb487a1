// The chart view's pointer and key input: the pure rules, and the handlers over a view with
// scripted services (timers and map jobs recorded, keys pressed by the test).
#include "app/edit_depth_data.h"
#include "app/view_document.h"
#include "chart_view_fixture.h"
#include "layers/bkg_map.h"
#include "view/view_dialogs.h"
#include "engine/coordinates.h"
#include "engine/map_job.h"
#include "platform/messages.h"
#include "view/input_rules.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <functional>
#include <map>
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

TEST(InputMercator, ConversionsAndLimits) {
    double n = 0, e = 0;
    CKvrData p;
    p.lat = 80.0;
    p.lon = 180.0;
    EXPECT_EQ(CBkgMap::GeoToMercator(p, &n, &e), 1);
    EXPECT_GT(n, 15433199.0);
    EXPECT_NEAR(e, 6378388.0 * 3.14159265358979, 1e-3);
    p.lat = 80.0001;
    e = 7.0;
    EXPECT_EQ(CBkgMap::GeoToMercator(p, &n, &e), 0);
    EXPECT_EQ(n, 0.0);
    EXPECT_EQ(e, 7.0); // untouched
    p.lat = 10.0;
    p.lon = -180.5;
    EXPECT_EQ(CBkgMap::GeoToMercator(p, &n, &e), 0);
    EXPECT_EQ(e, 0.0);

    // Round trip below the limit; the limit itself refuses and gives +-80.
    p.lat = 58.25;
    p.lon = 12.5;
    ASSERT_EQ(CBkgMap::GeoToMercator(p, &n, &e), 1);
    CKvrData back;
    ASSERT_EQ(CBkgMap::MercatorToGeo(&back, n, e), 1);
    EXPECT_NEAR(back.lat, 58.25, 1e-7);
    EXPECT_NEAR(back.lon, 12.5, 1e-9);
    back.lon = 3.0;
    EXPECT_EQ(CBkgMap::MercatorToGeo(&back, -15433199.0, 0.0), 0);
    EXPECT_EQ(back.lat, -80.0);
    EXPECT_EQ(back.lon, 3.0);
    ASSERT_EQ(CBkgMap::MercatorToGeo(&back, 0.0, 20038300.0 + 1000.0), 1);
    EXPECT_EQ(back.lat, 0.0);
    EXPECT_NEAR(back.lon, -180.0, 0.05); // wrapped once

    CKvrData c;
    c.lat = 85.0;
    c.lon = 190.0;
    CBkgMap::ClampLatLon(c);
    EXPECT_EQ(c.lat, 80.0);
    EXPECT_EQ(c.lon, -170.0);
    c.lat = 0.0;
    c.aux1 = 2.0; // Mercator metres per pixel
    CBkgMap::SetGroundScale(c);
    EXPECT_NEAR(c.depth, 2.0 * 20011992.0 / 180.0 * 57.29577951308 / 6378388.0, 1e-9);

    // An extent 400 x 300 px from 59 N 12 E to 58 N 14 E: corners and the middle column.
    CKvrData ext;
    ext.attr = 400;
    ext.quality = 300;
    ext.lat = 59.0;
    ext.lon = 12.0;
    ext.aux1 = 14.0;
    ext.aux2 = 58.0;
    EXPECT_NEAR(CBkgMap::PixelToGeo(ext, 0, 0).lat, 59.0, 1e-7);
    EXPECT_NEAR(CBkgMap::PixelToGeo(ext, 0, 300).lat, 58.0, 1e-7);
    const CKvrData mid = CBkgMap::PixelToGeo(ext, 200, 150);
    EXPECT_DOUBLE_EQ(mid.lon, 13.0);
    EXPECT_GT(mid.lat, 58.5); // Mercator rows: the middle row lies north of the mean latitude
    EXPECT_LT(mid.lat, 59.0);
}

//! A key stroke in the chart: the press reaches the view, then the release.
void TypeChartKey(CKelvorPCView& v, unsigned key) {
    v.OnKeyDown(key, 1, 0);
    v.OnKeyUp(key, 1, 0);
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
    v.m_sideScan.m_mosaicShown = 1;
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
        TypeChartKey(v, key);
        EXPECT_LT(v.m_zoomStep, 60) << key;
    }
    for (unsigned key : {34u, 77u, 109u, 189u}) {
        v.m_zoomStep = 60;
        TypeChartKey(v, key);
        EXPECT_GT(v.m_zoomStep, 60) << key;
    }
    AddSoundings(2);
    v.OnEditData();
    v.m_browseMode = 1;
    v.OnKeyDown(VK_ESCAPE, 1, 0);
    v.OnKeyUp(VK_ESCAPE, 1, 0);
    EXPECT_EQ(v.m_browseMode, 0);
    EXPECT_EQ(v.m_editMode, 0);
    EXPECT_FALSE(m_frame.m_editToolbarShown);
    EXPECT_EQ(m_doc.UndoCount(), 0);
    v.m_view3D = 1;
    v.OnKeyDown(VK_ESCAPE, 1, 0);
    v.OnKeyUp(VK_ESCAPE, 1, 0);
    EXPECT_EQ(v.m_view3D, 0);
}

// Escape that closed a dialog (Cancel of Edit depth, say) went down in the dialog: its release,
// which reaches the chart view, neither leaves edit mode nor drops the undo history.
TEST_F(InputViewTest, EscapeWhosePressClosedADialogLeavesEditModeAndUndoAlone) {
    CKelvorPCView& v = *m_view;
    AddSoundings(2);
    v.OnEditData();
    m_doc.m_soundings[0].depth += 1.0f;
    m_doc.SetModifiedFlag();
    m_doc.TakeSnapshot();
    const int undo = m_doc.UndoCount();
    ASSERT_GT(undo, 0);
    v.OnKeyUp(VK_ESCAPE, 1, 0);
    EXPECT_EQ(v.m_editMode, 1);
    EXPECT_EQ(m_doc.UndoCount(), undo);
    v.OnKeyDown(VK_ESCAPE, 1, 0);
    v.OnKeyUp(VK_ESCAPE, 1, 0);
    EXPECT_EQ(v.m_editMode, 0);
}

TEST_F(InputViewTest, ArrowKeysPanTurnAndTilt) {
    CKelvorPCView& v = *m_view;
    v.m_zoomStep = 61;
    TypeChartKey(v, VK_LEFT);
    EXPECT_EQ(v.m_browseMode, 1);
    EXPECT_EQ(v.m_panOffset, (IntPoint{-30, 0}));
    TypeChartKey(v, VK_DOWN);
    EXPECT_EQ(v.m_panOffset, (IntPoint{-30, 30}));

    // Edit mode: Down deletes the current sounding, never pans; Up still pans.
    AddSoundings(2);
    v.OnEditData();
    TypeChartKey(v, VK_DOWN);
    EXPECT_EQ(v.m_panOffset, (IntPoint{-30, 30}));
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 1);
    TypeChartKey(v, VK_UP);
    EXPECT_EQ(v.m_panOffset, (IntPoint{-30, 0}));
    v.OnEditData();

    v.m_view3D = 1;
    v.m_rotation3D = -180;
    m_jobs.clear();
    TypeChartKey(v, VK_LEFT);
    EXPECT_EQ(v.m_rotation3D, 150);
    v.m_rotation3D = 180;
    TypeChartKey(v, VK_RIGHT);
    EXPECT_EQ(v.m_rotation3D, -150);
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_RENDER, MAPJOB_RENDER}));

    // Following the course: no turn, tilt still; a busy worker defers to one pending render.
    v.m_genSet.m_courseUp3D = 1;
    v.m_browseMode = 0;
    TypeChartKey(v, VK_RIGHT);
    EXPECT_EQ(v.m_rotation3D, -150);
    v.m_tilt3D = 80;
    TypeChartKey(v, VK_UP);
    EXPECT_EQ(v.m_tilt3D, 90);
    v.m_mapJobBusy = 1;
    v.m_render3DBusy = 1;
    m_jobs.clear();
    TypeChartKey(v, VK_DOWN);
    EXPECT_EQ(v.m_tilt3D, 75);
    EXPECT_EQ(v.m_render3DPending, 1);
    TypeChartKey(v, VK_DOWN); // a re-render already waits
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
    TypeChartKey(v, VK_PRIOR);
    EXPECT_EQ(v.m_hoverShown, 0);
    EXPECT_EQ(v.m_waterTemp.m_lowAlarm, 0);
    EXPECT_EQ(v.m_zoomStep, 60); // only acknowledged

    // Z needs two snapshots and Ctrl or the Ctrl latch.
    AddSoundings(3);
    v.OnEditData();
    m_doc.m_soundings.RemoveAt(2);
    m_doc.TakeSnapshot();
    TypeChartKey(v, 'Z');
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 2);
    v.m_genSet.m_barToggleBits = 2;
    TypeChartKey(v, 'Z');
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 3);
    EXPECT_EQ(v.m_genSet.m_barToggleBits, 0);
    m_services->m_keysDown.insert(VK_CONTROL);
    TypeChartKey(v, 'Y');
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 2);
    m_services->m_keysDown.clear();

    const int before = v.m_genSet.m_fullScreen;
    TypeChartKey(v, 122);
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

//! Plays the "Input depth" dialog: leaves `depth` and `applyToAll` in it, or nothing.
class ScriptedDepthDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override { return true; }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr;
} bool EditDepth(CEditDepthDlg& dialog) override {
    m_shown.push_back(dialog.m_depth);
    m_texts.push_back(dialog.m_depthText);
    m_units.push_back(dialog.m_unitLabel);
    if (m_cancel) return false; // Cancel, Escape or the close box
    if (m_untouched) return true; // OK on the depth as shown
    dialog.m_depth = m_depth;
    dialog.m_applyToAll = m_applyToAll;
    return true;
}
double m_depth = 0;
int m_applyToAll = 0;
bool m_cancel = false;
bool m_untouched = false;
std::vector<double> m_shown;
std::vector<QString> m_texts;
std::vector<QString> m_units;
}; // namespace

TEST_F(InputViewTest, ToolThreeAsksTheDepthInTheDisplayUnit) {
    CKelvorPCView& v = *m_view;
    ScriptedDepthDialogs dialogs;
    m_services->SetDialogs(&dialogs);
    v.m_toolMode = 3;
    v.m_metricDepth = 1;
    dialogs.m_depth = 4.25;
    v.OnLButtonDown(MK_LBUTTON, {100, 100});
    ASSERT_EQ(v.m_drawnLine.GetSize(), 1);
    EXPECT_EQ(dialogs.m_shown[0], 0.0); // an empty line presets 0
    EXPECT_EQ(dialogs.m_units[0], "[m]");
    EXPECT_DOUBLE_EQ(v.m_drawnLine[0].depth, 4.25);

    // Feet: the field shows the last depth in feet, truncated to hundredths, and stands for
    // the depth itself; the answer comes back in metres with float precision; -1 (a shore
    // point) stays -1.
    v.m_metricDepth = 0;
    dialogs.m_depth = 10.0;
    v.OnLButtonDown(MK_LBUTTON, {120, 100});
    EXPECT_DOUBLE_EQ(dialogs.m_shown[1], 4.25 / 0.3048);
    EXPECT_EQ(dialogs.m_texts[1], QStringLiteral("13.94")); // 4.25 m = 13.943... ft
    EXPECT_EQ(dialogs.m_units[1], "[ft]");
    EXPECT_DOUBLE_EQ(v.m_drawnLine[1].depth, static_cast<float>(3.048));
    dialogs.m_depth = -1.0;
    v.OnLButtonDown(MK_LBUTTON, {140, 100});
    EXPECT_DOUBLE_EQ(v.m_drawnLine[2].depth, -1.0);

    // OK on the depth as shown takes the last depth exactly, not its hundredths.
    v.m_drawnLine[2].depth = 8.68;
    dialogs.m_untouched = true;
    v.OnLButtonDown(MK_LBUTTON, {150, 100});
    ASSERT_EQ(v.m_drawnLine.GetSize(), 4);
    EXPECT_EQ(dialogs.m_texts[3], QStringLiteral("28.47")); // 8.68 m = 28.477... ft
    EXPECT_EQ(v.m_drawnLine[3].depth, 8.68);
    dialogs.m_untouched = false;

    // Cancel (Escape, the close box) adds no point and leaves the tool as it was;
    // "Apply to all" makes the next points take the last depth.
    v.m_metricDepth = 1;
    v.m_drawnLine[3].depth = 7.5;
    dialogs.m_cancel = true;
    v.OnLButtonDown(MK_LBUTTON, {160, 100});
    EXPECT_EQ(v.m_drawnLine.GetSize(), 4);
    EXPECT_EQ(v.m_toolMode, 3);
    dialogs.m_cancel = false;
    dialogs.m_depth = 2.0;
    dialogs.m_applyToAll = 1;
    v.OnLButtonDown(MK_LBUTTON, {180, 100});
    EXPECT_EQ(v.m_toolMode, 33);
    v.OnLButtonDown(MK_LBUTTON, {200, 100});
    ASSERT_EQ(v.m_drawnLine.GetSize(), 6);
    EXPECT_DOUBLE_EQ(v.m_drawnLine[5].depth, 2.0);
    EXPECT_EQ(dialogs.m_shown.size(), 6u);                // no dialog for tool 33
    v.OnLButtonDown(MK_LBUTTON | MK_CONTROL, {220, 100}); // a Ctrl press adds no point
    EXPECT_EQ(v.m_drawnLine.GetSize(), 6);
    m_services->SetDialogs(nullptr);
}

TEST_F(InputViewTest, WheelOverEitherReadoutStepsItsEnd) {
    CKelvorPCView& v = *m_view;
    v.m_showScale = 1;
    v.m_mouseY = 560;
    struct {
        int x;
        short delta;
        int minSign, maxSign; // direction each end moved: "up" is shallower
    } cases[] = {{110, 120, -1, 0}, {290, 120, 0, -1}, {290, -120, 0, 1}}; // 550: the test above
    for (const auto& c : cases) {
        v.m_genSet.m_minDepth = 5;
        v.m_genSet.m_maxDepth = 20;
        v.m_zoomStep = 60;
        v.m_mouseX = c.x;
        v.OnMouseWheel(0, c.delta, {});
        auto sign = [](double d) { return d > 0 ? 1 : d < 0 ? -1 : 0; };
        EXPECT_EQ(sign(v.m_genSet.m_minDepth - 5), c.minSign) << c.x << " " << c.delta;
        EXPECT_EQ(sign(v.m_genSet.m_maxDepth - 20), c.maxSign) << c.x << " " << c.delta;
        EXPECT_EQ(v.m_zoomStep, 60);
    }
}

TEST_F(InputViewTest, FullScreenBarMenusKeyboardAndMinimise) {
    CKelvorPCView& v = *m_view;
    v.m_genSet.m_fullScreen = 1;
    v.m_barHeight = 40;
    v.m_barButtonWidth = 60;
    v.m_barHasToggles = 1;
    v.m_barHasKeyboard = 1;
    m_services->m_cursorPos = {1234, 987};
    v.OnLButtonUp(0, {100, 590});
    v.OnLButtonUp(0, {34 + 5 * 60, 590}); // the sixth button opens sub-menu 7
    ASSERT_EQ(m_services->m_subMenus.size(), 2u);
    EXPECT_EQ(m_services->m_subMenus[0].first, 1);
    EXPECT_EQ(m_services->m_subMenus[0].second, (IntPoint{1234, 987}));
    EXPECT_EQ(m_services->m_subMenus[1].first, 7);

    v.OnLButtonUp(0, {6 * 60 + 200, 590});
    ASSERT_EQ(m_services->m_started.size(), 1u);
    EXPECT_EQ(m_services->m_started[0], "onboard");
    m_services->m_programInstalled = false; // not installed: ignored
    v.OnLButtonUp(0, {6 * 60 + 200, 590});
    EXPECT_EQ(m_services->m_started.size(), 2u);
    EXPECT_EQ(v.m_genSet.m_barToggleBits, 0);

    v.OnLButtonDblClk(MK_LBUTTON, {20, 590});
    EXPECT_EQ(m_services->m_minimizeCount, 1);
    v.OnLButtonDblClk(MK_LBUTTON, {40, 590});
    EXPECT_EQ(m_services->m_minimizeCount, 1);
}

TEST_F(InputViewTest, DoubleClickModifiersOnTheChart) {
    CKelvorPCView& v = *m_view;
    CWaypoints& wp = Context().m_waypoints;
    wp.Initialize(Profile());
    const int before = wp.m_positions.GetSize();
    v.m_browseMode = 1;
    v.m_mapExists = 1;
    v.m_showMap = 0;
    // Ctrl+Shift is neither: nothing happens. Shift looks the clicked file up, adds nothing.
    v.OnLButtonDblClk(MK_LBUTTON | MK_CONTROL | MK_SHIFT, {300, 200});
    v.OnLButtonDblClk(MK_LBUTTON | MK_SHIFT, {300, 200});
    EXPECT_EQ(wp.m_positions.GetSize(), before);
    EXPECT_EQ(v.m_measureMode, 0);
    v.m_genSet.m_barToggleBits = 1; // the Shift latch is taken when its test is reached
    v.OnLButtonDblClk(MK_LBUTTON, {300, 200});
    EXPECT_EQ(v.m_genSet.m_barToggleBits, 0);

    // Ctrl makes a waypoint at the click with the cell's depth (outside the grid: 0).
    v.OnLButtonDblClk(MK_LBUTTON | MK_CONTROL, {300, 200});
    ASSERT_EQ(wp.m_positions.GetSize(), before + 1);
    const CKvrData made = wp.m_positions[before];
    const CKvrData at = v.ClientPointToPosition(300, 200);
    EXPECT_NEAR(made.lat, at.lat, 1e-6);
    EXPECT_NEAR(made.lon, at.lon, 1e-6);

    // Alt starts and ends a measurement at the click.
    m_services->m_keysDown.insert(VK_MENU);
    v.OnLButtonDblClk(MK_LBUTTON, {300, 200});
    EXPECT_EQ(v.m_measureMode, 1);
    EXPECT_DOUBLE_EQ(v.m_measureStart.lat, at.lat);
    v.OnLButtonDblClk(MK_LBUTTON, {300, 200});
    EXPECT_EQ(v.m_measureMode, 0);
    m_services->m_keysDown.clear();

    // A plain double-click on a waypoint opens it in the manager; a centring request
    // re-centres the chart (data present) and is cleared.
    AddSoundings(3);
    int runs = 0;
    wp.m_managerRunner = [&](CWaypoints& w, WaypointManagerHost&) {
        ++runs;
        EXPECT_EQ(w.m_pickedIndex, before);
        EXPECT_EQ(w.m_openOnPicked, 1); // the manager opens on the picked waypoint
        w.m_gotoRequest = 1;
        w.m_gotoPos = at;
    };
    v.OnLButtonDblClk(MK_LBUTTON, {302, 201});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(wp.m_gotoRequest, 0);
    v.OnLButtonDblClk(MK_LBUTTON, {500, 500}); // no waypoint within reach
    EXPECT_EQ(runs, 1);
    wp.m_managerRunner = nullptr;
}

class StartPageInputTest : public InputViewTest {
protected:
    void SetUp() override {
        InputViewTest::SetUp();
        CKelvorPCView& v = *m_view;
        v.m_originValid = 0;
        v.m_startupDone = 1;
        v.m_panelPage = 1;
        v.m_panelLeft = 20;
        v.m_panelTop = 100;
        v.m_panelRightX = 680;
        v.m_panelRightTop = 100;
        v.m_panelGap = 10;
        v.m_bkgMapArea.lat = 58.0;
        v.m_bkgMapArea.lon = 12.0;
        v.m_bkgMapArea.aux1 = 16.0;
        // The map's extent as painting lays it out: 800 x 600 px.
        v.m_bkgViewArea.attr = 800;
        v.m_bkgViewArea.quality = 600;
        v.m_bkgViewArea.lat = 58.1;
        v.m_bkgViewArea.lon = 11.8;
        v.m_bkgViewArea.aux1 = 12.2;
        v.m_bkgViewArea.aux2 = 57.9;
    }
};

TEST_F(StartPageInputTest, DragPansTheMapAndAReleaseFetchesCommunityTiles) {
    CKelvorPCView& v = *m_view;
    v.m_genSet.m_showCommunity = 1;
    v.OnLButtonDown(MK_LBUTTON, {400, 300});
    ASSERT_EQ(v.m_dragging, 1);
    v.OnMouseMove(MK_LBUTTON, {300, 200}); // the map moves left and up: the centre east, south
    double n0 = 0, e0 = 0, n1 = 0, e1 = 0;
    CKvrData start;
    start.lat = 58.0;
    start.lon = 12.0;
    CBkgMap::GeoToMercator(start, &n0, &e0);
    CBkgMap::GeoToMercator(v.m_bkgMapArea, &n1, &e1);
    EXPECT_NEAR(e1 - e0, 100 * 16.0, 1e-3);
    EXPECT_NEAR(n1 - n0, -100 * 16.0, 1e-3);
    EXPECT_GT(v.m_bkgMapArea.depth, 0.0); // the ground scale follows
    v.OnLButtonUp(0, {300, 200});
    EXPECT_EQ(v.m_dragging, 0);
    EXPECT_EQ(m_services->m_timers[8], 1000u);

    // A press on a button starts no drag; its release runs the button.
    v.m_panelHover = -1;
    v.OnMouseMove(0, {30, 110});
    EXPECT_EQ(v.m_panelHover, 0);
    v.OnLButtonDown(MK_LBUTTON, {30, 110});
    EXPECT_EQ(v.m_dragging, 0);
}

TEST_F(StartPageInputTest, ReadoutHoverTextButtonAndZoom) {
    CKelvorPCView& v = *m_view;
    m_services->m_statusTexts.clear();
    v.OnMouseMove(0, {400, 0 + 300});
    ASSERT_FALSE(m_services->m_statusTexts.empty());
    const QString text = m_services->m_statusTexts.back().second;
    EXPECT_TRUE(text.startsWith(QStringLiteral("N 58") + QChar(0xB0) + " ")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" E012") + QChar(0xB0) + " 00.000'"))
        << text.toStdString();
    EXPECT_EQ(m_services->m_timers[15], 1000u);
    v.OnMouseMove(0, {400, 5}); // too near the top: an empty pane
    EXPECT_TRUE(m_services->m_statusTexts.back().second.isEmpty());

    // South of the equator reads "S"; a longitude of exactly 0 reads as west.
    v.m_bkgViewArea.lat = 1.0;
    v.m_bkgViewArea.aux2 = -3.0;
    v.m_bkgViewArea.lon = -1.0;
    v.m_bkgViewArea.aux1 = 1.0;
    v.OnMouseMove(0, {400, 300});
    const QString zero = m_services->m_statusTexts.back().second;
    EXPECT_TRUE(zero.startsWith(QStringLiteral("S 01") + QChar(0xB0) + " 00.0"))
        << zero.toStdString();
    EXPECT_TRUE(zero.endsWith(QStringLiteral(" W000") + QChar(0xB0) + " 00.000'"))
        << zero.toStdString();

    // The text button between the columns toggles the community layer.
    v.m_panelTextButton = {300, 400, 500, 440};
    v.OnMouseMove(0, {350, 420});
    EXPECT_EQ(v.m_panelHover, 100);
    v.OnLButtonDown(MK_LBUTTON, {350, 420});
    v.OnLButtonUp(0, {350, 420});
    EXPECT_EQ(v.m_genSet.m_showCommunity, 1);
    EXPECT_EQ(m_services->m_timers[8], 1000u);
    v.m_chartIndex.m_socialTiles.m_state = CSocialTiles::kOffline;
    v.OnLButtonDown(MK_LBUTTON, {350, 420});
    v.OnLButtonUp(0, {350, 420});
    EXPECT_EQ(v.m_genSet.m_showCommunity, 0);
    EXPECT_EQ(v.m_chartIndex.m_socialTiles.m_state, 0);

    // A double-click over the map centres on the pixel and zooms in once.
    v.OnLButtonDblClk(MK_LBUTTON, {400, 300});
    EXPECT_DOUBLE_EQ(v.m_bkgMapArea.lon, 0.0);
    EXPECT_DOUBLE_EQ(v.m_bkgMapArea.lat, CBkgMap::PixelToGeo(v.m_bkgViewArea, 400, 300).lat);
    EXPECT_EQ(v.m_bkgMapArea.aux1, 8.0);
    v.m_bkgMapArea.aux1 = 7.0;
    v.OnLButtonDblClk(MK_LBUTTON, {400, 300});
    EXPECT_EQ(v.m_bkgMapArea.aux1, 7.0); // not halved at 7 or below
}

TEST_F(InputViewTest, ReplayBarPauseAndSliderDrag) {
    CKelvorPCView& v = *m_view;
    CSideScan& ss = v.m_sideScan;
    ss.m_mosaicReady = 1;
    ss.m_mosaicShown = 1;
    ss.m_fvReplayRunning = 1;
    ss.m_fvReplayCount = 100;
    ss.m_fvReplayIndex = 40;
    ss.m_fvReplayPos.lat = 58.5;
    ss.m_fvBarHeight = 32;
    ss.m_fvKnobX = 300;
    const int y = 600 - 16; // the bar's middle line
    v.m_mouseX = 800 - 16;  // the pause button: the press reads the last pointer position
    v.m_mouseY = y;
    v.OnLButtonDown(MK_LBUTTON, {v.m_mouseX, y});
    EXPECT_EQ(ss.m_fvReplayPaused, 1);
    EXPECT_EQ(ss.m_fvPausedIndex, 40.0);
    EXPECT_EQ(ss.m_fvPausedPos.lat, 58.5);
    v.OnLButtonUp(0, {v.m_mouseX, y});
    v.OnLButtonDown(MK_LBUTTON, {v.m_mouseX, y});
    EXPECT_EQ(ss.m_fvReplayPaused, 0);
    v.OnLButtonUp(0, {v.m_mouseX, y});

    // The knob: the running replay pauses for the drag, 2 records per... (100 over 716 px).
    v.m_mouseX = 305;
    v.OnLButtonDown(MK_LBUTTON, {305, y});
    ASSERT_EQ(ss.m_fvSliderDrag, 1);
    EXPECT_EQ(ss.m_fvReplayPaused, 1);
    v.OnMouseMove(MK_LBUTTON, {305 + 358, y}); // half the track: 50 records on
    EXPECT_EQ(ss.m_fvPausedIndex, 90.0);
    v.OnMouseMove(MK_LBUTTON, {305 + 700, y});
    EXPECT_EQ(ss.m_fvPausedIndex, 99.0); // clamped to the last record
    v.OnMouseMove(MK_LBUTTON, {-2000, y});
    EXPECT_EQ(ss.m_fvPausedIndex, 0.0);
    v.OnLButtonUp(0, {0, y});
    EXPECT_EQ(ss.m_fvSliderDrag, 0);
    EXPECT_EQ(ss.m_fvReplayPaused, 0); // resumed: it ran when the drag started
    EXPECT_EQ(v.m_browseMode, 0);      // the bar's presses never pan

    // With no width left for the track the drag reads nothing.
    v.m_mouseX = 300;
    v.OnLButtonDown(MK_LBUTTON, {300, y});
    ASSERT_EQ(ss.m_fvSliderDrag, 1);
    const double kept = ss.m_fvPausedIndex;
    v.m_clientWidth = 2 * 32 + 20;
    v.OnMouseMove(MK_LBUTTON, {500, y});
    EXPECT_EQ(ss.m_fvPausedIndex, kept);
    v.OnMouseLeave(); // leaving ends the drag and resumes
    EXPECT_EQ(ss.m_fvSliderDrag, 0);
    EXPECT_EQ(ss.m_fvReplayPaused, 0);
}

TEST_F(InputViewTest, RawWaterfallResizePanZoomAndMarks) {
    CKelvorPCView& v = *m_view;
    CRawSideScan& raw = v.m_sideScan.m_rawSideScan;
    CSideScan& ss = v.m_sideScan;
    raw.m_shown = 1;
    raw.m_paneTop = 400;
    raw.m_paneHeight = 200;
    raw.m_heightRatio = 1.0 / 3;
    raw.LoadSaveSettings(m_services->GetProfile(), false); // stored so
    // The bar: dragged up by 100 px the pane takes half of the view, and is stored.
    v.OnLButtonDown(MK_LBUTTON, {300, 400});
    ASSERT_EQ(raw.m_resizeDrag, 1);
    v.OnMouseMove(MK_LBUTTON, {300, 300});
    EXPECT_DOUBLE_EQ(raw.m_heightRatio, 0.5);
    const QString section = QString::fromLatin1(platform::kProgramSection);
    EXPECT_EQ(m_services->GetProfile().GetProfileInt(section, QStringLiteral("RawSSHeight"), 0),
              5000);
    // Above 75 % of the view it stops there.
    v.OnMouseMove(MK_LBUTTON, {300, 20});
    EXPECT_DOUBLE_EQ(raw.m_heightRatio, 0.75);
    EXPECT_EQ(m_services->GetProfile().GetProfileInt(section, QStringLiteral("RawSSHeight"), 0),
              7500);
    v.OnLButtonUp(0, {300, 300});
    EXPECT_EQ(raw.m_resizeDrag, 0);
    EXPECT_EQ(v.m_dragging, 0);
    EXPECT_EQ(v.m_browseMode, 0);

    // The picture: a sideways pan moves it; a rise of more than 10 px pauses the scrolling,
    // which pauses a running replay.
    raw.m_freeMemory = [] { return uint64_t{1} << 40; };
    raw.Reset();
    for (int i = 0; i < 30; ++i) {
        std::vector<uint8_t> port(112, 90), stbd(112, 150);
        CKvrData p;
        p.lat = 57.0;
        p.lon = 11.0;
        p.aux2 = 20.0 * 112 / 100;
        p.depth = 5.0;
        raw.AddPing(2, p, i, i, port.data(), 112, false, stbd.data(), 112, false);
    }
    raw.m_imageLeft = 0;
    raw.m_imageTop = 403;
    raw.m_imageWidth = 400;
    raw.m_imageHeight = 197;
    raw.m_scale = 0.1;
    raw.m_offset = -20.0;
    ss.m_fvReplayRunning = 1;
    ss.m_fvReplayIndex = 12;
    v.OnLButtonDown(MK_LBUTTON, {300, 500});
    ASSERT_EQ(raw.m_panDrag, 1);
    v.OnMouseMove(MK_LBUTTON, {280, 500});
    EXPECT_DOUBLE_EQ(raw.m_offset, -18.0);
    EXPECT_EQ(ss.m_fvReplayPaused, 0);
    v.OnMouseMove(MK_LBUTTON, {280, 480});
    EXPECT_EQ(raw.m_paused, 1);
    EXPECT_EQ(ss.m_fvReplayPaused, 1);
    EXPECT_EQ(ss.m_fvPausedIndex, 12.0);
    v.OnLButtonUp(0, {280, 480});
    EXPECT_EQ(raw.m_panDrag, 0);
    EXPECT_EQ(raw.m_paused, 1); // the paused rows stay
    ss.m_fvReplayPaused = 0;
    v.OnLButtonDown(MK_LBUTTON, {300, 500});
    v.OnMouseMove(MK_LBUTTON, {300, 580}); // down to the newest ping: scrolling resumes
    EXPECT_EQ(raw.m_paused, 0);
    v.OnLButtonUp(0, {300, 580});

    // A move over the pane repaints it: the read-out box follows the pointer.
    const int invalidated = m_services->m_invalidateCount;
    v.OnMouseMove(0, {150, 450});
    EXPECT_EQ(m_services->m_invalidateCount, invalidated + 1);
    EXPECT_EQ(v.m_mouseY, 450);

    // The wheel over the pane zooms it about the pointer instead of the chart.
    v.m_mouseX = 200;
    v.m_mouseY = 500;
    v.m_genSet.m_flipScrollWheel = 1;
    const double under = 200 * raw.m_scale + raw.m_offset;
    v.OnMouseWheel(0, 120, {});
    EXPECT_DOUBLE_EQ(raw.m_scale, 0.1 / 1.25);
    EXPECT_NEAR(200 * raw.m_scale + raw.m_offset, under, 1e-9);
    EXPECT_EQ(v.m_zoomStep, 60);
    raw.m_scale = 0.1;
    raw.m_offset = -20.0;

    // Double-clicks: Ctrl marks a waypoint on the ping under the pointer, Alt sets the
    // reference, a plain one opens the Waypoint Manager on a mark.
    CWaypoints& wp = Context().m_waypoints;
    wp.Initialize(Profile());
    const int before = wp.m_positions.GetSize();
    v.OnLButtonDblClk(MK_LBUTTON | MK_CONTROL, {300, 410});
    ASSERT_EQ(raw.m_marks.size(), 1u);
    ASSERT_EQ(wp.m_positions.GetSize(), before + 1);
    EXPECT_GT(wp.m_positions[before].lon, 11.0); // starboard of a northbound track
    m_services->m_keysDown.insert(VK_MENU);
    v.OnLButtonDblClk(MK_LBUTTON, {250, 460});
    EXPECT_EQ(raw.m_referenceSet, 1);
    EXPECT_DOUBLE_EQ(raw.m_referenceDistance, 5.0);
    m_services->m_keysDown.clear();
    int runs = 0;
    wp.m_managerRunner = [&](CWaypoints& store, WaypointManagerHost& host) {
        ++runs;
        EXPECT_EQ(store.m_pickedIndex, before);
        store.OnInitDialog(96);
        host.GetPrompts(); // the view's prompts answer the question
        store.OnDelete();
    };
    m_services->m_prompts.QueueAnswer(platform::IDYES);
    v.OnLButtonDblClk(MK_LBUTTON, {305, 415});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(wp.m_positions.GetSize(), before);
    EXPECT_TRUE(raw.m_marks.empty()); // the deleted waypoint's mark went with it
    wp.m_managerRunner = nullptr;
    ss.m_fvReplayRunning = 0;
}

TEST_F(InputViewTest, ThreeDDoubleClickMakesAWaypointOrSetsThePivot) {
    CKelvorPCView& v = *m_view;
    CWaypoints& wp = Context().m_waypoints;
    wp.Initialize(Profile());
    const int before = wp.m_positions.GetSize();
    // Straight down on the grid: 10 px right of the centre is 10 cells east.
    v.m_view3D = 1;
    v.m_clientWidth = 200;
    v.m_clientHeight = 100;
    v.m_camera3D = v.m_origin;
    v.m_camera3D.quality = v.m_gridSize - 1; // one cell a pixel at zoom step 60
    v.m_camera3D.attr = 11;
    v.m_camera3D.depth = 1.0;
    v.m_camera3D.aux1 = 1.0;
    v.m_camera3D.aux2 = 0.0;
    const int h = (v.m_gridSize - 1) / 2;
    (*v.m_depthGrid)[h + 10][h] = 734;

    // Following a live link without browsing: no pick at all.
    v.m_nmeaComSet.m_connected = 1;
    v.OnLButtonDblClk(MK_LBUTTON | MK_CONTROL, {110, 50});
    EXPECT_EQ(wp.m_positions.GetSize(), before);
    v.m_nmeaComSet.m_connected = 0;

    v.OnLButtonDblClk(MK_LBUTTON | MK_CONTROL, {110, 50});
    ASSERT_EQ(wp.m_positions.GetSize(), before + 1);
    EXPECT_EQ(wp.m_positions[before].depth, 7.34);
    EXPECT_EQ(m_jobs.back(), MAPJOB_RENDER);
    v.OnLButtonDblClk(MK_LBUTTON | MK_CONTROL, {120, 50}); // an empty cell: no hit
    EXPECT_EQ(wp.m_positions.GetSize(), before + 1);

    m_services->m_keysDown.insert(VK_MENU);
    v.m_panOffset = {5, 5};
    v.OnLButtonDblClk(MK_LBUTTON, {110, 50});
    m_services->m_keysDown.clear();
    EXPECT_EQ(v.m_browseMode, 1);
    EXPECT_EQ(v.m_panOffset, (IntPoint{}));
    EXPECT_DOUBLE_EQ(v.m_panRef.lat, v.m_pickPos.lat);
    EXPECT_DOUBLE_EQ(v.m_camera3D.lon, v.m_pickPos.lon);
    const IntPoint east = v.LatLonToLocal(v.m_pickPos, v.m_origin, 1.0);
    EXPECT_EQ(east, (IntPoint{10, 0}));
}

} // namespace

//! Answers every dialog a command asks part way with Cancel (Escape and the close box answer
//! the same to the view).
class CancellingDialogs : public ViewDialogs {
public:
    bool AskDataType(int*, int*) override {
        ++asked;
        return false;
    }
    bool AskTide(CTideCorr&) override { return true; }
    bool ConfirmStartTime(CAbsTime&) override { return false; }
    import::ShpColumnChooser* ColumnChooser() override { return nullptr; }
    bool EditDepth(CEditDepthDlg&) override {
        ++asked;
        return false;
    }
    int asked = 0;
};

namespace {

//! What a Cancel must leave as it was: the document's soundings and state, the drawn line and
//! tool, the other files' soundings, every file of the data folder and the profile.
struct Everything {
    std::vector<double> soundings, line;
    bool modified = false;
    int undo = 0, tool = 0, areaSoundings = 0;
    std::map<QString, QByteArray> files;
    bool operator==(const Everything&) const = default;
};

Everything Take(CKelvorPCView& v, CKelvorPCDoc& doc, const QString& folder, const QString& profile) {
    Everything e;
    for (const CBvData& d : doc.m_soundings)
        e.soundings.insert(e.soundings.end(), {d.lat, d.lon, d.depth, double(d.attr), double(d.quality)});
    for (int i = 0; i < v.m_drawnLine.GetSize(); ++i) {
        const CKvrData& p = v.m_drawnLine[i];
        e.line.insert(e.line.end(), {p.lat, p.lon, p.depth, double(p.attr), double(p.quality)});
    }
    e.modified = doc.IsModified();
    e.undo = doc.UndoCount();
    e.tool = v.m_toolMode;
    e.areaSoundings = static_cast<int>(v.m_dataRes.Get().size());
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(folder + name);
        if (f.open(QIODevice::ReadOnly)) e.files[name] = f.readAll();
    }
    QFile p(profile);
    if (p.open(QIODevice::ReadOnly)) e.files[QStringLiteral("<profile>")] = p.readAll();
    return e;
}

} // namespace

TEST_F(InputViewTest, EveryQuestionAskedPartWayAnsweredCancelLeavesEverythingAsItWas) {
    CKelvorPCView& v = *m_view;
    CancellingDialogs dialogs;
    m_services->SetDialogs(&dialogs);
    const auto soundings = [&] {
        m_doc.m_soundings.RemoveAll();
        for (int i = 0; i < 6; ++i) {
            CKvrData p = coords::LocalToLatLon(v.m_origin, 3.0 * i, 0.0, 1.0);
            CBvData d;
            d.lat = p.lat;
            d.lon = p.lon;
            d.depth = 2.0f + i;
            m_doc.m_soundings.Add(d);
        }
        v.m_editMode = 1;
        v.m_editIndex = 2;
        m_doc.SetModifiedFlag(false);
        m_doc.ClearHistory();
        m_doc.TakeSnapshot();
    };
    const auto line = [&](int tool, int points) {
        v.m_toolMode = tool;
        v.m_drawnLine.RemoveAll();
        for (int i = 0; i < points; ++i) {
            CKvrData p = coords::LocalToLatLon(v.m_origin, 10.0 * i, 5.0 * (i % 2), 1.0);
            p.depth = 4.5;
            v.m_drawnLine.Add(p);
        }
    };
    struct Row {
        const char* question;
        std::function<void()> prepare;
        std::function<void()> ask;
        int prompts; //!< message-box questions answered Cancel
        int dialogs; //!< dialogs answered Cancel
        bool endsTool = false; //!< a tool's completion ends the tool whatever the answer
    };
    const Row rows[] = {
        {"Create Depth Data > Input depth", [&] { line(3, 1); },
         [&] { v.OnLButtonDown(MK_LBUTTON, {300, 300}); }, 0, 1},
        {"Draw Line > data type", [&] { line(1, 3); },
         [&] { v.OnRButtonDown(0, {300, 300}); }, 0, 1, true},
        {"Clear Area", [&] { line(2, 4); }, [&] { v.OnRButtonDown(0, {300, 300}); }, 1, 0, true},
        {"Edit depth", [] {}, [&] { v.OnEditDepth(); }, 0, 1},
        {"Set data type", [] {}, [&] { v.OnSetDataType(); }, 0, 1},
        {"Delete all more recent data", [] {}, [&] { v.OnDeleteMoreRecent(); }, 1, 0},
        {"Delete all older data", [] {}, [&] { v.OnDeleteOlder(); }, 1, 0},
        {"Decimate", [] {}, [&] { v.OnDecimate(); }, 1, 0},
        {"Remove data outside set depth range", [] {}, [&] { v.OnRemoveOutsideRange(); }, 1, 0},
    };
    const QString folder = DataFolder();
    const QString profile = m_dir.file(QStringLiteral("profile.ini"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.question);
        soundings();
        line(0, 0);
        row.prepare();
        const Everything before = Take(v, m_doc, folder, profile);
        const std::size_t shown = m_services->m_prompts.Messages().size();
        const int asked = dialogs.asked;
        for (int i = 0; i < row.prompts; ++i) m_services->m_prompts.QueueAnswer(platform::IDCANCEL);
        row.ask();
        EXPECT_EQ(m_services->m_prompts.Messages().size() - shown, std::size_t(row.prompts));
        // Each question that would lose soundings or map cells keeps them on Enter too.
        for (std::size_t i = shown; i < m_services->m_prompts.Messages().size(); ++i)
            EXPECT_EQ(platform::DefaultAnswer(m_services->m_prompts.Messages()[i].type),
                      platform::IDCANCEL);
        EXPECT_EQ(dialogs.asked - asked, row.dialogs);
        Everything after = Take(v, m_doc, folder, profile);
        // Completing a tool ends it whatever the answer; everything else stays.
        EXPECT_EQ(after.tool, row.endsTool ? 0 : before.tool);
        after.tool = before.tool;
        EXPECT_TRUE(after == before);
        EXPECT_EQ(after.line, before.line);
        EXPECT_EQ(after.soundings, before.soundings);
        EXPECT_EQ(after.files.size(), before.files.size());
    }
    m_services->SetDialogs(nullptr);
}
