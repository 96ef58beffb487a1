/*
 * Drives the sounding editor's commands by number through OnCommand and reads back the view, the
 * document, the undo history and the repaint count. Every test uses EditViewTest, whose Fill
 * rebuilds the soundings and resets view flags, history and counters, so a flag a test overrides
 * must be set after Fill. Answers, held keys and timers are scripted: an answer is queued before
 * the command that asks, and a key stays held until m_keysDown is cleared. Snapshots() leaves out
 * the loaded state, so 0 means that no edit was recorded.
 */
#include "view/edit_commands_fixture.h"

#include "app/chart_data_file.h"
#include "platform/archive.h"
#include "platform/profile.h"
#include "support/byte_helpers.h"
#include "view/edit_view_commands.h"

#include <QDir>
#include <QFile>
#include <set>

namespace {

// Inserting into the set fails on a repeated id. A row flagged as the framework's or as having no
// action must not carry a handler, since OnCommand would then run it. An unknown id is refused by
// both OnCommand and QueryCommand.
TEST_F(EditViewTest, CommandTableHasOneRowPerIdAndDispatchesOnlyTheViewsOwn) {
    std::set<int> ids;
    for (const editcmd::Command& c : editcmd::Commands()) {
        EXPECT_TRUE(ids.insert(c.id).second) << c.id;
        EXPECT_FALSE(c.handler && (c.flags & (editcmd::kFramework | editcmd::kNoAction))) << c.id;
    }
    EXPECT_FALSE(View().OnCommand(12345));
    EXPECT_FALSE(View().QueryCommand(12345).handled);
    EXPECT_FALSE(View().OnCommand(57603)); // the document saves
    EXPECT_TRUE(View().QueryCommand(57603).handled);
    EXPECT_TRUE(View().OnCommand(609));
    EXPECT_EQ(View().m_showGrid, 1);
    EXPECT_TRUE(View().QueryCommand(609).checked);
}

// Each row names a command, a change made to a freshly filled view, and the enabled and checked
// state that must follow. Several ids appear twice with opposite states, so a rule that ignores
// the flag fails one of the two.
TEST_F(EditViewTest, UpdateRulesFollowTheViewsState) {
    struct Case {
        int id;
        std::function<void(CKelvorPCEditView&)> set;
        bool enabled;
        bool checked;
    } cases[] = {
        {563, [](CKelvorPCEditView& v) { v.m_initialized = 0; }, false, false},
        {564, [](CKelvorPCEditView& v) { v.m_displayLayer = 2; }, true, true},
        {562, [](CKelvorPCEditView& v) { v.m_displayLayer = 1; }, true, false},
        {601, [this](CKelvorPCEditView&) { Fill(1); }, false, false},
        {591, [](CKelvorPCEditView& v) { v.m_editMode = 0; }, true, false},
        {591, [](CKelvorPCEditView&) {}, false, false},
        {574, [](CKelvorPCEditView& v) { v.m_cfiActive = 1; }, true, false},
        {574, [](CKelvorPCEditView&) {}, false, false},
        {57607, [](CKelvorPCEditView& v) { v.m_hasData = 0; }, false, false},
        {533, [](CKelvorPCEditView& v) { v.m_addPointMode = 1; }, true, true},
        {32984, [](CKelvorPCEditView&) {}, false, false},
        {32984, [this](CKelvorPCEditView&) { m_doc.TakeSnapshot(); }, true, false},
        {32985, [](CKelvorPCEditView&) {}, false, false},
        {618, [this](CKelvorPCEditView&) { Context().m_bkgMap.m_layerOn = 1; }, true, true},
        // Edit Data shows whether the tab is in edit mode (it opens in it).
        {586, [](CKelvorPCEditView&) {}, true, true},
        {586, [](CKelvorPCEditView& v) { v.m_editMode = 0; }, true, false},
    };
    for (const Case& c : cases) {
        // Fill comes first because the row's own change must survive it. The row may even call
        // Fill again, as 601 does to leave a single sounding.
        Fill(6);
        c.set(View());
        const auto state = View().QueryCommand(c.id);
        EXPECT_TRUE(state.handled) << c.id;
        EXPECT_EQ(state.enabled, c.enabled) << c.id;
        EXPECT_EQ(state.checked, c.checked) << c.id;
        // The background map belongs to the view context, which Fill does not reset, so the layer
        // is switched off by hand before the next row.
        Context().m_bkgMap.m_layerOn = 0;
    }
}

// At zoom 60 a step is 4 soundings, at zoom 15 it is 1, and with Ctrl held the command goes
// straight to the end. From 0 the forward steps give 4, 8 and then 9, because 12 is past the last
// index.
TEST_F(EditViewTest, MoveForwardStepsByTheZoomAndStopsAtTheEnds) {
    Fill(10);
    View().m_editIndex = 0;
    View().OnCommand(529);
    EXPECT_EQ(View().m_editIndex, 4); // 60 m zoom: 4 soundings
    View().OnCommand(529);
    View().OnCommand(529);
    EXPECT_EQ(View().m_editIndex, 9);
    View().OnCommand(527);
    EXPECT_EQ(View().m_editIndex, 5);
    View().m_zoomStep = 15;
    View().OnCommand(527);
    EXPECT_EQ(View().m_editIndex, 4);
    HoldKey(VK_CONTROL);
    View().OnCommand(527);
    EXPECT_EQ(View().m_editIndex, 0);
    View().OnCommand(529);
    EXPECT_EQ(View().m_editIndex, 9);
    // All seven moves repaint, three forward and three back plus the last jump.
    EXPECT_EQ(Invalidates(), 7);
}

// Depths become 2, 12, 6, -1, 12, -1. Command 650 finds the deepest and 651 the shallowest; -1,
// which stands for no depth, takes part as a number and so wins as the shallowest. Of equal values
// the lower index is chosen.
TEST_F(EditViewTest, GoToExtremeTakesTheFirstOfEqualsCountsNoDepthAndDoesNotRepaint) {
    Fill(6);
    m_doc.m_soundings[1].depth = 12.0f;
    m_doc.m_soundings[4].depth = 12.0f;
    m_doc.m_soundings[3].depth = -1.0f;
    m_doc.m_soundings[5].depth = -1.0f;
    View().OnCommand(650);
    EXPECT_EQ(View().m_editIndex, 1);
    View().OnCommand(651);
    EXPECT_EQ(View().m_editIndex, 3);
    EXPECT_EQ(Invalidates(), 0);
}

// A zoom that is not on the ladder, such as 100, is left alone, and so is a step beyond 15 or
// 3000. The hover display is taken down in each of these cases, but a repaint is asked for only
// when the zoom changed.
TEST_F(EditViewTest, ZoomWalksTheLadderAndStopsAtItsEnds) {
    struct Case {
        int from;
        int command;
        int to;
    } cases[] = {{60, 546, 30}, {60, 547, 120},    {960, 547, 1500}, {1500, 547, 3000},
                 {15, 546, 15}, {3000, 547, 3000}, {100, 546, 100}};
    for (const Case& c : cases) {
        View().m_zoomStep = c.from;
        View().m_hoverShown = 1;
        m_services->m_invalidateCount = 0;
        View().OnCommand(c.command);
        EXPECT_EQ(View().m_zoomStep, c.to) << c.from << " " << c.command;
        EXPECT_EQ(Invalidates(), c.from != c.to ? 1 : 0) << c.from;
        EXPECT_EQ(View().m_hoverShown, 0);
    }
}

// Commands 553 and 554 raise and lower the maximum, 550 and 551 the minimum. A step is 1, or 5
// with Shift, and the range keeps a width of at least 1: 2 to 5 with the maximum lowered by 5
// stops at 2 to 3. The minimum does not go below 0, so 3 less 5 gives 0. With m_moveBoth set both
// ends move by 1, even with Shift.
TEST_F(EditViewTest, RangeStepsMoveTheEndsAndRepaintOnTimer19) {
    struct Case {
        int command;
        bool shift;
        int moveBoth;
        int min, max;
        int newMin, newMax;
    } cases[] = {
        {553, false, 0, 2, 10, 2, 11}, {553, true, 0, 2, 10, 2, 15}, {553, true, 1, 2, 10, 3, 11},
        {554, false, 0, 2, 10, 2, 9},  {554, true, 0, 2, 5, 2, 3},   {554, false, 0, 2, 3, 2, 3},
        {550, false, 0, 2, 10, 3, 10}, {550, true, 0, 2, 5, 4, 5},   {550, false, 0, 2, 3, 2, 3},
        {551, false, 0, 2, 10, 1, 10}, {551, true, 0, 3, 10, 0, 10}, {551, false, 1, 2, 10, 1, 9},
        {551, false, 0, 0, 10, 0, 10},
    };
    for (const Case& c : cases) {
        // Held keys and pending timers would carry over from the row before, so both are emptied
        // first.
        m_services->m_keysDown.clear();
        m_services->m_timers.clear();
        if (c.shift) HoldKey(VK_SHIFT);
        View().m_moveBoth = c.moveBoth;
        View().m_minDepth = c.min;
        View().m_maxDepth = c.max;
        View().OnCommand(c.command);
        EXPECT_EQ(View().m_minDepth, c.newMin) << c.command << " " << c.shift << c.moveBoth;
        EXPECT_EQ(View().m_maxDepth, c.newMax) << c.command << " " << c.shift << c.moveBoth;
        // A step that is stopped by a limit must not start the timer either, as nothing would look
        // different.
        const bool stepped = c.min != c.newMin || c.max != c.newMax;
        EXPECT_EQ(m_services->m_timers.count(19), stepped ? 1u : 0u) << c.command;
    }
    m_services->m_invalidateCount = 0;
    View().m_maxDepth = 10;
    View().OnCommand(553);
    // The step itself does not repaint; it only arms timer 19. When the timer fires it repaints
    // once and is gone, so it does not repeat.
    EXPECT_EQ(Invalidates(), 0);
    EXPECT_EQ(m_services->m_timers.at(19), 200u);
    EXPECT_TRUE(m_services->FireTimer(19));
    EXPECT_EQ(Invalidates(), 1);
    EXPECT_EQ(m_services->m_timers.count(19), 0u);
}

// The limits found lie outside the data: 2 to 8 m gives 0 to 10. A sounding without depth counts
// as -1, which pulls the lower limit from 2 to 0.
TEST_F(EditViewTest, FindDepthRangeCountsNoDepthAndWorksInFeet) {
    Fill(4); // 2, 4, 6, 8 m
    View().OnCommand(552);
    EXPECT_EQ(View().m_minDepth, 0);
    EXPECT_EQ(View().m_maxDepth, 10);
    m_doc.m_soundings[0].depth = 5.0f; // now 4 .. 8
    View().OnCommand(552);
    EXPECT_EQ(View().m_minDepth, 2);
    m_doc.m_soundings[1].depth = -1.0f;
    View().OnCommand(552);
    EXPECT_EQ(View().m_minDepth, 0);
    // With feet selected the limits are in feet while the soundings stay in metres, so the data's
    // 16.4 to 26.2 ft end up within 10 to 32.
    View().m_metricDepth = 0;
    m_doc.m_soundings[1].depth = 6.1f; // 5 .. 8 m: 16.4 .. 26.2 ft
    View().OnCommand(552);
    EXPECT_EQ(View().m_minDepth, 10);
    EXPECT_EQ(View().m_maxDepth, 32);
    View().m_displayLayer = 1; // only the depth colours have a range from the data
    View().m_maxDepth = 99;
    View().OnCommand(552);
    EXPECT_EQ(View().m_maxDepth, 99);
}

// Each row gives the command, whether it asks first, and the soundings and edit point left. A
// command that removes nothing, like 530 with the edit point on the last sounding, must leave no
// snapshot, no mark and no repaint.
TEST_F(EditViewTest, EditsMarkOnlyOnceSetUpAndSnapshotOnce) {
    struct Case {
        int command;
        bool asks;
        int count;
        int editIndex;
    } cases[] = {
        {528, false, 5, 4}, // delete current (the last)
        {530, true, 6, 5},  // more recent: nothing after the last
        {526, true, 1, 0},  // older
        {535, true, 4, 3},  // decimate: the run breaks past 10 m
    };
    // The second pass runs with the view not yet set up: the edits, snapshots and repaints are the
    // same, but the document is not marked modified.
    for (int initialized = 1; initialized >= 0; --initialized) {
        for (const Case& c : cases) {
            Fill(6);
            // This has to follow Fill, which sets m_initialized back to 1.
            View().m_initialized = initialized;
            if (c.asks) Prompts().QueueAnswer(platform::IDOK);
            View().OnCommand(c.command);
            EXPECT_EQ(m_doc.m_soundings.GetSize(), c.count) << c.command;
            EXPECT_EQ(View().m_editIndex, c.editIndex) << c.command;
            const bool changed = c.count != 6;
            EXPECT_EQ(m_doc.IsModified(), changed && initialized) << c.command;
            EXPECT_EQ(Snapshots(), changed ? 1 : 0) << c.command;
            EXPECT_EQ(Invalidates(), changed ? 1 : 0) << c.command;
        }
    }
    // Deleting the last moves the last position back.
    Fill(6);
    View().OnCommand(528);
    EXPECT_EQ(View().m_lastPosition.lat, m_doc.m_soundings[4].lat);
    EXPECT_EQ(View().m_lastPosition.lon, m_doc.m_soundings[4].lon);
}

// Neither 536 nor 538 finds anything to remove in the filled soundings, yet each leaves a snapshot
// and moves the edit point from 2 to the last sounding. Callers therefore cannot take a new
// snapshot as a sign of change; the modified flag tells that.
TEST_F(EditViewTest, BulkRemovalsSnapshotEvenWhenNothingWentButMarkOnlyOnChange) {
    for (int command : {536, 538}) {
        Fill(6);
        View().m_editIndex = 2;
        View().OnCommand(command);
        EXPECT_EQ(m_doc.m_soundings.GetSize(), 6) << command;
        EXPECT_FALSE(m_doc.IsModified()) << command;
        EXPECT_EQ(Snapshots(), 1) << command;
        EXPECT_EQ(View().m_editIndex, 5) << command;
    }
    Fill(6);
    // A depth of 0 is what 538 removes, so one sounding goes and the edit point follows the new
    // last index, 4.
    m_doc.m_soundings[2].depth = 0.0f;
    View().OnCommand(538);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 5);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(View().m_editIndex, 4);
}

// In contrast to the other edits, this one marks the document although m_initialized is 0. The
// first run finds nothing to clean: it repaints but leaves neither snapshot nor mark.
TEST_F(EditViewTest, CleanShorelineMarksEvenBeforeSetUpAndOnlyWhenItChangedSomething) {
    View().m_initialized = 0;
    View().OnCommand(539);
    EXPECT_EQ(Snapshots(), 0);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(Invalidates(), 1);
    m_doc.m_soundings.Add(m_doc.m_soundings[0]); // a ring's closing repeat
    // Index 6 is the repeat that the cleaning takes away; the edit point has to come back to 5,
    // the last one left.
    View().m_editIndex = 6;
    View().OnCommand(539);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 6);
    EXPECT_EQ(View().m_editIndex, 5);
    EXPECT_EQ(Snapshots(), 1);
    EXPECT_TRUE(m_doc.IsModified());
}

// The fixture's depths run from 2 to 12 m, so 30 to 40 matches nothing. The first message is the
// question, the second the refusal, which comes after OK and before any snapshot.
TEST_F(EditViewTest, RangeLimitAsksRefusesAnEmptyRangeAndWorksInFeet) {
    View().m_minDepth = 30;
    View().m_maxDepth = 40;
    Prompts().QueueAnswer(platform::IDOK);
    View().OnCommand(537);
    ASSERT_EQ(Prompts().Messages().size(), 2u);
    EXPECT_EQ(Prompts().Messages()[1].text,
              QStringLiteral("There is no data in the set range.\r\nPlease set a range that "
                             "includes data points."));
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 6);
    EXPECT_EQ(Snapshots(), 0);

    View().m_metricDepth = 0; // 10 .. 20 ft: 3.05 .. 6.10 m keeps 4 and 6 m
    View().m_minDepth = 10;
    View().m_maxDepth = 20;
    Prompts().QueueAnswer(platform::IDOK);
    View().OnCommand(537);
    EXPECT_EQ(Depths(), (std::vector<float>{4.0f, 6.0f}));
    EXPECT_EQ(View().m_editIndex, 1);
    EXPECT_EQ(Snapshots(), 1);

    // 19 to 20 ft is about 5.79 to 6.10 m and would keep only the 6 m sounding, so two soundings
    // left show that Cancel stopped the command.
    Prompts().QueueAnswer(platform::IDCANCEL);
    View().m_minDepth = 19;
    View().OnCommand(537);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 2);
}

TEST_F(EditViewTest, EditDepthChangesTheFileOnlyOnOk) {
    // The user types 30 (metres or feet), may tick "Apply to all", then closes the dialog with
    // OK or any other way (Cancel, Escape, the close box: they leave the typed values in the
    // dialog). The document is saved when it says it changed, as closing the tab would.
    const QString path = m_dir.file(QStringLiteral("edit_depth.mvd"));
    for (const bool ok : {true, false})
        for (const bool all : {false, true})
            for (const bool metric : {true, false}) {
                SCOPED_TRACE(testing::Message() << "ok " << ok << " all " << all << " metric " << metric);
                Fill(3);
                // As a float 8.7 is slightly below 8.7, so cutting to hundredths shows 8.69 where
                // rounding would show 8.70. In feet it is about 28.543, shown as 28.54.
                m_doc.m_soundings[2].depth = 8.7f;
                View().m_metricDepth = metric ? 1 : 0;
                ASSERT_TRUE(m_doc.OnSaveDocument(path));
                const testsupport::Bytes before = testsupport::FileBytes(path);
                ASSERT_FALSE(before.empty());
                // The script writes its values into the dialog whether or not it returns true, so
                // a command that copied them before looking at the result would alter the document
                // on Cancel.
                m_dialogs.depthScript = [&](CEditDepthDlg& d) {
                    d.m_depth = 30.0;
                    d.m_applyToAll = all ? 1 : 0;
                    return ok;
                };
                View().OnCommand(534);
                // The field shows hundredths, cut, and stands for the stored depth itself.
                EXPECT_EQ(m_dialogs.presetText, metric ? QStringLiteral("8.69") : QStringLiteral("28.54"));
                // The number handed to the dialog is the full stored depth, not the shortened
                // text, so opening the field alone loses no precision.
                EXPECT_EQ(m_dialogs.presetShown, metric ? 8.7f : 8.7f / 0.3048);
                EXPECT_EQ(m_dialogs.unitShown, metric ? QStringLiteral("[m]") : QStringLiteral("[ft]"));
                EXPECT_EQ(m_doc.IsModified(), ok);
                EXPECT_EQ(Snapshots(), ok ? 1 : 0);
                if (m_doc.IsModified()) {
                    ASSERT_TRUE(m_doc.OnSaveDocument(path));
                }

                // On Cancel nothing was saved after `before` was read, since the document must not
                // say it changed; equal bytes confirm that the command itself did not touch the
                // file.
                if (!ok) {
                    EXPECT_TRUE(testsupport::FileBytes(path) == before) << "the file changed";
                    continue;
                }
                CKelvorPCEditDoc reopened;
                ASSERT_TRUE(reopened.OnOpenDocument(path));
                ASSERT_EQ(reopened.m_soundings.GetSize(), 3);
                // Depths are stored in metres: 30 typed as feet becomes 9.144. Without "Apply to
                // all" only index 2, the edit point after Fill(3), changes, and the other two keep
                // 2 and 4.
                const float typed = metric ? 30.0f : static_cast<float>(30.0 * 0.3048);
                const float kept[] = {2.0f, 4.0f};
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(reopened.m_soundings[i].depth, all || i == 2 ? typed : kept[i]) << i;
            }
}

TEST_F(EditViewTest, EditDepthWorksInEditModeOnly) {
    // Outside edit mode the current sounding is not shown: Edit depth is disabled there and, run
    // anyway, opens no dialog and changes nothing.
    m_dialogs.depthScript = [](CEditDepthDlg& d) {
        d.m_depth = 30.0;
        d.m_applyToAll = 1;
        return true;
    };
    for (const bool editMode : {false, true}) {
        SCOPED_TRACE(testing::Message() << "edit mode " << editMode);
        Fill(3);
        View().m_editMode = editMode ? 1 : 0;
        // -99 is a marker that the dialog was never opened, since only EditDepth in EditorDialogs
        // overwrites it. In edit mode it becomes 6.0, the depth of the third sounding.
        m_dialogs.presetShown = -99.0;
        EXPECT_EQ(View().QueryCommand(534).enabled, editMode);
        View().OnCommand(534);
        EXPECT_EQ(m_dialogs.presetShown, editMode ? 6.0 : -99.0);
        EXPECT_EQ(m_doc.m_soundings[0].depth, editMode ? 30.0f : 2.0f);
        EXPECT_EQ(m_doc.IsModified(), editMode);
        EXPECT_EQ(Snapshots(), editMode ? 1 : 0);
    }
}

// A chosen type is stored as 1000 plus its number in the quality of the first sounding, with the
// style in its attr, and copied to the document's line fields: 5 gives 1005. The other soundings
// are not what carries the type.
TEST_F(EditViewTest, SetDataTypeWritesRecordZeroAndTheHeaderCopies) {
    // Choosing the type the document already has must not leave a snapshot, so the count stays at
    // 0 until a real change.
    m_dialogs.dataType = 0;
    View().OnCommand(540); // unchanged: nothing
    EXPECT_EQ(Snapshots(), 0);
    m_dialogs.dataType = 5;
    m_dialogs.lineStyle = 2;
    View().OnCommand(540);
    EXPECT_EQ(m_doc.m_soundings[0].quality, 1005);
    EXPECT_EQ(m_doc.m_soundings[0].attr, 2);
    EXPECT_EQ(m_doc.m_dataKind, 2);
    EXPECT_EQ(m_doc.m_lineType, 1005);
    EXPECT_EQ(m_doc.m_lineStyle, 2);
    EXPECT_EQ(Snapshots(), 1);
    EXPECT_TRUE(m_doc.IsModified());
}

// Type 2 gives 1002 and data kind 1. Undo has to bring back the header's record type along with
// the soundings, and redo the line fields, because they must agree with the first sounding.
TEST_F(EditViewTest, SetDataTypeOnARecordTypeZeroDocumentSurvivesUndoAndRedo) {
    m_doc.m_header.recordType = 0;
    // The history is started again after the header change, so that the state undo returns to
    // already holds record type 0.
    m_doc.ClearHistory();
    m_doc.TakeSnapshot();
    m_dialogs.dataType = 2;
    m_dialogs.lineStyle = 1;
    View().OnCommand(540);
    View().OnUndo();
    EXPECT_EQ(m_doc.m_header.recordType, 0);
    View().OnRedo();
    EXPECT_EQ(m_doc.m_soundings[0].quality, 1002);
    EXPECT_EQ(m_doc.m_soundings[0].attr, 1);
    EXPECT_EQ(m_doc.m_lineType, 1002);
    EXPECT_EQ(m_doc.m_dataKind, 1);
}

// An OK is queued before each command so that a question cannot be what stops it: the handler
// itself has to cope with no soundings. DeleteRange and OnMoveData are called directly for the
// same check.
TEST_F(EditViewTest, HandlersOnAnEmptyDocumentChangeNothing) {
    Fill(0);
    const int commands[] = {527, 529, 650, 651, 528, 534, 530, 526, 536,   538,  535,
                            537, 539, 540, 532, 552, 601, 623, 622, 32984, 32985};
    for (int id : commands) {
        Prompts().QueueAnswer(platform::IDOK);
        EXPECT_NO_THROW(View().OnCommand(id)) << id;
    }
    EXPECT_NO_THROW(View().DeleteRange(0));
    EXPECT_NO_THROW(View().OnMoveData(0, 0));
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 0);
    EXPECT_EQ(m_dialogs.dataTypeAsked, 0); // Set data type asks nothing without a sounding
    EXPECT_EQ(m_dialogs.shiftShown, 0);
    EXPECT_EQ(View().m_editIndex, 0);
    EXPECT_FALSE(m_doc.IsModified());
}

// The values lie below the range, exactly one past the last of four soundings, and far beyond it.
// Edits must refuse such an index without a snapshot, while navigation pulls it back into 0 to 3.
TEST_F(EditViewTest, AStrayEditPointIsNeverUsedAsAnIndex) {
    for (int stray : {-3, 4, 99}) {
        Fill(4);
        View().m_editIndex = stray;
        for (int id : {528, 534, 530, 526}) {
            Prompts().QueueAnswer(platform::IDOK);
            EXPECT_NO_THROW(View().OnCommand(id)) << id << " at " << stray;
        }
        EXPECT_NO_THROW(View().DeleteRange(1));
        EXPECT_EQ(Depths(), (std::vector<float>{2.0f, 4.0f, 6.0f, 8.0f})) << stray;
        EXPECT_EQ(Snapshots(), 0) << stray;
        View().OnCommand(529); // navigation brings it back onto a sounding
        EXPECT_GE(View().m_editIndex, 0);
        EXPECT_LE(View().m_editIndex, 3);
    }
}

// Direction 12 moves east, 13 south, 15 makes depths shallower and 16 deeper. Soundings without
// depth stay at -1 through both depth moves, so they do not turn into real depths.
TEST_F(EditViewTest, MoveDataShiftsPositionsWithTheReferencesCosineAndDepthsKeepingNoDepth) {
    Fill(3);
    m_doc.m_soundings[1].depth = -1.0f;
    const CBvDataArray before = m_doc.m_soundings;
    // At latitude 0 the cosine is 1, so 10 m east is 10 x 180 / 20011992, about 0.00009 degrees.
    // Had the soundings' own 60 degrees been used, the longitude would change by twice that.
    View().m_reference.lat = 0.0; // the reference's latitude, not the soundings', scales east
    CShiftData& shift = View().m_shiftData;
    shift.m_positionStep = 10;
    shift.m_direction = 12;
    View().OnMoveData(0, 0);
    EXPECT_NEAR(m_doc.m_soundings[0].lon - before[0].lon, 10.0 * 180.0 / 20011992.0, 1e-12);
    EXPECT_EQ(m_doc.m_soundings[0].lat, before[0].lat);
    EXPECT_EQ(Snapshots(), 1);

    View().m_metricDistance = 0; // 10 ft moves 3.048 m, and the step stays 10 ft
    shift.m_direction = 13;
    View().OnMoveData(0, 0);
    EXPECT_NEAR(m_doc.m_soundings[0].lat - before[0].lat, -3.048 * 180.0 / 20011992.0, 1e-12);
    EXPECT_EQ(shift.m_positionStep, 10);

    shift.m_depthStep = 0.5;
    shift.m_direction = 16;
    View().OnMoveData(0, 0);
    EXPECT_EQ(Depths(), (std::vector<float>{2.5f, -1.0f, 6.5f}));
    shift.m_direction = 15;
    View().m_metricDepth = 0;
    shift.m_depthStep = 1.0;
    View().OnMoveData(0, 0);
    // The depth step is read in feet here, so 1.0 takes 0.3048 m off the stored 2.5.
    EXPECT_FLOAT_EQ(m_doc.m_soundings[0].depth, 2.5f - 0.3048f);
    EXPECT_EQ(m_doc.m_soundings[1].depth, -1.0f);
    // Four moves, four snapshots: each call of OnMoveData can be undone by itself.
    EXPECT_EQ(Snapshots(), 4);

    View().OnCommand(532);
    EXPECT_EQ(m_dialogs.shiftShown, 1);
    EXPECT_EQ(m_dialogs.hideChoiceShown, 1);
}

// The counts go 6, 5, 4 by two deletions, then back up by undo and down again by redo. Clearing
// the modified flag stands for a save, so undoing past that point makes the document differ from
// its file and must set the flag again.
TEST_F(EditViewTest, UndoAndRedoAfterASaveMarkTheDocumentAndKeepTheEditPointInside) {
    View().OnCommand(528); // 5 left, edit point 4
    View().m_editIndex = 0;
    View().OnCommand(528); // 4 left
    m_doc.SetModifiedFlag(false); // saved
    View().m_editIndex = 3;
    View().OnCommand(32984);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 5);
    EXPECT_TRUE(m_doc.IsModified()); // the file holds 4: closing must ask
    m_doc.SetModifiedFlag(false);
    View().OnCommand(32984);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 6);
    View().OnCommand(32984); // only the loaded state is left
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 6);
    View().OnCommand(32985);
    View().OnCommand(32985);
    EXPECT_EQ(m_doc.m_soundings.GetSize(), 4);
    EXPECT_EQ(View().m_editIndex, 3);
    // Index 5 is valid only with all 6 soundings. Undo and redo end with 4, so the edit point has
    // to be limited to 3.
    View().m_editIndex = 5;
    View().OnCommand(32984);
    View().OnCommand(32985);
    EXPECT_EQ(View().m_editIndex, 3);
    EXPECT_TRUE(m_doc.IsModified());
}

// Outside centre mode the plan's centre is the last position. In centre mode it is the free centre
// moved by the pan: a southward pan of -50 comes out as 50 m north. The origin is kept in both
// view and document and is not part of the undo history, though it marks the document as modified.
TEST_F(EditViewTest, GridOriginTakesThePlanCentreWithoutASnapshot) {
    View().OnCommand(624);
    EXPECT_EQ(m_doc.m_gridOrigin.lat, View().m_lastPosition.lat);
    EXPECT_EQ(m_doc.m_gridOrigin.lon, View().m_lastPosition.lon);
    EXPECT_EQ(Snapshots(), 0);
    EXPECT_TRUE(m_doc.IsModified());
    View().m_centreMode = 1;
    View().m_freeCentre = m_reference;
    View().m_panEast = 100;
    View().m_panSouth = -50;
    View().OnCommand(624);
    const IntPoint off = CWaypoints::GetOffsetMetres(View().m_gridOrigin, m_reference);
    EXPECT_EQ(off.x, 100);
    EXPECT_EQ(off.y, 50);
    EXPECT_EQ(m_doc.m_gridOrigin.lat, View().m_gridOrigin.lat);
}

// Sixteen soundings go in, 0 to 10 eastwards and 11 to 15 northwards. Indices 1 to 9 stay within
// the corridor and drop out, leaving seven entries.
TEST_F(EditViewTest, RecreatedTrackLogKeepsTheCornersOfA1MetreCorridor) {
    m_doc.m_soundings.RemoveAll();
    for (int i = 0; i <= 10; ++i) Append(5.0 * i, (i % 2) * 0.5, 3.0f); // zigzag within 1 m
    for (int i = 1; i <= 5; ++i) Append(50.0, 5.0 * i, 3.0f);           // then north
    View().OnCommand(623);
    const CKvrDataArray& log = View().m_trackLog;
    // The zigzag collapses onto its ends once the turn north leaves the corridor; the points
    // after the last break all stay.
    const int kept[] = {0, 10, 11, 12, 13, 14, 15};
    ASSERT_EQ(log.GetSize(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(log[i].lat, m_doc.m_soundings[kept[i]].lat) << i;
        EXPECT_EQ(log[i].lon, m_doc.m_soundings[kept[i]].lon) << i;
    }
    // Entry 1 of the log is sounding 10, the corner where the track turns north.
    EXPECT_EQ(View().m_trackAnchor, 1);

    // Command 622 starts the log again with a single entry and the anchor at 0. The next command
    // must leave exactly that state when it finds too few soundings.
    View().OnCommand(622);
    EXPECT_EQ(View().m_trackLog.GetSize(), 1);
    EXPECT_EQ(View().m_trackAnchor, 0);

    Fill(3); // too few soundings: the log stays
    View().OnCommand(623);
    EXPECT_EQ(View().m_trackLog.GetSize(), 1);
}

TEST_F(EditViewTest, AveragedWaypointLiesAtTheMeanPosition) {
    Context().m_waypoints.m_storePath = m_dir.file(QStringLiteral("waypoints.kwp"));
    // The waypoints are compared with the count before the command, so the new one is found at
    // index `before` whatever the store already held.
    const int before = Context().m_waypoints.m_positions.GetSize();
    Fill(3); // 0, 3 and 6 m east
    View().OnCommand(601);
    ASSERT_EQ(Context().m_waypoints.m_positions.GetSize(), before + 1);
    const CKvrData& w = Context().m_waypoints.m_positions[before];
    const IntPoint d = CWaypoints::GetOffsetMetres(w, m_reference);
    EXPECT_EQ(d.x, 3);
    EXPECT_EQ(d.y, 0);
    EXPECT_DOUBLE_EQ(w.depth, 4.0); // the sounding there (3 m east)

    // No sounding within 4 m of the mean: a waypoint without a depth, not a made-up one.
    m_doc.m_soundings.RemoveAll();
    Append(0.0, 0.0, 2.0f);
    Append(20.0, 0.0, 5.0f);
    // The mean of 0 and 20 m is 10 m east, 10 m from either sounding, so no depth is near enough
    // to take.
    View().OnCommand(601);
    ASSERT_EQ(Context().m_waypoints.m_positions.GetSize(), before + 2);
    EXPECT_DOUBLE_EQ(Context().m_waypoints.m_positions[before + 1].depth, 0.0);
}

// A waypoint set by Ctrl+double-click takes the depth of the sounding it is set on, none away
// from the soundings.
TEST_F(EditViewTest, CtrlDoubleClickWaypointTakesTheDepthOfTheSoundingThere) {
    CWaypoints& waypoints = Context().m_waypoints;
    waypoints.m_storePath = m_dir.file(QStringLiteral("waypoints.kwp"));
    View().OnLButtonDblClk(MK_LBUTTON | MK_CONTROL, PixelOf(2));
    const IntPoint away{PixelOf(0).x, PixelOf(0).y - 100}; // 50 m north of the soundings
    View().OnLButtonDblClk(MK_LBUTTON | MK_CONTROL, away);
    ASSERT_EQ(waypoints.m_positions.GetSize(), 2);
    // The soundings are 2, 4 and 6 m deep up to index 2, so the first waypoint takes 6; the second
    // has no sounding beside it and keeps 0.
    EXPECT_NEAR(waypoints.m_positions[0].depth, 6.0, 1e-6);
    EXPECT_DOUBLE_EQ(waypoints.m_positions[1].depth, 0.0);
}

//! Writes a chart data file of the fixture's soundings; `dataKind` 0 soundings, 1 shore line.
void WriteChartFile(const QString& path, const CBvDataArray& soundings, int dataKind) {
    CKelvorPCEditDoc doc;
    doc.OnNewDocument();
    doc.m_soundings = soundings;
    doc.m_dataKind = dataKind;
    // A failed assertion here leaves only this helper, and the calling test runs on, so later
    // failures there may stem from a file that was not written.
    ASSERT_TRUE(doc.OnSaveDocument(path));
}

// The kind written in each file decides where it goes: soundings to m_dataRes, a shore line to
// m_dataLines with its start and end, 0 and 6, in m_dataLineStarts.
TEST_F(EditViewTest, AddedFilesGoToSoundingsOrLinesAndAnUnreadableOneIsReported) {
    const QString soundings = m_dir.file(QStringLiteral("other.mvd"));
    const QString line = m_dir.file(QStringLiteral("shore.mvd"));
    const QString junk = m_dir.file(QStringLiteral("junk.mvd"));
    WriteChartFile(soundings, m_doc.m_soundings, 0);
    WriteChartFile(line, m_doc.m_soundings, 1);
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a chart file, but long enough to be read as a header of one......"
            "..................................................................."
            "...................................................................");
    f.close();

    // The stored type preselects the chooser's filter. With Ctrl held the second filter is shown
    // instead, and the type is remembered as 2 once the file has been added.
    WriteSetting("AddFileType", 1);
    Prompts().QueuePath(soundings);
    View().OnCommand(545);
    EXPECT_EQ(Prompts().FilterIndexesShown().back(), 1);
    EXPECT_EQ(Prompts().ChooserTitles().back(), QStringLiteral("Select file or index"));
    EXPECT_EQ(View().m_dataRes.GetSize(), 6);

    HoldKey(VK_CONTROL);
    Prompts().QueuePath(line);
    View().OnCommand(545);
    EXPECT_EQ(Prompts().FilterIndexesShown().back(), 2);
    EXPECT_EQ(View().m_dataLines.GetSize(), 6);
    EXPECT_EQ(std::vector<int>(View().m_dataLineStarts.begin(), View().m_dataLineStarts.end()),
              (std::vector<int>{0, 6}));
    EXPECT_EQ(ReadSetting("AddFileType"), 2);

    Prompts().QueuePath(junk);
    View().OnCommand(545);
    ASSERT_FALSE(Prompts().Messages().empty());
    EXPECT_EQ(Prompts().Messages().back().text,
              junk + QStringLiteral(": The data format is not supported."));
    // The unreadable file adds nothing, and what was loaded before it stays.
    EXPECT_EQ(View().m_dataRes.GetSize(), 6);
}

// The index counts as active even though its file does not exist, and no message appears. Code
// that reads m_cfiActive therefore cannot conclude that any data was loaded.
TEST_F(EditViewTest, AFailedIndexReadLeavesTheIndexMarkedActive) {
    View().ActivateIndex(m_dir.file(QStringLiteral("missing.mvi")));
    EXPECT_EQ(View().m_cfiActive, 1);
    EXPECT_TRUE(Prompts().Messages().empty());
    // The next activation asks first; Cancel keeps the old path.
    Prompts().QueueAnswer(platform::IDCANCEL);
    View().ActivateIndex(m_dir.file(QStringLiteral("other.mvi")));
    ASSERT_EQ(Prompts().Messages().size(), 1u);
    EXPECT_TRUE(Prompts().Messages()[0].text.startsWith("A database is already active."));
    EXPECT_TRUE(View().m_chartIndex.m_activePath.endsWith("missing.mvi"));
}

TEST_F(EditViewTest, AnActiveIndexLoadsTheOtherFilesNearTheDocument) {
    const QString near = m_dir.file(QStringLiteral("near.mvd"));
    const QString far = m_dir.file(QStringLiteral("far.mvd"));
    const QString own = m_dir.file(QStringLiteral("own.mvd"));
    const QString index = m_dir.file(QStringLiteral("lake.mvi"));
    CBvDataArray shifted = m_doc.m_soundings;
    for (CBvData& d : shifted) d.lat += 150.0 * 180.0 / 20011992.0; // 150 m north
    WriteChartFile(near, shifted, 0);
    // The shift adds to the one above, 150 + 100 = 250 m, because `shifted` is changed in place
    // between the two files.
    for (CBvData& d : shifted) d.lat += 100.0 * 180.0 / 20011992.0; // 250 m north
    WriteChartFile(far, shifted, 0);
    WriteChartFile(own, m_doc.m_soundings, 0);
    // The document needs its path before the index is loaded, as this is how its own file is
    // recognised and left out; otherwise its soundings would appear a second time.
    m_doc.SetPathName(own);
    CDataBase db;
    for (const QString& p : {near, far, own}) ASSERT_TRUE(db.AddFileToIndex(index, p));

    Prompts().QueuePath(index);
    View().OnCommand(545);
    EXPECT_EQ(View().m_cfiActive, 1);
    EXPECT_EQ(View().m_dataRes.GetSize(), 6); // near only: far lies beyond 200 m, own skipped
    EXPECT_EQ(Profile().GetProfileString(QString::fromLatin1(platform::kProgramSection),
                                         QStringLiteral("MostRecentDB"), QString()),
              index);

    // Adding a file asks to drop the index.
    Prompts().QueuePath(near);
    Prompts().QueueAnswer(platform::IDOK);
    View().OnCommand(545);
    EXPECT_EQ(View().m_cfiActive, 0);
    // Six and not twelve: the soundings of `near` are held once, although it was loaded through
    // the index before and is now added by itself.
    EXPECT_EQ(View().m_dataRes.GetSize(), 6);

    // The manager opens on the active index with Ctrl; Shift reloads instead.
    View().ActivateIndex(index);
    HoldKey(VK_CONTROL);
    View().OnCommand(561);
    EXPECT_EQ(m_dialogs.openActiveShown, std::vector<int>{1});
    // Ctrl would still count as held next to Shift, so the keys are cleared. Emptying m_dataRes
    // afterwards makes the reload visible, as the count would otherwise be 6 without it.
    m_services->m_keysDown.clear();
    HoldKey(VK_SHIFT);
    View().m_dataRes.RemoveAll();
    View().OnCommand(561);
    EXPECT_EQ(m_dialogs.openActiveShown.size(), 1u);
    EXPECT_EQ(View().m_dataRes.GetSize(), 6);
}

// Ended at the question about the active index (Cancel), Add File or Index leaves the profile's
// bytes as they were: the type and folder chosen are remembered by a command that goes through.
TEST_F(EditViewTest, AddFileOrIndexEndedAtAQuestionLeavesTheProfileAsItWas) {
    // With this the chooser also remembers folders in the profile, so the comparison of bytes
    // covers the folder as well as the file type. The chosen file lies in a folder of its own for
    // that reason.
    Prompts().RememberFoldersIn(&Profile());
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("other")));
    const QString file = m_dir.file(QStringLiteral("other/other.mvd"));
    const QString index = m_dir.file(QStringLiteral("lake.mvi"));
    WriteChartFile(file, m_doc.m_soundings, 0);
    CDataBase db;
    ASSERT_TRUE(db.AddFileToIndex(index, file));
    View().ActivateIndex(m_dir.file(QStringLiteral("first.mvi")));
    // Both ways through the command are tried, choosing another index and choosing a plain file,
    // since each meets the question about the active index.
    for (const QString& chosen : {index, file}) {
        SCOPED_TRACE(chosen.toStdString());
        WriteSetting("AddFileType", 1);
        const testsupport::Bytes before = testsupport::FileBytes(Profile().FilePath());
        Prompts().QueuePath(chosen);
        // Filter 2 differs from the stored type 1, so a type written before the question was
        // answered would change the profile's bytes.
        Prompts().QueueFilterIndex(2);
        Prompts().QueueAnswer(platform::IDCANCEL);
        View().OnCommand(545);
        EXPECT_EQ(testsupport::FileBytes(Profile().FilePath()), before);
        EXPECT_EQ(View().m_cfiActive, 1);
        EXPECT_TRUE(View().m_chartIndex.m_activePath.endsWith(QStringLiteral("first.mvi")));
    }
    // The same choice answered with OK is the counterpart: the index is dropped and type 2 is
    // stored, which shows that the unchanged profile above was due to Cancel.
    Prompts().QueuePath(file);
    Prompts().QueueFilterIndex(2);
    Prompts().QueueAnswer(platform::IDOK);
    View().OnCommand(545);
    EXPECT_EQ(View().m_cfiActive, 0);
    EXPECT_EQ(ReadSetting("AddFileType"), 2);
}

// The same command switches the layer on and off. Switching off also clears an earlier load error
// and records that the layer was switched off, and both directions repaint once.
TEST_F(EditViewTest, BackgroundToggleLoadsThePlanAreaOrSwitchesOff) {
    CBkgMap& bkg = Context().m_bkgMap;
    View().OnCommand(618);
    EXPECT_EQ(bkg.m_layerOn, 1); // the chart-card source is ready at once
    bkg.m_loadError = 1;
    View().OnCommand(618);
    EXPECT_EQ(bkg.m_layerOn, 0);
    EXPECT_EQ(bkg.m_layerSwitchedOff, 1);
    EXPECT_EQ(bkg.m_loadError, 0);
    EXPECT_EQ(Invalidates(), 2);
}

} // namespace
