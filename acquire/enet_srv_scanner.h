// Discovery of the units on the boat's Ethernet: SLPv2 attribute requests for the stream services
// go to the SLP multicast group, and the attribute replies name each unit, its address, port and
// stream group. In list mode the replies arrive as UWM_KVR_QVENETSRVLOCSCAN messages on the
// dialog's window and fill the unit list ("SRV Scanner", CEnetSrvScannerDialog); in lookup mode a
// blocking search finds one stored unit by its MAC address for the Ethernet link.
//
// Threads: the user-interface thread only.
#pragma once

#include "platform/sockets.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QObject;
namespace platform {
class Clock;
class Profile;
} // namespace platform

class CEnetSrvScanner {
public:
    enum Kind { Sonar2D = 0, SonarFV = 1, Sonar360 = 2, Gps = 3 };
    static constexpr int kReceiveSize = 1999;
    static constexpr uint16_t kXid = 0x5BA0;
    static constexpr int kSearchMs = 5000;
    static constexpr int kSleepMs = 10;

    //! Where requests go and where the socket listens. The SLP port needs privilege: when it
    //! cannot be bound an ephemeral port is taken (units answer the request's source port).
    struct Network {
        std::string group = "239.255.255.253";
        uint16_t port = 427;
        std::vector<uint16_t> bindPorts{427, 0};
        uint32_t interfaceAddress = platform::kAnyAddress; //!< join and send interface
    };

    CEnetSrvScanner();
    ~CEnetSrvScanner();
    CEnetSrvScanner(const CEnetSrvScanner&) = delete;
    CEnetSrvScanner& operator=(const CEnetSrvScanner&) = delete;

    //! The attribute request for a service URL (SLPv2 AttrRqst, scope "quarvenik").
    static std::vector<uint8_t> BuildRequest(const std::string& url);
    //! Window title of the unit list for a kind.
    static QString TitleFor(int kind);

    //! Starts (true) or stops (false) a search. Blocking: until the wanted unit answered or
    //! kSearchMs passed, then stopped. List mode: replies arrive on m_window. False when the
    //! socket could not be set up.
    bool Search(bool start, bool blocking = false);
    //! Parses the datagram of m_received bytes in m_receive.
    void ParseAttrReply();
    //! Handler of UWM_KVR_QVENETSRVLOCSCAN (list mode); returns 1.
    int OnSrvLocScan(intptr_t wParam, intptr_t lParam);

    bool FindGpsUnit(QString* address, int* port, int* type0);
    bool FindSonar2DUnit(QString* address, QString* multicast, int* port);
    bool FindSonarFvUnit(QString* address, QString* multicast, int* port);
    bool FindSonar360Unit(QString* address, QString* multicast, int* port);

    //! OK of the unit list: the index chosen from the list's current row (-1 none). False, with
    //! "Please select a unit!" in *message, when several units are listed and none is chosen.
    bool AcceptSelection(int currentRow, QString* message);

    // Services; defaults are the system's.
    platform::Clock* m_clock = nullptr;
    platform::Profile* m_profile = nullptr;
    std::function<void(int ms)> m_sleep;
    Network m_network;
    QObject* m_window = nullptr;                       //!< list mode: receives the replies
    std::function<void(const QString&)> m_onUnitAdded; //!< list mode: the list box

    std::array<uint8_t, kReceiveSize> m_receive{};
    int m_received = 0;
    int m_socket = -1;
    int m_started = 0;
    std::array<std::vector<uint8_t>, 6> m_requests;
    int m_kind = Sonar2D;
    QStringList m_ports, m_unitNames, m_macs;
    int m_selected = -1;
    int m_lookupMode = 0;
    int m_found = 0;
    QString m_wantedMac;
    QString m_resultAddress, m_resultMulticast;
    int m_resultPort = 0;
    int m_type0 = 0;
    int m_chirp = 0;
    int m_requestsSent = 0; //!< requests sent since construction

private:
    bool Lookup(int kind, const char* macKey);
    std::unique_ptr<platform::AsyncSelection> m_selection;
};
