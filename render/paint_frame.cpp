/*
 * Works out a chart frame's geometry, keeps its drawing surfaces for reuse and puts the finished
 * picture together. A PaintFrame holds the main image and two layers; chart content is drawn into
 * these, then PrepareLayers runs, then CompleteFrame. Without a background map PrepareLayers
 * blends the layers into the main image at once. With one it just notes the settings, and
 * CompleteFrame blends map, layers and frame in a single pass. Afterwards KeepSurfaces hands on
 * the images not being shown, so that the next frame need not allocate them again.
 */
#include "render/paint_frame.h"

#include "layers/bkg_map.h"
#include "platform/ui_text.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr COLORREF kPaintFrameWhite = RGB(255, 255, 255);

} // namespace

ZoomScale ScaleOfZoom(int zoomStep, bool highResolutionMosaic) {
    if (zoomStep < 15) {
        // Also catches zero and negative steps, which must not reach the division below.
        if (!highResolutionMosaic || zoomStep <= 0) return {8.0, 15};
        if (zoomStep == 8) return {16.0, 8};
        if (zoomStep == 4) return {32.0, 4};
    }
    return {120.0 / zoomStep, zoomStep};
}

FrameGeometry ComputeFrameGeometry(const FrameGeometryInput& in) {
    FrameGeometry g;
    // The scale is a divisor below, so zero or a negative value is replaced by 1.0.
    const double s = in.scale > 0.0 ? in.scale : 1.0;
    g.scale = s;
    // Half the client width in cells, rounded to nearest. It uses the full client width even when
    // the sounder panel takes half of it.
    g.halfWidth = static_cast<int>(std::floor(in.clientWidth / (2.0 * s) + 0.5));
    g.width = in.sounderView ? in.clientWidth / 2 : in.clientWidth;
    g.height = in.clientHeight - (in.bottomBar ? in.barHeight : 0);
    const double a = g.width > 0 ? static_cast<double>(g.height) / g.width : 0.0;
    const int h = g.halfWidth;
    // Above 1.0 both counts are odd, so one cell sits exactly in the middle. A client of 800 x 600
    // at scale 2 has h = 200 and a = 0.75, giving 401 x 303 cells and 802 x 606 pixels.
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
        // Half the overhang centres the image, here (802 - 800) / 2 = 1 pixel. The difference
        // between the centre in scaled metres and in pixels adds the shift that whole cells cannot
        // express.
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
    // Index of the grid's middle cell; a grid of 1001 cells gives 500, so centre (0, 0) is cell
    // (500, 500).
    const int half = (in.gridSize - 1) / 2;
    g.centreCell = {in.centreMetres.x + half, in.centreMetres.y + half};
    return g;
}

// Pairs a rectangle of grid cells with the pixels it is stretched onto. What sticks out past the
// far edges of the grid is cut from both, so the scale stays the same.
StretchWindow Stretch3DWindow(const FrameGeometry& g, int gridSize) {
    const int n = gridSize, half = (n - 1) / 2;
    int sx = half - g.halfWidth, sy = half - (g.cellsDown - 1) / 2;
    int sw = g.cellsAcross, sh = g.cellsDown;
    int dw = g.pixelWidth, dh = g.pixelHeight;
    // Cells beyond the last column. With a grid of 401 and a half width of 210, sx is -10 and sw
    // 421, so kx = 10: ten cells and ten times the scale in pixels are removed.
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

// Maps a replay position linearly onto the track, which starts 20 pixels from the left and ends 20
// before the two buttons. For width 800 and cy 40 the span is 680, so position 50 of 100 gives 340
// + 20 = 360. `count` must not be 0.
int32_t ReplayKnobX(uint32_t position, int32_t count, int32_t width, int32_t cy) {
    const uint32_t span = static_cast<uint32_t>(width - 2 * cy - 40);
    const uint32_t quotient = (position * span) / static_cast<uint32_t>(count);
    return static_cast<int32_t>(quotient + 20u);
}

// Moves the spare image out and returns it if size and format fit, else makes a new one. The old
// pixels are still in a reused image, so the caller has to fill it.
QImage TakeSurface(QImage& spare, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    QImage image = std::move(spare);
    spare = QImage();
    // A shared image is refused because QImage would copy all its pixels at the first write, which
    // loses the gain of reusing it.
    if (image.width() == width && image.height() == height &&
        image.format() == QImage::Format_ARGB32_Premultiplied && image.isDetached())
        return image;
    return QImage(width, height, QImage::Format_ARGB32_Premultiplied);
}

// `main` draws into mainImage, so the image has to be initialised first; members are initialised
// in the order of their declaration.
PaintFrame::PaintFrame(int width, int height, PaintSurfaces reuse)
    : clientWidth(width), clientHeight(height),
      mainImage(TakeSurface(reuse.frames[0], width, height)), main(mainImage),
      chartLayer(std::move(reuse.chartLayer)), secondLayer(std::move(reuse.secondLayer)),
      spareImage(std::move(reuse.frames[1])), clientBottom(height) {
    // A reused surface still shows an older frame. White is also the colour CompleteFrame treats
    // as transparent by day.
    mainImage.fill(0xFFFFFFFFu);
}

// Gives both layers a surface of this size, taking back their present ones where they fit. The
// drawn flags start false; a layer is blended after its flag is set.
void PaintFrame::MakeLayers(int width, int height) {
    chartLayer = TakeSurface(chartLayer, width, height);
    secondLayer = TakeSurface(secondLayer, width, height);
    chartLayer.fill(0xFFFFFFFFu);
    secondLayer.fill(0xFFFFFFFFu);
    chartLayerDrawn = false;
    secondLayerDrawn = false;
}

// Call this last, since it moves the frame's images away. Copies of a QImage share their pixels,
// so equal addresses mean the window shows mainImage and the spare is free; otherwise mainImage
// is.
PaintSurfaces PaintFrame::KeepSurfaces(const QImage& window, QImage previousWindow) {
    PaintSurfaces keep;
    keep.frames[0] = std::move(previousWindow);
    // The frame or the background image, whichever is not the picture now shown.
    keep.frames[1] =
        window.constBits() == mainImage.constBits() ? std::move(spareImage) : std::move(mainImage);
    keep.chartLayer = std::move(chartLayer);
    keep.secondLayer = std::move(secondLayer);
    return keep;
}

ChartAreaClip::ChartAreaClip(PaintFrame& f) : m_frame(f) {
    const int rows = std::max(0, f.clientBottom);
    if (rows >= f.mainImage.height()) return; // no pane below the chart
    // The DC keeps drawing into f.mainImage, which for now is an image over the frame's first
    // rows (the same pixels, not a copy); the frame's own image waits in m_whole.
    m_whole = std::move(f.mainImage);
    uchar* bits = m_whole.bits(); // the frame's image is not shared: no copy is made
    // This image does not own its memory, so m_whole must live as long as it is in use. The line
    // length stays that of the full image.
    f.mainImage = QImage(bits, m_whole.width(), rows, m_whole.bytesPerLine(), m_whole.format());
}

// Puts the full image back, with what was drawn in its upper rows. m_whole is null when the
// constructor had nothing to cut off.
ChartAreaClip::~ChartAreaClip() {
    if (!m_whole.isNull()) m_frame.mainImage = std::move(m_whole);
}

void InvertImage(QImage& image) {
    CDC dc(image);
    dc.PatBlt(0, 0, image.width(), image.height(), PATINVERT);
}

// Makes a layer ready for blending: pixels of the key colour become fully transparent, others get
// the opacity as alpha and premultiplied colours. At opacity 128 a channel of 200 becomes 200 *
// 128 / 255 = 100.
void PrepareLayer(QImage& layer, int opacity, COLORREF key) {
    // Clamped to a byte, because the value is shifted into the alpha bits below.
    const uint32_t op = static_cast<uint32_t>(std::clamp(opacity, 0, 255));
    const uint32_t keyRgb = gdi::PixelOf(key) & 0x00FFFFFFu;
    const int w = layer.width();
    uint32_t scaled[256]; // v * opacity / 255 for every byte value
    for (uint32_t v = 0; v < 256; ++v) scaled[v] = v * op / 255;
    for (int y = 0; y < layer.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(layer.scanLine(y));
        // At full opacity premultiplying changes nothing, so the colours are kept and just the
        // alpha is set.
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
            row[x] = (op << 24) | (scaled[(p >> 16) & 0xFF] << 16) |
                     (scaled[(p >> 8) & 0xFF] << 8) | scaled[p & 0xFF];
        }
    }
}

namespace {

// One layer on its way onto a target: already prepared (per-pixel premultiplied alpha) or raw
// (inversion, key and opacity applied per pixel as InvertImage and PrepareLayer do).
struct LayerInk {
    const QImage* image = nullptr;
    bool raw = false;
    // XORed into each raw pixel before the key test, so keyRgb is compared with the inverted
    // colour.
    uint32_t invert = 0;
    uint32_t keyRgb = 0;
    uint32_t opacity = 255;
    uint32_t scaled[256] = {}; //!< v * opacity / 255 for every byte value

    //! Puts the layer's row onto `d` (w pixels).
    void Row(const uint32_t* src, uint32_t* d, int w) const {
        const uint32_t inv = invert, key = keyRgb, op = opacity;
        // Prepared pixels carry their own alpha: opaque ones are copied, empty ones skipped, and
        // the costlier blend is left for those in between.
        if (!raw) {
            for (int x = 0; x < w; ++x) {
                const uint32_t p = src[x], a = p >> 24;
                if (a == 255)
                    d[x] = p;
                else if (a != 0)
                    d[x] = gdi::OverPremultiplied(p, d[x]);
            }
        } else if (op == 255) {
            for (int x = 0; x < w; ++x) {
                const uint32_t p = src[x] ^ inv;
                if ((p & 0x00FFFFFFu) != key) d[x] = p | 0xFF000000u;
            }
        } else {
            const uint32_t* t = scaled;
            for (int x = 0; x < w; ++x) {
                const uint32_t p = src[x] ^ inv;
                if ((p & 0x00FFFFFFu) == key) continue;
                // The same premultiplied pixel PrepareLayer would store, made on the fly so the
                // layer itself is not rewritten.
                const uint32_t q = (op << 24) | (t[(p >> 16) & 0xFF] << 16) |
                                   (t[(p >> 8) & 0xFF] << 8) | t[p & 0xFF];
                d[x] = gdi::OverPremultiplied(q, d[x]);
            }
        }
    }
};

// The drawn layers in blending order, at most two.
int LayersInOrder(const PaintFrame& f, bool secondFirst, LayerInk* inks) {
    const LayerPreparation& prep = f.pendingPreparation;
    // At night over a background the layers hold pre-inverted colours. Inverting turns their white
    // ground into 0, which is why the key is then 0 instead of white.
    const bool nightBackground = prep.nightMode && prep.backgroundOn;
    auto make = [&](LayerInk& ink, const QImage& image, int opacity) {
        ink.image = &image;
        // Pending layers have not been through PrepareLayer, so Row must apply inversion, key and
        // opacity itself.
        ink.raw = f.layersPending;
        ink.invert = nightBackground ? 0x00FFFFFFu : 0u;
        ink.keyRgb = nightBackground ? 0u : 0x00FFFFFFu;
        ink.opacity = static_cast<uint32_t>(std::clamp(opacity, 0, 255));
        for (uint32_t v = 0; v < 256; ++v) ink.scaled[v] = v * ink.opacity / 255;
    };
    int n = 0;
    // Decides whether the second layer goes underneath; the later test uses it so that the layer
    // is not added twice.
    const bool secondNow = f.secondLayerDrawn && secondFirst;
    if (secondNow) make(inks[n++], f.secondLayer, prep.secondOpacity);
    if (f.chartLayerDrawn) make(inks[n++], f.chartLayer, prep.chartOpacity);
    if (f.secondLayerDrawn && !secondNow) make(inks[n++], f.secondLayer, prep.secondOpacity);
    return n;
}

// Blends the inks onto `target` at (0, 0) and then, when `frame` is given, puts every pixel of
// the frame whose colour is not `frameKeyRgb` on top: one pass over the target.
void Compose(QImage& target, const LayerInk* inks, int count, const QImage* frame,
             uint32_t frameKeyRgb) {
    const int tw = target.width(), th = target.height();
    for (int y = 0; y < th; ++y) {
        auto* d = reinterpret_cast<uint32_t*>(target.scanLine(y));
        for (int k = 0; k < count; ++k) {
            // Layers may be smaller than the target, so rows and columns are limited to the part
            // they share.
            if (y >= inks[k].image->height()) continue;
            const auto* row = reinterpret_cast<const uint32_t*>(inks[k].image->constScanLine(y));
            const int w = std::min(tw, inks[k].image->width());
            inks[k].Row(row, d, w);
        }
        // The frame goes on after the layers of the same row and replaces pixels without blending,
        // so its texts and marks stay solid.
        if (frame && y < frame->height()) {
            const auto* m = reinterpret_cast<const uint32_t*>(frame->constScanLine(y));
            const int fw = std::min(tw, frame->width());
            for (int x = 0; x < fw; ++x)
                if ((m[x] & 0x00FFFFFFu) != frameKeyRgb) d[x] = m[x];
        }
    }
}

} // namespace

// Blends straight into the DC's image; with no layer drawn the target is left alone.
void BlendLayers(CDC& target, const PaintFrame& f, bool secondFirst) {
    LayerInk inks[2];
    const int n = LayersInOrder(f, secondFirst, inks);
    if (n) Compose(target.Image(), inks, n, nullptr, 0);
}

void PrepareLayers(PaintFrame& f, const LayerPreparation& in) {
    // Stored first, because LayersInOrder reads opacity and night mode from the frame, both here
    // and later in CompleteFrame.
    f.pendingPreparation = in;
    f.layersPending = true;
    if (in.backgroundOn) return; // prepared and blended by the composition over the background
    // Must run while layersPending is still true, or the raw layers would be taken as prepared.
    BlendLayers(f.main, f, in.secondFirst);
    // The layers are now part of the main image; clearing the flags keeps CompleteFrame from
    // blending them a second time.
    f.chartLayerDrawn = false;
    f.secondLayerDrawn = false;
    f.layersPending = false;
}

void DrawReplayBar(CDC& target, int width, int chartHeight, const Completion& in,
                   CompletionResult& out) {
    const int w = width, cy = in.barCy;
    if (w <= 0 || cy <= 0) return;
    // The bar is put together off screen and copied once. On the white strip the chart below is
    // blended at 150 of 255, which leaves 105 parts of white.
    QImage strip(w, cy, QImage::Format_ARGB32_Premultiplied);
    strip.fill(0xFFFFFFFFu);
    CDC bar(strip);
    // A light veil of what lies under the bar.
    bar.AlphaBlend(0, 0, w, cy, target.Image(), 0, chartHeight - cy, w, cy,
                   BLENDFUNCTION{AC_SRC_OVER, 0, 150, 0});
    // Without button pictures the veil and the knob position are still produced; just the drawing
    // of buttons and track is left out.
    const QImage* cells = in.buttonStrip && !in.buttonStrip->isNull() ? in.buttonStrip : nullptr;
    if (cells) {
        bar.TransparentBlt(w - 2 * cy, 0, cy, cy, *cells, 0, 0, cy, cy, kPaintFrameWhite);
        // Cells are cy pixels wide: cell 0 is the left button, and the right one shows cell 2
        // while paused and cell 1 otherwise.
        bar.TransparentBlt(w - cy, 0, cy, cy, *cells, (in.replayPaused ? 2 : 1) * cy, 0, cy, cy,
                           kPaintFrameWhite);
    }
    // An empty replay has no knob position, and ReplayKnobX divides by the count.
    if (in.replayCount != 0) {
        const int xe = w - 2 * cy - 20;
        const uint32_t p = in.replayPaused
                               ? static_cast<uint32_t>(static_cast<int64_t>(in.pausedIndex))
                               : in.replayIndex;
        const int knob = ReplayKnobX(p, in.replayCount, w, cy);
        // Reported back even when no pictures are drawn, so the caller knows where the knob is.
        out.knobSet = true;
        out.knobX = knob;
        if (cells) {
            // The track is 12 pixels high and centred in the bar: fixed 4-pixel end pieces with
            // 10-pixel pieces stretched between them, one before and one after the knob.
            const int y12 = (cy - 12) / 2, x0 = 4 * cy, ko = (cy - 24) / 2;
            bar.TransparentBlt(16, y12, 4, 12, *cells, x0, y12, 4, 12, kPaintFrameWhite);
            bar.TransparentBlt(20, y12, knob - 10, 12, *cells, x0 + 4, y12, 10, 12,
                               kPaintFrameWhite);
            bar.TransparentBlt(knob, y12, xe - knob, 12, *cells, x0 + 14, y12, 10, 12,
                               kPaintFrameWhite);
            bar.TransparentBlt(xe, y12, 4, 12, *cells, x0 + 24, y12, 4, 12, kPaintFrameWhite);
            bar.TransparentBlt(knob - 12, ko, 24, 24, *cells, 3 * cy + ko, ko, 24, 24,
                               kPaintFrameWhite);
        }
    }
    target.BitBlt(0, chartHeight - cy, w, cy, strip, 0, 0, SRCCOPY);
}

// The last step of a paint, after PrepareLayers. Night inversion comes first, then the map with
// layers and frame over it, then the replay bar, so the bar's veil covers the finished chart.
CompletionResult CompleteFrame(PaintFrame& f, const Completion& in, CBkgMap& bkg) {
    CompletionResult out;
    const int cw = f.clientWidth, ch = f.clientHeight;
    const int W = f.geometry.width, H = f.geometry.height;
    if (in.nightMode) {
        // Everything drawn in pre-inverted colours ends in its normal colours.
        CBrush* old = f.main.SelectObject(f.main.StockWhiteBrush());
        // Inverts the chart rows, and the bar's height as well when the waterfall was drawn.
        // PATINVERT XORs with the brush, so the white one is selected for it.
        f.main.PatBlt(0, 0, cw, f.clientBottom + (f.waterfallDrawn ? in.barHeight : 0), PATINVERT);
        f.main.SelectObject(old);
    }
    if (in.originValid && bkg.m_layerOn) {
        // Uses the spare surface for the background, which keeps mainImage intact as the top
        // picture of the composition.
        QImage back = TakeSurface(f.spareImage, cw, ch);
        // The map's ground matches the frame's key: black at night, since the inversion has turned
        // the frame's white ground black.
        back.fill(in.nightMode ? 0xFF000000u : 0xFFFFFFFFu);
        CDC b(back);
        if (in.nightMode) b.SetBkColor(kPaintFrameWhite);
        if (bkg.m_loadError) {
            // The flag is cleared before the message is made, while the error code is kept in a
            // field of its own.
            bkg.m_loadError = 0;
            out.message = uilang::Text("Map load error: Please check internet\r\nconnection and "
                                       "firewall settings (%1)")
                              .arg(bkg.m_loadErrorCode.load());
        } else if (bkg.m_drawError) {
            bkg.m_drawError = 0;
            out.message = uilang::Text("Drawing error: %1").arg(bkg.m_drawErrorCode);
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
        // By day white is transparent in the composition, so the legend and the info box need
        // their white ground laid on the map itself.
        if (!in.nightMode) {
            if (in.showScale) b.FillSolidRect(f.legendRect, kPaintFrameWhite);
            if (in.infoBoxes) b.FillSolidRect(f.infoBoxRect, kPaintFrameWhite);
        }
        // The layers, then the frame over them with its key, in one pass.
        LayerInk inks[2];
        const int n = LayersInOrder(f, in.secondFirst, inks);
        // Layers go over the map and the frame over both, with the ground colour of the frame left
        // out.
        Compose(back, inks, n, &f.mainImage, in.nightMode ? 0u : 0x00FFFFFFu);
        if (in.replayShown) DrawReplayBar(b, cw, H, in, out);
        out.window = std::move(back);
        return out;
    }
    if (in.replayShown) DrawReplayBar(f.main, cw, H, in, out);
    // This copy shares its pixels with mainImage, by which KeepSurfaces later recognises that the
    // frame itself is on show.
    out.window = f.mainImage;
    return out;
}

} // namespace render
