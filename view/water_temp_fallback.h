// The water-temperature colours used when the colour file "mvcolorswt.txt" cannot be read.
#pragma once

#include <array>
#include <cstdint>

namespace watertemp {

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

//! 21 entries on the ramp 36, 73, 109, 146, 182, 219, 255 (255 j / 7 rounded): red rises over
//! entries 0-6, then green over 7-13 with red full, then blue over 14-20 with red and green full.
std::array<Rgb, 21> FallbackColours();

} // namespace watertemp
