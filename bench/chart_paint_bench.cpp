// The chart paint's frame at 1920 x 1080: both layer bitmaps prepared and composed over the
// background map with the frame's overlays (the pure frame functions), and the chart view's
// whole OnDraw with the background map on. The layers' contents stand for the raster painters'
// output; writing them is not timed here.
#include "layers/bkg_map.h"
#include "platform/folders.h"
#include "render/paint_frame.h"
#include "view/kelvor_view.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

namespace {

constexpr int kChartPaintWidth = 1920;
constexpr int kChartPaintHeight = 1080;

// A depth picture of colour classes in bands (white outside a disc) and a bottom-type picture
// covering the left half.
void MakeLayerContents(QImage& chart, QImage& second) {
    chart = QImage(kChartPaintWidth, kChartPaintHeight, QImage::Format_ARGB32_Premultiplied);
    second = QImage(kChartPaintWidth, kChartPaintHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kChartPaintHeight; ++y) {
        auto* c = reinterpret_cast<uint32_t*>(chart.scanLine(y));
        auto* s = reinterpret_cast<uint32_t*>(second.scanLine(y));
        for (int x = 0; x < kChartPaintWidth; ++x) {
            const int dx = x - kChartPaintWidth / 2, dy = y - kChartPaintHeight / 2;
            const int r2 = dx * dx + dy * dy;
            c[x] = r2 > 500 * 500 ? 0xFFFFFFFFu : 0xFF000000u | (((r2 / 2500) % 20) * 0x0A0C08u);
            s[x] =
                x < kChartPaintWidth / 2 ? 0xFF304050u + static_cast<uint32_t>(y % 7) : 0xFFFFFFFFu;
        }
    }
}

void CopyInto(QImage& target, const QImage& source) {
    std::memcpy(target.bits(), source.constBits(), static_cast<size_t>(source.sizeInBytes()));
}

void BM_ChartPaintFrameOverBackground(benchmark::State& state) {
    QImage chart, second;
    MakeLayerContents(chart, second);
    CBkgMap bkg;
    render::PaintSurfaces keep; // reused from paint to paint, as the view does
    QImage shown;
    for (auto _ : state) {
        bkg.m_layerOn = 1;
        render::PaintFrame f(kChartPaintWidth, kChartPaintHeight, std::move(keep));
        f.geometry.width = kChartPaintWidth;
        f.geometry.height = kChartPaintHeight;
        f.MakeLayers(kChartPaintWidth, kChartPaintHeight);
        state.PauseTiming();
        CopyInto(f.chartLayer, chart);
        CopyInto(f.secondLayer, second);
        state.ResumeTiming();
        f.chartLayerDrawn = f.secondLayerDrawn = true;
        // A few overlay strokes in the frame.
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        f.main.SelectObject(&pen);
        for (int i = 0; i < 50; ++i) {
            f.main.MoveTo(i * 37, 0);
            f.main.LineTo(kChartPaintWidth - i * 37, kChartPaintHeight - 1);
        }
        f.main.FillSolidRect(IntRect{10, 10, 300, 200}, RGB(254, 254, 254));
        render::LayerPreparation prep;
        prep.backgroundOn = true;
        prep.chartOpacity = 255;
        prep.secondOpacity = 180;
        render::PrepareLayers(f, prep);
        render::Completion done;
        done.originValid = true;
        done.showScale = true;
        render::CompletionResult r = render::CompleteFrame(f, done, bkg);
        QImage previous = std::move(shown);
        shown = std::move(r.window);
        keep = f.KeepSurfaces(shown, std::move(previous));
        benchmark::DoNotOptimize(shown.constBits());
    }
    state.SetLabel("1920 x 1080, both layers over the background map");
}
// Steady state: the first paints of a run touch fresh memory, which the surfaces kept from paint
// to paint avoid afterwards.
BENCHMARK(BM_ChartPaintFrameOverBackground)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ChartViewOnDrawOverBackground(benchmark::State& state) {
    QTemporaryDir dir;
    ScriptedViewServices services(dir.filePath(QStringLiteral("profile.ini")));
    services.m_profile.WriteProfileInt(platform::kProgramSection, "InternalMapSizeCBox", 0);
    ViewContext context;
    context.m_dataFolder = dir.path() + QLatin1Char('/');
    platform::SetDataFolder(context.m_dataFolder); // the waypoint store lives there
    auto view = std::make_unique<CKelvorPCView>(services, context);
    view->OnSize(0, kChartPaintWidth, kChartPaintHeight);
    view->InitDrawingSurfaces();
    view->m_originValid = 1;
    view->m_zoomStep = 30;
    for (auto _ : state) {
        context.m_bkgMap.m_layerOn = 1;
        view->OnDraw();
        benchmark::DoNotOptimize(view->m_frameImage.constBits());
    }
    view.reset();
    platform::SetDataFolder(QString());
    state.SetLabel("the view's paint, 1920 x 1080, background map on");
}
BENCHMARK(BM_ChartViewOnDrawOverBackground)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
