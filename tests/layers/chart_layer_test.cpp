// The chart-card layer over a recording stand-in of the renderer library: set-up and its
// failures, scale snapping and the fit into the drawing target, the card folder's files, source
// selection, attribution, the shoreline calls, the store wrappers' arguments and the settings.
#include "layers/chart_layer.h"

#include "app/registered_messages.h"
#include "platform/dc.h"
#include "platform/profile.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"
#include "tests/layers/fake_scenovar.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>

using testsupport::FakeScenovar;

namespace {

// A setup file of `size` bytes: the type word first, "mv" at bytes 8 and 9.
void WriteSetup(const QString& folder, int size, uint32_t word = 7, const char* mark = "mv") {
    ASSERT_TRUE(QDir().mkpath(folder));
    QByteArray bytes(size, '\0');
    // The word goes in low byte first. The bound on `size` lets a file of 2 bytes hold just the
    // lower half of the word.
    for (int i = 0; i < 4 && i < size; ++i) bytes[i] = static_cast<char>(word >> (8 * i));
    // Both mark bytes must fit, so the mark appears from a size of 10 upwards.
    if (size > 9) {
        bytes[8] = mark[0];
        bytes[9] = mark[1];
    }
    QFile file(folder + "/setup.bin");
    // WriteOnly empties an existing file, so a test can rewrite the same setup file with another
    // size or word.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Unlike WriteSetup this makes no folder; the caller has to create it first.
void ChartLayerTouch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The position type has no fields named for scale or rotation: `depth` carries the metres a pixel
// and `aux2` the rotation. Elsewhere in these tests `aux2` holds a box's southern edge instead.
CKvrData Area(double lat, double lon, double scale, double rotation = 0.0) {
    CKvrData a;
    a.lat = lat;
    a.lon = lon;
    a.depth = scale;
    a.aux2 = rotation;
    return a;
}

class ChartLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Installed before any test body runs, so that the layer's first library call already
        // finds this test's fake.
        FakeScenovar::Active() = &m_fake;
        m_layer.m_windowWidth = 800;
        m_layer.m_windowHeight = 600;
        m_layer.m_basePath = m_dir.file("WorldMap/Brevantix");
        m_regional = m_dir.file("card/Brevantix");
        m_layer.m_regionalPath = m_regional;
        m_layer.m_clock = &m_clock;
        m_layer.m_cardMonitor.m_volumes = nullptr; // no card on this machine's drives
    }
    void TearDown() override {
        // The scene goes first, while the fake can still take the calls that releasing it makes.
        m_layer.DestroyScene();
        FakeScenovar::Active() = nullptr;
    }

    //! A ready scene with the card as regional source.
    void Ready(uint32_t word = 7) {
        // 24 bytes is the smallest file taken as the own card type; with less, the check of
        // m_regionalLoaded below would fail.
        WriteSetup(m_regional, 24, word);
        ASSERT_TRUE(m_layer.EnsureScene(Area(50.0, -100.0, 30.0)));
        ASSERT_EQ(m_layer.m_regionalLoaded, 1);
        // Only the calls and scales are emptied. `added` and `removed` keep the set-up's entries,
        // and a test that looks at later ones clears them itself or reads the last.
        m_fake.calls.clear();
        m_fake.scales.clear();
    }

    // Members are destroyed in reverse order, so the layer goes before the clock and the fake it
    // uses, and the temporary folder goes last.
    testsupport::TempDir m_dir;
    FakeScenovar m_fake;
    platform::ManualClock m_clock;
    CChartLayer m_layer{FakeScenovar::Api()};
    QString m_regional;
};

TEST_F(ChartLayerTest, SetUpAddsBaseThenCardAndPlacesTheCamera) {
    Ready();
    // The base folder goes into an emptied table, so it is source 0 whatever came before.
    EXPECT_EQ(m_fake.removed, std::vector<int>{chartlayer::kRemoveEverySource});
    // The order matters as well as the contents: base first, card second.
    EXPECT_EQ(m_fake.added, (std::vector<std::string>{m_layer.m_basePath.toStdString(),
                                                      m_regional.toStdString()}));
    EXPECT_EQ(m_layer.m_selectedSource, 0);
    // Layer sources lie beside the card's folder, not in it: "card/Brevantix" gives
    // "card/BT/Brevantix" for source 9.
    EXPECT_EQ(m_layer.m_sourcePath[9], m_dir.file("card/BT/Brevantix"));
    EXPECT_EQ(m_layer.m_target.width, 800);
    EXPECT_EQ(m_layer.m_clientHeight, 600);
    EXPECT_TRUE(m_layer.HasRegionalData());
    // Ready: nothing more is called.
    EXPECT_TRUE(m_layer.EnsureScene(Area(0, 0, 1)));
    EXPECT_TRUE(m_fake.calls.empty());
}

TEST_F(ChartLayerTest, TenFailedSetUpsEndTheTriesButARefusedBaseFolderIsNotCounted) {
    m_fake.addResult = 2; // the world map is refused: retried at every draw, never counted
    // Twelve tries, more than the limit of ten reached below, so a counted refusal would show in
    // m_attempts.
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(m_layer.EnsureScene(Area(50, -100, 30)));
    EXPECT_EQ(m_layer.m_attempts, 0);
    m_fake.addResult = 0;
    m_fake.eglWorks = false;
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(m_layer.EnsureScene(Area(50, -100, 30)));
    EXPECT_EQ(m_layer.m_attempts, 10);
    // Every source went with each failure, the base one too: the next set-up adds it anew.
    EXPECT_EQ(m_fake.removed.back(), chartlayer::kRemoveEverySource);
    m_fake.calls.clear();
    m_fake.eglWorks = true;
    // The cause of the failures is gone, yet the limit holds: neither a set-up nor a draw reaches
    // the library any more.
    EXPECT_FALSE(m_layer.EnsureScene(Area(50, -100, 30)));
    QImage image;
    EXPECT_EQ(m_layer.RenderToImage(image, 100, 100, Area(50, -100, 30)), 0);
    EXPECT_TRUE(m_fake.calls.empty());
}

TEST_F(ChartLayerTest, ScalesNearTheTwoCardScalesSnapToThem) {
    Ready();
    // 24.95 lies 0.07 from 25.02 and is moved; 12.6 lies 0.08 from 12.52 and stays as asked, as
    // does 12.4 at 0.12.
    const struct {
        double asked;
        float drawn;
    } cases[] = {{12.5, 12.52f}, {25.0, 25.02f}, {12.4, 12.4f}, {12.6, 12.6f}, {24.95, 25.02f}};
    QImage image;
    for (const auto& c : cases) {
        // Emptied for each case, so that front() is this frame's scale and the size check counts
        // one frame only.
        m_fake.scales.clear();
        ASSERT_EQ(m_layer.RenderToImage(image, 800, 600, Area(50, -100, c.asked)), 1);
        ASSERT_FALSE(m_fake.scales.empty());
        EXPECT_FLOAT_EQ(m_fake.scales.front(), c.drawn) << c.asked;
        EXPECT_EQ(m_fake.scales.size(), 1u); // no minimum-scale correction at this scale
    }
}

TEST_F(ChartLayerTest, AMinimumScaleOfTwoStandsForTheLegacySwitchScale) {
    Ready();
    m_fake.minScale = 2.0f; // read as 70: a view at 35 is drawn smaller, at 70 * 1.1
    QImage image;
    ASSERT_EQ(m_layer.RenderToImage(image, 800, 600, Area(50, -100, 35.0)), 1);
    // A frame below the minimum sets the scale twice, first as asked and then corrected; index 1
    // is the corrected one.
    ASSERT_EQ(m_fake.scales.size(), 2u);
    EXPECT_NEAR(m_fake.scales[1], 77.0f, 1e-3);
    // 77 / 35 = 2.2, so the same ground needs that much less in each direction: 800 / 2.2 gives
    // 363 pixels and 600 / 2.2 gives 272, both cut to whole numbers.
    EXPECT_EQ(image.width(), int(800 / 2.2f));
    EXPECT_EQ(image.height(), int(600 / 2.2f));
}

TEST_F(ChartLayerTest, ALargerRequestRendersWithinTheTargetAndStretchesBack) {
    Ready();
    // Left half red, right half blue in the read-back.
    m_fake.paint = [](uint8_t* px, int w, int h) {
        for (int i = 0; i < w * h; ++i) {
            // `i % w` is the column. Red is byte 0 and blue byte 2 of the read-back's pixel; alpha
            // is left alone here, and the opaque corners below show that the layer fills it in.
            const bool left = i % w < w / 2;
            px[4 * i] = left ? 255 : 0;
            px[4 * i + 2] = left ? 0 : 255;
        }
    };
    for (const bool smooth : {false, true}) {
        QImage target(1600, 1000, QImage::Format_ARGB32_Premultiplied);
        // Starts fully transparent, so a corner the copy missed would read 0 and fail the colour
        // checks.
        target.fill(0);
        CDC dc(target);
        ASSERT_EQ(m_layer.RenderToDC(dc, 1600, 1000, Area(50, -100, 10.0), smooth), 1);
        // The larger ratio decides: 1600 / 800 = 2 against 1000 / 600 = 1.67. Halving both sides
        // gives 800 x 500, and the scale doubles from 10 to 20 to cover the same ground.
        EXPECT_EQ(m_fake.drawnWidth, 800);
        EXPECT_EQ(m_fake.drawnHeight, 500);
        EXPECT_FLOAT_EQ(m_fake.scales.back(), 20.0f); // the scale grows with the fit
        // Every pixel is written; only the bilinear copy mixes the two colours at the seam.
        EXPECT_EQ(target.pixel(0, 0), 0xFFFF0000u);
        EXPECT_EQ(target.pixel(1599, 999), 0xFF0000FFu);
        bool mixed = false;
        // The colours meet at column 400 of the 800 drawn, which is column 800 after stretching;
        // the range 790 to 809 spans that seam.
        for (int x = 790; x < 810; ++x) {
            const QRgb p = target.pixel(x, 500);
            mixed = mixed || (qRed(p) != 0 && qBlue(p) != 0);
        }
        EXPECT_EQ(mixed, smooth);
    }
}

TEST_F(ChartLayerTest, ReadBackBecomesTheViewsImageSwappedFlippedAndOpaque) {
    // Two rows of two pixels, the bottom row first; alpha 0 in the read-back.
    const uint8_t rgba[] = {1, 2, 3, 0, 4, 5, 6, 9, 7, 8, 9, 0, 10, 11, 12, 0};
    QImage image;
    chartlayer::ReadBackToImage(rgba, 2, 2, image);
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    // The first read-back row lands in image row 1, the lower one. Alpha becomes 255 both for the
    // pixels that came with 0 and for the one that came with 9.
    EXPECT_EQ(image.pixel(0, 1), qRgba(1, 2, 3, 255));
    EXPECT_EQ(image.pixel(1, 1), qRgba(4, 5, 6, 255));
    EXPECT_EQ(image.pixel(0, 0), qRgba(7, 8, 9, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgba(10, 11, 12, 255));
    // Memory order of a pixel: B, G, R, A.
    EXPECT_EQ(image.constScanLine(1)[0], 3);
    EXPECT_EQ(image.constScanLine(1)[2], 1);
}

TEST_F(ChartLayerTest, CardResolutionFromTheMarkerFiles) {
    ASSERT_TRUE(QDir().mkpath(m_regional));
    // The folder exists but has no marker file: 255 stands for an unknown resolution.
    EXPECT_EQ(m_layer.GetCardResolution(), 255);
    const struct {
        const char* file;
        int resolution;
    } cases[] = {{"mv80A.bin", 80}, {"mv40A.bin", 40}, {"mv20A.bin", 20}};
    // The files pile up from case to case, so the second one has both the 80 and the 40 marker
    // present and the finer 40 wins.
    for (const auto& c : cases) {
        ChartLayerTouch(m_regional + "/" + c.file);
        EXPECT_EQ(m_layer.GetCardResolution(), c.resolution);
    }
}

TEST_F(ChartLayerTest, ASetupFileShorterThan24BytesIsNotTheOwnType) {
    // Runs through each length up to the full one. At 23 bytes the type word and the mark are both
    // complete, yet the file still counts for nothing and the word stays -1.
    for (int size = 0; size <= 24; ++size) {
        WriteSetup(m_regional, size, 15);
        m_fake.added.clear();
        // A new layer for each size, so that nothing read from the previous file is carried over.
        CChartLayer layer(FakeScenovar::Api());
        layer.m_windowWidth = layer.m_windowHeight = 64;
        layer.m_basePath = m_layer.m_basePath;
        layer.m_regionalPath = m_regional;
        ASSERT_TRUE(layer.EnsureScene(Area(50, -100, 30)));
        EXPECT_EQ(layer.m_ownCardType, size == 24 ? 1 : 0) << size;
        EXPECT_EQ(layer.m_cardTypeWord, size == 24 ? 15 : -1) << size;
        // Two sources are the base folder and the card; one means the card was left out and the
        // set-up still succeeded with the base alone.
        EXPECT_EQ(m_fake.added.size(), size == 24 ? 2u : 1u) << size;
    }
    // Bytes 8 and 9 must be "mv" exactly.
    WriteSetup(m_regional, 24, 7, "MV");
    ASSERT_TRUE(m_layer.EnsureScene(Area(50, -100, 30)));
    EXPECT_EQ(m_layer.m_ownCardType, 0);
    // The wrong mark denies the own type only; the word of a full-length file is read all the
    // same.
    EXPECT_EQ(m_layer.m_cardTypeWord, 7);
}

TEST_F(ChartLayerTest, SourcesAreSelectedByExactName) {
    Ready();
    m_fake.added.clear();
    // The list shows source 0 as "Default" with a capital; this spelling gives 0 and does not
    // touch the library.
    EXPECT_EQ(m_layer.SelectSourceByName("default"), 0);
    EXPECT_TRUE(m_fake.calls.empty());
    EXPECT_EQ(m_layer.SelectSourceByName("BT"), 1);
    // One folder is added and the old regional one removed; the base folder stays in the table and
    // is not added again.
    EXPECT_EQ(m_fake.added, std::vector<std::string>{m_dir.fileStd("card/BT/Brevantix")});
    EXPECT_EQ(m_fake.removed.back(), chartlayer::kRemoveRegional);
    EXPECT_EQ(m_layer.m_selectedSource, 9);
    // A refused folder leaves no selection.
    m_fake.addResult = 2;
    // The earlier source is not brought back when the new one is refused: the selection becomes
    // -1, and the layer is left without regional data.
    EXPECT_EQ(m_layer.SelectSourceByName("MV"), 0);
    EXPECT_EQ(m_layer.m_selectedSource, -1);
    EXPECT_FALSE(m_layer.HasRegionalData());
}

TEST_F(ChartLayerTest, TheLayerListHoldsTheSourcesWithASetupFile) {
    chartlayer::LayerList list;
    // Before the card has a setup file there is nothing to offer, so the list comes back disabled.
    EXPECT_EQ(m_layer.FillLayerList(&list), 0);
    EXPECT_FALSE(list.enabled);
    Ready();
    // Source 13 is the "IMG" folder and source 6 is "FV1"; the card's own file, written by
    // Ready(), supplies the "Default" entry.
    WriteSetup(m_dir.file("card/IMG/Brevantix"), 24);
    WriteSetup(m_dir.file("card/FV1/Brevantix"), 24);
    ASSERT_TRUE(m_layer.SelectSource(13));
    EXPECT_EQ(m_layer.FillLayerList(&list), 1);
    EXPECT_TRUE(list.enabled);
    EXPECT_EQ(list.items, (QStringList{"Default", "FV1", "IMG"}));
    // The selection is a row of the shown list, not a source number: source 13 is the third entry,
    // hence 2.
    EXPECT_EQ(list.selection, 2);
    EXPECT_TRUE(m_layer.HasSetupFile(6));
    EXPECT_FALSE(m_layer.HasSetupFile(5));
}

TEST_F(ChartLayerTest, AttributionFollowsTheCardTypeAndTheRegion) {
    // Word 15 gives its text only inside the region, so the second case gets none. Word 7 gives
    // its text at that same place, but not at 80 metres a pixel, which is above the limit of 70.
    const struct {
        uint32_t word;
        double lat, lon, scale;
        int result;
        QString text;
    } cases[] = {
        {15, 50.0, -100.0, 30.0, 1, QStringLiteral("Map Data Sources: GeoBase\u00AE")},
        {15, 45.0, -93.0, 30.0, 0, QString()},
        {7, 45.0, -93.0, 30.0, 1,
         QStringLiteral("Map Data Sources: \u00A9 OpenStreetMap contributors")},
        {7, 45.0, -93.0, 80.0, 0, QString()}, // above the legacy switch scale
    };
    QImage image;
    for (const auto& c : cases) {
        // A new layer for each case reads the setup file just written, with that case's type word.
        CChartLayer layer(FakeScenovar::Api());
        layer.m_windowWidth = layer.m_windowHeight = 64;
        layer.m_regionalPath = m_regional;
        WriteSetup(m_regional, 24, c.word);
        ASSERT_EQ(layer.RenderToImage(image, 64, 64, Area(c.lat, c.lon, c.scale)), 1);
        QString text;
        EXPECT_EQ(layer.GetAttribution(&text, 1), c.result);
        EXPECT_EQ(text, c.text);
        // The stored code names the text in use: 2 for word 15, 1 for word 7, and 0 when nothing
        // is shown.
        EXPECT_EQ(layer.m_attribution, c.result ? (c.word == 15 ? 2 : 1) : 0);
    }
}

TEST_F(ChartLayerTest, ShoreSegmentsAboveTheMinimumAreKeptAndAllAreFreed) {
    Ready();
    // Segments of 2, 1 and 3 points with a minimum of 1. A segment must have more points than the
    // minimum, so the middle one is dropped and 2 + 3 = 5 points remain, one segment behind the
    // other.
    m_fake.segments = {{{1, 2}, {3, 4}}, {{5, 6}}, {{7, 8}, {9, 10}, {11, 12}}};
    // The manual clock moves by 7 ms at each segment, the dropped one included: 3 * 7 = 21 in
    // m_shoreMillis.
    m_fake.onSegment = [this] { m_clock.Advance(7); };
    CBvDataLev1Array points;
    CArray<int> counts;
    EXPECT_EQ(m_layer.CollectShoreSegments(3, 1, points, counts), 2);
    EXPECT_EQ(counts, (CArray<int>{2, 3}));
    ASSERT_EQ(points.GetSize(), 5);
    EXPECT_EQ(points[2].lat, 7.0);
    EXPECT_EQ(points[4].lon, 12.0);
    EXPECT_EQ(points[4].depth, CBvDataLev1{}.depth);
    // The dropped segment is freed too; counting only the kept ones would give 2.
    EXPECT_EQ(m_fake.freed, 3);
    EXPECT_EQ(m_layer.m_shoreMillis, 21);
    EXPECT_EQ(m_layer.PrepareShoreTiling(40, 1.0, 2.0, 3.0, 4.0), 3);
    EXPECT_EQ(m_fake.args, (std::vector<double>{40, 1.0, 2.0, 3.0, 4.0}));
}

// The progress callback is a plain function without a context argument, so the layer to paint and
// the result have to pass through globals.
CChartLayer* g_storing = nullptr;
// Starts at -1, so that a 0 afterwards proves the callback ran and its paint was turned down.
int g_paintDuringStore = -1;

// A progress callback that pumps a paint, as the store's wait dialog does.
bool PaintFromProgress(int, int) {
    QImage image;
    g_paintDuringStore = g_storing->RenderToImage(image, 64, 64, Area(50, -100, 30));
    return true;
}

TEST_F(ChartLayerTest, StoreWrappersPassTheirArgumentsInTheLibrarysOrder) {
    Ready();
    m_layer.m_contourSpacingMode = 2;
    m_layer.m_baseTileMCMode = 1;
    // The first pair reaches into the grid's outer 30 cells on both sides, while the second pair
    // lies well inside, so the test shows which wrappers narrow the window.
    const int window[4] = {10, 95, 40, 60};
    CKvrData origin;
    origin.lat = 61.5;
    origin.lon = 23.25;
    const std::string bt = m_dir.fileStd("card/BT/Brevantix");

    EXPECT_EQ(m_layer.StoreDepthGrid(100, nullptr, origin, window, 0.5f, 9, nullptr), 0);
    EXPECT_EQ(m_fake.storeFolder, bt);
    // The depth store keeps 30 cells clear of each edge: of 100 cells, 30 to 70 remain, so 10
    // becomes 30 and 95 becomes 70, while 40 and 60 pass unchanged. The hardness store does the
    // same.
    EXPECT_EQ(m_fake.args, (std::vector<double>{100, 61.5, 23.25, 30, 70, 40, 60, 0, 0.5, 3, 2}));
    m_layer.StoreHardnessGrid(100, nullptr, origin, window, 9, 4, 5, nullptr, nullptr);
    EXPECT_EQ(m_fake.args, (std::vector<double>{100, 61.5, 23.25, 30, 70, 40, 60, 0, 4, 5, 3}));
    m_layer.StoreContourText(100, nullptr, origin, window, 1.5f, 9, 6, nullptr, nullptr);
    // Contour text gets the window as given, 10 to 95, without the margin; so does the side-scan
    // grid below.
    EXPECT_EQ(m_fake.args, (std::vector<double>{100, 61.5, 23.25, 10, 95, 40, 60, 1.5, 6}));
    // With 100 cells and a factor of 4 the library is told 397, which is 99 * 4 + 1: the factor
    // divides the gaps between cells, not the cells. The window numbers are not multiplied.
    m_layer.StoreSideScanGrid(100, 4, nullptr, origin, window, 5, 7, 0.25, 0.75, nullptr, nullptr);
    EXPECT_EQ(m_fake.args,
              (std::vector<double>{397, 4, 61.5, 23.25, 10, 95, 40, 60, 0, 7, 0.25, 0.75, 3}));
    EXPECT_EQ(m_fake.storeFolder, m_dir.fileStd("card/FV/Brevantix"));

    CKvrData box;
    box.lat = 60.0;  // north
    box.lon = 20.0;  // west
    box.aux1 = 21.0; // east
    box.aux2 = 59.0; // south
    m_layer.StoreImage(box, 13, 1, 2, 3, nullptr, nullptr);
    // The box keeps east before south, but the library takes north, west, south, east, so the last
    // two change places.
    EXPECT_EQ(m_fake.args, (std::vector<double>{60, 20, 59, 21, 1, 2, 3, 3}));
    // A radius of -1 means the box itself is the area, and source 0 leads to the card's own
    // folder.
    m_layer.CheckAddCoverage(box, -1, 0, nullptr, true);
    EXPECT_EQ(m_fake.args, (std::vector<double>{60, 20, 59, 21, 2, 3, 1}));
    EXPECT_EQ(m_fake.storeFolder, m_regional.toStdString());
    // A radius makes a square around the position: r = 1001 / 2 + 50 = 550 metres.
    m_layer.CheckAddCoverage(box, 1001, 0, nullptr, false);
    // 1852 metres are a minute of latitude, so 550 metres come to about 0.00495 degrees.
    const double dLat = 550 / 1852.0 / 60.0;
    // At 60 degrees north a degree of longitude is about half as long, so the step doubles to
    // about 0.0099. The rounded 3.1416 has to stay: a more exact value would shift the result far
    // beyond what EXPECT_DOUBLE_EQ accepts.
    const double dLon = 550 / 1852.0 / (std::cos(60.0 * 3.1416 / 180.0) * 60.0);
    ASSERT_EQ(m_fake.args.size(), 7u);
    EXPECT_DOUBLE_EQ(m_fake.args[0], 60.0 + dLat);
    EXPECT_DOUBLE_EQ(m_fake.args[1], 20.0 - dLon);
    EXPECT_DOUBLE_EQ(m_fake.args[2], 60.0 - dLat);
    EXPECT_DOUBLE_EQ(m_fake.args[3], 20.0 + dLon);
    EXPECT_EQ(m_fake.args[4], 1);

    // A paint pumped from the progress callback draws nothing for the layer.
    g_storing = &m_layer;
    // Emptied so that the count of DrawScene2Buf below covers this store alone.
    m_fake.calls.clear();
    // An arbitrary non-zero result, to show that the wrapper hands the library's value back
    // unchanged and that drawing works again even after such a store.
    m_fake.storeResult = 11;
    EXPECT_EQ(m_layer.StoreDepthGrid(100, nullptr, origin, window, 0.5f, 0, &PaintFromProgress),
              11);
    EXPECT_EQ(g_paintDuringStore, 0);
    EXPECT_EQ(m_fake.Count("DrawScene2Buf"), 0);
    QImage image;
    EXPECT_EQ(m_layer.RenderToImage(image, 64, 64, Area(50, -100, 30)), 1); // after it: drawn
}

TEST_F(ChartLayerTest, SettingsLoadFromTheProfileAndTheDialogsResultIsApplied) {
    platform::Profile profile(m_dir.file("profile.ini"));
    profile.WriteProfileInt(platform::kProgramSection, "BVDepthColorFactor", 4);
    profile.WriteProfileInt(platform::kProgramSection, "BVIMGLowC", 2); // only 1 is on
    profile.WriteProfileString(platform::kProgramSection, "BRVLeg1", m_dir.file("local"));
    testsupport::MessageRecorder frame;
    // The frame has to be known before the settings are loaded, because loading them already sends
    // it a message.
    m_layer.SetMainFrame(&frame);
    m_layer.LoadSettings(profile);
    EXPECT_EQ(m_layer.m_depthColorFactor, 4);
    EXPECT_EQ(m_layer.m_imgLowColour, 0);
    // This value is not in the profile, so 2 is the default.
    EXPECT_EQ(m_layer.m_shoreExtZoom, 2);
    EXPECT_TRUE(m_layer.m_basePath.endsWith("WorldMap/Brevantix"));
    // The message is posted and arrives only once events are processed. Its 1 asks the frame to
    // start watching for cards.
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return !frame.received.empty(); }));
    EXPECT_EQ(frame.received[0].message, UWM_KVR_SDMONITOR_ONOFF);
    EXPECT_EQ(frame.received[0].wParam, 1);

    // The dialog sees the values and switches to the local copy with other colours.
    WriteSetup(m_dir.file("local"), 24);
    Ready();
    chartlayer::PathSettings seen;
    m_layer.EditSettings([&](chartlayer::PathSettings& s) {
        seen = s;
        s.depthColors = 6;
        s.cardMode = 1;
        s.shoreExtZoom = 5;
        s.worldMapPath = "C:\\maps\\world";
        return true;
    });
    // The dialog counts from 0 and the layer from 1: the stored factor 4 is shown as 3, and the 6
    // chosen above is saved as 7.
    EXPECT_EQ(seen.depthColors, 3);
    EXPECT_EQ(seen.regionalPath, m_dir.file("local"));
    // Backslashes typed into the dialog become forward slashes, in the layer and in the profile
    // alike.
    EXPECT_EQ(m_layer.m_basePath, "C:/maps/world");
    EXPECT_EQ(m_layer.m_shoreExtZoom, 5);
    // The default of -1 comes back, so this setting changes in the running layer only and is not
    // written to the profile.
    EXPECT_EQ(profile.GetProfileInt(platform::kProgramSection, "SLExtZoom", -1), -1);
    EXPECT_EQ(profile.GetProfileInt(platform::kProgramSection, "BVDepthColorFactor", 0), 7);
    EXPECT_EQ(profile.GetProfileInt(platform::kProgramSection, "BVCardMode", 0), 1);
    EXPECT_EQ(profile.GetProfileString(platform::kProgramSection, "BRVBase", ""), "C:/maps/world");
    EXPECT_EQ(m_layer.m_regionalPath, m_dir.file("local"));
    // The changes are applied to the live scene in one go: one colour call, the local folder added
    // and a single refresh.
    EXPECT_EQ(m_fake.Count("SetDepthColorFactor"), 1);
    EXPECT_EQ(m_fake.added.back(), m_dir.fileStd("local"));
    EXPECT_EQ(m_fake.Count("RefreshScene"), 1);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return frame.received.size() == 2; }));
    EXPECT_EQ(frame.received[1].wParam, 0); // stop watching for cards

    // Cancelled: nothing changes.
    m_fake.calls.clear();
    m_layer.EditSettings([](chartlayer::PathSettings& s) {
        // The change is made to the dialog's copy. As false is returned, it is thrown away, and
        // the factor stays at 7 instead of becoming 1.
        s.depthColors = 0;
        return false;
    });
    EXPECT_EQ(m_layer.m_depthColorFactor, 7);
    EXPECT_TRUE(m_fake.calls.empty());
}

TEST(GeoBaseRegion, InsideAndOutside) {
    // The southern border is not one latitude: 44 north is inside at 79 west, while 45 north at 93
    // west and 47 north at 122 west are outside.
    const struct {
        double lat, lon;
        bool inside;
    } cases[] = {{50.0, -100.0, true},  {45.0, -93.0, false},  {60.0, -110.0, true},
                 {40.0, -100.0, false}, {47.0, -122.0, false}, {44.0, -79.0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(chartlayer::InGeoBaseRegion(c.lat, c.lon), c.inside) << c.lat << " " << c.lon;
}

TEST(DefaultBaseFolder, TheSharedDataFolderIsReplacedAnyOtherExtended) {
    // A closing "UserData" part gives way to "WorldMap/Brevantix"; another folder, such as
    // "D:\Data\", is kept and gets it appended. Backslashes come out as forward slashes.
    EXPECT_EQ(chartlayer::DefaultBaseFolder("/home/u/.local/share/Marevo/UserData/"),
              "/home/u/.local/share/Marevo/WorldMap/Brevantix");
    EXPECT_EQ(chartlayer::DefaultBaseFolder("D:\\Data\\"), "D:/Data/WorldMap/Brevantix");
}

} // namespace
