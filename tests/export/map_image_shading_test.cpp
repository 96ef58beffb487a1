// Hill shading of the map image: the shade of a cell from its slopes, the factor, the slope rules,
// the borders and empty cells, the smoothing sweeps, and the pixel pass against a pixel-by-pixel
// conversion through the local plane.
#include "export/map_image_shading.h"

#include "engine/coordinates.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using mapimageshade::kNoShade;

constexpr int kN = 41;

struct Place {
    CKvrData origin;
    CKvrData cellOrigin;
    CKvrData corner;
};

// A grid centred on 57 N 11 E; the image's corner lies `first - margin` cells from cell (0, 0).
Place PlaceOf(int first, int margin) {
    Place p;
    p.origin.lat = 57.0;
    p.origin.lon = 11.0;
    const int half = (kN - 1) / 2;
    p.cellOrigin = coords::LocalToLatLon(p.origin, -half, -half, 1.0);
    p.corner =
        coords::LocalToLatLon(p.origin, (first - margin) - half, (first - margin) - half, 1.0);
    return p;
}

// The pixel pass of one pixel, written straight from its definition.
uint32_t ReferencePixel(uint32_t pixel, int x, int y, const Place& p, int b,
                        const CMapGrid& shades) {
    if ((pixel & 0xFFFFFFu) == 0xFFFFFFu) return pixel;
    const CKvrData pos = coords::LocalToLatLon(p.corner, x, y, b);
    const IntPoint cell =
        coords::LatLonToLocal(pos.lat, pos.lon, p.cellOrigin.lat, p.cellOrigin.lon, 1.0);
    const int n = shades.Size();
    if (cell.x < 1 || cell.x >= n || cell.y < 1 || cell.y >= n) return pixel;
    int s = shades[cell.x][cell.y];
    if (s < 0) return pixel;
    if (b >= 2 && cell.x >= 2 && cell.x < n - 1 && cell.y >= 2 && cell.y < n - 1) {
        double fx = 0, fy = 0;
        const IntPoint f = coords::LatLonToLocalFrac(pos.lat, pos.lon, p.cellOrigin.lat,
                                                     p.cellOrigin.lon, 1.0, &fx, &fy);
        const int s00 = shades[f.x][f.y], s10 = shades[f.x + 1][f.y];
        const int s01 = shades[f.x][f.y + 1], s11 = shades[f.x + 1][f.y + 1];
        if (s00 >= 0 && s10 >= 0 && s01 >= 0 && s11 >= 0)
            s = static_cast<int>((fx * s10 + (1 - fx) * s00) * (1 - fy) +
                                 fy * (fx * s11 + (1 - fx) * s01) + 0.5);
    }
    const int factor = std::max(127, 5 * (s / 5));
    const uint32_t r = ((pixel >> 16) & 255) * factor / 255;
    const uint32_t g = ((pixel >> 8) & 255) * factor / 255;
    const uint32_t bl = (pixel & 255) * factor / 255;
    return (pixel & 0xFF000000u) | (r << 16) | (g << 8) | bl;
}

// A bowl: deeper towards the centre, empty in one corner and along one edge.
void FillBowl(CMapGrid& depth) {
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) {
            const int di = i - 20, dj = j - 22;
            depth[i][j] = 2000 - 3 * (di * di + dj * dj);
            if (i < 6 && j < 6) depth[i][j] = MAPGRID_EMPTY;
            if (j == 30) depth[i][j] = MAPGRID_EMPTY;
        }
}

} // namespace

TEST(MapImageShading, FlatGroundGivesShade217AndFactor215) {
    const auto light = mapimageshade::LightOf(225);
    EXPECT_EQ(mapimageshade::ShadeOf(0, 0, light), 217);
    EXPECT_EQ(mapimageshade::FactorOf(217), 215);
    // The light's height alone decides flat ground, whatever the azimuth.
    EXPECT_EQ(mapimageshade::ShadeOf(0, 0, mapimageshade::LightOf(0)), 217);
}

TEST(MapImageShading, FactorIsFiveStepsAndNeverBelow127) {
    const struct {
        int shade, factor;
    } cases[] = {{0, 127}, {60, 127}, {129, 127}, {130, 130}, {134, 130}, {217, 215}, {255, 255}};
    for (const auto& c : cases) EXPECT_EQ(mapimageshade::FactorOf(c.shade), c.factor) << c.shade;
    for (int s = 0; s <= 255; ++s) EXPECT_GE(mapimageshade::FactorOf(s), 127);
}

TEST(MapImageShading, SlopesFacingTheLightAreBrighterThanThoseFacingAway) {
    const auto light = mapimageshade::LightOf(225); // from the south-west: light x, y < 0
    const int towards = mapimageshade::ShadeOf(-100, 100, light);
    const int away = mapimageshade::ShadeOf(100, -100, light);
    EXPECT_GT(towards, 217);
    EXPECT_LT(away, 130);
    EXPECT_EQ(mapimageshade::FactorOf(away), 127);
    // Slopes far beyond 32-bit sums still give a shade inside 0..255.
    const int steep = mapimageshade::ShadeOf(2000000, -2000000, light);
    EXPECT_GE(steep, 0);
    EXPECT_LE(steep, 255);
}

TEST(MapImageShading, SlopeRulesTakeTheFirstThatHasValidNeighbours) {
    const struct {
        int m2, m1, t, p1, p2, slope;
    } cases[] = {
        {100, 150, 200, 250, 307, 51}, // wide: (307 - 100) / 4, integer division
        {-1, 150, 200, 251, 307, 50},  // near: (251 - 150) / 2
        {100, -1, 200, 251, -1, 51},   // forward only
        {-1, 150, 200, -1, 307, 50},   // backward only: 200 - 150
        {-1, -1, 200, -1, -1, 0},      // no neighbour
        {100, 150, 200, -1, -1, 50},   // t - d(-1)
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapimageshade::SlopeOf(c.m2, c.m1, c.t, c.p1, c.p2), c.slope)
            << c.m2 << " " << c.m1 << " " << c.p1 << " " << c.p2;
}

TEST(MapImageShading, BordersAndEmptyCellsHaveNoShade) {
    CMapGrid depth(kN), shades(kN);
    depth.Fill(500);
    depth[10][12] = MAPGRID_EMPTY;
    mapimageshade::ComputeShades(depth, shades, 225);
    for (int k = 0; k < kN; ++k)
        for (int edge : {0, 1, kN - 2, kN - 1}) {
            EXPECT_EQ(shades[edge][k], kNoShade);
            EXPECT_EQ(shades[k][edge], kNoShade);
        }
    EXPECT_EQ(shades[10][12], kNoShade);
    EXPECT_EQ(shades[2][2], 217);
    EXPECT_EQ(shades[20][20], 217);
    // The cell beside the hole takes its one-sided slopes: still flat.
    EXPECT_EQ(shades[11][12], 217);
}

TEST(MapImageShading, SmoothingRunsFourSweepsAndSkipsCellsWithoutShade) {
    CMapGrid s(5);
    s.Fill(kNoShade);
    // Row i = 2: 100 200 at j = 1, 2; j = 3 has no shade.
    s[2][1] = 100;
    s[2][2] = 200;
    s[1][2] = 50;
    mapimageshade::SmoothShades(s);
    // Second index, row 2: forward (7*100 + 3*200) / 10 = 130 at j = 2; backward j = 1:
    // (7*130 + 3*100) / 10 = 121. Row 1 has one shade only.
    // First index, column 2: forward i = 2: (7*50 + 3*130) / 10 = 74; backward i = 1:
    // (7*74 + 3*50) / 10 = 66. Column 1: s[1][1] has none, s[2][1] stays 121.
    EXPECT_EQ(s[2][2], 74);
    EXPECT_EQ(s[1][2], 66);
    EXPECT_EQ(s[2][1], 121);
    EXPECT_EQ(s[2][3], kNoShade);
    EXPECT_EQ(s[3][2], kNoShade);
}

TEST(MapImageShading, PixelPassMatchesTheConversionOfEveryPixel) {
    CMapGrid depth(kN), shades(kN);
    FillBowl(depth);
    mapimageshade::ComputeShades(depth, shades, 225);
    mapimageshade::SmoothShades(shades);
    for (int b : {1, 2, 3, 4}) {
        const int first = 3, margin = 2;
        const Place p = PlaceOf(first, margin);
        const int side = b * (kN - 1 - first + 2 * margin) + 1;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = 0; x < side; ++x)
                row[x] = (x + y) % 7 == 0
                             ? 0xFFFFFFFFu
                             : 0xFF000000u | (x * 37 % 256) << 16 | (y * 11 % 256) << 8 | 200u;
        }
        const QImage before = image.copy();
        mapimageshade::Geometry g{p.corner, p.cellOrigin, b, kN};
        // Two bands of different heights: the band split changes nothing.
        const int split = side / 3;
        mapimageshade::ShadeRows(image.scanLine(0), image.bytesPerLine(), side, 0, split, g,
                                 shades);
        mapimageshade::ShadeRows(image.scanLine(split), image.bytesPerLine(), side, split, side, g,
                                 shades);
        int changed = 0;
        for (int y = 0; y < side; ++y) {
            const auto* was = reinterpret_cast<const uint32_t*>(before.constScanLine(y));
            const auto* now = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            for (int x = 0; x < side; ++x) {
                ASSERT_EQ(now[x], ReferencePixel(was[x], x, y, p, b, shades))
                    << "b " << b << " at " << x << ", " << y;
                if ((was[x] & 0xFFFFFFu) == 0xFFFFFFu) {
                    ASSERT_EQ(now[x], was[x]);
                }
                changed += now[x] != was[x];
            }
        }
        EXPECT_GT(changed, side * side / 2) << b;
    }
}

TEST(MapImageShading, AtOnePixelPerMetreEveryPixelTakesItsCellsShade) {
    CMapGrid depth(kN), shades(kN);
    FillBowl(depth);
    mapimageshade::ComputeShades(depth, shades, 225);
    mapimageshade::SmoothShades(shades);
    const int first = 3, margin = 2;
    const Place p = PlaceOf(first, margin);
    const int side = kN - 1 - first + 2 * margin + 1;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF808080u); // grey 128
    mapimageshade::Geometry g{p.corner, p.cellOrigin, 1, kN};
    mapimageshade::ShadeRows(image.scanLine(0), image.bytesPerLine(), side, 0, side, g, shades);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int i = x + first - margin, j = y + first - margin;
            const uint32_t pixel = reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
            if (i < 1 || i >= kN || j < 1 || j >= kN || shades[i][j] < 0) {
                EXPECT_EQ(pixel, 0xFF808080u) << x << ", " << y;
                continue;
            }
            const uint32_t grey = 128u * mapimageshade::FactorOf(shades[i][j]) / 255u;
            EXPECT_EQ(pixel, 0xFF000000u | grey << 16 | grey << 8 | grey) << x << ", " << y;
        }
}
