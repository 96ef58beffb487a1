// The histogram's counts, automatic levels, marker and level conversions and marker dragging.
#include "sonar/side_scan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Presses are taken from 5 below the bars and refused at 4 and at 16, as the band test further
// down checks, so 10 leaves room on both sides.
constexpr int kBand = CHistogram::kTop + CHistogram::kBarHeight + 10; // inside the press band

// Drags a marker from its shown position by dx; true when the press grabbed it.
bool Drag(CHistogram& h, int markerValue, int dx) {
    // A marker value is also its pixel offset from the left edge, so dx moves the marker by the
    // same number of values.
    const int x = CHistogram::kLeft + markerValue;
    if (!h.Press(x, kBand)) return false;
    h.MoveTo(x + dx);
    return h.Release();
}

} // namespace

TEST(Histogram, MiddleLevelsPutTheMarkersAtZeroAnd204) {
    int low, high;
    CHistogram::MarkersFromLevels(50, 50, low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 204);
    int s, c;
    CHistogram::LevelsFromMarkers(0, 204, s, c);
    EXPECT_EQ(s, 50);
    EXPECT_EQ(c, 50);
}

TEST(Histogram, DraggedMarkersStayInsideAndApart) {
    struct Case {
        const char* what;
        int marker; // -1 low, 1 high
        int dx;
        int low, high;
    };
    // Levels 50 and 50 start the markers at 0 and 204. A dragged marker stops 5 short of the
    // other: low ends at 204 - 5 = 199, high at 0 + 5 = 5.
    const Case cases[] = {
        {"low past the high one", -1, 400, 199, 204},
        {"low far left", -1, -300, 0, 204},
        {"high past the low one", 1, -400, 0, 5},
        {"high far right", 1, 300, 0, 255},
        {"low a little", -1, 30, 30, 204},
    };
    for (const Case& c : cases) {
        CHistogram h;
        h.m_sensitivity = 50;
        h.m_contrast = 50;
        int low, high;
        h.ShownMarkers(low, high);
        ASSERT_TRUE(Drag(h, c.marker < 0 ? low : high, c.dx)) << c.what;
        EXPECT_EQ(h.m_lowMarker, c.low) << c.what;
        EXPECT_EQ(h.m_highMarker, c.high) << c.what;
        EXPECT_EQ(h.m_changed, 1);
        EXPECT_GE(h.m_sensitivity, 0);
        EXPECT_LE(h.m_sensitivity, 100);
        EXPECT_GE(h.m_contrast, 0);
        // The limit matters for markers 199 and 204: ln(403 / 5) * 25 + 50.5 is about 160.
        EXPECT_LE(h.m_contrast, 100);
        int s, con;
        CHistogram::LevelsFromMarkers(c.low, c.high, s, con);
        EXPECT_EQ(h.m_sensitivity, s) << c.what;
        EXPECT_EQ(h.m_contrast, con) << c.what;
    }
}

TEST(Histogram, OnlyPressesInTheBandNearAMarkerGrab) {
    CHistogram h;
    h.m_sensitivity = 50;
    h.m_contrast = 50;
    const int base = CHistogram::kTop + CHistogram::kBarHeight;
    const int x = CHistogram::kLeft + 204;
    // x is exactly on the high marker, so only the height can refuse these two presses.
    EXPECT_FALSE(h.Press(x, base + 4));
    EXPECT_FALSE(h.Press(x, base + 16));
    // The grab reaches 3 pixels to the side, not 4.
    EXPECT_FALSE(h.Press(x + 4, base + 10));
    EXPECT_FALSE(h.Press(CHistogram::kLeft + 100, base + 10));
    EXPECT_EQ(h.m_changed, 0);
    EXPECT_FALSE(h.Release()); // no drag: nothing to post
    EXPECT_TRUE(h.Press(x + 3, base + 5));
    EXPECT_EQ(h.m_dragged, 1);
    EXPECT_TRUE(h.Release());
    EXPECT_EQ(h.m_highMarker, 204); // not moved
}

TEST(Histogram, AnEmptyMosaicCountsNothing) {
    CHistogram h;
    const CMosaicRows zeros(8, std::vector<uint8_t>(8, 0));
    EXPECT_FALSE(h.CountImage(zeros, 8, true));
    // The zeros are still counted; the false result says that no pixel held an echo.
    EXPECT_EQ(h.m_zeroCount, 64);
}

TEST(Histogram, CountsOnlyAtOneGiveNoLevels) {
    CHistogram h;
    // Unusual levels, so that a refused AutoLevels which wrote anything would show.
    h.m_sensitivity = 33;
    h.m_contrast = 44;
    const CMosaicRows ones(8, std::vector<uint8_t>(8, 1));
    EXPECT_TRUE(h.CountImage(ones, 8, true));
    EXPECT_EQ(h.m_counts[1], 64); // nothing to scale against
    EXPECT_FALSE(h.AutoLevels());
    EXPECT_EQ(h.m_sensitivity, 33);
    EXPECT_EQ(h.m_contrast, 44);
}

TEST(Histogram, AUniformHistogramTakesMarkers25OutsideItsTails) {
    CHistogram h;
    CMosaicRows rows(254, std::vector<uint8_t>(254, 0));
    // Each row is the one above shifted by one and holds every value from 2 to 255 once, so 254
    // rows give 254 pixels per value.
    for (int i = 0; i < 254; ++i)
        for (int j = 0; j < 254; ++j) rows[i][j] = static_cast<uint8_t>(2 + (i + j) % 254);
    ASSERT_TRUE(h.CountImage(rows, 254, false));
    h.m_lowMarker = 17;
    h.m_highMarker = 99;
    ASSERT_TRUE(h.AutoLevels());
    // 254 values of 254 pixels each: 2.5 % is 1612 pixels, passed within the 7th value.
    const int lower = 2 + 6, upper = 255 - 6;
    int s, c;
    // The tails are 8 and 249, so the markers passed are -17 and 274, beyond the 0 to 255 that
    // dragging allows.
    CHistogram::LevelsFromMarkers(lower - 25, upper + 25, s, c);
    EXPECT_EQ(h.m_sensitivity, s);
    // Integer division: 257 / 4 is 64, giving 37.
    EXPECT_EQ(h.m_sensitivity, 101 - (lower + upper) / 4);
    // ln(257 / 291) * 25 + 50.5 is about 47.4, cut to 47.
    EXPECT_EQ(h.m_contrast,
              static_cast<int>(std::trunc(std::log((lower + upper) / double(upper - lower + 50)) * 25 + 50.5)));
    EXPECT_EQ(h.m_lowMarker, 17); // the stored markers are left alone
    EXPECT_EQ(h.m_highMarker, 99);
}
