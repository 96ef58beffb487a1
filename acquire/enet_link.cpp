/*
 * Connects to the chosen sounder units and turns the GPS unit's byte stream into NMEA sentences.
 * SetConnection drives the set-up: it looks the units up, opens their sockets, clears the stream
 * state and then sends the start requests. After that, ReceiveGps puts bytes behind the fill of
 * m_gpsStream, and OnGpsStream must account for them before the next receive. The parser's state,
 * position and sync count live in members, so a sentence may be split over several receives.
 */
#include "acquire/enet_link.h"

#include "acquire/nmea_sentences.h"
#include "app/registered_messages.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <cmath>
#include <cstring>

namespace {

// Writes byte by byte, so the result does not depend on the host's byte order or on the alignment
// of p. Bits above the low 16 are dropped.
void PutLe16(uint8_t* p, unsigned v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutAddress(uint8_t* p, const char* dotted) {
    uint32_t a = 0;
    platform::ParseIpv4(dotted, &a);
    std::memcpy(p, &a, 4); // network order as it lies in memory
}

// The macro only marks the text for translation; uilang::Text looks it up when the message is
// shown.
const char kSecondLine[] =
    QT_TRANSLATE_NOOP("uilang", "Please check your Ethernet connection and settings.");

constexpr int kEvents =
    platform::FD_READ | platform::FD_OOB | platform::FD_CONNECT | platform::FD_CLOSE;

} // namespace

// Bytes not set here stay zero. The addresses at 20 and 40 and the ports at 24 and 44 are starting
// values that SendStart replaces, and SendGpsStart sets byte 80 before each send.
std::array<uint8_t, CEnetLink::kGpsRequestLength> CEnetLink::GpsStartTemplate() {
    std::array<uint8_t, kGpsRequestLength> r{};
    std::memcpy(r.data(), "GMSG", 4);
    PutLe16(&r[4], 1);
    PutLe16(&r[6], 22);
    PutLe32(&r[12], 12);
    PutAddress(&r[20], "169.254.54.41");
    PutLe32(&r[24], 50560);
    PutLe32(&r[28], 0xFFFFFFFFu);
    PutLe32(&r[32], 0xFFFFFFFFu);
    PutAddress(&r[40], "169.254.7.129");
    PutLe32(&r[44], 50560);
    PutLe32(&r[64], 0xFFFFFFFFu);
    PutLe32(&r[68], 0xFFFFFFFFu);
    PutLe32(&r[72], 1);
    PutLe32(&r[76], 1);
    PutLe32(&r[80], 7);
    return r;
}

// Four bytes longer than the GPS request. Byte 84 stays zero here, and the two sonar send methods
// set it to tell their sources apart.
std::array<uint8_t, CEnetLink::kRequestLength> CEnetLink::SonarStartTemplate() {
    std::array<uint8_t, kRequestLength> r{};
    std::memcpy(r.data(), "GMSG", 4);
    PutLe16(&r[4], 1);
    PutLe16(&r[6], 24);
    PutLe32(&r[12], 16);
    PutAddress(&r[20], "169.254.54.41");
    PutLe32(&r[24], 50688);
    std::memset(&r[28], 0xFF, 8);
    PutAddress(&r[40], "169.254.7.129");
    PutLe32(&r[44], 50688);
    std::memset(&r[64], 0xFF, 8);
    PutLe32(&r[72], 1);
    PutLe32(&r[76], 1);
    PutLe32(&r[80], 50000);
    return r;
}

CEnetLink::CEnetLink()
    : m_gpsStart(GpsStartTemplate()), m_gpsStream(kGpsStreamSize, 0),
      m_start2D(SonarStartTemplate()), m_startFv(SonarStartTemplate()) {
    platform::ParseIpv4("169.254.54.41", &m_ownAddress);
}

CEnetLink::~CEnetLink() {
    CloseSockets();
}

// A null `frame` is stored as it is, while a null `prompts` or `clock` leaves the earlier one in
// place.
void CEnetLink::Attach(QObject* frame, platform::Prompts* prompts, platform::Clock* clock) {
    m_frame = frame;
    if (prompts) m_prompts = prompts;
    if (clock) m_clock = clock;
}

bool CEnetLink::StartWinsock() {
    // Sockets need no start-up here. The own address is learnt per connection from the local
    // end of each control socket (a host-name lookup may give a loopback alias the unit cannot
    // reach), so the template's stays until then.
    return true;
}

void CEnetLink::CloseSockets() {
    // The selections go before the descriptors are closed, so none is left on a number that the
    // system may hand out again.
    for (auto& selection : m_selections) selection.reset();
    // The loop runs over pointers so that the members themselves become -1 and a later call finds
    // no old descriptor.
    for (int* fd : {&m_gpsSocket, &m_control2D, &m_stream2D, &m_controlFv, &m_streamFv}) {
        platform::CloseSocket(*fd);
        *fd = -1;
    }
    m_connectionOpen = 0;
}

void CEnetLink::ResetGpsStream() {
    m_gpsFill = m_gpsState = m_gpsSync = m_gpsTextStart = 0;
    // The search walks from the byte after the position: an empty stream starts before its
    // first byte, so a frame at the very start is not cut short by one sync byte.
    m_gpsPos = -1;
}

void CEnetLink::ResetState() {
    ResetGpsStream();
}

bool CEnetLink::OpenGpsSocket() {
    m_gpsSocket =
        platform::ConnectTcp(m_gpsAddress.toStdString(), static_cast<uint16_t>(m_gpsPort));
    if (m_gpsSocket < 0) return false;
    // Slot 0 belongs to the GPS socket, slots 1 and 2 to the 2D control and stream sockets, 3 and
    // 4 to the FV pair.
    m_selections[0] = platform::AsyncSelect(m_gpsSocket, m_window, UWM_KVR_QVENETGPS, kEvents);
    return true;
}

// Opens the TCP control connection and then the UDP stream. Each descriptor goes straight into the
// caller's member, so after a failure halfway CloseSockets, called by SetConnection, still finds
// what was opened.
bool CEnetLink::OpenSonarSockets(const QString& address, int port, const QString& group,
                                 uint16_t streamPort, int message, int udpMessage, int* control,
                                 int* stream) {
    *control = platform::ConnectTcp(address.toStdString(), static_cast<uint16_t>(port));
    if (*control < 0) return false;
    *stream = platform::OpenUdpSocket(streamPort);
    if (*stream < 0 ||
        !platform::JoinMulticastGroup(*stream, group.toStdString(), m_joinInterface) ||
        !platform::SetNonBlocking(*stream))
        return false;
    const int slot = message == UWM_KVR_QVENETSONAR2D ? 1 : 3;
    m_selections[slot] = platform::AsyncSelect(*control, m_window, message, kEvents);
    m_selections[slot + 1] = platform::AsyncSelect(*stream, m_window, udpMessage, kEvents);
    return true;
}

bool CEnetLink::OpenSonar2DSockets() {
    return OpenSonarSockets(m_2DAddress, m_2DPort, m_2DGroup,
                            m_chirp2D ? m_streamPorts.sonar2DChirp : m_streamPorts.sonar2D,
                            UWM_KVR_QVENETSONAR2D, UWM_KVR_QVENETSONARUDP2D, &m_control2D,
                            &m_stream2D);
}

bool CEnetLink::OpenSonarFvSockets() {
    // A 360 unit has its own stream port, and that choice comes before the chirp setting.
    const uint16_t port = m_is360     ? m_streamPorts.sonar360
                          : m_chirpFv ? m_streamPorts.sonarFvChirp
                                      : m_streamPorts.sonarFv;
    return OpenSonarSockets(m_fvAddress, m_fvPort, m_fvGroup, port, UWM_KVR_QVENETSONARFV,
                            UWM_KVR_QVENETSONARUDPFV, &m_controlFv, &m_streamFv);
}

// Fills the addresses and ports into the request and sends it. Once an own address has been learnt
// it stays in use, even if a later lookup on a socket fails. A unit address that does not parse
// leaves the bytes at 40 as they were.
void CEnetLink::SendStart(int socket, uint8_t* request, int length, const QString& unit, int port) {
    uint32_t own = 0;
    if (platform::LocalAddress(socket, &own)) {
        m_ownAddress = own;
        m_ownAddressKnown = 1;
    }
    if (m_ownAddressKnown) std::memcpy(request + 20, &m_ownAddress, 4);
    uint32_t unitAddress = 0;
    if (platform::ParseIpv4(unit.toStdString(), &unitAddress))
        std::memcpy(request + 40, &unitAddress, 4);
    // Only the low two bytes of each four-byte field change; the upper two are zero from the
    // template, which suits a 16-bit port. Port 50560 is stored as 0x80, 0xC5.
    PutLe16(request + 24, static_cast<unsigned>(port));
    PutLe16(request + 44, static_cast<unsigned>(port));
    platform::Send(socket, request, length); // unchecked: the control handlers send it again
}

void CEnetLink::SendGpsStart() {
    m_gpsStart[80] = m_gpsType0 ? 6 : 7;
    SendStart(m_gpsSocket, m_gpsStart.data(), kGpsRequestLength, m_gpsAddress, m_gpsPort);
}

void CEnetLink::SendSonar2DStart() {
    m_start2D[84] = 0;
    SendStart(m_control2D, m_start2D.data(), m_requestLength, m_2DAddress, m_2DPort);
}

void CEnetLink::SendSonarFvStart() {
    m_startFv[84] = m_is360 ? 3 : 2;
    SendStart(m_controlFv, m_startFv.data(), m_requestLength, m_fvAddress, m_fvPort);
}

// All lookups come before the first socket is opened, so a unit that does not respond leaves
// nothing to close. Only `fv360` equal to 1 selects the 360 unit.
bool CEnetLink::SetConnection(bool on, int gps, int sonar2D, int fv, int fv360, QObject* window,
                              int olderModel) {
    if (!on) {
        if (m_connected) CloseSockets();
        m_connected = 0;
        return true;
    }
    m_gpsSelected = gps;
    m_2DSelected = sonar2D;
    m_fvSelected = fv;
    m_window = window;
    m_is360 = fv360 == 1;
    m_olderModel = olderModel;
    platform::Prompts& prompts = m_prompts ? *m_prompts : platform::Prompts::Default();
    auto notFound = [&](const char* source) {
        prompts.MessageBox(uilang::Text("The selected %1 source unit did not respond.\r\n%2")
                               .arg(QLatin1String(source), uilang::Text(kSecondLine)));
        return false;
    };
    if (gps && !m_scanner.FindGpsUnit(&m_gpsAddress, &m_gpsPort, &m_gpsType0))
        return notFound("GPS"); // notr
    if (sonar2D) {
        if (!m_scanner.FindSonar2DUnit(&m_2DAddress, &m_2DGroup, &m_2DPort))
            return notFound("Sonar 2D"); // notr
        // Copied at once, because the FV lookup below uses the same scanner.
        m_chirp2D = m_scanner.m_chirp;
    }
    if (fv) {
        if (m_is360) {
            if (!m_scanner.FindSonar360Unit(&m_fvAddress, &m_fvGroup, &m_fvPort))
                return notFound("Sonar 360"); // notr
            m_chirpFv = 0;
        } else {
            if (!m_scanner.FindSonarFvUnit(&m_fvAddress, &m_fvGroup, &m_fvPort))
                return notFound("Sonar FV"); // notr
            m_chirpFv = m_scanner.m_chirp;
        }
    }
    if (!StartWinsock()) return false;
    // The tests stop at the first failure, and CloseSockets then also releases the sockets opened
    // before it.
    if ((gps && !OpenGpsSocket()) || (sonar2D && !OpenSonar2DSockets()) ||
        (fv && !OpenSonarFvSockets())) {
        CloseSockets();
        return false;
    }
    // The resets come before the start requests, so the data that these set off meets an empty
    // stream and cleared sonar buffers.
    ResetState();
    m_sonar2D.Reset(0, 0);
    m_sonarFv.Reset(1, m_is360);
    if (gps) SendGpsStart();
    if (sonar2D) SendSonar2DStart();
    if (fv) SendSonarFvStart();
    m_connected = 1;
    m_connectionOpen = 1;
    return true;
}

// Does not move m_gpsFill. OnGpsStream leaves the fill at 19900 or less, so at least 100 of the
// 20000 bytes are free here.
int CEnetLink::ReceiveGps() {
    if (m_gpsSocket < 0) return 0;
    const int n =
        platform::Receive(m_gpsSocket, m_gpsStream.data() + m_gpsFill, kGpsStreamSize - m_gpsFill);
    return n > 0 ? n : 0;
}

// Runs a parser with four states: 0 looks for the sync pattern, 1 checks the sentence type, 2
// looks for the '*' and 3 waits for the two characters after it. The loop repeats while a state
// makes progress, so one call can finish several sentences; m_lastGga then holds the last GGA.
bool CEnetLink::OnGpsStream(int n) {
    // The limit on n is tested first, so the sum cannot overflow. Bytes that fail the test are
    // dropped together with the partial sentence before them.
    if (n > kGpsReceiveLimit || n < 0 || m_gpsFill + n > kGpsStreamSize) {
        ResetGpsStream();
        return false;
    }
    m_gpsFill += n;
    const uint8_t* s = m_gpsStream.data();
    bool result = false;
    for (bool progress = true; progress;) {
        progress = false;
        if (m_gpsState == 0) {
            // The count carries over from the last call, so a sync pattern split between two
            // receives is still found.
            int c = m_gpsSync;
            for (int i = m_gpsPos + 1; i < m_gpsFill; ++i) {
                const uint8_t b = s[i];
                bool sync;
                if (m_olderModel) {
                    // Eight 0x00 bytes bring the count to 8 and eight 0xFF bytes after them add
                    // 24, which gives 32. A run of 0xFF alone goes from 30 to 33 and never
                    // matches.
                    c = b == 0xFF ? std::min(c + 3, 33) : b == 0x00 ? std::min(c + 1, 8) : 0;
                    sync = c == 32;
                } else {
                    // Eight 0xFF, eight 0x00 and eight 0xFF count 24, 32 and 56. Any other byte
                    // value starts the count again.
                    c = b == 0xFF ? std::min(c + 3, 56) : b == 0x00 ? std::min(c + 1, 56) : 0;
                    sync = c == 56;
                }
                if (sync) {
                    c = 0;
                    m_gpsState = 1;
                    m_gpsPos = i;
                    progress = true;
                    break;
                }
            }
            m_gpsSync = c;
            // Marks all bytes as searched. The next search starts one byte further on, so none is
            // counted twice.
            if (!progress && m_gpsFill > 0) m_gpsPos = m_gpsFill - 1;
        } else if (m_gpsState == 1) {
            // The type is the third to fifth byte after the sync, so all five must have arrived.
            if (m_gpsPos + 5 < m_gpsFill) {
                const char* type = reinterpret_cast<const char*>(s + m_gpsPos + 3);
                if (std::memcmp(type, "GGA", 3) == 0 || std::memcmp(type, "HDG", 3) == 0) {
                    m_gpsKind = type[0] == 'G' ? 0 : 1;
                    m_gpsState = 2;
                    m_gpsTextStart = m_gpsPos + 5;
                } else {
                    // Another sentence type is skipped by moving past these five bytes and
                    // searching for the next sync.
                    m_gpsState = 0;
                    m_gpsPos += 5;
                    m_gpsSync = 0;
                }
                progress = true;
            }
        } else if (m_gpsState == 2) {
            const void* star = std::memchr(s + m_gpsTextStart, '*',
                                           static_cast<size_t>(m_gpsFill - m_gpsTextStart));
            if (star) {
                // From here on m_gpsTextStart holds the index of the '*', no longer the start of
                // the search.
                m_gpsTextStart = static_cast<int>(static_cast<const uint8_t*>(star) - s);
                m_gpsState = 3;
                progress = true;
            }
        } else if (m_gpsTextStart + 2 < m_gpsFill) {
            std::string text(1, '$');
            // Copies from the byte after the sync up to and including the second character after
            // the '*'; the leading '$' is added here.
            text.append(reinterpret_cast<const char*>(s + m_gpsPos + 1),
                        static_cast<size_t>(m_gpsTextStart + 2 - m_gpsPos));
            if (m_gpsKind == 1) {
                const double heading = nmea::ParseField1(text);
                const double scaled = heading * 100.0;
                // The heading is sent in hundredths and cut towards zero, so 87.5 becomes 8750. A
                // value that is not finite or too large for an int becomes 0, as converting it
                // would be undefined.
                const int n100 =
                    std::isfinite(scaled) && std::fabs(scaled) < 2e9 ? static_cast<int>(scaled) : 0;
                const uint32_t tick = (m_clock ? *m_clock : platform::Clock::System()).TickCount();
                platform::PostMessage(m_frame, UWM_KVR_HEADDATA, static_cast<intptr_t>(tick), n100);
            } else {
                m_lastGga = text + "\r\n";
                result = true;
            }
            m_gpsState = 0;
            m_gpsSync = 0;
            // The position lands on the sentence's last character, so the next search begins right
            // behind it.
            m_gpsPos = m_gpsTextStart + 2;
            progress = true;
        }
    }
    // The buffer is never compacted, only emptied. Complete sentences were taken out above, so
    // this loses at most an unfinished one.
    if (m_gpsFill > kGpsFillLimit) ResetGpsStream();
    return result;
}
