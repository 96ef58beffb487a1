#include "engine/bottom_type_grid.h"

#include "engine/coordinates.h"
#include "engine/filter_kernels.h"
#include "engine/sounding_gathering.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bottomtype {

namespace {

struct ValuePoint {
    int32_t x; //!< decimetres east of the map centre
    int32_t y; //!< decimetres south
    double value;
};

//! Reach of a block in decimetres: points at 300 dm or more along an axis never count.
constexpr int32_t kReach = 300;
constexpr int32_t kReach2 = 90000; //!< 30 m, squared
constexpr int32_t kNear2 = 62500;  //!< 25 m, squared

} // namespace

int GridBottomType(int type, const BottomTypeInputs& in, const CMapGrid& depth,
                   filterkernels::SmoothWeightsView weights, CMapGrid& work, CMapGrid& target) {
    const int n = depth.Size();
    const int h = (n - 1) / 2;
    const int half = h + 40 + gathering::FootprintRadius(in.coneAngle, in.maxDepth);
    const gathering::GatherBox box = gathering::MakeGatherBox(in.origin, half);

    std::vector<ValuePoint> points;
    auto take = [&](double lat, double lon, float hardness, float vegetation) {
        const float v = type == 1 ? hardness : vegetation;
        if (!(v > NO_VALUE) || !box.Contains(lat, lon)) return;
        const IntPoint p = coords::LatLonToLocal(lat, lon, in.origin.lat, in.origin.lon, 10);
        points.push_back({p.x, p.y, static_cast<double>(v)});
    };
    if (type == 1 || type == 2) {
        points.reserve((in.document ? in.document->size() : 0) + (in.area ? in.area->size() : 0));
        if (in.document && in.document->GetSize() >= 2)
            for (const CBvData& r : *in.document) take(r.lat, r.lon, r.hardness, r.vegetation);
        if (in.area)
            for (const CBvDataRes& r : *in.area) take(r.lat, r.lon, r.hardness, r.vegetation);
    }
    if (points.empty()) return 0;

    target.Fill(MAPGRID_EMPTY);
    work.Fill(MAPGRID_EMPTY);
    const int r0 = std::max(in.window.firstRow, 1), r1 = std::min(in.window.rowEnd, n - 1);
    const int c0 = std::max(in.window.firstCol, 1), c1 = std::min(in.window.colEnd, n - 1);

    // Rows are swept in increasing order: the points by x enter the row list when they come
    // within reach and leave it for good once they are 300 dm or more behind. The row list is
    // kept sorted by y, so each block looks only at the points within reach along y as well.
    std::sort(points.begin(), points.end(),
              [](const ValuePoint& a, const ValuePoint& b) { return a.x < b.x; });
    std::vector<ValuePoint> row, entering, merged;
    std::vector<int32_t> ry, rdx2;
    std::vector<double> rvalue;
    std::size_t next = 0;
    const auto byY = [](const ValuePoint& a, const ValuePoint& b) { return a.y < b.y; };

    for (int i = r0; i < r1; i += 3) {
        const int32_t xi = (i - h) * 10;
        // Leave: 300 dm or more behind. Enter: less than 300 dm ahead.
        std::erase_if(row, [&](const ValuePoint& p) { return p.x - xi <= -kReach; });
        entering.clear();
        for (; next < points.size() && points[next].x - xi < kReach; ++next)
            if (points[next].x - xi > -kReach) entering.push_back(points[next]);
        if (!entering.empty()) {
            std::sort(entering.begin(), entering.end(), byY);
            merged.clear();
            std::merge(row.begin(), row.end(), entering.begin(), entering.end(),
                       std::back_inserter(merged), byY);
            row.swap(merged);
        }
        if (row.empty()) continue;
        // The row list as the block loop reads it: y, dx squared and the value side by side.
        ry.resize(row.size());
        rdx2.resize(row.size());
        rvalue.resize(row.size());
        for (std::size_t k = 0; k < row.size(); ++k) {
            const int32_t dx = row[k].x - xi;
            ry[k] = row[k].y;
            rdx2[k] = dx * dx;
            rvalue[k] = row[k].value;
        }

        std::size_t lo = 0, hi = 0;
        for (int j = c0; j < c1; j += 3) {
            bool hasDepth = false;
            for (int a = i - 1; a <= i + 1 && !hasDepth; ++a)
                for (int b = j - 1; b <= j + 1; ++b)
                    if (depth[a][b] >= 0) {
                        hasDepth = true;
                        break;
                    }
            const int32_t yj = (j - h) * 10;
            while (lo < ry.size() && ry[lo] - yj <= -kReach) ++lo;
            if (hi < lo) hi = lo;
            while (hi < ry.size() && ry[hi] - yj < kReach) ++hi;
            if (!hasDepth) continue;

            int64_t s0 = 0;
            double s1 = 0.0;
            int32_t nearest = kReach2;
            for (std::size_t k = lo; k < hi; ++k) {
                const int32_t dy = ry[k] - yj;
                const int32_t d2 = rdx2[k] + dy * dy;
                if (d2 >= kReach2) continue;
                const int32_t w = weights[static_cast<std::size_t>(d2 >> 3)];
                s0 += w;
                s1 += rvalue[k] * w;
                nearest = std::min(nearest, d2);
            }
            const bool near = nearest < kNear2;
            if (!near || s0 == 0) continue;
            const double mean = std::trunc(s1 / static_cast<double>(s0) * 100.0);
            const int32_t v = mean >= INT32_MAX   ? INT32_MAX
                              : mean <= INT32_MIN ? INT32_MIN
                                                  : static_cast<int32_t>(mean);
            for (int a = i - 1; a <= i + 1; ++a)
                for (int b = j - 1; b <= j + 1; ++b)
                    if (depth[a][b] >= 0) work[a][b] = v;
        }
    }

    filterkernels::SmoothWindowFit(work, target, in.window, in.smoothRadius, nullptr);
    return 1;
}

} // namespace bottomtype
