/*
 * Paints map grid cells one triangular half at a time, either filled pixel by pixel with colour
 * classes or as contour lines. The corner values of a triangle become a plane scaled by the cell
 * size c, which gives exact integers at every pixel. A filled triangle turns each value into a
 * palette entry; a contoured one turns it into a band number, kept in a scratch array, and draws
 * where a neighbouring pixel has a higher band. One further painter colours a single cell edge,
 * and the last works on pixels already drawn, replacing white ones beside a line.
 */
#include "render/cell_painters.h"

#include "engine/map_grid.h"
#include "render/color_class.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace render {

namespace {

constexpr COLORREF kPaletteBlack = 0x02000000u;
constexpr COLORREF kWhite = 0x00FFFFFFu;

// The triangle's plane scaled by c: value(x, y) = a + x px + y py (grid units times c).
struct Plane {
    // Scaling by c avoids a division per pixel: with c = 4, g00 = 100 and g10 = 108, `a` is 400
    // and `px` is 8, so At(4, 0) is 432, which is 4 * 108.
    int64_t a = 0, px = 0, py = 0;
    int64_t At(int x, int y) const { return a + x * px + y * py; }
};

struct Corners {
    int64_t g00, g10, g01, g11;
};

// All four corners are read, so the next row and column must exist too; the last row and column of
// the grid start no cell.
bool CellInside(const CMapGrid& g, int i, int j) {
    return i >= 0 && j >= 0 && i + 1 < g.Size() && j + 1 < g.Size();
}

Corners CornersOf(const CMapGrid& g, int i, int j) {
    return {g[i][j], g[i + 1][j], g[i][j + 1], g[i + 1][j + 1]};
}

// Types 0 and 2 are the halves on either side of one diagonal, 1 and 3 those of the other. Each
// plane passes through its own three corners; type 2 does not touch g00, so `a` is the value
// extended to that corner. InTriangle and CornerInRange must use the same numbering.
Plane PlaneOf(const Corners& k, int type, int c) {
    switch (type) {
    case 0:
        return {c * k.g00, k.g10 - k.g00, k.g01 - k.g00};
    case 1:
        return {c * k.g00, k.g10 - k.g00, k.g11 - k.g10};
    case 2:
        return {c * (k.g01 + k.g10 - k.g11), k.g11 - k.g01, k.g11 - k.g10};
    default:
        return {c * k.g00, k.g11 - k.g01, k.g01 - k.g00};
    }
}

// The diagonal belongs to both halves of a cell, so no gap is left between them.
bool InTriangle(int type, int x, int y, int c) {
    switch (type) {
    case 0:
        return x + y <= c;
    case 1:
        return y <= x;
    case 2:
        return x + y >= c;
    default:
        return y >= x;
    }
}

// One corner of the triangle inside is enough. The limits are exclusive: a corner exactly at `low`
// or `high` does not count.
bool CornerInRange(const Corners& k, int type, const CellRange& r) {
    const auto inside = [&r](int64_t v) { return v > r.low && v < r.high; };
    switch (type) {
    case 0:
        return inside(k.g00) || inside(k.g10) || inside(k.g01);
    case 1:
        return inside(k.g00) || inside(k.g10) || inside(k.g11);
    case 2:
        return inside(k.g10) || inside(k.g01) || inside(k.g11);
    default:
        return inside(k.g00) || inside(k.g01) || inside(k.g11);
    }
}

bool IsDepth(const CellPainterSettings& in) {
    return in.displayLayer <= 0;
}

// Contour interval t and base b of a painter (grid units times u); t <= 0 means no bands.
struct Interval {
    int t = 0;
    int b = 0;
    bool fixed = false;
    double u = 1.0;
};

Interval IntervalOf(const CellPainterSettings& in, int divisor) {
    static constexpr int kMetric[] = {50, 100, 200, 300, 500, 1000};
    static constexpr int kFeet[] = {100, 200, 300, 500, 1000, 3000};
    Interval iv;
    iv.u = IsDepth(in) && !in.metricDepth ? kFeetPerMetre : 1.0;
    // A setting from 1 to 6 picks a fixed interval with base 0; setting 3 gives 200 in metric and
    // 300 in feet, in hundredths. Any other setting, and every layer above 0, divides the range
    // instead.
    if (IsDepth(in) && in.contourSetting >= 1 && in.contourSetting <= 6) {
        iv.t = in.metricDepth ? kMetric[in.contourSetting - 1] : kFeet[in.contourSetting - 1];
        iv.fixed = true;
        return iv;
    }
    const bool hardness = in.displayLayer == 1;
    const int lo = hardness ? in.colorRangeMin : in.minDepth;
    const int hi = hardness ? in.colorRangeMax : in.maxDepth;
    // Grid values are hundredths, hence the factor 100: a range of 0 to 50 with divisor 10 gives a
    // step of 500. An empty or reversed range gives zero or less, which the callers must reject
    // before BandOf divides by it.
    iv.t = (hi - lo) * 100 / divisor;
    iv.b = lo * 100;
    return iv;
}

// Band index 2 floor((u v - base) / t) of a value scaled by c, the base also scaled by c.
int32_t BandOf(int64_t scaled, double u, int64_t scaledBase, int64_t scaledStep) {
    // Integer division truncates toward zero, so a negative value with a remainder is moved down
    // one: -5 with step 10 gives q = -1 and band -2, while 5 gives band 0. Without this the bands
    // on both sides of the base would merge.
    if (u == 1.0) {
        const int64_t n = scaled - scaledBase;
        int64_t q = n / scaledStep;
        if (n % scaledStep != 0 && n < 0) --q;
        return static_cast<int32_t>(2 * q);
    }
    return static_cast<int32_t>(
        2 * std::floor((u * static_cast<double>(scaled) - static_cast<double>(scaledBase)) /
                       static_cast<double>(scaledStep)));
}

// Keeps a scratch of the painter's own when the one offered is too small.
struct Scratch {
    Scratch(CellScratch offered, int size) : n(size) {
        // The offered rows are used only if both dimensions suffice, which saves an allocation per
        // triangle.
        if (offered.rows && offered.rowCount >= size && offered.rowLength >= size) {
            rows = offered.rows;
            return;
        }
        own.resize(static_cast<std::size_t>(size) * size);
        ownRows.resize(static_cast<std::size_t>(size));
        for (int r = 0; r < size; ++r)
            ownRows[static_cast<std::size_t>(r)] = own.data() + static_cast<std::size_t>(r) * size;
        // Points into this object's own vector, so a copy of a Scratch would still refer to the
        // original's rows.
        rows = ownRows.data();
    }
    // Shifted by one so that the ring at -1 has a place; the indices run from 0 to c + 2, hence
    // the size c + 3 asked for by PaintEdges.
    int32_t& At(int x, int y) { return rows[y + 1][x + 1]; } // x, y from -1 to c + 1
    int n;
    int32_t* const* rows = nullptr;
    std::vector<int32_t> own;
    std::vector<int32_t*> ownRows;
};

// Edge mode: stores the bands of the triangle and its ring, then paints a square in
// `colourOf(band)` on every triangle pixel whose band is lower than a neighbour's.
template <class ColourOf>
void PaintEdges(const Plane& pl, const CellPlace& p, CDC& dc, int lineWidth, double u,
                int64_t scaledBase, int64_t scaledStep, CellScratch offered, ColourOf colourOf) {
    const int c = p.c;
    Scratch s(offered, c + 3);
    // The plane is extended over the whole square and its ring, so every pixel of the triangle has
    // four neighbours to compare with and no other cell is read.
    for (int y = -1; y <= c + 1; ++y)
        for (int x = -1; x <= c + 1; ++x)
            s.At(x, y) = BandOf(pl.At(x, y), u, scaledBase, scaledStep);
    // The square has an odd side centred on the pixel, so even widths round down: 1 and 2 give one
    // pixel, 3 and 4 give three.
    const int e = (lineWidth - 1) / 2;
    const int x0 = c * (p.i + p.m - p.r0), y0 = c * (p.j + p.m - p.q0);
    for (int y = 0; y <= c; ++y)
        for (int x = 0; x <= c; ++x) {
            if (!InTriangle(p.type, x, y, c)) continue;
            const int32_t b = s.At(x, y);
            // Only the lower side of a boundary is painted; testing for any difference would draw
            // each line twice, once on either side.
            if (b < s.At(x - 1, y) || b < s.At(x + 1, y) || b < s.At(x, y - 1) ||
                b < s.At(x, y + 1))
                dc.FillSolidRect(x0 + x - e, y0 + y - e, 2 * e + 1, 2 * e + 1, colourOf(b));
        }
}

} // namespace

COLORREF PaletteColour(const CColorScale& s, int k) {
    // Clamped because band numbers can lie outside the palette, for values below or above the
    // range. The result has red in the low byte: red 10, green 20, blue 30 gives 0x021E140A.
    const auto e = static_cast<std::size_t>(std::clamp(k, 0, 20));
    return 0x02000000u + s.m_blue[e] * 65536u + s.m_green[e] * 256u + s.m_red[e];
}

void PaintCellSmooth(const CellPainterSettings& in, const CellPlace& p, CDC& dc, int lineWidth,
                     const CellRange& range, CellScratch scratch) {
    if (!in.grid || !in.colours || p.c <= 0 || !CellInside(*in.grid, p.i, p.j)) return;
    const Corners k = CornersOf(*in.grid, p.i, p.j);
    if (range.on && !CornerInRange(k, p.type, range)) return;
    const int c = p.c;
    const Plane pl = PlaneOf(k, p.type, c);
    const int flag = IsDepth(in) ? 1 : 0;

    if (!in.isoLines2D) {
        // Worked out once per triangle, so the pixel loop only looks colours up.
        std::array<COLORREF, 21> colour{};
        for (int e = 0; e < 21; ++e)
            colour[static_cast<std::size_t>(e)] = PaletteColour(*in.colours, e);
        const int x0 = c * (p.i + p.m - p.r0), y0 = c * (p.j + p.m - p.q0);
        // Removes both the factor c and the hundredths: with c = 4, a scaled 432 becomes 1.08.
        const double toUnits = 1.0 / (100.0 * c);
        for (int y = 0; y <= c; ++y)
            for (int x = 0; x <= c; ++x) {
                if (!InTriangle(p.type, x, y, c)) continue;
                const int cls =
                    GetColorClass(flag, static_cast<double>(pl.At(x, y)) * toUnits, in.metricDepth,
                                  in.minDepth, in.maxDepth, in.colorRangeMin, in.colorRangeMax);
                dc.SetPixel(x0 + x, y0 + y, colour[static_cast<std::size_t>(cls)]);
            }
        return;
    }

    const Interval iv = IntervalOf(in, 10);
    if (iv.t <= 0) return; // an empty range has no bands
    // `range.offset` is added as it comes, so it must already be scaled by c.
    const int64_t base = int64_t{c} * iv.b + (range.on ? range.offset : 0);
    COLORREF fixedColour = 0;
    if (iv.fixed) {
        const double step = range.on && range.step > 0 ? static_cast<double>(range.step) / c
                                                       : static_cast<double>(iv.t);
        // With a fixed interval the whole triangle takes one colour, from the contour level
        // nearest to g00: 530 with step 200 gives level 600. `range.step` carries the factor c,
        // which is divided out above.
        const double level = static_cast<int>(iv.u * k.g00 / step + 0.5) * step;
        // One grid unit is added to lift the value just above its level, so 600 gives 6.01. In
        // feet the level is first taken back to grid units, so that the added unit keeps its size.
        double value = (level / iv.u + 1.0) / 100.0;
        if (!in.metricDepth) value *= kFeetPerMetre;
        int cls;
        // These two tests also protect the division below: it is reached only when `maxDepth` is
        // greater than `minDepth`. A value of 6.01 in a range of 0 to 50 gives entry 2.
        if (value < in.minDepth)
            cls = 0;
        else if (value >= in.maxDepth)
            cls = 19;
        else
            cls = static_cast<int>((value - in.minDepth) * 20 / (in.maxDepth - in.minDepth));
        fixedColour = PaletteColour(*in.colours, cls);
    }
    // Bands are even numbers and ten steps cover the range, so bands 0 to 18 take entries 2 to 20,
    // or one higher with a range on; PaletteColour clamps the excess.
    const int extra = range.on ? 3 : 2;
    PaintEdges(pl, p, dc, lineWidth, iv.u, base, int64_t{c} * iv.t, scratch, [&](int32_t band) {
        return iv.fixed ? fixedColour : PaletteColour(*in.colours, band + extra);
    });
}

void PaintCellFlat(const CellPainterSettings& in, const CellPlace& p, CDC& dc, int lineWidth,
                   const CellRange& range, CellScratch scratch) {
    if (!in.grid || p.c <= 0 || !CellInside(*in.grid, p.i, p.j)) return;
    const Corners k = CornersOf(*in.grid, p.i, p.j);
    if (range.on && !CornerInRange(k, p.type, range)) return;
    const int c = p.c;
    // Divisor 20 puts the black lines at half the spacing PaintCellSmooth uses; a fixed interval
    // is the same in both.
    const Interval iv = IntervalOf(in, 20);
    if (iv.t <= 0) return; // an empty range has no bands
    const int64_t base = int64_t{c} * iv.b + (range.on ? range.offset : 0);
    PaintEdges(PlaneOf(k, p.type, c), p, dc, lineWidth, iv.u, base, int64_t{c} * iv.t, scratch,
               [](int32_t) { return kPaletteBlack; });
}

void PlotCell(const CellPainterSettings& in, const CellPlace& p, int direction, CDC& dc) {
    if (!in.grid || !in.colours || p.c <= 0 || !CellInside(*in.grid, p.i, p.j)) return;
    const CMapGrid& g = *in.grid;
    const int c = p.c;
    const int64_t g00 = g[p.i][p.j];
    const int64_t next = direction == 0 ? g[p.i + 1][p.j] : g[p.i][p.j + 1];
    const int x0 = c * (p.i + p.m - p.r0), y0 = c * (p.j + p.m - p.q0);
    const int flag = IsDepth(in) ? 1 : 0;
    for (int k = 0; k <= c; ++k) {
        // Interpolates from g00 at k = 0 to the next corner at k = c, both ends included: with c =
        // 4, corners 100 and 108 and k = 1 the value is 1.02.
        const double v = static_cast<double>(c * g00 + k * (next - g00)) / (100.0 * c);
        const int cls = GetColorClass(flag, v, in.metricDepth, in.minDepth, in.maxDepth,
                                      in.colorRangeMin, in.colorRangeMax);
        dc.SetPixel(direction == 0 ? x0 + k : x0, direction == 0 ? y0 : y0 + k,
                    PaletteColour(*in.colours, cls));
    }
}

void EraseLine(CDC& dc, int x1, int y1, int x2, int y2, int a, int side) {
    // Without this a line of a single point would divide by zero in the slope; any other line has
    // a major length of at least one.
    if (x1 == x2 && y1 == y2) return;
    const bool horizontal = std::abs(x2 - x1) > std::abs(y2 - y1);
    int major1 = horizontal ? x1 : y1, minor1 = horizontal ? y1 : x1;
    int major2 = horizontal ? x2 : y2, minor2 = horizontal ? y2 : x2;
    bool k = side != 0;
    if (major2 < major1) {
        std::swap(major1, major2);
        std::swap(minor1, minor2);
        // Swapping the ends reverses the direction of the line, so the side is switched to keep
        // meaning the same half of the picture.
        k = !k;
    }
    const double slope = static_cast<double>(minor2 - minor1) / (major2 - major1);
    const bool rising = slope > 0;
    bool right, below;
    // Picks the horizontal and vertical directions that both lead to the chosen side. For (0, 0)
    // to (10, 5) with side 1 the runs go left and toward larger y, both to the same side of the
    // line.
    if (horizontal) {
        right = k != rising;
        below = k;
    } else {
        right = !k;
        below = k == rising;
    }
    // Walks from the pixel beyond the run's far end toward the line point.
    const auto run = [&dc, a](int px, int py, int sx, int sy) {
        // The colour is first taken two pixels beyond the reach `a`, then carried inward. White
        // pixels take it, black ones are neither changed nor carried, and any other colour becomes
        // the one carried. The line's own pixel, at distance 0, is not touched.
        COLORREF carried = dc.GetPixel(px + sx * (a + 2), py + sy * (a + 2));
        for (int d = a + 1; d >= 1; --d) {
            const int x = px + sx * d, y = py + sy * d;
            const COLORREF here = dc.GetPixel(x, y);
            // GetPixel gives CLR_INVALID outside the clipping region; such a pixel must not become
            // the carried colour.
            if (here == CLR_INVALID) continue;
            if (here == kWhite)
                dc.SetPixel(x, y, carried);
            else if (here != 0)
                carried = here;
        }
    };
    for (int major = major1; major <= major2; ++major) {
        const int minor = static_cast<int>(minor1 + slope * (major - major1) + 0.5);
        const int x = horizontal ? major : minor, y = horizontal ? minor : major;
        run(x, y, right ? 1 : -1, 0);
        run(x, y, 0, below ? 1 : -1);
    }
}

} // namespace render
