// The sounding editor's command table: one row per command of the edit tab (id, menu text,
// handler, update rule as a pure function of editcmd::RuleState). The main frame binds its
// actions to these ids while an edit tab is active; CKelvorPCEditView::OnCommand and
// QueryCommand (view/edit_view_commands.cpp) dispatch by id.
//
// Rows marked kFramework are run by the document or the frame (save, print, closing the tab);
// the view only answers their update rule. A row without a handler and without kNoAction is
// not bound yet: it shows disabled and does nothing.
#pragma once

#include "app/command_target.h"

#include <span>

class CKelvorPCEditView;

namespace editcmd {

//! What the update rules read of the view.
struct RuleState {
    bool initialized = false;
    bool hasData = false;
    bool editMode = false;
    bool cfiActive = false;
    bool backgroundOn = false; //!< the application-wide background-map flag
    bool addPointMode = false;
    bool deleteRangeMode = false;
    bool sounderView = false;
    bool showGrid = false, showScale = false, showTrack = false, showCfiTracks = false;
    bool showWaypoints = false, showShoreLine = false;
    int displayLayer = 0;
    int soundings = 0; //!< soundings of the document
    int undoCount = 0; //!< snapshots on the document's undo list
    int redoCount = 0;
};

using Handler = void (CKelvorPCEditView::*)();
using Rule = CmdUI (*)(const RuleState&);

enum Flags : unsigned {
    kTicks = 1,     //!< the command can show a tick
    kFramework = 2, //!< the document or the frame runs it; the view adds only its rule
    kNoAction = 4,  //!< the command exists in the tab and does nothing
};

struct Command {
    int id;
    const char* label; //!< menu text
    Handler handler;   //!< null for kFramework, kNoAction and rows not bound yet
    Rule rule;         //!< null: always enabled, no tick
    unsigned flags;
};

//! Every command of the edit tab.
std::span<const Command> Commands();
//! The row of `id`, or null.
const Command* Find(int id);
//! The view's state as the rules read it.
RuleState StateOf(const CKelvorPCEditView& view);
//! What the command shows in `state`; a row not bound yet shows disabled.
CmdUI Update(const Command& command, const RuleState& state);

} // namespace editcmd
