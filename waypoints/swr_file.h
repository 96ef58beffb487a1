// SWR waypoint files of the sounder maker: 36-byte big-endian records. A file starts with a
// home record and ends with an end record; between them groups of up to twelve waypoints, each
// led by a group record that lists the record numbers of its waypoints.
//
//   offset size  every record
//        0    4  02 02 00 24
//        4    2  record number
//        6    2  zero
//        8    1  type: 1 waypoint, 16 home, 17 group, 145 end
//        9    1  waypoint: icon number; others zero
//       10    2  waypoint: depth in centimetres (signed); group: group tag
//       12   24  waypoint: time, easting, northing (int32 each), name (11 characters, zero-padded
//                to 12); group: twelve record numbers, FF FF where unused
//
// Positions are the sounder's integer Mercator (coords::ConvertMercator).
#pragma once

#include "app/records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class CArchive;

namespace swr {

constexpr int kRecordSize = 36;
constexpr int kGroupSize = 12;
constexpr int kNameLength = 11;
constexpr int kNameFieldSize = 12;

constexpr uint8_t kTypeWaypoint = 1;
constexpr uint8_t kTypeHome = 16;
constexpr uint8_t kTypeGroup = 17;
constexpr uint8_t kTypeEnd = 145;
//! Readers take records of a type below this as waypoints.
constexpr uint8_t kFirstSkippedType = 3;

constexpr uint16_t kLastGroupTag = 0xCFFF;
//! A full group's tag is this plus its own record number.
constexpr uint16_t kFullGroupTagBase = 0xC00D;
constexpr uint16_t kUnusedSlot = 0xFFFF;
//! Readers take this byte at offset 11 as "no depth".
constexpr uint8_t kNoDepthLowByte = 0xFF;

//! The icon set whose icon numbers the files carry; other sets are written as icon 0.
constexpr int kIconSet = 3;

struct WaypointRecord {
    uint16_t number = 0;
    uint8_t type = kTypeWaypoint;
    uint8_t icon = 0;
    int16_t depth = 0; //!< centimetres
    uint32_t time = 0;
    int32_t easting = 0;
    int32_t northing = 0;
    QByteArray name; //!< at most 12 bytes are written, zero-padded
};

//! The fixed home record: number 0, type 16, "Home".
void WriteHomeRecord(CArchive& ar);
//! The fixed end record: number 0x0BB7, type 145, the rest FF.
void WriteEndRecord(CArchive& ar);
void WriteGroupRecord(CArchive& ar, uint16_t number, uint16_t tag,
                      const std::array<uint16_t, kGroupSize>& entries);
void WriteWaypointRecord(CArchive& ar, const WaypointRecord& record);

//! A waypoint name as the files hold it: without the characters < > * ; = @ $ [ ] { } \ _ " # % &,
//! cut to 11 characters, in Windows-1252.
QByteArray NameField(const QString& name);
//! A depth in metres as the files hold it: the whole part of metres x 100 + 0.5, low 16 bits.
int16_t DepthField(double metres);

//! Writes a whole file of the waypoints (store lines and their position records, the name being
//! the first `quality` characters of the line): home record, groups, end record; one time for
//! all. Waypoints that have no Mercator position (beyond 80 degrees of latitude) are left out;
//! with none left only the home and end records are written. Returns the waypoints written;
//! a failing write raises CArchiveException.
int WriteFile(CArchive& ar, const QStringList& lines, const CKvrDataArray& positions,
              uint32_t time);

//! The name an imported waypoint without one gets: "Imported <local date and time of `now`>_no<k>"
//! (the waypoint files of the import count k from 0 or 1, each its own way).
QString GeneratedName(int32_t now, int k);

//! Reads 36-byte records until fewer remain and appends every waypoint record (types 0 to 2)
//! with a position as a store line and a position record (icon set 3, style 0). Records whose
//! northing has no latitude are skipped. Unnamed waypoints get "Imported <local date and time
//! of `now`>_no<k>", k counting from 0. Returns the waypoints appended.
int ReadFile(CArchive& ar, QStringList* lines, CKvrDataArray* positions, int32_t now);

} // namespace swr
