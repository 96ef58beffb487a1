/*
 * Converts the track header and its records to and from big-endian bytes at the archive's current
 * position. Each reader takes the fields in the order its writer puts them, so both sides must
 * change together. Nothing here seeks: the header comes first and the caller then steps through
 * the records, using Classify on what it reads and StepFits before it narrows a difference to a
 * step.
 */
#include "export/st_track_layout.h"

#include "platform/archive.h"
#include "platform/archive_be.h"

#include <algorithm>

namespace sttrack {

namespace {

void WritePoint(CArchive& ar, const MercatorPoint& p) {
    platform::WriteInt32BE(ar, p.easting);
    platform::WriteInt32BE(ar, p.northing);
}

MercatorPoint ReadPoint(CArchive& ar) {
    MercatorPoint p;
    p.easting = platform::ReadInt32BE(ar);
    p.northing = platform::ReadInt32BE(ar);
    return p;
}

} // namespace

RecordKind Classify(const Record& record) {
    // Either marker counts on its own, and depth is ignored.
    if ((record.east == kPenUpFirst.east && record.north == kPenUpFirst.north) ||
        (record.east == kPenUpSecond.east && record.north == kPenUpSecond.north))
        return RecordKind::Marker;
    if (record.east == 0 && record.north == 0 && record.depth == 0) return RecordKind::Zero;
    return RecordKind::Step;
}

bool StepFits(int64_t eastDifference, int64_t northDifference) {
    if (eastDifference < -kMaxStep || eastDifference > kMaxStep) return false;
    if (northDifference < -kMaxStep || northDifference > kMaxStep) return false;
    // The lower limit of -32767 already rules out the second marker's INT16_MIN, so only the first
    // needs a test: (32767, 32767) is refused, (32767, 32766) passes.
    return !(eastDifference == kMaxStep && northDifference == kMaxStep);
}

void WriteHeader(CArchive& ar, const Header& header) {
    ar.Write(kSignature, sizeof kSignature);
    // Fills offsets 2 to 7, so that the point count lands at kOffsetPointCount.
    ar.WriteZeros(6);
    platform::WriteUInt16BE(ar, header.pointCount);
    platform::WriteUInt16BE(ar, header.ringStart);
    platform::WriteUInt32BE(ar, header.time);
    WritePoint(ar, header.first);
    WritePoint(ar, header.last);
    WritePoint(ar, header.southWest);
    WritePoint(ar, header.northEast);
    // The zeroed buffer supplies both padding and terminator: a 25-byte name keeps 19 bytes and
    // the twentieth stays zero.
    char name[kNameFieldSize] = {};
    const qsizetype end = header.name.indexOf('\0');
    const qsizetype length =
        std::min<qsizetype>(end < 0 ? header.name.size() : end, kMaxNameLength);
    std::copy_n(header.name.constData(), length, name);
    ar.Write(name, sizeof name);
}

Header ReadHeader(CArchive& ar) {
    Header header;
    ar.Skip(kOffsetPointCount);
    header.pointCount = platform::ReadUInt16BE(ar);
    header.ringStart = platform::ReadUInt16BE(ar);
    header.time = platform::ReadUInt32BE(ar);
    header.first = ReadPoint(ar);
    header.last = ReadPoint(ar);
    header.southWest = ReadPoint(ar);
    header.northEast = ReadPoint(ar);
    char name[kNameFieldSize];
    ar.Read(name, sizeof name);
    name[kMaxNameLength] = '\0'; // the last byte always counts as the end
    // This constructor stops at the first zero byte, which drops the padding.
    header.name = QByteArray(name);
    return header;
}

void WriteRecord(CArchive& ar, const Record& record) {
    platform::WriteInt16BE(ar, record.east);
    platform::WriteInt16BE(ar, record.north);
    platform::WriteInt16BE(ar, record.depth);
}

Record ReadRecord(CArchive& ar) {
    uint8_t bytes[kRecordSize];
    ar.Read(bytes, sizeof bytes); // all six or none
    // The cast through uint16_t restores the sign: bytes 0xFF 0x38 make 65336, which becomes -200.
    const auto be16 = [&](int i) {
        return static_cast<int16_t>(static_cast<uint16_t>((bytes[i] << 8) | bytes[i + 1]));
    };
    return Record{be16(0), be16(2), be16(4)};
}

} // namespace sttrack
