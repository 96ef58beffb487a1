/*
 * Checks how depth labels are placed on contour lines: their value, their number and spacing,
 * their angle and their final position. Small helpers build a depth grid and a set of lines
 * through cell centres, and tag the points so that a returned label tells which point it came
 * from. The view state, the points, the per-line counts and the level codes then go to the
 * placement functions, and the labels are read back through the tags. Grid depths are in
 * centimetres on cells one metre wide, with the second index growing southward.
 */
#include "engine/contour_labels.h"

#include "contour_test_grid.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace contourtest;

namespace {

// Owns the depth grid for the length of a test. The states it hands out hold only a raw pointer to
// that grid, so the LabelView has to outlive them.
struct LabelView {
    std::unique_ptr<CMapGrid> depth;

    explicit LabelView(std::unique_ptr<CMapGrid> g) : depth(std::move(g)) {}

    // The defaults, setting 2 in metric, mean a 1 m interval, so a level code of 2 reads as 1.0 m.
    contours::ContourViewState State(int setting = 2, int metric = 1) const {
        contours::ContourViewState v;
        v.depthGrid = depth.get();
        v.contourIntervalSetting = setting;
        v.metricDepth = metric;
        v.gridSize = depth->Size();
        v.origin = TestOrigin();
        return v;
    }
};

//! A grid whose depth grows southward by 1 cm per cell.
std::unique_ptr<CMapGrid> SlopingSouth(int n) {
    auto g = std::make_unique<CMapGrid>(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) (*g)[i][j] = 100 + j;
    return g;
}

//! A grid of `fill` with chosen cells set.
std::unique_ptr<CMapGrid> GridWith(int n, int32_t fill,
                                   const std::vector<std::pair<IntPoint, int32_t>>& cells) {
    auto g = FilledGrid(n, fill);
    // Cells are written after the fill and in list order, so a cell named twice keeps the later
    // value. Coordinates are not checked here and must lie inside the grid.
    for (const auto& [c, v] : cells) (*g)[c.x][c.y] = v;
    return g;
}

struct Line {
    std::vector<IntPoint> cells;
    int code = 2;
};

//! A set of lines through cell centres of a grid of size n.
CContourLineSet SetOf(const std::vector<Line>& lines, int n) {
    // All lines share one flat point array. pointCounts and levelCodes get one entry per line in
    // the same order, and the start of a line is found only by summing the counts before it.
    CContourLineSet set;
    for (const Line& line : lines) {
        int k = 0;
        for (const IntPoint& c : line.cells) {
            // The n given here must be the size of the grid under test, because the cell is taken
            // relative to the middle index (n - 1) / 2. Another size would shift the whole line.
            CKvrData p = PointOfCell(c.x, c.y, TestOrigin(), n);
            p.attr = 1000 + k; // marks the point the label was anchored at
            p.quality = 7;
            p.aux2 = 0.5;
            set.points.Add(p);
            ++k;
        }
        set.pointCounts.Add(static_cast<int>(line.cells.size()));
        set.levelCodes.Add(line.code);
    }
    return set;
}

//! A straight line from cell `from` with the given whole-metre steps along one axis.
std::vector<IntPoint> ContourLabelsStraight(IntPoint from, const std::vector<int>& steps,
                                            bool alongX) {
    // The start cell comes on top of the steps, so k steps give k + 1 points. Callers that want a
    // given number of points pass one step fewer.
    std::vector<IntPoint> cells{from};
    for (int s : steps) {
        IntPoint next = cells.back();
        (alongX ? next.x : next.y) += s;
        cells.push_back(next);
    }
    return cells;
}

std::vector<int> Steps(int count, int length) {
    // `count` steps adding up to `length` metres, the longer ones first.
    std::vector<int> steps;
    // Whole steps keep the points on cell centres, and the remainder goes to the first steps. For
    // 390 m in 29 steps, 390 / 29 is 13 with 13 left over: 13 steps of 14 m, then 16 of 13 m. A
    // count of zero would divide by zero.
    for (int k = 0; k < count; ++k) steps.push_back(length / count + (k < length % count ? 1 : 0));
    return steps;
}

// Runs one of the two placement functions on an empty label array. Without a state the 1 m metric
// default of the view is used; a test that changes unit or interval has to pass its own.
CKvrDataArray Place(const LabelView& view, const CContourLineSet& set, int spacing, bool image,
                    const contours::ContourViewState* state = nullptr) {
    CKvrDataArray labels;
    const contours::ContourViewState v = state ? *state : view.State();
    if (image)
        contours::PlaceImageDepthLabels(v, labels, set.points, set.pointCounts, set.levelCodes,
                                        spacing);
    else
        contours::PlaceDepthLabels(v, labels, set.points, set.pointCounts, set.levelCodes, spacing);
    return labels;
}

// Undoes the 1000 + k tag from SetOf. The index counts from the start of the label's own line, not
// of the set, and it only works while placement copies attr from the anchor point.
std::vector<int> AnchorIndexes(const CKvrDataArray& labels) {
    std::vector<int> idx;
    for (const CKvrData& l : labels) idx.push_back(l.attr - 1000);
    return idx;
}

} // namespace

TEST(LabelValue, DepthOfTheLevelCodeInTheDisplayUnit) {
    struct Case {
        int setting, metric, max, min, code;
        double value;
    };
    // The value is half the level code times the interval, so odd codes are possible. Code 6 at
    // 0.5 m gives 3 * 0.5 = 1.5. For the range choices the shallow end is added: a tenth of 5..25
    // m is 2 m, and code 3 gives 5 + 1.5 * 2 = 8.
    const std::vector<Case> cases = {
        {1, 1, 20, 0, 6, 1.5},   // 0.5 m
        {3, 1, 20, 0, 10, 10.0}, // 2 m
        {6, 0, 20, 0, 4, 60.0},  // 30 ft
        {2, 0, 20, 0, 10, 10.0}, // 2 ft
        {7, 1, 20, 0, 10, 5.0},  // labels take 1 m for the choices above 6 (tracing takes 2 m)
        {0, 1, 25, 5, 3, 8.0},   // a tenth of 5..25 m
        {-1, 0, 25, 5, 3, 8.0},
    };
    LabelView view(FilledGrid(3, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        contours::ContourViewState v = view.State(c.setting, c.metric);
        v.maxDepth = c.max;
        v.minDepth = c.min;
        EXPECT_DOUBLE_EQ(contours::LabelValue(v, c.code), c.value);
    }
}

TEST(PlaceImageDepthLabels, OneLabelPerSpacingAtMostOnePerTenPoints) {
    const int n = 1101;
    const int h = (n - 1) / 2;
    LabelView view(SlopingSouth(n));
    struct Case {
        const char* name;
        int points, length, spacing;
        std::vector<int> anchors;
    };
    // The count is the smaller of length / spacing and points / 10, but at least one from four
    // points up. The anchors are the middles of equal stretches: 25 points over 1000 m allow 5 by
    // length and 2 by points, so two stretches of 12 points give 6 and 18.
    const std::vector<Case> cases = {
        {"25 points, 1000 m: 5 by length, 2 by points", 25, 1000, 200, {6, 18}},
        {"100 points, 1000 m: 5 labels", 100, 1000, 200, {10, 30, 50, 70, 90}},
        {"4 points, 150 m: one label in the middle", 4, 150, 200, {2}},
        {"30 points, 390 m: one label", 30, 390, 200, {15}},
        {"15 points, 600 m: too few points for 2", 15, 600, 200, {7}},
        {"3 points: none", 3, 100, 200, {}},
        {"spacing 50: more labels", 100, 1000, 50, {5, 15, 25, 35, 45, 55, 65, 75, 85, 95}},
    };
    for (const Case& c : cases) {
        for (const bool alongX : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (alongX ? " east-west" : " north-south"));
            // Centres the line on the grid: with h = 550, a 1000 m line runs from cell 50 to 1050
            // and stays inside the 1101 cells. On the north-south lines both sides are equally
            // deep, and the labels are still expected.
            const IntPoint start =
                alongX ? IntPoint{h - c.length / 2, h} : IntPoint{h, h - c.length / 2};
            const CContourLineSet set = SetOf(
                {{ContourLabelsStraight(start, Steps(c.points - 1, c.length), alongX), 2}}, n);
            EXPECT_EQ(AnchorIndexes(Place(view, set, c.spacing, true)), c.anchors);
        }
    }
}

TEST(PlaceImageDepthLabels, ClosedRingGetsItsWesternmostInnerPoint) {
    const int n = 21;
    LabelView view(SlopingSouth(n));
    // The first point is the westernmost of all; of the inner ones, points 1 and 4 tie.
    const CContourLineSet set =
        SetOf({{{{5, 10}, {7, 7}, {10, 6}, {8, 12}, {7, 12}, {5, 10}}, 2}}, n);
    // Points 0 and 5 are the same place at x = 5 and do not compete. Among the inner points, 1 and
    // 4 share x = 7 and the earlier one wins. The ring is far shorter than the 200 m spacing but
    // still gets its label.
    EXPECT_EQ(AnchorIndexes(Place(view, set, 200, true)), (std::vector<int>{1}));
}

TEST(PlaceImageDepthLabels, TurnsTheTextSoDeeperWaterLiesToTheRight) {
    const int n = 21;
    // A line through C = (10, 10): P and Q are the points before and after it.
    const std::vector<IntPoint> north = {{10, 12}, {10, 11}, {10, 10}, {10, 9}};
    // Both lines have four points, so the anchor is index 2, the cell (10, 10). The direction
    // comes from the points at index 1 and 3.
    const std::vector<IntPoint> east = {{8, 10}, {9, 10}, {10, 10}, {11, 10}};
    struct Case {
        const char* name;
        std::vector<IntPoint> line;
        std::vector<std::pair<IntPoint, int32_t>> cells; // over a grid of 300
        std::optional<double> angle;
    };
    // Angles grow counter-clockwise from east: 0 for east, 900.456 for north, 1800.913 for a half
    // turn. Reversing north therefore only flips the sign. The right side decides first; when it
    // is empty or outside the grid the left side is used, and with neither the label is dropped.
    const std::vector<Case> cases = {
        {"north, deeper right (east): kept", north, {{{11, 10}, 400}}, 900.456},
        {"north, shallower right: reversed", north, {{{11, 10}, 200}}, -900.456},
        {"east, deeper right (south): kept", east, {{{10, 11}, 400}}, 0.0},
        {"east, shallower right: reversed", east, {{{10, 11}, 200}}, 1800.913},
        {"right empty, left deeper: reversed", north, {{{11, 10}, -1}, {{9, 10}, 400}}, -900.456},
        {"right empty, left shallower: kept", north, {{{11, 10}, -1}, {{9, 10}, 200}}, 900.456},
        {"both sides empty: dropped", north, {{{11, 10}, -1}, {{9, 10}, -1}}, {}},
        {"anchor outside the grid: dropped", {{10, 23}, {10, 22}, {10, 21}, {10, 20}}, {}, {}},
        {"right outside the grid, left empty: dropped",
         {{20, 12}, {20, 11}, {20, 10}, {20, 9}},
         {{{19, 10}, -1}},
         {}},
        {"neighbours on one metre: dropped", {{8, 10}, {9, 10}, {10, 10}, {9, 10}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelView view(GridWith(n, 300, c.cells));
        const CKvrDataArray labels = Place(view, SetOf({{c.line, 2}}, n), 200, true);
        // No angle in the case means that the label must be missing altogether, not merely
        // unturned.
        if (!c.angle) {
            EXPECT_TRUE(labels.empty());
            continue;
        }
        ASSERT_EQ(labels.GetSize(), 1);
        EXPECT_NEAR(labels[0].aux1, *c.angle, 0.001);
        EXPECT_EQ(labels[0].attr, 1002); // the anchor's fields are kept
        EXPECT_EQ(labels[0].quality, 7);
        EXPECT_EQ(labels[0].aux2, 0.5);
        EXPECT_EQ(labels[0].depth, 1.0); // code 2 at 1 m
        const CKvrData anchor = PointOfCell(10, 10, TestOrigin(), n);
        EXPECT_EQ(labels[0].lat, anchor.lat);
        EXPECT_EQ(labels[0].lon, anchor.lon);
    }
}

TEST(PlaceDepthLabels, MovesTheLabelTowardTheDepthOfItsLevel) {
    const int n = 21;
    const std::vector<IntPoint> east = {{8, 10}, {9, 10}, {10, 10}, {11, 10}};
    struct Case {
        const char* name;
        int metric, code;
        int32_t c, west, eastCell, north, south;
        IntPoint moveCm; // of the label from the anchor, y south
    };
    // The move is the share of the way to the deepest neighbour at which the label depth is
    // reached. From 250 cm toward 340 cm, a 300 cm label lies at 50 / 90 of one metre, so 56 cm
    // north. For 10 ft it is 4.8 / 10, so 48 cm.
    const std::vector<Case> cases = {
        {"3 m between 250 and 350 cm: halfway east", 1, 6, 250, 250, 350, 250, 250, {50, 0}},
        {"deepest neighbour north", 1, 6, 250, 250, 250, 340, 250, {0, -56}},
        {"west wins a tie", 1, 6, 250, 350, 350, 350, 350, {-50, 0}},
        {"cell already as deep as the label: stays", 1, 6, 300, 250, 350, 250, 250, {0, 0}},
        {"no neighbour deeper than the label: stays", 1, 6, 250, 250, 300, 250, 250, {0, 0}},
        {"10 ft is 304.8 cm: 0.48 m south", 0, 10, 300, 300, 300, 300, 310, {0, 48}},
        {"305 cm is deeper than 10 ft: stays", 0, 10, 305, 305, 305, 305, 315, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelView view(GridWith(n, 300,
                                {{{10, 10}, c.c},
                                 {{9, 10}, c.west},
                                 {{11, 10}, c.eastCell},
                                 {{10, 9}, c.north},
                                 {{10, 11}, c.south}}));
        const contours::ContourViewState v = view.State(2, c.metric);
        const CContourLineSet set = SetOf({{east, c.code}}, n);
        const CKvrDataArray labels = Place(view, set, 200, false, &v);
        ASSERT_EQ(labels.GetSize(), 1);
        const CKvrData anchor = PointOfCell(10, 10, TestOrigin(), n);
        // The scale of 100 yields whole centimetres rather than metres, which is fine enough to
        // tell 0.48 m from 0.5 m.
        const IntPoint move =
            coords::LatLonToLocal(labels[0].lat, labels[0].lon, anchor.lat, anchor.lon, 100.0);
        EXPECT_EQ(move, c.moveCm);

        // The image variant must ignore the same depths and leave the label exactly on its anchor
        // point.
        const CKvrDataArray image = Place(view, set, 200, true, &v);
        ASSERT_EQ(image.GetSize(), 1);
        EXPECT_EQ(image[0].lat, anchor.lat);
        EXPECT_EQ(image[0].lon, anchor.lon);
    }
}

TEST(MakeContourLabelPoints, OnePointPerLineWithTheLineDepth) {
    const int n = 21;
    LabelView view(SlopingSouth(n));
    const CContourLineSet set = SetOf({{{{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}, 4},
                                       {{{7, 7}, {5, 9}, {6, 11}, {5, 12}, {7, 7}}, 6},
                                       {{{1, 15}, {2, 15}, {3, 15}}, 8},
                                       {{{9, 9}, {9, 9}}, 2}},
                                      n);
    CKvrDataArray labels;
    labels.Add(CKvrData()); // appended to, not replaced
    contours::MakeContourLabelPoints(view.State(), labels, set.points, set.pointCounts,
                                     set.levelCodes);
    // One label was there before and four lines add one apiece. The first entry carries no tag, so
    // the index check skips it, and the loop below reads from k + 1. Unlike the spaced placement,
    // lines of three and two points get a label here.
    ASSERT_EQ(labels.GetSize(), 5);
    // Open: the middle point; closed: the westernmost, the earlier of equal ones; short lines too.
    EXPECT_EQ(AnchorIndexes({labels.begin() + 1, labels.end()}), (std::vector<int>{2, 1, 1, 0}));
    const std::vector<double> depths = {2.0, 3.0, 4.0, 1.0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(labels[static_cast<std::size_t>(k + 1)].depth,
                  depths[static_cast<std::size_t>(k)]);
        EXPECT_EQ(labels[static_cast<std::size_t>(k + 1)].quality, 7);
        EXPECT_EQ(labels[static_cast<std::size_t>(k + 1)].aux1, 0.0);
    }
}

TEST(PlaceDepthLabels, CountsBeyondThePointsAreRefused) {
    LabelView view(SlopingSouth(21));
    CContourLineSet set = SetOf({{{{2, 2}, {3, 2}, {4, 2}, {5, 2}}, 2}}, 21);
    // The line has only four points, so a count of 9 would read past the end of the point array;
    // the call has to throw instead.
    set.pointCounts[0] = 9;
    CKvrDataArray labels;
    EXPECT_THROW(contours::PlaceDepthLabels(view.State(), labels, set.points, set.pointCounts,
                                            set.levelCodes, 200),
                 std::out_of_range);
    // The count is made right again so that the missing level code is the only thing left to cause
    // the exception.
    set.pointCounts[0] = 4;
    set.levelCodes.RemoveAll();
    EXPECT_THROW(contours::MakeContourLabelPoints(view.State(), labels, set.points, set.pointCounts,
                                                  set.levelCodes),
                 std::out_of_range);
}
