#include "render/color_class.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace render;

namespace {

// Depth range 0..30 display units; the non-depth range deliberately different.
constexpr int kMin = 0, kMax = 30, kRangeMin = 0, kRangeMax = 100;

int DepthClass(double metres, int metric) {
    return GetColorClass(1, metres, metric, kMin, kMax, kRangeMin, kRangeMax);
}

struct Band {
    int result;
    int cls;
};

Band IsoBand(int v1, int v2, int metric, int minDepth, int maxDepth, int setting,
             int blackIsoLines = 1) {
    Band b{-1, -1};
    b.result =
        GetClassAndIsoBand(&b.cls, v1, v2, 100, metric, minDepth, maxDepth, setting, blackIsoLines);
    return b;
}

} // namespace

TEST(ColorClass, DepthInMetresAndFeet) {
    const struct {
        double metres;
        int metric;
        int cls;
    } cases[] = {
        {0.0, 1, 0},  {1.5, 1, 1},     {29.99, 1, 19}, {30.0, 1, 19},
        {-0.1, 1, 0}, {1000.0, 1, 19}, {3.0, 0, 6}, // 9.84252 ft of 0..30 ft
    };
    for (const auto& c : cases)
        EXPECT_EQ(DepthClass(c.metres, c.metric), c.cls)
            << c.metres << (c.metric ? " m" : " m in feet");
    EXPECT_EQ(DepthClass(std::numeric_limits<double>::quiet_NaN(), 1), 0);
    // Just below the high end the quotient rounds to 20 in floating point; the class stays 19.
    EXPECT_EQ(GetColorClassInRange(0, std::nextafter(0.0, -1.0), -3, 0, 1), 19);
}

TEST(ColorClass, OtherValuesUseTheColourRangeUnconverted) {
    EXPECT_EQ(GetColorClass(0, 50.0, 0, kMin, kMax, kRangeMin, kRangeMax), 10);
    EXPECT_EQ(GetColorClass(0, 99.9, 1, kMin, kMax, kRangeMin, kRangeMax), 19);
    EXPECT_EQ(GetColorClassInRange(1, 3.0, 0, 30, 0), 6);
    EXPECT_EQ(GetColorClassInRange(0, 3.0, 0, 30, 0), 2);
    EXPECT_EQ(GetColorClassScaled(0, 5000, 100, 0, kMin, kMax, kRangeMin, kRangeMax), 10);
}

TEST(ColorClass, EmptyOrInvertedRangeGivesTheEnds) {
    for (const int high : {10, 5}) {
        EXPECT_EQ(GetColorClassInRange(0, 9.99, 10, high, 1), 0);
        EXPECT_EQ(GetColorClassInRange(0, 10.0, 10, high, 1), 19);
        EXPECT_EQ(GetColorClassScaled(1, 999, 100, 1, 10, high, 0, 0), 0);
        EXPECT_EQ(GetColorClassScaled(1, 1000, 100, 1, 10, high, 0, 0), 19);
    }
}

TEST(ColorClass, ScaledDepthInFeetIsRoundedToHundredthsOfAFoot) {
    EXPECT_EQ(CentimetresToHundredthsOfFoot(305), 1001);
    EXPECT_EQ(CentimetresToHundredthsOfFoot(0), 0);
    // 3 cm = 9.84 hundredths of a foot, rounded to 10: class 2 of 0..1 ft, not 1.
    EXPECT_EQ(GetColorClassScaled(1, 3, 100, 0, 0, 1, 0, 0), 2);
    EXPECT_EQ(GetColorClassScaled(1, 150, 100, 1, kMin, kMax, 0, 0), 1);
    EXPECT_EQ(GetColorClassScaled(1, 2999, 100, 1, kMin, kMax, 0, 0), 19);
    // Extreme cells neither overflow nor leave 0..19.
    EXPECT_EQ(GetColorClassScaled(1, std::numeric_limits<int>::max(), 100, 0, kMin, kMax, 0, 0),
              19);
    EXPECT_EQ(GetColorClassScaled(1, std::numeric_limits<int>::min(), 100, 0, kMin, kMax, 0, 0), 0);
}

TEST(ColorClass, ContourSpacingBySetting) {
    const struct {
        int setting, metric, hundredths;
    } cases[] = {{1, 1, 50}, {1, 0, 100}, {3, 1, 200}, {6, 0, 3000},
                 {0, 1, 0},  {-2, 0, 0},  {7, 1, 100}, {40, 0, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(ContourSpacingHundredths(c.setting, c.metric), c.hundredths)
            << c.setting << ' ' << c.metric;
}

TEST(ColorClass, IsoBandEdges) {
    const struct {
        int v1, v2, metric, minDepth, maxDepth, setting, result, cls;
    } cases[] = {
        // Setting 1 in metres: edges every 50 cm.
        {149, 151, 1, 0, 30, 1, 1, 22}, // out class is the band number, not a colour class
        {151, 199, 1, 0, 30, 1, 0, 1},
        {199, 200, 1, 0, 30, 1, 1, 23},
        // Setting 0, range 0..30 m: the bands are the colour classes, edges every 150 cm.
        {149, 150, 1, 0, 30, 0, 1, 20},
        {150, 299, 1, 0, 30, 0, 0, 1},
        {2999, 3000, 1, 0, 30, 0, 1, 39},
        {3000, 3100, 1, 0, 30, 0, 0, 19},
        // A range that does not start at 0 puts the edges on its own class edges.
        {1099, 1100, 1, 10, 30, 0, 1, 20},
        {1100, 1199, 1, 10, 30, 0, 0, 1},
        // Setting 1 in feet: edges every foot; 30 cm is 0.98 ft, 31 cm 1.02 ft.
        {30, 31, 0, 0, 30, 1, 1, 20},
        {31, 60, 0, 0, 30, 1, 0, 0},
        // An unknown positive setting uses 1 m.
        {99, 101, 1, 0, 30, 9, 1, 20},
        {101, 199, 1, 0, 30, 9, 0, 0},
        // Far below zero the bands keep their width (edge at -1000 cm).
        {-1020, -980, 1, 0, 30, 1, 1, -1},
    };
    for (const auto& c : cases) {
        const Band b = IsoBand(c.v1, c.v2, c.metric, c.minDepth, c.maxDepth, c.setting);
        EXPECT_EQ(b.result, c.result) << c.v1 << ' ' << c.v2 << " setting " << c.setting;
        EXPECT_EQ(b.cls, c.cls) << c.v1 << ' ' << c.v2 << " setting " << c.setting;
    }
}

TEST(ColorClass, IsoBandOffGivesTheClampedClass) {
    EXPECT_EQ(IsoBand(149, 151, 1, 0, 30, 1, 0).result, 0);
    EXPECT_EQ(IsoBand(149, 151, 1, 0, 30, 1, 0).cls, 0);
    EXPECT_EQ(IsoBand(-5, 0, 1, 0, 30, 1, 0).cls, 0);
    EXPECT_EQ(IsoBand(4500, 0, 1, 0, 30, 1, 0).cls, 19);
    EXPECT_EQ(IsoBand(1500, 0, 1, 0, 30, 1, 0).cls, 10);
    // In feet the class is taken of the converted depth: 305 cm = 10.01 ft of 0..30 ft.
    EXPECT_EQ(IsoBand(305, 0, 0, 0, 30, 1, 0).cls, 6);
}

TEST(ColorClass, IsoBandWithAnEmptyRange) {
    for (const int maxDepth : {10, 4}) {
        // Setting 0 has no bands: no edge, class 0 below the range, 19 otherwise.
        EXPECT_EQ(IsoBand(999, 1001, 1, 10, maxDepth, 0).result, 0);
        EXPECT_EQ(IsoBand(999, 1001, 1, 10, maxDepth, 0).cls, 0);
        EXPECT_EQ(IsoBand(1000, 1001, 1, 10, maxDepth, 0).cls, 19);
        // A fixed spacing still finds its edges.
        EXPECT_EQ(IsoBand(999, 1001, 1, 10, maxDepth, 2).result, 1);
        EXPECT_EQ(IsoBand(1001, 1050, 1, 10, maxDepth, 2).cls, 19);
    }
}
