// The renderer's coordinate conversions: shorelines and tile bounds convert thousands of points
// a call, so the UTM inverse (with its refinement) must stay well under 5 us a point.
#include "scenovar/data/coordinates.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Measures UTM and Mercator conversions in both directions over the same 10,000 positions. The
// inverse benchmarks first run the forward conversion outside the clock to get their input.
// `LatLon` then serves as a plain pair for projected coordinates too, so its member names do not
// tell what it holds there. Each loop adds up both results of each call and hands the sum to the
// library, which keeps the compiler from dropping the work. A reported time covers all 10,000
// points: 5 us a point would show as 50,000 us.
struct LatLon {
    double lat, lon;
};

// A lake-sized spread of positions around 57 N 11 E (zone 32, 2 degrees east of its meridian).
std::vector<LatLon> Positions() {
    std::vector<LatLon> p;
    p.reserve(10000);
    // A grid of 100 by 100: i = 1234 gives latitude 57.034 and longitude 11.024.
    for (int i = 0; i < 10000; ++i)
        p.push_back(LatLon{57.0 + (i % 100) * 0.001, 11.0 + (i / 100) * 0.002});
    return p;
}

} // namespace

static void BM_UtmForward(benchmark::State& state) {
    const std::vector<LatLon> points = Positions();
    for (auto _ : state) {
        double sum = 0;
        for (const LatLon& p : points) {
            double e, n;
            scenovar::UtmFromLatLon(p.lat, p.lon, 32, 1, &e, &n);
            sum += e + n;
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counts points, so the report also gives conversions per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_UtmForward)->Unit(benchmark::kMicrosecond);

static void BM_UtmInverseRefined(benchmark::State& state) {
    std::vector<LatLon> utm;
    for (const LatLon& p : Positions()) {
        double e, n;
        scenovar::UtmFromLatLon(p.lat, p.lon, 32, 1, &e, &n);
        // Northing goes into `lat` and easting into `lon`. The inverse takes northing first, while
        // the forward call returns easting first, so swapping them here would feed it wrong
        // positions.
        utm.push_back(LatLon{n, e});
    }
    for (auto _ : state) {
        double sum = 0;
        for (const LatLon& p : utm) {
            double lat, lon;
            scenovar::UtmToLatLon(p.lat, p.lon, 32, 1, &lat, &lon);
            sum += lat + lon;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(utm.size()));
}
BENCHMARK(BM_UtmInverseRefined)->Unit(benchmark::kMicrosecond);

static void BM_MercatorLevel20Forward(benchmark::State& state) {
    const std::vector<LatLon> points = Positions();
    for (auto _ : state) {
        double sum = 0;
        for (const LatLon& p : points) {
            double x, y;
            scenovar::MercatorLatLonToPixel(20, p.lat, p.lon, &x, &y);
            sum += x + y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_MercatorLevel20Forward)->Unit(benchmark::kMicrosecond);

static void BM_MercatorLevel20Inverse(benchmark::State& state) {
    std::vector<LatLon> pixels;
    for (const LatLon& p : Positions()) {
        double x, y;
        scenovar::MercatorLatLonToPixel(20, p.lat, p.lon, &x, &y);
        // Here x goes into `lat` and y into `lon`, the other way round from the UTM pairs.
        pixels.push_back(LatLon{x, y});
    }
    for (auto _ : state) {
        double sum = 0;
        for (const LatLon& p : pixels) {
            double lat, lon;
            // Unlike the forward call it takes no level; its input is the level 20 result computed
            // above.
            scenovar::MercatorBaseToLatLon(p.lat, p.lon, &lat, &lon);
            sum += lat + lon;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_MercatorLevel20Inverse)->Unit(benchmark::kMicrosecond);
