// The background map's tile maths, ground offsets, box test, tile-set planning, the number
// reading of calibration files, and the calibration fit.
#include "layers/bkg_map.h"
#include "support/comma_locale.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Checks CBkgMap's conversions against values worked out by hand, then the steps built on them.
// Planning picks a zoom and an extent, BuildTileSet fills m_pending from these, and CommitTileSet
// hands the finished set to m_current. Calibration goes from m_calibPoints through FitCalibration
// to the coefficients that ApplyCalibration uses. One record type, CKvrData, serves for positions,
// extents and tiles: in an extent lat is north, lon west, aux1 east and aux2 south, while in a
// tile quality is the zoom, aux1 the column and aux2 the row.
CKvrData At(double lat, double lon) {
    CKvrData p;
    p.lat = lat;
    p.lon = lon;
    return p;
}

TEST(BkgMercator, LimitsOfTheForwardConversion) {
    struct Case {
        double lat, lon;
        int result;
        double northing; //!< NAN: not checked
        double easting;
    };
    // Latitude 80 and longitude 180 are still accepted. Past a limit the result is 0 and the
    // offending coordinate is set to 0. The easting at 180 degrees is 6378388 x pi = 20038296.88.
    const Case cases[] = {
        {80.0, 180.0, 1, NAN, 20038296.88},
        {80.0001, 10.0, 0, 0.0, NAN},
        {0.0, -180.5, 0, NAN, 0.0},
        {0.0, 0.0, 1, 0.0013, 0.0}, // the quarter turn is 1.570796327, a little above pi/2
    };
    for (const Case& c : cases) {
        // The starting value of -1 makes a written 0 distinguishable from an output left alone.
        double n = -1.0, e = -1.0;
        EXPECT_EQ(CBkgMap::GeoToMercator(At(c.lat, c.lon), &n, &e), c.result) << c.lat;
        if (!std::isnan(c.northing)) {
            // A tolerance of 0.1 mm is fine enough to see the 1.3 mm that the rounded quarter turn
            // leaves at the equator.
            EXPECT_NEAR(n, c.northing, 1e-4) << c.lat;
        }
        if (!std::isnan(c.easting)) {
            EXPECT_NEAR(e, c.easting, 0.01) << c.lat;
        }
    }
    double n = 0.0, e = 0.0;
    ASSERT_EQ(CBkgMap::GeoToMercator(At(80.0, 180.0), &n, &e), 1);
    EXPECT_GE(n, 15433199.0); // beyond what the inverse accepts
    CKvrData back;
    // Latitude 80 is accepted going forward but refused coming back: the inverse returns 0 and
    // sets the latitude to the limit, so the position survives although the call reports failure.
    EXPECT_EQ(CBkgMap::MercatorToGeo(&back, n, e), 0);
    EXPECT_EQ(back.lat, 80.0);
}

TEST(BkgTiles, TileCoordinatesSphericalAndEllipsoidal) {
    CBkgMap map;
    struct Case {
        double lat, lon;
        int zoom;
        double x, y;
    };
    // Tile coordinates are fractions of a grid of 2^zoom tiles a side, with y growing southward.
    // At zoom 2, longitude 90 gives x = (90 + 180) / 360 x 4 = 3, and the equator gives y = 2.
    // Latitude 85.0511 is the top edge of the square grid, so y is 0.
    const Case cases[] = {
        {0.0, 0.0, 1, 1.0, 1.0},
        {0.0, 0.0, 0, 0.5, 0.5},
        {0.0, 90.0, 2, 3.0, 2.0},
        {0.0, -180.0, 3, 0.0, 4.0},
        {85.0511287798, 0.0, 1, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        double x = 0, y = 0;
        map.LatLonToTile(At(c.lat, c.lon), c.zoom, &x, &y);
        EXPECT_NEAR(x, c.x, 1e-9) << c.lat << " " << c.lon << " z" << c.zoom;
        EXPECT_NEAR(y, c.y, 1e-9) << c.lat << " " << c.lon << " z" << c.zoom;
        CKvrData back;
        map.TileToLatLon(&back, c.zoom, x, y);
        EXPECT_NEAR(back.lat, c.lat, 1e-7);
        EXPECT_NEAR(back.lon, c.lon, 1e-9);
    }

    CBkgMap ellipsoid;
    ellipsoid.m_source = 1;
    // Both values are needed to select the ellipsoid: source 1 and tile source 15.
    ellipsoid.m_tileSourceIndex = 15;
    ASSERT_TRUE(ellipsoid.EllipsoidalTiles());
    double xs = 0, ys = 0, xe = 0, ye = 0;
    map.LatLonToTile(At(0.0, 12.0), 10, &xs, &ys);
    ellipsoid.LatLonToTile(At(0.0, 12.0), 10, &xe, &ye);
    // The ellipsoid changes only the north-south coordinate, and not at the equator, so x agrees
    // everywhere and y agrees here.
    EXPECT_DOUBLE_EQ(xe, xs);
    EXPECT_NEAR(ye, ys, 1e-12);
    map.LatLonToTile(At(45.0, 12.0), 10, &xs, &ys);
    ellipsoid.LatLonToTile(At(45.0, 12.0), 10, &xe, &ye);
    // At zoom 10 a tile at 45 degrees is 360 / 1024 x cos 45 = 0.25 degrees high, so a shift of
    // 0.2 degrees is about 0.8 of a tile.
    EXPECT_GT(std::fabs(ye - ys), 0.5); // about 0.2 degrees apart at 45
    CKvrData back;
    ellipsoid.TileToLatLon(&back, 10, xe, ye);
    EXPECT_NEAR(back.lat, 45.0, 1e-7);
    // Row 512 of 1024 is the equator.
    ellipsoid.TileToLatLon(&back, 10, 512.0, 512.0);
    EXPECT_NEAR(back.lat, 0.0, 1e-12);
    // Reading an ellipsoidal row with the spherical map misses by more than 0.1 degrees, so both
    // directions must use the same tile source.
    map.TileToLatLon(&back, 10, xe, ye);
    EXPECT_GT(std::fabs(back.lat - 45.0), 0.1);
    // Only online maps with tile source 15 use the ellipsoid.
    ellipsoid.m_source = 2;
    // The tile source index is still 15; the changed map source alone turns the ellipsoid off.
    EXPECT_FALSE(ellipsoid.EllipsoidalTiles());
}

TEST(BkgTiles, PixelsPerMetreAndTileExtents) {
    CBkgMap map;
    double east = 0, north = 0;
    map.PixelsPerMetre(At(0.0, 0.0), 17, &east, &north);
    // 2^17 tiles of 256 pixels round a 40,003 km equator (111,120 m a degree).
    EXPECT_NEAR(east, 256.0 * 131072.0 / (360.0 * 111120.0), 1e-6);
    EXPECT_NEAR(north, east, 1e-3);
    // The tile map stretches by 1 / cos(latitude), so the 0.839 pixels a metre at the equator
    // become about 1.678 at 60 degrees.
    map.PixelsPerMetre(At(60.0, 0.0), 17, &east, &north);
    EXPECT_NEAR(east, 256.0 * 131072.0 / (360.0 * 111120.0) * 2.0, 1e-3);

    // Zoom 2 has four columns of 90 degrees, so column 2 runs from 0 to 90 east. Row 1 is the
    // second from the top and ends at the equator.
    CKvrData tile;
    tile.attr = 256;
    tile.quality = 2;
    tile.aux1 = 2;
    tile.aux2 = 1;
    const CKvrData e = map.TileExtent(tile);
    EXPECT_NEAR(e.lon, 0.0, 1e-12);
    EXPECT_NEAR(e.aux1, 90.0, 1e-12);
    EXPECT_NEAR(e.lat, 66.51326044311186, 1e-9);
    EXPECT_NEAR(e.aux2, 0.0, 1e-12);
    EXPECT_EQ(e.quality, 2);
    EXPECT_EQ(e.attr, 256);

    CKvrData centre = At(0.0, 0.0);
    centre.attr = 257; // 256 pixels across: half a tile each way at zoom 1
    centre.quality = 1;
    // 256 pixels are one tile, which at zoom 1 is 180 degrees wide, so centred on 0 the area runs
    // from -90 to 90.
    const CKvrData area = map.TileAreaExtent(centre);
    EXPECT_NEAR(area.lon, -90.0, 1e-9);
    EXPECT_NEAR(area.aux1, 90.0, 1e-9);
    EXPECT_NEAR(area.lat, 66.51326044311186, 1e-9);
    EXPECT_NEAR(area.aux2, -66.51326044311186, 1e-9);
    EXPECT_EQ(area.attr, 257);
}

TEST(BkgTiles, GroundOffsetsAndBoxOverlap) {
    const CKvrData c = At(60.0, 10.0);
    // The offsets are east, then north. A scale of 0 means they are in metres.
    const CKvrData metres = CBkgMap::OffsetPosition(c, 1000.0, 2000.0, 0.0);
    EXPECT_NEAR(metres.lat, 60.0 + 2000.0 * 180.0 / 20011992.0, 1e-12);
    // The cosine is taken with pi as 3.1416. With the full pi the result would differ by about
    // 0.00000008 degrees, far more than the tolerance allows.
    EXPECT_NEAR(metres.lon, 10.0 + 1000.0 * 180.0 / (std::cos(60.0 * 3.1416 / 180.0) * 20011992.0),
                1e-12);
    // With a scale the offsets are pixels, y down, divided by the scale.
    const CKvrData pixels = CBkgMap::OffsetPosition(c, 2000.0, 4000.0, 2.0);
    // 4000 pixels at 2 pixels a metre are 2000 m, and y points down, so the latitude falls where
    // the metre form raised it.
    EXPECT_NEAR(pixels.lat, 60.0 - 2000.0 * 180.0 / 20011992.0, 1e-12);
    EXPECT_NEAR(pixels.lon, metres.lon, 1e-12);

    CKvrData area; // north 10, west 0, east 10, south 0
    area.lat = 10, area.lon = 0, area.aux1 = 10, area.aux2 = 0;
    struct Case {
        double n, w, e, s;
        bool overlap;
    };
    // Boxes that only share an edge do not overlap, and neither do identical ones, so a true
    // result cannot be expected for a box tested against itself.
    const Case cases[] = {
        {10, 0, 10, 0, false},  // identical
        {10, 10, 20, 0, false}, // shares the east edge
        {20, 0, 10, 10, false}, // shares the north edge
        {5, 5, 15, -5, true},   // corner
        {20, -5, 15, -5, true}, // encloses
        {8, 2, 8, 2, true},     // inside
        {30, 20, 40, 15, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CBkgMap::BoxesOverlap(area, At(k.n, k.w), At(k.s, k.e)), k.overlap)
            << k.n << " " << k.w << " " << k.e << " " << k.s;
}

TEST(BkgTiles, TileSetsAreSquareAndCommittedWhenCached) {
    CBkgMap map;
    // The zoom and the extent are BuildTileSet's input and must be set before the call.
    map.m_pending.zoom = 4;
    // Wide: columns 8..11, row 6 only: the rows start up by half the difference, not below 0.
    CKvrData nw, se;
    // The corners are given as tile fractions and turned into degrees, so the tiles expected are
    // plain to see. Four columns against one row differ by 3; half of that, rounded down, is 1, so
    // the rows run from 5 to 8.
    map.TileToLatLon(&nw, 4, 8.2, 6.3);
    map.TileToLatLon(&se, 4, 11.8, 6.7);
    map.m_pending.extent.lat = nw.lat, map.m_pending.extent.lon = nw.lon;
    map.m_pending.extent.aux1 = se.lon, map.m_pending.extent.aux2 = se.lat;
    EXPECT_EQ(map.BuildTileSet(), 0); // nothing cached
    ASSERT_EQ(map.m_pending.tiles.size(), 16u);
    EXPECT_EQ(map.m_pending.tiles[0].aux1, 8.0);
    EXPECT_EQ(map.m_pending.tiles[0].aux2, 5.0);
    EXPECT_EQ(map.m_pending.tiles[15].aux2, 8.0);
    // A depth of -1 marks a tile that is not in the cache.
    EXPECT_EQ(map.m_pending.tiles[0].depth, -1.0);
    CKvrData corner;
    map.TileToLatLon(&corner, 4, 8.0, 5.0);
    // BuildTileSet replaces the requested extent with that of the whole tiles, so the north edge
    // moves from row 6.3 to the top of row 5.
    EXPECT_DOUBLE_EQ(map.m_pending.extent.lat, corner.lat);

    // At the top of the grid the start stays at row 0.
    map.TileToLatLon(&nw, 4, 8.2, 0.3);
    map.TileToLatLon(&se, 4, 11.8, 0.7);
    // The previous build widened the extent, so all four edges have to be set again before the
    // next one.
    map.m_pending.extent.lat = nw.lat, map.m_pending.extent.lon = nw.lon;
    map.m_pending.extent.aux1 = se.lon, map.m_pending.extent.aux2 = se.lat;
    map.BuildTileSet();
    EXPECT_EQ(map.m_pending.tiles[0].aux2, 0.0);

    // Every tile cached: the set is ready, with the tiles' file numbers.
    map.m_pending.extent.lat = nw.lat, map.m_pending.extent.lon = nw.lon;
    map.m_pending.extent.aux1 = se.lon, map.m_pending.extent.aux2 = se.lat;
    int file = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 8; x < 12; ++x) map.m_tileFiles[CBkgMap::TileKey(4, x, y)] = file++;
    // The result is 1 only when each tile of the set has an entry in m_tileFiles.
    ASSERT_EQ(map.BuildTileSet(), 1);
    EXPECT_EQ(map.m_pending.perSide, 4);
    // Tile 5 is column 9, row 1, whichever axis runs first. Its depth of 1 only marks it as
    // cached; the file number, 1 x 4 + 1 = 5, is in the quality of its extent.
    EXPECT_EQ(map.m_pending.tiles[5].depth, 1.0);
    EXPECT_EQ(map.m_pending.tileExtents[5].quality, 5);
    // Committing hands the tiles to m_current and clears the ready mark of m_pending, so a set is
    // not committed twice.
    map.CommitTileSet();
    EXPECT_EQ(map.m_current.ready.load(), 1);
    EXPECT_EQ(map.m_pending.ready.load(), 0);
    EXPECT_EQ(map.m_current.perSide, 4);
    EXPECT_EQ(map.m_current.tiles.size(), 16u);
    // The key holds the zoom from bit 56, the column from bit 28 and the row below that, so column
    // and row have 28 bits each.
    EXPECT_EQ(CBkgMap::TileKey(4, 8, 3), (uint64_t{4} << 56) | (uint64_t{8} << 28) | 3u);
}

TEST(BkgTiles, PlanningChoosesTheFirstZoomCoarserThanTheView) {
    CBkgMap map;
    map.m_maxFitZoom = 18;
    CKvrData view = At(59.0, 18.0);
    double e17 = 0, e16 = 0, n = 0;
    map.PixelsPerMetre(view, 17, &e17, &n);
    map.PixelsPerMetre(view, 16, &e16, &n);
    CKvrData extent; // a small view
    extent.lat = 59.001, extent.aux2 = 58.999, extent.lon = 17.998, extent.aux1 = 18.002;
    // The view's scale lies halfway between zooms 17 and 16. Zoom 17 has more pixels a metre than
    // the view and is passed over; 16 is the first with fewer.
    map.PlanTileSet(extent, view, (e17 + e16) / 2.0);
    EXPECT_EQ(map.m_pending.zoom, 16);
    EXPECT_DOUBLE_EQ(map.m_pending.pixelsPerMetre, e16);
    EXPECT_EQ(map.m_current.ready.load(), 0); // no tile cached yet
    // The planned area reaches at least 0.0002 degrees beyond the view's north edge, a tenth of
    // its height of 0.002.
    EXPECT_GE(map.m_pending.extent.lat, 59.001 + 0.0002);
}

TEST(BkgNumbers, CalibrationNumbersReadInTheCLocale) {
    // Under a locale with a decimal comma, a reader that follows the locale would stop at the
    // point and return 59 for 59.25.
    testsupport::CommaLocale comma;
    const bool set = comma.Set();
    // Leading blanks are skipped and reading ends at the first character that cannot belong to the
    // number. Text without a number gives 0, which cannot be told from a real zero.
    EXPECT_DOUBLE_EQ(StringToDouble("  59.25,N"), 59.25);
    EXPECT_DOUBLE_EQ(StringToDouble("-0.5e1"), -5.0);
    EXPECT_DOUBLE_EQ(StringToDouble("N"), 0.0);
    EXPECT_DOUBLE_EQ(StringToDouble(""), 0.0);
    // The checks above have run in either case; the skip only reports that they ran without a
    // comma locale.
    if (!set) GTEST_SKIP() << "no comma locale could be made here";
}

// --- The fit ------------------------------------------------------------------------------------

CKvrData Cal(int row, int column, double lat, double lon) {
    CKvrData p = At(lat, lon);
    // In a calibration point attr is the image row and quality the image column.
    p.attr = row;
    p.quality = column;
    return p;
}

TEST(BkgCalibration, AnExactLinearMapIsRecovered) {
    CBkgMap map;
    // column = 1000 (lon - 18), row = 1500 (59.3 - lat), on a 3 x 3 grid of points.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double lat = 59.3 - 0.1 * i, lon = 18.0 + 0.2 * j;
            // The points fall on rows 0, 150 and 300 and columns 0, 200 and 400. Rounding is
            // needed because a product such as 1000 x 0.2 may land just below the whole number and
            // be cut to 199.
            map.m_calibPoints.push_back(
                Cal(static_cast<int>(std::lround(1500 * (59.3 - lat))),
                    static_cast<int>(std::lround(1000 * (lon - 18.0))), lat, lon));
        }
    EXPECT_EQ(map.FitCalibration(1000, 1000), 1);
    EXPECT_EQ(map.m_calibDegreeX, 2); // three column bins
    // This position is not one of the points: the column is 1000 x 0.1 = 100 and the row 1500 x
    // 0.05 = 75. ApplyCalibration puts the column in aux1 and the row in aux2.
    CKvrData p = At(59.25, 18.1);
    map.ApplyCalibration(p);
    EXPECT_NEAR(p.aux1, 100.0, 1e-3);
    EXPECT_NEAR(p.aux2, 75.0, 1e-3);
}

TEST(BkgCalibration, DegreesFollowTheBinsUsed) {
    CBkgMap map;
    // Many points, all in one column bin of a 600-pixel image: degree 1 in x.
    for (int i = 0; i < 8; ++i) map.m_calibPoints.push_back(Cal(i * 70, 10 + i * 10, 60 - 0.01 * i, 18 + 0.001 * i * i));
    // The longitudes grow with the square of i, which keeps the points off a straight line that
    // could not be solved.
    EXPECT_GE(map.FitCalibration(600, 600), 0);
    EXPECT_EQ(map.m_calibDegreeX, 1);
    // The rows run from 0 to 490 and fill enough bins for degree 3, so the two directions get
    // their degrees independently.
    EXPECT_EQ(map.m_calibDegreeY, 3);
    // Coefficients of powers above the chosen degree have to be 0.
    EXPECT_EQ(map.m_calibX[3], 0.0);
    EXPECT_EQ(map.m_calibX[4], 0.0);
}

TEST(BkgCalibration, PointSetsThatCannotBeFitted) {
    struct Case {
        const char* name;
        std::vector<CKvrData> points;
        int result;
    };
    // Two points suffice only if they differ in both latitude and longitude. In the set in line,
    // latitude plus longitude is 78 at each point, so their effects cannot be separated. The
    // skewed set gives 0, which is not counted as a failure below.
    const Case cases[] = {
        {"none", {}, -1},
        {"one", {Cal(0, 0, 60, 18)}, -1},
        {"two", {Cal(0, 0, 60, 18), Cal(100, 200, 59.9, 18.2)}, 1},
        {"two on one latitude", {Cal(0, 0, 60, 18), Cal(100, 200, 60, 18.2)}, -1},
        {"two on one longitude", {Cal(0, 0, 60, 18), Cal(100, 200, 59.9, 18)}, -1},
        // Three points in three column bins ask for four unknowns.
        {"three spread", {Cal(0, 0, 60, 18), Cal(50, 300, 59.95, 18.3), Cal(100, 590, 59.9, 18.6)}, -1},
        {"three in line", {Cal(0, 0, 60, 18), Cal(10, 10, 59, 19), Cal(20, 20, 58, 20)}, -1},
        {"skewed", {Cal(0, 0, 60, 18), Cal(0, 100, 60.1, 18.01), Cal(100, 0, 59.9, 18.2)}, 0},
    };
    for (const Case& c : cases) {
        // A new map for each case keeps coefficients of an earlier fit out of the check for zero.
        CBkgMap map;
        map.m_calibPoints.assign(c.points.begin(), c.points.end());
        EXPECT_EQ(map.FitCalibration(600, 600), c.result) << c.name;
        if (c.result < 0) {
            EXPECT_EQ(map.m_calibX[0], 0.0) << c.name;
        }
    }
}

} // namespace
