/*
 * Prepares the numbers behind the chart passes: which depth labels stay, the class of each mosaic
 * byte, and the level code of each grid cell. The step and base of the contour interval feed the
 * level codes, whose differences between neighbouring cells mark the contour lines. Label
 * clearance is separate: a radius is computed from the label's size and format, then a square of
 * cells is overwritten. Codes are written only for a positive step, so otherwise the code grid
 * keeps its earlier contents.
 */
#include "export/map_image_raster.h"

#include <algorithm>
#include <cmath>

namespace mapimageraster {

namespace {

constexpr double kFeetPerMetre = 3.28084;

// The label filter's format factor: 1.5 for one decimal, 2 for two, applied with rounding.
int WithFormat(int r, int labelFormat) {
    if (labelFormat == 1) return static_cast<int>(r * 1.5 + 0.5);
    if (labelFormat == 2) return static_cast<int>(r * 2.0 + 0.5);
    return r;
}

void Codes(const CMapGrid& grid, CMapGrid& codes, const Box& box, int step, int z, int offset,
           double u) {
    if (step <= 0) return;
    const int n = std::min(grid.Size(), codes.Size());
    // The extra ring of cells gives a neighbour comparison at the box's edge codes from the same
    // pass.
    const int i0 = std::max(0, box.minX - 1), i1 = std::min(n - 1, box.maxX + 1);
    const int j0 = std::max(0, box.minY - 1), j1 = std::min(n - 1, box.maxY + 1);
    for (int i = i0; i <= i1; ++i) {
        const int32_t* g = grid[i];
        int32_t* c = codes[i];
        for (int j = j0; j <= j1; ++j) {
            const int32_t v = g[j];
            // Floored: the shifted minor sets put values below their first level under it
            // (truncation would merge them with the level above and lose that line). For the
            // other codes the quotient is never negative and floor is truncation.
            c[j] = v < 0 ? kNoLevel
                         : 2 * static_cast<int32_t>(std::floor((u * v - offset) / step)) - 2 * z;
        }
    }
}

} // namespace

int LabelSpacing(int density) {
    switch (density) {
    case 0:
        return 300;
    case 2:
        return 50;
    default:
        return 100;
    }
}

bool KeepLabel(double depth, int labelsToShow, int minDepth, int maxDepth) {
    const int range = maxDepth - minDepth;
    if (labelsToShow < 1 || labelsToShow > 3 || range == 0) return true;
    const double step = labelsToShow == 1 ? range / 5.0 : (labelsToShow == 2 ? range / 2.0 : range);
    // Shifts the depths so that the shallow end falls on a multiple of the range. For 3..13 the
    // shift is 7; with entry 1 the step is 2, so depth 3 gives 5 and stays, while 4 gives 5.5 and
    // goes.
    const int shift = range * (minDepth / range) + range - minDepth;
    const double q = (depth + shift) / step;
    return q == std::floor(q);
}

void FilterLabels(CKvrDataArray& labels, int labelsToShow, int minDepth, int maxDepth) {
    // Runs backwards so that a removal does not move the labels still to be tested.
    for (int k = labels.GetSize() - 1; k >= 0; --k)
        if (!KeepLabel(labels[k].depth, labelsToShow, minDepth, maxDepth)) labels.RemoveAt(k);
}

std::array<uint8_t, 256> MosaicClasses(int sensitivity, int contrast) {
    std::array<uint8_t, 256> classes{};
    // For sensitivity 0..100 this is 202 down to 2, never a zero divisor. At sensitivity 51 and
    // contrast 50, bytes 0, 100 and 200 get classes 0, 10 and 20.
    const int c0 = 2 * (101 - sensitivity);
    const double g = std::exp((contrast - 50) / 25.0) * 10 / c0;
    for (int v = 0; v < 256; ++v) {
        const int c = static_cast<int>((v - c0) * g + 10);
        classes[static_cast<std::size_t>(v)] = static_cast<uint8_t>(std::clamp(c, 0, 20));
    }
    return classes;
}

int FixedInterval(int setting, bool metric) {
    static constexpr int kMetric[] = {50, 100, 200, 300, 500, 1000};
    static constexpr int kFeet[] = {100, 200, 300, 500, 1000, 3000};
    if (setting < 1 || setting > 6) return 200;
    return metric ? kMetric[setting - 1] : kFeet[setting - 1];
}

Interval ContourInterval(int setting, bool metric, int minDepth, int maxDepth, int levels) {
    Interval iv;
    if (setting >= 1) {
        iv.step = FixedInterval(setting, metric);
        iv.fixed = true;
        return iv;
    }
    // Multiplied before the whole-number division to keep the centimetres: 3..10 in 16 levels
    // gives 43. The level count must not be 0.
    iv.step = (maxDepth - minDepth) * 100 / levels;
    iv.base = minDepth * 100;
    return iv;
}

double UnitFactor(bool metric) {
    return metric ? 1.0 : kFeetPerMetre;
}

void LevelCodes(const CMapGrid& grid, CMapGrid& codes, const Box& box, int step, int base,
                double u) {
    if (step <= 0) return;
    // z keeps the quotient positive for a base of 0 or more and is taken off again in the code.
    // Base 300 and step 43 give z = 7 and offset -1; a cell of 400 in metres gives floor(401 / 43)
    // = 9, hence code 4.
    const int z = base / step + 1;
    Codes(grid, codes, box, step, z, base - step * z, u);
}

void LevelCodesShifted(const CMapGrid& grid, CMapGrid& codes, const Box& box, int step, int shift,
                       double u) {
    Codes(grid, codes, box, step, 0, shift, u);
}

int ClearanceRadius(int labelSize, int labelFormat) {
    return WithFormat(static_cast<int>((labelSize * 1.4 + 2.4) * 0.5), labelFormat);
}

int ClearanceRadiusOnePixel(int labelSize, int labelFormat, int halfPen) {
    // The half pen is added after the format factor, so it is not scaled: size 10 in format 2
    // gives 18 plus halfPen.
    return WithFormat(static_cast<int>(labelSize * 0.9), labelFormat) + halfPen;
}

void ClearAround(CMapGrid& grid, int x, int y, int r, int32_t value) {
    // In 64 bits: a label far off the grid gives a saturated cell.
    const int64_t n = grid.Size();
    // Both ends are clamped to 0..n, so a square wholly off the grid leaves an empty range.
    const int64_t i0 = std::clamp<int64_t>(int64_t{x} - r, 0, n);
    const int64_t i1 = std::clamp<int64_t>(int64_t{x} + r, 0, n);
    const int64_t j0 = std::clamp<int64_t>(int64_t{y} - r, 0, n);
    const int64_t j1 = std::clamp<int64_t>(int64_t{y} + r, 0, n);
    for (int64_t i = i0; i < i1; ++i)
        for (int64_t j = j0; j < j1; ++j) grid[static_cast<int>(i)][j] = value;
}

} // namespace mapimageraster
