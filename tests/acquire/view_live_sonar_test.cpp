// The live sonar frames through the chart view: the 2D sonar's depth, bottom type and samples,
// and the FV sonar's ping times, links and waterfall pairs.
#include "acquire/enet_link.h"
#include "acquire/live_sonar.h"
#include "acquire/sonar_import.h"
#include "support/sonar_datagrams.h"
#include "view/chart_view_fixture.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

class LiveSonarTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0);
        view = MakeView();
        view->m_logging = 1;
        view->m_metricDepth = 1;
        view->m_enetLink.m_sonar2D.Reset(0, 0);
        view->m_enetLink.m_sonarFv.Reset(1, 0);
        view->m_enetLink.m_sonar2D.m_bottomDetector.SetTracker(
            [this](const uint8_t*, int count, double range) {
                ++detectorCalls;
                lastRange = range;
                lastCount = count;
                return detected;
            });
        m_services->m_clock.SetTick(100000);
    }
    void TearDown() override {
        view.reset();
        ChartViewTest::TearDown();
    }
    //! One ping through the 2D buffer and the view, `ms` after the previous one.
    void Ping2D(float depth, uint32_t ms = 1000, int c = 600) {
        m_services->m_clock.Advance(ms);
        testsupport::SonarPing ping;
        ping.c = c;
        ping.depth = depth;
        Feed(view->m_enetLink.m_sonar2D, ping, false);
    }
    void PingFv(int type, int32_t stamp, uint32_t ms = 100) {
        m_services->m_clock.Advance(ms);
        testsupport::SonarPing ping;
        ping.type = type;
        ping.timeStamp = stamp;
        ping.c = 400;
        Feed(view->m_enetLink.m_sonarFv, ping, true);
    }
    void Feed(CEnetSonarBuffer& buffer, const testsupport::SonarPing& ping, bool fv) {
        for (const std::vector<uint8_t>& d : testsupport::SonarDatagrams(ping)) {
            std::memcpy(buffer.DatagramArea(), d.data(), d.size());
            if (buffer.AddDatagram(static_cast<int>(d.size()), 2.0f)) {
                if (fv)
                    view->ProcessFvStream(buffer.FrameLength());
                else
                    view->ProcessSonar2DStream(buffer.FrameLength());
            }
        }
    }
    int Samples() const { return view->m_liveSoundings.GetSize(); }

    std::unique_ptr<CKelvorPCView> view;
    int detectorCalls = 0;
    double detected = 6.4;
    double lastRange = 0.0;
    int lastCount = 0;
};

} // namespace

TEST_F(LiveSonarTest, FramesWithoutDepthWaitThirtyOneFramesForTheDetector) {
    for (int i = 0; i < 31; ++i) Ping2D(0.0f);
    EXPECT_EQ(detectorCalls, 0);
    EXPECT_EQ(Samples(), 0);
    EXPECT_EQ(view->m_enetLink.m_sonar2D.m_currentDepth, 0.0f);
    EXPECT_EQ(view->m_haveDepth, 0);

    Ping2D(0.0f); // the 32nd
    EXPECT_EQ(detectorCalls, 1);
    EXPECT_EQ(lastCount, 600);
    EXPECT_NEAR(lastRange, 600 * 750 * 0.000026, 1e-9);
    ASSERT_EQ(Samples(), 1);
    EXPECT_DOUBLE_EQ(view->m_liveSoundings[0].depth, 6.4);
    EXPECT_EQ(view->m_readoutTexts[3], QStringLiteral("6.4m"));
    EXPECT_EQ(m_services->m_timers.at(1), 5000u);

    // One frame with its own depth starts the count again.
    Ping2D(3.0f);
    EXPECT_EQ(view->m_enetLink.m_sonar2D.m_noDepthCount, 0);
    for (int i = 0; i < 31; ++i) Ping2D(0.0f);
    EXPECT_EQ(detectorCalls, 1);
    Ping2D(0.0f);
    EXPECT_EQ(detectorCalls, 2);
}

TEST_F(LiveSonarTest, ADetectedDepthBelowTenCentimetresIsNoDepth) {
    detected = 0.05; // the tracker's unrefined shallow estimate
    for (int i = 0; i < 32; ++i) Ping2D(0.0f);
    EXPECT_EQ(detectorCalls, 1);
    EXPECT_EQ(view->m_enetLink.m_sonar2D.m_currentDepth, 0.0f);
    EXPECT_EQ(Samples(), 0);
}

TEST_F(LiveSonarTest, DepthOutsideTheRangeStopsTheCallsFrames) {
    for (float bad : {900.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const int before = Samples();
        Ping2D(bad);
        EXPECT_EQ(Samples(), before) << bad;
        EXPECT_EQ(view->m_enetLink.m_sonar2D.m_hardness.count, 0) << bad;
    }
    // Two frames in the buffer behind one call: a bad first one leaves the second for the next.
    CEnetSonarBuffer& b = view->m_enetLink.m_sonar2D;
    testsupport::SonarPing bad, good;
    bad.depth = 1000.0f;
    good.depth = 5.0f;
    int total = 0;
    for (const testsupport::SonarPing* p : {&bad, &good})
        for (const std::vector<uint8_t>& d : testsupport::SonarDatagrams(*p)) {
            std::memcpy(b.DatagramArea(), d.data(), d.size());
            if (b.AddDatagram(1040)) {
                total += b.FrameLength();
                b.m_fill += b.FrameLength(); // written, not yet fed
            }
        }
    b.m_fill -= total;
    m_services->m_clock.Advance(1000);
    view->ProcessSonar2DStream(total);
    EXPECT_EQ(Samples(), 0);
    view->ProcessSonar2DStream(0);
    ASSERT_EQ(Samples(), 1);
    EXPECT_DOUBLE_EQ(view->m_liveSoundings[0].depth, 5.0);
}

TEST_F(LiveSonarTest, SamplesEvery900MsWithKeelOffsetAndBottomType) {
    WriteSetting("RelPosZ", 50);
    view->ExchangeSettings(true);
    Ping2D(4.0f, 1000);
    Ping2D(4.0f, 500); // 500 ms after the sample: none
    EXPECT_EQ(Samples(), 1);
    Ping2D(4.0f, 500);
    EXPECT_EQ(Samples(), 2);
    Ping2D(4.0f, 1000);
    ASSERT_EQ(Samples(), 3);
    EXPECT_DOUBLE_EQ(view->m_liveSoundings[2].depth, 4.5);
    EXPECT_DOUBLE_EQ(view->m_liveDepth, 4.5);
    // The samples the last fix used are dropped at the next one.
    view->m_liveFromGps = 1;
    Ping2D(4.0f, 1000);
    EXPECT_EQ(Samples(), 1);
    EXPECT_EQ(view->m_liveFromGps, 0);
    view->m_logging = 0;
    Ping2D(4.0f, 1000);
    EXPECT_EQ(Samples(), 1);
}

TEST_F(LiveSonarTest, HardnessIsValidFromTheEleventhUsableFrame) {
    // 4 m: the first-echo window 199..266 of 2000 samples; 1.0 m has no vegetation window.
    const CEnetSonarBuffer& b = view->m_enetLink.m_sonar2D;
    for (int i = 1; i <= 10; ++i) Ping2D(4.0f, 1000, 2000);
    EXPECT_EQ(b.m_hardness.valid, 0);
    EXPECT_EQ(b.m_hardness.count, 10);
    EXPECT_DOUBLE_EQ(view->m_liveSoundings[9].aux1, -1000.0);
    Ping2D(4.0f, 1000, 2000);
    EXPECT_EQ(b.m_hardness.valid, 1);
    EXPECT_EQ(b.m_vegetation.valid, 1);
    const double aux1 = view->m_liveSoundings[10].aux1;
    EXPECT_GT(aux1, 0.0);
    EXPECT_DOUBLE_EQ(aux1, b.m_hardness.value);
    // The same frames give the same energy: the smoothing keeps it.
    const import::PingEnergies e = import::ComputePingEnergies(
        b.Data() + b.m_mark + 13, 2000, 4.0, false, view->m_bottomType.m_btGlobalGain);
    EXPECT_NEAR(aux1, e.firstEcho, 1e-9 * e.firstEcho);

    Ping2D(1.0f, 1000, 2000);
    EXPECT_EQ(b.m_vegetation.valid, 0);
    EXPECT_EQ(b.m_vegetation.count, 0);
    EXPECT_DOUBLE_EQ(view->m_liveSoundings[11].aux2, -1000.0);
    EXPECT_EQ(b.m_hardness.valid, 1); // 1.0 m still has a first-echo window (49..66)
    Ping2D(0.1f, 1000, 2000);         // window 5..6: too small
    EXPECT_EQ(b.m_hardness.valid, 0);
}

TEST_F(LiveSonarTest, SmoothingTakesTheFirstValueThenBlends) {
    livesonar::SmoothedEnergy e;
    e.Update(10.0);
    EXPECT_DOUBLE_EQ(e.value, 10.0);
    e.Update(20.0);
    EXPECT_DOUBLE_EQ(e.value, 0.12 * 20.0 + 0.88 * 10.0);
    e.Update(-1.0);
    EXPECT_EQ(e.count, 0);
    e.Update(30.0);
    EXPECT_DOUBLE_EQ(e.value, 30.0);
}

TEST_F(LiveSonarTest, FvTimeOffsetAveragesAndResynchronisesOnAJump) {
    CEnetSonarBuffer& b = view->m_enetLink.m_sonarFv;
    PingFv(2, 500000); // tick 100100
    EXPECT_EQ(b.m_timeOffset, 500000 - 100100);
    EXPECT_EQ(b.m_pingTime, 100100u);
    PingFv(2, 500120); // tick 100200: delta 399920, 180 ms off the offset: averaged
    const int64_t averaged = (19 * int64_t{399900} + 399920) / 20;
    EXPECT_EQ(b.m_timeOffset, averaged);
    EXPECT_EQ(b.m_pingTime, static_cast<uint32_t>(500120 - averaged));
    PingFv(2, 503300); // the unit's clock jumps 3 s: taken anew
    EXPECT_EQ(b.m_timeOffset, 503300 - 100300);
    EXPECT_EQ(b.m_pingTime, 100300u);
    // A stamp that would go back keeps the last ping time; type 3 takes it as it is.
    PingFv(2, 503250, 10);
    EXPECT_EQ(b.m_pingTime, 100300u);
    PingFv(3, 0, 10);
    EXPECT_EQ(b.m_pingTime, 100300u);
    const uint8_t* data = b.Data();
    const int c = 400;
    uint32_t stored;
    std::memcpy(&stored, data + b.m_mark + c + 15, 4);
    EXPECT_EQ(stored, 100300u);
}

TEST_F(LiveSonarTest, FvFramesAreLinkedAndPairsReachTheWaterfall) {
    CEnetSonarBuffer& b = view->m_enetLink.m_sonarFv;
    view->m_sideScan.m_live = 1;
    view->m_liveDepth = 7.5;
    view->m_haveDepth = 1;
    CRawSideScan& raw = view->m_sideScan.m_rawSideScan;
    raw.m_freeMemory = [] { return uint64_t{1} << 40; };
    raw.Reset(); // as Connect does
    PingFv(2, 1000);
    const int first = b.m_mark;
    EXPECT_EQ(b.m_firstFrame, first);
    PingFv(3, 0);
    int32_t link;
    std::memcpy(&link, b.Data() + first, 4);
    EXPECT_EQ(link, b.m_mark);
    std::memcpy(&link, b.Data() + b.m_mark, 4);
    EXPECT_EQ(link, 0);

    ASSERT_EQ(raw.m_count, 1);
    ASSERT_EQ(raw.m_layout, 2);
    const CRawSideScan::RecordView p = raw.ReadRecord(raw.m_newest);
    EXPECT_DOUBLE_EQ(p.lat, 1000.0); // no velocity yet: no position
    EXPECT_NEAR(p.range, 400 * 0.0195 * 388 / 400, 1e-9); // the last 12 samples dropped
    EXPECT_DOUBLE_EQ(p.depth, 7.5);
    ASSERT_EQ(p.n, 388);
    EXPECT_EQ(raw.Samples(raw.m_newest)[388 + 5], testsupport::SonarPing::Sample(5));

    // With a velocity the position is the current one, moved by the antenna offset.
    view->m_velocityValid = 1;
    view->m_currentPos.lat = 57.0;
    view->m_currentPos.lon = 11.0;
    view->m_heading = 0.0f;
    view->m_sideScan.m_antennaOffsetOn = 1;
    view->m_sideScan.m_antennaForwardCm = 1111;
    PingFv(2, 1200);
    PingFv(3, 0);
    ASSERT_EQ(raw.m_count, 2);
    EXPECT_NEAR(raw.ReadRecord(raw.m_newest).lat, 57.0 - 0.0001, 1e-7);
    EXPECT_NEAR(raw.ReadRecord(raw.m_newest).lon, 11.0, 1e-9);

    // A previous frame overwritten after a wrap, its length now past the buffer, pairs nothing.
    PingFv(2, 1400);
    const int32_t huge = 0x7FFFFFF0;
    std::memcpy(b.m_data.get() + b.m_mark + 9, &huge, 4);
    PingFv(3, 0);
    EXPECT_EQ(raw.m_count, 2);

    // Without the live flag, and for type 2 frames, nothing is added.
    view->m_sideScan.m_live = 0;
    PingFv(3, 0);
    EXPECT_EQ(raw.m_count, 2);
}
