// The map image's cell painters: fill colours, contour edges and their colours, line widths,
// range limits, large cells and the fill beside marker lines.
#include "engine/map_grid.h"
#include "render/cell_painters.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

using namespace render;

namespace {

COLORREF Rgb(const CColorScale& s, int k) {
    return RGB(s.m_red[k], s.m_green[k], s.m_blue[k]);
}

// Paints one cell of a small grid into an image and reads the pixels back. A test sets the depths
// with Ramp, then calls Image, which must come before any painting because m_dc is null until
// then. The cell sits at the image's origin, and an image one pixel larger than the cell holds
// both of its edges.
class CellPainters : public ::testing::Test {
protected:
    void SetUp() override {
        m_grid = std::make_unique<CMapGrid>(4);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) (*m_grid)[i][j] = -1;
        // The settings keep plain pointers to the fixture's own grid and colour table. Filling
        // m_colours afterwards is fine, as its address does not change.
        m_settings.grid = m_grid.get();
        m_settings.colours = &m_colours;
        m_settings.minDepth = 0;
        m_settings.maxDepth = 30;
        m_settings.isoLines2D = true;
        m_colours = DepthTable(0);
    }
    //! Cell (0, 0) a ramp along x from `left` to `right` centimetres.
    void Ramp(int left, int right) {
        (*m_grid)[0][0] = left;
        (*m_grid)[0][1] = left;
        (*m_grid)[1][0] = right;
        (*m_grid)[1][1] = right;
    }
    // Each call starts again from a white image with a new CDC bound to it, so colours from an
    // earlier paint do not carry over.
    QImage& Image(int size) {
        m_image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(0xFFFFFFFFu);
        m_dc = std::make_unique<CDC>(m_image);
        return m_image;
    }
    // White counts as background and is left out, so an empty set means that nothing visible was
    // painted.
    std::set<COLORREF> ColoursIn() const {
        std::set<COLORREF> found;
        for (int y = 0; y < m_image.height(); ++y)
            for (int x = 0; x < m_image.width(); ++x) {
                const COLORREF c = m_dc->GetPixel(x, y);
                if (c != RGB(255, 255, 255)) found.insert(c);
            }
        return found;
    }
    // Types 0 and 2 are the two triangles that together cover the square cell; c is its size in
    // pixels and w the line width.
    void BothTriangles(int c, int w, const CellRange& range = {}, bool flat = false,
                       CellScratch scratch = {}) {
        for (int type : {0, 2}) {
            const CellPlace p{0, 0, type, c, 0, 0, 0};
            if (flat)
                PaintCellFlat(m_settings, p, *m_dc, w, range, scratch);
            else
                PaintCellSmooth(m_settings, p, *m_dc, w, range, scratch);
        }
    }

    std::unique_ptr<CMapGrid> m_grid;
    CColorScale m_colours;
    CellPainterSettings m_settings;
    QImage m_image;
    std::unique_ptr<CDC> m_dc;
};

} // namespace

TEST_F(CellPainters, AutomaticSmoothEdgesUseEveryOtherEntryAndFlatShowsTwentyBands) {
    // 30 m over 100 pixels is 30 cm a pixel. Smooth edges lie 3 m or 10 pixels apart, which gives
    // ten of them; the last boundary, 30 m, is at x = 100, so its edge is column 99. Flat bands
    // are 1.5 m or 5 pixels wide, which gives twenty edges.
    Ramp(0, 3000);
    Image(101);
    BothTriangles(100, 1);
    std::set<COLORREF> expected;
    for (int k = 2; k <= 20; k += 2) expected.insert(Rgb(m_colours, k));
    EXPECT_EQ(ColoursIn(), expected);
    // One edge column per band boundary, on the shallower side: x = 9, 19, ... 99.
    for (int x = 0; x <= 100; ++x)
        EXPECT_EQ(m_dc->GetPixel(x, 50) != RGB(255, 255, 255), x % 10 == 9) << x;

    Image(101);
    BothTriangles(100, 1, {}, true);
    EXPECT_EQ(ColoursIn(), std::set<COLORREF>{RGB(0, 0, 0)});
    int edges = 0;
    for (int x = 0; x <= 100; ++x)
        if (m_dc->GetPixel(x, 50) == RGB(0, 0, 0)) ++edges;
    EXPECT_EQ(edges, 20);
}

TEST_F(CellPainters, FillModePaintsTheTriangleInClassColours) {
    m_settings.isoLines2D = false;
    Ramp(0, 3000);
    Image(12);
    PaintCellSmooth(m_settings, {0, 0, 0, 10, 0, 0, 0}, *m_dc, 1, {}, {});
    EXPECT_EQ(m_dc->GetPixel(0, 0), Rgb(m_colours, 0));
    EXPECT_EQ(m_dc->GetPixel(5, 0), Rgb(m_colours, 10)); // 15 m of 0..30
    EXPECT_EQ(m_dc->GetPixel(6, 5), RGB(255, 255, 255)); // x + y > c: the other triangle
    PaintCellSmooth(m_settings, {0, 0, 2, 10, 0, 0, 0}, *m_dc, 1, {}, {});
    // The fill classes are 1.5 m wide here. At x = 10 the depth is the maximum, and 30 / 1.5 = 20
    // is held at entry 19; at x = 6 it is 18 m, and 18 / 1.5 = 12.
    EXPECT_EQ(m_dc->GetPixel(10, 10), Rgb(m_colours, 19));
    EXPECT_EQ(m_dc->GetPixel(6, 5), Rgb(m_colours, 12));
}

TEST_F(CellPainters, LineWidthsGiveOneOrThreePixelSquares) {
    Ramp(0, 3000);
    // Widths 1 and 2 draw single pixels, 3 and 4 squares of three. Edges are 5 pixels apart, so
    // the squares do not overlap and 20 edges cover 60 columns; the last, around x = 99, still
    // ends inside the image at 100.
    for (int w : {1, 2, 3, 4}) {
        Image(101);
        BothTriangles(100, w, {}, true);
        int black = 0;
        for (int x = 0; x <= 100; ++x)
            if (m_dc->GetPixel(x, 50) == RGB(0, 0, 0)) ++black;
        EXPECT_EQ(black, w >= 3 ? 60 : 20) << w; // columns 3, 4, 5 around x = 4, ...
    }
}

TEST_F(CellPainters, FixedIntervalEdgesTakeTheLevelNearestTheFirstCorner) {
    m_settings.contourSetting = 2; // 1 m
    // The 5 m level also lies on this ramp and would give class 3 (5.01 / 1.5 = 3.3), so the
    // single colour found tells the two levels apart.
    Ramp(440, 560);
    Image(21);
    BothTriangles(20, 1);
    // Level 4 m (nearest 4.4 m); value (400 + 1) / 100 = 4.01 m: class 2 of 0..30.
    EXPECT_EQ(ColoursIn(), std::set<COLORREF>{Rgb(m_colours, 2)});
}

TEST_F(CellPainters, InRangeLimitsAreStrict) {
    Ramp(1000, 2000);
    // The corners are at 1000 and 2000 cm. With exactly these limits nothing is drawn, though the
    // depths between them are inside; moving either limit out by 1 cm puts a corner strictly
    // inside, and the cell appears.
    for (const auto& [low, high, drawn] :
         {std::tuple{1000, 2000, false}, std::tuple{999, 2000, true}, std::tuple{1000, 2001, true},
          std::tuple{0, 500, false}}) {
        Image(101);
        BothTriangles(100, 1, {true, 0, low, high, 0});
        EXPECT_EQ(!ColoursIn().empty(), drawn) << low << ".." << high;
        Image(101);
        BothTriangles(100, 1, {true, 0, low, high, 0}, true);
        EXPECT_EQ(!ColoursIn().empty(), drawn) << low << ".." << high;
    }
}

TEST_F(CellPainters, AnOffsetShiftsTheBandBase) {
    Ramp(0, 3000);
    Image(101);
    // The offset is in hundredths of a centimetre: 75 cm is 2.5 pixels, so the boundaries move to
    // x = 2.5, 7.5, ... and the edges to columns 2, 7, ... 97. The limits -1 and 5000 enclose the
    // whole ramp, so they hide nothing.
    BothTriangles(100, 1, {true, 75 * 100, -1, 5000, 0}, true); // half a Flat interval
    for (int x = 0; x <= 100; ++x)
        EXPECT_EQ(m_dc->GetPixel(x, 50) == RGB(0, 0, 0), x % 5 == 2 && x < 100) << x;
}

TEST_F(CellPainters, AnEmptyRangeDrawsNoEdges) {
    // Equal limits leave no depth span to divide into bands, so neither painter may draw an edge.
    m_settings.minDepth = m_settings.maxDepth = 10;
    Ramp(0, 3000);
    Image(101);
    BothTriangles(100, 1);
    BothTriangles(100, 1, {}, true);
    EXPECT_TRUE(ColoursIn().empty());
    m_settings.isoLines2D = false; // the fill still works
    BothTriangles(100, 1);
    EXPECT_FALSE(ColoursIn().empty());
}

TEST_F(CellPainters, CellsLargerThanTheOfferedScratchPaintTheSame) {
    Ramp(0, 3000);
    // The scratch is one block of 201 x 201 values reached through row pointers. It is too small
    // for the 250-pixel cell, which must still show its twenty edges, now 12.5 pixels apart.
    std::vector<int32_t> window(201 * 201);
    std::vector<int32_t*> rows(201);
    for (int r = 0; r < 201; ++r) rows[static_cast<std::size_t>(r)] = window.data() + r * 201;
    const CellScratch offered{rows.data(), 201, 201};
    Image(251);
    BothTriangles(250, 1, {}, true, offered);
    int edges = 0;
    for (int x = 0; x <= 250; ++x)
        if (m_dc->GetPixel(x, 125) == RGB(0, 0, 0)) ++edges;
    EXPECT_EQ(edges, 20);
    // A cell that fits uses the scratch offered.
    Image(101);
    BothTriangles(100, 1, {}, true, offered);
    // The division must round down: truncation would give band 0, which could not be told from the
    // zeros the vector starts with.
    EXPECT_EQ(window[0], 2 * -1); // the band of (-1, -1): floor(-30 / 150) = -1
}

TEST_F(CellPainters, PlotCellColoursOneEdge) {
    m_settings.isoLines2D = false;
    Ramp(0, 3000);
    Image(12);
    // With 1 as the fifth value the ramp starts at (10, 10) instead of the top left corner. One
    // pixel is 3 m here, so (11, 10) has class 3 / 1.5 = 2, and the row below stays white because
    // only one edge is drawn.
    PlotCell(m_settings, {0, 0, 0, 10, 1, 0, 0}, 0, *m_dc);
    EXPECT_EQ(m_dc->GetPixel(10, 10), Rgb(m_colours, 0));
    EXPECT_EQ(m_dc->GetPixel(11, 10), Rgb(m_colours, 2)); // 3 m
    EXPECT_EQ(m_dc->GetPixel(10, 11), RGB(255, 255, 255));
    Image(12);
    PlotCell(m_settings, {0, 0, 0, 10, 0, 0, 0}, 0, *m_dc);
    EXPECT_EQ(m_dc->GetPixel(5, 0), Rgb(m_colours, 10));
    EXPECT_EQ(m_dc->GetPixel(10, 0), Rgb(m_colours, 19));
}

TEST_F(CellPainters, EraseLineFillsWhitesBesideTheLineAndKeepsBlack) {
    Image(20);
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200);
    // A horizontal line along y = 10 from x = 5 to 8; colour beyond the runs: below at y = 14
    // (a = 2: runs y + 1 .. y + 3, colour read at y + 4), right at x + 4.
    for (int x = 0; x < 20; ++x) m_dc->SetPixel(x, 14, red);
    for (int y = 0; y < 20; ++y) m_dc->SetPixel(16, y, blue);
    m_dc->SetPixel(6, 12, RGB(0, 0, 0));
    QImage before = m_image.copy();
    // A line whose two ends coincide has no direction and changes nothing.
    EraseLine(*m_dc, 5, 10, 5, 10, 2, 1);
    EXPECT_EQ(m_image, before);

    EraseLine(*m_dc, 5, 10, 8, 10, 2, 1); // k on, slope 0: run right and below
    for (int x = 5; x <= 8; ++x) {
        EXPECT_EQ(m_dc->GetPixel(x, 11), red) << x;
        EXPECT_EQ(m_dc->GetPixel(x, 13), red) << x;
        EXPECT_EQ(m_dc->GetPixel(x, 9), RGB(255, 255, 255)) << x; // not above
    }
    // Black is kept but does not stop the run: the pixels above and below it, at y = 11 and 13,
    // are both filled.
    EXPECT_EQ(m_dc->GetPixel(6, 12), RGB(0, 0, 0)); // black stays
    EXPECT_EQ(m_dc->GetPixel(6, 11), red);
    // The rightward runs read their colour at x + 4, here 9 to 12, short of the blue column at 16.
    EXPECT_EQ(m_dc->GetPixel(10, 10), RGB(255, 255, 255)); // the colour beyond x + 3 is white
    EXPECT_EQ(m_dc->GetPixel(5, 10), RGB(255, 255, 255));  // the line point itself
}
