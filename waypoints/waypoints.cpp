#include "waypoints/waypoints.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kRadPerDeg = 3.1416 / 180.0;
constexpr double kEarthRadius = 6370000.0;

int32_t RoundHalfAway(double v) {
    return static_cast<int32_t>(v > 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5));
}

} // namespace

IntPoint CWaypoints::GetOffsetMetres(const CKvrData& position, const CKvrData& reference) {
    const double x = std::cos(position.lat * kRadPerDeg) * (position.lon - reference.lon) *
                     kRadPerDeg * kEarthRadius;
    const double y = (position.lat - reference.lat) * kRadPerDeg * kEarthRadius;
    return {RoundHalfAway(x), RoundHalfAway(y)};
}

void CWaypoints::CollectAround(const CKvrData& centre, double range) {
    m_collectCentre = centre;
    m_collectRange = range;
    m_visible.clear();
    for (int i = 0; i < m_points.GetSize(); ++i) {
        const IntPoint d = GetOffsetMetres(m_points[static_cast<std::size_t>(i)], centre);
        if (std::abs(static_cast<double>(d.x)) <= range &&
            std::abs(static_cast<double>(d.y)) <= range)
            m_visible.push_back(i);
    }
    m_visibleCount = static_cast<int>(m_visible.size());
}
