// Small value types shared by all of the program.
#pragma once

#include <cstdint>

//! A point of two 32-bit integers: a pixel, a grid cell or a position on the local plane.
struct IntPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

//! A rectangle of 32-bit integers: left and top inside, right and bottom just outside.
struct IntRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const IntRect&, const IntRect&) = default;
};
