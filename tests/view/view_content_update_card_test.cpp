// The chart-content update end to end through the renderer's shared library: a chart card's
// regional folder, the chart view's depth grid of N = 2061 cells around a centre, the card's
// depth layer created in the card beside the regional folder ("<card>/MV/Brevantix") with the
// shipped symbol list, one custom area in its coverage file, tiles that read back (through the
// renderer's readers, in a process of their own) with the grid's depth bands, and the success
// text; the contour labels of its slope reach the contour-text tiles. A read-only card gets the
// write-protect text and nothing is written.
#include "app/view_document.h"
#include "chart_view_fixture.h"
#include "layers/bvud_wait.h"
#include "layers/chart_layer.h"
#include "platform/folders.h"
#include "support/byte_helpers.h"
#include "support/chart_folder_writer.h"
#include "tests/scenovar/gl_test_env.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kUpdated =
    QStringLiteral("Your Brevanta SD card was successfully updated with new chart data.");
const QString kWriteProtected =
    QStringLiteral("The SD card is write protected, please check the latch on the card.");

// A UTM chart folder of 16 levels, level k with tiles 10 x (163,840 >> k) metres wide, over
// 102.4 km from (400,000 E, 6,000,000 N) in zone 33; no tiles of its own.
void WriteChartFolder(const QString& folder, int32_t zone) {
    using namespace testsupport;
    ASSERT_TRUE(QDir().mkpath(folder));
    std::vector<TestGridLevel> levels;
    for (int k = 0; k < 16; ++k) {
        TestGridLevel g;
        g.levelId = 163840 >> k;
        g.originX = 400000;
        g.originY = 6000000;
        g.maxX = g.originX + 102400;
        g.maxY = g.originY + 102400;
        g.tileWidth = g.tileHeight = 10 * g.levelId;
        g.tileColumns = g.tileRows = (102400 + g.tileWidth - 1) / g.tileWidth;
        g.scale = 1000.0 / (k + 1);
        levels.push_back(g);
    }
    WriteBytes(folder + "/setup.bin", SetupBytes(zone, {}, "mv", 3, 'A'));
    WriteBytes(folder + "/mvgrddef.bin", GridDefBytes(levels, {}));
}

class ContentUpdateCardTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        ASSERT_TRUE(scenovar_test::kSoftwareGlPrepared);
        // No shader cache: Mesa's cache thread waits on a barrier the thread sanitizer cannot
        // see inside the uninstrumented driver.
        qputenv("MESA_SHADER_CACHE_DISABLE", "true");
        // The library's streams go under the test's folder.
        m_hadTmp = qEnvironmentVariableIsSet("TMPDIR");
        m_oldTmp = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir().mkpath(m_dir.file(QStringLiteral("tmp"))));
        qputenv("TMPDIR", m_dir.file(QStringLiteral("tmp")).toUtf8());
        platform::SetProgramFolder(QStringLiteral(MAREVO_SOURCE_DIR));
        WriteChartFolder(m_dir.file(QStringLiteral("WorldMap/Brevantix")), 0);
        WriteChartFolder(m_dir.file(QStringLiteral("card/Brevantix")), 33);

        m_view = MakeView(); // N = 2061
        m_view->OnSize(0, 400, 300);
        m_view->m_originValid = 1;
        m_view->m_origin.lat = 54.5; // inside the card, about 435 km E, 6,040 km N
        m_view->m_origin.lon = 14.0;
        m_view->m_currentPos = m_view->m_origin;
        m_view->m_metricDepth = 0; // feet: the unit question stays at Feet
        m_view->m_bottomType.m_displayLayer = 0;

        CChartLayer& layer = Layer();
        layer.m_basePath = m_dir.file(QStringLiteral("WorldMap/Brevantix"));
        layer.m_regionalPath = m_dir.file(QStringLiteral("card/Brevantix"));
        layer.m_windowWidth = 320;
        layer.m_windowHeight = 240;
        layer.m_cardMonitor.m_volumes = nullptr;
        layer.m_contourSpacingMode = 0;
        layer.m_readOnlyVolume = [this](const QString&) { return m_readOnly; };
        CKvrData where = m_view->m_origin;
        where.depth = 10.0; // metres a pixel: the card is the scene's source
        ASSERT_TRUE(layer.EnsureScene(where));
        ASSERT_TRUE(layer.HasRegionalData());
        ASSERT_EQ(layer.SelectedSource(), 0);
    }
    void TearDown() override {
        m_view.reset();
        Layer().DestroyScene();
        ScenovarApi::Library().removeDataSource(chartlayer::kRemoveEverySource);
        platform::SetProgramFolder(QString());
        if (m_hadTmp)
            qputenv("TMPDIR", m_oldTmp);
        else
            qunsetenv("TMPDIR");
        ChartViewTest::TearDown();
    }
    CChartLayer& Layer() { return Context().m_chartLayer; }
    std::vector<QString> Texts() {
        std::vector<QString> texts;
        for (const auto& m : m_services->m_prompts.Messages()) texts.push_back(m.text);
        return texts;
    }
    //! The band the probe reads at grid point (i, j) on a level, as "from to". The probe runs
    //! through a plain fork and exec, which the thread sanitizer follows (a process started by
    //! Qt leaves it with stale lock records for the rest of the run).
    QString Band(const QString& folder, int level, int i, int j) {
        std::vector<std::string> args = {
            CARD_TILE_PROBE,
            folder.toStdString(),
            std::to_string(level),
            std::to_string(m_view->m_gridSize),
            QString::number(m_view->m_origin.lat, 'g', 17).toStdString(),
            QString::number(m_view->m_origin.lon, 'g', 17).toStdString(),
            std::to_string(i),
            std::to_string(j)};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return QStringLiteral("pipe failed");
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        std::string text;
        char buffer[256];
        for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        close(out[0]);
        int status = -1;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return QString::fromStdString(text).trimmed();
    }

    std::unique_ptr<CKelvorPCView> m_view;
    QByteArray m_oldTmp;
    bool m_hadTmp = false;
    bool m_readOnly = false;
};

} // namespace

TEST_F(ContentUpdateCardTest, DepthUpdateWritesTheCardsDepthLayerThroughTheLibrary) {
    const int n = m_view->m_gridSize, c = (n - 1) / 2;
    ASSERT_EQ(n, 2061);
    // A bowl: 2 m deep (6.6 ft: band 6..7) within 50 m of the centre, 30 m (98.4 ft: band
    // 95..100) beyond 110 m, a slope between whose round contours carry the labels.
    m_view->m_depthGrid->Fill(MAPGRID_EMPTY);
    for (int i = c - 200; i < c + 200; ++i)
        for (int j = c - 200; j < c + 200; ++j) {
            const double r = std::hypot(i - c, j - c);
            (*m_view->m_depthGrid)[i][j] =
                static_cast<int32_t>(std::clamp(200 + (r - 50) * 2800 / 60, 200.0, 3000.0));
        }
    m_view->m_activeWindow = {c - 200, c + 200, c - 200, c + 200};
    m_view->m_genSet.m_minDepth = 0;
    m_view->m_genSet.m_maxDepth = 100;
    const QString layerFolder = m_dir.file(QStringLiteral("card/MV/Brevantix"));

    // A write-protected card: the text, nothing written.
    m_readOnly = true;
    m_view->UpdateChartContent();
    EXPECT_EQ(Texts(), (std::vector<QString>{kWriteProtected}));
    EXPECT_FALSE(QFileInfo::exists(layerFolder));
    m_readOnly = false;

    m_view->UpdateChartContent();
    EXPECT_EQ(Texts(), (std::vector<QString>{kWriteProtected, kUpdated}));
    EXPECT_EQ(m_view->m_contentStored, 1);
    EXPECT_EQ(Layer().SelectedSource(), 0); // the regional folder again
    EXPECT_EQ(CBVUDWaitDlg::Current(), nullptr);

    // The layer folder beside the regional one, with the shipped symbol list.
    ASSERT_TRUE(QFileInfo(layerFolder).isDir());
    EXPECT_EQ(testsupport::FileBytes(layerFolder + QStringLiteral("/mvsymls2.bin")),
              testsupport::FileBytes(platform::ShippedFile(QStringLiteral("mvsymls2_s.bin"))));
    EXPECT_TRUE(QFileInfo::exists(layerFolder + QStringLiteral("/setup.bin")));
    // One custom area in the coverage file (version, then the area count).
    const testsupport::Bytes coverage =
        testsupport::FileBytes(layerFolder + QStringLiteral("/mvccova.bin"));
    ASSERT_GE(coverage.size(), 8u);
    CArchive ar(coverage.data(), coverage.size());
    ar.ReadUInt32();
    EXPECT_EQ(ar.ReadUInt32(), 1u);

    // The tiles hold the grid's bands on the finest level written (14, with contours) and the
    // coarsest (8, bands only), away from the slope and the window's edges.
    for (int level : {14, 8}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(Band(layerFolder, level, c, c), QStringLiteral("6 7"));
        EXPECT_EQ(Band(layerFolder, level, c - 20, c + 10), QStringLiteral("6 7"));
        EXPECT_EQ(Band(layerFolder, level, c + 140, c - 140), QStringLiteral("95 100"));
        EXPECT_EQ(Band(layerFolder, level, c - 140, c + 140), QStringLiteral("95 100"));
    }
    // The contour labels on the slope went into the contour-text tiles.
    EXPECT_GT(m_view->m_contentLabels.GetSize(), 0);
    EXPECT_TRUE(QFileInfo::exists(layerFolder + QStringLiteral("/mvctextA.bin")));
    // The regional folder itself got nothing.
    EXPECT_FALSE(QFileInfo::exists(m_dir.file(QStringLiteral("card/Brevantix/mvccova.bin"))));
}
