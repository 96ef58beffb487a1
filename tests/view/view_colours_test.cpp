/*
 * Checks which colour tables a chart view holds once it is made and after another scale is picked,
 * and how a value turns into a colour class. The custom file and the setting are written first
 * because the view takes both while it is being made. The class test sets ranges and unit directly
 * on the view.
 */
#include "chart_view_fixture.h"

#include "render/color_scale.h"

#include <QFile>

// The view's colour members reach the tables through the application's data folder.
TEST_F(ChartViewTest, ColourTablesComeFromTheProfileAndTheDataFolder) {
    QFile custom(DataFolder() + QStringLiteral("mvcolors1.txt"));
    ASSERT_TRUE(custom.open(QIODevice::WriteOnly));
    custom.write("Custom depth\n");
    for (int i = 0; i < 21; ++i)
        custom.write(QByteArray::number(i) + "," + QByteArray::number(2 * i) + ",7\n");
    custom.close();

    WriteSetting("ColorMap", 6); // "Custom 1"
    auto view = MakeView();
    EXPECT_EQ(view->m_depthColors.m_red[20], 20);
    EXPECT_EQ(view->m_depthColors.m_green[20], 40);
    EXPECT_EQ(view->m_depthColors.m_blue[0], 7);
    // No water-temperature file: the built-in table.
    EXPECT_EQ(view->m_waterTempColors, render::WaterTempFallbackTable());

    view->SelectDepthColorScale(1);
    EXPECT_EQ(view->m_depthColors, render::DepthTable(1));
    view->SelectBottomColorScale(2);
    EXPECT_EQ(view->m_bottomType.m_colors, render::HardnessTable(2));
    EXPECT_EQ(view->m_bottomType.m_hardnessColors, render::HardnessTable(2));
    view->SelectScanColorScale(3);
    EXPECT_EQ(view->m_scanColors, render::ScanTable(3));
}

TEST_F(ChartViewTest, ClassFunctionsUseTheViewsRangesAndUnits) {
    auto view = MakeView();
    view->m_metricDepth = 1;
    view->m_genSet.m_minDepth = 0;
    view->m_genSet.m_maxDepth = 30;
    EXPECT_EQ(view->GetColorClass(1, 1.5), 1);
    // The upper end falls in the last class: 30 / 30 * 20 gives 20, held to 19.
    EXPECT_EQ(view->GetColorClass(1, 30.0), 19);
    view->m_bottomType.m_colorRangeMin = 0;
    view->m_bottomType.m_colorRangeMax = 100;
    EXPECT_EQ(view->GetColorClass(0, 50.0), 10);
    view->m_metricDepth = 0; // feet: 3 m is 9.8 ft
    // The 0 to 30 range counts in the shown unit: 9.84 / 30 * 20 = 6.56, so class 6, where metres
    // would give class 2.
    EXPECT_EQ(view->GetColorClass(1, 3.0), 6);
}
