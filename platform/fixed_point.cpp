#include "platform/fixed_point.h"

#include <climits>
#include <cmath>

namespace platform {

namespace {

//! Truncates toward zero, taking a value within 1e-6 of a whole number as that number.
int TruncateNearWhole(double v) {
    if (std::isnan(v)) return 0;
    if (!(v > static_cast<double>(INT_MIN) && v < static_cast<double>(INT_MAX)))
        return v > 0 ? INT_MAX : INT_MIN;
    const double nearest = std::round(v);
    if (std::fabs(v - nearest) < 1e-6) return static_cast<int>(nearest);
    return static_cast<int>(v);
}

} // namespace

int ScaleTruncated(double value, int scale) {
    return TruncateNearWhole(value * scale);
}

int ScaleRounded(double value, int scale) {
    const double scaled = value * scale;
    return TruncateNearWhole(scaled > 0 ? scaled + 0.5 : scaled - 0.5);
}

} // namespace platform
