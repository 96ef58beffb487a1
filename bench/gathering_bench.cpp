// Sounding gathering with track thinning and the cone prefilter, and bottom-type gridding, for a
// survey of 1,000,000 soundings over 2 km x 2 km on the default grid (N = 2061): track lines
// 10 m apart sampled every 0.4 m, depths rolling between 2 and 30 m with sounder noise, a
// hardness value on every sounding.
#include "engine/bottom_type_grid.h"
#include "engine/coordinates.h"
#include "engine/smoothing_weights.h"
#include "engine/sounding_gathering.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>

namespace {

constexpr int N = 2061;
// 200 lines of 5000 soundings make the 1,000,000 records. The lines lie at -10000 to 9900
// decimetres, centred on the origin to within half a line gap.
constexpr int kLines = 200;
constexpr int kPerLine = 5000; // 2000 m / 0.4 m

CKvrData Origin() {
    CKvrData o;
    o.lat = 57.0;
    o.lon = 11.0;
    return o;
}

const CBvDataResArray& Survey() {
    // Made once, at the first call, and shared. The fixed seed repeats the same noise, so runs of
    // one build grid the same survey.
    static const CBvDataResArray area = [] {
        CBvDataResArray a;
        a.reserve(static_cast<std::size_t>(kLines) * kPerLine);
        std::mt19937 rng(1);
        std::normal_distribution<double> noise(0.0, 0.05);
        const CKvrData o = Origin();
        for (int line = 0; line < kLines; ++line) {
            const double x = -10000.0 + line * 100.0; // decimetres
            for (int k = 0; k < kPerLine; ++k) {
                const int along = line % 2 ? kPerLine - 1 - k : k; // lawnmower pattern
                const double y = -10000.0 + along * 4.0;
                const double depth =
                    16.0 + 12.0 * std::sin(x / 2500.0) * std::cos(y / 3100.0) + noise(rng);
                // The position sways up to 3 decimetres to either side of the line, while depth
                // and hardness are worked out from the straight x.
                const CKvrData p = coords::LocalToLatLon(o, x + 3.0 * std::sin(y / 700.0), y, 10);
                CBvDataRes r;
                r.lat = p.lat;
                r.lon = p.lon;
                r.depth = static_cast<float>(depth);
                // The line's share runs from -10 to 9.9 and the wave's from -10 to 10, so hardness
                // stays between 0 and 39.9.
                r.hardness = static_cast<float>(20.0 + 10.0 * std::sin(y / 900.0) + x / 1000.0);
                a.push_back(r);
            }
        }
        return a;
    }();
    return area;
}

//! The gathering alone: the box test and the conversion of every sounding to the local plane.
void BM_GatherOnly(benchmark::State& state) {
    const CBvDataResArray& area = Survey();
    // Thinning and prefilter are left at their defaults here. The next benchmark switches both on.
    gathering::GatherSettings s;
    s.origin = Origin();
    s.gridSize = N;
    gathering::PointList points;
    for (auto _ : state) {
        gathering::GatherSoundings(nullptr, area, s, &points);
        benchmark::DoNotOptimize(points.depth.data());
    }
}
BENCHMARK(BM_GatherOnly)->Unit(benchmark::kMillisecond);

void BM_GatherDecimateAndCone(benchmark::State& state) {
    const CBvDataResArray& area = Survey();
    CMapGrid work(N), depth(N);
    gathering::GatherSettings s;
    s.origin = Origin();
    s.gridSize = N;
    s.mapDecimate = 1;
    s.preFilter = 1;
    gathering::PointList points;
    for (auto _ : state) {
        // The list is gathered anew in each pass because the prefilter takes the same list. Both
        // steps are timed together.
        gathering::GatherSoundings(nullptr, area, s, &points);
        gathering::Prefilter(points, s, work, depth);
        benchmark::DoNotOptimize(points.depth.data());
    }
    // The size of the survey, taken before any sounding is dropped. The other counter is the
    // list's size after both steps of the last pass.
    state.counters["gathered"] = static_cast<double>(area.size());
    state.counters["kept"] = points.Size();
}
BENCHMARK(BM_GatherDecimateAndCone)->Unit(benchmark::kMillisecond);

void BM_GridBottomType(benchmark::State& state) {
    const CBvDataResArray& area = Survey();
    std::array<int32_t, filterkernels::SMOOTH_WEIGHT_COUNT> weights{};
    // Fills the weights and returns the radius that belongs to them, so the two must be handed on
    // together.
    const int radius = filterkernels::BuildSmoothingWeights(0, weights);
    CMapGrid depth(N), work(N), target(N);
    const int h = (N - 1) / 2;
    // Everything is emptied first, then a square of 2001 x 2001 nodes, 30 to 2030, gets one
    // constant depth.
    depth.Fill(MAPGRID_EMPTY);
    for (int i = h - 1000; i <= h + 1000; ++i)
        for (int j = h - 1000; j <= h + 1000; ++j) depth[i][j] = 1500;
    bottomtype::BottomTypeInputs in;
    in.area = &area;
    in.origin = Origin();
    // From 1030 - 1023 = 7 to 1030 + 1024 = 2054: inside the grid, and more than 20 nodes beyond
    // the depth square on each side.
    in.window = ActiveWindow{h - 1023, h + 1024, h - 1023, h + 1024};
    in.smoothRadius = radius;
    for (auto _ : state) {
        // Type 1 is hardness, the one bottom value the survey sets. The result is passed on so
        // that the call cannot be dropped.
        benchmark::DoNotOptimize(bottomtype::GridBottomType(1, in, depth, weights, work, target));
    }
}
BENCHMARK(BM_GridBottomType)->Unit(benchmark::kMillisecond);

} // namespace
