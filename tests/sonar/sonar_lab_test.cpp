// The sonar lab's engine over channel files built record by record: opening and its limits,
// damaged files, the depth tools, strokes, waypoints around the track, the undo payload and the
// synchronisation between windows.
#include "sonar/sonar_lab.h"

#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "sonar/bottom_detector.h"
#include "sonar/side_scan_math.h"
#include "waypoints/waypoints.h"

#include "byte_writers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using synthetic::Bytes;
using synthetic::SonPing;

// Tests get their own temporary folder, settings file and hand-driven clock, so no state passes
// from one test to the next. The labs are handed plain pointers to the profile and the clock; they
// are made inside the test bodies and therefore end before these members do.
class SonarLabTest : public ::testing::Test {
protected:
    // Declared ahead of the profile because the profile's path is built from it. Members are
    // destroyed in reverse order, so the profile is gone before the folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<platform::Profile> profile =
        std::make_unique<platform::Profile>(dir.filePath(QStringLiteral("p.ini")));
    platform::ManualClock clock;

    //! A ping of `samples` bytes with an echo at `echoAt`, positioned `north` Mercator units on.
    static SonPing Ping(int i, int samples = 400, int echoAt = 200, bool positioned = true) {
        // The depth grows by 0.1 m a ping from 3.0 m, so ping 3 has 33 dm, or 3.3 m, and a depth
        // in a check tells which ping it came from. A ping without a position has both coordinates
        // at 0. The echo is up to 30 samples of 200 on a background of 5, cut off at the block's
        // end.
        SonPing p;
        p.timeMs = 100 * i;
        p.easting = positioned ? 1300000 : 0;
        p.northing = positioned ? 7800000 + 2 * i : 0;
        p.depthDm = 30 + i;
        p.frequency = 455000;
        p.samples.assign(static_cast<size_t>(samples), 5);
        for (int k = echoAt; k < echoAt + 30 && k < samples; ++k) p.samples[size_t(k)] = 200;
        return p;
    }
    // The echo starts at 150 + 7 * (i % 9), so it lies between samples 150 and 206 and
    // neighbouring pings differ. With 60 samples the echo would start past the end, which leaves
    // such pings flat; the tests of navigation and waypoints use these.
    static std::vector<SonPing> Pings(int n, int samples = 400) {
        std::vector<SonPing> v;
        for (int i = 0; i < n; ++i) v.push_back(Ping(i, samples, 150 + 7 * (i % 9)));
        return v;
    }
    // Creates the folder if needed and replaces a file of the same name, so two calls with the
    // default name in one test leave the second content on disk. The QFile closes on return, which
    // flushes the bytes before a lab opens the path. EXPECT is used because ASSERT needs a
    // function returning void.
    QString Write(const Bytes& bytes, const QString& name = QStringLiteral("R1/B001.SON")) {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path;
    }
    std::unique_ptr<CSonarLab> Lab() { return std::make_unique<CSonarLab>(profile.get(), &clock); }
    // Gives a lab with neither a store of waypoints nor a window. The height is set directly and
    // the width last, through SetAreaWidth. The default width of 1000 is more than the pings in
    // the tests that use it, so their whole file fits in the frame.
    std::unique_ptr<CSonarLab> Opened(const Bytes& bytes, int width = 1000) {
        auto lab = Lab();
        EXPECT_TRUE(lab->OpenSonarFile(Write(bytes), true));
        lab->InitAfterOpen(nullptr, nullptr);
        lab->m_imageHeight = 300;
        lab->SetAreaWidth(width);
        return lab;
    }
};

// Pings between two fixes share a position, and pings without one lie between them: each ping's
// position is its own header's, converted as one ping alone would be.
TEST_F(SonarLabTest, EachPingHasItsOwnHeadersPosition) {
    // The rows repeat a position, change the easting alone, then the northing alone, put gaps
    // between equal fixes and end with both signs turned. A conversion reused from an earlier ping
    // on too weak a comparison would show up as a wrong position in one of them.
    const struct {
        int32_t northing, easting;
    } headers[] = {
        {7800000, 1300000}, {7800000, 1300000}, {0, 0},         {7800000, 1300000},
        {7800000, 1300004}, {7800006, 1300004}, {7800006, 1300004}, {0, 0},
        {0, 0},             {7800006, 1300004}, {20000000, 1300004}, {20000000, 1300004},
        {7800006, 1300004}, {-7800006, -1300004},
    };
    std::vector<SonPing> pings;
    for (const auto& h : headers) {
        SonPing p = Ping(int(pings.size()));
        p.northing = h.northing;
        p.easting = h.easting;
        pings.push_back(p);
    }
    auto lab = Lab();
    ASSERT_TRUE(lab->OpenSonarFile(Write(synthetic::SonFile(synthetic::kSon67, pings)), false));
    ASSERT_EQ(lab->m_pingCount, int(pings.size()));
    for (size_t i = 0; i < pings.size(); ++i) {
        SCOPED_TRACE(i);
        CKvrData alone;
        // The order of the test below matters: a 0, 0 header is settled before the conversion is
        // tried, since it would otherwise convert to a real point on the equator. A failed
        // conversion has its result overwritten with the mark for no position.
        int northing = headers[i].northing, easting = headers[i].easting;
        // None, or a northing beyond the projection: no position (not the equator).
        const bool positioned = (northing != 0 || easting != 0) &&
                                sidescan::ConvertMercator(alone, northing, easting, true);
        if (!positioned) {
            alone.lat = CSonarLab::kNoPosition;
            alone.lon = 0.0;
        }
        // Compared exactly and not within a tolerance: a position must be the very value that a
        // separate conversion of its header gives.
        EXPECT_EQ(lab->m_pings[int(i)].lat, alone.lat);
        EXPECT_EQ(lab->m_pings[int(i)].lon, alone.lon);
    }
    // A waypoint set on a ping beyond the projection takes the nearest ping with a position.
    lab->InitAfterOpen(nullptr, nullptr);
    lab->SetAreaWidth(100);
    CKvrData waypoint;
    // Column 10 is ping 10, whose northing is 20000000. Ping 9 is one step to the left and ping
    // 12, the next one with a position on the right, is two away, so ping 9 is taken.
    ASSERT_TRUE(lab->AddWaypointAtColumn(waypoint, 10));
    EXPECT_EQ(waypoint.attr, 9);
    EXPECT_EQ(waypoint.lat, lab->m_pings[9].lat);
}

// Five pings are the least a file needs, whatever its header layout. For ping 3 the expected
// values follow from Ping: 33 dm gives 3.3 m, 400 samples of 0.0195 m give a range of 7.8 m and
// the time is 3 * 100 ms. Without saved depths the current depth, aux1, starts as the header's.
TEST_F(SonarLabTest, FivePingsOpenAndFourDoNot) {
    for (const synthetic::SonLayout& layout : {synthetic::kSon67, synthetic::kSon72, synthetic::kSon152}) {
        auto lab = Lab();
        EXPECT_TRUE(lab->OpenSonarFile(Write(synthetic::SonFile(layout, Pings(5))), false));
        EXPECT_EQ(lab->m_pingCount, 5);
        EXPECT_EQ(lab->m_headerLength, layout.length);
        EXPECT_EQ(lab->m_frequencyKHz, 455);
        EXPECT_EQ(lab->m_noUpdatedDepth, 1);
        EXPECT_DOUBLE_EQ(lab->m_pings[3].depth, 3.3);
        EXPECT_DOUBLE_EQ(lab->m_pings[3].aux1, 3.3);
        EXPECT_DOUBLE_EQ(lab->m_pings[3].aux2, 400 * 0.0195);
        EXPECT_EQ(lab->m_pings[3].attr, 400);
        EXPECT_EQ(lab->m_pings[3].quality, 300);
        auto four = Lab();
        // This file replaces the one opened above under the same default name, so the checks on
        // the first lab have to come before it. A refused file must leave neither pings nor an
        // open handle behind.
        EXPECT_FALSE(four->OpenSonarFile(Write(synthetic::SonFile(layout, Pings(4))), false));
        EXPECT_FALSE(four->HasData());
        EXPECT_FALSE(four->m_file.isOpen());
    }
    auto none = Lab();
    EXPECT_FALSE(none->OpenSonarFile(dir.filePath(QStringLiteral("missing.SON")), false));
}

TEST_F(SonarLabTest, LargestSampleBlockIsReadAndOneMoreEndsTheList) {
    std::vector<SonPing> pings = Pings(5);
    // A block of 100000 samples is the largest accepted, so this sixth ping still counts.
    pings.push_back(Ping(5, 100000, 3000));
    auto lab = Lab();
    ASSERT_TRUE(lab->OpenSonarFile(Write(synthetic::SonFile(synthetic::kSon67, pings)), false));
    EXPECT_EQ(lab->m_pingCount, 6);
    EXPECT_EQ(lab->m_pings[5].attr, 100000);
    // One sample more ends the list at this record. The good ping added after it must not be
    // reached, hence 5 pings and not 6. Opening again in the same lab also shows that the earlier
    // list of 6 is replaced.
    pings.back() = Ping(5, 100001, 3000);
    pings.push_back(Ping(6));
    ASSERT_TRUE(lab->OpenSonarFile(Write(synthetic::SonFile(synthetic::kSon67, pings)), false));
    EXPECT_EQ(lab->m_pingCount, 5);
}

TEST_F(SonarLabTest, SavedDepthsOpenAsCurrentDepths) {
    std::vector<SonPing> pings = Pings(6);
    // One saved depth among six pings is enough to clear m_noUpdatedDepth. It goes to aux1 and
    // leaves the header's 3.2 m in depth, while pings without a trailer fall back to their header.
    // 7.25 is exact as a float, so widening it to double loses nothing.
    synthetic::PutTrailer(pings[2].samples, 7.25f);
    auto lab = Lab();
    ASSERT_TRUE(lab->OpenSonarFile(Write(synthetic::SonFile(synthetic::kSon67, pings)), false));
    EXPECT_EQ(lab->m_noUpdatedDepth, 0);
    EXPECT_DOUBLE_EQ(lab->m_pings[2].aux1, 7.25);
    EXPECT_DOUBLE_EQ(lab->m_pings[2].depth, 3.2);
    EXPECT_DOUBLE_EQ(lab->m_pings[1].aux1, 3.1);
}

TEST_F(SonarLabTest, DamagedFilesOpenWhatPrecedesTheDamage) {
    const Bytes good = synthetic::SonFile(synthetic::kSon67, Pings(6));
    // A kSon67 header plus 400 samples is 467 bytes. "cut header" thus keeps 5 * 467 + 30 = 2365
    // bytes, which is five whole records and 30 bytes of the sixth header.
    const size_t record = 67 + 400;
    struct Case {
        const char* what;
        size_t keep;     // bytes of the good file kept
        int countAt6;    // a sample count written into a seventh record (0: none)
        // Number of pings expected, or -1 where the open must fail. "four and a bit" stops one
        // byte short of the fifth header, which leaves four pings and so too few.
        int expect;
    } cases[] = {
        {"cut header", 5 * record + 30, 0, 5},
        {"cut trailer", 5 * record + 67 + 395, 0, 5},
        {"cut samples", 5 * record + 67 + 100, 0, 5},
        {"whole", 6 * record, 0, 6},
        {"count past the end", 6 * record, 5000, 6},
        {"count below 12", 6 * record, 11, 6},
        {"negative count", 6 * record, -1, 6},
        {"too short", 61, 0, -1},
        {"four and a bit", 4 * record + 66, 0, -1},
    };
    for (const Case& c : cases) {
        Bytes bytes(good.begin(), good.begin() + std::ptrdiff_t(c.keep));
        if (c.countAt6 != 0) {
            SonPing extra = Ping(6, 40);
            // The record really carries 40 samples, but its header states this count. 5000 would
            // run past the end of the file, while 11 and -1 are below the smallest count taken; in
            // these cases the six good pings before it must survive.
            extra.sampleCount = c.countAt6;
            synthetic::AppendSonPing(bytes, synthetic::kSon67, extra);
        }
        auto lab = Lab();
        const bool opened = lab->OpenSonarFile(Write(bytes), false);
        EXPECT_EQ(opened, c.expect > 0) << c.what;
        EXPECT_EQ(lab->m_pingCount, std::max(c.expect, 0)) << c.what;
        if (opened) {
            // The depth tools then run over what was opened, to show that they can work with a
            // shortened file. Their results are not compared here.
            lab->SetAreaWidth(100);
            lab->RefineDepthByDetector(true, false);
            lab->RefineDepthBySearch(true);
        }
    }
}

TEST_F(SonarLabTest, SinglePingDetectorResultsMoveTwoBack) {
    const std::vector<SonPing> pings = Pings(12);
    auto lab = Opened(synthetic::SonFile(synthetic::kSon72, pings));
    // The first argument takes in the whole file and not just the frame; the second picks the
    // detector that looks at single pings instead of the tracker.
    lab->RefineDepthByDetector(true, true);
    EXPECT_EQ(lab->m_edited, 1);
    std::vector<double> own;
    for (const SonPing& p : pings)
        own.push_back(DetectBottom(p.samples.data(), 400, 0, 400 * 0.0195, 0));
    for (int i = 0; i < 12; ++i) {
        // Ping 0 gets the result of ping 2, ping 9 that of ping 11, and pings 10 and 11, which
        // have nothing two further on, keep their own.
        const int from = i < 10 ? i + 2 : i;
        EXPECT_DOUBLE_EQ(lab->m_pings[i].aux1, own[size_t(from)]) << "ping " << i;
    }
    // Without a difference between results two pings apart, the loop above would pass even if
    // nothing had moved.
    EXPECT_NE(own[2], own[0]);
}

// Where the detector finds no bottom (an echo-less ping) it gives 0 m, which is no depth: the
// ping keeps the depth it had, and a ping without depth keeps none.
TEST_F(SonarLabTest, DetectorFindingNoBottomLeavesTheDepth) {
    std::vector<SonPing> pings = Pings(12);
    for (SonPing& p : pings) std::fill(p.samples.begin(), p.samples.end(), uint8_t(5));
    // -10000 dm stands for a missing depth and must come out as kNoDepth. A detector result of 0
    // must not turn it into a depth of 0 m.
    pings[3].depthDm = -10000;
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single);
        auto lab = Opened(synthetic::SonFile(synthetic::kSon67, pings));
        // Checks the premise first: on these flat samples the detector does return 0.
        ASSERT_EQ(DetectBottom(pings[0].samples.data(), 400, 0, 400 * 0.0195, 0), 0.0);
        lab->RefineDepthByDetector(true, single);
        for (int i = 0; i < 12; ++i)
            EXPECT_DOUBLE_EQ(lab->m_pings[i].aux1, i == 3 ? CSonarLab::kNoDepth : 0.1 * (30 + i))
                << i;
    }
}

TEST_F(SonarLabTest, TrackerRefineOnTheFrameTouchesOnlyTheFrame) {
    auto lab = Opened(synthetic::SonFile(synthetic::kSon67, Pings(30)), 10);
    // The frame is moved to pings 20 to 29. SetAreaWidth is called again because the first ping
    // was written straight into the member.
    lab->m_firstPing = 20;
    lab->SetAreaWidth(10);
    lab->RefineDepthByDetector(false, false);
    for (int i = 0; i < 20; ++i) EXPECT_DOUBLE_EQ(lab->m_pings[i].aux1, lab->m_pings[i].depth);
    // The echoes in these pings lie at samples 150 to 206, about 2.9 to 4.0 m, while the headers
    // say 5.0 to 5.9 m. A refined ping therefore cannot match its header by chance.
    for (int i = 20; i < 30; ++i) EXPECT_NE(lab->m_pings[i].aux1, lab->m_pings[i].depth);
}

TEST_F(SonarLabTest, MedianLeavesTheEndsOutButTheFiltersTakeThemIn) {
    auto lab = Opened(synthetic::SonFile(synthetic::kSon67, Pings(20)));
    // Smooths a line of 4 m with spikes of 9 m at the given pings.
    const auto smoothed = [&](std::initializer_list<int> spikes, bool median) {
        // The whole line is set anew on each call, so one result does not build on the smoothing
        // before it.
        for (int i = 0; i < 20; ++i) lab->m_pings[i].aux1 = 4.0;
        for (int i : spikes) lab->m_pings[i].aux1 = 9.0;
        lab->SmoothDepth(true, median);
        std::vector<double> line;
        for (const CKvrData& p : lab->m_pings) line.push_back(p.aux1);
        return line;
    };
    const std::vector<double> flat = smoothed({}, true);
    for (double d : flat) EXPECT_DOUBLE_EQ(d, 4.0);
    // A lone spike inside the median's reach goes; one among the first three stays and the
    // filters spread it, to ping 0 as well.
    EXPECT_EQ(smoothed({10}, true), flat);
    const std::vector<double> early = smoothed({1}, true);
    EXPECT_GT(early[0], 4.5);
    EXPECT_GT(early[1], 4.5);
    // The spike at 10 must vanish without a trace beside the one at 1. That holds because the
    // median comes before the filters; in the other order the filters would already have spread
    // it.
    EXPECT_EQ(smoothed({1, 10}, true), early);
    // Ping 18 is near the other end of the line, where the median does not reach either, so its
    // spike survives.
    EXPECT_NE(smoothed({18}, true), flat);
    // Without the median a spike spreads.
    EXPECT_GT(smoothed({10}, false)[10], 4.5);
    EXPECT_TRUE(lab->m_edited);
}

TEST_F(SonarLabTest, StrokesBothWaysGiveTheSameLine) {
    std::vector<double> lines[2];
    for (int dir = 0; dir < 2; ++dir) {
        auto lab = Opened(synthetic::SonFile(synthetic::kSon67, Pings(40)), 40);
        lab->m_manualDraw = 1;
        lab->m_metresPerPixel = 0.05;
        // The second pass swaps the ends of the stroke, so the same line is drawn from right to
        // left.
        const int x0 = dir ? 30 : 5, y0 = dir ? 200 : 40;
        const int x1 = dir ? 5 : 30, y1 = dir ? 40 : 200;
        ASSERT_TRUE(lab->OnLButtonDown(x0, y0, false));
        EXPECT_FALSE(lab->DrawTo(x1, y1));
        EXPECT_TRUE(lab->DrawTo(41, y1)); // right of the image: the stroke ends
        for (const CKvrData& p : lab->m_pings) lines[dir].push_back(p.aux1);
        EXPECT_EQ(lab->m_edited, 1);
    }
    // The lines are compared exactly, so filling the columns between two points must not depend on
    // the direction. At 0.05 m a pixel, row 40 is 2.0 m and row 200 is 10.0 m. Ping 4 is left of
    // the stroke and keeps its header's 3.4 m.
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_DOUBLE_EQ(lines[0][5], 2.0);
    EXPECT_DOUBLE_EQ(lines[0][30], 10.0);
    EXPECT_DOUBLE_EQ(lines[0][4], 3.4);
}

TEST_F(SonarLabTest, SearchOnLongPingsWithoutDepthStaysInside) {
    std::vector<SonPing> pings;
    for (int i = 0; i < 6; ++i) {
        // Blocks of 12 samples, the smallest accepted, alternate with blocks of 20000. The echo at
        // 5000 exists in the long ones alone, so a search that carries an index over from its
        // neighbour would land far outside the short block.
        SonPing p = Ping(i, i % 2 ? 20000 : 12, 5000);
        p.depthDm = 0;
        pings.push_back(p);
    }
    auto lab = Opened(synthetic::SonFile(synthetic::kSon67, pings));
    for (CKvrData& p : lab->m_pings) p.aux1 = 0.0;
    lab->RefineDepthBySearch(true);
    // No particular depth is expected, just a finite number for each ping.
    for (const CKvrData& p : lab->m_pings) EXPECT_TRUE(std::isfinite(p.aux1));
}

TEST_F(SonarLabTest, WaypointAtAnUnpositionedColumnLooksFourteenEachWay) {
    struct Case {
        // The pings from gapFrom on, gapCount of them, have no position. The first row leaves out
        // 20 to 48, which puts 19 and 49 both 15 columns from 34 and out of reach. With one ping
        // less in the gap, 48 is at 14 and is found.
        int gapFrom, gapCount, column;
        int expectPing; // -1 none
    } cases[] = {
        {20, 29, 34, -1}, // the nearest positioned pings, 19 and 49, lie 15 away
        {20, 28, 34, 48}, // right ping 48 at 14, left 19 at 15
        {20, 28, 33, 19}, // left at 14 first, right at 15
        {21, 27, 34, 20}, // both at 14: left first
        {5, 40, 25, -1},
        {0, 0, 34, 34},   // a positioned ping is its own
    };
    for (const Case& c : cases) {
        std::vector<SonPing> pings;
        for (int i = 0; i < 60; ++i) pings.push_back(Ping(i, 100, 50, i < c.gapFrom || i >= c.gapFrom + c.gapCount));
        auto lab = Opened(synthetic::SonFile(synthetic::kSon67, pings), 60);
        CKvrData out;
        const bool got = lab->AddWaypointAtColumn(out, c.column);
        EXPECT_EQ(got, c.expectPing >= 0) << c.column;
        if (!got) continue;
        EXPECT_EQ(out.attr, c.expectPing);
        // quality 0 is also what a stored waypoint on the track gets, as the next test shows.
        EXPECT_EQ(out.quality, 0);
        EXPECT_DOUBLE_EQ(out.lat, lab->m_pings[c.expectPing].lat);
        EXPECT_DOUBLE_EQ(out.depth, lab->m_pings[c.expectPing].depth);
        // The waypoint joins the lab's own list as well as being returned, even though this lab
        // was opened without a store.
        EXPECT_EQ(lab->m_trackWaypoints.GetSize(), 1);
    }
}

TEST_F(SonarLabTest, WaypointsWithinTwoAndAHalfMetresLieOnTheTrack) {
    const std::vector<SonPing> pings = Pings(100, 60);
    auto lab = Lab();
    ASSERT_TRUE(lab->OpenSonarFile(Write(synthetic::SonFile(synthetic::kSon67, pings)), true));
    CWaypoints store;
    const CKvrData last = lab->m_pings[99];
    const CKvrData mid = lab->m_pings[50];
    store.m_positions.Add(sidescan::LocalToLatLon(mid, 2.4, 0.0, 0.0));  // east of every ping
    store.m_positions.Add(sidescan::LocalToLatLon(last, 0.0, 2.4, 0.0)); // north of the last
    store.m_positions.Add(sidescan::LocalToLatLon(last, 0.0, 2.6, 0.0));
    store.m_positions.Add(sidescan::LocalToLatLon(mid, 0.0, 5000.0, 0.0)); // far away
    lab->InitAfterOpen(nullptr, &store);
    EXPECT_EQ(lab->m_hasTrack, 1);
    // The off-track part comes first in the list: entries 0 and 2 of the store, which make up the
    // count of 2. Entry 1 follows as the on-track one, with ping 99 in attr. Entry 3, 5000 m away,
    // is not listed.
    ASSERT_EQ(lab->m_trackWaypoints.GetSize(), 3);
    EXPECT_EQ(lab->m_offTrackCount, 2);
    EXPECT_EQ(lab->m_trackWaypoints[0].quality, 1);
    EXPECT_DOUBLE_EQ(lab->m_trackWaypoints[0].lon, store.m_positions[0].lon);
    EXPECT_DOUBLE_EQ(lab->m_trackWaypoints[1].lat, store.m_positions[2].lat);
    EXPECT_EQ(lab->m_trackWaypoints[2].quality, 0);
    EXPECT_EQ(lab->m_trackWaypoints[2].attr, 99);
    EXPECT_GT(lab->m_miniScale, 0.0);
}

TEST_F(SonarLabTest, DoubleClickOpensTheManagerOnAnOnTrackWaypoint) {
    auto lab = Lab();
    ASSERT_TRUE(lab->OpenSonarFile(Write(synthetic::SonFile(synthetic::kSon67, Pings(30, 60))), true));
    CWaypoints store;
    store.m_positions.Add(lab->m_pings[12]);
    store.m_lines.append(QStringLiteral("W"));
    lab->InitAfterOpen(nullptr, &store);
    lab->m_imageHeight = 300;
    lab->SetAreaWidth(30);
    lab->m_metric = 0;
    int runs = 0;
    // Takes the place of the manager's window. It checks what the lab hands over, namely the
    // picked entry and the unit setting, and then empties the store as a user might. The lab must
    // read the store again afterwards, or its list would still hold the deleted waypoint.
    store.m_managerRunner = [&](CWaypoints& w, WaypointManagerHost&) {
        ++runs;
        EXPECT_EQ(w.m_openOnPicked, 1);
        EXPECT_EQ(w.m_metricDistance, 0);
        EXPECT_EQ(w.m_pickedIndex, 0);
        w.m_positions.RemoveAll(); // deleted in the manager
    };
    EXPECT_EQ(lab->OnLButtonDblClk(28, 10, false), 0); // 16 columns away: a zoom
    EXPECT_EQ(runs, 0);
    // The waypoint sits on ping 12, so column 27 is 15 away and still a hit. The return value 1
    // tells the manager was opened, 0 that the click was used as a zoom.
    EXPECT_EQ(lab->OnLButtonDblClk(27, 10, false), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(lab->m_trackWaypoints.GetSize(), 0);
    // Below the marks a double click zooms the depth under it to the image's height.
    lab->m_metresPerPixel = 0.1;
    lab->m_topDepth = 1.0;
    EXPECT_EQ(lab->OnLButtonDblClk(5, 150, false), 0);
    // The depth under row 150 is 1.0 + 150 * 0.1 = 16 m. Spread over the height of 300 rows this
    // gives 16 / 300 m a pixel, with the top back at 0 m.
    EXPECT_DOUBLE_EQ(lab->m_metresPerPixel, 16.0 / 300);
    EXPECT_EQ(lab->m_topDepth, 0.0);
}

TEST_F(SonarLabTest, UndoPayloadCarriesTheDepthLine) {
    auto lab = Opened(synthetic::SonFile(synthetic::kSon67, Pings(8)));
    for (int i = 0; i < 8; ++i) lab->m_pings[i].aux1 = 1.5 * i;
    std::vector<uint8_t> buffer;
    {
        CArchive ar(buffer, CArchive::store);
        lab->Serialize(ar);
        ar.Close();
    }
    // Four bytes and one double of 8 bytes for each of the 8 pings, 68 in total. A change of this
    // size means the payload's layout has changed.
    EXPECT_EQ(buffer.size(), 4u + 8 * 8);
    // Cleared so that the values checked below can come from the archive alone.
    for (CKvrData& p : lab->m_pings) p.aux1 = 0.0;
    CArchive in(buffer.data(), buffer.size());
    lab->Serialize(in);
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(lab->m_pings[i].aux1, 1.5 * i);
    // A payload for more pings fills the ones there are.
    auto small = Opened(synthetic::SonFile(synthetic::kSon67, Pings(5)));
    CArchive again(buffer.data(), buffer.size());
    small->Serialize(again);
    // Ping 4 was stored as 1.5 * 4 = 6.0. The three depths beyond the last ping of this lab must
    // not be written past its end.
    EXPECT_DOUBLE_EQ(small->m_pings[4].aux1, 6.0);
}

TEST_F(SonarLabTest, WindowsOfOneFolderFollowEachOther) {
    const Bytes file = synthetic::SonFile(synthetic::kSon67, Pings(200, 60));
    const QString a = Write(file, QStringLiteral("R1/B001.SON"));
    const QString b = Write(file, QStringLiteral("R1/B002.SON"));
    const QString other = Write(file, QStringLiteral("R2/B001.SON"));
    clock.SetTick(0x12345);
    CSonarLab first(profile.get(), &clock), second(profile.get(), &clock), third(profile.get(), &clock);
    ASSERT_TRUE(first.OpenSonarFile(a, false));
    // A later tick gives the second window a low half of 0x234C. Two windows of one folder share
    // the upper half of the id, so the tick is what lets a window tell its own message from its
    // neighbour's.
    clock.Advance(7);
    ASSERT_TRUE(second.OpenSonarFile(b, false));
    ASSERT_TRUE(third.OpenSonarFile(other, false));
    uint32_t sum = 0;
    // The cast keeps bytes above 127 positive where char is signed. The folder's sum goes into the
    // upper 16 bits, and of the tick 0x12345 the low 16 bits, 0x2345, remain.
    for (char ch : QFileInfo(a).path().append('/').toUtf8()) sum += uint8_t(ch);
    EXPECT_EQ(first.m_syncId, (sum << 16) | 0x2345u);
    for (CSonarLab* lab : {&first, &second, &third}) lab->SetAreaWidth(50);
    first.m_firstPing = 100;
    first.SetAreaWidth(50);
    const uint32_t pos = first.SyncPosition();
    // A window ignores a position sent under its own id; otherwise it would react to its own
    // scrolling.
    EXPECT_FALSE(first.OnSyncMessage(pos, first.m_syncId));
    EXPECT_TRUE(second.OnSyncMessage(pos, first.m_syncId));
    EXPECT_EQ(second.m_firstPing, 100);
    EXPECT_EQ(second.m_syncMarker, -1);
    EXPECT_EQ(second.m_syncPending, 1);
    EXPECT_FALSE(second.OnSyncMessage(pos, first.m_syncId)); // nothing changes
    EXPECT_FALSE(third.OnSyncMessage(pos, first.m_syncId));
    EXPECT_EQ(third.m_firstPing, 0);
    // Near the start the other window's edge becomes a marker.
    first.m_firstPing = 0;
    first.SetAreaWidth(20);
    // The first window now ends at ping 20. The second is 50 columns wide and cannot start before
    // ping 0, so it goes to 0 and marks column 20.
    EXPECT_TRUE(second.OnSyncMessage(first.SyncPosition(), first.m_syncId));
    EXPECT_EQ(second.m_firstPing, 0);
    EXPECT_EQ(second.m_syncMarker, 20);
}

TEST_F(SonarLabTest, NavigationKeepsItsLimits) {
    auto lab = Opened(synthetic::SonFile(synthetic::kSon67, Pings(30, 60)), 100);
    // 30 pings fit into 100 columns, so there is nowhere to scroll to.
    lab->PageScroll(true);
    EXPECT_EQ(lab->m_firstPing, 0);
    auto longer = Opened(synthetic::SonFile(synthetic::kSon67, Pings(300, 60)), 100);
    longer->PageScroll(true);
    EXPECT_EQ(longer->m_firstPing, 80);
    longer->PageScroll(true);
    // A page is 80 of the 100 columns, so the steps would be 80, 160 and 240. The last is held at
    // 300 - 100 = 200, where the final ping is at the right edge. Paging back from there gives
    // 120.
    longer->PageScroll(true);
    EXPECT_EQ(longer->m_firstPing, 200);
    longer->PageScroll(false);
    EXPECT_EQ(longer->m_firstPing, 120);
    longer->m_metresPerPixel = 0.04;
    longer->OnHeightChanged(600);
    // Twice the height at half the scale shows the same 12 m. A height of 0 must change nothing,
    // as there is no scale that would fit it.
    EXPECT_DOUBLE_EQ(longer->m_metresPerPixel, 0.02);
    longer->OnHeightChanged(0);
    EXPECT_DOUBLE_EQ(longer->m_metresPerPixel, 0.02);
    longer->m_topDepth = 1.0;
    longer->ZoomAt(true, 10, 100);
    // Zooming at a row keeps the depth under it, here 1.0 + 100 * 0.02 = 3.0 m. The zoom out that
    // follows undoes the step; both are compared within 1e-12 because of rounding.
    EXPECT_NEAR(longer->m_topDepth + 100 * longer->m_metresPerPixel, 1.0 + 100 * 0.02, 1e-12);
    longer->Zoom(false);
    EXPECT_NEAR(longer->m_metresPerPixel, 0.02, 1e-12);
}

TEST_F(SonarLabTest, SettingsRoundTrip) {
    auto lab = Lab();
    EXPECT_EQ(lab->m_sensitivity, 50);
    EXPECT_EQ(lab->m_miniMapAtOpen, 1);
    lab->m_sensitivity = 70;
    lab->m_contrast = 20;
    lab->m_miniMapAtOpen = 0;
    lab->LoadSaveSettings(false);
    // Both labs use the fixture's one profile object, so this shows the values passing through the
    // profile. The next test reads them back from the file.
    auto again = Lab();
    EXPECT_EQ(again->m_sensitivity, 70);
    EXPECT_EQ(again->m_contrast, 20);
    EXPECT_EQ(again->m_miniMapAtOpen, 0);
}

// The level commands write only the settings they changed: two running copies (two profile
// objects on one file) keep each other's changes, and a save of unchanged settings writes nothing.
TEST_F(SonarLabTest, SettingsAreWrittenOnlyAsChanged) {
    const QString ini = dir.filePath(QStringLiteral("p.ini"));
    // Both profiles are made before anything is saved, so neither starts with the other's changes.
    // They are declared before the labs that point to them and so outlive them.
    platform::Profile first(ini), second(ini);
    CSonarLab a(&first, &clock), b(&second, &clock);
    b.m_contrast = 80;
    b.LoadSaveSettings(false);
    a.m_sensitivity = 30;
    a.LoadSaveSettings(false);
    b.m_miniMapAtOpen = 0;
    b.LoadSaveSettings(false);
    // This lab still holds the old contrast and mini map setting. Saving its full set of values
    // here would put them back over what b has written.
    a.LoadSaveSettings(false);
    platform::Profile reread(ini);
    CSonarLab both(&reread, &clock);
    EXPECT_EQ(both.m_sensitivity, 30);
    EXPECT_EQ(both.m_contrast, 80);
    EXPECT_EQ(both.m_miniMapAtOpen, 0);
    // Nothing changed since: nothing is written, not even the values as they are.
    QFile::remove(ini);
    // With the file gone, a single written value would bring it back. The Flush after this pushes
    // out whatever the profile might still hold, so the check cannot pass merely because a write
    // was waiting.
    both.LoadSaveSettings(false);
    reread.Flush();
    EXPECT_FALSE(QFileInfo::exists(ini));
}

} // namespace

namespace {

TEST_F(SonarLabTest, ThumbPanAndScrollBarClicks) {
    auto lab = Opened(synthetic::SonFile(synthetic::kSon67, Pings(300, 60)), 100);
    // The bar's height and the thumb's place are set by hand. With an image 300 high, row 295
    // falls on the strip and column 52 on the thumb.
    lab->m_scrollBarHeight = 16;
    lab->m_thumbX = 50;
    lab->m_playing = 1;
    ASSERT_TRUE(lab->OnLButtonDown(52, 295, false));
    EXPECT_EQ(lab->m_thumbDragging, 1);
    EXPECT_EQ(lab->m_playing, 0);
    lab->DragTo(62, 295);
    // Ten pixels of the thumb's way cover 10 * 200 / 44 pings, 45 in whole numbers, where 200 is
    // the furthest first ping for 300 pings in 100 columns. A drag far outside the window stops
    // there.
    EXPECT_EQ(lab->m_firstPing, 10 * 200 / 44);
    lab->DragTo(2000, 295);
    EXPECT_EQ(lab->m_firstPing, 200);
    EXPECT_FALSE(lab->OnLButtonUp(2000, 295));
    lab->DragTo(62, 295); // the drag has ended
    EXPECT_EQ(lab->m_firstPing, 200);
    // A pan moves the pings with the pointer and the depth up to 0 at most.
    lab->m_firstPing = 45;
    lab->m_topDepth = 0.5;
    lab->m_metresPerPixel = 0.05;
    ASSERT_TRUE(lab->OnLButtonDown(50, 100, false));
    // Ten columns to the left bring ping 55 to the edge, and four rows down lower the top depth by
    // 4 * 0.05 = 0.2 m, from 0.5 to 0.3.
    lab->DragTo(40, 104);
    EXPECT_EQ(lab->m_firstPing, 55);
    EXPECT_DOUBLE_EQ(lab->m_topDepth, 0.3);
    lab->DragTo(40, 200);
    EXPECT_EQ(lab->m_topDepth, 0.0);
    lab->OnLButtonUp(40, 200);
    // Clicks on the strip: left of the thumb pages back, the square at the end plays.
    EXPECT_FALSE(lab->OnLButtonDown(10, 295, false));
    // The click acts on release, and a shift of two pixels since the press still counts as one. A
    // page of 80 back from ping 55 is held at 0.
    lab->OnLButtonUp(12, 293);
    EXPECT_EQ(lab->m_firstPing, 0);
    lab->OnLButtonDown(90, 295, false);
    lab->OnLButtonUp(90, 295);
    EXPECT_EQ(lab->m_playing, 1);
    lab->OnLButtonDown(70, 295, false);
    lab->OnLButtonUp(70, 295); // playing: no paging
    EXPECT_EQ(lab->m_firstPing, 0);
}

} // namespace
