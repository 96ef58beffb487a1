// The chart card's image layer end to end through the renderer's shared library: a calibrated
// image (a KML overlay over a PNG of four coloured quarters) chosen in the command's file
// dialog, "Create Brevanta IMG Layer" writing its tiles into the card's image layer beside the
// regional folder ("<card>/IMG/Brevantix"), and the legacy 2D frame drawing that layer back:
// each quarter's colour where the image put it, north up and east right, at the finest level
// written and at coarser ones.
#include "app/view_document.h"
#include "chart_view_fixture.h"
#include "layers/bkg_map.h"
#include "layers/chart_layer.h"
#include "platform/folders.h"
#include "support/byte_helpers.h"
#include "support/chart_folder_writer.h"
#include "tests/scenovar/gl_test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const QString kAskToShow = QStringLiteral(
    "Your Brevanta SD card was successfully updated\r\nwith new chart data.\r\nWould you like to "
    "change background map display\r\nto the custom Brevanta map?");

// The image: 200 x 200 pixels over 0.002 degrees of latitude (1.11 m a pixel: the layer's
// level 12) and 0.003 degrees of longitude around (54.5 N, 14.0 E), in four quarters.
constexpr double kNorth = 54.501, kSouth = 54.499, kWest = 13.9985, kEast = 14.0015;
constexpr int kImageSide = 200;
const QRgb kNorthWest = qRgb(200, 30, 30);
const QRgb kNorthEast = qRgb(30, 160, 60);
const QRgb kSouthWest = qRgb(40, 60, 210);
const QRgb kSouthEast = qRgb(230, 200, 40);

// A UTM chart folder of 16 levels, level k with tiles 10 x (163,840 >> k) metres wide of 256
// cells (level 12: 1.5625 m a cell), over 102.4 km from (400,000 E, 6,000,000 N) in zone 33;
// no tiles of its own.
void ViewImgLayerCardWriteChartFolder(const QString& folder, int32_t zone) {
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
        g.scale = g.tileWidth / 256.0; // metres a cell
        levels.push_back(g);
    }
    WriteBytes(folder + "/setup.bin", SetupBytes(zone, {}, "mv", 3, 'A'));
    WriteBytes(folder + "/mvgrddef.bin", GridDefBytes(levels, {}));
}

//! The quarter colour nearest to `c`, or 0 when none is within 40 in every channel.
QRgb QuarterOf(QRgb c) {
    for (QRgb q : {kNorthWest, kNorthEast, kSouthWest, kSouthEast})
        if (std::abs(qRed(c) - qRed(q)) <= 40 && std::abs(qGreen(c) - qGreen(q)) <= 40 &&
            std::abs(qBlue(c) - qBlue(q)) <= 40)
            return q;
    return 0;
}

class ImgLayerCardTest : public ChartViewTest {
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
        ViewImgLayerCardWriteChartFolder(m_dir.file(QStringLiteral("WorldMap/Brevantix")), 0);
        ViewImgLayerCardWriteChartFolder(m_dir.file(QStringLiteral("card/Brevantix")), 33);
        WriteOverlay();
        SetSampleImageTileTarget(&Bkg()); // as the application does

        WriteSetting("InternalMapSizeCBox", 0); // a small grid: this test draws no depths
        m_view = MakeView();
        m_view->OnSize(0, 400, 300);
        m_view->m_originValid = 1;
        m_view->m_origin.lat = 54.5; // inside the card, about 435 km E, 6,040 km N
        m_view->m_origin.lon = 14.0;
        m_view->m_currentPos = m_view->m_origin;

        CChartLayer& layer = Layer();
        layer.m_basePath = m_dir.file(QStringLiteral("WorldMap/Brevantix"));
        layer.m_regionalPath = m_dir.file(QStringLiteral("card/Brevantix"));
        layer.m_windowWidth = 320;
        layer.m_windowHeight = 240;
        layer.m_cardMonitor.m_volumes = nullptr;
        layer.m_readOnlyVolume = [](const QString&) { return false; };
        CKvrData where = m_view->m_origin;
        where.depth = 10.0; // metres a pixel: the card is the scene's source
        ASSERT_TRUE(layer.EnsureScene(where));
        ASSERT_TRUE(layer.HasRegionalData());
        ASSERT_EQ(layer.SelectedSource(), 0);
    }
    void TearDown() override {
        m_view.reset();
        ReleaseSampleImageTileTarget(&Bkg());
        Layer().DestroyScene();
        ScenovarApi::Library().removeDataSource(chartlayer::kRemoveEverySource);
        platform::SetProgramFolder(QString());
        if (m_hadTmp)
            qputenv("TMPDIR", m_oldTmp);
        else
            qunsetenv("TMPDIR");
        ChartViewTest::TearDown();
    }
    CBkgMap& Bkg() { return Context().m_bkgMap; }
    CChartLayer& Layer() { return Context().m_chartLayer; }

    //! The overlay: a PNG of four quarters and its KML box beside it.
    void WriteOverlay() {
        QImage image(kImageSide, kImageSide, QImage::Format_RGB32);
        const int half = kImageSide / 2;
        for (int y = 0; y < kImageSide; ++y)
            for (int x = 0; x < kImageSide; ++x)
                image.setPixel(x, y,
                               y < half ? (x < half ? kNorthWest : kNorthEast)
                                        : (x < half ? kSouthWest : kSouthEast));
        ASSERT_TRUE(image.save(m_dir.file(QStringLiteral("overlay.png")), "PNG"));
        QFile kml(m_dir.file(QStringLiteral("overlay.kml")));
        ASSERT_TRUE(kml.open(QIODevice::WriteOnly));
        kml.write(QStringLiteral("<kml><GroundOverlay><Icon><href>overlay.png</href></Icon>\n"
                                 "<LatLonBox><north>%1</north><south>%2</south>\n"
                                 "<east>%3</east>\n<west>%4</west></LatLonBox></GroundOverlay>"
                                 "</kml>\n")
                      .arg(kNorth, 0, 'f', 6)
                      .arg(kSouth, 0, 'f', 6)
                      .arg(kEast, 0, 'f', 6)
                      .arg(kWest, 0, 'f', 6)
                      .toUtf8());
    }

    std::unique_ptr<CKelvorPCView> m_view;
    QByteArray m_oldTmp;
    bool m_hadTmp = false;
};

} // namespace

TEST_F(ImgLayerCardTest, TheImageLayerWrittenFromACalibratedImageIsDrawnBackWhereTheImageLies) {
    // The chart card shown as background: the command asks, and OK keeps the image layer.
    Bkg().m_layerOn = 1;
    Bkg().m_source = 0;
    m_services->m_prompts.QueuePath(m_dir.file(QStringLiteral("overlay.kml")));
    m_services->m_prompts.QueueAnswer(platform::IDOK);
    m_view->OnCreateImgLayer();

    const auto& shown = m_services->m_prompts.Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, kAskToShow);
    EXPECT_EQ(Layer().SelectedSource(), 13);
    const QString imgFolder = m_dir.file(QStringLiteral("card/IMG/Brevantix"));
    EXPECT_TRUE(QFileInfo::exists(imgFolder + QStringLiteral("/setup.bin")));
    EXPECT_EQ(testsupport::FileBytes(m_dir.file(QStringLiteral("card/Brevantix/mvsymls2.bin"))),
              testsupport::FileBytes(platform::ShippedFile(QStringLiteral("mvsymls2_s.bin"))));

    // The image's half extents in metres: 111 m north and south, 97 m east and west.
    const double halfNorth = (kNorth - kSouth) / 2 * 3.1416 / 180.0 * 6370000.0;
    const double halfEast =
        (kEast - kWest) / 2 * 3.1416 / 180.0 * 6370000.0 * std::cos(54.5 * 3.1416 / 180.0);
    // The finest level written (2 m a pixel) and coarser ones the store wrote as well.
    for (double metresPerPixel : {2.0, 4.0, 8.0}) {
        SCOPED_TRACE(metresPerPixel);
        CKvrData area;
        area.lat = (kNorth + kSouth) / 2;
        area.lon = (kWest + kEast) / 2;
        area.depth = metresPerPixel;
        area.aux2 = 0.0; // north up
        QImage frame;
        ASSERT_EQ(Bkg().DrawChartLayerToImage(frame, 200, 200, area), 1);
        // Full size: every scale here lies within the layer's levels (a scale beyond the
        // finest would give a smaller frame over the same ground).
        ASSERT_EQ(frame.size(), QSize(200, 200));
        const double pixelsPerMetreX = frame.width() / (200.0 * metresPerPixel);
        const double pixelsPerMetreY = frame.height() / (200.0 * metresPerPixel);
        const auto at = [&](double east, double north) {
            const int x = static_cast<int>(frame.width() / 2.0 + east * pixelsPerMetreX);
            const int y = static_cast<int>(frame.height() / 2.0 - north * pixelsPerMetreY);
            return frame.pixel(x, y);
        };
        // Half-way into each quarter (well clear of the image's edges and the quarters' seams
        // at every scale here).
        const double e = halfEast / 2, n = halfNorth / 2;
        EXPECT_EQ(QuarterOf(at(-e, n)), kNorthWest) << std::hex << at(-e, n);
        EXPECT_EQ(QuarterOf(at(e, n)), kNorthEast) << std::hex << at(e, n);
        EXPECT_EQ(QuarterOf(at(-e, -n)), kSouthWest) << std::hex << at(-e, -n);
        EXPECT_EQ(QuarterOf(at(e, -n)), kSouthEast) << std::hex << at(e, -n);
        // Beyond the image the layer holds none of its colours.
        for (const auto& [east, north] : {std::pair{-2.0 * halfEast, 0.0},
                                          {2.0 * halfEast, 0.0},
                                          {0.0, 1.6 * halfNorth},
                                          {0.0, -1.6 * halfNorth}})
            EXPECT_EQ(QuarterOf(at(east, north)), 0u) << east << " " << north;
    }
}
