// The map tools' cores: sounding dots, grid and mosaic shifts, layer range, area report, the pick
// in the perspective view, the track log and the local update's gathering and gridding.
#include "engine/coordinates.h"
#include "engine/local_update.h"
#include "engine/map_tools.h"
#include "engine/smoothing_weights.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

namespace {

CKvrData MapToolsOrigin() {
    CKvrData o;
    o.lat = 57.0;
    o.lon = 11.0;
    return o;
}

// A sounding x dm east and y dm south of `o`.
CBvData MapToolsAt(const CKvrData& o, double x, double y, float depth) {
    CBvData r = coords::LocalToBvData(o, x, y, 10);
    r.depth = depth;
    return r;
}

struct Grid : CMapGrid {
    explicit Grid(int n, int32_t v = MAPGRID_EMPTY) : CMapGrid(n) { Fill(v); }
};

CColorScale Ramp() {
    CColorScale c;
    for (int k = 0; k < 21; ++k) {
        c.m_red[static_cast<std::size_t>(k)] = static_cast<uint8_t>(k * 10);
        c.m_green[static_cast<std::size_t>(k)] = 7;
        c.m_blue[static_cast<std::size_t>(k)] = 9;
    }
    return c;
}

} // namespace

TEST(MapTools, AreaReportOfTwoCellsInMetres) {
    Grid g(61);
    g[0][0] = 500; // a margin cell counts like any other
    g[30][30] = 1000;
    EXPECT_EQ(maptools::AreaVolumeReport(g, 0, 1, 1),
              QString::fromUtf8("Mapped area:\r\n2 m²\r\nMapped water volume:\r\n"
                                "15 m³\r\nAverage depth:\r\n7.5 m\r\nMin depth:\r\n5.0 m"
                                "\r\nMax depth:\r\n10.0 m"));
    // Feet: areas and volumes converted, depths divided by 0.3048.
    EXPECT_EQ(maptools::AreaVolumeReport(g, 0, 0, 0),
              QString::fromUtf8("Mapped area:\r\n22 ft²\r\nMapped water volume:\r\n"
                                "530 ft³\r\nAverage depth:\r\n24.6 ft\r\nMin depth:\r\n"
                                "16.4 ft\r\nMax depth:\r\n32.8 ft"));
    // 2000 and 3000 are still the full mode.
    EXPECT_EQ(maptools::AreaVolumeReport(g, 2000, 1, 1), maptools::AreaVolumeReport(g, 0, 1, 1));
    EXPECT_EQ(maptools::AreaVolumeReport(g, 3000, 1, 1), maptools::AreaVolumeReport(g, 0, 1, 1));
}

TEST(MapTools, AreaReportBelowAThreshold) {
    Grid g(61);
    g[10][10] = 500; // not deeper than 5 m
    g[11][10] = 1000;
    EXPECT_EQ(maptools::AreaVolumeReport(g, 2005, 1, 1),
              QString::fromUtf8("Results for depth > 5 m: \r\n\r\nMapped area:\r\n1 m²"
                                "\r\nMapped water volume:\r\n5 m³"));
    // 10 ft is cut to 3 m: the 500 cell counts with 2 m and the 1000 cell with 7 m.
    EXPECT_EQ(maptools::AreaVolumeReport(g, 2010, 0, 1),
              QString::fromUtf8("Results for depth > 10 ft: \r\n\r\nMapped area:\r\n2 "
                                "m²\r\nMapped water volume:\r\n318 ft³"));
}

TEST(MapTools, AreaReportOfALakeIsInPlainDigits) {
    // 300 x 600 cells of 3.25 m: 180,000 m² (1,937,504 ft²) and 585,000 m³ (20,659,082 ft³).
    Grid g(801);
    for (int r = 100; r < 400; ++r)
        for (int c = 100; c < 700; ++c) g[r][c] = 325;
    EXPECT_TRUE(maptools::AreaVolumeReport(g, 0, 1, 1)
                    .startsWith(QString::fromUtf8("Mapped area:\r\n180000 m²\r\nMapped water "
                                                  "volume:\r\n585000 m³\r\n")));
    EXPECT_TRUE(maptools::AreaVolumeReport(g, 0, 0, 0)
                    .startsWith(QString::fromUtf8("Mapped area:\r\n1937504 ft²\r\nMapped water "
                                                  "volume:\r\n20659082 ft³\r\n")));
}

TEST(MapTools, AreaReportWithoutDataShowsOnlyAreaAndVolume) {
    Grid g(61);
    EXPECT_EQ(maptools::AreaVolumeReport(g, 0, 1, 1),
              QString::fromUtf8("Mapped area:\r\n0 m²\r\nMapped water volume:\r\n"
                                "0 m³"));
}

TEST(MapTools, ShiftGridMovesContentAndEmptiesTheVacatedSide) {
    constexpr int n = 9;
    for (const auto& [di, dj] : {std::pair{2, -1}, {-3, 2}, {0, 1}, {1, 0}, {0, 0}, {-6, -6}}) {
        CMapGrid g(n);
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) g[a][b] = a * 100 + b;
        maptools::ShiftGrid(g, di, dj);
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                const int sa = a + di, sb = b + dj;
                const int32_t want = sa >= 0 && sa < n && sb >= 0 && sb < n ? sa * 100 + sb : -1;
                ASSERT_EQ(g[a][b], want) << di << "," << dj << " at " << a << "," << b;
            }
    }
}

TEST(MapTools, ShiftMosaicMovesTheDrawnWindowAndClearsTheRest) {
    constexpr int m = 10;
    struct Case {
        int dr, dc;
        ActiveWindow before, after;
    };
    const Case cases[] = {
        {3, -2, {2, 8, 1, 9}, {0, 5, 3, 10}},
        {-4, 1, {2, 8, 1, 9}, {6, 10, 0, 8}},
        {9, 0, {2, 8, 1, 9}, {m, 0, m, 0}},  // moved wholly out: empty
        {-1, 0, {m, 0, m, 0}, {m, 0, m, 0}}, // an empty window stays empty
    };
    for (const Case& c : cases) {
        std::vector<std::vector<uint8_t>> rows(m, std::vector<uint8_t>(12, 0));
        for (int a = 0; a < m; ++a)
            for (int b = 0; b < 12; ++b) rows[a][b] = static_cast<uint8_t>(1 + a * 12 + b);
        ActiveWindow d = c.before;
        maptools::ShiftMosaic(rows, c.dr, c.dc, d);
        EXPECT_EQ(d, c.after) << c.dr << "," << c.dc;
        for (int a = 0; a < m; ++a)
            for (int b = 0; b < 12; ++b) {
                const bool inside =
                    a >= d.firstRow && a < d.rowEnd && b >= d.firstCol && b < d.colEnd;
                const int want = inside ? 1 + (a + c.dr) * 12 + (b + c.dc) : 0;
                ASSERT_EQ(rows[a][b], want) << c.dr << "," << c.dc << ": " << a << "," << b;
            }
    }
}

TEST(MapTools, LayerRangeRoundsToWholeUnits) {
    Grid g(40);
    const ActiveWindow w{5, 20, 5, 20};
    g[6][6] = 149;
    g[7][8] = 351;
    g[30][30] = 9999; // outside the window
    int lo = -1, hi = -1;
    ASSERT_TRUE(maptools::FindLayerRange(g, w, &lo, &hi));
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 4);
    g[6][6] = 120;
    g[7][8] = 140;
    ASSERT_TRUE(maptools::FindLayerRange(g, w, &lo, &hi));
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 2);
    g[7][8] = 120; // one value only: nothing changes
    lo = hi = -7;
    EXPECT_FALSE(maptools::FindLayerRange(g, w, &lo, &hi));
    EXPECT_EQ(lo, -7);
    EXPECT_FALSE(maptools::FindLayerRange(Grid(40), w, &lo, &hi));
}

TEST(MapTools, PickFromAboveAndAlongTheRay) {
    constexpr int n = 201;
    const int h = (n - 1) / 2;
    Grid g(n);
    maptools::TiltedView v;
    v.origin = MapToolsOrigin();
    v.camera = v.origin;
    v.camera.quality = 200; // g = 200 / 20 = 10, hf = 2
    v.camera.attr = 11;
    v.clientWidth = 200;
    v.clientHeight = 100;
    v.zoom = 60;
    CKvrData pick;

    // Nearly straight from above: nothing.
    v.camera.depth = 0.2;
    EXPECT_FALSE(maptools::PickTiltedPosition(g, v, 100, 50, &pick));

    // Straight down: the cell under the offset point, 10 px right = 10 cells east; an empty cell
    // is no hit.
    v.camera.depth = 1.0;
    v.camera.aux1 = 1.0;
    v.camera.aux2 = 0.0;
    EXPECT_FALSE(maptools::PickTiltedPosition(g, v, 110, 50, &pick));
    g[h + 10][h] = 734;
    ASSERT_TRUE(maptools::PickTiltedPosition(g, v, 110, 50, &pick));
    EXPECT_DOUBLE_EQ(pick.depth, 7.34);
    const IntPoint at = coords::LatLonToLocal(pick.lat, pick.lon, v.origin.lat, v.origin.lon, 1);
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, 0);

    // Tilted, looking north along the column: a flat 5 m bottom and a ray that descends from
    // 0 to 10 m over its march meets it half way.
    v.camera.depth = 0.5;
    for (int j = 0; j < n; ++j) g[h][j] = 500;
    v.midDepth = 0;
    // 34 steps (2 x 10 / tan 30 deg), the ray 29 cm deeper each step: 493 cm after 17 steps.
    v.depthSpan = 1000;
    ASSERT_TRUE(maptools::PickTiltedPosition(g, v, 100, 50, &pick));
    EXPECT_NEAR(pick.depth, 5.0, 1e-9);
    const IntPoint hit = coords::LatLonToLocal(pick.lat, pick.lon, v.origin.lat, v.origin.lon, 1);
    EXPECT_EQ(hit.x, 0);
    EXPECT_EQ(hit.y, -17);
    // A data hole at the crossing: the march goes on to the next pair of data cells, which
    // the ray never meets again.
    g[h][h - 17] = -1;
    g[h][h - 16] = -1;
    EXPECT_FALSE(maptools::PickTiltedPosition(g, v, 100, 50, &pick));
}

TEST(MapTools, TrackLogKeepsCornersOnly) {
    const CKvrData o = MapToolsOrigin();
    CBvDataArray doc;
    for (int k = 0; k < 4; ++k) doc.Add(MapToolsAt(o, 100.0 * k, 0, 3.0f)); // 10 m apart, eastward
    CKvrDataArray track;
    EXPECT_EQ(maptools::RebuildTrackLog(doc, track), 0);
    EXPECT_EQ(track.GetSize(), 4);

    doc.Add(MapToolsAt(o, 300.0, 50.0, 3.0f)); // 5 m off the line
    track.RemoveAll();
    EXPECT_EQ(maptools::RebuildTrackLog(doc, track), 1);
    ASSERT_EQ(track.GetSize(), 3);
    EXPECT_DOUBLE_EQ(track[1].lat, doc[3].lat);
    EXPECT_DOUBLE_EQ(track[1].lon, doc[3].lon);

    // 1.01 m off the chord cuts, 1.00 m does not (the middle point, chord 0 -> 2 east).
    for (const auto& [off, cut] : {std::pair{10.1, true}, {10.0, false}}) {
        CBvDataArray three;
        three.Add(MapToolsAt(o, 0, 0, 1.0f));
        three.Add(MapToolsAt(o, 100.0, off, 1.0f));
        three.Add(MapToolsAt(o, 200.0, 0, 1.0f));
        CKvrDataArray t;
        EXPECT_EQ(maptools::RebuildTrackLog(three, t), cut ? 1 : 0) << off;
        EXPECT_EQ(t.GetSize(), 3);
    }
    CBvDataArray two;
    two.Add(MapToolsAt(o, 0, 0, 1.0f));
    two.Add(MapToolsAt(o, 10, 0, 1.0f));
    CKvrDataArray none;
    EXPECT_EQ(maptools::RebuildTrackLog(two, none), 0);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST(MapTools, PlotSoundingsDrawsDotsInsideTheMapOnly) {
    constexpr int n = 101;
    const int h = (n - 1) / 2;
    QImage image(n, n, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    const mapimage::ImageTarget t{image.bits(), image.bytesPerLine(), n};
    const CColorScale colors = Ramp();
    Grid depth(n);
    maptools::PlotInputs in;
    in.origin = MapToolsOrigin();
    in.gridSize = n;
    in.margin = 5;
    in.minDepth = 0;
    in.maxDepth = 20;
    in.colors = &colors;
    in.depthGrid = &depth;
    in.tideMode = 1;
    in.tideValue = 1.0;
    CBvDataArray doc;
    doc.Add(MapToolsAt(in.origin, 100, -200, 4.0f));   // 10 m east, 20 m north: class 5 with tide
    doc.Add(MapToolsAt(in.origin, h * 10.0, 0, 4.0f)); // exactly h east: not plotted
    doc.Add(
        MapToolsAt(in.origin, (h - 1) * 10.0, 0, 4.0f)); // in the margin strip: painted over white
    maptools::PlotSoundings(t, in, {}, &doc, false);
    const uint32_t dot = mapimage::PixelOf(colors, 5);
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
            const bool inDot = std::abs(x - (h + 10)) <= 1 && std::abs(y - (h - 20)) <= 1;
            ASSERT_EQ(t.Line(y)[x], inDot ? dot : mapimage::kWhite) << x << "," << y;
        }

    // The gap plot paints only where the grid is exactly -1 and clears nothing.
    image.fill(Qt::black);
    CBvDataArray gaps;
    for (const int32_t v : {-1, 0, -5, -10000}) {
        const int x = 10 * static_cast<int>(gaps.size()) - 15;
        depth[h + x][h] = v;
        gaps.Add(MapToolsAt(in.origin, x * 10.0, 0, 4.0f));
    }
    maptools::PlotSoundings(t, in, {}, &gaps, true);
    EXPECT_EQ(t.Line(h)[h - 15], dot);
    EXPECT_EQ(t.Line(h)[h - 5], 0xFF000000u);
    EXPECT_EQ(t.Line(h)[h + 5], 0xFF000000u);
    EXPECT_EQ(t.Line(h)[h + 15], 0xFF000000u);
    EXPECT_EQ(t.Line(0)[0], mapimage::kWhite); // margin strips
}

TEST(LocalUpdate, NearSetIsADiscOf40Metres) {
    localupdate::Settings s;
    s.origin = MapToolsOrigin();
    s.current = coords::LocalToLatLon(s.origin, 120, -80, 10);
    s.gridSize = 201;
    CBvDataArray doc;
    doc.Add(MapToolsAt(s.current, 399, 0, 3.0f));   // 39.9 m east
    doc.Add(MapToolsAt(s.current, 400, 0, 3.0f));   // 40 m east
    doc.Add(MapToolsAt(s.current, 290, 290, 3.0f)); // inside the square, outside the disc
    doc[0].hardness = 4.0f;
    CBvDataResArray area;
    CBvDataRes r;
    r.lat = s.current.lat;
    r.lon = s.current.lon;
    r.depth = -3.0f; // with the tide, below 0 becomes 0
    area.Add(r);
    CBvDataLev1Array lines;
    CBvDataLev1 shore;
    shore.lat = s.current.lat;
    shore.lon = s.current.lon;
    shore.quality = 1002;
    shore.depth = 0.5f;
    lines.Add(shore);
    shore.quality = 0;
    shore.depth = -1.0f; // skipped
    lines.Add(shore);
    CArray<int> starts;
    starts.Add(0);
    starts.Add(2);
    s.tideMode = 1;
    s.tideValue = 1.0;
    localupdate::Sets sets;
    localupdate::GatherLocalSets(&doc, area, lines, starts, s, &sets);
    EXPECT_EQ(sets.near.size(), 2u); // the line is not used without UseShoreLine
    s.useShoreLine = 1;
    localupdate::GatherLocalSets(&doc, area, lines, starts, s, &sets);
    ASSERT_EQ(sets.near.size(), 3u);
    EXPECT_EQ(sets.near[0].xy.x, 120 + 399);
    EXPECT_EQ(sets.near[0].xy.y, -80);
    EXPECT_DOUBLE_EQ(sets.near[0].depth, 4.0);
    EXPECT_DOUBLE_EQ(sets.near[0].hardness, 4.0);
    EXPECT_DOUBLE_EQ(sets.near[0].vegetation, -1.0);
    EXPECT_DOUBLE_EQ(sets.near[1].depth, 0.0);
    EXPECT_DOUBLE_EQ(sets.near[2].depth, 0.5); // lines keep their depth
    EXPECT_TRUE(sets.beamXY.empty());

    EXPECT_NEAR(localupdate::BeamReach(15, 30), 10 * std::tan(7.5 * 3.14 / 180) * 30 + 400, 1e-9);
    EXPECT_NEAR(localupdate::BeamReach(15, 30), 439.5, 0.5);
    s.preFilter = 1;
    s.coneAngle = 15;
    s.maxDepth = 30;
    localupdate::GatherLocalSets(&doc, area, lines, starts, s, &sets);
    EXPECT_EQ(sets.near.size(), 3u);
    EXPECT_EQ(sets.beamXY.size(), 5u); // the 40 m and the corner sounding are within the beam
}

TEST(LocalUpdate, FirstUpdateStartsFromEmptyGridsAndGridsItsWindow) {
    constexpr int n = 201;
    const int h = (n - 1) / 2;
    Grid depth(n, 777), work(n), hard(n, 5), veg(n, 6);
    std::array<int32_t, 11300> weights{};
    localupdate::Settings s;
    s.smoothRadius = filterkernels::BuildSmoothingWeights(1, weights);
    s.origin = MapToolsOrigin();
    s.current = coords::LocalToLatLon(s.origin, 0, 0, 10);
    s.gridSize = n;
    s.margin = 30;
    localupdate::Sets sets;
    for (int x = -300; x <= 300; x += 20)
        for (int y = -300; y <= 300; y += 20)
            if (x * x + y * y < 160000) sets.near.push_back({{x, y}, 6.0, -1.0, 2.0});
    ActiveWindow active{40, 160, 40, 160};
    const localupdate::Grids grids{&depth, &work, &hard, &veg};
    const localupdate::Outcome out =
        localupdate::RunLocalUpdate(sets, s, grids, active, weights, true, nullptr);
    const ActiveWindow own{h - 20, h + 20, h - 20, h + 20};
    EXPECT_EQ(active, own);
    EXPECT_EQ(out.window, own);
    EXPECT_FALSE(out.hardness);
    EXPECT_TRUE(out.vegetation);
    EXPECT_EQ(depth[h][h], 600);
    EXPECT_EQ(depth[0][0], -1);
    EXPECT_EQ(hard[h][h], -1); // emptied, and no hardness came
    EXPECT_EQ(veg[h][h], 200);
}

TEST(MapTools, FastMetresMatchTheExactConversion) {
    const CKvrData o = MapToolsOrigin();
    uint64_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    const maptools::NearCosine cosine(o.lat);
    for (int k = 0; k < 200000; ++k) {
        // Up to about 5 km around the origin, and now and then far beyond the series' reach.
        const double spread = k % 100 == 0 ? 3.0 : 0.1;
        const double lat = o.lat + (next() - 0.5) * spread, lon = o.lon + (next() - 0.5) * 0.2;
        const IntPoint exact = coords::LatLonToLocal(lat, lon, o.lat, o.lon, 1);
        ASSERT_EQ(maptools::LocalMetres(lat, lon, o), exact) << lat << " " << lon;
        ASSERT_EQ(maptools::LocalMetres(lat, lon, o, &cosine), exact) << lat << " " << lon;
    }
    // Values on a half: both conversions agree there too.
    for (int m = -50; m <= 50; ++m) {
        const CKvrData p = coords::LocalToLatLon(o, m + 0.5, -m - 0.5, 1);
        EXPECT_EQ(maptools::LocalMetres(p.lat, p.lon, o),
                  coords::LatLonToLocal(p.lat, p.lon, o.lat, o.lon, 1));
    }
}
