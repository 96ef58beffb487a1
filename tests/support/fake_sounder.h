// A fake Ethernet sounder on 127.0.0.1 for tests: an SLP responder that answers attribute
// requests for its units, a TCP control server that records the start requests it receives and
// can stream GPS frames back, and a datagram sender for sonar pings (parts dropped, reordered or
// corrupted as a test asks). Nothing runs on its own thread: tests call Poll() (for example from
// a search's sleep hook) or send explicitly.
#pragma once

#include "platform/sockets.h"

#include <cstdint>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace testsupport {

inline uint32_t Loopback() {
    uint32_t a = 0;
    platform::ParseIpv4("127.0.0.1", &a);
    return a;
}

//! One unit the responder answers for.
struct FakeUnit {
    std::string service;      //!< "service:gpsStream.quarvenik", ...
    std::string attributes;   //!< the attribute list text, as the unit sends it
    uint16_t xid = 0x5BA0;    //!< the XID the reply carries
    int announcedLength = -1; //!< bytes 18-19; -1: the text's length
};

//! Attribute text of a unit, in the order (macaddress, unitname, address, port, ...).
inline std::string UnitAttributes(const std::string& mac, const std::string& name,
                                  const std::string& address, int port,
                                  const std::string& extra = {}) {
    return "(macaddress=" + mac + "),(unitname=" + name + "),(address=" + address +
           "),(port=" + std::to_string(port) + ")" + (extra.empty() ? "" : "," + extra);
}

class SlpResponder {
public:
    //! Listens on an ephemeral port for `group` on 127.0.0.1.
    explicit SlpResponder(const std::string& group = "239.255.255.253") {
        m_socket = platform::OpenUdpSocket(0);
        if (m_socket < 0) return;
        if (!platform::JoinMulticastGroup(m_socket, group, Loopback())) {
            platform::CloseSocket(m_socket);
            m_socket = -1;
        }
    }
    ~SlpResponder() { platform::CloseSocket(m_socket); }
    bool Ok() const { return m_socket >= 0; }
    uint16_t Port() const { return platform::LocalPort(m_socket); }

    std::vector<FakeUnit> units;
    std::vector<std::vector<uint8_t>> requests; //!< every request received, in order

    //! Answers every request waiting; returns how many arrived.
    int Poll() {
        int count = 0;
        uint8_t buffer[2048];
        uint32_t from = 0;
        uint16_t fromPort = 0;
        int n;
        while ((n = platform::ReceiveFrom(m_socket, buffer, sizeof buffer, &from, &fromPort)) > 0) {
            ++count;
            requests.emplace_back(buffer, buffer + n);
            const std::string url = UrlOf(requests.back());
            for (const FakeUnit& unit : units) {
                if (unit.service != url) continue;
                const std::vector<uint8_t> reply = Reply(unit);
                const std::string to = platform::FormatIpv4(from);
                platform::SendTo(m_socket, reply.data(), static_cast<int>(reply.size()), to,
                                 fromPort);
            }
        }
        return count;
    }

    static std::string UrlOf(const std::vector<uint8_t>& request) {
        if (request.size() < 20) return {};
        const size_t length = (request[18] << 8) | request[19];
        if (20 + length > request.size()) return {};
        return std::string(request.begin() + 20, request.begin() + 20 + length);
    }

    static std::vector<uint8_t> Reply(const FakeUnit& unit) {
        std::vector<uint8_t> r = {2, 7, 0, 0, 0, 0, 0, 0, 0, 0};
        r.push_back(static_cast<uint8_t>(unit.xid >> 8));
        r.push_back(static_cast<uint8_t>(unit.xid));
        r.insert(r.end(), {0, 2, 'e', 'n', 0, 0});
        const size_t length = unit.announcedLength >= 0 ? static_cast<size_t>(unit.announcedLength)
                                                        : unit.attributes.size();
        r.push_back(static_cast<uint8_t>(length >> 8));
        r.push_back(static_cast<uint8_t>(length));
        r.insert(r.end(), unit.attributes.begin(), unit.attributes.end());
        r.push_back(0); // auth blocks
        r[4] = static_cast<uint8_t>(r.size());
        r[3] = static_cast<uint8_t>(r.size() >> 8);
        return r;
    }

private:
    int m_socket = -1;
};

//! A TCP control server on an ephemeral port of `address` (127.0.0.x): accepts one connection,
//! records what arrives and can send bytes back.
class ControlServer {
public:
    explicit ControlServer(const std::string& address = "127.0.0.1") {
        uint32_t a = 0;
        platform::ParseIpv4(address, &a);
        m_listener = platform::ListenTcp(a, 0);
        if (m_listener >= 0) platform::SetNonBlocking(m_listener);
    }
    ~ControlServer() {
        platform::CloseSocket(m_peer);
        platform::CloseSocket(m_listener);
    }
    bool Ok() const { return m_listener >= 0; }
    uint16_t Port() const { return platform::LocalPort(m_listener); }

    //! Accepts a waiting connection and reads what arrived; returns the bytes received so far.
    const std::vector<uint8_t>& Poll() {
        if (m_peer < 0) {
            m_peer = ::accept(m_listener, nullptr, nullptr);
            if (m_peer >= 0) platform::SetNonBlocking(m_peer);
        }
        if (m_peer >= 0) {
            uint8_t buffer[4096];
            int n;
            while ((n = platform::Receive(m_peer, buffer, sizeof buffer)) > 0)
                received.insert(received.end(), buffer, buffer + n);
        }
        return received;
    }
    bool Connected() const { return m_peer >= 0; }
    bool Send(const std::string& bytes) {
        return m_peer >= 0 &&
               platform::Send(m_peer, bytes.data(), static_cast<int>(bytes.size())) ==
                   static_cast<int>(bytes.size());
    }
    void CloseConnection() {
        platform::CloseSocket(m_peer);
        m_peer = -1;
    }

    std::vector<uint8_t> received;

private:
    int m_listener = -1;
    int m_peer = -1;
};

//! A GPS frame as the units stream it: the sync run, then the NMEA text
//! without its "$" (talker, type, fields, "*hh"). `olderModel` uses 8 x 0x00 + 8 x 0xFF.
inline std::string GpsFrame(const std::string& sentenceWithoutDollar, bool olderModel = false) {
    std::string f;
    if (!olderModel) f.append(8, '\xFF');
    f.append(8, '\0');
    f.append(8, '\xFF');
    // The text (talker first) follows the byte that completes the sync.
    f.append(sentenceWithoutDollar);
    f.append("\r\n");
    return f;
}

//! Sends sonar datagrams to a multicast group through 127.0.0.1.
class DatagramSender {
public:
    DatagramSender() {
        m_socket = platform::OpenUdpSocket(0);
        if (m_socket >= 0) platform::SetMulticastInterface(m_socket, Loopback());
    }
    ~DatagramSender() { platform::CloseSocket(m_socket); }
    bool Send(const std::vector<uint8_t>& datagram, const std::string& group, uint16_t port) {
        return platform::SendTo(m_socket, datagram.data(), static_cast<int>(datagram.size()), group,
                                port) == static_cast<int>(datagram.size());
    }

private:
    int m_socket = -1;
};

} // namespace testsupport
