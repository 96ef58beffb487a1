// The gridding job as the chart view runs it: a view built as the program builds it (its four
// grids, the bitmap pair, the area soundings in m_dataRes), the job snapshotted, run on a
// thread of its own and handed back, every stage with shore and bottom types, defaults
// otherwise. Two maps: the largest size the settings allow (Tilt 945: 10001 m + margins) over
// ten million soundings, and the default size over a million, each reporting the first job in
// the process apart from the warm ones that follow, the stage times and the peak resident
// memory. Run each benchmark alone in a fresh process (--benchmark_filter) so that its first
// job is the process's first.
#include "bench/round_lake_shore.h"
#include "engine/coordinates.h"
#include "engine/map_job.h"
#include "platform/folders.h"
#include "view/kelvor_view.h"
#include "view/view_context.h"
#include "view/view_services.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct GriddingSurveyShape {
    int sizeIndex;    //!< InternalMapSizeCBox
    int tilt;         //!< Tilt (0, or the map-size override)
    double radius;    //!< lake radius, metres
    double trackStep; //!< metres between tracks
    double pingStep;  //!< metres between soundings along a track
};

// N 2061, about 1.0 M soundings; N 10061, about 10 M soundings.
constexpr GriddingSurveyShape kDefaultMap{4, 0, 900.0, 10.0, 0.25};
constexpr GriddingSurveyShape kLargestMap{4, 945, 4900.0, 10.0, 0.75};

CKvrData GriddingSurveyOrigin() {
    CKvrData o;
    o.lat = 57.0;
    o.lon = 11.0;
    return o;
}

// A round lake surveyed in north-south tracks drifting 3 m like a boat on a compass course,
// hardness and vegetation on every sounding, inside a loop shore 10 m beyond the tracks.
struct GriddingSurvey {
    CBvDataResArray soundings;
    CBvDataLev1Array shore;
    CArray<int> shoreStarts;

    explicit GriddingSurvey(const GriddingSurveyShape& s) {
        const CKvrData o = GriddingSurveyOrigin();
        const double r = s.radius;
        soundings.reserve(static_cast<std::size_t>(3.1416 * r * r / s.trackStep / s.pingStep) +
                          100'000);
        for (double x = -r + 10; x <= r - 10; x += s.trackStep) {
            const double half = std::sqrt(r * r - x * x) - 5;
            if (half < 5) continue;
            for (double y = -half; y <= half; y += s.pingStep) {
                const double px = x + 3.0 * (y + half) / (2 * half);
                const CKvrData p = coords::LocalToLatLon(o, px * 10, y * 10, 10);
                const double d = std::hypot(px, y) / r;
                CBvDataRes rec;
                rec.lat = p.lat;
                rec.lon = p.lon;
                rec.depth = static_cast<float>(0.5 + 19.0 * (1.0 - d * d) +
                                               0.3 * std::sin(px * 0.05) * std::cos(y * 0.07));
                rec.hardness = static_cast<float>(2.0 + d);
                rec.vegetation = static_cast<float>(40.0 * (1.0 - d));
                soundings.push_back(rec);
            }
        }
        bench_lake::AppendLoopShore(o, r, shore, shoreStarts);
    }
};

// Made once per process; lent to the view for a run, so the process holds one copy as the
// program does.
GriddingSurvey& GriddingSurveyOf(const GriddingSurveyShape& s) {
    static std::map<double, std::unique_ptr<GriddingSurvey>> made;
    std::unique_ptr<GriddingSurvey>& survey = made[s.radius];
    if (!survey) survey = std::make_unique<GriddingSurvey>(s);
    return *survey;
}

// The process's processor time (user and system) in seconds and its page faults so far.
struct ProcessCost {
    double cpuSeconds = 0;
    double pageFaults = 0;
};
ProcessCost ProcessCostNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime),
            static_cast<double>(usage.ru_minflt + usage.ru_majflt)};
}

double PeakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void RunViewGriddingJobs(benchmark::State& state, const GriddingSurveyShape& shape) {
    GriddingSurvey& survey = GriddingSurveyOf(shape);
    QTemporaryDir dir;
    ScriptedViewServices services(dir.filePath(QStringLiteral("profile.ini")));
    services.m_profile.WriteProfileInt(platform::kProgramSection, "InternalMapSizeCBox",
                                       shape.sizeIndex);
    services.m_profile.WriteProfileInt(platform::kProgramSection, "Tilt", shape.tilt);
    services.m_profile.WriteProfileInt(platform::kProgramSection, "Automation", 0);
    ViewContext context;
    context.m_dataFolder = dir.path() + QLatin1Char('/');
    platform::SetDataFolder(context.m_dataFolder);
    auto view = std::make_unique<CKelvorPCView>(services, context);
    view->OnSize(0, 1280, 800);
    view->InitDrawingSurfaces();
    view->m_origin = GriddingSurveyOrigin();
    view->m_gridOrigin = view->m_origin;
    view->m_originValid = 1;
    view->m_metricDepth = 1;
    view->m_genSet.m_minDepth = 0;
    view->m_genSet.m_maxDepth = 30;
    view->m_dataRes.swap(survey.soundings);
    view->m_lineRecords = survey.shore;
    view->m_lineStarts = survey.shoreStarts;

    using Clock = std::chrono::steady_clock;
    StageTimes firstStages, warmStages;
    double firstMs = 0, warmMs = 0, peakAfterFirst = 0;
    // Processor time and page faults: on a loaded machine they tell the first touch of fresh
    // memory apart from waiting for a processor.
    ProcessCost firstCost, warmCost;
    int64_t runs = 0;
    for (auto _ : state) {
        StageTimes times;
        const ProcessCost before = ProcessCostNow();
        const Clock::time_point start = Clock::now();
        view->StartMapJobStage(MAPJOB_CREATE,
                               [&times](MapJobSnapshot& job, const std::atomic<int>& stop) {
                                   MapJobResults out = mapjob::GridMap(job, stop);
                                   times = out.times;
                                   return out;
                               });
        view->WaitForMapJob();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        const ProcessCost after = ProcessCostNow();
        ProcessCost& cost = runs == 0 ? firstCost : warmCost;
        cost.cpuSeconds += after.cpuSeconds - before.cpuSeconds;
        cost.pageFaults += after.pageFaults - before.pageFaults;
        if (runs++ == 0) {
            firstMs = ms;
            firstStages = times;
            peakAfterFirst = PeakResidentMb();
        } else {
            warmMs += ms;
            if (warmStages.stages.empty())
                warmStages.stages = times.stages;
            else
                for (std::size_t i = 0; i < warmStages.stages.size(); ++i)
                    warmStages.stages[i].second += times.stages[i].second;
        }
    }
    if (view->m_hardnessValid != 1 || view->m_vegetationValid != 1)
        state.SkipWithError("the bottom-type grids were not made");
    view->m_dataRes.swap(survey.soundings);

    state.counters["soundings"] = static_cast<double>(survey.soundings.size());
    state.counters["N"] = view->m_gridSize;
    state.counters["first job ms"] = firstMs;
    state.counters["first job cpu s"] = firstCost.cpuSeconds;
    state.counters["first job faults"] = firstCost.pageFaults;
    for (std::size_t i = 0; i < firstStages.stages.size(); ++i)
        state.counters["first " + std::to_string(i + 1) + " " + firstStages.stages[i].first] =
            firstStages.stages[i].second;
    if (runs > 1) {
        const double warm = static_cast<double>(runs - 1);
        state.counters["warm job ms"] = warmMs / warm;
        state.counters["warm job cpu s"] = warmCost.cpuSeconds / warm;
        state.counters["warm job faults"] = warmCost.pageFaults / warm;
        state.counters["first / warm"] = firstMs / (warmMs / warm);
        for (std::size_t i = 0; i < warmStages.stages.size(); ++i)
            state.counters["warm " + std::to_string(i + 1) + " " + warmStages.stages[i].first] =
                warmStages.stages[i].second / warm;
    }
    state.counters["peak MB after first"] = peakAfterFirst;
    state.counters["peak MB"] = PeakResidentMb();
    view.reset();
    platform::SetDataFolder(QString());
}

void BM_GriddingJobLargest(benchmark::State& state) {
    RunViewGriddingJobs(state, kLargestMap);
}
// A first job and one warm one: each takes seconds.
BENCHMARK(BM_GriddingJobLargest)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

void BM_GriddingJobFirstAndWarm(benchmark::State& state) {
    RunViewGriddingJobs(state, kDefaultMap);
}
BENCHMARK(BM_GriddingJobFirstAndWarm)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->UseManualTime();

} // namespace
