#include "engine/depth_labels.h"
#include "engine/map_job.h"

namespace mapjob {

MapJobResults RebuildDepthLabels(MapJobSnapshot& job, const std::atomic<int>& stop) {
    MapJobResults results;
    CKvrDataArray screen;
    CKvrDataArray content;
    const contours::DepthLabelLists lists{&screen, &content, nullptr, job.currentPos};
    results.forceDepthGrid =
        contours::UpdateDepthLabels(job.view, lists, contours::kRebuildScreenLabels);
    if (stop.load()) return {};
    contours::UpdateDepthLabels(job.view, lists, contours::kRebuildContentLabels);
    results.depthLabels = std::move(screen);
    results.contentLabels = std::move(content);
    return results;
}

} // namespace mapjob
