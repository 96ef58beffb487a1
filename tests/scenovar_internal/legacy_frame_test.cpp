// The legacy 2D frame over a small UTM tile folder, through the library's C interface: tiles
// drawn as 5-6-5 textures and read back, an empty view, the pass without drawing, and the frame
// tile set's textures replaced and deleted on llvmpipe.
#include "scenovar/gl_test_env.h"

#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/data/tile_cache.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRVScene.h"
#include "scenovar/scene/egl_context.h"
#include "scenovar/scene/scenovar.h"

#include "support/temp_dir.h"
#include "support/tile_folder_builder.h"

#include <GLES2/gl2.h>
#include <QDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace scenovar;
using namespace testsupport;

namespace {

constexpr int kWidth = 400, kHeight = 300;
constexpr double kLegacyFrameX0 = kBuilderOriginX, kLegacyFrameY0 = kBuilderOriginY;
const CLR kBackground{0.2f, 0.4f, 0.6f};

class LegacyFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scenovar_test::kSoftwareGlPrepared);
        InitGlobalDefaults();
        m_globals = Globals();
        Sources() = DataSourceTable{};
        ASSERT_TRUE(m_dir.isValid());
        // Source 0 is the world map in Web-Mercator pixels; the UTM card is source 1, chosen
        // for views inside its coverage below the legacy switch scale.
        QDir().mkpath(m_dir.path() + "/world");
        std::string world =
            BuildTileFolder(m_dir.path() + "/world", 0x00FF8010, 0x0196EFF1, 0).path;
        ASSERT_EQ(BRV3dlibAddDataSource(world.data(), 0), 0);
        m_built = BuildTileFolder(m_dir.path());
        std::string folder = m_built.path;
        ASSERT_EQ(BRV3dlibAddDataSource(folder.data(), 1), 0);
        m_target = BRVTarget{kWidth, kHeight};
        m_egl = BRV3dlibinitializeEGL(&m_target);
        ASSERT_NE(m_egl, nullptr);
        m_scene = BRV3dlibCreateScene(kModeLegacy2d);
        ASSERT_NE(m_scene, nullptr);
        ASSERT_EQ(BRV3dlibInitScene(m_scene, m_egl), 0);
        BRV3dlibSetSceneHeightWidth(m_scene, kWidth, kHeight);
        BRV3dlibSetBackgroundColor(m_scene, kBackground);
    }
    void TearDown() override {
        if (m_scene) BRV3dlibDeleteScene(m_scene);
        if (m_egl) BRV3dlibterminateEGL(m_egl);
        Sources() = DataSourceTable{};
        Globals() = m_globals;
    }

    // The camera at a UTM position of the folder's zone, at a scale in metres per pixel.
    void LookAt(double easting, double northing, float scale) {
        BRVLLEPoint at{};
        UtmToLatLon(northing, easting, kBuilderZone, 1, &at.latitude, &at.longitude);
        BRV3dlibSetScale(m_scene, scale);
        BRV3dlibSetCameraPosition(m_scene, &at);
    }

    BRVScene* Scene() { return static_cast<BRVScene*>(m_scene); }

    // The read-back pixel of a screen position (y from the top); the buffer's rows run upwards.
    const uint8_t* Pixel(int x, int y) const {
        return &m_pixels[4 * (static_cast<size_t>(kHeight - 1 - y) * kWidth + x)];
    }
    static bool Near(const uint8_t* p, int r, int g, int b, int tolerance) {
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
               std::abs(p[2] - b) <= tolerance;
    }
    static bool IsBackground(const uint8_t* p) { return Near(p, 51, 102, 153, 1); }

    int Draw() {
        m_pixels.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
        return BRV3dlibDrawScene2Buf(m_scene, m_pixels.data());
    }

    TempDir m_dir;
    BuiltTileFolder m_built;
    LibraryGlobals m_globals;
    BRVTarget m_target{};
    void* m_egl = nullptr;
    void* m_scene = nullptr;
    std::vector<uint8_t> m_pixels;
};

// Level 9 of the folder: tiles 3,200 m wide, keys 0, 1 and 5 in the bottom row; land outside a
// middle square. At 12.5 m a pixel a tile is 256 pixels across.
TEST_F(LegacyFrameTest, DrawsTheViewsTilesAsTexturesAndReadsThemBackBottomRowFirst) {
    // Tile 0 spans screen x 72..328 and, with the camera 1,000 m north of its middle, screen
    // y 102..358: it fills the lower part of the view, the top 102 rows stay background.
    LookAt(kLegacyFrameX0 + 1600, kLegacyFrameY0 + 2600, 12.5f);
    EXPECT_EQ(Draw(), 2); // keys 0 and 1; key 5 lies east of the view
    // A land cell: (241, 239, 150) as 5-6-5 is (247, 239, 148).
    EXPECT_TRUE(Near(Pixel(100, 290), 247, 239, 148, 2));
    EXPECT_TRUE(Near(Pixel(100, 110), 247, 239, 148, 2));
    EXPECT_TRUE(Near(Pixel(390, 200), 247, 239, 148, 2)); // tile 1
    // The water square in the middle of tile 0 (cells 96..160) is not land.
    EXPECT_FALSE(Near(Pixel(200, 230), 247, 239, 148, 8));
    EXPECT_FALSE(IsBackground(Pixel(200, 230)));
    // Above the tile row and west of the folder: background. The buffer's first rows hold the
    // bottom of the view, which the tile covers.
    EXPECT_TRUE(IsBackground(Pixel(100, 90)));
    EXPECT_TRUE(IsBackground(Pixel(40, 200)));
    EXPECT_TRUE(Near(&m_pixels[4 * 100], 247, 239, 148, 2));
    EXPECT_TRUE(IsBackground(&m_pixels[4 * (static_cast<size_t>(kHeight - 1) * kWidth + 100)]));
    // Both textures are live in the frame tile set.
    const TileStores* st = Scene()->tileCache.stores;
    ASSERT_NE(st, nullptr);
    int textured = 0;
    for (const FrameTile& e : st->frameTiles) textured += e.texture != 0 && e.inUse;
    EXPECT_EQ(textured, 2);

    // The same frame again: the same tiles and pixels, nothing reloaded.
    const std::vector<uint8_t> first = m_pixels;
    EXPECT_EQ(Draw(), 2);
    EXPECT_EQ(m_pixels, first);
}

TEST_F(LegacyFrameTest, ViewCoveringNoTileDrawsOnlyTheBackground) {
    LookAt(kLegacyFrameX0 - 30000, kLegacyFrameY0 + 1600, 12.5f);
    EXPECT_EQ(Draw(), 0);
    int off = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) off += !IsBackground(Pixel(x, y));
    EXPECT_EQ(off, 0);
}

TEST_F(LegacyFrameTest, ShorelinePassPreparesTilesWithoutTextures) {
    LookAt(kLegacyFrameX0 + 1600, kLegacyFrameY0 + 2600, 12.5f);
    EXPECT_EQ(BRV3dlibGetSLFromScene(m_scene), 0);
    const TileStores* st = Scene()->tileCache.stores;
    ASSERT_NE(st, nullptr);
    EXPECT_GT(st->loaded, 0);
    for (const FrameTile& e : st->frameTiles) EXPECT_EQ(e.texture, 0u);
    // A drawn frame afterwards still makes its textures.
    EXPECT_EQ(Draw(), 2);
}

TEST_F(LegacyFrameTest, ViewTallerThanTheWorldShrinksItsScaleBeforeDrawing) {
    // On the world map (source 0, level-20 Web-Mercator pixels) 300 rows at 200 km a pixel are
    // taller than the world; the view is zoomed in by 0.9 steps until it fits.
    BRVLLEPoint at{};
    BRV3dlibSetScale(m_scene, 200000.0f);
    BRV3dlibSetCameraPosition(m_scene, &at);
    Draw();
    const float scale = BRV3dlibGetScale(m_scene);
    EXPECT_LT(scale, 200000.0f);
    const double steps = std::log(scale / 200000.0) / std::log(0.9);
    EXPECT_NEAR(steps, std::round(steps), 1e-3);
    EXPECT_EQ(Scene()->currentSource, 0);
    EXPECT_LE(Scene()->baseUnitsPerPixel * kHeight, double(1 << 28) + 2.0);
}

TEST_F(LegacyFrameTest, NewScaleRecomputesBaseUnitsOnce) {
    LookAt(kLegacyFrameX0 + 1600, kLegacyFrameY0 + 2600, 12.5f);
    ASSERT_EQ(Draw(), 2);
    EXPECT_DOUBLE_EQ(Scene()->baseUnitsPerPixel, 12.5);
    EXPECT_GT(Scene()->scale, 0.0f); // the pending mark is cleared
    BRV3dlibSetScale(m_scene, 25.0f);
    EXPECT_LT(Scene()->scale, 0.0f);
    EXPECT_GE(Draw(), 1);
    EXPECT_DOUBLE_EQ(Scene()->baseUnitsPerPixel, 25.0);
    EXPECT_FLOAT_EQ(Scene()->scale, 25.0f);
}

// A decoded tile whose cells are all palette entry 0 (red 255).
uint8_t* RedTile(int key) {
    uint8_t* t = NewDecodedTile();
    std::memset(TileRecord(t), 0, kDecodedRecordCapacity);
    DecodedTileHeader* h = TileHeader(t);
    h->width = h->height = 256;
    h->key = key;
    h->levelIndex = 9;
    h->x1 = h->y1 = 3200;
    h->cells = TileRecord(t) + kTileRecordCellsOffset;
    h->palette[0][2] = 255;
    return t;
}

TEST_F(LegacyFrameTest, FullTileSetDeletesTheLeastRecentlyUsedTextureAndFreeDeletesAll) {
    BRVScene* s = Scene();
    ASSERT_EQ(MakeSceneCurrent(s), kEglSuccess);
    std::vector<unsigned> names;
    for (int key = 0; key < kMaxFrameTiles; ++key) {
        uint8_t* t = RedTile(key);
        const FrameTile* e = UploadTileTexture(s, t);
        FreeDecodedTile(t);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->texture, 0u);
        EXPECT_TRUE(glIsTexture(e->texture));
        names.push_back(e->texture);
    }
    uint8_t* t = RedTile(1000);
    const FrameTile* e = UploadTileTexture(s, t);
    FreeDecodedTile(t);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(glIsTexture(names[0])); // key 0, the least recently used
    EXPECT_TRUE(glIsTexture(names[1]));
    EXPECT_TRUE(glIsTexture(e->texture));
    const unsigned newest = e->texture;
    FreeTileMeshes(s, true);
    EXPECT_FALSE(glIsTexture(names[1]));
    EXPECT_FALSE(glIsTexture(newest));
    ReleaseSceneCurrent(s);
}

} // namespace
