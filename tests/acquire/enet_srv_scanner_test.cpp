#include "acquire/enet_srv_scanner.h"

#include "app/registered_messages.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "support/fake_sounder.h"
#include "support/message_recorder.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using testsupport::FakeUnit;
using testsupport::SlpResponder;
using testsupport::UnitAttributes;

namespace {

const char* const k2D = "service:sonar2DStream.quarvenik";
const char* const kChirp = "service:sonarChirpStream.quarvenik";
const char* const kGps = "service:gpsStream.quarvenik";
const char* const kMac2D = "00-11-22-33-44-55";

//! A scanner talking to a fake responder on 127.0.0.1; the search's sleep answers requests and
//! moves the manual clock, so a search that finds nothing ends at once.
class ScannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(responder.Ok());
        scanner.m_network.port = responder.Port();
        scanner.m_network.bindPorts = {0};
        scanner.m_network.interfaceAddress = testsupport::Loopback();
        scanner.m_clock = &clock;
        scanner.m_profile = &profile;
        scanner.m_sleep = [this](int ms) {
            responder.Poll();
            clock.Advance(static_cast<uint32_t>(ms));
            ++sleeps;
        };
    }

    testsupport::TempDir dir;
    platform::Profile profile{dir.file("profile.ini")};
    platform::ManualClock clock;
    SlpResponder responder;
    CEnetSrvScanner scanner;
    int sleeps = 0;
};

} // namespace

TEST(ScannerRequests, SixAttributeRequestsWithTheirLengths) {
    CEnetSrvScanner scanner;
    const size_t lengths[6] = {66, 66, 69, 71, 67, 62};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(scanner.m_requests[i].size(), lengths[i]) << i;
    const auto& r = scanner.m_requests[0];
    const std::vector<uint8_t> header = {2,    6,    0, 0, 66,  0x20, 0, 0, 0, 0,
                                         0x5B, 0xA0, 0, 2, 'e', 'n',  0, 0, 0, 31};
    EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 20), header);
    EXPECT_EQ(SlpResponder::UrlOf(r), k2D);
    EXPECT_EQ(std::string(r.begin() + 53, r.begin() + 62), "quarvenik");
    EXPECT_EQ(r[51], 0);
    EXPECT_EQ(r[52], 9);
    EXPECT_EQ(CEnetSrvScanner::TitleFor(3), "GPS Sources");
    EXPECT_EQ(CEnetSrvScanner::TitleFor(7), "Ethernet Sources");
}

TEST(ScannerRequests, TsharkDecodesThemAsSlpAttributeRequests) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer's runtime misreports races in later tests of the same process once it
    // has forked; the decoding does not depend on threads.
    GTEST_SKIP() << "not under ThreadSanitizer";
#endif
    const QString tshark = QStandardPaths::findExecutable("tshark");
    if (tshark.isEmpty()) GTEST_SKIP() << "tshark is not installed";
    CEnetSrvScanner scanner;
    // A capture file of raw IPv4 packets (link type 228) to the SLP port.
    QByteArray pcap;
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) pcap.append(static_cast<char>(v >> (8 * i)));
    };
    auto le16 = [&](uint16_t v) {
        pcap.append(static_cast<char>(v));
        pcap.append(static_cast<char>(v >> 8));
    };
    le32(0xA1B2C3D4);
    le16(2);
    le16(4);
    le32(0);
    le32(0);
    le32(65535);
    le32(228);
    for (int index : {0, 2}) {
        const auto& payload = scanner.m_requests[index];
        QByteArray packet;
        const int total = 20 + 8 + static_cast<int>(payload.size());
        const uint8_t ip[20] = {0x45,
                                0,
                                uint8_t(total >> 8),
                                uint8_t(total),
                                0,
                                0,
                                0,
                                0,
                                1,
                                17,
                                0,
                                0,
                                127,
                                0,
                                0,
                                1,
                                239,
                                255,
                                255,
                                253};
        packet.append(reinterpret_cast<const char*>(ip), 20);
        const int udpLength = 8 + static_cast<int>(payload.size());
        const uint8_t udp[8] = {0xC3, 0x50, 0x01, 0xAB, uint8_t(udpLength >> 8), uint8_t(udpLength),
                                0,    0};
        packet.append(reinterpret_cast<const char*>(udp), 8);
        packet.append(reinterpret_cast<const char*>(payload.data()),
                      static_cast<int>(payload.size()));
        le32(0);
        le32(0);
        le32(static_cast<uint32_t>(packet.size()));
        le32(static_cast<uint32_t>(packet.size()));
        pcap.append(packet);
    }
    testsupport::TempDir dir;
    QFile file(dir.file("requests.pcap"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pcap);
    file.close();
    QProcess process;
    process.start(tshark, {"-r", file.fileName(), "-V"});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(out.count("Function: Attribute Request (6)"), 2) << out.toStdString();
    EXPECT_EQ(out.count("XID: 23456"), 2); // 0x5BA0
    EXPECT_EQ(out.count("Scope List: quarvenik"), 2);
    EXPECT_EQ(out.count("Lang Tag: en"), 2);
    EXPECT_TRUE(out.contains("Packet Length: 66"));
    EXPECT_TRUE(out.contains("Packet Length: 69"));
    EXPECT_TRUE(out.contains(QStringLiteral("Service URL: ") + k2D));
    EXPECT_TRUE(out.contains(QStringLiteral("Service URL: ") + kChirp));
}

TEST_F(ScannerTest, ListModeListsEachUnitOnceInReplyOrder) {
    testsupport::MessageRecorder window;
    scanner.m_window = &window;
    window.onMessage = [&](const testsupport::Message& m) {
        if (m.message == UWM_KVR_QVENETSRVLOCSCAN) scanner.OnSrvLocScan(m.wParam, m.lParam);
    };
    QStringList shown;
    scanner.m_onUnitAdded = [&](const QString& name) { shown << name; };
    responder.units = {
        {k2D,
         UnitAttributes(kMac2D, "Sonar A", "127.0.0.2", 50100, "(multicastaddress=239.1.1.1)")},
        {kChirp, UnitAttributes("00-11-22-33-44-66", "Sonar B", "127.0.0.3", 50101)},
        {k2D, UnitAttributes(kMac2D, "Sonar A", "127.0.0.2", 50100)}, // answers twice
        {k2D, UnitAttributes("00-11-22-33-44-77", "Other XID", "127.0.0.4", 1), 0x5BA1},
    };
    scanner.m_kind = CEnetSrvScanner::Sonar2D;
    ASSERT_TRUE(scanner.Search(true));
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] {
        responder.Poll();
        return responder.requests.size() == 2 && shown.size() == 2;
    }));
    testsupport::ProcessEventsFor(30);
    EXPECT_EQ(shown, (QStringList{"Sonar A", "Sonar B"}));
    EXPECT_EQ(scanner.m_macs, (QStringList{kMac2D, "00-11-22-33-44-66"}));
    EXPECT_EQ(scanner.m_ports, (QStringList{"50100", "50101"}));
    EXPECT_EQ(SlpResponder::UrlOf(responder.requests[0]), k2D);
    EXPECT_EQ(SlpResponder::UrlOf(responder.requests[1]), kChirp);

    QString message;
    EXPECT_FALSE(scanner.AcceptSelection(-1, &message));
    EXPECT_EQ(message, "Please select a unit!");
    EXPECT_TRUE(scanner.AcceptSelection(1, &message));
    EXPECT_EQ(scanner.m_selected, 1);
    EXPECT_EQ(scanner.m_socket, -1);
}

TEST_F(ScannerTest, LookupFindsTheUnitByItsMacAndReadsItsStream) {
    profile.WriteProfileString(platform::kProgramSection, "MacEnet2D", kMac2D);
    responder.units = {
        {k2D, UnitAttributes("00-11-22-33-44-99", "Wrong unit", "127.0.0.9", 1)},
        {kChirp, UnitAttributes(kMac2D, "Chirp unit", "127.0.0.2", 50200,
                                "(multicastaddress=239.2.2.2),(streamtype=Chirp)")},
    };
    QString address, group;
    int port = 0;
    ASSERT_TRUE(scanner.FindSonar2DUnit(&address, &group, &port));
    // "address=" is read from its own piece, not from inside "macaddress=".
    EXPECT_EQ(address, "127.0.0.2");
    EXPECT_EQ(group, "239.2.2.2");
    EXPECT_EQ(port, 50200);
    EXPECT_EQ(scanner.m_chirp, 1);

    profile.WriteProfileString(platform::kProgramSection, "MacEnetGps", "AA-BB-CC-DD-EE-FF");
    responder.units = {
        {kGps, UnitAttributes("AA-BB-CC-DD-EE-FF", "GPS", "127.0.0.5", 50300, "(type=0)")}};
    int type0 = 0;
    ASSERT_TRUE(scanner.FindGpsUnit(&address, &port, &type0));
    EXPECT_EQ(address, "127.0.0.5");
    EXPECT_EQ(port, 50300);
    EXPECT_EQ(type0, 1);
}

TEST_F(ScannerTest, LookupFailures) {
    // A MAC of 14 characters fails without sending anything.
    profile.WriteProfileString(platform::kProgramSection, "MacEnet2D", "00-11-22-33-44");
    QString address, group;
    int port = 0;
    EXPECT_FALSE(scanner.FindSonar2DUnit(&address, &group, &port));
    EXPECT_EQ(scanner.m_requestsSent, 0);
    EXPECT_FALSE(scanner.FindSonarFvUnit(&address, &group, &port)); // default "zz"

    // Nobody answers: the search gives up after 5000 ms on its clock, in 10 ms sleeps.
    profile.WriteProfileString(platform::kProgramSection, "MacEnetFV", kMac2D);
    EXPECT_FALSE(scanner.FindSonar360Unit(&address, &group, &port));
    EXPECT_EQ(sleeps, 500);
    EXPECT_EQ(scanner.m_socket, -1);

    // Only a reply with the other XID: ignored.
    responder.units = {
        {"service:sonar360Stream.quarvenik", UnitAttributes(kMac2D, "X", "127.0.0.2", 5), 0x5BA1}};
    EXPECT_FALSE(scanner.FindSonar360Unit(&address, &group, &port));
}

TEST(ScannerReplies, CraftedRepliesStayInsideWhatArrived) {
    CEnetSrvScanner scanner;
    scanner.m_lookupMode = 1;
    scanner.m_wantedMac = kMac2D;
    // Length 0xFFFF, no ")" anywhere: the values run to the end of what arrived.
    FakeUnit unit{k2D, "(macaddress=" + std::string(kMac2D) + ",(address=127.0.0.2,(port=7", 0x5BA0,
                  0xFFFF};
    auto reply = SlpResponder::Reply(unit);
    reply.pop_back(); // no auth byte: the text ends the datagram
    std::copy(reply.begin(), reply.end(), scanner.m_receive.begin());
    scanner.m_received = static_cast<int>(reply.size());
    scanner.ParseAttrReply();
    EXPECT_EQ(scanner.m_found, 0); // the MAC runs on to the end: it does not match
    EXPECT_EQ(scanner.m_resultPort, 0);

    scanner.m_lookupMode = 0;
    scanner.ParseAttrReply();
    ASSERT_EQ(scanner.m_ports.size(), 1);
    EXPECT_EQ(scanner.m_ports[0], "7");

    // Shorter than a header, or announcing less than arrived: only what is announced counts.
    scanner.m_received = 15;
    scanner.ParseAttrReply();
    EXPECT_EQ(scanner.m_ports.size(), 1);
    FakeUnit shortText{k2D, "(port=5),(unitname=Cut)", 0x5BA0, 20};
    reply = SlpResponder::Reply(shortText);
    std::copy(reply.begin(), reply.end(), scanner.m_receive.begin());
    scanner.m_received = static_cast<int>(reply.size());
    scanner.ParseAttrReply();
    ASSERT_EQ(scanner.m_ports.size(), 2);
    EXPECT_EQ(scanner.m_unitNames[1], "C");
}
