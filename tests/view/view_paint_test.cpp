// The chart view's paint frame and drawing surfaces: start page, scale, timers, the map bitmap
// pair and halo, background-map errors after the paint, the replay and waterfall timers and the
// edit-mode read-outs.
#include "app/view_document.h"
#include "chart_view_fixture.h"
#include "engine/map_job.h"

#include <QImage>
#include <cmath>

namespace {

// Reads the stored 32-bit value as it is. QImage::pixel() would convert a premultiplied pixel, and
// the halo test needs the raw bytes. The image must have 32 bits per pixel, and x and y aren't
// checked.
uint32_t Px(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}

// Compared as a whole, so the line breaks have to match too.
const QString kNoMemory = QStringLiteral(
    "Sorry, the system could not allocate enough memory.\r\nPlease select a smaller internal "
    "map size\r\nand restart Marevo.");

class ViewPaintTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0); // N = 561
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
        // The 320 x 240 client area is the base of the pixel positions, pane heights and scale
        // results expected below.
        m_view->OnSize(0, 320, 240);
    }
    void TearDown() override {
        m_view.reset();
        ChartViewTest::TearDown();
    }
    //! A chart exists: the origin is set and the view's surfaces are made.
    void WithChart() {
        m_view->m_originValid = 1;
        m_view->m_origin = CKvrData();
        m_view->m_currentPos = CKvrData();
        m_view->InitDrawingSurfaces();
    }
    const std::vector<platform::ScriptedPrompts::Shown>& Messages() {
        return m_services->m_prompts.Messages();
    }

    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
};

} // namespace

TEST_F(ViewPaintTest, BeforeTheOriginOnlyTheStartPageIsPaintedAndTheTimersStayStopped) {
    // Both timers are entered as running beforehand; otherwise their absence after the paint would
    // prove nothing.
    m_services->m_timers[25] = 100;
    m_services->m_timers[28] = 200;
    // A running replay is a reason to keep timer 25 once a chart exists, so this shows that the
    // missing origin takes precedence.
    m_view->m_sideScan.m_fvReplayRunning = 1;
    m_view->m_zoomStep = 8;
    m_view->OnDraw();
    EXPECT_FALSE(m_services->m_timers.count(25));
    EXPECT_FALSE(m_services->m_timers.count(28));
    EXPECT_EQ(m_view->m_frameImage.size(), QSize(320, 240));
    EXPECT_EQ(m_view->m_zoomStep, 8); // the chart's scale was never taken
    EXPECT_EQ(m_view->m_chartWidth, 0);
}

TEST_F(ViewPaintTest, ZoomStepEightIsRaisedForGoodUnlessAFineMosaicIsShown) {
    WithChart();
    // Scale and step are related by 120 / step: 60 gives 2 and 15 gives 8. Step 8 stands apart and
    // gives 16, not the quotient 15.
    m_view->m_zoomStep = 8;
    m_view->OnDraw();
    EXPECT_EQ(m_view->m_zoomStep, 15);
    EXPECT_DOUBLE_EQ(m_view->m_drawScale, 8.0);
    // The raised step is stored in the view, so a second paint finds 15 and leaves it there.
    m_view->OnDraw();
    EXPECT_EQ(m_view->m_zoomStep, 15);

    // Ready, shown and a factor of 8 together let step 8 stand. The step is set again because the
    // earlier paint has overwritten it.
    m_view->m_sideScan.m_mosaicReady = 1;
    m_view->m_sideScan.m_mosaicShown = 1;
    m_view->m_sideScan.m_mosaicFactor = 8;
    m_view->m_zoomStep = 8;
    m_view->OnDraw();
    EXPECT_EQ(m_view->m_zoomStep, 8);
    EXPECT_DOUBLE_EQ(m_view->m_drawScale, 16.0);
}

// The mosaic that Show Mosaic (or a loaded recording) shows is the one the paint draws: with a
// fine mosaic on, the finest zoom step stays.
TEST_F(ViewPaintTest, TheMosaicTheShowCommandShowsIsTheOneThePaintDraws) {
    WithChart();
    m_view->m_sideScan.m_mosaicReady = 1;
    m_view->m_sideScan.m_mosaicFactor = 8;
    // The command has to set whatever the paint looks at; the test doesn't touch the shown flag
    // itself.
    m_view->OnShowMosaic();
    m_view->m_zoomStep = 8;
    m_view->OnDraw();
    EXPECT_EQ(m_view->m_zoomStep, 8);
    EXPECT_DOUBLE_EQ(m_view->m_drawScale, 16.0);
}

TEST_F(ViewPaintTest, ThePaintPublishesItsGeometry) {
    WithChart();
    m_view->m_zoomStep = 60; // s = 2
    // With the sounder view on, the chart gets half of the client width, 160 of 320 pixels, and
    // the full height.
    m_view->m_sounderView = 1;
    m_view->OnDraw();
    EXPECT_EQ(m_view->m_chartWidth, 160);
    EXPECT_EQ(m_view->m_chartHeight, 240);
    // Half the client is 160 pixels, which at scale 2 makes 80, so the extent is 2 * 80 + 1 = 161.
    // The halved chart width plays no part here.
    EXPECT_DOUBLE_EQ(m_view->m_rasterExtentX, 2 * 80 + 1); // half width from the full client
    // The reference is the chart's top left corner: half of 160 pixels to the left and half of 240
    // up, given in pixels together with the scale. This 80 is thus a different one from that in
    // the extent above.
    const CKvrData ref = m_view->LocalToLatLon(m_view->m_currentPos, -80, -120, 2.0);
    EXPECT_DOUBLE_EQ(m_view->m_referencePos.lat, ref.lat);
    EXPECT_DOUBLE_EQ(m_view->m_referencePos.lon, ref.lon);
    EXPECT_GT(m_view->m_referencePos.lat, m_view->m_currentPos.lat); // north-west of the centre
    EXPECT_LT(m_view->m_referencePos.lon, m_view->m_currentPos.lon);
}

TEST_F(ViewPaintTest, APannedWindowIsCentredMetresEastAndSouthOfItsReference) {
    WithChart();
    m_view->m_browseMode = 1;
    m_view->m_panRef = CKvrData();
    // The pan is measured from this reference and not from the current position. Both are default
    // values here, so the offset alone moves the centre.
    m_view->m_panOffset = {100, 200};
    m_view->OnDraw();
    const IntPoint offset = m_view->LatLonToLocal(m_view->m_viewCentre, CKvrData(), 1.0);
    EXPECT_EQ(offset, (IntPoint{100, 200}));
    // A positive second offset points south, hence the lower latitude.
    EXPECT_LT(m_view->m_viewCentre.lat, CKvrData().lat);
}

TEST_F(ViewPaintTest, SurfacesHoldTheHaloIconsAndAWhitePair) {
    // Called directly, without an origin, since making the surfaces doesn't depend on one.
    m_view->InitDrawingSurfaces();
    const int n = m_view->m_gridSize;
    ASSERT_EQ(m_view->m_mapDC.size(), QSize(n, n));
    ASSERT_EQ(m_view->m_drawDC.size(), QSize(n, n));
    EXPECT_TRUE(m_view->MapBitmapsUsable());
    EXPECT_EQ(m_view->m_surfacesReady, 1);
    EXPECT_EQ(m_view->m_statusIconDC.size(), QSize(96, 24));
    EXPECT_EQ(m_view->m_iconDC.size(), QSize(72, 24));
    EXPECT_EQ(m_view->m_sideScan.m_fvButtonStrip.size(), QSize(160, 32));
    EXPECT_EQ(m_view->m_sideScan.m_fvButtonStripLoaded, 1);

    const QImage& halo = m_view->m_haloDC;
    ASSERT_EQ(halo.size(), QSize(77, 77));
    // The halo is centred on pixel (38, 38). It is flat at half strength up to radius 22, fades
    // out beyond that and is gone at radius 38. The corners of the square lie further out, so they
    // are covered by the same check.
    for (int dy = -38; dy <= 38; ++dy)
        for (int dx = -38; dx <= 38; ++dx) {
            const double d = std::sqrt(dx * dx + dy * dy);
            const uint32_t v = Px(halo, 38 + dx, 38 + dy);
            if (d <= 22) {
                EXPECT_EQ(v, 0x7F7F7F7Fu) << dx << "," << dy;
            }
            if (d >= 38) {
                EXPECT_EQ(v, 0u) << dx << "," << dy;
            }
            // All four bytes must be equal: in premultiplied form white at a given alpha has that
            // alpha in its colour channels too, as in 0x7F7F7F7F.
            EXPECT_EQ(v, (v & 0xFF) * 0x01010101u); // premultiplied white
        }
    EXPECT_EQ(Px(halo, 38 + 38, 38), 0u);
    // Radius 30 lies in the fading ring, so its strength must be strictly between nothing and the
    // 127 of the flat part.
    EXPECT_GT(Px(halo, 38 + 30, 38) & 0xFF, 0u);
    EXPECT_LT(Px(halo, 38 + 30, 38) & 0xFF, 127u);

    // A second call makes nothing new; it only whitens the pair.
    const qint64 haloKey = halo.cacheKey();
    // One pixel in each bitmap is spoiled, at different places, so that the whitening can be seen
    // on both.
    reinterpret_cast<uint32_t*>(m_view->m_mapDC.scanLine(5))[5] = 0xFF000000u;
    reinterpret_cast<uint32_t*>(m_view->m_drawDC.scanLine(7))[9] = 0xFF123456u;
    // Taken after the writes above, because the non-const scanLine() may detach the image and move
    // its data. constBits() doesn't detach.
    const uchar* bits = m_view->m_mapDC.constBits();
    m_view->InitDrawingSurfaces();
    EXPECT_EQ(m_view->m_haloDC.cacheKey(), haloKey);
    EXPECT_EQ(m_view->m_mapDC.constBits(), bits);
    EXPECT_EQ(Px(m_view->m_mapDC, 5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(Px(m_view->m_drawDC, 9, 7), 0xFFFFFFFFu);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ViewPaintTest, TheTallReplayBarTakesTheLargeStrip) {
    m_view->m_sideScan.m_fvBarHeight = 48;
    m_view->InitDrawingSurfaces();
    // The strip is five squares of the bar's height: 5 * 48 = 240 wide, as against 5 * 32 = 160
    // for the normal bar.
    EXPECT_EQ(m_view->m_sideScan.m_fvButtonStrip.size(), QSize(240, 48));
}

TEST_F(ViewPaintTest, AFailedPairAllocationIsReportedAndThePairIsLeftOut) {
    // Stands in for a failed allocation: the image is left null and false is returned. It is set
    // before WithChart(), where the surfaces are made.
    m_view->m_mapBitmapAllocator = [](QImage& image, int) {
        image = QImage();
        return false;
    };
    std::vector<int> jobs;
    // Map jobs are recorded instead of run, since the 3D paint below may ask for one.
    m_view->m_runMapJobHook = [&jobs](int mode) { jobs.push_back(mode); };
    WithChart();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, kNoMemory);
    EXPECT_FALSE(m_view->MapBitmapsUsable());
    EXPECT_TRUE(m_view->m_mapDC.isNull());
    EXPECT_EQ(m_view->m_haloDC.size(), QSize(77, 77)); // the rest is made all the same
    EXPECT_EQ(m_view->m_surfacesReady, 1);
    // Painting, in 2D and in 3D, and the map image go on without the pair.
    m_view->OnDraw();
    m_view->m_view3D = 1;
    m_view->OnDraw();
    m_view->PaintMapImage(0);
    EXPECT_TRUE(m_view->m_mapDC.isNull());
    // A further call must neither try the user's patience with a second message nor bring the pair
    // back.
    m_view->InitDrawingSurfaces();
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(ViewPaintTest, ThreeDImageIsStretchedFromTheHalfThatHoldsIt) {
    WithChart();
    // The two halves get different colours, so a single pixel in the middle of the frame tells
    // which of them was drawn.
    m_view->m_mapDC.fill(0xFF0000FFu);
    m_view->m_drawDC.fill(0xFF00FF00u);
    m_view->m_view3D = 1;
    m_view->m_zoomStep = 120; // s = 1
    // The flag says which bitmap holds the finished 3D image: 1 for m_drawDC, 0 for m_mapDC.
    m_view->m_imageInDrawDC = 1;
    m_view->OnDraw();
    EXPECT_EQ(Px(m_view->m_frameImage, 160, 120), 0xFF00FF00u);
    m_view->m_imageInDrawDC = 0;
    m_view->OnDraw();
    EXPECT_EQ(Px(m_view->m_frameImage, 160, 120), 0xFF0000FFu);
}

TEST_F(ViewPaintTest, NightWithoutABackgroundMapInvertsTheDayFrame) {
    WithChart();
    m_view->m_mapDC.fill(0xFF102030u);
    m_view->m_drawDC.fill(0xFF102030u);
    m_view->m_view3D = 1; // the 3D image gives the frame some content
    m_view->m_zoomStep = 240;
    m_view->OnDraw();
    // A deep copy, because the next paint draws into the same frame image.
    const QImage day = m_view->m_frameImage.copy();
    m_view->m_genSet.m_nightMode = 1;
    m_view->OnDraw();
    const QImage& night = m_view->m_frameImage;
    ASSERT_EQ(night.size(), day.size());
    bool sawBoth = false;
    for (int y = 0; y < day.height(); ++y)
        for (int x = 0; x < day.width(); ++x) {
            // The mask flips the three colour channels and leaves alpha alone: 0xFF102030 by day
            // becomes 0xFFEFDFCF by night.
            ASSERT_EQ(Px(night, x, y), Px(day, x, y) ^ 0x00FFFFFFu) << x << "," << y;
            // Makes sure that the 3D image's colour really appeared in the day frame, so the
            // comparison wasn't made on an empty one.
            sawBoth |= Px(day, x, y) == 0xFF102030u;
        }
    EXPECT_TRUE(sawBoth);
}

TEST_F(ViewPaintTest, ALoadErrorIsShownOnceAfterThePaintAndTheLayerGoesOff) {
    WithChart();
    CBkgMap& bkg = Context().m_bkgMap;
    bkg.m_layerOn = 1;
    bkg.m_loadError = 1;
    // The code has no effect on the paint; it must turn up in brackets at the end of the message.
    bkg.m_loadErrorCode = 12007;
    m_view->OnDraw();
    EXPECT_TRUE(Messages().empty()); // nothing opens while painting
    EXPECT_EQ(bkg.m_layerOn, 0);
    EXPECT_EQ(bkg.m_loadError, 0);
    EXPECT_EQ(bkg.m_errorShown, 1);
    // The paint has put the message aside and cleared the error; this separate call, made once
    // painting is over, opens it.
    m_view->ShowPaintMessage();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text,
              QStringLiteral("Map load error: Please check internet\r\nconnection and firewall "
                             "settings (12007)"));
    // Neither another paint nor another call repeats the message, since the error has been taken
    // and the layer is off.
    m_view->OnDraw();
    m_view->ShowPaintMessage();
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(ViewPaintTest, RepaintTimersFollowTheReplayAndTheLiveWaterfall) {
    WithChart();
    CSideScan& ss = m_view->m_sideScan;
    ss.m_mosaicReady = 1;
    ss.m_mosaicShown = 1;
    ss.m_fvReplayRunning = 1;
    // Paused, but still running: the replay keeps its timer in this state too.
    ss.m_fvReplayPaused = 1;
    ss.m_fvPausedIndex = 10.5;
    ss.m_fvReplayCount = 100;
    m_view->OnDraw();
    EXPECT_EQ(m_services->m_timers[25], 100u);
    EXPECT_FALSE(m_services->m_timers.count(28));
    // The knob uses the whole part of the paused index and integer division: 320 - 64 - 40 = 216,
    // then 10 * 216 / 100 = 21, plus 20 gives 41.
    EXPECT_DOUBLE_EQ(ss.m_fvKnobX, (10 * (320 - 64 - 40)) / 100 + 20);

    // The live waterfall: fed by the Ethernet link (feed flag 0), it asks for another frame.
    ss.m_fvReplayRunning = 0;
    ss.m_enableRawSidescan = 1;
    // The pane takes a quarter of the 240 pixel height, 60 pixels, and so starts at 180.
    ss.m_rawSideScan.m_heightRatio = 0.25;
    m_view->m_enetLink.m_fvArrives = 1;
    m_view->m_enetLink.m_fvDrawing = 1;
    m_view->OnDraw();
    // The replay's timer is stopped by the same paint that starts the waterfall's, as the replay
    // flag was cleared above.
    EXPECT_FALSE(m_services->m_timers.count(25));
    EXPECT_EQ(m_services->m_timers[28], 200u);
    EXPECT_EQ(ss.m_rawSideScan.m_shown, 1);
    EXPECT_EQ(ss.m_rawSideScan.m_paneTop, 180);
    EXPECT_EQ(m_view->m_chartHeight, 180); // the chart ends above the pane
    // Fed from a recording it wants none.
    ss.m_waterfallFeed = 1;
    m_view->OnDraw();
    EXPECT_FALSE(m_services->m_timers.count(28));
    // Switching the waterfall off gives the chart its full height back at the next paint.
    ss.m_enableRawSidescan = 0;
    m_view->OnDraw();
    EXPECT_EQ(ss.m_rawSideScan.m_shown, 0);
    EXPECT_EQ(m_view->m_chartHeight, 240);
}

TEST_F(ViewPaintTest, AThreeDRenderPendingAfterTheJobIsStartedByThePaint) {
    WithChart();
    std::vector<int> jobs;
    m_view->m_runMapJobHook = [&jobs](int mode) { jobs.push_back(mode); };
    m_view->m_view3D = 1;
    // A render was asked for while a map job was busy. The request has to wait, and the first
    // paint after the job ends starts it.
    m_view->m_render3DPending = 1;
    m_view->m_mapJobBusy = 1;
    m_view->OnDraw();
    EXPECT_TRUE(jobs.empty());
    m_view->m_mapJobBusy = 0;
    m_view->OnDraw();
    EXPECT_EQ(jobs, std::vector<int>{MAPJOB_RENDER});
    // Outside 3D another paint starts no further render.
    m_view->m_view3D = 0;
    m_view->OnDraw();
    EXPECT_EQ(jobs.size(), 1u);
}

TEST_F(ViewPaintTest, EditModeReadOutsComeFromTheCurrentSounding) {
    struct Case {
        double lat, lon;
        float depth;
        int quality;
        int metric;
        QString latText, lonText, hdop, depthText;
    };
    const QChar deg(0x00B0);
    // The table covers the formatting rules: 3.048 m is shown as 10.0ft, and quality is in tenths,
    // so 25 reads 2.5. A latitude or longitude of exactly 0 counts as S or W. A depth of -1 is
    // shown bare, without a unit. A quality of -1 is read as unsigned, 4294967295 / 10 =
    // 429496729.5.
    const Case cases[] = {
        {57.5, 11.25, 3.048f, 25, 0, QStringLiteral("N 57") + deg + QStringLiteral(" 30.000'"),
         QStringLiteral("E011") + deg + QStringLiteral(" 15.000'"), QStringLiteral("HDOP 2.5"),
         QStringLiteral("10.0ft")},
        {0.0, 0.0, -1.0f, 10, 1, QStringLiteral("S 00") + deg + QStringLiteral(" 00.000'"),
         QStringLiteral("W000") + deg + QStringLiteral(" 00.000'"), QStringLiteral("HDOP 1.0"),
         QStringLiteral("-1")},
        {-33.75, -70.5, 12.34f, -1, 1, QStringLiteral("S 33") + deg + QStringLiteral(" 45.000'"),
         QStringLiteral("W070") + deg + QStringLiteral(" 30.000'"),
         QStringLiteral("HDOP 429496729.5"), QStringLiteral("12.3m")},
    };
    WithChart();
    for (const Case& c : cases) {
        CBvData rec;
        rec.lat = c.lat;
        rec.lon = c.lon;
        rec.depth = c.depth;
        rec.quality = c.quality;
        m_doc.m_soundings.RemoveAll();
        // An empty record goes first, so that index 1 and index 0 would give different read-outs.
        m_doc.m_soundings.Add(CBvData());
        m_doc.m_soundings.Add(rec);
        m_view->m_editMode = 1;
        m_view->m_editIndex = 1;
        m_view->m_metricDepth = c.metric;
        m_view->OnDraw();
        EXPECT_EQ(m_view->m_readoutTexts[0], c.latText);
        EXPECT_EQ(m_view->m_readoutTexts[1], c.lonText);
        EXPECT_EQ(m_view->m_readoutTexts[2], c.hdop);
        EXPECT_EQ(m_view->m_readoutTexts[3], c.depthText);
        // In edit mode the chart is also centred on the sounding being edited.
        EXPECT_DOUBLE_EQ(m_view->m_viewCentre.lat, c.lat);
    }
    // An index outside the records reads nothing.
    m_view->m_editIndex = 5;
    m_view->OnDraw();
    EXPECT_DOUBLE_EQ(m_view->m_viewCentre.lat, m_view->m_currentPos.lat);
}

// The raw waterfall below the chart is the waterfall's alone: the chart's grid, shore lines and
// tool lines end at the chart's bottom edge instead of running across the sonar image.
TEST_F(ViewPaintTest, TheChartsOverlaysStopAtTheWaterfallPane) {
    WithChart();
    CSideScan& ss = m_view->m_sideScan;
    ss.m_mosaicReady = 1;
    ss.m_mosaicShown = 1;
    ss.m_enableRawSidescan = 1;
    ss.m_rawSideScan.m_heightRatio = 0.25;
    m_view->m_enetLink.m_fvArrives = 1;
    m_view->m_enetLink.m_fvDrawing = 1;
    m_view->m_zoomStep = 120; // s = 1: the map frame lies outside the window
    // The first paint is made without overlays and serves as the reference. Whatever differs later
    // must come from the grid, the shore line or the tool line.
    m_view->m_showGrid = 0;
    m_view->m_showShoreLine = 0;
    m_view->OnDraw();
    ASSERT_EQ(ss.m_rawSideScan.m_shown, 1);
    const int paneTop = ss.m_rawSideScan.m_paneTop;
    ASSERT_EQ(paneTop, 180);
    const QImage bare = m_view->m_frameImage.copy();

    // Lines from the chart down into the pane, given in this paint's pixels.
    const auto at = [this](int x, int y) {
        // Uses the reference position and scale that the last paint published, so it can be called
        // only after an OnDraw(), and the view must not move before the next one.
        return m_view->LocalToLatLon(m_view->m_referencePos, x, y, m_view->m_drawScale);
    };
    // The second point is at y = 235, below the pane's top of 180, so the line would cross the
    // waterfall if it weren't cut off.
    for (const IntPoint p : {IntPoint{40, 20}, IntPoint{280, 235}}) {
        CBvDataLev1 rec;
        rec.SetFromKvrData(at(p.x, p.y));
        m_view->m_lineRecords.Add(rec);
    }
    // The starts 0 and 2 enclose the two records added above as one line; the second value marks
    // where it ends.
    m_view->m_lineStarts.Add(0);
    m_view->m_lineStarts.Add(2);
    m_view->m_toolMode = 1; // Draw Line, a 2-pixel pen
    m_view->m_drawnLine.Add(at(300, 10));
    // The tool line also ends inside the pane, at y = 238.
    m_view->m_drawnLine.Add(at(20, 238));
    m_view->m_showGrid = 1;
    m_view->m_showShoreLine = 1;
    m_view->OnDraw();
    const QImage& lined = m_view->m_frameImage;
    ASSERT_EQ(lined.size(), bare.size());

    int chartChanged = 0, lastChangedRow = -1;
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x) {
            // Both frames come from the same state apart from the overlays, so an equal pixel
            // means that no overlay touched it.
            if (Px(lined, x, y) == Px(bare, x, y)) continue;
            // Stops at the first pixel changed inside the pane, and the message gives its
            // position.
            ASSERT_LT(y, paneTop) << "an overlay reached the waterfall at " << x << "," << y;
            ++chartChanged;
            lastChangedRow = std::max(lastChangedRow, y);
        }
    EXPECT_GT(chartChanged, 200); // the overlays are there above the pane
    // This guards against the opposite mistake, a cut made too high: something must still be drawn
    // in row 179.
    EXPECT_EQ(lastChangedRow, paneTop - 1); // and reach down to the chart's last row
}
