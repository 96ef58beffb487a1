/*
 * Checks picking a contour by a click on the map: the value at the click is rounded to a level,
 * the level is traced, and the line nearest to the click becomes the selection. The tests go from
 * the inside out, first the rounding, then the choice among traced lines, then PickContourAt with
 * a whole view state. Text tables supply the grids, and a work grid of the same size goes with
 * each. The result flags matter as much as the points, since a pick may count as traced and still
 * show nothing.
 */
#include "engine/contour_pick.h"

#include "contour_test_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace contourtest;

TEST(PickLevel, RoundsTheClickedValueToTheNearestLevelShown) {
    struct Case {
        const char* name;
        bool depth;
        int setting;
        bool metric;
        int max, min;
        bool iso, black;
        int value;
        // Empty when no level can be chosen. Levels are in hundredths of a metre on a depth grid,
        // the same unit as the clicked value.
        std::optional<int> threshold; // level in grid units
    };
    // Levels are base plus whole intervals, and an exact half goes down. For 5..25 m the interval
    // is 2 m, so 650 lies 0.75 of an interval above 500 and gives 700. At 400 it is exactly half
    // below, which rounds under the base and gives no level, while 401 still rounds up to 500. In
    // feet, 10 ft is 304.8 cm and is stored as 304.
    const std::vector<Case> cases = {
        {"1 m, halfway gives the lower", true, 2, true, 20, 0, true, false, 250, 200},
        {"1 m, above halfway", true, 2, true, 20, 0, true, false, 251, 300},
        {"1 m, below halfway", true, 2, true, 20, 0, true, false, 249, 200},
        {"black lines count as shown", true, 2, true, 20, 0, false, true, 251, 300},
        {"1 ft: 984 hundredths give 10 ft", true, 1, false, 60, 0, true, false, 300, 304},
        {"no lines shown: a twentieth of the range", true, 3, true, 20, 0, false, false, 330, 300},
        {"range choice, lines shown: a tenth from the shallow end", true, 0, true, 25, 5, true,
         false, 650, 700},
        {"range choice, just above the base", true, 0, true, 25, 5, true, false, 590, 500},
        {"bottom-type layer, no lines: a twentieth", false, 3, false, 100, 0, false, false, 2600,
         2500},
        {"half an interval below the base: no level", true, 0, true, 25, 5, true, false, 400, {}},
        {"less than half below the base: the base", true, 0, true, 25, 5, true, false, 401, 500},
        {"equal ends of the range: no level", true, 0, true, 5, 5, true, false, 500, {}},
        {"reversed range: no level", false, 0, true, 5, 10, true, false, 500, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // When neither kind of line is shown, the setting is not used. Setting 3 would mean 2 m
        // and turn 330 into 400, but a twentieth of 0..20 m is 1 m, hence 300.
        const contours::LevelScale levels =
            contours::PickLevels(c.depth, c.setting, c.metric, c.max, c.min, c.iso, c.black);
        // The trace itself needs a grid; a flat one gives no line but stores the threshold.
        auto grid = FilledGrid(5, c.value);
        CMapGrid work(5);
        CContourLineSet set;
        // A value no level in the table can have, so an untouched threshold can be told from a
        // stored one.
        int threshold = -12345;
        const bool picked = contours::TraceLevelAt(*grid, work, {WholeGrid(5), TestOrigin(), 0},
                                                   levels, TestOrigin(), c.value, set, &threshold);
        // The return value says whether a level was found, not whether a line was: the flat grid
        // returns true for a valid level although the set stays empty.
        EXPECT_EQ(picked, c.threshold.has_value());
        EXPECT_EQ(threshold, c.threshold.value_or(-12345));
        EXPECT_EQ(set.GetLineCount(), 0);
    }
}

namespace {

// Two pits deeper than 1 m in a flat bottom of 1 m: each gives a ring of the 1 m level.
const char* const kTwoPits = "100 100 100 100 100 100 100 100 100 100 100 100 100\n"
                             "100 100 100 100 100 100 100 100 100 100 100 100 100\n"
                             "100 100 100 100 100 100 100 100 100 100 100 100 100\n"
                             "100 100 100 300 300 100 100 100 100 100 100 100 100\n"
                             "100 100 100 300 300 100 100 100 100 100 100 100 100\n"
                             "100 100 100 100 100 100 100 100 100 100 100 100 100\n"
                             "100 100 100 100 100 100 100 100 100 100 100 100 100\n"
                             "100 100 100 100 100 100 100 100 100 100 100 100 100\n"
                             "100 100 100 100 100 100 100 100 300 300 100 100 100\n"
                             "100 100 100 100 100 100 100 100 300 300 100 100 100\n"
                             "100 100 100 100 100 100 100 100 100 100 100 100 100\n"
                             "100 100 100 100 100 100 100 100 100 100 100 100 100\n"
                             "100 100 100 100 100 100 100 100 100 100 100 100 100\n";

// Bundles the traced set with the threshold used, so a test can check the chosen level apart from
// the geometry.
struct PickLines {
    CContourLineSet set;
    int threshold = 0;
};

// The value to trace is passed separately from the click, which only serves to pick the nearest
// line. A fresh work grid per call keeps one trace from seeing the marks of another.
PickLines TraceAt(const CMapGrid& grid, const CKvrData& click, int value) {
    PickLines r;
    CMapGrid work(grid.Size());
    contours::TraceLevelAt(grid, work, {WholeGrid(grid.Size()), TestOrigin(), 0}, {1.0, 100, 0},
                           click, value, r.set, &r.threshold);
    return r;
}

} // namespace

TEST(TraceLevelAt, KeepsTheLineNearestToTheClick) {
    auto grid = GridFromTable(kTwoPits);
    const int n = grid->Size();
    struct Case {
        const char* name;
        CKvrData click;
        int ringCentreX;
    };
    // Both pits give a ring of the same level, so only the distance to the click can decide. The
    // expected number is the left column of the pit, 3 or 8.
    const std::vector<Case> cases = {
        {"beside the second pit", PointOfCell(10, 8, TestOrigin(), n), 8},
        {"beside the first pit", PointOfCell(2, 4, TestOrigin(), n), 3},
        // Beyond N * N from every point both lines count N * N: the first traced stays.
        {"far away: the first in scan order", PointOfCell(5000, 5000, TestOrigin(), n), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PickLines r = TraceAt(*grid, c.click, 100);
        EXPECT_EQ(r.threshold, 100);
        ASSERT_EQ(r.set.GetLineCount(), 1);
        ASSERT_EQ(r.set.levelCodes.GetSize(), 1);
        EXPECT_EQ(r.set.levelCodes[0], contours::kShorelineCode);
        // The total equals the count of the one line left, so the points of the ring that was not
        // chosen must be gone too, not just its count.
        EXPECT_EQ(r.set.points.GetSize(), r.set.pointCounts[0]);
        EXPECT_TRUE(IsClosedLine(LineOf(r.set, 0)));
        // Starts outside the grid on both sides, so the first cell sets both limits.
        int minX = n, maxX = -1;
        for (const IntPoint& cell : CellsOfLine(r.set, 0, TestOrigin(), n)) {
            minX = std::min(minX, cell.x);
            maxX = std::max(maxX, cell.x);
        }
        // The line may run on the shallow cells around the pit, for example columns 2 to 5 around
        // pit columns 3 and 4, so only bounds are checked. With a width of at most 3, a ring
        // reaching column 3 or less ends at 6 at most, and cannot pass for the one that must reach
        // 9.
        EXPECT_LE(minX, c.ringCentreX);
        EXPECT_GE(maxX, c.ringCentreX + 1);
        EXPECT_LE(maxX - minX, 3);
    }
}

TEST(TraceLevelAt, CellsAtTheThresholdLieOnTheShallowSide) {
    // A step from 2 m to 3 m picked at 2 m: the 2 m cells carry the line, the 3 m cells do not.
    auto grid = GridFromTable(". . . . . . .\n"
                              ". 200 200 300 300 300 .\n"
                              ". 200 200 300 300 300 .\n"
                              ". 200 200 300 300 300 .\n"
                              ". 200 200 300 300 300 .\n"
                              ". 200 200 300 300 300 .\n"
                              ". . . . . . .\n");
    // The origin is the middle cell (3, 3), which holds 300. The threshold still comes out as 200
    // because the passed value counts here, not the depth under the click.
    const PickLines r = TraceAt(*grid, TestOrigin(), 200);
    EXPECT_EQ(r.threshold, 200);
    ASSERT_EQ(r.set.GetLineCount(), 1);
    for (const IntPoint& cell : CellsOfLine(r.set, 0, TestOrigin(), 7)) EXPECT_EQ(cell.x, 2);
}

namespace {

// Holds the grids that a view state points into, so it must live as long as the states made from
// it. The hardness and work grids are fixed at 9 cells, so the table has to be 9 x 9 as well.
struct PickView {
    std::unique_ptr<CMapGrid> depth;
    std::unique_ptr<CMapGrid> hardness = FilledGrid(9, 500);
    CMapGrid work{9};

    explicit PickView(const char* table) : depth(GridFromTable(table)) {}

    // Not const because the state gets a writable pointer to the work grid. Copies of the state
    // share that grid and the depth grid. The active grid is the depth grid until a test replaces
    // it.
    contours::ContourViewState State() {
        contours::ContourViewState v;
        v.depthGrid = depth.get();
        v.activeGrid = depth.get();
        v.workGrid = &work;
        v.contourIntervalSetting = 2; // 1 m, lines shown
        v.isoLines2D = 1;
        v.gridSize = depth->Size();
        v.activeWindow = WholeGrid(depth->Size());
        v.origin = TestOrigin();
        return v;
    }
};

// A shallow bump whose edge the tracer walks counter-clockwise.
const char* const kBump = "300 300 300 300 300 300 300 300 300\n"
                          "300 300 300 300 300 300 300 300 300\n"
                          "300 300 300 300 300 300 300 300 300\n"
                          "300 300 300 300 300 300 300 300 300\n"
                          "300 300 300 300 100 300 300 300 300\n"
                          "300 300 300 300 100 100 100 300 300\n"
                          "300 300 300 300 300 100 300 300 300\n"
                          "300 300 300 300 300 300 300 300 300\n"
                          "300 300 300 300 300 300 300 300 300\n";

// A pit whose ring the tracer walks clockwise.
const char* const kPit = "100 100 100 100 100 100 100 100 100\n"
                         "100 100 100 100 100 100 100 100 100\n"
                         "100 100 100 100 100 100 100 100 100\n"
                         "100 100 100 300 300 300 100 100 100\n"
                         "100 100 100 300 300 300 100 100 100\n"
                         "100 100 100 300 300 300 100 100 100\n"
                         "100 100 100 100 100 100 100 100 100\n"
                         "100 100 100 100 100 100 100 100 100\n"
                         "100 100 100 100 100 100 100 100 100\n";

// A bent edge: an open line that keeps its corner.
const char* const kEdge = ". . . . . . . . .\n"
                          ". 100 100 100 100 300 300 300 .\n"
                          ". 100 100 100 100 300 300 300 .\n"
                          ". 100 100 100 100 300 300 300 .\n"
                          ". 100 100 100 100 300 300 300 .\n"
                          ". 100 100 100 100 300 300 300 .\n"
                          ". 100 100 100 100 100 100 100 .\n"
                          ". 100 100 100 100 100 100 100 .\n"
                          ". . . . . . . . .\n";

} // namespace

TEST(PickContourAt, ShowsClosedLinesClockwiseAndKeepsTheTracerOrderOtherwise) {
    struct Case {
        const char* name;
        const char* table;
        int clickI;
        bool reversed;
        bool open;
    };
    // The clicked cells all hold 100, in row 4, which is also the value handed to TraceContourAt.
    // Both calls therefore aim at the same 1 m level.
    const std::vector<Case> cases = {
        {"bump traced counter-clockwise is reversed", kBump, 4, true, false},
        {"pit traced clockwise stays", kPit, 2, false, false},
        {"open line stays", kEdge, 4, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickView view(c.table);
        const CKvrData click = PointOfCell(c.clickI, 4, TestOrigin(), 9);

        // Traces the line first in the tracer's own order, as the reference for the pick. Both
        // calls use the same work grid, so the second trace must not depend on what the first left
        // there.
        CContourLineSet traced;
        int level = 0;
        ASSERT_TRUE(
            contours::TraceContourAt(view.State(), *view.depth, traced, click, 100, &level));
        EXPECT_EQ(level, 100);

        CKvrDataArray selected(3); // whatever was selected before goes
        const contours::ContourPick pick = contours::PickContourAt(view.State(), click, selected);
        EXPECT_TRUE(pick.traced);
        ASSERT_TRUE(pick.shown);
        EXPECT_EQ(pick.level, 100);
        // Stops the test on a size mismatch, since the loop below indexes both arrays together.
        ASSERT_EQ(selected.GetSize(), traced.points.GetSize());
        const bool closed = IsClosedLine({selected.begin(), selected.end()});
        EXPECT_EQ(closed, !c.open);
        // Turning is defined only for a ring; the open line is checked just for keeping the
        // tracer's order.
        if (closed) {
            EXPECT_TRUE(coords::IsLineClockwise(selected, 0, selected.GetSize()));
        }
        // Works on a copy, so the reference is reversed only where the tracer walked the ring
        // counter-clockwise. The positions are compared exactly: a pick may change the order of
        // the points but not move them.
        std::vector<CKvrData> expected(traced.points.begin(), traced.points.end());
        if (c.reversed) std::reverse(expected.begin(), expected.end());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(selected[k].lat, expected[k].lat);
            EXPECT_EQ(selected[k].lon, expected[k].lon);
            EXPECT_EQ(selected[k].depth, 1.0); // the level in metres
        }
    }
}

// Covers an empty cell inside the grid (column 0 of the table), one beyond the east side and one
// north of row 0. All three end before tracing, and the old selection must survive, unlike the
// case where a cell has data but no level.
TEST(PickContourAt, EmptyOrOutsideCellsPickNothing) {
    PickView view(kEdge);
    CKvrDataArray selected(2);
    for (const CKvrData& click :
         {PointOfCell(0, 4, TestOrigin(), 9), PointOfCell(20, 4, TestOrigin(), 9),
          PointOfCell(4, -3, TestOrigin(), 9)}) {
        const contours::ContourPick pick = contours::PickContourAt(view.State(), click, selected);
        EXPECT_FALSE(pick.traced);
        EXPECT_FALSE(pick.shown);
        EXPECT_EQ(selected.GetSize(), 2); // untouched: the view only hides it
    }
}

TEST(PickContourAt, NoLevelOrNoLineHidesTheSelection) {
    struct Case {
        const char* name;
        int setting, max, min, layer;
    };
    // The clicked cell lies in the pit and holds 300. In the second case the base is 5 m and the
    // interval 2 m, so the click is a full interval too shallow. The third case uses the
    // bottom-type layer, where the colour range 20 to 10 has its ends swapped.
    const std::vector<Case> cases = {
        {"interval 0: equal ends of the depth range", 0, 5, 5, 0},
        {"click half an interval or more below the base", 0, 25, 5, 0},
        {"bottom-type range reversed", 2, 20, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickView view(kPit);
        contours::ContourViewState v = view.State();
        v.contourIntervalSetting = c.setting;
        v.maxDepth = c.max;
        v.minDepth = c.min;
        v.displayLayer = c.layer;
        v.activeGrid = view.hardness.get();
        v.colorRangeMax = 10;
        v.colorRangeMin = 20;
        // A known value in the work grid shows later whether tracing began; without a level it
        // must not be touched.
        view.work.Fill(7);
        CKvrDataArray selected(2);
        const contours::ContourPick pick =
            contours::PickContourAt(v, PointOfCell(4, 4, TestOrigin(), 9), selected);
        // The click did hit a cell with data, so traced is true; it does not mean that a level or
        // a line was found. Here the old selection is cleared.
        EXPECT_TRUE(pick.traced);
        EXPECT_FALSE(pick.shown);
        EXPECT_TRUE(selected.IsEmpty());
        EXPECT_EQ(view.work[4][4], 7); // nothing was marked
    }

    // A level with a one-cell line: two points come back, which the view does not show.
    PickView single("100 100 100 100 100 100 100 100 100\n"
                    "100 100 100 100 100 100 100 100 100\n"
                    "100 100 100 100 100 100 100 100 100\n"
                    "100 100 100 100 100 100 100 100 100\n"
                    "100 100 100 100 300 100 100 100 100\n"
                    "100 100 100 100 100 100 100 100 100\n"
                    "100 100 100 100 100 100 100 100 100\n"
                    "100 100 100 100 100 100 100 100 100\n"
                    "100 100 100 100 100 100 100 100 100\n");
    // Starts empty, so the two points counted at the end can only come from this pick.
    CKvrDataArray selected;
    const contours::ContourPick pick =
        contours::PickContourAt(single.State(), PointOfCell(3, 4, TestOrigin(), 9), selected);
    EXPECT_TRUE(pick.traced);
    EXPECT_FALSE(pick.shown);
    // The short line stays in the array although it is not shown. Code that uses a pick has to go
    // by the shown flag, not by whether the array is empty.
    EXPECT_EQ(selected.GetSize(), 2);
}

// On a layer other than depth, the level comes from the colour range and the active grid. A
// twentieth of 0..20 is 1, so the clicked value of 100 is itself a level.
TEST(PickContourAt, BottomTypeLayerPicksOnItsGridWithDepthZero) {
    PickView view(kPit);
    contours::ContourViewState v = view.State();
    v.displayLayer = 1;
    v.activeGrid = view.depth.get(); // the layer shown has the pit too
    v.colorRangeMax = 20;
    v.colorRangeMin = 0; // no lines shown on a layer: a twentieth, 100
    v.isoLines2D = 0;
    CKvrDataArray selected;
    const contours::ContourPick pick =
        contours::PickContourAt(v, PointOfCell(2, 4, TestOrigin(), 9), selected);
    // Also guards the loop at the end, which would pass without checking anything if no points
    // came back.
    ASSERT_TRUE(pick.shown);
    EXPECT_EQ(pick.level, 100);
    // The level of such a layer is no depth, so the points carry 0 instead of the 1.0 that the
    // same pit gives on the depth layer.
    for (const CKvrData& p : selected) EXPECT_EQ(p.depth, 0.0);
}
