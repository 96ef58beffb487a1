/*
 * Builds the caption text and moves a position by metre offsets turned into degrees.
 */
#include "waypoints/project_wpt.h"

#include "platform/ui_text.h"

#include <cmath>

QString CProjectWpt::Caption(const QString& name) {
    return uilang::Text("Project waypoint: %1").arg(name);
}

namespace projectwpt {

namespace {
constexpr double kMetresPer180Deg = 20011992.0;
constexpr double kRadPerDeg = 3.1416 / 180.0;
} // namespace

CKvrData Project(const CKvrData& from, int north, int east) {
    CKvrData to = from;
    to.lat = from.lat + north * 180.0 / kMetresPer180Deg;
    // At latitude 60 the cosine is about 0.5, so 1000 m east adds about 0.018 degrees, against
    // 0.009 for 1000 m north.
    to.lon = from.lon + east * 180.0 / (std::cos(from.lat * kRadPerDeg) * kMetresPer180Deg);
    return to;
}

} // namespace projectwpt
