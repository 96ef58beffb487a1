// The gridding job on the default map size (2001 m + margins) over a surveyed lake of a million
// soundings, with and without its shore line, each stage's time reported; and the full repaint.
#include "bench/round_lake_shore.h"
#include "engine/coordinates.h"
#include "engine/map_image.h"
#include "engine/map_job.h"
#include "engine/smoothing_weights.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <thread>

namespace {

constexpr int N = 2061;
constexpr double kLakeRadius = 900.0; // metres

double LakeDepth(double x, double y) {
    const double d = std::hypot(x, y) / kLakeRadius;
    return 0.5 + 19.0 * (1.0 - d * d) + 0.3 * std::sin(x * 0.05) * std::cos(y * 0.07);
}

struct Lake {
    CKvrData origin;
    CBvDataResArray soundings;
    CBvDataLev1Array shore;
    CArray<int> shoreStarts;

    Lake() {
        origin.lat = 57.0;
        origin.lon = 11.0;
        // North-south tracks 10 m apart, drifting 3 m like a boat on a compass course, a
        // sounding every 0.25 m: about a million.
        soundings.reserve(1'050'000);
        for (int x = -890; x <= 890; x += 10) {
            const double half = std::sqrt(kLakeRadius * kLakeRadius - double(x) * x) - 5;
            if (half < 5) continue;
            for (double y = -half; y <= half; y += 0.25) {
                const double px = x + 3.0 * (y + half) / (2 * half);
                const CKvrData p = coords::LocalToLatLon(origin, px * 10, y * 10, 10);
                CBvDataRes r;
                r.lat = p.lat;
                r.lon = p.lon;
                r.depth = static_cast<float>(LakeDepth(px, y));
                r.hardness = 3.0f;
                soundings.push_back(r);
            }
        }
        // The shore: a loop 10 m beyond the soundings, a record every 10 m, water inside.
        bench_lake::AppendLoopShore(origin, kLakeRadius, shore, shoreStarts);
    }
};

Lake& TheLake() {
    static const std::unique_ptr<Lake> lake = std::make_unique<Lake>();
    return *lake;
}

// A job as the view would snapshot it, default settings.
struct Job {
    MapJobSnapshot snap;
    QImage image;
    std::atomic<double> progress{0.0};

    explicit Job(bool withShore, bool slowSettings = false) {
        Lake& lake = TheLake();
        snap.mode = MAPJOB_CREATE;
        snap.depthGrid = std::make_unique<CMapGrid>(N);
        snap.workGrid = std::make_unique<CMapGrid>(N);
        snap.hardnessGrid = std::make_unique<CMapGrid>(N);
        snap.vegetationGrid = std::make_unique<CMapGrid>(N);
        snap.areaSoundings.Edit() = lake.soundings;
        if (withShore) {
            snap.lineRecords = lake.shore;
            snap.lineStarts = lake.shoreStarts;
        }
        snap.gather.origin = lake.origin;
        snap.gather.gridSize = N;
        snap.gather.coneAngle = 15;
        snap.gather.maxDepth = 30;
        snap.gather.minDepth = 0;
        snap.gather.metricDepth = 1;
        snap.pipeline.smoothRadius = filterkernels::BuildSmoothingWeights(1, snap.weights);
        if (slowSettings) { // every cell computed, the second plane fill and two thinning passes
            snap.pipeline.smoothFast = 0;
            snap.pipeline.interpLimit = 2;
        }
        snap.view.gridSize = N;
        snap.view.origin = lake.origin;
        snap.view.maxDepth = 30;
        snap.view.contourIntervalSetting = 3;
        snap.currentPos = lake.origin;
        snap.paint.origin = lake.origin;
        snap.progress = &progress;
        mapimage::EnsureMapBitmap(image, N);
        snap.hiddenImage = mapimage::TargetOf(image);
    }

    // Puts the grids the job handed back into the snapshot for the next run.
    void Recycle(MapJobResults& out) {
        snap.depthGrid = std::move(out.depthGrid);
        snap.hardnessGrid = std::move(out.hardnessGrid);
        snap.vegetationGrid = std::move(out.vegetationGrid);
        snap.workGrid = std::move(out.spareGrids.front());
    }
};

// Runs one gridding job; with `freshThread` on a thread of its own, as the view starts one per
// job, so that nothing the job keeps per thread is warm.
MapJobResults RunJob(Job& job, bool freshThread) {
    const std::atomic<int> stop{0};
    if (!freshThread) return mapjob::GridMap(job.snap, stop);
    MapJobResults out;
    std::thread worker([&] { out = mapjob::GridMap(job.snap, stop); });
    worker.join();
    return out;
}

void BM_GriddingJob(benchmark::State& state) {
    Job job(state.range(0) != 0, state.range(1) != 0);
    const bool freshThread = state.range(2) != 0;
    // One job before the timed ones: the view's grids have been written by earlier jobs, so the
    // timed jobs do not pay for their first touch.
    {
        MapJobResults warm = RunJob(job, freshThread);
        job.Recycle(warm);
    }
    std::vector<std::pair<const char*, double>> sums;
    double total = 0;
    for (auto _ : state) {
        MapJobResults out = RunJob(job, freshThread);
        if (sums.empty())
            sums.assign(out.times.stages.begin(), out.times.stages.end());
        else
            for (std::size_t i = 0; i < sums.size(); ++i)
                sums[i].second += out.times.stages[i].second;
        total += out.times.total;
        benchmark::DoNotOptimize(out.activeWindow);
        job.Recycle(out);
    }
    state.counters["soundings"] = static_cast<double>(TheLake().soundings.GetSize());
    for (std::size_t i = 0; i < sums.size(); ++i)
        state.counters[std::to_string(i + 1) + " " + sums[i].first + " ms"] =
            sums[i].second / static_cast<double>(state.iterations());
    state.counters["total ms"] = total / static_cast<double>(state.iterations());
}
// Settings 0: the defaults; 1: SmoothFast 0 and IntRange 2. Thread 1: each job on a new thread,
// as the view runs them; 0: all on the benchmark's thread.
BENCHMARK(BM_GriddingJob)
    ->ArgNames({"shore", "settings", "thread"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The full repaint of the finished lake map in each style.
void BM_FullRepaint(benchmark::State& state) {
    static Job* job = [] {
        auto* j = new Job(true);
        const std::atomic<int> stop{0};
        MapJobResults out = mapjob::GridMap(j->snap, stop);
        j->snap.depthLabels = *out.depthLabels;
        j->snap.view.activeWindow = *out.activeWindow;
        j->Recycle(out);
        return j;
    }();
    const int style = static_cast<int>(state.range(0));
    job->snap.paint.isoLines2D = style == 1;
    job->snap.paint.blackIsoLines = style == 2;
    job->snap.paint.showDepthLabels = style == 2;
    for (auto _ : state)
        mapjob::PaintFullImage(job->snap, *job->snap.depthGrid, nullptr, job->snap.depthLabels,
                               job->snap.view.activeWindow, 0.95);
}
BENCHMARK(BM_FullRepaint)->ArgName("style")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
