/*
 * Builds, thins and empties the depth labels of a chart view. UpdateDepthLabels picks the list and
 * the action from an operation code. A rebuild traces the depth contours, places labels along them
 * in a local list and swaps it in; a prune computes the reduced list while holding the lock. Both
 * filters compare offsets rounded to whole metres. The returned value tells the view whether to
 * set its force-depth flag, which this code never changes itself.
 */
#include "engine/depth_labels.h"

#include "engine/contour_labels.h"
#include "engine/coordinates.h"

namespace contours {

namespace {

//! Puts `fresh` in place of `list` under the lock; the old contents leave with `fresh`, after the
//! lock is released.
void SwapIn(CKvrDataArray& list, CKvrDataArray& fresh, platform::RecursiveLock* lock) {
    // Without a lock the swap is unguarded, so the caller must keep other threads off the list.
    if (lock == nullptr) {
        list.swap(fresh);
        return;
    }
    std::lock_guard guard(*lock);
    list.swap(fresh);
}

//! Replaces `list` by keep(list) in one step under the lock: a list swapped in by another thread
//! meanwhile is the one filtered, never lost.
template <class Keep>
void Prune(CKvrDataArray& list, platform::RecursiveLock* lock, Keep keep) {
    // A default guard owns nothing, which covers a null lock. It is declared before kept, so after
    // the swap the old labels are destroyed while the lock is still held, unlike in SwapIn.
    std::unique_lock<platform::RecursiveLock> guard;
    if (lock != nullptr) guard = std::unique_lock(*lock);
    CKvrDataArray kept = keep(list);
    list.swap(kept);
}

void Empty(CKvrDataArray* list, platform::RecursiveLock* lock) {
    if (list == nullptr) return;
    CKvrDataArray none;
    SwapIn(*list, none, lock);
}

ForceDepthGrid Rebuild(const ContourViewState& view, CKvrDataArray* list,
                       platform::RecursiveLock* lock, int spacing) {
    if (list == nullptr) return ForceDepthGrid::unchanged;
    ForceDepthGrid force = ForceDepthGrid::unchanged;
    // Tracing and placing run before the lock is taken, so other users of the lock wait only for
    // the swap.
    CKvrDataArray fresh = BuildDepthLabels(view, spacing, &force);
    SwapIn(*list, fresh, lock);
    return force;
}

} // namespace

namespace {

//! The view as the labels see it: the depth grid, whatever layer is shown.
ContourViewState DepthView(const ContourViewState& view) {
    // The flag is set on a copy, so the caller's view stays as it was.
    ContourViewState depthView = view;
    depthView.forceDepthGrid = 1;
    return depthView;
}

} // namespace

CContourLineSet TraceDepthLabelLines(const ContourViewState& view) {
    CContourLineSet set;
    TraceContours(DepthView(view), set, true, false);
    return set;
}

CKvrDataArray PlaceDepthLabelsOn(const ContourViewState& view, const CContourLineSet& lines,
                                 int spacing) {
    CKvrDataArray labels;
    PlaceDepthLabels(DepthView(view), labels, lines.points, lines.pointCounts, lines.levelCodes,
                     spacing);
    return labels;
}

CKvrDataArray BuildDepthLabels(const ContourViewState& view, int spacing, ForceDepthGrid* force) {
    CKvrDataArray labels = PlaceDepthLabelsOn(view, TraceDepthLabelLines(view), spacing);
    if (force != nullptr) *force = ForceDepthGrid::set;
    return labels;
}

CKvrDataArray LabelsAwayFrom(const CKvrDataArray& labels, const CKvrData& pos) {
    CKvrDataArray kept;
    kept.reserve(labels.size());
    for (const CKvrData& label : labels) {
        const IntPoint o = coords::LatLonToLocal(label.lat, label.lon, pos.lat, pos.lon, 1.0);
        // Offsets are already rounded: 5.4 m east counts as 5 and is dropped, 5.5 m counts as 6
        // and is kept. Scale 1 turns y south, which this symmetric test ignores.
        if (o.x >= -5 && o.x <= 5 && o.y >= -5 && o.y <= 5) continue;
        kept.push_back(label);
    }
    return kept;
}

CKvrDataArray LabelsInsideGrid(const CKvrDataArray& labels, const CKvrData& origin, int gridSize) {
    // A grid of 401 gives 400 / 2 - 10 = 190, so offset 190 stays and 191 goes. Below 21 the limit
    // is negative and no label passes.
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

ForceDepthGrid UpdateDepthLabels(const ContourViewState& view, const DepthLabelLists& lists,
                                 int operation) {
    switch (operation) {
    case kEmptyScreenLabels:
        Empty(lists.depthLabels, lists.viewLock);
        break;
    case kRebuildScreenLabels:
        return Rebuild(view, lists.depthLabels, lists.viewLock, kScreenLabelSpacing);
    case kPruneNearCurrentPos:
        // Prune takes the list by reference, so a null list must be caught here.
        if (lists.depthLabels != nullptr) {
            Prune(*lists.depthLabels, lists.viewLock, [&](const CKvrDataArray& labels) {
                return LabelsAwayFrom(labels, lists.currentPos);
            });
        }
        break;
    case kPruneOutsideGrid:
        if (lists.depthLabels != nullptr) {
            Prune(*lists.depthLabels, lists.viewLock, [&](const CKvrDataArray& labels) {
                return LabelsInsideGrid(labels, view.origin, view.gridSize);
            });
        }
        break;
    case kEmptyContentLabels:
        Empty(lists.contentLabels, lists.viewLock);
        break;
    case kRebuildContentLabels:
        return Rebuild(view, lists.contentLabels, lists.viewLock, kContentLabelSpacing);
    default:
        break;
    }
    return ForceDepthGrid::unchanged;
}

} // namespace contours
