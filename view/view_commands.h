// The chart view's command table: every menu and toolbar command of the chart window, one row
// each with its id, menu text, handler and update rule, and the registered messages the view
// handles, by name. The main frame makes an action of each row; CKelvorPCView::OnCommand and
// OnUpdateCommand (view/view_commands.cpp) dispatch by id.
//
// A command whose feature is not built yet has a row without a handler: it shows disabled (its
// tick still follows the rule) and running it does nothing. Binding it is setting the row's
// handler. Menus, keys, context menus, toolbar buttons and the gamepad share the rule: OnCommand
// runs a command only while its rule enables it. Handlers keep their own checks all the same,
// for code that calls them directly.
#pragma once

#include "app/command_target.h"

#include <cstdint>
#include <span>

class CKelvorPCView;

namespace viewcmd {

//! "Adjust Background Map…", the background offset dialog: a command of this program's own,
//! beside "Background Map" in the Settings menu.
inline constexpr int kAdjustBackgroundMap = 33120;
//! The view's "Exit", which closes the main window as the framework's Exit does; the File menu
//! shows the framework's item for both.
inline constexpr int kExit = 32980;

//! What the update rules read of the view, copied by CKelvorPCView::CommandState(). The rules
//! are pure functions of it.
struct RuleState {
    bool origin = false;    //!< m_originValid
    bool map = false;       //!< m_mapExists, and made from the soundings as they are
    bool mapBehind = false; //!< m_mapBehindSoundings: a map waits to be made again
    bool busy = false;      //!< m_mapJobBusy
    bool creating = false;  //!< m_creatingMap
    bool filtering = false; //!< m_filteringMap
    bool local = false;     //!< m_localUpdate
    bool edit = false;      //!< m_editMode
    bool view3D = false;    //!< m_view3D
    bool connected = false; //!< the live link is connected
    bool demo = false;      //!< the demo replay runs
    bool mosaic = false;    //!< the side-scan engine has a mosaic
    bool mosaicShown = false;
    bool drawing = false;       //!< the side-scan drawing thread runs
    bool scanIndex = false;     //!< a side-scan file index is active
    bool regional = false;      //!< the chart-card layer has regional data and a selected source
    bool liveFlankview = false; //!< a live Flankview source feeds the mosaic
    bool liveDrawStopped = false;

    bool docHasData = false; //!< m_docHasData
    int soundings = 0;       //!< soundings of the document
    //! Records enough for a map: more than one of the document's soundings, of the index's
    //! soundings or of its lines
    bool mapData = false;
    int undoCount = 0;       //!< snapshots on the document's undo list
    int redoCount = 0;

    bool showMap = false, showGrid = false, showSurveyGrid = false, showScale = false;
    bool showTrack = false, showCfiTracks = false, showWaypoints = false;
    bool showDepthLabels = false, showShoreLine = false, showWaterTemp = false;
    bool sounderView = false;
    bool backgroundOn = false; //!< the background-map layer is on
    int backgroundSource = 0;  //!< 0 chart card, 1 online, 2 custom map, 3 BSB chart
    double windowAreaM2 = 0.0; //!< the background-map window's area, square metres
    int displayLayer = 0;      //!< 0 depth, 1 hardness, 2 vegetation, 3 roughness, -1 mosaic
    bool hardness = false, vegetation = false, roughness = false; //!< layers available
    bool mapFiltered = false;
    bool preFilter = false;
    int arCtrl = 0;
    bool logging = false;
    bool addPointMode = false, deleteRangeMode = false, measureMode = false;
    int toolMode = 0;
    bool contourSelected = false;
    bool cfiActive = false, cfiLoading = false;
    //! The last link (serial, Ethernet GPS, demo) dropped sentences: the monitor shows them.
    bool linkDropped = false;
};

//! Runs a command on the view.
using Handler = void (CKelvorPCView::*)();
//! Enabled and ticked from the view's state.
using Rule = CmdUI (*)(const RuleState&);

enum Flags : unsigned {
    kTicks = 1,     //!< the command can show a tick (a checkable action)
    kFramework = 2, //!< the application runs it (open, save, help); the view adds only its rule
    kNoUpdate = 4,  //!< no update rule: enabled whenever someone runs it
};

struct Command {
    int id;
    const char* label; //!< menu text
    Handler handler;   //!< null until the feature that runs it is built
    Rule rule;         //!< null: always enabled
    unsigned flags;    //!< Flags
    const char* menu;  //!< the main frame's menu it sits in; null where the frame places it
};

//! Every command of the chart window, in menu order.
std::span<const Command> Commands();
//! The row of `id`, or null.
const Command* Find(int id);
//! What the command shows in `state`: its rule's answer, disabled while it has no handler.
CmdUI Update(const Command& command, const RuleState& state);

//! A registered message and its handler (wParam, lParam); null until built.
struct Message {
    const char* name;
    intptr_t (CKelvorPCView::*handler)(intptr_t, intptr_t);
};
//! The registered messages of the chart view.
std::span<const Message> Messages();

} // namespace viewcmd
