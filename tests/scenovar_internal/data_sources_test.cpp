// The source table's readers, coverage and removal, and damaged chart folders and lake lists.
#include "scenovar/data/coordinates.h"
#include "scenovar/data/county_table.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/lake_list.h"
#include "scenovar/data/source_coverage.h"
#include "scenovar/data/tile_index.h"
#include "scenovar/scene/BRV3dCreateScene.h"

#include "support/chart_folder_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <random>
#include <thread>

using namespace scenovar;
using namespace testsupport;

namespace {

// Starts and ends every test with an empty source table.
class SourceTable : public ::testing::Test {
protected:
    // Sources() returns one table shared by all tests in the process, so an entry left behind
    // would shift the entry numbers the next test expects. A fatal failure here also keeps the
    // test body from running.
    void SetUp() override {
        Sources() = DataSourceTable{};
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { Sources() = DataSourceTable{}; }

    QString Dir() const { return m_dir.path(); }
    // Absolute name of a file in the test's folder, as the std::string the readers take.
    std::string Path(const QString& name) const {
        return (m_dir.path() + "/" + name).toStdString();
    }

    // GoogleTest builds a new fixture object for each test, so folder names need to be unique only
    // within one test.
    TempDir m_dir;
};

using SetupTail = SourceTable;

// The bytes after the first 24 have no tag, so their number alone selects the layout. In the last
// case the label byte 0 gives no acres, the little-endian bytes 5, 0, 0, 0 give hemisphere 5, and
// the two 9s are ignored.
TEST_F(SetupTail, LengthTellsTheTailApart) {
    const struct {
        Bytes tail;
        int hemisphere, acres;
    } cases[] = {
        {{}, 1, 0},                        // 24 bytes
        {{2}, 1, 1},                       // label byte above 1: acres
        {{1}, 1, 0},                       // label byte 1
        {{7, 7}, 1, 0},                    // 2 or 3 bytes: ignored
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1, 0}, // 28 bytes: the hemisphere
        {{2, 0, 0, 0, 0}, 0, 1},           // 29 bytes: label byte first, then the hemisphere
        {{0, 5, 0, 0, 0, 9, 9}, 5, 0},     // longer: the same
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail.size());
        // The two one-byte tails both use folder t1, so the second case depends on its setup file
        // replacing the first one's.
        const std::string path =
            MakeTileFolder(Dir(), "t" + QString::number(c.tail.size()) + "/Brevantix", 15, {},
                           FourLevels(), c.tail);
        BRVDataSource& s = Sources().sources[3];
        // Neither 99 is an expected result, so the defaults 1 and 0 pass only if the open writes
        // them itself when the tail leaves them out.
        s.hemisphere = 99;
        s.areaInAcres = 99;
        // A successful open returns the zone from the setup file, here 15; a failed one returns
        // -1.
        EXPECT_EQ(OpenChartSource(3, path.c_str()), 15);
        EXPECT_EQ(s.hemisphere, c.hemisphere);
        EXPECT_EQ(s.areaInAcres, c.acres);
        EXPECT_STREQ(s.prefix, "mv");
        EXPECT_STREQ(s.name, "TESTCHART1");
        EXPECT_EQ(s.lastLetter, 'B');
        EXPECT_EQ(s.firstDepthLevel, 3);
        // The stored folder ends in a slash, so file names can be appended to it directly.
        EXPECT_EQ(s.folder, path + "/");
    }
}

// All cases reopen entry 2, so a flag that is not cleared would carry over. The metric flag set by
// the fourth case must be 0 again in the fifth, whose file has no markers.
TEST_F(SourceTable, GridDefinitionMarkersInEitherOrder) {
    const struct {
        std::vector<uint32_t> markers;
        int isotrace, metric;
    } cases[] = {
        {{kMarkerMetricEncoded, kMarkerIsotrace}, 1, 1},
        {{kMarkerIsotrace, kMarkerMetricEncoded}, 1, 1},
        {{7, kMarkerIsotrace}, 1, 0},
        {{kMarkerMetricEncoded}, 0, 1}, // the second marker missing
        {{}, 0, 0},                     // both flags cleared before reading
    };
    BRVDataSource& s = Sources().sources[2];
    int n = 0;
    for (const auto& c : cases) {
        // n is incremented here for the folder name, so the failure messages below number the
        // cases from 1.
        const std::string path =
            MakeTileFolder(Dir(), QString::number(n++) + "/Brevantix", 33, c.markers);
        ASSERT_EQ(OpenChartSource(2, path.c_str()), 33);
        EXPECT_EQ(s.isotraceCapable, c.isotrace) << n;
        EXPECT_EQ(s.metricEncoded, c.metric) << n;
        // The markers follow the levels in the file; whatever markers a case has, the four levels
        // must still be read whole, up to the last one.
        EXPECT_EQ(s.levelCount, 4);
        EXPECT_EQ(s.levels[3].levelId, 40);
        EXPECT_EQ(s.levels[3].scale, 10.0);
    }
}

TEST_F(SourceTable, LevelCountsTheTableOrTheFileCannotHold) {
    const std::vector<TestGridLevel> four = FourLevels();
    // The file holds four levels, so 5 is the smallest count that runs past its end. 0x80000000
    // and 0xFFFFFFFF turn negative in a signed 32-bit integer and would slip under a check of the
    // upper limit alone. The array is 64 bits wide so that these values can be written as they
    // are.
    const int64_t counts[] = {21, 0x7FFFFFFF, 0x80000000LL, 0xFFFFFFFFLL, 5};
    for (int64_t count : counts) {
        const std::string path = MakeTileFolder(Dir(), QString::number(count) + "/Brevantix", 33);
        // Replaces the valid grid definition with one that has the same four levels but the false
        // count.
        WriteBytes(QString::fromStdString(path + "/mvgrddef.bin"), GridDefBytes(four, {}, count));
        EXPECT_EQ(OpenChartSource(1, path.c_str()), -1) << count;
        EXPECT_EQ(AddChartSource(path.c_str(), 1), kAddUnusable) << count;
    }
    // A refused folder must not be counted, or later code would read an entry without valid
    // levels.
    EXPECT_EQ(Sources().count, 0);
}

TEST_F(SourceTable, ALevelIdWithoutANegatedKeyRefusesTheFile) {
    // A Web-Mercator scene keys a level by its negated id: INT32_MIN has none.
    for (const int32_t id : {INT32_MIN, INT32_MIN + 1}) {
        std::vector<TestGridLevel> levels = FourLevels();
        levels[2].levelId = id;
        const std::string path =
            MakeTileFolder(Dir(), QString::number(id) + "/Brevantix", 0, {}, levels);
        if (id == INT32_MIN) {
            EXPECT_EQ(OpenChartSource(1, path.c_str()), -1);
            EXPECT_EQ(AddChartSource(path.c_str(), 1), kAddUnusable);
            continue;
        }
        // The refused file left the table empty, so this folder becomes entry 0, the source the
        // new scene uses.
        ASSERT_EQ(AddChartSource(path.c_str(), 1), kAddOk);
        BRVScene scene;
        scene.baseZone = 0;
        SelectGridLevel(&scene, 2);
        EXPECT_EQ(scene.level.levelKey, INT32_MAX);
    }
}

TEST_F(SourceTable, AFullTableWithUncountedStoresRefusesTheAdd) {
    // After a removal below 11 the chart stores stay in their entries but are not counted.
    ASSERT_EQ(AddChartSource(MakeTileFolder(Dir(), "base/Brevantix", 0).c_str(), 1), kAddOk);
    // Fills all remaining entries, so that no entry is free when the count drops.
    for (int i = 1; i < kMaxDataSources; ++i)
        ASSERT_EQ(AddChartSource(MakeChartStore(Dir(), "s" + QString::number(i)).c_str(), 1),
                  kAddOk);
    RemoveChartSource(2);
    EXPECT_EQ(Sources().count, 1);
    // The count is 1 here although every entry is taken. An add that trusted the count would
    // overwrite a store, so a free entry has to be found by its empty path.
    EXPECT_EQ(AddChartSource(MakeTileFolder(Dir(), "x/Brevantix", 33).c_str(), 1), kAddRefused);
    for (const BRVDataSource& s : Sources().sources) EXPECT_NE(s.path[0], '\0');
}

TEST_F(SourceTable, ANewSourceInheritsNothingOfARemovedOne) {
    ASSERT_EQ(AddChartSource(MakeTileFolder(Dir(), "base/Brevantix", 0).c_str(), 1), kAddOk);
    ASSERT_EQ(
        AddChartSource(MakeTileFolder(Dir(), "isr/Brevantix", 33, {kMarkerIsotrace}).c_str(), 1),
        kAddOk);
    // Frees entry 1, which held four levels and the isotrace flag. The store added next takes the
    // same entry, so anything not reset would show up in it.
    RemoveChartSource(11);
    ASSERT_EQ(AddChartSource(MakeChartStore(Dir(), "store").c_str(), 1), kAddOk);
    const BRVDataSource& store = Sources().sources[1];
    EXPECT_EQ(store.kind, kSourceChartStore);
    EXPECT_EQ(store.isotraceCapable, 0);
    EXPECT_EQ(store.levelCount, 0);
    EXPECT_EQ(store.zone, 0); // no setup file: the Web-Mercator grid, not a zone of -1
}

TEST_F(SourceTable, GridLevelsForAScaleAndById) {
    ASSERT_EQ(AddChartSource(MakeTileFolder(Dir(), "w/Brevantix", 0).c_str(), 1), kAddOk);
    const struct {
        double scale;
        int level;
    } cases[] = {{500.0, 0}, {100.0, 0}, {99.0, 1}, {20.0, 2}, {11.0, 3}, {1.0, 3}};
    // A scale beyond either end gets the nearest end level: 500.0 gives level 0 and 1.0 gives
    // level 3. The limit itself belongs to the level: 100.0 still gives 0, while 99.0 gives 1.
    for (const auto& c : cases) EXPECT_EQ(GridLevelForScale(0, c.scale), c.level) << c.scale;
    // The result 0 is also a valid level index, so it does not tell a caller that the source has
    // any levels.
    EXPECT_EQ(GridLevelForScale(5, 1.0), 0); // no levels

    BRVScene* scene = CreateScene(kMode2d);
    ASSERT_NE(scene, nullptr);
    scene->baseZone = 0;
    // The return value is 1 for found and 0 for not found, not a level index.
    EXPECT_EQ(SelectGridLevelById(scene, 20), 1);
    EXPECT_EQ(scene->level.levelKey, -20); // negated for Web-Mercator
    EXPECT_EQ(scene->level.tileWidth, 20000);
    EXPECT_EQ(scene->level.scale, 20.0);
    EXPECT_EQ(scene->level.maxY, 6100000);
    // No level has id 21. The call reports 0 and must leave the selected level alone, so the key
    // is still -20 afterwards.
    EXPECT_EQ(SelectGridLevelById(scene, 21), 0);
    EXPECT_EQ(scene->level.levelKey, -20);
    // The sign of the key follows the scene's base zone, not the source's zone: the source is
    // still the Web-Mercator one, yet with zone 33 the level with id 40 gets key 40.
    scene->baseZone = 33;
    SelectGridLevel(scene, 3);
    EXPECT_EQ(scene->level.levelKey, 40);
    EXPECT_EQ(scene->level.tileColumns, 4);
    DestroyScene(scene);
}

// The four-byte tail sets hemisphere 0, which differs from the default of 1. Finding 0 and zone 32
// in the scene therefore shows that InitScene took both from the opened source.
TEST_F(SourceTable, LegacySceneOpensItsSource) {
    ASSERT_EQ(
        AddChartSource(
            MakeTileFolder(Dir(), "u/Brevantix", 32, {}, FourLevels(), {0, 0, 0, 0}).c_str(), 1),
        kAddOk);
    BRVScene* scene = CreateScene(kModeLegacy2d);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(InitScene(scene, nullptr), 0);
    EXPECT_EQ(scene->baseZone, 32);
    EXPECT_EQ(scene->hemisphere, 0);
    DestroyScene(scene);
}

TEST_F(SourceTable, TileIndexFileReader) {
    TileIndexRect rects[kMaxTileIndexRecords];
    std::vector<TestRect> three = {{1, 2, 3, 4}, {5, 6, 7, 8}, {-9, -10, 11, 12}};
    Bytes bytes = TileIndexBytes(three);
    // Three records of 16 bytes and these 5 make 53 bytes, and the reader must report 3 whole
    // records.
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5}); // a cut record is not counted
    WriteBytes(Dir() + "/three.bin", bytes);
    ASSERT_EQ(ReadTileIndexRecords(Path("three.bin"), rects), 3);
    EXPECT_EQ(rects[2].xmin, -9);
    EXPECT_EQ(rects[2].ymax, 12);

    // One read of 512 bytes: 32 records at most.
    WriteBytes(Dir() + "/forty.bin", TileIndexBytes(std::vector<TestRect>(40, {1, 1, 2, 2})));
    // Forty records take 640 bytes, so the last eight lie beyond the single read and are dropped
    // without an error.
    EXPECT_EQ(ReadTileIndexRecords(Path("forty.bin"), rects), 32);
    WriteBytes(Dir() + "/empty.bin", {});
    EXPECT_EQ(ReadTileIndexRecords(Path("empty.bin"), rects), 0);
    // A missing file gives 0 like an empty one, so callers can treat both as a level without
    // rectangles.
    EXPECT_EQ(ReadTileIndexRecords(Path("missing.bin"), rects), 0);
    EXPECT_EQ(ReadTileIndexRecords(Dir().toStdString(), rects), 0); // a folder
    // The name is the folder with its slash, the prefix, the level id and X.bin. The folder must
    // already end in a slash, as none is added.
    EXPECT_EQ(TileIndexFileName("/c/Brevantix/", "mv", 640), "/c/Brevantix/mv640X.bin");
}

// Coverage: a source in slot 1 with ten levels (ids 1..10) and index files per level.
class Coverage : public SourceTable {
protected:
    // Prepares entry 1 directly instead of through AddChartSource, so entry 0 and the count stay
    // as they are. Path, kind and zone are therefore set by hand. The ids run from 1 to 11, giving
    // level indexes 0 to 10; index 10 is needed for the fine coverage flag.
    std::string Source(int zone, int hemisphere = 1) {
        std::vector<TestGridLevel> levels;
        for (int id = 1; id <= 11; ++id) {
            TestGridLevel g = FourLevels()[0];
            g.levelId = id;
            levels.push_back(g);
        }
        // Four bytes after the fixed part are read as the hemisphere alone.
        Bytes tail = Stored([&](CArchive& ar) { ar.WriteInt32(hemisphere); });
        m_folder = MakeTileFolder(Dir(), "c/Brevantix", zone, {}, levels, tail);
        std::strcpy(Sources().sources[1].path, m_folder.c_str());
        Sources().sources[1].kind = kSourceTileFolder;
        EXPECT_EQ(OpenChartSource(1, m_folder.c_str()), zone);
        Sources().sources[1].zone = zone;
        return m_folder;
    }
    // Index file of level index n (level id n + 1).
    void Index(int n, const std::vector<TestRect>& rects) {
        // Files are named by level id, not by index, so Index(8, ...) writes mv9X.bin. Source must
        // have run first, because it sets m_folder.
        WriteBytes(QString::fromStdString(m_folder + "/mv" + std::to_string(n + 1) + "X.bin"),
                   TileIndexBytes(rects));
    }
    // The four values are south, north, west and east, in degrees.
    const float* Box() const { return Sources().sources[1].coverage; }
    // The conversion works in place and leaves longitude first, so the two results are swapped on
    // the way out. Expected values come from this same conversion: the tests check which points
    // are chosen, not the projection.
    static void ToGeo(int zone, double x, double y, double* lat, double* lon) {
        double p[2] = {x, y};
        BaseToGeoInPlace(zone, 1, p);
        *lon = p[0];
        *lat = p[1];
    }

    std::string m_folder;
};

TEST_F(Coverage, WithoutRectangles) {
    Source(33);
    // No index file has been written, so there is nothing to derive bounds from and a UTM source
    // gets nearly the whole world.
    ComputeSourceCoverage(1, 1);
    EXPECT_EQ(Box()[0], -85.0f);
    EXPECT_EQ(Box()[1], 85.0f);
    EXPECT_EQ(Box()[2], -180.0f);
    EXPECT_EQ(Box()[3], 180.0f);

    // A Web-Mercator source keeps the bounds it had.
    Source(0);
    // Four values that no fallback would produce, so the byte comparison shows that the bounds
    // were not written at all.
    const float had[4] = {1, 2, 3, 4};
    std::memcpy(Sources().sources[1].coverage, had, sizeof had);
    ComputeSourceCoverage(1, 1);
    EXPECT_EQ(std::memcmp(Box(), had, sizeof had), 0);
}

TEST_F(Coverage, WebMercatorCornersOfEveryRectangle) {
    Source(0);
    double lat, lon, x, y;
    // Pixel position of 50 degrees north, 10 degrees east at zoom level 20. It is cut to whole
    // numbers because index records hold 32-bit integers.
    MercatorLatLonToPixel(20, 50.0, 10.0, &x, &y);
    const int32_t x0 = int32_t(x), y0 = int32_t(y);
    // The second rectangle extends the first to the southwest, so the union runs from x0 - 20000,
    // y0 - 10000 to x0 + 100000, y0 + 50000. No single rectangle gives the expected box.
    Index(8, {{x0, y0, x0 + 100000, y0 + 50000}, {x0 - 20000, y0 - 10000, x0, y0}});
    // A tiny rectangle in the finer file; the plain flag 1 must not read it.
    Index(10, {{x0, y0, x0 + 1, y0 + 1}});
    ComputeSourceCoverage(1, 1);
    ToGeo(0, x0 - 20000, y0 - 10000, &lat, &lon);
    EXPECT_FLOAT_EQ(Box()[0], float(lat));
    EXPECT_FLOAT_EQ(Box()[2], float(lon));
    ToGeo(0, x0 + 100000, y0 + 50000, &lat, &lon);
    EXPECT_FLOAT_EQ(Box()[1], float(lat));
    EXPECT_FLOAT_EQ(Box()[3], float(lon));
    EXPECT_GT(Box()[1], Box()[0]); // northward y

    // The add flag -99 reads index file 10.
    ComputeSourceCoverage(1, kCoverageFineFlag);
    // The eastern edge moves from x0 + 100000 to x0 + 1, which shows that the other index file was
    // read.
    ToGeo(0, x0 + 1, y0 + 1, &lat, &lon);
    EXPECT_FLOAT_EQ(Box()[3], float(lon));
}

TEST_F(Coverage, UtmEdgeMidpointsAndFilteredCorners) {
    Source(33);
    Index(8, {{400000, 6000000, 500000, 6100000}, {450000, 6050000, 600000, 6200000}});
    ComputeSourceCoverage(1, 1);
    // The union box 400000..600000 x 6000000..6200000 straddles the central meridian (easting
    // 500000): the southern corners lie furthest south, the northern midpoint furthest north.
    double lat, lon;
    ToGeo(33, 400000, 6000000, &lat, &lon);
    EXPECT_FLOAT_EQ(Box()[0], float(lat));
    // Meridians converge towards the pole, so 100 km west of the central meridian spans more
    // degrees at northing 6200000 than at 6000000. The northwestern corner therefore sets the
    // western bound.
    ToGeo(33, 400000, 6200000, &lat, &lon);
    EXPECT_FLOAT_EQ(Box()[2], float(lon));
    // Easting 500000 is the middle of 400000 and 600000 and lies on the central meridian, where a
    // line of constant northing reaches its highest latitude. Corners alone would give a northern
    // bound that is too low.
    ToGeo(33, 500000, 6200000, &lat, &lon);
    EXPECT_FLOAT_EQ(Box()[1], float(lat));

    // Past the pole the corners convert beyond 90 degrees and are ignored; the midpoint of the
    // northern edge still counts.
    Index(8, {{300000, 9000000, 700000, 10600000}});
    double cornerLat, cornerLon, midLat, midLon;
    ToGeo(33, 300000, 10600000, &cornerLat, &cornerLon);
    ToGeo(33, 500000, 10600000, &midLat, &midLon);
    // Checks the premise: if this corner converted to less than 90 degrees, the filter would have
    // nothing to reject and the test would prove nothing.
    ASSERT_GE(std::fabs(cornerLat), 90.0);
    ComputeSourceCoverage(1, 1);
    // Rebuilds the northern bound independently: the highest latitude among the four edge
    // midpoints and those corners that convert to less than 90 degrees.
    double expectNorth = -1e9;
    for (const double my : {9800000.0, 9000000.0, 10600000.0}) {
        double a, b;
        for (const double mx : {300000.0, 500000.0, 700000.0}) {
            // True when exactly one coordinate is a middle value: 500000 between 300000 and
            // 700000, or 9800000 between 9000000 and 10600000. That keeps the four edge midpoints
            // and skips the center, where both are, and the corners, where neither is.
            const bool edgeMid = (mx == 500000.0) != (my == 9800000.0);
            if (!edgeMid) continue;
            ToGeo(33, mx, my, &a, &b);
            expectNorth = std::max(expectNorth, a);
        }
    }
    for (const double cy : {9000000.0, 10600000.0})
        for (const double cx : {300000.0, 700000.0}) {
            double a, b;
            ToGeo(33, cx, cy, &a, &b);
            // Only corners go through the 90-degree filter; the midpoints above are taken as they
            // convert.
            if (std::fabs(a) < 90.0) expectNorth = std::max(expectNorth, a);
        }
    EXPECT_FLOAT_EQ(Box()[1], float(expectNorth));
    EXPECT_NE(Box()[1], float(cornerLat));
}

TEST_F(Coverage, SourceOneRetriesCoarserIndexFilesForAnInvertedRectangle) {
    Source(33);
    // Inverted on both axes: the first corner has the larger x and y. The next file is inverted in
    // y only, so testing x alone would stop there. Index 6 is the first proper rectangle on the
    // way down from 8.
    Index(8, {{700000, 7000000, 600000, 6900000}});
    Index(7, {{600000, 6900000, 700000, 6800000}});
    Index(6, {{400000, 6000000, 500000, 6100000}});
    ComputeSourceCoverage(1, 1);
    double lat, lon;
    ToGeo(33, 400000, 6000000, &lat, &lon);
    EXPECT_FLOAT_EQ(Box()[0], float(lat));
    // Here the eastern edge lies on the central meridian, so the northeastern corner is the
    // northernmost point of the box.
    ToGeo(33, 500000, 6100000, &lat, &lon);
    EXPECT_FLOAT_EQ(Box()[1], float(lat));

    // Another source number takes the inverted rectangle as it is.
    Sources().sources[2] = Sources().sources[1];
    ComputeSourceCoverage(2, 1);
    // Northing 6900000 lies near 62 degrees and 6000000 near 54, so a southern bound above 60 can
    // only come from the inverted rectangle of index 8.
    EXPECT_GT(Sources().sources[2].coverage[0], 60.0f);
}

TEST_F(Coverage, TheCoverageIsThatOfTheEntryFilledNotOfTheCount) {
    // A chart store left uncounted in entry 1 by a removal: the next tile folder fills entry 2
    // while one source is counted.
    ASSERT_EQ(AddChartSource(MakeTileFolder(Dir(), "base/Brevantix", 0).c_str(), 1), kAddOk);
    ASSERT_EQ(AddChartSource(MakeChartStore(Dir(), "store").c_str(), 1), kAddOk);
    RemoveChartSource(2);
    ASSERT_EQ(Sources().count, 1);
    std::vector<TestGridLevel> levels;
    for (int id = 1; id <= 11; ++id) {
        TestGridLevel g = FourLevels()[0];
        g.levelId = id;
        levels.push_back(g);
    }
    const std::string folder = MakeTileFolder(Dir(), "t/Brevantix", 33, {}, levels);
    // Level id 9 is level index 8, the file read for the plain add flag.
    WriteBytes(QString::fromStdString(folder + "/mv9X.bin"),
               TileIndexBytes({{400000, 6000000, 500000, 6100000}}));
    ASSERT_EQ(AddChartSource(folder.c_str(), 1), kAddOk);
    // Guards the setup: the uncounted store must still hold entry 1, or the bounds checked below
    // would belong to another entry.
    ASSERT_STREQ(Sources().sources[2].path, folder.c_str());
    double lat, lon;
    ToGeo(33, 450000, 6050000, &lat, &lon);
    // IsInSourceBounds takes longitude first. The point is the middle of the index rectangle.
    const double inside[2] = {lon, lat};
    EXPECT_EQ(IsInSourceBounds(2, inside), 1);
    // So after a re-opening removal, which counts it as the second source.
    std::memset(Sources().sources[2].coverage, 0, sizeof Sources().sources[2].coverage);
    RemoveChartSource(2);
    EXPECT_EQ(IsInSourceBounds(2, inside), 1);
}

TEST_F(SourceTable, EveryEntryIsComparedAndEveryOneCanBeFreed) {
    const std::string base = MakeTileFolder(Dir(), "base/Brevantix", 0);
    ASSERT_EQ(AddChartSource(base.c_str(), 1), kAddOk);
    // Source 0's folder is registered like any other.
    EXPECT_EQ(AddChartSource(base.c_str(), 1), kAddRefused);
    const std::string store = MakeChartStore(Dir(), "store");
    ASSERT_EQ(AddChartSource(store.c_str(), 1), kAddOk);
    ASSERT_EQ(AddChartSource(MakeTileFolder(Dir(), "a/Brevantix", 33).c_str(), 1), kAddOk);
    // An uncounted chart store goes with request 11 too.
    RemoveChartSource(2);
    RemoveChartSource(kRemoveAllButBase);
    EXPECT_EQ(Sources().count, 1);
    // Runs over the whole table rather than up to the count, since an entry left behind would not
    // be counted.
    for (int i = 1; i < kMaxDataSources; ++i) EXPECT_EQ(Sources().sources[i].path[0], '\0') << i;
    // Request -1 frees source 0 as well: the base folder can be added again, into entry 0.
    RemoveChartSource(kRemoveEverySource);
    EXPECT_EQ(Sources().count, 0);
    EXPECT_EQ(Sources().sources[0].path[0], '\0');
    ASSERT_EQ(AddChartSource(base.c_str(), 1), kAddOk);
    EXPECT_STREQ(Sources().sources[0].path, base.c_str());
    EXPECT_EQ(Sources().count, 1);
}

TEST_F(SourceTable, AScenesSourceFollowsTheTableThroughRemovalsAndAdds) {
    ASSERT_EQ(AddChartSource(MakeTileFolder(Dir(), "base/Brevantix", 0).c_str(), 1), kAddOk);
    ASSERT_EQ(AddChartSource(MakeTileFolder(Dir(), "a/Brevantix", 32).c_str(), 1), kAddOk);
    ASSERT_EQ(AddChartSource(MakeTileFolder(Dir(), "b/Brevantix", 33).c_str(), 1), kAddOk);
    BRVScene* scene = CreateScene(kModeLegacy2d);
    ASSERT_NE(scene, nullptr);
    // The scene's scale of 10 lies below this switch scale of 70, and the point selects a folder
    // other than the base one.
    scene->switchToLegacyScale = 70.0;
    scene->scale = 10.0f;
    scene->cameraLat = 54.5; // inside every folder's coverage (no index files: the whole world)
    scene->cameraLon = 14.0;
    // The scene on the last folder, entry 2.
    double p[2] = {scene->cameraLon, scene->cameraLat};
    // Entries 1 and 2 both cover the point, and the later one is chosen. The point is passed with
    // longitude first.
    SelectSourceForView(scene, p, scene->scale);
    ASSERT_EQ(scene->currentSource, 2);
    ASSERT_EQ(scene->baseZone, 33);
    // The removal frees entries 1 and 2: the scene is back on the base folder.
    RemoveChartSource(kRemoveAllButBase);
    EXPECT_EQ(scene->currentSource, 0);
    EXPECT_EQ(scene->baseZone, 0);
    // A folder added into entry 1 is the scene's source as soon as it is there, base position
    // included, as a camera placement would have it.
    ASSERT_EQ(AddChartSource(MakeTileFolder(Dir(), "c/Brevantix", 32).c_str(), 1), kAddOk);
    EXPECT_EQ(scene->currentSource, 1);
    EXPECT_EQ(scene->baseZone, 32);
    double q[2] = {scene->cameraLon, scene->cameraLat};
    // Converts the camera position to zone 32 separately, to compare with the base position the
    // add has stored in the scene.
    LatLonToSceneBase(32, 1, q);
    EXPECT_DOUBLE_EQ(scene->baseX, q[0]);
    EXPECT_DOUBLE_EQ(scene->baseY, q[1]);
    // Emptied, the table leaves the scene on entry 0, free.
    RemoveChartSource(kRemoveEverySource);
    EXPECT_EQ(scene->currentSource, 0);
    DestroyScene(scene);
}

TEST_F(SourceTable, RemovalWaitsUntilNoSceneDraws) {
    // The hook lambda captures nothing, so the counters it uses are static. They outlive a run of
    // the test and are reset below in case it is repeated.
    static std::atomic<int> sleeps{0};
    static std::atomic<int> flagWhileWaiting{0};
    sleeps = 0;
    flagWhileWaiting = 0;
    const SleepHook previous = SetRemovalSleepHook([](int ms) {
        EXPECT_EQ(ms, kRemovalPollMs);
        flagWhileWaiting.store(g_sourcesBeingRemoved.load());
        sleeps.fetch_add(1);
        // Sleeps for one real millisecond whatever time was requested, which keeps the test short
        // but still lets the drawing thread run.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ASSERT_EQ(AddChartSource(MakeTileFolder(Dir(), "base/Brevantix", 0).c_str(), 1), kAddOk);
    BRVScene* scene = CreateScene(kMode2d);
    ASSERT_NE(scene, nullptr);
    std::atomic<bool> held{false}, dropped{false};
    std::thread drawer([&] {
        {
            SceneBusyScope busy(scene);
            // Set once the scene is busy. The main thread waits for it before removing, as
            // otherwise the removal could finish before the drawing starts and never have to wait.
            held.store(true);
            // Bounds the wait, so a removal that does not poll three times makes the test fail
            // instead of hanging.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (sleeps.load() < 3 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            // Set while the scene is still busy; the scope ends just after. A removal that returns
            // with this flag unset did not wait for the drawing to end.
            dropped.store(true);
        }
    });
    while (!held.load()) std::this_thread::yield();
    EXPECT_EQ(RemoveChartSource(1), 1);
    EXPECT_TRUE(dropped.load());
    EXPECT_GE(sleeps.load(), 3);
    // The hook read the flag during the wait, so it was already raised while the removal was
    // polling. It must be down again once the call returns.
    EXPECT_EQ(flagWhileWaiting.load(), 1);
    EXPECT_EQ(g_sourcesBeingRemoved.load(), 0);
    // The thread uses the scene, so it has to end before the scene is destroyed.
    drawer.join();
    DestroyScene(scene);
    SetRemovalSleepHook(previous);
    EXPECT_EQ(Sources().count, 1);
}

// Damaged files: every cut and a few hundred seeded mutations of each file give 2 or a
// source that reads within its bounds, and never disturb the sources already registered.
class DamagedInput : public SourceTable {
protected:
    void SetUp() override {
        // Must come first: it empties the table, which would discard a base source added earlier.
        SourceTable::SetUp();
        ASSERT_EQ(AddChartSource(
                      MakeTileFolder(Dir(), "base/Brevantix", 0, {kMarkerIsotrace}).c_str(), 1),
                  kAddOk);
        m_base = Snapshot(Sources().sources[0]);
    }
    // Joins the text fields, flags and levels of an entry into one string, so a single comparison
    // shows whether a damaged neighbor changed it. Levels beyond levelCount are left out.
    static std::string Snapshot(const BRVDataSource& s) {
        std::string out = std::string(s.path) + "|" + s.folder + "|" + s.prefix + "|" + s.name +
                          "|" + std::to_string(s.levelCount) + "|" +
                          std::to_string(s.isotraceCapable) + std::to_string(s.metricEncoded);
        for (int k = 0; k < s.levelCount; ++k)
            out +=
                "|" + std::to_string(s.levels[k].levelId) + ":" + std::to_string(s.levels[k].scale);
        return out;
    }
    // Adds the source and checks the result; removes it again when it was added.
    void Try(const std::string& path, const std::function<void(int)>& check) {
        const int rc = AddChartSource(path.c_str(), 1);
        check(rc);
        EXPECT_TRUE(rc == kAddOk || rc == kAddUnusable) << rc;
        if (rc == kAddOk) {
            const BRVDataSource& s = Sources().sources[1];
            EXPECT_GE(s.levelCount, 0);
            EXPECT_LE(s.levelCount, kMaxGridLevels);
            RemoveChartSource(11);
        }
        // A failed ASSERT leaves only this function; the calling loop goes on with the next
        // damaged file.
        ASSERT_EQ(Sources().count, 1);
        ASSERT_EQ(Snapshot(Sources().sources[0]), m_base);
    }
    template <class F>
    void Mutations(const Bytes& good, const QString& file, const std::string& path, F check) {
        // The fixed seed gives the same sequence on every run, so a failing mutation can be
        // reproduced.
        std::mt19937 random(1234);
        for (int i = 0; i < 300; ++i) {
            Bytes b = good;
            const int flips = 1 + int(random() % 4);
            // Overwrites one to four bytes. The good content must not be empty, since its size is
            // the divisor.
            for (int f = 0; f < flips; ++f) b[random() % b.size()] = uint8_t(random());
            // About one file in four is also cut, to any length from 0 to its full size.
            if (random() % 4 == 0) b.resize(random() % (b.size() + 1));
            WriteBytes(file, b);
            Try(path, check);
        }
        // Puts the undamaged file back, so the folder is usable again after the loop.
        WriteBytes(file, good);
    }

    std::string m_base;
};

TEST_F(DamagedInput, SetupFiles) {
    const std::string path = MakeTileFolder(Dir(), "d/Brevantix", 33);
    const QString file = QString::fromStdString(path + "/setup.bin");
    const Bytes good = SetupBytes(33, {2, 1, 0, 0, 0});
    for (size_t n = 0; n < good.size(); ++n) {
        WriteBytes(file, Bytes(good.begin(), good.begin() + long(n)));
        // The first 24 bytes are required. From there on every cut of the five-byte tail is itself
        // a valid tail length, so the folder is accepted.
        Try(path, [&](int rc) { EXPECT_EQ(rc, n < 24 ? kAddUnusable : kAddOk) << n; });
    }
    // Random damage may leave a file that is still valid, so no particular result is expected; the
    // checks in Try apply to either outcome.
    Mutations(good, file, path, [](int) {});
}

TEST_F(DamagedInput, GridDefinitionFiles) {
    const std::string path = MakeTileFolder(Dir(), "d/Brevantix", 33);
    const QString file = QString::fromStdString(path + "/mvgrddef.bin");
    const Bytes good = GridDefBytes(FourLevels(), {kMarkerIsotrace, kMarkerMetricEncoded});
    for (size_t n = 0; n < good.size(); ++n) {
        // The level count takes 4 bytes and each of the four levels 44, so the levels end at byte
        // 180: a file of 179 bytes is refused and one of 180 is accepted without markers.
        WriteBytes(file, Bytes(good.begin(), good.begin() + long(n)));
        // Cut inside the levels: refused; cut in the markers: the levels stand.
        Try(path, [&](int rc) { EXPECT_EQ(rc, n < 4 + 4 * 44 ? kAddUnusable : kAddOk) << n; });
    }
    Mutations(good, file, path, [](int) {});
}

TEST_F(DamagedInput, ChartStoreMarkerFiles) {
    const std::string path = MakeChartStore(Dir(), "store");
    const QString file = QString::fromStdString(path + "/bvinit.bin");
    const Bytes good = StoreMarkerBytes();
    for (size_t n = 0; n < good.size(); ++n) {
        WriteBytes(file, Bytes(good.begin(), good.begin() + long(n)));
        // The marker file has no optional end: with even its last byte missing the store is
        // refused.
        Try(path, [&](int rc) { EXPECT_EQ(rc, kAddUnusable) << n; });
    }
    Mutations(good, file, path, [](int) {});
}

TEST_F(DamagedInput, TileIndexFilesOfTheCoverage) {
    std::vector<TestGridLevel> levels;
    // Nine levels are just enough for level index 8, whose id 9 gives the file name mv9X.bin
    // below.
    for (int id = 1; id <= 9; ++id) {
        TestGridLevel g = FourLevels()[0];
        g.levelId = id;
        levels.push_back(g);
    }
    const std::string path = MakeTileFolder(Dir(), "d/Brevantix", 33, {}, levels);
    const QString file = QString::fromStdString(path + "/mv9X.bin");
    // The second rectangle is inverted and close to the 32-bit limits; its width does not fit into
    // 32 bits, so computing it in int would overflow.
    const Bytes good = TileIndexBytes(
        {{400000, 6000000, 500000, 6100000}, {0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF}});
    for (size_t n = 0; n < good.size(); ++n) {
        WriteBytes(file, Bytes(good.begin(), good.begin() + long(n)));
        // The index file only supplies bounds, so no damage to it may cause the folder to be
        // refused.
        Try(path, [](int rc) { EXPECT_EQ(rc, kAddOk); });
    }
    Mutations(good, file, path, [](int rc) { EXPECT_EQ(rc, kAddOk); });
}

TEST_F(DamagedInput, LakeListsWithLongShortAndBinaryLines) {
    const std::string path = MakeTileFolder(Dir(), "d/Brevantix", 33);
    ASSERT_EQ(AddChartSource(path.c_str(), 1), kAddOk);
    const std::string store = MakeChartStore(Dir(), "store");
    ASSERT_EQ(AddChartSource(store.c_str(), 1), kAddOk);
    // Valid fields followed by 1000 characters with no further tab, so the line is far longer than
    // the part that is kept.
    std::string longLine = "Long\tCounty\t45\t-122\t1\t2\t3\tPM" + std::string(1000, 'x') + "\n";
    std::string binary = "Bin\t";
    // Gives 64 different byte values, among them a zero at i = 0 and a tab at i = 21, where 777
    // leaves 9 modulo 256. No line feed occurs, so the bytes stay on one line.
    for (int i = 0; i < 64; ++i) binary += char(i * 37);
    binary += "\n";
    WriteBytes(QString::fromStdString(path + "/lakelist.txt"),
               TextBytes("header\n" + longLine + "x\n\nShort\tC\n" + binary + "Tail\tc\t1\t2"));
    // A store naming far more lakes than it holds, and lines without fields.
    WriteBytes(QString::fromStdString(store + "/lakelist.txt"),
               TextBytes("2147483647\nheader\nA1\n\t\t\t\t\t\t\t\t\t\t\t\t\n"));

    void* list = BuildLakeInfoList(0, 1, nullptr, 0);
    ASSERT_NE(list, nullptr);
    const int count = LakeInfoCount(list);
    EXPECT_GE(count, 5);
    for (int i = 0; i < count; ++i) {
        // The buffers have exactly the declared sizes, so a field copied without regard to its
        // limit would write past its buffer.
        char id[kLakeIdBytes], name[kLakeNameBytes], county[kLakeCountyBytes],
            state[kLakeStateBytes], code[kLakeCodeBytes];
        BRVLLBounds v{};
        BRVLLPoint c{};
        float real;
        int v5, v3, v4, miles;
        EXPECT_EQ(GetLakeInfoEntry(list, i, id, name, county, state, code, &v, &c, &real, &v5, &v3,
                                   &v4, &miles),
                  1);
        // Holds only if the name was cut to leave room for the terminating zero.
        EXPECT_LT(std::strlen(name), size_t(kLakeNameBytes));
    }
    // The list is one block owned by the caller and is released with std::free, not delete.
    std::free(list);

    // The kept part of an over-long line is 255 characters; a store's own count bounds it.
    BRVLLPoint at{45.0, -122.0};
    list = BuildLakeInfoList(1, 0, &at, 100000);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(LakeInfoCount(list), 1);
    std::free(list);
    // Only has to return for these arguments. std::free accepts a null pointer, so the result
    // needs no check.
    std::free(BuildLakeInfoList(7, 3, &at, 1));

    // The first line promises one lake while three follow, the reverse of the oversized count
    // above.
    WriteBytes(QString::fromStdString(store + "/lakelist.txt"),
               TextBytes("1\nheader\nA1\tOne\nA2\tTwo\nA3\tThree\n"));
    list = BuildLakeInfoList(0, 0, nullptr, 0);
    int fromStore = 0;
    for (int i = 0; i < LakeInfoCount(list); ++i) {
        char id[kLakeIdBytes];
        // Outputs that are not wanted are passed as null.
        GetLakeInfoEntry(list, i, id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr);
        if (id[0] == 'A') ++fromStore;
    }
    // Reading stops at the promised count, so A1 is listed while A2 and A3 are not.
    EXPECT_EQ(fromStore, 1);
    std::free(list);
}

// Several states have a county of the same name, so the position decides: Washington near 45.5,
// -122.7 is the one in Oregon, near 38.9, -77.0 the District of Columbia. A name that is not in
// the table gives an empty string, however close a county lies.
TEST(ScenovarCounties, NearestCountyOfAName) {
    EXPECT_EQ(LookupCounty("Washington", 45.5, -122.7), "OR");
    EXPECT_EQ(LookupCounty("Washington", 38.9, -77.0), "DC");
    EXPECT_EQ(LookupCounty("Miami", 40.0, -84.0), "OH");
    EXPECT_EQ(LookupCounty("Miami", 41.0, -86.0), "IN");
    EXPECT_EQ(LookupCounty("washington", 45.5, -122.7), ""); // case counts
    EXPECT_EQ(LookupCounty("Atlantis", 45.5, -122.7), "");
    EXPECT_EQ(LookupCounty("", 45.5, -122.7), "");
    // A lower limit rather than an exact number, so the table can change a little without breaking
    // the test.
    EXPECT_GT(kCountyRecordCount, 3000);
}

} // namespace
