/*
 * Covers an area with a grid of square tiles and keeps those the area reaches. The corner list is
 * filled first, from a box or through a reader callback, and that step also decides whether the
 * list counts as a closed outline or as loose soundings. MakeTiles then needs the tile size set;
 * it measures the bounding box, lays the grid around its middle and tests each square, by polygon
 * tests for an outline and by point containment for soundings. All positions are in degrees, while
 * tile size and margins are in metres.
 */
#include "layers/batch_mng.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.1416;
// Times kPi this gives exactly kHalfMeridian (6370000 x 3.1416 = 20011992), so the extent measured
// in MakeTiles and the steps made by OffsetPosition use one scale. Change the three constants
// together.
constexpr double kBatchMngEarthRadius = 6370000.0;
constexpr double kHalfMeridian = 20011992.0; // metres from pole to pole
constexpr int kPointMargin = 30;             // metres around a cloud of points

CKvrData Corner(double lat, double lon) {
    CKvrData p;
    p.lat = lat;
    p.lon = lon;
    return p;
}

} // namespace

// Runs north-west, north-east, south-east, south-west and back to the start. The repeated first
// corner is needed because PointInArea and EdgesCrossBox only walk from one vertex to the next and
// never join the last to the first.
int CBatchMng::SetCornerArea(const CKvrData& box) {
    m_corners.SetSize(0);
    m_corners.Add(Corner(box.lat, box.lon));
    m_corners.Add(Corner(box.lat, box.aux1));
    m_corners.Add(Corner(box.aux2, box.aux1));
    m_corners.Add(Corner(box.aux2, box.lon));
    m_corners.Add(Corner(box.lat, box.lon));
    m_isOutline = 1;
    return 1;
}

int CBatchMng::LoadDelimiterArea(const std::function<bool(CKvrDataArray&)>& load) {
    m_corners.SetSize(0);
    if (!load || !load(m_corners)) return 0;
    const int count = m_corners.GetSize();
    int withDepth = 0;
    for (int i = 0; i < count; ++i) withDepth += m_corners[i].depth > 0.1;
    // 200 points with 9 depths make an outline, but 5 points that all have depths are soundings.
    // An empty list has both counts at 0 and so is no outline.
    m_isOutline = withDepth < 10 && withDepth != count ? 1 : 0;
    if (m_isOutline && count > 0) {
        // A copy, so that Add is not handed a reference into the array it is growing.
        const CKvrData first = m_corners[0];
        const CKvrData& last = m_corners[count - 1];
        if (last.lat != first.lat || last.lon != first.lon) m_corners.Add(first);
    }
    // Counted after closing: an open triangle has become 4 points and passes, while 3 loose
    // soundings do not.
    return m_corners.GetSize() > 3 ? 1 : 0;
}

void CBatchMng::BoundingBox(CKvrData& box) const {
    const int count = m_corners.GetSize();
    if (count == 0) return;
    double north = m_corners[0].lat, south = north, west = m_corners[0].lon, east = west;
    for (int i = 1; i < count; ++i) {
        north = std::max(north, m_corners[i].lat);
        south = std::min(south, m_corners[i].lat);
        west = std::min(west, m_corners[i].lon);
        east = std::max(east, m_corners[i].lon);
    }
    box.lat = north;
    box.lon = west;
    box.aux1 = east;
    box.aux2 = south;
}

CKvrData CBatchMng::OffsetPosition(const CKvrData& origin, double x, double y) {
    CKvrData p = origin;
    p.lat = origin.lat + y * 180.0 / kHalfMeridian;
    // A degree of longitude shrinks with the cosine of the latitude, so at 60 degrees the same x
    // moves twice as many degrees as at the equator. The origin's latitude is used for the whole
    // move.
    p.lon = origin.lon + x * 180.0 / (kHalfMeridian * std::cos(origin.lat * kPi / 180.0));
    return p;
}

int CBatchMng::MakeTiles() {
    // Also keeps step at 90 or more, so the divisions below cannot meet zero, and rejects the
    // initial -1.
    if (m_tileSize < 100) return 0;
    m_tiles.SetSize(0);
    const int count = m_corners.GetSize();
    if (count == 0) return 0;
    CKvrData box;
    BoundingBox(box);
    const double latMin = box.aux2, latMax = box.lat, lonMin = box.lon, lonMax = box.aux1;
    const int margin = m_isOutline ? 0 : kPointMargin;

    // The margin gives even a single sounding an extent of 60 m, which yields one row and one
    // column.
    const double height = 2.0 * margin + (latMax - latMin) * kPi / 180.0 * kBatchMngEarthRadius;
    const double width =
        std::cos(latMin * kPi / 180.0) * (lonMax - lonMin) * kPi / 180.0 * kBatchMngEarthRadius +
        2.0 * margin;
    // Neighbouring tiles overlap by 10 m. With a tile size of 1000 the step is 990, and a width of
    // 2500 m gives 2 + 1 = 3 columns, the first centred 990 m west of the middle.
    const int step = m_tileSize - 10;
    const int columns = static_cast<int>(width / step) + 1;
    const int rows = static_cast<int>(height / step) + 1;

    CKvrData centre;
    centre.lat = (latMin + latMax) / 2.0;
    centre.lon = (lonMin + lonMax) / 2.0;
    const CKvrData first = OffsetPosition(centre, -static_cast<double>(step) * (columns - 1) / 2.0,
                                          -static_cast<double>(step) * (rows - 1) / 2.0);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            // Offsets start from the first tile rather than the previous one, so the tiles of a
            // column share one longitude although the rows differ in latitude.
            const CKvrData t =
                OffsetPosition(first, static_cast<double>(c) * step, static_cast<double>(r) * step);
            bool take = false;
            if (m_isOutline) {
                const int half = step / 2;
                const CKvrData nw = OffsetPosition(t, -half, half);
                const CKvrData se = OffsetPosition(t, half, -half);
                // Three cases are needed: the square encloses the whole area, one of its corners
                // lies inside the area, or an outline edge passes through it without either being
                // true.
                take = (se.lat < latMin && nw.lat > latMax && nw.lon < lonMin && lonMax < se.lon) ||
                       PointInArea(se.lat, nw.lon) || PointInArea(nw.lat, nw.lon) ||
                       PointInArea(se.lat, se.lon) || PointInArea(nw.lat, se.lon) ||
                       EdgesCrossBox(se.lat, nw.lat, nw.lon, se.lon);
            } else {
                // Widened by the margin, so a sounding near a tile border can take the
                // neighbouring tile too. For a step of 990 the reach is 495 + 30 = 525 m.
                const double half = step / 2 + margin;
                const CKvrData nw = OffsetPosition(t, -half, half);
                const CKvrData se = OffsetPosition(t, half, -half);
                for (int i = 0; i < count && !take; ++i) {
                    const CKvrData& p = m_corners[i];
                    take = se.lat < p.lat && p.lat < nw.lat && nw.lon < p.lon && p.lon < se.lon;
                }
            }
            if (take) m_tiles.Add(t);
        }
    }
    return m_tiles.GetSize();
}

// Adds up the signed angles under which the point sees successive vertices. From the middle of a
// box these are four right angles, about 6.28 in total; from outside they cancel to about 0. The
// outline must be closed.
bool CBatchMng::PointInArea(double lat, double lon) const {
    const int count = m_corners.GetSize();
    if (count == 0) return false;
    // Vectors from the point to the vertices, (longitude, latitude) in degrees.
    double lastX = m_corners[0].lon - lon, lastY = m_corners[0].lat - lat;
    double sum = 0.0;
    for (int i = 1; i < count; ++i) {
        const double x = m_corners[i].lon - lon, y = m_corners[i].lat - lat;
        // The first four and last three vertices are exempt from skipping. A skipped vertex leaves
        // lastX and lastY alone, so small steps add up: with the last used vertex 1 degree away,
        // one 0.1 degree from it is skipped and one 0.25 degree from it is used.
        if (i >= 4 && i < count - 3) {
            const double step = std::max(std::fabs(y - lastY), std::fabs(x - lastX));
            if (5.0 * step < std::hypot(lastX, lastY)) continue;
        }
        const double lengths = std::hypot(lastX, lastY) * std::hypot(x, y);
        // A vertex exactly at the point has no direction and adds no angle.
        if (lengths > 0.0) {
            const double c = (lastX * x + lastY * y) / lengths;
            // Rounding can push the cosine just past 1 or -1, where acos would give NaN and spoil
            // the sum.
            const double angle = c > 1.0 ? 0.0 : c < -1.0 ? M_PI : std::acos(c);
            sum += lastX * y - lastY * x > 0.0 ? angle : -angle;
        }
        lastX = x;
        lastY = y;
    }
    // The absolute value accepts outlines drawn in either direction.
    return std::fabs(sum) > 3.14;
}

bool CBatchMng::EdgesCrossBox(double south, double north, double west, double east) const {
    const int count = m_corners.GetSize();
    for (int i = 0; i + 1 < count; ++i) {
        const CKvrData& a = m_corners[i];
        const CKvrData& b = m_corners[i + 1];
        // This exact range check must precede SegmentsIntersect, whose 0.1 degree widening would
        // otherwise accept edges several kilometres outside the box.
        if (std::max(a.lat, b.lat) < south || std::min(a.lat, b.lat) > north) continue;
        if (std::max(a.lon, b.lon) < west || std::min(a.lon, b.lon) > east) continue;
        if (SegmentsIntersect(a.lat, a.lon, b.lat, b.lon, south, west, south, east) ||
            SegmentsIntersect(a.lat, a.lon, b.lat, b.lon, south, west, north, west) ||
            SegmentsIntersect(a.lat, a.lon, b.lat, b.lon, south, east, north, east) ||
            SegmentsIntersect(a.lat, a.lon, b.lat, b.lon, north, west, north, east))
            return true;
    }
    return false;
}

bool CBatchMng::SegmentsIntersect(double lat1, double lon1, double lat2, double lon2, double lat3,
                                  double lon3, double lat4, double lon4) {
    // Intersects the two infinite lines by determinants, then checks that the point lies on both
    // segments. For (0, 0)-(2, 2) and (0, 2)-(2, 0), d is 8, a is 0 and b is 4, so the lines meet
    // at latitude 1, longitude 1.
    const double d = (lon1 - lon2) * (lat3 - lat4) - (lat1 - lat2) * (lon3 - lon4);
    // Parallel lines have no single meeting point. An edge parallel to one side of the box is
    // still tested against the two sides across it.
    if (!(std::fabs(d) > 0.0)) return false;
    const double a = lon1 * lat2 - lat1 * lon2;
    const double b = lon3 * lat4 - lat3 * lon4;
    const double lon = (a * (lon3 - lon4) - (lon1 - lon2) * b) / d;
    const double lat = (a * (lat3 - lat4) - (lat1 - lat2) * b) / d;
    // A side of the box has equal latitudes or equal longitudes at both ends; without widening,
    // the strict comparisons below could not hold for that empty range.
    constexpr double kWiden = 0.1;
    const auto within = [](double v, double p, double q) {
        return v > std::min(p, q) - kWiden && v < std::max(p, q) + kWiden;
    };
    return within(lat, lat1, lat2) && within(lon, lon1, lon2) && within(lat, lat3, lat4) &&
           within(lon, lon3, lon4);
}
