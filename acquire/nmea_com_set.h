// Serial link settings and link state ("NMEA/Ethernet Settings" dialog), a member of the chart
// view. So far the settings and the state the view reads; the ports, the reader threads and the
// demo replay come with the serial link. Those threads are joined by OpenPorts(false) and by the
// destructor, before the view frees what they use.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>

//! The raw-sentence monitor's state.
struct CShowNMEA {
    std::atomic<int> m_running{0}; //!< the monitor runs; read by the reader threads
    int m_insertPos = 0;
    int m_keptLines = 48;
};

class CNMEAComSet {
public:
    // Settings (profile values of the serial and Ethernet link).
    QString m_baudA = QStringLiteral("4800");
    QString m_baudB = QStringLiteral("4800");
    QString m_portA = QStringLiteral("COM1");
    QString m_portB = QStringLiteral("COM2");
    QString m_gpsSent = QStringLiteral("INGGA");
    QString m_sounderSent = QStringLiteral("INDPT");
    int m_comMode = 2; //!< 0 one channel, 1 two channels, 2 NMEA off (Ethernet only)
    int m_autoConnect = 0;
    int m_ignoreChecksum = 0;
    int m_courseSmoothing = 0;
    int m_courseVector = 0;
    int m_useTrueHeading = 0;
    int m_enetDovrel = 0;
    int m_enetGps = 0;
    int m_enet2D = 0;
    int m_enetFV = 0;
    QString m_unitEnetGps, m_unitEnet2D, m_unitEnetFV;
    QString m_macEnetGps, m_macEnet2D, m_macEnetFV;
    int m_fv360Sel = 0; //!< side source: 0 FV, 1 360

    // Link state.
    std::atomic<int> m_connected{0};   //!< the live link is connected
    std::atomic<int> m_demoRunning{0}; //!< the demo replay runs; clearing it stops the replay
    std::atomic<uint32_t> m_lastGpsTick{0};
    int m_replaySpeedDivisor = 1;
    CShowNMEA m_showNmea; //!< raw-sentence monitor

    //! Opens (true) or closes (false) the serial channels; 1 on success. There are no serial
    //! ports yet: closing leaves the link disconnected, opening fails.
    int OpenPorts(bool open) {
        if (open) return 0;
        m_connected = 0;
        return 1;
    }
    //! Asks for a demo file; 0 when cancelled. Nothing to choose from yet: always cancelled.
    int SelectDemoFile() { return 0; }
    //! Starts the demo replay; 0 when it could not start, which is always so far.
    int StartDemo() { return 0; }
};
