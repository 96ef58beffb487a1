// The chart store's 3D frame on llvmpipe: the camera heading, the frame without sky images, the
// sky and water images written here as ETC1 chains and loaded once per scene, the water surface
// left out at full opacity, and a texture program without its names.
#include "scenovar/gl_test_env.h"

#include "scenovar/scene/BRVScene.h"

#include "scenovar/data/chart_store.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRV3dDisplay3d.h"
#include "scenovar/scene/BRV3dShaders.h"
#include "scenovar/scene/egl_context.h"
#include "scenovar/scene/scenovar.h"
#include "support/chart_store_writer.h"
#include "support/temp_dir.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace scenovar;
using storetest::Area;
using storetest::PlainChain;

namespace {

constexpr int kStore3dFrameWidth = 160, kStore3dFrameHeight = 120;
constexpr uint32_t kStore3dFrameColumn = 1000, kStore3dFrameRow = 700; // level 18

// An ETC1 chain of a 4 x 4 image in one colour (individual mode, 4-bit base colours):
// prefix0.pkm .. prefix2.pkm.
void WriteSolidChain(const std::string& prefix, int r4, int g4, int b4) {
    // The sides come out as 4, 2 and 1, so the three files form a complete mip chain down to a
    // single pixel.
    for (int level = 0; level < 3; ++level) {
        const int side = 4 >> level;
        // PKM header of 16 bytes with big-endian 16-bit sizes: first the size padded to whole
        // blocks, then the real one. ETC1 stores whole 4 x 4 blocks, so the padded size stays 4
        // even where the side is 2 or 1.
        std::vector<uint8_t> b = {'P', 'K',
                                  'M', ' ',
                                  '1', '0',
                                  0,   0,
                                  0,   4,
                                  0,   4,
                                  0,   static_cast<uint8_t>(side),
                                  0,   static_cast<uint8_t>(side)};
        // Each colour byte holds the 4-bit base of both half-blocks, so repeating the nibble gives
        // one colour: 15 becomes 0xFF. The zero bytes after them select individual mode and the
        // same small brightness step for all pixels.
        const uint8_t block[8] = {static_cast<uint8_t>(r4 << 4 | r4),
                                  static_cast<uint8_t>(g4 << 4 | g4),
                                  static_cast<uint8_t>(b4 << 4 | b4),
                                  0,
                                  0,
                                  0,
                                  0,
                                  0};
        b.insert(b.end(), block, block + 8);
        // A failed ASSERT returns from this helper only. The caller runs on, but the test is
        // already marked as failed.
        ASSERT_TRUE(storetest::WriteFile(prefix + std::to_string(level) + ".pkm", b));
    }
}

// Each test gets a new store, EGL display and 3D scene. The library's globals and source table are
// process-wide, so they are saved or emptied here and put back afterwards.
class Store3dFrame : public ::testing::Test {
protected:
    // The order matters: the store is on disk before it is added as a source, and the scene is
    // initialised with the EGL handle. A failed ASSERT skips the test body but not TearDown.
    void SetUp() override {
        ASSERT_TRUE(scenovar_test::kSoftwareGlPrepared);
        InitGlobalDefaults();
        m_globals = Globals();
        Sources() = DataSourceTable{};
        m_store = m_dir.fileStd("store");
        std::vector<storetest::StoredTile> tiles;
        // Rows 699 to 701 and columns 999 to 1001, so the camera's tile has a neighbour on all
        // sides.
        for (uint32_t dr = 0; dr < 3; ++dr)
            for (uint32_t dc = 0; dc < 3; ++dc) {
                storetest::Tile t;
                t.FlatGrid(0, 160);
                t.chains = {PlainChain({{10, 10}, {200, 10}})};
                t.areas = {Area(0x0400, 7, {1})};
                tiles.push_back({18, kStore3dFrameRow - 1 + dr, kStore3dFrameColumn - 1 + dc,
                                 storetest::TileBytes(t)});
            }
        ASSERT_TRUE(storetest::WriteStore(m_store, kAcceptedLakeId, tiles));
        // The call gets a copy with a writable buffer, which keeps m_store unchanged for the
        // texture paths built from it later.
        std::string folder = m_store;
        ASSERT_EQ(BRV3dlibAddDataSource(folder.data(), 1), 0);
        std::string lake = kAcceptedLakeId;
        ASSERT_EQ(BRV3dlibSetLakeID(lake.data(), 0.0f), 0);
        m_target = BRVTarget{kStore3dFrameWidth, kStore3dFrameHeight};
        m_egl = BRV3dlibinitializeEGL(&m_target);
        ASSERT_NE(m_egl, nullptr);
        m_scene = BRV3dlibCreateScene(kMode3d);
        ASSERT_NE(m_scene, nullptr);
        ASSERT_EQ(BRV3dlibInitScene(m_scene, m_egl), 0);
        BRV3dlibSetSceneHeightWidth(m_scene, kStore3dFrameWidth, kStore3dFrameHeight);
        Aim();
    }
    // The camera 30 m above the middle tile, looking 2,000 base units east to the water.
    void Aim() {
        // A level-18 pixel is 4 base units, so a tile is 1,024 wide. The middle of tile (1000,
        // 700) is cx = 1,024,512 and cy = 717,312. The look-at point 2,000 further east lies past
        // the stored tiles, which end 1,536 from the centre.
        const double cx = (kStore3dFrameColumn * 256.0 + 128) * 4,
                     cy = (kStore3dFrameRow * 256.0 + 128) * 4;
        BRVLLEPoint at{};
        MercatorBaseToLatLon(cx, cy, &at.latitude, &at.longitude);
        at.height = 30;
        double lat = 0, lon = 0;
        MercatorBaseToLatLon(cx + 2000, cy, &lat, &lon);
        BRV3dlibSetLookAtPosition(m_scene, lat, lon, 0.0f);
        BRV3dlibSetCameraPosition(m_scene, &at);
    }
    // The scene goes before the EGL handle it was initialised with. Either pointer is null when
    // SetUp stopped early.
    void TearDown() override {
        if (m_scene) BRV3dlibDeleteScene(m_scene);
        if (m_egl) BRV3dlibterminateEGL(m_egl);
        Sources() = DataSourceTable{};
        Globals() = m_globals;
    }
    BRVScene* Scene() { return static_cast<BRVScene*>(m_scene); }
    // A frame with its overlays, read back from the scene's framebuffer.
    std::vector<uint8_t> Frame() {
        BRV3dlibDrawScene(m_scene);
        std::vector<uint8_t> b(kStore3dFrameWidth * kStore3dFrameHeight * 4, 0);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(MakeSceneCurrent(Scene()), kEglSuccess);
        // Rows are packed without padding, so the buffer of width * height * 4 bytes fits exactly
        // whatever the width.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kStore3dFrameWidth, kStore3dFrameHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                     b.data());
        ReleaseSceneCurrent(Scene());
        return b;
    }
    // Call this before the first frame, since a scene that has missed its images does not look for
    // them again, and only once per test, since mkdir fails on an existing folder.
    void WriteSkyAndWater() {
        const std::string textures = m_store + "/Textures";
        ASSERT_EQ(::mkdir(textures.c_str(), 0700), 0);
        for (int i = 0; i < 5; ++i)
            WriteSolidChain(textures + "/SkyBox" + std::to_string(i) + "_mip_", 0, 0, 15);
        // Image 5 is the water surface. It is red against the blue sky images so that a pixel
        // comparison can tell the water apart.
        WriteSolidChain(textures + "/SkyBox5_mip_", 15, 0, 0);
    }

    testsupport::TempDir m_dir;
    std::string m_store;
    LibraryGlobals m_globals;
    BRVTarget m_target{};
    void* m_egl = nullptr;
    void* m_scene = nullptr;
};

// Searches captured stderr for the library's own error report and does not query GL, so the frame
// must be drawn between CaptureStderr and GetCapturedStderr.
bool HasGlError(const std::string& text) {
    return text.find("glGetError") != std::string::npos;
}

TEST(Scenovar3dView, HeadingFromCameraToLookAt) {
    struct Case {
        double tx, ty, heading;
    };
    // Base y grows southwards, so the values follow 90 + atan2(ty, tx) in degrees, wrapped to
    // 0..360: (5, 5) gives 90 + 45 = 135. A target equal to the camera gives 90.
    for (const Case& c :
         {Case{0, 0, 90}, {5, 0, 90}, {0, 5, 180}, {0, -5, 0}, {-5, 0, 270}, {5, 5, 135}})
        EXPECT_NEAR(CameraHeading(0, 0, c.tx, c.ty), c.heading, 1e-9) << c.tx << "," << c.ty;
    // A 45 degree field of view at an aspect of 200 / 100 = 2: m[5] is 1 / tan(22.5 degrees) =
    // 2.4142, and m[0] is half of that, negated.
    const Mat4 p = Perspective3d(0.7853982f, 200, 100);
    EXPECT_NEAR(p.m[0], -1.0 / std::tan(0.3926991) / 2.0, 1e-5); // mirrored x
    EXPECT_NEAR(p.m[5], 1.0 / std::tan(0.3926991), 1e-5);
    // These two values correspond to a near plane of 0.1 and a far plane of 20: -(20.1 / 19.9) =
    // -1.01005 and -(2 * 20 * 0.1 / 19.9) = -0.201005.
    EXPECT_FLOAT_EQ(p.m[10], -1.0100503f);
    EXPECT_FLOAT_EQ(p.m[14], -0.201005f);
    EXPECT_FLOAT_EQ(p.m[11], -1.0f);
}

TEST_F(Store3dFrame, WithoutSkyImagesTheFrameDrawsWithoutGlError) {
    testing::internal::CaptureStderr();
    Frame();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(HasGlError(err)) << err;
    EXPECT_NE(err.find("SkyBox0_mip_0.pkm"), std::string::npos); // reported once, then skipped
    // Aim keeps the same base y for camera and look-at, so the heading is due east.
    EXPECT_FLOAT_EQ(Scene()->heading, 90.0f);
    ASSERT_NE(Scene()->storeCache, nullptr);
    EXPECT_FALSE(Scene()->storeCache->frame.empty());
    testing::internal::CaptureStderr();
    Frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // not looked for again
}

// The frame's scale value is the finest resolution of its tiles; where the store has none it is
// the largest float, and the frame still draws without error.
TEST_F(Store3dFrame, ScaleValueOfTheFrameTiles) {
    testing::internal::CaptureStderr();
    Frame();
    EXPECT_FALSE(HasGlError(testing::internal::GetCapturedStderr()));
    double lat = 0, lon = 0;
    MercatorBaseToLatLon((kStore3dFrameColumn * 256.0 + 128) * 4,
                         (kStore3dFrameRow * 256.0 + 128) * 4, &lat, &lon);
    // All stored tiles are level 18, so the finest resolution is that level's, taken at the
    // latitude of the middle tile.
    EXPECT_NEAR(Scene()->frameTextScale, MercatorGroundResolution(18, lat), 1e-3);
    BRVLLEPoint away{};
    // 400,000 base units are about 390 tiles, far outside the three stored columns.
    MercatorBaseToLatLon(kStore3dFrameColumn * 1024.0 + 400000, kStore3dFrameRow * 1024.0,
                         &away.latitude, &away.longitude);
    away.height = 30;
    BRV3dlibSetCameraPosition(m_scene, &away);
    // The look-at moves along too. Left where Aim put it, it would turn the view back west towards
    // the stored tiles.
    BRV3dlibSetLookAtPosition(m_scene, away.latitude, away.longitude + 0.01, 0.0f);
    testing::internal::CaptureStderr();
    Frame();
    EXPECT_FALSE(HasGlError(testing::internal::GetCapturedStderr()));
    EXPECT_EQ(Scene()->frameTextScale, FLT_MAX);
}

TEST_F(Store3dFrame, CameraAboveItsLookAtHeadsNinety) {
    const BRVScene* s = Scene();
    double lat = 0, lon = 0;
    MercatorBaseToLatLon((kStore3dFrameColumn * 256.0 + 128) * 4,
                         (kStore3dFrameRow * 256.0 + 128) * 4, &lat, &lon);
    // This is the ground point straight below the camera, so both differences are zero and the
    // heading has no direction to follow.
    BRV3dlibSetLookAtPosition(m_scene, lat, lon, 0.0f);
    testing::internal::CaptureStderr();
    Frame();
    EXPECT_FALSE(HasGlError(testing::internal::GetCapturedStderr()));
    EXPECT_FLOAT_EQ(s->heading, 90.0f);
}

TEST_F(Store3dFrame, SkyAndWaterLoadOnceAndFullOpacityDrawsNoWater) {
    WriteSkyAndWater();
    // Half opacity, so this first frame needs the water image as well as the sky and loads both.
    BRV3dlibTopOfWater(m_scene, 50);
    testing::internal::CaptureStderr();
    const std::vector<uint8_t> water = Frame();
    EXPECT_FALSE(HasGlError(testing::internal::GetCapturedStderr()));
    for (unsigned t : Scene()->skyTextures) EXPECT_NE(t, 0u);
    EXPECT_NE(Scene()->waterTexture, 0u);
    // Gone from the folder: a later frame opens no file and keeps its textures.
    for (int i = 0; i <= 5; ++i)
        for (int level = 0; level < 3; ++level)
            std::remove((m_store + "/Textures/SkyBox" + std::to_string(i) + "_mip_" +
                         std::to_string(level) + ".pkm")
                            .c_str());
    BRV3dlibTopOfWater(m_scene, 100);
    testing::internal::CaptureStderr();
    const std::vector<uint8_t> none = Frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(Scene()->waterTexture, 0u);
    // The red water shows at half opacity only.
    int redder = 0;
    // Steps over RGBA pixels and compares the red bytes. The sum is an int, so 230 + 40 does not
    // wrap round. The margin of 40 ignores small differences.
    for (size_t i = 0; i < water.size(); i += 4)
        if (water[i] > none[i] + 40) ++redder;
    EXPECT_GT(redder, 100);
    BRV3dlibTopOfWater(m_scene, 100);
    // The same settings must give the same frame byte for byte, which also shows that the
    // comparison above rests on repeatable output.
    EXPECT_EQ(Frame(), none);
}

TEST_F(Store3dFrame, TextureProgramWithoutItsNamesSkipsTheSkyWithTheLine) {
    // Texture programs (shader pair 4) lacking a name the sky needs, and one that does not
    // compile at all (the programs built after it then stay unbuilt too).
    static const char kOtherSampler[] =
        "precision mediump float;\r\n"
        "uniform sampler2D other;\r\n"
        "varying vec2 v_v2TexCoord;\r\n"
        "void main() { gl_FragColor = texture2D(other, v_v2TexCoord); }\r\n";
    static const char kOtherCoordinates[] =
        "attribute vec4 a_v4Position;\r\n"
        "attribute vec2 other;\r\n"
        "uniform mat4 mvp;\r\n"
        "varying vec2 v_v2TexCoord;\r\n"
        "void main() { v_v2TexCoord = other; gl_Position = mvp * a_v4Position; }\r\n";
    static const char kBroken[] = "void main() { gl_FragColor = undefinedName; }\r\n";
    struct Case {
        bool vertex;
        const char* text;
        const char* line;
        // Expected state of both the texture and the line program: a missing name still leaves a
        // linked program, while a compile failure leaves both at 0.
        bool linesDrawn;
    };
    // With the images in place, the shader text is what keeps the sky from being drawn. Written
    // once, outside the loop, because the folder outlives each scene.
    WriteSkyAndWater();
    for (const Case& c :
         {Case{false, kOtherSampler, "Error: Uniform not found at line 126\n", true},
          {true, kOtherCoordinates, "Error: Attribute not found at line 143\n", true},
          {false, kBroken, "Error: Uniform not found at line 126\n", false}}) {
        SCOPED_TRACE(c.line);
        // m_scene dangles until the next scene is stored in it, so nothing that can leave the test
        // may stand in between, or TearDown would delete it twice.
        BRV3dlibDeleteScene(m_scene);
        // The override has to be set before BRV3dlibInitScene, where the programs are built.
        OverrideShaderSource(4, c.vertex, c.text);
        m_scene = BRV3dlibCreateScene(kMode3d);
        ASSERT_NE(m_scene, nullptr);
        testing::internal::CaptureStderr();
        const int init = BRV3dlibInitScene(m_scene, m_egl);
        // Cleared before the ASSERT on init, so that a failure cannot carry the replaced shader
        // into later tests.
        OverrideShaderSource(4, c.vertex, nullptr);
        // Ends the capture and drops the text, since build messages are expected for the broken
        // shader. Init must still return 0.
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(init, 0);
        EXPECT_EQ(Scene()->shaders.programs[kProgramTexture] != 0, c.linesDrawn);
        EXPECT_EQ(Scene()->shaders.programs[kProgramLine] != 0, c.linesDrawn);
        // The size and camera given in SetUp belonged to the deleted scene.
        BRV3dlibSetSceneHeightWidth(m_scene, kStore3dFrameWidth, kStore3dFrameHeight);
        Aim();
        // The process goes on: every frame reports the missing name, draws the rest and leaves
        // no GL error behind, with or without the water surface.
        for (int frame = 0; frame < 2; ++frame) {
            BRV3dlibTopOfWater(m_scene, frame == 0 ? 50 : 100);
            testing::internal::CaptureStderr();
            Frame();
            const std::string err = testing::internal::GetCapturedStderr();
            // Looked for in both frames: unlike a missing image, a missing name is reported again
            // each time.
            EXPECT_NE(err.find(c.line), std::string::npos) << err;
            EXPECT_FALSE(HasGlError(err)) << err;
            EXPECT_FALSE(Scene()->storeCache->frame.empty());
            // glGetError says nothing useful without a current context, hence ASSERT. The query
            // catches an error flag that the frame left set without reporting it.
            ASSERT_EQ(MakeSceneCurrent(Scene()), kEglSuccess);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            ReleaseSceneCurrent(Scene());
        }
    }
}

} // namespace
