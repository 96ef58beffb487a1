#include "engine/coordinates.h"

#include "engine/vector_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

using namespace coords;

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// One metre of latitude on the program's sphere.
constexpr double kMetreLat = 180.0 / 20011992.0;

} // namespace

TEST(Coordinates, RoundHalfAwayFromZero) {
    struct Case {
        double v;
        int32_t want;
    };
    const Case cases[] = {
        {0.5, 1},
        {-0.5, -1},
        {2.5, 3},
        {-2.5, -3},
        {0.4999999, 0},
        {-0.4999999, 0},
        {0.0, 0},
        {-0.0, 0},
        {1.5, 2},
        {-1.49, -1},
        // Beyond int32: saturate on the value's side; NaN gives INT32_MIN.
        {2147483646.6, kMax},
        {1e12, kMax},
        {-2147483648.4, kMin},
        {-1e12, kMin},
        {std::nan(""), kMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(RoundHalfAway(c.v), c.want);
    }
}

TEST(Coordinates, ForwardConversionByScale) {
    struct Case {
        double lat, lon, olat, olon, s;
        double x, y; // unrounded result
        IntPoint p;  // rounded result
    };
    // Reference values computed independently at high precision.
    const Case cases[] = {
        // The origin itself.
        {57.0, 11.0, 57.0, 11.0, 0, 0, 0, {0, 0}},
        {57.0, 11.0, 57.0, 11.0, 10, 0, 0, {0, 0}},
        // North-east of the origin: metres y north at s = 0, y south otherwise.
        {57.01, 11.02, 57.0, 11.0, 0, 1210.7048357757, 1111.7773333333, {1211, 1112}},
        {57.01, 11.02, 57.0, 11.0, 1, 1210.7048357757, -1111.7773333333, {1211, -1112}},
        {57.01, 11.02, 57.0, 11.0, 10, 12107.048357757, -11117.773333333, {12107, -11118}},
        {57.01, 11.02, 57.0, 11.0, 100, 121070.48357757, -111177.73333333, {121070, -111178}},
        // South-west: negative values round away from zero.
        {56.98, 10.97, 57.0, 11.0, 1, -1817.5218102191, 2223.5546666667, {-1818, 2224}},
        {56.98, 10.97, 57.0, 11.0, 10, -18175.218102191, 22235.546666667, {-18175, 22236}},
        // Southern hemisphere; the cosine is the point's (-33.9), not the origin's.
        {-33.9, 151.3, -33.8, 151.2, 1, 9227.8798701825, 11117.773333333, {9228, 11118}},
        // One metre north.
        {57.0 + kMetreLat, 11.0, 57.0, 11.0, 0, 0, 1, {0, 1}},
        {57.0 + kMetreLat, 11.0, 57.0, 11.0, 1, 0, -1, {0, -1}},
        {57.0 + kMetreLat, 11.0, 57.0, 11.0, 10, 0, -10, {0, -10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << "," << c.lon << " s=" << c.s);
        double x = -1, y = -1;
        LatLonToLocalExact(c.lat, c.lon, c.olat, c.olon, c.s, &x, &y);
        EXPECT_NEAR(x, c.x, 1e-6);
        EXPECT_NEAR(y, c.y, 1e-6);
        EXPECT_EQ(LatLonToLocal(c.lat, c.lon, c.olat, c.olon, c.s), c.p);
    }
}

TEST(Coordinates, FarPositionsSaturateOnTheirSide) {
    // 340 degrees of longitude at the equator in centimetres exceeds the int32 range.
    EXPECT_EQ(LatLonToLocal(0.0, 170.0, 0.0, -170.0, 100), (IntPoint{kMax, 0}));
    EXPECT_EQ(LatLonToLocal(0.0, -170.0, 0.0, 170.0, 100), (IntPoint{kMin, 0}));
}

TEST(Coordinates, RotationUsesGivenCosineAndSine) {
    const double lat = 57.01, lon = 11.02, olat = 57.0, olon = 11.0;
    // Unrotated (1210.70, -1111.78); a quarter turn maps (X, Y) to (Y, -X).
    EXPECT_EQ(LatLonToLocal(lat, lon, olat, olon, 1, true, 0.0, 1.0), (IntPoint{-1112, -1211}));
    // 30 degrees: (X c + Y s, Y c - X s) = (492.61, -1568.18).
    EXPECT_EQ(LatLonToLocal(lat, lon, olat, olon, 1, true, std::sqrt(3.0) / 2, 0.5),
              (IntPoint{493, -1568}));
    // The angle is ignored unless rotation is asked for.
    EXPECT_EQ(LatLonToLocal(lat, lon, olat, olon, 1, false, 0.0, 1.0), (IntPoint{1211, -1112}));
}

TEST(Coordinates, FracFloorsAndReturnsFractions) {
    double fx = 0, fy = 0;
    // Zero belongs to index -1 with fraction 1.
    EXPECT_EQ(LatLonToLocalFrac(57.0, 11.0, 57.0, 11.0, 10, &fx, &fy), (IntPoint{-1, -1}));
    EXPECT_EQ(fx, 1.0);
    EXPECT_EQ(fy, 1.0);

    // (12107.048, -11117.773): positive values truncate, negative ones go one below.
    EXPECT_EQ(LatLonToLocalFrac(57.01, 11.02, 57.0, 11.0, 10, &fx, &fy), (IntPoint{12107, -11118}));
    EXPECT_NEAR(fx, 0.0483577569, 1e-8);
    EXPECT_NEAR(fy, 0.2266666667, 1e-8);
}

TEST(Coordinates, InverseConversion) {
    CKvrData o;
    o.lat = 57.3;
    o.lon = 12.1;
    o.depth = 3.0; // not copied: the result is a fresh record
    for (double s : {0.0, 1.0, 10.0, 100.0}) {
        SCOPED_TRACE(s);
        const CKvrData p = LocalToLatLon(o, 0, 0, s);
        EXPECT_EQ(p.lat, o.lat);
        EXPECT_EQ(p.lon, o.lon);
        EXPECT_EQ(p.depth, 10.0);
        EXPECT_EQ(p.quality, 10);
        EXPECT_EQ(p.attr, 0);
        EXPECT_EQ(p.aux1, 0.0);
        const CBvData b = LocalToBvData(o, 0, 0, s);
        EXPECT_EQ(b.lat, o.lat);
        EXPECT_EQ(b.lon, o.lon);
        EXPECT_EQ(b.depth, -1.0f);
    }

    // y is south for s != 0: 10 dm south is one metre of latitude less.
    const CKvrData south = LocalToLatLon(o, 0, 10, 10);
    EXPECT_NEAR(south.lat, o.lat - kMetreLat, 1e-12);
    EXPECT_EQ(south.lon, o.lon);
    // ... and north for s = 0.
    EXPECT_NEAR(LocalToLatLon(o, 0, 1, 0).lat, o.lat + kMetreLat, 1e-12);
    // East in centimetres; the forward conversion brings it back on the same latitude.
    const CKvrData east = LocalToLatLon(o, 250, 0, 100);
    EXPECT_GT(east.lon, o.lon);
    EXPECT_EQ(LatLonToLocal(east.lat, east.lon, o.lat, o.lon, 100), (IntPoint{250, 0}));
}

TEST(Coordinates, RoundTripDriftsWestAwayFromOriginLatitude) {
    // The inverse takes the cosine at the origin, the forward one at the point.
    double lat = 0, lon = 0, x = 0, y = 0;
    LocalToLatLon(57.0, 11.0, 1000, 1000, 0, &lat, &lon);
    LatLonToLocalExact(lat, lon, 57.0, 11.0, 0, &x, &y);
    EXPECT_NEAR(x, 999.7582494045, 1e-6);
    EXPECT_NEAR(y, 1000.0, 1e-6);
}

TEST(Coordinates, IsWithinDistanceIsStrictAndUsesFirstLatitude) {
    const double lat = 57.0, lon = 11.0;
    EXPECT_TRUE(IsWithinDistance(lat, lon, lat, lon, 1e-9));
    EXPECT_FALSE(IsWithinDistance(lat, lon, lat, lon, 0.0));

    // 100 m north.
    const double north = lat + 100 * kMetreLat;
    EXPECT_TRUE(IsWithinDistance(north, lon, lat, lon, 100.001));
    EXPECT_FALSE(IsWithinDistance(north, lon, lat, lon, 99.999));

    // One degree apart each way: 124300.38 m with the cosine at 60, 125057.02 m at 59.
    EXPECT_TRUE(IsWithinDistance(60.0, 11.0, 59.0, 12.0, 124301.0));
    EXPECT_FALSE(IsWithinDistance(60.0, 11.0, 59.0, 12.0, 124300.0));
    EXPECT_FALSE(IsWithinDistance(59.0, 12.0, 60.0, 11.0, 124301.0));
    EXPECT_TRUE(IsWithinDistance(59.0, 12.0, 60.0, 11.0, 125058.0));
}

namespace {

struct LatLon {
    double lat, lon;
};

// A square traced north, east, south, west and closed.
const std::vector<LatLon> kSquare = {
    {57.000, 11.000}, {57.001, 11.000}, {57.001, 11.001}, {57.000, 11.001}, {57.000, 11.000}};
const std::vector<LatLon> kReversed = {
    {57.000, 11.000}, {57.000, 11.001}, {57.001, 11.001}, {57.001, 11.000}, {57.000, 11.000}};

std::vector<LatLon> Concat(std::vector<LatLon> a, const std::vector<LatLon>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

template <class Array>
Array MakeLine(const std::vector<LatLon>& pts) {
    Array line;
    for (const auto& p : pts) {
        typename Array::value_type r;
        r.lat = p.lat;
        r.lon = p.lon;
        line.Add(r);
    }
    return line;
}

} // namespace

TEST(Coordinates, LineOrientation) {
    std::vector<LatLon> openEnd = kSquare;
    openEnd.back() = {-89.0, 179.0}; // the element that repeats the first is never read
    std::vector<LatLon> unclosed(kSquare.begin(), kSquare.end() - 1);

    struct Case {
        const char* name;
        std::vector<LatLon> pts;
        int start, end;
        bool clockwise;
    };
    const Case cases[] = {
        {"square", kSquare, 0, 5, true},
        {"reversed", kReversed, 0, 5, false},
        {"second of two lines", Concat(kReversed, kSquare), 5, 10, true},
        {"first of two lines", Concat(kReversed, kSquare), 0, 5, false},
        {"last element ignored", openEnd, 0, 5, true},
        {"closing element absent", unclosed, 0, 5, true},
        {"single vertex", kSquare, 2, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsLineClockwise(MakeLine<CKvrDataArray>(c.pts), c.start, c.end), c.clockwise);
        EXPECT_EQ(IsLev1LineClockwise(MakeLine<CBvDataLev1Array>(c.pts), c.start, c.end),
                  c.clockwise);
    }
}

TEST(Coordinates, LineOrientationOutsideTheArrayThrows) {
    const auto kvr = MakeLine<CKvrDataArray>(kSquare);
    const auto lev1 = MakeLine<CBvDataLev1Array>(kSquare);
    struct Case {
        int start, end;
    };
    // Negative start; end - 2 past the last element; end - 2 negative.
    for (const Case c : {Case{-1, 5}, Case{0, 7}, Case{0, 1}, Case{6, 5}}) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        EXPECT_THROW(IsLineClockwise(kvr, c.start, c.end), std::out_of_range);
        EXPECT_THROW(IsLev1LineClockwise(lev1, c.start, c.end), std::out_of_range);
    }
    EXPECT_THROW(IsLineClockwise(CKvrDataArray{}, 0, 2), std::out_of_range);
}

TEST(Coordinates, MercatorFromLatLon) {
    struct Case {
        double lat, lon;
        int ok, northing, easting;    // rounded
        int okT, northingT, eastingT; // truncated
    };
    constexpr int kKept = 777; // an output the conversion must leave alone
    const Case cases[] = {
        {0.0, 0.0, 1, 0, 0, 1, 0, 0},
        {80.0, 0.0, 1, 15496980, 0, 1, 15496980, 0},
        {-80.0, 0.0, 1, -15496980, 0, 1, -15496980, 0},
        {57.5, 11.25, 1, 7827087, 1252394, 1, 7827087, 1252393},
        // 15433199.67 and +-20038296.88: here rounding and truncation part.
        {79.9, 180.0, 1, 15433200, 20038297, 1, 15433199, 20038296},
        {57.0, -180.0, 1, 7724397, -20038297, 1, 7724397, -20038296},
        // Latitude out of range: northing 0, easting untouched.
        {80.000001, 10.0, 0, 0, kKept, 0, 0, kKept},
        {-80.000001, 10.0, 0, 0, kKept, 0, 0, kKept},
        {std::nan(""), 10.0, 0, 0, kKept, 0, 0, kKept},
        // Longitude out of range: the northing is still written, easting 0.
        {57.0, 180.000001, 0, 7724397, 0, 0, 7724397, 0},
        {57.0, -181.0, 0, 7724397, 0, 0, 7724397, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << "," << c.lon);
        double latLon[2] = {c.lat, c.lon};
        int n = kKept, e = kKept;
        EXPECT_EQ(ConvertMercatorLatLon(latLon, &n, &e, 0), c.ok);
        EXPECT_EQ(n, c.northing);
        EXPECT_EQ(e, c.easting);
        n = kKept;
        e = kKept;
        EXPECT_EQ(ConvertMercatorLatLonTrunc(latLon, &n, &e, 0), c.okT);
        EXPECT_EQ(n, c.northingT);
        EXPECT_EQ(e, c.eastingT);
    }
}

TEST(Coordinates, MercatorToLatLon) {
    struct Case {
        int northing, easting, ok;
        double lat, lon;
    };
    constexpr double kKept = -2.0;
    const Case cases[] = {
        {0, 0, 1, 0.0, 0.0},
        {15433198, 0, 1, 79.8999973723, 0.0},
        {-15433198, 0, 1, -79.8999973957, 0.0},
        {7000000, 1252394, 1, 53.2756372260, 11.2500039959},
        // 180.000028 clamps to 180; one more wraps to -180.000019 and clamps to -180.
        {0, 20038300, 1, 0.0, 180.0},
        {0, 20038301, 1, 0.0, -180.0},
        {0, -20038301, 1, 0.0, 180.0},
        {0, std::numeric_limits<int>::min(), 1, 0.0, -180.0},
        // Northing out of range: latitude 0, longitude untouched.
        {15433199, 0, 0, 0.0, kKept},
        {-15433199, 0, 0, 0.0, kKept},
        {std::numeric_limits<int>::min(), 0, 0, 0.0, kKept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.northing << "," << c.easting);
        for (auto convert : {ConvertMercatorLatLon, ConvertMercatorLatLonTrunc}) {
            double latLon[2] = {-1.0, kKept};
            int n = c.northing, e = c.easting;
            EXPECT_EQ(convert(latLon, &n, &e, 1), c.ok);
            EXPECT_NEAR(latLon[0], c.lat, 1e-9);
            EXPECT_NEAR(latLon[1], c.lon, 1e-9);
            EXPECT_EQ(n, c.northing);
            EXPECT_EQ(e, c.easting);
        }
    }
}

TEST(Coordinates, MercatorRoundTripOfARecord) {
    CKvrData pos;
    pos.lat = 57.5;
    pos.lon = 11.25;
    int n = 0, e = 0;
    ASSERT_EQ(ConvertMercator(&pos, &n, &e, 0), 1);
    EXPECT_EQ(n, 7827087);
    EXPECT_EQ(e, 1252394);

    CKvrData back;
    ASSERT_EQ(ConvertMercator(&back, &n, &e, 1), 1);
    EXPECT_NEAR(back.lat, 57.5, 1e-5);
    EXPECT_NEAR(back.lon, 11.25, 1e-5);

    // Latitude 80 converts, but its northing lies beyond what the reverse accepts.
    pos.lat = 80.0;
    ASSERT_EQ(ConvertMercator(&pos, &n, &e, 0), 1);
    back.lon = 5.5;
    EXPECT_EQ(ConvertMercator(&back, &n, &e, 1), 0);
    EXPECT_EQ(back.lat, 0.0);
    EXPECT_EQ(back.lon, 5.5);
}

// The forward conversion against its plain definition with the extended-precision cosine of
// every point's latitude, on ten million random positions within 12 km of random origins over
// the whole latitude range (and some far from their origin), at the gridding, metre and tracing
// scales: every integer result must be the same.
TEST(Coordinates, ForwardConversionEqualsThePlainDefinitionOnTenMillionPositions) {
    using ld = long double;
    auto reference = [](double lat, double lon, double olat, double olon, double s) {
        const ld dn = (static_cast<ld>(lat) - olat) * static_cast<ld>(kPi) / 180.0L *
                      static_cast<ld>(kEarthRadius);
        const ld de = std::cos(static_cast<ld>(lat) * static_cast<ld>(kPi) / 180.0L) *
                      (static_cast<ld>(lon) - olon) * static_cast<ld>(kPi) / 180.0L *
                      static_cast<ld>(kEarthRadius);
        const ld x = de * s, y = -(dn * s);
        auto round = [](ld v) {
            return static_cast<int32_t>(v > 0 ? std::trunc(v + 0.5L) : std::trunc(v - 0.5L));
        };
        return IntPoint{round(x), round(y)};
    };
    std::mt19937_64 rng(20261212);
    std::uniform_real_distribution<double> originLat(-85.0, 85.0), originLon(-180.0, 180.0);
    std::uniform_real_distribution<double> near(-0.11, 0.11), far(-3.0, 3.0);
    const double scales[] = {10.0, 1.0, 100.0};
    int mismatches = 0;
    constexpr int kCount = 10'000'000;
    double olat = 0, olon = 0;
    for (int i = 0; i < kCount; ++i) {
        if (i % 5000 == 0) {
            olat = originLat(rng);
            olon = originLon(rng);
        }
        const bool isFar = i % 1000 == 999;
        const double lat = olat + (isFar ? far(rng) : near(rng));
        const double lon = olon + (isFar ? far(rng) : near(rng) / std::cos(olat * 0.0174533));
        const double s = scales[i % 3];
        const IntPoint got = LatLonToLocal(lat, lon, olat, olon, s);
        const IntPoint want = reference(lat, lon, olat, olon, s);
        if (got.x != want.x || got.y != want.y) {
            if (++mismatches <= 5)
                ADD_FAILURE() << std::setprecision(17) << lat << " " << lon << " from " << olat
                              << " " << olon << " scale " << s;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The conversion of a whole list against the conversion of one position at a time: positions
// near the origin and beyond the reach of the cosine's series, values on and just beside a
// rounding boundary (which the list conversion hands to the exact path), NaN, far positions that
// saturate, the scales the program uses and 0, and lengths that leave a remainder after each
// group of four. Once for each path the list conversion has (the baseline, AVX2) that the
// processor can run, forced in turn.
class CoordinatesPath : public testing::TestWithParam<vectorpath::Path> {};

TEST_P(CoordinatesPath, ListConversionGivesTheIntegersOfOnePositionAtATime) {
    const vectorpath::ScopedCap path(GetParam());
    constexpr double kMetresPerDeg = kPi / 180.0 * kEarthRadius;
    std::mt19937_64 rng(5150);
    std::uniform_real_distribution<double> near(-0.1, 0.1);
    const double origins[][2] = {{57.0, 11.0}, {-33.9, 151.2}, {0.0, -179.9}, {78.2, 15.6}};
    for (const auto& origin : origins) {
        const double olat = origin[0], olon = origin[1];
        for (const double s : {10.0, 1.0, 100.0, 0.0, -10.0}) {
            SCOPED_TRACE(std::to_string(olat) + " scale " + std::to_string(s));
            const double perUnit = (s == 0 ? 1.0 : std::fabs(s)) * kMetresPerDeg;
            const double cosine = std::cos(olat * kPi / 180.0);
            std::vector<double> lat, lon;
            for (int i = 0; i < 300; ++i) {
                const double k = std::floor(near(rng) * 1000.0);
                switch (i % 6) {
                case 0: // anywhere near
                    lat.push_back(olat + near(rng));
                    lon.push_back(olon + near(rng));
                    break;
                case 1: // half way between two integers north-south, and the doubles beside it
                case 2: {
                    const double at = olat + (k + 0.5) / perUnit;
                    lat.push_back(i % 6 == 1 ? at : std::nextafter(at, 90.0));
                    lon.push_back(olon + near(rng));
                    break;
                }
                case 3: // half way east-west
                    lat.push_back(olat);
                    lon.push_back(olon + (k + 0.5) / (perUnit * cosine));
                    break;
                case 4: // beyond the series' reach of the origin's latitude
                    lat.push_back(olat + (olat > 0 ? -1.0 : 1.0) * (0.3 + std::fabs(near(rng))));
                    lon.push_back(olon + near(rng));
                    break;
                default: // on the far side of the date line, or no number at all
                    lat.push_back(i % 12 == 5 ? std::numeric_limits<double>::quiet_NaN() : olat);
                    lon.push_back(olon + 200.0);
                    break;
                }
            }
            for (std::size_t from = 0; from < 9; ++from)
                for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3},
                                                std::size_t{4}, std::size_t{7}, lat.size() - 9}) {
                    std::vector<IntPoint> got(count);
                    LatLonToLocalMany(lat.data() + from, lon.data() + from, count, olat, olon, s,
                                      got.data());
                    for (std::size_t k = 0; k < count; ++k)
                        ASSERT_EQ(got[k], LatLonToLocal(lat[from + k], lon[from + k], olat, olon, s))
                            << std::setprecision(17) << lat[from + k] << " " << lon[from + k];
                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, CoordinatesPath,
                         testing::ValuesIn(vectorpath::Runnable({vectorpath::Path::Base,
                                                                 vectorpath::Path::Avx2})),
                         [](const testing::TestParamInfo<vectorpath::Path>& info) {
                             return std::string(vectorpath::Name(info.param));
                         });
