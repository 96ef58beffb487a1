// The map image's overlay and legend arithmetic: margins, marker pens, the coordinate grid and
// its labels, depth-label text and placement, the legend band, colour bar, numbers, scale bar
// and name box.
#include "export/map_image_legend.h"
#include "export/map_image_overlays.h"

#include "engine/tilt_service_codes.h"

#include <gtest/gtest.h>

namespace ov = mapimageoverlays;
namespace lg = mapimagelegend;

namespace {

// Compares the edges as they stand; nothing is normalised, so a rectangle with swapped edges
// differs from its ordered twin.
bool SameRect(const IntRect& a, const IntRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// ---- Overlays ----------------------------------------------------------------------------------

TEST(MapImageOverlays, MarginThickness) {
    EXPECT_EQ(ov::MarginThickness(1, 5), 0); // 5 - 3 - 2: nothing is whitened
    // All three cases fit 5 * first - 3 - second / 2 in whole numbers: here 15 - 3 - 1 = 11, and
    // below 5 - 3 - 4 = -2.
    EXPECT_EQ(ov::MarginThickness(3, 3), 11);
    // The result is not clamped at 0, so a caller must take zero and negative values alike as no
    // margin.
    EXPECT_LT(ov::MarginThickness(1, 8), 0);
}

TEST(MapImageOverlays, MarkerPenWidths) {
    // Pairs of list entry and pen width. Entries outside 0..3, on either side, fall back to width
    // 1.
    const int expected[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 5}, {4, 1}, {-1, 1}};
    for (const auto& e : expected) EXPECT_EQ(ov::MarkerPenWidth(e[0]), e[1]) << e[0];
}

TEST(MapImageOverlays, GridLadderAndFixedSteps) {
    // The ladder takes the largest step not above the value, and a value equal to a step takes
    // that step: 0.049 gives 0.02, 0.05 gives 0.05. Below the ladder the answer is 0.01, above it
    // 1.
    const double ladder[][2] = {{0.0, 0.01}, {0.019, 0.01}, {0.02, 0.02}, {0.049, 0.02},
                                {0.05, 0.05}, {0.1, 0.1},  {0.25, 0.2},  {0.5, 0.5},
                                {0.99, 0.5},  {1.0, 1.0},  {40.0, 1.0}};
    for (const auto& e : ladder) EXPECT_DOUBLE_EQ(ov::GridLadder(e[0]), e[1]) << e[0];
    const double fixed[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1};
    // Entries 1 to 7 name the steps directly, hence the i - 1 into the array.
    for (int i = 1; i <= 7; ++i)
        EXPECT_DOUBLE_EQ(ov::GridStepMinutes(i, 1, 0, 1, 0), fixed[i - 1]) << i;
    // An entry past the list gets 0.1 minutes.
    EXPECT_DOUBLE_EQ(ov::GridStepMinutes(9, 1, 0, 1, 0), 0.1);
}

TEST(MapImageOverlays, AutoGridOverAHalfMinuteOfLatitude) {
    const double north = 57 + 3.95 / 60, south = 57 + 3.45 / 60;
    const double west = 11.0, east = 11.0 + 2.0 / 60; // wider east-west
    // Entry 0 picks the step from the area. The order is north, south, east, west, while GridLines
    // below takes the lower bound first.
    const double s = ov::GridStepMinutes(0, north, south, east, west);
    EXPECT_DOUBLE_EQ(s, 0.2);
    const std::vector<double> lines = ov::GridLines(south, north, s);
    // Between 3.45 and 3.95 minutes lie two multiples of 0.2: 3.6 and 3.8. The assertion also
    // guards the indexing that follows.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(ov::LatitudeLabel(lines[0]), QString::fromUtf8("N 57\u00B0 03.60'"));
    EXPECT_EQ(ov::LatitudeLabel(lines[1]), QString::fromUtf8("N 57\u00B0 03.80'"));
    // The step is in minutes but the lines are in degrees; the label's two decimals would hide a
    // small error in the position.
    EXPECT_NEAR(lines[0], 57 + 3.6 / 60, 1e-12);
}

TEST(MapImageOverlays, GridLinesWestAndSouth) {
    // Not above 0: the first line is at the step's multiple toward zero, at or east of `low`.
    const std::vector<double> lines = ov::GridLines(-11.5, -11.5 + 0.5 / 60, 0.2);
    // In minutes the range runs from -690 to -689.5, which holds -690, -689.8 and -689.6; the next
    // line, -689.4, is past the end.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0], -11.5, 1e-12);
    // The letter replaces the sign. Longitudes have three degree digits and no space after the
    // letter, latitudes two digits and a space.
    EXPECT_EQ(ov::LongitudeLabel(-11.5), QString::fromUtf8("W011\u00B0 30.00'"));
    EXPECT_EQ(ov::LongitudeLabel(8.25), QString::fromUtf8("E008\u00B0 15.00'"));
    EXPECT_EQ(ov::LatitudeLabel(-33.5), QString::fromUtf8("S 33\u00B0 30.00'"));
    // A step of 0 is allowed and gives no lines.
    EXPECT_TRUE(ov::GridLines(1, 2, 0).empty());
}

TEST(MapImageOverlays, GridLabelBoxes) {
    // The box stands right of and above its point: left 10 + 3, right 13 + 80 + 2, bottom 100 - 2,
    // top 98 - 16 - 2.
    EXPECT_TRUE(SameRect(ov::LatitudeLabelBox({10, 100}, {80, 16}), {13, 80, 95, 98}));
    // Centred on the line: half of 81 is 40, plus 2 gives 42 to each side of 200. The top is 3
    // below the point.
    EXPECT_TRUE(SameRect(ov::LongitudeLabelBox({200, 0}, {81, 16}), {158, 3, 242, 21}));
    // Near an edge a label is moved in whole; inside it stays; a box wider than the image
    // starts at its west edge.
    EXPECT_TRUE(SameRect(ov::MovedInside({-40, 3, 44, 21}, 900, 600), {0, 3, 84, 21}));
    // Moved left by 44, so the width of 84 stays whole.
    EXPECT_TRUE(SameRect(ov::MovedInside({860, 3, 944, 21}, 900, 600), {816, 3, 900, 21}));
    EXPECT_TRUE(SameRect(ov::MovedInside({13, -6, 95, 12}, 900, 600), {13, 0, 95, 18}));
    EXPECT_TRUE(SameRect(ov::MovedInside({158, 3, 242, 21}, 900, 600), {158, 3, 242, 21}));
    EXPECT_TRUE(SameRect(ov::MovedInside({-10, 3, 100, 21}, 50, 600), {0, 3, 110, 21}));
    EXPECT_EQ(ov::LabelFontHeight(3, 5), 24);
    EXPECT_EQ(ov::LabelFontHeight(1, 1), 1);
}

TEST(MapImageOverlays, DepthLabelTexts) {
    // The second argument is the number of decimals. The text is rounded, not cut, as 7.46 giving
    // "7.5" shows.
    EXPECT_EQ(ov::DepthLabelText(7.46, 0), "7");
    EXPECT_EQ(ov::DepthLabelText(7.5, 0), "8");
    EXPECT_EQ(ov::DepthLabelText(7.46, 1), "7.5");
    EXPECT_EQ(ov::DepthLabelText(7.456, 2), "7.46");
}

TEST(MapImageOverlays, DepthLabelPlacement) {
    // Horizontal: reference left of the pixel by half the text, down by half the height less
    // a quarter of the font's.
    const ov::DepthLabelPlacement flat = ov::PlaceDepthLabel({100, 50}, 900, false, {20, 16}, 16, 3);
    EXPECT_EQ(flat.reference.x, 99 - 10);
    EXPECT_EQ(flat.reference.y, 50 + 4);
    EXPECT_TRUE(SameRect(flat.box, {99 - 22, 50 + 16 - 18, 99 + 22, 50 + 16 + 18}));
    // Slanted by 90 degrees: the half width goes down, the half height to the left.
    const ov::DepthLabelPlacement up = ov::PlaceDepthLabel({100, 50}, 900, true, {20, 16}, 16, 2);
    // The angle is in tenths of a degree. The cosine of 90 degrees is not exactly 0 in floating
    // point, so truncation gives 3 and not 4; rounding instead would move the label by a pixel.
    EXPECT_EQ(up.reference.x, 99 - (-3)); // trunc(10 cos - 4 sin) = trunc(-3.99..)
    EXPECT_EQ(up.reference.y, 50 + 10);
    // The vertical half is at least 1.
    EXPECT_EQ(ov::PlaceDepthLabel({0, 0}, 0, false, {0, 2}, 40, 1).reference.y, 1);
}

TEST(MapImageOverlays, BoxedLabelsOnTheTiltCode) {
    // The cases below depend on 713 carrying this service, so the test stops here if it does not.
    ASSERT_TRUE(tilt::Is(713, tilt::Service::BoxedDepthLabels));
    EXPECT_TRUE(ov::DepthLabelBoxed(713, false, false));
    // The first flag being true suppresses the box, even against the second flag in the last case.
    // With it false, either the code or the second flag is enough.
    EXPECT_FALSE(ov::DepthLabelBoxed(713, true, false));
    EXPECT_FALSE(ov::DepthLabelBoxed(0, false, false));
    EXPECT_TRUE(ov::DepthLabelBoxed(0, false, true));
    EXPECT_FALSE(ov::DepthLabelBoxed(0, true, true));
}

TEST(MapImageOverlays, TrackGaps) {
    // Exactly 100 in both directions is still no gap. The sign does not matter, and one direction
    // beyond 100 is enough.
    EXPECT_FALSE(ov::TrackGap(100, -100));
    EXPECT_TRUE(ov::TrackGap(100.5, 0));
    EXPECT_TRUE(ov::TrackGap(0, -101));
}

// ---- Legend ------------------------------------------------------------------------------------

TEST(MapImageLegend, ScaleAndBand) {
    EXPECT_EQ(lg::LegendScale(999), 1);
    EXPECT_EQ(lg::LegendScale(2400), 2);
    const int h = 1000, k = 2;
    // Rows count downwards, so heights above the lower edge are h minus the result. With k = 2
    // they are 120, 70 and 100, that is 60, 35 and 50 for each unit of scale.
    EXPECT_EQ(h - lg::BandTop(h, k), 120);
    EXPECT_EQ(lg::MiddleLine(h, k), 930);
    EXPECT_EQ(lg::BoxTop(h, k), 900);
}

TEST(MapImageLegend, ColourBoxes) {
    const std::vector<lg::ColourBox> boxes = lg::ColourBoxes(10, 900, 2, false);
    ASSERT_EQ(boxes.size(), 21u);
    EXPECT_TRUE(SameRect(boxes[0].rect, {50, 900, 70, 920}));
    EXPECT_EQ(boxes[0].rect.Width(), 20);
    // Boxes are 10 k wide and start 20 k right of the given left edge: 50 + 19 * 20 = 430.
    EXPECT_TRUE(SameRect(boxes[19].rect, {430, 900, 450, 920}));
    EXPECT_EQ(boxes[19].colourClass, 19);
    // The extra last piece overlaps box 19 by 4 pixels, reaches 2 past it and has the same class.
    EXPECT_TRUE(SameRect(boxes[20].rect, {446, 900, 452, 920}));
    EXPECT_EQ(boxes[20].colourClass, 19);

    const std::vector<lg::ColourBox> bars = lg::ColourBoxes(5, 100, 1, true);
    ASSERT_EQ(bars.size(), 11u);
    EXPECT_TRUE(SameRect(bars[10].rect, {5 + 19 + 200, 100, 5 + 22 + 200, 110}));
    EXPECT_EQ(bars[10].colourClass, 20);
    // In this mode there are half as many boxes, and each takes every second class: index 3 gives
    // 6, index 10 gives 20.
    EXPECT_EQ(bars[3].colourClass, 6);
}

TEST(MapImageLegend, RangeNumbers) {
    struct Case {
        int min, max;
        bool metres, bottom;
        const char *low, *middle, *high;
    } cases[] = {{0, 15, true, false, "0", "7.5", "15m"},
                 {0, 15, false, false, "0", "7.5", "15ft"},
                 {0, 15, true, true, "0", "7.5", "15"},
                 {2, 20, true, false, "2", "11", "20m"}};
    // The middle is the mean, with a decimal only where needed: 7.5 for 0..15, 11 for 2..20. The
    // unit stands on the high number alone and is dropped when bottom is set.
    for (const Case& c : cases) {
        const lg::DepthNumbers n = lg::RangeNumbers(c.min, c.max, c.metres, c.bottom);
        EXPECT_EQ(n.low, c.low);
        EXPECT_EQ(n.middle, c.middle);
        EXPECT_EQ(n.high, c.high);
    }
}

TEST(MapImageLegend, ScaleBars) {
    struct Case {
        int width;
        bool metric;
        int metres;
        const char* text;
    } cases[] = {
        {180, true, 20, "20m"},       {1000, false, 185, "0.10nm"}, {20, true, 5, "5m"},
        {4999, true, 500, "500m"},    {5000, true, 1000, "1000m"},  {12000, true, 2000, "2000m"},
        {30000, true, 5000, "5000m"}, {60, false, 6, "20ft"},       {600, false, 61, "200ft"},
        {2000, false, 371, "0.20nm"},
        // Beyond the feet ladder: 0.5 nm, 1 nm, 2 nm ...
        {5000, false, 926, "0.50nm"}, {10000, false, 1852, "1.00nm"},
        {20000, false, 3704, "2.00nm"}, {50000, false, 9260, "5.00nm"}};
    for (const Case& c : cases) {
        const lg::ScaleBar bar = lg::ScaleBarFor(c.width, c.metric);
        // The bar's length is kept in whole metres even where the text is in feet: 20 ft are 6.096
        // m, stored as 6.
        EXPECT_EQ(bar.metres, c.metres) << c.width << (c.metric ? " m" : " ft");
        EXPECT_EQ(bar.text, c.text) << c.width;
    }
    EXPECT_EQ(lg::ScaleBarFor(180, true).metres * 3, 60); // 60 px at 3 px a metre
}

TEST(MapImageLegend, NameBoxAndFont) {
    // The wider of the two widths plus 10 for each unit of scale: 120 + 20 here, 200 + 10 below.
    EXPECT_EQ(lg::NameBoxWidth(0, 120, 2), 140);
    EXPECT_EQ(lg::NameBoxWidth(200, 120, 1), 210);
    EXPECT_EQ(lg::PointFontHeight(1), -13);
    // Not twice -13, so scaling comes before rounding: 10 points at 96 dpi are 13.33 pixels,
    // doubled 26.67.
    EXPECT_EQ(lg::PointFontHeight(2), -27);
    EXPECT_EQ(lg::CreditText(), "Mapping by Marevo");
}
