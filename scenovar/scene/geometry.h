// Small numeric helpers shared by the scene, the drawing passes and the chart-card writer:
// 4 x 4 matrices for the shaders, angles, points at an angle, least-squares fits that turn four
// point pairs into an affine transform, and the colour conversions of the depth palettes.
#pragma once

#include "scenovar/scene/scenovar.h"

#include <cstdint>

namespace scenovar {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// Single-precision full turn of the mesh and matrix code.
constexpr float kTwoPiF = 6.2831855f;
// Degrees to radians as the matrix rotation has always used it (not full-precision pi/180).
constexpr float kDegToRadMatrix = 0.017453f;

//! 16 floats, column-major (element 4 * column + row), as glUniformMatrix4fv takes them.
struct Mat4 {
    float m[16];
};

Mat4 Mat4Identity();
//! The product b * a: a is applied first, then b.
Mat4 Mat4Multiply(const Mat4& a, const Mat4& b);
Mat4 Mat4Translate(float x, float y, float z);
Mat4 Mat4Scale(float x, float y, float z);
//! Rotation about the z axis by degrees (times 0.017453, normalised in single precision).
Mat4 Mat4Rotate(float degrees);
Mat4 Mat4LookAt(const float eye[3], const float direction[3], const float up[3]);
Mat4 Mat4Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);

//! Brings an angle into 0..2 pi (single precision): negative -> fmod + 2 pi, positive -> fmod.
float NormalizeMeshAngle(float angle);
//! The same in double precision.
double NormalizeAngle(double angle);
dvec2 NewPointAtAngle(dvec2 point, double angle, double distance);
float AngleBetweenPoints(dvec2 from, dvec2 to);
dvec2 PointOnEllipse(double a, double b, double angle);
//! Rounds half away from zero.
int RoundHalfAway(double v);

//! Least-squares plane z ~ c + a x + b y over four samples. Returns false (quality 0) when the
//! samples give no fit (collinear or coincident positions).
bool FitPlane4(const double z[4], const double x[4], const double y[4], double* a, double* b,
               double* c, double* quality);
//! Least-squares line y ~ slope x + intercept over four pairs; false when all x are equal.
bool FitLine4(const double x[4], const double y[4], double* slope, double* intercept);

//! Maps (x, y) to (tx + a (x - ox) + b (y - oy), ty + c (x - ox) + d (y - oy)).
struct AffineTransform {
    int count = 0;
    double tx = 0, ty = 0;
    double a = 1, b = 0, c = 0, d = 1;
    double ox = 0, oy = 0;
};
void ApplyTransform(const AffineTransform& t, double x, double y, double* outX, double* outY);
//! Fits the transform from four source points to four target points. Returns false when either
//! coordinate's fit fails; the transform is then left untouched.
bool FitAffineTransform(const double sx[4], const double sy[4], const double tx[4],
                        const double ty[4], AffineTransform* out, double* quality);

struct IntRect {
    int x0, y0, x1, y1;
};
IntRect RoundRect(double x0, double y0, double x1, double y1);
struct DoubleRect {
    double x0, y0, x1, y1;
};
//! Bounding box of the four corners transformed (or taken as they are when t is null).
DoubleRect TransformBounds(const AffineTransform* t, const DoubleRect& r);

//! HSL on the 0..240 scale to red, green, blue 0..1, in single precision.
CLR HslToRgb240(int hue, int saturation, int luminance);
//! 0x00RRGGBB with each channel truncate(channel * 255).
int32_t PackRgbFloat(float r, float g, float b);

//! Compass degrees to a mathematical angle in radians: fmod(450 - heading, 360) * pi / 180.
double HeadingToAzimuth(double heading);
double DistancePoints(dvec2 p, dvec2 q);

} // namespace scenovar
