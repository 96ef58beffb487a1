#include "chart_view_fixture.h"

#include "app/chart_test_files.h"

#include <cmath>

namespace {

CBvData AreaAt(double east, double north) {
    CBvData r;
    r.lat = 58.0 + north * 180.0 / 20011992.0;
    r.lon = 12.0 + east * 180.0 / (std::cos(58.0 * 3.1416 / 180.0) * 20011992.0);
    r.depth = 2.0f;
    return r;
}

} // namespace

TEST_F(ChartViewTest, AreaDataFollowsTheShorelineSourceAndTheCommunityLayer) {
    // One sounding file and one shore-line file near the origin, in the view's active index.
    const QString soundings = m_dir.file(QStringLiteral("s.mvd"));
    testfiles::WriteMvd(soundings, {AreaAt(10, 10), AreaAt(-20, 5)});
    CBvDataArray line = {AreaAt(0, 0), AreaAt(30, 0), AreaAt(30, 30)};
    line[0].quality = 1001;
    CBvDataHeader h;
    h.recordType = 1;
    h.SetLineInfo(line[0].ToKvrData());
    testfiles::Bytes bytes;
    CArchive ar(bytes, CArchive::store);
    h.SerializeWithRecords(ar, line);
    ar.Close();
    const QString shore = m_dir.file(QStringLiteral("shore.mvd"));
    testfiles::WriteBytes(shore, bytes);

    auto view = MakeView();
    const QString index = m_dir.file(QStringLiteral("view.mvi"));
    ASSERT_TRUE(view->m_chartIndex.AddFileToIndex(index, soundings));
    ASSERT_TRUE(view->m_chartIndex.AddFileToIndex(index, shore));
    view->m_chartIndex.m_activePath = index;
    ASSERT_TRUE(view->m_chartIndex.ReadIndexFile());
    view->m_origin.lat = 58.0;
    view->m_origin.lon = 12.0;

    struct Case {
        int shorelineSource, community;
        int soundings, lines;
    };
    // Source 0 is the chart card: the index's shore lines give way to it (and the program's
    // chart-card layer has no card yet); the community layer replaces the files' soundings.
    for (const Case& c : {Case{1, 0, 2, 1}, Case{0, 0, 2, 0}, Case{1, 1, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.shorelineSource << c.community);
        view->m_genSet.m_shorelineSource = c.shorelineSource;
        view->m_genSet.m_showCommunity = c.community;
        view->LoadAreaData();
        EXPECT_EQ(view->m_dataRes.GetSize(), c.soundings);
        EXPECT_EQ(view->m_lineStarts.GetSize(), c.lines ? c.lines + 1 : 0);
        EXPECT_EQ(view->m_lineRecords.GetSize(), c.lines * 3);
    }
}
