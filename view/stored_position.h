// Background-map positions kept in the profile as 32-bit integers: degrees times 2^23.
#pragma once

#include <cstdint>

namespace storedpos {

inline constexpr double kScale = 8388608.0; // 2^23

//! Degrees as the stored integer: value times 2^23, truncated toward zero (clamped to the
//! 32-bit range, so a wild value cannot overflow).
int32_t ToStored(double degrees);

//! The stored integer back to degrees.
constexpr double FromStored(int32_t stored) {
    return stored / kScale;
}

//! A value truncated toward zero to 32 bits, clamped to the 32-bit range; NaN gives 0.
int32_t TruncToInt32(double value);

} // namespace storedpos
