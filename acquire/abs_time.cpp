/*
 * Works out the start time of a log from a date value and a time value, reading seconds since 1970
 * through the C library's local calendar. Prepare has to run first, because it stores S0 and the
 * biases that the zone switches and Result apply later. The change handlers store the new values
 * and raise flags; Result chooses from those flags and alters no state.
 */
#include "acquire/abs_time.h"

#include "platform/clock.h"

#include <ctime>

namespace {

std::tm LocalFields(int64_t t) {
    const time_t tt = static_cast<time_t>(t);
    std::tm fields{};
    localtime_r(&tt, &fields);
    return fields;
}

int64_t FromLocalFields(std::tm fields) {
    fields.tm_isdst = -1; // the calendar decides daylight saving time
    return static_cast<int64_t>(mktime(&fields));
}

} // namespace

int64_t CAbsTime::StartValue(int64_t logStart, bool hasDate, bool hasTimeOfDay,
                             const platform::Clock& clock) {
    // The casts keep the low 32 bits, so the current time lies between 0 and 4294967295.
    const int64_t now = static_cast<int64_t>(static_cast<uint32_t>(clock.Now()));
    if (hasDate && hasTimeOfDay) return logStart;
    if (!hasTimeOfDay) return now;
    std::tm today = LocalFields(now);
    const std::tm start = LocalFields(logStart);
    today.tm_hour = start.tm_hour;
    today.tm_min = start.tm_min;
    today.tm_sec = start.tm_sec;
    return FromLocalFields(today);
}

int CAbsTime::ZoneBias() {
    // tzset has to run before timezone is read. That variable covers standard time only, which is
    // why daylight saving has its own bias.
    tzset();
    return static_cast<int>(timezone);
}

int CAbsTime::DaylightBiasAt(int64_t t) {
    return LocalFields(t).tm_isdst > 0 ? -3600 : 0;
}

int64_t CAbsTime::CombineDateAndTime(int64_t date, int64_t time) {
    std::tm fields = LocalFields(date);
    const std::tm clock = LocalFields(time);
    fields.tm_hour = clock.tm_hour;
    fields.tm_min = clock.tm_min;
    fields.tm_sec = clock.tm_sec;
    return FromLocalFields(fields);
}

void CAbsTime::Prepare(int64_t s0, bool timeFromLog) {
    m_dateValue = s0;
    m_timeValue = s0;
    m_zone = timeFromLog ? kUtc : kLocalTime;
    m_zoneBias = ZoneBias();
    m_daylightBias = DaylightBiasAt(s0);
    m_dateChanged = m_timeChanged = m_zoneChanged = 0;
}

void CAbsTime::OnDateChanged(int64_t dateValue, int64_t timeValue) {
    m_dateChanged = 1;
    m_dateValue = dateValue;
    m_timeValue = timeValue;
    m_daylightBias = DaylightBiasAt(m_dateValue);
}

void CAbsTime::OnTimeChanged(int64_t dateValue, int64_t timeValue) {
    m_timeChanged = 1;
    m_dateValue = dateValue;
    m_timeValue = timeValue;
}

void CAbsTime::OnLocalTime(int64_t dateValue, int64_t timeValue) {
    if (m_zone == kLocalTime) return;
    // One hour east in winter the shift is -3600, so 10:00 shown as UTC becomes 11:00 local. The
    // early return stops a repeated click from shifting twice.
    const int64_t shift = m_daylightBias + m_zoneBias;
    m_dateValue = dateValue - shift;
    m_timeValue = timeValue - shift;
    m_zone = kLocalTime;
    m_zoneChanged = 1;
}

void CAbsTime::OnUtc(int64_t dateValue, int64_t timeValue) {
    if (m_zone == kUtc) return;
    const int64_t shift = m_daylightBias + m_zoneBias;
    m_dateValue = dateValue + shift;
    m_timeValue = timeValue + shift;
    m_zone = kUtc;
    m_zoneChanged = 1;
}

int64_t CAbsTime::Result(int64_t s0, bool timeFromLog) const {
    int64_t s = s0;
    // A zone switch moves both values, so they are combined even when neither picker was touched.
    if ((m_dateChanged && m_timeChanged) || m_zoneChanged)
        s = CombineDateAndTime(m_dateValue, m_timeValue);
    else if (m_dateChanged)
        s = m_dateValue;
    else if (m_timeChanged)
        s = m_timeValue;
    if (timeFromLog || m_zone == kUtc) s -= m_daylightBias + m_zoneBias;
    return s;
}
