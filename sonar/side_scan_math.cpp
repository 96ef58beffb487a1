/*
 * Converts positions between latitude/longitude and plane or Mercator coordinates, evens out the
 * gain of a ping and searches a ping for its bottom echo. The plane conversions and the distance
 * share one sphere, while the Mercator code has an ellipsoid and rounded constants of its own.
 * Nothing is kept between calls, so each result depends on the arguments and the constants alone.
 * For the gain, a frequency class is first turned into a block index, which then selects the
 * curve. The bottom search only reads the samples; the gain correction rewrites them in place.
 */
#include "sonar/side_scan_math.h"

#include <algorithm>
#include <cmath>

namespace sidescan {

namespace {

constexpr double kRad = kPlanePi / 180.0;

// Rounds the magnitude and restores the sign, so 2.5 gives 3 and -2.5 gives -3; a plain floor(v +
// 0.5) would give -2 and shift cells west or north of the origin unevenly.
int32_t RoundHalfAway(double v) {
    return static_cast<int32_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Mercator of the channel files: international ellipsoid, latitude scaled.
constexpr double kMercatorRadius = 6378388.0;
// Multiplies the tangent of the latitude on the way to degrees and divides it on the way back, so
// both directions need the same value.
constexpr double kLatitudeScale = 1.0067642927;
constexpr double kDegPerRad = 57.29577951308;
constexpr double kQuarterTurn = 1.570796327;
constexpr int kNorthingLimit = 15433199;
constexpr int kEastingLimit = 20038300;
constexpr int kEastingTurn = 40076600;

} // namespace

CKvrData LocalToLatLon(const CKvrData& origin, double x, double y, double scale) {
    CKvrData r;
    const double c = std::cos(origin.lat * kRad);
    if (scale == 0) {
        r.lat = origin.lat + y * 180.0 / kMetresPerHalfTurn;
        r.lon = origin.lon + x * 180.0 / (c * kMetresPerHalfTurn);
    } else {
        // Canvas rows grow southwards, hence the minus. For example, y = 100 at 2 cells per metre
        // is 50 m south, about 0.00045 degrees.
        r.lat = origin.lat - y * 180.0 / (scale * kMetresPerHalfTurn);
        r.lon = origin.lon + x * 180.0 / (c * scale * kMetresPerHalfTurn);
    }
    return r;
}

// Not an exact inverse of LocalToLatLon: the cosine is taken at the other end and the result is
// rounded to whole units.
IntPoint LatLonToLocal(const CKvrData& point, const CKvrData& origin, double scale) {
    const double north = (point.lat - origin.lat) * kRad * kEarthRadius;
    const double east = std::cos(point.lat * kRad) * (point.lon - origin.lon) * kRad * kEarthRadius;
    if (scale == 0) return {RoundHalfAway(east), RoundHalfAway(north)};
    return {RoundHalfAway(east * scale), RoundHalfAway(-north * scale)};
}

double Distance(const CKvrData& a, const CKvrData& b) {
    const double dy = (a.lat - b.lat) * kRad * kEarthRadius;
    const double dx = std::cos(a.lat * kRad) * (a.lon - b.lon) * kRad * kEarthRadius;
    return std::sqrt(dx * dx + dy * dy);
}

// A refused latitude leaves easting untouched, while a refused longitude comes after northing has
// been filled. Towards degrees, the caller's easting may be changed by the wrap.
bool ConvertMercator(CKvrData& position, int& northing, int& easting, bool toLatLon) {
    if (toLatLon) {
        if (northing >= kNorthingLimit || northing <= -kNorthingLimit) {
            position.lat = 0;
            return false;
        }
        // kQuarterTurn is rounded, so the formula would give a tiny non-zero latitude on the
        // equator.
        if (northing == 0) {
            position.lat = 0;
        } else {
            const double t =
                std::tan(2.0 * std::atan(std::exp(northing / kMercatorRadius)) - kQuarterTurn);
            position.lat = std::atan(t * kLatitudeScale) * kDegPerRad;
        }
        // Takes off one full turn: 20,100,000 becomes -19,976,600, about -179.45 degrees. The
        // clamp below catches whatever is still outside.
        if (easting < -kEastingLimit)
            easting += kEastingTurn;
        else if (easting > kEastingLimit)
            easting -= kEastingTurn;
        position.lon = std::clamp(easting * kDegPerRad / kMercatorRadius, -180.0, 180.0);
        return true;
    }
    if (std::fabs(position.lat) > 80.0) {
        northing = 0;
        return false;
    }
    const double phi = std::atan(std::tan(position.lat / kDegPerRad) / kLatitudeScale);
    northing = static_cast<int>(std::trunc(std::log(std::tan((phi + kQuarterTurn) * 0.5)) *
                                           kMercatorRadius));
    if (std::fabs(position.lon) > 180.0) {
        easting = 0;
        return false;
    }
    const double e = std::trunc(kMercatorRadius * position.lon / kDegPerRad);
    easting = static_cast<int>(std::clamp(e, double(-kEastingLimit), double(kEastingLimit)));
    return true;
}

const std::array<double, 40> kGainTable{
    // 455 kHz
    22.625, -82.927, 99.4825, -38.9315, 0.75,                   //
    26.7114, -111.6788, 154.3598, -70.6732, 0.95,               //
    -66260.968, 205382.22, -212117.519, 72994.025, 0.98,        //
    -340725.76, 1046711.64, -1071771.08, 365785.76, 40.0,       //
    // 800 kHz
    12.625, 0.0, -13.4604, -135.0054, 0.35,                     //
    61.3905, -289.9655, 449.2289, -227.2966, 0.73,              //
    738.7545, -2838.1284, 3617.2264, -1526.5481, 0.97,          //
    30365.924, -85114.815, 78795.527, -24047.261, 0.0,          //
};

int GainBlockOf(int frequencyClass) {
    return frequencyClass == 1 ? 0 : frequencyClass == 2 ? 20 : -1;
}

void CorrectGain(uint8_t* samples, int count, int offset, int bottomIndex, bool reversed,
                 int block) {
    if (bottomIndex < 0) bottomIndex = 0;
    const bool table = block == 0 || block == 20;
    // The bottom sample gets cosine 1 explicitly, since a bottom index of 0 would otherwise divide
    // zero by zero.
    for (int i = bottomIndex; i < count; ++i) {
        uint8_t& s = samples[reversed ? offset - i : offset + i];
        const double d = i == bottomIndex ? 1.0 : double(bottomIndex) / i;
        int value;
        if (table) {
            const double* g = kGainTable.data() + block;
            // Picks the band by its upper bound. In block 0, d = 0.8 lies between 0.75 and 0.95,
            // so the second cubic applies; it gives about -0.026, corr becomes 40 and a sample of
            // 100 ends at 60.
            const double* c = d < g[4] ? g : d < g[9] ? g + 5 : d < g[14] ? g + 10 : g + 15;
            const int corr =
                static_cast<int>(std::trunc((c[0] + c[1] * d + c[2] * d * d + c[3] * d * d * d) *
                                                -8.0 +
                                            g[19]));
            value = s - corr;
        } else {
            // The generic curve leaves empty samples at 0. At the bottom, where d is 1, corr is
            // -2, so 100 becomes 62 in a forward channel and 87 in a reversed one.
            if (s == 0) continue;
            const double d2 = d * d;
            const int corr = static_cast<int>(std::trunc(
                (23.7426 - 116.0378 * d + 263.7671 * d2 - 270.3105 * d2 * d + 99.1262 * d2 * d2) *
                -7.0));
            value = s - corr - (reversed ? 15 : 40);
        }
        s = static_cast<uint8_t>(std::clamp(value, 0, 255));
    }
}

// Slides a model of low level, ramp and high level along the squared samples and keeps the
// position with the smallest squared error. A search that cannot run returns the given depth, or 0
// when that is negative.
double FindBottomEdge(const uint8_t* samples, int count, int offset, double depth, double range,
                      bool reversed) {
    const double fallback = depth < 0 ? 0.0 : depth;
    if (count <= 0 || !(range > 0)) return fallback;
    // A sample index worked out from a depth: beyond the ping it is only "past the end" (a depth
    // far beyond the ping's range must not overflow).
    const auto index = [count](double v) {
        return static_cast<int>(std::clamp(std::trunc(v), -1.0, double(count) + 1.0));
    };
    const double m = range / count;
    // The half width of the model is ten times the samples in 2 cm, at least 9: 1000 samples over
    // 10 m give 20, over 50 m give 9.
    const int w = std::max(9, 10 * std::min(index(0.02 / m + 0.5), count / 10 + 1));
    const int q = w / 8;
    int first, last;
    // A known depth limits the search to 80 to 125 percent of it: 10 m in 1000 samples over 50 m
    // searches from 160 up to 251.
    if (depth > 0) {
        first = std::max(index(count * depth * 0.8 / range), index(count * 0.4 / range));
        last = std::min(index(count * depth * 1.25 / range) + 1, count - w);
        if (count - w < first || last < first + 2) return depth;
    } else {
        first = 10;
        last = std::min(count - 20, count - w);
    }
    // Every sample of a candidate's fit lies in 0..count - 1.
    first = std::max(first, w);
    if (last <= first) return fallback;
    auto at = [&](int i) -> double { return samples[reversed ? offset - i : offset + i]; };
    double u = 255, v = 0;
    for (int i = first - w; i <= last + w - 1; ++i) {
        u = std::min(u, at(i));
        v = std::max(v, at(i));
    }
    const double u2 = u * u, v2 = v * v;
    double best = 1e11;
    int bestC = -1;
    for (int c = first; c < last; ++c) {
        double e = 0;
        for (int j = -w; j <= w; ++j) {
            const double s = at(c + j);
            double model;
            if (j < -q)
                model = u2;
            else if (j <= q)
                model = u2 + (v2 - u2) * (j + q + 1) / (2 * q + 2);
            else
                model = v2;
            const double r = s * s - model;
            e += r * r;
        }
        // The strict comparison keeps the shallowest of equal fits, so a ping of identical samples
        // yields the first candidate.
        if (e < best) {
            best = e;
            bestC = c;
        }
    }
    if (bestC < 0) return fallback;
    return range * (bestC + 1) / count;
}

} // namespace sidescan
