// The live step: the track estimate from the ring of fixes, the frames it follows in the
// Flankview stream buffer, pairing, resynchronisation and the worker's hand-back.
#include "acquire/enet_sonar_buffer.h"
#include "acquire/live_sonar.h"
#include "app/registered_messages.h"
#include "sonar/side_scan.h"
#include "support/message_recorder.h"
#include "support/sonar_datagrams.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr int kLiveStepGrid = 101;
constexpr double kLat = 57.3, kLon = 11.8;
constexpr double kDegPerMs = 2.0 / 111000.0 / 1000.0; // about 2 m/s (east: a bit more)

struct LiveStepEngine : CSideScan {
    LiveStepEngine() {
        SettingsTable().SetDefaults(*this);
        m_mosaicFactor = 1;
    }
};

struct LiveStep : ::testing::Test {
    LiveStepEngine s;
    CEnetSonarBuffer fv;
    CMosaicRows rows = CMosaicRows(kLiveStepGrid, std::vector<uint8_t>(104, 0));
    CKvrData corner;

    LiveStep() {
        fv.Reset(1, 0);
        CKvrData centre;
        centre.lat = kLat;
        centre.lon = kLon + 2500 * kDegPerMs;
        corner = CSideScan::LocalToLatLon(centre, -50, -50, 1);
        // Four fixes one second apart moving east, heading 90.
        for (int k = 0; k < 4; ++k) {
            CKvrData fix;
            fix.attr = 10000 + 1000 * k;
            fix.lat = kLat;
            fix.lon = kLon + 1000 * k * kDegPerMs;
            s.AddLivePosition(fix, 90.0, static_cast<uint32_t>(fix.attr));
        }
        s.m_predictedHeading = 90.0;
    }

    //! One frame as the link stores it; the first frame becomes the cursor, as the link does.
    void Frame(int type, uint32_t time, int c = 300, int32_t frequency = 455000) {
        testsupport::SonarPing ping;
        ping.type = type;
        ping.c = c;
        ping.value264 = frequency;
        ping.timeStamp = static_cast<int32_t>(time);
        for (const std::vector<uint8_t>& d : testsupport::SonarDatagrams(ping)) {
            std::memcpy(fv.DatagramArea(), d.data(), d.size());
            if (!fv.AddDatagram(1040, 3.0f)) continue;
            for (int t = fv.FeedBytes(fv.FrameLength()); t != -1; t = fv.FeedBytes(0)) {
                if (t != 2 && t != 3) continue;
                livesonar::StampFvFrame(fv, time);
                int lost = 0;
                s.m_liveFrame.compare_exchange_strong(lost, fv.m_mark);
            }
        }
    }
    void Pair(uint32_t time, int c = 300) {
        Frame(2, time, c);
        Frame(3, time, c);
    }

    //! One step, run to its end.
    bool Step() {
        const int drawnBefore = s.m_drawnState[0];
        EXPECT_TRUE(s.DrawLiveStep(fv, rows, kLiveStepGrid, corner));
        s.JoinLiveStep();
        EXPECT_EQ(s.m_liveRun.load(), 0);
        return s.m_drawnState[0] != drawnBefore;
    }
};

} // namespace

TEST_F(LiveStep, APingHalfWayBetweenTheNewestFixesLandsHalfWay) {
    Pair(12400); // the frame the link starts from
    Pair(12500);
    EXPECT_TRUE(Step());
    // Slot A (11000) and the slope of the fixes: exactly the boat's speed.
    EXPECT_NEAR(s.m_liveEstimate.lonSlope, kDegPerMs, 1e-15);
    EXPECT_NEAR(s.m_liveEstimate.latSlope, 0.0, 1e-15);
    EXPECT_NEAR(s.m_previousLivePing.lon, kLon + 2500 * kDegPerMs, 1e-12);
    EXPECT_NEAR(s.m_previousLivePing.lat, kLat, 1e-12);
    EXPECT_NEAR(s.m_previousLivePing.aux1, 90.0, 1e-9);
    EXPECT_NEAR(s.m_previousLivePing.aux2, 300 * 0.0195, 1e-12);
    EXPECT_EQ(s.m_frequencyClass, 1);
    EXPECT_EQ(s.m_sonarKind, 2);
    EXPECT_NEAR(s.m_pingRange.load(), 300 * 0.0195, 1e-12);
}

TEST_F(LiveStep, FramesFromTheNewestFixOnWaitForTheNextStep) {
    Pair(12400);
    Pair(12500);
    Pair(13000); // at the newest fix: not yet
    Step();
    const int cursor = s.m_liveFrame.load();
    EXPECT_NE(cursor, 0);
    EXPECT_NEAR(s.m_previousLivePing.lon, kLon + 2500 * kDegPerMs, 1e-12);
    // The cursor stays on the last frame handled: the 12500 starboard frame.
    Frame(2, 13000); // nothing changes for frames the step has not reached
    EXPECT_EQ(s.m_liveFrame.load(), cursor);
}

TEST_F(LiveStep, ABadFrameLengthStopsTheStepAndResynchronises) {
    for (const int c : {99, 15001}) {
        s.m_liveFrame = 0;
        Pair(12400);
        Frame(2, 12500);
        const int port = fv.m_mark;
        Frame(3, 12500);
        // The link takes no ping longer than its frames allow: the count is written over.
        testsupport::PutLe32(fv.m_data.get() + port + 9, static_cast<uint32_t>(c));
        EXPECT_FALSE(Step()) << c;
        EXPECT_EQ(s.m_liveResync.load(), 1) << c;
        EXPECT_EQ(s.m_liveFrame.load(), 0) << c;
        // The next step starts afresh: nothing is done until the link gives a frame again.
        EXPECT_FALSE(Step());
        EXPECT_EQ(s.m_liveResync.load(), 0);
    }
}

TEST_F(LiveStep, AFrequencyOutsideTheBeamsResynchronises) {
    Pair(12400);
    Frame(2, 12500, 300, 200000);
    Frame(3, 12500, 300, 200000);
    EXPECT_FALSE(Step());
    EXPECT_EQ(s.m_liveResync.load(), 1);
    EXPECT_EQ(s.m_liveFrame.load(), 0);
}

TEST_F(LiveStep, APortFrameWithoutStarboardDrawsNothing) {
    Pair(12400);
    Frame(2, 12500);
    Frame(2, 12600);
    EXPECT_FALSE(Step());
    EXPECT_EQ(s.m_previousLivePing.lat, CKvrData{}.lat); // no ping was formed
    EXPECT_EQ(s.m_liveResync.load(), 0);
    EXPECT_NE(s.m_liveFrame.load(), 0);
}

TEST_F(LiveStep, NothingIsDoneWithoutACursorAndAStepWaitsForTheLastOne) {
    EXPECT_FALSE(Step());
    EXPECT_EQ(s.m_liveFrame.load(), 0);
    // While a worker is busy no second one starts.
    s.m_liveRun = 1;
    EXPECT_FALSE(s.DrawLiveStep(fv, rows, kLiveStepGrid, corner));
    EXPECT_FALSE(s.LiveStepReady());
    s.m_liveRun = 0;
}

TEST_F(LiveStep, TwelvePingsReachTheMosaicAndTheFrameHears) {
    testsupport::MessageRecorder frame;
    s.m_mainFrame = &frame;
    Pair(11000);
    for (int k = 0; k < 12; ++k) Pair(11100 + 100 * static_cast<uint32_t>(k));
    EXPECT_TRUE(Step());
    int drawn = 0;
    for (const auto& row : rows)
        for (uint8_t v : row) drawn += v != 0;
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(s.m_mosaicExists.load(), 1);
    EXPECT_EQ(s.m_newData.load(), 1);
    EXPECT_TRUE(
        testsupport::ProcessEventsUntil([&] { return frame.Count(UWM_KVR_SSREDRAW) == 1; }));
}

TEST_F(LiveStep, TheTurnLimitDropsPingsOfTightTurns) {
    s.m_limitDrawingRadius = 1;
    s.m_limitRadiusVal = 10;
    Pair(12400);
    Pair(12500);
    Step();
    // A heading 90 degrees off 0.2 m further on: far tighter than a 10 m radius.
    CKvrData before = s.m_previousLivePing;
    before.aux1 = 0.0;
    before.lon -= 0.2 / 111000.0 / 0.54;
    s.m_previousLivePing = before;
    const int drawnBefore = s.m_drawnState[0];
    Pair(12600);
    // The ring is unchanged, so the same estimate places it.
    s.m_liveRun = 0;
    s.DrawLiveStep(fv, rows, kLiveStepGrid, corner);
    s.JoinLiveStep();
    EXPECT_EQ(s.m_drawnState[0], drawnBefore);          // nothing drawn
    EXPECT_NEAR(s.m_previousLivePing.aux1, 90.0, 1e-6); // but it is the previous ping now
}
