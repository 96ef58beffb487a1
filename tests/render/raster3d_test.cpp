// The 3D image's raster primitives: triangle set-up and spans, the colour-class fill, the shaded
// fills of depth, bottom type and mosaic, and the lines.
#include "render/raster3d.h"
#include "sonar/st_screen_buffer.h"

#include <gtest/gtest.h>
#include <set>

using namespace render3d;

namespace {

constexpr int kN = 64;
// This is the value of a cleared image. Painted() takes it as untouched, so a fill in pure white
// cannot be told from no fill at all.
constexpr uint32_t kWhite = 0xFFFFFF;

// Green equals the entry's index and the base shifts red, so a colour shows both its entry and the
// scale it came from. Entry 5 of the depth scale is (50, 5, 195).
CColorScale Scale(int base) {
    CColorScale s;
    for (int k = 0; k < CColorScale::kEntries; ++k) {
        s.m_red[static_cast<std::size_t>(k)] = static_cast<uint8_t>(base + 10 * k);
        s.m_green[static_cast<std::size_t>(k)] = static_cast<uint8_t>(k);
        s.m_blue[static_cast<std::size_t>(k)] = static_cast<uint8_t>(200 - k);
    }
    return s;
}

uint32_t Entry(const CColorScale& s, int k) {
    const auto i = static_cast<std::size_t>(k);
    return uint32_t(s.m_red[i]) << 16 | uint32_t(s.m_green[i]) << 8 | s.m_blue[i];
}

// The context points to the scales and the mosaic of the same fixture, so a test may refill the
// mosaic without linking it again. gtest builds a new fixture for each test, and changed settings
// do not carry over.
class Raster3D : public ::testing::Test {
protected:
    void SetUp() override {
        c.n = kN;
        c.metricDepth = 1;
        c.minDepth = 0;
        // The fills take depths in centimetres, so 250 is 2.5 m and falls in class 2.
        c.maxDepth = 20; // one class per metre
        c.colorRangeMin = 0;
        c.colorRangeMax = 100;
        c.depthColors = &depth;
        c.bottomColors = &bottom;
        c.scanColors = &scan;
        c.mosaic = &mosaic;
        c.PrepareMosaicClasses();
        ASSERT_TRUE(image.Create(kN, kN, kWhite));
        // Together with upSquared this gives a slope angle of 0 and the full shade of 1024, so
        // scale colours reach the image unchanged.
        flat.weightUp = 1.0; // every triangle faces the light
        flat.upSquared = 1.0;
    }
    // With the half flag false, the first three corners make the triangle, and such cases pass {0,
    // 0} as a filler for the fourth.
    static Quad Q(IntPoint a, IntPoint b, IntPoint c2, IntPoint d) { return Quad{{a, b, c2, d}}; }
    std::set<std::pair<int, int>> Painted() const {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < kN; ++y)
            for (int x = 0; x < kN; ++x)
                if (image.Pixel(x, y) != kWhite) s.insert({x, y});
        return s;
    }
    std::set<uint32_t> Colours() const {
        std::set<uint32_t> s;
        for (const auto& [x, y] : Painted()) s.insert(image.Pixel(x, y));
        return s;
    }

    CColorScale depth = Scale(0), bottom = Scale(5), scan = Scale(3);
    std::vector<std::vector<uint8_t>> mosaic;
    Raster3DContext c;
    CSTScreenBuffer image;
    ShadeLight flat;
};

} // namespace

TEST_F(Raster3D, DegenerateOrOutsideTrianglesLeaveTheImageUnchanged) {
    const struct {
        const char* what;
        Quad q;
    } cases[] = {
        {"two equal vertices", Q({5, 5}, {5, 5}, {20, 30}, {0, 0})},
        {"collinear", Q({5, 5}, {10, 10}, {20, 20}, {0, 0})},
        {"equal x", Q({5, 5}, {5, 10}, {5, 20}, {0, 0})},
        {"equal y", Q({5, 5}, {10, 5}, {20, 5}, {0, 0})},
        {"left of the image", Q({-30, 5}, {-2, 10}, {-20, 40}, {0, 0})},
        {"below the image", Q({5, kN}, {30, kN + 5}, {20, kN + 40}, {0, 0})},
    };
    // The image is not cleared between rows, since none of them may paint. The line is moved 2 *
    // kN = 128 columns to the right, past the 64 columns of the image.
    for (const auto& t : cases) {
        FillTriangle(c, image, t.q, false, -3, 0, 0, 1, 0, 0);
        ShadeDepthTriangle(Twin::A, c, image, t.q, false, 100, 900, 1900, 1, flat);
        ShadeBottomTriangle(Twin::B, c, image, t.q, false, 100, 200, 300, 1, flat, 10, 50, 90);
        DrawLine(c, image, t.q.p[0].x + 2 * kN, 0, t.q.p[1].x + 2 * kN, 9, 0, 0, 0);
        EXPECT_TRUE(Painted().empty()) << t.what;
    }
    // A triangle reaching past the image is clipped to it (the buffer is exactly N x N).
    FillTriangle(c, image, Q({-20, -20}, {kN + 20, -10}, {kN + 10, kN + 30}, {0, 0}), false, -3, 7,
                 0, 1, 0, 0);
    EXPECT_FALSE(Painted().empty());
}

TEST_F(Raster3D, TheTwoTrianglesOfACellLeaveNoGapOnTheDiagonal) {
    const Quad quads[] = {Q({10, 10}, {40, 13}, {47, 50}, {7, 44}),
                          Q({50, 8}, {55, 40}, {12, 52}, {6, 20}),
                          Q({3, 3}, {60, 4}, {59, 61}, {2, 60})};
    for (const Quad& q : quads) {
        ASSERT_TRUE(image.Create(kN, kN, kWhite));
        // Per-pixel colouring (values in different classes) for both halves.
        FillTriangle(c, image, q, false, 100, 900, 1900, 1, 0, 0);
        // The halves share the diagonal from corner 0 to corner 2, and both get 100 and 1900 at
        // its ends, so the depth agrees along it.
        FillTriangle(c, image, q, true, 100, 1900, 500, 1, 0, 0);
        // Every pixel more than 1.5 px inside the outer edges is painted.
        for (int y = 0; y < kN; ++y)
            for (int x = 0; x < kN; ++x) {
                bool inside = true;
                for (int e = 0; e < 4; ++e) {
                    const IntPoint a = q.p[static_cast<std::size_t>(e)];
                    const IntPoint b = q.p[static_cast<std::size_t>((e + 1) % 4)];
                    // Divided by the edge length, this is the signed distance to the edge,
                    // positive inside because the corners run clockwise on a screen whose y grows
                    // downwards. For the edge (3, 3) to (60, 4) and pixel (30, 10) it is 57 * 7 -
                    // 1 * 27 = 372, or about 6.5 pixels.
                    const double cross =
                        double(b.x - a.x) * (y - a.y) - double(b.y - a.y) * (x - a.x);
                    const double len = std::hypot(b.x - a.x, b.y - a.y);
                    if (cross / len < 1.5) inside = false;
                }
                if (inside) {
                    EXPECT_NE(image.Pixel(x, y), kWhite) << x << "," << y;
                }
            }
    }
}

TEST_F(Raster3D, OnlyTheOneColourFillPaintsTheEndEdgeRow) {
    const Quad q = Q({10, 10}, {50, 20}, {30, 50}, {0, 0});
    FillTriangle(c, image, q, false, 100, 900, 1900, 1, 0, 0); // per pixel
    const auto perPixel = Painted();
    ASSERT_TRUE(image.Create(kN, kN, kWhite));
    // The code -3 selects a single grey, here level 9, whereas the fill before it crosses several
    // depth classes and chooses its colour pixel by pixel.
    FillTriangle(c, image, q, false, -3, 9, 0, 1, 0, 0); // one colour
    const auto oneColour = Painted();
    for (const auto& p : perPixel) EXPECT_TRUE(oneColour.count(p)) << p.first << "," << p.second;
    // Per column the one-colour span reaches one row further down.
    for (int x = 11; x < 50; ++x) {
        int lastPer = -1, lastOne = -1;
        for (int y = 0; y < kN; ++y) {
            if (perPixel.count({x, y})) lastPer = y;
            if (oneColour.count({x, y})) lastOne = y;
        }
        if (lastPer >= 0) {
            EXPECT_EQ(lastOne, lastPer + 1) << x;
        }
    }
}

TEST_F(Raster3D, FillTriangleColourCodes) {
    const Quad q = Q({10, 10}, {50, 12}, {40, 50}, {0, 0});
    const struct {
        int z0, z1, z2, mode;
        uint32_t colour;
    } cases[] = {
        {-3, 128, 0, 1, 0x808080u},          // grey
        {-1, 5, 0, 1, Entry(depth, 5)},      // a depth-scale entry
        {-2, 103, 0, 60, 0x670000u},         // red channel only
        {250, 299, 210, 1, Entry(depth, 2)}, // one class: one colour
    };
    // A negative first value is a code, and the second value carries the colour: 128 makes the
    // grey 0x808080, and 103 is 0x67 in red. In the last row 250, 299 and 210 all lie in class 2,
    // so one colour is enough.
    for (const auto& t : cases) {
        ASSERT_TRUE(image.Create(kN, kN, kWhite));
        FillTriangle(c, image, q, false, t.z0, t.z1, t.z2, t.mode, 0, 0);
        EXPECT_EQ(Colours(), std::set<uint32_t>{t.colour}) << t.z0 << " " << t.z1;
    }
    // Steeper than 600 per pixel is skipped by this fill only.
    FillTriangle(c, image, Q({10, 10}, {12, 10}, {11, 40}, {0, 0}), false, 0, 1900, 500, 1, 0, 0);
    // The image still holds the triangle of the last row and has to be cleared. Depth rises by
    // 1900 over 2 columns, 950 a pixel and beyond the limit of 600, yet the shaded fill below
    // paints the same triangle.
    ASSERT_TRUE(image.Create(kN, kN, kWhite));
    FillTriangle(c, image, Q({10, 10}, {12, 10}, {11, 40}, {0, 0}), false, 0, 1900, 500, 1, 0, 0);
    EXPECT_TRUE(Painted().empty());
    ShadeDepthTriangle(Twin::A, c, image, Q({10, 10}, {12, 10}, {11, 40}, {0, 0}), false, 0, 1900,
                       500, 1, flat);
    EXPECT_FALSE(Painted().empty());
}

TEST_F(Raster3D, ShadingByTheSlopeAngle) {
    EXPECT_EQ(ShadeOfAngle(0, 0).s, 1024);
    EXPECT_EQ(ShadeOfAngle(90, 0).s, 392);
    EXPECT_EQ(ShadeOfAngle(120, 0).s, 0);
    // At night the offset replaces the lost brightness: with the shade at 0, what is left is (254,
    // 254, 254) instead of black.
    EXPECT_EQ(ShadeOfAngle(120, 1).offset, 254);
    const Quad q = Q({10, 10}, {50, 12}, {40, 50}, {0, 0});
    ShadeLight away = flat;
    away.weightUp = -1.0; // facing away: 180 degrees, held at 120
    ShadeLight beyond = flat;
    beyond.weightUp = 2.0; // a ratio above 1 is held at 1: facing the light
    const struct {
        const ShadeLight* light;
        int night;
        uint32_t colour;
    } cases[] = {
        {&flat, 0, Entry(depth, 2)},
        {&beyond, 0, Entry(depth, 2)},
        {&away, 0, 0x000000u},
        {&away, 1, 0xFEFEFEu},
    };
    for (const auto& t : cases) {
        c.nightMode = t.night;
        ASSERT_TRUE(image.Create(kN, kN, kWhite));
        ShadeDepthTriangle(Twin::B, c, image, q, true, 250, 260, 270, 1, *t.light);
        EXPECT_EQ(Colours(), std::set<uint32_t>{t.colour});
    }
    // The twins take the slope from different corner pairs.
    ShadeLight tilted;
    tilted.weightP = 1.0;
    tilted.upSquared = 1.0;
    tilted.slopeScaleSquared = 1.0;
    EXPECT_NE(SlopeAngle(Twin::A, false, 0, 0, 100, tilted),
              SlopeAngle(Twin::B, false, 0, 0, 100, tilted));
}

TEST_F(Raster3D, BlackIsoLinesShowFixedSpacingInsideOneClass) {
    c.maxDepth = 200; // ten metres a class: the triangle lies in class 0
    c.blackIsoLines = 1;
    c.contourIntervalSetting = 1; // 0.5 m
    // Depth grows 10 cm a row from 100 cm at row 10.
    const Quad q = Q({10, 10}, {60, 10}, {60, 60}, {0, 0});
    ShadeDepthTriangle(Twin::A, c, image, q, false, 100, 100, 600, 1, flat);
    std::vector<int> blackRows;
    for (int y = 0; y < kN; ++y)
        if (image.Pixel(55, y) == 0) blackRows.push_back(y);
    ASSERT_GE(blackRows.size(), 8u);
    for (std::size_t i = 1; i < blackRows.size(); ++i)
        EXPECT_EQ(blackRows[i] - blackRows[i - 1], 5); // every 50 cm
    c.blackIsoLines = 0;
    ASSERT_TRUE(image.Create(kN, kN, kWhite));
    ShadeDepthTriangle(Twin::A, c, image, q, false, 100, 100, 600, 1, flat);
    EXPECT_EQ(Colours(), std::set<uint32_t>{Entry(depth, 0)});
}

TEST_F(Raster3D, BottomValuesMissingAreFilledFromThePresentOnes) {
    const Quad q = Q({10, 10}, {50, 12}, {40, 50}, {0, 0});
    // The whole image is returned, not just its colours, so two results are equal when both shape
    // and shading agree.
    auto paint = [&](int b0, int b1, int b2) {
        EXPECT_TRUE(image.Create(kN, kN, kWhite));
        ShadeBottomTriangle(Twin::A, c, image, q, false, 100, 100, 100, 1, flat, b0, b1, b2);
        std::vector<uint32_t> px;
        for (int y = 0; y < kN; ++y)
            for (int x = 0; x < kN; ++x) px.push_back(image.Pixel(x, y));
        return px;
    };
    c.colorRangeMax = 1; // values in hundredths: 0..100, five a class
    // A single missing value takes the mean of the other two, (40 + 61) / 2 = 50 in whole numbers;
    // the next check rules out a copy of one neighbour. With two missing, the one present serves
    // all corners.
    EXPECT_EQ(paint(-1, 40, 61), paint(50, 40, 61));
    EXPECT_NE(paint(-1, 40, 61), paint(40, 40, 61));
    EXPECT_EQ(paint(-1, 30, -1), paint(30, 30, 30));
    paint(-1, -1, -1);
    EXPECT_TRUE(Painted().empty());
    paint(30, 31, 32); // one class of the colour range
    EXPECT_EQ(Colours(), std::set<uint32_t>{Entry(bottom, 6)});
}

TEST_F(Raster3D, MosaicTrianglesSampleTheMosaic) {
    const Quad q = Q({10, 10}, {50, 10}, {50, 50}, {10, 50});
    auto paint = [&] {
        EXPECT_TRUE(image.Create(kN, kN, kWhite));
        // The depths are equal, so the shade stays full and the colour comes from the mosaic
        // alone. The last six numbers are the corners' grid positions: (5, 5), (15, 5) and (15,
        // 15).
        ShadeMosaicTriangle(Twin::A, c, image, q, false, 100, 100, 100, flat, 5, 5, 15, 5, 15, 15);
    };
    // Without data: white, or shaded scan entry 14 with "3DFill".
    mosaic.assign(kN, std::vector<uint8_t>(kN, 0));
    c.fill3D = 0;
    paint();
    EXPECT_TRUE(Painted().empty());
    c.fill3D = 1;
    paint();
    EXPECT_EQ(Colours(), std::set<uint32_t>{Entry(scan, 14)});
    // Sensitivity and contrast 50: 204 is class 20, 102 class 10.
    for (auto& row : mosaic) std::fill(row.begin(), row.end(), uint8_t{204});
    paint();
    EXPECT_EQ(Colours(), std::set<uint32_t>{Entry(scan, 20)});
    for (auto& row : mosaic) std::fill(row.begin(), row.end(), uint8_t{102});
    c.mosaicMeshStep = 20; // averaged over 3 x 3
    paint();
    EXPECT_EQ(Colours(), std::set<uint32_t>{Entry(scan, 10)});
    // A grid position outside the grid draws nothing.
    ASSERT_TRUE(image.Create(kN, kN, kWhite));
    // The second corner's kN = 64 is one past the last index, 63. The whole triangle has to be
    // dropped, as sampling there would read outside the mosaic.
    ShadeMosaicTriangle(Twin::B, c, image, q, false, 100, 100, 100, flat, 5, 5, kN, 5, 15, 15);
    EXPECT_TRUE(Painted().empty());
}

TEST_F(Raster3D, Lines) {
    const struct {
        int x0, y0, x1, y1;
        bool thick;
        std::set<std::pair<int, int>> expected;
    } cases[] = {
        {10, 10, 10, 13, false, {{10, 10}, {10, 11}, {10, 12}, {10, 13}}},
        {3, 7, 0, 7, false, {{0, 7}, {1, 7}, {2, 7}, {3, 7}}},
        {10, 10, 14, 12, false, {{10, 10}, {11, 11}, {12, 11}, {13, 12}}},
        {0, 5, 0, 6, true, {}}, // needs a pixel of margin
        {5, 5, 5, 6, true, {{4, 5}, {5, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}}},
    };
    // From (10, 10) to (14, 12), y runs 10, 10.5, 11, 11.5 and halves round up, giving rows 10,
    // 11, 11 and 12. A thick vertical line adds a pixel on both sides, so at column 0 it has no
    // room and is dropped.
    for (const auto& t : cases) {
        ASSERT_TRUE(image.Create(kN, kN, kWhite));
        (t.thick ? DrawThickLine : DrawLine)(c, image, t.x0, t.y0, t.x1, t.y1, 0, 0, 0);
        EXPECT_EQ(Painted(), t.expected) << t.x0 << "," << t.y0 << " " << t.x1 << "," << t.y1;
    }
    // The far end of a sloped line is not drawn; a vertical one includes both ends.
    ASSERT_TRUE(image.Create(kN, kN, kWhite));
    // Ten steps from x = 10 fill columns 10 to 19 and leave 20 out; the vertical line below covers
    // rows 10 to 20, which makes 11 pixels.
    DrawLine(c, image, 10, 10, 20, 15, 0, 0, 0);
    std::set<int> columns;
    for (const auto& p : Painted()) columns.insert(p.first);
    EXPECT_EQ(*columns.begin(), 10);
    EXPECT_EQ(*columns.rbegin(), 19);
    EXPECT_EQ(columns.size(), 10u);
    ASSERT_TRUE(image.Create(kN, kN, kWhite));
    DrawLine(c, image, 10, 10, 10, 20, 0, 0, 0);
    EXPECT_EQ(Painted().size(), 11u);
}
