// Hill shading of the largest map image: a full 7001-cell grid (N = 7061) of a bowl-shaped lake
// at 4 pixels per metre, some 28,000 pixels a side. The shades of all cells (slopes and the four
// smoothing sweeps), then the pixel pass over bands of the image: the whole image would not fit
// beside the grids, and the pass runs band by band anyway. MAREVO_BENCH_SHADING_N sets N (7061),
// MAREVO_BENCH_SHADING_BAND the band height (64 rows, 8 under CI).
#include "export/map_image_shading.h"

#include "engine/coordinates.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kPixelsPerMetre = 4;
constexpr int kMargin = 5;

int EnvInt(const char* name, int fallback) {
    if (const char* v = std::getenv(name)) return std::atoi(v);
    return fallback;
}

int GridSize() {
    return EnvInt("MAREVO_BENCH_SHADING_N", 7061);
}

int BandHeight() {
    return EnvInt("MAREVO_BENCH_SHADING_BAND", std::getenv("CI") ? 8 : 64);
}

// A lake filling the grid but for a 30-cell rim: 40 m deep in the middle, ripples on its floor.
const CMapGrid& Depth() {
    static const std::unique_ptr<CMapGrid> grid = [] {
        const int n = GridSize();
        auto g = std::make_unique<CMapGrid>(n);
        const double r = (n - 60) / 2.0, c = (n - 1) / 2.0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const double di = (i - c) / r, dj = (j - c) / r;
                const double q = di * di + dj * dj;
                (*g)[i][j] =
                    q >= 1.0 ? MAPGRID_EMPTY
                             : static_cast<int32_t>(4000 * (1 - q) + 150 * ((i / 37 + j / 53) % 3));
            }
        return g;
    }();
    return *grid;
}

const CMapGrid& Shades() {
    static const std::unique_ptr<CMapGrid> shades = [] {
        auto s = std::make_unique<CMapGrid>(GridSize());
        mapimageshade::ComputeShades(Depth(), *s, 225);
        mapimageshade::SmoothShades(*s);
        return s;
    }();
    return *shades;
}

void BM_MapImageShadeGrid(benchmark::State& state) {
    const CMapGrid& depth = Depth();
    CMapGrid shades(depth.Size());
    shades.Fill(0); // its pages are in place before the clock runs
    for (auto _ : state) {
        mapimageshade::ComputeShades(depth, shades, 225);
        mapimageshade::SmoothShades(shades);
        benchmark::DoNotOptimize(shades[depth.Size() / 2][depth.Size() / 2]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t{depth.Size()} * depth.Size());
}
BENCHMARK(BM_MapImageShadeGrid)->Unit(benchmark::kMillisecond);

void BM_MapImageShadePixels(benchmark::State& state) {
    const CMapGrid& shades = Shades();
    const int n = shades.Size();
    const int cells = n - 60; // the data extent the rim leaves
    const int side = kPixelsPerMetre * (cells - 1 + 2 * kMargin) + 1;
    const int band = std::max(1, BandHeight());
    CKvrData origin;
    origin.lat = 57.0;
    origin.lon = 11.0;
    const int half = (n - 1) / 2;
    const int first = 30;
    mapimageshade::Geometry g;
    g.cellOrigin = coords::LocalToLatLon(origin, -half, -half, 1.0);
    g.corner =
        coords::LocalToLatLon(origin, (first - kMargin) - half, (first - kMargin) - half, 1.0);
    g.b = kPixelsPerMetre;
    g.n = n;
    QImage image(side, band, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF3C8CDCu); // a coloured map: every pixel is shaded
    int y0 = 0;
    for (auto _ : state) {
        mapimageshade::ShadeRows(image.scanLine(0), image.bytesPerLine(), side, y0,
                                 std::min(side, y0 + band), g, shades);
        y0 += band;
        if (y0 >= side) y0 = 0;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{side} * band);
    state.counters["side"] = side;
}
BENCHMARK(BM_MapImageShadePixels)->Unit(benchmark::kMillisecond);

} // namespace
