// The side-scan mosaic renderer over an hour of recording: 36,000 two-channel pings (10 a
// second, 1,000 samples a channel, 40 m ground range each side) drawn at 8 cells per metre into
// a default mosaic (grid size N = 2061, 16,481 cells square) along a lawn-mower track of 1.5 m/s
// with 60 m between lines. MAREVO_BENCH_SIDESCAN_N and MAREVO_BENCH_SIDESCAN_PINGS change the
// grid size and the ping count (201 and 2,000 under CI).
#include "sonar/side_scan.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

int Setting(const char* name, int normal, int ci) {
    if (const char* v = std::getenv(name)) return std::atoi(v);
    return std::getenv("CI") ? ci : normal;
}

constexpr int kSamples = 1000;
constexpr double kDepth = 5.0;

void BM_SideScanMosaic(benchmark::State& state) {
    const int n = Setting("MAREVO_BENCH_SIDESCAN_N", 2061, 201);
    const int pings = Setting("MAREVO_BENCH_SIDESCAN_PINGS", 36000, 2000);
    constexpr int k = 8;
    CSideScan scan;
    // The settings' defaults, as the program starts with: both channels drawn.
    CSideScan::SettingsTable().SetDefaults(scan);
    scan.m_mosaicFactor = k;
    const int size = (n - 1) * k + 1;
    CMosaicRows mosaic(static_cast<std::size_t>(size),
                       std::vector<uint8_t>(static_cast<std::size_t>((size + 3) / 4 * 4), 0));
    CKvrData centre;
    centre.lat = 57.3;
    centre.lon = 11.8;
    const CKvrData origin = CSideScan::LocalToLatLon(centre, -(n - 1) / 2, -(n - 1) / 2, 1);

    // Lines east and west across the mosaic, 60 m apart, joined by steps south.
    const double half = std::max(10.0, (n - 1) / 2.0 - 60);
    const double line = 2 * half;
    const int legs = std::max(1, static_cast<int>(line / 60) + 1);
    const double range = std::sqrt(40.0 * 40.0 + kDepth * kDepth) / (1 - 12.0 / kSamples);
    CKvrDataArray track;
    for (int i = 0; i <= pings; ++i) {
        const double along = i * 0.15;
        const int leg = static_cast<int>(along / (line + 60));
        const double in = along - leg * (line + 60);
        const double x = std::min(in, line);
        const double south = (leg % legs) * 60 + std::max(0.0, in - line);
        CKvrData p = CSideScan::LocalToLatLon(centre, leg % 2 ? half - x : x - half,
                                              half - south, 0);
        p.aux2 = range;
        p.depth = kDepth;
        track.push_back(p);
    }
    if (!scan.PrepareTrack(track)) {
        state.SkipWithError("track");
        return;
    }
    // A few echo patterns, copied into the ping buffers as a reader would.
    constexpr int kPatterns = 16;
    std::vector<std::vector<uint8_t>> patterns(2 * kPatterns, std::vector<uint8_t>(kSamples));
    uint32_t seed = 12345;
    for (auto& pattern : patterns)
        for (uint8_t& v : pattern) {
            seed = seed * 1664525u + 1013904223u;
            v = static_cast<uint8_t>(40 + (seed >> 25));
        }
    std::vector<uint8_t> port(kSamples), stbd(kSamples);
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scan.ClearMosaic(mosaic, size);
        state.ResumeTiming();
        for (const CKvrData& ping : track) {
            port = patterns[next];
            stbd = patterns[next + kPatterns];
            next = (next + 1) % kPatterns;
            scan.DrawDualPing(mosaic, n, port.data(), kSamples, 0, false, 0, stbd.data(),
                              kSamples, 0, false, 1, ping, origin);
        }
        scan.MergeBatch(mosaic, false, origin, n);
        benchmark::DoNotOptimize(mosaic[size / 2][size / 2]);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(track.size()));
    state.counters["N"] = n;
    int64_t drawn = 0; // cells holding echoes: the pings did land in the mosaic
    for (int x = scan.m_drawnMinRow; x < scan.m_drawnMaxRow; ++x)
        for (int y = scan.m_drawnMinCol; y < scan.m_drawnMaxCol; ++y) drawn += mosaic[x][y] != 0;
    state.counters["cells"] = static_cast<double>(drawn);
}

BENCHMARK(BM_SideScanMosaic)->Unit(benchmark::kMillisecond);

} // namespace
