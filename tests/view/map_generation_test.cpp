// The gridding and filter jobs through the view: a small lake surveyed in tracks inside a loop
// shore line becomes a map on the worker while the user-interface thread keeps reading.
#include "chart_view_fixture.h"

#include "engine/coordinates.h"
#include "engine/map_image.h"
#include "render/color_class.h"

#include <QCoreApplication>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {

constexpr double kLakeRadius = 150.0; // metres
constexpr double kShoreRadius = 160.0;

double LakeDepth(double x, double y) {
    return 0.5 + 12.0 * (1.0 - (x * x + y * y) / (kLakeRadius * kLakeRadius));
}

// North-south tracks 15 m apart, a sounding every 3 m, inside the lake.
void Survey(CKelvorPCView& view) {
    for (int x = -140; x <= 140; x += 15) {
        const double half = std::sqrt(kLakeRadius * kLakeRadius - x * x) - 2;
        for (double y = -half; y <= half; y += 3) {
            const CKvrData p = coords::LocalToLatLon(view.m_origin, x * 10.0, y * 10.0, 10);
            CBvDataRes r;
            r.lat = p.lat;
            r.lon = p.lon;
            r.depth = static_cast<float>(LakeDepth(x, y));
            r.hardness = 2.5f;
            view.m_dataRes.Add(r);
        }
    }
}

// A closed shore around the lake, clockwise on the chart: water to the right.
void ShoreLoop(CKelvorPCView& view) {
    view.m_lineStarts.Add(view.m_lineRecords.GetSize());
    for (int k = 0; k < 72; ++k) {
        const double a = k * 5.0 * 3.14159265358979 / 180.0;
        const CKvrData p = coords::LocalToLatLon(view.m_origin, kShoreRadius * 10 * std::cos(a),
                                                 kShoreRadius * 10 * std::sin(a), 10);
        CBvDataLev1 r;
        r.lat = p.lat;
        r.lon = p.lon;
        r.depth = 0.0f;
        r.quality = k == 0 ? 1004 : 0;
        view.m_lineRecords.Add(r);
    }
    view.m_lineStarts.Add(view.m_lineRecords.GetSize());
}

void Configure(CKelvorPCView& view) {
    view.m_origin.lat = 57.0;
    view.m_origin.lon = 11.0;
    view.m_metricDepth = 1;
    view.m_genSet.m_minDepth = 0;
    view.m_genSet.m_maxDepth = 15;
    view.m_genSet.m_useShoreLine = 1;
    view.m_genSet.m_isoLines2D = 0;
    view.m_genSet.m_blackIsoLines = 0;
    view.m_genSet.m_fillLimitSetting = 0;
    view.m_genSet.m_extrapRange = 2;
    view.m_genSet.m_smoothFast = 1;
    view.m_genSet.m_preFilter = 0;
    view.m_genSet.m_mapDecimate = 0;
    view.m_genSet.m_mapRangeLimit = 0;
    view.BuildSmoothingWeights();
}

int32_t CellAtMetres(const CKelvorPCView& view, int x, int y) {
    const int h = (view.m_gridSize - 1) / 2;
    return (*view.m_depthGrid)[h + x][h + y];
}

} // namespace

TEST_F(ChartViewTest, TheGriddingJobMakesTheLakeMapAndShowsItInOneStep) {
    WriteSetting("InternalMapSizeCBox", 0); // 501 m and the margins
    auto view = MakeView();
    ASSERT_EQ(view->m_gridSize, 561);
    Configure(*view);
    Survey(*view);
    ShoreLoop(*view);
    view->m_genSet.m_tilt = 933; // the stage report
    const CBvDataLev1Array lines = view->m_lineRecords;
    const CArray<int> starts = view->m_lineStarts;
    const int before = view->m_imageInDrawDC.load();

    view->StartGriddingJob();
    // Painting meanwhile: the lines, the grid and the shown bitmap under the lock, unchanged
    // until the hand-over.
    int reads = 0;
    while (view->m_mapJobBusy.load()) {
        std::lock_guard lock(view->m_viewLock);
        ASSERT_EQ(view->m_lineRecords.GetSize(), lines.GetSize());
        ASSERT_EQ(view->m_lineStarts.GetSize(), starts.GetSize());
        const QImage& shown = view->m_imageInDrawDC.load() ? view->m_drawDC : view->m_mapDC;
        if (!shown.isNull() && view->m_imageInDrawDC.load() == before) {
            ASSERT_EQ(shown.pixel(280, 280), mapimage::kWhite);
        }
        ++reads;
    }
    view->WaitForMapJob();
    EXPECT_GT(reads, 0);

    // The map: deep in the middle, shallow toward the shore, nothing beyond the shore line.
    EXPECT_NEAR(CellAtMetres(*view, 0, 0), 1250, 100);
    EXPECT_NEAR(CellAtMetres(*view, 100, 0), 100 * LakeDepth(100, 0), 120);
    EXPECT_GE(CellAtMetres(*view, 0, 150), 0);  // extrapolated up to the shore
    EXPECT_EQ(CellAtMetres(*view, 0, 165), -1); // beyond it: land
    EXPECT_EQ(CellAtMetres(*view, -170, 0), -1);
    EXPECT_EQ(CellAtMetres(*view, 120, 120), -1); // 170 m out on the diagonal
    EXPECT_EQ(view->m_lineRecords.GetSize(), lines.GetSize());
    for (int i = 0; i < lines.GetSize(); ++i) ASSERT_EQ(view->m_lineRecords[i].lat, lines[i].lat);

    // The window fits the data; the bottom types and labels came with it.
    const ActiveWindow w = view->m_activeWindow;
    const int h = (view->m_gridSize - 1) / 2;
    EXPECT_GT(w.firstRow, h - 170);
    EXPECT_LT(w.rowEnd, h + 170);
    EXPECT_EQ(view->m_hardnessValid, 1);
    EXPECT_EQ(view->m_vegetationValid, 0);
    EXPECT_EQ((*view->m_hardnessGrid)[h][h], 250);
    EXPECT_EQ(view->m_activeGrid, view->m_hardnessGrid.get());
    EXPECT_GT(view->m_depthLabels.GetSize(), 0);

    // The full repaint flipped the pair; each pixel shows its cell's class.
    EXPECT_EQ(view->m_imageInDrawDC.load(), 1 - before);
    const QImage& shown = view->m_imageInDrawDC.load() ? view->m_drawDC : view->m_mapDC;
    ASSERT_EQ(shown.width(), view->m_gridSize);
    for (int x = 0; x < view->m_gridSize; x += 3)
        for (int y = 0; y < view->m_gridSize; y += 3) {
            const int32_t v = (*view->m_depthGrid)[x][y];
            const bool inside = x >= w.firstRow && x < w.rowEnd && y >= w.firstCol && y < w.colEnd;
            const uint32_t expected =
                v >= 0 && inside
                    ? mapimage::PixelOf(view->m_depthColors, view->GetColorClass(1, v / 100.0))
                    : mapimage::kWhite;
            ASSERT_EQ(shown.pixel(x, y), expected) << x << "," << y;
        }

    // The stage report reaches the user-interface thread once it handles its events.
    QCoreApplication::processEvents();
    const auto& shownMessages = m_services->m_prompts.Messages();
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_TRUE(shownMessages[0].text.startsWith(QStringLiteral("Data prep: \t")));
    EXPECT_EQ(shownMessages[0].text.count(QStringLiteral("\r\n")), 12);

    // Without the shore line the extrapolation reaches past it.
    view->m_genSet.m_useShoreLine = 0;
    view->m_genSet.m_tilt = 0;
    view->StartGriddingJob();
    view->WaitForMapJob();
    EXPECT_GE(CellAtMetres(*view, 0, 165), 0);
    EXPECT_EQ(view->m_imageInDrawDC.load(), before);
}

TEST_F(ChartViewTest, AJobWithoutSoundingsEndsNormallyAndTheFilterJobLeavesAnEmptyGrid) {
    WriteSetting("InternalMapSizeCBox", 0);
    auto view = MakeView();
    Configure(*view);
    view->m_genSet.m_tilt = 932; // total time as debug text
    view->StartGriddingJob();
    view->WaitForMapJob();
    bool number = false;
    view->m_debugText.toInt(&number);
    EXPECT_TRUE(number);
    EXPECT_LE(view->m_activeWindow.rowEnd, view->m_activeWindow.firstRow); // nothing to show
    EXPECT_EQ(view->m_imageInDrawDC.load(), 1);
    EXPECT_EQ(view->m_drawDC.pixel(280, 280), mapimage::kWhite);

    (*view->m_depthGrid)[300][300] = -5; // a mark, not data
    view->m_activeWindow = ActiveWindow{30, 531, 30, 531};
    view->StartFilterJob();
    view->WaitForMapJob();
    EXPECT_EQ((*view->m_depthGrid)[300][300], -5);
    EXPECT_EQ((*view->m_depthGrid)[280][280], -1);
    EXPECT_EQ(view->m_imageInDrawDC.load(), 0); // repainted and flipped again
}

TEST_F(ChartViewTest, ARepaintJobPaintsTheShownBottomTypeLayerFromItsOwnCopy) {
    WriteSetting("InternalMapSizeCBox", 0);
    auto view = MakeView();
    Configure(*view);
    view->m_depthGrid->Fill(500);
    view->m_hardnessGrid->Fill(MAPGRID_EMPTY);
    for (int i = 100; i < 200; ++i)
        for (int j = 100; j < 200; ++j) (*view->m_hardnessGrid)[i][j] = 100 * (i - 100) / 5;
    view->m_activeGrid = view->m_hardnessGrid.get();
    view->m_bottomType.m_displayLayer = 1;
    view->m_bottomType.m_colorRangeMin = 0;
    view->m_bottomType.m_colorRangeMax = 20;
    view->m_bottomType.m_colors = render::HardnessTable(1);
    view->m_activeWindow = ActiveWindow{50, 250, 50, 250};
    CMapGrid* const before = view->m_hardnessGrid.get();

    view->StartRepaintJob();
    view->WaitForMapJob();
    const QImage& shown = view->m_imageInDrawDC.load() ? view->m_drawDC : view->m_mapDC;
    for (const int i : {100, 150, 199}) {
        const int32_t v = (*view->m_hardnessGrid)[i][150];
        EXPECT_EQ(shown.pixel(i, 150),
                  mapimage::PixelOf(view->m_bottomType.m_colors, view->GetColorClass(0, v / 100.0)))
            << i;
    }
    EXPECT_EQ(shown.pixel(60, 60), mapimage::kWhite); // no hardness there
    EXPECT_EQ(view->m_hardnessGrid.get(), before);    // the view's grids stay in place
    EXPECT_EQ(view->m_activeGrid, before);

    // Painted in depth colours when asked.
    view->m_bottomType.m_bottomDepthColours = 1;
    view->StartRepaintJob();
    view->WaitForMapJob();
    const QImage& again = view->m_imageInDrawDC.load() ? view->m_drawDC : view->m_mapDC;
    EXPECT_EQ(again.pixel(60, 60),
              mapimage::PixelOf(view->m_depthColors, view->GetColorClass(1, 5.0)));
}
