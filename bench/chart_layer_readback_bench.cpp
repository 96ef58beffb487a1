// The chart-card layer's hand-over of a frame read back from the renderer: 1920 x 1080 RGBA
// pixels, bottom row first, into the view's image (red and blue swapped, rows flipped, alpha
// 255). The legacy frame is drawn at up to 30 Hz; this step should take a small part of that.
#include "layers/frame_readback.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdint>
#include <vector>

namespace {

void BM_ChartLayerReadBackToImage(benchmark::State& state) {
    constexpr int kWidth = 1920, kHeight = 1080;
    std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37 + (i >> 11));
    QImage image;
    chartlayer::ReadBackToImage(rgba.data(), kWidth, kHeight, image); // the image exists
    for (auto _ : state) {
        chartlayer::ReadBackToImage(rgba.data(), kWidth, kHeight, image);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_ChartLayerReadBackToImage)->Unit(benchmark::kMillisecond);

} // namespace
