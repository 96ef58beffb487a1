// The start-time check of a log before its tide table is loaded: the values and rules of the
// "Please verify start time of log" dialog, without widgets. Times are seconds since 1970; the
// pickers show them as local calendar time, so the zone and daylight biases come from the C
// library's local time (TZ).
#pragma once

#include <cstdint>

namespace platform {
class Clock;
}

class CAbsTime {
public:
    enum { kLocalTime = 0, kUtc = 1 };

    int m_zone = kLocalTime; //!< the zone the shown time is in
    int64_t m_dateValue = 0; //!< the date picker's value
    int64_t m_timeValue = 0; //!< the time picker's value (its time of day counts)
    int m_dateChanged = 0;   //!< the date picker changed
    int m_timeChanged = 0;   //!< the time picker changed
    int m_zoneChanged = 0;   //!< the zone was switched
    int m_zoneBias = 0;      //!< UTC minus local standard time [s] (-3600 one hour east)
    int m_daylightBias = 0;  //!< -3600 while daylight saving time is in effect, else 0

    //! The log's start value S0: its start when it gave a date and a time; today's local date
    //! (by `clock`) with its local time of day when it gave only a time; else the current time.
    static int64_t StartValue(int64_t logStart, bool hasDate, bool hasTimeOfDay,
                              const platform::Clock& clock);
    //! UTC minus local standard time, in seconds, as the C library reports it.
    static int ZoneBias();
    //! -3600 when daylight saving time is in effect at `t` in local time, else 0.
    static int DaylightBiasAt(int64_t t);
    //! The local calendar date of `date` with the local time of day of `time`.
    static int64_t CombineDateAndTime(int64_t date, int64_t time);

    //! Sets the dialog up for S0: both pickers at S0, the zone UTC when the time came from the
    //! log, else local; the biases for S0; nothing changed.
    void Prepare(int64_t s0, bool timeFromLog);

    // Handlers of the controls; each takes the pickers' values first.
    void OnDateChanged(int64_t dateValue, int64_t timeValue);
    void OnTimeChanged(int64_t dateValue, int64_t timeValue);
    void OnLocalTime(int64_t dateValue, int64_t timeValue);
    void OnUtc(int64_t dateValue, int64_t timeValue);

    //! The log start S after OK, from what changed, shifted to UTC when the time came from the
    //! log or the zone is UTC.
    int64_t Result(int64_t s0, bool timeFromLog) const;
};
