// The pieces of the chart-card content update that need no view: the card's label thinning,
// the batch tiles over an outline or a cloud of soundings, and the progress dialog with the
// library's progress callback.
#include "layers/batch_mng.h"
#include "layers/bvud_wait.h"
#include "layers/content_labels.h"

#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include <vector>

namespace {

// Sets position and depth only; a test that needs a box adds `aux1` and `aux2` itself.
CKvrData Point(double lat, double lon, double depth = 0.0) {
    CKvrData p;
    p.lat = lat;
    p.lon = lon;
    p.depth = depth;
    return p;
}

// Depths 0..250 that pass, worked out from the card's spacing rules independently.
std::set<int> Passing(bool metric, int mode) {
    // A mode outside 0..3 matches no branch, so `pass` stays false and the set comes back empty.
    std::set<int> out;
    for (int d = 0; d <= 250; ++d) {
        bool pass = false;
        if (!metric) {
            // The step widens with depth: every value to 49, multiples of 5 to 149, of 10 to 199,
            // of 20 beyond. So 145 passes, 165 does not, 170 does, 210 does not and 220 does.
            if (mode == 0) pass = d <= 49 || (d <= 149 ? d % 5 == 0 : d <= 199 ? d % 10 == 0 : d % 20 == 0);
            if (mode == 1) pass = d <= 150 ? d % 3 == 0 : d % 6 == 0;
            if (mode == 2) pass = d % 5 == 0;
            if (mode == 3) pass = d % 10 == 0;
        } else {
            // The metric limits apply to quarters of a unit, which keeps the arithmetic whole. In
            // mode 0 a depth of 14 gives q = 56 and passes, 15 gives 60 and passes as a multiple
            // of 5, 16 gives 64 and fails.
            const int q = 4 * d;
            if (mode == 0) pass = q <= 59 || (q <= 159 ? q % 5 == 0 : q <= 199 ? q % 10 == 0 : q % 20 == 0);
            if (mode == 1) pass = q <= 200 ? q % 4 == 0 : q % 8 == 0;
            if (mode == 2) pass = q % 8 == 0;
            if (mode == 3) pass = q % 12 == 0;
        }
        if (pass) out.insert(d);
    }
    return out;
}

} // namespace

TEST(ContentLabels, ThinningOverDepthsUnitsAndModes) {
    for (bool metric : {false, true}) {
        // 4 and -1 lie just outside the valid modes on either side.
        for (int mode : {0, 1, 2, 3, 4, -1}) {
            std::set<int> got;
            for (int d = 0; d <= 250; ++d)
                if (contentlabels::LabelPasses(d, metric, mode)) got.insert(d);
            // Comparing whole sets catches a depth wrongly let through as well as one wrongly
            // dropped.
            EXPECT_EQ(got, Passing(metric, mode)) << "metric " << metric << " mode " << mode;
            // Checked directly, so that emptiness does not rest on `Passing` alone.
            if (mode > 3 || mode < 0) {
                EXPECT_TRUE(got.empty());
            }
        }
    }
    // The rules' own landmarks.
    EXPECT_TRUE(contentlabels::LabelPasses(60, false, 0));
    EXPECT_FALSE(contentlabels::LabelPasses(61, false, 0));
    for (int d = 0; d <= 49; ++d) EXPECT_TRUE(contentlabels::LabelPasses(d, false, 0)) << d;
    EXPECT_TRUE(contentlabels::LabelPasses(15, true, 0)); // q = 60
    EXPECT_FALSE(contentlabels::LabelPasses(165, false, 0));
    EXPECT_TRUE(contentlabels::LabelPasses(170, false, 0));
    EXPECT_FALSE(contentlabels::LabelPasses(210, false, 0));
    EXPECT_TRUE(contentlabels::LabelPasses(220, false, 0));
}

// --- Tiles ------------------------------------------------------------------------------------

TEST(BatchTiles, TileSizeBelowHundredGivesNone) {
    CBatchMng batch;
    // The box is given by two opposite corners: `lat` and `lon` hold the north-west one, `aux1`
    // the east longitude and `aux2` the south latitude.
    CKvrData box = Point(45.02, 10.0);
    box.aux1 = 10.03;
    box.aux2 = 45.0;
    batch.SetCornerArea(box);
    batch.m_tileSize = 99;
    EXPECT_EQ(batch.MakeTiles(), 0);
    EXPECT_EQ(batch.m_tiles.GetSize(), 0);
}

TEST(BatchTiles, BoxOfTwoByThreeHundredthsAtFortyFiveNorthGivesTwoByTwo) {
    CBatchMng batch;
    CKvrData box = Point(45.02, 10.0);
    box.aux1 = 10.03;
    box.aux2 = 45.0;
    ASSERT_EQ(batch.SetCornerArea(box), 1);
    // Four corners and one more entry, the same count a closed four-point outline has.
    ASSERT_EQ(batch.m_corners.GetSize(), 5);
    batch.m_tileSize = 2001;
    ASSERT_EQ(batch.MakeTiles(), 4);
    // Centres one step (1991 m) apart, around the box's middle.
    std::set<std::pair<long, long>> centres;
    // Offsets from the middle are rounded to 1e-5 degree, about a metre of latitude, so that
    // floating-point noise cannot split or hide a centre.
    for (int i = 0; i < 4; ++i) {
        const CKvrData& t = batch.m_tiles[i];
        centres.insert({std::lround((t.lat - 45.01) * 1e5), std::lround((t.lon - 10.015) * 1e5)});
    }
    // Two rows lie half a step either side of the middle: 995.5 m over a meridian of 20011992 m
    // per 180 degrees is 0.00895 degree, or 895 here.
    const long dLat = std::lround(1991.0 / 2 * 180.0 / 20011992.0 * 1e5);
    EXPECT_EQ(centres.size(), 4u);
    // The set sorts by latitude first, so its first entry is in the southern row and its last in
    // the northern one.
    EXPECT_EQ(centres.begin()->first, -dLat);
    EXPECT_EQ(centres.rbegin()->first, dLat);
}

TEST(BatchTiles, SoundingsTakeOnlyTilesHoldingPoints) {
    CBatchMng batch;
    // Twelve soundings: ten in a cluster near the south-west corner, two at the north-east.
    std::vector<CKvrData> points;
    // The cluster spans only about 10 m, while the whole cloud is over 3 km each way, so most of
    // the extent holds no sounding.
    for (int i = 0; i < 10; ++i) points.push_back(Point(45.0 + i * 1e-5, 10.0 + i * 1e-5, 3.0));
    points.push_back(Point(45.03, 10.04, 5.0));
    points.push_back(Point(45.0301, 10.0401, 5.0));
    ASSERT_EQ(batch.LoadDelimiterArea([&](CKvrDataArray& out) {
        for (const CKvrData& p : points) out.Add(p);
        return true;
    }),
              1);
    EXPECT_EQ(batch.m_isOutline, 0);
    EXPECT_EQ(batch.m_corners.GetSize(), 12); // points are not closed
    batch.m_tileSize = 1001;
    const int n = batch.MakeTiles();
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i) {
        const CKvrData& t = batch.m_tiles[i];
        bool holds = false;
        // The tolerances are just over half a 1001 m tile: 500.5 m is about 0.0045 degree of
        // latitude and, at 45 north, 0.0064 of longitude.
        for (const CKvrData& p : points)
            holds |= std::fabs(p.lat - t.lat) < 0.0046 && std::fabs(p.lon - t.lon) < 0.0065;
        EXPECT_TRUE(holds) << i;
    }
}

TEST(BatchTiles, OutlineIsClosedOnlyWhenOpen) {
    const std::vector<CKvrData> open = {Point(45.0, 10.0), Point(45.01, 10.0), Point(45.01, 10.01),
                                        Point(45.0, 10.01)};
    std::vector<CKvrData> closed = open;
    closed.push_back(open[0]);
    struct Case {
        std::vector<CKvrData> points;
        // Both cases end at five points: the open outline gains a copy of its first point, the
        // closed one is left as it is.
        int count;
    } cases[] = {{open, 5}, {closed, 5}};
    for (const Case& c : cases) {
        CBatchMng batch;
        ASSERT_EQ(batch.LoadDelimiterArea([&](CKvrDataArray& out) {
            for (const CKvrData& p : c.points) out.Add(p);
            return true;
        }),
                  1);
        EXPECT_EQ(batch.m_isOutline, 1);
        EXPECT_EQ(batch.m_corners.GetSize(), c.count);
    }
    // A loader that returns false fails the load, and so do two points from a loader that
    // succeeds.
    CBatchMng failed;
    EXPECT_EQ(failed.LoadDelimiterArea([](CKvrDataArray&) { return false; }), 0);
    CBatchMng tooFew;
    EXPECT_EQ(tooFew.LoadDelimiterArea([](CKvrDataArray& out) {
        out.Add(Point(1, 1));
        out.Add(Point(1, 2));
        return true;
    }),
              0);
}

TEST(BatchTiles, OutlineTakesTilesItReachesOnly) {
    // An L-shaped outline: the north-east tile of its 2 x 2 extent lies outside it.
    CBatchMng batch;
    // Filled directly, not through `LoadDelimiterArea`, so the closing point and `m_isOutline`
    // must be supplied here.
    for (const CKvrData& p : {Point(45.0, 10.0), Point(45.03, 10.0), Point(45.03, 10.012),
                              Point(45.012, 10.012), Point(45.012, 10.04), Point(45.0, 10.04),
                              Point(45.0, 10.0)})
        batch.m_corners.Add(p);
    batch.m_isOutline = 1;
    batch.m_tileSize = 2001;
    // The north-east tile starts near 45.015, 10.02, beyond both arms of the L, whose inner edges
    // are at 45.012 and 10.012.
    EXPECT_EQ(batch.MakeTiles(), 3);
    EXPECT_TRUE(batch.PointInArea(45.005, 10.005));
    EXPECT_FALSE(batch.PointInArea(45.025, 10.035));
}

TEST(BatchTiles, SegmentsMeetWithinTheWidenedRanges) {
    struct Case {
        // Two segments of two points each, passed on in this order.
        double p[8];
        bool meet;
    } cases[] = {
        {{0, 0, 1, 1, 0, 1, 1, 0}, true},            // crossing diagonals
        {{0, 0, 1, 1, 0, 1, 1, 2}, false},           // parallel
        {{0, 0, 1, 0, 1.05, -1, 1.05, 1}, true},     // 0.05 past the end: within the 0.1
        {{0, 0, 1, 0, 1.2, -1, 1.2, 1}, false},      // 0.2 past the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBatchMng::SegmentsIntersect(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5],
                                               c.p[6], c.p[7]),
                  c.meet);
}

TEST(BatchTiles, OffsetPositionMovesByTheMeridianLength) {
    // At 60 north the cosine is about one half, so 1000 m east and 2000 m north both shift by
    // roughly 0.018 degree.
    const CKvrData o = Point(60.0, 25.0, 7.5);
    const CKvrData p = CBatchMng::OffsetPosition(o, 1000.0, 2000.0);
    EXPECT_DOUBLE_EQ(p.lat, 60.0 + 2000.0 * 180.0 / 20011992.0);
    // The 3.1416 matters: `EXPECT_DOUBLE_EQ` allows only a few units in the last place, and a more
    // exact pi would miss by far more.
    EXPECT_DOUBLE_EQ(p.lon, 25.0 + 1000.0 * 180.0 / (20011992.0 * std::cos(60.0 * 3.1416 / 180.0)));
    EXPECT_EQ(p.depth, 7.5);
}

// --- Progress dialog --------------------------------------------------------------------------

TEST(BvudWait, ProgressTextsAndTheLibraryCallback) {
    int pumps = 0;
    {
        CBVUDWaitDlg dialog([&] { ++pumps; });
        EXPECT_EQ(dialog.StepText(), "MV layer");
        dialog.SetLayerText(QStringLiteral("FV"));
        EXPECT_EQ(dialog.StepText(), "FV layer");
        // The total comes first, then the amount done: 2 of 3 is 66.
        EXPECT_TRUE(dialog.SetProgress(3, 2));
        EXPECT_EQ(dialog.Percent(), 66); // integer division
        // Only `SetProgress` has run the pump so far; setting the layer text did not.
        EXPECT_EQ(pumps, 1);
        EXPECT_TRUE(dialog.SetProgress(0, 5)); // no total: no division
        EXPECT_EQ(dialog.Percent(), 0);

        EXPECT_TRUE(BvudProgressCallback(10, 5)); // no current dialog: go on
        CBVUDWaitDlg::SetCurrent(&dialog);
        EXPECT_TRUE(BvudProgressCallback(10, 5));
        EXPECT_EQ(dialog.Percent(), 50);
        dialog.OnCancel();
        // After a cancel the callback returns false to stop the work, yet still records the
        // progress it was given.
        EXPECT_FALSE(BvudProgressCallback(10, 7));
        EXPECT_EQ(dialog.Percent(), 70);
    }
    EXPECT_EQ(CBVUDWaitDlg::Current(), nullptr); // its destruction cleared the pointer
}

TEST(BvudWait, WindowShowsEveryChange) {
    struct Recorder : CBVUDWaitWindow {
        // Points at the test's own list, so what was recorded can still be read once the dialog is
        // gone.
        std::vector<QString>* steps;
        void Refresh(const CBVUDWaitDlg& d) override { steps->push_back(d.StepText()); }
    };
    std::vector<QString> steps;
    CBVUDWaitDlg::WindowFactory() = [&](CBVUDWaitDlg&) {
        auto w = std::make_unique<Recorder>();
        w->steps = &steps;
        return std::unique_ptr<CBVUDWaitWindow>(std::move(w));
    };
    {
        CBVUDWaitDlg dialog;
        // No window exists yet, so this records nothing by itself; the text appears as the first
        // entry when `Show` refreshes.
        dialog.SetLayerText(QStringLiteral("BT")); // not shown yet
        dialog.Show();
        dialog.SetStepText(QStringLiteral("Brevanta update"));
        dialog.Close();
        dialog.SetStepText(QStringLiteral("after"));
    }
    // The factory is shared by all dialogs and its lambda refers to the local `steps`, so it must
    // be cleared before this test returns.
    CBVUDWaitDlg::WindowFactory() = nullptr;
    EXPECT_EQ(steps, (std::vector<QString>{"BT layer", "Brevanta update"}));
}
