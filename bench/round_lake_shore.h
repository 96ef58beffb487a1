// The shore of the benchmarks' round synthetic lakes: a loop `radius` + 10 m from the origin, a
// record every 10 m (the first carrying the loop's start mark 1004), water inside.
#pragma once

#include "engine/coordinates.h"

#include <cmath>

namespace bench_lake {

inline void AppendLoopShore(const CKvrData& origin, double radius, CBvDataLev1Array& shore,
                            CArray<int>& shoreStarts) {
    shoreStarts.Add(static_cast<int>(shore.GetSize()));
    const int count = static_cast<int>(2 * 3.14159 * (radius + 10) / 10);
    for (int k = 0; k < count; ++k) {
        const double a = 2 * 3.14159265358979 * k / count;
        const CKvrData p = coords::LocalToLatLon(origin, (radius + 10) * 10 * std::cos(a),
                                                 (radius + 10) * 10 * std::sin(a), 10);
        CBvDataLev1 r;
        r.lat = p.lat;
        r.lon = p.lon;
        r.depth = 0.0f;
        r.quality = k == 0 ? 1004 : 0;
        shore.push_back(r);
    }
    shoreStarts.Add(static_cast<int>(shore.GetSize()));
}

} // namespace bench_lake
