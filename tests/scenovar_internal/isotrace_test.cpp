// The contour-following autopilot: the track geometry, the tile path on a UTM folder holding a
// circular depth contour, and the store path on small chart stores.
#include "scenovar/gl_test_env.h"

#include "scenovar/scene/Isotrace.h"

#include "scenovar/scene/BRVScene.h"

#include "scenovar/data/chart_store.h"
#include "scenovar/data/chart_texts.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/legacy_labels.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/egl_context.h"

#include "support/chart_folder_writer.h"
#include "support/chart_store_writer.h"
#include "support/temp_dir.h"
#include "support/tile_folder_builder.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace scenovar;
using namespace testsupport;

namespace {

// ---------------------------------------------------------------------------------------------
// Geometry

std::vector<dvec2> Line(std::initializer_list<std::pair<double, double>> points) {
    // Exercises the contour follower from its plain geometry up to drawn pixels. The geometry
    // cases call the path functions directly; the fixtures then build small charts on disk,
    // register them as sources and drive a scene through the library calls: an init near a contour
    // creates the scene's navorin state, requests turn that state into a track, and the getters
    // hand the track out. The tile charts hold a circle of known centre and radius, so a track is
    // judged by its distance from that centre. Library globals and the source table are shared by
    // the whole process, so each fixture resets and restores them.
    std::vector<dvec2> out;
    for (auto [x, y] : points) out.push_back(dvec2{x, y});
    return out;
}

// The size check comes first because a failing ASSERT leaves this helper, which keeps the loop
// from indexing past the shorter list. The caller goes on after such a failure.
void ExpectPoints(const std::vector<dvec2>& got, const std::vector<dvec2>& want,
                  const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << what << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << what << " point " << i;
    }
}

TEST(IsotraceGeometry, BearingDegreesRoundsIntoZeroTo360) {
    // The bearing runs counter-clockwise from the +x axis. The point (1, -1e-9) lies a hair below
    // a full turn and rounds up to 360, which is not folded back to 0, so a caller has to accept
    // both 0 and 360 for the same direction. Half a degree rounds up to 1.
    struct Case {
        double bx, by;
        int degrees;
    } cases[] = {
        {1, 0, 0},     {0, 1, 90},
        {-1, 0, 180},  {0, -1, 270},
        {1, 1, 45},    {1, -1e-9, 360},
        {-1, -1, 225}, {std::cos(0.5 * M_PI / 180.0), std::sin(0.5 * M_PI / 180.0), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BearingDegrees(0, 0, c.bx, c.by), c.degrees) << c.bx << "," << c.by;
    EXPECT_NEAR(BearingRadians(0, 0, 0, -1), 1.5 * M_PI, 1e-12);
}

TEST(IsotraceGeometry, SegmentRayIntersectCases) {
    // On a collinear segment the distance is that of its second end b, not of the nearer one: {1,
    // 0} to {4, 0} gives 4, and the same segment turned round gives 1. A sideways distance of
    // 0.00005 still counts as collinear, while 1 does not.
    struct Case {
        const char* name;
        double bearing;
        dvec2 a, b;
        bool crosses;
        double distance;
    } cases[] = {
        {"square crossing", 0.0, {5, -1}, {5, 1}, true, 5.0},
        {"behind the ray", M_PI, {5, -1}, {5, 1}, false, 0.0},
        {"misses the segment", 0.0, {5, 1}, {5, 3}, false, 0.0},
        {"parallel beside the ray", 0.0, {1, 1}, {4, 1}, false, 0.0},
        {"collinear, its end on the ray", 0.0, {1, 0}, {4, 0}, true, 4.0},
        {"collinear pointing back", 0.0, {4, 0}, {1, 0}, true, 1.0},
        {"parallel within the tolerance", 0.0, {1, 0.00005}, {4, 0.00005}, true, 4.0},
    };
    for (const Case& c : cases) {
        double t = -1.0;
        dvec2 p{};
        EXPECT_EQ(SegmentRayIntersect(dvec2{0, 0}, c.bearing, c.a, c.b, &t, &p), c.crosses)
            << c.name;
        // The distance is compared only on a hit; on a miss nothing is asked of the outputs.
        if (c.crosses) {
            EXPECT_NEAR(t, c.distance, 1e-6) << c.name;
        }
    }
}

TEST(IsotraceGeometry, ResamplePolylineTable) {
    // A spacing of 3 on a length of 10 gives points at 0, 3, 6 and 9, and the remaining 1 is
    // dropped. When the maximum cuts the path short, the last slot takes the input's last point
    // instead, so the final gap can be longer than the spacing: with three points at spacing 2 it
    // runs from 2 to 10.
    struct Case {
        const char* name;
        std::vector<dvec2> in;
        int maximum;
        double spacing;
        std::vector<dvec2> out;
    } cases[] = {
        {"even steps, tail dropped", Line({{0, 0}, {10, 0}}), 10, 3,
         Line({{0, 0}, {3, 0}, {6, 0}, {9, 0}})},
        {"around a corner", Line({{0, 0}, {2, 0}, {2, 2}}), 10, 2, Line({{0, 0}, {2, 0}, {2, 2}})},
        {"two points closer than the spacing", Line({{0, 0}, {3, 0}}), 10, 5, Line({{0, 0}})},
        {"maximum reached: the last point is the input's last", Line({{0, 0}, {10, 0}}), 3, 2,
         Line({{0, 0}, {2, 0}, {10, 0}})},
        {"one point", Line({{4, 5}}), 3, 2, Line({{4, 5}})},
        {"nothing", {}, 3, 2, {}},
    };
    for (const Case& c : cases)
        ExpectPoints(ResamplePolyline(c.in, c.maximum, c.spacing), c.out, c.name);
    // The carried distance moves a point across a vertex so that it lies one spacing from the
    // previous output along the line.
    const std::vector<dvec2> bent = ResamplePolyline(Line({{0, 0}, {3, 0}, {3, 10}}), 10, 4);
    ASSERT_GE(bent.size(), 3u);
    // The first step uses the 3 units of the first leg and 1 of the second, which gives (3, 1);
    // the next point is (3, 5). These two lie on the same leg, so their straight distance is the
    // full spacing, while the one from (0, 0) to (3, 1) is cut short by the corner.
    EXPECT_NEAR(std::hypot(bent[2].x - bent[1].x, bent[2].y - bent[1].y), 4.0, 1e-9);
}

TEST(IsotraceGeometry, SmoothPathLevels) {
    // The means are taken over the input heights, not over points already smoothed: at index 2
    // level 1 gives (3 + 0 + 3) / 3 = 2 and level 2 gives (0 + 3 + 0 + 3 + 0) / 5 = 1.2. The two
    // end points keep their places at both levels, and the even x steps are unchanged by the
    // averaging.
    const std::vector<dvec2> zigzag = Line({{0, 0}, {1, 3}, {2, 0}, {3, 3}, {4, 0}, {5, 3}});
    struct Case {
        const char* name;
        std::vector<dvec2> in;
        int level;
        std::vector<dvec2> out;
    } cases[] = {
        {"level 0 leaves it", zigzag, 0, zigzag},
        {"level 1: three-point means", zigzag, 1,
         Line({{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 2}, {5, 3}})},
        {"level 2: five-point means inside, three beside the ends", zigzag, 2,
         Line({{0, 0}, {1, 1}, {2, 1.2}, {3, 1.8}, {4, 2}, {5, 3}})},
        {"two points stay", Line({{0, 0}, {4, 4}}), 2, Line({{0, 0}, {4, 4}})},
        {"three points: the middle is their mean", Line({{0, 0}, {3, 6}, {6, 0}}), 2,
         Line({{0, 0}, {3, 2}, {6, 0}})},
    };
    for (const Case& c : cases) {
        // SmoothPath works in place, so each case hands it a copy and the shared zigzag stays as
        // it is for the next one.
        std::vector<dvec2> p = c.in;
        SmoothPath(p, c.level);
        ExpectPoints(p, c.out, c.name);
    }
}

TEST(IsotraceGeometry, OffsetPathSidesCornersAndSinglePoint) {
    // A single collected point has no direction: its offset path is the point.
    ExpectPoints(OffsetPath(Line({{7, 8}}), 3.0, 0, 0), Line({{7, 8}}), "one point");
    ExpectPoints(OffsetPath(Line({{0, 0}, {10, 0}}), 0.0, 0, 0), Line({{0, 0}, {10, 0}}), "d = 0");
    // Eastward travel: a positive offset lies to the right (south), a negative one to the left.
    ExpectPoints(OffsetPath(Line({{0, 0}, {10, 0}}), 2.0, 0, 0), Line({{0, -2}, {10, -2}}),
                 "right");
    ExpectPoints(OffsetPath(Line({{0, 0}, {10, 0}}), -2.0, 0, 0), Line({{0, 2}, {10, 2}}), "left");
    // A left turn with a positive offset: the outer corner is rounded with three points.
    const std::vector<dvec2> outer = OffsetPath(Line({{0, 0}, {10, 0}, {10, 10}}), 1.0, 0, 0);
    // Five points are the start, three around the corner and the end. The three all lie 1 from the
    // corner (10, 0): straight below it for the first leg, on the diagonal, and straight to the
    // right for the second leg.
    ASSERT_EQ(outer.size(), 5u);
    EXPECT_NEAR(outer[1].x, 10, 1e-9);
    EXPECT_NEAR(outer[1].y, -1, 1e-9);
    EXPECT_NEAR(outer[2].x, 10 + std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(outer[2].y, -std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(outer[3].x, 11, 1e-9);
    EXPECT_NEAR(outer[3].y, 0, 1e-9);
    // On the inner side one point against the bisector.
    const std::vector<dvec2> inner = OffsetPath(Line({{0, 0}, {10, 0}, {10, 10}}), -1.0, 0, 0);
    ASSERT_EQ(inner.size(), 3u);
    // The inner point has to lie above the first leg and left of the second one. Its exact place
    // on the bisector is left open here.
    EXPECT_GT(inner[1].y, 0.0);
    EXPECT_LT(inner[1].x, 10.0);
}

TEST(IsotraceGeometry, RemovePathLoopsCutsASelfCrossing) {
    // The path runs east, loops back across its first leg and goes on east.
    const std::vector<dvec2> looped =
        Line({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, -5}, {15, -5}, {20, -5}});
    // The fourth segment, from (5, 5) to (5, -5), crosses the first one at (5, 0). It comes three
    // segments later, which is out of reach for a window of 2 but within one of 4.
    EXPECT_EQ(RemovePathLoops(looped, 2).size(), looped.size()) << "window 2 leaves it";
    const std::vector<dvec2> cut = RemovePathLoops(looped, 4);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_NEAR(cut[1].x, 5, 1e-9) << "the crossing with the loop's way back";
    EXPECT_NEAR(cut[1].y, 0, 1e-9);
    EXPECT_NEAR(cut.back().x, 20, 1e-9);
    for (const dvec2& p : cut) EXPECT_FALSE(p.x == 10 && p.y == 5) << "the loop is gone";
}

TEST(IsotraceState, LabelKeepsRoomForItsTerminator) {
    NAVORINSTRUCT nav;
    const std::string longText(40, '7');
    // The label field holds 32 characters, so 40 sevens are cut to 31 and the last place stays
    // free for the zero byte.
    StoreContourLabel(&nav, longText.c_str());
    EXPECT_EQ(std::strlen(nav.label), 31u);
    EXPECT_EQ(nav.label[31], '\0');
    // The shorter text replaces the long one completely, and its trailing space is kept.
    StoreContourLabel(&nav, "12 feet ");
    EXPECT_STREQ(nav.label, "12 feet ");
}

// ---------------------------------------------------------------------------------------------
// The tile path

constexpr int32_t kZone = 33;
constexpr int32_t kOriginX = 500000, kOriginY = 5000000;
// Eight tiles of 256 m make a square of 2048 m. The position 1800 m from the origin used for the
// failing search lies inside that square, in column 7 and row 7, for which no tile is written.
constexpr int kTilesAcross = 8;
constexpr int kFineId = 256; // 256 m tiles, one metre a cell
// The contour's centre: the corner of four tiles, so that the walk crosses tile borders.
constexpr double kCentreX = kOriginX + 512.0, kCentreY = kOriginY + 512.0;
// The radius is well below one tile's width, so the circle fits into the four tiles that meet at
// its centre: columns 1 and 2 of rows 1 and 2.
constexpr double kRadius = 60.0;
constexpr int kContourDepth = 12;

// The low 16 bits hold 0x8000 plus the code and the byte above them is 0xFF: code 12 becomes
// 0x00FF800C.
uint32_t IsotraceCodeEntry(int code) {
    return 0x00FF0000u | uint32_t(0x8000 + code);
}

// One tile's record: shallower outside the circle, deeper inside, the contour cells between.
Bytes CircleRecord(int column, int row) {
    // The codes are positions in the symbol list that BuildCircleFolder writes: 0 to 100 are the
    // single depths and 101 + n is the range from n to n + 1. So 112 is the water of 11 to 12
    // outside, 113 that of 12 to 13 inside, and 12 the contour itself. A change to the order of
    // that list has to be made here too.
    Bytes r(kTileRecordBytes, 0);
    const uint32_t entries[3] = {IsotraceCodeEntry(101 + 11), IsotraceCodeEntry(101 + 12),
                                 IsotraceCodeEntry(kContourDepth)};
    for (int i = 0; i < 3; ++i) {
        // Each palette entry takes four bytes, high byte of the colour first; the fourth byte
        // stays zero from the buffer's initial fill.
        uint8_t* e = r.data() + kTileRecordPaletteOffset + 4 * i;
        e[0] = uint8_t(entries[i] >> 16), e[1] = uint8_t(entries[i] >> 8),
        e[2] = uint8_t(entries[i]);
    }
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The distance is measured from the cell's middle, hence the 0.5. Rows are counted
            // northward, as the UTM y grows with the cell index.
            const double bx = kOriginX + column * 256.0 + x + 0.5;
            const double by = kOriginY + row * 256.0 + y + 0.5;
            const double d = std::hypot(bx - kCentreX, by - kCentreY);
            // The ring is tested before the inside because its inner half is also closer than the
            // radius. A distance of 59.7 rounds to 60 and becomes contour, 59.4 becomes inside and
            // 60.6 outside, which makes the line about one cell wide.
            r[kTileRecordCellsOffset + size_t(y) * 256 + size_t(x)] =
                std::lround(d) == std::lround(kRadius) ? 2
                : d < kRadius                          ? 1
                                                       : 0;
        }
    return r;
}

// Writes a complete chart folder and returns its path. The description files come first, then the
// tiles are put into a temporary stream, merged into the level's tile file and indexed. The checks
// are EXPECTs because an ASSERT cannot be used in a function that returns a value.
std::string BuildCircleFolder(const QString& parent) {
    const QString dir = parent + "/Brevantix";
    QDir().mkpath(dir);
    const std::string path = dir.toStdString();
    std::vector<TestGridLevel> levels;
    for (int id : {1024, kFineId}) {
        TestGridLevel g;
        g.levelId = id;
        g.originX = kOriginX, g.originY = kOriginY;
        g.tileWidth = g.tileHeight = id;
        // Both levels cover the same ground: 8 * 256 / 1024 = 2 tiles across for the coarse one
        // and 8 for the fine one. The fine level is second in the list, which is why a test
        // further down selects level index 1.
        g.tileColumns = g.tileRows = kTilesAcross * kFineId / id;
        g.maxX = kOriginX + kTilesAcross * kFineId, g.maxY = kOriginY + kTilesAcross * kFineId;
        g.scale = id / 256.0;
        levels.push_back(g);
    }
    WriteBytes(dir + "/setup.bin", SetupBytes(kZone, {}, "mv", 0, 'A'));
    WriteBytes(dir + "/mvgrddef.bin", GridDefBytes(levels, {kMarkerIsotrace}));
    std::vector<std::pair<int16_t, int16_t>> symbols;
    // The 101 single depths have to come first and the ranges after them, since the codes in
    // CircleRecord count on that order.
    for (int16_t d = 0; d <= 100; ++d) symbols.push_back({d, 0});
    for (int16_t lo = 0; lo < 100; ++lo) symbols.push_back({lo, static_cast<int16_t>(lo + 1)});
    WriteBytes(dir + "/mvsymls2.bin", SymbolListBytes(symbols));
    const Bytes stream = Stored([&](CArchive& ar) {
        // Just the four tiles that the circle touches are written, and all of them belong to the
        // fine level.
        for (int row = 1; row <= 2; ++row)
            for (int column = 1; column <= 2; ++column) {
                const Bytes record = CircleRecord(column, row);
                Bytes payload;
                EXPECT_TRUE(EncodeTilePayload(record.data(), record.size(), &payload));
                ar.WriteInt32(kFineId);
                // The key counts tiles row by row: column 1 of row 1 is 1 * 8 + 1 = 9. Level, key
                // and payload size go ahead of each payload in the stream.
                ar.WriteInt32(row * kTilesAcross + column);
                ar.WriteInt32(static_cast<int32_t>(payload.size()));
                ar.Write(payload.data(), payload.size());
            }
    });
    WriteBytes(dir + "/stream.tmp", stream);
    // The merge reads the stream from disk, so the file must be written before this call; the 4 is
    // the number of tiles in it.
    EXPECT_TRUE(MergeGridTilesIntoFile(TileFileName((path + "/").c_str(), "mv", kFineId, 'A'),
                                       path + "/stream.tmp", kFineId, 4));
    // The index writer takes the levels in the library's own structure, so the values written to
    // the grid definition are copied over field by field and the two descriptions agree.
    std::vector<BRVGridDef> defs;
    for (const TestGridLevel& g : levels) {
        BRVGridDef d;
        d.levelId = g.levelId, d.originX = g.originX, d.originY = g.originY;
        d.maxX = g.maxX, d.maxY = g.maxY, d.tileWidth = g.tileWidth, d.tileHeight = g.tileHeight;
        d.tileColumns = g.tileColumns, d.tileRows = g.tileRows, d.scale = g.scale;
        defs.push_back(d);
    }
    EXPECT_TRUE(WriteTileIndexFiles(path.c_str(), "mv", defs.data(), int(defs.size()), kFineId,
                                    kFineId, false));
    return path;
}

struct Utm {
    double x, y;
};

// Track points hold millionths of a degree. One such unit is about 0.11 m of latitude, so a round
// trip through a track point can shift a position by some centimetres, which the tolerances below
// have to allow for.
Utm ToUtm(const ISR_POINT& p) {
    Utm u{};
    UtmFromLatLon(p.latitude / 1e6, p.longitude / 1e6, kZone, 1, &u.x, &u.y);
    return u;
}

// A point on the contour gives about 60, a point outside it more, whichever way the track runs.
double FromCentre(const ISR_POINT& p) {
    const Utm u = ToUtm(p);
    return std::hypot(u.x - kCentreX, u.y - kCentreY);
}

// Runs the follower on the circle chart without a GL context. As no frame is drawn, the fixture
// itself sets the scene's source, zone and hemisphere, and Init then places the boat beside the
// contour.
class IsotraceTiles : public ::testing::Test {
protected:
    void SetUp() override {
        InitGlobalDefaults();
        // The defaults are saved so that TearDown can put them back; some tests change the water
        // offset, which would otherwise carry over into the next test.
        m_globals = Globals();
        Sources() = DataSourceTable{};
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(AddChartSource(BuildCircleFolder(m_dir.path()).c_str(), 1), kAddOk);
        m_scene = static_cast<BRVScene*>(BRV3dlibCreateScene(kModeLegacy2d));
        ASSERT_NE(m_scene, nullptr);
        // The circle folder is the first source added after the table was emptied, so its index is
        // 0.
        m_scene->currentSource = 0;
        m_scene->baseZone = kZone;
        m_scene->hemisphere = 1;
        ASSERT_TRUE(ResizeChartTileCache(m_scene, 64));
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT in SetUp has failed, so the scene may still be null
        // here.
        if (m_scene) BRV3dlibDeleteScene(m_scene);
        Sources() = DataSourceTable{};
        Globals() = m_globals;
    }

    // Starts the autopilot a few metres outside the contour, east of the centre.
    int Init(char* label, int* depth, int maxPoints = 20, double spacing = 5.0) {
        double lat = 0, lon = 0;
        // The conversion takes the northing before the easting, the other way round from the x, y
        // order used elsewhere. The half metre puts the start in the middle of a cell row.
        UtmToLatLon(kCentreY + 0.5, kCentreX + kRadius + 4.0, kZone, 1, &lat, &lon);
        int bearings[2] = {-1, -1}, deeper[2] = {}, turns[2] = {};
        const int r = BRV3dlibNavorinInit(m_scene, lat, lon, 12.0, maxPoints, spacing, label, depth,
                                          bearings, deeper, turns);
        // The bearings and deeper sides are kept in the fixture even after a failed init, so a
        // test can look at them without passing arrays of its own.
        std::copy(bearings, bearings + 2, m_bearings);
        std::copy(deeper, deeper + 2, m_deeper);
        return r;
    }
    // The order of the last arguments differs from the library call: here the depth flag comes
    // before loop and smoothing, there it comes last. Request(5, -4.0, 0, 5, 2) thus means no
    // depths, a loop window of 5 and smoothing 2. The four zeros are unused positions, so request
    // types that need one have to call the library directly.
    int Request(int type, double offset, int depths = 0, int loop = 0, int smoothing = 0) {
        return BRV3dlibNavorinRequestTrack(m_scene, type, 0, 0, 0, 0, offset, loop, smoothing,
                                           depths);
    }
    // Returns a copy, so a track can be compared with a later one after further requests have
    // changed the library's array. A null result becomes an empty list.
    std::vector<ISR_POINT> Track() {
        int n = 0;
        ISR_POINT* t = BRV3dlibGetISRTrack(m_scene, &n);
        return t ? std::vector<ISR_POINT>(t, t + n) : std::vector<ISR_POINT>{};
    }
    // +1 when every point lies outside the contour by about |offset|, -1 inside, 0 on it.
    int Side(const std::vector<ISR_POINT>& track, double offset) {
        // With an offset of 4 a point counts as outside between 62.5 and 65.5 m from the centre
        // and as inside between 54.5 and 57.5 m. The two bands stay apart only while the offset is
        // larger than 1.5. A mixed track, a point in neither band or an empty track gives 99,
        // which no correct side can equal.
        int outside = 0, inside = 0, on = 0;
        for (const ISR_POINT& p : track) {
            const double d = FromCentre(p) - kRadius;
            if (offset == 0.0) {
                if (std::fabs(d) <= 1.5) ++on;
            } else if (std::fabs(d - std::fabs(offset)) <= 1.5) {
                ++outside;
            } else if (std::fabs(d + std::fabs(offset)) <= 1.5) {
                ++inside;
            }
        }
        const int n = static_cast<int>(track.size());
        if (n > 0 && outside == n) return 1;
        if (n > 0 && inside == n) return -1;
        if (n > 0 && on == n) return 0;
        return 99;
    }

    TempDir m_dir;
    LibraryGlobals m_globals;
    BRVScene* m_scene = nullptr;
    int m_bearings[2] = {};
    int m_deeper[2] = {};
};

TEST_F(IsotraceTiles, InitFindsTheContourAndItsLabel) {
    char label[32] = {};
    int depth = 0;
    ASSERT_EQ(Init(label, &depth), 1);
    EXPECT_STREQ(label, "12 feet");
    EXPECT_EQ(depth, kContourDepth);
    ASSERT_NE(m_scene->navorin, nullptr);
    // State 2 is what a successful init leaves behind, before any track has been requested.
    EXPECT_EQ(m_scene->navorin->state, 2);
    // The two senses run north and south along the contour's east side. The deeper water lies
    // inside the circle: on the left going north (-1), on the right going south (+1).
    std::vector<int> b(m_bearings, m_bearings + 2);
    // Which of the two senses comes first is left open, so the bearings are sorted before the
    // comparison. North is 90 and south 270, as bearings count counter-clockwise from east.
    std::sort(b.begin(), b.end());
    EXPECT_NEAR(b[0], 90, 20);
    EXPECT_NEAR(b[1], 270, 20);
    for (int s = 0; s < 2; ++s) {
        // Each sense is recognised by its own bearing, because the deeper side is stored in the
        // same order as the unsorted bearings.
        const bool north = std::abs(m_bearings[s] - 90) < 45;
        EXPECT_EQ(m_deeper[s], north ? -1 : 1) << "sense " << s;
    }
    // The selection lines follow the contour; their copies stay until the line changes.
    for (int line = 0; line < 2; ++line) {
        int n = 0;
        ISR_POINT* sel = BRV3dlibGetISRSelectionTrack(m_scene, line, &n);
        ASSERT_NE(sel, nullptr);
        ASSERT_GT(n, 2);
        for (int i = 1; i < n; ++i) EXPECT_NEAR(FromCentre(sel[i]), kRadius, 1.5) << i;
        int again = 0;
        // Asking again returns the same pointer, so a caller may go on using the first result
        // while the line stays unchanged, and must not free it between calls.
        EXPECT_EQ(BRV3dlibGetISRSelectionTrack(m_scene, line, &again), sel);
        EXPECT_EQ(again, n);
    }
    // The count starts at 7 to show that a line number out of range writes 0 as well as returning
    // null.
    int none = 7;
    EXPECT_EQ(BRV3dlibGetISRSelectionTrack(m_scene, 2, &none), nullptr);
    EXPECT_EQ(none, 0);
}

TEST_F(IsotraceTiles, InitLabelCarriesTheWaterOffsetAndFailsWithoutAContour) {
    Globals().waterOffset = 3;
    char label[32] = {};
    int depth = 0;
    ASSERT_EQ(Init(label, &depth), 1);
    // The returned depth stays the charted 12; the water offset goes into the label alone, as 12 +
    // 3 = 15.
    EXPECT_EQ(depth, kContourDepth);
    EXPECT_STREQ(label, "15 feet");
    // A water offset that makes the depth negative refuses it.
    Globals().waterOffset = -13;
    // 12 - 13 = -1 is refused. The state left by the successful init above is gone as well, so a
    // failed init does not leave an old contour to follow.
    EXPECT_EQ(Init(label, &depth), 0);
    EXPECT_EQ(m_scene->navorin, nullptr);
    // The offset goes back to 0 so that the next failure can only come from the missing contour.
    Globals().waterOffset = 0;
    // Far from any contour nothing is found.
    double lat = 0, lon = 0;
    UtmToLatLon(kOriginY + 1800.0, kOriginX + 1800.0, kZone, 1, &lat, &lon);
    int b[2], d[2], t[2];
    EXPECT_EQ(BRV3dlibNavorinInit(m_scene, lat, lon, 12.0, 20, 5.0, label, &depth, b, d, t), 0);
    EXPECT_EQ(m_scene->navorin, nullptr);
}

TEST_F(IsotraceTiles, TrackFollowsTheContourAtItsOffset) {
    char label[32] = {};
    int depth = 0;
    ASSERT_EQ(Init(label, &depth, 20, 5.0), 1);
    struct Case {
        double offset;
        int side;
    } cases[] = {{0.0, 0}, {4.0, 99}, {-4.0, 99}};
    // Which side a positive offset falls on depends on the sense the request follows, so the test
    // asks for opposite sides rather than for a certain one.
    int sides[3] = {};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Request(1, cases[i].offset), 1) << cases[i].offset;
        const std::vector<ISR_POINT> track = Track();
        // Twenty points at 5 m cover at most about 100 m, while the circle is 2 * pi * 60 = 377 m
        // round, so the track does not come back over itself.
        ASSERT_GE(track.size(), 10u);
        // Points one spacing apart; the last one is the path's end (the track has at most as
        // many points as the path).
        for (size_t k = 1; k + 1 < track.size(); ++k) {
            const Utm a = ToUtm(track[k - 1]), b = ToUtm(track[k]);
            EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 5.0, 0.5) << k;
        }
        sides[i] = Side(track, cases[i].offset);
    }
    EXPECT_EQ(sides[0], 0) << "offset 0 lies on the contour";
    EXPECT_NE(sides[1], 99);
    EXPECT_NE(sides[1], 0);
    EXPECT_EQ(sides[2], -sides[1]) << "a negative offset lies on the other side";
    // Going on from the end the other way keeps the track on the same side.
    ASSERT_EQ(Request(4, 0.0), 1);
    const std::vector<ISR_POINT> more = Track();
    ASSERT_GE(more.size(), 5u);
    EXPECT_EQ(Side(more, 4.0), sides[2]);
    EXPECT_EQ(BRV3dlibIsISRTrackContinuous(m_scene), 1);
}

TEST_F(IsotraceTiles, TypeFiveRebuildsWithoutReadingTiles) {
    char label[32] = {};
    int depth = 0;
    ASSERT_EQ(Init(label, &depth), 1);
    ASSERT_EQ(Request(1, 4.0), 1);
    const int side = Side(Track(), 4.0);
    ASSERT_TRUE(side == 1 || side == -1);
    // The counter is read after the first request, because that one may open tile files. If it is
    // unchanged after type 5, the new track came from the points already collected.
    const long opens = TileFileIo().opens;
    ASSERT_EQ(Request(5, -4.0), 1);
    EXPECT_EQ(TileFileIo().opens, opens);
    EXPECT_EQ(Side(Track(), 4.0), -side);
    // Smoothing and a loop window are taken over as well; the track stays beside the contour.
    ASSERT_EQ(Request(5, -4.0, 0, 5, 2), 1);
    EXPECT_EQ(TileFileIo().opens, opens);
    EXPECT_EQ(m_scene->navorin->smoothing, 2);
    EXPECT_EQ(m_scene->navorin->loopWindow, 5);
    // An offset of -4 puts the track on the side opposite to the first one: for side 1 it is
    // expected at 60 - 4 = 56 m, for side -1 at 64 m. The tolerance is wider than before because
    // smoothing moves the points a little.
    for (const ISR_POINT& p : Track()) EXPECT_NEAR(FromCentre(p), kRadius - 4.0 * side, 2.0);
}

TEST_F(IsotraceTiles, UnknownTypesChangeOnlyTheSelectionLines) {
    char label[32] = {};
    int depth = 0;
    ASSERT_EQ(Init(label, &depth), 1);
    ASSERT_EQ(Request(1, 2.0), 1);
    const std::vector<ISR_POINT> before = Track();
    // Selection lines are freed by every request; put them back as a search leaves them.
    for (int type : {8, 0}) {
        NAVORINSTRUCT* nav = m_scene->navorin;
        // Two points of two doubles each. The library releases this array itself, so it has to
        // come from the C allocator and not from new.
        nav->selection[0] = static_cast<double*>(std::calloc(4, sizeof(double)));
        nav->selectionCount[0] = 2;
        nav->selectionCapacity[0] = 2;
        // The request fails and its offset of 9 is not stored: the track stays the same byte for
        // byte and the offset is still 2. The selection line, however, is already gone.
        EXPECT_EQ(Request(type, 9.0), 0) << type;
        int n = 5;
        EXPECT_EQ(BRV3dlibGetISRSelectionTrack(m_scene, 0, &n), nullptr);
        EXPECT_EQ(n, 0);
        const std::vector<ISR_POINT> after = Track();
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(ISR_POINT)), 0);
        EXPECT_EQ(m_scene->navorin->offset, 2.0);
    }
}

TEST_F(IsotraceTiles, DepthsCarryTheWaterOffsetClampedAtZero) {
    char label[32] = {};
    int depth = 0;
    ASSERT_EQ(Init(label, &depth), 1);
    ASSERT_EQ(Request(1, 0.0, 1), 1);
    int n = 0;
    // The array has one entry for each track point, and it exists because the request above set
    // its depth flag.
    int* depths = BRV3dlibGetISRTrackDepths(m_scene, &n);
    ASSERT_NE(depths, nullptr);
    ASSERT_EQ(n, static_cast<int>(Track().size()));
    // Depths are in tenths of a foot: 12 feet gives 120.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(depths[i], 120, 5) << i;
    // No new request follows, so the offset is applied when the depths are fetched. -13 feet are
    // -130 tenths; even the highest value allowed above, 125, falls below zero and is raised to 0.
    Globals().waterOffset = -13;
    depths = BRV3dlibGetISRTrackDepths(m_scene, &n);
    ASSERT_NE(depths, nullptr);
    for (int i = 0; i < n; ++i) EXPECT_EQ(depths[i], 0) << i;
}

TEST_F(IsotraceTiles, CloneOutlivesItsOriginal) {
    char label[32] = {};
    int depth = 0;
    ASSERT_EQ(Init(label, &depth), 1);
    ASSERT_EQ(Request(1, 3.0), 1);
    NAVORINSTRUCT* clone = BRV3dlibBRVCloneSceneNavorin(m_scene);
    ASSERT_NE(clone, nullptr);
    const int contour = m_scene->navorin->contourCount;
    // The collected points are stored as x, y pairs, so the array holds twice as many doubles as
    // there are points. They are copied now because the original is freed next.
    const std::vector<double> points(m_scene->navorin->contour,
                                     m_scene->navorin->contour + 2 * contour);
    BRV3dlibClearSceneNavorin(m_scene);
    EXPECT_EQ(m_scene->navorin, nullptr);
    // The count starts at 3 so that the 0 written without a state can be seen.
    int count = 3;
    EXPECT_EQ(BRV3dlibGetISRTrack(m_scene, &count), nullptr);
    EXPECT_EQ(count, 0);
    // Every array of the clone is its own: reading them after the original is gone is clean.
    ASSERT_EQ(clone->contourCount, contour);
    EXPECT_TRUE(std::equal(points.begin(), points.end(), clone->contour));
    ASSERT_GT(clone->offsetCount, 0);
    ASSERT_GT(clone->highlightCount, 0);
    // The offset path lies 3 m to one side of the contour, at about 57 or 63 m from the centre,
    // which the tolerance of 5 covers for both sides. The highlight lies on the contour itself;
    // its second point is the one checked.
    EXPECT_NEAR(std::hypot(clone->offsetPath[0] - kCentreX, clone->offsetPath[1] - kCentreY),
                kRadius, 5.0);
    EXPECT_NEAR(std::hypot(clone->highlight[2] - kCentreX, clone->highlight[3] - kCentreY), kRadius,
                1.5);
    // The finished track is not carried over into a clone, so a caller that needs it has to fetch
    // it from the scene before clearing.
    EXPECT_EQ(clone->trackCount, 0);
    EXPECT_EQ(clone->track, nullptr);
    // A clone of the clone, then both freed by the library's clear.
    NAVORINSTRUCT* second = BRV3dlibCloneNavorin(clone);
    ASSERT_NE(second, nullptr);
    // A clone belongs to whoever asked for it and is released with this call. The first one goes
    // before the second is read, which shows that the two share no array.
    BRV3dlibNavorinClear(clone);
    ASSERT_EQ(second->contourCount, contour);
    EXPECT_TRUE(std::equal(points.begin(), points.end(), second->contour));
    BRV3dlibNavorinClear(second);
}

TEST_F(IsotraceTiles, ReanchorGoesOnFromTheNearestContourPoint) {
    char label[32] = {};
    int depth = 0;
    ASSERT_EQ(Init(label, &depth, 20, 5.0), 1);
    ASSERT_EQ(Request(1, 0.0), 1);
    const NAVORINSTRUCT* nav = m_scene->navorin;
    ASSERT_GE(nav->contourCount, 10);
    // The boat lies a little outside the 6th collected point.
    const double px = nav->contour[10], py = nav->contour[11];
    // Stretching the distance from the centre by 1.05 moves the point from 60 to about 63 m, 3 m
    // outside the contour.
    const double bx = kCentreX + (px - kCentreX) * 1.05, by = kCentreY + (py - kCentreY) * 1.05;
    double lat = 0, lon = 0;
    UtmToLatLon(by, bx, kZone, 1, &lat, &lon);
    // Type 6 needs the boat's position, so it goes to the library directly and not through the
    // helper, which passes zeros.
    ASSERT_EQ(BRV3dlibNavorinRequestTrack(m_scene, 6, lat, lon, 0, 0, 0.0, 0, 0, 0), 1);
    nav = m_scene->navorin;
    EXPECT_EQ(nav->state, 4);
    const std::vector<ISR_POINT> track = Track();
    ASSERT_GE(track.size(), 5u);
    EXPECT_EQ(Side(track, 0.0), 0);
    const Utm first = ToUtm(track[0]);
    // The new track has to begin beside the contour point nearest to the boat, not at the
    // beginning of the points collected before.
    EXPECT_NEAR(std::hypot(first.x - px, first.y - py), 0.0, 2.0);
    // Without collected points there is nothing to re-anchor on.
    NAVORINSTRUCT* state = m_scene->navorin;
    // The count is set to 0 by hand while the array stays in place, so the refusal of type 7 rests
    // on the count.
    state->contourCount = 0;
    EXPECT_EQ(BRV3dlibNavorinRequestTrack(m_scene, 7, lat, lon, 0, 0, 0.0, 0, 0, 0), 0);
}

TEST_F(IsotraceTiles, NeighbourReplacementAndTileMarks) {
    char label[32] = {};
    int depth = 0;
    ASSERT_EQ(Init(label, &depth), 1);
    NAVORINSTRUCT* nav = m_scene->navorin;
    // Level index 1 is the 256 m level. It is selected before tiles are read, as the marks and
    // neighbour look-ups below work on that level.
    SelectGridLevel(m_scene, 1);
    // Row 1, column 1 has the key 9 and its neighbour to the east the key 10.
    const int west = 1 * kTilesAcross + 1, east = west + 1;
    // The tiles read here belong to the test and are released with FreeDecodedTile.
    auto read = [&](int key) {
        int status = 0;
        return ReadDecodedTile(m_scene, 1, key, &status, false);
    };
    uint8_t* tile = read(west);
    uint8_t* right = read(east);
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(right, nullptr);
    // The contour's palette index is looked up by colour and not assumed to be the 2 of the
    // record.
    const int contour = FindPaletteIndex(tile, nav->colourKey);
    ASSERT_GE(contour, 0);
    auto cell = [](uint8_t* t, int x, int y) -> uint8_t& {
        return TileHeader(t)->cells[size_t(y) * 256 + size_t(x)];
    };
    // A contour cell on the east column whose row goes on across the border.
    int row = -1;
    // The circle's lowest point lies on the border of the two tiles, 60 m below the centre. In the
    // records built above, cell row 196 has its middle 59.5 m below the centre, which rounds to 60
    // on both sides of the border, so the row found is 196.
    for (int y = 0; y < 256 && row < 0; ++y)
        if (cell(tile, 255, y) == contour && cell(right, 0, y) == contour) row = y;
    // The row above and the one below are read later, so a hit in row 0 would lead outside the
    // cells.
    ASSERT_GE(row, 1);
    // Marks: the colours go into the reserved entries; while searching, the contour's cells that
    // go on into the tile to the right take the first reserved index.
    BRV3dlibClearISRSelectionContours(m_scene); // the selection would be drawn over them
    // The state is set by hand to the searching one, because after the init it is already 2.
    nav->state = 1;
    nav->trackColour = ISR_RGBQUAD{10, 20, 30, 0};
    nav->selectionColour1 = ISR_RGBQUAD{40, 50, 60, 0};
    // Painting writes into the cells, so it gets a tile read for it alone; the first one keeps its
    // contour for the replacement test further down.
    uint8_t* marked = read(west);
    PaintIsotraceMarks(m_scene, marked);
    const DecodedTileHeader* h = TileHeader(marked);
    const uint8_t* p0 = h->palette[h->reservedIndex[0]];
    const uint8_t* p1 = h->palette[h->reservedIndex[1]];
    // The colour's first member goes into the palette's first byte, the second into the next and
    // so on. The fourth byte is not compared.
    EXPECT_EQ(p0[0] | p0[1] << 8 | p0[2] << 16, 10 | 20 << 8 | 30 << 16);
    EXPECT_EQ(p1[0] | p1[1] << 8 | p1[2] << 16, 40 | 50 << 8 | 60 << 16);
    EXPECT_EQ(cell(marked, 255, row), h->reservedIndex[0]);
    for (int y = 0; y < 256; ++y) {
        // A cell on the border may carry the mark only where the contour really goes on to the
        // right, so rows without contour in the neighbour's first column must be free of it.
        if (cell(right, 0, y) != contour) {
            EXPECT_NE(cell(marked, 255, y), h->reservedIndex[0]) << y;
        }
    }
    FreeDecodedTile(marked);
    nav->state = 2;

    // Counts by hand what the call below should replace. Cell column 255 is the last one, so
    // neighbours to the right are looked up in column 0 of the other tile, and the cell itself is
    // left out of the count. For row 196 that gives one inside, at column 254, and one across.
    int inside = 0, across = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 0; ++dx)
            if ((dx || dy) && cell(tile, 255 + dx, row + dy) == contour) ++inside;
        if (cell(right, 0, row + dy) == contour) ++across;
    }
    ASSERT_GT(across, 0);
    // The replacement works on the tile given and, across the border, on the neighbour cache.
    EXPECT_EQ(ReplaceNeighbourCells(m_scene, tile, 255, row, nav->colourKey, 1), inside + across);
    for (int dy = -1; dy <= 1; ++dy) EXPECT_NE(cell(tile, 254, row + dy), contour) << dy;
    FreeDecodedTile(tile);

    // The track, cell to cell with the neighbours of each cell, once the track is done.
    nav->state = 4;
    // The path is exchanged in the state itself. The old array is freed and the new one comes from
    // the C allocator, because the state goes on owning it.
    std::free(nav->offsetPath);
    nav->offsetPath = static_cast<double*>(std::calloc(4, sizeof(double)));
    // The offsets of 256 put the path into column 1 and row 1. It starts in the middle of cell
    // (20, 30) and runs 10 m east to cell (30, 30).
    const double x0 = kOriginX + 256.0 + 20.5, y0 = kOriginY + 256.0 + 30.5;
    const double path[4] = {x0, y0, x0 + 10.0, y0};
    std::memcpy(nav->offsetPath, path, sizeof path);
    nav->offsetCount = 2;
    tile = read(west);
    PaintIsotraceMarks(m_scene, tile);
    const uint8_t mark = TileHeader(tile)->reservedIndex[0];
    // With one neighbour on each side, the cells 20 to 30 of row 30 widen to columns 19 to 31 and
    // rows 29 to 31. The two checks after the loop show that column 32 and row 32 are not reached.
    for (int x = 19; x <= 31; ++x)
        for (int y = 29; y <= 31; ++y) EXPECT_EQ(cell(tile, x, y), mark) << x << "," << y;
    EXPECT_NE(cell(tile, 32, 30), mark);
    EXPECT_NE(cell(tile, 25, 32), mark);
    FreeDecodedTile(tile);
    FreeDecodedTile(right);
}

// ---------------------------------------------------------------------------------------------
// The overlay of a legacy 2D frame

class IsotraceOverlay : public ::testing::Test {
protected:
    // The ring has a radius of 60 pixels at the scale set below, so a frame of 240 shows it whole,
    // with 60 pixels to spare on each side.
    static constexpr int kSize = 240;
    void SetUp() override {
        ASSERT_TRUE(scenovar_test::kSoftwareGlPrepared);
        InitGlobalDefaults();
        m_globals = Globals();
        Sources() = DataSourceTable{};
        ASSERT_TRUE(m_dir.isValid());
        // Source 0 is the world in Web-Mercator pixels; the UTM chart is chosen for the view.
        QDir().mkpath(m_dir.path() + "/world");
        std::string world =
            BuildTileFolder(m_dir.path() + "/world", 0x00FF8010, 0x0196EFF1, 0).path;
        // The world has to be added first: the test expects the UTM chart at index 1. The calls
        // take writable characters, hence the named strings.
        ASSERT_EQ(BRV3dlibAddDataSource(world.data(), 0), 0);
        std::string folder = BuildCircleFolder(m_dir.path());
        ASSERT_EQ(BRV3dlibAddDataSource(folder.data(), 1), 0);
        m_target = BRVTarget{kSize, kSize};
        // The scene needs this context for its init, so it is created first, and TearDown deletes
        // the scene before it ends the context.
        m_egl = BRV3dlibinitializeEGL(&m_target);
        ASSERT_NE(m_egl, nullptr);
        m_scene = BRV3dlibCreateScene(kModeLegacy2d);
        ASSERT_NE(m_scene, nullptr);
        ASSERT_EQ(BRV3dlibInitScene(m_scene, m_egl), 0);
        BRV3dlibSetSceneHeightWidth(m_scene, kSize, kSize);
        BRVLLEPoint at{};
        // The camera looks at the circle's centre, so the ring lies around the frame's middle and
        // distances can be measured from there.
        UtmToLatLon(kCentreY, kCentreX, kZone, 1, &at.latitude, &at.longitude);
        BRV3dlibSetScale(m_scene, 1.0f);
        BRV3dlibSetCameraPosition(m_scene, &at);
    }
    void TearDown() override {
        if (m_scene) BRV3dlibDeleteScene(m_scene);
        if (m_egl) BRV3dlibterminateEGL(m_egl);
        Sources() = DataSourceTable{};
        Globals() = m_globals;
    }
    BRVScene* Scene() { return static_cast<BRVScene*>(m_scene); }
    // The frame with its overlay, read back: the pixels of one pure colour (red by default) and
    // their mean distance from the frame's middle, and the white ones.
    int RedPixels(double* meanDistance, int* white = nullptr, int channel = 0) {
        // Draws a new frame on each call, so settings changed since the last one are included. The
        // white count is added to what the caller passed and has to start at 0.
        BRV3dlibDrawScene(m_scene);
        std::vector<uint8_t> b(size_t(kSize) * kSize * 4, 0);
        // Reading pixels needs the scene's context to be current on this thread; it is released
        // again afterwards.
        EXPECT_EQ(MakeSceneCurrent(Scene()), kEglSuccess);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, b.data());
        ReleaseSceneCurrent(Scene());
        int n = 0;
        double sum = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const uint8_t* p = &b[4 * (size_t(y) * kSize + x)];
                if (white && p[0] == 255 && p[1] == 255 && p[2] == 255) ++*white;
                // The other two channels must be nearly dark, so blended edge pixels are not
                // counted, and neither is white, although it is bright in all three.
                const bool pure =
                    p[channel] > 240 && p[(channel + 1) % 3] < 20 && p[(channel + 2) % 3] < 20;
                if (pure) {
                    ++n;
                    sum += std::hypot(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0);
                }
            }
        *meanDistance = n ? sum / n : 0.0;
        return n;
    }

    TempDir m_dir;
    LibraryGlobals m_globals;
    BRVTarget m_target{};
    void* m_egl = nullptr;
    void* m_scene = nullptr;
};

TEST_F(IsotraceOverlay, TrackIsDrawnOverTheContourWhenShown) {
    // The first frame chooses the chart for the view.
    double distance = 0;
    // Nothing red may be in the chart itself, or the later counts would be wrong. This frame must
    // also come before the init, which works on the source the scene has chosen.
    EXPECT_EQ(RedPixels(&distance), 0);
    ASSERT_EQ(Scene()->currentSource, 1);
    double lat = 0, lon = 0;
    UtmToLatLon(kCentreY + 0.5, kCentreX + kRadius + 4.0, kZone, 1, &lat, &lon);
    char label[32] = {};
    int depth = 0, b[2], d[2], t[2];
    // Thirty points at 4 m reach about 120 m, roughly a third of the circle.
    ASSERT_EQ(BRV3dlibNavorinInit(m_scene, lat, lon, 12.0, 30, 4.0, label, &depth, b, d, t), 1);
    // The selection image: line 1 green, line 2 blue in dashes, both along the contour.
    ISR_RGBQUAD colours[2] = {{0, 255, 0, 0}, {255, 0, 0, 0}};
    ASSERT_EQ(BRV3dlibNavorinEnableSelectionImage(m_scene, colours, 3, 1), 1);
    const int green = RedPixels(&distance, nullptr, 1);
    EXPECT_GT(green, 50);
    EXPECT_NEAR(distance, kRadius, 3.0);
    const int blue = RedPixels(&distance, nullptr, 2);
    // The dashes leave gaps in the blue line, so fewer pixels are asked for than for the green
    // one.
    EXPECT_GT(blue, 20);
    EXPECT_NEAR(distance, kRadius, 3.0);
    ASSERT_EQ(BRV3dlibNavorinRequestTrack(m_scene, 1, 0, 0, 0, 0, 0.0, 0, 0, 0), 1);
    // A request alone draws nothing in red; the track appears once its display is switched on.
    EXPECT_EQ(RedPixels(&distance), 0);
    // The colour's members run blue, green, red, so 255 in the third place is red.
    ASSERT_EQ(BRV3dlibNavorinEnableTrackDisplay(m_scene, ISR_RGBQUAD{0, 0, 255, 0}, 3), 1);
    int white = 0;
    const int red = RedPixels(&distance, &white);
    EXPECT_GT(red, 100);
    EXPECT_NEAR(distance, kRadius, 3.0);
    // The white under-stroke at twice the width shows on both sides of the track.
    EXPECT_GT(white, red / 2);
    // A width of 0 switches the track off again.
    ASSERT_EQ(BRV3dlibNavorinEnableTrackDisplay(m_scene, ISR_RGBQUAD{0, 0, 255, 0}, 0), 1);
    EXPECT_EQ(RedPixels(&distance), 0);
}

// ---------------------------------------------------------------------------------------------
// The store path

constexpr uint32_t kStoreColumn = 100, kStoreRow = 50; // at level 18

// Runs the follower on chart stores, where a contour is a chain of points and not a line of cells.
// Each test describes its tiles, opens them as a store and starts from a pixel position.
class IsotraceStore : public ::testing::Test {
protected:
    void SetUp() override {
        InitGlobalDefaults();
        m_globals = Globals();
        Sources() = DataSourceTable{};
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override {
        if (m_scene) BRV3dlibDeleteScene(m_scene);
        Sources() = DataSourceTable{};
        Globals() = m_globals;
    }

    // A tile whose pieces are the given point chains, all of depth code 1.
    static std::vector<uint8_t>
    Pieces(const std::vector<std::vector<std::pair<int, int>>>& chains) {
        storetest::Tile t;
        for (size_t i = 0; i < chains.size(); ++i) {
            t.chains.push_back(storetest::PlainChain(chains[i]));
            // Each chain gets an area that refers to it by number, counting from 1, so that the
            // first chain, index 0, is number 1.
            t.areas.push_back(storetest::Area(0x0400, 1, {int(i) + 1}));
        }
        return storetest::TileBytes(t);
    }

    void Open(const std::vector<storetest::StoredTile>& tiles) {
        const std::string store = m_dir.fileStd("store");
        ASSERT_TRUE(storetest::WriteStore(store, kAcceptedLakeId, tiles));
        // The symbol file must be on disk before ReadSymbolList loads it further down. Its last
        // two numbers are the pair 12, 0, in the same form as the contour of 12 feet in the tile
        // folder.
        ASSERT_TRUE(storetest::WriteFile(store + "/symls2.bin", storetest::Bytes([](CArchive& ar) {
                                             ar.WriteInt16(1);
                                             ar.WriteInt16(1);
                                             ar.WriteInt16(12);
                                             ar.WriteInt16(0);
                                         })));
        std::string folder = store;
        ASSERT_EQ(BRV3dlibAddDataSource(folder.data(), 1), 0);
        std::string lake = kAcceptedLakeId;
        // The lake is chosen before the symbols are read and the scene gets its source, since both
        // use the current chart store's index.
        ASSERT_EQ(BRV3dlibSetLakeID(lake.data(), 0.0f), 0);
        ReadSymbolList(Sources().currentChartStore, (store + "/").c_str(), "");
        m_scene = static_cast<BRVScene*>(BRV3dlibCreateScene(kMode2d));
        ASSERT_NE(m_scene, nullptr);
        m_scene->currentSource = Sources().currentChartStore;
    }

    // Starts at pixel (u, v) of the level-18 tile (kStoreColumn + dc, kStoreRow).
    int Init(double u, double v) {
        // Four base units make one level-18 pixel. With u = 20 the x is (100 * 256 + 20) * 4 =
        // 102480.
        const double x = (kStoreColumn * 256.0 + u) * 4, y = (kStoreRow * 256.0 + v) * 4;
        double lat = 0, lon = 0;
        MercatorBaseToLatLon(x, y, &lat, &lon);
        char label[32] = {};
        int depth = 0, b[2], d[2], t[2];
        return BRV3dlibNavorinInit(m_scene, lat, lon, 12.0, 100, 5.0, label, &depth, b, d, t);
    }

    TempDir m_dir;
    LibraryGlobals m_globals;
    BRVScene* m_scene = nullptr;
};

TEST_F(IsotraceStore, NearestContourAtTheFinestLevelHoldingOne) {
    // No tile at level 18; contours at levels 17 and 16 under the position.
    const std::vector<uint8_t> piece = Pieces({{{10, 10}, {250, 10}}});
    Open({{17, kStoreRow / 2, kStoreColumn / 2, piece},
          {16, kStoreRow / 4, kStoreColumn / 4, piece}});
    ASSERT_EQ(Init(20, 30), 1);
    ASSERT_NE(m_scene->navorin, nullptr);
    // Halving the level-18 position puts the start at pixel (10, 15) of the level-17 tile, 5
    // pixels from its contour. The level-16 tile holds a contour too, but the finer level wins.
    EXPECT_EQ(m_scene->navorin->storeLevel, 17);
    EXPECT_EQ(m_scene->navorin->storeTile[0], int(kStoreColumn / 2));
    EXPECT_EQ(m_scene->navorin->storeTile[1], int(kStoreRow / 2));
}

TEST_F(IsotraceStore, NoContourInReachGivesNoState) {
    Open({{12, kStoreRow / 64, kStoreColumn / 64, Pieces({{{10, 10}, {250, 10}}})}});
    // The store's single tile lies under the position but six levels coarser than 18, which is too
    // far up for the search, so no state is created.
    EXPECT_EQ(Init(20, 30), 0);
    EXPECT_EQ(m_scene->navorin, nullptr);
}

TEST_F(IsotraceStore, TracesRunToThePieceEndsAcrossTheTileEdge) {
    // Piece A runs east to the tile's edge; piece B carries it on in the tile to the east, and
    // piece C (in the same tile as A) from A's first point on to the north.
    const std::vector<uint8_t> west =
        Pieces({{{50, 100}, {100, 100}, {150, 100}, {200, 100}, {255, 100}},
                {{50, 200}, {50, 150}, {50, 101}}});
    const std::vector<uint8_t> east = Pieces({{{0, 100}, {40, 100}, {80, 100}}});
    Open({{18, kStoreRow, kStoreColumn, west}, {18, kStoreRow, kStoreColumn + 1, east}});
    // The nearest point of piece A is (150, 100), the third one, so the contour index is 0 and the
    // point index 2.
    ASSERT_EQ(Init(148, 103), 1);
    const NAVORINSTRUCT* nav = m_scene->navorin;
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->storeLevel, 18);
    EXPECT_EQ(nav->storeContour, 0);
    EXPECT_EQ(nav->storePoint, 2);
    // Towards A's first point, then on into C from its end: 3 + 3 points ending at C's start.
    ASSERT_EQ(nav->storeTraceCount[0], 6);
    const int16_t* t0 = nav->storeTrace[0];
    // Trace values are x, y pairs relative to the start position, not to the tile. The first point
    // is 150 - 148 = 2 to the right, and the sixth, at index 2 * 5, is 50 - 148 = -98 in x and 200
    // - 103 = 97 in y.
    EXPECT_NEAR(t0[0], 150 - 148, 1);
    EXPECT_NEAR(t0[2 * 5], 50 - 148, 1);
    EXPECT_NEAR(t0[2 * 5 + 1], 200 - 103, 1);
    // Towards A's last point, then B to its end.
    ASSERT_EQ(nav->storeTraceCount[1], 3 + 3);
    const int16_t* t1 = nav->storeTrace[1];
    // B's last point is 80 in its own tile; the tile's width of 256 is added before the start's
    // 148 is taken off, which gives 188.
    EXPECT_NEAR(t1[2 * 5], 256 + 80 - 148, 1);
    EXPECT_NEAR(t1[2 * 5 + 1], 100 - 103, 1);
}

TEST_F(IsotraceStore, ClosedContourShowsHalfInEachTrace) {
    // Two pieces close a ring: A (100,100) -> (150,100) -> (150,150), B back to A's start.
    Open({{18, kStoreRow, kStoreColumn,
           Pieces({{{100, 100}, {150, 100}, {150, 150}}, {{150, 150}, {100, 150}, {100, 100}}})}});
    ASSERT_EQ(Init(152, 98), 1);
    const NAVORINSTRUCT* nav = m_scene->navorin;
    ASSERT_NE(nav, nullptr);
    // The start (152, 98) lies beside A's middle point (150, 100), from which the ring can be
    // walked both ways.
    EXPECT_EQ(nav->storePoint, 1);
    // Once round: the found point, A's first, B's three points and A's last; half of them.
    EXPECT_EQ(nav->storeTraceCount[0], 3);
    EXPECT_EQ(nav->storeTraceCount[1], 3);
}

} // namespace
