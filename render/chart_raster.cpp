/*
 * Turns grid cells, a map bitmap or echo values into 32-bit layer pixels, one scan line at a time.
 * ResampleGrid fills a ValueRaster that the depth and bottom-type passes then read. The contour
 * passes overwrite that raster with band numbers, so DepthColourPass has to run before
 * DepthContourPass on the same raster. The other painters skip the raster and look up their source
 * directly for each pixel. The raster passes write without checking the layer's size, so it must
 * be at least as large as the raster.
 */
#include "render/chart_raster.h"

#include "engine/map_grid.h"
#include "render/color_class.h"
#include "render/paint_frame.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// The cast needs an image with 32 bits per pixel. QImage::scanLine also detaches shared image
// data, so writes through this pointer do not reach other copies.
uint32_t* Line(QImage& image, int y) {
    return reinterpret_cast<uint32_t*>(image.scanLine(y));
}

int ChartRasterTrunc(double v) {
    return static_cast<int>(v);
}
// Rounds to nearest from zero up only: the cast truncates toward zero, so -1.2 gives 0. Callers
// that can see negative positions test for them separately.
int ChartRasterRnd(double v) {
    return static_cast<int>(v + 0.5);
}

// Class of v over [low, high) (integers); the high end and above give 19.
int LinearClass(int64_t v, int64_t low, int64_t high) {
    // Reaching the division means low <= v < high, so the divisor is at least 1 even when the
    // caller's range is empty. With low 200 and high 1200, v = 700 gives (14000 - 4000) / 1000 =
    // 10.
    if (v < low) return 0;
    if (v < high) return static_cast<int>((20 * v - 20 * low) / (high - low));
    return 19;
}

// Marks the interior pixels whose band is lower than a neighbour's band; calls `paint` with the
// pixel and its band. Reads bands from a copy of the previous row so the raster is not changed.
template <class Paint>
void ForEdgePixels(const ValueRaster& r, Paint paint) {
    // `paint` is called for each interior pixel, edge or not, with the result in its last
    // argument. The outermost rows and columns are skipped because they lack a neighbour on one
    // side.
    const int w = r.width, h = r.height;
    for (int y = 1; y + 1 < h; ++y) {
        const int32_t* up = &r.values[static_cast<std::size_t>(y - 1) * w];
        const int32_t* mid = up + w;
        const int32_t* down = mid + w;
        for (int x = 1; x + 1 < w; ++x) {
            const int32_t b = mid[x];
            // Callers mark empty pixels with band -1000. The -899 limit stops those from becoming
            // edges themselves, and since no band lies below -1000, a valid pixel gets no edge
            // from an empty neighbour.
            const bool edge =
                b >= -899 && (b < mid[x - 1] || b < mid[x + 1] || b < up[x] || b < down[x]);
            paint(x, y, b, edge);
        }
    }
}

} // namespace

PackedColours PackColours(const CColorScale& scale) {
    PackedColours out{};
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = (uint32_t{scale.m_red[k]} << 16) | (uint32_t{scale.m_green[k]} << 8) |
                 uint32_t{scale.m_blue[k]};
    return out;
}

void ResampleGrid(const CMapGrid& grid, const GridMapping& m, int margin, int width, int height,
                  ValueRaster& out) {
    out.width = width;
    out.height = height;
    // The whole raster starts as "no value", so each `continue` below simply leaves its pixel at
    // -1.
    out.values.assign(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0), -1);
    const int n = grid.Size();
    // Both limits are exclusive, which keeps the ix + 1 and iy + 1 reads inside the grid for
    // margins from 0 up. With n = 100 and margin 2, ix runs from 2 to 96 and the highest column
    // read is 97.
    const int lo = margin - 1, hi = n - margin - 1;
    const int32_t* const* g = grid.Rows();
    double rowX = m.x0, rowY = m.y0;
    for (int j = 0; j < height; ++j, rowX -= m.dy, rowY += m.dx) {
        double x = rowX, y = rowY;
        int32_t* outRow = &out.values[static_cast<std::size_t>(j) * width];
        for (int i = 0; i < width; ++i, x += m.dx, y += m.dy) {
            const int ix = ChartRasterTrunc(x), iy = ChartRasterTrunc(y);
            if (!(lo < ix && ix < hi && lo < iy && iy < hi)) continue;
            // The first index is x and the second y: a and b are the upper corners of the cell, c
            // and d the lower ones.
            const double a = g[ix][iy], b = g[ix + 1][iy], c = g[ix][iy + 1], d = g[ix + 1][iy + 1];
            const double fx = x - ix, fy = y - iy;
            const int empty = (a < 0) + (b < 0) + (c < 0) + (d < 0);
            double v;
            if (empty == 0) {
                v = ((1 - fx) * a + fx * b) * (1 - fy) + ((1 - fx) * c + fx * d) * fy;
            } else if (empty > 1) {
                continue;
            } else if (d < 0) {
                // With one corner empty, only the triangle of the other three has a value. Here
                // that is the upper left half: a = 100, b = 200, c = 300 at fx = 0.25, fy = 0.5
                // give 100 + 25 + 100 = 225. The strict comparison leaves pixels exactly on the
                // diagonal empty, and the three cases below do the same for their own halves.
                if (!(fx + fy < 1)) continue;
                v = a + (b - a) * fx + (c - a) * fy;
            } else if (c < 0) {
                if (!(fx > fy)) continue;
                v = a + (b - a) * fx + (d - b) * fy;
            } else if (b < 0) {
                if (!(fx < fy)) continue;
                v = c + (d - c) * fx + (a - c) * (1 - fy);
            } else {
                if (!(fx + fy > 1)) continue;
                v = c + (d - c) * fx + (b - d) * (1 - fy);
            }
            const int value = ChartRasterTrunc(v);
            if (value >= 0) outRow[i] = value;
        }
    }
}

void DepthColourPass(const ValueRaster& r, int minDepth, int maxDepth, bool metric, bool isoLines2D,
                     const PackedColours& colours, QImage& layer) {
    // Range ends are whole metres or feet and raster values are centimetres, so both ends are
    // scaled to hundredths.
    const int64_t low = int64_t{minDepth} * 100, high = int64_t{maxDepth} * 100;
    const double span = static_cast<double>(high - low);
    for (int y = 0; y < r.height; ++y) {
        uint32_t* line = Line(layer, y);
        const int32_t* row = &r.values[static_cast<std::size_t>(y) * r.width];
        for (int x = 0; x < r.width; ++x) {
            const int32_t v = row[x];
            if (isoLines2D || v < 0) {
                line[x] = kRasterWhite;
            } else if (metric) {
                line[x] = colours[static_cast<std::size_t>(LinearClass(v, low, high))];
            } else {
                // Centimetres times feet per metre gives hundredths of a foot, the unit of low and
                // high when the display is in feet. As in LinearClass, an empty range never
                // reaches the division by span.
                const double f = v * kFeetPerMetre;
                int cls;
                if (f < static_cast<double>(low))
                    cls = 0;
                else if (f >= static_cast<double>(high))
                    cls = 19;
                else
                    cls = ChartRasterTrunc(20.0 * (f - static_cast<double>(low)) / span);
                line[x] = colours[static_cast<std::size_t>(cls)];
            }
        }
    }
}

ContourStep RasterContourStep(int setting, bool metric, bool isoLines2D, int minDepth,
                              int maxDepth) {
    static constexpr int kMetric[] = {50, 100, 200, 300, 500, 1000};
    static constexpr int kFeet[] = {100, 200, 300, 500, 1000, 3000};
    ContourStep c;
    if (setting >= 7) {
        c.step = 200;
        c.fixed = true;
    } else if (setting >= 1) {
        c.step = metric ? kMetric[setting - 1] : kFeet[setting - 1];
        c.fixed = true;
    } else {
        // Without a fixed setting the step divides the depth range itself: 0 to 20 gives 2000 / 20
        // = 100, or 200 with isoLines2D. Bands then start at minDepth, while fixed steps keep base
        // 0 and count from the surface.
        c.step = (maxDepth - minDepth) * 100 / (isoLines2D ? 10 : 20);
        c.base = minDepth * 100;
    }
    return c;
}

void DepthContourPass(ValueRaster& r, int setting, int minDepth, int maxDepth, bool metric,
                      bool isoLines2D, const PackedColours& colours, QImage& layer) {
    const ContourStep cs = RasterContourStep(setting, metric, isoLines2D, minDepth, maxDepth);
    if (cs.step <= 0) return; // an empty range has no bands
    const double g = metric ? 1.0 : kFeetPerMetre;
    // The origin is moved to below zero, so the value truncated further down is never negative and
    // truncation acts as floor. With base 250 and step 100, k is 3 and origin -50: 250 gives 2 *
    // (3 - 3) = 0, 360 gives 2 and 240 gives -2.
    const int k = cs.base / cs.step + 1;
    const double origin = static_cast<double>(cs.base) - static_cast<double>(k) * cs.step;
    // Rewrites the raster in place. From here on it holds band numbers, not depths, and cannot go
    // through a colour pass again.
    for (int32_t& v : r.values) {
        if (v < 0)
            v = -1000;
        else if (cs.fixed)
            v = ChartRasterTrunc(g * v / cs.step);
        else
            v = 2 * (ChartRasterTrunc((g * v - origin) / cs.step) - k);
    }
    ForEdgePixels(r, [&](int x, int y, int32_t band, bool edge) {
        if (!edge) return;
        uint32_t colour = 0;
        if (isoLines2D) {
            int cls;
            // An edge pixel lies on the shallower side, so its contour is the lower end of its
            // band: band 4 at a metric step of 100 is coloured for 5 * 100 / 100 = 5 m. Dividing
            // by g turns feet back into metres first.
            if (cs.fixed)
                cls = GetColorClassInRange(1, (band + 1.0) * cs.step / g / 100.0, minDepth,
                                           maxDepth, metric ? 1 : 0);
            else
                cls = band + 2;
            cls = std::clamp(cls, 0, 20);
            colour = colours[static_cast<std::size_t>(cls)];
        }
        Line(layer, y)[x] = colour;
    });
}

void BottomTypeColourPass(ValueRaster& r, int rangeMin, int rangeMax, bool hideBelowMin, bool bands,
                          const PackedColours& colours, QImage& layer) {
    const int64_t low = int64_t{rangeMin} * 100, high = int64_t{rangeMax} * 100;
    if (!bands) {
        for (int y = 0; y < r.height; ++y) {
            uint32_t* line = Line(layer, y);
            const int32_t* row = &r.values[static_cast<std::size_t>(y) * r.width];
            for (int x = 0; x < r.width; ++x) {
                const int32_t v = row[x];
                // Empty pixels must be caught before LinearClass, which would put them in class 0
                // like a genuine low value.
                if (v < 0 || (v < low && hideBelowMin))
                    line[x] = kRasterWhite;
                else
                    line[x] = colours[static_cast<std::size_t>(LinearClass(v, low, high))];
            }
        }
        return;
    }
    // One tenth of the range, in hundredths. For 10 to 30 the step is 200, k is 6 and origin -200,
    // so a value of 1450 becomes 2 * 8 - 12 = 4 and an edge there takes colour 6.
    const int step = (rangeMax - rangeMin) * 100 / 10;
    // Only interior pixels are whitened, the same area ForEdgePixels visits; the one-pixel border
    // keeps what the layer already held. This comes before the step test, so an empty range still
    // gives a white interior.
    for (int y = 1; y + 1 < r.height; ++y) {
        uint32_t* line = Line(layer, y);
        for (int x = 1; x + 1 < r.width; ++x) line[x] = kRasterWhite;
    }
    if (step <= 0) return; // an empty range has no bands
    const int k = rangeMin * 100 / step + 1;
    const int origin = rangeMin * 100 - k * step;
    for (int32_t& v : r.values) v = v < 0 ? -1000 : 2 * ((v - origin) / step) - 2 * k;
    ForEdgePixels(r, [&](int x, int y, int32_t band, bool edge) {
        if (edge)
            Line(layer, y)[x] = colours[static_cast<std::size_t>(std::clamp(band + 2, 0, 20))];
    });
}

void PerCellBottomType(const CMapGrid& grid, const GridMapping& m, int rangeMin, int rangeMax,
                       bool hideBelowMin, const PackedColours& colours, uint32_t fill,
                       QImage& layer) {
    const int n = grid.Size();
    const int w = layer.width(), h = layer.height();
    for (int j = 0; j < h; ++j) {
        uint32_t* line = Line(layer, j);
        // Each row start is computed afresh from the mapping, so rounding errors from the
        // additions along a row do not carry over to the next.
        double x = m.x0 - j * m.dy, y = m.y0 + j * m.dx;
        for (int i = 0; i < w; ++i, x += m.dx, y += m.dy) {
            const int cx = ChartRasterRnd(x), cy = ChartRasterRnd(y);
            // The tests on x + 0.5 are needed beside those on cx: x = -1.2 rounds to 0 through
            // truncation and would otherwise show cell 0 outside the grid.
            if (x + 0.5 < 0 || y + 0.5 < 0 || cx < 0 || cy < 0 || cx > n - 1 || cy > n - 1) {
                line[i] = fill;
                continue;
            }
            const int32_t v = grid[cx][cy];
            if (v == -1 || v == 0 || (hideBelowMin && v < rangeMin * 100))
                line[i] = kRasterWhite;
            else
                line[i] = colours[static_cast<std::size_t>(
                    GetColorClass(0, v / 100.0, 1, 0, 0, rangeMin, rangeMax))];
        }
    }
}

MapStretch MapBitmapStretch(const FrameGeometry& g, int gridSize) {
    MapStretch m;
    const double s = g.scale;
    m.sx = g.centreCell.x - g.halfWidth;
    m.sy = g.centreCell.y - (g.cellsDown - 1) / 2;
    m.sw = g.cellsAcross;
    m.sh = g.cellsDown;
    m.dw = g.pixelWidth;
    m.dh = g.pixelHeight;
    // Columns reaching past the right edge of the grid are cut from the source, and their pixels
    // from the destination, so the scale stays the same. With sx = 90, sw = 20 and a grid of 100,
    // kx is 10; at scale 4 the destination loses 40 pixels.
    const int kx = m.sx + m.sw - gridSize;
    if (kx >= 1) {
        m.sw -= kx;
        m.dw -= ChartRasterTrunc(kx * s);
    }
    const int ky = m.sy + m.sh - gridSize;
    if (ky >= 1) {
        m.sh -= ky;
        m.dh -= ChartRasterTrunc(ky * s);
    }
    // Below one pixel per cell, the source is trimmed to what fills whole pixels. At scale 0.5,
    // 101 cells give 50 pixels, which go back to 100 cells and a width of 50.
    if (s < 1.0) {
        m.sw = ChartRasterTrunc(ChartRasterTrunc(s * m.sw) / s);
        m.dw = ChartRasterTrunc(s * m.sw);
        m.sh = ChartRasterTrunc(ChartRasterTrunc(s * m.sh) / s);
        m.dh = ChartRasterTrunc(s * m.sh);
    }
    m.dx = g.offsetX;
    m.dy = g.offsetY;
    return m;
}

void MapBitmapCourseUp(const QImage& map, const GridMapping& m, uint32_t fill, QImage& layer) {
    const int n = map.width();
    const int w = layer.width(), h = layer.height();
    for (int j = 0; j < h; ++j) {
        uint32_t* line = Line(layer, j);
        double x = m.x0 - j * m.dy, y = m.y0 + j * m.dx;
        for (int i = 0; i < w; ++i, x += m.dx, y += m.dy) {
            const double rx = x + 0.5, ry = y + 0.5;
            // Testing before truncation keeps positions just outside the left or top edge from
            // landing on row or column 0.
            if (rx < 0 || ry < 0 || rx >= n || ry >= map.height()) {
                line[i] = fill;
                continue;
            }
            const auto* src =
                reinterpret_cast<const uint32_t*>(map.constScanLine(ChartRasterTrunc(ry)));
            // Drops the source alpha, since layer words are kept as 0x00RRGGBB. The map must have
            // 32 bits per pixel too.
            line[i] = src[ChartRasterTrunc(rx)] & 0x00FFFFFFu;
        }
    }
}

int MosaicClass(int v, int sensitivity, int contrast) {
    // Sensitivities above 100 would make t zero or negative.
    const int t = 2 * (101 - std::min(sensitivity, 100));
    const double g = std::exp((contrast - 50) / 25.0);
    const double cls = 10.0 + 10.0 * g * (v - t) / t;
    if (!(cls > 0.0)) return 0;
    if (cls >= 20.0) return 20;
    return ChartRasterTrunc(cls);
}

void PaintMosaic(const MosaicInput& in, const PackedColours& colours, QImage& layer) {
    const int w = layer.width(), h = layer.height(), c = in.canvasSize;
    const double k = in.k;
    // White goes down first, so every early return below leaves a blank layer instead of old
    // pixels.
    for (int y = 0; y < h; ++y) std::fill_n(Line(layer, y), w, kRasterWhite);
    if (!in.rows || c <= 0 || !(k > 0.0)) return;
    const auto& rows = *in.rows;
    // These size checks cover the C x C area, so the loops below can index columns and rows
    // without testing each access.
    if (rows.size() < static_cast<std::size_t>(c)) return;
    for (const auto& column : rows)
        if (column.size() < static_cast<std::size_t>(c)) return;
    // One table entry per echo value saves an exponential per pixel. Entry 0 stays unused because
    // 0 means no echo.
    std::array<uint32_t, 256> lut{};
    for (int v = 1; v < 256; ++v)
        lut[static_cast<std::size_t>(v)] =
            colours[static_cast<std::size_t>(MosaicClass(v, in.sensitivity, in.contrast))];

    // Finds the screen pixels [a, b) that show the given canvas range, then trims both ends until
    // the rounded canvas position lies within 0 .. c - 1. With k = 2, origin -3, edges 0 and 9 and
    // c = 10, a is 2 and b is 7 if count allows: pixel 2 reads canvas position 1 and pixel 6 reads
    // 9.
    const auto span = [k, c](int lowEdge, int highEdge, int origin, int count, int& a, int& b) {
        a = std::max(0, ChartRasterRnd((lowEdge - origin) / k));
        while (a < count && ChartRasterRnd(k * a) + origin < 0) ++a;
        b = std::min(count, ChartRasterTrunc((highEdge - origin) / k) + 1);
        while (b > a && ChartRasterRnd(k * (b - 1)) + origin > c - 1) --b;
    };
    int i0, i1, j0, j1;
    // The span functions take the last drawn cell.
    span(in.drawn.firstRow, in.drawn.rowEnd - 1, in.x0, w, i0, i1);
    span(in.drawn.firstCol, in.drawn.colEnd - 1, in.y0, h, j0, j1);
    const bool average = k >= 2.0 && in.resample;
    const double n = std::min(k, 8.0);
    // b is negative and sets a box of -2b canvas pixels per side: k = 4 gives b = -2 and cx - 1 to
    // cx + 2. The cap of 8 limits the work to 64 reads per screen pixel.
    const int b = ChartRasterTrunc(-n / 2.0);
    for (int j = j0; j < j1; ++j) {
        uint32_t* line = Line(layer, j);
        const int row = ChartRasterRnd(k * j) + in.y0;
        for (int i = i0; i < i1; ++i) {
            const int col = ChartRasterRnd(k * i) + in.x0;
            const uint8_t centre =
                rows[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
            // The pixel's own centre decides whether it is drawn at all, so averaging does not
            // spread echoes into empty areas.
            if (centre == 0) continue;
            if (!average) {
                line[i] = lut[centre];
                continue;
            }
            const int cx = ChartRasterTrunc(k * i) + in.x0, cy = ChartRasterTrunc(k * j) + in.y0;
            const int xa = std::max(0, cx + b + 1), xb = std::min(c, cx - b + 1);
            const int ya = std::max(0, cy + b + 1), yb = std::min(c, cy - b + 1);
            int sum = 0, count = 0;
            for (int xx = xa; xx < xb; ++xx) {
                const auto& column = rows[static_cast<std::size_t>(xx)];
                for (int yy = ya; yy < yb; ++yy) {
                    const uint8_t e = column[static_cast<std::size_t>(yy)];
                    if (e) {
                        sum += e;
                        ++count;
                    }
                }
            }
            // Zeros were left out of both sum and count, so gaps do not darken or lighten the
            // mean, which stays within 1 .. 255.
            if (count) line[i] = lut[static_cast<std::size_t>(sum / count)];
        }
    }
}

} // namespace render
