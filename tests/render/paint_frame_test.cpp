// The chart painting frame's pure parts: scale, geometry, layer preparation and completion.
#include "layers/bkg_map.h"
#include "render/paint_frame.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Returns the stored value, 0xAARRGGBB with premultiplied colour. The image has to be in a 32-bit
// format and x and y inside it, since neither is checked here.
uint32_t PaintFramePx(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}
void SetPx(QImage& image, int x, int y, uint32_t v) {
    reinterpret_cast<uint32_t*>(image.scanLine(y))[x] = v;
}

} // namespace

// The scale is 120 divided by the zoom step: 60 gives 2.0 and 240 gives 0.5. Without a fine
// mosaic, steps 8 and 4 are raised to 15, and the raised step comes back as zoomStep so that it
// agrees with the scale.
TEST(FrameScale, ZoomStepsBelowFifteenAreRaisedUnlessAFineMosaicIsShown) {
    struct Case {
        int zoom;
        bool fineMosaic;
        double scale;
        int zoomAfter;
    };
    // With a fine mosaic, steps 8 and 4 leave the formula: 120 / 8 would be 15 and 120 / 4 would
    // be 30, but 16 and 32 are expected. Step 14 keeps the exact quotient, about 8.57.
    for (const Case c :
         {Case{60, false, 2.0, 60}, Case{15, false, 8.0, 15}, Case{8, false, 8.0, 15},
          Case{4, false, 8.0, 15}, Case{14, true, 120.0 / 14, 14}, Case{8, true, 16.0, 8},
          Case{4, true, 32.0, 4}, Case{240, false, 0.5, 240}}) {
        const render::ZoomScale z = render::ScaleOfZoom(c.zoom, c.fineMosaic);
        EXPECT_DOUBLE_EQ(z.scale, c.scale) << c.zoom;
        EXPECT_EQ(z.zoomStep, c.zoomAfter) << c.zoom;
    }
}

// At scale 2 the half width is 800 / 2 / 2 = 200 cells, so there are 2 * 200 + 1 = 401 columns or
// 802 pixels. That is 2 more than the client, and the raster starts at -1. At scale 2.5 the pixel
// size is cut to a whole number: 321 * 2.5 = 802.5 becomes 802.
TEST(FrameGeometry, RasterWindowAndCentreCellFollowTheScale) {
    struct Case {
        double s;
        bool sounderView;
        bool bar;
        IntPoint metres, pixels;
        int h, W, H, across, down, pw, ph, ox, oy;
    };
    const Case cases[] = {
        // s > 1: an odd window around the centre cell, offset by the sub-metre remainder.
        {2.0, false, false, {10, 20}, {20, 40}, 200, 800, 600, 401, 303, 802, 606, -1, -3},
        {2.5, false, false, {3, -7}, {8, -18}, 160, 800, 600, 321, 243, 802, 607, -2, -2},
        // The sounder view halves W; the half width still comes from the whole client.
        {2.0, true, false, {0, 0}, {0, 0}, 200, 400, 600, 401, 603, 802, 1206, -201, -303},
        // s <= 1: an even window, centred.
        {0.5, false, false, {5, 5}, {2, 2}, 800, 800, 600, 1600, 1200, 800, 600, 0, 0},
        // The full-screen bar takes its rows off the drawing area.
        {1.0, false, true, {0, 0}, {0, 0}, 400, 800, 560, 800, 560, 800, 560, 0, 0},
    };
    for (const Case& c : cases) {
        render::FrameGeometryInput in;
        in.clientWidth = 800;
        in.clientHeight = 600;
        in.scale = c.s;
        in.sounderView = c.sounderView;
        in.bottomBar = c.bar;
        in.barHeight = 40;
        in.centreMetres = c.metres;
        in.centrePixels = c.pixels;
        in.gridSize = 2061;
        const render::FrameGeometry g = render::ComputeFrameGeometry(in);
        EXPECT_EQ(g.halfWidth, c.h) << c.s;
        EXPECT_EQ(g.width, c.W) << c.s;
        EXPECT_EQ(g.height, c.H) << c.s;
        EXPECT_EQ(g.cellsAcross, c.across) << c.s;
        EXPECT_EQ(g.cellsDown, c.down) << c.s;
        EXPECT_EQ(g.pixelWidth, c.pw) << c.s;
        EXPECT_EQ(g.pixelHeight, c.ph) << c.s;
        EXPECT_EQ(g.offsetX, c.ox) << c.s;
        EXPECT_EQ(g.offsetY, c.oy) << c.s;
        // The centre cell is the position in metres moved by half the grid, 2061 / 2 = 1030 in
        // whole numbers, so -7 lands in cell 1023.
        EXPECT_EQ(g.centreCell, (IntPoint{c.metres.x + 1030, c.metres.y + 1030})) << c.s;
    }
}

TEST(FrameGeometry, TheThreeDStretchCutsTheOverhangAtTheRightAndBottom) {
    render::FrameGeometry g;
    g.scale = 4.0;
    g.halfWidth = 60;
    g.cellsAcross = 121;
    g.cellsDown = 91;
    g.pixelWidth = 484;
    g.pixelHeight = 364;
    g.width = 480;
    g.height = 360;
    // The middle of 201 cells is 100, so the source starts at column 100 - 60 = 40 and row 100 -
    // 45 = 55. Right and bottom are exclusive: 40 + 121 = 161. The destination is centred on the
    // client, (480 - 484) / 2 = -2.
    const render::StretchWindow inside = render::Stretch3DWindow(g, 201);
    EXPECT_EQ(inside.source, (IntRect{40, 55, 161, 146}));
    EXPECT_EQ(inside.dest, (IntRect{-2, -2, 482, 362}));
    // N = 101: half 50, the window passes the right edge by 10 cells and the bottom by 0.
    const render::StretchWindow edge = render::Stretch3DWindow(g, 101);
    // The source would end at -10 + 121 = 111 and is cut to 101. The destination loses the same 10
    // cells, 482 - 10 * 4 = 442, which keeps the stretch at 4 pixels a cell.
    EXPECT_EQ(edge.source, (IntRect{-10, 5, 101, 96}));
    EXPECT_EQ(edge.dest, (IntRect{-2, -2, 442, 362}));
}

TEST(ReplayBar, KnobPositionIsThirtyTwoBitWithAnUnsignedDivision) {
    // The travel is 1000 - 2 * 32 - 40 = 896 pixels; 10 * 896 / 100 is cut to 89, and the left
    // margin of 20 makes it 109.
    EXPECT_EQ(render::ReplayKnobX(10, 100, 1000, 32), 109);
    EXPECT_EQ(render::ReplayKnobX(0, 100, 1000, 32), 20);
    // Narrower than 2 cy + 40: the span wraps as an unsigned number (kept as it is).
    EXPECT_EQ(render::ReplayKnobX(1, 100, 100, 32), static_cast<int32_t>(4294967292u / 100u + 20u));
}

TEST(LayerPreparation, KeyPixelsBecomeTransparentAndTheRestTakesTheOpacity) {
    QImage layer(4, 1, QImage::Format_ARGB32_Premultiplied);
    const uint32_t px[] = {0xFFFFFFFFu, 0xFFFEFEFEu, 0xFFC86432u, 0xFF000000u};
    for (int x = 0; x < 4; ++x) SetPx(layer, x, 0, px[x]);
    // PrepareLayer changes the image in place, so the copy for the second opacity has to be taken
    // before the first call.
    QImage half = layer.copy();
    render::PrepareLayer(layer, 255, RGB(255, 255, 255));
    EXPECT_EQ(PaintFramePx(layer, 0, 0), 0u);
    EXPECT_EQ(PaintFramePx(layer, 1, 0), 0xFFFEFEFEu);
    EXPECT_EQ(PaintFramePx(layer, 3, 0), 0xFF000000u);
    render::PrepareLayer(half, 128, RGB(255, 255, 255));
    EXPECT_EQ(PaintFramePx(half, 2, 0),
              0x80643219u); // (200, 100, 50) at 128: (100, 50, 25), alpha 128
    EXPECT_EQ(PaintFramePx(half, 0, 0), 0u);
    // Night over a background map: black is the key.
    QImage night = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    night.fill(0xFF000000u);
    render::PrepareLayer(night, 255, RGB(0, 0, 0));
    EXPECT_EQ(PaintFramePx(night, 0, 0), 0u);
}

// Pixel (1, 1) is set in both layers and shows which one ended on top. Pixel (2, 2) is set in the
// second layer alone and has to survive in either order, because the unset pixels of the chart
// layer count as key. The drawn flags are cleared once the layers are in the main image.
TEST(LayerPreparation, WithoutABackgroundTheLayersAreBlendedInOrder) {
    for (const bool secondFirst : {false, true}) {
        render::PaintFrame f(4, 4);
        f.MakeLayers(4, 4);
        SetPx(f.chartLayer, 1, 1, 0xFFFF0000u);
        SetPx(f.secondLayer, 1, 1, 0xFF0000FFu);
        SetPx(f.secondLayer, 2, 2, 0xFF00FF00u);
        f.chartLayerDrawn = f.secondLayerDrawn = true;
        render::LayerPreparation prep;
        prep.secondFirst = secondFirst;
        render::PrepareLayers(f, prep);
        EXPECT_EQ(PaintFramePx(f.mainImage, 1, 1), secondFirst ? 0xFFFF0000u : 0xFF0000FFu);
        EXPECT_EQ(PaintFramePx(f.mainImage, 2, 2), 0xFF00FF00u);
        EXPECT_EQ(PaintFramePx(f.mainImage, 0, 0), 0xFFFFFFFFu);
        EXPECT_FALSE(f.chartLayerDrawn);
        EXPECT_FALSE(f.secondLayerDrawn);
    }
    // With a background map they wait for the composition.
    render::PaintFrame f(2, 2);
    f.MakeLayers(2, 2);
    SetPx(f.chartLayer, 0, 0, 0xFF102030u);
    f.chartLayerDrawn = true;
    render::LayerPreparation prep;
    prep.backgroundOn = true;
    // With the background on, the main image stays white and the drawn flag stays set;
    // layersPending tells the later step that the layer is still to be blended.
    render::PrepareLayers(f, prep);
    EXPECT_TRUE(f.chartLayerDrawn);
    EXPECT_TRUE(f.layersPending);
    EXPECT_EQ(PaintFramePx(f.mainImage, 0, 0), 0xFFFFFFFFu);
}

// BlendLayers converts the pixels on their way to the target. Its result is held to the plain
// two-step method bit for bit, so rounding counts too. The 2 * 5 * 6 * 4 = 240 combinations
// include both ends of the opacity range and a half-transparent target.
TEST(LayerPreparation, TheBlendPreparesPixelsAsInvertAndPrepareLayerWould) {
    // Each case: a layer pixel, a target pixel, opacity, night under a background.
    const uint32_t layerPixels[] = {0xFFFFFFFFu, 0xFFFEFEFEu, 0xFFC86432u,
                                    0xFF000000u, 0xFF010203u, 0xFF7F8081u};
    const uint32_t targets[] = {0xFFFFFFFFu, 0xFF000000u, 0xFF336699u, 0x80402010u};
    for (const bool night : {false, true})
        for (const int opacity : {255, 200, 128, 1, 0})
            for (const uint32_t lp : layerPixels)
                for (const uint32_t tp : targets) {
                    // The reference: the layer prepared in place, then a per-pixel alpha blend.
                    QImage reference(1, 1, QImage::Format_ARGB32_Premultiplied);
                    SetPx(reference, 0, 0, lp);
                    if (night) render::InvertImage(reference);
                    // Inversion comes first and turns the white of empty pixels to black, so the
                    // key has to change with it. With a white key at night, pixels drawn in black
                    // by day would vanish and the empty area would cover the target.
                    render::PrepareLayer(reference, opacity,
                                         night ? RGB(0, 0, 0) : RGB(255, 255, 255));
                    QImage expected(1, 1, QImage::Format_ARGB32_Premultiplied);
                    SetPx(expected, 0, 0, tp);
                    CDC e(expected);
                    // The constant alpha is 255 because the opacity is already in the prepared
                    // pixels; passing it here as well would apply it twice.
                    e.AlphaBlend(0, 0, 1, 1, reference, 0, 0, 1, 1,
                                 BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});

                    render::PaintFrame f(1, 1);
                    f.MakeLayers(1, 1);
                    SetPx(f.chartLayer, 0, 0, lp);
                    f.chartLayerDrawn = true;
                    render::LayerPreparation prep;
                    prep.nightMode = night;
                    prep.backgroundOn = true;
                    prep.chartOpacity = opacity;
                    render::PrepareLayers(f, prep);
                    QImage target(1, 1, QImage::Format_ARGB32_Premultiplied);
                    SetPx(target, 0, 0, tp);
                    CDC t(target);
                    render::BlendLayers(t, f, false);
                    EXPECT_EQ(PaintFramePx(target, 0, 0), PaintFramePx(expected, 0, 0))
                        << std::hex << lp << " over " << tp << " at " << std::dec << opacity
                        << (night ? " night" : "");
                }
}

namespace {

// A frame of 6 x 4 with a little drawing in it.
void Draw(render::PaintFrame& f) {
    f.geometry.width = f.clientWidth;
    f.geometry.height = f.clientHeight;
    f.main.SetPixel(1, 1, RGB(10, 20, 30));
    f.main.SetPixel(4, 2, RGB(0, 0, 0));
}

} // namespace

// Two separate frames get the same drawing, so completing the first cannot influence the second.
// The XOR mask leaves the alpha byte out: (10, 20, 30) becomes (245, 235, 225) and stays opaque.
TEST(Completion, NightWithoutABackgroundIsTheBitwiseInverseOfTheDayFrame) {
    CBkgMap bkg;
    render::PaintFrame day(6, 4), night(6, 4);
    Draw(day);
    Draw(night);
    render::Completion in;
    in.originValid = true;
    const QImage dayImage = render::CompleteFrame(day, in, bkg).window;
    in.nightMode = true;
    const QImage nightImage = render::CompleteFrame(night, in, bkg).window;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(PaintFramePx(nightImage, x, y), PaintFramePx(dayImage, x, y) ^ 0x00FFFFFFu)
                << x << "," << y;
}

// The frame lies on top, and its unpainted pixels are the key, so the red layer pixel shows
// through at (2, 1). At night 0x0A141E turns into 0xF5EBE1, red into cyan and black into white.
TEST(Completion, TheFrameIsComposedOverTheBackgroundWithItsKey) {
    for (const bool nightMode : {false, true}) {
        CBkgMap bkg;
        bkg.m_layerOn = 1;
        render::PaintFrame f(6, 4);
        Draw(f);
        f.MakeLayers(6, 4);
        SetPx(f.chartLayer, 2, 1, 0xFFFF0000u);
        f.chartLayerDrawn = true;
        render::LayerPreparation prep;
        prep.nightMode = nightMode;
        prep.backgroundOn = true;
        // This has to run before CompleteFrame and with backgroundOn set; otherwise the layer
        // would go straight into the main image instead of waiting for the background.
        render::PrepareLayers(f, prep);
        render::Completion in;
        in.originValid = true;
        in.nightMode = nightMode;
        const QImage out = render::CompleteFrame(f, in, bkg).window;
        // The background is white by day and black at night; the frame's key lets it through.
        EXPECT_EQ(PaintFramePx(out, 0, 0), nightMode ? 0xFF000000u : 0xFFFFFFFFu);
        EXPECT_EQ(PaintFramePx(out, 1, 1), nightMode ? 0xFFF5EBE1u : 0xFF0A141Eu);
        // The layer lies on the background, inverted with everything at night.
        EXPECT_EQ(PaintFramePx(out, 2, 1), nightMode ? 0xFF00FFFFu : 0xFFFF0000u);
        EXPECT_EQ(PaintFramePx(out, 4, 2), nightMode ? 0xFFFFFFFFu : 0xFF000000u);
        EXPECT_EQ(bkg.m_layerOn, 1);
    }
    // Without a map origin nothing is composed.
    CBkgMap bkg;
    bkg.m_layerOn = 1;
    render::PaintFrame f(6, 4);
    Draw(f);
    // originValid is left at its default, and the enabled layer is then ignored: the window equals
    // the main image.
    render::Completion in;
    EXPECT_EQ(render::CompleteFrame(f, in, bkg).window, f.mainImage);
}

TEST(Completion, BackgroundErrorsAreReportedOnceAndSwitchTheLayerOff) {
    struct Case {
        int loadError, drawError;
        QString message;
    };
    // One completion reports one error, and a load error goes before a drawing error. In the last
    // row both are set: the load message comes out and m_loadError is cleared, while m_drawError
    // keeps its 1.
    for (const Case& c :
         {Case{1, 0,
               QStringLiteral("Map load error: Please check internet\r\nconnection and firewall "
                              "settings (12007)")},
          Case{0, 1, QStringLiteral("Drawing error: 5")},
          Case{1, 1,
               QStringLiteral("Map load error: Please check internet\r\nconnection and firewall "
                              "settings (12007)")}}) {
        CBkgMap bkg;
        bkg.m_layerOn = 1;
        bkg.m_loadError = c.loadError;
        bkg.m_loadErrorCode = 12007;
        bkg.m_drawError = c.drawError;
        bkg.m_drawErrorCode = 5;
        render::PaintFrame f(6, 4);
        Draw(f);
        render::Completion in;
        in.originValid = true;
        const render::CompletionResult r = render::CompleteFrame(f, in, bkg);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(bkg.m_layerOn, 0);
        EXPECT_EQ(bkg.m_errorShown, 1);
        EXPECT_EQ(bkg.m_loadError, 0);
        EXPECT_EQ(bkg.m_drawError, c.loadError && c.drawError ? 1 : 0);
        EXPECT_EQ(PaintFramePx(r.window, 1, 1),
                  0xFF0A141Eu); // the paint completes without background
    }
}

TEST(Completion, ReplayBarDrawsButtonsAndStoresTheKnob) {
    // A strip whose cells are black squares on white.
    QImage strip(160, 32, QImage::Format_ARGB32_Premultiplied);
    strip.fill(0xFFFFFFFFu);
    // The square in each cell carries the cell's index in its blue channel, so cell 2 is
    // 0xFF000002. A pixel read from the window therefore tells which cell was copied, although
    // they all look black.
    for (int cell = 0; cell < 5; ++cell)
        for (int y = 8; y < 24; ++y)
            for (int x = 8; x < 24; ++x) SetPx(strip, cell * 32 + x, y, 0xFF000000u | cell);
    struct Case {
        bool paused;
        int count;
        bool knobSet;
        double knobX;
        uint32_t rightButton;
    };
    // Index 10 of 100 puts the knob at 109. The paused row expects 109 too although pausedIndex is
    // 10.5; carrying the half through would give 114. With a count of 0 there is nothing to divide
    // by, so no knob is stored, yet the buttons are drawn.
    for (const Case c : {Case{true, 100, true, 109.0, 2u}, Case{false, 100, true, 109.0, 1u},
                         Case{false, 0, false, 0.0, 1u}}) {
        CBkgMap bkg;
        render::PaintFrame f(1000, 100);
        f.geometry.width = 1000;
        f.geometry.height = 100;
        render::Completion in;
        in.originValid = true;
        in.replayShown = true;
        in.replayPaused = c.paused;
        in.replayIndex = 10;
        in.pausedIndex = 10.5;
        in.replayCount = c.count;
        in.barCy = 32;
        in.buttonStrip = &strip;
        const render::CompletionResult r = render::CompleteFrame(f, in, bkg);
        EXPECT_EQ(r.knobSet, c.knobSet);
        EXPECT_DOUBLE_EQ(r.knobX, c.knobX);
        // The bar takes the bottom 32 rows and so starts at 68, and the two buttons take the last
        // 64 columns. The offset of 10 falls in the dark square, which spans 8 to 23 in a cell.
        EXPECT_EQ(PaintFramePx(r.window, 1000 - 64 + 10, 68 + 10), 0xFF000000u); // stop, cell 0
        EXPECT_EQ(PaintFramePx(r.window, 1000 - 32 + 10, 68 + 10), 0xFF000000u | c.rightButton);
        // The veil: white over white stays white outside the buttons.
        EXPECT_EQ(PaintFramePx(r.window, 500, 68), 0xFFFFFFFFu);
        EXPECT_EQ(PaintFramePx(r.window, 500, 67), 0xFFFFFFFFu);
    }
}

// Under the chart-area clip the frame's DC draws above the waterfall pane only, through lines
// (pixel by pixel), fills and QPainter shapes alike, into the frame's own pixels; after it the
// frame's image is whole again and draws everywhere.
TEST(ChartAreaClip, DrawingStopsAtTheChartsBottomAndTheFrameIsWholeAfter) {
    render::PaintFrame f(8, 6);
    f.clientBottom = 4; // a pane over rows 4 and 5
    const uchar* pixels = f.mainImage.constBits();
    CPen wide(PS_SOLID, 3, RGB(0, 0, 255));
    {
        // The clip lasts as long as this object, so the inner block decides when the full frame
        // returns.
        const render::ChartAreaClip clip(f);
        f.main.MoveTo(1, 0);
        f.main.LineTo(1, 6);
        f.main.FillSolidRect(3, 2, 2, 4, RGB(0, 255, 0));
        CPen* old = f.main.SelectObject(&wide);
        f.main.MoveTo(6, 0);
        f.main.LineTo(6, 6);
        // The frame's DC outlives the local pen, so the pen has to be out of the DC before the
        // test ends.
        f.main.SelectObject(old);
    }
    // This has to stop the test on failure: in a shorter image the reads of rows 4 and 5 below
    // would go past its end.
    ASSERT_EQ(f.mainImage.size(), QSize(8, 6));
    EXPECT_EQ(f.mainImage.constBits(), pixels); // drawn in place
    for (int y = 0; y < 6; ++y) {
        const bool chart = y < 4;
        EXPECT_EQ(PaintFramePx(f.mainImage, 1, y), chart ? 0xFF000000u : 0xFFFFFFFFu) << y;
        EXPECT_EQ(PaintFramePx(f.mainImage, 6, y), chart ? 0xFF0000FFu : 0xFFFFFFFFu) << y;
        if (y >= 2) {
            EXPECT_EQ(PaintFramePx(f.mainImage, 3, y), chart ? 0xFF00FF00u : 0xFFFFFFFFu) << y;
        }
    }
    f.main.FillSolidRect(0, 5, 1, 1, RGB(255, 0, 0));
    EXPECT_EQ(PaintFramePx(f.mainImage, 0, 5), 0xFFFF0000u);

    // Without a pane the clip leaves the frame as it is.
    render::PaintFrame whole(4, 4);
    {
        const render::ChartAreaClip clip(whole);
        whole.main.FillSolidRect(0, 3, 4, 1, RGB(0, 0, 0));
    }
    EXPECT_EQ(PaintFramePx(whole.mainImage, 2, 3), 0xFF000000u);
}
