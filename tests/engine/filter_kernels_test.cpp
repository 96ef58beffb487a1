/*
 * Checks the smoothing, plane-fill and weighted-fill kernels in two ways: on small tables with
 * results worked out by hand, and on random grids against slow reference versions. A reference
 * kernel collects the data cells around a cell with DataNeighbours, sorts them into quadrants with
 * PartsOf where a fill needs that, and then takes a mean, a plane fit or a weighted mean.
 * ExpectSameOnRandomGrids runs both versions on equal copies of a target and compares the whole
 * grid. The parameterised tests repeat this for the vector paths that can run. Results are
 * compared as exact integers, so rounding and truncation are part of what is tested.
 */
#include "engine/filter_kernels.h"

#include "engine/vector_paths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using filterkernels::SMOOTH_WEIGHT_COUNT;
using Weights = std::array<int32_t, SMOOTH_WEIGHT_COUNT>;

// Writes a text table into g with its first cell at (top, left): one grid row (first index) per
// line, "." for an empty cell.
void Put(CMapGrid& g, int top, int left, const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    int i = top;
    while (std::getline(lines, line)) {
        std::istringstream cells(line);
        std::string cell;
        int j = left;
        bool any = false;
        while (cells >> cell) {
            g[i][j++] = cell == "." ? MAPGRID_EMPTY : std::stoi(cell);
            any = true;
        }
        // A line without cells does not use up a grid row, so blank lines in a table do no harm.
        i += any ? 1 : 0;
    }
}

Weights BuildWeights(int smoothFast) {
    Weights w{};
    filterkernels::BuildSmoothingWeights(smoothFast, w);
    return w;
}

TEST(BuildSmoothingWeights, FillsTheFastAndTheSmoothTable) {
    struct Row {
        int smoothFast, index;
        int32_t weight;
    };
    // The index is the squared distance times 100 / 8. The smooth table is flat up to 13 and steps
    // up slightly from 1249 to 1250, so rows on both sides of such places pin its shape.
    const Row rows[] = {
        {1, 0, 45311083},  {1, 12, 45311083}, {1, 13, 45311083}, {1, 14, 44611416},
        {1, 50, 27496249}, {1, 112, 9442783}, {1, 113, 9359226}, {1, 1249, 846751},
        {1, 1250, 847871}, {1, 11299, 10376}, {0, 0, 818526},    {0, 1, 813313},
        {0, 12, 425633},   {0, 100, 12572},   {0, 1000, 127},    {0, 11299, 1},
        {7, 14, 44611416}, // any setting but 0 selects the smooth table
    };
    for (const Row& r : rows)
        EXPECT_EQ(BuildWeights(r.smoothFast)[static_cast<std::size_t>(r.index)], r.weight)
            << r.smoothFast << " " << r.index;

    Weights w{};
    EXPECT_EQ(filterkernels::BuildSmoothingWeights(0, w), 2);
    EXPECT_EQ(filterkernels::BuildSmoothingWeights(1, w), 3);
}

// ---- The kernels written straight from their description, cell by cell. ----

struct Neighbour {
    // Offsets from the cell being computed, a along the first grid index and b along the second,
    // so the centre is (0, 0).
    int a, b;
    int32_t v;
};

// Clips to the grid but not to the active window, so cells outside the window still contribute.
// Any negative value counts as empty. The centre is included when it holds data.
std::vector<Neighbour> DataNeighbours(const CMapGrid& g, int i, int j, int r) {
    std::vector<Neighbour> out;
    for (int a = -r; a <= r; ++a)
        for (int b = -r; b <= r; ++b) {
            const int x = i + a;
            const int y = j + b;
            if (x >= 0 && x < g.Size() && y >= 0 && y < g.Size() && g[x][y] >= 0)
                out.push_back({a, b, g[x][y]});
        }
    return out;
}

struct Parts {
    bool q1 = false, q2 = false, q3 = false, q4 = false, centre = false;
    int Quadrants() const { return q1 + q2 + q3 + q4; }
    int All() const { return Quadrants() + centre; }
};

// Each half axis belongs to exactly one quadrant, so no neighbour counts twice: (0, 2) is in Q1,
// (-2, 0) in Q2, (0, -2) in Q3 and (2, 0) in Q4. The centre is a part of its own.
Parts PartsOf(const std::vector<Neighbour>& nb) {
    Parts p;
    for (const Neighbour& x : nb) {
        if (x.a == 0 && x.b == 0)
            p.centre = true;
        else if (x.a >= 0 && x.b > 0)
            p.q1 = true;
        else if (x.a < 0 && x.b >= 0)
            p.q2 = true;
        else if (x.a <= 0 && x.b < 0)
            p.q3 = true;
        else
            p.q4 = true;
    }
    return p;
}

// Integer division drops the fraction: 61 / 3 gives 20. The list must not be empty; smoothing
// ensures that by skipping empty centres, the plane fill by asking for at least three parts.
int32_t PlainMean(const std::vector<Neighbour>& nb) {
    int32_t sum = 0;
    for (const Neighbour& x : nb) sum += x.v;
    return sum / static_cast<int32_t>(nb.size());
}

// True when the neighbours lie in one row, or on any line that misses the centre cell: no plane
// value at the centre follows from them, and the mean is taken instead.
bool PlaneUndetermined(const std::vector<Neighbour>& nb) {
    // With a the same for all neighbours, the slope along a cannot be told from the constant term;
    // in the centre row saa would even be 0 and the fit would divide by it.
    bool oneRow = true;
    for (const Neighbour& x : nb) oneRow = oneRow && x.a == nb[0].a;
    if (oneRow) return true;
    const Neighbour& p = nb[0];
    // Any neighbour at another place than p will do to define the line. One exists, since a single
    // neighbour has already returned as one row.
    const Neighbour* q = nullptr;
    for (const Neighbour& x : nb)
        if (x.a != p.a || x.b != p.b) q = &x;
    // Zero exactly when (a, b) lies on the line through p and q. The arithmetic is in integers, so
    // no tolerance is needed.
    auto cross = [&](int a, int b) {
        return static_cast<long>(q->a - p.a) * (b - p.b) -
               static_cast<long>(q->b - p.b) * (a - p.a);
    };
    for (const Neighbour& x : nb)
        if (cross(x.a, x.b) != 0) return false;
    // All neighbours are on one line. If it passes through the centre, as with (-1, -1) and (1,
    // 1), a fit along the line still gives a value there, so the plane fit may go ahead.
    return cross(0, 0) != 0;
}

// Least-squares fit of v = alpha * a + beta * b + gamma. The centre has offset (0, 0), so gamma
// alone is the answer, and the slopes are eliminated without being computed.
int32_t PlainPlaneFit(const std::vector<Neighbour>& nb) {
    if (PlaneUndetermined(nb)) return PlainMean(nb);
    int32_t n = 0, saa = 0, sab = 0, sa = 0, sbb = 0, sb = 0, sva = 0, svb = 0, sv = 0;
    for (const Neighbour& x : nb) {
        ++n;
        saa += x.a * x.a;
        sab += x.a * x.b;
        sa += x.a;
        sbb += x.b * x.b;
        sb += x.b;
        sva += x.v * x.a;
        svb += x.v * x.b;
        sv += x.v;
    }
    // Elimination factors that remove alpha from the other two normal equations. saa is not 0
    // here, because neighbours in a single row have already been given the mean.
    const double I = static_cast<double>(sab) / saa;
    const double K = static_cast<double>(sa) / saa;
    const double P = sbb - sab * I;
    // P is 0 when the neighbours lie on a line through the centre, for instance all with b = 0.
    // There is then no separate beta to eliminate, and L = 0 leaves a fit along that line.
    const double L = P == 0 ? 0.0 : (sb - sab * K) / P;
    const double gamma = (sv - K * sva - L * (svb - I * sva)) / (n - sa * K - L * (sb - I * sa));
    // Truncates towards zero, so -118.42 becomes -118. Near a whole number a last-bit difference
    // in the doubles could change the result, so reordering the arithmetic above can break the
    // exact comparison.
    return static_cast<int32_t>(gamma);
}

int32_t PlainSmoothValue(const std::vector<Neighbour>& nb, int r) {
    const auto n = static_cast<int>(nb.size());
    // A full square is 25 cells for r = 2. Its offsets cancel, which would reduce the fit to sv /
    // n anyway. For r = 0 the square is the cell itself, which keeps its value. A square cut off
    // by the grid's border is never full.
    if (n == (2 * r + 1) * (2 * r + 1) || n < 4) return PlainMean(nb);
    return PlainPlaneFit(nb);
}

enum class SmoothKind { Plain, KeepEdges, Local };

// Reference for three smoothing kernels. ci, cj and e, the centre and half size of the local
// window, are read only for SmoothKind::Local.
void PlainSmooth(const CMapGrid& work, CMapGrid& target, const ActiveWindow& w, int r,
                 SmoothKind kind, int ci = 0, int cj = 0, int e = 0) {
    const int n = work.Size();
    for (int i = w.firstRow; i < w.rowEnd; ++i)
        for (int j = w.firstCol; j < w.colEnd; ++j) {
            // Smoothing does not fill gaps: where work is empty, the target keeps whatever it
            // held.
            if (work[i][j] < 0) continue;
            const int32_t value = PlainSmoothValue(DataNeighbours(work, i, j, r), r);
            // The border test comes before the neighbour reads, which would otherwise leave the
            // grid. Border cells are therefore smoothed even when they are shallow and lie beside
            // an empty cell.
            if (kind == SmoothKind::KeepEdges && work[i][j] < 20 && i >= 1 && i <= n - 2 &&
                j >= 1 && j <= n - 2 &&
                (work[i - 1][j] == -1 || work[i + 1][j] == -1 || work[i][j - 1] == -1 ||
                 work[i][j + 1] == -1)) {
                target[i][j] = work[i][j];
            } else if (kind == SmoothKind::Local) {
                // Distance from the window's centre along the longer axis. The two blend weights,
                // e - dmax and g, add up to 4, so the result moves from the new value at dmax = e
                // - 4 to the old map value at dmax = e.
                const int dmax = std::max(std::abs(i - ci), std::abs(j - cj));
                const int g = dmax - e + 4;
                // A target cell without data has nothing to blend with. It is filled only further
                // than r inside the edge: with e = 50 and r = 3, dmax 46 is filled and 47 is not.
                if (target[i][j] >= 0)
                    target[i][j] = g > 0 ? (value * (e - dmax) + target[i][j] * g) / 4 : value;
                else if (dmax < e - r)
                    target[i][j] = value;
            } else {
                target[i][j] = value;
            }
        }
}

// minParts counts the centre too, so 4 means four quadrants, or three and a data cell in the
// middle. Cells that already hold data are refitted as well. Below the minimum, copy decides
// whether the target receives the work cell, empty or not, or stays as it was.
void PlainPlaneFill(const CMapGrid& work, CMapGrid& target, const ActiveWindow& w, int r,
                    int minParts, bool copy) {
    for (int i = w.firstRow; i < w.rowEnd; ++i)
        for (int j = w.firstCol; j < w.colEnd; ++j) {
            const auto nb = DataNeighbours(work, i, j, r);
            if (PartsOf(nb).All() >= minParts)
                target[i][j] = std::max(PlainPlaneFit(nb), 0);
            else if (copy)
                target[i][j] = work[i][j];
        }
}

// With src and dst the same grid this is the in-place fill.
void PlainWeightedFill(const CMapGrid& src, CMapGrid& dst, const ActiveWindow& w,
                       const Weights& weights, int minQuadrants) {
    // When src and dst are the same grid, a value written here is read by the cells after it, so
    // going row by row and column by column is part of the expected result.
    for (int i = w.firstRow; i < w.rowEnd; ++i)
        for (int j = w.firstCol; j < w.colEnd; ++j) {
            const auto nb = DataNeighbours(src, i, j, 5);
            const Parts parts = PartsOf(nb);
            // A cell with data is always recomputed; only an empty one needs enough quadrants.
            // Both callers ask for at least two, so nb is not empty below.
            if (!parts.centre && parts.Quadrants() < minQuadrants) continue;
            double s1 = 0;
            int64_t s0 = 0;
            for (const Neighbour& x : nb) {
                const int32_t wt =
                    weights[static_cast<std::size_t>((x.a * x.a + x.b * x.b) * 100 / 8)];
                // Multiplied as doubles because the product outgrows 32 bits: 3000 times a weight
                // of 45311083 is about 1.4e11.
                s1 += static_cast<double>(x.v) * wt;
                s0 += wt;
            }
            dst[i][j] = static_cast<int32_t>(s1 / static_cast<double>(s0));
        }
}

// ---- Examples ----

TEST(SmoothWindowFit, FullSquareGetsTheIntegerMean) {
    CMapGrid work(9);
    CMapGrid depth(9);
    work.Fill(MAPGRID_EMPTY);
    depth.Fill(MAPGRID_EMPTY);
    // A five by five table put at (2, 2) has its middle on (4, 4), the cell these examples
    // examine.
    Put(work, 2, 2,
        "101 101 101 101 101\n"
        "101 101 101 101 101\n"
        "101 101 100 100 100\n"
        "100 100 100 100 100\n"
        "100 100 100 100 100\n");
    // The window's ends are exclusive, so {4, 5, 4, 5} is the single cell (4, 4).
    filterkernels::SmoothWindowFit(work, depth, {4, 5, 4, 5}, 2, nullptr);
    EXPECT_EQ(depth[4][4], 100);           // 2512 / 25, not the plane value
    EXPECT_EQ(depth[3][3], MAPGRID_EMPTY); // outside the window
}

TEST(SmoothWindowFit, FewerThanFourCellsGetTheirMean) {
    CMapGrid work(9);
    CMapGrid depth(9);
    work.Fill(MAPGRID_EMPTY);
    depth.Fill(MAPGRID_EMPTY);
    Put(work, 2, 2,
        " .   .   .   .   .\n"
        "10   .   .   .   .\n"
        " .   .  20   .   .\n"
        " .   .   .   .   .\n"
        " .   .   .   .  31\n");
    filterkernels::SmoothWindowFit(work, depth, {4, 5, 4, 5}, 2, nullptr);
    EXPECT_EQ(depth[4][4], 20); // 61 / 3
}

TEST(PlaneFill4, FillsAnEmptyCellFromThePlaneAroundIt) {
    CMapGrid work(9);
    CMapGrid depth(9);
    // The slopes cancel over the 24 cells around the centre, whose sum is 7200, so the fit gives
    // 7200 / 24 = 300. Four filled quadrants are enough without the centre.
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) work[i][j] = 10 * (i - 4) + 20 * (j - 4) + 300;
    work[4][4] = MAPGRID_EMPTY;
    depth.Fill(MAPGRID_EMPTY);
    filterkernels::PlaneFill4(work, depth, {4, 5, 4, 5}, nullptr);
    EXPECT_EQ(depth[4][4], 300);
}

TEST(PlaneFill, FlagsDecideBetweenFitCopyAndNothing) {
    // Data in two quadrants (Q1 and Q2) for the first, in three (Q1, Q2, Q3) for the second.
    const char* twoQuadrants = " .   .   .   .   .\n"
                               " .   .   .  50   .\n"
                               " .   .   .  50   .\n"
                               " .   .   .  50   .\n"
                               " .   .   .   .   .\n";
    const char* threeQuadrants = " .   .   .   .   .\n"
                                 " .   .   .  50   .\n"
                                 " .   .   .  50   .\n"
                                 "50   .   .  50   .\n"
                                 " .   .   .   .   .\n";
    struct Case {
        const char* name;
        const char* table;
        std::function<void(const CMapGrid&, CMapGrid&)> kernel;
        int32_t expected;
    };
    const ActiveWindow centre{4, 5, 4, 5};
    const Case cases[] = {
        {"PlaneFill4 copies the empty cell", twoQuadrants,
         [&](const CMapGrid& w, CMapGrid& d) { filterkernels::PlaneFill4(w, d, centre, nullptr); },
         MAPGRID_EMPTY},
        {"PlaneFill4Loose writes nothing with two", twoQuadrants,
         [&](const CMapGrid& w, CMapGrid& d) { filterkernels::PlaneFill4Loose(w, d, centre); },
         777},
        {"PlaneFill4Loose fills with three", threeQuadrants,
         [&](const CMapGrid& w, CMapGrid& d) { filterkernels::PlaneFill4Loose(w, d, centre); }, 50},
        {"PlaneFill4 copies with three", threeQuadrants,
         [&](const CMapGrid& w, CMapGrid& d) { filterkernels::PlaneFill4(w, d, centre, nullptr); },
         MAPGRID_EMPTY},
    };
    for (const Case& c : cases) {
        CMapGrid work(9);
        CMapGrid depth(9);
        work.Fill(MAPGRID_EMPTY);
        // 777 appears in neither table, so finding it afterwards proves that the kernel did not
        // write the cell; a copied empty cell would show MAPGRID_EMPTY instead.
        depth.Fill(777);
        Put(work, 2, 2, c.table);
        c.kernel(work, depth);
        EXPECT_EQ(depth[4][4], c.expected) << c.name;
    }
}

TEST(PlaneFill, NegativeFitIsZeroButSmoothingKeepsIt) {
    // The plane through these cells passes the centre at -118.42.
    CMapGrid work(9);
    work.Fill(MAPGRID_EMPTY);
    // Here n = 10, saa = 22, sa = 12, sva = 9000 and sv = 4500, and the sums over b cancel. K is
    // 12 / 22, so gamma = (4500 - 4909.09) / (10 - 6.545) = -118.42.
    Put(work, 2, 2,
        "  .   .   .   .   .\n"
        "  .   .   .   .   .\n"
        "  0   .   0   .   0\n"
        "  0   .   .   .   0\n"
        "900 900 900 900 900\n");
    CMapGrid depth(9);
    depth.Fill(MAPGRID_EMPTY);
    filterkernels::SmoothWindowFit(work, depth, {4, 5, 4, 5}, 2, nullptr);
    EXPECT_EQ(depth[4][4], -118);
    filterkernels::PlaneFill4(work, depth, {4, 5, 4, 5}, nullptr);
    EXPECT_EQ(depth[4][4], 0);
}

TEST(PlaneFit, NeighboursOnOneLineGetTheMean) {
    // Fitting a plane to cells on one line divides by zero (or by rounding noise) unless the
    // line runs through the centre cell in another direction than along the row.
    struct Case {
        const char* name;
        const char* table;
        bool loose; // PlaneFill4Loose, else SmoothWindowFit
        int32_t expected;
    };
    // The rows add up to 606 over 5 cells, 121 after truncation, and the slanted line to 165 over
    // 4, which is 41. Each table has three parts, just enough for the loose fill, and at least
    // four cells, so smoothing does not take its shortcut for few cells.
    const Case cases[] = {
        {"centre row, smoothing",
         " .   .   .   .   .\n"
         " .   .   .   .   .\n"
         "100 110 125 130 141\n"
         " .   .   .   .   .\n"
         " .   .   .   .   .\n",
         false, 121},
        {"centre row, loose plane fill",
         " .   .   .   .   .\n"
         " .   .   .   .   .\n"
         "100 110 125 130 141\n"
         " .   .   .   .   .\n"
         " .   .   .   .   .\n",
         true, 121},
        {"a line beside the centre, loose plane fill",
         " .   .   .   .   .\n"
         " .   .   .   .  90\n"
         " .   .   .  60   .\n"
         " .   .  10   .   .\n"
         " .   5   .   .   .\n",
         true, 41},
    };
    for (const Case& c : cases) {
        CMapGrid work(9);
        CMapGrid depth(9);
        work.Fill(MAPGRID_EMPTY);
        depth.Fill(MAPGRID_EMPTY);
        Put(work, 2, 2, c.table);
        if (c.loose)
            filterkernels::PlaneFill4Loose(work, depth, {4, 5, 4, 5});
        else
            filterkernels::SmoothWindowFit(work, depth, {4, 5, 4, 5}, 2, nullptr);
        EXPECT_EQ(depth[4][4], c.expected) << c.name;
    }
}

TEST(WeightedFill, WeighsNeighboursByTheirSquaredDistance) {
    // A centre of 1000 and one neighbour of 0: the result shows the neighbour's weight.
    const Weights w = BuildWeights(0);
    struct Case {
        int a, b, index;
    };
    // The indices come from the truncated squared distance: 1 * 100 / 8 = 12, 2 * 100 / 8 = 25 and
    // 50 * 100 / 8 = 625, the last being the farthest corner at radius 5.
    for (const Case c : {Case{0, 1, 12}, Case{-1, 1, 25}, Case{5, -5, 625}}) {
        CMapGrid work(13);
        CMapGrid depth(13);
        work.Fill(MAPGRID_EMPTY);
        depth.Fill(MAPGRID_EMPTY);
        work[6][6] = 1000;
        work[6 + c.a][6 + c.b] = 0;
        filterkernels::WeightedFill(work, depth, {6, 7, 6, 7}, w, nullptr);
        // The neighbour's 0 adds only to the divisor. For index 12 that is 1000 * 818526 / (818526
        // + 425633), truncated to 657.
        EXPECT_EQ(depth[6][6], static_cast<int32_t>(1000.0 * w[0] / (w[0] + w[c.index])))
            << c.index;
    }
}

TEST(WeightedFill, TwoQuadrantsFillOnlyInPlace) {
    const Weights w = BuildWeights(0);
    CMapGrid work(13);
    CMapGrid depth(13);
    work.Fill(MAPGRID_EMPTY);
    depth.Fill(MAPGRID_EMPTY);
    work[6][8] = 200; // Q1
    work[4][6] = 200; // Q2
    filterkernels::WeightedFill(work, depth, {6, 7, 6, 7}, w, nullptr);
    EXPECT_EQ(depth[6][6], MAPGRID_EMPTY);
    // The in-place fill is content with two quadrants. Both neighbours hold 200, so their weighted
    // mean is 200 whatever the weights are.
    filterkernels::WeightedFillInPlace(work, {6, 7, 6, 7}, w, nullptr);
    EXPECT_EQ(work[6][6], 200);
}

TEST(SmoothWindowFitLocal, BlendsIntoTheMapAtTheEdgeOfTheLocalWindow) {
    // Centre (10, 60), half size e = 50; a full square of 100 around (10, 60 + d).
    struct Case {
        int d;
        int32_t old, expected;
    };
    const Case cases[] = {
        {48, 200, 150}, // (100 * 2 + 200 * 2) / 4
        {49, 200, 175}, // (100 * 1 + 200 * 3) / 4
        {46, 200, 100}, // inside the blend: the value
        {48, -1, -1},   // empty and within radius 3 of the edge: stays empty
        {46, -1, 100},
    };
    for (const Case& c : cases) {
        CMapGrid work(121);
        CMapGrid depth(121);
        work.Fill(MAPGRID_EMPTY);
        depth.Fill(MAPGRID_EMPTY);
        // A full 7 by 7 square of 100 makes the smoothed value exactly 100, so a different result
        // can only come from the blend. The row equals the window's centre row, so dmax is simply
        // d.
        for (int a = -3; a <= 3; ++a)
            for (int b = -3; b <= 3; ++b) work[10 + a][60 + c.d + b] = 100;
        depth[10][60 + c.d] = c.old;
        filterkernels::SmoothWindowFitLocal(work, depth, {10, 11, 60 + c.d, 61 + c.d}, 10, 60, 50,
                                            3);
        EXPECT_EQ(depth[10][60 + c.d], c.expected) << c.d << " " << c.old;
    }
}

TEST(SmoothWindowFitKeepEdges, ShallowCellsBesideEmptyOnesKeepTheirDepth) {
    CMapGrid work(9);
    work.Fill(MAPGRID_EMPTY);
    Put(work, 0, 0,
        " 5  40  40  40  40 \n"
        "40  40  40  40  40 \n"
        "40  40  40  40  15 \n"
        "40  40  12  40  40 \n"
        "40  40  40  40  40 \n"
        "40  40  40  40  40 \n");
    CMapGrid depth(9);
    depth.Fill(MAPGRID_EMPTY);
    filterkernels::SmoothWindowFitKeepEdges(work, depth, {0, 9, 0, 9}, 2, nullptr);
    CMapGrid smoothed(9);
    smoothed.Fill(MAPGRID_EMPTY);
    // Plain smoothing of the same cells is the yardstick: cells that do not qualify as shallow
    // edges must match it.
    filterkernels::SmoothWindowFit(work, smoothed, {0, 9, 0, 9}, 2, nullptr);
    EXPECT_EQ(depth[2][4], 15);             // beside the empty (2, 5)
    EXPECT_EQ(depth[3][2], smoothed[3][2]); // surrounded by data
    // Smoothing has to change this cell, or the comparison above could not tell a smoothed cell
    // from a kept one.
    EXPECT_NE(smoothed[3][2], 12);
    EXPECT_EQ(depth[0][0], smoothed[0][0]); // on the grid's border
    EXPECT_EQ(depth[1][4], smoothed[1][4]); // deep
}

TEST(FilterKernels, WriteTheirProgressRangeAtTheStartOfEachRow) {
    const Weights w = BuildWeights(0);
    CMapGrid work(20);
    CMapGrid depth(20);
    work.Fill(100);
    depth.Fill(MAPGRID_EMPTY);
    // Ten rows, so the last write happens at row offset 9 and leaves 9/10 of the range: 0.90 +
    // 0.05 * 0.9 = 0.945. The end of the range itself is not written.
    const ActiveWindow win{5, 15, 0, 20};
    using Kernel = std::function<void(std::atomic<double>*)>;
    const std::pair<Kernel, double> cases[] = {
        {[&](auto* p) { filterkernels::SmoothWindowFit(work, depth, win, 2, p); },
         0.90 + 0.05 * 9 / 10},
        {[&](auto* p) { filterkernels::SmoothWindowFitKeepEdges(work, depth, win, 3, p); },
         0.90 + 0.05 * 9 / 10},
        {[&](auto* p) { filterkernels::PlaneFill4(work, depth, win, p); }, 0.30 + 0.30 * 9 / 10},
        {[&](auto* p) { filterkernels::PlaneFill6(work, depth, win, p); }, 0.50 + 0.30 * 9 / 10},
        {[&](auto* p) { filterkernels::WeightedFill(work, depth, win, w, p); },
         0.30 + 0.30 * 9 / 10},
        {[&](auto* p) { filterkernels::WeightedFillInPlace(depth, win, w, p); },
         0.30 + 0.30 * 9 / 10},
    };
    for (const auto& [kernel, last] : cases) {
        std::atomic<double> progress{-1.0};
        kernel(&progress);
        EXPECT_DOUBLE_EQ(progress.load(), last);
    }
}

// ---- The optimised kernels against the plain ones on random grids ----

// Random grids of a few kinds: scattered cells, track lines along rows, columns or diagonals
// (which give the one-line fits), and nearly full grids.
void RandomGrid(std::mt19937& rng, CMapGrid& g) {
    const int n = g.Size();
    const int kind = std::uniform_int_distribution<int>(0, 2)(rng);
    std::uniform_int_distribution<int32_t> value(0, 3000);
    g.Fill(MAPGRID_EMPTY);
    if (kind == 0 || kind == 2) {
        std::bernoulli_distribution data(kind == 0 ? 0.15 : 0.9);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (data(rng)) g[i][j] = value(rng);
        return;
    }
    const int lines = std::uniform_int_distribution<int>(1, 6)(rng);
    for (int k = 0; k < lines; ++k) {
        const int di = std::uniform_int_distribution<int>(-1, 1)(rng);
        // A line that does not move along rows must move along columns; a step of (0, 0) would
        // never leave the grid and the loop below would not end.
        const int dj = di == 0 ? 1 : std::uniform_int_distribution<int>(-1, 1)(rng);
        int i = std::uniform_int_distribution<int>(0, n - 1)(rng);
        int j = std::uniform_int_distribution<int>(0, n - 1)(rng);
        for (; i >= 0 && i < n && j >= 0 && j < n; i += di, j += dj) g[i][j] = value(rng);
    }
}

// Each side snaps to the grid's edge about half the time, so borders are met often. An end may
// equal its start, which gives an empty window in which nothing may be written.
ActiveWindow RandomWindow(std::mt19937& rng, int n) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int r0 = pick(0, 1) ? 0 : pick(0, n - 1);
    const int c0 = pick(0, 1) ? 0 : pick(0, n - 1);
    return {r0, pick(0, 1) ? n : pick(r0, n), c0, pick(0, 1) ? n : pick(c0, n)};
}

using FastKernel = std::function<void(const CMapGrid&, CMapGrid&, const ActiveWindow&)>;
using PlainKernel = std::function<void(const CMapGrid&, CMapGrid&, const ActiveWindow&)>;

void ExpectSameOnRandomGrids(const char* name, const FastKernel& fast, const PlainKernel& plain,
                             int minN = 8, int maxN = 30, int rounds = 40) {
    // The seed is fixed, so a reported round can be reproduced, and the vector paths are tried on
    // the same grids.
    std::mt19937 rng(103);
    for (int round = 0; round < rounds; ++round) {
        const int n = std::uniform_int_distribution<int>(minN, maxN)(rng);
        CMapGrid work(n);
        RandomGrid(rng, work);
        CMapGrid a(n);
        // The target starts with random content rather than empty, so a kernel that overwrites a
        // cell it should leave alone is noticed.
        RandomGrid(rng, a);
        CMapGrid b(n);
        b.CopyFrom(a);
        const ActiveWindow w = RandomWindow(rng, n);
        fast(work, a, w);
        plain(work, b, w);
        // Compares the whole grid, not just the window, to catch writes outside it.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                ASSERT_EQ(a[i][j], b[i][j])
                    << name << ": round " << round << " cell " << i << "," << j << " of " << n;
    }
}

// Every comparison below runs once for each path of the plane fits (the baseline's two lanes,
// AVX's four) that the processor can run, forced in turn.
class FilterKernelsPath : public testing::TestWithParam<vectorpath::Path> {
protected:
    // As a member it lives as long as the fixture object, so the cap is in place for the whole
    // test body and is dropped before the next test.
    const vectorpath::ScopedCap m_path{GetParam()};
};

TEST_P(FilterKernelsPath, MatchThePlainKernelsOnRandomGrids) {
    using namespace filterkernels;
    for (int r : {2, 3}) {
        ExpectSameOnRandomGrids(
            "SmoothWindowFit",
            [&](auto& w, auto& t, auto& win) { SmoothWindowFit(w, t, win, r, nullptr); },
            [&](auto& w, auto& t, auto& win) { PlainSmooth(w, t, win, r, SmoothKind::Plain); });
        ExpectSameOnRandomGrids(
            "SmoothWindowFitKeepEdges",
            [&](auto& w, auto& t, auto& win) { SmoothWindowFitKeepEdges(w, t, win, r, nullptr); },
            [&](auto& w, auto& t, auto& win) { PlainSmooth(w, t, win, r, SmoothKind::KeepEdges); });
        ExpectSameOnRandomGrids(
            "SmoothWindowFitLocal",
            [&](auto& w, auto& t, auto& win) { SmoothWindowFitLocal(w, t, win, 12, 9, 8, r); },
            [&](auto& w, auto& t, auto& win) {
                PlainSmooth(w, t, win, r, SmoothKind::Local, 12, 9, 8);
            });
    }
    ExpectSameOnRandomGrids(
        "PlaneFill4", [](auto& w, auto& t, auto& win) { PlaneFill4(w, t, win, nullptr); },
        [](auto& w, auto& t, auto& win) { PlainPlaneFill(w, t, win, 4, 4, true); });
    ExpectSameOnRandomGrids(
        "PlaneFill6", [](auto& w, auto& t, auto& win) { PlaneFill6(w, t, win, nullptr); },
        [](auto& w, auto& t, auto& win) { PlainPlaneFill(w, t, win, 6, 4, true); });
    // The only fill here that is content with three parts and leaves the target alone below that,
    // hence 3 and false for the reference.
    ExpectSameOnRandomGrids(
        "PlaneFill4Loose", [](auto& w, auto& t, auto& win) { PlaneFill4Loose(w, t, win); },
        [](auto& w, auto& t, auto& win) { PlainPlaneFill(w, t, win, 4, 3, false); });
    for (int smoothFast : {0, 1}) {
        const Weights weights = BuildWeights(smoothFast);
        ExpectSameOnRandomGrids(
            "WeightedFill",
            [&](auto& w, auto& t, auto& win) { WeightedFill(w, t, win, weights, nullptr); },
            [&](auto& w, auto& t, auto& win) { PlainWeightedFill(w, t, win, weights, 3); });
        // In place: the target is the grid read; `work` only seeds it.
        ExpectSameOnRandomGrids(
            "WeightedFillInPlace",
            [&](auto& w, auto& t, auto& win) {
                t.CopyFrom(w);
                WeightedFillInPlace(t, win, weights, nullptr);
            },
            [&](auto& w, auto& t, auto& win) {
                t.CopyFrom(w);
                // Passing t as source and target lets the reference read its own earlier results,
                // as the in-place kernel does.
                PlainWeightedFill(t, t, win, weights, 2);
            });
    }
}

// Rows long enough for the kernels' four- and two-cell groups and their remainders, windows
// anywhere in the grid (their sums read columns outside the window), and every fit radius.
TEST_P(FilterKernelsPath, MatchThePlainKernelsOnWideGridsAtEveryRadius) {
    using namespace filterkernels;
    // Starts at 0, where the square is a single cell. The larger grids cost more per round, so the
    // smoothing comparisons run 8 rounds instead of 40.
    for (int r = 0; r <= MAX_FIT_RADIUS; ++r) {
        ExpectSameOnRandomGrids(
            "SmoothWindowFit",
            [&](auto& w, auto& t, auto& win) { SmoothWindowFit(w, t, win, r, nullptr); },
            [&](auto& w, auto& t, auto& win) { PlainSmooth(w, t, win, r, SmoothKind::Plain); }, 31,
            75, 8);
        ExpectSameOnRandomGrids(
            "SmoothWindowFitKeepEdges",
            [&](auto& w, auto& t, auto& win) { SmoothWindowFitKeepEdges(w, t, win, r, nullptr); },
            [&](auto& w, auto& t, auto& win) { PlainSmooth(w, t, win, r, SmoothKind::KeepEdges); },
            31, 75, 8);
    }
    ExpectSameOnRandomGrids(
        "PlaneFill4", [](auto& w, auto& t, auto& win) { PlaneFill4(w, t, win, nullptr); },
        [](auto& w, auto& t, auto& win) { PlainPlaneFill(w, t, win, 4, 4, true); }, 31, 90, 25);
    ExpectSameOnRandomGrids(
        "PlaneFill6", [](auto& w, auto& t, auto& win) { PlaneFill6(w, t, win, nullptr); },
        [](auto& w, auto& t, auto& win) { PlainPlaneFill(w, t, win, 6, 4, true); }, 31, 90, 25);
    ExpectSameOnRandomGrids(
        "PlaneFill4Loose", [](auto& w, auto& t, auto& win) { PlaneFill4Loose(w, t, win); },
        [](auto& w, auto& t, auto& win) { PlainPlaneFill(w, t, win, 4, 3, false); }, 31, 90, 25);
}

// MAREVO_VECTOR_PATH names the widest path the kernels may take; unset, empty or unknown, it caps
// nothing.
TEST(VectorPaths, TheEnvironmentNamesTheCap) {
    using vectorpath::Path;
    const char* before = std::getenv("MAREVO_VECTOR_PATH");
    // Copied before the loop, because setenv and unsetenv may invalidate the string getenv
    // returned. Afterwards the pointer serves only to tell whether the variable was set.
    const std::string kept = before ? before : "";
    const struct {
        const char* value; // nullptr: not set
        Path cap;
    } cases[] = {{"base", Path::Base},     {"avx", Path::Avx},      {"avx2", Path::Avx2},
                 {"avx512", Path::Avx512}, {nullptr, Path::Avx512}, {"", Path::Avx512},
                 {"AVX2", Path::Avx512},   {"sse9", Path::Avx512}};
    for (const auto& c : cases) {
        if (c.value)
            setenv("MAREVO_VECTOR_PATH", c.value, 1);
        else
            unsetenv("MAREVO_VECTOR_PATH");
        EXPECT_EQ(vectorpath::CapFromEnvironment(), c.cap) << (c.value ? c.value : "(not set)");
    }
    // Puts the variable back as it was found, including not being set at all, so that code run
    // later in this process sees the caller's setting.
    if (before)
        setenv("MAREVO_VECTOR_PATH", kept.c_str(), 1);
    else
        unsetenv("MAREVO_VECTOR_PATH");
}

INSTANTIATE_TEST_SUITE_P(Paths, FilterKernelsPath,
                         testing::ValuesIn(vectorpath::Runnable({vectorpath::Path::Base,
                                                                 vectorpath::Path::Avx})),
                         [](const testing::TestParamInfo<vectorpath::Path>& info) {
                             // GoogleTest appends this to the test name, so the names must be
                             // unique and consist of letters, digits and underscores.
                             return std::string(vectorpath::Name(info.param));
                         });

} // namespace
