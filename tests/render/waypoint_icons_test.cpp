// Waypoint icons from the icon sets: centred, white transparent, nothing for a bad set or number.
#include "waypoints/waypoints.h"

#include <gtest/gtest.h>

namespace {

uint32_t Px(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}

} // namespace

TEST(WaypointIcons, AnIconIsDrawnCentredAndABadSetOrNumberDrawsNothing) {
    CWaypoints store;
    QImage strip(48, 24, QImage::Format_ARGB32_Premultiplied); // two icons of 24
    strip.fill(0xFFFF0000u);
    for (int y = 0; y < 24; ++y)
        for (int x = 24; x < 48; ++x) strip.setPixel(x, y, 0xFF00FF00u);
    strip.setPixel(24, 0, 0xFFFFFFFFu); // transparent corner of icon 1
    store.m_iconSets[1] = strip;        // set 2

    QImage target(100, 100, QImage::Format_ARGB32_Premultiplied);
    target.fill(0xFF404040u);
    const QImage blank = target;
    CDC dc(target);
    const struct {
        int set, number;
    } nothing[] = {{0, 0}, {6, 0}, {2, 2}, {2, -1}, {1, 0}, {-3, 0}};
    for (const auto& c : nothing) {
        store.DrawIcon(dc, {50, 50}, c.set, c.number);
        EXPECT_EQ(target, blank) << c.set << " " << c.number;
    }

    store.DrawIcon(dc, {50, 50}, 2, 1);
    EXPECT_EQ(Px(target, 38, 40), 0xFF00FF00u);
    EXPECT_EQ(Px(target, 61, 61), 0xFF00FF00u);
    EXPECT_EQ(Px(target, 37, 40), 0xFF404040u);
    EXPECT_EQ(Px(target, 62, 61), 0xFF404040u);
    EXPECT_EQ(Px(target, 38, 38), 0xFF404040u); // white is transparent
    store.DrawIcon(dc, {12, 12}, 2, 0);
    EXPECT_EQ(Px(target, 0, 0), 0xFFFF0000u);
}
