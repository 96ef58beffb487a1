// The 2D chart's raster pictures as pure functions over explicit inputs: the per-pixel
// resampling of a map grid into a value raster, the depth and bottom-type colour passes and the
// depth contour pixels written straight into 32-bit layer scan lines, the per-cell bottom-type
// picture, the map bitmap north-up and course-up, and the Flankview mosaic. The chart view's
// PaintRasterLayers (render/view_rasters.cpp) chooses the pictures and passes its members in.
//
// Layer pixels are written as 0x00RRGGBB words; the frame's layer preparation sets their alpha.
#pragma once

#include "engine/active_window.h"
#include "platform/dc.h"
#include "render/color_scale.h"

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

class CMapGrid;

namespace render {

using PackedColours = std::array<uint32_t, 21>;
constexpr uint32_t kRasterWhite = 0x00FFFFFFu;
constexpr uint32_t kCourseUpFill = 0x00EFEFEFu;

//! The 21 entries of a scale as 0x00RRGGBB words.
PackedColours PackColours(const CColorScale& scale);

//! A W x H raster of signed values, -1 where no value.
struct ValueRaster {
    int width = 0;
    int height = 0;
    std::vector<int32_t> values;
    int32_t& At(int x, int y) { return values[static_cast<std::size_t>(y) * width + x]; }
    int32_t At(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

//! Where pixel (0, 0) lies on the grid and how a pixel step moves on it: pixel (i, j) is at
//! x = x0 + i dx - j dy, y = y0 + i dy + j dx (cells; x east, y south).
struct GridMapping {
    double x0 = 0.0;
    double y0 = 0.0;
    double dx = 1.0;
    double dy = 0.0;
};

//! Resamples an N x N grid into a W x H raster: bilinear inside a full cell, the plane of the
//! three others on their half of a cell with one empty corner; pixels whose cell is not
//! strictly inside the margin, or that get no value, keep -1. Values are truncated.
void ResampleGrid(const CMapGrid& grid, const GridMapping& m, int margin, int width, int height,
                  ValueRaster& out);

//! Depth colour pass: classes of the depth range (whole display units) or, with `isoLines2D`,
//! white everywhere.
void DepthColourPass(const ValueRaster& r, int minDepth, int maxDepth, bool metric, bool isoLines2D,
                     const PackedColours& colours, QImage& layer);

//! Contour step and base of the 2D raster (centimetres or hundredths of a foot) for a setting.
struct ContourStep {
    int step = 0; //!< 0 or below: no contour pixels
    int base = 0;
    bool fixed = false;
};
ContourStep RasterContourStep(int setting, bool metric, bool isoLines2D, int minDepth,
                              int maxDepth);

//! Depth contour pixels over the colour pass: turns the raster into band numbers and colours
//! the pixels on the shallower side of each band edge (black unless `isoLines2D`).
void DepthContourPass(ValueRaster& r, int setting, int minDepth, int maxDepth, bool metric,
                      bool isoLines2D, const PackedColours& colours, QImage& layer);

//! Bottom-type colour pass, plain classes or, with `bands`, contour bands over white (the
//! raster then holds band numbers).
void BottomTypeColourPass(ValueRaster& r, int rangeMin, int rangeMax, bool hideBelowMin, bool bands,
                          const PackedColours& colours, QImage& layer);

//! The per-cell bottom-type picture: nearest cell per pixel, `fill` outside the grid.
void PerCellBottomType(const CMapGrid& grid, const GridMapping& m, int rangeMin, int rangeMax,
                       bool hideBelowMin, const PackedColours& colours, uint32_t fill,
                       QImage& layer);

//! Source and destination of the north-up stretch of the map bitmap.
struct MapStretch {
    int sx = 0, sy = 0, sw = 0, sh = 0;
    int dx = 0, dy = 0, dw = 0, dh = 0;
};
struct FrameGeometry;
MapStretch MapBitmapStretch(const FrameGeometry& g, int gridSize);

//! Course-up map bitmap: nearest source pixel (rounded) per layer pixel, `fill` outside it.
void MapBitmapCourseUp(const QImage& map, const GridMapping& m, uint32_t fill, QImage& layer);

//! Flankview mosaic settings and placement.
struct MosaicInput {
    const std::vector<std::vector<uint8_t>>* rows = nullptr; //!< [column][row], C x C
    int canvasSize = 0;                                      //!< C
    int x0 = 0; //!< canvas column and row of pixel (0, 0)
    int y0 = 0;
    double k = 1.0;                                     //!< canvas pixels per screen pixel
    //! The drawn window: rows span the first index (x), columns the second (y); exclusive ends.
    ActiveWindow drawn;
    int sensitivity = 50;
    int contrast = 50;
    bool resample = true;
};
//! Class 0..20 of an echo value v (1..255).
int MosaicClass(int v, int sensitivity, int contrast);
//! Draws the mosaic into `layer` (white where no echo).
void PaintMosaic(const MosaicInput& in, const PackedColours& colours, QImage& layer);

} // namespace render
