// The gridding primitives and filter kernels on a default-sized grid (2001 m + margins) holding a
// synthetic survey of a round lake: track lines 10 m apart, depths falling to the shore.
#include "engine/filter_kernels.h"
#include "engine/gridding.h"
#include "engine/map_pipeline.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr int KernelsN = 2061;

struct KernelsSurvey {
    CMapGrid tracks{KernelsN}; // rasterised track lines
    CMapGrid gapped{KernelsN}; // tracks with the gaps bridged, as the first smoothing sees it
    CMapGrid smooth{
        KernelsN}; // a smoothed, filled map, as the second smoothing and the mask see it
    CMapGrid target{KernelsN};
    std::array<int32_t, filterkernels::SMOOTH_WEIGHT_COUNT> weights{};

    KernelsSurvey() {
        filterkernels::BuildSmoothingWeights(0, weights);
        const double c = (KernelsN - 1) / 2.0;
        const double radius = 900.0;
        auto depthAt = [&](double i, double j) {
            const double d = std::hypot(i - c, j - c) / radius;
            return 1.0 + 19.0 * (1.0 - d * d) + 0.3 * std::sin(i * 0.05) * std::cos(j * 0.07);
        };
        // Lines 10 m apart, drifting 3 m over their length like a boat on a compass course.
        tracks.Fill(MAPGRID_EMPTY);
        for (int i = 40; i < KernelsN - 40; i += 10) {
            const double half = std::sqrt(std::max(radius * radius - (i - c) * (i - c), 0.0));
            if (half < 5) continue;
            const int j0 = static_cast<int>(c - half);
            const int j1 = static_cast<int>(c + half);
            for (int j = j0; j < j1; j += 25) {
                const int je = std::min(j + 25, j1);
                const int ia = i + (j - j0) * 3 / (j1 - j0);
                const int ib = i + (je - j0) * 3 / (j1 - j0);
                gridding::RasterizeSegment(tracks, ia, j, depthAt(ia, j), ib, je, depthAt(ib, je));
            }
        }
        CMapGrid extra(KernelsN);
        extra.Fill(MAPGRID_EMPTY);
        gridding::AddExtraPoints(tracks, extra, {0, KernelsN, 0, KernelsN}, 0, nullptr);
        gapped.CopyFrom(tracks);
        for (int i = 0; i < KernelsN; ++i)
            for (int j = 0; j < KernelsN; ++j)
                if (extra[i][j] >= 0) gapped[i][j] = extra[i][j];
        smooth.Fill(MAPGRID_EMPTY);
        filterkernels::PlaneFill4(gapped, smooth, {0, KernelsN, 0, KernelsN}, nullptr);
        target.Fill(MAPGRID_EMPTY);
    }
};

KernelsSurvey& TheSurvey() {
    static const std::unique_ptr<KernelsSurvey> survey = std::make_unique<KernelsSurvey>();
    return *survey;
}

constexpr ActiveWindow FULL{0, KernelsN, 0, KernelsN};

void BM_AddExtraPoints(benchmark::State& state) {
    KernelsSurvey& s = TheSurvey();
    std::atomic<double> progress{0};
    // The walks' step table is kept from call to call, as the map job keeps it.
    std::vector<int16_t> walkSteps;
    for (auto _ : state)
        gridding::AddExtraPoints(s.tracks, s.target, FULL, 0, &progress, &walkSteps);
}
BENCHMARK(BM_AddExtraPoints)->Unit(benchmark::kMillisecond);

void BM_PlaneFill4(benchmark::State& state) {
    KernelsSurvey& s = TheSurvey();
    std::atomic<double> progress{0};
    for (auto _ : state) filterkernels::PlaneFill4(s.gapped, s.target, FULL, &progress);
}
BENCHMARK(BM_PlaneFill4)->Unit(benchmark::kMillisecond);

void BM_PlaneFill6(benchmark::State& state) {
    KernelsSurvey& s = TheSurvey();
    std::atomic<double> progress{0};
    for (auto _ : state) filterkernels::PlaneFill6(s.smooth, s.target, FULL, &progress);
}
BENCHMARK(BM_PlaneFill6)->Unit(benchmark::kMillisecond);

void BM_WeightedFill(benchmark::State& state) {
    KernelsSurvey& s = TheSurvey();
    std::atomic<double> progress{0};
    for (auto _ : state)
        filterkernels::WeightedFill(s.gapped, s.target, FULL, s.weights, &progress);
}
BENCHMARK(BM_WeightedFill)->Unit(benchmark::kMillisecond);

void BM_SmoothWindowFitKeepEdges(benchmark::State& state) {
    KernelsSurvey& s = TheSurvey();
    std::atomic<double> progress{0};
    const int radius = static_cast<int>(state.range(0));
    for (auto _ : state)
        filterkernels::SmoothWindowFitKeepEdges(s.smooth, s.target, FULL, radius, &progress);
}
BENCHMARK(BM_SmoothWindowFitKeepEdges)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_BuildExtrapolationMask(benchmark::State& state) {
    KernelsSurvey& s = TheSurvey();
    for (auto _ : state) {
        state.PauseTiming();
        s.target.Fill(MAPGRID_EMPTY);
        state.ResumeTiming();
        gridding::BuildExtrapolationMask(s.smooth, s.target, FULL, 25);
    }
}
BENCHMARK(BM_BuildExtrapolationMask)->Unit(benchmark::kMillisecond);

// One thinning pass over the smoothed map with the track lines drawn in again, as the second
// smoothing leaves it: few cells go, so the pass is mostly the test of every cell.
void BM_ThinLines(benchmark::State& state) {
    KernelsSurvey& s = TheSurvey();
    for (auto _ : state) {
        state.PauseTiming();
        s.target.CopyFrom(s.smooth);
        state.ResumeTiming();
        mapgen::ThinLines(s.target, FULL, 1);
    }
}
BENCHMARK(BM_ThinLines)->Unit(benchmark::kMillisecond);

} // namespace
