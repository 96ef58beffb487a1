/*
 * Tests the gridding steps that draw survey segments into a work grid, bridge the gaps between
 * them, move the bridged values back into that grid, and mask the cells by their distance from
 * data. Small grids with results worked out by hand pin the rounding, limits and edge rules.
 * Randomly filled grids then compare the bridging, the move and the mask with slow, plain versions
 * kept here. RasterizeSegment also draws the tracks for the random bridging and move tests, so its
 * own cases come first. The plain bridging takes its limits from InterpolationLimitsFor, which is
 * why a separate table test fixes those numbers.
 */
#include "engine/gridding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

using Cells = std::map<std::pair<int, int>, int32_t>;

// Every cell of the grid that is not empty.
Cells Written(const CMapGrid& g) {
    Cells out;
    for (int i = 0; i < g.Size(); ++i)
        for (int j = 0; j < g.Size(); ++j)
            if (g[i][j] != MAPGRID_EMPTY) out[{i, j}] = g[i][j];
    return out;
}

// End points are cell indices, each with a depth; the expected cells hold the depth times 100, so
// 2.0 becomes 200.
struct SegmentCase {
    const char* name;
    int i0, j0;
    double d0;
    int i1, j1;
    double d1;
    Cells expected;
};

// Steps run along the longer axis while the other coordinate is kept in hundredths, starting at
// the middle of its cell. From (0, 0) to (3, 1) it goes 50, 83, 116, giving columns 0, 0, 1.
// Backwards it goes 150, 117, 84, giving 1, 1, 0. The end cell is left out, so a segment of zero
// length writes nothing.
TEST(RasterizeSegment, WritesTheCellsOfTheLineButNotItsEnd) {
    const SegmentCase cases[] = {
        {"depth interpolated along rows",
         10,
         10,
         2.0,
         14,
         10,
         3.0,
         {{{10, 10}, 200}, {{11, 10}, 225}, {{12, 10}, 250}, {{13, 10}, 275}}},
        {"reversed",
         14,
         10,
         3.0,
         10,
         10,
         2.0,
         {{{14, 10}, 300}, {{13, 10}, 275}, {{12, 10}, 250}, {{11, 10}, 225}}},
        {"minor steps 50, 83, 116",
         0,
         0,
         1.0,
         3,
         1,
         1.0,
         {{{0, 0}, 100}, {{1, 0}, 100}, {{2, 1}, 100}}},
        {"backwards the minor step turns toward the end",
         3,
         1,
         1.0,
         0,
         0,
         1.0,
         {{{3, 1}, 100}, {{2, 1}, 100}, {{1, 0}, 100}}},
        {"major axis along columns",
         5,
         5,
         1.0,
         6,
         9,
         1.0,
         {{{5, 5}, 100}, {{5, 6}, 100}, {{6, 7}, 100}, {{6, 8}, 100}}},
        {"zero length", 4, 4, 1.0, 4, 4, 2.0, {}},
        {"leaving the grid",
         17,
         5,
         1.0,
         22,
         5,
         1.0,
         {{{17, 5}, 100}, {{18, 5}, 100}, {{19, 5}, 100}}},
        {"minor coordinate -50 truncates into index 0",
         0,
         -1,
         1.0,
         3,
         -1,
         1.0,
         {{{0, 0}, 100}, {{1, 0}, 100}, {{2, 0}, 100}}},
        {"depth truncated toward zero", 0, 0, 1.237, 1, 0, 5.0, {{{0, 0}, 123}}},
    };
    for (const SegmentCase& c : cases) {
        CMapGrid g(20);
        // Written counts whatever differs from MAPGRID_EMPTY, so the grid has to start out empty.
        g.Fill(MAPGRID_EMPTY);
        gridding::RasterizeSegment(g, c.i0, c.j0, c.d0, c.i1, c.j1, c.d1);
        // Comparing whole maps catches a surplus cell as well as a missing or wrong one.
        EXPECT_EQ(Written(g), c.expected) << c.name;
    }
}

TEST(RasterizeSegment, NegativeMinorStepIsRoundedDownNotTowardZero) {
    // 30 steps down 10 columns: r = -333, step floor(-32.8) = -33 hundredths. After 14 steps
    // the minor coordinate is 2050 - 462 = 1588 (column 15); a step of -32 would give 1602.
    CMapGrid g(40);
    g.Fill(MAPGRID_EMPTY);
    gridding::RasterizeSegment(g, 0, 20, 1.0, 30, 10, 1.0);
    EXPECT_EQ(g[14][15], 100);
    EXPECT_EQ(g[14][16], MAPGRID_EMPTY);
}

// The ends lie 2,000,000,000 rows apart, which still fits a 32-bit int, but the same distance in
// hundredths does not.
TEST(RasterizeSegment, FarEndsOutsideTheGridWriteOnlyTheInsideCells) {
    CMapGrid g(20);
    g.Fill(MAPGRID_EMPTY);
    gridding::RasterizeSegment(g, -1000000000, 10, 1.0, 1000000000, 10, 1.0);
    const Cells cells = Written(g);
    EXPECT_EQ(cells.size(), 20u);
    EXPECT_EQ(cells.begin()->first, std::make_pair(0, 10));
}

// Settings 3 and 4 share one pair of limits, and 5 and -1 get the pair of setting 0. The diagonal
// limit is roughly the axis limit divided by the square root of 2, because a diagonal step is
// longer by that factor.
TEST(InterpolationLimits, FollowTheIntRangeSetting) {
    const std::pair<int, gridding::InterpolationLimits> cases[] = {
        {0, {50, 35}},   {1, {100, 71}}, {2, {200, 141}}, {3, {500, 353}},
        {4, {500, 353}}, {5, {50, 35}},  {-1, {50, 35}},
    };
    for (const auto& [setting, lim] : cases) {
        const auto got = gridding::InterpolationLimitsFor(setting);
        EXPECT_EQ(got.axis, lim.axis) << setting;
        EXPECT_EQ(got.diagonal, lim.diagonal) << setting;
    }
}

// Grids of 121 cells with full data rows (all columns) m rows above and k rows below the block
// row i of the block column 41; AddExtraPoints over rows [firstRow, 121) and columns [40, 80).
struct GapCase {
    const char* name;
    // Only block centres can receive a value, so i must be firstRow + 1 plus a multiple of 3, as
    // in 40 + 1 + 12 = 53. Likewise column 41 is the first centre of a window starting at column
    // 40.
    int firstRow, i, m, k;
    int32_t above, below;
    int32_t expected;
};

// The total k + m must stay below the limit: 20 + 20 passes the axis limit of 50, while 25 + 25
// does not.
TEST(AddExtraPoints, BridgesGapsBetweenRowsUpToTheLimit) {
    constexpr int n = 121;
    const GapCase cases[] = {
        // Directions 1, 3 and 4 find both rows; direction 1 is nearest: 200 + (100 * 3 + 0.5) / 8.
        // Direction 4 would give 238.
        {"direction 1 wins", 40, 53, 3, 5, 200, 300, 237},
        {"data on one side only", 40, 47, 0, 3, 200, 300, MAPGRID_EMPTY},
        // k + m = 40 lies between A = 35 and L = 50: only direction 1 bridges it.
        {"one direction away from the edge", 3, 34, 20, 20, 200, 300, MAPGRID_EMPTY},
        {"one direction in the edge band", 0, 31, 20, 20, 200, 300, 250},
        {"first block row past the edge band", 0, 34, 20, 20, 200, 300, MAPGRID_EMPTY},
        {"at the axis limit", 0, 31, 25, 25, 200, 300, MAPGRID_EMPTY},
        {"an interpolated 0 is no value", 40, 53, 3, 3, 0, 0, MAPGRID_EMPTY},
        {"small values are kept", 40, 53, 3, 3, 10, 10, 10},
    };
    for (const GapCase& c : cases) {
        CMapGrid work(n);
        CMapGrid depth(n);
        work.Fill(MAPGRID_EMPTY);
        depth.Fill(MAPGRID_EMPTY);
        // With m = 0 this fill would land on the block's own row, and the block would no longer be
        // empty.
        if (c.m > 0) std::fill(work[c.i - c.m], work[c.i - c.m] + n, c.above);
        std::fill(work[c.i + c.k], work[c.i + c.k] + n, c.below);
        gridding::AddExtraPoints(work, depth, {c.firstRow, n, 40, 80}, 0, nullptr);
        EXPECT_EQ(depth[c.i][41], c.expected) << c.name;
    }
}

TEST(AddExtraPoints, EqualDistancesGoToTheLaterDirection) {
    // Rows 3 above and below (100, 300) and columns 3 left and right (700, 500) of block
    // (62, 62): directions 1 and 2 both have distance 6; direction 1 would give 200,
    // direction 2 gives 700 + trunc((-200 * 3 + 0.5) / 6) = 601.
    constexpr int n = 121;
    CMapGrid work(n);
    CMapGrid depth(n);
    work.Fill(MAPGRID_EMPTY);
    depth.Fill(MAPGRID_EMPTY);
    std::fill(work[59], work[59] + n, 100);
    std::fill(work[65], work[65] + n, 300);
    // Filled after the rows, so the crossings hold column values. The diagonals meet crossings
    // after 3 steps each way and lose with distance trunc(6 * 1.41) = 8.
    for (int i = 0; i < n; ++i) {
        work[i][59] = 700;
        work[i][65] = 500;
    }
    std::atomic<double> progress{0.0};
    gridding::AddExtraPoints(work, depth, {40, 80, 40, 80}, 0, &progress);
    EXPECT_EQ(depth[62][62], 601);
    // Written at the start of the last block row, 77.
    EXPECT_DOUBLE_EQ(progress.load(), 0.07 + 0.23 * 34 / 40);
}

TEST(AddExtraPoints, ReachesFartherWithALargerLimit) {
    constexpr int n = 301;
    CMapGrid work(n);
    CMapGrid depth(n);
    for (int setting : {0, 1}) {
        work.Fill(MAPGRID_EMPTY);
        depth.Fill(MAPGRID_EMPTY);
        std::fill(work[101], work[101] + n, 400);
        std::fill(work[161], work[161] + n, 400);
        gridding::AddExtraPoints(work, depth, {100, 200, 100, 200}, setting, nullptr);
        // Block (131, 131): 30 rows to either side, 60 in all: beyond 50 cells, within 100.
        EXPECT_EQ(depth[131][131], setting == 0 ? MAPGRID_EMPTY : 400) << setting;
    }
}

// AddExtraPoints written straight from its description: from each centre of an empty 3 x 3
// block, walk both ways along each of the four lines, step by step, testing the cell on the line
// and the one beside it.
void PlainExtraPoints(const CMapGrid& work, CMapGrid& depth, ActiveWindow w, int setting) {
    const int n = work.Size();
    const gridding::InterpolationLimits lim = gridding::InterpolationLimitsFor(setting);
    // di, dj is one step along the line; si, sj is the offset from a line cell to the one beside
    // it.
    struct Side {
        int di, dj, si, sj;
    };
    // Index 0 to 3 stands for directions 1 to 4: across rows, across columns, and the two
    // diagonals. The two sides of a direction step in opposite senses.
    const Side sides[4][2] = {{{1, 0, 0, 1}, {-1, 0, 0, -1}},
                              {{0, 1, 1, 0}, {0, -1, -1, 0}},
                              {{1, 1, 0, -1}, {-1, -1, 0, 1}},
                              {{-1, 1, 0, -1}, {1, -1, 0, 1}}};
    // Returns the number of steps to the first data cell, or 0 if there is none before the limit
    // or the grid edge. Steps count from 1, so 0 cannot be mistaken for a distance.
    auto walk = [&](int i, int j, const Side& s, int limit, int32_t& value) {
        for (int t = 1; t < limit; ++t) {
            const int li = i + s.di * t, lj = j + s.dj * t;
            if (li < 0 || li >= n || lj < 0 || lj >= n) return 0;
            int32_t v = work[li][lj];
            // Needs no bounds check of its own: a block centre is at least one cell inside the
            // grid, and on the diagonals the offset points back toward the centre's column.
            if (v < 0) v = work[li + s.si][lj + s.sj];
            if (v >= 0) {
                value = v;
                return t;
            }
        }
        return 0;
    };
    // Clamped before the loops because the blocks are counted from the window's corner, and
    // because the edge test below compares the window with 0 and n.
    w = {std::max(w.firstRow, 0), std::min(w.rowEnd, n), std::max(w.firstCol, 0),
         std::min(w.colEnd, n)};
    // Stopping before rowEnd - 1 drops a last block that would not fit completely into the window.
    for (int i = w.firstRow + 1; i < w.rowEnd - 1; i += 3)
        for (int j = w.firstCol + 1; j < w.colEnd - 1; j += 3) {
            // Nine cells of -1 add up to -9. The sum is unsigned so that large cell values wrap
            // instead of overflowing a signed int.
            uint32_t sum = 0;
            for (int a = -1; a <= 1; ++a)
                for (int b = -1; b <= 1; ++b) sum += static_cast<uint32_t>(work[i + a][j + b]);
            if (static_cast<int32_t>(sum) != -9) continue;
            int32_t value[4] = {};
            int distance[4];
            int found = 0;
            for (int d = 0; d < 4; ++d) {
                const int limit = d >= 2 ? lim.diagonal : lim.axis;
                // Marks a direction that bridges nothing. A bridged distance stays below lim.axis,
                // so this value loses to it.
                distance[d] = 4 * lim.axis;
                int32_t va = 0, vb = 0;
                const int k = walk(i, j, sides[d][0], limit, va);
                if (k == 0) continue;
                // The second walk gets only what the first left over, which keeps k + m below the
                // limit. With limit 50 and k = 30, m can be at most 19.
                const int m = walk(i, j, sides[d][1], limit - k, vb);
                if (m == 0) continue;
                // Linear interpolation at the centre, m steps from vb and k steps from va. The
                // 64-bit product cannot overflow, and the cast truncates toward zero, so a falling
                // slope rounds the other way from a rising one.
                const int64_t v =
                    vb + static_cast<int64_t>((static_cast<double>((int64_t{va} - vb) * m) + 0.5) /
                                              (k + m));
                // Skipped before the distance is stored and the direction counted, so a zero
                // result neither wins nor helps to reach the required number of directions.
                if (v == 0) continue;
                value[d] = static_cast<int32_t>(v);
                // Diagonal steps are scaled to cell lengths so that they compare with the axis
                // directions.
                distance[d] = d >= 2 ? static_cast<int>((k + m) * 1.41) : k + m;
                ++found;
            }
            // Within 33 cells of a grid edge that the window reaches, one direction is enough;
            // elsewhere two must agree that there is data on both sides. For n = 121 the far band
            // starts at index 88.
            const bool nearEdge = (i < 33 && w.firstRow == 0) || (j < 33 && w.firstCol == 0) ||
                                  (i > n - 34 && w.rowEnd == n) || (j > n - 34 && w.colEnd == n);
            if (found < (nearEdge ? 1 : 2)) continue;
            // Going down from direction 4, a direction replaces the choice only if it is strictly
            // nearer than all later ones, so ties stay with the later one. Distances 6, 6, 8, 8
            // choose index 1.
            int best = 3;
            for (int d = 2; d >= 0; --d) {
                bool less = true;
                for (int e = d + 1; e < 4; ++e) less = less && distance[d] < distance[e];
                if (less) best = d;
            }
            depth[i][j] = value[best];
        }
}

// Sparse survey-like grids: a few tracks of data (some crossing the edges), scattered cells,
// windows inside and reaching the edges, every IntRange setting.
TEST(AddExtraPoints, MatchesThePlainWalksOnRandomGrids) {
    std::mt19937 rng(29);
    constexpr int n = 257;
    CMapGrid work(n), depth(n), expected(n), kept(n);
    // One step table for all rounds, as the map jobs keep theirs, over windows of every size.
    std::vector<int16_t> walkSteps;
    // Counts bridged cells so that the test cannot pass on grids where nothing was bridged.
    int bridged = 0;
    for (int round = 0; round < 24; ++round) {
        work.Fill(MAPGRID_EMPTY);
        std::uniform_int_distribution<int> cell(0, n - 1), value(0, 3000), coin(0, 2);
        for (int t = 0; t < 6; ++t) // tracks
            gridding::RasterizeSegment(work, cell(rng), cell(rng), value(rng) / 100.0, cell(rng),
                                       cell(rng), value(rng) / 100.0);
        for (int t = 0; t < 40; ++t) work[cell(rng)][cell(rng)] = value(rng);
        // The limits change from round to round, so steps left in walkSteps by an earlier setting
        // or window must not affect the result.
        const int setting = round % 5;
        const ActiveWindow w = coin(rng) == 0 ? ActiveWindow{0, n, 0, n}
                                              : ActiveWindow{cell(rng) / 3, n - cell(rng) / 3,
                                                             cell(rng) / 4, n - cell(rng) / 5};
        depth.Fill(MAPGRID_EMPTY);
        expected.Fill(MAPGRID_EMPTY);
        kept.Fill(MAPGRID_EMPTY);
        gridding::AddExtraPoints(work, depth, w, setting, nullptr);
        gridding::AddExtraPoints(work, kept, w, setting, nullptr, &walkSteps);
        PlainExtraPoints(work, expected, w, setting);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                ASSERT_EQ(depth[i][j], expected[i][j])
                    << "round " << round << " cell " << i << "," << j;
                ASSERT_EQ(kept[i][j], expected[i][j])
                    << "kept steps, round " << round << " cell " << i << "," << j;
                bridged += expected[i][j] != MAPGRID_EMPTY;
            }
    }
    EXPECT_GT(bridged, 500);
}

// The move of the bridged values into the work grid visits only the block centres; it must
// take every value AddExtraPoints wrote, for windows inside and reaching the grid's edges.
TEST(AddExtraPoints, MovingThePointsIntoTheWorkGridTakesEveryValueWritten) {
    std::mt19937 rng(31);
    constexpr int n = 199;
    CMapGrid work(n), depth(n), expectedWork(n);
    int moved = 0;
    for (int round = 0; round < 12; ++round) {
        work.Fill(MAPGRID_EMPTY);
        std::uniform_int_distribution<int> cell(0, n - 1), value(0, 3000);
        for (int t = 0; t < 8; ++t)
            gridding::RasterizeSegment(work, cell(rng), cell(rng), value(rng) / 100.0, cell(rng),
                                       cell(rng), value(rng) / 100.0);
        const ActiveWindow w = round % 3 == 0 ? ActiveWindow{0, n, 0, n}
                                              : ActiveWindow{cell(rng) / 4, n - cell(rng) / 4,
                                                             cell(rng) / 5, n - cell(rng) / 3};
        depth.Fill(MAPGRID_EMPTY);
        gridding::AddExtraPoints(work, depth, w, round % 5, nullptr);
        // The plain move: every value over the window.
        expectedWork.CopyFrom(work);
        for (int i = std::max(w.firstRow, 0); i < std::min(w.rowEnd, n); ++i)
            for (int j = std::max(w.firstCol, 0); j < std::min(w.colEnd, n); ++j)
                if (depth[i][j] >= 0) {
                    expectedWork[i][j] = depth[i][j];
                    ++moved;
                }
        gridding::MoveExtraPointsIntoWork(depth, work, w);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                ASSERT_EQ(work[i][j], expectedWork[i][j]) << round << " " << i << "," << j;
                // The move must also leave the depth grid empty, not just copy from it.
                ASSERT_EQ(depth[i][j], MAPGRID_EMPTY) << round << " " << i << "," << j;
            }
    }
    EXPECT_GT(moved, 200);
}

// The extrapolation mask written straight from its description: column flags in row 0.
void PlainExtrapolationMask(const CMapGrid& work, CMapGrid& depth, int r0, int r1, int c0, int c1,
                            int r) {
    const int n = work.Size();
    // A window touching the grid edge is shrunk by r there. With r at least 1, row 0 is therefore
    // not processed and is free to hold the flags.
    const int rowBegin = r0 == 0 ? r : r0;
    const int rowEnd = r1 == n ? n - r : r1;
    const int colBegin = c0 == 0 ? r : c0;
    const int colEnd = c1 == n ? n - r : c1;
    for (int i = rowBegin; i < rowEnd; ++i) {
        for (int j = c0; j < c1; ++j) {
            // Any value other than -1 flags its column for this row, but the scan over
            // neighbouring rows below accepts only values from 0 up. A -5 thus counts in its own
            // row alone.
            if (work[i][j] != -1) {
                depth[i][j] = 1;
                depth[0][j] = 1;
                continue;
            }
            depth[0][j] = -1;
            for (int x = std::max(i - r, 1); x <= std::min(i + r, n - 1); ++x)
                if (work[x][j] >= 0) depth[0][j] = 1;
        }
        // An empty cell becomes 1 unless a flagged column lies within r, in which case it stays
        // -1. Flags beyond c0 and c1 are read as well, so row 0 must be -1 on entry.
        for (int j = colBegin; j < colEnd; ++j) {
            if (depth[i][j] != -1) continue;
            depth[i][j] = 1;
            for (int y = std::max(j - r, 0); y <= std::min(j + r, n - 1); ++y)
                if (depth[0][y] == 1) depth[i][j] = -1;
        }
    }
    for (int j = c0; j < c1; ++j) depth[0][j] = -1;
}

// The radius spans a square, not a circle: (65, 65) still counts as near, although it is about 35
// cells away in a straight line.
TEST(BuildExtrapolationMask, MarksEmptyCellsWithinTheRadiusOfData) {
    constexpr int n = 121;
    CMapGrid work(n);
    CMapGrid depth(n);
    work.Fill(MAPGRID_EMPTY);
    depth.Fill(MAPGRID_EMPTY);
    work[40][40] = 300;
    gridding::BuildExtrapolationMask(work, depth, {30, 91, 30, 91}, 25);
    EXPECT_EQ(depth[40][40], 1);
    EXPECT_EQ(depth[65][65], MAPGRID_EMPTY); // 25 rows and 25 columns away
    EXPECT_EQ(depth[66][40], 1);             // 26 rows away
    EXPECT_EQ(depth[40][66], 1);             // 26 columns away
    EXPECT_EQ(depth[20][40], MAPGRID_EMPTY); // outside the window: untouched
    for (int j = 0; j < n; ++j) ASSERT_EQ(depth[0][j], MAPGRID_EMPTY) << j;
}

// Column 25 is only 3 columns from the window and within the radius of 5, but flags are set for
// window columns alone.
TEST(BuildExtrapolationMask, DataBesideTheWindowColumnsDoesNotCount) {
    constexpr int n = 61;
    CMapGrid work(n);
    CMapGrid depth(n);
    work.Fill(MAPGRID_EMPTY);
    depth.Fill(MAPGRID_EMPTY);
    work[30][25] = 300; // column 25, left of the window
    gridding::BuildExtrapolationMask(work, depth, {10, 50, 28, 50}, 5);
    EXPECT_EQ(depth[30][28], 1);
}

TEST(BuildExtrapolationMask, MatchesThePlainScanOnRandomGrids) {
    std::mt19937 rng(5);
    for (int round = 0; round < 60; ++round) {
        const int n = std::uniform_int_distribution<int>(12, 40)(rng);
        const int r = std::uniform_int_distribution<int>(1, 6)(rng);
        const double density = std::uniform_real_distribution<double>(0.0, 0.08)(rng);
        CMapGrid work(n);
        CMapGrid fast(n);
        CMapGrid plain(n);
        std::bernoulli_distribution hasData(density);
        std::bernoulli_distribution marked(0.1);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // Mixes data, empty cells and negative values other than -1, which the mask treats
                // differently.
                work[i][j] = hasData(rng) ? 100 : (marked(rng) ? -5 : -1);
                // Cells already holding 7 must keep it where work is empty. Row 0 stays at -1
                // because the flags are kept there.
                fast[i][j] = (i > 0 && marked(rng)) ? 7 : -1;
            }
        plain.CopyFrom(fast);
        // About a third of the window sides lie on the grid edge, so both the shrunken and the
        // plain ranges are exercised.
        auto edge = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const int r0 = edge(0, 2) == 0 ? 0 : edge(1, n / 2);
        const int r1 = edge(0, 2) == 0 ? n : edge(n / 2, n - 1);
        const int c0 = edge(0, 2) == 0 ? 0 : edge(1, n / 2);
        const int c1 = edge(0, 2) == 0 ? n : edge(n / 2, n - 1);
        gridding::BuildExtrapolationMask(work, fast, {r0, r1, c0, c1}, r);
        PlainExtrapolationMask(work, plain, r0, r1, c0, c1, r);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                ASSERT_EQ(fast[i][j], plain[i][j])
                    << "round " << round << " cell " << i << "," << j;
    }
}

} // namespace
