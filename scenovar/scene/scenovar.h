/*
 * Scenovar, the chart scene renderer: its whole C interface.
 *
 * Usable from C11 and C++. Every function is exported undecorated with the platform's default
 * calling convention; no class crosses the boundary. Records use natural alignment.
 *
 * Contract with callers:
 * - The library takes no lock. Calls never overlap, with one exception: BRV3dlibHaveActiveScene
 *   may be called from any thread at any time (it reads atomic counters only, never the scene
 *   list). The caller serialises everything else (Marevo's chart-card bridge does).
 * - A scene's busy flag and the library's source-removal flag are atomics.
 * - Results: scene setters return 1, or 0 for a null scene. DeleteScene, DisplayScene and
 *   DisplayScene2Hbmp return 3 for a null scene. Functions whose scene is required return 0 or
 *   NULL for a null scene as well. No function ends the process; an unexpected failure inside
 *   the library gives the function's failure value.
 * - Blocks handed out by the library are given back with BRV3dlibFree (BRV3dlibDeleteLakeInfo is
 *   the same operation).
 */
#ifndef SCENOVAR_SCENE_SCENOVAR_H
#define SCENOVAR_SCENE_SCENOVAR_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(__GNUC__)
#define SCENOVAR_API __attribute__((visibility("default")))
#else
#define SCENOVAR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The one lake identifier that BRV3dlibSetLakeID accepts (compared without regard to case). */
#define BRV3D_ACCEPTED_LAKE_ID "MRVLAKE1"

typedef struct BRVLLPoint {
    double latitude;  /* degrees */
    double longitude; /* degrees */
} BRVLLPoint;

typedef struct BRVLLEPoint {
    double latitude;  /* degrees */
    double longitude; /* degrees */
    double height;    /* metres */
    int followBottom; /* 1: in a 3D scene the height is relative to the chart bottom */
} BRVLLEPoint;

typedef struct BRVFPoint {
    float x; /* pixels */
    float y; /* pixels, 0 at the top of the viewport */
} BRVFPoint;

typedef struct BRVIPoint {
    int x;
    int y;
} BRVIPoint;

/* The first two integer fields of a lake entry. */
typedef struct BRVLLBounds {
    int32_t first;
    int32_t second;
} BRVLLBounds;

typedef struct CLR {
    float red; /* 0..1 */
    float green;
    float blue;
} CLR;

typedef struct dvec2 {
    double x;
    double y;
} dvec2;

/* One point of a contour-following track, in millionths of a degree (truncated). */
typedef struct ISR_POINT {
    int32_t longitude;
    int32_t latitude;
} ISR_POINT;

typedef struct ISR_RGBQUAD {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
} ISR_RGBQUAD;

/* The autopilot state of a scene; only pointers are handed out. */
typedef struct NAVORINSTRUCT NAVORINSTRUCT;

/* The scene behind a scene handle. */
typedef struct BRVScene BRVScene;

/* Drawing target of an EGL handle: the size of the off-screen frame (NULL: 1920 x 1080). */
typedef struct BRVTarget {
    int32_t width;
    int32_t height;
} BRVTarget;
typedef BRVTarget* HWND;

/* Image record a frame is copied into: width x height RGBA pixels, bottom row first. */
typedef struct BRVImage {
    int32_t width;
    int32_t height;
    void* pixels;
} BRVImage;
typedef BRVImage* HBITMAP;

/* Progress of a chart-card store operation; returning false cancels it. */
typedef bool (*BRVProgressCallback)(int total, int done);
/* Fills the cells of one image tile (see BRV3dlibStoreNewImgData). */
typedef bool (*BRVImageTileCallback)(int bits, void* pixels, double lat0, double lon0, double lat1,
                                     double lon1, double lat2, double lon2, double lat3,
                                     double lon3, double level);

#ifdef __cplusplus
static_assert(sizeof(BRVLLEPoint) == 32, "BRVLLEPoint is 32 bytes");
static_assert(sizeof(BRVLLBounds) == 8, "BRVLLBounds is two 32-bit integers");
#else
_Static_assert(sizeof(BRVLLEPoint) == 32, "BRVLLEPoint is 32 bytes");
_Static_assert(sizeof(BRVLLBounds) == 8, "BRVLLBounds is two 32-bit integers");
#endif

/* ---- Set-up and library globals ---- */
SCENOVAR_API void* BRV3dlibinitializeEGL(HWND window);
SCENOVAR_API void BRV3dlibterminateEGL(void* egl);
SCENOVAR_API int BRV3dlibHaveActiveScene(void);
SCENOVAR_API int BRV3dlibSetWaterOffset(int offset, CLR colour);
SCENOVAR_API int BRV3dlibSetHighlightDepth(float from, float to, CLR colour);
SCENOVAR_API int BRV3dlibSetHazardDepth(float depth, CLR colour);
SCENOVAR_API int BRV3dlibSetDepthUnits(int units);
SCENOVAR_API int BRV3dlibSetDistanceUnits(void* scene, int units);
SCENOVAR_API int BRV3dlibSetLakeID(char* id, float elevation);
SCENOVAR_API float BRV3dlibGetElevation(void* scene, double lat, double lon, int unused);
SCENOVAR_API void BRV3dlibSetISRSelectSpacing(double spacing);
SCENOVAR_API void BRV3dlibSetISRMaxSelectionTrack(int points);
SCENOVAR_API void BRV3dlibSetISRMaxSelectedContour(int points);

/* ---- Data sources ---- */
/* Adding returns 0 when added, 1 when the table is full or the folder is registered already,
   2 when the folder cannot be used. Removing: a request of 11 or more drops every source but
   source 0, a request of -1 or less drops every source, any other re-opens the tile folders
   among sources 1 to 7 (1 first waits until no scene draws). After either, every scene selects
   its source again. */
SCENOVAR_API int BRV3dlibAddDataSource(char* folder, int sourceCode);
SCENOVAR_API int BRV3dlibRemoveDataSource(int request);
SCENOVAR_API int BRV3dlibGetMetricEncodedFlag(void* scene);
SCENOVAR_API int BRV3dlibIsISRCompatible(void* scene);
SCENOVAR_API int BRV3dlibIsChipISRCompatible(char* card);
SCENOVAR_API void BRV3dlibClearTileCache(void* scene);
SCENOVAR_API double BRV3dlibLegacyGetNearestScale(void* scene, double scale);
SCENOVAR_API float BRV3dlibGetMinScale(void* scene, double lat, double lon);

/* ---- Scene lifecycle ---- */
SCENOVAR_API void* BRV3dlibCreateScene(int mode);
SCENOVAR_API int BRV3dlibInitScene(void* scene, void* egl);
SCENOVAR_API int BRV3dlibDeleteScene(void* scene);
SCENOVAR_API int BRV3dlibChangeMode(void* scene, int mode);
SCENOVAR_API int BRV3dlibSceneWidth(void* scene);
SCENOVAR_API int BRV3dlibSceneHeight(void* scene);
SCENOVAR_API int BRV3dlibSetSceneHeightWidth(void* scene, int width, int height);
SCENOVAR_API int BRV3dlibSetSky(void* scene, int sky);
SCENOVAR_API void BRV3dlibRefreshScene(void* scene);

/* ---- Drawing and presentation ---- */
SCENOVAR_API int BRV3dlibDrawScene(void* scene);
SCENOVAR_API int BRV3dlibDrawScene2Buf(void* scene, void* buffer);
SCENOVAR_API int BRV3dlibDisplayScene(void* scene, void* window);
SCENOVAR_API int BRV3dlibDisplayScene2Hbmp(void* scene, HBITMAP bitmap);
SCENOVAR_API int BRV3dlibGetSLFromScene(void* scene);

/* ---- Camera and view ---- */
SCENOVAR_API int BRV3dlibSetCameraPosition(void* scene, BRVLLEPoint* at);
SCENOVAR_API int BRV3dlibGetCameraPosition(void* scene, BRVLLEPoint* out);
SCENOVAR_API int BRV3dlibSetLookAtPosition(void* scene, double lat, double lon, float height);
SCENOVAR_API int BRV3dlibSetLookAtDirection(void* scene, float heading, float tilt);
SCENOVAR_API int BRV3dlibGetLookAtDirection(void* scene, double unused1, double unused2,
                                            float* angle, float* tilt);
SCENOVAR_API int BRV3dlibSetHeadingAndSpeed(void* scene, float heading, float speed);
SCENOVAR_API int BRV3dlibSetSwitchToLegacyScale(void* scene, double scale);
SCENOVAR_API int BRV3dlibSetScale(void* scene, float scale);
SCENOVAR_API int BRV3dlibSetScaleUTMCorr(void* scene, float scale, double lat, double lon);
SCENOVAR_API float BRV3dlibGetScale(void* scene);
SCENOVAR_API void BRV3dlibSetMinScaleAdjust(void* scene, int adjust);
SCENOVAR_API int BRV3dlibSetRotation(void* scene, float degrees);
SCENOVAR_API int BRV3dlibSetRotationUTMCorr(void* scene, float degrees, double lat, double lon);
SCENOVAR_API int BRV3dlibSetOrientation(void* scene, int orientation);
SCENOVAR_API int BRV3dlibSetBackgroundColor(void* scene, CLR colour);
SCENOVAR_API int BRV3dlibSetProfileView(void* scene, double axisDepth, double length, float extra);
SCENOVAR_API int BRV3dlibTopOfWater(void* scene, int percent);
SCENOVAR_API int BRV3dlibSetResolution(void* scene, int level);

/* ---- Depth colouring and contours ---- */
SCENOVAR_API int BRV3dlibSetDepthMultiplier(void* scene, float factor, int extra);
SCENOVAR_API int BRV3dlibSetDepthColorFactor(void* scene, float factor);
SCENOVAR_API int BRV3dlibSetDepthPallet(void* scene, int count, CLR* colours);
SCENOVAR_API int BRV3dlibSetDepthHueAndSaturation(void* scene, int count, int hue, int saturation);
SCENOVAR_API int BRV3dlibSetMaxLakeDepth(void* scene, int depth);
SCENOVAR_API int BRV3dlibSetMinMaxLakeDepth(void* scene, int minDepth, int maxDepth);
SCENOVAR_API int BRV3dlibSetContourWidth(void* scene, float width);
SCENOVAR_API int BRV3dlibSetContourTextFactor(void* scene, float factor);
SCENOVAR_API int BRV3dlibSetContourTextDensity(void* scene, int density);
SCENOVAR_API int BRV3dlibSetDepthContourVisibility(void* scene, int visibility);

/* ---- Coordinates ---- */
SCENOVAR_API BRVLLPoint BRV3dlibBaseToLatLon(void* scene, double x, double y);
SCENOVAR_API BRVLLPoint BRV3dlibScreenToLatLon(void* scene, BRVIPoint pixel);
SCENOVAR_API BRVFPoint BRV3dlibLatLonToScreen(void* scene, BRVLLPoint* point);
SCENOVAR_API BRVIPoint BRV3dlibScreenToBase(void* scene, BRVIPoint pixel);
SCENOVAR_API BRVLLEPoint BRV3dlibComputePoint(void* scene, BRVLLEPoint* from, float bearing,
                                              float distance);
SCENOVAR_API BRVLLEPoint BRV3dlibComputePointFromEdge(void* scene, BRVLLEPoint* from, float bearing,
                                                      float factor);
SCENOVAR_API double BRV3dlibHeadingToAzimuth(double heading);
SCENOVAR_API dvec2 BRV3dlibPointOnEllipseAtAngle(double a, double b, double angle);
SCENOVAR_API dvec2 BRV3dlibdnewpt(dvec2* from, double angle, double distance);
SCENOVAR_API double BRV3dlibdistpd(dvec2* a, dvec2* b);
SCENOVAR_API double BRV3dlibBaseResolution(double lat);
SCENOVAR_API void BRV3dlibBaseXYToLatLong(double x, double y, double* lat, double* lon);
SCENOVAR_API void BRV3dlibLatLongToBaseXY(double lat, double lon, double* x, double* y);

/* ---- User objects ---- */
SCENOVAR_API int BRV3dlibDrawObject(void* scene, BRVLLEPoint* at, float heading, float unused1,
                                    float unused2, int kind, int id, float size, CLR* colour);
SCENOVAR_API int BRV3dlibDrawPolyline(void* scene, int count, BRVLLEPoint* points, int kind, int id,
                                      float width, CLR colour);
SCENOVAR_API int BRV3dlibMoveObject(void* scene, int id, BRVLLEPoint* at, float heading,
                                    float unused1, float unused2);

/* ---- Shoreline ---- */
SCENOVAR_API int BRV3dlibSaveShorelineInit(void* scene, int op);
SCENOVAR_API int BRV3dlibGetNumShoreSegments(void* scene);
SCENOVAR_API BRVLLPoint* BRV3dlibGetShoreSegment(void* scene, int i, int* count, int* flag);
SCENOVAR_API int BRV3dlibPrepareSLTiling(void* scene, int level, double north, double west,
                                         double south, double east);
SCENOVAR_API int BRV3dlibExtractSLDataFromTile(void* scene);
SCENOVAR_API BRVLLPoint* BRV3dlibGetShoreSegmentFromTile(void* scene, int i, int* count, int* flag);
SCENOVAR_API void BRV3dlibFree(void* block);

/* ---- Lake information ----
 * BRV3dlibGetLakeInfo fills caller buffers of these sizes: lakeId 256 bytes (with a null list it
 * is the id looked up in the current chart store and is not written), name 64, county 36,
 * countyState 3, lakeCode 3; any output may be NULL. It returns 1 when it filled them, 0 for an
 * index outside 0 .. count - 1 or an unknown lake id. */
SCENOVAR_API void* BRV3dlibInitLakeInfo(int codeFilter, int sortMode, BRVLLPoint* position,
                                        int radius);
SCENOVAR_API int BRV3dlibLakeInfoCount(void* list);
SCENOVAR_API int BRV3dlibGetLakeInfo(void* list, int i, char* lakeId, char* name, char* county,
                                     char* countyState, char* lakeCode, BRVLLBounds* values,
                                     BRVLLPoint* centre, float* realValue, int* value5, int* value3,
                                     int* value4, int* distance);
SCENOVAR_API void BRV3dlibDeleteLakeInfo(void* list);

/* ---- Chart-card store (reserved pointers are passed as NULL) ---- */
SCENOVAR_API int BRV3dlibStoreGrid(void* scene, int n, int** grid, double lat, double lon, int a,
                                   int b, int c, int d, int e, float f, char* folder,
                                   BRVProgressCallback progress);
SCENOVAR_API int BRV3dlibStoreRGBGrid(void* scene, int n, int** grid, double lat, double lon, int a,
                                      int b, int c, int d, int e, char* folder,
                                      BRVProgressCallback progress, int g);
SCENOVAR_API int BRV3dlibCheckAddCustomCoverage(void* scene, double north, double west,
                                                double south, double east, int a, char* folder,
                                                BRVProgressCallback progress,
                                                unsigned char* reserved, int b, bool c);
SCENOVAR_API int BRV3dlibStoreNewGridData(void* scene, int n, int** grid, double lat, double lon,
                                          int a, int b, int c, int d, int e, float f, char* folder,
                                          BRVProgressCallback progress, unsigned char* reserved,
                                          int g, int h);
SCENOVAR_API int BRV3dlibStoreNewBTGridData(void* scene, int n, int** grid, double lat, double lon,
                                            int a, int b, int c, int d, int e, char* folder,
                                            BRVProgressCallback progress, int f, int g,
                                            unsigned char* colourScale, unsigned char* reserved,
                                            int h);
SCENOVAR_API int BRV3dlibStoreNewFVGridData(void* scene, int n, int m, unsigned char** grid,
                                            double lat, double lon, int a, int b, int c, int d,
                                            int e, char* folder, BRVProgressCallback progress,
                                            int f, double g, double h, unsigned char* colourScale,
                                            unsigned char* reserved, int i);
SCENOVAR_API int BRV3dlibStoreNewCTextData(void* scene, int n, int** grid, double lat, double lon,
                                           int a, int b, int c, int d, float e, char* folder,
                                           BRVProgressCallback progress, unsigned char* reserved,
                                           int f, double* g);
SCENOVAR_API int BRV3dlibStorePOIData(void* scene, double north, double west, double south,
                                      double east, char* folder, BRVProgressCallback progress,
                                      unsigned char* reserved, int count, double* lats,
                                      double* lons, int* kinds, char* texts);
SCENOVAR_API int BRV3dlibStoreCityData(void* scene, double north, double west, double south,
                                       double east, char* folder, BRVProgressCallback progress,
                                       unsigned char* reserved, int count, double* lats,
                                       double* lons, int* kinds, char* texts);
SCENOVAR_API int BRV3dlibStoreNewColorRGBData(void* scene, int n, float f, int** grid, double lat,
                                              double lon, int a, int b, int c, int d, char* folder,
                                              BRVProgressCallback progress, unsigned char* reserved,
                                              int e);
SCENOVAR_API int BRV3dlibStoreNewImgData(void* scene, double north, double west, double south,
                                         double east, int a, int b, int c, char* folder,
                                         BRVProgressCallback progress,
                                         BRVImageTileCallback tileCallback, unsigned char* reserved,
                                         int d);

/* ---- Contour-following autopilot ---- */
SCENOVAR_API int BRV3dlibNavorinInit(void* scene, double lat, double lon, double targetDepth,
                                     int maxContourPoints, double spacing, char* label, int* depth,
                                     int* const bearings, int* const deeperSide,
                                     int* const turnSigns);
SCENOVAR_API void* BRV3dlibNavorinInit_legacy(void* scene, double baseX, double baseY,
                                              double targetDepth, int maxContourPoints,
                                              double spacing, char* label, int* depth,
                                              int* const bearings, int* const deeperSide,
                                              int* const turnSigns);
SCENOVAR_API int BRV3dlibNavorinEnableSelectionImage(void* scene, ISR_RGBQUAD* const colours,
                                                     int width, int dashed);
SCENOVAR_API int BRV3dlibNavorinEnableSelectedContourHighlight(void* scene, ISR_RGBQUAD colour,
                                                               int width);
SCENOVAR_API int BRV3dlibNavorinEnableTrackDisplay(void* scene, ISR_RGBQUAD colour, int width);
SCENOVAR_API int BRV3dlibNavorinRequestTrack(void* scene, int type, double lat, double lon,
                                             double unused1, double unused2, double offset,
                                             int loopWindow, int smoothing, int depthsWanted);
SCENOVAR_API void BRV3dlibNavorinClear(void* state);
SCENOVAR_API ISR_POINT* BRV3dlibGetISRTrack(void* scene, int* count);
SCENOVAR_API int* BRV3dlibGetISRTrackDepths(void* scene, int* count);
SCENOVAR_API int BRV3dlibIsISRTrackContinuous(void* scene);
SCENOVAR_API ISR_POINT* BRV3dlibGetISRSelectionTrack(void* scene, int i, int* count);
SCENOVAR_API ISR_POINT* BRV3dlibGetISRSelectedContourTrack(void* scene, int* count);
SCENOVAR_API void BRV3dlibClearISRSelectionContours(void* scene);
SCENOVAR_API NAVORINSTRUCT* BRV3dlibBRVGetSceneNavorin(void* scene);
SCENOVAR_API NAVORINSTRUCT* BRV3dlibBRVCloneSceneNavorin(void* scene);
SCENOVAR_API void BRV3dlibClearSceneNavorin(void* scene);
SCENOVAR_API NAVORINSTRUCT* BRV3dlibCloneNavorin(NAVORINSTRUCT* state);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* SCENOVAR_SCENE_SCENOVAR_H */
