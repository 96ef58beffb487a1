// The chart store reader: index look-up, tile decoding (chains, areas, border closing, grid,
// packing), the faults a damaged store must not turn into a crash, the per-scene tile cache and
// the depth sampling over it.
// The scene before any Qt header: Qt's "slots" keyword would clash with its cache.
#include "scenovar/scene/BRVScene.h"

#include "scenovar/data/chart_store.h"
#include "scenovar/data/chart_texts.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/store_reader.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/view_transforms.h"
#include "support/chart_store_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace scenovar;
using storetest::Area;
using storetest::DeltaChain;
using storetest::PlainChain;

namespace {

const AreaDepthLookup kDepthTimesEight = [](uint32_t code, int* kind) {
    *kind = 1;
    return static_cast<int>(code) * 8;
};

StoreTileData Decode(const storetest::Tile& t, bool mesh = false, bool writeGrid = false) {
    const std::vector<uint8_t> bytes = storetest::TileBytes(t);
    StoreTileData out;
    EXPECT_TRUE(
        DecodeStoreTile(bytes.data(), bytes.size(), kDepthTimesEight, mesh, writeGrid, &out));
    return out;
}

std::vector<StorePoint> PointsOf(const StoreTileData& d, int polygon) {
    std::vector<StorePoint> pts;
    const StorePolygon& p = d.polygons.at(static_cast<size_t>(polygon));
    for (int i = 0; i < p.count; ++i) {
        const StoreVertex& v = d.vertices[static_cast<size_t>(p.first + i)];
        // Every packed unit in this file is one of the table's exact values.
        int x = -1, y = -1;
        for (int u = 0; u < 256; ++u) {
            if (PackStoreCoordinate(u) == v.x) x = u;
            if (PackStoreCoordinate(u) == v.y) y = u;
        }
        pts.push_back({x, y});
    }
    return pts;
}

} // namespace

TEST(ScenovarStoreIndex, StepsBackOneTopEntryAndFindsExactKeysOnly) {
    std::vector<storetest::StoredTile> tiles;
    // 150 tiles over levels 13 to 18: three second-level blocks.
    for (int i = 0; i < 150; ++i)
        tiles.push_back(
            {13 + i % 6, static_cast<uint32_t>(1000 + i), static_cast<uint32_t>(2000 + i), {}});
    tiles[0].decoded.assign(30, 1);
    const storetest::StoreFiles f = storetest::BuildStoreFiles(tiles);
    auto find = [&](int level, uint32_t row, uint32_t column) {
        return FindStoreOffset(f.index.data(), f.index.size(), level, row, column);
    };
    for (const auto& t : tiles)
        EXPECT_GE(find(t.level, t.row, t.column), 0) << t.level << " " << t.row;
    EXPECT_EQ(find(13, 1000, 2000), 0);  // the first record
    EXPECT_EQ(find(12, 0, 0), -1);       // below the first top entry: no entry before it
    EXPECT_EQ(find(13, 1000, 2001), -1); // between keys
    EXPECT_EQ(find(32767, 5, 0), -1);    // above every top entry
    EXPECT_EQ(find(18, 5000, 5000), -1);
}

TEST(ScenovarStoreChains, PlainAndDeltaCoding) {
    struct Case {
        const char* what;
        std::vector<uint8_t> chain;
        std::vector<StorePoint> points;
    };
    const Case cases[] = {
        {"plain", PlainChain({{1, 2}, {3, 4}, {255, 0}}), {{1, 2}, {3, 4}, {255, 0}}},
        {"steps (1, 2) and (-1, -8 + 7)",
         DeltaChain(10, 10, {0x21, 0xFF}),
         {{10, 10}, {11, 12}, {10, 11}}},
        {"0x88: an absolute point",
         DeltaChain(10, 10, {0x88, 50, 60, 0x01}),
         {{10, 10}, {50, 60}, {51, 60}}},
        {"0x78: stock run 1", DeltaChain(10, 10, {0x78}), {{10, 10}, {11, 10}, {12, 10}}},
        {"0x98: stock run 15", DeltaChain(10, 10, {0x98}), {{10, 10}, {9, 10}, {9, 9}}},
        {"0xF8: stock run 9", DeltaChain(10, 10, {0xF8}), {{10, 10}, {10, 9}, {11, 9}}},
        {"0x38: stock run 5", DeltaChain(10, 10, {0x38}), {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {"0xB8: stock run 13",
         DeltaChain(10, 10, {0xB8}),
         {{10, 10}, {10, 11}, {10, 12}, {10, 13}}},
    };
    for (const Case& c : cases) {
        storetest::Tile t;
        t.chains = {c.chain};
        t.areas = {Area(0x0400, 3, {1})};
        const StoreTileData d = Decode(t);
        ASSERT_EQ(d.polygons.size(), 1u) << c.what;
        EXPECT_EQ(PointsOf(d, 0), c.points) << c.what;
    }
}

TEST(ScenovarStoreAreas, FormsReferencesBorderMarksAndWaterMark) {
    storetest::Tile t;
    t.chains = {PlainChain({{0, 0}, {5, 5}}), PlainChain({{5, 5}, {9, 9}}),
                PlainChain({{0, 255}, {255, 255}}), PlainChain({})};
    t.areas = {
        Area(0x8000, 99, {}),                    // nothing more
        Area(0x0800 | 0x0005, 2, {1, -2}),       // joined in order, the second backwards
        Area(0x0C00 | 0x2000, 0, {1, 3 + 4096}), // the border-marked chain stays out
        Area(0x0400 | 0x1000, 1, {2, 4, -1}),    // each on its own (the empty one adds nothing)
    };
    const StoreTileData d = Decode(t);
    ASSERT_EQ(d.polygons.size(), 4u);
    EXPECT_EQ(PointsOf(d, 0), (std::vector<StorePoint>{{0, 0}, {5, 5}, {9, 9}, {5, 5}}));
    EXPECT_EQ(d.polygons[0].group, 5);
    EXPECT_EQ(d.polygons[0].value, 16);
    EXPECT_EQ(d.vertices[0].z, -16);
    EXPECT_EQ(PointsOf(d, 1), (std::vector<StorePoint>{{0, 0}, {5, 5}}));
    EXPECT_EQ(PointsOf(d, 2), (std::vector<StorePoint>{{5, 5}, {9, 9}}));
    EXPECT_EQ(PointsOf(d, 3), (std::vector<StorePoint>{{5, 5}, {0, 0}}));
    EXPECT_EQ(d.maxDepth, 2);
    EXPECT_EQ(d.waterMark, 0); // a polygon of value 0

    storetest::Tile deep;
    deep.chains = {PlainChain({{1, 1}, {2, 2}})};
    deep.areas = {Area(0x0400, 7, {1})};
    EXPECT_EQ(Decode(deep).waterMark, -1);
    ASSERT_EQ(Decode(deep).water.size(), 1u); // the whole tile
    storetest::Tile none;
    none.extra = {1, 2, 3};
    const StoreTileData n = Decode(none);
    EXPECT_EQ(n.waterMark, -2);
    EXPECT_TRUE(n.water.empty());
    EXPECT_EQ(n.extra, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(ScenovarStoreAreas, BorderDistanceAndClosing) {
    struct Distance {
        StorePoint a, b;
        int d;
    };
    const Distance distances[] = {
        {{0, 200}, {0, 100}, 100},  {{0, 100}, {0, 200}, 920}, {{10, 0}, {30, 0}, 20},
        {{255, 40}, {0, 200}, 525}, {{5, 5}, {0, 5}, 32767},   {{0, 5}, {255, 5}, 5 + 255 + 5},
    };
    for (const Distance& c : distances)
        EXPECT_EQ(AreaRingDistance(c.a, c.b), c.d) << c.a.x << "," << c.a.y;

    // Leaving at (255, 40) and going on at (0, 200) passes the corners of edges 3 and 4.
    std::vector<StorePoint> ring = {{0, 100}, {128, 128}, {255, 40}};
    EXPECT_FALSE(CloseAreaAlongBorder(&ring, {0, 200}, {0, 100}));
    EXPECT_EQ(ring,
              (std::vector<StorePoint>{{0, 100}, {128, 128}, {255, 40}, {255, 255}, {0, 255}}));
    // The ring start nearer than the next chain: the ring closes onto it.
    ring = {{0, 100}, {128, 128}, {0, 120}};
    EXPECT_TRUE(CloseAreaAlongBorder(&ring, {255, 40}, {0, 100}));
    EXPECT_EQ(ring.back(), (StorePoint{0, 100}));
    ring = {{5, 5}, {6, 6}};
    EXPECT_FALSE(CloseAreaAlongBorder(&ring, {0, 0}, {5, 5})); // off the border: nothing
    EXPECT_EQ(ring.size(), 2u);

    // A closed area crossing the border in two chains, ordered by border distance.
    storetest::Tile t;
    t.chains = {PlainChain({{0, 200}, {100, 100}, {255, 40}}),
                PlainChain({{40, 0}, {30, 30}, {0, 100}}),
                PlainChain({{255, 230}, {200, 200}, {200, 255}})};
    t.areas = {Area(0x0000, 4, {1, 2, 3})};
    const StoreTileData d = Decode(t);
    EXPECT_TRUE(d.polygons.empty()); // closed areas are not drawn
    // The third chain ends nearer to the ring's start than to the second's: the ring closes and
    // the second chain makes a ring of its own.
    ASSERT_EQ(d.closedRings.size(), 2u);
    const std::vector<StorePoint> first = {{0, 200},   {100, 100}, {255, 40}, {255, 230},
                                           {200, 200}, {200, 255}, {0, 255},  {0, 200}};
    EXPECT_EQ(d.closedRings[0], first);
    EXPECT_EQ(d.closedRings[1],
              (std::vector<StorePoint>{{40, 0}, {30, 30}, {0, 100}, {0, 0}, {40, 0}}));
    EXPECT_EQ(
        OrderAreaChains({1, 2, 3},
                        {{{0, 200}, {255, 40}}, {{40, 0}, {0, 100}}, {{255, 230}, {200, 255}}}),
        (std::vector<int>{1, 3, 2}));
}

TEST(ScenovarStoreGrid, BytesInt16AndPacking) {
    storetest::Tile t;
    t.FlatGrid(100, 20);
    t.gridBytes[0] = 255;
    t.gridBytes[257 * 3 + 7] = 0;
    StoreTileData d = Decode(t);
    ASSERT_EQ(d.grid.size(), 257u * 257u);
    EXPECT_EQ(d.grid[0], -1);
    EXPECT_EQ(d.grid[257 * 3 + 7], 100);
    EXPECT_EQ(d.grid[1], 120);

    storetest::Tile w;
    w.hasGrid = true;
    w.gridBase = -99999;
    w.gridValues.resize(257 * 257);
    for (size_t i = 0; i < w.gridValues.size(); ++i)
        w.gridValues[i] = static_cast<int16_t>(i % 3000 - 1500);
    d = Decode(w);
    EXPECT_EQ(d.grid, w.gridValues);

    for (auto [u, packed] : {std::pair{0, -8}, {128, 2048}, {255, 4088}, {1, 8}})
        EXPECT_EQ(PackStoreCoordinate(u), packed) << u;
}

TEST(ScenovarStoreGrid, WaterMaskMeshAndVertexGridWrites) {
    storetest::Tile t;
    t.FlatGrid(0, 0); // all 0: no water
    for (int c = 10; c < 20; ++c) t.gridBytes[5 * 257 + c] = 4;
    t.chains = {PlainChain({{3, 250}})};
    t.areas = {Area(0x0400, 0, {1})};
    StoreTileData d = Decode(t, true, true);
    ASSERT_EQ(d.water.size(), 1u);
    EXPECT_EQ(d.water[0].x0, 16 * 10 - 8);
    EXPECT_EQ(d.water[0].x1, 16 * 19 + 8);
    EXPECT_EQ(d.water[0].y0, 16 * 5 - 8);
    EXPECT_EQ(d.mesh.size(), 256u * 256u * 6u); // 131,072 triangles
    EXPECT_EQ(d.grid[5 * 257 + 3], 0);

    // A row ends at its first cell below -999; squares touching -1000 are left out.
    storetest::Tile w;
    w.hasGrid = true;
    w.gridBase = -99999;
    w.gridValues.assign(257 * 257, 10);
    w.gridValues[100 * 257 + 50] = -1000;
    w.chains = {PlainChain({{3, 250}})};
    w.areas = {Area(0x0400, 7, {1})};
    d = Decode(w, true, true);
    EXPECT_EQ(d.mesh.size(), (256u * 256u - 209u) * 6u);
    // 2 x value under the point itself (grid rows and chain y both run northward); the
    // mirrored row keeps its depth.
    EXPECT_EQ(d.grid[250 * 257 + 3], 112);
    EXPECT_EQ(d.grid[5 * 257 + 3], 10);
    EXPECT_EQ(Decode(w, false, false).grid[250 * 257 + 3], 10);
}

TEST(ScenovarStoreDepth, AreaCodesThroughTheSymbolList) {
    testsupport::TempDir dir;
    const std::vector<std::pair<int16_t, int16_t>> entries = {{12, 0}, {-3, 0}, {4, 10}, {6, -1}};
    storetest::WriteFile(dir.fileStd("xxsymls2.bin"), storetest::Bytes([&](CArchive& ar) {
                             ar.WriteInt16(100);
                             ar.WriteInt16(static_cast<int16_t>(100 + entries.size() - 1));
                             for (auto [a, b] : entries) {
                                 ar.WriteInt16(a);
                                 ar.WriteInt16(b);
                             }
                         }));
    ReadSymbolList(3, (dir.path().toStdString() + "/").c_str(), "xx");
    struct Case {
        uint32_t code;
        int value, kind;
    };
    for (const Case& c :
         {Case{100, 96, 1}, {101, 0, 1}, {102, 56, 2}, {103, 24, 2}, {99, -1, 0}, {104, -1, 0}}) {
        int kind = -5;
        EXPECT_EQ(AreaCodeDepth(3, c.code, &kind), c.value) << c.code;
        EXPECT_EQ(kind, c.kind) << c.code;
    }
    ReadSymbolList(3, "/nonexistent/", "xx");
}

// Each damaged tile decodes to nothing.
TEST(ScenovarStoreFaults, DamagedTilesStayEmpty) {
    auto base = [] {
        storetest::Tile t;
        t.chains = {PlainChain({{1, 1}, {2, 2}}), DeltaChain(10, 10, {0x11})};
        t.areas = {Area(0x0400, 3, {1, 2})};
        t.FlatGrid(0, 5);
        return t;
    };
    auto patch16 = [](std::vector<uint8_t> b, size_t at, uint16_t v) {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
        return b;
    };
    const std::vector<uint8_t> good = storetest::TileBytes(base());
    StoreTileData d;
    ASSERT_TRUE(DecodeStoreTile(good.data(), good.size(), kDepthTimesEight, true, false, &d));
    const size_t areasEnd = good[4], chainsStart = good[6];
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    storetest::Tile tooMany = base();
    tooMany.polygonCapacity = 1;
    storetest::Tile tooLong = base();
    tooLong.vertexCapacity = 0;
    storetest::Tile zeroRef = base();
    zeroRef.areas = {Area(0x0400, 3, {0})};
    storetest::Tile farRef = base();
    farRef.areas = {Area(0x0400 | 0x2000, 3, {3})};
    storetest::Tile offTile = base();
    offTile.chains[1] = DeltaChain(255, 10, {0x01});
    storetest::Tile countOverSkip = base();
    countOverSkip.chains[0][2] = 9; // 9 points in 4 bytes
    storetest::Tile shortAbsolute = base();
    shortAbsolute.chains[1] = DeltaChain(10, 10, {0x88, 5});
    const Case cases[] = {
        {"areas end after chains start", patch16(good, 4, static_cast<uint16_t>(chainsStart + 1))},
        {"chains start past the end", patch16(good, 6, 0xFFF0)},
        {"grid offset past the end", patch16(good, 8, 0xFFF0)},
        {"grid size past the end", patch16(patch16(good, 20, 0xFFFF), 22, 0x7FFF)},
        {"more chains than stored", patch16(good, 10, 300)},
        {"chain skip past the end", patch16(good, 24 + chainsStart, 0x7000)},
        {"negative chain skip", patch16(good, 24 + chainsStart, 0xFFFE)},
        {"a cut area", patch16(good, 4, static_cast<uint16_t>(areasEnd - 1))},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 23)},
        {"polygon capacity", storetest::TileBytes(tooMany)},
        {"vertex capacity", storetest::TileBytes(tooLong)},
        {"reference 0", storetest::TileBytes(zeroRef)},
        {"reference past the chains", storetest::TileBytes(farRef)},
        {"a point off the tile", storetest::TileBytes(offTile)},
        {"point count over the chain", storetest::TileBytes(countOverSkip)},
        {"absolute point cut short", storetest::TileBytes(shortAbsolute)},
    };
    for (const Case& c : cases) {
        d.polygons.resize(3);
        EXPECT_FALSE(
            DecodeStoreTile(c.bytes.data(), c.bytes.size(), kDepthTimesEight, true, false, &d))
            << c.what;
        EXPECT_TRUE(d.polygons.empty() && d.vertices.empty() && d.grid.empty() && d.mesh.empty())
            << c.what;
    }
}

namespace {

// A scene of a store mode over a store written in a temporary folder.
class StoreScene : public ::testing::Test {
protected:
    void SetUp() override {
        Sources() = DataSourceTable{};
        ASSERT_EQ(SetLakeId(kAcceptedLakeId, 0.0f), 0);
        store = dir.fileStd("store");
    }
    void TearDown() override {
        if (scene) DestroyScene(scene);
        Sources() = DataSourceTable{};
    }
    void Open(const std::vector<storetest::StoredTile>& tiles, int mode = kMode2d) {
        ASSERT_TRUE(storetest::WriteStore(store, kAcceptedLakeId, tiles));
        ASSERT_EQ(AddChartSource(store.c_str(), 1), kAddOk);
        scene = CreateScene(mode);
        ASSERT_NE(scene, nullptr);
    }
    testsupport::TempDir dir;
    std::string store;
    BRVScene* scene = nullptr;
};

storetest::StoredTile GridTile(int level, uint32_t column, uint32_t row, uint8_t depth) {
    storetest::Tile t;
    t.FlatGrid(0, depth);
    t.chains = {PlainChain({{1, 1}, {200, 1}, {200, 200}})};
    t.areas = {Area(0x0800, 1, {1})};
    return {level, row, column, storetest::TileBytes(t)};
}

} // namespace

TEST_F(StoreScene, DepthAtLatLonReadsTheLevel17Grid) {
    const double lat = 45.5, lon = 9.25;
    double px, py;
    MercatorLatLonToPixel(17, lat, lon, &px, &py);
    const uint32_t column = static_cast<uint32_t>(px / 256), row = static_cast<uint32_t>(py / 256);
    Open({GridTile(17, column, row, 160)});
    EXPECT_NEAR(DepthAtLatLon(scene, lat, lon), 3.048f, 1e-4);
    const StoreTile* t = PrepareStoreTile(scene, 17, column, row);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->present);
    EXPECT_EQ(t->originX, column * 256.0);
    EXPECT_EQ(t->quadkey.size(), 17u);
    EXPECT_EQ(t->data.mesh.size(), 256u * 256u * 6u); // the 2D mode draws the mesh too
    // Points off the level-17 map lie in no tile: the no-depth ramp.
    const double off[3][2] = {{-1.0, px}, {2.6e9, py}, {std::nan(""), py}};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(DepthAtBasePoint(scene, off[i]), -0.001f * static_cast<float>(i)) << i;
}

TEST_F(StoreScene, CacheDecodesOnceAndReplacesTheLeastRecentlyUsed) {
    Open({GridTile(17, 10, 10, 1)});
    const uint64_t before = g_storeTilesDecoded;
    ASSERT_TRUE(PrepareStoreTile(scene, 17, 10, 10)->present);
    EXPECT_FALSE(PrepareStoreTile(scene, 17, 10, 11)->present); // not in the index
    EXPECT_EQ(g_storeTilesDecoded - before, 2u);
    for (uint32_t i = 0; i < kStoreCacheTiles - 2; ++i) PrepareStoreTile(scene, 16, i, 0);
    PrepareStoreTile(scene, 17, 10, 10); // used again: the oldest is now (17, 10, 11)
    EXPECT_EQ(g_storeTilesDecoded - before, kStoreCacheTiles);
    PrepareStoreTile(scene, 15, 0, 0); // the 513th replaces (17, 10, 11)
    PrepareStoreTile(scene, 17, 10, 10);
    EXPECT_EQ(g_storeTilesDecoded - before, kStoreCacheTiles + 1u);
    PrepareStoreTile(scene, 17, 10, 11);
    EXPECT_EQ(g_storeTilesDecoded - before, kStoreCacheTiles + 2u);
    EXPECT_EQ(PrepareStoreTile(scene, 101, 0, 0), nullptr); // a level above 100
}

TEST_F(StoreScene, ALegacySceneChangedIntoAStoreModeGetsTheStoreBuffers) {
    Open({GridTile(17, 10, 10, 1)}, kModeLegacy2d);
    EXPECT_EQ(PrepareStoreTile(scene, 17, 10, 10), nullptr);
    for (int mode : {kMode2d, kMode3d, kModeProfile}) {
        ASSERT_EQ(ChangeMode(scene, kModeLegacy2d), 1);
        ASSERT_EQ(ChangeMode(scene, mode), 1);
        ASSERT_TRUE(scene->storeTiles && scene->storeDecode);
        const StoreTile* t = PrepareStoreTile(scene, 17, 10, 10);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->present);
    }
}

// Damaged store files: every truncation, huge counts and lengths, random bytes. The tiles the
// damage reaches stay empty, the others are read.
TEST_F(StoreScene, DamagedStoreFilesLeaveOnlyTheirTilesEmpty) {
    std::vector<storetest::StoredTile> tiles;
    // Small tiles (no grid) keep the loops quick; each tile's polygon code is its column.
    for (uint32_t i = 0; i < 70; ++i) {
        storetest::Tile t;
        t.chains = {PlainChain({{1, 1}, {static_cast<int>(i), 9}})};
        t.areas = {Area(0x0400, i, {1})};
        tiles.push_back({17, 3, i, storetest::TileBytes(t)});
    }
    Open(tiles);
    DestroyScene(scene);
    scene = nullptr;
    const std::string lake = store + "/" + kAcceptedLakeId;
    const storetest::StoreFiles good = storetest::BuildStoreFiles(tiles);
    // Reads the named tiles (all when none are named) through a fresh scene: how many are there.
    // Codes are checked unless random bytes may have changed them.
    auto readAll = [&](const std::vector<uint8_t>& index, const std::vector<uint8_t>& data,
                       std::vector<uint32_t> columns = {}, bool checkCodes = true) -> int {
        BRVScene* s = CreateScene(kMode2d);
        if (!storetest::WriteFile(lake + "/index.bin", index) ||
            !storetest::WriteFile(lake + "/data.bin", data) || !s) {
            ADD_FAILURE() << "cannot write the store";
            return -1;
        }
        if (columns.empty())
            for (uint32_t i = 0; i < 70; ++i) columns.push_back(i);
        int present = 0;
        for (uint32_t i : columns) {
            const StoreTile* t = PrepareStoreTile(s, 17, i, 3);
            EXPECT_NE(t, nullptr);
            if (!t || !t->present) continue;
            ++present;
            if (!checkCodes) continue;
            EXPECT_EQ(t->data.polygons.size(), 1u);
            if (t->data.polygons.empty()) continue;
            EXPECT_EQ(t->data.polygons[0].code, i) << "tile " << i;
        }
        DestroyScene(s);
        return present;
    };
    EXPECT_EQ(readAll(good.index, good.data), 70);
    // Every cut of either file, over the bytes: a cut index keeps the tiles of the blocks before
    // the cut, a cut data file every record that ends before it. Through the files at a few cuts.
    auto tilesFound = [&](const std::vector<uint8_t>& index, const std::vector<uint8_t>& data,
                          const std::vector<uint32_t>& columns) {
        int found = 0;
        for (uint32_t i : columns) {
            const int64_t at = FindStoreOffset(index.data(), index.size(), 17, 3, i);
            std::vector<uint8_t> decoded;
            StoreTileData d;
            if (at >= 0 &&
                ReadStoreRecordBytes(data.data(), data.size(), at, kStoreDecodeBytes, &decoded) &&
                DecodeStoreTile(decoded.data(), decoded.size(), kDepthTimesEight, true, false,
                                &d)) {
                EXPECT_EQ(d.polygons.at(0).code, i);
                ++found;
            }
        }
        return found;
    };
    const std::vector<uint32_t> firstAndLast = {0, 63, 64, 69};
    for (size_t cut = 0; cut < good.index.size(); ++cut) {
        const std::vector<uint8_t> index(good.index.begin(), good.index.begin() + cut);
        const int expected =
            (cut >= 1034 + 2 + 64 * 16 ? 2 : 0) + (cut >= 2060 + 2 + 6 * 16 ? 2 : 0);
        EXPECT_EQ(tilesFound(index, good.data, firstAndLast), expected) << "cut at " << cut;
        if (cut % 101 == 0) {
            EXPECT_EQ(readAll(index, good.data, firstAndLast), expected) << "cut at " << cut;
        }
    }
    std::vector<size_t> ends;
    for (size_t at = 0; at + 8 <= good.data.size();) {
        at += 8 + (good.data[at] | good.data[at + 1] << 8);
        ends.push_back(at);
    }
    ASSERT_EQ(ends.size(), 70u);
    std::vector<uint32_t> all;
    for (uint32_t i = 0; i < 70; ++i) all.push_back(i);
    for (size_t cut = 0; cut < good.data.size(); ++cut) {
        const std::vector<uint8_t> data(good.data.begin(), good.data.begin() + cut);
        const int whole = static_cast<int>(
            std::count_if(ends.begin(), ends.end(), [&](size_t e) { return e <= cut; }));
        // The records around the cut; all of them at the sampled cuts.
        const auto record = std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin();
        std::vector<uint32_t> near;
        for (auto k = std::max<ptrdiff_t>(record - 1, 0); k <= std::min<ptrdiff_t>(record + 1, 69);
             ++k)
            near.push_back(static_cast<uint32_t>(k));
        const int nearWhole = static_cast<int>(
            std::count_if(near.begin(), near.end(), [&](uint32_t k) { return ends[k] <= cut; }));
        EXPECT_EQ(tilesFound(good.index, data, near), nearWhole) << "cut at " << cut;
        if (cut % 97 == 0) {
            EXPECT_EQ(tilesFound(good.index, data, all), whole) << "cut at " << cut;
            EXPECT_EQ(readAll(good.index, data), whole) << "cut at " << cut;
        }
    }
    // Counts N and M above 64, and lengths beyond the file and the decode buffer.
    auto put16 = [](std::vector<uint8_t> b, size_t at, uint16_t v) {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
        return b;
    };
    auto put32 = [&](std::vector<uint8_t> b, size_t at, uint32_t v) {
        return put16(put16(b, at, static_cast<uint16_t>(v)), at + 2,
                     static_cast<uint16_t>(v >> 16));
    };
    EXPECT_EQ(readAll(put16(good.index, 8, 65), good.data), 0);
    EXPECT_EQ(readAll(put16(good.index, 8, 0x8000), good.data), 0);
    EXPECT_EQ(readAll(put16(good.index, 1034, 65), good.data), 6); // the first block
    EXPECT_EQ(readAll(good.index, put32(good.data, 0, 0xFFFFFFF0u)), 69);
    EXPECT_EQ(
        readAll(good.index, put32(good.data, 4, static_cast<uint32_t>(kStoreDecodeBytes + 1))), 69);
    EXPECT_EQ(readAll(good.index, put32(good.data, 4, 100)), 69); // decodes shorter than stated
    std::vector<uint8_t> garbled = good.data;
    for (size_t i = 8; i < 40; ++i) garbled[i] ^= 0x5A;
    EXPECT_EQ(readAll(good.index, garbled), 69);
    std::mt19937 random(45);
    for (int round = 0; round < 8; ++round) {
        std::vector<uint8_t> index = good.index, data = good.data;
        for (int k = 0; k < 8; ++k) {
            index[random() % index.size()] = static_cast<uint8_t>(random());
            data[random() % data.size()] = static_cast<uint8_t>(random());
        }
        readAll(index, data, {}, false);
        std::vector<uint8_t> noise(random() % 4096);
        for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
        EXPECT_EQ(readAll(noise, noise, {}, false), 0);
    }
}

TEST(ScenovarStoreFrame, LevelOfTheView) {
    struct Case {
        double unitsPerPixel;
        int resolution, level;
    };
    for (const Case& c : {Case{1, 1, 18},
                          {4, 1, 18},
                          {5, 1, 18},
                          {8, 1, 18},
                          {9, 1, 17},
                          {1000, 1, 11},
                          {1e9, 1, 2},
                          {1, 3, 16},
                          {1e9, 5, 0}})
        EXPECT_EQ(StoreLevelForView(c.unitsPerPixel, c.resolution), c.level) << c.unitsPerPixel;
}

TEST_F(StoreScene, A2dFrameTakesTheTilesUnderTheViewOnce) {
    Open({GridTile(18, 100, 50, 3), GridTile(18, 101, 50, 4)});
    scene->width = 1024;
    scene->height = 768;
    scene->baseUnitsPerPixel = 1.0;
    auto lookAt = [&](double x, double y, float rotation) {
        MercatorBaseToLatLon(x, y, &scene->cameraLat, &scene->cameraLon);
        scene->rotation = rotation;
        ComputeViewBounds(scene);
        std::vector<const StoreTile*> list;
        PrepareStoreFrameTiles(scene, &list);
        std::vector<std::pair<uint32_t, uint32_t>> keys;
        for (const StoreTile* t : list) {
            EXPECT_EQ(t->level, 18);
            keys.push_back({t->column, t->row});
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    using Keys = std::vector<std::pair<uint32_t, uint32_t>>;
    // Level-18 tiles span 1,024 level-20 pixels: the view reaches 10 pixels into column 101.
    EXPECT_EQ(lookAt(1024 * 100 + 512 + 10, 1024 * 50 + 384 + 10, 0), (Keys{{100, 50}, {101, 50}}));
    // Turned by 90 degrees the view is 768 pixels across and 1,024 north to south: it reaches
    // 10 pixels into row 51 and stays inside column 100.
    EXPECT_EQ(lookAt(1024 * 100 + 512, 1024 * 50 + 512 + 10, 90), (Keys{{100, 50}, {100, 51}}));
    // Turned by 45 degrees the view's corners reach the four neighbours around (100, 50) but
    // not the diagonal tiles beyond its rotated outline.
    const Keys turned = lookAt(1024 * 100 + 512, 1024 * 50 + 512, 45);
    EXPECT_EQ(turned, (Keys{{99, 50}, {100, 49}, {100, 50}, {100, 51}, {101, 50}}));
}

// The 3D march from a camera in the middle of level-18 tile (100, 50) (level-20 pixels 102,912,
// 51,712): level-18 tiles near the camera, coarser ones further out, only ahead within 50
// degrees of the heading (a heading of 90 looks along rising x, 0 along falling y), nothing
// beyond the far plane, each tile once. A coarser sample over a listed finer tile is taken one
// level finer, so the level-17 tile holding the camera is never listed.
TEST_F(StoreScene, A3dFrameMarchesAheadOfTheCamera) {
    Open({GridTile(18, 100, 50, 3), GridTile(17, 51, 25, 4)}, kMode3d);
    const double cx = 1024 * 100 + 512, cy = 1024 * 50 + 512;
    MercatorBaseToLatLon(cx, cy, &scene->cameraLat, &scene->cameraLon);
    struct Key {
        int level;
        uint32_t column, row;
    };
    struct Case {
        double heading;
        std::vector<Key> listed, notListed;
    };
    // Listed: the camera's tile, the next one ahead and a coarser one straight ahead. Not
    // listed: the tile behind, and the level-17 tiles holding a listed level-18 tile.
    const Case cases[] = {
        {90, {{18, 100, 50}, {18, 101, 50}, {17, 51, 25}}, {{18, 99, 50}, {17, 50, 25}}},
        {270,
         {{18, 100, 50}, {18, 99, 50}, {17, 48, 25}},
         {{18, 101, 50}, {17, 49, 25}, {17, 50, 25}}},
        {0,
         {{18, 100, 50}, {18, 100, 49}, {16, 25, 11}},
         {{18, 100, 51}, {17, 50, 24}, {17, 50, 25}}},
        {180, {{18, 100, 50}, {18, 100, 51}, {17, 50, 26}}, {{18, 100, 49}, {17, 50, 25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        std::vector<const StoreTile*> list;
        ASSERT_GT(PrepareStore3dFrameTiles(scene, c.heading, &list), 0);
        auto has = [&](const Key& k) {
            return std::any_of(list.begin(), list.end(), [&](const StoreTile* t) {
                return t->level == k.level && t->column == k.column && t->row == k.row;
            });
        };
        for (const Key& k : c.listed)
            EXPECT_TRUE(has(k)) << k.level << "/" << k.column << "/" << k.row;
        for (const Key& k : c.notListed)
            EXPECT_FALSE(has(k)) << k.level << "/" << k.column << "/" << k.row;
        const double ax = std::cos((c.heading - 90) * kPi / 180),
                     ay = std::sin((c.heading - 90) * kPi / 180);
        for (size_t i = 0; i < list.size(); ++i) {
            const StoreTile* t = list[i];
            EXPECT_GE(t->level, 8);
            EXPECT_LE(t->level, 18);
            for (size_t j = 0; j < i; ++j) EXPECT_NE(list[j], t);
            // The tile's point nearest to the camera, and its corner furthest ahead.
            const double span = std::ldexp(256.0, 20 - t->level);
            const double x0 = t->column * span, y0 = t->row * span;
            const double nx = std::clamp(cx, x0, x0 + span), ny = std::clamp(cy, y0, y0 + span);
            EXPECT_LE(std::hypot(nx - cx, ny - cy), 20.0 * 1024.0) << t->quadkey;
            double ahead = -HUGE_VAL;
            for (double x : {x0, x0 + span})
                for (double y : {y0, y0 + span})
                    ahead = std::max(ahead, (x - cx) * ax + (y - cy) * ay);
            EXPECT_GE(ahead, 0.0) << t->quadkey;
        }
    }
    // The tiles listed are those of the cache: present where the store has them.
    std::vector<const StoreTile*> list;
    PrepareStore3dFrameTiles(scene, 90, &list);
    for (const StoreTile* t : list)
        EXPECT_EQ(t->present, (t->level == 18 && t->column == 100 && t->row == 50) ||
                                  (t->level == 17 && t->column == 51 && t->row == 25))
            << t->quadkey;
}
