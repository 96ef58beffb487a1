// Mouse, keys, timers and the following of other windows in the sonar-lab view.
#include "view/sonar_lab_view.h"

#include "sonar/sonar_lab_doc.h"

void CKelvorPCSonarLabView::EndStroke() {
    m_doc.TakeSnapshot();
    m_lab.m_drawing = 0;
    m_tracking = 0;
}

void CKelvorPCSonarLabView::OnLButtonDown(unsigned flags, IntPoint point) {
    m_buttonDown = 1;
    if (!m_lab.HasData()) return;
    // Ctrl held alone with the button.
    const bool ctrl = (flags & (MK_CONTROL | MK_SHIFT | MK_RBUTTON | MK_MBUTTON)) == MK_CONTROL;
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
                if (m_lab.DrawTo(point.x, point.y))
                    EndStroke();
                else
                    Repaint();
            }
        } else if (point.x != m_mouseX || point.y != m_mouseY) {
            if (m_hovering) {
                m_hovering = 0;
                Repaint();
            }
            m_hoverCursor = m_services.GetCursorPos();
            m_services.SetTimer(kTimerHover, kHoverDelayMs);
        }
    }
    m_mouseX = point.x;
    m_mouseY = point.y;
}

void CKelvorPCSonarLabView::OnLButtonUp(unsigned, IntPoint point) {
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
        return;
    }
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
    m_lab.ZoomAt(forward == (m_flipScrollWheel != 0), m_mouseX, m_mouseY);
    Repaint();
}

void CKelvorPCSonarLabView::OnMouseLeave() {
    if (m_lab.m_drawing) EndStroke();
    m_buttonDown = m_tracking = m_hovering = 0;
}

void CKelvorPCSonarLabView::OnKeyUp(unsigned key) {
    m_hovering = 0;
    m_services.KillTimer(kTimerHover);
    const bool ctrl = m_services.GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_PRIOR:
    case 'P':
    case VK_ADD:
    case VK_OEM_PLUS:
        OnZoomIn();
        break;
    case VK_NEXT:
    case 'M':
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        OnZoomOut();
        break;
    case VK_LEFT:
        if (m_lab.HasData()) m_lab.PageScroll(false);
        break;
    case VK_RIGHT:
        if (m_lab.HasData()) m_lab.PageScroll(true);
        break;
    case 'E':
        OnResetLevels();
        break;
    case 'Q':
        OnReduceSensitivity();
        break;
    case 'W':
        OnIncreaseSensitivity();
        break;
    case 'R':
        OnReduceContrast();
        break;
    case 'T':
        OnIncreaseContrast();
        break;
    case 'Z':
        if (ctrl) OnUndo();
        break;
    case 'Y':
        if (ctrl) OnRedo();
        break;
    case VK_F1:
        m_context.OnHelp();
        break;
    case VK_UP:
    case VK_DOWN:
        break;
    default:
        return;
    }
    Repaint();
}

void CKelvorPCSonarLabView::OnKillFocus() {
    m_lab.m_playing = 0;
}

void CKelvorPCSonarLabView::OnTimer(int id) {
    switch (id) {
    case kTimerRepaint:
    case kTimerPlayback:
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
    if (wParam == 0 && lParam == 0) {
        Repaint();
        return;
    }
    if (m_lab.OnSyncMessage(wParam, lParam)) m_services.UpdateWindow();
}
