#include "synthetic_lake.h"

#include <algorithm>
#include <cmath>

namespace synthetic {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthRadius = 6371000.0;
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

double SyntheticLake::DepthAtLocal(double east, double north) const {
    const double radius = m_diameter / 2.0;
    const double r = std::hypot(east, north) / radius;
    if (r >= 1.0) return 0.0;
    // A shelf of 2 m rising to the shore over the outer 30 %; a bowl down to 20 m inside it,
    // a little deeper toward the north-west.
    double depth;
    if (r >= 0.7) {
        depth = 2.0 * (1.0 - r) / 0.3;
    } else {
        const double q = r / 0.7;
        depth = 2.0 + 18.0 * (1.0 - q * q) + 1.5 * (north - east) / radius * (1.0 - q);
    }
    // The island: a cone north-east of the centre whose top stands above the water.
    const double ie = east - 0.3 * radius, in = north - 0.25 * radius;
    const double islandR = std::hypot(ie, in) / (0.12 * radius);
    if (islandR < 1.6) depth = std::min(depth, std::max(0.0, 25.0 * (islandR - 0.6)));
    return std::max(0.0, depth);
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
    const double d = std::hypot(east + 0.3 * radius, north + 0.2 * radius) / (0.18 * radius);
    return 1.0 - d;
}

bool SyntheticLake::IsHard(double lat, double lon) const {
    return HardPatchDepth(lat, lon) > 0.0;
}

} // namespace synthetic
