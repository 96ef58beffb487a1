// The text line functions that every exporter and the waypoint store write and read through:
// contour and shoreline exports write millions of short lines, so they should run well above
// disk speed.
#include "platform/archive.h"
#include "platform/numbers.h"
#include "waypoints/waypoints.h"

#include <QStringList>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Sends 100,000 generated waypoint lines through an archive in memory and back, and times the two
// directions apart. Stored is the timed work of the store benchmark but only preparation for the
// load benchmark, which reads its bytes again in each iteration. A third benchmark leaves the
// archive out and turns one record into text and back.
constexpr int kLines = 100000;

QStringList WaypointLines() {
    QStringList lines;
    for (int i = 0; i < kLines; ++i)
        lines << QString::fromLatin1(platform::FormatC("Wpt%d, %.6f, %.6f, %.2f, 0, 3, %d", i,
                                                       57.0 + i * 1e-5, 11.0 + i * 1e-5,
                                                       (i % 300) * 0.1, i % 70));
    return lines;
}

std::vector<uint8_t> Stored(const QStringList& lines) {
    std::vector<uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    for (const QString& line : lines) CWaypoints::ArchiveLine(line, ar);
    // Closed before the return, because the vector is handed to the caller before the archive's
    // destructor would run.
    ar.Close();
    return bytes;
}

void BM_ArchiveLineStore(benchmark::State& state) {
    const QStringList lines = WaypointLines();
    int64_t bytes = 0;
    // Summed over the iterations, so the total is not multiplied by their number below, as it is
    // in the load benchmark.
    for (auto _ : state) bytes += static_cast<int64_t>(Stored(lines).size());
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ArchiveLineStore)->Unit(benchmark::kMillisecond);

void BM_ArchiveLineLoad(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Stored(WaypointLines());
    for (auto _ : state) {
        // A new archive per iteration starts at the first byte again; the loop then reads exactly
        // as many lines as were stored.
        CArchive ar(bytes.data(), bytes.size());
        for (int i = 0; i < kLines; ++i) benchmark::DoNotOptimize(CWaypoints::ArchiveLine({}, ar));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ArchiveLineLoad)->Unit(benchmark::kMillisecond);

// Formatting and parsing the store's lines: FormatLine and ParseLine per waypoint.
void BM_WaypointLineFormatAndParse(benchmark::State& state) {
    CKvrData record;
    record.lat = 57.920333;
    record.lon = 11.162333;
    record.depth = 4.5;
    record.aux1 = 3;
    record.aux2 = 12;
    const QString name = QStringLiteral("DemoWpt1");
    for (auto _ : state) {
        const QString line = CWaypoints::FormatLine(name, record);
        benchmark::DoNotOptimize(CWaypoints::ParseLine(line));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WaypointLineFormatAndParse);

} // namespace
