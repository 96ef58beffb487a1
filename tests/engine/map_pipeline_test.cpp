// The gridding job's stages: the line map, the extrapolation toward the shore (against a plain
// scan of the point list), the thinning and the filter job.
#include "engine/coordinates.h"
#include "engine/map_pipeline.h"
#include "engine/smoothing_weights.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

using gathering::PointList;

constexpr int MapPipelineN = 101;
constexpr int H = (MapPipelineN - 1) / 2;

std::array<int32_t, filterkernels::SMOOTH_WEIGHT_COUNT> MapPipelineWeights(int smoothFast) {
    std::array<int32_t, filterkernels::SMOOTH_WEIGHT_COUNT> w{};
    filterkernels::BuildSmoothingWeights(smoothFast, w);
    return w;
}

CKvrData MapPipelineOrigin() {
    CKvrData o;
    o.lat = 57.0;
    o.lon = 11.0;
    return o;
}

// A line record at (x, y) decimetres from the origin.
CBvDataLev1 LineRecord(int x, int y, int quality, float depth = 0.0f) {
    const CKvrData p = coords::LocalToLatLon(MapPipelineOrigin(), x, y, 10);
    CBvDataLev1 r;
    r.lat = p.lat;
    r.lon = p.lon;
    r.depth = depth;
    r.quality = quality;
    return r;
}

TEST(RasteriseTrack, APointBeforeAGapStandsAloneAndTheLastPointGetsNoCell) {
    struct Case {
        int interpLimit;
        int gapDm; // distance of the second point from the first
        bool bridged;
    };
    const Case cases[] = {{0, 120, false}, {0, 119, true}, {1, 239, true},
                          {1, 240, false}, {2, 359, true}, {4, 360, false}};
    for (const Case& k : cases) {
        CMapGrid work(MapPipelineN);
        work.Fill(MAPGRID_EMPTY);
        PointList pts;
        pts.Add({0, 0}, 2.0);
        pts.Add({k.gapDm, 0}, 3.0);
        pts.Add({k.gapDm + 50, 0}, 4.0);
        mapgen::RasteriseTrack(pts, work, k.interpLimit, false, {}, {}, MapPipelineOrigin());
        const int bCell = (k.gapDm + 5) / 10;
        EXPECT_EQ(work[H][H], 200) << k.gapDm;
        EXPECT_EQ(work[H + 1][H] != MAPGRID_EMPTY, k.bridged) << k.gapDm;
        EXPECT_NE(work[H + bCell][H], MAPGRID_EMPTY) << k.gapDm; // start of the last segment
        EXPECT_EQ(work[H + (k.gapDm + 55) / 10][H], MAPGRID_EMPTY) << k.gapDm; // the last point
    }
}

TEST(RasteriseTrack, ShoreLinesInsideThePointBoxJoinTheMapAndLoopsClose) {
    CMapGrid work(MapPipelineN);
    work.Fill(MAPGRID_EMPTY);
    PointList pts;
    pts.Add({-200, -200}, 5.0);
    pts.Add({200, 200}, 5.0);
    CBvDataLev1Array lines;
    CArray<int> starts;
    // A loop square of 30 m (water to the right), a marker line, and a loop whose first record
    // lies outside the box (never closed).
    starts.Add(lines.GetSize());
    for (auto [x, y] : {std::pair{-150, -150}, {150, -150}, {150, 150}, {-150, 150}})
        lines.Add(LineRecord(x, y, lines.GetSize() == starts[0] ? 1004 : 0));
    starts.Add(lines.GetSize());
    lines.Add(LineRecord(-100, 0, 1005));
    lines.Add(LineRecord(100, 0, 0));
    starts.Add(lines.GetSize());
    lines.Add(LineRecord(-900, 180, 1003)); // outside the box (points +- 50 m)
    lines.Add(LineRecord(-100, 180, 0));
    lines.Add(LineRecord(100, 180, 0));
    starts.Add(lines.GetSize());
    mapgen::RasteriseTrack(pts, work, 0, true, lines, starts, MapPipelineOrigin());

    EXPECT_EQ(pts.Size(), 2 + 4 + 2);     // the square and two records of the third line
    EXPECT_EQ(work[H - 15][H], 0);        // the square's closing edge, west side
    EXPECT_EQ(work[H][H - 15], 0);        // its north edge
    EXPECT_EQ(work[H][H], MAPGRID_EMPTY); // the marker line never reaches the grid
    EXPECT_EQ(work[H][H + 18], 0);        // the third line's own segment
    // Not closed: the last point (x = 100) of the open chain gets no cell, and no edge back.
    EXPECT_EQ(work[H + 10][H + 18], MAPGRID_EMPTY);

    // Without UseShoreLine nothing is added.
    PointList plain;
    plain.Add({-200, -200}, 5.0);
    plain.Add({200, 200}, 5.0);
    mapgen::RasteriseTrack(plain, work, 0, false, lines, starts, MapPipelineOrigin());
    EXPECT_EQ(plain.Size(), 2);
}

// The extrapolation as written: a scan of the whole remaining list at every row.
void PlainExtrapolate(PointList pts, const CMapGrid& mask, CMapGrid& work, const ActiveWindow& w,
                      const mapgen::PipelineSettings& s, filterkernels::SmoothWeightsView weights) {
    const int n = work.Size(), h = (n - 1) / 2;
    const int reach = mapgen::ExtrapolationReach(s.extrapRange);
    const bool sampled = s.smoothFast != 0;
    const int blockWidth = sampled ? 300 : 250;
    int count = pts.Size();
    auto value = [&](const std::vector<int>& list, int r, int c, int32_t* out) {
        const int64_t rx = int64_t{r - h} * 10, cy = int64_t{c - h} * 10;
        int64_t sw = 0;
        double swd = 0;
        bool near = false;
        for (int i : list) {
            const int64_t dx = pts.xy[i].x - rx, dy = pts.xy[i].y - cy;
            if (dy <= -300 || dy >= 300) continue;
            const int64_t d2 = dx * dx + dy * dy;
            if (d2 >= 90000) continue;
            sw += weights[d2 / 8];
            swd += weights[d2 / 8] * pts.depth[i];
            near |= d2 < reach;
        }
        if (!near || sw == 0) return false;
        *out = static_cast<int32_t>(100.0 * swd / sw);
        return true;
    };
    for (int r = sampled ? w.firstRow + 1 : w.firstRow; r < (sampled ? w.rowEnd - 1 : w.rowEnd);
         r += sampled ? 3 : 1) {
        const int64_t rx = int64_t{r - h} * 10;
        for (int i = 0; i < count;) {
            if (pts.xy[i].x < rx - 299) {
                pts.xy[i] = pts.xy[count - 1];
                pts.depth[i] = pts.depth[count - 1];
                --count;
            } else {
                ++i;
            }
        }
        std::vector<int> row;
        for (int i = 0; i < count; ++i)
            if (pts.xy[i].x <= rx + 299) row.push_back(i);
        const int cStart = sampled ? w.firstCol + 1 : w.firstCol;
        const int cStop = sampled ? w.colEnd - 1 : w.colEnd;
        for (int b0 = cStart; b0 < cStop; b0 += blockWidth) {
            const int bEnd = std::min(b0 + blockWidth, cStop);
            std::vector<int> block;
            for (int i : row)
                if (pts.xy[i].y > int64_t{b0 - h} * 10 - 300 &&
                    pts.xy[i].y < int64_t{bEnd - h} * 10 + 300)
                    block.push_back(i);
            for (int c = b0; c < bEnd; c += sampled ? 3 : 1) {
                int32_t v;
                if (!sampled) {
                    if (work[r][c] == MAPGRID_EMPTY && mask[r][c] == MAPGRID_EMPTY &&
                        value(block, r, c, &v))
                        work[r][c] = v;
                    continue;
                }
                bool emptyWork = false, inArea = false;
                for (int a = -1; a <= 1; ++a)
                    for (int b = -1; b <= 1; ++b) {
                        emptyWork |= work[r + a][c + b] == MAPGRID_EMPTY;
                        inArea |= mask[r + a][c + b] == MAPGRID_EMPTY;
                    }
                if (!emptyWork || !inArea || !value(block, r, c, &v)) continue;
                for (int a = -1; a <= 1; ++a)
                    for (int b = -1; b <= 1; ++b)
                        if (work[r + a][c + b] == MAPGRID_EMPTY) work[r + a][c + b] = v;
            }
        }
    }
}

// The sweep and the plain scan over `pts` at both SmoothFast settings, cell for cell, on empty
// cells where `mask` holds data inside `w`; at least `minFilled` cells must come out filled.
void ExpectThePlainScansCells(const PointList& pts, const CMapGrid& mask, const ActiveWindow& w,
                              int extrapRange, int minFilled) {
    const int n = mask.Size();
    CMapGrid work(n), expected(n);
    mapgen::SweepScratch lists;
    for (const int smoothFast : {0, 1}) {
        const auto weights = MapPipelineWeights(smoothFast);
        mapgen::PipelineSettings s;
        s.smoothFast = smoothFast;
        s.extrapRange = extrapRange;
        work.Fill(MAPGRID_EMPTY);
        expected.CopyFrom(work);
        mapgen::ExtrapolateToShore(pts, mask, work, w, s, weights, nullptr, &lists);
        PlainExtrapolate(pts, mask, expected, w, s, weights);
        int filled = 0;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                ASSERT_EQ(work[r][c], expected[r][c]) << smoothFast << " " << r << "," << c;
                filled += work[r][c] >= 0;
            }
        EXPECT_GT(filled, minFilled) << smoothFast;
    }
}

TEST(ExtrapolateToShore, ReachZeroFillsOnlyNearAPointButAveragesUpTo30Metres) {
    const auto weights = MapPipelineWeights(0);
    CMapGrid mask(MapPipelineN), work(MapPipelineN);
    mask.Fill(MAPGRID_EMPTY);
    work.Fill(MAPGRID_EMPTY);
    PointList pts;
    pts.Add({0, 0}, 10.0);
    pts.Add({200, 0}, 20.0);
    mapgen::PipelineSettings s;
    s.smoothFast = 0;
    s.extrapRange = 0;
    mapgen::ExtrapolateToShore(pts, mask, work, {10, MapPipelineN - 10, 10, MapPipelineN - 10}, s,
                               weights, nullptr);
    // 4 m from the first point, 16 m from the second: both enter the mean.
    const int32_t w1 = weights[1600 / 8], w2 = weights[25600 / 8];
    ASSERT_GT(w2, 0);
    EXPECT_EQ(work[H + 4][H], static_cast<int32_t>(100.0 * (w1 * 10.0 + w2 * 20.0) / (w1 + w2)));
    EXPECT_GT(work[H + 4][H], 1000);
    EXPECT_EQ(work[H + 6][H], MAPGRID_EMPTY);  // 6 m and 14 m: no point within 5 m
    EXPECT_NE(work[H + 18][H], MAPGRID_EMPTY); // 2 m from the second point
    EXPECT_EQ(work[H][H + 5], MAPGRID_EMPTY);  // exactly 5 m: not within the reach

    // Wider reaches fill farther.
    for (const auto& [range, cell] : {std::pair{1, 9}, {2, 24}}) {
        work.Fill(MAPGRID_EMPTY);
        s.extrapRange = range;
        mapgen::ExtrapolateToShore(pts, mask, work, {10, MapPipelineN - 10, 10, MapPipelineN - 10},
                                   s, weights, nullptr);
        EXPECT_NE(work[H][H - cell], MAPGRID_EMPTY) << range;
        EXPECT_EQ(work[H][H - cell - 1], MAPGRID_EMPTY) << range;
    }
}

TEST(ExtrapolateToShore, GivesTheCellsOfAPlainScanOfTheList) {
    constexpr int n = 761; // blocks of 250 and 300 columns, rows dropping points behind
    std::mt19937 rng(7);
    // Some points lie beyond the grid's edges, as the gathering square reaches past them.
    std::uniform_int_distribution<int> pos(-4100, 4100);
    std::uniform_real_distribution<double> dep(0.5, 25.0);
    // Varied depths, and one tenth of a metre everywhere: a mean that is a whole number of
    // centimetres only up to rounding, so the order of the sums shows in the cells.
    PointList varied, tenths;
    for (int i = 0; i < 3000; ++i) {
        const IntPoint p{pos(rng), pos(rng)};
        varied.Add(p, dep(rng));
        tenths.Add(p, 0.1);
    }
    CMapGrid mask(n), work(n), expected(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) mask[r][c] = ((r / 40 + c / 50) % 3 == 0) ? 1 : MAPGRID_EMPTY;
    // One set of sweep lists for all runs, as the map jobs hand theirs on.
    mapgen::SweepScratch lists;
    for (const int smoothFast : {0, 1})
        for (const PointList* list : {&varied, &tenths, &varied})
            for (const ActiveWindow& w :
                 {ActiveWindow{20, n - 20, 15, n - 15}, ActiveWindow{0, n, 0, n}}) {
                const PointList& pts = *list;
                const auto weights = MapPipelineWeights(smoothFast);
                mapgen::PipelineSettings s;
                s.smoothFast = smoothFast;
                s.extrapRange = 1;
                work.Fill(MAPGRID_EMPTY);
                for (int r = 0; r < n; r += 7)
                    for (int c = 0; c < n; c += 5) work[r][c] = 123; // data already there
                expected.CopyFrom(work);
                mapgen::ExtrapolateToShore(pts, mask, work, w, s, weights, nullptr,
                                           list == &tenths ? nullptr : &lists);
                PlainExtrapolate(pts, mask, expected, w, s, weights);
                int filled = 0;
                for (int r = 0; r < n; ++r)
                    for (int c = 0; c < n; ++c) {
                        ASSERT_EQ(work[r][c], expected[r][c]) << smoothFast << " " << r << "," << c;
                        filled += work[r][c] >= 0 && work[r][c] != 123;
                    }
                EXPECT_GT(filled, 1000) << smoothFast;
            }
}

// Tens of thousands of points in random order: the sweep's drops scatter over many thousand
// list positions, and both its bit lists span several words of their word marks.
TEST(ExtrapolateToShore, ManyPointsInRandomOrderGiveThePlainScansCells) {
    constexpr int n = 301;
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> pos(-1600, 1600);
    std::uniform_real_distribution<double> dep(0.5, 25.0);
    PointList pts;
    for (int i = 0; i < 20000; ++i) pts.Add({pos(rng), pos(rng)}, dep(rng));
    CMapGrid mask(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) mask[r][c] = (r + 2 * c) % 23 < 2 ? MAPGRID_EMPTY : 1;
    ExpectThePlainScansCells(pts, mask, ActiveWindow{1, n - 1, 1, n - 1}, 1, 2000);
}

// Survey tracks give runs of list positions whose points lie close together in y; runs whose
// y no block of a row reaches are passed over, also after drops moved points into them. The
// cells to fill lie in two bands along the sides, so most runs of a row are passed over.
TEST(ExtrapolateToShore, TracksAwayFromTheCellsToFillChangeNothing) {
    constexpr int n = 761;
    constexpr int h = (n - 1) / 2;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> dep(0.5, 25.0);
    std::uniform_int_distribution<int> jitter(-4, 4);
    PointList tracks;
    for (int x = -3700; x <= 3700; x += 130)
        for (int y = -3600; y <= 3600; y += 9) tracks.Add({x + jitter(rng), y}, dep(rng));
    CMapGrid mask(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            mask[r][c] =
                (c < h - 330 || c > h + 300 || (r > 500 && r < 540 && c > h - 20 && c < h + 20))
                    ? MAPGRID_EMPTY
                    : 1;
    ExpectThePlainScansCells(tracks, mask, ActiveWindow{10, n - 10, 10, n - 10}, 2, 10000);
}

TEST(ThinLines, RemovesOneCellWideLinesInPlace) {
    CMapGrid g(MapPipelineN);
    g.Fill(MAPGRID_EMPTY);
    for (int c = 20; c < 40; ++c) g[30][c] = 100; // a one-cell line
    for (int r = 50; r < 60; ++r)
        for (int c = 50; c < 60; ++c) g[r][c] = 200; // a block keeps its inner cells
    mapgen::ThinLines(g, {1, MapPipelineN - 1, 1, MapPipelineN - 1}, 1);
    for (int c = 20; c < 40; ++c) EXPECT_EQ(g[30][c], MAPGRID_EMPTY);
    EXPECT_EQ(g[55][55], 200);
    EXPECT_EQ(g[50][55], 200); // an edge row has a data neighbour on one side of each axis
}

// The thinning as its rule reads, cell by cell in place.
void PlainThinLines(CMapGrid& g, const ActiveWindow& w, int passes) {
    for (int pass = 0; pass < passes; ++pass)
        for (int r = w.firstRow + 1; r < w.rowEnd - 1; ++r)
            for (int c = w.firstCol + 1; c < w.colEnd - 1; ++c) {
                if (g[r][c] < 0) continue;
                if ((g[r - 1][c] == MAPGRID_EMPTY && g[r + 1][c] == MAPGRID_EMPTY) ||
                    (g[r][c - 1] == MAPGRID_EMPTY && g[r][c + 1] == MAPGRID_EMPTY))
                    g[r][c] = MAPGRID_EMPTY;
            }
}

// In place, a cell emptied a moment ago counts as empty for the cells after and below it: lines,
// staircases and chains of cells emptied one after another, other negative cells (not empty, not
// data), and windows cut anywhere, over one to three passes.
TEST(ThinLines, GivesTheCellsOfThePlainInPlacePass) {
    std::mt19937 rng(7);
    constexpr int n = 40;
    for (int round = 0; round < 60; ++round) {
        CMapGrid a(n);
        std::uniform_int_distribution<int> kind(0, 9);
        const int density = std::uniform_int_distribution<int>(3, 9)(rng);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const int k = kind(rng);
                a[r][c] = k < density ? k * 10 : k == 9 ? -2 : MAPGRID_EMPTY;
            }
        // A diagonal staircase and a one-cell line, which empty cell after cell.
        for (int k = 5; k < 30; ++k) a[k][k] = a[k][k + 1] = 50;
        for (int c = 3; c < 35; ++c) a[36][c] = 70;
        CMapGrid b(n);
        b.CopyFrom(a);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const int r0 = pick(0, n / 2), c0 = pick(0, n / 2);
        const ActiveWindow w{r0, pick(r0, n), c0, pick(c0, n)};
        const int passes = pick(1, 3);
        mapgen::ThinLines(a, w, passes);
        PlainThinLines(b, w, passes);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                ASSERT_EQ(a[r][c], b[r][c]) << "round " << round << " cell " << r << "," << c;
    }
}

TEST(ConeFilterGrid, WithoutDataChangesNoDepthCellAndRaisesAHoleWithData) {
    mapgen::ConeTable table;
    CMapGrid depth(MapPipelineN), work(MapPipelineN);
    depth.Fill(MAPGRID_EMPTY);
    depth[3][3] = -5; // a mark is not data
    work.Fill(77);
    EXPECT_FALSE(mapgen::ConeFilterGrid(depth, work, {30, 70, 30, 70}, 15, 2, table, nullptr));
    EXPECT_EQ(depth[3][3], -5);
    EXPECT_EQ(depth[50][50], MAPGRID_EMPTY);
    EXPECT_EQ(work[50][50], MAPGRID_EMPTY);

    // A flat bottom at 20 m with one cell 2 m shallower: the beam (radius sin(7.5 deg) x 20 = 2
    // cells) reaches the deeper bottom beside it, less its extra slant range (2 cm one cell away).
    for (int r = 0; r < MapPipelineN; ++r)
        for (int c = 0; c < MapPipelineN; ++c) depth[r][c] = 2000;
    depth[50][50] = 1800;
    EXPECT_TRUE(mapgen::ConeFilterGrid(depth, work, {30, 70, 30, 70}, 15, 2, table, nullptr));
    EXPECT_EQ(table[100][100], 0);
    EXPECT_EQ(table[101][100], 2);
    EXPECT_EQ(table[102][101], 100000); // outside the radius
    EXPECT_EQ(work[50][50], 1998);
    EXPECT_EQ(work[40][40], 2000);
    EXPECT_GT(depth[50][50], 1900);
}

} // namespace
