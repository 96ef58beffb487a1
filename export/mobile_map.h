// The mobile map file (.kmm) for the phone chart viewer: the chart map (depth, hardness or
// vegetation grid cells as int16) and the mosaic map (side-scan canvas bytes, reduced to four
// cells a metre for factors 8 and 16), each a header and the window's cells in spans along
// rows or down columns, written field by field, little-endian.
#pragma once

#include "platform/archive.h"
#include "render/color_scale.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace mobilemap {

//! A span of cells: the empty cells skipped at its start and the cells it holds.
struct Span {
    int start = 0;
    int length = 0;
};

//! The spans of a window of rows x cols, empty(r, c) telling an empty cell (r, c relative to
//! the window). direction 1: spans run down columns (one per column); 0: along rows. The
//! direction is 0 when the rows' leading and trailing empties outnumber the columns', else 1.
struct SpanPlan {
    int direction = 1;
    std::vector<Span> spans;
};
SpanPlan PlanSpans(int rows, int cols, const std::function<bool(int r, int c)>& empty);

//! The value divisor: 1 when the largest value is at most 32,767, else 10.
int Divisor(int32_t largest);

//! The header fields of a chart or mosaic map.
struct Header {
    int32_t kind = 0;              //!< 0 depth, 1 hardness, 2 vegetation, 10 mosaic
    int32_t a = 0, b = 0;          //!< depth range (chart) or contrast, sensitivity (mosaic)
    int32_t units = 0;             //!< 0 metres, 1 feet
    uint16_t cellsPerMetre = 1;
    uint16_t bytesPerCell = 2;
    uint16_t divisor = 1;
    const CColorScale* colours = nullptr;
    double centreLat = 0, centreLon = 0;
    int32_t firstRow = 0, firstCol = 0; //!< the window's first row and column minus c
    int32_t rows = 0, cols = 0;
};

//! Whether a window's spans fit their int16 fields: extents up to 32,767.
bool SpansFit(int rows, int cols);

//! Writes the header, the plan and the cells (value(r, c) relative to the window; int16 cells
//! divided by the divisor, -1 for empty, or uint8 cells for a mosaic).
void Write(CArchive& ar, const Header& h, const SpanPlan& plan,
           const std::function<int32_t(int r, int c)>& value);

//! The mosaic reduced by f = 2 or 4 (factor 8 or 16): the output window from first / f + 1 up
//! to (not including) last / f - 1 in each direction, and the cell of output (r, c) (absolute
//! indexes) as the mean of the non-zero canvas cells of its block (f 2: offsets 0..1; f 4:
//! -1..2), 0 when none. canvas(x, y) gives 0 outside the canvas.
struct Reduced {
    int firstRow = 0, rowEnd = 0, firstCol = 0, colEnd = 0;
};
Reduced ReducedWindow(int firstRow, int rowEnd, int firstCol, int colEnd, int f);
uint8_t ReducedCell(int r, int c, int f, const std::function<uint8_t(int x, int y)>& canvas);

} // namespace mobilemap
