// The chart view's gathering and bottom-type members on the view's own records and grids.
#include "engine/coordinates.h"

#include "chart_view_fixture.h"

namespace {

CBvDataRes ViewGatheringSounding(const CKvrData& origin, double xDm, double yDm, float depth,
                                 float hardness) {
    // Offsets are turned into a position here and gathering turns them back, so the sounding at
    // (20, 10) must return as xy (20, 10).
    const CKvrData p = coords::LocalToLatLon(origin, xDm, yDm, 10);
    CBvDataRes r;
    r.lat = p.lat;
    r.lon = p.lon;
    r.depth = depth;
    r.hardness = hardness;
    return r;
}

} // namespace

TEST_F(ChartViewTest, GatheringUsesTheCorrectionInForceAndBottomTypesTheViewsGrids) {
    auto view = MakeView();
    view->m_origin.lat = 57.0;
    view->m_origin.lon = 11.0;
    view->m_dataRes.Add(ViewGatheringSounding(view->m_origin, 0, 0, 0.3f, 4.0f));
    view->m_dataRes.Add(ViewGatheringSounding(view->m_origin, 20, 10, 2.0f, 6.0f));
    view->m_tideCorr.m_mode = 1;
    view->m_tideCorr.m_currentLevel = -0.5;

    view->GatherSoundings();
    ASSERT_EQ(view->m_jobPoints.Size(), 2);
    // 0.3 with the level of -0.5 would be -0.2, and is held at exactly zero; 2.0 becomes 1.5.
    EXPECT_EQ(view->m_jobPoints.depth[0], 0.0);
    EXPECT_DOUBLE_EQ(view->m_jobPoints.depth[1], 1.5);
    EXPECT_EQ(view->m_jobPoints.xy[1], (IntPoint{20, 10}));
    EXPECT_DOUBLE_EQ(view->m_tideCorr.m_appliedLevel, -0.5); // the grid will hold it

    // The middle index of the grid, where the origin's sounding lies. The active window reaches
    // ten cells to each side of it.
    const int h = (view->m_gridSize - 1) / 2;
    view->m_activeWindow = ActiveWindow{h - 10, h + 10, h - 10, h + 10};
    for (int i = h - 10; i < h + 10; ++i)
        for (int j = h - 10; j < h + 10; ++j) (*view->m_depthGrid)[i][j] = 100;
    EXPECT_EQ(view->GridBottomType(1), 1);
    // The grid holds hardness times 100, so a value between the soundings' 4.0 and 6.0 lies within
    // 400 to 600.
    EXPECT_GE((*view->m_hardnessGrid)[h][h], 400);
    EXPECT_LE((*view->m_hardnessGrid)[h][h], 600);
    // Twenty cells from the middle is outside the active window, so the cell stays without a
    // value.
    EXPECT_EQ((*view->m_hardnessGrid)[h + 20][h], -1);
    EXPECT_EQ(view->GridBottomType(2), 0); // no vegetation values
}
