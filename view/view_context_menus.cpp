// The chart view's context menus: the 2D and the 3D menu of a chart and the start page's menus,
// each a static table built into a PopupMenu, trimmed and marked by the view's state, shown at
// the cursor through ViewServices::TrackPopupMenu; the chosen command runs here. The right click
// opens them, and so do a left click in the top strip and on the free parts of the full-screen
// bar (view/view_mouse.cpp).
#include "app/view_document.h"
#include "engine/map_job.h"
#include "platform/ui_text.h"
#include "view/kelvor_view.h"

#include <QtGlobal>

#include <algorithm>
#include <mutex>
#include <span>
#include <vector>

namespace {

using V = CKelvorPCView;

// --- Tables ------------------------------------------------------------------------------------

enum class RowKind { kItem, kRadio, kSeparator, kSubMenu };

// One row of a static menu table. The label is held untranslated and looked up when BuildMenu
// runs, so the tables can be constexpr and still follow the interface language. The span in
// `items` refers to another table without copying it, so that table has to outlive the row.
struct MenuRow {
    int id;
    const char* label;
    RowKind kind = RowKind::kItem;
    std::span<const MenuRow> items = {}; //!< a sub-menu's rows
};

constexpr MenuRow kSeparator{0, "", RowKind::kSeparator};

// 2D menu.
enum : int {
    // The 2D and the 3D menu use different ids even for entries of the same name: Back is 32855
    // here and 32853 in 3D. Each runner therefore handles its own set only, and a new entry needs
    // an id in both enums if both menus show it.
    k2DBack = 32855,
    k2DView3D = 32856,
    k2DTraceData = 1449,
    k2DMarkWaypoint = 32982,
    k2DContours = 32857,
    k2DBlackContours = 32922,
    k2DCourseUp = 32877,
    k2DNightMode = 32858,
    k2DFullScreen = 32978,
    k2DMap = 32859,
    k2DGrid = 32860,
    k2DSurveyGrid = 32921,
    k2DScale = 32861,
    k2DTrack = 32862,
    k2DCfiTracks = 32863,
    k2DWaypoints = 32864,
    k2DDepthLabels = 32926,
    k2DShoreLine = 32865,
    k2DWaterTemp = 32866,
    k2DBackgroundMap = 32962,
};

constexpr MenuRow kMenu2D[] = {
    {k2DBack, QT_TRANSLATE_NOOP("uilang", "Back")},
    {k2DView3D, QT_TRANSLATE_NOOP("uilang", "3D")},
    {k2DTraceData, QT_TRANSLATE_NOOP("uilang", "Trace Data")},
    {k2DMarkWaypoint, QT_TRANSLATE_NOOP("uilang", "Mark Waypoint")},
    kSeparator,
    {k2DContours, QT_TRANSLATE_NOOP("uilang", "Contours")},
    {k2DBlackContours, QT_TRANSLATE_NOOP("uilang", "Black Contours")},
    {k2DCourseUp, QT_TRANSLATE_NOOP("uilang", "Course Up")},
    {k2DNightMode, QT_TRANSLATE_NOOP("uilang", "Night Mode")},
    kSeparator,
    {k2DFullScreen, QT_TRANSLATE_NOOP("uilang", "Full Screen")},
    kSeparator,
    {k2DMap, QT_TRANSLATE_NOOP("uilang", "Map")},
    {k2DGrid, QT_TRANSLATE_NOOP("uilang", "Grid")},
    {k2DSurveyGrid, QT_TRANSLATE_NOOP("uilang", "Survey Grid")},
    {k2DScale, QT_TRANSLATE_NOOP("uilang", "Scale")},
    {k2DTrack, QT_TRANSLATE_NOOP("uilang", "Track")},
    {k2DCfiTracks, QT_TRANSLATE_NOOP("uilang", "Add/CFI Tracks")},
    {k2DWaypoints, QT_TRANSLATE_NOOP("uilang", "Waypoints")},
    {k2DDepthLabels, QT_TRANSLATE_NOOP("uilang", "Depth Labels")},
    {k2DShoreLine, QT_TRANSLATE_NOOP("uilang", "Shore Line")},
    {k2DWaterTemp, QT_TRANSLATE_NOOP("uilang", "Water Temp")},
    {k2DBackgroundMap, QT_TRANSLATE_NOOP("uilang", "Background Map")},
};

// 3D menu.
enum : int {
    k3DBack = 32853,
    k3DView2D = 32854,
    k3DFreeze = 32775,
    k3DRelease = 32776,
    k3DSetPivot = 32981,
    k3DMarkWaypoint = 32983,
    k3DTrueAR = 32867,
    // Show3DMenu and Run3DCommand use the distance from this id as an index into kStretchValues,
    // so the five ids must stay consecutive and in the order of that array.
    k3DStretchXL = 32942, // XL, L, M, S, XS follow in order
    k3DStretchXS = 32946,
    k3DMesh = 32868,
    k3DBlackContours = 32923,
    k3DCourseUp = 32869,
    k3DNightMode = 32870,
    k3DFullScreen = 32979,
    k3DScale = 32871,
    k3DWaypoints = 32872,
    k3DShoreLine = 32891,
    k3DBackgroundMap = 32967,
    // The distance from this id is itself the stored setting: m_res3D holds 0, 1 or 2 for 1 m, 2 m
    // and 5 m, not the metres.
    k3DRes1m = 32873, // 1 m, 2 m, 5 m follow in order
    k3DRes5m = 32875,
};

// These labels are not marked for translation, but BuildMenu still passes them through
// uilang::Text like the others.
constexpr MenuRow kStretchMenu[] = {
    {32942, "XL"}, {32943, "L"}, {32944, "M"}, {32945, "S"}, {32946, "XS"}, // notr
};

// The AR/Stretch row has id 0 because it only opens its sub-menu; the command comes from a row of
// kStretchMenu.
constexpr MenuRow kMenu3D[] = {
    {k3DBack, QT_TRANSLATE_NOOP("uilang", "Back")},
    {k3DView2D, QT_TRANSLATE_NOOP("uilang", "2D")},
    {k3DFreeze, QT_TRANSLATE_NOOP("uilang", "Freeze")},
    {k3DRelease, QT_TRANSLATE_NOOP("uilang", "Release")},
    {k3DSetPivot, QT_TRANSLATE_NOOP("uilang", "Set Pivot")},
    {k3DMarkWaypoint, QT_TRANSLATE_NOOP("uilang", "Mark Waypoint")},
    kSeparator,
    {k3DTrueAR, QT_TRANSLATE_NOOP("uilang", "True AR")},
    {0, QT_TRANSLATE_NOOP("uilang", "AR/Stretch"), RowKind::kSubMenu, kStretchMenu},
    {k3DMesh, QT_TRANSLATE_NOOP("uilang", "Mesh")},
    {k3DBlackContours, QT_TRANSLATE_NOOP("uilang", "Black Contours")},
    {k3DCourseUp, QT_TRANSLATE_NOOP("uilang", "Course Up")},
    {k3DNightMode, QT_TRANSLATE_NOOP("uilang", "Night Mode")},
    kSeparator,
    {k3DFullScreen, QT_TRANSLATE_NOOP("uilang", "Full Screen")},
    kSeparator,
    {k3DScale, QT_TRANSLATE_NOOP("uilang", "Scale")},
    {k3DWaypoints, QT_TRANSLATE_NOOP("uilang", "Waypoints")},
    {k3DShoreLine, QT_TRANSLATE_NOOP("uilang", "Shore Line")},
    {k3DBackgroundMap, QT_TRANSLATE_NOOP("uilang", "Background Map")},
    kSeparator,
    {32873, QT_TRANSLATE_NOOP("uilang", "1 m (~3 ft)"), RowKind::kRadio},
    {32874, QT_TRANSLATE_NOOP("uilang", "2 m (~7 ft)"), RowKind::kRadio},
    {32875, QT_TRANSLATE_NOOP("uilang", "5 m (~16 ft)"), RowKind::kRadio},
};

// Start page.
enum : int {
    kStartMapHere = 32990,
    kStartMapHereCommunity = 33013,
    kStartOpenMain = 32993,
    kStartOpenEditOnly = 32995,
    kStartBatchUpdate = 33010,
    kTopStartFullScreen = 32991,
};

// The two Map Here rows look the same to the user. ShowStartPageMenu removes one of them each
// time, so exactly one is offered.
constexpr MenuRow kMenuStart[] = {
    {kStartMapHere, QT_TRANSLATE_NOOP("uilang", "Map Here")},
    {kStartMapHereCommunity, QT_TRANSLATE_NOOP("uilang", "Map Here")},
    {kStartOpenMain, QT_TRANSLATE_NOOP("uilang", "Open (Main View)")},
    {kStartOpenEditOnly, QT_TRANSLATE_NOOP("uilang", "Open (Edit Only)")},
    {kStartBatchUpdate, QT_TRANSLATE_NOOP("uilang", "Batch Update Area In View")},
};

constexpr MenuRow kMenuTopStart[] = {
    {kTopStartFullScreen, QT_TRANSLATE_NOOP("uilang", "Full Screen")},
};

//! The menus' commands whose items take their update rules.
constexpr int kMarkWaypointCommand = 591;
constexpr int kView3DCommand = 558;

//! The aspect stretch value of XL, L, M, S and XS.
constexpr int kStretchValues[] = {10, 30, 50, 70, 90};

constexpr int kHoverTimer = 15;
constexpr int kPanelButtonWidth = 108; //!< width of a start-page button
// The strip covers y from 0 to 29; a click at y = 30 is already below it.
constexpr int kTopStripHeight = 30;

using IdList = std::vector<int>;

bool Listed(const IdList& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

//! The table as a menu, without the commands `removed` names (removal is not adding).
PopupMenu BuildMenu(std::span<const MenuRow> rows, const IdList& removed = {}) {
    // Rows are copied in table order. The table is left untouched, so every call starts again from
    // the full set of rows.
    PopupMenu menu;
    for (const MenuRow& row : rows) {
        PopupMenuItem item;
        item.id = row.id;
        // An empty label, as separators have, is kept empty and not looked up as a text.
        item.label = *row.label ? uilang::Text(row.label) : QString();
        switch (row.kind) {
        case RowKind::kItem:
        case RowKind::kRadio:
            // This `continue` goes on with the next table row, so the item is never appended.
            // Separators are not tested, so they stay even when the rows beside them are removed.
            if (Listed(removed, row.id)) continue;
            item.radio = row.kind == RowKind::kRadio;
            break;
        case RowKind::kSeparator:
            item.kind = PopupMenuItem::kSeparator;
            break;
        case RowKind::kSubMenu:
            item.kind = PopupMenuItem::kSubMenu;
            // The same removal list is passed down, so it can drop rows inside a sub-menu too. The
            // sub-menu row itself is not checked against the list.
            item.items = BuildMenu(row.items, removed);
            break;
        }
        menu.push_back(std::move(item));
    }
    return menu;
}

//! Marks item `id` (when the menu holds it) and sets whether it is enabled.
void Mark(PopupMenu& menu, int id, bool checked, bool enabled = true) {
    // An id that is not in the menu is skipped quietly. This lets the Show functions mark their
    // full set of rows without asking which ones were removed before. Both flags are overwritten,
    // so a call without `enabled` enables the item.
    if (PopupMenuItem* item = FindPopupItem(menu, id)) {
        item->checked = checked;
        item->enabled = enabled;
    }
}

//! Shows the menu at the cursor; the chosen command id, 0 for none.
int Track(V& v, const PopupMenu& menu) {
    // The menu opens where the cursor is now, while the commands work on the click point or the
    // picked position taken earlier. The two may differ if the mouse has moved since the click.
    return v.Services().TrackPopupMenu(menu, v.Services().GetCursorPos());
}

// --- Common steps ------------------------------------------------------------------------------

//! Settings changed by a menu are stored at once.
void Save(V& v) {
    v.ExchangeSettings(false);
}

// Any non-zero value becomes 0, so a flag that holds 2 is switched off, and the next call gives 1.
void ViewContextMenusToggle(int& value) {
    value = value ? 0 : 1;
}

// Only the value 1 counts as shown; other non-zero values do not.
bool MosaicShown(const V& v) {
    return v.m_sideScan.m_mosaicShown == 1;
}

// The demo counts as live data, so Freeze, Release and Trace Data behave the same with it as with
// a connected device.
bool Live(const V& v) {
    return v.m_nmeaComSet.m_connected || v.m_nmeaComSet.m_demoRunning;
}

bool BackgroundShown(const V& v) {
    return v.Context().m_bkgMap.m_layerOn != 0;
}

//! A new 3D image, when no map job runs.
void Rerender3D(V& v) {
    // While a job runs the request is dropped, not queued. A setting changed just before keeps its
    // new value, but this call produces no image for it. The busy flag is set before the job
    // starts.
    if (v.m_mapJobBusy) return;
    v.m_render3DBusy = 1;
    v.RunMapJob(MAPJOB_RENDER);
}

void ToggleFullScreen(V& v) {
    // The setting is flipped first because the frame is told the new state, not asked to toggle.
    // Without a frame the setting is still changed and stored.
    ViewContextMenusToggle(v.m_genSet.m_fullScreen);
    if (FrameLink* frame = v.Context().m_frame) frame->SetFullScreen(v.m_genSet.m_fullScreen != 0);
    Save(v);
}

// Used by the 3D menu and by the OnAspect commands, which can also arrive in the 2D view. The
// value is stored in either view, but a new image is made only in 3D.
void SetAspectStretch(V& v, int value) {
    v.m_genSet.m_arCtrl = value;
    Save(v);
    if (v.m_view3D) Rerender3D(v);
}

//! The 3D camera moves to `at`, which becomes the reference of a view detached from the boat.
void FreezeAt(V& v, const CKvrData& at) {
    // Camera and pan reference get the same position, and the pan offset and drag start are zeroed
    // so that nothing from an earlier drag is added to it. All this state, browse mode included,
    // is set before the render job starts.
    v.m_camera3D = at;
    v.m_panRef = at;
    v.m_panOffset = {};
    v.m_dragStart = {};
    v.m_browseMode = 1;
    v.RunMapJob(MAPJOB_RENDER);
}

// --- 3D menu -----------------------------------------------------------------------------------

void Run3DCommand(V& v, int id) {
    CGenSet& g = v.m_genSet;
    // The two id ranges are handled before the switch. For M the id is 32944, so the index is
    // 32944 - 32942 = 2 and the stretch value is 50.
    if (id >= k3DStretchXL && id <= k3DStretchXS) {
        SetAspectStretch(v, kStretchValues[id - k3DStretchXL]);
        return;
    }
    if (id >= k3DRes1m && id <= k3DRes5m) {
        // For the 5 m row this gives 32875 - 32873 = 2. Choosing the resolution already in use
        // returns without storing or rendering anything.
        const int res = id - k3DRes1m;
        if (g.m_res3D == res) return;
        g.m_res3D = res;
        Save(v);
        Rerender3D(v);
        return;
    }
    // For the flags kept in m_genSet: flip, store, render. The display flags further down, such as
    // m_showWaypoints, are members of the view and are flipped without storing the settings.
    auto toggleSaveRender = [&](int& value) {
        ViewContextMenusToggle(value);
        Save(v);
        Rerender3D(v);
    };
    switch (id) {
    case k3DFreeze:
        FreezeAt(v, v.m_currentPos);
        break;
    // The reverse of Freeze: the camera goes back to the current position, and browse mode ends
    // before the image is rendered.
    case k3DRelease:
        v.m_camera3D = v.m_currentPos;
        v.m_browseMode = 0;
        v.RunMapJob(MAPJOB_RENDER);
        break;
    // Show3DMenu offers this row only when the pick under the click succeeded, so m_pickPos is not
    // used after a failed one.
    case k3DSetPivot:
        FreezeAt(v, v.m_pickPos);
        break;
    case k3DMarkWaypoint:
        // The rule already decided whether the item was enabled. It is asked again here, so a
        // change of state while the menu was open is respected.
        if (!v.CommandEnabled(kMarkWaypointCommand)) break;
        v.Context().m_waypoints.AddWaypoint(v.m_pickPos);
        v.RunMapJob(MAPJOB_RENDER);
        break;
    case k3DBack:
    case k3DView2D:
        // Both leave 3D by the one sequence the bar's right-end button and Escape use.
        v.OnView3D();
        break;
    case k3DTrueAR:
        toggleSaveRender(g.m_trueAR3D);
        break;
    case k3DMesh:
        toggleSaveRender(g.m_mesh3D);
        break;
    case k3DCourseUp:
        toggleSaveRender(g.m_courseUp3D);
        break;
    case k3DNightMode:
        toggleSaveRender(g.m_nightMode);
        break;
    case k3DBlackContours:
        toggleSaveRender(g.m_blackIsoLines);
        break;
    // No render job is started for the scale; the repaint at the end of ShowContextMenu is the
    // only follow-up.
    case k3DScale:
        ViewContextMenusToggle(v.m_showScale);
        break;
    case k3DWaypoints:
        ViewContextMenusToggle(v.m_showWaypoints);
        Rerender3D(v);
        break;
    case k3DShoreLine:
        ViewContextMenusToggle(v.m_showShoreLine);
        Rerender3D(v);
        break;
    case k3DBackgroundMap:
        v.OnBackgroundMap();
        break;
    case k3DFullScreen:
        ToggleFullScreen(v);
        break;
    // A menu closed without a choice arrives here as id 0 and changes nothing.
    default:
        break;
    }
}

void Show3DMenu(V& v, IntPoint point) {
    // The pick has to come before the menu is built, because its result decides whether Set Pivot
    // and Mark Waypoint are offered.
    const bool picked = v.PickTiltedPosition(point.x, point.y);
    IdList removed;
    // With live data exactly one of the two rows stays: Release while browsing, Freeze otherwise.
    // Without live data both go.
    if (Live(v))
        removed.push_back(v.m_browseMode ? k3DFreeze : k3DRelease);
    else
        removed.insert(removed.end(), {k3DFreeze, k3DRelease});
    if (!picked) removed.insert(removed.end(), {k3DSetPivot, k3DMarkWaypoint});
    if (MosaicShown(v)) removed.push_back(k3DBlackContours);
    PopupMenu menu = BuildMenu(kMenu3D, removed);

    const CGenSet& g = v.m_genSet;
    Mark(menu, k3DMarkWaypoint, false, v.CommandEnabled(kMarkWaypointCommand));
    Mark(menu, k3DTrueAR, g.m_trueAR3D);
    // At most one row gets the check mark. A stored value that is not in kStretchValues, such as
    // 40, leaves all five unchecked.
    for (int k = 0; k < 5; ++k) Mark(menu, k3DStretchXL + k, g.m_arCtrl == kStretchValues[k]);
    Mark(menu, k3DMesh, g.m_mesh3D);
    Mark(menu, k3DBlackContours, g.m_blackIsoLines);
    // While browsing the item is disabled but still shows the stored setting by its check mark.
    Mark(menu, k3DCourseUp, g.m_courseUp3D, !v.m_browseMode);
    Mark(menu, k3DNightMode, g.m_nightMode);
    Mark(menu, k3DFullScreen, g.m_fullScreen);
    Mark(menu, k3DScale, v.m_showScale);
    Mark(menu, k3DWaypoints, v.m_showWaypoints);
    Mark(menu, k3DShoreLine, v.m_showShoreLine);
    Mark(menu, k3DBackgroundMap, BackgroundShown(v));
    for (int k = 0; k < 3; ++k) Mark(menu, k3DRes1m + k, g.m_res3D == k);

    Run3DCommand(v, Track(v, menu));
}

// --- 2D menu -----------------------------------------------------------------------------------

//! Trace Data finds the file of a sounding: offered only over plotted soundings of the depth
//! layer while the view browses or no live data arrives.
bool TraceDataOffered(V& v) {
    // Soundings count as plotted when there is no map or when the map is switched off.
    const bool plotted = !(v.m_mapExists && v.m_showMap);
    // With live data the view must be browsing; without live data the browse mode does not matter.
    if (v.m_editMode || v.m_view3D || (Live(v) && !v.m_browseMode) || v.m_genSet.m_showCommunity ||
        MosaicShown(v) || v.m_bottomType.m_displayLayer > 0 || !plotted)
        return false;
    // The document may be null. More than one sounding in it is enough, and the lock below is then
    // not needed.
    const CKelvorPCDoc* doc = v.GetDocument();
    if (doc && doc->m_soundings.GetSize() > 1) return true;
    if (!v.m_cfiActive) return false;
    // m_dataRes and m_lineRecords are read under the view lock, which is held until the result has
    // been worked out. The cheaper tests come first, so the lock is taken only when the answer
    // depends on these arrays.
    std::lock_guard lock(v.m_viewLock);
    return v.m_dataRes.GetSize() > 0 || v.m_lineRecords.GetSize() > 0;
}

void Run2DCommand(V& v, int id, IntPoint point) {
    CGenSet& g = v.m_genSet;
    // The 2D counterpart of toggleSaveRender. The setting is stored in any case; the redraw is
    // left out while a map job runs.
    auto toggleSaveRedraw = [&](int& value) {
        ViewContextMenusToggle(value);
        Save(v);
        if (!v.m_mapJobBusy) v.RunMapJob(MAPJOB_REDRAW_PLOT);
    };
    switch (id) {
    // In 2D this only ends browse mode, whereas Back in the 3D menu leaves the 3D view.
    case k2DBack:
        v.m_browseMode = 0;
        break;
    case k2DView3D:
        v.OnView3D();
        break;
    case k2DTraceData:
        v.FindClickedPointFile(v.ClientPointToPosition(point.x, point.y));
        break;
    // The depth is looked up from the converted click position and filled in before the waypoint
    // is added.
    case k2DMarkWaypoint: {
        if (!v.CommandEnabled(kMarkWaypointCommand)) break;
        CKvrData at = v.ClientPointToPosition(point.x, point.y);
        at.depth = v.WaypointDepthAt(at);
        v.Context().m_waypoints.AddWaypoint(at);
        break;
    }
    case k2DContours:
        toggleSaveRedraw(g.m_isoLines2D);
        break;
    case k2DBlackContours:
        toggleSaveRedraw(g.m_blackIsoLines);
        break;
    // No map job is started here, unlike in the 3D menu; the repaint after the menu shows the
    // change.
    case k2DNightMode:
        ViewContextMenusToggle(g.m_nightMode);
        Save(v);
        break;
    case k2DCourseUp:
        // This tests the setting before it is flipped. Switching course up off while the panned
        // view is rotated also ends browse mode; switching it on leaves browse mode alone. The 2D
        // and the 3D menu share this one setting.
        if (g.m_courseUp3D && v.m_panRotation) v.m_browseMode = 0;
        ViewContextMenusToggle(g.m_courseUp3D);
        Save(v);
        break;
    case k2DMap:
        v.OnShowMap();
        break;
    case k2DGrid:
        v.OnShowGrid();
        break;
    case k2DSurveyGrid:
        v.OnShowSurveyGrid();
        break;
    case k2DScale:
        v.OnShowScale();
        break;
    case k2DTrack:
        v.OnShowTrack();
        break;
    case k2DCfiTracks:
        v.OnShowCfiTracks();
        break;
    case k2DWaypoints:
        v.OnShowWaypoints();
        break;
    case k2DShoreLine:
        v.OnShowShoreLine();
        break;
    case k2DWaterTemp:
        v.OnShowWaterTemp();
        break;
    case k2DDepthLabels:
        v.OnShowDepthLabels();
        break;
    case k2DBackgroundMap:
        v.OnBackgroundMap();
        break;
    case k2DFullScreen:
        ToggleFullScreen(v);
        break;
    default:
        break;
    }
}

void Show2DMenu(V& v, IntPoint point) {
    IdList removed;
    if (!TraceDataOffered(v)) removed.push_back(k2DTraceData);
    if (MosaicShown(v)) removed.push_back(k2DBlackContours);
    PopupMenu menu = BuildMenu(kMenu2D, removed);

    const CGenSet& g = v.m_genSet;
    const bool edit = v.m_editMode != 0;
    const bool map = v.m_mapExists != 0;
    // The items that run a command of the menus take its update rule.
    Mark(menu, k2DView3D, false, v.CommandEnabled(kView3DCommand));
    Mark(menu, k2DMarkWaypoint, false, v.CommandEnabled(kMarkWaypointCommand));
    Mark(menu, k2DContours, g.m_isoLines2D, map && v.m_showMap && !edit);
    Mark(menu, k2DBlackContours, g.m_blackIsoLines, !g.m_isoLines2D && !edit);
    Mark(menu, k2DCourseUp, g.m_courseUp3D);
    Mark(menu, k2DNightMode, g.m_nightMode);
    Mark(menu, k2DFullScreen, g.m_fullScreen);
    Mark(menu, k2DGrid, v.m_showGrid);
    Mark(menu, k2DSurveyGrid, v.m_showSurveyGrid);
    Mark(menu, k2DTrack, v.m_showTrack);
    Mark(menu, k2DScale, v.m_showScale);
    Mark(menu, k2DWaypoints, v.m_showWaypoints);
    // m_showMap can be set while no map exists, so the check mark also needs a map and no edit
    // mode.
    Mark(menu, k2DMap, !edit && map && v.m_showMap, !edit && map);
    Mark(menu, k2DDepthLabels, v.m_showDepthLabels);
    Mark(menu, k2DShoreLine, v.m_showShoreLine);
    Mark(menu, k2DCfiTracks, v.m_showCfiTracks);
    Mark(menu, k2DWaterTemp, v.m_showWaterTemp);
    Mark(menu, k2DBackgroundMap, BackgroundShown(v));

    Run2DCommand(v, Track(v, menu), point);
}

// --- Start page --------------------------------------------------------------------------------

//! A new chart around `at`: the waypoint store's centre request, which the first update of the
//! new chart takes.
void MapHere(V& v, const CKvrData& at) {
    // The request must be complete before NewChart, which runs the first update of the views at
    // once. Clearing the name keeps one from an earlier request from being used with this
    // position.
    CWaypoints& waypoints = v.Context().m_waypoints;
    waypoints.m_gotoRequest = 1;
    waypoints.m_gotoPos = at;
    waypoints.m_gotoName.clear();
    v.FitZoomToBackground();
    v.Context().NewChart();
}

//! Returns false when the click lies over a button column or the margins: no menu then.
bool ShowStartPageMenu(V& v, IntPoint p) {
    // The hover state is dropped before the position test, so this happens even when no menu
    // opens.
    v.Services().KillTimer(kHoverTimer);
    v.m_hoverShown = 0;
    const int margin = v.m_panelLeft;
    // Both limits are exclusive. With a margin of 10 and a right panel at 1000, the menu opens for
    // x from 129 to 989, since 108 + 2 * 10 = 128 and 1000 - 10 = 990.
    if (!(kPanelButtonWidth + 2 * margin < p.x && p.x < v.m_panelRightX - margin)) return false;

    // The bar counts only in full screen. With a client height of 800 and a bar of 40, it begins
    // at y = 761.
    const bool inBar = v.m_genSet.m_fullScreen && p.y > v.m_clientHeight - v.m_barHeight;
    if (p.y < kTopStripHeight || inBar) {
        PopupMenu menu = BuildMenu(kMenuTopStart);
        Mark(menu, kTopStartFullScreen, v.m_genSet.m_fullScreen);
        if (Track(v, menu) == kTopStartFullScreen) ToggleFullScreen(v);
        return true;
    }

    // A file hit supplies its own position in place of the click's. The flag is cleared before the
    // menu opens, so one hit serves one menu even if nothing is chosen.
    const bool fileHit = v.m_startFileHit != 0;
    CKvrData at;
    if (fileHit) {
        at = v.m_startFilePos;
        v.m_startFileHit = 0;
    } else {
        at = CBkgMap::PixelToGeo(v.m_bkgViewArea, p.x, p.y);
    }
    // The community setting decides which of the two Map Here ids remains; both run MapHere with
    // the same position.
    IdList removed = {v.m_genSet.m_showCommunity ? kStartMapHere : kStartMapHereCommunity};
    // The two Open rows need m_startFileName, so they are offered only after a file hit.
    if (!fileHit) removed.insert(removed.end(), {kStartOpenMain, kStartOpenEditOnly});
    switch (Track(v, BuildMenu(kMenuStart, removed))) {
    case kStartMapHere:
    case kStartMapHereCommunity:
        MapHere(v, at);
        break;
    case kStartOpenMain:
        v.FitZoomToBackground();
        v.Context().OpenChartInPlace(v.m_startFileName);
        break;
    case kStartOpenEditOnly:
        v.Context().OpenEditDocument(v.m_startFileName);
        break;
    case kStartBatchUpdate:
        v.BatchUpdate(1);
        break;
    default:
        break;
    }
    // True means the click was handled, even if the menu was closed without a choice; the caller
    // then repaints.
    return true;
}

} // namespace

// Without a valid origin there is no chart, and the start page's menu is used. `point` is in
// client coordinates. The view is repainted after each menu, whatever was chosen, and commands
// that start no map job rely on this. A start-page click that opens no menu returns without a
// repaint.
void CKelvorPCView::ShowContextMenu(IntPoint point) {
    if (m_originValid) {
        if (m_view3D)
            Show3DMenu(*this, point);
        else
            Show2DMenu(*this, point);
    } else if (!ShowStartPageMenu(*this, point)) {
        return;
    }
    m_services.Invalidate();
}

// The five OnAspect commands share SetAspectStretch with the 3D menu. Their numbers must match
// kStretchValues, or the menu would check no row for the value they store.
void CKelvorPCView::OnAspectXL() {
    SetAspectStretch(*this, 10);
}
void CKelvorPCView::OnAspectL() {
    SetAspectStretch(*this, 30);
}
void CKelvorPCView::OnAspectM() {
    SetAspectStretch(*this, 50);
}
void CKelvorPCView::OnAspectS() {
    SetAspectStretch(*this, 70);
}
void CKelvorPCView::OnAspectXS() {
    SetAspectStretch(*this, 90);
}
