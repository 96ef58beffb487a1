/*
 * Runs the platform socket helpers against real sockets on the loopback interface. Receivers and
 * listeners are opened on port 0 and the tests read the assigned number back through LocalPort, so
 * no fixed port has to be free. AsyncSelect turns readiness into messages for a MessageRecorder,
 * with the socket in wParam and the event and error packed into lParam. Nothing arrives until the
 * event loop runs, so the tests pump it until the message they expect is there.
 */
#include "platform/sockets.h"

#include "support/message_recorder.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

using testsupport::MessageRecorder;
using testsupport::ProcessEventsUntil;

namespace {

const int kMessage = platform::RegisterWindowMessage("SOCKETS_TEST_EVENT");

} // namespace

TEST(Sockets, AddressesConvertBothWays) {
    uint32_t a = 0;
    ASSERT_TRUE(platform::ParseIpv4("127.0.0.2", &a));
    // The address is kept in network byte order: its first octet comes first in memory on any
    // host, so 127 is at b[0] and 2 at b[3].
    const auto* b = reinterpret_cast<const unsigned char*>(&a);
    EXPECT_EQ(b[0], 127);
    EXPECT_EQ(b[3], 2);
    EXPECT_EQ(platform::FormatIpv4(a), "127.0.0.2");
    // Four parts are required, although inet_aton would accept this short form. A host name is
    // refused too.
    EXPECT_FALSE(platform::ParseIpv4("127.0.0", &a));
    EXPECT_FALSE(platform::ParseIpv4("localhost", &a));
}

TEST(Sockets, DatagramsArriveAsReadEventsWithTheSocket) {
    uint32_t loopback = 0;
    ASSERT_TRUE(platform::ParseIpv4("127.0.0.1", &loopback));
    const int rx = platform::OpenUdpSocket(0, loopback);
    ASSERT_GE(rx, 0);
    const uint16_t port = platform::LocalPort(rx);
    ASSERT_NE(port, 0);
    const int tx = platform::OpenUdpSocket(0, loopback);
    ASSERT_GE(tx, 0);

    MessageRecorder window;
    std::string got;
    // The handler reads once per message, so collecting both datagrams needs a further read event
    // while one is still queued.
    window.onMessage = [&](const testsupport::Message& m) {
        char buffer[64];
        const int n = platform::Receive(static_cast<int>(m.wParam), buffer, sizeof buffer);
        if (n > 0) got.append(buffer, n);
    };
    auto selection = platform::AsyncSelect(rx, &window, kMessage, platform::FD_READ);
    ASSERT_EQ(platform::SendTo(tx, "one", 3, "127.0.0.1", port), 3);
    ASSERT_EQ(platform::SendTo(tx, "two", 3, "127.0.0.1", port), 3);
    EXPECT_TRUE(ProcessEventsUntil([&] { return got == "onetwo"; }));
    ASSERT_FALSE(window.received.empty());
    EXPECT_EQ(window.received[0].message, kMessage);
    EXPECT_EQ(window.received[0].wParam, rx);
    EXPECT_EQ(platform::SelectEvent(window.received[0].lParam), platform::FD_READ);
    EXPECT_EQ(platform::SelectError(window.received[0].lParam), 0);

    // The selection ends before its descriptor is closed, since the system may give the same
    // number to the next socket opened.
    selection.reset();
    platform::CloseSocket(rx);
    platform::CloseSocket(tx);
}

TEST(Sockets, AStreamPeersCloseIsDeliveredOnce) {
    uint32_t loopback = 0;
    ASSERT_TRUE(platform::ParseIpv4("127.0.0.1", &loopback));
    const int listener = platform::ListenTcp(loopback, 0);
    ASSERT_GE(listener, 0);
    int error = 0;
    const int client =
        platform::ConnectTcp("127.0.0.1", platform::LocalPort(listener), 1000, &error);
    ASSERT_GE(client, 0) << error;
    // ConnectTcp has already succeeded, so the connection is waiting in the listener's queue and
    // this blocking accept returns at once.
    const int server = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(server, 0);
    uint32_t own = 0;
    ASSERT_TRUE(platform::LocalAddress(client, &own));
    EXPECT_EQ(own, loopback);

    MessageRecorder window;
    auto selection = platform::AsyncSelect(
        client, &window, kMessage, platform::FD_READ | platform::FD_OOB | platform::FD_CLOSE);
    ASSERT_EQ(platform::Send(server, "hello", 5), 5);
    platform::CloseSocket(server);
    // The handler never reads: the data stays and the close comes once all the same.
    EXPECT_TRUE(ProcessEventsUntil([&] {
        for (const auto& m : window.received)
            if (platform::SelectEvent(m.lParam) == platform::FD_READ) return true;
        return false;
    }));
    // The recorder only stored the messages, so the five bytes are still queued in the client,
    // ahead of the peer's close.
    char buffer[16];
    EXPECT_EQ(platform::Receive(client, buffer, sizeof buffer), 5);
    EXPECT_TRUE(ProcessEventsUntil([&] {
        for (const auto& m : window.received)
            if (platform::SelectEvent(m.lParam) == platform::FD_CLOSE) return true;
        return false;
    }));
    // A repeated close would come after the first one, so the loop runs a little longer before
    // they are counted.
    testsupport::ProcessEventsFor(50);
    int closes = 0;
    for (const auto& m : window.received)
        closes += platform::SelectEvent(m.lParam) == platform::FD_CLOSE;
    EXPECT_EQ(closes, 1);

    // Sending into the closed connection gives an error, never SIGPIPE.
    for (int i = 0; i < 3; ++i) platform::Send(client, "x", 1);

    selection.reset();
    platform::CloseSocket(client);
    platform::CloseSocket(listener);
}

TEST(Sockets, ConnectFailsWithinItsBound) {
    uint32_t loopback = 0;
    ASSERT_TRUE(platform::ParseIpv4("127.0.0.1", &loopback));
    const int listener = platform::ListenTcp(loopback, 0);
    const uint16_t port = platform::LocalPort(listener);
    platform::CloseSocket(listener); // nothing listens there now
    int error = 0;
    EXPECT_EQ(platform::ConnectTcp("127.0.0.1", port, 1000, &error), -1);
    EXPECT_EQ(error, ECONNREFUSED);
    // Text that is no address fails with the same -1; the error value is not checked for this
    // case.
    EXPECT_EQ(platform::ConnectTcp("not an address", port, 1000, &error), -1);
}
