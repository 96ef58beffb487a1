/*
 * Clears the inside or outside of a polygon from map grids or from a mosaic canvas, and reads such
 * a polygon from an archive. Both clearing functions turn the polygon into a box of local offsets
 * around an origin, turn cells of that box back into positions, and let the winding sum of each
 * position decide. In outside mode, cells beyond the box are cleared without that sum, since the
 * polygon cannot reach them. The functions share no state and change the caller's grids or rows in
 * place.
 */
#include "view/drawing_tools.h"

#include <algorithm>
#include <cmath>

#include "app/chart_data_file.h"
#include "engine/coordinates.h"
#include "platform/archive.h"

namespace drawtools {

// Adds up the signed angles under which the edges are seen from the point. For the (lat, lon)
// square (0,0), (0,2), (2,2), (2,0) around (1,1) each edge adds a quarter turn, giving about 6.28;
// the reverse order gives -6.28.
double WindingSum(const CKvrDataArray& polygon, double lat, double lon) {
    // One or two points enclose nothing, not even the points on their segment.
    if (polygon.size() < 3) return 0.0;
    double sum = 0.0;
    // Starting from the last point makes the closing edge the first one measured, so the caller
    // need not repeat the first point at the end.
    double aLat = polygon.back().lat - lat;
    double aLon = polygon.back().lon - lon;
    for (const CKvrData& p : polygon) {
        const double bLat = p.lat - lat;
        const double bLon = p.lon - lon;
        const double la = std::sqrt(aLat * aLat + aLon * aLon);
        const double lb = std::sqrt(bLat * bLat + bLon * bLon);
        double angle = 0.0; // a vertex on the point adds nothing
        if (la > 0.0 && lb > 0.0) {
            const double c = (aLat * bLat + aLon * bLon) / (la * lb);
            // Rounding can push the cosine slightly past 1 or -1, where acos would give NaN and
            // spoil the whole sum.
            angle = c > 1.0 ? 0.0 : c < -1.0 ? 3.141592653589793 : std::acos(c);
        }
        // The cross product's sign gives the turning direction, positive for counterclockwise with
        // north up. Zero, as for a point on an edge, takes the minus branch.
        if (aLon * bLat - aLat * bLon > 0.0)
            sum += angle;
        else
            sum -= angle;
        aLat = bLat;
        aLon = bLon;
    }
    return sum;
}

bool Clears(double windingSum, bool inside) {
    return inside ? std::fabs(windingSum) > 3.14 : std::fabs(windingSum) < 3.14;
}

namespace {

//! The polygon's bounding box as local offsets at `scale` units per metre, [x0, x1) x [y0, y1),
//! each bound clamped to -J..J+1; false when it lies wholly off the square.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};
bool BoundingBox(const CKvrDataArray& polygon, const CKvrData& origin, double scale, int J,
                 Box* box) {
    // The starting bounds are reversed extremes, so the first point replaces them. An empty
    // polygon would leave them reversed, which is why both callers return early without points.
    double minLat = 90.0, maxLat = -90.0, minLon = 200.0, maxLon = -200.0;
    for (const CKvrData& p : polygon) {
        minLat = std::min(minLat, p.lat);
        maxLat = std::max(maxLat, p.lat);
        minLon = std::min(minLon, p.lon);
        maxLon = std::max(maxLon, p.lon);
    }
    // Local y grows southwards, so the north-west corner gives the smallest x and y and the
    // south-east corner the largest.
    const IntPoint nw = coords::LatLonToLocal(maxLat, minLon, origin.lat, origin.lon, scale);
    const IntPoint se = coords::LatLonToLocal(minLat, maxLon, origin.lat, origin.lon, scale);
    // Works in 64 bits so that adding 1 to a far corner cannot overflow. With J = 1000 an offset
    // of 5000 becomes 1001, which as an exclusive end still takes in cell 1000.
    const auto clamp = [J](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, -J, int64_t{J} + 1));
    };
    *box = {clamp(nw.x), clamp(nw.y), clamp(int64_t{se.x} + 1), clamp(int64_t{se.y} + 1)};
    return !(box->x0 > J || box->y0 > J || box->x1 < -J || box->y1 < -J);
}

} // namespace

int ClearGridArea(CMapGrid* const grids[3], const CKvrDataArray& polygon, const CKvrData& origin,
                  bool inside) {
    if (polygon.empty() || !grids[0]) return 0;
    // The first grid's size governs the indexing of all three, so the other grids must be at least
    // as large.
    const int n = grids[0]->Size();
    const int J = (n - 1) / 2;
    Box box;
    if (!BoundingBox(polygon, origin, 1.0, J, &box)) return 0;
    int cleared = 0;
    const auto clear = [&](int x, int y) {
        // Counts before the cell is overwritten, and only cells that held a value in the first
        // grid.
        if ((*grids[0])[x + J][y + J] != MAPGRID_EMPTY) ++cleared;
        for (int g = 0; g < 3; ++g)
            if (grids[g]) (*grids[g])[x + J][y + J] = MAPGRID_EMPTY;
    };
    for (int x = box.x0; x < box.x1; ++x)
        for (int y = box.y0; y < box.y1; ++y) {
            if (x + J >= n || y + J >= n) continue; // J + 1 lies beyond the grid
            const CKvrData p = coords::LocalToLatLon(origin, x, y, 1.0);
            if (Clears(WindingSum(polygon, p.lat, p.lon), inside)) clear(x, y);
        }
    if (!inside)
        for (int x = -J; x <= J; ++x)
            for (int y = -J; y <= J; ++y)
                if (!box.Contains(x, y)) clear(x, y);
    return cleared;
}

int ClearMosaicArea(std::vector<std::vector<uint8_t>>& rows, int k, const ActiveWindow& drawn,
                    const CKvrDataArray& polygon, const CKvrData& origin, bool inside) {
    const int size = static_cast<int>(rows.size());
    if (polygon.empty() || size == 0 || k < 1) return 0;
    const int J = (size - 1) / 2;
    Box box;
    if (!BoundingBox(polygon, origin, k, J, &box)) return 0;
    int cleared = 0;
    const auto at = [&](int r, int c) -> uint8_t* {
        // Rows may differ in length, so the column is checked against its own row.
        if (r < 0 || r >= size || c < 0 || c >= static_cast<int>(rows[r].size())) return nullptr;
        return &rows[r][c];
    };
    for (int x = box.x0; x < box.x1; ++x)
        for (int y = box.y0; y < box.y1; ++y) {
            uint8_t* px = at(x + J, y + J);
            // Testing the pixel first spares empty ones the winding sum, whose cost grows with the
            // number of polygon points.
            if (!px || *px == 0) continue;
            // Here x and y count pixels, so the scale is k: with k = 4, an offset of 8 lies 2
            // metres from the origin.
            const CKvrData p = coords::LocalToLatLon(origin, x, y, k);
            if (Clears(WindingSum(polygon, p.lat, p.lon), inside)) {
                *px = 0;
                ++cleared;
            }
        }
    if (!inside)
        for (int r = std::max(drawn.firstRow, 0); r < std::min(drawn.rowEnd, size); ++r)
            for (int c = std::max(drawn.firstCol, 0); c < drawn.colEnd; ++c) {
                uint8_t* px = at(r, c);
                if (px && *px && !box.Contains(r - J, c - J)) {
                    *px = 0;
                    ++cleared;
                }
            }
    return cleared;
}

CKvrDataArray ReadPolygon(CArchive& ar) {
    CKvrDataArray points;
    CBvDataHeader header;
    try {
        if (!header.Serialize(ar) || !header.HasValidRecordLayout()) return points;
        CBvData record;
        for (int i = 0; i < header.recordCount; ++i) {
            record.SerializeRecord(ar, header.recordType);
            // A point is added only after its record was read without an exception, so a record
            // cut in half leaves none behind.
            points.push_back(record.ToKvrData());
        }
    } catch (const CArchiveException&) {
        // A file cut short: the records read so far are the polygon.
    }
    return points;
}


} // namespace drawtools
