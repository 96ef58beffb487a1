// The byte-run code and LZO of tile records: exact packing of a plain tile, round trips,
// overruns and damaged payloads.
#include "scenovar/data/tile_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace scenovar;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pack(const Bytes& record) {
    Bytes out(record.size() + record.size() / 127 + 2);
    out.resize(PackTileBytes(record.data(), record.size(), out.data()));
    return out;
}

Bytes Unpack(const Bytes& packed, size_t capacity) {
    Bytes out(capacity);
    out.resize(DecompressByteArray(packed.data(), packed.size(), out.data(), capacity));
    return out;
}

//! The record of a tile that is all land: one palette entry, every cell index 0.
Bytes LandRecord() {
    Bytes r(kTileRecordBytes, 0);
    const uint8_t land[4] = {150, 239, 241, 1};
    std::copy(land, land + 4, r.begin() + kTileRecordPaletteOffset);
    return r;
}

TEST(TileCodec, LandTilePacksToTheKnownSequence) {
    const Bytes packed = Pack(LandRecord());
    ASSERT_EQ(packed.size(), 1059u);
    Bytes expected = {static_cast<uint8_t>(256 - 54),  0, 4, 150, 239, 241, 1,
                      static_cast<uint8_t>(256 - 123), 0};
    for (int i = 0; i < 523; ++i) expected.insert(expected.end(), {129, 0});
    expected.insert(expected.end(), {static_cast<uint8_t>(256 - 11), 0, 1, 0});
    EXPECT_EQ(packed, expected);
    EXPECT_EQ(Unpack(packed, kTileRecordBytes), LandRecord());
}

TEST(TileCodec, ByteRunDecoderControlsAndOverruns) {
    // Control 0 consumes itself and one byte and writes nothing.
    EXPECT_EQ(Unpack({0, 7, 2, 'a', 'b', 0xFD, 'c'}, 10), (Bytes{'a', 'b', 'c', 'c', 'c'}));
    EXPECT_EQ(Unpack({0, 7}, 10).size(), 0u);
    const struct {
        Bytes in;
        size_t capacity;
    } bad[] = {
        {{3, 'a', 'b', 'c'}, 2},   // literal past the capacity
        {{0x81, 'x'}, 126},        // run of 127 past the capacity
        {{5, 'a', 'b'}, 100},      // literal cut short
        {{2, 'a', 'b', 0xFE}, 10}, // run without its byte
    };
    for (const auto& c : bad) EXPECT_EQ(Unpack(c.in, c.capacity).size(), 0u);
}

TEST(TileCodec, RandomRecordsRoundTripThroughPackingAndLzo) {
    std::mt19937 rng(121);
    for (int round = 0; round < 40; ++round) {
        // Runs of random lengths, some long, some single bytes, over few or many values.
        Bytes r;
        const size_t size = round == 0 ? 1 : round == 1 ? 2 : 1 + rng() % kTileRecordBytes;
        const int values = 1 + static_cast<int>(rng() % (round % 3 == 0 ? 256 : 4));
        while (r.size() < size) {
            const size_t run = 1 + rng() % (rng() % 2 ? 3 : 300);
            r.insert(r.end(), std::min(run, size - r.size()), static_cast<uint8_t>(rng() % values));
        }
        const Bytes packed = Pack(r);
        EXPECT_EQ(Unpack(packed, r.size()), r) << round;
        // Runs hold 3 to 127 bytes, literals 1 to 127, and the last block is a literal.
        bool lastLiteral = false;
        for (size_t i = 0; i < packed.size();) {
            const int c = static_cast<int8_t>(packed[i]);
            ASSERT_TRUE(c >= 1 || (c <= -3 && c >= -127)) << round << " at " << i;
            lastLiteral = c > 0;
            i += c > 0 ? 1 + static_cast<size_t>(c) : 2;
        }
        EXPECT_TRUE(lastLiteral) << round;

        std::vector<uint8_t> payload;
        ASSERT_TRUE(EncodeTilePayload(r.data(), r.size(), &payload));
        Bytes back(kTileRecordBytes + kTileRecordExtraBytes);
        back.resize(DecompressTile(payload.data(), payload.size(), back.data(), back.size()));
        EXPECT_EQ(back, r) << round;
    }
}

TEST(TileCodec, DamagedPayloadsDecodeToNothing) {
    const Bytes record = LandRecord();
    std::vector<uint8_t> payload;
    ASSERT_TRUE(EncodeTilePayload(record.data(), record.size(), &payload));
    Bytes out(kTileRecordBytes + kTileRecordExtraBytes);
    for (size_t cut = 0; cut < payload.size(); ++cut)
        EXPECT_EQ(DecompressTile(payload.data(), cut, out.data(), out.size()), 0u) << cut;
    // A record larger than the capacity overruns.
    EXPECT_EQ(DecompressTile(payload.data(), payload.size(), out.data(), kTileRecordBytes - 1), 0u);
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        Bytes bad = payload;
        bad[rng() % bad.size()] = static_cast<uint8_t>(rng());
        const size_t n = DecompressTile(bad.data(), bad.size(), out.data(), out.size());
        EXPECT_LE(n, out.size());
    }
}

} // namespace
