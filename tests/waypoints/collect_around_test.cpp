#include "waypoints/waypoints.h"

#include <gtest/gtest.h>

namespace {

CKvrData At(double lat, double lon) {
    CKvrData k;
    k.lat = lat;
    k.lon = lon;
    return k;
}

// One metre in degrees of latitude on the program's sphere.
constexpr double kDegPerMetre = 180.0 / 20011992.0;

} // namespace

TEST(CWaypoints, OffsetIsWholeMetresEastAndNorth) {
    const CKvrData ref = At(57.0, 11.0);
    EXPECT_EQ(CWaypoints::GetOffsetMetres(ref, ref), (IntPoint{0, 0}));
    EXPECT_EQ(CWaypoints::GetOffsetMetres(At(57.0 + 100 * kDegPerMetre, 11.0), ref),
              (IntPoint{0, 100}));
    EXPECT_EQ(CWaypoints::GetOffsetMetres(At(57.0 - 2.7 * kDegPerMetre, 11.0), ref),
              (IntPoint{0, -3}));
    // East offsets shrink with the cosine of the position's latitude.
    const IntPoint east =
        CWaypoints::GetOffsetMetres(At(60.0, 11.0 + 1000 * kDegPerMetre), At(60.0, 11.0));
    EXPECT_EQ(east.x, 500);
    EXPECT_EQ(east.y, 0);
}

TEST(CWaypoints, CollectAroundKeepsStoreOrderWithinTheSquare) {
    CWaypoints wp;
    wp.m_points.Add(At(57.0 + 900 * kDegPerMetre, 11.0));  // 900 m north: inside
    wp.m_points.Add(At(57.0 - 1100 * kDegPerMetre, 11.0)); // 1100 m south: outside
    wp.m_points.Add(At(57.0, 11.0));                       // the centre
    wp.m_points.Add(At(57.0, 11.0 + 0.05));                // about 3 km east: outside
    wp.m_visible = {3, 2, 1};

    wp.CollectAround(At(57.0, 11.0), 1000.0);

    EXPECT_EQ(wp.m_visible, (std::vector<int>{0, 2}));
    EXPECT_EQ(wp.m_visibleCount, 2);
    EXPECT_EQ(wp.m_collectRange, 1000.0);

    wp.CollectAround(At(57.0, 11.0), 1100.0); // the edge counts as inside
    EXPECT_EQ(wp.m_visible, (std::vector<int>{0, 1, 2}));
}
