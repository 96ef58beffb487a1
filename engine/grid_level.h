// Level changes of a whole depth grid window: the tide correction moving the map when the tide
// level changes, and the maintenance drop of the map by 20 m.
#pragma once

#include "engine/active_window.h"
#include "engine/map_grid.h"

namespace gridlevel {

//! Adds `centimetres` to every non-empty cell (>= 0) of `grid` inside `window` (clamped to the
//! grid). With `floorAtZero` a cell that would become negative becomes 0 (a depth of zero, not
//! empty); without it the cell may turn negative and so read as empty.
void AddToWindow(CMapGrid& grid, const ActiveWindow& window, int centimetres, bool floorAtZero);

} // namespace gridlevel
