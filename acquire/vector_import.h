// Readers of Import/Convert for the text track and line files: GPX track points, KML lines and
// rings, and OziExplorer tracks (.plt). Each appends one copy of the context's scratch point per
// point; malformed lines are passed over without a message.
#pragma once

#include "acquire/import_context.h"

#include <string_view>

namespace import {

//! GPX: a first pass decides whether "<h:depth>" holds hundredths (files of the maker's own
//! writers) or metres; the track points are then read in line mode or, for pieces of more than
//! 600 characters, in whole-text mode.
ReadResult ReadGpxFile(ImportContext& ctx);

//! KML: the coordinates of every LineString and LinearRing, depth 0; a closed ring keeps one copy
//! of its first point.
ReadResult ReadKmlFile(ImportContext& ctx);

//! OziExplorer track: six header lines, then lat, lon, code, altitude (feet), days, date, time.
ReadResult ReadPltFile(ImportContext& ctx);

//! True when a GPX line marks a file whose "<h:depth>" values are hundredths of a metre.
bool GpxLineMarksHundredths(std::string_view line);

} // namespace import
