#include "engine/bottom_type_grid.h"

#include "engine/coordinates.h"
#include "engine/filter_kernels.h"
#include "engine/sounding_gathering.h"

#include <algorithm>
#include <array>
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

//! Floor of a / b for b > 0.
int32_t FloorDiv(int32_t a, int32_t b) {
    const int32_t q = a / b;
    return q - ((a % b != 0) & (a < 0));
}

//! Blocks of a row are 30 dm apart; a point reaches those with |dy| < 300, and with
//! y - y0 = 30q + phase, dy = phase + 30 (10 - i) for block q - 10 + i, i = 0 .. 20.
constexpr int32_t kStep = 30;
constexpr int32_t kSpan = 21;

//! What a point reaches of a row's blocks: blocks first + lo .. first + hi - 1 lie within 30 m
//! (weight row[k - first] for block k), first + nearLo .. first + nearHi - 1 within 25 m.
struct Reach {
    int32_t first;
    int32_t lo, hi, nearLo, nearHi;
    const int32_t* row;
};

//! For each |dx| below 300 and phase: the weights of entries i = 0 .. 20 (0 from 30 m on), the
//! entries within 30 m and those within 25 m (both contiguous).
struct ReachRows {
    std::vector<int32_t> weights;              //!< kReach x kStep rows of kSpan
    std::vector<std::array<int8_t, 4>> ranges; //!< [lo, hi) within 30 m, [lo, hi) within 25 m
    std::size_t exactTerms = 0; //!< terms whose weight sum a double surely holds exactly

    void Build(filterkernels::SmoothWeightsView w) {
        weights.resize(static_cast<std::size_t>(kReach * kStep * kSpan));
        ranges.resize(static_cast<std::size_t>(kReach * kStep));
        for (int32_t adx = 0; adx < kReach; ++adx)
            for (int32_t phase = 0; phase < kStep; ++phase) {
                const std::size_t row = static_cast<std::size_t>(adx * kStep + phase);
                std::array<int8_t, 4> r{kSpan, 0, kSpan, 0};
                for (int32_t i = 0; i < kSpan; ++i) {
                    const int32_t dy = phase + kStep * (kSpan / 2 - i);
                    const int32_t d2 = adx * adx + dy * dy;
                    weights[row * kSpan + static_cast<std::size_t>(i)] =
                        d2 < kReach2 ? w[static_cast<std::size_t>(d2 >> 3)] : 0;
                    const auto widen = [&](int k) {
                        r[k] = std::min<int8_t>(r[k], static_cast<int8_t>(i));
                        r[k + 1] = static_cast<int8_t>(i + 1);
                    };
                    if (d2 < kReach2) widen(0);
                    if (d2 < kNear2) widen(2);
                }
                ranges[row] = r;
            }
        int64_t largest = 1;
        for (const int32_t v : w) largest = std::max(largest, v < 0 ? -int64_t{v} : int64_t{v});
        exactTerms = static_cast<std::size_t>((int64_t{1} << 53) / largest);
    }

    //! The blocks of a row that a point reaches, dx and t = y - y0 in decimetres, |dx| < 300.
    Reach Of(int32_t dx, int32_t t) const {
        const int32_t q = FloorDiv(t, kStep);
        const std::size_t at =
            static_cast<std::size_t>((dx < 0 ? -dx : dx) * kStep + (t - kStep * q));
        const std::array<int8_t, 4> r = ranges[at];
        const int32_t first = q - kSpan / 2; // the block of entry 0
        return {first, r[0], r[1], r[2], r[3], weights.data() + at * kSpan};
    }
};

bool SameSquare(const gathering::AreaPositions& a, const gathering::GatherBox& box,
                const CKvrData& origin) {
    return a.box.lat0 == box.lat0 && a.box.lon0 == box.lon0 && a.box.dlat == box.dlat &&
           a.box.dlon == box.dlon && a.origin.lat == origin.lat && a.origin.lon == origin.lon;
}

struct Scratch {
    std::vector<ValuePoint> points, row, entering, merged;
    std::vector<double> s0, s1;
    std::vector<int32_t> nearCount;
    std::vector<int64_t> s0Exact;
    ReachRows reach;
};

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
        // Positions converted over the same square and origin line up with the area's records
        // inside the square, one for each.
        const gathering::AreaPositions* known = in.areaPositions;
        if (known && in.area &&
            (!SameSquare(*known, box, in.origin) ||
             std::count_if(in.area->begin(), in.area->end(), [&](const CBvDataRes& r) {
                 return box.Contains(r.lat, r.lon);
             }) != static_cast<std::ptrdiff_t>(known->xy.size())))
            known = nullptr;
        if (in.area && known) {
            std::size_t k = 0;
            for (const CBvDataRes& r : *in.area) {
                if (!box.Contains(r.lat, r.lon)) continue;
                const IntPoint p = known->xy[k++];
                const float v = type == 1 ? r.hardness : r.vegetation;
                if (v > NO_VALUE) points.push_back({p.x, p.y, static_cast<double>(v)});
            }
        } else if (in.area) {
            for (const CBvDataRes& r : *in.area) take(r.lat, r.lon, r.hardness, r.vegetation);
        }
    }
    if (points.empty()) return 0;

    target.Fill(MAPGRID_EMPTY);
    work.Fill(MAPGRID_EMPTY);
    const int r0 = std::max(in.window.firstRow, 1), r1 = std::min(in.window.rowEnd, n - 1);
    const int c0 = std::max(in.window.firstCol, 1), c1 = std::min(in.window.colEnd, n - 1);

    // Rows are swept in increasing order: the points by x enter the row list when they come
    // within reach and leave it for good once they are 300 dm or more behind. The row list is
    // kept sorted by y (a point entering after another of the same y comes after it), and that
    // is the order in which every block adds its terms.
    std::sort(points.begin(), points.end(),
              [](const ValuePoint& a, const ValuePoint& b) { return a.x < b.x; });
    std::vector<ValuePoint>& row = scratch.row;
    std::vector<ValuePoint>& entering = scratch.entering;
    std::vector<ValuePoint>& merged = scratch.merged;
    // The blocks of a row: centre columns c0, c0 + 3, ... below c1, 30 dm apart.
    const int32_t blockCount = c1 > c0 ? (c1 - c0 + 2) / 3 : 0;
    const int32_t y0 = (c0 - h) * 10;
    std::vector<double>& s0 = scratch.s0;
    std::vector<double>& s1 = scratch.s1;
    std::vector<int32_t>& nearCount = scratch.nearCount;
    std::vector<int64_t>& s0Exact = scratch.s0Exact;
    s0.resize(static_cast<std::size_t>(blockCount));
    s1.resize(static_cast<std::size_t>(blockCount));
    nearCount.resize(static_cast<std::size_t>(blockCount) + 1);
    ReachRows& reach = scratch.reach;
    reach.Build(weights);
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
        // Each point of the row list, in list order, adds itself to the sums of the blocks of
        // the row it reaches: every block gets its terms in list order, as a scan of the list
        // per block gives them, and a point costs only the blocks within 30 m of it. Block k
        // of the row has its centre column c0 + 3k.
        std::fill(s0.begin(), s0.end(), 0.0);
        std::fill(s1.begin(), s1.end(), 0.0);
        std::fill(nearCount.begin(), nearCount.end(), 0);
        for (const ValuePoint& p : row) {
            const Reach r = reach.Of(p.x - xi, p.y - y0);
            const int32_t k0 = std::max(r.first + r.lo, 0);
            const int32_t k1 = std::min(r.first + r.hi, blockCount);
            const int32_t* wt = r.row;
            const int32_t first = r.first;
            double* a0 = s0.data();
            double* a1 = s1.data();
            const double v = p.value;
            for (int32_t k = k0; k < k1; ++k) {
                const double wk = wt[k - first];
                a0[k] += wk;
                a1[k] += v * wk;
            }
            const int32_t n0 = std::max(r.first + r.nearLo, 0);
            const int32_t n1 = std::min(r.first + r.nearHi, blockCount);
            if (n0 < n1) {
                ++nearCount[static_cast<std::size_t>(n0)];
                --nearCount[static_cast<std::size_t>(n1)];
            }
        }

        // The weights are whole numbers, so a double holds their sum exactly while it stays
        // below 2^53. A row list long enough to pass that (no survey comes near: over 2^27
        // points with the weight tables made here) sums them again in 64 bits.
        const bool exactWeights = row.size() > reach.exactTerms;
        if (exactWeights) {
            s0Exact.assign(static_cast<std::size_t>(blockCount), 0);
            for (const ValuePoint& p : row) {
                const Reach r = reach.Of(p.x - xi, p.y - y0);
                for (int32_t k = std::max(r.first + r.lo, 0);
                     k < std::min(r.first + r.hi, blockCount); ++k)
                    s0Exact[static_cast<std::size_t>(k)] += r.row[k - r.first];
            }
        }

        // A block with depth data under it and a point within 25 m takes the mean.
        int32_t nearRun = 0;
        for (int32_t k = 0; k < blockCount; ++k) {
            nearRun += nearCount[static_cast<std::size_t>(k)];
            const int j = c0 + 3 * k;
            const int64_t sw = exactWeights ? s0Exact[static_cast<std::size_t>(k)]
                                            : static_cast<int64_t>(s0[static_cast<std::size_t>(k)]);
            if (nearRun == 0 || sw == 0) continue;
            bool hasDepth = false;
            for (int a = i - 1; a <= i + 1 && !hasDepth; ++a)
                for (int b = j - 1; b <= j + 1; ++b)
                    if (depth[a][b] >= 0) {
                        hasDepth = true;
                        break;
                    }
            if (!hasDepth) continue;
            const double mean =
                std::trunc(s1[static_cast<std::size_t>(k)] / static_cast<double>(sw) * 100.0);
            const int32_t v = mean >= INT32_MAX   ? INT32_MAX
                              : mean <= INT32_MIN ? INT32_MIN
                                                  : static_cast<int32_t>(mean);
            for (int a = i - 1; a <= i + 1; ++a)
                for (int b2 = j - 1; b2 <= j + 1; ++b2)
                    if (depth[a][b2] >= 0) work[a][b2] = v;
        }
    }

    filterkernels::SmoothWindowFit(work, target, in.window, in.smoothRadius, nullptr);
    return 1;
}

} // namespace bottomtype
