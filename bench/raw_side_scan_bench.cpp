// The raw waterfall's two costs that a delivering thread can wait for: one ping appended to a
// full, wrapping 4 MB ring (1,000 + 1,000 samples), and one render of a pane 400 rows high of
// such pings: 1,600 pixels wide (1.2 samples a pixel, the nearest sample) and 400 wide (5
// samples a pixel, averaged by screen-optimised resampling). The render holds the ring lock
// for its rows: the longest a ping waits.
#include "sonar/raw_side_scan.h"
#include "sonar/st_screen_buffer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void Fill(CRawSideScan& raw, int sensitivity[1]) {
    raw.m_freeMemory = [] { return uint64_t{1} << 40; };
    raw.m_sensitivity = sensitivity;
    raw.m_contrast = sensitivity;
    raw.Reset();
    std::vector<uint8_t> side(1000);
    for (int i = 0; i < 3000; ++i) {
        for (int k = 0; k < 1000; ++k) side[k] = static_cast<uint8_t>((k * 7 + i * 3) & 0xFF);
        CKvrData p;
        p.aux2 = 40.0;
        raw.AddPing(2, p, i, i * 100, side.data(), 1000, false, side.data(), 1000, false);
    }
}

void BM_RawWaterfallAddPing(benchmark::State& state) {
    CRawSideScan raw;
    int level[1] = {50};
    Fill(raw, level);
    std::vector<uint8_t> side(1000, 120);
    CKvrData p;
    p.aux2 = 40.0;
    int i = 0;
    for (auto _ : state) {
        raw.AddPing(2, p, i, i * 100, side.data(), 1000, false, side.data(), 1000, false);
        ++i;
    }
    benchmark::DoNotOptimize(raw.m_count);
}
BENCHMARK(BM_RawWaterfallAddPing);

void BM_RawWaterfallRender(benchmark::State& state) {
    CRawSideScan raw;
    int level[1] = {50};
    Fill(raw, level);
    CSTScreenBuffer buffer;
    buffer.CreateBitmap(static_cast<int>(state.range(0)), 400);
    for (auto _ : state) {
        raw.RenderWaterfall(buffer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RawWaterfallRender)->Arg(1600)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace
