// The Sounder View panel (extent, profile walk, pattern fill, map marks, an empty depth range)
// and the opacity sliders. Pixels are read only where no text is drawn.
#include "render/sounder_panel.h"

#include "engine/coordinates.h"
#include "render/surfaces.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

struct SounderPanelCanvas {
    SounderPanelCanvas(int w, int h) : image(w, h, QImage::Format_ARGB32_Premultiplied), dc(image) {
        image.fill(0xFFFFFFFFu);
    }
    QImage image;
    CDC dc;
};

// A straight track north to south, one record every `step` metres, depth `depth` metres; the
// last record is the newest.
std::vector<CBvData> Track(int count, double step, float depth) {
    CKvrData start;
    start.lat = 58.0;
    start.lon = 12.0;
    std::vector<CBvData> records;
    for (int i = 0; i < count; ++i) {
        CBvData r;
        const CKvrData p = coords::LocalToLatLon(start, 0.0, step * i, 1.0);
        r.lat = p.lat;
        r.lon = p.lon;
        r.depth = depth;
        records.push_back(r);
    }
    return records;
}

sounder::PanelInput Panel(const std::vector<CBvData>& records) {
    sounder::PanelInput in;
    in.panel = IntRect{401, 0, 800, 600};
    in.zoomStep = 60; // 40 m across 359 px
    in.minDepth = 0;
    in.maxDepth = 20;
    in.records = records.data();
    in.endIndex = static_cast<int>(records.size()) - 1;
    return in;
}

} // namespace

TEST(SounderPanel, ExtentFollowsTheZoomUpToOneHundredSixty) {
    EXPECT_EQ(sounder::ProfileExtent(60), 40);
    EXPECT_EQ(sounder::ProfileExtent(240), 160);
    EXPECT_EQ(sounder::ProfileExtent(480), 160);
    EXPECT_EQ(sounder::ProfileExtent(4), 2);
}

TEST(SounderPanel, OneRecordDrawsTheFrameButNoProfile) {
    const std::vector<CBvData> one = Track(1, 1.0, 5.0f);
    sounder::PanelInput in = Panel(one);
    EXPECT_TRUE(sounder::ProfileWalk(in).empty());
    SounderPanelCanvas c(800, 600);
    in.background = RGB(30, 40, 50);
    sounder::DrawPanel(c.dc, in);
    EXPECT_EQ(c.dc.GetPixel(405, 5), RGB(30, 40, 50));     // the panel
    EXPECT_EQ(c.dc.GetPixel(700, 500), RGB(95, 200, 250)); // water everywhere: no profile
    EXPECT_EQ(c.dc.GetPixel(770, 300), RGB(0, 0, 0));      // vertical axis
    EXPECT_EQ(c.dc.GetPixel(600, 570), RGB(0, 0, 0));      // horizontal axis
    EXPECT_EQ(c.dc.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(c.dc.GetTextColor(), RGB(0, 0, 0));
}

TEST(SounderPanel, ALongTrackEndsExactlyAtThePlotsLeftEnd) {
    // 3 m steps at 359 / 40 px per metre: 26 px a step; 14 steps pass the 359 px plot.
    const std::vector<CBvData> records = Track(40, 3.0, 10.0f);
    sounder::PanelInput in = Panel(records);
    const std::vector<sounder::ProfilePoint> points = sounder::ProfileWalk(in);
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points.front().at.x, 770);
    EXPECT_EQ(points.back().at.x, 770 - 359);
    EXPECT_LT(points.size(), 40u);
    // Depth 10 of 0..20 over 560 px: y 290 at every point, the moved one too.
    for (const auto& p : points) EXPECT_EQ(p.at.y, 290);

    // Interpolation towards the previous point: the newest record deeper.
    std::vector<CBvData> sloped = records;
    for (int i = 0; i < 40; ++i)
        sloped[static_cast<std::size_t>(i)].depth = static_cast<float>(i % 2 ? 20 : 0);
    in.records = sloped.data();
    const std::vector<sounder::ProfilePoint> zig = sounder::ProfileWalk(in);
    const auto& last = zig.back();
    const auto& prev = zig[zig.size() - 2];
    EXPECT_EQ(last.at.x, 411);
    EXPECT_GT(last.at.y, std::min(10, prev.at.y) - 1);
    EXPECT_LT(last.at.y, std::max(570, prev.at.y) + 1);
}

TEST(SounderPanel, AtMostNineHundredNinetyFivePoints) {
    // Records 1 cm apart: the plot's width is never reached.
    const std::vector<CBvData> records = Track(1500, 0.01, 4.0f);
    sounder::PanelInput in = Panel(records);
    EXPECT_EQ(sounder::ProfileWalk(in).size(),
              static_cast<std::size_t>(sounder::kMaxProfilePoints));
    in.endIndex = 500; // edit mode ends at the current sounding
    EXPECT_EQ(sounder::ProfileWalk(in).size(), 501u);
}

TEST(SounderPanel, TheBottomIsFilledWithThePatternAndTheMapMarksAreColoured) {
    const std::vector<CBvData> records = Track(40, 3.0, 10.0f);
    sounder::PanelInput in = Panel(records);
    const QImage pattern = render::LoadBitmapResource(316);
    ASSERT_EQ(pattern.size(), QSize(8, 8));
    in.pattern = &pattern;
    SounderPanelCanvas c(800, 600);
    sounder::DrawPanel(c.dc, in);
    // Below the profile: the pattern, repeated from the surface's origin.
    for (int y = 400; y < 408; ++y)
        for (int x = 600; x < 608; ++x)
            EXPECT_EQ(c.dc.GetPixel(x, y), gdi::ColorOf(pattern.pixel(x % 8, y % 8))) << x << y;
    EXPECT_EQ(c.dc.GetPixel(600, 200), RGB(95, 200, 250)); // above it: water

    // Map depths: a grid of 3 m under the track gives marks in class 3 of 0..20.
    CMapGrid grid(561);
    for (int i = 0; i < 561; ++i)
        for (int j = 0; j < 561; ++j) grid[i][j] = 300;
    CKvrData origin;
    origin.lat = records[20].lat;
    origin.lon = records[20].lon;
    EXPECT_EQ(sounder::MapDepthAt(grid, origin, origin.lat, origin.lon), 300);
    EXPECT_EQ(sounder::MapDepthAt(grid, origin, origin.lat + 1.0, origin.lon), -1);
    CColorScale colours;
    for (int k = 0; k < 21; ++k) colours.m_red[k] = static_cast<uint8_t>(k * 10);
    in.depthGrid = &grid;
    in.origin = origin;
    in.depthColours = &colours;
    SounderPanelCanvas m(800, 600);
    sounder::DrawPanel(m.dc, in);
    // y of 3 m: 3 x 28 + 10 = 94; marks 3 px wide, PH / 100 = 5 above and below.
    EXPECT_EQ(m.dc.GetPixel(770, 94), RGB(30, 0, 0));
    EXPECT_EQ(m.dc.GetPixel(769, 89), RGB(30, 0, 0));
    EXPECT_EQ(m.dc.GetPixel(771, 99), RGB(30, 0, 0));
    EXPECT_EQ(m.dc.GetPixel(700, 94), RGB(95, 200, 250)) << "no mark between points";
}

TEST(SounderPanel, AnEmptyDepthRangeDrawsOnlyPanelAxesAndLabels) {
    const std::vector<CBvData> records = Track(200, 1.0, 5.0f);
    for (int low : {10, 11}) {
        sounder::PanelInput in = Panel(records);
        in.minDepth = low;
        in.maxDepth = 10;
        EXPECT_TRUE(sounder::ProfileWalk(in).empty());
        SounderPanelCanvas c(800, 600);
        sounder::DrawPanel(c.dc, in);
        EXPECT_EQ(c.dc.GetPixel(700, 500), RGB(95, 200, 250));
        EXPECT_EQ(c.dc.GetPixel(770, 300), RGB(0, 0, 0));
    }
}

TEST(Sliders, ShownRulesAndGeometry) {
    sounder::SliderInput in;
    in.chartHeight = 600;
    sounder::SliderLayout s = sounder::LayoutSliders(in);
    EXPECT_TRUE(s.leftShown);
    EXPECT_FALSE(s.rightShown);
    EXPECT_EQ(s.centre, 300);
    EXPECT_EQ(s.length, 150);
    EXPECT_EQ(s.leftKnob, 225); // full opacity at the top
    in.chartAlpha = 0;
    EXPECT_EQ(sounder::LayoutSliders(in).leftKnob, 375);

    in.displayLayer = 1; // bottom type shown: the chart slider only with layering and data
    s = sounder::LayoutSliders(in);
    EXPECT_FALSE(s.leftShown);
    EXPECT_TRUE(s.rightShown);
    in.btLayering = true;
    EXPECT_FALSE(sounder::LayoutSliders(in).leftShown);
    in.soundingsPresent = true;
    EXPECT_TRUE(sounder::LayoutSliders(in).leftShown);
    in.displayLayer = 0;
    in.mosaicState = 1; // the mosaic wants its own layering option
    EXPECT_FALSE(sounder::LayoutSliders(in).leftShown);
    in.mosaicLayering = true;
    EXPECT_TRUE(sounder::LayoutSliders(in).leftShown);

    in.view3D = true;
    s = sounder::LayoutSliders(in);
    EXPECT_FALSE(s.leftShown || s.rightShown);
}

TEST(Sliders, PiecesKnobAndWarning) {
    const QImage icons = render::LoadBitmapResource(248);
    ASSERT_EQ(icons.size(), QSize(72, 24));
    const COLORREF ballCentre = gdi::ColorOf(icons.pixel(12, 12));
    const COLORREF triangle = gdi::ColorOf(icons.pixel(36, 18));
    ASSERT_NE(triangle, RGB(255, 255, 255));
    struct {
        int alpha, knobY;
        bool warning;
    } cases[] = {{255, 225, false}, {0, 375, true}, {25, 225 + 150 * 230 / 255, false}};
    for (const auto& c : cases) {
        SounderPanelCanvas canvas(400, 600);
        sounder::DrawSlider(canvas.dc, icons, 8, 600, c.alpha);
        EXPECT_EQ(canvas.dc.GetPixel(8 - 6 + 12, c.knobY), ballCentre) << c.alpha;
        EXPECT_EQ(canvas.dc.GetPixel(8 - 6 + 12, 225 - 30 + 18) == triangle, c.warning) << c.alpha;
        EXPECT_NE(canvas.dc.GetPixel(8 + 6, 221 + 2), RGB(255, 255, 255)) << "top cap";
    }
    EXPECT_EQ(sounder::KnobOffset(150, 25), 135);
}

TEST(PatternBrush, FillsRepeatFromTheOrigin) {
    QImage bits(2, 2, QImage::Format_RGB32);
    bits.setPixel(0, 0, 0xFF102030u);
    bits.setPixel(1, 0, 0xFF405060u);
    bits.setPixel(0, 1, 0xFF708090u);
    bits.setPixel(1, 1, 0xFFA0B0C0u);
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(bits));
    SounderPanelCanvas c(10, 10);
    c.dc.SelectObject(&brush);
    c.dc.PatBlt(3, 3, 4, 4, PATCOPY);
    EXPECT_EQ(c.dc.GetPixel(3, 3), RGB(0xA0, 0xB0, 0xC0));
    EXPECT_EQ(c.dc.GetPixel(4, 4), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(c.dc.GetPixel(7, 3), RGB(255, 255, 255));
    IntPoint tri[] = {{0, 0}, {9, 0}, {0, 9}};
    SounderPanelCanvas p(10, 10);
    p.dc.SelectObject(&brush);
    p.dc.Polygon(tri, 3);
    EXPECT_EQ(p.dc.GetPixel(2, 3), RGB(0x70, 0x80, 0x90));
    EXPECT_FALSE(CBrush().CreatePatternBrush(QImage()));
}
