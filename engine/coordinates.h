// Conversions between geographic positions and the local plane of the map engine, and the
// integer Mercator coordinates of the sounder's records. Pure functions: the chart view's
// conversion members pass their own state (rotation) in.
//
// Local plane: metres east and north of an origin on a sphere of radius 6,370,000 m with pi
// taken as 3.1416 (20,011,992 m per 180 degrees). Scale s = 0 gives metres with y north; any
// other s gives units of 1/s metre with y south. Integer results round half away from zero.
#pragma once

#include "app/records.h"
#include "platform/types.h"

#include <cstddef>

namespace coords {

constexpr double kEarthRadius = 6370000.0;
constexpr double kPi = 3.1416;
constexpr double kMetresPer180Deg = 20011992.0;

//! v > 0 becomes trunc(v + 0.5), v <= 0 becomes trunc(v - 0.5).
//! Results beyond the int32 range saturate; NaN gives INT32_MIN.
int32_t RoundHalfAway(double v);

//! Unrounded local position (x, y) of (lat, lon) relative to (olat, olon) at scale s.
void LatLonToLocalExact(double lat, double lon, double olat, double olon, double s, double* x,
                        double* y);

//! Rounded local position; when rotate is set, (X, Y) becomes (X*c + Y*sn, Y*c - X*sn) first.
IntPoint LatLonToLocal(double lat, double lon, double olat, double olon, double s,
                       bool rotate = false, double c = 1.0, double sn = 0.0);

//! LatLonToLocal(lat[k], lon[k], olat, olon, s) into out[k] for k < count, without rotation:
//! the same integers, many positions at a time. Used where a whole list is converted.
void LatLonToLocalMany(const double* lat, const double* lon, std::size_t count, double olat,
                       double olon, double s, IntPoint* out);

//! Floors instead of rounding (index trunc(v), or trunc(v) - 1 for v <= 0) and returns the fractions.
IntPoint LatLonToLocalFrac(double lat, double lon, double olat, double olon, double s, double* fx,
                           double* fy);

//! Inverse conversion; the cosine is taken at the origin's latitude.
void LocalToLatLon(double olat, double olon, double x, double y, double s, double* lat,
                   double* lon);
//! As above, as a new position record (other fields at their defaults) ...
CKvrData LocalToLatLon(const CKvrData& o, double x, double y, double s);
//! ... or as a new sounding record.
CBvData LocalToBvData(const CKvrData& o, double x, double y, double s);

//! TRUE when the two positions are closer than radius metres (cosine at a's latitude).
bool IsWithinDistance(double alat, double alon, double blat, double blon, double radius);

//! Orientation of the closed line in elements start .. end - 1 (the last repeats the first).
//! Throws std::out_of_range when start < 0 or end - 2 lies outside the array.
bool IsLineClockwise(const CKvrDataArray& line, int start, int end);
bool IsLev1LineClockwise(const CBvDataLev1Array& line, int start, int end);

//! Integer Mercator of the sounder's records (international ellipsoid). toLatLon = 0: latLon to
//! northing/easting, rounded; otherwise the reverse. Returns 1 on success, 0 on failure.
int ConvertMercatorLatLon(double* latLon, int* northing, int* easting, int toLatLon);
//! As ConvertMercatorLatLon, but truncates toward zero when it produces the integers.
int ConvertMercatorLatLonTrunc(double* latLon, int* northing, int* easting, int toLatLon);
//! As ConvertMercatorLatLon on the position's lat and lon.
int ConvertMercator(CKvrData* pos, int* northing, int* easting, int toLatLon);

} // namespace coords
