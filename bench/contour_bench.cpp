// Contour tracing and label placement on a full default grid (2001 m plus the margins) holding a
// synthetic lake: an irregular shore, a bowl up to 22 m deep with ridges and holes, two islands.
#include "engine/contour_labels.h"
#include "engine/contour_tracing.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// The 2001 m of map plus kMargin on both sides: 2001 + 2 * 30. The two constants must change
// together.
constexpr int kGridSize = 2061;
constexpr int kMargin = 30;

std::unique_ptr<CMapGrid> ContourMakeLake() {
    auto g = std::make_unique<CMapGrid>(kGridSize);
    const int h = (kGridSize - 1) / 2;
    for (int i = 0; i < kGridSize; ++i) {
        for (int j = 0; j < kGridSize; ++j) {
            const double x = i - h;
            const double y = j - h;
            const double r = std::hypot(x, y);
            // The angle is multiplied by whole numbers only, so the shoreline closes without a
            // step where atan2 jumps from pi to -pi.
            const double a = std::atan2(y, x);
            // The waves add up to at most 190, so the shore lies between 630 and 1010 nodes from
            // the centre. It never reaches the grid edge at 1030, and the division by it below is
            // never by zero.
            const double shore =
                820 + 110 * std::sin(3 * a) + 55 * std::cos(7 * a + 1) + 25 * std::sin(13 * a);
            // Stays negative outside the shore. The store below turns negative depths into
            // MAPGRID_EMPTY, while a depth between 0 and 1 is cut to 0 and is not made empty.
            double depth = -1;
            if (r < shore) {
                const double bowl = 1 - (r / shore) * (r / shore);
                // Depths are in hundredths of a metre, 2200 being 22 m. The two exponentials are
                // the islands: at their centres they take away 2600 and 2400, more than bowl and
                // ripples can reach there, so the result is negative and the nodes become empty.
                depth = 2200 * bowl + 180 * std::sin(x / 41) * std::cos(y / 57) +
                        90 * std::sin((x + y) / 23) -
                        2600 * std::exp(-((x - 250) * (x - 250) + (y + 120) * (y + 120)) / 9000.0) -
                        2400 * std::exp(-((x + 300) * (x + 300) + (y - 260) * (y - 260)) / 6000.0);
            }
            (*g)[i][j] = depth < 0 ? MAPGRID_EMPTY : static_cast<int32_t>(depth);
        }
    }
    return g;
}

const CMapGrid& ContourLake() {
    // Built at the first call, which each benchmark makes before its timed loop. All of them then
    // share the one unchanging lake.
    static const std::unique_ptr<CMapGrid> lake = ContourMakeLake();
    return *lake;
}

// The window leaves out the margin: 30 to 2061 - 30 = 2031 on both axes. The label benchmark takes
// its origin from here too, so labels and traced points refer to the same place.
contours::TraceFrame Frame() {
    CKvrData origin;
    origin.lat = 58.1;
    origin.lon = 12.4;
    return {{kMargin, kGridSize - kMargin, kMargin, kGridSize - kMargin}, origin, 0};
}

// The 200 is the 2 m spacing in the grid's hundredths of a metre.
const contours::LevelScale kTwoMetres{1.0, 200, 0};

// Called after the loop on the set of the last pass. As the set is emptied before each tracing,
// the counters describe one pass, not the sum.
void Count(benchmark::State& state, const CContourLineSet& set) {
    state.counters["lines"] = set.GetLineCount();
    state.counters["points"] = set.points.GetSize();
}

void BM_TraceContours(benchmark::State& state) {
    const CMapGrid& lake = ContourLake();
    // Work grid and line set are made once outside the loop, so allocating the grid is not timed.
    CMapGrid work(kGridSize);
    CContourLineSet set;
    for (auto _ : state) {
        set.RemoveAll();
        contours::TraceGrid(lake, work, Frame(), kTwoMetres, true, false, set);
        benchmark::DoNotOptimize(set.points.data());
    }
    Count(state, set);
}
BENCHMARK(BM_TraceContours)->Unit(benchmark::kMillisecond);

void BM_TraceContoursInPasses(benchmark::State& state) {
    const CMapGrid& lake = ContourLake();
    CMapGrid work(kGridSize);
    CContourLineSet set;
    for (auto _ : state) {
        set.RemoveAll();
        // Same lake, frame, levels and flags as BM_TraceContours, so times and counters of the two
        // can be compared directly.
        contours::TraceGridInPasses(lake, work, Frame(), kTwoMetres, true, false, set);
        benchmark::DoNotOptimize(set.points.data());
    }
    Count(state, set);
}
BENCHMARK(BM_TraceContoursInPasses)->Unit(benchmark::kMillisecond);

void BM_TraceShoreline(benchmark::State& state) {
    const CMapGrid& lake = ContourLake();
    CMapGrid work(kGridSize);
    CContourLineSet set;
    for (auto _ : state) {
        set.RemoveAll();
        // Differs from BM_TraceContours only in the last flag, which is true here.
        contours::TraceGrid(lake, work, Frame(), kTwoMetres, true, true, set);
        benchmark::DoNotOptimize(set.points.data());
    }
    Count(state, set);
}
BENCHMARK(BM_TraceShoreline)->Unit(benchmark::kMillisecond);

//! Labels every line of the 2 m contours; the argument is the spacing, the flag selects the move.
void PlaceLabels(benchmark::State& state, bool shift) {
    CMapGrid work(kGridSize);
    CContourLineSet set;
    // Traced once before the loop: only the placing of labels is timed, and each spacing works on
    // the same lines.
    contours::TraceGrid(ContourLake(), work, Frame(), kTwoMetres, true, false, set);
    contours::ContourViewState view;
    view.depthGrid = &ContourLake();
    view.contourIntervalSetting = 3;
    view.gridSize = kGridSize;
    view.origin = Frame().origin;
    const int spacing = static_cast<int>(state.range(0));
    CKvrDataArray labels;
    for (auto _ : state) {
        // Without this the labels of earlier passes would pile up and the counter would grow with
        // the number of iterations.
        labels.clear();
        if (shift)
            contours::PlaceDepthLabels(view, labels, set.points, set.pointCounts, set.levelCodes,
                                       spacing);
        else
            contours::PlaceImageDepthLabels(view, labels, set.points, set.pointCounts,
                                            set.levelCodes, spacing);
        benchmark::DoNotOptimize(labels.data());
    }
    state.counters["labels"] = labels.GetSize();
}

void BM_PlaceDepthLabels(benchmark::State& state) {
    PlaceLabels(state, true);
}
// Two spacings over the same lines, to show how the time changes with the number of labels.
BENCHMARK(BM_PlaceDepthLabels)->Arg(200)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PlaceImageDepthLabels(benchmark::State& state) {
    PlaceLabels(state, false);
}
BENCHMARK(BM_PlaceImageDepthLabels)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
