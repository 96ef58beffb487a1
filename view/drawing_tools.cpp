#include "view/drawing_tools.h"

#include <algorithm>
#include <cmath>

#include "app/chart_data_file.h"
#include "engine/coordinates.h"
#include "platform/archive.h"

namespace drawtools {

double WindingSum(const CKvrDataArray& polygon, double lat, double lon) {
    // One or two points enclose nothing, not even the points on their segment.
    if (polygon.size() < 3) return 0.0;
    double sum = 0.0;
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
            angle = c > 1.0 ? 0.0 : c < -1.0 ? 3.141592653589793 : std::acos(c);
        }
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

int ClearGridArea(CMapGrid* const grids[3], const CKvrDataArray& polygon, const CKvrData& origin,
                  bool inside) {
    if (polygon.empty() || !grids[0]) return 0;
    double minLat = 90.0, maxLat = -90.0, minLon = 200.0, maxLon = -200.0;
    for (const CKvrData& p : polygon) {
        minLat = std::min(minLat, p.lat);
        maxLat = std::max(maxLat, p.lat);
        minLon = std::min(minLon, p.lon);
        maxLon = std::max(maxLon, p.lon);
    }
    const int n = grids[0]->Size();
    const int J = (n - 1) / 2;
    const IntPoint nw = coords::LatLonToLocal(maxLat, minLon, origin.lat, origin.lon, 1.0);
    const IntPoint se = coords::LatLonToLocal(minLat, maxLon, origin.lat, origin.lon, 1.0);
    const auto clamp = [J](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, -J, J + 1));
    };
    const int x0 = clamp(nw.x), y0 = clamp(nw.y);
    const int x1 = clamp(int64_t{se.x} + 1), y1 = clamp(int64_t{se.y} + 1);
    if (x0 > J || y0 > J || x1 < -J || y1 < -J) return 0;
    int cleared = 0;
    const auto clear = [&](int x, int y) {
        if ((*grids[0])[x + J][y + J] != MAPGRID_EMPTY) ++cleared;
        for (int g = 0; g < 3; ++g)
            if (grids[g]) (*grids[g])[x + J][y + J] = MAPGRID_EMPTY;
    };
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            if (x + J >= n || y + J >= n) continue; // J + 1 lies beyond an odd grid
            const CKvrData p = coords::LocalToLatLon(origin, x, y, 1.0);
            if (Clears(WindingSum(polygon, p.lat, p.lon), inside)) clear(x, y);
        }
    if (!inside)
        for (int x = -J; x <= J; ++x)
            for (int y = -J; y <= J; ++y)
                if (x < x0 || x >= x1 || y < y0 || y >= y1) clear(x, y);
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
            points.push_back(record.ToKvrData());
        }
    } catch (const CArchiveException&) {
        // A file cut short: the records read so far are the polygon.
    }
    return points;
}

void JoinLine(const CKvrDataArray& line, CBvDataResArray& dataRes, CBvDataLev1Array& lineRecords,
              CArray<int>& lineStarts) {
    if (line.empty()) return;
    const int q = line[0].quality;
    if (q > 1000 && q <= 1006) {
        if (lineRecords.empty()) lineStarts.push_back(0);
        for (const CKvrData& p : line) {
            CBvDataLev1 r;
            r.SetFromKvrData(p);
            lineRecords.push_back(r);
        }
        lineStarts.push_back(static_cast<int>(lineRecords.size()));
    } else {
        for (const CKvrData& p : line) {
            CBvDataRes r;
            r.SetFromKvrData(p);
            dataRes.push_back(r);
        }
    }
}

} // namespace drawtools
