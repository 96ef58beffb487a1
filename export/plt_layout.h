// The OziExplorer track file (.plt) as one layout for its writer and the import's reader:
// six header lines, then one point a line as seven comma-separated fields
//
//   latitude, longitude, code, altitude, days, date, time
//
// with code 1 on the first point of a segment and 0 on the others, and the altitude in feet,
// kNoAltitude when the point has none. Lines end with CR LF.
#pragma once

namespace plt {

//! The header lines, in order; the sixth is the count of the point lines that follow.
inline constexpr char kFormatLine[] = "OziExplorer Track Point File Version 2.1";
inline constexpr char kDatumLine[] = "WGS 84";
inline constexpr char kAltitudeLine[] = "Altitude is in Feet";
inline constexpr char kReservedLine[] = "Reserved 3";
//! Number of lines before the first point line.
inline constexpr int kHeaderLineCount = 6;
//! Fields of a point line.
inline constexpr int kFieldCount = 7;
//! The altitude of a point without one.
inline constexpr double kNoAltitude = -777.0;
inline constexpr double kFeetToMetres = 0.3048;

//! A point line without altitude, date and time: latitude, longitude; the segment code is 1
//! on the first point of a segment.
inline constexpr char kSegmentStartPoint[] = "  %11.8f,%11.8f,1,-777.0,,,";
inline constexpr char kSegmentPoint[] = "  %11.8f,%11.8f,0,-777.0,,,";

} // namespace plt
