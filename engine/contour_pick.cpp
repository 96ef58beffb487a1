/*
 * Finds the contour level nearest to a clicked value, traces it and reduces the result to one
 * line. Control runs from PickContourAt, which chooses the grid and reads the clicked cell,
 * through TraceContourAt, which chooses the level scale, to TraceLevelAt, which marks cells in the
 * shared work grid, has them traced and discards the other new lines. A level scale is in units
 * after its factor, while the level handed back is in grid units. An interval of 0 or less means
 * that no level exists and nothing is traced.
 */
#include "engine/contour_pick.h"

#include "engine/coordinates.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace contours {

namespace {

// A range of 0 to 20 in 10 parts gives 2000 / 10 = 200. The product is formed in 64 bits, and a
// result beyond 32 bits becomes 0, which NearestLevel rejects.
int32_t RangeInterval(int rangeMax, int rangeMin, int parts) {
    const int64_t v = (static_cast<int64_t>(rangeMax) - rangeMin) * 100 / parts;
    return (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
               ? 0
               : static_cast<int32_t>(v);
}

int32_t RangeBase(int rangeMin, int32_t* interval) {
    const int64_t base = static_cast<int64_t>(rangeMin) * 100;
    if (base > std::numeric_limits<int32_t>::max() || base < std::numeric_limits<int32_t>::min()) {
        *interval = 0;
        return 0;
    }
    return static_cast<int32_t>(base);
}

} // namespace

LevelScale PickLevels(bool depth, int setting, bool metric, int rangeMax, int rangeMin,
                      bool isoLines2D, bool blackIsoLines) {
    LevelScale s;
    s.unitFactor = (depth && !metric) ? 3.28084 : 1.0;
    if (depth && setting != 0 && (isoLines2D || blackIsoLines)) {
        s.interval = ContourIntervalFromTable(setting, metric);
        s.base = 0;
        return s;
    }
    const bool tenth = (depth && setting != 0) ? false : isoLines2D;
    s.interval = RangeInterval(rangeMax, rangeMin, tenth ? 10 : 20);
    // RangeBase can reset the interval to 0, so it has to run after the interval is set.
    s.base = RangeBase(rangeMin, &s.interval);
    return s;
}

std::optional<int64_t> NearestLevel(const LevelScale& levels, int value) {
    if (levels.interval <= 0) return std::nullopt;
    const double interval = levels.interval;
    // Adding half an interval before rounding up picks the nearest level: with interval 200, base
    // 0 and factor 1, value 300 gives w 400, k 2 and level 200, while 301 gives k 3 and level 400.
    const double w = value * levels.unitFactor + interval / 2.0 - levels.base;
    if (!(w > 0)) return std::nullopt;
    // k = how many intervals must be taken from w until it is 0 or less. Subtracting whole numbers
    // from w is exact, so k is the exact ceiling of w / interval; the quotient only seeds it.
    double k = std::max(1.0, std::ceil(w / interval));
    while (k > 1 && w - (k - 1) * interval <= 0) k -= 1;
    while (w - k * interval > 0) k += 1;
    return static_cast<int64_t>(levels.base) + (static_cast<int64_t>(k) - 1) * levels.interval;
}

bool TraceLevelAt(const CMapGrid& grid, CMapGrid& work, const TraceFrame& frame,
                  const LevelScale& levels, const CKvrData& click, int value, ContourLinesRef out,
                  int* level) {
    if (grid.Size() != work.Size()) return false;
    const std::optional<int64_t> picked = NearestLevel(levels, value);
    if (!picked) return false;
    // Back to grid units, dropping the fraction: level 1000 in hundredths of a foot becomes 304
    // cm.
    const double inGridUnits = std::trunc(static_cast<double>(*picked) / levels.unitFactor);
    if (inGridUnits > std::numeric_limits<int32_t>::max() ||
        inGridUnits < std::numeric_limits<int32_t>::min())
        return false;
    const int32_t threshold = static_cast<int32_t>(inGridUnits);
    if (level != nullptr) *level = threshold;

    // Cells from 0 to the threshold with a side neighbour above it; a cell at the threshold is on
    // the shallow side.
    const int n = work.Size();
    work.Fill(kNoMark);
    // Rows and columns 0 and n - 1 stay out, so the four neighbour reads below are inside the
    // grid.
    const int i0 = std::max(frame.window.firstRow, 1), i1 = std::min(frame.window.rowEnd, n - 1);
    const int j0 = std::max(frame.window.firstCol, 1), j1 = std::min(frame.window.colEnd, n - 1);
    for (int i = i0; i < i1; ++i) {
        for (int j = j0; j < j1; ++j) {
            const int32_t v = grid[i][j];
            if (v >= 0 && v <= threshold &&
                (grid[i - 1][j] > threshold || grid[i + 1][j] > threshold ||
                 grid[i][j - 1] > threshold || grid[i][j + 1] > threshold))
                work[i][j] = kShorelineCode;
        }
    }

    // Lines already in out are kept: firstLine and offset tell where the new counts and points
    // begin.
    const int firstLine = out.pointCounts.GetSize();
    std::size_t offset = 0;
    for (int k = 0; k < firstLine; ++k)
        offset += static_cast<std::size_t>(out.pointCounts[static_cast<std::size_t>(k)]);
    TraceMarkedLines(work, frame, true, out);
    const int lineCount = out.pointCounts.GetSize();
    // With no new line or a single one there is nothing to choose; true comes back even for none,
    // so callers check the counts.
    if (lineCount - firstLine < 2) return true;

    // Keep the line whose nearest point is nearest to the click; of equal distances the first.
    // Distances beyond N * N count as N * N.
    const int64_t limit = static_cast<int64_t>(n) * n;
    // Starts above the cap, so the first line is accepted even when all its points lie farther
    // away.
    int64_t best = std::numeric_limits<int64_t>::max();
    int bestLine = firstLine;
    std::size_t bestStart = offset;
    std::size_t at = offset;
    for (int line = firstLine; line < lineCount; ++line) {
        const std::size_t count =
            static_cast<std::size_t>(out.pointCounts[static_cast<std::size_t>(line)]);
        int64_t d = limit;
        for (std::size_t p = at; p < at + count; ++p) {
            const CKvrData& q = out.points[p];
            const IntPoint o = coords::LatLonToLocal(click.lat, click.lon, q.lat, q.lon, 1.0);
            const int64_t dd = static_cast<int64_t>(o.x) * o.x + static_cast<int64_t>(o.y) * o.y;
            if (dd < d) d = dd;
        }
        if (d < best) {
            best = d;
            bestLine = line;
            bestStart = at;
        }
        at += count;
    }
    const int keptCount = out.pointCounts[static_cast<std::size_t>(bestLine)];
    const auto begin = out.points.begin();
    // The tail goes first because removing the front would shift the positions of the rest. With
    // offset 0, new counts 5, 8 and 6 and the second line kept, points 13 to 18 go, then 0 to 4.
    out.points.erase(
        begin + static_cast<std::ptrdiff_t>(bestStart + static_cast<std::size_t>(keptCount)),
        out.points.end());
    out.points.erase(out.points.begin() + static_cast<std::ptrdiff_t>(offset),
                     out.points.begin() + static_cast<std::ptrdiff_t>(bestStart));
    // All new lines carry the same code, so keeping the first new code below fits whichever line
    // stays.
    out.pointCounts.erase(out.pointCounts.begin() + firstLine, out.pointCounts.end());
    out.pointCounts.Add(keptCount);
    // Codes shrink with the counts so the set stays one code per line.
    out.levelCodes.erase(out.levelCodes.begin() + std::min(firstLine + 1, out.levelCodes.GetSize()),
                         out.levelCodes.end());
    return true;
}

bool TraceContourAt(const ContourViewState& view, const CMapGrid& grid, ContourLinesRef out,
                    const CKvrData& click, int value, int* level) {
    const bool layer = view.displayLayer == 1 || view.displayLayer == 2;
    const LevelScale levels =
        layer ? PickLevels(false, view.contourIntervalSetting, view.metricDepth != 0,
                           view.colorRangeMax, view.colorRangeMin, view.isoLines2D != 0,
                           view.blackIsoLines != 0)
              : PickLevels(true, view.contourIntervalSetting, view.metricDepth != 0, view.maxDepth,
                           view.minDepth, view.isoLines2D != 0, view.blackIsoLines != 0);
    return TraceLevelAt(grid, *view.workGrid, {view.activeWindow, view.origin, view.tilt}, levels,
                        click, value, out, level);
}

ContourPick PickContourAt(const ContourViewState& view, const CKvrData& click,
                          CKvrDataArray& selected) {
    ContourPick result;
    const CMapGrid& grid =
        (view.displayLayer > 0 && view.activeGrid != nullptr) ? *view.activeGrid : *view.depthGrid;
    const int n = grid.Size();
    const int h = (n - 1) / 2;
    const IntPoint c =
        coords::LatLonToLocal(click.lat, click.lon, view.origin.lat, view.origin.lon, 1.0);
    const int64_t i = static_cast<int64_t>(c.x) + h;
    const int64_t j = static_cast<int64_t>(c.y) + h;
    if (i < 0 || j < 0 || i >= n || j >= n) return result;
    const int32_t value = grid[static_cast<int>(i)][static_cast<int>(j)];
    if (value < 0) return result;

    // The early returns above leave the old selection as it was; from here on it is replaced, even
    // if no level is found.
    selected.RemoveAll();
    CArray<int> counts;
    CArray<int> codes;
    int level = 0;
    result.traced = true;
    if (!TraceContourAt(view, grid, {selected, counts, codes}, click, value, &level)) return result;
    result.level = level;
    // A line of 1 or 2 points stays in selected although shown remains false.
    if (counts.GetSize() != 1 || counts[0] <= 2) return result;

    // For a depth grid, level is in centimetres whichever display unit is set, so 304 becomes 3.04
    // m.
    const double depth = view.displayLayer > 0 ? 0.0 : level / 100.0;
    for (CKvrData& p : selected) p.depth = depth;
    const int count = counts[0];
    const CKvrData& first = selected.GetAt(0);
    const CKvrData& last = selected.GetAt(count - 1);
    // Only a closed line has a turning sense; the tracer makes its end points exactly equal, so ==
    // finds it.
    if (first.lat == last.lat && first.lon == last.lon &&
        !coords::IsLineClockwise(selected, 0, count))
        std::reverse(selected.begin(), selected.begin() + count);
    result.shown = true;
    return result;
}

} // namespace contours
