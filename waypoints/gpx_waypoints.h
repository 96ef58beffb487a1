// GPX 1.1 waypoint files as the Waypoint Manager writes and reads them. The writer adds each
// waypoint's depth in centimetres in an extension element of the sounder maker's namespace
// (h:depth) and names its icon by the sounder set's display names (sym), so that the sounder
// reads both back. The reader is a text scanner, not an XML parser: it takes the few elements
// it knows from any GPX file.
#pragma once

#include "app/records.h"

#include <QStringList>
#include <cstdint>

class CArchive;

namespace platform {
class Clock;
}

namespace gpxwpt {

//! The sounder maker's namespace of the h: extension elements.
inline constexpr char kMakerNamespace[] = "https://marevo.org/xmlschemas/WaypointExtension/v1";

//! Writes the waypoints (store lines and their position records, the name being the first
//! `quality` characters of the line) as a whole GPX file, every line ended by CR LF, with one
//! UTC time taken from `clock`. Names are written as UTF-8 with & < > " ' as entities. A
//! failing write raises CArchiveException.
void WriteFile(CArchive& ar, const QStringList& lines, const CKvrDataArray& positions,
               const platform::Clock& clock);

//! Reads every <wpt> element up to the end of the data and appends it as a store line and a
//! position record: name (entities turned back, UTF-8 held to Windows-1252 with '?' for what
//! it cannot hold, commas as blanks; "Imported <local date and time of `now`>_no<k>" from k = 1
//! when there is none), latitude and longitude from the element's first two quoted values,
//! depth from h:depth / 100 or else Depth or gpxx:Depth, the sounder-set icon of sym when the
//! element holds one of the maker's h: elements (else 0), icon set 3, style 0. Returns the
//! waypoints appended. Raises nothing for damaged text; only a failing read of the file raises.
int ReadFile(CArchive& ar, QStringList* lines, CKvrDataArray* positions, int32_t now);

} // namespace gpxwpt
