// IPv4 sockets for the live links: TCP control connections, UDP datagrams and multicast groups,
// and the asynchronous selection that turns a socket's events into registered messages posted to
// a window object. Descriptors are plain ints; -1 is no socket.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

class QSocketNotifier;

namespace platform {

//! Event bits of the asynchronous selection, as delivered in the low word of lParam; the high
//! word carries the error code (an errno value, 0 for none).
enum : int { FD_READ = 1, FD_WRITE = 2, FD_OOB = 4, FD_ACCEPT = 8, FD_CONNECT = 16, FD_CLOSE = 32 };
inline int SelectEvent(intptr_t lParam) {
    return static_cast<int>(lParam & 0xFFFF);
}
inline int SelectError(intptr_t lParam) {
    return static_cast<int>((lParam >> 16) & 0xFFFF);
}

//! How long a TCP connect may take before it fails.
inline constexpr int kConnectTimeoutMs = 5000;
//! Any local interface (INADDR_ANY) for binds and group joins.
inline constexpr uint32_t kAnyAddress = 0;

//! Dotted IPv4 text to 4 bytes in network order; false for anything else.
bool ParseIpv4(const std::string& text, uint32_t* networkOrder);
std::string FormatIpv4(uint32_t networkOrder);

//! A UDP socket bound to `port` (0: any) on `localAddress` with SO_REUSEADDR; -1 on failure,
//! errno kept in *error when given.
int OpenUdpSocket(uint16_t port, uint32_t localAddress = kAnyAddress, int* error = nullptr);
//! Joins `group` (dotted) on `interfaceAddress`; false on failure.
bool JoinMulticastGroup(int fd, const std::string& group, uint32_t interfaceAddress = kAnyAddress);
//! Sends multicast datagrams of the socket out of `interfaceAddress` with loopback on.
bool SetMulticastInterface(int fd, uint32_t interfaceAddress);
//! Connects a TCP socket to address:port, waiting at most `timeoutMs`; the socket is returned
//! non-blocking. -1 on failure (refused, unreachable, timed out), errno in *error when given.
int ConnectTcp(const std::string& address, uint16_t port, int timeoutMs = kConnectTimeoutMs,
               int* error = nullptr);
//! A TCP socket listening on address:port (0: any port) with SO_REUSEADDR; -1 on failure.
int ListenTcp(uint32_t address, uint16_t port);
//! The port a socket is bound to (host order), 0 when unknown.
uint16_t LocalPort(int fd);
//! The local address of a bound or connected socket (network order); false when unknown.
bool LocalAddress(int fd, uint32_t* networkOrder);
bool SetNonBlocking(int fd);

//! Sends without raising SIGPIPE; bytes sent or -1.
int Send(int fd, const void* data, int length);
int SendTo(int fd, const void* data, int length, const std::string& address, uint16_t port);
//! Receives what is there without waiting: bytes (0 for a peer's close or an empty datagram),
//! -1 when nothing is waiting or on error.
int Receive(int fd, void* buffer, int max);
//! As Receive, also giving the sender's address (network order) and port.
int ReceiveFrom(int fd, void* buffer, int max, uint32_t* fromAddress, uint16_t* fromPort);
void CloseSocket(int fd);

//! The asynchronous selection of one socket: while it lives, the events asked for are posted to
//! `target` as `message` (wParam = socket, lParam = event | error << 16) with PostMessage. A read
//! event is posted again only after the handler had its turn and data is still waiting; a peer's
//! close (a 0-byte read on a stream socket) is delivered once. Create and destroy it on the
//! target's thread, and destroy it before the socket is closed.
class AsyncSelection : public QObject {
public:
    AsyncSelection(int fd, QObject* target, int message, int events);
    ~AsyncSelection() override;
    int Socket() const { return m_fd; }

private:
    void OnReadable();
    void OnWritable();
    void OnException();
    void Post(int event, int error);

    int m_fd;
    QObject* m_target;
    int m_message;
    int m_events;
    bool m_stream = false;
    bool m_closed = false;
    QSocketNotifier* m_read = nullptr;
    QSocketNotifier* m_write = nullptr;
    QSocketNotifier* m_exception = nullptr;
};

//! Starts the asynchronous selection of `fd`; the caller owns it.
std::unique_ptr<AsyncSelection> AsyncSelect(int fd, QObject* target, int message, int events);

} // namespace platform
