// Coordinate systems of the library. Every look-up and drawing works in a scene's base
// coordinates: UTM metres in the zone of the scene's data source, or pixels of the Web-Mercator
// tile system at level 20 (map size 2^28) with y growing northward. A point handed between
// these functions as two doubles holds the longitude (x) first and the latitude (y) second.
#pragma once

#include <string>

struct BRVScene;

namespace scenovar {

// WGS-84, the only ellipsoid.
constexpr double kEquatorialRadius = 6378137.0;
constexpr double kEccentricitySquared = 0.00669438;
constexpr double kUtmScaleFactor = 0.9996;
constexpr double kFalseEasting = 500000.0;
constexpr double kFalseNorthing = 10000000.0;

constexpr double kMercatorMaxLatitude = 85.05112878;
constexpr double kBaseMapSize = 268435456.0; // 2^28, the level-20 map size
constexpr int kBaseLevel = 20;

//! The latitude band letter: 'C' .. 'X' ('X' is 72..84 inclusive); 'Z' outside -80..84.
char UtmBandLetter(double latitude);
//! The zone a position falls in (with the Norway and Svalbard exceptions).
int UtmZoneOf(double latitude, double longitude);
//! Projects into the caller's zone (1..60). hemisphere > 0 is northern, otherwise southern.
//! zoneText (may be null) receives the computed zone and band, e.g. "33X".
void UtmFromLatLon(double latitude, double longitude, int zone, int hemisphere, double* easting,
                   double* northing, std::string* zoneText = nullptr);
//! Inverse of UtmFromLatLon, refined by Newton steps to 0.05 m.
void UtmToLatLon(double northing, double easting, int zone, int hemisphere, double* latitude,
                 double* longitude);

double MercatorGroundResolution(int level, double latitude);
void MercatorLatLonToPixelInt(int level, double latitude, double longitude, int* x, int* y);
void MercatorLatLonToPixel(int level, double latitude, double longitude, double* x, double* y);
void MercatorPixelToLatLon(int level, int x, int y, double* latitude, double* longitude);
//! Level-20 pixels (northward y) as doubles to latitude and longitude.
void MercatorBaseToLatLon(double x, double y, double* latitude, double* longitude);
std::string TileXYToQuadKey(int level, int tileX, int tileY);

//! Converts (longitude, latitude) in place: UTM in the zone when zone is non-zero, else
//! level-20 pixels.
void LatLonToSceneBase(int zone, int hemisphere, double point[2]);
//! Converts base coordinates in place into (longitude, latitude). With a zone: UTM. Without:
//! level-20 pixels, a negative x wrapped by 2^28, and the northward y turned into the top-down
//! row (2^28 - y) mod 2^28 of the standard tile-system inverse (not MercatorBaseToLatLon, whose
//! y is northward).
void BaseToGeoInPlace(int zone, int hemisphere, double point[2]);

//! Chooses the data source for a position and scale, sets the scene's current source, zone and
//! hemisphere, converts the point (longitude, latitude) into that source's base coordinates and
//! returns the scale in base units.
double SelectSourceForView(BRVScene* scene, double point[2], double scale);

//! Interpolates a 257 x 257 int16 grid (row-major, row = y).
double BilinearDepth(const short* grid, double x, double y);
//! Depth at a level-17 pixel (longitude, latitude order), in the grid's unit / 16; the no-depth
//! ramp 0, -0.001, -0.002, ... where the chart has no depth.
float DepthAtBasePoint(BRVScene* scene, const double point[2]);
//! Chart depth in metres at a position.
float DepthAtLatLon(BRVScene* scene, double latitude, double longitude);
//! count (distance, depth) float pairs along a profile line in a new malloc block (*out), or
//! none for a count of 0 or less. Returns the count.
int SampleProfileDepths(BRVScene* scene, double heading, double length, int offset, double latitude,
                        double longitude, int count, float** out);
//! Resets the library's no-depth counter (the ramp starts again at 0).
void ResetNoDepthCounter();

} // namespace scenovar
