/*
 * Turns the parts of an .mvu file into bytes and back through a CArchive, one field at a time, so
 * struct padding never reaches the file. Each reader mirrors its writer's field order, and both
 * record functions need the extension's mask passed in, since a record carries none of its own.
 * Version, check value and count pass through as plain data; comparing them is left to the caller.
 */
#include "app/mvu_file.h"

#include "platform/archive.h"

#include <cmath>

namespace mvu {

namespace {

uint32_t Term(double bound, int32_t weight) {
    // trunc toward zero of a non-negative product; the cast through int64 keeps large bounds
    // defined before the sum wraps
    const double product = std::fabs(bound) * static_cast<double>(weight);
    // Negated so that NaN fails the test too; NaN and oversized products add nothing to the sum.
    if (!(product < 9.0e18)) return 0;
    // A bound of -45.5 with weight 48271 gives 2196330.5 and contributes 2196330, the same as
    // +45.5.
    return static_cast<uint32_t>(static_cast<int64_t>(product));
}

} // namespace

int32_t CheckValue(int32_t createTime, double north, double south, double east, double west) {
    uint32_t sum = static_cast<uint32_t>(createTime);
    sum += Term(north, kCheckWeights[0]);
    sum += Term(south, kCheckWeights[1]);
    sum += Term(east, kCheckWeights[2]);
    sum += Term(west, kCheckWeights[3]);
    return static_cast<int32_t>(sum);
}

int RecordSize(uint8_t mask) {
    int size = kPlainRecordSize;
    // A set bit costs four bytes whatever its type: mask 0x07 gives 20 + 12 = 32.
    for (int bit = 0; bit < 8; ++bit)
        if (mask & (1u << bit)) size += 4;
    return size;
}

void WriteHeader(CArchive& ar, const Header& h) {
    ar.WriteInt32(h.version);
    ar.WriteInt32(h.createTime);
    ar.WriteInt32(h.sourceCode);
    ar.WriteInt32(h.one);
    ar.WriteDouble(h.north);
    ar.WriteDouble(h.south);
    ar.WriteDouble(h.east);
    ar.WriteDouble(h.west);
    ar.WriteInt32(h.check);
    ar.WriteInt32(h.count);
}

void WriteExtension(CArchive& ar, const Extension& e) {
    ar.WriteUInt8(e.saltWater);
    // Two filler bytes put the mask at byte 3 of the extension; ReadExtension skips the same two.
    ar.WriteUInt8(0);
    ar.WriteUInt8(0);
    ar.WriteUInt8(e.mask);
    ar.WriteFloat(e.gain);
}

Header ReadHeader(CArchive& ar) {
    Header h;
    h.version = ar.ReadInt32();
    h.createTime = ar.ReadInt32();
    h.sourceCode = ar.ReadInt32();
    h.one = ar.ReadInt32();
    h.north = ar.ReadDouble();
    h.south = ar.ReadDouble();
    h.east = ar.ReadDouble();
    h.west = ar.ReadDouble();
    h.check = ar.ReadInt32();
    h.count = ar.ReadInt32();
    return h;
}

Extension ReadExtension(CArchive& ar) {
    Extension e;
    e.saltWater = ar.ReadUInt8();
    ar.Skip(2);
    e.mask = ar.ReadUInt8();
    e.gain = ar.ReadFloat();
    return e;
}

void WriteRecord(CArchive& ar, const Record& r, uint8_t mask) {
    ar.WriteDouble(r.lat);
    ar.WriteDouble(r.lon);
    ar.WriteFloat(r.depth);
    if (mask & kAttribute) ar.WriteInt32(r.attr);
    if (mask & kHardness) ar.WriteFloat(r.hardness);
    if (mask & kVegetation) ar.WriteFloat(r.vegetation);
    if (mask & kFurther) ar.WriteFloat(r.further);
    // Zeros stand in for values Record has no field for, keeping the length equal to
    // RecordSize(mask).
    for (int bit = 4; bit < 8; ++bit)
        if (mask & (1u << bit)) ar.WriteFloat(0.0f);
}

void ReadRecord(CArchive& ar, Record& r, uint8_t mask) {
    r.lat = ar.ReadDouble();
    r.lon = ar.ReadDouble();
    r.depth = ar.ReadFloat();
    if (mask & kAttribute) r.attr = ar.ReadInt32();
    if (mask & kHardness) r.hardness = ar.ReadFloat();
    if (mask & kVegetation) r.vegetation = ar.ReadFloat();
    if (mask & kFurther) r.further = ar.ReadFloat();
    for (int bit = 4; bit < 8; ++bit)
        if (mask & (1u << bit)) ar.Skip(4);
}

} // namespace mvu
