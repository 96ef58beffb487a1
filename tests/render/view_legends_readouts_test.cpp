// The chart view's legend, read-out, status-icon, panel and slider steps in a whole paint: what
// they publish, the status bar texts, where the boxes land and the pointer read-out's text.
#include "app/view_document.h"
#include "render/chart_readouts.h"
#include "render/view_readouts.h"
#include "view/chart_view_fixture.h"

#include <QImage>
#include <algorithm>

namespace {

COLORREF FramePixel(const CKelvorPCView& v, int x, int y) {
    return gdi::ColorOf(reinterpret_cast<const uint32_t*>(v.m_frameImage.constScanLine(y))[x]);
}

COLORREF EntryOf(const CColorScale& t, int k) {
    return RGB(t.m_red[k], t.m_green[k], t.m_blue[k]);
}

class ViewLegendsTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0); // N = 561
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
        CKelvorPCView& v = *m_view;
        v.OnSize(0, 800, 600);
        v.m_genSet.m_fullScreen = 0;
        v.m_originValid = 1;
        v.m_origin.lat = 58.0;
        v.m_origin.lon = 12.0;
        v.m_currentPos = v.m_origin;
        v.m_metricDepth = 1;
        v.m_genSet.m_minDepth = 0;
        v.m_genSet.m_maxDepth = 30;
        v.m_zoomStep = 60;
        v.InitDrawingSurfaces();
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }
    std::vector<QString> PaneTexts(int pane) const {
        std::vector<QString> out;
        for (const auto& [p, text] : m_services->m_statusTexts)
            if (p == pane) out.push_back(text);
        return out;
    }

    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
};

} // namespace

TEST_F(ViewLegendsTest, TheDepthLegendIsDrawnAndPublishesItsReadouts) {
    CKelvorPCView& v = *m_view;
    v.OnDraw();
    EXPECT_EQ(v.m_legendMinX, 20);
    EXPECT_EQ(v.m_legendMaxX, 220);
    EXPECT_EQ(v.m_legendY, 575);
    EXPECT_EQ(FramePixel(v, 25, 565), EntryOf(v.m_depthColors, 0));
    EXPECT_EQ(FramePixel(v, 219, 565), EntryOf(v.m_depthColors, 19));

    v.m_genSet.m_uiLargeScale = 1;
    v.OnSize(0, 950, 600);
    v.OnDraw();
    EXPECT_EQ(v.m_legendMinX, 75);
    EXPECT_EQ(v.m_legendMaxX, 875);
    EXPECT_EQ(v.m_legendY, 570);

    // Scale off: nothing drawn, nothing published anew.
    v.m_genSet.m_uiLargeScale = 0;
    v.m_showScale = 0;
    v.OnDraw();
    EXPECT_EQ(v.m_legendMinX, 75);
    EXPECT_EQ(FramePixel(v, 25, 565), RGB(255, 255, 255));
}

TEST_F(ViewLegendsTest, HardnessWithoutLayeringShowsOnlyTheBottomTypeLegend) {
    CKelvorPCView& v = *m_view;
    v.m_bottomType.m_displayLayer = 1;
    v.m_bottomType.m_bt2DLayering = 0;
    v.m_bottomType.m_colorRangeMin = 0;
    v.m_bottomType.m_colorRangeMax = 10;
    v.OnDraw();
    EXPECT_EQ(v.m_legendMinX, 580);
    EXPECT_EQ(v.m_legendMaxX, 780);
    EXPECT_EQ(FramePixel(v, 585, 565), EntryOf(v.m_bottomType.m_colors, 0));
    // The legends' boxes are (254, 254, 254): the bottom-type one at the right only.
    EXPECT_EQ(FramePixel(v, 792, 565), RGB(254, 254, 254));
    EXPECT_NE(FramePixel(v, 232, 565), RGB(254, 254, 254));

    // The mosaic with the chart slider hidden (no soundings): no colour legend at all.
    v.m_bottomType.m_displayLayer = 0;
    v.m_sideScan.m_mosaicShown = 1;
    v.m_legendMinX = -1;
    v.OnDraw();
    EXPECT_EQ(v.m_leftSliderShown, 0);
    EXPECT_EQ(v.m_legendMinX, -1);
    EXPECT_NE(FramePixel(v, 232, 565), RGB(254, 254, 254));
    EXPECT_NE(FramePixel(v, 792, 565), RGB(254, 254, 254));
}

TEST_F(ViewLegendsTest, StatusIconsTakeSlotsInOrder) {
    CKelvorPCView& v = *m_view;
    v.m_nmeaComSet.m_comMode = 2;
    v.m_nmeaComSet.m_connected = 1;
    v.m_enetLink.m_connected = 1;
    v.m_cfiActive = 1;
    v.OnDraw();
    const int W = 800;
    // A blue box of the Ethernet icon and the index icon's dark edge, each in its slot.
    EXPECT_EQ(FramePixel(v, W - 25 + 6, 1 + 5), gdi::ColorOf(v.m_statusIconDC.pixel(24 + 6, 5)));
    EXPECT_NE(FramePixel(v, W - 25 + 6, 1 + 5), RGB(255, 255, 255));
    EXPECT_EQ(FramePixel(v, W - 25 + 4, 26 + 4), gdi::ColorOf(v.m_statusIconDC.pixel(48 + 4, 4)));
    EXPECT_NE(FramePixel(v, W - 25 + 4, 26 + 4), RGB(255, 255, 255));
}

TEST_F(ViewLegendsTest, StatusBarTexts) {
    CKelvorPCView& v = *m_view;
    v.m_readoutTexts[0] = QStringLiteral("N 58");
    v.m_readoutTexts[1] = QStringLiteral("E012");
    v.m_readoutTexts[2] = QStringLiteral("HDOP 1.2");
    v.m_readoutTexts[4] = QStringLiteral("3D label");
    v.OnDraw();
    EXPECT_EQ(PaneTexts(2).back(), QStringLiteral("N 58  E012  HDOP 1.2  TC off"));
    EXPECT_EQ(PaneTexts(4).back(), QString());
    EXPECT_EQ(m_services->m_progress.back(), 0);
    // In 2D pane 1 belongs to the distance grid; the 3D label never goes there.
    for (const QString& text : PaneTexts(1)) EXPECT_NE(text, QStringLiteral("3D label"));

    v.m_tideCorr.m_mode = 1;
    v.m_tideCorr.m_currentLevel = 0.3;
    v.m_gridJob = 1; // a gridding job keeps its progress and pane 4
    m_services->m_progress.clear();
    const std::size_t pane4 = PaneTexts(4).size();
    v.OnDraw();
    EXPECT_EQ(PaneTexts(2).back(), QStringLiteral("N 58  E012  HDOP 1.2  TC1: 0.3m"));
    EXPECT_TRUE(m_services->m_progress.empty());
    EXPECT_EQ(PaneTexts(4).size(), pane4);

    v.m_gridJob = 0;
    v.m_view3D = 1;
    v.OnDraw();
    EXPECT_EQ(PaneTexts(1).back(), QStringLiteral("3D label"));
}

TEST_F(ViewLegendsTest, TemperatureAlarmsCoverTheLowerMiddle) {
    CKelvorPCView& v = *m_view;
    v.m_waterTemp.m_lowAlarm = 1;
    v.OnDraw();
    EXPECT_EQ(FramePixel(v, 200, 375), RGB(200, 0, 0));
    EXPECT_EQ(FramePixel(v, 599, 524), RGB(200, 0, 0));
    v.m_waterTemp.m_highAlarm = 1;
    v.OnDraw();
    EXPECT_EQ(FramePixel(v, 200, 375), RGB(0, 200, 0));
}

TEST_F(ViewLegendsTest, SlidersPublishTheirGeometryAndHideIn3D) {
    CKelvorPCView& v = *m_view;
    v.m_chartAlpha = 255;
    v.m_layerAlpha = 0;
    v.m_bottomType.m_displayLayer = 1;
    v.m_bottomType.m_bt2DLayering = 1;
    CBvData record;
    record.lat = 58.0;
    record.lon = 12.0;
    record.depth = 4.0f;
    m_doc.m_soundings.Add(record);
    v.OnDraw();
    EXPECT_EQ(v.m_leftSliderShown, 1);
    EXPECT_EQ(v.m_rightSliderShown, 1);
    EXPECT_EQ(v.m_sliderCentre, 300);
    EXPECT_EQ(v.m_sliderLength, 150);
    EXPECT_EQ(v.m_leftKnobY, 225);
    EXPECT_EQ(v.m_rightKnobY, 375);
    // The ball at the right knob, the warning triangle over the right track.
    EXPECT_EQ(FramePixel(v, 800 - 20 - 6 + 12, 375), gdi::ColorOf(v.m_iconDC.pixel(12, 12)));
    EXPECT_EQ(FramePixel(v, 800 - 20 - 6 + 12, 225 - 30 + 18),
              gdi::ColorOf(v.m_iconDC.pixel(36, 18)));
    v.m_view3D = 1;
    v.OnDraw();
    EXPECT_EQ(v.m_leftSliderShown, 0);
    EXPECT_EQ(v.m_rightSliderShown, 0);
}

TEST_F(ViewLegendsTest, TheSounderPanelFillsTheRightHalf) {
    CKelvorPCView& v = *m_view;
    v.m_sounderView = 1;
    v.m_panelColour = RGB(20, 30, 40);
    for (int i = 0; i < 300; ++i) {
        CBvData r;
        r.lat = 58.0 + i * 1e-5;
        r.lon = 12.0;
        r.depth = 5.0f;
        m_doc.m_soundings.Add(r);
    }
    v.OnDraw();
    EXPECT_EQ(FramePixel(v, 405, 5), RGB(20, 30, 40));
    EXPECT_EQ(FramePixel(v, 600, 100), RGB(95, 200, 250));
    // Depth 5 of 0..30 over 560 px: the bottom below y 103 is the pattern, not water.
    EXPECT_NE(FramePixel(v, 600, 300), RGB(95, 200, 250));

    // A hand-edited empty range: only panel, axes and labels; it paints cleanly.
    v.m_genSet.m_minDepth = 10;
    v.m_genSet.m_maxDepth = 10;
    v.OnDraw();
    EXPECT_EQ(FramePixel(v, 600, 300), RGB(95, 200, 250));
}

TEST_F(ViewLegendsTest, PointerReadoutText) {
    CKelvorPCView& v = *m_view;
    v.m_mapExists = 1;
    v.m_hoverShown = 1;
    v.m_mouseX = 100;
    v.m_mouseY = 100;
    v.OnDraw();
    // Over an empty cell of a map: only the position.
    for (int i = 0; i < v.m_gridSize; ++i)
        for (int j = 0; j < v.m_gridSize; ++j) (*v.m_depthGrid)[i][j] = -1;
    const CKvrData at = v.ClientPointToPosition(100, 100);
    const QString where =
        readout::LatitudeText(at.lat) + QLatin1Char(' ') + readout::LongitudeText(at.lon);
    EXPECT_EQ(readout::PointerReadoutOf(v, 600, 800), where);
    for (int i = 0; i < v.m_gridSize; ++i)
        for (int j = 0; j < v.m_gridSize; ++j) (*v.m_depthGrid)[i][j] = 420;
    EXPECT_EQ(readout::PointerReadoutOf(v, 600, 800), QStringLiteral("Dpt: 4.2m ") + where);

    // Below the chart, with the hover flag clear, or live without browsing: none.
    v.m_mouseY = 600;
    EXPECT_TRUE(readout::PointerReadoutOf(v, 600, 800).isEmpty());
    v.m_mouseY = 100;
    v.m_nmeaComSet.m_connected = 1;
    EXPECT_TRUE(readout::PointerReadoutOf(v, 600, 800).isEmpty());
    v.m_browseMode = 1;
    EXPECT_FALSE(readout::PointerReadoutOf(v, 600, 800).isEmpty());
    v.m_hoverShown = 0;
    EXPECT_TRUE(readout::PointerReadoutOf(v, 600, 800).isEmpty());
    v.m_hoverShown = 1;

    // The Sounder View: none in the right half of the client area.
    v.m_sounderView = 1;
    v.m_mouseX = 450;
    EXPECT_TRUE(readout::PointerReadoutOf(v, 600, 800).isEmpty());
    v.m_mouseX = 350;
    EXPECT_FALSE(readout::PointerReadoutOf(v, 600, 800).isEmpty());

    // Get Distance: from the measurement's start.
    v.m_sounderView = 0;
    v.m_measureMode = 1;
    v.m_measureStart = v.ClientPointToPosition(350, 100);
    EXPECT_EQ(readout::PointerReadoutOf(v, 600, 800).left(10), QStringLiteral("Distance: "));
}

TEST_F(ViewLegendsTest, ACourseUpReadoutIsCentredLikeTheClicks) {
    CKelvorPCView& v = *m_view;
    v.m_hoverShown = 1;
    v.m_mouseX = 500;
    v.m_mouseY = 200;
    v.OnDraw();
    // Course up, not panned, with a stale pan reference and offset: the read-out follows the
    // frame's centre, as the clicks do, not the pan reference.
    v.m_courseUp = 1;
    v.m_headingCos = 0.0;
    v.m_headingSin = 1.0;
    v.m_panRef = v.LocalToLatLon(v.m_origin, 5000.0, 0.0, 1.0);
    v.m_panOffset = {300, 300};
    const CKvrData click = v.ClientPointToPosition(500, 200);
    const QString text = readout::PointerReadoutOf(v, 600, 800);
    EXPECT_EQ(text, readout::LatitudeText(click.lat) + QLatin1Char(' ') +
                        readout::LongitudeText(click.lon));
    const CKvrData stale = v.LocalToLatLon(v.m_panRef, 300.0, 300.0, 1.0);
    EXPECT_FALSE(text.contains(readout::LongitudeText(stale.lon)));
}
