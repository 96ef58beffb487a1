#include "chart_view_fixture.h"

#include "engine/contour_line_set.h"
#include "engine/depth_labels.h"

#include <cmath>

namespace {
// A round basin, 8 m deep in the middle, over the view's depth grid around its centre.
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
}
} // namespace

TEST_F(ChartViewTest, ContourMembersTraceAndPickOnTheViewsGrids) {
    auto view = MakeView();
    view->m_origin.lat = 57.0;
    view->m_origin.lon = 11.0;
    view->m_metricDepth = 1;
    view->m_genSet.m_contourIntervalSetting = 2; // 1 m
    view->m_genSet.m_isoLines2D = 1;
    FillBasin(*view);

    CContourLineSet set;
    view->TraceContours(&set.points, &set.pointCounts, &set.levelCodes, 1, 0);
    EXPECT_GE(set.GetLineCount(), 7); // one ring per metre from 1 to 7 m
    for (int code : set.levelCodes) EXPECT_EQ(code % 2, 0);

    // A click 50 m east of the centre (4 m deep) picks the 4 m ring and shows it.
    CKvrData click = view->LocalToLatLon(view->m_origin, 50, 0, 1);
    EXPECT_TRUE(view->PickContourAtPosition(click));
    EXPECT_EQ(view->m_contourSelected, 1);
    ASSERT_GT(view->m_selectedContour.GetSize(), 2);
    EXPECT_DOUBLE_EQ(view->m_selectedContour[0].depth, 4.0);

    // A click on an empty cell hides the selection again.
    click = view->LocalToLatLon(view->m_origin, 200, 0, 1);
    EXPECT_TRUE(view->PickContourAtPosition(click));
    EXPECT_EQ(view->m_contourSelected, 0);

    // The screen labels are rebuilt from the depth contours and emptied again.
    view->UpdateDepthLabels(contours::kRebuildScreenLabels);
    EXPECT_GT(view->m_depthLabels.GetSize(), 0);
    view->UpdateDepthLabels(contours::kEmptyScreenLabels);
    EXPECT_EQ(view->m_depthLabels.GetSize(), 0);
}
