// The bottom detector's cost per ping, as the live 2D stream and the sonar lab's tools pay it:
// the five-ping tracker (first-return detector and step refinement) and the moving-sum detector
// on pings of 600 samples (11.7 m at 0.0195 m a sample) and 4,000 samples (78 m), the bottom at
// about a third of the range.
#include "sonar/bottom_detector.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> Ping(int count, int shift) {
    std::vector<uint8_t> s(static_cast<size_t>(count));
    const int bottom = count / 3 + shift;
    for (int k = 0; k < count; ++k)
        s[size_t(k)] = static_cast<uint8_t>(k < bottom ? 8 + (k * 13) % 11 : 150 + (k * 7) % 40);
    return s;
}

void BM_BottomTracker(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::vector<uint8_t>> pings;
    for (int i = 0; i < 8; ++i) pings.push_back(Ping(count, i * 3));
    CBottomDetector det;
    size_t i = 0;
    for (auto _ : state) {
        const auto& p = pings[i++ % pings.size()];
        benchmark::DoNotOptimize(det.AddPing(p.data(), count, 0, count * 0.0195, 0, 1));
    }
}
BENCHMARK(BM_BottomTracker)->Arg(600)->Arg(4000);

void BM_BottomMovingSum(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<uint8_t> p = Ping(count, 0);
    for (auto _ : state) benchmark::DoNotOptimize(DetectBottom(p.data(), count, 0, count * 0.0195, 0));
}
BENCHMARK(BM_BottomMovingSum)->Arg(600)->Arg(4000);

} // namespace
