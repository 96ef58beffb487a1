// Matrices, angles, fits and palette colours of the renderer.
#include "scenovar/scene/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scenovar;

// Checks the renderer's matrix, angle, colour and fitting functions against values that can be
// worked out by hand. The matrices are column-major, so row r of column c lies at index 4 * c + r,
// and the index numbers in the expectations follow from that. The fits report success through
// their return value and a quality beside it. The cases share no state and can run in any order.
TEST(ScenovarGeometry, RotationUsesItsOwnDegreeConstant) {
    const Mat4 r = Mat4Rotate(90.0f);
    // 90 x 0.017453 = 1.57077, whose cosine is about 2.6e-5, not 0.
    EXPECT_NEAR(r.m[0], 2.63e-5f, 0.05e-5f);
    EXPECT_NEAR(r.m[1], 1.0f, 1e-6f);
    EXPECT_NEAR(r.m[4], -1.0f, 1e-6f);
    EXPECT_EQ(r.m[10], 1.0f);
    EXPECT_EQ(r.m[15], 1.0f);
    EXPECT_EQ(r.m[2], 0.0f);
}

TEST(ScenovarGeometry, MultiplyAppliesTheFirstMatrixFirst) {
    // Scale then translate: (1, 1) -> (2, 2) -> (12, 2).
    const Mat4 m = Mat4Multiply(Mat4Scale(2, 2, 1), Mat4Translate(10, 0, 0));
    const float v[4] = {1, 1, 0, 1};
    float out[4] = {};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k) out[row] += m.m[4 * k + row] * v[k];
    EXPECT_FLOAT_EQ(out[0], 12.0f);
    EXPECT_FLOAT_EQ(out[1], 2.0f);
    const Mat4 o = Mat4Ortho(0, 100, 0, 50, -1, 1);
    // The range 0..100 is mapped to -1..1, so the scale is 2 / 100 = 0.02 and the shift -(100 + 0)
    // / 100 = -1; the range 0..50 gives 0.04 and -1 in the same way.
    EXPECT_FLOAT_EQ(o.m[0], 0.02f);
    EXPECT_FLOAT_EQ(o.m[5], 0.04f);
    EXPECT_FLOAT_EQ(o.m[12], -1.0f);
    EXPECT_FLOAT_EQ(o.m[13], -1.0f);
}

TEST(ScenovarGeometry, LookAtPutsTheEyeAtTheOrigin) {
    const float eye[3] = {3, 4, 5}, dir[3] = {0, 0, -2}, up[3] = {0, 1, 0};
    const Mat4 m = Mat4LookAt(eye, dir, up);
    float out[3] = {};
    const float v[4] = {3, 4, 5, 1};
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 4; ++k) out[row] += m.m[4 * k + row] * v[k];
    EXPECT_NEAR(out[0], 0.0f, 1e-5f);
    EXPECT_NEAR(out[1], 0.0f, 1e-5f);
    EXPECT_NEAR(out[2], 0.0f, 1e-5f);
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST(ScenovarGeometry, AnglesAreBroughtIntoOneTurn) {
    const float pi = 3.14159265f;
    EXPECT_NEAR(NormalizeMeshAngle(-pi / 2), 3 * pi / 2, 1e-6f);
    EXPECT_EQ(NormalizeMeshAngle(0.0f), 0.0f);
    // One whole turn is taken off: 7 - 6.2832 = 0.7168.
    EXPECT_NEAR(NormalizeMeshAngle(7.0f), 7.0f - 6.2831855f, 1e-6f);
    EXPECT_NEAR(NormalizeAngle(-kPi / 2), 1.5 * kPi, 1e-12);
    EXPECT_NEAR(AngleBetweenPoints(dvec2{0, 0}, dvec2{0, -1}), 3 * pi / 2, 1e-6f);
    // The heading counts degrees clockwise from north, the result radians counter-clockwise from
    // east: north becomes pi / 2 and east 0.
    EXPECT_NEAR(HeadingToAzimuth(0.0), kPi / 2, 1e-12);
    EXPECT_NEAR(HeadingToAzimuth(90.0), 0.0, 1e-12);
    const dvec2 p = PointOnEllipse(4, 2, 0);
    EXPECT_NEAR(p.x, 4.0, 1e-12);
    EXPECT_NEAR(p.y, 0.0, 1e-12);
    const dvec2 q = PointOnEllipse(4, 2, kPi / 2);
    EXPECT_NEAR(q.x, 0.0, 1e-12);
    EXPECT_NEAR(q.y, 2.0, 1e-12);
    EXPECT_EQ(RoundHalfAway(2.5), 3);
    EXPECT_EQ(RoundHalfAway(-2.5), -3);
    EXPECT_EQ(RoundHalfAway(-2.4), -2);
}

TEST(ScenovarGeometry, ColoursOfThePalettes) {
    const CLR grey = HslToRgb240(0, 0, 120);
    EXPECT_FLOAT_EQ(grey.red, 0.5f);
    EXPECT_FLOAT_EQ(grey.green, 0.5f);
    EXPECT_FLOAT_EQ(grey.blue, 0.5f);
    const CLR red = HslToRgb240(0, 240, 120);
    EXPECT_FLOAT_EQ(red.red, 1.0f);
    EXPECT_NEAR(red.green, 0.0f, 1e-6f);
    EXPECT_NEAR(red.blue, 0.0f, 1e-6f);
    // A whole turn of hue is 240 here, so 160 is two thirds of it, or 240 degrees, which is blue.
    const CLR blue = HslToRgb240(160, 240, 120);
    EXPECT_FLOAT_EQ(blue.blue, 1.0f);
    EXPECT_NEAR(blue.red, 0.0f, 1e-6f);
    // 0.5 * 255 = 127.5 is cut to 127 = 0x7F, not rounded up to 0x80; red goes into bits 16 to 23.
    EXPECT_EQ(PackRgbFloat(1.0f, 0.5f, 0.0f), 0x00FF7F00);
    EXPECT_EQ(PackRgbFloat(0.0f, 0.0f, 1.0f), 0x000000FF);
}

TEST(ScenovarGeometry, FitsOverFourPoints) {
    // A pure translation.
    const double sx[4] = {0, 10, 10, 0}, sy[4] = {0, 0, 5, 5};
    const double tx[4] = {100, 110, 110, 100}, ty[4] = {-3, -3, 2, 2};
    AffineTransform t;
    double quality = 0;
    ASSERT_TRUE(FitAffineTransform(sx, sy, tx, ty, &t, &quality));
    EXPECT_NEAR(t.a, 1.0, 1e-12);
    EXPECT_NEAR(t.d, 1.0, 1e-12);
    EXPECT_NEAR(t.b, 0.0, 1e-12);
    EXPECT_NEAR(t.c, 0.0, 1e-12);
    EXPECT_NEAR(quality, 1.0, 1e-12);
    EXPECT_EQ(t.count, 4);
    double x, y;
    ApplyTransform(t, 3, 4, &x, &y);
    EXPECT_NEAR(x, 103.0, 1e-9);
    EXPECT_NEAR(y, 1.0, 1e-9);

    // Collinear source points give no fit.
    const double cx[4] = {0, 1, 2, 3}, cy[4] = {0, 2, 4, 6};
    AffineTransform untouched;
    untouched.tx = 42;
    // y = 2x holds for all four source points, so the fit has no unique answer. The quality is set
    // to 0, but the transform keeps what it held, as the 42 shows.
    EXPECT_FALSE(FitAffineTransform(cx, cy, tx, ty, &untouched, &quality));
    EXPECT_EQ(quality, 0.0);
    EXPECT_EQ(untouched.tx, 42);
    double a, b, c;
    EXPECT_FALSE(FitPlane4(tx, cx, cy, &a, &b, &c, &quality));

    // A plane with noise-free samples is recovered exactly.
    const double z[4] = {1 + 2 * 0 + 3 * 0, 1 + 2 * 1 + 3 * 0, 1 + 2 * 1 + 3 * 1,
                         1 + 2 * 0 + 3 * 1};
    const double px[4] = {0, 1, 1, 0}, py[4] = {0, 0, 1, 1};
    ASSERT_TRUE(FitPlane4(z, px, py, &a, &b, &c, &quality));
    EXPECT_NEAR(a, 2.0, 1e-12);
    EXPECT_NEAR(b, 3.0, 1e-12);
    EXPECT_NEAR(c, 1.0, 1e-12);
    EXPECT_NEAR(quality, 1.0, 1e-12);

    double slope, intercept;
    const double lx[4] = {0, 1, 2, 3}, ly[4] = {1, 3, 5, 7};
    ASSERT_TRUE(FitLine4(lx, ly, &slope, &intercept));
    EXPECT_NEAR(slope, 2.0, 1e-12);
    EXPECT_NEAR(intercept, 1.0, 1e-12);
    // Equal x values have no spread, so there is no slope to find.
    const double vx[4] = {2, 2, 2, 2};
    EXPECT_FALSE(FitLine4(vx, ly, &slope, &intercept));
}

TEST(ScenovarGeometry, BoundsOfATransformedRectangle) {
    const DoubleRect r = TransformBounds(nullptr, DoubleRect{1, 2, 3, 4});
    EXPECT_EQ(r.x0, 1);
    EXPECT_EQ(r.y1, 4);
    AffineTransform swap; // (x, y) -> (y, -x)
    swap.a = 0;
    swap.b = 1;
    swap.c = -1;
    swap.d = 0;
    // x' = y covers 2..4 and y' = -x covers -3..-1. The bounds are taken anew after the mapping:
    // the upper y comes from the lower x.
    const DoubleRect s = TransformBounds(&swap, DoubleRect{1, 2, 3, 4});
    EXPECT_EQ(s.x0, 2);
    EXPECT_EQ(s.x1, 4);
    EXPECT_EQ(s.y0, -3);
    EXPECT_EQ(s.y1, -1);
    // Halves go away from zero, and the corners are not sorted: y0 = -1 stays above y1 = -2.
    const IntRect i = RoundRect(0.5, -0.5, 1.49, -1.5);
    EXPECT_EQ(i.x0, 1);
    EXPECT_EQ(i.y0, -1);
    EXPECT_EQ(i.x1, 1);
    EXPECT_EQ(i.y1, -2);
}
