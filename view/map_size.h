// The chart view's map size: the nominal size in 1 m cells chosen by the size index of the
// general settings, or by a Tilt service code for the sizes beyond the list.
#pragma once

namespace mapsize {

//! Margin of the grid on each side of the nominal map, in cells.
inline constexpr int kGridMargin = 30;

//! Nominal size for InternalMapSizeCBox (0..9; any other index gives 501), replaced by
//! 6001..10001 when tilt holds one of the map-size service codes.
int NominalSize(int sizeIndex, int tilt);

//! Cells per side of the grids: the nominal size plus the margin on both sides.
constexpr int GridSize(int nominal) {
    return nominal + 2 * kGridMargin;
}

} // namespace mapsize
