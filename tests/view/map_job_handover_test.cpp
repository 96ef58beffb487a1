// The map worker's hand-over: a stage works on a snapshot and its own grids while the
// user-interface thread reads and changes the view; the results arrive in one step.
#include "chart_view_fixture.h"

#include "engine/contour_line_set.h"
#include "engine/depth_labels.h"
#include "engine/map_job.h"

#include <atomic>
#include <cmath>
#include <mutex>

namespace {

// A round basin, 8 m deep in the middle, around the view's centre.
void FillBasin(CKelvorPCView& view) {
    CMapGrid& depth = *view.m_depthGrid;
    depth.Fill(MAPGRID_EMPTY);
    const int h = (view.m_gridSize - 1) / 2;
    for (int i = h - 120; i <= h + 120; ++i)
        for (int j = h - 120; j <= h + 120; ++j) {
            const double r = std::hypot(i - h, j - h);
            if (r < 100) depth[i][j] = static_cast<int32_t>(800 * (1 - r / 100));
        }
    view.m_activeWindow = ActiveWindow{h - 130, h + 130, h - 130, h + 130};
    view.m_origin.lat = 57.0;
    view.m_origin.lon = 11.0;
    view.m_currentPos = view.m_origin;
    view.m_metricDepth = 1;
    view.m_genSet.m_contourIntervalSetting = 2; // 1 m
}

} // namespace

TEST_F(ChartViewTest, AMapJobStageWorksOnItsSnapshotAndHandsOverInOneStep) {
    WriteSetting("InternalMapSizeCBox", 0); // the smallest grid
    auto view = MakeView();
    FillBasin(*view);
    const int h = (view->m_gridSize - 1) / 2;

    // What the user-interface thread builds itself, for comparison.
    view->UpdateDepthLabels(contours::kRebuildScreenLabels);
    const CKvrDataArray expected = view->m_depthLabels;
    ASSERT_GT(expected.GetSize(), 0);
    view->UpdateDepthLabels(contours::kEmptyScreenLabels);
    view->m_bottomType.m_forceDepthGrid = 0;

    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    view->StartMapJobStage(MAPJOB_REDRAW, [&](MapJobSnapshot& job, const std::atomic<int>& stop) {
        started = true;
        while (!release.load()) std::this_thread::yield();
        EXPECT_NE(job.view.depthGrid, view->m_depthGrid.get()); // its own copy
        return mapjob::RebuildDepthLabels(job, stop);
    });

    // Meanwhile the user-interface thread changes the view's grid and reads it as painting
    // does; the stage's copy is not affected.
    while (!started.load()) std::this_thread::yield();
    {
        std::lock_guard lock(view->m_viewLock);
        (*view->m_depthGrid)[h][h] = 100;
        EXPECT_TRUE(view->m_depthLabels.empty());
    }
    release = true;
    for (int k = 0; k < 200 && view->m_mapJobBusy.load(); ++k) {
        std::lock_guard lock(view->m_viewLock);
        EXPECT_EQ((*view->m_depthGrid)[h][h], 100);
        const int n = view->m_depthLabels.GetSize();
        EXPECT_TRUE(n == 0 || n == expected.GetSize()); // never half built
    }
    view->WaitForMapJob();

    ASSERT_EQ(view->m_depthLabels.GetSize(), expected.GetSize());
    for (int k = 0; k < expected.GetSize(); ++k) {
        EXPECT_EQ(view->m_depthLabels[k].lat, expected[k].lat);
        EXPECT_EQ(view->m_depthLabels[k].depth, expected[k].depth);
    }
    EXPECT_GE(view->m_contentLabels.GetSize(), expected.GetSize());
    EXPECT_EQ(view->m_bottomType.m_forceDepthGrid, 1); // applied by the hand-over
    EXPECT_EQ(view->m_mapJobBusy.load(), 0);
}

TEST_F(ChartViewTest, APruneDuringAJobNeverBringsBackAnOlderList) {
    WriteSetting("InternalMapSizeCBox", 0);
    auto view = MakeView();
    FillBasin(*view);
    // A stage that hands over a list of its own while the user-interface thread keeps pruning:
    // whichever comes last, the job's labels are the ones left (the prune keeps labels more
    // than 5 m from the current position, as all of these are).
    CKvrDataArray mine(3);
    for (int k = 0; k < 3; ++k) {
        mine[k] = view->LocalToLatLon(view->m_origin, 50 + 20 * k, 0, 1);
        mine[k].depth = k;
    }
    view->m_depthLabels = CKvrDataArray(1, view->m_origin); // pruned away
    view->StartMapJobStage(MAPJOB_REDRAW, [&](MapJobSnapshot&, const std::atomic<int>&) {
        MapJobResults results;
        results.depthLabels = mine;
        return results;
    });
    while (view->m_mapJobBusy.load()) view->UpdateDepthLabels(contours::kPruneNearCurrentPos);
    view->WaitForMapJob();
    view->UpdateDepthLabels(contours::kPruneNearCurrentPos);
    ASSERT_EQ(view->m_depthLabels.GetSize(), 3);
    EXPECT_EQ(view->m_depthLabels[2].depth, 2.0);
}

TEST_F(ChartViewTest, ForceDepthGridIsClearedByATraceAndSetByALabelRebuild) {
    WriteSetting("InternalMapSizeCBox", 0);
    auto view = MakeView();
    FillBasin(*view);
    view->m_bottomType.m_forceDepthGrid = 1;
    CContourLineSet set;
    view->TraceContours(&set.points, &set.pointCounts, &set.levelCodes, 1, 0);
    EXPECT_EQ(view->m_bottomType.m_forceDepthGrid, 0);
    view->UpdateDepthLabels(contours::kRebuildScreenLabels);
    EXPECT_EQ(view->m_bottomType.m_forceDepthGrid, 1);
}

TEST_F(ChartViewTest, PumpingMessagesUnderTheViewLockIsRefused) {
    auto view = MakeView();
    view->PumpMessages();
    EXPECT_EQ(m_services->m_pumpCount, 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::lock_guard lock(view->m_viewLock);
    EXPECT_DEBUG_DEATH(view->PumpMessages(), "m_viewLock");
    EXPECT_EQ(m_services->m_pumpCount, 1);
}

TEST_F(ChartViewTest, AGriddingJobReadsTheViewsAreaSoundingsAndAChangeMeanwhileStaysOutOfIt) {
    WriteSetting("InternalMapSizeCBox", 0);
    auto view = MakeView();
    FillBasin(*view);
    CBvDataRes sounding;
    sounding.lat = view->m_origin.lat;
    sounding.lon = view->m_origin.lon;
    sounding.depth = 4.0f;
    for (int k = 0; k < 1000; ++k) view->m_dataRes.Add(sounding);
    const CBvDataRes* viewBlock = view->m_dataRes.Get().data();

    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    const CBvDataRes* jobBlock = nullptr;
    float firstDepth = 0;
    std::size_t count = 0;
    view->StartMapJobStage(MAPJOB_CREATE, [&](MapJobSnapshot& job, const std::atomic<int>&) {
        jobBlock = job.areaSoundings.Get().data();
        started = true;
        while (!release.load()) std::this_thread::yield();
        firstDepth = job.areaSoundings[0].depth;
        count = job.areaSoundings.size();
        return MapJobResults{};
    });
    while (!started.load()) std::this_thread::yield();
    // The view adds and changes soundings while the job reads them: the view gets a block of
    // its own, the job keeps the one it started with.
    {
        std::lock_guard lock(view->m_viewLock);
        view->m_dataRes.Edit()[0].depth = 9.0f;
        view->m_dataRes.Add(sounding);
    }
    release = true;
    view->WaitForMapJob();

    EXPECT_EQ(jobBlock, viewBlock); // the view's block itself, not a copy
    EXPECT_EQ(firstDepth, 4.0f);
    EXPECT_EQ(count, 1000u);
    EXPECT_NE(view->m_dataRes.Get().data(), viewBlock);
    EXPECT_EQ(view->m_dataRes[0].depth, 9.0f);
    EXPECT_EQ(view->m_dataRes.GetSize(), 1001);
}
