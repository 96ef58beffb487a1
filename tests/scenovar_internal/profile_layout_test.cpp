// The depth profile's layout: plot rectangle, axis tables, ticks, sample classes and points.
#include "scenovar/scene/BRV3dDisplayProfile.h"

#include <gtest/gtest.h>

using namespace scenovar;

// The range 75 is rounded up to the 100 row, whose 11 ticks stand 368 / 10 = 36.8 pixels apart
// from 16 to 384. Positions drop their fraction: 52.8 becomes 52 and 89.6 becomes 89.
TEST(ScenovarProfileLayout, TicksOfA400By300ProfileOf75Over25) {
    const ProfilePlot p = ProfilePlotRect(400, 300);
    EXPECT_DOUBLE_EQ(p.left, 16.0);
    EXPECT_DOUBLE_EQ(p.right, 384.0);
    const std::vector<ProfileTick> distance = ProfileDistanceTicks(p, 75);
    ASSERT_EQ(distance.size(), 11u); // the 100 row
    EXPECT_EQ(distance[0].position, 16);
    EXPECT_EQ(distance[1].position, 52);
    EXPECT_EQ(distance[2].position, 89);
    EXPECT_EQ(distance[10].position, 384);
    EXPECT_EQ(distance[3].label, 30);
    const std::vector<ProfileTick> depth = ProfileDepthTicks(p, 25);
    std::vector<int> ys, labels;
    for (const ProfileTick& t : depth) {
        ys.push_back(t.position);
        labels.push_back(t.label);
    }
    // Depth 0 has the largest y and deeper ticks count down from it, about 46.2 pixels a step,
    // because y grows upwards from the bottom of the viewport.
    EXPECT_EQ(ys, (std::vector<int>{276, 229, 183, 137, 91, 45}));
    EXPECT_EQ(labels, (std::vector<int>{0, 5, 10, 15, 20, 25}));
    // An odd viewport counts one pixel less.
    EXPECT_DOUBLE_EQ(ProfilePlotRect(401, 301).right, 384.0);
}

TEST(ScenovarProfileLayout, AxisRowsAndSamples) {
    struct Row {
        double value;
        int distanceMax, distanceTicks, depthMax, depthTicks;
    };
    // A row's maximum still belongs to that row: 50 stays on the 50 row and 51 moves to 100.
    // Beyond the last row the value is capped, so 5000 gets 1000. Tick counts include both ends.
    for (const Row& r : {Row{10, 50, 6, 20, 5},
                         {50, 50, 6, 50, 6},
                         {51, 100, 11, 100, 11},
                         {300, 500, 6, 500, 6},
                         {5000, 1000, 11, 1000, 11}}) {
        EXPECT_EQ(ProfileDistanceRow(r.value).maximum, r.distanceMax) << r.value;
        EXPECT_EQ(ProfileDistanceRow(r.value).ticks, r.distanceTicks) << r.value;
        EXPECT_EQ(ProfileDepthRow(r.value).maximum, r.depthMax) << r.value;
        EXPECT_EQ(ProfileDepthRow(r.value).ticks, r.depthTicks) << r.value;
    }
    // Hazard first, then the highlight range; land and the rest take the earth colour.
    EXPECT_EQ(ProfileSampleClass(3, 3, 2, 6), 0);
    EXPECT_EQ(ProfileSampleClass(5, 3, 2, 6), 1);
    EXPECT_EQ(ProfileSampleClass(7, 3, 2, 6), 2);
    EXPECT_EQ(ProfileSampleClass(-0.5, 3, 2, 6), 2);
    const ProfilePlot p = ProfilePlotRect(400, 300);
    double x, y;
    // Depth 30 is held at the axis limit of 25, which gives the same y of 45 as the 25 tick above.
    ProfileSamplePoint(p, 75, 25, 75, 30, &x, &y); // deeper than the axis: on the bottom edge
    EXPECT_DOUBLE_EQ(x, 384.0);
    EXPECT_DOUBLE_EQ(y, 45.0);
    ProfileSamplePoint(p, 75, 25, 0, 0, &x, &y);
    EXPECT_DOUBLE_EQ(y, 276.0);
}
