/*
 * Turns the bytes of one or two serial ports into tested navigation sentences and passes each on
 * by kind to the user-interface side. A reader thread frames and tests sentences, queues the good
 * ones per slot and posts one message for each; TakeSentence then moves the oldest waiting one
 * into the stored place, from which the Get functions parse a copy. Headings skip the queue and
 * travel inside their message. Stored and waiting sentences, the readers' identifiers and the
 * monitor's lines each have a lock of their own. A link must have its identifiers and run flag set
 * before its threads start, and its threads joined before its ports close.
 */
#include "acquire/nmea_com_set.h"

#include "acquire/nmea_sentences.h"
#include "app/registered_messages.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// The parsers work on byte strings, so identifiers must hold Latin-1 characters only; others do
// not survive the conversion.
std::string NmeaComSetLatin1(const QString& s) {
    return s.toLatin1().toStdString();
}

} // namespace

// Replaces the stored sentence at once, past the waiting queue. Sentence and tick change under one
// lock, so StoredSentence can never pair a new sentence with an old tick.
void CNMEAComSet::StoreSentence(Slot slot, std::string_view sentence, uint32_t tick) {
    std::lock_guard<std::mutex> lock(m_sentenceLock);
    m_sentences[slot].assign(sentence);
    m_sentenceTicks[slot] = tick;
}

// The returned copy is made before the lock is released, so callers can parse it at leisure while
// a reader stores the next one.
std::string CNMEAComSet::StoredSentence(Slot slot, uint32_t* tick) const {
    std::lock_guard<std::mutex> lock(m_sentenceLock);
    if (tick) *tick = m_sentenceTicks[slot];
    return m_sentences[slot];
}

// A full queue refuses the newcomer and keeps what already waits, so order is preserved: with 1024
// waiting, the next sentence is counted as dropped. The count is an atomic, so no second lock is
// taken while this one is held.
bool CNMEAComSet::HandOver(Slot slot, std::string_view sentence, uint32_t tick) {
    std::lock_guard<std::mutex> lock(m_sentenceLock);
    std::deque<Waiting>& waiting = m_waiting[slot];
    if (waiting.size() >= kMaxWaiting) {
        m_showNmea.CountDropped(CShowNMEA::QueueFull);
        return false;
    }
    waiting.push_back({std::string(sentence), tick});
    return true;
}

// Makes the oldest waiting sentence the stored one. Only the text is moved out of the front entry,
// so its tick can still be read before the entry is popped.
bool CNMEAComSet::TakeSentence(Slot slot) {
    std::lock_guard<std::mutex> lock(m_sentenceLock);
    std::deque<Waiting>& waiting = m_waiting[slot];
    if (waiting.empty()) return false;
    m_sentences[slot] = std::move(waiting.front().sentence);
    m_sentenceTicks[slot] = waiting.front().tick;
    waiting.pop_front();
    return true;
}

// One sentence may belong to several slots. If both the GPS and the sounder test accept it, the
// result is 1 | 2 = 3. Ground speed is tried only when the GPS test fails, so a configured RMC
// position sentence sets the GPS bit and not the speed bit.
unsigned CNMEAComSet::Recognise(std::string_view sentence) {
    unsigned kinds = 0;
    if (nmea::IsGpsSentence(sentence, NmeaComSetLatin1(m_gpsSent)))
        kinds |= 1u << GpsSlot;
    else if (nmea::IsGroundSpeedSentence(sentence))
        kinds |= 1u << SpeedSlot;
    if (nmea::IsSounderSentence(sentence, NmeaComSetLatin1(m_sounderSent)))
        kinds |= 1u << SounderSlot;
    if (nmea::IsTemperatureSentence(sentence)) kinds |= 1u << TemperatureSlot;
    // Must precede the heading test, which is told whether a true heading has been seen, this
    // sentence included.
    if (nmea::IsTrueHeadingSentence(sentence)) m_hdtSeen = 1;
    if (nmea::IsHeadingSentence(sentence, m_hdtSeen != 0)) kinds |= 1u << HeadingSlot;
    return kinds;
}

// Reads the setting itself, while the readers use the copy in their ReaderConfig; the two agree
// only after RefreshReaderConfig.
bool CNMEAComSet::VerifyChecksum(std::string_view sentence) const {
    return nmea::VerifyChecksum(sentence, m_ignoreChecksum == 1);
}

// The configured identifier says how to read the sentence. The demo flag goes along because the
// replay supplies its own kinds of sentence whatever identifier is set.
double CNMEAComSet::GetDepth() const {
    return nmea::ParseDepth(StoredSentence(SounderSlot), NmeaComSetLatin1(m_sounderSent),
                            m_demoRunning != 0);
}

double CNMEAComSet::ParseDepthLine(std::string_view line, std::string_view identifier) const {
    return nmea::ParseDepth(line, identifier, m_demoRunning != 0);
}

// The first three pointers must be valid; only utcMs and minuteDecimals may be null.
void CNMEAComSet::GetPosition(double* lat, double* lon, int* hdop10, int* utcMs,
                              int* minuteDecimals) const {
    nmea::PositionKind kind = nmea::PositionKindOf(NmeaComSetLatin1(m_gpsSent));
    // The demo and the Ethernet stream override the configured kind: with INRMC set and the demo
    // running, the stored sentence is still read as GGA.
    if (m_demoRunning != 0 || m_enetGpsActive != 0) kind = nmea::PositionKind::Gga;
    const nmea::Fix fix = nmea::ParsePosition(StoredSentence(GpsSlot), kind);
    *lat = fix.lat;
    *lon = fix.lon;
    *hdop10 = fix.hdop10;
    if (utcMs) *utcMs = fix.utcMs;
    if (minuteDecimals) *minuteDecimals = fix.minuteDecimals;
}

// The GPS sentence is asked for a speed only when it is read as RMC. The demo and Ethernet cases
// are ruled out by the same flags that make GetPosition read it as GGA. The speed slot has no such
// condition.
std::optional<nmea::GroundSpeed> CNMEAComSet::GetGroundSpeed(bool ofGps) const {
    if (ofGps && (m_demoRunning != 0 || m_enetGpsActive != 0 ||
                  nmea::PositionKindOf(NmeaComSetLatin1(m_gpsSent)) != nmea::PositionKind::Rmc))
        return std::nullopt;
    return nmea::ParseGroundSpeed(StoredSentence(ofGps ? GpsSlot : SpeedSlot));
}

// Works on the given line alone: neither the stored sentence nor the demo and Ethernet flags play
// a part. Every output pointer is written without a test, so none may be null.
void CNMEAComSet::ParsePositionLine(std::string_view line, std::string_view identifier, double* lat,
                                    double* lon, int* hdop10, int* hours, int* minutes,
                                    int* seconds, int* day, int* month, int* year) const {
    const nmea::Fix fix = nmea::ParsePosition(line, nmea::PositionKindOf(identifier));
    *lat = fix.lat;
    *lon = fix.lon;
    *hdop10 = fix.hdop10;
    *hours = fix.hours;
    *minutes = fix.minutes;
    *seconds = fix.seconds;
    *day = fix.day;
    *month = fix.month;
    *year = fix.year;
}

// Temperature and heading sentences both carry their value in the first field, so one parser
// serves this method and GetHeading.
double CNMEAComSet::GetTemperature() const {
    return nmea::ParseField1(StoredSentence(TemperatureSlot));
}

double CNMEAComSet::GetHeading() const {
    return nmea::ParseField1(StoredSentence(HeadingSlot));
}

// --- Raw-sentence monitor ----------------------------------------------------------------------

void CShowNMEA::AddLine(int channel, std::string_view sentence) {
    // Tested before locking, so a stopped monitor costs the reader thread no wait.
    if (!m_running) return;
    std::lock_guard<std::mutex> lock(m_queueLock);
    // When the user interface falls behind, new lines are discarded and the queue stays at 1000.
    // This affects the display only: the reader still processes the sentence.
    if (m_queue.size() >= kMaxQueued) return;
    m_queue.emplace_back(channel, std::string(sentence));
}

// Swapping the queue out keeps the lock short, so the readers are not held up while strings are
// converted and lists edited.
bool CShowNMEA::Drain() {
    std::vector<std::pair<int, std::string>> queued;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        queued.swap(m_queue);
    }
    bool changed = false;
    for (auto& [channel, sentence] : queued) {
        // Stopping the monitor midway discards the rest of this batch, which is no longer in the
        // shared queue.
        if (!m_running) break;
        std::string_view text(sentence);
        // The minimum guards lines shorter than two characters, as removing more than the view
        // holds is undefined.
        text.remove_suffix(std::min<size_t>(2, text.size()));
        std::deque<QString>& list = m_lines[channel & 1];
        // Position 0 puts the newest line on top. A larger one is limited to the list's length:
        // position 5 in a list of 3 lines inserts at 3, the end.
        const int at = std::clamp(m_insertPos, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + at,
                    QString::fromLatin1(text.data(), static_cast<int>(text.size())));
        // With 48 kept lines, the insertion that makes 49 removes index 48, the last one. A
        // negative limit turns trimming off.
        if (m_keptLines >= 0 && static_cast<int>(list.size()) > m_keptLines)
            list.erase(list.begin() + m_keptLines);
        changed = true;
    }
    return changed;
}

// Each count is read on its own, so the sum is no snapshot while readers are still counting.
// Depths without a fix are not part of it.
uint64_t CShowNMEA::DroppedTotal() const {
    uint64_t total = 0;
    for (const auto& count : m_dropped) total += count;
    return total;
}

// Also clears the count of depths without a fix, which lies outside the array.
void CShowNMEA::ResetDropped() {
    for (auto& count : m_dropped) count = 0;
    m_depthsWithoutFix = 0;
}

// Empties the shown lists only; lines still queued appear with the next Drain.
void CShowNMEA::ClearLists() {
    m_lines[0].clear();
    m_lines[1].clear();
}

// --- Settings ------------------------------------------------------------------------------------

const settings::Table<CNMEAComSet>& CNMEAComSet::SettingsTable() {
    using T = CNMEAComSet;
    // Built once, on the first call. Defaults given here repeat the member initialisers in the
    // class, so change both together.
    static const settings::Table<T> table{
        settings::Text<T>("BaudA", &T::m_baudA, "4800"),
        settings::Text<T>("BaudB", &T::m_baudB, "4800"),
        settings::Text<T>("PortA", &T::m_portA, "COM1"),
        settings::Text<T>("PortB", &T::m_portB, "COM2"),
        settings::Text<T>("GPSSent", &T::m_gpsSent, "INGGA"),
        settings::Text<T>("SounderSent", &T::m_sounderSent, "INDPT"),
        settings::Integer<T>("ComMode", &T::m_comMode, 2, settings::Range{0, 2}),
        settings::Flag<T>("AutoConnect", &T::m_autoConnect, 0),
        settings::Flag<T>("IgnoreChecksum", &T::m_ignoreChecksum, 0),
        settings::Flag<T>("CourseSmoothing", &T::m_courseSmoothing, 0),
        settings::Flag<T>("CourseVector", &T::m_courseVector, 0),
        settings::Flag<T>("UseTrueHeading", &T::m_useTrueHeading, 0),
        settings::Flag<T>("QVEnetGPS", &T::m_enetGps, 0),
        settings::Flag<T>("QVEnet2D", &T::m_enet2D, 0),
        settings::Flag<T>("QVEnetFV", &T::m_enetFV, 0),
        settings::Text<T>("UnitEnetGps", &T::m_unitEnetGps),
        settings::Text<T>("UnitEnet2D", &T::m_unitEnet2D),
        settings::Text<T>("UnitEnetFV", &T::m_unitEnetFV),
        settings::Text<T>("MacEnetGps", &T::m_macEnetGps),
        settings::Text<T>("MacEnet2D", &T::m_macEnet2D),
        settings::Text<T>("MacEnetFV", &T::m_macEnetFV),
        settings::Integer<T>("FV360Sel", &T::m_fv360Sel, 0, settings::Range{0, 1}),
    };
    return table;
}

void CNMEAComSet::LoadSettings(const platform::Profile& profile) {
    SettingsTable().Load(*this, profile);
    // The older-model switch is read but never written back.
    static const settings::Table<CNMEAComSet> loadOnly{
        settings::Flag<CNMEAComSet>("QVEnetDovrel", &CNMEAComSet::m_enetDovrel, 0)};
    loadOnly.Load(*this, profile);
    // The readers never look at the setting members, so their copy has to be renewed after each
    // load.
    RefreshReaderConfig();
}

void CNMEAComSet::SaveSettings(platform::Profile& profile) const {
    SettingsTable().Save(*this, profile);
}

// --- Serial link ---------------------------------------------------------------------------------

CNMEAComSet::~CNMEAComSet() {
    // The replay thread uses this object, so it is joined before any member goes away.
    StopDemo();
    // Must come before ClosePorts, whose joins would otherwise wait for loops that run as long as
    // the flag is set.
    m_connected = 0;
    ClosePorts();
}

// The frame is replaced even by null, whereas a null prompts or clock leaves the present one in
// place.
void CNMEAComSet::Attach(QObject* frame, platform::Prompts* prompts, platform::Clock* clock) {
    m_frame = frame;
    if (prompts) m_prompts = prompts;
    if (clock) m_clock = clock;
}

// The new configuration is built before the lock is taken, so readers wait only for the move. The
// setting strings are read without a lock, so call this on the thread that edits them.
void CNMEAComSet::RefreshReaderConfig() {
    ReaderConfig config{NmeaComSetLatin1(m_gpsSent), NmeaComSetLatin1(m_sounderSent),
                        m_ignoreChecksum == 1};
    std::lock_guard<std::mutex> lock(m_configLock);
    m_readerConfig = std::move(config);
}

// Returns a copy, taken anew for each sentence, so changed identifiers apply from the next
// sentence on without reopening the link.
CNMEAComSet::ReaderConfig CNMEAComSet::CurrentReaderConfig() const {
    std::lock_guard<std::mutex> lock(m_configLock);
    return m_readerConfig;
}

void CNMEAComSet::Post(int message, intptr_t wParam, intptr_t lParam) const {
    platform::PostMessage(m_frame, message, wParam, lParam);
}

// Expects the run flag to be cleared already, and must not run on a reader thread, which cannot
// join itself. Threads never started or already joined are skipped, so a repeated call does no
// harm.
void CNMEAComSet::ClosePorts() {
    for (std::thread& reader : m_readers)
        if (reader.joinable()) reader.join();
    for (platform::SerialPort& port : m_ports) port.Close();
}

int CNMEAComSet::OpenPorts(bool open) {
    if (!open) {
        // The readers see the cleared flag within one poll period and are joined before the
        // ports they read are closed.
        m_connected = 0;
        ClosePorts();
        return 0;
    }
    // Opening a live link restarts it. The old readers must be joined first, because assigning to
    // a std::thread that is still joinable ends the program.
    if (m_connected) {
        m_connected = 0;
        ClosePorts();
    }
    platform::Prompts& prompts = m_prompts ? *m_prompts : platform::Prompts::Default();
    // Only mode 1 uses channel B; any other value opens A alone.
    const int channels = m_comMode == 1 ? 2 : 1;
    for (int channel = 0; channel < channels; ++channel) {
        const QString& name = channel == 0 ? m_portA : m_portB;
        const QString& baud = channel == 0 ? m_baudA : m_baudB;
        int error = 0;
        double rate = 0;
        platform::ParseDoublePrefixC(NmeaComSetLatin1(baud), &rate);
        // The range test keeps the cast defined: 4800.7 becomes 4800, while values below 1, from
        // 1e7 up or not a number become 0.
        const int whole = rate >= 1 && rate < 1e7 ? static_cast<int>(rate) : 0;
        const auto step = m_ports[channel].Open(name.toStdString(), whole, &error);
        // Any failure ends the attempt before a thread starts, so a failing B leaves A without a
        // reader too.
        if (step != platform::SerialPort::Ok) {
            const char letter = channel == 0 ? 'A' : 'B';
            // The numbered line, then the port by name and device and why it failed.
            prompts.MessageBox(QStringLiteral("%1: %2%3-%4\r\n%5")
                                   .arg(uilang::Text("Failed opening COM port"))
                                   .arg(QLatin1Char(letter))
                                   .arg(static_cast<int>(step))
                                   .arg(error)
                                   .arg(platform::SerialOpenFailureText(name.toStdString(), error)),
                               uilang::Text("COM %1 response").arg(QLatin1Char(letter)),
                               platform::MB_OK | platform::MB_ICONINFORMATION);
            return 0;
        }
    }
    RefreshReaderConfig();
    m_showNmea.ResetDropped();
    m_monitorOn = 0;
    m_linkStartTick = (m_clock ? *m_clock : platform::Clock::System()).TickCount();
    // Identifiers, counts and start tick are in place by now, so the first sentence already finds
    // them. The flag must be set before the threads start, or their loops would end at the first
    // test.
    m_connected = 1;
    m_readers[0] = std::thread([this] { ReadChannelA(); });
    if (channels == 2) m_readers[1] = std::thread([this] { ReadChannelB(); });
    return 1;
}

void CNMEAComSet::ReadChannel(int channel) {
    platform::Clock& clock = m_clock ? *m_clock : platform::Clock::System();
    platform::SerialPort& port = m_ports[channel];
    NmeaFramer framer;
    // Kept per reader and per link start, so a true heading on one channel does not affect the
    // other, and reopening forgets it.
    int hdtSeen = 0;
    char buffer[kReadChunk];
    std::vector<std::string> sentences;
    while (m_connected) {
        int n = port.Read(buffer, kReadChunk, kPollMs);
        // Taken after the read, and shared by all sentences this chunk completes.
        const uint32_t tick = clock.TickCount();
        if (n < 0) {
            // Read errors go unreported; a port that keeps failing is not polled in a tight loop.
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            // A negative count cast to size_t would become a huge length for the view below.
            n = 0;
        }
        framer.Feed(std::string_view(buffer, static_cast<size_t>(n)), sentences);
        for (const std::string& sentence : sentences)
            HandleSentence(channel, sentence, tick, hdtSeen);
        sentences.clear();
    }
}

void CNMEAComSet::HandleSentence(int channel, const std::string& sentence, uint32_t tick,
                                 int& hdtSeen) {
    // Copied before any test, so the monitor also shows sentences that are then dropped.
    if (m_monitorOn) {
        if (channel == 0)
            m_showNmea.AddLineA(sentence);
        else
            m_showNmea.AddLineB(sentence);
    }
    // What came before the stream's first "$" is no sentence, so it is not counted as dropped.
    if (std::string_view(sentence).substr(0, NmeaFramer::kStartMarker.size()) ==
        NmeaFramer::kStartMarker)
        return;
    // One copy serves all tests of this sentence, so a settings change in between cannot mix old
    // and new identifiers.
    const ReaderConfig config = CurrentReaderConfig();
    if (!nmea::HasOnlySentenceBytes(sentence)) {
        m_showNmea.CountDropped(CShowNMEA::BadBytes);
        return;
    }
    if (!nmea::VerifyChecksum(sentence, config.ignoreChecksum)) {
        m_showNmea.CountDropped(CShowNMEA::BadChecksum);
        return;
    }
    const bool gps = channel == 0 && nmea::IsGpsSentence(sentence, config.gpsSent);
    // The receiver's speed over ground beside its position sentence (an RMC position sentence
    // carries it itself).
    const bool groundSpeed = channel == 0 && !gps && nmea::IsGroundSpeedSentence(sentence);
    const bool sounder = nmea::IsSounderSentence(sentence, config.sounderSent);
    const bool temperature = nmea::IsTemperatureSentence(sentence);
    const bool trueHeading = nmea::IsTrueHeadingSentence(sentence);
    // The reader's flag does not yet cover this sentence, hence the separate trueHeading. It is
    // set only after the length test, so an HDT cut short does not silence HDG and HDM.
    const bool heading = trueHeading || nmea::IsHeadingSentence(sentence, hdtSeen != 0);
    // A sentence that ends inside a field it is read for gives no value (only one ended by its
    // comma is whole), whatever else it carries.
    const int commas = nmea::FieldCommas(sentence);
    // A sentence used for two kinds must be long enough for both, or neither gets it. For depth,
    // DepthAloneBeforeChecksum can excuse missing commas.
    if ((gps && commas < nmea::CommasForPosition(nmea::PositionKindOf(config.gpsSent))) ||
        (groundSpeed && commas < nmea::CommasForGroundSpeed(sentence)) ||
        (sounder && commas < nmea::CommasForDepth(config.sounderSent) &&
         !nmea::DepthAloneBeforeChecksum(sentence, config.sounderSent)) ||
        ((temperature || heading) && commas < nmea::kCommasForField1)) {
        m_showNmea.CountDropped(CShowNMEA::CutShort);
        return;
    }
    // The message is posted only if the sentence was queued, so messages and waiting sentences
    // match one to one. The tests are independent: one sentence may enter several queues.
    if (gps && HandOver(GpsSlot, sentence, tick)) Post(UWM_KVR_GPSDATA);
    if (groundSpeed && HandOver(SpeedSlot, sentence, tick)) Post(UWM_KVR_SPEEDDATA);
    if (sounder && HandOver(SounderSlot, sentence, tick)) Post(UWM_KVR_VERTDATA);
    if (temperature && HandOver(TemperatureSlot, sentence, tick)) Post(UWM_KVR_TEMPDATA);
    // A heading travels in its message; the stored heading sentence is only the last one.
    if (trueHeading) hdtSeen = 1;
    if (heading) {
        double h = nmea::ParseField1(sentence);
        // Wraps a negative angle once and sends hundredths of a degree: -90.5 becomes 269.5 and
        // travels as 26950.
        if (h < 0) h += 360.0;
        const double scaled = h * 100.0;
        const int n =
            std::isfinite(scaled) && std::fabs(scaled) < 2e9 ? static_cast<int>(scaled) : 0;
        // When n is 0 no message goes out and the slot keeps its earlier tick, though the sentence
        // text is still replaced.
        uint32_t lastTick = 0;
        StoredSentence(HeadingSlot, &lastTick);
        StoreSentence(HeadingSlot, sentence, n != 0 ? tick : lastTick);
        if (n != 0) Post(UWM_KVR_HEADDATA, static_cast<intptr_t>(tick), n);
    }
}

bool CNMEAComSet::MyPortsText(QString* text, const std::string& sysClassTty) {
    std::vector<platform::ComPortInfo> ports;
    // On failure *text is left untouched. A successful listing without ports gives an empty text
    // and true.
    if (!platform::ListComPorts(&ports, sysClassTty)) return false;
    QStringList lines;
    for (const platform::ComPortInfo& p : ports) {
        const QString description = QString::fromStdString(p.description);
        // Numbers 1 to 999 are shown as COM names and 0 by device name; other numbers are left
        // out. The device branch fills both places in one call, so a percent sign in the device
        // name is not taken for a placeholder.
        if (p.number > 0 && p.number < 1000)
            lines << QStringLiteral("COM%1 <%2>").arg(p.number).arg(description);
        else if (p.number == 0)
            lines << QStringLiteral("%1 <%2>").arg(QString::fromStdString(p.device), description);
    }
    *text = lines.join(QLatin1Char('\n'));
    return true;
}
