// The drawing tools' arithmetic, free of widgets: the winding test of Clear Area over the map
// grids, the polygon read from a chart data file, and a completed line joining the view's
// working data.
#pragma once

#include "app/records.h"
#include "engine/active_window.h"
#include "engine/map_grid.h"

#include <cstdint>
#include <vector>

class CArchive;

namespace drawtools {

//! The winding sum of `polygon` (closed from its last point) around (lat, lon), in degree space:
//! about +-2*pi inside, about 0 outside. A vertex on the point adds angle 0; fewer than three
//! points give 0.
double WindingSum(const CKvrDataArray& polygon, double lat, double lon);
//! Whether a winding sum clears its cell: inside |S| > 3.14, outside |S| < 3.14.
bool Clears(double windingSum, bool inside);

//! Clears (-1) the cells of the N x N grids (null ones are passed over) inside or outside the
//! polygon, cells x metres east and y south of `origin` at [x + J][y + J], J = (N-1)/2. Only the
//! polygon's bounding rectangle is tested; outside mode clears every cell beyond it as well.
//! Nothing is cleared without points or when the rectangle lies wholly off the grid.
//! Returns the number of cells cleared in the first grid.
int ClearGridArea(CMapGrid* const grids[3], const CKvrDataArray& polygon, const CKvrData& origin,
                  bool inside);

//! The same on the side-scan mosaic canvas (k pixels per metre, J' = (rows - 1)/2): non-zero
//! pixels of the box that the winding test selects become 0, and in outside mode every pixel of
//! the drawn window (rows the first index, exclusive ends) beyond the box.
int ClearMosaicArea(std::vector<std::vector<uint8_t>>& rows, int k, const ActiveWindow& drawn,
                    const CKvrDataArray& polygon, const CKvrData& origin, bool inside);

//! The positions of a chart data file's records, for a polygon. The header's count is an upper
//! bound: a file cut short gives the records it holds. An invalid header gives none.
CKvrDataArray ReadPolygon(CArchive& ar);

} // namespace drawtools
