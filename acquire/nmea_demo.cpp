// The demo replay: a recorded stream of NMEA sentences, each followed by a time line
// ("$TIME<ms>,"), played back through the serial link's sentence slots and messages.
#include "acquire/nmea_com_set.h"

#include "acquire/nmea_sentences.h"
#include "app/registered_messages.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

//! The time of a time line ("?TIME<digits>,..."): characters 1 to 4 "TIME", digits from 5 to
//! the first comma. False for other lines, and for a time line without digits there or whose
//! first comma comes before character 5 (skipped; the pending sentence keeps waiting).
bool TimeOfLine(const std::string& line, long long* t, bool* isTimeLine) {
    *isTimeLine = line.size() >= 5 && line.compare(1, 4, "TIME") == 0;
    if (!*isTimeLine) return false;
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos || comma < 5) return false;
    long long value = 0;
    bool digits = false;
    for (std::size_t i = 5; i < comma; ++i) {
        const char c = line[i];
        if (c < '0' || c > '9') break;
        digits = true;
        if (value < 1000000000000LL) value = value * 10 + (c - '0');
    }
    if (!digits) return false;
    *t = value;
    return true;
}

} // namespace

int CNMEAComSet::SelectDemoFile() {
    if (!m_prompts) return 0;
    QString path = platform::ShippedFile(QStringLiteral("Demo/"));
    if (!m_prompts->OpenFile(&path, uilang::Text("Select demo file"),
                             uilang::Text("Demo files (*.add);;All files (*)"), path))
        return 0;
    m_demoFile = path;
    return 1;
}

int CNMEAComSet::StartDemo() {
    StopDemo();
    if (m_clock) m_linkStartTick = m_clock->TickCount();
    m_showNmea.ResetDropped(); // the monitor counts what this replay drops
    m_demoRunning = 1; // set before the thread starts, so a Stop right away is not lost
    m_demoThread = std::thread([this] { ReplayDemo(); });
    return 1;
}

void CNMEAComSet::StopDemo() {
    m_demoRunning = 0;
    if (m_demoThread.joinable()) m_demoThread.join();
}

void CNMEAComSet::DemoSleep(int ms) {
    while (ms > 0 && m_demoRunning) {
        const int slice = ms < kDemoSliceMs ? ms : kDemoSliceMs;
        if (m_demoSleep)
            m_demoSleep(slice);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(slice));
        ms -= slice;
    }
}

// Runs while m_demoRunning is set (StartDemo sets it before the thread starts, so a stop
// pressed right away is never overwritten here).
void CNMEAComSet::ReplayDemo() {
    const std::string path = m_demoFile.toLocal8Bit().toStdString();
    FILE* file = nullptr;
    while (m_demoRunning && !(file = std::fopen(path.c_str(), "rb"))) DemoSleep(kDemoRetryMs);
    if (!file) return;

    const int divisor = m_replaySpeedDivisor > 0 ? m_replaySpeedDivisor : 1;
    long long lastTime = 0;
    std::string line, pending;
    bool atEnd = false;
    while (m_demoRunning && !atEnd) {
        line.clear();
        int c;
        while ((c = std::fgetc(file)) != EOF) {
            line.push_back(static_cast<char>(c));
            if (c == '\n') break;
        }
        atEnd = c == EOF;
        if (line.empty()) continue;
        long long t = 0;
        bool isTimeLine = false;
        if (!TimeOfLine(line, &t, &isTimeLine)) {
            if (!isTimeLine) pending = line;
            continue;
        }
        if (lastTime < t) DemoSleep(static_cast<int>((t - lastTime) / divisor));
        lastTime = t;
        if (!m_demoRunning) break;
        if (m_monitorOn) {
            // Listed as a reader's line: the monitor takes its line end off.
            std::string shown = pending;
            while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
            m_showNmea.AddLineA(shown + "\r\n");
        }
        const std::string kind = pending.size() >= 6 ? pending.substr(3, 3) : std::string();
        const uint32_t tick = static_cast<uint32_t>(t);
        const bool replayed = kind == "GGA" || kind == "DBT" || kind == "MTW";
        if (replayed && !nmea::HasOnlySentenceBytes(pending)) {
            m_showNmea.CountDropped(CShowNMEA::BadBytes);
            continue;
        }
        const int needed = kind == "GGA"   ? nmea::CommasForPosition(nmea::PositionKind::Gga)
                           : kind == "DBT" ? nmea::CommasForDepth("INDBT")
                                           : nmea::kCommasForField1;
        if (replayed && nmea::FieldCommas(pending) < needed) {
            m_showNmea.CountDropped(CShowNMEA::CutShort);
            continue;
        }
        if (kind == "GGA") {
            if (HandOver(GpsSlot, pending, tick)) Post(UWM_KVR_GPSDATA);
        } else if (kind == "DBT") {
            if (HandOver(SounderSlot, pending, tick)) Post(UWM_KVR_VERTDATA);
        } else if (kind == "MTW") {
            if (HandOver(TemperatureSlot, pending, tick)) Post(UWM_KVR_TEMPDATA);
        }
    }
    std::fclose(file);
    m_demoRunning = 0;
}
