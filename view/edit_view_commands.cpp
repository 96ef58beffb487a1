// The sounding editor's command table and its commands: navigation, modes, zoom, the depth
// range of the colours, the track log, grid origin and waypoints, the edits (through
// view/sounding_edits.h), undo and redo, the chart file index, added files and the background
// map. Every edit ends the same way: the document is marked modified once the view is set up,
// an undo snapshot is taken and the view repainted.
#include "view/edit_view_commands.h"

#include "app/chart_data_file.h"
#include "app/command_target.h"
#include "app/edit_depth_data.h"
#include "app/kelvor_edit_doc.h"
#include "engine/coordinates.h"
#include "platform/archive.h"
#include "platform/profile.h"
#include "platform/ui_text.h"
#include "view/dialogs_for.h"
#include "view/edit_view.h"
#include "view/kelvor_view.h"
#include "view/sounding_edits.h"
#include "view/view_dialogs.h"

#include <QFileInfo>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

using EV = CKelvorPCEditView;

constexpr int kHoverTimer = 15;
constexpr int kRangeRedrawTimer = 19;
constexpr unsigned kRangeRedrawMs = 200;
//! Metres per 120 pixels, finest first.
constexpr std::array<int, 9> kZoomLadder{15, 30, 60, 120, 240, 480, 960, 1500, 3000};

const QString kSection = QString::fromLatin1(platform::kProgramSection);

int Count(const EV& v) {
    return v.GetDocument().m_soundings.GetSize();
}

// The state is negative while the key is held, because Windows reports "down" in the sign bit. The
// key is read when the command runs, so a modifier held during a menu or toolbar click counts as
// well.
bool KeyDown(const EV& v, int key) {
    return v.Services().GetKeyState(key) < 0;
}

//! Keeps the edit point on a sounding (0 when there is none).
void ClampEditIndex(EV& v) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With 5 soundings an index of 7 becomes 4; with none the bounds are 0 and 0, and
    // the index becomes 0.
    v.m_editIndex = std::clamp(v.m_editIndex, 0, std::max(0, Count(v) - 1));
}

// An empty document fails this test even though ClampEditIndex leaves its index at 0, since 0 is
// not below a count of 0. Handlers rely on that before they use the index.
bool EditIndexValid(const EV& v) {
    return v.m_editIndex >= 0 && v.m_editIndex < Count(v);
}

//! The edits' questions: "Warning", OK and Cancel; true only for OK. Each loses soundings, so
//! Cancel is the default: Enter keeps them.
bool AskWarning(EV& v, const QString& text) {
    return v.Services().GetPrompts().MessageBox(text, uilang::Text("Warning"),
                                                platform::MB_OKCANCEL |
                                                    platform::MB_ICONINFORMATION |
                                                    platform::MB_DEFBUTTON2) == platform::IDOK;
}

//! The end of an edit: mark (only once the view is set up), snapshot, repaint.
void Commit(EV& v, bool mark = true) {
    // Callers change the soundings, the edit index and any document fields first, because the
    // snapshot is taken here and has to hold the finished result.
    CKelvorPCEditDoc& doc = v.GetDocument();
    if (mark && v.m_initialized) doc.SetModifiedFlag(true);
    // This does not depend on `mark`: a call that passes false, or one made before the view is set
    // up, still adds a snapshot.
    doc.TakeSnapshot();
    v.Services().Invalidate();
}

//! A range step: the repaint waits for timer 19, so that quick steps paint once.
void RangeStepped(EV& v) {
    v.Services().SetTimer(kRangeRedrawTimer, kRangeRedrawMs);
}

// --- Update rules --------------------------------------------------------------------------

using editcmd::RuleState;

// For commands that can run at any time and only show a state.
CmdUI Tick(bool checked) {
    return CmdUI{true, checked};
}
// For commands that can be greyed; the tick is independent of that, so a disabled command can
// still show one.
CmdUI On(bool enabled, bool checked = false) {
    return CmdUI{enabled, checked};
}
CmdUI GridRule(const RuleState& s) {
    return Tick(s.showGrid);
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
CmdUI ShoreLineRule(const RuleState& s) {
    return Tick(s.showShoreLine);
}
CmdUI BackgroundRule(const RuleState& s) {
    return Tick(s.backgroundOn);
}
CmdUI SounderRule(const RuleState& s) {
    return Tick(s.sounderView);
}
// One field holds the layer (0 depth, 1 hardness, 2 roughness), so at most one of the three
// commands is ticked. Depth has no condition and can be chosen before the view is set up, unlike
// the other two.
CmdUI DepthRule(const RuleState& s) {
    return Tick(s.displayLayer == 0);
}
CmdUI HardnessRule(const RuleState& s) {
    return On(s.initialized, s.displayLayer == 1);
}
CmdUI RoughnessRule(const RuleState& s) {
    return On(s.initialized, s.displayLayer == 2);
}
// The commands that change soundings act only in edit mode, which shows the soundings they
// change. An empty document takes its first sounding by a click in add mode all the same.
CmdUI AddPointRule(const RuleState& s) {
    return On(s.editMode || s.soundings == 0, s.addPointMode);
}
CmdUI DeleteRangeRule(const RuleState& s) {
    return On(s.editMode, s.deleteRangeMode);
}
CmdUI EditPointRule(const RuleState& s) {
    return On(s.editMode);
}
CmdUI EditDataRule(const RuleState& s) {
    return Tick(s.editMode);
}
// Asks for at least two soundings, which is stricter than the handler: OnAveragedWaypoint itself
// turns away only an empty document.
CmdUI AveragedWaypointRule(const RuleState& s) {
    return On(s.soundings > 1);
}
CmdUI BrowseRule(const RuleState& s) {
    return On(!s.editMode && s.hasData);
}
CmdUI InitializedDataRule(const RuleState& s) {
    return On(s.initialized && s.hasData);
}
CmdUI InitializedIndexRule(const RuleState& s) {
    return On(s.initialized && s.cfiActive);
}
CmdUI HasDataRule(const RuleState& s) {
    return On(s.hasData);
}
// Commit takes its snapshot after the change, so the newest entry is the present state and undo
// needs an older one beneath it. A count of 1 therefore leaves nothing to go back to, whereas a
// single redo entry is enough.
CmdUI UndoRule(const RuleState& s) {
    return On(s.undoCount > 1);
}
CmdUI RedoRule(const RuleState& s) {
    return On(s.redoCount > 0);
}

using namespace editcmd;

// Each row holds the id, the label, the handler, the update rule and the flags. A null rule means
// the default CmdUI. A null handler needs kFramework or kNoAction, or Update disables the command.
// The labels are only marked for translation here and are translated when used, so the table can
// stay constexpr. Ids must be unique, because Find stops at the first match.
constexpr Command kCommands[] = {
    // Layers and display.
    {609, QT_TRANSLATE_NOOP("uilang", "Grid"), &EV::OnToggleGrid, GridRule, kTicks},
    {611, QT_TRANSLATE_NOOP("uilang", "Scale"), &EV::OnToggleScale, ScaleRule, kTicks},
    {612, QT_TRANSLATE_NOOP("uilang", "Track"), &EV::OnToggleTrack, TrackRule, kTicks},
    {613, QT_TRANSLATE_NOOP("uilang", "Add/CFI Tracks"), &EV::OnToggleCfiTracks, CfiTracksRule,
     kTicks},
    {614, QT_TRANSLATE_NOOP("uilang", "Waypoints"), &EV::OnToggleWaypoints, WaypointsRule, kTicks},
    {616, QT_TRANSLATE_NOOP("uilang", "Shore Line"), &EV::OnToggleShoreLine, ShoreLineRule, kTicks},
    {618, QT_TRANSLATE_NOOP("uilang", "Background Map"), &EV::OnBackgroundMap, BackgroundRule,
     kTicks},
    {584, QT_TRANSLATE_NOOP("uilang", "Background Map"), nullptr, nullptr, 0},
    {546, QT_TRANSLATE_NOOP("uilang", "Zoom In"), &EV::OnZoomIn, nullptr, 0},
    {547, QT_TRANSLATE_NOOP("uilang", "Zoom Out"), &EV::OnZoomOut, nullptr, 0},
    {549, QT_TRANSLATE_NOOP("uilang", "Sounder View"), &EV::OnSounderView, SounderRule, kTicks},
    {562, QT_TRANSLATE_NOOP("uilang", "Show Depth"), &EV::OnShowDepth, DepthRule, kTicks},
    {563, QT_TRANSLATE_NOOP("uilang", "Show Hardness"), &EV::OnShowHardness, HardnessRule, kTicks},
    {564, QT_TRANSLATE_NOOP("uilang", "Show roughness"), &EV::OnShowRoughness, RoughnessRule,
     kTicks},
    // Navigation and modes.
    {586, QT_TRANSLATE_NOOP("uilang", "Edit Data"), &EV::OnEditData, EditDataRule, kTicks},
    {527, QT_TRANSLATE_NOOP("uilang", "Move backward"), &EV::OnMoveBackward, nullptr, 0},
    {529, QT_TRANSLATE_NOOP("uilang", "Move forward"), &EV::OnMoveForward, nullptr, 0},
    {650, QT_TRANSLATE_NOOP("uilang", "Go To Extreme - Max Value"), &EV::OnGoToMaxDepth, nullptr, 0},
    {651, QT_TRANSLATE_NOOP("uilang", "Go To Extreme - Min Value"), &EV::OnGoToMinDepth, nullptr, 0},
    // Edits.
    {528, QT_TRANSLATE_NOOP("uilang", "Delete current data point"), &EV::OnDeleteCurrentPoint,
     EditPointRule, 0},
    {533, QT_TRANSLATE_NOOP("uilang", "Add/insert new data point"), &EV::OnAddPointMode,
     AddPointRule, kTicks},
    {531, QT_TRANSLATE_NOOP("uilang", "(1) Press button (2) Double-click endpoint"),
     &EV::OnDeleteRangeMode, DeleteRangeRule, kTicks},
    {534, QT_TRANSLATE_NOOP("uilang", "Edit depth at current data point"), &EV::OnEditDepth,
     EditPointRule, 0},
    {530, QT_TRANSLATE_NOOP("uilang", "Delete all more recent data"), &EV::OnDeleteMoreRecent,
     EditPointRule, 0},
    {526, QT_TRANSLATE_NOOP("uilang", "Delete all older data"), &EV::OnDeleteOlder, EditPointRule, 0},
    {536, QT_TRANSLATE_NOOP("uilang", "Remove closely spaced points"),
     &EV::OnRemoveCloseSpacedPoints, EditPointRule, 0},
    {538, QT_TRANSLATE_NOOP("uilang", "Remove all points with zero depth"),
     &EV::OnRemoveZeroDepthPoints, EditPointRule, 0},
    {535, QT_TRANSLATE_NOOP("uilang", "Decimate data"), &EV::OnDecimate, EditPointRule, 0},
    {537, QT_TRANSLATE_NOOP("uilang", "Remove data outside set depth range"),
     &EV::OnRemoveOutsideRange, EditPointRule, 0},
    {539, QT_TRANSLATE_NOOP("uilang", "Clean shoreline"), &EV::OnCleanShoreline, EditPointRule, 0},
    {540, QT_TRANSLATE_NOOP("uilang", "Set data type (depth vs shore line)"), &EV::OnSetDataType,
     EditPointRule, 0},
    {532, QT_TRANSLATE_NOOP("uilang", "Shift Data / Tide"), &EV::OnShiftData, nullptr, 0},
    // Depth range of the colours.
    {553, QT_TRANSLATE_NOOP("uilang", "Move max depth down"), &EV::OnMoveMaxDepthDown, nullptr, 0},
    {554, QT_TRANSLATE_NOOP("uilang", "Move max depth up"), &EV::OnMoveMaxDepthUp, nullptr, 0},
    {550, QT_TRANSLATE_NOOP("uilang", "Move min depth down"), &EV::OnMoveMinDepthDown, nullptr, 0},
    {551, QT_TRANSLATE_NOOP("uilang", "Move min depth up"), &EV::OnMoveMinDepthUp, nullptr, 0},
    {552, QT_TRANSLATE_NOOP("uilang", "Find Depth Range"), &EV::OnFindDepthRange, nullptr, 0},
    // Track log, grid, waypoints.
    {622, QT_TRANSLATE_NOOP("uilang", "Clear Track Log"), &EV::OnClearTrackLog, nullptr, 0},
    {623, QT_TRANSLATE_NOOP("uilang", "Re-create Track Log"), &EV::RecreateTrackLog, nullptr, 0},
    {624, QT_TRANSLATE_NOOP("uilang", "Set Grid Origin"), &EV::OnSetGridOrigin, nullptr, 0},
    {601, QT_TRANSLATE_NOOP("uilang", "Create waypoint from averaged 'Open' data"),
     &EV::OnAveragedWaypoint, AveragedWaypointRule, 0},
    {591, QT_TRANSLATE_NOOP("uilang", "Mark Waypoint"), nullptr, BrowseRule, kNoAction},
    {621, QT_TRANSLATE_NOOP("uilang", "Pan To Map Center"), nullptr, BrowseRule, kNoAction},
    {560, QT_TRANSLATE_NOOP("uilang", "Waypoint Manager"), &EV::OnWaypointManager, nullptr, 0},
    // Chart file index and added files.
    {545, QT_TRANSLATE_NOOP("uilang", "Add File or Chart File Index"), &EV::OnAddFileOrIndex,
     InitializedDataRule, 0},
    {561, QT_TRANSLATE_NOOP("uilang", "Chart File Index Manager"), &EV::OnChartIndexManager, nullptr,
     0},
    {574, QT_TRANSLATE_NOOP("uilang", "Reload Active Chart File Index"), &EV::OnReloadIndex,
     InitializedIndexRule, 0},
    {604, QT_TRANSLATE_NOOP("uilang", "Trace Extreme Value"), nullptr, InitializedIndexRule,
     kNoAction},
    // The document's and the frame's.
    {57603, QT_TRANSLATE_NOOP("uilang", "&Save"), nullptr, InitializedDataRule, kFramework},
    {57604, QT_TRANSLATE_NOOP("uilang", "Save &As..."), nullptr, InitializedDataRule, kFramework},
    {57607, QT_TRANSLATE_NOOP("uilang", "&Print"), nullptr, HasDataRule, kFramework},
    {57608, QT_TRANSLATE_NOOP("uilang", "Quick Print"), nullptr, nullptr, kFramework},
    {57609, QT_TRANSLATE_NOOP("uilang", "Print Preview"), nullptr, nullptr, kFramework},
    {579, QT_TRANSLATE_NOOP("uilang", "Save Screenshot"), &EV::OnSaveScreenshot, HasDataRule, 0},
    {580, QT_TRANSLATE_NOOP("uilang", "Copy To Clipboard"), &EV::OnCopyToClipboard, HasDataRule, 0},
    {541, QT_TRANSLATE_NOOP("uilang", "Quit editing"), nullptr, nullptr, kFramework},
    // Undo.
    {32984, QT_TRANSLATE_NOOP("uilang", "Undo changes"), &EV::OnUndo, UndoRule, 0},
    {32985, QT_TRANSLATE_NOOP("uilang", "Redo changes"), &EV::OnRedo, RedoRule, 0},
};

} // namespace

namespace editcmd {

std::span<const Command> Commands() {
    return kCommands;
}

// The pointer refers to the static table and stays valid for the whole run, so callers may hold on
// to it. An unknown id gives null, which both OnCommand and QueryCommand test.
const Command* Find(int id) {
    for (const Command& c : kCommands)
        if (c.id == id) return &c;
    return nullptr;
}

// Copies what the rules need into plain values, so that a rule depends on nothing but its
// argument. The copy is not kept up to date: take a new one for each query, as OnCommand and
// QueryCommand do. A new rule that needs another fact must have it filled in here.
RuleState StateOf(const CKelvorPCEditView& v) {
    RuleState s;
    const CKelvorPCEditDoc& doc = v.GetDocument();
    s.initialized = v.m_initialized != 0;
    s.hasData = v.m_hasData != 0;
    s.editMode = v.m_editMode != 0;
    s.cfiActive = v.m_cfiActive != 0;
    s.backgroundOn = v.Context().m_bkgMap.m_layerOn != 0;
    s.addPointMode = v.m_addPointMode != 0;
    s.deleteRangeMode = v.m_deleteRangeMode != 0;
    s.sounderView = v.m_sounderView != 0;
    s.showGrid = v.m_showGrid != 0;
    s.showScale = v.m_showScale != 0;
    s.showTrack = v.m_showTrack != 0;
    s.showCfiTracks = v.m_showCfiTracks != 0;
    s.showWaypoints = v.m_showWaypoints != 0;
    s.showShoreLine = v.m_showShoreLine != 0;
    s.displayLayer = v.m_displayLayer;
    s.soundings = doc.m_soundings.GetSize();
    s.undoCount = doc.UndoCount();
    s.redoCount = doc.RedoCount();
    return s;
}

// Combines the rule's answer with whether the command leads anywhere. Only `enabled` can be
// overruled; a tick set by the rule is kept.
CmdUI Update(const Command& command, const RuleState& state) {
    CmdUI ui = command.rule ? command.rule(state) : CmdUI{};
    // Row 584 has no handler and no flags, so it comes out disabled whatever the state. Row 591
    // has no handler either, but kNoAction leaves the decision to BrowseRule.
    const bool bound = command.handler || (command.flags & (kFramework | kNoAction));
    if (!bound) ui.enabled = false;
    return ui;
}

} // namespace editcmd

// Returns false for an unknown id and for the framework's commands, which are not carried out
// here. For the rest it returns true, even when the rule disabled the command or there is no
// handler, so a greyed command counts as dealt with.
bool CKelvorPCEditView::OnCommand(int id) {
    const editcmd::Command* command = editcmd::Find(id);
    if (!command || (command->flags & editcmd::kFramework)) return false;
    // Keys, the context menu and the toolbar come here as the menus do: a command runs only
    // while its update rule enables it. What escapes the handler (a damaged file's reader) is
    // told with the command's name; the program goes on.
    if (command->handler && editcmd::Update(*command, editcmd::StateOf(*this)).enabled)
        RunCommandGuarded(uilang::Text(command->label), [this, command] { (this->*command->handler)(); },
                          m_services.GetPrompts());
    return true;
}

// Framework commands are answered here although OnCommand declines them, so their enabling still
// follows the rules in the table. An unknown id gives a default CommandState.
CKelvorPCEditView::CommandState CKelvorPCEditView::QueryCommand(int id) const {
    const editcmd::Command* command = editcmd::Find(id);
    if (!command) return {};
    const CmdUI ui = editcmd::Update(*command, editcmd::StateOf(*this));
    return {true, ui.enabled, ui.checked};
}

// --- Layers and display ----------------------------------------------------------------------

namespace {
// Takes the view's own int field by reference and leaves it at exactly 0 or 1, whatever non-zero
// value it held.
void Toggle(EV& v, int& flag) {
    flag = !flag;
    v.Services().Invalidate();
}
} // namespace

void CKelvorPCEditView::OnToggleGrid() {
    Toggle(*this, m_showGrid);
}
void CKelvorPCEditView::OnToggleScale() {
    Toggle(*this, m_showScale);
}
void CKelvorPCEditView::OnToggleTrack() {
    Toggle(*this, m_showTrack);
}
void CKelvorPCEditView::OnToggleCfiTracks() {
    Toggle(*this, m_showCfiTracks);
}
void CKelvorPCEditView::OnToggleWaypoints() {
    Toggle(*this, m_showWaypoints);
}
void CKelvorPCEditView::OnToggleShoreLine() {
    Toggle(*this, m_showShoreLine);
}
void CKelvorPCEditView::OnSounderView() {
    Toggle(*this, m_sounderView);
}
void CKelvorPCEditView::OnShowDepth() {
    m_displayLayer = 0;
    m_services.Invalidate();
}
void CKelvorPCEditView::OnShowHardness() {
    m_displayLayer = 1;
    m_services.Invalidate();
}
void CKelvorPCEditView::OnShowRoughness() {
    m_displayLayer = 2;
    m_services.Invalidate();
}

void CKelvorPCEditView::OnWaypointManager() {
    m_services.Invalidate();
}

void CKelvorPCEditView::OnBackgroundMap() {
    CBkgMap& bkg = m_context.m_bkgMap;
    // Switching off needs neither data nor a scale. It also clears the load error and records that
    // the layer was switched off by command.
    if (bkg.m_layerOn) {
        bkg.m_layerOn = 0;
        bkg.m_layerSwitchedOff = 1;
        bkg.m_loadError = 0;
    } else if (m_hasData && m_pixelsPerMetre > 0.0) {
        // The area is a square, in metres, over the longer side of the plan plus a tenth. A plan
        // of 1200 by 800 pixels at 2 pixels per metre gives 1.1 * 1200 / 2 = 660 m. The branch
        // condition rules out a division by zero.
        const double side = 1.1 * std::max(m_planWidth, m_planHeight) / m_pixelsPerMetre;
        // The layer counts as on only if the load succeeds, so after a failure the menu tick stays
        // off and the next call tries again.
        bkg.m_layerOn = bkg.LoadBackground(PlanCentre(), side, side, 0) != 0 ? 1 : 0;
    }
    m_services.Invalidate();
    // The map belongs to the shared context and not to this view, so the other open views have to
    // be repainted too.
    for (CKelvorPCView* view : m_context.m_openViews) view->Services().Invalidate();
}

// --- Zoom and navigation ----------------------------------------------------------------------

namespace {
//! One step along the zoom ladder (towards 15 when `in`); an end or a value off the ladder
//! stays.
void Zoom(EV& v, bool in) {
    // The hover state is dropped before the early returns, so a zoom key pressed at the end of the
    // ladder still clears it.
    v.m_hoverShown = 0;
    v.Services().KillTimer(kHoverTimer);
    // Looks for the exact value. The ladder runs finest first, so zooming in means going back one
    // entry: from 120 to 60, while zooming out goes to 240. The tests below keep `at - 1` and `at
    // + 1` inside the array.
    const auto at = std::find(kZoomLadder.begin(), kZoomLadder.end(), v.m_zoomStep);
    if (at == kZoomLadder.end()) return;
    if (in && at == kZoomLadder.begin()) return;
    if (!in && at + 1 == kZoomLadder.end()) return;
    v.m_zoomStep = in ? *(at - 1) : *(at + 1);
    v.Services().Invalidate();
}
} // namespace

void CKelvorPCEditView::OnZoomIn() {
    Zoom(*this, true);
}
void CKelvorPCEditView::OnZoomOut() {
    Zoom(*this, false);
}

// Leaving edit mode also ends the add and delete-range modes. An empty document cannot enter edit
// mode, so the call then only repaints.
void CKelvorPCEditView::OnEditData() {
    // There may be no frame, so each use of it is tested; the mode itself changes either way.
    FrameLink* frame = m_context.m_frame;
    if (m_editMode) {
        m_editMode = 0;
        m_addPointMode = 0;
        m_deleteRangeMode = 0;
        if (frame) frame->ShowEditToolbar(false);
    } else if (Count(*this) > 0) {
        m_editMode = 1;
        // Add mode can already be on here, because an empty document allows it outside edit mode.
        // Clearing both starts editing with neither click mode active.
        m_addPointMode = 0;
        m_deleteRangeMode = 0;
        if (frame) frame->ShowEditToolbar(true);
        // Editing starts at the last sounding, which is the most recent one.
        m_editIndex = Count(*this) - 1;
    }
    m_services.Invalidate();
}

void CKelvorPCEditView::OnMoveForward() {
    const int n = Count(*this);
    // Without this an empty document would give std::clamp an upper bound of -1, below its lower
    // bound of 0.
    if (n == 0) return;
    // Ctrl jumps to the newest sounding. Otherwise the step grows with the zoom: 15 moves by 1
    // sounding, 120 by 8 and 3000 by 200. The clamp stops at the last sounding and also brings a
    // stale index back into range.
    if (KeyDown(*this, VK_CONTROL))
        m_editIndex = n - 1;
    else
        m_editIndex = std::clamp(m_editIndex + m_zoomStep / 15, 0, n - 1);
    m_services.Invalidate();
}

void CKelvorPCEditView::OnMoveBackward() {
    const int n = Count(*this);
    if (n == 0) return;
    // The mirror of OnMoveForward: Ctrl goes to the oldest sounding, and the step per zoom level
    // is the same.
    if (KeyDown(*this, VK_CONTROL))
        m_editIndex = 0;
    else
        m_editIndex = std::clamp(m_editIndex - m_zoomStep / 15, 0, n - 1);
    m_services.Invalidate();
}

// Searches depths whatever layer is displayed. The strict comparison keeps the first of several
// equally deep soundings, and an empty document leaves the index as it was.
void CKelvorPCEditView::OnGoToMaxDepth() {
    const CBvDataArray& r = m_doc.m_soundings;
    double best = -1000000.0;
    int at = -1;
    for (int i = 0; i < r.GetSize(); ++i)
        if (r[i].depth > best) {
            best = r[i].depth;
            at = i;
        }
    if (at >= 0) m_editIndex = at; // the next paint shows it
}

// As a missing depth is stored as -1, such a sounding wins over real ones: depths of 3.2, -1 and
// 0.5 lead to the second. Among equals the first is kept.
void CKelvorPCEditView::OnGoToMinDepth() {
    const CBvDataArray& r = m_doc.m_soundings;
    double best = 1000000.0;
    int at = -1;
    for (int i = 0; i < r.GetSize(); ++i)
        if (r[i].depth < best) { // a sounding without depth (-1) counts
            best = r[i].depth;
            at = i;
        }
    if (at >= 0) m_editIndex = at;
}

void CKelvorPCEditView::OnAddPointMode() {
    // The same condition as AddPointRule, repeated so that it holds for direct calls too.
    if (!m_editMode && Count(*this) > 0) return;
    if (m_addPointMode) {
        m_addPointMode = 0;
    } else {
        // Adding and range deletion both wait for a click in the view, so switching one on
        // switches the other off. OnDeleteRangeMode does the same the other way round.
        m_deleteRangeMode = 0;
        m_addPointMode = 1;
    }
}

// Only arms the mode. The deletion itself is DeleteRange, which takes the current edit point as
// one end and the index it is given as the other.
void CKelvorPCEditView::OnDeleteRangeMode() {
    if (!m_editMode) return;
    if (m_deleteRangeMode) {
        m_deleteRangeMode = 0;
    } else {
        m_addPointMode = 0;
        m_deleteRangeMode = 1;
    }
}

// --- Depth range of the colours ---------------------------------------------------------------

void CKelvorPCEditView::OnMoveMaxDepthDown() {
    // "Down" means deeper, so the number grows. m_moveBoth moves both ends by 1, keeps the width
    // and takes precedence over Shift: 10 to 30 becomes 11 to 31. With Shift alone the deep end
    // moves by 5, giving 10 to 35.
    if (m_moveBoth || !KeyDown(*this, VK_SHIFT)) {
        m_maxDepth += 1;
        if (m_moveBoth) m_minDepth += 1;
    } else {
        m_maxDepth += 5;
    }
    // m_moveBoth applies to one step only and has to be set again for the next.
    m_moveBoth = 0;
    RangeStepped(*this);
}

void CKelvorPCEditView::OnMoveMaxDepthUp() {
    // The two ends stay at least 1 apart. At 10 to 11 nothing happens; at 10 to 12 a Shift step
    // would reach 7 but is held at 11.
    if (m_maxDepth - m_minDepth < 2) return;
    if (m_moveBoth || !KeyDown(*this, VK_SHIFT))
        m_maxDepth -= 1;
    else
        m_maxDepth = std::max(m_maxDepth - 5, m_minDepth + 1);
    RangeStepped(*this);
}

void CKelvorPCEditView::OnMoveMinDepthDown() {
    // The same minimum width, seen from the shallow end: with 10 to 13 a Shift step would reach 15
    // and is held at 12.
    if (m_maxDepth - m_minDepth < 2) return;
    if (KeyDown(*this, VK_SHIFT))
        m_minDepth = std::min(m_minDepth + 5, m_maxDepth - 1);
    else
        m_minDepth += 1;
    RangeStepped(*this);
}

void CKelvorPCEditView::OnMoveMinDepthUp() {
    // The shallow end never steps below 0. From 3, a Shift step would reach -2 and stops at 0.
    if (m_minDepth <= 0) return;
    if (m_moveBoth || !KeyDown(*this, VK_SHIFT)) {
        m_minDepth -= 1;
        if (m_moveBoth) m_maxDepth -= 1;
    } else {
        m_minDepth = std::max(m_minDepth - 5, 0);
    }
    m_moveBoth = 0;
    RangeStepped(*this);
}

void CKelvorPCEditView::OnFindDepthRange() {
    const CBvDataArray& r = m_doc.m_soundings;
    // The range is found from depths, so the command does nothing while hardness or roughness is
    // shown, nor on an empty document.
    if (m_displayLayer != 0 || r.IsEmpty()) return;
    double deepest = 0.0;
    double shallowest = 800.0;
    for (const CBvData& d : r) { // soundings without depth (-1) count
        deepest = std::max(deepest, static_cast<double>(d.depth));
        shallowest = std::min(shallowest, static_cast<double>(d.depth));
    }
    // Soundings are in metres, the range in whole display units with a margin of 2 m or 6 ft.
    // Depths from 3.4 to 12.7 m give 1 to 14 in metres. In feet they are 11.15 and 41.67, cut to
    // 11 and 41, which gives 5 to 47.
    if (m_metricDepth) {
        m_maxDepth = static_cast<int>(deepest) + 2;
        m_minDepth = static_cast<int>(shallowest) - 2;
    } else {
        m_maxDepth = static_cast<int>(deepest / 0.3048) + 6;
        m_minDepth = static_cast<int>(shallowest / 0.3048) - 6;
    }
    // The margin, or a missing depth, can push the shallow end below the surface: -1 gives -3 in
    // metres, which becomes 0 here.
    m_minDepth = std::max(m_minDepth, 0);
    m_services.Invalidate();
}

// --- Grid origin, track log, waypoints --------------------------------------------------------

void CKelvorPCEditView::OnSetGridOrigin() {
    // In centre mode 1 the plan is panned freely, so the origin is the free centre moved by the
    // pan offsets, taken in metres. In the other modes it is the last position.
    const CKvrData centre = m_centreMode == 1
                                ? LocalToLatLon(m_freeCentre, m_panEast, m_panSouth, 1.0)
                                : m_lastPosition;
    // The view and the document each keep a copy of the origin, and the two are set together so
    // that they agree.
    m_gridOrigin = centre;
    m_doc.m_gridOrigin = centre;
    if (m_initialized) m_doc.SetModifiedFlag(true);
    m_services.Invalidate(); // no undo snapshot: the grid origin is not an edit of soundings
}

void CKelvorPCEditView::OnClearTrackLog() {
    // Removes everything but the newest point: of 5 points, the 4 from index 0 go. A log of one
    // point or none is left alone. The anchor then has to return to 0, as its old index may no
    // longer exist.
    if (m_trackLog.GetSize() >= 2) m_trackLog.RemoveAt(0, m_trackLog.GetSize() - 1);
    m_trackAnchor = 0;
    m_services.Invalidate();
}

// Rebuilds the log from the soundings and thins it on the way. Points collect behind an anchor
// until one of them lies too far from the straight chord; the run is then reduced and the anchor
// moves on. Because points go only at that moment, the last run keeps all of its points.
void CKelvorPCEditView::RecreateTrackLog() {
    const CBvDataArray& r = m_doc.m_soundings;
    const int n = r.GetSize();
    // Returns before the log is emptied, so a document with fewer than 4 soundings keeps the track
    // log it has.
    if (n < 4) return;
    m_trackLog.RemoveAll();
    m_trackLog.Add(r[0].ToKvrData());
    m_trackLog.Add(r[1].ToKvrData());
    int a = 0;
    for (int i = 2; i < n; ++i) {
        // The size is taken before the new point is added, so `m - 1` is the previous end and `m`
        // the new point, which is first tested on the next pass. Adding also has to come before
        // the reference to the anchor is taken, since a growing array may move its elements.
        const int m = m_trackLog.GetSize();
        m_trackLog.Add(r[i].ToKvrData());
        // Nothing lies between the anchor and the previous end yet, so there is nothing to
        // measure.
        if (a + 1 >= m - 1) continue;
        // The points between the anchor and the previous end must stay within 1 m of the
        // chord between them (centimetres).
        const CKvrData& anchor = m_trackLog[a];
        const IntPoint chord = LatLonToLocal(m_trackLog[m - 1], anchor, 100.0);
        const double length = std::hypot(chord.x, chord.y);
        bool off = false;
        for (int k = a + 1; k < m - 1 && !off; ++k) {
            const IntPoint p = LatLonToLocal(m_trackLog[k], anchor, 100.0);
            // Tested first because the other branch divides by the length.
            if (length == 0.0) {
                off = std::hypot(p.x, p.y) > 100.0; // a closed loop: no chord to follow
            } else {
                // The distance at right angles to the chord, as the cross product with its unit
                // vector. For a chord of (3000, 4000), length 5000, the point (1500, 2200) gives
                // |2200 * 0.6 - 1500 * 0.8| = 120 cm, which is over the limit.
                off = std::fabs(p.y * (chord.x / length) - p.x * (chord.y / length)) > 100.0;
            }
        }
        if (off) {
            // Keeps the point just before the previous end and drops those between it and the
            // anchor. With a = 0 and m = 6, points 1 to 3 go and old point 4 moves to index 1. If
            // only one point lies between, nothing is removed.
            if (m - 3 >= a + 1) m_trackLog.RemoveAt(a + 1, m - 3 - a);
            // The point that was kept now sits directly behind the old anchor and becomes the new
            // one.
            a += 1;
        }
    }
    // Stored together with the log: it is the index from which the points have not been thinned
    // yet.
    m_trackAnchor = a;
    m_services.Invalidate();
}

void CKelvorPCEditView::OnAveragedWaypoint() {
    const CBvDataArray& r = m_doc.m_soundings;
    if (r.IsEmpty()) return;
    double lat = 0.0;
    double lon = 0.0;
    for (const CBvData& d : r) {
        lat += d.lat;
        lon += d.lon;
    }
    // The position is the plain mean of all latitudes and longitudes. It must be filled in before
    // WaypointDepthAt, which takes the depth for that place. The waypoint goes to the shared
    // context, so the document is not marked modified.
    CKvrData w;
    w.lat = lat / r.GetSize();
    w.lon = lon / r.GetSize();
    w.depth = WaypointDepthAt(w);
    m_context.m_waypoints.AddWaypoint(w);
    m_services.Invalidate();
}

// --- Edits -------------------------------------------------------------------------------------
// Each acts only in edit mode, which shows the soundings it changes; Shift Data moves them all
// in either mode, and Undo takes each back.

void CKelvorPCEditView::OnDeleteCurrentPoint() {
    // At least two soundings are required, so this command cannot empty the document.
    if (!m_editMode || Count(*this) < 2 || !EditIndexValid(*this)) return;
    const edits::EditResult res =
        edits::DeleteCurrent(m_doc.m_soundings, m_editIndex, &m_lastPosition);
    if (!res.changed) return;
    m_editIndex = res.editIndex;
    Commit(*this);
}

void CKelvorPCEditView::DeleteRange(int k) {
    // `k` is checked like the edit point, so the edit gets two valid indices. Nothing here
    // requires `k` to lie after the edit point.
    if (!m_editMode || !EditIndexValid(*this) || k < 0 || k >= Count(*this)) return;
    const edits::EditResult res =
        edits::DeleteRange(m_doc.m_soundings, m_editIndex, k, &m_lastPosition);
    m_editIndex = res.editIndex;
    if (res.changed) Commit(*this);
}

void CKelvorPCEditView::OnDeleteMoreRecent() {
    // The guards come before the question, so nobody is asked about a deletion that could not take
    // place.
    if (!m_editMode || Count(*this) < 2 || !EditIndexValid(*this)) return;
    if (!AskWarning(*this, uilang::Text("Delete all more recent data?"))) return;
    const edits::EditResult res =
        edits::DeleteMoreRecent(m_doc.m_soundings, m_editIndex, &m_lastPosition);
    if (!res.changed) return;
    m_editIndex = res.editIndex;
    Commit(*this);
}

void CKelvorPCEditView::OnDeleteOlder() {
    // An index of 0 has nothing older before it. From 1 on there is at least one sounding to
    // remove, which is why the result is committed without looking at `changed`.
    if (!m_editMode || m_editIndex < 1 || m_editIndex >= Count(*this)) return;
    if (!AskWarning(*this, uilang::Text("Delete all older data?"))) return;
    m_editIndex = edits::DeleteOlder(m_doc.m_soundings, m_editIndex).editIndex;
    Commit(*this);
}

void CKelvorPCEditView::OnRemoveCloseSpacedPoints() {
    if (!m_editMode || Count(*this) < 2) return;
    const edits::EditResult res = edits::RemoveCloseSpaced(m_doc.m_soundings, m_editIndex);
    m_editIndex = res.editIndex;
    Commit(*this, res.changed); // the snapshot is taken even when nothing went
}

void CKelvorPCEditView::OnRemoveZeroDepthPoints() {
    if (!m_editMode || Count(*this) < 2) return;
    const edits::EditResult res = edits::RemoveZeroDepths(m_doc.m_soundings, m_editIndex);
    m_editIndex = res.editIndex;
    Commit(*this, res.changed);
}

void CKelvorPCEditView::OnDecimate() {
    if (!m_editMode) return;
    if (!AskWarning(*this, uilang::Text("Decimate (and lose) data?"))) return;
    // Comes after the question, so even a document with a single sounding is asked about before
    // the command ends without effect.
    if (Count(*this) < 2) return; // nothing to thin
    m_editIndex = edits::Decimate(m_doc.m_soundings, m_editIndex).editIndex;
    // Thinning shortens the array, so the index is brought back into it before the snapshot and
    // the repaint.
    ClampEditIndex(*this);
    Commit(*this);
}

void CKelvorPCEditView::OnRemoveOutsideRange() {
    if (!m_editMode) return;
    if (!AskWarning(*this, uilang::Text("Apply range limit (and lose) data?"))) return;
    // The range is kept in display units but the soundings are in metres. A range of 10 to 50 ft
    // becomes 3.048 to 15.24 m.
    const double unit = m_metricDepth ? 1.0 : 0.3048;
    const double minM = m_minDepth * unit;
    const double maxM = m_maxDepth * unit;
    // Tested before anything is removed, so a range that misses every sounding gives a message and
    // does not empty the document.
    if (!edits::AnyInRange(m_doc.m_soundings, minM, maxM)) {
        m_services.GetPrompts().MessageBox(
            uilang::Text("There is no data in the set range.\r\nPlease set a range that "
                         "includes data points."),
            uilang::Text("Warning"), platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    m_editIndex = edits::RemoveOutsideRange(m_doc.m_soundings, m_editIndex, minM, maxM).editIndex;
    ClampEditIndex(*this);
    Commit(*this);
}

void CKelvorPCEditView::OnCleanShoreline() {
    if (!m_editMode || Count(*this) < 2) return;
    const edits::EditResult res = edits::CleanShoreline(m_doc.m_soundings, m_editIndex);
    m_editIndex = res.editIndex;
    ClampEditIndex(*this);
    // Unlike the other clean-up commands, this one takes no snapshot when nothing changed; it only
    // repaints.
    if (res.changed) {
        // A cleaned line is marked even before the view is set up.
        m_doc.SetModifiedFlag(true);
        m_doc.TakeSnapshot();
    }
    m_services.Invalidate();
}

void CKelvorPCEditView::OnEditDepth() {
    if (!m_editMode || !EditIndexValid(*this)) return;
    // Read once and used both to fill the dialog and to take the depth back, so the number is
    // converted in the same unit both ways.
    const bool metric = m_metricDepth != 0;
    CEditDepthDlg dialog;
    edits::PresetEditDepth(m_doc.m_soundings[m_editIndex].depth, metric, &dialog);
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    // Only OK edits: Cancel, Escape and the close box leave the soundings and the document alone,
    // and so does OK on the depth as it was shown.
    if (!dialogs || !dialogs->EditDepth(dialog)) return;
    if (!edits::TakeEditedDepth(m_doc.m_soundings, m_editIndex, dialog, metric)) return;
    Commit(*this);
}

void CKelvorPCEditView::OnSetDataType() {
    if (!m_editMode || Count(*this) == 0) return;
    // The dialog opens with the present kind and works on local copies, so nothing in the document
    // changes until ApplyLineKind accepts the choice.
    const edits::LineKind now = edits::ReadLineKind(m_doc.m_soundings);
    int type = now.type;
    int style = now.style;
    // Cancel, Escape and the close box leave the data alone.
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    if (!dialogs || !dialogs->AskDataType(&type, &style)) return;
    edits::DocumentKind kind;
    if (!edits::ApplyLineKind(m_doc.m_soundings, {type, style}, &kind, &m_doc.m_beforeMarker))
        return;
    if (type > 0) m_doc.WidenForLineMarker();
    // These fields describe the same kind as the soundings just changed, so they are set before
    // Commit takes its snapshot.
    m_doc.m_dataKind = kind.dataKind;
    m_doc.m_lineStyle = kind.lineStyle;
    m_doc.m_lineType = kind.lineType;
    Commit(*this);
}

void CKelvorPCEditView::OnShiftData() {
    // Opens the dialog and changes no soundings itself. The steps arrive in OnMoveData, which
    // reads them from the same m_shiftData member and commits each one.
    if (Count(*this) == 0) return;
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    if (!dialogs) return;
    m_shiftData.m_hideDataChoice = 1;
    // The steps are taken in the units OnMoveData uses.
    m_shiftData.SetStepUnits(m_metricDistance != 0, m_metricDepth != 0);
    dialogs->ShowShiftData(m_shiftData, m_window);
}

// Both arguments are ignored; direction and step come from m_shiftData. Directions 11 to 14 are
// north, east, south and west, 15 makes depths smaller and 16 larger. Any other value changes
// nothing.
intptr_t CKelvorPCEditView::OnMoveData(intptr_t, intptr_t) {
    if (Count(*this) == 0) return 0;
    CShiftData& shift = m_shiftData;
    const int direction = shift.m_direction;
    if (direction >= 11 && direction <= 14) {
        // A step in feet moves by the feet typed, not by whole metres.
        const double step = shift.m_positionStep * (m_metricDistance ? 1.0 : 0.3048);
        // Only one of the two offsets is non-zero. A step of 10 ft in direction 13 gives north =
        // -3.048 and east = 0.
        const double north = direction == 11 ? step : direction == 13 ? -step : 0.0;
        const double east = direction == 12 ? step : direction == 14 ? -step : 0.0;
        m_doc.TakeStartingSnapshot(); // Undo gets back to the data before the first shift
        // The reference latitude goes along because the length of a degree of longitude depends on
        // it.
        edits::MovePositions(m_doc.m_soundings, north, east, m_reference.lat);
        Commit(*this);
    } else if (direction == 15 || direction == 16) {
        double step = shift.m_depthStep * (m_metricDepth ? 1.0 : 0.3048);
        if (direction == 15) step = -step;
        // Must come before the soundings move, as it does for position steps, or the unshifted
        // data would already be lost.
        m_doc.TakeStartingSnapshot();
        edits::MoveDepths(m_doc.m_soundings, step); // soundings without depth keep none
        Commit(*this);
    }
    return 0;
}

void CKelvorPCEditView::OnUndo() {
    if (!m_doc.CanUndo()) return;
    // Does not go through Commit, which would add a new snapshot to the list being stepped
    // through. The restored data can have fewer soundings than before, hence the clamp.
    m_doc.Undo();
    ClampEditIndex(*this);
    m_services.Invalidate();
}

void CKelvorPCEditView::OnRedo() {
    if (!m_doc.CanRedo()) return;
    // Handled like OnUndo: the count may change, so the index is clamped, and no snapshot is
    // taken.
    m_doc.Redo();
    ClampEditIndex(*this);
    m_services.Invalidate();
}

// --- Chart file index and added files ----------------------------------------------------------

void CKelvorPCEditView::ActivateIndex(const QString& path) {
    platform::Prompts& prompts = m_services.GetPrompts();
    // Joins the hold of Add File or Index: what its chooser remembers is written once the
    // active index may give way.
    platform::HeldProfileWrites remembered;
    if (m_cfiActive &&
        prompts.MessageBox(uilang::Text("A database is already active.\r\nIf you proceed, it "
                                        "will be replaced.\r\nProceed?"),
                           uilang::Text("Warning"),
                           platform::MB_OKCANCEL | platform::MB_ICONINFORMATION) != platform::IDOK)
        return;
    // From here on the remembered choices are written, even if reading the index fails below.
    // Cancelling the question returns before this point.
    remembered.Keep();
    // Set before the read, so that the next activation asks even when this one fails.
    m_cfiActive = 1;
    m_chartIndex.SetPrompts(&prompts);
    {
        // The inner braces release the lock as soon as the path is set, before the index is read.
        const auto lock = m_chartIndex.LockActive();
        m_chartIndex.m_activePath = path;
    }
    // A damaged index is named and leaves the active state empty.
    if (!m_chartIndex.ReadActiveIndexTelling()) return;
    // Reached only after a successful read, so a damaged index does not become the most recent
    // one.
    m_services.GetProfile().WriteProfileString(kSection, QStringLiteral("MostRecentDB"), path);
    // Without data there is no area to load for; the index stays active all the same.
    if (!m_hasData) return;

    // The document's box, widened by 200 m on every side.
    const CBvDataArray& r = m_doc.m_soundings;
    // The reference position stands in when there are no soundings, so the box is then a small
    // area around it.
    double south = m_reference.lat, north = m_reference.lat;
    double west = m_reference.lon, east = m_reference.lon;
    if (!r.IsEmpty()) {
        south = north = r[0].lat;
        west = east = r[0].lon;
        for (const CBvData& d : r) {
            south = std::min(south, d.lat);
            north = std::max(north, d.lat);
            west = std::min(west, d.lon);
            east = std::max(east, d.lon);
        }
    }
    // Turns 200 m into degrees of latitude. For longitude the metres are divided by the cosine of
    // the latitude as well, since the meridians close up: at 60 degrees the cosine is 0.5 and the
    // margin in degrees doubles.
    const double dLat = 200.0 * 180.0 / coords::kMetresPer180Deg;
    const double dLon =
        200.0 * 180.0 /
        (std::cos(m_reference.lat * coords::kPi / 180.0) * coords::kMetresPer180Deg);
    // A position record is used as a rectangle: lat is the south edge, lon the west, aux1 the east
    // and aux2 the north.
    CKvrData box;
    box.lat = south - dLat;
    box.lon = west - dLon;
    box.aux1 = east + dLon;
    box.aux2 = north + dLat;
    m_chartIndex.LoadOtherDataInBox(m_doc.GetPathName(), m_dataRes, m_dataLines, m_dataLineStarts,
                                    box);
}

void CKelvorPCEditView::OnReloadIndex() {
    if (!m_initialized || !m_cfiActive) return;
    // Cleared so that ActivateIndex does not ask whether to replace the index that is merely being
    // read again; it sets the flag back itself.
    m_cfiActive = 0;
    // The argument is passed by reference and is the very field ActivateIndex assigns to, so that
    // function must not clear m_activePath while it still needs the path.
    ActivateIndex(m_chartIndex.m_activePath);
    m_services.Invalidate();
}

void CKelvorPCEditView::OnChartIndexManager() {
    // Shift reloads the active index without opening the manager, and does nothing when none is
    // active.
    if (KeyDown(*this, VK_SHIFT)) {
        if (m_cfiActive) OnReloadIndex();
        return;
    }
    // Ctrl asks for the active index to be opened, which counts only if there is one. The flag is
    // set on every call, so an earlier choice does not linger.
    m_chartIndex.m_openActive = KeyDown(*this, VK_CONTROL) && m_cfiActive ? 1 : 0;
    m_chartIndex.m_isChartIndex = 1;
    m_chartIndex.SetProfile(&m_services.GetProfile());
    m_chartIndex.SetPrompts(&m_services.GetPrompts());
    m_chartIndex.SetFileHolder(m_context.m_windowHolding);
    if (ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services))
        dialogs->ManageChartIndex(m_chartIndex);
}

void CKelvorPCEditView::OnAddFileOrIndex() {
    platform::Prompts& prompts = m_services.GetPrompts();
    platform::Profile& profile = m_services.GetProfile();
    int filter = 0;
    // Ctrl takes precedence over Shift. Without either key the type used last time is offered, or
    // 0 if none was stored.
    if (KeyDown(*this, VK_CONTROL))
        filter = 2;
    else if (KeyDown(*this, VK_SHIFT))
        filter = 1;
    else
        filter = profile.GetProfileInt(kSection, QStringLiteral("AddFileType"), 0);
    // The type and folder chosen are remembered when the command goes through, not when it
    // ends at the question about the active index.
    platform::HeldProfileWrites remembered;
    QString path;
    // `filter` goes in as the preselected type and comes back as the one chosen, which is then
    // stored. Cancelling returns before anything is written.
    if (!prompts.OpenFileOfType(
            &path, &filter, uilang::Text("Select file or index"),
            {uilang::Text("Marevo Files (*.mvd)"), uilang::Text("Marevo Index (*.mvi)")}))
        return;
    profile.WriteProfileInt(kSection, QStringLiteral("AddFileType"), filter);

    // The file's ending decides, not the chosen type, so an index picked under the other type is
    // still opened as one. Upper and lower case are treated alike.
    if (path.endsWith(QLatin1String("mvi"), Qt::CaseInsensitive)) {
        ActivateIndex(path);
        m_services.Invalidate();
        return;
    }
    if (m_cfiActive) {
        if (prompts.MessageBox(uilang::Text("A database is active.\r\nIf you proceed, it will "
                                            "be removed.\r\nProceed?"),
                               uilang::Text("Warning"),
                               platform::MB_OKCANCEL | platform::MB_ICONINFORMATION) !=
            platform::IDOK)
            return;
        // The loaded soundings are emptied before the file is read, so those of the index do not
        // mix with those of the added file.
        m_cfiActive = 0;
        m_dataRes.RemoveAll();
    }
    // Kept before the file is read, so the chosen type is remembered even if the file is then
    // refused.
    remembered.Keep();
    CBvDataHeader header;
    CBvDataArray records;
    QString failure;
    const ChartFileRead read = ReadChartDataFile(path, header, records, &failure);
    // A refused file is reported with the reader's own text. An outcome that is neither refused
    // nor read adds nothing and shows no message here.
    if (read == ChartFileRead::kRefused) {
        prompts.MessageBox(failure, QStringLiteral("Marevo"), // notr
                           platform::MB_OK | platform::MB_ICONEXCLAMATION);
    } else if (read == ChartFileRead::kRead) {
        if (header.dataKind != CBvDataHeader::kSoundings) {
            // m_dataLineStarts holds the boundaries between lines: 0 first, then the total after
            // each line. Two lines of 10 and 5 points give 0, 10, 15, so a line runs from its
            // entry up to the next. The 0 has to be added while m_dataLines is still empty.
            if (m_dataLines.IsEmpty()) m_dataLineStarts.Add(0);
            for (const CBvData& d : records) m_dataLines.Add(ToBvDataLev1(d));
            m_dataLineStarts.Add(m_dataLines.GetSize());
        } else {
            for (const CBvData& d : records) m_dataRes.Add(ToBvDataRes(d));
        }
    }
    // Added files are loaded beside the document and not into it, so there is no snapshot and no
    // modified mark, only a repaint.
    m_services.Invalidate();
}
