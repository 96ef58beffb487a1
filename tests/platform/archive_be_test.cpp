/*
 * Checks the big-endian archive helpers by storing one field of each kind into memory, comparing
 * the raw bytes, then reading them back in the order they were written.
 */
#include "platform/archive_be.h"

#include "support/byte_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::Bytes;
using testsupport::CauseOf;
using testsupport::Stored;

TEST(ArchiveBigEndian, FieldsAreWrittenMostSignificantByteFirstAndReadBack) {
    const Bytes bytes = Stored([](CArchive& ar) {
        platform::WriteInt16BE(ar, -2);
        platform::WriteUInt16BE(ar, 0x1234);
        // 123456789 is 0x075BCD15, so its negative is stored in two's complement as F8 A4 32 EB.
        platform::WriteInt32BE(ar, -123456789);
        platform::WriteUInt32BE(ar, 0xA1B2C3D4u);
        platform::WriteFloatBE(ar, 1.5f);
        platform::WriteDoubleBE(ar, -2.0);
    });
    EXPECT_EQ(bytes,
              (Bytes{0xFF, 0xFE, 0x12, 0x34, 0xF8, 0xA4, 0x32, 0xEB, 0xA1, 0xB2, 0xC3, 0xD4,
                     0x3F, 0xC0, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));

    CArchive ar(bytes.data(), bytes.size());
    EXPECT_EQ(platform::ReadInt16BE(ar), -2);
    EXPECT_EQ(platform::ReadUInt16BE(ar), 0x1234);
    EXPECT_EQ(platform::ReadInt32BE(ar), -123456789);
    EXPECT_EQ(platform::ReadUInt32BE(ar), 0xA1B2C3D4u);
    EXPECT_EQ(platform::ReadFloatBE(ar), 1.5f);
    EXPECT_EQ(platform::ReadDoubleBE(ar), -2.0);
    // The six fields fill exactly 24 bytes, so even a two-byte read now finds nothing left.
    EXPECT_EQ(CauseOf([&] { platform::ReadUInt16BE(ar); }), CArchiveException::endOfFile);
}

TEST(ArchiveBigEndian, AShortFieldRaisesEndOfFile) {
    const Bytes three = {0x01, 0x02, 0x03};
    CArchive ar(three.data(), three.size());
    // Three bytes are present but the field needs four.
    EXPECT_EQ(CauseOf([&] { platform::ReadInt32BE(ar); }), CArchiveException::endOfFile);
}
