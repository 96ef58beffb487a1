// The tiles of a legacy frame: the walk over a view window through the tile index, the frame
// preparation that reuses an unchanged frame and takes tiles from the cache, the Web-Mercator
// level fall-back, the frame tile set's replacement, the record arena and the cell helpers.
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/data/label_settings.h"
#include "scenovar/data/tile_cache.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_encoders.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRVScene.h"

#include "support/temp_dir.h"
#include "support/tile_folder_builder.h"

#include <gtest/gtest.h>
#include <set>

using namespace scenovar;
using namespace testsupport;

namespace {

// Records the texture hook's calls.
struct TextureLog {
    std::vector<int> created, deleted; // tile keys
};
TextureLog g_textures;

void CreateTexture(BRVScene*, FrameTile& e, const uint16_t* texels) {
    g_textures.created.push_back(e.key);
    e.texture = static_cast<unsigned>(e.key + 1);
    (void)texels[0];
}
void DeleteTexture(BRVScene*, FrameTile& e) {
    g_textures.deleted.push_back(e.key);
}

class FrameTilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGlobalDefaults();
        m_globals = Globals();
        m_labels = LabelSettings();
        Sources() = DataSourceTable{};
        TileFileIo() = TileFileIoStats{};
        FrameStats() = FrameTileStats{};
        g_textures = TextureLog{};
        TextureHooks() = TileTextureHooks{&CreateTexture, &DeleteTexture};
        ASSERT_TRUE(m_dir.isValid());
        scene.mode = kModeLegacy2d;
        ASSERT_TRUE(ResizeChartTileCache(&scene, 256));
        ASSERT_TRUE(scene.legacyStaging.Allocate(kLegacyStagingBytes));
    }
    void TearDown() override {
        Sources() = DataSourceTable{};
        TextureHooks() = TileTextureHooks{};
        Globals() = m_globals;
        LabelSettings() = m_labels;
    }

    void UseUtmFolder() {
        built = BuildTileFolder(m_dir.path());
        ASSERT_EQ(AddChartSource(built.path.c_str(), 1), kAddOk);
        scene.currentSource = 0;
        scene.baseZone = kBuilderZone;
        scene.hemisphere = 1;
    }

    // A frame centred on a UTM position of the builder's folder.
    FrameRequest UtmFrame(double easting, double northing, double scale, int w, int h) {
        FrameRequest r;
        UtmToLatLon(northing, easting, kBuilderZone, 1, &r.cameraLat, &r.cameraLon);
        r.width = w;
        r.height = h;
        r.scale = scale;
        r.textures = true;
        r.options.paletteCount = 0;
        return r;
    }

    static std::set<std::pair<int, int>> Keys(const std::vector<FrameTile>& tiles) {
        std::set<std::pair<int, int>> keys;
        for (const FrameTile& t : tiles) keys.insert({t.levelPlusOne - 1, t.key});
        return keys;
    }

    TempDir m_dir;
    BuiltTileFolder built;
    BRVScene scene;
    LibraryGlobals m_globals;
    SourceLabelSettings m_labels;
};

// Level 9 of the builder: tiles 3,200 m wide, 32 columns; keys 0, 1 and 5 in row 0.
constexpr double kFrameTilesX0 = kBuilderOriginX, kFrameTilesY0 = kBuilderOriginY;

TEST_F(FrameTilesTest, WalkYieldsTheWindowsKeysAndReadsOnlyRecordsThatExist) {
    UseUtmFolder();
    ViewFrame view;
    view.centreX =
        kFrameTilesX0 + 9700; // window 3,300 .. 16,100 east of the origin: columns 1 .. 5
    view.centreY = kFrameTilesY0 + 1600;
    view.unitsPerPixel = 12.5;
    view.width = 1024;
    view.height = 256;
    TileFileIo() = TileFileIoStats{};
    ASSERT_TRUE(OpenViewWalk(&scene, 9, 'A', view));
    std::vector<int> keys;
    bool error = false;
    uint8_t* tile = nullptr;
    FrameTile* kept = nullptr;
    while (ReadViewTile(&scene, &error, &tile, &kept)) {
        ASSERT_NE(tile, nullptr);
        const DecodedTileHeader* h = TileHeader(tile);
        keys.push_back(h->key);
        EXPECT_EQ(h->levelIndex, 9);
        EXPECT_EQ(h->x0, kFrameTilesX0 + 3200 * h->key);
        EXPECT_EQ(h->x1 - h->x0, 3200);
        EXPECT_EQ(h->viewWidth, 256);
        EXPECT_EQ(h->cells, TileRecord(tile) + kTileRecordCellsOffset);
        // Level 9 swaps the colours: the outside is land, the square inside the other value.
        EXPECT_EQ(h->cells[0], 0);
        EXPECT_EQ(h->palette[0][2], 0xF1);
        FreeDecodedTile(tile);
    }
    CloseViewWalk(&scene);
    EXPECT_FALSE(error);
    EXPECT_EQ(keys, (std::vector<int>{1, 5}));
    EXPECT_EQ(FrameStats().decoded, 2);
    // The footer; key 1: root node, record head, payload; key 2 absent: node and head, which
    // name 5 as the next key, so 3 and 4 are never searched; key 5: three reads; row 1 (key 33,
    // on the window's edge): node and head, and no key follows.
    EXPECT_EQ(TileFileIo().reads, 1 + 3 + 2 + 3 + 2);
}

TEST_F(FrameTilesTest, UnchangedFrameReadsNothingAndChangedOptionsTakeTilesFromTheCache) {
    UseUtmFolder();
    const FrameRequest frame =
        UtmFrame(kFrameTilesX0 + 9700, kFrameTilesY0 + 1600, 12.5, 1024, 256);
    std::vector<FrameTile> first, second, third;
    ASSERT_EQ(PrepareViewTiles(&scene, frame, &first), 2);
    EXPECT_EQ(Keys(first), (std::set<std::pair<int, int>>{{9, 1}, {9, 5}}));
    EXPECT_EQ(FrameStats().decoded, 2);
    EXPECT_EQ(g_textures.created, (std::vector<int>{1, 5}));

    TileFileIo() = TileFileIoStats{};
    FrameStats() = FrameTileStats{};
    ASSERT_EQ(PrepareViewTiles(&scene, frame, &second), 2);
    EXPECT_EQ(TileFileIo().opens, 0);
    EXPECT_EQ(TileFileIo().reads, 0);
    EXPECT_EQ(Keys(second), Keys(first));

    // One option changed: the frame tile set is freed (textures deleted) and the tiles come
    // back from the tile cache without a record read.
    FrameRequest changed = frame;
    changed.options.waterOffset = 2;
    FrameStats() = FrameTileStats{};
    ASSERT_EQ(PrepareViewTiles(&scene, changed, &third), 2);
    EXPECT_EQ(Keys(third), Keys(first));
    EXPECT_EQ(FrameStats().decoded, 0);
    EXPECT_EQ(FrameStats().cacheHits, 2);
    EXPECT_EQ(g_textures.deleted.size(), 2u);

    // A moved camera keeps the frame tile set: kept tiles are neither decoded nor uploaded.
    FrameStats() = FrameTileStats{};
    g_textures = TextureLog{};
    std::vector<FrameTile> moved;
    FrameRequest movedFrame = UtmFrame(kFrameTilesX0 + 9800, kFrameTilesY0 + 1600, 12.5, 1024, 256);
    movedFrame.options = changed.options;
    ASSERT_EQ(PrepareViewTiles(&scene, movedFrame, &moved), 2);
    EXPECT_EQ(FrameStats().decoded + FrameStats().cacheHits, 0);
    EXPECT_EQ(FrameStats().kept, 2);
    EXPECT_TRUE(g_textures.created.empty());
}

TEST_F(FrameTilesTest, SourceRemovalAbortsTheFrameAndEmptiesTheTileCache) {
    UseUtmFolder();
    const FrameRequest frame =
        UtmFrame(kFrameTilesX0 + 9700, kFrameTilesY0 + 1600, 12.5, 1024, 256);
    std::vector<FrameTile> tiles;
    ASSERT_EQ(PrepareViewTiles(&scene, frame, &tiles), 2);
    g_sourcesBeingRemoved = 1;
    FrameRequest moved = frame;
    moved.cameraLat += 0.001;
    EXPECT_EQ(PrepareViewTiles(&scene, moved, &tiles), -1);
    g_sourcesBeingRemoved = 0;
    EXPECT_TRUE(tiles.empty());
    EXPECT_EQ(FindCachedTile(&scene, 'A', 9, 1, 0), nullptr);
    // The next frame loads again (from the file: the cache was emptied).
    FrameStats() = FrameTileStats{};
    FreeTileMeshes(&scene, true);
    EXPECT_EQ(PrepareViewTiles(&scene, frame, &tiles), 2);
    EXPECT_EQ(FrameStats().decoded, 2);
}

TEST_F(FrameTilesTest, LevelIndexZeroTilesAreDecodedOnEveryRequest) {
    UseUtmFolder();
    // One tile on level 0 (163,840: a tile covers the whole folder) and its index file.
    const std::vector<TestGridLevel> levels = BuilderLevels();
    const Bytes record = PlainRecord(0x00FF8010, kLandValue);
    Bytes payload;
    ASSERT_TRUE(EncodeTilePayload(record.data(), record.size(), &payload));
    const Bytes stream = Stored([&](CArchive& ar) {
        ar.WriteInt32(levels[0].levelId);
        ar.WriteInt32(0);
        ar.WriteInt32(static_cast<int32_t>(payload.size()));
        ar.Write(payload.data(), payload.size());
    });
    const QString streamPath = QString::fromStdString(built.path) + "/level0.tmp";
    WriteBytes(streamPath, stream);
    const std::string folder = built.path + "/";
    ASSERT_TRUE(MergeGridTilesIntoFile(TileFileName(folder.c_str(), "mv", levels[0].levelId, 'A'),
                                       streamPath.toStdString(), levels[0].levelId, 1));
    const BRVGridDef* defs = Sources().sources[0].levels;
    ASSERT_TRUE(WriteTileIndexFiles(built.path.c_str(), "mv", defs, 16, levels[0].levelId,
                                    levels[0].levelId, false));

    FrameRequest frame = UtmFrame(kFrameTilesX0 + 51200, kFrameTilesY0 + 51200, 1000.0, 256, 256);
    std::vector<FrameTile> tiles;
    ASSERT_EQ(PrepareViewTiles(&scene, frame, &tiles), 1);
    EXPECT_EQ(Keys(tiles), (std::set<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(FrameStats().decoded, 1);
    frame.options.hazardDepth = 3;
    ASSERT_EQ(PrepareViewTiles(&scene, frame, &tiles), 1);
    EXPECT_EQ(FrameStats().decoded, 2);
    EXPECT_EQ(FrameStats().cacheHits, 0);
}

// A Web-Mercator folder: level k is zoom k (id k + 1, tiles 2^(28 - k) base pixels wide), with
// tiles only on level 12 around the camera.
std::string MercatorFolder(const QString& parent, double lat, double lon) {
    const QString dir = parent + "/merc/Brevantix";
    QDir().mkpath(dir);
    std::vector<TestGridLevel> levels;
    for (int k = 0; k < 16; ++k) {
        TestGridLevel g;
        g.levelId = k + 1;
        g.maxX = g.maxY = 0x7FFFFFFF;
        g.tileWidth = g.tileHeight = 1 << (28 - k);
        g.tileColumns = g.tileRows = 1 << k;
        g.scale = 156543.03392 / (1 << k);
        levels.push_back(g);
    }
    WriteBytes(dir + "/setup.bin", SetupBytes(0, {}, "mv", 3, 'A'));
    WriteBytes(dir + "/mvgrddef.bin", GridDefBytes(levels, {}));
    CurrentGridLevel level;
    level.levelKey = -13;
    level.tileWidth = level.tileHeight = 1 << 16;
    level.tileColumns = level.tileRows = 1 << 12;
    double x, y;
    MercatorLatLonToPixel(kBaseLevel, lat, lon, &x, &y);
    const Bytes record = PlainRecord(0x00FF8010, kLandValue);
    Bytes payload;
    EXPECT_TRUE(EncodeTilePayload(record.data(), record.size(), &payload));
    std::set<int> keys;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            keys.insert(
                TileKeyAtPoint(level, int64_t(x) + dx * 65536, int64_t(y) + dy * 65536, nullptr));
    const Bytes stream = Stored([&](CArchive& ar) {
        for (int key : keys) {
            ar.WriteInt32(-13);
            ar.WriteInt32(key);
            ar.WriteInt32(static_cast<int32_t>(payload.size()));
            ar.Write(payload.data(), payload.size());
        }
    });
    WriteBytes(dir + "/stream.tmp", stream);
    const std::string folder = dir.toStdString() + "/";
    EXPECT_TRUE(MergeGridTilesIntoFile(TileFileName(folder.c_str(), "mv", 13, 'A'),
                                       (dir + "/stream.tmp").toStdString(), -13,
                                       static_cast<int>(keys.size())));
    return dir.toStdString();
}

TEST_F(FrameTilesTest, WebMercatorFallsBackLevelByLevelAskingForTheCoarserScale) {
    const double lat = 0.5, lon = 0.5;
    ASSERT_EQ(AddChartSource(MercatorFolder(m_dir.path(), lat, lon).c_str(), 1), kAddOk);
    scene.currentSource = 0;
    scene.baseZone = 0;
    const BRVDataSource& s = Sources().sources[0];
    FrameRequest frame;
    frame.cameraLat = lat;
    frame.cameraLon = lon;
    frame.width = frame.height = 512;
    frame.textures = true;
    frame.scale = s.levels[15].scale / 2; // finer than the finest level

    // One pass: level 15 holds nothing, so the caller is asked to retry at level 14's scale.
    double scale = frame.scale;
    bool error = false;
    EXPECT_EQ(UpdateTileSet(&scene, frame, ViewForRequest(&scene, frame, scale), &scale, 0, &error),
              -1);
    EXPECT_DOUBLE_EQ(scale, s.levels[14].scale);

    // The preparation retries until level 12, which covers the view.
    std::vector<FrameTile> tiles;
    const int count = PrepareViewTiles(&scene, frame, &tiles);
    ASSERT_GT(count, 0);
    for (const FrameTile& t : tiles) EXPECT_EQ(t.levelPlusOne, 13);
    EXPECT_NEAR(scene.scale, s.levels[12].scale * 1.1, s.levels[12].scale * 0.01);
    EXPECT_FALSE(error);
}

// A decoded tile of level 9 for the frame tile set.
uint8_t* FakeTile(int key, int levelIndex = 9) {
    uint8_t* t = NewDecodedTile();
    std::memset(TileRecord(t), 0, kDecodedRecordCapacity);
    DecodedTileHeader* h = TileHeader(t);
    h->width = h->height = 256;
    h->key = key;
    h->levelIndex = levelIndex;
    h->x1 = h->y1 = 3200;
    h->cells = TileRecord(t) + kTileRecordCellsOffset;
    return t;
}

TEST_F(FrameTilesTest, FullFrameTileSetReplacesTheLeastRecentlyUsedEntry) {
    for (int key = 0; key < kMaxFrameTiles; ++key) {
        uint8_t* t = FakeTile(key);
        ASSERT_NE(UploadTileTexture(&scene, t), nullptr);
        FreeDecodedTile(t);
    }
    EXPECT_EQ(Stores(&scene)->frameTiles.size(), 256u);
    EXPECT_TRUE(g_textures.deleted.empty());
    // Key 0 is used again, so key 1 is now the least recently used.
    uint8_t* again = FakeTile(0);
    UploadTileTexture(&scene, again);
    FreeDecodedTile(again);
    uint8_t* fresh = FakeTile(1000);
    const FrameTile* e = UploadTileTexture(&scene, fresh);
    FreeDecodedTile(fresh);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->key, 1000);
    EXPECT_EQ(e->texture, 1001u);
    EXPECT_EQ(g_textures.deleted, (std::vector<int>{1}));
    EXPECT_EQ(Stores(&scene)->frameTiles.size(), 256u);
    FreeTileMeshes(&scene, true);
    EXPECT_EQ(g_textures.deleted.size(), 257u);
    EXPECT_TRUE(Stores(&scene)->frameTiles.empty());
}

TEST_F(FrameTilesTest, TileCacheKeepsLevelZeroSlotsFreeAndReplacesTheOldestStamp) {
    ASSERT_TRUE(ResizeChartTileCache(&scene, 2));
    uint8_t* zero = FakeTile(7, 0);
    EXPECT_EQ(StoreCachedTile(&scene, zero), -1);
    EXPECT_EQ(FindCachedTile(&scene, 0, 0, 7, 0), nullptr);
    uint8_t* a = FakeTile(1);
    uint8_t* b = FakeTile(2);
    uint8_t* c = FakeTile(3);
    EXPECT_EQ(StoreCachedTile(&scene, a), 0);
    EXPECT_EQ(StoreCachedTile(&scene, b), 1);
    EXPECT_EQ(StoreCachedTile(&scene, c), 0); // slot 0 had the smallest stamp
    EXPECT_EQ(FindCachedTile(&scene, 0, 9, 1, 0), nullptr);
    uint8_t* hit = FindCachedTile(&scene, 0, 9, 3, 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(TileHeader(hit)->cells, TileRecord(hit) + kTileRecordCellsOffset);
    ClearChartTileCache(&scene);
    EXPECT_EQ(FindCachedTile(&scene, 0, 9, 3, 0), nullptr);
    for (uint8_t* t : {zero, a, b, c}) FreeDecodedTile(t);
}

TEST_F(FrameTilesTest, ArenaEmptiesBeforeARecordThatWouldPassItsEndAndRefusesOversizedOnes) {
    std::vector<uint8_t> record(1000001, 0xAB);
    auto keyed = [&](int32_t key, char letter) {
        std::memcpy(record.data(), &key, 4);
        record[4] = static_cast<uint8_t>(letter);
    };
    keyed(1, 'A');
    ASSERT_TRUE(StoreArenaRecord(&scene, record.data(), 1000001)); // rounded to 1,000,004
    keyed(2, 'A');
    ASSERT_TRUE(StoreArenaRecord(&scene, record.data(), 1000000));
    EXPECT_EQ(ArenaFill(&scene), 2000012u);
    std::vector<uint8_t> found;
    EXPECT_TRUE(FindArenaRecord(&scene, 1, 'A', &found));
    EXPECT_EQ(found.size(), 1000004u);
    EXPECT_FALSE(FindArenaRecord(&scene, 1, 'B', &found));
    // 2,000,012 + 4 + 100,000 passes 2 MB: the arena starts again with this record.
    keyed(3, 'B');
    ASSERT_TRUE(StoreArenaRecord(&scene, record.data(), 100000));
    EXPECT_EQ(ArenaFill(&scene), 100004u);
    EXPECT_FALSE(FindArenaRecord(&scene, 1, 'A', &found));
    EXPECT_TRUE(FindArenaRecord(&scene, 3, 'B', &found));
    // The largest record the arena holds, and one byte more.
    std::vector<uint8_t> big(kArenaBytes, 0);
    EXPECT_FALSE(StoreArenaRecord(&scene, big.data(), static_cast<int>(kArenaBytes - 3)));
    EXPECT_EQ(ArenaFill(&scene), 100004u);
    EXPECT_TRUE(StoreArenaRecord(&scene, big.data(), static_cast<int>(kArenaBytes - 4)));
    EXPECT_EQ(ArenaFill(&scene), kArenaBytes);
    ClearChartTileCache(&scene); // also empties the arena
    EXPECT_EQ(ArenaFill(&scene), 0u);
}

TEST_F(FrameTilesTest, NeighbourCacheKeepsItsFirstTileAndReplacesTheOldestOfTheRest) {
    UseUtmFolder();
    int status = -1;
    uint8_t* first = ReadDecodedTile(&scene, 9, 0, &status, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(TileHeader(first)->x0, kFrameTilesX0);
    TileFileIo() = TileFileIoStats{};
    EXPECT_EQ(ReadDecodedTile(&scene, 9, 0, &status, true), first); // a hit reads nothing
    EXPECT_EQ(TileFileIo().opens, 0);
    // Slots 1 to 4 fill with keys 1 and 5 of levels 8 and 9; a fifth tile replaces the oldest of
    // them (level 9 key 1), never slot 0.
    for (auto [level, key] : {std::pair{9, 1}, {9, 5}, {8, 0}, {8, 1}})
        ASSERT_NE(ReadDecodedTile(&scene, level, key, &status, true), nullptr);
    ASSERT_NE(ReadDecodedTile(&scene, 8, 5, &status, true), nullptr);
    TileStores* st = Stores(&scene);
    EXPECT_EQ(st->neighbours[0], first);
    std::set<std::pair<int, int>> held;
    for (uint8_t* n : st->neighbours) held.insert({TileHeader(n)->levelIndex, TileHeader(n)->key});
    EXPECT_EQ(held, (std::set<std::pair<int, int>>{{9, 0}, {9, 5}, {8, 0}, {8, 1}, {8, 5}}));
    // Without the flag the caller owns the tile.
    uint8_t* own = ReadDecodedTile(&scene, 9, 1, &status, false);
    ASSERT_NE(own, nullptr);
    FreeDecodedTile(own);
    EXPECT_EQ(ReadDecodedTile(&scene, 9, 2, &status, true), nullptr); // absent key
}

TEST_F(FrameTilesTest, CellPositionsAndReservedPaletteIndexes) {
    uint8_t* t = FakeTile(1);
    DecodedTileHeader* h = TileHeader(t);
    h->x0 = 1000, h->y0 = 2000, h->x1 = 1003, h->y1 = 2003;
    int64_t x, y;
    CellToBase64(t, 128, 1, &x, &y);
    EXPECT_EQ(x, 1000 * 64 + 96);
    EXPECT_EQ(y, 2000 * 64 + 1); // 0.75 rounds up
    h->cells[5] = 3;
    ReserveTilePaletteIndexes(t);
    EXPECT_EQ(h->paletteCount, 4);
    EXPECT_EQ(h->reservedIndex[0], 4);
    EXPECT_EQ(h->reservedIndex[1], 5);
    // Every index in use: the two least used ones.
    for (int i = 0; i < 256; ++i) h->cells[i] = static_cast<uint8_t>(i);
    for (int i = 256; i < 65536; ++i) h->cells[i] = static_cast<uint8_t>(i % 250);
    ReserveTilePaletteIndexes(t);
    EXPECT_EQ(h->paletteCount, 256);
    const std::set<int> reserved = {h->reservedIndex[0], h->reservedIndex[1]};
    EXPECT_EQ(reserved.size(), 2u);
    for (int r : reserved) EXPECT_GE(r, 250);
    FreeDecodedTile(t);
}

} // namespace
