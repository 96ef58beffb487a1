// The chart view's 3D renders: one through the map-job dispatcher, the hand-over into the hidden
// half of the bitmap pair, a failed image, a refused render, the three variants and the view's
// primitive members.
#include "view/chart_view_fixture.h"

#include "render/render3d.h"
#include "sonar/st_screen_buffer.h"

#include <QCoreApplication>
#include <mutex>

namespace {

// Fixture for 3D renders, which need no window paint. m_drawDC and m_mapDC form a pair, and
// m_imageInDrawDC says which one is shown: a successful render fills the other and flips the flag,
// a failed or refused one leaves it alone.
class ViewRender3D : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0); // 501 m and the margins
        m_view = MakeView();
        CKelvorPCView& v = *m_view;
        v.m_origin.lat = 57.0;
        v.m_origin.lon = 11.0;
        v.m_currentPos = v.m_origin;
        v.m_metricDepth = 1;
        v.m_metricLengths = 1;
        v.m_genSet.m_minDepth = 0;
        v.m_genSet.m_maxDepth = 20;
        v.m_genSet.m_res3D = 1;
        // Depth entries get red and green, scan entries blue, so a pixel's colour tells which
        // table it came from.
        for (int k = 0; k < 21; ++k) {
            v.m_depthColors.m_red[static_cast<std::size_t>(k)] = static_cast<uint8_t>(10 * k);
            v.m_depthColors.m_green[static_cast<std::size_t>(k)] = 100;
            v.m_scanColors.m_blue[static_cast<std::size_t>(k)] = static_cast<uint8_t>(10 * k);
        }
        // h is the middle index. An 81 x 81 patch around it holds a bowl, shallowest in the
        // centre, and the other cells stay empty at -1.
        const int n = v.m_gridSize, h = (n - 1) / 2;
        v.m_depthGrid->Fill(-1);
        for (int r = h - 40; r <= h + 40; ++r)
            for (int c = h - 40; c <= h + 40; ++c)
                (*v.m_depthGrid)[r][c] = 300 + (r - h) * (r - h) + (c - h) * (c - h) / 2;
        v.m_view3D = 1;
    }
    void TearDown() override {
        // The gate is static and would outlive the test that set it, refusing buffers in later
        // ones, so it is cleared even if an assertion ended the test early.
        CSTScreenBuffer::SetAllocationGateForTesting({});
        m_view.reset();
        ChartViewTest::TearDown();
    }
    // Counts pixels that differ from the white background; the mask drops the alpha byte so that
    // it can't affect the comparison.
    static int Painted(const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
        return n;
    }
    // Slot 4 holds the render's label.
    QString Label() {
        std::lock_guard lock(m_view->m_viewLock);
        return m_view->m_readoutTexts[4];
    }

    std::unique_ptr<CKelvorPCView> m_view;
};

} // namespace

TEST_F(ViewRender3D, ARenderJobFillsTheHiddenHalfAndShowsIt) {
    CKelvorPCView& v = *m_view;
    v.m_render3DBusy = 1;
    v.m_render3DPending = 1;
    v.RunMapJob(MAPJOB_RENDER);
    ASSERT_TRUE(v.WaitForMapJob(25000));
    // No event loop runs in the test, so anything the job has queued for this thread is delivered
    // here, before the flags are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(v.m_imageInDrawDC.load(), 1);
    EXPECT_EQ(v.m_drawDC.width(), v.m_gridSize);
    EXPECT_GT(Painted(v.m_drawDC), 10000);
    EXPECT_EQ(v.m_render3DBusy.load(), 0);
    EXPECT_EQ(v.m_render3DPending, 0);
    // 81 rows and columns with depths span 80 steps each way.
    EXPECT_EQ(Label(), QStringLiteral("R2-80x80m"));
    EXPECT_EQ(v.m_camera3D.quality, render3d::SizesOf(v.m_gridSize, 1).b);
    EXPECT_EQ(v.m_midDepth3D, (2700 + 300) / 2); // depths 300 to 300 + 1600 + 800
    // The middle depth 1500 less the shallowest 300.
    EXPECT_EQ(v.m_midAboveMin3D, 1200);

    // The next render draws into the other half and flips back.
    v.RunMapJob(MAPJOB_RENDER);
    ASSERT_TRUE(v.WaitForMapJob(25000));
    EXPECT_EQ(v.m_imageInDrawDC.load(), 0);
    // The data hasn't changed between the two jobs, so both halves must hold the same picture,
    // pixel for pixel.
    EXPECT_EQ(v.m_mapDC, v.m_drawDC);
}

TEST_F(ViewRender3D, AFailedImageKeepsThePreviousOne) {
    CKelvorPCView& v = *m_view;
    v.Render3DDepth();
    ASSERT_EQ(v.m_imageInDrawDC.load(), 1);
    // A deep copy, so that drawing into m_drawDC later can't alter what it is compared with.
    const QImage shown = v.m_drawDC.copy();
    const QImage hidden = v.m_mapDC;
    // Refuses a buffer of whatever size, so the job fails for lack of an image.
    CSTScreenBuffer::SetAllocationGateForTesting([](std::size_t) { return false; });
    v.m_render3DBusy = 1;
    v.m_genSet.m_res3D = 2;
    v.RunMapJob(MAPJOB_RENDER);
    ASSERT_TRUE(v.WaitForMapJob(25000));
    EXPECT_EQ(v.m_imageInDrawDC.load(), 1);
    EXPECT_EQ(v.m_drawDC, shown);
    EXPECT_EQ(v.m_mapDC.isNull(), hidden.isNull());
    EXPECT_EQ(v.m_render3DBusy.load(), 0);
}

TEST_F(ViewRender3D, NoRenderWithoutTheBitmapPair) {
    CKelvorPCView& v = *m_view;
    v.m_mapBitmapsOk = 0;
    v.m_render3DBusy = 1;
    v.Render3DDepth();
    // A refused render must clear the busy flag too, or the view would stay marked as rendering.
    EXPECT_EQ(v.m_render3DBusy.load(), 0);
    EXPECT_EQ(v.m_imageInDrawDC.load(), 0);
    EXPECT_TRUE(v.m_drawDC.isNull());
    EXPECT_TRUE(Label().isEmpty());
}

TEST_F(ViewRender3D, BottomTypeAndMosaicVariants) {
    CKelvorPCView& v = *m_view;
    const int n = v.m_gridSize;
    v.m_hardnessGrid->Fill(4000);
    v.m_activeGrid = v.m_hardnessGrid.get();
    v.m_bottomType.m_colorRangeMin = 0;
    v.m_bottomType.m_colorRangeMax = 100;
    v.m_bottomType.m_colors.m_green[8] = 77;
    v.Render3DBottomType();
    ASSERT_EQ(v.m_imageInDrawDC.load(), 1);
    EXPECT_GT(Painted(v.m_drawDC), 10000);

    v.m_sideScan.m_mosaicFactor = 2;
    // Two mosaic samples per grid step with shared ends: n grid points give (n - 1) * 2 + 1
    // samples a side.
    v.m_mosaicRows.assign(static_cast<std::size_t>((n - 1) * 2 + 1),
                          std::vector<uint8_t>(static_cast<std::size_t>((n - 1) * 2 + 1), 150));
    v.Render3DMosaic();
    EXPECT_EQ(v.m_sideScan.m_mosaicMeshStep, 4);
    // The bottom-type render took m_drawDC, so this second one lands in m_mapDC.
    ASSERT_EQ(v.m_imageInDrawDC.load(), 0);
    EXPECT_GT(Painted(v.m_mapDC), 10000);
}

TEST_F(ViewRender3D, PrimitiveMembersReadTheView) {
    CKelvorPCView& v = *m_view;
    CSTScreenBuffer image;
    ASSERT_TRUE(image.Create(v.m_gridSize, v.m_gridSize, 0xFFFFFF));
    // The corners split into two triangles: the first three points, and (10, 10), (30, 40), (0,
    // 0).
    const render3d::Quad q{{IntPoint{10, 10}, IntPoint{40, 12}, IntPoint{30, 40}, IntPoint{}}};
    v.FillTriangle3D(image, q, 0, -1, 5, 0, 1, 0.0, 0.0);
    // Entry 5 has red 5 * 10 = 50 (0x32) and green 100 (0x64); blue was never set.
    EXPECT_EQ(image.Pixel(28, 20), 0x326400u); // depth entry 5
    v.DrawThickLine3D(image, 50, 50, 50, 60, 1, 2, 3);
    EXPECT_EQ(image.Pixel(51, 55), 0x010203u);
    render3d::ShadeLight light;
    light.weightUp = -1.0;
    light.upSquared = 1.0;
    v.m_genSet.m_nightMode = 1;
    v.ShadeDepthTriangleA(image, q, 1, 500, 500, 500, 1, light);
    // At x = 13 the second triangle spans roughly y 14.5 to 17.3, so (13, 16) is inside it and
    // outside the first. 0xFEFEFE is one below the buffer's white, which tells a painted pixel
    // from bare background.
    EXPECT_EQ(image.Pixel(13, 16), 0xFEFEFEu); // the second triangle, facing away at night
}
