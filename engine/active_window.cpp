#include "engine/active_window.h"

#include <algorithm>

namespace activewindow {

void Clamp(ActiveWindow& w, int margin, int gridSize) {
    w.firstRow = std::max(w.firstRow, margin);
    w.rowEnd = std::min(w.rowEnd, gridSize - margin);
    w.firstCol = std::max(w.firstCol, margin);
    w.colEnd = std::min(w.colEnd, gridSize - margin);
}

void FitToData(ActiveWindow& w, const CMapGrid& depth) {
    // Only cells inside the grid are read, whatever the window says.
    const int n = depth.Size();
    const int r0 = std::max(w.firstRow, 0);
    const int r1 = std::min(w.rowEnd, n);
    const int c0 = std::max(w.firstCol, 0);
    const int c1 = std::min(w.colEnd, n);

    const auto rowHasData = [&](int r) {
        const int32_t* row = depth[r];
        return std::any_of(row + c0, row + std::max(c0, c1), [](int32_t v) { return v >= 0; });
    };

    int first = r0;
    while (first < r1 && !rowHasData(first)) ++first;
    if (first >= r1) {
        w = ActiveWindow{};
        return;
    }
    int last = r1 - 1;
    while (!rowHasData(last)) --last;

    // The column bounds over the new rows and the old columns. Each row is read along its
    // cells, only where it could still move a bound.
    int firstCol = c1;
    int lastCol = c0 - 1;
    for (int r = first; r <= last; ++r) {
        const int32_t* row = depth[r];
        for (int c = c0; c < firstCol; ++c) {
            if (row[c] >= 0) {
                firstCol = c;
                break;
            }
        }
        for (int c = c1 - 1; c > lastCol; --c) {
            if (row[c] >= 0) {
                lastCol = c;
                break;
            }
        }
    }

    w.firstRow = first;
    w.rowEnd = last + 1;
    w.firstCol = firstCol;
    w.colEnd = lastCol + 1;
}

} // namespace activewindow
