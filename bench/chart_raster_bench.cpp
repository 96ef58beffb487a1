// The 2D chart raster of a 1920 x 1080 frame from a default-size grid (N = 2061) at zoom 60,
// with and without contour lines, and a 2000 x 2000 map image through the cell painters.
#include "engine/map_grid.h"
#include "render/cell_painters.h"
#include "render/chart_raster.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <memory>

namespace {

// Odd, so the grid has a middle node, (2061 - 1) / 2 = 1030, on which the frame is centred.
constexpr int kChartRasterGrid = 2061;
constexpr int kChartRasterWidth = 1920;
constexpr int kChartRasterHeight = 1080;

// A lake: depths up to 25 m in a basin with ripples, empty outside a disc.
std::unique_ptr<CMapGrid> MakeLake(int n) {
    auto g = std::make_unique<CMapGrid>(n);
    // The disc's radius is 45 % of the grid, about 927 nodes of 2061, which leaves some 102 empty
    // nodes between shore and grid edge.
    const double c = (n - 1) / 2.0, r = n * 0.45;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Distance from the centre as a fraction of the radius. The bowl falls to 0 at d = 1
            // while the ripple still swings by up to 150, so nodes beyond about d = 0.97 can be
            // negative inside the disc too.
            const double d = std::hypot(i - c, j - c) / r;
            (*g)[i][j] =
                d >= 1.0 ? -1
                         : static_cast<int32_t>(2500.0 * (1.0 - d * d) +
                                                150.0 * std::sin(i * 0.05) * std::cos(j * 0.07));
        }
    return g;
}

void ChartRaster(benchmark::State& state) {
    const bool contours = state.range(0) != 0;
    const auto grid = MakeLake(kChartRasterGrid);
    const render::PackedColours colours = render::PackColours(render::DepthTable(0));
    QImage layer(kChartRasterWidth, kChartRasterHeight, QImage::Format_ARGB32_Premultiplied);
    render::ValueRaster raster;
    const double s = 2.0; // zoom 60
    // Two pixels per grid step. The frame starts at node 1030 - 960 / 2 = 550 across and 1030 -
    // 540 / 2 = 760 down, and its corners lie about 551 nodes from the centre, so the whole
    // picture falls inside the lake.
    const render::GridMapping m{(kChartRasterGrid - 1) / 2 - kChartRasterWidth / 2 / s,
                                (kChartRasterGrid - 1) / 2 - kChartRasterHeight / 2 / s, 1.0 / s,
                                0.0};
    for (auto _ : state) {
        // Both passes below read this raster, so it has to be filled first. The contour pass then
        // works on the layer the colour pass has painted, and the two arguments differ by that
        // pass alone.
        render::ResampleGrid(*grid, m, 30, kChartRasterWidth, kChartRasterHeight, raster);
        render::DepthColourPass(raster, 0, 25, true, false, colours, layer);
        if (contours) render::DepthContourPass(raster, 2, 0, 25, true, false, colours, layer);
        benchmark::DoNotOptimize(layer.constBits());
    }
}
BENCHMARK(ChartRaster)->Arg(0)->Arg(1)->ArgNames({"contours"})->Unit(benchmark::kMillisecond);

void MapImageCellPainters(benchmark::State& state) {
    const bool edges = state.range(0) != 0;
    const int c = 10, cells = 200; // 2000 x 2000 pixels
    // One node more than cells, because cell 199 reads node 200 as its far corner.
    const auto grid = MakeLake(cells + 1);
    const CColorScale colours = render::DepthTable(0);
    render::CellPainterSettings in;
    // The settings hold plain pointers to the grid and the colour table, so both must outlive the
    // loop.
    in.grid = grid.get();
    in.colours = &colours;
    in.minDepth = 0;
    in.maxDepth = 25;
    in.isoLines2D = edges;
    // The extra pixel gives the far edge of the last cell a place, at 200 * 10 = 2000.
    QImage image(cells * c + 1, cells * c + 1, QImage::Format_ARGB32_Premultiplied);
    CDC dc(image);
    for (auto _ : state) {
        // Each pass starts from white again, not from the last picture. The fill is timed with the
        // painting.
        image.fill(0xFFFFFFFFu);
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j) {
                const CMapGrid& g = *grid;
                if (g[i][j] < 0 || g[i + 1][j] < 0 || g[i][j + 1] < 0 || g[i + 1][j + 1] < 0)
                    continue;
                // Two calls for each cell, at most 200 * 200 * 2 = 80,000 a pass, less those for
                // cells with a negative corner.
                for (int type : {0, 2})
                    render::PaintCellSmooth(in, {i, j, type, c, 0, 0, 0}, dc, 1, {}, {});
            }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(MapImageCellPainters)->Arg(0)->Arg(1)->ArgNames({"edges"})->Unit(benchmark::kMillisecond);

} // namespace
