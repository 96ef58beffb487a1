// Hill shading of the map image: one shade per grid cell from the slopes of the depth surface
// lit from a chosen azimuth, smoothed in four sweeps, then every coloured pixel of the image
// darkened by the shade of the cell under it. The shades live in a grid the caller lends (the
// view's work grid); the pixel pass runs over a band of rows so that callers can report progress
// and benchmarks can take bands of an image too large to hold.
#pragma once

#include "app/records.h"
#include "engine/map_grid.h"

#include <cstdint>

namespace mapimageshade {

//! Shade of a cell without one.
inline constexpr int32_t kNoShade = -1;

//! The light vector of an azimuth in degrees: a = azimuth 3.14 / 180, elevation 0.785.
struct Light {
    double x = 0, y = 0, z = 0;
};
Light LightOf(int azimuthDegrees);

//! Shade 0..255 of a cell with slopes gx (first index, east) and gy (second index, south) in
//! centimetres per metre: trunc((dot / length + 1) 255 / 2).
int ShadeOf(int gx, int gy, const Light& light);

//! Slope from the values at -2, -1, +1, +2 beside a cell of value t (negative = empty): the
//! wide difference / 4, else the near one / 2, else the one-sided difference, else 0.
int SlopeOf(int32_t minus2, int32_t minus1, int32_t t, int32_t plus1, int32_t plus2);

//! Shades of every cell of `depth` into `shades` (same size): the two outermost rows and
//! columns on each side and every empty cell get kNoShade.
void ComputeShades(const CMapGrid& depth, CMapGrid& shades, int azimuthDegrees);

//! The four smoothing sweeps, (7 previous + 3 current) / 10, skipping pairs with kNoShade.
void SmoothShades(CMapGrid& shades);

//! The factor a shade gives: 5 trunc(s / 5), at least 127.
inline int FactorOf(int shade) {
    const int f = 5 * (shade / 5);
    return f < 127 ? 127 : f;
}

//! Where the image lies on the grid.
struct Geometry {
    CKvrData corner;     //!< position of the image's top-left pixel
    CKvrData cellOrigin; //!< position of grid cell (0, 0)
    int b = 1;           //!< pixels per metre
    int n = 0;           //!< grid size N
};

//! Shades image rows [y0, y1): row y starts at `rows + (y - y0) bytesPerLine` and holds
//! `width` 32-bit pixels 0xAARRGGBB. White pixels and pixels off the shaded cells stay.
void ShadeRows(uint8_t* rows, std::ptrdiff_t bytesPerLine, int width, int y0, int y1,
               const Geometry& g, const CMapGrid& shades);

} // namespace mapimageshade
