// The side-scan engine's geometry, Mercator conversion, gain correction and bottom-edge search.
#include "sonar/side_scan_math.h"
#include "support/positions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace sidescan;

using testsupport::At;

namespace {} // namespace

TEST(SideScanGeometry, CanvasCellsRoundTripThroughPositions) {
    const CKvrData origin = At(57.25, 11.5);
    EXPECT_EQ(LatLonToLocal(origin, origin, 8), (IntPoint{0, 0}));
    EXPECT_EQ(LatLonToLocal(origin, origin, 0), (IntPoint{0, 0}));
    // 10 m north is 80 cells up (south is +y) at 8 cells per metre.
    const CKvrData north = LocalToLatLon(origin, 0, 10, 0);
    EXPECT_EQ(LatLonToLocal(north, origin, 8), (IntPoint{0, -80}));
    EXPECT_EQ(LatLonToLocal(north, origin, 0), (IntPoint{0, 10}));
    struct Case {
        double x, y, scale;
    };
    for (const Case c :
         {Case{37, -21, 8}, Case{-150, -150, 1}, Case{2400, 1200, 8}, Case{-75, 40, 0}}) {
        const CKvrData p = LocalToLatLon(origin, c.x, c.y, c.scale);
        EXPECT_EQ(LatLonToLocal(p, origin, c.scale),
                  (IntPoint{static_cast<int>(c.x), static_cast<int>(c.y)}))
            << c.x << "," << c.y << " at " << c.scale;
    }
    // 30 m east and 40 m north are 50 m apart.
    EXPECT_NEAR(Distance(LocalToLatLon(origin, 30, 40, 0), origin), 50.0, 0.01);
}

TEST(SideScanGeometry, MercatorLimitsAndWrap) {
    CKvrData p;
    int northing = 15433198, easting = 0;
    EXPECT_TRUE(ConvertMercator(p, northing, easting, true));
    EXPECT_GT(p.lat, 79.0);
    for (int bad : {15433199, -15433199, 20000000}) {
        p.lat = 33;
        p.lon = 7;
        northing = bad;
        EXPECT_FALSE(ConvertMercator(p, northing, easting, true)) << bad;
        EXPECT_EQ(p.lat, 0.0);
        EXPECT_EQ(p.lon, 7.0); // untouched
    }
    // An easting past the date line wraps before it converts.
    CKvrData wrapped, direct;
    int n1 = 0, e1 = 20038301, n2 = 0, e2 = -20038299;
    ASSERT_TRUE(ConvertMercator(wrapped, n1, e1, true));
    ASSERT_TRUE(ConvertMercator(direct, n2, e2, true));
    EXPECT_EQ(e1, -20038299);
    EXPECT_EQ(wrapped.lon, direct.lon);
    EXPECT_NEAR(wrapped.lon, -180.0, 0.001);

    // Positions to Mercator and back.
    for (CKvrData q : {At(57.5, 11.2), At(-33.9, -70.6), At(0, 0), At(79.5, 179.9)}) {
        CKvrData back;
        int n = 0, e = 0;
        ASSERT_TRUE(ConvertMercator(q, n, e, false));
        ASSERT_TRUE(ConvertMercator(back, n, e, true));
        EXPECT_NEAR(back.lat, q.lat, 1e-5);
        EXPECT_NEAR(back.lon, q.lon, 1e-5);
    }
    CKvrData far = At(80.5, 10);
    int n = 7, e = 7;
    EXPECT_FALSE(ConvertMercator(far, n, e, false));
    EXPECT_EQ(n, 0);
    far = At(50, 180.5);
    EXPECT_FALSE(ConvertMercator(far, n, e, false));
    EXPECT_EQ(e, 0);
}

TEST(SideScanGain, TableBlockKeepsSamplesBeforeTheBottomAndClampsAtZero) {
    // 455 kHz at the bottom itself (cosine 1): band 4 sums to 0.56, so the correction is
    // trunc(0.56 x -8 + 40) = 35.
    struct Case {
        int bottom, index;
    };
    for (const Case c : {Case{50, 50}, Case{0, 0}, Case{-3, 0}}) {
        std::vector<uint8_t> s(200, 255);
        std::fill(s.begin(), s.begin() + 5, uint8_t{30});
        s[60] = 30;
        CorrectGain(s.data(), 200, 0, c.bottom, false, GainBlockOf(1));
        if (c.bottom > 0) {
            for (int i = 5; i < c.bottom; ++i) ASSERT_EQ(s[i], 255) << i;
        }
        EXPECT_EQ(s[c.index], c.index < 5 ? 0 : 255 - 35) << c.bottom;
        if (c.bottom == 50) {
            EXPECT_EQ(s[60], 0) << "a correction above the sample leaves 0";
        }
    }
}

TEST(SideScanGain, GenericCurveTakesMoreFromAForwardChannel) {
    constexpr int count = 300, bottom = 40;
    std::vector<uint8_t> forward(count, 150), reversed(count, 150);
    forward[100] = reversed[count - 1 - 100] = 0;
    CorrectGain(forward.data(), count, 0, bottom, false, GainBlockOf(0));
    CorrectGain(reversed.data(), count, count - 1, bottom, true, GainBlockOf(0));
    EXPECT_EQ(GainBlockOf(0), -1);
    for (int i = bottom; i < count; ++i) {
        const int f = forward[i], r = reversed[count - 1 - i];
        if (i == 100) {
            EXPECT_EQ(f, 0);
            EXPECT_EQ(r, 0);
        } else if (r >= 25 && r < 255) {
            EXPECT_EQ(f, r - 25) << i;
        }
    }
    for (int i = 0; i < bottom; ++i) EXPECT_EQ(forward[i], 150);
}

namespace {

//! Samples of an ideal bottom edge whose fit is best at candidate c.
std::vector<uint8_t> Edge(int count, int c, int q, int weak, int strong) {
    std::vector<uint8_t> s(static_cast<std::size_t>(count));
    const double u2 = weak * weak, v2 = strong * strong;
    for (int i = 0; i < count; ++i) {
        const int j = i - c;
        const double level = j < -q ? u2 : j > q ? v2 : u2 + (v2 - u2) * (j + q + 1) / (2 * q + 2);
        s[i] = static_cast<uint8_t>(std::lround(std::sqrt(level)));
    }
    return s;
}

} // namespace

TEST(SideScanBottomEdge, SearchesTheCandidatesThatFitInsideTheBlock) {
    constexpr int count = 1000;
    constexpr double range = 19.5; // 0.0195 m per sample: window 10, ramp 1
    const double m = range / count;
    struct Case {
        int edge;
        double depth;
        double expected;
    };
    for (const Case c :
         {Case{10, 0, 11 * m}, Case{count - 21, 0, (count - 20) * m}, Case{300, 0, 301 * m},
          Case{300, 5.8, 301 * m}, Case{4, 0, 11 * m}, Case{count - 17, 0, (count - 20) * m},
          // A depth far beyond the ping (a damaged file's) is kept as it is.
          Case{300, 4e8, 4e8}}) {
        const std::vector<uint8_t> s = Edge(count, c.edge, 1, 20, 220);
        EXPECT_NEAR(FindBottomEdge(s.data(), count, 0, c.depth, range, false), c.expected, 1e-9)
            << c.edge;
        // The same channel stored backwards.
        const std::vector<uint8_t> r(s.rbegin(), s.rend());
        EXPECT_NEAR(FindBottomEdge(r.data(), count, count - 1, c.depth, range, true), c.expected,
                    1e-9)
            << c.edge;
    }
}

TEST(SideScanBottomEdge, FineSpacingNeverReadsOutsideTheBlock) {
    // 0.005 m per sample: a half window of 40 samples; exact-size buffers let the address
    // sanitizer see any read outside.
    for (const int count : {1000, 120, 60}) {
        const double range = 0.005 * count;
        const std::vector<uint8_t> s = Edge(count, count / 2, 5, 10, 200);
        const std::vector<uint8_t> r(s.rbegin(), s.rend());
        for (const double depth : {0.0, -1.0, range * 0.5, range * 0.99}) {
            const double a = FindBottomEdge(s.data(), count, 0, depth, range, false);
            const double b = FindBottomEdge(r.data(), count, count - 1, depth, range, true);
            EXPECT_EQ(a, b);
            EXPECT_GE(a, 0.0);
            EXPECT_LE(a, range);
        }
    }
    // With nothing to search the given depth comes back, or 0 for a negative one.
    const std::vector<uint8_t> tiny(30, 7);
    EXPECT_EQ(FindBottomEdge(tiny.data(), 30, 0, -1000, 3.0, false), 0.0);
}
