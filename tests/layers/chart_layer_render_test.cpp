// The chart-card layer drawing a small chart folder through the real renderer: the read-back
// becomes the view's image the right way round, a device context gets the same pixels at 1:1,
// and the map worker's shoreline calls take turns with frames drawn on another thread.
#include "layers/chart_layer.h"

#include "gl_test_env.h"
#include "platform/dc.h"
#include "scenovar/data/coordinates.h"
#include "support/temp_dir.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_file.h"
#include "support/tile_folder_builder.h"

#include <QDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace testsupport;

namespace {

constexpr int kWidth = 400, kHeight = 300;
constexpr uint32_t kWater = 0x00FF8010;
constexpr uint32_t kRedLand = 0x010000FF; // palette entry: blue, green, red bytes, land flag
constexpr QRgb kRed = 0xFFFF0000;
constexpr int kShoreLevel = 10; // the builder's level read for a card of resolution 80

// Adds level-10 tiles (1,600 m) to a builder folder, on keys 0..2 of the two southern rows, the
// index files of levels 8 to 10 and the resolution marker: the tiles the shoreline calls read.
void AddShoreLevel(const std::string& folder) {
    const std::vector<TestGridLevel> levels = BuilderLevels();
    const TestGridLevel& g = levels[kShoreLevel];
    const Bytes record = PlainRecord(kWater, kRedLand);
    Bytes payload;
    ASSERT_TRUE(scenovar::EncodeTilePayload(record.data(), record.size(), &payload));
    const std::vector<int> keys = {0, 1, 2, g.tileColumns, g.tileColumns + 1, g.tileColumns + 2};
    const Bytes stream = Stored([&](CArchive& ar) {
        for (int key : keys) {
            ar.WriteInt32(g.levelId);
            ar.WriteInt32(key);
            ar.WriteInt32(static_cast<int32_t>(payload.size()));
            ar.Write(payload.data(), payload.size());
        }
    });
    const QString streamPath = QString::fromStdString(folder) + "/stream.tmp";
    WriteBytes(streamPath, stream);
    ASSERT_TRUE(scenovar::MergeGridTilesIntoFile(
        scenovar::TileFileName((folder + "/").c_str(), "mv", g.levelId, 'A'),
        streamPath.toStdString(), g.levelId, static_cast<int>(keys.size())));
    std::vector<scenovar::BRVGridDef> defs;
    for (const TestGridLevel& l : levels) {
        scenovar::BRVGridDef d;
        d.levelId = l.levelId, d.originX = l.originX, d.originY = l.originY;
        d.maxX = l.maxX, d.maxY = l.maxY, d.tileWidth = l.tileWidth, d.tileHeight = l.tileHeight;
        d.tileColumns = l.tileColumns, d.tileRows = l.tileRows, d.scale = l.scale;
        defs.push_back(d);
    }
    ASSERT_TRUE(scenovar::WriteTileIndexFiles(folder.c_str(), "mv", defs.data(),
                                              static_cast<int>(defs.size()), levels[8].levelId,
                                              g.levelId, false));
    WriteBytes(QString::fromStdString(folder) + "/mv80A.bin", Bytes{});
}

int CountRed(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == kRed;
    return n;
}

class ChartLayerRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scenovar_test::kSoftwareGlPrepared);
        ASSERT_TRUE(m_dir.isValid());
        // The world map (Web-Mercator) and a UTM card beside it, both with red land.
        BuildTileFolder(m_dir.file("WorldMap"), kWater, kRedLand, 0);
        AddShoreLevel(BuildTileFolder(m_dir.file("card"), kWater, kRedLand).path);
        m_layer.m_basePath = m_dir.file("WorldMap/Brevantix");
        m_layer.m_regionalPath = m_dir.file("card/Brevantix");
        m_layer.m_windowWidth = kWidth;
        m_layer.m_windowHeight = kHeight;
        m_layer.m_cardMonitor.m_volumes = nullptr;
        // The builder's finest levels are coarse (91 m a pixel and up): the card is taken for
        // views up to 200 m a pixel instead of 70.
        m_layer.m_legacySwitchScale = 200.0;
        // Over the card's south-west tiles at 110 m a pixel (above the finest level's 91 m, so
        // the frame is not made smaller).
        scenovar::UtmToLatLon(kBuilderOriginY + 2600, kBuilderOriginX + 1600, kBuilderZone, 1,
                              &m_area.lat, &m_area.lon);
        m_area.depth = 110.0;
        m_area.aux2 = 0.0;
    }
    void TearDown() override { m_layer.DestroyScene(); }

    TempDir m_dir;
    CChartLayer m_layer;
    CKvrData m_area;
};

TEST_F(ChartLayerRenderTest, TheFrameBecomesTheViewsImageAndTheSameAtOneToOne) {
    QImage image;
    ASSERT_EQ(m_layer.RenderToImage(image, kWidth, kHeight, m_area), 1);
    EXPECT_TRUE(m_layer.HasRegionalData());
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    // Red land stays red (not blue).
    EXPECT_GT(CountRed(image), 0);
    // The same frame as the library reads it back: RGBA, bottom row first, alpha left 0.
    std::vector<uint8_t> raw(size_t(kWidth) * kHeight * 4, 0);
    BRV3dlibDrawScene2Buf(m_layer.m_scene, raw.data());
    int differing = 0;
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &raw[4 * (size_t(row) * kWidth + x)];
            differing += image.pixel(x, kHeight - 1 - row) != qRgba(p[0], p[1], p[2], 255);
        }
    EXPECT_EQ(differing, 0);

    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    target.fill(0);
    CDC dc(target);
    ASSERT_EQ(m_layer.RenderToDC(dc, kWidth, kHeight, m_area, true), 1);
    EXPECT_EQ(target, image);
}

TEST_F(ChartLayerRenderTest, ShorelineCallsOnAWorkerTakeTurnsWithFramesDrawn) {
    QImage first;
    ASSERT_EQ(m_layer.RenderToImage(first, kWidth, kHeight, m_area), 1); // the card is current
    double north = 0, west = 0, south = 0, east = 0;
    scenovar::UtmToLatLon(kBuilderOriginY + 3200, kBuilderOriginX, kBuilderZone, 1, &north, &west);
    scenovar::UtmToLatLon(kBuilderOriginY, kBuilderOriginX + 4800, kBuilderZone, 1, &south, &east);

    testing::internal::CaptureStderr();
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0}, tilesSeen{0};
    std::thread worker([&] {
        while (!stop) {
            // As the area loading asks: south, north, west, east.
            const int tiles =
                m_layer.PrepareShoreTiling(m_layer.GetCardResolution(), south, north, west, east);
            tilesSeen = std::max(tilesSeen.load(), tiles);
            for (int t = 0; t < tiles; ++t) {
                const int k = m_layer.ExtractShoreFromTile();
                CBvDataLev1Array points;
                CArray<int> counts;
                if (k > 0) m_layer.CollectShoreSegments(k, 1, points, counts);
            }
            ++rounds;
        }
    });
    int drawn = 0;
    for (int i = 0; i < 50; ++i) {
        QImage image;
        if (m_layer.RenderToImage(image, kWidth, kHeight, m_area) == 1 && CountRed(image) > 0)
            ++drawn;
    }
    while (rounds < 2) std::this_thread::yield();
    stop = true;
    worker.join();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(drawn, 50);
    EXPECT_GT(tilesSeen.load(), 0);
    EXPECT_EQ(errors.find("GetError"), std::string::npos) << errors;
}

} // namespace
