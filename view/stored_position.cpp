/*
 * Converts degrees to the stored integers by scaling and then truncating; NaN and out-of-range
 * values are caught before the cast, which would be undefined for them.
 */
#include "view/stored_position.h"

#include <cmath>
#include <limits>

namespace storedpos {

int32_t TruncToInt32(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    if (value <= lo) return std::numeric_limits<int32_t>::min();
    if (value >= hi) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

int32_t ToStored(double degrees) {
    return TruncToInt32(degrees * kScale);
}

} // namespace storedpos
