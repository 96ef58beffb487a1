// The shoreline mask: the land test at a vertex, the cut along a shore line, the densifying of
// the private copy, and the zero fringe.
#include "engine/coordinates.h"
#include "engine/shoreline_mask.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using shoreline::Verdict;

constexpr int ShorelineMaskN = 101;
constexpr int ShorelineMaskH = (ShorelineMaskN - 1) / 2;

CKvrData ShorelineMaskOrigin() {
    CKvrData o;
    o.lat = 57.0;
    o.lon = 11.0;
    return o;
}

CBvDataLev1 ShoreLineRecord(int x, int y, int quality) {
    const CKvrData p = coords::LocalToLatLon(ShorelineMaskOrigin(), x, y, 10);
    CBvDataLev1 r;
    r.lat = p.lat;
    r.lon = p.lon;
    r.depth = 0.0f;
    r.quality = quality;
    return r;
}

TEST(ShorelineLandTest, AtATurnTheLandSideFollowsTheTurnAndALineCellIsNeverLand) {
    struct Case {
        const char* name;
        int quality;
        std::vector<IntPoint> line; // vertex 2 is tested
        IntPoint p;
        Verdict expected;
    };
    // East, then north (a left turn) or south (a right turn); y points south.
    const std::vector<IntPoint> left = {{-100, 0}, {0, 0}, {0, -100}};
    const std::vector<IntPoint> right = {{-100, 0}, {0, 0}, {0, 100}};
    const std::vector<IntPoint> straight = {{-100, 0}, {0, 0}, {100, 0}};
    const Case cases[] = {
        {"water right, left turn: left of both", 1002, left, {-50, -50}, Verdict::land},
        {"water right, left turn: left of one only", 1002, left, {50, -50}, Verdict::water},
        {"water right, right turn: left of either", 1002, right, {50, -50}, Verdict::land},
        {"water right, right turn: right of both", 1002, right, {-50, 50}, Verdict::water},
        {"water left, straight: north is water", 1001, straight, {0, -50}, Verdict::water},
        {"water left, straight: south is land", 1001, straight, {0, 50}, Verdict::land},
        {"water right, straight: on the line", 1002, straight, {-50, 0}, Verdict::undecided},
        {"water left, straight: on the line", 1001, straight, {60, 0}, Verdict::undecided},
        {"water left loop, on the line", 1003, straight, {0, 0}, Verdict::undecided},
    };
    for (const Case& c : cases) {
        const shoreline::VertexList l = shoreline::MakeVertexList(c.line, c.quality);
        EXPECT_EQ(shoreline::TestAtVertex(l, 2, c.p, 0, 0), c.expected) << c.name;
    }
    // The nearest vertex within the box and radius; the first on ties.
    const shoreline::VertexList two = shoreline::MakeVertexList({{-100, 0}, {100, 0}}, 1001);
    EXPECT_EQ(shoreline::NearestVertex(two, {0, 30}, 500, 250000), 1);
    EXPECT_EQ(shoreline::NearestVertex(two, {10, 30}, 500, 250000), 2);
    EXPECT_EQ(shoreline::NearestVertex(two, {0, 495}, 500, 250000), 0);    // d^2 beyond the radius
    EXPECT_EQ(shoreline::NearestVertex(two, {-100, 500}, 500, 300000), 0); // outside the box
    // Tolerances leave a point near the line undecided.
    const shoreline::VertexList l = shoreline::MakeVertexList(straight, 1002);
    EXPECT_EQ(shoreline::TestAtVertex(l, 2, {0, -5}, 29 * 100, 29 * 100), Verdict::undecided);
    EXPECT_EQ(shoreline::TestAtVertex(l, 2, {0, -50}, 29 * 100, 29 * 100), Verdict::land);
}

struct Grids {
    CMapGrid depth;
    CMapGrid work;
    explicit Grids(int32_t v, int n = ShorelineMaskN) : depth(n), work(n) {
        depth.Fill(MAPGRID_EMPTY);
        work.Fill(MAPGRID_EMPTY);
        for (int r = 5; r < n - 5; ++r)
            for (int c = 5; c < n - 5; ++c) depth[r][c] = v;
    }
};

TEST(ShorelineMask, AWaterRightLineRunningEastEmptiesTheNorthAndKeepsTheSouth) {
    constexpr int n = 201, h = (n - 1) / 2;
    Grids g(500, n);
    CBvDataLev1Array lines;
    CArray<int> starts;
    starts.Add(0);
    lines.Add(ShoreLineRecord(-400, 0, 1002));
    lines.Add(ShoreLineRecord(400, 0, 0));
    starts.Add(2);
    const CBvDataLev1Array before = lines;
    shoreline::MaskInputs in;
    in.lines = &lines;
    in.lineStarts = &starts;
    in.origin = ShorelineMaskOrigin();
    in.window = {5, n - 5, 5, n - 5};
    shoreline::ApplyShorelineMask(g.depth, g.work, in, nullptr);
    for (int r = h - 30; r <= h + 30; ++r) {
        for (int c = h - 30; c < h; ++c) ASSERT_EQ(g.depth[r][c], MAPGRID_EMPTY) << r << "," << c;
        for (int c = h; c <= h + 30; ++c) ASSERT_EQ(g.depth[r][c], 500) << r << "," << c;
    }
    // Farther than 55 m from every record: untouched, north of the line or not.
    EXPECT_EQ(g.depth[6][h - 5], 500);
    EXPECT_EQ(g.depth[h][6], 500);
    // The mask works on a copy: the lines are as they were.
    ASSERT_EQ(lines.GetSize(), before.GetSize());
    EXPECT_EQ(lines[1].lat, before[1].lat);
}

TEST(ShorelineMask, LinesJoinedWithinTenMetresBothTestTheCellsAroundTheJoint) {
    // Water to the right of both: east along y = 0, then south from just beside its end. The
    // cell 5 m east and 2 m south of the joint lies nearer the first line, which calls it water;
    // the second line calls it land. Only a joint lets the second line test it.
    constexpr int n = 201, h = (n - 1) / 2;
    for (const int gapDm : {50, 150}) {
        Grids g(500, n);
        CBvDataLev1Array lines;
        CArray<int> starts;
        starts.Add(0);
        lines.Add(ShoreLineRecord(-600, 0, 1002));
        lines.Add(ShoreLineRecord(0, 0, 0));
        starts.Add(2);
        lines.Add(ShoreLineRecord(0, gapDm, 1002));
        lines.Add(ShoreLineRecord(0, 600, 0));
        starts.Add(4);
        shoreline::MaskInputs in;
        in.lines = &lines;
        in.lineStarts = &starts;
        in.origin = ShorelineMaskOrigin();
        in.window = {5, n - 5, 5, n - 5};
        shoreline::ApplyShorelineMask(g.depth, g.work, in, nullptr);
        EXPECT_EQ(g.depth[h + 5][h + 2], gapDm == 50 ? MAPGRID_EMPTY : 500) << gapDm;
        EXPECT_EQ(g.depth[h - 10][h + 20], 500) << gapDm; // south-west: water for both
    }
}

TEST(ShorelineMask, TheDocumentsOwnShoreLineCutsToo) {
    Grids g(500);
    CBvDataArray doc;
    for (auto [x, y] : {std::pair{0, -400}, {0, 400}}) {
        const CKvrData p = coords::LocalToLatLon(ShorelineMaskOrigin(), x, y, 10);
        CBvData r;
        r.lat = p.lat;
        r.lon = p.lon;
        r.quality = doc.empty() ? 1001 : 0; // running south, water to the left (east)
        doc.Add(r);
    }
    shoreline::MaskInputs in;
    in.document = &doc;
    in.origin = ShorelineMaskOrigin();
    in.window = {5, ShorelineMaskN - 5, 5, ShorelineMaskN - 5};
    shoreline::ApplyShorelineMask(g.depth, g.work, in, nullptr);
    EXPECT_EQ(g.depth[ShorelineMaskH - 10][ShorelineMaskH], MAPGRID_EMPTY); // west: land
    EXPECT_EQ(g.depth[ShorelineMaskH + 10][ShorelineMaskH], 500);
    EXPECT_EQ(g.depth[ShorelineMaskH][ShorelineMaskH], 500); // on the line
}

TEST(ShorelineMask, DensifiesLongEdgesInACopy) {
    CBvDataLev1Array lines, out;
    CArray<int> starts, outStarts;
    starts.Add(0);
    lines.Add(ShoreLineRecord(0, 0, 1004)); // a loop: 100 m, then 40 m, then back 107.7 m
    lines.Add(ShoreLineRecord(1000, 0, 0));
    lines.Add(ShoreLineRecord(1000, 400, 0));
    starts.Add(3);
    lines.Add(ShoreLineRecord(0, 0, 1005)); // marker lines are not densified
    lines.Add(ShoreLineRecord(3000, 0, 0));
    starts.Add(5);
    shoreline::DensifyLines(lines, starts, &out, &outStarts);
    // 100 m: 100 / 43 + 1 = 3 parts; 40 m (d^2 = 1600 < 1850): none; closing 107.7 m: 107 / 20 + 1
    // = 6 parts.
    ASSERT_EQ(outStarts.GetSize(), 3);
    EXPECT_EQ(outStarts[1], 3 + 2 + 5);
    EXPECT_EQ(outStarts[2], outStarts[1] + 2);
    EXPECT_EQ(out[1].quality, 0);
    EXPECT_NEAR(out[1].lon, lines[0].lon + (lines[1].lon - lines[0].lon) / 3, 1e-12);
    EXPECT_EQ(out[3].lat, lines[1].lat);
    EXPECT_NEAR(out[5].lat, lines[2].lat + (lines[0].lat - lines[2].lat) / 6, 1e-12);
}

TEST(ShorelineMask, TheZeroFringeKeepsOnlyZerosNearPositiveWater) {
    for (const auto& [interpLimit, run] : {std::pair{0, 10}, {1, 20}, {3, 100}}) {
        CMapGrid depth(201), work(201);
        depth.Fill(MAPGRID_EMPTY);
        for (int r = 30; r <= 40; ++r) {
            depth[r][20] = 100;
            for (int c = 21; c < 150; ++c) depth[r][c] = 0;
        }
        depth[60][60] = 0; // a lone zero line cell
        shoreline::TrimZeroFringe(depth, work, {1, 200, 1, 200}, interpLimit);
        EXPECT_EQ(depth[35][20 + run], 0) << interpLimit;
        EXPECT_EQ(depth[35][21 + run], MAPGRID_EMPTY) << interpLimit;
        EXPECT_EQ(depth[35][20], 100);
        EXPECT_EQ(depth[60][60], MAPGRID_EMPTY);
    }
}

// The zero fringe written the plain way: each row swept both ways, then each column, one after
// the other, marking in `work` the zeros kept.
void PlainTrimZeroFringe(CMapGrid& depth, CMapGrid& work, const ActiveWindow& w, int interpLimit) {
    for (int r = w.firstRow + 1; r < w.rowEnd - 1; ++r)
        for (int c = w.firstCol + 1; c < w.colEnd - 1; ++c)
            if (depth[r][c] == 0 &&
                ((depth[r - 1][c] == MAPGRID_EMPTY && depth[r + 1][c] == MAPGRID_EMPTY) ||
                 (depth[r][c - 1] == MAPGRID_EMPTY && depth[r][c + 1] == MAPGRID_EMPTY)))
                depth[r][c] = MAPGRID_EMPTY;
    const int limit = interpLimit == 1 ? 20 : interpLimit == 2 ? 40 : interpLimit == 3 ? 100 : 10;
    for (int r = w.firstRow; r < w.rowEnd; ++r)
        for (int c = w.firstCol; c < w.colEnd; ++c) work[r][c] = MAPGRID_EMPTY;
    auto sweep = [&](auto cell, int from, int to, int step) {
        bool open = false;
        int count = 0;
        for (int i = from; i != to; i += step) {
            const auto [v, mark] = cell(i);
            if (v < 0) {
                open = false;
            } else if (v >= 1) {
                open = true;
                count = 0;
                *mark = 1;
            } else if (++count > limit) {
                open = false;
                count = 0;
            } else if (open) {
                *mark = 1;
            }
        }
    };
    for (int r = w.firstRow; r < w.rowEnd; ++r) {
        auto at = [&](int c) { return std::pair{depth[r][c], &work[r][c]}; };
        sweep(at, w.firstCol, w.colEnd, 1);
        sweep(at, w.colEnd - 1, w.firstCol - 1, -1);
    }
    for (int c = w.firstCol; c < w.colEnd; ++c) {
        auto at = [&](int r) { return std::pair{depth[r][c], &work[r][c]}; };
        sweep(at, w.firstRow, w.rowEnd, 1);
        sweep(at, w.rowEnd - 1, w.firstRow - 1, -1);
    }
    for (int r = w.firstRow; r < w.rowEnd; ++r)
        for (int c = w.firstCol; c < w.colEnd; ++c)
            if (depth[r][c] == 0 && work[r][c] != 1) depth[r][c] = MAPGRID_EMPTY;
}

TEST(ShorelineMask, TheZeroFringeMatchesThePlainSweepsOnRandomGrids) {
    std::mt19937 rng(1409);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 60; ++round) {
        const int n = pick(3, 70);
        CMapGrid depth(n), plain(n), work(n), plainWork(n);
        // Long runs of zeros along rows and columns, broken by water and by empty cells.
        const int zeroShare = pick(50, 95);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const int k = pick(0, 99);
                depth[i][j] = k < zeroShare ? 0 : k < zeroShare + (100 - zeroShare) / 2 ? 150 : -1;
            }
        plain.CopyFrom(depth);
        work.Fill(7);
        plainWork.Fill(7);
        const int r0 = pick(0, n - 1), c0 = pick(0, n - 1);
        const ActiveWindow w{r0, pick(r0, n), c0, pick(c0, n)};
        const int interpLimit = pick(0, 3);
        shoreline::TrimZeroFringe(depth, work, w, interpLimit);
        PlainTrimZeroFringe(plain, plainWork, w, interpLimit);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                ASSERT_EQ(depth[i][j], plain[i][j]) << "round " << round << " at " << i << "," << j;
                ASSERT_EQ(work[i][j], plainWork[i][j])
                    << "round " << round << " at " << i << "," << j;
            }
    }
}

// Away from the shore most chunks of a row hold no zero, and the trim passes over them reading
// the depths only: few zeros among water of any depth and empty cells, in runs and alone, on
// grids wider than several chunks, with windows reaching the grid's edges or not.
TEST(ShorelineMask, TheZeroFringeMatchesThePlainSweepsWhereZerosAreFew) {
    std::mt19937 rng(2718);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 80; ++round) {
        const int n = pick(20, 120);
        CMapGrid depth(n), plain(n), work(n), plainWork(n);
        const int zeroShare = pick(0, 6), emptyShare = pick(5, 60);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const int k = pick(0, 99);
                depth[i][j] = k < zeroShare ? 0 : k < zeroShare + emptyShare ? -pick(1, 3) : pick(1, 900);
            }
        // A run of zeros along a row and one down a column, longer than any limit now and then.
        const int row = pick(0, n - 1), col = pick(0, n - 1), run = pick(1, 110);
        for (int k = pick(0, n - 1), end = std::min(n, k + run); k < end; ++k) depth[row][k] = 0;
        for (int k = pick(0, n - 1), end = std::min(n, k + run); k < end; ++k) depth[k][col] = 0;
        plain.CopyFrom(depth);
        work.Fill(7);
        plainWork.Fill(7);
        const int r0 = pick(0, 3), c0 = pick(0, 20);
        const ActiveWindow w{r0, pick(0, 1) ? n : pick(r0, n), c0, pick(0, 1) ? n : pick(c0, n)};
        const int interpLimit = pick(0, 3);
        shoreline::TrimZeroFringe(depth, work, w, interpLimit);
        PlainTrimZeroFringe(plain, plainWork, w, interpLimit);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                ASSERT_EQ(depth[i][j], plain[i][j]) << "round " << round << " at " << i << "," << j;
                ASSERT_EQ(work[i][j], plainWork[i][j])
                    << "round " << round << " at " << i << "," << j;
            }
    }
}

} // namespace
