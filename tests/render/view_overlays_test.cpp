// The chart view's overlay steps in a real paint: the distance grid and status pane, the survey
// lattice, the map frame, the boat and north arrow, index tracks, a document drawn as a line,
// temperature dots, waypoints, the selected contour and the measurement. Texts are checked as
// strings; pixels are read only on lines and fills.
#include "app/view_document.h"
#include "render/color_scale.h"
#include "view/chart_view_fixture.h"

#include <QImage>
#include <mutex>

namespace {

constexpr uint32_t kViewOverlaysBlack = 0xFF000000u;
constexpr uint32_t kViewOverlaysWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kOrange = 0xFFFF8000u;
constexpr uint32_t kGrey = 0xFF808080u;

// Fixture for overlay paints on a 320 x 240 view at 2 pixels a metre. SetUp paints once so that
// m_referencePos and m_drawScale are in place; At and PixelOf then turn pixels into positions and
// back, so a test can put an object on a chosen pixel, paint again and read the result with Px or
// CountIn.
class ViewOverlaysTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0);
        m_view = MakeView();
        m_doc.AddView(m_view.get());
        Context().m_chartDoc = &m_doc;
        m_view->OnSize(0, 320, 240);
        m_view->m_originValid = 1;
        m_view->m_origin = CKvrData();
        m_view->m_currentPos = CKvrData();
        m_view->InitDrawingSurfaces();
        m_view->m_zoomStep = 60; // s = 2
        // The distance grid is black and crosses the frame, so it stays off except in the test
        // that is about it.
        m_view->m_showGrid = 0;
        m_view->OnDraw(); // the reference position of every later paint
    }
    void TearDown() override {
        // The view goes before the base fixture is taken down; the document was given its raw
        // pointer and doesn't own it.
        m_view.reset();
        ChartViewTest::TearDown();
    }
    uint32_t Px(int x, int y) const {
        const QImage& image = m_view->m_frameImage;
        // Outside the frame the result is 0, fully transparent, which equals none of the opaque
        // colours used here. An equality check there fails and CountIn adds nothing, while a
        // not-equal check passes.
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
        return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
    }
    //! The position drawn at pixel (x, y) of the chart.
    CKvrData At(int x, int y) const {
        return m_view->LocalToLatLon(m_view->m_referencePos, x, y, m_view->m_drawScale);
    }
    // Gives the integer pixel by the view's own conversion. It reads the reference position and
    // scale left by the last paint, so call it again after a paint that changes the zoom or the
    // position.
    IntPoint PixelOf(const CKvrData& p) const {
        return m_view->LatLonToLocalRotated(p, m_view->m_referencePos, m_view->m_drawScale);
    }
    // Both corners are included: 0, 0, 319, 239 covers the whole frame, and rows 45 to 195 are 151
    // pixels.
    int CountIn(uint32_t colour, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += Px(x, y) == colour;
        return n;
    }
    //! Columns where more than half the pixels have the colour.
    std::vector<int> Columns(uint32_t colour) const {
        std::vector<int> columns;
        // More than 120 of the 240 rows must match, so a full-height line counts even where
        // something else crosses it, while markers and short strokes don't.
        for (int x = 0; x < 320; ++x)
            if (CountIn(colour, x, 0, x, 239) > 120) columns.push_back(x);
        return columns;
    }
    //! The text last set in status pane `pane`; a null string when none was.
    QString LastPaneText(int pane) const {
        // The loop overwrites the text at each match, so the latest setting wins over earlier ones
        // still in the list.
        QString text;
        for (const auto& [index, t] : m_services->m_statusTexts)
            if (index == pane) text = t;
        return text;
    }
    static CBvData Record(const CKvrData& p) {
        CBvData r;
        r.lat = p.lat;
        r.lon = p.lon;
        return r;
    }

    CKelvorPCDoc m_doc;
    std::unique_ptr<CKelvorPCView> m_view;
};

} // namespace

TEST_F(ViewOverlaysTest, DistanceGridDrawsEveryEightiethLineAndSetsStatusPaneOne) {
    m_view->m_showGrid = 1;
    m_view->m_genSet.m_unitsDistance = 0;
    // The reference position is pixel (0, 0), so a grid starting there has its lines at exactly 0,
    // 80, 160 and 240.
    m_view->m_gridOrigin = m_view->m_referencePos;
    m_services->m_statusTexts.clear();
    m_view->OnDraw();
    ASSERT_FALSE(m_services->m_statusTexts.empty());
    // 80 pixels between lines at 2 pixels a metre make 40 m.
    EXPECT_EQ(LastPaneText(1), QStringLiteral("Grid 40m"));
    EXPECT_EQ(m_view->m_gridText, QStringLiteral("Grid 40m"));
    for (const int at : {0, 80, 160}) {
        EXPECT_EQ(Px(5, at), kViewOverlaysBlack) << at;
        EXPECT_EQ(Px(5, at + 1), kViewOverlaysWhite) << at;
        EXPECT_EQ(Px(at, 5), kViewOverlaysBlack) << at;
        EXPECT_EQ(Px(at + 1, 5), kViewOverlaysWhite) << at;
    }
    // 240 is tested as a column alone: the frame has rows 0 to 239, so a horizontal line there
    // would lie outside it.
    EXPECT_EQ(Px(240, 5), kViewOverlaysBlack);
    EXPECT_EQ(Px(40, 5), kViewOverlaysWhite);

    // Off, or in 3D: no lines, and pane 1 is emptied on every paint.
    m_view->m_showGrid = 0;
    m_view->OnDraw();
    // The list isn't cleared after the first paint and still holds "Grid 40m", so an empty result
    // means this paint really set pane 1 to an empty text.
    EXPECT_EQ(LastPaneText(1), QString());
    EXPECT_EQ(Px(5, 80), kViewOverlaysWhite);
    m_view->m_showGrid = 1;
    m_view->m_view3D = 1;
    m_view->m_render3DPending = 0;
    m_view->OnDraw();
    EXPECT_EQ(LastPaneText(1), QString());
    EXPECT_TRUE(m_view->m_gridText.isEmpty());
}

TEST_F(ViewOverlaysTest, SurveyLatticeIsTwentyPixelsApartAndMovesWithTheChart) {
    m_view->m_showSurveyGrid = 1;
    m_view->m_metricLengths = 1;
    m_view->m_gridOrigin = m_view->m_currentPos;
    m_view->OnDraw();
    const std::vector<int> before = Columns(kOrange);
    // At 20 pixels apart 320 columns hold 16 lines. The floor of 10 keeps the spacing loop from
    // passing on an empty or nearly empty list.
    ASSERT_GE(before.size(), 10u);
    for (std::size_t i = 1; i < before.size(); ++i) EXPECT_EQ(before[i] - before[i - 1], 20);

    // Panned 5 m east (10 pixels): the lines keep their place on the chart.
    m_view->m_currentPos = m_view->LocalToLatLon(m_view->m_currentPos, 5, 0, 1.0);
    m_view->OnDraw();
    const std::vector<int> after = Columns(kOrange);
    ASSERT_FALSE(after.empty());
    // Moving the chart 10 pixels left should shift each line by as much, give or take whole
    // spacings. With before[0] = 5 and after[0] = 15 the difference is 15 - (-5) = 20, remainder
    // 0. Adding 20 before the second remainder keeps a negative difference in 0 to 19.
    EXPECT_EQ(((after[0] - (before[0] - 10)) % 20 + 20) % 20, 0);

    // At this zoom step the lattice is left out altogether.
    m_view->m_zoomStep = 120;
    m_view->OnDraw();
    EXPECT_EQ(CountIn(kOrange, 0, 0, 319, 239), 0);
}

TEST_F(ViewOverlaysTest, MapFrameIsARedSquareAroundTheOriginWithOrWithoutAMap) {
    m_view->m_nominalSize = 501;
    // With the origin at column 560 the left side of the frame falls near column 59, inside the
    // picture. The other three sides lie outside it, so the red found is the left side's.
    m_view->m_origin = At(560, 120);
    for (const int map : {0, 1}) {
        m_view->m_mapExists = map;
        m_view->OnDraw();
        const IntPoint c =
            m_view->LatLonToLocal(m_view->m_origin, m_view->m_referencePos, m_view->m_drawScale);
        // Half of the 501 m side is 250.5 m, which at 2 pixels a metre is 501 pixels.
        const int left = c.x - 501;
        EXPECT_EQ(Px(left, c.y), kRed) << map;
        EXPECT_EQ(Px(left, 10), kRed) << map;
        EXPECT_NE(Px(left - 1, c.y), kRed) << map;
        EXPECT_NE(Px(left + 1, c.y), kRed) << map;
    }
}

TEST_F(ViewOverlaysTest, BoatWithoutAFixIsAnXEvenWithAHeading) {
    m_view->m_nmeaComSet.m_connected = 1;
    m_view->m_haveFix = 0;
    m_view->m_haveHeading = 1;
    m_view->OnDraw();
    // Still valid for the second paint below, since neither the position nor the zoom changes
    // between the two.
    const IntPoint p = PixelOf(m_view->m_currentPos);
    EXPECT_EQ(Px(p.x - 9, p.y - 9), kViewOverlaysBlack);
    EXPECT_EQ(Px(p.x - 5, p.y + 5), kViewOverlaysBlack);
    // Straight above the centre, between the arms of the X: a plain cross or a filled shape would
    // reach this pixel.
    EXPECT_EQ(Px(p.x, p.y - 10), kViewOverlaysWhite);
    EXPECT_EQ(CountIn(0xFFFF0000u, p.x - 25, p.y - 25, p.x + 25, p.y + 25), 0); // no hull

    m_view->m_haveFix = 1;
    m_view->OnDraw();
    EXPECT_GT(CountIn(kRed, p.x - 25, p.y - 25, p.x + 25, p.y + 25), 20); // the hull
    EXPECT_EQ(Px(p.x - 9, p.y - 9), kViewOverlaysWhite);                  // no X
    m_view->m_nmeaComSet.m_connected = 0;
}

TEST_F(ViewOverlaysTest, NorthArrowIsDrawnCourseUp) {
    m_view->OnDraw();
    EXPECT_NE(Px(27, 155), kRed);      // north-up: no arrow
    m_view->m_genSet.m_courseUp3D = 1; // turned by the course, here north
    m_view->m_heading = 0.0f;
    m_view->OnDraw();
    // The test sets just m_courseUp3D; m_courseUp has to come out of the paint. Were it still 0,
    // the pixels below would be judged on a north-up chart.
    ASSERT_EQ(m_view->m_courseUp, 1);
    EXPECT_EQ(Px(27, 155), kRed);
    EXPECT_EQ(Px(27, 175), kViewOverlaysBlack);
    EXPECT_EQ(Px(27, 135), kViewOverlaysWhite);
}

TEST_F(ViewOverlaysTest, AnIndexTrackBreaksAtAHundredAndOnePixels) {
    m_view->m_showCfiTracks = 1;
    {
        std::lock_guard lock(m_view->m_viewLock);
        // The positions change at records 4 and 8, so the gaps are 100 and then 101 pixels whether
        // the track is built from each record or from each fourth one.
        const int xs[] = {20, 20, 20, 20, 120, 120, 120, 120, 221};
        for (const int x : xs) {
            CBvDataRes r;
            const CKvrData p = At(x, 50);
            r.lat = p.lat;
            r.lon = p.lon;
            m_view->m_dataRes.Add(r);
        }
    }
    m_view->OnDraw();
    EXPECT_EQ(Px(70, 50), kGrey);               // 100 pixels: joined
    EXPECT_EQ(Px(170, 50), kViewOverlaysWhite); // 101 pixels: a new line
}

TEST_F(ViewOverlaysTest, ADocumentOfQuality1003IsOneClosedDashedLine) {
    const IntPoint corners[] = {{40, 40}, {200, 40}, {40, 200}};
    for (const IntPoint& c : corners) m_doc.m_soundings.Add(Record(At(c.x, c.y)));
    // The first record alone carries these values, yet the whole document has to be drawn as a
    // line.
    m_doc.m_soundings[0].quality = 1003;
    m_doc.m_soundings[0].attr = 1;
    m_view->OnDraw();
    // The closing side from (40, 200) back to (40, 40): dashed and one pixel wide.
    const int black = CountIn(kViewOverlaysBlack, 40, 45, 40, 195);
    // Rows 45 to 195 hold 151 pixels, so a solid side would give 151 and a missing one 0. Starting
    // and ending five pixels from the corners keeps the other sides out of the count.
    EXPECT_GT(black, 60);
    EXPECT_LT(black, 151);
    // The columns on either side of the line must be free of black, which fixes its width at one
    // pixel.
    EXPECT_EQ(CountIn(kViewOverlaysBlack, 39, 45, 39, 195) +
                  CountIn(kViewOverlaysBlack, 41, 45, 41, 195),
              0);
    EXPECT_GT(CountIn(kViewOverlaysBlack, 45, 40, 195, 40), 60); // the first side is drawn too
}

TEST_F(ViewOverlaysTest, TemperatureDotsTakeTheClassBrushAndTheZoomRadius) {
    for (const int x : {100, 200}) {
        CBvData r = Record(At(x, 100));
        r.waterTemp = 12.0f;
        m_doc.m_soundings.Add(r);
    }
    m_view->m_showWaterTemp = 1;
    m_view->m_waterTemp.m_rangeShown = 1;
    m_view->m_waterTemp.m_rangeLow = 10;
    m_view->m_waterTemp.m_rangeHigh = 20;
    // The class is asked from the view, and just that class gets a brush here, so blue appears
    // only if the paint picks the same class for 12 degrees.
    const int cls = m_view->m_waterTemp.GetColorIndex(12.0);
    m_view->m_waterTemp.m_legendBrushes[static_cast<std::size_t>(cls)].CreateSolidBrush(
        RGB(0, 0, 200));
    const uint32_t blue = 0xFF0000C8u;
    m_view->OnDraw();
    const IntPoint p = PixelOf(At(100, 100));
    EXPECT_EQ(Px(p.x + 4, p.y), blue); // radius 6 at zoom 60
    EXPECT_NE(Px(p.x + 8, p.y), blue);
    EXPECT_NE(Px(200 + 4, p.y), blue); // only record 0 of two
    m_view->m_zoomStep = 30;           // radius 12
    m_view->OnDraw();
    // The zoom step has changed the scale, so the dot's centre must be worked out anew.
    const IntPoint d = PixelOf(m_doc.m_soundings[0].ToKvrData());
    EXPECT_EQ(Px(d.x + 10, d.y), blue);
    EXPECT_NE(Px(d.x + 14, d.y), blue);
}

TEST_F(ViewOverlaysTest, WaypointsAreCollectedTwentyOnePixelsBeyondTheEdgeAndThePickIsMarked) {
    CWaypoints& store = Context().m_waypoints;
    // The store belongs to the context, not to the view, so it is emptied first; the indices
    // expected below count from 0.
    store.m_lines.clear();
    store.m_positions.RemoveAll();
    // The frame ends at column 319 and row 239. -20 is within the 21 pixel margin and -22 is not;
    // 150 is inside; row 262 is more than 21 below the edge. That leaves indices 0 and 2.
    const IntPoint at[] = {{-20, 100}, {-22, 100}, {150, 100}, {100, 262}};
    for (const IntPoint& p : at) {
        CKvrData w = At(p.x, p.y);
        w.attr = 1; // icon only
        w.quality = 1;
        w.aux1 = 0.0;
        w.aux2 = 7.0; // no symbol
        store.m_positions.Add(w);
        store.m_lines.append(QStringLiteral("W"));
    }
    QImage icons(72, 24, QImage::Format_ARGB32_Premultiplied);
    icons.fill(kViewOverlaysWhite);
    // Only the second 24 pixel tile of the strip is blue, so blue in the frame shows that the
    // marker was copied from that tile.
    for (int y = 0; y < 24; ++y)
        for (int x = 24; x < 48; ++x) icons.setPixel(x, y, 0xFF0000FFu);
    m_view->m_iconDC = icons;
    store.m_pickedIndex = 2;
    m_view->m_waypointPicked = 1;
    m_view->OnDraw();
    EXPECT_EQ(store.m_visible, (std::vector<int>{0, 2}));
    const IntPoint p = PixelOf(store.m_positions[2]);
    // The tile covers 24 x 24 pixels, from 45 to 22 left of the waypoint and from 12 above to 11
    // below. The two checks after these corners look one pixel outside it.
    EXPECT_EQ(Px(p.x - 45, p.y - 12), 0xFF0000FFu);
    EXPECT_EQ(Px(p.x - 22, p.y + 11), 0xFF0000FFu);
    EXPECT_NE(Px(p.x - 46, p.y - 12), 0xFF0000FFu);
    EXPECT_NE(Px(p.x - 21, p.y - 12), 0xFF0000FFu);

    // In 3D the triangle follows the pointer.
    m_view->m_view3D = 1;
    m_view->m_render3DPending = 0;
    m_view->m_mouseX = 200;
    m_view->m_mouseY = 150;
    m_view->OnDraw();
    // Same offset as in 2D, taken from the pointer: 200 - 45 = 155 and 150 - 12 = 138.
    EXPECT_EQ(Px(155, 138), 0xFF0000FFu);
}

TEST_F(ViewOverlaysTest, ASelectedContourNeedsTwoPoints) {
    m_view->m_contourSelected = 1;
    m_view->m_selectedContour.Add(At(100, 100));
    m_view->OnDraw();
    EXPECT_EQ(CountIn(kRed, 90, 90, 110, 110), 0);
    m_view->m_selectedContour.Add(At(200, 100));
    m_view->OnDraw();
    EXPECT_EQ(Px(100, 100), kRed);
    EXPECT_EQ(Px(200, 100), kGreen);
    EXPECT_GT(CountIn(kRed, 110, 100, 190, 100), 20); // the dashed line between
}

TEST_F(ViewOverlaysTest, TheMeasurementRubberBandNeedsTheRestingPointer) {
    m_view->m_measureMode = 1;
    m_view->m_measureStart = At(50, 60);
    m_view->m_mouseX = 250;
    m_view->m_mouseY = 60;
    m_view->m_hoverShown = 0;
    m_view->OnDraw();
    EXPECT_EQ(Px(42, 60), kRed); // the start marker's stroke
    // Halfway between the start at 50 and the pointer at 250, clear of the markers at both ends.
    EXPECT_EQ(Px(150, 60), kViewOverlaysWhite);
    m_view->m_hoverShown = 1;
    m_view->OnDraw();
    EXPECT_EQ(Px(150, 60), kRed);
}

TEST_F(ViewOverlaysTest, ToolLinesByMode) {
    m_view->m_drawnLine.Add(At(100, 100));
    m_view->m_drawnLine.Add(At(200, 100));
    // The area flag changes the colour in mode 2 alone; mode 1 stays green with either value.
    const struct {
        int mode;
        int within;
        uint32_t colour;
    } lines[] = {{1, 0, kGreen}, {1, 1, kGreen}, {2, 0, kGreen}, {2, 1, kRed}};
    for (const auto& l : lines) {
        m_view->m_toolMode = l.mode;
        m_view->m_clearWithinArea = l.within;
        m_view->OnDraw();
        EXPECT_EQ(Px(150, 100), l.colour) << l.mode << " " << l.within;
    }

    // Create Depth Data: a 5 x 5 square per point in the colour of its depth plus the tide
    // correction in force.
    m_view->m_drawnLine.RemoveAll();
    CKvrData p = At(100, 100);
    p.depth = 5.0;
    m_view->m_drawnLine.Add(p);
    m_view->m_depthColors = render::DepthTable(0);
    m_view->m_genSet.m_minDepth = 0;
    m_view->m_genSet.m_maxDepth = 10;
    m_view->m_metricDepth = 1;
    m_view->m_tideCorr.m_mode = 1;
    // 5.0 + 4.0 = 9.0 is the depth whose colour the square must take.
    m_view->m_tideCorr.m_currentLevel = 4.0;
    m_view->m_toolMode = 33;
    m_view->OnDraw();
    const auto colourOf = [&](double depth) {
        const auto k = static_cast<std::size_t>(m_view->GetColorClass(1, depth));
        const CColorScale& s = m_view->m_depthColors;
        return 0xFF000000u | (uint32_t{s.m_red[k]} << 16) | (uint32_t{s.m_green[k]} << 8) |
               s.m_blue[k];
    };
    // If both depths fell in one colour class, the checks below couldn't tell whether the
    // correction was applied.
    ASSERT_NE(colourOf(9.0), colourOf(5.0));
    const IntPoint c = PixelOf(p);
    // Two pixels each way from the centre make the 5 x 5 square; three pixels away must be
    // background again.
    EXPECT_EQ(Px(c.x - 2, c.y - 2), colourOf(9.0));
    EXPECT_EQ(Px(c.x + 2, c.y + 2), colourOf(9.0));
    EXPECT_EQ(Px(c.x + 3, c.y), kViewOverlaysWhite);
    EXPECT_EQ(Px(c.x, c.y - 3), kViewOverlaysWhite);
}
