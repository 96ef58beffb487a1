// Shorelines of the chart card for the map area: the card delivers its shoreline tile by tile in
// many short pieces; they are joined into long lines, tested for being closed, smoothed, cleaned
// and thinned, and appended to an area's line arrays as shore lines of depth 0.
//
// Distances and offsets use a sphere of radius 6,370,000 m with pi taken as 3.1416.
// Line arrays: the points of all lines back to back, and the boundaries 0, then one past the
// last point of each line; a line's first point carries its code (1001 open, 1003 closed).
#pragma once

#include "app/records.h"
#include "engine/coordinates.h"
#include "platform/types.h"

#include <cmath>

class CardShorelineSource;

namespace cardshore {

//! Metres between two positions; the cosine is taken at p's latitude.
template <class P, class Q>
double PointDistance(const P& p, const Q& q);

//! A default position moved from base by whole metres east and south.
CKvrData OffsetPosition(const CKvrData& base, int east, int south);

//! Offset of p from ref: metres (east, north) for scale 0, else (east, south) times the scale;
//! each value rounded half away from zero.
template <class P, class R>
IntPoint LocalOffset(const P& p, const R& ref, double scale) {
    return coords::LatLonToLocal(p.lat, p.lon, ref.lat, ref.lon, scale);
}

//! Smooths latitude and longitude of points first .. end - 1 in place: a forward and a backward
//! running mean of neighbours, wrapping at the ends of a closed line.
void SmoothLine(CBvDataLev1Array& points, int first, int end, bool closed);
//! Drops repeated points, a last point equal to the first, small crossings and short zigzags of
//! points first .. end - 1; returns the new count. The points behind it up to end stay.
int CleanLine(CBvDataLev1Array& points, int first, int end);
//! Marks the points that keep the line within 30 cm (velEast 1, depth 0; the others velEast 0)
//! and returns how many.
int MarkKeptPoints(CBvDataLev1Array& points, int first, int end);

//! Joining threshold in metres for a card scale code (20, 40, 80).
double JoinThreshold(int scaleCode);
//! Closing factor r for a card scale code: lines close below r x 10 m inside the grid, r x 3 m
//! otherwise.
int CloseFactor(int scaleCode);

//! Joins pieces (points back to back, counts) into finished lines (points and counts): closes
//! off the piece with the smallest own gap or joins the two nearest ends, whichever is shorter,
//! while one of them is below the threshold. A piece joins another only when the join is
//! shorter than both pieces' own closing gaps; pieces of fewer than 5 points never close here.
void JoinPieces(const CBvDataLev1Array& pieces, const CArray<int>& pieceCounts, double threshold,
                CBvDataLev1Array& lines, CArray<int>& lineCounts);

//! Appends the finished line of count points from `first` of `lines` (which it smooths and
//! cleans in place) to the output arrays. Lines of fewer than 4 points are dropped.
void AppendFinishedLine(CBvDataLev1Array& lines, int first, int count, int gridSize,
                        const CKvrData& centre, int closeFactor, CBvDataLev1Array& outPoints,
                        CArray<int>& outStarts);

//! The whole query: the card's pieces of the square of side N + 200 m around the centre, from
//! source 0 (the selected source restored afterwards), joined and appended. FALSE when there is
//! no layer, no scene, no regional data, no scale code, no selectable source or no tile.
bool LoadCardShorelines(CardShorelineSource* layer, CBvDataLev1Array& points, CArray<int>& starts,
                        int gridSize, const CKvrData& centre);

// ---- definitions ----

template <class P, class Q>
double PointDistance(const P& p, const Q& q) {
    const double dy = (p.lat - q.lat) * coords::kPi / 180.0 * coords::kEarthRadius;
    const double dx = std::cos(p.lat * coords::kPi / 180.0) * (p.lon - q.lon) * coords::kPi /
                      180.0 * coords::kEarthRadius;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace cardshore
