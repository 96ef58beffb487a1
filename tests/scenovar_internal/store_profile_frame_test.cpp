// The depth profile frame over a chart store's level-17 depth grid, read back from the scene's
// framebuffer on llvmpipe: hazard and deep samples, the water body, the frame counter, and an
// unset profile drawing nothing.
#include "scenovar/gl_test_env.h"

#include "scenovar/scene/BRVScene.h"

#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRV3dDisplayProfile.h"
#include "scenovar/scene/egl_context.h"
#include "scenovar/scene/scenovar.h"
#include "support/chart_store_writer.h"
#include "support/temp_dir.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace scenovar;

namespace {

constexpr int kStoreProfileFrameWidth = 400, kStoreProfileFrameHeight = 300;
constexpr uint32_t kStoreProfileFrameColumn = 300, kStoreProfileFrameRow = 200; // level 17
constexpr int kShallowColumns = 80; // 10 units deep, then 40
const CLR kBackground{1.0f, 1.0f, 1.0f};

class StoreProfileFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scenovar_test::kSoftwareGlPrepared);
        InitGlobalDefaults();
        m_globals = Globals();
        Sources() = DataSourceTable{};
        LibraryGlobals& g = Globals();
        g.depthUnits = 0;
        g.waterOffset = 0;
        g.hazardDepth = 10;
        g.hazardColour = CLR{1.0f, 0.0f, 0.0f};
        g.highlightFrom = 5;
        g.highlightTo = 15;
        g.highlightColour = CLR{0.0f, 1.0f, 0.0f};
        const std::string store = m_dir.fileStd("store");
        storetest::Tile t;
        t.hasGrid = true;
        t.gridBase = -99999;
        t.gridValues.resize(257 * 257);
        for (int j = 0; j < 257; ++j)
            for (int i = 0; i < 257; ++i)
                t.gridValues[j * 257 + i] = static_cast<int16_t>(i < kShallowColumns ? 160 : 640);
        ASSERT_TRUE(storetest::WriteStore(
            store, kAcceptedLakeId,
            {{17, kStoreProfileFrameRow, kStoreProfileFrameColumn, storetest::TileBytes(t)}}));
        std::string folder = store;
        ASSERT_EQ(BRV3dlibAddDataSource(folder.data(), 1), 0);
        std::string lake = kAcceptedLakeId;
        ASSERT_EQ(BRV3dlibSetLakeID(lake.data(), 0.0f), 0);
        m_target = BRVTarget{kStoreProfileFrameWidth, kStoreProfileFrameHeight};
        m_egl = BRV3dlibinitializeEGL(&m_target);
        ASSERT_NE(m_egl, nullptr);
        m_scene = BRV3dlibCreateScene(kModeProfile);
        ASSERT_NE(m_scene, nullptr);
        ASSERT_EQ(BRV3dlibInitScene(m_scene, m_egl), 0);
        BRV3dlibSetSceneHeightWidth(m_scene, kStoreProfileFrameWidth, kStoreProfileFrameHeight);
        BRV3dlibSetBackgroundColor(m_scene, kBackground);
        // The boat at cell (40, 128) of the tile, heading east along its row.
        BRVLLEPoint at{};
        MercatorPixelToLatLon(17, static_cast<int>(kStoreProfileFrameColumn * 256 + 40),
                              static_cast<int>(kStoreProfileFrameRow * 256 + 128), &at.latitude,
                              &at.longitude);
        BRV3dlibSetCameraPosition(m_scene, &at);
        static_cast<BRVScene*>(m_scene)->heading = 90.0f;
    }
    void TearDown() override {
        if (m_scene) BRV3dlibDeleteScene(m_scene);
        if (m_egl) BRV3dlibterminateEGL(m_egl);
        Sources() = DataSourceTable{};
        Globals() = m_globals;
    }
    // The frame's pixels, rows upwards from the bottom.
    std::vector<uint8_t> Frame() {
        BRV3dlibDrawScene(m_scene);
        std::vector<uint8_t> b(kStoreProfileFrameWidth * kStoreProfileFrameHeight * 4, 0);
        BRVScene* s = static_cast<BRVScene*>(m_scene);
        EXPECT_EQ(MakeSceneCurrent(s), kEglSuccess);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kStoreProfileFrameWidth, kStoreProfileFrameHeight, GL_RGBA,
                     GL_UNSIGNED_BYTE, b.data());
        ReleaseSceneCurrent(s);
        return b;
    }
    static std::array<int, 3> At(const std::vector<uint8_t>& b, int x, int y) {
        const uint8_t* p = &b[4 * (y * kStoreProfileFrameWidth + x)];
        return {p[0], p[1], p[2]};
    }

    testsupport::TempDir m_dir;
    LibraryGlobals m_globals;
    BRVTarget m_target{};
    void* m_egl = nullptr;
    void* m_scene = nullptr;
};

using Rgb = std::array<int, 3>;

TEST_F(StoreProfileFrame, HazardSamplesAndDeepOnesOnTheBottomEdge) {
    BRV3dlibSetProfileView(m_scene, 25, 75, 0.0f);
    const uint32_t before = g_profileFrames;
    testing::internal::CaptureStderr();
    const std::vector<uint8_t> b = Frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(g_profileFrames - before, 1u);
    // Plot 16 .. 384 across, 45 .. 276 up; 9.24 pixels a depth unit. Distance 40 (x 212)
    // separates the depth 10 (hazard, also in the highlight range) from the depth 40.
    const Rgb red{255, 0, 0}, blue{0, 0, 255};
    EXPECT_EQ(At(b, 100, 100), red);  // under the bottom at 10 units (y 183.6)
    EXPECT_EQ(At(b, 100, 230), blue); // the water above it
    // Deeper than the axis shows: the bottom lies on the bottom edge, water reaches it.
    EXPECT_EQ(At(b, 300, 100), blue);
    EXPECT_EQ(At(b, 300, 47), blue);
    // The outline and the frame on the edge at y 45.
    EXPECT_TRUE(At(b, 300, 44) == (Rgb{0, 0, 0}) || At(b, 300, 45) == (Rgb{0, 0, 0}));
    EXPECT_EQ(At(b, 200, 20), (Rgb{255, 255, 255})); // below the plot: background (no label)
    Frame();
    EXPECT_EQ(g_profileFrames - before, 2u);
}

// The axes of a 400 x 300 profile of 75 over 25 in the frame: eleven distance ticks below the
// plot (the table's 100 row) and six depth ticks on either side, all black.
TEST_F(StoreProfileFrame, AxisTicksWhereTheLayoutPutsThem) {
    BRV3dlibSetProfileView(m_scene, 25, 75, 0.0f);
    const std::vector<uint8_t> b = Frame();
    auto dark = [&](int x, int y) {
        const Rgb p = At(b, x, y);
        return p[0] < 64 && p[1] < 64 && p[2] < 64;
    };
    std::vector<int> columns; // dark columns of a row between the plot's bottom and the labels
    for (int x = 0; x < kStoreProfileFrameWidth; ++x)
        if (dark(x, 41)) columns.push_back(x);
    std::vector<int> ticks;
    for (size_t i = 0; i < columns.size(); ++i)
        if (i == 0 || columns[i] > columns[i - 1] + 1) ticks.push_back(columns[i]);
    ASSERT_EQ(ticks.size(), 11u) << ::testing::PrintToString(columns);
    const int want[11] = {16, 52, 89, 126, 163, 200, 236, 273, 310, 347, 384};
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(ticks[i], want[i], 1) << i;
    for (int y : {276, 229, 183, 137, 91, 45}) {
        EXPECT_TRUE(dark(389, y) || dark(389, y + 1)) << y;
        EXPECT_TRUE(dark(11, y) || dark(11, y + 1)) << y;
    }
    for (int y : {252, 206, 160, 114, 68}) EXPECT_FALSE(dark(389, y)) << y;
}

TEST_F(StoreProfileFrame, UnsetProfileDrawsNothing) {
    for (const auto& view : {std::array<double, 2>{0, 75}, {25, 0}, {-3, 75}}) {
        BRV3dlibSetProfileView(m_scene, view[0], view[1], 0.0f);
        const uint32_t before = g_profileFrames;
        const std::vector<uint8_t> b = Frame();
        EXPECT_EQ(g_profileFrames, before);
        for (const Rgb& p : {At(b, 100, 100), At(b, 200, 280), At(b, 300, 45)})
            EXPECT_EQ(p, (Rgb{255, 255, 255}));
    }
}

TEST(ScenovarProfileRuns, RunsMeetTheSampleBefore) {
    struct Case {
        std::vector<int> classes;
        std::vector<std::array<int, 3>> runs; // first, count, class
    };
    const Case cases[] = {
        {{0, 0, 0}, {{0, 3, 0}}},
        {{2, 2, 0, 0, 1}, {{0, 2, 2}, {1, 3, 0}, {3, 2, 1}}},
        {{0, 1, 1, 2}, {{0, 1, 0}, {0, 3, 1}, {2, 2, 2}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::array<int, 3>> got;
        for (const ProfileRun& r : ProfileRuns(c.classes))
            got.push_back({r.first, r.count, r.sampleClass});
        EXPECT_EQ(got, c.runs);
    }
}

} // namespace
