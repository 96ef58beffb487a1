// The chart view's raster layers of a 2D paint (under m_viewLock): which pictures go into the
// two layer bitmaps, the course-up set-up, and the halo. The pictures themselves are the pure
// functions of render/chart_raster.h.
#include "engine/map_grid.h"
#include "platform/dc.h"
#include "render/chart_raster.h"
#include "render/paint_frame.h"
#include "view/kelvor_view.h"

#include <cmath>

namespace {

// This is 3.14159 / 180, while GridPositionOf works with 3.1416 / 180; merging the two constants
// would shift positions or rotations slightly.
constexpr double kDegreesToRadians = 0.017453277777777776;
constexpr double kPi = 3.1416;
constexpr double kEarthRadius = 6370000.0;

//! The grid position of `pos` (column east, row south) for an origin at the centre cell.
render::GridMapping GridPositionOf(const CKvrData& pos, const CKvrData& origin, int n, double s,
                                   double sn, double cs) {
    render::GridMapping m;
    const int half = (n - 1) / 2;
    // Rows grow southward, so north is subtracted, and one cell is one metre: with n = 401 half is
    // 200, and a position 50 m north of the origin gets y0 = 150.
    m.y0 = half - (pos.lat - origin.lat) * kPi / 180.0 * kEarthRadius;
    // The cosine narrows a degree of longitude with latitude: about 111 km at the equator, about
    // 55.6 km at 60 degrees.
    m.x0 = std::cos(pos.lat * kPi / 180.0) * (pos.lon - origin.lon) * kPi / 180.0 * kEarthRadius +
           half;
    // Grid step for one pixel to the right: north-up at s = 2 gives dx = 0.5 and dy = 0, so two
    // pixels share a cell.
    m.dx = cs / s;
    m.dy = sn / s;
    return m;
}

} // namespace

void CKelvorPCView::PaintRasterLayers(render::PaintFrame& f) {
    const int W = f.geometry.width, H = f.geometry.height;
    const double s = f.geometry.scale;
    const int n = m_gridSize;
    // Guards the divisions by s below; on this return the course-up flag and the reference
    // position keep their values from before.
    if (W <= 0 || H <= 0 || s <= 0.0) return;
    const bool backgroundOn = m_context.m_bkgMap.m_layerOn != 0;
    const CSideScan& ss = m_sideScan;
    const bool mosaicShown = ss.m_mosaicReady && ss.m_mosaicShown == 1;
    const int layer = m_bottomType.m_displayLayer;
    const bool btLayering = m_bottomType.m_bt2DLayering != 0;
    const bool metric = m_metricDepth != 0;

    // The mosaic is always north-up, placed from the north-up reference position.
    m_courseUp = 0;
    if (mosaicShown && n > 0) {
        const int r = ss.m_mosaicFactor;
        // Reads m_referencePos as it stood on entry. The course-up code further down overwrites it
        // with the turned corner, so this block has to come first.
        const IntPoint p = LatLonToLocal(m_referencePos, m_origin, r);
        // Held to the end of the block, because the input only points at the mosaic rows and
        // PaintMosaic reads them through it.
        std::lock_guard mosaicLock(m_sideScan.m_mosaicLock);
        render::MosaicInput in;
        in.rows = &m_mosaicRows;
        // With n = 401 and a factor of 4 the canvas is 1601 cells wide and the origin sits at 800;
        // at s = 2 each pixel then steps k = 2 canvas cells.
        in.canvasSize = r * (n - 1) + 1;
        in.x0 = p.x + r * ((n - 1) / 2);
        in.y0 = p.y + r * ((n - 1) / 2);
        in.k = r / s;
        in.drawn = ss.DrawnWindow();
        in.sensitivity = ss.m_scanSensitivity;
        in.contrast = ss.m_scanContrast;
        in.resample = ss.m_screenResample != 0;
        render::PaintMosaic(in, render::PackColours(m_scanColors), f.secondLayer);
        f.secondLayerDrawn = true;
    }

    // Course-up set-up, then the reference position and the grid position of pixel (0, 0).
    double sn = 0.0, cs = 1.0;
    if (m_genSet.m_courseUp3D) {
        // While browsing, the picture keeps the pan rotation; otherwise it follows the heading cut
        // to whole degrees, so 359.9 becomes 359.
        m_rotation = m_browseMode ? m_panRotation : static_cast<int>(m_heading);
        m_courseUp = 1;
        m_headingSin = std::sin(m_rotation * kDegreesToRadians);
        m_headingCos = std::cos(m_rotation * kDegreesToRadians);
        sn = m_headingSin;
        cs = m_headingCos;
    }
    const double hx = -(W / 2), hy = -(H / 2);
    // Turns the offset from the centre to the top-left pixel into a position. North-up in an 800
    // by 600 chart the offset is (-400, -300); the casts drop fractions of a pixel.
    m_referencePos = LocalToLatLon(f.centre, static_cast<int>(cs * hx - sn * hy),
                                   static_cast<int>(sn * hx + cs * hy), s);
    const render::GridMapping map = GridPositionOf(m_referencePos, m_origin, n, s, sn, cs);

    // The size test matters because the mapping is built from n: a grid of another size would be
    // sampled at the wrong cells.
    const bool gridPicture =
        m_showMap.load() && !m_mapOutdated.load() && m_depthGrid && m_depthGrid->Size() == n;
    const bool hd = m_scanHdFlag != 0;
    // The mosaic's layering setting goes before the bottom type's. A bottom layer without the HD
    // raster leaves this true, so the map bitmap is still drawn.
    bool depthWanted = true;
    if (mosaicShown)
        depthWanted = ss.m_scan2DLayering != 0;
    else if (layer >= 1 && hd)
        depthWanted = btLayering;

    // Bottom-type picture.
    if (!mosaicShown && layer >= 1 && m_activeGrid && m_activeGrid->Size() == n) {
        const int lo = m_bottomType.m_colorRangeMin, hi = m_bottomType.m_colorRangeMax;
        const bool hide = m_bottomType.m_btHideBelowMin != 0;
        const render::PackedColours colours = render::PackColours(m_bottomType.m_colors);
        if (hd) {
            render::ValueRaster r;
            render::ResampleGrid(*m_activeGrid, map, m_gridMargin, W, H, r);
            render::BottomTypeColourPass(r, lo, hi, hide, m_genSet.m_isoLines2D && btLayering,
                                         colours, f.secondLayer);
            f.secondLayerDrawn = true;
        } else if (btLayering) {
            render::PerCellBottomType(*m_activeGrid, map, lo, hi, hide, colours,
                                      backgroundOn ? render::kRasterWhite : render::kCourseUpFill,
                                      f.secondLayer);
            f.secondLayerDrawn = true;
        }
    }

    // Depth picture: the grid in the HD raster while it holds the map, else the map bitmap.
    if (depthWanted) {
        // The HD raster falls back to the map bitmap when the grid is missing, outdated or of
        // another size.
        if (hd && gridPicture) {
            render::ValueRaster r;
            render::ResampleGrid(*m_depthGrid, map, m_gridMargin, W, H, r);
            const render::PackedColours colours = render::PackColours(m_depthColors);
            const int minD = m_genSet.m_minDepth, maxD = m_genSet.m_maxDepth;
            const bool iso = m_genSet.m_isoLines2D != 0;
            render::DepthColourPass(r, minD, maxD, metric, iso, colours, f.chartLayer);
            if (m_genSet.m_blackIsoLines || iso)
                render::DepthContourPass(r, m_genSet.m_contourIntervalSetting, minD, maxD, metric,
                                         iso, colours, f.chartLayer);
            f.chartLayerDrawn = true;
        } else if (MapBitmapsUsable()) {
            // The flag names the half of the pair being shown; RenderVariant3D fills the other
            // half and then flips it under m_viewLock.
            const QImage& bitmap = m_imageInDrawDC.load() ? m_drawDC : m_mapDC;
            if (!bitmap.isNull() && bitmap.width() == n && bitmap.height() == n) {
                // A stretch cannot rotate, so course-up samples the bitmap through the mapping and
                // only north-up uses the blit.
                if (m_courseUp) {
                    render::MapBitmapCourseUp(
                        bitmap, map, backgroundOn ? render::kRasterWhite : render::kCourseUpFill,
                        f.chartLayer);
                } else {
                    const render::MapStretch st = render::MapBitmapStretch(f.geometry, n);
                    CDC dc(f.chartLayer);
                    dc.StretchBlt(st.dx, st.dy, st.dw, st.dh, bitmap, st.sx, st.sy, st.sw, st.sh,
                                  SRCCOPY);
                }
                f.chartLayerDrawn = true;
            }
        }
    }

    // The halo under the boat, in the layer drawn last.
    const bool live = m_nmeaComSet.m_connected.load() || m_nmeaComSet.m_demoRunning.load();
    if (m_genSet.m_halo && !m_editMode && live && !m_haloDC.isNull()) {
        const IntPoint p = LatLonToLocalRotated(m_currentPos, m_referencePos, s);
        const bool second = mosaicShown || layer >= 1;
        CDC dc(second ? f.secondLayer : f.chartLayer);
        BLENDFUNCTION blend;
        blend.AlphaFormat = AC_SRC_ALPHA;
        // 38 is half of 77 rounded down, which centres the sprite on the boat: at p.x = 400 it
        // covers columns 362 to 438.
        dc.AlphaBlend(p.x - 38, p.y - 38, 77, 77, m_haloDC, 0, 0, 77, 77, blend);
    }
}
