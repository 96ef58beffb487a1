// Which contour labels of a map go onto the chart card: the card keeps fewer labels than the
// screen shows, thinned by depth and the card's contour spacing mode.
#pragma once

namespace contentlabels {

//! Whether a label at whole depth `d` (feet, or quarter metres counted as d when metric) passes
//! spacing mode `mode` (0 to 3; any other mode passes nothing).
bool LabelPasses(int d, bool metric, int mode);

} // namespace contentlabels
