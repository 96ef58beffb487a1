// The rules behind the chart view's map and data commands, as plain functions of their inputs:
// the centre Re-center chooses ahead of the boat, whether the grids and the mosaic can follow a
// shift, the depth range found from soundings and the depth ranges of the known demo files.
#pragma once

#include "app/records.h"
#include "engine/active_window.h"

#include <QString>
#include <optional>

namespace mapcmd {

//! The centre ahead of the boat: d = (3 N - 3) / 8 metres (integer division) from `current`
//! along the larger extent of the last track step (`previous` to `last`; the east-west extent is
//! the longitude difference times the cosine of the latitude), and by d times the ratio of the
//! two extents along the other. A step of no length gives `current`.
CKvrData AheadCentre(const CKvrData& current, const CKvrData& previous, const CKvrData& last,
                     int gridSize);

//! Whether the grids can be shifted by x metres east and y south: both within the nominal size
//! - 12, and the shifted window still inside the grid (x > 0 needs last row - 3 >= x, x < 0
//! needs N - first row - 3 >= -x; y the same with the columns).
bool CanShiftGrid(int x, int y, int nominalSize, int gridSize, const ActiveWindow& window);

//! Whether the mosaic (k pixels per cell, `drawn` its drawn window in mosaic pixels) can follow a
//! shift of x, y cells: k |x| and k |y| at most k (N - 3), and the drawn window tests of
//! CanShiftGrid with the shift in mosaic pixels.
bool CanShiftMosaic(int x, int y, int k, int gridSize, const ActiveWindow& drawn);

//! The depth range Find Depth Range sets from the shallowest and deepest sounding (metres, tide
//! correction included): in metres 2 beyond each end, in feet 6; truncated, the minimum not
//! below 0.
struct DepthRange {
    int max = 0;
    int min = 0;
};
DepthRange RangeFromSoundings(double shallowest, double deepest, bool feet);

//! The depth range of a known demo file, by the end of its path (letter case counts); none for
//! another file.
std::optional<DepthRange> DemoDepthRange(const QString& path, bool feet);

} // namespace mapcmd
