// The overlay arithmetic: dot records, footprint, boat and arrow vertices, track breaks, line
// pens, the distance-grid spacing and text over the whole zoom ladder, grid and lattice
// positions, frames, depth-label format and placement, and the waypoint boxes and corners.
#include "render/chart_overlays.h"

#include <gtest/gtest.h>

using namespace overlay;

// The dots are thinned by record number alone. Up to the size tested first, 5000 records, every
// fifth one gets a dot: 0, 5, ... 4995, which makes 1000.
TEST(TemperatureDots, RecordChoiceAndRadius) {
    const std::vector<int> five = TemperatureDotRecords(5000);
    ASSERT_EQ(five.size(), 1000u);
    for (std::size_t i = 0; i < five.size(); ++i) EXPECT_EQ(five[i], static_cast<int>(5 * i));

    // 7500 records: d = 3, step 20, split 3330.
    std::vector<int> expected;
    // The longer list is thinned more in its older part. 0 to 3320 in steps of 20 gives 167
    // records and 3330 to 7495 in steps of 5 gives 834, so 7500 records still yield about 1000
    // dots. The seam between the two parts is a gap of 10, not 20.
    for (int i = 0; i <= 3320; i += 20) expected.push_back(i);
    for (int i = 3330; i <= 7495; i += 5) expected.push_back(i);
    EXPECT_EQ(TemperatureDotRecords(7500), expected);
    // The ends of the range: one record still gets its dot, and an empty list gives an empty
    // result.
    EXPECT_TRUE(TemperatureDotRecords(1).size() == 1 && TemperatureDotRecords(0).empty());

    // The expected radius is three times the scale with a floor of 6: scale 4 gives 12 and 8 gives
    // 24, while 1 would give 3 and is raised to 6.
    const struct {
        double scale;
        int radius;
    } radii[] = {{2.0, 6}, {4.0, 12}, {1.0, 6}, {0.04, 6}, {8.0, 24}};
    for (const auto& r : radii) EXPECT_EQ(TemperatureDotRadius(r.scale), r.radius) << r.scale;
}

// Footprint sizes come from half the beam angle, and the shift is in screen pixels with y growing
// downward, so south is positive y.
TEST(Footprint, RadiusAndTransducerShift) {
    EXPECT_EQ(FootprintRadius(15, 10.0, 2.0), 3); // tan(0.1308) x 20 = 2.63
    // Half of 60 degrees: tan(30°) x 20 m x 4 pixels per metre = 46.19, rounded to 46.
    EXPECT_EQ(FootprintRadius(60, 20.0, 4.0), 46);

    // Each row changes one influence on the shift at 2 pixels per metre. relPosX is in
    // centimetres, so 100 is the 1 m that becomes 2 pixels; the latency row gets the same 1 m from
    // 0.5 s x 2 m/s.
    const struct {
        int relPosX;
        double heading;
        double velocityNorth;
        int latency;
        bool courseUp;
        int rotation;
        IntPoint shift;
    } cases[] = {
        {100, 0.0, 0.0, 0, false, 0, {0, 2}},   // transducer 1 m behind: 2 px south
        {100, 90.0, 0.0, 0, false, 0, {-2, 0}}, // heading east: 2 px west
        {0, 0.0, 2.0, 500, false, 0, {0, 2}},   // 0.5 s latency at 2 m/s north
        {100, 0.0, 0.0, 0, true, 90, {2, 0}},   // turned with the chart
    };
    for (const auto& c : cases) {
        // A new input for each row, so that fields the table does not set, such as the tilt, keep
        // their defaults and cannot carry over from the row before.
        FootprintOffsetInput in;
        in.depth = 10.0;
        in.relPosX = c.relPosX;
        in.headingDeg = c.heading;
        in.velocityNorth = c.velocityNorth;
        in.latencyMs = c.latency;
        in.courseUp = c.courseUp;
        in.rotation = c.rotation;
        EXPECT_EQ(FootprintShift(in, 2.0), c.shift) << c.relPosX << " " << c.heading;
    }
    FootprintOffsetInput tilt;
    tilt.depth = 10.0;
    tilt.tiltDeg = 45; // read as degrees: about 10 m ahead
    EXPECT_EQ(FootprintShift(tilt, 1.0), (IntPoint{0, -10}));
}

// The shapes are compared vertex by vertex because the drawing order matters: a closed outline
// repeats its first vertex at the end, and a change of order would change the line drawn.
TEST(Boat, CrossHullChevronAndVectors) {
    const IntPoint p{100, 80};
    const auto cross = BoatCross(p);
    EXPECT_EQ(cross[0], (Segment{{90, 70}, {110, 90}}));
    EXPECT_EQ(cross[1], (Segment{{90, 90}, {110, 70}}));

    const auto hull = HullOutline(p, 0.0);
    // At heading 0 the bow is 20 pixels above the point, the stern 17 below it and each side 7
    // away, so the point is not in the middle of the hull.
    const std::array<IntPoint, 6> hullUp{IntPoint{100, 60}, {107, 66}, {107, 97},
                                         {93, 97},          {93, 66},  {100, 60}};
    EXPECT_EQ(hull, hullUp);

    // North-up the chevron follows the course; course-up and not panned it points up whatever
    // the course; panned it is the course less the rotation.
    EXPECT_EQ(CourseChevron(p, ChevronAngle(0.0, false, false, 0))[2], (IntPoint{100, 66}));
    // At course 0 the tip is 14 pixels from the point, but here it lands at 113, not 114. The
    // expected value pins the conversion to whole pixels as well as the direction.
    EXPECT_EQ(CourseChevron(p, ChevronAngle(90.0, false, false, 0))[2], (IntPoint{113, 80}));
    EXPECT_EQ(CourseChevron(p, ChevronAngle(137.0, true, false, 40))[2], (IntPoint{100, 66}));
    // Once panned, the rotation is taken off the course: 137 - 40 = 97 degrees.
    EXPECT_DOUBLE_EQ(ChevronAngle(137.0, true, true, 40), 97.0);
    // The path starts and ends on the boat's own point, which forms the notch at the back of the
    // chevron.
    const std::array<IntPoint, 5> chevronUp{
        IntPoint{100, 80}, {110, 90}, {100, 66}, {90, 90}, {100, 80}};
    EXPECT_EQ(CourseChevron(p, 0.0), chevronUp);

    EXPECT_EQ(VectorEnd(p, 0.0, 60, 2.0), (IntPoint{100, 80 - 480}));
    // The ends are 100 + 110 and 100 - 110. The second is negative and is expected as it stands:
    // the helper does not clip to the screen.
    const Segment swath = SwathLine(p, 50.0, 0.0, 2.0); // half length rnd(110) along the ping
    EXPECT_EQ(swath, (Segment{{210, 80}, {-10, 80}}));
}

// The red and the black triangle share the base from (19, 165) to (35, 165), with their tips 25
// pixels above and below its middle (27, 165).
TEST(NorthArrow, VerticesAtRotationZeroAndTurned) {
    const NorthArrow up = NorthArrowAt(0.0);
    EXPECT_EQ(up.red, (std::array<IntPoint, 3>{IntPoint{35, 165}, {19, 165}, {27, 140}}));
    EXPECT_EQ(up.black, (std::array<IntPoint, 3>{IntPoint{35, 165}, {19, 165}, {27, 190}}));
    const NorthArrow east = NorthArrowAt(90.0); // chart turned: north to the right
    // After a quarter turn the tips lie 24 pixels right and 25 left of the middle, and one row
    // apart. These uneven values pin the whole-pixel result, so a different rounding would fail
    // here.
    EXPECT_EQ(east.red[2], (IntPoint{51, 164}));
    EXPECT_EQ(east.black[2], (IntPoint{2, 165}));
}

// The break test uses each point's offset from the one before. 100 pixels still joins and 101
// breaks, checked along x and along y, with both signs covered.
TEST(Tracks, AJumpOfMoreThanOneHundredPixelsStartsANewLine) {
    const std::vector<IntPoint> points{{0, 0}, {100, 0}, {201, 0}, {201, -100}, {201, -201}};
    const std::vector<IntPoint> offsets{{0, 0}, {100, 0}, {101, 0}, {0, -100}, {0, -101}};
    const std::vector<PathPoint> path = TrackPath(points, offsets);
    ASSERT_EQ(path.size(), 5u);
    // The first point has no predecessor, so it is a move and not a line; a break is likewise a
    // move to the new point.
    const bool drawn[] = {false, true, false, true, false};
    for (std::size_t i = 0; i < path.size(); ++i) {
        EXPECT_EQ(path[i].p, points[i]);
        EXPECT_EQ(path[i].draw, drawn[i]) << i;
    }
}

TEST(Lines, PensAndLineRecognition) {
    EXPECT_EQ(LineStylePen(0, false), (PenSpec{PS_SOLID, 2, RGB(0, 0, 0)}));
    // The flag changes the colour of style 0 alone in these cases. A COLORREF keeps blue in its
    // high byte, so 0xFF0000 is blue, not red.
    EXPECT_EQ(LineStylePen(0, true), (PenSpec{PS_SOLID, 2, 0xFF0000}));
    // The dashed styles have width 1 because Win32 pens of these styles draw their dashes only at
    // that width.
    EXPECT_EQ(LineStylePen(1, true), (PenSpec{PS_DASH, 1, RGB(0, 0, 0)}));
    EXPECT_EQ(LineStylePen(2, false), (PenSpec{PS_DASHDOT, 1, RGB(0, 0, 0)}));

    // A document counts as a line when both numbers are in range. The rows probe the edges:
    // quality 1000 and 1007 fail while 1001 and 1006 pass, and attr 3 and -1 fail while 0 and 2
    // pass.
    const struct {
        int32_t quality, attr;
        bool line, closed;
    } cases[] = {{1003, 1, true, true},   {1001, 0, true, false},  {1006, 2, true, true},
                 {1004, 0, true, true},   {1005, 0, true, false},  {1000, 0, false, false},
                 {1007, 0, false, false}, {1001, 3, false, false}, {1001, -1, false, false},
                 {-1001, 0, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(DocumentIsLine(c.quality, c.attr), c.line) << c.quality << " " << c.attr;
        // Closed or open is asked only for rows that are lines; the table's closed value means
        // nothing for the others.
        if (c.line) {
            EXPECT_EQ(LineIsClosed(c.quality), c.closed) << c.quality;
        }
    }
}

TEST(DistanceGrid, TextOverTheZoomLadderInEveryUnit) {
    const struct {
        int zoom;
        const char* metres;   // unit 0
        const char* nautical; // unit 1
        const char* miles;    // unit 2
        const char* feetNm;   // unit 3
    } ladder[] = {
        {4, "Grid 2.5m", "Grid 2.5m", "Grid 5ft", "Grid 5ft"},
        {8, "Grid 5m", "Grid 5m", "Grid 10ft", "Grid 10ft"},
        {15, "Grid 10m", "Grid 10m", "Grid 30ft", "Grid 30ft"},
        {30, "Grid 20m", "Grid 20m", "Grid 60ft", "Grid 60ft"},
        {60, "Grid 40m", "Grid 40m", "Grid 120ft", "Grid 120ft"},
        {120, "Grid 80m", "Grid 80m", "Grid 240ft", "Grid 240ft"},
        {240, "Grid 160m", "Grid 160m", "Grid 480ft", "Grid 480ft"},
        {480, "Grid 320m", "Grid 320m", "Grid 0.18mi", "Grid 0.16nm"},
        {960, "Grid 640m", "Grid 640m", "Grid 0.36mi", "Grid 0.32nm"},
        {1500, "Grid 1000m", "Grid 1000m", "Grid 0.58mi", "Grid 0.50nm"},
        {3000, "Grid 2km", "Grid 1.08nm", "Grid 1.15mi", "Grid 1.00nm"},
    };
    // Unit 1 prints metres until zoom 3000, where 2000 m / 1852 = 1.08nm. Units 2 and 3 share
    // their feet texts up to zoom 240 and part at 480 into miles and nautical miles.
    for (const auto& r : ladder) {
        EXPECT_EQ(DistanceGridText(r.zoom, 0), QString::fromLatin1(r.metres)) << r.zoom;
        EXPECT_EQ(DistanceGridText(r.zoom, 1), QString::fromLatin1(r.nautical)) << r.zoom;
        EXPECT_EQ(DistanceGridText(r.zoom, 2), QString::fromLatin1(r.miles)) << r.zoom;
        EXPECT_EQ(DistanceGridText(r.zoom, 3), QString::fromLatin1(r.feetNm)) << r.zoom;
    }
    // The spacings behind them: feet spacings in metres from the table or from the metric one.
    EXPECT_DOUBLE_EQ(DistanceGridSpacing(4, 0).metres, 2.5);
    // 293 m / 1609.344 = 0.182, the "0.18mi" of the ladder at this zoom and unit.
    EXPECT_DOUBLE_EQ(DistanceGridSpacing(480, 2).metres, 293.0);
    EXPECT_DOUBLE_EQ(DistanceGridSpacing(4, 3).metres, 1.52);
    EXPECT_DOUBLE_EQ(DistanceGridSpacing(15, 2).metres, 9.0);
}

// The arguments are the origin, the spacing and the number of lines; the results are the screen
// positions of those lines, rounded to whole pixels.
TEST(DistanceGrid, LinePositionsKeepTheRemainderSign) {
    EXPECT_EQ(GridLinePositions(0.0, 80.0, 3), (std::vector<int>{0, 80, 160}));
    // 1000 lies 40 past a multiple of 80, so the first line is 80 - 40 = 40 pixels in and the next
    // is at 120.
    EXPECT_EQ(GridLinePositions(1000.0, 80.0, 2), (std::vector<int>{40, 120}));
    // An origin left of the reference: the remainder -30 becomes -29, so the lines on the
    // screen lie one pixel right of their true place (50 becomes 51).
    EXPECT_EQ(GridLinePositions(-30.0, 80.0, 3), (std::vector<int>{-28, 51, 131}));
    EXPECT_EQ(GridLinePositions(0.0, 5.0, 3), (std::vector<int>{0, 5, 10}));
    // A spacing of zero yields no lines, where a remainder by it would have no meaning.
    EXPECT_TRUE(GridLinePositions(0.0, 0.0, 3).empty());
    EXPECT_EQ(GridLineCount(160.0, 120.0, 40.0), 5);
    // The longer side decides: 300 / 40 = 7.5 counts as 8, plus one line for the start. Above, 160
    // / 40 = 4 gives 5.
    EXPECT_EQ(GridLineCount(100.0, 300.0, 40.0), 9);
}

TEST(SurveyGrid, SpacingAnchorAndLines) {
    EXPECT_DOUBLE_EQ(SurveySpacing(true, 60), 10.0);
    EXPECT_DOUBLE_EQ(SurveySpacing(false, 60), 4.625);
    EXPECT_DOUBLE_EQ(SurveySpacing(false, 30), 9.0);
    EXPECT_DOUBLE_EQ(SurveySpacing(false, 4), 9.0);

    // Bearing 0: the lattice point is the centre's offset cut toward zero to whole cells.
    EXPECT_EQ(SurveyAnchor({45, -33}, 1.0, 0.0, 2.0, 10.0), (IntPoint{40, -20}));
    // A cell is 10 m x 2 = 20 pixels. -45 is -2.25 cells and is cut to -2, giving -40; rounding
    // down would give -60. 19 is less than one cell and gives 0.
    EXPECT_EQ(SurveyAnchor({-45, 19}, 1.0, 0.0, 2.0, 10.0), (IntPoint{-40, 0}));

    const SurveyLines lines = SurveyLineOffsets(320, 240, 2.0, 10.0, false);
    EXPECT_EQ(lines.half, 240);
    // 240 / 20 = 12 cells fit in the half length. The lines run from cell -13 to cell 12, that is
    // from -260 to 240 in steps of 20, which makes 26.
    ASSERT_EQ(lines.offsets.size(), 26u); // m = 12
    for (std::size_t i = 0; i < lines.offsets.size(); ++i)
        EXPECT_EQ(lines.offsets[i], static_cast<int>(20 * i) - 260);
    // Course-up at zoom 60 adds no 0.5.
    EXPECT_EQ(SurveyLineOffsets(320, 240, 2.0, 4.625, false).offsets[2] -
                  SurveyLineOffsets(320, 240, 2.0, 4.625, true).offsets[2],
              1);
}

// Frame sizes are halved, then scaled: 501 / 2 x 2.0 = 501, and 2001 / 2 x 0.25 = 250.125 gives
// 250. Without a scale, 250.5 is cut to 250.
TEST(Frames, MapFrameAndDragSquare) {
    EXPECT_EQ(MapFrameHalfSide(501, 2.0), 501);
    EXPECT_EQ(MapFrameHalfSide(2001, 0.25), 250);
    EXPECT_EQ(MapFrameHalfMetres(501), 250);
    EXPECT_EQ(DragSquareHalfSide(2001, 0, 2.0), 401);
    EXPECT_EQ(DragSquareHalfSide(2001, 1, 2.0), 801);
    EXPECT_EQ(DragSquareHalfSide(2001, 2, 2.0), 2001);
    EXPECT_EQ(SquarePath({10, 20}, 5),
              (std::array<IntPoint, 5>{IntPoint{5, 15}, {15, 15}, {15, 25}, {5, 25}, {5, 15}}));
}

TEST(DepthLabels, FormatSizeStepAndPlacement) {
    // With setting 0 in metres the range decides: 30 gives whole numbers and 25 gives decimals.
    // The rows in feet are whole under either setting tested.
    const struct {
        int setting, minDepth, maxDepth;
        bool metric, whole;
    } formats[] = {{0, 0, 30, true, true},  {0, 0, 25, true, false}, {1, 0, 30, true, false},
                   {1, 0, 30, false, true}, {3, 0, 25, true, true},  {0, 5, 25, false, true}};
    for (const auto& f : formats)
        EXPECT_EQ(DepthLabelsWhole(f.setting, f.minDepth, f.maxDepth, f.metric), f.whole)
            << f.setting << " " << f.maxDepth;
    EXPECT_EQ(DepthLabelText(12.5, true), QStringLiteral("13"));
    EXPECT_EQ(DepthLabelText(7.3, false), QStringLiteral("7.3"));

    // From zoom 480 on no labels are drawn, although height and step still return their last
    // values, so a caller has to ask DepthLabelsAtZoom as well.
    const struct {
        int zoom, height, step;
        bool drawn;
    } zooms[] = {{4, 20, 1, true},   {15, 20, 1, true},  {30, 16, 1, true},   {60, 12, 1, true},
                 {120, 12, 2, true}, {240, 12, 4, true}, {480, 12, 4, false}, {3000, 12, 4, false}};
    for (const auto& z : zooms) {
        EXPECT_EQ(DepthLabelHeight(z.zoom), z.height) << z.zoom;
        EXPECT_EQ(DepthLabelStep(z.zoom), z.step) << z.zoom;
        EXPECT_EQ(DepthLabelsAtZoom(z.zoom), z.drawn) << z.zoom;
    }

    // The right and bottom edges count as on the screen; one pixel beyond them does not.
    EXPECT_TRUE(LabelOnScreen({320, 240}, 320, 240));
    EXPECT_TRUE(LabelOnScreen({0, 0}, 320, 240));
    EXPECT_FALSE(LabelOnScreen({321, 100}, 320, 240));
    EXPECT_FALSE(LabelOnScreen({100, 241}, 320, 240));
    EXPECT_FALSE(LabelOnScreen({-1, 100}, 320, 240));

    // Level text: half the width left, baseline dy = cy / 2 - h / 4 below the point.
    EXPECT_EQ(DepthLabelOrigin({100, 50}, 0.0, {20, 14}, 12), (IntPoint{90, 54}));
    // Turned a quarter: the text runs upward, so it starts below the point.
    EXPECT_EQ(DepthLabelOrigin({100, 50}, 900.0, {20, 14}, 12), (IntPoint{103, 60}));
    // Here 2 / 2 - 12 / 4 = -2, which is raised to 1, so the baseline stays below the point even
    // for very flat text.
    EXPECT_EQ(DepthLabelOrigin({100, 50}, 0.0, {20, 2}, 12), (IntPoint{90, 51})); // dy >= 1
}

TEST(Waypoints, TextBoxesMarksAndCollectCorners) {
    const IntPoint p{100, 50};
    // The box is the text size plus 2 pixels on each side, centred on the point: 20 + 2 across and
    // 8 + 2 down.
    EXPECT_EQ(NameOnlyBox(p, {40, 16}), (IntRect{78, 40, 122, 60}));
    // The left edge clears the mark, 4, 10 or 15 pixels from the point, while the right edge stays
    // 300 pixels from it. An icon also moves the box down by 5.
    EXPECT_EQ(NameBesideMark(p, 0, 0), (IntRect{104, 50, 400, 70})); // flag
    EXPECT_EQ(NameBesideMark(p, 0, 2), (IntRect{110, 50, 400, 70})); // symbol
    EXPECT_EQ(NameBesideMark(p, 0, 9), (IntRect{110, 50, 400, 70})); // no symbol
    EXPECT_EQ(NameBesideMark(p, 3, 0), (IntRect{115, 55, 400, 75})); // icon
    EXPECT_EQ(PickedMarkAt(p), (IntPoint{55, 38}));

    const std::vector<IntPoint> flag = FlagPath(p);
    EXPECT_EQ(flag.front(), (IntPoint{99, 50}));
    // The index is tied to the vertex order, so a vertex added earlier in the path moves the
    // pole's top away from 7.
    EXPECT_EQ(flag[7], (IntPoint{100, 30})); // top of the pole
    EXPECT_EQ(flag.back(), (IntPoint{100, 40}));

    // North-up, the corners are screen positions with a border of 21 pixels: 320 + 21 = 341 and
    // 240 + 21 = 261.
    const PixelCorners north = WaypointCollectCorners(320, 240, false);
    EXPECT_EQ(north.northWest, (IntPoint{-21, -21}));
    EXPECT_EQ(north.southEast, (IntPoint{341, 261}));
    EXPECT_FALSE(north.fromCentre);
    const PixelCorners turned = WaypointCollectCorners(320, 240, true);
    EXPECT_EQ(turned.northWest, (IntPoint{-240, -240}));
    EXPECT_EQ(turned.southEast, (IntPoint{240, 240}));
    // The flag tells the caller which origin the corners use: turned, they are offsets from the
    // centre, and reading them as screen positions would collect the wrong area.
    EXPECT_TRUE(turned.fromCentre);
}
