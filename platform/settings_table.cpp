#include "platform/settings_table.h"

#include <climits>
#include <cmath>

namespace settings {

int ToScaled(double value, int scale, Rounding rounding) {
    const double scaled = value * scale;
    if (!(scaled > static_cast<double>(INT_MIN) && scaled < static_cast<double>(INT_MAX)))
        return scaled > 0 ? INT_MAX : (scaled < 0 ? INT_MIN : 0);
    const double nearest = std::round(scaled); // half away from zero
    if (rounding == Rounding::halfAwayFromZero) return static_cast<int>(nearest);
    if (std::fabs(scaled - nearest) < 1e-6) return static_cast<int>(nearest);
    return static_cast<int>(scaled);
}

} // namespace settings
