#include "engine/bottom_type_grid.h"
#include "engine/bottom_type_sums.h"

#include "engine/coordinates.h"
#include "engine/filter_kernels.h"
#include "engine/sounding_gathering.h"
#include "engine/vector_paths.h"
#include "platform/huge_pages.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BOTTOM_TYPE_HAS_WIDE 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bottomtype {

namespace {

struct ValuePoint {
    int32_t x; //!< decimetres east of the map centre
    int32_t y; //!< decimetres south
    double value;
};

//! A point as the sliding windows take it: x, and y as its phase within its block column.
struct WindowPoint {
    int32_t x;
    int32_t phase;
    double value;
};

//! A sounding as taken for both types: hardness and vegetation as the records hold them, NaN
//! for a type it does not carry (or that is not wanted).
struct TypedPoint {
    int32_t x;
    int32_t y;
    std::array<float, 2> values;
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
    const int32_t* row; //!< entry 0; entries -3 .. -1 and 21 .. 23 are there and 0
};

//! Entries of a weight row as stored: three 0 before entry 0 and three after entry 20, so that a
//! run of blocks widened to ends that are multiples of 2 or 4 still finds its weights (0) in
//! the row.
constexpr int32_t kRowLead = 3;
constexpr int32_t kRowTrail = 3;
constexpr int32_t kRowStride = kRowLead + kSpan + kRowTrail;
//! The rows' entries as the sliding windows take them: three vectors of 8.
constexpr int32_t kWindowEntries = 24;
static_assert(kWindowEntries >= kSpan);

//! For each |dx| below 300 and phase: the weights of entries i = 0 .. 20 (0 from 30 m on), the
//! entries within 30 m and those within 25 m (both contiguous).
struct ReachRows {
    std::vector<int32_t> weights;              //!< kReach x kStep rows of kRowStride
    std::vector<std::array<int8_t, 4>> ranges; //!< [lo, hi) within 30 m, [lo, hi) within 25 m
    //! (kReach + 1) x kStep rows of kWindowEntries: entries 0 .. 20, then 0; |dx| = 300 all 0.
    std::vector<int32_t> window24;
    //! (kReach + 1) x kStep: bit i set for the entries i within 25 m.
    std::vector<uint32_t> nearMasks;
    std::vector<int32_t> builtFrom; //!< the weight table the rows were made from
    std::size_t exactTerms = 0;     //!< terms whose weight sum a double surely holds exactly
    bool nonNegative = true;        //!< no weight below 0

    void Build(filterkernels::SmoothWeightsView w) {
        // Every map of a view takes the same table: the rows made from it last time stand.
        if (std::equal(w.begin(), w.end(), builtFrom.begin(), builtFrom.end())) return;
        builtFrom.assign(w.begin(), w.end());
        weights.assign(static_cast<std::size_t>(kReach * kStep * kRowStride), 0);
        window24.assign(static_cast<std::size_t>((kReach + 1) * kStep * kWindowEntries), 0);
        ranges.resize(static_cast<std::size_t>((kReach + 1) * kStep));
        nearMasks.resize(ranges.size());
        for (int32_t adx = 0; adx <= kReach; ++adx)
            for (int32_t phase = 0; phase < kStep; ++phase) {
                const std::size_t row = static_cast<std::size_t>(adx * kStep + phase);
                std::array<int8_t, 4> r{kSpan, 0, kSpan, 0};
                for (int32_t i = 0; i < kSpan; ++i) {
                    const int32_t dy = phase + kStep * (kSpan / 2 - i);
                    const int32_t d2 = adx * adx + dy * dy;
                    const int32_t weight = d2 < kReach2 ? w[static_cast<std::size_t>(d2 >> 3)] : 0;
                    if (adx < kReach)
                        weights[row * kRowStride + kRowLead + static_cast<std::size_t>(i)] = weight;
                    window24[row * kWindowEntries + static_cast<std::size_t>(i)] = weight;
                    const auto widen = [&](int k) {
                        r[k] = std::min<int8_t>(r[k], static_cast<int8_t>(i));
                        r[k + 1] = static_cast<int8_t>(i + 1);
                    };
                    if (d2 < kReach2) widen(0);
                    if (d2 < kNear2) widen(2);
                }
                ranges[row] = r;
                nearMasks[row] =
                    r[2] < r[3] ? ((uint32_t{1} << r[3]) - 1) & ~((uint32_t{1} << r[2]) - 1) : 0;
            }
        int64_t largest = 1;
        nonNegative = true;
        for (const int32_t v : w) {
            largest = std::max(largest, v < 0 ? -int64_t{v} : int64_t{v});
            nonNegative = nonNegative && v >= 0;
        }
        exactTerms = static_cast<std::size_t>((int64_t{1} << 53) / largest);
    }

    //! The blocks of a row that a point reaches, dx and t = y - y0 in decimetres, |dx| < 300,
    //! with t split into t = 30 q + phase, 0 <= phase < 30.
    Reach Of(int32_t dx, int32_t q, int32_t phase) const {
        const std::size_t at = static_cast<std::size_t>((dx < 0 ? -dx : dx) * kStep + phase);
        const std::array<int8_t, 4> r = ranges[at];
        const int32_t first = q - kSpan / 2; // the block of entry 0
        return {first, r[0], r[1], r[2], r[3], weights.data() + at * kRowStride + kRowLead};
    }
};

bool SameSquare(const gathering::AreaPositions& a, const gathering::GatherBox& box,
                const CKvrData& origin) {
    return a.box.lat0 == box.lat0 && a.box.lon0 == box.lon0 && a.box.dlat == box.dlat &&
           a.box.dlon == box.dlon && a.origin.lat == origin.lat && a.origin.lon == origin.lon;
}

//! Passes the soundings inside `box` that `wanted(hardness, vegetation)` accepts to
//! `push(position, hardness, vegetation)`, in the gathering's order: the document's (when it
//! holds two or more), then the area's. Positions converted over the same square and origin line
//! up with the area's records inside the square, one for each; their count is checked in the
//! same pass that takes them, and on a mismatch what `push` added to `list` for the area is
//! dropped and the area converted afresh.
template <class List, class Wanted, class Push>
void TakeSoundings(const BottomTypeInputs& in, const gathering::GatherBox& box, List& list,
                   Wanted wanted, Push push) {
    const auto convert = [&](double lat, double lon, float hardness, float vegetation) {
        if (!wanted(hardness, vegetation) || !box.Contains(lat, lon)) return;
        push(coords::LatLonToLocal(lat, lon, in.origin.lat, in.origin.lon, 10), hardness,
             vegetation);
    };
    if (in.document && in.document->GetSize() >= 2)
        for (const CBvData& r : *in.document) convert(r.lat, r.lon, r.hardness, r.vegetation);
    const gathering::AreaPositions* known = in.areaPositions;
    if (known && in.area && !SameSquare(*known, box, in.origin)) known = nullptr;
    if (in.area && known) {
        const std::size_t before = list.size();
        const std::size_t count = known->xy.size();
        std::size_t k = 0;
        for (const CBvDataRes& r : *in.area) {
            if (!box.Contains(r.lat, r.lon)) continue;
            if (k == count) {
                ++k;
                break;
            }
            const IntPoint p = known->xy[k++];
            if (wanted(r.hardness, r.vegetation)) push(p, r.hardness, r.vegetation);
        }
        if (k != count) {
            list.resize(before);
            known = nullptr;
        }
    }
    if (in.area && !known)
        for (const CBvDataRes& r : *in.area) convert(r.lat, r.lon, r.hardness, r.vegetation);
}

//! Makes the elements a vector grows by without zeroing them first: every list below is
//! written in full right after it is sized.
template <class T>
struct UninitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitAllocator<U>;
    };
    UninitAllocator() = default;
    template <class U>
    UninitAllocator(const UninitAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using PointVector = std::vector<ValuePoint, UninitAllocator<ValuePoint>>;

//! `list` emptied, with room for `count` elements. A new block it needs is asked for huge pages
//! before anything is written into it: the lists of a large map run to hundreds of megabytes,
//! and a first gridding would otherwise fault once per 4 KB page. The lists live on with the
//! scratch, so a later gridding of no more elements keeps the block and its pages.
template <class List>
void EmptyWithHugeRoom(List& list, std::size_t count) {
    list.clear();
    platform::ReserveHugePages(list, count);
}

} // namespace

struct GridScratch::Lists {
    PointVector points, entering, ordered, sorted;
    std::vector<uint32_t> counts, groupStart;
    std::vector<double> sums;
    std::size_t sumsFirst = 0, sumsCount = 0; //!< where the last gridding's sums lie in `sums`
    // The order the last gridding put its points in: the positions it took, in their order of
    // taking, its rows, and for each entry of `sorted` the place in the taken list it came from.
    std::vector<uint64_t> orderKeys;
    std::vector<uint32_t> orderSource;
    std::vector<double> values;
    std::size_t orderedCount = 0; //!< points that entered some row
    int32_t orderX0 = 0, orderRows = 0;
    bool orderValid = false;
    std::vector<int32_t> nearCount;
    std::vector<int64_t> s0Exact;
    ReachRows reach;
    // The points by row groups in their order of taking, and the blocks whose value sums are
    // made again in the sweep's order.
    PointVector banded;
    std::vector<uint32_t> bandStart, keyStart;
    std::vector<WindowPoint> keyed;
    std::vector<std::pair<int32_t, int32_t>> unsettled;
    // Both types from one gathering: the soundings as taken, then by the row 30 dm wide they
    // lie in, a row group's points keyed for the windows, one row's sums, and the second
    // type's block values, kept while the first type's grid is made in `work`.
    std::vector<TypedPoint, UninitAllocator<TypedPoint>> typed, byColumn;
    std::vector<uint32_t> columnStart;
    std::vector<TypedPoint, UninitAllocator<TypedPoint>> segment;
    std::vector<uint32_t> cellStart;
    std::vector<double> rowSums;
    std::vector<int32_t> rowNear, rowValues, blockValues, columnValues;
    struct Unsettled {
        int32_t ri, k;
        double weightSum;
    };
    std::vector<Unsettled> unsettledTyped[2];
};

GridScratch::GridScratch() : m_lists(std::make_unique<Lists>()) {}
GridScratch::~GridScratch() = default;
GridScratch::GridScratch(GridScratch&&) noexcept = default;
GridScratch& GridScratch::operator=(GridScratch&&) noexcept = default;

std::vector<double> GridScratch::LastSums() const {
    const auto at = m_lists->sums.begin() + static_cast<std::ptrdiff_t>(m_lists->sumsFirst);
    return {at, at + static_cast<std::ptrdiff_t>(m_lists->sumsCount)};
}

std::size_t GridScratch::ListBytes() const {
    const Lists& l = *m_lists;
    const auto bytes = [](const auto&... lists) {
        return ((lists.capacity() * sizeof(*lists.data())) + ...);
    };
    return bytes(l.points, l.entering, l.ordered, l.sorted, l.counts, l.groupStart, l.sums,
                 l.orderKeys, l.orderSource, l.values, l.nearCount, l.s0Exact, l.reach.weights,
                 l.reach.ranges, l.reach.window24, l.reach.nearMasks, l.reach.builtFrom, l.banded,
                 l.bandStart, l.keyStart, l.keyed, l.unsettled, l.typed, l.byColumn, l.columnStart,
                 l.segment, l.cellStart, l.rowSums, l.rowNear, l.rowValues, l.blockValues,
                 l.columnValues, l.unsettledTyped[0], l.unsettledTyped[1]);
}

namespace {

using Scratch = GridScratch::Lists;

Scratch& ThreadScratch() {
    thread_local GridScratch scratch;
    return scratch.Get();
}

//! The `count` points from `in` sorted by y into `out`, points of the same y in their order in
//! `in`: counted by y when the range of y is not far larger than the list, else merge-sorted.
void StableSortByY(const ValuePoint* in, std::size_t count, ValuePoint* out,
                   std::vector<uint32_t>& counts) {
    if (count == 0) return;
    int32_t lo = in[0].y, hi = lo;
    for (std::size_t k = 0; k < count; ++k) lo = std::min(lo, in[k].y), hi = std::max(hi, in[k].y);
    const uint64_t range = static_cast<uint64_t>(int64_t{hi} - lo) + 1;
    if (range > 4 * static_cast<uint64_t>(count) + 65536) {
        std::copy(in, in + count, out);
        std::stable_sort(out, out + count,
                         [](const ValuePoint& a, const ValuePoint& b) { return a.y < b.y; });
        return;
    }
    counts.assign(static_cast<std::size_t>(range) + 1, 0);
    for (std::size_t k = 0; k < count; ++k) ++counts[static_cast<std::size_t>(in[k].y - lo) + 1];
    for (std::size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
    for (std::size_t k = 0; k < count; ++k)
        out[counts[static_cast<std::size_t>(in[k].y - lo)]++] = in[k];
}

//! The rows ri with |x - xi| < 300 (xi = x0 + 30 ri), cut to [0, rowCount): [lo, hi].
struct RowSpan {
    int64_t lo, hi;
};

RowSpan RowsReached(int32_t x, int32_t x0, int32_t rowCount) {
    const auto floorDiv = [](int64_t a, int64_t b) { return a / b - ((a % b != 0) & (a < 0)); };
    const int64_t rel = int64_t{x} - x0;
    // -300 < rel - 30 ri < 300.
    return {std::max<int64_t>(floorDiv(rel - kReach, kStep) + 1, 0),
            std::min<int64_t>(floorDiv(rel + kReach - 1, kStep), int64_t{rowCount} - 1)};
}

//! Rows are summed in groups of this many: the sums of a group's blocks near a point's y stay
//! in the first-level cache while the group's points pass, and a point reaches most rows of its
//! group, so two successive points share most of theirs.
constexpr int32_t kGroupRows = 16;

//! The rows a point reaches lie within 20 rows from the one 300 dm behind it: a group's
//! points sorted by block column, then by the row 30 dm wide they lie in (kWindowBuckets of
//! them from 10 before the group's first row), give each row's points of a column at once.
constexpr int32_t kWindowReachRows = 2 * kReach / kStep;
constexpr int32_t kWindowBuckets = kGroupRows + kWindowReachRows;

//! The sums of block b (b = ri x stride + k, stride a multiple of 4) sit by pairs of blocks, the two
//! weight sums first, then the two value sums: 32 bytes per pair, so that a point's run of
//! blocks is one stretch of memory and a weight sum never shares its place in a page with the
//! value sum read right after it.
std::size_t WeightSumAt(std::size_t b) {
    return 2 * (b & ~std::size_t{1}) + (b & 1);
}
std::size_t ValueSumAt(std::size_t b) {
    return WeightSumAt(b) + 2;
}

namespace base {
#include "engine/bottom_type_terms.inc"
} // namespace base

#if defined(BOTTOM_TYPE_HAS_WIDE)
// The same summing compiled for AVX2 (no FMA: the products and sums stay separate roundings),
// taken only when the processor reports AVX2. Every function of the region carries the target:
// GCC through its pragma, clang through its attribute pragma.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace wide {
#define BOTTOM_TYPE_WIDE_SUMS
#include "engine/bottom_type_terms.inc"
#undef BOTTOM_TYPE_WIDE_SUMS
} // namespace wide
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
// And for AVX-512 (again no FMA), taken only when the processor reports AVX-512F: two pairs of
// blocks' eight sums with one load and one store.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif
namespace wider {
#define BOTTOM_TYPE_WIDE_SUMS
#define BOTTOM_TYPE_WIDER_SUMS
#include "engine/bottom_type_terms.inc"
#undef BOTTOM_TYPE_WIDER_SUMS
#undef BOTTOM_TYPE_WIDE_SUMS
} // namespace wider
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

//! The points of `list` that reach each group of kGroupRows rows, in list order: group g's are
//! out[start[g] .. start[g + 1]).
void GroupByRows(const PointVector& list, int32_t x0, int32_t rowCount, PointVector& out,
                 std::vector<uint32_t>& start) {
    const int32_t groups = (rowCount + kGroupRows - 1) / kGroupRows;
    start.assign(static_cast<std::size_t>(groups) + 1, 0);
    for (const ValuePoint& p : list) {
        const RowSpan rows = RowsReached(p.x, x0, rowCount);
        for (int64_t g = rows.lo / kGroupRows; g <= rows.hi / kGroupRows && rows.lo <= rows.hi; ++g)
            ++start[static_cast<std::size_t>(g) + 1];
    }
    for (std::size_t g = 1; g < start.size(); ++g) start[g] += start[g - 1];
    // What `out` held is not needed: cleared first, a larger block is taken without copying it.
    EmptyWithHugeRoom(out, start.back());
    out.resize(start.back());
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (const ValuePoint& p : list) {
        const RowSpan rows = RowsReached(p.x, x0, rowCount);
        for (int64_t g = rows.lo / kGroupRows; g <= rows.hi / kGroupRows && rows.lo <= rows.hi; ++g)
            out[fill[static_cast<std::size_t>(g)]++] = p;
    }
}

//! The most points any row group holds, its groups' points starting at `start`.
std::size_t LargestGroup(const std::vector<uint32_t>& start) {
    std::size_t most = 0;
    for (std::size_t g = 0; g + 1 < start.size(); ++g)
        most = std::max<std::size_t>(most, start[g + 1] - start[g]);
    return most;
}

//! Puts the points taken into the order in which the rows' sweep adds their terms: the row
//! groups' lists `scratch.sorted` from `scratch.groupStart`, each sorted stably by y.
//!
//! Rows are swept in increasing order: the points by x enter the row list when they come
//! within reach and leave it for good once they are 300 dm or more behind. The row list is
//! kept sorted by y (a point entering after another of the same y comes after it), and that
//! is the order in which every block adds its terms.
//!
//! That order is the same for every row: by y, then by the row at which the point entered,
//! then by its place among the points entering with it, sorted by y as they enter. So the
//! points are put into that order once (each entering batch sorted as the sweep would, the
//! batches one after the other, then a stable sort by y), and each point, in that order,
//! adds itself to the blocks of every row it reaches: every block gets its terms in the
//! order of its row's list, with no row list built.
//!
//! That order hangs only on the positions in their order of taking and on the rows: a grid
//! of the other type over the same positions (both types carried by the same soundings, the
//! usual case) takes the order the last grid left instead of sorting again. `scratch.points`
//! is left in another order.
void OrderAsSwept(Scratch& scratch, int32_t x0, int32_t rowCount) {
    PointVector& points = scratch.points;
    PointVector& entering = scratch.entering;
    PointVector& grouped = scratch.sorted;
    std::vector<uint32_t>& groupStart = scratch.groupStart;
    std::vector<uint64_t>& keys = scratch.orderKeys;
    std::vector<uint32_t>& source = scratch.orderSource;
    const auto key = [](const ValuePoint& p) {
        return uint64_t{static_cast<uint32_t>(p.x)} << 32 | static_cast<uint32_t>(p.y);
    };
    bool sameOrder = scratch.orderValid && scratch.orderX0 == x0 && scratch.orderRows == rowCount &&
                     keys.size() == points.size();
    for (std::size_t k = 0; sameOrder && k < points.size(); ++k)
        sameOrder = keys[k] == key(points[k]);
    if (sameOrder) {
        grouped.clear();
        grouped.resize(source.size());
        for (std::size_t k = 0; k < source.size(); ++k) grouped[k] = points[source[k]];
        return;
    }
    // Each point carries its place in `points` instead of its value through the sorting
    // (whose comparisons read only x and y), and takes its value back at the end.
    scratch.orderValid = false;
    std::vector<double>& values = scratch.values;
    EmptyWithHugeRoom(values, points.size());
    values.resize(points.size());
    EmptyWithHugeRoom(keys, points.size());
    keys.resize(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        values[k] = points[k].value;
        keys[k] = key(points[k]);
        points[k].value = std::bit_cast<double>(uint64_t{k});
    }
    std::sort(points.begin(), points.end(),
              [](const ValuePoint& a, const ValuePoint& b) { return a.x < b.x; });
    PointVector& ordered = scratch.ordered;
    // Every point enters at most once: one block for all of them, not one per doubling.
    EmptyWithHugeRoom(ordered, points.size());
    std::size_t next = 0;
    const auto byY = [](const ValuePoint& a, const ValuePoint& b) { return a.y < b.y; };
    for (int32_t ri = 0; ri < rowCount; ++ri) {
        const int32_t xi = x0 + kStep * ri;
        // Enter: less than 300 dm ahead (a point already 300 dm behind never enters).
        entering.clear();
        for (; next < points.size() && points[next].x - xi < kReach; ++next)
            if (points[next].x - xi > -kReach) entering.push_back(points[next]);
        std::sort(entering.begin(), entering.end(), byY);
        ordered.insert(ordered.end(), entering.begin(), entering.end());
    }
    // Every block takes its terms in the order of `ordered` sorted stably by y. Blocks of
    // different row groups share no sum, so the points are first put into the groups of
    // rows they reach, in the order of `ordered`, and each group's points are then sorted
    // stably by y on their own: the same order within a group as a sort of the whole list,
    // with the sort's passes running over a group that stays in the cache instead of the
    // whole list.
    GroupByRows(ordered, x0, rowCount, grouped, groupStart);
    platform::ReserveHugePages(entering, LargestGroup(groupStart));
    for (std::size_t g = 0; g + 1 < groupStart.size(); ++g) {
        ValuePoint* first = grouped.data() + groupStart[g];
        const std::size_t count = groupStart[g + 1] - groupStart[g];
        entering.assign(first, first + count);
        StableSortByY(entering.data(), count, first, scratch.counts);
    }
    // `points` is left sorted by x with its values replaced, and `keys` holds its order of
    // taking: a later call over the same positions finds its points by `source` in the list
    // as taken afresh.
    EmptyWithHugeRoom(source, grouped.size());
    source.resize(grouped.size());
    for (std::size_t k = 0; k < grouped.size(); ++k) {
        const auto at = static_cast<uint32_t>(std::bit_cast<uint64_t>(grouped[k].value));
        source[k] = at;
        grouped[k].value = values[at];
    }
    scratch.orderedCount = ordered.size();
    scratch.orderX0 = x0;
    scratch.orderRows = rowCount;
    scratch.orderValid = true;
}

//! The value sum of the block centred at (xi, yj) dm as the sweep adds it: the terms of the
//! points of its row group's list (`list`, sorted by y) that lie within 30 m, in list order.
double SumAsSwept(const ValuePoint* list, std::size_t count, int32_t xi, int32_t yj,
                  filterkernels::SmoothWeightsView weights) {
    const ValuePoint* p = std::partition_point(
        list, list + count, [&](const ValuePoint& q) { return q.y <= yj - kReach; });
    double sum = 0.0;
    for (; p != list + count && p->y < yj + kReach; ++p) {
        const int64_t dx = int64_t{p->x} - xi, dy = int64_t{p->y} - yj;
        const int64_t d2 = dx * dx + dy * dy;
        if (d2 < kReach2)
            sum += p->value * static_cast<double>(weights[static_cast<std::size_t>(d2 >> 3)]);
    }
    return sum;
}

//! What the values taken allow of the order of summing.
struct ValueRange {
    bool finite = true;
    double largest = 0.0; //!< the largest magnitude
    int lowBit = 0;       //!< every value is a whole multiple of 2^lowBit
};

//! The ValueRange of values added one by one.
class RangeTally {
public:
    void Add(double value) {
        const uint64_t bits = std::bit_cast<uint64_t>(value) & ~(uint64_t{1} << 63);
        m_largest = std::max(m_largest, bits);
        if (bits == 0) return;
        const int exponent = static_cast<int>(bits >> 52);
        // value = mantissa 2^(exponent - 1075), with the leading 1 unless subnormal.
        const uint64_t mantissa =
            (bits & ((uint64_t{1} << 52) - 1)) | (exponent ? uint64_t{1} << 52 : 0);
        const int at = std::max(exponent, 1) - 1075 + std::countr_zero(mantissa);
        m_low = std::min(m_low, at);
    }
    ValueRange Get() const {
        ValueRange r;
        r.largest = std::bit_cast<double>(m_largest);
        r.finite = (m_largest >> 52) != 0x7FF;
        r.lowBit = m_low == INT32_MAX ? 0 : m_low;
        return r;
    }

private:
    uint64_t m_largest = 0; // as bits: the order of non-negative doubles
    int m_low = INT32_MAX;  // the lowest bit set of any value, as a power of 2
};

ValueRange RangeOf(const PointVector& points) {
    RangeTally tally;
    for (const ValuePoint& p : points) tally.Add(p.value);
    return tally.Get();
}

//! A block's value from its sums, as written into the grid.
int32_t BlockValue(double valueSum, double weightSum) {
    const double mean = std::trunc(valueSum / weightSum * 100.0);
    return mean >= INT32_MAX   ? INT32_MAX
           : mean <= INT32_MIN ? INT32_MIN
                               : static_cast<int32_t>(mean);
}

//! Whether a block's value is the one the sweep's order gives, its sums made in any order of
//! the terms (see GridBottomTypeWith).
class OrderBound {
public:
    OrderBound(const ValueRange& range, std::size_t pointCount)
        : m_largest(range.largest), m_exactBelow(std::ldexp(1.0, 52 + range.lowBit)) {
        const double terms = static_cast<double>(pointCount) + 2.0;
        m_gamma = 2.0 * terms * 0x1p-53 / (1.0 - terms * 0x1p-53) * (1.0 + 0x1p-20);
    }
    bool Settled(double valueSum, double weightSum) const {
        const double magnitudes = m_largest * weightSum; // of the terms, to within 1 + 2^-53
        if (magnitudes < m_exactBelow) return true;
        const double slack = m_gamma * magnitudes;
        if (!(slack < INFINITY)) return false;
        const double lo = std::nextafter(valueSum - slack, -INFINITY);
        const double hi = std::nextafter(valueSum + slack, INFINITY);
        return BlockValue(lo, weightSum) == BlockValue(hi, weightSum);
    }

private:
    double m_largest, m_exactBelow, m_gamma = 0.0;
};

//! A point as AddRowInWindowsTyped takes it: x and y replaced by 30 x + y and y - 30 x, whose
//! differences from a row's and column's constants give the point's weight rows there.
TypedPoint CellForm(const TypedPoint& p) {
    return {kStep * p.x + p.y, p.y - kStep * p.x, p.values};
}

//! Whether the depth grid holds data under the block centred on (i, j).
bool BlockHasDepth(const CMapGrid& depth, int i, int j) {
    for (int a = i - 1; a <= i + 1; ++a)
        for (int b = j - 1; b <= j + 1; ++b)
            if (depth[a][b] >= 0) return true;
    return false;
}

//! Writes the three rows of `work` under a row of blocks centred on row i: each cell with depth
//! data takes its block's value (`columnValues`, by column; -1 for none), every other cell -1.
void WriteBlockRow(CMapGrid& work, const CMapGrid& depth, int i, const int32_t* columnValues) {
    const int n = work.Size();
    for (int a = i - 1; a <= i + 1; ++a) {
        const int32_t* d = depth[a];
        int32_t* w = work[a];
        for (int b = 0; b < n; ++b) w[b] = d[b] >= 0 ? columnValues[b] : MAPGRID_EMPTY;
    }
}

//! `columnValues` (n entries) made the values of a row of blocks by column: block k's value in
//! columns c0 - 1 + 3k .. c0 + 1 + 3k, -1 elsewhere.
void SpreadBlockRow(const int32_t* blocks, int32_t blockCount, int c0,
                    std::vector<int32_t>& columnValues) {
    std::fill(columnValues.begin(), columnValues.end(), MAPGRID_EMPTY);
    int32_t* at = columnValues.data() + (c0 - 1);
    for (int32_t k = 0; k < blockCount; ++k, at += 3) at[0] = at[1] = at[2] = blocks[k];
}

} // namespace

bool HasSumsWidth(SumsWidth width) {
    switch (width) {
    case SumsWidth::Base:
        return true;
#if defined(BOTTOM_TYPE_HAS_WIDE)
    case SumsWidth::Avx2:
        return vectorpath::Has(vectorpath::Path::Avx2);
    case SumsWidth::Avx512:
        return vectorpath::Has(vectorpath::Path::Avx512);
#endif
    default:
        return false;
    }
}

int GridBottomType(int type, const BottomTypeInputs& in, const CMapGrid& depth,
                   filterkernels::SmoothWeightsView weights, CMapGrid& work, CMapGrid& target,
                   GridScratch* scratch) {
    return GridBottomTypeWith(in.wideSums ? SumsWidth::Avx512 : SumsWidth::Base, type, in, depth,
                              weights, work, target, scratch);
}

int GridBottomTypeWith(SumsWidth width, int type, const BottomTypeInputs& in, const CMapGrid& depth,
                       filterkernels::SmoothWeightsView weights, CMapGrid& work, CMapGrid& target,
                       GridScratch* ownScratch, bool sweptOrder) {
    const int n = depth.Size();
    const int h = (n - 1) / 2;
    const int half = h + 40 + gathering::FootprintRadius(in.coneAngle, in.maxDepth);
    const gathering::GatherBox box = gathering::MakeGatherBox(in.origin, half);

    // The lists live on with the caller's scratch, else with the thread: a map job grids both
    // types, and every job as many points again, so the pages stay mapped instead of being
    // faulted in afresh each time.
    Scratch& scratch = ownScratch ? ownScratch->Get() : ThreadScratch();
    PointVector& points = scratch.points;
    points.clear();
    if (type == 1 || type == 2) {
        EmptyWithHugeRoom(points, (in.document ? in.document->size() : 0) +
                                      (in.area ? in.area->size() : 0));
        TakeSoundings(
            in, box, points,
            [type](float hardness, float vegetation) {
                return (type == 1 ? hardness : vegetation) > NO_VALUE;
            },
            [&](IntPoint p, float hardness, float vegetation) {
                points.push_back({p.x, p.y, static_cast<double>(type == 1 ? hardness : vegetation)});
            });
    }
    scratch.sumsCount = 0;
    if (points.empty()) return 0;

    target.Fill(MAPGRID_EMPTY);
    work.Fill(MAPGRID_EMPTY);
    const int r0 = std::max(in.window.firstRow, 1), r1 = std::min(in.window.rowEnd, n - 1);
    const int c0 = std::max(in.window.firstCol, 1), c1 = std::min(in.window.colEnd, n - 1);

    // The blocks of a row: centre columns c0, c0 + 3, ... below c1, 30 dm apart; the rows
    // r0, r0 + 3, ... below r1, 30 dm apart.
    const int32_t blockCount = c1 > c0 ? (c1 - c0 + 2) / 3 : 0;
    const int32_t rowCount = r1 > r0 ? (r1 - r0 + 2) / 3 : 0;
    const int32_t y0 = (c0 - h) * 10;
    const int32_t x0 = (r0 - h) * 10;

    ReachRows& reach = scratch.reach;
    reach.Build(weights);

    // A block's value sum is a floating-point sum, and the grid holds what the sweep's order
    // of adding gives (OrderAsSwept). Sorting the points into that order costs more than the
    // summing itself, so the sums are made in the order the points were taken, grouped by
    // rows, and the sweep's order is kept for the blocks whose value might hang on it:
    // - Every value is a whole multiple of 2^lowBit; while a block's terms in magnitude add up
    //   to less than 2^(53 + lowBit), every term and every partial sum is such a multiple that
    //   a double holds exactly, so any order gives the exact sum.
    // - Otherwise two orders' sums differ by at most 2 gamma(n) times the terms' magnitudes
    //   (n the number of terms, each product and sum one rounding); the value is settled when
    //   both ends of that interval give it (the value grows with the sum).
    // - The few blocks left are summed again in the sweep's order.
    // With a non-finite value (+inf times a weight of 0 is no 0), a negative weight or weight
    // sums a double might not hold, every block is summed in the sweep's order.
    const ValueRange range = RangeOf(points);
    const bool anyOrder =
        !sweptOrder && range.finite && reach.nonNegative && points.size() <= reach.exactTerms;

    PointVector* list = &scratch.banded;
    std::vector<uint32_t>* listStart = &scratch.bandStart;
    bool exactWeights = false, finiteValues = true;
    if (!anyOrder) {
        OrderAsSwept(scratch, x0, rowCount);
        list = &scratch.sorted;
        listStart = &scratch.groupStart;
        // The weights are whole numbers, so a double holds their sum exactly while it stays
        // below 2^53: always, unless more points than `exactTerms` reach one block (no survey
        // comes near: over 2^27 points with the weight tables made here); then they are summed
        // in 64 bits. (The points taken into some row group are those that entered some row.)
        exactWeights = scratch.orderedCount > reach.exactTerms;
        finiteValues = std::all_of(list->begin(), list->end(),
                                   [](const ValuePoint& p) { return std::isfinite(p.value); });
    }

    // Rows of sums are a multiple of 4 blocks apart, with room for a last two pairs.
    const std::size_t stride = static_cast<std::size_t>((blockCount + 3) & ~3);
    const std::size_t blocks = static_cast<std::size_t>(rowCount) * stride;
    const std::size_t counts = static_cast<std::size_t>(rowCount) * (blockCount + 1);
    std::vector<double>& sums = scratch.sums;
    std::vector<int32_t>& nearCount = scratch.nearCount;
    // The pairs' sums start on 64 bytes, where a pair's four sums are one aligned load and two
    // pairs' eight sums too.
    EmptyWithHugeRoom(sums, 2 * blocks + 7);
    sums.assign(2 * blocks + 7, 0.0);
    const uintptr_t misalign = reinterpret_cast<uintptr_t>(sums.data()) % 64;
    scratch.sumsFirst = misalign ? (64 - misalign) / sizeof(double) : 0;
    scratch.sumsCount = 2 * blocks;
    double* const sumsAt = sums.data() + scratch.sumsFirst;
    EmptyWithHugeRoom(nearCount, counts);
    nearCount.assign(counts, 0);

    std::vector<int64_t>& s0Exact = scratch.s0Exact;
    if (exactWeights) {
        EmptyWithHugeRoom(s0Exact, blocks);
        s0Exact.assign(blocks, 0);
    } else {
        s0Exact.clear();
    }
#if defined(BOTTOM_TYPE_HAS_WIDE)
    const bool widerSums = width == SumsWidth::Avx512 && HasSumsWidth(SumsWidth::Avx512);
    const bool wideSums = !widerSums && width != SumsWidth::Base && HasSumsWidth(SumsWidth::Avx2);
#endif
    if (anyOrder) {
        // Each row group's points by block column, then by the row 30 dm wide they lie in.
        GroupByRows(points, x0, rowCount, scratch.banded, scratch.bandStart);
        const int32_t columns = blockCount + kWindowReachRows;
        std::vector<WindowPoint>& keyed = scratch.keyed;
        std::vector<uint32_t>& keyStart = scratch.keyStart;
        // A group keys at most all its points: one block for every group.
        EmptyWithHugeRoom(keyed, LargestGroup(scratch.bandStart));
        for (std::size_t g = 0; g + 1 < scratch.bandStart.size(); ++g) {
            const ValuePoint* first = scratch.banded.data() + scratch.bandStart[g];
            const std::size_t count = scratch.bandStart[g + 1] - scratch.bandStart[g];
            const int32_t gLo = static_cast<int32_t>(g) * kGroupRows;
            const int32_t gHi = std::min(gLo + kGroupRows, rowCount);
            const auto keyOf = [&](const ValuePoint& p) -> int64_t {
                const int32_t column = FloorDiv(p.y - y0, kStep) + kWindowReachRows / 2;
                const int32_t bucket = FloorDiv(p.x - x0, kStep) - (gLo - kWindowReachRows / 2);
                if (column < 0 || column >= columns || bucket < 0 || bucket >= kWindowBuckets)
                    return -1;
                return int64_t{column} * kWindowBuckets + bucket;
            };
            keyStart.assign(static_cast<std::size_t>(columns) * kWindowBuckets + 1, 0);
            for (std::size_t k = 0; k < count; ++k)
                if (const int64_t key = keyOf(first[k]); key >= 0)
                    ++keyStart[static_cast<std::size_t>(key) + 1];
            for (std::size_t k = 1; k < keyStart.size(); ++k) keyStart[k] += keyStart[k - 1];
            keyed.resize(keyStart.back());
            for (std::size_t k = 0; k < count; ++k) {
                const ValuePoint& p = first[k];
                const int64_t key = keyOf(p);
                if (key < 0) continue;
                const int32_t t = p.y - y0;
                keyed[keyStart[static_cast<std::size_t>(key)]++] = {
                    p.x, t - kStep * FloorDiv(t, kStep), p.value};
            }
            // Each key's start moved to the next one's: shifted back by one.
            for (std::size_t k = keyStart.size() - 1; k > 0; --k) keyStart[k] = keyStart[k - 1];
            keyStart[0] = 0;
            for (int32_t ri = gLo; ri < gHi; ++ri) {
                const auto row = [&](auto addRow) {
                    addRow(keyed.data(), keyStart.data(), columns, ri - gLo, x0 + kStep * ri,
                           reach.window24.data(), reach.ranges.data(), blockCount,
                           static_cast<std::size_t>(ri) * stride, sumsAt,
                           nearCount.data() + static_cast<std::size_t>(ri) * (blockCount + 1));
                };
#if defined(BOTTOM_TYPE_HAS_WIDE)
                if (widerSums) {
                    row(wider::AddRowInWindows);
                    continue;
                }
                if (wideSums) {
                    row(wide::AddRowInWindows);
                    continue;
                }
#endif
                row(base::AddRowInWindows);
            }
        }
    }
    for (std::size_t g = 0; !anyOrder && g + 1 < listStart->size(); ++g) {
        const ValuePoint* first = list->data() + (*listStart)[g];
        const std::size_t count = (*listStart)[g + 1] - (*listStart)[g];
        const int64_t gLo = static_cast<int64_t>(g) * kGroupRows, gHi = gLo + kGroupRows - 1;
        const auto add = [&](auto exact, auto paired) {
#if defined(BOTTOM_TYPE_HAS_WIDE)
            if (widerSums) {
                wider::AddTerms<decltype(exact)::value, decltype(paired)::value>(
                    first, count, reach, x0, y0, rowCount, gLo, gHi, blockCount, stride, sumsAt,
                    s0Exact.data(), nearCount.data());
                return;
            }
            if (wideSums) {
                wide::AddTerms<decltype(exact)::value, decltype(paired)::value>(
                    first, count, reach, x0, y0, rowCount, gLo, gHi, blockCount, stride, sumsAt,
                    s0Exact.data(), nearCount.data());
                return;
            }
#endif
            base::AddTerms<decltype(exact)::value, decltype(paired)::value>(
                first, count, reach, x0, y0, rowCount, gLo, gHi, blockCount, stride, sumsAt,
                s0Exact.data(), nearCount.data());
        };
        if (exactWeights)
            add(std::true_type{}, std::false_type{});
        else if (finiteValues)
            add(std::false_type{}, std::true_type{});
        else
            add(std::false_type{}, std::false_type{});
    }

    const OrderBound bound(range, points.size());
    const auto settled = [&](double valueSum, double weightSum) {
        return bound.Settled(valueSum, weightSum);
    };
    const auto writeBlock = [&](int32_t ri, int32_t k, int32_t v) {
        const int i = r0 + 3 * ri, j = c0 + 3 * k;
        for (int a = i - 1; a <= i + 1; ++a)
            for (int b = j - 1; b <= j + 1; ++b)
                if (depth[a][b] >= 0) work[a][b] = v;
    };
    std::vector<std::pair<int32_t, int32_t>>& unsettled = scratch.unsettled;
    unsettled.clear();
    for (int32_t ri = 0; ri < rowCount; ++ri) {
        const int i = r0 + 3 * ri;
        const std::size_t at = static_cast<std::size_t>(ri) * stride;
        const int32_t* nearRow = nearCount.data() + static_cast<std::size_t>(ri) * (blockCount + 1);
        // A block with depth data under it and a point within 25 m takes the mean.
        int32_t nearRun = 0;
        for (int32_t k = 0; k < blockCount; ++k) {
            nearRun += nearRow[k];
            const int j = c0 + 3 * k;
            const std::size_t b = at + static_cast<std::size_t>(k);
            const int64_t sw =
                exactWeights ? s0Exact[b] : static_cast<int64_t>(sumsAt[WeightSumAt(b)]);
            if (nearRun == 0 || sw == 0) continue;
            bool hasDepth = false;
            for (int a = i - 1; a <= i + 1 && !hasDepth; ++a)
                for (int b2 = j - 1; b2 <= j + 1; ++b2)
                    if (depth[a][b2] >= 0) {
                        hasDepth = true;
                        break;
                    }
            if (!hasDepth) continue;
            const double weightSum = static_cast<double>(sw);
            if (anyOrder && !settled(sumsAt[ValueSumAt(b)], weightSum)) {
                unsettled.emplace_back(ri, k);
                continue;
            }
            writeBlock(ri, k, BlockValue(sumsAt[ValueSumAt(b)], weightSum));
        }
    }
    if (!unsettled.empty()) {
        OrderAsSwept(scratch, x0, rowCount);
        for (const auto& [ri, k] : unsettled) {
            const auto g = static_cast<std::size_t>(ri / kGroupRows);
            const uint32_t from = scratch.groupStart[g];
            const std::size_t b =
                static_cast<std::size_t>(ri) * stride + static_cast<std::size_t>(k);
            double& valueSum = sumsAt[ValueSumAt(b)];
            valueSum = SumAsSwept(scratch.sorted.data() + from, scratch.groupStart[g + 1] - from,
                                  x0 + kStep * ri, y0 + kStep * k, weights);
            writeBlock(ri, k, BlockValue(valueSum, sumsAt[WeightSumAt(b)]));
        }
    }

    filterkernels::SmoothWindowFit(work, target, in.window, in.smoothRadius, nullptr);
    return 1;
}

namespace {

//! The types wanted that some sounding carries, gridded from one gathering with their sums
//! made together in any order: for each, the grids of GridBottomTypeWith. Made when every
//! sounding that carries one of them carries the others, and the values and weights allow any
//! order (see GridBottomTypeWith); else false, with nothing changed.
bool GridTypesTogether(SumsWidth width, const BottomTypeInputs& in, const CMapGrid& depth,
                       filterkernels::SmoothWeightsView weights, CMapGrid& work,
                       CMapGrid* const targets[2], Scratch& scratch, int valid[2]) {
    const int n = depth.Size();
    const int h = (n - 1) / 2;
    const int half = h + 40 + gathering::FootprintRadius(in.coneAngle, in.maxDepth);
    const gathering::GatherBox box = gathering::MakeGatherBox(in.origin, half);

    // The soundings inside the square carrying a value of a type wanted, in the order each
    // type's gathering takes them (see GridBottomTypeWith); a type not wanted counts as absent.
    auto& taken = scratch.typed;
    taken.clear();
    EmptyWithHugeRoom(taken,
                      (in.document ? in.document->size() : 0) + (in.area ? in.area->size() : 0));
    const float absent = std::numeric_limits<float>::quiet_NaN();
    const auto carried = [&](float hardness, float vegetation) {
        return std::array<float, 2>{targets[0] && hardness > NO_VALUE ? hardness : absent,
                                    targets[1] && vegetation > NO_VALUE ? vegetation : absent};
    };
    const auto carries = [](const std::array<float, 2>& v) { return v[0] == v[0] || v[1] == v[1]; };
    TakeSoundings(
        in, box, taken,
        [&](float hardness, float vegetation) { return carries(carried(hardness, vegetation)); },
        [&](IntPoint p, float hardness, float vegetation) {
            taken.push_back({p.x, p.y, carried(hardness, vegetation)});
        });

    // The types some sounding carries, and whether every sounding carries each of them.
    bool some[2] = {false, false}, every[2] = {true, true};
    RangeTally tallies[2];
    for (const TypedPoint& p : taken)
        for (int t = 0; t < 2; ++t) {
            const bool has = p.values[t] == p.values[t];
            some[t] = some[t] || has;
            every[t] = every[t] && has;
            if (has) tallies[t].Add(p.values[t]);
        }
    // The slots of the values summed: the types carried, in order.
    int typeOf[2] = {0, 0}, slotCount = 0;
    for (int t = 0; t < 2; ++t)
        if (some[t]) {
            if (!every[t]) return false; // the types' points differ
            typeOf[slotCount++] = t;
        }
    ValueRange ranges[2];
    for (int s = 0; s < slotCount; ++s) ranges[s] = tallies[typeOf[s]].Get();
    ReachRows& reach = scratch.reach;
    reach.Build(weights);
    for (int s = 0; s < slotCount; ++s)
        if (!ranges[s].finite) return false;
    if (!reach.nonNegative || taken.size() > reach.exactTerms) return false;

    scratch.sumsCount = 0;
    valid[0] = some[0] ? 1 : 0;
    valid[1] = some[1] ? 1 : 0;
    if (slotCount == 0) return true; // as each type's gridding: nothing changed
    // The values as summed: slot 0 first.
    if (typeOf[0] == 1)
        for (TypedPoint& p : taken) p.values[0] = p.values[1];

    const int r0 = std::max(in.window.firstRow, 1), r1 = std::min(in.window.rowEnd, n - 1);
    const int c0 = std::max(in.window.firstCol, 1), c1 = std::min(in.window.colEnd, n - 1);
    const int32_t blockCount = c1 > c0 ? (c1 - c0 + 2) / 3 : 0;
    const int32_t rowCount = r1 > r0 ? (r1 - r0 + 2) / 3 : 0;
    const int32_t y0 = (c0 - h) * 10;
    const int32_t x0 = (r0 - h) * 10;
    std::vector<Scratch::Unsettled>* unsettled = scratch.unsettledTyped;
    unsettled[0].clear();
    unsettled[1].clear();
    // The second slot's block values wait here while `work` holds the first slot's blocks.
    std::vector<int32_t>& laterBlocks = scratch.blockValues;
    const std::size_t blockTotal =
        slotCount == 2 ? static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(blockCount) : 0;
    EmptyWithHugeRoom(laterBlocks, blockTotal);
    laterBlocks.resize(blockTotal);
    std::vector<int32_t>& columnValues = scratch.columnValues;
    columnValues.resize(static_cast<std::size_t>(n));

    if (rowCount > 0 && blockCount > 0) {
        // The points by block column, then by the row 30 dm wide they lie in (from 10 before
        // the first block row), each in their order: the points of column c and rows b .. e - 1
        // are then byColumn[cellStart[c][b] .. cellStart[c][e]), one stretch of the list.
        const int32_t buckets = rowCount + kWindowReachRows;
        const int32_t columns = blockCount + kWindowReachRows;
        const auto bucketOf = [&](const TypedPoint& p) {
            return FloorDiv(p.x - x0, kStep) + kWindowReachRows / 2;
        };
        const auto columnOf = [&](const TypedPoint& p) {
            return FloorDiv(p.y - y0, kStep) + kWindowReachRows / 2;
        };
        std::vector<uint32_t>& columnStart = scratch.columnStart;
        columnStart.assign(static_cast<std::size_t>(columns) + 1, 0);
        const auto columnIn = [&](const TypedPoint& p) -> int32_t {
            const int32_t b = bucketOf(p), c = columnOf(p);
            return b >= 0 && b < buckets && c >= 0 && c < columns ? c : -1;
        };
        for (const TypedPoint& p : taken)
            if (const int32_t c = columnIn(p); c >= 0)
                ++columnStart[static_cast<std::size_t>(c) + 1];
        for (std::size_t c = 1; c < columnStart.size(); ++c) columnStart[c] += columnStart[c - 1];
        auto& byColumn = scratch.byColumn;
        EmptyWithHugeRoom(byColumn, columnStart.back());
        byColumn.resize(columnStart.back());
        {
            std::vector<uint32_t>& fill = scratch.keyStart;
            fill.assign(columnStart.begin(), columnStart.end() - 1);
            for (const TypedPoint& p : taken)
                if (const int32_t c = columnIn(p); c >= 0)
                    byColumn[fill[static_cast<std::size_t>(c)]++] = p;
        }
        const std::size_t cellStride = static_cast<std::size_t>(buckets) + 1;
        std::vector<uint32_t>& cellStart = scratch.cellStart;
        EmptyWithHugeRoom(cellStart, static_cast<std::size_t>(columns) * cellStride);
        cellStart.resize(static_cast<std::size_t>(columns) * cellStride);
        uint32_t largest = 0;
        for (std::size_t c = 0; c + 1 < columnStart.size(); ++c)
            largest = std::max(largest, columnStart[c + 1] - columnStart[c]);
        auto& segment = scratch.segment;
        EmptyWithHugeRoom(segment, largest);
        for (int32_t c = 0; c < columns; ++c) {
            const uint32_t from = columnStart[static_cast<std::size_t>(c)];
            TypedPoint* const first = byColumn.data() + from;
            uint32_t* const at = cellStart.data() + static_cast<std::size_t>(c) * cellStride;
            std::fill(at, at + cellStride, 0);
            segment.assign(first, byColumn.data() + columnStart[static_cast<std::size_t>(c) + 1]);
            for (const TypedPoint& p : segment) ++at[bucketOf(p) + 1];
            for (std::size_t b = 1; b < cellStride; ++b) at[b] += at[b - 1];
            for (const TypedPoint& p : segment) first[at[bucketOf(p)]++] = CellForm(p);
            // Each row's start moved to the next one's: shifted back by one, and all made
            // places in `byColumn`.
            for (std::size_t b = cellStride - 1; b > 0; --b) at[b] = at[b - 1] + from;
            at[0] = from;
        }

        std::vector<double>& rowSums = scratch.rowSums;
        rowSums.resize(3 * static_cast<std::size_t>(blockCount));
        double* const weightSums = rowSums.data();
        double* const valueSums[2] = {weightSums + blockCount, weightSums + 2 * blockCount};
        std::vector<int32_t>& rowNear = scratch.rowNear;
        std::vector<int32_t>& rowValues = scratch.rowValues;
        rowValues.resize(static_cast<std::size_t>(blockCount));
        const OrderBound bounds[2] = {OrderBound(ranges[0], taken.size()),
                                      OrderBound(ranges[1], taken.size())};
        // The rows above the first row of blocks and below the last hold no block.
        int32_t* const cells = work[0];
        std::fill(cells, cells + static_cast<std::size_t>(n) * static_cast<std::size_t>(r0 - 1),
                  MAPGRID_EMPTY);
        const auto below = static_cast<std::size_t>(r0 + 3 * rowCount - 1);
        std::fill(cells + static_cast<std::size_t>(n) * below,
                  cells + static_cast<std::size_t>(n) * static_cast<std::size_t>(n), MAPGRID_EMPTY);
        (void)width;
#if defined(BOTTOM_TYPE_HAS_WIDE)
        const bool widerSums = width == SumsWidth::Avx512 && HasSumsWidth(SumsWidth::Avx512);
        const bool wideSums =
            !widerSums && width != SumsWidth::Base && HasSumsWidth(SumsWidth::Avx2);
#endif
        for (int32_t ri = 0; ri < rowCount; ++ri) {
            rowNear.assign(static_cast<std::size_t>(blockCount) + 1, 0);
            const auto row = [&](auto addRow) {
                addRow(byColumn.data(), cellStart.data() + ri, cellStride, columns, x0 + kStep * ri,
                       y0, reach.window24.data(), reach.nearMasks.data(), blockCount, weightSums,
                       valueSums[0], valueSums[1], rowNear.data());
            };
            const auto rowOf = [&](auto one, auto two) { slotCount == 2 ? row(two) : row(one); };
#if defined(BOTTOM_TYPE_HAS_WIDE)
            if (widerSums)
                rowOf(wider::AddRowInWindowsTyped<1>, wider::AddRowInWindowsTyped<2>);
            else if (wideSums)
                rowOf(wide::AddRowInWindowsTyped<1>, wide::AddRowInWindowsTyped<2>);
            else
#endif
                rowOf(base::AddRowInWindowsTyped<1>, base::AddRowInWindowsTyped<2>);

            // The row's blocks valued at once: a block with a point within 25 m and weight
            // takes the mean of each type, in the sweep's order where any order might not
            // give it (later, where the block has depth data under it).
            const int i = r0 + 3 * ri;
            // (No second type: laterBlocks is empty and its row is never written.)
            int32_t* const rows[2] = {
                rowValues.data(), laterBlocks.empty() ? nullptr
                                                      : laterBlocks.data() +
                                                            static_cast<std::size_t>(ri) * blockCount};
            int32_t nearRun = 0;
            for (int32_t k = 0; k < blockCount; ++k) {
                nearRun += rowNear[static_cast<std::size_t>(k)];
                int32_t values[2] = {MAPGRID_EMPTY, MAPGRID_EMPTY};
                const int64_t sw = static_cast<int64_t>(weightSums[k]);
                if (nearRun != 0 && sw != 0) {
                    const double weightSum = static_cast<double>(sw);
                    for (int s = 0; s < slotCount; ++s) {
                        if (bounds[s].Settled(valueSums[s][k], weightSum))
                            values[s] = BlockValue(valueSums[s][k], weightSum);
                        else if (BlockHasDepth(depth, i, c0 + 3 * k))
                            unsettled[s].push_back({ri, k, weightSum});
                    }
                }
                for (int s = 0; s < slotCount; ++s) rows[s][k] = values[s];
            }
            // The first slot's blocks go into `work` at once.
            SpreadBlockRow(rows[0], blockCount, c0, columnValues);
            WriteBlockRow(work, depth, i, columnValues.data());
        }
    } else {
        work.Fill(MAPGRID_EMPTY);
    }

    // The blocks whose value might hang on the order, summed in the sweep's order: the order of
    // the positions, made once for both types.
    const auto sweep = [&](int s, auto write) {
        if (unsettled[s].empty()) return;
        PointVector& points = scratch.points;
        EmptyWithHugeRoom(points, taken.size());
        for (const TypedPoint& p : taken)
            points.push_back({p.x, p.y, static_cast<double>(p.values[s])});
        OrderAsSwept(scratch, x0, rowCount);
        for (const Scratch::Unsettled& u : unsettled[s]) {
            const auto g = static_cast<std::size_t>(u.ri / kGroupRows);
            const uint32_t from = scratch.groupStart[g];
            const double valueSum =
                SumAsSwept(scratch.sorted.data() + from, scratch.groupStart[g + 1] - from,
                           x0 + kStep * u.ri, y0 + kStep * u.k, weights);
            write(u.ri, u.k, BlockValue(valueSum, u.weightSum));
        }
    };
    sweep(0, [&](int32_t ri, int32_t k, int32_t v) {
        const int i = r0 + 3 * ri, j = c0 + 3 * k;
        for (int a = i - 1; a <= i + 1; ++a)
            for (int b = j - 1; b <= j + 1; ++b)
                if (depth[a][b] >= 0) work[a][b] = v;
    });
    CMapGrid& first = *targets[typeOf[0]];
    first.Fill(MAPGRID_EMPTY);
    filterkernels::SmoothWindowFit(work, first, in.window, in.smoothRadius, nullptr);
    if (slotCount == 1) return true;

    sweep(1, [&](int32_t ri, int32_t k, int32_t v) {
        laterBlocks[static_cast<std::size_t>(ri) * blockCount + k] = v;
    });
    // The rows under no block hold -1 already.
    if (blockCount > 0)
        for (int32_t ri = 0; ri < rowCount; ++ri) {
            SpreadBlockRow(laterBlocks.data() + static_cast<std::size_t>(ri) * blockCount,
                           blockCount, c0, columnValues);
            WriteBlockRow(work, depth, r0 + 3 * ri, columnValues.data());
        }
    CMapGrid& second = *targets[typeOf[1]];
    second.Fill(MAPGRID_EMPTY);
    filterkernels::SmoothWindowFit(work, second, in.window, in.smoothRadius, nullptr);
    return true;
}

} // namespace

void GridBottomTypesWith(SumsWidth width, const BottomTypeInputs& in, const CMapGrid& depth,
                         filterkernels::SmoothWeightsView weights, CMapGrid& work,
                         CMapGrid* const targets[2], int valid[2], GridScratch* scratch) {
    valid[0] = valid[1] = 0;
    Scratch& lists = scratch ? scratch->Get() : ThreadScratch();
    const bool together = (targets[0] || targets[1]) &&
                          GridTypesTogether(width, in, depth, weights, work, targets, lists, valid);
    for (int t = 0; t < 2 && !together; ++t)
        if (targets[t])
            valid[t] =
                GridBottomTypeWith(width, t + 1, in, depth, weights, work, *targets[t], scratch);
    // A type no sounding carried leaves an empty grid, not the last map's values.
    for (int t = 0; t < 2; ++t)
        if (targets[t] && !valid[t]) targets[t]->Fill(MAPGRID_EMPTY);
}

void GridBottomTypes(const BottomTypeInputs& in, const CMapGrid& depth,
                     filterkernels::SmoothWeightsView weights, CMapGrid& work,
                     CMapGrid* const targets[2], int valid[2], GridScratch* scratch) {
    GridBottomTypesWith(in.wideSums ? SumsWidth::Avx512 : SumsWidth::Base, in, depth, weights, work,
                        targets, valid, scratch);
}

} // namespace bottomtype
