// The chart view's vector overlays after the rasters: temperature dots, footprint, boat, north
// arrow, track log, index tracks, shore and marker lines and the drawing tools' lines. The
// arithmetic is in render/chart_overlays.h; these members pass the view's values in and draw.
#include "app/view_document.h"
#include "platform/dc.h"
#include "render/chart_overlays.h"
#include "render/paint_frame.h"
#include "view/kelvor_view.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// State 1 alone counts as shown, and the mosaic must also be ready. PaintFootprint draws nothing
// in that case, and PaintBoat uses it to pick the replay cursor and the swath line.
bool ViewOverlaysMosaicShown(const CKelvorPCView& v) {
    return v.m_sideScan.m_mosaicReady && v.m_sideScan.m_mosaicShown == 1;
}

void ViewOverlaysLine(CDC& dc, IntPoint a, IntPoint b) {
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
}

// The point count comes from the array type, so it cannot disagree with the data. The polyline
// stays open unless the array itself ends on its first point.
template <std::size_t N>
void Path(CDC& dc, const std::array<IntPoint, N>& points) {
    dc.Polyline(points.data(), static_cast<int>(N));
}

// A point without the draw flag lifts the pen and starts a new piece. The first point should be
// such a point, because LineTo would otherwise start from wherever the previous drawing left the
// position.
void DrawPath(CDC& dc, const std::vector<overlay::PathPoint>& path) {
    for (const overlay::PathPoint& p : path) {
        if (p.draw)
            dc.LineTo(p.p.x, p.p.y);
        else
            dc.MoveTo(p.p.x, p.p.y);
    }
}

} // namespace

// Draws dots for the records that TemperatureDotRecords selects, coloured by temperature class.
// The first SelectObject saves the brush to restore at the end; the loop then swaps in the brush
// of the class.
void CKelvorPCView::PaintWaterTempDots(render::PaintFrame& f) {
    const CKelvorPCDoc* doc = GetDocument();
    if (m_view3D.load() || !m_waterTemp.m_rangeShown || !m_showWaterTemp || !doc ||
        doc->m_soundings.GetSize() < 2)
        return;
    const int r = overlay::TemperatureDotRadius(m_drawScale);
    CBrush* previous = f.main.SelectObject(&m_waterTemp.m_dotBrush);
    for (const int i : overlay::TemperatureDotRecords(doc->m_soundings.GetSize())) {
        const CBvData& rec = doc->m_soundings[static_cast<std::size_t>(i)];
        // Written as a negated comparison so that NaN is skipped too: NaN > -1000 is false, and a
        // plain <= test would let it through.
        if (!(rec.waterTemp > -1000.0f)) continue;
        // Temperatures outside the legend take the nearest end colour: with 20 brushes, class 25
        // becomes 19 and class -1 becomes 0. The brush list must not be empty, or the upper bound
        // falls below the lower one.
        const int c = std::clamp(m_waterTemp.GetColorIndex(rec.waterTemp), 0,
                                 static_cast<int>(m_waterTemp.m_legendBrushes.size()) - 1);
        f.main.SelectObject(&m_waterTemp.m_legendBrushes[static_cast<std::size_t>(c)]);
        const IntPoint p = BvDataToLocalRotated(rec, m_referencePos, m_drawScale);
        f.main.Ellipse(p.x - r, p.y - r, p.x + r, p.y + r);
    }
    f.main.SelectObject(previous);
}

// Draws the sonar cone's circle at the current position. It needs a connection or the demo, a
// depth and a fix, and gives way to edit mode, the other display layers and the mosaic.
void CKelvorPCView::PaintFootprint(render::PaintFrame& f) {
    const bool live = m_nmeaComSet.m_connected.load() || m_nmeaComSet.m_demoRunning.load();
    if (m_view3D.load() || !m_genSet.m_footPrint || !live || !m_haveDepth || !m_haveFix ||
        m_editMode || m_bottomType.m_displayLayer != 0 || ViewOverlaysMosaicShown(*this))
        return;
    const double s = m_drawScale;
    const int r = overlay::FootprintRadius(m_genSet.m_coneAngle, m_liveDepth, s);
    IntPoint c = LatLonToLocalRotated(m_currentPos, m_referencePos, s);
    // Without this setting the circle stays centred on the position itself. With it,
    // FootprintShift turns the mounting offsets, tilt, latency and velocity into a pixel shift at
    // the current scale.
    if (m_genSet.m_useXYTL) {
        overlay::FootprintOffsetInput in;
        in.depth = m_liveDepth;
        in.tiltDeg = m_genSet.m_tilt;
        in.relPosX = m_genSet.m_relPosX;
        in.relPosY = m_genSet.m_relPosY;
        in.latencyMs = m_genSet.m_latency;
        // The sensor heading counts when it is both present and enabled; otherwise m_heading
        // stands in.
        in.headingDeg =
            (m_haveHeading && m_nmeaComSet.m_useTrueHeading) ? m_sensorHeading : m_heading;
        in.velocityNorth = m_velocityNorth;
        in.velocityEast = m_velocityEast;
        in.courseUp = m_courseUp != 0;
        in.rotation = m_rotation;
        const IntPoint shift = overlay::FootprintShift(in, s);
        c.x += shift.x;
        c.y += shift.y;
    }
    // COLORREF holds blue in the high byte, so 0xE16464 is blue 225, green 100, red 100. The pen
    // is local and must be deselected before it goes out of scope.
    CPen pen(PS_SOLID, 1, 0xE16464);
    CPen* oldPen = f.main.SelectObject(&pen);
    // The null brush leaves the chart visible inside the circle.
    CBrush* oldBrush = f.main.SelectObject(f.main.StockNullBrush());
    // A full circle through (x + r, y): r pixels around the centre, both edges included.
    f.main.Ellipse(c.x - r, c.y - r, c.x + r + 1, c.y + r + 1);
    f.main.SelectObject(oldBrush);
    f.main.SelectObject(oldPen);
}

// Marks the boat in 2D: a chevron at the replay cursor during a mosaic replay, otherwise a cross,
// or a hull and chevron, at the live or edited position. It changes pens freely and does not
// restore the caller's pen.
void CKelvorPCView::PaintBoat(render::PaintFrame& f) {
    CDC& dc = f.main;
    const double s = m_drawScale;
    const CKelvorPCDoc* doc = GetDocument();
    const bool mosaic = ViewOverlaysMosaicShown(*this);
    if (!m_view3D.load()) {
        if (m_sideScan.m_fvReplayRunning.load() && mosaic) {
            const CKvrData pos = m_sideScan.ReplayCursor(false);
            // A zero quality draws nothing at all: the replay branch is already taken, so the live
            // position is not used as a substitute.
            if (pos.quality != 0) {
                dc.SelectObject(&m_overlayPenThick);
                Path(dc, overlay::CourseChevron(LatLonToLocalRotated(pos, m_referencePos, s),
                                                pos.aux1));
            }
        } else if ((doc && doc->m_soundings.GetSize() >= 2) || m_nmeaComSet.m_connected.load()) {
            // In edit mode the selected sounding replaces the live position, provided the index
            // lies inside the document; otherwise the live position remains.
            CKvrData pos = m_currentPos;
            if (m_editMode && doc && m_editIndex >= 0 && m_editIndex < doc->m_soundings.GetSize())
                pos = doc->m_soundings[static_cast<std::size_t>(m_editIndex)].ToKvrData();
            const IntPoint p = LatLonToLocalRotated(pos, m_referencePos, s);
            if (mosaic && m_enetLink.m_fvDrawing.load() && m_enetLink.m_fvArrives.load()) {
                dc.SelectObject(&m_overlayPenGrey);
                const overlay::Segment swath =
                    overlay::SwathLine(p, m_sideScan.m_pingRange, m_sideScan.m_pingHeading, s);
                ViewOverlaysLine(dc, swath.from, swath.to);
            }
            // Without a fix, or while editing, the mark is a cross with no direction.
            if (!m_haveFix || m_editMode) {
                dc.SelectObject(&m_overlayPenThick);
                for (const overlay::Segment& seg : overlay::BoatCross(p))
                    ViewOverlaysLine(dc, seg.from, seg.to);
            } else {
                const bool vector = m_nmeaComSet.m_courseVector != 0;
                if (m_haveHeading) {
                    // A course-up chart is itself turned, so the rotation comes off the heading:
                    // sensor 100 with rotation 30 draws at 70. The result is not wrapped, so 10
                    // with rotation 30 gives -20.
                    const double h = m_sensorHeading - (m_courseUp ? m_rotation : 0);
                    CPen hull(PS_SOLID, 2, 0x0000FF);
                    dc.SelectObject(&hull);
                    const auto outline = overlay::HullOutline(p, h);
                    Path(dc, outline);
                    if (vector) {
                        CPen red(PS_SOLID, 1, 0x0000FF);
                        dc.SelectObject(&red);
                        // The line starts at the outline's first point, but its end is computed
                        // from the boat position p.
                        ViewOverlaysLine(dc, outline[0], overlay::VectorEnd(p, h, m_zoomStep, s));
                    }
                    dc.SelectObject(&m_overlayPenThin);
                }
                const bool panned = m_browseMode == 1;
                const double c =
                    overlay::ChevronAngle(m_heading, m_courseUp != 0, panned, m_rotation);
                dc.SelectObject(&m_overlayPenThick);
                const auto chevron = overlay::CourseChevron(p, c);
                Path(dc, chevron);
                // The grey course vector is left out while a course-up chart follows the boat; it
                // returns once the chart is panned.
                if (vector && (!m_courseUp || panned)) {
                    dc.SelectObject(&m_overlayPenGrey);
                    ViewOverlaysLine(dc, chevron[2], overlay::VectorEnd(p, c, m_zoomStep, s));
                }
            }
        }
    }
    // Reached in 3D as well. PaintTrackLog selects no pen of its own and relies on this one still
    // being selected, since PaintNorthArrow in between restores what it found.
    dc.SelectObject(&m_overlayPenThin);
}

void CKelvorPCView::PaintNorthArrow(render::PaintFrame& f) {
    const bool view3D = m_view3D.load() != 0;
    // A 2D chart that is not course-up needs no arrow, while the 3D view gets one at any rotation.
    if (!view3D && !m_courseUp) return;
    // In 2D the arrow turns against the chart's rotation: a rotation of 30 passes -30.
    const overlay::NorthArrow arrow =
        overlay::NorthArrowAt(view3D ? m_rotation3D : -static_cast<double>(m_rotation));
    CBrush red(0x0000FF), black(RGB(0, 0, 0));
    CPen* oldPen = f.main.SelectObject(&m_overlayPenThin);
    CBrush* oldBrush = f.main.SelectObject(&red);
    f.main.Polygon(arrow.red.data(), 3);
    f.main.SelectObject(&black);
    f.main.Polygon(arrow.black.data(), 3);
    f.main.SelectObject(oldBrush);
    f.main.SelectObject(oldPen);
}

// Joins the logged positions in order with the pen already selected in the frame. Fewer than two
// points make no line.
void CKelvorPCView::PaintTrackLog(render::PaintFrame& f) {
    if (m_view3D.load() || !m_showTrack || m_trackLog.GetSize() < 2) return;
    std::vector<IntPoint> points;
    points.reserve(static_cast<std::size_t>(m_trackLog.GetSize()));
    for (int i = 0; i < m_trackLog.GetSize(); ++i)
        points.push_back(LatLonToLocalRotated(m_trackLog[static_cast<std::size_t>(i)],
                                              m_referencePos, m_drawScale));
    f.main.Polyline(points.data(), static_cast<int>(points.size()));
}

// Draws one of two sources: chart index tracks or community tiles when either is switched on,
// otherwise the track of the records in m_dataRes.
void CKelvorPCView::PaintIndexTracks(render::PaintFrame& f) {
    if (m_view3D.load() || !m_showCfiTracks) return;
    const double s = m_drawScale;
    CDC& dc = f.main;
    if (m_cfiActive || m_genSet.m_showCommunity) {
        // These two sources are not drawn on a course-up chart, and the return also keeps the
        // m_dataRes track from appearing in their place.
        if (m_courseUp) return;
        CPen pen(PS_SOLID, 1, 0xBCBCBC);
        CPen* old = dc.SelectObject(&pen);
        // The chart's lower right corner; together with m_referencePos, its upper left, it bounds
        // the area to draw. OnDraw must have set the reference and chart size for this paint.
        const CKvrData corner = LocalToLatLon(m_referencePos, m_chartWidth, m_chartHeight, s);
        // Community tiles win when both sources are on.
        if (m_genSet.m_showCommunity)
            m_chartIndex.m_socialTiles.DrawTiles(dc, m_referencePos, corner, s);
        else
            m_chartIndex.DrawIndexTracks(dc, m_referencePos, corner, s);
        dc.SelectObject(old);
        return;
    }
    std::vector<IntPoint> points, offsets;
    {
        // The map worker refills these records, so they are read under the lock. The points are
        // copied out and drawn after it is released.
        std::lock_guard lock(m_viewLock);
        const int n = m_dataRes.GetSize();
        if (n < 2) return;
        // Takes every fourth record: ten records give 0, 4 and 8, and up to three at the end are
        // left out.
        for (int i = 0; i < n; i += 4) {
            const CBvDataRes& rec = m_dataRes[static_cast<std::size_t>(i)];
            points.push_back(BvDataResToLocalRotated(rec, m_referencePos, s));
            // The offset is measured from the previously sampled record, i - 4. The first has no
            // predecessor and gets a placeholder, which keeps both vectors index-aligned for
            // TrackPath.
            offsets.push_back(i == 0 ? IntPoint{}
                                     : BvDataResToLocalResRotated(
                                           rec, m_dataRes[static_cast<std::size_t>(i - 4)], s));
        }
    }
    CPen pen(PS_SOLID, 1, 0x808080);
    CPen* old = dc.SelectObject(&pen);
    DrawPath(dc, overlay::TrackPath(points, offsets));
    dc.SelectObject(old);
}

// Draws the document itself when it is a line, then the line records held by the view. Both use
// the same three pens, built on each paint because their look depends on the background map.
void CKelvorPCView::PaintShoreLines(render::PaintFrame& f) {
    if (m_view3D.load() || !m_showShoreLine) return;
    CDC& dc = f.main;
    const double s = m_drawScale;
    const bool background = m_context.m_bkgMap.m_layerOn != 0;
    CPen pens[3];
    for (int i = 0; i < 3; ++i) {
        const overlay::PenSpec spec = overlay::LineStylePen(i, background);
        pens[i].CreatePen(spec.style, spec.width, spec.colour);
    }
    const CKelvorPCDoc* doc = GetDocument();
    if (doc && doc->m_soundings.GetSize() > 0) {
        const CBvData& first = doc->m_soundings[0];
        if (overlay::DocumentIsLine(first.quality, first.attr)) {
            // The attribute indexes pens[3], so this relies on DocumentIsLine accepting no style
            // outside 0 to 2.
            dc.SelectObject(&pens[first.attr]);
            std::vector<IntPoint> points;
            for (int i = 0; i < doc->m_soundings.GetSize(); ++i)
                points.push_back(BvDataToLocalRotated(doc->m_soundings[static_cast<std::size_t>(i)],
                                                      m_referencePos, s));
            // A closed line repeats its first point at the end: four points make five vertices.
            if (overlay::LineIsClosed(first.quality)) points.push_back(points.front());
            dc.Polyline(points.data(), static_cast<int>(points.size()));
        }
    }
    {
        std::lock_guard lock(m_viewLock);
        const int count = m_lineRecords.GetSize();
        // No valid style is -1, so the first accepted line selects its pen whatever the document
        // line left selected. Later lines change pen when the style changes.
        int style = -1;
        std::vector<IntPoint> points;
        // Neighbouring entries bound a line, so the last entry serves as an end alone: starts 0,
        // 5, 9 give records 0 to 4 and 5 to 8.
        for (int j = 0; j + 1 < m_lineStarts.GetSize(); ++j) {
            const int begin = m_lineStarts[static_cast<std::size_t>(j)];
            // Limits the end to the records present; the next check then drops lines that are
            // empty or start beyond them.
            const int end = std::min(m_lineStarts[static_cast<std::size_t>(j + 1)], count);
            if (begin < 0 || begin >= end) continue;
            const CBvDataLev1& first = m_lineRecords[static_cast<std::size_t>(begin)];
            // The unsigned cast catches negative styles with the same test: -1 becomes 4294967295
            // and is skipped.
            if (static_cast<uint32_t>(first.attr) >= 3) continue;
            if (first.attr != style) {
                style = first.attr;
                dc.SelectObject(&pens[style]);
            }
            points.clear();
            for (int i = begin; i < end; ++i)
                points.push_back(BvDataLev1ToLocalRotated(
                    m_lineRecords[static_cast<std::size_t>(i)], m_referencePos, s));
            if (overlay::LineIsClosed(first.quality)) points.push_back(points.front());
            dc.Polyline(points.data(), static_cast<int>(points.size()));
        }
    }
    // The local pens end with this method, so a pen owned by the view must be selected before
    // returning.
    dc.SelectObject(&m_overlayPenThin);
}

// Shows the drawing tool's points in 2D according to the mode: an open line for 1 and 2, a filled
// area for 22, depth-coloured squares for 3 and 33. Other modes draw nothing.
void CKelvorPCView::PaintToolLines(render::PaintFrame& f) {
    const int mode = m_toolMode;
    const int n = m_drawnLine.GetSize();
    if (m_view3D.load() || mode < 1 || n < 1) return;
    CDC& dc = f.main;
    const double s = m_drawScale;
    std::vector<IntPoint> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        points.push_back(
            LatLonToLocalRotated(m_drawnLine[static_cast<std::size_t>(i)], m_referencePos, s));
    const COLORREF green = 0x00FF00, red = 0x0000FF;
    if ((mode == 1 || mode == 2) && n >= 2) {
        // The && binds before the ?:, so red needs mode 2 together with the clear-within setting;
        // mode 1 is always green.
        CPen pen(PS_SOLID, 2, mode == 2 && m_clearWithinArea ? red : green);
        CPen* old = dc.SelectObject(&pen);
        dc.Polyline(points.data(), n);
        dc.SelectObject(old);
    } else if (mode == 22 && n >= 2) {
        CBrush brush(m_clearWithinArea ? red : green);
        CBrush* oldBrush = dc.SelectObject(&brush);
        CPen* oldPen = dc.SelectObject(&m_overlayPenThin);
        // Polygon closes the shape itself. At most 1000 vertices are used: with 1200 points, the
        // edge runs from the 1000th back to the first.
        dc.Polygon(points.data(), std::min(n, 1000));
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    } else if (mode == 3 || mode == 33) {
        // The tide level is added to the depth before the colour is chosen, so the squares follow
        // the corrected depth; with the correction off it adds zero.
        const double tide = m_tideCorr.m_mode >= 1 ? m_tideCorr.m_currentLevel : 0.0;
        for (int i = 0; i < n; ++i) {
            // Keeps the class inside colour entries 0 to 19: class 23 takes entry 19.
            const int c = std::clamp(
                GetColorClass(1, m_drawnLine[static_cast<std::size_t>(i)].depth + tide), 0, 19);
            const auto k = static_cast<std::size_t>(c);
            const IntPoint p = points[static_cast<std::size_t>(i)];
            // A 5 by 5 square centred on the point: x = 100 covers pixels 98 to 102.
            dc.FillSolidRect(
                p.x - 2, p.y - 2, 5, 5,
                RGB(m_depthColors.m_red[k], m_depthColors.m_green[k], m_depthColors.m_blue[k]));
        }
        // As in MFC, FillSolidRect changes the background colour, so white is set again for
        // whatever is drawn next.
        dc.SetBkColor(RGB(255, 255, 255));
    }
}
