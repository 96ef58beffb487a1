// The sounding editor's painting: sounding squares in their class colours at computed pixels,
// the edit cross, the grid and its status text, the legend's stored geometry, the sounder
// panel's water and the background map's error report. Pixels are read only on fills and lines.
#include "app/kelvor_edit_doc.h"
#include "render/color_class.h"
#include "view/chart_view_fixture.h"
#include "view/edit_view.h"

#include <QImage>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

class EditViewPaintTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        m_doc.m_newDocument = 0;
        m_doc.m_origin.lat = 58.0;
        m_doc.m_origin.lon = 12.0;
        m_doc.m_gridOrigin = m_doc.m_origin;
    }
    //! n soundings going north from 58 N, 12 E, `step` degrees apart, depths 2, 3, 4 ... m.
    void AddSoundings(int n, double step) {
        for (int i = 0; i < n; ++i) {
            CBvData d;
            d.lat = 58.0 + i * step;
            d.lon = 12.0;
            d.depth = 2.0f + i;
            m_doc.m_soundings.Add(d);
        }
    }
    //! The view, first update done, 800 x 600 with only the layers a test switches on.
    void MakeView() {
        m_view = std::make_unique<CKelvorPCEditView>(*m_services, Context(), m_doc);
        m_view->OnInitialUpdate();
        m_view->OnSize(800, 600);
        m_view->m_showGrid = m_view->m_showScale = m_view->m_showTrack = 0;
        m_view->m_showWaypoints = m_view->m_showShoreLine = 0;
    }
    void Paint() {
        m_image = QImage(800, 600, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(kWhite);
        CDC dc(m_image);
        m_view->OnDraw(dc);
    }
    uint32_t Px(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height()) return 0;
        return m_image.pixel(x, y);
    }
    //! The pixel a record is drawn centred on: its offset from the plan centre plus half the
    //! plan.
    template <class Record>
    IntPoint PixelOf(const Record& r) const {
        const IntPoint p =
            CKelvorPCEditView::LatLonToLocal(r, m_view->PlanCentre(), m_view->m_pixelsPerMetre);
        return {p.x + m_view->m_planWidth / 2, p.y + m_view->m_planHeight / 2};
    }
    uint32_t ClassColour(double depth) const {
        const CColorScale& t = *m_view->m_depthColors;
        const int k = m_view->GetColorClass(depth);
        return 0xFF000000u | (t.m_red[k] << 16) | (t.m_green[k] << 8) | t.m_blue[k];
    }
    //! Whether a square of side 2h + 1 of `colour` is centred on p with no more of it around.
    void ExpectSquare(IntPoint p, int h, uint32_t colour) const {
        for (int y = p.y - h - 1; y <= p.y + h + 1; ++y)
            for (int x = p.x - h - 1; x <= p.x + h + 1; ++x) {
                const bool inside = std::abs(x - p.x) <= h && std::abs(y - p.y) <= h;
                ASSERT_EQ(Px(x, y) == colour, inside) << x << "," << y;
            }
    }
    QString LastPaneText(int pane) const {
        for (auto it = m_services->m_statusTexts.rbegin(); it != m_services->m_statusTexts.rend();
             ++it)
            if (it->first == pane) return it->second;
        return QStringLiteral("<none>");
    }

    CKelvorPCEditDoc m_doc;
    std::unique_ptr<CKelvorPCEditView> m_view;
    QImage m_image;
};

TEST_F(EditViewPaintTest, SoundingsAreSquaresOfTheirClassColourAtTheirPixels) {
    AddSoundings(6, 0.00004); // about 4.5 m apart: 9 pixels at zoom 60
    MakeView();
    // Other files' soundings east of the track.
    for (int i = 0; i < 3; ++i) {
        CBvDataRes r;
        r.lat = 58.0 + i * 0.0001;
        r.lon = 12.0002;
        r.depth = 12.0f + 5 * i;
        m_view->m_dataRes.Add(r);
    }
    Paint();
    EXPECT_EQ(m_view->m_pixelsPerMetre, 2.0);
    EXPECT_EQ(m_view->m_planWidth, 800);
    // The edit point (the last sounding) is the centre; the cross is drawn over its square.
    EXPECT_EQ(PixelOf(m_doc.m_soundings[5]), (IntPoint{400, 300}));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ExpectSquare(PixelOf(m_doc.m_soundings[static_cast<std::size_t>(i)]), 3,
                     ClassColour(m_doc.m_soundings[static_cast<std::size_t>(i)].depth));
    }
    for (const CBvDataRes& r : m_view->m_dataRes) {
        SCOPED_TRACE(r.depth);
        ExpectSquare(PixelOf(r), 2, ClassColour(r.depth));
    }
    // The edit cross: the 3-pixel diagonals through the edit point.
    EXPECT_EQ(Px(408, 308), kBlack);
    EXPECT_EQ(Px(392, 308), kBlack);
}

TEST_F(EditViewPaintTest, AtZoom3000EverySoundingIsOnePixel) {
    AddSoundings(5, 0.001); // about 111 m apart: 4 pixels at zoom 3000
    MakeView();
    m_view->m_zoomStep = 3000;
    CBvDataRes other;
    other.lat = 58.0;
    other.lon = 12.002;
    other.depth = 20.0f;
    m_view->m_dataRes.Add(other);
    Paint();
    EXPECT_DOUBLE_EQ(m_view->m_pixelsPerMetre, 0.04);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectSquare(PixelOf(m_doc.m_soundings[static_cast<std::size_t>(i)]), 0,
                     ClassColour(m_doc.m_soundings[static_cast<std::size_t>(i)].depth));
    }
    ExpectSquare(PixelOf(other), 0, ClassColour(other.depth));
}

TEST_F(EditViewPaintTest, OneSoundingDrawsNoCross) {
    AddSoundings(1, 0.0);
    MakeView();
    Paint();
    ExpectSquare({400, 300}, 3, ClassColour(2.0));
    for (const IntPoint p : {IntPoint{408, 308}, IntPoint{392, 308}, IntPoint{392, 292}})
        EXPECT_EQ(Px(p.x, p.y), kWhite);
}

TEST_F(EditViewPaintTest, GridThroughItsOriginWithItsTextAndAnEmptyPaneWithout) {
    AddSoundings(2, 0.00004);
    MakeView();
    Paint();
    EXPECT_EQ(LastPaneText(1), "");
    EXPECT_EQ(Px(400, 500), kWhite);

    // The grid origin at the plan centre: lines 40 m (80 pixels) apart through it.
    m_view->m_gridOrigin = m_doc.m_soundings[1].ToKvrData();
    m_view->m_showGrid = 1;
    Paint();
    EXPECT_EQ(LastPaneText(1), "Grid 40m");
    for (const int x : {80, 400, 720}) EXPECT_EQ(Px(x, 500), kBlack) << x;
    for (const int y : {60, 540}) EXPECT_EQ(Px(700, y), kBlack) << y;
    EXPECT_EQ(Px(440, 500), kWhite);

    m_view->m_unitsDistance = 3;
    Paint();
    EXPECT_EQ(LastPaneText(1), "Grid 120ft");
    m_view->m_showGrid = 0;
    Paint();
    EXPECT_EQ(LastPaneText(1), "");
    // Pane 2 holds the edit point's position and HDOP, "NA" for a sounding without one.
    EXPECT_TRUE(LastPaneText(2).endsWith("  NA")) << LastPaneText(2).toStdString();
}

TEST_F(EditViewPaintTest, LegendStoresItsBarAndTheSounderPanelShowsWater) {
    AddSoundings(3, 0.00004);
    MakeView();
    m_view->m_showScale = 1;
    Paint();
    EXPECT_EQ(m_view->m_scaleBarLeft, 20);
    EXPECT_EQ(m_view->m_scaleBarRight, 220);
    EXPECT_EQ(m_view->m_scaleBarY, 575);
    // Cell k of the bar is class k's colour.
    EXPECT_EQ(Px(25, 565), ClassColour(0.0));
    EXPECT_EQ(Px(215, 565), ClassColour(29.9));

    // The bottom-type legend stands at the plan's lower right; with the panel on the plan is
    // the left half.
    m_view->m_displayLayer = 1;
    m_view->m_sounderView = 1;
    Paint();
    EXPECT_EQ(m_view->m_planWidth, 400);
    EXPECT_EQ(m_view->m_scaleBarLeft, 400 - 220);
    EXPECT_EQ(m_view->m_scaleBarRight, 400 - 20);
    EXPECT_EQ(Px(415, 15), 0xFF5FC8FAu);  // water (95, 200, 250)
    EXPECT_EQ(Px(765, 30), 0xFF5FC8FAu);  // above the profile
    EXPECT_NE(Px(790, 100), 0xFF5FC8FAu); // the panel's margin
}

TEST_F(EditViewPaintTest, BackgroundMapErrorIsReportedOnceAfterThePaint) {
    AddSoundings(2, 0.00004);
    MakeView();
    CBkgMap& bkg = Context().m_bkgMap;
    bkg.m_layerOn = 1;
    bkg.m_loadError = 1;
    bkg.m_loadErrorCode = 7;
    Paint();
    EXPECT_EQ(bkg.m_layerOn, 0);
    EXPECT_EQ(bkg.m_loadError, 0);
    // The drawing still reaches the window, over the white background.
    ExpectSquare(PixelOf(m_doc.m_soundings[0]), 3, ClassColour(2.0));
    EXPECT_TRUE(m_services->m_prompts.Messages().empty());
    m_view->ShowPaintMessage();
    ASSERT_EQ(m_services->m_prompts.Messages().size(), 1u);
    EXPECT_EQ(m_services->m_prompts.Messages()[0].text,
              "Map load error: Please check internet\r\nconnection and firewall settings (7)");
    m_view->ShowPaintMessage();
    EXPECT_EQ(m_services->m_prompts.Messages().size(), 1u);
}

} // namespace
