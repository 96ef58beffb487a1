// The map worker's gridding, filter and repaint jobs over a snapshot and grids of their own.
#include "engine/bottom_type_grid.h"
#include "engine/gridding.h"
#include "engine/map_job.h"
#include "engine/map_pipeline.h"
#include "engine/shoreline_mask.h"
#include "engine/tilt_service_codes.h"
#include "platform/huge_pages.h"
#include "platform/numbers.h"

#include <chrono>
#include <mutex>

namespace mapjob {

namespace {

class StageClock {
public:
    explicit StageClock(StageTimes& times) : m_times(times) {}
    void Stage(const char* name) {
        const auto now = std::chrono::steady_clock::now();
        m_times.stages.emplace_back(name, Ms(m_last, now));
        m_last = now;
        m_times.total = Ms(m_start, now);
    }
    int SinceStart() const {
        return static_cast<int>(Ms(m_start, std::chrono::steady_clock::now()));
    }

private:
    static double Ms(std::chrono::steady_clock::time_point a,
                     std::chrono::steady_clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    }
    StageTimes& m_times;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_last = m_start;
};

void SetProgress(const MapJobSnapshot& job, double v) {
    if (job.progress) job.progress->store(v);
}

QString StageReport(const StageTimes& t) {
    static const char* const kFormat =
        "Data prep: \t%d\r\nPrefilt: \t%d\r\nLine Map: \t%d\r\nExtraPoints: \t%d\r\n"
        "Smoothing: \t%d\r\nExtrapolarea: \t%d\r\nExtrap: \t%d\r\nSLmask: \t%d\r\n"
        "Smoothing: \t%d\r\nlabelUD: \t%d\r\nBTmap: \t%d\r\nTotal: \t%d\r\n";
    int v[12] = {};
    for (std::size_t i = 0; i < t.stages.size() && i < 11; ++i)
        v[i] = static_cast<int>(t.stages[i].second);
    v[11] = static_cast<int>(t.total);
    return QString::fromStdString(platform::FormatC(kFormat, v[0], v[1], v[2], v[3], v[4], v[5],
                                                    v[6], v[7], v[8], v[9], v[10], v[11]));
}

// Labels of the new map, built as the user-interface thread would, from the job's grids.
void RebuildLabelsInto(MapJobSnapshot& job, const ActiveWindow& window, MapJobResults& out,
                       const std::atomic<int>& stop) {
    job.view.depthGrid = job.depthGrid.get();
    job.view.workGrid = job.workGrid.get();
    job.view.activeWindow = window;
    MapJobResults labels = RebuildDepthLabels(job, stop);
    out.depthLabels = std::move(labels.depthLabels);
    out.contentLabels = std::move(labels.contentLabels);
    out.forceDepthGrid = labels.forceDepthGrid;
}

// The copy of the shown bottom-type grid that a filter or repaint job paints from.
const CMapGrid* ActiveLayerCopy(const MapJobSnapshot& job) {
    return job.activeLayerGrid == 1   ? job.hardnessGrid.get()
           : job.activeLayerGrid == 2 ? job.vegetationGrid.get()
                                      : nullptr;
}

// Scratch lists a finished gridding job handed back, for the next one.
struct ScratchStore {
    std::mutex lock;
    std::unique_ptr<JobScratch> kept;
};

ScratchStore& Store() {
    static ScratchStore store;
    return store;
}

// Takes a scratch for the job's run and hands it back when the job ends, however it ends.
class ScratchLease {
public:
    ScratchLease() : m_scratch(TakeJobScratch()) {}
    ~ScratchLease() { ReturnJobScratch(std::move(m_scratch)); }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    JobScratch& operator*() { return *m_scratch; }

private:
    std::unique_ptr<JobScratch> m_scratch;
};

// Scratch grids go back to the view for the next job.
void ReturnScratch(MapJobSnapshot& job, MapJobResults& out) {
    for (auto* g : {&job.workGrid, &job.hardnessGrid, &job.vegetationGrid})
        if (*g) out.spareGrids.push_back(std::move(*g));
}

} // namespace

std::unique_ptr<JobScratch> TakeJobScratch() {
    ScratchStore& store = Store();
    {
        std::lock_guard guard(store.lock);
        if (store.kept) return std::move(store.kept);
    }
    return std::make_unique<JobScratch>();
}

void ReturnJobScratch(std::unique_ptr<JobScratch> scratch) {
    if (!scratch) return;
    ScratchStore& store = Store();
    std::lock_guard guard(store.lock);
    if (!store.kept) store.kept = std::move(scratch);
    // else: another job's lists are already kept; these are freed when `scratch` goes, after
    // the lock is released.
}

void PaintFullImage(MapJobSnapshot& job, const CMapGrid& depth, const CMapGrid* activeGrid,
                    const CKvrDataArray& labels, const ActiveWindow& window, double from) {
    if (!job.hiddenImage.bits || job.hiddenImage.size != depth.Size()) return;
    mapimage::PaintInputs in = job.paint;
    in.depthGrid = &depth;
    in.activeGrid = activeGrid;
    in.workGrid = job.workGrid.get();
    in.depthColors = &job.depthColors;
    in.bottomColors = &job.bottomColors;
    in.depthLabels = &labels;
    in.window = window;
    mapimage::PaintFull(job.hiddenImage, in, from, job.progress);
}

MapJobResults GridMap(MapJobSnapshot& job, const std::atomic<int>& stop) {
    MapJobResults out;
    StageClock clock(out.times);
    CMapGrid& depth = *job.depthGrid;
    CMapGrid& work = *job.workGrid;
    const int n = depth.Size();
    const mapgen::PipelineSettings& s = job.pipeline;
    const filterkernels::SmoothWeightsView weights(job.weights);

    // Data prep and Prefilt.
    ScratchLease scratch;
    gathering::PointList& points = (*scratch).points;
    const CBvDataArray* document = job.document.empty() ? nullptr : &job.document;
    const gathering::GatherSettings& g = job.gather;
    // The bottom-type gridding takes the area's positions from here instead of converting the
    // same records again.
    gathering::AreaPositions& areaPositions = (*scratch).areaPositions;
    const bool bottomTypes = job.hardnessGrid || job.vegetationGrid;
    // Room also for the shore-line points the line map appends: a list of a million points
    // is then never moved to a larger block halfway through the job.
    const std::size_t room =
        (document ? document->size() : 0) + job.areaSoundings.size() + job.lineRecords.size();
    platform::ReserveHugePages(points.xy, room);
    platform::ReserveHugePages(points.depth, room);
    gathering::GatherSoundings(document, job.areaSoundings, g, &points,
                               bottomTypes ? &areaPositions : nullptr);
    if (g.mapRangeLimit) gathering::ApplyRangeLimit(points, g.maxDepth, g.minDepth, g.metricDepth);
    const bool decimateFirst = g.mapDecimate && points.Size() >= gathering::kDecimateFirstCount;
    if (decimateFirst) gathering::DecimateTrack(points);
    int outlierIndex = 0;
    if (tilt::Is(g.tilt, tilt::Service::OutlierTest, &outlierIndex))
        gathering::RejectShallowOutliers(points, outlierIndex + 1, work, depth);
    clock.Stage("Data prep");
    if (g.preFilter) gathering::ConePrefilter(points, g.coneAngle, g.maxDepth);
    if (g.mapDecimate && !decimateFirst) gathering::DecimateTrack(points);
    SetProgress(job, 0.03);
    clock.Stage("Prefilt");
    work.Fill(MAPGRID_EMPTY);
    depth.Fill(MAPGRID_EMPTY);
    if (stop.load()) return {};

    // Line Map.
    mapgen::RasteriseTrack(points, work, s.interpLimit, s.useShoreLine != 0, job.lineRecords,
                           job.lineStarts, job.gather.origin);
    clock.Stage("Line Map");

    // ExtraPoints and Smoothing.
    const ActiveWindow pointWindow = mapgen::PointWindow(points, n);
    mapgen::ExtraPoints(work, depth, pointWindow, s, weights, job.progress, &(*scratch).walkSteps);
    clock.Stage("ExtraPoints");
    ActiveWindow window = mapgen::Smoothing(work, depth, pointWindow, s, weights, job.progress,
                                            &(*scratch).walkSteps);
    clock.Stage("Smoothing");
    if (stop.load()) return {};

    // Extrapolarea and Extrap.
    gridding::BuildExtrapolationMask(work, depth, window, 25);
    clock.Stage("Extrapolarea");
    mapgen::ExtrapolateToShore(points, depth, work, window, s, weights, job.progress,
                               &(*scratch).sweep);
    for (int r = window.firstRow; r < window.rowEnd; ++r)
        std::copy(work[r] + window.firstCol, work[r] + std::max(window.firstCol, window.colEnd),
                  depth[r] + window.firstCol);
    // The point list and the sweep's lists are dead until the next job. Large ones hand their
    // pages back, so that the bottom-type lists of the last stage can take the memory (the
    // blocks stay theirs). Smaller ones, as at the default map size, stay mapped: the next job
    // would fault every page of them in again, which costs more than the memory is worth.
    {
        constexpr std::size_t kReleaseListsOver = std::size_t{64} << 20;
        mapgen::SweepScratch& sweep = (*scratch).sweep;
        const std::size_t listBytes =
            points.xy.capacity() * sizeof(IntPoint) + points.depth.capacity() * sizeof(double) +
            (sweep.list.capacity() + sweep.pos.capacity() + sweep.byX.capacity()) * sizeof(int) +
            sweep.at.capacity() * sizeof(IntPoint);
        if (listBytes > kReleaseListsOver) {
            platform::ReleaseListPages(points.xy);
            platform::ReleaseListPages(points.depth);
            for (std::vector<int>* list : {&sweep.list, &sweep.pos, &sweep.byX})
                platform::ReleaseListPages(*list);
            platform::ReleaseListPages(sweep.at);
        } else {
            points.Clear();
        }
    }
    clock.Stage("Extrap");
    int timing = -1;
    tilt::Is(job.tilt, tilt::Service::StageTiming, &timing);
    if (timing == 0) out.debugText = QString::number(clock.SinceStart());
    if (stop.load()) return {};

    // SLmask.
    if (s.useShoreLine) {
        shoreline::MaskInputs mask;
        mask.document = document;
        mask.lines = &job.lineRecords;
        mask.lineStarts = &job.lineStarts;
        mask.origin = job.gather.origin;
        mask.window = window;
        mask.interpLimit = s.interpLimit;
        mask.tilt = job.tilt;
        shoreline::ApplyShorelineMask(depth, work, mask, job.progress);
    }
    clock.Stage("SLmask");

    // Second smoothing, thinning, fit.
    mapgen::SecondSmoothing(depth, work, window, s, job.progress);
    clock.Stage("Smoothing");
    if (stop.load()) return {};

    // labelUD.
    RebuildLabelsInto(job, window, out, stop);
    clock.Stage("labelUD");

    // BTmap.
    bottomtype::BottomTypeInputs bt;
    bt.document = document;
    bt.area = &job.areaSoundings.Get();
    bt.origin = job.gather.origin;
    bt.coneAngle = job.coneAngle;
    bt.maxDepth = job.gather.maxDepth;
    bt.window = window;
    bt.smoothRadius = s.smoothRadius;
    bt.areaPositions = bottomTypes ? &areaPositions : nullptr;
    CMapGrid* const bottom[2] = {job.hardnessGrid.get(), job.vegetationGrid.get()};
    int valid[2] = {0, 0};
    bottomtype::GridBottomTypes(bt, depth, weights, work, bottom, valid, &(*scratch).bottomTypes);
    clock.Stage("BTmap");
    if (timing == 1) out.debugText = QString::number(static_cast<int>(out.times.total));
    if (timing == 2) out.report = StageReport(out.times);
    if (stop.load()) return {};

    // The new image, into the hidden bitmap.
    PaintFullImage(job, depth, ActiveLayerCopy(job), *out.depthLabels, window, 0.95);
    out.flipImage = job.hiddenImage.bits != nullptr;

    out.depthGrid = std::move(job.depthGrid);
    out.hardnessGrid = std::move(job.hardnessGrid);
    out.vegetationGrid = std::move(job.vegetationGrid);
    out.spareGrids.push_back(std::move(job.workGrid));
    out.activeWindow = window;
    out.hardnessValid = valid[0];
    out.vegetationValid = valid[1];
    return out;
}

MapJobResults FilterMap(MapJobSnapshot& job, const std::atomic<int>& stop) {
    MapJobResults out;
    mapgen::ConeTable table;
    const ActiveWindow window = job.view.activeWindow;
    if (!mapgen::ConeFilterGrid(*job.depthGrid, *job.workGrid, window, job.coneAngle,
                                job.pipeline.smoothRadius, table, job.progress)) {
        // Nothing to filter: the depth grid stays; the image is repainted as after any job.
    }
    if (stop.load()) return {};
    PaintFullImage(job, *job.depthGrid, ActiveLayerCopy(job), job.depthLabels, window, 0.95);
    out.flipImage = job.hiddenImage.bits != nullptr;
    out.depthGrid = std::move(job.depthGrid);
    ReturnScratch(job, out);
    return out;
}

MapJobResults RepaintMap(MapJobSnapshot& job, const std::atomic<int>& stop) {
    MapJobResults out;
    PaintFullImage(job, *job.depthGrid, ActiveLayerCopy(job), job.depthLabels,
                   job.view.activeWindow, job.progress ? job.progress->load() : 0.0);
    if (stop.load()) return {};
    out.flipImage = job.hiddenImage.bits != nullptr;
    out.spareGrids.push_back(std::move(job.depthGrid));
    ReturnScratch(job, out);
    return out;
}

} // namespace mapjob
