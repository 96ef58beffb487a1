#include "synthetic_lake.h"

#include <algorithm>
#include <cmath>

namespace synthetic {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthRadius = 6371000.0;

// Semi-axes of the even shore the bays and points are cut into, in radii (half diameters).
constexpr double kAxisEast = 0.95;
constexpr double kAxisNorth = 0.68;
// Where the drop-off lies, as a fraction of the way from the centre to the shore.
constexpr double kShelfStart = 0.80;
constexpr double kBasinStart = 0.56;
// The depth at the foot of the drop-off [m].
constexpr double kBasinDepth = 6.0;
// The island's middle and size, in radii.
constexpr double kIslandEast = 0.40;
constexpr double kIslandNorth = 0.26;
constexpr double kIslandSize = 0.14;
// The hump on the hard patch, in radii.
constexpr double kHumpEast = -0.30;
constexpr double kHumpNorth = -0.20;
constexpr double kHumpSize = 0.18;

double Bump(double angle, double at, double width) {
    double d = std::remainder(angle - at, 2.0 * kPi);
    return std::exp(-(d / width) * (d / width));
}

double SmoothStep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

std::vector<LocalPoint> PolarOutline(double east0, double north0, double spacing, double maxRadius,
                                     double (*radius)(const SyntheticLake&, double),
                                     const SyntheticLake& lake) {
    const int n = std::max(16, static_cast<int>(std::ceil(2.0 * kPi * maxRadius / spacing)));
    std::vector<LocalPoint> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * kPi * k / n;
        const double r = radius(lake, a);
        out.push_back({east0 + r * std::cos(a), north0 + r * std::sin(a)});
    }
    return out;
}

} // namespace

SyntheticLake::SyntheticLake(double diameter, double centreLat, double centreLon)
    : m_diameter(diameter), m_lat0(centreLat), m_lon0(centreLon),
      m_metresPerDegreeLat(kEarthRadius * kPi / 180.0),
      m_metresPerDegreeLon(kEarthRadius * kPi / 180.0 * std::cos(centreLat * kPi / 180.0)) {}

void SyntheticLake::ToLocal(double lat, double lon, double* east, double* north) const {
    *east = (lon - m_lon0) * m_metresPerDegreeLon;
    *north = (lat - m_lat0) * m_metresPerDegreeLat;
}

void SyntheticLake::FromLocal(double east, double north, double* lat, double* lon) const {
    *lat = m_lat0 + north / m_metresPerDegreeLat;
    *lon = m_lon0 + east / m_metresPerDegreeLon;
}

double SyntheticLake::ShoreRadius(double a) const {
    const double radius = m_diameter / 2.0;
    const double c = std::cos(a) / kAxisEast, s = std::sin(a) / kAxisNorth;
    const double even = radius / std::sqrt(c * c + s * s);
    // A wavy shore, a deep bay in the north-west, a smaller one in the south-east and a point
    // reaching in from the south-west.
    const double shape = 1.0 + 0.06 * std::sin(3.0 * a + 0.5) + 0.04 * std::cos(5.0 * a + 1.3) +
                         0.03 * std::sin(9.0 * a) - 0.30 * Bump(a, 2.35, 0.22) -
                         0.22 * Bump(a, -0.75, 0.17) - 0.22 * Bump(a, 3.75, 0.12);
    return even * std::min(shape, 1.0);
}

double SyntheticLake::IslandRadius(double a) const {
    const double size = kIslandSize * m_diameter / 2.0;
    return size * (1.0 + 0.22 * std::sin(2.0 * a + 0.4) + 0.10 * std::cos(3.0 * a + 2.0));
}

double SyntheticLake::DepthAtLocal(double east, double north) const {
    const double radius = m_diameter / 2.0;
    const double toShore = std::hypot(east, north) / ShoreRadius(std::atan2(north, east));
    if (toShore >= 1.0) return 0.0;
    // The shelf rises gently to the shore; the drop-off falls from the shelf into the basin,
    // whose bottom sinks a little toward the north-west.
    double depth;
    if (toShore >= kShelfStart) {
        depth = ShelfDepth() * (1.0 - toShore) / (1.0 - kShelfStart);
    } else if (toShore >= kBasinStart) {
        const double t = (kShelfStart - toShore) / (kShelfStart - kBasinStart);
        depth = ShelfDepth() + (kBasinDepth - ShelfDepth()) * SmoothStep(t);
    } else {
        const double q = toShore / kBasinStart;
        depth = kBasinDepth + 2.7 * (1.0 - q * q) + 0.3 * (north - east) / radius * (1.0 - q);
    }
    // The hump: a rounded rise of 3 m on the hard patch.
    const double hump =
        std::hypot(east - kHumpEast * radius, north - kHumpNorth * radius) / (kHumpSize * radius);
    depth -= 3.0 * std::exp(-2.5 * hump * hump);
    // The island: land inside its shore, a steep slope around it.
    const double ie = east - kIslandEast * radius, in = north - kIslandNorth * radius;
    const double toIsland = std::hypot(ie, in) / IslandRadius(std::atan2(in, ie));
    if (toIsland < 2.2) depth = std::min(depth, 14.0 * (toIsland - 1.0));
    return std::clamp(depth, 0.0, MaxDepth());
}

std::vector<LocalPoint> SyntheticLake::Shore(double spacing) const {
    return PolarOutline(
        0.0, 0.0, spacing, m_diameter / 2.0,
        [](const SyntheticLake& l, double a) { return l.ShoreRadius(a); }, *this);
}

std::vector<LocalPoint> SyntheticLake::IslandShore(double spacing) const {
    const double radius = m_diameter / 2.0;
    return PolarOutline(
        kIslandEast * radius, kIslandNorth * radius, spacing, 1.35 * kIslandSize * radius,
        [](const SyntheticLake& l, double a) { return l.IslandRadius(a); }, *this);
}

double SyntheticLake::DepthAt(double lat, double lon) const {
    double east, north;
    ToLocal(lat, lon, &east, &north);
    return DepthAtLocal(east, north);
}

double SyntheticLake::HardPatchDepth(double lat, double lon) const {
    double east, north;
    ToLocal(lat, lon, &east, &north);
    const double radius = m_diameter / 2.0;
    const double d =
        std::hypot(east - kHumpEast * radius, north - kHumpNorth * radius) / (kHumpSize * radius);
    return 1.0 - d;
}

bool SyntheticLake::IsHard(double lat, double lon) const {
    return HardPatchDepth(lat, lon) > 0.0;
}

} // namespace synthetic
