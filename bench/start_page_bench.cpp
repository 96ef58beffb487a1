// The start page at 1920 x 1080: one fade-in step (the photograph cut, stretched and faded;
// the fade-in repaints every 25 ms) through the pure page painter. (The normal page draws text,
// which needs a GUI application the benchmark program does not start.)
#include "render/start_page.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

constexpr int kStartPageWidth = 1920;
constexpr int kStartPageHeight = 1080;

QImage Picture() {
    QImage image(640, 400, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = 0xFF000000u | static_cast<uint32_t>((x * 255 / 640) << 16) |
                     static_cast<uint32_t>((y * 255 / 400) << 8) | 0x60u;
    }
    return image;
}

void BM_StartPageFadeStep(benchmark::State& state) {
    const QImage picture = Picture();
    startpage::PageInput in;
    in.picture = &picture;
    in.fade = 100;
    QImage page(kStartPageWidth, kStartPageHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page.fill(0xFFFFFFFFu);
        CDC dc(page);
        startpage::PageOutput out;
        startpage::DrawPage(dc, kStartPageWidth, kStartPageHeight, in, out);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_StartPageFadeStep)->Unit(benchmark::kMillisecond);

} // namespace
