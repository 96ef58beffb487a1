// The grey of a depth label, shared by the chart store reader and the depth-label pass.
#pragma once

#include "scenovar/scene/scenovar.h"

namespace scenovar {

//! g = index / 4 stretched by the depth colour factor (below 4: times 5 - factor; above 4:
//! divided by factor - 3), at most 255; red and green (255 - g) / 255, never below 0; blue 1.
CLR DepthLabelColor(int index, float factor);

} // namespace scenovar
