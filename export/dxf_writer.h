// A minimal ASCII DXF drawing of polylines on one layer "Layer1". The caller opens the output
// and calls WriteDxf once per piece in a fixed order: the head (mode 0); for every polyline its
// start (1), each vertex (2) and its end (3); then the file's end (4). Coordinates are degrees
// (x longitude, y latitude); z is an elevation of the caller's choice. Every line ends with
// CR LF; a failing write raises CArchiveException.
#pragma once

class CArchive;

namespace dxf {

enum Mode { kHead = 0, kPolylineStart = 1, kVertex = 2, kPolylineEnd = 3, kFileEnd = 4 };

//! Writes the lines of one piece. `closed` is read by mode 1 only (a closed polyline gets its
//! vertices without a repeated first point); latitude and longitude by mode 2; the elevation by
//! modes 1 and 2. Any other mode writes nothing.
void WriteDxf(CArchive& ar, int mode, int closed, double latitude, double longitude,
              double elevation);

} // namespace dxf
