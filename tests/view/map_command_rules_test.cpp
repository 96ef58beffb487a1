/*
 * Checks the pure rules behind the map commands with plain numbers, so no view or worker thread is
 * needed. The rules cover where a map centred ahead of the boat goes, which grid and mosaic shifts
 * are allowed, and which depth range suits a set of soundings or a demo file. Most checks are
 * tables that sit on both sides of a limit, so moving a limit by one cell fails a row.
 */
#include "view/map_command_rules.h"

#include "engine/coordinates.h"
#include "engine/map_grid.h"
#include "support/positions.h"

#include <gtest/gtest.h>

using testsupport::At;

namespace {} // namespace

TEST(MapCommandRules, AheadCentreLiesAlongTheLastStep) {
    const CKvrData boat = At(58.0, 12.0);
    // Due north: (3 N - 3) / 8 = 772 m ahead for N = 2061.
    CKvrData c = mapcmd::AheadCentre(boat, At(57.999, 12.0), At(58.0, 12.0), 2061);
    IntPoint offset = coords::LatLonToLocal(c.lat, c.lon, boat.lat, boat.lon, 1);
    EXPECT_EQ(offset.x, 0);
    EXPECT_EQ(offset.y, -772); // y grows south

    // Mostly west with a little south: 772 m west, south by the ratio of the extents.
    const double cosLat = std::cos(58.0 * 3.1416 / 180);
    // The step runs 0.0005 degrees south and, after scaling by cosLat, about 0.00106 west. The
    // larger extent takes the full 772 m and the other follows in proportion, about 364 m south.
    c = mapcmd::AheadCentre(boat, At(58.0005, 12.002), At(58.0, 12.0), 2061);
    offset = coords::LatLonToLocal(c.lat, c.lon, boat.lat, boat.lon, 1);
    EXPECT_EQ(offset.x, -772);
    EXPECT_NEAR(offset.y, 772 * 0.0005 / (0.002 * cosLat), 1.0);

    // A step of no length keeps the boat's position.
    c = mapcmd::AheadCentre(boat, At(58.0, 12.0), At(58.0, 12.0), 2061);
    EXPECT_EQ(c.lat, boat.lat);
    EXPECT_EQ(c.lon, boat.lon);
}

TEST(MapCommandRules, GridShiftStaysInsideTheNominalSizeAndTheGrid) {
    const int nominal = 2001, n = 2061;
    const ActiveWindow whole{0, n, 0, n};
    // Positive x moves rows towards 0, so 1096 puts last row 1099 on row 3. With -1058 first row
    // 1000 lands on 2058, which is N - 3. Columns follow the same rule with y.
    const ActiveWindow window{1000, 1100, 900, 1300}; // rows 1000..1099, columns 900..1299
    struct Case {
        int x, y;
        ActiveWindow w;
        bool expected;
    };
    const Case cases[] = {
        {5, 5, whole, true},
        {nominal - 12, 0, whole, true},
        {nominal - 11, 0, whole, false},
        {0, -(nominal - 11), whole, false},
        {1096, 0, window, true}, // last row 1099 - 3
        {1097, 0, window, false},
        {-1058, 0, window, true}, // N - first row - 3 = 1058
        {-1059, 0, window, false},
        {0, 1296, window, true},
        {0, 1297, window, false},
        {0, -1158, window, true},
        {0, -1159, window, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapcmd::CanShiftGrid(c.x, c.y, nominal, n, c.w), c.expected)
            << c.x << ", " << c.y;

    // The mosaic: k pixels per cell and its drawn window in mosaic pixels.
    const int k = 4, size = (n - 1) * k + 1;
    EXPECT_TRUE(mapcmd::CanShiftMosaic(10, -10, k, n, ActiveWindow{0, size, 0, size}));
    EXPECT_FALSE(mapcmd::CanShiftMosaic(n - 2, 0, k, n, ActiveWindow{0, size, 0, size}));
    // Shifts are in cells but the window is in mosaic pixels: 10 cells are 40 pixels, past the
    // last drawn row, 39.
    EXPECT_FALSE(mapcmd::CanShiftMosaic(10, 0, k, n, ActiveWindow{0, 40, 0, size}));
}

TEST(MapCommandRules, DepthRangeFromSoundings) {
    struct Case {
        double shallowest, deepest;
        bool feet;
        int max, min;
    };
    // Feet limits are multiples of 5: 3.5 m is 11.5 ft and gives 5. A minimum never drops below 0,
    // as 1.5 m shows.
    const Case cases[] = {
        {1.5, 9.1, true, 35, 0}, // 9.1 m is 29.9 ft
        {3.5, 9.1, true, 35, 5},
        {1.5, 9.1, false, 11, 0},
        {4.7, 12.3, false, 14, 2},
    };
    for (const Case& c : cases) {
        const mapcmd::DepthRange r = mapcmd::RangeFromSoundings(c.shallowest, c.deepest, c.feet);
        EXPECT_EQ(r.max, c.max) << c.deepest;
        EXPECT_EQ(r.min, c.min) << c.shallowest;
    }
}

TEST(MapCommandRules, DemoFilesByTheEndOfTheirPath) {
    struct Case {
        const char* path;
        bool feet;
        int max, min;
    };
    // Feet limits are not converted metres: 5 m is 16.4 ft, yet reefdemo.add expects 19.
    const Case cases[] = {
        {"/d/reefdemo.add", false, 27, 5},   {"/d/reefdemo.add", true, 89, 19},
        {"/d/reckdemo.add", true, 250, 196}, {"/d/swe.add", false, 30, 5},
        {"/d/bus.add", false, 35, 5},        {"/d/us.add", true, 110, 10},
    };
    for (const Case& c : cases) {
        const auto r = mapcmd::DemoDepthRange(QString::fromLatin1(c.path), c.feet);
        // Must stop here on an empty result, since r is dereferenced below.
        ASSERT_TRUE(r.has_value()) << c.path;
        EXPECT_EQ(r->max, c.max) << c.path;
        EXPECT_EQ(r->min, c.min) << c.path;
    }
    // The match is case-sensitive, and an unknown name gives no range.
    EXPECT_FALSE(mapcmd::DemoDepthRange(QStringLiteral("/d/US.ADD"), false));
    EXPECT_FALSE(mapcmd::DemoDepthRange(QStringLiteral("/d/lake.add"), false));
}
