/*
 * Checks what CBkgMap loads and paints from cached online tiles, custom pictures and BSB charts,
 * mostly by reading single pixels. A test first sets up the map's state: the fixture stores
 * coloured tiles and plans them, SplitImage assigns a picture with its extent, or LoadBackground
 * reads files from the temporary folder. The map then paints through a CDC onto a white QImage.
 * Expected positions come from linear interpolation of latitude and longitude over the view's
 * extent, so view corners, scale and zoom step must agree.
 */
#include "layers/bkg_map.h"
#include "platform/dc.h"
#include "platform/prompts.h"
#include "support/bsb_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

namespace {

// White with full alpha. Images are filled with it before painting, so a pixel that still has this
// value was not drawn on.
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Gives tile i its own colour: 0 is (40, 30, 20) and 1 is (93, 127, 51). Red repeats only after
// 200 tiles, and no channel goes above 239, so a tile is never mistaken for the white background.
QRgb ColourOf(int i) {
    return qRgb(40 + (i * 53) % 200, 30 + (i * 97) % 200, 20 + (i * 31) % 200);
}

class BkgDraw : public ::testing::Test {
protected:
    void SetUp() override {
        m_cache = m_dir.path() + "/TileCache";
        QDir().mkpath(m_cache);
        m_map.m_tileCacheFolder = m_cache;
        m_map.m_urlOpenStreetMap.clear(); // nothing is fetched
        m_map.m_urlStaticMap.clear();
        m_map.m_urlImageryMetadata.clear();
        m_map.m_antiAlias = 0;
        m_centre.lat = 59.3;
        m_centre.lon = 18.05;
    }
    //! The corners of a view of width x height pixels at p pixels per metre around the centre.
    void Corners(int width, int height, double p, CKvrData* topLeft, CKvrData* lowerRight) const {
        *topLeft = CBkgMap::OffsetPosition(m_centre, -width / 2.0, -height / 2.0, p);
        *lowerRight = CBkgMap::OffsetPosition(m_centre, width / 2.0, height / 2.0, p);
    }
    static CKvrData Extent(const CKvrData& tl, const CKvrData& lr, int width, int height) {
        // An extent holds the size in attr and quality, the north-west corner in lat and lon, and
        // the south-east corner in aux1 and aux2. The last two are swapped against the first pair:
        // aux1 is the longitude, aux2 the latitude.
        CKvrData e;
        e.attr = width;
        e.quality = height;
        e.lat = tl.lat;
        e.lon = tl.lon;
        e.aux1 = lr.lon;
        e.aux2 = lr.lat;
        return e;
    }
    //! Online tiles already in the cache for the view: a solid colour each.
    void CacheTilesFor(const CKvrData& extent, double p) {
        m_map.m_source = 1;
        m_map.m_tileSourceIndex = 0;
        m_map.m_prevSource = 1;
        m_map.m_maxFitZoom = 14;
        // The first plan is made to learn which tiles the view needs. Nothing is cached yet, so
        // they are taken from the pending set.
        m_map.PlanTileSet(extent, m_centre, p);
        const CKvrDataArray tiles = m_map.m_pending.tiles;
        for (int i = 0; i < tiles.GetSize(); ++i) {
            QImage tile(256, 256, QImage::Format_RGB32);
            tile.fill(ColourOf(i));
            ASSERT_TRUE(tile.save(m_map.TileFileName(tiles[i], i), "PNG"));
            // The number must be the same in the file name, in this entry and in ColourOf, since
            // the tests derive the expected colour from it.
            m_map.m_tileFiles[CBkgMap::TileKey(int(tiles[i].quality), int64_t(tiles[i].aux1),
                                               int64_t(tiles[i].aux2))] = i;
        }
        // Planning again with the same arguments finds all tiles on record, so the set becomes
        // current and ready without a worker.
        m_map.PlanTileSet(extent, m_centre, p);
        ASSERT_EQ(m_map.m_current.ready.load(), 1);
    }

    QTemporaryDir m_dir;
    QString m_cache;
    CBkgMap m_map;
    CKvrData m_centre;
};

} // namespace

TEST_F(BkgDraw, NorthUpTilesFillTheirRectanglesAndAreDecodedOnce) {
    const int W = 640, H = 480, zoomStep = 240; // p = 0.5 pixels a metre
    const double p = 120.0 / zoomStep;
    CKvrData tl, lr;
    Corners(W, H, p, &tl, &lr);
    const CKvrData view = Extent(tl, lr, W, H);
    CacheTilesFor(view, p);
    ASSERT_GT(m_map.m_current.perSide, 1);

    QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
    image.fill(kWhite);
    CDC dc(image);
    m_map.DrawNorthUp(dc, tl, lr, W, H, 0, zoomStep, 1);
    int checked = 0, visible = 0;
    for (int i = 0; i < m_map.m_current.tiles.GetSize(); ++i) {
        const CKvrData& e = m_map.m_current.tileExtents[i];
        const int number = int(e.quality);
        // Rounds to the nearest pixel for positive values. Negative ones are cut towards zero, so
        // -3.2 becomes -2, which does no harm because the edges are clipped to the view below.
        auto px = [](double v) { return int(v + 0.5); };
        const int l = px((e.lon - view.lon) / (view.aux1 - view.lon) * W);
        const int r = px((e.aux1 - view.lon) / (view.aux1 - view.lon) * W);
        const int t = px((e.lat - view.lat) / (view.aux2 - view.lat) * H);
        const int b = px((e.aux2 - view.lat) / (view.aux2 - view.lat) * H);
        const int cl = std::max(l, 0), cr = std::min(r, W), ct = std::max(t, 0), cb = std::min(b, H);
        // The sample points need three pixels: with cl = 10 and cr = 13, cl + 1 and cr - 2 are
        // both 11. Narrower slivers are neither sampled nor counted as visible.
        if (cr - cl < 3 || cb - ct < 3) continue;
        ++visible;
        for (const auto& [x, y] : {std::pair{(cl + cr) / 2, (ct + cb) / 2}, std::pair{cl + 1, ct + 1},
                                   std::pair{cr - 2, cb - 2}}) {
            if (y < 26) continue; // the attribution's strip
            EXPECT_EQ(image.pixel(x, y), ColourOf(number)) << i << " at " << x << "," << y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 3);
    // One decode for each visible tile: those outside the view are not decoded, and none is
    // decoded twice.
    EXPECT_EQ(m_map.m_tileDecodes, visible);
    // A second paint of the same view only scales and copies.
    const QImage first = image;
    image.fill(kWhite);
    m_map.DrawNorthUp(dc, tl, lr, W, H, 0, zoomStep, 1);
    EXPECT_EQ(m_map.m_tileDecodes, visible);
    EXPECT_EQ(image, first);
    // Emptying the bookkeeping map empties the decoded tiles: numbers restart at 0.
    m_map.ClearTileFiles();
    EXPECT_TRUE(m_map.m_decodedTiles.empty());
    // Tiles off (the flag) draw nothing.
    image.fill(kWhite);
    m_map.m_tileSourceIndex = 9; // no attribution either
    m_map.DrawNorthUp(dc, tl, lr, W, H, 0, zoomStep, 0);
    EXPECT_EQ(image.pixel(W / 2, H / 2), kWhite);
}

TEST_F(BkgDraw, TheAttributionNeedsTwoHundredPixels) {
    m_map.m_source = 1;
    m_map.m_tileSourceIndex = 0;
    for (const int width : {199, 200, 400}) {
        QImage image(width, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(kWhite);
        CDC dc(image);
        const int r = m_map.DrawAttribution(dc, width, 0);
        bool drawn = false;
        for (int y = 0; y < 24 && !drawn; ++y)
            for (int x = 0; x < width && !drawn; ++x) drawn = image.pixel(x, y) != kWhite;
        EXPECT_EQ(drawn, width >= 200) << width;
        EXPECT_EQ(r, width >= 200 ? 1 : 0) << width;
        if (width == 400) {
            // Blue text, right-aligned 35 pixels in from the right edge.
            bool blue = false, beyond = false;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < width; ++x) {
                    const QRgb c = image.pixel(x, y);
                    if (c == kWhite) continue;
                    // The margin of 50 also accepts text edges blended with white, where red rises
                    // but blue stays ahead of it.
                    blue |= qBlue(c) > qRed(c) + 50;
                    beyond |= x >= width - 35;
                }
            EXPECT_TRUE(blue);
            EXPECT_FALSE(beyond);
        }
    }
    m_map.m_source = 2; // no text: the source's value
    QImage image(300, 30, QImage::Format_ARGB32_Premultiplied);
    CDC dc(image);
    EXPECT_EQ(m_map.DrawAttribution(dc, 300, 0), 2);
}

namespace {

//! A custom map: the north half red, the south half blue, over the extent.
void SplitImage(CBkgMap& map, const CKvrData& extent) {
    // The colour boundary at row 100 of 200 falls on the middle of the extent. Stretched over a
    // view 400 pixels high it appears at row 200.
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
    map.m_mapImage = picture;
    map.m_mapExtent = extent;
    // Equal sources together with m_loaded = 1 are the state a finished load leaves, so the map
    // can be painted without calling LoadBackground.
    map.m_prevSource = 2;
    map.m_source = 2;
    map.m_loaded = 1;
}

//! The first row of column x, from the top, that is blue.
int FirstBlueRow(const QImage& image, int x) {
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) == qRgb(0, 0, 255)) return y;
    // No blue at all gives -1, which lies far enough from the expected rows to fail the
    // comparisons.
    return -1;
}

} // namespace

TEST_F(BkgDraw, ANorthOffsetMovesTheMapByItsMetres) {
    const int W = 400, H = 400, zoomStep = 24; // p = 5 pixels a metre
    const double p = 120.0 / zoomStep;
    CKvrData tl, lr;
    Corners(W, H, p, &tl, &lr);
    CKvrData extent = Extent(tl, lr, W, H); // the picture covers the view
    SplitImage(m_map, extent);
    QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
    image.fill(kWhite);
    CDC dc(image);
    m_map.DrawNorthUp(dc, tl, lr, W, H, 0, zoomStep, 1);
    const int before = FirstBlueRow(image, W / 2);
    EXPECT_NEAR(before, H / 2, 1);
    // The offsets are in metres and take effect through ApplyOffset, which must be called again
    // after each change. Ten metres north at 5 pixels a metre lift the boundary by 50 rows, from
    // about 200 to 150.
    m_map.m_adjust.m_refLatitude = m_centre.lat;
    m_map.m_adjust.m_offsetNorth = 10.0;
    m_map.m_adjust.ApplyOffset();
    image.fill(kWhite);
    m_map.DrawNorthUp(dc, tl, lr, W, H, 0, zoomStep, 1);
    const int after = FirstBlueRow(image, W / 2);
    EXPECT_NEAR(before - after, 10.0 * p, 1.0); // 10 m north at 5 pixels a metre
    // Ten metres east move the map 50 pixels right: the left edge shows white.
    m_map.m_adjust.m_offsetNorth = 0.0;
    m_map.m_adjust.m_offsetEast = 10.0;
    m_map.m_adjust.ApplyOffset();
    image.fill(kWhite);
    m_map.DrawNorthUp(dc, tl, lr, W, H, 0, zoomStep, 1);
    // The left edge is expected at column 50, so 45 and 55 test it with 5 pixels to spare. Row 300
    // lies in the blue half, as the north offset is back at zero.
    EXPECT_EQ(image.pixel(45, 300), kWhite);
    EXPECT_EQ(image.pixel(55, 300), qRgb(0, 0, 255));
}

TEST_F(BkgDraw, ACustomKmlMapIsDrawnWhereItIsCalibrated) {
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(qRgb(0, 160, 0));
    ASSERT_TRUE(picture.save(m_dir.path() + "/chart.png", "PNG"));
    QFile kml(m_dir.path() + "/overlay.kml");
    ASSERT_TRUE(kml.open(QIODevice::WriteOnly));
    kml.write("<kml><GroundOverlay><Icon><href>chart.png</href></Icon>\n<LatLonBox>"
              "<north>59.302</north><south>59.298</south>\n<east>18.054</east>\n"
              "<west>18.046</west></LatLonBox></GroundOverlay></kml>\n");
    // The text has to be on disk before LoadBackground reads it. The picture's href is relative
    // and is found in the folder of the KML file.
    kml.close();
    platform::ScriptedPrompts prompts;
    m_map.m_source = 2;
    m_map.m_custMapDef = 1;
    m_map.m_custMapPathFile = m_dir.path() + "/overlay.kml";
    ASSERT_EQ(m_map.LoadBackground(m_centre, 1000, 1000, 0, 1.0, &prompts), 1);
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(m_map.m_prevSource, 2);

    const int W = 800, H = 800, zoomStep = 120; // one pixel a metre: the map is ~445 m high
    CKvrData tl, lr;
    Corners(W, H, 1.0, &tl, &lr);
    QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
    image.fill(kWhite);
    CDC dc(image);
    m_map.DrawNorthUp(dc, tl, lr, W, H, 0, zoomStep, 1);
    const CKvrData view = Extent(tl, lr, W, H);
    auto column = [&](double lon) { return (lon - view.lon) / (view.aux1 - view.lon) * W; };
    auto row = [&](double lat) { return (lat - view.lat) / (view.aux2 - view.lat) * H; };
    // The box is 0.008 degrees wide, about 455 m at this latitude, and so covers roughly columns
    // 172 to 628 and rows 177 to 623. The probes below stay 3 pixels off its edges to allow for
    // rounding.
    const double l = column(18.046), r = column(18.054), t = row(59.302), b = row(59.298);
    EXPECT_EQ(image.pixel(W / 2, H / 2), qRgb(0, 160, 0));
    EXPECT_EQ(image.pixel(int(l) + 3, int(t) + 3), qRgb(0, 160, 0));
    EXPECT_EQ(image.pixel(int(r) - 3, int(b) - 3), qRgb(0, 160, 0));
    EXPECT_EQ(image.pixel(int(l) - 3, int(t) + 3), kWhite);
    EXPECT_EQ(image.pixel(int(r) + 3, int(b) - 3), kWhite);
    EXPECT_EQ(image.pixel(W / 2, int(t) - 3), kWhite);
    EXPECT_EQ(image.pixel(W / 2, int(b) + 3), kWhite);
}

namespace {

QString WriteChart(const QString& folder) {
    testsupport::BsbChart chart = testsupport::StripedBsb(200, 100, 4, 10);
    // The REF lines tie the four corner pixels to positions: column 199, row 99 is latitude 59.9,
    // longitude 10.2. One pixel is therefore about 0.001 degrees both ways.
    chart.header.insert(chart.header.begin() + 2,
                        {"REF/1,0,0,60.0,10.0", "REF/2,199,0,60.0,10.2", "REF/3,0,99,59.9,10.0",
                         "REF/4,199,99,59.9,10.2"});
    const std::vector<uint8_t> bytes = testsupport::WriteBsb(chart);
    const QString path = folder + "/chart.kap";
    QFile f(path);
    // An unwritable file gives an empty path, which the caller must check. On success the file is
    // closed when f goes out of scope, before the chart is loaded.
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path;
}

} // namespace

TEST_F(BkgDraw, BsbChartsLoadTheirPartOnceAndReportAnAreaOutside) {
    const QString path = WriteChart(m_dir.path());
    ASSERT_FALSE(path.isEmpty());
    platform::ScriptedPrompts prompts;
    m_map.m_source = 3;
    m_map.m_bsbDef = 1;
    m_map.m_bsbPathFile = path;
    m_map.m_bsbLoadAll = 0;
    CKvrData far;
    far.lat = 50.0;
    far.lon = 5.0;
    EXPECT_EQ(m_map.LoadBackground(far, 2000, 2000, 0, 1.0, &prompts), 0);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, "No chart data within current map area.");
    EXPECT_EQ(m_map.m_loaded.load(), 0);

    CKvrData inside;
    inside.lat = 59.95;
    inside.lon = 10.1;
    ASSERT_EQ(m_map.LoadBackground(inside, 2000, 2000, 0, 1.0, &prompts), 1);
    EXPECT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(m_map.m_mapImage.format(), QImage::Format_Indexed8);
    // The chart is about 11 km both ways, so an area 2 km across needs around 36 of its 200
    // columns and 18 of its 100 rows. Being in the middle, it also starts away from the corner,
    // which gives a positive origin.
    EXPECT_LT(m_map.m_mapImage.width(), 200);
    EXPECT_LT(m_map.m_mapImage.height(), 100);
    EXPECT_GT(m_map.m_partOrigin.x, 0);
    EXPECT_GT(m_map.m_partOrigin.y, 0);
    // The part's extent from the calibration lies around the area.
    EXPECT_GT(m_map.m_mapExtent.lat, inside.lat);
    EXPECT_LT(m_map.m_mapExtent.aux2, inside.lat);
    EXPECT_LT(m_map.m_mapExtent.lon, inside.lon);
    EXPECT_GT(m_map.m_mapExtent.aux1, inside.lon);
    const int opens = m_map.m_bsbOpens;

    // Unchanged: the chart is not read again, even with its file gone.
    QFile::rename(path, path + ".moved");
    EXPECT_EQ(m_map.LoadBackground(inside, 2000, 2000, 0, 1.0, &prompts), 1);
    EXPECT_EQ(m_map.m_bsbOpens, opens);
    // The file must be back before the next load, which does read it.
    QFile::rename(path + ".moved", path);

    // The complete chart is a change.
    m_map.m_bsbLoadAll = 1;
    ASSERT_EQ(m_map.LoadBackground(inside, 2000, 2000, 0, 1.0, &prompts), 1);
    EXPECT_EQ(m_map.m_bsbOpens, opens + 1);
    EXPECT_EQ(m_map.m_mapImage.size(), QSize(200, 100));
    // The tolerance of 0.002 degrees is about two chart pixels.
    EXPECT_NEAR(m_map.m_mapExtent.lat, 60.0, 0.002);
    EXPECT_NEAR(m_map.m_mapExtent.lon, 10.0, 0.002);
    EXPECT_NEAR(m_map.m_mapExtent.aux2, 59.9, 0.002);
    EXPECT_NEAR(m_map.m_mapExtent.aux1, 10.2, 0.002);
}

TEST_F(BkgDraw, ChartCardSourceIsReadyAtOnce) {
    m_map.m_source = 0;
    EXPECT_EQ(m_map.LoadBackground(m_centre, 100, 100, 0), 1);
    EXPECT_EQ(m_map.m_mapExtent.quality, 1000);
    EXPECT_EQ(m_map.m_prevSource, 0);
    // The call returned 1 although no picture was loaded, so its result alone does not mean that
    // m_mapImage can be drawn.
    EXPECT_EQ(m_map.m_loaded.load(), 0);
}

TEST_F(BkgDraw, RotatedViewsCopyParallelograms) {
    // The parallelogram copy places the map through the view's rotated pixels, as the chart
    // view turns its own drawing.
    const int W = 400, H = 400, zoomStep = 24;
    const double p = 120.0 / zoomStep;
    CKvrData tl, lr;
    Corners(W, H, p, &tl, &lr);
    SplitImage(m_map, Extent(tl, lr, W, H));
    QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
    image.fill(kWhite);
    CDC dc(image);
    // Heading 0: as north-up.
    m_map.DrawRotated(dc, tl, m_centre, W, H, 0, zoomStep, 1.0, 0.0, 1, 0);
    EXPECT_EQ(image.pixel(W / 2, H / 4), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(W / 2, 3 * H / 4), qRgb(0, 0, 255));
    // Turned by 180 degrees about the view's top-left, the origin of its rotated pixels:
    // everything lands outside, nothing is drawn in the view.
    image.fill(kWhite);
    // With this origin a point at (200, 200) turns to (-200, -200), beyond the top-left corner.
    m_map.DrawRotated(dc, tl, m_centre, W, H, 0, zoomStep, -1.0, 0.0, 1, 180);
    EXPECT_EQ(image.pixel(W / 2, H / 2), kWhite);
}
