/*
 * Computes the pixel shapes, positions, pens and label texts of the chart's overlays without
 * drawing anything. Each function depends on its arguments alone and keeps no state, so calls can
 * come in any order. Headings are degrees clockwise from up, and since y grows downward a point
 * ahead lies at x + sin, y - cos. Some functions build on others: the grid text on the grid
 * spacing, and the frame's pixel size on its size in metres.
 */
#include "render/chart_overlays.h"

#include "engine/coordinates.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"

#include <algorithm>
#include <cmath>

namespace overlay {

namespace {

// The rounded value shows in the results because vertices are truncated: at 180 degrees 20
// cos(3.14) is -19.99997, which becomes -19, not -20. A more exact pi would shift symbols by a
// pixel.
constexpr double kSymbolPi = 3.14;
constexpr double kLabelPi = 3.1415;

int Trunc(double v) {
    return static_cast<int>(v);
}
// Rounds to nearest for values from zero up; -1.7 becomes -1. FootprintShift, whose results can be
// negative, uses coords::RoundHalfAway instead.
int Rnd(double v) {
    return static_cast<int>(v + 0.5);
}

} // namespace

std::vector<int> TemperatureDotRecords(int count) {
    std::vector<int> chosen;
    if (count <= 0) return chosen;
    if (count <= 5000) {
        for (int i = 0; i < count; i += 5) chosen.push_back(i);
        return chosen;
    }
    // Keeps the number of dots near 1000 however long the track is. For 10000 records d = 4, step
    // = 25 and split = (1000 * 5 / 4) * 5 = 6250: 250 dots below the split and 750 from it on.
    // Just above 5000 records the split is 0, so every 5th record is still taken.
    const int d = count / 2500;
    const int step = 5 * d + 5;
    const int split = ((count / 5 - 1000) * (d + 1) / d) * 5;
    int i = 0;
    for (; i < split && i < count; i += step) chosen.push_back(i);
    for (i = split; i < count; i += 5) chosen.push_back(i);
    return chosen;
}

int TemperatureDotRadius(double scale) {
    return std::max(6, 3 * Trunc(scale));
}

// Dividing by 360 rather than 180 takes half the beam angle, which gives a radius. A 20 degree
// beam at depth 10 and scale 4 gives tan(0.1744) * 40 = 7.05, so 7 pixels.
int FootprintRadius(int beamWidthDeg, double depth, double scale) {
    return Rnd(std::tan(beamWidthDeg * kSymbolPi / 360.0) * depth * scale);
}

// Works in metres in the boat's frame first, then turns the shift by the heading into north and
// east, takes off the distance travelled during the latency, and converts to pixels last. With no
// tilt or latency, heading 0, relPosX = 200 and scale 5, forward is -2 m and the result is 10
// pixels down.
IntPoint FootprintShift(const FootprintOffsetInput& in, double scale) {
    const double forward = std::tan(in.tiltDeg * kSymbolPi / 180.0) * in.depth - in.relPosX / 100.0;
    const double lateral = -in.relPosY / 100.0;
    const double a = in.headingDeg * kSymbolPi / 180.0;
    double north =
        forward * std::cos(a) - lateral * std::sin(a) - in.latencyMs * in.velocityNorth / 1000.0;
    double east =
        lateral * std::cos(a) + forward * std::sin(a) - in.latencyMs * in.velocityEast / 1000.0;
    if (in.courseUp) {
        const double b = in.rotation * kSymbolPi / 180.0;
        // Both new components need the old pair, so they go into temporaries before either is
        // overwritten. A shift along the rotation angle ends up pointing straight up.
        const double e = east * std::cos(b) - north * std::sin(b);
        const double n = east * std::sin(b) + north * std::cos(b);
        east = e;
        north = n;
    }
    return {coords::RoundHalfAway(east * scale), -coords::RoundHalfAway(north * scale)};
}

std::array<Segment, 2> BoatCross(IntPoint p) {
    return {Segment{{p.x - 10, p.y - 10}, {p.x + 10, p.y + 10}},
            Segment{{p.x - 10, p.y + 10}, {p.x + 10, p.y - 10}}};
}

// Turns fixed points of a hull given as pixels right and ahead: bow (0, 20), front corners (±7,
// 14), rear corners (±7, -17). Each offset is truncated before p is added, so the shape does not
// change with its place on screen.
std::array<IntPoint, 6> HullOutline(IntPoint p, double angleDeg) {
    const double h = angleDeg * kSymbolPi / 180.0;
    const double sn = std::sin(h), cs = std::cos(h);
    const int x = p.x, y = p.y;
    const IntPoint bow{x + Trunc(20 * sn), y - Trunc(20 * cs)};
    return {bow,
            IntPoint{x + Trunc(7 * cs + 14 * sn), y - Trunc(14 * cs - 7 * sn)},
            IntPoint{x - Trunc(17 * sn - 7 * cs), y + Trunc(17 * cs + 7 * sn)},
            IntPoint{x - Trunc(17 * sn + 7 * cs), y - Trunc(7 * sn - 17 * cs)},
            IntPoint{x - Trunc(7 * cs - 14 * sn), y - Trunc(7 * sn + 14 * cs)},
            bow};
}

// At angle 0, u = 10 and w = -10, so the points are p, (+10, +10), the tip (0, -14), (-10, +10)
// and p again. One wing is the other turned by 90 degrees, which is why u and w serve both.
std::array<IntPoint, 5> CourseChevron(IntPoint p, double angleDeg) {
    const double c = angleDeg * kSymbolPi / 180.0;
    const double sn = std::sin(c), cs = std::cos(c);
    const int u = Trunc(10 * cs + 10 * sn);
    const int w = Trunc(10 * sn - 10 * cs);
    const int x = p.x, y = p.y;
    return {IntPoint{x, y}, IntPoint{x - w, y + u},
            IntPoint{x + Trunc(14 * sn), y - Trunc(14 * cs)}, IntPoint{x - u, y - w},
            IntPoint{x, y}};
}

IntPoint VectorEnd(IntPoint p, double angleDeg, int zoomStep, double scale) {
    const double c = angleDeg * kSymbolPi / 180.0;
    return {p.x + Trunc(4 * zoomStep * scale * std::sin(c)),
            p.y - Trunc(4 * zoomStep * scale * std::cos(c))};
}

// The difference may be negative or exceed 360; the sines and cosines it feeds accept that, as
// -340 points the same way as 20.
double ChevronAngle(double headingDeg, bool courseUp, bool panned, int rotation) {
    if (!courseUp) return headingDeg;
    return panned ? headingDeg - rotation : 0.0;
}

// The line lies at right angles to the heading: at heading 0 it is horizontal. Range 50 at scale 2
// gives a half length of 110. Both ends use the same truncated dx and dy, so p stays the exact
// midpoint.
Segment SwathLine(IntPoint p, double rangeMetres, double pingHeadingDeg, double scale) {
    const int half = Rnd(rangeMetres * 1.1 * scale);
    const double a = pingHeadingDeg * kSymbolPi / 180.0;
    const int dx = Trunc(half * std::cos(a)), dy = Trunc(half * std::sin(a));
    return {{p.x + dx, p.y + dy}, {p.x - dx, p.y - dy}};
}

// Both triangles share the base PQ through the fixed centre (27, 165). At angle 0 the base runs
// from x = 35 to 19 and the tips are at y = 140 and 190.
NorthArrow NorthArrowAt(double angleDeg) {
    const double a = angleDeg * kSymbolPi / 180.0;
    const double sn = std::sin(a), cs = std::cos(a);
    const IntPoint p{Trunc(27 + 8 * cs), Trunc(165 + 8 * sn)};
    const IntPoint q{Trunc(27 - 8 * cs), Trunc(165 - 8 * sn)};
    return {{p, q, IntPoint{Trunc(27 + 25 * sn), Trunc(165 - 25 * cs)}},
            {p, q, IntPoint{Trunc(27 - 25 * sn), Trunc(165 + 25 * cs)}}};
}

// The first point is a move, and so is a point without a matching offset, so a short offsets list
// breaks the line rather than being read past its end. With the default limit, a jump of 100
// pixels still joins and 101 does not.
std::vector<PathPoint> TrackPath(const std::vector<IntPoint>& points,
                                 const std::vector<IntPoint>& offsets, int maxJump) {
    std::vector<PathPoint> path;
    path.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        bool join = false;
        if (i > 0 && i < offsets.size())
            join = std::abs(offsets[i].x) <= maxJump && std::abs(offsets[i].y) <= maxJump;
        path.push_back({points[i], join});
    }
    return path;
}

PenSpec LineStylePen(int style, bool backgroundOn) {
    // The dashed styles stay 1 pixel wide because GDI draws wider pens of these styles solid. The
    // colour 0xFF0000 is blue, as COLORREF keeps blue in its high byte.
    switch (style) {
    case 1:
        return {PS_DASH, 1, RGB(0, 0, 0)};
    case 2:
        return {PS_DASHDOT, 1, RGB(0, 0, 0)};
    default:
        return {PS_SOLID, 2, backgroundOn ? COLORREF{0xFF0000} : RGB(0, 0, 0)};
    }
}

// The unsigned cast turns a negative attribute into a huge number, so -1 fails the "below 3" test.
bool DocumentIsLine(int32_t quality, int32_t attr) {
    const auto q = static_cast<uint32_t>(quality);
    return q >= 1001 && q <= 1006 && static_cast<uint32_t>(attr) < 3;
}

bool LineIsClosed(int32_t quality) {
    return quality == 1003 || quality == 1004 || quality == 1006;
}

// The general rule is an integer division, so zoom 30 gives 20 m and zoom 60 gives 40 m; zoom 4
// would lose its half metre and is set apart. Very small zooms can give 0, which the line
// functions below answer with no lines.
GridSpacing DistanceGridSpacing(int zoomStep, int unitsDistance) {
    GridSpacing g;
    if (zoomStep == 8)
        g.metres = 5.0;
    else if (zoomStep == 4)
        g.metres = 2.5;
    else
        g.metres = (2 * zoomStep) / 3;
    if (unitsDistance != 2 && unitsDistance != 3) return g;
    struct Row {
        int zoom;
        int feet;
        double metres;
    };
    // Rows are matched on the exact zoom, not the nearest. The metres place the lines and the feet
    // choose the text, so the two must be changed together.
    static constexpr Row kFeet[] = {
        {4, 5, 1.52},    {8, 10, 3.04},   {30, 60, 18},     {60, 120, 37},     {120, 240, 73},
        {240, 480, 146}, {480, 960, 293}, {960, 1920, 585}, {1500, 3038, 926}, {3000, 6076, 1852}};
    for (const Row& r : kFeet) {
        if (r.zoom != zoomStep) continue;
        g.feet = r.feet;
        g.metres = r.metres;
        return g;
    }
    // At zoom 15 the metric spacing of 10 m becomes 9 m here, close to 30 ft.
    g.feet = 30;
    g.metres = static_cast<int>(0.9144 * g.metres + 0.5);
    return g;
}

// Feet are shown up to 480; from the next row on, the text comes from the metres, so 926 m reads
// as 0.50 nautical miles. For the metric units, zoom 1500 still reads 1000 m, while zoom 3000
// gives 2 km, or 1.08 nautical miles for unit 1.
QString DistanceGridText(int zoomStep, int unitsDistance) {
    const GridSpacing g = DistanceGridSpacing(zoomStep, unitsDistance);
    QString spacing;
    if (unitsDistance == 2 || unitsDistance == 3) {
        if (g.feet < 481)
            spacing = uilang::LengthText(g.feet, 0, uilang::LengthUnit::Feet);
        else if (unitsDistance == 2)
            spacing = uilang::LengthText(g.metres / 1609.0, 2, uilang::LengthUnit::Miles);
        else
            spacing = uilang::LengthText(g.metres / 1852.0, 2, uilang::LengthUnit::NauticalMiles);
    } else if (g.metres < 5.0) {
        spacing = uilang::LengthText(2.5, 1, uilang::LengthUnit::Metres);
    } else if (g.metres < 1100.0) {
        spacing = uilang::LengthText(static_cast<int>(g.metres), 0, uilang::LengthUnit::Metres);
    } else if (unitsDistance == 1) {
        spacing = uilang::LengthText(g.metres / 1852.0, 2, uilang::LengthUnit::NauticalMiles);
    } else {
        spacing = uilang::LengthText(static_cast<int>(g.metres) / 1000, 0,
                                     uilang::LengthUnit::Kilometres);
    }
    return uilang::Text("Grid %1").arg(spacing);
}

std::vector<int> GridLinePositions(double originPixel, double step, int n) {
    std::vector<int> lines;
    // Written as a negated comparison so that a NaN step is refused too, before it reaches fmod.
    if (!(step > 0.0) || n <= 0) return lines;
    const int rem = static_cast<int>(std::fmod(originPixel, step) + 0.5);
    lines.reserve(static_cast<std::size_t>(n));
    // Each line is computed from its index, so rounding does not build up. Origin 130 and step 40
    // leave 10, giving 10, 50, 90. A negative origin puts the first line before the edge.
    for (int i = 0; i < n; ++i) lines.push_back(static_cast<int>(i * step + rem + 0.5));
    return lines;
}

// One count serves both directions: extents 100 and 60 at spacing 20 give 6 and 4, so 6.
int GridLineCount(double extentX, double extentY, double spacing) {
    if (!(spacing > 0.0)) return 0;
    return std::max(static_cast<int>(extentX / spacing + 0.5) + 1,
                    static_cast<int>(extentY / spacing + 0.5) + 1);
}

double SurveySpacing(bool metric, int zoomStep) {
    if (metric) return 10.0;
    return zoomStep == 60 ? 4.625 : 9.0;
}

IntPoint SurveyAnchor(IntPoint centreFromOrigin, double c, double sn, double scale,
                      double spacing) {
    const double x = centreFromOrigin.x, y = centreFromOrigin.y;
    // Turns the offset into the lattice's own axes, cuts it to whole cells toward the grid origin
    // and turns it back. Unturned, with a pitch of 10, (105, -25) becomes (100, -20).
    const int u = static_cast<int>(c * x - sn * y);
    const int v = static_cast<int>(sn * x + c * y);
    const int p = static_cast<int>(spacing * scale);
    // A pitch below one pixel would divide by zero, so the grid origin itself is returned.
    if (p <= 0) return {};
    // The cell index is multiplied by the unrounded pitch; using p would add its lost fraction
    // once per cell.
    const int U = static_cast<int>((u / p) * spacing * scale);
    const int V = static_cast<int>((v / p) * spacing * scale);
    return {static_cast<int>(c * U + sn * V), static_cast<int>(c * V - sn * U)};
}

SurveyLines SurveyLineOffsets(int width, int height, double scale, double spacing, bool noHalf) {
    SurveyLines lines;
    // Three quarters of the longer side exceeds half the window's diagonal, so the lines reach the
    // corners at any angle.
    lines.half = (3 * std::max(width, height)) / 4;
    if (!(scale > 0.0) || !(spacing > 0.0)) return lines;
    // For 800 by 600 at scale 2 and spacing 10, half = 600, m = 30 and hs = 620, so 62 lines run
    // from -620 to 600.
    const int m = static_cast<int>(lines.half / scale / spacing + 0.5);
    const int hs = static_cast<int>((m + 1) * scale * spacing);
    const double add = noHalf ? 0.0 : 0.5;
    for (int i = 0; i <= 2 * m + 1; ++i)
        lines.offsets.push_back(static_cast<int>(i * scale * spacing + add) - hs);
    return lines;
}

int MapFrameHalfMetres(int nominalSize) {
    return (nominalSize - 1) / 2;
}

// The extra half unit takes the frame to the outer edge of its border cells: nominal 101 at scale
// 2 gives 101 pixels each way, 202 across.
int MapFrameHalfSide(int nominalSize, double scale) {
    return static_cast<int>(MapFrameHalfMetres(nominalSize) * scale + 0.5 * scale);
}

// For nominal 1001 the square's half side is 100 units, doubled to 200 for res3D 1 and raised to
// 500, the whole map, for 2.
int DragSquareHalfSide(int nominalSize, int res3D, double scale) {
    int v = (nominalSize - 1) / 10;
    if (res3D == 1) v *= 2;
    if (res3D == 2) v *= 5;
    return static_cast<int>(v * scale + 0.5 * scale);
}

std::array<IntPoint, 5> SquarePath(IntPoint c, int r) {
    return {IntPoint{c.x - r, c.y - r}, IntPoint{c.x + r, c.y - r}, IntPoint{c.x + r, c.y + r},
            IntPoint{c.x - r, c.y + r}, IntPoint{c.x - r, c.y - r}};
}

bool DepthLabelsWhole(int intervalSetting, int minDepth, int maxDepth, bool metricDepth) {
    if (intervalSetting == 0) return (maxDepth - minDepth) % 10 == 0;
    return !(metricDepth && intervalSetting == 1);
}

QString DepthLabelText(double value, bool whole) {
    if (whole) return QString::asprintf("%d", static_cast<int>(value + 0.5));
    return uilang::DisplayNumber(value, 1);
}

int DepthLabelHeight(int zoomStep) {
    if (zoomStep < 30) return 20;
    if (zoomStep < 60) return 16;
    return 12;
}

int DepthLabelStep(int zoomStep) {
    if (zoomStep <= 100) return 1;
    if (zoomStep <= 200) return 2;
    return 4;
}

bool DepthLabelsAtZoom(int zoomStep) {
    return zoomStep < 480;
}

bool LabelOnScreen(IntPoint p, int width, int height) {
    return p.x >= 0 && p.y >= 0 && p.x <= width && p.y <= height;
}

// Steps back half the text width along its direction and dy across it, with dy at least 1. Extent
// 30 by 16 and height 20 give w = 15 and dy = 3: the start is (-15, +3) from p at angle 0 and (+2,
// +15) at 900.
IntPoint DepthLabelOrigin(IntPoint p, double angleTenths, IntSize extent, int height) {
    const int w = extent.cx / 2;
    const int dy = std::max(1, extent.cy / 2 - height / 4);
    const double t = angleTenths * kLabelPi / 1800.0;
    return {p.x - static_cast<int>(w * std::cos(t) - dy * std::sin(t)),
            p.y + static_cast<int>(w * std::sin(t) + dy * std::cos(t))};
}

IntRect NameOnlyBox(IntPoint p, IntSize text) {
    return {p.x - (text.cx / 2 + 2), p.y - (text.cy / 2 + 2), p.x + text.cx / 2 + 2,
            p.y + text.cy / 2 + 2};
}

// The icon set is tested first, so for sets 1 to 5 the number has no effect. The right edge is
// fixed and does not follow the text's length.
IntRect NameBesideMark(IntPoint p, int iconSet, int iconNumber) {
    if (iconSet >= 1 && iconSet <= 5) return {p.x + 15, p.y + 5, p.x + 300, p.y + 25};
    if (iconNumber == 0) return {p.x + 4, p.y, p.x + 300, p.y + 20};
    return {p.x + 10, p.y, p.x + 300, p.y + 20};
}

// One unbroken path, so the order matters: a small diamond around p, then from its lower point up
// the pole, around the pennant and back to the pole. The foot of the pole marks the position.
std::vector<IntPoint> FlagPath(IntPoint p) {
    const int x = p.x, y = p.y;
    return {{x - 1, y}, {x + 1, y},  {x, y + 2},       {x - 2, y},       {x, y - 2}, {x + 2, y},
            {x, y + 2}, {x, y - 20}, {x + 10, y - 20}, {x + 10, y - 10}, {x, y - 10}};
}

// The far ends are at +6 because a GDI line leaves out its last pixel; the strokes then cover -5
// to +5 evenly.
std::array<Segment, 6> BoldCross(IntPoint p) {
    const int x = p.x, y = p.y;
    return {Segment{{x - 1, y - 5}, {x - 1, y + 6}}, Segment{{x, y - 5}, {x, y + 6}},
            Segment{{x + 1, y - 5}, {x + 1, y + 6}}, Segment{{x - 5, y - 1}, {x + 6, y - 1}},
            Segment{{x - 5, y}, {x + 6, y}},         Segment{{x - 5, y + 1}, {x + 6, y + 1}}};
}

std::array<std::array<IntPoint, 5>, 2> DoubleDiamond(IntPoint p) {
    const int x = p.x, y = p.y;
    return {std::array<IntPoint, 5>{IntPoint{x - 8, y}, IntPoint{x, y - 8}, IntPoint{x + 8, y},
                                    IntPoint{x, y + 8}, IntPoint{x - 8, y}},
            std::array<IntPoint, 5>{IntPoint{x - 6, y}, IntPoint{x, y - 6}, IntPoint{x + 6, y},
                                    IntPoint{x, y + 6}, IntPoint{x - 6, y}}};
}

IntPoint PickedMarkAt(IntPoint p) {
    return {p.x - 45, p.y - 12};
}

PixelCorners WaypointCollectCorners(int width, int height, bool courseUp) {
    if (!courseUp) return {{-21, -21}, {width + 21, height + 21}, false};
    // The turned window must fit inside the square at any rotation: for 1000 by 800 the half side
    // is 750, while the corners lie 640 from the centre.
    const int half = (3 * std::max(width, height)) / 4;
    return {{-half, -half}, {half, half}, true};
}

std::array<IntPoint, 5> MeasureDiamond(IntPoint p) {
    return {IntPoint{p.x - 5, p.y}, IntPoint{p.x, p.y + 5}, IntPoint{p.x + 5, p.y},
            IntPoint{p.x, p.y - 5}, IntPoint{p.x - 5, p.y}};
}

// The strokes reach 10 pixels out, twice as far as the diamond, so their ends show beyond it.
std::array<Segment, 2> MeasureStrokes(IntPoint p) {
    return {Segment{{p.x - 10, p.y}, {p.x + 10, p.y}}, Segment{{p.x, p.y - 10}, {p.x, p.y + 10}}};
}

} // namespace overlay
