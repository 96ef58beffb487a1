// The contour-following autopilot of a scene: the chart's depth contour near a position is found
// and followed (on the raster contours of a tile folder, or on the vector contours of a chart
// store), offset sideways, smoothed and resampled into a track of evenly spaced points. Two
// selection lines let a user pick the direction; a highlight shows the followed contour. All of
// it lives in one NAVORINSTRUCT per scene.
#pragma once

#include "scenovar/scene/scenovar.h"

#include <cstdint>
#include <vector>

//! The autopilot state. Points are (x, y) pairs of doubles in the scene's base coordinates
//! unless said otherwise; the arrays are malloc blocks owned by the structure.
struct NAVORINSTRUCT {
    //! 1 set up, 2 set up done / selection image, 3 tracing, 4 track done, 5 and 6 continue
    //! from the track's end (6 the other way), 7 and 8 continue from a re-anchored point.
    int32_t state = 0;
    double stepStart[2] = {}; // where the current extraction step began
    int32_t targetDepth2 = 0; // target depth x 2
    ISR_RGBQUAD selectionColour1{};
    ISR_RGBQUAD selectionColour2{};
    ISR_RGBQUAD highlightColour{};
    ISR_RGBQUAD trackColour{};
    int32_t selectionWidth = 0;
    int32_t trackWidth = 0;
    int32_t dashed = 0; // the second selection line is dashed
    int32_t rawCapacity = 0;
    int32_t* raw = nullptr; // raw trace: cell pairs (x, y) in base units
    int32_t sense = 0;      // 1 or 2
    double spacing = 0.0;   // track point spacing, base units
    double offset = 0.0;    // sideways offset, base units (sign: side)
    int32_t loopWindow = 0;
    int32_t smoothing = 0;
    int32_t highlightOn = 0;
    int32_t trackOn = 0;
    int32_t maxContourPoints = 0;
    int32_t trackCount = 0;
    ISR_POINT* track = nullptr;
    int32_t* trackDepths = nullptr; // tenths, without the water offset
    int32_t* depthsOut = nullptr;   // tenths, with the water offset
    int32_t notFound = 0;
    char label[32] = {};
    int32_t continuous = 0; // once set, stays set
    int32_t bearings[2] = {};
    int32_t deeperSide[2] = {};
    int32_t turnSigns[2] = {};
    int32_t rawCount = 0;
    double start[2] = {};
    double lastTrackPoint[2] = {};
    double comparePoint[2] = {}; // the point before the last, or a re-anchor's look-ahead
    int32_t colourKey = 0;       // 0xRRGGBB of the contour's palette entry
    double ahead[2][2] = {};     // the points 8 cells along sense 1 and sense 2
    double* contour = nullptr;   // collected contour points
    double* offsetPath = nullptr;
    int32_t contourCount = 0;
    int32_t offsetCount = 0;
    int32_t level = 0;
    int32_t tileKey = 0;
    int32_t labelCell[2] = {};
    int32_t firstCells[2][8][2] = {};
    int32_t firstTiles[2][8] = {};
    uint8_t firstColours[2][8] = {};
    int32_t firstCounts[2] = {};
    int32_t selectionCount[2] = {};
    double* selection[2] = {};
    ISR_POINT* selectionGeo[2] = {};
    int32_t highlightCount = 0;
    double* highlight = nullptr;
    ISR_POINT* highlightGeo = nullptr;
    int32_t halfwayCell[2] = {}; // a closed contour's cell half-way round
    double startLatitude = 0.0, startLongitude = 0.0;
    int32_t storeLevel = 0;
    int32_t storeTile[2] = {};
    int32_t followedContourValue = -1; // depth value of the store contour followed, -1 none
    int32_t storeContour = 0;
    int32_t storePoint = 0;
    int32_t storePixel[2] = {};
    int32_t startPixel[2] = {}; // level-20 pixels
    int16_t* storeTrace[2] = {};
    int32_t storeTraceCount[2] = {};
    float selectionRgb1[3] = {};
    float selectionRgb2[3] = {};
    // Room of the arrays above (in points), kept beside them.
    int32_t selectionCapacity[2] = {};
    int32_t highlightCapacity = 0;
    int32_t contourCapacity = 0;
    int32_t lastExtractState = 0; // the state of the previous extraction step
};

struct BRVScene;

namespace scenovar {

constexpr int kRawTraceCapacity = 1024;
constexpr int kStoreTraceCapacity = 1024;
constexpr int kFirstCells = 8;

void FreeNavorin(NAVORINSTRUCT* state);
//! A deep copy (see the definition for what starts empty); null when memory is short.
NAVORINSTRUCT* CloneNavorin(const NAVORINSTRUCT* state);

//! Width and colour of a store contour line of the given depth value: black at contour width x 4
//! / view scale, or red at 20 / view scale for the contour the autopilot follows while the
//! scene's highlight flag is set. The colour goes to the vertex-colour attribute's constant.
void SetIsotraceLineStyle(BRVScene* scene, int depthValue, double viewScale);
//! The width and colour SetIsotraceLineStyle applies (red true for the followed contour).
float IsotraceLineWidth(const BRVScene* scene, int depthValue, double viewScale, bool* red);

// ---------------------------------------------------------------------------------------------
// Geometry of the track

//! atan2(yb - ya, xb - xa) brought into 0..2 pi.
double BearingRadians(double ax, double ay, double bx, double by);
//! The bearing in whole degrees, rounded half away from zero (0 to 360).
int BearingDegrees(double ax, double ay, double bx, double by);
//! The crossing of the ray from `origin` at `bearing` (radians) with the segment a-b: its
//! distance along the ray and the point. Parallel and collinear segments cross only where the
//! segment's end b lies on the ray (within 0.0001).
bool SegmentRayIntersect(dvec2 origin, double bearing, dvec2 a, dvec2 b, double* distance,
                         dvec2* point);
//! Resamples the polyline into at most `maximum` points `spacing` apart (the first point kept;
//! when the maximum ends the output early, its last point becomes the input's last).
std::vector<dvec2> ResamplePolyline(const std::vector<dvec2>& points, int maximum, double spacing);
//! Level 0 leaves the path; 1 averages each inner point with its two neighbours; 2 or more with
//! two on each side (three for the second and second-to-last). Ends are kept; a 3-point path
//! gets the mean of the three as its middle.
void SmoothPath(std::vector<dvec2>& path, int level);
//! Cuts the loops of a path: walking it, a crossing with a segment up to `window` positions
//! ahead becomes the next point and the walk goes on along the crossed segment. Skipped for a
//! window of 2 or less or fewer than 4 segments.
std::vector<dvec2> RemovePathLoops(const std::vector<dvec2>& path, int window);
//! The path moved sideways by `offset` (positive: right of the direction of travel; x east,
//! y north), outer corners rounded with three points; then its loops cut and smoothed. A single
//! point stays where it is.
std::vector<dvec2> OffsetPath(const std::vector<dvec2>& points, double offset, int loopWindow,
                              int smoothing);

// ---------------------------------------------------------------------------------------------
// The tile path

//! One step of the contour extraction for `state` (see the states above), over the scene's
//! source at `resolution`; `window` is the view window of the tile load. 1 when the step
//! succeeded.
int ExtractContoursFromTiles(BRVScene* scene, NAVORINSTRUCT* state, double resolution,
                             const int64_t window[4]);
//! Keeps the found label's text: at most 31 characters and the terminator.
void StoreContourLabel(NAVORINSTRUCT* state, const char* text);
//! Replaces, in the 8 cells around (x, y) of the tile, the colour 0xRRGGBB by the tile's
//! reserved palette index `marker` (0 or 1), following into neighbouring tiles through direct
//! reads (their own reserved index). The number of cells replaced.
int ReplaceNeighbourCells(BRVScene* scene, uint8_t* tile, int x, int y, int32_t rgb, int marker);
//! Writes the autopilot's colours into a freshly decoded tile's two reserved palette entries and
//! draws the track (first reserved index) and the first selection line (second) into its cells.
void PaintIsotraceMarks(BRVScene* scene, uint8_t* tile);

// ---------------------------------------------------------------------------------------------
// Set-up and requests

//! Finds the contour at (latitude, longitude) for the target depth; 1 with the scene's new
//! state stored, 0 when none was found. The outputs are written on success.
int NavorinInit(BRVScene* scene, double latitude, double longitude, double targetDepth,
                int maxContourPoints, double spacing, char* label, int* depth, int* bearings,
                int* deeperSide, int* turnSigns);
//! The tile-folder set-up at base (x, y): the new state or null. The scene keeps nothing.
NAVORINSTRUCT* NavorinInitLegacy(BRVScene* scene, double x, double y, double targetDepth,
                                 int maxContourPoints, double spacing, char* label, int* depth,
                                 int* bearings, int* deeperSide, int* turnSigns);
//! Builds the track for a request of type 1 to 7; 1 when the track was rebuilt.
int RequestIsotrack(BRVScene* scene, int type, int loopWindow, int smoothing, int depthsWanted,
                    double latitude, double longitude, double offset, int waterOffset);
//! The track depths with the water offset, clamped at 0 (tenths); null and 0 without a state.
int* GetIsotrackDepths(BRVScene* scene, int* count);
//! A selection line (0 or 1) or the highlight as ISR_POINTs owned by the state.
ISR_POINT* GetSelectionTrack(BRVScene* scene, int line, int* count);
ISR_POINT* GetSelectedContourTrack(BRVScene* scene, int* count);
void ClearSelectionContours(BRVScene* scene);
//! The base point (x, y) as an ISR_POINT (millionths of a degree, truncated).
ISR_POINT BaseToIsrPoint(const BRVScene* scene, double x, double y);

// ---------------------------------------------------------------------------------------------
// The store path

//! The nearest store contour point to the level-20 pixel position, over levels 18 down to 13.
//! Fills the state's store fields; false when none was found.
bool FindNearestStoreContour(BRVScene* scene, NAVORINSTRUCT* state, double pixelX, double pixelY);
//! Traces the found contour into store trace `which` (0 towards the piece's first point, 1
//! towards its last); the number of points.
int TraceStoreContour(BRVScene* scene, NAVORINSTRUCT* state, int which);

// ---------------------------------------------------------------------------------------------
// The overlay

//! Draws the selection lines, highlight and track (legacy 2D) or the store traces (2D).
void DrawIsotraceOverlay(BRVScene* scene);

} // namespace scenovar
