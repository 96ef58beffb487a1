#include "acquire/nmea_com_set.h"

#include "acquire/nmea_sentences.h"

namespace {

std::string Latin1(const QString& s) {
    return s.toLatin1().toStdString();
}

} // namespace

void CNMEAComSet::StoreSentence(Slot slot, std::string_view sentence, uint32_t tick) {
    std::lock_guard<std::mutex> lock(m_sentenceLock);
    m_sentences[slot].assign(sentence);
    m_sentenceTicks[slot] = tick;
}

std::string CNMEAComSet::StoredSentence(Slot slot, uint32_t* tick) const {
    std::lock_guard<std::mutex> lock(m_sentenceLock);
    if (tick) *tick = m_sentenceTicks[slot];
    return m_sentences[slot];
}

unsigned CNMEAComSet::Recognise(std::string_view sentence) {
    unsigned kinds = 0;
    if (nmea::IsGpsSentence(sentence, Latin1(m_gpsSent))) kinds |= 1u << GpsSlot;
    if (nmea::IsSounderSentence(sentence, Latin1(m_sounderSent))) kinds |= 1u << SounderSlot;
    if (nmea::IsTemperatureSentence(sentence)) kinds |= 1u << TemperatureSlot;
    if (nmea::IsTrueHeadingSentence(sentence)) m_hdtSeen = 1;
    if (nmea::IsHeadingSentence(sentence, m_hdtSeen != 0)) kinds |= 1u << HeadingSlot;
    return kinds;
}

bool CNMEAComSet::VerifyChecksum(std::string_view sentence) const {
    return nmea::VerifyChecksum(sentence, m_ignoreChecksum == 1);
}

double CNMEAComSet::GetDepth() const {
    return nmea::ParseDepth(StoredSentence(SounderSlot), Latin1(m_sounderSent), m_demoRunning != 0);
}

double CNMEAComSet::ParseDepthLine(std::string_view line, std::string_view identifier) const {
    return nmea::ParseDepth(line, identifier, m_demoRunning != 0);
}

void CNMEAComSet::GetPosition(double* lat, double* lon, int* hdop10) const {
    nmea::PositionKind kind = nmea::PositionKindOf(Latin1(m_gpsSent));
    if (m_demoRunning != 0 || m_enetGpsActive != 0) kind = nmea::PositionKind::Gga;
    const nmea::Fix fix = nmea::ParsePosition(StoredSentence(GpsSlot), kind);
    *lat = fix.lat;
    *lon = fix.lon;
    *hdop10 = fix.hdop10;
}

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

double CNMEAComSet::GetTemperature() const {
    return nmea::ParseField1(StoredSentence(TemperatureSlot));
}

double CNMEAComSet::GetHeading() const {
    return nmea::ParseField1(StoredSentence(HeadingSlot));
}
