// The chart view's raster primitives of the 3D image: each passes the view's state to the
// primitive of render/raster3d.h.
#include "render/raster3d.h"
#include "sonar/st_screen_buffer.h"
#include "view/kelvor_view.h"

// Hands the view's current settings to the free raster primitives, one triangle or line per call.
// Each wrapper below builds a new context through Raster3DContextNow, so a setting changed between
// two calls takes effect at the next primitive, and PrepareMosaicClasses runs again each time. The
// context copies the plain settings but only points at the colour tables and the mosaic rows,
// which stay with the view. The members ending in A and B differ only in the Twin value they pass;
// the drawing goes into the caller's image buffer.
render3d::Raster3DContext CKelvorPCView::Raster3DContextNow() const {
    render3d::Raster3DContext c;
    c.n = m_gridSize;
    c.metricDepth = m_metricDepth;
    c.minDepth = m_genSet.m_minDepth;
    c.maxDepth = m_genSet.m_maxDepth;
    c.colorRangeMin = m_bottomType.m_colorRangeMin;
    c.colorRangeMax = m_bottomType.m_colorRangeMax;
    c.contourIntervalSetting = m_genSet.m_contourIntervalSetting;
    c.blackIsoLines = m_genSet.m_blackIsoLines;
    c.nightMode = m_genSet.m_nightMode;
    // The four addresses stored from here on tie the context to the view: it must not outlive the
    // view, and a table changed later is seen through the pointer, while the numbers around it
    // stay as copied.
    c.depthColors = &m_depthColors;
    c.bottomColors = &m_bottomType.m_colors;
    c.scanColors = &m_scanColors;
    c.mosaic = &m_mosaicRows;
    c.mosaicFactor = m_sideScan.m_mosaicFactor;
    c.mosaicMeshStep = m_sideScan.m_mosaicMeshStep;
    c.scanSensitivity = m_sideScan.m_scanSensitivity;
    c.scanContrast = m_sideScan.m_scanContrast;
    c.fill3D = m_sideScan.m_fill3D;
    // Stays the last step before the return: run any earlier, it would work on a context whose
    // settings are not all filled in.
    c.PrepareMosaicClasses();
    return c;
}

void CKelvorPCView::FillTriangle3D(CSTScreenBuffer& image, const render3d::Quad& quad, int second,
                                   int z0, int z1, int z2, int mode, double rowGradient,
                                   double rowBase) {
    // A non-zero second counts as true, so 1 and 2 give the primitive the same flag.
    render3d::FillTriangle(Raster3DContextNow(), image, quad, second != 0, z0, z1, z2, mode,
                           rowGradient, rowBase);
}

void CKelvorPCView::ShadeDepthTriangleA(CSTScreenBuffer& image, const render3d::Quad& quad,
                                        int second, int z0, int z1, int z2, int mode,
                                        const render3d::ShadeLight& light) {
    render3d::ShadeDepthTriangle(render3d::Twin::A, Raster3DContextNow(), image, quad, second != 0,
                                 z0, z1, z2, mode, light);
}

void CKelvorPCView::ShadeDepthTriangleB(CSTScreenBuffer& image, const render3d::Quad& quad,
                                        int second, int z0, int z1, int z2, int mode,
                                        const render3d::ShadeLight& light) {
    render3d::ShadeDepthTriangle(render3d::Twin::B, Raster3DContextNow(), image, quad, second != 0,
                                 z0, z1, z2, mode, light);
}

// Takes the depth form's arguments plus b0, b1 and b2, which follow the light. A change to this
// list has to be made in the B form too, or the pair stops being interchangeable for callers.
void CKelvorPCView::ShadeBottomTriangleA(CSTScreenBuffer& image, const render3d::Quad& quad,
                                         int second, int z0, int z1, int z2, int mode,
                                         const render3d::ShadeLight& light, int b0, int b1,
                                         int b2) {
    render3d::ShadeBottomTriangle(render3d::Twin::A, Raster3DContextNow(), image, quad, second != 0,
                                  z0, z1, z2, mode, light, b0, b1, b2);
}

void CKelvorPCView::ShadeBottomTriangleB(CSTScreenBuffer& image, const render3d::Quad& quad,
                                         int second, int z0, int z1, int z2, int mode,
                                         const render3d::ShadeLight& light, int b0, int b1,
                                         int b2) {
    render3d::ShadeBottomTriangle(render3d::Twin::B, Raster3DContextNow(), image, quad, second != 0,
                                  z0, z1, z2, mode, light, b0, b1, b2);
}

// The unnamed int before the light is not passed on, so its value has no effect on the picture.
// The last six ints go in r, c pairs; a swapped pair would still compile.
void CKelvorPCView::ShadeMosaicTriangleA(CSTScreenBuffer& image, const render3d::Quad& quad,
                                         int second, int z0, int z1, int z2, int /*unused*/,
                                         const render3d::ShadeLight& light, int r0, int c0, int r1,
                                         int c1, int r2, int c2) {
    render3d::ShadeMosaicTriangle(render3d::Twin::A, Raster3DContextNow(), image, quad, second != 0,
                                  z0, z1, z2, light, r0, c0, r1, c1, r2, c2);
}

void CKelvorPCView::ShadeMosaicTriangleB(CSTScreenBuffer& image, const render3d::Quad& quad,
                                         int second, int z0, int z1, int z2, int /*unused*/,
                                         const render3d::ShadeLight& light, int r0, int c0, int r1,
                                         int c1, int r2, int c2) {
    render3d::ShadeMosaicTriangle(render3d::Twin::B, Raster3DContextNow(), image, quad, second != 0,
                                  z0, z1, z2, light, r0, c0, r1, c1, r2, c2);
}

void CKelvorPCView::DrawLine3D(CSTScreenBuffer& image, int x0, int y0, int x1, int y1, int red,
                               int green, int blue) {
    render3d::DrawLine(Raster3DContextNow(), image, x0, y0, x1, y1, red, green, blue);
}

void CKelvorPCView::DrawThickLine3D(CSTScreenBuffer& image, int x0, int y0, int x1, int y1, int red,
                                    int green, int blue) {
    render3d::DrawThickLine(Raster3DContextNow(), image, x0, y0, x1, y1, red, green, blue);
}
