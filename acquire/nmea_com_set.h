// Serial link settings and link state ("NMEA/Ethernet Settings" dialog), a member of the chart
// view. So far the settings and the state the view reads; the ports, the reader threads and the
// demo replay come with the serial link. Those threads are joined by OpenPorts(false) and by the
// destructor, before the view frees what they use.
#pragma once

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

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
    int m_switchTime = 0; //!< SwitchTime: saved with the settings, never read back
    QString m_demoFile;   //!< the demo file SelectDemoFile chose

    // Link state.
    std::atomic<int> m_connected{0};   //!< the live link is connected
    std::atomic<int> m_demoRunning{0}; //!< the demo replay runs; clearing it stops the replay
    std::atomic<uint32_t> m_lastGpsTick{0};
    int m_replaySpeedDivisor = 1;
    CShowNMEA m_showNmea;                //!< raw-sentence monitor
    std::atomic<int> m_enetGpsActive{0}; //!< positions come from the Ethernet GPS stream
    std::atomic<int> m_hdtSeen{0};       //!< an HDT sentence arrived since the readers started

    // The last sentence of each kind: written by the reader threads, the Ethernet GPS handler and
    // the demo replay, parsed on the user-interface thread. Each Get function parses a copy taken
    // under the lock, so a reader replacing the sentence never tears what is parsed.
    enum Slot { GpsSlot = 0, SounderSlot, TemperatureSlot, HeadingSlot, SlotCount };
    //! Stores a whole sentence ("$..*hh" CR LF) with its tick.
    void StoreSentence(Slot slot, std::string_view sentence, uint32_t tick = 0);
    //! A copy of the stored sentence (and its tick).
    std::string StoredSentence(Slot slot, uint32_t* tick = nullptr) const;
    //! The slots a received sentence belongs to, as bits (1 << Slot), by the configured
    //! identifiers; an HDT sentence stops HDG and HDM from counting until ResetRecognition().
    unsigned Recognise(std::string_view sentence);
    //! Forgets the HDT sentence seen; called when the readers start.
    void ResetRecognition() { m_hdtSeen = 0; }

    bool VerifyChecksum(std::string_view sentence) const;
    //! Metres from the stored sounder sentence; 6666 no valid depth, 0 unknown sentence kind.
    double GetDepth() const;
    //! As GetDepth on a given line, with the kind from `identifier`.
    double ParseDepthLine(std::string_view line, std::string_view identifier) const;
    //! From the stored GPS sentence, in the sentence's ddmm.mmmm form; 0, 0 without a fix.
    void GetPosition(double* lat, double* lon, int* hdop10) const;
    //! As GetPosition on a given line with the kind from `identifier`, plus the fix's UTC time
    //! and, for RMC, its date (year -1 otherwise).
    void ParsePositionLine(std::string_view line, std::string_view identifier, double* lat,
                           double* lon, int* hdop10, int* hours, int* minutes, int* seconds,
                           int* day, int* month, int* year) const;
    double GetTemperature() const;
    double GetHeading() const;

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

private:
    mutable std::mutex m_sentenceLock; //!< guards m_sentences and m_sentenceTicks
    std::array<std::string, SlotCount> m_sentences;
    std::array<uint32_t, SlotCount> m_sentenceTicks{};
};
