/*
 * Picks the soundings in a box around the map centre out of the open document and the area's
 * records, turns them into decimetre positions with tide-corrected depths, and then filters them
 * as the settings ask. GatherSoundings fills the point list, and Prefilter afterwards works on
 * that list in place. Positions and depths are parallel arrays, so each removal has to shorten
 * both alike. Removals also keep the order of the points, because the decimation reads the list as
 * a track. The outlier test uses the two grids as scratch space and overwrites them, while the
 * cone filter changes depths but removes nothing.
 */
#include "engine/sounding_gathering.h"

#include "engine/active_window.h"
#include "engine/coordinates.h"
#include "engine/filter_kernels.h"
#include "engine/tilt_service_codes.h"
#include "platform/huge_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace gathering {

namespace {

// Used for the cone angles only; positions go through coords::kPi. Another value here shifts the
// footprint radius, and with it the gather box, as well as the reach of the cone filter.
constexpr double kPi = 3.14;

// Mode 0 ignores the offset, but the clamp at zero holds in both modes: a depth of 1.2 with an
// offset of -1.5 becomes 0, not -0.3.
double TideCorrected(double depth, const GatherSettings& s) {
    const double d = s.tideMode == 0 ? depth : depth + s.tideOffset;
    return d < 0 ? 0.0 : d;
}

//! Keeps point 0 and every later point whose depth is not the drop marker.
void Compact(PointList& points) {
    // Point 0 is kept without a look at its depth, since it is the first anchor of the decimation
    // and is never marked. An empty list stays empty.
    std::size_t out = points.xy.empty() ? 0 : 1;
    for (std::size_t i = 1; i < points.xy.size(); ++i) {
        if (points.depth[i] == kDropMarker) continue;
        points.xy[out] = points.xy[i];
        points.depth[out] = points.depth[i];
        ++out;
    }
    points.xy.resize(out);
    points.depth.resize(out);
}

//! Keeps the points for which keep(i) holds, in order.
template <class Keep>
void RemoveUnless(PointList& points, Keep keep) {
    // out never runs ahead of i, so keep(i) may read the same list while it is being compacted:
    // entry i is still untouched when it is tested.
    std::size_t out = 0;
    for (std::size_t i = 0; i < points.xy.size(); ++i) {
        if (!keep(i)) continue;
        points.xy[out] = points.xy[i];
        points.depth[out] = points.depth[i];
        ++out;
    }
    points.xy.resize(out);
    points.depth.resize(out);
}

//! Appends the records of `records` inside `box`, in order, converted to decimetres around the
//! map centre with the tide offset. The records are taken a block at a time: their positions are
//! gathered without a branch per record and converted together.
template <class Records>
void GatherInside(const Records& records, const GatherBox& box, const GatherSettings& s,
                  PointList* points) {
    // The block size bounds the stack arrays. m is at most i - at, so the unconditional writes
    // stay within the 256 slots.
    constexpr std::size_t kBlock = 256;
    double lat[kBlock], lon[kBlock], depth[kBlock];
    IntPoint xy[kBlock];
    const std::size_t count = records.size();
    for (std::size_t at = 0; at < count; at += kBlock) {
        const std::size_t end = std::min(count, at + kBlock);
        std::size_t m = 0;
        for (std::size_t i = at; i < end; ++i) {
            const auto& r = records[i];
            // Written whatever the test says; only a record inside moves on to the next slot.
            lat[m] = r.lat;
            lon[m] = r.lon;
            depth[m] = TideCorrected(r.depth, s);
            m += box.Contains(r.lat, r.lon) ? 1 : 0;
        }
        // Only the first m slots hold accepted records. The slot after them may carry a rejected
        // one, which is left out here and in both inserts.
        coords::LatLonToLocalMany(lat, lon, m, s.origin.lat, s.origin.lon, 10, xy);
        points->xy.insert(points->xy.end(), xy, xy + m);
        points->depth.insert(points->depth.end(), depth, depth + m);
    }
}

} // namespace

// Radius in metres of the cone's footprint, taken for a depth of at least 200. The half angle is
// an integer division, so 21 degrees counts as 20. Example: angle 20 and maxDepth 100 give sin(10
// degrees) x 200 = 34.7, cut to 34.
int FootprintRadius(int coneAngle, int maxDepth) {
    return static_cast<int>(std::sin((coneAngle / 2) * kPi / 180.0) * std::max(maxDepth, 200));
}

GatherBox MakeGatherBox(const CKvrData& origin, int halfSideMetres) {
    GatherBox box;
    box.lat0 = origin.lat;
    box.lon0 = origin.lon;
    // Multiplied in 64 bits, so a large half side cannot overflow an int.
    const double h180 = static_cast<double>(static_cast<int64_t>(halfSideMetres) * 180);
    box.dlat = h180 / coords::kMetresPer180Deg;
    // A degree of longitude shrinks with the cosine of the latitude, so the box needs more of
    // them: at 60 degrees dlon is twice dlat.
    box.dlon = h180 / (std::cos(origin.lat * coords::kPi / 180.0) * coords::kMetresPer180Deg);
    return box;
}

// A null document, one with fewer than two records, or a marker line (kinds 1005 and 1006) adds no
// soundings. The kind is read from the first record alone, so the size test must come first.
bool DocumentContributes(const CBvDataArray* document) {
    if (!document || document->GetSize() < 2) return false;
    const int quality = (*document)[0].quality;
    return quality != 1005 && quality != 1006;
}

void GatherSoundings(const CBvDataArray* document, const CBvDataResArray& area,
                     const GatherSettings& s, PointList* points, AreaPositions* areaPositions) {
    points->Clear();
    // Half side in metres: half the grid, the cone's footprint and 40 m to spare, so that points
    // just off the map can still act on its edge. Example: gridSize 2001, angle 20 and maxDepth
    // 100 give 40 + 1000 + 34 = 1074.
    const int half = 40 + (s.gridSize - 1) / 2 + FootprintRadius(s.coneAngle, s.maxDepth);
    const GatherBox box = MakeGatherBox(s.origin, half);
    const std::size_t most = (document ? document->size() : 0) + area.size();
    platform::ReserveHugePages(points->xy, most);
    platform::ReserveHugePages(points->depth, most);
    if (DocumentContributes(document)) GatherInside(*document, box, s, points);
    // Document points come first in the list, so this count marks where the area's points begin.
    // Swapping the two gathering calls would break the copy below.
    const std::size_t fromDocument = points->xy.size();
    GatherInside(area, box, s, points);
    if (areaPositions) {
        areaPositions->box = box;
        areaPositions->origin = s.origin;
        areaPositions->xy.clear();
        platform::ReserveHugePages(areaPositions->xy, points->xy.size() - fromDocument);
        // Copied before any prefilter has run, so these are the positions of all the area records
        // in the box, including those that Prefilter later removes.
        areaPositions->xy.assign(points->xy.begin() + static_cast<std::ptrdiff_t>(fromDocument),
                                 points->xy.end());
    }
}

// The limits are metres when metricDepth is set and feet otherwise: 100 becomes 30.48 m. Depths
// exactly on a limit stay.
void ApplyRangeLimit(PointList& points, int maxDepth, int minDepth, int metricDepth) {
    const double unit = metricDepth ? 1.0 : 0.3048;
    const double maxD = maxDepth * unit, minD = minDepth * unit;
    RemoveUnless(points, [&](std::size_t i) {
        const double d = points.depth[i];
        return !(d > maxD) && !(d < minD);
    });
}

// Thins the track by stretching a straight line from an anchor to each later point in turn. While
// the points between fit the line, the stop moves on; once one does not, or the line exceeds 10 m,
// the point before the stop becomes the new anchor and those between the two anchors are dropped.
void DecimateTrack(PointList& points) {
    const int count = points.Size();
    std::vector<IntPoint>& p = points.xy;
    std::vector<double>& depth = points.depth;
    auto drop = [&](int from, int to) { // inclusive
        for (int i = from; i <= to; ++i) depth[static_cast<std::size_t>(i)] = kDropMarker;
    };
    // along[i]: distance of point i from the current anchor, noted when i was the stop (the
    // anchor only ever moves to the point before the stop, so the notes stay valid).
    std::vector<double> along(static_cast<std::size_t>(count), 0.0);
    int anchor = 0;
    for (int stop = 1; stop < count; ++stop) {
        const IntPoint a = p[static_cast<std::size_t>(anchor)];
        const IntPoint b = p[static_cast<std::size_t>(stop)];
        const double bx = static_cast<double>(b.x) - a.x, by = static_cast<double>(b.y) - a.y;
        const double d = std::sqrt(bx * bx + by * by);
        along[static_cast<std::size_t>(stop)] = d;
        if (d > 100.0) {
            if (stop > anchor + 1) {
                // The range is empty when just one point lies between: with anchor 3 and stop 5
                // this is drop(4, 3), and point 4 becomes the anchor.
                drop(anchor + 1, stop - 2);
                anchor = stop - 1;
                const IntPoint n = p[static_cast<std::size_t>(anchor)];
                const double nx = static_cast<double>(b.x) - n.x,
                             ny = static_cast<double>(b.y) - n.y;
                // The stop now lies after a new anchor, so its noted distance has to be measured
                // again before the next stop reads it.
                along[static_cast<std::size_t>(stop)] = std::sqrt(nx * nx + ny * ny);
            } else {
                // The very next point is already more than 10 m away, so there is nothing to drop
                // and the line restarts from it.
                anchor = stop;
            }
            continue;
        }
        // A stop on the anchor gives the line no slope and no direction: nothing breaks it.
        if (stop <= anchor + 1 || d == 0.0) continue;
        const double da = depth[static_cast<std::size_t>(anchor)];
        const double slope = (depth[static_cast<std::size_t>(stop)] - da) / d;
        const double ux = bx / d, uy = by / d;
        bool broken = false;
        for (int i = anchor + 1; i < stop && !broken; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            const double dx = static_cast<double>(p[k].x) - a.x,
                         dy = static_cast<double>(p[k].y) - a.y;
            // The depth test is one-sided: only a point more than 0.5 m shallower than the line
            // breaks it. With 4 m at the anchor and 6 m at a stop 80 dm away, the line is at 5 m
            // halfway, so 4.4 m breaks it and 5.8 m does not. The second test limits the sideways
            // distance to 5 dm.
            broken = along[k] * slope - (depth[k] - da) > 0.5 || std::fabs(ux * dy - uy * dx) > 5.0;
        }
        if (broken) {
            drop(anchor + 1, stop - 2);
            anchor = stop - 1;
            const IntPoint n = p[static_cast<std::size_t>(anchor)];
            const double nx = static_cast<double>(b.x) - n.x, ny = static_cast<double>(b.y) - n.y;
            along[static_cast<std::size_t>(stop)] = std::sqrt(nx * nx + ny * ny);
        }
    }
    Compact(points);
}

// Removes points that are much shallower than a coarse surface laid through the deepest points
// nearby. The point must reach k tenths of that surface's depth to stay. Both grids are cleared
// first and must have the same size.
void RejectShallowOutliers(PointList& points, int k, CMapGrid& work, CMapGrid& depth) {
    const int n = work.Size();
    const int h = (n - 1) / 2;
    work.Fill(MAPGRID_EMPTY);
    depth.Fill(MAPGRID_EMPTY);

    // Coarse nodes every 5 cells: the number of points and the deepest of them.
    int minR = std::numeric_limits<int>::max(), maxR = -1;
    int minC = std::numeric_limits<int>::max(), maxC = -1;
    for (std::size_t i = 0; i < points.xy.size(); ++i) {
        const IntPoint q = points.xy[i];
        // Rounds to the nearest node, 50 dm apart, with x giving the row. For h = 100, x = -980
        // gives 45 / 50 = 0 and row 0, while x = -974 gives 51 / 50 = 1 and row 5.
        const int r = 5 * static_cast<int>((static_cast<int64_t>(q.x) + 10 * h + 25) / 50);
        const int c = 5 * static_cast<int>((static_cast<int64_t>(q.y) + 10 * h + 25) / 50);
        if (r < 0 || r >= n || c < 0 || c >= n) continue;
        int32_t& count = work[r][c];
        count = count < 0 ? 1 : count + 1;
        const double cm = std::trunc(points.depth[i] * 100.0);
        // Clamped before the cast, because converting a double beyond the int32_t range is
        // undefined.
        const int32_t v = cm >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(std::max(cm, -1.0));
        depth[r][c] = std::max(depth[r][c], v);
        minR = std::min(minR, r), maxR = std::max(maxR, r);
        minC = std::min(minC, c), maxC = std::max(maxC, c);
    }
    if (maxR < 0) return; // no point in the grid: nothing to compare with

    for (int r = minR; r <= maxR; r += 5)
        for (int c = minC; c <= maxC; c += 5) {
            if (work[r][c] < 1) depth[r][c] = MAPGRID_EMPTY;
            // The counts have served their purpose and must go, or they would stand among the
            // interpolated depths in cells that the next loop does not write.
            work[r][c] = MAPGRID_EMPTY;
        }

    // Pyramid interpolation of each 5 x 5 block between four nodes into the work grid.
    for (int r = minR; r < maxR; r += 5)
        for (int c = minC; c < maxC; c += 5) {
            // Corners are read from depth and results go to work, so no block sees another block's
            // output.
            const int32_t corner[4] = {depth[r][c], depth[r][c + 5], depth[r + 5][c],
                                       depth[r + 5][c + 5]};
            if (corner[0] < 0 && corner[1] < 0 && corner[2] < 0 && corner[3] < 0) continue;
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 5; ++j) {
                    // Each weight falls from 5 at its own corner to 0 at the far edges. At i = 1,
                    // j = 2 the weights are 3, 2, 1 and 1; with corners 1000, 800, empty and 600
                    // the cell gets 5200 / 6 = 866.
                    const int weight[4] = {5 - std::max(i, j), 5 - std::max(i, 5 - j),
                                           5 - std::max(5 - i, j), 5 - std::max(5 - i, 5 - j)};
                    int64_t sum = 0, weights = 0;
                    for (int q = 0; q < 4; ++q)
                        if (corner[q] >= 0) {
                            sum += static_cast<int64_t>(corner[q]) * weight[q];
                            weights += weight[q];
                        }
                    work[r + i][c + j] =
                        weights < 1 ? MAPGRID_EMPTY : static_cast<int32_t>(sum / weights);
                }
        }
    filterkernels::PlaneFill4Loose(work, depth, ActiveWindow{minR, maxR + 1, minC, maxC + 1});

    RemoveUnless(points, [&](std::size_t i) {
        const IntPoint q = points.xy[i];
        const int64_t r = (static_cast<int64_t>(q.x) + 10 * h + 5) / 10;
        const int64_t c = (static_cast<int64_t>(q.y) + 10 * h + 5) / 10;
        // Points outside the grid have no surface to compare with and are kept.
        if (r < 0 || r >= n || c < 0 || c >= n) return true;
        const double mm = std::trunc(points.depth[i] * 1000.0);
        // Millimetres are compared with centimetres times k, which makes k count tenths. With k =
        // 3 and a surface at 1000 cm the limit is 3000 mm: 2.9 m goes, 3.1 m stays. Empty cells
        // are negative, so no depth of 0 or more falls below them.
        return !(mm < static_cast<double>(depth[static_cast<int>(r)][static_cast<int>(c)]) * k);
    });
}

// Deepens each point that lies within the cone of a deeper sounding nearby, and never makes one
// shallower. Tiles, and buckets inside them, only narrow the search for neighbours.
void ConePrefilter(PointList& points, int coneAngle, int maxDepth) {
    const int count = points.Size();
    if (count == 0) return;
    // Cone radius in decimetres per metre of depth: about 1.76 for a 20 degree cone. With an angle
    // of 0 nothing is in reach and the depths stay as they are.
    const double t = 10.0 * std::tan(coneAngle * 0.5 * kPi / 180.0);
    const std::vector<IntPoint>& p = points.xy;
    const std::vector<double>& depth = points.depth;

    int64_t minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const IntPoint& q : p) {
        minX = std::min<int64_t>(minX, q.x), maxX = std::max<int64_t>(maxX, q.x);
        minY = std::min<int64_t>(minY, q.y), maxY = std::max<int64_t>(maxY, q.y);
    }
    constexpr int64_t kTile = 1500;
    const int64_t tilesX = (maxX - minX + 1) / kTile + 1;
    const int64_t tilesY = (maxY - minY + 1) / kTile + 1;
    const int64_t margin = 10 * static_cast<int64_t>(FootprintRadius(coneAngle, maxDepth));

    // Points by tile (counting sort), so that a tile finds its inner and outer lists without
    // scanning every point.
    const std::size_t tileCount = static_cast<std::size_t>(tilesX * tilesY);
    std::vector<int> tileStart(tileCount + 1, 0), byTile(static_cast<std::size_t>(count));
    auto tileOf = [&](const IntPoint& q) {
        return static_cast<std::size_t>(((q.x - minX) / kTile) * tilesY + (q.y - minY) / kTile);
    };
    // Counts are stored one slot up, so after the running sum tileStart[t] and tileStart[t + 1]
    // bound the entries of tile t in byTile.
    for (const IntPoint& q : p) ++tileStart[tileOf(q) + 1];
    for (std::size_t i = 0; i < tileCount; ++i) tileStart[i + 1] += tileStart[i];
    {
        // A copy of the starts serves as write cursors, which leaves tileStart intact for the
        // lookups below.
        std::vector<int> fill(tileStart.begin(), tileStart.end() - 1);
        for (int i = 0; i < count; ++i)
            byTile[static_cast<std::size_t>(fill[tileOf(p[static_cast<std::size_t>(i)])]++)] = i;
    }

    // Results go to a copy, so every point is compared with the original depths and the order of
    // the tiles does not matter. Points of skipped tiles keep their depth through this copy.
    std::vector<double> out(depth);
    // The margin rounded up to whole tiles: 340 dm gives 1, and 0 gives 0.
    const int64_t reachTiles = (margin + kTile - 1) / kTile;
    std::vector<int> outer;
    std::vector<int> bucketStart, bucketed;
    for (int64_t tx = 0; tx < tilesX; ++tx)
        for (int64_t ty = 0; ty < tilesY; ++ty) {
            const std::size_t tile = static_cast<std::size_t>(tx * tilesY + ty);
            if (tileStart[tile] == tileStart[tile + 1]) continue;
            const int64_t x0 = minX + kTile * tx, y0 = minY + kTile * ty;
            const int64_t ox0 = x0 - margin, ox1 = x0 + kTile + margin; // upper ends exclusive
            const int64_t oy0 = y0 - margin, oy1 = y0 + kTile + margin;

            // The outer list: the points inside the tile widened by the margin.
            outer.clear();
            double deepest = 0.0;
            for (int64_t nx = std::max<int64_t>(0, tx - reachTiles);
                 nx <= std::min(tilesX - 1, tx + reachTiles); ++nx)
                for (int64_t ny = std::max<int64_t>(0, ty - reachTiles);
                     ny <= std::min(tilesY - 1, ty + reachTiles); ++ny) {
                    const std::size_t nt = static_cast<std::size_t>(nx * tilesY + ny);
                    for (int k = tileStart[nt]; k < tileStart[nt + 1]; ++k) {
                        const int j = byTile[static_cast<std::size_t>(k)];
                        const IntPoint q = p[static_cast<std::size_t>(j)];
                        if (q.x < ox0 || q.x >= ox1 || q.y < oy0 || q.y >= oy1) continue;
                        const double dj = depth[static_cast<std::size_t>(j)];
                        if (!(dj > 0)) continue; // a point of depth 0 or less raises nothing
                        outer.push_back(j);
                        deepest = std::max(deepest, dj);
                    }
                }
            if (outer.empty()) continue;

            // Buckets over the outer list, at least as wide as the farthest reach t x D, so that
            // a point needs to look only at the 3 x 3 buckets around its own.
            const double reach = t * deepest;
            // The lower bound of 16 dm keeps the number of buckets down where all depths are
            // small. Example: a deepest point of 30 m in a 20 degree cone reaches 52.9 dm, so the
            // side is 54.
            const int64_t side = std::max<int64_t>(16, static_cast<int64_t>(std::ceil(reach)) + 1);
            const int64_t bx = (ox1 - ox0 + side - 1) / side, by = (oy1 - oy0 + side - 1) / side;
            const std::size_t buckets = static_cast<std::size_t>(bx * by);
            bucketStart.assign(buckets + 1, 0);
            bucketed.resize(outer.size());
            auto bucketOf = [&](int64_t x, int64_t y) {
                return static_cast<std::size_t>(((x - ox0) / side) * by + (y - oy0) / side);
            };
            for (int j : outer) {
                const IntPoint q = p[static_cast<std::size_t>(j)];
                ++bucketStart[bucketOf(q.x, q.y) + 1];
            }
            for (std::size_t b = 0; b < buckets; ++b) bucketStart[b + 1] += bucketStart[b];
            {
                std::vector<int> fill(bucketStart.begin(), bucketStart.end() - 1);
                for (int j : outer) {
                    const IntPoint q = p[static_cast<std::size_t>(j)];
                    bucketed[static_cast<std::size_t>(fill[bucketOf(q.x, q.y)]++)] = j;
                }
            }

            for (int k = tileStart[tile]; k < tileStart[tile + 1]; ++k) {
                const std::size_t i = static_cast<std::size_t>(byTile[static_cast<std::size_t>(k)]);
                const IntPoint pi = p[i];
                double best = depth[i];
                const int64_t cx = (pi.x - ox0) / side, cy = (pi.y - oy0) / side;
                for (int64_t ux = std::max<int64_t>(0, cx - 1); ux <= std::min(bx - 1, cx + 1);
                     ++ux)
                    for (int64_t uy = std::max<int64_t>(0, cy - 1); uy <= std::min(by - 1, cy + 1);
                         ++uy) {
                        const std::size_t b = static_cast<std::size_t>(ux * by + uy);
                        for (int m = bucketStart[b]; m < bucketStart[b + 1]; ++m) {
                            const std::size_t j =
                                static_cast<std::size_t>(bucketed[static_cast<std::size_t>(m)]);
                            const double dj = depth[j];
                            const double r = t * dj;
                            const double dx = static_cast<double>(p[j].x) - pi.x;
                            const double dy = static_cast<double>(p[j].y) - pi.y;
                            // A cheap box test ahead of the circle. The point itself also passes,
                            // but the formula then only returns its own depth.
                            if (!(std::fabs(dx) < r) || !(std::fabs(dy) < r)) continue;
                            const double d2 = dx * dx + dy * dy;
                            if (!(d2 < dj * dj * t * t)) continue;
                            // Twice the neighbour's depth less the slant distance to it; d2 / 100
                            // turns square decimetres into square metres. Example: a 20 m sounding
                            // 30 dm away gives 40 - sqrt(409) = 19.78, so a point of 18 m there
                            // becomes 19.78 m.
                            best = std::max(best, 2.0 * dj - std::sqrt(dj * dj + d2 / 100.0));
                        }
                    }
                out[i] = best;
            }
        }
    points.depth = std::move(out);
}

// Runs the chosen filters in a fixed order. The range limit goes first, so its removals count
// towards the size test below and the later steps never see those points.
void Prefilter(PointList& points, const GatherSettings& s, CMapGrid& work, CMapGrid& depth) {
    if (s.mapRangeLimit) ApplyRangeLimit(points, s.maxDepth, s.minDepth, s.metricDepth);
    // A long list is thinned before the costlier steps, a shorter one only after them. The choice
    // affects the result, since the cone filter changes the depths that the decimation compares.
    const bool decimateFirst = s.mapDecimate && points.Size() >= kDecimateFirstCount;
    if (decimateFirst) DecimateTrack(points);
    int index = 0;
    if (tilt::Is(s.tilt, tilt::Service::OutlierTest, &index))
        RejectShallowOutliers(points, index + 1, work, depth);
    if (s.preFilter) ConePrefilter(points, s.coneAngle, s.maxDepth);
    if (s.mapDecimate && !decimateFirst) DecimateTrack(points);
}

} // namespace gathering
