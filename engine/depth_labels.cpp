#include "engine/depth_labels.h"

#include "engine/contour_labels.h"
#include "engine/coordinates.h"

namespace contours {

namespace {

constexpr int kScreenSpacing = 200;
constexpr int kContentSpacing = 100;

//! Puts `fresh` in place of `list` under the lock; the old contents leave with `fresh`, after the
//! lock is released.
void SwapIn(CKvrDataArray& list, CKvrDataArray& fresh, std::recursive_mutex* lock) {
    if (lock == nullptr) {
        list.swap(fresh);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(*lock);
    list.swap(fresh);
}

CKvrDataArray CopyOf(const CKvrDataArray& list, std::recursive_mutex* lock) {
    if (lock == nullptr) return list;
    std::lock_guard<std::recursive_mutex> guard(*lock);
    return list;
}

void Empty(CKvrDataArray* list, std::recursive_mutex* lock) {
    if (list == nullptr) return;
    CKvrDataArray none;
    SwapIn(*list, none, lock);
}

void Rebuild(const ContourViewState& view, CKvrDataArray* list, std::recursive_mutex* lock,
             int spacing) {
    if (list == nullptr) return;
    CKvrDataArray fresh = BuildDepthLabels(view, spacing);
    SwapIn(*list, fresh, lock);
}

} // namespace

CKvrDataArray BuildDepthLabels(const ContourViewState& view, int spacing) {
    int localFlag = 0;
    ContourViewState depthView = view;
    if (depthView.forceDepthGrid == nullptr) depthView.forceDepthGrid = &localFlag;

    CContourLineSet set;
    *depthView.forceDepthGrid = 1;
    TraceContours(depthView, set, true, false);
    *depthView.forceDepthGrid = 1;
    CKvrDataArray labels;
    PlaceDepthLabels(depthView, labels, set.points, set.pointCounts, set.levelCodes, spacing);
    return labels;
}

CKvrDataArray LabelsAwayFrom(const CKvrDataArray& labels, const CKvrData& pos) {
    CKvrDataArray kept;
    kept.reserve(labels.size());
    for (const CKvrData& label : labels) {
        const IntPoint o = coords::LatLonToLocal(label.lat, label.lon, pos.lat, pos.lon, 1.0);
        if (o.x >= -5 && o.x <= 5 && o.y >= -5 && o.y <= 5) continue;
        kept.push_back(label);
    }
    return kept;
}

CKvrDataArray LabelsInsideGrid(const CKvrDataArray& labels, const CKvrData& origin, int gridSize) {
    const int limit = (gridSize - 1) / 2 - 10;
    CKvrDataArray kept;
    kept.reserve(labels.size());
    for (const CKvrData& label : labels) {
        const IntPoint o = coords::LatLonToLocal(label.lat, label.lon, origin.lat, origin.lon, 1.0);
        if (o.x > limit || o.x < -limit || o.y > limit || o.y < -limit) continue;
        kept.push_back(label);
    }
    return kept;
}

void UpdateDepthLabels(const ContourViewState& view, const DepthLabelLists& lists, int operation) {
    switch (operation) {
    case kEmptyScreenLabels:
        Empty(lists.depthLabels, lists.viewLock);
        break;
    case kRebuildScreenLabels:
        Rebuild(view, lists.depthLabels, lists.viewLock, kScreenSpacing);
        break;
    case kPruneNearCurrentPos:
        if (lists.depthLabels != nullptr) {
            CKvrDataArray kept =
                LabelsAwayFrom(CopyOf(*lists.depthLabels, lists.viewLock), lists.currentPos);
            SwapIn(*lists.depthLabels, kept, lists.viewLock);
        }
        break;
    case kPruneOutsideGrid:
        if (lists.depthLabels != nullptr) {
            CKvrDataArray kept = LabelsInsideGrid(CopyOf(*lists.depthLabels, lists.viewLock),
                                                  view.origin, view.gridSize);
            SwapIn(*lists.depthLabels, kept, lists.viewLock);
        }
        break;
    case kEmptyContentLabels:
        Empty(lists.contentLabels, lists.viewLock);
        break;
    case kRebuildContentLabels:
        Rebuild(view, lists.contentLabels, lists.viewLock, kContentSpacing);
        break;
    default:
        break;
    }
}

} // namespace contours
