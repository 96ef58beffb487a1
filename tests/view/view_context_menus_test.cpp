#include "app/view_document.h"
#include "engine/map_job.h"
#include "view/chart_view_fixture.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

//! The application's file openings, recorded.
class RecordingContext : public ViewContext {
public:
    bool OpenChartInPlace(const QString& path) override {
        m_inPlace.push_back(path);
        return true;
    }
    void OpenEditDocument(const QString& path) override { m_editOnly.push_back(path); }
    std::vector<QString> m_inPlace, m_editOnly;
};

CBvData Sounding(double lat, double lon) {
    CBvData s;
    s.lat = lat;
    s.lon = lon;
    s.depth = 3.0f;
    return s;
}

class ContextMenuTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        auto context = std::make_unique<RecordingContext>();
        m_recording = context.get();
        context->m_dataFolder = DataFolder();
        context->m_frame = &m_frame;
        m_context = std::move(context);
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
        m_view->m_runMapJobHook = [this](int mode) { m_jobs.push_back(mode); };
        CKelvorPCView& v = *m_view;
        v.m_origin.lat = 58.0;
        v.m_origin.lon = 12.0;
        v.m_originValid = 1;
        v.m_currentPos = v.m_origin;
        v.m_referencePos = v.m_origin;
        v.m_drawScale = 1.0;
        v.m_clientWidth = 800;
        v.m_clientHeight = 600;
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }
    CKelvorPCView& View() { return *m_view; }

    //! A right click at `at` where the user picks `choice` (0 dismisses); the menu shown, or
    //! null when none was.
    const PopupMenu* RightClick(int choice, IntPoint at = {400, 300}) {
        m_services->m_popupMenus.clear();
        m_services->m_popupChoice = choice;
        View().OnRButtonDown(0, at);
        return m_services->m_popupMenus.empty() ? nullptr : &m_services->m_popupMenus.back();
    }
    static const PopupMenuItem* Item(const PopupMenu* menu, int id) {
        return menu ? FindPopupItem(const_cast<PopupMenu&>(*menu), id) : nullptr;
    }

    RecordingContext* m_recording = nullptr;
    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
    std::vector<int> m_jobs;
};

TEST_F(ContextMenuTest, RightClickCompletesAToolOfAChartAndShowsNoMenu) {
    View().m_toolMode = 1;
    View().m_drawnLine.Add(View().m_origin); // one point: the tool ends without a dialog
    EXPECT_EQ(RightClick(0), nullptr);
    EXPECT_EQ(View().m_toolMode, 0);

    // Without a tool the same click opens the 2D menu, at the cursor.
    m_services->m_cursorPos = {1234, 567};
    ASSERT_NE(RightClick(0), nullptr);
    EXPECT_EQ(m_services->m_popupPoints.back(), (IntPoint{1234, 567}));
    EXPECT_NE(Item(&m_services->m_popupMenus.back(), 32856), nullptr); // "3D"

    // Without a chart a tool mode is not completed: the start page's rules decide.
    View().m_originValid = 0;
    View().m_toolMode = 2;
    RightClick(0);
    EXPECT_EQ(View().m_toolMode, 2);
}

TEST_F(ContextMenuTest, FreezeOrReleaseOnlyWhileLiveData) {
    CKelvorPCView& v = View();
    v.m_view3D = 1;
    struct Case {
        int connected, demo, browse;
        bool freeze, release;
    } cases[] = {
        {0, 0, 0, false, false}, {0, 0, 1, false, false}, {1, 0, 0, true, false},
        {1, 0, 1, false, true},  {0, 1, 0, true, false},  {0, 1, 1, false, true},
    };
    for (const Case& c : cases) {
        v.m_nmeaComSet.m_connected = c.connected;
        v.m_nmeaComSet.m_demoRunning = c.demo;
        v.m_browseMode = c.browse;
        const PopupMenu* menu = RightClick(0);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Item(menu, 32775) != nullptr, c.freeze) << c.connected << c.demo << c.browse;
        EXPECT_EQ(Item(menu, 32776) != nullptr, c.release) << c.connected << c.demo << c.browse;
        // Nothing picked on the surface: no pivot and no waypoint there.
        EXPECT_EQ(Item(menu, 32981), nullptr);
        EXPECT_EQ(Item(menu, 32983), nullptr);
        // Course Up cannot change while the view is detached from the boat.
        ASSERT_NE(Item(menu, 32869), nullptr);
        EXPECT_EQ(Item(menu, 32869)->enabled, !c.browse);
    }

    // Freeze detaches the view at the current point and renders it.
    v.m_nmeaComSet.m_connected = 1;
    v.m_nmeaComSet.m_demoRunning = 0;
    v.m_browseMode = 0;
    v.m_currentPos.lat = 58.001;
    v.m_panOffset = {5, 7};
    m_jobs.clear();
    RightClick(32775);
    EXPECT_EQ(v.m_browseMode, 1);
    EXPECT_DOUBLE_EQ(v.m_camera3D.lat, 58.001);
    EXPECT_DOUBLE_EQ(v.m_panRef.lat, 58.001);
    EXPECT_EQ(v.m_panOffset, (IntPoint{0, 0}));
    EXPECT_EQ(m_jobs, std::vector<int>{MAPJOB_RENDER});
    // Release follows the boat again.
    RightClick(32776);
    EXPECT_EQ(v.m_browseMode, 0);
    v.m_nmeaComSet.m_connected = 0;
}

TEST_F(ContextMenuTest, ThreeDResolutionAndStretchMarksAndChoices) {
    CKelvorPCView& v = View();
    v.m_view3D = 1;
    v.m_genSet.m_res3D = 1;
    v.m_genSet.m_arCtrl = 50;
    const PopupMenu* menu = RightClick(0);
    ASSERT_NE(menu, nullptr);
    for (int id : {32873, 32874, 32875}) {
        ASSERT_NE(Item(menu, id), nullptr);
        EXPECT_TRUE(Item(menu, id)->radio);
        EXPECT_EQ(Item(menu, id)->checked, id == 32874);
    }
    const auto stretch = std::find_if(menu->begin(), menu->end(), [](const PopupMenuItem& i) {
        return i.kind == PopupMenuItem::kSubMenu;
    });
    ASSERT_NE(stretch, menu->end());
    EXPECT_EQ(stretch->label, QStringLiteral("AR/Stretch"));
    ASSERT_EQ(stretch->items.size(), 5u);
    for (const PopupMenuItem& i : stretch->items)
        EXPECT_EQ(i.checked, i.label == QStringLiteral("M")) << i.label.toStdString();

    // The step already set: nothing saved, nothing rendered.
    m_jobs.clear();
    RightClick(32874);
    EXPECT_TRUE(m_jobs.empty());
    EXPECT_EQ(ReadSetting("Res3DCBox"), -12345);
    EXPECT_EQ(v.m_render3DBusy.load(), 0);
    // Another step is saved and rendered.
    RightClick(32875);
    EXPECT_EQ(v.m_genSet.m_res3D, 2);
    EXPECT_EQ(ReadSetting("Res3DCBox"), 2);
    EXPECT_EQ(m_jobs, std::vector<int>{MAPJOB_RENDER});
    EXPECT_EQ(v.m_render3DBusy.load(), 1);

    // XS flattens the relief: saved; the Display menu's entry does the same.
    RightClick(32946);
    EXPECT_EQ(ReadSetting("ARCtrl"), 90);
    v.OnAspectL();
    EXPECT_EQ(ReadSetting("ARCtrl"), 30);

    // While a map job runs a toggle is saved but renders nothing.
    v.m_mapJobBusy = 1;
    m_jobs.clear();
    RightClick(32868); // Mesh
    EXPECT_EQ(ReadSetting("Mesh3D"), 1);
    EXPECT_TRUE(m_jobs.empty());
    v.m_mapJobBusy = 0;

    // Back leaves 3D as the bar's right-end button does.
    v.m_zoomBefore3D = 240;
    RightClick(32853);
    EXPECT_EQ(v.m_view3D.load(), 0);
    EXPECT_EQ(v.m_zoomStep, 240);
}

TEST_F(ContextMenuTest, TwoDMenuStatesBeforeShowing) {
    CKelvorPCView& v = View();
    struct Case {
        const char* name;
        std::function<void(CKelvorPCView&, CKelvorPCDoc&)> set;
        bool view3DEnabled, traceData, blackContours;
    } cases[] = {
        {"soundings, no map", [](auto&, auto&) {}, false, true, true},
        {"map shown",
         [](auto& v, auto&) {
             v.m_mapExists = 1;
             v.m_showMap = 1;
         },
         true, false, true},
        {"map hidden", [](auto& v, auto&) { v.m_mapExists = 1; }, true, true, true},
        {"one sounding", [](auto&, auto& d) { d.m_soundings.RemoveAt(1); }, false, false, true},
        {"indexed soundings",
         [](auto& v, auto& d) {
             d.m_soundings.RemoveAll();
             v.m_cfiActive = 1;
             v.m_dataRes.Add(CBvDataRes());
         },
         false, true, true},
        {"index without data",
         [](auto& v, auto& d) {
             d.m_soundings.RemoveAll();
             v.m_cfiActive = 1;
         },
         false, false, true},
        {"live", [](auto& v, auto&) { v.m_nmeaComSet.m_demoRunning = 1; }, false, false, true},
        {"live, browsing",
         [](auto& v, auto&) {
             v.m_nmeaComSet.m_demoRunning = 1;
             v.m_browseMode = 1;
         },
         false, true, true},
        {"mosaic", [](auto& v, auto&) { v.m_sideScan.m_mosaicShown = 1; }, false, false, false},
        {"hardness layer", [](auto& v, auto&) { v.m_bottomType.m_displayLayer = 1; }, false, false,
         true},
        {"community layer", [](auto& v, auto&) { v.m_genSet.m_showCommunity = 1; }, false, false,
         true},
        {"creating a map",
         [](auto& v, auto&) {
             v.m_mapExists = 1;
             v.m_creatingMap = 1;
         },
         false, true, true},
        {"edit mode",
         [](auto& v, auto&) {
             v.m_mapExists = 1;
             v.m_editMode = 1;
         },
         false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.m_soundings.RemoveAll();
        m_doc.m_soundings.Add(Sounding(58.0, 12.0));
        m_doc.m_soundings.Add(Sounding(58.0001, 12.0));
        v.m_mapExists = 0;
        v.m_showMap = 0;
        v.m_creatingMap = 0;
        v.m_editMode = 0;
        v.m_cfiActive = 0;
        v.m_dataRes.RemoveAll();
        v.m_nmeaComSet.m_demoRunning = 0;
        v.m_browseMode = 0;
        v.m_sideScan.m_mosaicShown = 0;
        v.m_bottomType.m_displayLayer = 0;
        v.m_genSet.m_showCommunity = 0;
        c.set(v, m_doc);
        const PopupMenu* menu = RightClick(0);
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(Item(menu, 32856), nullptr);
        EXPECT_EQ(Item(menu, 32856)->enabled, c.view3DEnabled);
        EXPECT_EQ(Item(menu, 1449) != nullptr, c.traceData);
        EXPECT_EQ(Item(menu, 32922) != nullptr, c.blackContours);
        // Map is marked only when it can be switched.
        const bool mapUsable = v.m_mapExists && !v.m_editMode;
        EXPECT_EQ(Item(menu, 32859)->enabled, mapUsable);
        EXPECT_EQ(Item(menu, 32859)->checked, mapUsable && v.m_showMap);
    }
    v.m_nmeaComSet.m_demoRunning = 0;
}

TEST_F(ContextMenuTest, MenuTogglesSaveOnlyTheSettings) {
    CKelvorPCView& v = View();
    // A save writes every general setting: NightMode stays 7 unless the menu saved.
    struct Case {
        int id;
        int* member;
        bool saved;
    } cases[] = {
        {32860, &v.m_showGrid, false},
        {32861, &v.m_showScale, false},
        {32862, &v.m_showTrack, false},
        {32865, &v.m_showShoreLine, false},
        {32858, &v.m_genSet.m_nightMode, true},
        {32857, &v.m_genSet.m_isoLines2D, true},
        {32922, &v.m_genSet.m_blackIsoLines, true},
        {32877, &v.m_genSet.m_courseUp3D, true},
        {32978, &v.m_genSet.m_fullScreen, true},
    };
    for (const Case& c : cases) {
        WriteSetting("NightMode", 7);
        const int before = *c.member;
        RightClick(c.id);
        EXPECT_EQ(*c.member, !before) << c.id;
        EXPECT_EQ(ReadSetting("NightMode") != 7, c.saved) << c.id;
    }
    EXPECT_EQ(ReadSetting("IsoLines2D"), v.m_genSet.m_isoLines2D);
    EXPECT_EQ(m_frame.m_fullScreen, v.m_genSet.m_fullScreen != 0);

    // Contours redraw the map unless a job runs; Course Up off ends a rotated pan.
    m_jobs.clear();
    RightClick(32857);
    EXPECT_EQ(m_jobs, std::vector<int>{MAPJOB_REDRAW_PLOT});
    v.m_genSet.m_courseUp3D = 1;
    v.m_panRotation = 30;
    v.m_browseMode = 1;
    RightClick(32877);
    EXPECT_EQ(v.m_genSet.m_courseUp3D, 0);
    EXPECT_EQ(v.m_browseMode, 0);
}

TEST_F(ContextMenuTest, MarkWaypointTakesTheCellDepthUnderTheClick) {
    CKelvorPCView& v = View();
    v.m_depthGrid->Fill(MAPGRID_EMPTY);
    const int c = (v.m_gridSize - 1) / 2;
    (*v.m_depthGrid)[c + 10][c + 20] = 475; // 10 m east, 20 m south of the origin
    CWaypoints& waypoints = Context().m_waypoints;
    const int before = waypoints.m_positions.GetSize();
    // Pixel (0, 0) is the reference position, the origin here: one metre per pixel.
    RightClick(32982, {10, 20});
    ASSERT_EQ(waypoints.m_positions.GetSize(), before + 1);
    EXPECT_DOUBLE_EQ(waypoints.m_positions[before].depth, 4.75);
    RightClick(32982, {-5000, 0}); // outside the grid
    ASSERT_EQ(waypoints.m_positions.GetSize(), before + 2);
    EXPECT_DOUBLE_EQ(waypoints.m_positions[before + 1].depth, 0.0);
}

// Mark Waypoint is greyed in edit mode, and its key, its menu row and both context menu items
// follow that one rule: nothing is added there.
TEST_F(ContextMenuTest, MarkWaypointRunsOnlyWhereItsRuleEnablesIt) {
    CKelvorPCView& v = View();
    m_doc.m_soundings.Add(Sounding(58.0, 12.0));
    m_doc.m_soundings.Add(Sounding(58.0001, 12.0));
    CWaypoints& waypoints = Context().m_waypoints;
    struct Case {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"menu", [this] { View().OnCommand(591); }},
        {"key X",
         [this] {
             View().OnKeyDown('X', 1, 0);
             View().OnKeyUp('X', 1, 0);
         }},
        {"2D context menu", [this] { RightClick(32982, {10, 20}); }},
    };
    for (const bool editMode : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (editMode ? " in" : " outside") << " edit mode");
            v.m_editMode = editMode ? 1 : 0;
            CmdUI ui;
            ASSERT_TRUE(v.OnUpdateCommand(591, ui));
            EXPECT_EQ(ui.enabled, !editMode);
            const int before = waypoints.m_positions.GetSize();
            c.run();
            EXPECT_EQ(waypoints.m_positions.GetSize(), before + (editMode ? 0 : 1));
        }
    v.m_editMode = 1;
    const PopupMenu* menu = RightClick(0, {10, 20});
    ASSERT_NE(Item(menu, 32982), nullptr);
    EXPECT_FALSE(Item(menu, 32982)->enabled);
}

// A waypoint marked where the map holds no value takes the depth of the sounding there, or none
// (0) where there is no sounding; never the empty cell's marker as a depth.
TEST_F(ContextMenuTest, AWaypointWhereTheMapHasNoValueTakesTheSoundingsDepthOrNone) {
    CKelvorPCView& v = View();
    v.m_depthGrid->Fill(MAPGRID_EMPTY);
    const int c = (v.m_gridSize - 1) / 2;
    (*v.m_depthGrid)[c + 10][c + 20] = 475; // 10 m east, 20 m south of the origin
    CBvData sounding = Sounding(58.0, 12.0);
    const CKvrData at = v.LocalToLatLon(v.m_origin, 30, 40, 1.0); // 30 m east, 40 m south
    sounding.lat = at.lat;
    sounding.lon = at.lon;
    sounding.depth = 8.7f;
    m_doc.m_soundings.Add(Sounding(58.01, 12.0));
    m_doc.m_soundings.Add(sounding);
    CWaypoints& waypoints = Context().m_waypoints;
    struct Case {
        const char* name;
        IntPoint pixel; //!< one metre a pixel east and south of the origin
        double depth;
    } cases[] = {
        {"a map value", {10, 20}, 4.75},
        {"an empty cell on a sounding", {31, 41}, 8.7f},
        {"an empty cell away from soundings", {100, 100}, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The context menu, then Ctrl+double-click while browsing.
        const int before = waypoints.m_positions.GetSize();
        RightClick(32982, k.pixel);
        v.m_browseMode = 1;
        v.OnLButtonDblClk(MK_LBUTTON | MK_CONTROL, k.pixel);
        v.m_browseMode = 0;
        ASSERT_EQ(waypoints.m_positions.GetSize(), before + 2);
        EXPECT_DOUBLE_EQ(waypoints.m_positions[before].depth, k.depth);
        EXPECT_DOUBLE_EQ(waypoints.m_positions[before + 1].depth, k.depth);
    }
}

TEST_F(ContextMenuTest, LeftClickInTheTopStripOrTheBarOpensTheMenu) {
    CKelvorPCView& v = View();
    v.OnLButtonDown(MK_LBUTTON, {400, 10});
    ASSERT_EQ(m_services->m_popupMenus.size(), 1u);
    EXPECT_NE(Item(&m_services->m_popupMenus.back(), 32855), nullptr); // the 2D menu's "Back"

    // The free part of the full-screen bar, right of the latches.
    v.m_genSet.m_fullScreen = 1;
    v.m_barHeight = 40;
    v.m_barButtonWidth = 50;
    v.m_chartWidth = 800;
    v.OnLButtonUp(0, {700, 590});
    EXPECT_EQ(m_services->m_popupMenus.size(), 2u);
}

class StartPageMenuTest : public ContextMenuTest {
protected:
    void SetUp() override {
        ContextMenuTest::SetUp();
        CKelvorPCView& v = View();
        v.m_originValid = 0;
        v.m_panelLeft = 20;
        v.m_panelRightX = 680; // menus open for 148 < x < 660
        v.m_genSet.m_fullScreen = 0;
        v.m_bkgViewArea.attr = 800;
        v.m_bkgViewArea.quality = 600;
        v.m_bkgViewArea.lat = 58.1;
        v.m_bkgViewArea.lon = 11.8;
        v.m_bkgViewArea.aux1 = 12.2;
        v.m_bkgViewArea.aux2 = 57.9;
    }
    std::vector<int> Ids(const PopupMenu* menu) {
        std::vector<int> ids;
        if (menu)
            for (const PopupMenuItem& i : *menu) ids.push_back(i.id);
        return ids;
    }
};

TEST_F(StartPageMenuTest, OnlyClicksBetweenTheButtonColumnsOpenAMenu) {
    CKelvorPCView& v = View();
    struct Case {
        IntPoint at;
        std::vector<int> ids;
    } cases[] = {
        {{100, 300}, {}},             // the left column
        {{148, 300}, {}},             // its margin
        {{660, 300}, {}},             // the right column's margin
        {{300, 10}, {32991}},         // the top strip
        {{300, 300}, {32990, 33010}}, // the map, no file under the pointer
    };
    for (const Case& c : cases) {
        m_services->m_timers[15] = 1000;
        v.m_hoverShown = 1;
        const int invalidated = m_services->m_invalidateCount;
        EXPECT_EQ(Ids(RightClick(0, c.at)), c.ids) << c.at.x << "," << c.at.y;
        EXPECT_EQ(m_services->m_timers.count(15), 0u);
        EXPECT_EQ(v.m_hoverShown, 0);
        EXPECT_EQ(m_services->m_invalidateCount > invalidated, !c.ids.empty());
    }
    // Full screen: the bottom bar shows the top strip's menu, marked.
    v.m_genSet.m_fullScreen = 1;
    v.m_barHeight = 40;
    const PopupMenu* bar = RightClick(0, {300, 590});
    ASSERT_EQ(Ids(bar), std::vector<int>{32991});
    EXPECT_TRUE((*bar)[0].checked);
    RightClick(32991, {300, 590});
    EXPECT_EQ(v.m_genSet.m_fullScreen, 0);
    EXPECT_FALSE(m_frame.m_fullScreen);
    EXPECT_EQ(ReadSetting("FullScreen"), 0);
}

TEST_F(StartPageMenuTest, MapHereMakesAChartAroundTheClickedPoint) {
    CKelvorPCView& v = View();
    v.m_genSet.m_showCommunity = 1;
    EXPECT_EQ(Ids(RightClick(0)), (std::vector<int>{33013, 33010}));
    v.m_genSet.m_showCommunity = 0;
    const CKvrData at = CBkgMap::PixelToGeo(v.m_bkgViewArea, 400, 300);
    RightClick(32990);
    EXPECT_EQ(v.m_originValid, 1);
    EXPECT_DOUBLE_EQ(v.m_origin.lat, at.lat);
    EXPECT_DOUBLE_EQ(v.m_origin.lon, at.lon);
    EXPECT_EQ(Context().m_waypoints.m_gotoRequest, 0);
}

TEST_F(StartPageMenuTest, AFileUnderThePointerCanBeOpened) {
    CKelvorPCView& v = View();
    v.m_startFileHit = 1;
    v.m_startFileName = QStringLiteral("/charts/lake.mvd");
    EXPECT_EQ(Ids(RightClick(0)), (std::vector<int>{32990, 32993, 32995, 33010}));
    EXPECT_EQ(v.m_startFileHit, 0); // taken by the click

    v.m_startFileHit = 1;
    RightClick(32993);
    EXPECT_EQ(m_recording->m_inPlace, std::vector<QString>{v.m_startFileName});
    v.m_startFileHit = 1;
    RightClick(32995);
    EXPECT_EQ(m_recording->m_editOnly, std::vector<QString>{v.m_startFileName});
}

} // namespace
