// The shoreline mask of the gridding job on the default map size: a round lake of water 15 m
// beyond its shore loop, a fringe of zero depths around it and the loop of a record every 10 m.
#include "bench/round_lake_shore.h"
#include "engine/shoreline_mask.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kMaskN = 2061;
constexpr double kMaskLakeRadius = 900.0; // metres; the shore lies 10 m beyond

struct MaskLake {
    CKvrData origin;
    CBvDataLev1Array shore;
    CArray<int> shoreStarts;
    std::unique_ptr<CMapGrid> depth = std::make_unique<CMapGrid>(kMaskN);

    MaskLake() {
        origin.lat = 57.0;
        origin.lon = 11.0;
        bench_lake::AppendLoopShore(origin, kMaskLakeRadius, shore, shoreStarts);
        const int h = (kMaskN - 1) / 2;
        for (int r = 0; r < kMaskN; ++r)
            for (int c = 0; c < kMaskN; ++c) {
                const double d = std::hypot(r - h, c - h);
                (*depth)[r][c] = d < kMaskLakeRadius + 25 ? 300 + (r * 7 + c * 3) % 900
                                 : d < kMaskLakeRadius + 32 ? 0
                                                            : MAPGRID_EMPTY;
            }
    }
};

void BM_ShorelineMask(benchmark::State& state) {
    static const MaskLake lake;
    CMapGrid depth(kMaskN), work(kMaskN);
    shoreline::MaskInputs in;
    in.lines = &lake.shore;
    in.lineStarts = &lake.shoreStarts;
    in.origin = lake.origin;
    in.window = ActiveWindow{95, kMaskN - 95, 95, kMaskN - 95};
    for (auto _ : state) {
        state.PauseTiming();
        depth.CopyFrom(*lake.depth);
        state.ResumeTiming();
        shoreline::ApplyShorelineMask(depth, work, in, nullptr);
        benchmark::DoNotOptimize(depth[kMaskN / 2]);
    }
}
BENCHMARK(BM_ShorelineMask)->Unit(benchmark::kMillisecond);

} // namespace
