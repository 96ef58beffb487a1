// Decoding a scanned BSB chart: "Load complete chart" reads every row of charts of 10,000 x
// 10,000 pixels and more, which should take seconds. The chart here has 7 bits per pixel and
// runs of 1 to 16 pixels, so most runs are single bytes and a few take two.
#include "layers/bkg_map.h"
#include "layers/bsb_chart.h"
#include "platform/prompts.h"
#include "tests/support/bsb_writer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Width and height of the chart in pixels. The header, the run lengths, the row buffer and the
// pixel counts all use it, so changing it here keeps writer and readers in step.
constexpr int kSide = 10000;

//! The chart file, written once for all runs.
const std::string& ChartPath() {
    // Built before the path, whose initialiser needs the directory. Both stay until the program
    // ends, and the directory then removes itself together with the chart.
    static QTemporaryDir dir;
    static const std::string path = [] {
        const std::string file = dir.path().toStdString() + "/bench.kap";
        std::vector<uint8_t> out;
        std::string header = "VER/3.0\r\nBSB/NA=BENCH,NU=1,RA=" + std::to_string(kSide) + "," +
                             std::to_string(kSide) + ",DU=254\r\n";
        // One palette entry for each index a run can get: the runs below draw 1 + (0 to 126), so 1
        // to 127, the highest value 7 bits hold. Red is i * 2 and ends at 254, within a byte.
        for (int i = 1; i <= 127; ++i)
            header += "RGB/" + std::to_string(i) + "," + std::to_string(i * 2) + ",100,200\r\n";
        header += "IFM/7\r\n";
        out.assign(header.begin(), header.end());
        // The bytes 0x1A and 0 end the text header. The depth that follows must agree with IFM/7
        // above and with the 7 passed to EncodeBsbRow.
        out.insert(out.end(), {0x1A, 0, 7});
        std::vector<uint32_t> offsets;
        uint32_t random = 12345;
        for (int y = 0; y < kSide; ++y) {
            std::vector<testsupport::BsbRun> runs;
            for (int x = 0; x < kSide;) {
                // The unsigned product wraps modulo 2^32, and the seed is fixed, so each run of
                // the program decodes the same chart.
                random = random * 1103515245u + 12345u;
                // The last run is cut so that the lengths add up to exactly kSide: at x = 9995 a
                // run of 12 becomes 5.
                const int count = std::min(1 + static_cast<int>((random >> 16) % 16), kSide - x);
                runs.push_back({1 + static_cast<int>((random >> 8) % 127), count});
                x += count;
            }
            // Taken before the row is appended, so it is the position of the row's first byte.
            offsets.push_back(static_cast<uint32_t>(out.size()));
            // Rows are numbered from 1 in the file, while BsbSeekToRow below is given y from 0.
            const std::vector<uint8_t> row = testsupport::EncodeBsbRow(y + 1, runs, 7);
            out.insert(out.end(), row.begin(), row.end());
        }
        const uint32_t table = static_cast<uint32_t>(out.size());
        for (uint32_t v : offsets)
            for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
        // The file's last four bytes say where the offset table starts. Like the offsets they go
        // out high byte first: 0x00012345 becomes 00 01 23 45.
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(table >> s));
        std::FILE* f = std::fopen(file.c_str(), "wb");
        // Tested left to right: the file is closed only after a full write, and a failing close
        // counts too, since buffered bytes may reach the disk only then.
        if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0)
            std::abort();
        return file;
    }();
    return path;
}

void BM_BsbDecodeEveryRow(benchmark::State& state) {
    const std::string& path = ChartPath();
    std::vector<uint8_t> row(kSide);
    for (auto _ : state) {
        BsbImage image;
        // Opening and closing are inside the timed loop, so their cost is part of each pass.
        if (!BsbOpen(path.c_str(), &image)) {
            state.SkipWithError("chart not readable");
            return;
        }
        for (int y = 0; y < image.height; ++y) {
            if (!BsbSeekToRow(&image, y) || !BsbReadRow(&image, row.data())) {
                state.SkipWithError("row not readable");
                return;
            }
            benchmark::DoNotOptimize(row.data());
        }
        BsbClose(&image);
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide); // pixels
}
// Wall time is used because processor time would leave out waiting for the disk.
BENCHMARK(BM_BsbDecodeEveryRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BsbLoadCompleteChart(benchmark::State& state) {
    const QString path = QString::fromStdString(ChartPath());
    platform::ScriptedPrompts prompts;
    for (auto _ : state) {
        // A new map for each pass, so no pass finds a chart already loaded by the one before.
        CBkgMap map;
        if (!map.LoadBsbChart(path, prompts)) {
            state.SkipWithError("chart not loaded");
            return;
        }
        benchmark::DoNotOptimize(map.m_mapImage.constBits());
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kSide} * kSide);
}
BENCHMARK(BM_BsbLoadCompleteChart)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
