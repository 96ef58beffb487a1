// The Waypoint Manager's exchange files apart from SWR and GPX: the program's text format
// (.kwp), Lowrance USR files of version 2 and lower (read only), and the area outlines that
// filter an import or export (.mvd chart data files and KML lines and rings), with the
// outline's inside test and the import's duplicate test.
//
//   kwp:  a header line (written "Marevo wp data version 2", not examined), one store line per
//         waypoint, the line "End"; CR LF, Windows-1252.
//   USR:  int16 version, int16 (unused), int16 count; per waypoint int16 object number, int32
//         northing, int32 easting (the Lowrance sphere's Mercator metres), int32 altitude,
//         int32 name length and the name, int32 description length and the description, int32
//         time, int32 symbol, int16 type. All little-endian.
#pragma once

#include "app/records.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class CArchive;

namespace wptio {

inline constexpr char kKwpHeader[] = "Marevo wp data version 2";
//! The store file's header, which a kwp file may carry too (a copy of the store).
inline constexpr char kStoreHeader[] = "Kvr wp data version 2";

//! Reads a kwp file through the store's reader (CWaypoints::ReadStoreText): a header line
//! ("Marevo wp data version 2" or the store's, not required), then store lines up to the
//! exact line "End" (which may lack its line end at the end of the file) or the end of the
//! data (a last line without its line end is dropped); CR LF or LF, a UTF-8 byte-order mark
//! read past. Each line gives a position record as the store parses it; a line whose icon set
//! is not 3 gets set 3 and icon 0, in its record and in its line. Returns the waypoints
//! appended; `why`, when given, says why the file was not read whole (a whole sentence) or is
//! emptied when it was.
int ReadKwpFile(CArchive& ar, QStringList* lines, CKvrDataArray* positions,
                QString* why = nullptr);
//! Writes the header, the lines as they are and "End".
void WriteKwpFile(CArchive& ar, const QStringList& lines);

//! What ReadUsrFile found.
struct UsrRead {
    int version = 0;        //!< the file's version
    bool supported = false; //!< version 2 or lower: waypoints were read
    int count = 0;          //!< waypoints appended
};
//! Reads a USR file of version 2 or lower: each waypoint at its Mercator position, depth 0,
//! style 0, icon set 3, icon 0, named by its name bytes (commas and control characters as
//! blanks) or, without a name, "Imported <local date and time of `now`>_no<k>" from k = 1.
//! The count and every length are bounded by the bytes left: a waypoint that does not fit
//! ends the reading with those read so far. A version of 3 or more reads nothing.
UsrRead ReadUsrFile(CArchive& ar, QStringList* lines, CKvrDataArray* positions, int32_t now);

//! Reads a chart data file's points as an outline: the header, then the records it counts,
//! each appended as it is read. False for a header that does not load, a record type the
//! file cannot hold, or records that end early (the points read stay in `outline`).
bool ReadChartOutline(CArchive& ar, CKvrDataArray* outline);
//! Reads the points of the LineString and LinearRing elements of a KML file line by line (any
//! line end): the lines after a "<coordinates>" line, up to and with the one that holds
//! "</coordinates>", with their longitude, latitude and altitude triples (a point needs its
//! altitude). A closing point equal to the first is dropped. Returns the points appended.
int ReadKmlOutline(CArchive& ar, CKvrDataArray* outline);
//! The points one coordinates line gives (the triples as described above).
void KmlLinePoints(const QByteArray& line, CKvrDataArray* points);

//! Whether `p` lies inside the closed outline: the angles it sees the edges under, summed in
//! plain degrees, exceed 3.14 in size. A point on an outline point counts as inside.
bool IsInside(const CKvrData& p, const CKvrDataArray& outline);
//! Nearer than 2 m: the latitude and cosine-scaled longitude differences with pi as 3.14 and a
//! degree as 60 nautical miles of 1852 m.
bool IsSamePlace(const CKvrData& a, const CKvrData& b);

} // namespace wptio
