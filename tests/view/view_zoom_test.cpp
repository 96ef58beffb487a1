/*
 * Checks how the view applies the zoom rules to its own state. With a valid origin the zoom
 * commands move m_zoomStep, and without one they move the background map's scale in
 * m_bkgMapArea.aux1. The remaining tests cover the fits and the pan back to the origin, with
 * timers and repaints observed through m_services.
 */
#include "chart_view_fixture.h"

#include "engine/coordinates.h"

namespace {

class ViewZoomTest : public ChartViewTest {};

} // namespace

TEST_F(ViewZoomTest, ChartZoomFollowsTheLadderAndTheMosaic) {
    auto view = MakeView();
    view->m_originValid = 1;
    // The key 15 is a timer number and has nothing to do with the zoom step of 15 below.
    m_services->m_timers[15] = 500; // the hover read-out
    view->m_hoverShown = 1;
    view->m_zoomStep = 15;
    view->OnZoomIn();
    EXPECT_EQ(view->m_zoomStep, 15); // mosaic hidden
    EXPECT_EQ(view->m_hoverShown, 0);
    EXPECT_EQ(m_services->m_timers.count(15), 0u);
    // Taken after the first zoom, so the three calls that follow account for the + 3, including
    // the one that stays at 4.
    const int repaints = m_services->m_invalidateCount;
    view->m_sideScan.m_mosaicShown = 1;
    view->m_sideScan.m_mosaicFactor = 16;
    view->OnZoomIn();
    EXPECT_EQ(view->m_zoomStep, 8);
    view->OnZoomIn();
    EXPECT_EQ(view->m_zoomStep, 4);
    view->OnZoomIn();
    EXPECT_EQ(view->m_zoomStep, 4);
    EXPECT_EQ(m_services->m_invalidateCount, repaints + 3); // the ends only repaint
    view->m_zoomStep = 3000;
    view->OnZoomOut();
    EXPECT_EQ(view->m_zoomStep, 3000);
    view->m_zoomStep = 4;
    view->OnZoomOut();
    EXPECT_EQ(view->m_zoomStep, 8);
}

TEST_F(ViewZoomTest, WithoutAnOriginTheBackgroundMapZooms) {
    auto view = MakeView();
    view->m_originValid = 0;
    view->m_genSet.m_showCommunity = 1;
    view->m_zoomStep = 60;
    view->m_bkgMapArea.aux1 = 8192;
    // If a step is a factor of two, 11 lead from 8192 to 4 and 13 from there to 32768, so twenty
    // calls run into either end.
    for (int i = 0; i < 20; ++i) view->OnZoomIn();
    EXPECT_EQ(view->m_bkgMapArea.aux1, 4);
    EXPECT_EQ(view->m_zoomStep, 60);
    EXPECT_EQ(m_services->m_timers.at(8), 1000u); // community tiles sync below 3000
    for (int i = 0; i < 20; ++i) view->OnZoomOut();
    EXPECT_EQ(view->m_bkgMapArea.aux1, 32768);
    EXPECT_EQ(m_services->m_timers.count(8), 0u);
}

TEST_F(ViewZoomTest, FitsAndTileZoomUseTheViewsState) {
    auto view = MakeView();
    view->m_nominalSize = 2001;
    view->OnSize(0, 1000, 700);
    view->FitZoomToWindow();
    // 2001 * 120 / 700 gives 343, and the next rung up is 480.
    EXPECT_EQ(view->m_zoomStep, 480);

    view->m_bkgMapArea.depth = 1.5; // metres per pixel
    // The area record lends its fields here: attr is the width and quality the height in pixels.
    view->m_bkgViewArea.attr = 400;
    view->m_bkgViewArea.quality = 300;
    view->FitZoomToBackground();
    EXPECT_EQ(view->m_zoomStep, 120);

    view->m_origin.lat = 45.0;
    view->m_zoomStep = 3000;
    view->UpdateTileZoom();
    // 3000 / 120 = 25, divided by cos 45 is about 35.4, and the next power of two is 64.
    EXPECT_EQ(view->m_bkgMapArea.aux1, 64);
}

TEST_F(ViewZoomTest, PanToMapCenterBringsTheOriginToTheWindowCentre) {
    auto view = MakeView();
    view->m_originValid = 1;
    view->m_origin.lat = 58.0;
    view->m_origin.lon = 12.0;
    view->m_currentPos = coords::LocalToLatLon(view->m_origin, 300, -200, 1); // 300 m E, 200 m N
    view->m_genSet.m_courseUp3D = 1;
    view->m_heading = 47.6f;

    view->OnPanToMapCenter();
    EXPECT_EQ(view->m_browseMode, 1);
    // The heading of 47.6 loses its fraction rather than being rounded to 48.
    EXPECT_EQ(view->m_panRotation, 47);
    EXPECT_EQ(view->m_panOffset, (IntPoint{-300, 200}));
    const CKvrData centre =
        view->LocalToLatLon(view->m_panRef, view->m_panOffset.x, view->m_panOffset.y, 1);
    EXPECT_EQ(view->LatLonToLocal(centre, view->m_origin, 1), (IntPoint{0, 0}));

    // Panned elsewhere, the offset is corrected from the window centre.
    view->m_panOffset = IntPoint{-250, 260};
    view->m_panRotation = 5;
    view->PanToMapCenter();
    EXPECT_EQ(view->m_panRotation, 5);
    EXPECT_EQ(view->m_panOffset, (IntPoint{-300, 200}));
}
