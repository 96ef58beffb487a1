// Shoreline collection shared by all scenes (one library-wide raster and segment list).
#pragma once

namespace scenovar {

//! Frees the collected shoreline raster and clears the shore segments.
void ClearShorelineCollection();

} // namespace scenovar
