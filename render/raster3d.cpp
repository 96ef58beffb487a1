/*
 * Rasterises the 3D chart view into a screen buffer of three bytes per pixel, one triangle, half
 * of a quad, at a time, plus clipped lines. SetUpTriangle reduces a triangle to a clip box and
 * edges, SpanOf turns those into a row range per column, and the fill writes one colour or
 * evaluates a linear plane in fixed point. The shaded variants first derive one slope angle from
 * the vertex depths and dim the whole colour table with it. Pixels are overwritten without a depth
 * test, so the caller's drawing order decides what stays visible. PrepareMosaicClasses must run
 * before mosaic triangles are drawn.
 */
#include "render/raster3d.h"

#include "render/color_class.h"
#include "sonar/st_screen_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace render3d {

namespace {

constexpr double kPi314 = 3.14; // the 3D view's angles use 3.14

// A null scale falls back to one static default object, so the returned reference stays valid and
// callers need no null test.
const CColorScale& ScaleOf(const CColorScale* scale) {
    static const CColorScale kEmpty{};
    return scale ? *scale : kEmpty;
}

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// The index is held within the table, so an entry number handed in directly by a caller, or a
// class below 0, cannot read outside the colour arrays.
Rgb EntryOf(const CColorScale& s, int k) {
    const auto i = static_cast<std::size_t>(std::clamp(k, 0, CColorScale::kEntries - 1));
    return {s.m_red[i], s.m_green[i], s.m_blue[i]};
}

// The factor is in 1024ths. Factor 724 with offset 0 turns 200 into 141; with offset 74 it gives
// 215. The sum fits a byte because ShadeOfAngle picks offset and factor so that they add up to at
// most 255 for a full channel.
Rgb Shaded(Rgb c, Shade s) {
    return {static_cast<uint8_t>(s.offset + ((c.r * s.s) >> 10)),
            static_cast<uint8_t>(s.offset + ((c.g * s.s) >> 10)),
            static_cast<uint8_t>(s.offset + ((c.b * s.s) >> 10))};
}

// The 21 entries of a scale, shaded.
std::array<Rgb, CColorScale::kEntries> ShadedTable(const CColorScale& scale, Shade s) {
    // Built once per triangle, since the shade is constant over it; the pixel loops then only look
    // colours up.
    std::array<Rgb, CColorScale::kEntries> t;
    for (int k = 0; k < CColorScale::kEntries; ++k)
        t[static_cast<std::size_t>(k)] = Shaded(EntryOf(scale, k), s);
    return t;
}

// Planes are evaluated in 64 bits, while the class functions take an int. Saturating keeps an
// extreme value at the correct end of the range instead of wrapping to the other sign.
int64_t Clamp32(int64_t v) {
    return std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// A line y = (m * x + n) >> 10, with slope and intercept in 1024ths of a pixel.
struct Edge {
    int64_t m = 0;
    int64_t n = 0; // rounded intercept
};

// A triangle ready for its column spans.
struct Setup {
    // The vertices stay unclipped because the planes are computed from them; only the box below is
    // cut to the image.
    IntPoint v[3];
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    Edge starts[3];
    Edge ends[3];
    int startCount = 0;
    int endCount = 0;
};

// Returns false when nothing can be drawn. The setup must arrive freshly constructed, since the
// edge counts are incremented from their initial zero.
bool SetUpTriangle(const Quad& q, bool second, int n, Setup* s) {
    const IntPoint p0 = q.p[0];
    const IntPoint p1 = second ? q.p[2] : q.p[1];
    const IntPoint p2 = second ? q.p[3] : q.p[2];
    if (p0 == p1 || p1 == p2 || p0 == p2) return false;
    if (p0.x == p1.x && p1.x == p2.x) return false;
    if (p0.y == p1.y && p1.y == p2.y) return false;
    // Rejects collinear vertices. This product difference is the same determinant that Interpolate
    // and the mosaic's affine mapping divide by, so both rely on this test.
    if (int64_t{p1.x - p0.x} * (p2.y - p0.y) == int64_t{p2.x - p0.x} * (p1.y - p0.y)) return false;
    s->v[0] = p0;
    s->v[1] = p1;
    s->v[2] = p2;
    int minX = std::min({p0.x, p1.x, p2.x}), maxX = std::max({p0.x, p1.x, p2.x});
    int minY = std::min({p0.y, p1.y, p2.y}), maxY = std::max({p0.y, p1.y, p2.y});
    if (maxX < 0 || minX > n - 1 || maxY < 0 || minY > n - 1) return false;
    s->minX = std::max(minX, 0);
    s->minY = std::max(minY, 0);
    s->maxX = std::min(maxX, n - 1);
    s->maxY = std::min(maxY, n - 1);
    // Sums of the coordinates, three times the centroid; keeping the factor 3 on both sides of the
    // later comparison avoids a division.
    const int64_t sx = int64_t{p0.x} + p1.x + p2.x;
    const int64_t sy = int64_t{p0.y} + p1.y + p2.y;
    // The diagonal shared by the cell's two triangles: p2-p0 of the first, p0-p1 of the second.
    const int diagonal = second ? 0 : 2;
    for (int e = 0; e < 3; ++e) {
        const IntPoint a = s->v[e];
        const IntPoint b = s->v[(e + 1) % 3];
        // Vertical and horizontal edges need no line: in a triangle they lie on the border of the
        // bounding box, which already limits columns and rows. Skipping vertical ones also avoids
        // a division by zero.
        if (a.x == b.x || a.y == b.y) continue;
        Edge edge;
        edge.m = (int64_t{b.y - a.y} * 1024) / (b.x - a.x);
        edge.n = int64_t{a.y} * 1024 - edge.m * a.x;
        // An edge above the centroid (smaller y) bounds the span's start, any other edge its end.
        const bool start = sy * 1024 > edge.m * sx + 3 * edge.n;
        // Adding 512 rounds to the nearest row: the edge (0,0)-(4,2) has m = 512, so x = 3 gives
        // (1536 + 512) >> 10 = 2. The diagonal is left unrounded where it starts a span, giving
        // row 1 there, so this triangle may overlap its neighbour's last row along the diagonal
        // but leaves no seam from rounding.
        if (!(start && e == diagonal)) edge.n += 512;
        if (start)
            s->starts[s->startCount++] = edge;
        else
            s->ends[s->endCount++] = edge;
    }
    // Three edges on one side would leave the other side without a bounding line, so such a
    // triangle is dropped.
    return s->startCount < 3 && s->endCount < 3;
}

// Rows [*y0, *y1) of column x; the one-colour fill includes the end edge's row.
void SpanOf(const Setup& s, int x, bool oneColour, int* y0, int* y1) {
    // Starts from the clipped box and takes the innermost edge on each side. The result may be
    // empty (y0 >= y1), which callers have to expect. The shift rounds down for negative values
    // too.
    int64_t top = s.minY;
    for (int e = 0; e < s.startCount; ++e)
        top = std::max(top, (s.starts[e].m * x + s.starts[e].n) >> 10);
    int64_t bottom = int64_t{s.maxY} + 1;
    const int extra = oneColour ? 1 : 0;
    for (int e = 0; e < s.endCount; ++e)
        bottom = std::min(bottom, ((s.ends[e].m * x + s.ends[e].n) >> 10) + extra);
    *y0 = static_cast<int>(top);
    *y1 = static_cast<int>(bottom);
}

void FillOne(const Setup& s, CSTScreenBuffer& image, Rgb c) {
    // Rows are stored bottom-up: the next y lies one row of bytes lower in memory, hence the
    // subtraction in the loop. Bytes within a pixel run blue, green, red.
    const std::ptrdiff_t rowStep = 3 * static_cast<std::ptrdiff_t>(image.Stride());
    uint8_t* bits = image.Bits();
    for (int x = s.minX; x <= s.maxX; ++x) {
        int y0, y1;
        SpanOf(s, x, true, &y0, &y1);
        uint8_t* p = bits + image.Offset(x, y0);
        for (int y = y0; y < y1; ++y, p -= rowStep) {
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    }
}

// value = (base + gx * x + gy * y) >> 10.
struct Plane {
    int64_t gx = 0;
    int64_t gy = 0;
    int64_t base = 0;
};

// The plane through the three vertices' values; false when `limit` and steeper than 600.
bool Interpolate(const Setup& s, double z0, double z1, double z2, bool limit, Plane* pl) {
    // Solves for the gradients f per column and g per row by Cramer's rule. Values 100, 200, 100
    // at (0,0), (10,0), (0,10) give f = 10, g = 0 and a base of 102912, so x = 5 yields 154112 >>
    // 10 = 150. When it returns false the plane is left unset.
    const double x0 = s.v[0].x, y0 = s.v[0].y;
    const double dx1 = s.v[1].x - x0, dy1 = s.v[1].y - y0;
    const double dx2 = s.v[2].x - x0, dy2 = s.v[2].y - y0;
    const double det = dx1 * dy2 - dx2 * dy1;
    const double f = ((z1 - z0) * dy2 - (z2 - z0) * dy1) / det;
    const double g = (dx1 * (z2 - z0) - dx2 * (z1 - z0)) / det;
    if (limit && (std::abs(f) > 600.0 || std::abs(g) > 600.0)) return false;
    pl->gx = static_cast<int64_t>(f * 1024.0);
    pl->gy = static_cast<int64_t>(g * 1024.0);
    pl->base = static_cast<int64_t>((z0 - f * x0 - g * y0) * 1024.0 + 512.0);
    return true;
}

// A plane that varies with the screen row only; the column gradient stays 0.
Plane RowPlane(double rowGradient, double rowBase) {
    Plane pl;
    pl.gy = static_cast<int64_t>(rowGradient * 1024.0);
    pl.base = static_cast<int64_t>(rowBase * 1024.0 + 512.0);
    return pl;
}

// Per-pixel fill: colour(value V in fixed point) gives the pixel.
template <typename ColourOf>
void FillPlane(const Setup& s, CSTScreenBuffer& image, const Plane& pl, ColourOf colourOf) {
    const std::ptrdiff_t rowStep = 3 * static_cast<std::ptrdiff_t>(image.Stride());
    uint8_t* bits = image.Bits();
    for (int x = s.minX; x <= s.maxX; ++x) {
        int y0, y1;
        SpanOf(s, x, false, &y0, &y1);
        // Leaves before the start value and the pixel address are computed from an empty span.
        if (y0 >= y1) continue;
        // The plane is evaluated in full once per column and then advanced by the row gradient.
        // The callback receives the unshifted value and has to drop the 10 fractional bits itself.
        int64_t v = pl.base + pl.gx * x + pl.gy * y0;
        uint8_t* p = bits + image.Offset(x, y0);
        for (int y = y0; y < y1; ++y, p -= rowStep, v += pl.gy) {
            const Rgb c = colourOf(v);
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    }
}

int DepthClass(const Raster3DContext& c, int64_t value) {
    return render::GetColorClassScaled(1, static_cast<int>(Clamp32(value)), 100, c.metricDepth,
                                       c.minDepth, c.maxDepth, c.colorRangeMin, c.colorRangeMax);
}

// Differs from DepthClass only in the first argument, 0 instead of 1. ShadeBottomTriangle indexes
// its table with the result directly, so it must be a valid entry number.
int RangeClass(const Raster3DContext& c, int64_t value) {
    return render::GetColorClassScaled(0, static_cast<int>(Clamp32(value)), 100, c.metricDepth,
                                       c.minDepth, c.maxDepth, c.colorRangeMin, c.colorRangeMax);
}

} // namespace

// Fills the lookup from mosaic byte to colour class; run it again after changing sensitivity or
// contrast. With both at 50 the offset is 102 and the gain 10/102, so byte 102 maps to class 10
// and byte 204 to class 20. Higher contrast steepens the ramp around the offset.
void Raster3DContext::PrepareMosaicClasses() {
    const int offset = 2 * (101 - scanSensitivity);
    // Sensitivity 101 makes the offset 0; the gain is then 0 and every non-zero byte lands in
    // class 10.
    const double gain = offset != 0 ? std::exp((scanContrast - 50) / 25.0) * 10.0 / offset : 0.0;
    mosaicClass[0] = 0;
    for (int a = 1; a < 256; ++a) {
        const double k = (a - offset) * gain + 10.0;
        // Clamping comes before the conversion because casting a double beyond the int range is
        // undefined. Infinity and NaN become class 0.
        const int cls = std::isfinite(k) ? static_cast<int>(std::clamp(k, -1.0, 21.0)) : 0;
        mosaicClass[static_cast<std::size_t>(a)] = static_cast<uint8_t>(std::clamp(cls, 0, 20));
    }
}

// Gives the angle in degrees between the triangle's normal and the light, from the depth
// differences p and q along the two legs. The legs meet at vertex 1 in the first triangle and at
// vertex 2 in the second; the twin decides which leg is p and the signs.
int SlopeAngle(Twin twin, bool second, int z0, int z1, int z2, const ShadeLight& light) {
    double p, q;
    if (twin == Twin::A) {
        p = second ? double(z2) - z0 : double(z2) - z1;
        q = second ? double(z1) - z2 : double(z1) - z0;
    } else {
        p = second ? double(z1) - z2 : double(z1) - z0;
        q = second ? double(z0) - z2 : double(z1) - z2;
    }
    const double dot = p * light.weightP + q * light.weightQ + light.weightUp;
    const double length = std::sqrt((p * p + q * q) * light.slopeScaleSquared + light.upSquared);
    // Outside -1..1 (rounding, or a zero-length normal) the ratio is held at the nearer end.
    double ratio = length > 0.0 ? dot / length : 1.0;
    // Written as a negation so that a NaN ratio also ends up at -1, which leads to the largest
    // angle, 120.
    if (!(ratio >= -1.0)) ratio = -1.0;
    if (ratio > 1.0) ratio = 1.0;
    const int angle = static_cast<int>(std::acos(ratio) * 180.0 / kPi314 + 0.5);
    return std::clamp(angle, 0, 120);
}

// Expects 0 to 120 degrees, which the formula maps to a quarter turn: the factor falls from 1024
// at 0 to 0 at 120. At 60 it is 724, and in night mode the offset is 74, so steep faces fade
// towards white there instead of black.
Shade ShadeOfAngle(int angle, int nightMode) {
    const double s = std::cos(angle * kPi314 / 240.0);
    Shade shade;
    shade.s = static_cast<int>(s * 1024.0);
    shade.offset = nightMode ? static_cast<int>((1.0 - s) * 255.0) : 0;
    return shade;
}

Shade ShadeOf(Twin twin, bool second, int z0, int z1, int z2, const ShadeLight& light,
              int nightMode) {
    return ShadeOfAngle(SlopeAngle(twin, second, z0, z1, z2, light), nightMode);
}

// Draws an unshaded depth triangle. A negative z0 is a code rather than a depth, and z1 then
// carries the colour: an entry number for -1, a grey level for -3, a red level otherwise. Mode 0
// colours by screen row from rowGradient and rowBase, ignoring z1 and z2.
void FillTriangle(const Raster3DContext& c, CSTScreenBuffer& image, const Quad& q, bool second,
                  int z0, int z1, int z2, int mode, double rowGradient, double rowBase) {
    Setup s;
    if (!image.Bits() || !SetUpTriangle(q, second, c.n, &s)) return;
    const CColorScale& depth = ScaleOf(c.depthColors);
    const int c0 = z0 >= 0 ? DepthClass(c, z0) : 0;
    // With all three vertices in one class the plane between them needs no evaluation, so a flat
    // fill suffices. The z0 test comes first because the classes mean nothing for codes.
    if (z0 < 0 || (mode != 0 && DepthClass(c, z1) == c0 && DepthClass(c, z2) == c0)) {
        Rgb colour;
        if (z0 >= 0)
            colour = EntryOf(depth, c0);
        else if (z0 == -1)
            colour = EntryOf(depth, z1);
        else if (z0 == -3)
            colour = {static_cast<uint8_t>(z1), static_cast<uint8_t>(z1), static_cast<uint8_t>(z1)};
        else
            colour = {static_cast<uint8_t>(z1), 0, 0};
        FillOne(s, image, colour);
        return;
    }
    Plane pl;
    if (mode != 0) {
        // A plane changing by more than 600 per pixel in x or y is not drawn at all; the shaded
        // variant sets no such limit.
        if (!Interpolate(s, z0, z1, z2, true, &pl)) return;
    } else {
        pl = RowPlane(rowGradient, rowBase);
    }
    FillPlane(s, image, pl, [&](int64_t v) { return EntryOf(depth, DepthClass(c, v >> 10)); });
}

// Works like FillTriangle with the slope shade applied, but has no grey code: any negative z0
// other than -1 means a red level.
void ShadeDepthTriangle(Twin twin, const Raster3DContext& c, CSTScreenBuffer& image, const Quad& q,
                        bool second, int z0, int z1, int z2, int mode, const ShadeLight& light) {
    Setup s;
    if (!image.Bits() || !SetUpTriangle(q, second, c.n, &s)) return;
    const CColorScale& depth = ScaleOf(c.depthColors);
    const Shade shade = ShadeOf(twin, second, z0, z1, z2, light, c.nightMode);
    const int c0 = z0 >= 0 ? DepthClass(c, z0) : 0;
    // Black contour lines rule out the flat fill, since a contour may cross a triangle whose
    // vertices all share a class.
    if (z0 < 0 ||
        (mode != 0 && !c.blackIsoLines && DepthClass(c, z1) == c0 && DepthClass(c, z2) == c0)) {
        Rgb colour;
        if (z0 >= 0)
            colour = EntryOf(depth, c0);
        else if (z0 == -1)
            colour = EntryOf(depth, z1);
        else
            colour = {static_cast<uint8_t>(z1), 0, 0};
        FillOne(s, image, Shaded(colour, shade));
        return;
    }
    Plane pl;
    if (mode != 0)
        Interpolate(s, z0, z1, z2, false, &pl);
    else
        pl = RowPlane(light.rowGradient, light.rowBase);
    // Length of the gradient, the change of value over one pixel in the steepest direction: 3072
    // and 4096 give 5120, or 5 units. Testing the band from v to v + mag keeps contour lines about
    // one pixel wide whatever the slope.
    const int64_t mag = static_cast<int64_t>(
        std::sqrt(static_cast<double>(pl.gx) * pl.gx + static_cast<double>(pl.gy) * pl.gy));
    const auto table = ShadedTable(depth, shade);
    FillPlane(s, image, pl, [&](int64_t v) {
        int cls = 0;
        if (render::GetClassAndIsoBand(&cls, static_cast<int>(Clamp32(v >> 10)),
                                       static_cast<int>(Clamp32((v + mag) >> 10)), 100,
                                       c.metricDepth, c.minDepth, c.maxDepth,
                                       c.contourIntervalSetting, c.blackIsoLines))
            return Rgb{};
        return table[static_cast<std::size_t>(std::clamp(cls, 0, 19))];
    });
}

// Colours come from the bottom values b0 to b2; the depths z0 to z2 serve only for the shade. A
// negative bottom value means missing.
void ShadeBottomTriangle(Twin twin, const Raster3DContext& c, CSTScreenBuffer& image, const Quad& q,
                         bool second, int z0, int z1, int z2, int mode, const ShadeLight& light,
                         int b0, int b1, int b2) {
    // Missing bottom values are filled from the present ones.
    const int present = (b0 >= 0) + (b1 >= 0) + (b2 >= 0);
    if (present == 0) return;
    if (present == 1) {
        const int v = b0 >= 0 ? b0 : b1 >= 0 ? b1 : b2;
        b0 = b1 = b2 = v;
    } else if (present == 2) {
        // Only one value is missing here, so each average uses two present ones: 4, -1, 7 becomes
        // 4, 5, 7.
        if (b0 < 0) b0 = (b1 + b2) / 2;
        if (b1 < 0) b1 = (b0 + b2) / 2;
        if (b2 < 0) b2 = (b0 + b1) / 2;
    }
    Setup s;
    if (!image.Bits() || !SetUpTriangle(q, second, c.n, &s)) return;
    const Shade shade = ShadeOf(twin, second, z0, z1, z2, light, c.nightMode);
    const auto table = ShadedTable(ScaleOf(c.bottomColors), shade);
    const int c0 = RangeClass(c, b0);
    if (mode != 0 && RangeClass(c, b1) == c0 && RangeClass(c, b2) == c0) {
        FillOne(s, image, table[static_cast<std::size_t>(c0)]);
        return;
    }
    Plane pl;
    // The mode is read differently from the depth fills: 0 still interpolates and merely skips the
    // flat fill above, while a negative mode selects the row plane.
    if (mode >= 0)
        Interpolate(s, b0, b1, b2, false, &pl);
    else
        pl = RowPlane(light.rowGradient, light.rowBase);
    FillPlane(s, image, pl,
              [&](int64_t v) { return table[static_cast<std::size_t>(RangeClass(c, v >> 10))]; });
}

// Textures a triangle with the mosaic. Each vertex brings its grid row and column, and every pixel
// is mapped back to a mosaic byte; the depths affect the shade only.
void ShadeMosaicTriangle(Twin twin, const Raster3DContext& c, CSTScreenBuffer& image, const Quad& q,
                         bool second, int z0, int z1, int z2, const ShadeLight& light, int r0,
                         int c0, int r1, int c1, int r2, int c2) {
    const int n = c.n;
    // One vertex outside the grid drops the whole triangle.
    for (const int g : {r0, c0, r1, c1, r2, c2})
        if (g < 0 || g > n - 1) return;
    Setup s;
    if (!image.Bits() || !SetUpTriangle(q, second, n, &s)) return;
    const Shade shade = ShadeOf(twin, second, z0, z1, z2, light, c.nightMode);
    const auto table = ShadedTable(ScaleOf(c.scanColors), shade);
    // Colour for mosaic byte 0: shaded entry 14 when filling is on, otherwise plain white that no
    // shade touches.
    const Rgb empty = c.fill3D ? table[14] : Rgb{255, 255, 255};
    const int f = c.mosaicFactor;
    // The vertices' grid indices of the triangle in its vertex order.
    const int gr[3] = {r0, r1, r2};
    const int gc[3] = {c0, c1, c2};
    // Affine mosaic row and column of the screen position, 16 fractional bits, + 0.5 folded in.
    auto affine = [&](const int* g) {
        const double x0 = s.v[0].x, y0 = s.v[0].y;
        const double dx1 = s.v[1].x - x0, dy1 = s.v[1].y - y0;
        const double dx2 = s.v[2].x - x0, dy2 = s.v[2].y - y0;
        const double det = dx1 * dy2 - dx2 * dy1;
        // Grid indices are scaled by the mosaic factor, the number of mosaic samples per grid
        // step, so the plane yields mosaic rows or columns directly.
        const double v0 = double(f) * g[0], v1 = double(f) * g[1], v2 = double(f) * g[2];
        const double a = ((v1 - v0) * dy2 - (v2 - v0) * dy1) / det;
        const double b = (dx1 * (v2 - v0) - dx2 * (v1 - v0)) / det;
        Plane pl;
        pl.gx = static_cast<int64_t>(a * 65536.0);
        pl.gy = static_cast<int64_t>(b * 65536.0);
        pl.base = static_cast<int64_t>((v0 - a * x0 - b * y0 + 0.5) * 65536.0);
        return pl;
    };
    const Plane rowPlane = affine(gr);
    const Plane colPlane = affine(gc);
    // Rounds towards zero, unlike a bare shift: -0.5 becomes 0, not -1, so a position just outside
    // the first row or column still counts as inside.
    auto truncate = [](int64_t v) { return v >= 0 ? v >> 16 : -((-v) >> 16); };
    const int64_t size = int64_t{n - 1} * f;
    const bool average = c.mosaicMeshStep >= 15;
    // Averaging reads the eight neighbours as well, so the permitted range shrinks by one sample
    // on each side.
    const int64_t lo = average ? 1 : 0;
    const int64_t hi = average ? size - 2 : size - 1;
    static const std::vector<std::vector<uint8_t>> kNoMosaic;
    const auto& rows = c.mosaic ? *c.mosaic : kNoMosaic;
    auto byteAt = [&](int64_t r, int64_t col) -> int {
        // The unsigned casts turn a negative index into a huge one, so this one comparison covers
        // both ends. Missing or short rows read as 0, that is, empty.
        if (static_cast<std::size_t>(r) >= rows.size()) return 0;
        const auto& line = rows[static_cast<std::size_t>(r)];
        return static_cast<std::size_t>(col) < line.size() ? line[static_cast<std::size_t>(col)]
                                                           : 0;
    };
    const std::ptrdiff_t rowStep = 3 * static_cast<std::ptrdiff_t>(image.Stride());
    uint8_t* bits = image.Bits();
    for (int x = s.minX; x <= s.maxX; ++x) {
        int y0, y1;
        SpanOf(s, x, false, &y0, &y1);
        if (y0 >= y1) continue;
        int64_t mr = rowPlane.base + rowPlane.gx * x + rowPlane.gy * y0;
        int64_t mc = colPlane.base + colPlane.gx * x + colPlane.gy * y0;
        uint8_t* p = bits + image.Offset(x, y0);
        for (int y = y0; y < y1; ++y, p -= rowStep, mr += rowPlane.gy, mc += colPlane.gy) {
            const int64_t r = truncate(mr);
            const int64_t col = truncate(mc);
            // Pixels mapped outside the mosaic keep what the image already holds.
            if (r < lo || r > hi || col < lo || col > hi) continue;
            int a = byteAt(r, col);
            // Empty samples stay empty and are not filled from their neighbours. Because the
            // centre is non-zero, count is at least 1 and the division is valid. A centre of 90
            // with a single non-zero neighbour of 30 gives 60.
            if (a != 0 && average) {
                int sum = 0, count = 0;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int v = byteAt(r + dr, col + dc);
                        if (v != 0) {
                            sum += v;
                            ++count;
                        }
                    }
                a = sum / count;
            }
            const Rgb colour = a == 0 ? empty : table[c.mosaicClass[static_cast<std::size_t>(a)]];
            p[0] = colour.b;
            p[1] = colour.g;
            p[2] = colour.r;
        }
    }
}

namespace {

// The line walk shared by the one- and three-pixel lines; `margin` keeps the drawn points
// (and their neighbours) inside 0..n-1.
template <typename Plot>
void WalkLine(int n, int margin, int x0, int y0, int x1, int y1, Plot plot) {
    // Vertical and horizontal lines include both end points, and a line of zero length plots one
    // point. A sloped line stops before the upper end of its major axis.
    const int lo = margin;
    const int hi = n - 1 - margin;
    if (x0 == x1) {
        if (x0 < lo || x0 > hi) return;
        for (int y = std::max(lo, std::min(y0, y1)); y <= std::min(hi, std::max(y0, y1)); ++y)
            plot(x0, y);
        return;
    }
    if (y0 == y1) {
        if (y0 < lo || y0 > hi) return;
        for (int x = std::max(lo, std::min(x0, x1)); x <= std::min(hi, std::max(x0, x1)); ++x)
            plot(x, y0);
        return;
    }
    // Stepping along the longer axis keeps the slope within one pixel per step, so the line has no
    // gaps. Both differences are non-zero here, so the division below is valid.
    const bool alongY = std::abs(int64_t{x1} - x0) <= std::abs(int64_t{y1} - y0);
    const int64_t major0 = alongY ? y0 : x0, major1 = alongY ? y1 : x1;
    const int64_t minor0 = alongY ? x0 : y0, minor1 = alongY ? x1 : y1;
    const int64_t slope = ((minor1 - minor0) * 1024) / (major1 - major0);
    const int64_t first = std::max<int64_t>(lo, std::min(major0, major1));
    const int64_t end = std::min<int64_t>(hi, std::max(major0, major1));
    // Moves the start to the clipped first step. From (-4,0) to (4,4) the slope is 512, so at x =
    // 0 the value is 2048 + 512 and the line enters at y = 2.
    int64_t minorFixed = minor0 * 1024 - slope * (major0 - first) + 512;
    for (int64_t i = first; i < end; ++i, minorFixed += slope) {
        const int64_t m = minorFixed >> 10;
        if (m < lo || m > hi) continue;
        if (alongY)
            plot(static_cast<int>(m), static_cast<int>(i));
        else
            plot(static_cast<int>(i), static_cast<int>(m));
    }
}

} // namespace

void DrawLine(const Raster3DContext& c, CSTScreenBuffer& image, int x0, int y0, int x1, int y1,
              int red, int green, int blue) {
    if (!image.Bits()) return;
    WalkLine(c.n, 0, x0, y0, x1, y1, [&](int x, int y) { image.SetPoint(x, y, red, green, blue); });
}

// Margin 1 keeps the neighbours of each plotted point inside the image. Straight lines widen only
// across their direction and keep their length; sloped ones stamp a 3 x 3 block at each step,
// which also extends their ends.
void DrawThickLine(const Raster3DContext& c, CSTScreenBuffer& image, int x0, int y0, int x1, int y1,
                   int red, int green, int blue) {
    if (!image.Bits()) return;
    if (x0 == x1) {
        WalkLine(c.n, 1, x0, y0, x1, y1, [&](int x, int y) {
            for (int d = -1; d <= 1; ++d) image.SetPoint(x + d, y, red, green, blue);
        });
    } else if (y0 == y1) {
        WalkLine(c.n, 1, x0, y0, x1, y1, [&](int x, int y) {
            for (int d = -1; d <= 1; ++d) image.SetPoint(x, y + d, red, green, blue);
        });
    } else {
        WalkLine(c.n, 1, x0, y0, x1, y1, [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) image.SetPoint(x + dx, y + dy, red, green, blue);
        });
    }
}

} // namespace render3d
