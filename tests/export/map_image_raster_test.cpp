// The grid side of the map image's chart passes: the depth-label filter, the mosaic's classes,
// the contour interval and level codes, contour cells, the triangle cases of the squares and the
// label clearance.
#include "export/map_image_raster.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace raster = mapimageraster;

TEST(MapImageRaster, LabelSpacingOfTheDensityEntry) {
    EXPECT_EQ(raster::LabelSpacing(0), 300);
    EXPECT_EQ(raster::LabelSpacing(1), 100);
    EXPECT_EQ(raster::LabelSpacing(2), 50);
    EXPECT_EQ(raster::LabelSpacing(7), 100);
}

TEST(MapImageRaster, LabelFilterKeepsEverySecondFifthOrTenthLevel) {
    const struct {
        double depth;
        int show, min, max;
        bool keep;
    } cases[] = {
        {7, 1, 0, 20, false},   {8, 1, 0, 20, true},   // step 4, shift 20
        {7, 0, 0, 20, true},                           // all
        {10, 2, 0, 20, true},   {8, 2, 0, 20, false},  // step 10
        {20, 3, 0, 20, true},   {10, 3, 0, 20, false}, // step 20
        {9, 1, 5, 25, true},    {7, 1, 5, 25, false},  // shift 20 (5 / 20) + 20 - 5 = 15
        {3.5, 1, 0, 10, false}, {4, 1, 0, 10, true},   // step 2.0 is real: 4 / 2 whole
        {7, 1, 12, 12, true},   {7, 3, 12, 12, true},  // an empty range keeps every label
    };
    for (const auto& c : cases)
        EXPECT_EQ(raster::KeepLabel(c.depth, c.show, c.min, c.max), c.keep)
            << c.depth << " " << c.show << " " << c.min << ".." << c.max;

    CKvrDataArray labels;
    for (double d : {6.0, 7.0, 8.0, 12.0}) {
        CKvrData l;
        l.depth = d;
        labels.Add(l);
    }
    raster::FilterLabels(labels, 1, 0, 20);
    ASSERT_EQ(labels.GetSize(), 2);
    EXPECT_EQ(labels[0].depth, 8.0);
    EXPECT_EQ(labels[1].depth, 12.0);
}

TEST(MapImageRaster, MosaicClassesFollowSensitivityAndContrast) {
    const auto mid = raster::MosaicClasses(50, 50);
    EXPECT_EQ(mid[112], 10); // trunc((112 - 102) 10 / 102 + 10)
    EXPECT_EQ(mid[102], 10);
    EXPECT_EQ(mid[1], 0);    // trunc(-101 10 / 102 + 10) = trunc(0.098...)
    EXPECT_EQ(mid[255], 20); // 25.0, clamped
    // More contrast: a steeper ramp around the same middle value, clamped at both ends.
    const auto steep = raster::MosaicClasses(50, 100);
    EXPECT_EQ(steep[102], 10);
    EXPECT_EQ(steep[20], 0);
    EXPECT_EQ(steep[200], 20);
    // More sensitivity: a lower middle value.
    EXPECT_EQ(raster::MosaicClasses(90, 50)[22], 10);
}

TEST(MapImageRaster, IntervalsFixedAndAutomatic) {
    EXPECT_EQ(raster::FixedInterval(1, true), 50);
    EXPECT_EQ(raster::FixedInterval(6, true), 1000);
    EXPECT_EQ(raster::FixedInterval(6, false), 3000);
    EXPECT_EQ(raster::FixedInterval(9, true), 200);
    const raster::Interval autoTen = raster::ContourInterval(0, true, 0, 10, 10);
    EXPECT_EQ(autoTen.step, 100);
    EXPECT_EQ(autoTen.base, 0);
    EXPECT_FALSE(autoTen.fixed);
    EXPECT_EQ(raster::ContourInterval(0, true, 2, 12, 20).step, 50);
    EXPECT_EQ(raster::ContourInterval(0, true, 2, 12, 20).base, 200);
    EXPECT_EQ(raster::ContourInterval(0, true, 7, 7, 10).step, 0); // empty range: no lines
    const raster::Interval fixed = raster::ContourInterval(3, true, 0, 10, 10);
    EXPECT_EQ(fixed.step, 200);
    EXPECT_TRUE(fixed.fixed);
}

TEST(MapImageRaster, LevelCodesAndContourCells) {
    CMapGrid grid(6), codes(6);
    grid.Fill(MAPGRID_EMPTY);
    codes.Fill(12345); // stale scratch
    grid[2][2] = 250;
    grid[3][2] = 310;
    grid[2][3] = 290;
    raster::LevelCodes(grid, codes, {2, 3, 2, 3}, 100, 0, 1.0);
    EXPECT_EQ(codes[2][2], 4);
    EXPECT_EQ(codes[3][2], 6);
    EXPECT_EQ(codes[2][3], 4);
    EXPECT_EQ(codes[3][3], raster::kNoLevel);
    // The ring around the box is written too, so no stale neighbour counts.
    EXPECT_EQ(codes[1][2], raster::kNoLevel);
    EXPECT_EQ(codes[4][4], raster::kNoLevel);
    EXPECT_EQ(codes[0][0], 12345);
    EXPECT_TRUE(raster::OnContour(codes, 2, 2));  // below its higher neighbour
    EXPECT_FALSE(raster::OnContour(codes, 3, 2)); // the higher side
    EXPECT_FALSE(raster::OnContour(codes, 3, 3)); // no data

    // Feet: 250 cm are 820.2 hundredths of a foot, with a base of 200.
    raster::LevelCodes(grid, codes, {2, 3, 2, 3}, 100, 200, 3.28084);
    EXPECT_EQ(codes[2][2], 2 * 9 - 2 * 3); // z = 3, offset -100: trunc(920.2 / 100) = 9
    // The minor sets of a fixed interval: z = 0 and the shift as offset.
    raster::LevelCodesShifted(grid, codes, {2, 3, 2, 3}, 100, 50, 1.0);
    EXPECT_EQ(codes[2][2], 4);
    EXPECT_EQ(codes[3][2], 4);
    EXPECT_EQ(codes[2][3], 4);
    // Below the first shifted level: its own code, so the line at the shift is drawn.
    raster::LevelCodesShifted(grid, codes, {2, 3, 2, 3}, 100, 260, 1.0);
    EXPECT_EQ(codes[2][2], -2);
    EXPECT_EQ(codes[3][2], 0);

    // No interval: nothing is written.
    codes.Fill(7);
    raster::LevelCodes(grid, codes, {2, 3, 2, 3}, 0, 0, 1.0);
    raster::LevelCodesShifted(grid, codes, {2, 3, 2, 3}, 0, 0, 1.0);
    EXPECT_EQ(codes[2][2], 7);
}

TEST(MapImageRaster, FixedLevelColourIsTheClassOfTheNearestLevel) {
    std::vector<double> asked;
    const auto classOf = [&asked](double metres) {
        asked.push_back(metres);
        return static_cast<int>(metres * 2);
    };
    EXPECT_EQ(raster::FixedLevelClass(260, 200, 1.0, classOf), 4); // level 1: (200 + 1) / 100
    EXPECT_DOUBLE_EQ(asked.back(), 2.01);
    EXPECT_EQ(raster::FixedLevelClass(5000, 2000, 1.0, classOf), 20); // 60.01 m: clamped
    EXPECT_EQ(raster::FixedLevelClass(0, 200, 1.0, [](double) { return -3; }), 0);
}

TEST(MapImageRaster, SquaresAreVisitedByTheirTriangleCases) {
    // Corner validity as bits: 1 (i, j), 2 (i + 1, j), 4 (i, j + 1), 8 (i + 1, j + 1).
    const char* expected[16] = {"", "", "", "e0", "", "e1", "",   "t0",
                                "", "", "", "t1", "", "t3", "t2", "t0t2"};
    for (int mask = 0; mask < 16; ++mask) {
        std::string got;
        const auto valid = [mask](int i, int j) {
            const int bit = (i == 1 ? 1 : 0) + (j == 1 ? 2 : 0);
            return (mask >> bit & 1) != 0;
        };
        int rowsDone = 0;
        raster::VisitSquares(
            {0, 1, 0, 1}, valid, [&got](int, int, int kind) { got += "t" + std::to_string(kind); },
            [&got](int, int, int run) { got += "e" + std::to_string(run); },
            [&rowsDone](int r, int rows) {
                rowsDone = r;
                EXPECT_EQ(rows, 1);
            });
        EXPECT_EQ(got, expected[mask]) << "mask " << mask;
        EXPECT_EQ(rowsDone, 1);
    }
}

TEST(MapImageRaster, LabelClearanceRadiiAndTheMarkedCells) {
    EXPECT_EQ(raster::ClearanceRadius(6, 0), 5); // trunc(10.8 0.5)
    EXPECT_EQ(raster::ClearanceRadius(6, 1), 8); // 7.5 rounded
    EXPECT_EQ(raster::ClearanceRadius(6, 2), 10);
    EXPECT_EQ(raster::ClearanceRadiusOnePixel(6, 1, 1), 9); // trunc(5.4) 1.5 = 8, plus 1
    EXPECT_EQ(raster::ClearanceRadiusOnePixel(6, 0, 0), 5);

    CMapGrid g(40);
    g.Fill(1);
    raster::ClearAround(g, 20, 15, 5, -1);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) {
            const bool inside = i >= 15 && i <= 24 && j >= 10 && j <= 19; // 10 x 10 cells
            EXPECT_EQ(g[i][j], inside ? -1 : 1) << i << ", " << j;
        }
    // Clamped at the grid's edges, and far-off labels mark nothing.
    g.Fill(1);
    raster::ClearAround(g, 1, 38, 3, -1);
    EXPECT_EQ(g[0][35], -1);
    EXPECT_EQ(g[3][39], -1);
    EXPECT_EQ(g[4][39], 1);
    EXPECT_EQ(g[0][34], 1);
    g.Fill(1);
    raster::ClearAround(g, 2147483647 - 2, -2147483647, 9, -1);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) ASSERT_EQ(g[i][j], 1);
}
