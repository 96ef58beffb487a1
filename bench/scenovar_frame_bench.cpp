// One full-HD frame of an empty scene read back into a buffer: make-current, clear, read-back
// and release. This is the floor of every chart-card paint; it must stay within 10 ms on
// Mesa's software renderer (llvmpipe; LP_NUM_THREADS sets its rendering threads).
#include "scenovar/scene/scenovar.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

static void BM_ScenovarFrameReadBack(benchmark::State& state) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    BRVTarget target{1920, 1080};
    void* egl = BRV3dlibinitializeEGL(&target);
    if (!egl) {
        state.SkipWithError("no EGL context");
        return;
    }
    void* scene = BRV3dlibCreateScene(2);
    BRV3dlibInitScene(scene, egl);
    BRV3dlibSetSceneHeightWidth(scene, 1920, 1080);
    BRV3dlibSetBackgroundColor(scene, CLR{0.2f, 0.4f, 0.6f});
    std::vector<uint8_t> buffer(1920u * 1080u * 4u);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BRV3dlibDrawScene2Buf(scene, buffer.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(buffer.size()));
    BRV3dlibDeleteScene(scene);
    BRV3dlibterminateEGL(egl);
}
BENCHMARK(BM_ScenovarFrameReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();
