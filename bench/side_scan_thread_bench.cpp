// The side-imaging drawing thread over a recorded channel pair against the mosaic renderer fed
// the same prepared pings directly: what reading the track, preparing it and reading each ping
// by a direct seek add to the drawing. The recording of the side-looking survey has 30,000
// pings of 2,000 samples a channel (MAREVO_BENCH_FV_PINGS; 2,000 under CI), drawn at 8 cells per
// metre into a mosaic of grid size N = 2061 (MAREVO_BENCH_FV_N; 201 under CI).
#include "platform/random_access_file.h"
#include "side_scan_survey.h"
#include "sonar/channel_files.h"
#include "sonar/side_scan.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

int SideScanThreadSetting(const char* name, int normal, int ci) {
    if (const char* v = std::getenv(name)) return std::atoi(v);
    return std::getenv("CI") ? ci : normal;
}

constexpr int kFactor = 8;

struct Survey {
    QTemporaryDir dir;
    synthetic::SideScanOptions options;
    int n = 2061;
    QString recording;
    CKvrData centre;

    Survey() {
        n = SideScanThreadSetting("MAREVO_BENCH_FV_N", 2061, 201);
        options.pings = SideScanThreadSetting("MAREVO_BENCH_FV_PINGS", 30000, 2000);
        options.samples = 2000;
        options.depth = 5.0;
        options.targetPing = -1;
        // The whole line inside the mosaic: nothing is cropped away.
        options.metresPerPing = 0.8 * (n - 1) / options.pings;
        synthetic::WriteSideScanRecording(dir.path(), QStringLiteral("Bench"), options);
        recording = dir.filePath(QStringLiteral("Bench.DAT"));
        centre.lat = options.lat + options.pings / 2 * options.metresPerPing / 111000.0;
        centre.lon = options.lon;
    }
    CMosaicRows Canvas() const {
        const int size = (n - 1) * kFactor + 1;
        return CMosaicRows(static_cast<std::size_t>(size),
                           std::vector<uint8_t>(static_cast<std::size_t>((size + 3) / 4 * 4), 0));
    }
};

const Survey& TheSurvey() {
    static const Survey survey;
    return survey;
}

void Settings(CSideScan& s) {
    CSideScan::SettingsTable().SetDefaults(s);
    s.m_mosaicFactor = kFactor;
}

void BM_SideScanThreadDrawsRecording(benchmark::State& state) {
    const Survey& survey = TheSurvey();
    CMosaicRows rows = survey.Canvas();
    CSideScan s;
    Settings(s);
    CKvrData centre = survey.centre;
    for (auto _ : state) {
        s.m_files = {survey.recording};
        s.StartRun(rows, survey.n, &centre, 1, CSideScan::RunPriority::Normal);
        while (s.m_drawRunning.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        s.StopDrawingThread();
    }
    state.counters["pings"] = s.m_runPings;
}
BENCHMARK(BM_SideScanThreadDrawsRecording)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SideScanRendererSamePings(benchmark::State& state) {
    const Survey& survey = TheSurvey();
    const synthetic::SideScanOptions& o = survey.options;
    CMosaicRows rows = survey.Canvas();
    CSideScan s;
    Settings(s);
    // The prepared track, as the thread makes it.
    platform::RandomAccessFile file;
    file.Open(
        QFile::encodeName(survey.dir.filePath(QStringLiteral("Bench/B002.SON"))).toStdString());
    CKvrDataArray track;
    sonarlog::ReadSonTrack(file, track);
    if (!s.PrepareTrack(track)) {
        state.SkipWithError("track");
        return;
    }
    s.CropTrack(track, survey.centre, survey.n);
    const int h = (survey.n - 1) / 2;
    const CKvrData origin = CSideScan::LocalToLatLon(survey.centre, -h, -h, 1.0);
    // The echoes of a few pings, copied into the ping buffers as a reader would.
    constexpr int kPatterns = 16;
    std::vector<synthetic::Bytes> port, stbd;
    for (int i = 0; i < kPatterns; ++i) {
        port.push_back(synthetic::SideScanPing(o, i, 0).samples);
        stbd.push_back(synthetic::SideScanPing(o, i, 1).samples);
    }
    std::vector<uint8_t> a(sonarlog::kBufferBytes), b(sonarlog::kBufferBytes);
    int drawn = 0;
    for (auto _ : state) {
        drawn = 0;
        for (std::size_t i = 0; i < track.size(); ++i) {
            const CKvrData& r = track[i];
            if (r.lat == sonarlog::kNoPosition || r.depth == sonarlog::kNoDepth) continue;
            const std::size_t p = i % kPatterns;
            std::memcpy(a.data(), port[p].data(), port[p].size());
            std::memcpy(b.data(), stbd[p].data(), stbd[p].size());
            const int count = static_cast<int>(port[p].size());
            s.DrawDualPing(rows, survey.n, a.data(), count, 0, false, 0, b.data(), count, 0, false,
                           1, r, origin);
            ++drawn;
        }
        s.MergeBatch(rows, false, origin, survey.n);
    }
    state.counters["pings"] = drawn;
}
BENCHMARK(BM_SideScanRendererSamePings)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace {

// The part of the run before the drawing: both channels' tracks read through a buffer, and the
// port track prepared and cropped.
void BM_SideScanTrackReadAndPrepare(benchmark::State& state) {
    const Survey& survey = TheSurvey();
    CSideScan s;
    Settings(s);
    std::vector<uint8_t> window(sonarlog::kBufferBytes);
    platform::RandomAccessFile port, stbd;
    port.Open(
        QFile::encodeName(survey.dir.filePath(QStringLiteral("Bench/B002.SON"))).toStdString());
    stbd.Open(
        QFile::encodeName(survey.dir.filePath(QStringLiteral("Bench/B003.SON"))).toStdString());
    for (auto _ : state) {
        CKvrDataArray a, b;
        sonarlog::SonTrackOptions options;
        options.window = window.data();
        options.windowBytes = window.size();
        sonarlog::ReadSonTrack(port, a, options);
        options.readTrailer = false;
        sonarlog::ReadSonTrack(stbd, b, options);
        s.PrepareTrack(a);
        s.CropTrack(a, survey.centre, survey.n);
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_SideScanTrackReadAndPrepare)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
