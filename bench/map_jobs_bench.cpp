// The map jobs that may follow every fix, with a million document soundings: the local update
// (gathering, gridding, blend, bottom types, local repaint) and the sounding plot; and the
// whole-grid tools on the largest map (7001 m + margins): the grid shift and the area report.
#include "engine/coordinates.h"
#include "engine/local_update.h"
#include "engine/map_image.h"
#include "engine/map_tools.h"
#include "engine/smoothing_weights.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// Times four map jobs on synthetic data that function-local statics build once, on first use.
// `Survey` supplies a million soundings to the local update and to the sounding plot. `LargeGrid`
// supplies one big grid to the shift and to the area report. Both grid benchmarks work on that
// same object, so whatever the shift leaves in it is what a later report in the same process
// reads. Set-up stands before the timing loops, so only the jobs themselves are measured.
constexpr int kMapN = 2061;
constexpr int kLargeN = 7061;

CKvrData MapJobsOrigin() {
    CKvrData o;
    o.lat = 57.0;
    o.lon = 11.0;
    return o;
}

// North-south tracks 2 m apart over a 2 km square, a sounding every 2 m: a million.
const CBvDataArray& Survey() {
    static const CBvDataArray doc = [] {
        CBvDataArray d;
        d.reserve(1'000'000);
        const CKvrData o = MapJobsOrigin();
        // x takes the 1,000 values -1000 .. 998 and so does y, which gives exactly the million
        // records reserved above.
        for (int x = -1000; x < 1000; x += 2)
            for (int y = -1000; y < 1000; y += 2) {
                // Positions are in tenths of a metre, as the last argument 10 tells. C++ keeps the
                // sign in `y % 7`, so the tracks wobble by up to 0.6 m to either side: y = -1000
                // gives -6, that is -0.6 m.
                CBvData r = coords::LocalToBvData(o, x * 10.0 + (y % 7), y * 10.0, 10);
                // The floor slopes from about 5 m at x = -1000 to about 13 m at x = 998, with a 1
                // m wave along y, so depths stay between 4 and 14 m, below the 20 m the paint and
                // plot inputs set.
                r.depth = static_cast<float>(5.0 + 0.004 * (x + 1000) + std::sin(y * 0.01));
                r.hardness = 2.0f;
                r.vegetation = -1000.0f;
                d.Add(r);
            }
        return d;
    }();
    return doc;
}

// The four grids one local update works on, about 17 MB each at 4 bytes a cell. All start empty,
// so the first fix meets a map without data.
struct MapGrids {
    CMapGrid depth{kMapN}, work{kMapN}, hardness{kMapN}, vegetation{kMapN};
    MapGrids() {
        depth.Fill(MAPGRID_EMPTY);
        work.Fill(MAPGRID_EMPTY);
        hardness.Fill(MAPGRID_EMPTY);
        vegetation.Fill(MAPGRID_EMPTY);
    }
};

void BM_LocalUpdate(benchmark::State& state) {
    const CBvDataArray& doc = Survey();
    // Static, so the grids outlive one run: the run with the prefilter starts on what the run
    // without it has left.
    static MapGrids grids;
    std::array<int32_t, 11300> weights{};
    localupdate::Settings s;
    s.origin = MapJobsOrigin();
    s.gridSize = kMapN;
    // Fills the table and returns the radius that belongs to it. The two go to the update
    // together, so this must come before the loop.
    s.smoothRadius = filterkernels::BuildSmoothingWeights(1, weights);
    s.preFilter = static_cast<int>(state.range(0));
    s.coneAngle = 15;
    s.maxDepth = 30;
    // No area, no lines and no starts: the document's soundings are the only input to the
    // gathering.
    const CBvDataResArray area;
    const CBvDataLev1Array lines;
    const CArray<int> starts;
    QImage image(kMapN, kMapN, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The target points straight into the image's pixels, so `image` must outlive it and must not
    // be reallocated meanwhile. One pixel stands for one grid cell.
    const mapimage::ImageTarget shown{image.bits(), image.bytesPerLine(), kMapN};
    CColorScale colors;
    ActiveWindow active{30, kMapN - 30, 30, kMapN - 30};
    platform::RecursiveLock lock;
    int step = 0;
    for (auto _ : state) {
        // The boat moves 3 m a fix.
        s.current = coords::LocalToLatLon(s.origin, (step % 200) * 30.0 - 3000, 250, 10);
        ++step;
        // New sets for each fix, so building and freeing them is part of the measured time.
        localupdate::Sets sets;
        localupdate::GatherLocalSets(&doc, area, lines, starts, s, &sets);
        if (s.preFilter) localupdate::ConePrefilter(sets, s.coneAngle);
        const localupdate::Outcome out = localupdate::RunLocalUpdate(
            sets, s, {&grids.depth, &grids.work, &grids.hardness, &grids.vegetation}, active,
            weights, false, &lock);
        mapimage::PaintInputs in;
        in.depthGrid = &grids.depth;
        in.workGrid = &grids.work;
        in.depthColors = &colors;
        in.bottomColors = &colors;
        in.origin = s.origin;
        in.window = active;
        in.maxDepth = 20;
        // Repaints just the window that the update reports as its outcome, so the paint has to
        // follow the update.
        mapimage::PaintLocal(shown, in, out.window, &lock);
        benchmark::DoNotOptimize(sets.near.data());
    }
    state.counters["soundings"] = static_cast<double>(doc.size());
}
BENCHMARK(BM_LocalUpdate)->Arg(0)->Arg(1)->ArgName("PreFilter")->Unit(benchmark::kMillisecond);

void BM_PlotSoundings(benchmark::State& state) {
    const CBvDataArray& doc = Survey();
    QImage image(kMapN, kMapN, QImage::Format_ARGB32_Premultiplied);
    const mapimage::ImageTarget target{image.bits(), image.bytesPerLine(), kMapN};
    CColorScale colors;
    CMapGrid depth(kMapN);
    depth.Fill(MAPGRID_EMPTY);
    maptools::PlotInputs in;
    in.origin = MapJobsOrigin();
    in.gridSize = kMapN;
    in.maxDepth = 20;
    in.colors = &colors;
    in.depthGrid = &depth;
    const bool gaps = state.range(0) != 0;
    for (auto _ : state) {
        // The image is not cleared between iterations; each plot draws over the one before.
        maptools::PlotSoundings(target, in, {}, &doc, gaps);
        benchmark::ClobberMemory();
    }
    state.counters["soundings"] = static_cast<double>(doc.size());
}
BENCHMARK(BM_PlotSoundings)->Arg(0)->Arg(1)->ArgName("gaps")->Unit(benchmark::kMillisecond);

CMapGrid& LargeGrid() {
    static const std::unique_ptr<CMapGrid> g = [] {
        auto grid = std::make_unique<CMapGrid>(kLargeN);
        // Cells on every seventh anti-diagonal hold -1, the others a value from 0 to 2999: cell
        // (2, 5) gets -1 and cell (2, 6) gets 2 * 3 + 6 = 12.
        for (int i = 0; i < kLargeN; ++i)
            for (int j = 0; j < kLargeN; ++j)
                (*grid)[i][j] = (i + j) % 7 == 0 ? -1 : (i * 3 + j) % 3000;
        return grid;
    }();
    return *g;
}

void BM_ShiftDepthGrid(benchmark::State& state) {
    CMapGrid& g = LargeGrid();
    int sign = 1;
    for (auto _ : state) {
        // Back and forth, so the content stays comparable.
        maptools::ShiftGrid(g, 37 * sign, -23 * sign);
        sign = -sign;
        benchmark::ClobberMemory();
    }
    // The factor 2 counts each 4-byte cell as read once and written once: some 399 MB an
    // iteration.
    state.SetBytesProcessed(state.iterations() * int64_t{kLargeN} * kLargeN * 4 * 2);
}
BENCHMARK(BM_ShiftDepthGrid)->Unit(benchmark::kMillisecond);

void BM_AreaVolumeReport(benchmark::State& state) {
    CMapGrid& g = LargeGrid();
    const int tilt = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(maptools::AreaVolumeReport(g, tilt, 1, 1));
    // Counted as one read of each cell, so the factor 2 of the shift is absent here.
    state.SetBytesProcessed(state.iterations() * int64_t{kLargeN} * kLargeN * 4);
}
BENCHMARK(BM_AreaVolumeReport)->Arg(0)->Arg(2005)->ArgName("tilt")->Unit(benchmark::kMillisecond);

} // namespace
