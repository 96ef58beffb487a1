/*
 * Shifts the depths in one window of a grid in place, row by row, leaving empty cells untouched.
 */
#include "engine/grid_level.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace gridlevel {

void AddToWindow(CMapGrid& grid, const ActiveWindow& window, int centimetres, bool floorAtZero) {
    const int n = grid.Size();
    const int r0 = std::max(window.firstRow, 0), r1 = std::min(window.rowEnd, n);
    const int c0 = std::max(window.firstCol, 0), c1 = std::min(window.colEnd, n);
    for (int i = r0; i < r1; ++i) {
        int32_t* row = grid[i];
        for (int j = c0; j < c1; ++j) {
            // Without this skip an empty -1 raised by 30 would become a false depth of 29.
            if (row[j] < 0) continue;
            // In 64 bits, then kept inside the cell's range.
            int64_t v = static_cast<int64_t>(row[j]) + centimetres;
            // Lowering 20 by 50 gives -30: stored as 0 with the floor, else kept negative, so a
            // later raise skips the cell.
            if (floorAtZero && v < 0) v = 0;
            v = std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max());
            row[j] = static_cast<int32_t>(v);
        }
    }
}

} // namespace gridlevel
