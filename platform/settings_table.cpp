#include "platform/settings_table.h"

#include "platform/fixed_point.h"

#include <climits>
#include <cmath>

namespace settings {

int ToScaled(double value, int scale, Rounding rounding) {
    if (rounding != Rounding::halfAwayFromZero) return platform::ScaleTruncated(value, scale);
    const double scaled = value * scale;
    if (!(scaled > static_cast<double>(INT_MIN) && scaled < static_cast<double>(INT_MAX)))
        return scaled > 0 ? INT_MAX : (scaled < 0 ? INT_MIN : 0);
    return static_cast<int>(std::round(scaled)); // half away from zero
}

} // namespace settings
