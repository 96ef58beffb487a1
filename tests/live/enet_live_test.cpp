// The Ethernet link end to end against a fake sounder on 127.0.0.1: the sonar sources' start
// requests, their fixed stream ports, datagrams through the chart view's handlers and the GPS
// relay. The stream ports are fixed, so these tests hold the folder's resource lock.
#include "acquire/enet_link.h"
#include "app/registered_messages.h"
#include "support/fake_sounder.h"
#include "support/message_recorder.h"
#include "support/sonar_datagrams.h"
#include "view/chart_view_fixture.h"

#include <cstdio>
#include <cstring>

using testsupport::ControlServer;
using testsupport::UnitAttributes;

namespace {

const char kGroup2D[] = "239.255.42.1";
const char kGroupFv[] = "239.255.42.2";

class EnetLiveTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        ASSERT_TRUE(responder.Ok());
        view = MakeView();
        view->AttachLiveLink(&frame, &window);
        CEnetLink& link = view->m_enetLink;
        CEnetSrvScanner& scanner = link.m_scanner;
        scanner.m_network.port = responder.Port();
        scanner.m_network.bindPorts = {0};
        scanner.m_network.interfaceAddress = testsupport::Loopback();
        scanner.m_clock = &m_services->m_clock;
        scanner.m_profile = &Profile();
        scanner.m_sleep = [this](int ms) {
            responder.Poll();
            m_services->m_clock.Advance(static_cast<uint32_t>(ms));
        };
        link.m_joinInterface = testsupport::Loopback();
        // The view's window: socket events go to the view's handlers as the widget routes them.
        window.onMessage = [this](const testsupport::Message& m) {
            view->OnRegisteredMessage(m.message, m.wParam, m.lParam);
        };
    }
    void TearDown() override {
        view.reset();
        ChartViewTest::TearDown();
    }
    void Unit(const char* service, const char* macKey, const char* mac, uint16_t port,
              const std::string& extra) {
        Profile().WriteProfileString(platform::kProgramSection, macKey, mac);
        responder.units.push_back({service, UnitAttributes(mac, "Unit", "127.0.0.2", port, extra)});
    }

    testsupport::SlpResponder responder;
    testsupport::MessageRecorder frame, window;
    std::unique_ptr<CKelvorPCView> view;
};

//! "body*hh" with the body's checksum, as the GPS unit frames it (without "$").
std::string Checksummed(const std::string& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[4];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return body + tail;
}

uint16_t Le16(const std::vector<uint8_t>& v, size_t at) {
    return static_cast<uint16_t>(v[at] | v[at + 1] << 8);
}

} // namespace

TEST_F(EnetLiveTest, FvSourceAloneAsksForItsStreamOnItsPort) {
    for (int is360 : {0, 1}) {
        ControlServer unit("127.0.0.2");
        responder.units.clear();
        Unit(is360 ? "service:sonar360Stream.quarvenik" : "service:sonarFVStream.quarvenik",
             "MacEnetFV", "AA-BB-CC-DD-EE-03", unit.Port(),
             std::string("(multicastaddress=") + kGroupFv + ")");
        CEnetLink& link = view->m_enetLink;
        ASSERT_TRUE(link.SetConnection(true, 0, 0, 1, is360, &window, 0)) << is360;
        ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return unit.Poll().size() >= 88; }));
        const auto& r = unit.received;
        EXPECT_EQ(Le16(r, 24), unit.Port());
        EXPECT_EQ(Le16(r, 44), unit.Port());
        EXPECT_EQ(r[84], is360 ? 3 : 2);
        EXPECT_EQ(platform::LocalPort(link.m_streamFv), is360 ? 50883 : 50882);
        EXPECT_EQ(link.m_sonarFv.m_is360, is360);

        // A connect or close event asks again; a plain read does not.
        const size_t before = unit.received.size();
        view->OnEnetSonarFv(link.m_controlFv, platform::FD_READ);
        view->OnEnetSonarFv(link.m_controlFv, platform::FD_CONNECT);
        ASSERT_TRUE(
            testsupport::ProcessEventsUntil([&] { return unit.Poll().size() >= before + 88; }));
        testsupport::ProcessEventsFor(20);
        EXPECT_EQ(unit.Poll().size(), before + 88);
        link.SetConnection(false, 0, 0, 0, 0, nullptr, 0);
    }
}

TEST_F(EnetLiveTest, SonarPingsArriveThroughTheViewsHandlers) {
    ControlServer unit("127.0.0.2");
    Unit("service:sonarChirpStream.quarvenik", "MacEnet2D", "AA-BB-CC-DD-EE-02", unit.Port(),
         std::string("(multicastaddress=") + kGroup2D + "),(Chirp)");
    CEnetLink& link = view->m_enetLink;
    ASSERT_TRUE(link.SetConnection(true, 0, 1, 0, 0, &window, 0));
    EXPECT_EQ(platform::LocalPort(link.m_stream2D), 50884); // "Chirp" in the reply
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return unit.Poll().size() >= 88; }));
    EXPECT_EQ(unit.received[84], 0);

    testsupport::DatagramSender sender;
    testsupport::SonarPing ping;
    ping.c = 2500;
    const std::vector<std::vector<uint8_t>> parts = testsupport::SonarDatagrams(ping);
    // Part 1 lost, then parts out of order, then a corrupted length, then one whole ping.
    std::vector<uint8_t> corrupt = parts[0];
    corrupt[8] = 200;
    for (const std::vector<uint8_t>* d : std::initializer_list<const std::vector<uint8_t>*>{
             &parts[0], &parts[2], &parts[1], &parts[0], &corrupt, &parts[1], &parts[0], &parts[1],
             &parts[2]})
        ASSERT_TRUE(sender.Send(*d, kGroup2D, 50884));
    ASSERT_TRUE(testsupport::ProcessEventsUntil(
        [&] { return window.Count(UWM_KVR_QVENETSONARUDP2D) >= 9; }));
    testsupport::ProcessEventsFor(30);
    EXPECT_EQ(link.m_sonar2D.m_goodFrames, 1);
    EXPECT_EQ(link.m_sonar2D.m_frameTimeStamp, ping.timeStamp);
    link.SetConnection(false, 0, 0, 0, 0, nullptr, 0);
}

TEST_F(EnetLiveTest, GpsSentencesAreRelayedAtMostEvery850Ms) {
    ControlServer unit("127.0.0.2");
    Unit("service:gpsStream.quarvenik", "MacEnetGps", "AA-BB-CC-DD-EE-01", unit.Port(), "(type=1)");
    CEnetLink& link = view->m_enetLink;
    ASSERT_TRUE(link.SetConnection(true, 1, 0, 0, 0, &window, 0));
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return unit.Poll().size() >= 84; }));
    m_services->m_clock.SetTick(100000);

    const std::string gga = Checksummed("GPGGA,120000,5700.0000,N,01100.0000,E,1,08,0.9,0,M,0,M,,");
    auto sendAndWait = [&](const std::string& bytes) {
        const int events = window.Count(UWM_KVR_QVENETGPS);
        ASSERT_TRUE(unit.Send(bytes));
        ASSERT_TRUE(testsupport::ProcessEventsUntil(
            [&] { return window.Count(UWM_KVR_QVENETGPS) > events; }));
        testsupport::ProcessEventsFor(20);
    };
    // A frame split over two receives completes; a second within 850 ms is dropped.
    const std::string frameBytes = testsupport::GpsFrame(gga);
    sendAndWait(frameBytes.substr(0, 20));
    sendAndWait(frameBytes.substr(20));
    m_services->m_clock.Advance(400);
    sendAndWait(frameBytes);
    EXPECT_EQ(frame.Count(UWM_KVR_GPSDATA), 1);
    ASSERT_TRUE(view->m_nmeaComSet.TakeSentence(CNMEAComSet::GpsSlot));
    EXPECT_EQ(view->m_nmeaComSet.StoredSentence(CNMEAComSet::GpsSlot), "$" + gga + "\r\n");
    m_services->m_clock.Advance(451);
    sendAndWait(frameBytes);
    EXPECT_EQ(frame.Count(UWM_KVR_GPSDATA), 2);

    // A wrong checksum posts nothing, unless checksums are ignored.
    m_services->m_clock.Advance(1000);
    std::string bad = gga;
    bad[bad.size() - 1] = bad.back() == '0' ? '1' : '0';
    sendAndWait(testsupport::GpsFrame(bad));
    EXPECT_EQ(frame.Count(UWM_KVR_GPSDATA), 2);
    view->m_nmeaComSet.m_ignoreChecksum = 1;
    sendAndWait(testsupport::GpsFrame(bad));
    EXPECT_EQ(frame.Count(UWM_KVR_GPSDATA), 3);

    // While the monitor is open the GPS unit's sentences are listed, dropped ones too, as the
    // serial readers list theirs; the dropped one stays counted.
    view->m_nmeaComSet.m_ignoreChecksum = 0;
    CShowNMEA& monitor = view->m_nmeaComSet.m_showNmea;
    monitor.m_running = 1;
    view->m_nmeaComSet.m_monitorOn = 1;
    m_services->m_clock.Advance(1000);
    sendAndWait(testsupport::GpsFrame(bad));
    m_services->m_clock.Advance(1000);
    sendAndWait(frameBytes);
    view->m_nmeaComSet.m_monitorOn = 0;
    ASSERT_TRUE(monitor.Drain());
    ASSERT_EQ(monitor.Lines(0).size(), 2u);
    EXPECT_EQ(monitor.Lines(0)[0], QString::fromStdString("$" + gga));
    EXPECT_EQ(monitor.Lines(0)[1], QString::fromStdString("$" + bad));
    EXPECT_EQ(monitor.Dropped(CShowNMEA::BadChecksum), 2u);
}
