#include "platform/settings_table.h"

#include "platform/fixed_point.h"

#include <climits>
#include <cmath>

namespace settings {

int ToScaled(double value, int scale, Rounding rounding) {
    if (rounding != Rounding::halfAwayFromZero) return platform::ScaleTruncated(value, scale);
    // Half away from zero, a half that lies a rounding error below it counting as the half
    // (0.145 x 100 is 14.4999...: 15).
    return platform::ScaleRounded(value, scale);
}

} // namespace settings
