// Reading a recording's down-looking channel (ping headers, samples, energies, hardness) and an
// NMEA log, from files the benchmark writes first and then reads from the page cache. The sizes
// are settable: MAREVO_BENCH_SON_MB (default 1024) and MAREVO_BENCH_NMEA_MB (default 256); under
// CI (the CI variable set) both default to 16 MB. The log holds per fix the GPS unit's GGA, GSA
// and VTG and the sounder's DBT.
#include "acquire/import_context.h"
#include "acquire/sonar_import.h"
#include "acquire/text_import.h"
#include "app/btype.h"
#include "app/import_settings.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/prompts.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

uint64_t SizeSetting(const char* name, uint64_t defaultMb) {
    if (const char* v = std::getenv(name)) return std::strtoull(v, nullptr, 10) << 20;
    return (std::getenv("CI") ? 16 : defaultMb) << 20;
}

QTemporaryDir& ImportReadersFolder() {
    static QTemporaryDir dir;
    return dir;
}

void ImportReadersPutBE32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v >> 24);
    b[at + 1] = static_cast<uint8_t>(v >> 16);
    b[at + 2] = static_cast<uint8_t>(v >> 8);
    b[at + 3] = static_cast<uint8_t>(v);
}

//! A 200 kHz channel file of 67-byte headers and 2,000 samples per ping, about `bytes` long.
QString ImportReadersChannelFile(uint64_t bytes) {
    const QString path = ImportReadersFolder().filePath(QStringLiteral("B001.SON"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    constexpr int kSamples = 2000;
    std::vector<uint8_t> ping(67 + kSamples);
    for (int i = 0; i < kSamples; ++i)
        ping[67 + static_cast<std::size_t>(i)] = static_cast<uint8_t>((i * 7) % 200);
    std::vector<uint8_t> chunk;
    uint64_t written = 0;
    for (uint32_t n = 0; written < bytes; ++n) {
        ImportReadersPutBE32(ping, 10, n * 50);
        ImportReadersPutBE32(ping, 15, 1300000 + n % 1000);
        ImportReadersPutBE32(ping, 20, 7800000 + n / 1000);
        ImportReadersPutBE32(ping, 35, 20 + n % 180); // 2 to 20 m
        ImportReadersPutBE32(ping, 44, 200000);
        ImportReadersPutBE32(ping, 62, kSamples);
        chunk.insert(chunk.end(), ping.begin(), ping.end());
        written += ping.size();
        if (chunk.size() > (8u << 20) || written >= bytes) {
            f.write(reinterpret_cast<const char*>(chunk.data()), static_cast<qint64>(chunk.size()));
            chunk.clear();
        }
    }
    return path;
}

QString NmeaLog(uint64_t bytes) {
    const QString path = ImportReadersFolder().filePath(QStringLiteral("track.log"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    std::string chunk;
    uint64_t written = 0;
    char line[400];
    for (int n = 0; written < bytes; ++n) {
        const int s = n % 86400;
        const int len = std::snprintf(
            line, sizeof line,
            "$GPGGA,%02d%02d%02d,5730.%04d,N,01145.%04d,E,1,08,0.9,12.0,M,40.0,M,,*47\r\n"
            "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n"
            "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48\r\n"
            "$SDDBT,12.3,f,%d.%02d,M,2.0,F*3A\r\n",
            s / 3600, s / 60 % 60, s % 60, n % 10000, (n / 10) % 10000, 2 + n % 30, n % 100);
        chunk.append(line, static_cast<std::size_t>(len));
        written += static_cast<uint64_t>(len);
        if (chunk.size() > (8u << 20) || written >= bytes) {
            f.write(chunk.data(), static_cast<qint64>(chunk.size()));
            chunk.clear();
        }
    }
    return path;
}

void RunReader(benchmark::State& state, const QString& path,
               import::ReadResult (*reader)(import::ImportContext&)) {
    CImportSettings settings;
    CBType bottomType;
    bottomType.m_btGlobalGain = 1.0;
    platform::ScriptedPrompts prompts;
    const uint64_t size = static_cast<uint64_t>(QFile(path).size());
    std::size_t points = 0;
    // The list keeps its storage between runs: the figure is the reader's, not the kernel's cost
    // of handing out fresh pages, which on some machines exceeds the reading itself.
    CBvDataArray list;
    const auto readOnce = [&] {
        platform::FileHandle file = platform::FileHandle::OpenForReading(path);
        CArchive ar(file.Fd(), CArchive::load);
        list.clear();
        import::ImportContext ctx{.ar = ar,
                                  .file = file,
                                  .path = path.toStdString(),
                                  .points = list,
                                  .scratch = {},
                                  .header = {},
                                  .firstEchoEnergy = {},
                                  .secondWindowEnergy = {},
                                  .importSettings = settings,
                                  .bottomType = bottomType,
                                  .prompts = prompts};
        benchmark::DoNotOptimize(reader(ctx));
        points = list.size();
    };
    readOnce(); // warms the page cache and gives the list its storage
    for (auto _ : state) readOnce();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["points"] = static_cast<double>(points);
    state.counters["MB"] = static_cast<double>(size) / (1 << 20);
}

void BM_ImportRecordingChannel(benchmark::State& state) {
    static const QString path = ImportReadersChannelFile(SizeSetting("MAREVO_BENCH_SON_MB", 1024));
    RunReader(state, path, import::ReadSonarChannel);
}
BENCHMARK(BM_ImportRecordingChannel)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ImportNmeaLog(benchmark::State& state) {
    static const QString path = NmeaLog(SizeSetting("MAREVO_BENCH_NMEA_MB", 256));
    RunReader(state, path, import::ReadNmeaLog);
}
BENCHMARK(BM_ImportNmeaLog)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
