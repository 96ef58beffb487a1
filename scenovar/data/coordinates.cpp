/*
 * Projects positions between longitude and latitude and the base coordinates of a scene, picks the
 * data source for a view, and reads depths out of the chart's tile grids. The in-place converters
 * take zone 0 as Web-Mercator and every other zone as UTM; SelectSourceForView stores the zone it
 * found in the scene along with the source. Depth look-ups go a separate way: they work in
 * level-17 pixels whatever the zone, fetch a tile grid and interpolate in it. One counter is
 * shared by the depth look-ups of all scenes, so a point without depth gets a value that depends
 * on the calls before it.
 */
#include "scenovar/data/coordinates.h"

#include "scenovar/data/chart_store.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/scene/BRV3dCreateScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace scenovar {

namespace {

constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;
// Slightly more than the international foot of 0.3048 m; exchanging the two shifts a depth of
// 10,000 feet by about 6 mm.
constexpr double kFeetToMetres = 0.3048005998134613;

double Clip(double v, double lo, double hi) {
    return std::min(std::max(v, lo), hi);
}

// Zones are 6 degrees wide and start at -180, so zone 1 is centred on -177 and zone 31 on 3.
double CentralMeridian(int zone) {
    return zone * 6.0 - 183.0;
}

// The Transverse Mercator series in the caller's zone.
void UtmForward(double latitude, double longitude, int zone, int hemisphere, double* easting,
                double* northing) {
    const double a = kEquatorialRadius, e2 = kEccentricitySquared;
    const double e4 = e2 * e2, e6 = e4 * e2;
    const double ep2 = e2 / (1.0 - e2);
    const double lat = latitude * kDegToRad;
    const double lonOrigin = CentralMeridian(zone) * kDegToRad;
    const double sinLat = std::sin(lat), cosLat = std::cos(lat), tanLat = std::tan(lat);
    const double n = a / std::sqrt(1.0 - e2 * sinLat * sinLat);
    const double t = tanLat * tanLat;
    const double c = ep2 * cosLat * cosLat;
    // The angle east of the central meridian, shortened by the cosine of the latitude. It is 0 on
    // the meridian, which makes the easting there exactly 500,000. The difference is not wrapped,
    // so the longitude must be given on the same turn as the meridian.
    const double aa = cosLat * (longitude * kDegToRad - lonOrigin);
    // Length of the meridian arc from the equator to this latitude, negative in the south.
    const double m =
        a * ((1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0) * lat -
             (3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0) * std::sin(2.0 * lat) +
             (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0) * std::sin(4.0 * lat) -
             (35.0 * e6 / 3072.0) * std::sin(6.0 * lat));
    const double aa2 = aa * aa, aa3 = aa2 * aa, aa4 = aa3 * aa, aa5 = aa4 * aa, aa6 = aa5 * aa;
    *easting = kUtmScaleFactor * n *
                   (aa + (1.0 - t + c) * aa3 / 6.0 +
                    (5.0 - 18.0 * t + t * t + 72.0 * c - 58.0 * ep2) * aa5 / 120.0) +
               kFalseEasting;
    double north = kUtmScaleFactor *
                   (m + n * tanLat *
                            (aa2 / 2.0 + (5.0 - t + 9.0 * c + 4.0 * c * c) * aa4 / 24.0 +
                             (61.0 - 58.0 * t + t * t + 600.0 * c - 330.0 * ep2) * aa6 / 720.0));
    // Moves southern northings into positive numbers: a point 1,000 m south of the equator gets
    // 9,999,000. UtmToLatLon takes the same amount off under the same test, so the two must change
    // together.
    if (hemisphere <= 0) north += kFalseNorthing;
    *northing = north;
}

// The footpoint-latitude series; y is the northing without the false northing.
void UtmInverseSeries(double x, double y, int zone, double* latitude, double* longitude) {
    const double a = kEquatorialRadius, e2 = kEccentricitySquared;
    const double e4 = e2 * e2, e6 = e4 * e2;
    const double ep2 = e2 / (1.0 - e2);
    const double root = std::sqrt(1.0 - e2);
    const double e1 = (1.0 - root) / (1.0 + root);
    const double mu =
        y / kUtmScaleFactor / (a * (1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0));
    // The footpoint latitude: where the meridian arc is as long as the unscaled northing. For a
    // point on the central meridian d below is 0, and this is already the answer.
    const double phi1 =
        mu + (3.0 * e1 / 2.0 - 27.0 * e1 * e1 * e1 / 32.0) * std::sin(2.0 * mu) +
        (21.0 * e1 * e1 / 16.0 - 55.0 * e1 * e1 * e1 * e1 / 32.0) * std::sin(4.0 * mu) +
        (151.0 * e1 * e1 * e1 / 96.0) * std::sin(6.0 * mu);
    const double sinPhi = std::sin(phi1), cosPhi = std::cos(phi1), tanPhi = std::tan(phi1);
    const double n1 = a / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
    const double t1 = tanPhi * tanPhi;
    const double c1 = ep2 * cosPhi * cosPhi;
    const double r1 = a * (1.0 - e2) / std::pow(1.0 - e2 * sinPhi * sinPhi, 1.5);
    const double d = x / (n1 * kUtmScaleFactor);
    const double d2 = d * d, d3 = d2 * d, d4 = d3 * d, d5 = d4 * d, d6 = d5 * d;
    const double lat =
        phi1 -
        (n1 * tanPhi / r1) *
            (d2 / 2.0 - (5.0 + 3.0 * t1 + 10.0 * c1 - 4.0 * c1 * c1 - 9.0 * ep2) * d4 / 24.0 +
             (61.0 + 90.0 * t1 + 298.0 * c1 + 45.0 * t1 * t1 - 252.0 * ep2 - 3.0 * c1 * c1) * d6 /
                 720.0);
    // The division by cosPhi makes the longitude grow without limit towards the poles; UtmToLatLon
    // tests for such results before it refines them.
    const double lon =
        (d - (1.0 + 2.0 * t1 + c1) * d3 / 6.0 +
         (5.0 - 2.0 * c1 + 28.0 * t1 - 3.0 * c1 * c1 + 8.0 * ep2 + 24.0 * t1 * t1) * d5 / 120.0) /
        cosPhi;
    *latitude = lat * kRadToDeg;
    *longitude = CentralMeridian(zone) + lon * kRadToDeg;
}

// Pixels along one side of the square map: 256 at level 0, doubling with each level, so 2^25 at
// level 17 and 2^28 at level 20.
double MapSize(int level) {
    return std::ldexp(256.0, level);
}

// Fractions of the map (x east, y top-down) of a clipped position.
void MercatorFractions(double latitude, double longitude, double* fx, double* fy) {
    // The clip keeps the sine below away from 1 and -1, where the logarithm has no finite value.
    // Positions nearer to a pole land on the map's edge.
    const double lat = Clip(latitude, -kMercatorMaxLatitude, kMercatorMaxLatitude);
    const double lon = Clip(longitude, -180.0, 180.0);
    *fx = (lon + 180.0) / 360.0;
    const double s = std::sin(lat * kDegToRad);
    *fy = 0.5 - std::log((1.0 + s) / (1.0 - s)) / (4.0 * kPi);
}

// Latitude of a top-down map fraction (0 north edge, 1 south edge).
double LatitudeOfTopDownFraction(double fy) {
    // At the middle, fy = 0.5, the exponential is 1 and its arctangent pi / 4, which gives 90 - 90
    // = 0, the equator.
    return 90.0 - 360.0 * std::atan(std::exp(-(0.5 - fy) * kTwoPi)) / kPi;
}

// Zero or negative: the number of consecutive look-ups without depth, counted downwards.
// DepthAtBasePoint sets it back to 0 as soon as it finds a depth.
int g_noDepthCounter = 0;

} // namespace

char UtmBandLetter(double latitude) {
    static const char kBands[] = "CDEFGHJKLMNPQRSTUVW";
    if (latitude >= 72.0 && latitude <= 84.0) return 'X';
    if (latitude < -80.0 || latitude >= 72.0) return 'Z';
    return kBands[static_cast<int>((latitude + 80.0) / 8.0)];
}

int UtmZoneOf(double latitude, double longitude) {
    // Takes whole turns off the longitude, so 180 becomes -180 and falls in zone 1, and 190
    // becomes -170 in zone 2.
    const double lt = (longitude + 180.0) - std::trunc((longitude + 180.0) / 360.0) * 360.0 - 180.0;
    int zone = 1 + static_cast<int>((lt + 180.0) / 6.0);
    // Off Norway zone 32 is widened to the west: latitude 60, longitude 5 would otherwise be in
    // zone 31.
    if (latitude >= 56.0 && latitude < 64.0 && lt >= 3.0 && lt < 12.0) zone = 32;
    // Around Svalbard zones 32, 34 and 36 are not used; their longitudes are shared out between
    // the odd neighbours, so 8 goes to zone 31 and 10 to zone 33.
    if (latitude >= 72.0 && latitude < 84.0) {
        if (lt >= 0.0 && lt < 9.0)
            zone = 31;
        else if (lt >= 9.0 && lt < 21.0)
            zone = 33;
        else if (lt >= 21.0 && lt < 33.0)
            zone = 35;
        else if (lt >= 33.0 && lt < 42.0)
            zone = 37;
    }
    return zone;
}

void UtmFromLatLon(double latitude, double longitude, int zone, int hemisphere, double* easting,
                   double* northing, std::string* zoneText) {
    // The text names the zone the position lies in, not the one it is projected into. Latitude 50,
    // longitude 11.9 projected into zone 33 still reads "32U".
    if (zoneText) {
        char text[16];
        std::snprintf(text, sizeof text, "%d%c", UtmZoneOf(latitude, longitude),
                      UtmBandLetter(latitude));
        *zoneText = text;
    }
    UtmForward(latitude, longitude, zone, hemisphere, easting, northing);
}

void UtmToLatLon(double northing, double easting, int zone, int hemisphere, double* latitude,
                 double* longitude) {
    const double cm = CentralMeridian(zone);
    const double x = easting - kFalseEasting;
    const double y = hemisphere <= 0 ? northing - kFalseNorthing : northing;
    double lat = 0, lon = 0;
    UtmInverseSeries(x, y, zone, &lat, &lon);
    bool refine = true;
    // So far from the meridian the series has broken down, and its result is no use as a starting
    // point. The Newton steps start on the central meridian at 60 degrees in the right hemisphere
    // instead.
    if (std::fabs(lon - cm) > 70.0) {
        lat = hemisphere > 0 ? 60.0 : -60.0;
        lon = cm;
    } else if ((hemisphere > 0 && lat < -45.0) || (hemisphere <= 0 && lat > 45.0) ||
               std::fabs(lat) > 90.0 || lon < -180.0 || lon > 180.0) {
        // The series ended in the wrong hemisphere or off the globe; its result is returned as it
        // is, without Newton steps.
        refine = false;
    }
    if (refine) {
        constexpr double kStep = 0.001;
        // Each round projects the estimate and two points 0.001 degree beside it, and solves for
        // the move that cancels the remaining error. A step of latitude is about 111 m, so an
        // error of 55 m north on the meridian gives dLat near 0.5, or 0.0005 degree. After eight
        // rounds the last estimate stands, whether or not it is within 0.05 m.
        for (int i = 0; i < 8; ++i) {
            double e0, n0;
            UtmForward(lat, lon, zone, hemisphere, &e0, &n0);
            const double de = easting - e0, dn = northing - n0;
            if (std::hypot(de, dn) < 0.05) break;
            double e1, n1, e2, n2;
            UtmForward(lat + kStep, lon, zone, hemisphere, &e1, &n1);
            UtmForward(lat, lon + kStep, zone, hemisphere, &e2, &n2);
            // [e1-e0 e2-e0; n1-n0 n2-n0] (dLat, dLon) = (de, dn), in steps of 0.001 degree.
            const double j11 = e1 - e0, j12 = e2 - e0, j21 = n1 - n0, j22 = n2 - n0;
            const double det = j11 * j22 - j12 * j21;
            if (det == 0.0) break;
            const double dLat = (de * j22 - j12 * dn) / det;
            const double dLon = (j11 * dn - de * j21) / det;
            lat = Clip(lat + dLat * kStep, -90.0, 90.0);
            // The limits follow the central meridian, not -180 .. 180, so the longitude is not
            // wrapped here.
            lon = Clip(lon + dLon * kStep, cm - 90.0, cm + 90.0);
        }
    }
    *latitude = lat;
    *longitude = lon;
}

// Metres per pixel, shrinking with the cosine of the latitude: at level 20 about 0.149 on the
// equator and half of that at 60 degrees.
double MercatorGroundResolution(int level, double latitude) {
    const double lat = Clip(latitude, -kMercatorMaxLatitude, kMercatorMaxLatitude);
    return std::cos(lat * kDegToRad) * kTwoPi * kEquatorialRadius / MapSize(level);
}

// Rounds to the nearest pixel in the top-down row and only then turns y northward. At level 0 the
// position (0, 0) gives 128.5, cut to 128, so x = 128 and y = 255 - 128 = 127.
void MercatorLatLonToPixelInt(int level, double latitude, double longitude, int* x, int* y) {
    double fx, fy;
    MercatorFractions(latitude, longitude, &fx, &fy);
    const double size = MapSize(level);
    const double px = std::trunc(Clip(fx * size + 0.5, 0.0, size - 1.0));
    const double py = std::trunc(Clip(fy * size + 0.5, 0.0, size - 1.0));
    *x = static_cast<int>(px);
    *y = static_cast<int>(size - 1.0 - py);
}

void MercatorLatLonToPixel(int level, double latitude, double longitude, double* x, double* y) {
    double fx, fy;
    MercatorFractions(latitude, longitude, &fx, &fy);
    const double size = MapSize(level);
    *x = Clip(fx * size, 0.0, size - 1.0);
    *y = (size - 1.0) - Clip(fy * size, 0.0, size - 1.0);
}

void MercatorPixelToLatLon(int level, int x, int y, double* latitude, double* longitude) {
    const double size = MapSize(level);
    const double fx = Clip(x, 0.0, size - 1.0) / size - 0.5;
    // Undoes the flip of MercatorLatLonToPixel, whose y is size - 1 minus the top-down row.
    const double fy = Clip(size - y - 1.0, 0.0, size - 1.0) / size;
    *latitude = LatitudeOfTopDownFraction(fy);
    *longitude = 360.0 * fx;
}

void MercatorBaseToLatLon(double x, double y, double* latitude, double* longitude) {
    const double fx = Clip(x, 0.0, kBaseMapSize - 1.0) / kBaseMapSize - 0.5;
    const double fy = Clip(kBaseMapSize - y - 1.0, 0.0, kBaseMapSize - 1.0) / kBaseMapSize;
    *latitude = LatitudeOfTopDownFraction(fy);
    *longitude = 360.0 * fx;
}

// One digit per level, coarsest first: the x bit adds 1 and the y bit adds 2. Tile (5, 2) at level
// 3 gives "121"; level 0 gives an empty key.
std::string TileXYToQuadKey(int level, int tileX, int tileY) {
    std::string key;
    for (int i = level; i >= 1; --i) {
        char digit = '0';
        // Levels beyond 32 (a store index may name them) lead with digits of the zero bits.
        const unsigned mask = i <= 32 ? 1u << (i - 1) : 0u;
        if (static_cast<unsigned>(tileX) & mask) digit += 1;
        if (static_cast<unsigned>(tileY) & mask) digit += 2;
        key += digit;
    }
    return key;
}

void LatLonToSceneBase(int zone, int hemisphere, double point[2]) {
    const double lon = point[0], lat = point[1];
    if (zone != 0)
        UtmFromLatLon(lat, lon, zone, hemisphere, &point[0], &point[1]);
    else
        MercatorLatLonToPixel(kBaseLevel, lat, lon, &point[0], &point[1]);
}

void BaseToGeoInPlace(int zone, int hemisphere, double point[2]) {
    double lat = 0, lon = 0;
    if (zone != 0) {
        UtmToLatLon(point[1], point[0], zone, hemisphere, &lat, &lon);
    } else {
        double x = point[0];
        if (x < 0) x += kBaseMapSize;
        double row = std::fmod(kBaseMapSize - point[1], kBaseMapSize);
        // fmod keeps the sign of its first argument, so a y beyond 2^28 leaves a negative row:
        // 2^28 + 100 gives -100, which becomes 2^28 - 100.
        if (row < 0) row += kBaseMapSize;
        lon = 360.0 * (Clip(x, 0.0, kBaseMapSize - 1.0) / kBaseMapSize - 0.5);
        lat = LatitudeOfTopDownFraction(Clip(row, 0.0, kBaseMapSize - 1.0) / kBaseMapSize);
    }
    point[0] = lon;
    point[1] = lat;
}

double SelectSourceForView(BRVScene* scene, double point[2], double scale) {
    DataSourceTable& table = Sources();
    int chosen = 0;
    // A scale of 0 or less, or one from switchToLegacyScale up, goes straight to entry 0, which
    // also serves when no other entry fits.
    if (scale > 0.0 && scale < scene->switchToLegacyScale) {
        // Counts down, so where several entries cover the point the highest one wins.
        for (int i = kMaxDataSources - 1; i >= 1; --i) {
            const BRVDataSource& s = table.sources[i];
            if (s.path[0] == '\0') continue;
            // IsInSourceBounds knows only tile folders and returns 0 for a chart store, so this is
            // the one way a chart store beyond entry 0 can be chosen.
            const bool anyWhere =
                (scene->mode == kMode2d || scene->mode == kMode3d) && s.kind == kSourceChartStore;
            if (anyWhere || IsInSourceBounds(i, point)) {
                chosen = i;
                break;
            }
        }
    }
    double result = scale;
    const BRVDataSource& source = table.sources[chosen];
    if (chosen != 0) {
        LatLonToSceneBase(source.zone, source.hemisphere, point);
    } else {
        // Kept because the conversion overwrites point[1], while the ground resolution below still
        // needs the latitude.
        const double lat = point[1];
        MercatorLatLonToPixel(kBaseLevel, lat, point[0], &point[0], &point[1]);
        // Dividing by metres per pixel turns the scale into level-20 pixels: 1 becomes about 6.7
        // on the equator and 13.4 at 60 degrees.
        result = scale / MercatorGroundResolution(kBaseLevel, lat);
    }
    scene->currentSource = chosen;
    scene->baseZone = source.zone;
    scene->hemisphere = source.hemisphere;
    // May reread a tile folder or mark the entry as the current chart store. The result is not
    // used, so a failed check does not undo the choice.
    ValidateChartStore(chosen);
    return result;
}

double BilinearDepth(const short* grid, double x, double y) {
    constexpr int kSide = 257;
    // The last cell starts at 255 and has its far corner at 256, which is why 256 cells need 257
    // values a side.
    const int i = std::clamp(static_cast<int>(x), 0, 255);
    const int j = std::clamp(static_cast<int>(y), 0, 255);
    const double fx = x - std::trunc(x), fy = y - std::trunc(y);
    const int i1 = std::min(i + 1, 256), j1 = std::min(j + 1, 256);
    const double v00 = grid[j * kSide + i], v10 = grid[j1 * kSide + i];
    const double v01 = grid[j * kSide + i1], v11 = grid[j1 * kSide + i1];
    // Blends down the rows first, then across the columns. With v00 = 0, v10 = 16, v01 = 32, v11 =
    // 48 at x = 0.25, y = 0.5, left is 8, right is 40 and the result 16.
    const double left = v00 + (v10 - v00) * fy;
    const double right = v01 + (v11 - v01) * fy;
    return left + (right - left) * fx;
}

float DepthAtBasePoint(BRVScene* scene, const double point[2]) {
    // A point off the level-17 map (or not a number) lies in no tile.
    const double size = MapSize(17);
    const bool onMap = point[0] >= 0.0 && point[0] < size && point[1] >= 0.0 && point[1] < size;
    const int column = onMap ? static_cast<int>(point[0] / 256.0) : -1;
    const int row = onMap ? static_cast<int>(point[1] / 256.0) : -1;
    double x0 = 0, y0 = 0;
    // Any negative value means no depth. This one stands when the point is off the map or no grid
    // is returned, and its size never reaches the caller.
    double d = -8.0;
    if (const short* grid = onMap ? StoreDepthGrid(scene, column, row, &x0, &y0) : nullptr) {
        d = BilinearDepth(grid, point[0] - x0, point[1] - y0);
        if (d < 0) d *= 8.0;
    }
    if (d / 16.0 >= 0.0) {
        g_noDepthCounter = 0;
        return static_cast<float>(d / 16.0);
    }
    // Read before the counter moves, so the first miss after a depth returns 0, the same as a real
    // depth of 0, and the next ones -0.001 and -0.002.
    const float ramp = static_cast<float>(g_noDepthCounter / 1000.0);
    --g_noDepthCounter;
    return ramp;
}

float DepthAtLatLon(BRVScene* scene, double latitude, double longitude) {
    double p[2];
    MercatorLatLonToPixel(17, latitude, longitude, &p[0], &p[1]);
    // The no-depth ramp is converted like a depth, so its steps come out as about -0.0003.
    return static_cast<float>(DepthAtBasePoint(scene, p) * kFeetToMetres);
}

int SampleProfileDepths(BRVScene* scene, double heading, double length, int offset, double latitude,
                        double longitude, int count, float** out) {
    *out = nullptr;
    if (count <= 0) return 0;
    // The block passes to the caller, who releases it with free. On a count of 0 or less, or when
    // memory runs out, *out stays null and the result is 0.
    float* pairs = static_cast<float*>(std::malloc(sizeof(float) * 2 * static_cast<size_t>(count)));
    if (!pairs) return 0;
    // Turns a compass heading, clockwise from north, into an angle counter-clockwise from east:
    // heading 90 gives 0, along x, and heading 0 gives 450, reduced to 90, along the northward y.
    // Headings above 450 come out negative and get a full turn added.
    double degrees = std::fmod(360.0 - (heading - 90.0), 360.0);
    if (degrees < 0) degrees += 360.0;
    const double angle = degrees * kDegToRad;
    double sx, sy;
    MercatorLatLonToPixel(17, latitude, longitude, &sx, &sy);
    // A single sample stands at the start.
    const double step = count > 1 ? length / (count - 1) : 0.0;
    const bool metres = Globals().depthUnits == 1;
    for (int i = 0; i < count; ++i) {
        const double p[2] = {sx + i * step * std::cos(angle), sy + i * step * std::sin(angle)};
        double depth = DepthAtBasePoint(scene, p);
        if (metres) depth *= kFeetToMetres;
        pairs[2 * i] = static_cast<float>(i * step);
        // The offset is added after the conversion, so it counts in the unit of the output, metres
        // or feet. It also shifts the no-depth values.
        pairs[2 * i + 1] = static_cast<float>(depth + offset);
    }
    *out = pairs;
    return count;
}

void ResetNoDepthCounter() {
    g_noDepthCounter = 0;
}

} // namespace scenovar
