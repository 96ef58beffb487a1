// Small value types shared by all of the program.
#pragma once

#include <cstdint>

//! A point of two 32-bit integers: a pixel, a grid cell or a position on the local plane.
struct IntPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const IntPoint&, const IntPoint&) = default;
};
