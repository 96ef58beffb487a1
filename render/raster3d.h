// The raster primitives of the software 3D image: the colour-class triangle fill, the three
// hill-shaded fill pairs (depth, bottom type, side-scan mosaic) and the one- and three-pixel
// lines, written straight into a CSTScreenBuffer. Plain functions over a Raster3DContext that
// carries what they read of the chart view (N, colour scales, ranges, settings, the mosaic);
// the chart view's members (render/view_raster3d.cpp) pass their own state in.
//
// Every primitive clips to 0..N-1 with N from the context, so the image must be at least N x N.
// Edge positions and plane values are 10-bit fixed point in 64-bit integers; floating point is
// used once per triangle.
#pragma once

#include "platform/types.h"
#include "render/color_scale.h"

#include <array>
#include <cstdint>
#include <vector>

class CSTScreenBuffer;

namespace render3d {

//! The four screen corners of a mesh cell; triangle 0 is corners 0, 1, 2, triangle 1 is 0, 2, 3.
struct Quad {
    std::array<IntPoint, 4> p{};
};

//! The light handed to the shaded fills.
struct ShadeLight {
    double weightQ = 0.0;
    double weightP = 0.0;
    double weightUp = 0.0;
    double upSquared = 0.0;
    double slopeScaleSquared = 0.0;
    double rowGradient = 0.0; //!< value change per screen row when a plane is not interpolated
    double rowBase = 0.0;     //!< value at screen row 0 then
};

//! What the primitives read of the view.
struct Raster3DContext {
    int n = 0; //!< the view's grid size: every primitive clips to 0..n-1
    int metricDepth = 1;
    int minDepth = 0;
    int maxDepth = 1;
    int colorRangeMin = 0;
    int colorRangeMax = 1;
    int contourIntervalSetting = 0;
    int blackIsoLines = 0;
    int nightMode = 0;
    const CColorScale* depthColors = nullptr;
    const CColorScale* bottomColors = nullptr;
    const CColorScale* scanColors = nullptr;
    // The side-scan mosaic: rows[first grid index * F][second * F], 0 = no data.
    const std::vector<std::vector<uint8_t>>* mosaic = nullptr;
    int mosaicFactor = 1;   //!< F: mosaic pixels per grid cell
    int mosaicMeshStep = 0; //!< mosaic pixels per mesh step; 15 or more averages 3 x 3
    int scanSensitivity = 50;
    int scanContrast = 50;
    int fill3D = 1; //!< "3DFill": empty mosaic shows shaded scan entry 14 instead of white

    //! Side-scan class of every mosaic byte by the sensitivity and contrast; call after setting
    //! them (the mosaic fills read it).
    void PrepareMosaicClasses();
    std::array<uint8_t, 256> mosaicClass{};
};

//! Shading factor of a triangle: S (1024 keeps a colour) and the night offset O.
struct Shade {
    int s = 1024;
    int offset = 0;
};

enum class Twin { A, B };

//! The shading of a triangle from its three corner values (the slope table of the twins).
Shade ShadeOf(Twin twin, bool second, int z0, int z1, int z2, const ShadeLight& light,
              int nightMode);
//! The slope angle in whole degrees (0..120) behind ShadeOf.
int SlopeAngle(Twin twin, bool second, int z0, int z1, int z2, const ShadeLight& light);
//! Shade factor and offset of an angle in whole degrees.
Shade ShadeOfAngle(int angle, int nightMode);

void FillTriangle(const Raster3DContext& c, CSTScreenBuffer& image, const Quad& q, bool second,
                  int z0, int z1, int z2, int mode, double rowGradient, double rowBase);
void ShadeDepthTriangle(Twin twin, const Raster3DContext& c, CSTScreenBuffer& image, const Quad& q,
                        bool second, int z0, int z1, int z2, int mode, const ShadeLight& light);
void ShadeBottomTriangle(Twin twin, const Raster3DContext& c, CSTScreenBuffer& image, const Quad& q,
                         bool second, int z0, int z1, int z2, int mode, const ShadeLight& light,
                         int b0, int b1, int b2);
//! (r*, c*): first and second grid index of each vertex.
void ShadeMosaicTriangle(Twin twin, const Raster3DContext& c, CSTScreenBuffer& image, const Quad& q,
                         bool second, int z0, int z1, int z2, const ShadeLight& light, int r0,
                         int c0, int r1, int c1, int r2, int c2);
void DrawLine(const Raster3DContext& c, CSTScreenBuffer& image, int x0, int y0, int x1, int y1,
              int red, int green, int blue);
void DrawThickLine(const Raster3DContext& c, CSTScreenBuffer& image, int x0, int y0, int x1, int y1,
                   int red, int green, int blue);

} // namespace render3d
