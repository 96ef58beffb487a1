// One software 3D render of a default-size map (nominal 2001 m: N = 2061, step 2 m, 413 x 413
// samples) over a varied relief: set-up, painting of the shaded mesh and the copy into a
// 32-bit map bitmap. The target is well under 200 ms on one core.
#include "engine/coordinates.h"
#include "render/render3d.h"
#include "sonar/st_screen_buffer.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kN = 2061;

struct Relief {
    CMapGrid depth{kN}, work{kN};
    CColorScale colours;
    Relief() {
        const int h = (kN - 1) / 2;
        for (int r = 0; r < kN; ++r)
            for (int c = 0; c < kN; ++c) {
                const double x = r - h, y = c - h;
                const double d = 800.0 + 600.0 * std::sin(x * 0.013) * std::cos(y * 0.011) +
                                 0.002 * (x * x + y * y) + 80.0 * std::sin((x + 2 * y) * 0.07);
                // A shore bay without data in one corner of the square.
                depth[r][c] = x + y < -500 ? -1 : static_cast<int>(std::max(d, 0.0));
            }
        for (int k = 0; k < CColorScale::kEntries; ++k) {
            colours.m_red[static_cast<std::size_t>(k)] = static_cast<uint8_t>(12 * k);
            colours.m_green[static_cast<std::size_t>(k)] = static_cast<uint8_t>(250 - 10 * k);
            colours.m_blue[static_cast<std::size_t>(k)] = 200;
        }
    }
};

void BM_Render3DDefaultMap(benchmark::State& state) {
    static Relief relief;
    render3d::RenderInputs in;
    in.n = kN;
    in.origin.lat = 57.0;
    in.origin.lon = 11.0;
    in.currentPos = in.origin;
    in.camera = in.origin;
    in.res3D = 1;
    in.rotation = 30;
    in.tilt = 60;
    in.haveFix = 1;
    in.mesh3D = static_cast<int>(state.range(0));
    in.depthGrid = &relief.depth;
    in.workGrid = &relief.work;
    in.raster.n = kN;
    in.raster.minDepth = 0;
    in.raster.maxDepth = 30;
    in.raster.depthColors = &relief.colours;
    QImage bitmap(kN, kN, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        render3d::Scene scene;
        render3d::SetUpScene(in, &scene);
        CSTScreenBuffer image;
        if (!render3d::PaintScene(in, &scene, image)) state.SkipWithError("no image");
        CDC dc(bitmap);
        image.Draw(&dc, 0, 0);
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
BENCHMARK(BM_Render3DDefaultMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
