#include "chart_view_fixture.h"

// The kernel members run on the view's own grids, settings and progress.
TEST_F(ChartViewTest, KernelMembersWorkOnTheViewsGrids) {
    auto view = MakeView();
    CMapGrid& work = *view->m_workGrid;
    CMapGrid& depth = *view->m_depthGrid;
    work.Fill(MAPGRID_EMPTY);

    view->RasterizeSegment(100, 100, 2.0, 104, 100, 3.0);
    EXPECT_EQ(work[100][100], 200);
    EXPECT_EQ(work[103][100], 275);
    EXPECT_EQ(work[104][100], MAPGRID_EMPTY);

    // A sloping plane around an empty cell: PlaneFill4 writes the plane's value into the depth grid.
    for (int a = -4; a <= 4; ++a)
        for (int b = -4; b <= 4; ++b)
            if (a != 0 || b != 0) work[500 + a][500 + b] = 10 * a + 20 * b + 300;
    view->PlaneFill4(500, 501, 500, 501);
    EXPECT_EQ(depth[500][500], 300);
    EXPECT_GE(view->m_jobProgress.load(), 0.30);
    EXPECT_LT(view->m_jobProgress.load(), 0.60);

    // Only hardness and vegetation have a bottom-type grid.
    view->m_hardnessGrid->Fill(MAPGRID_EMPTY);
    view->m_vegetationGrid->Fill(MAPGRID_EMPTY);
    view->SmoothBottomTypeGrid(3, 95, 110, 95, 110);
    EXPECT_EQ((*view->m_hardnessGrid)[100][100], MAPGRID_EMPTY);
    view->SmoothBottomTypeGrid(1, 95, 110, 95, 110);
    EXPECT_GE((*view->m_hardnessGrid)[100][100], 0);
    EXPECT_EQ((*view->m_vegetationGrid)[100][100], MAPGRID_EMPTY);
}

TEST_F(ChartViewTest, SmoothSettingSelectsTheSmoothWeightsAndRadius) {
    auto view = MakeView();
    view->m_genSet.m_smoothFast = 1;
    view->BuildSmoothingWeights();
    EXPECT_EQ(view->m_smoothRadius, 3);
    EXPECT_EQ(view->m_smoothWeights[0], 45311083);
    view->m_genSet.m_smoothFast = 0;
    view->BuildSmoothingWeights();
    EXPECT_EQ(view->m_smoothRadius, 2);
    EXPECT_EQ(view->m_smoothWeights[12], 425633);
}
