// Painting the map image: one pixel per grid cell, pixel (x, y) showing cell [x][y]. Three
// styles: colour classes, contour lines only, and colour classes with black contour lines.
//
// A full repaint fills a bitmap that nobody shows yet (white first, then the active window) and
// the caller publishes it; a local repaint draws into the shown bitmap, taking the view lock for
// one row at a time. Pixels are written straight into the 32-bit scan lines (0xAARRGGBB).
#pragma once

#include "app/records.h"
#include "engine/active_window.h"
#include "engine/map_grid.h"
#include "platform/recursive_lock.h"
#include "render/color_scale.h"

#include <QImage>
#include <atomic>
#include <cstdint>

namespace mapimage {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

//! The pixel of entry `c` of a colour table.
inline uint32_t PixelOf(const CColorScale& table, int c) {
    return 0xFF000000u | (uint32_t{table.m_red[static_cast<std::size_t>(c)]} << 16) |
           (uint32_t{table.m_green[static_cast<std::size_t>(c)]} << 8) |
           uint32_t{table.m_blue[static_cast<std::size_t>(c)]};
}

//! A bitmap the painter writes: N x N 32-bit pixels, `stride` bytes a scan line.
struct ImageTarget {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    int size = 0;
    uint32_t* Line(int y) const { return reinterpret_cast<uint32_t*>(bits + stride * y); }
    void Set(int x, int y, uint32_t px) const { Line(y)[x] = px; }
};

//! Makes `image` an N x N white ARGB32 premultiplied bitmap unless it already is an N x N bitmap
//! of 32-bit 0xAARRGGBB pixels (opaque pixels are the same in each of those formats).
void EnsureMapBitmap(QImage& image, int n);

//! The bitmap's pixels for the painter. Detaches the image: call on the thread that owns it.
ImageTarget TargetOf(QImage& image);

//! The settings and inputs the painter reads.
struct PaintInputs {
    const CMapGrid* depthGrid = nullptr;  //!< m_depthGrid
    const CMapGrid* activeGrid = nullptr; //!< m_activeGrid (bottom-type layer shown); may be null
    CMapGrid* workGrid = nullptr;         //!< scratch for the class marks
    const CColorScale* depthColors = nullptr;
    const CColorScale* bottomColors = nullptr;
    const CKvrDataArray* depthLabels = nullptr; //!< m_depthLabels
    CKvrData origin;                            //!< m_origin
    ActiveWindow window;                        //!< m_activeWindow
    int displayLayer = 0;                       //!< m_bottomType.m_displayLayer
    int bottomDepthColours = 0;                 //!< m_bottomType.m_bottomDepthColours
    int isoLines2D = 0;                         //!< IsoLines2D
    int blackIsoLines = 0;                      //!< BlkIsoLines2
    int contourMode = 3;                        //!< ContourMode
    int metricDepth = 1;
    int minDepth = 0;
    int maxDepth = 30;
    int layerRangeMin = 0; //!< m_bottomType.m_colorRangeMin
    int layerRangeMax = 100;
    int showDepthLabels = 0;
};

//! Interval and base of the class marks (hundredths of the display unit) and the unit factor.
struct MarkScale {
    int interval = 0; //!< 0: no lines can be drawn
    int base = 0;
    double scale = 1.0;
    bool intervalMode = false; //!< contour-line style with a fixed interval on the depths
};

//! The marks of the contour-line style.
MarkScale ContourLineScale(const PaintInputs& in);
//! The marks of the black lines over the colour classes.
MarkScale BlackLineScale(const PaintInputs& in);

//! Full repaint into `target`: white, then the style over the active window. Progress runs from
//! `p` to 1 (when given). The work grid is left holding the marks.
void PaintFull(const ImageTarget& target, const PaintInputs& in, double p,
               std::atomic<double>* progress);

//! Local repaint of `local` into the shown bitmap: no fill; each row of the colour-class and
//! contour-line styles is painted under `lock` (when given). Cells without data keep their pixel.
void PaintLocal(const ImageTarget& target, const PaintInputs& in, const ActiveWindow& local,
                platform::RecursiveLock* lock);

} // namespace mapimage
