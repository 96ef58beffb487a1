// Mouse, keys, timers and the following of other windows in the sonar-lab view.
#include "view/sonar_lab_view.h"

#include "sonar/sonar_lab_doc.h"
#include "view/key_help.h"

// Closes a pen stroke. The snapshot comes before the flags drop; with both at 0 the next mouse
// move counts as hovering, even with the button still held.
void CKelvorPCSonarLabView::EndStroke() {
    m_doc.TakeSnapshot();
    m_lab.m_drawing = 0;
    m_tracking = 0;
}

void CKelvorPCSonarLabView::OnLButtonDown(unsigned flags, IntPoint point) {
    // Set before the data check, so the release of a press on an empty view still reaches the
    // repaint in OnLButtonUp.
    m_buttonDown = 1;
    if (!m_lab.HasData()) return;
    // Ctrl held alone with the button.
    const bool ctrl = (flags & (MK_CONTROL | MK_SHIFT | MK_RBUTTON | MK_MBUTTON)) == MK_CONTROL;
    // Only a press the lab accepts starts tracking; any other goes to m_lab.OnLButtonUp on
    // release.
    if (m_lab.OnLButtonDown(point.x, point.y, ctrl)) {
        m_tracking = 1;
        m_pressX = point.x;
        m_pressY = point.y;
    }
}

void CKelvorPCSonarLabView::OnMouseMove(unsigned, IntPoint point) {
    if (m_lab.HasData()) {
        if (m_tracking) {
            m_hovering = 0;
            if (m_lab.m_thumbDragging || m_lab.m_dragging) {
                m_lab.DragTo(point.x, point.y);
                Repaint();
            } else if (m_lab.m_drawing) {
                // A true result ends the stroke before the button is up; OnLButtonUp then finds
                // m_tracking at 0 and takes no second snapshot.
                if (m_lab.DrawTo(point.x, point.y))
                    EndStroke();
                else
                    Repaint();
            }
        } else if (point.x != m_mouseX || point.y != m_mouseY) {
            // A repeated message at the same spot does not get here, so it neither hides the hover
            // display nor restarts the delay.
            if (m_hovering) {
                m_hovering = 0;
                Repaint();
            }
            // OnTimer shows the hover only if the cursor is still here when the delay ends.
            m_hoverCursor = m_services.GetCursorPos();
            m_services.SetTimer(kTimerHover, kHoverDelayMs);
        }
    }
    // Stored with or without data, because OnMouseWheel zooms about this position.
    m_mouseX = point.x;
    m_mouseY = point.y;
}

void CKelvorPCSonarLabView::OnLButtonUp(unsigned, IntPoint point) {
    // Ignores a release whose press was not seen here or was cancelled by OnMouseLeave.
    if (!m_buttonDown) return;
    m_buttonDown = 0;
    if (m_lab.HasData()) {
        if (m_tracking) {
            if (m_lab.m_drawing) m_doc.TakeSnapshot();
            m_lab.m_thumbDragging = m_lab.m_drawing = m_lab.m_dragging = 0;
            m_tracking = 0;
        } else {
            m_lab.OnLButtonUp(point.x, point.y);
        }
    }
    Repaint();
}

void CKelvorPCSonarLabView::OnLButtonDblClk(unsigned flags, IntPoint point) {
    if (!m_lab.HasData()) return;
    if ((flags & MK_CONTROL) && (flags & (MK_RBUTTON | MK_MBUTTON)) == 0) {
        CKvrData waypoint;
        if (m_lab.AddWaypointAtColumn(waypoint, point.x)) {
            m_context.m_waypoints.AddWaypoint(waypoint);
            Repaint();
        }
        // Returns even when no waypoint was made, so a Ctrl double-click does not fall through to
        // the plain one.
        return;
    }
    // The mouse flags carry no Alt bit, so Alt is read from the keyboard; a negative state means
    // the key is down.
    m_lab.OnLButtonDblClk(point.x, point.y, m_services.GetKeyState(VK_MENU) < 0);
    Repaint();
}

void CKelvorPCSonarLabView::OnRButtonDown(unsigned, IntPoint point) {
    if (!m_lab.HasData()) return;
    m_lab.ZoomToPoint(point.x, point.y);
    Repaint();
}

void CKelvorPCSonarLabView::OnMouseWheel(unsigned, short delta, IntPoint) {
    if (!m_lab.HasData() || delta == 0) return;
    const bool forward = delta > 0;
    // With the flip off, forward passes false and backward true; the flip swaps the two.
    m_lab.ZoomAt(forward == (m_flipScrollWheel != 0), m_mouseX, m_mouseY);
    Repaint();
}

void CKelvorPCSonarLabView::OnMouseLeave() {
    // Leaving the window ends a stroke in progress as if it were finished, so what was drawn gets
    // its snapshot.
    if (m_lab.m_drawing) EndStroke();
    m_buttonDown = m_tracking = m_hovering = 0;
}

namespace {

using SlabView = CKelvorPCSonarLabView;

void SlabKeyPage(SlabView& v, int key, bool) {
    if (v.m_lab.HasData()) v.m_lab.PageScroll(key == VK_RIGHT);
}
void SlabKeyUndo(SlabView& v, int, bool ctrl) {
    if (ctrl) v.OnUndo();
}
void SlabKeyRedo(SlabView& v, int, bool ctrl) {
    if (ctrl) v.OnRedo();
}
void SlabKeyHelp(SlabView& v, int, bool) {
    v.Context().OnHelp();
}
// Empty because OnKeyUp repaints after the action; a null action would run command 0 instead.
void SlabKeyRepaint(SlabView&, int, bool) {}

//! A key of the sonar lab: an action, or (null) the command it runs; the window is repainted
//! after either. `command` also names what an action does, where a command does the same.
struct SlabKeyRow {
    int code;
    void (*action)(SlabView& v, int key, bool ctrl);
    int command;
};

// clang-format off
constexpr SlabKeyRow kSlabKeys[] = {
    {VK_PRIOR, nullptr, 546}, {'P', nullptr, 546}, {VK_ADD, nullptr, 546}, {VK_OEM_PLUS, nullptr, 546},
    {VK_NEXT, nullptr, 547}, {'M', nullptr, 547}, {VK_SUBTRACT, nullptr, 547}, {VK_OEM_MINUS, nullptr, 547},
    {VK_LEFT, SlabKeyPage, 0}, {VK_RIGHT, SlabKeyPage, 0},
    {'E', nullptr, 735},
    {'Q', nullptr, 733},
    {'W', nullptr, 734},
    {'R', nullptr, 736},
    {'T', nullptr, 737},
    {'Z', SlabKeyUndo, 0},
    {'Y', SlabKeyRedo, 0},
    {VK_F1, SlabKeyHelp, 514},
    {VK_UP, SlabKeyRepaint, 0}, {VK_DOWN, SlabKeyRepaint, 0},
};
// clang-format on

// The combinations with Ctrl that the keys' actions tell apart (for the Shortcuts guide).
constexpr keyhelp::Key kSlabKeyCombinations[] = {{'Z', keyhelp::kCtrl, 32984},
                                                  {'Y', keyhelp::kCtrl, 32985}};

} // namespace

// Reads the same table as OnKeyUp, so the guide follows the keys. P gives one plain entry with
// command 546, while Z gives only its Ctrl entry with 32984.
std::vector<keyhelp::Key> keyhelp::SonarLabKeys() {
    std::vector<Key> keys;
    for (const SlabKeyRow& row : kSlabKeys) {
        // Z and Y act only with Ctrl: the plain key does nothing.
        if (row.code != 'Z' && row.code != 'Y') keys.push_back({row.code, kPlain, row.command});
        for (const Key& combination : kSlabKeyCombinations)
            if (combination.code == row.code) keys.push_back(combination);
    }
    return keys;
}

// Keys act on release. The first matching row ends the search; a key without a row only cancels
// the hover, with no repaint.
void CKelvorPCSonarLabView::OnKeyUp(unsigned key) {
    m_hovering = 0;
    m_services.KillTimer(kTimerHover);
    const bool ctrl = m_services.GetKeyState(VK_CONTROL) < 0;
    for (const SlabKeyRow& row : kSlabKeys) {
        if (row.code != static_cast<int>(key)) continue;
        if (row.action)
            row.action(*this, row.code, ctrl);
        else
            OnCommand(row.command);
        Repaint();
        return;
    }
}

void CKelvorPCSonarLabView::OnKillFocus() {
    m_lab.m_playing = 0;
}

void CKelvorPCSonarLabView::OnTimer(int id) {
    switch (id) {
    case kTimerRepaint:
    case kTimerPlayback:
        // Timers repeat until killed, so this makes each one fire once per SetTimer.
        m_services.KillTimer(id);
        Repaint();
        break;
    case kTimerHover:
        m_services.KillTimer(id);
        if (!m_hovering && m_services.GetCursorPos() == m_hoverCursor) {
            m_hovering = 1;
            Repaint();
        }
        break;
    default:
        break;
    }
}

void CKelvorPCSonarLabView::OnSyncView(uint32_t wParam, uint32_t lParam) {
    if (!m_visible) return;
    // Two zeros ask for a plain repaint; other values are passed to the lab, and the window is
    // updated only if it reports a change.
    if (wParam == 0 && lParam == 0) {
        Repaint();
        return;
    }
    if (m_lab.OnSyncMessage(wParam, lParam)) m_services.UpdateWindow();
}
