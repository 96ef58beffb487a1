// The chart view's command table: the update rules as a table over the view's state, the table's
// completeness, dispatch by id, and the handlers built with it.
#include "app/view_document.h"
#include "chart_view_fixture.h"
#include "engine/map_job.h"
#include "platform/messages.h"
#include "view/view_commands.h"

#include <QFile>
#include <QRegularExpression>
#include <set>
#include <vector>

namespace {

using viewcmd::RuleState;

//! The rule's answer (enabled, checked) for `id` in `s`.
CmdUI RuleOf(int id, const RuleState& s) {
    const viewcmd::Command* c = viewcmd::Find(id);
    EXPECT_NE(c, nullptr) << id;
    // The failure is already recorded above. Returning a default answer lets the calling test go
    // on to its other ids instead of dereferencing null.
    if (!c) return {};
    // A row without a rule counts as enabled and unticked. This asks the rule alone; whether the
    // row has a handler only matters in viewcmd::Update.
    return c->rule ? c->rule(s) : CmdUI{true, false};
}

TEST(CommandTable, HoldsEveryCommandOnceWithItsLabel) {
    // Every id of the chart window's menus and toolbar.
    const std::vector<int> ids = {
        608,   609,   610, 611, 612, 613, 614,   615,   616,   617,   618,   584,   562,
        563,   645,   564, 565, 549, 558, 546,   547,   621,   32942, 32943, 32944, 32945,
        32946, 555,   556, 557, 620, 552, 553,   554,   550,   551,   624,   599,   622,
        623,   601,   592, 587, 593, 585, 581,   586,   541,   527,   529,   533,   531,
        528,   536,   538, 539, 530, 526, 535,   537,   534,   540,   532,   32984, 32985,
        588,   590,   589, 600, 591, 560, 559,   578,   582,   583,   577,   57601, 57603,
        57604, 545,   561, 574, 604, 575, 572,   514,   32980, 576,   594,   598,   595,
        596,   597,   602, 603, 579, 580, 57607, 57608, 57609, 32986, 32987, 32999, 33010,
        33011, 33000, 566, 570, 569, 626, 625,   627,   571,   2019,  568,   567,
        viewcmd::kAdjustBackgroundMap};
    // The set does two jobs: insert reports an id that appears twice, and the comparison after the
    // loop fails both for a row that is absent and for one the list does not know.
    std::set<int> seen;
    for (const viewcmd::Command& c : viewcmd::Commands()) {
        EXPECT_TRUE(seen.insert(c.id).second) << "twice: " << c.id;
        EXPECT_NE(std::string(c.label), "") << c.id;
    }
    EXPECT_EQ(seen, std::set<int>(ids.begin(), ids.end()));
    EXPECT_STREQ(viewcmd::Find(531)->label, "(1) Press button (2) Double-click endpoint");
    EXPECT_STREQ(viewcmd::Find(601)->label, "Create waypoint from averaged 'Open' data");

    // The handlers built so far are bound; the others wait for their features.
    const std::set<int> built = {608, 609, 610, 611, 612, 613, 614, 615, 616, 617, 549, 585, 541,
                                 527, 529, 533, 531, 588, 589, 32980, 553, 554, 550, 551, 575,
                                 // settings, zoom, map and data commands
                                 559, 578, 546, 547, 621, 555, 556, 557, 620, 552, 562, 563, 645,
                                 564, 565, 558, 624, 591, 560, 600, 586, 32984, 32985, 583, 577,
                                 // map tools
                                 599, 601, 622, 623,
                                 // exports and the screenshot
                                 594, 595, 596, 597, 579, 598,
                                 // live link
                                 581, 593, 592, 587, 582, 532,
                                 // chart file index
                                 545, 561, 574, 604,
                                 // live chart export, line and contour to track
                                 576, 602, 603,
                                 // sounding edits and Clear Area
                                 528, 530, 526, 534, 535, 536, 537, 538, 539, 540, 590,
                                 // 3D aspect steps
                                 32942, 32943, 32944, 32945, 32946,
                                 // printing, clipboard, background map, chart card, Flankview
                                 580, 57607, 57608, 57609, 618, 584, 32987, 32999, 33000, 566, 570,
                                 569, 626, 625, 627, 571, 2019, 568, 567,
                                 // chart-card content update and batch update
                                 32986, 33010, 33011,
                                 // the background offset
                                 viewcmd::kAdjustBackgroundMap};
    // The comparison works in both directions. A row that loses its handler fails, and so does a
    // row that gains one without being added to the set above, so the set has to change together
    // with the table.
    for (const viewcmd::Command& c : viewcmd::Commands())
        EXPECT_EQ(c.handler != nullptr, built.count(c.id) == 1) << c.id;
}

TEST(CommandTable, UpdateRulesFollowTheViewState) {
    RuleState empty; // no origin, no data, nothing running
    for (int id : {57603, 57604, 555, 552, 600, 591, 621, 624})
        EXPECT_FALSE(RuleOf(id, empty).enabled) << id;
    // Differs from the empty state only in the origin, which shows that an origin by itself does
    // not enable 624. The chart state below adds data, soundings and map data, and the same id
    // becomes enabled.
    RuleState emptyWindow; // a position shown, no chart to hold a grid origin
    emptyWindow.origin = true;
    EXPECT_FALSE(RuleOf(624, emptyWindow).enabled);
    RuleState chart;
    chart.origin = true;
    chart.docHasData = true;
    chart.soundings = 2;
    chart.mapData = true;
    for (int id : {57603, 57604, 555, 552, 600, 591, 621, 624})
        EXPECT_TRUE(RuleOf(id, chart).enabled) << id;

    // Copied from the chart state, so demo is the only difference between the two: it disables
    // 592, ticks 587 and enables 557, which the plain chart leaves disabled.
    RuleState demo = chart;
    demo.demo = true;
    EXPECT_FALSE(RuleOf(592, demo).enabled);
    EXPECT_FALSE(RuleOf(592, demo).checked);
    EXPECT_TRUE(RuleOf(587, demo).checked);
    EXPECT_TRUE(RuleOf(557, demo).enabled);
    EXPECT_FALSE(RuleOf(557, chart).enabled); // neither live nor demo nor local

    // The tick of 608 needs both the wish to show the map and a map to show. With showMap alone it
    // is neither ticked nor enabled; once a map exists it is both, and edit mode then disables it.
    RuleState noMap = chart;
    noMap.showMap = true;
    EXPECT_FALSE(RuleOf(608, noMap).checked);
    EXPECT_FALSE(RuleOf(608, noMap).enabled);
    noMap.map = true;
    EXPECT_TRUE(RuleOf(608, noMap).checked);
    noMap.edit = true;
    EXPECT_FALSE(RuleOf(608, noMap).enabled);

    // Area In View: regional, no chart, and a window below 2500 km².
    RuleState card;
    card.regional = true;
    // 49 km by 49 km is 2401 km², just under the limit. The 50 km square further down is exactly
    // 2500 km² and is already refused, so the limit itself is excluded.
    card.windowAreaM2 = 49000.0 * 49000.0;
    EXPECT_TRUE(RuleOf(33010, card).enabled);
    card.windowAreaM2 = 50000.0 * 50000.0;
    EXPECT_FALSE(RuleOf(33010, card).enabled);
    // 33011 has no such area limit: it stays enabled at the size that disables 33010, and only the
    // origin set next turns it off.
    EXPECT_TRUE(RuleOf(33011, card).enabled);
    card.origin = true;
    EXPECT_FALSE(RuleOf(33011, card).enabled);

    // One case per rule that is more than a tick.
    struct Case {
        int id;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Each one sets just the fields its case needs and leaves the others at their defaults.
        void (*set)(RuleState&);
        bool enabled;
        bool checked;
    };
    // Several rows for one id change a field at a time to show which one decides. For example,
    // 32984 is disabled with an undoCount of 1 and enabled with 2, then disabled again when
    // creating or filtering is added, while view3D makes no difference. 32985 needs a redoCount of
    // only 1.
    const Case cases[] = {
        {585, [](RuleState& s) { s.logging = false; }, true, true},
        {585, [](RuleState& s) { s.logging = true; }, true, false},
        {556, [](RuleState& s) { s.map = true; }, true, false},
        {556, [](RuleState& s) { s.map = s.mapFiltered = true; }, false, false},
        {556, [](RuleState& s) { s.map = s.preFilter = true; }, false, false},
        {556, [](RuleState& s) { s.map = s.filtering = true; }, true, true},
        {555, [](RuleState& s) { s.origin = s.mapData = s.local = true; }, false, false},
        {555, [](RuleState& s) { s.origin = s.mapData = s.creating = true; }, true, true},
        // Greyed with fewer records than a map needs, where it would do nothing.
        {555, [](RuleState& s) { s.origin = true, s.soundings = 1, s.mapData = false; }, false,
         false},
        {620, [](RuleState& s) { s.busy = true; }, false, false},
        {620, [](RuleState& s) { s.busy = s.local = true; }, true, false},
        {599, [](RuleState& s) { s.map = true; }, true, false},
        {599, [](RuleState& s) { s.map = s.busy = true; }, false, false},
        {623, [](RuleState& s) { s.connected = true; }, false, false},
        {601, [](RuleState& s) { s.soundings = 1; }, false, false},
        {601, [](RuleState& s) { s.soundings = 2; }, true, false},
        {593, [](RuleState& s) { s.connected = true; }, true, false},
        {593, [](RuleState& s) { s.demo = true; }, true, false},
        {593, [](RuleState& s) { s.linkDropped = true; }, true, false},
        {593, [](RuleState& s) { (void)s; }, false, false},
        {549, [](RuleState& s) { s.origin = true; }, false, false},
        {549, [](RuleState& s) { s.origin = s.sounderView = true, s.soundings = 1; }, true, true},
        {558, [](RuleState& s) { s.map = s.view3D = true; }, true, true},
        {558, [](RuleState& s) { s.map = s.creating = true; }, false, false},
        {586, [](RuleState& s) { s.edit = true; }, true, true},
        {586, [](RuleState& s) { s.view3D = true; }, false, false},
        {532, [](RuleState& s) { s.local = true; }, false, false},
        {32984, [](RuleState& s) { s.undoCount = 1; }, false, false},
        {32984, [](RuleState& s) { s.undoCount = 2; }, true, false},
        {32985, [](RuleState& s) { s.redoCount = 1; }, true, false},
        // Not while a map is made from the soundings they give back.
        {32984, [](RuleState& s) { s.undoCount = 2, s.creating = true; }, false, false},
        {32984, [](RuleState& s) { s.undoCount = 2, s.filtering = true; }, false, false},
        {32985, [](RuleState& s) { s.redoCount = 1, s.local = true; }, false, false},
        {32984, [](RuleState& s) { s.undoCount = 2, s.view3D = true; }, true, false},
        {588, [](RuleState& s) { s.origin = true, s.toolMode = 1; }, true, true},
        {588, [](RuleState& s) { s.origin = s.view3D = true; }, false, false},
        {589, [](RuleState& s) { s.origin = true, s.toolMode = 33; }, true, true},
        {590, [](RuleState& s) { s.mosaic = true, s.toolMode = 2; }, true, true},
        {590, [](RuleState& s) { (void)s; }, false, false},
        {600, [](RuleState& s) { s.origin = s.measureMode = true; }, true, true},
        {583, [](RuleState& s) { s.edit = true; }, false, false},
        {574, [](RuleState& s) { s.cfiActive = true; }, true, false},
        {604, [](RuleState& s) { s.cfiActive = s.cfiLoading = true; }, false, false},
        {545, [](RuleState& s) { s.origin = true; }, true, false},
        {594, [](RuleState& s) { s.mosaic = true; }, true, false},
        {598, [](RuleState& s) { s.map = s.demo = true; }, false, false},
        // A map out of date would be drawn with the mosaic: the images wait until it is remade.
        {594, [](RuleState& s) { s.mosaic = s.mapBehind = true; }, false, false},
        {598, [](RuleState& s) { s.mosaic = s.mapBehind = true; }, false, false},
        {595, [](RuleState& s) { s.map = true; }, true, false},
        {595, [](RuleState& s) { s.map = s.mosaicShown = true; }, false, false},
        {597, [](RuleState& s) { s.busy = true; }, false, false},
        {603, [](RuleState& s) { s.contourSelected = true; }, true, false},
        {563, [](RuleState& s) { s.hardness = true, s.displayLayer = 1; }, true, true},
        {645, [](RuleState& s) { s.displayLayer = 2; }, false, true},
        {564, [](RuleState& s) { s.roughness = true; }, true, false},
        {562, [](RuleState& s) { s.displayLayer = 0; }, true, true},
        {618, [](RuleState& s) { s.backgroundOn = true; }, true, true},
        {32944, [](RuleState& s) { s.arCtrl = 50; }, true, true},
        {32946, [](RuleState& s) { s.arCtrl = 50; }, true, false},
        {32986, [](RuleState& s) { s.regional = s.map = true; }, true, false},
        {32986, [](RuleState& s) { s.regional = s.map = s.demo = true; }, false, false},
        {32986, [](RuleState& s) { s.regional = s.mosaicShown = true, s.displayLayer = -1; }, true,
         false},
        {32986, [](RuleState& s) { s.regional = s.mosaicShown = s.drawing = true; }, false, false},
        {32987, [](RuleState& s) { s.regional = true; }, true, false},
        {32987, [](RuleState& s) { s.regional = s.backgroundOn = true, s.backgroundSource = 2; },
         false, false},
        {32987, [](RuleState& s) { s.regional = s.origin = true; }, false, false},
        {566, [](RuleState& s) { s.mosaic = s.mosaicShown = true; }, true, true},
        {626, [](RuleState& s) { s.mosaic = s.origin = true; }, true, false},
        {627, [](RuleState& s) { s.mosaic = s.origin = s.drawing = true; }, false, false},
        {570, [](RuleState& s) { s.drawing = true; }, false, false},
        {571, [](RuleState& s) { s.liveFlankview = s.liveDrawStopped = true; }, true, true},
        {2019, [](RuleState& s) { s.scanIndex = true; }, true, false},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so that no field set by one row can influence the next and
        // the rows may stand in any order.
        RuleState s;
        c.set(s);
        const CmdUI ui = RuleOf(c.id, s);
        // The message names the id but not the row. Where an id has several rows, the expected and
        // actual values help to tell which of them failed.
        EXPECT_EQ(ui.enabled, c.enabled) << c.id;
        EXPECT_EQ(ui.checked, c.checked) << c.id;
    }
}

TEST(CommandTable, UnboundCommandsShowDisabledAndBoundOnesTheirRule) {
    RuleState s;
    s.liveFlankview = true;
    s.liveDrawStopped = true;
    // Update joins the rule's answer with the question whether the row can run at all, so the
    // state has to satisfy the rule of 571 first; otherwise a disabled result could come from
    // either source.
    const CmdUI stopLiveDraw = viewcmd::Update(*viewcmd::Find(571), s);
    EXPECT_TRUE(stopLiveDraw.enabled);
    EXPECT_TRUE(stopLiveDraw.checked);
    // A row without its handler (whichever rows are still waiting) shows disabled.
    viewcmd::Command unbound = *viewcmd::Find(579);
    // The row was copied by value, so clearing the handler here leaves the shared table as it was.
    // The check on 579 two lines down still finds its handler.
    unbound.handler = nullptr;
    EXPECT_FALSE(viewcmd::Update(unbound, s).enabled);
    EXPECT_TRUE(viewcmd::Update(*viewcmd::Find(579), s).enabled);
    // The application runs Save; the view only adds the rule.
    s.origin = s.docHasData = true;
    // 57603 has no handler in the table either, yet it is not disabled like the unbound copy
    // above: for a command the application runs, the rule alone decides.
    EXPECT_TRUE(viewcmd::Update(*viewcmd::Find(57603), s).enabled);
    EXPECT_TRUE(viewcmd::Update(*viewcmd::Find(609), s).enabled);
}

// Adds a document with the view attached to it and records map jobs by their mode, so the tests
// can check which job a command asks for, and in which order.
class CommandViewTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        // Has to come before MakeView, because the view takes its settings while it is being made.
        WriteSetting("InternalMapSizeCBox", 0);
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        m_view->m_runMapJobHook = [this](int mode) { m_jobs.push_back(mode); };
    }
    void TearDown() override {
        // The view has to go first, while the services and the frame it was made with still exist;
        // the base class takes down its own part afterwards.
        m_view.reset();
        ChartViewTest::TearDown();
    }
    // The records differ only in latitude. A step of 1e-5 degrees is about 1.1 m, so they form a
    // short line running north at a constant depth of 3 m.
    void AddSoundings(int n) {
        for (int i = 0; i < n; ++i) {
            CBvData d;
            d.lat = 57.0 + i * 1e-5;
            d.lon = 11.0;
            d.depth = 3.0f;
            m_doc.m_soundings.Add(d);
        }
    }

    // Declared before m_view, so that it is also destroyed after it: members are destroyed in
    // reverse order, and the view is attached to this document.
    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
    std::vector<int> m_jobs;
};

TEST_F(CommandViewTest, DispatchRunsBuiltHandlersAndIgnoresTheRest) {
    CKelvorPCView& v = *m_view;
    v.m_showGrid = 1;
    // Making the view may already have asked for repaints, so the check below compares with this
    // count and not with zero.
    const int repaints = m_services->m_invalidateCount;
    EXPECT_TRUE(v.OnCommand(609));
    EXPECT_EQ(v.m_showGrid, 0);
    EXPECT_GT(m_services->m_invalidateCount, repaints);
    CmdUI ui;
    // The update reads the state the command has just changed: m_showGrid went from 1 to 0, so the
    // tick is gone while the command stays enabled.
    ASSERT_TRUE(v.OnUpdateCommand(609, ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_FALSE(ui.checked);

    // Save Screenshot, always enabled; cancelled in its chooser it does nothing and says
    // nothing.
    v.m_originValid = 1;
    v.m_mapExists = 1;
    // An empty path is how the queued answer stands for Cancel in the file chooser. It has to be
    // queued before the command asks for it.
    m_services->m_prompts.QueuePath(QString());
    EXPECT_TRUE(v.OnCommand(579));
    EXPECT_TRUE(m_jobs.empty());
    EXPECT_TRUE(m_services->m_prompts.Messages().empty());
    EXPECT_EQ(v.m_toolMode, 0);
    ASSERT_TRUE(v.OnUpdateCommand(579, ui));
    EXPECT_TRUE(ui.enabled);

    // The application's commands pass through; ids outside the table are not the view's.
    EXPECT_FALSE(v.OnCommand(57601));
    EXPECT_FALSE(v.OnCommand(12345));
    // 514 is a row of the table without a handler, and the view declines its update as well. 57603
    // on the next line also has no handler, but the view answers it with its rule.
    EXPECT_FALSE(v.OnUpdateCommand(514, ui));
    ASSERT_TRUE(v.OnUpdateCommand(57603, ui));
    EXPECT_FALSE(ui.enabled); // no data yet
    v.m_docHasData = 1;
    ASSERT_TRUE(v.OnUpdateCommand(57603, ui));
    EXPECT_TRUE(ui.enabled);
    ASSERT_TRUE(v.OnUpdateCommand(32980, ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_TRUE(v.OnCommand(32980));
    EXPECT_EQ(m_frame.m_closeRequests, 1); // queued: the main window closes afterwards
}

// The first call turns the map on and asks for the redraw job, the second turns it off and asks
// for the soundings alone. In 3D the third call still flips m_showMap to 1 but starts no job, so
// the count stays at two.
TEST_F(CommandViewTest, MapToggleRunsTheDisplayJobAndDepthLabelsDebounceTheRedraw) {
    CKelvorPCView& v = *m_view;
    v.m_showMap = 0;
    v.OnShowMap();
    v.OnShowMap();
    EXPECT_EQ(m_jobs, (std::vector<int>{MAPJOB_REDRAW_PLOT, MAPJOB_PLOT_SOUNDINGS}));
    v.m_view3D = 1;
    v.OnShowMap();
    EXPECT_EQ(m_jobs.size(), 2u);
    EXPECT_EQ(v.m_showMap, 1);

    v.OnShowDepthLabels();
    EXPECT_EQ(v.m_showDepthLabels, 1);
    // The toggle leaves the redraw to timer 19, set to 50, so several quick toggles can end in a
    // single redraw.
    EXPECT_EQ(m_services->m_timers.at(19), 50u);
}

// The index is held between 0 and the last sounding. With steps of 4 it goes from 5 to 1, then to
// 0 instead of -3; forward it goes to 4 and 8, then to 9 instead of 12.
TEST_F(CommandViewTest, EditStepsMoveByTheZoomStepWithinTheSoundings) {
    CKelvorPCView& v = *m_view;
    AddSoundings(10);
    v.m_zoomStep = 60; // 60 / 15 = 4 soundings a step
    v.m_editIndex = 5;
    v.OnMoveBackward();
    EXPECT_EQ(v.m_editIndex, 1);
    v.OnMoveBackward();
    EXPECT_EQ(v.m_editIndex, 0);
    v.OnMoveForward();
    v.OnMoveForward();
    EXPECT_EQ(v.m_editIndex, 8);
    v.OnMoveForward();
    EXPECT_EQ(v.m_editIndex, 9); // not beyond the last
    // Ctrl stays down for both calls below, since the key remains in the set. With it held a step
    // ignores the zoom and jumps straight to the first or the last sounding.
    m_services->m_keysDown.insert(VK_CONTROL);
    v.OnMoveBackward();
    EXPECT_EQ(v.m_editIndex, 0);
    v.OnMoveForward();
    EXPECT_EQ(v.m_editIndex, 9);
}

TEST_F(CommandViewTest, EditModesToolsAndLogging) {
    CKelvorPCView& v = *m_view;
    v.m_editMode = 1; // the modes of edit mode
    v.OnAddPointMode();
    // The two modes exclude each other: choosing one clears the other. The test goes there and
    // back, so that both directions are covered.
    v.OnDeleteRangeMode();
    EXPECT_EQ(v.m_addPointMode, 0);
    EXPECT_EQ(v.m_deleteRangeMode, 1);
    v.OnAddPointMode();
    EXPECT_EQ(v.m_deleteRangeMode, 0);

    // Quit editing clears every edit mode and the undo history, and resets the depth read-out.
    AddSoundings(2);
    m_doc.TakeSnapshot();
    m_doc.TakeSnapshot();
    // Makes sure there is a history to lose; without it, the count of 0 after quitting would prove
    // nothing.
    ASSERT_GT(m_doc.UndoCount(), 1);
    v.m_editMode = 1;
    m_frame.m_editToolbarShown = true;
    v.OnQuitEditing();
    // One sum checks all three flags: as they are 0 or 1, it is zero only when each of them is
    // cleared.
    EXPECT_EQ(v.m_editMode + v.m_addPointMode + v.m_deleteRangeMode, 0);
    EXPECT_FALSE(m_frame.m_editToolbarShown);
    EXPECT_EQ(m_services->m_timers.at(1), 100u);
    EXPECT_EQ(m_doc.UndoCount(), 0);

    // A point left from an earlier line, to show that starting the tool empties the line and does
    // not add to it.
    v.m_drawnLine.Add(CKvrData());
    v.OnDrawLine();
    EXPECT_EQ(v.m_toolMode, 1);
    EXPECT_EQ(v.m_drawnLine.GetSize(), 0);
    v.OnCreateDepthData(); // another tool is active: nothing
    EXPECT_EQ(v.m_toolMode, 1);
    // Choosing the line tool a second time puts it away. That frees the tool mode, which is why
    // the next call can now enter mode 3, although the same call did nothing while mode 1 was
    // active.
    v.OnDrawLine();
    v.OnCreateDepthData();
    EXPECT_EQ(v.m_toolMode, 3);
    // Mode 33 does not block this handler as mode 1 did: the call ends it and returns the tool
    // mode to 0.
    v.m_toolMode = 33;
    v.OnCreateDepthData();
    EXPECT_EQ(v.m_toolMode, 0);

    // Logging goes back on only when no gridding job runs and nobody edits.
    v.m_logging = 1;
    // Switching logging off needs no condition. The calls that follow try to switch it back on,
    // first with only a gridding job and then with only edit mode in the way, so each is shown to
    // block it alone.
    v.OnStopLog();
    EXPECT_EQ(v.m_logging, 0);
    v.m_gridJob = 1;
    v.OnStopLog();
    EXPECT_EQ(v.m_logging, 0);
    v.m_gridJob = 0;
    v.m_editMode = 1;
    v.OnStopLog();
    EXPECT_EQ(v.m_logging, 0);
    v.m_editMode = 0;
    v.OnStopLog();
    EXPECT_EQ(v.m_logging, 1);
}

TEST_F(CommandViewTest, RegisteredMessagesWithoutHandlersAreIgnored) {
    // A false result tells the caller that the view did not take the message. It is the same for a
    // name the program uses and for one it does not know.
    EXPECT_FALSE(m_view->OnRegisteredMessage(
        platform::RegisterWindowMessage("UWM_KVR_SLAB_DRAW_SYNC"), 1, 2));
    EXPECT_FALSE(m_view->OnRegisteredMessage(platform::RegisterWindowMessage("UNKNOWN_MSG"), 0, 0));
}

} // namespace

TEST(CommandTable, TheReadmeSaysWhereEachCommandItNamesSits) {
    QFile readme(QStringLiteral(MAREVO_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    // Joining the text into one line lets a claim match even where the README wraps it in the
    // middle.
    const QString text = QString::fromUtf8(readme.readAll()).simplified(); // one line
    // "(598, on the Export menu)" or "(598, no menu entry)".
    const QRegularExpression claim(
        QStringLiteral(R"(\((\d+), (no menu entry|on the (\w+) menu)\))"));
    int claims = 0;
    // For "(598, on the Export menu)" the first group holds 598 and the third holds Export. For
    // "no menu entry" the third group stays empty, which is how the two forms are told apart
    // below.
    for (auto it = claim.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++claims;
        const viewcmd::Command* command = viewcmd::Find(m.captured(1).toInt());
        // Ends the test at an unknown id, because the lines below read the row through this
        // pointer.
        ASSERT_NE(command, nullptr) << m.captured(0).toStdString();
        // A row without a menu has a null pointer, turned into an empty string here. The & that
        // marks the shortcut letter is removed, so that E&xport would compare equal to Export.
        const QString menu = command->menu ? QString::fromLatin1(command->menu).remove('&') : "";
        if (m.captured(3).isEmpty())
            EXPECT_TRUE(menu.isEmpty())
                << m.captured(0).toStdString() << ": " << menu.toStdString();
        else
            EXPECT_EQ(menu, m.captured(3)) << m.captured(0).toStdString();
    }
    // Without this the test would pass with nothing checked if the README's wording changed and
    // the pattern no longer matched.
    EXPECT_GE(claims, 1); // the README places Create Mobile Map
}
