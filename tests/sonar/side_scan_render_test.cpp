// The mosaic renderer: track preparation, ping lines into the batch canvas and the batch merge
// with its drawing modes, turn rejection and drawn window.
#include "sonar/side_scan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An engine with the settings a fresh profile gives.
struct SideScanRenderEngine : CSideScan {
    SideScanRenderEngine() { SettingsTable().SetDefaults(*this); }
};

CKvrData Centre() {
    CKvrData c;
    c.lat = 57.3;
    c.lon = 11.8;
    return c;
}

CMosaicRows SideScanRenderCanvas(int size) {
    return CMosaicRows(static_cast<std::size_t>(size),
                       std::vector<uint8_t>(static_cast<std::size_t>((size + 3) / 4 * 4), 0));
}

//! A ping `east`, `south` metres from the centre with heading, range and depth.
CKvrData SideScanRenderPing(double east, double south, double heading = 0, double range = 20,
                            double depth = 3) {
    CKvrData p = CSideScan::LocalToLatLon(Centre(), east, south, 1);
    p.aux1 = heading;
    p.aux2 = range;
    p.depth = depth;
    return p;
}

bool SideScanRenderEmpty(const CMosaicRows& rows) {
    for (const auto& row : rows)
        for (uint8_t v : row)
            if (v) return false;
    return true;
}

} // namespace

TEST(SideScanTrack, TooShortOrRepeatedTracksFail) {
    struct Case {
        const char* what;
        std::vector<double> north; // metres north per record; 1000 = no position
        bool ok;
        int kept;
    };
    const Case cases[] = {
        {"two records", {0, 1}, false, 1},
        {"one position repeated", {0, 0, 0, 0, 0}, false, 1},
        {"three records", {0, 1, 2}, true, 2},
        {"gaps at both ends", {1000, 0, 1, 2, 1000, 1000, 5}, true, 3},
    };
    for (const Case& c : cases) {
        SideScanRenderEngine s;
        CKvrDataArray track;
        for (double n : c.north) {
            CKvrData r = SideScanRenderPing(0, -n);
            if (n == 1000) r.lat = 1000;
            track.push_back(r);
        }
        EXPECT_EQ(s.PrepareTrack(track), c.ok) << c.what;
        int positioned = 0;
        for (const CKvrData& r : track) positioned += r.lat != 1000;
        EXPECT_EQ(positioned, c.kept) << c.what;
    }
    // Leading records without a position keep their place without a depth.
    SideScanRenderEngine s;
    CKvrDataArray track;
    for (double n : {1000.0, 0.0, 1.0, 2.0, 3.0})
        track.push_back(n == 1000 ? CKvrData{} : SideScanRenderPing(0, -n));
    track[0].lat = 1000;
    ASSERT_TRUE(s.PrepareTrack(track));
    EXPECT_EQ(track[0].depth, -1000);
    EXPECT_EQ(track[0].lat, 1000);
}

TEST(SideScanTrack, HeadingsFollowTheTrack) {
    struct Case {
        double dx, dy, heading;
    };
    for (const Case c : {Case{0, 1, 360}, Case{1, 0, 90}, Case{0, -1, 180}, Case{-1, 0, 270}}) {
        SideScanRenderEngine s;
        s.m_headingStab = 0;
        CKvrDataArray track;
        for (int i = 0; i < 8; ++i) track.push_back(SideScanRenderPing(c.dx * i, -c.dy * i));
        ASSERT_TRUE(s.PrepareTrack(track));
        for (const CKvrData& r : track) EXPECT_NEAR(r.aux1, c.heading, 1e-6) << c.dx << c.dy;
    }
}

TEST(SideScanTrack, TurnLimitDropsTheCornerAndOffsetsMoveThePings) {
    auto corner = [](int limit) {
        SideScanRenderEngine s;
        s.m_headingStab = 0;
        s.m_limitDrawingRadius = limit;
        s.m_limitRadiusVal = 10;
        CKvrDataArray track;
        for (int i = 0; i < 20; ++i) track.push_back(SideScanRenderPing(0, -i));
        for (int i = 1; i <= 20; ++i) track.push_back(SideScanRenderPing(i, -19));
        EXPECT_TRUE(s.PrepareTrack(track));
        int dropped = 0;
        for (const CKvrData& r : track) dropped += r.lat == 1000;
        return dropped;
    };
    EXPECT_EQ(corner(0), 0);
    EXPECT_GT(corner(1), 0);

    // 100 cm forward offset on a track heading north: the pings move 1 m south.
    auto prepared = [](int useXY) {
        SideScanRenderEngine s;
        s.m_scanUseXY = useXY;
        s.m_scanRelPosX = 100;
        CKvrDataArray track;
        for (int i = 0; i < 10; ++i) track.push_back(SideScanRenderPing(0, -i));
        EXPECT_TRUE(s.PrepareTrack(track));
        return track;
    };
    const CKvrDataArray plain = prepared(0), moved = prepared(1);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_NEAR(moved[i].lat - plain[i].lat, -100.0 / 11112000.0, 1e-9);
        EXPECT_NEAR(moved[i].lon, plain[i].lon, 1e-7);
    }
}

TEST(SideScanTrack, CropMarksPingsOutsideTheMosaic) {
    SideScanRenderEngine s;
    CKvrDataArray track{SideScanRenderPing(0, 0), SideScanRenderPing(60, 0),
                        SideScanRenderPing(0, -71), SideScanRenderPing(-200, 0)};
    for (CKvrData& r : track) r.aux2 = 20;
    EXPECT_TRUE(s.CropTrack(track, Centre(), 101)); // 20 + 50 m each way
    EXPECT_NE(track[0].lat, 1000);
    EXPECT_NE(track[1].lat, 1000);
    EXPECT_EQ(track[2].lat, 1000);
    EXPECT_EQ(track[3].lat, 1000);
    CKvrDataArray far{SideScanRenderPing(500, 500)};
    EXPECT_FALSE(s.CropTrack(far, Centre(), 101));
}

TEST(SideScanPingLine, CellsHoldTheSampleMeanPlusOneUpTo255) {
    for (const int level : {255, 254, 100, 0}) {
        SideScanRenderEngine s;
        s.m_mosaicFactor = 8;
        s.m_slantCorr = 0;
        CMosaicRows mosaic = SideScanRenderCanvas(101);
        std::vector<uint8_t> samples(200, static_cast<uint8_t>(level));
        // Heading east: the port line runs north from the batch centre.
        s.DrawPing(mosaic, 13, samples.data(), 200, 0, false, 0,
                   SideScanRenderPing(0, 0, 90, 20, 3), Centre());
        ASSERT_EQ(s.m_batchRows.size(), 2401u);
        const int c = 150 * 8;
        const int expected = std::min(255, level + 1);
        // Ground range 20 - 12 x 0.1 = 18.8 m: 150 cells north of the start.
        for (int t = 0; t < 149; ++t) ASSERT_EQ(s.m_batchRows[c][c - t], expected) << t;
        EXPECT_EQ(s.m_batchRows[c][c - 151], 0);
        EXPECT_EQ(s.m_batchRows[c][c + 1], 0);
        EXPECT_EQ(s.m_batchPings, 1);
    }
}

TEST(SideScanPingLine, APingDeeperThanItsRangeDrawsNothingButCounts) {
    SideScanRenderEngine s;
    CMosaicRows mosaic = SideScanRenderCanvas(301);
    std::vector<uint8_t> samples(200, 120);
    for (int i = 0; i < 3; ++i)
        s.DrawPing(mosaic, 301, samples.data(), 200, 0, false, 1,
                   SideScanRenderPing(0, -i, 0, 20, 25),
                   CSideScan::LocalToLatLon(Centre(), -150, -150, 1));
    EXPECT_EQ(s.m_batchPings, 3);
    EXPECT_TRUE(SideScanRenderEmpty(s.m_batchRows));
    EXPECT_TRUE(s.m_outline.empty());
}

namespace {

//! A batch set up by hand over a mosaic of grid size 301 whose origin is `Origin()`.
struct HandBatch {
    SideScanRenderEngine s;
    CMosaicRows mosaic;
    static CKvrData Origin() { return CSideScan::LocalToLatLon(Centre(), -150, -150, 1); }
    explicit HandBatch(int k) {
        s.m_mosaicFactor = k;
        mosaic = SideScanRenderCanvas(300 * k + 1);
        s.ClearMosaic(mosaic, 300 * k + 1);
    }
    //! Opens a batch whose canvas lies `north` metres north of the mosaic's, travelling east.
    void Open(double north) {
        const int k = s.m_mosaicFactor;
        s.m_batchRows = SideScanRenderCanvas(300 * k + 1);
        s.m_batchOpen = s.m_batchStarted = 1;
        s.m_batchOrigin = CSideScan::LocalToLatLon(Origin(), 0, -north, 1);
        s.m_sumSin = 10;
        s.m_sumCos = 0;
        s.m_outline.clear();
        s.m_batchMinX = s.m_batchMinY = 300 * k + 1;
        s.m_batchMaxX = s.m_batchMaxY = 0;
    }
    void Set(int x, int y, uint8_t v) {
        s.m_batchRows[x][y] = v;
        s.m_outline.push_back({x, y});
        s.m_batchMinX = std::min(s.m_batchMinX, x);
        s.m_batchMaxX = std::max(s.m_batchMaxX, x + 1);
        s.m_batchMinY = std::min(s.m_batchMinY, y);
        s.m_batchMaxY = std::max(s.m_batchMaxY, y + 1);
    }
};

} // namespace

TEST(SideScanMerge, DrawingModesCombineWithTheMosaic) {
    struct Case {
        int mode;
        int nearCell, farCell; // mosaic cells (200, 304) and (201, 304) after both batches
    };
    // The first batch puts 50 two metres from its centre line, the second 90 forty metres
    // away onto the same cell and onto its empty neighbour of the same plane cell.
    for (const Case c : {Case{0, 90, 90}, Case{1, 70, 90}, Case{2, 90, 90}, Case{3, 50, 90}}) {
        HandBatch b(2);
        b.s.m_drawMode = c.mode;
        b.Open(0);
        b.Set(200, 304, 50);
        b.s.MergeBatch(b.mosaic, true, HandBatch::Origin(), 301);
        ASSERT_EQ(b.mosaic[200][304], 50);
        ASSERT_EQ(b.mosaic[201][304], 0);
        b.Open(38);
        b.Set(200, 380, 90);
        b.Set(201, 380, 90);
        b.s.MergeBatch(b.mosaic, false, HandBatch::Origin(), 301);
        EXPECT_EQ(b.mosaic[200][304], c.nearCell) << c.mode;
        EXPECT_EQ(b.mosaic[201][304], c.farCell) << c.mode;
        if (c.mode == 3) {
            EXPECT_EQ(b.s.m_nearestPlane[100][152], 3);
        }
        EXPECT_EQ(b.s.m_batchOpen, 0);
        EXPECT_EQ(b.s.m_mosaicExists, 1);
    }
}

TEST(SideScanMerge, ASharpTurnDropsTheBatch) {
    struct Case {
        int limit, lackedDepth, jump;
        bool merged;
    };
    for (const Case c :
         {Case{1, 0, 5, false}, Case{1, 0, 3, true}, Case{0, 0, 5, true}, Case{0, 1, 5, false}}) {
        HandBatch b(1);
        b.s.m_limitDrawingRadius = c.limit;
        b.s.m_trackLackedDepth = c.lackedDepth;
        b.Open(0);
        // Ten pings of one channel travelling east, a line north from each; the line ends
        // jump along the track between pings 4 and 5.
        for (int i = 0; i < 10; ++i) {
            b.Set(100 + i, 150, 80);
            b.Set(100 + i + (i >= 5 ? c.jump : 0), 120, 80);
        }
        b.s.MergeBatch(b.mosaic, true, HandBatch::Origin(), 301);
        EXPECT_EQ(!SideScanRenderEmpty(b.mosaic), c.merged) << c.limit << c.jump;
        EXPECT_EQ(b.s.m_mosaicExists, c.merged ? 1 : 0);
        EXPECT_EQ(b.s.m_drawnMaxRow > b.s.m_drawnMinRow, c.merged);
    }
}

namespace {

//! Draws a file heading north across the centre, both channels at `level`, into `mosaic`.
void DrawFile(CSideScan& s, CMosaicRows& mosaic, int n, uint8_t level) {
    CKvrDataArray track;
    for (int i = 0; i < 60; ++i) track.push_back(SideScanRenderPing(0, 30 - i, 0, 20, 3));
    ASSERT_TRUE(s.PrepareTrack(track));
    const CKvrData origin = CSideScan::LocalToLatLon(Centre(), -(n - 1) / 2, -(n - 1) / 2, 1);
    for (const CKvrData& ping : track) {
        std::vector<uint8_t> port(200, level), stbd(200, level);
        s.DrawDualPing(mosaic, n, port.data(), 200, 0, false, 0, stbd.data(), 200, 0, false, 1,
                       ping, origin);
    }
    s.MergeBatch(mosaic, false, origin, n);
}

} // namespace

TEST(SideScanMerge, ALaterFileLiesOnTopOrKeepsTheMaximum) {
    struct Case {
        int mode;
        uint8_t first, second;
        int expected;
    };
    for (const Case c : {Case{0, 60, 120, 121}, Case{0, 120, 60, 61}, Case{2, 120, 60, 121},
                         Case{2, 60, 120, 121}}) {
        SideScanRenderEngine s;
        s.m_mosaicFactor = 2;
        s.m_drawMode = c.mode;
        constexpr int n = 121;
        CMosaicRows mosaic = SideScanRenderCanvas((n - 1) * 2 + 1);
        s.ClearMosaic(mosaic, (n - 1) * 2 + 1);
        DrawFile(s, mosaic, n, c.first);
        DrawFile(s, mosaic, n, c.second);
        for (int x = 0; x < static_cast<int>(mosaic.size()); ++x)
            for (int y = 0; y < static_cast<int>(mosaic.size()); ++y) {
                if (!mosaic[x][y]) continue;
                ASSERT_EQ(mosaic[x][y], c.expected) << x << "," << y;
                ASSERT_TRUE(x >= s.m_drawnMinRow && x < s.m_drawnMaxRow && y >= s.m_drawnMinCol &&
                            y < s.m_drawnMaxCol)
                    << "cell " << x << "," << y << " outside the drawn window";
            }
        // The ping lines lie 2 cells apart: the merge fills between them on both sides of the
        // track, which runs north through cell x = 120.
        for (int y = 100; y < 140; ++y)
            for (int x : {90, 100, 116, 124, 140, 150}) ASSERT_NE(mosaic[x][y], 0) << x << "," << y;
        EXPECT_EQ(s.m_mosaicExists, 1);
    }
}
