/*
 * Pins the byte layouts and conversions of the record types by storing them into memory, reading
 * single values at fixed offsets and loading them back. Record images come in types 0 to 3, each
 * type appending fields to the one before. Lists have two forms: one takes its count and type from
 * the caller, the other writes its own count ahead of fixed-size elements. Counts and types that
 * cannot be right must be refused before the target array changes. Several tests share one filled
 * record, so that a swapped or missing field shows up as a wrong value.
 */
#include "app/records.h"
#include "support/byte_helpers.h"
#include "platform/archive.h"
#include "platform/safe_file_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using testsupport::At;
using testsupport::Bytes;
using testsupport::CauseOf;
using testsupport::Stored;

// A record whose every field differs from the defaults and from each other.
CBvData Distinct() {
    // The long fraction does not fit a float, so a latitude narrowed on its way through an archive
    // would no longer compare equal.
    CBvData r;
    r.lat = 58.123456789;
    r.lon = -11.5;
    r.depth = 12.25f;
    r.attr = 123456;
    r.quality = -7;
    r.velEast = 1.5f;
    r.velNorth = -2.5f;
    r.heading = 270.0f;
    r.waterTemp = 18.5f;
    r.hardness = 0.75f;
    r.vegetation = 1.25f;
    r.extraValue = 42.0f;
    r.reserved56 = 0xDEADBEEF;
    r.reserved60 = 60.0f;
    r.reserved64 = 64.0f;
    r.reserved68 = 68.0f;
    return r;
}

} // namespace

TEST(Records, Defaults) {
    const CKvrData k;
    EXPECT_EQ(k.lat, 57.0);
    EXPECT_EQ(k.lon, 11.0);
    EXPECT_EQ(k.depth, 10.0);
    EXPECT_EQ(k.quality, 10);
    EXPECT_EQ(k.attr, 0);
    EXPECT_EQ(k.aux1, 0.0);
    EXPECT_EQ(k.aux2, 0.0);

    const CBvData r;
    EXPECT_EQ(r.lat, 0.0);
    // Depth does not use NO_VALUE for a missing value; -1 stands for no depth, and the conversions
    // below carry it through unchanged.
    EXPECT_EQ(r.depth, -1.0f);
    EXPECT_EQ(r.velEast, 0.0f);
    EXPECT_EQ(r.velNorth, 0.0f);
    for (float v : {r.heading, r.waterTemp, r.hardness, r.vegetation, r.extraValue, r.reserved60,
                    r.reserved64, r.reserved68})
        EXPECT_EQ(v, NO_VALUE);
    // The one reserved field that is an integer, so its empty state is 0 where its float
    // neighbours hold NO_VALUE.
    EXPECT_EQ(r.reserved56, 0u);
}

// aux2 is a double that can carry an integer tag. The low 16 bits are 0xF0 and a flag byte, where
// bit 0 announces a temperature and bit 1 a hardness. Bits 16 to 23 must be clear, and the signed
// temperature in hundredths starts at bit 24. The hardness, also in hundredths, sits in the low 24
// bits of aux1. The plain value 666 in aux2 instead marks aux1 as the temperature itself.
TEST(Records, TaggedExtrasOfPredecessorPoints) {
    constexpr double kTempShift = 16777216.0; // 1 << 24
    struct Case {
        const char* what;
        double aux1;
        double aux2;
        float waterTemp;
        float hardness;
        bool result;
    };
    // Worked rows: 1850 shifted up by 24 bits gives 18.50, and 2345 in aux1 gives 23.45. For -250
    // the sum is -250 * 2^24 + 0xF001, whose low 24 bits still read 0x00F001, so the tag is
    // recognised and a sign-keeping shift returns -250, that is -2.5. The value 0x1000000 + 100
    // loses bit 24 and leaves 100, that is 1.0. The result is true in just the rows that deliver a
    // hardness; a temperature alone returns false.
    const Case cases[] = {
        {"temperature beside 666", 12.5, 666.0, 12.5f, NO_VALUE, false},
        {"temperature tag", 0.0, 0xF001 + 1850 * kTempShift, 18.5f, NO_VALUE, false},
        {"negative temperature tag", 0.0, 0xF001 - 250 * kTempShift, -2.5f, NO_VALUE, false},
        {"hardness tag", 2345.0, 0xF002, NO_VALUE, 23.45f, true},
        {"both in one tag", 2345.0, 0xF003 + 1850 * kTempShift, 18.5f, 23.45f, true},
        {"bits 2..7 are not looked at", 2345.0, 0xF0FF, 0.0f, 23.45f, true},
        {"hardness keeps the low 24 bits", 0x1000000 + 100.0, 0xF002, NO_VALUE, 1.0f, true},
        {"bits 16..23 must be clear", 2345.0, 0x1F003, NO_VALUE, NO_VALUE, false},
        {"no tag", 5.0, 7.0, NO_VALUE, NO_VALUE, false},
        {"aux2 beyond 64 bits", 5.0, 1e300, NO_VALUE, NO_VALUE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKvrData k;
        k.lat = 1.0;
        k.lon = 2.0;
        k.depth = 3.5;
        k.attr = 4;
        k.quality = 5;
        k.aux1 = c.aux1;
        k.aux2 = c.aux2;
        // A fresh record for each case, so NO_VALUE in an expected column means that the
        // conversion left the default alone.
        CBvData r;
        EXPECT_EQ(r.SetFromKvrData(k), c.result);
        EXPECT_FLOAT_EQ(r.waterTemp, c.waterTemp);
        EXPECT_FLOAT_EQ(r.hardness, c.hardness);
        EXPECT_EQ(r.lat, 1.0);
        EXPECT_EQ(r.lon, 2.0);
        EXPECT_EQ(r.depth, 3.5f);
        EXPECT_EQ(r.attr, 4);
        EXPECT_EQ(r.quality, 5);
        EXPECT_EQ(r.velEast, 0.0f); // not touched by the conversion
    }
}

TEST(Records, ConversionsToAndFromThePositionRecord) {
    CBvData r = Distinct();
    r.depth = -1.0f;
    const CKvrData k = r.ToKvrData();
    EXPECT_EQ(k.lat, r.lat);
    EXPECT_EQ(k.lon, r.lon);
    EXPECT_EQ(k.depth, -1.0); // no depth stays no depth
    // ToKvrData puts the two velocities into aux1 and aux2, but SetFromKvrData does not take them
    // back. A trip through the position record therefore loses them.
    EXPECT_EQ(k.aux1, 1.5);
    EXPECT_EQ(k.aux2, -2.5);
    EXPECT_EQ(k.attr, r.attr);
    EXPECT_EQ(k.quality, r.quality);

    CBvDataRes res;
    // Set to something other than the default, so that a field left alone can be told from one
    // reset to NO_VALUE.
    res.hardness = 9.0f;
    res.SetFromKvrData(k);
    EXPECT_EQ(res.lat, r.lat);
    EXPECT_EQ(res.depth, -1.0f);
    EXPECT_EQ(res.quality, r.quality);
    EXPECT_EQ(res.velEast, 0.0f); // extras keep their values
    EXPECT_EQ(res.hardness, 9.0f);
    CBvDataLev1 lev1;
    lev1.SetFromKvrData(k);
    EXPECT_EQ(lev1.ToKvrData().attr, r.attr);
    EXPECT_EQ(lev1.ToKvrData().lon, r.lon);
}

// The image sizes follow from the fields: type 0 has 8 + 8 + 4 = 20 bytes, type 1 adds six 4-byte
// fields for 44, type 2 three more for 56, and type 3 four more for 72. No filler stands between
// them.
TEST(Records, RecordImagesOfTheFourTypesAreByteExact) {
    const CBvData r = Distinct();
    for (int type = 0; type <= 3; ++type) {
        SCOPED_TRACE(type);
        // SerializeRecord both stores and loads, so it needs an object it may change; a temporary
        // copy stands in for the const record.
        const Bytes b = Stored([&](CArchive& ar) { CBvData(r).SerializeRecord(ar, type); });
        ASSERT_EQ(b.size(), static_cast<std::size_t>(BvRecordSize(type)));
        EXPECT_EQ(At<double>(b, 0), r.lat);
        EXPECT_EQ(At<double>(b, 8), r.lon);
        EXPECT_EQ(At<float>(b, 16), r.depth);
        if (type >= 1) {
            EXPECT_EQ(At<int32_t>(b, 20), r.attr);
            EXPECT_EQ(At<int32_t>(b, 24), r.quality);
            EXPECT_EQ(At<float>(b, 28), r.velEast);
            EXPECT_EQ(At<float>(b, 32), r.velNorth);
            EXPECT_EQ(At<float>(b, 36), r.heading);
            EXPECT_EQ(At<float>(b, 40), r.waterTemp);
        }
        if (type >= 2) {
            EXPECT_EQ(At<float>(b, 44), r.hardness);
            EXPECT_EQ(At<float>(b, 48), r.vegetation);
            EXPECT_EQ(At<float>(b, 52), r.extraValue);
        }
        if (type >= 3) {
            EXPECT_EQ(At<uint32_t>(b, 56), 0xDEADBEEFu);
            EXPECT_EQ(At<float>(b, 60), 60.0f);
            EXPECT_EQ(At<float>(b, 64), 64.0f);
            EXPECT_EQ(At<float>(b, 68), 68.0f);
        }

        // Loading overwrites only the fields the type holds.
        CBvData back;
        CArchive in(b);
        back.SerializeRecord(in, type);
        EXPECT_EQ(in.BytesLeft(), 0u);
        EXPECT_EQ(back.lat, r.lat);
        EXPECT_EQ(back.attr, type >= 1 ? r.attr : 0);
        EXPECT_EQ(back.waterTemp, type >= 1 ? r.waterTemp : NO_VALUE);
        EXPECT_EQ(back.hardness, type >= 2 ? r.hardness : NO_VALUE);
        EXPECT_EQ(back.reserved56, type >= 3 ? r.reserved56 : 0u);
    }
}

TEST(Records, ReducedRecordsReadEveryTypeAndDropTheRest) {
    const CBvData r = Distinct();
    for (int type = 0; type <= 3; ++type) {
        SCOPED_TRACE(type);
        // Two records back to back: the second one proves the first consumed its full size.
        const Bytes b = Stored([&](CArchive& ar) {
            CBvData(r).SerializeRecord(ar, type);
            CBvData second;
            second.lat = 99.0;
            second.SerializeRecord(ar, type);
        });
        CArchive in(b);
        CBvDataLev1 lev1;
        lev1.Load(in, type);
        // The archive must stand at the end of the whole stored record, 72 bytes for type 3, even
        // though the reduced record keeps fewer fields. Otherwise each following record would be
        // read from the wrong offset.
        EXPECT_EQ(in.Position(), static_cast<uint64_t>(BvRecordSize(type)));
        EXPECT_EQ(lev1.lat, r.lat);
        EXPECT_EQ(lev1.waterTemp, type >= 1 ? r.waterTemp : NO_VALUE);
        // Loading again into the same object replaces the latitude. Had the first call stopped
        // short, this one would pick up bytes from inside the first record and not 99.0.
        lev1.Load(in, type);
        EXPECT_EQ(lev1.lat, 99.0);

        CArchive in2(b);
        CBvDataRes res;
        res.Load(in2, type);
        EXPECT_EQ(in2.Position(), static_cast<uint64_t>(BvRecordSize(type)));
        EXPECT_EQ(res.extraValue, type >= 2 ? r.extraValue : NO_VALUE);
        EXPECT_EQ(res.heading, type >= 1 ? r.heading : NO_VALUE);
    }
    // A storing archive: nothing happens.
    Bytes out;
    CArchive st(out, CArchive::store);
    CBvDataRes res;
    // Load works in one direction only, unlike SerializeRecord, which follows the direction of the
    // archive.
    res.Load(st, 3);
    EXPECT_TRUE(out.empty());
}

TEST(Records, PositionRecordImages) {
    CKvrData k;
    k.depth = 4.5;
    k.lat = 58.0;
    k.lon = 12.0;
    k.aux1 = 0.5;
    // This is a valid hardness tag, chosen to show that neither Serialize nor StoreKvrData
    // interprets it: the first keeps the number as it is, the second drops it.
    k.aux2 = 0xF002;
    k.quality = 15;
    k.attr = 1000;

    const Bytes b = Stored([&](CArchive& ar) { CKvrData(k).Serialize(ar); });
    ASSERT_EQ(b.size(), 48u);
    EXPECT_EQ(At<double>(b, 0), 4.5);
    EXPECT_EQ(At<double>(b, 8), 58.0);
    EXPECT_EQ(At<double>(b, 16), 12.0);
    EXPECT_EQ(At<double>(b, 24), 0.5);
    EXPECT_EQ(At<double>(b, 32), double(0xF002));
    // Here quality precedes attr and depth comes first. The type-1 image below starts with the
    // latitude and has attr before quality, so the two layouts cannot be read for one another.
    EXPECT_EQ(At<int32_t>(b, 40), 15);
    EXPECT_EQ(At<int32_t>(b, 44), 1000);
    CKvrData back;
    CArchive in(b);
    back.Serialize(in);
    EXPECT_EQ(back.aux2, k.aux2);
    EXPECT_EQ(back.attr, 1000);

    // As a type-1 record: the four extras are absent whatever aux1/aux2 held.
    const Bytes t1 = Stored([&](CArchive& ar) { CBvData::StoreKvrData(ar, k); });
    ASSERT_EQ(t1.size(), 44u);
    EXPECT_EQ(At<double>(t1, 0), 58.0);
    EXPECT_EQ(At<float>(t1, 16), 4.5f);
    EXPECT_EQ(At<int32_t>(t1, 20), 1000);
    EXPECT_EQ(At<int32_t>(t1, 24), 15);
    // Offsets 28 to 40 hold both velocities, heading and water temperature. The velocities are
    // written as NO_VALUE here, although a default CBvData holds 0 in them.
    for (std::size_t off = 28; off < 44; off += 4) EXPECT_EQ(At<float>(t1, off), NO_VALUE);
    CArchive loading(t1);
    // StoreKvrData only stores: given a loading archive it consumes nothing.
    CBvData::StoreKvrData(loading, k);
    EXPECT_EQ(loading.Position(), 0u);
}

TEST(Records, RecordListLoadsIntoCopiesOfTheScratchRecord) {
    CBvDataArray records(3, Distinct());
    records[1].lat = 1.0;
    // When storing, a count of -1 means the whole array. A smaller count stores that many records,
    // and one beyond the end is cut to the array's size, so 9 below still gives three records of
    // 20 bytes.
    const Bytes b = Stored([&](CArchive& ar) { CBvData().SerializeArray(ar, records, -1, 1); });
    EXPECT_EQ(b.size(), 3u * 44);
    EXPECT_EQ(Stored([&](CArchive& ar) { CBvData().SerializeArray(ar, records, 2, 1); }).size(),
              2u * 44);
    EXPECT_EQ(Stored([&](CArchive& ar) { CBvData().SerializeArray(ar, records, 9, 0); }).size(),
              3u * 20);

    CBvDataArray back(5);
    CArchive in(b);
    // Loading sets the array to the count given, so the five elements become three. Type 1 carries
    // no hardness, so that field shows the default of the CBvData() the call is made on, not the
    // 0.75 of the stored records.
    CBvData().SerializeArray(in, back, 3, 1);
    ASSERT_EQ(back.GetSize(), 3);
    EXPECT_EQ(back[1].lat, 1.0);
    EXPECT_EQ(back[2].waterTemp, 18.5f);
    EXPECT_EQ(back[2].hardness, NO_VALUE);
}

TEST(Records, RecordListRefusesWhatTheDataCannotHold) {
    // Two type-2 records make 2 * 56 = 112 bytes, so a count of 3 already asks for 168 and must
    // fail.
    const Bytes twoRecords = Stored([](CArchive& ar) {
        CBvDataArray r(2);
        CBvData().SerializeArray(ar, r, -1, 2);
    });
    CBvDataArray keep(1, Distinct());
    struct Case {
        const char* what;
        int count;
        int type;
        CArchiveException::Cause cause;
    };
    // The causes separate two kinds of refusal: endOfFile for a count that is legal but needs more
    // bytes than remain, badFormat for a count or type that is never legal when loading. The -1
    // that means the whole array when storing is an error here.
    const Case cases[] = {
        {"huge count in a small file", 2000000000, 2, CArchiveException::endOfFile},
        {"one record too many", 3, 2, CArchiveException::endOfFile},
        {"negative count", -1, 2, CArchiveException::badFormat},
        {"unknown type", 1, 7, CArchiveException::badFormat},
        {"negative type", 1, -1, CArchiveException::badFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CArchive in(twoRecords);
        EXPECT_EQ(CauseOf([&] { CBvData().SerializeArray(in, keep, c.count, c.type); }), c.cause);
        EXPECT_EQ(keep.GetSize(), 1); // nothing allocated or replaced
        // The archive has not moved either, so count and type are judged before the first record
        // is read.
        EXPECT_EQ(in.Position(), 0u);
    }
    // A single record of an unknown type is refused both ways.
    CArchive in(twoRecords);
    // 4 is the first number past the valid types 0 to 3, which catches a bound that is off by one.
    EXPECT_EQ(CauseOf([&] { CBvDataLev1().Load(in, 4); }), CArchiveException::badFormat);
    EXPECT_EQ(CauseOf([&] { CBvDataRes().Load(in, 4); }), CArchiveException::badFormat);
    Bytes out;
    CArchive st(out, CArchive::store);
    EXPECT_EQ(CauseOf([&] { CBvData().SerializeRecord(st, 4); }), CArchiveException::badFormat);
    EXPECT_EQ(CauseOf([&] { CBvData().SerializeArray(st, keep, -1, 4); }),
              CArchiveException::badFormat);
    // Still empty after both refusals, so the type is checked before any byte goes out.
    EXPECT_TRUE(out.empty());
}

TEST(Records, WholeArrayFormsOfTheFourArrays) {
    CKvrDataArray kvr(2);
    kvr[1].attr = 77;
    kvr[1].aux2 = 3.0;
    CBvDataArray bv(2, Distinct());
    CBvDataResArray res(2);
    res[0].vegetation = 2.0f;
    CBvDataLev1Array lev1(2);
    lev1[1].heading = 90.0f;

    const Bytes kb = Stored([&](CArchive& ar) { SerializeKvrDataArray(ar, kvr); });
    // A 16-bit count is followed by 56-byte elements. This is not the 48-byte image of Serialize:
    // 8 leading bytes are added and the fields stand in another order, with attr first and depth
    // last.
    ASSERT_EQ(kb.size(), 2u + 2 * 56);
    EXPECT_EQ(At<uint16_t>(kb, 0), 2);
    const std::size_t second = 2 + 56;
    EXPECT_EQ(At<uint64_t>(kb, second), 0u); // table reference and filler
    EXPECT_EQ(At<int32_t>(kb, second + 8), 77);
    // Only attr and aux2 were set on this element, so the 10, 57.0, 11.0 and 10.0 are the defaults
    // of quality, latitude, longitude and depth.
    EXPECT_EQ(At<int32_t>(kb, second + 12), 10);
    EXPECT_EQ(At<double>(kb, second + 16), 57.0);
    EXPECT_EQ(At<double>(kb, second + 24), 11.0);
    EXPECT_EQ(At<double>(kb, second + 40), 3.0);
    EXPECT_EQ(At<double>(kb, second + 48), 10.0);
    // Whatever a file holds in those first bytes is ignored.
    Bytes dirty = kb;
    std::memset(dirty.data() + 2, 0xCD, 8);
    CKvrDataArray kvrBack;
    CArchive kin(dirty);
    SerializeKvrDataArray(kin, kvrBack);
    ASSERT_EQ(kvrBack.GetSize(), 2);
    EXPECT_EQ(kvrBack[0].lat, 57.0);
    EXPECT_EQ(kvrBack[1].attr, 77);

    const Bytes bb = Stored([&](CArchive& ar) { SerializeBvDataArray(ar, bv); });
    // At 72 bytes an element has the size of a type-3 record, and reserved56 again stands 56 bytes
    // in, here after the 2-byte count.
    ASSERT_EQ(bb.size(), 2u + 2 * 72);
    EXPECT_EQ(At<uint32_t>(bb, 2 + 56), 0xDEADBEEFu);
    CBvDataArray bvBack;
    CArchive bin(bb);
    SerializeBvDataArray(bin, bvBack);
    ASSERT_EQ(bvBack.GetSize(), 2);
    EXPECT_EQ(bvBack[1].reserved68, 68.0f);

    const Bytes rb = Stored([&](CArchive& ar) { SerializeBvDataResArray(ar, res); });
    ASSERT_EQ(rb.size(), 2u + 2 * 56);
    EXPECT_EQ(At<float>(rb, 2 + 48), 2.0f);
    CBvDataResArray resBack;
    CArchive rin(rb);
    SerializeBvDataResArray(rin, resBack);
    EXPECT_EQ(resBack[0].vegetation, 2.0f);

    const Bytes lb = Stored([&](CArchive& ar) { SerializeBvDataLev1Array(ar, lev1); });
    ASSERT_EQ(lb.size(), 2u + 2 * 48);
    EXPECT_EQ(At<float>(lb, 2 + 48 + 36), 90.0f);
    // The fields end at byte 44 of a 48-byte element. The last four bytes are filler and must be
    // written as 0, so that equal arrays give equal files.
    EXPECT_EQ(At<uint32_t>(lb, 2 + 48 + 44), 0u);
    CBvDataLev1Array lev1Back;
    CArchive lin(lb);
    SerializeBvDataLev1Array(lin, lev1Back);
    EXPECT_EQ(lev1Back[1].heading, 90.0f);
    EXPECT_EQ(lin.BytesLeft(), 0u);
}

TEST(Records, WholeArrayCountFormAndItsLimits) {
    // 65535 elements take the long count form.
    CBvDataLev1Array many(65535);
    const Bytes b = Stored([&](CArchive& ar) { SerializeBvDataLev1Array(ar, many); });
    // 0xFFFF in the 16-bit count marks the long form, so 65535 itself cannot be stored short. The
    // real count follows in 32 bits, which makes 2 + 4 = 6 bytes ahead of the elements.
    ASSERT_EQ(b.size(), 6u + 65535u * 48);
    EXPECT_EQ(At<uint16_t>(b, 0), 0xFFFF);
    EXPECT_EQ(At<uint32_t>(b, 2), 65535u);
    CBvDataLev1Array back;
    CArchive in(b);
    SerializeBvDataLev1Array(in, back);
    EXPECT_EQ(back.GetSize(), 65535);

    // A count the data cannot hold leaves the array as it was.
    const Bytes lying = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10, 1, 2, 3};
    // After the long-form mark the count reads 0x10000000, low byte first. That is 268435456
    // elements of 56 bytes, about 15 GB, with three bytes left to supply them.
    CKvrDataArray keep(3);
    CArchive lin(lying);
    EXPECT_EQ(CauseOf([&] { SerializeKvrDataArray(lin, keep); }), CArchiveException::endOfFile);
    EXPECT_EQ(keep.GetSize(), 3);
}

// A list is stored a block of records at a time into room the archive hands out; every record
// must come out as its own field-by-field image, into memory and through a file buffer, across
// the blocks' and the buffer's ends.
TEST(Records, RecordListImagesEqualTheRecordsOwnImages) {
    CBvDataArray records;
    for (int i = 0; i < 5000; ++i) {
        CBvData r = Distinct();
        // Each type has a field that varies with i: latitude from type 0, attr from type 1,
        // hardness from type 2, reserved56 in type 3. A record repeated, skipped or misplaced at a
        // block's end therefore shows in all four types.
        r.lat += i * 1e-6;
        r.attr = i;
        r.reserved56 = 0x01020304u + static_cast<uint32_t>(i);
        r.hardness = static_cast<float>(i) * 0.25f;
        records.Add(r);
    }
    testsupport::TempDir dir;
    for (int type = 0; type <= 3; ++type) {
        SCOPED_TRACE(type);
        Bytes expected = {0xEE};
        // The reference is built one record at a time, each through an archive of its own, so no
        // block boundary can affect it.
        for (const CBvData& r : records)
            for (uint8_t b : Stored([&](CArchive& ar) { CBvData(r).SerializeRecord(ar, type); }))
                expected.push_back(b);
        // Memory: after one byte already stored, so the blocks start unaligned.
        const Bytes inMemory = Stored([&](CArchive& ar) {
            ar.WriteUInt8(0xEE);
            CBvData().SerializeArray(ar, records, -1, type);
        });
        EXPECT_EQ(inMemory, expected);
        // A file: more than the archive's file buffer.
        const QString path = dir.file(QString("list%1.bin").arg(type));
        {
            platform::SafeFileWriter out(path);
            ASSERT_TRUE(out.Open());
            CArchive ar(out.Fd(), CArchive::store);
            ar.WriteUInt8(0xEE);
            CBvData().SerializeArray(ar, records, -1, type);
            // Close writes out what the archive still buffers and has to come before Commit, or
            // the end of the list would be missing from the committed file. The file is read back
            // only after this scope has ended.
            ar.Close();
            ASSERT_TRUE(out.Commit());
        }
        EXPECT_EQ(testsupport::FileBytes(path), expected);
    }
}
