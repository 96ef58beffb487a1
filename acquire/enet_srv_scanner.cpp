/*
 * Finds units by multicasting prebuilt attribute requests and reading the replies into members
 * that all the methods share. Search opens the socket and sends the requests for m_kind; a reply
 * then reaches ParseAttrReply through OnSrvLocScan, one per window message, or through the
 * blocking loop in Search itself. m_lookupMode decides what a reply does: extend the three
 * parallel lists, or fill the result fields when its MAC is the wanted one. The Find methods go
 * through Lookup, which sets kind, mode and m_found first. A list-mode caller sets m_kind,
 * m_lookupMode and m_window before Search and ends with AcceptSelection.
 */
#include "acquire/enet_srv_scanner.h"

#include "app/registered_messages.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/ui_text.h"

#include <chrono>
#include <string_view>
#include <thread>

namespace {

// The order matters: m_requests is built in it, and Search picks entries by index through kByKind.
const char* const kServiceUrls[6] = {
    "service:sonar2DStream.quarvenik",    "service:sonarFVStream.quarvenik",
    "service:sonarChirpStream.quarvenik", "service:sonarFVChirpStream.quarvenik",
    "service:sonar360Stream.quarvenik",   "service:gpsStream.quarvenik",
};

void PutBE16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

//! The value of `key` in the attribute text: after the key, up to ")" or the end of the text.
//! A key is taken where a piece starts with it ("(address=") before anywhere else, so
//! "address=" is not found inside "macaddress=".
std::string_view ValueOf(std::string_view text, std::string_view key) {
    // The first hit is only a fallback. In "(macaddress=AA)(address=B)" the key "address=" first
    // hits behind "mac" and is remembered, then the hit behind "(" replaces it and ends the loop,
    // giving "B". A missing key gives an empty view. The result points into `text` and must not
    // outlive it.
    size_t at = std::string_view::npos;
    for (size_t from = 0; (from = text.find(key, from)) != std::string_view::npos; ++from) {
        if (from > 0 && text[from - 1] == '(') {
            at = from;
            break;
        }
        if (at == std::string_view::npos) at = from;
    }
    if (at == std::string_view::npos) return {};
    std::string_view value = text.substr(at + key.size());
    const size_t close = value.find(')');
    return close == std::string_view::npos ? value : value.substr(0, close);
}

QString Latin1(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

} // namespace

CEnetSrvScanner::CEnetSrvScanner() {
    for (int i = 0; i < 6; ++i) m_requests[i] = BuildRequest(kServiceUrls[i]);
}

CEnetSrvScanner::~CEnetSrvScanner() {
    Search(false);
}

std::vector<uint8_t> CEnetSrvScanner::BuildRequest(const std::string& url) {
    static const std::string kScope = "quarvenik";
    std::vector<uint8_t> p;
    // Counts 20 bytes up to and including the URL's length field, the URL, the scope's length and
    // text, and two empty 2-byte fields. For the first URL, 31 characters long, that is 20 + 31 +
    // 2 + 9 + 4 = 66. A field added below must be counted here too.
    const size_t length = 20 + url.size() + 2 + kScope.size() + 4;
    p.push_back(2); // version
    p.push_back(6); // AttrRqst
    p.push_back(static_cast<uint8_t>(length >> 16));
    PutBE16(p, static_cast<unsigned>(length & 0xFFFF));
    PutBE16(p, 0x2000); // request multicast
    p.insert(p.end(), {0, 0, 0});
    // ParseAttrReply expects this id back as bytes 0x5B and 0xA0 at offsets 10 and 11, so the two
    // places change together.
    PutBE16(p, kXid);
    PutBE16(p, 2);
    p.insert(p.end(), {'e', 'n'});
    PutBE16(p, 0); // previous responders
    PutBE16(p, static_cast<unsigned>(url.size()));
    p.insert(p.end(), url.begin(), url.end());
    PutBE16(p, static_cast<unsigned>(kScope.size()));
    p.insert(p.end(), kScope.begin(), kScope.end());
    PutBE16(p, 0); // tags
    PutBE16(p, 0); // SPI
    return p;
}

QString CEnetSrvScanner::TitleFor(int kind) {
    switch (kind) {
    case Sonar2D:
        return uilang::Text("2D Sonar Sources");
    case SonarFV:
        return uilang::Text("FV Sonar Sources");
    case Sonar360:
        return uilang::Text("360 Sonar Sources");
    case Gps:
        return uilang::Text("GPS Sources");
    default:
        return uilang::Text("Ethernet Sources");
    }
}

bool CEnetSrvScanner::Search(bool start, bool blocking) {
    if (!start) {
        // The selection is dropped before the socket it watches is closed.
        m_selection.reset();
        if (m_started || m_socket >= 0) platform::CloseSocket(m_socket);
        m_socket = -1;
        m_started = 0;
        return true;
    }
    Search(false);
    // Cleared only on a start: after a stop the lists stay, so m_selected still has entries to
    // index.
    m_ports.clear();
    m_unitNames.clear();
    m_macs.clear();
    // The first port that binds wins; port 0 lets the system choose one.
    for (uint16_t port : m_network.bindPorts) {
        m_socket = platform::OpenUdpSocket(port);
        if (m_socket >= 0) break;
    }
    if (m_socket < 0) return false;
    if (!platform::JoinMulticastGroup(m_socket, m_network.group, m_network.interfaceAddress) ||
        (m_network.interfaceAddress != platform::kAnyAddress &&
         !platform::SetMulticastInterface(m_socket, m_network.interfaceAddress)) ||
        !platform::SetNonBlocking(m_socket)) {
        Search(false);
        return false;
    }
    if (!blocking)
        m_selection =
            platform::AsyncSelect(m_socket, m_window, UWM_KVR_QVENETSRVLOCSCAN, platform::FD_READ);
    // Indexes into m_requests: Sonar2D sends 0 and 2, the plain and the chirp service. A kind
    // outside 0 to 3 sends nothing, yet the search counts as started.
    static const std::vector<int> kByKind[4] = {{0, 2}, {1, 3}, {4}, {5}};
    if (m_kind >= 0 && m_kind < 4) {
        for (int r : kByKind[m_kind]) {
            const auto& req = m_requests[r];
            platform::SendTo(m_socket, req.data(), static_cast<int>(req.size()), m_network.group,
                             m_network.port);
            ++m_requestsSent;
        }
    }
    m_started = 1;
    if (!blocking) return true;

    platform::Clock& clock = m_clock ? *m_clock : platform::Clock::System();
    const uint32_t begin = clock.TickCount();
    // m_found must be 0 on entry, which Lookup sees to; Search does not reset it. The socket does
    // not block, so the loop can watch the clock between reads. A timeout also returns true, and
    // m_found tells the outcome.
    while (!m_found && !platform::TicksPassed(begin, clock.TickCount(), kSearchMs)) {
        const int n = platform::Receive(m_socket, m_receive.data(), kReceiveSize);
        if (n > 10) {
            m_received = n;
            ParseAttrReply();
        } else if (m_sleep) {
            m_sleep(kSleepMs);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(kSleepMs));
        }
    }
    Search(false);
    return true;
}

void CEnetSrvScanner::ParseAttrReply() {
    const int received = std::min(m_received, kReceiveSize);
    // The text's length is at 18 and 19 and the text starts at 20, so anything shorter is not read
    // further.
    if (received < 20) return;
    const uint8_t* d = m_receive.data();
    // Function 7 is SLP's attribute reply; a request carrying the same id has 6 and is dropped
    // here.
    if (d[1] != 7 || d[10] != 0x5B || d[11] != 0xA0) return;
    // The attribute list is as long as it says, but never longer than what arrived.
    const int length = std::min((d[18] << 8) | d[19], received - 20);
    const std::string_view text(reinterpret_cast<const char*>(d + 20), static_cast<size_t>(length));
    if (text.find("port=") == std::string_view::npos) return;
    const QString port = Latin1(ValueOf(text, "port="));
    const QString name = Latin1(ValueOf(text, "unitname="));
    const QString mac = Latin1(ValueOf(text, "macaddress="));
    if (!m_lookupMode) {
        // The name identifies a unit in the list, so one that answers both requests of its kind
        // appears once, with its first reply's port and MAC.
        if (m_unitNames.contains(name)) return;
        m_ports << port;
        m_unitNames << name;
        m_macs << mac;
        if (m_onUnitAdded) m_onUnitAdded(name);
        return;
    }
    // The first matching reply wins, and later ones leave the results alone.
    if (m_found || mac != m_wantedMac) return;
    m_resultAddress = Latin1(ValueOf(text, "address="));
    if (m_kind == Gps)
        m_type0 = ValueOf(text, "type=") == "0";
    else
        m_resultMulticast = Latin1(ValueOf(text, "multicastaddress="));
    m_resultPort = port.trimmed().toInt();
    m_chirp = text.find("Chirp") != std::string_view::npos;
    m_found = 1;
}

int CEnetSrvScanner::OnSrvLocScan(intptr_t, intptr_t) {
    // A message may still be handled after the search was stopped.
    if (m_socket < 0) return 1;
    const int n = platform::Receive(m_socket, m_receive.data(), kReceiveSize);
    if (n > 0) {
        m_received = n;
        ParseAttrReply();
    }
    return 1;
}

bool CEnetSrvScanner::Lookup(int kind, const char* macKey) {
    m_kind = kind;
    m_lookupMode = 1;
    m_found = 0;
    if (kind == Sonar2D || kind == SonarFV) m_chirp = 0;
    platform::Profile& profile = m_profile ? *m_profile : platform::Profile::App();
    m_wantedMac = profile.GetProfileString(platform::kProgramSection, QLatin1String(macKey),
                                           QStringLiteral("zz"));
    // The default "zz" is too short, so without a stored MAC no socket is opened and the lookup
    // fails at once.
    if (m_wantedMac.size() < 15) return false;
    if (!Search(true, true)) return false;
    return m_found != 0;
}

// On false the outputs keep their old values, as in the other Find methods.
bool CEnetSrvScanner::FindGpsUnit(QString* address, int* port, int* type0) {
    if (!Lookup(Gps, "MacEnetGps")) return false;
    *address = m_resultAddress;
    *port = m_resultPort;
    *type0 = m_type0;
    return true;
}

bool CEnetSrvScanner::FindSonar2DUnit(QString* address, QString* multicast, int* port) {
    if (!Lookup(Sonar2D, "MacEnet2D")) return false;
    *address = m_resultAddress;
    *multicast = m_resultMulticast;
    *port = m_resultPort;
    return true;
}

bool CEnetSrvScanner::FindSonarFvUnit(QString* address, QString* multicast, int* port) {
    if (!Lookup(SonarFV, "MacEnetFV")) return false;
    *address = m_resultAddress;
    *multicast = m_resultMulticast;
    *port = m_resultPort;
    return true;
}

// Shares the stored MAC key of FindSonarFvUnit; only the kind, and with it the service asked for,
// differs.
bool CEnetSrvScanner::FindSonar360Unit(QString* address, QString* multicast, int* port) {
    if (!Lookup(Sonar360, "MacEnetFV")) return false;
    *address = m_resultAddress;
    *multicast = m_resultMulticast;
    *port = m_resultPort;
    return true;
}

bool CEnetSrvScanner::AcceptSelection(int currentRow, QString* message) {
    const int count = static_cast<int>(m_unitNames.size());
    if (count > 1 && (currentRow < 0 || currentRow >= count)) {
        *message = uilang::Text("Please select a unit!");
        return false;
    }
    // A single unit is taken whatever the row, and an empty list is accepted with -1. With three
    // units row 2 is taken, while row 3 or -1 was turned away above with the search still running.
    m_selected = count == 1 ? 0 : count > 1 ? currentRow : -1;
    Search(false);
    return true;
}
