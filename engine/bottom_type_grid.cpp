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

//! A block of 3 x 3 cells: its centre column, y of that column, and the row-list range within
//! reach along y.
struct Block {
    int j;
    int32_t yj;
    std::size_t lo, hi;
};

//! The sums of one block: weights (64-bit), weight x value in list order, nearest d2.
struct BlockSums {
    int64_t s0 = 0;
    double s1 = 0.0;
    int32_t nearest = kReach2;
};

constexpr std::size_t kLanes = 4;

struct Scratch {
    std::vector<ValuePoint> points, row, entering, merged;
    std::vector<int32_t> ry, rdx2;
    std::vector<double> rvalue;
    std::vector<Block> blocks;
};

// One block's running sums as the scan adds an entry: branch-free, so that entries out of reach
// (about one in five, in no order a predictor could follow) cost no mispredicted jump.
struct Lane {
    int32_t yj;
    int64_t s0 = 0;
    double s1 = 0.0;
    int32_t nearest = kReach2;

    void Add(int32_t y, int32_t dx2, double v, const int32_t* w) {
        const int32_t dy = y - yj;
        const int32_t d2 = dx2 + dy * dy;
        const bool in = d2 < kReach2;
        const int32_t wk = w[in ? d2 >> 3 : 0];
        s0 += in ? wk : 0;
        // +0.0 for an entry out of reach leaves the sum as it is, bit for bit (never -0.0).
        const double p = v * wk;
        s1 += in ? p : 0.0;
        nearest = d2 < nearest ? d2 : nearest;
    }
};

// Sums `count` (1..4) blocks over the union of their ranges: every entry within 30 m of a block
// adds its weight and weight x value to that block's sums, in list order. The four sums run
// side by side, so the additions of one do not wait for those of another.
void SumBlocks(const Block* blocks, std::size_t count, const std::vector<int32_t>& ry,
               const std::vector<int32_t>& rdx2, const std::vector<double>& rvalue,
               filterkernels::SmoothWeightsView weights, BlockSums* out) {
    std::size_t from = blocks[0].lo, to = blocks[0].hi;
    for (std::size_t q = 1; q < count; ++q) {
        from = std::min(from, blocks[q].lo);
        to = std::max(to, blocks[q].hi);
    }
    const int32_t* w = weights.data();
    const int32_t* y = ry.data();
    const int32_t* dx2 = rdx2.data();
    const double* v = rvalue.data();
    Lane a{blocks[0].yj}, b{blocks[count > 1 ? 1 : 0].yj}, c{blocks[count > 2 ? 2 : 0].yj},
        d{blocks[count > 3 ? 3 : 0].yj};
    // Entries of the union lie within 300 dm of some block along y, so |dy| < 390 here.
    for (std::size_t k = from; k < to; ++k) {
        a.Add(y[k], dx2[k], v[k], w);
        b.Add(y[k], dx2[k], v[k], w);
        c.Add(y[k], dx2[k], v[k], w);
        d.Add(y[k], dx2[k], v[k], w);
    }
    const Lane* lanes[kLanes] = {&a, &b, &c, &d};
    for (std::size_t q = 0; q < count; ++q)
        out[q] = {lanes[q]->s0, lanes[q]->s1, lanes[q]->nearest};
}

} // namespace

int GridBottomType(int type, const BottomTypeInputs& in, const CMapGrid& depth,
                   filterkernels::SmoothWeightsView weights, CMapGrid& work, CMapGrid& target) {
    const int n = depth.Size();
    const int h = (n - 1) / 2;
    const int half = h + 40 + gathering::FootprintRadius(in.coneAngle, in.maxDepth);
    const gathering::GatherBox box = gathering::MakeGatherBox(in.origin, half);

    // The lists live on with the thread: a map job grids both types, and every job as many
    // points again, so the pages stay mapped instead of being faulted in afresh each time.
    thread_local Scratch scratch;
    std::vector<ValuePoint>& points = scratch.points;
    points.clear();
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
    std::vector<ValuePoint>& row = scratch.row;
    std::vector<ValuePoint>& entering = scratch.entering;
    std::vector<ValuePoint>& merged = scratch.merged;
    std::vector<int32_t>& ry = scratch.ry;
    std::vector<int32_t>& rdx2 = scratch.rdx2;
    std::vector<double>& rvalue = scratch.rvalue;
    std::vector<Block>& blocks = scratch.blocks;
    row.clear();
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

        // The blocks of the row that touch depth data, with the range of the row list within
        // reach along y of each.
        blocks.clear();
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
            if (hasDepth) blocks.push_back({j, yj, lo, hi});
        }

        // Blocks are summed four at a time over the union of their ranges, each with sums of its
        // own in list order. An entry beyond a block's reach has d2 of 90000 or more and adds
        // nothing to it (+0.0 to a sum that is never -0.0, 0 to the weights), so every sum is
        // the one the block's own range gives, term for term.
        for (std::size_t g = 0; g < blocks.size();) {
            std::size_t count = 1;
            while (count < kLanes && g + count < blocks.size() &&
                   blocks[g + count].j - blocks[g].j < 3 * static_cast<int>(kLanes))
                ++count;
            BlockSums sums[kLanes];
            SumBlocks(&blocks[g], count, ry, rdx2, rvalue, weights, sums);
            for (std::size_t q = 0; q < count; ++q) {
                const BlockSums& b = sums[q];
                const bool near = b.nearest < kNear2;
                if (!near || b.s0 == 0) continue;
                const double mean = std::trunc(b.s1 / static_cast<double>(b.s0) * 100.0);
                const int32_t v = mean >= INT32_MAX   ? INT32_MAX
                                  : mean <= INT32_MIN ? INT32_MIN
                                                      : static_cast<int32_t>(mean);
                const int j = blocks[g + q].j;
                for (int a = i - 1; a <= i + 1; ++a)
                    for (int b2 = j - 1; b2 <= j + 1; ++b2)
                        if (depth[a][b2] >= 0) work[a][b2] = v;
            }
            g += count;
        }
    }

    filterkernels::SmoothWindowFit(work, target, in.window, in.smoothRadius, nullptr);
    return 1;
}

} // namespace bottomtype
