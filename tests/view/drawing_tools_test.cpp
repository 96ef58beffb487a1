/*
 * Checks the polygon tools of the chart editor on small synthetic data: clearing grid cells and
 * mosaic pixels inside or outside a polygon, the winding sum, reading a polygon file, and joining
 * a line to the loaded data. The polygons are built in metres around one origin and converted to
 * latitude and longitude, so expected counts follow from simple squares. The sizes are odd, which
 * puts a cell or pixel centre exactly on the origin.
 */
#include "view/drawing_tools.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/chart_data_file.h"
#include "engine/coordinates.h"
#include "platform/archive.h"

namespace {

CKvrData Origin() {
    CKvrData o;
    o.lat = 60.0;
    o.lon = 25.0;
    return o;
}

// Gives four corners at plus and minus `half` metres, the first not repeated at the end. In the
// list only the first pair names its type; the others convert to it.
CKvrDataArray Square(double half) {
    CKvrDataArray poly;
    for (auto [x, y] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        poly.push_back(coords::LocalToLatLon(Origin(), x, y, 1.0));
    return poly;
}

// Owns three grids filled with 100, so any empty cell was emptied by the call under test. ptrs
// exists because ClearGridArea takes an array of plain pointers; it stays valid as long as the
// Grids object.
struct Grids {
    explicit Grids(int n) {
        for (auto& g : owned) {
            g = std::make_unique<CMapGrid>(n);
            g->Fill(100);
        }
        for (int i = 0; i < 3; ++i) ptrs[i] = owned[i].get();
    }
    int Cleared(int g) const {
        int c = 0;
        const int n = owned[g]->Size();
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) c += (*owned[g])[i][j] == MAPGRID_EMPTY;
        return c;
    }
    std::unique_ptr<CMapGrid> owned[3];
    CMapGrid* ptrs[3] = {};
};

// A half side of 5.5 m runs midway between cell centres, so none lies on the edge: offsets -5 to 5
// are inside, 11 x 11 = 121 cells. The centre index of 41 cells is 20.
TEST(DrawingTools, SquareClearsTheCellsWithinInAllGridsOrEveryOtherCell) {
    const int n = 41, J = 20;
    Grids in(n);
    EXPECT_EQ(drawtools::ClearGridArea(in.ptrs, Square(5.5), Origin(), true), 121);
    for (int g = 0; g < 3; ++g) EXPECT_EQ(in.Cleared(g), 121) << g;
    EXPECT_EQ((*in.ptrs[0])[J + 5][J - 5], MAPGRID_EMPTY);
    EXPECT_EQ((*in.ptrs[0])[J + 6][J], 100);

    Grids out(n);
    drawtools::ClearGridArea(out.ptrs, Square(5.5), Origin(), false);
    // The complement is 41 x 41 - 121 = 1560 cells in each grid.
    for (int g = 0; g < 3; ++g) EXPECT_EQ(out.Cleared(g), n * n - 121) << g;
    EXPECT_EQ((*out.ptrs[2])[J][J], 100);
}

// At scale 2 a pixel is half a metre: offset 10 lies at 5.0 m, inside 5.3, and offset 11 at 5.5 m,
// outside.
TEST(DrawingTools, MosaicPixelsClearAtTheCanvasScale) {
    const int size = 41; // N = 21 cells at k = 2
    std::vector<std::vector<uint8_t>> in(size, std::vector<uint8_t>(size, 7));
    EXPECT_EQ(
        drawtools::ClearMosaicArea(in, 2, {0, size, 0, size}, Square(5.3), Origin(), true),
        441); // 21 x 21 pixels: -10..10 at half a metre
    EXPECT_EQ(in[20 + 10][20 - 10], 0);
    EXPECT_EQ(in[20 + 11][20], 7);

    std::vector<std::vector<uint8_t>> out(size, std::vector<uint8_t>(size, 7));
    out[0][0] = 0; // no data stays no data
    // The pixel that was already 0 is not counted as cleared, hence the extra -1: 1681 - 441 - 1 =
    // 1239.
    EXPECT_EQ(
        drawtools::ClearMosaicArea(out, 2, {0, size, 0, size}, Square(5.3), Origin(), false),
        size * size - 441 - 1);
    EXPECT_EQ(out[20][20], 7);

    // Beyond the polygon's box (23 x 23 pixels, rows 9..31) only the drawn window is cleared:
    // its rows run east and its end is exclusive. Inside the box the winding test clears the
    // 23 x 23 - 441 pixels outside the polygon.
    std::vector<std::vector<uint8_t>> part(size, std::vector<uint8_t>(size, 7));
    // The window has 10 rows of 41 = 410 pixels. Rows 25 to 31 overlap the box, 7 x 23 = 161,
    // leaving 249; the box adds 529 - 441 = 88, so 337 in all.
    EXPECT_EQ(drawtools::ClearMosaicArea(part, 2, {25, 35, 0, size}, Square(5.3), Origin(), false),
              (10 * size - 7 * 23) + (23 * 23 - 441));
    EXPECT_EQ(part[24][0], 7);
    EXPECT_EQ(part[25][0], 0);
    EXPECT_EQ(part[34][40], 0);
    EXPECT_EQ(part[35][0], 7);
    EXPECT_EQ(part[25][20], 7); // inside the box
}

// Two points enclose nothing, so clearing outside them empties the whole grid, whereas an empty
// polygon or one away from the grid clears nothing even then.
TEST(DrawingTools, DegeneratePolygonsAndPolygonsOffTheGrid) {
    const int n = 21;
    CKvrDataArray two = Square(3.0);
    two.resize(2);
    struct Case {
        const char* name;
        CKvrDataArray polygon;
        bool inside;
        int cleared;
    } cases[] = {
        {"no points, outside", {}, false, 0},
        {"two points, inside", two, true, 0},
        {"two points, outside", two, false, n * n},
        {"off the grid, outside", {}, false, 0},
    };
    // A square 1 km east of the origin.
    for (auto [x, y] : {std::pair{1000.0, 0.0}, {1010.0, 0.0}, {1010.0, 10.0}})
        cases[3].polygon.push_back(coords::LocalToLatLon(Origin(), x, y, 1.0));
    for (const Case& c : cases) {
        Grids g(n);
        drawtools::ClearGridArea(g.ptrs, c.polygon, Origin(), c.inside);
        EXPECT_EQ(g.Cleared(0), c.cleared) << c.name;
    }
}

// From inside, the edges turn once round the point, about 6.283. On a corner the direction to that
// vertex is undefined, so the sum must stay finite and clearly below a full turn; the bound is
// 4.74.
TEST(DrawingTools, AVertexOnTheCellCentreAddsNothing) {
    const CKvrDataArray sq = Square(5.0);
    EXPECT_NEAR(std::fabs(drawtools::WindingSum(sq, Origin().lat, Origin().lon)), 6.283, 0.01);
    const double onVertex = drawtools::WindingSum(sq, sq[0].lat, sq[0].lon);
    EXPECT_TRUE(std::isfinite(onVertex));
    EXPECT_LT(std::fabs(onVertex), 3.14 + 1.6);
}

TEST(DrawingTools, PolygonFileCutShortGivesTheRecordsItHolds) {
    const CKvrDataArray sq = Square(5.0);
    std::vector<uint8_t> bytes;
    {
        CArchive ar(bytes, CArchive::store);
        WriteLineFile(ar, sq);
        ar.Close();
    }
    {
        CArchive ar(bytes.data(), bytes.size());
        const CKvrDataArray all = drawtools::ReadPolygon(ar);
        ASSERT_EQ(all.size(), 4u);
        EXPECT_DOUBLE_EQ(all[2].lat, sq[2].lat);
    }
    // The record size is taken from the written file, four equal records after the header, so the
    // cut falls in the middle of the third record whatever the size is.
    const std::size_t recordSize = (bytes.size() - CBvDataHeader::kSize) / 4;
    const std::size_t cut = CBvDataHeader::kSize + 2 * recordSize + recordSize / 2;
    CArchive ar(bytes.data(), cut);
    const CKvrDataArray part = drawtools::ReadPolygon(ar);
    ASSERT_EQ(part.size(), 2u);
    EXPECT_DOUBLE_EQ(part[1].lon, sq[1].lon);

    CArchive junk("not a chart file", 16);
    EXPECT_TRUE(drawtools::ReadPolygon(junk).empty());
}

// The first record's quality decides: 0 sends the points to the soundings, 1002 to the lines.
// starts holds the beginning of each line and a closing end, so two lines of 4 points give 0, 4,
// 8.
TEST(DrawingTools, LinesJoinLineRecordsOrSoundingsByTheirKind) {
    CBvDataResArray res;
    CBvDataLev1Array lines;
    CArray<int> starts;
    CKvrDataArray depths = Square(2.0);
    depths[0].quality = 0;
    JoinLine(depths, res, lines, starts);
    EXPECT_EQ(res.size(), 4u);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(starts.empty());

    CKvrDataArray shore = Square(3.0);
    shore[0].quality = 1002;
    JoinLine(shore, res, lines, starts);
    JoinLine(shore, res, lines, starts);
    EXPECT_EQ(res.size(), 4u);
    EXPECT_EQ(lines.size(), 8u);
    EXPECT_EQ(starts, (CArray<int>{0, 4, 8}));
}

} // namespace
