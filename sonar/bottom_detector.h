// The bottom detector of a sonar stream buffer. The bottom tracking over the echo samples comes
// with the sonar imagery; until then it keeps no rings and reports no bottom (0 m), which the
// live sonar processing treats as "no depth" like a bottom shallower than 0.1 m.
#pragma once

#include <cstdint>
#include <functional>

class CBottomDetector {
public:
    //! A bottom tracker over one ping's samples: (samples, count, range [m]) -> depth [m].
    using Tracker = std::function<double(const uint8_t*, int, double)>;

    //! Forgets the last depth and the rings.
    void Reset() { m_lastDepth = 0.0; }
    //! The filtered bottom depth in metres for one ping of `count` 8-bit samples over `range`
    //! metres; 0 when there is none (below 0.1 m). Without a tracker there is never one.
    double AddPing(const uint8_t* samples, int count, int start, double range, int gainMode,
                   int filter) {
        (void)start;
        (void)gainMode;
        (void)filter;
        const double d = m_tracker ? m_tracker(samples, count, range) : 0.0;
        m_lastDepth = d >= 0.1 ? d : 0.0;
        return m_lastDepth;
    }
    //! Replaces the tracker (the sonar imagery's, or a test's).
    void SetTracker(Tracker tracker) { m_tracker = std::move(tracker); }

private:
    double m_lastDepth = 0.0;
    Tracker m_tracker;
};
