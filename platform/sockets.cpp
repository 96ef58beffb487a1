/*
 * Wraps the system's IPv4 socket calls in functions that report failure by return value, and turns
 * socket readiness into messages for a window object. Addresses travel in network order and ports
 * in host order, with the conversion made where a sockaddr_in is filled or read. A descriptor from
 * one of the opening functions goes to the send, receive and query calls and is given back through
 * CloseSocket. AsyncSelection watches a descriptor through Qt notifiers: a notifier fires, its
 * handler checks the socket where needed, posts the event, then disables the notifier so that one
 * condition does not flood the message queue.
 */
#include "platform/sockets.h"

#include "platform/messages.h"

#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

sockaddr_in Ipv4Address(uint32_t networkOrder, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = networkOrder;
    a.sin_port = htons(port);
    return a;
}

// Must run before any cleanup such as close, which can overwrite errno.
void KeepError(int* error) {
    if (error) *error = errno;
}

} // namespace

// inet_pton takes only the full four-part decimal form, so host names and short forms like "10.1"
// fail. On failure *networkOrder keeps its old value.
bool ParseIpv4(const std::string& text, uint32_t* networkOrder) {
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    *networkOrder = a.s_addr;
    return true;
}

std::string FormatIpv4(uint32_t networkOrder) {
    in_addr a{};
    a.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

bool SetNonBlocking(int fd) {
    // The current flags are read first because F_SETFL replaces the whole set; writing O_NONBLOCK
    // alone would drop the others.
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

int OpenUdpSocket(uint16_t port, uint32_t localAddress, int* error) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        KeepError(error);
        return -1;
    }
    // Address reuse has to be set before bind, the call that checks for a conflict.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in a = Ipv4Address(localAddress, port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        KeepError(error);
        ::close(fd);
        return -1;
    }
    return fd;
}

// The membership belongs to the descriptor, so the system drops it once the socket is closed.
bool JoinMulticastGroup(int fd, const std::string& group, uint32_t interfaceAddress) {
    ip_mreq m{};
    if (inet_pton(AF_INET, group.c_str(), &m.imr_multiaddr) != 1) return false;
    m.imr_interface.s_addr = interfaceAddress;
    return ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m) == 0;
}

bool SetMulticastInterface(int fd, uint32_t interfaceAddress) {
    in_addr a{};
    a.s_addr = interfaceAddress;
    // With loopback on, group members on this same machine also receive what the socket sends.
    const unsigned char loop = 1;
    return ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &a, sizeof a) == 0 &&
           ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) == 0;
}

int ConnectTcp(const std::string& address, uint16_t port, int timeoutMs, int* error) {
    uint32_t peer = 0;
    if (!ParseIpv4(address, &peer)) {
        if (error) *error = EINVAL;
        return -1;
    }
    // Non-blocking from the start, so connect returns at once with EINPROGRESS and the wait is
    // left to poll, which takes a timeout.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        KeepError(error);
        return -1;
    }
    const sockaddr_in a = Ipv4Address(peer, port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        if (errno != EINPROGRESS) {
            KeepError(error);
            ::close(fd);
            return -1;
        }
        pollfd p{fd, POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&p, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        // A socket turns writable when the attempt ends, whether it worked or not, so poll alone
        // proves nothing; SO_ERROR holds the real outcome. Each way of failing ends up in soError,
        // and 0 means connected.
        int soError = 0;
        socklen_t len = sizeof soError;
        if (ready == 0)
            soError = ETIMEDOUT;
        else if (ready < 0)
            soError = errno;
        else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0)
            soError = errno;
        if (soError != 0) {
            if (error) *error = soError;
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

int ListenTcp(uint32_t address, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in a = Ipv4Address(address, port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// After a bind to port 0 this is how to learn which port the system picked.
uint16_t LocalPort(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
    return ntohs(a.sin_port);
}

// A socket bound to any interface has the address 0, which names no particular one, so it counts
// as unknown.
bool LocalAddress(int fd, uint32_t* networkOrder) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 || a.sin_family != AF_INET ||
        a.sin_addr.s_addr == 0)
        return false;
    *networkOrder = a.sin_addr.s_addr;
    return true;
}

// The count can be smaller than `length` on a stream socket; the caller has to send the rest.
int Send(int fd, const void* data, int length) {
    const ssize_t n = ::send(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    return n < 0 ? -1 : static_cast<int>(n);
}

int SendTo(int fd, const void* data, int length, const std::string& address, uint16_t port) {
    uint32_t peer = 0;
    if (!ParseIpv4(address, &peer)) return -1;
    const sockaddr_in a = Ipv4Address(peer, port);
    const ssize_t n = ::sendto(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&a), sizeof a);
    return n < 0 ? -1 : static_cast<int>(n);
}

int Receive(int fd, void* buffer, int max) {
    // A zero-length read on a stream returns 0, which would look like the peer's close, and a
    // negative size would become a huge size_t.
    if (max <= 0) return -1;
    const ssize_t n = ::recv(fd, buffer, static_cast<size_t>(max), MSG_DONTWAIT);
    return n < 0 ? -1 : static_cast<int>(n);
}

// Either output pointer may be null. Of a datagram longer than `max` only the first `max` bytes
// arrive; the rest is discarded.
int ReceiveFrom(int fd, void* buffer, int max, uint32_t* fromAddress, uint16_t* fromPort) {
    if (max <= 0) return -1;
    sockaddr_in a{};
    socklen_t len = sizeof a;
    const ssize_t n = ::recvfrom(fd, buffer, static_cast<size_t>(max), MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&a), &len);
    if (n < 0) return -1;
    if (fromAddress) *fromAddress = a.sin_addr.s_addr;
    if (fromPort) *fromPort = ntohs(a.sin_port);
    return static_cast<int>(n);
}

void CloseSocket(int fd) {
    if (fd >= 0) ::close(fd);
}

AsyncSelection::AsyncSelection(int fd, QObject* target, int message, int events)
    : m_fd(fd), m_target(target), m_message(message), m_events(events) {
    int type = 0;
    socklen_t len = sizeof type;
    // If the type can't be read, m_stream stays false and a 0-byte read is taken for an empty
    // datagram, not a close.
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) == 0) m_stream = type == SOCK_STREAM;
    if (events & (FD_READ | FD_CLOSE)) {
        m_read = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_read, &QSocketNotifier::activated, this, [this] { OnReadable(); });
    }
    // A connect event belongs to a connection still being made; one already made has none.
    sockaddr_in peer{};
    socklen_t peerLength = sizeof peer;
    // ENOTCONN from getpeername marks a stream whose connection isn't up yet. A socket from
    // ConnectTcp is already connected, so it gets no connect event.
    const bool connecting =
        m_stream && ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 &&
        errno == ENOTCONN;
    if (!connecting) m_events &= ~FD_CONNECT;
    if (m_events & (FD_CONNECT | FD_WRITE)) {
        m_write = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        connect(m_write, &QSocketNotifier::activated, this, [this] { OnWritable(); });
    }
    if (events & FD_OOB) {
        m_exception = new QSocketNotifier(fd, QSocketNotifier::Exception, this);
        connect(m_exception, &QSocketNotifier::activated, this, [this] { OnException(); });
    }
}

// The notifiers are children of this object and go with it; the descriptor stays open and remains
// the caller's to close.
AsyncSelection::~AsyncSelection() = default;

void AsyncSelection::Post(int event, int error) {
    // For example, FD_CLOSE (32) with error 104 gives 104 * 65536 + 32 = 6815776, which
    // SelectEvent and SelectError split back into 32 and 104.
    PostMessage(m_target, m_message, m_fd, static_cast<intptr_t>(event | (error << 16)));
}

void AsyncSelection::OnReadable() {
    char probe;
    // Peeking leaves the byte in place for the handler's own read.
    const ssize_t n = ::recv(m_fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (m_stream && n <= 0) {
        // The peer closed (or reset) the connection: one close event, then silence.
        const int error = n < 0 ? errno : 0;
        // A closed stream stays readable for good, so an enabled notifier would keep firing.
        m_read->setEnabled(false);
        if (!m_closed && (m_events & FD_CLOSE)) Post(FD_CLOSE, error);
        m_closed = true;
        return;
    }
    if (!(m_events & FD_READ)) return;
    // Like the system's selection, the next read event waits until the handler had its turn:
    // the re-enable is queued behind the posted message.
    m_read->setEnabled(false);
    Post(FD_READ, n < 0 ? errno : 0);
    // Queued with this object as context, the call is dropped if the handler destroys the
    // selection first.
    QPointer<QSocketNotifier> read(m_read);
    QMetaObject::invokeMethod(
        this,
        [this, read] {
            if (read && !m_closed) read->setEnabled(true);
        },
        Qt::QueuedConnection);
}

void AsyncSelection::OnWritable() {
    // Reading SO_ERROR also clears it, so it is fetched once and the same value goes out with both
    // events.
    int error = 0;
    socklen_t len = sizeof error;
    ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len);
    if (m_events & FD_CONNECT) Post(FD_CONNECT, error);
    if (m_events & FD_WRITE) Post(FD_WRITE, error);
    m_write->setEnabled(false); // both are edge events: once per connection
}

void AsyncSelection::OnException() {
    Post(FD_OOB, 0);
    m_exception->setEnabled(false);
    QPointer<QSocketNotifier> ex(m_exception);
    QMetaObject::invokeMethod(
        this,
        [ex] {
            if (ex) ex->setEnabled(true);
        },
        Qt::QueuedConnection);
}

std::unique_ptr<AsyncSelection> AsyncSelect(int fd, QObject* target, int message, int events) {
    return std::make_unique<AsyncSelection>(fd, target, message, events);
}

} // namespace platform
