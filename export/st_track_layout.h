// The ST track file of the sounder maker, as one layout that the writer and the reader share:
// a 68-byte header, 6-byte records of big-endian steps and depths, zero bytes up to a fixed
// size. The first point of a track stands only in the header; every further point is a step
// from the point before. A pen-up pair of two marker records separates the segments of a
// track; readers skip markers without moving.
//
//   offset  size  field
//        0     1  0x01
//        1     1  0x03
//        2     6  zero
//        8     2  point count C (points plus two per pen-up pair; C - 1 records follow)
//       10     2  ring start: index of the oldest record of a track that wrapped, else 0
//       12     4  time, seconds since 1970
//       16     8  easting, northing of the first point
//       24     8  easting, northing of the last point
//       32     8  easting, northing of the south-west corner
//       40     8  easting, northing of the north-east corner
//       48    20  name, at most 19 characters, zero-padded
//       68  6(C-1) records: easting step, northing step (metres), depth (centimetres), int16 each
//
// Positions are the sounder's integer Mercator (coords::ConvertMercator).
//
// Reading: ReadHeader, then C - 1 records with ReadRecord, from the ring start on and then from
// the first record; Classify tells a point step, a marker (skipped) and a zero record (counted;
// kZeroRecordsEndingTrack in a row end the track). Writing: WriteHeader, WriteRecord, then zero
// bytes up to kFileSize (CStTrackWriter does all of it).
#pragma once

#include <QByteArray>
#include <cstdint>

class CArchive;

namespace sttrack {

constexpr int kHeaderSize = 68;
constexpr int kRecordSize = 6;
//! Every file the program writes is this long, the records followed by zero bytes.
constexpr int kFileSize = 131080;
//! The largest point count C the format allows.
constexpr int kMaxPointCount = 20000;
constexpr int kNameFieldSize = 20;
constexpr int kMaxNameLength = kNameFieldSize - 1;
//! Readers end a track at this many all-zero records in a row.
constexpr int kZeroRecordsEndingTrack = 11;
//! The largest step a record holds in either direction; larger jumps cannot be stored.
constexpr int kMaxStep = 32767;

constexpr int kOffsetPointCount = 8;
constexpr int kOffsetRingStart = 10;
constexpr int kOffsetTime = 12;
constexpr int kOffsetFirstPoint = 16;
constexpr int kOffsetLastPoint = 24;
constexpr int kOffsetSouthWest = 32;
constexpr int kOffsetNorthEast = 40;
constexpr int kOffsetName = 48;

constexpr uint8_t kSignature[2] = {0x01, 0x03};

struct MercatorPoint {
    int32_t easting = 0;
    int32_t northing = 0;
    friend bool operator==(const MercatorPoint&, const MercatorPoint&) = default;
};

struct Header {
    uint16_t pointCount = 0; //!< C
    uint16_t ringStart = 0;
    uint32_t time = 0;
    MercatorPoint first;
    MercatorPoint last;
    MercatorPoint southWest;
    MercatorPoint northEast;
    //! The name's bytes (Windows-1252) up to the first zero; written cut to kMaxNameLength.
    QByteArray name;
};

//! One 6-byte record: a step from the point before and the point's depth in centimetres.
struct Record {
    int16_t east = 0;
    int16_t north = 0;
    int16_t depth = 0;
    friend bool operator==(const Record&, const Record&) = default;
};

//! The pen-up pair that stands before the first point of every segment but the first.
constexpr Record kPenUpFirst{0x7FFF, 0x7FFF, 0};
constexpr Record kPenUpSecond{INT16_MIN, INT16_MIN, 0};

enum class RecordKind {
    Step,   //!< a point
    Marker, //!< one record of a pen-up pair: skipped without moving
    Zero,   //!< six zero bytes: a point that does not move, or, kZeroRecordsEndingTrack in a
            //!< row, the end of the track
};

//! The kind of a record; the first four bytes alone decide a marker.
RecordKind Classify(const Record& record);
inline bool IsMarker(const Record& record) {
    return Classify(record) == RecordKind::Marker;
}

//! The point count C of a track of `points` points in `segments` segments (segments >= 1).
constexpr int PointCount(int points, int segments) {
    return points + 2 * (segments - 1);
}

//! Whether a step between two points can be stored: each difference within +-kMaxStep, and
//! not the one step (kMaxStep, kMaxStep) that would read as a pen-up marker.
bool StepFits(int64_t eastDifference, int64_t northDifference);

//! Writes the 68-byte header; the name is cut to kMaxNameLength bytes and zero-padded.
void WriteHeader(CArchive& ar, const Header& header);
//! Reads the 68-byte header (the first 8 bytes are not checked); a short file raises
//! CArchiveException::endOfFile.
Header ReadHeader(CArchive& ar);

void WriteRecord(CArchive& ar, const Record& record);
//! Reads one record; fewer than 6 bytes raise CArchiveException::endOfFile.
Record ReadRecord(CArchive& ar);

//! The file offset of record `index` (0 is the record of the second point).
constexpr int64_t RecordOffset(int index) {
    return kHeaderSize + static_cast<int64_t>(kRecordSize) * index;
}

} // namespace sttrack
