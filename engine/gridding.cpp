#include "engine/gridding.h"

#include "platform/huge_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace gridding {

namespace {

// The window cut to the grid; an inverted window visits nothing.
ActiveWindow GriddingClipToGrid(const ActiveWindow& w, int n) {
    return {std::max(w.firstRow, 0), std::min(w.rowEnd, n), std::max(w.firstCol, 0),
            std::min(w.colEnd, n)};
}

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Truncates a depth in centimetres into a cell; absurd depths saturate, NaN stays empty.
int32_t TruncToCell(double v) {
    if (std::isnan(v)) return MAPGRID_EMPTY;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// One side of a search direction: the step along the line and the offset of the cell tested
// beside it, so that a rasterised line cannot slip between two diagonal steps.
struct SearchSide {
    int di, dj;
    int si, sj;
};

struct SearchDirection {
    SearchSide positive;
    SearchSide negative;
    bool diagonal;
};

constexpr SearchDirection DIRECTIONS[4] = {
    {{1, 0, 0, 1}, {-1, 0, 0, -1}, false}, // 1 rows
    {{0, 1, 1, 0}, {0, -1, -1, 0}, false}, // 2 columns
    {{1, 1, 0, -1}, {-1, -1, 0, 1}, true}, // 3 diagonal
    {{-1, 1, 0, -1}, {1, -1, 0, 1}, true}, // 4 anti-diagonal
};

// Steps out from (i, j) while t < limit and the cell on the line is inside the grid; returns the
// first step with data (its value in `value`), 0 when there is none. The second cell lies inside
// the grid whenever the line cell does, for block centres inside the window.
int FirstDataStep(const int32_t* const* rows, int n, int i, int j, const SearchSide& s, int limit,
                  int32_t& value) {
    for (int t = 1; t < limit; ++t) {
        const int li = i + s.di * t;
        const int lj = j + s.dj * t;
        if (li < 0 || li >= n || lj < 0 || lj >= n) return 0;
        int32_t v = rows[li][lj];
        if (v < 0) v = rows[li + s.si][lj + s.sj];
        if (v >= 0) {
            value = v;
            return t;
        }
    }
    return 0;
}

// The walks' step table of AddExtraPoints: the first data steps of a block centre's 8 sides
// (direction d's positive side is 2d, its negative 2d + 1) side by side, block after block, so
// that a block's steps are written and read together.
struct ExtraPointWalks {
    const int32_t* const* src;
    int n;
    int i0, j0;     // the first block centre
    int rows, cols; // of blocks
    int cap;        // steps at or beyond every limit
    int16_t* steps;

    int16_t& At(int side, int bi, int bj) const {
        const std::size_t block = static_cast<std::size_t>(bi) * static_cast<std::size_t>(cols) +
                                  static_cast<std::size_t>(bj);
        return steps[8 * block + static_cast<std::size_t>(side)];
    }
};

template <int Side>
constexpr SearchSide ExtraPointSide() {
    return Side % 2 == 0 ? DIRECTIONS[Side / 2].positive : DIRECTIONS[Side / 2].negative;
}

// The first data step of side `Side`'s walk from block (bi, bj), its next centre's known. A walk
// from a centre meets the next centre on its line after 3 steps, so its first data step is 1, 2
// or 3, or 3 more than the next centre's; a walk whose line holds no further centre steps on as
// it is. The side is a constant, so that the cells read lie at fixed offsets.
template <int Side>
int16_t ExtraPointFirstStep(const ExtraPointWalks& w, int bi, int bj) {
    constexpr SearchSide sd = ExtraPointSide<Side>();
    const int i = w.i0 + 3 * bi, j = w.j0 + 3 * bj;
    const int ni = bi + sd.di, nj = bj + sd.dj;
    if (ni >= 0 && ni < w.rows && nj >= 0 && nj < w.cols) {
        // A bit per step with data on the line or beside it (both cells are negative exactly
        // when their AND is), read without a branch per cell.
        unsigned near = 0;
        for (int u = 1; u <= 3; ++u) {
            const int li = i + sd.di * u, lj = j + sd.dj * u;
            const int32_t both = w.src[li][lj] & w.src[li + sd.si][lj + sd.sj];
            near |= static_cast<unsigned>(both >= 0) << (u - 1);
        }
        const int far = std::min(3 + int{w.At(Side, ni, nj)}, w.cap);
        return static_cast<int16_t>(near ? __builtin_ctz(near) + 1 : far);
    }
    int32_t unused = 0;
    const int t = FirstDataStep(w.src, w.n, i, j, sd, w.cap, unused);
    return static_cast<int16_t>(t == 0 ? w.cap : t);
}

// The steps of one block row for the given sides together, so that the few grid rows they read
// stay cached; along the row in the order their next centres come first.
template <int... Sides>
void ExtraPointStepsOfBlockRow(const ExtraPointWalks& w, int bi, bool descending) {
    for (int b = 0; b < w.cols; ++b) {
        const int bj = descending ? w.cols - 1 - b : b;
        ((w.At(Sides, bi, bj) = ExtraPointFirstStep<Sides>(w, bi, bj)), ...);
    }
}

} // namespace

InterpolationLimits InterpolationLimitsFor(int fillLimitSetting) {
    switch (fillLimitSetting) {
    case 1:
        return {100, 71};
    case 2:
        return {200, 141};
    case 3:
    case 4:
        return {500, 353};
    default:
        return {50, 35};
    }
}

void RasterizeSegment(CMapGrid& work, int i0, int j0, double d0, int i1, int j1, double d1) {
    const int64_t di = int64_t{i1} - i0;
    const int64_t dj = int64_t{j1} - j0;
    if (di == 0 && dj == 0) return;
    const bool alongI = std::llabs(di) >= std::llabs(dj);
    const int64_t major = alongI ? di : dj;
    const int64_t minor = alongI ? dj : di;
    const int64_t steps = std::llabs(major);
    const int64_t dir = major < 0 ? -1 : 1;

    // Minor coordinate in hundredths of a cell, starting at the centre of the start cell; its
    // step is rounded to the hundredth with halves upward (a floor), made to point at the end.
    // A single step (the common case of neighbouring cells) never moves along the minor axis.
    int64_t minorStep = steps > 1 ? FloorDiv(1000 * minor / major + 5, 10) : 0;
    if (major < 0) minorStep = -minorStep;
    const int64_t majorStart = alongI ? i0 : j0;
    const int64_t minorStart = 100 * int64_t{alongI ? j0 : i0} + 50;

    // Only the steps whose major index lies in the grid can write: skip the rest up front.
    const int n = work.Size();
    int64_t kFirst = 0;
    int64_t kLast = steps - 1;
    if (dir > 0) {
        kFirst = std::max(kFirst, -majorStart);
        kLast = std::min(kLast, n - 1 - majorStart);
    } else {
        kFirst = std::max(kFirst, majorStart - (n - 1));
        kLast = std::min(kLast, majorStart);
    }

    int32_t* const* rows = work.Rows();
    for (int64_t k = kFirst; k <= kLast; ++k) {
        const int64_t a = majorStart + dir * k;
        const int64_t b = (minorStart + minorStep * k) / 100; // truncates: -50 lands in 0
        const int64_t i = alongI ? a : b;
        const int64_t j = alongI ? b : a;
        if (i < 0 || i >= n || j < 0 || j >= n) continue;
        const double depth = d0 + static_cast<double>(k) * (d1 - d0) / static_cast<double>(steps);
        rows[i][j] = TruncToCell(depth * 100.0);
    }
}

void AddExtraPoints(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window,
                    int fillLimitSetting, std::atomic<double>* progress,
                    std::vector<int16_t>* walkSteps) {
    const int n = work.Size();
    const ActiveWindow w = GriddingClipToGrid(window, n);
    const InterpolationLimits lim = InterpolationLimitsFor(fillLimitSetting);
    const int32_t* const* src = work.Rows();
    int32_t* const* dst = depth.Rows();

    // The first data step of every walk from every block centre, kept up to `cap`.
    const int i0 = w.firstRow + 1, j0 = w.firstCol + 1;
    const int rowsOfBlocks = w.rowEnd - 1 > i0 ? (w.rowEnd - 1 - i0 + 2) / 3 : 0;
    const int colsOfBlocks = w.colEnd - 1 > j0 ? (w.colEnd - 1 - j0 + 2) / 3 : 0;
    if (rowsOfBlocks == 0 || colsOfBlocks == 0) return;
    const int cap = std::max(lim.axis, lim.diagonal);
    const std::size_t blocks = static_cast<std::size_t>(rowsOfBlocks) * colsOfBlocks;
    // Every entry is written before it is read (a walk's next centre comes first), so a list
    // kept from an earlier map is used as it is.
    std::vector<int16_t> ownSteps;
    std::vector<int16_t>& steps = walkSteps ? *walkSteps : ownSteps;
    if (steps.size() < 8 * blocks) { // cap is at most 500
        // A new block, asked for huge pages: the first map faults its pages in 2 MB at a time.
        if (steps.capacity() < 8 * blocks) steps.clear();
        platform::ReserveHugePages(steps, 8 * blocks);
        steps.resize(8 * blocks);
    }
    const ExtraPointWalks walks{src, n, i0, j0, rowsOfBlocks, colsOfBlocks, cap, steps.data()};
    auto stepsOf = [&](int side, int bi, int bj) -> int16_t { return walks.At(side, bi, bj); };
    // Next centres first. The sides that step down the rows, and those along a row, in one
    // sweep up from the last block row; the sides that step up in one sweep down from the
    // first: a sweep reads the few grid rows around a block row for all its sides at once,
    // instead of the whole grid once per side.
    for (int bi = rowsOfBlocks - 1; bi >= 0; --bi) {
        ExtraPointStepsOfBlockRow<0, 4, 7, 2>(walks, bi, true);
        ExtraPointStepsOfBlockRow<3>(walks, bi, false);
    }
    for (int bi = 0; bi < rowsOfBlocks; ++bi) ExtraPointStepsOfBlockRow<1, 5, 6>(walks, bi, false);

    // The cell a walk found data at, and its value.
    auto valueAt = [&](int i, int j, const SearchSide& sd, int t) {
        const int li = i + sd.di * t, lj = j + sd.dj * t;
        const int32_t v = src[li][lj];
        return v < 0 ? src[li + sd.si][lj + sd.sj] : v;
    };

    for (int bi = 0; bi < rowsOfBlocks; ++bi) {
        const int i = i0 + 3 * bi;
        if (progress)
            progress->store(0.07 + 0.23 * (i - w.firstRow - 3) / (w.rowEnd - w.firstRow),
                            std::memory_order_relaxed);
        for (int bj = 0; bj < colsOfBlocks; ++bj) {
            const int j = j0 + 3 * bj;
            // Only entirely empty blocks are bridged; the test is a 32-bit sum of the nine cells.
            uint32_t sum = 0;
            for (int a = -1; a <= 1; ++a)
                for (int b = -1; b <= 1; ++b) sum += static_cast<uint32_t>(src[i + a][j + b]);
            if (static_cast<int32_t>(sum) != -9) continue;

            int32_t value[4];
            int distance[4];
            int found = 0;
            for (int d = 0; d < 4; ++d) {
                const SearchDirection& dir = DIRECTIONS[d];
                const int limit = dir.diagonal ? lim.diagonal : lim.axis;
                distance[d] = 4 * lim.axis;
                value[d] = 0;
                const int k = stepsOf(2 * d, bi, bj);
                if (k >= limit) continue;
                const int m = stepsOf(2 * d + 1, bi, bj);
                if (m >= limit - k) continue;
                const int32_t va = valueAt(i, j, dir.positive, k);
                const int32_t vb = valueAt(i, j, dir.negative, m);
                const int64_t prod = (int64_t{va} - vb) * m;
                const int64_t v =
                    vb + static_cast<int64_t>((static_cast<double>(prod) + 0.5) / (k + m));
                if (v == 0) continue;
                value[d] = static_cast<int32_t>(v);
                distance[d] = dir.diagonal ? static_cast<int>((k + m) * 1.41) : k + m;
                ++found;
            }

            const bool nearEdge = (i < 33 && w.firstRow == 0) || (j < 33 && w.firstCol == 0) ||
                                  (i > n - 34 && w.rowEnd == n) || (j > n - 34 && w.colEnd == n);
            if (found < (nearEdge ? 1 : 2)) continue;

            // Strict in the order 1, 2, 3, 4: equal distances go to the later direction.
            int best;
            if (distance[0] < distance[1] && distance[0] < distance[2] && distance[0] < distance[3])
                best = 0;
            else if (distance[1] < distance[2] && distance[1] < distance[3])
                best = 1;
            else if (distance[2] < distance[3])
                best = 2;
            else
                best = 3;
            dst[i][j] = value[best];
        }
    }
}

void MoveExtraPointsIntoWork(CMapGrid& depth, CMapGrid& work, const ActiveWindow& window) {
    const int n = work.Size();
    const ActiveWindow w = GriddingClipToGrid(window, n);
    // The block centres as AddExtraPoints lays them out.
    for (int i = w.firstRow + 1; i < w.rowEnd - 1; i += 3) {
        int32_t* from = depth[i];
        int32_t* to = work[i];
        for (int j = w.firstCol + 1; j < w.colEnd - 1; j += 3) {
            if (from[j] < 0) continue;
            to[j] = from[j];
            from[j] = MAPGRID_EMPTY;
        }
    }
}

void BuildExtrapolationMask(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window,
                            int radius) {
    const int n = work.Size();
    const ActiveWindow w = GriddingClipToGrid(window, n);
    if (w.firstRow >= w.rowEnd || w.firstCol >= w.colEnd) return;
    const int r = std::max(radius, 0);
    const int rowBegin = w.firstRow == 0 ? r : w.firstRow;
    const int rowEnd = w.rowEnd == n ? n - r : w.rowEnd;
    const int colBegin = w.firstCol == 0 ? r : w.firstCol;
    const int colEnd = w.colEnd == n ? n - r : w.colEnd;
    const int32_t* const* src = work.Rows();
    int32_t* const* dst = depth.Rows();

    // Data cells per column in the rows [max(i - r, 1), min(i + r, n - 1)], slid along i.
    std::vector<int32_t> count(static_cast<std::size_t>(n), 0);
    // Column flags of the row, 1 where the column has data within r rows, at column + pad; the
    // columns outside the window, and the pad on either side of the grid, stay 0, so data beside
    // the window does not count and a run of 2r + 1 flags can be slid over the grid's edges.
    const int pad = r + 1;
    std::vector<uint8_t> flags(static_cast<std::size_t>(n) + 2 * static_cast<std::size_t>(pad), 0);
    uint8_t* const flagAt = flags.data() + pad;

    auto addRow = [&](int x, int32_t delta) {
        const int32_t* row = src[x];
        for (int j = w.firstCol; j < w.colEnd; ++j)
            count[static_cast<std::size_t>(j)] += row[j] >= 0 ? delta : 0;
    };
    int countedFirst = 1; // rows [countedFirst, countedLast] are in `count`
    int countedLast = 0;

    for (int i = rowBegin; i < rowEnd; ++i) {
        const int lo = std::max(i - r, 1);
        const int hi = std::min(i + r, n - 1);
        for (int x = countedFirst; x <= std::min(countedLast, lo - 1); ++x) addRow(x, -1);
        countedFirst = std::max(countedFirst, lo);
        if (countedLast < countedFirst - 1) countedLast = countedFirst - 1;
        for (int x = countedLast + 1; x <= hi; ++x) addRow(x, 1);
        countedLast = std::max(countedLast, hi);

        const int32_t* workRow = src[i];
        int32_t* maskRow = dst[i];
        for (int j = w.firstCol; j < w.colEnd; ++j) {
            const bool data = workRow[j] != MAPGRID_EMPTY;
            if (data) maskRow[j] = 1;
            flagAt[j] = data || count[static_cast<std::size_t>(j)] > 0;
        }
        // Flags set in columns [j - r, j + r], the part beyond the grid counting none.
        int set = 0;
        for (int y = colBegin - r; y <= colBegin + r; ++y) set += flagAt[y];
        for (int j = colBegin; j < colEnd; ++j) {
            if (maskRow[j] == MAPGRID_EMPTY) maskRow[j] = set > 0 ? MAPGRID_EMPTY : 1;
            set += flagAt[j + r + 1] - flagAt[j - r];
        }
    }

    // Row 0 of the target, a margin row, is left empty over the window's columns.
    std::fill(dst[0] + w.firstCol, dst[0] + w.colEnd, MAPGRID_EMPTY);
}

} // namespace gridding
