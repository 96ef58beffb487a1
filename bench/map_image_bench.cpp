// The map image's largest file: a 24-bit BMP of a big image, converted from 32-bit rows in one
// pass and written through the export kit's temporary file; beside it the same conversion into
// the null device, which is the writer's share of the time. The side is MAREVO_BENCH_MAPIMAGE_SIDE
// pixels (default 8000, 1000 under CI).
#include "export/map_image_file.h"

#include "platform/archive.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

int Side() {
    if (const char* v = std::getenv("MAREVO_BENCH_MAPIMAGE_SIDE")) return std::atoi(v);
    return std::getenv("CI") ? 1000 : 8000;
}

const QImage& TheImage() {
    static const QImage image = [] {
        const int side = Side();
        QImage im(side, side, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<QRgb*>(im.scanLine(y));
            for (int x = 0; x < side; ++x) row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
        }
        return im;
    }();
    return image;
}

void BM_MapImageBmp24ToFile(benchmark::State& state) {
    const QImage& image = TheImage();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.bmp"));
    for (auto _ : state) {
        if (mapimagefile::SaveMapImage(path, image, mapimagefile::kBmp24) != 1) {
            state.SkipWithError("the image could not be written");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() *
                            mapimagefile::BmpFileSize(image.width(), image.height(), 24));
}
BENCHMARK(BM_MapImageBmp24ToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapImageBmp24Conversion(benchmark::State& state) {
    // Into the null device: the conversion and the archive's buffering without the disk.
    const QImage& image = TheImage();
    QFile sink(QStringLiteral("/dev/null"));
    if (!sink.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no null device");
        return;
    }
    for (auto _ : state) {
        CArchive ar(sink.handle(), CArchive::store);
        mapimagefile::WriteBmpHeaders(ar, image.width(), image.height(), 24);
        mapimagefile::WriteBmpPixels(ar, image, 24);
        ar.Close();
    }
    state.SetBytesProcessed(state.iterations() *
                            mapimagefile::BmpFileSize(image.width(), image.height(), 24));
}
BENCHMARK(BM_MapImageBmp24Conversion)->Unit(benchmark::kMillisecond);

} // namespace
