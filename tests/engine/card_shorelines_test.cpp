// The chart card's shorelines: thresholds of a card, joining and closing, the source switch,
// cleaning and thinning, and the joining checked against the plain pairwise scan.
#include "engine/card_shorelines.h"
#include "layers/area_sources.h"
#include "layers/chart_layer.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Side length in metres, odd on purpose of nothing here but felt in the sums: kGrid / 2 is an
// integer division and gives 1030, not 1030.5.
constexpr int kGrid = 2061;
const CKvrData kCentre = [] {
    CKvrData c;
    c.lat = 58.0;
    c.lon = 12.0;
    return c;
}();

// Turns metres from the centre into a position, with 20011992 m to 180 degrees of latitude, so
// 1000 m north adds about 0.009 degrees. Longitude is scaled by the cosine of the centre's
// latitude, not the point's, and with 3.1416 for pi. Metres() uses the same constants and undoes
// this up to rounding, so change both together.
CBvDataLev1 P(double east, double north) {
    CBvDataLev1 p;
    p.lat = kCentre.lat + north * 180.0 / 20011992.0;
    p.lon = kCentre.lon + east * 180.0 / (std::cos(kCentre.lat * 3.1416 / 180.0) * 20011992.0);
    return p;
}

// Metres east and north of the centre.
std::pair<double, double> Metres(const CBvDataLev1& p) {
    const double north = (p.lat - kCentre.lat) * 20011992.0 / 180.0;
    const double east =
        (p.lon - kCentre.lon) * std::cos(kCentre.lat * 3.1416 / 180.0) * 20011992.0 / 180.0;
    return {east, north};
}

using Piece = std::vector<CBvDataLev1>;

//! A straight piece eastwards at `north`, points every `step` metres.
Piece Straight(double east0, double north, int n, double step = 10) {
    // The last point lies at east0 + (n - 1) * step: 20 points from -400 with a step of 10 end at
    // -210, not at -200. The joining test counts on this for its gap.
    Piece p;
    for (int i = 0; i < n; ++i) p.push_back(P(east0 + i * step, north));
    return p;
}

//! A ring of n points around (ce, cn) of radius r, open by a chord of `gap` metres at the east.
Piece Ring(double ce, double cn, double r, double gap, int n) {
    // A chord of length gap subtends the angle 2 * asin(gap / 2r), so gap may not exceed 2r. For a
    // gap of 15 on a radius of 100 that is about 0.15 rad.
    const double open = 2 * std::asin(gap / (2 * r));
    Piece p;
    for (int i = 0; i < n; ++i) {
        // Angles run counter-clockwise from open / 2 to 2 pi - open / 2, which leaves the opening
        // centred on east. The division by n - 1 puts the last point exactly on the far end of the
        // chord and needs n of at least 2.
        const double a = open / 2 + i * (2 * M_PI - open) / (n - 1);
        p.push_back(P(ce + r * std::cos(a), cn + r * std::sin(a)));
    }
    return p;
}

// Stands in for the card: a test fills `tiles` and the flags, and the overrides replay them while
// recording what the loader asked for. The tile calls depend on order: PrepareShoreTiling rewinds,
// each ExtractShoreFromTile moves one tile on, and CollectShoreSegments reads the tile reached
// last.
class FakeCard : public CardShorelineSource {
public:
    std::unique_lock<std::recursive_mutex> Lock() override {
        return std::unique_lock<std::recursive_mutex>(m_mutex);
    }
    bool EnsureScene(const CKvrData&) override { return scene; }
    bool HasRegionalData() override { return regional; }
    int GetCardResolution() override { return resolution; }
    int SelectedSource() override { return selected; }
    bool SelectSource(int source) override {
        // Recorded before the refusal is checked, so `selects` also shows attempts that failed.
        // Selecting the source that is already selected succeeds even with refuseSelect set.
        selects.push_back(source);
        if (source != selected && refuseSelect) return false;
        selected = source;
        return true;
    }
    int PrepareShoreTiling(int code, double south, double north, double west,
                           double east) override {
        tiling = {static_cast<double>(code), south, north, west, east};
        // Keeps the source in force at this moment, because the loader may have put the old one
        // back by the time the test looks.
        sourceAtTiling = selected;
        next = 0;
        return static_cast<int>(tiles.size());
    }
    int ExtractShoreFromTile() override {
        // `current` stays on the extracted tile for CollectShoreSegments while `next` already
        // points behind it. Past the last tile the answer is 0 pieces, the same as for an empty
        // tile.
        current = next++;
        return current < static_cast<int>(tiles.size()) ? static_cast<int>(tiles[current].size())
                                                        : 0;
    }
    int CollectShoreSegments(int pieceCount, int minPoints, CBvDataLev1Array& points,
                             CArray<int>& counts) override {
        for (int k = 0; k < pieceCount; ++k) {
            const Piece& piece = tiles[current][k];
            // A piece needs more than minPoints points; one with exactly minPoints is dropped
            // along with its count, so points and counts stay in step.
            if (static_cast<int>(piece.size()) <= minPoints) continue;
            points.insert(points.end(), piece.begin(), piece.end());
            counts.Add(static_cast<int>(piece.size()));
        }
        // This is the size of the whole array, so entries that were in `counts` before the call
        // are included.
        return counts.GetSize();
    }

    bool scene = true, regional = true, refuseSelect = false;
    // The defaults describe a usable code 40 card with source 0 selected, so a test sets just what
    // it varies. sourceAtTiling stays -1 until tiling has been prepared.
    int resolution = 40, selected = 0, sourceAtTiling = -1;
    std::vector<int> selects;
    std::vector<double> tiling;
    std::vector<std::vector<Piece>> tiles; // pieces of each tile
    int next = 0, current = -1;

private:
    std::recursive_mutex m_mutex;
};

struct Output {
    CBvDataLev1Array points;
    CArray<int> starts;
    // `starts` holds the first index of each line plus one closing entry, so two entries mean one
    // line. The clamp makes an empty array count as no lines instead of -1.
    int Lines() const { return std::max(0, starts.GetSize() - 1); }
};

Output Load(FakeCard& card, bool* ok = nullptr) {
    Output out;
    const bool r = cardshore::LoadCardShorelines(&card, out.points, out.starts, kGrid, kCentre);
    if (ok) *ok = r;
    return out;
}

// Measured on the flat plane of Metres(), independently of cardshore::PointDistance, so the checks
// don't lean on the code under test.
double Distance(const CBvDataLev1& a, const CBvDataLev1& b) {
    const auto [ae, an] = Metres(a);
    const auto [be, bn] = Metres(b);
    return std::hypot(ae - be, an - bn);
}

} // namespace

TEST(CardShorelines, ThresholdsOfTheCardScale) {
    struct Case {
        int code;
        double threshold;
        int close;
    };
    // The thresholds grow in proportion to the code, 0.234375 m per unit, as in 40 * 0.234375 =
    // 9.375. They are exact binary fractions, so comparing with EXPECT_EQ is sound. The close
    // factor does not follow that proportion: 1, 2, 3.
    for (const Case& c : {Case{20, 4.6875, 1}, Case{40, 9.375, 2}, Case{80, 18.75, 3}}) {
        EXPECT_EQ(cardshore::JoinThreshold(c.code), c.threshold);
        EXPECT_EQ(cardshore::CloseFactor(c.code), c.close);
    }
    // 1000 m north by the offset is 1000 m by the distance.
    const CKvrData north = cardshore::OffsetPosition(kCentre, 0, -1000);
    EXPECT_NEAR(cardshore::PointDistance(north, kCentre), 1000.0, 1e-6);
    // With a third argument of 0 the offset comes in metres with north positive; with 10 it is ten
    // times as large and north turns negative.
    EXPECT_EQ(cardshore::LocalOffset(north, kCentre, 0.0), (IntPoint{0, 1000}));
    EXPECT_EQ(cardshore::LocalOffset(north, kCentre, 10.0), (IntPoint{0, -10000}));
}

TEST(CardShorelines, PiecesJoinBelowTheThresholdOfACode40Card) {
    struct Case {
        double gap;
        int lines;
    };
    // The two gaps lie on either side of the code 40 threshold of 9.375 m: 9.0 joins the pieces
    // into one line, 9.5 leaves two.
    for (const Case& c : {Case{9.0, 1}, Case{9.5, 2}}) {
        SCOPED_TRACE(c.gap);
        FakeCard card;
        const Piece a = Straight(-400, 0, 20);
        // Piece a ends at -400 + 190 = -210, so b begins exactly c.gap metres further east.
        const Piece b = Straight(-400 + 190 + c.gap, 0, 20);
        card.tiles = {{b}, {a}}; // the later piece comes first: it is moved behind the other
        const Output out = Load(card);
        ASSERT_EQ(out.Lines(), c.lines);
        // The mark sits on the first point of a line; 1001 stands for an open line, where the
        // closing test expects 1003 for a closed one.
        for (int k = 0; k < out.Lines(); ++k) EXPECT_EQ(out.points[out.starts[k]].quality, 1001);
        if (c.lines == 1) {
            // A straight line thins to its two ends (drawn in by the smoothing), in the order of
            // the joined pieces.
            ASSERT_EQ(out.points.GetSize(), 2);
            EXPECT_LT(Distance(out.points[0], a.front()), 20.0);
            EXPECT_LT(Distance(out.points[1], b.back()), 20.0);
        }
    }
}

TEST(CardShorelines, LinesCloseWithinTwentyMetresInsideTheGridAndSixOutside) {
    struct Case {
        double centreEast, gap;
        bool closed;
    };
    // 1030 + 300 = 1330 m for the ring's centre. Its opening faces east, so both ends lie near
    // 1430 m, well past the half grid of 1030 m.
    const double outside = kGrid / 2 + 300; // ends beyond the east side
    const Case cases[] = {
        {0, 15, true},      {0, 25, false},    {outside, 15, false},
        {outside, 5, true}, {-3000, 15, true}, // ends far to the west pass the test: only east and south are tested
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centreEast << " " << c.gap);
        FakeCard card;
        const Piece ring = Ring(c.centreEast, 0, 100, c.gap, 40);
        card.tiles = {{ring}};
        const Output out = Load(card);
        // The checks below index the points, so the test must stop here if no line came out.
        ASSERT_EQ(out.Lines(), 1);
        EXPECT_EQ(out.points[0].quality, c.closed ? 1003 : 1001);
        EXPECT_EQ(out.points[0].attr, 0);
        // A closed line starts at its former middle point, an open one keeps its order. The
        // smoothing draws the ring in by some 10 m and an open end along the line.
        const CBvDataLev1& start = c.closed ? ring[20] : ring[0];
        const CBvDataLev1& other = c.closed ? ring[0] : ring[20];
        EXPECT_LT(Distance(out.points[0], start), 25.0);
        // Points 0 and 20 of the 40 lie almost opposite each other, nearly 200 m apart on a radius
        // of 100. A start within 25 m of one is therefore more than 150 m from the other, which
        // tells the two cases apart.
        EXPECT_GT(Distance(out.points[0], other), 150.0);
        EXPECT_GT(out.points.GetSize(), 8);
        for (const CBvDataLev1& p : out.points) {
            EXPECT_EQ(p.depth, 0.0f);
            // velEast is the mark that MarkKeptPoints sets to 1 on points to keep, so a value of 1
            // throughout shows that no dropped point reached the output.
            EXPECT_EQ(p.velEast, 1.0f);
        }
    }
}

TEST(CardShorelines, TheSelectedSourceIsSwitchedToZeroAndBack) {
    struct Case {
        const char* name;
        int selected, resolution, tiles;
        bool scene, refuse;
        bool ok;
        std::vector<int> selects;
    };
    // The last column lists the expected SelectSource calls. Failures found before the switch make
    // no call, a missing tile still restores source 2, and a refused switch leaves nothing to
    // restore, so 0 stands alone.
    const Case cases[] = {
        {"source 2", 2, 40, 1, true, false, true, {0, 2}},
        {"source 0", 0, 40, 1, true, false, true, {}},
        {"no card", 2, -1, 1, true, false, false, {}},
        {"no scene", 2, 40, 1, false, false, false, {}},
        {"no source", -1, 40, 1, true, false, false, {}},
        {"no tile", 2, 40, 0, true, false, false, {0, 2}},
        {"source 0 refused", 2, 40, 1, true, true, false, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCard card;
        card.selected = c.selected;
        card.resolution = c.resolution;
        card.scene = c.scene;
        card.refuseSelect = c.refuse;
        // Gives c.tiles copies of a tile with one straight ten-point piece; a count of 0 leaves
        // the card without tiles.
        card.tiles.assign(c.tiles, {Straight(0, 0, 10)});
        bool ok = false;
        const Output out = Load(card, &ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(card.selects, c.selects);
        EXPECT_EQ(out.Lines(), c.ok ? 1 : 0);
        // The straight piece thins to its two ends, hence 2 points; a failed load must leave the
        // output empty.
        EXPECT_EQ(out.points.GetSize(), c.ok ? 2 : 0);
        if (c.ok) {
            // Tiling has to run while source 0 is selected, and the caller's source must be back
            // afterwards.
            EXPECT_EQ(card.sourceAtTiling, 0);
            EXPECT_EQ(card.selected, c.selected);
        }
    }
    // The tiled box reaches 100 m beyond the grid on each side: h = (2061 + 200) / 2 = 1130 m.
    FakeCard card;
    // One tile without pieces is enough, since this load is made for the recorded box and its
    // result is ignored.
    card.tiles = {{}};
    Load(card);
    ASSERT_EQ(card.tiling.size(), 5u);
    EXPECT_EQ(card.tiling[0], 40);
    EXPECT_DOUBLE_EQ(card.tiling[1], kCentre.lat - 1130 * 180.0 / 20011992.0);
    EXPECT_DOUBLE_EQ(card.tiling[2], kCentre.lat + 1130 * 180.0 / 20011992.0);
    // West and east are checked just for their side of the centre, not for the exact 1130 m.
    EXPECT_LT(card.tiling[3], kCentre.lon);
    EXPECT_GT(card.tiling[4], kCentre.lon);
}

TEST(CardShorelines, CleaningDropsRepeatsCrossingsAndZigzags) {
    using M = std::vector<std::pair<double, double>>;
    struct Case {
        const char* name;
        M in, out;
    };
    // In the crossing, the step from (10, 5) to (5, -5) cuts the first segment at (7.5, 0), which
    // replaces (10, 0) and (10, 5). In the short zigzag the step back from (10, 0) to (8, 0.5) is
    // about 2.06 m long and folds into its middle (9, 0.25); the long one steps back about 3.04 m
    // and stays.
    const Case cases[] = {
        {"repeats and a last point equal to the first",
         {{0, 0}, {0, 0}, {10, 0}, {20, 5}, {20, 5}, {30, 0}, {0, 0}},
         {{0, 0}, {10, 0}, {20, 5}, {30, 0}}},
        {"a small crossing becomes its intersection",
         {{0, 0}, {10, 0}, {10, 5}, {5, -5}, {20, -5}, {30, -5}},
         {{0, 0}, {7.5, 0}, {5, -5}, {20, -5}, {30, -5}}},
        {"a short zigzag folds into its middle",
         {{0, 0}, {10, 0}, {8, 0.5}, {18, 0.5}, {30, 0}},
         {{0, 0}, {9, 0.25}, {18, 0.5}, {30, 0}}},
        {"a long zigzag stays",
         {{0, 0}, {10, 0}, {7, 0.5}, {18, 0.5}, {30, 0}},
         {{0, 0}, {10, 0}, {7, 0.5}, {18, 0.5}, {30, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBvDataLev1Array line;
        line.Add(P(-99, -99)); // before the line: left alone
        for (auto [e, n] : c.in) line.Add(P(e, n));
        line.Add(P(99, 99)); // behind the line: left alone
        // The range is half open: it starts at 1, behind the leading guard point, and ends before
        // the trailing one. The result is the new number of points, which still begin at index 1.
        const int n = cardshore::CleanLine(line, 1, 1 + static_cast<int>(c.in.size()));
        ASSERT_EQ(n, static_cast<int>(c.out.size()));
        for (int i = 0; i < n; ++i) {
            const auto [e, no] = Metres(line[1 + i]);
            EXPECT_NEAR(e, c.out[i].first, 0.01) << i;
            EXPECT_NEAR(no, c.out[i].second, 0.01) << i;
        }
        EXPECT_EQ(Metres(line[0]).first, Metres(P(-99, -99)).first);
        EXPECT_EQ(line.back().lat, P(99, 99).lat);
    }
}

TEST(CardShorelines, MarkingKeepsThePointsThatHoldTheLineWithin30cm) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> line;
        std::vector<int> kept;
    };
    // The middle points at 25 and 35 cm bracket the 30 cm limit. With two points the last one is
    // not marked, while the longer lines keep both ends.
    const Case cases[] = {
        {"two points: the first alone", {{0, 0}, {10, 0}}, {1, 0}},
        {"25 cm off the line", {{0, 0}, {10, 0.25}, {20, 0}}, {1, 0, 1}},
        {"35 cm off the line", {{0, 0}, {10, 0.35}, {20, 0}}, {1, 1, 1}},
        {"a bend", {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}}, {1, 0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBvDataLev1Array line;
        for (auto [e, n] : c.line) line.Add(P(e, n));
        const int kept = cardshore::MarkKeptPoints(line, 0, line.GetSize());
        EXPECT_EQ(kept, std::count(c.kept.begin(), c.kept.end(), 1));
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(line[i].velEast, static_cast<float>(c.kept[i])) << i;
            // Depth is checked for kept points alone; nothing is asserted about its value on the
            // dropped ones.
            if (c.kept[i]) {
                EXPECT_EQ(line[i].depth, 0.0f) << i;
            }
        }
    }
}

namespace {

// The joining as the plain scan over all pairs does it, step by step.
void ReferenceJoin(std::vector<Piece> pieces, double t, std::vector<Piece>& done) {
    while (pieces.size() >= 2) {
        const int k = static_cast<int>(pieces.size());
        std::vector<double> g(k);
        double m = 10000.0;
        int jm = -1;
        for (int j = k - 1; j >= 0; --j) {
            // g is the gap between a piece's own ends. A piece of fewer than 5 points gets 1000 m
            // instead, far above the thresholds used here, so it can be joined but not closed.
            g[j] = pieces[j].size() < 5
                       ? 1000.0
                       : cardshore::PointDistance(pieces[j].back(), pieces[j].front());
            // Counting down with a strict comparison gives equal gaps to the highest index.
            if (g[j] < m) {
                m = g[j];
                jm = j;
            }
        }
        double best = 10000.0;
        int bd = -1, be = -1;
        bool eThenD = false;
        for (int d = k - 1; d >= 1; --d) {
            for (int e = d - 1; e >= 0; --e) {
                const double a = cardshore::PointDistance(pieces[d].front(), pieces[e].back());
                // The distance must be smaller than the own gap of both pieces, so a nearly closed
                // loop is not tied to a neighbour further away than its own other end. Because a
                // must also beat `best` strictly, ties stay with the pair met first: highest d,
                // then highest e, then d behind e.
                if (g[d] > a && a < g[e] && a < best) {
                    best = a;
                    bd = d;
                    be = e;
                    eThenD = true;
                }
                const double b = cardshore::PointDistance(pieces[e].front(), pieces[d].back());
                if (g[d] > b && b < g[e] && b < best) {
                    best = b;
                    bd = d;
                    be = e;
                    eThenD = false;
                }
            }
        }
        // Closing needs a gap strictly smaller than the best join; when both are equal, the join
        // below is taken.
        if (best > m && m < t) {
            done.push_back(pieces[jm]);
            pieces.erase(pieces.begin() + jm);
        } else if (best < t) {
            // best < t implies that a pair was found, since the starting value of 10000 is above
            // the threshold. The result stays in the slot of e, the lower index, which keeps the
            // order for later ties.
            Piece& e = pieces[be];
            const Piece& d = pieces[bd];
            e.insert(eThenD ? e.end() : e.begin(), d.begin(), d.end());
            // Erased after the copy, because `d` refers into this vector. As bd is greater than
            // be, the joined piece does not move.
            pieces.erase(pieces.begin() + bd);
        } else {
            break;
        }
    }
    // Takes what never closed, including a last single piece, which the loop no longer examines.
    for (const Piece& p : pieces) done.push_back(p);
}

} // namespace

TEST(CardShorelines, JoiningMatchesThePairwiseScan) {
    // A coast cut into shuffled pieces with jittered cuts, plus small loops; and pieces made of
    // a few shared positions, whose many equal distances test the order of ties.
    for (const bool shared : {false, true}) {
        for (const double t : {4.6875, 9.375, 18.75}) {
            SCOPED_TRACE(testing::Message() << shared << " " << t);
            // Fixed seeds make a failure repeatable.
            std::mt19937 rng(shared ? 7 : 11);
            std::uniform_real_distribution<double> u(-1.0, 1.0);
            std::vector<Piece> pieces;
            if (shared) {
                const Piece pool = {P(0, 0), P(3, 1), P(-2, 2), P(1, -3), P(4, 4)};
                for (int p = 0; p < 40; ++p) {
                    Piece piece;
                    // Lengths of 2 to 6 fall on both sides of the 5-point limit for closing, and
                    // repeated positions can make a piece's own gap 0.
                    const int len = 2 + static_cast<int>(rng() % 5);
                    for (int i = 0; i < len; ++i) piece.push_back(pool[rng() % pool.size()]);
                    pieces.push_back(piece);
                }
            } else {
                double e = -800, n = 0, heading = 0;
                for (int p = 0; p < 150; ++p) {
                    Piece piece;
                    const int len = 2 + static_cast<int>(rng() % 9);
                    for (int i = 0; i < len; ++i) {
                        heading += 0.4 * u(rng);
                        e += 8 * std::cos(heading);
                        n += 8 * std::sin(heading);
                        piece.push_back(P(e, n));
                    }
                    // The next piece starts one 8 m step after this jitter, so a cut measures at
                    // most 8 + 6 * sqrt(2), about 16.5 m. That is below the largest threshold but
                    // can exceed the two smaller ones, so some cuts join and others stay.
                    e += 6 * u(rng); // a jittered cut
                    n += 6 * u(rng);
                    pieces.push_back(piece);
                    // The gap of 0.8 * t is below the threshold and 8 points are enough to close,
                    // for example 7.5 m at t = 9.375.
                    if (p % 10 == 0) pieces.push_back(Ring(e, n + 60, 20, t * 0.8, 8));
                }
            }
            std::shuffle(pieces.begin(), pieces.end(), rng);

            CBvDataLev1Array flat;
            CArray<int> counts;
            for (const Piece& p : pieces) {
                flat.insert(flat.end(), p.begin(), p.end());
                counts.Add(static_cast<int>(p.size()));
            }
            CBvDataLev1Array lines;
            CArray<int> lineCounts;
            cardshore::JoinPieces(flat, counts, t, lines, lineCounts);

            std::vector<Piece> expected;
            ReferenceJoin(pieces, t, expected);
            ASSERT_EQ(lineCounts.GetSize(), static_cast<int>(expected.size()));
            EXPECT_LT(expected.size(), pieces.size()); // something was joined or closed
            int at = 0;
            for (std::size_t k = 0; k < expected.size(); ++k) {
                ASSERT_EQ(lineCounts[k], static_cast<int>(expected[k].size())) << k;
                for (const CBvDataLev1& q : expected[k]) {
                    // Compared exactly, since joining may reorder positions but must not alter
                    // them; `at` runs through the flat output across all lines.
                    EXPECT_EQ(lines[at].lat, q.lat);
                    EXPECT_EQ(lines[at].lon, q.lon);
                    ++at;
                }
            }
        }
    }
}

TEST(CardShorelines, TheProgramsChartLayerFindsTheCardScaleButNoSceneYet) {
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    CChartLayer layer;
    EXPECT_EQ(layer.GetCardResolution(), 255); // no card folder
    layer.m_regionalPath = dir.path();
    // The folder exists now but is empty, which still gives 255.
    EXPECT_EQ(layer.GetCardResolution(), 255);
    struct Case {
        const char* file;
        int code;
    };
    // Files are added one by one: the first of 20, 40, 80 found wins.
    for (const Case& c : {Case{"mv80A.bin", 80}, Case{"mv40A.bin", 40}, Case{"mv20A.bin", 20}}) {
        QFile f(dir.file(QString::fromLatin1(c.file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The files stay empty, so the scale found here can't come from their contents.
        f.close();
        EXPECT_EQ(layer.GetCardResolution(), c.code);
    }
    // A folder without the program's card type cannot be selected, and the old selection is
    // gone; without a world-map folder no scene is set up, so the query appends nothing.
    layer.m_selectedSource = 2;
    // Source 2 is already the selected one, so this succeeds although the folder holds no card
    // type for it.
    EXPECT_TRUE(layer.SelectSource(2));
    EXPECT_FALSE(layer.SelectSource(0));
    EXPECT_EQ(layer.m_selectedSource, -1);
    CBvDataLev1Array points;
    CArray<int> starts;
    // The selection is -1 by now. Repeated calls must keep failing without adding anything to the
    // arrays.
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(cardshore::LoadCardShorelines(&layer, points, starts, kGrid, kCentre));
    EXPECT_TRUE(points.IsEmpty());
    EXPECT_TRUE(starts.IsEmpty());
}
