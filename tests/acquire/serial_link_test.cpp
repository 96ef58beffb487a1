/*
 * Drives CNMEAComSet from the bytes on a port to the messages its window gets. Some tests write
 * into pseudo terminals and let the reader threads run; others pass sentences straight to
 * HandleSentence(), where the ticks can be chosen. A sentence is stored and a message posted for
 * it, and the receiver then calls TakeSentence() before StoredSentence() to see it. The rest
 * covers the settings, the list of ports and the monitor's lists.
 */
#include "acquire/nmea_com_set.h"

#include "app/registered_messages.h"
#include "platform/clock.h"
#include "platform/prompts.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"
#include "byte_writers.h"

#include <QDir>
#include <QElapsedTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <pty.h>
#include <thread>
#include <unistd.h>

using synthetic::NmeaSentence;
using testsupport::MessageRecorder;
using testsupport::ProcessEventsUntil;

namespace {

//! A pseudo terminal standing in for a serial port: the link opens the device, the test writes
//! into the master side.
struct FakePort {
    // -1 marks a side that is not open, so the destructor closes only what openpty() delivered.
    int master = -1, slave = -1;
    std::string device;
    FakePort() {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
        char name[64];
        // Stays empty when no terminal could be made, which a test can check before it uses the
        // port.
        if (ttyname_r(slave, name, sizeof name) == 0) device = name;
    }
    ~FakePort() {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
    void Write(const std::string& bytes) const {
        // The write has to take all bytes at once; a partial one would look like a sentence cut
        // short by the link.
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
};

class SerialLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The link gets pointers to the recorder, the prompts and the clock. They are declared
        // before it and so are destroyed after it.
        link.Attach(&frame, &prompts, &clock);
        clock.SetTick(5000);
    }
    // Closes the ports while the recorder still exists, also when a test stopped early at a failed
    // assertion.
    void TearDown() override { link.OpenPorts(false); }

    std::vector<int> Messages() const {
        std::vector<int> out;
        for (const auto& m : frame.received) out.push_back(m.message);
        return out;
    }

    MessageRecorder frame;
    platform::ScriptedPrompts prompts;
    platform::ManualClock clock;
    CNMEAComSet link;
};

} // namespace

TEST_F(SerialLinkTest, SentencesArriveInOrderAndAPausePostsTheLast) {
    FakePort a;
    ASSERT_FALSE(a.device.empty());
    link.m_portA = QString::fromStdString(a.device);
    link.m_comMode = 0;
    // The port sends GPGGA below, not INGGA, and it still counts: the two differ only in the
    // talker letters in front.
    link.m_gpsSent = "INGGA";
    link.m_sounderSent = "SDDPT";
    ASSERT_EQ(link.OpenPorts(true), 1);
    EXPECT_EQ(link.m_connected.load(), 1);
    EXPECT_EQ(link.m_linkStartTick.load(), 5000u);

    const std::string gga =
        NmeaSentence("GPGGA,120000,5700.0000,N,01100.0000,E,1,08,0.9,0,M,0,M,,");
    const std::string dpt = NmeaSentence("SDDPT,3.4,0.0");
    // A sentence split after four characters, then two in one write, then one followed by
    // silence: each posts, in order, the last without waiting for another "$".
    a.Write(gga.substr(0, 4));
    // Gives the reader time to fetch the four characters on their own, so that it has to join the
    // two pieces.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    a.Write(gga.substr(4) + dpt);
    a.Write(NmeaSentence("YXMTW,12.5,C"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return frame.received.size() >= 3; }));
    EXPECT_EQ(Messages(), (std::vector<int>{UWM_KVR_GPSDATA, UWM_KVR_VERTDATA, UWM_KVR_TEMPDATA}));
    // Moves the oldest waiting sentence of the slot into the place StoredSentence() reads.
    ASSERT_TRUE(link.TakeSentence(CNMEAComSet::GpsSlot));
    ASSERT_TRUE(link.TakeSentence(CNMEAComSet::SounderSlot));
    EXPECT_EQ(link.StoredSentence(CNMEAComSet::GpsSlot), gga);
    EXPECT_EQ(link.StoredSentence(CNMEAComSet::SounderSlot), dpt);

    // A bad checksum posts nothing.
    std::string bad = NmeaSentence("SDDPT,9.9,0.0");
    // The third character from the end is the last checksum digit, before CR and LF. It becomes 0,
    // or 1 if it was 0, so it is sure to differ.
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
    a.Write(bad);
    // That nothing arrives cannot be waited for as an event, so a fixed time has to pass.
    testsupport::ProcessEventsFor(250);
    EXPECT_EQ(frame.received.size(), 3u);

    // Closing while the reader polls returns within about one poll period.
    QElapsedTimer timer;
    timer.start();
    link.OpenPorts(false);
    EXPECT_LT(timer.elapsed(), 3 * CNMEAComSet::kPollMs);
    EXPECT_EQ(link.m_connected.load(), 0);
}

TEST_F(SerialLinkTest, BothChannelsRunAndOnlyAPostsPositions) {
    FakePort a, b;
    link.m_portA = QString::fromStdString(a.device);
    link.m_portB = QString::fromStdString(b.device);
    link.m_comMode = 1;
    link.m_sounderSent = "SDDPT";
    ASSERT_EQ(link.OpenPorts(true), 1);
    link.m_monitorOn = 1;
    link.m_showNmea.m_running = 1;
    const std::string gga =
        NmeaSentence("GPGGA,120000,5700.0000,N,01100.0000,E,1,08,0.9,0,M,0,M,,");
    // The position goes first on the same port. Once the depth behind it has been posted, channel
    // B has already dealt with the position.
    b.Write(gga + NmeaSentence("SDDPT,2.0,0.0"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return frame.Count(UWM_KVR_VERTDATA) == 1; }));
    testsupport::ProcessEventsFor(150);
    EXPECT_EQ(frame.Count(UWM_KVR_GPSDATA), 0);

    // The monitor got channel B's sentences (with the marker first), without CR LF.
    link.OpenPorts(false);
    // The readers only queue their lines; Drain() moves them into the lists. The ports are closed
    // first, so no reader adds to the queue meanwhile.
    EXPECT_TRUE(link.m_showNmea.Drain());
    const auto& lines = link.m_showNmea.Lines(1);
    ASSERT_GE(lines.size(), 2u);
    // The newest line stands first, so the front is the depth sentence, written last. chopped(2)
    // takes off its CR and LF.
    EXPECT_EQ(lines.front(), QString::fromStdString(NmeaSentence("SDDPT,2.0,0.0")).chopped(2));
    // Channel A brought nothing: at most its first empty read handed on the bare start marker
    // (the monitor was switched on after the readers started).
    ASSERT_LE(link.m_showNmea.Lines(0).size(), 1u);
    if (!link.m_showNmea.Lines(0).empty()) {
        EXPECT_EQ(link.m_showNmea.Lines(0).front(), "$NMEAlog");
    }
}

TEST_F(SerialLinkTest, APortThatFailsToOpenIsReportedAndNothingRuns) {
    link.m_portA = "/nonexistent/ttyA";
    link.m_comMode = 0;
    EXPECT_EQ(link.OpenPorts(true), 0);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, "Failed opening COM port: A1-2\r\n"
                                          "/nonexistent/ttyA: the port does not exist on this "
                                          "machine.");
    EXPECT_EQ(prompts.Messages()[0].caption, "COM A response");
    EXPECT_EQ(link.m_connected.load(), 0);

    // Two channels, B missing: B1 with its code, and no reader runs although A opened.
    FakePort a;
    link.m_portA = QString::fromStdString(a.device);
    link.m_portB = "/nonexistent/ttyB";
    link.m_comMode = 1;
    EXPECT_EQ(link.OpenPorts(true), 0);
    ASSERT_EQ(prompts.Messages().size(), 2u);
    EXPECT_EQ(prompts.Messages()[1].text, "Failed opening COM port: B1-2\r\n"
                                          "/nonexistent/ttyB: the port does not exist on this "
                                          "machine.");
    EXPECT_EQ(prompts.Messages()[1].caption, "COM B response");
    EXPECT_EQ(link.m_connected.load(), 0);
    // Channel A did open, so a reader left running on it would have something to read.
    a.Write(NmeaSentence("GPGGA,1"));
    testsupport::ProcessEventsFor(150);
    EXPECT_TRUE(frame.received.empty());

    // A port name of the settings whose device this machine lacks says so by name and device.
    link.m_portA = "COM64";
    link.m_comMode = 0;
    EXPECT_EQ(link.OpenPorts(true), 0);
    ASSERT_EQ(prompts.Messages().size(), 3u);
    EXPECT_EQ(prompts.Messages()[2].text, "Failed opening COM port: A1-2\r\n"
                                          "COM64 (/dev/ttyS63): the port does not exist on this "
                                          "machine.");
}

TEST_F(SerialLinkTest, HeadingsPreferHdtAndSkipZero) {
    link.m_gpsSent = "INGGA";
    link.m_sounderSent = "INDPT";
    // No port is opened here, so the chosen sentences are handed to the reader's side by this
    // call.
    link.RefreshReaderConfig();
    // Belongs to one reader and is passed by reference: HandleSentence() sets it at the first HDT
    // and from then on drops HDG.
    int hdtSeen = 0;
    // HDG before any HDT counts; once an HDT arrived only HDT does; 0.00 posts nothing.
    link.HandleSentence(0, NmeaSentence("HCHDG,10.50,,,,"), 100, hdtSeen);
    link.HandleSentence(0, NmeaSentence("HEHDT,20.25,T"), 200, hdtSeen);
    link.HandleSentence(0, NmeaSentence("HCHDG,11.00,,,,"), 300, hdtSeen);
    link.HandleSentence(0, NmeaSentence("HEHDT,-90.0,T"), 400, hdtSeen);
    link.HandleSentence(0, NmeaSentence("HEHDT,0.00,T"), 500, hdtSeen);
    ASSERT_TRUE(ProcessEventsUntil([&] { return frame.received.size() >= 3; }));
    testsupport::ProcessEventsFor(20);
    ASSERT_EQ(frame.received.size(), 3u);
    // Tick and heading in hundredths of a degree. 10.50 gives 1050, and -90.0 is turned to 270 and
    // gives 27000. Tick 300 is missing because HDG came after HDT, tick 500 because its heading
    // was zero.
    const std::pair<intptr_t, intptr_t> expected[] = {{100, 1050}, {200, 2025}, {400, 27000}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(frame.received[i].message, UWM_KVR_HEADDATA);
        EXPECT_EQ(frame.received[i].wParam, expected[i].first);
        EXPECT_EQ(frame.received[i].lParam, expected[i].second);
    }
    // The zero heading is stored, its tick is not.
    uint32_t tick = 0;
    EXPECT_EQ(link.StoredSentence(CNMEAComSet::HeadingSlot, &tick), NmeaSentence("HEHDT,0.00,T"));
    // 400 is the tick of the last heading that was posted, the -90.0.
    EXPECT_EQ(tick, 400u);

    // Each reader has its own flag: a fresh one takes HDG again.
    int otherReader = 0;
    link.HandleSentence(1, NmeaSentence("HCHDG,12.00,,,,"), 600, otherReader);
    EXPECT_TRUE(ProcessEventsUntil([&] { return frame.received.size() == 4; }));
}

TEST_F(SerialLinkTest, AFloodNobodyTakesPostsOnlyWhatWaits) {
    link.m_sounderSent = "SDDPT";
    link.RefreshReaderConfig();
    int hdtSeen = 0;
    const size_t flood = CNMEAComSet::kMaxWaiting + 20;
    // The loop count serves as depth and as tick, so the order can be read off the ticks
    // afterwards.
    for (size_t i = 0; i < flood; ++i)
        link.HandleSentence(0, NmeaSentence("SDDPT," + std::to_string(i) + ",0.0"),
                            static_cast<uint32_t>(i), hdtSeen);
    const int bound = static_cast<int>(CNMEAComSet::kMaxWaiting);
    ASSERT_TRUE(ProcessEventsUntil([&] { return frame.Count(UWM_KVR_VERTDATA) >= bound; }));
    testsupport::ProcessEventsFor(20);
    // The 20 sentences beyond the bound post nothing. Messages and waiting sentences stay equal in
    // number, so a receiver can take one sentence per message.
    EXPECT_EQ(frame.Count(UWM_KVR_VERTDATA), bound);
    // What waits is the flood's start, in order; each message has its sentence.
    for (size_t i = 0; i < CNMEAComSet::kMaxWaiting; ++i) {
        ASSERT_TRUE(link.TakeSentence(CNMEAComSet::SounderSlot));
        uint32_t tick = 0;
        link.StoredSentence(CNMEAComSet::SounderSlot, &tick);
        ASSERT_EQ(tick, i);
    }
    EXPECT_FALSE(link.TakeSentence(CNMEAComSet::SounderSlot));
}

TEST(SerialLinkSettings, RoundTripAndTheOlderModelSwitchIsLoadedOnly) {
    testsupport::TempDir dir;
    platform::Profile profile(dir.file("profile.ini"));
    CNMEAComSet a;
    a.m_portA = "/dev/ttyUSB0";
    a.m_baudB = "9600";
    a.m_comMode = 1;
    a.m_enet2D = 1;
    a.m_macEnet2D = "00-11-22-33-44-55";
    a.m_fv360Sel = 1;
    a.m_enetDovrel = 1;
    a.SaveSettings(profile);
    // -7 is the default handed in, so getting it back shows that no such key was written, although
    // the switch was set.
    EXPECT_EQ(profile.GetProfileInt(platform::kProgramSection, "QVEnetDovrel", -7), -7);

    CNMEAComSet b;
    b.LoadSettings(profile);
    EXPECT_EQ(b.m_portA, "/dev/ttyUSB0");
    EXPECT_EQ(b.m_baudB, "9600");
    EXPECT_EQ(b.m_comMode, 1);
    EXPECT_EQ(b.m_enet2D, 1);
    EXPECT_EQ(b.m_macEnet2D, "00-11-22-33-44-55");
    EXPECT_EQ(b.m_fv360Sel, 1);
    // Without the key the switch loads as 0; once the key is written by hand below, it loads as 1.
    EXPECT_EQ(b.m_enetDovrel, 0);
    profile.WriteProfileInt(platform::kProgramSection, "QVEnetDovrel", 1);
    b.LoadSettings(profile);
    EXPECT_EQ(b.m_enetDovrel, 1);
}

TEST(SerialLinkSettings, MyPortsListsEachPortOnALine) {
    testsupport::TempDir dir;
    QDir root(dir.path());
    ASSERT_TRUE(root.mkpath("ttyS2/device"));
    ASSERT_TRUE(root.mkpath("ttyUSB0/device"));
    QString text;
    ASSERT_TRUE(CNMEAComSet::MyPortsText(&text, dir.path().toStdString()));
    // ttyS2 is listed under its COM name, one number higher, while the USB port keeps its device
    // path. Each has its own line, with no line end after the last.
    EXPECT_EQ(text, "COM3 <>\n/dev/ttyUSB0 <>");
    EXPECT_FALSE(CNMEAComSet::MyPortsText(&text, dir.fileStd("none")));
}

TEST(ShowNmea, ListsKeepTheNewest48FirstAndOnlyWhileRunning) {
    CShowNMEA monitor;
    monitor.AddLineA("$ignored*00\r\n"); // not running yet
    monitor.m_running = 1;
    for (int i = 0; i < 50; ++i) monitor.AddLineA("$A" + std::to_string(i) + "*00\r\n");
    // Lines come from a second thread, as they do from a port's reader. Joining it first makes
    // sure that all five are queued before Drain().
    std::thread reader([&] {
        for (int i = 0; i < 5; ++i) monitor.AddLineB("$B" + std::to_string(i) + "*00\r\n");
    });
    reader.join();
    EXPECT_TRUE(monitor.Drain());
    ASSERT_EQ(monitor.Lines(0).size(), 48u);
    EXPECT_EQ(monitor.Lines(0).front(), "$A49*00");
    EXPECT_EQ(monitor.Lines(0).back(), "$A2*00");
    ASSERT_EQ(monitor.Lines(1).size(), 5u);
    // A second call finds nothing new and says so, which spares the caller a needless redraw.
    EXPECT_FALSE(monitor.Drain());
}
