// The chart store's 2D frame through the library's C interface on llvmpipe: a flat stretch of
// the depth grid in the depth-colour shader's colour, black contour lines chosen by the contour
// visibility, the map rotation taken modulo 360, the contour line style, and the frame filled
// by the rows of the meshes it reaches.
#include "scenovar/gl_test_env.h"

#include "scenovar/scene/BRVScene.h"

#include "scenovar/data/chart_texts.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/store_reader.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/BRV3dDisplay2d.h"
#include "scenovar/scene/Isotrace.h"
#include "scenovar/scene/scenovar.h"
#include "scenovar/scene/view_transforms.h"
#include "support/chart_store_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace scenovar;
using storetest::Area;
using storetest::PlainChain;

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr uint32_t kColumn = 100, kRow = 50; // level 18: 1,024 base units a side
// Contour lines of codes 1..5 (depths 0, 1, 2, 3 and -1) at these cell rows.
constexpr int kLineRow[5] = {102, 114, 126, 138, 150};

class Store2dFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scenovar_test::kSoftwareGlPrepared);
        InitGlobalDefaults();
        m_globals = Globals();
        Sources() = DataSourceTable{};
        Globals().hazardDepth = -100;
        Globals().highlightFrom = 500;
        Globals().highlightTo = 600;
        const std::string store = m_dir.fileStd("store");
        ASSERT_TRUE(WriteTile(FixtureTile()));
        // Codes 1..5: depths 0, 1, 2, 3 and the band -2 .. -1.
        ASSERT_TRUE(storetest::WriteFile(
            store + "/symls2.bin", storetest::Bytes([](CArchive& ar) {
                ar.WriteInt16(1);
                ar.WriteInt16(5);
                const int16_t pairs[5][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {-2, -1}};
                for (const auto& p : pairs) {
                    ar.WriteInt16(p[0]);
                    ar.WriteInt16(p[1]);
                }
            })));
        std::string folder = store;
        ASSERT_EQ(BRV3dlibAddDataSource(folder.data(), 1), 0);
        std::string lake = kAcceptedLakeId;
        ASSERT_EQ(BRV3dlibSetLakeID(lake.data(), 0.0f), 0);
        ReadSymbolList(Sources().currentChartStore, (store + "/").c_str(), "");
        m_target = BRVTarget{kWidth, kHeight};
        m_egl = BRV3dlibinitializeEGL(&m_target);
        ASSERT_NE(m_egl, nullptr);
        m_scene = BRV3dlibCreateScene(kMode2d);
        ASSERT_NE(m_scene, nullptr);
        ASSERT_EQ(BRV3dlibInitScene(m_scene, m_egl), 0);
        BRV3dlibSetSceneHeightWidth(m_scene, kWidth, kHeight);
        BRVScene* s = static_cast<BRVScene*>(m_scene);
        for (int i = 0; i < kPaletteSize; ++i)
            s->palette[i] = CLR{i / 63.0f, 0.5f, 1.0f - i / 63.0f};
        s->paletteCount = kPaletteSize;
        s->paletteDepth = 60.0f;
        // The camera over the tile's middle, one base unit a pixel.
        m_camX = (kColumn * 256.0 + 128) * 4;
        m_camY = (kRow * 256.0 + 128) * 4;
        BRVLLEPoint at{};
        MercatorBaseToLatLon(m_camX, m_camY, &at.latitude, &at.longitude);
        BRV3dlibSetCameraPosition(m_scene, &at);
        BRV3dlibSetScale(m_scene,
                         static_cast<float>(MercatorGroundResolution(kBaseLevel, at.latitude)));
    }
    void TearDown() override {
        if (m_scene) BRV3dlibDeleteScene(m_scene);
        if (m_egl) BRV3dlibterminateEGL(m_egl);
        Sources() = DataSourceTable{};
        Globals() = m_globals;
    }

    // Ten depth units everywhere, the five contour lines and the label bytes.
    storetest::Tile FixtureTile() const {
        storetest::Tile t;
        t.FlatGrid(0, 160);
        t.extra = m_labels;
        for (int i = 0; i < 5; ++i) {
            t.chains.push_back(PlainChain({{100, kLineRow[i]}, {156, kLineRow[i]}}));
            t.areas.push_back(Area(0x0400, static_cast<uint32_t>(i + 1), {i + 1}));
        }
        return t;
    }
    bool WriteTile(const storetest::Tile& t) {
        return storetest::WriteStore(m_dir.fileStd("store"), kAcceptedLakeId,
                                     {{18, kRow, kColumn, storetest::TileBytes(t)}});
    }
    std::vector<uint8_t> Frame() {
        std::vector<uint8_t> buffer(kWidth * kHeight * 4, 0);
        BRV3dlibDrawScene2Buf(m_scene, buffer.data());
        return buffer;
    }
    // The read-back row of a contour line's cell row (rows run upwards from the bottom).
    double LineRow(int cellRow) const {
        const double base = (kRow * 256.0) * 4 + PackStoreCoordinate(cellRow) / 16.0 * 4;
        return kHeight / 2.0 + (base - m_camY);
    }
    static bool Black(const uint8_t* p) { return p[0] < 8 && p[1] < 8 && p[2] < 8; }
    // Whether column x shows black within two rows of the row.
    static bool BlackNear(const std::vector<uint8_t>& b, int x, double row) {
        for (int y = static_cast<int>(std::lround(row)) - 2; y <= std::lround(row) + 2; ++y)
            if (y >= 0 && y < kHeight && Black(&b[4 * (y * kWidth + x)])) return true;
        return false;
    }

    testsupport::TempDir m_dir;
    std::vector<uint8_t> m_labels; // the tile's depth-label bytes
    LibraryGlobals m_globals;
    BRVTarget m_target{};
    void* m_egl = nullptr;
    void* m_scene = nullptr;
    double m_camX = 0, m_camY = 0;
};

TEST_F(Store2dFrame, FlatGridTakesTheShaderColourWithBlackContours) {
    testing::internal::CaptureStderr();
    const std::vector<uint8_t> b = Frame();
    // Ten units, palette depth 60: index trunc(10 / 59 x 63) = 10.
    const BRVScene* s = static_cast<BRVScene*>(m_scene);
    const CLR want = s->palette[10];
    for (const std::array<int, 2> xy : {std::array<int, 2>{20, 120}, {300, 30}, {160, 230}}) {
        const uint8_t* p = &b[4 * (xy[1] * kWidth + xy[0])];
        EXPECT_NEAR(p[0], want.red * 255, 2) << xy[0] << "," << xy[1];
        EXPECT_NEAR(p[1], want.green * 255, 2);
        EXPECT_NEAR(p[2], want.blue * 255, 2);
    }
    // Visibility 1 without a water offset draws every line.
    for (int row : kLineRow) EXPECT_TRUE(BlackNear(b, 160, LineRow(row))) << row;
    EXPECT_FALSE(BlackNear(b, 20, LineRow(kLineRow[0]))); // left of the lines
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The grid's rows and the chains' y both run northward: with ten units in the grid's southern
// half and twenty in its northern half, the lines of cell rows 102 and 150 are drawn below and
// above the frame's middle, each over its own half's colour.
TEST_F(Store2dFrame, ContoursLieOverTheGridRowsOfTheirY) {
    storetest::Tile t = FixtureTile();
    t.FlatGrid(160, 0);
    for (size_t i = 128 * 257; i < t.gridBytes.size(); ++i) t.gridBytes[i] = 160;
    ASSERT_TRUE(WriteTile(t)); // no frame has read the tile yet
    const std::vector<uint8_t> b = Frame();
    const BRVScene* s = static_cast<BRVScene*>(m_scene);
    ASSERT_LT(LineRow(kLineRow[0]), kHeight / 2.0);
    ASSERT_GT(LineRow(kLineRow[4]), kHeight / 2.0);
    struct Case {
        int cellRow, besideRows, paletteIndex; // 10 units: index 10; 20 units: trunc(20/59 x 63)
    };
    for (const Case& c : {Case{kLineRow[0], -4, 10}, {kLineRow[4], 4, 21}}) {
        EXPECT_TRUE(BlackNear(b, 160, LineRow(c.cellRow))) << c.cellRow;
        const int y = static_cast<int>(std::lround(LineRow(c.cellRow))) + c.besideRows;
        const uint8_t* p = &b[4 * (y * kWidth + 160)];
        const CLR want = s->palette[c.paletteIndex];
        EXPECT_NEAR(p[0], want.red * 255, 2) << c.cellRow;
        EXPECT_NEAR(p[1], want.green * 255, 2) << c.cellRow;
        EXPECT_NEAR(p[2], want.blue * 255, 2) << c.cellRow;
    }
}

TEST_F(Store2dFrame, VisibilityTwoKeepsEverySecondDepthAndNegativeOnes) {
    BRV3dlibSetDepthContourVisibility(m_scene, 2);
    ASSERT_EQ(static_cast<BRVScene*>(m_scene)->depthContourVisibility, 2);
    testing::internal::CaptureStderr();
    const std::vector<uint8_t> b = Frame();
    const bool drawn[5] = {true, false, true, false, true}; // depths 0, 1, 2, 3, -1
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(BlackNear(b, 160, LineRow(kLineRow[i])), drawn[i]) << "depth code " << i + 1;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Store2dFrame, RotationIsTakenModulo360) {
    BRV3dlibSetRotation(m_scene, 10.0f);
    const std::vector<uint8_t> ten = Frame();
    BRV3dlibSetRotation(m_scene, 370.0f);
    const std::vector<uint8_t> turned = Frame();
    BRV3dlibSetRotation(m_scene, 0.0f);
    const std::vector<uint8_t> upright = Frame();
    EXPECT_EQ(ten, turned);
    EXPECT_NE(ten, upright);
}

// Four tiles meeting under the camera fill the whole frame at any turn and at scales that show
// a few rows of each up to most of them: with the contours off (their black is the clear
// colour's too), every pixel has the grid's colour. Each tile is placed by its own matrix, so
// where two meet at a slant a line of pixels near their border may stay clear: the pixels
// within two base units and three pixels of the borders are not judged.
TEST_F(Store2dFrame, FourTilesFillTheFrameAtEveryTurnAndScale) {
    const std::vector<uint8_t> bytes = storetest::TileBytes(FixtureTile());
    ASSERT_TRUE(storetest::WriteStore(m_dir.fileStd("store"), kAcceptedLakeId,
                                      {{18, kRow, kColumn, bytes},
                                       {18, kRow, kColumn + 1, bytes},
                                       {18, kRow + 1, kColumn, bytes},
                                       {18, kRow + 1, kColumn + 1, bytes}}));
    BRVLLEPoint at{};
    MercatorBaseToLatLon((kColumn + 1) * 1024.0, (kRow + 1) * 1024.0, &at.latitude,
                         &at.longitude);
    BRV3dlibSetCameraPosition(m_scene, &at);
    BRVScene* s = static_cast<BRVScene*>(m_scene);
    s->contoursShown = 0;
    const CLR want = s->palette[10];
    for (const double unitsPerPixel : {0.25, 1.0, 3.0}) {
        BRV3dlibSetScale(m_scene, static_cast<float>(unitsPerPixel *
                                                     MercatorGroundResolution(kBaseLevel,
                                                                              at.latitude)));
        for (const float turn : {0.0f, 30.0f, 135.0f, 290.0f}) {
            BRV3dlibSetRotation(m_scene, turn);
            const std::vector<uint8_t> b = Frame();
            auto onBorder = [&](int x, int y) {
                double bx = 0, by = 0;
                ApplyTransform(s->screenToBase, x + 0.5, y + 0.5, &bx, &by);
                const double near = 2.0 + 3.0 * unitsPerPixel;
                return std::fabs(bx - (kColumn + 1) * 1024.0) <= near ||
                       std::fabs(by - (kRow + 1) * 1024.0) <= near;
            };
            int wrong = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    if (onBorder(x, y)) continue;
                    const uint8_t* p = &b[4 * (y * kWidth + x)];
                    const bool grid = std::abs(p[0] - want.red * 255) <= 2 &&
                                      std::abs(p[1] - want.green * 255) <= 2 &&
                                      std::abs(p[2] - want.blue * 255) <= 2;
                    if (grid) continue;
                    if (wrong++ > 0) continue;
                    firstX = x;
                    firstY = y;
                }
            EXPECT_EQ(wrong, 0) << unitsPerPixel << " units a pixel, turned " << turn
                                << ": first at " << firstX << "," << firstY;
        }
    }
}

// The rows of a mesh whose rows end early or hold no ground at all: the span of rows a..b holds
// exactly the triangles of those rows.
TEST(ScenovarStoreMesh, RowSpanHoldsExactlyTheTrianglesOfTheRows) {
    StoreTileData tile;
    tile.grid.assign(kStoreGridCells, 40);
    for (int i = 0; i < kStoreGridSide; ++i) tile.grid[100 * kStoreGridSide + i] = -2000;
    for (int j = 0; j < kStoreGridSide; j += 7) tile.grid[j * kStoreGridSide + 3 * j % 256] = -2000;
    BuildStoreTerrainMesh(&tile);
    ASSERT_FALSE(tile.mesh.empty());
    const size_t triangles = tile.mesh.size() / 3;
    auto rowOf = [&](size_t k) { return static_cast<int>(tile.mesh[3 * k] / kStoreGridSide); };
    struct Case {
        int first, last;
    };
    for (const Case c : {Case{0, 0}, {0, 255}, {10, 20}, {99, 101}, {100, 100}, {250, 255},
                         {255, 400}, {-5, 2}, {30, 29}}) {
        size_t first = 0, count = 0;
        StoreMeshRowSpan(tile.mesh, c.first, c.last, &first, &count);
        ASSERT_EQ(first % 3, 0u);
        ASSERT_EQ(count % 3, 0u);
        ASSERT_LE(first + count, tile.mesh.size());
        for (size_t k = 0; k < triangles; ++k) {
            const bool inRows = rowOf(k) >= c.first && rowOf(k) <= c.last;
            const bool inSpan = 3 * k >= first && 3 * k < first + count;
            ASSERT_EQ(inSpan, inRows) << "rows " << c.first << ".." << c.last << ": triangle "
                                      << k << " of row " << rowOf(k);
        }
    }
}

// A tile whose label bytes hold one label of depth 10 at its middle cell, written along x.
class Store2dLabels : public Store2dFrame {
protected:
    void SetUp() override {
        m_labels = {10, 0, 128, 128, 128, 0};
        Store2dFrame::SetUp();
        BRV3dlibSetContourTextFactor(m_scene, 4.0f);
    }
    // The near-white pixels of the frame (the label grey of depth 10; no palette colour is
    // near white) and their mean position.
    static int WhitePixels(const std::vector<uint8_t>& b, double* meanX, double* meanY) {
        int n = 0;
        double sx = 0, sy = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = &b[4 * (y * kWidth + x)];
                if (p[0] >= 240 && p[1] >= 240 && p[2] >= 240) {
                    ++n;
                    sx += x;
                    sy += y;
                }
            }
        *meanX = n ? sx / n : -1;
        *meanY = n ? sy / n : -1;
        return n;
    }
};

TEST_F(Store2dLabels, DepthLabelsOfTheTileAtADensityOtherThanZero) {
    testing::internal::CaptureStderr();
    const std::vector<uint8_t> b = Frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    double x = 0, y = 0;
    EXPECT_GT(WhitePixels(b, &x, &y), 30);
    // Centred on the tile's middle cell, which the camera looks at.
    EXPECT_NEAR(x, kWidth / 2.0, 6);
    EXPECT_NEAR(y, kHeight / 2.0, 6);
    // The contours stay black beside the label.
    EXPECT_TRUE(BlackNear(b, 160, LineRow(kLineRow[0])));

    BRV3dlibSetContourTextDensity(m_scene, 0);
    const std::vector<uint8_t> none = Frame();
    EXPECT_EQ(WhitePixels(none, &x, &y), 0);
    EXPECT_TRUE(BlackNear(none, 160, LineRow(kLineRow[0])));
    // Contours switched off take their labels with them.
    BRV3dlibSetContourTextDensity(m_scene, 1);
    static_cast<BRVScene*>(m_scene)->contoursShown = 0;
    const std::vector<uint8_t> hidden = Frame();
    EXPECT_EQ(WhitePixels(hidden, &x, &y), 0);
    EXPECT_FALSE(BlackNear(hidden, 160, LineRow(kLineRow[0])));
}

TEST(ScenovarContourLines, VisibilityRule) {
    struct Case {
        int value, n, offset;
        bool drawn;
    };
    for (const Case& c : {Case{8 * 5, 1, 0, true},
                          {-1, 1, 0, true},
                          {8 * 1, 2, 0, false},
                          {8 * 2, 2, 0, true},
                          {-8, 2, 0, true},
                          {8 * 3, 0, 0, false},
                          {-16, 0, 0, true},
                          {8 * 1, 2, 1, true},
                          {8 * 2, 2, 1, false},
                          {8 * 1, 1, -3, false},
                          {8 * 4, 1, -3, true},
                          {7, 2, 0, true}})
        EXPECT_EQ(ContourLineVisible(c.value, c.n, c.offset), c.drawn)
            << c.value << " n " << c.n << " o " << c.offset;
}

TEST(ScenovarContourLines, FollowedContourIsRedAndWide) {
    BRVScene scene;
    scene.contourWidth = 1.5f;
    bool red = true;
    EXPECT_FLOAT_EQ(IsotraceLineWidth(&scene, 40, 2.0, &red), 3.0f);
    EXPECT_FALSE(red);
    NAVORINSTRUCT followed;
    followed.followedContourValue = 40;
    scene.navorin = &followed;
    EXPECT_FLOAT_EQ(IsotraceLineWidth(&scene, 40, 2.0, &red), 10.0f);
    EXPECT_TRUE(red);
    EXPECT_FLOAT_EQ(IsotraceLineWidth(&scene, 48, 2.0, &red), 3.0f);
    EXPECT_FALSE(red);
    scene.selectedContourHighlight = 0;
    EXPECT_FLOAT_EQ(IsotraceLineWidth(&scene, 40, 2.0, &red), 3.0f);
    EXPECT_FALSE(red);
    scene.navorin = nullptr;
}

} // namespace

namespace {

// A vessel of size 1 at a frame scale value of 2 is 80 base units across its unit square: its
// red body (0.3 .. 0.7 across) is 32 base units, 16 pixels wide.
TEST_F(Store2dFrame, VesselSymbolScalesWithTheFrame) {
    BRVScene* s = static_cast<BRVScene*>(m_scene);
    BRVLLEPoint at{};
    MercatorBaseToLatLon(m_camX, m_camY, &at.latitude, &at.longitude);
    BRV3dlibSetScale(m_scene,
                     static_cast<float>(2 * MercatorGroundResolution(kBaseLevel, at.latitude)));
    ASSERT_GT(AddUserObject(s, at, 0.0f, 2, 0, 1.0f), 0);
    testing::internal::CaptureStderr();
    const std::vector<uint8_t> b = Frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FLOAT_EQ(static_cast<float>(s->frameTextScale), 2.0f);
    // The body spans 20 pixels below to 8 above the middle: row 10 below it is inside.
    int red = 0;
    for (int x = 0; x < kWidth; ++x) {
        const uint8_t* p = &b[4 * ((kHeight / 2 - 10) * kWidth + x)];
        if (std::abs(p[0] - 230) <= 3 && p[1] <= 3 && std::abs(p[2] - 25) <= 3) ++red;
    }
    EXPECT_NEAR(red, 16, 2);
}

} // namespace
