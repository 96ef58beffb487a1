// The serial link and the live sources' settings ("NMEA/Ethernet Settings"), a member of the
// chart view: it opens one or two serial ports, runs one reader thread per port, cuts the bytes
// into sentences (NmeaFramer), keeps the last sentence of each kind and posts a registered
// message to the main frame for each, which relays it to the chart view; the sentences wait in a
// bounded queue per kind until the view's handler takes them. The dialog is the thin
// CNmeaComSetDialog over this object. The demo replay comes with its own feature.
//
// Threads: the readers read the run and monitor flags (atomics) and the identifiers through
// ReaderConfig (under its lock); sentences are queued, taken, stored and copied under
// m_sentenceLock. The
// readers are joined by OpenPorts(false) and by the destructor.
#pragma once

#include "acquire/nmea_framer.h"
#include "acquire/nmea_sentences.h"
#include "platform/serial_port.h"
#include "platform/settings_table.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class QObject;
namespace platform {
class Clock;
class Prompts;
} // namespace platform

//! The raw-sentence monitor ("NMEA"): the readers add sentences from their threads into a locked
//! queue; the lists change on the user-interface thread only (Drain), newest first, at most
//! m_keptLines each. The window is CShowNmeaDialog.
class CShowNMEA {
public:
    std::atomic<int> m_running{0}; //!< the monitor shows what arrives ("Start/Stop")
    int m_insertPos = 0;
    int m_keptLines = 48;
    //! Sentences queued and not yet shown are dropped beyond this many.
    static constexpr size_t kMaxQueued = 1000;

    //! From a reader thread: queues the sentence of channel A or B while running.
    void AddLineA(std::string_view sentence) { AddLine(0, sentence); }
    void AddLineB(std::string_view sentence) { AddLine(1, sentence); }
    //! User-interface thread: moves the queued sentences into the lists, each without its last
    //! two characters (CR LF). True when a list changed.
    bool Drain();
    //! User-interface thread: the lines of channel 0 (A) or 1 (B), newest first.
    const std::deque<QString>& Lines(int channel) const { return m_lines[channel & 1]; }
    void ClearLists();

    //! Why the link dropped a sentence: its checksum is wrong, it holds a byte a sentence may
    //! not hold, it ends before the fields its kind carries (nmea::CommasForDepth ...), or too
    //! many of its kind wait for their handler.
    enum DropReason { BadChecksum = 0, BadBytes, CutShort, QueueFull, DropReasonCount };
    //! From any thread: one sentence more dropped for `reason`.
    void CountDropped(DropReason reason) { ++m_dropped[reason]; }
    //! The sentences dropped for `reason` (all reasons) since the link started.
    uint64_t Dropped(DropReason reason) const { return m_dropped[reason]; }
    uint64_t DroppedTotal() const;
    //! The link starts: the counts start at 0.
    void ResetDropped();
    //! Depths read while logging that no fix could place (none before them on the link, or the
    //! fixes around them too far apart): not stored, and counted here.
    void CountDepthsWithoutFix(uint64_t n) { m_depthsWithoutFix += n; }
    uint64_t DepthsWithoutFix() const { return m_depthsWithoutFix; }

private:
    std::array<std::atomic<uint64_t>, DropReasonCount> m_dropped{};
    std::atomic<uint64_t> m_depthsWithoutFix{0};
    void AddLine(int channel, std::string_view sentence);
    std::mutex m_queueLock;
    std::vector<std::pair<int, std::string>> m_queue;
    std::deque<QString> m_lines[2];
};

class CNMEAComSet {
public:
    CNMEAComSet() = default;
    //! Closes the link: the readers are joined before the ports close.
    ~CNMEAComSet();
    CNMEAComSet(const CNMEAComSet&) = delete;
    CNMEAComSet& operator=(const CNMEAComSet&) = delete;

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
    std::atomic<int> m_hdtSeen{
        0}; //!< Recognise saw an HDT sentence (each serial reader keeps its own)

    // The sentences of each kind. The reader threads, the Ethernet GPS handler and the demo
    // replay hand each sentence over (HandOver) and post a message for it; the message's handler
    // on the user-interface thread takes the oldest waiting sentence of its kind (TakeSentence)
    // as the stored one, which the Get functions parse. So every sentence handed over reaches its
    // handler once and in order, however many arrive before the handler runs. Each Get function
    // parses a copy taken under the lock, so a sentence replaced meanwhile never tears.
    //! SpeedSlot: the receiver's speed over ground, an RMC or VTG sentence of channel A that is
    //! not the configured GPS sentence (nmea::IsGroundSpeedSentence).
    enum Slot { GpsSlot = 0, SounderSlot, TemperatureSlot, HeadingSlot, SpeedSlot, SlotCount };
    //! Stores a whole sentence ("$..*hh" CR LF) with its tick as the one the Get functions parse.
    void StoreSentence(Slot slot, std::string_view sentence, uint32_t tick = 0);
    //! A copy of the stored sentence (and its tick).
    std::string StoredSentence(Slot slot, uint32_t* tick = nullptr) const;
    //! From any thread: queues a sentence for the handler of its kind. At most kMaxWaiting
    //! sentences wait per kind; beyond that the sentence is dropped (counted in the monitor,
    //! CShowNMEA::QueueFull) and false returned, and the caller posts no message for it.
    bool HandOver(Slot slot, std::string_view sentence, uint32_t tick);
    //! User-interface thread: the oldest sentence of the kind handed over becomes the stored one;
    //! false when none waits (the stored one stays).
    bool TakeSentence(Slot slot);
    //! Sentences of one kind that may wait for their handler: over a minute of a busy line.
    static constexpr size_t kMaxWaiting = 1024;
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
    //! From the stored GPS sentence, in the sentence's ddmm.mmmm form; 0, 0 without a fix. With
    //! `utcMs`, the fix's UTC time of day in ms, -1 when the sentence has none.
    //! With `minuteDecimals`, the decimals its minutes carry (nmea::Fix::minuteDecimals).
    void GetPosition(double* lat, double* lon, int* hdop10, int* utcMs = nullptr,
                     int* minuteDecimals = nullptr) const;
    //! As GetPosition on a given line with the kind from `identifier`, plus the fix's UTC time
    //! and, for RMC, its date (year -1 otherwise).
    void ParsePositionLine(std::string_view line, std::string_view identifier, double* lat,
                           double* lon, int* hdop10, int* hours, int* minutes, int* seconds,
                           int* day, int* month, int* year) const;
    double GetTemperature() const;
    double GetHeading() const;
    //! The speed over ground of the stored speed sentence (SpeedSlot), or, `ofGps`, of the
    //! stored GPS sentence where that is an RMC; none where it gives no valid one.
    std::optional<nmea::GroundSpeed> GetGroundSpeed(bool ofGps = false) const;

    // --- Serial link ----------------------------------------------------------------------
    //! The settings as stored in the profile, section "Version 1.0" (QVEnetDovrel is loaded
    //! only, see LoadSettings).
    static const settings::Table<CNMEAComSet>& SettingsTable();
    void LoadSettings(const platform::Profile& profile);
    void SaveSettings(platform::Profile& profile) const;

    //! Where messages go (the main frame's window), the prompts of the port messages and the
    //! clock of the sentence ticks. Call before OpenPorts; null keeps the default.
    void Attach(QObject* frame, platform::Prompts* prompts, platform::Clock* clock);
    //! Opens (true) or closes (false) the serial channels. Opening: port A, and B with ComMode
    //! 1; a failure shows "Failed opening COM port: A1-<code>" ("COM A response", B likewise)
    //! with a line naming the port and why, and starts nothing. Success sets the run flag (m_connected) and starts the readers.
    //! Closing clears the run flag, joins the readers, then closes the ports. The outcome is the
    //! run flag; returns it.
    int OpenPorts(bool open);
    //! Takes the identifiers and the checksum switch the readers use from the settings now;
    //! the settings dialog's command calls it after OK.
    void RefreshReaderConfig();
    //! Reader thread procedures of channel A and B.
    void ReadChannelA() { ReadChannel(0); }
    void ReadChannelB() { ReadChannel(1); }
    //! What a reader does with one complete sentence of `channel` (0 A, 1 B): the monitor, the
    //! bytes, the checksum, the fields its kinds need (a sentence cut short is dropped whole),
    //! then GPS (A only), the speed over ground (A only, an RMC or VTG that is not the GPS
    //! sentence), sounder, MTW and heading, each test on its own. `hdtSeen` is the
    //! reader's own flag.
    void HandleSentence(int channel, const std::string& sentence, uint32_t tick, int& hdtSeen);
    //! Ports present, as "My ports..." shows them; false when they could not be read.
    static bool MyPortsText(QString* text, const std::string& sysClassTty = "/sys/class/tty");

    //! A read waits at most this long for bytes; closing waits at most about as long.
    static constexpr int kPollMs = 100;
    static constexpr int kReadChunk = 40;

    std::atomic<int> m_monitorOn{0};          //!< the readers copy every sentence to the monitor
    std::atomic<uint32_t> m_linkStartTick{0}; //!< tick when the link (or the demo) started
    // --- Demo replay (acquire/nmea_demo.cpp) ----------------------------------------------
    //! Asks for a demo file in the shipped "Demo/" folder; 1 with m_demoFile set, 0 when
    //! cancelled.
    int SelectDemoFile();
    //! Starts the replay of m_demoFile on its own thread (a replay still running is stopped and
    //! joined first); 1 when it started.
    int StartDemo();
    //! Clears the running flag and joins the replay thread.
    void StopDemo();
    //! The replay thread's procedure: hands each GGA, DBT and MTW sentence with the time of its
    //! time line over and posts it as a serial reader does, sleeping the recorded gaps divided by
    //! m_replaySpeedDivisor. The file plays once. No checksum is tested, but a sentence holding
    //! a byte a sentence may not hold or cut short is dropped and counted in the monitor, whose
    //! counts start at 0 with the replay.
    void ReplayDemo();
    //! How the replay sleeps (milliseconds); tests put a fast or recording one here. Called in
    //! slices of at most kDemoSliceMs so a cleared flag stops the replay promptly.
    std::function<void(int)> m_demoSleep;
    static constexpr int kDemoSliceMs = 50;
    static constexpr int kDemoRetryMs = 500; //!< pause between tries to open a missing file

private:
    struct ReaderConfig {
        std::string gpsSent, sounderSent;
        bool ignoreChecksum = false;
    };
    ReaderConfig CurrentReaderConfig() const;
    void ReadChannel(int channel);
    void Post(int message, intptr_t wParam = 0, intptr_t lParam = 0) const;
    void ClosePorts();

    QObject* m_frame = nullptr;
    platform::Prompts* m_prompts = nullptr;
    platform::Clock* m_clock = nullptr;
    platform::SerialPort m_ports[2];
    std::thread m_readers[2];
    std::thread m_demoThread;
    void DemoSleep(int ms);
    mutable std::mutex m_configLock; //!< guards m_readerConfig
    ReaderConfig m_readerConfig;

    struct Waiting {
        std::string sentence;
        uint32_t tick;
    };
    mutable std::mutex m_sentenceLock; //!< guards m_sentences, m_sentenceTicks and m_waiting
    std::array<std::string, SlotCount> m_sentences;
    std::array<uint32_t, SlotCount> m_sentenceTicks{};
    std::array<std::deque<Waiting>, SlotCount> m_waiting;
};
