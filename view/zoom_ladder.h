// The chart's zoom ladder and the fits between the chart zoom, the window and the background map,
// as plain functions of their inputs.
//
// The chart zoom step is metres per 120 pixels. Its ladder is 4, 8, 15, 30, ..., 960, 1500, 3000;
// the two finest steps exist only for a fine side-scan mosaic. While no chart exists the zoom
// commands move the background map's tile zoom scale (a power of two) instead.
#pragma once

#include <array>

namespace zoom {

//! Every chart zoom step, finest first.
inline constexpr std::array<int, 11> kLadder = {4, 8, 15, 30, 60, 120, 240, 480, 960, 1500, 3000};

//! The step after `step` one rung finer (zoomIn) or coarser on the ladder. From 15 to 8 only
//! while the mosaic is shown and its resolution factor k is at least 8, from 8 to 4 only while it
//! is shown and k is at least 9. At the ends, and for a value off the ladder, `step` itself.
int NextStep(int step, bool zoomIn, bool mosaicShown, int k);

//! The background map's tile zoom scale after a zoom command: zooming in halves a scale above 7,
//! zooming out doubles one below 20000 (so 4 and 32768 are the ends); otherwise it stays.
double NextTileZoom(double scale, bool zoomIn);

//! The step that shows a grid of `nominalSize` metres in a client of the given size (the smaller
//! side counts, at least 100 pixels).
int FitToWindow(int nominalSize, int clientWidth, int clientHeight);

//! The step nearest the background map's ground scale (metres per pixel) in a window of the
//! given size, the shown span limited to the grid (`gridSize` metres) plus 1000 m.
int FitToBackground(double groundScale, unsigned viewWidth, unsigned viewHeight, int gridSize);

//! The background map's tile zoom scale for a chart zoom step at a latitude (degrees): the
//! smallest power of two from 2 to 32768 not below the step's metres per pixel over the cosine
//! of the latitude.
double TileZoomScale(int zoomStep, double latitude);

} // namespace zoom
