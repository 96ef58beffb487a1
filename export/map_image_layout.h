// The geometry of a map image: the data extent in grid cells, the pixels per metre, pens and
// margin the options resolve to, the image's size with and without the legend band, and the
// test that such an image can be held at all. The drawing passes read CMapImageLayout.
#pragma once

#include "app/records.h"
#include "engine/map_grid.h"

#include <cstdint>
#include <vector>

struct MapImParas;

//! The side of the largest image drawn through a CDC: the raster painter's coordinate limit.
inline constexpr int kMapImageMaxSide = 32767;

//! The options resolved into one record the drawing passes read.
struct CMapImageLayout {
    int b = 1;                                  //!< pixels per metre (per grid cell)
    int contourPen = 3;                         //!< contour pen width in pixels
    int shorePen = 5;                           //!< shoreline pen width in pixels
    int margin = 5;                             //!< margin around the data in metres (grid cells)
    int minX = 0, maxX = 0, minY = 0, maxY = 0; //!< data extent in cells, ends inclusive
    int width = 0;                              //!< image width W
    int mapHeight = 0;                          //!< height H0 of the map area
    int height = 0;   //!< image height H: H0 plus the legend band when the legend is on
    int k = 1;        //!< legend scale: W / 1000, at least 1
    int minorLow = 0; //!< open depth interval [cm] of the minor contours
    int minorHigh = 1000000;
    CKvrData corner;      //!< position of the image's top-left pixel
    CKvrDataArray labels; //!< depth labels to draw: angle [0.1 deg] in aux1, depth in depth
};

namespace mapimagelayout {

//! A box of grid cells, both ends inclusive; the first index runs east, the second south.
struct CellExtent {
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
};

//! The smallest box of cells of `grid` that hold 0 or more; inverted (minX = minY = N - 1,
//! maxX = maxY = 0) when no cell holds data.
CellExtent DepthExtent(const CMapGrid& grid);
//! The cell box of a mosaic canvas (rows x east, bytes y south) of factor f: the box of its
//! non-zero bytes, low ends divided by f rounding down, high ends rounding up, clamped to
//! 0..n. Inverted as DepthExtent when the canvas is empty.
CellExtent MosaicExtent(const std::vector<std::vector<uint8_t>>& rows, int n, int f);

//! Pixels per metre of the resolution entry: 0..5 -> 1, 2, 3, 5, 10, 20; others 5.
int PixelsPerMetre(int resolution);
//! Pen width of a pen entry: 1, 2, 3, 3, 5, 8, 10, 15, 20; others `otherwise`.
int PenWidth(int entry, int otherwise);
//! Margin in metres of the margin entry: 5, 10, 20, 50, 100, 200, 500, 1000; others 5.
int MarginMetres(int entry);

//! The layout of the options over `extent`. `mosaicFactor` is the mosaic's factor when the
//! mosaic is shown (it sets b), else 0; `feet`: the view's depths are in feet. The corner and
//! the labels are left to the caller.
CMapImageLayout Compute(const MapImParas& p, const CellExtent& extent, int mosaicFactor, bool feet);

//! Whether an image of width x height can be made: both sides positive and within the raster
//! painter's limit, and its 4 bytes a pixel within `availableBytes`.
bool CanAllocate(int width, int height, uint64_t availableBytes);

} // namespace mapimagelayout
