// The chart-card layer's data sources in the real renderer across set-ups within one process: a
// second layer after a first one, and a set-up after a failed one. Either way the card's depth
// layer, created beside the card, selected as the regional source and stored into, gets its
// tiles: the scene follows the table to the selected folder instead of keeping an entry number
// that the removal and the add gave to another folder.
#include "layers/chart_layer.h"

#include "gl_test_env.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/tile_file.h"
#include "support/temp_dir.h"
#include "support/tile_folder_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace testsupport;

namespace {

constexpr int kWidth = 200, kHeight = 150;
constexpr int kGrid = 401;      // cells of a metre, its 30-cell margins included
constexpr int kMvLayer = 1;     // the layer source "MV": "<card's parent>/MV/Brevantix"
constexpr int kFinestLevel = 14; // the depth store's finest level

// A depth grid of 10 m (1000 cm) everywhere.
struct DepthGrid {
    std::vector<int> cells = std::vector<int>(size_t(kGrid) * kGrid, 1000);
    std::vector<int*> rows;
    DepthGrid() {
        for (int i = 0; i < kGrid; ++i) rows.push_back(cells.data() + size_t(i) * kGrid);
    }
};

// The first set-up's InitScene fails, the ones after it go through to the library.
int g_initFailuresLeft = 0;
int InitFailingOnce(void* scene, void* egl) {
    if (g_initFailuresLeft > 0) {
        --g_initFailuresLeft;
        return 1;
    }
    return BRV3dlibInitScene(scene, egl);
}

class ChartLayerSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scenovar_test::kSoftwareGlPrepared);
        ASSERT_TRUE(m_dir.isValid());
        // The library's streams go under the test's folder.
        m_hadTmp = qEnvironmentVariableIsSet("TMPDIR");
        m_oldTmp = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir().mkpath(m_dir.file("tmp")));
        qputenv("TMPDIR", m_dir.file("tmp").toUtf8());
        BuildTileFolder(m_dir.file("WorldMap"), 0x00FF8010, 0x0196EFF1, 0);
        BuildTileFolder(m_dir.file("card"));
        // Inside the card, 3 km from its south-west corner.
        scenovar::UtmToLatLon(kBuilderOriginY + 3000, kBuilderOriginX + 3000, kBuilderZone, 1,
                              &m_area.lat, &m_area.lon);
        m_area.depth = 110.0; // metres a pixel
        m_area.aux2 = 0.0;
    }
    void TearDown() override {
        if (m_hadTmp)
            qputenv("TMPDIR", m_oldTmp);
        else
            qunsetenv("TMPDIR");
    }

    std::unique_ptr<CChartLayer> MakeLayer(const ScenovarApi& api = ScenovarApi::Library()) {
        auto layer = std::make_unique<CChartLayer>(api);
        layer->m_basePath = m_dir.file("WorldMap/Brevantix");
        layer->m_regionalPath = m_dir.file("card/Brevantix");
        layer->m_windowWidth = kWidth;
        layer->m_windowHeight = kHeight;
        layer->m_cardMonitor.m_volumes = nullptr;
        // The builder's finest levels are coarse: the card serves views up to 200 m a pixel.
        layer->m_legacySwitchScale = 200.0;
        return layer;
    }

    //! What the content update does with a ready layer: a frame over the card, the depth
    //! layer's folder created beside the card with its coverage, that folder selected as the
    //! regional source, the grid stored into it. The store's result.
    int StoreIntoTheDepthLayer(CChartLayer& layer) {
        QImage frame;
        EXPECT_EQ(layer.RenderToImage(frame, kWidth, kHeight, m_area), 1);
        EXPECT_TRUE(layer.HasRegionalData());
        // The layer's folder beside the card's with the card's symbol list, as the content
        // update prepares it.
        EXPECT_TRUE(QDir().mkpath(MvFolder()));
        EXPECT_TRUE(QFile::copy(m_dir.file("card/Brevantix/mvsymls2.bin"),
                                MvFolder() + "/mvsymls2.bin"));
        EXPECT_EQ(layer.CheckAddCoverage(m_area, 400, kMvLayer, nullptr, true), 1);
        EXPECT_TRUE(QFileInfo::exists(MvFolder() + "/setup.bin"));
        EXPECT_TRUE(layer.SelectSource(kMvLayer));
        DepthGrid grid;
        const int window[4] = {0, kGrid, 0, kGrid};
        return layer.StoreDepthGrid(kGrid, grid.rows.data(), m_area, window, 0.0328083f, kMvLayer,
                                    nullptr);
    }
    QString MvFolder() const { return m_dir.file("card/MV/Brevantix"); }
    bool FinestTilesStored() const {
        const int id = BuilderLevels()[kFinestLevel].levelId;
        return QFileInfo::exists(MvFolder() + "/mv" + QString::number(id) + "A.bin");
    }

    TempDir m_dir;
    CKvrData m_area;
    QByteArray m_oldTmp;
    bool m_hadTmp = false;
};

TEST_F(ChartLayerSourcesTest, ASecondLayerInOneProcessStoresIntoTheSelectedLayer) {
    {
        std::unique_ptr<CChartLayer> first = MakeLayer();
        ASSERT_TRUE(first->EnsureScene(m_area));
        QImage frame;
        ASSERT_EQ(first->RenderToImage(frame, kWidth, kHeight, m_area), 1);
        first->DestroyScene();
    }
    std::unique_ptr<CChartLayer> second = MakeLayer();
    ASSERT_TRUE(second->EnsureScene(m_area));
    EXPECT_EQ(StoreIntoTheDepthLayer(*second), 0);
    EXPECT_TRUE(FinestTilesStored());
    second->DestroyScene();
}

TEST_F(ChartLayerSourcesTest, ASetUpAfterAFailedOneStoresIntoTheSelectedLayer) {
    ScenovarApi api = ScenovarApi::Library();
    api.initScene = &InitFailingOnce;
    g_initFailuresLeft = 1;
    std::unique_ptr<CChartLayer> layer = MakeLayer(api);
    ASSERT_FALSE(layer->EnsureScene(m_area)); // the sources were added, then released
    EXPECT_EQ(layer->m_attempts, 1);
    ASSERT_TRUE(layer->EnsureScene(m_area));
    EXPECT_EQ(StoreIntoTheDepthLayer(*layer), 0);
    EXPECT_TRUE(FinestTilesStored());
    layer->DestroyScene();
}

} // namespace
