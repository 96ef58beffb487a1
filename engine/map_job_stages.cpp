#include "engine/depth_labels.h"
#include "engine/map_job.h"

namespace mapjob {

MapJobResults RebuildDepthLabels(MapJobSnapshot& job, const std::atomic<int>& stop) {
    // Both lists come from the same lines: the depth grid is traced once for the two spacings.
    MapJobResults results;
    const CContourLineSet lines = contours::TraceDepthLabelLines(job.view);
    CKvrDataArray screen = contours::PlaceDepthLabelsOn(job.view, lines,
                                                        contours::kScreenLabelSpacing);
    results.forceDepthGrid = contours::ForceDepthGrid::set;
    if (stop.load()) return {};
    results.depthLabels = std::move(screen);
    results.contentLabels =
        contours::PlaceDepthLabelsOn(job.view, lines, contours::kContentLabelSpacing);
    return results;
}

} // namespace mapjob
