// Gathering the soundings around the map centre and the prefilters: range limit, track thinning,
// the shallow-outlier test and the cone prefilter (against the plain tile rule).
#include "engine/coordinates.h"
#include "engine/map_grid.h"
#include "engine/sounding_gathering.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using gathering::PointList;

namespace {

CKvrData SoundingGatheringOrigin() {
    CKvrData o;
    o.lat = 57.0;
    o.lon = 11.0;
    return o;
}

template <class Record>
Record SoundingGatheringAt(double xDm, double yDm, float depth, int quality = 0) {
    const CKvrData p = coords::LocalToLatLon(SoundingGatheringOrigin(), xDm, yDm, 10);
    Record r;
    r.lat = p.lat;
    r.lon = p.lon;
    r.depth = depth;
    r.quality = quality;
    return r;
}

PointList Line(const std::vector<std::pair<IntPoint, double>>& points) {
    PointList list;
    for (const auto& [p, d] : points) list.Add(p, d);
    return list;
}

std::vector<int> Xs(const PointList& list) {
    std::vector<int> xs;
    for (const IntPoint& p : list.xy) xs.push_back(p.x);
    return xs;
}

} // namespace

TEST(Gathering, TakesTheBoxOfTheDocumentAndTheAreaWithTheTideOffset) {
    EXPECT_EQ(gathering::FootprintRadius(15, 30), 24);
    EXPECT_EQ(gathering::FootprintRadius(15, 300), 36);

    gathering::GatherSettings s;
    s.origin = SoundingGatheringOrigin();
    s.gridSize = 121; // half side 40 + 60 + 24 = 124 m
    CBvDataArray doc;
    doc.Add(SoundingGatheringAt<CBvData>(0, 0, 2.0f,
                                         1001)); // a shore line's records count as soundings
    doc.Add(SoundingGatheringAt<CBvData>(0, -1230, -3.0f)); // 123 m north: inside
    doc.Add(SoundingGatheringAt<CBvData>(1250, 0, 4.0f));   // 125 m east: outside
    CBvDataResArray area;
    area.Add(SoundingGatheringAt<CBvDataRes>(-100, 50, 0.3f));

    PointList points;
    gathering::GatherSoundings(&doc, area, s, &points);
    ASSERT_EQ(points.Size(), 3);
    EXPECT_EQ(points.xy[1], (IntPoint{0, -1230}));
    EXPECT_EQ(points.xy[2], (IntPoint{-100, 50}));
    EXPECT_EQ(points.depth, (std::vector<double>{2.0, 0.0, 0.3f}));

    // With the tide on the offset is added; a sum below zero becomes 0.
    s.tideMode = 1;
    s.tideOffset = -0.5;
    gathering::GatherSoundings(&doc, area, s, &points);
    EXPECT_DOUBLE_EQ(points.depth[0], 1.5);
    EXPECT_EQ(points.depth[2], 0.0);

    // A marker-line document and a document of one record add nothing.
    for (int quality : {1005, 1006}) {
        doc[0].quality = quality;
        gathering::GatherSoundings(&doc, area, s, &points);
        EXPECT_EQ(points.Size(), 1);
    }
    CBvDataArray single;
    single.Add(SoundingGatheringAt<CBvData>(0, 0, 2.0f));
    gathering::GatherSoundings(&single, area, s, &points);
    EXPECT_EQ(points.Size(), 1);
}

TEST(Gathering, RangeLimitKeepsTheEndsAndConvertsFeet) {
    PointList list = Line({{{0, 0}, 0.5}, {{1, 0}, 1.0}, {{2, 0}, 30.0}, {{3, 0}, 30.01}});
    gathering::ApplyRangeLimit(list, 30, 1, 1);
    EXPECT_EQ(Xs(list), (std::vector<int>{1, 2}));
    list = Line({{{0, 0}, 9.1}, {{1, 0}, 9.2}, {{2, 0}, 0.0}});
    gathering::ApplyRangeLimit(list, 30, 0, 0); // 30 ft = 9.144 m
    EXPECT_EQ(Xs(list), (std::vector<int>{0, 2}));
}

TEST(Gathering, DecimateTrackKeepsTheAnchorsOfStraightRuns) {
    // Evenly sloping, 1 m apart: one point every 10 m; the run after the last anchor stays.
    PointList run;
    for (int i = 0; i <= 50; ++i) run.Add({i * 10, 0}, 5.0 + 0.01 * i);
    gathering::DecimateTrack(run);
    std::vector<int> expected = {0, 100, 200, 300, 400};
    for (int i = 41; i <= 50; ++i) expected.push_back(i * 10);
    EXPECT_EQ(Xs(run), expected);
    EXPECT_EQ(run.depth.size(), run.xy.size());

    // A jump of more than 10 m: the point before it becomes the anchor.
    PointList jump;
    for (int i = 0; i <= 5; ++i) jump.Add({i * 10, 0}, 5.0);
    jump.Add({500, 0}, 5.0);
    gathering::DecimateTrack(jump);
    EXPECT_EQ(Xs(jump), (std::vector<int>{0, 50, 500}));

    // 0.6 m shallower than the line or 6 dm off it breaks the run at the third point (which
    // then stays as the new anchor); 0.6 m deeper or 5 dm off does not.
    struct Case {
        int offLine;
        double depth;
        bool breaks;
    } cases[] = {{0, 4.4, true}, {0, 5.6, false}, {6, 5.0, true}, {5, 5.0, false}};
    for (const Case& c : cases) {
        PointList l;
        for (int i = 0; i <= 12; ++i)
            l.Add({i * 10, i == 2 ? c.offLine : 0}, i == 2 ? c.depth : 5.0);
        gathering::DecimateTrack(l);
        const std::vector<int> xs = Xs(l);
        if (c.breaks)
            EXPECT_NE(std::find(xs.begin(), xs.end(), 20), xs.end()) << c.offLine << " " << c.depth;
        else
            EXPECT_EQ(xs, (std::vector<int>{0, 100, 110, 120})) << c.offLine << " " << c.depth;
    }

    // Repeated positions (no slope, no direction) keep the run whole.
    PointList same = Line({{{0, 0}, 5.0}, {{0, 0}, 6.0}, {{0, 0}, 5.0}, {{0, 0}, 2.0}});
    gathering::DecimateTrack(same);
    EXPECT_EQ(same.Size(), 4);
}

TEST(Gathering, DecimateTrackFollowsTheRunRuleOnARandomTrack) {
    // A wandering track with turns, noise and jumps, against the rule applied literally.
    std::mt19937 rng(11);
    std::normal_distribution<double> turn(0.0, 0.08), noise(0.0, 0.2);
    std::uniform_int_distribution<int> jump(0, 60);
    PointList track;
    double x = 0, y = 0, heading = 0, depth = 8;
    for (int i = 0; i < 3000; ++i) {
        heading += turn(rng);
        const double step = jump(rng) == 0 ? 150.0 : 6.0;
        x += step * std::cos(heading), y += step * std::sin(heading);
        depth = std::max(0.0, depth + noise(rng) * 0.3);
        track.Add({static_cast<int>(x), static_cast<int>(y)}, depth + noise(rng));
    }
    std::vector<bool> keep(track.xy.size(), true);
    int anchor = 0;
    auto dist = [&](int a, int b) {
        const double dx = static_cast<double>(track.xy[b].x) - track.xy[a].x;
        const double dy = static_cast<double>(track.xy[b].y) - track.xy[a].y;
        return std::sqrt(dx * dx + dy * dy);
    };
    auto dropRun = [&](int stop) {
        for (int i = anchor + 1; i <= stop - 2; ++i) keep[i] = false;
        anchor = stop - 1;
    };
    for (int stop = 1; stop < track.Size(); ++stop) {
        const double d = dist(anchor, stop);
        if (d > 100) {
            if (stop > anchor + 1)
                dropRun(stop);
            else
                anchor = stop;
            continue;
        }
        if (stop <= anchor + 1 || d == 0) continue;
        const double s = (track.depth[stop] - track.depth[anchor]) / d;
        const double ux = (track.xy[stop].x - track.xy[anchor].x) / d;
        const double uy = (track.xy[stop].y - track.xy[anchor].y) / d;
        for (int i = anchor + 1; i < stop; ++i) {
            const double dx = track.xy[i].x - track.xy[anchor].x;
            const double dy = track.xy[i].y - track.xy[anchor].y;
            if (dist(anchor, i) * s - (track.depth[i] - track.depth[anchor]) > 0.5 ||
                std::fabs(ux * dy - uy * dx) > 5) {
                dropRun(stop);
                break;
            }
        }
    }
    std::vector<double> expected;
    for (std::size_t i = 0; i < keep.size(); ++i)
        if (keep[i]) expected.push_back(track.depth[i]);
    gathering::DecimateTrack(track);
    EXPECT_EQ(track.depth, expected);
    EXPECT_LT(expected.size(), 2000u); // the rule did thin the track
}

TEST(Gathering, ShallowOutliersBelowKTenthsOfTheSurfaceGo) {
    const int n = 121;
    CMapGrid work(n), depth(n);
    PointList list;
    for (int x = -150; x <= 150; x += 10)
        for (int y = -150; y <= 150; y += 10) list.Add({x, y}, 10.0);
    list.Add({3, 2}, 4.9);  // below half of 10 m
    list.Add({-2, 4}, 5.5); // above it
    const int before = list.Size();
    gathering::RejectShallowOutliers(list, 5, work, depth);
    ASSERT_EQ(list.Size(), before - 1);
    EXPECT_EQ(list.depth.back(), 5.5);
    EXPECT_EQ(depth[60][60], 1000); // the coarse surface stays in the depth grid

    // k = 9 (the ninth service code) also removes the 5.5 m sounding.
    gathering::GatherSettings s;
    s.tilt = 959;
    gathering::Prefilter(list, s, work, depth);
    EXPECT_EQ(list.Size(), before - 2);
}

TEST(Gathering, LargeListsAreThinnedBeforeTheConePrefilter) {
    // A straight 10 m run with one 30 m sounding at 11 m. Thinned first, the deep sounding goes
    // with the run (deeper points never break it) and the anchors stay every 10 m. Raised first,
    // the soundings within its beam (8 m to 14 m) break the run at 8 m, which makes 7 m an anchor.
    gathering::GatherSettings s;
    s.mapDecimate = 1;
    s.preFilter = 1;
    CMapGrid work(61), depth(61);
    for (int count : {gathering::kDecimateFirstCount, gathering::kDecimateFirstCount - 1}) {
        PointList list;
        for (int i = 0; i < count; ++i) list.Add({i * 10, 0}, i == 11 ? 30.0 : 10.0);
        gathering::Prefilter(list, s, work, depth);
        const std::vector<int> xs = Xs(list);
        const bool anchorAt7 = std::find(xs.begin(), xs.end(), 70) != xs.end();
        EXPECT_EQ(anchorAt7, count < gathering::kDecimateFirstCount) << count;
    }
}

TEST(Gathering, ConePrefilterRaisesPointsWithinTheBeam) {
    PointList pair = Line({{{0, 0}, 10.0}, {{10, 0}, 1.0}});
    gathering::ConePrefilter(pair, 15, 30);
    EXPECT_NEAR(pair.depth[1], 20.0 - std::sqrt(101.0), 1e-12);
    EXPECT_EQ(pair.depth[0], 10.0);

    // Random points over several tiles, depths up to 250 m (beam reaches beyond the margin):
    // the result equals the tile rule tested pair by pair.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pos(-2500, 2500);
    std::uniform_real_distribution<double> dep(-1.0, 250.0);
    PointList list;
    for (int i = 0; i < 1500; ++i) list.Add({pos(rng), pos(rng)}, dep(rng));
    for (int i = 0; i < 300; ++i) list.Add({pos(rng) / 20, pos(rng) / 20}, dep(rng) / 10);
    const int coneAngle = 30, maxDepth = 30;
    const double t = 10.0 * std::tan(coneAngle * 0.5 * 3.14 / 180.0);
    const int margin = 10 * gathering::FootprintRadius(coneAngle, maxDepth);
    int minX = 1 << 30, minY = 1 << 30, maxX = -minX, maxY = -minY;
    for (const IntPoint& p : list.xy) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    std::vector<double> expected(list.depth);
    for (int tx = 0; tx < (maxX - minX + 1) / 1500 + 1; ++tx)
        for (int ty = 0; ty < (maxY - minY + 1) / 1500 + 1; ++ty) {
            const int x0 = minX + 1500 * tx, y0 = minY + 1500 * ty;
            for (int i = 0; i < list.Size(); ++i) {
                const IntPoint pi = list.xy[i];
                if (pi.x < x0 || pi.x >= x0 + 1500 || pi.y < y0 || pi.y >= y0 + 1500) continue;
                double out = list.depth[i];
                for (int j = 0; j < list.Size(); ++j) {
                    const IntPoint pj = list.xy[j];
                    if (pj.x < x0 - margin || pj.x >= x0 + 1500 + margin || pj.y < y0 - margin ||
                        pj.y >= y0 + 1500 + margin)
                        continue;
                    const double dj = list.depth[j];
                    const double dx = pj.x - pi.x, dy = pj.y - pi.y;
                    if (std::fabs(dx) < t * dj && std::fabs(dy) < t * dj &&
                        dx * dx + dy * dy < dj * dj * t * t)
                        out =
                            std::max(out, 2 * dj - std::sqrt(dj * dj + (dx * dx + dy * dy) / 100));
                }
                expected[i] = out;
            }
        }
    const std::vector<double> before = list.depth;
    gathering::ConePrefilter(list, coneAngle, maxDepth);
    EXPECT_EQ(list.depth, expected);
    int raised = 0;
    for (int i = 0; i < list.Size(); ++i) raised += list.depth[i] > before[i];
    EXPECT_GT(raised, 100); // the case is not trivial
}

// The gathering takes the records a block at a time; the points and the area's positions must be
// those of one record at a time: every record inside the square, in order, converted and
// corrected for the tide (a negative depth becomes 0), over several blocks with records outside
// the square between them.
TEST(Gathering, TakesTheSameRecordsAsOneAtATime) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> place(-14000.0, 14000.0); // the square is about 1 km
    std::uniform_real_distribution<float> depth(-1.0f, 30.0f);
    CBvDataArray document;
    CBvDataResArray area;
    for (int i = 0; i < 700; ++i)
        document.push_back(SoundingGatheringAt<CBvData>(place(rng), place(rng), depth(rng)));
    for (int i = 0; i < 1300; ++i)
        area.push_back(SoundingGatheringAt<CBvDataRes>(place(rng), place(rng), depth(rng)));
    gathering::GatherSettings s;
    s.origin = SoundingGatheringOrigin();
    s.gridSize = 1001;
    for (const auto& [tideMode, offset] : {std::pair{0, 0.0}, {1, -0.75}}) {
        s.tideMode = tideMode;
        s.tideOffset = offset;
        PointList points;
        gathering::AreaPositions positions;
        gathering::GatherSoundings(&document, area, s, &points, &positions);

        const int half = 40 + (s.gridSize - 1) / 2 + gathering::FootprintRadius(15, 30);
        const gathering::GatherBox box = gathering::MakeGatherBox(s.origin, half);
        PointList plain;
        std::vector<IntPoint> plainArea;
        auto take = [&](const auto& r, bool fromArea) {
            if (!box.Contains(r.lat, r.lon)) return;
            const IntPoint p = coords::LatLonToLocal(r.lat, r.lon, s.origin.lat, s.origin.lon, 10);
            const double d = s.tideMode == 0 ? r.depth : r.depth + s.tideOffset;
            plain.Add(p, d < 0 ? 0.0 : d);
            if (fromArea) plainArea.push_back(p);
        };
        for (const CBvData& r : document) take(r, false);
        for (const CBvDataRes& r : area) take(r, true);
        ASSERT_GT(plain.Size(), 150);
        ASSERT_LT(plain.Size(), 1800);
        ASSERT_EQ(points.Size(), plain.Size());
        for (int i = 0; i < plain.Size(); ++i) {
            const auto k = static_cast<std::size_t>(i);
            ASSERT_EQ(points.xy[k], plain.xy[k]) << i;
            ASSERT_EQ(points.depth[k], plain.depth[k]) << i;
        }
        ASSERT_EQ(positions.xy.size(), plainArea.size());
        for (std::size_t k = 0; k < plainArea.size(); ++k) ASSERT_EQ(positions.xy[k], plainArea[k]);
    }
}
