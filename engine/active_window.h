// The active window: the rectangle of grid cells that holds map data. Rows are the first grid
// index (east), columns the second (south); the ends are exclusive.
#pragma once

#include "engine/map_grid.h"

struct ActiveWindow {
    int firstRow = 0;
    int rowEnd = 0;
    int firstCol = 0;
    int colEnd = 0;
    friend bool operator==(const ActiveWindow&, const ActiveWindow&) = default;
};

namespace activewindow {

//! Keeps the window out of the grid's margin on every side.
void Clamp(ActiveWindow& w, int margin, int gridSize);

//! Shrinks the window to the cells of `depth` that hold data (>= 0); all zero when none does.
void FitToData(ActiveWindow& w, const CMapGrid& depth);

} // namespace activewindow
