// The background map's Mercator conversions and the view records: limits of the checked forms,
// the unchecked forms, view extents (also across the date line) and pixels to positions and
// back.
#include "layers/bkg_map.h"
#include "support/positions.h"

#include <cmath>
#include <gtest/gtest.h>

using testsupport::At;

namespace {} // namespace

TEST(BkgMapProjection, MercatorLimits) {
    double n = -1.0, e = -1.0;
    EXPECT_EQ(CBkgMap::GeoToMercator(At(80.0, 0.0), &n, &e), 1);
    EXPECT_GT(n, 15433199.0); // beyond what the inverse accepts
    EXPECT_EQ(CBkgMap::GeoToMercator(At(80.0001, 10.0), &n, &e), 0);
    EXPECT_EQ(n, 0.0);
    EXPECT_EQ(CBkgMap::GeoToMercator(At(0.0, 180.0), &n, &e), 1);
    EXPECT_NEAR(e, 6378388.0 * 3.141592653589793, 1.0);
    EXPECT_LT(e, 20038300.0);
    EXPECT_EQ(CBkgMap::GeoToMercator(At(0.0, -180.5), &n, &e), 0);
    EXPECT_EQ(e, 0.0);
    // Without the latitude test the northing goes on growing.
    double unchecked = 0.0;
    EXPECT_EQ(CBkgMap::GeoToMercatorUnchecked(At(85.0, 1.0), &unchecked, &e), 1);
    EXPECT_GT(unchecked, n);

    CKvrData p = At(1.0, 2.0);
    EXPECT_EQ(CBkgMap::MercatorToGeo(&p, 15433199.0, 0.0), 0);
    EXPECT_EQ(p.lat, 80.0);
    EXPECT_EQ(p.lon, 2.0); // left alone
    EXPECT_EQ(CBkgMap::MercatorToGeo(&p, -16e6, 0.0), 0);
    EXPECT_EQ(p.lat, -80.0);
    EXPECT_EQ(CBkgMap::MercatorToGeo(&p, 0.0, 20038300.0 + 1000.0), 1);
    EXPECT_NEAR(p.lon, -180.0, 0.01);
    CBkgMap::MercatorToGeoUnchecked(&p, 16e6, 0.0);
    EXPECT_GT(p.lat, 80.0);

    // Away from the limits the two directions agree.
    for (const double lat : {-60.0, -1.5, 0.0, 45.0, 79.0}) {
        ASSERT_EQ(CBkgMap::GeoToMercator(At(lat, 12.5), &n, &e), 1);
        ASSERT_EQ(CBkgMap::MercatorToGeo(&p, n, e), 1);
        EXPECT_NEAR(p.lat, lat, 1e-7);
        EXPECT_NEAR(p.lon, 12.5, 1e-9);
    }
}

TEST(BkgMapProjection, ViewExtentAndPixels) {
    CKvrData view = At(58.1, 11.9);
    view.aux1 = 20.0;
    const CKvrData extent = CBkgMap::ViewExtent(view, 801, 601);
    EXPECT_EQ(extent.attr, 801);
    EXPECT_EQ(extent.quality, 601);
    EXPECT_EQ(extent.depth, 20.0);
    EXPECT_GT(extent.lat, 58.1);
    EXPECT_LT(extent.aux2, 58.1);
    EXPECT_NEAR((extent.lon + extent.aux1) / 2.0, 11.9, 1e-9);
    // 800 x 20 Mercator metres across.
    EXPECT_NEAR((extent.aux1 - extent.lon) * 6378388.0 / 57.29577951308, 16000.0, 1e-6);

    // Pixels divide the full width and height (the extent spans one pixel less).
    const CKvrData centre = CBkgMap::PixelToGeo(extent, 400, 300);
    EXPECT_DOUBLE_EQ(centre.lon, extent.lon + (extent.aux1 - extent.lon) * 400 / 801);
    EXPECT_NEAR(centre.lat, 58.1, 1e-3);
    for (const IntPoint px : {IntPoint{0, 0}, IntPoint{400, 300}, IntPoint{17, 555},
                              IntPoint{800, 600}, IntPoint{900, 700}})
        EXPECT_EQ(CBkgMap::GeoToPixel(extent, CBkgMap::PixelToGeo(extent, px.x, px.y)), px)
            << px.x << "," << px.y;
    // Rounding is half up.
    const CKvrData half = CBkgMap::PixelToGeo(extent, 10, 10);
    CKvrData shifted = half;
    shifted.lon += (extent.aux1 - extent.lon) * 0.49 / 801.0;
    EXPECT_EQ(CBkgMap::GeoToPixel(extent, shifted).x, 10);
    shifted.lon = half.lon + (extent.aux1 - extent.lon) * 0.51 / 801.0;
    EXPECT_EQ(CBkgMap::GeoToPixel(extent, shifted).x, 11);
}

TEST(BkgMapProjection, ViewExtentAcrossTheDateLine) {
    CKvrData view = At(-40.0, 179.99);
    view.aux1 = 200.0;
    const CKvrData east = CBkgMap::ViewExtent(view, 1000, 500);
    EXPECT_LT(east.lon, 179.99);
    EXPECT_GT(east.aux1, 180.0);
    // The easting wraps by 40076600 m, a little more than a full turn of this radius.
    EXPECT_NEAR(east.aux1 - east.lon, 999 * 200.0 * 57.29577951308 / 6378388.0, 1e-4);

    view.lon = 190.0; // brought into range first
    const CKvrData wrapped = CBkgMap::ViewExtent(view, 1000, 500);
    EXPECT_NEAR((wrapped.lon + wrapped.aux1) / 2.0, -170.0, 1e-9);
    EXPECT_LT(wrapped.lon, wrapped.aux1);
}
