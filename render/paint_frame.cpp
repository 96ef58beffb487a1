#include "render/paint_frame.h"

#include "layers/bkg_map.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

} // namespace

ZoomScale ScaleOfZoom(int zoomStep, bool highResolutionMosaic) {
    if (zoomStep < 15) {
        if (!highResolutionMosaic || zoomStep <= 0) return {8.0, 15};
        if (zoomStep == 8) return {16.0, 8};
        if (zoomStep == 4) return {32.0, 4};
    }
    return {120.0 / zoomStep, zoomStep};
}

FrameGeometry ComputeFrameGeometry(const FrameGeometryInput& in) {
    FrameGeometry g;
    const double s = in.scale > 0.0 ? in.scale : 1.0;
    g.scale = s;
    g.halfWidth = static_cast<int>(std::floor(in.clientWidth / (2.0 * s) + 0.5));
    g.width = in.sounderView ? in.clientWidth / 2 : in.clientWidth;
    g.height = in.clientHeight - (in.bottomBar ? in.barHeight : 0);
    const double a = g.width > 0 ? static_cast<double>(g.height) / g.width : 0.0;
    const int h = g.halfWidth;
    if (s > 1.0) {
        g.cellsAcross = 2 * h + 1;
        g.cellsDown = static_cast<int>(1.0 + a * h) * 2 + 1;
    } else {
        g.cellsAcross = 2 * h;
        g.cellsDown = static_cast<int>(2.0 * a * h + 0.5);
    }
    g.pixelWidth = static_cast<int>(s * g.cellsAcross);
    g.pixelHeight = static_cast<int>(s * g.cellsDown);
    if (s > 1.0) {
        g.offsetX = static_cast<int>(s * in.centreMetres.x) - (g.pixelWidth - g.width) / 2 -
                    in.centrePixels.x;
        g.offsetY = static_cast<int>(s * in.centreMetres.y) - (g.pixelHeight - g.height) / 2 -
                    in.centrePixels.y;
    } else {
        g.offsetX = -(g.pixelWidth - g.width) / 2;
        g.offsetY = -(g.pixelHeight - g.height) / 2;
    }
    g.extentX = g.cellsAcross;
    g.extentY = g.cellsDown;
    const int half = (in.gridSize - 1) / 2;
    g.centreCell = {in.centreMetres.x + half, in.centreMetres.y + half};
    return g;
}

StretchWindow Stretch3DWindow(const FrameGeometry& g, int gridSize) {
    const int n = gridSize, half = (n - 1) / 2;
    int sx = half - g.halfWidth, sy = half - (g.cellsDown - 1) / 2;
    int sw = g.cellsAcross, sh = g.cellsDown;
    int dw = g.pixelWidth, dh = g.pixelHeight;
    const int kx = sx + sw - n;
    if (kx >= 1) {
        sw -= kx;
        dw -= static_cast<int>(kx * g.scale);
    }
    const int ky = sy + sh - n;
    if (ky >= 1) {
        sh -= ky;
        dh -= static_cast<int>(ky * g.scale);
    }
    const int dx = -(g.pixelWidth - g.width) / 2, dy = -(g.pixelHeight - g.height) / 2;
    return {IntRect{sx, sy, sx + sw, sy + sh}, IntRect{dx, dy, dx + dw, dy + dh}};
}

int32_t ReplayKnobX(uint32_t position, int32_t count, int32_t width, int32_t cy) {
    const uint32_t span = static_cast<uint32_t>(width - 2 * cy - 40);
    const uint32_t quotient = (position * span) / static_cast<uint32_t>(count);
    return static_cast<int32_t>(quotient + 20u);
}

PaintFrame::PaintFrame(int width, int height)
    : clientWidth(width), clientHeight(height),
      mainImage(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied),
      main(mainImage), clientBottom(height) {
    mainImage.fill(0xFFFFFFFFu);
}

void PaintFrame::MakeLayers(int width, int height) {
    for (QImage* layer : {&chartLayer, &secondLayer}) {
        if (layer->width() != width || layer->height() != height)
            *layer = QImage(std::max(1, width), std::max(1, height),
                            QImage::Format_ARGB32_Premultiplied);
        layer->fill(0xFFFFFFFFu);
    }
    chartLayerDrawn = false;
    secondLayerDrawn = false;
}

void InvertImage(QImage& image) {
    CDC dc(image);
    dc.PatBlt(0, 0, image.width(), image.height(), PATINVERT);
}

void PrepareLayer(QImage& layer, int opacity, COLORREF key) {
    const uint32_t op = static_cast<uint32_t>(std::clamp(opacity, 0, 255));
    const uint32_t keyRgb = gdi::PixelOf(key) & 0x00FFFFFFu;
    const int w = layer.width();
    for (int y = 0; y < layer.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(layer.scanLine(y));
        if (op == 255) {
            for (int x = 0; x < w; ++x) {
                const uint32_t rgb = row[x] & 0x00FFFFFFu;
                row[x] = rgb == keyRgb ? 0u : (rgb | 0xFF000000u);
            }
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            if ((p & 0x00FFFFFFu) == keyRgb) {
                row[x] = 0;
                continue;
            }
            const uint32_t r = ((p >> 16) & 0xFF) * op / 255;
            const uint32_t g = ((p >> 8) & 0xFF) * op / 255;
            const uint32_t b = (p & 0xFF) * op / 255;
            row[x] = (op << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

void BlendLayers(CDC& target, const PaintFrame& f, bool secondFirst) {
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    auto put = [&](const QImage& layer) {
        target.AlphaBlend(0, 0, layer.width(), layer.height(), layer, 0, 0, layer.width(),
                          layer.height(), blend);
    };
    const bool secondNow = f.secondLayerDrawn && secondFirst;
    if (secondNow) put(f.secondLayer);
    if (f.chartLayerDrawn) put(f.chartLayer);
    if (f.secondLayerDrawn && !secondNow) put(f.secondLayer);
}

void PrepareLayers(PaintFrame& f, const LayerPreparation& in) {
    const bool nightBackground = in.nightMode && in.backgroundOn;
    const COLORREF key = nightBackground ? kBlack : kWhite;
    if (f.chartLayerDrawn) {
        if (nightBackground) InvertImage(f.chartLayer);
        PrepareLayer(f.chartLayer, in.chartOpacity, key);
    }
    if (f.secondLayerDrawn) {
        if (nightBackground) InvertImage(f.secondLayer);
        PrepareLayer(f.secondLayer, in.secondOpacity, key);
    }
    if (in.backgroundOn) return; // the composition blends them over the background
    BlendLayers(f.main, f, in.secondFirst);
    f.chartLayerDrawn = false;
    f.secondLayerDrawn = false;
}

void DrawReplayBar(CDC& target, int width, int chartHeight, const Completion& in,
                   CompletionResult& out) {
    const int w = width, cy = in.barCy;
    if (w <= 0 || cy <= 0) return;
    QImage strip(w, cy, QImage::Format_ARGB32_Premultiplied);
    strip.fill(0xFFFFFFFFu);
    CDC bar(strip);
    // A light veil of what lies under the bar.
    bar.AlphaBlend(0, 0, w, cy, target.Image(), 0, chartHeight - cy, w, cy,
                   BLENDFUNCTION{AC_SRC_OVER, 0, 150, 0});
    const QImage* cells = in.buttonStrip && !in.buttonStrip->isNull() ? in.buttonStrip : nullptr;
    if (cells) {
        bar.TransparentBlt(w - 2 * cy, 0, cy, cy, *cells, 0, 0, cy, cy, kWhite);
        bar.TransparentBlt(w - cy, 0, cy, cy, *cells, (in.replayPaused ? 2 : 1) * cy, 0, cy, cy,
                           kWhite);
    }
    if (in.replayCount != 0) {
        const int xe = w - 2 * cy - 20;
        const uint32_t p = in.replayPaused
                               ? static_cast<uint32_t>(static_cast<int64_t>(in.pausedIndex))
                               : in.replayIndex;
        const int knob = ReplayKnobX(p, in.replayCount, w, cy);
        out.knobSet = true;
        out.knobX = knob;
        if (cells) {
            const int y12 = (cy - 12) / 2, x0 = 4 * cy, ko = (cy - 24) / 2;
            bar.TransparentBlt(16, y12, 4, 12, *cells, x0, y12, 4, 12, kWhite);
            bar.TransparentBlt(20, y12, knob - 10, 12, *cells, x0 + 4, y12, 10, 12, kWhite);
            bar.TransparentBlt(knob, y12, xe - knob, 12, *cells, x0 + 14, y12, 10, 12, kWhite);
            bar.TransparentBlt(xe, y12, 4, 12, *cells, x0 + 24, y12, 4, 12, kWhite);
            bar.TransparentBlt(knob - 12, ko, 24, 24, *cells, 3 * cy + ko, ko, 24, 24, kWhite);
        }
    }
    target.BitBlt(0, chartHeight - cy, w, cy, strip, 0, 0, SRCCOPY);
}

CompletionResult CompleteFrame(PaintFrame& f, const Completion& in, CBkgMap& bkg) {
    CompletionResult out;
    const int cw = f.clientWidth, ch = f.clientHeight;
    const int W = f.geometry.width, H = f.geometry.height;
    if (in.nightMode) {
        // Everything drawn in pre-inverted colours ends in its normal colours.
        CBrush* old = f.main.SelectObject(f.main.StockWhiteBrush());
        f.main.PatBlt(0, 0, cw, f.clientBottom + (f.waterfallDrawn ? in.barHeight : 0), PATINVERT);
        f.main.SelectObject(old);
    }
    if (in.originValid && bkg.m_layerOn) {
        QImage back(std::max(1, cw), std::max(1, ch), QImage::Format_ARGB32_Premultiplied);
        back.fill(in.nightMode ? 0xFF000000u : 0xFFFFFFFFu);
        CDC b(back);
        if (in.nightMode) b.SetBkColor(kWhite);
        if (bkg.m_loadError) {
            bkg.m_loadError = 0;
            out.message = QStringLiteral("Map load error: Please check internet\r\nconnection and "
                                         "firewall settings (%1)")
                              .arg(bkg.m_loadErrorCode);
        } else if (bkg.m_drawError) {
            bkg.m_drawError = 0;
            out.message = QStringLiteral("Drawing error: %1").arg(bkg.m_drawErrorCode);
        }
        if (!out.message.isEmpty()) {
            // Reported once: the layer goes off, so the next paint does not repeat it.
            bkg.m_layerOn = 0;
            bkg.m_errorShown = 1;
        } else if (in.view3D) {
            bkg.DrawMapMode(b, in.camera3D, W, H, in.connected, in.zoomStep, in.gridSize, 1);
        } else if (in.courseUp) {
            bkg.DrawRotated(b, in.referencePos, f.centre, W, H, in.connected, in.zoomStep,
                            in.headingCos, in.headingSin, 1, in.rotation);
        } else {
            bkg.DrawNorthUp(b, in.referencePos, in.lowerRight, W, H, in.connected, in.zoomStep, 1);
        }
        if (!in.nightMode) {
            if (in.showScale) b.FillSolidRect(f.legendRect, kWhite);
            if (in.infoBoxes) b.FillSolidRect(f.infoBoxRect, kWhite);
        }
        BlendLayers(b, f, in.secondFirst);
        b.TransparentBlt(0, 0, cw, ch, f.mainImage, 0, 0, cw, ch, in.nightMode ? kBlack : kWhite);
        if (in.replayShown) DrawReplayBar(b, cw, H, in, out);
        out.window = std::move(back);
        return out;
    }
    if (in.replayShown) DrawReplayBar(f.main, cw, H, in, out);
    out.window = f.mainImage;
    return out;
}

} // namespace render
