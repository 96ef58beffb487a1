// The label overlay of legacy 2D frames over the legacy chart fixture: frames drawn and read
// back through the library's C interface on llvmpipe, the overlay's own record of what it drew,
// the label cache across frames and scale changes, the removal flag, names and road shields,
// and damaged text files.
#include "scenovar/gl_test_env.h"

#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/data/label_settings.h"
#include "scenovar/data/tile_cache.h"
#include "scenovar/data/chart_points.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRV3dLegacyLabels.h"
#include "scenovar/scene/BRVScene.h"
#include "scenovar/scene/egl_context.h"
#include "scenovar/scene/scenovar.h"

#include "support/temp_dir.h"

// Qt after the library's headers: its "slots" keyword would rename their fields.
#include "legacy_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace scenovar;
using namespace testsupport;

namespace {

constexpr int kLegacyOverlayWidth = 400, kLegacyOverlayHeight = 300;
constexpr double kLegacyOverlayX0 = kBuilderOriginX, kLegacyOverlayY0 = kBuilderOriginY;

Bytes ReadBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    return Bytes(all.begin(), all.end());
}

class LegacyOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scenovar_test::kSoftwareGlPrepared);
        InitGlobalDefaults();
        m_globals = Globals();
        m_labels = LabelSettings();
        Sources() = DataSourceTable{};
        ASSERT_TRUE(m_dir.isValid());
        // Source 0, the world map, gives the scene its fonts; the card is source 1.
        const QString world = m_dir.path() + "/world";
        QDir().mkpath(world);
        std::string worldPath = BuildTileFolder(world, 0x00FF8010, 0x0196EFF1, 0).path;
        CopyTestFonts(QString::fromStdString(worldPath), SCENOVAR_TEST_FONTS);
        ASSERT_EQ(BRV3dlibAddDataSource(worldPath.data(), 0), 0);
        m_fixture = BuildLegacyFixture(m_dir.path(), SCENOVAR_TEST_FONTS);
        ASSERT_EQ(BRV3dlibAddDataSource(m_fixture.path.data(), 1), 0);
        m_target = BRVTarget{kLegacyOverlayWidth, kLegacyOverlayHeight};
        m_egl = BRV3dlibinitializeEGL(&m_target);
        ASSERT_NE(m_egl, nullptr);
        m_scene = BRV3dlibCreateScene(kModeLegacy2d);
        ASSERT_NE(m_scene, nullptr);
        ASSERT_EQ(BRV3dlibInitScene(m_scene, m_egl), 0);
        BRV3dlibSetSceneHeightWidth(m_scene, kLegacyOverlayWidth, kLegacyOverlayHeight);
        BRV3dlibSetBackgroundColor(m_scene, CLR{0.2f, 0.4f, 0.6f});
    }
    void TearDown() override {
        SetLabelRecordHook(nullptr);
        g_sourcesBeingRemoved = 0;
        if (m_scene) BRV3dlibDeleteScene(m_scene);
        if (m_egl) BRV3dlibterminateEGL(m_egl);
        Sources() = DataSourceTable{};
        Globals() = m_globals;
        LabelSettings() = m_labels;
    }

    void LookAt(double easting, double northing, float scale) {
        BRVLLEPoint at{};
        UtmToLatLon(northing, easting, kBuilderZone, 1, &at.latitude, &at.longitude);
        BRV3dlibSetScale(m_scene, scale);
        BRV3dlibSetCameraPosition(m_scene, &at);
    }
    BRVScene* Scene() { return static_cast<BRVScene*>(m_scene); }
    int Draw() {
        m_pixels.assign(size_t(kLegacyOverlayWidth) * kLegacyOverlayHeight * 4, 0);
        return BRV3dlibDrawScene2Buf(m_scene, m_pixels.data());
    }
    const uint8_t* Pixel(int x, int y) const {
        return &m_pixels[4 * (size_t(kLegacyOverlayHeight - 1 - y) * kLegacyOverlayWidth + x)];
    }
    static bool IsLabelRed(const uint8_t* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; }
    // The overlay once more over the settled view, with its record.
    int Compose(double scale, LabelComposition* c) {
        BRVScene* s = Scene();
        EXPECT_EQ(MakeSceneCurrent(s), kEglSuccess);
        const int r =
            ComposeLegacyLabels(s, kLegacyOverlayWidth, kLegacyOverlayHeight, s->baseX, s->baseY,
                                s->resolution - 1, s->contourTextDensity, scale, c);
        ReleaseSceneCurrent(s);
        return r;
    }
    static std::vector<std::string> Texts(const LabelComposition& c) {
        std::vector<std::string> out;
        for (const auto& d : c.drawn) out.push_back(d.text);
        return out;
    }
    static bool Has(const std::vector<std::string>& v, const std::string& t) {
        return std::find(v.begin(), v.end(), t) != v.end();
    }
    void ForgetReadRecords() {
        StoreArenaRecord(Scene(), nullptr, -1);
        ContourLabelCacheOp(Scene(), kCacheFreeAll);
    }

    TempDir m_dir;
    LegacyFixture m_fixture;
    LibraryGlobals m_globals;
    SourceLabelSettings m_labels;
    BRVTarget m_target{};
    void* m_egl = nullptr;
    void* m_scene = nullptr;
    std::vector<uint8_t> m_pixels;
};

// The middle of tile 0 at 2 m a pixel: the view shows 800 x 600 m of it, and "12" waits for the
// third pass that this scale runs. The first frame widens its label window by 1.5 x 400 m and
// so holds no whole contour-text tile; it learns the tile width, and the second frame places
// the labels.
TEST_F(LegacyOverlayTest, DepthLabelLeavesLabelColouredPixelsNearItsAnchorOnly) {
    LookAt(kLegacyOverlayX0 + 1600, kLegacyOverlayY0 + 1600, 2.0f);
    EXPECT_GE(Draw(), 1);
    EXPECT_EQ(Scene()->labelMargin, kLegacyTileMetres);
    int red = 0;
    for (int y = 0; y < kLegacyOverlayHeight; ++y)
        for (int x = 0; x < kLegacyOverlayWidth; ++x) red += IsLabelRed(Pixel(x, y));
    EXPECT_EQ(red, 0);

    EXPECT_GE(Draw(), 1);
    // "12" is centred at base (401,600, 6,001,600): screen (200, 150).
    int nearAnchor = 0, elsewhere = 0;
    for (int y = 0; y < kLegacyOverlayHeight; ++y)
        for (int x = 0; x < kLegacyOverlayWidth; ++x) {
            if (!IsLabelRed(Pixel(x, y))) continue;
            (std::abs(x - 200) <= 30 && std::abs(y - 150) <= 20 ? nearAnchor : elsewhere) += 1;
        }
    EXPECT_GT(nearAnchor, 5);
    EXPECT_EQ(elsewhere, 0); // the labels of tile 1 lie east of the view
    // Away from the label the tile's water square fills the view.
    const uint8_t* water = Pixel(10, 290);
    EXPECT_FALSE(water[0] == 51 && water[1] == 102 && water[2] == 153);
    EXPECT_FALSE(IsLabelRed(water));
}

TEST_F(LegacyOverlayTest, HeldBackDepthIsPlacedOnlyWithThreePasses) {
    struct Case {
        float scale;
        bool thirteen;
    } cases[] = {{4.0f, false}, {2.0f, true}};
    for (const Case& k : cases) {
        LookAt(kLegacyOverlayX0 + 1600, kLegacyOverlayY0 + 1600, k.scale);
        Draw();
        Draw();
        LabelComposition c;
        EXPECT_EQ(Compose(k.scale, &c), 1);
        const auto texts = Texts(c);
        EXPECT_TRUE(Has(texts, "25")) << k.scale;
        EXPECT_EQ(Has(texts, "12"), k.thirteen) << k.scale;
        EXPECT_EQ(Has(texts, "13"), k.thirteen) << k.scale;
    }
    // Contour step 0: no depth label at all.
    BRV3dlibSetDepthContourVisibility(m_scene, 0);
    LabelComposition c;
    Compose(2.0, &c);
    EXPECT_TRUE(c.drawn.empty());
}

TEST_F(LegacyOverlayTest, LabelCacheOutlivesFramesAndCloseScales) {
    LookAt(kLegacyOverlayX0 + 1600, kLegacyOverlayY0 + 1600, 4.0f);
    Draw();
    Draw();
    const int slot = ContourLabelCacheOp(Scene(), kCacheFind, 1);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(Scene()->labelCache[slot].count, 2); // "25" and "30"; "13" was lost
    // Re-placed from the cache: the record's items are not read again.
    StoreArenaRecord(Scene(), nullptr, -1);
    QFile::remove(QString::fromStdString(m_fixture.contourTexts));
    BRV3dlibSetScale(m_scene, 4.005f);
    Draw();
    EXPECT_EQ(ContourLabelCacheOp(Scene(), kCacheFind, 1), -1); // no record read: freed as unused
    // With the file back, a scale within 0.01 keeps the cache and a new one drops it.
    ASSERT_TRUE(
        WriteRecordFile(m_fixture.contourTexts, kLegacyTextLevelId, LegacyContourRecords()));
    Draw();
    ASSERT_GE(ContourLabelCacheOp(Scene(), kCacheFind, 1), 0);
    BRV3dlibSetScale(m_scene, 4.009f);
    EXPECT_GE(ContourLabelCacheOp(Scene(), kCacheFind, 1), 0);
    BRV3dlibSetScale(m_scene, 4.5f);
    EXPECT_EQ(ContourLabelCacheOp(Scene(), kCacheFind, 1), -1);
}

std::atomic<int> g_recordsSeen{0};

TEST_F(LegacyOverlayTest, RemovalFlagBetweenRecordsStopsTheComposition) {
    LookAt(kLegacyOverlayX0 + 1600, kLegacyOverlayY0 + 1600, 4.0f);
    Draw();
    Draw();
    ForgetReadRecords();
    g_recordsSeen = 0;
    SetLabelRecordHook([](int) {
        if (++g_recordsSeen == 1) g_sourcesBeingRemoved = 1;
    });
    LabelComposition c;
    EXPECT_EQ(Compose(4.0, &c), 0);
    EXPECT_EQ(g_recordsSeen.load(), 1);
    EXPECT_TRUE(c.drawn.empty()); // pass 0 places nothing from an empty cache
    EXPECT_TRUE(c.table.empty());
    const ChartTileCache& cache = Scene()->tileCache;
    for (int i = 0; i < cache.slotCount; ++i) EXPECT_EQ(TileHeader(cache.Slot(i))->levelIndex, 0);
    EXPECT_EQ(ArenaFill(Scene()), 0u);
}

TEST_F(LegacyOverlayTest, NamesShieldsAndChartTextsByScale) {
    LookAt(kLegacyOverlayX0 + 1600, kLegacyOverlayY0 + 1600, 30.0f);
    Draw();
    struct Case {
        double scale;
        std::vector<std::string> shown, hidden;
    } cases[] = {
        {30.0, {"Ely", "Tower", "Lac L?man", "35", "61"}, {"Old mill"}},
        {600.0, {"35"}, {"61", "Old mill"}},
        {4.0, {"Old mill", "35", "61"}, {"Ely", "Lac L?man"}},
    };
    for (const Case& k : cases) {
        LabelComposition c;
        ASSERT_EQ(Compose(k.scale, &c), 1);
        std::vector<std::string> texts;
        for (const auto& t : c.table) texts.push_back(t.text);
        for (const auto& t : k.shown) EXPECT_TRUE(Has(texts, t)) << k.scale << " " << t;
        for (const auto& t : k.hidden) EXPECT_FALSE(Has(texts, t)) << k.scale << " " << t;
        EXPECT_LE(std::count(texts.begin(), texts.end(), "Ely"), 1);
        for (const auto& t : c.table) {
            if (t.text == "35") { // symbol 5001: white, 3 larger, black outline, code -4
                EXPECT_EQ(t.symbol, 5001);
                EXPECT_EQ(t.colour, 0xFFFFFF);
                EXPECT_EQ(t.shadowColour, 0);
                EXPECT_EQ(t.size, LabelSettings().shieldText.size[1] + 3);
                EXPECT_EQ(t.alignment, -4);
            }
            if (t.text == "61") {
                EXPECT_EQ(t.symbol, 40);
                EXPECT_EQ(t.alignment, -1);
            }
        }
    }
}

// Cut at every byte and mutated with seeded random bytes, the overlay's files draw without a
// fault (the sanitizers watch), and each damaged composition still ends.
TEST_F(LegacyOverlayTest, DamagedTextFilesDrawWithoutFault) {
    LookAt(kLegacyOverlayX0 + 1600, kLegacyOverlayY0 + 1600, 4.0f);
    Draw();
    Draw();
    std::mt19937 random(20261212);
    for (const std::string& path :
         {m_fixture.contourTexts, m_fixture.points, m_fixture.cities, m_fixture.lakes}) {
        const Bytes good = ReadBytes(path);
        ASSERT_FALSE(good.empty()) << path;
        std::vector<Bytes> variants;
        for (size_t cut = 0; cut < good.size(); cut += 3)
            variants.emplace_back(good.begin(), good.begin() + long(cut));
        for (int m = 0; m < 60; ++m) {
            Bytes b = good;
            const int changes = 1 + int(random() % 8);
            for (int i = 0; i < changes; ++i) b[random() % b.size()] = uint8_t(random());
            variants.push_back(b);
        }
        for (const Bytes& v : variants) {
            WriteBytes(QString::fromStdString(path), v);
            ForgetReadRecords();
            for (double scale : {4.0, 30.0}) {
                LabelComposition c;
                EXPECT_EQ(Compose(scale, &c), 1) << path;
            }
        }
        WriteBytes(QString::fromStdString(path), good);
    }
    ForgetReadRecords();
    EXPECT_GE(Draw(), 1);
}

TEST_F(LegacyOverlayTest, DamagedRecordLosesOnlyItsOwnLabels) {
    LookAt(kLegacyOverlayX0 + 1600, kLegacyOverlayY0 + 1600, 2.0f);
    Draw();
    Draw();
    // Tile 1's record: "25" then a cut item and bytes that form no label.
    Bytes damaged = ContourTextRecord(ContourLabel("25", 2000, 5000));
    damaged.insert(damaged.end(), {0x00, 0x00, 0x33, 0x00, 0x10, 0x27, 0x10});
    ASSERT_TRUE(WriteRecordFile(m_fixture.contourTexts, kLegacyTextLevelId,
                                {{0, LegacyContourRecords()[0]}, {1, damaged}}));
    ForgetReadRecords();
    LabelComposition c;
    ASSERT_EQ(Compose(2.0, &c), 1);
    const auto texts = Texts(c);
    EXPECT_TRUE(Has(texts, "12"));
    EXPECT_TRUE(Has(texts, "25"));
    EXPECT_FALSE(Has(texts, "30"));
    EXPECT_FALSE(Has(texts, "253"));
}

} // namespace

namespace {

// The depth text near a point, read from the card's depth codes: level 9 (chosen for scale 100)
// holds code 16, a single depth of 16 feet, inside each tile's middle square.
TEST_F(LegacyOverlayTest, DepthTextNearAPointReadsTheCardsDepthCodes) {
    BRVScene scene;
    scene.mode = kModeLegacy2d;
    scene.currentSource = 1;
    scene.baseZone = kBuilderZone;
    scene.hemisphere = 1;
    scene.scale = 100.0f;
    const double middle[2] = {kLegacyOverlayX0 + 1600, kLegacyOverlayY0 + 1600};
    const double west[2] = {kLegacyOverlayX0 - 30000, kLegacyOverlayY0 + 1600};
    EXPECT_DOUBLE_EQ(FindDepthTextNearScale(&scene, middle), 16.0);
    EXPECT_DOUBLE_EQ(FindDepthTextNearScale(&scene, west), 0.0);
    // The level nearest scale 1 holds no tiles in this card.
    EXPECT_DOUBLE_EQ(FindDepthTextAt(&scene, middle), 0.0);
    GetItemText(&scene, nullptr);
}

} // namespace
