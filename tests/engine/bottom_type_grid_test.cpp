// Bottom-type gridding: which soundings count, the 25 m condition and the 30 m mean, cells
// written only where the depth grid has data, the swept buckets against the plain rule, and the
// positions the depth gathering lends.
#include "engine/bottom_type_grid.h"
#include "engine/bottom_type_sums.h"
#include "engine/coordinates.h"
#include "engine/smoothing_weights.h"
#include "engine/sounding_gathering.h"

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

constexpr int kN = 121;
constexpr int kH = 60;

CKvrData Origin() {
    CKvrData o;
    o.lat = 57.0;
    o.lon = 11.0;
    return o;
}

CBvDataRes At(double xDm, double yDm, float hardness, float vegetation = NO_VALUE) {
    const CKvrData p = coords::LocalToLatLon(Origin(), xDm, yDm, 10);
    CBvDataRes r;
    r.lat = p.lat;
    r.lon = p.lon;
    r.depth = 5.0f;
    r.hardness = hardness;
    r.vegetation = vegetation;
    return r;
}

class BottomTypeGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        filterkernels::BuildSmoothingWeights(1, m_weights);
        m_depth.Fill(0);
        m_in.origin = Origin();
        m_in.area = &m_area;
        m_in.window = ActiveWindow{0, kN, 0, kN};
        m_work.Fill(77);
        m_target.Fill(77);
    }
    int Run(int type) {
        return bottomtype::GridBottomType(type, m_in, m_depth, m_weights, m_work, m_target);
    }

    std::array<int32_t, filterkernels::SMOOTH_WEIGHT_COUNT> m_weights{};
    CMapGrid m_depth{kN}, m_work{kN}, m_target{kN};
    CBvDataResArray m_area;
    bottomtype::BottomTypeInputs m_in;
};

} // namespace

TEST_F(BottomTypeGridTest, ABlockNeedsAPointWithin25MetresThenTakesThoseTo30) {
    // A block centred on the map centre (60, 60). Points 26 m and 29 m away: not written.
    m_in.window = ActiveWindow{kH, kN, kH, kN};
    m_area.Add(At(0, 260, 2.0f));
    m_area.Add(At(0, -290, 8.0f));
    ASSERT_EQ(Run(1), 1);
    EXPECT_EQ(m_work[kH][kH], -1);

    // A point 24 m away: the mean of all three, weighted by distance.
    m_area.Add(At(240, 0, 4.0f));
    ASSERT_EQ(Run(1), 1);
    const double w26 = m_weights[67600 / 8], w29 = m_weights[84100 / 8], w24 = m_weights[57600 / 8];
    const double mean = (2.0 * w26 + 8.0 * w29 + 4.0 * w24) / (w26 + w29 + w24);
    EXPECT_EQ(m_work[kH][kH], static_cast<int>(mean * 100));
    EXPECT_EQ(m_work[kH - 1][kH + 1], m_work[kH][kH]); // the block's nine cells
    EXPECT_GE(m_target[kH][kH], 0);
}

TEST_F(BottomTypeGridTest, OnlyValuesOfTheTypeAndCellsWithDepthCount) {
    m_area.Add(At(0, 0, NO_VALUE, 3.0f)); // vegetation only
    EXPECT_EQ(Run(1), 0);
    EXPECT_EQ(m_target[kH][kH], 77); // nothing changed
    EXPECT_EQ(m_work[kH][kH], 77);

    // A document of one record counts for nothing; the area still does.
    CBvDataArray doc;
    CBvData single;
    const CBvDataRes r = At(10, 0, 9.0f);
    single.lat = r.lat, single.lon = r.lon, single.hardness = 9.0f;
    doc.Add(single);
    m_in.document = &doc;
    EXPECT_EQ(Run(1), 0);

    // Half of the block on land: only its water cells get the value.
    ASSERT_EQ(Run(2), 1);
    for (int j = 0; j < kN; ++j) m_depth[kH + 1][j] = -1;
    ASSERT_EQ(Run(2), 1);
    EXPECT_EQ(m_work[kH][kH], 300);
    EXPECT_EQ(m_work[kH + 1][kH], -1);

    // No depth data at all: the grid is all empty and the values were still gathered.
    m_depth.Fill(-1);
    ASSERT_EQ(Run(2), 1);
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) ASSERT_EQ(m_target[i][j], -1);
}

TEST_F(BottomTypeGridTest, SweptBucketsGiveThePlainRule) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> pos(-700, 700), value(0, 50);
    for (int k = 0; k < 800; ++k)
        m_area.Add(At(pos(rng), pos(rng), static_cast<float>(value(rng))));
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) m_depth[i][j] = (i * 7 + j * 3) % 11 == 0 ? -1 : 100;
    m_in.window = ActiveWindow{5, 110, 8, 100};
    ASSERT_EQ(Run(1), 1);

    CMapGrid expected(kN);
    expected.Fill(-1);
    for (int i = 5; i < 110; i += 3)
        for (int j = 8; j < 100; j += 3) {
            int64_t s0 = 0;
            double s1 = 0;
            bool near = false;
            for (const CBvDataRes& r : m_area) {
                const IntPoint p = coords::LatLonToLocal(r.lat, r.lon, 57.0, 11.0, 10);
                const int64_t dx = p.x - (i - kH) * 10, dy = p.y - (j - kH) * 10;
                if (dx * dx + dy * dy >= 90000) continue;
                const int32_t w = m_weights[(dx * dx + dy * dy) / 8];
                s0 += w;
                s1 += r.hardness * w;
                near = near || dx * dx + dy * dy < 62500;
            }
            if (!near) continue;
            for (int a = i - 1; a <= i + 1; ++a)
                for (int b = j - 1; b <= j + 1; ++b)
                    if (m_depth[a][b] >= 0) expected[a][b] = static_cast<int32_t>(s1 / s0 * 100);
        }
    int written = 0;
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) {
            ASSERT_EQ(m_work[i][j], expected[i][j]) << i << "," << j;
            written += expected[i][j] >= 0;
        }
    EXPECT_GT(written, 1000);
}

namespace {

// The positions the depth gathering converted stand in for the bottom-type gridding's own
// conversions only when they were made over the same square, origin and records.
TEST_F(BottomTypeGridTest, PositionsOfTheDepthGatheringStandInForItsOwnConversions) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> pos(-1500, 1500), value(0, 20);
    for (int k = 0; k < 1500; ++k)
        m_area.Add(At(pos(rng), pos(rng), static_cast<float>(value(rng)),
                      k % 4 == 0 ? NO_VALUE : static_cast<float>(value(rng))));
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) m_depth[i][j] = (i + 2 * j) % 7 == 0 ? -1 : 100;

    gathering::GatherSettings s;
    s.origin = Origin();
    s.gridSize = kN;
    gathering::PointList points;
    gathering::AreaPositions known;
    gathering::GatherSoundings(nullptr, m_area, s, &points, &known);
    ASSERT_EQ(known.xy, points.xy);
    ASSERT_GT(known.xy.size(), 100u);
    ASSERT_LT(known.xy.size(), m_area.size()); // some records lie outside the square

    // The block values and the smoothed grid of one run, cell by cell.
    auto grids = [&](const gathering::AreaPositions* positions, int type) {
        m_in.areaPositions = positions;
        EXPECT_EQ(Run(type), 1);
        std::vector<int32_t> cells;
        for (const CMapGrid* g : {&m_work, &m_target})
            for (int i = 0; i < kN; ++i) cells.insert(cells.end(), (*g)[i], (*g)[i] + kN);
        return cells;
    };
    auto same = [](const std::vector<int32_t>& a, const std::vector<int32_t>& b) { return a == b; };
    for (int type = 1; type <= 2; ++type) {
        const auto own = grids(nullptr, type);
        EXPECT_TRUE(same(grids(&known, type), own)) << type;

        // Positions that are taken change the result; those of another square or origin, or
        // of another record list, are not taken.
        gathering::AreaPositions moved = known;
        for (IntPoint& p : moved.xy) p.x += 40;
        EXPECT_FALSE(same(grids(&moved, type), own)) << type;
        moved.origin.lat += 1e-6;
        EXPECT_TRUE(same(grids(&moved, type), own)) << type;
        moved = known;
        for (IntPoint& p : moved.xy) p.x += 40;
        moved.box.dlat *= 1.01;
        EXPECT_TRUE(same(grids(&moved, type), own)) << type;
        moved = known;
        for (IntPoint& p : moved.xy) p.x += 40;
        moved.xy.pop_back();
        EXPECT_TRUE(same(grids(&moved, type), own)) << type;
    }
}

} // namespace

// The AVX2 and AVX-512 summing and the baseline one give the same bits in every block's sums,
// and so in every block value and smoothed cell: dense tracks (successive points in the same
// band of blocks, summed two at a time), scattered points reaching the rows' ends, and a list
// with a non-finite value (summed one point at a time).
TEST_F(BottomTypeGridTest, WideSumsGiveTheBaselineBits) {
    using bottomtype::SumsWidth;
    std::vector<SumsWidth> widths{SumsWidth::Base};
    for (const SumsWidth w : {SumsWidth::Avx2, SumsWidth::Avx512})
        if (bottomtype::HasSumsWidth(w)) widths.push_back(w);
    if (widths.size() == 1) GTEST_SKIP() << "no AVX2 here";
    struct Case {
        const char* name;
        int tracks;    // straight tracks of 400 points, 1.5 dm apart
        int scattered; // points anywhere in the grid and a little beyond
        bool infinite; // one value +inf
    };
    const Case cases[] = {
        {"tracks", 12, 0, false},
        {"scattered", 0, 3000, false},
        {"both, one infinite value", 6, 1500, true},
    };
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) m_depth[i][j] = (i * 5 + j) % 13 == 0 ? -1 : 100;
    for (const Case& c : cases) {
        std::mt19937 rng(17);
        std::uniform_real_distribution<double> pos(-650, 650), value(-900, 900), angle(0, 6.28);
        m_area.clear();
        for (int t = 0; t < c.tracks; ++t) {
            const double x = pos(rng), y = pos(rng), a = angle(rng);
            for (int k = 0; k < 400; ++k)
                m_area.Add(At(x + 1.5 * k * std::cos(a), y + 1.5 * k * std::sin(a),
                              static_cast<float>(value(rng)), static_cast<float>(value(rng))));
        }
        for (int k = 0; k < c.scattered; ++k)
            m_area.Add(At(pos(rng), pos(rng), static_cast<float>(value(rng)),
                          static_cast<float>(value(rng))));
        if (c.infinite) m_area[m_area.size() / 2].hardness = INFINITY;
        for (int type = 1; type <= 2; ++type) {
            std::vector<std::vector<int32_t>> cells(widths.size());
            std::vector<std::vector<double>> sums(widths.size());
            for (std::size_t k = 0; k < widths.size(); ++k) {
                bottomtype::GridScratch scratch;
                ASSERT_EQ(bottomtype::GridBottomTypeWith(widths[k], type, m_in, m_depth, m_weights,
                                                         m_work, m_target, &scratch),
                          1)
                    << c.name;
                sums[k] = scratch.LastSums();
                for (const CMapGrid* g : {&m_work, &m_target})
                    for (int i = 0; i < kN; ++i)
                        cells[k].insert(cells[k].end(), (*g)[i], (*g)[i] + kN);
            }
            int written = 0;
            for (std::size_t k = 0; k < cells[0].size() / 2; ++k) written += cells[0][k] >= 0;
            EXPECT_GT(written, 500) << c.name << " type " << type;
            ASSERT_GT(sums[0].size(), 1000u);
            for (std::size_t k = 1; k < widths.size(); ++k) {
                EXPECT_TRUE(cells[0] == cells[k]) << c.name << " type " << type << " width " << k;
                ASSERT_EQ(sums[0].size(), sums[k].size());
                EXPECT_EQ(
                    std::memcmp(sums[0].data(), sums[k].data(), sums[0].size() * sizeof(double)), 0)
                    << c.name << " type " << type << " width " << k;
            }
        }
    }
}

// A grid of one type over the positions the last grid of the other type took reuses that
// grid's order of the points; over other positions (a type some soundings lack) or another
// window it sorts afresh. Either way its sums are the bits of a grid made with fresh lists.
TEST_F(BottomTypeGridTest, TheOtherTypeOverTheSamePositionsGivesTheFreshBits) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> pos(-650, 650), value(-900, 900);
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) m_depth[i][j] = (i + j * 3) % 11 == 0 ? -1 : 100;
    for (int k = 0; k < 4000; ++k) {
        // Positions on a 2 m lattice, so that ties in x and y are common.
        m_area.Add(At(std::round(pos(rng) / 20) * 20, std::round(pos(rng) / 20) * 20,
                      static_cast<float>(value(rng)),
                      k % 5 == 0 ? NO_VALUE : static_cast<float>(value(rng))));
    }
    struct Step {
        const char* name;
        int type;
        bool everyVegetation; // every record carries a vegetation value
        ActiveWindow window;
        bool moveOne = false; // one record moves 2 m first: as many positions, not the same
    };
    const Step steps[] = {
        {"hardness", 1, false, ActiveWindow{0, kN, 0, kN}},
        {"vegetation, fewer positions", 2, false, ActiveWindow{0, kN, 0, kN}},
        {"hardness again", 1, true, ActiveWindow{0, kN, 0, kN}},
        {"vegetation, the same positions", 2, true, ActiveWindow{0, kN, 0, kN}},
        {"hardness, the same positions", 1, true, ActiveWindow{0, kN, 0, kN}},
        {"hardness, another window", 1, true, ActiveWindow{9, kN, 0, kN}},
        {"vegetation, that window", 2, true, ActiveWindow{9, kN, 0, kN}},
        {"hardness, one position moved", 1, true, ActiveWindow{9, kN, 0, kN}, true},
    };
    bottomtype::GridScratch kept;
    for (const Step& s : steps) {
        if (s.everyVegetation)
            for (CBvDataRes& r : m_area)
                if (!(r.vegetation > NO_VALUE)) r.vegetation = 1.5f;
        m_in.window = s.window;
        if (s.moveOne) m_area[1234] = At(-300, 20, m_area[1234].hardness, 2.5f);
        std::vector<double> sums[2];
        std::vector<int32_t> cells[2];
        for (int fresh = 0; fresh < 2; ++fresh) {
            bottomtype::GridScratch own;
            ASSERT_EQ(bottomtype::GridBottomType(s.type, m_in, m_depth, m_weights, m_work, m_target,
                                                 fresh ? &own : &kept),
                      1)
                << s.name;
            sums[fresh] = (fresh ? own : kept).LastSums();
            for (int i = 0; i < kN; ++i)
                cells[fresh].insert(cells[fresh].end(), m_target[i], m_target[i] + kN);
        }
        ASSERT_GT(sums[0].size(), 1000u) << s.name;
        ASSERT_EQ(sums[0].size(), sums[1].size()) << s.name;
        EXPECT_EQ(std::memcmp(sums[0].data(), sums[1].data(), sums[0].size() * sizeof(double)), 0)
            << s.name;
        EXPECT_TRUE(cells[0] == cells[1]) << s.name;
    }
}

// The sums made in the order the points were taken give the grids of the sums made in the
// order of the rows' sweep, block for block: whole-number values (every sum exact), values
// with full mantissas (the order moves the sums a little), values whose means sit exactly on a
// whole hundredth while the sums round (the order decides the value: those blocks are summed
// again in the sweep's order), values of wide-apart sizes, a value of +inf, records without a
// value (NaN), and windows on the grid's edges and not a multiple of a block.
TEST_F(BottomTypeGridTest, AnyOrderOfSummingGivesTheSweptOrdersGrids) {
    using bottomtype::SumsWidth;
    struct Case {
        const char* name;
        int values; // 0 whole, 1 full mantissas, 2 on hundredths, 3 wide apart
        int scattered;
        bool infinite;
        ActiveWindow window;
    };
    const Case cases[] = {
        {"whole values", 0, 3000, false, ActiveWindow{0, kN, 0, kN}},
        {"full mantissas", 1, 3000, false, ActiveWindow{4, 117, 2, 121}},
        {"means on hundredths", 2, 0, false, ActiveWindow{0, kN, 0, kN}},
        {"means on hundredths, scattered too", 2, 2000, false, ActiveWindow{1, 120, 5, 100}},
        {"wide apart", 3, 3000, false, ActiveWindow{0, kN, 0, kN}},
        {"one infinite value", 1, 3000, true, ActiveWindow{0, kN, 0, kN}},
    };
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) m_depth[i][j] = (i * 3 + j * 5) % 17 == 0 ? -1 : 100;
    const SumsWidth widest =
        bottomtype::HasSumsWidth(SumsWidth::Avx512) ? SumsWidth::Avx512 : SumsWidth::Avx2;
    for (const Case& c : cases) {
        std::mt19937 rng(29);
        std::uniform_real_distribution<double> pos(-680, 680), unit(0, 1);
        std::uniform_int_distribution<int> whole(-40, 40);
        const auto value = [&](int k) -> float {
            switch (c.values) {
            case 0:
                return static_cast<float>(whole(rng));
            case 1:
                return static_cast<float>(unit(rng) * 60 - 10);
            case 2: // 0.25 +- 2^-24 in turn at each spot: the exact means are 0.25
                return k % 2 == 0 ? 0.25f + 0x1p-24f : 0.25f - 0x1p-24f;
            default:
                return static_cast<float>(std::ldexp(unit(rng), whole(rng)));
            }
        };
        m_area.clear();
        // Clusters of soundings at one spot each: many terms of one weight in every block.
        for (int spot = 0; spot < 40; ++spot) {
            const double x = pos(rng), y = pos(rng);
            for (int k = 0; k < 600; ++k) {
                const float v = value(k);
                m_area.Add(At(x, y, v, k % 7 == 0 ? NAN : v));
            }
        }
        for (int k = 0; k < c.scattered; ++k) {
            const float v = value(k);
            m_area.Add(At(pos(rng), pos(rng), v, v));
        }
        if (c.infinite) m_area[m_area.size() / 3].hardness = INFINITY;
        m_in.window = c.window;
        for (int type = 1; type <= 2; ++type)
            for (const SumsWidth width : {SumsWidth::Base, widest}) {
                std::vector<int32_t> cells[2];
                for (int swept = 0; swept < 2; ++swept) {
                    bottomtype::GridScratch scratch;
                    ASSERT_EQ(bottomtype::GridBottomTypeWith(width, type, m_in, m_depth, m_weights,
                                                             m_work, m_target, &scratch, swept),
                              1)
                        << c.name;
                    for (const CMapGrid* g : {&m_work, &m_target})
                        for (int i = 0; i < kN; ++i)
                            cells[swept].insert(cells[swept].end(), (*g)[i], (*g)[i] + kN);
                }
                int written = 0;
                for (std::size_t k = 0; k < cells[1].size() / 2; ++k) written += cells[1][k] >= 0;
                EXPECT_GT(written, 500) << c.name << " type " << type;
                EXPECT_TRUE(cells[0] == cells[1]) << c.name << " type " << type;
            }
    }
}

// Both types gridded together (one gathering, one summing) give each type's grid as it is made
// alone with every block summed in the sweep's order, and leave `work` as gridding the types one
// after the other does, at every width: values that sum exactly, values whose blocks the order
// decides, some soundings without a vegetation value (each type alone), none with one (the
// hardness alone), a value of +inf (each type alone), only the hardness grid asked for, and no
// values at all (both grids emptied).
TEST_F(BottomTypeGridTest, BothTypesTogetherGiveEachTypesSweptGrids) {
    using bottomtype::SumsWidth;
    struct Case {
        const char* name;
        int values;     // 0 whole, 1 full mantissas, 2 on hundredths
        int scattered;  // points anywhere besides the clusters
        int vegetation; // 0 on every record, 1 on some, 2 on none
        bool infinite;
        bool hardnessOnly; // no vegetation grid asked for
        ActiveWindow window;
    };
    const Case cases[] = {
        {"whole values", 0, 2500, 0, false, false, ActiveWindow{0, kN, 0, kN}},
        {"full mantissas, window inside", 1, 2500, 0, false, false, ActiveWindow{4, 117, 2, 121}},
        {"means on hundredths", 2, 0, 0, false, false, ActiveWindow{1, 120, 5, 100}},
        {"vegetation on some records", 1, 2500, 1, false, false, ActiveWindow{0, kN, 0, kN}},
        {"vegetation on none", 1, 2500, 2, false, false, ActiveWindow{3, 110, 0, kN}},
        {"one infinite value", 1, 2500, 0, true, false, ActiveWindow{0, kN, 0, kN}},
        {"hardness asked for alone", 2, 0, 0, false, true, ActiveWindow{0, kN, 7, 118}},
    };
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) m_depth[i][j] = (i * 3 + j * 5) % 17 == 0 ? -1 : 100;
    std::vector<SumsWidth> widths{SumsWidth::Base};
    for (const SumsWidth w : {SumsWidth::Avx2, SumsWidth::Avx512})
        if (bottomtype::HasSumsWidth(w)) widths.push_back(w);
    const auto cellsOf = [](const CMapGrid& g) {
        std::vector<int32_t> cells;
        for (int i = 0; i < g.Size(); ++i) cells.insert(cells.end(), g[i], g[i] + g.Size());
        return cells;
    };
    for (const Case& c : cases) {
        std::mt19937 rng(31);
        std::uniform_real_distribution<double> pos(-680, 680), unit(0, 1);
        std::uniform_int_distribution<int> whole(-40, 40);
        const auto value = [&](int k) -> float {
            switch (c.values) {
            case 0:
                return static_cast<float>(whole(rng));
            case 1:
                return static_cast<float>(unit(rng) * 60 - 10);
            default: // 0.25 +- 2^-24 in turn at each spot: the exact means are 0.25
                return k % 2 == 0 ? 0.25f + 0x1p-24f : 0.25f - 0x1p-24f;
            }
        };
        m_area.clear();
        // Clusters at one spot each (many terms of one weight in a block), then scattered ones.
        for (int spot = 0; spot < 40; ++spot) {
            const double x = pos(rng), y = pos(rng);
            for (int k = 0; k < 400; ++k) {
                const float v = value(k);
                m_area.Add(At(x, y, v, 2.0f * value(k + 1)));
            }
        }
        for (int k = 0; k < c.scattered; ++k)
            m_area.Add(At(pos(rng), pos(rng), value(k), value(k + 1)));
        for (std::size_t k = 0; k < m_area.size(); ++k)
            if (c.vegetation == 2 || (c.vegetation == 1 && k % 9 == 4))
                m_area[k].vegetation = NO_VALUE;
        if (c.infinite) m_area[m_area.size() / 3].hardness = INFINITY;
        m_in.window = c.window;

        // Each type alone, summed in the sweep's order; `work` as the last of them leaves it.
        std::vector<int32_t> expected[2], expectedWork;
        int expectedValid[2] = {0, 0};
        for (int type = 1; type <= (c.hardnessOnly ? 1 : 2); ++type) {
            bottomtype::GridScratch scratch;
            m_target.Fill(-1);
            expectedValid[type - 1] = bottomtype::GridBottomTypeWith(
                SumsWidth::Base, type, m_in, m_depth, m_weights, m_work, m_target, &scratch, true);
            expected[type - 1] = cellsOf(m_target);
            if (expectedValid[type - 1]) expectedWork = cellsOf(m_work);
        }
        ASSERT_EQ(expectedValid[0], 1) << c.name;
        int written = 0;
        for (const int32_t v : expected[0]) written += v >= 0;
        EXPECT_GT(written, 500) << c.name;

        for (const SumsWidth width : widths) {
            CMapGrid hardness(kN), vegetation(kN);
            hardness.Fill(55);
            vegetation.Fill(55);
            m_work.Fill(66);
            CMapGrid* const targets[2] = {&hardness, c.hardnessOnly ? nullptr : &vegetation};
            int valid[2] = {7, 7};
            bottomtype::GridScratch scratch;
            bottomtype::GridBottomTypesWith(width, m_in, m_depth, m_weights, m_work, targets, valid,
                                            &scratch);
            EXPECT_EQ(valid[0], expectedValid[0]) << c.name;
            EXPECT_TRUE(cellsOf(hardness) == expected[0]) << c.name;
            EXPECT_TRUE(cellsOf(m_work) == expectedWork) << c.name;
            if (c.hardnessOnly) {
                EXPECT_EQ(valid[1], 0) << c.name;
                EXPECT_EQ(vegetation[kH][kH], 55) << c.name; // not asked for: untouched
            } else if (expectedValid[1]) {
                EXPECT_EQ(valid[1], 1) << c.name;
                EXPECT_TRUE(cellsOf(vegetation) == expected[1]) << c.name;
            } else {
                EXPECT_EQ(valid[1], 0) << c.name;
                for (const int32_t v : cellsOf(vegetation)) ASSERT_EQ(v, -1) << c.name;
            }
        }
    }

    // No values at all: both grids emptied, `work` as it was.
    for (CBvDataRes& r : m_area) r.hardness = r.vegetation = NO_VALUE;
    CMapGrid hardness(kN), vegetation(kN);
    hardness.Fill(55);
    vegetation.Fill(55);
    m_work.Fill(66);
    CMapGrid* const targets[2] = {&hardness, &vegetation};
    int valid[2] = {7, 7};
    bottomtype::GridBottomTypes(m_in, m_depth, m_weights, m_work, targets, valid);
    EXPECT_EQ(valid[0], 0);
    EXPECT_EQ(valid[1], 0);
    for (const CMapGrid* g : {&hardness, &vegetation})
        for (const int32_t v : cellsOf(*g)) ASSERT_EQ(v, -1);
    for (const int32_t v : cellsOf(m_work)) ASSERT_EQ(v, 66);
}
