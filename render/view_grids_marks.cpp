// The chart view's grids and marks: the distance grid (and its status-bar text), the survey
// lattice, the map frame, the drag indicator, the depth labels, the waypoints, the selected
// contour and the distance measurement. The arithmetic is in render/chart_overlays.h.
#include "platform/dc.h"
#include "render/chart_overlays.h"
#include "render/paint_frame.h"
#include "render/waypoint_marks.h"
#include "view/kelvor_view.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// Needs both a finished mosaic and the value 1 in m_mosaicShown; another non-zero value does not
// count.
bool MosaicShown(const CKelvorPCView& v) {
    return v.m_sideScan.m_mosaicReady && v.m_sideScan.m_mosaicShown == 1;
}

void Line(CDC& dc, IntPoint a, IntPoint b) {
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
}

//! Joins positions projected onto the screen in the given order.
void JoinPositions(const CKelvorPCView& v, CDC& dc, const std::vector<CKvrData>& corners) {
    // Each corner is projected by itself, so a square turns with the chart in course-up mode. The
    // outline closes only if the caller repeats the first corner at the end.
    std::vector<IntPoint> points;
    for (const CKvrData& c : corners)
        points.push_back(v.LatLonToLocalRotated(c, v.m_referencePos, v.m_drawScale));
    dc.Polyline(points.data(), static_cast<int>(points.size()));
}

//! Corners (h, h), (h, -h), (-h, -h), (-h, h), (h, h) metres from a position.
std::vector<CKvrData> MetreSquare(const CKelvorPCView& v, const CKvrData& c, int h) {
    // Scale 1.0 makes the offsets metres instead of pixels, and the repeated first corner closes
    // the outline.
    return {v.LocalToLatLon(c, h, h, 1.0), v.LocalToLatLon(c, h, -h, 1.0),
            v.LocalToLatLon(c, -h, -h, 1.0), v.LocalToLatLon(c, -h, h, 1.0),
            v.LocalToLatLon(c, h, h, 1.0)};
}

} // namespace

//! Distance grid: lines and the status-bar text (empty with the grid off or in 3D).
static void PaintDistanceGrid(CKelvorPCView& v, render::PaintFrame& f) {
    // Stays empty when no grid is drawn, so the assignments at the end also clear an older text.
    QString text;
    if (v.m_showGrid && !v.m_view3D.load()) {
        CDC& dc = f.main;
        const double s = v.m_drawScale;
        const int units = v.m_genSet.m_unitsDistance;
        const double d = overlay::DistanceGridSpacing(v.m_zoomStep, units).metres;
        // m_drawScale is pixels per metre, so this is the line spacing in pixels, kept as a
        // fraction.
        const double step = d * s;
        if (!v.m_courseUp) {
            const IntPoint g = v.LatLonToLocal(v.m_gridOrigin, v.m_referencePos, s);
            const int n = overlay::GridLineCount(v.m_rasterExtentX, v.m_rasterExtentY, d);
            const std::vector<int> xs = overlay::GridLinePositions(g.x, step, n);
            const std::vector<int> ys = overlay::GridLinePositions(g.y, step, n);
            // One index serves both lists, which relies on equal counts n giving equal lengths.
            for (std::size_t i = 0; i < xs.size(); ++i) {
                Line(dc, {0, ys[i]}, {f.clientWidth + 1, ys[i]});
                Line(dc, {xs[i], 0}, {xs[i], f.clientBottom + 1});
            }
        } else {
            // A square with sides of 1.5 times the longer chart side covers the chart at any
            // rotation. For 1000 x 800 pixels half is 750, while the corners lie about 640 pixels
            // from the centre.
            const int half = (3 * std::max(v.m_chartWidth, v.m_chartHeight)) / 4;
            // k is the top left corner of that square before rotation, and the line positions
            // below are pixel offsets from it.
            const CKvrData k = v.LocalToLatLon(v.m_viewCentre, -half, -half, s);
            const IntPoint g = v.LatLonToLocal(v.m_gridOrigin, k, s);
            // The side in metres divided by the spacing, rounded, plus one line for the far edge.
            // With half = 750, s = 0.5 and d = 500 that is 3000 / 500 = 6, so n = 7. A spacing of
            // 0 gives no lines instead of a division by zero.
            const int n = d > 0.0 ? static_cast<int>(2 * half / s / d + 0.5) + 1 : 0;
            const std::vector<int> xs = overlay::GridLinePositions(g.x, step, n);
            const std::vector<int> ys = overlay::GridLinePositions(g.y, step, n);
            for (std::size_t i = 0; i < xs.size(); ++i) {
                JoinPositions(
                    v, dc,
                    {v.LocalToLatLon(k, 0, ys[i], s), v.LocalToLatLon(k, 2 * half, ys[i], s)});
                JoinPositions(
                    v, dc,
                    {v.LocalToLatLon(k, xs[i], 0, s), v.LocalToLatLon(k, xs[i], 2 * half, s)});
            }
        }
        text = overlay::DistanceGridText(v.m_zoomStep, units);
    }
    // PaintBottomBar takes the text from m_gridText, while the status pane gets its own call.
    v.m_gridText = text;
    v.Services().SetStatusPaneText(1, text);
}

//! The survey lattice around the window centre, anchored to the grid origin.
static void PaintSurveyGrid(CKelvorPCView& v, render::PaintFrame& f) {
    if (!v.m_showSurveyGrid || v.m_view3D.load() || v.m_zoomStep >= 120) return;
    CDC& dc = f.main;
    const double s = v.m_drawScale;
    const double spacing = overlay::SurveySpacing(v.m_metricLengths != 0, v.m_zoomStep);
    // The factor is 3.14159 / 180, which turns the bearing from degrees into radians; the minus
    // sign reverses the sense of rotation.
    const double a = -v.m_genSet.m_surveyGridBearing * 0.017453277777777776;
    const double c = std::cos(a), sn = std::sin(a);
    // The anchor is worked out in pixels from the grid origin, then turned into the position l and
    // its screen point lp. Lattice lines are placed relative to l.
    const IntPoint fromOrigin = v.LatLonToLocal(v.m_viewCentre, v.m_gridOrigin, s);
    const IntPoint anchor = overlay::SurveyAnchor(fromOrigin, c, sn, s, spacing);
    const CKvrData l = v.LocalToLatLon(v.m_gridOrigin, anchor.x, anchor.y, s);
    const IntPoint lp = v.LatLonToLocal(l, v.m_referencePos, s);
    const overlay::SurveyLines lines = overlay::SurveyLineOffsets(
        v.m_chartWidth, v.m_chartHeight, s, spacing, v.m_courseUp && v.m_zoomStep == 60);
    // Takes an offset in pixels along the unrotated lattice and turns it by the survey bearing
    // around l. North-up, adding lp is enough; course-up, the turned offset goes back to a
    // position first, so that the chart's own rotation is applied as well.
    const auto place = [&](int x, int y) {
        const CKvrData q = v.LocalToLatLon(l, x, y, s);
        const IntPoint t = v.LatLonToLocalAngle(c, sn, q, l, s);
        if (!v.m_courseUp) return IntPoint{t.x + lp.x, t.y + lp.y};
        return v.LatLonToLocalRotated(v.LocalToLatLon(l, t.x, t.y, s), v.m_referencePos, s);
    };
    CPen pen(PS_SOLID, 1, RGB(255, 128, 0));
    dc.SelectObject(&pen);
    const int h = lines.half;
    // An offset t gives two lines at right angles, both reaching from -h to h.
    for (const int t : lines.offsets) {
        Line(dc, place(-h, t), place(h, t));
        Line(dc, place(t, -h), place(t, h));
    }
    // The orange pen is destroyed on return, so the view's pen must be selected again before that.
    dc.SelectObject(&v.m_overlayPenThin);
}

//! The red square of the map grids' extent.
static void PaintMapFrame(CKelvorPCView& v, render::PaintFrame& f) {
    if (v.m_view3D.load()) return;
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    f.main.SelectObject(&pen);
    // North-up the square is built directly in pixels around the projected origin. Course-up its
    // corners are built in metres and projected one by one, since the sides are no longer parallel
    // to the screen.
    if (!v.m_courseUp) {
        const IntPoint c = v.LatLonToLocal(v.m_origin, v.m_referencePos, v.m_drawScale);
        const auto path =
            overlay::SquarePath(c, overlay::MapFrameHalfSide(v.m_nominalSize, v.m_drawScale));
        f.main.Polyline(path.data(), static_cast<int>(path.size()));
    } else {
        JoinPositions(v, f.main,
                      MetreSquare(v, v.m_origin, overlay::MapFrameHalfMetres(v.m_nominalSize)));
    }
    f.main.SelectObject(&v.m_overlayPenThin);
}

//! The green marks while the chart is dragged.
static void PaintDragIndicator(CKelvorPCView& v, render::PaintFrame& f) {
    if (!v.m_dragging || v.m_view3D.load() || !f.keepOverlayMarks || v.m_sideScan.m_fvSliderDrag)
        return;
    CDC& dc = f.main;
    const int W = v.m_chartWidth, H = v.m_chartHeight;
    const double s = v.m_drawScale;
    CPen pen(PS_SOLID, 1, RGB(0, 150, 0));
    dc.SelectObject(&pen);
    Line(dc, {0, 0}, {W, H});
    Line(dc, {W, 0}, {0, H});
    // The diagonals are drawn on any drag shown here, but the square also needs a finished map
    // with no creation or filtering running.
    if (v.m_mapExists.load() && !v.m_creatingMap.load() && !v.m_filteringMap.load()) {
        const int r = overlay::DragSquareHalfSide(v.m_nominalSize, v.m_genSet.m_res3D, s);
        if (!v.m_courseUp) {
            const auto path =
                overlay::SquarePath(v.LatLonToLocal(v.m_viewCentre, v.m_referencePos, s), r);
            dc.Polyline(path.data(), static_cast<int>(path.size()));
        } else {
            // r is in pixels and MetreSquare wants metres, hence the division: r = 150 at s = 0.5
            // gives 300.
            JoinPositions(v, dc, MetreSquare(v, v.m_viewCentre, static_cast<int>(r / s)));
        }
    }
    dc.SelectObject(&v.m_overlayPenThin);
}

//! The depth labels along the contour lines.
static void PaintDepthLabels(CKelvorPCView& v, render::PaintFrame& f) {
    if (!v.m_showDepthLabels || !v.m_showMap.load() || !v.m_mapExists.load() || v.m_view3D.load() ||
        !overlay::DepthLabelsAtZoom(v.m_zoomStep))
        return;
    CKvrDataArray labels;
    {
        // Copies the list under the lock and draws from the copy, so the labels cannot change
        // halfway and the lock is not held during the text output.
        std::lock_guard lock(v.m_viewLock);
        labels = v.m_depthLabels;
    }
    CDC& dc = f.main;
    const bool whole =
        overlay::DepthLabelsWhole(v.m_genSet.m_contourIntervalSetting, v.m_genSet.m_minDepth,
                                  v.m_genSet.m_maxDepth, v.m_metricDepth != 0);
    // Labels get no background fill when the 2D contour lines are off, the mosaic is shown or a
    // bottom layer is drawn with layering.
    const bool transparent = !v.m_genSet.m_isoLines2D || MosaicShown(v) ||
                             (v.m_bottomType.m_displayLayer >= 1 && v.m_bottomType.m_bt2DLayering);
    const bool background = v.Context().m_bkgMap.m_layerOn != 0;
    const COLORREF oldBk = dc.GetBkColor();
    const unsigned oldAlign = dc.SetTextAlign(TA_BASELINE);
    if (transparent) dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    const int h = overlay::DepthLabelHeight(v.m_zoomStep);
    const int k = overlay::DepthLabelStep(v.m_zoomStep);
    // Thins the labels by zoom: k = 3 draws numbers 0, 3, 6 and so on. k must be positive or the
    // loop would not end.
    for (int i = 0; i < labels.GetSize(); i += k) {
        const CKvrData& label = labels[static_cast<std::size_t>(i)];
        const IntPoint p = v.LatLonToLocalRotated(label, v.m_referencePos, v.m_drawScale);
        if (!overlay::LabelOnScreen(p, v.m_chartWidth, v.m_chartHeight)) continue;
        CFont font;
        // The label's angle in aux1 is part of the font, so a font is made per label. Over a
        // background map the text is heavier and not antialiased.
        font.CreateFont(h, 0, static_cast<int>(label.aux1), background ? 800 : FW_BOLD,
                        QStringLiteral("Arial"),
                        background ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY);
        CFont* old = dc.SelectObject(&font);
        const QString text = overlay::DepthLabelText(label.depth, whole);
        // The extent depends on the selected font, so this has to follow the SelectObject above.
        const IntPoint at = overlay::DepthLabelOrigin(p, label.aux1, dc.GetTextExtent(text), h);
        dc.ExtTextOut(at.x, at.y, 0, nullptr, text);
        // Deselects the font before it is destroyed at the end of this pass.
        dc.SelectObject(old);
    }
    dc.SetBkColor(oldBk);
    dc.SetTextAlign(oldAlign);
    // Colour and alignment return to their saved values, but the background mode is set to opaque
    // whatever it was before.
    dc.SetBkMode(OPAQUE);
}

//! The warning triangle of the icon bitmap just left of `p`.
static void PaintPickedMark(CKelvorPCView& v, CDC& dc, IntPoint p) {
    const IntPoint at = overlay::PickedMarkAt(p);
    // Copies the second 24-pixel cell of the icon bitmap, leaving out its white pixels.
    dc.TransparentBlt(at.x, at.y, 24, 24, v.m_iconDC, 24, 0, 24, 24, RGB(255, 255, 255));
}

//! The waypoints of the drawing area with their icons, symbols and names.
static void PaintWaypoints(CKelvorPCView& v, render::PaintFrame& f) {
    if (!v.m_showWaypoints) return;
    CDC& dc = f.main;
    CWaypoints& store = v.Context().m_waypoints;
    // In 3D no waypoints are drawn; a picked one is shown by its mark at the pointer.
    if (v.m_view3D.load()) {
        if (v.m_waypointPicked) PaintPickedMark(v, dc, {v.m_mouseX, v.m_mouseY});
        return;
    }
    const double s = v.m_drawScale;
    const overlay::PixelCorners corners =
        overlay::WaypointCollectCorners(v.m_chartWidth, v.m_chartHeight, v.m_courseUp != 0);
    // Both corners are pixel offsets from the same base, which is the view centre or the reference
    // position as the corner calculation decided.
    const CKvrData& from = corners.fromCentre ? v.m_viewCentre : v.m_referencePos;
    store.CollectInArea(v.LocalToLatLon(from, corners.northWest.x, corners.northWest.y, s),
                        v.LocalToLatLon(from, corners.southEast.x, corners.southEast.y, s));
    overlay::DrawWaypointMarks(dc, store, store.m_visible, [&](const CKvrData& w) {
        return v.LatLonToLocalRotated(w, v.m_referencePos, s);
    });
    const int picked = store.m_pickedIndex;
    // The index is checked against the current list before the cast, where a negative value would
    // become a huge one. The mark uses m_positions, so it does not depend on the waypoint being in
    // m_visible.
    if (v.m_waypointPicked && picked >= 0 && picked < store.m_positions.GetSize())
        PaintPickedMark(v, dc,
                        v.LatLonToLocalRotated(store.m_positions[static_cast<std::size_t>(picked)],
                                               v.m_referencePos, s));
}

//! The contour line the user selected: a red dot, the dashed line, a green dot.
static void PaintSelectedContour(CKelvorPCView& v, render::PaintFrame& f) {
    const int n = v.m_selectedContour.GetSize();
    // Fewer than two points make no line, and front() and back() below need a point to exist.
    if (v.m_view3D.load() || !v.m_contourSelected || n < 2) return;
    CDC& dc = f.main;
    std::vector<IntPoint> points;
    for (int i = 0; i < n; ++i)
        points.push_back(v.LatLonToLocalRotated(v.m_selectedContour[static_cast<std::size_t>(i)],
                                                v.m_referencePos, v.m_drawScale));
    CBrush red(RGB(255, 0, 0)), green(RGB(0, 255, 0));
    CPen dashed(PS_DASH, 1, RGB(255, 0, 0));
    CBrush* oldBrush = dc.SelectObject(&red);
    // The box runs from 5 before the point to 6 past it, which centres an 11-pixel dot if the
    // right and bottom edges are excluded as in GDI.
    dc.Ellipse(points.front().x - 5, points.front().y - 5, points.front().x + 6,
               points.front().y + 6);
    CPen* oldPen = dc.SelectObject(&dashed);
    dc.Polyline(points.data(), n);
    // The earlier pen returns before the green dot is drawn, so its outline is not dashed and
    // matches that of the red dot.
    dc.SelectObject(oldPen);
    dc.SelectObject(&green);
    dc.Ellipse(points.back().x - 5, points.back().y - 5, points.back().x + 6, points.back().y + 6);
    dc.SelectObject(oldBrush);
}

//! The Get Distance start marker and, while the pointer rests, the rubber band to it.
static void PaintMeasurement(CKelvorPCView& v, render::PaintFrame& f) {
    const bool live = v.m_nmeaComSet.m_connected.load() || v.m_nmeaComSet.m_demoRunning.load();
    // While a connection or the demo is live, the measurement shows only in browse mode; otherwise
    // browse mode does not matter.
    if (!v.m_measureMode || !v.m_originValid || v.m_editMode || v.m_view3D.load() ||
        !(v.m_browseMode || !live))
        return;
    CDC& dc = f.main;
    const double s = v.m_drawScale;
    CPen thin(PS_SOLID, 1, RGB(255, 0, 0)), wide(PS_SOLID, 2, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&thin);
    const IntPoint m = v.LatLonToLocalRotated(v.m_measureStart, v.m_referencePos, s);
    const auto diamond = overlay::MeasureDiamond(m);
    dc.Polyline(diamond.data(), static_cast<int>(diamond.size()));
    for (const overlay::Segment& seg : overlay::MeasureStrokes(m)) Line(dc, seg.from, seg.to);
    // With the sounder view open, the band follows the pointer only in the left half of the
    // client.
    if (v.m_hoverShown && (!v.m_sounderView || v.m_mouseX < f.clientWidth / 2)) {
        CKvrData pointer;
        if (!v.m_courseUp) {
            pointer = v.LocalToLatLon(v.m_referencePos, v.m_mouseX, v.m_mouseY, s);
        } else {
            // Course-up, the pointer's offset from the chart centre is turned back to north-up
            // before it becomes a position. With m_headingCos = 0 and m_headingSin = 1, a pointer
            // 100 pixels above the centre (0, -100) becomes (100, 0), which is east.
            const double x = v.m_mouseX - v.m_chartWidth / 2;
            const double y = v.m_mouseY - v.m_chartHeight / 2;
            pointer = v.LocalToLatLon(v.m_viewCentre, x * v.m_headingCos - y * v.m_headingSin,
                                      x * v.m_headingSin + y * v.m_headingCos, s);
        }
        dc.SelectObject(&wide);
        // The band's end is projected in the same way as its start m, so both ends fit the chart
        // in either orientation.
        Line(dc, m, v.LatLonToLocalRotated(pointer, v.m_referencePos, s));
    }
    dc.SelectObject(old);
}

// Later marks cover earlier ones, so the measurement ends up on top. The thin pen selected here
// draws the distance grid and is what the painters with pens of their own put back.
void CKelvorPCView::PaintGridsAndMarks(render::PaintFrame& f) {
    f.main.SelectObject(&m_overlayPenThin);
    PaintDistanceGrid(*this, f);
    PaintSurveyGrid(*this, f);
    PaintMapFrame(*this, f);
    PaintDragIndicator(*this, f);
    PaintDepthLabels(*this, f);
    PaintWaypoints(*this, f);
    PaintSelectedContour(*this, f);
    PaintMeasurement(*this, f);
}
