/*
 * Feeds single comma-separated lines to the chart view's two import parsers and checks which are
 * accepted and what they store.
 */
#include "chart_view_fixture.h"

TEST_F(ChartViewTest, ImportLineParsersReadTheSonarExports) {
    const auto view = MakeView();
    CBvData p;
    EXPECT_TRUE(
        view->ParseSonarCsvLine(QStringLiteral("0,10,T,2.0,T,12.5,,,,,,,T,0,0,,,,,,T,1500"), p));
    // Depth is converted from feet to metres: 2.0 * 0.3048 = 0.6096.
    EXPECT_FLOAT_EQ(p.depth, 0.6096f);
    EXPECT_EQ(p.attr, 1500);
    EXPECT_FALSE(view->ParseSonarCsvLine(QStringLiteral("0,10,F,2.0,T,12.5,,,,,,,T,0,0"), p));
    EXPECT_TRUE(
        view->ParseChannelCsvLine(QStringLiteral("Primary,200,0,10,T,10,T,9,,,T,0,0,5000"), p));
    EXPECT_FLOAT_EQ(p.depth, 3.048f);
    EXPECT_EQ(p.waterTemp, 9.0f);
    EXPECT_FALSE(
        view->ParseChannelCsvLine(QStringLiteral("Secondary,83,0,10,T,10,T,9,,,T,0,0,1"), p));
}
