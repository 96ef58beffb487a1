// The software 3D view: a square of the depth grid around a centre sampled every 1, 2 or 5 m,
// turned and tilted by a parallel projection, and painted back to front as hill-shaded triangles
// into a 24-bit image. SetUpScene samples, projects and snaps the shore lines into the surface;
// PaintScene classifies the cells, marks the boat and the waypoints and paints the mesh, the
// flags, the boat pole and the shore lines. The chart view's Render3D* members
// (render/view_render3d.cpp) fill the inputs from the view and hand the image over.
#pragma once

#include "app/records.h"
#include "engine/map_grid.h"
#include "platform/array.h"
#include "render/raster3d.h"

#include <QString>
#include <vector>

class CSTScreenBuffer;
class CWaypoints;
namespace platform {
class RecursiveLock;
}

namespace render3d {

enum Variant { kDepthVariant = 0, kBottomVariant = 1, kMosaicVariant = 2 };

//! Cell classes of the cell block.
enum CellClass {
    CELL_EMPTY = -1,
    CELL_FULL = 1,
    CELL_BOAT = 0,
    CELL_WPT_ICON_ONLY = 2,
    CELL_WPT_ICON_TEXT = 3,
    CELL_WPT_FLAG = 4,
    CELL_TRI_NO_C2 = -10,
    CELL_TRI_NO_C3 = -11,
    CELL_TRI_NO_C0 = -12,
    CELL_TRI_NO_C1 = -13,
};

//! What a render reads. The grids, line arrays and waypoint store stay the caller's; `lock`
//! (when set) is taken while they are read and for each outer step of the painting loop.
struct RenderInputs {
    int variant = kDepthVariant;
    int n = 0; //!< grid size N
    CKvrData origin;
    CKvrData currentPos;
    CKvrData camera; //!< centre of the square (used while browsing)
    int browseMode = 0;
    int courseUp3D = 0;
    int heading = 0;  //!< whole degrees
    int rotation = 0; //!< m_rotation3D
    int tilt = 60;
    int res3D = 1;
    int trueAR3D = 0;
    int arCtrl = 50;
    int metricLengths = 1;
    int useShoreLine = 1;
    int showShoreLine = 1;
    int haveFix = 0;
    int showWaypoints = 1;
    int mesh3D = 0;
    int nightMode = 0;
    const CMapGrid* depthGrid = nullptr;
    CMapGrid* workGrid = nullptr;         //!< scratch: four S x S blocks
    const CMapGrid* activeGrid = nullptr; //!< bottom-type variant
    const CBvDataLev1Array* lineRecords = nullptr;
    const CArray<int>* lineStarts = nullptr;
    const CWaypoints* waypoints = nullptr;
    platform::RecursiveLock* lock = nullptr;
    Raster3DContext raster; //!< the primitives' view state (mosaicMeshStep is set here)
};

//! Sizes of one render.
struct Sizes {
    int m = 0, half = 0, w = 0, s = 0, k = 1, b = 0;
};
Sizes SizesOf(int n, int res3D);
//! The sample index of an offset d metres from the centre: the nearest sample, halves up.
int SampleOf(double d, int n, int k, int w);
//! Rotation of course-up 3D for a heading in whole degrees (-180..179).
int CourseUpRotation(int heading);
//! Which loop runs outside in the painting: 0 a descending (i ascending inside), 1 i ascending
//! (a ascending), 2 a ascending (i descending), 3 i descending (a descending).
int VisitOrder(int rotation);
//! The status text of a render from the step and the data extents in metres.
QString StatusText(int k, int extentEast, int extentSouth, int metricLengths);
//! The waypoint flag's height L and lower edge L2 above the ground at a tilt.
void FlagSize(int tilt, int* l, int* l2);

//! A line of the shore-line set as the painting needs it.
struct ShoreLine {
    int start = 0, end = 0;
    int type = 0;  //!< quality of the first record (1001..1006)
    int style = 0; //!< attr of the first record, 0 "Solid"
};

//! What the set-up leaves for the painting (and for the view: label, camera, mid values).
struct Scene {
    Sizes z;
    int rotation = 0;
    int tilt = 0;
    int x0 = 0, y0 = 0;   //!< centre of the square from the grid centre [m east, south]
    int r0u = 0, c0u = 0; //!< unclamped first grid indices of the square's corner
    bool boatInside = false;
    int bx = 0, by = 0;
    bool anySample = false;
    int minDepth = 0, maxDepth = 0, mid = 0;
    double vs = 0.0, hs = 0.0;
    double cr = 1.0, sr = 0.0, ct = 1.0, st = 0.0;
    CKvrData camera;
    int32_t midDepth = 0;
    int32_t midAboveMin = 0;
    QString label;
    int mosaicMeshStep = 0;
    std::vector<IntPoint> lineScreen;
    std::vector<IntPoint> lineSample;
    std::vector<uint8_t> lineInside;
    std::vector<ShoreLine> lines;
    // Set by the painting.
    int boatCells = 0;     //!< cells turned into boat cells
    int poleLength = -1;   //!< pixels; -1 when the pole is off
    int waypointMarks = 0; //!< waypoints that got their cells
};

//! Steps 1 to 12 of the set-up: centre and rotation, sampling into the work grid's blocks,
//! depth range and status text, scales, angles, camera, projection, line points, snapping.
void SetUpScene(const RenderInputs& in, Scene* scene);
//! The painting into `image` (made N x N, white). False, painting nothing, when the image
//! could not be made.
bool PaintScene(const RenderInputs& in, Scene* scene, CSTScreenBuffer& image);
//! The shore lines of the scene ("Solid" ones, loops and polygons closed) in black.
void PaintShoreLines(const RenderInputs& in, const Scene& scene, CSTScreenBuffer& image);

} // namespace render3d
