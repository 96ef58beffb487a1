// The box of a side-looking channel file for the Flankview index, read from its record headers
// alone: the sample blocks are passed over by seeking. The file is written sparse (only the
// headers hold bytes), so it is made quickly; its size is MAREVO_BENCH_FV_MB (default 1024, 16
// under CI), with 4000 sample bytes a ping.
#include "app/chart_index.h"
#include "platform/prompts.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kHeader = 67;
constexpr int kSamples = 4000;

uint64_t FileBytes() {
    if (const char* v = std::getenv("MAREVO_BENCH_FV_MB"))
        return std::strtoull(v, nullptr, 10) << 20;
    return (std::getenv("CI") ? 16ull : 1024ull) << 20;
}

void PutBE32(uint8_t* b, uint32_t v) {
    b[0] = static_cast<uint8_t>(v >> 24);
    b[1] = static_cast<uint8_t>(v >> 16);
    b[2] = static_cast<uint8_t>(v >> 8);
    b[3] = static_cast<uint8_t>(v);
}

// Writes the channel file once per run: every ping's header, the samples left as holes.
const QString& ChannelFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("B002.SON"));
        const int fd = ::open(QFile::encodeName(p).constData(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        const uint64_t records = FileBytes() / (kHeader + kSamples);
        std::vector<uint8_t> block;
        block.reserve(1 << 20);
        uint64_t at = 0;
        for (uint64_t i = 0; i < records; ++i) {
            uint8_t h[kHeader] = {};
            PutBE32(h + 15, static_cast<uint32_t>(1300000 + i % 5000));
            PutBE32(h + 20, static_cast<uint32_t>(7800000 + i % 3000));
            PutBE32(h + 35, 50);
            PutBE32(h + 44, 455000);
            PutBE32(h + 62, kSamples);
            if (::pwrite(fd, h, kHeader, static_cast<off_t>(at)) != kHeader) std::abort();
            at += kHeader + kSamples;
        }
        if (::ftruncate(fd, static_cast<off_t>(at)) != 0) std::abort();
        ::close(fd);
        return p;
    }();
    return path;
}

void BM_ScanFileBoxFromHeaders(benchmark::State& state) {
    const QString path = ChannelFile();
    platform::SilentPrompts prompts;
    QTemporaryDir indexDir;
    int64_t bytes = 0;
    for (auto _ : state) {
        CDataBase db;
        db.SetPrompts(&prompts);
        db.m_isChartIndex = 0;
        db.m_editPath = indexDir.filePath(QStringLiteral("bench.fvi"));
        db.AddScanFiles({path});
        if (db.m_editCount != 1) state.SkipWithError("no box");
        benchmark::DoNotOptimize(db.m_editExtents);
        bytes += static_cast<int64_t>(QFile(path).size());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ScanFileBoxFromHeaders)->Unit(benchmark::kMillisecond);

} // namespace
