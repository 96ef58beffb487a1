// The chart view's command table and the handlers of its display, logging, editing and tool
// commands.
#include "view/view_commands.h"

#include "app/view_document.h"
#include "engine/map_job.h"
#include "platform/messages.h"
#include "platform/ui_text.h"
#include "view/kelvor_view.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace viewcmd {

namespace {

// --- Update rules -------------------------------------------------------------------------------

CmdUI ViewCommandsOn(bool enabled, bool checked = false) {
    // Base of the rules below: first whether the command can run, then whether it shows a tick.
    return CmdUI{enabled, checked};
}
// For commands that are available in every state and only show a setting.
CmdUI Tick(bool checked) {
    return CmdUI{true, checked};
}

// Display and layers.
CmdUI MapRule(const RuleState& s) {
    // s.map is already false when the map is behind the soundings, so an outdated map both
    // disables the command and loses its tick.
    return ViewCommandsOn(!s.edit && s.map, s.map && s.showMap);
}
// This rule and the layer rules after it, up to the background map, keep their commands enabled
// even when there is nothing to draw; only the tick follows the setting.
CmdUI GridRule(const RuleState& s) {
    return Tick(s.showGrid);
}
CmdUI SurveyGridRule(const RuleState& s) {
    return Tick(s.showSurveyGrid);
}
CmdUI ScaleRule(const RuleState& s) {
    return Tick(s.showScale);
}
CmdUI TrackRule(const RuleState& s) {
    return Tick(s.showTrack);
}
CmdUI CfiTracksRule(const RuleState& s) {
    return Tick(s.showCfiTracks);
}
CmdUI WaypointsRule(const RuleState& s) {
    return Tick(s.showWaypoints);
}
CmdUI DepthLabelsRule(const RuleState& s) {
    return Tick(s.showDepthLabels);
}
CmdUI ShoreLineRule(const RuleState& s) {
    return Tick(s.showShoreLine);
}
CmdUI WaterTempRule(const RuleState& s) {
    return Tick(s.showWaterTemp);
}
CmdUI ViewCommandsBackgroundRule(const RuleState& s) {
    return Tick(s.backgroundOn);
}
// Adjusting needs the background layer to be on, while the switch for the layer itself is always
// enabled.
CmdUI BackgroundOnRule(const RuleState& s) {
    return ViewCommandsOn(s.backgroundOn);
}
// Layers are numbered 0 depth, 1 hardness, 2 vegetation and 3 roughness. Depth needs no
// availability flag, so there is a layer to return to in every state.
CmdUI ShowDepthRule(const RuleState& s) {
    return Tick(s.displayLayer == 0);
}
// The three bottom layers can be chosen only when the matching data is available; the tick still
// follows the chosen layer.
CmdUI ShowHardnessRule(const RuleState& s) {
    return ViewCommandsOn(s.hardness, s.displayLayer == 1);
}
CmdUI ShowVegetationRule(const RuleState& s) {
    return ViewCommandsOn(s.vegetation, s.displayLayer == 2);
}
CmdUI ShowRoughnessRule(const RuleState& s) {
    return ViewCommandsOn(s.roughness, s.displayLayer == 3);
}
// Needs the document's own soundings; a map origin alone is not enough.
CmdUI SounderViewRule(const RuleState& s) {
    return ViewCommandsOn(s.origin && s.soundings > 0, s.sounderView);
}
// The rule does not look at s.view3D for enabling, so the same command can leave the 3D view
// again.
CmdUI View3DRule(const RuleState& s) {
    return ViewCommandsOn(!s.edit && s.map && !s.creating && !s.filtering, s.view3D);
}
CmdUI PanRule(const RuleState& s) {
    return ViewCommandsOn(!s.view3D && !s.edit && s.origin);
}
// The table holds plain function pointers with the state as their only argument, so each preset
// gets its own instance: XL is ticked when arCtrl is 10, XS when it is 90.
template <int Value>
CmdUI AspectRule(const RuleState& s) {
    return Tick(s.arCtrl == Value);
}

// Map commands.
CmdUI CreateMapRule(const RuleState& s) {
    // s.creating sets the tick but does not disable the command, so it can be chosen again while
    // the map is being made.
    return ViewCommandsOn(s.origin && s.mapData && !s.edit && !s.view3D && !s.local, s.creating);
}
CmdUI FilterMapRule(const RuleState& s) {
    // Needs a current map that has not been filtered yet, with the pre-filter setting off. As with
    // Create Map, a running filter shows as a tick and does not disable the command.
    return ViewCommandsOn(!s.edit && !s.creating && !s.mapFiltered && !s.local && !s.preFilter &&
                              !s.view3D && s.map,
                          s.filtering);
}
CmdUI LocalUpdateRule(const RuleState& s) {
    // s.local is among the alternatives so that the update can still be switched off after the
    // link or demo has stopped.
    return ViewCommandsOn(s.origin && !s.edit && (s.connected || s.demo || s.local), s.local);
}
CmdUI RecenterRule(const RuleState& s) {
    // Blocked in the 3D view and during a map job, except that a job does not block it while local
    // update is on.
    return ViewCommandsOn(!((s.busy && !s.local) || s.view3D));
}
CmdUI OriginRule(const RuleState& s) {
    return ViewCommandsOn(s.origin);
}
// The grid origin is stored in the chart: none without one (an empty window).
CmdUI GridOriginRule(const RuleState& s) {
    return ViewCommandsOn(s.origin && s.docHasData);
}
// Waits for the running job and needs a current map to measure.
CmdUI AreaVolumeRule(const RuleState& s) {
    return ViewCommandsOn(!s.busy && s.map);
}
CmdUI OfflineRule(const RuleState& s) {
    return ViewCommandsOn(!s.demo && !s.connected);
}
// An average needs at least two soundings.
CmdUI AverageRule(const RuleState& s) {
    return ViewCommandsOn(s.soundings > 1);
}

// Live link and logging.
CmdUI ConnectRule(const RuleState& s) {
    // Connection and demo exclude each other. Each rule tests only the other one, so whichever is
    // running stays enabled and can be stopped.
    return ViewCommandsOn(!s.demo, s.connected);
}
CmdUI DemoRule(const RuleState& s) {
    return ViewCommandsOn(!s.connected, s.demo);
}
//! The NMEA monitor: while a link or the demo runs, and after it while its dropped sentences'
//! counts are kept (until the next start).
CmdUI MonitorRule(const RuleState& s) {
    return ViewCommandsOn(s.connected || s.demo || s.linkDropped);
}
// The tick is the reverse of the flag: it shows while logging is off.
CmdUI StopLogRule(const RuleState& s) {
    return Tick(!s.logging);
}

// Editing.
CmdUI EditDataRule(const RuleState& s) {
    // Edit mode itself is not tested, so the command can also end it; the four states listed
    // cannot be combined with editing.
    return ViewCommandsOn(!(s.creating || s.filtering || s.local || s.view3D), s.edit);
}
// The same conditions as Edit Data, without a tick. It does not require edit mode, unlike the
// editing rules that follow.
CmdUI ShiftDataRule(const RuleState& s) {
    return ViewCommandsOn(!(s.creating || s.filtering || s.local || s.view3D));
}
// The commands that change soundings act only in edit mode: it shows the soundings they change
// and keeps the undo history that takes each change back.
CmdUI AddPointRule(const RuleState& s) {
    return ViewCommandsOn(s.edit, s.addPointMode);
}
// At most one of this and the add-point tick is set by the handlers, because switching one mode on
// switches the other off.
CmdUI DeleteRangeRule(const RuleState& s) {
    return ViewCommandsOn(s.edit, s.deleteRangeMode);
}
CmdUI InEditModeRule(const RuleState& s) {
    return ViewCommandsOn(s.edit);
}
// Undo and Redo give back soundings the map is made from: not while a map is being made,
// filtered or updated, which could not follow them.
bool MapFollowsHistory(const RuleState& s) {
    // Shared by Undo and Redo, so that both stop and resume together.
    return !s.creating && !s.filtering && !s.local;
}
CmdUI ViewCommandsUndoRule(const RuleState& s) {
    // Undo needs two entries in the history and Redo only one: with a count of 1, Undo is disabled
    // but Redo is not.
    return ViewCommandsOn(s.undoCount > 1 && MapFollowsHistory(s));
}
CmdUI ViewCommandsRedoRule(const RuleState& s) {
    return ViewCommandsOn(s.redoCount > 0 && MapFollowsHistory(s));
}

// Tools.
bool ToolsFree(const RuleState& s) {
    // Conditions shared by the drawing tools. Edit mode is not among them, so these tools stay
    // available while editing.
    return !s.creating && !s.filtering && !s.local && !s.view3D;
}
CmdUI DrawLineRule(const RuleState& s) {
    return ViewCommandsOn(s.origin && ToolsFree(s), s.toolMode == 1);
}
// Either a current map or a side-scan mosaic gives the tool something to clear.
CmdUI ClearAreaRule(const RuleState& s) {
    return ViewCommandsOn((s.map || s.mosaic) && ToolsFree(s), s.toolMode == 2);
}
// Two tool modes, 3 and 33, belong to this command, and OnCreateDepthData leaves the tool from
// either.
CmdUI DepthDataRule(const RuleState& s) {
    return ViewCommandsOn(s.origin && ToolsFree(s), s.toolMode == 3 || s.toolMode == 33);
}
// Measuring has its own flag instead of a tool mode, and unlike the tools above it is blocked in
// edit mode.
CmdUI DistanceRule(const RuleState& s) {
    return ViewCommandsOn(!s.view3D && !s.edit && s.origin, s.measureMode);
}
CmdUI MarkWaypointRule(const RuleState& s) {
    return ViewCommandsOn(!s.edit && s.origin);
}

// Settings and files.
CmdUI NotEditingRule(const RuleState& s) {
    return ViewCommandsOn(!s.edit);
}
// An origin alone is not enough; the document must hold data too.
CmdUI SaveRule(const RuleState& s) {
    return ViewCommandsOn(s.origin && s.docHasData);
}
// Waits until the active index has finished loading.
CmdUI IndexRule(const RuleState& s) {
    return ViewCommandsOn(s.cfiActive && !s.cfiLoading);
}

// Export and output.
bool Offline(const RuleState& s) {
    // Neither a live link nor the demo is feeding data; the export rules require this.
    return !s.connected && !s.demo;
}
// A map out of date would still be drawn with the mosaic: the image waits for it.
CmdUI MapImageRule(const RuleState& s) {
    // Either picture will do, but s.mapBehind blocks the command even when only the mosaic would
    // otherwise be needed.
    return ViewCommandsOn(!s.busy && !s.mapBehind && (s.map || s.mosaic) && Offline(s));
}
// Contours come from the map, so a mosaic is no substitute here, and none may be on display.
CmdUI ContoursRule(const RuleState& s) {
    return ViewCommandsOn(!s.mosaicShown && !s.busy && s.map && Offline(s));
}
// Does not ask for a map: the command's source is mp files, as its label says.
CmdUI LcmRule(const RuleState& s) {
    return ViewCommandsOn(!s.busy && Offline(s));
}
CmdUI SelectedContourRule(const RuleState& s) {
    return ViewCommandsOn(s.contourSelected);
}

// Chart card and Flankview.
CmdUI UpdateContentRule(const RuleState& s) {
    // Two cases. Without the mosaic on display, the content needs a current map. With it, the map
    // is not required, but no mosaic drawing may be running and no hardness, vegetation or
    // roughness layer may be chosen.
    if (!s.mosaicShown)
        return ViewCommandsOn(s.regional && !s.view3D && !s.busy && s.map && Offline(s));
    return ViewCommandsOn(s.regional && !s.drawing && !s.view3D && s.displayLayer <= 0 && !s.busy &&
                          Offline(s));
}
CmdUI ImgLayerRule(const RuleState& s) {
    // Sources 2 and 3 count only while the background layer is on.
    const bool ownMap = s.backgroundOn && (s.backgroundSource == 2 || s.backgroundSource == 3);
    // Written as a negation: the command needs regional chart data, no map origin, and neither of
    // the two background sources in use.
    return ViewCommandsOn(!(ownMap || s.origin || !s.regional));
}
CmdUI AreaInViewRule(const RuleState& s) {
    // 2.5e9 square metres. The comparison is strict, so a window of exactly 50 km by 50 km is
    // already too large.
    constexpr double kMaxArea = 250000.0 * 10000.0; // 250000 hectares
    return ViewCommandsOn(!s.origin && s.windowAreaM2 < kMaxArea && s.regional);
}
CmdUI FromFileRule(const RuleState& s) {
    return ViewCommandsOn(!s.origin && s.regional);
}
CmdUI ShowMosaicRule(const RuleState& s) {
    return ViewCommandsOn(s.mosaic, s.mosaicShown);
}
// Loading and replaying wait until no mosaic drawing is running.
CmdUI NotDrawingRule(const RuleState& s) {
    return ViewCommandsOn(!s.drawing);
}
// Clearing and the histogram need a mosaic at rest with an origin, whereas MosaicRule below asks
// only that a mosaic exists.
CmdUI MosaicEditRule(const RuleState& s) {
    return ViewCommandsOn(s.mosaic && s.origin && !s.drawing);
}
CmdUI MosaicRule(const RuleState& s) {
    return ViewCommandsOn(s.mosaic);
}
// Available only during a live run; the tick shows that drawing has been stopped while the run
// goes on.
CmdUI StopLiveDrawRule(const RuleState& s) {
    return ViewCommandsOn(s.liveFlankview, s.liveDrawStopped);
}
CmdUI FvIndexRule(const RuleState& s) {
    return ViewCommandsOn(!s.drawing && s.scanIndex);
}

// --- The table ----------------------------------------------------------------------------------

using V = CKelvorPCView;
// These names fill the last column of the table. The macro only marks them for translation and
// leaves the text as it is, so the lookup can follow the language at run time; the ampersand marks
// the shortcut letter.
constexpr const char* kDisplay = QT_TRANSLATE_NOOP("uilang", "&Display");
constexpr const char* kMap = QT_TRANSLATE_NOOP("uilang", "&Map");
constexpr const char* kLive = QT_TRANSLATE_NOOP("uilang", "&Live");
constexpr const char* kEditing = QT_TRANSLATE_NOOP("uilang", "Ed&iting");
constexpr const char* kTools = QT_TRANSLATE_NOOP("uilang", "&Tools");
constexpr const char* kSettings = QT_TRANSLATE_NOOP("uilang", "&Settings");
constexpr const char* kFile = QT_TRANSLATE_NOOP("uilang", "&File");
constexpr const char* kExport = QT_TRANSLATE_NOOP("uilang", "E&xport");
constexpr const char* kLayers = QT_TRANSLATE_NOOP("uilang", "Flankview and &Charts");

// clang-format off
const Command kCommands[] = {
    // Display and layers.
    {608, QT_TRANSLATE_NOOP("uilang", "Map"), &V::OnShowMap, MapRule, kTicks, kDisplay},
    {609, QT_TRANSLATE_NOOP("uilang", "Grid"), &V::OnShowGrid, GridRule, kTicks, kDisplay},
    {610, QT_TRANSLATE_NOOP("uilang", "Survey Grid"), &V::OnShowSurveyGrid, SurveyGridRule, kTicks, kDisplay},
    {611, QT_TRANSLATE_NOOP("uilang", "Scale"), &V::OnShowScale, ScaleRule, kTicks, kDisplay},
    {612, QT_TRANSLATE_NOOP("uilang", "Track"), &V::OnShowTrack, TrackRule, kTicks, kDisplay},
    {613, QT_TRANSLATE_NOOP("uilang", "Add/CFI Tracks"), &V::OnShowCfiTracks, CfiTracksRule, kTicks, kDisplay},
    {614, QT_TRANSLATE_NOOP("uilang", "Waypoints"), &V::OnShowWaypoints, WaypointsRule, kTicks, kDisplay},
    {615, QT_TRANSLATE_NOOP("uilang", "Depth Labels"), &V::OnShowDepthLabels, DepthLabelsRule, kTicks, kDisplay},
    {616, QT_TRANSLATE_NOOP("uilang", "Shore Line"), &V::OnShowShoreLine, ShoreLineRule, kTicks, kDisplay},
    {617, QT_TRANSLATE_NOOP("uilang", "Water Temp"), &V::OnShowWaterTemp, WaterTempRule, kTicks, kDisplay},
    {618, QT_TRANSLATE_NOOP("uilang", "Background Map"), &V::OnBackgroundMap, ViewCommandsBackgroundRule, kTicks, kDisplay},
    {584, QT_TRANSLATE_NOOP("uilang", "Background Map"), &V::OnBackgroundMapDialog, nullptr, 0, kSettings},
    {kAdjustBackgroundMap, QT_TRANSLATE_NOOP("uilang", "Adjust Background Map\u2026"), &V::OnAdjustBackgroundMap, BackgroundOnRule, 0, kSettings},
    {562, QT_TRANSLATE_NOOP("uilang", "Show Depth"), &V::OnShowDepth, ShowDepthRule, kTicks, kDisplay},
    {563, QT_TRANSLATE_NOOP("uilang", "Show Hardness"), &V::OnShowHardness, ShowHardnessRule, kTicks, kDisplay},
    {645, QT_TRANSLATE_NOOP("uilang", "Show Vegetation"), &V::OnShowVegetation, ShowVegetationRule, kTicks, kDisplay},
    {564, QT_TRANSLATE_NOOP("uilang", "Show roughness"), &V::OnShowRoughness, ShowRoughnessRule, kTicks, kDisplay},
    {565, QT_TRANSLATE_NOOP("uilang", "Settings"), &V::OnBottomTypeSettings, nullptr, 0, kSettings},
    {549, QT_TRANSLATE_NOOP("uilang", "Sounder View"), &V::OnSounderView, SounderViewRule, kTicks, kDisplay},
    {558, QT_TRANSLATE_NOOP("uilang", "View 3D"), &V::OnView3D, View3DRule, kTicks, kDisplay},
    {546, QT_TRANSLATE_NOOP("uilang", "Zoom In"), &V::OnZoomIn, nullptr, 0, kDisplay},
    {547, QT_TRANSLATE_NOOP("uilang", "Zoom Out"), &V::OnZoomOut, nullptr, 0, kDisplay},
    {621, QT_TRANSLATE_NOOP("uilang", "Pan To Map Center"), &V::OnPanToMapCenter, PanRule, 0, kDisplay},
    {32942, "XL", &V::OnAspectXL, AspectRule<10>, kTicks, kDisplay},  // notr
    {32943, "L", &V::OnAspectL, AspectRule<30>, kTicks, kDisplay},  // notr
    {32944, "M", &V::OnAspectM, AspectRule<50>, kTicks, kDisplay},  // notr
    {32945, "S", &V::OnAspectS, AspectRule<70>, kTicks, kDisplay},  // notr
    {32946, "XS", &V::OnAspectXS, AspectRule<90>, kTicks, kDisplay},  // notr
    // Map commands.
    {555, QT_TRANSLATE_NOOP("uilang", "Create Map"), &V::OnCreateMap, CreateMapRule, kTicks, kMap},
    {556, QT_TRANSLATE_NOOP("uilang", "Filter Map"), &V::OnFilterMap, FilterMapRule, kTicks, kMap},
    {557, QT_TRANSLATE_NOOP("uilang", "Local Update"), &V::OnLocalUpdate, LocalUpdateRule, kTicks, kMap},
    {620, QT_TRANSLATE_NOOP("uilang", "Re-center"), &V::OnRecenter, RecenterRule, 0, kMap},
    {552, QT_TRANSLATE_NOOP("uilang", "Find Depth Range"), &V::OnFindDepthRange, OriginRule, 0, kMap},
    {553, QT_TRANSLATE_NOOP("uilang", "Move max depth down"), &V::OnMaxDepthDown, nullptr, 0, kMap},
    {554, QT_TRANSLATE_NOOP("uilang", "Move max depth up"), &V::OnMaxDepthUp, nullptr, 0, kMap},
    {550, QT_TRANSLATE_NOOP("uilang", "Move min depth down"), &V::OnMinDepthDown, nullptr, 0, kMap},
    {551, QT_TRANSLATE_NOOP("uilang", "Move min depth up"), &V::OnMinDepthUp, nullptr, 0, kMap},
    {624, QT_TRANSLATE_NOOP("uilang", "Set Grid Origin"), &V::OnSetGridOrigin, GridOriginRule, 0, kMap},
    {599, QT_TRANSLATE_NOOP("uilang", "Get Area/Volume"), &V::OnGetAreaVolume, AreaVolumeRule, 0, kMap},
    {622, QT_TRANSLATE_NOOP("uilang", "Clear Track Log"), &V::OnClearTrackLog, nullptr, 0, kMap},
    {623, QT_TRANSLATE_NOOP("uilang", "Re-create Track Log"), &V::OnRecreateTrackLog, OfflineRule, 0, kMap},
    {601, QT_TRANSLATE_NOOP("uilang", "Create waypoint from averaged 'Open' data"), &V::OnWptFromAverage, AverageRule, 0, kMap},
    // Live link and logging.
    {592, QT_TRANSLATE_NOOP("uilang", "Connect (F3)"), &V::OnConnect, ConnectRule, kTicks, kLive},
    {587, QT_TRANSLATE_NOOP("uilang", "Demo"), &V::OnDemo, DemoRule, kTicks, kLive},
    {593, QT_TRANSLATE_NOOP("uilang", "Show NMEA"), &V::OnShowNmea, MonitorRule, 0, kLive},
    {585, QT_TRANSLATE_NOOP("uilang", "Stop Log"), &V::OnStopLog, StopLogRule, kTicks, kLive},
    {581, QT_TRANSLATE_NOOP("uilang", "NMEA/COM/Ethernet"), &V::OnNmeaComSettings, nullptr, 0, kLive},
    // Editing.
    {586, QT_TRANSLATE_NOOP("uilang", "Edit Data"), &V::OnEditData, EditDataRule, kTicks, kEditing},
    {541, QT_TRANSLATE_NOOP("uilang", "Quit editing"), &V::OnQuitEditing, nullptr, 0, kEditing},
    {527, QT_TRANSLATE_NOOP("uilang", "Move backward"), &V::OnMoveBackward, nullptr, 0, kEditing},
    {529, QT_TRANSLATE_NOOP("uilang", "Move forward"), &V::OnMoveForward, nullptr, 0, kEditing},
    {533, QT_TRANSLATE_NOOP("uilang", "Add/insert new data point"), &V::OnAddPointMode, AddPointRule, kTicks, kEditing},
    {531, QT_TRANSLATE_NOOP("uilang", "(1) Press button (2) Double-click endpoint"), &V::OnDeleteRangeMode, DeleteRangeRule, kTicks, kEditing},
    {528, QT_TRANSLATE_NOOP("uilang", "Delete current data point"), &V::OnDeleteCurrentPoint, InEditModeRule, 0, kEditing},
    {536, QT_TRANSLATE_NOOP("uilang", "Remove closely spaced points"), &V::OnRemoveCloseSpacedPoints, InEditModeRule, 0, kEditing},
    {538, QT_TRANSLATE_NOOP("uilang", "Remove all points with zero depth"), &V::OnRemoveZeroDepthPoints, InEditModeRule, 0, kEditing},
    {539, QT_TRANSLATE_NOOP("uilang", "Clean shoreline"), &V::OnCleanShoreline, InEditModeRule, 0, kEditing},
    {530, QT_TRANSLATE_NOOP("uilang", "Delete all more recent data"), &V::OnDeleteMoreRecent, InEditModeRule, 0, kEditing},
    {526, QT_TRANSLATE_NOOP("uilang", "Delete all older data"), &V::OnDeleteOlder, InEditModeRule, 0, kEditing},
    {535, QT_TRANSLATE_NOOP("uilang", "Decimate data"), &V::OnDecimate, InEditModeRule, 0, kEditing},
    {537, QT_TRANSLATE_NOOP("uilang", "Remove data outside set depth range"), &V::OnRemoveOutsideRange, InEditModeRule, 0, kEditing},
    {534, QT_TRANSLATE_NOOP("uilang", "Edit depth at current data point"), &V::OnEditDepth, InEditModeRule, 0, kEditing},
    {540, QT_TRANSLATE_NOOP("uilang", "Set data type (depth vs shore line)"), &V::OnSetDataType, InEditModeRule, 0, kEditing},
    {532, QT_TRANSLATE_NOOP("uilang", "Shift Data / Tide"), &V::OnShiftData, ShiftDataRule, 0, kEditing},
    {32984, QT_TRANSLATE_NOOP("uilang", "Undo changes"), &V::OnUndo, ViewCommandsUndoRule, 0, nullptr},
    {32985, QT_TRANSLATE_NOOP("uilang", "Redo changes"), &V::OnRedo, ViewCommandsRedoRule, 0, nullptr},
    // Tools.
    {588, QT_TRANSLATE_NOOP("uilang", "Draw Line..."), &V::OnDrawLine, DrawLineRule, kTicks, kTools},
    {590, QT_TRANSLATE_NOOP("uilang", "Clear Area..."), &V::OnClearArea, ClearAreaRule, kTicks, kTools},
    {589, QT_TRANSLATE_NOOP("uilang", "Create Depth Data..."), &V::OnCreateDepthData, DepthDataRule, kTicks, kTools},
    {600, QT_TRANSLATE_NOOP("uilang", "Get Distance..."), &V::OnGetDistance, DistanceRule, kTicks, kTools},
    {591, QT_TRANSLATE_NOOP("uilang", "Mark Waypoint"), &V::OnMarkWaypoint, MarkWaypointRule, 0, kTools},
    {560, QT_TRANSLATE_NOOP("uilang", "Waypoint Manager"), &V::OnWaypointManager, nullptr, 0, kTools},
    // Settings and files.
    {559, QT_TRANSLATE_NOOP("uilang", "General"), &V::OnGeneralSettings, nullptr, 0, kSettings},
    {578, QT_TRANSLATE_NOOP("uilang", "Import Settings..."), &V::OnImportSettings, nullptr, 0, kSettings},
    {582, QT_TRANSLATE_NOOP("uilang", "Water Temp"), &V::OnWaterTempSettings, nullptr, 0, kSettings},
    {583, QT_TRANSLATE_NOOP("uilang", "Tide Correction"), &V::OnTideCorrection, NotEditingRule, 0, kSettings},
    {577, QT_TRANSLATE_NOOP("uilang", "Auto Save and Default Index"), &V::OnAutoSave, nullptr, 0, kSettings},
    {57601, QT_TRANSLATE_NOOP("uilang", "&Open...\tCtrl+O"), nullptr, nullptr, kFramework, nullptr},
    {57603, QT_TRANSLATE_NOOP("uilang", "&Save\tCtrl+S"), nullptr, SaveRule, kFramework, nullptr},
    {57604, QT_TRANSLATE_NOOP("uilang", "Save &As..."), nullptr, SaveRule, kFramework, nullptr},
    {545, QT_TRANSLATE_NOOP("uilang", "Add File or Chart File Index"), &V::OnAddFileOrIndex, OriginRule, 0, kFile},
    {561, QT_TRANSLATE_NOOP("uilang", "Chart File Index Manager"), &V::OnChartFileIndexManager, nullptr, kNoUpdate, kFile},
    {574, QT_TRANSLATE_NOOP("uilang", "Reload Active Chart File Index"), &V::OnReloadChartFileIndex, IndexRule, 0, kFile},
    {604, QT_TRANSLATE_NOOP("uilang", "Trace Extreme Value"), &V::OnTraceExtremeValue, IndexRule, 0, kFile},
    {575, QT_TRANSLATE_NOOP("uilang", "Import/Convert"), &V::OnImportConvert, nullptr, 0, kFile},
    {572, QT_TRANSLATE_NOOP("uilang", "Open (Edit Only Tab)"), nullptr, nullptr, kFramework, nullptr},
    {514, QT_TRANSLATE_NOOP("uilang", "&Help (F1)"), nullptr, nullptr, kFramework | kNoUpdate, nullptr},
    {kExit, QT_TRANSLATE_NOOP("uilang", "E&xit"), &V::OnExit, nullptr, kNoUpdate, kFile},
    // Export and output.
    {576, QT_TRANSLATE_NOOP("uilang", "Export to MV Live"), &V::OnExportLiveChart, nullptr, 0, kExport},
    {594, QT_TRANSLATE_NOOP("uilang", "Create Map Image"), &V::OnCreateMapImage, MapImageRule, 0, kExport},
    {598, QT_TRANSLATE_NOOP("uilang", "Create Mobile Map for Kelvor Velmo"), &V::OnCreateMobileMap, MapImageRule, 0, kExport},
    {595, QT_TRANSLATE_NOOP("uilang", "Create Contour Lines"), &V::OnCreateContourLines, ContoursRule, 0, kExport},
    {596, QT_TRANSLATE_NOOP("uilang", "Create Shoreline/base Map"), &V::OnCreateBaseMap, nullptr, 0, kExport},
    {597, QT_TRANSLATE_NOOP("uilang", "Create Lowrance lcm map from mp files"), &V::OnCreateLcmMap, LcmRule, 0, kExport},
    {602, QT_TRANSLATE_NOOP("uilang", "Convert Line to Track"), &V::OnConvertLineToTrack, nullptr, 0, kExport},
    {603, QT_TRANSLATE_NOOP("uilang", "Convert Selected Contour"), &V::OnConvertSelectedContour, SelectedContourRule, 0, kExport},
    {579, QT_TRANSLATE_NOOP("uilang", "Save Screenshot"), &V::OnSaveScreenshot, nullptr, 0, kExport},
    {580, QT_TRANSLATE_NOOP("uilang", "Copy To Clipboard"), &V::OnCopyToClipboard, nullptr, 0, kExport},
    {57607, QT_TRANSLATE_NOOP("uilang", "&Print\tCtrl+P"), &V::OnFilePrint, nullptr, 0, nullptr},
    {57608, QT_TRANSLATE_NOOP("uilang", "Quick Print"), &V::OnFilePrintDirect, nullptr, 0, kExport},
    {57609, QT_TRANSLATE_NOOP("uilang", "Print Preview"), &V::OnFilePrintPreview, nullptr, 0, kExport},
    // Chart card and Flankview.
    {32986, QT_TRANSLATE_NOOP("uilang", "Update Brevanta Content"), &V::UpdateChartContent, UpdateContentRule, 0, kLayers},
    {32987, QT_TRANSLATE_NOOP("uilang", "Create Brevanta IMG Layer"), &V::OnCreateImgLayer, ImgLayerRule, 0, kLayers},
    {32999, QT_TRANSLATE_NOOP("uilang", "Brevanta"), &V::OnChartLayerSettings, nullptr, kNoUpdate, kLayers},
    {33010, QT_TRANSLATE_NOOP("uilang", "Area In View"), &V::OnBatchAreaInView, AreaInViewRule, 0, kLayers},
    {33011, QT_TRANSLATE_NOOP("uilang", "From File Delimiter"), &V::OnBatchFromFile, FromFileRule, 0, kLayers},
    {33000, QT_TRANSLATE_NOOP("uilang", "Launch Google Earth"), &V::OnLaunchGoogleEarth, nullptr, kNoUpdate, kLayers},
    {566, QT_TRANSLATE_NOOP("uilang", "Show Flankview Mosaic"), &V::OnShowMosaic, ShowMosaicRule, kTicks, kLayers},
    {570, QT_TRANSLATE_NOOP("uilang", "Load Flankview Data"), &V::OnLoadFvData, NotDrawingRule, 0, kLayers},
    {569, QT_TRANSLATE_NOOP("uilang", "Replay Flankview Data"), &V::OnReplayFvData, NotDrawingRule, 0, kLayers},
    {626, QT_TRANSLATE_NOOP("uilang", "Clear Mosaic"), &V::OnClearMosaic, MosaicEditRule, 0, kLayers},
    {625, QT_TRANSLATE_NOOP("uilang", "Reduce Speckle"), &V::OnReduceSpeckle, MosaicRule, 0, kLayers},
    {627, QT_TRANSLATE_NOOP("uilang", "Histogram"), &V::OnHistogram, MosaicEditRule, 0, kLayers},
    {571, QT_TRANSLATE_NOOP("uilang", "Stop Live Draw"), &V::OnStopLiveDraw, StopLiveDrawRule, kTicks, kLayers},
    {2019, QT_TRANSLATE_NOOP("uilang", "Redraw Active FV FileIndex"), &V::OnRedrawFvIndex, FvIndexRule, 0, kLayers},
    {568, QT_TRANSLATE_NOOP("uilang", "FV File Index Manager"), &V::OnFvIndexManager, nullptr, kNoUpdate, kLayers},
    {567, QT_TRANSLATE_NOOP("uilang", "Settings"), &V::OnFvSettings, nullptr, kNoUpdate, kLayers},
};

// Maps message names to handlers. Registered messages have no fixed number, so OnRegisteredMessage
// looks each name up when a message arrives.
const Message kMessages[] = {
    {"UWM_KVR_GPSDATA", &V::OnGpsData},
    {"UWM_KVR_VERTDATA", &V::OnVertData},
    {"UWM_KVR_TEMPDATA", &V::OnTempData},
    {"UWM_KVR_HEADDATA", &V::OnHeadData},
    {"UWM_KVR_SPEEDDATA", &V::OnSpeedData},
    {"UWM_KVR_SSREDRAW", &V::OnSsRedraw},
    {"UWM_KVR_QVENETGPS", &V::OnEnetGps},
    {"UWM_KVR_QVENETSONAR2D", &V::OnEnetSonar2D},
    {"UWM_KVR_QVENETSONARUDP2D", &V::OnEnetSonarUdp2D},
    {"UWM_KVR_QVENETSONARFV", &V::OnEnetSonarFv},
    {"UWM_KVR_QVENETSONARUDPFV", &V::OnEnetSonarUdpFv},
    {"UWM_KVR_MOVEDATA", &V::OnMoveData},
    {"UWM_KVR_SETEDITPT", &V::OnSetEditPoint},
    {"UWM_KVR_GAMEPAD", &V::OnGamepadMessage},
};
// clang-format on

} // namespace

// A view of the static table, so the span and pointers into it stay valid as long as the program
// runs.
std::span<const Command> Commands() {
    return kCommands;
}

// A linear search where the first match wins, so an id must appear only once in the table to reach
// its own row. Unknown ids give null.
const Command* Find(int id) {
    for (const Command& c : kCommands)
        if (c.id == id) return &c;
    return nullptr;
}

CmdUI Update(const Command& command, const RuleState& state) {
    // A row without a rule takes the default state and is then only subject to the two corrections
    // below.
    CmdUI ui = command.rule ? command.rule(state) : CmdUI{};
    // Drops the tick for rows without kTicks, whatever the rule answered.
    if (!(command.flags & kTicks)) ui.checked = false;
    // A row with neither a handler nor the framework flag cannot run, so it is shown disabled.
    // Framework rows have no handler either, but keep the answer of their rule: Save follows
    // SaveRule.
    if (!command.handler && !(command.flags & kFramework)) ui.enabled = false;
    return ui;
}

std::span<const Message> Messages() {
    return kMessages;
}

} // namespace viewcmd

// --- Dispatch ------------------------------------------------------------------------------------

bool CKelvorPCView::OnCommand(int id) {
    const viewcmd::Command* command = viewcmd::Find(id);
    // False means the command is not the view's, which lets RunCommand offer it to the frame.
    if (!command || (command->flags & viewcmd::kFramework)) return false;
    // Keys, context menus, toolbar buttons and the gamepad come here as the menus do, and run a
    // command only while its update rule enables it. A command whose feature is not built yet
    // does nothing, and says nothing.
    // What escapes the handler (a damaged file's reader) is told with the command's name; the
    // program goes on.
    if (command->handler && CommandEnabled(id))
        RunCommandGuarded(uilang::Text(command->label), [this, command] { (this->*command->handler)(); },
                          m_services.GetPrompts());
    // True even if the rule disabled the command or it has no handler: the id belongs to the view,
    // and passing it on could make the frame act on it.
    return true;
}

// Offers the command to the view first and then to the frame. Without a frame, a command the view
// declines counts as not run.
bool CKelvorPCView::RunCommand(int id) {
    if (OnCommand(id)) return true;
    FrameLink* frame = m_context.m_frame;
    return frame && frame->RunFrameCommand(id);
}

bool CKelvorPCView::CommandEnabled(int id) {
    const viewcmd::Command* command = viewcmd::Find(id);
    if (!command) return false;
    // These rows have no update rule to ask, so having a handler is what enables them.
    if (command->flags & viewcmd::kNoUpdate) return command->handler != nullptr;
    // The state is collected anew for each query, so a command is judged by the flags at the
    // moment it is run, not by what a menu showed earlier.
    return viewcmd::Update(*command, CommandState()).enabled;
}

// Fills `ui` and returns true when the view decides the state of the command; on false `ui` is
// left as it was.
bool CKelvorPCView::OnUpdateCommand(int id, CmdUI& ui) {
    const viewcmd::Command* command = viewcmd::Find(id);
    if (!command) return false;
    if (command->flags & viewcmd::kNoUpdate) {
        // As without an update handler: enabled when the view runs it, else left to the others.
        if (command->flags & viewcmd::kFramework) return false;
        ui = CmdUI{command->handler != nullptr, false};
        return true;
    }
    // Framework rows with a rule get their state here although OnCommand refuses to run them: Save
    // is greyed by the view and carried out elsewhere.
    ui = viewcmd::Update(*command, CommandState());
    return true;
}

// Gathers what the rules need into one plain copy, so the rules stay free functions that touch
// neither the view nor its lock. A new condition needs a field in RuleState, a line here and its
// use in a rule.
viewcmd::RuleState CKelvorPCView::CommandState() {
    viewcmd::RuleState s;
    // May be null; the sounding and history counts below then fall back to 0, which disables the
    // commands that depend on them.
    const CKelvorPCDoc* doc = GetDocument();
    s.origin = m_originValid != 0;
    // A map behind the soundings (changed since it was made) serves no command until it is made
    // again.
    // A map made again that has not yet taken the user's steps again counts as behind too.
    const bool behind = m_mapBehindSoundings != 0 || m_mapStepNext >= 0;
    // A map that exists but is out of date sets mapBehind instead of map, so at most one of the
    // two is true.
    s.map = m_mapExists != 0 && !behind;
    s.mapBehind = m_mapExists != 0 && behind;
    s.busy = m_mapJobBusy != 0;
    s.creating = m_creatingMap != 0;
    s.filtering = m_filteringMap != 0;
    s.local = m_localUpdate != 0;
    s.edit = m_editMode != 0;
    s.view3D = m_view3D != 0;
    s.connected = m_nmeaComSet.m_connected != 0;
    s.demo = m_nmeaComSet.m_demoRunning != 0;
    s.linkDropped = m_nmeaComSet.m_showNmea.DroppedTotal() > 0;
    s.mosaic = m_sideScan.m_mosaicExists != 0;
    s.mosaicShown = m_sideScan.m_mosaicShown == 1;
    s.drawing = m_sideScan.m_drawRunning != 0;
    s.scanIndex = m_sideScan.m_scanIndexActive != 0;
    // Needs both regional data and a chosen source; a negative selection means none.
    s.regional =
        m_context.m_chartLayer.HasRegionalData() && m_context.m_chartLayer.SelectedSource() >= 0;
    s.liveFlankview = m_sideScan.m_liveRun != 0;
    s.liveDrawStopped = m_sideScan.m_liveDrawStop != 0;
    s.docHasData = m_docHasData != 0;
    s.soundings = doc ? doc->m_soundings.GetSize() : 0;
    {
        // The block keeps the lock only while the sizes of the two arrays are read; the rest of
        // the function runs without it.
        std::lock_guard lock(m_viewLock);
        // More than one record in any of the three places is enough to make a map.
        s.mapData = s.soundings > 1 || m_dataRes.GetSize() > 1 || m_lineRecords.GetSize() > 1;
    }
    s.undoCount = doc ? doc->UndoCount() : 0;
    s.redoCount = doc ? doc->RedoCount() : 0;
    s.showMap = m_showMap != 0;
    s.showGrid = m_showGrid != 0;
    s.showSurveyGrid = m_showSurveyGrid != 0;
    s.showScale = m_showScale != 0;
    s.showTrack = m_showTrack != 0;
    s.showCfiTracks = m_showCfiTracks != 0;
    s.showWaypoints = m_showWaypoints != 0;
    s.showDepthLabels = m_showDepthLabels != 0;
    s.showShoreLine = m_showShoreLine != 0;
    s.showWaterTemp = m_showWaterTemp != 0;
    s.sounderView = m_sounderView != 0;
    s.backgroundOn = m_context.m_bkgMap.m_layerOn != 0;
    s.backgroundSource = m_context.m_bkgMap.m_source;
    // The background-map window: east-west extent times north-south extent, in metres.
    s.windowAreaM2 = m_bkgViewArea.aux1 * m_bkgViewArea.aux2;
    s.displayLayer = m_bottomType.m_displayLayer;
    s.hardness = m_bottomType.m_hardnessAvailable != 0;
    s.vegetation = m_bottomType.m_vegetationAvailable != 0;
    s.roughness = m_bottomType.m_roughnessAvailable != 0;
    s.mapFiltered = m_mapFiltered != 0;
    s.preFilter = m_genSet.m_preFilter != 0;
    s.arCtrl = m_genSet.m_arCtrl;
    s.logging = m_logging != 0;
    s.addPointMode = m_addPointMode != 0;
    s.deleteRangeMode = m_deleteRangeMode != 0;
    s.measureMode = m_measureMode != 0;
    s.toolMode = m_toolMode;
    s.contourSelected = m_contourSelected != 0;
    s.cfiActive = m_cfiActive != 0;
    s.cfiLoading = m_cfiLoading != 0;
    return s;
}

// Finds the handler by comparing the number each name is registered under with the incoming one;
// the same name gives the same number every time. False leaves the message to the caller.
bool CKelvorPCView::OnRegisteredMessage(int message, intptr_t wParam, intptr_t lParam) {
    for (const viewcmd::Message& m : viewcmd::Messages()) {
        if (platform::RegisterWindowMessage(m.name) != message) continue;
        if (!m.handler) return false; // its feature is not built yet
        (this->*m.handler)(wParam, lParam);
        return true;
    }
    return false;
}

// --- Display and layers --------------------------------------------------------------------------

namespace {

// Flips a display flag and repaints. It starts no map job, so it suits layers for which a repaint
// is enough; OnShowMap and OnShowDepthLabels need more and do their own work.
void Toggle(int& flag, ViewServices& services) {
    flag = flag ? 0 : 1;
    services.Invalidate();
}

} // namespace

void CKelvorPCView::OnShowMap() {
    // The old value is kept because it selects the job below after the flag has been flipped.
    const bool wasOn = m_showMap != 0;
    m_showMap = wasOn ? 0 : 1;
    // Switching the map off plots the soundings instead; switching it on draws the map plot again.
    // In the 3D view no job is started and only the repaint follows.
    if (!m_view3D) RunMapJob(wasOn ? MAPJOB_PLOT_SOUNDINGS : MAPJOB_REDRAW_PLOT);
    m_services.Invalidate();
}

void CKelvorPCView::OnShowGrid() {
    Toggle(m_showGrid, m_services);
}
void CKelvorPCView::OnShowSurveyGrid() {
    Toggle(m_showSurveyGrid, m_services);
}
void CKelvorPCView::OnShowScale() {
    Toggle(m_showScale, m_services);
}
void CKelvorPCView::OnShowTrack() {
    Toggle(m_showTrack, m_services);
}
void CKelvorPCView::OnShowCfiTracks() {
    Toggle(m_showCfiTracks, m_services);
}
void CKelvorPCView::OnShowWaypoints() {
    Toggle(m_showWaypoints, m_services);
}
void CKelvorPCView::OnShowShoreLine() {
    Toggle(m_showShoreLine, m_services);
}
void CKelvorPCView::OnShowWaterTemp() {
    Toggle(m_showWaterTemp, m_services);
}

// Starts a 50 ms timer instead of repainting at once, since new labels have to be computed before
// they can be shown.
void CKelvorPCView::OnShowDepthLabels() {
    m_showDepthLabels = m_showDepthLabels ? 0 : 1;
    m_services.SetTimer(19, 50); // the map redraw recomputes the labels
}

void CKelvorPCView::OnSounderView() {
    Toggle(m_sounderView, m_services);
}

// --- Logging -------------------------------------------------------------------------------------

void CKelvorPCView::OnStopLog() {
    // Works as a switch in both directions: it stops a running log and otherwise starts one.
    if (m_logging) {
        // Comes before the flag is cleared, so the waiting depths are placed while logging still
        // counts as on.
        PlaceWaitingSamples(); // the depths read up to Stop, placed from the last fix
        m_logging = 0;
    } else if (!m_gridJob && !m_editMode) {
        // Reached only without a grid job and outside edit mode; in those states the command
        // leaves logging off.
        m_logging = 1;
        // Lines the link read together before now say nothing of the depths logged from here:
        // those are placed by their own reads where these keep time, the first too, though
        // read right after a depth not logged (a burst's last line was held the least).
        m_intervalInBurst = 0;
        // Cleared together with the burst counter, so that the first depth of the new log is not
        // judged by a line from before it.
        m_intervalLastWasDepth = 0;
    }
}

// --- Editing -------------------------------------------------------------------------------------

void CKelvorPCView::OnQuitEditing() {
    // The modes inside editing go with it: their handlers refuse to act outside edit mode, so a
    // mode left on could not be switched off there.
    m_editMode = 0;
    m_addPointMode = 0;
    m_deleteRangeMode = 0;
    if (m_context.m_frame) m_context.m_frame->ShowEditToolbar(false);
    m_services.SetTimer(1, 100);
    // Called after edit mode has ended, to bring a map that fell behind during the edits up to
    // date.
    RemakeMapLeftBehind();
    m_services.Invalidate();
    // The history ends with the editing session, so a later one does not step back into these
    // changes.
    if (CKelvorPCDoc* doc = GetDocument()) doc->ClearHistory();
}

void CKelvorPCView::OnMoveBackward() {
    // Ctrl jumps to the first record. Otherwise the step grows with the zoom step, by whole
    // division: a zoom step of 45 moves 3 records, and the result stops at 0.
    if (m_services.GetKeyState(VK_CONTROL) < 0)
        m_editIndex = 0;
    else
        m_editIndex = std::max(m_editIndex - m_zoomStep / 15, 0);
    m_services.Invalidate();
}

void CKelvorPCView::OnMoveForward() {
    const CKelvorPCDoc* doc = GetDocument();
    // Gives 0 for a missing document or an empty one, so the index cannot become negative.
    const int last = std::max((doc ? doc->m_soundings.GetSize() : 0) - 1, 0);
    // Mirrors OnMoveBackward: Ctrl goes to the last record, and a plain step stops there.
    if (m_services.GetKeyState(VK_CONTROL) < 0)
        m_editIndex = last;
    else
        m_editIndex = std::min(m_editIndex + m_zoomStep / 15, last);
    m_services.Invalidate();
}

void CKelvorPCView::OnAddPointMode() {
    // Repeats the condition of the update rule, so a direct call outside edit mode has no effect
    // either.
    if (!m_editMode) return;
    m_addPointMode = m_addPointMode ? 0 : 1;
    // A double-click cannot serve both modes, so switching this one on ends the delete-range mode;
    // OnDeleteRangeMode does the reverse.
    if (m_addPointMode) m_deleteRangeMode = 0;
}

void CKelvorPCView::OnDeleteRangeMode() {
    if (!m_editMode) return;
    m_deleteRangeMode = m_deleteRangeMode ? 0 : 1;
    if (m_deleteRangeMode) m_addPointMode = 0;
}

// --- Tools ---------------------------------------------------------------------------------------

void CKelvorPCView::OnDrawLine() {
    // Starts only when no tool is active and ends only its own mode; if another tool is in use,
    // nothing changes.
    if (m_toolMode == 0) {
        // The previous line is removed when a new one starts, not when the tool ends, so its
        // points remain until then.
        m_drawnLine.RemoveAll();
        m_toolMode = 1;
    } else if (m_toolMode == 1) {
        m_toolMode = 0;
        m_services.Invalidate();
    }
}

// Shares m_drawnLine with OnDrawLine, so starting either tool discards the line left by the other.
void CKelvorPCView::OnCreateDepthData() {
    if (m_toolMode == 0) {
        m_drawnLine.RemoveAll();
        m_toolMode = 3;
    } else if (m_toolMode == 3 || m_toolMode == 33) {
        // Leaves the tool from either of its modes; the repaint then shows the view without it.
        m_toolMode = 0;
        m_services.Invalidate();
    }
}

void CKelvorPCView::OnExit() {
    // Hands the closing over to the frame's queue instead of closing from within the command
    // handler; without a frame nothing happens.
    if (m_context.m_frame) m_context.m_frame->QueueCloseMainWindow();
}
