// The bottom-type gridding of a map job (hardness, then vegetation) over a surveyed lake that
// fills the map: tracks 10 m apart sampled every 0.5 m, hardness and vegetation varying along
// and across them, on the default grid (N = 2061) and the largest (N = 10061, a sounding every
// 2 m there). Swept 0 grids both types together as the map job does, summing in any order and
// keeping the sweep's order only where a value hangs on it; swept 1 grids each type in turn,
// every block summed in the sweep's order.
#include "engine/bottom_type_grid.h"
#include "engine/bottom_type_sums.h"
#include "engine/coordinates.h"
#include "engine/smoothing_weights.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>

namespace {

struct BottomLake {
    int n;
    CKvrData origin;
    CBvDataResArray soundings;
    std::unique_ptr<CMapGrid> depth;

    explicit BottomLake(int size) : n(size), depth(std::make_unique<CMapGrid>(size)) {
        origin.lat = 57.0;
        origin.lon = 11.0;
        const double radius = (n - 61) / 2.0 - 30.0; // metres
        const double step = n > 5000 ? 2.0 : 0.5;
        for (double x = -radius; x <= radius; x += 10.0) {
            const double half = std::sqrt(radius * radius - x * x);
            for (double y = -half; y <= half; y += step) {
                const double px = x + 2.0 * std::sin(y / 70.0);
                const CKvrData p = coords::LocalToLatLon(origin, px * 10, y * 10, 10);
                CBvDataRes r;
                r.lat = p.lat;
                r.lon = p.lon;
                r.depth = 5.0f;
                r.hardness = static_cast<float>(2.5 + std::sin(px / 90.0) * std::cos(y / 130.0));
                r.vegetation = static_cast<float>(0.4 + 0.3 * std::sin((px + y) / 50.0));
                soundings.push_back(r);
            }
        }
        const int h = (n - 1) / 2;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                (*depth)[i][j] = std::hypot(i - h, j - h) < radius + 5 ? 800 : MAPGRID_EMPTY;
    }
};

BottomLake& LakeOfSize(int n) {
    static std::map<int, std::unique_ptr<BottomLake>> lakes;
    std::unique_ptr<BottomLake>& lake = lakes[n];
    if (!lake) lake = std::make_unique<BottomLake>(n);
    return *lake;
}

void BM_BottomTypeStage(benchmark::State& state) {
    BottomLake& lake = LakeOfSize(static_cast<int>(state.range(0)));
    const bool swept = state.range(1) != 0;
    std::array<int32_t, filterkernels::SMOOTH_WEIGHT_COUNT> weights{};
    bottomtype::BottomTypeInputs in;
    in.area = &lake.soundings;
    in.origin = lake.origin;
    in.window = ActiveWindow{0, lake.n, 0, lake.n};
    in.smoothRadius = filterkernels::BuildSmoothingWeights(1, weights);
    CMapGrid work(lake.n), hardness(lake.n), vegetation(lake.n);
    bottomtype::GridScratch scratch;
    const auto stage = [&] {
        if (!swept) {
            // As the map job grids them: both from one gathering.
            CMapGrid* const targets[2] = {&hardness, &vegetation};
            int valid[2] = {0, 0};
            bottomtype::GridBottomTypesWith(bottomtype::SumsWidth::Avx512, in, *lake.depth, weights,
                                            work, targets, valid, &scratch);
            benchmark::DoNotOptimize(valid);
            return;
        }
        for (int type = 1; type <= 2; ++type)
            benchmark::DoNotOptimize(bottomtype::GridBottomTypeWith(
                bottomtype::SumsWidth::Avx512, type, in, *lake.depth, weights, work,
                type == 1 ? hardness : vegetation, &scratch, true));
    };
    stage(); // the scratch lists and grids touched once, as after an earlier map
    for (auto _ : state) stage();
    state.counters["soundings"] = static_cast<double>(lake.soundings.size());
    state.counters["list MB"] = static_cast<double>(scratch.ListBytes()) / (1 << 20);
}
BENCHMARK(BM_BottomTypeStage)
    ->ArgNames({"N", "swept"})
    ->ArgsProduct({{2061, 10061}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
