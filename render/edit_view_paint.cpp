/*
 * Draws the sounding editor's frame into an off-screen image of the client area and copies it to
 * the target in one go. PaintPlan runs the helpers in a fixed order on one shared DC, so later
 * steps cover earlier ones. They read their data from PlanInput, and PlanResult takes back the
 * legend's place, the status-pane texts and a map error. White has two jobs: it is the ground of
 * the drawing and the transparent key when CopyOut lays the drawing over the background map.
 * CopyOut also changes flags of the map object when there is an error to report.
 */
#include "render/edit_view_paint.h"

#include "app/chart_index.h"
#include "engine/coordinates.h"
#include "layers/bkg_map.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"
#include "render/hdop_text.h"
#include "render/chart_legends.h"
#include "render/chart_overlays.h"
#include "render/chart_readouts.h"
#include "render/color_class.h"
#include "render/sounder_panel.h"
#include "render/waypoint_marks.h"
#include "waypoints/waypoints.h"

#include <algorithm>
#include <vector>

namespace editpaint {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The origin decides what the result means: with the plan's top-left corner it is a client pixel,
// with the plan centre an offset from the middle. With s = 1.0 the result is in metres.
template <class Point>
IntPoint Pixel(const Point& p, const CKvrData& origin, double s) {
    return coords::LatLonToLocal(p.lat, p.lon, origin.lat, origin.lon, s);
}

// The planes are indexed without a check, so k must lie in 0 to 20.
COLORREF ClassColour(const CColorScale& t, int k) {
    return PALETTERGB(t.m_red[k], t.m_green[k], t.m_blue[k]);
}

// Step 4: soundings as squares of 2h + 1 pixels, placed from the plan centre; those outside the
// plan are skipped before any drawing.
template <class Record>
void PaintSoundingSquares(CDC& dc, const PlanInput& in, const CArray<Record>& records, int h) {
    const CColorScale& colours = *in.depthColors;
    const int halfW = in.planWidth / 2, halfH = in.planHeight / 2;
    for (const Record& r : records) {
        // Measured from the centre, so the plan test below is symmetric. For planWidth 800, halfW
        // is 400: offsets -399 to 399 pass and land on pixels 1 to 799.
        const IntPoint p = Pixel(r, in.centre, in.pixelsPerMetre);
        if (p.x <= -halfW || p.x >= halfW || p.y <= -halfH || p.y >= halfH) continue;
        const int k = render::GetColorClassInRange(1, r.depth, in.minDepth, in.maxDepth,
                                                   in.metricDepth ? 1 : 0);
        const int x = p.x + halfW, y = p.y + halfH;
        // The right and bottom edges are exclusive, hence the + 1; h = 0 still gives one pixel.
        dc.FillSolidRect(IntRect{x - h, y - h, x + h + 1, y + h + 1}, ClassColour(colours, k));
    }
}

// Marks the edited sounding, or the last position outside edit mode, with a diagonal cross
// reaching 10 pixels each way. A document of one sounding or none gets no cross.
void PaintEditCross(CDC& dc, const PlanInput& in) {
    const CBvDataArray& doc = *in.soundings;
    if (doc.GetSize() <= 1) return;
    CKvrData at = in.lastPosition;
    if (in.editMode) {
        // An index outside the document, such as the default -1, draws nothing rather than falling
        // back to the last position.
        if (in.editIndex < 0 || in.editIndex >= doc.GetSize()) return;
        at = doc[static_cast<std::size_t>(in.editIndex)].ToKvrData();
    }
    const IntPoint p = Pixel(at, in.planTopLeft, in.pixelsPerMetre);
    CPen wide(PS_SOLID, 3, kBlack);
    CPen* old = dc.SelectObject(&wide);
    dc.MoveTo(p.x - 10, p.y - 10);
    dc.LineTo(p.x + 10, p.y + 10);
    dc.MoveTo(p.x - 10, p.y + 10);
    dc.LineTo(p.x + 10, p.y - 10);
    // The old pen goes back before `wide` is destroyed, otherwise the DC would be left with a pen
    // that no longer exists.
    dc.SelectObject(old);
}

// Draws with the pen that is current, the thin black one PaintPlan selects beforehand. Fewer than
// two points make no line.
void PaintTrackLog(CDC& dc, const PlanInput& in) {
    if (!in.showTrack || !in.trackLog || in.trackLog->GetSize() < 2) return;
    std::vector<IntPoint> points;
    points.reserve(static_cast<std::size_t>(in.trackLog->GetSize()));
    for (const CKvrData& p : *in.trackLog)
        points.push_back(Pixel(p, in.planTopLeft, in.pixelsPerMetre));
    dc.Polyline(points.data(), static_cast<int>(points.size()));
}

// Step 7: the tracks of the indexed files, or every fourth sounding of the other files.
void PaintOtherTracks(CDC& dc, const PlanInput& in, const CKvrData& bottomRight) {
    if (!in.showCfiTracks) return;
    CPen grey(PS_SOLID, 1, RGB(128, 128, 128));
    CPen* old = dc.SelectObject(&grey);
    // With the chart index active the loaded soundings are not used for tracks, even when the
    // index pointer is null.
    if (in.chartIndexActive) {
        if (in.chartIndex)
            in.chartIndex->DrawOtherIndexTracks(in.documentPath, dc, in.planTopLeft, bottomRight,
                                                in.pixelsPerMetre);
    } else if (in.otherSoundings && in.otherSoundings->GetSize() > 4) {
        const CBvDataResArray& other = *in.otherSoundings;
        // Two parallel lists: the client pixel of each point taken, and its distance in metres
        // from the point taken before it. The jump test therefore does not depend on the zoom.
        std::vector<IntPoint> points, offsets;
        // With 10 soundings the points are 0, 4 and 8, and the third offset runs from sounding 4
        // to sounding 8.
        for (int i = 0; i < other.GetSize(); i += 4) {
            const CBvDataRes& r = other[static_cast<std::size_t>(i)];
            points.push_back(Pixel(r, in.planTopLeft, in.pixelsPerMetre));
            // A jump of more than 100 m on either axis starts a new line.
            offsets.push_back(
                i == 0 ? IntPoint{}
                       : Pixel(r, other[static_cast<std::size_t>(i - 4)].ToKvrData(), 1.0));
        }
        // A point flagged `draw` is joined to the one before; any other just moves the pen and so
        // leaves a gap.
        for (const overlay::PathPoint& p : overlay::TrackPath(points, offsets, 100)) {
            if (p.draw)
                dc.LineTo(p.p.x, p.p.y);
            else
                dc.MoveTo(p.p.x, p.p.y);
        }
    }
    dc.SelectObject(old);
}

// Step 8: a document that is a line, then the other files' lines, each with its style's pen.
void PaintLines(CDC& dc, const PlanInput& in) {
    if (!in.showShoreLine) return;
    // One pen for each line style 0 to 2, made up front because the lines pick theirs by `attr`.
    // The pens must outlive their use by the DC, so the old pen is selected again at the end.
    CPen pens[3];
    for (int i = 0; i < 3; ++i) {
        const overlay::PenSpec spec = overlay::LineStylePen(i, false);
        pens[i].CreatePen(spec.style, spec.width, spec.colour);
    }
    CPen* old = dc.GetCurrentPen();
    std::vector<IntPoint> points;
    const CBvDataArray& doc = *in.soundings;
    // The first record speaks for the whole document: its quality and attr tell whether it is a
    // line, its attr picks the pen and its quality tells whether the line is closed.
    if (doc.GetSize() > 0 && overlay::DocumentIsLine(doc[0].quality, doc[0].attr)) {
        dc.SelectObject(&pens[doc[0].attr]);
        for (const CBvData& r : doc) points.push_back(Pixel(r, in.planTopLeft, in.pixelsPerMetre));
        // Polyline does not close a figure by itself, so the first point is repeated as the last.
        if (overlay::LineIsClosed(doc[0].quality)) points.push_back(points.front());
        dc.Polyline(points.data(), static_cast<int>(points.size()));
    }
    if (in.lines && in.lineStarts) {
        const CBvDataLev1Array& lines = *in.lines;
        const CArray<int>& starts = *in.lineStarts;
        // Neighbouring starts bound one line, so the list needs one entry more than there are
        // lines. Starts 0, 5, 9 give records 0 to 4 and 5 to 8.
        for (int j = 0; j + 1 < starts.GetSize(); ++j) {
            const int begin = starts[static_cast<std::size_t>(j)];
            // The end is capped at the record count, so a boundary beyond the array cannot lead
            // the loop past it.
            const int end = std::min(starts[static_cast<std::size_t>(j + 1)], lines.GetSize());
            // Skips empty or reversed segments; after this `first` and points.front() exist.
            if (begin < 0 || begin >= end) continue;
            const CBvDataLev1& first = lines[static_cast<std::size_t>(begin)];
            // The unsigned cast turns a negative attr into a large number, so one comparison
            // rejects both -1 and 3, which have no pen.
            if (static_cast<uint32_t>(first.attr) >= 3) continue;
            dc.SelectObject(&pens[first.attr]);
            // The vector is shared by the lines and may still hold the document's own points.
            points.clear();
            for (int i = begin; i < end; ++i)
                points.push_back(
                    Pixel(lines[static_cast<std::size_t>(i)], in.planTopLeft, in.pixelsPerMetre));
            if (overlay::LineIsClosed(first.quality)) points.push_back(points.front());
            dc.Polyline(points.data(), static_cast<int>(points.size()));
        }
    }
    dc.SelectObject(old);
}

// Step 9: grid lines anchored at the grid origin across the whole client area; the spacing's
// text for status pane 1.
QString PaintGrid(CDC& dc, const PlanInput& in) {
    if (!in.showGrid) return QString();
    // The spacing comes in metres and becomes pixels through s below. The text returned at the end
    // is made from the same zoom step and unit.
    const double spacing = overlay::DistanceGridSpacing(in.zoomStep, in.unitsDistance).metres;
    const double s = in.pixelsPerMetre;
    if (spacing > 0.0 && s > 0.0) {
        const IntPoint o = Pixel(in.gridOrigin, in.planTopLeft, s);
        // Lines needed for the longer side, plus spares for the cut-off fraction and the anchor's
        // shift. A plan of 800 x 600 pixels at 2 pixels per metre is 400 x 300 m; with 100 m
        // spacing that gives max(5, 4) + 1 = 6.
        const int n = std::max(static_cast<int>(in.planWidth / s / spacing) + 1,
                               static_cast<int>(in.planHeight / s / spacing) + 1) +
                      1;
        for (const int x : overlay::GridLinePositions(o.x, spacing * s, n)) {
            dc.MoveTo(x, 0);
            // GDI's LineTo leaves out its end point, so the line aims past the client edge to
            // reach it.
            dc.LineTo(x, in.clientHeight + 1);
        }
        for (const int y : overlay::GridLinePositions(o.y, spacing * s, n)) {
            dc.MoveTo(0, y);
            dc.LineTo(in.clientWidth + 1, y);
        }
    }
    return overlay::DistanceGridText(in.zoomStep, in.unitsDistance);
}

// Step 10: the waypoints of the plan and a margin of 21 pixels, collected into a list of the
// paint's own so that the store's shared selection stays as it is.
void PaintWaypoints(CDC& dc, const PlanInput& in) {
    if (!in.showWaypoints || !in.waypoints) return;
    const double s = in.pixelsPerMetre;
    std::vector<int> visible;
    // The corners are pixel positions turned back into latitude and longitude. The margin keeps
    // marks whose point lies just outside the plan but which reach into it.
    in.waypoints->CollectInArea(
        coords::LocalToLatLon(in.planTopLeft, -21, -21, s),
        coords::LocalToLatLon(in.planTopLeft, in.planWidth + 21, in.planHeight + 21, s), visible);
    overlay::DrawWaypointMarks(dc, *in.waypoints, visible,
                               [&](const CKvrData& w) { return Pixel(w, in.planTopLeft, s); });
}

// Fills the part right of the plan, starting one pixel after planWidth. The panel is drawn even
// without soundings; its record fields then keep their defaults.
void PaintSounderPanel(CDC& dc, const PlanInput& in) {
    if (!in.sounderView) return;
    const CBvDataArray& doc = *in.soundings;
    const int n = doc.GetSize();
    sounder::PanelInput p;
    p.panel = IntRect{in.planWidth + 1, 0, in.clientWidth, in.clientHeight};
    p.zoomStep = in.zoomStep;
    p.minDepth = in.minDepth;
    p.maxDepth = in.maxDepth;
    p.metric = in.metricDepth;
    if (n > 0) {
        // The record the panel ends at: the edited one in edit mode, else the newest. An edit
        // index outside the document leaves the panel without records.
        const int end = in.editMode ? in.editIndex : n - 1;
        if (end >= 0 && end < n) {
            p.records = doc.data();
            p.endIndex = end;
        }
    }
    p.background = in.panelColour;
    p.text = in.panelTextColour;
    p.pattern = in.bottomPattern;
    sounder::DrawPanel(dc, p);
}

// Display layer 0 shows the depth colours on the left with a length unit; other layers show the
// bottom colours on the right, with no unit set.
void PaintLegend(CDC& dc, const PlanInput& in, PlanResult& out) {
    if (!in.showScale) return;
    legend::ColourLegend l;
    const bool depth = in.displayLayer == 0;
    l.table = depth ? in.depthColors : in.bottomColors;
    l.low = in.minDepth;
    l.high = in.maxDepth;
    if (depth)
        l.unit = uilang::UnitSymbol(in.metricDepth ? uilang::LengthUnit::Metres
                                                   : uilang::LengthUnit::Feet);
    l.width = in.planWidth;
    l.height = in.clientHeight;
    l.large = in.largeScale;
    l.placement = depth ? legend::Placement::Left : legend::Placement::Right;
    // A missing table leaves `out` untouched, so legendDrawn stays false and CopyOut does not
    // whiten a legend box.
    if (!l.table) return;
    const legend::LegendResult r = legend::DrawColourLegend(dc, l);
    // The box goes to CopyOut, which needs it for the ground under the legend, and the scale-bar
    // ends go back to the caller.
    out.legendDrawn = true;
    out.scaleBarLeft = r.minX;
    out.scaleBarRight = r.maxX;
    out.scaleBarY = r.y;
    out.legendBox = r.box;
}

void PaintHoverReadout(CDC& dc, const PlanInput& in) {
    const IntPoint m = in.mouse;
    // Shown just for a freely panned plan outside edit mode, with the pointer in the left half of
    // the client area and above its bottom edge.
    if (!in.hoverShown || in.editMode || !in.freeCentre || m.y >= in.clientHeight ||
        m.x >= in.clientWidth / 2)
        return;
    const CKvrData at = coords::LocalToLatLon(in.planTopLeft, m.x, m.y, in.pixelsPerMetre);
    readout::DrawPointerReadout(dc, m.x, m.y,
                                readout::LatitudeText(at.lat) + QLatin1Char(' ') +
                                    readout::LongitudeText(at.lon));
}

// Step 17: the drawing over the background map, or alone.
void CopyOut(CDC& target, QImage& drawing, const PlanInput& in, const CKvrData& bottomRight,
             PlanResult& out) {
    const int cw = in.clientWidth, ch = in.clientHeight;
    CBkgMap* bkg = in.backgroundMap;
    // Without a map, or with its layer off, the drawing is already the finished picture.
    if (!bkg || !bkg->m_layerOn) {
        target.BitBlt(0, 0, cw, ch, drawing, 0, 0);
        return;
    }
    QImage back(cw, ch, QImage::Format_ARGB32_Premultiplied);
    back.fill(0xFFFFFFFFu);
    CDC b(back);
    // A load error is reported before a drawing error. If both are set, the drawing error's flag
    // stays set, since one message is made per paint.
    if (bkg->m_loadError) {
        out.message = uilang::Text("Map load error: Please check internet\r\nconnection and "
                                   "firewall settings (%1)")
                          .arg(bkg->m_loadErrorCode);
        bkg->m_loadError = 0;
    } else if (bkg->m_drawError) {
        out.message = uilang::Text("Drawing error: %1").arg(bkg->m_drawErrorCode);
        bkg->m_drawError = 0;
    }
    if (!out.message.isEmpty()) {
        // Reported once: the layer goes off, so the next paint does not repeat it.
        bkg->m_layerOn = 0;
        bkg->m_errorShown = 1;
    } else {
        bkg->DrawNorthUp(b, in.planTopLeft, bottomRight, in.planWidth, in.planHeight, 0,
                         in.zoomStep, 1);
    }
    // White pixels of the drawing are transparent below, so the map would show between the
    // legend's texts. A white box laid on the map first keeps them readable.
    if (out.legendDrawn) b.FillSolidRect(out.legendBox, kWhite);
    // The top-left corner gets the same white ground in edit mode, when PaintPlan draws the info
    // box.
    if (in.editMode) b.FillSolidRect(IntRect{0, 0, 100, 50}, kWhite);
    // Pixels that no step coloured are still white and let the map through; the others cover it.
    b.TransparentBlt(0, 0, cw, ch, drawing, 0, 0, cw, ch, kWhite);
    target.BitBlt(0, 0, cw, ch, back, 0, 0);
}

} // namespace

Readouts SoundingReadouts(const CBvData& sounding, bool metricDepth) {
    Readouts r;
    // -1 marks a sounding without a depth. The value is exact in a float, so comparing with ==
    // works, and it must be caught before the conversion to feet.
    if (sounding.depth == -1.0f)
        r.texts[3] = QStringLiteral("-1");
    else if (metricDepth)
        r.texts[3] = uilang::LengthText(sounding.depth, 1, uilang::LengthUnit::Metres);
    else
        r.texts[3] = uilang::LengthText(sounding.depth / 0.3048, 1, uilang::LengthUnit::Feet);
    // A sounding without a dilution figure says so, as the live read-out does.
    r.texts[2] = readout::HdopText(sounding.quality);
    r.texts[0] = readout::LatitudeText(sounding.lat);
    r.texts[1] = readout::LongitudeText(sounding.lon);
    return r;
}

PlanResult PaintPlan(CDC& target, const PlanInput& in) {
    PlanResult out;
    const int cw = in.clientWidth, ch = in.clientHeight;
    // Without a client area, soundings or depth colours the target is left as it is and the result
    // keeps its defaults. The helpers rely on this and use the two pointers unchecked.
    if (cw <= 0 || ch <= 0 || !in.soundings || !in.depthColors) return out;
    QImage drawing(cw, ch, QImage::Format_ARGB32_Premultiplied);
    if (drawing.isNull()) return out;
    // Opaque white, which CopyOut later treats as the transparent colour.
    drawing.fill(0xFFFFFFFFu);
    CDC dc(drawing);
    const double s = in.pixelsPerMetre;
    // The corner opposite planTopLeft, needed by the index tracks and the background map, which
    // take the plan as two corners.
    const CKvrData bottomRight =
        coords::LocalToLatLon(in.planTopLeft, in.planWidth, in.planHeight, s);

    // 1. The small text font for every text of the paint.
    CFont small;
    // Takes weight and face from the font now selected and changes just the size.
    small.CreateFont(16, 7, 0, dc.GetCurrentFont()->Weight(), dc.GetCurrentFont()->Face());
    CFont* previousFont = dc.SelectObject(&small);

    // 4. Other files' soundings, then the document's.
    if (in.otherSoundings) PaintSoundingSquares(dc, in, *in.otherSoundings, static_cast<int>(s));
    // Drawn after the other files' soundings and larger, so the document's stay on top. At 2
    // pixels per metre h is 3 against 2, squares of 7 against 5 pixels.
    PaintSoundingSquares(dc, in, *in.soundings, static_cast<int>(1.5 * s));
    // MFC's FillSolidRect leaves its colour as the DC's background colour; setting white here
    // keeps the last square's colour out of later text and pens.
    dc.SetBkColor(kWhite);

    // 5 to 8.
    PaintEditCross(dc, in);
    // The pen for the track log and the grid; helpers that need another one put this back when
    // done.
    CPen thin(PS_SOLID, 1, kBlack);
    CPen* previousPen = dc.SelectObject(&thin);
    PaintTrackLog(dc, in);
    PaintOtherTracks(dc, in, bottomRight);
    PaintLines(dc, in);

    // 9 to 12.
    out.gridPane = PaintGrid(dc, in);
    PaintWaypoints(dc, in);
    if (in.chartIndexActive && in.iconStrip)
        readout::DrawStatusIcons(dc, *in.iconStrip, in.planWidth, {48});
    PaintSounderPanel(dc, in);

    // 13 to 16.
    PaintLegend(dc, in, out);
    if (in.editMode) {
        readout::InfoTexts texts;
        // The edit box gets the depth text alone; the position and HDOP go to the status pane
        // below.
        texts.depth = in.readouts.texts[3];
        readout::DrawInfoBox(dc, readout::InfoBoxRect(true, false, texts), true, texts,
                             in.largeFont, in.mediumFont);
    }
    const QString gap = QStringLiteral("  ");
    // Filled whether or not edit mode is on, from the texts the caller passed in.
    out.positionPane =
        in.readouts.texts[0] + gap + in.readouts.texts[1] + gap + in.readouts.texts[2];
    PaintHoverReadout(dc, in);

    // Both objects are locals that die before the DC does, so the DC gets its former pen and font
    // back first.
    dc.SelectObject(previousPen);
    dc.SelectObject(previousFont);

    // 17.
    CopyOut(target, drawing, in, bottomRight, out);
    return out;
}

} // namespace editpaint
