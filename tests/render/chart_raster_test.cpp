// The 2D chart rasters: resampling, colour passes, contour pixels, the map bitmap and the mosaic.
#include "engine/map_grid.h"
#include "render/chart_raster.h"
#include "render/paint_frame.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

using namespace render;

namespace {

// Starts opaque white, so a pixel that a pass leaves alone can be told from one it colours.
QImage Layer(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFFFFFFFFu);
    return image;
}

// Reads the stored 32-bit word as it is. The colour words have a zero top byte, which
// QImage::pixel would take as alpha 0 in this premultiplied format and lose the colour.
uint32_t Px(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}

// The values are in row order, the top row first, and there must be w x h of them.
ValueRaster Raster(int w, int h, std::vector<int32_t> values) {
    ValueRaster r;
    r.width = w;
    r.height = h;
    r.values = std::move(values);
    return r;
}

// The first index of the grid follows x and the second y, as the resampling tests below rely on. A
// fill of -1 makes the cells empty.
std::unique_ptr<CMapGrid> Grid(int n, int32_t fill) {
    auto g = std::make_unique<CMapGrid>(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) (*g)[i][j] = fill;
    return g;
}

} // namespace

// The packed word holds red in bits 16 to 23 and blue in the lowest byte, the reverse of a
// COLORREF, and leaves the top byte zero.
TEST(ChartRaster, PackedColoursAreRedGreenBlueWords) {
    const PackedColours c = PackColours(DepthTable(0));
    const CColorScale& t = DepthTable(0);
    for (std::size_t k = 0; k < 21; ++k)
        EXPECT_EQ(c[k], (uint32_t{t.m_red[k]} << 16) | (uint32_t{t.m_green[k]} << 8) | t.m_blue[k]);
}

TEST(ChartRaster, FullCellsInterpolateBilinearly) {
    // Everything else is empty, so the cell between (3, 3) and (4, 4) is the one place with four
    // filled corners.
    auto gp = Grid(8, -1);
    CMapGrid& g = *gp;
    g[3][3] = 100;
    g[4][3] = 200;
    g[3][4] = 300;
    g[4][4] = 400;
    ValueRaster r;
    // Two pixels per cell, pixel (0, 0) on cell (3, 3).
    ResampleGrid(g, GridMapping{3.0, 3.0, 0.5, 0.0}, 0, 2, 2, r);
    // At a step of half a cell the four pixels show each case: on a corner 100, halfway along x
    // (100 + 200) / 2, halfway along y (100 + 300) / 2, and in the middle the mean of all four,
    // 250.
    EXPECT_EQ(r.At(0, 0), 100);
    EXPECT_EQ(r.At(1, 0), 150);
    EXPECT_EQ(r.At(0, 1), 200);
    EXPECT_EQ(r.At(1, 1), 250);
}

TEST(ChartRaster, OneEmptyCornerLeavesTheOtherHalfOfTheCellEmpty) {
    // Table: which corner is empty, a pixel inside the half the others span and its value, a
    // pixel outside it.
    struct Case {
        int ex, ey;    // empty corner
        double ix, iy; // inside sample (fractions)
        int32_t value; // value there
        double ox, oy; // outside sample
    };
    // The four corner values lie on one plane, 100 + 100 fx + 200 fy, so each triangle must give
    // that plane's value: at (0.75, 0.25) it is 100 + 75 + 50 = 225.
    const Case cases[] = {
        {4, 4, 0.25, 0.25, 175, 0.75, 0.75}, // d empty: a + (b-a) fx + (c-a) fy
        {3, 4, 0.75, 0.25, 225, 0.25, 0.75}, // c empty: a + (b-a) fx + (d-b) fy
        {4, 3, 0.25, 0.75, 275, 0.75, 0.25}, // b empty
        {3, 3, 0.75, 0.75, 325, 0.25, 0.25}, // a empty
    };
    for (const Case& c : cases) {
        auto gp = Grid(8, -1);
        CMapGrid& g = *gp;
        g[3][3] = 100;
        g[4][3] = 200;
        g[3][4] = 300;
        g[4][4] = 400;
        // Emptied after all four are set, so the same cell serves every case with a different
        // corner missing.
        g[c.ex][c.ey] = -1;
        ValueRaster in, out;
        // A raster of one pixel makes the mapping's origin the sample point itself; the step of
        // 1.0 has no effect.
        ResampleGrid(g, GridMapping{3.0 + c.ix, 3.0 + c.iy, 1.0, 0.0}, 0, 1, 1, in);
        ResampleGrid(g, GridMapping{3.0 + c.ox, 3.0 + c.oy, 1.0, 0.0}, 0, 1, 1, out);
        EXPECT_EQ(in.At(0, 0), c.value) << c.ex << "," << c.ey;
        EXPECT_EQ(out.At(0, 0), -1) << c.ex << "," << c.ey;
    }
}

TEST(ChartRaster, PixelsInTheMarginStayEmptyAndWhite) {
    const int n = 100, margin = 30;
    auto gp = Grid(n, 500);
    CMapGrid& g = *gp;
    ValueRaster r;
    // Columns 28.5 .. 31.5: cells 28, 29 lie in the margin, 30 and 31 inside.
    ResampleGrid(g, GridMapping{28.5, 50.0, 1.0, 0.0}, margin, 4, 1, r);
    EXPECT_EQ(r.values, (std::vector<int32_t>{-1, -1, 500, 500}));
    // The last column inside is N - margin - 2 = 68.
    ResampleGrid(g, GridMapping{67.5, 50.0, 1.0, 0.0}, margin, 3, 1, r);
    // Column 69 is itself inside, but interpolation also needs column 70, the first of the right
    // margin, so its pixel stays empty.
    EXPECT_EQ(r.values, (std::vector<int32_t>{500, 500, -1}));
    QImage layer = Layer(4, 1);
    // The call above overwrote r, so the first mapping is run again to get two margin pixels at
    // the left.
    ResampleGrid(g, GridMapping{28.5, 50.0, 1.0, 0.0}, margin, 4, 1, r);
    DepthColourPass(r, 0, 10, true, false, PackColours(DepthTable(0)), layer);
    // The mask drops the top byte: here only the colour has to be white, whatever the alpha.
    EXPECT_EQ(Px(layer, 0, 0) & 0xFFFFFFu, 0xFFFFFFu);
    // Runs after the colour pass, because it finds the empty pixels by their white colour and
    // turns them into zero words.
    PrepareLayer(layer, 255, RGB(255, 255, 255));
    EXPECT_EQ(Px(layer, 0, 0), 0u); // transparent
}

TEST(ChartRaster, DepthClassesInMetresAndFeet) {
    const PackedColours c = PackColours(DepthTable(0));
    struct Case {
        int32_t cm;
        bool metric;
        int minD, maxD;
        int cls; // -1 white
    };
    // The class is (depth - min) / (max - min) x 20, cut and held to 0..19. 1250 cm in 5..20 m
    // gives 7.5 / 15 x 20 = 10; 1500 cm is 49.2 ft, and 9.84 gives 9. The maximum itself would be
    // 20 and is held to 19. With min equal to max, depths from that value on take 19 and shallower
    // ones 0.
    const Case cases[] = {
        {-1, true, 0, 20, -1},   {0, true, 5, 20, 0},      {499, true, 5, 20, 0},
        {500, true, 5, 20, 0},   {1250, true, 5, 20, 10},  {2000, true, 5, 20, 19},
        {9000, true, 5, 20, 19}, {1500, false, 0, 100, 9}, {3048, false, 0, 100, 19},
        {700, true, 7, 7, 19},   {600, true, 7, 7, 0},
    };
    for (const Case& k : cases) {
        ValueRaster r = Raster(1, 1, {k.cm});
        QImage layer = Layer(1, 1);
        DepthColourPass(r, k.minD, k.maxD, k.metric, false, c, layer);
        EXPECT_EQ(Px(layer, 0, 0), k.cls < 0 ? kRasterWhite : c[static_cast<std::size_t>(k.cls)])
            << k.cm << (k.metric ? " cm" : " cm in feet");
    }
}

TEST(ChartRaster, ContourPixelsLieOnTheShallowerSideOfABandEdge) {
    const PackedColours c = PackColours(DepthTable(0));
    // Row 1: 199 | 199 | 200 | 200 (mode 2 in metres: 1 m bands).
    ValueRaster r = Raster(4, 3, {199, 199, 200, 200, 199, 199, 200, 200, 199, 199, 200, 200});
    QImage layer = Layer(4, 3);
    // The contour pass comes second because it draws over the finished colours; the other way
    // round the colours would cover the lines.
    DepthColourPass(r, 0, 10, true, false, c, layer);
    DepthContourPass(r, 2, 0, 10, true, false, c, layer);
    // 199 cm is in band 1 and its right neighbour, at 200 cm, is in band 2, so the line falls on
    // this pixel.
    EXPECT_EQ(Px(layer, 1, 1), 0u);   // black contour pixel at 199 cm
    EXPECT_EQ(Px(layer, 2, 1), c[4]); // 200 cm keeps its class
    // 199 / 1000 x 20 = 3.98 gives class 3. A raster of three rows has one inner row, so row 1 is
    // the only one that can hold a contour.
    EXPECT_EQ(Px(layer, 1, 0), c[3]); // border rows are not tested

    // Contour lines in 2D: white except the contour pixels, coloured by the band's upper depth.
    ValueRaster r2 = Raster(4, 3, {199, 199, 200, 200, 199, 199, 200, 200, 199, 199, 200, 200});
    QImage iso = Layer(4, 3);
    DepthColourPass(r2, 0, 10, true, true, c, iso);
    // The band edge is at 200 cm, and 200 / 1000 x 20 = 4 picks the line's colour, although the
    // pixel's own depth would give class 3.
    DepthContourPass(r2, 2, 0, 10, true, true, c, iso);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Px(iso, x, y), x == 1 && y == 1 ? c[4] : kRasterWhite) << x << "," << y;
}

TEST(ChartRaster, ContourSpacingsOfTheRaster) {
    struct Case {
        int setting;
        bool metric, iso;
        int step, base;
        bool fixed;
    };
    // Settings other than 0 give a fixed step from zero. Setting 0 divides the range 10..30: 20 /
    // 10 = 2, or 200, with contour lines, and 20 / 20 = 1, or 100, without. Its bands start at the
    // minimum, 10 x 100 = 1000.
    const Case cases[] = {
        {1, true, false, 50, 0, true},     {6, false, false, 3000, 0, true},
        {7, true, false, 200, 0, true},    {9, false, false, 200, 0, true},
        {0, true, true, 200, 1000, false}, {0, true, false, 100, 1000, false},
    };
    for (const Case& k : cases) {
        const ContourStep s = RasterContourStep(k.setting, k.metric, k.iso, 10, 30);
        EXPECT_EQ(s.step, k.step) << k.setting;
        EXPECT_EQ(s.base, k.base) << k.setting;
        EXPECT_EQ(s.fixed, k.fixed) << k.setting;
    }
}

TEST(ChartRaster, AutomaticBandsAndAnEmptyRangeDrawNoContours) {
    const PackedColours c = PackColours(DepthTable(0));
    // Range 0..20 m with contour lines in 2D: 2 m bands numbered 0, 2, ...; 150 cm is band 0,
    // 250 cm band 2.
    ValueRaster r = Raster(3, 3, {150, 150, 250, 150, 150, 250, 150, 150, 250});
    QImage layer = Layer(3, 3);
    DepthContourPass(r, 0, 0, 20, true, true, c, layer);
    EXPECT_EQ(Px(layer, 1, 1), c[2]); // band 0 + 2

    // With min equal to max there is no band width to divide by. The jump from 100 to 900 would be
    // a contour in a real range, but the centre pixel must keep what the colour pass gave it.
    for (bool iso : {false, true}) {
        ValueRaster e = Raster(3, 3, {100, 100, 900, 100, 100, 900, 100, 100, 900});
        QImage same = Layer(3, 3);
        DepthColourPass(e, 7, 7, true, iso, c, same);
        DepthContourPass(e, 0, 7, 7, true, iso, c, same);
        EXPECT_EQ(Px(same, 1, 1), iso ? kRasterWhite : c[0]);
        ValueRaster b = Raster(3, 3, {100, 100, 900, 100, 100, 900, 100, 100, 900});
        // Painted into the same layer: when iso is false the pixel held c[0] just before, so the
        // white shows that this pass writes it.
        BottomTypeColourPass(b, 5, 5, false, true, c, same);
        EXPECT_EQ(Px(same, 1, 1), kRasterWhite);
    }
}

// Values are hundredths of the class range's unit: 550 is 5.5, and (5.5 - 1) / 9 x 20 = 10. 50
// lies below the minimum and takes class 0; 1000 is the maximum and is held to 19.
TEST(ChartRaster, BottomTypeClassesAndBands) {
    const PackedColours c = PackColours(HardnessTable(0));
    ValueRaster r = Raster(5, 1, {-1, 50, 100, 550, 1000});
    QImage layer = Layer(5, 1);
    BottomTypeColourPass(r, 1, 10, false, false, c, layer);
    EXPECT_EQ(Px(layer, 0, 0), kRasterWhite);
    EXPECT_EQ(Px(layer, 1, 0), c[0]);
    EXPECT_EQ(Px(layer, 2, 0), c[0]);
    EXPECT_EQ(Px(layer, 3, 0), c[10]);
    EXPECT_EQ(Px(layer, 4, 0), c[19]);
    ValueRaster hidden = Raster(5, 1, {-1, 50, 100, 550, 1000});
    // With the fourth argument true, a value below the minimum turns white instead of taking class
    // 0.
    BottomTypeColourPass(hidden, 1, 10, true, false, c, layer);
    EXPECT_EQ(Px(layer, 1, 0), kRasterWhite);

    // Bands over 0..10: step 100, k = 1; 150 is band 2, 250 band 4: colour 2 + 2.
    ValueRaster bands = Raster(3, 3, {150, 150, 250, 150, 150, 250, 150, 150, 250});
    QImage b = Layer(3, 3);
    BottomTypeColourPass(bands, 0, 10, false, true, c, b);
    EXPECT_EQ(Px(b, 1, 1), c[4]);
}

TEST(ChartRaster, CourseUpMapBitmapKeepsTheFillOutsideTheBitmap) {
    QImage map(10, 10, QImage::Format_ARGB32_Premultiplied);
    map.fill(0xFF123456u);
    QImage layer = Layer(20, 20);
    // Turned by 45 degrees around the bitmap's centre: the corners fall outside it.
    const double a = 0.7853981633974483;
    const double cs = std::cos(a), sn = std::sin(a);
    GridMapping m;
    // Half a bitmap pixel per layer pixel: the 20-pixel layer spans the 10-pixel bitmap at double
    // size before the turn.
    m.dx = cs / 2.0;
    m.dy = sn / 2.0;
    // The origin is worked back from the centre, so that layer pixel (10, 10) lands on bitmap
    // point (5, 5). Pixel (0, 0) then maps to about (5, -2.07), outside the bitmap.
    m.x0 = 5.0 - (cs * 10 - sn * 10) / 2.0;
    m.y0 = 5.0 - (sn * 10 + cs * 10) / 2.0;
    MapBitmapCourseUp(map, m, kCourseUpFill, layer);
    EXPECT_EQ(Px(layer, 0, 0), kCourseUpFill);
    EXPECT_EQ(Px(layer, 19, 19), kCourseUpFill);
    EXPECT_EQ(Px(layer, 0, 19), kCourseUpFill);
    // The bitmap's alpha byte is gone: the layer gets the bare colour word, as from the other
    // passes.
    EXPECT_EQ(Px(layer, 10, 10), 0x123456u);
}

TEST(ChartRaster, NorthUpMapStretchCutsTheEdges) {
    FrameGeometry g;
    g.scale = 2.0;
    g.halfWidth = 10;
    g.cellsAcross = 21;
    g.cellsDown = 15;
    g.pixelWidth = 42;
    g.pixelHeight = 30;
    g.offsetX = -1;
    g.offsetY = -2;
    g.centreCell = {45, 10};
    // The source starts at 45 - 10 = 35 and 10 - 7 = 3. Cutting cells at the right must shorten
    // the target by the same share, 15 cells x 2.0 = 30 pixels instead of 42, or the map would be
    // stretched.
    const MapStretch st = MapBitmapStretch(g, 50);
    EXPECT_EQ(st.sx, 35);
    EXPECT_EQ(st.sy, 3);
    EXPECT_EQ(st.sw, 15); // 35 + 21 - 50 = 6 cells cut
    EXPECT_EQ(st.dw, 30);
    EXPECT_EQ(st.sh, 15);
    EXPECT_EQ(st.dh, 30);
    EXPECT_EQ(st.dx, -1);
    EXPECT_EQ(st.dy, -2);
}

TEST(ChartRaster, MosaicClassesFollowSensitivityAndContrast) {
    // At these settings the class is 10 x value / t, cut to a whole number: 102 gives 10, 204
    // gives 20 and 1 gives 0.
    EXPECT_EQ(MosaicClass(102, 50, 50), 10); // t = 102
    EXPECT_EQ(MosaicClass(204, 50, 50), 20);
    EXPECT_LE(MosaicClass(50, 50, 50), 5);
    EXPECT_EQ(MosaicClass(1, 50, 50), 0);
    EXPECT_EQ(MosaicClass(2, 150, 50), 10); // sensitivity above 100 counts as 100: t = 2
}

TEST(ChartRaster, MosaicCentreSampleDecidesAndAveragesTheWindow) {
    const int c = 9;
    // The outer index is the canvas's x and the inner one its y. Zero means no echo, so cells not
    // set below are empty.
    std::vector<std::vector<uint8_t>> rows(c, std::vector<uint8_t>(c, 0));
    rows[2][2] = 102;
    rows[3][2] = 204;
    rows[2][3] = 102;
    rows[3][3] = 0;
    // Pixel (3, 3): its centre sample (6, 6) is 0 while its window holds echoes.
    rows[7][6] = 200;
    rows[6][7] = 200;
    rows[7][7] = 200;
    const PackedColours colours = PackColours(ScanTable(0));
    MosaicInput in;
    // The input keeps a pointer, so the rows have to outlive every PaintMosaic call made with it.
    in.rows = &rows;
    in.canvasSize = c;
    // Two canvas cells per pixel: pixel (x, y) has its centre sample at (2x, 2y), so values at odd
    // indices reach the picture through averaging alone.
    in.k = 2.0;
    in.x0 = 0;
    in.y0 = 0;
    in.drawn = ActiveWindow{0, c, 0, c};
    QImage layer = Layer(4, 4);
    PaintMosaic(in, colours, layer);
    // Pixel (1, 1): centre (2, 2), window columns and rows 2..3: mean of 102, 204, 102 = 136.
    EXPECT_EQ(Px(layer, 1, 1), colours[static_cast<std::size_t>(MosaicClass(136, 50, 50))]);
    EXPECT_EQ(Px(layer, 0, 0), kRasterWhite);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (!(x == 1 && y == 1)) {
                // This includes pixel (3, 3), whose window holds three echoes of 200: an empty
                // centre sample is enough to keep it white.
                EXPECT_EQ(Px(layer, x, y), kRasterWhite) << x << "," << y;
            }

    // Without averaging the centre sample is taken alone.
    in.resample = false;
    PaintMosaic(in, colours, layer);
    // The sample at (2, 2) is 102, which gives class 10 and differs from the averaged result
    // above.
    EXPECT_EQ(Px(layer, 1, 1), colours[10]);

    // Columns left of the canvas are skipped.
    in.x0 = -3;
    PaintMosaic(in, colours, layer);
    EXPECT_EQ(Px(layer, 0, 0), kRasterWhite);
}

TEST(ChartRaster, MosaicDrawsOnlyInsideTheDrawnWindow) {
    // Rows of the window span x (the canvas's first index), columns y; the ends are exclusive.
    const int c = 6;
    // The same value everywhere: whichever cells are averaged, the mean stays 102 and the class
    // 10, so only the window decides the picture.
    std::vector<std::vector<uint8_t>> rows(c, std::vector<uint8_t>(c, 102));
    const PackedColours colours = PackColours(ScanTable(0));
    // A part of the canvas, the whole of it, and two windows that hold nothing: one with its ends
    // before its starts, one whose start equals its exclusive end.
    const ActiveWindow windows[] = {{2, 5, 1, 3}, {0, c, 0, c}, {c, 0, c, 0}, {3, 3, 0, c}};
    for (const ActiveWindow& w : windows) {
        MosaicInput in;
        in.rows = &rows;
        in.canvasSize = c;
        // One cell per pixel, with the origin left at its default, so pixel and canvas positions
        // can be compared directly.
        in.k = 1.0;
        in.drawn = w;
        QImage layer = Layer(c, c);
        PaintMosaic(in, colours, layer);
        for (int y = 0; y < c; ++y)
            for (int x = 0; x < c; ++x) {
                // For the first window this is x 2 to 4 and y 1 to 2. For the last two it is false
                // everywhere, so the whole layer has to be white.
                const bool inside = x >= w.firstRow && x < w.rowEnd && y >= w.firstCol && y < w.colEnd;
                EXPECT_EQ(Px(layer, x, y), inside ? colours[10] : kRasterWhite)
                    << w.firstRow << ".." << w.rowEnd << " x " << w.firstCol << ".." << w.colEnd
                    << " at " << x << "," << y;
            }
    }
}
