// Points and cities stored into a tile folder and read back by the point readers: one record
// per tile, points strictly inside it, the caller's arrays handed back in base coordinates.
#include "scenovar/data/chart_card_store.h"
#include "scenovar/data/chart_points.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/tile_encoders.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/data/tile_index.h"
#include "scenovar/scene/BRVScene.h"

#include "platform/archive.h"

#include "support/temp_dir.h"
#include "support/tile_folder_builder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <functional>

using namespace scenovar;
using namespace testsupport;

namespace {

// (longitude, latitude) of a base point.
std::pair<double, double> Geo(double x, double y) {
    // The conversion works in place, so p enters as (x, y) and leaves as (longitude, latitude).
    // The store calls below take latitude first, so callers have to swap the pair.
    double p[2] = {x, y};
    BaseToGeoInPlace(kBuilderZone, 1, p);
    return {p[0], p[1]};
}

// A longitude whose base x is exactly `x` at latitude `lat`, found by bisection on the
// doubles; false when the conversion skips the value.
bool ExactLongitude(double x, double lat, double* lon) {
    // The bracket starts 0.01 degree west of x - 1 and is 0.1 degree wide, both taken at northing
    // 6,000,000. The search therefore holds only for latitudes near that northing, where f(lo) < x
    // <= f(hi).
    double lo = Geo(x - 1, 6000000).first - 0.01, hi = lo + 0.1;
    auto f = [&](double l) {
        double p[2] = {l, lat};
        LatLonToSceneBase(kBuilderZone, 1, p);
        return p[0];
    };
    // Stops once lo and hi are neighbouring doubles. Starting from 0.1 degree that takes some 40
    // to 50 halvings, so the limit of 200 is only a backstop.
    for (int i = 0; i < 200 && std::nextafter(lo, hi) < hi; ++i) {
        // Each halving keeps f(lo) below x and f(hi) at or above it, so hi closes in on the first
        // longitude that reaches x.
        const double mid = lo + (hi - lo) / 2;
        (f(mid) < x ? lo : hi) = mid;
    }
    *lon = hi;
    // If the conversion steps over x between two neighbouring doubles, f(hi) is already larger
    // than x and no exact longitude exists in the bracket.
    return f(hi) == x;
}

// Gives each test a newly built tile folder registered as the only chart source, and a scene
// pointing at it. The zone and hemisphere must match those used in Geo, or points convert to a
// different place.
class PointStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The source table outlives a single test. Emptying it first makes the folder added below
        // entry 0, which is the index put into currentSource.
        Sources() = DataSourceTable{};
        built = BuildTileFolder(m_dir.path());
        ASSERT_EQ(AddChartSource(built.path.c_str(), 1), kAddOk);
        scene.currentSource = 0;
        scene.baseZone = kBuilderZone;
        scene.hemisphere = 1;
    }
    void TearDown() override { Sources() = DataSourceTable{}; }

    // Items of a kind near a base point.
    std::vector<TextItem> ItemsNear(int kind, double x, double y) {
        // An empty result can mean either that no point files could be opened or that they hold no
        // item there, so tests on empty lists cover both.
        std::vector<TextItem> out;
        auto w = OpenPointFiles(&scene, x, y, kind, 1.0, 50.0);
        if (!w) return out;
        TextItem it;
        // Cities have a reader of their own. Both readers fill the same item and end the loop by
        // returning false.
        while (kind == kKindCity ? NextCityOrLakeItem(*w, &it) : NextPointItem(*w, &it))
            out.push_back(it);
        return out;
    }

    TempDir m_dir;
    BuiltTileFolder built;
    BRVScene scene;
};

TEST_F(PointStore, PointsAndCitiesReadBack) {
    // Level 8 tiles are 6,400 m; the third point lies exactly on a tile edge.
    const double xs[3] = {kBuilderOriginX + 1000.0, kBuilderOriginX + 9000.0,
                          kBuilderOriginX + 6400.0};
    const double ys[3] = {kBuilderOriginY + 2000.0, kBuilderOriginY + 3000.0,
                          kBuilderOriginY + 1000.0};
    double lats[3], lons[3];
    // Geo returns the longitude first, hence the order inside the tie.
    for (int i = 0; i < 3; ++i) std::tie(lons[i], lats[i]) = Geo(xs[i], ys[i]);
    // A plain round trip could land a hair to either side of the tile edge and put the point
    // inside a tile. The exact longitude makes its base x equal the edge, which the strict inside
    // test must reject.
    ASSERT_TRUE(ExactLongitude(xs[2], lats[2], &lons[2]));
    char names[3][64] = {"Boat ramp", "Harbour", "Edge"};
    // The first type carries a bit above the low 16. The symbol read back below is 7, so that bit
    // must not leak into it.
    int types[3] = {7 | 1 << 16, 9, 11};
    const auto [west, south] = Geo(kBuilderOriginX + 100, kBuilderOriginY + 100);
    const auto [east, north] = Geo(kBuilderOriginX + 12000, kBuilderOriginY + 12000);
    // The store calls take a writable char pointer, so the path is copied into a string of its
    // own.
    std::string folder = built.path;
    // The store overwrites the coordinate arrays it is given. Working copies keep lats and lons
    // intact for the city call further down.
    double plats[3], plons[3];
    std::copy(lats, lats + 3, plats);
    std::copy(lons, lons + 3, plons);
    ASSERT_EQ(BRV3dlibStorePOIData(&scene, south, north, west, east, folder.data(), nullptr,
                                   nullptr, 3, plats, plons, types, &names[0][0]),
              0);
    // Handed back in base coordinates: x in the latitudes, y in the longitudes.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(plats[i], xs[i], 0.01);
        EXPECT_NEAR(plons[i], ys[i], 0.01);
    }
    // With 6,400 m tiles the x offsets 1,000 and 9,000 fall into the first and second column, so
    // each look-up must find its own point and not the other.
    const auto first = ItemsNear(kKindPoint, xs[0], ys[0]);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].text, "Boat ramp");
    EXPECT_EQ(first[0].symbol, 7);
    EXPECT_EQ(first[0].kind, kKindPointText);
    // Text ids count from 1 in the order of the input arrays: "Boat ramp" gets 1 and "Harbour"
    // gets 2.
    EXPECT_EQ(first[0].textId, 1);
    // Ten-thousandths of 6,400 m: within 0.64 m of the point.
    EXPECT_NEAR(double(first[0].x), xs[0], 1.0);
    EXPECT_NEAR(double(first[0].y), ys[0], 1.0);
    const auto second = ItemsNear(kKindPoint, xs[1], ys[1]);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].text, "Harbour");
    EXPECT_EQ(second[0].textId, 2);
    EXPECT_TRUE(ItemsNear(kKindPoint, xs[2], ys[2]).empty()); // on the edge: in no tile

    // Cities on level 3 (one tile of 204,800 m here).
    std::copy(lats, lats + 3, plats);
    // Both arrays still hold base coordinates from the point call, so the degrees are put back
    // before the cities are stored.
    std::copy(lons, lons + 3, plons);
    char cityNames[2][64] = {"Nordvik", "Sandby"};
    ASSERT_EQ(BRV3dlibStoreCityData(&scene, south, north, west, east, folder.data(), nullptr,
                                    nullptr, 2, plats, plons, nullptr, &cityNames[0][0]),
              0);
    // Both cities lie in the same level-3 tile, yet a single item comes back, and it is the first
    // one given.
    const auto cities = ItemsNear(kKindCity, xs[0], ys[0]);
    ASSERT_EQ(cities.size(), 1u);
    EXPECT_EQ(cities[0].text, "Nordvik");
    EXPECT_EQ(cities[0].value, 1000001);
    // One ten-thousandth of a 204,800 m tile is 20.48 m, so the tolerance is 25 m here instead of
    // the 1 m used for points.
    EXPECT_NEAR(double(cities[0].x), xs[0], 25.0);
    EXPECT_NEAR(double(cities[0].y), ys[0], 25.0);
}

// The progress callback is passed as a plain function pointer and cannot carry state, so its calls
// are counted in a global.
int g_pointCalls = 0;
bool StopAtOnce(int, int) {
    ++g_pointCalls;
    return false;
}

TEST_F(PointStore, CancelWritesNothing) {
    const auto [west, south] = Geo(kBuilderOriginX + 100, kBuilderOriginY + 100);
    // The box is almost 90 km wide and high, so it spans many 6,400 m tiles; a writer that ignored
    // the callback would call it more than once.
    const auto [east, north] = Geo(kBuilderOriginX + 90000, kBuilderOriginY + 90000);
    std::string folder = built.path;
    double lat = south + 0.01, lon = west + 0.01;
    char name[64] = "x";
    int type = 1;
    // A callback that returns false must end the call with result 11, after one progress report
    // and before the points file is created.
    EXPECT_EQ(BRV3dlibStorePOIData(&scene, south, north, west, east, folder.data(), &StopAtOnce,
                                   nullptr, 1, &lat, &lon, &type, name),
              11);
    EXPECT_EQ(g_pointCalls, 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(built.path) + "/mvpnts.bin"));
}

} // namespace

namespace {

// One character of a contour label, unpacked from three 32-bit words: ch and index share the
// first, the position fills the second, angle and tail share the third. In each shared word the
// first-named field is the high half.
struct Entry {
    int ch, index, angle, tail;
    double x, y;
};

// The contour-text entries of the tile holding (x, y) on level 11, placed in base coordinates.
std::vector<Entry> ContourEntries(BRVScene* scene, double x, double y) {
    // The level must be selected first, because the tile key and the bounds are computed from
    // scene->level.
    SelectGridLevel(scene, 11);
    const int key = TileKeyAtPoint(scene->level, int64_t(x), int64_t(y), nullptr);
    int64_t b[4];
    EXPECT_TRUE(TileBounds(scene->level, key, 0, b));
    std::vector<uint8_t> rec;
    const int n = ReadContourTextRecord(scene, 11, key, &rec);
    std::vector<Entry> out;
    // Entries are 12 bytes each. A shorter remainder is ignored, and a record length under 12
    // gives an empty list.
    for (int e = 0; e + 12 <= n; e += 12) {
        CArchive ar(rec.data() + e, 12);
        // The three reads must stay in this order, since each moves the archive forward. Separate
        // declarators are evaluated left to right, which function arguments would not guarantee.
        const uint32_t t = ar.ReadUInt32(), p = ar.ReadUInt32(), a = ar.ReadUInt32();
        // The low half of p counts ten-thousandths from the west edge and the high half counts
        // them from the north edge, hence 10000 minus it. In an 800 m tile a low half of 5000 is
        // 400 m east of b[0].
        out.push_back({int(t >> 16), int(t & 0xFFFF), int(a >> 16), int(a & 0xFFFF),
                       b[0] + (b[2] - b[0]) * (p & 0xFFFF) / 10000.0,
                       b[1] + (b[3] - b[1]) * (10000.0 - (p >> 16)) / 10000.0});
    }
    return out;
}

TEST_F(PointStore, ContourLabelsReplaceOnlyInsideTheGridBox) {
    constexpr int kN = 101;
    std::vector<int> cells(kN * kN, 500);
    std::vector<int*> rows;
    // The writers take an array of row pointers, so each one points into a single contiguous block
    // that must outlive the calls.
    for (int i = 0; i < kN; ++i) rows.push_back(cells.data() + i * kN);
    std::string folder = built.path;
    // Two grids in one level-11 tile (800 m), 400 m apart.
    const double p1[2] = {420150, 6020150}, p2[2] = {420550, 6020550};
    // Labels come in by value because the call overwrites their coordinates; the changed copy is
    // returned with the result code. Each label is four doubles, and an empty list is passed as
    // count 0 with a null pointer.
    auto store = [&](const double* at, std::vector<double> labels) {
        const auto [lon, lat] = Geo(at[0], at[1]);
        const int r = BRV3dlibStoreNewCTextData(
            &scene, kN, rows.data(), lat, lon, 0, kN, 0, kN, 0.0328083f, folder.data(), nullptr,
            nullptr, static_cast<int>(labels.size() / 4), labels.empty() ? nullptr : labels.data());
        return std::make_pair(r, labels);
    };
    // Places the label 5 m east and north of the point handed to the grid, so it falls inside that
    // grid's box but not on the reference point itself.
    auto label = [&](const double* at, double depth, double angle) {
        const auto [lon, lat] = Geo(at[0] + 5, at[1] + 5);
        return std::vector<double>{lat, lon, depth, angle};
    };
    auto [r1, back1] = store(p1, label(p1, 7.9, 30));
    ASSERT_EQ(r1, 0);
    // Handed back: y first, x second.
    EXPECT_NEAR(back1[0], p1[1] + 5, 0.01);
    EXPECT_NEAR(back1[1], p1[0] + 5, 0.01);
    // Depth 7.9 gives the single character '7': the fraction is cut off, not rounded. In the same
    // way 12.6 below becomes "12", stored as two entries.
    ASSERT_EQ(ContourEntries(&scene, p1[0], p1[1]).size(), 1u);

    ASSERT_EQ(store(p2, label(p2, 12.6, 45)).first, 0);
    auto entries = ContourEntries(&scene, p2[0], p2[1]);
    // New label "12" first, then the kept "7" outside the second grid's box.
    ASSERT_EQ(entries.size(), 3u);
    // Every digit is an entry of its own, and index is its place within the label, so '1' has
    // index 0 and '2' has index 1.
    EXPECT_EQ(entries[0].ch, '1');
    EXPECT_EQ(entries[0].index, 0);
    EXPECT_EQ(entries[1].ch, '2');
    EXPECT_EQ(entries[1].index, 1);
    EXPECT_EQ(entries[0].angle, 45);
    EXPECT_EQ(entries[0].tail, 18);
    EXPECT_NEAR(entries[0].x, p2[0] + 5, 1.0);
    EXPECT_NEAR(entries[0].y, p2[1] + 5, 1.0);
    EXPECT_EQ(entries[2].ch, '7');
    EXPECT_EQ(entries[2].angle, 30);
    EXPECT_NEAR(entries[2].x, p1[0] + 5, 1.0);
    EXPECT_NEAR(entries[2].y, p1[1] + 5, 1.0);

    // Without labels the second grid's box is cleared; the first label stays.
    ASSERT_EQ(store(p2, {}).first, 0);
    entries = ContourEntries(&scene, p2[0], p2[1]);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].ch, '7');
    // Clearing the first box leaves the placeholder entry.
    ASSERT_EQ(store(p1, {}).first, 0);
    // The record is not left empty when the last label goes: one '0' entry remains, so a reader of
    // this tile still finds 12 bytes.
    entries = ContourEntries(&scene, p1[0], p1[1]);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].ch, '0');
    EXPECT_EQ(entries[0].index, 0);
    EXPECT_EQ(entries[0].tail, 18);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(built.path) + "/mvctextX.bin"));
}

} // namespace

namespace {

// Collects every (total, done) pair. The returned true lets the writer go on, where StopAtOnce
// returns false to cancel.
std::vector<std::pair<int, int>> g_progress;
bool RecordProgress(int total, int done) {
    g_progress.push_back({total, done});
    return true;
}

// The bottom-type, Flankview and colour writers: a uniform grid gives the class colour (or the
// colour itself) at the grid centre on the finest level written.
TEST_F(PointStore, ColourGridWritersPlaceTheirCells) {
    constexpr int kN = 201;
    std::vector<int> ints(kN * kN);
    std::vector<uint8_t> bytes(kN * kN, 100);
    std::vector<int*> rows;
    std::vector<unsigned char*> byteRows;
    for (int i = 0; i < kN; ++i) {
        rows.push_back(ints.data() + i * kN);
        byteRows.push_back(bytes.data() + i * kN);
    }
    // Three planes of 21 bytes, one byte per class in each. Class n is made of n, 100 + n and 200
    // + n, so a swapped plane or a wrong class shows up in the colour.
    uint8_t scale[63];
    for (int i = 0; i < 21; ++i)
        scale[i] = uint8_t(i), scale[21 + i] = uint8_t(100 + i), scale[42 + i] = uint8_t(200 + i);
    // Class 10 takes 10, 110 and 210 from the three planes. The first plane goes to the low byte
    // and the third to bits 16 to 23.
    const uint32_t class10 = 210u << 16 | 110u << 8 | 10u;
    const double centre[2] = {430000, 6030000};
    const auto geo = Geo(centre[0], centre[1]);
    const double lon = geo.first, lat = geo.second; // plain names, which lambdas can take
    std::string folder = built.path;
    // The calls are wrapped in functions so that they run inside the loop, after the shared cells
    // have been filled for their case. The flankview case reads the byte rows instead, so its fill
    // value has no effect.
    const struct {
        const char* what;
        int level;
        int32_t fill;
        uint32_t want;
        std::function<int()> store;
    } cases[] = {
        {"bottom type", 13, 500, class10,
         [&] {
             return BRV3dlibStoreNewBTGridData(&scene, kN, rows.data(), lat, lon, 0, kN, 0, kN, 0,
                                               folder.data(), &RecordProgress, 0, 10, scale,
                                               nullptr, 0);
         }},
        {"flankview", 15, 0, class10,
         [&] {
             return BRV3dlibStoreNewFVGridData(&scene, kN, 1, byteRows.data(), lat, lon, 0, kN, 0,
                                               kN, 0, folder.data(), &RecordProgress, 0, 0.0, 0.1,
                                               scale, nullptr, 0);
         }},
        {"colour", 14, 0x00123456, 0x00123456u,
         [&] {
             return BRV3dlibStoreNewColorRGBData(&scene, kN, 1.0f, rows.data(), lat, lon, 0, kN, 0,
                                                 kN, folder.data(), &RecordProgress, nullptr, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(ints.begin(), ints.end(), c.fill);
        // The list is shared by the three cases; without clearing it, the first entry would still
        // come from the case before.
        g_progress.clear();
        ASSERT_EQ(c.store(), 0);
        ASSERT_FALSE(g_progress.empty());
        // The first total reported depends on the writer: 700 for the colour grid, 100 for the
        // other two.
        EXPECT_EQ(g_progress[0].first, c.level == 14 ? 700 : 100);
        SelectGridLevel(&scene, c.level);
        const int64_t px = int64_t(centre[0]) + 20, py = int64_t(centre[1]) + 20;
        const int key = TileKeyAtPoint(scene.level, px, py, nullptr);
        int64_t b[4];
        ASSERT_TRUE(TileBounds(scene.level, key, 0, b));
        int status = -1;
        std::vector<uint8_t> record;
        ASSERT_TRUE(ReadChartTile(&scene, c.level, key, &status, &record));
        // A tile has 256 cells a side, so this is the cell width in base units. Dividing the
        // offset from the tile's lower corner by it and truncating gives the cell's column and
        // row.
        const double step = double(b[2] - b[0]) / 256;
        EXPECT_EQ(RecordCellValue(record.data(), int((px - b[0]) / step), int((py - b[1]) / step)),
                  c.want);
    }
}

} // namespace

namespace {

int g_images = 0;
bool PaintImage(int, void* pixels, double, double, double, double, double, double, double, double,
                double) {
    ++g_images;
    auto* p = static_cast<uint32_t*>(pixels);
    // The first 128 rows get a colour and the remaining 128 the empty mark, so one image tests
    // both outcomes.
    for (int i = 0; i < 256 * 256; ++i) p[i] = i < 128 * 256 ? 0x00203040u : kEmptyMark;
    return true;
}

TEST_F(PointStore, ImageAndWholeGridWriters) {
    std::string folder = built.path;
    const auto [west, south] = Geo(440000, 6040000);
    // The image writer takes its box as north, west, south, east, unlike the point writers, which
    // take south, north, west, east.
    const auto [east, north] = Geo(440500, 6040500);
    g_images = 0;
    // Levels 14 and 13 (lowest 12 exclusive).
    ASSERT_EQ(BRV3dlibStoreNewImgData(&scene, north, west, south, east, 0, 12, 14, folder.data(),
                                      nullptr, &PaintImage, nullptr, 0),
              0);
    EXPECT_GT(g_images, 0);
    SelectGridLevel(&scene, 14);
    const int key = TileKeyAtPoint(scene.level, 440200, 6040200, nullptr);
    int status = -1;
    std::vector<uint8_t> record;
    ASSERT_TRUE(ReadChartTile(&scene, 14, key, &status, &record));
    // Row 10 lies in the painted half and row 200 in the empty half. The pair also shows that
    // image rows and record rows run the same way.
    EXPECT_EQ(RecordCellValue(record.data(), 10, 10), 0x00203040u);
    EXPECT_EQ(RecordCellValue(record.data(), 10, 200), kLandValue); // the empty mark: land

    // The whole tile set into a new folder: support files copied, levels 13 .. 7 written.
    constexpr int kN = 101;
    std::vector<int> cells(kN * kN, 1000);
    std::vector<int*> rows;
    for (int i = 0; i < kN; ++i) rows.push_back(cells.data() + i * kN);
    // Only the parent folder is made here; creating the last folder of the path is left to the
    // writer.
    QDir().mkpath(m_dir.path() + "/whole");
    std::string target = (m_dir.path() + "/whole/Brevantix").toStdString();
    const auto geo = Geo(450000, 6050000);
    const double lon = geo.first, lat = geo.second; // plain names, which lambdas can take
    int calls = 0;
    static int* s_calls = &calls;
    ASSERT_EQ(BRV3dlibStoreGrid(&scene, kN, rows.data(), lat, lon, 0, kN, 0, kN, 0, 0.0328083f,
                                target.data(),
                                [](int total, int done) {
                                    ++*s_calls;
                                    // Progress beyond the stated total returns false and so asks
                                    // the writer to stop, which would show up as a result other
                                    // than 0.
                                    return done <= total;
                                }),
              0);
    EXPECT_GT(calls, 7);
    const QString t = QString::fromStdString(target);
    for (const char* name : {"setup.bin", "mvgrddef.bin", "mvsymls2.bin"})
        EXPECT_EQ(FileBytes(t + "/" + name),
                  FileBytes(QString::fromStdString(built.path) + "/" + name))
            << name;
    // Each of these levels must have a tile file that ends in a readable grid footer and holds at
    // least one record.
    for (int id : {640, 320, 160, 80, 40, 20}) {
        TileFileReader r;
        ASSERT_TRUE(r.Open(TileFileName((target + "/").c_str(), "mv", id, 'A'))) << id;
        TileFileFooter f;
        ASSERT_TRUE(r.ReadFooter(TileFooterKind::grid, &f));
        EXPECT_GE(f.recordCount, 1) << id;
    }
    EXPECT_FALSE(QFile::exists(t + "/mv10A.bin")); // level count - 3 is index 13 (id 20)
    EXPECT_TRUE(QFile::exists(t + "/mv640X.bin"));
}

} // namespace

namespace {

// A Web-Mercator folder: the stream carries the negated level key, the file is named by the
// level id and ends in the grid footer, so the readers find the tiles written.
TEST(WebMercatorStore, TilesReadBack) {
    // This test does not use the fixture, so it empties the source table itself, here and at the
    // end, to make its folder entry 0.
    Sources() = DataSourceTable{};
    TempDir dir;
    // Sixteen levels with ids 5 .. 20 keyed as the tile system does: 256 cells of 2 << (20 - id)
    // pixels, from the world's corner.
    std::vector<TestGridLevel> levels;
    for (int k = 0; k < 16; ++k) {
        TestGridLevel g;
        g.levelId = 5 + k;
        // Tile sides run from 16,777,216 units at id 5 down to 512 at id 20. Over a world of 2^28
        // units that gives 16 columns at id 5 and 524,288 at id 20.
        g.tileWidth = g.tileHeight = 256 * (2 << (20 - g.levelId));
        // The maximum is inclusive, hence the minus 1. The shift is done in 64 bits, and the
        // result, 268,435,455, fits the 32-bit field.
        g.maxX = g.maxY = int32_t((int64_t(1) << 28) - 1);
        g.tileColumns = g.tileRows = int32_t((int64_t(1) << 28) / g.tileWidth);
        g.scale = 1000.0 / (k + 1);
        levels.push_back(g);
    }
    const std::string path = MakeTileFolder(dir.path(), "Brevantix", 0, {}, levels);
    ASSERT_EQ(AddChartSource(path.c_str(), 1), kAddOk);
    struct {
        std::string path;
    } built{path};
    BRVScene scene;
    scene.currentSource = 0;
    scene.baseZone = 0;
    scene.hemisphere = 1;
    const double centre[2] = {430000, 3000000};
    // A copy is converted, because the base coordinates in centre are needed again to find the
    // tile written.
    double g[2] = {centre[0], centre[1]};
    BaseToGeoInPlace(0, 1, g);
    constexpr int kN = 101;
    std::vector<int> cells(kN * kN, 0x00123456);
    std::vector<int*> rows;
    for (int i = 0; i < kN; ++i) rows.push_back(cells.data() + i * kN);
    std::string folder = built.path;
    ASSERT_EQ(BRV3dlibStoreNewColorRGBData(&scene, kN, 1.0f, rows.data(), g[1], g[0], 0, kN, 0, kN,
                                           folder.data(), nullptr, nullptr, 0),
              0);
    SelectGridLevel(&scene, 14);
    // A negative level key marks this kind of folder, and its negation is the id used in the file
    // name. A positive key would make the name below meaningless.
    ASSERT_LT(scene.level.levelKey, 0);
    const int id = -scene.level.levelKey;
    const std::string file = TileFileName((built.path + "/").c_str(), "mv", id, 'A');
    TileFileReader r;
    // The file is opened directly before going through the chart reader, so a wrong name or footer
    // is told apart from a failed tile look-up.
    ASSERT_TRUE(r.Open(file));
    TileFileFooter f;
    ASSERT_TRUE(r.ReadFooter(TileFooterKind::grid, &f));
    EXPECT_GT(f.recordCount, 0);
    const int key = TileKeyAtPoint(scene.level, int64_t(centre[0]), int64_t(centre[1]), nullptr);
    int64_t b[4];
    ASSERT_TRUE(TileBounds(scene.level, key, 0, b));
    int status = -1;
    std::vector<uint8_t> record;
    ASSERT_TRUE(ReadChartTile(&scene, 14, key, &status, &record));
    const double step = double(b[2] - b[0]) / 256;
    EXPECT_EQ(RecordCellValue(record.data(), int((centre[0] - b[0]) / step),
                              int((centre[1] - b[1]) / step)),
              0x00123456u);
    Sources() = DataSourceTable{};
}

} // namespace

namespace {

// An index file that cannot be written (a folder stands under its name) fails the whole-grid
// writers: the caller must not take the folder for complete.
TEST_F(PointStore, WholeGridWritersFailWhenAnIndexFileCannotBeWritten) {
    constexpr int kN = 101;
    std::vector<int> cells(kN * kN, 1000);
    std::vector<int*> rows;
    for (int i = 0; i < kN; ++i) rows.push_back(cells.data() + i * kN);
    const auto geo = Geo(450000, 6050000);
    const double lon = geo.first, lat = geo.second; // plain names, which lambdas can take
    // The folder is a parameter here because each writer runs twice, into a different folder each
    // time.
    const struct {
        const char* name;
        std::function<int(char*)> store;
    } writers[] = {
        {"depth",
         [&](char* folder) {
             return BRV3dlibStoreGrid(&scene, kN, rows.data(), lat, lon, 0, kN, 0, kN, 0,
                                      0.0328083f, folder, nullptr);
         }},
        {"colour",
         [&](char* folder) {
             return BRV3dlibStoreRGBGrid(&scene, kN, rows.data(), lat, lon, 0, kN, 0, kN, 0, folder,
                                         nullptr, 1);
         }},
    };
    for (const auto& w : writers) {
        // The unblocked run comes first as a control: the same call must succeed there, so a
        // failure in the second run can only stem from the blocked index.
        for (const bool blocked : {false, true}) {
            // Each run gets a folder of its own, such as depth-0 and depth-1, so no files from the
            // successful run are there for the blocked one.
            const QString sub = QStringLiteral("/%1-%2").arg(w.name).arg(blocked);
            ASSERT_TRUE(QDir().mkpath(m_dir.path() + sub));
            std::string folder = (m_dir.path() + sub).toStdString();
            const QString index = QString::fromStdString(
                TileIndexFileName((folder + "/").c_str(), "mv", 640));
            if (blocked) {
                // mkpath creates a directory under the index file's exact name, and a directory
                // cannot be opened for writing as a file.
                ASSERT_TRUE(QDir().mkpath(index));
            }
            EXPECT_EQ(w.store(folder.data()), blocked ? kStoreFailed : kStoreDone)
                << w.name << (blocked ? " with its index blocked" : "");
            if (!blocked) {
                EXPECT_TRUE(QFileInfo(index).isFile()) << w.name;
            }
        }
    }
}

} // namespace
