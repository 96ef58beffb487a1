// Shoreline extraction over tiles written with the library's own record encoder and merging
// writer: the tile-by-tile exports through the C interface (levels, segments, positions, water
// sides, the limits, bad tiles, the diagnostic dump), and the whole-area collection with its
// tracing (control operations, ring order, the raster limit, the frame's gathering).
#include "platform/random_access_file.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/data/shoreline.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_encoders.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRVScene.h"
#include "scenovar/scene/scenovar.h"

#include "support/temp_dir.h"
#include "support/tile_folder_builder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace scenovar;
using namespace testsupport;

namespace {

// Cell values as the encoder takes them (blue << 16 | green << 8 | red).
constexpr uint32_t kLand = SymbolCode(0);      // depth 0, no second depth
constexpr uint32_t kWater = SymbolCode(10);    // 10 feet
constexpr uint32_t kShoreline = 0x00FB8000u;   // entry bytes 251, 128, 0
constexpr uint32_t kOutside = SymbolCode(300); // beyond the symbol list
constexpr int kCells = 256;

using Cells = std::vector<uint32_t>; // rows from the south

Cells WaterTile() {
    return Cells(kCells * kCells, kWater);
}
void PutCell(Cells& c, int x, int y, uint32_t v) {
    c[static_cast<size_t>(y) * kCells + x] = v;
}

// A payload that is not a tile record.
struct RawPayload {
    Bytes bytes;
};

class ShorelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGlobalDefaults();
        Sources() = DataSourceTable{};
        ShorelineControl(nullptr, 2);
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.path() + "/Brevantix";
        QDir().mkpath(m_path);
    }
    void TearDown() override {
        ShorelineControl(nullptr, 2);
        Sources() = DataSourceTable{};
    }

    // The folder: setup, the builder's 16 UTM levels, its symbol list (0 .. 100 single depths,
    // then bands), and the given tiles per level. Registers it as source 0.
    void WriteFolder(const std::map<int, std::map<int, Cells>>& tiles, bool isotrace = false,
                     const std::map<int, std::map<int, RawPayload>>& raw = {},
                     bool indexFiles = false) {
        const std::vector<TestGridLevel> levels = BuilderLevels();
        WriteBytes(m_path + "/setup.bin", SetupBytes(kBuilderZone, {}, "mv", 3, 'A'));
        std::vector<uint32_t> markers;
        if (isotrace) markers.push_back(kMarkerIsotrace);
        WriteBytes(m_path + "/mvgrddef.bin", GridDefBytes(levels, markers));
        std::vector<std::pair<int16_t, int16_t>> symbols;
        for (int16_t d = 0; d <= 100; ++d) symbols.push_back({d, 0});
        for (int16_t lo = 0; lo < 100; ++lo) symbols.push_back({lo, int16_t(lo + 1)});
        WriteBytes(m_path + "/mvsymls2.bin", SymbolListBytes(symbols));
        std::map<int, std::map<int, Bytes>> payloads;
        for (const auto& [level, byKey] : tiles)
            for (const auto& [key, cells] : byKey) {
                Bytes record(kTileRecordBytes);
                BuildTileRecord(GridWrite(), cells.data(), record.data());
                ASSERT_TRUE(EncodeTilePayload(record.data(), record.size(), &payloads[level][key]));
            }
        for (const auto& [level, byKey] : raw)
            for (const auto& [key, p] : byKey) payloads[level][key] = p.bytes;
        const std::string folder = m_path.toStdString() + "/";
        for (const auto& [level, byKey] : payloads) {
            const int32_t id = levels[level].levelId;
            const auto& records = byKey; // a lambda takes a plain name, not a binding
            const Bytes stream = Stored([&](CArchive& ar) {
                for (const auto& [key, p] : records) {
                    ar.WriteInt32(id);
                    ar.WriteInt32(key);
                    ar.WriteInt32(static_cast<int32_t>(p.size()));
                    ar.Write(p.data(), p.size());
                }
            });
            const QString streamPath = m_dir.path() + "/stream.tmp";
            WriteBytes(streamPath, stream);
            ASSERT_TRUE(MergeGridTilesIntoFile(TileFileName(folder.c_str(), "mv", id, 'A'),
                                               streamPath.toStdString(), id,
                                               static_cast<int>(byKey.size())));
            if (indexFiles) {
                std::vector<BRVGridDef> defs;
                for (const TestGridLevel& g : levels) {
                    BRVGridDef d;
                    d.levelId = g.levelId, d.originX = g.originX, d.originY = g.originY;
                    d.maxX = g.maxX, d.maxY = g.maxY, d.tileWidth = g.tileWidth;
                    d.tileHeight = g.tileHeight, d.tileColumns = g.tileColumns;
                    d.tileRows = g.tileRows, d.scale = g.scale;
                    defs.push_back(d);
                }
                ASSERT_TRUE(WriteTileIndexFiles(m_path.toStdString().c_str(), "mv", defs.data(),
                                                static_cast<int>(defs.size()), id, id, false));
            }
        }
        ASSERT_EQ(AddChartSource(m_path.toStdString().c_str(), 1), kAddOk);
        scene.currentSource = 0;
        OpenSceneSource(&scene); // the scene's base: UTM in the folder's zone
    }

    // The key of the tile holding a UTM point on a level of the builder's grid.
    static int KeyAt(int level, int64_t x, int64_t y) {
        const TestGridLevel g = BuilderLevels()[level];
        return static_cast<int>((y - g.originY) / g.tileHeight * g.tileColumns +
                                (x - g.originX) / g.tileWidth);
    }

    // The area around a UTM box: the smallest latitude and longitude range holding its corners.
    struct Area {
        double lat1, lat2, lon1, lon2;
    };
    static Area AreaAround(double e0, double n0, double e1, double n1) {
        Area a{1e9, -1e9, 1e9, -1e9};
        for (double e : {e0, e1})
            for (double n : {n0, n1}) {
                double lat, lon;
                UtmToLatLon(n, e, kBuilderZone, 1, &lat, &lon);
                a.lat1 = std::min(a.lat1, lat), a.lat2 = std::max(a.lat2, lat);
                a.lon1 = std::min(a.lon1, lon), a.lon2 = std::max(a.lon2, lon);
            }
        return a;
    }
    int Prepare(int resolution, const Area& a) {
        return BRV3dlibPrepareSLTiling(&scene, resolution, a.lat1, a.lat2, a.lon1, a.lon2);
    }

    struct Segment {
        std::vector<BRVLLPoint> points;
        int side = 0;
    };
    // Every segment of the next tile.
    std::vector<Segment> ExtractNext() {
        std::vector<Segment> out;
        const int n = BRV3dlibExtractSLDataFromTile(&scene);
        for (int i = 0; i < n; ++i) {
            int count = -1, side = 0;
            BRVLLPoint* p = BRV3dlibGetShoreSegmentFromTile(&scene, i, &count, &side);
            EXPECT_NE(p, nullptr);
            if (!p) continue;
            out.push_back({std::vector<BRVLLPoint>(p, p + count), side});
            BRV3dlibFree(p);
        }
        return out;
    }

    // Every segment of all the prepared tiles; `perTile` gets each extraction's result.
    std::vector<Segment> ExtractAll(int tiles, std::vector<int>* perTile = nullptr) {
        std::vector<Segment> out;
        for (int t = 0; t < tiles; ++t) {
            std::vector<Segment> one = ExtractNext();
            if (perTile) perTile->push_back(static_cast<int>(one.size()));
            out.insert(out.end(), one.begin(), one.end());
        }
        EXPECT_EQ(BRV3dlibExtractSLDataFromTile(&scene), 0); // nothing is left
        return out;
    }

    // A tile of level 12 (400 m, 256 cells) and an area holding all of it (and the parts of
    // its neighbours within 50 m, which hold no tiles).
    static constexpr int kLevel = 12;
    static constexpr int64_t kTileX0 = 401200, kTileY0 = 6001200, kTileSide = 400;
    int PrepareOneTile(const Cells& cells) {
        const int key = KeyAt(kLevel, kTileX0 + 1, kTileY0 + 1);
        WriteFolder({{kLevel, {{key, cells}}}});
        const Area a = AreaAround(kTileX0 - 50, kTileY0 - 50, kTileX0 + kTileSide + 50,
                                  kTileY0 + kTileSide + 50);
        return Prepare(20, a);
    }
    // The tile's cell position as latitude and longitude.
    static BRVLLPoint CellPosition(int x, int y) {
        const double cell = double(kTileSide) / kCells;
        BRVLLPoint p;
        UtmToLatLon(kTileY0 + (y + 0.5) * cell, kTileX0 + (x + 0.5) * cell, kBuilderZone, 1,
                    &p.latitude, &p.longitude);
        return p;
    }

    TempDir m_dir;
    QString m_path;
    BRVScene scene;
};

TEST_F(ShorelineTest, ResolutionChoosesTheLevel) {
    WriteFolder({});
    // 1.2 km across: 4 x 4 tiles of 400 m (level 12), 3 x 3 of 800 m (11), 2 x 2 of 1,600 m (10).
    const Area a = AreaAround(401300, 6001300, 402500, 6002500);
    EXPECT_EQ(Prepare(20, a), 16);
    EXPECT_EQ(Prepare(40, a), 9);
    EXPECT_EQ(Prepare(80, a), 4);
    EXPECT_EQ(Prepare(1, a), 4);
    // None of them holds a tile: each extraction gives nothing and moves on.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(BRV3dlibExtractSLDataFromTile(&scene), 0);
    EXPECT_EQ(BRV3dlibExtractSLDataFromTile(&scene), 0);
}

TEST_F(ShorelineTest, PreparedTilesAreBoundedAndFollowTheArea) {
    WriteFolder({});
    // The builder's whole extent on level 12: 256 x 256 tiles, of which 2,048 are kept.
    const Area all = AreaAround(400000, 6000000, 502400, 6102400);
    EXPECT_EQ(Prepare(20, all), kMaxPreparedShoreTiles);
    // An area outside the levels' extent prepares nothing.
    const Area away = AreaAround(300000, 5000000, 300500, 5000500);
    EXPECT_EQ(Prepare(20, away), 0);
    EXPECT_EQ(BRV3dlibExtractSLDataFromTile(&scene), 0);
}

TEST_F(ShorelineTest, LandBlobGivesItsOutlineAndWaterSide) {
    // A 3 x 3 block of land: the outline runs east along its south row, up, west and back
    // down and ends beside its start; the middle cell, left over, is a segment of its own.
    Cells cells = WaterTile();
    for (int y = 100; y <= 102; ++y)
        for (int x = 100; x <= 102; ++x) PutCell(cells, x, y, kLand);
    const std::vector<Segment> segs = ExtractAll(PrepareOneTile(cells));
    ASSERT_EQ(segs.size(), 2u);
    const int outline[8][2] = {{100, 100}, {101, 100}, {102, 100}, {102, 101},
                               {102, 102}, {101, 102}, {100, 102}, {100, 101}};
    ASSERT_EQ(segs[0].points.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const BRVLLPoint want = CellPosition(outline[i][0], outline[i][1]);
        EXPECT_NEAR(segs[0].points[i].latitude, want.latitude, 2e-7) << i;
        EXPECT_NEAR(segs[0].points[i].longitude, want.longitude, 2e-7) << i;
    }
    // The steps east along the south row look south (side A) into water: side 1.
    EXPECT_EQ(segs[0].side, 1);
    ASSERT_EQ(segs[1].points.size(), 1u);
    EXPECT_NEAR(segs[1].points[0].latitude, CellPosition(101, 101).latitude, 2e-7);
    EXPECT_EQ(segs[1].side, -1);
    // After the last tile, asking for a segment gives nothing.
    int count = 7, side = 0;
    EXPECT_EQ(BRV3dlibGetShoreSegmentFromTile(&scene, 0, &count, &side), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(ShorelineTest, WaterSideFollowsTheShorelineColour) {
    // A straight coast of land along row 50 heading east. Two rows south (side A) lies water;
    // two rows north (side B) water too, or the shoreline colour, which puts the water on A.
    struct Case {
        bool shorelineNorth;
        int side;
    };
    for (const Case c : {Case{false, -1}, Case{true, 1}}) {
        SCOPED_TRACE(c.shorelineNorth);
        Cells cells = WaterTile();
        for (int x = 40; x <= 60; ++x) {
            PutCell(cells, x, 50, kLand);
            if (c.shorelineNorth) PutCell(cells, x, 52, kShoreline);
        }
        Sources() = DataSourceTable{};
        const std::vector<Segment> segs = ExtractAll(PrepareOneTile(cells));
        ASSERT_EQ(segs.size(), 1u);
        EXPECT_EQ(segs[0].points.size(), 21u);
        EXPECT_EQ(segs[0].side, c.side);
    }
}

TEST_F(ShorelineTest, TracingEdgeCases) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> land, shoreline;
        std::vector<size_t> counts; // points of each segment
    };
    std::vector<std::pair<int, int>> ring;
    for (int i = 0; i < 4; ++i) {
        ring.push_back({20 + i, 20});
        ring.push_back({20 + i, 23});
    }
    ring.push_back({20, 21}), ring.push_back({20, 22});
    ring.push_back({23, 21}), ring.push_back({23, 22});
    const Case cases[] = {
        {"lone cell on the edge", {{0, 50}}, {}, {}},
        {"lone cell on the far edge", {{255, 9}}, {}, {}},
        {"lone inner cell", {{50, 50}}, {}, {1}},
        {"diagonal step over open water", {{10, 10}, {11, 11}}, {}, {2}},
        {"diagonal step between shoreline cells",
         {{10, 10}, {11, 11}},
         {{11, 10}, {10, 11}},
         {1, 1}},
        {"ring-2 step over a shoreline cell", {{10, 10}, {12, 10}}, {{11, 10}}, {1, 1}},
        {"ring-2 step over open water", {{10, 10}, {12, 10}}, {}, {2}},
        // The 4 x 4 outline closes beside its start after 12 cells.
        {"closed ring", ring, {}, {12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cells cells = WaterTile();
        for (auto [x, y] : c.land) PutCell(cells, x, y, kLand);
        for (auto [x, y] : c.shoreline) PutCell(cells, x, y, kShoreline);
        Sources() = DataSourceTable{};
        const std::vector<Segment> segs = ExtractAll(PrepareOneTile(cells));
        ASSERT_EQ(segs.size(), c.counts.size());
        for (size_t i = 0; i < segs.size(); ++i) EXPECT_EQ(segs[i].points.size(), c.counts[i]);
    }
}

TEST_F(ShorelineTest, ClosedRingEndsWithinOneCellOfItsStart) {
    // A long closed outline (a 10 x 10 square) returns next to its start and stops there,
    // one cell short of it.
    Cells cells = WaterTile();
    for (int i = 0; i < 10; ++i) {
        PutCell(cells, 30 + i, 30, kLand);
        PutCell(cells, 30 + i, 39, kLand);
        PutCell(cells, 30, 30 + i, kLand);
        PutCell(cells, 39, 30 + i, kLand);
    }
    const std::vector<Segment> segs = ExtractAll(PrepareOneTile(cells));
    ASSERT_EQ(segs.size(), 1u);
    ASSERT_EQ(segs[0].points.size(), 36u);
    const BRVLLPoint start = CellPosition(30, 30), last = CellPosition(30, 31);
    EXPECT_NEAR(segs[0].points.front().latitude, start.latitude, 2e-7);
    EXPECT_NEAR(segs[0].points.back().latitude, last.latitude, 2e-7);
    EXPECT_NEAR(segs[0].points.back().longitude, last.longitude, 2e-7);
}

TEST_F(ShorelineTest, AtMost255SegmentsATile) {
    // 300 lone cells three apart: each a segment of its own; the 256th is not traced.
    Cells cells = WaterTile();
    int placed = 0;
    for (int y = 3; y < 250 && placed < 300; y += 3)
        for (int x = 3; x < 250 && placed < 300; x += 3, ++placed) PutCell(cells, x, y, kLand);
    // The tile itself is the fifth of the nine prepared (rows from the south, west to east).
    ASSERT_EQ(PrepareOneTile(cells), 9);
    for (int t = 0; t < 4; ++t) ASSERT_EQ(BRV3dlibExtractSLDataFromTile(&scene), 0);
    ASSERT_EQ(BRV3dlibExtractSLDataFromTile(&scene), kMaxShoreSegments);
    int count = 0, side = 0;
    BRVLLPoint* last =
        BRV3dlibGetShoreSegmentFromTile(&scene, kMaxShoreSegments - 1, &count, &side);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(count, 1);
    BRV3dlibFree(last);
    count = 5;
    EXPECT_EQ(BRV3dlibGetShoreSegmentFromTile(&scene, kMaxShoreSegments, &count, &side), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(ShorelineTest, LandOutsideTheAreaIsLeftOut) {
    // Two blocks in one tile; the area ends between them, so only the western one is traced.
    Cells cells = WaterTile();
    for (int y = 100; y < 104; ++y) {
        PutCell(cells, 20, y, kLand), PutCell(cells, 21, y, kLand);
        PutCell(cells, 220, y, kLand), PutCell(cells, 221, y, kLand);
    }
    const int key = KeyAt(kLevel, kTileX0 + 1, kTileY0 + 1);
    WriteFolder({{kLevel, {{key, cells}}}});
    const Area west =
        AreaAround(kTileX0 - 50, kTileY0 - 50, kTileX0 + 200, kTileY0 + kTileSide + 50);
    const std::vector<Segment> all = ExtractAll(Prepare(20, west));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].points.size(), 8u);
    EXPECT_LT(all[0].points[0].longitude, CellPosition(128, 0).longitude);
}

TEST_F(ShorelineTest, TileWithoutLandColourGivesNothing) {
    // Land drawn in a code with a depth, and a code outside the list: no land colour.
    Cells cells = WaterTile();
    PutCell(cells, 50, 50, SymbolCode(5));
    PutCell(cells, 60, 60, kOutside);
    std::vector<int> perTile;
    EXPECT_TRUE(ExtractAll(PrepareOneTile(cells), &perTile).empty());
    EXPECT_EQ(perTile.size(), 9u);
}

TEST_F(ShorelineTest, BadTilesGiveNothingAndTheCursorMovesOn) {
    Cells good = WaterTile();
    PutCell(good, 50, 50, kLand);
    std::mt19937 random(46);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        Sources() = DataSourceTable{};
        QDir(m_path).removeRecursively();
        QDir().mkpath(m_path);
        const int k0 = KeyAt(kLevel, kTileX0 + 1, kTileY0 + 1);
        RawPayload bad;
        bad.bytes.resize(1 + random() % 4000);
        for (uint8_t& b : bad.bytes) b = static_cast<uint8_t>(random());
        // Tiles west to east: good, bad, good (the keys of one row).
        const int k1 = k0 + 1, k2 = k0 + 2;
        WriteFolder({{kLevel, {{k0, good}, {k2, good}}}}, false, {{kLevel, {{k1, bad}}}});
        const bool truncate = round % 3 == 2;
        if (truncate) {
            // The tile file cut short: its footer is gone and no tile of it loads.
            const std::string file =
                TileFileName((m_path.toStdString() + "/").c_str(), "mv", 40, 'A');
            QFile f(QString::fromStdString(file));
            ASSERT_TRUE(f.resize(static_cast<qint64>(random() % f.size())));
        }
        const Area a = AreaAround(kTileX0 + 50, kTileY0 + 60, kTileX0 + 3 * kTileSide - 50,
                                  kTileY0 + kTileSide - 60);
        ASSERT_EQ(Prepare(20, a), 3);
        const int want = truncate ? 0 : 1;
        EXPECT_EQ(BRV3dlibExtractSLDataFromTile(&scene), want);
        EXPECT_EQ(BRV3dlibExtractSLDataFromTile(&scene), 0);
        EXPECT_EQ(BRV3dlibExtractSLDataFromTile(&scene), want);
        EXPECT_EQ(BRV3dlibExtractSLDataFromTile(&scene), 0);
    }
}

TEST_F(ShorelineTest, DumpGoesIntoAPrivateFolder) {
    // A level-13 tile (200 m) at the area's first corner with one cell of each kind.
    Cells cells = WaterTile();
    PutCell(cells, 0, 0, kLand);
    PutCell(cells, 1, 0, kShoreline);
    PutCell(cells, 2, 0, kOutside);
    PutCell(cells, 3, 0, SymbolCode(150)); // the band 49 to 50
    const Area a = AreaAround(401210, 6001210, 401290, 6001290);
    WriteFolder({});
    int64_t first[2];
    {
        double p[2] = {a.lon1, a.lat1};
        LatLonToSceneBase(kBuilderZone, 1, p);
        first[0] = static_cast<int64_t>(std::floor(p[0]));
        first[1] = static_cast<int64_t>(std::floor(p[1]));
    }
    const int key = KeyAt(13, first[0], first[1]);
    Sources() = DataSourceTable{};
    WriteFolder({{13, {{key, cells}}}});
    const QByteArray tmp = m_dir.path().toUtf8();
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string saved = oldTmp ? oldTmp : "";
    setenv("TMPDIR", tmp.constData(), 1);
    EXPECT_EQ(Prepare(kShoreDumpResolution, a), 0);
    if (oldTmp)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    const std::string folder = ShoreDumpFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(QFileInfo(QString::fromStdString(folder)).absolutePath(), m_dir.path());
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const Bytes dump = FileBytes(QString::fromStdString(folder + "/grid.bin"));
    ASSERT_EQ(dump.size(), 4 * 8 + 4 + 8 + kTileCells * 8);
    CArchive ar(dump.data(), dump.size());
    EXPECT_EQ(ar.ReadDouble(), a.lat1);
    EXPECT_EQ(ar.ReadDouble(), a.lat2);
    EXPECT_EQ(ar.ReadDouble(), a.lon1);
    EXPECT_EQ(ar.ReadDouble(), a.lon2);
    const int32_t extent = ar.ReadInt32();
    EXPECT_NEAR(extent, 1 + 80 * std::sqrt(2.0) * 2.56, 10); // the diagonal, 2.56 a unit
    EXPECT_EQ(ar.ReadInt32(), -12);
    EXPECT_EQ(ar.ReadInt32(), key);
    const int32_t want[5][2] = {{0, 0}, {-10, -10}, {-11, -11}, {49, 50}, {10, 0}};
    for (const auto& w : want) {
        EXPECT_EQ(ar.ReadInt32(), w[0]);
        EXPECT_EQ(ar.ReadInt32(), w[1]);
    }
    // The dump never writes through a link or over a file that is there.
    const std::string link = m_dir.fileStd("link.bin");
    const std::string target = m_dir.fileStd("target.bin");
    WriteBytes(QString::fromStdString(target), Bytes{1, 2, 3});
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const uint8_t data[4] = {9, 9, 9, 9};
    EXPECT_FALSE(platform::WriteNewFile(link, data, sizeof data));
    EXPECT_FALSE(platform::WriteNewFile(target, data, sizeof data));
    EXPECT_EQ(FileBytes(QString::fromStdString(target)), (Bytes{1, 2, 3}));
}

// ---------------------------------------------------------------------------------------------
// Whole area

TEST_F(ShorelineTest, ControlOperations) {
    WriteFolder({}, false);
    EXPECT_EQ(BRV3dlibSaveShorelineInit(&scene, 1), -1); // the source cannot follow contours
    EXPECT_EQ(BRV3dlibSaveShorelineInit(&scene, 3), 0);
    EXPECT_FALSE(AddShorePoint(1, 1));
    Sources() = DataSourceTable{};
    WriteFolder({}, true);
    EXPECT_EQ(BRV3dlibSaveShorelineInit(&scene, 1), 1);
    EXPECT_EQ(BRV3dlibSaveShorelineInit(&scene, 3), 1);
    EXPECT_TRUE(AddShorePoint(1, 1));
    EXPECT_EQ(BRV3dlibSaveShorelineInit(&scene, 0), 1);
    EXPECT_EQ(CollectedShorePointCount(), 0);
    EXPECT_EQ(BRV3dlibSaveShorelineInit(&scene, 9), 1);
    EXPECT_EQ(BRV3dlibSaveShorelineInit(nullptr, 1), 0);
    // The buffer takes 65,535 points and no more.
    for (int i = 0; i < kMaxCollectedShorePoints; ++i) ASSERT_TRUE(AddShorePoint(i % 300, i / 300));
    EXPECT_FALSE(AddShorePoint(0, 0));
    EXPECT_EQ(BRV3dlibSaveShorelineInit(&scene, 2), 1);
    EXPECT_EQ(BRV3dlibSaveShorelineInit(&scene, 3), 0);
    EXPECT_EQ(BRV3dlibGetNumShoreSegments(&scene), 0);
}

TEST_F(ShorelineTest, WholeAreaTracesRingsFromTheOutside) {
    WriteFolder({}, true);
    ASSERT_EQ(ShorelineControl(&scene, 1), 1);
    // A row of five cells along the top and a lone cell in the middle of the bottom row: the
    // raster is 5 x 5; the walk up the left column finds the row's west end first, the lone
    // cell only on the bottom row, walked last.
    for (int x = 0; x < 5; ++x) AddShorePoint(100 + x, 200);
    AddShorePoint(102, 204);
    ASSERT_EQ(BRV3dlibGetNumShoreSegments(&scene), 2);
    int count = 0;
    const int32_t* a = ShoreSegmentPoints(0, &count);
    ASSERT_EQ(count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a[2 * i], 100 + i);
        EXPECT_EQ(a[2 * i + 1], 200);
    }
    const int32_t* b = ShoreSegmentPoints(1, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(b[0], 102);
    EXPECT_EQ(b[1], 204);
    // Positions come back for each point, null past the count.
    int side = 0;
    BRVLLPoint* p = BRV3dlibGetShoreSegment(&scene, 0, &count, &side);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(side, -1); // no depth texts either side
    BRV3dlibFree(p);
    count = 3;
    EXPECT_EQ(BRV3dlibGetShoreSegment(&scene, 2, &count, &side), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(ShorelineTest, WholeAreaWaterSideFromDepthsNearby) {
    // A level-9 tile (scale 100): land south of its middle row, 10 ft north of it, or the other
    // way round. A chain heading east along the middle probes 200 units (twice the scale) to
    // its right and left; the deeper side leads.
    struct Case {
        bool waterNorth;
        int side;
    };
    for (const Case c : {Case{true, 1}, Case{false, -1}}) {
        SCOPED_TRACE(c.waterNorth);
        Cells cells(kCells * kCells);
        for (int y = 0; y < kCells; ++y)
            for (int x = 0; x < kCells; ++x)
                PutCell(cells, x, y, (y >= 128) == c.waterNorth ? kWater : kLand);
        Sources() = DataSourceTable{};
        WriteFolder({{9, {{0, cells}}}}, true, {}, true);
        scene.mode = kModeLegacy2d;
        scene.scale = 100.0f;
        ASSERT_EQ(ShorelineControl(&scene, 1), 1);
        for (int x = 401000; x <= 401010; ++x) AddShorePoint(x, 6001600);
        ASSERT_EQ(BRV3dlibGetNumShoreSegments(&scene), 1);
        int count = 0, side = 0;
        BRVLLPoint* p = BRV3dlibGetShoreSegment(&scene, 0, &count, &side);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(count, 11);
        EXPECT_EQ(side, c.side);
        BRV3dlibFree(p);
    }
}

TEST_F(ShorelineTest, WholeAreaRasterLimit) {
    WriteFolder({}, true);
    ASSERT_EQ(ShorelineControl(&scene, 1), 1);
    // 8,001 x 8,001 cells fit; 10,001 x 10,001 (above 64 Mi) trace nothing.
    AddShorePoint(0, 0);
    AddShorePoint(8000, 8000);
    EXPECT_EQ(TraceShoreSegments(&scene), 2);
    ASSERT_EQ(ShorelineControl(&scene, 0), 1);
    AddShorePoint(-5000, 0);
    AddShorePoint(5000, 10000);
    EXPECT_EQ(TraceShoreSegments(&scene), 0);
    AddShorePoint(INT32_MIN, INT32_MIN);
    AddShorePoint(INT32_MAX, INT32_MAX);
    EXPECT_EQ(TraceShoreSegments(&scene), 0);
}

TEST_F(ShorelineTest, FramePreparationGathersLandCells) {
    // A level-9 tile (3,200 m) with a 10 x 10 block of land, viewed whole without textures.
    Cells cells = WaterTile();
    for (int y = 120; y < 130; ++y)
        for (int x = 120; x < 130; ++x) PutCell(cells, x, y, kLand);
    const int key = KeyAt(9, 401601, 6001601);
    WriteFolder({{9, {{key, cells}}}}, true, {}, true);
    scene.mode = kModeLegacy2d;
    ASSERT_TRUE(ResizeChartTileCache(&scene, 16));
    ASSERT_EQ(ShorelineControl(&scene, 1), 1);
    FrameRequest r;
    UtmToLatLon(6001560, 401560, kBuilderZone, 1, &r.cameraLat, &r.cameraLon);
    r.width = r.height = 400;
    r.scale = 105.0; // level 9 (scale 100) serves it

    r.textures = false;
    std::vector<FrameTile> out;
    PrepareViewTiles(&scene, r, &out);
    // Each land cell is 12.5 m: 10 x 10 cells fall on a few pixels of the view, which the
    // tracing chains.
    const int collected = CollectedShorePointCount();
    EXPECT_GT(collected, 0);
    // The next frame gathers afresh rather than adding to the last one's points.
    PrepareViewTiles(&scene, r, &out);
    EXPECT_EQ(CollectedShorePointCount(), collected);
    EXPECT_GE(TraceShoreSegments(&scene), 1);
    int count = 0;
    const int32_t* p = ShoreSegmentPoints(0, &count);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < count; ++i) {
        EXPECT_GE(p[2 * i], 0);
        EXPECT_LE(p[2 * i], 400);
        EXPECT_GE(p[2 * i + 1], 0);
        EXPECT_LE(p[2 * i + 1], 400);
    }
    // Without gathering no point is collected.
    ASSERT_EQ(ShorelineControl(&scene, 2), 1);
    EXPECT_EQ(CollectedShorePointCount(), 0);
}

} // namespace
