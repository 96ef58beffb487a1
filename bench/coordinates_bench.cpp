// Forward conversion of a gridding pass: one million soundings to decimetres around the centre.
#include "engine/coordinates.h"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_LatLonToLocal(benchmark::State& state) {
    constexpr int kCount = 1000000;
    std::vector<CBvData> records(kCount);
    for (int i = 0; i < kCount; ++i) {
        // A 2 km square of lake around the centre.
        records[static_cast<size_t>(i)].lat = 57.0 + (i % 1000) * 0.000018;
        records[static_cast<size_t>(i)].lon = 11.0 + (i / 1000) * 0.000033;
    }
    const double olat = 57.009, olon = 11.0165;
    for (auto _ : state) {
        int64_t sum = 0;
        for (const CBvData& r : records) {
            const IntPoint p = coords::LatLonToLocal(r.lat, r.lon, olat, olon, 10);
            sum += p.x + p.y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LatLonToLocal)->Unit(benchmark::kMillisecond);
