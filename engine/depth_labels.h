// The chart view's two depth-label lists: the labels drawn over the chart and the labels written
// into the chart-card content. One entry point fills, empties and prunes them by operation code.
//
// A rebuild prepares the new list in a local array and swaps it in under the view lock, so the
// painter never sees a list half built. A prune filters the list under the lock, so a list
// swapped in meanwhile (by the map worker) is never overwritten with an older one.
#pragma once

#include "engine/contour_tracing.h"

#include "platform/recursive_lock.h"

#include <mutex>

namespace contours {

//! Operation codes of UpdateDepthLabels; any other code does nothing.
enum DepthLabelOperation : int {
    kEmptyScreenLabels = 0,     //!< empty m_depthLabels
    kRebuildScreenLabels = 1,   //!< rebuild m_depthLabels from the depth contours, one per 200 m
    kPruneNearCurrentPos = 2,   //!< drop screen labels within 5 m (a square) of m_currentPos
    kPruneOutsideGrid = 3,      //!< drop screen labels within 10 cells of the grid's edge or beyond
    kEmptyContentLabels = 10,   //!< empty m_contentLabels
    kRebuildContentLabels = 11, //!< rebuild m_contentLabels, one per 100 m
};

//! The view's label lists and what guards them.
struct DepthLabelLists {
    CKvrDataArray* depthLabels = nullptr;        //!< m_depthLabels: drawn over the chart
    CKvrDataArray* contentLabels = nullptr;      //!< m_contentLabels: for the chart-card content
    platform::RecursiveLock* viewLock = nullptr; //!< m_viewLock: taken to swap or prune a list
    CKvrData currentPos;                         //!< m_currentPos
};

//! Labels of the depth contours at the view's settings, one per `spacing` metres. Traces the depth
//! grid whatever layer is shown; the view's force-depth flag is to be left set (so the next
//! tracing uses the depth grid too): *force becomes ForceDepthGrid::set when given.
CKvrDataArray BuildDepthLabels(const ContourViewState& view, int spacing,
                               ForceDepthGrid* force = nullptr);

//! Label spacings in metres of the screen list and of the chart-content list.
constexpr int kScreenLabelSpacing = 200;
constexpr int kContentLabelSpacing = 100;

//! BuildDepthLabels in two steps, for callers that want several spacings from one tracing (the
//! tracing is most of the work): the lines the labels go on, then the labels on them.
CContourLineSet TraceDepthLabelLines(const ContourViewState& view);
CKvrDataArray PlaceDepthLabelsOn(const ContourViewState& view, const CContourLineSet& lines,
                                 int spacing);

//! The labels that lie more than 5 m east, west, north or south of `pos`, in order.
CKvrDataArray LabelsAwayFrom(const CKvrDataArray& labels, const CKvrData& pos);

//! The labels within (N - 1) / 2 - 10 whole metres of `origin` on both axes, in order.
CKvrDataArray LabelsInsideGrid(const CKvrDataArray& labels, const CKvrData& origin, int gridSize);

//! The chart view's UpdateDepthLabels; returns what the view is to do with its force-depth flag
//! (`set` after a rebuild).
ForceDepthGrid UpdateDepthLabels(const ContourViewState& view, const DepthLabelLists& lists,
                                 int operation);

} // namespace contours
