#include "engine/contour_tracing.h"

#include "engine/coordinates.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace contours {

namespace {

//! The window clipped so that it never includes index 0 or N - 1; ends exclusive.
struct Span {
    int i0, i1, j0, j1;
    bool Empty() const { return i0 >= i1 || j0 >= j1; }
};

Span ClipWindow(const ActiveWindow& w, int n) {
    return {std::max(w.firstRow, 1), std::min(w.rowEnd, n - 1), std::max(w.firstCol, 1),
            std::min(w.colEnd, n - 1)};
}

//! Interval arithmetic stays in 32 bits as stored; results that do not fit give no levels.
int32_t ToInterval(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
        return 0;
    return static_cast<int32_t>(v);
}

//! The class function of a marking, looked up for the small non-negative values that depths in
//! centimetres take (computed once each by the same function, so the classes are the same to the
//! bit) and computed for any other value.
template <class ClassFn>
class ClassLookup {
public:
    ClassLookup(ClassFn classOf, std::size_t cells) : m_classOf(classOf) {
        // Not more entries than a quarter of the cells to be classified: a small window does not
        // pay for a large table.
        const std::size_t size = std::min<std::size_t>(kMostEntries, cells / 4);
        m_table.resize(size);
        for (std::size_t v = 0; v < size; ++v) m_table[v] = classOf(static_cast<int32_t>(v));
    }
    int64_t operator()(int32_t v) const {
        return static_cast<uint32_t>(v) < m_table.size() ? m_table[static_cast<uint32_t>(v)]
                                                         : m_classOf(v);
    }

private:
    static constexpr std::size_t kMostEntries = std::size_t{1} << 16;
    ClassFn m_classOf;
    std::vector<int64_t> m_table;
};

//! Marks every window cell of `g` that holds data and whose class is lower than the class of one
//! of its four side neighbours with code(class). Classes are computed once per cell, three rows at
//! a time; neighbours outside the window are classified from their values as they are. The cells
//! whose mark a tracer takes as a start (above kNoMark) are appended to `marked` in storage order,
//! so that the tracer need not search the grid for them.
template <class ClassFn, class CodeFn>
void MarkLowerCells(const CMapGrid& g, CMapGrid& work, const Span& w, ClassFn classOf,
                    CodeFn code, std::vector<IntPoint>& marked) {
    if (w.Empty()) return;
    const int first = w.j0 - 1;
    const std::size_t width = static_cast<std::size_t>(w.j1 - first + 1);
    const ClassLookup<ClassFn> lookup(
        classOf, width * static_cast<std::size_t>(w.i1 - w.i0 + 2));
    std::vector<int64_t> prev(width), cur(width), next(width);
    auto classify = [&](std::vector<int64_t>& row, int i) {
        const int32_t* cells = g[i];
        for (int j = first; j <= w.j1; ++j)
            row[static_cast<std::size_t>(j - first)] = lookup(cells[j]);
    };
    classify(prev, w.i0 - 1);
    classify(cur, w.i0);
    for (int i = w.i0; i < w.i1; ++i) {
        classify(next, i + 1);
        const int32_t* cells = g[i];
        int32_t* marks = work[i];
        for (int j = w.j0; j < w.j1; ++j) {
            if (cells[j] < 0) continue;
            const std::size_t k = static_cast<std::size_t>(j - first);
            const int64_t c = cur[k];
            if (c < prev[k] || c < next[k] || c < cur[k - 1] || c < cur[k + 1]) {
                marks[j] = code(c);
                if (marks[j] > kNoMark) marked.push_back({i, j});
            }
        }
        std::swap(prev, cur);
        std::swap(cur, next);
    }
}

//! Shoreline marks: 10 on every cell with data that touches an empty cell or the outer ring.
void MarkShoreline(const CMapGrid& g, CMapGrid& work) {
    constexpr int32_t kData = 2000;
    const int n = work.Size();
    work.Fill(kNoMark);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (g[i][j] >= 0) work[i][j] = kData;
    for (int k = 0; k < n; ++k) {
        work[k][0] = kNoMark;
        work[k][n - 1] = kNoMark;
        work[0][k] = kNoMark;
        work[n - 1][k] = kNoMark;
    }
    for (int i = 1; i < n - 1; ++i)
        for (int j = 1; j < n - 1; ++j)
            if (work[i][j] >= 0 && (work[i - 1][j] == kNoMark || work[i + 1][j] == kNoMark ||
                                    work[i][j - 1] == kNoMark || work[i][j + 1] == kNoMark))
                work[i][j] = kShorelineCode;
    for (int i = 1; i < n - 1; ++i)
        for (int j = 1; j < n - 1; ++j)
            if (work[i][j] == kData) work[i][j] = kNoMark;
}

struct Offset {
    int di, dj;
};

// Following order: the four side neighbours, then the four corners.
constexpr Offset kFollow[8] = {{1, 0},  {0, 1}, {-1, 0}, {0, -1},
                               {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

// Lists of the opening sweep, offsets from the start cell.
constexpr Offset kAfterEast[] = {{2, 0}, {2, 1}};
constexpr Offset kAfterSouth[] = {{1, 2}, {0, 2}, {-1, 2}};
constexpr Offset kAfterSouthWest[] = {{0, 2}, {-1, 2}, {-2, 2}, {-2, 1}};
constexpr Offset kAfterSouthEast[] = {{2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}};

// Closure test: ends within 3 m (111120 m per degree, 0.017545 rad per degree as the program uses).
constexpr double kMetresPerDegree = 111120.0;
constexpr double kRadPerDegree = 0.017545;

class LineTracer {
public:
    LineTracer(CMapGrid& work, const TraceFrame& frame, bool simplify, ContourLinesRef out)
        : m_work(work), m_frame(frame), m_simplify(simplify), m_out(out), m_n(work.Size()),
          m_h((work.Size() - 1) / 2), m_tolerance(ThinningTolerance(frame.tilt)) {}

    void Run() {
        const Span w = ClipWindow(m_frame.window, m_n);
        if (w.Empty()) return;
        // Marks are sparse and the grid is stored by first index: the marked cells are collected
        // in storage order and then put in scan order.
        std::vector<IntPoint> marked;
        for (int i = w.i0; i < w.i1; ++i) {
            const int32_t* marks = m_work[i];
            for (int j = w.j0; j < w.j1; ++j)
                if (marks[j] > kNoMark) marked.push_back({i, j});
        }
        RunFrom(marked);
    }

    //! Traces from the window's cells of `marked` (the cells that carried a mark, in storage
    //! order). Start cells are met north to south, each row west to east; a cell whose mark an
    //! earlier line took is passed over as the scan would.
    void RunFrom(const std::vector<IntPoint>& marked) {
        const Span w = ClipWindow(m_frame.window, m_n);
        if (w.Empty() || marked.empty()) return;
        // A counting sort by column keeps each column's cells in storage order, north to south.
        const std::size_t columns = static_cast<std::size_t>(w.j1 - w.j0);
        std::vector<int> columnStart(columns + 1, 0);
        for (const IntPoint& p : marked) ++columnStart[static_cast<std::size_t>(p.y - w.j0) + 1];
        for (std::size_t k = 0; k < columns; ++k) columnStart[k + 1] += columnStart[k];
        std::vector<int> rows(marked.size());
        for (const IntPoint& p : marked)
            rows[static_cast<std::size_t>(columnStart[static_cast<std::size_t>(p.y - w.j0)]++)] =
                p.x;
        // columnStart[k] is now the end of column k, and so the start of column k + 1.
        std::size_t at = 0;
        for (int j = w.j0; j < w.j1; ++j) {
            const std::size_t end =
                static_cast<std::size_t>(columnStart[static_cast<std::size_t>(j - w.j0)]);
            for (; at < end; ++at)
                if (m_work[rows[at]][j] > kNoMark) TraceFrom(rows[at], j);
        }
    }

private:
    bool Carries(int i, int j) const {
        return i >= 0 && j >= 0 && i < m_n && j < m_n && m_work[i][j] == m_z;
    }

    //! The position of cell (i, j): its latitude comes from j alone and its longitude from i
    //! alone, so both are converted once per grid line, the first time a line needs them.
    CKvrData PointOf(int i, int j) {
        CKvrData p;
        p.lat = m_latOf[static_cast<std::size_t>(j)];
        p.lon = m_lonOf[static_cast<std::size_t>(i)];
        return p;
    }

    void ConvertGridLines() {
        m_latOf.resize(static_cast<std::size_t>(m_n));
        m_lonOf.resize(static_cast<std::size_t>(m_n));
        for (int k = 0; k < m_n; ++k)
            coords::LocalToLatLon(m_frame.origin.lat, m_frame.origin.lon, k - m_h, k - m_h, 1.0,
                                  &m_latOf[static_cast<std::size_t>(k)],
                                  &m_lonOf[static_cast<std::size_t>(k)]);
    }

    void Take(int i, int j, std::vector<CKvrData>& to) {
        to.push_back(PointOf(i, j));
        m_work[i][j] = kNoMark;
    }

    //! Moves (i, j) to the first neighbour that carries the line's code.
    bool Follow(int& i, int& j) const {
        for (const Offset& o : kFollow) {
            if (Carries(i + o.di, j + o.dj)) {
                i += o.di;
                j += o.dj;
                return true;
            }
        }
        return false;
    }

    //! Takes the first cell of the list (offsets from the start) that carries the code; it becomes
    //! the current cell. False when none does: the forward walk ends.
    template <std::size_t K>
    bool GoOn(const Offset (&list)[K], int si, int sj, int& ci, int& cj) {
        for (const Offset& o : list) {
            if (Carries(si + o.di, sj + o.dj)) {
                ci = si + o.di;
                cj = sj + o.dj;
                Take(ci, cj, m_line);
                return true;
            }
        }
        return false;
    }

    void TraceFrom(int si, int sj) {
        if (m_latOf.empty()) ConvertGridLines();
        m_z = m_work[si][sj];
        m_line.clear();
        m_back.clear();
        m_line.push_back(PointOf(si, sj)); // the start keeps its mark for now

        // Opening sweep: marks before the start in scan order are used, so only east, south-east,
        // south and south-west are looked at.
        int ci = si, cj = sj;
        bool follow = false;
        bool tookEast = false, tookSouthEast = false;
        if (Carries(si + 1, sj)) {
            Take(si + 1, sj, m_line);
            tookEast = true;
        }
        if (Carries(si + 1, sj + 1)) {
            Take(si + 1, sj + 1, m_line);
            tookSouthEast = true;
        }
        if (tookEast && !tookSouthEast) {
            follow = GoOn(kAfterEast, si, sj, ci, cj);
        } else if (Carries(si, sj + 1)) {
            Take(si, sj + 1, m_line);
            if (Carries(si - 1, sj + 1)) {
                Take(si - 1, sj + 1, m_line);
                follow = GoOn(kAfterSouthWest, si, sj, ci, cj);
            } else {
                follow = GoOn(kAfterSouth, si, sj, ci, cj);
            }
        } else if (tookSouthEast) {
            follow = GoOn(kAfterSouthEast, si, sj, ci, cj);
        } else if (Carries(si - 1, sj + 1)) {
            Take(si - 1, sj + 1, m_line);
            follow = GoOn(kAfterSouthWest, si, sj, ci, cj);
        }

        // Forward following; stepping onto the start closes the line.
        bool closed = false;
        if (follow) {
            while (Follow(ci, cj)) {
                Take(ci, cj, m_line);
                if (ci == si && cj == sj) closed = true;
            }
        }

        if (!closed) {
            if (m_work[si][sj] == m_z) {
                m_work[si][sj] = kNoMark;
                int bi = si, bj = sj;
                while (Follow(bi, bj)) Take(bi, bj, m_back);
                if (!m_back.empty()) {
                    // The backward walk belongs before the start, farthest cell first.
                    std::reverse(m_back.begin(), m_back.end());
                    m_line.insert(m_line.begin(), m_back.begin(), m_back.end());
                }
            }
            const CKvrData first = m_line.front();
            const CKvrData& last = m_line.back();
            if (std::fabs(last.lat - first.lat) < 3.0 / kMetresPerDegree &&
                std::fabs(last.lon - first.lon) <
                    3.0 / (std::cos(last.lat * kRadPerDegree) * kMetresPerDegree)) {
                m_line.push_back(first);
                closed = true;
            }
        }

        Smooth(closed);
        if (m_simplify) Thin();

        m_out.levelCodes.Add(m_z);
        m_out.points.insert(m_out.points.end(), m_line.begin(), m_line.end());
        m_out.pointCounts.Add(static_cast<int>(m_line.size()));
    }

    //! Three-point moving average on lat and lon, each value from the unsmoothed ones.
    void Smooth(bool closed) {
        const std::size_t n = m_line.size();
        if (n <= 2) return;
        m_raw.assign(m_line.begin(), m_line.end());
        const std::vector<CKvrData>& p = m_raw;
        for (std::size_t k = 1; k + 1 < n; ++k) {
            m_line[k].lat = (p[k - 1].lat + p[k].lat + p[k + 1].lat) / 3;
            m_line[k].lon = (p[k - 1].lon + p[k].lon + p[k + 1].lon) / 3;
        }
        if (closed) {
            m_line[0].lat = (p[n - 2].lat + p[0].lat + p[1].lat) / 3;
            m_line[0].lon = (p[n - 2].lon + p[0].lon + p[1].lon) / 3;
            m_line[n - 1].lat = m_line[0].lat;
            m_line[n - 1].lon = m_line[0].lon;
        } else {
            m_line[0].lat = (2 * p[0].lat + p[1].lat) / 3;
            m_line[0].lon = (2 * p[0].lon + p[1].lon) / 3;
            m_line[n - 1].lat = (2 * p[n - 1].lat + p[n - 2].lat) / 3;
            m_line[n - 1].lon = (2 * p[n - 1].lon + p[n - 2].lon) / 3;
        }
    }

    //! Whole-centimetre offset of line point q from the anchor a, converted once per anchor.
    const IntPoint& OffsetFromAnchor(std::size_t a, std::size_t q) {
        const CKvrData& anchor = m_line[a];
        while (a + 1 + m_offsets.size() <= q) {
            const CKvrData& p = m_line[a + 1 + m_offsets.size()];
            m_offsets.push_back(coords::LatLonToLocal(p.lat, p.lon, anchor.lat, anchor.lon, 100.0));
        }
        return m_offsets[q - a - 1];
    }

    //! True when a point strictly between the anchor and the end lies farther than the tolerance
    //! from the chord through them.
    bool CorridorExceeded(std::size_t a, std::size_t e) {
        const IntPoint end = OffsetFromAnchor(a, e);
        const double dx = end.x;
        const double dy = end.y;
        const double len = std::sqrt(dx * dx + dy * dy); // 0 gives NaN distances: never exceeding
        for (std::size_t q = a + 1; q < e; ++q) {
            const IntPoint& o = m_offsets[q - a - 1];
            const double dist = std::fabs(o.y * dx / len - o.x * dy / len);
            if (dist > m_tolerance) return true;
        }
        return false;
    }

    //! Corridor thinning. Points after the anchor are never removed before they are passed, so the
    //! kept points are collected in order instead of erased from the line.
    void Thin() {
        const std::size_t n = m_line.size();
        if (n <= 2) return;
        m_raw.clear();
        m_raw.push_back(m_line[0]);
        m_offsets.clear();
        std::size_t a = 0;
        std::size_t e = 2;
        bool reachedEnd = false;
        while (e < n) {
            if (CorridorExceeded(a, e)) {
                a = e - 1;
                m_raw.push_back(m_line[a]);
                m_offsets.clear();
                e = a + 2;
            } else if (e == n - 1) {
                m_raw.push_back(m_line[e]);
                reachedEnd = true;
                break;
            } else {
                ++e;
            }
        }
        if (!reachedEnd)
            m_raw.insert(m_raw.end(), m_line.begin() + static_cast<std::ptrdiff_t>(a + 1),
                         m_line.end());
        m_line.swap(m_raw);
    }

    CMapGrid& m_work;
    const TraceFrame& m_frame;
    bool m_simplify;
    ContourLinesRef m_out;
    int m_n;
    int m_h;
    int m_tolerance;
    int32_t m_z = 0;
    std::vector<CKvrData> m_line;    // the line being traced
    std::vector<CKvrData> m_back;    // cells of the backward walk, in the order found
    std::vector<CKvrData> m_raw;     // scratch: unsmoothed values, kept points
    std::vector<IntPoint> m_offsets; // offsets from the thinning anchor of the points after it
    std::vector<double> m_latOf;     // latitude of each grid column j (see PointOf)
    std::vector<double> m_lonOf;     // longitude of each grid row i
};

} // namespace

int32_t ContourIntervalFromTable(int setting, bool metric) {
    static constexpr int32_t kMetres[] = {50, 100, 200, 300, 500, 1000};
    static constexpr int32_t kFeet[] = {100, 200, 300, 500, 1000, 3000};
    if (setting < 1 || setting > 6) return 200;
    return metric ? kMetres[setting - 1] : kFeet[setting - 1];
}

LevelScale TraceLevels(bool depth, int setting, bool metric, int rangeMax, int rangeMin) {
    LevelScale s;
    s.unitFactor = (depth && !metric) ? 3.28084 : 1.0;
    if (depth && setting != 0) {
        s.interval = ContourIntervalFromTable(setting, metric);
        s.base = 0;
    } else {
        const int64_t base = static_cast<int64_t>(rangeMin) * 100;
        s.interval = ToInterval((static_cast<int64_t>(rangeMax) - rangeMin) * 100 / 10);
        s.base = ToInterval(base);
        if (s.base != base) s.interval = 0;
    }
    return s;
}

int ThinningTolerance(int tilt) {
    return (tilt >= 100 && tilt <= 300) ? tilt - 100 : 50;
}

void TraceMarkedLines(CMapGrid& work, const TraceFrame& frame, bool simplify, ContourLinesRef out) {
    LineTracer(work, frame, simplify, out).Run();
}

void TraceGrid(const CMapGrid& grid, CMapGrid& work, const TraceFrame& frame,
               const LevelScale& levels, bool simplify, bool shoreline, ContourLinesRef out) {
    if (grid.Size() != work.Size()) return;
    const int firstLine = out.pointCounts.GetSize();
    if (shoreline) {
        MarkShoreline(grid, work);
        TraceMarkedLines(work, frame, simplify, out);
        FinishShoreline(out, firstLine);
    } else {
        if (levels.interval <= 0) return;
        const double f = levels.unitFactor;
        const int64_t interval = levels.interval;
        const int64_t k = levels.base / interval + 1;
        const int64_t basePrime = levels.base - k * interval;
        const double di = static_cast<double>(interval);
        const double db = static_cast<double>(basePrime);
        work.Fill(kNoMark);
        std::vector<IntPoint> marked;
        MarkLowerCells(
            grid, work, ClipWindow(frame.window, work.Size()),
            [=](int32_t v) { return static_cast<int64_t>(std::trunc((v * f - db) / di)) - k; },
            [](int64_t c) { return static_cast<int32_t>(2 * c + 2); }, marked);
        LineTracer(work, frame, simplify, out).RunFrom(marked);
    }
}

void TraceGridInPasses(const CMapGrid& grid, CMapGrid& work, const TraceFrame& frame,
                       const LevelScale& levels, bool simplify, bool shoreline,
                       ContourLinesRef out) {
    if (grid.Size() != work.Size() || levels.interval <= 0) return;
    const int firstLine = out.pointCounts.GetSize();
    const double f = levels.unitFactor;
    const int64_t interval = levels.interval;
    const int64_t k = levels.base / interval + 1;
    const int64_t basePrime = levels.base - k * interval;
    const int64_t wide = 5 * interval;
    const Span window = ClipWindow(frame.window, work.Size());
    std::vector<IntPoint> marked;
    for (int p = 0; p < 5; ++p) {
        const int64_t passBase = levels.base + p * interval;
        const int64_t k5 = passBase / wide + 1;
        const int64_t base5 = passBase - k5 * wide;
        const double dw = static_cast<double>(wide);
        const double db = static_cast<double>(base5);
        work.Fill(kNoMark);
        marked.clear();
        MarkLowerCells(
            grid, work, window,
            [=](int32_t v) { return static_cast<int64_t>(std::trunc((v * f - db) / dw)) - k5; },
            // The code of the lowest level of this pass above the cell, as the single marking
            // numbers it.
            [=](int64_t c) {
                return static_cast<int32_t>(
                    2 * (((c + k5 + 1) * wide + base5 - 1 - basePrime) / interval - k) + 2);
            },
            marked);
        LineTracer(work, frame, simplify, out).RunFrom(marked);
    }
    if (shoreline) FinishShoreline(out, firstLine);
}

void FinishShoreline(ContourLinesRef lines, int firstLine) {
    const int lineCount = lines.pointCounts.GetSize();
    if (firstLine < 0 || firstLine >= lineCount) return;
    std::size_t offset = 0;
    for (int i = 0; i < firstLine; ++i)
        offset += static_cast<std::size_t>(lines.pointCounts[static_cast<std::size_t>(i)]);

    std::vector<std::vector<CKvrData>> kept;
    std::vector<int> codes;
    std::size_t at = offset;
    for (int i = firstLine; i < lineCount; ++i) {
        const std::size_t count =
            static_cast<std::size_t>(lines.pointCounts[static_cast<std::size_t>(i)]);
        if (at + count > lines.points.size()) break; // counts beyond the points: keep what is there
        if (count >= 4) {
            kept.emplace_back(lines.points.begin() + static_cast<std::ptrdiff_t>(at),
                              lines.points.begin() + static_cast<std::ptrdiff_t>(at + count));
            codes.push_back(lines.levelCodes.GetAt(i));
        }
        at += count;
    }

    if (!kept.empty()) {
        const double latTol = 10.0 / kMetresPerDegree;
        double lonTol = 0.0;
        auto updateLonTol = [&] {
            lonTol = 10.0 / (std::cos(kept[0].front().lat * kRadPerDegree) * kMetresPerDegree);
        };
        updateLonTol();
        auto near = [&](const CKvrData& a, const CKvrData& b) {
            return std::fabs(a.lat - b.lat) < latTol && std::fabs(a.lon - b.lon) < lonTol;
        };
        std::size_t i = 0;
        while (i < kept.size()) {
            std::vector<CKvrData>& li = kept[i];
            if (near(li.front(), li.back())) {
                ++i;
                continue;
            }
            bool joined = false;
            for (std::size_t j = i + 1; j < kept.size(); ++j) {
                std::vector<CKvrData>& lj = kept[j];
                if (near(lj.front(), lj.back())) continue;
                if (near(lj.back(), li.front())) {
                    li.insert(li.begin(), lj.begin(), lj.end());
                } else if (near(lj.front(), li.front())) {
                    li.insert(li.begin(), lj.rbegin(), lj.rend());
                } else if (near(lj.back(), li.back())) {
                    li.insert(li.end(), lj.rbegin(), lj.rend());
                } else if (near(lj.front(), li.back())) {
                    li.insert(li.end(), lj.begin(), lj.end());
                } else {
                    continue;
                }
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(j));
                codes.erase(codes.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
                break;
            }
            if (joined)
                updateLonTol(); // the first point may have changed; line i is examined again
            else
                ++i;
        }
    }

    lines.points.erase(lines.points.begin() + static_cast<std::ptrdiff_t>(offset),
                       lines.points.end());
    lines.pointCounts.erase(lines.pointCounts.begin() + firstLine, lines.pointCounts.end());
    lines.levelCodes.erase(lines.levelCodes.begin() +
                               std::min(firstLine, lines.levelCodes.GetSize()),
                           lines.levelCodes.end());
    for (std::size_t k = 0; k < kept.size(); ++k) {
        lines.points.insert(lines.points.end(), kept[k].begin(), kept[k].end());
        lines.pointCounts.Add(static_cast<int>(kept[k].size()));
        lines.levelCodes.Add(codes[k]);
    }
}

const CMapGrid& ChooseTraceGrid(const ContourViewState& view, bool* depth) {
    const bool forced = view.forceDepthGrid != 0;
    const bool useDepth = forced || view.displayLayer <= 0 || view.activeGrid == nullptr;
    if (depth != nullptr) *depth = useDepth;
    return useDepth ? *view.depthGrid : *view.activeGrid;
}

namespace {

LevelScale ViewTraceLevels(const ContourViewState& view, bool depth) {
    return depth ? TraceLevels(true, view.contourIntervalSetting, view.metricDepth != 0,
                               view.maxDepth, view.minDepth)
                 : TraceLevels(false, view.contourIntervalSetting, view.metricDepth != 0,
                               view.colorRangeMax, view.colorRangeMin);
}

TraceFrame ViewFrame(const ContourViewState& view) {
    return {view.activeWindow, view.origin, view.tilt};
}

} // namespace

ForceDepthGrid TraceContours(const ContourViewState& view, ContourLinesRef out, bool simplify,
                             bool shoreline) {
    bool depth = false;
    const CMapGrid& grid = ChooseTraceGrid(view, &depth);
    TraceGrid(grid, *view.workGrid, ViewFrame(view), ViewTraceLevels(view, depth), simplify,
              shoreline, out);
    return view.forceDepthGrid != 0 ? ForceDepthGrid::cleared : ForceDepthGrid::unchanged;
}

ForceDepthGrid TraceContoursInPasses(const ContourViewState& view, ContourLinesRef out,
                                     bool simplify, bool shoreline) {
    bool depth = false;
    const CMapGrid& grid = ChooseTraceGrid(view, &depth);
    TraceGridInPasses(grid, *view.workGrid, ViewFrame(view), ViewTraceLevels(view, depth), simplify,
                      shoreline, out);
    return view.forceDepthGrid != 0 ? ForceDepthGrid::cleared : ForceDepthGrid::unchanged;
}

} // namespace contours
