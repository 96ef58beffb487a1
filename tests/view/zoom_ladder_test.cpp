/*
 * Checks the zoom arithmetic by itself, with plain numbers and no view. Most tests run a table of
 * cases through one function and print the inputs when a case fails. Chart steps are rungs of a
 * fixed ladder from 4 to 3000, while tile scales are powers of two.
 */
#include "view/zoom_ladder.h"

#include <gtest/gtest.h>

TEST(ZoomLadder, StepsOneRungAndTheFinestStepsNeedAFineMosaic) {
    struct Case {
        int step;
        bool in;
        bool mosaicShown;
        int k;
        int expected;
    };
    // Going in to 8 succeeds with k 8 but not 4, and going in to 4 with k 16 but not 8, in both
    // cases with the mosaic shown. Going out needs no mosaic, and 100, which is no rung, is
    // returned unchanged.
    const Case cases[] = {
        {3000, true, false, 1, 1500},  {1500, true, false, 1, 960},   {960, true, false, 1, 480},
        {30, true, false, 1, 15},      {15, true, false, 32, 15},     {15, true, true, 4, 15},
        {15, true, true, 8, 8},        {8, true, true, 8, 8},         {8, true, true, 16, 4},
        {4, true, true, 32, 4},        {100, true, false, 1, 100},    {4, false, false, 1, 8},
        {8, false, false, 1, 15},      {15, false, false, 1, 30},     {960, false, false, 1, 1500},
        {1500, false, false, 1, 3000}, {3000, false, false, 1, 3000}, {100, false, false, 1, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoom::NextStep(c.step, c.in, c.mosaicShown, c.k), c.expected)
            << c.step << (c.in ? " in" : " out") << " shown " << c.mosaicShown << " k " << c.k;
}

TEST(ZoomLadder, TileZoomStopsAtFourAndAt32768) {
    double scale = 16384;
    for (int i = 0; i < 20; ++i) scale = zoom::NextTileZoom(scale, true);
    // Exact comparison works because a double holds powers of two without rounding.
    EXPECT_EQ(scale, 4);
    for (int i = 0; i < 20; ++i) scale = zoom::NextTileZoom(scale, false);
    EXPECT_EQ(scale, 32768);
}

TEST(ZoomLadder, FitToWindow) {
    struct Case {
        int nominal, width, height, expected;
    };
    // The cases fit b = nominal * 120 / shorter side, cut to a whole number, then the first rung
    // not below b: 501 * 120 / 1500 = 40 gives 60.
    const Case cases[] = {
        {2001, 1000, 700, 480}, // b = 343
        {501, 2000, 1500, 60},  // b = 40
        {501, 50, 50, 960},     // counts as 100 pixels: b = 601, 960 at most
        {7001, 300, 300, 3000}, // b = 2800
        {1001, 100, 100, 1500}, // b = 1201
        {10, 1000, 1000, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoom::FitToWindow(c.nominal, c.width, c.height), c.expected)
            << c.nominal << " in " << c.width << " x " << c.height;
}

TEST(ZoomLadder, FitToBackground) {
    struct Case {
        double ground;
        unsigned width, height;
        int gridSize, expected;
    };
    // Here f is ground * 120, and rung 120 is accepted up to f = 180. In the limited case g = (561
    // + 1000) / 1000, so f is about 187 and 240 is needed.
    const Case cases[] = {
        {2.0, 400, 300, 2061, 240}, // f = 240: 120 would show 180 only
        {1.5, 400, 300, 2061, 120}, // f = 180
        {0.1, 400, 300, 2061, 15},  // f = 12
        {7.0, 400, 300, 2061, 960}, // f = 840: 960 at most
        {20.0, 400, 300, 10061, 3000},
        // A span beyond the grid plus 1000 m is limited: 50 m x 1000 px, grid 561: g = 1.561.
        {50.0, 1000, 1000, 561, 240},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoom::FitToBackground(c.ground, c.width, c.height, c.gridSize), c.expected)
            << c.ground;
}

TEST(ZoomLadder, TileZoomScaleFromTheChartZoom) {
    struct Case {
        int step;
        double lat, expected;
    };
    // The results match step / 120 / cos(lat) raised to a power of two, from 2 to 32768. At the
    // equator 480 gives exactly 4, while near the pole the cosine almost vanishes and the upper
    // limit applies.
    const Case cases[] = {
        {60, 0, 2},     {480, 0, 4}, {480, 60, 16}, // 8 and a little over at 60 degrees
        {3000, 45, 64}, {240, 0, 2}, {3000, 89.999, 32768},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zoom::TileZoomScale(c.step, c.lat), c.expected) << c.step << " at " << c.lat;
}
