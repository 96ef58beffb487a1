// The map image's chart passes as members of the chart view: the depth labels, the side-scan
// mosaic and the chart raster (coloured cells or coloured contour lines), the black contour
// lines, and the hill shading. Each reads the view's grids and settings under the view lock and
// draws into the image's device context.
#include "engine/tilt_service_codes.h"
#include "export/map_image_layout.h"
#include "export/map_image_options.h"
#include "export/map_image_raster.h"
#include "export/map_image_shading.h"
#include "platform/dc.h"
#include "render/cell_painters.h"
#include "view/kelvor_view.h"

#include <QImage>
#include <algorithm>
#include <mutex>
#include <optional>

namespace {

namespace raster = mapimageraster;

//! Rows the shading takes in one band.
constexpr int kShadingBand = 256;

//! Sets the display layer for a call and restores it on every way out.
class DisplayLayerScope {
public:
    // m_saved takes the old value in the initialiser list, before the body overwrites the variable
    // that m_layer refers to.
    DisplayLayerScope(int& layer, int value) : m_layer(layer), m_saved(layer) { m_layer = value; }
    ~DisplayLayerScope() { m_layer = m_saved; }
    // Copying is barred because a copy would carry the same saved value and write it back when the
    // copy dies, possibly while the first scope is still meant to hold.
    DisplayLayerScope(const DisplayLayerScope&) = delete;
    DisplayLayerScope& operator=(const DisplayLayerScope&) = delete;

private:
    int& m_layer;
    int m_saved;
};

raster::Box ExtentOf(const CMapImageLayout& layout) {
    return {layout.minX, layout.maxX, layout.minY, layout.maxY};
}

//! The extent with both ends kept within 1..N - 1, so that every cell has four neighbours.
raster::Box Inner(raster::Box box, int n) {
    // The loops over this box stop below its max ends, so with n = 5 they visit cells 1 to 3 at
    // most and a neighbour index stays within 0..4. n must be at least 2, since std::clamp needs
    // its lower bound not above its upper one.
    box.minX = std::clamp(box.minX, 1, n - 1);
    box.maxX = std::clamp(box.maxX, 1, n - 1);
    box.minY = std::clamp(box.minY, 1, n - 1);
    box.maxY = std::clamp(box.maxY, 1, n - 1);
    return box;
}

//! Top-left pixel of cell (i, j).
IntPoint PixelOf(const CMapImageLayout& layout, int i, int j) {
    // The margin is counted in cells, as it is scaled by b too: with b = 4 and a margin of 2, the
    // cell three past minX starts at pixel 4 * (3 + 2) = 20.
    return {layout.b * (i - layout.minX + layout.margin),
            layout.b * (j - layout.minY + layout.margin)};
}

//! A square of half width h about the cell's pixel.
void Square(CDC& dc, IntPoint p, int h, COLORREF colour) {
    // The side is always odd, and h = 0 gives a single pixel. Callers pass (pen - 1) / 2, so pens
    // 3 and 4 both give h = 1 and a square of 3 pixels.
    dc.FillSolidRect(p.x - h, p.y - h, 2 * h + 1, 2 * h + 1, colour);
}

//! The status bar's progress through the rows of a cell pass: 20 + 60 r / R, reported when it
//! changes.
class RowProgress {
public:
    explicit RowProgress(ViewServices& services) : m_services(services) {}
    void operator()(int r, int rows) {
        // Integer division keeps the reports few: with 200 rows, rows 1 to 3 still give 20, which
        // m_last already holds, and row 4 gives the first report, 21. A pass without rows goes
        // straight to 80.
        const int p = 20 + (rows > 0 ? 60 * r / rows : 60);
        if (p == m_last) return;
        m_last = p;
        m_services.SetProgress(p);
    }

private:
    ViewServices& m_services;
    int m_last = 20;
};

} // namespace

// ---- Depth labels ---------------------------------------------------------------------------

void CKelvorPCView::PrepareMapImageLabels(const MapImParas& options, CKvrDataArray& labels) {
    const int spacing = raster::LabelSpacing(options.m_labelDensity);
    {
        // Depth contours over a bottom-type layer carry the depth labels of the depth grid.
        const bool depthOverBottom = options.m_bottomLayer && options.m_allBlack;
        // The optional lets the override apply in one case only, yet last to the end of the block,
        // so that both the tracing and the placing of the labels run under it. The real layer is
        // back before the labels are filtered.
        std::optional<DisplayLayerScope> layer;
        if (depthOverBottom) layer.emplace(m_bottomType.m_displayLayer, 0);
        CKvrDataArray points;
        CArray<int> counts, codes;
        TraceContours(&points, &counts, &codes, 1, 0);
        PlaceImageDepthLabels(&labels, points, counts, codes, spacing);
    }
    raster::FilterLabels(labels, options.m_labelsToShow, m_genSet.m_minDepth, m_genSet.m_maxDepth);
}

// ---- Chart body -----------------------------------------------------------------------------

void CKelvorPCView::PaintMapImageBody(CDC& dc, const MapImParas& options,
                                      const CMapImageLayout& layout) {
    const bool lineMode = m_genSet.m_isoLines2D != 0;
    const int b = layout.b;
    const raster::Box box = ExtentOf(layout);

    // The side-scan mosaic: one canvas byte per pixel, b being the mosaic's factor.
    if (m_sideScan.m_mosaicShown == 1) {
        const std::array<uint8_t, 256> classes =
            raster::MosaicClasses(m_sideScan.m_scanSensitivity, m_sideScan.m_scanContrast);
        // The colour of each possible byte is worked out once, before the locks are taken, so the
        // pixel loop needs only a table lookup.
        std::array<COLORREF, 256> colour{};
        for (int v = 0; v < 256; ++v)
            colour[static_cast<std::size_t>(v)] =
                render::PaletteColour(m_scanColors, classes[static_cast<std::size_t>(v)]);
        // The view lock is taken before the mosaic lock; code that needs both must keep this order
        // or two threads can block each other. Both are released at the end of this block, before
        // the cell pass below takes the view lock again.
        std::lock_guard lock(m_viewLock);
        std::lock_guard mosaicLock(m_sideScan.m_mosaicLock);
        // The extent is in cells and the canvas b times finer. With b = 4, cells -2 to 100 become
        // canvas rows -8 to 400, cut to 0 and the canvas size, the end being exclusive. The 64-bit
        // products cannot overflow.
        const int64_t x0 = std::max<int64_t>(0, int64_t{b} * box.minX);
        const int64_t x1 =
            std::min<int64_t>(static_cast<int64_t>(m_mosaicRows.size()), int64_t{b} * box.maxX);
        for (int64_t x = x0; x < x1; ++x) {
            const std::vector<uint8_t>& row = m_mosaicRows[static_cast<std::size_t>(x)];
            // The y limits are taken anew for each x because every canvas row has its own length.
            const int64_t y0 = std::max<int64_t>(0, int64_t{b} * box.minY);
            const int64_t y1 =
                std::min<int64_t>(static_cast<int64_t>(row.size()), int64_t{b} * box.maxY);
            for (int64_t y = y0; y < y1; ++y) {
                const uint8_t v = row[static_cast<std::size_t>(y)];
                // A zero byte leaves the pixel as it was, so the background shows through.
                if (v == 0) continue;
                // This matches PixelOf at a finer step: with b = 4, minX = 10 and a margin of 2,
                // canvas x = 43 lands on 43 - 40 + 8 = 11, the last pixel column of cell 10.
                dc.SetPixel(static_cast<int>(x - int64_t{b} * box.minX + layout.margin * b),
                            static_cast<int>(y - int64_t{b} * box.minY + layout.margin * b),
                            colour[v]);
            }
        }
        // Only coloured contour lines are drawn on top of the mosaic here. Without line mode the
        // cell pass would cover it with colour classes, so the body ends at this point.
        if (!(m_mapValid && lineMode && options.m_contourLines)) return;
    }

    // Held to the end of the function, because the work grid is scratch space that the contour and
    // shading passes overwrite too.
    std::lock_guard lock(m_viewLock);
    const bool depth = m_bottomType.m_displayLayer < 1;
    const CMapGrid* grid = depth ? m_depthGrid.get() : m_activeGrid;
    // Both grids are indexed with the same (i, j), so a work grid of another size cannot be used.
    if (!grid || !m_workGrid || m_workGrid->Size() != grid->Size()) return;
    const CColorScale& colours = depth ? m_depthColors : m_bottomType.m_colors;
    const int n = grid->Size();
    const bool metric = m_metricDepth != 0;
    const double u = raster::UnitFactor(metric);
    const int minDepth = m_genSet.m_minDepth, maxDepth = m_genSet.m_maxDepth;
    // The final 10 goes with the 10 in the minor steps below, which divide the same automatic
    // interval; change them together.
    const raster::Interval iv =
        raster::ContourInterval(m_genSet.m_contourIntervalSetting, metric, minDepth, maxDepth, 10);
    const auto classInRange = [this, minDepth, maxDepth](double metres) {
        return GetColorClassInRange(1, metres, minDepth, maxDepth);
    };
    const auto valid = [grid](int i, int j) { return (*grid)[i][j] >= 0; };
    // This is the number of parts an interval is cut into, not the number of passes. The loops run
    // k from 1 to minors - 1, so a count of 0 gives 2 parts and one line halfway, and a count of 3
    // gives 5 parts and four lines. Zero switches minors off.
    const int minors = options.m_minors && options.m_depthLayer ? options.m_minorsCount + 2 : 0;
    RowProgress progress(Services());

    if (lineMode && b == 1) {
        // Contour lines at one pixel per metre: the cells on a level change, as pen squares in
        // the colour of their level. An empty depth range has no levels.
        if (iv.step <= 0) return;
        // The level codes live in the work grid, and each LevelCodes call replaces them, so every
        // set of levels must be coded and drawn before the next.
        CMapGrid& codes = *m_workGrid;
        const raster::Box inner = Inner(box, n);
        const auto drawCells = [&](int half, int extra, bool inRange, bool report) {
            for (int i = inner.minX; i < inner.maxX; ++i) {
                for (int j = inner.minY; j < inner.maxY; ++j) {
                    const int32_t v = (*grid)[i][j];
                    if (v < 0 || !raster::OnContour(codes, i, j)) continue;
                    // Both limits are exclusive: with 500 and 1000, a cell of 500 is skipped and
                    // one of 501 is drawn.
                    if (inRange && !(v > layout.minorLow && v < layout.minorHigh)) continue;
                    // With a fixed interval the colour comes from the cell's own depth. Otherwise
                    // it is the level code plus extra, held within 0..20: code 4 gives class 6 for
                    // a main line and 7 for a minor one.
                    const int cls = iv.fixed ? raster::FixedLevelClass(v, iv.step, u, classInRange)
                                             : std::clamp(codes[i][j] + extra, 0, 20);
                    Square(dc, PixelOf(layout, i, j), half, render::PaletteColour(colours, cls));
                }
                if (report) progress(i - inner.minX + 1, inner.maxX - inner.minX);
            }
        };
        raster::LevelCodes(*grid, codes, box, iv.step, iv.base, u);
        drawCells((layout.contourPen - 1) / 2, 2, false, true);
        if (minors) {
            // A fixed step of 500 in 4 parts gives 125, so the passes are moved by 125, 250 and
            // 375. Without a fixed interval, a depth range of 40 gives 400 / 4 = 100.
            const int sub = iv.fixed ? iv.step / minors : (maxDepth - minDepth) * 10 / minors;
            const int minorHalf = (std::max(1, layout.contourPen / 2) - 1) / 2;
            for (int k = 1; k < minors; ++k) {
                // A fixed interval shifts its levels through a separate call, while an automatic
                // one just starts from a base moved by k * sub.
                if (iv.fixed)
                    raster::LevelCodesShifted(*grid, codes, box, iv.step, k * sub, u);
                else
                    raster::LevelCodes(*grid, codes, box, iv.step, iv.base + k * sub, u);
                drawCells(minorHalf, 3, true, false);
            }
        }
        return;
    }

    // The minor passes draw through the square callback only. Leaving out cell runs and progress
    // keeps the bar from running through its range once per level.
    const auto none = [](int, int, int) {};
    const auto noProgress = [](int, int) {};
    // The minors go first so that the main lines, painted by the last pass, end up on top where
    // they meet.
    if (lineMode && minors) {
        // Minor contour lines above one pixel per metre, each level set in its own pass.
        const int sub =
            iv.fixed ? b * iv.step / minors : (maxDepth - minDepth) * 100 * b / (10 * minors);
        const int pen = std::max(1, layout.contourPen / 2);
        // Integer division can bring the step down to 0, as with b = 2, a step of 1 and 5 parts,
        // and equal depth limits do so as well. All passes would then fall on the same level, so
        // none is drawn.
        if (sub > 0) {
            for (int k = 1; k < minors; ++k)
                raster::VisitSquares(
                    box, valid,
                    [&](int i, int j, int kind) {
                        PaintImageCellSmoothInRange(i, j, kind, &dc, b, layout.margin, layout.minX,
                                                    layout.minY, pen, k * sub, layout.minorLow,
                                                    layout.minorHigh, sub);
                    },
                    none, noProgress);
        }
    }
    // The cells: colour classes, or in the contour-line mode the main contour lines.
    raster::VisitSquares(
        box, valid,
        [&](int i, int j, int kind) {
            PaintImageCellSmooth(i, j, kind, &dc, b, layout.margin, layout.minX, layout.minY,
                                 layout.contourPen);
        },
        [&](int i, int j, int run) {
            // Runs of cells are filled only for the coloured map; in line mode the square callback
            // above does all the drawing.
            if (!lineMode)
                PlotImageCell(i, j, run, &dc, b, layout.margin, layout.minX, layout.minY);
        },
        progress);
}

// ---- Contour lines --------------------------------------------------------------------------

void CKelvorPCView::PaintMapImageContours(CDC& dc, const MapImParas& options,
                                          const CMapImageLayout& layout) {
    const bool lineMode = m_genSet.m_isoLines2D != 0;
    const bool mosaicShown = m_sideScan.m_mosaicShown == 1;
    // Without the mosaic, this flag lets only one of the two black contour calls below run. With
    // the mosaic both can, first for the current layer and then for the depth grid.
    const bool depthOverBottom = options.m_bottomLayer && options.m_allBlack;

    // Black contour lines over the coloured map.
    if (m_mapValid && options.m_contourLines && !lineMode && (mosaicShown || !depthOverBottom))
        PaintMapImageBlackContours(dc, options, layout, false);

    // Index contours of the depth grid over a bottom-type layer, on the hidden service code.
    if (m_bottomType.m_displayLayer >= 1 &&
        tilt::Is(m_genSet.m_tilt, tilt::Service::HiddenIndexContours)) {
        CKvrDataArray points;
        CArray<int> counts, codes;
        {
            // The override covers the tracing alone; the points are kept in local arrays, so the
            // drawing no longer depends on the layer.
            DisplayLayerScope layer(m_bottomType.m_displayLayer, 0);
            TraceContoursInPasses(&points, &counts, &codes, 1, 0);
        }
        CPen pen(PS_SOLID, layout.contourPen, RGB(0, 0, 0));
        CPen* old = dc.SelectObject(&pen);
        // The lines lie one after another in points, and start is the index where the current one
        // begins: counts of 3, 0 and 2 give starts of 0, 3 and 3.
        int start = 0;
        for (int line = 0; line < counts.GetSize(); ++line) {
            const int count = counts[line];
            // A line that would read past the end of points is skipped.
            if (count > 0 && start + count <= points.GetSize()) {
                const IntPoint first = LatLonToLocal(points[start], layout.corner, layout.b);
                dc.MoveTo(first.x, first.y);
                for (int k = start + 1; k < start + count; ++k) {
                    const IntPoint p = LatLonToLocal(points[k], layout.corner, layout.b);
                    dc.LineTo(p.x, p.y);
                }
            }
            // The start moves on even for a skipped line, and a negative count adds nothing, so
            // the index never runs backwards.
            start += std::max(0, count);
        }
        // The old pen goes back before the local one is destroyed, as a pen must not be deleted
        // while it is selected.
        dc.SelectObject(old);
    }

    // Depth contours over a bottom-type layer ("Depth contours").
    if (depthOverBottom && options.m_contourLines && !lineMode) {
        // Layer 0 makes the callee pick the depth grid, since it reads the display layer itself.
        DisplayLayerScope layer(m_bottomType.m_displayLayer, 0);
        PaintMapImageBlackContours(dc, options, layout, true);
    }

    // All black: every coloured pixel of a contour-line image.
    if (lineMode && options.m_allBlack) {
        QImage& image = dc.Image();
        for (int y = 0; y < image.height(); ++y) {
            // Pixels are handled as 32-bit words, so the image must have a 32-bit format. White is
            // kept and any other colour loses its low 24 bits with the alpha unchanged: 0xFF3060C0
            // becomes 0xFF000000. This affects everything drawn so far, not just contours.
            auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0x00FFFFFFu) != 0x00FFFFFFu) line[x] &= 0xFF000000u;
        }
    }
}

void CKelvorPCView::PaintMapImageBlackContours(CDC& dc, const MapImParas& options,
                                               const CMapImageLayout& layout,
                                               bool depthOverBottom) {
    // The lock is taken here, and the calling contour pass does not hold it.
    std::lock_guard lock(m_viewLock);
    const bool depth = m_bottomType.m_displayLayer < 1;
    const CMapGrid* grid = depth ? m_depthGrid.get() : m_activeGrid;
    if (!grid || !m_workGrid || m_workGrid->Size() != grid->Size()) return;
    CMapGrid& work = *m_workGrid;
    const int n = grid->Size();
    const int b = layout.b;
    const raster::Box box = ExtentOf(layout);
    const bool metric = m_metricDepth != 0;
    const double u = raster::UnitFactor(metric);
    const int minDepth = m_genSet.m_minDepth, maxDepth = m_genSet.m_maxDepth;
    const int setting = depthOverBottom ? 0 : m_genSet.m_contourIntervalSetting;
    // The 20 matches the 20 in the minor step for larger scales below.
    const raster::Interval iv = raster::ContourInterval(setting, metric, minDepth, maxDepth, 20);
    // Depth contours over a bottom layer get their minors without the depth layer option.
    const bool minorsOn = options.m_minors && (depthOverBottom || options.m_depthLayer);
    const int minors = minorsOn ? options.m_minorsCount + 2 : 0;
    const int minorPen = std::max(1, layout.contourPen / 2);
    // Local coordinates count from the grid's centre, so c turns them into indices: with n = 1001,
    // c is 500 and a label at -20 falls on cell 480.
    const int c = (n - 1) / 2;

    // Marks the cells around every label with `value`.
    const auto clearLabels = [&](int r, int32_t value) {
        if (!options.m_depthLabels) return;
        for (int k = 0; k < layout.labels.GetSize(); ++k) {
            const IntPoint p = LatLonToLocal(layout.labels[k], m_origin, 1.0);
            const auto cell = [c](int v) {
                // The sum is made in 64 bits and then limited, so a label far outside the grid
                // cannot overflow the index and leaves room for adding the radius.
                return static_cast<int>(std::clamp<int64_t>(int64_t{v} + c, -(1 << 30), 1 << 30));
            };
            raster::ClearAround(work, cell(p.x), cell(p.y), r, value);
        }
    };

    if (b > 1) {
        // A mask of the cells with data, cleared around the labels; the squares are taken on it.
        for (int i = std::max(0, box.minX); i <= std::min(n - 1, box.maxX); ++i)
            for (int j = std::max(0, box.minY); j <= std::min(n - 1, box.maxY); ++j)
                work[i][j] = (*grid)[i][j] >= 0 ? 1 : -1;
        // Clearing must follow the filling of the mask, which would otherwise bring the cells
        // back. The value -1 makes them look like cells without data, so no line crosses a label.
        clearLabels(raster::ClearanceRadius(options.m_labelSize, options.m_labelFormat), -1);
        const auto valid = [&work](int i, int j) { return work[i][j] >= 0; };
        const auto none = [](int, int, int) {};
        const auto noProgress = [](int, int) {};
        raster::VisitSquares(
            box, valid,
            [&](int i, int j, int kind) {
                PaintImageCellFlat(i, j, kind, &dc, b, layout.margin, layout.minX, layout.minY,
                                   layout.contourPen);
            },
            none, noProgress);
        // The minor passes reuse the mask built above, so nothing may write to the work grid
        // between the main lines and the last minor level.
        if (!minors) return;
        const int sub =
            iv.fixed ? b * iv.step / minors : (maxDepth - minDepth) * 100 * b / (20 * minors);
        if (sub <= 0) return;
        for (int k = 1; k < minors; ++k)
            raster::VisitSquares(
                box, valid,
                [&](int i, int j, int kind) {
                    PaintImageCellFlatInRange(i, j, kind, &dc, b, layout.margin, layout.minX,
                                              layout.minY, minorPen, k * sub, layout.minorLow,
                                              layout.minorHigh);
                },
                none, noProgress);
        return;
    }

    // One pixel per metre: black squares on the cells of a level change. An empty depth range
    // has no levels.
    if (iv.step <= 0) return;
    const raster::Box inner = Inner(box, n);
    const auto drawCells = [&](int half) {
        for (int i = inner.minX; i < inner.maxX; ++i)
            for (int j = inner.minY; j < inner.maxY; ++j)
                if (raster::OnContour(work, i, j))
                    Square(dc, PixelOf(layout, i, j), half, RGB(0, 0, 0));
    };
    const int half = (layout.contourPen - 1) / 2;
    // The order is code, clear, draw: coding rewrites the work grid and with it the gaps around
    // the labels, which is why every minor pass below clears them again.
    raster::LevelCodes(*grid, work, box, iv.step, iv.base, u);
    clearLabels(raster::ClearanceRadiusOnePixel(options.m_labelSize, options.m_labelFormat, half),
                raster::kNoLevel);
    drawCells(half);
    if (!minors) return;
    // Minor contours here ignore the minor depth range.
    const int sub = iv.step / minors;
    const int minorHalf = (minorPen - 1) / 2;
    // With a step of 200 and 4 parts, the passes draw the levels moved by 50, 100 and 150.
    for (int k = 1; k < minors; ++k) {
        if (iv.fixed)
            raster::LevelCodesShifted(*grid, work, box, iv.step, k * sub, u);
        else
            raster::LevelCodes(*grid, work, box, iv.step, iv.base + k * sub, u);
        clearLabels(
            raster::ClearanceRadiusOnePixel(options.m_labelSize, options.m_labelFormat, minorHalf),
            raster::kNoLevel);
        drawCells(minorHalf);
    }
}

// ---- Hill shading ---------------------------------------------------------------------------

void CKelvorPCView::PaintMapImageShading(CDC& dc, const MapImParas& options,
                                         const CMapImageLayout& layout) {
    if (!options.m_shading || m_genSet.m_isoLines2D || options.m_fvResolution != 0) return;
    std::lock_guard lock(m_viewLock);
    if (!m_depthGrid || !m_workGrid || m_workGrid->Size() != m_depthGrid->Size()) return;
    // The shades replace whatever codes or mask an earlier pass left in the work grid; those
    // passes rebuild their own contents on each call.
    CMapGrid& shades = *m_workGrid;
    mapimageshade::ComputeShades(*m_depthGrid, shades, options.m_lightAzimuth);
    // Smoothing works in place on the shades just computed, so it has to come second.
    mapimageshade::SmoothShades(shades);

    mapimageshade::Geometry g;
    g.corner = layout.corner;
    const int half = (m_gridSize - 1) / 2;
    // This is the position of cell (0, 0), which lies half a grid from the origin on both axes:
    // (-500, -500) for a grid size of 1001.
    g.cellOrigin = LocalToLatLon(m_origin, -half, -half, 1.0);
    g.b = layout.b;
    g.n = shades.Size();
    QImage& image = dc.Image();
    for (int y0 = 0; y0 < image.height(); y0 += kShadingBand) {
        // The last band is cut to the image: a height of 600 gives rows 0 to 256, 256 to 512 and
        // 512 to 600, each end exclusive.
        const int y1 = std::min(image.height(), y0 + kShadingBand);
        // The call gets the address of the band's first row and the bytes per line, from which the
        // band's other rows can be reached.
        mapimageshade::ShadeRows(image.scanLine(y0), image.bytesPerLine(), image.width(), y0, y1, g,
                                 shades);
    }
}
