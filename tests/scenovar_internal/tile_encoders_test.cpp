// Tile record encoders: the depth encoder's cell kinds, the samplers and symbol look-ups, the
// palette limit, and the plain tile's exact packing.
#include "scenovar/data/tile_encoders.h"

#include "scenovar/data/tile_codec.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scenovar;

namespace {

constexpr int kN = 300; // grid cells: the tile's 256 plus room around

// A grid of kN x kN values reached through row pointers, and the context over it.
struct TestGrid {
    std::vector<int32_t> cells = std::vector<int32_t>(kN * kN, 0);
    std::vector<const int32_t*> rows;
    TestGrid() {
        for (int a = 0; a < kN; ++a) rows.push_back(cells.data() + a * kN);
    }
    int32_t& At(int a, int b) { return cells[a * kN + b]; }
    void Fill(int32_t v) { std::fill(cells.begin(), cells.end(), v); }
};

// Symbol list: contours (d, 0) for d = 0..200 at positions 0..200, then bands (lo, lo + w)
// for every lo up to 400 and the widths used.
std::vector<SymbolEntry> Symbols() {
    std::vector<SymbolEntry> s;
    for (int d = 0; d <= 200; ++d) s.push_back({d, 0});
    for (int w : {1, 3, 4, 5, 8, 10, 12, 20})
        for (int lo = 0; lo <= 400; lo += w) s.push_back({lo, lo + w});
    return s;
}

int Position(const std::vector<SymbolEntry>& s, int first, int second) {
    for (size_t p = 0; p < s.size(); ++p)
        if (s[p].first == first && s[p].second == second) return static_cast<int>(p);
    return -1000;
}

class Encoders : public ::testing::Test {
protected:
    void SetUp() override {
        GridWriteContext& ctx = GridWrite();
        ctx = GridWriteContext{};
        ctx.rows = grid.rows.data();
        ctx.width = ctx.height = kN;
        ctx.depthScale = 1.0f;
        ctx.symbols = Symbols();
        SetSymbolLayout(ctx);
    }
    void TearDown() override { GridWrite() = GridWriteContext{}; }

    //! Encodes the depth tile over grid points 0..255 and decodes it.
    std::vector<uint8_t> DepthRecord(int level) {
        std::vector<uint8_t> payload;
        const int64_t box[4] = {0, 0, 256, 256};
        EXPECT_GT(EncodeDepthTile(nullptr, level, 0, box, &payload), 0);
        std::vector<uint8_t> record(kTileRecordBytes + kTileRecordExtraBytes);
        record.resize(DecompressTile(payload.data(), payload.size(), record.data(), record.size()));
        EXPECT_EQ(record.size(), kTileRecordBytes);
        return record;
    }

    TestGrid grid;
};

TEST_F(Encoders, DepthCellKinds) {
    const auto s = Symbols();
    const uint32_t land = kLandValue;
    const struct {
        const char* what;
        int level;
        int metric;
        float scale;
        int32_t fill;
        std::vector<std::pair<std::pair<int, int>, int32_t>> points; // grid points set
        uint32_t expected;
    } cases[] = {
        {"grid 0 is 0.01", 5, 0, 1.0f, 0, {}, SymbolCode(Position(s, 0, 1))},
        {"-50 is land", 5, 0, 1.0f, 7, {{{100, 100}, -50}}, land},
        {"no data without shore", 5, 0, 1.0f, 7, {{{100, 100}, -3}}, land},
        {"shore next to 0.5", 5, 0, 0.1f, 5, {{{100, 100}, -3}}, SymbolCode(Position(s, 0, 0))},
        {"no shore next to 0.9", 5, 0, 0.1f, 9, {{{100, 100}, -3}}, land},
        {"band of 12 ft", 9, 0, 1.0f, 12, {}, SymbolCode(Position(s, 12, 13))},
        {"deep band of 5", 5, 0, 1.0f, 77, {}, SymbolCode(Position(s, 75, 80))},
        {"level 8 bands only", 8, 0, 1.0f, 10, {{{100, 99}, 5}}, SymbolCode(Position(s, 10, 11))},
        {"on a contour", 9, 0, 1.0f, 10, {{{100, 99}, 5}}, SymbolCode(Position(s, 10, 0))},
        {"metric 1,000 cm", 5, 1, 1.0f, 1000, {}, SymbolCode(Position(s, 40, 41))},
    };
    for (const auto& c : cases) {
        grid.Fill(c.fill);
        for (const auto& [p, v] : c.points) grid.At(p.first, p.second) = v;
        GridWrite().metricEncoded = c.metric;
        GridWrite().depthScale = c.scale;
        const auto record = DepthRecord(c.level);
        ASSERT_EQ(record.size(), kTileRecordBytes) << c.what;
        EXPECT_EQ(RecordCellValue(record.data(), 100, 100), c.expected) << c.what;
    }
    // The samplers behind the table.
    grid.Fill(0);
    grid.At(3, 4) = -50;
    grid.At(3, 5) = -3;
    GridWrite().depthScale = 0.5f;
    EXPECT_FLOAT_EQ(GridDepthAt(GridWrite(), 0, 0), 0.01f);
    EXPECT_FLOAT_EQ(GridDepthAt(GridWrite(), 3, 4), -50.0f);
    EXPECT_FLOAT_EQ(GridDepthAt(GridWrite(), 3, 5), 0.0f);
    EXPECT_FLOAT_EQ(GridDepthAt(GridWrite(), -1, 0), 0.0f);
    EXPECT_FLOAT_EQ(GridDepthAt(GridWrite(), kN, 0), 0.0f);
}

TEST_F(Encoders, SampleDepthTriangles) {
    // A plane d = 10 + 2a + 4b is reproduced in every triangle case.
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b) grid.At(a, b) = 10 + 2 * a + 4 * b;
    for (double fx : {0.25, 0.75})
        for (double fy : {0.25, 0.5, 0.75})
            if (fx != 0.75 || fy != 0.5) {
                EXPECT_NEAR(SampleDepth(GridWrite(), 3 + fx, 4 + fy),
                            10 + 2 * (3 + fx) + 4 * (4 + fy), 1e-4)
                    << fx << "," << fy;
            }
    // fy = 0.5 with fx >= 0.5 takes the fourth case while the nearest point rounds to row
    // i + 1: 32 + (38 - 32) x 0.75, off the plane's 35.5. Its far corner decides no data.
    EXPECT_FLOAT_EQ(SampleDepth(GridWrite(), 3.75, 4.5), 36.5f);
    grid.At(4, 5) = -3;
    EXPECT_EQ(SampleDepth(GridWrite(), 3.75, 4.5), 0.0f);
    EXPECT_NE(SampleDepth(GridWrite(), 3.25, 4.25), 0.0f);
    // A transform maps base to grid: a = t1 + t3 x', b = t2 + t4 y'.
    GridWrite().hasTransform = true;
    const double t[8] = {1, 2, 0.5, 0.5, 0, 0, 100, 200};
    std::copy(t, t + 8, GridWrite().transform);
    double a, b;
    BaseToGrid(GridWrite(), 104, 206, &a, &b);
    EXPECT_DOUBLE_EQ(a, 3);
    EXPECT_DOUBLE_EQ(b, 5);
}

TEST_F(Encoders, SymbolLookupsInListAndDirectModes) {
    GridWriteContext& ctx = GridWrite();
    const auto s = Symbols();
    EXPECT_EQ(ctx.layout.mode, 0);
    EXPECT_EQ(FindContourSymbol(ctx, 7), 7);
    EXPECT_EQ(FindContourSymbol(ctx, 201), -1);
    EXPECT_EQ(FindBandSymbol(ctx, 13, 12), Position(s, 12, 13));
    // No (2, 9) band: the middle (5, 5) is not in the list either.
    EXPECT_EQ(FindBandSymbol(ctx, 2, 9), kNoBandSymbol);
    EXPECT_EQ(FindBandSymbol(ctx, 9999, 3), kNoBandSymbol);

    // Direct layout: S = 1,500 contours, F = 1,600, more than F + 10 entries: mode 2.
    ctx.symbols.clear();
    for (int i = 0; i < 1600; ++i) ctx.symbols.push_back({i / 4, i / 4 + 1 + i % 4});
    for (int i = 0; i < 30; ++i) ctx.symbols.push_back({i, i + 2});
    ctx.symbols.push_back({1600, 1500});
    ctx.symbolFirstIndex = 3;
    SetSymbolLayout(ctx);
    EXPECT_EQ(ctx.layout.mode, 2);
    EXPECT_EQ(FindContourSymbol(ctx, 42), 42);
    EXPECT_EQ(FindContourSymbol(ctx, 1600), 1700);
    EXPECT_EQ(FindContourSymbol(ctx, 2001), -1);
    EXPECT_EQ(FindContourSymbol(ctx, -1), -1);
    EXPECT_EQ(ctx.layout.widthTable[0][2], 1); // (0, 2)
    EXPECT_EQ(ctx.layout.widthTable[0][1], 4); // (0, 1) at position 0 reads as unset
    EXPECT_EQ(FindBandSymbol(ctx, 10, 12), 3 + 41);
}

//! Decodes a payload into its record.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> record(kTileRecordBytes + kTileRecordExtraBytes);
    record.resize(DecompressTile(payload.data(), payload.size(), record.data(), record.size()));
    EXPECT_EQ(record.size(), kTileRecordBytes);
    return record;
}

TEST_F(Encoders, BottomTypeFlankviewAndColourCells) {
    const int64_t box[4] = {0, 0, 256, 256};
    uint8_t scale[63];
    for (int i = 0; i < 21; ++i) {
        scale[i] = static_cast<uint8_t>(10 * i);                // red
        scale[21 + i] = static_cast<uint8_t>(5 * i);            // green
        scale[42 + i] = static_cast<uint8_t>(i == 5 ? 255 : 0); // blue
    }
    std::vector<uint8_t> payload;

    // Bottom type: 500 is class 5 of 0 .. 20 (blue 255 lowered to 253), 300 class 3 (blue 0
    // raised to 1), a negative value no data (land without an existing tile).
    grid.Fill(500);
    for (int a = 0; a < 50; ++a)
        for (int b = 0; b < kN; ++b) grid.At(a, b) = 300;
    grid.At(200, 200) = -1;
    ASSERT_GT(EncodeBTTile(nullptr, 9, 0, box, &payload, 0, 20, scale), 0);
    auto record = Decode(payload);
    EXPECT_EQ(RecordCellValue(record.data(), 100, 100), 253u << 16 | 25u << 8 | 50u);
    EXPECT_EQ(RecordCellValue(record.data(), 10, 100), 1u << 16 | 15u << 8 | 30u);
    EXPECT_EQ(RecordCellValue(record.data(), 200, 200), kLandValue);

    // Flankview: byte 10 with factor 1 is class 10; one byte of 30 is class 20 alone, and the
    // average 11 of its 4 x 4 window when a grid cell is a quarter of a base unit.
    std::vector<uint8_t> bytes(kN * kN, 10);
    std::vector<const uint8_t*> byteRows;
    for (int a = 0; a < kN; ++a) byteRows.push_back(bytes.data() + a * kN);
    bytes[100 * kN + 100] = 30;
    bytes[150 * kN + 150] = 0;
    GridWrite().byteRows = byteRows.data();
    for (double perUnit : {1.0, 4.0}) {
        ASSERT_GT(EncodeFVTile(nullptr, 9, 0, box, &payload, perUnit, 0, 0, 1, scale), 0);
        record = Decode(payload);
        const int cls = perUnit == 1.0 ? 20 : 11;
        EXPECT_EQ(RecordCellValue(record.data(), 100, 100),
                  uint32_t(5 * cls) << 8 | uint32_t(10 * cls))
            << perUnit;
        EXPECT_EQ(RecordCellValue(record.data(), 20, 20), 50u << 8 | 100u) << perUnit;
        EXPECT_EQ(RecordCellValue(record.data(), 150, 150),
                  kLandValue) // a centre byte 0 is no data
            << perUnit;
    }

    // Colour: blue above 253 is lowered, 0 inside the grid reads 1; the no-band code's value
    // has blue 255, so the sampler lowers it before the encoder could turn it into 0. Outside
    // the grid a cell is quiet (all neighbours outside) or an edge.
    grid.Fill(0x00123456);
    grid.At(10, 10) = static_cast<int32_t>(0x00FF0102);
    grid.At(11, 11) = 0;
    grid.At(12, 12) = static_cast<int32_t>(kSymbolCodeBase - kNoBandSymbol);
    GridWrite().width = 200;
    ASSERT_GT(EncodeColorTile(nullptr, 9, 0, box, &payload), 0);
    record = Decode(payload);
    EXPECT_EQ(RecordCellValue(record.data(), 10, 10), 0x00FD0102u);
    EXPECT_EQ(RecordCellValue(record.data(), 11, 11), 1u);
    EXPECT_EQ(RecordCellValue(record.data(), 12, 12), 0x00FD58F1u);
    EXPECT_EQ(RecordCellValue(record.data(), 50, 50), 0x00123456u);
    EXPECT_EQ(RecordCellValue(record.data(), 200, 50), 0x00FF00u);
    EXPECT_EQ(RecordCellValue(record.data(), 250, 50), 0x63A5B2u);
}

// Fills the image tile with `distinct` colours cycling over the cells.
int g_distinct = 0;
bool FillImage(int, void* pixels, double, double, double, double, double, double, double, double,
               double) {
    auto* p = static_cast<uint32_t*>(pixels);
    for (int i = 0; i < 65536; ++i)
        p[i] = static_cast<uint32_t>(((i * 7) % g_distinct) * 4099) & 0xFDFFFF;
    return true;
}

TEST_F(Encoders, PaletteHoldsUpTo256ValuesAndThenTakesTheNearest) {
    BRVScene* none = nullptr;
    const int64_t box[4] = {0, 0, 256, 256};
    for (int distinct : {1, 2, 255, 256, 300}) {
        g_distinct = distinct;
        std::vector<uint8_t> payload;
        ASSERT_GT(EncodeImageTile(none, 5, 0, box, &payload, &FillImage), 0);
        std::vector<uint8_t> record(kTileRecordBytes + kTileRecordExtraBytes);
        record.resize(DecompressTile(payload.data(), payload.size(), record.data(), record.size()));
        ASSERT_EQ(record.size(), kTileRecordBytes);
        std::vector<uint32_t> want(65536);
        FillImage(32, want.data(), 0, 0, 0, 0, 0, 0, 0, 0, 0);
        int exact = 0;
        for (int i = 0; i < 65536; ++i)
            exact += RecordCellValue(record.data(), i % 256, i / 256) == want[i];
        if (distinct <= 256)
            EXPECT_EQ(exact, 65536) << distinct;
        else
            EXPECT_GE(exact, 65536 * 256 / 300 - 256) << distinct;
    }
}

double g_corners[9];
bool KeepCorners(int bits, void* pixels, double a, double b, double c, double d, double e, double f,
                 double g, double h, double level) {
    const double v[9] = {a, b, c, d, e, f, g, h, level};
    std::copy(v, v + 9, g_corners);
    auto* p = static_cast<uint32_t*>(pixels);
    for (int i = 0; i < 65536; ++i) p[i] = i < 256 ? kEmptyMark : 0x00102030;
    return bits == 32;
}

TEST_F(Encoders, ImageCallbackGetsLatitudeThenLongitudeOfTheFourCorners) {
    // Web-Mercator level-20 pixels (no scene: zone 0) near 55.5 N 99.8 W.
    const int64_t box[4] = {59768832, 184156160, 59768832 + 4096, 184156160 + 4096};
    std::vector<uint8_t> payload;
    ASSERT_GT(EncodeImageTile(nullptr, 12, 0, box, &payload, &KeepCorners), 0);
    // Corners (x0, y1), (x1, y1), (x1, y0), (x0, y0): the first two lie north of the others.
    EXPECT_GT(g_corners[0], g_corners[6]);
    EXPECT_DOUBLE_EQ(g_corners[0], g_corners[2]);
    EXPECT_LT(g_corners[1], g_corners[3]);
    EXPECT_NEAR(g_corners[0], 55.5, 0.1);
    EXPECT_NEAR(g_corners[1], -99.84, 0.01);
    EXPECT_EQ(g_corners[8], 12.0);
    // The empty mark becomes land (no existing tile); other values stay.
    const auto record = Decode(payload);
    EXPECT_EQ(RecordCellValue(record.data(), 3, 0), kLandValue);
    EXPECT_EQ(RecordCellValue(record.data(), 3, 1), 0x00102030u);
}

TEST_F(Encoders, EmptyTileWithoutExistingIsLandAndPacksTo1059Bytes) {
    GridWrite().rows = nullptr;
    std::vector<uint8_t> payload;
    const int64_t box[4] = {0, 0, 256, 256};
    ASSERT_GT(EncodeDepthTile(nullptr, 9, 0, box, &payload), 0);
    std::vector<uint8_t> packed(kTileWorkBytes);
    EXPECT_EQ(LzoDecompressChecked(payload.data(), payload.size(), packed.data(), packed.size()),
              1059u);
    std::vector<uint8_t> record(kTileRecordBytes + kTileRecordExtraBytes);
    record.resize(DecompressTile(payload.data(), payload.size(), record.data(), record.size()));
    ASSERT_EQ(record.size(), kTileRecordBytes);
    EXPECT_EQ(RecordCellValue(record.data(), 255, 255), kLandValue);
    EXPECT_EQ(record[kTileRecordPaletteOffset + 4], 0); // a one-entry palette
}

} // namespace
