#include "engine/contour_tracing.h"

#include "contour_test_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace contourtest;
using contours::kNoMark;

namespace {

bool operator==(const std::vector<IntPoint>& a, const std::vector<IntPoint>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!(a[k] == b[k])) return false;
    return true;
}

std::string Describe(const std::vector<IntPoint>& cells) {
    std::string s;
    for (const IntPoint& c : cells)
        s += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    return s;
}

//! Traces the marks of a table (blank "." = no mark) over the whole grid.
CContourLineSet TraceMarks(const std::string& marks, bool simplify, int tilt = 0) {
    auto work = GridFromTable(marks, kNoMark);
    CContourLineSet set;
    contours::TraceMarkedLines(*work, {WholeGrid(work->Size()), TestOrigin(), tilt}, simplify, set);
    return set;
}

} // namespace

TEST(TraceMarkedLines, FollowsRunsSweepsAndWalksBackward) {
    struct Case {
        const char* name;
        std::string marks;
        std::vector<IntPoint> cells; // cells of the smoothed points, in line order
        bool closed;
    };
    const std::vector<Case> cases = {
        {"run of five: open, west to east",
         ". . . . . . .\n"
         ". 4 4 4 4 4 .\n"
         ". . . . . . .\n"
         ". . . . . . .\n"
         ". . . . . . .\n"
         ". . . . . . .\n"
         ". . . . . . .\n",
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}},
         false},
        {"backward walk goes before the start",
         ". . . . . . .\n"
         ". . . . . . .\n"
         ". . . . 6 6 6\n"
         ". . . 6 . . .\n"
         ". . 6 . . . .\n"
         ". . . . . . .\n"
         ". . . . . . .\n",
         {{2, 4}, {3, 3}, {4, 2}, {5, 2}, {6, 2}},
         false},
        {"east then south along an L",
         ". . . . . . .\n"
         ". 2 2 2 2 2 .\n"
         ". . . . . 2 .\n"
         ". . . . . 2 .\n"
         ". . . . . 2 .\n"
         ". . . . . 2 .\n"
         ". . . . . . .\n",
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CContourLineSet set = TraceMarks(c.marks, false);
        ASSERT_EQ(set.GetLineCount(), 1);
        EXPECT_EQ(set.levelCodes[0],
                  GridFromTable(c.marks, kNoMark)->operator[](c.cells[0].x)[c.cells[0].y]);
        const std::vector<IntPoint> cells = CellsOfLine(set, 0, TestOrigin(), 7);
        EXPECT_TRUE(cells == c.cells) << Describe(cells);
        EXPECT_EQ(IsClosedLine(LineOf(set, 0)), c.closed);
    }
}

TEST(TraceMarkedLines, ClosesShortRunsAndRings) {
    struct Case {
        const char* name;
        std::string marks;
        bool simplify;
        int count;
    };
    const std::vector<Case> cases = {
        {"run of four: ends 3 cells apart pass the closure test",
         ". . . . . .\n"
         ". 8 8 8 8 .\n"
         ". . . . . .\n"
         ". . . . . .\n"
         ". . . . . .\n"
         ". . . . . .\n",
         false, 5},
        {"ring around one cell: the walk comes back, first point repeated",
         ". . . . . .\n"
         ". . . . . .\n"
         ". . . 8 . .\n"
         ". . 8 . 8 .\n"
         ". . . 8 . .\n"
         ". . . . . .\n",
         false, 5},
        {"start with east and south marked, south-east not",
         ". . . . . .\n"
         ". 8 8 . . .\n"
         ". 8 . . . .\n"
         ". . . . . .\n"
         ". . . . . .\n"
         ". . . . . .\n",
         false, 4},
        {"single cell: two equal points", ". . .\n. 8 .\n. . .\n", true, 2},
        {"ring thinned to two equal points",
         ". . . . . .\n"
         ". . . . . .\n"
         ". . . 8 . .\n"
         ". . 8 . 8 .\n"
         ". . . 8 . .\n"
         ". . . . . .\n",
         true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CContourLineSet set = TraceMarks(c.marks, c.simplify);
        ASSERT_EQ(set.GetLineCount(), 1);
        EXPECT_EQ(set.pointCounts[0], c.count);
        EXPECT_TRUE(IsClosedLine(LineOf(set, 0)));
    }
}

TEST(TraceMarkedLines, TwoCellsEndAtTheSmoothedPointOfBoth) {
    // S, E, S closed; smoothing gives (S + 2E) / 3 at both ends, and thinning keeps two equal points.
    const CContourLineSet set = TraceMarks(". . . .\n. 8 8 .\n. . . .\n. . . .\n", true);
    ASSERT_EQ(set.GetLineCount(), 1);
    ASSERT_EQ(set.pointCounts[0], 2);
    const CKvrData start = PointOfCell(1, 1, TestOrigin(), 4);
    for (const CKvrData& p : LineOf(set, 0)) {
        const IntPoint cm = coords::LatLonToLocal(p.lat, p.lon, start.lat, start.lon, 100.0);
        EXPECT_EQ(cm.x, 67);
        EXPECT_EQ(cm.y, 0);
    }
}

TEST(TraceMarkedLines, UsesEveryMarkOnceAndLeavesNoMark) {
    auto work = GridFromTable(". . . . . .\n"
                              ". 2 2 . 4 .\n"
                              ". . 2 . 4 .\n"
                              ". 4 . . 4 .\n"
                              ". 4 4 . . .\n"
                              ". . . . . .\n",
                              kNoMark);
    CContourLineSet set;
    contours::TraceMarkedLines(*work, {WholeGrid(6), TestOrigin(), 0}, false, set);
    // Scan order: north to south, each row west to east.
    ASSERT_EQ(set.GetLineCount(), 3);
    EXPECT_EQ(set.levelCodes[0], 2);
    EXPECT_EQ(set.levelCodes[1], 4);
    EXPECT_EQ(set.levelCodes[2], 4);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_EQ((*work)[i][j], kNoMark);
}

TEST(TraceMarkedLines, TiltSetsTheThinningTolerance) {
    // A straight run with a stretch shifted one cell: after smoothing the shifted points lie 33 cm off
    // the run, and only the middle one of the three on the shifted stretch lies exactly on a chord.
    const std::string marks = ". . . . . . . . .\n"
                              ". . . . . . . . .\n"
                              ". . . . . . . . .\n"
                              ". 2 2 2 . 2 2 2 .\n"
                              ". . . . 2 . . . .\n"
                              ". . . . . . . . .\n"
                              ". . . . . . . . .\n"
                              ". . . . . . . . .\n"
                              ". . . . . . . . .\n";
    struct Case {
        int tilt;
        int count;
    };
    for (const Case c :
         {Case{0, 2}, Case{99, 2}, Case{100, 6}, Case{130, 3}, Case{300, 2}, Case{301, 2}}) {
        SCOPED_TRACE(c.tilt);
        const CContourLineSet set = TraceMarks(marks, true, c.tilt);
        ASSERT_EQ(set.GetLineCount(), 1);
        EXPECT_EQ(set.pointCounts[0], c.count);
    }
    EXPECT_EQ(contours::ThinningTolerance(100), 0);
    EXPECT_EQ(contours::ThinningTolerance(300), 200);
    EXPECT_EQ(contours::ThinningTolerance(99), 50);
}

TEST(TraceMarkedLines, ScansOnlyTheWindowButFollowsBeyondIt) {
    auto work = GridFromTable(". . . . . . . .\n"
                              ". . . . . . . .\n"
                              ". . 6 6 6 6 6 .\n"
                              ". . . . . . . .\n"
                              ". . . . . . . .\n"
                              ". 6 . . . . . .\n"
                              ". . . . . . . .\n"
                              ". . . . . . . .\n",
                              kNoMark);
    CContourLineSet set;
    // First index 3..4 only: the run is found from (3, 2) and followed east past the window; the
    // backward walk takes (2, 2); the lone mark at (1, 5) is outside and stays.
    contours::TraceMarkedLines(*work, {{3, 5, 0, 8}, TestOrigin(), 0}, false, set);
    ASSERT_EQ(set.GetLineCount(), 1);
    EXPECT_EQ(set.pointCounts[0], 5);
    EXPECT_EQ(CellsOfLine(set, 0, TestOrigin(), 8).front(), (IntPoint{2, 2}));
    EXPECT_EQ((*work)[1][5], 6);
}

namespace {

//! Codes of the lines traced from a grid at the given levels.
std::vector<int> TracedCodes(const CMapGrid& grid, const contours::LevelScale& levels,
                             bool passes) {
    CMapGrid work(grid.Size());
    CContourLineSet set;
    const contours::TraceFrame frame{WholeGrid(grid.Size()), TestOrigin(), 0};
    if (passes)
        contours::TraceGridInPasses(grid, work, frame, levels, true, false, set);
    else
        contours::TraceGrid(grid, work, frame, levels, true, false, set);
    return {set.levelCodes.begin(), set.levelCodes.end()};
}

std::unique_ptr<CMapGrid> PairGrid(int low, int high) {
    auto g = FilledGrid(5, MAPGRID_EMPTY);
    (*g)[2][2] = low;
    (*g)[3][2] = high;
    return g;
}

} // namespace

TEST(TraceGrid, MarksTheLowerCellWithTheCodeOfTheLowestLevelAbove) {
    struct Case {
        double f;
        int interval, base, low, high;
        std::optional<int> code;
    };
    const std::vector<Case> cases = {
        {1.0, 100, 0, 350, 620, 8},  // levels 4, 5 and 6 m pass between: only 4 m is marked
        {1.0, 100, 0, 99, 100, 2},   // a cell at a level lies on its upper side
        {1.0, 100, 0, 100, 199, {}}, // same class: no line
        {1.0, 100, 0, 0, 50, {}},
        {3.28084, 200, 0, 300, 320, 10}, // feet: 984 and 1050 hundredths of a foot, level 10 ft
        {1.0, 200, 500, 650, 750, 2},    // base 5 m: level 1 is 7 m
        {1.0, 200, 500, 350, 550, 0},    // one interval below the base still classifies
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " next to " + std::to_string(c.high));
        const std::vector<int> codes =
            TracedCodes(*PairGrid(c.low, c.high), {c.f, c.interval, c.base}, false);
        if (c.code) {
            ASSERT_EQ(codes.size(), 1u);
            EXPECT_EQ(codes[0], *c.code);
        } else {
            EXPECT_TRUE(codes.empty());
        }
    }
}

TEST(TraceGridInPasses, TracesEveryLevelBetweenTwoCellsInPassOrder) {
    // 350 cm next to 620 cm at 1 m: levels 4, 5 and 6 m pass between. Pass 0 holds 5 m (code 10),
    // pass 1 holds 6 m (12), pass 4 holds 4 m (8); the single marking keeps only the lowest.
    EXPECT_EQ(TracedCodes(*PairGrid(350, 620), {1.0, 100, 0}, true), (std::vector<int>{10, 12, 8}));
    EXPECT_EQ(TracedCodes(*PairGrid(350, 620), {1.0, 100, 0}, false), (std::vector<int>{8}));

    // A steep slope along a column: the higher levels of the single marking are broken there.
    auto slope = GridFromTable(". . . . . . .\n"
                               ". 50 50 350 350 350 .\n"
                               ". 50 50 350 350 350 .\n"
                               ". 50 50 350 350 350 .\n"
                               ". 50 50 350 350 350 .\n"
                               ". 50 50 350 350 350 .\n"
                               ". . . . . . .\n");
    EXPECT_EQ(TracedCodes(*slope, {1.0, 100, 0}, false), (std::vector<int>{2}));
    EXPECT_EQ(TracedCodes(*slope, {1.0, 100, 0}, true), (std::vector<int>{2, 4, 6}));
    // A base above 0 numbers the levels of the passes like the single marking does.
    EXPECT_EQ(TracedCodes(*PairGrid(650, 1150), {1.0, 200, 500}, true),
              (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(TracedCodes(*PairGrid(650, 1150), {1.0, 200, 500}, false), (std::vector<int>{2}));
}

TEST(TraceGrid, IntervalOfZeroOrLessTracesNothing) {
    auto grid = PairGrid(350, 620);
    for (int interval : {0, -100}) {
        CMapGrid work(5);
        work.Fill(7);
        CContourLineSet set;
        const contours::TraceFrame frame{WholeGrid(5), TestOrigin(), 0};
        contours::TraceGrid(*grid, work, frame, {1.0, interval, 0}, true, false, set);
        contours::TraceGridInPasses(*grid, work, frame, {1.0, interval, 0}, true, false, set);
        EXPECT_EQ(set.GetLineCount(), 0);
        EXPECT_TRUE(set.points.empty());
        EXPECT_EQ(work[2][2], 7);
    }
}

TEST(TraceGrid, ShorelineRunsAlongTheEdgeOfTheDataAndTheRing) {
    // Data up to index 1 and N - 2: the outer ring counts as empty. The 1-cell island is dropped.
    auto grid = FilledGrid(9, 300);
    (*grid)[4][4] = MAPGRID_EMPTY;
    CMapGrid work(9);
    CContourLineSet set;
    contours::TraceGrid(*grid, work, {WholeGrid(9), TestOrigin(), 0}, {1.0, 0, 0}, false, true,
                        set);
    // The edge along the ring (24 cells) and around the hole (its 4 side neighbours), both closed.
    ASSERT_EQ(set.GetLineCount(), 2);
    EXPECT_EQ(set.pointCounts[0], 25);
    EXPECT_EQ(set.pointCounts[1], 5);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(set.levelCodes[k], contours::kShorelineCode);
        EXPECT_TRUE(IsClosedLine(LineOf(set, k)));
    }
    for (const IntPoint& c : CellsOfLine(set, 0, TestOrigin(), 9))
        EXPECT_TRUE(c.x == 1 || c.x == 7 || c.y == 1 || c.y == 7) << c.x << "," << c.y;

    // A lone cell of data gives a line of two points, which the clean-up drops.
    auto island = FilledGrid(9, MAPGRID_EMPTY);
    (*island)[4][4] = 100;
    CContourLineSet none;
    contours::TraceGrid(*island, work, {WholeGrid(9), TestOrigin(), 0}, {1.0, 0, 0}, true, true,
                        none);
    EXPECT_EQ(none.GetLineCount(), 0);
}

namespace {

//! A line of `count` points along the east axis from x0 to x1 metres (y = 0).
std::vector<CKvrData> EastRun(double x0, double x1, int count = 4) {
    std::vector<CKvrData> line;
    const CKvrData o = TestOrigin();
    for (int k = 0; k < count; ++k) {
        CKvrData p;
        coords::LocalToLatLon(o.lat, o.lon, x0 + (x1 - x0) * k / (count - 1), 0, 1.0, &p.lat,
                              &p.lon);
        line.push_back(p);
    }
    return line;
}

void AddLine(CContourLineSet& set, const std::vector<CKvrData>& line, int code = 10) {
    set.points.insert(set.points.end(), line.begin(), line.end());
    set.pointCounts.Add(static_cast<int>(line.size()));
    set.levelCodes.Add(code);
}

std::vector<int> EastOffsets(const CContourLineSet& set, int line) {
    std::vector<int> xs;
    const CKvrData o = TestOrigin();
    for (const CKvrData& p : LineOf(set, line))
        xs.push_back(coords::LatLonToLocal(p.lat, p.lon, o.lat, o.lon, 1.0).x);
    return xs;
}

} // namespace

TEST(FinishShoreline, JoinsPiecesWhoseEndsLieWithin10Metres) {
    struct Case {
        const char* name;
        double jFrom, jTo;
        std::vector<int> joined;
    };
    // Line i runs 0..30 m east; line j is placed at one of its ends in either direction.
    const std::vector<Case> cases = {
        {"last of j near first of i", -39, -9, {-39, -29, -19, -9, 0, 10, 20, 30}},
        {"first of j near first of i", -9, -39, {-39, -29, -19, -9, 0, 10, 20, 30}},
        {"last of j near last of i", 69, 39, {0, 10, 20, 30, 39, 49, 59, 69}},
        {"first of j near last of i", 39, 69, {0, 10, 20, 30, 39, 49, 59, 69}},
        {"ends 11 m apart stay apart", 41, 71, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CContourLineSet set;
        AddLine(set, EastRun(0, 30), 10);
        AddLine(set, EastRun(c.jFrom, c.jTo), 12);
        contours::FinishShoreline(set);
        if (c.joined.empty()) {
            EXPECT_EQ(set.GetLineCount(), 2);
            continue;
        }
        ASSERT_EQ(set.GetLineCount(), 1);
        EXPECT_EQ(set.levelCodes[0], 10);
        EXPECT_EQ(EastOffsets(set, 0), c.joined);
    }
}

TEST(FinishShoreline, ExaminesAJoinedLineAgainAndDropsShortOnes) {
    CContourLineSet set;
    AddLine(set, EastRun(0, 30));
    AddLine(set, EastRun(100, 130));  // reachable only once the middle piece has joined
    AddLine(set, EastRun(40, 60, 3)); // too short: dropped before joining
    AddLine(set, EastRun(35, 95));
    AddLine(set, EastRun(200, 201, 5)); // closed by its own ends: left alone
    contours::FinishShoreline(set);
    ASSERT_EQ(set.GetLineCount(), 2);
    EXPECT_EQ(set.pointCounts[0], 12);
    EXPECT_EQ(EastOffsets(set, 0).front(), 0);
    EXPECT_EQ(EastOffsets(set, 0).back(), 130);
    EXPECT_EQ(set.pointCounts[1], 5);
    EXPECT_EQ(set.points.GetSize(), 17);
}

TEST(TraceLevels, IntervalAndBaseFromTheSettings) {
    struct Case {
        bool depth;
        int setting;
        bool metric;
        int max, min;
        double f;
        int interval, base;
    };
    const std::vector<Case> cases = {
        {true, 1, true, 20, 0, 1.0, 50, 0},
        {true, 6, true, 20, 0, 1.0, 1000, 0},
        {true, 1, false, 60, 0, 3.28084, 100, 0},
        {true, 6, false, 60, 0, 3.28084, 3000, 0},
        {true, 7, true, 20, 0, 1.0, 200, 0},
        {true, 7, false, 20, 0, 3.28084, 200, 0},
        {true, 0, true, 25, 5, 1.0, 200, 500},
        {false, 3, false, 80, 10, 1.0, 700, 1000}, // bottom-type layers: no feet, always the range
        {true, 0, true, 5, 5, 1.0, 0, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.setting) + (c.depth ? " depth" : " layer"));
        const contours::LevelScale s =
            contours::TraceLevels(c.depth, c.setting, c.metric, c.max, c.min);
        EXPECT_EQ(s.unitFactor, c.f);
        EXPECT_EQ(s.interval, c.interval);
        EXPECT_EQ(s.base, c.base);
    }
}

namespace {

struct ViewGrids {
    std::unique_ptr<CMapGrid> depth = PairGrid(350, 620);
    std::unique_ptr<CMapGrid> hardness = PairGrid(1000, 5000);
    CMapGrid work{5};

    contours::ContourViewState State() {
        contours::ContourViewState v;
        v.depthGrid = depth.get();
        v.activeGrid = hardness.get();
        v.workGrid = &work;
        v.contourIntervalSetting = 2;
        v.gridSize = 5;
        v.activeWindow = WholeGrid(5);
        v.origin = TestOrigin();
        v.colorRangeMax = 100;
        v.colorRangeMin = 0;
        return v;
    }
};

} // namespace

TEST(TraceContours, TracesTheLayerShownUnlessTheDepthGridIsForcedOnce) {
    ViewGrids g;
    contours::ContourViewState v = g.State();
    v.displayLayer = 1;

    CContourLineSet layer;
    contours::TraceContours(v, layer, true, false);
    ASSERT_EQ(layer.GetLineCount(), 1);
    EXPECT_EQ(layer.levelCodes[0],
              4); // a tenth of 0..100: 1000 lies on level 1, so level 2 is next

    EXPECT_EQ(contours::TraceContours(v, layer, true, false), contours::ForceDepthGrid::unchanged);

    v.forceDepthGrid = 1;
    CContourLineSet forced;
    EXPECT_EQ(contours::TraceContours(v, forced, true, false), contours::ForceDepthGrid::cleared);
    ASSERT_EQ(forced.GetLineCount(), 1);
    EXPECT_EQ(forced.levelCodes[0], 8);

    CContourLineSet passes;
    EXPECT_EQ(contours::TraceContoursInPasses(v, passes, true, false),
              contours::ForceDepthGrid::cleared);
    EXPECT_EQ((std::vector<int>(passes.levelCodes.begin(), passes.levelCodes.end())),
              (std::vector<int>{10, 12, 8}));
}

TEST(TraceContours, EqualEndsOfTheColourRangeTraceNothing) {
    ViewGrids g;
    contours::ContourViewState v = g.State();
    v.displayLayer = 2;
    v.colorRangeMax = v.colorRangeMin = 40;
    CContourLineSet set;
    contours::TraceContours(v, set, true, false);
    contours::TraceContoursInPasses(v, set, true, false);
    EXPECT_EQ(set.GetLineCount(), 0);

    v.displayLayer = 0;
    v.contourIntervalSetting = 0;
    v.maxDepth = 3;
    v.minDepth = 8; // reversed range
    contours::TraceContours(v, set, true, false);
    EXPECT_EQ(set.GetLineCount(), 0);
}

namespace {

// The marking written the plain way, every class computed from its value: each window cell with
// data whose class is lower than one of its four side neighbours' gets code 2 class + 2.
void PlainMarkLowerCells(const CMapGrid& g, CMapGrid& work, const ActiveWindow& window,
                         const contours::LevelScale& levels) {
    const int n = g.Size();
    const int64_t interval = levels.interval;
    const int64_t k = levels.base / interval + 1;
    const double db = static_cast<double>(levels.base - k * interval);
    auto classOf = [&](int32_t v) {
        return static_cast<int64_t>(
                   std::trunc((v * levels.unitFactor - db) / static_cast<double>(interval))) -
               k;
    };
    work.Fill(kNoMark);
    for (int i = std::max(window.firstRow, 1); i < std::min(window.rowEnd, n - 1); ++i)
        for (int j = std::max(window.firstCol, 1); j < std::min(window.colEnd, n - 1); ++j) {
            if (g[i][j] < 0) continue;
            const int64_t c = classOf(g[i][j]);
            if (c < classOf(g[i - 1][j]) || c < classOf(g[i + 1][j]) ||
                c < classOf(g[i][j - 1]) || c < classOf(g[i][j + 1]))
                work[i][j] = static_cast<int32_t>(2 * c + 2);
        }
}

} // namespace

// The tracer takes its start cells from the marking and looks most classes up in a table; the
// lines must be those of the plain marking traced by a scan of the grid. Rolling ground with
// empty holes, values on both sides of the table's end (a quarter of the cells) and far beyond,
// several scales and a window that leaves the grid's edges out.
TEST(TraceGrid, GivesTheLinesOfThePlainMarkingTracedByAScan) {
    const int n = 160;
    CMapGrid grid(n);
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> hole(0, 60);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double v = 2500.0 + 2400.0 * std::sin(i / 17.0) * std::cos(j / 23.0) +
                             (i > 120 ? 40000.0 * (i - 120) : 0.0);
            grid[i][j] = hole(rng) == 0 ? -1 : static_cast<int32_t>(v);
        }
    const contours::LevelScale scales[] = {
        {1.0, 100, 0}, {1.0, 200, 500}, {3.28084, 300, 0}, {1.0, 1000, -3000}, {1.0, 37, 0}};
    for (const ActiveWindow& window : {WholeGrid(n), ActiveWindow{7, 150, 3, 141}}) {
        for (const contours::LevelScale& levels : scales) {
            SCOPED_TRACE("interval " + std::to_string(levels.interval) + " window from " +
                         std::to_string(window.firstRow));
            const contours::TraceFrame frame{window, TestOrigin(), 0};
            CMapGrid work(n), plainWork(n);
            CContourLineSet traced, plain;
            contours::TraceGrid(grid, work, frame, levels, true, false, traced);
            PlainMarkLowerCells(grid, plainWork, window, levels);
            contours::TraceMarkedLines(plainWork, frame, true, plain);
            ASSERT_GT(plain.pointCounts.GetSize(), 3);
            ASSERT_EQ(traced.pointCounts, plain.pointCounts);
            ASSERT_EQ(traced.levelCodes, plain.levelCodes);
            ASSERT_EQ(traced.points.size(), plain.points.size());
            for (std::size_t k = 0; k < plain.points.size(); ++k) {
                ASSERT_EQ(traced.points[k].lat, plain.points[k].lat) << k;
                ASSERT_EQ(traced.points[k].lon, plain.points[k].lon) << k;
            }
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) ASSERT_EQ(work[i][j], plainWork[i][j]);
        }
    }
}
