// The Mercator metres of the Lowrance files (USR trails and the sonar logs' CSV exports): a
// sphere of radius 6,356,752.3142 m, converted with the files' own rounded constants, the
// metres cut towards zero. One place for the USR writer and the readers of both formats.
#pragma once

#include <cstdint>

namespace usrsphere {

inline constexpr double kRadius = 6356752.3142;
inline constexpr double kRadPerDeg = 0.017453292;
inline constexpr double kDegPerRad = 57.2957795132;
inline constexpr double kHalfPi = 1.570796327;

//! Northing in metres (unrounded) of a latitude in degrees.
double Northing(double lat);
//! Easting in metres (unrounded) of a longitude in degrees.
double Easting(double lon);
//! The whole metres of a file: cut towards zero, kept inside int32 (NaN gives 0).
int32_t ToWholeMetres(double metres);

//! Latitude in degrees of a northing in metres.
double Latitude(double northing);
//! Longitude in degrees of an easting in metres.
double Longitude(double easting);

} // namespace usrsphere
