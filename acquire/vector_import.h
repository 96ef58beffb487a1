// Readers of Import/Convert for the text track and line files: GPX track points, KML lines and
// rings, and OziExplorer tracks (.plt). Each appends one copy of the context's scratch point per
// point, and reports how its file ended and what it left out.
#pragma once

#include "acquire/import_context.h"

#include <string_view>

namespace import {

//! GPX, read by its elements whatever its line breaks: the track points (trkpt) with their depth
//! from "<h:depth>" (hundredths of a metre in the maker's own files, marked by their creator or
//! "<h:version>2</h:version>" before the first point, else metres), an element named "Depth"
//! (metres) or "<depth>" (feet; below 0.3 m the point is left out), and their time of day.
ReadResult ReadGpxFile(ImportContext& ctx);

//! KML, read by its elements: the coordinates of every LineString and LinearRing (longitude,
//! latitude and an optional altitude), depth 0; a closed ring keeps one copy of its first point.
//! Tracks of the form gx:Track are counted and said, not read.
ReadResult ReadKmlFile(ImportContext& ctx);

//! OziExplorer track: six header lines, then lat, lon, code, altitude (feet), days, date, time.
ReadResult ReadPltFile(ImportContext& ctx);

} // namespace import
