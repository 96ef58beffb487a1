/*
 * Checks CEnetLink in three steps: finding GPS sentences in a byte stream, the start requests it
 * sends, and opening and closing connections. The stream tests put bytes straight into the link's
 * buffer and need no network. The connection tests run against a fake responder and a fake unit on
 * loopback: the link looks up the unit by the MAC in the profile, connects to the address and port
 * in the answer, and sends a start request filled in for that connection. Data from the unit is
 * then announced to the window, which has to call ReceiveGps and pass the result to OnGpsStream.
 */
#include "acquire/enet_link.h"

#include "app/registered_messages.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "support/fake_sounder.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using testsupport::GpsFrame;

namespace {

const std::string kGga = "GPGGA,120000,5700.0000,N,01100.0000,E,1,08,0.9,0,M,0,M,,*5A";

//! Puts bytes into the GPS stream as a receive would and runs the frame search.
bool Stream(CEnetLink& link, const std::string& bytes) {
    // New bytes go behind the m_gpsFill bytes still waiting. OnGpsStream gets only the number of
    // new bytes and moves m_gpsFill itself, so it must not be changed here.
    std::memcpy(link.m_gpsStream.data() + link.m_gpsFill, bytes.data(), bytes.size());
    return link.OnGpsStream(static_cast<int>(bytes.size()));
}

uint32_t Le32(const std::vector<uint8_t>& v, size_t at) {
    // The top byte is widened first: as a plain int, a value of 128 or more shifted by 24 would
    // run into the sign bit.
    return v[at] | v[at + 1] << 8 | v[at + 2] << 16 | static_cast<uint32_t>(v[at + 3]) << 24;
}

std::string Address(const std::vector<uint8_t>& v, size_t at) {
    uint32_t a;
    // Copied as the bytes lie in the message, in contrast to Le32, which puts a number together
    // from its lowest byte up.
    std::memcpy(&a, &v[at], 4);
    return platform::FormatIpv4(a);
}

} // namespace

TEST(EnetGpsStream, AFrameSplitOverTwoReceivesCompletes) {
    auto link = std::make_unique<CEnetLink>();
    const std::string frame = GpsFrame(kGga);
    EXPECT_FALSE(Stream(*link, frame.substr(0, 30)));
    EXPECT_TRUE(Stream(*link, frame.substr(30)));
    // The stream carries the sentence without its dollar sign and the link puts it in front, so
    // kGga has none.
    EXPECT_EQ(link->m_lastGga, "$" + kGga + "\r\n");
    // The next frame in the same stream is found too.
    EXPECT_TRUE(Stream(*link, "junk" + GpsFrame("GPGGA,2*00")));
    EXPECT_EQ(link->m_lastGga, "$GPGGA,2*00\r\n");
}

TEST(EnetGpsStream, SyncRulesOfTheTwoModels) {
    // Built by count, because a literal with zero bytes would end at the first of them when made
    // into a string.
    const std::string ff(8, '\xFF'), zero(8, '\0');
    const struct {
        std::string sync;
        bool older;
        bool synced;
    } cases[] = {
        {zero + ff, true, true},       // the older model's marker
        {zero + ff, false, false},     // is no marker for the standard model
        {ff + zero + ff, false, true}, // the standard marker
        {ff + zero + ff, true, true},  // syncs both
        {ff + "x" + zero + ff, false, false},
    };
    for (const auto& c : cases) {
        // A new link for each case, so bytes left over from one cannot complete the marker of the
        // next. The 24-byte standard marker also syncs the older model because its last 16 bytes
        // are the older marker.
        auto link = std::make_unique<CEnetLink>();
        link->m_olderModel = c.older;
        EXPECT_EQ(Stream(*link, c.sync + kGga + "\r\n"), c.synced)
            << (c.older ? "older " : "standard ") << c.sync.size();
    }
}

TEST(EnetGpsStream, HeadingsPostOtherTypesAreSkippedAndOverflowsEmpty) {
    testsupport::MessageRecorder frame;
    platform::ManualClock clock;
    clock.SetTick(777);
    auto link = std::make_unique<CEnetLink>();
    link->Attach(&frame, nullptr, &clock);
    // False although a heading was found: the result reports a GGA sentence only, while headings
    // go to the frame as a message.
    EXPECT_FALSE(Stream(*link, GpsFrame("HCHDG,123.45,,,,*00") + GpsFrame("GPRMC,1*00")));
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return !frame.received.empty(); }));
    EXPECT_EQ(frame.received[0].message, UWM_KVR_HEADDATA);
    EXPECT_EQ(frame.received[0].wParam, 777);
    // The heading in hundredths of a degree: 123.45 * 100 = 12345.
    EXPECT_EQ(frame.received[0].lParam, 12345);
    EXPECT_TRUE(link->m_lastGga.empty());

    // More than 1000 bytes in one receive empty the stream.
    std::string big(1001, 'x');
    EXPECT_FALSE(Stream(*link, big));
    EXPECT_EQ(link->m_gpsFill, 0);
    // A stream that fills past 19,900 bytes without a frame is emptied.
    for (int i = 0; i < 20; ++i) Stream(*link, std::string(1000, 'y'));
    EXPECT_LT(link->m_gpsFill, CEnetLink::kGpsFillLimit);
    EXPECT_TRUE(Stream(*link, GpsFrame(kGga)));
}

TEST(EnetStartRequests, TemplatesAsSent) {
    const auto gps = CEnetLink::GpsStartTemplate();
    // The templates hold default addresses and ports. The connection test below finds offsets 20,
    // 24, 40 and 44 filled in with the values of the actual connection, and offset 80 set by the
    // unit's type.
    const std::vector<uint8_t> g(gps.begin(), gps.end());
    EXPECT_EQ(std::string(g.begin(), g.begin() + 4), "GMSG");
    EXPECT_EQ(g[4] | g[5] << 8, 1);
    EXPECT_EQ(g[6] | g[7] << 8, 22);
    EXPECT_EQ(Le32(g, 12), 12u);
    EXPECT_EQ(Address(g, 20), "169.254.54.41");
    EXPECT_EQ(Le32(g, 24), 50560u);
    EXPECT_EQ(Le32(g, 28), 0xFFFFFFFFu);
    EXPECT_EQ(Address(g, 40), "169.254.7.129");
    EXPECT_EQ(Le32(g, 72), 1u);
    EXPECT_EQ(Le32(g, 80), 7u);
    const auto sonar = CEnetLink::SonarStartTemplate();
    const std::vector<uint8_t> s(sonar.begin(), sonar.end());
    EXPECT_EQ(s[6] | s[7] << 8, 24);
    EXPECT_EQ(Le32(s, 12), 16u);
    EXPECT_EQ(Le32(s, 24), 50688u);
    EXPECT_EQ(Le32(s, 80), 50000u);
    EXPECT_EQ(s[84], 0);
}

namespace {

//! A link whose lookups go to a fake responder; units live on 127.0.0.2.
class EnetLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(responder.Ok());
        link = std::make_unique<CEnetLink>();
        link->Attach(&frame, &prompts, &clock);
        CEnetSrvScanner& scanner = link->m_scanner;
        scanner.m_network.port = responder.Port();
        // Port 0 lets the system choose a free port, so the tests do not depend on a fixed one.
        scanner.m_network.bindPorts = {0};
        scanner.m_network.interfaceAddress = testsupport::Loopback();
        scanner.m_clock = &clock;
        scanner.m_profile = &profile;
        // While the scanner sleeps, the responder answers waiting lookups and the manual clock
        // moves on by the same time. Without the advance, a wait for a silent unit measured by
        // this clock could not run out.
        scanner.m_sleep = [this](int ms) {
            responder.Poll();
            clock.Advance(static_cast<uint32_t>(ms));
        };
        link->m_joinInterface = testsupport::Loopback();
    }
    void SetMac(const char* key, const char* mac) {
        profile.WriteProfileString(platform::kProgramSection, key, mac);
    }

    testsupport::TempDir dir;
    platform::Profile profile{dir.file("profile.ini")};
    platform::ManualClock clock;
    platform::ScriptedPrompts prompts;
    testsupport::MessageRecorder frame, window;
    testsupport::SlpResponder responder;
    // Destroyed before the clock, profile, prompts and recorders above, to which it keeps
    // pointers.
    std::unique_ptr<CEnetLink> link;
};

} // namespace

TEST_F(EnetLinkTest, GpsSourceConnectsAndSendsItsStartRequest) {
    testsupport::ControlServer unit("127.0.0.2");
    ASSERT_TRUE(unit.Ok());
    SetMac("MacEnetGps", "AA-BB-CC-DD-EE-01");
    responder.units = {{"service:gpsStream.quarvenik",
                        testsupport::UnitAttributes("AA-BB-CC-DD-EE-01", "GPS", "127.0.0.2",
                                                    unit.Port(), "(type=1)")}};
    ASSERT_TRUE(link->SetConnection(true, 1, 0, 0, 0, &window, 0));
    EXPECT_EQ(link->m_connectionOpen.load(), 1);
    // TCP may deliver the request in pieces, so the unit is polled until all 84 bytes are there.
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return unit.Poll().size() >= 84; }));
    const auto& r = unit.received;
    ASSERT_EQ(r.size(), 84u);
    EXPECT_EQ(std::string(r.begin(), r.begin() + 4), "GMSG");
    EXPECT_EQ(r[4] | r[5] << 8, 1);
    EXPECT_EQ(r[6] | r[7] << 8, 22);
    EXPECT_EQ(Le32(r, 12), 12u);
    EXPECT_EQ(Address(r, 20), "127.0.0.1"); // our end of the control connection
    EXPECT_EQ(Address(r, 40), "127.0.0.2");
    EXPECT_EQ(r[24] | r[25] << 8, unit.Port());
    EXPECT_EQ(r[44] | r[45] << 8, unit.Port());
    EXPECT_EQ(r[80], 7);

    // The unit's stream arrives as read events on the window.
    ASSERT_TRUE(unit.Send(GpsFrame(kGga)));
    ASSERT_TRUE(
        testsupport::ProcessEventsUntil([&] { return window.Count(UWM_KVR_QVENETGPS) > 0; }));
    EXPECT_TRUE(link->OnGpsStream(link->ReceiveGps()));

    EXPECT_TRUE(link->SetConnection(false, 0, 0, 0, 0, nullptr, 0));
    EXPECT_EQ(link->m_gpsSocket, -1);
    EXPECT_EQ(link->m_connectionOpen.load(), 0);
}

TEST_F(EnetLinkTest, TypeZeroGpsUnitsGetSix) {
    testsupport::ControlServer unit("127.0.0.2");
    SetMac("MacEnetGps", "AA-BB-CC-DD-EE-01");
    responder.units = {{"service:gpsStream.quarvenik",
                        testsupport::UnitAttributes("AA-BB-CC-DD-EE-01", "GPS", "127.0.0.2",
                                                    unit.Port(), "(type=0)")}};
    ASSERT_TRUE(link->SetConnection(true, 1, 0, 0, 0, &window, 0));
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return unit.Poll().size() >= 84; }));
    // The template holds 7 here, so the 6 shows that the unit's type attribute, 0 in this test,
    // decides the value.
    EXPECT_EQ(unit.received[80], 6);
}

TEST_F(EnetLinkTest, AUnitThatDoesNotAnswerIsReportedAndNothingOpens) {
    SetMac("MacEnet2D", "AA-BB-CC-DD-EE-02");
    // The responder has no units yet, so the lookup goes unanswered and the scanner gives up.
    EXPECT_FALSE(link->SetConnection(true, 0, 1, 0, 0, &window, 0));
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, "The selected Sonar 2D source unit did not respond.\r\n"
                                          "Please check your Ethernet connection and settings.");
    // A MAC setting too short fails at once, with the source's message.
    SetMac("MacEnetFV", "AA-BB");
    EXPECT_FALSE(link->SetConnection(true, 0, 0, 1, 1, &window, 0));
    EXPECT_EQ(prompts.Messages().back().text.section("\r\n", 0, 0),
              "The selected Sonar 360 source unit did not respond.");
    EXPECT_EQ(link->m_control2D, -1);
    EXPECT_EQ(link->m_connectionOpen.load(), 0);

    // A unit that answers but refuses the connection (nothing listens on its port 1): no
    // message, nothing left open.
    SetMac("MacEnetGps", "AA-BB-CC-DD-EE-01");
    responder.units = {{"service:gpsStream.quarvenik",
                        testsupport::UnitAttributes("AA-BB-CC-DD-EE-01", "GPS", "127.0.0.2", 1)}};
    // Earlier steps have already shown messages, so the count is compared and not expected to be
    // zero.
    const size_t shown = prompts.Messages().size();
    EXPECT_FALSE(link->SetConnection(true, 1, 0, 0, 0, &window, 0));
    EXPECT_EQ(prompts.Messages().size(), shown);
    EXPECT_EQ(link->m_gpsSocket, -1);
}
