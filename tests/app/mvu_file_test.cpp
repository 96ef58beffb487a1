// The live chart-card layout: header and extension offsets, record sizes per mask, the check
// value's wrap-around, and records read back as written.
#include "app/mvu_file.h"
#include "support/byte_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::At;
using testsupport::Bytes;
using testsupport::Stored;

// Checks the stored bytes themselves, because a writer and a reader that shared a wrong order
// would still agree with each other. The header takes 56 bytes (four 32-bit values, four doubles,
// two more 32-bit values) and the extension 8, which gives the 64 checked below.
TEST(MvuLayoutTest, HeaderAndExtensionStandAtTheirOffsets) {
    mvu::Header h;
    h.version = 11;
    h.createTime = 1700000000;
    h.sourceCode = 13;
    h.north = 58.5;
    h.south = 58.25;
    h.east = 12.75;
    h.west = -12.5;
    h.check = mvu::CheckValue(h.createTime, h.north, h.south, h.east, h.west);
    h.count = 3;
    const Bytes b = Stored([&](CArchive& ar) {
        mvu::WriteHeader(ar, h);
        mvu::WriteExtension(ar, {.saltWater = 1, .mask = 7, .gain = 2.5f});
    });
    ASSERT_EQ(b.size(), 64u);
    EXPECT_EQ(At<int32_t>(b, 0), 11);
    EXPECT_EQ(At<int32_t>(b, 4), 1700000000);
    EXPECT_EQ(At<int32_t>(b, 8), 13);
    // The test assigns nothing to this slot, so the 1 is either the header's own default or put
    // there by the writer.
    EXPECT_EQ(At<int32_t>(b, 12), 1);
    EXPECT_EQ(At<double>(b, 16), 58.5);
    EXPECT_EQ(At<double>(b, 24), 58.25);
    EXPECT_EQ(At<double>(b, 32), 12.75);
    EXPECT_EQ(At<double>(b, 40), -12.5);
    EXPECT_EQ(At<int32_t>(b, 48), h.check);
    EXPECT_EQ(At<int32_t>(b, 52), 3);
    EXPECT_EQ(At<uint8_t>(b, 56), 1);
    EXPECT_EQ(At<uint8_t>(b, 57), 0);
    EXPECT_EQ(At<uint8_t>(b, 58), 0);
    EXPECT_EQ(At<uint8_t>(b, 59), 7);
    EXPECT_EQ(At<float>(b, 60), 2.5f);

    // Header and extension are read from one archive in the order they were stored. ReadExtension
    // starts where ReadHeader stopped, so it finds the mask only if exactly 56 bytes were
    // consumed.
    CArchive ar(b.data(), b.size());
    const mvu::Header back = mvu::ReadHeader(ar);
    EXPECT_EQ(back.count, 3);
    EXPECT_EQ(back.check, h.check);
    EXPECT_EQ(back.west, -12.5);
    const mvu::Extension e = mvu::ReadExtension(ar);
    EXPECT_EQ(e.mask, 7);
    EXPECT_EQ(e.gain, 2.5f);
}

TEST(MvuLayoutTest, CheckValueSumsTruncatedWeightedBoundsWithWrapAround) {
    // The four weights are distinct five-digit numbers.
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(mvu::kCheckWeights[i], 10000);
        EXPECT_LE(mvu::kCheckWeights[i], 99999);
        for (int j = 0; j < i; ++j) EXPECT_NE(mvu::kCheckWeights[i], mvu::kCheckWeights[j]);
    }
    // Mixed signs and long fractions show that each bound loses its sign before weighting and its
    // fraction after it, term by term. Truncating only the total could give another result.
    const double n = 58.123456, s = -58.1, e = 12.987654, w = -180.0;
    uint32_t expected = 123u;
    expected += static_cast<uint32_t>(std::trunc(std::fabs(n) * mvu::kCheckWeights[0]));
    expected += static_cast<uint32_t>(std::trunc(std::fabs(s) * mvu::kCheckWeights[1]));
    expected += static_cast<uint32_t>(std::trunc(std::fabs(e) * mvu::kCheckWeights[2]));
    expected += static_cast<uint32_t>(std::trunc(std::fabs(w) * mvu::kCheckWeights[3]));
    EXPECT_EQ(mvu::CheckValue(123, n, s, e, w), static_cast<int32_t>(expected));
    // the sum wraps: a time near the top plus the terms goes negative instead of overflowing
    const int32_t top = 2147483000;
    // 2147483000 is 647 short of the largest int32_t, and 1.0 times a weight adds at least 10000.
    // The unsigned sum stays below 2^32, so read as signed it is negative; a signed addition would
    // be undefined behaviour.
    const int32_t wrapped = mvu::CheckValue(top, 1.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(wrapped, static_cast<int32_t>(static_cast<uint32_t>(top) +
                                            static_cast<uint32_t>(mvu::kCheckWeights[0])));
    EXPECT_LT(wrapped, 0);
}

TEST(MvuLayoutTest, RecordsCarryTheMaskedValuesInBitOrder) {
    struct Case {
        uint8_t mask;
        int size;
    };
    // Position and depth take 8 + 8 + 4 = 20 bytes and each set bit adds 4. 0xF8 has five bits
    // set, so 20 + 5 * 4 = 40: bits above the four named values take room too.
    const Case cases[] = {{0, 20}, {mvu::kBottomValues, 32}, {0x01, 24}, {0x0F, 36}, {0xF8, 40}};
    const mvu::Record r{.lat = 57.5,
                        .lon = -11.25,
                        .depth = 3.5f,
                        .attr = 4200,
                        .hardness = 0.75f,
                        .vegetation = 0.5f,
                        .further = 9.0f};
    for (const Case& c : cases) {
        EXPECT_EQ(mvu::RecordSize(c.mask), c.size) << int(c.mask);
        const Bytes b = Stored([&](CArchive& ar) { mvu::WriteRecord(ar, r, c.mask); });
        ASSERT_EQ(b.size(), static_cast<std::size_t>(c.size)) << int(c.mask);
        EXPECT_EQ(At<double>(b, 0), 57.5);
        EXPECT_EQ(At<double>(b, 8), -11.25);
        EXPECT_EQ(At<float>(b, 16), 3.5f);
        CArchive ar(b.data(), b.size());
        mvu::Record back;
        mvu::ReadRecord(ar, back, c.mask);
        EXPECT_EQ(ar.BytesLeft(), 0u) << int(c.mask);
        EXPECT_EQ(back.depth, 3.5f);
        // A value whose bit is clear comes back as 0 and not as what the writer held: under 0xF8
        // only further returns, as 9.0.
        EXPECT_EQ(back.attr, (c.mask & 1) ? 4200 : 0) << int(c.mask);
        EXPECT_EQ(back.hardness, (c.mask & 2) ? 0.75f : 0.0f) << int(c.mask);
        EXPECT_EQ(back.vegetation, (c.mask & 4) ? 0.5f : 0.0f) << int(c.mask);
        EXPECT_EQ(back.further, (c.mask & 8) ? 9.0f : 0.0f) << int(c.mask);
    }
    // The round trip above cannot show the order of the values, so their offsets are checked here.
    const Bytes b = Stored([&](CArchive& ar) { mvu::WriteRecord(ar, r, mvu::kBottomValues); });
    EXPECT_EQ(At<int32_t>(b, 20), 4200);
    EXPECT_EQ(At<float>(b, 24), 0.75f);
    EXPECT_EQ(At<float>(b, 28), 0.5f);
}
