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

// Nearest record of a point list around a position, by buckets of 60 m.
class RecordIndex {
public:
    RecordIndex(const std::vector<IntPoint>& points, int n) : m_points(points) {
        m_half = int64_t{(n - 1) / 2} * 10 + kBucket;
        m_side = static_cast<int>((2 * m_half) / kBucket + 1);
        m_heads.assign(static_cast<std::size_t>(m_side) * m_side, {});
        for (int i = 0; i < static_cast<int>(points.size()); ++i) {
            const int bx = BucketOf(points[static_cast<std::size_t>(i)].x);
            const int by = BucketOf(points[static_cast<std::size_t>(i)].y);
            if (bx < 0 || by < 0) continue;
            m_heads[static_cast<std::size_t>(bx) * m_side + by].push_back(i);
        }
    }

    //! Index of the nearest record with |dx|, |dy| < box (box <= 600), or -1; smallest index on
    //! ties. *d2 gets its squared distance.
    int Nearest(IntPoint p, int box, int64_t* d2) const {
        int best = -1;
        int64_t bestD2 = std::numeric_limits<int64_t>::max();
        const int bx0 = BucketOf(p.x - box + 1, true), bx1 = BucketOf(p.x + box - 1, true);
        const int by0 = BucketOf(p.y - box + 1, true), by1 = BucketOf(p.y + box - 1, true);
        for (int bx = bx0; bx <= bx1; ++bx)
            for (int by = by0; by <= by1; ++by)
                for (const int i : m_heads[static_cast<std::size_t>(bx) * m_side + by]) {
                    const IntPoint q = m_points[static_cast<std::size_t>(i)];
                    const int64_t dx = int64_t{q.x} - p.x, dy = int64_t{q.y} - p.y;
                    if (dx <= -box || dx >= box || dy <= -box || dy >= box) continue;
                    const int64_t d = dx * dx + dy * dy;
                    if (d < bestD2 || (d == bestD2 && i < best)) {
                        bestD2 = d;
                        best = i;
                    }
                }
        *d2 = bestD2;
        return best;
    }

private:
    static constexpr int64_t kBucket = 600;
    int BucketOf(int64_t v, bool clamp = false) const {
        const int64_t b = (v + m_half) / kBucket;
        if (v + m_half < 0 || b >= m_side)
            return clamp ? static_cast<int>(
                               std::clamp<int64_t>(v + m_half < 0 ? 0 : b, 0, m_side - 1))
                         : -1;
        return static_cast<int>(b);
    }

    const std::vector<IntPoint>& m_points;
    int64_t m_half = 0;
    int m_side = 0;
    std::vector<std::vector<int>> m_heads;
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
    const int i = index.Nearest(p, spec.box, &d2);
    if (i < 0 || d2 >= spec.radiusSq) return Verdict::undecided;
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

void TrimZeroFringe(CMapGrid& depth, CMapGrid& work, const ActiveWindow& w, int interpLimit) {
    for (int r = w.firstRow + 1; r < w.rowEnd - 1; ++r)
        for (int c = w.firstCol + 1; c < w.colEnd - 1; ++c)
            if (depth[r][c] == 0 &&
                ((depth[r - 1][c] == MAPGRID_EMPTY && depth[r + 1][c] == MAPGRID_EMPTY) ||
                 (depth[r][c - 1] == MAPGRID_EMPTY && depth[r][c + 1] == MAPGRID_EMPTY)))
                depth[r][c] = MAPGRID_EMPTY;

    const int limit = interpLimit == 1 ? 20 : interpLimit == 2 ? 40 : interpLimit == 3 ? 100 : 10;
    Fill(work, w.firstRow, w.rowEnd, w.firstCol, w.colEnd, MAPGRID_EMPTY);
    // One sweep along a run of cells: zeros within `limit` of a positive depth are kept.
    auto sweep = [&](auto cellAt, int from, int to, int step) {
        bool open = false;
        int count = 0;
        for (int i = from; i != to; i += step) {
            const int32_t v = cellAt(i).first;
            if (v < 0) {
                open = false;
            } else if (v >= 1) {
                open = true;
                count = 0;
                *cellAt(i).second = 1;
            } else if (++count > limit) {
                open = false;
                count = 0;
            } else if (open) {
                *cellAt(i).second = 1;
            }
        }
    };
    for (int r = w.firstRow; r < w.rowEnd; ++r) {
        auto at = [&](int c) { return std::pair{depth[r][c], &work[r][c]}; };
        sweep(at, w.firstCol, w.colEnd, 1);
        sweep(at, w.colEnd - 1, w.firstCol - 1, -1);
    }
    // The sweeps along the columns, all columns at once row by row (each column's sweep reads
    // only `depth`, which they leave as it is, and only sets marks): the same marks as one
    // column after the other, without a stride of a whole row between reads.
    if (w.firstCol < w.colEnd && w.firstRow < w.rowEnd) {
        const auto width = static_cast<std::size_t>(w.colEnd - w.firstCol);
        std::vector<uint8_t> open(width);
        std::vector<int> count(width);
        auto sweepRows = [&](int from, int to, int step) {
            std::fill(open.begin(), open.end(), uint8_t{0});
            std::fill(count.begin(), count.end(), 0);
            for (int r = from; r != to; r += step) {
                const int32_t* d = depth[r] + w.firstCol;
                int32_t* mark = work[r] + w.firstCol;
                for (std::size_t k = 0; k < width; ++k) {
                    const int32_t v = d[k];
                    if (v < 0) {
                        open[k] = 0;
                    } else if (v >= 1) {
                        open[k] = 1;
                        count[k] = 0;
                        mark[k] = 1;
                    } else if (++count[k] > limit) {
                        open[k] = 0;
                        count[k] = 0;
                    } else if (open[k]) {
                        mark[k] = 1;
                    }
                }
            }
        };
        sweepRows(w.firstRow, w.rowEnd, 1);
        sweepRows(w.rowEnd - 1, w.firstRow - 1, -1);
    }
    for (int r = w.firstRow; r < w.rowEnd; ++r)
        for (int c = w.firstCol; c < w.colEnd; ++c)
            if (depth[r][c] == 0 && work[r][c] != 1) depth[r][c] = MAPGRID_EMPTY;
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
        for (int r = lrStart; r < lrEnd; r += 5)
            for (int c = lcStart; c < lcEnd; c += 5) {
                bool data = false;
                for (int a = std::max(0, r - 2); a <= std::min(n - 1, r + 2) && !data; ++a)
                    for (int b = std::max(0, c - 2); b <= std::min(n - 1, c + 2); ++b)
                        if (depth[a][b] >= 0) {
                            data = true;
                            break;
                        }
                if (!data) continue;
                int64_t d2 = 0;
                const int i = index.Nearest(CellCentre(r, c, h), 600, &d2);
                if (i >= 0 && d2 < 300000)
                    Fill(work, r - 2, r + 3, c - 2, c + 3, lineOf[static_cast<std::size_t>(i)]);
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
            auto block = [&](int r, int c, int half, const PassSpec& spec) {
                if (r < 0 || r >= n || c < 0 || c >= n || !takesPart(r, c)) return;
                const bool junction = work[r][c] == -5;
                const Verdict v = TestNearest(line, vertices, CellCentre(r, c, h), spec);
                if (v == Verdict::land) {
                    Fill(depth, r - half, r + half + 1, c - half, c + half + 1, MAPGRID_EMPTY);
                    if (!junction) Fill(work, r - half, r + half + 1, c - half, c + half + 1, -1);
                } else if (v == Verdict::water && !junction) {
                    Fill(work, r - half, r + half + 1, c - half, c + half + 1, -1);
                }
            };
            // No pass finds a vertex farther than 53 m: only the cells around the line can
            // change, so the passes visit the line's box widened by 60 m.
            const Span span = SpanOf(line, h);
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
            for (int r = std::max(w.firstRow, span.r0); r < std::min(w.rowEnd, span.r1); ++r)
                for (int c = std::max(w.firstCol, span.c0); c < std::min(w.colEnd, span.c1); ++c) {
                    if (depth[r][c] < 0 || !takesPart(r, c)) continue;
                    if (TestNearest(line, vertices, CellCentre(r, c, h), specs[2]) == Verdict::land)
                        depth[r][c] = MAPGRID_EMPTY;
                }
        }
    }

    if (cleanup == 1)
        ZeroCellCleanup(depth);
    else
        TrimZeroFringe(depth, work, w, in.interpLimit);
}

} // namespace shoreline
