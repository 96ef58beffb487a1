// The map image's overlays and legend drawn by the chart view: the white margins, line pens by
// style and width, the coordinate grid's lines, waypoints inside and outside the image, and the
// legend band's geometry (band, colour boxes, scale bar, name box). Geometry only, never glyphs.
#include "chart_view_fixture.h"
#include "app/view_document.h"
#include "engine/coordinates.h"
#include "export/map_image_layout.h"
#include "export/map_image_legend.h"
#include "export/map_image_options.h"
#include "export/map_image_overlays.h"
#include "platform/archive.h"
#include "platform/dc.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Pixels are compared as 0xAARRGGBB, the form QImage::pixel returns. The alpha byte must be FF
// here, or no comparison with an opaque image would match.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;

// The tests share one pattern: build a layout, fill an image with a colour the painter should or
// should not cover, paint through a CDC, then read single pixels back. The layout's corner and the
// records both start from the view's origin, so a record's x and y are also its pixel in the
// image. The palette set in SetUp gives every depth class a colour of its own.
class ViewMapImageOverlaysTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        m_view = MakeView();
        m_view->m_origin.lat = 57.0;
        m_view->m_origin.lon = 11.0;
        m_view->m_genSet.m_isoLines2D = 1; // no erasing beside shorelines
        m_view->m_genSet.m_minDepth = 0;
        m_view->m_genSet.m_maxDepth = 15;
        // Red rises by 10 a class and reaches 200 at class 20, so it still fits a byte. Green is
        // fixed at 100, which keeps every class apart from the white, black and red the tests
        // compare with. ClassColour and the palette bytes read back in the mobile map test repeat
        // this formula and must change with it.
        for (int k = 0; k < 21; ++k) {
            const auto e = static_cast<std::size_t>(k);
            m_view->m_depthColors.m_red[e] = static_cast<uint8_t>(10 * k);
            m_view->m_depthColors.m_green[e] = 100;
            m_view->m_depthColors.m_blue[e] = static_cast<uint8_t>(k);
        }
    }
    // The reverse of SetUp: the view is destroyed while what the base fixture set up still exists.
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }

    // Packs the palette entry of class k as a pixel. The shifts bind tighter than the ors, so
    // class 3 gives red 30, green 100, blue 3, which is 0xFF1E6403.
    static uint32_t ClassColour(int k) { return 0xFF000000u | (10u * k) << 16 | 100u << 8 | k; }

    //! An image of w x h pixels at b per metre, the corner at the origin, no legend band.
    CMapImageLayout Layout(int b, int w, int h, int shorePen) const {
        CMapImageLayout l;
        l.b = b;
        l.shorePen = shorePen;
        l.width = w;
        // With no legend band the map fills the whole height, so both heights are the same.
        l.mapHeight = l.height = h;
        l.minX = 0;
        // The last metre column, inclusive, by integer division: 120 pixels at 3 per metre are 40
        // columns, 0 to 39.
        l.maxX = w / b - 1;
        l.corner = m_view->m_origin;
        return l;
    }
    static MapImParas NoLayers() {
        MapImParas p;
        // Only these five layers are switched off. The other options keep the defaults of
        // MapImParas, so a test that depends on the legend or a label size sets it itself.
        p.m_tracks = p.m_markerLines = p.m_depthLabels = p.m_grid = p.m_waypoints = 0;
        return p;
    }
    //! A line record x pixels east and y south of the origin at b per metre.
    CBvDataLev1 Record(double x, double y, int b, int quality, int attr) const {
        // The position is stored as latitude and longitude, and the painter turns it back into
        // pixels. The b given here must equal the layout's b, or the line lands at another scale.
        const CKvrData p = coords::LocalToLatLon(m_view->m_origin, x, y, b);
        CBvDataLev1 r;
        r.lat = p.lat;
        r.lon = p.lon;
        r.quality = quality;
        r.attr = attr;
        return r;
    }
    void AddLine(std::initializer_list<CBvDataLev1> records) {
        // Replaces whatever line was there, so a test can call this in a loop. The starts end with
        // a closing entry equal to the record count: two records give 0 and 2, and the line is
        // records 0 and 1.
        m_view->m_lineStarts.RemoveAll();
        m_view->m_lineRecords.RemoveAll();
        m_view->m_lineStarts.Add(0);
        for (const CBvDataLev1& r : records) m_view->m_lineRecords.Add(r);
        m_view->m_lineStarts.Add(m_view->m_lineRecords.GetSize());
    }
    static QImage Filled(const CMapImageLayout& l, uint32_t colour) {
        QImage image(l.width, l.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        return image;
    }
    static int CountInColumn(const QImage& image, int x, uint32_t colour) {
        int n = 0;
        // The comparison adds 0 or 1. Only exact matches count, so a blended edge pixel is not
        // taken for the colour.
        for (int y = 0; y < image.height(); ++y) n += image.pixel(x, y) == colour;
        return n;
    }

    std::unique_ptr<CKelvorPCView> m_view;
};

} // namespace

TEST_F(ViewMapImageOverlaysTest, MarginsFollowScaleAndShorePen) {
    // b and pen go into the layout, and t is the margin expected from them in pixels. For t = 11
    // in the 120 x 90 image, columns 0 to 10 and 109 to 119 are white, and so are rows 0 to 10 and
    // 79 to 89. Red starts at (11, 11) and ends at (108, 78).
    struct Case {
        int b, pen, t;
    } cases[] = {{1, 5, 0}, {3, 3, 11}};
    for (const Case& c : cases) {
        const CMapImageLayout l = Layout(c.b, 120, 90, c.pen);
        QImage image = Filled(l, kRed);
        {
            // The dc lives only in this block, so painting has ended before the pixels are read.
            CDC dc(image);
            m_view->PaintMapImageOverlays(dc, NoLayers(), l);
        }
        // Without a margin the corners keep the fill. The checks below must be skipped, because t
        // - 1 would be -1 and width - t would be 120, both outside the image.
        if (c.t == 0) {
            EXPECT_EQ(image.pixel(0, 0), kRed);
            EXPECT_EQ(image.pixel(119, 89), kRed);
            continue;
        }
        for (const int x : {0, c.t - 1, l.width - c.t, l.width - 1})
            EXPECT_EQ(image.pixel(x, 45), kWhite) << x;
        for (const int y : {0, c.t - 1, l.height - c.t, l.height - 1})
            EXPECT_EQ(image.pixel(60, y), kWhite) << y;
        EXPECT_EQ(image.pixel(c.t, c.t), kRed);
        EXPECT_EQ(image.pixel(l.width - c.t - 1, l.height - c.t - 1), kRed);
    }
}

TEST_F(ViewMapImageOverlaysTest, ShorelinePenByStyle) {
    const int b = 1;
    const CMapImageLayout l = Layout(b, 200, 100, 5);
    // Style 0: solid, shorePen wide; style 1: dashed one pixel wide whatever shorePen says.
    for (const int style : {0, 1}) {
        // Only the first record carries the kind, 1001; the one after it has quality 0. AddLine
        // clears the previous style's line, so each pass paints one line.
        AddLine({Record(20, 50, b, 1001, style), Record(180, 50, b, 0, style)});
        QImage image = Filled(l, kWhite);
        {
            CDC dc(image);
            m_view->PaintMapImageOverlays(dc, NoLayers(), l);
        }
        SCOPED_TRACE(style);
        if (style == 0) {
            // Column 100 is halfway between the ends at 20 and 180, so the count is the pen's
            // width and no line end can disturb it.
            EXPECT_EQ(CountInColumn(image, 100, kBlack), 5);
        } else {
            int black = 0, gaps = 0;
            for (int x = 20; x < 180; ++x) {
                // A column under a dash may hold one black pixel, on row 50, and a column under a
                // gap none. A pen wider than one pixel would fail here even though it still made
                // dashes.
                EXPECT_EQ(CountInColumn(image, x, kBlack), image.pixel(x, 50) == kBlack ? 1 : 0);
                black += image.pixel(x, 50) == kBlack;
                gaps += image.pixel(x, 50) == kWhite;
            }
            EXPECT_GT(black, 0);
            EXPECT_GT(gaps, 0);
        }
    }
}

TEST_F(ViewMapImageOverlaysTest, DocumentShorelineStyleOneIsDashed) {
    CKelvorPCDoc doc;
    // Here the shoreline comes from the document's soundings, not from the view's own line
    // records, so the document must be attached before painting.
    doc.AddView(m_view.get());
    const int b = 1;
    const CMapImageLayout l = Layout(b, 200, 100, 5);
    for (const double x : {20.0, 180.0}) {
        CBvData r = coords::LocalToBvData(m_view->m_origin, x, 50, b);
        r.quality = x == 20.0 ? 1001 : 0;
        r.attr = 1;
        doc.m_soundings.Add(r);
    }
    QImage image = Filled(l, kWhite);
    {
        CDC dc(image);
        m_view->PaintMapImageOverlays(dc, NoLayers(), l);
    }
    int black = 0;
    for (int x = 20; x < 180; ++x) {
        black += image.pixel(x, 50) == kBlack;
        // The rows on both sides stay white, which shows a pen one pixel wide although the
        // layout's shorePen is 5.
        EXPECT_EQ(image.pixel(x, 49), kWhite);
        EXPECT_EQ(image.pixel(x, 51), kWhite);
    }
    EXPECT_GT(black, 0);
    // The loop visits 160 columns, 20 to 179. Fewer black ones than that means there is at least
    // one gap.
    EXPECT_LT(black, 160);
    // The document is a local and is destroyed before TearDown destroys the view, so the two are
    // parted first.
    doc.RemoveView(m_view.get());
}

TEST_F(ViewMapImageOverlaysTest, MarkerLineWidthAndClosure) {
    const int b = 1;
    const CMapImageLayout l = Layout(b, 200, 200, 1);
    // The corners of a 100 pixel square, clockwise from the top left. Column 100 crosses the edge
    // between the first two records at row 50 and the edge between the last two at row 150.
    AddLine({Record(50, 50, b, 1006, 0), Record(150, 50, b, 0, 0), Record(150, 150, b, 0, 0),
             Record(50, 150, b, 0, 0)});
    MapImParas p = NoLayers();
    p.m_markerLines = 1;
    p.m_markerLineWidth = 3; // 5 pixels
    QImage image = Filled(l, kWhite);
    {
        CDC dc(image);
        m_view->PaintMapImageOverlays(dc, p, l);
    }
    // The top edge: the shoreline pass draws it 1 px wide, the marker pass 5 px.
    EXPECT_EQ(CountInColumn(image, 100, kBlack), 10); // top and closing bottom edge
    // The same records with the layer off must leave the column blank. The shoreline drawing,
    // which no option here switches off, may not pick them up.
    p.m_markerLines = 0;
    QImage none = Filled(l, kWhite);
    {
        CDC dc(none);
        m_view->PaintMapImageOverlays(dc, p, l);
    }
    EXPECT_EQ(CountInColumn(none, 100, kBlack), 0); // marker kinds are not shorelines
}

TEST_F(ViewMapImageOverlaysTest, GridLinesAtTheStep) {
    // About 900 m square at 1 px a metre from 57.0 N 11.0 E: fixed 0.2' lines.
    const int b = 1;
    CMapImageLayout l = Layout(b, 900, 900, 1);
    // A 900 m high image covers a little under 0.5' of latitude, more than two steps of 0.2', so
    // grid lines are sure to fall inside it.
    l.corner.lat = 57.0 + 3.95 / 60;
    l.corner.lon = 11.0;
    MapImParas p = NoLayers();
    p.m_grid = 1;
    p.m_gridSeparation = 5;
    // With the labels off, no text can lie over the pixels sampled below.
    p.m_gridLat = p.m_gridLong = 0;
    QImage image = Filled(l, kWhite);
    {
        CDC dc(image);
        m_view->PaintMapImageOverlays(dc, p, l);
    }
    // The far corner is the last pixel, at width - 1 and height - 1, so a line found between the
    // two latitudes has a row inside the image.
    const CKvrData se = m_view->LocalToLatLon(l.corner, l.width - 1, l.height - 1, b);
    const std::vector<double> lats = mapimageoverlays::GridLines(se.lat, l.corner.lat, 0.2);
    ASSERT_FALSE(lats.empty());
    for (const double lat : lats) {
        CKvrData q = l.corner;
        // Only the latitude is replaced. The longitude stays that of the corner, so the conversion
        // gives the line's row, which is then sampled in the middle column.
        q.lat = lat;
        const IntPoint px = m_view->LatLonToLocal(q, l.corner, b);
        EXPECT_EQ(image.pixel(450, px.y), kBlack) << lat;
        // Two rows below the line the image is white again, so the line is thin and not a filled
        // band.
        EXPECT_EQ(image.pixel(450, px.y + 2), kWhite) << lat;
    }
}

// The grid's labels stay inside the image: a longitude line near the image's west or east edge
// has its label moved in, whole, rather than cut at the edge. Every label of the top edge shows
// as many dark pixels as the same label drawn alone.
TEST_F(ViewMapImageOverlaysTest, GridLabelsStayInsideTheImage) {
    const int b = 1;
    CMapImageLayout l = Layout(b, 900, 900, 1);
    MapImParas p = NoLayers();
    p.m_grid = 1;
    p.m_gridSeparation = 5; // 0.2' lines, about 200 m apart here
    p.m_gridLat = 0;
    p.m_gridLong = 1;
    p.m_gridLabelSize = 10;
    const double step = 0.2; // minutes
    // The first value puts a line just inside the west edge and the second just inside the east
    // edge. At either place a label centred on its line would be cut.
    for (const double westOfLine : {2.0, 898.0}) {
        SCOPED_TRACE(westOfLine);
        // A longitude line `westOfLine` pixels east of the image's west edge.
        const CKvrData east = m_view->LocalToLatLon(m_view->m_origin, 10000, 0, b);
        // Degrees of longitude per pixel, averaged over 10,000 pixels to keep rounding small.
        // Moving the corner west by that many pixels' worth of longitude places the 11.0 meridian
        // about 2 or 898 pixels into the image.
        const double perPixel = (east.lon - m_view->m_origin.lon) / 10000;
        l.corner.lat = 57.0 + 3.95 / 60;
        l.corner.lon = 11.0 - westOfLine * perPixel;
        const CKvrData se = m_view->LocalToLatLon(l.corner, l.width - 1, l.height - 1, b);
        const std::vector<double> lons = mapimageoverlays::GridLines(l.corner.lon, se.lon, step);
        ASSERT_FALSE(lons.empty());
        QImage image = Filled(l, kWhite);
        {
            CDC dc(image);
            m_view->PaintMapImageOverlays(dc, p, l);
        }
        // The labels' band, above where the lines begin.
        const int band = static_cast<int>(b * p.m_gridLabelSize * 1.6 + 5);
        // Counts pixels darker than mid grey in the band, 10 x 1.6 + 5 = 21 rows here. A threshold
        // is used because smoothed text has grey edges that an exact comparison with black would
        // miss.
        const auto dark = [band](const QImage& im) {
            int n = 0;
            for (int y = 0; y < band; ++y)
                for (int x = 0; x < im.width(); ++x) n += qGray(im.pixel(x, y)) < 128;
            return n;
        };
        int alone = 0;
        for (const double lon : lons) {
            // Each label is drawn at x = 1000 on a canvas 2000 pixels wide, so no edge can cut it.
            // Font, text, box and flags have to be those of the painter, or the two counts cannot
            // agree.
            QImage one(2000, band, QImage::Format_ARGB32_Premultiplied);
            one.fill(kWhite);
            CDC dc(one);
            CFont font;
            font.CreateFont(mapimageoverlays::LabelFontHeight(b, p.m_gridLabelSize), 0, 0,
                            FW_NORMAL, QStringLiteral("Arial"));
            CFont* const previous = dc.SelectObject(&font);
            const QString text = mapimageoverlays::LongitudeLabel(lon);
            const IntSize extent = dc.GetTextExtent(text);
            IntRect box = mapimageoverlays::LongitudeLabelBox({1000, 0}, extent);
            dc.DrawText(text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            // The font is declared after the dc and so is destroyed first. Selecting the previous
            // font back keeps the dc from holding a font that is gone.
            dc.SelectObject(previous);
            alone += dark(one);
        }
        // If no glyphs were drawn at all, 0 would equal 0 below and the test would prove nothing.
        ASSERT_GT(alone, 0);
        // A label cut at the edge would lose dark pixels, and so would two labels lying over each
        // other, so equality shows that each one is whole and free.
        EXPECT_EQ(dark(image), alone);
    }
}

TEST_F(ViewMapImageOverlaysTest, WaypointsInsideOnly) {
    const int b = 2;
    const CMapImageLayout l = Layout(b, 200, 200, 1);
    CWaypoints& store = Context().m_waypoints;
    const CKvrData inside = coords::LocalToLatLon(l.corner, 50, 50, b);
    // The image is 200 pixels wide, so x = 300 lies 100 pixels beyond its east edge.
    const CKvrData outside = coords::LocalToLatLon(l.corner, 300, 50, b);
    for (const CKvrData& where : {inside, outside}) {
        CKvrData r = where;
        r.attr = 1; // icon only
        r.aux1 = 0; // vector symbols
        r.aux2 = 1; // a bold cross
        r.quality = 1;
        // Positions and lines are parallel lists: entry i of one belongs to entry i of the other,
        // so both are appended for each waypoint.
        store.m_positions.Add(r);
        store.m_lines.append(QStringLiteral("A"));
    }
    MapImParas p = NoLayers();
    p.m_waypoints = 1;
    p.m_waypointSize = 10; // s = 20, w = 2, hs = 10
    QImage image = Filled(l, kWhite);
    {
        CDC dc(image);
        m_view->PaintMapImageOverlays(dc, p, l);
    }
    // The centre is converted back through the view, so the checks use the pixel the position
    // rounds to and not an assumed 50.
    const IntPoint c = m_view->LatLonToLocal(inside, l.corner, b);
    // The arms reach 10 pixels from the centre, so 9 pixels out along an arm is black and 11 is
    // white. The diagonal point lies between the arms and stays white, which tells a cross from a
    // filled square.
    EXPECT_EQ(image.pixel(c.x, c.y - 9), kBlack);
    EXPECT_EQ(image.pixel(c.x + 9, c.y), kBlack);
    EXPECT_EQ(image.pixel(c.x + 9, c.y + 9), kWhite);
    EXPECT_EQ(image.pixel(c.x, c.y - 11), kWhite);
    int black = 0;
    for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x) black += image.pixel(x, y) == kBlack;
    // 80 + 80 - 16 = 144 pixels. The count covers the whole image, so any part drawn for the
    // outside waypoint would raise it.
    EXPECT_EQ(black, 20 * 4 + 4 * 20 - 4 * 4); // one cross: two bars less their overlap
}

TEST_F(ViewMapImageOverlaysTest, LegendBandBoxesAndScaleBar) {
    const int b = 3;
    CMapImageLayout l = Layout(b, 2400, 400, 1);
    l.minX = 0;
    l.maxX = 179; // 180 m wide: a 20 m bar, 60 px
    MapImParas p = NoLayers();
    p.m_legend = 1;
    p.m_mapName = QString();
    m_view->m_metricLengths = 1;
    // Switches off the contour-line mode that SetUp turned on, so the legend shows filled colour
    // boxes. The end of the test turns it on again for the narrow bars.
    m_view->m_genSet.m_isoLines2D = 0;
    QImage image = Filled(l, kRed);
    {
        CDC dc(image);
        m_view->PaintMapImageLegend(dc, p, l);
    }
    const int k = 2, H = l.height, x0 = 5 * b;
    EXPECT_EQ(image.pixel(1, H - 121), kRed);
    EXPECT_EQ(image.pixel(1, H - 120), kWhite); // the band: 50 k + 20
    // The top row of the boxes: 400 - 50 - 20 - 30 = 300.
    const int u = H - 25 * k - 20 - 15 * k;
    for (int i = 0; i < 20; ++i) {
        // The boxes follow each other every 20 pixels, the first at 15 + 40 = 55 and the last at
        // 435. Sampling two pixels in from the left stays clear of the boundary between
        // neighbours.
        const int left = x0 + 20 * k + 10 * k * i;
        EXPECT_EQ(image.pixel(left + 2, u + 1), ClassColour(i)) << i;
        EXPECT_EQ(image.pixel(left + 2, u + 10 * k - 1), ClassColour(i)) << i;
    }
    EXPECT_EQ(image.pixel(x0 + 20 * k + 2, u + 10 * k + 1), kWhite); // 20 px high, no more
    // The scale bar: a line 60 px long centred on W / 2, at yc + 10 k.
    const int yc = H - 25 * k - 20, y = yc + 10 * k;
    // The bar covers 1170 to 1229, so 1169 and 1231 must be white. Pixel 1230 is not checked,
    // which leaves one pixel of play in how the end of the line is drawn.
    EXPECT_EQ(image.pixel(1200 - 30, y), kBlack);
    EXPECT_EQ(image.pixel(1200 + 29, y), kBlack);
    EXPECT_EQ(image.pixel(1200 - 31, y), kWhite);
    EXPECT_EQ(image.pixel(1200 + 31, y), kWhite);
    // The name box, empty name: the credit's width + 10 k, its right edge at W - 5 b.
    CDC probe(image);
    CFont font;
    font.CreateFont(mapimagelegend::PointFontHeight(k), 0, 0, FW_NORMAL, QStringLiteral("Arial"));
    probe.SelectObject(&font);
    // The credit is measured with the legend's font height and face, because its width depends on
    // the fonts installed and cannot be a fixed number.
    const int bw = probe.GetTextExtent(mapimagelegend::CreditText()).cx + 10 * k;
    const int R = l.width - 5 * b;
    EXPECT_EQ(image.pixel(R - bw, yc), kBlack);
    // One pixel further left is white, so the black pixel is the box's left edge and the width is
    // exact.
    EXPECT_EQ(image.pixel(R - bw - 1, yc), kWhite);

    // In the contour-line mode: 11 narrow bars of the even classes; none with all black.
    m_view->m_genSet.m_isoLines2D = 1;
    for (const int allBlack : {0, 1}) {
        p.m_allBlack = allBlack;
        QImage lines = Filled(l, kRed);
        {
            CDC dc(lines);
            m_view->PaintMapImageLegend(dc, p, l);
        }
        for (int i = 0; i <= 10; ++i) {
            // Bars start at 53, 93 and so on to 453, one for each of the classes 0, 2, up to 20.
            // Six pixels from its start a bar has already ended, so white there shows it is
            // narrow.
            const int left = x0 + 19 * k + 20 * k * i;
            EXPECT_EQ(lines.pixel(left + 1, u + 1), allBlack ? kWhite : ClassColour(2 * i)) << i;
            EXPECT_EQ(lines.pixel(left + 3 * k, u + 1), kWhite) << i;
        }
    }
}

TEST_F(ViewMapImageOverlaysTest, CreditAloneWithoutLegend) {
    const CMapImageLayout l = Layout(1, 600, 200, 1);
    MapImParas p = NoLayers();
    p.m_legend = 0;
    QImage image = Filled(l, kRed);
    {
        CDC dc(image);
        m_view->PaintMapImageLegend(dc, p, l);
    }
    EXPECT_EQ(image.pixel(1, l.height - 1), kRed); // no band
    EXPECT_EQ(image.pixel(300, 100), kRed);
    bool touched = false; // the credit sits at the bottom-right corner
    for (int y = l.height - 40; y < l.height - 5; ++y)
        for (int x = l.width - 200; x < l.width - 9; ++x) touched |= image.pixel(x, y) != kRed;
    EXPECT_TRUE(touched);
}

// ---- 3D snapshot -------------------------------------------------------------------------------

TEST_F(ViewMapImageOverlaysTest, SnapshotTakesTheLastDrawnHalfAndCropsIt) {
    const int n = m_view->m_gridSize;
    m_view->m_freeMemoryHook = [] { return uint64_t{1} << 34; };
    QImage picture(n, n, QImage::Format_ARGB32_Premultiplied);
    picture.fill(0xFFFFFFFFu);
    for (int y = 300; y < 500; ++y)
        for (int x = 200; x < 500; ++x) picture.setPixel(x, y, 0xFF0000FFu); // 300 x 200 blue
    // The two images take turns as the latest picture, and m_imageInDrawDC says which one it is.
    // The other is filled with black, so taking the wrong one would give a crop as large as the
    // grid and fail the size checks.
    m_view->m_drawDC = picture;
    m_view->m_mapDC = QImage(n, n, QImage::Format_ARGB32_Premultiplied);
    m_view->m_mapDC.fill(0xFF000000u); // the older half: all content
    m_view->m_imageInDrawDC = 1;
    m_view->m_rotation3D = 0;
    m_view->m_readoutTexts[4] = QStringLiteral("R16-394x262ft");
    m_view->m_genSet.m_isoLines2D = 0;

    Map3DParas options;
    options.m_legend = 1;
    options.m_mapName = QStringLiteral("Lake");
    const QString path = m_dir.file(QStringLiteral("snap.png"));
    // The result has two levels: no value when there is no picture to save, as in the next test,
    // and otherwise whether the file was written.
    const std::optional<bool> saved = m_view->SaveMapSnapshot3D(path, 3, options);
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(*saved);
    // The file reader chooses its own pixel format, so the image is converted before exact colours
    // are compared.
    const QImage out = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(out.isNull());
    // 300 wide with the legend: 430 (margin 65); 200 + 50 + 30 high.
    EXPECT_EQ(out.width(), 430);
    // The picture starts at (65, 5), so its last pixel is (364, 204). The width is 65 + 300 + 65.
    EXPECT_EQ(out.height(), 280);
    EXPECT_EQ(out.pixel(65, 5), 0xFF0000FFu);
    EXPECT_EQ(out.pixel(64, 50), kWhite);
    EXPECT_EQ(out.pixel(65 + 299, 5 + 199), 0xFF0000FFu);
    // The north arrow: red above its base, black below.
    EXPECT_EQ(out.pixel(32, 20), kRed);
    // Column 32 is the middle of the 65 pixel left margin, where the arrow stands.
    EXPECT_EQ(out.pixel(32, 45), kBlack);
    // No calibration files beside it.
    EXPECT_FALSE(QFile::exists(m_dir.file(QStringLiteral("snap.map"))));
    EXPECT_FALSE(QFile::exists(m_dir.file(QStringLiteral("snap.kml"))));
    EXPECT_EQ(m_view->m_busyFlag.load(), 0);
}

TEST_F(ViewMapImageOverlaysTest, SnapshotOfAnEmptyPictureShowsTheMemoryMessage) {
    const int n = m_view->m_gridSize;
    m_view->m_mapDC = QImage(n, n, QImage::Format_ARGB32_Premultiplied);
    // An all-white picture has no content to crop to. With m_imageInDrawDC at 0 this is the image
    // that gets used.
    m_view->m_mapDC.fill(0xFFFFFFFFu);
    m_view->m_imageInDrawDC = 0;
    Map3DParas options;
    const QString path = m_dir.file(QStringLiteral("empty.png"));
    EXPECT_FALSE(m_view->SaveMapSnapshot3D(path, 3, options).has_value());
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(m_services->m_prompts.Messages().size(), 1u);
    EXPECT_EQ(m_services->m_prompts.Messages()[0].text,
              "Sorry, the system could not allocate enough memory.");
}

// ---- Mobile map --------------------------------------------------------------------------------

TEST_F(ViewMapImageOverlaysTest, MobileMapOfTheDepthWindow) {
    const int n = m_view->m_gridSize, c = (n - 1) / 2;
    m_view->m_depthGrid->Fill(MAPGRID_EMPTY);
    (*m_view->m_depthGrid)[c][c] = 32767;
    (*m_view->m_depthGrid)[c + 1][c] = 500;
    // The window is 5 columns by 3 rows, from one column west of the centre cell. Only two of its
    // cells hold data, 32767 at the centre and 500 east of it.
    m_view->m_activeWindow = {c - 1, c + 3, c, c + 2};
    m_view->m_bottomType.m_displayLayer = 0;
    m_view->m_genSet.m_units = 0;
    const QString path = m_dir.file(QStringLiteral("lake.kmm"));
    // The name is queued without an extension, and the file is expected as lake.kmm, so the
    // command has to add it.
    m_services->m_prompts.QueuePath(m_dir.file(QStringLiteral("lake")));
    m_view->OnCreateMobileMap(); // the handler, whatever the menu rule says
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The archive reads the fields strictly in order, so each width below matters: one wrong type
    // would shift everything after it.
    CArchive in(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    EXPECT_EQ(in.ReadInt32(), 2);
    EXPECT_EQ(in.ReadInt32(), 0);
    EXPECT_EQ(in.ReadInt32(), 0);
    EXPECT_EQ(in.ReadInt32(), 15);
    EXPECT_EQ(in.ReadInt32(), 0);
    EXPECT_EQ(in.ReadUInt16(), 1);
    EXPECT_EQ(in.ReadUInt16(), 2);
    EXPECT_EQ(in.ReadUInt16(), 1); // 32,767 is stored as it is
    // The palette follows as 21 entries of three bytes, red, green, blue, with the values set in
    // SetUp.
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(in.ReadUInt8(), 10 * i);
        EXPECT_EQ(in.ReadUInt8(), 100);
        EXPECT_EQ(in.ReadUInt8(), i);
    }
    EXPECT_EQ(in.ReadDouble(), 57.0);
    EXPECT_EQ(in.ReadDouble(), 11.0);
    // These match the window's first column and row counted from the centre cell, -1 and 0. The 4
    // and 2 further down match its last column and row counted from its first.
    EXPECT_EQ(in.ReadInt32(), -1);
    EXPECT_EQ(in.ReadInt32(), 0);
    EXPECT_EQ(in.ReadInt32(), 1);
    EXPECT_EQ(in.ReadInt32(), 4);
    EXPECT_EQ(in.ReadInt32(), 2);
    // Columns: 1 + 1 and 4 = 6; rows: 2 empty rows of 2, one row 1 trailing each = 6: columns.
    EXPECT_EQ(in.ReadInt16(), 1);
    EXPECT_EQ(in.ReadInt16(), 0);
    EXPECT_EQ(in.ReadInt32(), 2);
    EXPECT_EQ(in.ReadInt16(), 1);
    EXPECT_EQ(in.ReadInt16(), 2);
    EXPECT_EQ(in.ReadInt16(), 4);
    EXPECT_EQ(in.ReadInt16(), 0);
    // The two depths come last, in column order from west to east.
    EXPECT_EQ(in.ReadInt16(), 32767);
    EXPECT_EQ(in.ReadInt16(), 500);
    // Nothing may follow the last depth, so a field added to the format fails here even if all the
    // others still match.
    EXPECT_EQ(in.BytesLeft(), 0u);
    ASSERT_EQ(m_services->m_prompts.Messages().size(), 1u);
    EXPECT_EQ(m_services->m_prompts.Messages()[0].text, "Map generation done.");
}

TEST_F(ViewMapImageOverlaysTest, MobileMapRefusesFactor32AndOversizedWindowsWithoutAFile) {
    m_view->m_sideScan.m_mosaicShown = 1;
    m_view->m_sideScan.m_mosaicFactor = 32;
    const QString path = m_dir.file(QStringLiteral("scan.kmm"));
    m_services->m_prompts.QueuePath(path);
    m_view->OnCreateMobileMap(); // the handler, whatever the menu rule says
    EXPECT_FALSE(QFile::exists(path));
    // The factor goes back to a small one, so the second refusal can come only from the size of
    // the drawn area.
    m_view->m_sideScan.m_mosaicFactor = 2;
    m_view->m_sideScan.m_drawnMinRow = 0;
    m_view->m_sideScan.m_drawnMaxRow = 40000;
    m_view->m_sideScan.m_drawnMinCol = 0;
    m_view->m_sideScan.m_drawnMaxCol = 10;
    // Each run takes one queued path, so it is queued again. Both refusals come although a name
    // was chosen, and each shows its own message.
    m_services->m_prompts.QueuePath(path);
    m_view->OnCreateMobileMap(); // the handler, whatever the menu rule says
    EXPECT_FALSE(QFile::exists(path));
    const auto& shown = m_services->m_prompts.Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Map generation failed...");
    EXPECT_EQ(shown[1].text, "Map generation failed...");
}
