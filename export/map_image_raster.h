// The grid side of the map image's chart passes, without a device context: the depth-label
// filter, the mosaic's colour classes, the contour interval and level codes, the contour cells,
// the squares of the grid as triangle cases, and the label clearance of the contour lines. The
// chart view's pass members (export/view_map_image_passes.cpp) draw with them.
#pragma once

#include "app/records.h"
#include "engine/map_grid.h"

#include <array>
#include <cstdint>

namespace mapimageraster {

//! Level code of a cell without data.
inline constexpr int32_t kNoLevel = -10000;

// ---- Depth labels ---------------------------------------------------------------------------

//! Label spacing of the density entry: 300, 100, 50; others 100.
int LabelSpacing(int density);
//! Whether a label of `depth` (display units) stays under the "labels to show" entry (0 all,
//! 1 every second level, 2 every fifth, 3 every tenth) over the depth range min..max. An empty
//! range keeps every label.
bool KeepLabel(double depth, int labelsToShow, int minDepth, int maxDepth);
//! Removes the labels KeepLabel drops.
void FilterLabels(CKvrDataArray& labels, int labelsToShow, int minDepth, int maxDepth);

// ---- Side-scan mosaic -----------------------------------------------------------------------

//! Colour class 0..20 of every mosaic byte for sensitivity s and contrast c (0..100):
//! trunc((v - c0) g + 10) with c0 = 2 (101 - s), g = e^((c - 50) / 25) 10 / c0.
std::array<uint8_t, 256> MosaicClasses(int sensitivity, int contrast);

// ---- Contour interval and level codes -------------------------------------------------------

//! The fixed interval [cm] of contour setting 1..6 (metres: 50, 100, 200, 300, 500, 1000; feet:
//! 100, 200, 300, 500, 1000, 3000); any other setting 200.
int FixedInterval(int setting, bool metric);

//! A contour interval I and base B [cm]; I <= 0 means no contour lines (an empty depth range).
struct Interval {
    int step = 0;
    int base = 0;
    bool fixed = false;
};
//! The fixed interval when `setting` is 1 or more, else the automatic one: the depth range
//! split into `levels` parts, based at the shallow end.
Interval ContourInterval(int setting, bool metric, int minDepth, int maxDepth, int levels);

//! A box of cells, both ends inclusive.
struct Box {
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
};

//! Unit factor of the grid's centimetres: 1 in metres, 3.28084 in feet.
double UnitFactor(bool metric);

//! Level codes over `box` grown by one cell on each side (within the grid): a cell of value
//! v >= 0 gets 2 floor((u v - offset) / step) - 2 z, an empty cell kNoLevel. z and offset
//! are B / I + 1 and B - I z, or 0 and `shift` with `fixedShift` (the minor sets of a fixed
//! interval). Nothing is written for step <= 0.
void LevelCodes(const CMapGrid& grid, CMapGrid& codes, const Box& box, int step, int base,
                double u);
void LevelCodesShifted(const CMapGrid& grid, CMapGrid& codes, const Box& box, int step, int shift,
                       double u);

//! A cell lies on a contour: its code is a level and lower than one of its four neighbours'.
//! (i, j) must have all four neighbours inside the grid.
inline bool OnContour(const CMapGrid& codes, int i, int j) {
    const int32_t c = codes[i][j];
    return c > kNoLevel && (c < codes[i - 1][j] || c < codes[i + 1][j] || c < codes[i][j - 1] ||
                            c < codes[i][j + 1]);
}

//! The colour class of a contour at value v [cm] with a fixed interval: the class of the nearest
//! level trunc(u v / I + 0.5) at ((level I) / u + 1) / 100 over the depth range, through
//! `classOf` (GetColorClassInRange of the view), clamped to 0..20.
template <class ClassOf>
int FixedLevelClass(int32_t v, int step, double u, ClassOf classOf) {
    const int nearest = static_cast<int>(u * v / step + 0.5);
    const int c = classOf((static_cast<double>(nearest) * step / u + 1) / 100);
    return c < 0 ? 0 : (c > 20 ? 20 : c);
}

// ---- Squares and triangle cases -------------------------------------------------------------

//! Visits the squares (i, j)-(i + 1, j + 1) for i from box.minX to box.maxX - 1 (outer) and j
//! from box.minY to box.maxY - 1 by the corners `valid(i, j)` says hold data: `triangle(i, j,
//! kind)` for the triangle cases 0..3, `edge(i, j, run)` for the edge runs (0 along the first
//! index, 1 along the second), `rowDone(r, rows)` after each row of i.
template <class Valid, class Triangle, class Edge, class RowDone>
void VisitSquares(const Box& box, Valid valid, Triangle triangle, Edge edge, RowDone rowDone) {
    const int rows = box.maxX - box.minX;
    for (int i = box.minX; i < box.maxX; ++i) {
        for (int j = box.minY; j < box.maxY; ++j) {
            const bool a = valid(i, j), r = valid(i + 1, j), d = valid(i, j + 1),
                       x = valid(i + 1, j + 1);
            if (!a) {
                if (r && d && x) triangle(i, j, 2);
            } else if (r) {
                if (d) {
                    triangle(i, j, 0);
                    if (x) triangle(i, j, 2);
                } else if (x) {
                    triangle(i, j, 1);
                } else {
                    edge(i, j, 0);
                }
            } else if (d) {
                if (x)
                    triangle(i, j, 3);
                else
                    edge(i, j, 1);
            }
        }
        rowDone(i - box.minX + 1, rows);
    }
}

// ---- Label clearance ------------------------------------------------------------------------

//! Clearance radius in cells around a label above one pixel per metre:
//! trunc((size 1.4 + 2.4) 0.5), then times 1.5 (format 1) or 2 (format 2), rounded.
int ClearanceRadius(int labelSize, int labelFormat);
//! At one pixel per metre: trunc(size 0.9) with the same format factor, plus `halfPen`.
int ClearanceRadiusOnePixel(int labelSize, int labelFormat, int halfPen);
//! Sets the cells columns x - r .. x + r - 1 and rows y - r .. y + r - 1 around cell (x, y) of
//! `grid` to `value`, clamped to the grid.
void ClearAround(CMapGrid& grid, int x, int y, int r, int32_t value);

} // namespace mapimageraster
