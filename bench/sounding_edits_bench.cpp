// The bulk sounding edits over a million soundings of a survey-like track: records 0.3 to
// 1.5 m apart along a slowly turning path with a depth profile, as a sounder logs them.
#include "view/sounding_edits.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Times four bulk edits on one fixed synthetic track. Track lays it out by dead reckoning: each
// step moves north and east along the current heading, and the metres become degrees at latitude
// 60. Million builds it once, and Run hands the edit under test a copy, so each edit starts from
// the same records.
CBvDataArray Track(int n) {
    CBvDataArray r;
    r.reserve(static_cast<std::size_t>(n));
    double north = 0.0, east = 0.0, heading = 0.0;
    for (int i = 0; i < n; ++i) {
        const double step = 0.3 + 1.2 * (0.5 + 0.5 * std::sin(i * 0.013));
        heading += 0.002 * std::sin(i * 0.0007);
        north += step * std::cos(heading);
        east += step * std::sin(heading);
        CBvData d;
        d.lat = 60.0 + north * 180.0 / edits::kHalfMeridianMetres;
        d.lon = 25.0 + east * 180.0 / (std::cos(60.0 * M_PI / 180.0) * edits::kHalfMeridianMetres);
        // Every 97th record from index 0 on has depth 0, 10,310 of the million; the others stay
        // between 5 and 11.
        d.depth = (i % 97 == 0) ? 0.0f : static_cast<float>(8.0 + 3.0 * std::sin(i * 0.001));
        r.push_back(d);
    }
    return r;
}

const CBvDataArray& Million() {
    static const CBvDataArray track = Track(1000000);
    return track;
}

template <edits::EditResult (*Edit)(CBvDataArray&, int)>
void Run(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // The edit takes the array by reference and may shrink it, so each iteration needs a new
        // copy, made while the timer is paused.
        CBvDataArray r = Million();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Edit(r, 0));
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}

} // namespace

BENCHMARK(Run<edits::RemoveCloseSpaced>)
    ->Name("SoundingEdits/CloseSpacing")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Run<edits::RemoveZeroDepths>)
    ->Name("SoundingEdits/ZeroDepths")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Run<edits::Decimate>)->Name("SoundingEdits/Decimate")->Unit(benchmark::kMillisecond);
BENCHMARK(Run<edits::CleanShoreline>)
    ->Name("SoundingEdits/CleanShoreline")
    ->Unit(benchmark::kMillisecond);
