// The sounding editor's mouse, keys and timers: the legend click, inserting a sounding, dragging
// the plan, picking a sounding or a waypoint by double click, the context menu, the legend
// wheel, the key table (keys act when released), the hover read-out and the range repaint.
#include "app/kelvor_edit_doc.h"
#include "engine/coordinates.h"
#include "platform/ui_text.h"
#include "view/edit_view.h"
#include "view/key_help.h"
#include "view/popup_menu.h"
#include "view/waypoint_manager_host.h"

#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>

namespace {

using EV = CKelvorPCEditView;

constexpr int kEditViewInputHoverTimer = 15;
constexpr unsigned kHoverMs = 600;
constexpr int kEditViewInputRangeRedrawTimer = 19;

// Menu items of the plan's context menu that are not commands of the table.
constexpr int kMenuBack = 32855;
constexpr int kMenuMap = 32859;

int EditViewInputCount(const EV& v) {
    return v.GetDocument().m_soundings.GetSize();
}

bool EditViewInputKeyDown(const EV& v, int key) {
    return v.Services().GetKeyState(key) < 0;
}

//! The position under a client pixel of the plan.
CKvrData PositionAt(const EV& v, IntPoint p) {
    return v.ClientPointToPosition(p.x, p.y);
}

//! Leaves following: the plan stays where it is, centred on `centre` with no pan.
void FreeCentre(EV& v, const CKvrData& centre) {
    if (v.m_centreMode != 0) return;
    v.m_centreMode = 1;
    v.m_freeCentre = centre;
    v.m_panEast = 0;
    v.m_panSouth = 0;
}

void PanBy(EV& v, int east, int south) {
    FreeCentre(v, v.m_lastPosition);
    v.m_panEast += east;
    v.m_panSouth += south;
    v.Services().Invalidate();
}

//! Inserts a sounding at a clicked position: after the last one with its depth, else after the
//! edit point with the mean depth of the edit point and the next sounding.
void InsertSounding(EV& v, IntPoint point) {
    CKelvorPCEditDoc& doc = v.GetDocument();
    CBvDataArray& r = doc.m_soundings;
    const int n = r.GetSize();
    CBvData added = EV::LocalToBvData(v.m_planTopLeft, point.x, point.y, v.m_pixelsPerMetre);
    if (n == 0) {
        r.Add(added); // nothing to take a depth from: the sounding has none
        v.m_lastPosition = added.ToKvrData();
        v.m_editIndex = 0;
    } else {
        const int at = std::clamp(v.m_editIndex, 0, n - 1);
        if (at == n - 1) {
            added.depth = r[at].depth;
            r.Add(added);
            v.m_lastPosition = added.ToKvrData();
        } else {
            added.depth = (r[at].depth + r[at + 1].depth) / 2.0f;
            r.InsertAt(at + 1, added);
        }
        v.m_editIndex = at + 1;
    }
    if (v.m_initialized) doc.SetModifiedFlag(true);
    doc.TakeSnapshot();
    if (!v.m_editMode) {
        // The first sounding of an empty document: edit mode shows it and where the next goes.
        v.OnEditData();
        v.m_addPointMode = 1;
    }
    v.Services().Invalidate();
}

//! The waypoint under a double click: the manager opens on it without distance references.
void OpenWaypointManager(EV& v) {
    CWaypoints& waypoints = v.Context().m_waypoints;
    for (CKvrData& ref : waypoints.m_distanceRefs) {
        ref = CKvrData();
        ref.lat = 1000.0; // no reference
        ref.depth = 1000.0;
    }
    waypoints.m_gotoRequest = 0;
    waypoints.m_metricDistance = 1;
    waypoints.m_openOnPicked = 1;
    ViewManagerHost host(v.Services());
    waypoints.RunManager(host);
    waypoints.m_openOnPicked = 0;
    waypoints.m_gotoRequest = 0; // the edit tab has no chart to centre
}

PopupMenuItem Item(int id, const char* label, bool checked = false) {
    PopupMenuItem item;
    item.id = id;
    item.label = uilang::Text(label);
    item.checked = checked;
    return item;
}

} // namespace

void CKelvorPCEditView::OnTimer(int id) {
    if (id == kEditViewInputRangeRedrawTimer) {
        m_services.KillTimer(kEditViewInputRangeRedrawTimer);
        m_services.Invalidate();
    } else if (id == kEditViewInputHoverTimer) {
        m_services.KillTimer(kEditViewInputHoverTimer);
        const IntPoint cursor = m_services.GetCursorPos();
        if (cursor.x == m_hoverCursor.x && cursor.y == m_hoverCursor.y && !m_hoverShown) {
            m_hoverShown = 1;
            m_services.Invalidate();
        }
    }
}

void CKelvorPCEditView::OnLButtonDown(unsigned flags, IntPoint point) {
    m_mouseInside = 1;
    if (!m_editMode && point.y <= 29) {
        OnRButtonDown(flags, point);
        return;
    }
    if (!m_hasData) return;
    if (m_showScale && m_mouseY > m_scaleBarY - 20 && m_mouseY < m_scaleBarY + 30 &&
        std::abs(m_mouseX - (m_scaleBarLeft + m_scaleBarRight) / 2) < 25) {
        OnFindDepthRange();
        return;
    }
    // Only edit mode shows where a sounding goes; an empty document takes its first anyway.
    if (m_addPointMode && (m_editMode || EditViewInputCount(*this) == 0)) {
        InsertSounding(*this, point);
        return;
    }
    m_dragging = 1;
    if (m_centreMode == 0) {
        const bool onSounding =
            m_editMode && m_editIndex >= 0 && m_editIndex < EditViewInputCount(*this);
        FreeCentre(*this, onSounding ? m_doc.m_soundings[m_editIndex].ToKvrData() : m_lastPosition);
    }
    m_dragStartX = point.x;
    m_dragStartY = point.y;
    m_dragStartPanEast = m_panEast;
    m_dragStartPanSouth = m_panSouth;
}

void CKelvorPCEditView::OnLButtonUp(unsigned /*flags*/, IntPoint /*point*/) {
    if (!m_mouseInside || !m_hasData) return;
    m_dragging = 0;
    m_services.Invalidate();
}

void CKelvorPCEditView::OnMouseMove(unsigned flags, IntPoint point) {
    if ((flags & MK_LBUTTON) && m_dragging) {
        m_hoverShown = 0;
        const double metresPerPixel = m_zoomStep / 120.0;
        m_panEast =
            static_cast<int>(metresPerPixel * (m_dragStartX - point.x)) + m_dragStartPanEast;
        m_panSouth =
            static_cast<int>(metresPerPixel * (m_dragStartY - point.y)) + m_dragStartPanSouth;
        m_services.Invalidate();
        return;
    }
    if ((flags & MK_LBUTTON) || !m_hasData) return;
    if (m_hoverShown && (point.x != m_mouseX || point.y != m_mouseY)) m_services.Invalidate();
    m_mouseX = point.x;
    m_mouseY = point.y;
    m_hoverShown = 0;
    m_hoverCursor = m_services.GetCursorPos();
    m_services.SetTimer(kEditViewInputHoverTimer, kHoverMs);
}

void CKelvorPCEditView::OnMouseLeave() {
    m_mouseInside = 0;
    m_dragging = 0;
    m_hoverShown = 0;
    m_services.KillTimer(kEditViewInputHoverTimer);
}

void CKelvorPCEditView::OnLButtonDblClk(unsigned flags, IntPoint point) {
    if (!m_hasData || m_pixelsPerMetre <= 0.0) return;
    const CKvrData at = PositionAt(*this, point);
    const int radius = static_cast<int>(20.0 / m_pixelsPerMetre + 0.5);
    if ((flags & MK_CONTROL) && (flags & MK_LBUTTON)) {
        CKvrData marked = at;
        marked.depth = WaypointDepthAt(at);
        m_context.m_waypoints.AddWaypoint(marked);
        m_services.Invalidate();
        return;
    }
    // The nearest sounding by the larger of the east and north offsets, the first of equals.
    int picked = -1;
    int best = 2 * radius;
    const CBvDataArray& r = m_doc.m_soundings;
    for (int i = 0; i < r.GetSize(); ++i) {
        const IntPoint d = CWaypoints::GetOffsetMetres(r[i].ToKvrData(), at);
        const int dist = std::max(std::abs(d.x), std::abs(d.y));
        if (dist < radius && dist < best) {
            best = dist;
            picked = i;
        }
    }
    if (picked >= 0) {
        if (m_deleteRangeMode && m_editMode) {
            const int answer = m_services.GetPrompts().MessageBox(
                uilang::Text("Delete data within range\r\n(X to clicked point)?"),
                uilang::Text("Warning"),
                platform::MB_OKCANCEL | platform::MB_ICONINFORMATION | platform::MB_DEFBUTTON2);
            m_deleteRangeMode = 0;
            if (answer == platform::IDOK) DeleteRange(picked);
        } else {
            m_editIndex = picked;
        }
    } else if (m_context.m_waypoints.HitTest(at, radius)) {
        OpenWaypointManager(*this);
    }
    m_services.Invalidate();
}

void CKelvorPCEditView::OnRButtonDown(unsigned /*flags*/, IntPoint /*point*/) {
    if (!m_hasData) return;
    const PopupMenu menu{
        Item(kMenuBack, QT_TRANSLATE_NOOP("uilang", "Back")),
        Item(kMenuMap, QT_TRANSLATE_NOOP("uilang", "Map")),
        Item(609, QT_TRANSLATE_NOOP("uilang", "Grid"), m_showGrid != 0),
        Item(611, QT_TRANSLATE_NOOP("uilang", "Scale"), m_showScale != 0),
        Item(612, QT_TRANSLATE_NOOP("uilang", "Track"), m_showTrack != 0),
        Item(613, QT_TRANSLATE_NOOP("uilang", "Add/DB Tracks"), m_showCfiTracks != 0),
        Item(614, QT_TRANSLATE_NOOP("uilang", "Waypoints"), m_showWaypoints != 0),
        Item(616, QT_TRANSLATE_NOOP("uilang", "Shore Line"), m_showShoreLine != 0),
        Item(618, QT_TRANSLATE_NOOP("uilang", "Background Map"), m_context.m_bkgMap.m_layerOn != 0),
    };
    const int choice = m_services.TrackPopupMenu(menu, m_services.GetCursorPos());
    if (choice == kMenuBack)
        m_centreMode = 0;
    else if (choice != 0 && choice != kMenuMap) // "Map" has nothing to show here
        OnCommand(choice);
    m_services.Invalidate();
}

bool CKelvorPCEditView::OnMouseWheel(unsigned /*flags*/, short delta, IntPoint /*point*/) {
    if (delta == 0) return false;
    const bool forward = delta > 0;
    if (m_showScale && m_scaleBarY < m_mouseY && m_mouseY < m_scaleBarY + 30) {
        if (std::abs(m_mouseX - m_scaleBarLeft) < 15) {
            OnCommand(forward ? 551 : 550);
            return true;
        }
        if (std::abs(m_mouseX - m_scaleBarRight) < 15) {
            OnCommand(forward ? 554 : 553);
            return true;
        }
    }
    const bool zoomIn = forward == (m_flipScrollWheel != 0);
    OnCommand(zoomIn ? 546 : 547);
    return true;
}

void CKelvorPCEditView::OnKeyDown(unsigned key, unsigned /*repeatCount*/, unsigned flags) {
    // Keys act when released (OnKeyUp), once their press was seen here.
    constexpr unsigned kRepeat = 0x4000; // a held key's repeat keeps what its first press saw
    m_keyPresses.Press(key, EditViewInputKeyDown(*this, VK_CONTROL), (flags & kRepeat) != 0);
}

void CKelvorPCEditView::OnKillFocus() {
    m_keyPresses.Clear();
}

void CKelvorPCEditView::CentreOnReference() {
    FreeCentre(*this, m_lastPosition);
    const CKvrData centre = LocalToLatLon(m_freeCentre, m_panEast, m_panSouth, 1.0);
    // East and south metres of the centre from the reference.
    const IntPoint off = LatLonToLocal(centre, m_reference, 1.0);
    m_panEast -= off.x;
    m_panSouth -= off.y;
    m_services.Invalidate();
}

namespace {

//! An arrow key: the edit mode's command where it has one, else a pan by half a zoom step.
void EditKeyArrow(EV& v, int key, bool /*ctrl*/) {
    const int half = v.m_zoomStep / 2;
    switch (key) {
    case VK_LEFT:
        if (v.m_editMode)
            v.OnCommand(527);
        else
            PanBy(v, -half, 0);
        break;
    case VK_RIGHT:
        if (v.m_editMode)
            v.OnCommand(529);
        else
            PanBy(v, half, 0);
        break;
    case VK_UP:
        if (!v.m_editMode) PanBy(v, 0, -half);
        break;
    case VK_DOWN:
        if (v.m_editMode)
            v.OnCommand(528);
        else
            PanBy(v, 0, half);
        break;
    }
}
void EditKeyEscape(EV& v, int, bool) {
    v.m_centreMode = 0;
    v.Services().Invalidate();
}
void EditKeyDelete(EV& v, int, bool) {
    if (v.m_editMode) v.OnCommand(528);
}
void EditKeyA(EV& v, int, bool) {
    if (v.m_hasData) v.CentreOnReference();
}
void EditKeyD(EV& v, int, bool) {
    v.m_moveBoth = 1;
    v.OnCommand(553);
}
void EditKeyU(EV& v, int, bool) {
    if (v.m_minDepth > 0) {
        v.m_moveBoth = 1;
        v.OnCommand(551);
    }
}
void EditKeyF(EV& v, int, bool) {
    if (v.m_initialized && v.m_hasData) v.OnCommand(545);
}
void EditKeyG(EV& v, int, bool ctrl) {
    v.OnCommand(ctrl ? 584 : 618);
}
void EditKeyZ(EV& v, int, bool ctrl) {
    if (ctrl && v.GetDocument().CanUndo()) v.OnCommand(32984);
}
void EditKeyY(EV& v, int, bool ctrl) {
    if (ctrl && v.GetDocument().CanRedo()) v.OnCommand(32985);
}

//! A key of the editor: an action, or (null) the command it runs.
struct EditKeyRow {
    int code;
    void (*action)(EV& v, int key, bool ctrl);
    int command; //!< with an action: the command the plain key runs through it (0: none)
};

// clang-format off
constexpr EditKeyRow kEditKeys[] = {
    {VK_ESCAPE, EditKeyEscape, 0},
    {VK_PRIOR, nullptr, 546}, {'P', nullptr, 546}, {VK_ADD, nullptr, 546}, {VK_OEM_PLUS, nullptr, 546},
    {VK_NEXT, nullptr, 547}, {'M', nullptr, 547}, {VK_SUBTRACT, nullptr, 547}, {VK_OEM_MINUS, nullptr, 547},
    {VK_LEFT, EditKeyArrow, 0}, {VK_RIGHT, EditKeyArrow, 0}, {VK_UP, EditKeyArrow, 0},
    {VK_DOWN, EditKeyArrow, 0},
    {VK_DELETE, EditKeyDelete, 0},
    {'A', EditKeyA, 0},
    {'B', nullptr, 561},
    {'D', EditKeyD, 0},
    {'R', nullptr, 553},
    {'T', nullptr, 554},
    {'Q', nullptr, 550},
    {'W', nullptr, 551},
    {'U', EditKeyU, 0},
    {'E', nullptr, 552},
    {'F', EditKeyF, 545},
    {'G', EditKeyG, 618},
    {'Z', EditKeyZ, 0},
    {'Y', EditKeyY, 0},
};
// clang-format on

// The combinations with Ctrl that the keys' actions tell apart (for the Shortcuts guide).
constexpr keyhelp::Key kEditKeyCombinations[] = {
    {'G', keyhelp::kCtrl, 584}, {'Z', keyhelp::kCtrl, 32984}, {'Y', keyhelp::kCtrl, 32985}};

} // namespace

std::vector<keyhelp::Key> keyhelp::EditorKeys() {
    std::vector<Key> keys;
    for (const EditKeyRow& row : kEditKeys) {
        // Z and Y act only with Ctrl: the plain key does nothing.
        if (row.code != 'Z' && row.code != 'Y')
            keys.push_back({row.code, kPlain, row.command});
        for (const Key& combination : kEditKeyCombinations)
            if (combination.code == row.code) keys.push_back(combination);
    }
    return keys;
}

void CKelvorPCEditView::OnKeyUp(unsigned key, unsigned /*repeatCount*/, unsigned /*flags*/) {
    const bool pressedHere = m_keyPresses.Take(key).pressed;
    m_hoverShown = 0;
    m_services.KillTimer(kEditViewInputHoverTimer);
    // The release of a press that went elsewhere (it closed a dialog, or a shortcut of the frame
    // took it) is no key stroke here.
    if (!pressedHere) return;
    const bool ctrl = EditViewInputKeyDown(*this, VK_CONTROL);
    for (const EditKeyRow& row : kEditKeys) {
        if (row.code != static_cast<int>(key)) continue;
        if (row.action)
            row.action(*this, row.code, ctrl);
        else
            OnCommand(row.command);
        return;
    }
}

void CKelvorPCEditView::OnSetEditPoint(long lParam) {
    // The relay reaches whichever edit tab is active: only an index of this document is taken.
    if (lParam >= 0 && lParam < EditViewInputCount(*this)) m_editIndex = static_cast<int>(lParam);
}
