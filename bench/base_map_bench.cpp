// The base map's heavy parts: merging the islands of a large lake into its outline (each step
// of the islands' argument has four times the loops of the one before; the time should grow
// about as much) and writing and reading the MP file of the result.
#include "export/base_map_export.h"
#include "export/polish_mp.h"

#include "engine/coordinates.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

CKvrDataArray Ring(double cx, double cy, double r, int n, int kind) {
    CKvrDataArray a;
    for (int i = 0; i <= n; ++i) {
        const double t = -2.0 * M_PI * (i % n) / n;
        CKvrData p;
        coords::LocalToLatLon(58.0, 11.0, cx + r * std::cos(t), cy + r * std::sin(t), 0, &p.lat,
                              &p.lon);
        a.Add(p);
    }
    a[0].quality = kind;
    return a;
}

//! A lake of 4,000 points with islands x islands of 40 points each.
basemap::ShoreLines Lake(int islands) {
    basemap::ShoreLines lines;
    lines.Add(Ring(0, 0, 20000, 4000, 1004));
    const double step = 20000.0 / islands;
    for (int i = 0; i < islands; ++i)
        for (int j = 0; j < islands; ++j)
            lines.Add(
                Ring(-10000 + step * (i + 0.5), -10000 + step * (j + 0.5), step / 4, 40, 1003));
    return lines;
}

void BM_MergeIslands(benchmark::State& state) {
    const basemap::ShoreLines lines = Lake(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const CKvrDataArray objects = basemap::BuildMapObjects(lines, {1, 1});
        benchmark::DoNotOptimize(objects.data());
    }
    state.SetLabel(std::to_string(lines.LineCount()) + " loops");
}
BENCHMARK(BM_MergeIslands)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_WriteAndReadMp(benchmark::State& state) {
    const CKvrDataArray objects = basemap::BuildMapObjects(Lake(20), {1, 1});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lake.mp"));
    for (auto _ : state) {
        polishmp::WritePolishMp(objects, {}, path, true);
        CKvrDataArray back;
        QStringList labels;
        benchmark::DoNotOptimize(polishmp::ReadPolishMp(back, labels, path));
    }
    state.SetItemsProcessed(state.iterations() * objects.GetSize());
}
BENCHMARK(BM_WriteAndReadMp)->Unit(benchmark::kMillisecond);

} // namespace
