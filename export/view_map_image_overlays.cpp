// The map image's overlays and legend as members of the chart view: line records and the
// erasing of colour beyond shorelines, tracks, marker lines, white margins, depth-label text,
// the coordinate grid and waypoints; then the legend band. Every layer is drawn north-up
// through the non-rotating conversions, whatever the view's course-up setting.
#include "app/view_document.h"
#include "engine/coordinates.h"
#include "export/map_image_layout.h"
#include "export/map_image_legend.h"
#include "export/map_image_options.h"
#include "export/map_image_overlays.h"
#include "platform/dc.h"
#include "render/cell_painters.h"
#include "render/color_scale.h"
#include "render/chart_overlays.h"
#include "view/kelvor_view.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

namespace ov = mapimageoverlays;
namespace lg = mapimagelegend;

// Draws the upper layers of a chart image onto a CDC, then the strip below the map. Positions are
// converted with the layout's corner and its pixels per metre, b, which keeps the layers in
// register. Order decides what covers what: lines and tracks come first, the white margins trim
// them, and labels, grid and waypoints go on top untrimmed. The view's own line and track records
// are read under m_viewLock, taken step by step. For the legend, PaintMapImageLegend turns options
// and layout into a LegendBand and PaintLegendBand draws it, so a caller with another layout can
// fill a band itself.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kGrey = RGB(128, 128, 128);

//! The pens of the line layers: 0 solid of the given width, 1 dashed, 2 dash-dot.
struct LinePens {
    explicit LinePens(int solidWidth)
        : pens{CPen(PS_SOLID, solidWidth, 0), CPen(PS_DASH, 1, 0), CPen(PS_DASHDOT, 1, 0)} {}
    // Indexed directly by a record's attr, so callers must check that it lies in 0 to 2 before
    // selecting a pen.
    CPen pens[3];
};

//! Draws `points` as one polyline, closed back to the first point when `closed`.
void Polyline(CDC& dc, std::vector<IntPoint>& points, bool closed) {
    // Closing reads points.front(), which needs at least one point.
    if (points.empty()) return;
    // The closing point is added to the caller's own vector, so a vector used for several lines
    // has to be cleared before each.
    if (closed) points.push_back(points.front());
    dc.Polyline(points.data(), static_cast<int>(points.size()));
}

void DrawCentred(CDC& dc, const QString& text, IntRect box) {
    dc.DrawText(text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

} // namespace

// The thin pen is the resting state between steps: a step that selects its own pen puts thin back
// before that pen goes out of scope. The caller's pen and background mode are restored at the end.
void CKelvorPCView::PaintMapImageOverlays(CDC& dc, const MapImParas& options,
                                          const CMapImageLayout& layout) {
    const int b = layout.b;
    const int W = layout.width, H = layout.height, H0 = layout.mapHeight;
    const CKvrData corner = layout.corner;
    CPen thin(PS_SOLID, 1, 0);
    CPen* const previousPen = dc.SelectObject(&thin);
    const int previousBkMode = dc.GetBkMode();

    // 1. Line records.
    dc.SetBkColor(kWhite);
    {
        LinePens pens(layout.shorePen);
        const CKelvorPCDoc* doc = GetDocument();
        if (doc && doc->m_soundings.GetSize() > 0) {
            const CBvData& first = doc->m_soundings[0];
            // The first sounding decides for all of them: its quality says whether they form a
            // line at all and whether it is closed, and its attr picks the pen. The unsigned cast
            // makes a negative attr fail the test too.
            if (first.quality >= 1001 && first.quality <= 1004 &&
                static_cast<uint32_t>(first.attr) < 3) {
                dc.SelectObject(&pens.pens[first.attr]);
                std::vector<IntPoint> points;
                for (int i = 0; i < doc->m_soundings.GetSize(); ++i)
                    points.push_back(
                        BvDataToLocal(doc->m_soundings[static_cast<std::size_t>(i)], corner, b));
                Polyline(dc, points, overlay::LineIsClosed(first.quality));
            }
        }
        // Held to the end of this block, so the drawing and the erasing below both see the same
        // records.
        std::lock_guard lock(m_viewLock);
        const int count = m_lineRecords.GetSize();
        // Calls body once per line with its record range and first record. m_lineStarts holds the
        // first index of each line and a closing entry, so n entries make n - 1 lines. With starts
        // 0, 5, 9 and only 8 records the ranges are 0 to 4 and 5 to 7, the last end being cut to
        // the count. Empty or negative ranges are skipped, so body can rely on at least one
        // record.
        const auto forLines = [&](auto&& body) {
            for (int j = 0; j + 1 < m_lineStarts.GetSize(); ++j) {
                const int begin = m_lineStarts[static_cast<std::size_t>(j)];
                const int end = std::min(m_lineStarts[static_cast<std::size_t>(j + 1)], count);
                if (begin < 0 || begin >= end) continue;
                body(begin, end, m_lineRecords[static_cast<std::size_t>(begin)]);
            }
        };
        // No valid attr equals -1, so the first line drawn selects its pen whatever the soundings
        // left selected.
        int style = -1;
        std::vector<IntPoint> points;
        forLines([&](int begin, int end, const CBvDataLev1& first) {
            // Qualities from 1005 up are left to the marker-line step, which has its own option
            // and pen width.
            if (first.quality >= 1005 || static_cast<uint32_t>(first.attr) >= 3) return;
            if (first.attr != style) {
                style = first.attr;
                dc.SelectObject(&pens.pens[style]);
            }
            points.clear();
            for (int i = begin; i < end; ++i)
                points.push_back(
                    BvDataLev1ToLocal(m_lineRecords[static_cast<std::size_t>(i)], corner, b));
            Polyline(dc, points, overlay::LineIsClosed(first.quality));
        });
        // Colour that spilled past a shoreline is painted over with the colour beyond it.
        if (!m_genSet.m_isoLines2D) {
            forLines([&](int begin, int end, const CBvDataLev1& first) {
                // Only lines with attr 0, the solid ones, bound the colour; dashed and dash-dot
                // lines erase nothing.
                if (first.quality >= 1005 || first.attr != 0) return;
                // The quality tells on which side of the drawing direction the colour is erased:
                // 1001 and 1003 give side 0, the others side 1. Reversing the order of a line's
                // points would therefore erase the opposite side.
                const int side = first.quality == 1001 || first.quality == 1003 ? 0 : 1;
                points.clear();
                for (int i = begin; i < end; ++i)
                    points.push_back(
                        BvDataLev1ToLocal(m_lineRecords[static_cast<std::size_t>(i)], corner, b));
                if (overlay::LineIsClosed(first.quality)) points.push_back(points.front());
                // Works segment by segment from the second point, so a line of a single point
                // erases nothing.
                for (std::size_t i = 1; i < points.size(); ++i)
                    EraseImageLine(&dc, points[i - 1].x, points[i - 1].y, points[i].x,
                                   points[i].y, b, side);
            });
        }
        dc.SelectObject(&thin);
    }

    // 2. Tracks.
    if (options.m_tracks) {
        CPen grey(PS_SOLID, 1, kGrey);
        dc.SelectObject(&grey);
        // Index or community tracks take the place of the view's own track, and community tiles
        // win when both are switched on.
        if (m_showCfiTracks || m_genSet.m_showCommunity) {
            const CKvrData bottomRight = LocalToLatLon(corner, W, H, b);
            if (m_genSet.m_showCommunity)
                m_chartIndex.m_socialTiles.DrawTiles(dc, corner, bottomRight, b);
            else
                m_chartIndex.DrawIndexTracks(dc, corner, bottomRight, b);
        } else {
            std::lock_guard lock(m_viewLock);
            const int n = m_dataRes.GetSize();
            if (n >= 2) {
                const IntPoint p0 = BvDataResToLocal(m_dataRes[0], corner, b);
                dc.MoveTo(p0.x, p0.y);
                // Every fourth record is a point of the track: of 10 records, 0, 4 and 8 are used.
                // The loop's step and the i - 4 below have to change together, or the gap test
                // would measure a different stretch from the one drawn.
                for (int i = 4; i < n; i += 4) {
                    const CBvDataRes& r = m_dataRes[static_cast<std::size_t>(i)];
                    const CBvDataRes& before = m_dataRes[static_cast<std::size_t>(i - 4)];
                    // Metres east and north of the record four places earlier, north-up.
                    const IntPoint metres =
                        coords::LatLonToLocal(r.lat, r.lon, before.lat, before.lon, 0);
                    const IntPoint p = BvDataResToLocal(r, corner, b);
                    // The gap is judged in metres, not pixels, so the track breaks at the same
                    // places at every image resolution. After a break the pen moves without
                    // drawing and the track goes on from the new point.
                    if (ov::TrackGap(metres.x, metres.y))
                        dc.MoveTo(p.x, p.y);
                    else
                        dc.LineTo(p.x, p.y);
                }
            }
        }
        dc.SelectObject(&thin);
    }

    // 3. Marker lines.
    if (options.m_markerLines) {
        std::lock_guard lock(m_viewLock);
        LinePens pens(ov::MarkerPenWidth(options.m_markerLineWidth));
        const int count = m_lineRecords.GetSize();
        std::vector<IntPoint> points;
        for (int j = 0; j + 1 < m_lineStarts.GetSize(); ++j) {
            const int begin = m_lineStarts[static_cast<std::size_t>(j)];
            const int end = std::min(m_lineStarts[static_cast<std::size_t>(j + 1)], count);
            if (begin < 0 || begin >= end) continue;
            const CBvDataLev1& first = m_lineRecords[static_cast<std::size_t>(begin)];
            // Quality 1005 is an open marker line and 1006 a closed one, as the call to Polyline
            // below shows. The attr check protects the pen index.
            if ((first.quality != 1005 && first.quality != 1006) ||
                static_cast<uint32_t>(first.attr) >= 3)
                continue;
            dc.SelectObject(&pens.pens[first.attr]);
            points.clear();
            for (int i = begin; i < end; ++i)
                points.push_back(
                    BvDataLev1ToLocal(m_lineRecords[static_cast<std::size_t>(i)], corner, b));
            Polyline(dc, points, first.quality == 1006);
        }
        dc.SelectObject(&thin);
    }

    // 4. White margins.
    const int t = ov::MarginThickness(b, layout.shorePen);
    // The strips hide line ends and erased colour that ran into the border. They must follow the
    // line layers and come before the labels, which may lie on the border and would be wiped out.
    if (t > 0) {
        dc.FillSolidRect(IntRect{0, 0, W, t}, kWhite);
        dc.FillSolidRect(IntRect{0, 0, t, H}, kWhite);
        dc.FillSolidRect(IntRect{W - t, 0, W, H}, kWhite);
        // This strip runs to the bottom of the image, not just over the map's lower border. With
        // H0 = 1000, H = 1100 and t = 10 it clears rows 990 to 1099, legend band included.
        dc.FillSolidRect(IntRect{0, H0 - t, W, H}, kWhite);
    }
    // Holds for the grid and waypoint text; the label step sets its own mode and returns to this
    // one.
    dc.SetBkMode(TRANSPARENT);

    // 5. Depth-label text.
    if (options.m_depthLabels && m_mapValid) {
        const unsigned savedAlign = dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        // On a map of contour lines alone, an opaque background breaks the line behind the number
        // so that it can be read. Over colours or a mosaic the text is transparent, so no white
        // boxes cover the picture.
        const bool opaque = m_genSet.m_isoLines2D && m_sideScan.m_mosaicShown != 1;
        const int savedMode = dc.SetBkMode(opaque ? OPAQUE : TRANSPARENT);
        const bool slanted = options.m_labelStyle == 0;
        const int fh = ov::LabelFontHeight(b, options.m_labelSize);
        for (int i = 0; i < layout.labels.GetSize(); ++i) {
            const CKvrData& label = layout.labels[static_cast<std::size_t>(i)];
            CFont font;
            // A font carries its own angle, so slanted labels each need a new one, turned by the
            // label's aux1.
            font.CreateFont(fh, 0, slanted ? static_cast<int>(label.aux1) : 0, FW_NORMAL,
                            QStringLiteral("Arial"));
            CFont* const previousFont = dc.SelectObject(&font);
            const QString text = ov::DepthLabelText(label.depth, options.m_labelFormat);
            const IntPoint p = LatLonToLocal(label, corner, b);
            const IntSize extent = dc.GetTextExtent(text);
            const ov::DepthLabelPlacement place =
                ov::PlaceDepthLabel(p, label.aux1, slanted, extent, fh, b);
            bool failed = false;
            // DepthLabelBoxed is asked twice. First, with no failure, it decides whether TextOut
            // is tried at all; then it gets the result, so that a label whose TextOut failed can
            // still be drawn centred in its box.
            if (!ov::DepthLabelBoxed(m_genSet.m_tilt, slanted, false))
                failed = !dc.TextOut(place.reference.x, place.reference.y, text);
            if (ov::DepthLabelBoxed(m_genSet.m_tilt, slanted, failed)) {
                IntRect box = place.box;
                DrawCentred(dc, text, box);
            }
            // The font ends with this pass of the loop and must not stay selected.
            dc.SelectObject(previousFont);
        }
        dc.SetBkMode(savedMode);
        dc.SetTextAlign(savedAlign);
    }

    // 6. Grid.
    if (options.m_grid) {
        // The last pixel of the map part, without the legend band, so grid lines and waypoints are
        // chosen for the map area only.
        const CKvrData se = LocalToLatLon(corner, W - 1, H0 - 1, b);
        const double north = corner.lat, west = corner.lon, south = se.lat, east = se.lon;
        const double step = ov::GridStepMinutes(options.m_gridSeparation, north, south, east, west);
        const std::vector<double> lats = ov::GridLines(south, north, step);
        const std::vector<double> lons = ov::GridLines(west, east, step);
        const auto pixel = [&](double lat, double lon) {
            CKvrData p;
            p.lat = lat;
            p.lon = lon;
            return LatLonToLocal(p, corner, b);
        };
        const int fh = ov::LabelFontHeight(b, options.m_gridLabelSize);
        // Leaves room at the top of each meridian for its longitude label. With b = 2 and a label
        // size of 10 the line starts 2 * 10 * 1.6 + 5 = 37 pixels lower; without longitude labels
        // it starts at the edge.
        const int skip = options.m_gridLong ? static_cast<int>(b * options.m_gridLabelSize * 1.6 + 5)
                                            : 0;
        for (const double lat : lats) {
            const IntPoint a = pixel(lat, west), e = pixel(lat, east);
            dc.MoveTo(a.x, a.y);
            dc.LineTo(e.x, e.y);
        }
        for (const double lon : lons) {
            const IntPoint a = pixel(north, lon), e = pixel(south, lon);
            dc.MoveTo(a.x, a.y + skip);
            dc.LineTo(e.x, e.y);
        }
        if (options.m_gridLat || options.m_gridLong) {
            CFont font;
            font.CreateFont(fh, 0, 0, FW_NORMAL, QStringLiteral("Arial"));
            CFont* const previousFont = dc.SelectObject(&font);
            if (options.m_gridLat)
                for (const double lat : lats) {
                    const QString text = ov::LatitudeLabel(lat);
                    // Labels stay inside the map, whole, near its edges too.
                    IntRect box = ov::MovedInside(
                        ov::LatitudeLabelBox(pixel(lat, west), dc.GetTextExtent(text)), W, H0);
                    dc.DrawText(text, box, DT_LEFT | DT_SINGLELINE);
                }
            if (options.m_gridLong)
                for (const double lon : lons) {
                    const QString text = ov::LongitudeLabel(lon);
                    DrawCentred(dc, text,
                                ov::MovedInside(ov::LongitudeLabelBox(pixel(north, lon),
                                                                      dc.GetTextExtent(text)),
                                                W, H0));
                }
            dc.SelectObject(previousFont);
        }
    }

    // 7. Waypoints.
    if (options.m_waypoints) {
        const CWaypoints& store = Context().m_waypoints;
        std::vector<int> visible;
        store.CollectInArea(corner, LocalToLatLon(corner, W - 1, H0 - 1, b), visible);
        // The size option is scaled by b, so symbols keep their size relative to the map. With b =
        // 2 and a size of 15, s is 30, the pen width w is 3, the half size hs is 15 and the font
        // height 48. The floor of 1 keeps the pen visible when s is below 10.
        const int s = b * options.m_waypointSize;
        const int w = std::max(1, s / 10), hs = s / 2;
        CFont font;
        font.CreateFont(static_cast<int>(s * 1.6), 0, 0, FW_NORMAL, QStringLiteral("Arial"));
        CFont* const previousFont = dc.SelectObject(&font);
        CPen pen(PS_SOLID, w, 0);
        dc.SelectObject(&pen);
        for (const int index : visible) {
            if (index < 0 || index >= store.m_positions.GetSize()) continue;
            const CKvrData& wp = store.m_positions[static_cast<std::size_t>(index)];
            const IntPoint p = LatLonToLocal(wp, corner, b);
            const int x = p.x, y = p.y;
            const QString name = store.Name(index);
            const IntSize tx = dc.GetTextExtent(name);
            // attr 2 shows the name alone, centred on the position; attr 0 shows symbol and name,
            // and other values the symbol only.
            if (wp.attr == 2) {
                DrawCentred(dc, name,
                            {x - tx.cx / 2 - 2, y - tx.cy / 2 - 2, x + tx.cx / 2 + 2,
                             y + tx.cy / 2 + 2});
                continue;
            }
            const int set = static_cast<int>(wp.aux1), number = static_cast<int>(wp.aux2);
            // A positive set takes an icon from the store. Otherwise the number picks one of the
            // three shapes drawn here, and any other number draws no symbol, though the name may
            // still follow.
            if (set > 0) {
                store.DrawIcon(dc, p, set, number);
            } else if (number == 0) {
                // One unbroken stroke: a short bar and a small diamond around the position, then a
                // staff up to 2 * s above it with a square of side s at its top. For s = 30 the
                // square spans 60 to 30 pixels above the position.
                const IntPoint path[] = {{x + w, y},           {x, y + w + 1}, {x - w - 1, y},
                                         {x, y - w - 1},       {x + w + 1, y}, {x, y + w + 1},
                                         {x, y - 2 * s},       {x + s, y - 2 * s},
                                         {x + s, y - s},       {x, y - s}};
                dc.MoveTo(x - w, y);
                for (const IntPoint& q : path) dc.LineTo(q.x, q.y);
            } else if (number == 1) {
                dc.FillSolidRect(IntRect{x - w, y - hs, x + w, y + hs}, 0);
                dc.FillSolidRect(IntRect{x - hs, y - w, x + hs, y + w}, 0);
                dc.SetBkColor(kWhite);
            } else if (number == 2) {
                // Two diamonds, one inside the other, with half-widths of 24 and 18 pixels for s =
                // 30.
                for (const int d : {static_cast<int>(0.8 * s), static_cast<int>(0.6 * s)}) {
                    const IntPoint diamond[] = {
                        {x, y - d}, {x + d, y}, {x, y + d}, {x - d, y}, {x, y - d}};
                    dc.Polyline(diamond, 5);
                }
            }
            if (wp.attr == 0) {
                // The name starts further right of a stored icon than of a drawn shape. These
                // offsets are plain pixels and do not grow with s.
                const IntPoint at = set > 0 ? IntPoint{x + 15, y + 5}
                                            : number > 0 ? IntPoint{x + 10, y} : IntPoint{x + 4, y};
                IntRect box{at.x, at.y, at.x + tx.cx + 2, at.y + tx.cy + 2};
                dc.DrawText(name, box, DT_LEFT | DT_TOP | DT_SINGLELINE);
            }
        }
        dc.SelectObject(previousFont);
    }

    dc.SelectObject(previousPen);
    dc.SetBkMode(previousBkMode);
}

// Decides what the band shows and leaves all drawing to PaintLegendBand. The area text is not set,
// so that line is left out here.
void CKelvorPCView::PaintMapImageLegend(CDC& dc, const MapImParas& options,
                                        const CMapImageLayout& layout) {
    lg::LegendBand band;
    band.width = layout.width;
    band.height = layout.height;
    band.x0 = 5 * layout.b;
    band.right = layout.width - 5 * layout.b;
    // The colour bar is dropped where it would explain nothing: over a mosaic, and on a contour
    // map drawn all in black.
    band.colourBar = m_sideScan.m_mosaicShown != 1 && !(m_genSet.m_isoLines2D && options.m_allBlack);
    band.contourLineBars = m_genSet.m_isoLines2D != 0;
    band.legend = options.m_legend != 0;
    band.mapName = options.m_mapName;
    if (band.legend) {
        // Both end cells count, so -50 to 49 gives 100. The layout's margin is left out, which
        // fits the scale bar to the data rather than to the image.
        const int w = layout.maxX - layout.minX + 1;
        band.scaleBar = mapimagelegend::ScaleBarFor(w, m_metricLengths != 0);
        band.pixelsPerMetre = layout.b;
    }
    PaintLegendBand(dc, band);
}

// Draws a band from its fields and the view's colour and depth settings, for the flat map and the
// 3D snapshot alike. Nearly all distances are multiples of k, which comes from the image width, so
// the legend keeps its proportions as the image grows.
void CKelvorPCView::PaintLegendBand(CDC& dc, const lg::LegendBand& band) {
    const int W = band.width, H = band.height;
    const int k = lg::LegendScale(W);
    CFont font;
    font.CreateFont(lg::PointFontHeight(k), 0, 0, FW_NORMAL, QStringLiteral("Arial"));
    CFont* const previousFont = dc.SelectObject(&font);
    CPen thin(PS_SOLID, 1, 0);
    CPen* const previousPen = dc.SelectObject(&thin);
    const int previousMode = dc.SetBkMode(OPAQUE);
    dc.SetBkColor(kWhite);
    const QString credit = lg::CreditText();

    // Without a legend the map may reach this far down, so only the credit is drawn, in a tight
    // box at the lower right.
    if (!band.legend) {
        const IntSize c = dc.GetTextExtent(credit);
        DrawCentred(dc, credit, {W - c.cx - 11, H - c.cy - 5, W - 9, H - 5});
    } else {
        const int x0 = band.x0, yc = lg::MiddleLine(H, k), u = lg::BoxTop(H, k);
        dc.FillSolidRect(IntRect{0, lg::BandTop(H, k), W, H}, kWhite);
        if (band.colourBar) {
            // Bottom layers 1 and 2 use the bottom scale; any other layer gets the depth colours.
            const bool bottom = m_bottomType.m_displayLayer == 1 || m_bottomType.m_displayLayer == 2;
            const CColorScale& colours = bottom ? m_bottomType.m_colors : m_depthColors;
            for (const lg::ColourBox& box : lg::ColourBoxes(x0, u, k, band.contourLineBars))
                dc.FillSolidRect(box.rect, render::PaletteColour(colours, box.colourClass));
            // White is set again because solid fills, as in MFC, can leave their own colour as the
            // background, and the numbers below are drawn opaque.
            dc.SetBkColor(kWhite);
            // Eleven ticks make ten equal parts. With x0 = 10 and k = 2 they run from 50 to 450 in
            // steps of 40, the same ends as the line drawn after them.
            for (int j = 0; j <= 10; ++j) {
                dc.MoveTo(x0 + 20 * k + 20 * k * j, u + 12 * k);
                dc.LineTo(x0 + 20 * k + 20 * k * j, u + 19 * k);
            }
            dc.MoveTo(x0 + 20 * k, u + 15 * k);
            dc.LineTo(x0 + 220 * k, u + 15 * k);
            const IntPoint frame[] = {{x0 + 5 * k, u - 4 * k},
                                      {x0 + 235 * k, u - 4 * k},
                                      {x0 + 235 * k, u + 34 * k},
                                      {x0 + 5 * k, u + 34 * k},
                                      {x0 + 5 * k, u - 4 * k}};
            dc.Polyline(frame, 5);
            const lg::DepthNumbers n = lg::RangeNumbers(m_genSet.m_minDepth, m_genSet.m_maxDepth,
                                                        m_genSet.m_units == 0,
                                                        m_bottomType.m_displayLayer >= 1);
            // The low and middle boxes are centred close to the first and sixth ticks, at 20 * k
            // and 120 * k. The high number is right-aligned instead, so a long one grows to the
            // left and stays inside the frame.
            IntRect low{x0 + k, u + 18 * k, x0 + 40 * k, u + 38 * k};
            IntRect middle{x0 + 101 * k, u + 18 * k, x0 + 140 * k, u + 38 * k};
            IntRect high{x0 + 201 * k, u + 18 * k, x0 + 233 * k, u + 38 * k};
            dc.DrawText(n.low, low, DT_CENTER | DT_TOP | DT_SINGLELINE);
            dc.DrawText(n.middle, middle, DT_CENTER | DT_TOP | DT_SINGLELINE);
            dc.DrawText(n.high, high, DT_RIGHT | DT_TOP | DT_SINGLELINE);
        }
        if (band.scaleBar) {
            // The bar is drawn at the map's true scale: 50 metres at 4 pixels per metre are 200
            // pixels, which in an image 1000 wide run from 400 to 600.
            const int L = band.scaleBar->metres * band.pixelsPerMetre;
            const int x1 = W / 2 - L / 2;
            dc.MoveTo(x1, yc + 10 * k);
            dc.LineTo(x1 + L, yc + 10 * k);
            dc.MoveTo(x1, yc + 10 * k);
            dc.LineTo(x1, yc + 3);
            dc.MoveTo(x1 + L, yc + 10 * k);
            dc.LineTo(x1 + L, yc + 3);
            const IntSize c = dc.GetTextExtent(band.scaleBar->text);
            DrawCentred(dc, QStringLiteral("0"),
                        {x1 - c.cx / 2 - 2, yc - c.cy - 2, x1 + c.cx / 2 + 3, yc});
            DrawCentred(dc, band.scaleBar->text,
                        {x1 + L - c.cx / 2 - 2, yc - c.cy - 2, x1 + L + c.cx / 2 + 2, yc});
        }
        if (!band.areaText.isEmpty())
            DrawCentred(dc, band.areaText, {x0 + 5 * k, u + 38 * k, x0 + 235 * k, u + 54 * k});
        // An empty name measures zero, so the credit alone sets the size of the box.
        const IntSize name = band.mapName.isEmpty() ? IntSize{} : dc.GetTextExtent(band.mapName);
        const IntSize c = dc.GetTextExtent(credit);
        const int bw = lg::NameBoxWidth(name.cx, c.cx, k);
        // The taller of the two texts sets both halves, which keeps the dividing line on yc, level
        // with the scale bar's labels.
        const int bh = std::max(name.cy, c.cy);
        // The box is fixed at its right edge, so a longer map name widens it to the left.
        const int R = band.right, Lx = R - bw;
        const IntPoint box[] = {{Lx, yc - bh - 6}, {Lx, yc + bh + 6}, {R, yc + bh + 6},
                                {R, yc - bh - 6},  {Lx, yc - bh - 6}};
        dc.Polyline(box, 5);
        dc.MoveTo(Lx, yc);
        dc.LineTo(R, yc);
        DrawCentred(dc, band.mapName, {Lx + 1, yc - bh - 5, R - 1, yc - 1});
        DrawCentred(dc, credit, {Lx - 1, yc + 1, R + 1, yc + bh + 5});
    }
    // The font and the pen are locals, so the caller's own must be selected again before they are
    // destroyed.
    dc.SetBkMode(previousMode);
    dc.SelectObject(previousPen);
    dc.SelectObject(previousFont);
}
