// The map image: pixel (x, y) shows cell [x][y] in its colour class, contour lines on the shallow
// side of each band edge, black lines with depth labels blanked, and the local repaint.
#include "engine/coordinates.h"
#include "engine/map_image.h"
#include "render/color_class.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

constexpr int N = 101;

CColorScale DistinctTable() {
    CColorScale t;
    for (int c = 0; c < CColorScale::kEntries; ++c) {
        t.m_red[static_cast<std::size_t>(c)] = static_cast<uint8_t>(10 * c + 1);
        t.m_green[static_cast<std::size_t>(c)] = static_cast<uint8_t>(200 - 5 * c);
        t.m_blue[static_cast<std::size_t>(c)] = static_cast<uint8_t>(7 * c + 3);
    }
    return t;
}

struct Fixture {
    CMapGrid depth{N};
    CMapGrid work{N};
    CColorScale table = DistinctTable();
    CKvrDataArray labels;
    QImage image;
    mapimage::PaintInputs in;

    Fixture() {
        depth.Fill(MAPGRID_EMPTY);
        mapimage::EnsureMapBitmap(image, N);
        in.depthGrid = &depth;
        in.workGrid = &work;
        in.depthColors = &table;
        in.bottomColors = &table;
        in.depthLabels = &labels;
        in.origin.lat = 57.0;
        in.origin.lon = 11.0;
        in.window = {5, N - 5, 5, N - 5};
        in.metricDepth = 1;
        in.minDepth = 0;
        in.maxDepth = 30;
        in.contourMode = 0;
    }
    // Depth rising by `step` cm per row eastward from 0 at row 10, over the window.
    void Ramp(int step) {
        for (int r = 5; r < N - 5; ++r)
            for (int c = 5; c < N - 5; ++c) depth[r][c] = std::max(0, (r - 10) * step);
    }
    uint32_t Px(int x, int y) const { return image.pixel(x, y); }
    void PaintFull() { mapimage::PaintFull(mapimage::TargetOf(image), in, 0.95, nullptr); }
};

// Rows (first index) holding any pixel of `colour` in column `c`.
std::vector<int> RowsWith(const QImage& img, int c, uint32_t colour) {
    std::vector<int> rows;
    for (int r = 0; r < img.width(); ++r)
        if (img.pixel(r, c) == colour) rows.push_back(r);
    return rows;
}

TEST(MapImage, EachPixelHasTheColourOfItsCellsClassAndTheRestIsWhite) {
    Fixture f;
    f.Ramp(37);
    f.depth[50][60] = MAPGRID_EMPTY; // a hole in the data stays white
    f.depth[2][2] = 500;             // outside the window: never painted
    f.PaintFull();
    for (int x = 0; x < N; ++x)
        for (int y = 0; y < N; ++y) {
            const int32_t v = f.depth[x][y];
            const bool inWindow = x >= 5 && x < N - 5 && y >= 5 && y < N - 5;
            const uint32_t expected =
                v >= 0 && inWindow
                    ? mapimage::PixelOf(f.table,
                                        render::GetColorClassInRange(1, v / 100.0, 0, 30, 1))
                    : mapimage::kWhite;
            ASSERT_EQ(f.Px(x, y), expected) << x << "," << y;
        }
    // The ARGB pixel is the table's red, green and blue.
    const int cls = render::GetColorClassInRange(1, f.depth[60][40] / 100.0, 0, 30, 1);
    EXPECT_EQ(qRed(f.Px(60, 40)), f.table.m_red[static_cast<std::size_t>(cls)]);
    EXPECT_EQ(qGreen(f.Px(60, 40)), f.table.m_green[static_cast<std::size_t>(cls)]);
    EXPECT_EQ(qBlue(f.Px(60, 40)), f.table.m_blue[static_cast<std::size_t>(cls)]);
}

TEST(MapImage, ContourModeZeroGivesBandsOf300AndBlackLinesOf150Centimetres) {
    Fixture f;
    f.Ramp(50); // 50 cm a row: a 300 cm band is 6 rows, a 150 cm band 3
    EXPECT_EQ(mapimage::ContourLineScale(f.in).interval, 300);
    EXPECT_EQ(mapimage::BlackLineScale(f.in).interval, 150);

    f.in.isoLines2D = 1;
    f.PaintFull();
    // A contour pixel is the last row below each 300 cm edge: depth 250, 550, ... (rows 15, 21..).
    std::vector<int> contour;
    for (int r = 0; r < N; ++r)
        if (f.Px(r, 50) != mapimage::kWhite) contour.push_back(r);
    ASSERT_GE(contour.size(), 4u);
    for (std::size_t k = 0; k < contour.size(); ++k) {
        EXPECT_EQ(contour[k], 15 + 6 * static_cast<int>(k));
        EXPECT_EQ((f.depth[contour[k]][50] + 50) % 300, 0);
    }

    Fixture b;
    b.Ramp(50);
    b.in.blackIsoLines = 1;
    b.PaintFull();
    const std::vector<int> black = RowsWith(b.image, 50, mapimage::kBlack);
    ASSERT_GE(black.size(), 8u);
    for (std::size_t k = 0; k < black.size(); ++k)
        EXPECT_EQ(black[k], 12 + 3 * static_cast<int>(k));
}

TEST(MapImage, EachDepthLabelBlanksTheBlackLinesInItsEightCellSquare) {
    Fixture f;
    f.Ramp(50);
    f.in.blackIsoLines = 1;
    f.in.showDepthLabels = 1;
    const int h = (N - 1) / 2;
    // A label on cell (h + 4, h + 2): the square spans rows h..h+7 and columns h-2..h+5.
    CKvrData label = coords::LocalToLatLon(f.in.origin, 4, 2, 1);
    f.labels.Add(label);
    f.PaintFull();
    int blackInside = 0, blackBeside = 0;
    for (int r = h; r < h + 8; ++r) {
        for (int c = h - 2; c < h + 6; ++c) blackInside += f.Px(r, c) == mapimage::kBlack;
        blackBeside += f.Px(r, h + 6) == mapimage::kBlack;
    }
    EXPECT_EQ(blackInside, 0);
    EXPECT_GT(blackBeside, 0);
    // Without the layer the square has its lines.
    Fixture g;
    g.Ramp(50);
    g.in.blackIsoLines = 1;
    g.labels.Add(label);
    g.PaintFull();
    EXPECT_EQ(g.Px(h + 4, h), mapimage::kBlack); // the last row below a 150 cm edge
}

TEST(MapImage, AnEmptyDepthRangeDrawsNoLinesButStillTheColours) {
    for (const int style : {0, 1}) {
        Fixture f;
        f.Ramp(50);
        f.in.minDepth = f.in.maxDepth = 10; // ContourMode 0: no interval
        f.in.isoLines2D = style;
        f.in.blackIsoLines = 1 - style;
        f.PaintFull();
        for (int r = 0; r < N; ++r) ASSERT_NE(f.Px(r, 50), mapimage::kBlack);
        if (style == 0) {
            EXPECT_EQ(f.Px(60, 50),
                      mapimage::PixelOf(f.table, render::GetColorClassInRange(
                                                     1, f.depth[60][50] / 100.0, 10, 10, 1)));
        }
    }
    // A bottom-type layer with equal range ends in the contour-line style.
    Fixture f;
    f.Ramp(50);
    CMapGrid layer(N);
    layer.CopyFrom(f.depth);
    f.in.activeGrid = &layer;
    f.in.displayLayer = 1;
    f.in.layerRangeMin = f.in.layerRangeMax = 5;
    f.in.isoLines2D = 1;
    f.PaintFull();
    for (int r = 0; r < N; ++r) ASSERT_EQ(f.Px(r, 50), mapimage::kWhite);
}

TEST(MapImage, TheLocalRepaintLeavesACellThatBecameEmptyWithItsOldPixel) {
    Fixture f;
    f.Ramp(40);
    f.PaintFull();
    const uint32_t old = f.Px(40, 40);
    f.depth[40][40] = MAPGRID_EMPTY;
    f.depth[41][40] = 2500; // changed: repainted
    platform::RecursiveLock lock;
    mapimage::PaintLocal(mapimage::TargetOf(f.image), f.in, {30, 50, 30, 50}, &lock);
    EXPECT_EQ(f.Px(40, 40), old);
    EXPECT_EQ(f.Px(41, 40),
              mapimage::PixelOf(f.table, render::GetColorClassInRange(1, 25.0, 0, 30, 1)));
    EXPECT_FALSE(lock.HeldByCurrentThread());
}

TEST(MapImage, ABottomTypeLayerWithDepthColoursIsPaintedFromTheDepths) {
    Fixture f;
    f.Ramp(40);
    CMapGrid layer(N);
    layer.Fill(1234);
    CColorScale other = DistinctTable();
    other.m_red.fill(0);
    f.in.activeGrid = &layer;
    f.in.bottomColors = &other;
    f.in.displayLayer = 1;
    f.in.layerRangeMin = 0;
    f.in.layerRangeMax = 20;
    f.PaintFull();
    EXPECT_EQ(f.Px(60, 60),
              mapimage::PixelOf(other, render::GetColorClass(0, 12.34, 1, 0, 30, 0, 20)));
    f.in.bottomDepthColours = 1;
    f.PaintFull();
    EXPECT_EQ(f.Px(60, 60), mapimage::PixelOf(f.table, render::GetColorClassInRange(
                                                           1, f.depth[60][60] / 100.0, 0, 30, 1)));
}

} // namespace
