/*
 * Fills three runs of seven entries in one loop: j = 4 gives 146, the rising channel of entries 3,
 * 10 and 17.
 */
#include "view/water_temp_fallback.h"

#include <cmath>

namespace watertemp {

std::array<Rgb, 21> FallbackColours()
{
    std::array<Rgb, 21> table{};
    for (int j = 1; j <= 7; ++j) {
        const auto ramp = static_cast<uint8_t>(std::lround(255.0 * j / 7.0));
        table[static_cast<std::size_t>(j - 1)] = {ramp, 0, 0};
        table[static_cast<std::size_t>(j + 6)] = {255, ramp, 0};
        table[static_cast<std::size_t>(j + 13)] = {255, 255, ramp};
    }
    return table;
}

} // namespace watertemp
