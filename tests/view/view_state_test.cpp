// The initial values of the view's state structs.
#include "view/view_display_state.h"
#include "view/view_input_state.h"
#include "view/view_live_state.h"
#include "view/view_map_state.h"
#include "view/view_start_page_state.h"

#include <gtest/gtest.h>
#include <memory>

TEST(ViewState, DefaultStructsHoldTheInitialValues) {
    const ViewDisplayState display;
    // Five display flags checked by their sum, 5 when each of them is 1. On a failure the sum does
    // not say which flag was off.
    EXPECT_EQ(display.m_showTrack + display.m_showScale + display.m_showGrid +
                  display.m_showWaypoints + display.m_showShoreLine,
              5);
    EXPECT_EQ(display.m_showSurveyGrid, 0);
    EXPECT_EQ(display.m_showMap, 0);
    EXPECT_EQ(display.m_zoomStep, 60);
    EXPECT_EQ(display.m_chartAlpha, 255);
    EXPECT_EQ(display.m_layerAlpha, 255);
    EXPECT_EQ(display.m_scanHdFlag, 1);

    const ViewInputState input;
    EXPECT_EQ(input.m_pendingEditIndex, -1);
    EXPECT_EQ(input.m_toolMode, 0);
    EXPECT_EQ(input.m_gamepadRun, 0);

    const ViewLiveState live;
    EXPECT_EQ(live.m_logging, 1);
    // Exact comparison works here, since 57.0 and 11.0 have exact binary values. The map state
    // below starts from the same position.
    EXPECT_EQ(live.m_currentPos.lat, 57.0);
    EXPECT_EQ(live.m_currentPos.lon, 11.0);

    const ViewStartPageState start;
    // The panel's page, hover and position fields all start at -1, while the fade starts at 0.
    for (int v : {start.m_panelPage, start.m_panelHover, start.m_panelLeft, start.m_panelTop,
                  start.m_panelRightX, start.m_panelRightTop})
        EXPECT_EQ(v, -1);
    EXPECT_EQ(start.m_panelFade, 0);
    EXPECT_EQ(start.m_startPicture, 1);

    const auto map = std::make_unique<ViewMapState>();
    EXPECT_EQ(map->m_gridMargin, 30);
    // A new map state counts as outdated although no job is running yet.
    EXPECT_EQ(map->m_mapOutdated, 1);
    EXPECT_EQ(map->m_mapJobBusy, 0);
    EXPECT_EQ(map->m_jobProgress, 0.0);
    EXPECT_EQ(map->m_closing, 0);
    EXPECT_EQ(map->m_origin.lat, 57.0);
    EXPECT_EQ(map->m_gridOrigin.lon, 11.0);
    EXPECT_TRUE(map->m_jobStatusText.isEmpty());
    // The grid pointer starts as null, so a grid has to be provided before any cell is read.
    EXPECT_EQ(map->m_depthGrid, nullptr);
}
