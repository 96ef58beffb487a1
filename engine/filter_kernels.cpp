#include "engine/filter_kernels.h"

#include "engine/vector_paths.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define FILTER_KERNELS_HAS_AVX
#endif

namespace filterkernels {

namespace {

// Which parts of a neighbourhood hold data. The quadrants partition it apart from the centre.
constexpr uint32_t Q1 = 1; // a >= 0, b > 0
constexpr uint32_t Q2 = 2; // a < 0, b >= 0
constexpr uint32_t Q3 = 4; // a <= 0, b < 0
constexpr uint32_t Q4 = 8; // a > 0, b <= 0
constexpr uint32_t CENTRE = 16;
constexpr uint32_t QUADRANTS = Q1 | Q2 | Q3 | Q4;

// The number of parts set in a set of parts (five bits). The baseline instruction set has no
// population count instruction, and the library call it would take costs more than the fit.
int PartCount(uint32_t parts) {
    constexpr uint32_t kCounts = 0x32212110; // the counts of 0 .. 7, four bits each
    return static_cast<int>(((kCounts >> (4 * (parts & 7u))) & 0xFu) +
                            ((kCounts >> (4 * ((parts >> 3) & 3u))) & 0xFu));
}

uint32_t PartOf(int a, int b) {
    if (a == 0 && b == 0) return CENTRE;
    if (a >= 0 && b > 0) return Q1;
    if (a < 0 && b >= 0) return Q2;
    if (a <= 0 && b < 0) return Q3;
    return Q4;
}

ActiveWindow ClipToGrid(const ActiveWindow& w, int n) {
    return {std::max(w.firstRow, 0), std::min(w.rowEnd, n), std::max(w.firstCol, 0),
            std::min(w.colEnd, n)};
}

bool IsEmpty(const ActiveWindow& w) {
    return w.firstRow >= w.rowEnd || w.firstCol >= w.colEnd;
}

// The kernel's sub-range of the job's progress, written at the start of each row.
struct Progress {
    std::atomic<double>* out;
    double base;
    double span;

    void AtRow(int i, const ActiveWindow& w) const {
        if (out)
            out->store(base + span * (i - w.firstRow) / (w.rowEnd - w.firstRow),
                       std::memory_order_relaxed);
    }
};

// The sums of the normal equations over the data neighbours of one cell, 32-bit as the fit
// defines them.
struct FitSums {
    int32_t n, sa, sb, saa, sab, sbb, sv, sva, svb;
};

using U32x4 = uint32_t __attribute__((vector_size(16)));
using I32x4 = int32_t __attribute__((vector_size(16)));

U32x4 LoadU32x4(const uint32_t* p) {
    U32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// For each list k, out[k][t] = the sum of in[k][t + lo[k] .. t + hi[k]] modulo 2^32 (0 where
// hi < lo), for t < count rounded up to whole groups of four: the first sum directly, the others
// as a prefix sum of in[t + hi] - in[t - 1 + lo], four at a time. Reads in[k][lo - 1 .. count +
// 4 + hi]. A prefix sum waits on the group before it, so the lists go side by side.
template <std::size_t N>
void SlidingSums(const uint32_t* const (&in)[N], uint32_t* const (&out)[N], const int (&lo)[N],
                 const int (&hi)[N], std::size_t count) {
    U32x4 carry[N];
    for (std::size_t k = 0; k < N; ++k) {
        uint32_t sum = 0;
        for (int y = lo[k]; y <= hi[k]; ++y) sum += in[k][y];
        carry[k] = U32x4{sum, sum, sum, sum};
    }
    const U32x4 zero = {0, 0, 0, 0};
    for (std::size_t t = 0; t < count; t += 4) {
        const auto at = static_cast<std::ptrdiff_t>(t);
        for (std::size_t k = 0; k < N; ++k) {
            U32x4 d = LoadU32x4(in[k] + at + hi[k]) - LoadU32x4(in[k] + at + lo[k] - 1);
            if (t == 0) d[0] = 0; // the first sum is the carry itself
            d += __builtin_shufflevector(d, zero, 4, 0, 1, 2);
            d += __builtin_shufflevector(d, zero, 4, 5, 0, 1);
            const U32x4 sums = carry[k] + d;
            std::memcpy(out[k] + t, &sums, sizeof sums);
            carry[k] = __builtin_shufflevector(sums, sums, 3, 3, 3, 3);
        }
    }
}

// Sums of the fit for every cell of a row without visiting the neighbours of each cell: per
// column, the moments of the data cells in the 2r + 1 rows around the row; along the row, the
// sums of those over the cell's 2r + 1 columns, each the one before it plus the column that
// enters and less the one that leaves. All of it is arithmetic modulo 2^32, which is exactly
// what 32-bit sums over the neighbours give, in whatever order the terms are taken.
//
// The column moments slide down the grid: they are kept about row 0 (sums of 1, x, x^2, v and
// v x over the data cells of rows x in the band), so moving to the next row adds the row that
// enters the band and subtracts the one that leaves. The moments about row i follow from the
// window sums, modulo 2^32: sum (x - i) = S1 - i S0, sum (x - i)^2 = S2 - 2 i S1 + i^2 S0,
// sum v (x - i) = V1 - i V0; likewise those about the cell's column from the sums weighted by
// the column y: sum (y - u) = Y1 - u S0, and so on.
//
// Columns outside the grid hold no data: every column list has r zero columns before and after
// the columns read, so a window never needs cutting at the grid's edge.
class NeighbourhoodSums {
public:
    NeighbourhoodSums(const CMapGrid& src, int radius, int firstCol, int colEnd)
        : m_rows(src.Rows()), m_n(src.Size()), m_r(radius), m_lo(std::max(firstCol - radius, 0)),
          m_width(static_cast<std::size_t>(std::max(std::min(colEnd + radius, m_n) - m_lo, 0))),
          m_padded(m_width + 2 * static_cast<std::size_t>(radius) + kFront + kBack),
          m_col(kLists * m_padded, 0u),
          m_cells(static_cast<std::size_t>(std::max(colEnd - firstCol, 0)) + kGroup),
          m_win(kWindowLists * m_cells) {}

    //! Prepares the sums of the cells of row i.
    void LoadRow(int i) {
        const int lo = std::max(i - m_r, 0), hi = std::min(i + m_r, m_n - 1);
        m_row = i;
        m_centre = m_rows[i];
        // From the row before, the band loses at most its first row and gains at most one, and
        // the rows at or after the centre lose the old centre and gain the same: one pass over
        // the columns does all of it and the row's lists.
        const bool leaves = m_band.lo == lo - 1, enters = m_band.hi == hi - 1;
        if (m_band.lo <= m_band.hi && (leaves || m_band.lo == lo) && (enters || m_band.hi == hi) &&
            m_ahead.lo == i - 1 && m_ahead.hi == m_band.hi) {
            if (leaves && enters)
                StepRow<true, true>(lo - 1, hi);
            else if (leaves)
                StepRow<true, false>(lo - 1, hi);
            else if (enters)
                StepRow<false, true>(lo - 1, hi);
            else
                StepRow<false, false>(lo - 1, hi);
            m_band = {lo, hi};
            m_ahead = {i, hi};
            return;
        }
        Slide(m_band, lo, hi, [&](int x, bool add) { Band(x, add); });
        Slide(m_ahead, i, hi, [&](int x, bool add) { Ahead(x, add); });
        RowLists(m_rows[i] + m_lo, m_width, Col(S0), Col(S1), Col(V0), Col(POS), Col(YS0),
                 Col(YYS0), Col(YS1), Col(YV0), Col(NEG), Col(NEGZ), Col(POSZ));
    }

    //! Narrows the cells [jFirst, jEnd) of the loaded row to those whose neighbourhood holds
    //! data; the cells cut off have none. Leaves jFirst >= jEnd when none has.
    void DataSpan(int& jFirst, int& jEnd) const {
        const uint32_t* s0 = Col(S0);
        const auto width = static_cast<int>(m_width);
        int first = 0;
        while (first < width && s0[first] == 0) ++first;
        if (first == width) {
            jEnd = jFirst;
            return;
        }
        int last = width - 1;
        while (s0[last] == 0) --last;
        jFirst = std::max(jFirst, m_lo + first - m_r);
        jEnd = std::min(jEnd, m_lo + last + m_r + 1);
    }

    //! Writes the fit sums of the cells j = jFirst .. jEnd - 1 of the loaded row, field by field
    //! (n, Sa, Sb, Saa, Sab, Sbb, Sv, Sva, Svb; cell j at index j - jFirst), and the number of
    //! the cell's parts that hold data into `parts`. Every array takes up to three values past
    //! the last cell. Four cells at a time: each list's window sums follow from its column list
    //! by a prefix sum of what enters and leaves.
    void RowSums(int jFirst, int jEnd, int32_t* const* fields, int32_t* parts) {
        if (jFirst >= jEnd) return;
        const int first = jFirst - m_lo;
        const auto count = static_cast<std::size_t>(jEnd - jFirst);
        constexpr std::size_t kMoments1[] = {S0, S1, S2, V0, V1};
        constexpr std::size_t kMoments2[] = {YS0, YYS0, YS1, YV0};
        constexpr std::size_t kQuadrants[] = {WIN_POS, WIN_NEG, WIN_NEGZ, WIN_POSZ};
        BoxSums(kMoments1, first, count);
        BoxSums(kMoments2, first, count);
        BoxSums(kQuadrants, first, count);
        const U32x4 lane = {0, 1, 2, 3};
        const auto ui = static_cast<uint32_t>(m_row);
        const uint32_t uii = ui * ui;
        const int32_t* centre = m_centre + jFirst;
        for (std::size_t t = 0; t < count; t += kGroup) {
            const auto at = [&](std::size_t k) { return Load(Win(k) + t); };
            const U32x4 n = at(S0), s1 = at(S1), sv = at(V0), yn = at(YS0);
            const U32x4 u = static_cast<uint32_t>(first) + static_cast<uint32_t>(t) + lane;
            const U32x4 sa = s1 - ui * n;
            Store(fields[0] + t, n);
            Store(fields[1] + t, sa);
            Store(fields[2] + t, yn - u * n);
            Store(fields[3] + t, at(S2) - 2u * ui * s1 + uii * n);
            Store(fields[4] + t, at(YS1) - ui * yn - u * sa);
            Store(fields[5] + t, at(YYS0) - 2u * u * yn + u * u * n);
            Store(fields[6] + t, sv);
            Store(fields[7] + t, at(V1) - ui * sv);
            Store(fields[8] + t, at(YV0) - u * sv);
            // Each test is -1 where true: minus the number of parts with data.
            // The centre cells; in the last group from a copy, as the row may end within it.
            I32x4 c = {-1, -1, -1, -1};
            if (count - t >= kGroup)
                std::memcpy(&c, centre + t, sizeof c);
            else
                for (std::size_t k = 0; k < count - t; ++k) c[k] = centre[t + k];
            const I32x4 none = (at(WIN_POS) != 0) + (at(WIN_NEG) != 0) + (at(WIN_NEGZ) != 0) +
                               (at(WIN_POSZ) != 0) + (c >= 0);
            const I32x4 count4 = -none;
            std::memcpy(parts + t, &count4, sizeof count4);
        }
    }

private:
    // Column lists: the moments about row 0 (S0 .. V1), the data counts of the rows at or after
    // the centre (POS), and, made per row, the moments weighted by the column (YS0 = y S0,
    // YYS0 = y^2 S0, YS1 = y S1, YV0 = y V0) and the counts the quadrants test: NEG (rows
    // before the centre), NEGZ (those and the centre cell) and POSZ (rows after the centre).
    enum : std::size_t { S0, S1, S2, V0, V1, POS, YS0, YYS0, YS1, YV0, NEG, NEGZ, POSZ, kLists };
    // The window sums of a row (RowSums): the moments in the slots of their lists (POS's slot
    // stays unused), then the quadrant counts.
    enum : std::size_t { WIN_POS = kLists, WIN_NEG, WIN_NEGZ, WIN_POSZ, kWindowLists };
    static constexpr std::size_t kGroup = 4;
    static constexpr std::size_t kFront = 1;
    static constexpr std::size_t kBack = kGroup;

    static U32x4 Load(const uint32_t* p) { return LoadU32x4(p); }
    static void Store(int32_t* p, U32x4 v) { std::memcpy(p, &v, sizeof v); }

    //! The columns of a window sum relative to the cell, [lo, hi], and the list summed: all for
    //! the moments, those after the cell for POS, it and those after for NEG, those before for
    //! NEGZ, those before and itself for POSZ.
    struct Window {
        std::size_t list;
        int lo;
        int hi;
    };
    static Window WindowOf(std::size_t k, int r) {
        switch (k) {
        case WIN_POS:
            return {POS, 1, r};
        case WIN_NEG:
            return {NEG, 0, r};
        case WIN_NEGZ:
            return {NEGZ, -r, -1};
        case WIN_POSZ:
            return {POSZ, -r, 0};
        default:
            return {k, -r, r};
        }
    }

    //! The window sums of `lists` for the cells first .. first + count - 1 (column list
    //! indices), with SlidingSums.
    template <std::size_t N>
    void BoxSums(const std::size_t (&lists)[N], int first, std::size_t count) {
        const uint32_t* in[N];
        uint32_t* out[N];
        int lo[N], hi[N];
        for (std::size_t k = 0; k < N; ++k) {
            const Window win = WindowOf(lists[k], m_r);
            in[k] = Col(win.list) + first;
            out[k] = Win(lists[k]);
            lo[k] = win.lo;
            hi[k] = win.hi;
        }
        SlidingSums(in, out, lo, hi, count);
    }

    uint32_t* Win(std::size_t k) { return m_win.data() + k * m_cells; }

    //! Rows [lo, hi] whose cells are in a set of column sums; empty when hi < lo.
    struct RowRange {
        int lo = 0;
        int hi = -1;
    };

    //! Moves `range` to rows [lo, hi] (both ends only ever grow while a kernel runs down the
    //! grid): rows that leave are subtracted, rows that enter added; a jump past the old rows
    //! subtracts them all first.
    template <class Apply>
    static void Slide(RowRange& range, int lo, int hi, Apply apply) {
        if (lo > range.hi || lo < range.lo || hi < range.hi) {
            for (int x = range.lo; x <= range.hi; ++x) apply(x, false);
            range = {lo, lo - 1};
        }
        for (int x = range.lo; x < lo; ++x) apply(x, false);
        for (int x = std::max(range.hi + 1, lo); x <= hi; ++x) apply(x, true);
        range = {lo, hi};
    }

    //! The row's lists from the column moments; restrict parameters let the loop vectorise.
    static void RowLists(const int32_t* __restrict centre, std::size_t width,
                         const uint32_t* __restrict s0, const uint32_t* __restrict s1,
                         const uint32_t* __restrict v0, const uint32_t* __restrict pos,
                         uint32_t* __restrict ys0, uint32_t* __restrict yys0,
                         uint32_t* __restrict ys1, uint32_t* __restrict yv0,
                         uint32_t* __restrict neg, uint32_t* __restrict negz,
                         uint32_t* __restrict posz) {
        for (std::size_t y = 0; y < width; ++y) {
            const auto uy = static_cast<uint32_t>(y);
            const uint32_t zero = centre[y] >= 0 ? 1u : 0u;
            const uint32_t yn = uy * s0[y];
            ys0[y] = yn;
            yys0[y] = uy * yn;
            ys1[y] = uy * s1[y];
            yv0[y] = uy * v0[y];
            neg[y] = s0[y] - pos[y];
            negz[y] = s0[y] - pos[y] + zero;
            posz[y] = pos[y] - zero;
        }
    }

    //! LoadRow's pass from the row before: row `leave` leaves the band (if Leave), row `enter`
    //! enters it and the rows at or after the centre (if Enter), the old centre leaves those.
    template <bool Leave, bool Enter>
    void StepRow(int leave, int enter) {
        const int32_t* none = m_centre; // not read
        StepColumns<Leave, Enter>(
            (Leave ? m_rows[leave] : none) + m_lo, static_cast<uint32_t>(leave),
            (Enter ? m_rows[enter] : none) + m_lo, static_cast<uint32_t>(enter),
            m_rows[m_row - 1] + m_lo, m_centre + m_lo, m_width, Col(S0), Col(S1), Col(S2), Col(V0),
            Col(V1), Col(POS), Col(YS0), Col(YYS0), Col(YS1), Col(YV0), Col(NEG), Col(NEGZ),
            Col(POSZ));
    }

    // StepRow's columns; restrict parameters let the loop vectorise.
    template <bool Leave, bool Enter>
    static void
    StepColumns(const int32_t* __restrict out, uint32_t uxOut, const int32_t* __restrict in,
                uint32_t uxIn, const int32_t* __restrict oldCentre,
                const int32_t* __restrict centre, std::size_t width, uint32_t* __restrict s0,
                uint32_t* __restrict s1, uint32_t* __restrict s2, uint32_t* __restrict v0,
                uint32_t* __restrict v1, uint32_t* __restrict pos, uint32_t* __restrict ys0,
                uint32_t* __restrict yys0, uint32_t* __restrict ys1, uint32_t* __restrict yv0,
                uint32_t* __restrict neg, uint32_t* __restrict negz, uint32_t* __restrict posz) {
        const uint32_t uxxOut = uxOut * uxOut, uxxIn = uxIn * uxIn;
        for (std::size_t y = 0; y < width; ++y) {
            uint32_t n = s0[y], a = s1[y], aa = s2[y], v = v0[y], va = v1[y];
            uint32_t p = pos[y] - (oldCentre[y] >= 0 ? 1u : 0u);
            if constexpr (Leave) {
                const uint32_t data = out[y] >= 0 ? ~0u : 0u;
                const uint32_t value = static_cast<uint32_t>(out[y]) & data;
                n -= data & 1u, a -= data & uxOut, aa -= data & uxxOut;
                v -= value, va -= value * uxOut;
            }
            if constexpr (Enter) {
                const uint32_t data = in[y] >= 0 ? ~0u : 0u;
                const uint32_t value = static_cast<uint32_t>(in[y]) & data;
                n += data & 1u, a += data & uxIn, aa += data & uxxIn;
                v += value, va += value * uxIn;
                p += data & 1u;
            }
            s0[y] = n, s1[y] = a, s2[y] = aa, v0[y] = v, v1[y] = va, pos[y] = p;
            // The row's lists, as RowLists makes them.
            const auto uy = static_cast<uint32_t>(y);
            const uint32_t zero = centre[y] >= 0 ? 1u : 0u;
            const uint32_t yn = uy * n;
            ys0[y] = yn;
            yys0[y] = uy * yn;
            ys1[y] = uy * a;
            yv0[y] = uy * v;
            neg[y] = n - p;
            negz[y] = n - p + zero;
            posz[y] = p - zero;
        }
    }

    //! Adds (or subtracts) row x to the moments about row 0.
    void Band(int x, bool add) {
        if (add)
            BandRow<true>(x);
        else
            BandRow<false>(x);
    }

    template <bool Add>
    void BandRow(int x) {
        BandColumns<Add>(m_rows[x] + m_lo, static_cast<uint32_t>(x), m_width, Col(S0), Col(S1),
                         Col(S2), Col(V0), Col(V1));
    }

    // One row into the column moments; restrict parameters let the loop vectorise.
    template <bool Add>
    static void BandColumns(const int32_t* __restrict row, uint32_t ux, std::size_t width,
                            uint32_t* __restrict s0, uint32_t* __restrict s1,
                            uint32_t* __restrict s2, uint32_t* __restrict v0,
                            uint32_t* __restrict v1) {
        const uint32_t uxx = ux * ux;
        for (std::size_t y = 0; y < width; ++y) {
            const uint32_t data = row[y] >= 0 ? ~0u : 0u;
            const uint32_t v = static_cast<uint32_t>(row[y]) & data;
            const uint32_t n = data & 1u, a = data & ux, aa = data & uxx, va = v * ux;
            if constexpr (Add) {
                s0[y] += n;
                s1[y] += a;
                s2[y] += aa;
                v0[y] += v;
                v1[y] += va;
            } else {
                s0[y] -= n;
                s1[y] -= a;
                s2[y] -= aa;
                v0[y] -= v;
                v1[y] -= va;
            }
        }
    }

    //! Adds (or subtracts) row x to the data counts of the rows at or after the centre.
    void Ahead(int x, bool add) {
        uint32_t* __restrict pos = Col(POS);
        const int32_t* __restrict row = m_rows[x] + m_lo;
        const uint32_t sign = add ? 1u : ~0u;
        for (std::size_t y = 0; y < m_width; ++y) pos[y] += row[y] >= 0 ? sign : 0u;
    }

    //! List k from its first column read (index 0 is column m_lo; r zeros lie before it, and
    //! kFront more, with r + kBack zeros after the last, for the reads of RowSums).
    uint32_t* Col(std::size_t k) { return m_col.data() + k * m_padded + kFront + m_r; }
    const uint32_t* Col(std::size_t k) const { return m_col.data() + k * m_padded + kFront + m_r; }

    const int32_t* const* m_rows;
    int m_n;
    int m_r;
    int m_lo;
    std::size_t m_width;
    std::size_t m_padded;
    std::vector<uint32_t> m_col;
    std::size_t m_cells;
    std::vector<uint32_t> m_win;
    RowRange m_band;
    RowRange m_ahead;
    // The loaded row.
    int m_row = 0;
    const int32_t* m_centre = nullptr;
};

// The least-squares plane through the data neighbours, evaluated at the centre cell, with Saa as
// the first pivot. Returns false when the neighbours do not fix a plane value there: all in one
// row (Saa = 0 in the centre row, a final denominator of 0 in any other), or all on another line
// that misses the centre cell. Dividing on would give infinity or noise, and such a value does
// not fit a cell.
bool PlaneDefined(const FitSums& s) {
    const int64_t n = s.n;
    const int64_t sa = s.sa;
    const int64_t sb = s.sb;
    const int64_t saa = s.saa;
    const int64_t sab = s.sab;
    const int64_t sbb = s.sbb;
    if (n * saa == sa * sa) return false;
    const int64_t det =
        saa * (sbb * n - sb * sb) - sab * (sab * n - sb * sa) + sa * (sab * sb - sbb * sa);
    return !(det == 0 && saa * sbb != sab * sab);
}

bool PlaneFit(const FitSums& s, int32_t& out) {
    if (!PlaneDefined(s)) return false;

#if defined(__SSE2__)
    // Both quotients in one division instruction: each lane is the same correctly rounded
    // quotient as a division of its own.
    const __m128d q = _mm_div_pd(_mm_set_pd(static_cast<double>(s.sa), static_cast<double>(s.sab)),
                                 _mm_set1_pd(static_cast<double>(s.saa)));
    const double i = _mm_cvtsd_f64(q);
    const double k = _mm_cvtsd_f64(_mm_unpackhi_pd(q, q));
#else
    const double i = static_cast<double>(s.sab) / s.saa;
    const double k = static_cast<double>(s.sa) / s.saa;
#endif
    const double p = s.sbb - s.sab * i;
    const double l = p == 0.0 ? 0.0 : (s.sb - s.sab * k) / p;
    const double gamma =
        (s.sv - k * s.sva - l * (s.svb - i * s.sva)) / (s.n - s.sa * k - l * (s.sb - i * s.sa));
    if (!(gamma > -2147483649.0 && gamma < 2147483648.0)) return false;
    out = static_cast<int32_t>(gamma);
    return true;
}

// The plane fits of one row, gathered so that they run side by side. One fit is a chain of three
// divisions, each waiting for the one before; cell after cell, the chains barely overlap, while
// a row's fits are independent and go two to a vector instruction. Each lane performs the
// operations of PlaneFit in the same order on the same values, so the results are the same to the
// bit.
//
// The lanes make PlaneDefined's tests in doubles, exactly: the sums of a fit that do not involve
// the values are sums over at most 13 x 13 cells (MAX_FIT_RADIUS), |a|, |b| <= 6, so
// n <= 169, |Sa|, |Sb| <= 1014, Saa, Sbb, |Sab| <= 6084, and no product or sum in the tests
// exceeds 3e10, far below 2^53.
class RowFits {
public:
    explicit RowFits(std::size_t width)
        : m_width(width + 4), m_sums(kFields * m_width), m_col(width), m_value(width), m_ok(width) {
    }

    void Clear() { m_count = 0; }
    std::size_t Count() const { return m_count; }

    //! Field f (n, Sa, Sb, Saa, Sab, Sbb, Sv, Sva, Svb) of the fits, for the row's sums to be
    //! written straight into, with room for three more past the row; SetCount tells how many.
    int32_t* Field(std::size_t f) { return m_sums.data() + f * m_width; }
    void SetCount(std::size_t count) { m_count = count; }

    //! Queues the fit of `s` for column j (its mean where the neighbours fix no plane value at
    //! the centre).
    void Add(int j, const FitSums& s) {
        const std::size_t k = m_count++;
        m_col[k] = j;
        const int32_t fields[kFields] = {s.n, s.sa, s.sb, s.saa, s.sab, s.sbb, s.sv, s.sva, s.svb};
        for (std::size_t f = 0; f < kFields; ++f) m_sums[f * m_width + k] = fields[f];
    }

    //! Runs the queued fits.
    void Run() {
        std::size_t k = 0;
#if defined(FILTER_KERNELS_HAS_AVX)
        if (vectorpath::Has(vectorpath::Path::Avx)) k = RunFour();
#endif
        k = RunTwo(k);
        for (; k < m_count; ++k) m_ok[k] = PlaneFit(Sums(k), m_value[k]);
    }

    int Col(std::size_t k) const {
        return m_col[k];
    }

    //! The value of the k-th fit queued: the plane's, or where the plane gives none the mean of
    //! the data neighbours (32-bit sum, division truncating toward zero).
    int32_t Value(std::size_t k) const {
        return m_ok[k] ? m_value[k] : m_sums[SV * m_width + k] / m_sums[N * m_width + k];
    }

private:
    enum : std::size_t { N, SA, SB, SAA, SAB, SBB, SV, SVA, SVB, kFields };

#if defined(FILTER_KERNELS_HAS_AVX)
    //! The fits four at a time with AVX, taken where the processor has it; returns the first fit
    //! not run. Only AVX: without FMA every product and sum is rounded on its own, as in
    //! PlaneFit and the SSE2 lanes.
    __attribute__((target("avx"))) std::size_t RunFour() {
        const __m256d zero = _mm256_setzero_pd();
        const __m256d low = _mm256_set1_pd(-2147483649.0);
        const __m256d high = _mm256_set1_pd(2147483648.0);
        std::size_t k = 0;
        for (; k + 4 <= m_count; k += 4) {
            const int32_t* at = m_sums.data() + k;
            const auto load = [ at, this ](std::size_t f) __attribute__((target("avx"))) {
                return _mm256_cvtepi32_pd(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + f * m_width)));
            };
            const __m256d n = load(N), sa = load(SA), sb = load(SB), saa = load(SAA),
                          sab = load(SAB), sbb = load(SBB), sv = load(SV), sva = load(SVA),
                          svb = load(SVB);
            const __m256d det = _mm256_add_pd(
                _mm256_sub_pd(
                    _mm256_mul_pd(saa, _mm256_sub_pd(_mm256_mul_pd(sbb, n), _mm256_mul_pd(sb, sb))),
                    _mm256_mul_pd(sab,
                                  _mm256_sub_pd(_mm256_mul_pd(sab, n), _mm256_mul_pd(sb, sa)))),
                _mm256_mul_pd(sa, _mm256_sub_pd(_mm256_mul_pd(sab, sb), _mm256_mul_pd(sbb, sa))));
            const __m256d undefined = _mm256_or_pd(
                _mm256_cmp_pd(_mm256_mul_pd(n, saa), _mm256_mul_pd(sa, sa), _CMP_EQ_OQ),
                _mm256_and_pd(
                    _mm256_cmp_pd(det, zero, _CMP_EQ_OQ),
                    _mm256_cmp_pd(_mm256_mul_pd(saa, sbb), _mm256_mul_pd(sab, sab), _CMP_NEQ_UQ)));
            const __m256d i = _mm256_div_pd(sab, saa);
            const __m256d kk = _mm256_div_pd(sa, saa);
            const __m256d p = _mm256_sub_pd(sbb, _mm256_mul_pd(sab, i));
            const __m256d l =
                _mm256_andnot_pd(_mm256_cmp_pd(p, zero, _CMP_EQ_OQ),
                                 _mm256_div_pd(_mm256_sub_pd(sb, _mm256_mul_pd(sab, kk)), p));
            const __m256d num =
                _mm256_sub_pd(_mm256_sub_pd(sv, _mm256_mul_pd(kk, sva)),
                              _mm256_mul_pd(l, _mm256_sub_pd(svb, _mm256_mul_pd(i, sva))));
            const __m256d den =
                _mm256_sub_pd(_mm256_sub_pd(n, _mm256_mul_pd(sa, kk)),
                              _mm256_mul_pd(l, _mm256_sub_pd(sb, _mm256_mul_pd(i, sa))));
            const __m256d gamma = _mm256_div_pd(num, den);
            const int inRange = _mm256_movemask_pd(
                _mm256_andnot_pd(undefined, _mm256_and_pd(_mm256_cmp_pd(gamma, low, _CMP_GT_OQ),
                                                          _mm256_cmp_pd(gamma, high, _CMP_LT_OQ))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(m_value.data() + k),
                             _mm256_cvttpd_epi32(gamma));
            for (std::size_t lane = 0; lane < 4; ++lane)
                m_ok[k + lane] = static_cast<uint8_t>((inRange >> lane) & 1);
        }
        return k;
    }
#endif

    //! The fits from k on two at a time (where SSE2 is there); returns the first fit not run.
    std::size_t RunTwo(std::size_t k) {
#if defined(__SSE2__)
        const __m128d zero = _mm_setzero_pd();
        const __m128d low = _mm_set1_pd(-2147483649.0);
        const __m128d high = _mm_set1_pd(2147483648.0);
        for (; k + 2 <= m_count; k += 2) {
            const auto load = [&](std::size_t f) {
                return _mm_cvtepi32_pd(_mm_loadl_epi64(
                    reinterpret_cast<const __m128i*>(m_sums.data() + f * m_width + k)));
            };
            const __m128d n = load(N), sa = load(SA), sb = load(SB), saa = load(SAA),
                          sab = load(SAB), sbb = load(SBB), sv = load(SV), sva = load(SVA),
                          svb = load(SVB);
            // PlaneDefined: n Saa != Sa^2, and not (det = 0 and Saa Sbb != Sab^2).
            const __m128d det = _mm_add_pd(
                _mm_sub_pd(_mm_mul_pd(saa, _mm_sub_pd(_mm_mul_pd(sbb, n), _mm_mul_pd(sb, sb))),
                           _mm_mul_pd(sab, _mm_sub_pd(_mm_mul_pd(sab, n), _mm_mul_pd(sb, sa)))),
                _mm_mul_pd(sa, _mm_sub_pd(_mm_mul_pd(sab, sb), _mm_mul_pd(sbb, sa))));
            const __m128d undefined =
                _mm_or_pd(_mm_cmpeq_pd(_mm_mul_pd(n, saa), _mm_mul_pd(sa, sa)),
                          _mm_and_pd(_mm_cmpeq_pd(det, zero),
                                     _mm_cmpneq_pd(_mm_mul_pd(saa, sbb), _mm_mul_pd(sab, sab))));
            const __m128d i = _mm_div_pd(sab, saa);
            const __m128d kk = _mm_div_pd(sa, saa);
            const __m128d p = _mm_sub_pd(sbb, _mm_mul_pd(sab, i));
            const __m128d l = _mm_andnot_pd(_mm_cmpeq_pd(p, zero),
                                            _mm_div_pd(_mm_sub_pd(sb, _mm_mul_pd(sab, kk)), p));
            const __m128d num = _mm_sub_pd(_mm_sub_pd(sv, _mm_mul_pd(kk, sva)),
                                           _mm_mul_pd(l, _mm_sub_pd(svb, _mm_mul_pd(i, sva))));
            const __m128d den = _mm_sub_pd(_mm_sub_pd(n, _mm_mul_pd(sa, kk)),
                                           _mm_mul_pd(l, _mm_sub_pd(sb, _mm_mul_pd(i, sa))));
            const __m128d gamma = _mm_div_pd(num, den);
            const int inRange = _mm_movemask_pd(_mm_andnot_pd(
                undefined, _mm_and_pd(_mm_cmpgt_pd(gamma, low), _mm_cmplt_pd(gamma, high))));
            const __m128i v = _mm_cvttpd_epi32(gamma);
            m_value[k] = _mm_cvtsi128_si32(v);
            m_value[k + 1] = _mm_cvtsi128_si32(_mm_srli_si128(v, 4));
            m_ok[k] = (inRange & 1) != 0;
            m_ok[k + 1] = (inRange & 2) != 0;
        }
#endif
        return k;
    }

    FitSums Sums(std::size_t k) const {
        const auto at = [&](std::size_t f) { return m_sums[f * m_width + k]; };
        return {at(N), at(SA), at(SB), at(SAA), at(SAB), at(SBB), at(SV), at(SVA), at(SVB)};
    }

    std::size_t m_width;
    std::size_t m_count = 0;
    std::vector<int32_t> m_sums;
    std::vector<int> m_col;
    std::vector<int32_t> m_value;
    std::vector<uint8_t> m_ok;
};

// The smoothing estimator (SmoothDataCells): the mean when the whole square holds data or fewer
// than 4 cells do, the plane fit otherwise.

int ClampRadius(int radius) {
    return std::clamp(radius, 0, MAX_FIT_RADIUS);
}

// The fit sums of cell (i, j) summed over its neighbours one by one, in 32-bit arithmetic as
// NeighbourhoodSums keeps them; the quadrant flags are left out. For the few cells of a smoothing
// that need a fit, cheaper than keeping every sum of every cell.
FitSums NeighbourSums(const CMapGrid& work, int i, int j, int radius) {
    const int n = work.Size();
    uint32_t cn = 0, sa = 0, sb = 0, saa = 0, sab = 0, sbb = 0, sv = 0, sva = 0, svb = 0;
    for (int a = std::max(-radius, -i); a <= std::min(radius, n - 1 - i); ++a) {
        const int32_t* row = work[i + a];
        const auto ua = static_cast<uint32_t>(a);
        for (int b = std::max(-radius, -j); b <= std::min(radius, n - 1 - j); ++b) {
            const int32_t v = row[j + b];
            if (v < 0) continue;
            const auto ub = static_cast<uint32_t>(b), uv = static_cast<uint32_t>(v);
            cn += 1, sa += ua, sb += ub, saa += ua * ua, sab += ua * ub, sbb += ub * ub;
            sv += uv, sva += uv * ua, svb += uv * ub;
        }
    }
    const auto s32 = [](uint32_t x) { return static_cast<int32_t>(x); };
    return {s32(cn), s32(sa), s32(sb), s32(saa), s32(sab), s32(sbb), s32(sv), s32(sva), s32(svb)};
}

// The data count and value sum of every cell's neighbourhood along a row: per column, the sums
// over the 2r + 1 rows around the row, slid down the grid, and along the row the sums of those
// over the cell's 2r + 1 columns, slid from cell to cell. Arithmetic modulo 2^32 as in
// NeighbourhoodSums; columns outside the grid are zero columns.
class CountValueSums {
public:
    CountValueSums(const CMapGrid& src, int radius, int firstCol, int colEnd)
        : m_rows(src.Rows()), m_n(src.Size()), m_r(radius), m_lo(std::max(firstCol - radius, 0)),
          m_width(static_cast<std::size_t>(std::max(std::min(colEnd + radius, m_n) - m_lo, 0))),
          m_padded(m_width + 2 * static_cast<std::size_t>(radius) + kFront + kBack),
          m_count(m_padded, 0u), m_value(m_padded, 0u) {}

    //! Writes the data count and value sum of the cells j = jFirst .. jEnd - 1 of row i to
    //! n[j - jFirst] and sv[j - jFirst]; both take up to three values past the last cell.
    void RowSums(int i, int jFirst, int jEnd, uint32_t* n, uint32_t* sv) {
        MoveBand(std::max(i - m_r, 0), std::min(i + m_r, m_n - 1));
        if (jFirst >= jEnd) return;
        const std::ptrdiff_t first = jFirst - m_lo;
        const uint32_t* in[] = {Count() + first, Value() + first};
        uint32_t* out[] = {n, sv};
        const int lo[] = {-m_r, -m_r}, hi[] = {m_r, m_r};
        SlidingSums(in, out, lo, hi, static_cast<std::size_t>(jEnd - jFirst));
    }

private:
    // Moves the band to rows [lo, hi]; both ends only grow as a kernel runs down the grid.
    void MoveBand(int lo, int hi) {
        if (lo == m_bandLo + 1 && hi == m_hi + 1 && m_bandLo <= m_hi) {
            SwapRow(m_bandLo, hi); // one row leaves, one enters: one pass
            m_bandLo = lo, m_hi = hi;
            return;
        }
        if (lo > m_hi || lo < m_bandLo || hi < m_hi) {
            for (int x = m_bandLo; x <= m_hi; ++x) AddRow<false>(x);
            m_bandLo = lo, m_hi = lo - 1;
        }
        for (int x = m_bandLo; x < lo; ++x) AddRow<false>(x);
        for (int x = std::max(m_hi + 1, lo); x <= hi; ++x) AddRow<true>(x);
        m_bandLo = lo, m_hi = hi;
    }

    // The lists from their first column read (column m_lo), with r + kFront zeros before it and
    // r + kBack after the last, for the reads of SlidingSums.
    static constexpr std::size_t kFront = 1;
    static constexpr std::size_t kBack = 4;
    uint32_t* Count() { return m_count.data() + kFront + m_r; }
    uint32_t* Value() { return m_value.data() + kFront + m_r; }

    // Takes row `out` from the lists and adds row `in`.
    void SwapRow(int out, int in) {
        const int32_t* __restrict leaving = m_rows[out] + m_lo;
        const int32_t* __restrict entering = m_rows[in] + m_lo;
        uint32_t* __restrict count = Count();
        uint32_t* __restrict value = Value();
        for (std::size_t y = 0; y < m_width; ++y) {
            const uint32_t dataOut = leaving[y] >= 0 ? ~0u : 0u;
            const uint32_t dataIn = entering[y] >= 0 ? ~0u : 0u;
            count[y] += (dataIn & 1u) - (dataOut & 1u);
            value[y] += (static_cast<uint32_t>(entering[y]) & dataIn) -
                        (static_cast<uint32_t>(leaving[y]) & dataOut);
        }
    }

    template <bool Add>
    void AddRow(int x) {
        const int32_t* __restrict row = m_rows[x] + m_lo;
        uint32_t* __restrict count = Count();
        uint32_t* __restrict value = Value();
        for (std::size_t y = 0; y < m_width; ++y) {
            const uint32_t data = row[y] >= 0 ? ~0u : 0u;
            const uint32_t v = static_cast<uint32_t>(row[y]) & data;
            if constexpr (Add) {
                count[y] += data & 1u;
                value[y] += v;
            } else {
                count[y] -= data & 1u;
                value[y] -= v;
            }
        }
    }

    const int32_t* const* m_rows;
    int m_n;
    int m_r;
    int m_lo;
    std::size_t m_width;
    std::size_t m_padded;
    std::vector<uint32_t> m_count;
    std::vector<uint32_t> m_value;
    int m_bandLo = 0;
    int m_hi = -1;
};

// Runs `write(i, j, value)` once for every data cell of the window, rows in order (within a row,
// the cells that need a fit after the others), where value is the work cell itself if
// `keepsRaw(i, j)` and its smoothing value if not; `keepsRaw` is false for cells of `plainFrom`
// or more. `write` may touch only cell (i, j) of its target. Most cells of a map lie in a full
// square and take the mean, which needs only the data count and value sum: four cells at a time
// are tested for that and divided. The few that need a fit sum their neighbours one by one, and
// a row's fits run together.
template <int Radius, class KeepsRaw, class Write>
void SmoothDataCells(const CMapGrid& work, const ActiveWindow& w, const Progress& progress,
                     int32_t plainFrom, KeepsRaw keepsRaw, Write write) {
    constexpr int32_t kFull = (2 * Radius + 1) * (2 * Radius + 1);
    CountValueSums sums(work, Radius, w.firstCol, w.colEnd);
    const auto width = static_cast<std::size_t>(w.colEnd - w.firstCol);
    RowFits fits(width);
    std::vector<uint32_t> counts(width + 4), values(width + 4);
    const I32x4 plain = std::max(plainFrom, 0) + I32x4{};
    for (int i = w.firstRow; i < w.rowEnd; ++i) {
        progress.AtRow(i, w);
        const int32_t* row = work[i];
        if (std::none_of(row + w.firstCol, row + w.colEnd, [](int32_t v) { return v >= 0; }))
            continue;
        sums.RowSums(i, w.firstCol, w.colEnd, counts.data(), values.data());
        fits.Clear();
        const auto cell = [&](int j, int32_t n, int32_t sv) {
            if (row[j] < 0) return;
            if (keepsRaw(i, j))
                write(i, j, row[j]);
            else if (n == kFull)
                write(i, j, sv / kFull); // a division by a constant: a multiplication
            else if (n < 4)
                write(i, j, sv / n);
            else
                fits.Add(j, NeighbourSums(work, i, j, Radius));
        };
        std::size_t t = 0;
        for (; t + 4 <= width; t += 4) {
            const int j = w.firstCol + static_cast<int>(t);
            I32x4 v;
            std::memcpy(&v, row + j, sizeof v);
            I32x4 n, sv;
            std::memcpy(&n, counts.data() + t, sizeof n);
            std::memcpy(&sv, values.data() + t, sizeof sv);
            const I32x4 mean = (v >= plain) & (n == kFull);
            if (mean[0] & mean[1] & mean[2] & mean[3]) {
                const I32x4 q = sv / kFull;
                for (int k = 0; k < 4; ++k) write(i, j + k, q[k]);
            } else {
                for (int k = 0; k < 4; ++k) cell(j + k, n[k], sv[k]);
            }
        }
        for (; t < width; ++t)
            cell(w.firstCol + static_cast<int>(t), static_cast<int32_t>(counts[t]),
                 static_cast<int32_t>(values[t]));
        fits.Run();
        for (std::size_t k = 0; k < fits.Count(); ++k) write(i, fits.Col(k), fits.Value(k));
    }
}

// SmoothDataCells with the radius made a constant.
template <class KeepsRaw, class Write>
void ForEachDataCell(const CMapGrid& work, const ActiveWindow& window, int radius,
                     const Progress& progress, int32_t plainFrom, KeepsRaw keepsRaw, Write write) {
    const ActiveWindow w = ClipToGrid(window, work.Size());
    if (IsEmpty(w)) return;
    static_assert(MAX_FIT_RADIUS == 6);
    switch (radius) {
    case 0:
        return SmoothDataCells<0>(work, w, progress, plainFrom, keepsRaw, write);
    case 1:
        return SmoothDataCells<1>(work, w, progress, plainFrom, keepsRaw, write);
    case 2:
        return SmoothDataCells<2>(work, w, progress, plainFrom, keepsRaw, write);
    case 3:
        return SmoothDataCells<3>(work, w, progress, plainFrom, keepsRaw, write);
    case 4:
        return SmoothDataCells<4>(work, w, progress, plainFrom, keepsRaw, write);
    case 5:
        return SmoothDataCells<5>(work, w, progress, plainFrom, keepsRaw, write);
    default:
        return SmoothDataCells<6>(work, w, progress, plainFrom, keepsRaw, write);
    }
}

// The plane-fill kernels: a fit where at least `minParts` parts hold data; otherwise the work
// cell is copied (`copyOtherwise`) or nothing is written.
void PlaneFill(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window, int radius,
               int minParts, bool copyOtherwise, const Progress& progress) {
    const ActiveWindow w = ClipToGrid(window, work.Size());
    if (IsEmpty(w)) return;
    NeighbourhoodSums sums(work, radius, w.firstCol, w.colEnd);
    const auto width = static_cast<std::size_t>(w.colEnd - w.firstCol);
    RowFits fits(width);
    int32_t* const fields[] = {fits.Field(0), fits.Field(1), fits.Field(2),
                               fits.Field(3), fits.Field(4), fits.Field(5),
                               fits.Field(6), fits.Field(7), fits.Field(8)};
    std::vector<int32_t> parts(width + 4);
    for (int i = w.firstRow; i < w.rowEnd; ++i) {
        progress.AtRow(i, w);
        sums.LoadRow(i);
        const int32_t* src = work[i];
        int32_t* dst = depth[i];
        // Cells with no data around them have no part with data: they copy.
        int from = w.firstCol, to = w.colEnd;
        sums.DataSpan(from, to);
        if (from >= to) from = to = w.colEnd;
        if (copyOtherwise) {
            std::copy(src + w.firstCol, src + from, dst + w.firstCol);
            std::copy(src + to, src + w.colEnd, dst + to);
        }
        if (from == to) continue;
        // Every cell's sums and fit, the fits run side by side; the parts decide which are taken.
        const auto count = static_cast<std::size_t>(to - from);
        sums.RowSums(from, to, fields, parts.data());
        fits.SetCount(count);
        fits.Run();
        for (std::size_t t = 0; t < count; ++t) {
            const int j = from + static_cast<int>(t);
            if (parts[t] >= minParts)
                dst[j] = std::max(fits.Value(t), 0);
            else if (copyOtherwise)
                dst[j] = src[j];
        }
    }
}

// Distance-weighted sums of the cells [firstCol, colEnd) of one row over half width 5. Summed
// offset by offset across the row so that the inner loop runs over contiguous cells.
class WeightedRowSums {
public:
    static constexpr int kRadius = 5;

    WeightedRowSums(SmoothWeightsView weights, int firstCol, int colEnd)
        : m_firstCol(firstCol), m_width(static_cast<std::size_t>(colEnd - firstCol)), m_s1(m_width),
          m_s0(m_width), m_parts(m_width) {
        for (int a = -kRadius; a <= kRadius; ++a)
            for (int b = -kRadius; b <= kRadius; ++b) {
                m_weight[a + kRadius][b + kRadius] =
                    weights[static_cast<std::size_t>(SmoothWeightIndex(a, b))];
                m_partOf[a + kRadius][b + kRadius] = PartOf(a, b);
            }
    }

    //! Sums row i from `rows`; with `leaveLeftOfCentre` the cells left of each cell in its own
    //! row are left out, for the caller to add with AddOne.
    //!
    //! Only data cells add anything, so each source row is scanned once for them and every data
    //! cell adds itself to the cells within 5 columns. A cell then receives, as in a sum over its
    //! offsets a = -5..5, b = -5..5 in that order, row after row and within a row by increasing
    //! column: the same terms in the same order, so the double sums come out the same.
    void Accumulate(const int32_t* const* rows, int n, int i, bool leaveLeftOfCentre) {
        std::fill(m_s1.begin(), m_s1.end(), 0.0);
        std::fill(m_s0.begin(), m_s0.end(), 0);
        std::fill(m_parts.begin(), m_parts.end(), 0u);
        const int colEnd = m_firstCol + static_cast<int>(m_width);
        const int srcFirst = std::max(m_firstCol - kRadius, 0);
        const int srcEnd = std::min(colEnd + kRadius, n);
        for (int a = std::max(-kRadius, -i); a <= std::min(kRadius, n - 1 - i); ++a) {
            const int32_t* src = rows[i + a];
            const int32_t* weight = m_weight[a + kRadius];
            const uint32_t* part = m_partOf[a + kRadius];
            for (int c = srcFirst; c < srcEnd; ++c) {
                const int32_t v = src[c];
                if (v < 0) continue;
                const double dv = static_cast<double>(v);
                // Target j = c - b: b from -5 to 5 visits the targets from c + 5 down to c - 5.
                const int bLo = std::max(-kRadius, c - (colEnd - 1));
                const int bHi = std::min(kRadius, c - m_firstCol);
                const int bFirst = leaveLeftOfCentre && a == 0 ? std::max(bLo, 0) : bLo;
                for (int b = bFirst; b <= bHi; ++b) {
                    const auto k = static_cast<std::size_t>(c - b - m_firstCol);
                    const int32_t w = weight[b + kRadius];
                    m_s1[k] += dv * static_cast<double>(w);
                    m_s0[k] += w;
                    m_parts[k] |= part[b + kRadius];
                }
            }
        }
    }

    //! Adds the neighbour at column offset b of cell j, value v (data or not).
    void AddOne(int j, int b, int32_t v) {
        if (v < 0) return;
        const auto k = static_cast<std::size_t>(j - m_firstCol);
        const int32_t w = m_weight[kRadius][b + kRadius];
        m_s1[k] += static_cast<double>(v) * w;
        m_s0[k] += w;
        m_parts[k] |= PartOf(0, b);
    }

    //! Whether cell j may be written with at least `minQuadrants` quadrants, and its mean.
    bool Mean(int j, int minQuadrants, int32_t& out) const {
        const auto k = static_cast<std::size_t>(j - m_firstCol);
        const uint32_t parts = m_parts[k];
        if (!(parts & CENTRE) && PartCount(parts & QUADRANTS) < minQuadrants) return false;
        if (m_s0[k] <= 0) return false;
        out = static_cast<int32_t>(m_s1[k] / static_cast<double>(m_s0[k]));
        return true;
    }

private:
    int m_firstCol;
    std::size_t m_width;
    int32_t m_weight[2 * kRadius + 1][2 * kRadius + 1];
    uint32_t m_partOf[2 * kRadius + 1][2 * kRadius + 1];
    std::vector<double> m_s1;
    std::vector<int64_t> m_s0;
    std::vector<uint32_t> m_parts;
};

} // namespace

void SmoothWindowFit(const CMapGrid& work, CMapGrid& target, const ActiveWindow& window, int radius,
                     std::atomic<double>* progress) {
    const int r = ClampRadius(radius);
    ForEachDataCell(
        work, window, r, {progress, 0.90, 0.05}, 0, [](int, int) { return false; },
        [&](int i, int j, int32_t value) { target[i][j] = value; });
}

void SmoothWindowFitLocal(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window, int ci,
                          int cj, int halfSize, int radius) {
    const int r = ClampRadius(radius);
    const int e = halfSize;
    ForEachDataCell(
        work, window, r, {nullptr, 0.0, 0.0}, 0, [](int, int) { return false; },
        [&](int i, int j, int32_t smoothed) {
            const int64_t value = smoothed;
            const int dmax = std::max(std::abs(i - ci), std::abs(j - cj));
            int32_t& cell = depth[i][j];
            if (cell >= 0) {
                // The outer four cells blend into the map around; the weights sum to 4.
                const int g = dmax - e + 4;
                cell = g > 0 ? static_cast<int32_t>((value * (e - dmax) + int64_t{cell} * g) / 4)
                             : static_cast<int32_t>(value);
            } else if (dmax < e - r) {
                cell = static_cast<int32_t>(value);
            }
        });
}

void SmoothWindowFitKeepEdges(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window,
                              int radius, std::atomic<double>* progress) {
    const int r = ClampRadius(radius);
    const int n = work.Size();
    ForEachDataCell(
        work, window, r, {progress, 0.90, 0.05}, 20,
        [&](int i, int j) {
            return work[i][j] < 20 && i >= 1 && i <= n - 2 && j >= 1 && j <= n - 2 &&
                   (work[i - 1][j] == MAPGRID_EMPTY || work[i + 1][j] == MAPGRID_EMPTY ||
                    work[i][j - 1] == MAPGRID_EMPTY || work[i][j + 1] == MAPGRID_EMPTY);
        },
        [&](int i, int j, int32_t value) { depth[i][j] = value; });
}

void PlaneFill4(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window,
                std::atomic<double>* progress) {
    PlaneFill(work, depth, window, 4, 4, true, {progress, 0.30, 0.30});
}

void PlaneFill6(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window,
                std::atomic<double>* progress) {
    PlaneFill(work, depth, window, 6, 4, true, {progress, 0.50, 0.30});
}

void PlaneFill4Loose(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window) {
    PlaneFill(work, depth, window, 4, 3, false, {nullptr, 0.0, 0.0});
}

void WeightedFill(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window,
                  SmoothWeightsView weights, std::atomic<double>* progress) {
    const int n = work.Size();
    const ActiveWindow w = ClipToGrid(window, n);
    if (IsEmpty(w)) return;
    const Progress prog{progress, 0.30, 0.30};
    WeightedRowSums sums(weights, w.firstCol, w.colEnd);
    for (int i = w.firstRow; i < w.rowEnd; ++i) {
        prog.AtRow(i, w);
        sums.Accumulate(work.Rows(), n, i, false);
        int32_t* dst = depth[i];
        for (int j = w.firstCol; j < w.colEnd; ++j) {
            int32_t v;
            if (sums.Mean(j, 3, v)) dst[j] = v;
        }
    }
}

void WeightedFillInPlace(CMapGrid& work, const ActiveWindow& window, SmoothWeightsView weights,
                         std::atomic<double>* progress) {
    const int n = work.Size();
    const ActiveWindow w = ClipToGrid(window, n);
    if (IsEmpty(w)) return;
    const Progress prog{progress, 0.30, 0.30};
    WeightedRowSums sums(weights, w.firstCol, w.colEnd);
    for (int i = w.firstRow; i < w.rowEnd; ++i) {
        prog.AtRow(i, w);
        // Rows above are final and rows below untouched, so they sum as a whole; the cells left
        // of each cell in its own row may have been rewritten a moment ago and are added one by
        // one as the row is written.
        sums.Accumulate(work.Rows(), n, i, true);
        int32_t* row = work[i];
        for (int j = w.firstCol; j < w.colEnd; ++j) {
            for (int b = -WeightedRowSums::kRadius; b < 0; ++b)
                if (j + b >= 0) sums.AddOne(j, b, row[j + b]);
            int32_t v;
            if (sums.Mean(j, 2, v)) row[j] = v;
        }
    }
}

} // namespace filterkernels
