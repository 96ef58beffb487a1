// Time sources: a 32-bit millisecond tick counter that wraps, and the current time as 32-bit
// seconds since 1970. Code takes a Clock so that tests control time with ManualClock.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    //! Milliseconds from a monotonic clock, wrapping at 2^32.
    virtual uint32_t TickCount() const;
    //! Seconds since 1970-01-01 00:00 UTC, the low 32 bits.
    virtual int32_t Now() const;

    //! The process-wide clock used where none is injected; tests may replace it.
    static Clock& System();
    static void SetSystem(Clock* clock); // nullptr restores the real clock
};

//! A clock that moves only when told to.
class ManualClock : public Clock {
public:
    uint32_t TickCount() const override { return m_tick.load(); }
    int32_t Now() const override { return m_now.load(); }
    void SetTick(uint32_t t) { m_tick = t; }
    void Advance(uint32_t ms) { m_tick += ms; }
    void SetNow(int32_t seconds) { m_now = seconds; }

private:
    std::atomic<uint32_t> m_tick{0};
    std::atomic<int32_t> m_now{0};
};

//! Milliseconds from tick `since` to tick `now`, correct across the 2^32 wrap as long as less
//! than about 49.7 days lie between them.
inline uint32_t TicksElapsed(uint32_t since, uint32_t now) {
    return now - since; // unsigned arithmetic wraps modulo 2^32
}

//! Whether at least `interval` milliseconds have passed from `since` to `now`, across the wrap.
inline bool TicksPassed(uint32_t since, uint32_t now, uint32_t interval) {
    return TicksElapsed(since, now) >= interval;
}

} // namespace platform
