/*
 * Converts between degrees and Mercator metres on a sphere; Latitude and Longitude undo Northing
 * and Easting, up to the rounding of the constants.
 */
#include "export/usr_sphere.h"

#include <cmath>

namespace usrsphere {

double Northing(double lat) {
    return std::log(std::tan((lat * kRadPerDeg + kHalfPi) * 0.5)) * kRadius;
}

double Easting(double lon) {
    return lon * kRadius * kRadPerDeg;
}

int32_t ToWholeMetres(double metres) {
    // Casting NaN or a value beyond int32 is undefined, so those cases return first.
    if (std::isnan(metres)) return 0;
    if (metres <= -2147483648.0) return INT32_MIN;
    if (metres >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(metres);
}

double Latitude(double northing) {
    return (2.0 * std::atan(std::exp(northing / kRadius)) - kHalfPi) * kDegPerRad;
}

double Longitude(double easting) {
    return easting / kRadius * kDegPerRad;
}

} // namespace usrsphere
