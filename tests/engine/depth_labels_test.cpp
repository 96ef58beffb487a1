/*
 * Checks what UpdateDepthLabels does to the screen and content label lists for its different
 * operation codes. LakeView owns the grids, lists and lock; State() and Lists() hand out pointers
 * to them, so the results are read back from the view itself. The pruning tests place tagged
 * labels at known metre offsets and compare the surviving tags, while the rebuild tests trace a
 * cone whose contours are known beforehand. The last test adds a second thread to check the
 * locking.
 */
#include "engine/depth_labels.h"

#include "contour_test_grid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace contourtest;

namespace {

//! A label at (x east, y south) whole metres from `origin`, tagged through attr.
CKvrData LabelAt(const CKvrData& origin, double x, double y, int tag) {
    CKvrData l;
    coords::LocalToLatLon(origin.lat, origin.lon, x, y, 1.0, &l.lat, &l.lon);
    l.attr = tag;
    return l;
}

// Keeps list order, so comparing with an expected vector also checks that pruning does not reorder
// the survivors.
std::vector<int> Tags(const CKvrDataArray& labels) {
    std::vector<int> tags;
    for (const CKvrData& l : labels) tags.push_back(l.attr);
    return tags;
}

//! A round patch of data 45 m in radius whose depth grows 10 cm per metre from its centre.
struct LakeView {
    // Odd, so that one cell, (50, 50), is the exact centre of the cone.
    static constexpr int kN = 101;
    std::unique_ptr<CMapGrid> depth = std::make_unique<CMapGrid>(kN);
    std::unique_ptr<CMapGrid> hardness = FilledGrid(kN, 2500);
    CMapGrid work{kN};
    CKvrDataArray screen;
    CKvrDataArray content;
    platform::RecursiveLock lock;

    LakeView() {
        const int h = (kN - 1) / 2;
        for (int i = 0; i < kN; ++i) {
            for (int j = 0; j < kN; ++j) {
                // Distance in cells of one metre. The value reaches 100 (1 m) at r = 10 and 450 at
                // r = 45, so whole-metre contours exist for 1 to 4 m and none for 5 m.
                const double r = std::hypot(i - h, j - h);
                (*depth)[i][j] =
                    r <= 45 ? static_cast<int32_t>(std::lround(r * 10)) : MAPGRID_EMPTY;
            }
        }
        // The hardness layer has a step that would give lines of its own.
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < kN; ++j) (*hardness)[i][j] = 9000;
    }

    // The state points into this view, so the view must outlive it. A change made to the returned
    // copy, such as another layer, affects only the calls that are given that copy.
    contours::ContourViewState State() {
        contours::ContourViewState v;
        v.depthGrid = depth.get();
        v.activeGrid = depth.get();
        v.workGrid = &work;
        v.contourIntervalSetting = 2; // 1 m
        v.gridSize = kN;
        v.activeWindow = WholeGrid(kN);
        v.origin = TestOrigin();
        return v;
    }

    contours::DepthLabelLists Lists(const CKvrData& currentPos = CKvrData()) {
        return {&screen, &content, &lock, currentPos};
    }
};

} // namespace

TEST(UpdateDepthLabels, PruneNearTheCurrentPositionRemovesA5MetreSquare) {
    LakeView view;
    CKvrData pos = TestOrigin();
    // About 111 m north of the grid's origin, so pruning around the origin instead of the passed
    // position would remove none of these labels.
    pos.lat += 0.001;
    // Tag 1 at (5, 5) is 7.07 m away yet must go, while tag 2 at (6, 0) is nearer and stays: the
    // limit applies to each axis, not to the distance.
    view.screen = {LabelAt(pos, 5, 5, 1),  LabelAt(pos, 6, 0, 2),  LabelAt(pos, -5, -5, 3),
                   LabelAt(pos, 0, 6, 4),  LabelAt(pos, -5, 4, 5), LabelAt(pos, 0, -6, 6),
                   LabelAt(pos, 4.6, 0, 7)};
    contours::UpdateDepthLabels(view.State(), view.Lists(pos), contours::kPruneNearCurrentPos);
    EXPECT_EQ(Tags(view.screen), (std::vector<int>{2, 4, 6}));
}

TEST(UpdateDepthLabels, PruneOutsideGridKeepsLabels10CellsInsideTheEdge) {
    LakeView view;
    contours::ContourViewState v = view.State();
    // Only the size field grows; the grids stay 101 cells wide. A limit taken from them would be
    // 40 and leave just tag 9.
    v.gridSize = 2061; // (2061 - 1) / 2 - 10 = 1020
    const CKvrData o = v.origin;
    view.screen = {LabelAt(o, 1020, 0, 1),  LabelAt(o, 1021, 0, 2),  LabelAt(o, -1020, 0, 3),
                   LabelAt(o, -1021, 0, 4), LabelAt(o, 0, 1020, 5),  LabelAt(o, 0, 1021, 6),
                   LabelAt(o, 0, -1020, 7), LabelAt(o, 0, -1021, 8), LabelAt(o, 0, 0, 9)};
    contours::UpdateDepthLabels(v, view.Lists(), contours::kPruneOutsideGrid);
    EXPECT_EQ(Tags(view.screen), (std::vector<int>{1, 3, 5, 7, 9}));
}

TEST(UpdateDepthLabels, EmptyingReleasesTheListAndOtherCodesDoNothing) {
    LakeView view;
    const CKvrData o = TestOrigin();
    view.screen = {LabelAt(o, 0, 0, 1), LabelAt(o, 3, 0, 2)};
    view.content = {LabelAt(o, 0, 0, 3)};
    for (int op : {-1, 4, 5, 6, 7, 8, 9, 12, 100}) {
        contours::UpdateDepthLabels(view.State(), view.Lists(), op);
        EXPECT_EQ(view.screen.GetSize(), 2) << op;
        EXPECT_EQ(view.content.GetSize(), 1) << op;
    }
    contours::UpdateDepthLabels(view.State(), view.Lists(), contours::kEmptyContentLabels);
    EXPECT_TRUE(view.content.empty());
    // clear() alone would keep the capacity, so this demands that the memory is given back too.
    EXPECT_EQ(view.content.capacity(), 0u);
    EXPECT_EQ(view.screen.GetSize(), 2);
    contours::UpdateDepthLabels(view.State(), view.Lists(), contours::kEmptyScreenLabels);
    EXPECT_TRUE(view.screen.empty());
    EXPECT_EQ(view.screen.capacity(), 0u);
}

TEST(UpdateDepthLabels, RebuildLabelsTheDepthContoursWhateverLayerIsShown) {
    LakeView view;
    EXPECT_EQ(
        contours::UpdateDepthLabels(view.State(), view.Lists(), contours::kRebuildScreenLabels),
        contours::ForceDepthGrid::set); // left set for the next tracing
    // A copy, because the second rebuild below overwrites view.screen.
    const CKvrDataArray depthShown = view.screen;
    // The four rings of 1, 2, 3 and 4 m, one label each at 200 m spacing.
    ASSERT_EQ(depthShown.GetSize(), 4);
    std::set<double> depths;
    for (const CKvrData& l : depthShown) depths.insert(l.depth);
    EXPECT_EQ(depths, (std::set<double>{1.0, 2.0, 3.0, 4.0}));

    // A bottom-type layer shown: the same depth labels, and a rebuild replaces the list.
    contours::ContourViewState layer = view.State();
    layer.displayLayer = 1;
    // If this grid were traced instead of the depth grid, its step between 9000 and 2500 would
    // move the labels.
    layer.activeGrid = view.hardness.get();
    EXPECT_EQ(contours::UpdateDepthLabels(layer, view.Lists(), contours::kRebuildScreenLabels),
              contours::ForceDepthGrid::set);
    // Appending instead of replacing would give 8 labels here. The assertion also keeps the
    // indexing below within both lists.
    ASSERT_EQ(view.screen.GetSize(), depthShown.GetSize());
    for (std::size_t k = 0; k < depthShown.size(); ++k) {
        EXPECT_EQ(view.screen[k].lat, depthShown[k].lat);
        EXPECT_EQ(view.screen[k].lon, depthShown[k].lon);
        EXPECT_EQ(view.screen[k].depth, depthShown[k].depth);
        EXPECT_EQ(view.screen[k].aux1, depthShown[k].aux1);
    }

    // The content labels: 100 m spacing, their own list.
    contours::UpdateDepthLabels(layer, view.Lists(), contours::kRebuildContentLabels);
    EXPECT_GE(view.content.GetSize(), depthShown.GetSize());
    EXPECT_EQ(view.screen.GetSize(), depthShown.GetSize());
    for (const CKvrData& l : view.content) EXPECT_TRUE(depths.count(l.depth)) << l.depth;
}

TEST(UpdateDepthLabels, SwapsTheNewListInUnderTheViewLock) {
    LakeView view;
    std::atomic<bool> done{false};
    // This thread owns the lock, so the worker can trace its contours but must wait before it
    // touches the list.
    std::unique_lock painting(view.lock);
    std::thread worker([&] {
        contours::UpdateDepthLabels(view.State(), view.Lists(), contours::kRebuildScreenLabels);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
    EXPECT_TRUE(view.screen.empty()); // the painter sees the old list meanwhile
    // Has to come before join(): the worker cannot finish while this thread still holds the lock.
    painting.unlock();
    worker.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(view.screen.GetSize(), 4);
}
