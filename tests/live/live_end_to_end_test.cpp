// The live road end to end: the shipped demo replayed into a chart view, and Connect against a
// fake GPS unit and 2D sonar on loopback; both end in soundings in the chart document.
#include "acquire/enet_link.h"
#include "acquire/nmea_com_set.h"
#include "app/registered_messages.h"
#include "app/view_document.h"
#include "platform/folders.h"
#include "support/fake_sounder.h"
#include "support/message_recorder.h"
#include "support/sonar_datagrams.h"
#include "synthetic_survey.h"
#include "view/chart_view_fixture.h"

#include <QFile>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>

namespace {

//! A sleeper for the replay thread that takes no time but waits until the user-interface thread
//! has handled every message posted before it, as a replay in real time would.
class HandshakeSleeper {
public:
    // Each call takes the next ticket and blocks until m_released reaches it. The first call makes
    // m_requested 1 and waits while m_released is 0. Because the wait tests the counters, a
    // spurious wakeup, or a release that came before the wait began, does no harm.
    void Sleep(int) {
        std::unique_lock lock(m_lock);
        const long long ticket = ++m_requested;
        m_wake.wait(lock, [&] { return m_released >= ticket; });
    }
    //! User-interface thread: releases a waiting replay once the posted messages are handled.
    void Serve() {
        long long requested;
        {
            // The lock covers only the copy. Holding it while events are processed would keep the
            // replay thread from entering Sleep.
            std::lock_guard lock(m_lock);
            requested = m_requested;
        }
        // m_released is written only further down in this method, so the thread that calls Serve
        // can read it without the lock.
        if (requested == m_released) return;
        QCoreApplication::processEvents();
        std::lock_guard lock(m_lock);
        // Release the ticket copied before the events ran, not the current m_requested. A request
        // made meanwhile may follow messages this pass did not handle, so it waits for the next
        // Serve.
        m_released = requested;
        m_wake.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    long long m_requested = 0;
    long long m_released = 0;
};

// Fixture that joins one view to a chart document and to two recorders standing in for the main
// frame and the view's window. Both recorders count messages and pass them on to the view, so a
// test can wait on a count and then check the document.
class LiveEndToEndTest : public ChartViewTest {
protected:
    void SetUp() override {
        ChartViewTest::SetUp();
        WriteSetting("InternalMapSizeCBox", 0);
        WriteSetting("Automation", 0);
        view = MakeView();
        view->m_runMapJobHook = [](int) {};
        m_doc.AddView(view.get());
        Context().m_chartDoc = &m_doc;
        view->m_logging = 1;
        view->m_metricDepth = 1;
        // Reports 2^34 bytes (16 GiB) free, so the result does not depend on the memory of the
        // machine running the test.
        view->m_freeMemoryHook = [] { return uint64_t{1} << 34; };
        view->AttachLiveLink(&frame, &window);
        // The main frame relays the link's messages to the chart view.
        frame.onMessage = [this](const testsupport::Message& m) {
            view->OnRegisteredMessage(m.message, m.wParam, m.lParam);
        };
        window.onMessage = [this](const testsupport::Message& m) {
            view->OnRegisteredMessage(m.message, m.wParam, m.lParam);
        };
    }
    void TearDown() override {
        // Stop the replay while the view that holds m_nmeaComSet still exists.
        view->m_nmeaComSet.StopDemo();
        view.reset();
        ChartViewTest::TearDown();
    }

    CKelvorPCDoc m_doc;
    testsupport::MessageRecorder frame, window;
    std::unique_ptr<CKelvorPCView> view;
};

// XORs the bytes of the body and appends the result as two hex digits: "AB" gives 0x41 ^ 0x42 =
// 0x03, so "AB*03". The sum never exceeds 0xFF, so tail needs just the star, two digits and the
// terminator.
std::string LiveEndToEndChecksummed(const std::string& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[4];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return body + tail;
}

} // namespace

TEST_F(LiveEndToEndTest, ShippedDemoChartsTheSyntheticLake) {
    // The program folder points at the source tree only while the path is resolved; path keeps the
    // result after the reset.
    platform::SetProgramFolder(QStringLiteral(MAREVO_SOURCE_DIR "/"));
    const QString path = platform::ShippedFile(QStringLiteral("Demo/synthetic-lake.add"));
    platform::SetProgramFolder(QString());
    QFile shipped(path);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << path.toStdString();
    // The shipped file is what the generator writes today (tools/make-sample remakes it).
    std::vector<synthetic::Sounding> truth;
    // DemoLog also fills truth. Since the text must equal the shipped file, truth describes
    // exactly what is replayed below.
    const std::string log = synthetic::DemoLog(synthetic::SampleSurvey(), &truth);
    ASSERT_EQ(shipped.readAll().toStdString(), log);

    HandshakeSleeper sleeper;
    CNMEAComSet& link = view->m_nmeaComSet;
    link.m_demoFile = path;
    link.m_replaySpeedDivisor = 1;
    link.m_demoSleep = [&](int ms) { sleeper.Sleep(ms); };
    // From here this thread must keep calling Serve, or the replay blocks in its first sleep and
    // m_demoRunning never clears.
    ASSERT_EQ(link.StartDemo(), 1);
    while (link.m_demoRunning) sleeper.Serve();
    link.StopDemo();
    // Handles messages posted after the last sleep, which no Serve pass may have reached.
    QCoreApplication::processEvents();

    const synthetic::SyntheticLake lake = synthetic::LakeFor(synthetic::SampleSurvey());
    ASSERT_GE(view->m_trackLog.GetSize(), 10);
    for (int i = 0; i < view->m_trackLog.GetSize(); ++i)
        EXPECT_GT(lake.DepthAt(view->m_trackLog[i].lat, view->m_trackLog[i].lon), 0.5) << i;
    EXPECT_EQ(view->m_waterTemp.m_tempValid, 1);

    // Soundings are matched to the truth by time in milliseconds, held in attr. If two share a
    // time, the later one in the document is kept.
    std::map<int32_t, const CBvData*> byTick;
    for (int i = 0; i < m_doc.m_soundings.GetSize(); ++i)
        byTick[m_doc.m_soundings[i].attr] = &m_doc.m_soundings[i];
    int straight = 0, off = 0;
    for (const synthetic::Sounding& t : truth) {
        if (!t.straight) continue;
        ++straight;
        const auto found = byTick.find(static_cast<int32_t>(t.timeMs));
        if (found == byTick.end()) {
            // A sounding missing from the chart counts as off, just like one with a wrong depth.
            ++off;
            continue;
        }
        const CBvData& s = *found->second;
        // The lake where the record lies, give or take the survey's noise on the depths.
        const double lakeDepth = lake.DepthAt(s.lat, s.lon);
        if (std::fabs(s.depth - lakeDepth) > 0.1 + synthetic::SampleSurvey().depthNoise) ++off;
    }
    // Keeps the zero below from passing merely because few records were compared.
    EXPECT_GT(straight, 3000);
    EXPECT_EQ(off, 0) << "of " << straight;
    EXPECT_GE(m_doc.m_soundings.GetSize(), straight);
}

TEST_F(LiveEndToEndTest, ConnectWithFakeGpsAndSonarRecordsTheSonarsDepth) {
    const char kGroup2D[] = "239.255.42.1";
    testsupport::SlpResponder responder;
    ASSERT_TRUE(responder.Ok());
    testsupport::ControlServer gps("127.0.0.2"), sonar("127.0.0.2");
    CEnetLink& link = view->m_enetLink;
    CEnetSrvScanner& scanner = link.m_scanner;
    scanner.m_network.port = responder.Port();
    scanner.m_network.bindPorts = {0};
    scanner.m_network.interfaceAddress = testsupport::Loopback();
    scanner.m_clock = &m_services->m_clock;
    scanner.m_profile = &Profile();
    // The scanner's waits drive the responder on this same thread and move the fake clock, so
    // replies arrive and timeouts pass without real delay.
    scanner.m_sleep = [&](int ms) {
        responder.Poll();
        m_services->m_clock.Advance(static_cast<uint32_t>(ms));
    };
    link.m_joinInterface = testsupport::Loopback();
    // These addresses must match the ones the units report below.
    Profile().WriteProfileString(platform::kProgramSection, "MacEnetGps", "AA-BB-CC-DD-EE-01");
    Profile().WriteProfileString(platform::kProgramSection, "MacEnet2D", "AA-BB-CC-DD-EE-02");
    responder.units.push_back({"service:gpsStream.quarvenik",
                               testsupport::UnitAttributes("AA-BB-CC-DD-EE-01", "Unit", "127.0.0.2",
                                                           gps.Port(), "(type=1)")});
    responder.units.push_back(
        {"service:sonarChirpStream.quarvenik",
         testsupport::UnitAttributes("AA-BB-CC-DD-EE-02", "Unit", "127.0.0.2", sonar.Port(),
                                     std::string("(multicastaddress=") + kGroup2D + "),(Chirp)")});

    CNMEAComSet& com = view->m_nmeaComSet;
    com.m_comMode = 2;
    com.m_enetGps = 1;
    com.m_enet2D = 1;
    m_services->m_clock.SetTick(100000);
    view->OnConnect();
    ASSERT_EQ(com.m_connected, 1);
    ASSERT_EQ(link.m_connected, 1);
    // Wait for both start requests before sending any data.
    ASSERT_TRUE(testsupport::ProcessEventsUntil(
        [&] { return gps.Poll().size() >= 84 && sonar.Poll().size() >= 88; }));

    testsupport::DatagramSender sender;
    auto fix = [&](double northMinutes) {
        char body[96];
        // %07.4f pads the minutes to two whole digits: 0.001 becomes "00.0010", giving 5700.0010,
        // about 1.9 m north of 57 degrees.
        std::snprintf(body, sizeof body, "GPGGA,120000,57%07.4f,N,01100.0000,E,1,08,0.9,0,M,0,M,,",
                      northMinutes);
        const int before = frame.Count(UWM_KVR_GPSDATA);
        ASSERT_TRUE(gps.Send(testsupport::GpsFrame(LiveEndToEndChecksummed(body))));
        ASSERT_TRUE(
            testsupport::ProcessEventsUntil([&] { return frame.Count(UWM_KVR_GPSDATA) > before; }));
        testsupport::ProcessEventsFor(20);
    };
    auto ping = [&](float depth) {
        testsupport::SonarPing p;
        p.c = 1200;
        p.depth = depth;
        // A ping spans several datagrams, so wait for the count of whole frames to rise, not for
        // single messages.
        const int before = link.m_sonar2D.m_goodFrames;
        for (const std::vector<uint8_t>& d : testsupport::SonarDatagrams(p))
            ASSERT_TRUE(sender.Send(d, kGroup2D, 50884));
        ASSERT_TRUE(
            testsupport::ProcessEventsUntil([&] { return link.m_sonar2D.m_goodFrames > before; }));
    };
    // A fix each second, two pings between: one sample each (a second apart), placed along.
    fix(0.0);
    for (int k = 1; k <= 5; ++k) {
        // 400 + 600 ms puts the fixes 1000 ms apart, beyond the 850 ms within which the link drops
        // a repeated sentence.
        m_services->m_clock.Advance(400);
        ping(6.5f);
        m_services->m_clock.Advance(600);
        fix(0.001 * k);
    }
    ASSERT_GE(m_doc.m_soundings.GetSize(), 4);
    for (int i = 0; i < m_doc.m_soundings.GetSize(); ++i) {
        const CBvData& s = m_doc.m_soundings[i];
        EXPECT_FLOAT_EQ(s.depth, 6.5f);
        EXPECT_NEAR(s.lon, 11.0, 1e-9);
        // The first fix lies exactly on 57 degrees, so a strictly greater latitude shows the
        // sounding was placed along the track.
        EXPECT_GT(s.lat, 57.0);
    }
    EXPECT_EQ(view->m_readoutTexts[3], QStringLiteral("6.5m"));

    view->OnConnect(); // and off again
    EXPECT_EQ(link.m_connected, 0);
    EXPECT_EQ(com.m_connected, 0);
}
