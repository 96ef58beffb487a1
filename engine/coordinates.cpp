#include "engine/coordinates.h"

#include "engine/vector_paths.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace coords {

namespace {

using ld = long double;

// Mercator of the sounder's records: the international ellipsoid's semi-major axis, its
// latitude factor, degrees per radian and the values at which easting wraps and northing ends.
constexpr double kMercR = 6378388.0;
constexpr double kMercK = 1.0067642927;
constexpr double kMercD = 57.29577951308;
constexpr double kMercQ = 1.570796327;
constexpr int64_t kMercWrap = 20038300;
constexpr int32_t kMercNorthLimit = 15433198;

// Whole part of v as an int32. Values beyond the int32 range saturate so a far-away position
// stays far away on its own side; NaN gives INT32_MIN, what the 32-bit build produced.
int32_t ToInt32(ld v) {
    if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
    if (v >= 2147483647.0L) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0L) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v); // truncates toward zero
}

int32_t RoundHalfAwayL(ld v) {
    return v > 0 ? ToInt32(std::trunc(v + 0.5L)) : ToInt32(std::trunc(v - 0.5L));
}

// Latitude in radians as the conversions take it (pi as 3.1416), in extended precision.
ld Radians(double lat) {
    return static_cast<ld>(lat) * static_cast<ld>(kPi) / 180.0L;
}

// The forward conversions take the cosine of the point's latitude t. Near a latitude t0 whose
// cosine and sine this thread knows (the anchor), it is cos t0 cos d - sin t0 sin d with
// d = t - t0 by short series: a few multiplications instead of a full extended-precision cosine.
// It differs from cosl(t) by a few units in the last place of a long double (1e-19), far below
// what could move a local coordinate across a rounding boundary, so the integer results are those
// of cosl. A latitude farther than the series reaches gets cosl and becomes the new anchor.
struct SeriesAnchor {
    ld t0 = 0;
    ld c0 = 1;
    ld s0 = 0;
    bool set = false;
};

thread_local SeriesAnchor t_anchor;

// |t - t0| below this uses the series (about 32 km of latitude); the first omitted terms,
// d^8 / 8! and d^7 / 7!, stay below 2e-20.
constexpr ld kSeriesReach = 0.005L;

ld CosOfLatitude(ld t) {
    SeriesAnchor& a = t_anchor;
    const ld d = t - a.t0;
    if (a.set && d < kSeriesReach && d > -kSeriesReach) {
        const ld d2 = d * d;
        const ld cosD = 1.0L - d2 * (0.5L - d2 * (1.0L / 24.0L - d2 * (1.0L / 720.0L)));
        const ld sinD = d * (1.0L - d2 * (1.0L / 6.0L - d2 * (1.0L / 120.0L)));
        return a.c0 * cosD - a.s0 * sinD;
    }
    if (!std::isfinite(t)) return std::cos(t);
    a.t0 = t;
    a.c0 = std::cos(t);
    a.s0 = std::sin(t);
    a.set = true;
    return a.c0;
}

// The inverse conversion's cosine of the origin's latitude, kept for the last origin.
struct OriginCosine {
    double lat = std::numeric_limits<double>::quiet_NaN();
    ld c0 = 1;
};

thread_local OriginCosine t_origin;

ld CosOfOrigin(double olat) {
    OriginCosine& o = t_origin;
    if (!(olat == o.lat)) {
        o.c0 = std::cos(Radians(olat));
        o.lat = olat;
    }
    return o.c0;
}

// North and east offsets of (lat, lon) from (olat, olon) in metres, cosine at lat, evaluated
// left to right in extended precision.
void Offsets(double lat, double lon, double olat, double olon, ld* de, ld* dn) {
    *dn = (static_cast<ld>(lat) - olat) * static_cast<ld>(kPi) / 180.0L *
          static_cast<ld>(kEarthRadius);
    *de = CosOfLatitude(Radians(lat)) * (static_cast<ld>(lon) - olon) * static_cast<ld>(kPi) /
          180.0L * static_cast<ld>(kEarthRadius);
}

// Offsets scaled to the local plane: metres y north for s = 0, else units of 1/s metre y south.
void Scaled(double lat, double lon, double olat, double olon, double s, ld* x, ld* y) {
    ld de, dn;
    Offsets(lat, lon, olat, olon, &de, &dn);
    if (s == 0) {
        *x = de;
        *y = dn;
    } else {
        *x = de * s;
        *y = -(dn * s);
    }
}

// The same offsets in double precision, with a bound on how far each can lie from the
// extended-precision value: nearly every position is rounded from these, and only one whose
// value lies within the bound of a rounding boundary (about one in a hundred million) takes
// the extended-precision path. The result is therefore always that path's integer.
//
// Relative to the real value of the left-to-right formula, each extended-precision offset is
// within a few 1e-19 (its cosine within a few 1e-19 of the true one); the double offsets are
// within 8 roundings of 2^-53 each, and the double cosine within 2e-15 absolute (its argument
// and anchor carry 4e-16, its series and products a few units in the last place). The bounds
// below take ten times that.
struct DoubleAnchor {
    double olat = std::numeric_limits<double>::quiet_NaN();
    double t0 = 0;
    double c0 = 1;
    double s0 = 0;
};

thread_local DoubleAnchor t_doubleAnchor;

constexpr double kRadPerDeg = kPi / 180.0;
constexpr double kMetresPerDeg = kRadPerDeg * kEarthRadius;

double CosNearOrigin(double t, double olat) {
    DoubleAnchor& a = t_doubleAnchor;
    if (!(olat == a.olat)) {
        a.olat = olat;
        a.t0 = olat * kRadPerDeg;
        a.c0 = std::cos(a.t0);
        a.s0 = std::sin(a.t0);
    }
    const double d = t - a.t0;
    if (!(d < 0.005 && d > -0.005)) return std::cos(t);
    const double d2 = d * d;
    const double cosD = 1.0 - d2 * (0.5 - d2 * (1.0 / 24.0 - d2 * (1.0 / 720.0)));
    const double sinD = d * (1.0 - d2 * (1.0 / 6.0 - d2 * (1.0 / 120.0)));
    return a.c0 * cosD - a.s0 * sinD;
}

// v rounded half away from zero, when v lies farther than `bound` from every boundary of the
// rounding (and well inside the int32 range); false otherwise.
bool RoundClearOfBoundary(double v, double bound, int32_t* out) {
    if (!(v < 1.0e9 && v > -1.0e9)) return false;
    const double whole = std::floor(v);
    const double frac = v - whole; // exact: both are multiples of v's last place
    if (frac > 0.5 + bound) {
        *out = static_cast<int32_t>(whole) + 1;
        return true;
    }
    if (frac < 0.5 - bound) {
        *out = static_cast<int32_t>(whole);
        return true;
    }
    return false;
}

bool RoundedInDouble(double lat, double lon, double olat, double olon, double s, IntPoint* p) {
    const double north = (lat - olat) * kMetresPerDeg;
    const double eastPerCos = (lon - olon) * kMetresPerDeg;
    const double cosine = CosNearOrigin(lat * kRadPerDeg, olat);
    double x = cosine * eastPerCos, y = north;
    if (s != 0) {
        x = x * s;
        y = -(y * s);
    }
    const double as = s == 0 ? 1.0 : std::fabs(s);
    const double boundX = 1e-14 * std::fabs(x) + 2e-14 * std::fabs(eastPerCos) * as + 1e-290;
    const double boundY = 1e-14 * std::fabs(y) + 1e-290;
    return RoundClearOfBoundary(x, boundX, &p->x) && RoundClearOfBoundary(y, boundY, &p->y);
}

// RoundedInDouble over a block of positions at one origin, four at a time with AVX2 where the
// processor has it: the same operations in the same order (no fused multiply-adds), so the same
// doubles and the same integers. ok[k] is 0 where the position needs LatLonToLocal itself (a
// latitude beyond the series' reach, a value near a rounding boundary or out of range, and the
// positions after the last whole group of four). The integers stay doubles here: whole numbers
// below 1e9 in magnitude where ok[k] is 1, so exact.
constexpr std::size_t kManyBlock = 64;

struct ManyOrigin {
    double olat, olon, scale, ySign, as, t0, c0, s0;
};

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
// Compiled for AVX2 function by function (GCC and clang alike), called only where the processor
// has it.
__attribute__((target("avx2"))) inline __m256d AbsAvx2(__m256d v) {
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v);
}

__attribute__((target("avx2"))) void RoundedInDoubleAvx2(const ManyOrigin& o, const double* lat, const double* lon,
                         std::size_t count, double* px, double* py, double* ok) {
    const __m256d olat = _mm256_set1_pd(o.olat), olon = _mm256_set1_pd(o.olon);
    const __m256d perDeg = _mm256_set1_pd(kMetresPerDeg), radPerDeg = _mm256_set1_pd(kRadPerDeg);
    const __m256d t0 = _mm256_set1_pd(o.t0), c0 = _mm256_set1_pd(o.c0), s0 = _mm256_set1_pd(o.s0);
    const __m256d scale = _mm256_set1_pd(o.scale), ySign = _mm256_set1_pd(o.ySign);
    const __m256d as = _mm256_set1_pd(o.as);
    const __m256d one = _mm256_set1_pd(1.0), half = _mm256_set1_pd(0.5);
    const __m256d c24 = _mm256_set1_pd(1.0 / 24.0), c720 = _mm256_set1_pd(1.0 / 720.0);
    const __m256d c6 = _mm256_set1_pd(1.0 / 6.0), c120 = _mm256_set1_pd(1.0 / 120.0);
    const __m256d e14 = _mm256_set1_pd(1e-14), e14x2 = _mm256_set1_pd(2e-14);
    const __m256d tiny = _mm256_set1_pd(1e-290), limit = _mm256_set1_pd(1.0e9);
    const __m256d reach = _mm256_set1_pd(0.005);
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m256d la = _mm256_loadu_pd(lat + k), lo = _mm256_loadu_pd(lon + k);
        const __m256d north = _mm256_mul_pd(_mm256_sub_pd(la, olat), perDeg);
        const __m256d east = _mm256_mul_pd(_mm256_sub_pd(lo, olon), perDeg);
        const __m256d d = _mm256_sub_pd(_mm256_mul_pd(la, radPerDeg), t0);
        const __m256d d2 = _mm256_mul_pd(d, d);
        // 1 - d2 (1/2 - d2 (1/24 - d2 / 720)) and d (1 - d2 (1/6 - d2 / 120)).
        const __m256d cosD = _mm256_sub_pd(
            one,
            _mm256_mul_pd(d2, _mm256_sub_pd(half, _mm256_mul_pd(
                                                      d2, _mm256_sub_pd(c24, _mm256_mul_pd(
                                                                                 d2, c720))))));
        const __m256d sinD = _mm256_mul_pd(
            d, _mm256_sub_pd(one, _mm256_mul_pd(d2, _mm256_sub_pd(c6, _mm256_mul_pd(d2, c120)))));
        const __m256d cosine = _mm256_sub_pd(_mm256_mul_pd(c0, cosD), _mm256_mul_pd(s0, sinD));
        const __m256d x = _mm256_mul_pd(_mm256_mul_pd(cosine, east), scale);
        const __m256d y = _mm256_mul_pd(ySign, _mm256_mul_pd(north, scale));
        const __m256d boundX = _mm256_add_pd(
            _mm256_add_pd(_mm256_mul_pd(e14, AbsAvx2(x)), _mm256_mul_pd(_mm256_mul_pd(e14x2, AbsAvx2(east)), as)),
            tiny);
        const __m256d boundY = _mm256_add_pd(_mm256_mul_pd(e14, AbsAvx2(y)), tiny);
        const __m256d inRange =
            _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(AbsAvx2(x), limit, _CMP_LT_OQ),
                                        _mm256_cmp_pd(AbsAvx2(y), limit, _CMP_LT_OQ)),
                          _mm256_cmp_pd(AbsAvx2(d), reach, _CMP_LT_OQ));
        const __m256d wholeX = _mm256_floor_pd(x), wholeY = _mm256_floor_pd(y);
        const __m256d fracX = _mm256_sub_pd(x, wholeX), fracY = _mm256_sub_pd(y, wholeY);
        const __m256d upX = _mm256_cmp_pd(fracX, _mm256_add_pd(half, boundX), _CMP_GT_OQ);
        const __m256d downX = _mm256_cmp_pd(fracX, _mm256_sub_pd(half, boundX), _CMP_LT_OQ);
        const __m256d upY = _mm256_cmp_pd(fracY, _mm256_add_pd(half, boundY), _CMP_GT_OQ);
        const __m256d downY = _mm256_cmp_pd(fracY, _mm256_sub_pd(half, boundY), _CMP_LT_OQ);
        _mm256_storeu_pd(px + k, _mm256_add_pd(wholeX, _mm256_and_pd(upX, one)));
        _mm256_storeu_pd(py + k, _mm256_add_pd(wholeY, _mm256_and_pd(upY, one)));
        const __m256d clear = _mm256_and_pd(
            inRange, _mm256_and_pd(_mm256_or_pd(upX, downX), _mm256_or_pd(upY, downY)));
        _mm256_storeu_pd(ok + k, _mm256_and_pd(clear, one));
    }
    for (; k < count; ++k) ok[k] = 0.0;
}
#endif

void RoundedInDoubleMany(const ManyOrigin& o, const double* lat, const double* lon,
                         std::size_t count, double* px, double* py, double* ok) {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    if (vectorpath::Has(vectorpath::Path::Avx2)) {
        RoundedInDoubleAvx2(o, lat, lon, count, px, py, ok);
        return;
    }
#endif
    (void)o, (void)lat, (void)lon, (void)px, (void)py;
    std::fill(ok, ok + count, 0.0);
}

// Index of v's cell on the floor side and v's fraction within it; v = 0 belongs to cell -1.
int32_t FloorWithFraction(ld v, double* frac) {
    const ld k = v > 0 ? std::trunc(v) : std::trunc(v) - 1.0L;
    *frac = static_cast<double>(v - k);
    return ToInt32(k);
}

template <class Array>
bool LineClockwise(const Array& line, int start, int end) {
    // Vertices are start .. end - 2; element end - 1 repeats the first and is not read.
    ld sum = 0;
    for (int k = start; k <= end - 3; ++k) {
        const auto& a = line.GetAt(k);
        const auto& b = line.GetAt(k + 1);
        sum += static_cast<ld>(a.lat) * b.lon - static_cast<ld>(b.lat) * a.lon;
    }
    const auto& last = line.GetAt(end - 2);
    const auto& first = line.GetAt(start);
    sum += static_cast<ld>(last.lat) * first.lon - static_cast<ld>(first.lat) * last.lon;
    return sum > 0;
}

int ConvertMercatorImpl(double* latLon, int* northing, int* easting, int toLatLon, bool truncate) {
    const auto toInt = [truncate](double v) {
        return truncate ? ToInt32(static_cast<ld>(v)) : RoundHalfAwayL(v);
    };
    if (toLatLon == 0) {
        const double lat = latLon[0];
        const double lon = latLon[1];
        // Exactly 80 still converts. A NaN fails as well instead of giving a garbage integer.
        if (!(std::fabs(lat) <= 80.0)) {
            *northing = 0;
            return 0;
        }
        *northing =
            toInt(kMercR *
                  std::log(std::tan((std::atan(std::tan(lat / kMercD) / kMercK) + kMercQ) * 0.5)));
        if (!(std::fabs(lon) <= 180.0)) {
            *easting = 0;
            return 0;
        }
        const int32_t e = toInt(kMercR * lon / kMercD);
        *easting = static_cast<int>(std::clamp<int64_t>(e, -kMercWrap, kMercWrap));
        return 1;
    }

    const int32_t n = *northing;
    if (n > kMercNorthLimit || n < -kMercNorthLimit) {
        latLon[0] = 0.0;
        return 0;
    }
    latLon[0] =
        n == 0
            ? 0.0
            : std::atan(std::tan(2.0 * std::atan(std::exp(n / kMercR)) - kMercQ) * kMercK) * kMercD;
    int64_t e = *easting;
    if (e < -kMercWrap)
        e += 2 * kMercWrap;
    else if (e > kMercWrap)
        e -= 2 * kMercWrap;
    latLon[1] = std::clamp(static_cast<double>(e) * kMercD / kMercR, -180.0, 180.0);
    return 1;
}

} // namespace

int32_t RoundHalfAway(double v) {
    return RoundHalfAwayL(v);
}

void LatLonToLocalExact(double lat, double lon, double olat, double olon, double s, double* x,
                        double* y) {
    ld X, Y;
    Scaled(lat, lon, olat, olon, s, &X, &Y);
    *x = static_cast<double>(X);
    *y = static_cast<double>(Y);
}

IntPoint LatLonToLocal(double lat, double lon, double olat, double olon, double s, bool rotate,
                       double c, double sn) {
    if (!rotate) {
        IntPoint p;
        if (RoundedInDouble(lat, lon, olat, olon, s, &p)) return p;
    }
    ld X, Y;
    Scaled(lat, lon, olat, olon, s, &X, &Y);
    if (rotate) {
        const ld rx = X * c + Y * sn;
        const ld ry = Y * c - X * sn;
        X = rx;
        Y = ry;
    }
    return {RoundHalfAwayL(X), RoundHalfAwayL(Y)};
}

void LatLonToLocalMany(const double* lat, const double* lon, std::size_t count, double olat,
                       double olon, double s, IntPoint* out) {
    ManyOrigin o;
    o.olat = olat;
    o.olon = olon;
    o.scale = s == 0 ? 1.0 : s;
    o.ySign = s == 0 ? 1.0 : -1.0;
    o.as = s == 0 ? 1.0 : std::fabs(s);
    // The anchor of CosNearOrigin for this origin.
    o.t0 = olat * kRadPerDeg;
    o.c0 = std::cos(o.t0);
    o.s0 = std::sin(o.t0);
    double px[kManyBlock], py[kManyBlock], ok[kManyBlock];
    for (std::size_t at = 0; at < count; at += kManyBlock) {
        const std::size_t m = std::min(kManyBlock, count - at);
        RoundedInDoubleMany(o, lat + at, lon + at, m, px, py, ok);
        for (std::size_t k = 0; k < m; ++k)
            out[at + k] = ok[k] != 0.0 ? IntPoint{static_cast<int32_t>(px[k]),
                                                  static_cast<int32_t>(py[k])}
                                       : LatLonToLocal(lat[at + k], lon[at + k], olat, olon, s);
    }
}

IntPoint LatLonToLocalFrac(double lat, double lon, double olat, double olon, double s, double* fx,
                           double* fy) {
    ld X, Y;
    Scaled(lat, lon, olat, olon, s, &X, &Y);
    IntPoint p;
    p.x = FloorWithFraction(X, fx);
    p.y = FloorWithFraction(Y, fy);
    return p;
}

void LocalToLatLon(double olat, double olon, double x, double y, double s, double* lat,
                   double* lon) {
    const ld c0 = CosOfOrigin(olat);
    const ld m = kMetresPer180Deg;
    if (s == 0) {
        *lat = static_cast<double>(olat + static_cast<ld>(y) * 180.0L / m);
        *lon = static_cast<double>(olon + static_cast<ld>(x) * 180.0L / (c0 * m));
    } else {
        *lat = static_cast<double>(olat - static_cast<ld>(y) * 180.0L / (s * m));
        *lon = static_cast<double>(olon + static_cast<ld>(x) * 180.0L / (c0 * s * m));
    }
}

CKvrData LocalToLatLon(const CKvrData& o, double x, double y, double s) {
    CKvrData p;
    LocalToLatLon(o.lat, o.lon, x, y, s, &p.lat, &p.lon);
    return p;
}

CBvData LocalToBvData(const CKvrData& o, double x, double y, double s) {
    CBvData p;
    LocalToLatLon(o.lat, o.lon, x, y, s, &p.lat, &p.lon);
    return p;
}

bool IsWithinDistance(double alat, double alon, double blat, double blon, double radius) {
    ld de, dn;
    Offsets(alat, alon, blat, blon, &de, &dn);
    return std::sqrt(de * de + dn * dn) < radius;
}

bool IsLineClockwise(const CKvrDataArray& line, int start, int end) {
    return LineClockwise(line, start, end);
}

bool IsLev1LineClockwise(const CBvDataLev1Array& line, int start, int end) {
    return LineClockwise(line, start, end);
}

int ConvertMercatorLatLon(double* latLon, int* northing, int* easting, int toLatLon) {
    return ConvertMercatorImpl(latLon, northing, easting, toLatLon, false);
}

int ConvertMercatorLatLonTrunc(double* latLon, int* northing, int* easting, int toLatLon) {
    return ConvertMercatorImpl(latLon, northing, easting, toLatLon, true);
}

int ConvertMercator(CKvrData* pos, int* northing, int* easting, int toLatLon) {
    double latLon[2] = {pos->lat, pos->lon};
    const int ok = ConvertMercatorLatLon(latLon, northing, easting, toLatLon);
    pos->lat = latLon[0];
    pos->lon = latLon[1];
    return ok;
}

} // namespace coords
