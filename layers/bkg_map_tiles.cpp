// The background map's ground offsets, box test and web-Mercator tile maths, and the planning
// of the tile set that covers a view.
#include "layers/bkg_map.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// (Its own name: a unity batch may hold bkg_map.cpp, which has a kDegPerRad of its own.)
constexpr double kTileDegPerRad = 57.29577951308;
constexpr double kPiGround = 3.1416;              // ground distances
constexpr double kMetresPer180 = 20011992.0;      // metres per 180 degrees, with pi as 3.1416
constexpr double kTilePi = 3.141592653589793;         // tiles
constexpr double kQuarterTurn = 1.5707963267948966; // tiles
constexpr double kInvTwoPi = 0.15915494309189535;
constexpr double kEccentricitySquared = 0.006694380004260925;
constexpr double kMetresPerDegree = 111120.0;

//! 2 to the power n by repeated squaring; negative powers through the reciprocal.
double PowerOfTwo(int n) {
    const bool negative = n < 0;
    unsigned e = negative ? static_cast<unsigned>(-static_cast<long long>(n))
                          : static_cast<unsigned>(n);
    double result = 1.0, base = 2.0;
    while (e) {
        if (e & 1u) result *= base;
        base *= base;
        e >>= 1;
    }
    return negative ? 1.0 / result : result;
}

double Eccentricity() {
    return std::sqrt(kEccentricitySquared);
}

} // namespace

double StringToDouble(std::string_view text) {
    double value = 0.0;
    return platform::ParseDoublePrefixC(text, &value) ? value : 0.0;
}

CKvrData CBkgMap::OffsetPosition(const CKvrData& centre, double dx, double dy, double scale) {
    CKvrData p;
    const double cosLat = std::cos(centre.lat * kPiGround / 180.0);
    if (scale != 0.0) {
        p.lat = centre.lat - dy * 180.0 / (scale * kMetresPer180);
        p.lon = centre.lon + dx * 180.0 / (cosLat * scale * kMetresPer180);
    } else {
        p.lat = centre.lat + dy * 180.0 / kMetresPer180;
        p.lon = centre.lon + dx * 180.0 / (cosLat * kMetresPer180);
    }
    return p;
}

// The edges of area are lat, lon, aux1 and aux2 as north, west, east and south. Each axis is
// tested for area lying inside the box or one of the box's edges lying inside area. The
// comparisons are strict, so ranges that only touch, such as 10 to 20 and 20 to 30, do not count.
bool CBkgMap::BoxesOverlap(const CKvrData& area, const CKvrData& nw, const CKvrData& se) {
    const double north = area.lat, west = area.lon, east = area.aux1, south = area.aux2;
    const bool columns = (nw.lon < west && east < se.lon) || (west < nw.lon && nw.lon < east) ||
                         (west < se.lon && se.lon < east);
    const bool rows = (se.lat < south && north < nw.lat) || (south < nw.lat && nw.lat < north) ||
                      (south < se.lat && se.lat < north);
    return columns && rows;
}

// --- Tiles ---------------------------------------------------------------------------------------

void CBkgMap::LatLonToTile(const CKvrData& position, int zoom, double* x, double* y) const {
    // Half the grid's width, which is 2^zoom tiles. The results are in tiles: the whole part names
    // the tile, the fraction the place inside it. At zoom 3 longitude 45 gives x = 4 * 1.25 = 5.
    const double half = PowerOfTwo(zoom - 1);
    const double phi = position.lat * kTilePi / 180.0;
    const double s = std::sin(phi);
    double psiOverPi;
    if (EllipsoidalTiles()) {
        const double e = Eccentricity();
        const double psi = -std::log(std::tan((kQuarterTurn - phi) * 0.5) /
                                     std::pow((1.0 - e * s) / (1.0 + e * s), e / 2.0));
        psiOverPi = psi / kTilePi;
    } else {
        // The logarithm is twice the Mercator ordinate, hence 1 / (2 pi). At a pole it is
        // infinite, which LayOutTileGrid rejects.
        psiOverPi = std::log((1.0 + s) / (1.0 - s)) * kInvTwoPi;
    }
    *x = half * (position.lon / 180.0 + 1.0);
    *y = half * (1.0 - psiOverPi);
}

void CBkgMap::TileToLatLon(CKvrData* position, int zoom, double x, double y) const {
    const double half = PowerOfTwo(zoom - 1);
    position->lon = (x / half - 1.0) * 180.0;
    // Runs from 1 at the grid's top edge through 0 at the equator to -1 at the bottom.
    const double v = 1.0 - y / half;
    if (EllipsoidalTiles()) {
        const double e = Eccentricity();
        const double t = std::exp(-kTilePi * v);
        // The ellipsoid has no closed inverse, so this starts from the sphere's latitude and
        // refines it until a round changes it by at most 1e-9 radian, under a centimetre on the
        // ground, or 15 rounds are done.
        double phi = kQuarterTurn - 2.0 * std::atan(t);
        for (int i = 0; i < 15; ++i) {
            const double s = std::sin(phi);
            const double next =
                kQuarterTurn - 2.0 * std::atan(t * std::pow((1.0 - e * s) / (1.0 + e * s), e / 2.0));
            const double change = std::fabs(next - phi);
            phi = next;
            if (change <= 1e-9) break;
        }
        position->lat = phi * kTileDegPerRad;
    } else {
        const double w = std::exp(2.0 * kTilePi * v);
        // tanh(pi v) as (w - 1) / (w + 1); at the poles w overflows and the limit is 1.
        const double t = std::isinf(w) ? 1.0 : (w - 1.0) / (w + 1.0);
        position->lat = std::asin(t) * kTileDegPerRad;
    }
}

// Measures the scale by moving the position about a metre north and east and comparing tile
// coordinates, with 256 pixels to a tile. The result doubles with each zoom step and grows towards
// the poles.
void CBkgMap::PixelsPerMetre(const CKvrData& position, int zoom, double* east,
                             double* north) const {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    LatLonToTile(position, zoom, &x0, &y0);
    CKvrData moved = position;
    moved.lat = position.lat + 1.0 / kMetresPerDegree;
    moved.lon = position.lon + 1.0 / (std::cos(position.lat * kTilePi / 180.0) * kMetresPerDegree);
    LatLonToTile(moved, zoom, &x1, &y1);
    *east = std::fabs(x1 - x0) * 256.0;
    *north = std::fabs(y1 - y0) * 256.0;
}

CKvrData CBkgMap::TileAreaExtent(const CKvrData& centre) const {
    const int zoom = centre.quality;
    double x = 0.0, y = 0.0;
    LatLonToTile(centre, zoom, &x, &y);
    // The side attr is in pixels, and the extent runs between the centres of its first and last
    // pixel: 513 pixels give 512 / 2 / 256 = 1 tile each way.
    const double h = (centre.attr - 1) * 0.5 / 256.0;
    CKvrData nw, se;
    TileToLatLon(&nw, zoom, x - h, y - h);
    TileToLatLon(&se, zoom, x + h, y + h);
    CKvrData extent;
    extent.attr = centre.attr;
    extent.quality = centre.quality;
    extent.lat = nw.lat;
    extent.lon = nw.lon;
    extent.aux1 = se.lon;
    extent.aux2 = se.lat;
    return extent;
}

CKvrData CBkgMap::TileExtent(const CKvrData& tile) const {
    const int zoom = tile.quality;
    CKvrData nw, se;
    TileToLatLon(&nw, zoom, tile.aux1, tile.aux2);
    TileToLatLon(&se, zoom, tile.aux1 + 1.0, tile.aux2 + 1.0);
    CKvrData extent;
    extent.attr = tile.attr;
    extent.quality = zoom;
    extent.lat = nw.lat;
    extent.lon = nw.lon;
    extent.aux1 = se.lon;
    extent.aux2 = se.lat;
    return extent;
}

uint64_t CBkgMap::TileKey(int zoom, int64_t x, int64_t y) {
    // Eight bits of zoom come first, then 28 each for column and row. The mask keeps a negative
    // column or row from spilling into the bits above.
    constexpr uint64_t kMask28 = (uint64_t{1} << 28) - 1;
    return (static_cast<uint64_t>(zoom) << 56) | ((static_cast<uint64_t>(x) & kMask28) << 28) |
           (static_cast<uint64_t>(y) & kMask28);
}

void CBkgMap::SetPendingLocked(const CKvrData& viewExtent, const CKvrData& viewCentre,
                               double pixelsPerMetre) {
    CKvrData extent = viewExtent;
    // Both sizes are taken before the widening, so each side grows by a tenth of the view itself:
    // a height of 1.0 degree becomes 1.2.
    const double height = viewExtent.lat - viewExtent.aux2;
    const double width = viewExtent.aux1 - viewExtent.lon;
    extent.lat += height / 10.0;
    extent.aux2 -= height / 10.0;
    extent.lon -= width / 10.0;
    extent.aux1 += width / 10.0;
    m_pending.extent = extent;
    for (int zoom = m_maxFitZoom; zoom >= 2; --zoom) {
        double east = 0.0, north = 0.0;
        PixelsPerMetre(viewCentre, zoom, &east, &north);
        if (east < pixelsPerMetre) {
            m_pending.zoom = zoom;
            m_pending.pixelsPerMetre = east;
            break;
        }
    }
}

void CBkgMap::PlanTileSet(const CKvrData& viewExtent, const CKvrData& viewCentre,
                          double pixelsPerMetre) {
    // One lock covers planning, checking and committing, so no other holder of the mutex sees a
    // half-built set. The Locked variants are used because the plain ones take the mutex
    // themselves. An incomplete set leaves the current one in place.
    std::lock_guard lock(m_tileMutex);
    SetPendingLocked(viewExtent, viewCentre, pixelsPerMetre);
    if (BuildTileSetLocked() == 1) CommitTileSetLocked();
}

// Returns how many of the tiles have a cached file, or -1 when none can be laid out. The caller
// holds m_tileMutex, as m_tileFiles is read here.
int CBkgMap::LayOutTileGrid(BkgTileSet& set) {
    const int zoom = set.zoom;
    CKvrData nw, se;
    nw.lat = set.extent.lat;
    nw.lon = set.extent.lon;
    se.lat = set.extent.aux2;
    se.lon = set.extent.aux1;
    double xnw = 0.0, ynw = 0.0, xse = 0.0, yse = 0.0;
    LatLonToTile(nw, zoom, &xnw, &ynw);
    LatLonToTile(se, zoom, &xse, &yse);
    // Beyond the tile grid (or not a number) nothing can be laid out.
    const double limit = PowerOfTwo(std::max(zoom, 0)) + 1.0;
    for (double v : {xnw, ynw, xse, yse})
        if (!std::isfinite(v) || std::fabs(v) > limit) return -1;
    int64_t x0 = static_cast<int64_t>(std::trunc(xnw));
    int64_t y0 = static_cast<int64_t>(std::trunc(ynw));
    const int64_t w = static_cast<int64_t>(std::trunc(xse)) - x0 + 1;
    const int64_t h = static_cast<int64_t>(std::trunc(yse)) - y0 + 1;
    // The set is made square by extending the shorter side. Columns 5 to 8 and rows 3 to 4 give w
    // = 4, h = 2 and n = 4, and y0 moves from 3 to 2, so rows 2 to 5 are used.
    const int64_t n = std::max(w, h);
    // A set this large is no view's: it would hold more tiles than any screen shows.
    if (n < 1 || n > kMaxTilesPerSide) return -1;
    if (h < w) y0 = std::max<int64_t>(0, y0 - (w - h) / 2);
    if (w < h) x0 = std::max<int64_t>(0, x0 - (h - w) / 2);

    // The extent grows to the outer edges of the tiles, so it matches the square exactly; x0 + n
    // is the far edge of the last column.
    CKvrData corner;
    TileToLatLon(&corner, zoom, static_cast<double>(x0), static_cast<double>(y0));
    set.extent.lat = corner.lat;
    set.extent.lon = corner.lon;
    TileToLatLon(&corner, zoom, static_cast<double>(x0 + n), static_cast<double>(y0 + n));
    set.extent.aux2 = corner.lat;
    set.extent.aux1 = corner.lon;

    set.tiles.clear();
    set.tileExtents.clear();
    int found = 0;
    // A layout cut short by m_cancel holds fewer than n * n tiles, so BuildTileSetLocked does not
    // take it as complete. Going row by row puts column c of row r at index r * n + c in both
    // lists.
    for (int64_t y = y0; y < y0 + n && !m_cancel; ++y) {
        for (int64_t x = x0; x < x0 + n && !m_cancel; ++x) {
            CKvrData tile;
            TileToLatLon(&tile, zoom, static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5);
            tile.attr = 256;
            tile.quality = zoom;
            tile.aux1 = static_cast<double>(x);
            tile.aux2 = static_cast<double>(y);
            tile.depth = -1.0;
            CKvrData tileExtent = TileExtent(tile);
            const auto cached = m_tileFiles.find(TileKey(zoom, x, y));
            if (cached != m_tileFiles.end()) {
                tile.depth = 1.0;
                // Replaces the zoom set by TileExtent with the value stored for the cached file.
                tileExtent.quality = cached->second;
                ++found;
            }
            set.tiles.push_back(tile);
            set.tileExtents.push_back(tileExtent);
        }
    }
    set.perSide = static_cast<int>(n);
    return found;
}

int CBkgMap::BuildTileSet() {
    std::lock_guard lock(m_tileMutex);
    return BuildTileSetLocked();
}

int CBkgMap::BuildTileSetLocked() {
    // LayOutTileGrid overwrites perSide even for an incomplete set, so the former count is saved
    // first.
    const int perSide = m_pending.perSide;
    const int found = LayOutTileGrid(m_pending);
    if (found < 0) {
        m_pending.perSide = perSide;
        return 0;
    }
    const int n = m_pending.perSide;
    // With n = 4, 15 tiles found are not enough. The lists stay filled, and a depth of -1 tells
    // which tiles have no file yet.
    if (found != n * n) {
        m_pending.perSide = perSide; // the pending set keeps its count until it is complete
        return 0;
    }
    m_pending.ready = 1;
    return 1;
}

void CBkgMap::CommitTileSet() {
    std::lock_guard lock(m_tileMutex);
    CommitTileSetLocked();
}

// The caller holds the lock and has a complete pending set, as ready is not tested here. The lists
// are copied, so the pending set keeps its tiles.
void CBkgMap::CommitTileSetLocked() {
    m_current.perSide = m_pending.perSide;
    m_current.extent = m_pending.extent;
    m_current.tiles = m_pending.tiles;
    m_current.tileExtents = m_pending.tileExtents;
    m_current.zoom = m_pending.zoom;
    m_current.pixelsPerMetre = m_pending.pixelsPerMetre;
    m_current.ready = 1;
    m_pending.ready = 0;
}
