// Pointer input of the chart view: pan and zoom of the 2D chart, turn and tilt of the 3D view,
// points of the drawing tools, sounding edits, waypoint picks, the opacity sliders, the legend,
// the full-screen bottom bar and the start page's buttons. Painting publishes the geometry the
// hit tests read; the pure rules are in view/input_rules.h.
#include "app/view_document.h"
#include "engine/map_job.h"
#include "view/input_rules.h"
#include "view/kelvor_view.h"

#include <QString>
#include <cmath>
#include <cstdlib>

namespace {

using V = CKelvorPCView;

constexpr int kDepthTimer = 1;
constexpr int kRepaintTimer = 4;
constexpr int kHoverTimer = 15;
constexpr int kLatchTimer = 35;
constexpr int kHoldTimer = 90;

bool MosaicShown(const V& v) {
    return v.m_sideScan.m_mosaicState >= 1;
}

// Modifier tests, in the order a handler asks them; a latch is taken only when its test runs.
bool CtrlClick(V& v, unsigned flags) {
    return flags == (MK_LBUTTON | MK_CONTROL) || v.m_genSet.TakeCtrlLatch();
}
bool ShiftClick(V& v, unsigned flags) {
    return flags == (MK_LBUTTON | MK_SHIFT) || v.m_genSet.TakeShiftLatch();
}
bool AltClick(V& v) {
    return v.Services().GetKeyState(VK_MENU) < 0 || v.m_genSet.TakeAltLatch();
}
bool RightCtrlClick(V& v) {
    return v.Services().GetKeyState(VK_RCONTROL) < 0 || v.m_genSet.TakeRightCtrlLatch();
}

void Invalidate(V& v) {
    v.Services().Invalidate();
}

//! A new 3D image: at once when no job runs, else after it (painting starts it).
void Render3DOrDefer(V& v) {
    if (!v.m_mapJobBusy)
        v.RunMapJob(MAPJOB_RENDER);
    else
        v.m_render3DPending = 1;
}

//! Stores a waypoint moved by press and hold.
void StorePickedWaypoint(V& v) {
    if (!v.m_waypointPicked) return;
    v.Context().m_waypoints.SaveFile();
    v.m_waypointPicked = 0;
    if (v.m_view3D)
        v.Services().SetTimer(kRepaintTimer, 300);
    else
        Invalidate(v);
}

int PickRadius(const V& v) {
    return v.m_drawScale > 0 ? static_cast<int>(std::trunc(20.0 / v.m_drawScale + 0.5)) : 0;
}

void StartHoverTimer(V& v, IntPoint point, unsigned ms) {
    v.m_hoverShown = 0;
    v.m_mouseX = point.x;
    v.m_mouseY = point.y;
    v.m_hoverScreenPos = v.Services().GetCursorPos();
    v.Services().SetTimer(kHoverTimer, ms);
}

//! The start-page button under (x, y), -1 for none (open intervals).
int PanelButtonAt(const V& v, int x, int y) {
    const int L = v.m_panelLeft, T = v.m_panelTop, R = v.m_panelRightX;
    const int W = 108, H = 108, G = v.m_panelGap;
    if (v.m_nmeaComSet.m_connected) return (L < x && x < L + 140 && T < y && y < T + 79) ? 0 : -1;
    if (v.m_panelPage != 1) return -1;
    auto row = [&](int top, int k) {
        const int y0 = top + k * (H + G);
        return y0 < y && y < y0 + H;
    };
    if (L < x && x < L + W)
        for (int k = 0; k < 4; ++k)
            if (row(T, k)) return k;
    if (R < x && x < R + W) {
        if (row(v.m_panelRightTop, 0)) return 4;
        if (row(v.m_panelRightTop, 2)) return 6;
        if (row(v.m_panelRightTop, 3)) return 8;
    }
    return -1;
}

// --- Mouse move ------------------------------------------------------------------------------

void DragChart(V& v, IntPoint p) {
    v.m_hoverShown = 0;
    if (v.m_view3D) {
        if (!v.m_genSet.m_courseUp3D || v.m_browseMode)
            v.m_rotation3D = input::WrapRotation(v.m_dragStart.x + v.m_pressPoint.x - p.x);
        v.m_tilt3D = std::clamp(p.y + v.m_dragStart.y - v.m_pressPoint.y, 0, 90);
        Render3DOrDefer(v);
        return;
    }
    v.m_panOffset =
        input::DragPanOffset(v.m_zoomStep / 120.0, v.m_pressPoint.x - p.x, v.m_pressPoint.y - p.y,
                             v.m_courseUp != 0, v.m_headingCos, v.m_headingSin, v.m_dragStart);
    Invalidate(v);
}

void MovePickedWaypoint(V& v, IntPoint p) {
    const int dx = p.x - v.m_pressPoint.x, dy = p.y - v.m_pressPoint.y;
    CWaypoints& wp = v.Context().m_waypoints;
    if (v.m_view3D) {
        const int res = v.m_genSet.m_res3D;
        const int f = res == 1 ? 2 : res == 2 ? 5 : 1;
        const double scale = (120.0 / v.m_zoomStep) * 5 / f;
        const double a = -v.m_rotation3D * 3.1416 / 180.0;
        const double t = std::max(std::sin(v.m_tilt3D * 3.1416 / 180.0), 0.2);
        wp.MovePicked(static_cast<int>(std::trunc(dx * std::cos(a) - dy * std::sin(a) / t)),
                      static_cast<int>(std::trunc(dy * std::cos(a) / t + dx * std::sin(a))), scale);
        Render3DOrDefer(v);
    } else if (v.m_courseUp) {
        wp.MovePicked(static_cast<int>(std::trunc(dx * v.m_headingCos - dy * v.m_headingSin)),
                      static_cast<int>(std::trunc(dx * v.m_headingSin + dy * v.m_headingCos)),
                      v.m_drawScale);
    } else {
        wp.MovePicked(dx, dy, v.m_drawScale);
    }
    Invalidate(v);
}

void FreehandPoint(V& v, IntPoint p) {
    if (v.m_drawnLine.IsEmpty()) return; // the press adds the first point
    const CKvrData last = v.m_drawnLine[v.m_drawnLine.GetSize() - 1];
    CKvrData point = v.ClientPointToPosition(p.x, p.y);
    point.depth = v.m_toolMode == 1 ? 0.0 : last.depth;
    const IntPoint d = v.LatLonToLocal(point, last, 10.0);
    if (static_cast<int64_t>(d.x) * d.x + static_cast<int64_t>(d.y) * d.y > 400) {
        v.m_drawnLine.Add(point);
        Invalidate(v);
    }
}

void MoveOnChart(V& v, unsigned flags, IntPoint p) {
    if (!(flags & MK_LBUTTON)) {
        if (p.x != v.m_mouseX || p.y != v.m_mouseY) {
            if (v.m_hoverShown && !v.m_dragging) Invalidate(v);
            StartHoverTimer(v, p, 600);
        }
    } else if (v.m_dragging) {
        DragChart(v, p);
    } else {
        if ((v.m_toolMode == 1 || v.m_toolMode == 33) && !CtrlClick(v, flags)) FreehandPoint(v, p);
        if (v.m_leftSliderDrag) {
            v.m_chartAlpha = input::SliderValue(p.y, v.m_sliderCentre, v.m_sliderLength);
            Invalidate(v);
        }
        if (v.m_rightSliderDrag) {
            v.m_layerAlpha = input::SliderValue(p.y, v.m_sliderCentre, v.m_sliderLength);
            Invalidate(v);
        }
        if (v.m_waypointPicked) MovePickedWaypoint(v, p);
    }
    v.m_mouseX = p.x;
    v.m_mouseY = p.y;
}

void MoveOnStartPage(V& v, IntPoint p) {
    if (!(p == v.m_panelMouse)) {
        const int hover = PanelButtonAt(v, p.x, p.y);
        if (hover != v.m_panelHover) {
            v.m_panelHover = hover;
            Invalidate(v);
        }
        v.m_panelMouse = p;
    }
    if (p.x != v.m_mouseX || p.y != v.m_mouseY) StartHoverTimer(v, p, 1000);
}

// --- Left button down ------------------------------------------------------------------------

//! Manual depth input from a press on the legend: true when the press was taken.
bool ManualDepth(V& v, IntPoint p) {
    if (!v.m_showScale || !(v.m_legendY - 20 < p.y && p.x < v.m_legendMaxX + 20)) return false;
    if (v.m_liveFromGps) {
        v.m_liveFromGps = 0;
        v.m_liveSoundings.RemoveAll();
    }
    const int span = v.m_legendMaxX - v.m_legendMinX;
    // Before a legend has been laid out there is no scale to read a depth from.
    if (v.m_liveSoundings.GetSize() >= 20 || span == 0) return true;
    const double minD = v.m_genSet.m_minDepth, maxD = v.m_genSet.m_maxDepth;
    double depth = (maxD - minD) * (p.x - v.m_legendMinX) / span + minD;
    if (!v.m_metricDepth) depth *= 0.3048;
    if (v.m_genSet.m_relPosZ > 0) depth += v.m_genSet.m_relPosZ / 100.0;
    CKvrData s;
    s.depth = depth;
    s.attr =
        static_cast<int32_t>(v.m_nmeaComSet.m_demoRunning ? v.m_nmeaComSet.m_lastGpsTick.load()
                                                          : v.Services().GetClock().TickCount());
    v.m_liveSoundings.Add(s);
    v.Services().SetTimer(kDepthTimer, 5000);
    v.m_readoutTexts[3] = v.m_metricDepth ? QString::asprintf("%.1fm", depth)
                                          : QString::asprintf("%.1fft", depth / 0.3048);
    return true;
}

void AddPointAt(V& v, IntPoint p) {
    CKelvorPCDoc* doc = v.GetDocument();
    if (!doc) return;
    CBvDataArray& data = doc->m_soundings;
    const int n = data.GetSize();
    if (v.m_editIndex < 0 || v.m_editIndex >= n) return;
    CBvData point = v.LocalToBvData(v.m_referencePos, p.x, p.y, v.m_drawScale);
    const CBvData current = data[v.m_editIndex];
    if (v.m_editIndex == n - 1) {
        point.depth = current.depth;
        data.Add(point);
        v.m_currentPos.lat = point.lat;
        v.m_currentPos.lon = point.lon;
    } else {
        point.depth = (current.depth + data[v.m_editIndex + 1].depth) / 2;
        data.InsertAt(v.m_editIndex + 1, point);
    }
    doc->SetModifiedFlag(true);
    doc->TakeSnapshot();
    ++v.m_editIndex;
    v.RunMapJob(MAPJOB_PLOT_SOUNDINGS);
    Invalidate(v);
}

void StartChartDrag(V& v, IntPoint p) {
    v.m_dragging = 1;
    v.m_pressPoint = p;
    if (v.m_view3D) {
        v.m_dragStart = {v.m_rotation3D, v.m_tilt3D};
    } else {
        if (!v.m_browseMode) {
            v.m_browseMode = 1;
            v.m_panRotation = v.m_genSet.m_courseUp3D ? static_cast<int>(v.m_heading) : 0;
            CKelvorPCDoc* doc = v.GetDocument();
            if (v.m_editMode && doc && v.m_editIndex >= 0 &&
                v.m_editIndex < doc->m_soundings.GetSize()) {
                const CBvData& s = doc->m_soundings[v.m_editIndex];
                v.m_panRef = CKvrData();
                v.m_panRef.lat = s.lat;
                v.m_panRef.lon = s.lon;
            } else {
                v.m_panRef = v.m_currentPos;
            }
            v.m_panOffset = {};
        }
        v.m_dragStart = v.m_panOffset;
    }
    if (v.m_showWaypoints) v.Services().SetTimer(kHoldTimer, 1500);
}

void PressOnChart(V& v, unsigned flags, IntPoint p) {
    if (v.m_waterTemp.m_lowAlarm || v.m_waterTemp.m_highAlarm) {
        v.m_waterTemp.m_lowAlarm = 0;
        v.m_waterTemp.m_highAlarm = 0;
        Invalidate(v);
        return;
    }
    if ((v.m_toolMode == 2 || v.m_toolMode == 33) && !CtrlClick(v, flags)) {
        CKvrData point = v.ClientPointToPosition(p.x, p.y);
        if (v.m_toolMode == 33)
            point.depth =
                v.m_drawnLine.IsEmpty() ? 0.0 : v.m_drawnLine[v.m_drawnLine.GetSize() - 1].depth;
        v.m_drawnLine.Add(point);
        Invalidate(v);
        return;
    }
    if (!MosaicShown(v) && v.m_showScale && !v.m_genSet.m_manualInput &&
        v.m_legendY - 20 < v.m_mouseY && v.m_mouseY < v.m_legendY + 30 &&
        std::abs(v.m_mouseX - (v.m_legendMinX + v.m_legendMaxX) / 2) < 25) {
        v.OnCommand(552);
        return;
    }
    if (v.m_addPointMode) {
        AddPointAt(v, p);
        return;
    }
    if (!MosaicShown(v) && v.m_bottomType.m_displayLayer < 1 && v.m_genSet.m_manualInput &&
        ManualDepth(v, p))
        return;
    if (v.m_view3D) {
        StartChartDrag(v, p);
        return;
    }
    if (v.m_toolMode == 1 && !CtrlClick(v, flags)) {
        CKvrData point = v.ClientPointToPosition(p.x, p.y);
        point.depth = 0.0;
        v.m_drawnLine.Add(point);
        Invalidate(v);
        return;
    }
    if (v.m_leftSliderShown && 3 <= p.x && p.x <= 25 && std::abs(p.y - v.m_leftKnobY) < 16) {
        v.m_leftSliderDrag = 1;
        v.m_pressPoint = p;
        return;
    }
    if (v.m_rightSliderShown && v.m_chartWidth - 26 < p.x && p.x < v.m_chartWidth - 2 &&
        std::abs(p.y - v.m_rightKnobY) < 16) {
        v.m_rightSliderDrag = 1;
        v.m_pressPoint = p;
        return;
    }
    StartChartDrag(v, p);
}

// --- Left button up --------------------------------------------------------------------------

void ReleaseOnBar(V& v, IntPoint p) {
    const int w = v.m_barButtonWidth;
    const int right = (v.m_sounderView ? 2 * v.m_chartWidth : v.m_chartWidth) - w;
    const input::BarHit hit =
        input::HitBottomBar(p.x, w, v.m_barHasToggles != 0, v.m_barHasKeyboard != 0);
    switch (hit.kind) {
    case input::BarHit::Nothing:
        return;
    case input::BarHit::Menu:
        return; // the main menu's pop-ups belong to the frame (not built)
    case input::BarHit::Toggle:
        if (hit.index) {
            v.m_genSet.m_barToggleBits ^= hit.index;
            v.Services().SetTimer(kLatchTimer, 5000);
        }
        Invalidate(v);
        return;
    case input::BarHit::Keyboard:
        return; // on-screen keyboard (not built)
    case input::BarHit::Other:
        break;
    }
    if (p.x > right && v.m_browseMode) {
        v.m_browseMode = 0;
        if (v.m_view3D) v.OnView3D();
        Invalidate(v);
        return;
    }
    v.OnRButtonDown(0, p);
}

void PressStartPageButton(V& v) {
    if (v.m_nmeaComSet.m_connected) {
        if (v.m_panelHover == 0) v.OnCommand(592);
        return;
    }
    switch (v.m_panelHover) {
    case 0:
        v.OnCommand(57601);
        break;
    case 1:
        v.OnCommand(560);
        break;
    case 2:
        v.OnCommand(575);
        break;
    case 3:
        v.OnCommand(570);
        break;
    case 4:
        v.OnCommand(592);
        break;
    case 6:
        v.OnCommand(514);
        break;
    case 8:
        v.OnCommand(518);
        break;
    default:
        break;
    }
}

//! The attribution page of an online tile source, empty for sources without one. The
//! addresses are profile values with these defaults.
QString AttributionPage(V& v, int tileSource) {
    const char* key;
    const char* def;
    if (tileSource == 0 || tileSource == 1) {
        key = "AttributionOSM";
        def = "https://www.openstreetmap.org/copyright";
    } else if (tileSource == 2 || tileSource == 3) {
        key = "AttributionMapQuest";
        def = "https://www.mapquest.com/";
    } else if (tileSource >= 4 && tileSource <= 7) {
        key = "AttributionUSGS";
        def = "https://www.usgs.gov/";
    } else {
        return {};
    }
    return v.Services().GetProfile().GetProfileString(
        platform::kProgramSection, QString::fromLatin1(key), QString::fromLatin1(def));
}

} // namespace

CKvrData CKelvorPCView::ClientPointToPosition(int x, int y) const {
    if (!m_courseUp) return LocalToLatLon(m_referencePos, x, y, m_drawScale);
    // Painting centres a course-up frame on m_viewCentre: the pan reference when panned, the
    // current point otherwise.
    const int w = m_sounderView ? m_clientWidth / 2 : m_clientWidth;
    const int dx = x - w / 2, dy = y - m_clientHeight / 2;
    return LocalToLatLon(m_viewCentre, std::trunc(dx * m_headingCos - dy * m_headingSin),
                         std::trunc(dy * m_headingCos + dx * m_headingSin), m_drawScale);
}

void CKelvorPCView::OnMouseMove(unsigned flags, IntPoint point) {
    if (m_originValid)
        MoveOnChart(*this, flags, point);
    else if (m_startupDone)
        MoveOnStartPage(*this, point);
}

void CKelvorPCView::OnLButtonDown(unsigned flags, IntPoint point) {
    if (m_genSet.m_fullScreen && point.y > m_clientHeight - m_barHeight) return;
    m_lButtonInView = 1;
    if (point.y < 30 && !m_editMode && !m_toolMode) {
        const CBkgMap& bkg = m_context.m_bkgMap;
        if (point.x > m_clientWidth - 250 && m_originValid && bkg.m_layerOn && bkg.m_source == 1) {
            const QString page = AttributionPage(*this, bkg.m_tileSourceIndex);
            if (!page.isEmpty()) m_services.ShellOpen(page); // a failure is ignored
            return;
        }
        OnRButtonDown(flags, m_originValid ? IntPoint{} : point);
        return;
    }
    if (m_originValid) PressOnChart(*this, flags, point);
}

void CKelvorPCView::OnLButtonUp(unsigned /*flags*/, IntPoint point) {
    if (m_genSet.m_fullScreen && point.y > m_clientHeight - m_barHeight) {
        ReleaseOnBar(*this, point);
        return;
    }
    StorePickedWaypoint(*this);
    if (!m_lButtonInView) return;
    m_leftSliderDrag = 0;
    m_rightSliderDrag = 0;
    if (!m_originValid) {
        if (m_dragging) {
            m_dragging = 0;
            Invalidate(*this);
            return;
        }
        PressStartPageButton(*this);
        Invalidate(*this);
        return;
    }
    if (m_dragging) {
        m_dragging = 0;
        if (m_view3D)
            m_services.SetTimer(kRepaintTimer, 300);
        else
            Invalidate(*this);
    }
}

void CKelvorPCView::OnLButtonDblClk(unsigned flags, IntPoint point) {
    m_waypointPicked = 0;
    m_services.KillTimer(kHoldTimer);
    if (!m_originValid) return;
    if (m_editMode) {
        CKelvorPCDoc* doc = GetDocument();
        if (!doc) return;
        const CKvrData p = LocalToLatLon(m_referencePos, point.x, point.y, m_drawScale);
        const int r = PickRadius(*this);
        int best = -1, bestD = r;
        for (int i = 0; i < doc->m_soundings.GetSize(); ++i) {
            CKvrData s;
            s.lat = doc->m_soundings[i].lat;
            s.lon = doc->m_soundings[i].lon;
            const IntPoint d = CWaypoints::GetOffsetMetres(s, p);
            const int dist = std::max(std::abs(d.x), std::abs(d.y));
            if (dist < bestD) {
                bestD = dist;
                best = i;
            }
        }
        if (best < 0) return;
        if (m_deleteRangeMode) {
            // The range delete itself comes with the sounding edit commands.
            m_services.GetPrompts().MessageBox(
                QStringLiteral("Delete data within range\r\n(X to clicked point)?"),
                QStringLiteral("Warning"), platform::MB_OKCANCEL | platform::MB_ICONINFORMATION);
            m_deleteRangeMode = 0;
        } else {
            m_editIndex = best;
            Invalidate(*this);
        }
        return;
    }
    if (m_view3D || !m_browseMode) return;
    const CKvrData p = ClientPointToPosition(point.x, point.y);
    if (RightCtrlClick(*this)) {
        if (MosaicShown(*this) || m_mapJobBusy || !m_showMap) return;
        PickContourAtPosition(p);
        Invalidate(*this);
    } else if (CtrlClick(*this, flags)) {
        CKvrData w = p;
        const IntPoint c = LatLonToLocal(p, m_origin, 1.0);
        const int n = m_gridSize, i = c.x + (n - 1) / 2, j = c.y + (n - 1) / 2;
        w.depth = 0.0;
        if (m_depthGrid && i >= 0 && j >= 0 && i < n && j < n) {
            const int32_t cell = (*m_depthGrid)[i][j];
            w.depth = cell < 0 ? -0.01 : cell / 100.0;
        }
        m_context.m_waypoints.AddWaypoint(w);
        Invalidate(*this);
    } else if (AltClick(*this)) {
        if (m_measureMode) {
            m_measureMode = 0;
        } else {
            m_measureStart = p;
            m_measureMode = 1;
        }
        Invalidate(*this);
    }
}

bool CKelvorPCView::OnMouseWheel(unsigned /*flags*/, short delta, IntPoint /*point*/) {
    if (delta == 0) return false;
    const bool forward = delta > 0;
    if (!MosaicShown(*this) && m_showScale && m_legendY < m_mouseY && m_mouseY < m_legendY + 30) {
        if (std::abs(m_mouseX - m_legendMinX) <= 15) {
            OnCommand(forward ? 551 : 550);
            return true;
        }
        if (std::abs(m_mouseX - m_legendMaxX) <= 15) {
            OnCommand(forward ? 554 : 553);
            return true;
        }
    }
    const bool zoomIn = forward == (m_genSet.m_flipScrollWheel != 0);
    OnCommand(zoomIn ? 546 : 547);
    return true;
}

void CKelvorPCView::OnMouseLeave() {
    m_lButtonInView = 0;
    if (!m_originValid) m_services.SetStatusPaneText(2, QString());
    StorePickedWaypoint(*this);
    if (m_dragging && m_view3D) m_services.SetTimer(kRepaintTimer, 300);
    m_dragging = 0;
    m_hoverShown = 0;
    m_leftSliderDrag = 0;
    m_rightSliderDrag = 0;
    m_services.KillTimer(kHoverTimer);
}

intptr_t CKelvorPCView::OnSetEditPoint(intptr_t /*wParam*/, intptr_t lParam) {
    m_cfiLoading = 1;
    m_pendingEditIndex = static_cast<int>(lParam);
    OnCommand(586);
    return 1;
}

void CKelvorPCView::PressAndHold() {
    m_services.KillTimer(kHoldTimer);
    if (m_mouseX != m_pressPoint.x) return;
    CKvrData at;
    int radius;
    if (m_view3D) {
        if (!PickTiltedPosition(m_pressPoint.x, m_pressPoint.y)) return;
        at = m_pickPos;
        const int res = m_genSet.m_res3D;
        radius = 3 * (res == 1 ? 2 : res == 2 ? 5 : 1);
    } else {
        at = ClientPointToPosition(m_pressPoint.x, m_pressPoint.y);
        radius = PickRadius(*this);
    }
    if (!m_context.m_waypoints.HitTest(at, radius)) return;
    m_services.MessageBeep(platform::MB_ICONASTERISK);
    m_hoverShown = 0;
    m_dragging = 0;
    m_waypointPicked = 1;
    Invalidate(*this);
}
