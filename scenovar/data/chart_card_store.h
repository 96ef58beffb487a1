// The chart-card store operations: the user's grids placed on the earth and written as tiles of
// several grid levels into a chart folder, merged over the tiles already there, and the custom
// coverage of areas of the card's own chart.
//
// Results: 0 done, 1 coverage added, 2 area covered already, 10 area can be added, 11 cancelled
// by the progress callback, 12 the folder's grid definitions cannot be read, 13 the folder could
// not be prepared or a file could not be read or written, 14 area outside the chart box.
#pragma once

#include "scenovar/scene/geometry.h"
#include "scenovar/scene/scenovar.h"

#include <cstdint>
#include <vector>

struct BRVScene;

namespace scenovar {

constexpr int kStoreDone = 0;
constexpr int kCoverageAdded = 1;
constexpr int kCoverageCovered = 2;
constexpr int kCoverageCanAdd = 10;
constexpr int kStoreCancelled = 11;
constexpr int kStoreNoGridDefs = 12;
constexpr int kStoreFailed = 13;
constexpr int kCoverageOutside = 14;

//! Metres per 180 degrees of latitude on the placement's sphere.
constexpr double kPlacementHalfMeridian = 20011992.0;
constexpr double kPlacementPi = 3.1416;

//! A caller's grid placed in the scene's base coordinates.
struct GridPlacement {
    double box[4] = {}; // xmin, ymin, xmax, ymax of the window's corners
    AffineTransform gridToBase;
    AffineTransform baseToGrid;
};

//! (latitude, longitude) of grid point (i, j): the centre cell (n - 1) / 2 lies at the centre,
//! k cells per metre.
void GridPointToGeo(int n, double k, double latC, double lonC, double i, double j, double* latitude,
                    double* longitude);
//! Places the window (already clamped) of an n x n grid: corners to base, box, both fits.
bool PlaceGrid(int zone, int hemisphere, int n, double k, double latC, double lonC, int colStart,
               int colEnd, int rowStart, int rowEnd, GridPlacement* out);
//! The box grown by (base << s) x margin on every side; margin below 1 keeps it.
void WidenBox(const double box[4], int base, int s, int margin, double out[4]);
//! The (key, wrap) pairs of the level's tiles that touch the box widened by one unit.
std::vector<std::pair<int, int>> ListBoxTiles(BRVScene* scene, const double box[4]);

int WriteDepthGridTiles(BRVScene* scene, int n, int** grid, double latC, double lonC, int colStart,
                        int colEnd, int rowStart, int rowEnd, int noData, float depthScale,
                        const char* folder, BRVProgressCallback progress, int margin,
                        int contourSpacingMode);

//! Bottom type (levels 13 .. 8), Flankview (byte grid, k cells per metre, levels 15 .. 8) and
//! colour grids (k cells per metre, levels 14 .. 8), written like the depth grid.
int WriteBTGridTiles(BRVScene* scene, int n, int** grid, double latC, double lonC, int colStart,
                     int colEnd, int rowStart, int rowEnd, int noData, const char* folder,
                     BRVProgressCallback progress, int lowest, int highest,
                     const uint8_t* colorScale, int margin);
int WriteFVGridTiles(BRVScene* scene, int n, int k, uint8_t** grid, double latC, double lonC,
                     int colStart, int colEnd, int rowStart, int rowEnd, int noData,
                     const char* folder, BRVProgressCallback progress, int lowestByte,
                     double offset, double factor, const uint8_t* colorScale, int margin);
int WriteColorRGBTiles(BRVScene* scene, int n, float k, int** grid, double latC, double lonC,
                       int colStart, int colEnd, int rowStart, int rowEnd, const char* folder,
                       BRVProgressCallback progress, int margin);

//! An image between the four degree values, filled tile by tile by the callback, on levels
//! highest down to lowest + 1.
int WriteImageTiles(BRVScene* scene, double north, double west, double south, double east,
                    int lowest, int highest, const char* folder, BRVProgressCallback progress,
                    BRVImageTileCallback image, int margin);
//! The whole tile set of a folder: the source's support files copied, then depth (or colour,
//! k cells per metre) tiles of the levels count - 3 down to 7 over the grid box; tiles that only
//! touch it copied from the source. A false callback stops, what was written is merged.
int WriteWholeGridTiles(BRVScene* scene, bool colour, int n, int** grid, double latC, double lonC,
                        int colStart, int colEnd, int rowStart, int rowEnd, int noData,
                        float depthScale, double k, const char* folder,
                        BRVProgressCallback progress);

int AddCustomCoverage(BRVScene* scene, double north, double west, double south, double east,
                      int mode, const char* folder, BRVProgressCallback progress, int margin,
                      bool blank);

//! Points (level index 8, "pnts.bin") and cities (level index 3, "cities.bin"): one record per
//! tile holding points strictly inside it. The arrays come back in base coordinates (x in the
//! latitudes, y in the longitudes); names are 64-byte slots.
int WritePOIRecords(BRVScene* scene, double lat0, double lat1, double lon0, double lon1,
                    const char* folder, BRVProgressCallback progress, int count, double* lats,
                    double* lons, const int* types, const char* names);
int WriteCityRecords(BRVScene* scene, double lat0, double lat1, double lon0, double lon1,
                     const char* folder, BRVProgressCallback progress, int count, double* lats,
                     double* lons, const char* names);

//! Contour labels (level index 11, contour-text file "A"): 12-byte entries per character, new
//! labels first, then the old entries outside the grid box widened by 10 units. Without labels
//! the old entries inside that box are cleared. Labels (latitude, longitude, depth, angle) come
//! back with y in the first and x in the second double.
int WriteCTextTiles(BRVScene* scene, int n, int** grid, double latC, double lonC, int colStart,
                    int colEnd, int rowStart, int rowEnd, float depthScale, const char* folder,
                    BRVProgressCallback progress, int labelCount, double* labels);

} // namespace scenovar
