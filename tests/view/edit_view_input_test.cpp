/*
 * Drives an editor view through its input handlers (keys, mouse clicks, wheel, timer and menu
 * commands) and checks what they do to the soundings, the view's modes and the undo history. Input
 * goes into the view's handler or OnCommand, the view changes the shared document m_doc, and the
 * assertions read the result back from the document, the view's fields and the recording services.
 * Popup choices, prompt answers and dialog values have to be set before the input that uses them,
 * because the handler consumes them while it runs. Tests that begin without a Fill call rely on
 * six soundings of 2 to 12 m being loaded already. Later steps in a test often build on the state
 * left by earlier ones, so reordering them changes the expected numbers.
 */
#include "view/edit_commands_fixture.h"

#include "platform/archive.h"

#include <functional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

constexpr unsigned kLeft = MK_LBUTTON;

//! A key stroke in the editor: the press reaches the view, then the release.
void TypeEditorKey(CKelvorPCEditView& v, unsigned key) {
    // The handler gets no modifier state in its arguments, so a test that needs Ctrl sets it with
    // HoldKey before calling this.
    v.OnKeyDown(key, 1, 0);
    v.OnKeyUp(key, 1, 0);
}

// A click in add-point mode inserts after the edit point and makes the new sounding the edit
// point. Its depth is copied from the last sounding when it goes at the end, and is otherwise the
// mean of its two neighbours.
TEST_F(EditViewTest, AddedPointTakesTheLastDepthAtTheEndAndTheMeanBetweenTwo) {
    Fill(3); // 2, 4, 6 m
    View().OnCommand(533);
    // 20 pixels to the right of the last sounding, so the position check below can tell the new
    // point from the one it was added after.
    const IntPoint at{PixelOf(2).x + 20, PixelOf(2).y};
    View().OnLButtonDown(kLeft, at);
    ASSERT_EQ(m_doc.m_soundings.GetSize(), 4);
    EXPECT_EQ(m_doc.m_soundings[3].depth, 6.0f);
    EXPECT_EQ(View().m_editIndex, 3);
    EXPECT_EQ(View().m_lastPosition.lat, m_doc.m_soundings[3].lat);
    const IntPoint placed = PixelOf(3);
    EXPECT_EQ(placed.x, at.x);
    EXPECT_EQ(placed.y, at.y);

    // With the edit point moved back to 0, the new sounding goes between the 2 m and 4 m ones: (2
    // + 4) / 2 = 3 m at index 1. The later soundings move up by one.
    View().m_editIndex = 0;
    View().OnLButtonDown(kLeft, {PixelOf(0).x, PixelOf(0).y + 10});
    ASSERT_EQ(m_doc.m_soundings.GetSize(), 5);
    EXPECT_EQ(Depths(), (std::vector<float>{2.0f, 3.0f, 4.0f, 6.0f, 6.0f}));
    EXPECT_EQ(View().m_editIndex, 1);
    EXPECT_EQ(View().m_addPointMode, 1); // the mode stays on
    EXPECT_EQ(View().m_dragging, 0);
    // One undo step per added point, so two clicks can be undone separately.
    EXPECT_EQ(Snapshots(), 2);
    EXPECT_TRUE(m_doc.IsModified());
}

// With no soundings there is no edit point to centre on and no depth to copy. The drag then starts
// from a position equal to the reference, and the added point gets depth -1.
TEST_F(EditViewTest, OnAFileWithoutSoundingsAnAddedPointHasNoDepthAndADragFollowsTheLastPosition) {
    Fill(0);
    View().OnLButtonDown(kLeft, {400, 300});
    EXPECT_EQ(View().m_dragging, 1);
    EXPECT_EQ(View().m_freeCentre.lat, m_reference.lat);
    // The drag has to end here, because the next press at the same pixel is meant to add a point.
    View().OnLButtonUp(kLeft, {400, 300});
    View().OnCommand(533);
    View().OnLButtonDown(kLeft, {400, 300});
    ASSERT_EQ(m_doc.m_soundings.GetSize(), 1);
    EXPECT_EQ(m_doc.m_soundings[0].depth, -1.0f);
    EXPECT_EQ(View().m_editIndex, 0);
    // The drag leaves no undo step; the single one comes from the added point.
    EXPECT_EQ(Snapshots(), 1);
}

// Switching one mode on switches the other off, so a click can't be taken for both an added point
// and the end of a range.
TEST_F(EditViewTest, AddPointAndDeleteRangeModesExcludeEachOther) {
    View().OnCommand(533);
    View().OnCommand(531);
    EXPECT_EQ(View().m_addPointMode, 0);
    EXPECT_EQ(View().m_deleteRangeMode, 1);
    View().OnCommand(533);
    EXPECT_EQ(View().m_addPointMode, 1);
    EXPECT_EQ(View().m_deleteRangeMode, 0);
    View().OnCommand(586); // leaving edit mode ends both
    EXPECT_EQ(View().m_editMode, 0);
    EXPECT_EQ(View().m_addPointMode, 0);
    EXPECT_FALSE(m_frame.m_editToolbarShown);
    // An index other than the last shows that entering edit mode again moves the edit point to the
    // last sounding, 5 of 0 to 5, and does not keep the old one.
    View().m_editIndex = 2;
    View().OnCommand(586);
    EXPECT_EQ(View().m_editMode, 1);
    EXPECT_EQ(View().m_editIndex, 5);
    EXPECT_TRUE(m_frame.m_editToolbarShown);
}

// In edit mode Down and Delete remove the edit point, Left and Right jump to the first and last
// sounding, and Up does nothing. Outside edit mode the arrows pan the plan and leave the soundings
// alone.
TEST_F(EditViewTest, ArrowKeysStepDeleteOrPanByEditMode) {
    View().m_editIndex = 4;
    TypeEditorKey(View(), VK_UP); // nothing in edit mode
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 6);
    EXPECT_EQ(View().m_editIndex, 4);
    EXPECT_EQ(View().m_centreMode, 0);
    TypeEditorKey(View(), VK_DOWN);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 5);
    // Deleting index 4 of six moves the edit point back to 3.
    EXPECT_EQ(View().m_editIndex, 3);
    TypeEditorKey(View(), VK_DELETE);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 4);
    TypeEditorKey(View(), VK_LEFT);
    EXPECT_EQ(View().m_editIndex, 0);
    TypeEditorKey(View(), VK_RIGHT);
    // Four soundings remain after the two deletions, so the last index is 3.
    EXPECT_EQ(View().m_editIndex, 3);

    View().m_editMode = 0;
    TypeEditorKey(View(), VK_DOWN);
    TypeEditorKey(View(), VK_LEFT);
    TypeEditorKey(View(), VK_LEFT);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 4);
    EXPECT_EQ(View().m_centreMode, 1);
    // The first pan key fixes the plan's centre at the last position, and the offsets count from
    // there.
    EXPECT_EQ(View().m_freeCentre.lat, View().m_lastPosition.lat);
    EXPECT_EQ(View().m_panSouth, 30);
    // Each arrow press pans by 30 and the presses add up: one Down gives 30 south, two Lefts give
    // -60 east.
    EXPECT_EQ(View().m_panEast, -60);
    TypeEditorKey(View(), VK_ESCAPE);
    EXPECT_EQ(View().m_centreMode, 0);
}

// Each row is a key, whether Ctrl is held, and a check of the state the key should leave. The rows
// start from a depth range of 2 to 10, so D gives 3 to 11, U gives 1 to 9, and R, T, Q and W move
// one end by 1.
TEST_F(EditViewTest, KeyTableRunsItsCommands) {
    struct Case {
        unsigned key;
        bool ctrl;
        std::function<bool(CKelvorPCEditView&)> happened;
    } cases[] = {
        {VK_PRIOR, false, [](CKelvorPCEditView& v) { return v.m_zoomStep == 30; }},
        {'P', false, [](CKelvorPCEditView& v) { return v.m_zoomStep == 30; }},
        {VK_OEM_MINUS, false, [](CKelvorPCEditView& v) { return v.m_zoomStep == 120; }},
        {'M', false, [](CKelvorPCEditView& v) { return v.m_zoomStep == 120; }},
        {'D', false, [](CKelvorPCEditView& v) { return v.m_minDepth == 3 && v.m_maxDepth == 11; }},
        {'U', false, [](CKelvorPCEditView& v) { return v.m_minDepth == 1 && v.m_maxDepth == 9; }},
        {'R', false, [](CKelvorPCEditView& v) { return v.m_maxDepth == 11; }},
        {'T', false, [](CKelvorPCEditView& v) { return v.m_maxDepth == 9; }},
        {'Q', false, [](CKelvorPCEditView& v) { return v.m_minDepth == 3; }},
        {'W', false, [](CKelvorPCEditView& v) { return v.m_minDepth == 1; }},
        {'E', false, [](CKelvorPCEditView& v) { return v.m_maxDepth == 12; }},
        {'Z', true, [this](CKelvorPCEditView&) { return m_doc.m_soundings.GetSize() == 6; }},
        {'Z', false, [this](CKelvorPCEditView&) { return m_doc.m_soundings.GetSize() == 5; }},
    };
    for (const Case& c : cases) {
        // Refilled for each row, so that the deletion below always leaves five soundings. Ctrl+Z
        // then brings back six, while Z alone leaves five.
        Fill(6);
        View().OnCommand(528); // something to undo
        View().m_minDepth = 2;
        View().m_maxDepth = 10;
        // Set by hand so that each row also shows that a key press hides the hover read-out.
        View().m_hoverShown = 1;
        // Held keys stay in the services until cleared. Without this the Ctrl of one row would
        // carry over into the plain Z row after it.
        m_services->m_keysDown.clear();
        if (c.ctrl) HoldKey(VK_CONTROL);
        TypeEditorKey(View(), c.key);
        EXPECT_TRUE(c.happened(View())) << c.key << " ctrl " << c.ctrl;
        EXPECT_EQ(View().m_hoverShown, 0);
    }
    m_services->m_keysDown.clear();
    // With the minimum already at 0 the range can't move up, so U must leave the maximum at 10 and
    // not shrink the range.
    View().m_minDepth = 0; // U needs room above the range
    TypeEditorKey(View(), 'U');
    EXPECT_EQ(View().m_moveBoth, 0);
    EXPECT_EQ(View().m_maxDepth, 10);
}

// Centres the plan by offsets from the last position and leaves that position itself alone. The
// last position is 120 m east and 80 m south of the reference, so the pan needed is -120 east and
// -80 south, which means 80 north.
TEST_F(EditViewTest, KeyACentresThePlanOnTheReference) {
    View().m_editMode = 0;
    View().m_lastPosition = coords::LocalToLatLon(m_reference, 120.0, -80.0, 0.0);
    TypeEditorKey(View(), 'A');
    EXPECT_EQ(View().m_centreMode, 1);
    const IntPoint off = CWaypoints::GetOffsetMetres(View().PlanCentre(), View().m_reference);
    // The offsets are whole metres, so rounding may leave the centre up to 1 m off on each axis.
    EXPECT_LE(std::abs(off.x), 1);
    EXPECT_LE(std::abs(off.y), 1);
    EXPECT_EQ(View().m_panEast, -120);
    EXPECT_EQ(View().m_panSouth, -80);
}

// With six soundings the valid indexes are 0 to 5; other values leave the edit point where it was.
// The value 1L << 40 has zero in its low 32 bits, so narrowing it to int before the range check
// would wrongly select sounding 0.
TEST_F(EditViewTest, SetEditPointAcceptsOnlyASoundingsIndexAndDoesNotRepaint) {
    struct Case {
        long lParam;
        int editIndex;
    } cases[] = {{3, 3}, {0, 0}, {5, 5}, {6, 5}, {-1, 5}, {1L << 40, 5}};
    for (const Case& c : cases) {
        View().m_editIndex = 5;
        View().OnSetEditPoint(c.lParam);
        EXPECT_EQ(View().m_editIndex, c.editIndex) << c.lParam;
    }
    // The handler moves the index without asking for a repaint; a caller that wants the new point
    // drawn has to request it.
    EXPECT_EQ(Invalidates(), 0);
}

TEST_F(EditViewTest, DoubleClickPicksTheNearestSoundingByTheLargerOffset) {
    // Soundings every 6 pixels: 3 m apart at 2 pixels a metre; the radius is 10 m.
    const IntPoint p2 = PixelOf(2);
    // 2 pixels right and 1 down is 1 m and 0.5 m away from sounding 2, while its neighbours are at
    // least 2 m off.
    View().OnLButtonDblClk(kLeft, {p2.x + 2, p2.y + 1});
    EXPECT_EQ(View().m_editIndex, 2);
    m_doc.m_soundings[4].lat = m_doc.m_soundings[3].lat; // two on one spot: the first
    m_doc.m_soundings[4].lon = m_doc.m_soundings[3].lon;
    // Sounding 3 is 6 pixels right of sounding 2, so this click is 1 pixel from both 3 and 4. On a
    // tie the lower index wins.
    View().OnLButtonDblClk(kLeft, {p2.x + 5, p2.y + 1});
    EXPECT_EQ(View().m_editIndex, 3);
    View().OnLButtonDblClk(kLeft, {p2.x, p2.y + 21}); // 10.5 m away: outside the radius
    EXPECT_EQ(View().m_editIndex, 3);
    View().m_editMode = 0; // the pick works outside edit mode too
    View().OnLButtonDblClk(kLeft, PixelOf(0));
    EXPECT_EQ(View().m_editIndex, 0);
}

// The range runs from the edit point to the clicked sounding, both included. The click ends the
// mode whatever the answer is.
TEST_F(EditViewTest, DoubleClickInDeleteRangeModeAsksOnceAndDeletes) {
    View().m_editIndex = 1;
    View().OnCommand(531);
    Prompts().QueueAnswer(platform::IDCANCEL);
    View().OnLButtonDblClk(kLeft, PixelOf(3));
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 6);
    EXPECT_EQ(View().m_deleteRangeMode, 0);

    // The cancelled question has already ended the mode, so it has to be switched on again before
    // the second try.
    View().OnCommand(531);
    Prompts().QueueAnswer(platform::IDOK);
    View().OnLButtonDblClk(kLeft, PixelOf(3));
    ASSERT_EQ(Prompts().Messages().size(), 2u);
    EXPECT_EQ(Prompts().Messages()[1].text,
              QStringLiteral("Delete data within range\r\n(X to clicked point)?"));
    // Enter keeps the soundings.
    EXPECT_EQ(platform::DefaultAnswer(Prompts().Messages()[1].type), platform::IDCANCEL);
    // Edit point 1 and clicked point 3 remove the 4, 6 and 8 m soundings. The edit point then
    // falls back to 0, the sounding before the gap.
    EXPECT_EQ(Depths(), (std::vector<float>{2.0f, 10.0f, 12.0f}));
    EXPECT_EQ(View().m_editIndex, 0);
    EXPECT_EQ(Snapshots(), 1);
}

// With Ctrl held a double click stores a waypoint and leaves the soundings alone. Without Ctrl, a
// double click close to a waypoint runs the manager.
TEST_F(EditViewTest, CtrlDoubleClickAddsAWaypointAndAWaypointHitOpensTheManager) {
    CWaypoints& waypoints = Context().m_waypoints;
    waypoints.m_storePath = m_dir.file(QStringLiteral("waypoints.kwp"));
    const IntPoint away{PixelOf(0).x, PixelOf(0).y - 100}; // 50 m north of the soundings
    View().OnLButtonDblClk(kLeft | MK_CONTROL, away);
    ASSERT_EQ(waypoints.m_positions.GetSize(), 1);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 6);

    int managerRuns = 0;
    // A leftover value that the view must overwrite with 1000 before it runs the manager, as the
    // runner checks.
    waypoints.m_distanceRefs[0].lat = 60.0;
    waypoints.m_managerRunner = [&](CWaypoints& w, WaypointManagerHost&) {
        ++managerRuns;
        EXPECT_EQ(w.m_distanceRefs[0].lat, 1000.0);
        EXPECT_EQ(w.m_distanceRefs[2].depth, 1000.0);
        // Stands for the user asking to go to a waypoint. The view must handle the request and
        // clear it, so it reads 0 after the click.
        w.m_gotoRequest = 1;
    };
    // Gathers the waypoints around the reference first, so the new one is there to be hit. The
    // click below is 3 pixels, or 1.5 m, beside it.
    waypoints.CollectAround(m_reference, 2001);
    View().OnLButtonDblClk(kLeft, {away.x + 3, away.y});
    EXPECT_EQ(managerRuns, 1);
    EXPECT_EQ(waypoints.m_gotoRequest, 0);
    // The runner captures the local counter by reference, so it is removed before that counter
    // goes out of scope.
    waypoints.m_managerRunner = nullptr;
}

// The check marks come from the layer flags as they are when the menu opens, and the chosen id is
// acted on when it closes.
TEST_F(EditViewTest, ContextMenuShowsTheLayersAndActsOnTheChoice) {
    View().m_showGrid = 1;
    View().m_showWaypoints = 1;
    View().m_centreMode = 1;
    m_services->m_popupChoice = 609;
    View().OnRButtonDown(0, {10, 10});
    ASSERT_EQ(m_services->m_popupMenus.size(), 1u);
    // Copied, because the later clicks append to the list of menus and a reference into it could
    // become invalid.
    const PopupMenu menu = m_services->m_popupMenus[0];
    QStringList labels;
    for (const PopupMenuItem& item : menu) labels << item.label;
    EXPECT_EQ(labels, (QStringList{"Back", "Map", "Grid", "Scale", "Track", "Add/DB Tracks",
                                   "Waypoints", "Shore Line", "Background Map"}));
    EXPECT_TRUE(menu[2].checked);
    EXPECT_FALSE(menu[4].checked);
    EXPECT_TRUE(menu[6].checked);
    // Choice 609 toggles the grid off, while the menu recorded before it still shows Grid as
    // checked.
    EXPECT_EQ(View().m_showGrid, 0);

    m_services->m_popupChoice = menu[1].id; // Map: nothing
    View().OnRButtonDown(0, {10, 10});
    EXPECT_EQ(View().m_centreMode, 1);
    m_services->m_popupChoice = menu[0].id; // Back: follow again
    View().OnRButtonDown(0, {10, 10});
    EXPECT_EQ(View().m_centreMode, 0);

    // Outside edit mode the top strip opens it with the left button; without data nothing.
    View().m_editMode = 0;
    // 0 stands for closing the menu without a choice.
    m_services->m_popupChoice = 0;
    View().OnLButtonDown(kLeft, {300, 29});
    // Three right clicks and this left click make four menus. The count must stay at four once the
    // view has no data.
    EXPECT_EQ(m_services->m_popupMenus.size(), 4u);
    EXPECT_EQ(View().m_dragging, 0);
    View().m_hasData = 0;
    View().OnRButtonDown(0, {10, 10});
    EXPECT_EQ(m_services->m_popupMenus.size(), 4u);
}

// Near an end of the legend bar the wheel moves that end of the depth range by 1; elsewhere it
// zooms. The wheel calls pass an empty point, so the place comes from the last OnMouseMove and
// each wheel step needs the right move before it.
TEST_F(EditViewTest, WheelMovesTheLegendEndsOrZooms) {
    View().m_scaleBarLeft = 100;
    View().m_scaleBarRight = 300;
    View().m_scaleBarY = 500;
    View().m_minDepth = 2;
    View().m_maxDepth = 10;
    View().OnMouseMove(0, {110, 510});
    View().OnMouseWheel(0, 120, {});
    EXPECT_EQ(View().m_minDepth, 1);
    View().OnMouseWheel(0, -120, {});
    EXPECT_EQ(View().m_minDepth, 2);
    // 14 pixels past the right end and 29 below the bar still counts as that end. Here the wheel
    // turned down deepens the maximum from 10 to 11.
    View().OnMouseMove(0, {314, 529});
    View().OnMouseWheel(0, -120, {});
    EXPECT_EQ(View().m_maxDepth, 11);
    View().OnMouseMove(0, {315, 529}); // 15 pixels off: the wheel zooms
    View().OnMouseWheel(0, 120, {});
    EXPECT_EQ(View().m_zoomStep, 120);
    // The flag reverses the zoom direction, so the same wheel turn now halves the step from 120 to
    // 60.
    View().m_flipScrollWheel = 1;
    View().OnMouseWheel(0, 120, {});
    EXPECT_EQ(View().m_zoomStep, 60);
    EXPECT_EQ(View().m_maxDepth, 11);
}

TEST_F(EditViewTest, LegendClickFindsTheDepthRangeInsteadOfDragging) {
    View().m_scaleBarLeft = 100;
    View().m_scaleBarRight = 300;
    View().m_scaleBarY = 500;
    // The middle of the bar is at x = 200, so this is 24 pixels off and still a legend click; one
    // pixel more starts a drag.
    View().OnMouseMove(0, {224, 481});
    View().OnLButtonDown(kLeft, {224, 481});
    // The deepest sounding is 12 m, and the new maximum lies 2 m beyond it.
    EXPECT_EQ(View().m_maxDepth, 14);
    EXPECT_EQ(View().m_dragging, 0);
    View().OnMouseMove(0, {225, 481}); // 25 pixels from the middle: a drag starts
    View().OnLButtonDown(kLeft, {225, 481});
    EXPECT_EQ(View().m_dragging, 1);
}

// The plan moves with the cursor, so its centre moves the opposite way. At 2 pixels a metre, 20
// pixels left gives 10 m east, and 11 pixels down gives 5.5 m north, cut to -5 south.
TEST_F(EditViewTest, DraggingPansFromTheEditPointByHalfAMetreAPixel) {
    View().m_editIndex = 2;
    View().OnLButtonDown(kLeft, {400, 300});
    EXPECT_EQ(View().m_centreMode, 1);
    EXPECT_EQ(View().m_freeCentre.lat, m_doc.m_soundings[2].lat);
    EXPECT_EQ(View().m_freeCentre.lon, m_doc.m_soundings[2].lon);
    View().OnMouseMove(kLeft, {380, 311});
    EXPECT_EQ(View().m_panEast, 10);
    EXPECT_EQ(View().m_panSouth, -5);
    View().OnLButtonUp(0, {380, 311});
    EXPECT_EQ(View().m_dragging, 0);
    // A second drag goes on from the offsets reached.
    View().OnLButtonDown(kLeft, {0, 100});
    View().OnMouseMove(kLeft, {4, 100});
    // 4 pixels right take 2 m off the 10 m east already reached, leaving 8. Starting from zero
    // would give -2.
    EXPECT_EQ(View().m_panEast, 8);
    // Leaving the window ends the drag without a button release, which may never reach the view.
    View().OnMouseLeave();
    EXPECT_EQ(View().m_dragging, 0);
    EXPECT_EQ(View().m_mouseInside, 0);
}

// A mouse move starts a 600 ms timer and remembers the cursor position. When timer 15 fires, the
// read-out shows only if the cursor is still there, and the timer is stopped.
TEST_F(EditViewTest, HoverReadOutShowsAfterTheCursorRests) {
    m_services->m_cursorPos = {500, 400};
    View().OnMouseMove(0, {100, 100});
    EXPECT_EQ(m_services->m_timers.at(15), 600u);
    // Clears the repaints caused by the move, so the next count covers the timer alone.
    m_services->m_invalidateCount = 0;
    EXPECT_TRUE(m_services->FireTimer(15));
    EXPECT_EQ(View().m_hoverShown, 1);
    EXPECT_EQ(Invalidates(), 1);
    EXPECT_EQ(m_services->m_timers.count(15), 0u);

    View().OnMouseMove(0, {101, 100}); // hides it
    EXPECT_EQ(View().m_hoverShown, 0);
    EXPECT_EQ(Invalidates(), 2);
    m_services->m_cursorPos = {501, 400}; // moved on meanwhile: nothing shows
    EXPECT_TRUE(m_services->FireTimer(15));
    EXPECT_EQ(View().m_hoverShown, 0);

    View().OnMouseMove(0, {102, 100});
    View().OnKeyUp('X', 1, 0); // any key ends the wait
    EXPECT_EQ(m_services->m_timers.count(15), 0u);
}

// The fields of the soundings an edit can change.
std::vector<std::tuple<double, double, float, int32_t, int32_t>> EditorFields(
    const CBvDataArray& r) {
    // The values are copied out, so a list taken before an edit stays unchanged while the document
    // is edited and can be compared exactly afterwards.
    std::vector<std::tuple<double, double, float, int32_t, int32_t>> out;
    for (const CBvData& d : r) out.emplace_back(d.lat, d.lon, d.depth, d.attr, d.quality);
    return out;
}

// Every way of running a command that changes soundings in the editor tab: menu (OnCommand),
// key and mouse. Outside edit mode each is greyed and changes nothing, asks nothing and leaves
// no undo step; in edit mode each changes the soundings and Undo gives them back exactly.
TEST_F(EditViewTest, EveryCommandThatChangesSoundingsActsInEditModeOnlyAndUndoes) {
    struct Case {
        const char* name;
        int command; //!< the row whose update rule greys it (0: none of its own)
        std::function<void()> run;
        int answers; //!< questions it asks in edit mode, answered OK
    };
    // Builds an action that sends the command id as the menu would. The id is captured by value
    // because the action runs after the lambda has returned.
    const auto menu = [this](int id) { return [this, id] { View().OnCommand(id); }; };
    const Case cases[] = {
        {"delete current (menu)", 528, menu(528), 0},
        {"delete current (Delete key)", 528,
         [this] { TypeEditorKey(View(), VK_DELETE); }, 0},
        {"delete current (Down key)", 528,
         [this] { TypeEditorKey(View(), VK_DOWN); }, 0},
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
         [this] {
             View().OnCommand(533);
             // Outside edit mode the command itself is refused, so the mode is forced on to show
             // that the click handler checks edit mode as well.
             View().m_addPointMode = 1; // also a mode left on from before
             View().OnLButtonDown(kLeft, {PixelOf(4).x, PixelOf(4).y + 8});
             View().OnLButtonUp(kLeft, {PixelOf(4).x, PixelOf(4).y + 8});
         },
         0},
        {"delete range (mode, then a double click)", 531,
         [this] {
             View().OnCommand(531);
             View().m_deleteRangeMode = 1;
             View().OnLButtonDblClk(kLeft, PixelOf(5));
         },
         1},
        {"delete range (called)", 0, [this] { View().DeleteRange(4); }, 0},
    };
    m_dialogs.dataType = 3;
    m_dialogs.lineStyle = 1;
    // Accepts the dialog with 9.5, which differs from the depth 0 at the edit point, so the edit
    // shows up as a change.
    m_dialogs.depthScript = [](CEditDepthDlg& d) {
        d.m_depth = 9.5;
        return true;
    };
    for (const bool editMode : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (editMode ? " in" : " outside") << " edit mode");
            // Soundings 3 m apart with a repeated position, a depth 0 and a depth beyond the range.
            Fill(0);
            // Gives the clean-up commands something to remove: soundings 2 and 3 share a position,
            // sounding 2 has depth 0, and 30 m lies beyond the maximum of 20 set below.
            const double east[] = {0, 3, 6, 6, 9, 15};
            const float depth[] = {2, 3, 0, 5, 6, 30};
            for (int i = 0; i < 6; ++i) {
                Append(east[i], 0.0, depth[i]);
                m_doc.m_soundings[i].attr = 1000 * (i + 1); // the time of a recorded sounding
            }
            const auto before = EditorFields(m_doc.m_soundings);
            View().m_hasData = 1;
            View().m_editMode = editMode ? 1 : 0;
            // An edit point in the middle leaves soundings on both sides, so deleting the older or
            // the more recent ones each has something to remove.
            View().m_editIndex = 2;
            View().m_maxDepth = 20;
            m_doc.ClearHistory();
            // Undo needs this starting state to return to. It is not counted by Snapshots(), which
            // is why that is expected to be 0 outside edit mode.
            m_doc.TakeSnapshot(); // the loaded state, as the first update takes it
            const std::size_t asked = Prompts().Messages().size();
            // Answers are queued only in edit mode. Outside it a question would raise the message
            // count, which is checked below.
            if (editMode)
                for (int k = 0; k < c.answers; ++k) Prompts().QueueAnswer(platform::IDOK);
            if (c.command) {
                EXPECT_EQ(View().QueryCommand(c.command).enabled, editMode);
            }
            c.run();
            if (!editMode) {
                EXPECT_EQ(EditorFields(m_doc.m_soundings), before);
                EXPECT_FALSE(m_doc.IsModified());
                EXPECT_EQ(Snapshots(), 0);
                EXPECT_EQ(Prompts().Messages().size(), asked); // not even a question
                continue;
            }
            EXPECT_NE(EditorFields(m_doc.m_soundings), before);
            EXPECT_TRUE(m_doc.IsModified());
            EXPECT_TRUE(View().QueryCommand(32984).enabled);
            View().OnCommand(32984);
            EXPECT_EQ(EditorFields(m_doc.m_soundings), before);
        }
}

// Shift Data moves the soundings in and out of edit mode, and Undo takes every move back to
// the data before the first, also when the history was empty when the first came.
TEST_F(EditViewTest, ShiftDataIsUndoneToTheDataBeforeTheFirstMove) {
    for (const bool editMode : {false, true})
        for (const bool freshHistory : {false, true}) {
            SCOPED_TRACE(testing::Message() << "edit mode " << editMode << " history "
                                            << (freshHistory ? "empty" : "begun"));
            // The data is reloaded for each of the four combinations, so the shifts of one do not
            // reach the next.
            Fill(6);
            View().m_editMode = editMode ? 1 : 0;
            // With an empty history the first move has to record the unshifted data itself, or
            // Undo would have nothing to go back to.
            if (freshHistory) m_doc.ClearHistory();
            const auto before = EditorFields(m_doc.m_soundings);
            View().m_shiftData.m_positionStep = 4;
            View().m_shiftData.m_depthStep = 0.5;
            View().m_shiftData.m_direction = 11;
            // Both message arguments are 0; the step sizes and the direction are read from
            // m_shiftData.
            View().OnMoveData(0, 0);
            View().m_shiftData.m_direction = 16;
            View().OnMoveData(0, 0);
            EXPECT_NE(EditorFields(m_doc.m_soundings), before);
            EXPECT_TRUE(m_doc.IsModified());
            View().OnCommand(32984);
            View().OnCommand(32984);
            EXPECT_EQ(EditorFields(m_doc.m_soundings), before);
            // Two moves take exactly two undo steps, so nothing is left to undo after the second.
            EXPECT_FALSE(View().QueryCommand(32984).enabled);
        }
}

// Set Grid Origin takes no undo step: Undo of a later edit keeps it.
TEST_F(EditViewTest, UndoOfAnEditKeepsAGridOriginSetBeforeIt) {
    View().m_centreMode = 0;
    View().m_lastPosition = coords::LocalToLatLon(m_reference, 40.0, 30.0, 0.0);
    View().OnCommand(624);
    // A copy, so the check after Undo compares against the origin as it was set and not with
    // whatever the document holds by then.
    const CKvrData origin = m_doc.m_gridOrigin;
    EXPECT_DOUBLE_EQ(origin.lat, View().m_lastPosition.lat);
    View().OnCommand(528);
    // Undo brings the deleted sounding back but must not roll back the grid origin, which was set
    // before that edit.
    View().OnCommand(32984);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 6);
    EXPECT_DOUBLE_EQ(m_doc.m_gridOrigin.lat, origin.lat);
    EXPECT_DOUBLE_EQ(m_doc.m_gridOrigin.lon, origin.lon);
}

// Depth data to a line and back gives record 0 back as it was; a cancelled dialog changes
// nothing.
TEST_F(EditViewTest, SetDataTypeThereAndBackRestoresRecordZeroAndCancelChangesNothing) {
    // Recognisable values in record 0, because changing the data type overwrites its quality: here
    // 7 becomes 1002. Going back to type 0 must restore both fields exactly.
    m_doc.m_soundings[0].attr = 0x01020304; // the time of the recorded sounding
    m_doc.m_soundings[0].quality = 7;
    const auto before = EditorFields(m_doc.m_soundings);
    m_dialogs.dataType = 2;
    m_dialogs.lineStyle = 1;
    View().OnCommand(540);
    EXPECT_EQ(m_doc.m_soundings[0].quality, 1002);
    m_dialogs.dataTypeCancels = true;
    // Set while the dialog is cancelled, to show that its value is ignored. The same value takes
    // effect once the dialog is accepted below.
    m_dialogs.dataType = 0;
    // The first change left the document modified, so the flag is cleared to show that a cancelled
    // dialog does not set it again.
    m_doc.SetModifiedFlag(false);
    View().OnCommand(540);
    EXPECT_EQ(m_doc.m_soundings[0].quality, 1002);
    EXPECT_FALSE(m_doc.IsModified());
    m_dialogs.dataTypeCancels = false;
    View().OnCommand(540);
    EXPECT_EQ(EditorFields(m_doc.m_soundings), before);
}

//! The editor's dialogs, whose chart-index manager throws what it is given.
class ThrowingIndexDialogs : public EditorDialogs {
public:
    void ManageChartIndex(CDataBase& index) override {
        // Counted before anything is thrown, so the test can tell that the command reached the
        // dialog even when it failed.
        ++shown;
        // Calling an empty std::function would itself throw, so the check lets a null toss mean
        // that the dialog works normally.
        if (toss) toss();
        EditorDialogs::ManageChartIndex(index);
    }
    std::function<void()> toss;
    int shown = 0;
};

// An exception from a command must not get out of the key handler. It becomes one message with the
// command's name and a reason: fixed wording for an archive cut short, and the exception's own
// text for the runtime error.
TEST_F(EditViewTest, AKeyWhoseCommandThrowsIsToldByNameAndTheEditorGoesOn) {
    ThrowingIndexDialogs dialogs;
    m_services->SetDialogs(&dialogs);
    const struct {
        const char* what;
        std::function<void()> toss;
        const char* reason;
    } cases[] = {
        {"a file cut short",
         [] { throw CArchiveException(CArchiveException::endOfFile, "short"); },
         "a file it read is incomplete"},
        {"another error", [] { throw std::runtime_error("the disk went away"); },
         "the disk went away"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.toss = c.toss;
        const std::size_t from = m_services->m_prompts.Messages().size();
        const int shownBefore = dialogs.shown;
        TypeEditorKey(View(), 'B'); // Chart File Index Manager
        EXPECT_EQ(dialogs.shown, shownBefore + 1);
        const auto& shown = m_services->m_prompts.Messages();
        // Exactly one new message per failure, counted from the messages already there when the
        // case began.
        ASSERT_EQ(shown.size(), from + 1);
        EXPECT_EQ(shown.back().text,
                  QStringLiteral("The command \"Chart File Index Manager\" failed: %1")
                      .arg(QLatin1String(c.reason)));
    }
    // The editor goes on: the next key runs its command as ever.
    dialogs.toss = nullptr;
    const std::size_t from = m_services->m_prompts.Messages().size();
    TypeEditorKey(View(), 'B');
    // The throwing calls never reached the base class, so only this last one is recorded there.
    EXPECT_EQ(dialogs.openActiveShown.size(), 1u);
    EXPECT_EQ(m_services->m_prompts.Messages().size(), from);
    const int depthBefore = View().m_maxDepth;
    TypeEditorKey(View(), 'R'); // Move max depth down
    // R makes the maximum depth larger, since down means deeper. It shows that an ordinary command
    // still works after the failures.
    EXPECT_NE(View().m_maxDepth, depthBefore);
}

} // namespace
