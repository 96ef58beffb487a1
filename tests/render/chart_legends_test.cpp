// The colour legends: layouts, swatches, read-outs, the choice rules and the water-temperature
// bar. Pixels are read only where no text is drawn.
#include "render/chart_legends.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// A table whose entry k is (10 k + 1, 200 - k, 3 k + 7): every entry differs.
CColorScale DistinctTable() {
    CColorScale t;
    for (int k = 0; k < CColorScale::kEntries; ++k) {
        t.m_red[k] = static_cast<uint8_t>(10 * k + 1);
        t.m_green[k] = static_cast<uint8_t>(200 - k);
        t.m_blue[k] = static_cast<uint8_t>(3 * k + 7);
    }
    return t;
}

COLORREF EntryOf(const CColorScale& t, int k) {
    return RGB(t.m_red[k], t.m_green[k], t.m_blue[k]);
}

struct Canvas {
    explicit Canvas(int w, int h) : image(w, h, QImage::Format_ARGB32_Premultiplied), dc(image) {
        image.fill(0xFFFFFFFFu);
    }
    QImage image;
    CDC dc;
};

legend::ColourLegend DepthLegend(const CColorScale& t, int w, int h) {
    legend::ColourLegend in;
    in.table = &t;
    in.low = 0;
    in.high = 30;
    in.unit = QStringLiteral("m");
    in.width = w;
    in.height = h;
    return in;
}

} // namespace

TEST(ColourLegend, NormalLayoutSwatchesBoxAndPositions) {
    const CColorScale t = DistinctTable();
    Canvas c(800, 600);
    const legend::LegendResult r = legend::DrawColourLegend(c.dc, DepthLegend(t, 800, 600));
    EXPECT_EQ(r.minX, 20);
    EXPECT_EQ(r.maxX, 220);
    EXPECT_EQ(r.y, 575);
    for (int k = 0; k < 20; ++k) {
        // The tick at x 20 + 20j crosses row 572..579 only: rows 560..569 are the swatch's own.
        for (int x : {20 + 10 * k, 29 + 10 * k})
            for (int y : {560, 569})
                EXPECT_EQ(c.dc.GetPixel(x, y), k == 19 && x >= 218 ? EntryOf(t, 19) : EntryOf(t, k))
                    << k << " " << x << " " << y;
        EXPECT_NE(c.dc.GetPixel(20 + 10 * k, 570), EntryOf(t, k)); // 10 rows only
    }
    for (int x : {218, 219, 220}) EXPECT_EQ(c.dc.GetPixel(x, 565), EntryOf(t, 19));
    EXPECT_EQ(c.dc.GetPixel(232, 565), RGB(254, 254, 254));
    EXPECT_EQ(c.dc.GetPixel(5, 556), RGB(0, 0, 0));   // outline corner
    EXPECT_EQ(c.dc.GetPixel(235, 594), RGB(0, 0, 0)); // outline corner
    EXPECT_EQ(c.dc.GetPixel(4, 565), RGB(255, 255, 255));
    EXPECT_EQ(c.dc.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(r.box, (IntRect{5, 556, 236, 595}));
}

TEST(ColourLegend, ContourModeShowsElevenNarrowSwatchesOfEvenEntries) {
    const CColorScale t = DistinctTable();
    Canvas c(800, 600);
    legend::ColourLegend in = DepthLegend(t, 800, 600);
    in.contourMode = true;
    legend::DrawColourLegend(c.dc, in);
    for (int k = 0; k <= 10; ++k) {
        for (int x = 19 + 20 * k; x < 22 + 20 * k; ++x)
            EXPECT_EQ(c.dc.GetPixel(x, 562), EntryOf(t, 2 * k)) << k;
        EXPECT_EQ(c.dc.GetPixel(22 + 20 * k, 562), RGB(254, 254, 254)) << k;
    }
}

TEST(ColourLegend, LargeLayoutGeometry) {
    const CColorScale t = DistinctTable();
    legend::ColourLegend in = DepthLegend(t, 950, 700);
    in.large = true;
    const legend::LargeGeometry g = legend::LargeLayout(in);
    EXPECT_EQ(g.swatch, 40);
    EXPECT_EQ(g.boxWidth, 850);
    EXPECT_EQ(g.left, 50);
    EXPECT_EQ(g.x0, 75);
    EXPECT_EQ(g.base, 650);
    Canvas c(950, 700);
    const legend::LegendResult r = legend::DrawColourLegend(c.dc, in);
    EXPECT_EQ(r.minX, 75);
    EXPECT_EQ(r.maxX, 875);
    EXPECT_EQ(r.y, 670);
    EXPECT_EQ(c.dc.GetPixel(75 + 40 * 3 + 5, 655), EntryOf(t, 3));
    EXPECT_EQ(c.dc.GetPixel(875, 655), EntryOf(t, 19));

    // Sharing the chart: each takes its half.
    in.paired = true;
    const legend::LargeGeometry left = legend::LargeLayout(in);
    in.placement = legend::Placement::Right;
    const legend::LargeGeometry right = legend::LargeLayout(in);
    EXPECT_EQ(left.swatch, (9 * 950 / 20 - 50) / 20);
    EXPECT_EQ(left.left, (475 - left.boxWidth) / 2);
    EXPECT_EQ(right.left, 475 + (475 - right.boxWidth) / 2);
    EXPECT_LE(left.left + left.boxWidth, 475);
}

TEST(ColourLegend, ReadoutTexts) {
    const QString m = QStringLiteral("m");
    EXPECT_EQ(legend::Readouts(0, 25, m, false), (std::vector<QString>{"0", "12.5", "25m"}));
    EXPECT_EQ(legend::Readouts(0, 30, m, false), (std::vector<QString>{"0", "15", "30m"}));
    EXPECT_EQ(legend::Readouts(0, 12, m, true),
              (std::vector<QString>{"0", "2.4", "4.8", "7.2", "9.6", "12m"}));
    EXPECT_EQ(legend::Readouts(5, 15, QStringLiteral("ft"), true),
              (std::vector<QString>{"5", "7", "9", "11", "13", "15ft"}));
    EXPECT_EQ(legend::Readouts(-3, 0, QString(), false), (std::vector<QString>{"-3", "-1.5", "0"}));
}

TEST(ColourLegend, ABottomTypeLegendStandsBottomRightAndIgnoresTheLift) {
    const CColorScale t = DistinctTable();
    Canvas c(800, 600);
    legend::ColourLegend in = DepthLegend(t, 800, 600);
    in.unit.clear();
    in.placement = legend::Placement::Right;
    const legend::LegendResult r = legend::DrawColourLegend(c.dc, in);
    EXPECT_EQ(r.minX, 580);
    EXPECT_EQ(r.maxX, 780);
    EXPECT_EQ(r.y, 575);
    EXPECT_EQ(c.dc.GetPixel(585, 565), EntryOf(t, 0));
    EXPECT_EQ(c.dc.GetPixel(778, 565), EntryOf(t, 19));
    EXPECT_EQ(c.dc.GetPixel(25, 565), RGB(255, 255, 255)); // nothing at the left

    // The depth legend rises with a lift (the replay bar).
    Canvas d(800, 600);
    legend::ColourLegend lifted = DepthLegend(t, 800, 600);
    lifted.lift = 32;
    const legend::LegendResult lr = legend::DrawColourLegend(d.dc, lifted);
    EXPECT_EQ(d.dc.GetPixel(25, 565 - 32), EntryOf(t, 0));
    EXPECT_EQ(lr.y, 575); // the wheel keeps its place
}

TEST(ColourLegend, ChoiceRules) {
    using S = legend::LegendState;
    // Hardness with layering off: only the bottom-type legend.
    S hardness;
    hardness.displayLayer = 1;
    legend::LegendChoice c = legend::ChooseLegends(hardness);
    EXPECT_TRUE(c.bottomType);
    EXPECT_FALSE(c.depth);
    // Layering on: both, the depth one without positions; not in 3D.
    hardness.btLayering = true;
    c = legend::ChooseLegends(hardness);
    EXPECT_TRUE(c.bottomType && c.depth && !c.depthStores);
    hardness.view3D = true;
    EXPECT_FALSE(legend::ChooseLegends(hardness).depth);
    // Mosaic shown: the depth legend only beside a shown chart slider.
    S mosaic;
    mosaic.mosaicState = 1;
    c = legend::ChooseLegends(mosaic);
    EXPECT_FALSE(c.depth || c.bottomType);
    mosaic.leftSliderShown = true;
    c = legend::ChooseLegends(mosaic);
    EXPECT_TRUE(c.depth && !c.depthStores);
    // Depth alone stores; contour mode needs contours, 2D, the map shown and made.
    S depth;
    depth.isoLines2D = depth.showMap = depth.mapExists = true;
    c = legend::ChooseLegends(depth);
    EXPECT_TRUE(c.depth && c.depthStores && c.depthContour);
    depth.mapExists = false;
    EXPECT_FALSE(legend::ChooseLegends(depth).depthContour);
    // The bottom-type legend's contour mode also wants layering off.
    S bt;
    bt.displayLayer = 2;
    bt.isoLines2D = bt.showMap = bt.mapExists = true;
    EXPECT_TRUE(legend::ChooseLegends(bt).bottomContour);
    bt.btLayering = true;
    EXPECT_FALSE(legend::ChooseLegends(bt).bottomContour);
}

TEST(WaterTempLegend, BarWarmEndOnTopAndTicks) {
    const CColorScale t = DistinctTable();
    Canvas c(300, 400);
    legend::DrawWaterTempLegend(c.dc, t, 400, true, 70, 50);
    const int T = 400 - 190;
    for (int k = 0; k < 20; ++k) EXPECT_EQ(c.dc.GetPixel(15, T + 6 * k + 3), EntryOf(t, k)) << k;
    EXPECT_EQ(c.dc.GetPixel(15, T + 120), EntryOf(t, 19));
    EXPECT_EQ(c.dc.GetPixel(27, T + 60), RGB(0, 0, 0));        // the bar's line
    EXPECT_EQ(c.dc.GetPixel(29, T + 24), RGB(0, 0, 0));        // a tick
    EXPECT_EQ(c.dc.GetPixel(5 + 20, 400 - 214), RGB(0, 0, 0)); // the rounded box's top edge
    EXPECT_EQ(c.dc.GetBkColor(), RGB(255, 255, 255));
}
