// Screen and base coordinates of a scene.
#include "scenovar/data/coordinates.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/view_transforms.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scenovar;

namespace {

// Owns one scene for the length of a test, so it is destroyed even when an ASSERT leaves the test
// early. Scale and camera are set before the pending scale is applied and the bounds are computed,
// which leaves the scene ready for conversions.
struct ViewScene {
    BRVScene* s;
    ViewScene(int mode, int width, int height, float scale, double lat, double lon) {
        s = CreateScene(mode);
        s->width = width;
        s->height = height;
        SetScale(s, scale);
        SetCameraPosition(s, BRVLLEPoint{lat, lon, 0, 0});
        ApplyPendingScale(s);
        ComputeViewBounds(s);
    }
    ~ViewScene() { DestroyScene(s); }
};

} // namespace

TEST(ScenovarView, CentreOfTheViewportIsTheCamera) {
    ViewScene v(kMode2d, 640, 480, 2.0f, 57.0, 11.0);
    BRVScene* s = v.s;
    EXPECT_EQ(s->scale, 2.0f);
    // The scale is in metres per pixel. Dividing it by the ground size of one base unit at the
    // camera's latitude gives base units per pixel.
    EXPECT_NEAR(s->baseUnitsPerPixel, 2.0 / MercatorGroundResolution(20, 57.0), 1e-9);
    const BRVIPoint c = ScreenToBase(s, 320, 240);
    EXPECT_EQ(c.x, RoundHalfAway(s->baseX));
    EXPECT_EQ(c.y, RoundHalfAway(s->baseY));
    // Rotation 0: right is increasing x, the top of the screen is north (larger y).
    const BRVIPoint right = ScreenToBase(s, 420, 240);
    const BRVIPoint up = ScreenToBase(s, 320, 140);
    // Both points are rounded to whole base units, up to half a unit each, hence the tolerance of
    // 1.
    EXPECT_NEAR(right.x - c.x, 100 * s->baseUnitsPerPixel, 1.0);
    EXPECT_EQ(right.y, c.y);
    EXPECT_NEAR(up.y - c.y, 100 * s->baseUnitsPerPixel, 1.0);
    const BRVFPoint back = LatLonToScreen(s, BRVLLPoint{57.0, 11.0});
    EXPECT_NEAR(back.x, 320.0f, 1e-3f);
    EXPECT_NEAR(back.y, 240.0f, 1e-3f);
    const BRVLLPoint ll = ScreenToLatLon(s, 320, 240);
    EXPECT_NEAR(ll.latitude, 57.0, 1e-6);
    EXPECT_NEAR(ll.longitude, 11.0, 1e-6);
}

TEST(ScenovarView, RotatedViewsConvertBothWays) {
    for (float rotation : {30.0f, -75.0f, 180.0f}) {
        BRVScene* s = CreateScene(kMode2d);
        s->width = 400;
        s->height = 300;
        s->rotation = rotation;
        SetScale(s, 3.0f);
        SetCameraPosition(s, BRVLLEPoint{45.0, -93.0, 0, 0});
        ApplyPendingScale(s);
        ComputeViewBounds(s);
        // This pixel lies 150 left of and 110 below the centre (200, 150). The centre itself would
        // come back unchanged under any rotation and prove nothing.
        const BRVLLPoint p = ScreenToLatLon(s, 50, 260);
        const BRVFPoint q = LatLonToScreen(s, p);
        EXPECT_NEAR(q.x, 50.0f, 0.01f) << rotation;
        EXPECT_NEAR(q.y, 260.0f, 0.01f) << rotation;
        DestroyScene(s);
    }
}

TEST(ScenovarView, WithoutTransformsScreenIsBase) {
    BRVScene* s = CreateScene(kMode2d);
    s->height = 100;
    // Only the y axis is flipped: 100 - 30 = 70, while x passes through.
    const BRVIPoint b = ScreenToBase(s, 10, 30);
    EXPECT_EQ(b.x, 10);
    EXPECT_EQ(b.y, 70);
    // Base to latitude/longitude wraps a negative x.
    const BRVLLPoint w = BaseToLatLon(s, -1.0, 1.0e8);
    // One world width east of x = -1, so the same meridian.
    const BRVLLPoint e = BaseToLatLon(s, kBaseMapSize - 1.0, 1.0e8);
    EXPECT_EQ(w.longitude, e.longitude);
    DestroyScene(s);
}

TEST(ScenovarView, LegacyUtmSceneConvertsThroughItsZone) {
    BRVScene* s = CreateScene(kModeLegacy2d);
    // With a zone set, this scene's base coordinates are the easting and northing of that zone.
    s->baseZone = 32;
    s->hemisphere = 1;
    double e, n;
    UtmFromLatLon(57.0, 11.0, 32, 1, &e, &n);
    const BRVLLPoint p = BaseToLatLon(s, e, n);
    EXPECT_NEAR(p.latitude, 57.0, 1e-7);
    EXPECT_NEAR(p.longitude, 11.0, 1e-7);
    DestroyScene(s);
}

TEST(ScenovarView, LegacyViewTallerThanTheWorldShrinksInSteps) {
    // 100 pixels of 600 km span 60,000 km, more than the equator's roughly 40,075 km. Four cuts by
    // 0.9 would bring that to about 39,400 km.
    const float start = 600000.0f;
    ViewScene v(kModeLegacy2d, 100, 100, start, 0.0, 0.0);
    BRVScene* s = v.s;
    ASSERT_GT(100 * s->baseUnitsPerPixel, kBaseMapSize);
    // The result is 1 when the view had to be changed and 0 when it already fitted.
    EXPECT_EQ(UpdateLegacyView(s), 1);
    EXPECT_GT(s->scale, 0.0f);
    // Solves scale = start * 0.9^steps for steps, so a result near a whole number shows that only
    // full steps were taken.
    const double steps = std::log(s->scale / start) / std::log(0.9);
    EXPECT_GE(steps, 1.0);
    EXPECT_NEAR(steps, std::round(steps), 1e-3);
    EXPECT_LE(100 * s->baseUnitsPerPixel, kBaseMapSize + 2.0);
    for (int y : {0, 100}) {
        const BRVIPoint b = ScreenToBase(s, 50, y);
        EXPECT_GE(b.y, -2);
        EXPECT_LE(b.y, kBaseMapSize + 2);
    }
    // A view inside the world is left alone.
    EXPECT_EQ(UpdateLegacyView(s), 0);
}

TEST(ScenovarView, LegacyViewOverTheEdgeIsShifted) {
    // Web Mercator ends near latitude 85.05, about 6 km north of this camera, while the view
    // reaches 100 km up.
    ViewScene v(kModeLegacy2d, 200, 200, 1000.0f, 85.0, 10.0);
    BRVScene* s = v.s;
    const float scale = s->scale;
    EXPECT_EQ(UpdateLegacyView(s), 1);
    // The view is small enough to fit, so it is moved south without being rescaled.
    EXPECT_EQ(s->scale, scale);
    const BRVIPoint top = ScreenToBase(s, 100, 0);
    EXPECT_NEAR(top.y, kBaseMapSize, 2.0);
    EXPECT_LT(s->cameraLat, 85.0);
}

TEST(ScenovarView, EdgePointsByOrientation) {
    ViewScene v(kMode2d, 200, 100, 1.0f, 57.0, 11.0);
    BRVScene* s = v.s;
    const BRVLLEPoint from{57.0, 11.0, 0, 0};
    // North up: the ellipse's semi-axis in the north direction is 50 pixels of 1 m.
    const BRVLLEPoint north = ComputePointFromEdge(s, from, 0.0, 1.0);
    const BRVLLEPoint fifty = ComputePoint(s, from, 0.0, 50.0);
    EXPECT_NEAR(north.latitude, fifty.latitude, 1e-9);
    const BRVLLEPoint east = ComputePointFromEdge(s, from, 90.0, 1.0);
    const BRVLLEPoint hundred = ComputePoint(s, from, 90.0, 100.0);
    EXPECT_NEAR(east.longitude, hundred.longitude, 1e-9);
    // Heading up: half the height whatever the bearing.
    s->orientation = 1;
    // The last argument multiplies the distance: half the height is 50 m, times 2 gives the same
    // 100 m as above.
    const BRVLLEPoint headingUp = ComputePointFromEdge(s, from, 90.0, 2.0);
    EXPECT_NEAR(headingUp.longitude, hundred.longitude, 1e-9);
}
