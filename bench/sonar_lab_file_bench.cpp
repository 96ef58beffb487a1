// The sonar lab and Flankview over a day's channel file: a gigabyte of pings, the sample
// recording's port channel (B002) repeated, made by the project's synthetic survey. Each
// figure stands beside the same work done as plain reading or writing of the file's bytes (the
// disk's limit on this machine; reading both warm, from the page cache, and cold, from the
// disk), with the peak memory the process reached in it ("peak_MB", the resident high-water
// mark reset before each run):
//   open           the document's check at opening and the window's lab, as File > Open does,
//                  warm and cold
//   Save           after Smooth All (every ping's trailer written)
//   Refine All     the bottom detector's tracker over every ping, on one thread and on all cores
//   Remove Updated Depth
//   Flankview      the track read of Load Flankview Data, over the channel and over a channel of
//                  369 pings laid out ahead with a gigabyte of zeros (a sparse file)
//   small channel  what its fuzz target does with one input: a channel of six short pings
//                  written, opened, refined three ways over all pings and a frame, and
//                  smoothed; the cost of a command that does not grow with the channel
//                  (buffers, threads, settings), which a gigabyte hides
// The channel's size: MAREVO_BENCH_SONAR_MB (1,000 MB by default); its folder: MAREVO_BENCH_DIR
// (the system's temporary folder by default). The files are made once and removed at the end.
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/random_access_file.h"
#include "sonar/channel_files.h"
#include "sonar/sonar_lab.h"
#include "sonar/sonar_lab_doc.h"

#include "sample_recording.h"
#include "side_scan_survey.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kPieceBytes = size_t(4) << 20;

//! The channel files, made on first use and removed when the program ends.
struct Channels {
    QString folder;
    QString big;    //!< B002 repeated to the size asked for
    QString padded; //!< B002's pings, then a gigabyte of zeros
    int64_t bigBytes = 0;

    Channels() {
        const char* where = std::getenv("MAREVO_BENCH_DIR");
        const char* mb = std::getenv("MAREVO_BENCH_SONAR_MB");
        const int64_t want = int64_t(mb ? std::atoll(mb) : 1000) * 1000 * 1000;
        folder = QDir(where ? QString::fromLocal8Bit(where) : QDir::tempPath())
                     .filePath(QStringLiteral("marevo-sonar-bench"));
        QDir().mkpath(folder);
        big = folder + QStringLiteral("/B002.SON");
        padded = folder + QStringLiteral("/B003.SON");
        const synthetic::Bytes down = synthetic::SampleRecordingChannel("B002.SON");
        std::vector<uint8_t> piece;
        while (piece.size() + down.size() <= kPieceBytes) piece.insert(piece.end(), down.begin(), down.end());
        QFile out(big);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        for (int64_t at = 0; at < want; at += int64_t(piece.size()))
            out.write(reinterpret_cast<const char*>(piece.data()), qint64(piece.size()));
        bigBytes = out.size();
        out.close();
        const synthetic::Bytes side = synthetic::SampleRecordingChannel("B003.SON");
        QFile pad(padded);
        if (!pad.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        pad.write(reinterpret_cast<const char*>(side.data()), qint64(side.size()));
        pad.resize(qint64(side.size()) + (int64_t(1) << 30)); // zeros without disk blocks
    }
    ~Channels() { QDir(folder).removeRecursively(); }
};

Channels& Files() {
    static Channels channels;
    return channels;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

void Report(benchmark::State& state, int64_t bytes) {
    state.counters["peak_MB"] = PeakMB();
    state.SetBytesProcessed(bytes * int64_t(state.iterations()));
}

bool Ready(benchmark::State& state) {
    if (Files().bigBytes > 0) return true;
    state.SkipWithError("the channel files could not be written");
    return false;
}

//! A lab on the big channel, opened as the window opens it, answering the backup question No
//! and every other Yes.
struct OpenLab {
    platform::ScriptedPrompts prompts;
    CKelvorPCSonarLabDoc doc;
    CSonarLab lab;
    bool opened = false;

    OpenLab() {
        doc.SetPrompts(&prompts);
        lab.m_prompts = &prompts;
        opened = doc.OnOpenDocument(Files().big) &&
                 lab.OpenSonarFile(Files().big, false, doc.m_opened.get());
        doc.m_opened.reset();
        if (opened) lab.InitAfterOpen(nullptr, nullptr);
    }
    //! Save, declining the backup copy where it is offered.
    bool Save() {
        if (lab.m_noUpdatedDepth) prompts.QueueAnswer(platform::IDNO);
        return lab.Save();
    }
};

//! A lab opened on the big channel, or null with the benchmark skipped.
std::unique_ptr<OpenLab> OpenedLab(benchmark::State& state) {
    if (!Ready(state)) return nullptr;
    auto open = std::make_unique<OpenLab>();
    if (open->opened) return open;
    state.SkipWithError("the channel did not open");
    return nullptr;
}

// ---- The disk's limit ----

//! Drops the file's pages from the page cache (written to disk first), so that the next read
//! comes from the disk.
void DropFromPageCache(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

//! Arg 0: the file in the page cache (warm); 1: read from the disk (cold).
void ColdOrWarm(benchmark::State& state) {
    if (state.range(0) == 0) return;
    state.PauseTiming();
    DropFromPageCache(Files().big);
    state.ResumeTiming();
}

void BM_ChannelBytesRead(benchmark::State& state) {
    if (!Ready(state)) return;
    ResetPeak();
    std::vector<char> piece(kPieceBytes);
    for (auto _ : state) {
        ColdOrWarm(state);
        QFile in(Files().big);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return state.SkipWithError("no file");
        int64_t total = 0;
        for (qint64 n; (n = in.read(piece.data(), qint64(piece.size()))) > 0;) total += n;
        benchmark::DoNotOptimize(total);
    }
    Report(state, Files().bigBytes);
}
BENCHMARK(BM_ChannelBytesRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ChannelBytesWritten(benchmark::State& state) {
    if (!Ready(state)) return;
    ResetPeak();
    std::vector<char> piece(kPieceBytes, 1);
    const QString copy = Files().folder + QStringLiteral("/copy.SON");
    for (auto _ : state) {
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return state.SkipWithError("no file");
        for (int64_t at = 0; at < Files().bigBytes; at += int64_t(piece.size()))
            out.write(piece.data(), qint64(std::min<int64_t>(int64_t(piece.size()), Files().bigBytes - at)));
        out.close();
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
    }
    Report(state, Files().bigBytes);
}
BENCHMARK(BM_ChannelBytesWritten)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---- The sonar lab ----

void BM_SonarLabOpen(benchmark::State& state) {
    if (!Ready(state)) return;
    ResetPeak();
    for (auto _ : state) {
        ColdOrWarm(state);
        OpenLab open;
        if (!open.opened) return state.SkipWithError("the channel did not open");
        benchmark::DoNotOptimize(open.lab.m_pingCount);
    }
    Report(state, Files().bigBytes);
}
BENCHMARK(BM_SonarLabOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SonarLabSaveAfterSmoothAll(benchmark::State& state) {
    const auto open = OpenedLab(state);
    if (!open) return;
    ResetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        open->lab.SmoothDepth(true, true);
        state.ResumeTiming();
        if (!open->Save()) return state.SkipWithError("Save failed");
    }
    Report(state, Files().bigBytes);
}
BENCHMARK(BM_SonarLabSaveAfterSmoothAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SonarLabRefineAll(benchmark::State& state) {
    const auto open = OpenedLab(state);
    if (!open) return;
    open->lab.m_threads = int(state.range(0));
    ResetPeak();
    for (auto _ : state) open->lab.RefineDepthByDetector(true, false);
    Report(state, Files().bigBytes);
}
// 1: one thread; 0: the machine's cores.
BENCHMARK(BM_SonarLabRefineAll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_SonarLabRemoveUpdatedDepth(benchmark::State& state) {
    const auto open = OpenedLab(state);
    if (!open) return;
    ResetPeak();
    for (auto _ : state) {
        state.PauseTiming();
        // Every ping carries a saved depth again.
        for (int i = 0; i < open->lab.m_pingCount; ++i) open->lab.m_pings[i].aux1 += 0.5;
        if (!open->Save()) return state.SkipWithError("Save failed");
        open->prompts.QueueAnswer(platform::IDYES);
        state.ResumeTiming();
        if (!open->lab.RemoveUpdatedDepth()) return state.SkipWithError("Remove failed");
    }
    Report(state, Files().bigBytes);
}
BENCHMARK(BM_SonarLabRemoveUpdatedDepth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// ---- Flankview ----

void FlankviewTrack(benchmark::State& state, const QString& path) {
    if (!Ready(state)) return;
    ResetPeak();
    std::vector<uint8_t> window(size_t(sonarlog::kBufferBytes));
    int64_t bytes = 0;
    for (auto _ : state) {
        platform::RandomAccessFile file;
        if (!file.Open(QFile::encodeName(path).toStdString())) return state.SkipWithError("no file");
        bytes = file.Size();
        CKvrDataArray track;
        sonarlog::SonTrackOptions options;
        options.window = window.data();
        options.windowBytes = window.size();
        sonarlog::ReadSonTrack(file, track, options);
        state.counters["pings"] = double(track.size());
    }
    Report(state, bytes);
}

void BM_FlankviewTrack(benchmark::State& state) { FlankviewTrack(state, Files().big); }
BENCHMARK(BM_FlankviewTrack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_FlankviewTrackPaddedWithZeros(benchmark::State& state) {
    FlankviewTrack(state, Files().padded);
}
BENCHMARK(BM_FlankviewTrackPaddedWithZeros)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ---- A small channel ----

void BM_SonarLabSmallChannel(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("B001.SON"));
    platform::Profile profile(dir.filePath(QStringLiteral("lab.ini")));
    platform::ManualClock clock;
    synthetic::SideScanOptions options;
    options.pings = 6;
    options.samples = 60;
    options.trailerEvery = 2;
    const synthetic::Bytes bytes = synthetic::SideScanChannel(options, 0);
    for (auto _ : state) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return state.SkipWithError("no file");
        out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        out.close();
        CSonarLab lab(&profile, &clock);
        if (!lab.OpenSonarFile(path, true)) return state.SkipWithError("the channel did not open");
        lab.InitAfterOpen(nullptr, nullptr);
        lab.SetAreaWidth(3);
        lab.m_firstPing = lab.m_pingCount / 2;
        lab.SetAreaWidth(3);
        lab.RefineDepthByDetector(false, false);
        lab.RefineDepthByDetector(true, true);
        lab.RefineDepthBySearch(true);
        lab.SmoothDepth(true, true);
        benchmark::DoNotOptimize(lab.m_pings[0].aux1);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_SonarLabSmallChannel)->Unit(benchmark::kMicrosecond);

} // namespace
