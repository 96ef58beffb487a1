/*
 * Provides stateless maths: matrices for drawing, angle and point helpers, least-squares fits and
 * colour conversion. FitAffineTransform runs FitPlane4 once per target coordinate, and its result
 * is what ApplyTransform and TransformBounds evaluate. Results come back by value or through
 * output pointers that the caller must supply. Degenerate input is reported by the fits as false,
 * while most other functions leave valid ranges to the caller.
 */
#include "scenovar/scene/geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace scenovar {

Mat4 Mat4Identity() {
    Mat4 r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

// Order matters: with a scaling x by 2 and b moving it by 5, x becomes 2x + 5; swapped, it becomes
// 2x + 10.
Mat4 Mat4Multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += b.m[4 * k + row] * a.m[4 * col + k];
            r.m[4 * col + row] = sum;
        }
    }
    return r;
}

Mat4 Mat4Translate(float x, float y, float z) {
    Mat4 r = Mat4Identity();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4Scale(float x, float y, float z) {
    Mat4 r{};
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    r.m[15] = 1.0f;
    return r;
}

Mat4 Mat4Rotate(float degrees) {
    const float angle = NormalizeMeshAngle(degrees * kDegToRadMatrix);
    const float c = std::cos(angle), s = std::sin(angle);
    Mat4 r{};
    // The sine in element 1 turns the x axis towards the y axis for positive degrees.
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    r.m[10] = 1.0f;
    r.m[15] = 1.0f;
    return r;
}

namespace {
void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
void Normalize(float v[3]) {
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of being divided by zero.
    if (len > 0.0f) {
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
}
float Dot(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
} // namespace

// Takes a viewing direction, not a target point. The third row is +f, so points ahead of the eye
// get positive z. An up vector parallel to the direction makes s and u zero and the matrix useless
// for drawing.
Mat4 Mat4LookAt(const float eye[3], const float direction[3], const float up[3]) {
    float f[3] = {direction[0], direction[1], direction[2]};
    Normalize(f);
    float s[3];
    Cross(up, f, s);
    Normalize(s);
    float u[3];
    Cross(f, s, u);
    Mat4 r{};
    // Rows s, u, f: element (row, column) sits at 4 * column + row.
    for (int col = 0; col < 3; ++col) {
        r.m[4 * col + 0] = s[col];
        r.m[4 * col + 1] = u[col];
        r.m[4 * col + 2] = f[col];
    }
    // These terms bring the eye to the origin: eye (0, 0, -5) looking along +z puts the world
    // origin at z = 5.
    r.m[12] = -Dot(s, eye);
    r.m[13] = -Dot(u, eye);
    r.m[14] = -Dot(f, eye);
    r.m[15] = 1.0f;
    return r;
}

// Maps left to -1 and right to 1, so with 0 and 800 an x of 600 gives 0.5. The limits of each pair
// must differ, as their difference is a divisor.
Mat4 Mat4Ortho(float left, float right, float bottom, float top, float nearZ, float farZ) {
    Mat4 r{};
    r.m[0] = 2.0f / (right - left);
    r.m[5] = 2.0f / (top - bottom);
    // The minus sign sends z = -nearZ to -1 and z = -farZ to 1.
    r.m[10] = -2.0f / (farZ - nearZ);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(farZ + nearZ) / (farZ - nearZ);
    r.m[15] = 1.0f;
    return r;
}

float NormalizeMeshAngle(float angle) {
    // fmod keeps the sign, hence the added turn: -pi/2 becomes 3 pi/2. An exact negative full turn
    // gives 2 pi, not 0.
    if (angle < 0.0f) return std::fmod(angle, kTwoPiF) + kTwoPiF;
    if (angle > 0.0f) return std::fmod(angle, kTwoPiF);
    return angle;
}

double NormalizeAngle(double angle) {
    if (angle < 0.0) return std::fmod(angle, kTwoPi) + kTwoPi;
    if (angle > 0.0) return std::fmod(angle, kTwoPi);
    return angle;
}

dvec2 NewPointAtAngle(dvec2 point, double angle, double distance) {
    const double a = NormalizeAngle(angle);
    return dvec2{point.x + distance * std::cos(a), point.y + distance * std::sin(a)};
}

float AngleBetweenPoints(dvec2 from, dvec2 to) {
    return NormalizeMeshAngle(static_cast<float>(std::atan2(to.y - from.y, to.x - from.x)));
}

// The angle is the direction from the centre, not the ellipse parameter: a = 4, b = 2 at 45
// degrees gives about (1.79, 1.79). The half axes must not both be zero.
dvec2 PointOnEllipse(double a, double b, double angle) {
    const double bc = b * std::cos(angle), as = a * std::sin(angle);
    const double r = a * b / std::sqrt(bc * bc + as * as);
    return dvec2{r * std::cos(angle), r * std::sin(angle)};
}

int RoundHalfAway(double v) {
    // The cast drops the fraction, so 2.5 goes through 3.0 to 3 and -2.5 to -3. The result must
    // fit an int.
    return static_cast<int>(v < 0.0 ? v - 0.5 : v + 0.5);
}

// Solves the normal equations on samples centred on their means. For z = 10 + 2x on the unit
// square's corners, sxx = syy = 1, sxy = 0 and szx = 2, giving a = 2, b = 0, c = 11 - 1 = 10.
// Quality is the share of the variation in z that the plane explains; constant z counts as 1,
// which avoids 0 / 0.
bool FitPlane4(const double z[4], const double x[4], const double y[4], double* a, double* b,
               double* c, double* quality) {
    double mx = 0, my = 0, mz = 0;
    for (int i = 0; i < 4; ++i) {
        mx += x[i];
        my += y[i];
        mz += z[i];
    }
    mx /= 4.0;
    my /= 4.0;
    mz /= 4.0;
    double sxx = 0, syy = 0, sxy = 0, szx = 0, szy = 0, szz = 0;
    for (int i = 0; i < 4; ++i) {
        const double dx = x[i] - mx, dy = y[i] - my, dz = z[i] - mz;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
        szx += dz * dx;
        szy += dz * dy;
        szz += dz * dz;
    }
    const double det = syy * sxx - sxy * sxy;
    // An exact comparison, so nearly collinear points still get a fit. On failure a, b and c are
    // not written.
    if (det == 0.0) {
        *quality = 0.0;
        return false;
    }
    *a = (szx * syy - szy * sxy) / det;
    *b = (szy * sxx - szx * sxy) / det;
    *c = mz - *a * mx - *b * my;
    *quality = szz == 0.0 ? 1.0 : (*a * szx + *b * szy) / szz;
    return true;
}

bool FitLine4(const double x[4], const double y[4], double* slope, double* intercept) {
    double sx = 0, sy = 0, sxx = 0;
    for (int i = 0; i < 4; ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
    }
    // Tested before the outputs are written, so they keep their values on failure.
    if (sxx - sx * sx / 4.0 == 0.0) return false;
    const double mx = sx / 4.0, my = sy / 4.0;
    double num = 0, den = 0;
    for (int i = 0; i < 4; ++i) {
        // For x = 0, 1, 2, 3 and y = 1, 3, 5, 7, num is 10 and den is 5: slope 2, intercept 4 - 2
        // * 1.5 = 1.
        num += (x[i] - mx) * (y[i] - my);
        den += (x[i] - mx) * (x[i] - mx);
    }
    *slope = num / den;
    *intercept = my - *slope * mx;
    return true;
}

void ApplyTransform(const AffineTransform& t, double x, double y, double* outX, double* outY) {
    const double dx = x - t.ox, dy = y - t.oy;
    *outX = t.tx + t.a * dx + t.b * dy;
    *outY = t.ty + t.c * dx + t.d * dy;
}

bool FitAffineTransform(const double sx[4], const double sy[4], const double tx[4],
                        const double ty[4], AffineTransform* out, double* quality) {
    // Both sides are shifted to their minimum, which keeps the sums small and preserves precision
    // for large coordinates.
    const double msx = *std::min_element(sx, sx + 4), msy = *std::min_element(sy, sy + 4);
    const double mtx = *std::min_element(tx, tx + 4), mty = *std::min_element(ty, ty + 4);
    double dx[4], dy[4], zx[4], zy[4];
    for (int i = 0; i < 4; ++i) {
        dx[i] = sx[i] - msx;
        dy[i] = sy[i] - msy;
        zx[i] = tx[i] - mtx;
        zy[i] = ty[i] - mty;
    }
    AffineTransform t;
    double qx = 0, qy = 0;
    if (!FitPlane4(zx, dx, dy, &t.a, &t.b, &t.tx, &qx) ||
        !FitPlane4(zy, dx, dy, &t.c, &t.d, &t.ty, &qy)) {
        *quality = 0.0;
        return false;
    }
    // The fitted constant is relative to the target minimum, so that is added back. If source x
    // 100 and 200 map to 10 and 60, a = 0.5, ox = 100 and tx = 10, and 200 gives 10 + 0.5 * 100 =
    // 60.
    t.tx += mtx;
    t.ty += mty;
    t.ox = msx;
    t.oy = msy;
    t.count = 4;
    *out = t;
    *quality = std::min(qx, qy);
    return true;
}

IntRect RoundRect(double x0, double y0, double x1, double y1) {
    return IntRect{RoundHalfAway(x0), RoundHalfAway(y0), RoundHalfAway(x1), RoundHalfAway(y1)};
}

// All four corners are needed because a turn or skew can make any of them the extreme. A quarter
// turn (a = 0, b = -1, c = 1, d = 0) takes the box 0, 0, 4, 2 to -2, 0, 0, 4.
DoubleRect TransformBounds(const AffineTransform* t, const DoubleRect& r) {
    const double xs[4] = {r.x0, r.x0, r.x1, r.x1};
    const double ys[4] = {r.y0, r.y1, r.y0, r.y1};
    // Inverted limits let the first corner set all four sides.
    DoubleRect out{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (int i = 0; i < 4; ++i) {
        double x = xs[i], y = ys[i];
        if (t) ApplyTransform(*t, xs[i], ys[i], &x, &y);
        out.x0 = std::min(out.x0, x);
        out.y0 = std::min(out.y0, y);
        out.x1 = std::max(out.x1, x);
        out.y1 = std::max(out.y1, y);
    }
    return out;
}

namespace {
float HslChannel(float p, float q, float t) {
    // One wrap is enough for hues 0..240, since the caller shifts by a third at most.
    if (t < 0.0f) t += 1.0f;
    if (t > 1.0f) t -= 1.0f;
    if (t < 1.0f / 6.0f) return p + (q - p) * 6.0f * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3.0f) return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}
} // namespace

CLR HslToRgb240(int hue, int saturation, int luminance) {
    const float h = static_cast<float>(hue) / 240.0f;
    const float s = static_cast<float>(saturation) / 240.0f;
    const float l = static_cast<float>(luminance) / 240.0f;
    if (s == 0.0f) return CLR{l, l, l};
    // Hue 0, saturation 240, luminance 120 give q = 1 and p = 0, which is pure red.
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    return CLR{HslChannel(p, q, h + 1.0f / 3.0f), HslChannel(p, q, h),
               HslChannel(p, q, h - 1.0f / 3.0f)};
}

int32_t PackRgbFloat(float r, float g, float b) {
    // Channels should lie in 0..1: 0.5 gives 127, but 1.01 gives 257, which the mask turns into 1.
    const auto channel = [](float v) { return static_cast<int32_t>(v * 255.0f) & 0xFF; };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

double HeadingToAzimuth(double heading) {
    // North (0) becomes 90 degrees and east (90) becomes 0. Headings above 450 give a negative
    // angle, as fmod keeps the sign.
    return std::fmod(450.0 - heading, 360.0) * kPi / 180.0;
}

double DistancePoints(dvec2 p, dvec2 q) {
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
}

} // namespace scenovar
