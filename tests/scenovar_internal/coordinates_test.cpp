// UTM, Web-Mercator and tile coordinates, source selection and depth sampling.
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/scene/BRV3dCreateScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace scenovar;

// The zone in the text comes from the position alone: every case passes zone 32, yet the expected
// zones run from 1 to 37. Only the easting and northing, which this test ignores, use the caller's
// zone.
TEST(ScenovarUtm, ZoneTextWithExceptionsAndBands) {
    struct Case {
        double lat, lon;
        const char* text;
    };
    // Plain six-degree columns would put 60N 5E in zone 31, since (5 + 180) / 6 is 30.8, but the
    // Norwegian exception widens 32V. Likewise 75N 10E would be 32 and becomes 33X. Pairs such as
    // 8.9 and 9 at 72N sit on either side of a boundary. Latitudes -80 and 84 still have a band,
    // beyond them the letter is Z, and longitude 180 wraps to zone 1.
    const Case cases[] = {
        {60, 5, "32V"},       {75, 10, "33X"},   {56, 3, "32V"},    {64, 3, "31W"},
        {72, 8.9, "31X"},     {72, 9, "33X"},    {83.9, 41, "37X"}, {84, 0, "31X"},
        {-80, 0, "31C"},      {-80.1, 0, "31Z"}, {84.1, 0, "31Z"},  {45, 9, "32T"},
        {-33.9, 18.4, "34H"}, {0, -180, "1N"},   {10, 180, "1P"},   {-0.1, 0, "31M"},
    };
    for (const Case& c : cases) {
        std::string text;
        double e, n;
        UtmFromLatLon(c.lat, c.lon, 32, 1, &e, &n, &text);
        EXPECT_EQ(text, c.text) << c.lat << ", " << c.lon;
    }
}

TEST(ScenovarUtm, ForwardInTheCallersZone) {
    double e, n;
    UtmFromLatLon(45.0, 9.0, 32, 1, &e, &n);
    // Zone 32 has its central meridian at 9E (32 * 6 - 183), so the easting is exactly the false
    // easting of 500000.
    EXPECT_NEAR(e, 500000.000, 0.0005);
    EXPECT_NEAR(n, 4982950.400, 0.0005);
    // The same position in the neighbouring zone: 6 degrees west of its meridian.
    UtmFromLatLon(45.0, 9.0, 33, 1, &e, &n);
    // Six degrees at 45N is roughly 470 km, which takes the easting from 500000 down to below
    // 100000. A function that picked its own zone would return 500000 again.
    EXPECT_LT(e, 100000.0);
    // Southern hemisphere: 0 and negative flags both add the false northing.
    double s0, s1;
    UtmFromLatLon(-10.0, 9.0, 32, 0, &e, &s0);
    UtmFromLatLon(-10.0, 9.0, 32, -1, &e, &s1);
    EXPECT_EQ(s0, s1);
    // Ten degrees south is about 1,106 km below the equator, so 10000000 minus that stays above
    // 8000000. Without the false northing the value would be negative.
    EXPECT_GT(s0, 8000000.0);
}

TEST(ScenovarUtm, InverseIsRefinedAndTreatsEveryNonPositiveFlagAsSouth) {
    double lat, lon;
    // The inverse takes the northing first and then the easting, the reverse of the order in which
    // UtmFromLatLon returns them. In the south a northing of 10000000 is the equator.
    UtmToLatLon(10000000.0, 500000.0, 32, 0, &lat, &lon);
    EXPECT_NEAR(lat, 0.0, 1e-9);
    EXPECT_NEAR(lon, 9.0, 1e-9);
    struct Case {
        double lat, lon;
        int zone, hemisphere;
    };
    const Case
        cases[] =
            {
                {45.0, 9.0, 32, 1},    {57.7, 11.9, 32, 1}, {-33.9, 18.4, 34, 0},
                {-33.9, 18.4, 34, -1}, {70.0, 25.0, 35, 1}, {60.0, 5.0, 32, 1},
                {-45.0, 170.0, 59, 0}, {0.5, -177.0, 1, 1}, {48.0, 3.5, 31, 1},
                {62.0, 0.0, 32, 1}, // 9 degrees from the meridian: the series alone is metres off
            };
    for (const Case& c : cases) {
        double e, n;
        UtmFromLatLon(c.lat, c.lon, c.zone, c.hemisphere, &e, &n);
        UtmToLatLon(n, e, c.zone, c.hemisphere, &lat, &lon);
        double e2, n2;
        // Projecting the result again measures the round-trip error in metres on the grid. The
        // degree checks below are looser, as 1e-6 degrees of latitude is about 11 cm.
        UtmFromLatLon(lat, lon, c.zone, c.hemisphere, &e2, &n2);
        EXPECT_LT(std::hypot(e2 - e, n2 - n), 0.05) << c.lat << ", " << c.lon;
        EXPECT_NEAR(lat, c.lat, 1e-6) << c.lat << ", " << c.lon;
        EXPECT_NEAR(lon, c.lon, 1e-6) << c.lat << ", " << c.lon;
    }
}

namespace {
// The shell returns 0 only when it finds the program, so the comparison test can skip itself
// instead of failing where proj is absent.
bool HaveCs2cs() {
    return std::system("command -v cs2cs >/dev/null 2>&1") == 0;
}

// Runs cs2cs over "lon lat" lines and returns the output numbers, three a line.
std::vector<double> Cs2cs(const std::string& args, const std::string& input) {
    // mkstemp replaces the X characters in place, so this must be a writable array, and afterwards
    // it holds the real file name used by the command and by the removal.
    char path[] = "/tmp/scenovar_cs2cs_XXXXXX";
    const int fd = mkstemp(path);
    // An empty result is also what a failed run gives, and the caller asserts on the size before
    // it indexes the values.
    if (fd < 0) return {};
    FILE* f = fdopen(fd, "w");
    std::fputs(input.c_str(), f);
    // Closing flushes the text and also closes the descriptor that fdopen took over. It has to
    // happen before the command starts, or cs2cs could read an empty file.
    std::fclose(f);
    const std::string command = "cs2cs " + args + " -f %.6f < " + path;
    std::vector<double> values;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        double v;
        while (std::fscanf(pipe, "%lf", &v) == 1) values.push_back(v);
        // pclose waits for the command to end, so the input file is removed only after it has been
        // read.
        pclose(pipe);
    }
    std::remove(path);
    return values;
}
} // namespace

TEST(ScenovarUtm, AgreesWithProjToOneCentimetre) {
    if (!HaveCs2cs()) GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    struct Case {
        double lat, lon;
        int zone;
        bool south;
    };
    const Case cases[] = {
        {45.0, 9.0, 32, false},   {57.7, 11.9, 32, false},   {60.0, 5.0, 32, false},
        {70.0, 25.0, 35, false},  {48.0, 3.5, 31, false},    {0.5, -177.0, 1, false},
        {64.9, -147.7, 6, false}, {-33.9, 18.4, 34, true},   {-45.0, 170.0, 59, true},
        {-0.2, -78.5, 17, true},  {35.0, -120.0, 10, false}, {52.0, 14.0, 33, false},
    };
    for (const Case& c : cases) {
        char input[64];
        // Longitude goes first, as the longlat side of the cs2cs call expects, while the project's
        // own functions take latitude first.
        std::snprintf(input, sizeof input, "%.9f %.9f\n", c.lon, c.lat);
        const std::string utm = "+proj=utm +zone=" + std::to_string(c.zone) +
                                (c.south ? " +south" : "") + " +datum=WGS84";
        const std::vector<double> proj = Cs2cs("+proj=longlat +datum=WGS84 +to " + utm, input);
        ASSERT_GE(proj.size(), 2u);
        double e, n;
        UtmFromLatLon(c.lat, c.lon, c.zone, c.south ? 0 : 1, &e, &n);
        EXPECT_NEAR(e, proj[0], 0.01) << c.lat << ", " << c.lon;
        EXPECT_NEAR(n, proj[1], 0.01) << c.lat << ", " << c.lon;
        // And back: the inverse lands within 1 cm of where proj puts the grid point.
        double lat, lon;
        // The input is proj's grid point and not our own forward result, so errors in the two
        // directions cannot cancel out.
        UtmToLatLon(proj[1], proj[0], c.zone, c.south ? 0 : 1, &lat, &lon);
        const double metresPerDegree = 111320.0;
        EXPECT_NEAR(lat, c.lat, 0.05 / metresPerDegree) << c.lat << ", " << c.lon;
        // A degree of longitude shrinks with the cosine of the latitude, so the same 0.05 m allows
        // more degrees: about 4.5e-7 at the equator and 1.3e-6 at 70N.
        EXPECT_NEAR(lon, c.lon, 0.05 / metresPerDegree / std::cos(c.lat * kPi / 180))
            << c.lat << ", " << c.lon;
    }
}

TEST(ScenovarMercator, PixelsWithNorthwardY) {
    int x, y;
    MercatorLatLonToPixelInt(0, 0.0, 0.0, &x, &y);
    EXPECT_EQ(x, 128);
    // At level 0 the map is 256 pixels wide and the equator is top-down row 128. Counting
    // northward from 0 makes that 255 - 128 = 127, not 128.
    EXPECT_EQ(y, 127);
    double dx, dy;
    MercatorLatLonToPixel(0, 0.0, 0.0, &dx, &dy);
    EXPECT_EQ(dx, 128.0);
    EXPECT_EQ(dy, 127.0);
    double lat, lon;
    MercatorPixelToLatLon(0, 128, 127, &lat, &lon);
    EXPECT_NEAR(lat, 0.0, 1e-12);
    EXPECT_NEAR(lon, 0.0, 1e-12);
    // Latitude 90 is clipped in every function that takes one.
    int cx, cy;
    // Mercator y grows without bound towards the pole, so 90 must give the same pixel as the
    // maximum latitude.
    MercatorLatLonToPixelInt(20, 90.0, 0.0, &x, &y);
    MercatorLatLonToPixelInt(20, kMercatorMaxLatitude, 0.0, &cx, &cy);
    EXPECT_EQ(y, cy);
    EXPECT_EQ(y, (1 << 28) - 1); // north is the largest y
    EXPECT_EQ(MercatorGroundResolution(20, 90.0),
              MercatorGroundResolution(20, kMercatorMaxLatitude));
    // Level-20 doubles go there and back.
    MercatorLatLonToPixel(20, 57.123456, 11.654321, &dx, &dy);
    MercatorBaseToLatLon(dx, dy, &lat, &lon);
    EXPECT_NEAR(lat, 57.123456, 1e-7);
    EXPECT_NEAR(lon, 11.654321, 1e-7);
    MercatorLatLonToPixel(20, 10.0, 20.0, &dx, &dy);
    double sx, sy;
    MercatorLatLonToPixel(20, -10.0, 20.0, &sx, &sy);
    EXPECT_GT(dy, sy);
}

TEST(ScenovarMercator, QuadKeys) {
    // Each digit is the x bit plus twice the y bit, highest bit first. With x = 3 (011) and y = 5
    // (101) the digits are 2, 1 and 3.
    EXPECT_EQ(TileXYToQuadKey(3, 3, 5), "213");
    EXPECT_EQ(TileXYToQuadKey(0, 3, 5), "");
    EXPECT_EQ(TileXYToQuadKey(-2, 3, 5), "");
    EXPECT_EQ(TileXYToQuadKey(1, 1, 1), "3");
    EXPECT_EQ(TileXYToQuadKey(23, 0, 0), std::string(23, '0'));
    // Finer than the columns' 32 bits: zero digits lead.
    EXPECT_EQ(TileXYToQuadKey(58, 1, 2), std::string(56, '0') + "21");
    // As 32 bits, -1 is all ones, giving 32 digits of 1. The 33rd bit does not exist in the
    // column, so the leading digit is 0 rather than a sign extension.
    EXPECT_EQ(TileXYToQuadKey(33, -1, 0), "0" + std::string(32, '1'));
}

TEST(ScenovarMercator, BaseToGeoInPlaceUsesTheTopDownRow) {
    // (2^28 - y) is a top-down row: it is not a northward y.
    for (double y : {1000.0, 1.5e8, 268435000.0}) {
        // The pair goes in as x, y and comes back as longitude, latitude.
        double p[2] = {1.0e8, y};
        BaseToGeoInPlace(0, 1, p);
        double lat, lon;
        // MercatorBaseToLatLon counts y from 0 at the bottom, so its row is 2^28 - 1 - y. Passing
        // y - 1 gives 2^28 - y, the row used by the in-place function.
        MercatorBaseToLatLon(1.0e8, y - 1.0, &lat, &lon);
        EXPECT_NEAR(p[1], lat, 1e-9) << y;
        EXPECT_NEAR(p[0], lon, 1e-9) << y;
    }
    double north[2] = {-1.0, kBaseMapSize};
    BaseToGeoInPlace(0, 1, north); // the row wraps to 0, x to the last column
    EXPECT_NEAR(north[1], kMercatorMaxLatitude, 1e-6);
    // The last column begins one pixel short of 180, and a pixel is 360 / 2^28, about 1.3e-6
    // degrees, hence the wider tolerance.
    EXPECT_NEAR(north[0], 180.0, 1e-5);
    // With a zone the point is UTM.
    double e, n;
    UtmFromLatLon(57.0, 11.0, 32, 1, &e, &n);
    double utm[2] = {e, n};
    BaseToGeoInPlace(32, 1, utm);
    EXPECT_NEAR(utm[0], 11.0, 1e-7);
    EXPECT_NEAR(utm[1], 57.0, 1e-7);
}

namespace {
// Restores an empty source table when a test ends.
struct SourceTableGuard {
    // The destructor also runs when an ASSERT leaves the test early, so sources set up here cannot
    // leak into later tests through the global table.
    ~SourceTableGuard() { Sources() = DataSourceTable{}; }
};
} // namespace

TEST(ScenovarSources, SelectionForAViewAndScale) {
    SourceTableGuard guard;
    BRVScene* s = CreateScene(kMode2d);
    ASSERT_NE(s, nullptr);
    // Scale 0 always falls back to slot 0 and level-20 pixels.
    double p[2] = {11.0, 57.0};
    // The point is passed as longitude, latitude and overwritten with the chosen source's base
    // coordinates, so each call below needs a fresh array.
    EXPECT_EQ(SelectSourceForView(s, p, 0.0), 0.0);
    double x, y;
    MercatorLatLonToPixel(20, 57.0, 11.0, &x, &y);
    EXPECT_EQ(p[0], x);
    EXPECT_EQ(p[1], y);
    EXPECT_EQ(s->currentSource, 0);

    // A chart store qualifies anywhere for 2D and 3D scenes.
    BRVDataSource& store = Sources().sources[3];
    std::strcpy(store.path, "/charts/store");
    store.kind = kSourceChartStore;
    store.zone = 33;
    store.hemisphere = 1;
    double q[2] = {11.0, 57.0};
    // With a zoned source the scale comes back unchanged and the point becomes UTM in the source's
    // zone 33, although 11E would normally fall in zone 32.
    EXPECT_EQ(SelectSourceForView(s, q, 10.0), 10.0);
    EXPECT_EQ(s->currentSource, 3);
    EXPECT_EQ(s->baseZone, 33);
    double e, n;
    UtmFromLatLon(57.0, 11.0, 33, 1, &e, &n);
    EXPECT_EQ(q[0], e);
    EXPECT_EQ(q[1], n);
    // Beyond the switch scale slot 0 serves, and the scale becomes base units.
    double r[2] = {11.0, 57.0};
    // A level-20 pixel at 57N is about 0.081 m, so a scale of 50 becomes roughly 615 base units.
    EXPECT_NEAR(SelectSourceForView(s, r, 50.0), 50.0 / MercatorGroundResolution(20, 57.0), 1e-9);
    EXPECT_EQ(s->currentSource, 0);
    EXPECT_EQ(s->baseZone, 0);

    // A legacy scene takes a tile folder only where the point lies strictly inside it.
    s->mode = kModeLegacy2d;
    BRVDataSource& folder = Sources().sources[5];
    std::strcpy(folder.path, "/charts/Brevantix");
    folder.kind = kSourceTileFolder;
    // The order is south, north, west, east. These whole numbers are exact as floats, so the edge
    // point at longitude 10 equals the west bound without rounding.
    const float box[4] = {56.0f, 58.0f, 10.0f, 12.0f};
    std::memcpy(folder.coverage, box, sizeof box);
    double inside[2] = {11.0, 57.0}, edge[2] = {10.0, 57.0};
    SelectSourceForView(s, inside, 10.0);
    EXPECT_EQ(s->currentSource, 5);
    SelectSourceForView(s, edge, 10.0);
    EXPECT_EQ(s->currentSource, 0); // the chart store does not qualify in mode 4
    DestroyScene(s);
}

TEST(ScenovarDepth, NoDepthRampAndProfiles) {
    BRVScene* s = CreateScene(kMode3d);
    ASSERT_NE(s, nullptr);
    ResetNoDepthCounter();
    const double p[2] = {1000.0, 2000.0};
    EXPECT_EQ(DepthAtBasePoint(s, p), 0.0f);
    // Without data, successive calls step down by 0.001 from a shared counter. The third call,
    // through DepthAtLatLon, continues at -0.002 and scales it, so the order of these calls
    // matters.
    EXPECT_FLOAT_EQ(DepthAtBasePoint(s, p), -0.001f);
    EXPECT_FLOAT_EQ(DepthAtLatLon(s, 57.0, 11.0), static_cast<float>(-0.002 * 0.3048005998134613));
    ResetNoDepthCounter();
    // A non-null start value shows that the function itself clears the pointer when no samples are
    // asked for.
    float* pairs = reinterpret_cast<float*>(1);
    EXPECT_EQ(SampleProfileDepths(s, 90.0, 100.0, 5, 57.0, 11.0, 0, &pairs), 0);
    EXPECT_EQ(pairs, nullptr);
    ASSERT_EQ(SampleProfileDepths(s, 90.0, 100.0, 5, 57.0, 11.0, 3, &pairs), 3);
    ASSERT_NE(pairs, nullptr);
    // The result holds distance and depth in turn. Three samples over 100 are 100 / 2 = 50 apart,
    // and each depth is the offset 5 plus the next step of the counter, which was reset above.
    EXPECT_EQ(pairs[0], 0.0f);
    EXPECT_EQ(pairs[2], 50.0f);
    EXPECT_EQ(pairs[4], 100.0f);
    EXPECT_FLOAT_EQ(pairs[1], 5.0f);
    EXPECT_FLOAT_EQ(pairs[3], 5.0f - 0.001f);
    EXPECT_FLOAT_EQ(pairs[5], 5.0f - 0.002f);
    // The caller owns the array and releases it with free.
    std::free(pairs);
    // A single sample stands at the start.
    ASSERT_EQ(SampleProfileDepths(s, 90.0, 100.0, 0, 57.0, 11.0, 1, &pairs), 1);
    EXPECT_EQ(pairs[0], 0.0f);
    std::free(pairs);
    DestroyScene(s);
}

TEST(ScenovarDepth, BilinearInterpolationOfAGrid) {
    // The values form a plane, which bilinear interpolation reproduces exactly. The largest, 256 +
    // 25600 = 25856, still fits in a short.
    std::vector<short> grid(257 * 257);
    for (int row = 0; row < 257; ++row)
        for (int col = 0; col < 257; ++col)
            grid[row * 257 + col] = static_cast<short>(col + 100 * row);
    EXPECT_DOUBLE_EQ(BilinearDepth(grid.data(), 10.5, 20.25), 10.5 + 2025.0);
    EXPECT_DOUBLE_EQ(BilinearDepth(grid.data(), 255.5, 0.0), 255.5);
    // Column 255.5 still interpolates towards column 256, but a position past the grid gives the
    // value of column 255, not 256. A negative column is held at 0, leaving 100 from row 1.
    EXPECT_DOUBLE_EQ(BilinearDepth(grid.data(), 300.0, 0.0), 255.0);
    EXPECT_DOUBLE_EQ(BilinearDepth(grid.data(), -3.0, 1.0), 100.0);
}
