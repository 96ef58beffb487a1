/*
 * Moves position and sounding records between memory and their archive layouts, and converts
 * between the record classes. The fields are handled in runs (head, bottom, reserved), and the
 * record type says how many runs a stored record has. Arrays are loaded through ReadCounted, which
 * checks the count first, while lists of full records are stored in blocks by StoreRecords. The
 * order of the archive calls is the file format, so a change to a read helper must be matched in
 * its write helper and in PutRecord's offsets.
 */
#include "app/records.h"

#include "platform/archive.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// 8 filler bytes, two 4-byte integers and five doubles: 8 + 8 + 40 = 56.
constexpr int kKvrImageSize = 56;
constexpr int kLev1ImageSize = 48;

[[noreturn]] void ThrowBadType(int type) {
    throw CArchiveException(CArchiveException::badFormat, "record type " + std::to_string(type));
}

// Truncation toward zero as the 32-bit x86 conversion does it: a value outside the 64-bit range
// (or NaN) gives the integer indefinite, which carries no tag bits.
int64_t TruncToInt64(double v) {
    // The test is negated so that NaN, for which both comparisons are false, takes this branch
    // too. The low 24 bits of the value returned are zero, so no tag test can match it.
    if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0))
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// The sounding records share the head and the extras at 28..52; the type tells how far a
// record goes. Stored field by field in order, never as a memory image.
template <class R>
void ReadHead(CArchive& ar, R& r, int type) {
    r.lat = ar.ReadDouble();
    r.lon = ar.ReadDouble();
    r.depth = ar.ReadFloat();
    // A type 0 record ends here, after 8 + 8 + 4 = 20 bytes; the remaining fields keep what they
    // held before.
    if (type < 1) return;
    r.attr = ar.ReadInt32();
    r.quality = ar.ReadInt32();
    r.velEast = ar.ReadFloat();
    r.velNorth = ar.ReadFloat();
    r.heading = ar.ReadFloat();
    r.waterTemp = ar.ReadFloat();
}

template <class R>
void WriteHead(CArchive& ar, const R& r, int type) {
    ar.WriteDouble(r.lat);
    ar.WriteDouble(r.lon);
    ar.WriteFloat(r.depth);
    if (type < 1) return;
    ar.WriteInt32(r.attr);
    ar.WriteInt32(r.quality);
    ar.WriteFloat(r.velEast);
    ar.WriteFloat(r.velNorth);
    ar.WriteFloat(r.heading);
    ar.WriteFloat(r.waterTemp);
}

template <class R>
void ReadBottom(CArchive& ar, R& r) {
    r.hardness = ar.ReadFloat();
    r.vegetation = ar.ReadFloat();
    r.extraValue = ar.ReadFloat();
}

template <class R>
void WriteBottom(CArchive& ar, const R& r) {
    ar.WriteFloat(r.hardness);
    ar.WriteFloat(r.vegetation);
    ar.WriteFloat(r.extraValue);
}

void ReadReserved(CArchive& ar, CBvData& r) {
    r.reserved56 = ar.ReadUInt32();
    r.reserved60 = ar.ReadFloat();
    r.reserved64 = ar.ReadFloat();
    r.reserved68 = ar.ReadFloat();
}

void WriteReserved(CArchive& ar, const CBvData& r) {
    ar.WriteUInt32(r.reserved56);
    ar.WriteFloat(r.reserved60);
    ar.WriteFloat(r.reserved64);
    ar.WriteFloat(r.reserved68);
}

// The same fields as WriteHead, WriteBottom and WriteReserved, put at their offsets in room of
// the record's size that the archive handed out.
template <int Type>
void PutRecord(uint8_t* at, const CBvData& r) {
    // Each offset is the sum of the field sizes before it, and each type's end equals
    // BvRecordSize: 20, 44, 56 and 72. A field moved here but not in the Write helpers would make
    // the block form differ from the single-record form.
    CArchive::PutValue(at, r.lat);
    CArchive::PutValue(at + 8, r.lon);
    CArchive::PutValue(at + 16, r.depth);
    if constexpr (Type >= 1) {
        CArchive::PutValue(at + 20, r.attr);
        CArchive::PutValue(at + 24, r.quality);
        CArchive::PutValue(at + 28, r.velEast);
        CArchive::PutValue(at + 32, r.velNorth);
        CArchive::PutValue(at + 36, r.heading);
        CArchive::PutValue(at + 40, r.waterTemp);
    }
    if constexpr (Type >= 2) {
        CArchive::PutValue(at + 44, r.hardness);
        CArchive::PutValue(at + 48, r.vegetation);
        CArchive::PutValue(at + 52, r.extraValue);
    }
    if constexpr (Type >= 3) {
        CArchive::PutValue(at + 56, r.reserved56);
        CArchive::PutValue(at + 60, r.reserved60);
        CArchive::PutValue(at + 64, r.reserved64);
        CArchive::PutValue(at + 68, r.reserved68);
    }
}

// Stores records [0, n) in blocks: one room per block, the records' fields put in place.
template <int Type>
void StoreRecords(CArchive& ar, const CArray<CBvData>& records, int n) {
    constexpr int kSize = BvRecordSize(Type);
    static_assert(kSize > 0);
    // Rounds down to whole records, so that no record is split between two rooms.
    constexpr int kPerRoom = static_cast<int>(CArchive::kRoomLimit) / kSize;
    ar.ReserveAhead(static_cast<std::size_t>(std::max(n, 0)) * kSize);
    for (int i = 0; i < n;) {
        // The last room takes only what is left; with n = 0 the loop writes nothing.
        const int m = std::min(kPerRoom, n - i);
        uint8_t* at = ar.WriteRoom(static_cast<std::size_t>(m) * kSize);
        for (int k = 0; k < m; ++k, at += kSize)
            PutRecord<Type>(at, records[static_cast<std::size_t>(i + k)]);
        i += m;
    }
}

// Depth narrows from double to float. aux1 and aux2 are not copied because their meaning depends
// on the use; a caller that knows it decodes them itself.
template <class R>
void CopyHead(R& r, const CKvrData& k) {
    r.lat = k.lat;
    r.lon = k.lon;
    r.depth = static_cast<float>(k.depth);
    r.attr = k.attr;
    r.quality = k.quality;
}

// Velocities travel in aux1 and aux2, and CopyHead does not take them back, so a round trip
// through CKvrData loses them. Heading, water temperature and the later fields are not carried at
// all.
template <class R>
CKvrData HeadToKvr(const R& r) {
    CKvrData k;
    k.lat = r.lat;
    k.lon = r.lon;
    k.depth = r.depth;
    k.aux1 = r.velEast;
    k.aux2 = r.velNorth;
    k.quality = r.quality;
    k.attr = r.attr;
    return k;
}

// Reads `count` elements of `imageSize` bytes into `array`, refusing a count the data cannot
// hold before anything is allocated; where the data's size is not known (a pipe) the array
// grows in bounded steps as elements arrive, and the data's end raises endOfFile.
template <class T, class OneElement>
void ReadCounted(CArchive& ar, CArray<T>& array, uint64_t count, int imageSize, OneElement one) {
    // The array is sized with int, so a larger count could not be represented after the casts
    // below.
    if (count > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        throw CArchiveException(CArchiveException::badFormat, "record count out of range");
    const uint64_t ahead = ar.ElementsAhead(count, static_cast<uint64_t>(imageSize));
    // From here the earlier content is gone: if an element's read raises, the array keeps the
    // elements read so far and the unfilled ones after them.
    array.RemoveAll();
    array.SetSize(static_cast<int>(ahead));
    for (uint64_t i = 0; i < count; ++i) {
        // Reached only when the first sizing was smaller than `count`; otherwise the index never
        // catches up with the size.
        if (i == static_cast<uint64_t>(array.GetSize()))
            array.SetSize(
                static_cast<int>(CArchive::NextChunk(i, count, static_cast<uint64_t>(imageSize))));
        one(ar, array[static_cast<std::size_t>(i)]);
    }
}

// One callback serves both directions and asks the archive which way it goes, so each element's
// write and read stand side by side. It must move exactly `imageSize` bytes, since the count is
// checked against that size.
template <class T, class OneElement>
void SerializeImages(CArchive& ar, CArray<T>& array, int imageSize, OneElement one) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<uint32_t>(array.GetSize()));
        for (T& e : array) one(ar, e);
        return;
    }
    ReadCounted(ar, array, ar.ReadCount(), imageSize, one);
}

} // namespace

// ---- CKvrData ----

void CKvrData::Serialize(CArchive& ar) {
    // This 48-byte form has a different field order from the 56-byte image in
    // SerializeKvrDataArray, so data written by one cannot be read by the other.
    if (ar.IsStoring()) {
        ar.WriteDouble(depth);
        ar.WriteDouble(lat);
        ar.WriteDouble(lon);
        ar.WriteDouble(aux1);
        ar.WriteDouble(aux2);
        ar.WriteInt32(quality);
        ar.WriteInt32(attr);
    } else {
        depth = ar.ReadDouble();
        lat = ar.ReadDouble();
        lon = ar.ReadDouble();
        aux1 = ar.ReadDouble();
        aux2 = ar.ReadDouble();
        quality = ar.ReadInt32();
        attr = ar.ReadInt32();
    }
}

// ---- CBvData ----

bool CBvData::SetFromKvrData(CKvrData k) {
    CopyHead(*this, k);
    // The predecessor's sounding files carry water temperature and hardness as a tag word in
    // aux2 (bits 8..23 = 0xF0; bit 0 temperature in hundredths above bit 24, bit 1 hardness in
    // aux1 in hundredths) or aux2 = 666 with the temperature in aux1.
    const int64_t tag = TruncToInt64(k.aux2);
    // A temperature of 12.34 is 1234, or 0x4D2, above bit 24: the tag 0x4D200F001 passes the mask
    // test and 1234 / 100 gives 12.34. With bit 1 set as well (0x4D200F003) both tests match and
    // hardness is read too. The plain value 666 matches neither mask, so it brings a temperature
    // only.
    if (k.aux2 == 666.0)
        waterTemp = static_cast<float>(k.aux1);
    else if ((tag & 0xFFFF01) == 0xF001)
        waterTemp = static_cast<float>(static_cast<double>(tag >> 24) / 100.0);
    // Without a hardness tag the field keeps its earlier value, and the result tells the caller
    // so.
    bool hardnessSet = false;
    if ((tag & 0xFFFF02) == 0xF002) {
        // Only the low 24 bits of aux1 count; 4550 gives 45.5.
        hardness = static_cast<float>(static_cast<double>(TruncToInt64(k.aux1) & 0xFFFFFF) / 100.0);
        hardnessSet = true;
    }
    return hardnessSet;
}

CKvrData CBvData::ToKvrData() const {
    return HeadToKvr(*this);
}

void CBvData::SerializeRecord(CArchive& ar, int type) {
    // The size lookup doubles as the type check and comes before any field is moved, so a bad type
    // leaves both archive and record as they were.
    if (BvRecordSize(type) == 0) ThrowBadType(type);
    if (ar.IsStoring()) {
        WriteHead(ar, *this, type);
        if (type >= 2) WriteBottom(ar, *this);
        if (type >= 3) WriteReserved(ar, *this);
    } else {
        ReadHead(ar, *this, type);
        if (type >= 2) ReadBottom(ar, *this);
        if (type >= 3) ReadReserved(ar, *this);
    }
}

void CBvData::SerializeArray(CArchive& ar, CArray<CBvData>& records, int count, int type) {
    if (BvRecordSize(type) == 0) ThrowBadType(type);
    if (ar.IsStoring()) {
        const int n = count < 0 ? records.GetSize() : std::min(count, records.GetSize());
        switch (type) {
        case 0:
            return StoreRecords<0>(ar, records, n);
        case 1:
            return StoreRecords<1>(ar, records, n);
        case 2:
            return StoreRecords<2>(ar, records, n);
        // Only type 3 gets here, as the size check above has refused the others.
        default:
            return StoreRecords<3>(ar, records, n);
        }
    }
    if (count < 0) throw CArchiveException(CArchiveException::badFormat, "negative record count");
    // Each record is read into this object and then copied out, so a type 0 list gives its
    // elements the velocities, heading and other extras this object held at the call. Afterwards
    // this object holds the last record read.
    ReadCounted(ar, records, static_cast<uint64_t>(count), BvRecordSize(type),
                [&](CArchive& a, CBvData& r) {
                    SerializeRecord(a, type);
                    r = *this;
                });
}

void CBvData::StoreKvrData(CArchive& ar, CKvrData k) {
    if (!ar.IsStoring()) return;
    ar.WriteDouble(k.lat);
    ar.WriteDouble(k.lon);
    ar.WriteFloat(static_cast<float>(k.depth));
    ar.WriteInt32(k.attr);
    ar.WriteInt32(k.quality);
    // Velocity east and north, heading and water temperature, which completes the 44 bytes of type
    // 1. The position's aux1 and aux2 are not stored, even where they hold velocities.
    for (int i = 0; i < 4; ++i) ar.WriteFloat(NO_VALUE);
}

// ---- CBvDataRes ----

void CBvDataRes::SetFromKvrData(CKvrData k) {
    CopyHead(*this, k);
}

CKvrData CBvDataRes::ToKvrData() const {
    return HeadToKvr(*this);
}

void CBvDataRes::Load(CArchive& ar, int type) {
    if (ar.IsStoring()) return;
    if (BvRecordSize(type) == 0) ThrowBadType(type);
    ReadHead(ar, *this, type);
    if (type >= 2) ReadBottom(ar, *this);
    // The four reserved fields, 4 bytes each, must still be passed over so that the next read
    // starts at the next record.
    if (type >= 3) ar.Skip(16);
}

// ---- CBvDataLev1 ----

void CBvDataLev1::SetFromKvrData(CKvrData k) {
    CopyHead(*this, k);
}

CKvrData CBvDataLev1::ToKvrData() const {
    return HeadToKvr(*this);
}

void CBvDataLev1::Load(CArchive& ar, int type) {
    if (ar.IsStoring()) return;
    if (BvRecordSize(type) == 0) ThrowBadType(type);
    ReadHead(ar, *this, type);
    // Skips 56 - 44 = 12 bytes for type 2 and 72 - 44 = 28 for type 3.
    if (type >= 2) ar.Skip(static_cast<std::size_t>(BvRecordSize(type) - BvRecordSize(1)));
}

// ---- Whole arrays ----

void SerializeKvrDataArray(CArchive& ar, CKvrDataArray& array) {
    SerializeImages(ar, array, kKvrImageSize, [](CArchive& a, CKvrData& k) {
        // The image starts with the object's table reference and 4 empty bytes: meaningless in
        // a file, written as zeros and skipped when read.
        if (a.IsStoring()) {
            a.WriteZeros(8);
            a.WriteInt32(k.attr);
            a.WriteInt32(k.quality);
            a.WriteDouble(k.lat);
            a.WriteDouble(k.lon);
            a.WriteDouble(k.aux1);
            a.WriteDouble(k.aux2);
            a.WriteDouble(k.depth);
        } else {
            a.Skip(8);
            k.attr = a.ReadInt32();
            k.quality = a.ReadInt32();
            k.lat = a.ReadDouble();
            k.lon = a.ReadDouble();
            k.aux1 = a.ReadDouble();
            k.aux2 = a.ReadDouble();
            k.depth = a.ReadDouble();
        }
    });
}

void SerializeBvDataArray(CArchive& ar, CBvDataArray& array) {
    // A type 3 record has no filler, so its record form serves as the element image. Unlike
    // SerializeArray, no scratch record is involved.
    SerializeImages(ar, array, BvRecordSize(3),
                    [](CArchive& a, CBvData& r) { r.SerializeRecord(a, 3); });
}

void SerializeBvDataResArray(CArchive& ar, CBvDataResArray& array) {
    SerializeImages(ar, array, BvRecordSize(2), [](CArchive& a, CBvDataRes& r) {
        if (a.IsStoring()) {
            WriteHead(a, r, 2);
            WriteBottom(a, r);
        } else {
            // Load for type 2 reads the same head and bottom runs that the storing branch writes.
            r.Load(a, 2);
        }
    });
}

void SerializeBvDataLev1Array(CArchive& ar, CBvDataLev1Array& array) {
    SerializeImages(ar, array, kLev1ImageSize, [](CArchive& a, CBvDataLev1& r) {
        // 44 bytes of fields, then 4 bytes that hold nothing.
        if (a.IsStoring()) {
            WriteHead(a, r, 1);
            a.WriteZeros(4);
        } else {
            r.Load(a, 1);
            a.Skip(4);
        }
    });
}

void JoinLine(const CKvrDataArray& line, CBvDataResArray& soundings, CBvDataLev1Array& lineRecords,
              CArray<int>& lineStarts) {
    if (line.empty()) return;
    // The first point alone decides for the whole line; the quality of later points is not looked
    // at.
    const int q = line[0].quality;
    if (q > 1000 && q <= 1006) {
        // Lines of 3 and then 2 points give starts 0, 3, 5, so line k covers the records from
        // starts[k] up to, but not including, starts[k + 1]. The two arrays must be cleared
        // together: emptying only the records would add a second 0 after old entries.
        if (lineRecords.empty()) lineStarts.push_back(0);
        for (const CKvrData& p : line) {
            CBvDataLev1 r;
            r.SetFromKvrData(p);
            lineRecords.push_back(r);
        }
        lineStarts.push_back(static_cast<int>(lineRecords.size()));
    } else {
        for (const CKvrData& p : line) {
            CBvDataRes r;
            r.SetFromKvrData(p);
            soundings.push_back(r);
        }
    }
}

// Drops only the four reserved fields; unlike the way through CKvrData, it keeps velocities,
// heading and temperature.
CBvDataRes ToBvDataRes(const CBvData& r) {
    CBvDataRes s;
    s.lat = r.lat;
    s.lon = r.lon;
    s.depth = r.depth;
    s.attr = r.attr;
    s.quality = r.quality;
    s.velEast = r.velEast;
    s.velNorth = r.velNorth;
    s.heading = r.heading;
    s.waterTemp = r.waterTemp;
    s.hardness = r.hardness;
    s.vegetation = r.vegetation;
    s.extraValue = r.extraValue;
    return s;
}

// Hardness, vegetation, the extra value and the reserved fields have no place in the small record
// and are lost.
CBvDataLev1 ToBvDataLev1(const CBvData& r) {
    CBvDataLev1 p;
    p.lat = r.lat;
    p.lon = r.lon;
    p.depth = r.depth;
    p.attr = r.attr;
    p.quality = r.quality;
    p.velEast = r.velEast;
    p.velNorth = r.velNorth;
    p.heading = r.heading;
    p.waterTemp = r.waterTemp;
    return p;
}
