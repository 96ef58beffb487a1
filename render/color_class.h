// Colour classes: a value becomes class 0..19 by a linear rule over a range (class 0 at the low,
// shallow end), and the contour-band test of the shaded 3D depth view. Called once per pixel by
// the rasterisers, so these are inline arithmetic on explicit inputs, with no allocation.
//
// The chart view wraps them as its members, passing its own state in:
//   GetColorClass        -> render::GetColorClass(depth, v, m_metricDepth, m_minDepth, m_maxDepth,
//                                                  m_bottomType.m_colorRangeMin, ...Max)
//   GetColorClassInRange -> render::GetColorClassInRange(depth, v, low, high, m_metricDepth)
//   GetColorClassScaled  -> render::GetColorClassScaled(depth, v, scale, m_metricDepth, m_minDepth,
//                                                        m_maxDepth, m_bottomType.m_colorRangeMin, ...Max)
//   GetClassAndIsoBand   -> render::GetClassAndIsoBand(cls, v1, v2, scale, m_metricDepth, m_minDepth,
//                                                       m_maxDepth, m_contourIntervalSetting,
//                                                       m_blackIsoLines)
//
// Depth ranges are whole display units (metres, or feet when the metric flag is 0). Depths reach
// the floating-point functions in metres and the integer ones in centimetres with scale 100.
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace render {

constexpr int kColorClassCount = 20;
constexpr double kFeetPerMetre = 3.28084;

//! One contour-spacing setting: its list text and spacing (hundredths of the display unit) in
//! metres and in feet. Setting 0 locks the spacing to one colour class.
struct ContourSpacing {
    const char* metricText;
    int metricHundredths;
    const char* feetText;
    int feetHundredths;
};

//! The contour-spacing list, by setting (`m_contourIntervalSetting`, profile "ContourMode").
inline constexpr std::array<ContourSpacing, 7> kContourSpacings = {{
    // the texts are translated where the list is shown
    {QT_TRANSLATE_NOOP("uilang", "Lock to depth color range"), 0,
     QT_TRANSLATE_NOOP("uilang", "Lock to depth color range"), 0},
    {QT_TRANSLATE_NOOP("uilang", "Fixed spacing: 0.5m"), 50,
     QT_TRANSLATE_NOOP("uilang", "Fixed spacing: 1ft"), 100},
    {QT_TRANSLATE_NOOP("uilang", "Fixed spacing: 1m"), 100,
     QT_TRANSLATE_NOOP("uilang", "Fixed spacing: 2ft"), 200},
    {QT_TRANSLATE_NOOP("uilang", "Fixed spacing: 2m"), 200,
     QT_TRANSLATE_NOOP("uilang", "Fixed spacing: 3ft"), 300},
    {QT_TRANSLATE_NOOP("uilang", "Fixed spacing: 3m"), 300,
     QT_TRANSLATE_NOOP("uilang", "Fixed spacing: 5ft"), 500},
    {QT_TRANSLATE_NOOP("uilang", "Fixed spacing: 5m"), 500,
     QT_TRANSLATE_NOOP("uilang", "Fixed spacing: 10ft"), 1000},
    {QT_TRANSLATE_NOOP("uilang", "Fixed spacing: 10m"), 1000,
     QT_TRANSLATE_NOOP("uilang", "Fixed spacing: 30ft"), 3000},
}};

//! Spacing of a fixed contour setting in hundredths of the display unit: 0 for a setting of 0
//! or below (spacing of one colour class), 100 for a positive setting beyond the list.
inline int ContourSpacingHundredths(int setting, int metricDepth) {
    if (setting <= 0) return 0;
    if (setting >= static_cast<int>(kContourSpacings.size())) return 100;
    const ContourSpacing& s = kContourSpacings[static_cast<std::size_t>(setting)];
    return metricDepth ? s.metricHundredths : s.feetHundredths;
}

//! Centimetres to hundredths of a foot as the integer class functions convert them: value
//! times 3.28084 plus 0.5, truncated toward zero (305 -> 1001).
inline int64_t CentimetresToHundredthsOfFoot(int cm) {
    return static_cast<int64_t>(cm * kFeetPerMetre + 0.5);
}

namespace detail {

// Class of v in [low, high): below gives 0, at or above the high end 19, so an empty or inverted
// range never divides. Not-a-number counts as below.
inline int ClassOfReal(double v, double low, double high) {
    if (!(v >= low)) return 0;
    if (v >= high) return kColorClassCount - 1;
    // Rounding may bring a value just under the high end to 20.
    return std::min(static_cast<int>((v - low) * kColorClassCount / (high - low)),
                    kColorClassCount - 1);
}

inline int ClassOfInt(int64_t v, int64_t low, int64_t high) {
    if (v < low) return 0;
    if (v >= high) return kColorClassCount - 1;
    return static_cast<int>((v - low) * kColorClassCount / (high - low));
}

// Division rounding toward minus infinity (d > 0).
inline int64_t FloorDiv(int64_t n, int64_t d) {
    const int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

} // namespace detail

//! `CKelvorPCView::GetColorClassInRange`: class 0..19 of `value` in [low, high); with
//! `depthFlag` set and `metricDepth` 0 the value (metres) is first converted to feet.
inline int GetColorClassInRange(int depthFlag, double value, int low, int high, int metricDepth) {
    const double v = depthFlag && !metricDepth ? value * kFeetPerMetre : value;
    return detail::ClassOfReal(v, low, high);
}

//! `CKelvorPCView::GetColorClass`: class 0..19 of `value`. With `depthFlag` the value is a depth
//! in metres over [minDepth, maxDepth) (display units); otherwise it is taken unchanged over
//! [colorRangeMin, colorRangeMax).
inline int GetColorClass(int depthFlag, double value, int metricDepth, int minDepth, int maxDepth,
                         int colorRangeMin, int colorRangeMax) {
    if (depthFlag) return GetColorClassInRange(1, value, minDepth, maxDepth, metricDepth);
    return detail::ClassOfReal(value, colorRangeMin, colorRangeMax);
}

//! `CKelvorPCView::GetColorClassScaled`: the integer form of GetColorClass; `value` is in
//! 1/`scale` units (centimetres with scale 100), a depth in feet becomes hundredths of a foot.
inline int GetColorClassScaled(int depthFlag, int value, int scale, int metricDepth, int minDepth,
                               int maxDepth, int colorRangeMin, int colorRangeMax) {
    int64_t v = value;
    int64_t low = static_cast<int64_t>(colorRangeMin) * scale;
    int64_t high = static_cast<int64_t>(colorRangeMax) * scale;
    if (depthFlag) {
        if (!metricDepth) v = CentimetresToHundredthsOfFoot(value);
        low = static_cast<int64_t>(minDepth) * scale;
        high = static_cast<int64_t>(maxDepth) * scale;
    }
    return detail::ClassOfInt(v, low, high);
}

//! `CKelvorPCView::GetClassAndIsoBand`: for a depth `value` and the depth one pixel further
//! along the steepest slope (`nextValue`), both centimetres with `scale` 100. With
//! `blackIsoLines` set, returns 1 when a contour-band edge lies between the two (bands of one
//! colour class for `contourIntervalSetting` 0 or below, else of the fixed spacing); `*cls`
//! then gets the first value's band number, which callers do not use as a class. Otherwise
//! writes the class 0..19 of `value` to `*cls` and returns 0. With an empty or inverted depth
//! range there are no colour-class bands and the class is 0 below the range, 19 otherwise.
inline int GetClassAndIsoBand(int* cls, int value, int nextValue, int scale, int metricDepth,
                              int minDepth, int maxDepth, int contourIntervalSetting,
                              int blackIsoLines) {
    int64_t v1 = value;
    int64_t v2 = nextValue;
    if (!metricDepth) {
        v1 = CentimetresToHundredthsOfFoot(value);
        v2 = CentimetresToHundredthsOfFoot(nextValue);
    }
    const int64_t low = static_cast<int64_t>(minDepth) * scale;
    const int64_t width = (static_cast<int64_t>(maxDepth) - minDepth) * scale;

    if (blackIsoLines) {
        // D is twenty band widths; `base` lies on a band edge.
        int64_t d = width;
        int64_t base = low;
        if (contourIntervalSetting > 0) {
            d = static_cast<int64_t>(
                    ContourSpacingHundredths(contourIntervalSetting, metricDepth)) *
                scale / 5;
            base = 0;
        }
        if (d > 0) {
            // Shifting the origin below the base by whole band sets keeps the numerators positive
            // for depths at or above it; the floor keeps bands even below it.
            const int64_t origin = base - d * (base / d + 1);
            const int64_t b1 = detail::FloorDiv((v1 - origin) * kColorClassCount, d);
            const int64_t b2 = detail::FloorDiv((v2 - origin) * kColorClassCount, d);
            if (b1 != b2) {
                *cls = static_cast<int>(std::clamp<int64_t>(b1, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max()));
                return 1;
            }
        }
    }

    if (width <= 0) {
        *cls = v1 < low ? 0 : kColorClassCount - 1;
        return 0;
    }
    const int64_t c = (v1 - low) * kColorClassCount / width;
    *cls = static_cast<int>(std::clamp<int64_t>(c, 0, kColorClassCount - 1));
    return 0;
}

} // namespace render
