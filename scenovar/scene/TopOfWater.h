// The translucent water surface of the 3D view at the zero-depth level.
#pragma once

#include "scenovar/scene/BRVScene.h"

namespace scenovar {

//! Draws the water over the last 3D frame's tiles: only in mode 1 with an opacity below 1.0.
//! A missing water image or a program without its sampler or texture coordinates leaves the
//! water out of the frame (the latter after the error line).
void DrawWaterSurface(BRVScene* scene);

} // namespace scenovar
