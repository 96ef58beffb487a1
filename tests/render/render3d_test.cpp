// The 3D view's render: sizes and samples, rotation and visiting order, the status text and the
// camera, the boat and the waypoint marks, the half-triangles, shore-line snapping, and whole
// renders of flat and empty windows.
#include "render/render3d.h"

#include "engine/coordinates.h"
#include "sonar/st_screen_buffer.h"
#include "waypoints/waypoints.h"

#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <memory>

using namespace render3d;

namespace {

constexpr int kRender3dN = 1061; // nominal 1001
// With an odd grid size there is one centre cell, (1061 - 1) / 2 = 530. Bowl() and the hand-made
// depth patterns are laid out around it, so row kH + 10 lies 10 m south of the origin.
constexpr int kH = (kRender3dN - 1) / 2;

// Holds a full set of render inputs over a synthetic bowl, with depths in centimetres and -1 for
// no data. Tests change fields of `in`, the depth grid, the line records or the waypoints, then
// call SetUpScene alone or Render(). The scene's intermediate results stay in the work grid, where
// Cell() and Height() read them until the next set-up overwrites them.
class Render3D : public ::testing::Test {
protected:
    void SetUp() override {
        depth = std::make_unique<CMapGrid>(kRender3dN);
        work = std::make_unique<CMapGrid>(kRender3dN);
        Bowl();
        // Red differs for each entry, so a pixel's red tells which depth class coloured it; entry
        // 7 gets 20 + 70 = 90. Green is constant and blue is left unset here.
        for (int k = 0; k < CColorScale::kEntries; ++k) {
            colours.m_red[static_cast<std::size_t>(k)] = static_cast<uint8_t>(20 + 10 * k);
            colours.m_green[static_cast<std::size_t>(k)] = 200;
        }
        in.n = kRender3dN;
        in.origin.lat = 57.0;
        in.origin.lon = 11.0;
        in.currentPos = in.origin;
        in.camera = in.origin;
        // The inputs hold plain pointers to the fixture's own members, so those must outlive every
        // use of `in`. Changing a grid or a list in a test needs no new assignment here, but
        // replacing a grid object would.
        in.depthGrid = depth.get();
        in.workGrid = work.get();
        in.lineRecords = &records;
        in.lineStarts = &starts;
        in.waypoints = &waypoints;
        in.raster.n = kRender3dN;
        in.raster.minDepth = 0;
        in.raster.maxDepth = 20;
        in.raster.depthColors = &colours;
    }
    // A bowl 2 m deep at the rim and 12 m in the middle, 200 m across.
    void Bowl() {
        depth->Fill(-1);
        for (int r = kH - 100; r <= kH + 100; ++r)
            for (int c = kH - 100; c <= kH + 100; ++c) {
                const double d2 = double(r - kH) * (r - kH) + double(c - kH) * (c - kH);
                // The depth falls with the squared distance: 1200 at the centre, 710 at 70 m (4900
                // / 10 = 490 less) and 200 at the rim. Inside the bowl it is never 0, which the
                // shore-line snapping test relies on.
                if (d2 <= 100.0 * 100.0) (*depth)[r][c] = static_cast<int>(1200 - d2 / 10.0);
            }
    }
    // Turns metres from the origin into a position; the second offset grows southwards, so a
    // negative value lies north.
    CKvrData At(double east, double south) const {
        return coords::LocalToLatLon(in.origin, east, south, 1.0);
    }
    // Cell class of cell (a, i) after a render.
    int Cell(const Scene& s, int a, int i) const { return (*work)[s.z.half + a][s.z.half + i]; }
    // Heights and cell classes share the same rows of the work grid, but heights start at column 0
    // and classes at column `half`. Heights can be read after SetUpScene alone.
    int Height(const Scene& s, int a, int i) const { return (*work)[s.z.half + a][i]; }
    int CountPixels(const CSTScreenBuffer& image, uint32_t colour) const {
        int n = 0;
        for (int y = 0; y < kRender3dN; ++y)
            for (int x = 0; x < kRender3dN; ++x) n += image.Pixel(x, y) == colour;
        return n;
    }
    // Set-up must come first, since painting takes the scene it filled. Starting from a new Scene
    // keeps results of an earlier render out of the next.
    Scene Render(CSTScreenBuffer& image) {
        Scene s;
        SetUpScene(in, &s);
        EXPECT_TRUE(PaintScene(in, &s, image));
        return s;
    }

    std::unique_ptr<CMapGrid> depth, work;
    CBvDataLev1Array records;
    CArray<int> starts;
    CWaypoints waypoints;
    CColorScale colours;
    RenderInputs in;
};

} // namespace

TEST(Render3DRules, SizesSamplesRotationAndOrder) {
    // The rows follow from each other: for 1061, 1060 / 10 = 106, 2 x 106 + 1 = 213 and, with k =
    // 2, 2 x 106 = 212. A resolution setting of 9 gives the same result as 0.
    const struct {
        int n, res, w, s, k, b;
    } sizes[] = {{1061, 1, 106, 213, 2, 212},
                 {1061, 0, 106, 213, 1, 106},
                 {1061, 2, 106, 213, 5, 530},
                 {1061, 9, 106, 213, 1, 106},
                 {2061, 1, 206, 413, 2, 412}};
    for (const auto& t : sizes) {
        const Sizes z = SizesOf(t.n, t.res);
        EXPECT_EQ(std::vector<int>({z.w, z.s, z.k, z.b}), std::vector<int>({t.w, t.s, t.k, t.b}))
            << t.n << " " << t.res;
    }
    // The nearest sample, halves towards the larger index (k = 2, W = 106).
    const std::pair<double, int> samples[] = {{3, 108}, {-1, 106}, {1, 107}, {0, 106}, {-3, 105}};
    // Worked through for d = 3: 3 / 2 = 1.5 goes up to 2, giving 106 + 2 = 108. For d = -3, -1.5
    // goes up to -1, giving 105, so halves do not round away from zero.
    for (const auto& [d, sample] : samples) EXPECT_EQ(SampleOf(d, kRender3dN, 2, 106), sample) << d;
    // The rotation is the negated heading, with 360 added once the heading passes 180: 181 gives
    // 179, while 180 stays at -180.
    const std::pair<int, int> courseUp[] = {{180, -180}, {181, 179}, {0, 0}, {90, -90}, {359, 1}};
    for (const auto& [heading, rotation] : courseUp)
        EXPECT_EQ(CourseUpRotation(heading), rotation) << heading;
    // The pairs sit on both sides of each switch: order 0 runs up to and including -10, order 1
    // starts at -9, order 2 at 90 and order 3 at 181. Below -90 it is order 3 again.
    const std::pair<int, int> orders[] = {{-10, 0}, {-9, 1},  {89, 1},  {90, 2},
                                          {180, 2}, {181, 3}, {-90, 0}, {-91, 3}};
    for (const auto& [rotation, order] : orders) EXPECT_EQ(VisitOrder(rotation), order) << rotation;
    int l = 0, l2 = 0;
    FlagSize(60, &l, &l2);
    EXPECT_EQ(std::make_pair(l, l2), std::make_pair(12, 6));
    FlagSize(90, &l, &l2);
    EXPECT_EQ(std::make_pair(l, l2), std::make_pair(0, 0));
}

TEST_F(Render3D, StatusTextAndCameraFromTheDataInTheSquare) {
    depth->Fill(-1);
    // Rows run from 300 - 200 = 100 to 300 + 200 = 500, and the block spans 40 m by 32 m. These
    // numbers give the expected extents and the middle depth of 300.
    for (int r = kH - 20; r <= kH + 20; ++r)
        for (int c = kH - 16; c <= kH + 16; ++c) (*depth)[r][c] = 300 + (r - kH) * 10;
    in.res3D = 1;
    in.metricLengths = 1;
    in.rotation = 30;
    Scene s;
    SetUpScene(in, &s);
    // The extents are those of the sampled cells holding data (every second one here).
    EXPECT_EQ(s.label, QStringLiteral("R2-40x32m"));
    EXPECT_EQ(s.minDepth, 100);
    EXPECT_EQ(s.maxDepth, 500);
    EXPECT_EQ(s.midDepth, 300);
    EXPECT_EQ(s.midAboveMin, 200);
    // The expected values use 3.14 as the code under test must, because EXPECT_DOUBLE_EQ would
    // reject the difference from a more exact pi.
    EXPECT_DOUBLE_EQ(s.camera.depth, std::sin(60 * 3.14 / 180));
    EXPECT_EQ(s.camera.quality, 212);
    EXPECT_DOUBLE_EQ(s.camera.aux1, std::cos(30 * 3.14 / 180));
    EXPECT_DOUBLE_EQ(s.camera.aux2, std::sin(30 * 3.14 / 180));
    const double vs = 50.0 / (400 * 1.6);
    // Here vs is 50 / 640 = 0.078125, so 1000 x 0.078125 + 1 = 79.125, which is cut to 79.
    EXPECT_EQ(s.camera.attr, static_cast<int>(5 * 200 * vs + 1.0));
    in.metricLengths = 0;
    in.res3D = 2;
    SetUpScene(in, &s);
    // Sampling every 5 m reaches only 15 of the 16 m on either side, so the width is 30 m, or 98
    // ft. The step of 5 m is 16.4 ft, shown as R16. At 2 m the full 32 m is seen again and gives
    // 105 ft.
    EXPECT_EQ(s.label, QStringLiteral("R16-131x98ft"));
    in.res3D = 1;
    SetUpScene(in, &s);
    EXPECT_EQ(s.label, QStringLiteral("R7-131x105ft"));
    // Course-up follows the heading unless browsing.
    in.courseUp3D = 1;
    // A heading of 181 becomes 181 -> 179 by the course-up rule; in browse mode the set rotation
    // of 30 comes back although course-up is still on.
    in.heading = 181;
    SetUpScene(in, &s);
    EXPECT_EQ(s.rotation, 179);
    in.browseMode = 1;
    SetUpScene(in, &s);
    EXPECT_EQ(s.rotation, 30);
}

TEST_F(Render3D, TheBoatSampleLiesStrictlyInsideTheSquare) {
    in.browseMode = 1; // the square stays centred on the origin
    in.res3D = 1;
    const struct {
        double east, south;
        bool inside;
        int bx, by;
    } cases[] = {{3, 0, true, 108, 106},
                 {-1, 0, true, 106, 106},
                 {212, 0, false, 0, 0},
                 {0, -212, false, 0, 0},
                 {211, 0, true, 212, 106}};
    for (const auto& t : cases) {
        in.currentPos = At(t.east, t.south);
        Scene s;
        SetUpScene(in, &s);
        EXPECT_EQ(s.boatInside, t.inside) << t.east << "," << t.south;
        if (t.inside) {
            EXPECT_EQ(std::make_pair(s.bx, s.by), std::make_pair(t.bx, t.by));
        }
    }
}

TEST_F(Render3D, BoatCellsAndPole) {
    in.haveFix = 1;
    in.browseMode = 1;
    const uint32_t boatRed = 0x670000;
    const struct {
        int res, tilt;
        double south;
        int cells;
        bool pole;
    } cases[] = {
        {1, 60, 10, 4, true},    // data under the boat
        {1, 90, 10, 4, false},   // seen from above: no pole
        {2, 60, -529, 0, false}, // on the top edge of the square
    };
    for (const auto& t : cases) {
        in.res3D = t.res;
        in.tilt = t.tilt;
        in.currentPos = At(0, t.south);
        CSTScreenBuffer image;
        const Scene s = Render(image);
        EXPECT_EQ(s.boatCells, t.cells) << t.res << " " << t.tilt;
        // A negative pole length means that no pole is drawn. The four red cells do not depend on
        // it, as the view from straight above shows.
        EXPECT_EQ(s.poleLength >= 0, t.pole);
        if (t.pole) {
            EXPECT_GT(s.poleLength, 10);
        }
        EXPECT_EQ(CountPixels(image, boatRed) > 0, t.cells > 0);
    }
}

TEST_F(Render3D, WaypointMarksNeedFourFullCells) {
    in.browseMode = 1;
    in.res3D = 1;
    // The waypoint's `attr` carries its display style, which decides whether it gets a mark at
    // all.
    auto add = [&](double east, double south, int style) {
        CKvrData p = At(east, south);
        p.attr = style;
        waypoints.m_positions.Add(p);
    };
    add(20, 20, 0);  // icon and name: marked, with a flag
    add(-20, 30, 1); // icon only: marked
    add(30, -20, 2); // name only: never marked
    add(150, 0, 0);  // no data there
    // 21 / 2 = 10.5 rounds to sample 117, so its four cells overlap those around sample 116 of the
    // first waypoint. The earlier mark keeps them and the later one is dropped, leaving two marks
    // in total.
    add(21, 21, 1);  // shares cells with the first
    CSTScreenBuffer image;
    // Mesh lines use the same grey, 0x414141, as the marked cells, so they must be off for the
    // pixel count below to prove anything.
    in.mesh3D = 0;
    const Scene s = Render(image);
    EXPECT_EQ(s.waypointMarks, 2);
    const int sx = SampleOf(20, kRender3dN, 2, 106), sy = SampleOf(20, kRender3dN, 2, 106);
    // Cell (a, i) has samples a and a + 1 as its corners, so the four cells around sample 116
    // start at 115 and 116. The flag's class goes to the cell at the sample itself.
    EXPECT_EQ(Cell(s, sx, sy), CELL_WPT_FLAG);
    EXPECT_EQ(Cell(s, sx - 1, sy - 1), CELL_WPT_ICON_TEXT);
    EXPECT_GT(CountPixels(image, 0x414141), 0); // the grey cells
    EXPECT_GT(CountPixels(image, 0x000000), 0); // the flag (and the icon-only cells)
    in.showWaypoints = 0;
    EXPECT_EQ(Render(image).waypointMarks, 0);
}

TEST_F(Render3D, HalfTrianglesCloseTheStaircaseAtTheEdgeOfData) {
    in.browseMode = 1;
    in.res3D = 0;
    depth->Fill(-1);
    // Data below a diagonal; a gap of one sample between two strips.
    for (int r = kH - 50; r <= kH + 50; ++r)
        for (int c = kH - 50; c <= kH + 50; ++c)
            if ((r - kH) + (c - kH) < 0) (*depth)[r][c] = 500;
    for (int r = kH + 60; r <= kH + 80; ++r)
        for (int c = kH - 50; c <= kH + 50; ++c)
            if (r != kH + 70) (*depth)[r][c] = 500;
    CSTScreenBuffer image;
    const Scene s = Render(image);
    const int W = s.z.w;
    int halves = 0;
    for (int d = -40; d <= 40; ++d) {
        // The corner offsets of this cell add up to -2, -1, -1 and 0. Data needs a negative sum,
        // so exactly one corner is missing and a half-triangle can be drawn from the other three.
        const int cls = Cell(s, W + d, W - d - 2); // the first empty cells along the edge
        halves += cls <= CELL_TRI_NO_C2 && cls >= CELL_TRI_NO_C1;
    }
    // 81 cells are looked at; the bound leaves some slack instead of demanding every one.
    EXPECT_GT(halves, 70);
    for (int i = W - 40; i <= W + 40; ++i) {
        // Cells 69 and 70 both touch the empty sample row 70, so each lacks two corners, too many
        // for a half-triangle.
        EXPECT_EQ(Cell(s, W + 69, i), CELL_EMPTY); // the gap's two cells stay empty
        EXPECT_EQ(Cell(s, W + 70, i), CELL_EMPTY);
    }
}

TEST_F(Render3D, SolidShoreLinesAreSnappedIntoTheSurface) {
    in.browseMode = 1;
    in.res3D = 1;
    auto line = [&](int type, int style) {
        records.clear();
        starts.clear();
        starts.Add(0);
        for (int e = -60; e <= 60; e += 30) {
            CBvDataLev1 p;
            const CKvrData pos = At(e, 10.3);
            p.lat = pos.lat;
            p.lon = pos.lon;
            p.depth = 0.0f;
            // Only the first record of a line carries its type and style, in `quality` and `attr`;
            // the later points leave both at 0. `starts` holds the line's first index and the
            // index just past its end.
            p.quality = e == -60 ? type : 0;
            p.attr = e == -60 ? style : 0;
            records.Add(p);
        }
        starts.Add(records.GetSize());
        Scene s;
        SetUpScene(in, &s);
        int zeros = 0;
        for (int a = 0; a < s.z.s; ++a)
            for (int i = 0; i < s.z.s; ++i) zeros += Height(s, a, i) == 0;
        // The bowl has no zero depths and empty cells hold -1, so each zero counted is a sample
        // that took the line's depth of 0.
        return zeros;
    };
    // At 2 m per sample the line covers samples 76 to 136. The last point's own sample is left
    // out, which makes 60, not 61.
    EXPECT_EQ(line(1001, 0), 60); // every sample column from -60 m up to the last point
    EXPECT_EQ(line(1001, 1), 0);  // not "Solid"
    EXPECT_EQ(line(1005, 0), 0);  // marker lines are drawn, not snapped
    in.useShoreLine = 0;
    EXPECT_EQ(line(1001, 0), 0);
}

TEST_F(Render3D, FlatAndEmptyWindows) {
    in.res3D = 1;
    depth->Fill(700);
    CSTScreenBuffer image;
    Scene s = Render(image);
    EXPECT_EQ(s.midAboveMin, 0);
    // One class, one slope: one shaded colour over the mesh.
    std::map<uint32_t, int> counts;
    for (int y = 0; y < kRender3dN; ++y)
        for (int x = 0; x < kRender3dN; ++x) ++counts[image.Pixel(x, y)];
    // Only the background and one shade may appear; any uneven slope or class across the flat
    // surface would add a third colour.
    ASSERT_EQ(counts.size(), 2u);
    // 700 cm falls in class 7, whose red is 90. The shade is a factor scaled by 1024, hence the
    // shift by 10, and the product is cut to an integer before it.
    const int shaded = static_cast<int>(90 * ShadeOfAngle(90 - 57, 0).s) >> 10;
    const int green = static_cast<int>(200 * ShadeOfAngle(90 - 57, 0).s) >> 10;
    EXPECT_GT(counts[uint32_t(shaded) << 16 | uint32_t(green) << 8], 100000);
    depth->Fill(-1);
    s = Render(image);
    EXPECT_TRUE(s.label.isEmpty());
    EXPECT_EQ(CountPixels(image, 0xFFFFFF), kRender3dN * kRender3dN);
}

TEST_F(Render3D, ShoreLinesAndMeshLines) {
    in.browseMode = 1;
    in.res3D = 1;
    // Without snapping, the surface keeps the bowl's heights, so the black pixels counted come
    // from the drawn line. The corners lie about 85 m from the centre, inside the 100 m bowl.
    in.useShoreLine = 0;
    // Over the bowl, whose shaded colours are never black.
    auto render = [&](int type, int style) {
        records.clear();
        starts.clear();
        starts.Add(0);
        for (const auto& [e, s] : {std::pair{-60, -60}, {60, -60}, {60, 60}, {-60, 60}}) {
            CBvDataLev1 p;
            const CKvrData pos = At(e, s);
            p.lat = pos.lat;
            p.lon = pos.lon;
            p.depth = 0.0f;
            p.quality = records.empty() ? type : 0;
            p.attr = records.empty() ? style : 0;
            records.Add(p);
        }
        starts.Add(records.GetSize());
        CSTScreenBuffer image;
        Scene s;
        SetUpScene(in, &s);
        EXPECT_TRUE(PaintScene(in, &s, image));
        // The closing side runs from the last corner (-60, 60) back to the first (-60, -60).
        if (s.lineScreen.size() != 4) return std::make_pair(CountPixels(image, 0), 0xFFFFFFu);
        const IntPoint a = s.lineScreen[3], b = s.lineScreen[0];
        return std::make_pair(CountPixels(image, 0), image.Pixel((a.x + b.x) / 2, (a.y + b.y) / 2));
    };
    const auto open = render(1005, 0);
    // The two types differ here only in the side back to the first corner: 1006 draws it, 1005
    // does not, so its midpoint is black only for 1006 and the black count is higher.
    const auto closed = render(1006, 0);
    EXPECT_GT(open.first, 100);
    EXPECT_NE(open.second, 0u);
    EXPECT_EQ(closed.second, 0u);
    EXPECT_GT(closed.first, open.first);
    EXPECT_EQ(render(1006, 1).first, 0); // not "Solid"
    in.showShoreLine = 0;
    EXPECT_EQ(render(1006, 0).first, 0);

    // Mesh lines only with the setting.
    records.clear();
    starts.clear();
    CSTScreenBuffer image;
    Render(image);
    EXPECT_EQ(CountPixels(image, 0x414141), 0);
    in.mesh3D = 1;
    Render(image);
    EXPECT_GT(CountPixels(image, 0x414141), 1000);
}
