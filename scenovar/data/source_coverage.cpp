/*
 * Turns the rectangles of one tile index file into a source's coverage box of latitude and
 * longitude, written into its record in the shared Sources() table. The add flag picks the index
 * level, and the base coordinates are converted point by point. Without a zone, the corners of
 * each rectangle are converted; with one, the rectangles are first merged and the merged box is
 * sampled at its edge midpoints and corners. The source's folder, prefix, zone, hemisphere and
 * levels must be filled in before the call.
 */
#include "scenovar/data/source_coverage.h"

#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/tile_index.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace scenovar {

namespace {

// The rectangles of the tile index file of level index n of the source: 0 when the level does
// not exist.
int ReadLevelRects(const BRVDataSource& s, int n, TileIndexRect rects[kMaxTileIndexRecords]) {
    // The index is checked against the source's own level count and the table limit before it
    // selects a levelId, so a level out of range looks like a file without rectangles.
    if (n < 0 || n >= s.levelCount || n >= kMaxGridLevels) return 0;
    return ReadTileIndexRecords(TileIndexFileName(s.folder, s.prefix, s.levels[n].levelId), rects);
}

// Starts inverted, so the first value widened in sets both limits.
struct Box {
    float south = FLT_MAX, north = -FLT_MAX, west = FLT_MAX, east = -FLT_MAX;
    void WidenLat(double lat) {
        south = std::min(south, static_cast<float>(lat));
        north = std::max(north, static_cast<float>(lat));
    }
    void WidenLon(double lon) {
        west = std::min(west, static_cast<float>(lon));
        east = std::max(east, static_cast<float>(lon));
    }
};

// The pair is converted in place and comes back as longitude, then latitude.
void ToGeo(const BRVDataSource& s, double x, double y, double* lat, double* lon) {
    double p[2] = {x, y};
    BaseToGeoInPlace(s.zone, s.hemisphere, p);
    *lon = p[0];
    *lat = p[1];
}

} // namespace

void ComputeSourceCoverage(int source, int addFlag) {
    if (source < 0 || source >= kMaxDataSources) return;
    BRVDataSource& s = Sources().sources[source];
    int n = addFlag == kCoverageFineFlag ? 10 : 8;
    TileIndexRect rects[kMaxTileIndexRecords];
    int count = ReadLevelRects(s, n, rects);

    if (s.zone != 0 && source == 1) {
        // A single inverted rectangle: try the coarser index files.
        while (count == 1 && (rects[0].xmax < rects[0].xmin || rects[0].ymax < rects[0].ymin) &&
               n > 4) {
            // Stops at index 4, or at the first file that does not hold a single inverted
            // rectangle; a file with none leads to the default below.
            --n;
            count = ReadLevelRects(s, n, rects);
        }
    }
    if (count == 0) {
        // With a zone, the box falls back to nearly the whole world; without one, the coverage
        // keeps its earlier values.
        if (s.zone != 0) {
            s.coverage[0] = -85.0f;
            s.coverage[1] = 85.0f;
            s.coverage[2] = -180.0f;
            s.coverage[3] = 180.0f;
        }
        return;
    }

    Box box;
    double lat = 0, lon = 0;
    if (s.zone == 0) {
        for (int i = 0; i < count; ++i) {
            const TileIndexRect& r = rects[i];
            const double corners[4][2] = {{double(r.xmin), double(r.ymin)},
                                          {double(r.xmin), double(r.ymax)},
                                          {double(r.xmax), double(r.ymax)},
                                          {double(r.xmax), double(r.ymin)}};
            for (const auto& c : corners) {
                ToGeo(s, c[0], c[1], &lat, &lon);
                box.WidenLat(lat);
                box.WidenLon(lon);
            }
        }
    } else {
        int32_t x1 = rects[0].xmin, y1 = rects[0].ymin, x2 = rects[0].xmax, y2 = rects[0].ymax;
        for (int i = 1; i < count; ++i) {
            x1 = std::min(x1, rects[i].xmin);
            y1 = std::min(y1, rects[i].ymin);
            x2 = std::max(x2, rects[i].xmax);
            y2 = std::max(y2, rects[i].ymax);
        }
        // Halved in 64 bits: the sum of two extreme coordinates does not fit 32.
        const int64_t midX = (int64_t(x1) + x2) / 2, midY = (int64_t(y1) + y2) / 2;
        const double mids[4][2] = {{double(x1), double(midY)},
                                   {double(x2), double(midY)},
                                   {double(midX), double(y1)},
                                   {double(midX), double(y2)}};
        // Midpoints widen the box without a check, so it has limits even if every corner below is
        // rejected.
        for (const auto& m : mids) {
            ToGeo(s, m[0], m[1], &lat, &lon);
            box.WidenLat(lat);
            box.WidenLon(lon);
        }
        // Zone 31 gives 31 * 6 - 183 = 3 degrees east.
        const double centralMeridian = s.zone * 6.0 - 183.0;
        const double corners[4][2] = {{double(x1), double(y1)},
                                      {double(x1), double(y2)},
                                      {double(x2), double(y2)},
                                      {double(x2), double(y1)}};
        for (const auto& c : corners) {
            ToGeo(s, c[0], c[1], &lat, &lon);
            // Latitude and longitude are judged separately: a corner far from the central meridian
            // can still widen the latitude.
            if (std::fabs(lat) < 90.0) box.WidenLat(lat);
            if (std::fabs(lon - centralMeridian) < 90.0) box.WidenLon(lon);
        }
    }
    s.coverage[0] = box.south;
    s.coverage[1] = box.north;
    s.coverage[2] = box.west;
    s.coverage[3] = box.east;
}

} // namespace scenovar
