// The texts beside the tiles: symbol lists, text settings, depth-range labels and palette
// colours, point, city and lake-name files with the text window, the text file and the object
// list, contour texts through the record arena, the minimum scale through the C interface, and
// every reader over damaged files.
#include "scenovar/data/chart_points.h"
#include "scenovar/data/chart_texts.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/data/label_settings.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRVScene.h"
#include "scenovar/scene/scenovar.h"

#include "support/chart_text_fixtures.h"
#include "support/temp_dir.h"
#include "support/tile_folder_builder.h"

#include <QFile>
#include <gtest/gtest.h>
#include <random>

using namespace scenovar;
using namespace testsupport;

namespace {

constexpr int kLevel9 = 9; // the builder's level with id 320 and 3,200 m tiles
constexpr int32_t kLevel9Id = 320;

class ChartTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGlobalDefaults();
        m_globals = Globals();
        m_labels = LabelSettings();
        Sources() = DataSourceTable{};
        ASSERT_TRUE(m_dir.isValid());
        built = BuildTileFolder(m_dir.path());
        folder = built.path + "/";
        scene.currentSource = 0;
        scene.baseZone = kBuilderZone;
        scene.hemisphere = 1;
    }
    void TearDown() override {
        GetItemText(&scene, nullptr);
        Sources() = DataSourceTable{};
        Globals() = m_globals;
        LabelSettings() = m_labels;
    }
    void Register() { ASSERT_EQ(AddChartSource(built.path.c_str(), 1), kAddOk); }
    void Write(const std::string& path, const Bytes& bytes) {
        WriteBytes(QString::fromStdString(path), bytes);
    }
    void Remove(const std::string& path) { QFile::remove(QString::fromStdString(path)); }

    // Writes the sample texts of every kind around key 1 of level 9.
    void WriteSampleTexts() {
        Write(folder + "QVParm.txt", TextBytes(SampleTextSettings()));
        Write(folder + "mvobjlst.txt", TextBytes(SampleObjectList()));
        ASSERT_TRUE(WriteTextFile(folder + "mvtext.bin", {{1, "North bay"}, {2, "Old mill"}}));
        ASSERT_TRUE(WriteRecordFile(folder + "mvpnts.bin", kLevel9Id,
                                    {{1, PointRecord(1, {Point(1), Point(-1, 17, 0, 2500, 2500),
                                                         Point(-1, -40, 0, 5000, 5000, "40"),
                                                         Point(-1, 1, 1, 9999, 0, "Buoy")})},
                                     {5, PointRecord(5, {Point(2)})}}));
        ASSERT_TRUE(
            WriteRecordFile(folder + "mvlnames.bin", kLevel9Id,
                            {{1, NameRecord(1, {Name(900, 2, "Big Lake"), Name(500, 1, "Town"),
                                                Name(50, 2, "Pond", "12")})}}));
        ASSERT_TRUE(WriteRecordFile(
            folder + "mvctextA.bin", kLevel9Id,
            {{1, TextBytes("contour labels of tile 1")}, {5, TextBytes("tile 5")}}));
    }

    TempDir m_dir;
    BuiltTileFolder built;
    std::string folder;
    BRVScene scene;
    LibraryGlobals m_globals;
    SourceLabelSettings m_labels;
};

TEST_F(ChartTextsTest, SymbolListsByNameAndEntrySize) {
    Register();
    const SymbolList& list = SourceSymbols(0);
    // The builder's "symls2.bin": 101 single depths, then 100 bands.
    ASSERT_EQ(list.count, 201);
    EXPECT_EQ(list.entryBytes, 4);
    int from = 0, to = 0;
    ASSERT_TRUE(LookupSymbol(0, 150, &from, &to));
    EXPECT_EQ(from, 49);
    EXPECT_EQ(to, 50);
    EXPECT_FALSE(LookupSymbol(0, 201, &from, &to));

    Remove(folder + "mvsymls2.bin");
    const std::vector<std::pair<int, int>> entries = {{3, 0}, {200, 250}, {-2, 0}};
    Write(folder + "mvsymlst.bin", SymbolFileBytes(10, entries, 2));
    ReadSymbolList(0, folder.c_str(), "mv");
    EXPECT_EQ(list.entryBytes, 2);
    ASSERT_EQ(list.count, 3);
    ASSERT_TRUE(LookupSymbol(0, 11, &from, &to));
    EXPECT_EQ(from, 200); // widened from a byte, not sign-extended
    EXPECT_EQ(to, 250);
    ASSERT_TRUE(LookupSymbol(0, 12, &from, &to));
    EXPECT_EQ(from, 254);
    EXPECT_FALSE(LookupSymbol(0, 9, &from, &to));

    Remove(folder + "mvsymlst.bin");
    Write(folder + "mvsymlist.bin", SymbolFileBytes(0, entries, 4));
    ReadSymbolList(0, folder.c_str(), "mv");
    EXPECT_EQ(list.entryBytes, 4);
    ASSERT_TRUE(LookupSymbol(0, 2, &from, &to));
    EXPECT_EQ(from, -2);

    // A count the table cannot hold, none at all, or a list cut short: no codes.
    for (const Bytes& bad : {SymbolFileBytes(0, entries, 4, 5000), SymbolFileBytes(5, {}, 4, 0),
                             SymbolFileBytes(0, entries, 4, 4)}) {
        Write(folder + "mvsymlist.bin", bad);
        ReadSymbolList(0, folder.c_str(), "mv");
        EXPECT_EQ(list.count, 0);
        EXPECT_FALSE(LookupSymbol(0, 0, &from, &to));
    }
    Remove(folder + "mvsymlist.bin");
    ReadSymbolList(0, folder.c_str(), "mv");
    EXPECT_EQ(list.count, 0);
}

TEST_F(ChartTextsTest, TextSettingsStoreSourceColoursRedLowAndLibraryColoursBlueLow) {
    Write(folder + "QVParm.txt", TextBytes(SampleTextSettings()));
    Register();
    const SourceLabelSettings& s = LabelSettings();
    EXPECT_EQ(s.chartText.colour[0], 0x0000FF);
    EXPECT_EQ(s.chartText.shadowColour[0], 0x030201);
    EXPECT_EQ(s.chartText.size[0], 15);
    EXPECT_EQ(s.chartText.font[0], 2);
    EXPECT_EQ(s.cityText.size[0], 17);
    EXPECT_EQ(s.cityText.colour[0], 0x00FF00);
    EXPECT_EQ(s.lakeText.size[0], 13);
    EXPECT_EQ(s.lakeText.colour[0], 0xFF0000);
    EXPECT_EQ(s.lakeText.shadowColour[0], m_labels.lakeText.shadowColour[0]); // not in the file
    EXPECT_EQ(s.chartText.size[1], m_labels.chartText.size[1]);               // other sources
    const LibraryGlobals& g = Globals();
    EXPECT_EQ(g.packedColours[kColourDepthLabels], 0xFF0000);
    EXPECT_EQ(g.packedColours[kColourAboveWater], 0x0A141E);
    EXPECT_EQ(g.packedColours[kColourReplacement1], 0x28323C);
    EXPECT_EQ(g.packedColours[kColourReplacement2], 0x46505A);

    // Keys anywhere in the text; a colour with fewer than three numbers keeps its value.
    LabelSettings() = m_labels;
    Write(folder + "QVParm.txt", TextBytes("junk CITYTS=30 and CHARTTC=9 9 LAKETC=1 2 3"));
    ReadTextSettings(0, folder.c_str());
    EXPECT_EQ(s.cityText.size[0], 30);
    EXPECT_EQ(s.chartText.colour[0], m_labels.chartText.colour[0]);
    EXPECT_EQ(s.lakeText.colour[0], 0x030201);
    // A missing file changes nothing.
    Remove(folder + "QVParm.txt");
    ReadTextSettings(0, folder.c_str());
    EXPECT_EQ(s.cityText.size[0], 30);
}

// A tile whose palette entries 0..n hold the given 4-byte entries and whose cell (x, 0) uses
// entry x.
std::vector<uint8_t> TileWithEntries(const std::vector<std::array<uint8_t, 4>>& entries) {
    std::vector<uint8_t> buffer(kDecodedTileBytes, 0);
    uint8_t* t = buffer.data();
    DecodedTileHeader* h = TileHeader(t);
    h->width = h->height = 256;
    h->cells = TileRecord(t) + kTileRecordCellsOffset;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::memcpy(h->palette[i], entries[i].data(), 4);
        h->cells[i] = static_cast<uint8_t>(i);
    }
    return buffer;
}

std::array<uint8_t, 4> CodeEntry(int code) {
    const int v = code + 32768;
    return {0xFF, static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 0x01};
}

TEST_F(ChartTextsTest, DepthRangeLabels) {
    Write(folder + "mvsymls2.bin",
          SymbolFileBytes(0, {{12, 0}, {-5, 0}, {-3, -1}, {4, 8}, {-1, 3}}, 4));
    Register();
    std::vector<uint8_t> tile = TileWithEntries({CodeEntry(0),
                                                 CodeEntry(1),
                                                 CodeEntry(2),
                                                 CodeEntry(3),
                                                 CodeEntry(4),
                                                 CodeEntry(9),
                                                 {0xFB, 0x80, 0x00, 0x00},
                                                 {1, 2, 3, 0}});
    struct Case {
        int cell, offset, kind;
        const char* text;
    } cases[] = {
        {0, 0, 2, "12 feet "},
        {0, 3, 2, "15 feet "},
        {1, 0, 2, "0 feet "},
        {2, 0, 1, "0 feet "},
        {3, 0, 1, "4 to 8 feet "},
        {3, -4, 1, "0 to 4 feet "},
        {4, 0, 1, "0 to 3 feet "},
        {4, 1, 1, "0 to 4 feet "},
        {5, 0, 0, ""},
        {6, 0, 2, "1 feet"},
        {7, 0, 0, ""},
    };
    for (const Case& c : cases) {
        Globals().waterOffset = c.offset;
        std::string text;
        uint32_t value = 0;
        EXPECT_EQ(FormatDepthRangeLabel(&scene, tile.data(), c.cell, 0, &value, &text), c.kind)
            << c.cell << "/" << c.offset;
        EXPECT_EQ(text, c.text) << c.cell << "/" << c.offset;
    }
    std::string text;
    uint32_t value = 0;
    EXPECT_EQ(FormatDepthRangeLabel(&scene, tile.data(), 256, 0, &value, &text), 0);
    EXPECT_EQ(FormatDepthRangeLabel(&scene, tile.data(), 0, -1, &value, &text), 0);
}

TEST_F(ChartTextsTest, PaletteColoursForDrawing) {
    Write(folder + "mvsymls2.bin", SymbolFileBytes(0, {{2, 0}, {-1, 0}, {20, 0}, {4, 6}}, 4));
    Register();
    LibraryGlobals& g = Globals();
    g.hazardDepth = 5;
    g.waterOffset = 0;
    g.highlightTo = 0; // no highlighted range: the legacy water colour
    scene.paletteCount = 0;
    auto tile = TileWithEntries({{240, 240, 0, 0},
                                 {251, 128, 0, 1},
                                 CodeEntry(0),
                                 CodeEntry(1),
                                 CodeEntry(2),
                                 CodeEntry(3),
                                 {240, 240, 0, 1}});
    auto* palette = TileHeader(tile.data())->palette;
    ColourTilePalette(&scene, palette, 7);
    auto packed = [&](int i) { return palette[i][2] << 16 | palette[i][1] << 8 | palette[i][0]; };
    EXPECT_EQ(packed(0), g.packedColours[kColourReplacement1]);
    EXPECT_EQ(palette[0][3], 0);
    EXPECT_EQ(packed(1), g.packedColours[kColourReplacement2]);
    EXPECT_EQ(packed(2), g.packedColours[kColourDepthLabels]); // 2 is shallower than 5
    EXPECT_EQ(packed(3), g.packedColours[kColourAboveWater]);
    EXPECT_EQ(packed(4), 0xB4B4FF);                            // deep water, no depth palette
    EXPECT_EQ(packed(5), g.packedColours[kColourDepthLabels]); // band 4..6 not all deep
    EXPECT_EQ(packed(6), 0x00F0F0);                            // flag 1: left alone
    // The depth colour of a scene without a palette: a grey of the depth.
    scene.depthColorFactor = 4.0f;
    scene.paletteCount = 0;
    EXPECT_EQ(DepthColour(&scene, 10.0), 235 << 16 | 235 << 8 | 0xFF);
    EXPECT_EQ(DepthColour(&scene, 500.0), 1 << 16 | 1 << 8 | 0xFF);
}

TEST_F(ChartTextsTest, PositionsInABoxRoundHalfAwayFromZero) {
    int64_t x, y;
    PositionInBox(0, 0, 3, 3, 5000, 5000, &x, &y);
    EXPECT_EQ(x, 2); // 1.5
    EXPECT_EQ(y, 2);
    PositionInBox(-3, -3, 0, 0, 5000, 10000, &x, &y);
    EXPECT_EQ(x, -2); // -1.5
    EXPECT_EQ(y, -3);
}

TEST_F(ChartTextsTest, PointCityAndLakeItemsThroughTheTextWindow) {
    WriteSampleTexts();
    Register();
    // The middle of tile 1 of level 9 (x 3,200 .. 6,400 east of the origin).
    const double px = kBuilderOriginX + 4800, py = kBuilderOriginY + 1600;
    auto w = OpenPointFiles(&scene, px, py, 3, 1.0, 1500.0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(scene.level.levelKey, kLevel9Id);
    std::vector<TextItem> items;
    TextItem item;
    while (NextPointItem(*w, &item)) items.push_back(item);
    // Tile 5 lies outside the window; the item at the tile's far edge of tile 1 does too.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, kKindPoint);
    EXPECT_EQ(items[0].x, kBuilderOriginX + 4800);
    EXPECT_EQ(items[0].textId, 1);
    EXPECT_EQ(items[1].kind, kKindPoint);
    EXPECT_EQ(items[1].x, kBuilderOriginX + 4000);
    EXPECT_EQ(items[1].y, kBuilderOriginY + 800);
    EXPECT_EQ(items[2].kind, kKindShield);
    auto text = GetItemText(&scene, &items[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "North bay");
    EXPECT_EQ(*GetItemText(&scene, &items[2]), "40");
    std::string object;
    EXPECT_TRUE(ReadObjectText(0, 17, &object));
    EXPECT_EQ(object, "Fishing pier");
    EXPECT_FALSE(ReadObjectText(0, 7, &object));

    // Lake names: the city is of another kind; the name filter stops at the minimum value.
    Stores(&scene)->minNameValue = 100;
    auto lakes = OpenPointFiles(&scene, px, py, kKindLake, 1.0, 1500.0);
    ASSERT_NE(lakes, nullptr);
    std::vector<TextItem> names;
    while (NextCityOrLakeItem(*lakes, &item)) names.push_back(item);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].text, "Big Lake");
    EXPECT_EQ(names[0].number, 7);
    EXPECT_EQ(names[0].kind, kKindLake);

    // The text window: a depth near the point first (level 9 is a depth level), then the points
    // with their texts from the text file and the object list.
    auto window = OpenTextWindow(&scene, px, py, 3, 100.0, 15.0);
    ASSERT_NE(window, nullptr);
    std::vector<TextItem> handed;
    while (NextTextItem(*window, &item, 64)) handed.push_back(item);
    CloseTextWindow(window);
    ASSERT_GE(handed.size(), 2u);
    EXPECT_EQ(handed[0].kind, kKindDepth);
    EXPECT_FALSE(handed[0].text.empty());
    EXPECT_EQ(handed[1].text, "North bay");
}

TEST_F(ChartTextsTest, WebMercatorCityFileFallsBackToACoarserLevel) {
    // A Web-Mercator folder whose levels have the ids 1 .. 16 and a city file only for level 11.
    const QString dir = m_dir.path() + "/merc/Brevantix";
    QDir().mkpath(dir + "/cities");
    std::vector<TestGridLevel> levels;
    for (int k = 0; k < 16; ++k) {
        TestGridLevel g;
        g.levelId = k + 1;
        g.maxX = g.maxY = 0x7FFFFFFF;
        g.tileWidth = g.tileHeight = 1 << (28 - k);
        g.tileColumns = g.tileRows = 1 << k;
        g.scale = 1000.0 / (k + 1);
        levels.push_back(g);
    }
    WriteBytes(dir + "/setup.bin", SetupBytes(0, {}, "mv", 3, 'A'));
    WriteBytes(dir + "/mvgrddef.bin", GridDefBytes(levels, {}));
    Sources() = DataSourceTable{};
    ASSERT_EQ(AddChartSource(dir.toStdString().c_str(), 1), kAddOk);
    scene.baseZone = 0;
    // Level id 11 is zoom 10: tiles of 2^18 base pixels; key 0 at the world's corner.
    ASSERT_TRUE(WriteRecordFile(dir.toStdString() + "/cities/mvcities11.bin", 11,
                                {{0, NameRecord(0, {Name(10, 1, "Port")})}}));
    SelectGridLevelById(&scene, 12);
    ASSERT_EQ(scene.level.levelKey, -12);
    auto w = OpenPointFiles(&scene, 131072, 131072, kKindCity, 1.0, 1000.0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(scene.level.levelKey, -11);
    TextItem item;
    ASSERT_TRUE(NextCityOrLakeItem(*w, &item));
    EXPECT_EQ(item.text, "Port");
    EXPECT_EQ(item.kind, kKindCity);
    EXPECT_EQ(PointFileName(&scene, kKindLake, 1.0, 3),
              dir.toStdString() + "/lakename/mvlakes3.bin");
}

TEST_F(ChartTextsTest, ContourTextRecordsAreKeptInTheArena) {
    WriteSampleTexts();
    Register();
    const int64_t window[4] = {kBuilderOriginX, kBuilderOriginY, kBuilderOriginX + 20000,
                               kBuilderOriginY + 1000};
    auto readAll = [&] {
        std::vector<std::pair<int, std::string>> out;
        EXPECT_TRUE(OpenContourTextFile(&scene, 'A', window));
        int key = 0;
        std::vector<uint8_t> record;
        while (NextContourTextRecord(&scene, &key, &record))
            out.push_back({key, std::string(record.begin(), record.end())});
        CloseContourTextFile(&scene);
        return out;
    };
    const auto first = readAll();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], (std::pair<int, std::string>{1, "contour labels of tile 1"}));
    EXPECT_EQ(first[1], (std::pair<int, std::string>{5, "tile 5"}));
    const size_t fill = ArenaFill(&scene);
    EXPECT_GT(fill, 0u);
    TileFileIo() = TileFileIoStats{};
    EXPECT_EQ(readAll(), first);
    EXPECT_EQ(ArenaFill(&scene), fill);
    // Both records come from the arena: only the footer and the searches of the absent keys 0
    // (the root names 1 next), 2 (node and head, naming 5) and 6 (node and head) read the file.
    EXPECT_EQ(TileFileIo().reads, 1 + 1 + 2 + 2);
}

TEST_F(ChartTextsTest, MinimumScaleThroughTheInterface) {
    ASSERT_EQ(BRV3dlibAddDataSource(const_cast<char*>(built.path.c_str()), 1), 0);
    void* s = BRV3dlibCreateScene(4);
    ASSERT_NE(s, nullptr);
    double lat, lon;
    // Inside the extent of level 9's file (keys 0, 1, 5 of row 0: 0 .. 19,200 east).
    UtmToLatLon(kBuilderOriginY + 1000, kBuilderOriginX + 10000, kBuilderZone, 1, &lat, &lon);
    EXPECT_FLOAT_EQ(BRV3dlibGetMinScale(s, lat, lon), static_cast<float>(1000.0 / 10));
    // North of level 9's files but inside level 8's (6,400 m rows).
    UtmToLatLon(kBuilderOriginY + 5000, kBuilderOriginX + 10000, kBuilderZone, 1, &lat, &lon);
    EXPECT_FLOAT_EQ(BRV3dlibGetMinScale(s, lat, lon), static_cast<float>(1000.0 / 9));
    EXPECT_EQ(BRV3dlibGetMinScale(s, lat + 5.0, lon), 0.0f);
    EXPECT_EQ(BRV3dlibGetMinScale(nullptr, lat, lon), 0.0f);
    BRV3dlibDeleteScene(s);
}

// Damaged input: every truncation, counts and lengths of 0x7FFFFFFF and seeded mutations of
// each text file; the readers skip what does not fit and keep their defaults.
TEST_F(ChartTextsTest, DamagedTextFilesAreSkippedWithoutHarm) {
    WriteSampleTexts();
    Write(folder + "mvsymlst.bin", SymbolFileBytes(0, {{1, 0}, {2, 3}}, 2));
    Write(folder + "mvsymlist.bin", SymbolFileBytes(0, {{1, 0}, {2, 3}}, 4));
    Register();
    const double px = kBuilderOriginX + 4800, py = kBuilderOriginY + 1600;
    const ChartTextFile kinds[] = {
        ChartTextFile::symbols2, ChartTextFile::symbols1, ChartTextFile::symbols4,
        ChartTextFile::settings, ChartTextFile::objects,  ChartTextFile::text,
        ChartTextFile::points,   ChartTextFile::names,    ChartTextFile::contourText};
    std::mt19937 random(40);
    for (ChartTextFile kind : kinds) {
        const std::string path = ChartTextPath(folder, kind);
        const Bytes good = FileBytes(QString::fromStdString(path));
        ASSERT_FALSE(good.empty()) << path;
        const int goodCount = RunChartTextReaders(&scene, kind, px, py);
        std::vector<Bytes> variants;
        for (size_t n = 0; n < good.size(); ++n)
            variants.emplace_back(good.begin(), good.begin() + n);
        // Every aligned 32-bit field set to 0x7FFFFFFF in turn (counts, lengths, offsets).
        for (size_t at = 0; at + 4 <= good.size(); at += 4) {
            Bytes v = good;
            Put<int32_t>(v, at, 0x7FFFFFFF);
            variants.push_back(v);
        }
        for (int m = 0; m < 300; ++m) {
            Bytes v = good;
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int c = 0; c < changes; ++c)
                v[random() % v.size()] = static_cast<uint8_t>(random());
            variants.push_back(v);
        }
        for (const Bytes& v : variants) {
            Write(path, v);
            RunChartTextReaders(&scene, kind, px, py);
        }
        Write(path, good);
        EXPECT_EQ(RunChartTextReaders(&scene, kind, px, py), goodCount) << path;
        StoreArenaRecord(&scene, nullptr, -1);
        // The next symbol list is read only once the ones before it are gone.
        if (kind == ChartTextFile::symbols2 || kind == ChartTextFile::symbols1) Remove(path);
    }
    // Records whose own counts do not fit their length are skipped, the others still read.
    Bytes tooMany = PointRecord(1, {Point(1)});
    Put<int32_t>(tooMany, 8, 2);
    ASSERT_TRUE(WriteRecordFile(folder + "mvpnts.bin", kLevel9Id,
                                {{1, tooMany}, {2, PointRecord(2, {Point(2, 1, 0, 1000)})}}));
    auto w = OpenPointFiles(&scene, px, py, 3, 1.0, 3000.0);
    ASSERT_NE(w, nullptr);
    TextItem item;
    ASSERT_TRUE(NextPointItem(*w, &item));
    EXPECT_EQ(item.textId, 2);
    EXPECT_FALSE(NextPointItem(*w, &item));
    // A name whose text length passes its 68-byte field reads only the field.
    Bytes longName = NameRecord(1, {Name(100, 2, std::string(68, 'x'))});
    Put<int16_t>(longName, 36 + 6, 0x7FFF);
    ASSERT_TRUE(WriteRecordFile(folder + "mvlnames.bin", kLevel9Id, {{1, longName}}));
    auto lakes = OpenPointFiles(&scene, px, py, kKindLake, 1.0, 3000.0);
    ASSERT_NE(lakes, nullptr);
    ASSERT_TRUE(NextCityOrLakeItem(*lakes, &item));
    EXPECT_EQ(item.text, std::string(68, 'x'));
}

} // namespace
