// The chart view's raster layers in a whole paint: the depth grid north-up, the map bitmap
// course-up, and the choice of pictures.
#include "app/view_document.h"
#include "chart_view_fixture.h"
#include "engine/map_grid.h"
#include "platform/dc.h"
#include "render/color_scale.h"

#include <QImage>

namespace {

uint32_t Rgb(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x] & 0x00FFFFFFu;
}

uint32_t Entry(const CColorScale& s, int k) {
    return (uint32_t{s.m_red[k]} << 16) | (uint32_t{s.m_green[k]} << 8) | s.m_blue[k];
}

class ViewRastersTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0); // N = 561
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
        m_view->OnSize(0, 320, 240);
        m_view->m_originValid = 1;
        m_view->m_origin = CKvrData();
        m_view->m_currentPos = CKvrData();
        m_view->InitDrawingSurfaces();
        m_view->m_depthColors = render::DepthTable(0); // "Standard"
        m_view->m_genSet.m_minDepth = 0;
        m_view->m_genSet.m_maxDepth = 10;
        m_view->m_metricDepth = 1;
        m_view->m_showGrid = 0; // the distance grid's lines would cross the probed pixels
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }
    //! Depth grid: 500 cm west of the centre column, 900 cm from it eastwards.
    void FillDepthRamp() {
        CMapGrid& g = *m_view->m_depthGrid;
        for (int i = 0; i < g.Size(); ++i)
            for (int j = 0; j < g.Size(); ++j) g[i][j] = 500;
        const int half = (g.Size() - 1) / 2;
        for (int j = 0; j < g.Size(); ++j) {
            for (int i = half; i < g.Size(); ++i) g[i][j] = 900;
        }
        m_view->m_showMap = 1;
        m_view->m_mapOutdated = 0;
    }

    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
};

} // namespace

TEST_F(ViewRastersTest, DepthGridNorthUpShowsTheStandardClassColours) {
    ASSERT_TRUE(m_view->m_depthGrid);
    FillDepthRamp();
    m_view->m_zoomStep = 60; // s = 2
    m_view->OnDraw();
    const QImage& img = m_view->m_frameImage;
    ASSERT_EQ(img.size(), QSize(320, 240));
    const CColorScale& standard = render::DepthTable(0);
    // Pixel (160, 120) is the centre cell (900 cm: class 18); 10 pixels left is 5 m west (500
    // cm: class 10).
    EXPECT_EQ(Rgb(img, 170, 120), Entry(standard, 18));
    EXPECT_EQ(Rgb(img, 150, 120), Entry(standard, 10));
    EXPECT_EQ(m_view->m_courseUp, 0);
}

TEST_F(ViewRastersTest, ContourLinesIn2DLeaveTheDepthPictureWhite) {
    FillDepthRamp();
    m_view->m_zoomStep = 60;
    m_view->m_genSet.m_isoLines2D = 1;
    m_view->m_genSet.m_contourIntervalSetting = 2;
    m_view->OnDraw();
    const QImage& img = m_view->m_frameImage;
    EXPECT_EQ(Rgb(img, 150, 120), 0xFFFFFFu);
    EXPECT_EQ(Rgb(img, 170, 120), 0xFFFFFFu);
    // Between 5 m and 9 m the interpolated pixel holds 7 m: two contour pixels, each the last
    // of its band, coloured by the band's upper depth (6 m: class 12, 8 m: class 16).
    std::vector<int> xs;
    // From x 26: the chart opacity slider and its knob take x 2..25 of the rows it spans.
    for (int x = 26; x < 319; ++x)
        if (Rgb(img, x, 120) != 0xFFFFFFu) xs.push_back(x);
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_EQ(xs[1], xs[0] + 1);
    EXPECT_EQ(Rgb(img, xs[0], 120), Entry(render::DepthTable(0), 12));
    EXPECT_EQ(Rgb(img, xs[1], 120), Entry(render::DepthTable(0), 16));
}

TEST_F(ViewRastersTest, CourseUpMapBitmapLeavesGreyCornersWithoutABackgroundMap) {
    ASSERT_FALSE(m_view->m_mapDC.isNull());
    m_view->m_mapDC.fill(0xFF00FF00u);
    m_view->m_drawDC.fill(0xFF00FF00u);
    m_view->m_mapOutdated = 1;
    m_view->m_genSet.m_courseUp3D = 1;
    m_view->m_heading = 45.0f;
    m_view->m_zoomStep = 240; // s = 0.5: the map bitmap is smaller than the turned window
    m_view->OnDraw();
    EXPECT_EQ(m_view->m_courseUp, 1);
    EXPECT_EQ(m_view->m_rotation, 45);
    const QImage& img = m_view->m_frameImage;
    EXPECT_EQ(Rgb(img, 0, 0), 0xEFEFEFu);
    EXPECT_EQ(Rgb(img, 160, 120), 0x00FF00u);
}

TEST_F(ViewRastersTest, NorthUpMapBitmapIsStretchedIntoTheChartLayer) {
    m_view->m_mapDC.fill(0xFF0000FFu);
    m_view->m_mapOutdated = 1;
    m_view->m_zoomStep = 60;
    m_view->OnDraw();
    EXPECT_EQ(Rgb(m_view->m_frameImage, 160, 120), 0x0000FFu);
}

TEST_F(ViewRastersTest, AnEmptyDepthRangePaintsWithoutContours) {
    FillDepthRamp();
    m_view->m_zoomStep = 60;
    m_view->m_genSet.m_minDepth = m_view->m_genSet.m_maxDepth = 5;
    m_view->m_genSet.m_blackIsoLines = 1;
    m_view->m_genSet.m_contourIntervalSetting = 0; // steps of the (empty) range
    m_view->OnDraw();
    const CColorScale& standard = render::DepthTable(0);
    // From x 26: right of the chart opacity slider.
    for (int x = 26; x < 319; ++x) EXPECT_EQ(Rgb(m_view->m_frameImage, x, 120), Entry(standard, 19));
}

TEST_F(ViewRastersTest, FlatPaintersTakeALargeCellBeyondTheGatherWindow) {
    CMapGrid& g = *m_view->m_depthGrid;
    g[0][0] = g[0][1] = 0;
    g[1][0] = g[1][1] = 1000;
    m_view->m_genSet.m_maxDepth = 10;
    m_view->m_genSet.m_contourIntervalSetting = 0;
    QImage image(251, 251, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFFFFFFFFu);
    CDC dc(image);
    for (int type : {0, 2}) m_view->PaintImageCellFlat(0, 0, type, &dc, 250, 0, 0, 0, 1);
    int edges = 0;
    for (int x = 0; x <= 250; ++x)
        if (Rgb(image, x, 125) == 0) ++edges;
    EXPECT_EQ(edges, 20);
}
