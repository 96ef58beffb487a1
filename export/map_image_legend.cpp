/*
 * Calculates the positions, numbers and scale bar of the map image's legend without drawing
 * anything. Lengths grow with the scale k from LegendScale, and the vertical positions are counted
 * up from the image's bottom edge. The functions share no state, so the same k has to be passed to
 * all of them for the parts to line up.
 */
#include "export/map_image_legend.h"

#include "platform/ui_text.h"
#include "platform/unit_symbols.h"

#include <algorithm>
#include <cmath>

namespace mapimagelegend {

// Same rule as k in mapimagelayout::Compute; the two must stay equal, or the band would not match
// the height reserved for it.
int LegendScale(int width) { return std::max(1, width / 1000); }
// For height 1120 and k = 2 the band starts at 1000, the middle line lies at 1050 and the boxes
// start at 1020.
int BandTop(int height, int k) { return height - 50 * k - 20; }
int MiddleLine(int height, int k) { return height - 25 * k - 20; }
int BoxTop(int height, int k) { return MiddleLine(height, k) - 15 * k; }

std::vector<ColourBox> ColourBoxes(int x0, int u, int k, bool contourLineMode) {
    std::vector<ColourBox> boxes;
    if (contourLineMode) {
        // Eleven narrow bars, 3 * k wide and 20 * k apart, numbered 0, 2, 4 up to 20.
        for (int i = 0; i <= 10; ++i)
            boxes.push_back({{x0 + 19 * k + 20 * k * i, u, x0 + 22 * k + 20 * k * i, u + 10 * k},
                             2 * i});
        return boxes;
    }
    // Twenty boxes that adjoin without gaps, from 20 * k to 220 * k. The narrow one added after
    // them straddles that right end and repeats number 19.
    for (int i = 0; i < 20; ++i)
        boxes.push_back(
            {{x0 + 20 * k + 10 * k * i, u, x0 + 30 * k + 10 * k * i, u + 10 * k}, i});
    boxes.push_back({{x0 + 218 * k, u, x0 + 221 * k, u + 10 * k}, 19});
    return boxes;
}

DepthNumbers RangeNumbers(int minDepth, int maxDepth, bool metres, bool bottomLayer) {
    DepthNumbers n;
    n.low = QString::number(minDepth);
    // Summed in 64 bits so that two large depths cannot overflow. An even sum gives a whole
    // middle; 3 and 8 give 5.5.
    const long long sum = static_cast<long long>(minDepth) + maxDepth;
    n.middle = sum % 2 == 0 ? QString::number(sum / 2)
                            : QString::asprintf("%.1f", static_cast<double>(sum) / 2);
    n.high = QString::number(maxDepth);
    if (!bottomLayer) n.high += metres ? QStringLiteral("m") : QStringLiteral("ft");
    return n;
}

namespace {

//! The largest of the 1-2-5 steps first, 2 first or 2.5 first (as first's leading digit says),
//! ... that is not above q; `first` when q is below it. `first` is 1 or 5 times a power of ten.
long long Steps125(long long q, long long first) {
    long long value = first;
    for (;;) {
        long long decade = 1;
        while (decade * 10 <= value) decade *= 10;
        // The leading digit decides the step: 2 goes to 5, while 1 and 5 are doubled. From 1000
        // with q = 3200 it reaches 2000 and stops, because 5000 is above q.
        const long long next = value / decade == 2 ? value / 2 * 5 : value * 2;
        if (next > q) return value;
        value = next;
    }
}

} // namespace

ScaleBar ScaleBarFor(int widthMetres, bool metric) {
    ScaleBar bar;
    if (metric) {
        // The bar aims at no more than a fifth of the width, but has a minimum of 5 m. A width of
        // 700 m gives q = 140 and a bar of 100 m.
        const long long q = widthMetres / 5;
        static constexpr struct {
            long long below;
            int length;
        } kLadder[] = {{10, 5},     {20, 10},   {50, 20},  {100, 50},
                       {200, 100},  {500, 200}, {1000, 500}};
        bar.metres = 0;
        for (const auto& step : kLadder)
            if (q < step.below) {
                bar.metres = step.length;
                break;
            }
        // 0 means that no ladder step matched, which happens from q = 1000 on.
        if (bar.metres == 0) bar.metres = static_cast<int>(Steps125(q, 1000));
        bar.text = QStringLiteral("%1m").arg(bar.metres);
        return bar;
    }
    // From here q is in feet: 700 m gives 459 and so a 200 ft bar, 61 m long after rounding.
    const long long q = static_cast<long long>(widthMetres / 0.3048) / 5;
    static constexpr struct {
        long long below;
        int feet;
    } kFeet[] = {{10, 5},    {20, 10},   {50, 20},  {100, 50},  {200, 100},
                 {500, 200}, {608, 500}, {1216, 608}, {3039, 1216}};
    double feet = 0;
    for (const auto& step : kFeet)
        if (q < step.below) {
            feet = step.feet;
            break;
        }
    if (feet == 0) {
        // Beyond the ladder: 0.5, 1, 2, 5 nm ... (in tenths of a nautical mile), up to q feet.
        const long long tenths = Steps125(static_cast<long long>(q / 607.6), 5);
        // A tenth of a nautical mile is 607.6 ft here. The ladder ends at 3039 because five tenths
        // are 3038 ft, so the step search starts with q large enough for its first value.
        feet = tenths * 607.6;
    }
    bar.metres = static_cast<int>(feet * 0.3048 + 0.5);
    // Bars above 500 ft are labelled in nautical miles: the 608 and 1216 steps read 0.10 and 0.20.
    bar.text = feet <= 500 ? QStringLiteral("%1ft").arg(static_cast<int>(feet))
                           : QString::asprintf("%.2f", feet / 6076) +
                                 uilang::UnitSymbol(uilang::LengthUnit::NauticalMiles);
    return bar;
}

int NameBoxWidth(int nameWidth, int creditWidth, int k) {
    return std::max(nameWidth, creditWidth) + 10 * k;
}

// Ten points at 96 dpi, scaled before rounding: k = 1 gives -13 and k = 3 gives -40, not -39. The
// minus follows the Windows font convention, where a negative height means the character height
// without internal leading.
int PointFontHeight(int k) { return -static_cast<int>(std::lround(k * 10 * 96 / 72.0)); }

QString CreditText() {
    return uilang::Text("Mapping by Marevo");
}

} // namespace mapimagelegend
