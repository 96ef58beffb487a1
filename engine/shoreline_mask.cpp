#include "engine/shoreline_mask.h"

#include "engine/coordinates.h"
#include "engine/tilt_service_codes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace shoreline {

namespace {

bool IsShoreLine(int quality) {
    return quality >= 1001 && quality <= 1004;
}
bool IsLoop(int quality) {
    return quality == 1003 || quality == 1004;
}
bool IsWaterRight(int quality) {
    return quality == 1002 || quality == 1004;
}

IntPoint Local(double lat, double lon, const CKvrData& origin, double scale) {
    return coords::LatLonToLocal(lat, lon, origin.lat, origin.lon, scale);
}

int64_t Sq(int64_t v) {
    return v * v;
}

// The empty-cell clean-up: a zero cell whose eight neighbours are all below 1 goes.
void ZeroCellCleanup(CMapGrid& depth) {
    const int n = depth.Size();
    for (int r = 1; r < n - 1; ++r)
        for (int c = 1; c < n - 1; ++c) {
            if (depth[r][c] != 0) continue;
            bool lone = true;
            for (int a = -1; a <= 1 && lone; ++a)
                for (int b = -1; b <= 1; ++b)
                    if ((a || b) && depth[r + a][c + b] >= 1) {
                        lone = false;
                        break;
                    }
            if (lone) depth[r][c] = MAPGRID_EMPTY;
        }
}

// Nearest record of a point list around a position, by buckets of 60 m. Each bucket's records
// lie together with their positions (in record order), so a search reads them in one run.
class RecordIndex {
public:
    RecordIndex(const std::vector<IntPoint>& points, int n) {
        m_half = int64_t{(n - 1) / 2} * 10 + kBucket;
        m_side = static_cast<int>((2 * m_half) / kBucket + 1);
        const std::size_t buckets = static_cast<std::size_t>(m_side) * m_side;
        std::vector<int> bucketOf(points.size(), -1);
        m_start.assign(buckets + 1, 0);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const int bx = BucketOf(points[i].x);
            const int by = BucketOf(points[i].y);
            if (bx < 0 || by < 0) continue;
            bucketOf[i] = bx * m_side + by;
            ++m_start[static_cast<std::size_t>(bucketOf[i]) + 1];
        }
        for (std::size_t b = 0; b < buckets; ++b) m_start[b + 1] += m_start[b];
        // Whether any record lies in a bucket or its eight neighbours: a search within 600 dm
        // of a point whose bucket has none finds nothing.
        m_nearAny.assign(buckets, 0);
        for (int bx = 0; bx < m_side; ++bx)
            for (int by = 0; by < m_side; ++by) {
                const std::size_t b = static_cast<std::size_t>(bx) * m_side + by;
                if (m_start[b] == m_start[b + 1]) continue;
                for (int nx = std::max(0, bx - 1); nx <= std::min(m_side - 1, bx + 1); ++nx)
                    for (int ny = std::max(0, by - 1); ny <= std::min(m_side - 1, by + 1); ++ny)
                        m_nearAny[static_cast<std::size_t>(nx) * m_side + ny] = 1;
            }
        m_records.resize(static_cast<std::size_t>(m_start[buckets]));
        std::vector<int> fill(m_start.begin(), m_start.end() - 1);
        for (std::size_t i = 0; i < points.size(); ++i)
            if (bucketOf[i] >= 0)
                m_records[static_cast<std::size_t>(fill[static_cast<std::size_t>(bucketOf[i])]++)] =
                    {points[i].x, points[i].y, static_cast<int>(i)};
    }

    //! Index of the nearest record with |dx|, |dy| < box (box <= 600) and a squared distance
    //! below `within`, or -1; smallest index on ties. *d2 gets its squared distance.
    int Nearest(IntPoint p, int box, int64_t within, int64_t* d2) const {
        int best = -1;
        // As if a record lay just at `within`: every bucket that cannot hold a nearer one is
        // passed over, and a record no nearer is never taken.
        int64_t bestD2 = within;
        const int bx0 = BucketOf(p.x - box + 1, true), bx1 = BucketOf(p.x + box - 1, true);
        const int by0 = BucketOf(p.y - box + 1, true), by1 = BucketOf(p.y + box - 1, true);
        const int ownX = std::clamp(BucketOf(p.x, true), bx0, bx1);
        const int ownY = std::clamp(BucketOf(p.y, true), by0, by1);
        // The buckets searched lie within one of P's own (box <= 600).
        if (!m_nearAny[static_cast<std::size_t>(ownX) * m_side + ownY]) {
            *d2 = bestD2;
            return best;
        }
        auto search = [&](int bx, int by) {
            const std::size_t b = static_cast<std::size_t>(bx) * m_side + by;
            for (int k = m_start[b]; k < m_start[b + 1]; ++k) {
                const Record& q = m_records[static_cast<std::size_t>(k)];
                const int64_t dx = int64_t{q.x} - p.x, dy = int64_t{q.y} - p.y;
                if (dx <= -box || dx >= box || dy <= -box || dy >= box) continue;
                const int64_t d = dx * dx + dy * dy;
                if (d < bestD2 || (d == bestD2 && best >= 0 && q.index < best)) {
                    bestD2 = d;
                    best = q.index;
                }
            }
        };
        // The bucket holding P first: a record found there often lies closer than every record
        // of most other buckets can, and those are passed over. A bucket is searched when it can
        // hold a record as near as the best so far, so the result (nearest, then smallest index)
        // is the one of searching them all.
        search(ownX, ownY);
        for (int bx = bx0; bx <= bx1; ++bx)
            for (int by = by0; by <= by1; ++by) {
                if (bx == ownX && by == ownY) continue;
                if (GapSquared(p, bx, by) >= bestD2 + (best >= 0 ? 1 : 0)) continue;
                search(bx, by);
            }
        *d2 = bestD2;
        return best;
    }

private:
    struct Record {
        int32_t x, y;
        int index;
    };
    static constexpr int64_t kBucket = 600;
    int BucketOf(int64_t v, bool clamp = false) const {
        const int64_t b = (v + m_half) / kBucket;
        if (v + m_half < 0 || b >= m_side)
            return clamp ? static_cast<int>(
                               std::clamp<int64_t>(v + m_half < 0 ? 0 : b, 0, m_side - 1))
                         : -1;
        return static_cast<int>(b);
    }

    //! Squared distance from P to the nearest point of bucket (bx, by): no record of it lies
    //! nearer.
    int64_t GapSquared(IntPoint p, int bx, int by) const {
        auto gap = [](int64_t v, int64_t lo, int64_t hi) {
            return v < lo ? lo - v : v > hi ? v - hi : int64_t{0};
        };
        const int64_t x0 = int64_t{bx} * kBucket - m_half, y0 = int64_t{by} * kBucket - m_half;
        const int64_t gx = gap(p.x, x0, x0 + kBucket - 1), gy = gap(p.y, y0, y0 + kBucket - 1);
        return gx * gx + gy * gy;
    }

    int64_t m_half = 0;
    int m_side = 0;
    std::vector<int> m_start;      // bucket b's records: m_records[m_start[b] .. m_start[b + 1])
    std::vector<Record> m_records;
    std::vector<uint8_t> m_nearAny; // per bucket: a record in it or in a neighbour
};

// One line's land test over the grid: blocks, smaller blocks, then cells.
struct PassSpec {
    int box;
    int64_t radiusSq;
    int64_t tolerance; // 0: exact test
};

void Fill(CMapGrid& g, int r0, int r1, int c0, int c1, int32_t v) {
    const int n = g.Size();
    r0 = std::max(r0, 0), c0 = std::max(c0, 0), r1 = std::min(r1, n), c1 = std::min(c1, n);
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) g[r][c] = v;
}

// The land test at the vertex nearest to P; `index` holds the line's vertices V1..Vn.
Verdict TestNearest(const VertexList& line, const RecordIndex& index, IntPoint p,
                    const PassSpec& spec) {
    int64_t d2 = 0;
    const int i = index.Nearest(p, spec.box, spec.radiusSq, &d2);
    if (i < 0) return Verdict::undecided;
    const int k = i + 1;
    const IntPoint a = line.v[static_cast<std::size_t>(k) - 1];
    const IntPoint m = line.v[static_cast<std::size_t>(k)];
    const IntPoint b = line.v[static_cast<std::size_t>(k) + 1];
    const int64_t t1 =
        spec.tolerance * (std::abs(int64_t{m.x} - a.x) + std::abs(int64_t{m.y} - a.y));
    const int64_t t2 =
        spec.tolerance * (std::abs(int64_t{b.x} - m.x) + std::abs(int64_t{b.y} - m.y));
    return TestAtVertex(line, k, p, t1, t2);
}

IntPoint CellCentre(int r, int c, int h) {
    return {(r - h) * 10, (c - h) * 10};
}

// Rows [r0, r1) and columns [c0, c1) of the cells within 60 m of a line's vertices.
struct Span {
    int r0, r1, c0, c1;
};

Span SpanOf(const VertexList& line, int h) {
    int64_t minX = std::numeric_limits<int64_t>::max(), maxX = std::numeric_limits<int64_t>::min();
    int64_t minY = minX, maxY = maxX;
    for (int k = 1; k <= line.Count(); ++k) {
        const IntPoint v = line.v[static_cast<std::size_t>(k)];
        minX = std::min<int64_t>(minX, v.x), maxX = std::max<int64_t>(maxX, v.x);
        minY = std::min<int64_t>(minY, v.y), maxY = std::max<int64_t>(maxY, v.y);
    }
    auto cell = [h](int64_t dm) {
        return static_cast<int>(std::clamp<int64_t>(h + dm / 10, -1, int64_t{1} << 30));
    };
    return {cell(minX - 600), cell(maxX + 600) + 1, cell(minY - 600), cell(maxY + 600) + 1};
}

// The 16-column chunks of each row of a span that may hold a cell taking part in a line's
// passes: the chunks that the rectangles added cover, clipped to the span and the grid.
class PartChunks {
public:
    PartChunks(const Span& span, int n) {
        m_r0 = std::max(span.r0, 0);
        m_r1 = std::max(m_r0, std::min(span.r1, n));
        m_c0 = std::max(span.c0, 0);
        m_c1 = std::max(m_c0, std::min(span.c1, n));
        m_chunks = (m_c1 - m_c0 + kChunk - 1) / kChunk;
        m_any.assign(static_cast<std::size_t>(m_r1 - m_r0) * static_cast<std::size_t>(m_chunks),
                     0);
    }

    //! Rows [r0, r1) and columns [c0, c1) may take part.
    void Add(int r0, int r1, int c0, int c1) {
        r0 = std::max(r0, m_r0), r1 = std::min(r1, m_r1);
        c0 = std::max(c0, m_c0), c1 = std::min(c1, m_c1);
        if (r0 >= r1 || c0 >= c1) return;
        const int k0 = (c0 - m_c0) / kChunk, k1 = (c1 - 1 - m_c0) / kChunk;
        for (int r = r0; r < r1; ++r) {
            uint8_t* any = &m_any[static_cast<std::size_t>(r - m_r0) * m_chunks];
            std::fill(any + k0, any + k1 + 1, uint8_t{1});
        }
    }

    //! False when cell (r, c) of the grid certainly does not take part.
    bool May(int r, int c) const {
        if (r < m_r0 || r >= m_r1 || c < m_c0 || c >= m_c1) return false;
        return m_any[static_cast<std::size_t>(r - m_r0) * m_chunks + (c - m_c0) / kChunk] != 0;
    }

    //! Calls visit(a, b) for the pieces [a, b) of columns [c0, c1) of row r, west to east, that
    //! lie in chunks holding a cell that takes part.
    template <class Visit>
    void ForEachChunk(int r, int c0, int c1, Visit visit) const {
        if (r < m_r0 || r >= m_r1) return;
        c0 = std::max(c0, m_c0);
        c1 = std::min(c1, m_c1);
        if (c0 >= c1) return;
        const uint8_t* any = &m_any[static_cast<std::size_t>(r - m_r0) * m_chunks];
        for (int k = (c0 - m_c0) / kChunk; k <= (c1 - 1 - m_c0) / kChunk; ++k) {
            if (!any[k]) continue;
            const int a = std::max(c0, m_c0 + k * kChunk);
            const int b = std::min(c1, m_c0 + (k + 1) * kChunk);
            visit(a, b);
        }
    }

private:
    static constexpr int kChunk = 16;
    int m_r0 = 0, m_r1 = 0, m_c0 = 0, m_c1 = 0, m_chunks = 0;
    std::vector<uint8_t> m_any;
};

} // namespace

VertexList MakeVertexList(const std::vector<IntPoint>& points, int quality) {
    VertexList l;
    const int n = static_cast<int>(points.size());
    l.waterRight = IsWaterRight(quality);
    l.v.resize(static_cast<std::size_t>(n) + 2);
    std::copy(points.begin(), points.end(), l.v.begin() + 1);
    if (IsLoop(quality)) {
        l.v[0] = points[static_cast<std::size_t>(n) - 1];
        l.v[static_cast<std::size_t>(n) + 1] = points[0];
    } else {
        l.v[0] = {2 * points[0].x - points[1].x, 2 * points[0].y - points[1].y};
        const IntPoint& last = points[static_cast<std::size_t>(n) - 1];
        const IntPoint& before = points[static_cast<std::size_t>(n) - 2];
        l.v[static_cast<std::size_t>(n) + 1] = {2 * last.x - before.x, 2 * last.y - before.y};
    }
    l.turn.assign(static_cast<std::size_t>(n) + 2, 0);
    for (int m = 1; m <= n; ++m) {
        const IntPoint& a = l.v[static_cast<std::size_t>(m) - 1];
        const IntPoint& v = l.v[static_cast<std::size_t>(m)];
        const IntPoint& b = l.v[static_cast<std::size_t>(m) + 1];
        const int64_t t = (int64_t{v.x} - a.x) * (int64_t{b.y} - v.y) -
                          (int64_t{v.y} - a.y) * (int64_t{b.x} - v.x);
        l.turn[static_cast<std::size_t>(m)] = l.waterRight ? (t < 0) : (t > 0);
    }
    return l;
}

Verdict TestAtVertex(const VertexList& line, int k, IntPoint p, int64_t t1, int64_t t2) {
    const IntPoint a = line.v[static_cast<std::size_t>(k) - 1];
    const IntPoint m = line.v[static_cast<std::size_t>(k)];
    const IntPoint b = line.v[static_cast<std::size_t>(k) + 1];
    const int64_t s1 = Side(a.x, a.y, m.x, m.y, p.x, p.y);
    const int64_t s2 = Side(m.x, m.y, b.x, b.y, p.x, p.y);
    const bool turn = line.turn[static_cast<std::size_t>(k)] != 0;
    if (line.waterRight) {
        if (turn) {
            if (s1 < -t1 && s2 < -t2) return Verdict::land;
            if (s1 > t1 || s2 > t2) return Verdict::water;
        } else {
            if (s1 < -t1 || s2 < -t2) return Verdict::land;
            if (s1 > t1 && s2 > t2) return Verdict::water;
        }
    } else {
        if (turn) {
            if (s1 > t1 && s2 > t2) return Verdict::land;
            if (s1 < -t1 || s2 < -t2) return Verdict::water;
        } else {
            if (s1 > t1 || s2 > t2) return Verdict::land;
            if (s1 < -t1 && s2 < -t2) return Verdict::water;
        }
    }
    return Verdict::undecided;
}

int NearestVertex(const VertexList& line, IntPoint p, int box, int64_t radiusSq) {
    int best = 0;
    int64_t bestD2 = std::numeric_limits<int64_t>::max();
    const int n = line.Count();
    for (int k = 1; k <= n; ++k) {
        const IntPoint v = line.v[static_cast<std::size_t>(k)];
        const int64_t dx = int64_t{v.x} - p.x, dy = int64_t{v.y} - p.y;
        if (dx <= -box || dx >= box || dy <= -box || dy >= box) continue;
        const int64_t d2 = dx * dx + dy * dy;
        if (d2 < bestD2) {
            bestD2 = d2;
            best = k;
        }
    }
    return bestD2 < radiusSq ? best : 0;
}

void DensifyLines(const CBvDataLev1Array& lines, const CArray<int>& starts,
                  CBvDataLev1Array* outLines, CArray<int>* outStarts) {
    outLines->clear();
    outStarts->clear();
    const int records = lines.GetSize();
    const int lineCount = starts.GetSize() - 1;
    outLines->reserve(static_cast<std::size_t>(records));
    // Inserts the n - 1 records stepping from a toward b.
    auto insertBetween = [&](const CBvDataLev1& a, const CBvDataLev1& b, int n) {
        for (int j = 1; j < n; ++j) {
            CBvDataLev1 r = a;
            r.lat = a.lat + (b.lat - a.lat) * j / n;
            r.lon = a.lon + (b.lon - a.lon) * j / n;
            r.quality = 0;
            outLines->push_back(r);
        }
    };
    auto metres = [](const CBvDataLev1& a, const CBvDataLev1& b) {
        const IntPoint d = coords::LatLonToLocal(b.lat, b.lon, a.lat, a.lon, 1.0);
        return std::sqrt(static_cast<double>(Sq(d.x) + Sq(d.y)));
    };
    for (int k = 0; k < lineCount; ++k) {
        const int first = std::clamp(starts[k], 0, records);
        const int end = std::clamp(starts[k + 1], first, records);
        outStarts->push_back(outLines->GetSize());
        const bool shore = end - first >= 2 && lines[first].quality < 1005;
        for (int i = first; i < end; ++i) {
            outLines->push_back(lines[i]);
            if (!shore || i + 1 >= end) continue;
            const double d = metres(lines[i], lines[i + 1]);
            if (d * d >= 1850) insertBetween(lines[i], lines[i + 1], static_cast<int>(d) / 43 + 1);
        }
        if (shore && IsLoop(lines[first].quality)) {
            const double d = metres(lines[end - 1], lines[first]);
            if (d * d >= 401)
                insertBetween(lines[end - 1], lines[first], static_cast<int>(d) / 20 + 1);
        }
    }
    if (lineCount >= 0) outStarts->push_back(outLines->GetSize());
}

namespace {

// A sweep's state along a run of cells: open after a positive depth, closed by an empty cell or
// by more than `limit` zeros since the last positive depth (or the last closing by count).
struct SweepState {
    bool open = false;
    int count = 0;
};

// Cells are looked at in chunks of this many: zeros are rare away from the shore, and a chunk
// without one changes the state in a way known from its ends.
constexpr int kFringeChunk = 16;

// Whether any of the `count` cells holds a zero, or a positive depth. Summed into an int
// without an early exit, so that the compiler checks many cells at a time.
bool AnyZero(const int32_t* d, int count) {
    int any = 0;
    for (int k = 0; k < count; ++k) any |= d[k] == 0 ? 1 : 0;
    return any != 0;
}

bool AnyPositive(const int32_t* d, int count) {
    int any = 0;
    for (int k = 0; k < count; ++k) any |= d[k] >= 1 ? 1 : 0;
    return any != 0;
}

// One cell of a sweep; positive depths are marked beforehand, so only zeros are marked here.
inline void SweepCell(SweepState& s, int32_t v, int32_t* mark, int limit) {
    if (v < 0) {
        s.open = false;
    } else if (v >= 1) {
        s.open = true;
        s.count = 0;
    } else if (++s.count > limit) {
        s.open = false;
        s.count = 0;
    } else if (s.open) {
        *mark = 1;
    }
}

// A run of cells without a zero: each empty cell closes the sweep and each positive depth opens
// it and restarts the count, so the last cell swept tells whether it is open.
inline void SkipZeroFree(SweepState& s, const int32_t* d, int count, int32_t last) {
    if (AnyPositive(d, count)) s.count = 0;
    s.open = last >= 1;
}

// Both sweeps along the cells [from, to) of one row: west to east, then east to west.
void SweepRowBothWays(const int32_t* d, int32_t* mark, int from, int to, int limit) {
    SweepState s;
    for (int c = from; c < to; c += kFringeChunk) {
        const int end = std::min(to, c + kFringeChunk);
        if (!AnyZero(d + c, end - c)) {
            SkipZeroFree(s, d + c, end - c, d[end - 1]);
            continue;
        }
        for (int k = c; k < end; ++k) SweepCell(s, d[k], mark + k, limit);
    }
    s = SweepState{};
    for (int c = to; c > from; c -= kFringeChunk) {
        const int begin = std::max(from, c - kFringeChunk);
        if (!AnyZero(d + begin, c - begin)) {
            SkipZeroFree(s, d + begin, c - begin, d[begin]);
            continue;
        }
        for (int k = c - 1; k >= begin; --k) SweepCell(s, d[k], mark + k, limit);
    }
}

// One step of all column sweeps at once, down or up a row. Written without branches on the
// cells so that it runs over many columns at a time; the same states and marks as SweepCell.
void SweepColumnsOneRow(const int32_t* d, int32_t* mark, int32_t* open, int32_t* count,
                        int width, int limit) {
    for (int k = 0; k < width; ++k) {
        const int32_t v = d[k];
        const int32_t negative = v < 0 ? 1 : 0, positive = v >= 1 ? 1 : 0, zero = v == 0 ? 1 : 0;
        const int32_t counted = count[k] + zero;
        const int32_t over = zero & (counted > limit ? 1 : 0);
        const int32_t keptZero = zero & (over ^ 1) & open[k];
        mark[k] = (positive | keptZero) != 0 ? 1 : mark[k];
        open[k] = positive | (open[k] & (negative ^ 1) & (over ^ 1));
        count[k] = (positive | over) != 0 ? 0 : counted;
    }
}

// The same step over cells without a zero: it marks nothing new (positive depths are marked
// already), so the marks are not touched.
void SweepColumnsZeroFree(const int32_t* d, int32_t* open, int32_t* count, int width) {
    for (int k = 0; k < width; ++k) {
        const int32_t positive = d[k] >= 1 ? 1 : 0;
        open[k] = positive;
        count[k] = positive != 0 ? 0 : count[k];
    }
}

// One step of the column sweeps along the cells [c0, c1) of a row; with `cut`, the row's zeros
// left unmarked are emptied after it. Only chunks holding a zero touch the marks and the depths:
// the grids are far larger than the caches, and most of a row has no zero.
void SweepColumnsRow(int32_t* d, int32_t* mark, int32_t* open, int32_t* count, int c0, int c1,
                     int limit, bool cut) {
    for (int c = c0; c < c1; c += kFringeChunk) {
        const int end = std::min(c1, c + kFringeChunk);
        int32_t* o = open + (c - c0);
        int32_t* n = count + (c - c0);
        if (!AnyZero(d + c, end - c)) {
            SweepColumnsZeroFree(d + c, o, n, end - c);
            continue;
        }
        SweepColumnsOneRow(d + c, mark + c, o, n, end - c, limit);
        if (cut)
            for (int k = c; k < end; ++k)
                if (d[k] == 0 && mark[k] != 1) d[k] = MAPGRID_EMPTY;
    }
}

} // namespace

// Every sweep marks each positive depth, so the marks start as those; the sweeps then only decide
// the zeros. A sweep marks a zero exactly when the first cell before it in the sweep's direction
// that is not zero is a positive depth at most `limit` cells away: a positive depth opens the
// sweep and restarts the count, an empty cell closes it, and only a positive depth opens it
// again. Zeros are few away from the shore, so one pass down the rows cleans up lone zeros, sets
// the marks and lists the zeros, and each zero is then decided by looking along its row and
// column. Where zeros are many, the sweeps run over the window instead (two more passes).
void TrimZeroFringe(CMapGrid& depth, CMapGrid& work, const ActiveWindow& w, int interpLimit) {
    if (w.firstCol >= w.colEnd || w.firstRow >= w.rowEnd) {
        return; // nothing in the window: no cell is looked at
    }
    const int limit = interpLimit == 1 ? 20 : interpLimit == 2 ? 40 : interpLimit == 3 ? 100 : 10;
    // Window bounds in locals: the compiler cannot tell that the grid's cells never alias them.
    const int r0 = w.firstRow, r1 = w.rowEnd, c0 = w.firstCol, c1 = w.colEnd;
    const auto width = static_cast<std::size_t>(c1 - c0);
    std::vector<IntPoint> zeros;
    const std::size_t mostZeros = width * static_cast<std::size_t>(r1 - r0) / 16;
    bool fewZeros = true;
    for (int r = r0; r < r1; ++r) {
        int32_t* d = depth[r];
        int32_t* mark = work[r];
        for (int c = c0; c < c1; ++c) mark[c] = d[c] >= 1 ? 1 : MAPGRID_EMPTY;
        if (!AnyZero(d + c0, c1 - c0)) continue;
        // A zero between two empty cells across or along goes; the cells above and to the west
        // are already decided, those below and to the east not yet.
        const bool inner = r > r0 && r + 1 < r1;
        const int32_t* above = inner ? depth[r - 1] : nullptr;
        const int32_t* below = inner ? depth[r + 1] : nullptr;
        for (int c = c0; c < c1; c += kFringeChunk) {
            const int end = std::min(c1, c + kFringeChunk);
            if (!AnyZero(d + c, end - c)) continue;
            for (int k = c; k < end; ++k) {
                if (d[k] != 0) continue;
                if (inner && k > c0 && k + 1 < c1 &&
                    ((above[k] == MAPGRID_EMPTY && below[k] == MAPGRID_EMPTY) ||
                     (d[k - 1] == MAPGRID_EMPTY && d[k + 1] == MAPGRID_EMPTY))) {
                    d[k] = MAPGRID_EMPTY;
                    continue;
                }
                if (fewZeros) zeros.push_back({r, k});
            }
        }
        fewZeros = fewZeros && zeros.size() <= mostZeros;
    }

    if (fewZeros) {
        // The first cell that is not zero from (r, c) on in steps of (dr, dc), within the
        // window and `limit` cells: a positive depth there marks the zero.
        auto positiveFirst = [&](int r, int c, int dr, int dc) {
            for (int k = 1; k <= limit; ++k) {
                const int rr = r + k * dr, cc = c + k * dc;
                if (rr < r0 || rr >= r1 || cc < c0 || cc >= c1) return false;
                const int32_t v = depth[rr][cc];
                if (v != 0) return v >= 1;
            }
            return false;
        };
        // Every zero is marked before any is cut: a cut zero would end the search of others.
        for (const IntPoint& z : zeros)
            if (positiveFirst(z.x, z.y, 0, 1) || positiveFirst(z.x, z.y, 0, -1) ||
                positiveFirst(z.x, z.y, 1, 0) || positiveFirst(z.x, z.y, -1, 0))
                work[z.x][z.y] = 1;
        for (const IntPoint& z : zeros)
            if (work[z.x][z.y] != 1) depth[z.x][z.y] = MAPGRID_EMPTY;
        return;
    }

    std::vector<int32_t> open(width, 0), count(width, 0);
    for (int r = r0; r < r1; ++r) {
        SweepRowBothWays(depth[r], work[r], c0, c1, limit);
        SweepColumnsRow(depth[r], work[r], open.data(), count.data(), c0, c1, limit, false);
    }
    std::fill(open.begin(), open.end(), 0);
    std::fill(count.begin(), count.end(), 0);
    for (int r = r1 - 1; r >= r0; --r)
        SweepColumnsRow(depth[r], work[r], open.data(), count.data(), c0, c1, limit, true);
}

void ApplyShorelineMask(CMapGrid& depth, CMapGrid& work, const MaskInputs& in,
                        std::atomic<double>* progress) {
    const int n = depth.Size();
    const int h = (n - 1) / 2;
    const ActiveWindow& w = in.window;
    int cleanup = -1;
    tilt::Is(in.tilt, tilt::Service::ZeroCellCleanup, &cleanup);
    if (cleanup == 0) ZeroCellCleanup(depth);

    // The document's own line, when the document is a shore line.
    if (in.document && in.document->GetSize() >= 2 && IsShoreLine((*in.document)[0].quality)) {
        std::vector<IntPoint> pts;
        pts.reserve(static_cast<std::size_t>(in.document->GetSize()));
        for (const CBvData& r : *in.document) pts.push_back(Local(r.lat, r.lon, in.origin, 10));
        const VertexList line = MakeVertexList(pts, (*in.document)[0].quality);
        const RecordIndex vertices(pts, n);
        for (int r = w.firstRow; r < w.rowEnd; ++r)
            for (int c = w.firstCol; c < w.colEnd; ++c) {
                if (depth[r][c] < 0) continue;
                if (TestNearest(line, vertices, CellCentre(r, c, h), {560, 314000, 0}) ==
                    Verdict::land)
                    depth[r][c] = MAPGRID_EMPTY;
            }
    }

    if (in.lineStarts && in.lines && !in.lineStarts->empty()) {
        // Densified in a private copy: the view's lines are drawn meanwhile and stay as they are.
        CBvDataLev1Array lines;
        CArray<int> starts;
        DensifyLines(*in.lines, *in.lineStarts, &lines, &starts);
        const int lineCount = starts.GetSize() - 1;

        Fill(work, w.firstRow, w.rowEnd, w.firstCol, w.colEnd, MAPGRID_EMPTY);
        std::vector<IntPoint> pts(static_cast<std::size_t>(lines.GetSize()));
        std::vector<int> lineOf(pts.size(), -1);
        for (int k = 0; k < lineCount; ++k)
            for (int i = starts[k]; i < starts[k + 1]; ++i) {
                lineOf[static_cast<std::size_t>(i)] = k;
                pts[static_cast<std::size_t>(i)] =
                    lines[starts[k]].quality >= 1005
                        ? IntPoint{100 * n, 100 * n}
                        : Local(lines[i].lat, lines[i].lon, in.origin, 10);
            }

        // Labels: each 5 x 5 block holding data takes the number of the nearest line.
        const int lrEnd = std::min(n, (w.rowEnd / 5) * 5 + 3);
        const int lcStart = std::max(2, (w.firstCol / 5) * 5 + 2);
        const int lcEnd = std::min(n, (w.colEnd / 5) * 5 + 3);
        const int lrStart = (w.firstRow / 5) * 5 + 2;
        const RecordIndex index(pts, n);
        // Where each line's labels went, and the junction zones: the only cells that can take
        // part in a line's passes (see PartChunks).
        std::vector<std::vector<IntPoint>> labelled(static_cast<std::size_t>(lineCount));
        struct Box {
            int r0, r1, c0, c1;
        };
        std::vector<Box> junctionZones;
        // Whether a column of the band of five rows around the labels' row holds data: a block
        // holds data when one of its five columns does. The bands do not overlap, so each row is
        // read once, from end to end.
        std::vector<uint8_t> columnData(static_cast<std::size_t>(n));
        const int bandC0 = std::max(0, lcStart - 2), bandC1 = std::min(n, lcEnd + 2);
        for (int r = lrStart; r < lrEnd; r += 5) {
            uint8_t* any = columnData.data();
            std::fill(any + bandC0, any + std::max(bandC0, bandC1), uint8_t{0});
            for (int a = std::max(0, r - 2); a <= std::min(n - 1, r + 2); ++a) {
                const int32_t* row = depth[a];
                for (int b = bandC0; b < bandC1; ++b) any[b] |= row[b] >= 0 ? 1 : 0;
            }
            for (int c = lcStart; c < lcEnd; c += 5) {
                bool data = false;
                for (int b = std::max(0, c - 2); b <= std::min(n - 1, c + 2); ++b)
                    data = data || any[b] != 0;
                if (!data) continue;
                int64_t d2 = 0;
                const int i = index.Nearest(CellCentre(r, c, h), 600, 300000, &d2);
                if (i >= 0) {
                    const int line = lineOf[static_cast<std::size_t>(i)];
                    Fill(work, r - 2, r + 3, c - 2, c + 3, line);
                    if (line >= 0) labelled[static_cast<std::size_t>(line)].push_back({r, c});
                }
            }
        }
        if (lrEnd == n && n >= 2) std::copy(work[n - 2], work[n - 2] + n, work[n - 1]);
        if (lcEnd == n && n >= 2)
            for (int r = 0; r < n; ++r) work[r][n - 1] = work[r][n - 2];

        // Junctions: where a water-side turn joins two lines, both lines test the cells around.
        auto metres2 = [&](int i, int j) {
            const IntPoint d =
                coords::LatLonToLocal(lines[j].lat, lines[j].lon, lines[i].lat, lines[i].lon, 1);
            return Sq(d.x) + Sq(d.y);
        };
        auto cross = [&](int u0, int u1, int v0, int v1) {
            const IntPoint pu0 = pts[static_cast<std::size_t>(u0)],
                           pu1 = pts[static_cast<std::size_t>(u1)];
            const IntPoint pv0 = pts[static_cast<std::size_t>(v0)],
                           pv1 = pts[static_cast<std::size_t>(v1)];
            const int64_t ux = int64_t{pu1.x} - pu0.x, uy = int64_t{pu1.y} - pu0.y;
            const int64_t vx = int64_t{pv1.x} - pv0.x, vy = int64_t{pv1.y} - pv0.y;
            return ux * vy - uy * vx;
        };
        auto markJunction = [&](int i) {
            const IntPoint p = pts[static_cast<std::size_t>(i)];
            const int64_t cr = h + (int64_t{p.x} + 5) / 10, cc = h + (int64_t{p.y} + 5) / 10;
            const int ra = static_cast<int>(std::clamp<int64_t>(cr - 50, 0, n));
            const int rb = static_cast<int>(std::clamp<int64_t>(cr + 50, 0, n));
            const int ca = static_cast<int>(std::clamp<int64_t>(cc - 50, 0, n));
            const int cb = static_cast<int>(std::clamp<int64_t>(cc + 50, 0, n));
            for (int r = ra; r < rb; ++r)
                for (int c = ca; c < cb; ++c)
                    if (depth[r][c] >= 0) work[r][c] = -5;
            junctionZones.push_back({ra, rb, ca, cb});
        };
        for (int a = 0; a + 1 < lineCount; ++a) {
            const int a0 = starts[a], aL = starts[a + 1] - 1;
            const int qa = lines[a0].quality;
            if ((qa != 1001 && qa != 1002) || aL - a0 < 1) continue;
            const bool right = qa == 1002;
            auto passes = [right](int64_t c) { return right ? c >= 1 : c < 0; };
            bool startJoined = false, endJoined = false;
            for (int b = a + 1; b < lineCount && !(startJoined && endJoined); ++b) {
                const int b0 = starts[b], bL = starts[b + 1] - 1;
                if (bL - b0 < 1) continue;
                // u = p - q is cross(q, p) in the helper's (from, to) order.
                if (metres2(a0, b0) < 100 && passes(cross(b0 + 1, a0, a0, a0 + 1)))
                    startJoined = true;
                if (metres2(a0, bL) < 100 && passes(cross(bL - 1, a0, a0, a0 + 1)))
                    startJoined = true;
                if (metres2(aL, b0) < 100 && passes(cross(aL - 1, aL, aL, b0 + 1)))
                    endJoined = true;
                if (metres2(aL, bL) < 100 && passes(cross(aL - 1, aL, aL, bL - 1)))
                    endJoined = true;
            }
            if (startJoined) markJunction(a0);
            if (endJoined) markJunction(aL);
        }

        // Each shore line cuts the cells labelled with it and the junction zones.
        const PassSpec specs[3] = {{530, 270400, 29}, {510, 260100, 15}, {500, 250000, 0}};
        for (int k = 0; k < lineCount; ++k) {
            if (progress) progress->store(0.96 + 0.04 * k / lineCount);
            const int first = starts[k], end = starts[k + 1];
            if (end - first < 2) continue;
            const int q = lines[first].quality;
            if (q >= 1005) continue;
            const std::vector<IntPoint> linePts(pts.begin() + first, pts.begin() + end);
            const VertexList line = MakeVertexList(linePts, q);
            const RecordIndex vertices(linePts, n);
            auto takesPart = [&](int r, int c) { return work[r][c] == k || work[r][c] == -5; };
            // No pass finds a vertex farther than 53 m: only the cells around the line can
            // change, so the passes visit the line's box widened by 60 m.
            const Span span = SpanOf(line, h);
            // Within it, only the chunks of a row that hold a cell taking part now: the passes
            // only ever take cells out, so no other cell can take part later.
            PartChunks part(span, n);
            for (const IntPoint& b : labelled[static_cast<std::size_t>(k)])
                part.Add(b.x - 2, b.x + 3, b.y - 2, b.y + 3);
            for (const Box& z : junctionZones) part.Add(z.r0, z.r1, z.c0, z.c1);
            // The labels copied into the last row and column.
            if (lrEnd == n) part.Add(n - 1, n, 0, n);
            if (lcEnd == n) part.Add(0, n, n - 1, n);
            auto block = [&](int r, int c, int half, const PassSpec& spec) {
                if (r < 0 || r >= n || c < 0 || c >= n || !part.May(r, c) || !takesPart(r, c))
                    return;
                const bool junction = work[r][c] == -5;
                const Verdict v = TestNearest(line, vertices, CellCentre(r, c, h), spec);
                if (v == Verdict::land) {
                    Fill(depth, r - half, r + half + 1, c - half, c + half + 1, MAPGRID_EMPTY);
                    if (!junction) Fill(work, r - half, r + half + 1, c - half, c + half + 1, -1);
                } else if (v == Verdict::water && !junction) {
                    Fill(work, r - half, r + half + 1, c - half, c + half + 1, -1);
                }
            };
            auto from = [](int start, int step, int lowest) {
                return lowest <= start ? start : start + (lowest - start + step - 1) / step * step;
            };
            for (int r = from(lrStart, 5, span.r0); r < std::min(lrEnd, span.r1); r += 5)
                for (int c = from(lcStart, 5, span.c0); c < std::min(lcEnd, span.c1); c += 5)
                    block(r, c, 2, specs[0]);
            for (int r = from(w.firstRow + 1, 3, span.r0); r < std::min(w.rowEnd - 1, span.r1);
                 r += 3)
                for (int c = from(w.firstCol + 1, 3, span.c0); c < std::min(w.colEnd - 1, span.c1);
                     c += 3)
                    block(r, c, 1, specs[1]);
            const int cellC0 = std::max(w.firstCol, span.c0), cellC1 = std::min(w.colEnd, span.c1);
            for (int r = std::max(w.firstRow, span.r0); r < std::min(w.rowEnd, span.r1); ++r)
                part.ForEachChunk(r, cellC0, cellC1, [&](int c0, int c1) {
                    for (int c = c0; c < c1; ++c) {
                        if (depth[r][c] < 0 || !takesPart(r, c)) continue;
                        if (TestNearest(line, vertices, CellCentre(r, c, h), specs[2]) ==
                            Verdict::land)
                            depth[r][c] = MAPGRID_EMPTY;
                    }
                });
        }
    }

    if (cleanup == 1)
        ZeroCellCleanup(depth);
    else
        TrimZeroFringe(depth, work, w, in.interpLimit);
}

} // namespace shoreline
