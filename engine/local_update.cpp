/*
 * Re-grids the map around the current position: soundings near it are gathered into sets, the cone
 * prefilter can raise their depths, and the result is averaged into the work grid and smoothed
 * into the depth and bottom-type grids. The sets hold positions in decimetres from the grid
 * origin, so the later steps convert no record again. The prefilter changes the near depths in
 * place and so has to run before the update reads them. The work grid is shared scratch that the
 * depth pass and each bottom-type pass overwrite in turn.
 */
#include "engine/local_update.h"

#include "engine/coordinates.h"
#include "engine/filter_kernels.h"
#include "engine/sounding_gathering.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace localupdate {

namespace {

constexpr double kHalfAngle = 0.5 * 3.14 / 180.0;

// The factor 10 makes a depth in metres give a footprint radius in decimetres: a 15 degree cone
// yields about 1.316, so a 30 m sounding covers about 39 dm.
double ReachTangent(int coneAngle) {
    return 10.0 * std::tan(coneAngle * kHalfAngle);
}

double BottomValue(float v) {
    return v <= -1000.0f ? -1.0 : static_cast<double>(v);
}

// Gathers one record: near set (and beam set) membership by its offset from the current
// position, stored relative to the origin.
class Gatherer {
public:
    // Keeps a reference to the settings and a plain pointer to the sets, so both must outlive the
    // gatherer.
    Gatherer(const Settings& s, Sets* sets) : m_s(s), m_sets(sets) {
        m_beam = s.preFilter != 0;
        const double rb = BeamReach(s.coneAngle, s.maxDepth);
        // The reach and its square are truncated separately: 15 degrees and 30 m give about 439.48
        // dm, hence 439 and 193138.
        m_rb = static_cast<int64_t>(std::trunc(rb));
        m_rb2 = static_cast<int64_t>(std::trunc(rb * rb));
        // A square in degrees one metre wider than the reach spares the exact conversion of
        // far records; the exact tests below decide.
        const int64_t reach = m_beam ? std::max<int64_t>(m_rb, kNearRadius) : kNearRadius;
        // The box is in metres: a reach of 439 dm gives 43 + 2 = 45, the near radius alone 42.
        m_box = gathering::MakeGatherBox(s.current, static_cast<int>(reach / 10 + 2));
    }

    void Add(double lat, double lon, double depth, double hardness, double vegetation) {
        if (!m_box.Contains(lat, lon)) return;
        const IntPoint d = coords::LatLonToLocal(lat, lon, m_s.current.lat, m_s.current.lon, 10);
        const int64_t x = d.x, y = d.y, d2 = x * x + y * y;
        const bool near = x > -kNearRadius && x < kNearRadius && y > -kNearRadius &&
                          y < kNearRadius && d2 < int64_t{kNearRadius} * kNearRadius;
        bool beam = false;
        // The square test is not redundant here: with limits 439 and 193138, an offset of x = 439,
        // y = 0 passes the circle (192721) but fails x < m_rb.
        if (m_beam) beam = x > -m_rb && x < m_rb && y > -m_rb && y < m_rb && d2 < m_rb2;
        if (!near && !beam) return;
        // The second conversion runs just for records that passed, because membership is measured
        // from the current position but gridding needs offsets from the origin.
        const IntPoint o = coords::LatLonToLocal(lat, lon, m_s.origin.lat, m_s.origin.lon, 10);
        if (beam) {
            m_sets->beamXY.push_back(o);
            m_sets->beamDepth.push_back(depth);
        }
        if (near) m_sets->near.push_back({o, depth, hardness, vegetation});
    }

    // Applies the tide correction before a depth enters either set; a sum below zero becomes 0, so
    // 0.5 m with a tide of -0.8 m is stored as 0.
    double Sounding(float depth) const {
        if (m_s.tideMode < 1) return depth;
        const double d = depth + m_s.tideValue;
        return d < 0 ? 0.0 : d;
    }

private:
    const Settings& m_s;
    Sets* m_sets;
    bool m_beam = false;
    int64_t m_rb = 0, m_rb2 = 0;
    gathering::GatherBox m_box;
};

ActiveWindow Widened(const ActiveWindow& w, int by, int n) {
    return {std::max(0, w.firstRow - by), std::min(n, w.rowEnd + by), std::max(0, w.firstCol - by),
            std::min(n, w.colEnd + by)};
}

void FillWindow(CMapGrid& g, const ActiveWindow& w, int32_t v) {
    // The larger of the two column bounds keeps an inverted window from handing std::fill a
    // reversed range.
    for (int r = w.firstRow; r < w.rowEnd; ++r)
        std::fill(g[r] + w.firstCol, g[r] + std::max(w.firstCol, w.colEnd), v);
}

// Distance-weighted mean of the points' values (metres) into `work` over the window, cell value
// 100 x the mean; cells no point reaches keep their value.
// With `bottomType`, points whose value is -1 (absent) do not count.
template <class Value>
void GridPoints(const std::vector<NearPoint>& pts, Value value, bool bottomType, CMapGrid& work,
                const ActiveWindow& w, int h, const std::array<int32_t, 11300>& weights) {
    // Points sorted by row would help only for large sets; the near set is at most a 40 m disc.
    for (int r = w.firstRow; r < w.rowEnd; ++r) {
        // Cell h lies on the origin and cells are 10 dm apart, so row h + 3 is at x = 30.
        const int64_t cx = static_cast<int64_t>(r - h) * 10;
        int32_t* row = work[r];
        for (int c = w.firstCol; c < w.colEnd; ++c) {
            const int64_t cy = static_cast<int64_t>(c - h) * 10;
            double sw = 0.0, swd = 0.0;
            bool any = false;
            for (const NearPoint& p : pts) {
                const double v = value(p);
                if (bottomType && v == -1.0) continue;
                const int64_t dx = p.xy.x - cx, dy = p.xy.y - cy;
                if (dx <= -300 || dx >= 300 || dy <= -300 || dy >= 300) continue;
                const int64_t d2 = dx * dx + dy * dy;
                if (d2 >= 90000) continue;
                // At this point d2 is at most 89999, so the index is at most 11249 and stays
                // inside the 11300 weights.
                const double wgt = weights[static_cast<std::size_t>(d2 / 8)];
                sw += wgt;
                swd += wgt * v;
                any = true;
            }
            // A zero weight sum would divide by zero, so such a cell keeps its value. Values 4.0
            // and 6.0 with weights 3 and 1 give 100 * 18 / 4 = 450.
            if (any && sw != 0.0) row[c] = static_cast<int32_t>(std::trunc(100.0 * swd / sw));
        }
    }
}

} // namespace

double BeamReach(int coneAngle, int maxDepth) {
    return ReachTangent(coneAngle) * maxDepth + 400.0;
}

void GatherLocalSets(const CBvDataArray* document, const CBvDataResArray& area,
                     const CBvDataLev1Array& lines, const CArray<int>& starts, const Settings& s,
                     Sets* sets) {
    // The sets may be reused between updates; without clearing, points of the previous position
    // would be averaged in again.
    sets->near.clear();
    sets->beamXY.clear();
    sets->beamDepth.clear();
    Gatherer g(s, sets);
    if (document)
        for (const CBvData& r : *document)
            g.Add(r.lat, r.lon, g.Sounding(r.depth), BottomValue(r.hardness),
                  BottomValue(r.vegetation));
    for (const CBvDataRes& r : area)
        g.Add(r.lat, r.lon, g.Sounding(r.depth), BottomValue(r.hardness),
              BottomValue(r.vegetation));
    if (!s.useShoreLine) return;
    const int count = lines.GetSize();
    // Line k runs from starts[k] up to starts[k + 1], so the last entry serves just as an end, and
    // fewer than two entries mean no lines. The bounds are clipped to the records present.
    for (int k = 0; k + 1 < starts.GetSize(); ++k) {
        const int from = std::max(0, starts[static_cast<std::size_t>(k)]);
        const int to = std::min(count, starts[static_cast<std::size_t>(k + 1)]);
        if (from >= to || lines[static_cast<std::size_t>(from)].quality >= 1005) continue;
        for (int i = from; i < to; ++i) {
            const CBvDataLev1& r = lines[static_cast<std::size_t>(i)];
            if (r.depth == -1.0f) continue;
            // Shore-line depths go in without the tide correction, and the two -1 values keep
            // these points out of the bottom-type gridding.
            g.Add(r.lat, r.lon, r.depth, -1.0, -1.0);
        }
    }
}

// Raises a near depth to the deepest value that a beam covering the point implies, and never
// lowers one. With an empty beam set the depths stay as they are.
void ConePrefilter(Sets& sets, int coneAngle) {
    const double t = ReachTangent(coneAngle);
    const std::size_t nb = sets.beamXY.size();
    std::vector<int64_t> r(nb), q(nb);
    for (std::size_t i = 0; i < nb; ++i) {
        const double d = sets.beamDepth[i];
        r[i] = static_cast<int64_t>(std::trunc(t * d));
        q[i] = static_cast<int64_t>(std::trunc(t * t * d * d));
    }
    std::vector<double> filtered(sets.near.size());
    for (std::size_t m = 0; m < sets.near.size(); ++m) {
        const NearPoint& p = sets.near[m];
        double best = p.depth;
        for (std::size_t i = 0; i < nb; ++i) {
            const int64_t dx = sets.beamXY[i].x - p.xy.x, dy = sets.beamXY[i].y - p.xy.y;
            // A beam with zero or negative depth has a radius of zero or less and fails this
            // strict test, which also keeps the division by di below from meeting zero.
            if (!(dx > -r[i] && dx < r[i] && dy > -r[i] && dy < r[i])) continue;
            const int64_t d2 = dx * dx + dy * dy;
            if (d2 >= q[i]) continue;
            const double di = sets.beamDepth[i];
            // The beam's arc is approximated by depth minus offset squared over twice the depth;
            // 200 absorbs the change from square decimetres to square metres. A 30 m beam 30 dm
            // away gives 30 - 900 / 6000 = 29.85 m.
            best = std::max(best, di - static_cast<double>(d2) / (200.0 * di));
        }
        filtered[m] = best;
    }
    for (std::size_t m = 0; m < sets.near.size(); ++m) sets.near[m].depth = filtered[m];
}

Outcome RunLocalUpdate(const Sets& sets, const Settings& s, const Grids& g, ActiveWindow& active,
                       const std::array<int32_t, 11300>& weights, bool reset,
                       platform::RecursiveLock* lock) {
    Outcome out;
    const int n = s.gridSize;
    const int h = (n - 1) / 2;
    const int R = s.smoothRadius;
    const int L = R + 17;
    std::unique_lock<platform::RecursiveLock> guard;
    // Without a lock this yields an empty guard, so the steps below run the same way in both
    // cases. Each step releases its guard before the next, which lets other threads in between.
    auto locked = [&] {
        return lock ? std::unique_lock<platform::RecursiveLock>(*lock)
                    : std::unique_lock<platform::RecursiveLock>();
    };

    if (reset) {
        guard = locked();
        g.depth->Fill(MAPGRID_EMPTY);
        g.hardness->Fill(MAPGRID_EMPTY);
        g.vegetation->Fill(MAPGRID_EMPTY);
        // The inverted bounds are neutral for the min and max below, so the first merge yields
        // exactly the new window.
        active = {n, 0, n, 0};
        guard = {};
    }

    // The window around the current position, grown into the active window and clipped to it.
    const IntPoint cur =
        coords::LatLonToLocal(s.current.lat, s.current.lon, s.origin.lat, s.origin.lon, 10);
    // The clamp is done in 64 bits, so a position far from the origin still fits an int and its
    // window falls outside the grid.
    const int cx = static_cast<int>(std::clamp<int64_t>(cur.x / 10 + int64_t{h}, -2 * n, 3 * n));
    const int cy = static_cast<int>(std::clamp<int64_t>(cur.y / 10 + int64_t{h}, -2 * n, 3 * n));
    // Half-open on both axes: with R = 3, L is 20, and a centre at 512 covers 492 up to but not
    // including 532.
    ActiveWindow w{std::max(0, cx - L), std::min(n, cx + L), std::max(0, cy - L),
                   std::min(n, cy + L)};
    {
        guard = locked();
        active.firstRow = std::min(active.firstRow, w.firstRow);
        active.rowEnd = std::max(active.rowEnd, w.rowEnd);
        active.firstCol = std::min(active.firstCol, w.firstCol);
        active.colEnd = std::max(active.colEnd, w.colEnd);
        activewindow::Clamp(active, s.margin, n);
        guard = {};
    }
    // The active window may have been cut back by the clamp, so the update window is clipped to it
    // before anything is written.
    w.firstRow = std::max(w.firstRow, active.firstRow);
    w.rowEnd = std::min(w.rowEnd, active.rowEnd);
    w.firstCol = std::max(w.firstCol, active.firstCol);
    w.colEnd = std::min(w.colEnd, active.colEnd);
    out.window = w;
    if (w.firstRow >= w.rowEnd || w.firstCol >= w.colEnd) return out;

    // Depths: grid the near set into the work grid, then blend it into the depth map.
    const ActiveWindow wide = Widened(w, R + 3, n);
    const auto depthOf = [](const NearPoint& p) { return p.depth; };
    {
        guard = locked();
        // Emptied R + 3 cells beyond the window, so that leftovers of earlier work around it do
        // not pass for data when smoothing.
        FillWindow(*g.work, wide, MAPGRID_EMPTY);
        GridPoints(sets.near, depthOf, false, *g.work, w, h, weights);
        filterkernels::SmoothWindowFitLocal(
            *g.work, *g.depth, {w.firstRow + R, w.rowEnd - R, w.firstCol + R, w.colEnd - R}, cx, cy,
            17, R);
        guard = {};
    }

    // Bottom types from the near points that carry them.
    const ActiveWindow narrow = Widened(w, 3, n);
    for (int type = 1; type <= 2; ++type) {
        const auto valueOf = [type](const NearPoint& p) {
            return type == 1 ? p.hardness : p.vegetation;
        };
        // A type that no near point carries is skipped, which leaves its grid untouched and its
        // outcome flag false.
        const bool any = std::any_of(sets.near.begin(), sets.near.end(),
                                     [&](const NearPoint& p) { return valueOf(p) != -1.0; });
        if (!any) continue;
        CMapGrid& target = type == 1 ? *g.hardness : *g.vegetation;
        guard = locked();
        // The existing map is copied in first because GridPoints leaves unreached cells alone;
        // they then go into the smoothing with their current values instead of the depths left
        // from the pass above.
        for (int r = wide.firstRow; r < wide.rowEnd; ++r)
            std::copy(target[r] + wide.firstCol, target[r] + wide.colEnd,
                      (*g.work)[r] + wide.firstCol);
        GridPoints(sets.near, valueOf, true, *g.work, w, h, weights);
        filterkernels::SmoothWindowFit(*g.work, target, narrow, R, nullptr);
        guard = {};
        (type == 1 ? out.hardness : out.vegetation) = true;
    }
    return out;
}

} // namespace localupdate
