// Decimal numbers stored as whole hundredths or thousandths (profile values, tide levels in
// centimetres). A double rarely holds a decimal fraction exactly: 1.15 is 1.149999..., so
// 1.15 x 100 truncates to 114. Here a product that lies within 1e-6 of a whole number counts as
// that number before it is truncated or rounded, so a value typed or stored with the unit's
// digits comes back as the same whole number. Results saturate at the int32 range; NaN gives 0.
#pragma once

namespace platform {

//! value x scale, truncated toward zero (a product within 1e-6 of a whole number is that number).
int ScaleTruncated(double value, int scale);
//! value x scale, rounded half away from zero (a sum within 1e-6 of a whole number is that
//! number, so 1.005 x 100 gives 101 and -0.125 x 100 gives -13).
int ScaleRounded(double value, int scale);

//! Hundredths, truncated: 1.15 gives 115, 1.159 gives 115, -0.015 gives -1.
inline int ToHundredths(double value) {
    return ScaleTruncated(value, 100);
}
//! Hundredths, rounded half away from zero: 0.3048 gives 30, 0.125 gives 13.
inline int RoundToHundredths(double value) {
    return ScaleRounded(value, 100);
}
//! Thousandths, truncated: 0.7499 gives 749, 1.001 gives 1001.
inline int ToThousandths(double value) {
    return ScaleTruncated(value, 1000);
}

} // namespace platform
