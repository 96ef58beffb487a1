// The contour export's largest files: an ST track at the format's 20,000-point limit and the GPX
// file of the same lines, written into memory (ST) and through a file (GPX).
#include "export/contour_export.h"
#include "export/st_track_writer.h"

#include "engine/coordinates.h"
#include "platform/archive.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// 500 lines of 38 points: C = 19,000 + 998, just under the limit.
constexpr int kTrackExportLines = 500;
constexpr int kPointsPerLine = 38;

// The points of all lines lie end to end in one array, while the counts, level codes and labels
// hold one entry per line, in the same order.
struct Lines {
    CContourLineSet set;
    CKvrDataArray labels;
    Lines() {
        for (int i = 0; i < kTrackExportLines; ++i) {
            for (int k = 0; k < kPointsPerLine; ++k) {
                CKvrData p;
                coords::LocalToLatLon(58.0, 11.0, 4.0 * k, 6.0 * i, 0, &p.lat, &p.lon);
                set.points.Add(p);
            }
            set.pointCounts.Add(kPointsPerLine);
            set.levelCodes.Add(i % 20);
            CKvrData label = set.points.back();
            label.depth = 1.0 + i % 20;
            labels.Add(label);
        }
    }
};

// Built on the first call and kept until the program ends, so the spans into its points stay
// valid.
const Lines& TheLines() {
    static const Lines lines;
    return lines;
}

void BM_StTrackWrite(benchmark::State& state) {
    const Lines& l = TheLines();
    std::vector<StSegment> segments;
    // The segments only point into the shared set and are built before the timed loop. Their
    // levels run from 100 to 2000, a hundred times the label depths, and fit in 16 bits.
    for (int i = 0; i < kTrackExportLines; ++i)
        segments.push_back(
            {std::span<const CKvrData>(l.set.points.data() + i * kPointsPerLine, kPointsPerLine),
             static_cast<int16_t>(100 * (1 + i % 20)),
             {}});
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so later iterations can write without growing it
        // again.
        buffer.clear();
        CArchive ar(buffer, CArchive::store);
        CStTrackWriter::Write(ar, segments, QStringLiteral("Lake"), 0);
        ar.Close();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kTrackExportLines * kPointsPerLine);
}
BENCHMARK(BM_StTrackWrite)->Unit(benchmark::kMillisecond);

void BM_ContourGpxFile(benchmark::State& state) {
    const Lines& l = TheLines();
    QTemporaryDir dir;
    const contourexport::Lines lines{l.set, l.labels, 0, true, 0, 0};
    for (auto _ : state) {
        const auto r = contourexport::WriteGpxFile(lines, dir.filePath(QStringLiteral("b.gpx")), 0,
                                                   {true, true});
        if (!r.ok) state.SkipWithError("write failed");
    }
    state.SetItemsProcessed(state.iterations() * kTrackExportLines * kPointsPerLine);
}
BENCHMARK(BM_ContourGpxFile)->Unit(benchmark::kMillisecond);

} // namespace
