// Pointer input of the chart view: pan and zoom of the 2D chart, turn and tilt of the 3D view,
// points of the drawing tools, sounding edits, waypoint picks, the opacity sliders, the legend,
// the full-screen bottom bar and the start page's buttons. Painting publishes the geometry the
// hit tests read; the pure rules are in view/input_rules.h.
#include "app/edit_depth_data.h"
#include "app/view_document.h"
#include "engine/map_job.h"
#include "platform/fixed_point.h"
#include "platform/number_fields.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"
#include "view/dialogs_for.h"
#include "view/input_rules.h"
#include "view/kelvor_view.h"
#include "view/view_dialogs.h"
#include "view/waypoint_manager_host.h"

#include <QString>
#include <cmath>
#include <cstdlib>

namespace {

using V = CKelvorPCView;

// Identifiers for the view's timers. kHoldTimer starts with a chart drag and is killed by a
// double-click or by PressAndHold; kRepaintTimer puts off the 3D repaint until a drag has ended.
constexpr int kDepthTimer = 1;
constexpr int kRepaintTimer = 4;
constexpr int kCommunitySyncTimer = 8;
constexpr int kViewMouseHoverTimer = 15;
constexpr int kLatchTimer = 35;
constexpr int kHoldTimer = 90;

bool MosaicShown(const V& v) {
    return v.m_sideScan.m_mosaicShown >= 1;
}

// Modifier tests, in the order a handler asks them; a latch is taken only when its test runs.
bool CtrlClick(V& v, unsigned flags) {
    // The flags must match exactly, so Control together with Shift fails this half of the test.
    // When the key is really held, the short circuit leaves a pending latch untouched for a later
    // click.
    return flags == (MK_LBUTTON | MK_CONTROL) || v.m_genSet.TakeCtrlLatch();
}
bool ShiftClick(V& v, unsigned flags) {
    return flags == (MK_LBUTTON | MK_SHIFT) || v.m_genSet.TakeShiftLatch();
}
bool AltClick(V& v) {
    // Alt has no bit in the mouse flags, so the key state is asked instead; a negative value means
    // the key is down.
    return v.Services().GetKeyState(VK_MENU) < 0 || v.m_genSet.TakeAltLatch();
}
bool RightCtrlClick(V& v) {
    return v.Services().GetKeyState(VK_RCONTROL) < 0 || v.m_genSet.TakeRightCtrlLatch();
}

void ViewMouseInvalidate(V& v) {
    v.Services().Invalidate();
}

CRawSideScan& Waterfall(V& v) {
    return v.m_sideScan.m_rawSideScan;
}

//! Pauses the Flankview replay at its current record.
void PauseReplay(V& v) {
    CSideScan& ss = v.m_sideScan;
    ss.m_fvPausedIndex = ss.m_fvReplayIndex;
    {
        std::lock_guard lock(ss.m_mosaicLock); // the drawing thread moves the cursor
        ss.m_fvPausedPos = ss.m_fvReplayPos;
    }
    // Raised after the index and the position have been copied, so the place to resume from is
    // already recorded once the replay counts as paused.
    ss.m_fvReplayPaused = 1;
}

//! Ends a replay-slider drag, resuming the replay when it ran at the drag's start.
void EndReplaySliderDrag(V& v) {
    CSideScan& ss = v.m_sideScan;
    // Both the button release and the pointer leaving the view call this, so a call without a
    // slider drag must change nothing.
    if (!ss.m_fvSliderDrag) return;
    ss.m_fvSliderDrag = 0;
    if (ss.m_fvResumeAfterDrag) {
        ss.m_fvResumeAfterDrag = 0;
        ss.m_fvReplayPaused = 0;
    }
}

//! A new 3D image: at once when no job runs, else after it (painting starts it).
void Render3DOrDefer(V& v) {
    // One flag stands for any number of requests: twenty mouse moves during a running job leave a
    // single render pending, which then uses the latest rotation and tilt.
    if (!v.m_mapJobBusy)
        v.RunMapJob(MAPJOB_RENDER);
    else
        v.m_render3DPending = 1;
}

//! Stores a waypoint moved by press and hold.
void StorePickedWaypoint(V& v) {
    // The waypoint file is written once here, when the move ends, and not on each mouse move.
    // Release and leave both call this; clearing the flag keeps a second call from saving again.
    if (!v.m_waypointPicked) return;
    v.Context().m_waypoints.SaveFile();
    v.m_waypointPicked = 0;
    if (v.m_view3D)
        v.Services().SetTimer(kRepaintTimer, 300);
    else
        ViewMouseInvalidate(v);
}

int PickRadius(const V& v) {
    // Turns a reach of 20 pixels into ground units, rounded to the nearest whole: a scale of 0.5
    // gives trunc(40.5) = 40. A scale of zero or less yields 0 and avoids the division.
    return v.m_drawScale > 0 ? static_cast<int>(std::trunc(20.0 / v.m_drawScale + 0.5)) : 0;
}

void StartHoverTimer(V& v, IntPoint point, unsigned ms) {
    // Hides the current hover state and records the pointer both in client and in screen
    // coordinates. Callers run this when the position has changed, so a resting pointer lets the
    // timer run out.
    v.m_hoverShown = 0;
    v.m_mouseX = point.x;
    v.m_mouseY = point.y;
    v.m_hoverScreenPos = v.Services().GetCursorPos();
    v.Services().SetTimer(kViewMouseHoverTimer, ms);
}

constexpr int kPanelButton = 108; //!< width and height of a start-page button

//! The start-page button under (x, y), -1 for none (open intervals).
int PanelButtonAt(const V& v, int x, int y) {
    // The codes returned here are shared with PressStartPageButton, which maps them to commands.
    // While connected there is one larger button, 140 by 79, with code 0, and the page number is
    // not looked at.
    const int L = v.m_panelLeft, T = v.m_panelTop, R = v.m_panelRightX;
    const int W = kPanelButton, H = kPanelButton, G = v.m_panelGap;
    if (v.m_nmeaComSet.m_connected) return (L < x && x < L + 140 && T < y && y < T + 79) ? 0 : -1;
    if (v.m_panelPage != 1) return -1;
    // Tests row k of a column of buttons separated by the gap. With a gap of 10, row 2 starts 2 *
    // (108 + 10) = 236 below the top and ends at 344, both edges excluded.
    auto row = [&](int top, int k) {
        const int y0 = top + k * (H + G);
        return y0 < y && y < y0 + H;
    };
    if (L < x && x < L + W)
        for (int k = 0; k < 4; ++k)
            if (row(T, k)) return k;
    // The right column answers at rows 0, 2 and 3 with codes 4, 6 and 8; row 1 has no button and
    // falls through to -1.
    if (R < x && x < R + W) {
        if (row(v.m_panelRightTop, 0)) return 4;
        if (row(v.m_panelRightTop, 2)) return 6;
        if (row(v.m_panelRightTop, 3)) return 8;
    }
    // The text button lies between the columns. A left edge of 0 means it has no place on the
    // page, so it cannot be hit; code 100 leads to ToggleCommunity.
    const IntRect& t = v.m_panelTextButton;
    if (L + W <= x && x <= R && t.left != 0 && t.left <= x && x < t.right && t.top <= y &&
        y < t.bottom)
        return 100;
    return -1;
}

//! Between the start page's button columns, over its background map.
bool OverStartPageMap(const V& v, int x) {
    // This is also true over the text button, which is why the press handler asks PanelButtonAt as
    // well before it starts a map drag.
    return v.m_panelLeft + kPanelButton < x && x < v.m_panelRightX;
}

//! "N 58\u00b0 01.500'"-style text of a latitude or longitude.
QString DegreesText(double value, bool latitude) {
    // The sign goes into the letter, so the split works on the magnitude: 58.025 gives 58 degrees
    // and 0.025 * 60 = 1.5 minutes. Longitudes get three degree digits, latitudes two.
    const double a = std::fabs(value);
    const int degrees = static_cast<int>(a);
    const double minutes = (a - degrees) * 60.0;
    const QString head = latitude ? QString::asprintf("%c %02d", value > 0 ? 'N' : 'S', degrees)
                                  : QString::asprintf("%c%03d", value > 0 ? 'E' : 'W', degrees);
    return head + QChar(0xB0) + QLatin1Char(' ') + uilang::PaddedNumber(minutes, 6, 3) +
           QLatin1Char('\'');
}

//! Pane 2 of the status bar: the position under the pointer on the start page's map.
void StartPageReadout(V& v, IntPoint p) {
    // The quality field of the view area carries the map's height in pixels here. A margin of 10
    // is left out at top and bottom, so a height of 400 gives a read-out for y from 11 to 389.
    const int mapHeight = v.m_bkgViewArea.quality;
    if (v.m_nmeaComSet.m_connected || p.x <= v.m_panelLeft + kPanelButton ||
        p.x >= v.m_panelRightX || p.y <= 10 || p.y >= mapHeight - 10) {
        // Emptying the pane keeps the last position from staying on show after the pointer has
        // left the map.
        v.Services().SetStatusPaneText(2, QString());
        return;
    }
    const CKvrData at = CBkgMap::PixelToGeo(v.m_bkgViewArea, p.x, p.y);
    v.Services().SetStatusPaneText(2, DegreesText(at.lat, true) + QLatin1Char(' ') +
                                          DegreesText(at.lon, false));
}

// --- Mouse move ------------------------------------------------------------------------------

void DragChart(V& v, IntPoint p) {
    // The three kinds of drag share m_pressPoint and m_dragStart, whose meaning depends on how the
    // drag began, so the slider must be tested before the 3D view and the plain pan.
    v.m_hoverShown = 0;
    CSideScan& ss = v.m_sideScan;
    if (ss.m_fvSliderDrag) {
        // The knob's travel is the client width less the two square buttons at the bar's right end
        // and 20 pixels of margin.
        const int span = v.m_clientWidth - 2 * ss.m_fvBarHeight - 20;
        const int count = ss.m_fvReplayCount;
        if (span == 0 || count <= 0) return; // no bar laid out: nothing to read
        // Works from the start of the drag and not from the last move, so rounding does not add
        // up. With 1000 records, a span of 500, a start at record 200 and 50 pixels to the right,
        // the index is 1000 * 50 / 500 + 200 = 300.
        const double index =
            std::trunc(double(count) * (p.x - v.m_pressPoint.x) / span + v.m_dragStart.x);
        ss.m_fvPausedIndex = std::clamp(index, 0.0, double(count - 1));
        ViewMouseInvalidate(v);
        return;
    }
    if (v.m_view3D) {
        // In a course-up 3D view the heading decides the rotation, so a sideways drag turns the
        // view only in browse mode. The tilt below follows the pointer either way.
        if (!v.m_genSet.m_courseUp3D || v.m_browseMode)
            v.m_rotation3D = input::WrapRotation(v.m_dragStart.x + v.m_pressPoint.x - p.x);
        // Dragging down raises the tilt. It is kept from 0 to 90 degrees, the range
        // MovePickedWaypoint relies on when it divides by the sine of the tilt.
        v.m_tilt3D = std::clamp(p.y + v.m_dragStart.y - v.m_pressPoint.y, 0, 90);
        Render3DOrDefer(v);
        return;
    }
    v.m_panOffset =
        input::DragPanOffset(v.m_zoomStep / 120.0, v.m_pressPoint.x - p.x, v.m_pressPoint.y - p.y,
                             v.m_courseUp != 0, v.m_headingCos, v.m_headingSin, v.m_dragStart);
    ViewMouseInvalidate(v);
}

void MovePickedWaypoint(V& v, IntPoint p) {
    // The displacement is the whole way since the press, because m_pressPoint stays put during the
    // move; MovePicked therefore gets a total on each call and not a step.
    const int dx = p.x - v.m_pressPoint.x, dy = p.y - v.m_pressPoint.y;
    CWaypoints& wp = v.Context().m_waypoints;
    if (v.m_view3D) {
        // The 3D resolution setting selects a divisor of 2, 5 or 1. With a zoom step of 120 and
        // resolution 1 the scale is 1 * 5 / 2 = 2.5.
        const int res = v.m_genSet.m_res3D;
        const int f = res == 1 ? 2 : res == 2 ? 5 : 1;
        const double scale = (120.0 / v.m_zoomStep) * 5 / f;
        // The screen movement is turned back by the view's rotation, converted from degrees to
        // radians, so that the waypoint follows the pointer over the ground.
        const double a = -v.m_rotation3D * 3.1416 / 180.0;
        // A tilted view foreshortens the vertical direction, so dy is divided by the sine of the
        // tilt: at 30 degrees it counts double. The floor of 0.2 limits the stretch to five times
        // and prevents a division by zero at tilt 0.
        const double t = std::max(std::sin(v.m_tilt3D * 3.1416 / 180.0), 0.2);
        wp.MovePicked(static_cast<int>(std::trunc(dx * std::cos(a) - dy * std::sin(a) / t)),
                      static_cast<int>(std::trunc(dy * std::cos(a) / t + dx * std::sin(a))), scale);
        Render3DOrDefer(v);
    } else if (v.m_courseUp) {
        // The same rotation as in ClientPointToPosition, applied to a displacement; the two must
        // agree or the waypoint would drift away from the pointer in course-up.
        wp.MovePicked(static_cast<int>(std::trunc(dx * v.m_headingCos - dy * v.m_headingSin)),
                      static_cast<int>(std::trunc(dx * v.m_headingSin + dy * v.m_headingCos)),
                      v.m_drawScale);
    } else {
        wp.MovePicked(dx, dy, v.m_drawScale);
    }
    ViewMouseInvalidate(v);
}

void FreehandPoint(V& v, IntPoint p) {
    if (v.m_drawnLine.IsEmpty()) return; // the press adds the first point
    const CKvrData last = v.m_drawnLine[v.m_drawnLine.GetSize() - 1];
    CKvrData point = v.ClientPointToPosition(p.x, p.y);
    // Tool 1 draws without depths, while tool 33 hands the previous point's depth on along the
    // whole stroke.
    point.depth = v.m_toolMode == 1 ? 0.0 : last.depth;
    const IntPoint d = v.LatLonToLocal(point, last, 10.0);
    // Thins the stroke: a point is added when it lies more than 20 units from the last one at the
    // factor 10 used above. An offset of (12, 16) gives exactly 400 and is dropped, (13, 16) gives
    // 425 and is kept. The 64-bit products avoid overflow for far points.
    if (static_cast<int64_t>(d.x) * d.x + static_cast<int64_t>(d.y) * d.y > 400) {
        v.m_drawnLine.Add(point);
        ViewMouseInvalidate(v);
    }
}

void MoveOnChart(V& v, unsigned flags, IntPoint p) {
    if (!(flags & MK_LBUTTON)) {
        if (p.x != v.m_mouseX || p.y != v.m_mouseY) {
            // A hover display still on screen has to be painted over before StartHoverTimer clears
            // its flag.
            if (v.m_hoverShown && !v.m_dragging) ViewMouseInvalidate(v);
            StartHoverTimer(v, p, 600);
        }
    } else if (v.m_dragging) {
        DragChart(v, p);
    } else {
        // Holding Control suspends freehand drawing. The slider and waypoint branches below depend
        // on flags set by the press or by PressAndHold.
        if ((v.m_toolMode == 1 || v.m_toolMode == 33) && !CtrlClick(v, flags)) FreehandPoint(v, p);
        if (v.m_leftSliderDrag) {
            v.m_chartAlpha = input::SliderValue(p.y, v.m_sliderCentre, v.m_sliderLength);
            ViewMouseInvalidate(v);
        }
        if (v.m_rightSliderDrag) {
            v.m_layerAlpha = input::SliderValue(p.y, v.m_sliderCentre, v.m_sliderLength);
            ViewMouseInvalidate(v);
        }
        if (v.m_waypointPicked) MovePickedWaypoint(v, p);
    }
    // Stored last, since the comparison above needs the previous position. The wheel, the replay
    // bar and PressAndHold read these fields as the current pointer.
    v.m_mouseX = p.x;
    v.m_mouseY = p.y;
}

void MoveOnStartPage(V& v, unsigned flags, IntPoint p) {
    if (flags == MK_LBUTTON && v.m_dragging) {
        // The background map follows the pointer in Mercator metres.
        const int dx = v.m_pressPoint.x - p.x, dy = v.m_pressPoint.y - p.y;
        // aux1 is the map's metres per pixel. At 10, moving the pointer 30 pixels to the right
        // makes dx -30 and shifts the map's position 300 m west, so the map goes along with the
        // pointer.
        const double k = v.m_bkgMapArea.aux1;
        double north = 0, east = 0;
        // The start is the position saved at the press, not the one of the last move, so the map
        // stays under the pointer however many moves arrive.
        CBkgMap::GeoToMercator(v.m_panRef, &north, &east);
        CKvrData at = v.m_bkgMapArea;
        CBkgMap::MercatorToGeo(&at, north - dy * k, east + dx * k);
        v.m_bkgMapArea.lat = at.lat;
        v.m_bkgMapArea.lon = at.lon;
        // The position is limited first, so that the ground scale is set for the position really
        // used; the double-click zoom keeps the same order.
        CBkgMap::ClampLatLon(v.m_bkgMapArea);
        CBkgMap::SetGroundScale(v.m_bkgMapArea);
        ViewMouseInvalidate(v);
        v.m_mouseX = p.x;
        v.m_mouseY = p.y;
        return;
    }
    if (!(p == v.m_panelMouse)) {
        const int hover = PanelButtonAt(v, p.x, p.y);
        // Repainting happens only when the button under the pointer changes. The stored code is
        // also what a release acts on, so it must be kept up to date on each move.
        if (hover != v.m_panelHover) {
            v.m_panelHover = hover;
            ViewMouseInvalidate(v);
        }
        v.m_panelMouse = p;
    }
    StartPageReadout(v, p);
    // StartHoverTimer itself records the new position, so this path needs no separate update of
    // m_mouseX and m_mouseY.
    if (p.x != v.m_mouseX || p.y != v.m_mouseY) StartHoverTimer(v, p, 1000);
}

// --- Left button down ------------------------------------------------------------------------

//! Manual depth input from a press on the legend: true when the press was taken.
bool ManualDepth(V& v, IntPoint p) {
    // The taken area reaches 20 pixels above the legend and 20 to the right of it, with no limit
    // to the left or below. Returning false lets the press go on to the chart.
    if (!v.m_showScale || !(v.m_legendY - 20 < p.y && p.x < v.m_legendMaxX + 20)) return false;
    // Soundings from the GPS and manual ones share one list, so the first manual press after live
    // GPS input empties it.
    if (v.m_liveFromGps) {
        v.m_liveFromGps = 0;
        v.m_liveSoundings.RemoveAll();
    }
    const int span = v.m_legendMaxX - v.m_legendMinX;
    // Before a legend has been laid out there is no scale to read a depth from.
    if (v.m_liveSoundings.GetSize() >= 20 || span == 0) return true;
    const double minD = v.m_genSet.m_minDepth, maxD = v.m_genSet.m_maxDepth;
    // Linear along the legend: with limits 0 and 50, a legend from x = 100 to 300 and a press at
    // 180, the depth is 50 * 80 / 200 = 20.
    double depth = (maxD - minD) * (p.x - v.m_legendMinX) / span + minD;
    // The legend's limits are in the displayed unit but soundings are stored in metres, so 20 on a
    // legend in feet becomes 6.096 m.
    if (!v.m_metricDepth) depth *= 0.3048;
    // A positive offset is held in centimetres and added after the conversion to metres: 50 adds
    // 0.5 m.
    if (v.m_genSet.m_relPosZ > 0) depth += v.m_genSet.m_relPosZ / 100.0;
    CKvrData s;
    s.depth = depth;
    // The sounding is stamped with the tick of its time. During a demo that is the demo's last GPS
    // tick, so that it fits the replayed positions and not the real clock.
    s.attr =
        static_cast<int32_t>(v.m_nmeaComSet.m_demoRunning ? v.m_nmeaComSet.m_lastGpsTick.load()
                                                          : v.Services().GetClock().TickCount());
    v.m_liveSoundings.Add(s);
    v.Services().SetTimer(kDepthTimer, 5000);
    v.m_readoutTexts[3] = v.m_metricDepth
                              ? uilang::LengthText(depth, 1, uilang::LengthUnit::Metres)
                              : uilang::LengthText(depth / 0.3048, 1, uilang::LengthUnit::Feet);
    return true;
}

void AddPointAt(V& v, IntPoint p) {
    CKelvorPCDoc* doc = v.GetDocument();
    if (!doc) return;
    CBvDataArray& data = doc->m_soundings;
    const int n = data.GetSize();
    // The index may be stale or unset; without a current point there is nothing to continue from.
    if (v.m_editIndex < 0 || v.m_editIndex >= n) return;
    CBvData point = v.LocalToBvData(v.m_referencePos, p.x, p.y, v.m_drawScale);
    // Taken as a copy, because adding to the array below may move its elements.
    const CBvData current = data[v.m_editIndex];
    // After the last point the line is extended with the same depth, and the current position
    // moves to the new end.
    if (v.m_editIndex == n - 1) {
        point.depth = current.depth;
        data.Add(point);
        v.m_currentPos.lat = point.lat;
        v.m_currentPos.lon = point.lon;
    } else {
        // Between two points the new one gets the mean of its neighbours: depths 4 and 6 give 5.
        point.depth = (current.depth + data[v.m_editIndex + 1].depth) / 2;
        data.InsertAt(v.m_editIndex + 1, point);
    }
    doc->SetModifiedFlag(true);
    // The snapshot comes after the insertion, so it holds the new point.
    doc->TakeSnapshot();
    // The new point becomes the current one, so repeated presses continue the line in the order
    // they were made.
    ++v.m_editIndex;
    v.FollowSoundings();
}

//! Tool 3's depth [m]: the "Input depth" dialog preset with the line's last depth (shown in
//! hundredths, kept exactly while its text is untouched); false when it is not closed with OK,
//! and then no point is added. "Apply to all" switches to tool 33.
bool AskToolDepth(V& v, double* depthM) {
    const double last =
        v.m_drawnLine.IsEmpty() ? 0.0 : v.m_drawnLine[v.m_drawnLine.GetSize() - 1].depth;
    const bool metric = v.m_metricDepth != 0;
    CEditDepthDlg dialog;
    // The number keeps its full precision while the text shows two decimals, so a depth of 3.333
    // appears as 3.33 without being changed.
    dialog.m_depth = metric ? last : last / 0.3048;
    dialog.m_depthText = uilang::FixedFieldText(
        platform::ToHundredths(metric ? last : last / 0.3048) / 100.0, 2);
    dialog.m_unitLabel = metric ? QStringLiteral("[m]") : QStringLiteral("[ft]");
    // Remembered to tell afterwards whether the user changed the value. If not, the last depth
    // itself is returned, without the small error of a trip through feet and back.
    const double shown = dialog.m_depth;
    ViewDialogs* dialogs = viewdialogs::DialogsFor(v.Services());
    // Leaves before the result or the tool mode is written, so a cancelled dialog changes nothing,
    // even with the apply-to-all box ticked.
    if (!dialogs || !dialogs->EditDepth(dialog)) return false;
    double depth = dialog.m_depth;
    // The value -1.0 is passed on as it is, not converted from feet.
    if (!metric && depth != -1.0) depth *= 0.3048;
    // From the next press on, tool 33 takes the last point's depth without asking.
    if (dialog.m_applyToAll) v.m_toolMode = 33;
    // The depth as shown is the last point's own.
    *depthM = dialog.m_depth == shown ? last : static_cast<float>(depth);
    return true;
}

//! A press on the Flankview replay bar; true when it lay inside the bar.
bool PressOnReplayBar(V& v, IntPoint p) {
    CSideScan& ss = v.m_sideScan;
    // The bar takes presses only in mosaic mode 1 with a running replay, a narrower test than
    // MosaicShown, which accepts higher modes as well.
    if (!ss.m_mosaicReady || ss.m_mosaicShown != 1 || !ss.m_fvReplayRunning) return false;
    const int Z = ss.m_fvBarHeight, W = v.m_chartWidth, Hc = v.m_chartHeight;
    // The hit test uses the last tracked pointer position, while the drag itself is measured from
    // the press point.
    const int x = v.m_mouseX, y = v.m_mouseY;
    if (!(Hc - Z < y && y < Hc)) return false;
    // The two buttons are as wide as the bar is high and sit at its right end. For a width of 800
    // and a height of 30, stop covers x from 741 to 769 and pause covers 771 to 797.
    if (W - 2 * Z < x && x < W - Z) {
        ss.m_fvReplayPaused = 0; // stops the hold and the run
        ss.m_fvReplayHold = 0;
        ss.m_drawActive = 0;
    } else if (W - Z < x && x < W - 2) {
        if (ss.m_fvReplayPaused)
            ss.m_fvReplayPaused = 0;
        else
            PauseReplay(v);
    } else if (ss.m_fvReplayCount > 0 && std::abs(y - (Hc - Z / 2)) < 12 &&
               std::abs(x - ss.m_fvKnobX) < 10) {
        // A running replay is paused for the drag and marked to go on afterwards; one that was
        // already paused stays paused when the knob is released.
        if (!ss.m_fvReplayPaused) {
            PauseReplay(v);
            ss.m_fvResumeAfterDrag = 1;
        }
        ss.m_fvSliderDrag = 1;
        v.m_dragging = 1;
        v.m_pressPoint = p;
        // For a slider drag this x is a record index and not a pixel position; DragChart adds the
        // pointer's share of the bar to it.
        v.m_dragStart.x = static_cast<int>(ss.m_fvPausedIndex);
    }
    // Presses on the bar outside its controls count as taken too, so they cannot start a chart
    // drag underneath.
    return true;
}

void StartChartDrag(V& v, IntPoint p) {
    v.m_dragging = 1;
    v.m_pressPoint = p;
    if (v.m_view3D) {
        // In 3D the start values are the rotation and the tilt, which DragChart reads back from x
        // and y.
        v.m_dragStart = {v.m_rotation3D, v.m_tilt3D};
    } else {
        // Only the first drag enters browse mode and fixes the reference position. Later drags
        // keep it and go on from the offset reached so far, so the chart does not jump.
        if (!v.m_browseMode) {
            v.m_browseMode = 1;
            v.m_panRotation = v.m_genSet.m_courseUp3D ? static_cast<int>(v.m_heading) : 0;
            CKelvorPCDoc* doc = v.GetDocument();
            const CSideScan& ss = v.m_sideScan;
            if (ss.m_fvReplayRunning && MosaicShown(v)) {
                // The reference is the point the view follows at this moment: the replay's cursor,
                // else the selected sounding in edit mode, else the current position.
                v.m_panRef = ss.ReplayCursor();
            } else if (v.m_editMode && doc && v.m_editIndex >= 0 &&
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
    // If the button stays down for 1.5 seconds, PressAndHold may turn this drag into the move of a
    // waypoint.
    if (v.m_showWaypoints) v.Services().SetTimer(kHoldTimer, 1500);
}

void PressOnChart(V& v, unsigned flags, IntPoint p) {
    // The first press during a temperature alarm just acknowledges it, so it can neither draw nor
    // drag by accident.
    if (v.m_waterTemp.m_lowAlarm || v.m_waterTemp.m_highAlarm) {
        v.m_waterTemp.m_lowAlarm = 0;
        v.m_waterTemp.m_highAlarm = 0;
        ViewMouseInvalidate(v);
        return;
    }
    const int tool = v.m_toolMode;
    // The tools come before the bars and the legend, so a point can be set anywhere on the chart.
    // Holding Control skips them, which leaves the drag available while a tool is active.
    if ((tool == 2 || tool == 3 || tool == 33) && !CtrlClick(v, flags)) {
        CKvrData point = v.ClientPointToPosition(p.x, p.y);
        if (tool == 3) {
            // Cancel, Escape and the close box add no point.
            double depth = 0.0;
            if (!AskToolDepth(v, &depth)) return;
            point.depth = depth;
        } else if (tool == 33)
            point.depth =
                v.m_drawnLine.IsEmpty() ? 0.0 : v.m_drawnLine[v.m_drawnLine.GetSize() - 1].depth;
        v.m_drawnLine.Add(point);
        ViewMouseInvalidate(v);
        return;
    }
    if (PressOnReplayBar(v, p)) return;
    // Without manual input, a press within 25 pixels of the legend's middle runs a command. With
    // manual input the legend belongs to ManualDepth further down.
    if (!MosaicShown(v) && v.m_showScale && !v.m_genSet.m_manualInput &&
        v.m_legendY - 20 < v.m_mouseY && v.m_mouseY < v.m_legendY + 30 &&
        std::abs(v.m_mouseX - (v.m_legendMinX + v.m_legendMaxX) / 2) < 25) {
        v.RunCommand(552);
        return;
    }
    if (v.m_addPointMode && v.m_editMode) { // only edit mode shows where the point goes
        AddPointAt(v, p);
        return;
    }
    if (!MosaicShown(v) && v.m_bottomType.m_displayLayer < 1 && v.m_genSet.m_manualInput &&
        ManualDepth(v, p))
        return;
    // In 3D every remaining press turns the view, so freehand drawing and the opacity sliders
    // below are for the 2D chart.
    if (v.m_view3D) {
        StartChartDrag(v, p);
        return;
    }
    // This adds the stroke's first point; FreehandPoint does nothing on an empty line and extends
    // it from here.
    if (v.m_toolMode == 1 && !CtrlClick(v, flags)) {
        CKvrData point = v.ClientPointToPosition(p.x, p.y);
        point.depth = 0.0;
        v.m_drawnLine.Add(point);
        ViewMouseInvalidate(v);
        return;
    }
    // The knob can be caught 15 pixels above or below its centre. No chart drag starts, so the
    // moves reach the slider branch of MoveOnChart.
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
    // In the sounder view the chart takes half of the window, so the bar's last button lies at the
    // end of twice the chart's width.
    const int right = (v.m_sounderView ? 2 * v.m_chartWidth : v.m_chartWidth) - w;
    const input::BarHit hit =
        input::HitBottomBar(p.x, w, v.m_barHasToggles != 0, v.m_barHasKeyboard != 0);
    switch (hit.kind) {
    case input::BarHit::Nothing:
        return;
    case input::BarHit::Menu:
        v.Services().TrackMainSubMenu(hit.index, v.Services().GetCursorPos());
        return;
    case input::BarHit::Toggle:
        // The index is a bit mask and XOR flips just that bit: with mask 2, bits 3 become 1, and
        // the next press restores 3. A zero mask leads to a repaint alone.
        if (hit.index) {
            v.m_genSet.m_barToggleBits ^= hit.index;
            v.Services().SetTimer(kLatchTimer, 5000);
        }
        ViewMouseInvalidate(v);
        return;
    case input::BarHit::Keyboard:
        // The desktop's on-screen keyboard; it shows its one window again when it runs. A
        // missing or failing program is ignored.
        v.Services().StartProgram(v.Services().GetProfile().GetProfileString(
            platform::kProgramSection, QStringLiteral("OnScreenKeyboard"),
            QStringLiteral("onboard")));
        return;
    case input::BarHit::Other:
        break;
    }
    // The button at the right end leaves browse mode. The flag is cleared before the 3D view is
    // set up again, so that this already sees the normal mode.
    if (p.x > right && v.m_browseMode) {
        v.m_browseMode = 0;
        if (v.m_view3D) v.OnView3D();
        ViewMouseInvalidate(v);
        return;
    }
    // Any other place on the bar behaves like a right click there.
    v.OnRButtonDown(0, p);
}

//! The community layer of the start page on or off (its text button).
void ToggleCommunity(V& v) {
    CSocialTiles& tiles = v.m_chartIndex.m_socialTiles;
    v.m_genSet.m_showCommunity = !v.m_genSet.m_showCommunity;
    if (v.m_genSet.m_showCommunity) {
        const bool ctrl = v.Services().GetKeyState(VK_CONTROL) < 0;
        // Switching the layer on with Control held asks for a refresh and resets the state;
        // without it, the existing state is kept.
        tiles.m_refresh = ctrl ? 1 : 0;
        if (ctrl) tiles.m_state = 0;
        v.Services().SetTimer(kCommunitySyncTimer, 1000);
    } else if (tiles.m_state != 1) {
        // State 1 is left as it is when the layer goes off; other states return to 0.
        tiles.m_state = 0;
    }
    v.m_hoverShown = 0;
    ViewMouseInvalidate(v);
}

void PressStartPageButton(V& v) {
    // The button is the one recorded by the last mouse move, not one worked out from the release
    // point, so PanelButtonAt must have run before.
    if (v.m_nmeaComSet.m_connected) {
        if (v.m_panelHover == 0) v.RunCommand(592);
        return;
    }
    struct Button {
        int index, command;
    };
    // Maps the hit codes of PanelButtonAt to command numbers. Code 100 has no command and is
    // handled after the loop.
    static constexpr Button kButtons[] = {{0, 57601}, {1, 560}, {2, 575}, {3, 570},
                                          {4, 592},   {6, 514}, {8, 518}};
    for (const Button& b : kButtons)
        if (b.index == v.m_panelHover) {
            v.RunCommand(b.command);
            return;
        }
    if (v.m_panelHover == 100) ToggleCommunity(v);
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

// --- Double-click ----------------------------------------------------------------------------

//! The waypoint picked by HitTest in its dialog, with the chart's distance references; a
//! request to centre on it re-centres or makes a new chart.
void OpenPickedWaypoint(V& v) {
    // Set before the manager opens, which is then to start on the waypoint HitTest has just
    // picked.
    v.Context().m_waypoints.m_openOnPicked = 1;
    v.OnWaypointManager();
}

void DoubleClickOnChart(V& v, unsigned flags, IntPoint point) {
    const CKvrData p = v.ClientPointToPosition(point.x, point.y);
    // Right Control goes first: it also sets the Control bit of the mouse flags, so the next test
    // would otherwise take the click as a new waypoint.
    if (RightCtrlClick(v)) {
        if (MosaicShown(v) || v.m_mapJobBusy || !v.m_showMap) return;
        v.PickContourAtPosition(p);
    } else if (CtrlClick(v, flags)) {
        CKvrData w = p;
        w.depth = v.WaypointDepthAt(p);
        v.Context().m_waypoints.AddWaypoint(w);
    } else if (AltClick(v)) {
        // The first Alt double-click fixes the start of the measurement, the next one ends
        // measuring.
        if (v.m_measureMode) {
            v.m_measureMode = 0;
        } else {
            v.m_measureStart = p;
            v.m_measureMode = 1;
        }
    } else if (ShiftClick(v, flags)) {
        if (MosaicShown(v)) return;
        if (!v.m_mapExists || !v.m_showMap) v.FindClickedPointFile(p);
        return;
    } else if (flags == MK_LBUTTON) {
        // Flags with another modifier or button fail this exact comparison, and such a click does
        // no more than repaint.
        if (v.Context().m_waypoints.HitTest(p, PickRadius(v))) OpenPickedWaypoint(v);
    }
    ViewMouseInvalidate(v);
}

void DoubleClickIn3D(V& v, unsigned flags, IntPoint point) {
    // A pixel that gives no position in the tilted view ends the double-click; otherwise the
    // position is in m_pickPos.
    if (!v.PickTiltedPosition(point.x, point.y)) return;
    const CKvrData p = v.m_pickPos;
    if (CtrlClick(v, flags)) {
        v.Context().m_waypoints.AddWaypoint(p);
        v.RunMapJob(MAPJOB_RENDER);
        ViewMouseInvalidate(v);
    } else if (AltClick(v)) {
        // Camera and pan reference move to the same point, and the offsets are cleared, so nothing
        // left from an earlier pan shifts the new centre.
        v.m_camera3D = p;
        v.m_panRef = p;
        v.m_panOffset = {};
        v.m_dragStart = {};
        v.m_browseMode = 1;
        v.RunMapJob(MAPJOB_RENDER);
        ViewMouseInvalidate(v);
    } else if (flags == MK_LBUTTON) {
        const int res = v.m_genSet.m_res3D;
        // The reach grows with the resolution factor: 6 for setting 1, 15 for setting 2 and 3
        // otherwise. PressAndHold uses the same values.
        const int radius = 3 * (res == 1 ? 2 : res == 2 ? 5 : 1);
        if (v.Context().m_waypoints.HitTest(p, radius)) OpenPickedWaypoint(v);
        ViewMouseInvalidate(v);
    }
}

void DoubleClickInEditMode(V& v, IntPoint point) {
    CKelvorPCDoc* doc = v.GetDocument();
    if (!doc) return;
    const CKvrData p = v.LocalToLatLon(v.m_referencePos, point.x, point.y, v.m_drawScale);
    const int r = PickRadius(v);
    // Starting with the pick radius as the best distance makes the search reject farther points by
    // itself. The comparison is strict, so of two equally near soundings the earlier one wins.
    int best = -1, bestD = r;
    for (int i = 0; i < doc->m_soundings.GetSize(); ++i) {
        CKvrData s;
        s.lat = doc->m_soundings[i].lat;
        s.lon = doc->m_soundings[i].lon;
        const IntPoint d = CWaypoints::GetOffsetMetres(s, p);
        // The larger of the two offsets counts, which makes the pick area a square: an offset of
        // (12, -30) has the distance 30.
        const int dist = std::max(std::abs(d.x), std::abs(d.y));
        if (dist < bestD) {
            bestD = dist;
            best = i;
        }
    }
    if (best < 0) return;
    if (v.m_deleteRangeMode) {
        // The second button is the default, so pressing Enter without reading does not delete the
        // range.
        const int answer = v.Services().GetPrompts().MessageBox(
            uilang::Text("Delete data within range\r\n(X to clicked point)?"),
            uilang::Text("Warning"),
            platform::MB_OKCANCEL | platform::MB_ICONINFORMATION | platform::MB_DEFBUTTON2);
        // The mode ends with either answer; a cancelled deletion has to be started again from its
        // command.
        v.m_deleteRangeMode = 0;
        if (answer == platform::IDOK) v.DeleteRange(best);
    } else {
        v.m_editIndex = best;
        ViewMouseInvalidate(v);
    }
}

} // namespace

CKvrData CKelvorPCView::ClientPointToPosition(int x, int y) const {
    if (!m_courseUp) return LocalToLatLon(m_referencePos, x, y, m_drawScale);
    // Painting centres a course-up frame on m_viewCentre: the pan reference when panned, the
    // current point otherwise.
    const int w = m_sounderView ? m_clientWidth / 2 : m_clientWidth;
    // The pixel is taken relative to the centre of the chart and turned by the heading. With
    // cosine 0 and sine 1, a click 10 pixels right of the centre becomes (0, 10), which is south
    // of it when the view faces east.
    const int dx = x - w / 2, dy = y - m_clientHeight / 2;
    return LocalToLatLon(m_viewCentre, std::trunc(dx * m_headingCos - dy * m_headingSin),
                         std::trunc(dy * m_headingCos + dx * m_headingSin), m_drawScale);
}

void CKelvorPCView::OnMouseMove(unsigned flags, IntPoint point) {
    CRawSideScan& raw = Waterfall(*this);
    // A waterfall drag is served before the chart, because both use m_dragging; the two flags of
    // the waterfall tell them apart.
    if (raw.m_shown && m_dragging && (raw.m_resizeDrag || raw.m_panDrag)) {
        m_mouseX = point.x;
        m_mouseY = point.y;
        m_hoverShown = 0;
        // When the drag reports true while the replay runs, the replay is paused at its current
        // record.
        if (raw.DragTo(point.x, point.y, m_sideScan.m_fvReplayPaused != 0) &&
            !m_sideScan.m_fvReplayPaused)
            PauseReplay(*this);
        if (raw.m_resizeDrag) raw.LoadSaveSettings(m_services.GetProfile(), false);
        ViewMouseInvalidate(*this);
        return;
    }
    // Over the waterfall's image the read-out box follows the pointer.
    if (raw.m_shown && point.y > raw.m_paneTop && !(point == IntPoint{m_mouseX, m_mouseY}))
        ViewMouseInvalidate(*this);
    // A valid origin means a chart is showing; otherwise the start page gets the moves once
    // startup has finished.
    if (m_originValid)
        MoveOnChart(*this, flags, point);
    else if (m_startupDone)
        MoveOnStartPage(*this, flags, point);
}

void CKelvorPCView::OnLButtonDown(unsigned flags, IntPoint point) {
    // The full-screen bar acts on the release, so the press is dropped here and m_lButtonInView
    // stays as it was.
    if (m_genSet.m_fullScreen && point.y > m_clientHeight - m_barHeight) return;
    // Lets the release handler ignore a button that was pressed outside the view.
    m_lButtonInView = 1;
    // Prepares a map drag but does not return, so the strip at the top of the window is still
    // tested below.
    if (!m_originValid && !m_nmeaComSet.m_connected && m_panelPage == 1 &&
        OverStartPageMap(*this, point.x) && PanelButtonAt(*this, point.x, point.y) == -1) {
        m_dragging = 1; // the start page's map follows the pointer
        m_panRef = m_bkgMapArea;
        m_panOffset = {};
        m_pressPoint = point;
        m_dragStart = {};
    }
    CRawSideScan& raw = Waterfall(*this);
    if (raw.m_shown && raw.BeginDrag(point.x, point.y)) {
        m_dragging = 1;
        m_pressPoint = point;
        return;
    }
    // The top 30 pixels act as a menu strip unless editing or a tool needs them. Over a chart with
    // an online background, the last 250 pixels at the right open the tile source's attribution
    // page.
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
    // Done before the test of the press flag, so a waypoint that was moved is saved in any case.
    StorePickedWaypoint(*this);
    if (!m_lButtonInView) return;
    m_leftSliderDrag = 0;
    m_rightSliderDrag = 0;
    CRawSideScan& raw = Waterfall(*this);
    if (raw.m_shown && m_dragging) {
        // A resize needs just its flag cleared, while a pan is finished by the waterfall itself.
        if (raw.m_resizeDrag)
            raw.m_resizeDrag = 0;
        else
            raw.EndDrag();
        m_dragging = 0;
        ViewMouseInvalidate(*this);
        return;
    }
    if (!m_originValid) {
        // A drag of the map ends here; without one the release counts as a click on the button
        // under the pointer.
        if (m_dragging) {
            m_dragging = 0;
            if (!(point == m_pressPoint) && m_genSet.m_showCommunity && m_bkgMapArea.aux1 < 3000)
                m_services.SetTimer(kCommunitySyncTimer, 1000); // the new area's tiles
            ViewMouseInvalidate(*this);
            return;
        }
        PressStartPageButton(*this);
        return;
    }
    if (m_dragging) {
        EndReplaySliderDrag(*this);
        m_dragging = 0;
        if (m_view3D)
            m_services.SetTimer(kRepaintTimer, 300);
        else
            ViewMouseInvalidate(*this);
    }
}

void CKelvorPCView::OnLButtonDblClk(unsigned flags, IntPoint point) {
    // The first click of the pair has started the hold timer; left running, it could pick up a
    // waypoint after the double-click.
    m_waypointPicked = 0;
    m_services.KillTimer(kHoldTimer);
    if (m_genSet.m_fullScreen && point.y > m_clientHeight - m_barHeight && point.x < 32) {
        m_services.MinimizeMainWindow();
        return;
    }
    if (!m_originValid && m_panelPage == 1 && OverStartPageMap(*this, point.x)) {
        // Zoom in at the pointer.
        const CKvrData at = CBkgMap::PixelToGeo(m_bkgViewArea, point.x, point.y);
        m_bkgMapArea.lat = at.lat;
        m_bkgMapArea.lon = at.lon;
        CBkgMap::ClampLatLon(m_bkgMapArea);
        // Halves the metres per pixel while they are above 7: 8 becomes 4, and at 4 a further
        // double-click only re-centres.
        if (m_bkgMapArea.aux1 > 7) m_bkgMapArea.aux1 /= 2;
        CBkgMap::SetGroundScale(m_bkgMapArea);
        ViewMouseInvalidate(*this);
        return;
    }
    CRawSideScan& raw = Waterfall(*this);
    if (raw.m_shown && point.y > raw.m_paneTop) {
        if (CtrlClick(*this, flags)) {
            raw.MarkWaypointAt(point.x, point.y);
        } else if (AltClick(*this)) {
            raw.ToggleReference(point.x);
        } else {
            ViewManagerHost host(m_services);
            raw.EditMarkAt(point.x, point.y, host);
        }
        ViewMouseInvalidate(*this);
        return;
    }
    if (!m_originValid) return;
    // Edit mode has priority over the other views. The 2D chart takes double-clicks in browse
    // mode; the 3D view also takes them while neither a demo nor a connection is running.
    if (m_editMode)
        DoubleClickInEditMode(*this, point);
    else if (!m_view3D && m_browseMode)
        DoubleClickOnChart(*this, flags, point);
    else if (m_view3D &&
             (m_browseMode || (!m_nmeaComSet.m_demoRunning && !m_nmeaComSet.m_connected)))
        DoubleClickIn3D(*this, flags, point);
}

bool CKelvorPCView::OnMouseWheel(unsigned /*flags*/, short delta, IntPoint /*point*/) {
    if (delta == 0) return false;
    const bool forward = delta > 0;
    // Within 15 pixels of either end of the legend the wheel runs that end's commands instead of
    // zooming.
    if (!MosaicShown(*this) && m_showScale && m_legendY < m_mouseY && m_mouseY < m_legendY + 30) {
        if (std::abs(m_mouseX - m_legendMinX) <= 15) {
            RunCommand(forward ? 551 : 550);
            return true;
        }
        if (std::abs(m_mouseX - m_legendMaxX) <= 15) {
            RunCommand(forward ? 554 : 553);
            return true;
        }
    }
    // Equality flips the direction: without the setting, rolling back zooms in; with it, rolling
    // forward does.
    const bool zoomIn = forward == (m_genSet.m_flipScrollWheel != 0);
    CRawSideScan& raw = Waterfall(*this);
    if (raw.m_shown && m_mouseY > raw.m_paneTop) {
        raw.ZoomAt(zoomIn, m_mouseX, m_mouseY);
        ViewMouseInvalidate(*this);
        return true;
    }
    RunCommand(zoomIn ? 546 : 547);
    return true;
}

void CKelvorPCView::OnMouseLeave() {
    // The release may now happen outside the view, so each drag is finished or dropped here, and a
    // later release is ignored.
    m_lButtonInView = 0;
    if (!m_originValid) m_services.SetStatusPaneText(2, QString());
    StorePickedWaypoint(*this);
    EndReplaySliderDrag(*this);
    // A waterfall drag ends too, so that a later chart drag is not taken for it.
    CRawSideScan& raw = Waterfall(*this);
    raw.m_resizeDrag = 0;
    raw.EndDrag();
    // Must come before m_dragging is cleared, or the 3D view would miss the repaint that ends its
    // drag.
    if (m_dragging && m_view3D) m_services.SetTimer(kRepaintTimer, 300);
    m_dragging = 0;
    m_hoverShown = 0;
    m_leftSliderDrag = 0;
    m_rightSliderDrag = 0;
    m_services.KillTimer(kViewMouseHoverTimer);
}

intptr_t CKelvorPCView::OnSetEditPoint(intptr_t /*wParam*/, intptr_t lParam) {
    // Both fields are set before the command runs, so its handler finds the requested index
    // waiting.
    m_cfiLoading = 1;
    m_pendingEditIndex = static_cast<int>(lParam);
    RunCommand(586);
    return 1;
}

void CKelvorPCView::PressAndHold() {
    m_services.KillTimer(kHoldTimer);
    // Sideways movement since the press means the user is dragging, so no waypoint is picked.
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
    // Ending the chart drag sends further moves to MovePickedWaypoint, which measures from the
    // same press point; release or leave then saves the waypoint.
    m_dragging = 0;
    m_waypointPicked = 1;
    ViewMouseInvalidate(*this);
}
