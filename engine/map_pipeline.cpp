#include "engine/map_pipeline.h"

#include "engine/coordinates.h"
#include "engine/filter_kernels.h"
#include "engine/gridding.h"
#include "platform/huge_pages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace mapgen {

namespace {

constexpr int kMeanRadiusSq = 90000; // 30 m in dm^2

void MoveDepthIntoWork(CMapGrid& depth, CMapGrid& work, const ActiveWindow& w, bool dataOnly) {
    for (int r = w.firstRow; r < w.rowEnd; ++r) {
        int32_t* d = depth[r];
        int32_t* k = work[r];
        for (int c = w.firstCol; c < w.colEnd; ++c) {
            if (dataOnly && d[c] < 0) continue;
            k[c] = d[c];
            d[c] = MAPGRID_EMPTY;
        }
    }
}

ActiveWindow MapPipelineWidened(const ActiveWindow& w, int by, int n) {
    return {std::clamp(w.firstRow - by, 0, n), std::clamp(w.rowEnd + by, 0, n),
            std::clamp(w.firstCol - by, 0, n), std::clamp(w.colEnd + by, 0, n)};
}

void MapPipelineSetProgress(std::atomic<double>* progress, double v) {
    if (progress) progress->store(v);
}

} // namespace

int64_t GapLimit(int interpLimit) {
    if (interpLimit <= 0) return 14400;
    if (interpLimit == 1) return 57600;
    return 129600;
}

int LineBoxMargin(int interpLimit) {
    switch (interpLimit) {
    case 1:
        return 1000;
    case 2:
        return 2000;
    case 3:
        return 5000;
    default:
        return 500;
    }
}

int ExtrapolationReach(int extrapRange) {
    if (extrapRange == 0) return 2500;
    if (extrapRange == 1) return 10000;
    return 62500;
}

std::optional<IntPoint> CellOf(IntPoint p, int n) {
    const int64_t h10 = int64_t{(n - 1) / 2} * 10;
    const int64_t r = (int64_t{p.x} + h10 + 5) / 10;
    const int64_t c = (int64_t{p.y} + h10 + 5) / 10;
    if (r < 0 || r >= n || c < 0 || c >= n) return std::nullopt;
    return IntPoint{static_cast<int>(r), static_cast<int>(c)};
}

namespace {

// Cell coordinates without the range check, for segments (the rasteriser skips what lies out).
IntPoint RawCell(IntPoint p, int n) {
    const int64_t h10 = int64_t{(n - 1) / 2} * 10;
    const auto clampInt = [](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30));
    };
    return {clampInt((int64_t{p.x} + h10 + 5) / 10), clampInt((int64_t{p.y} + h10 + 5) / 10)};
}

void Segment(CMapGrid& work, IntPoint a, double da, IntPoint b, double db) {
    const int n = work.Size();
    const IntPoint ca = RawCell(a, n), cb = RawCell(b, n);
    gridding::RasterizeSegment(work, ca.x, ca.y, da, cb.x, cb.y, db);
}

} // namespace

void RasteriseTrack(gathering::PointList& points, CMapGrid& work, int interpLimit,
                    bool useShoreLine, const CBvDataLev1Array& lines, const CArray<int>& lineStarts,
                    const CKvrData& origin) {
    const int n = work.Size();
    const int64_t gap = GapLimit(interpLimit);
    const int count = points.Size();
    // Each point's cell serves as the end of one segment and the start of the next. Soundings
    // lie closer together than a cell, so most segments start and end in one cell and write
    // nothing.
    IntPoint cellB = count > 0 ? RawCell(points.xy[0], n) : IntPoint{};
    for (int i = 0; i + 1 < count; ++i) {
        const IntPoint a = points.xy[static_cast<std::size_t>(i)];
        const IntPoint b = points.xy[static_cast<std::size_t>(i) + 1];
        const IntPoint cellA = cellB;
        cellB = RawCell(b, n);
        const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
        const double da = points.depth[static_cast<std::size_t>(i)];
        if (dx * dx + dy * dy >= gap) {
            if (const auto cell = CellOf(a, n))
                work[cell->x][cell->y] = static_cast<int32_t>(da * 100);
        } else if (cellA.x != cellB.x || cellA.y != cellB.y) {
            gridding::RasterizeSegment(work, cellA.x, cellA.y, da, cellB.x, cellB.y,
                                       points.depth[static_cast<std::size_t>(i) + 1]);
        }
    }

    if (!useShoreLine || lines.empty() || count == 0 || lineStarts.GetSize() < 2) return;
    int minX = std::numeric_limits<int>::max(), maxX = std::numeric_limits<int>::min();
    int minY = minX, maxY = maxX;
    for (const IntPoint& p : points.xy) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const double m = LineBoxMargin(interpLimit);
    const CKvrData a = coords::LocalToLatLon(origin, minX - m, minY - m, 10);
    const CKvrData b = coords::LocalToLatLon(origin, maxX + m, maxY + m, 10);
    const double latLo = std::min(a.lat, b.lat), latHi = std::max(a.lat, b.lat);
    const double lonLo = std::min(a.lon, b.lon), lonHi = std::max(a.lon, b.lon);

    const int lineCount = lineStarts.GetSize() - 1;
    const int records = lines.GetSize();
    for (int k = 0; k < lineCount; ++k) {
        const int first = std::max(lineStarts[k], 0);
        const int end = std::min(lineStarts[k + 1], records);
        if (first >= end || lines[first].quality >= 1005) continue;
        const bool loop = lines[first].quality == 1003 || lines[first].quality == 1004;
        bool unbroken = false;
        bool firstAppended = false;
        IntPoint firstPoint{}, last{};
        double firstDepth = 0, lastDepth = 0;
        for (int i = first; i < end; ++i) {
            const CBvDataLev1& rec = lines[i];
            const bool inside =
                rec.lat > latLo && rec.lat < latHi && rec.lon > lonLo && rec.lon < lonHi;
            if (rec.depth == -1.0f || !inside) {
                unbroken = false;
                continue;
            }
            const IntPoint p = coords::LatLonToLocal(rec.lat, rec.lon, origin.lat, origin.lon, 10);
            const double d = rec.depth;
            points.Add(p, d);
            if (unbroken) Segment(work, last, lastDepth, p, d);
            if (i == first) {
                firstAppended = true;
                firstPoint = p;
                firstDepth = d;
            }
            unbroken = true;
            last = p;
            lastDepth = d;
        }
        if (loop && unbroken && firstAppended)
            Segment(work, last, lastDepth, firstPoint, firstDepth);
    }
}

ActiveWindow PointWindow(const gathering::PointList& points, int n) {
    const int h = (n - 1) / 2;
    if (points.xy.empty()) return {n, 0, n, 0};
    int minX = std::numeric_limits<int>::max(), maxX = std::numeric_limits<int>::min();
    int minY = minX, maxY = maxX;
    for (const IntPoint& p : points.xy) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    auto cl = [n](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, n)); };
    return {cl(int64_t{h} + minX / 10 - 2), cl(int64_t{h} + maxX / 10 + 2),
            cl(int64_t{h} + minY / 10 - 2), cl(int64_t{h} + maxY / 10 + 2)};
}

void ExtraPoints(CMapGrid& work, CMapGrid& depth, const ActiveWindow& w, const PipelineSettings& s,
                 filterkernels::SmoothWeightsView weights, std::atomic<double>* progress,
                 std::vector<int16_t>* walkSteps) {
    const int n = work.Size();
    MapPipelineSetProgress(progress, 0.07);
    gridding::AddExtraPoints(work, depth, w, s.interpLimit, progress, walkSteps);
    // Only the block centres can hold a value: `depth` came in empty.
    gridding::MoveExtraPointsIntoWork(depth, work, w);
    // Edges of the grid: bridge along the outermost rows and columns the window reaches.
    if (w.firstRow == 0)
        filterkernels::WeightedFillInPlace(work, {0, 1, w.firstCol, w.colEnd}, weights, progress);
    if (w.firstCol == 0)
        filterkernels::WeightedFillInPlace(work, {w.firstRow, w.rowEnd, 0, 1}, weights, progress);
    if (w.rowEnd == n)
        filterkernels::WeightedFillInPlace(work, {n - 1, n, w.firstCol, w.colEnd}, weights,
                                           progress);
    if (w.colEnd == n)
        filterkernels::WeightedFillInPlace(work, {w.firstRow, w.rowEnd, n - 1, n}, weights,
                                           progress);
}

ActiveWindow Smoothing(CMapGrid& work, CMapGrid& depth, const ActiveWindow& w,
                       const PipelineSettings& s, filterkernels::SmoothWeightsView weights,
                       std::atomic<double>* progress, std::vector<int16_t>* walkSteps) {
    const int n = work.Size();
    if (s.smoothFast)
        filterkernels::PlaneFill4(work, depth, w, progress);
    else
        filterkernels::WeightedFill(work, depth, w, weights, progress);
    if (s.interpLimit >= 2) {
        for (int r = w.firstRow; r < w.rowEnd; ++r)
            std::copy(depth[r] + w.firstCol, depth[r] + std::max(w.firstCol, w.colEnd),
                      work[r] + w.firstCol);
        if (s.interpLimit >= 4) {
            for (int r = w.firstRow; r < w.rowEnd; ++r)
                std::fill(depth[r] + w.firstCol, depth[r] + std::max(w.firstCol, w.colEnd),
                          MAPGRID_EMPTY);
            gridding::AddExtraPoints(work, depth, w, s.interpLimit, progress, walkSteps);
            MoveDepthIntoWork(depth, work, w, true);
        }
        filterkernels::PlaneFill6(work, depth, w, progress);
    }
    const ActiveWindow active = MapPipelineWidened(w, 23, n);
    MoveDepthIntoWork(depth, work, active, false);
    MapPipelineSetProgress(progress, 0.6);
    return active;
}

namespace {

// The extrapolation's row sweep over the point list. The list shrinks as rows pass (the last
// point takes a dropped point's place), and a row's candidates are the points within 299 dm of
// its centre in the list's current order. A bit per list position marks the candidates, so a
// row costs its changes and one pass over the bits, not a scan of the list. The positions of
// the points are kept in list order too, so that the pass reads them in a row instead of
// picking them out of the point list.
class RowSweep {
public:
    RowSweep(const gathering::PointList& points, SweepScratch& lists)
        : m_points(points), m_list(lists.list), m_pos(lists.pos), m_byX(lists.byX), m_at(lists.at),
          m_bits(lists.bits), m_dropBits(lists.dropBits) {
        const int count = points.Size();
        const auto room = static_cast<std::size_t>(count);
        // All four are rewritten below: a list kept from the last job is only cut to length
        // (a cleared one would be filled with zeros first), one too small starts empty in its
        // larger block, with nothing to carry over.
        const auto fit = [room](auto& list) {
            if (list.capacity() < room) list.clear();
            platform::ReserveHugePages(list, room);
            list.resize(room);
        };
        fit(m_list);
        fit(m_pos);
        fit(m_byX);
        fit(m_at);
        std::copy(points.xy.begin(), points.xy.end(), m_at.begin());
        for (int i = 0; i < count; ++i) {
            m_list[static_cast<std::size_t>(i)] = i;
            m_pos[static_cast<std::size_t>(i)] = i;
            m_byX[static_cast<std::size_t>(i)] = i;
        }
        SortByX(points.xy, m_byX, m_countAtMost, m_lowX);
        m_count = count;
        m_bits.assign(static_cast<std::size_t>(count) / 64 + 1, 0);
        m_busyWords.assign(m_bits.size() / 64 + 1, 0);
        m_dropBits.assign(m_bits.size(), 0);
        m_dropWords.assign(m_busyWords.size(), 0);
        m_wordY.resize(m_bits.size());
        m_wordDirty.assign(m_bits.size(), 1);
    }

    //! Moves the sweep to the row whose centre lies at `rowX` (ascending).
    void Advance(int64_t rowX) {
        // Drop the points left more than 299 dm behind, as a forward scan of the list would:
        // their positions are taken in ascending order from a bit each, found through a bit
        // per word that holds one, which costs the count of them instead of a sort.
        int lowest = std::numeric_limits<int>::max(), highest = -1;
        for (const int dropEnd = CountAtMost(rowX - 300); m_dropNext < dropEnd; ++m_dropNext) {
            const int at =
                m_pos[static_cast<std::size_t>(m_byX[static_cast<std::size_t>(m_dropNext)])];
            m_dropBits[static_cast<std::size_t>(at) / 64] |= uint64_t{1} << (at % 64);
            m_dropWords[static_cast<std::size_t>(at) / 4096] |= uint64_t{1} << (at / 64 % 64);
            lowest = std::min(lowest, at);
            highest = std::max(highest, at);
        }
        for (int si = lowest / 4096; si <= highest / 4096 && highest >= 0; ++si) {
            uint64_t words = m_dropWords[static_cast<std::size_t>(si)];
            m_dropWords[static_cast<std::size_t>(si)] = 0;
            for (; words; words &= words - 1) {
                const int wi = si * 64 + __builtin_ctzll(words);
                uint64_t word = m_dropBits[static_cast<std::size_t>(wi)];
                m_dropBits[static_cast<std::size_t>(wi)] = 0;
                for (; word; word &= word - 1) Drop(wi * 64 + __builtin_ctzll(word), rowX);
            }
        }
        m_addNext = std::max(m_addNext, m_dropNext);
        for (const int addEnd = CountAtMost(rowX + 299); m_addNext < addEnd; ++m_addNext)
            SetBit(m_pos[static_cast<std::size_t>(m_byX[static_cast<std::size_t>(m_addNext)])],
                   true);
    }

    //! Calls f(list position, point) for the candidates of the row, in list order, leaving out
    //! runs of 64 list positions whose points' y all lie where `maybe(lowY, highY)` says no
    //! candidate can count (it is asked for the run's least and greatest y).
    template <class Maybe, class F>
    void ForEachCandidate(Maybe maybe, F f) {
        const int words = (m_count + 63) / 64;
        // Only the words marked busy can hold a bit; one found empty loses its mark.
        for (int si = 0; si <= (words - 1) / 64 && words > 0; ++si) {
            uint64_t& busy = m_busyWords[static_cast<std::size_t>(si)];
            for (uint64_t marks = busy; marks; marks &= marks - 1) {
                const int wi = si * 64 + __builtin_ctzll(marks);
                if (wi >= words) break;
                ForEachCandidateInWord(wi, busy, maybe, f);
            }
        }
    }

    //! The point index at a list position.
    int IndexAt(int pos) const { return m_list[static_cast<std::size_t>(pos)]; }

private:
    template <class Maybe, class F>
    void ForEachCandidateInWord(int wi, uint64_t& busy, Maybe& maybe, F& f) {
        uint64_t word = m_bits[static_cast<std::size_t>(wi)];
        if (!word) {
            busy &= ~(uint64_t{1} << (wi % 64));
            return;
        }
        const auto w = static_cast<std::size_t>(wi);
        if (m_wordDirty[w]) {
            // The run's y afresh: drops move points into it.
            const int from = wi * 64, to = std::min(from + 64, m_count);
            int32_t lo = std::numeric_limits<int32_t>::max();
            int32_t hi = std::numeric_limits<int32_t>::min();
            for (int k = from; k < to; ++k) {
                const int32_t y = m_at[static_cast<std::size_t>(k)].y;
                lo = std::min(lo, y);
                hi = std::max(hi, y);
            }
            m_wordY[w] = {lo, hi};
            m_wordDirty[w] = 0;
        }
        if (!maybe(m_wordY[w].first, m_wordY[w].second)) return;
        while (word) {
            const int b = __builtin_ctzll(word);
            word &= word - 1;
            const int pos = wi * 64 + b;
            if (pos < m_count) f(pos, m_at[static_cast<std::size_t>(pos)]);
        }
    }

    int64_t X(int i) const { return m_points.xy[static_cast<std::size_t>(i)].x; }

    //! The number of points whose x is at most `x`: the length of the run of `m_byX` they lead.
    int CountAtMost(int64_t x) const {
        if (m_countAtMost.empty()) // sorted, not counted: searched
            return static_cast<int>(
                std::partition_point(m_byX.begin(), m_byX.end(), [&](int i) { return X(i) <= x; }) -
                m_byX.begin());
        if (x < m_lowX) return 0;
        const auto k = static_cast<uint64_t>(x - m_lowX);
        return k < m_countAtMost.size() ? m_countAtMost[static_cast<std::size_t>(k)]
                                        : static_cast<int>(m_byX.size());
    }

    //! The point indices 0 .. count - 1 into `order` by ascending x, those of the same x in
    //! ascending index, as a stable sort gives them: counted by x when the range of x is not far
    //! larger than the list, else sorted. When counted, `countAtMost[k]` is left holding the
    //! number of points whose x is at most `lowX` + k; else it is empty.
    static void SortByX(const std::vector<IntPoint>& xy, std::vector<int>& order,
                        std::vector<int>& countAtMost, int64_t& lowX) {
        countAtMost.clear();
        const std::size_t count = xy.size();
        if (count == 0) return;
        int32_t lowest = xy[0].x, highest = lowest;
        for (const IntPoint& p : xy) lowest = std::min(lowest, p.x), highest = std::max(highest, p.x);
        const int64_t lo = lowest, hi = highest;
        const auto range = static_cast<uint64_t>(hi - lo) + 1;
        if (range > 4 * static_cast<uint64_t>(count) + 65536) {
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                return xy[static_cast<std::size_t>(a)].x < xy[static_cast<std::size_t>(b)].x;
            });
            return;
        }
        // first[k]: the points with x below lo + k, then, as each is placed, up to lo + k.
        std::vector<int>& first = countAtMost;
        first.assign(static_cast<std::size_t>(range) + 1, 0);
        for (const IntPoint& p : xy) ++first[static_cast<std::size_t>(p.x - lo) + 1];
        for (std::size_t k = 1; k < first.size(); ++k) first[k] += first[k - 1];
        for (std::size_t i = 0; i < count; ++i)
            order[static_cast<std::size_t>(first[static_cast<std::size_t>(xy[i].x - lo)]++)] =
                static_cast<int>(i);
        first.pop_back(); // x above hi: all of them
        lowX = lo;
    }

    //! Drops the points left behind at list position i, each replaced by the list's last.
    void Drop(int i, int64_t rowX) {
        while (i < m_count && m_at[static_cast<std::size_t>(i)].x < rowX - 299) {
            const int last = m_count - 1;
            const bool lastBit = Bit(last);
            const int moved = m_list[static_cast<std::size_t>(last)];
            m_list[static_cast<std::size_t>(i)] = moved;
            m_at[static_cast<std::size_t>(i)] = m_at[static_cast<std::size_t>(last)];
            m_wordDirty[static_cast<std::size_t>(i) / 64] = 1;
            m_pos[static_cast<std::size_t>(moved)] = i;
            if (i != last) { // the last position's bit moves to i
                SetBit(last, false);
                SetBit(i, lastBit);
            }
            --m_count;
        }
    }
    bool Bit(int pos) const {
        return (m_bits[static_cast<std::size_t>(pos) / 64] >> (pos % 64)) & 1u;
    }
    void SetBit(int pos, bool on) {
        uint64_t& w = m_bits[static_cast<std::size_t>(pos) / 64];
        const uint64_t mask = uint64_t{1} << (pos % 64);
        w = on ? (w | mask) : (w & ~mask);
        if (on) MarkBusy(pos);
    }
    void MarkBusy(int pos) {
        m_busyWords[static_cast<std::size_t>(pos) / 4096] |= uint64_t{1} << (pos / 64 % 64);
    }

    const gathering::PointList& m_points;
    std::vector<int>& m_list;    // point index at each list position
    std::vector<int>& m_pos;     // list position of each point
    std::vector<int>& m_byX;     // point indices by ascending x
    std::vector<IntPoint>& m_at; // point at each list position
    std::vector<uint64_t>& m_bits;
    // A bit per word of m_bits, set whenever a bit of the word is set and cleared when a scan
    // finds the word empty: the scan of a row skips the many empty words 64 at a time.
    std::vector<uint64_t> m_busyWords;
    std::vector<uint64_t>& m_dropBits; // expired positions of the row, cleared as taken
    std::vector<uint64_t> m_dropWords; // a bit per word of m_dropBits that holds one
    // The least and greatest y of the points in each run of 64 list positions, made afresh when
    // next needed after a drop moved a point into the run.
    std::vector<std::pair<int32_t, int32_t>> m_wordY;
    std::vector<uint8_t> m_wordDirty;
    std::vector<int> m_countAtMost; // see SortByX
    int64_t m_lowX = 0;
    int m_count = 0;
    int m_dropNext = 0;
    int m_addNext = 0;
};

struct Entry {
    int64_t dx2;
    int32_t y;
    int32_t reachY; // the cells it adds to lie within this of y (dm)
    double depth;
};

// For a candidate |dx| dm off the row (the sweep keeps it within 299), the largest |dy| with
// dx^2 + dy^2 < 30 m squared: the cells farther along the row take nothing from it.
struct ReachAcrossTable {
    std::array<int16_t, 300> dy{};
    constexpr ReachAcrossTable() {
        for (int dx = 0; dx < 300; ++dx) {
            int across = 0;
            while (dx * dx + (across + 1) * (across + 1) < kMeanRadiusSq) ++across;
            dy[static_cast<std::size_t>(dx)] = static_cast<int16_t>(across);
        }
    }
};
constexpr ReachAcrossTable kReachAcross;

} // namespace

void ExtrapolateToShore(const gathering::PointList& points, const CMapGrid& mask, CMapGrid& work,
                        const ActiveWindow& w, const PipelineSettings& s,
                        filterkernels::SmoothWeightsView weights, std::atomic<double>* progress,
                        SweepScratch* scratch) {
    const int n = work.Size();
    const int h = (n - 1) / 2;
    const int reach = ExtrapolationReach(s.extrapRange);
    const int r0 = w.firstRow, r1 = w.rowEnd, c0 = w.firstCol, c1 = w.colEnd;
    if (r1 <= r0 || c1 <= c0) return;
    const bool sampled = s.smoothFast != 0;
    const int blockWidth = sampled ? 300 : 250;

    SweepScratch ownLists;
    SweepScratch& lists = scratch ? *scratch : ownLists;
    RowSweep sweep(points, lists);

    // The cells of one row and block that need a value, and their sums. Each entry of the block
    // list, in list order, adds itself to the cells it reaches: every cell gets its terms in
    // list order, as a scan of the whole list gives them.
    struct Cell {
        int c;
        int64_t cy;
        int64_t sumW;
        double sumWD;
        bool near;
    };
    // A block of the row with cells that need a value: its cells, and the candidates of the row
    // that reach one of them along the row (less than 300 dm from the first or last cell's
    // centre, or between them), in list order. A candidate farther out adds to no cell.
    struct Block {
        int64_t lowY, highY; // exclusive bounds of the candidates' y
        std::vector<Cell> cells;
        std::vector<Entry> entries;
    };
    std::vector<Block> blocks;
    std::size_t used = 0;
    // The blocks whose reach may hold a y, by slot of 8 dm from yBase on: the slots run over
    // the grid and the 30 m a block reaches beyond it on either side.
    const int64_t yBase = -int64_t{h} * 10 - 320;
    const int64_t tableSize = ((int64_t{n} * 10 + 640) >> 3) + 2;
    std::vector<uint16_t>& blockFrom = lists.blockFrom;
    std::vector<uint16_t>& blockEnd = lists.blockEnd;
    std::vector<uint32_t> slotsBefore;
    blockFrom.assign(static_cast<std::size_t>(tableSize), 0);
    blockEnd.assign(static_cast<std::size_t>(tableSize), 0);
    // The slot of y (beyond the table's end for y below yBase).
    const auto SlotOf = [yBase](int64_t y) { return static_cast<uint64_t>(y - yBase) >> 3; };
    // The slots of the y a block reaches, lowY < y < highY.
    const auto ReachedSlots = [&](const Block& bk) {
        return std::pair<std::size_t, std::size_t>{SlotOf(bk.lowY + 1), SlotOf(bk.highY - 1)};
    };
    auto sumCells = [&](Block& bk) {
        std::vector<Cell>& cells = bk.cells;
        for (const Entry& e : bk.entries) {
            // Only cells with e.dx2 + dy^2 < 30 m squared take the entry: |dy| <= reachY.
            const int64_t reachY = e.reachY;
            auto it = std::lower_bound(cells.begin(), cells.end(), int64_t{e.y} - reachY,
                                       [](const Cell& k, int64_t y) { return k.cy < y; });
            for (; it != cells.end() && it->cy <= int64_t{e.y} + reachY; ++it) {
                const int64_t dy = e.y - it->cy;
                const int64_t d2 = e.dx2 + dy * dy;
                const int32_t wgt = weights[static_cast<std::size_t>(d2 / 8)];
                it->sumW += wgt;
                it->sumWD += wgt * e.depth;
                if (d2 < reach) it->near = true;
            }
        }
    };
    // The value of a cell; false when no point lies within the reach.
    auto valueOf = [](const Cell& k, int32_t* out) {
        if (!k.near || k.sumW == 0) return false;
        *out = static_cast<int32_t>(100.0 * k.sumWD / static_cast<double>(k.sumW));
        return true;
    };

    const int rowStep = sampled ? 3 : 1;
    const int rowStart = sampled ? r0 + 1 : r0;
    const int rowStop = sampled ? r1 - 1 : r1;
    for (int r = rowStart; r < rowStop; r += rowStep) {
        if (progress) progress->store(0.6 + 0.3 * (r - r0) / (r1 - r0));
        const int64_t rowX = int64_t{r - h} * 10;
        sweep.Advance(rowX);
        // The cells that need a value, block by block. A sample's test reads only its own
        // 3 x 3 cells, which no other sample of the row writes (nor a cell of another block),
        // so all of them can be found first.
        used = 0;
        const int firstBlockCol = sampled ? c0 + 1 : c0;
        for (int b0 = firstBlockCol; b0 < (sampled ? c1 - 1 : c1); b0 += blockWidth) {
            const int bEnd =
                sampled ? std::min(b0 + blockWidth, c1 - 1) : std::min(b0 + blockWidth, c1);
            if (used == blocks.size()) blocks.emplace_back();
            Block& bk = blocks[used];
            bk.cells.clear();
            if (sampled) {
                for (int c = b0; c < bEnd; c += 3) {
                    bool emptyWork = false, inArea = false;
                    for (int a = -1; a <= 1; ++a)
                        for (int b = -1; b <= 1; ++b) {
                            emptyWork |= work[r + a][c + b] == MAPGRID_EMPTY;
                            inArea |= mask[r + a][c + b] == MAPGRID_EMPTY;
                        }
                    if (emptyWork && inArea)
                        bk.cells.push_back({c, int64_t{c - h} * 10, 0, 0.0, false});
                }
            } else {
                for (int c = b0; c < bEnd; ++c)
                    if (work[r][c] == MAPGRID_EMPTY && mask[r][c] == MAPGRID_EMPTY)
                        bk.cells.push_back({c, int64_t{c - h} * 10, 0, 0.0, false});
            }
            // Most blocks of a surveyed lake need no value: their block list is never built.
            if (bk.cells.empty()) continue;
            bk.lowY = bk.cells.front().cy - 300;
            bk.highY = bk.cells.back().cy + 300;
            bk.entries.clear();
            ++used;
        }
        if (used == 0) continue;
        // One pass over the row's candidates hands each to the blocks whose reach it lies in.
        // The blocks whose reach takes in a slot are a run of the row's blocks (both ends of
        // the reaches grow block by block), so each slot notes its run, and a candidate tests
        // those blocks only, in the same order as all of them.
        for (std::size_t k = 0; k < used; ++k) {
            const auto [from, to] = ReachedSlots(blocks[k]);
            for (std::size_t slot = from; slot <= to; ++slot) {
                if (blockEnd[slot] == 0) blockFrom[slot] = static_cast<uint16_t>(k);
                blockEnd[slot] = static_cast<uint16_t>(k + 1);
            }
        }
        // Slots that some block reaches, counted up to each slot: a run of candidates whose y
        // all lie in slots no block reaches is passed over whole.
        slotsBefore.resize(static_cast<std::size_t>(tableSize) + 1);
        slotsBefore[0] = 0;
        for (std::size_t slot = 0; slot < static_cast<std::size_t>(tableSize); ++slot)
            slotsBefore[slot + 1] = slotsBefore[slot] + (blockEnd[slot] != 0 ? 1 : 0);
        const auto maybe = [&](int32_t lowY, int32_t highY) {
            const int64_t lo = std::max<int64_t>(lowY, yBase);
            if (int64_t{highY} < lo) return false;
            const auto from = std::min<uint64_t>(SlotOf(lo), static_cast<uint64_t>(tableSize));
            const auto to = std::min<uint64_t>(SlotOf(highY) + 1, static_cast<uint64_t>(tableSize));
            return from < to && slotsBefore[to] != slotsBefore[from];
        };
        sweep.ForEachCandidate(maybe, [&](int pos, IntPoint p) {
            const uint64_t slot = SlotOf(p.y);
            if (slot >= static_cast<uint64_t>(tableSize)) return;
            const std::size_t end = blockEnd[slot];
            for (std::size_t k = blockFrom[slot]; k < end; ++k) {
                Block& bk = blocks[k];
                if (p.y > bk.lowY && p.y < bk.highY) {
                    const int64_t dx = p.x - rowX;
                    const auto i = static_cast<std::size_t>(sweep.IndexAt(pos));
                    const auto across = static_cast<std::size_t>(
                        std::min<int64_t>(dx < 0 ? -dx : dx, int64_t{kReachAcross.dy.size()} - 1));
                    bk.entries.push_back({dx * dx, p.y, kReachAcross.dy[across], points.depth[i]});
                }
            }
        });
        for (std::size_t k = 0; k < used; ++k) {
            const auto [from, to] = ReachedSlots(blocks[k]);
            std::fill(blockEnd.begin() + static_cast<std::ptrdiff_t>(from),
                      blockEnd.begin() + static_cast<std::ptrdiff_t>(to) + 1, uint16_t{0});
        }
        for (std::size_t k = 0; k < used; ++k) {
            Block& bk = blocks[k];
            if (bk.entries.empty()) continue;
            sumCells(bk);
            for (const Cell& cell : bk.cells) {
                int32_t v;
                if (!valueOf(cell, &v)) continue;
                if (sampled) {
                    for (int a = -1; a <= 1; ++a)
                        for (int b = -1; b <= 1; ++b)
                            if (work[r + a][cell.c + b] == MAPGRID_EMPTY)
                                work[r + a][cell.c + b] = v;
                } else {
                    work[r][cell.c] = v;
                }
            }
        }
    }
}

namespace {

// One row of a thinning pass. In place, a cell sees the row above and the cell before it as the
// pass left them, the row below and the cell after it as they were. The cell before is empty
// after the pass when it was empty or lost to the vertical test: losing to the horizontal test
// needs an empty cell after it, and that cell is no data cell and not tested. So every new cell
// follows from the old row and the rows around, and no cell waits for the one before it.
// `old` holds the cells [lo - 1, hi] of the row, `vertical` room for as many.
void ThinLinesRow(int32_t* row, const int32_t* up, const int32_t* down, int lo, int hi,
                  int32_t* __restrict old, int32_t* __restrict vertical) {
    const auto width = static_cast<std::size_t>(hi - lo);
    std::copy(row + lo - 1, row + hi + 1, old);
    const int32_t* __restrict above = up + lo;
    const int32_t* __restrict below = down + lo;
    // Bitwise tests, no branches, so that the loops run on vectors.
    vertical[0] = 0; // the cell before the first is not tested
    for (std::size_t k = 0; k < width; ++k)
        vertical[k + 1] =
            (old[k + 1] >= 0) & (above[k] == MAPGRID_EMPTY) & (below[k] == MAPGRID_EMPTY);
    int32_t* __restrict out = row + lo;
    for (std::size_t k = 0; k < width; ++k) {
        const int32_t beforeEmpty = (old[k] == MAPGRID_EMPTY) | vertical[k];
        const int32_t empties =
            (old[k + 1] >= 0) & (vertical[k + 1] | (beforeEmpty & (old[k + 2] == MAPGRID_EMPTY)));
        out[k] = empties ? MAPGRID_EMPTY : old[k + 1];
    }
}

} // namespace

void ThinLines(CMapGrid& depth, const ActiveWindow& w, int passes) {
    const int lo = w.firstCol + 1, hi = w.colEnd - 1;
    if (hi <= lo) return;
    std::vector<int32_t> old(static_cast<std::size_t>(hi - lo + 2));
    std::vector<int32_t> vertical(old.size());
    for (int pass = 0; pass < passes; ++pass)
        for (int r = w.firstRow + 1; r < w.rowEnd - 1; ++r)
            ThinLinesRow(depth[r], depth[r - 1], depth[r + 1], lo, hi, old.data(), vertical.data());
}

void SecondSmoothing(CMapGrid& depth, CMapGrid& work, ActiveWindow& window,
                     const PipelineSettings& s, std::atomic<double>* progress) {
    work.CopyFrom(depth);
    filterkernels::SmoothWindowFitKeepEdges(work, depth, window, s.smoothRadius, progress);
    ThinLines(depth, window, std::max(0, s.interpLimit) + 1);
    activewindow::FitToData(window, depth);
    activewindow::Clamp(window, s.margin, depth.Size());
}

bool ConeFilterGrid(CMapGrid& depth, CMapGrid& work, const ActiveWindow& w, int coneAngle,
                    int smoothRadius, ConeTable& table, std::atomic<double>* progress) {
    const int n = depth.Size();
    work.Fill(MAPGRID_EMPTY);
    int64_t sum = 0, count = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (depth[r][c] >= 0) sum += depth[r][c], ++count;
    if (count == 0) return false; // no mean depth: the grid stays as it is
    const double d = static_cast<double>(sum) / static_cast<double>(count) / 100.0;
    const int k = std::clamp(static_cast<int>(std::sin(coneAngle * 0.5 * 3.14 / 180) * d), 0, 100);
    for (int dx = -k; dx <= k; ++dx)
        for (int dy = -k; dy <= k; ++dy)
            table[static_cast<std::size_t>(dx + 100)][static_cast<std::size_t>(dy + 100)] =
                dx * dx + dy * dy > k * k
                    ? 100000
                    : static_cast<int32_t>((std::sqrt(dx * dx + dy * dy + d * d) - d) * 100);
    const int r0 = w.firstRow, r1 = w.rowEnd;
    for (int r = r0; r < r1; ++r) {
        if (progress && r1 > r0) progress->store(0.05 + 0.85 * (r - r0) / (r1 - r0));
        for (int c = w.firstCol; c < w.colEnd; ++c) {
            if (depth[r][c] < 0) continue;
            int32_t best = 0;
            for (int dx = std::max(-k, -r); dx <= std::min(k, n - 1 - r); ++dx) {
                const int32_t* row = depth[r + dx];
                const auto& t = table[static_cast<std::size_t>(dx + 100)];
                for (int dy = std::max(-k, -c); dy <= std::min(k, n - 1 - c); ++dy)
                    best = std::max(best, row[c + dy] - t[static_cast<std::size_t>(dy + 100)]);
            }
            work[r][c] = best;
        }
    }
    filterkernels::SmoothWindowFit(work, depth, w, smoothRadius, progress);
    return true;
}

} // namespace mapgen
