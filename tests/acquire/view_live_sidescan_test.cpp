// The side-scan engine's live part through the chart view: the canvases Connect prepares, the
// ring of the newest fixes, the live step into the mosaic and the waterfall's ping ring.
#include "acquire/enet_link.h"
#include "acquire/nmea_com_set.h"
#include "app/registered_messages.h"
#include "support/message_recorder.h"
#include "support/sonar_datagrams.h"
#include "view/chart_view_fixture.h"

#include <cstring>
#include <string>

namespace {

class LiveSideScanTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0); // N = 561
        WriteSetting("Automation", 0);
        view = MakeView();
        view->m_runMapJobHook = [](int) {};
        view->AttachLiveLink(&frame, nullptr);
        view->m_enetLink.m_sonarFv.Reset(1, 0);
        view->m_freeMemoryHook = [] { return uint64_t{1} << 34; };
    }
    void TearDown() override {
        view.reset();
        ChartViewTest::TearDown();
    }
    void Fix(double lat, double lon, uint32_t tick) {
        m_services->m_clock.SetTick(tick);
        const auto field = [](double deg, int width) {
            const int d = static_cast<int>(deg);
            return QString::asprintf("%0*d%07.4f", width, d, (deg - d) * 60.0).toStdString();
        };
        // Stamped with the time it was taken: a second of reads after tick 100000 a second later.
        const int second = static_cast<int>((tick - 100000u) / 1000u) % 60;
        const std::string s = "$INGGA,1200" + QString::asprintf("%02d.50", second).toStdString() +
                              "," + field(lat, 2) + ",N," + field(lon, 3) +
                              ",E,1,08,1.0,0.0,M,,,,*00\r\n";
        view->m_nmeaComSet.HandOver(CNMEAComSet::GpsSlot, s, tick);
        view->OnGpsData(0, 0);
    }
    //! A side-looking ping pair of uniform echo `level` at `tick`.
    void PingPair(uint32_t tick, uint8_t level) {
        m_services->m_clock.SetTick(tick);
        CEnetSonarBuffer& b = view->m_enetLink.m_sonarFv;
        for (int type : {2, 3}) {
            testsupport::SonarPing ping;
            ping.type = type;
            ping.c = 500; // 9.75 m each side
            ping.timeStamp = static_cast<int32_t>(tick);
            ping.value264 = 455000; // the frequency
            for (const std::vector<uint8_t>& d0 : testsupport::SonarDatagrams(ping)) {
                std::vector<uint8_t> d = d0;
                std::memset(d.data() + 288, level, 500);
                std::memcpy(b.DatagramArea(), d.data(), d.size());
                if (b.AddDatagram(1040, 3.0f)) view->ProcessFvStream(b.FrameLength());
            }
        }
    }
    int Drawn() const {
        int n = 0;
        for (const auto& column : view->m_mosaicRows)
            for (uint8_t v : column) n += v != 0;
        return n;
    }

    testsupport::MessageRecorder frame;
    std::unique_ptr<CKelvorPCView> view;
};

} // namespace

TEST_F(LiveSideScanTest, CanvasesFollowTheResolutionAndRefuseWhenMemoryIsShort) {
    view->m_sideScan.m_resolution = 2; // factor 4
    ASSERT_TRUE(view->PrepareMosaicCanvas());
    EXPECT_EQ(view->m_sideScan.m_mosaicFactor, 4);
    EXPECT_EQ(view->m_mosaicRows.size(), 560u * 4 + 1);
    EXPECT_EQ(view->m_mosaicRows[0].size(), 2244u); // 2241 rounded up to a multiple of 4
    EXPECT_EQ(view->m_sideScan.m_mosaicReady, 1);
    EXPECT_EQ(view->m_sideScan.m_secondPlane, 1);

    EXPECT_EQ(view->m_sideScan.m_batchRows.size(), 300u * 4 + 1);
    EXPECT_EQ(view->m_sideScan.m_nearestPlane.size(), 561u); // one cell per grid cell

    // Factor 32: the mosaic of 17952^2 bytes and the batch canvas of 9632^2 need 415 MB.
    view->m_sideScan.m_resolution = 5;
    view->m_freeMemoryHook = [] { return uint64_t{350} << 20; };
    EXPECT_FALSE(view->PrepareMosaicCanvas());
    ASSERT_EQ(m_services->m_prompts.Messages().size(), 1u);
    EXPECT_TRUE(m_services->m_prompts.Messages()[0].text.startsWith(
        QStringLiteral("You do not have enough memory for the current resolution setting.")));
    EXPECT_EQ(view->m_sideScan.m_mosaicFactor, 4); // the canvases stay as they were
}

TEST_F(LiveSideScanTest, FourFixesStartTheLiveStepThatDrawsAcrossTheTrack) {
    view->m_sideScan.m_resolution = 0;
    ASSERT_TRUE(view->PrepareMosaicCanvas());
    view->m_enetLink.m_connected = 1;
    view->m_enetLink.m_fvSelected = 1;
    view->m_sideScan.m_live = 1;
    // Northward at about 2 m/s; ten pings a second between the fixes.
    const double step = 2.0 / 111194.0;
    auto second = [&](int k) {
        Fix(57.0 + k * step, 11.0, 100000 + 1000 * static_cast<uint32_t>(k));
        for (int p = 0; p < 10; ++p)
            PingPair(100000 + 1000 * static_cast<uint32_t>(k) + 50 + 100 * static_cast<uint32_t>(p), 200);
    };
    for (int k = 0; k < 3; ++k) second(k);
    EXPECT_EQ(view->m_sideScan.m_liveRingCount, 2); // the first fix has no velocity
    EXPECT_EQ(Drawn(), 0);
    second(3);
    Fix(57.0 + 4 * step, 11.0, 104000); // the fourth fix in the ring starts the live worker
    ASSERT_EQ(view->m_sideScan.m_liveRingCount, 4);
    EXPECT_DOUBLE_EQ(view->m_sideScan.m_liveRing[0].depth, 360.0); // course north
    EXPECT_EQ(m_services->m_timers.at(26), 10000u);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return frame.Count(UWM_KVR_SSREDRAW) > 0; }));
    view->m_sideScan.JoinLiveStep();
    EXPECT_EQ(view->m_sideScan.m_liveRun.load(), 0);

    // The pings run east-west through the boat's track near the centre cell 280, about 9 m
    // of ground range to each side at 3 m depth.
    const int drawn = Drawn();
    EXPECT_GT(drawn, 0);
    const CSideScan& s = view->m_sideScan;
    EXPECT_GE(s.m_drawnMinRow, 280 - 12);
    EXPECT_LE(s.m_drawnMaxRow, 280 + 13);
    EXPECT_EQ(s.m_mosaicExists.load(), 1);

    // The redraw shows what was drawn; a step without new pings draws nothing.
    EXPECT_NE(s.m_shownState, s.m_drawnState);
    view->OnSsRedraw(0, 0);
    EXPECT_EQ(s.m_shownState, s.m_drawnState);
    Fix(57.0 + 5 * step, 11.0, 105000);
    view->m_sideScan.JoinLiveStep();
    EXPECT_EQ(Drawn(), drawn);

    // Without the FV source the ring takes no fixes.
    view->m_enetLink.m_fvSelected = 0;
    view->m_sideScan.ResetLiveStep();
    Fix(57.0 + 7 * step, 11.0, 107000);
    EXPECT_EQ(view->m_sideScan.m_liveRingCount, 0);
    view->m_enetLink.m_connected = 0;
}
