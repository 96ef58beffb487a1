// The bottom detector of a sonar stream buffer. The bottom tracking over the echo samples comes
// with the sonar imagery; until then it keeps no rings and reports no bottom (0 m), which the
// live sonar processing treats as "no depth" like a bottom shallower than 0.1 m.
#pragma once

#include <cstdint>

class CBottomDetector {
public:
    //! Forgets the last depth and the rings.
    void Reset() { m_lastDepth = 0.0; }
    //! The filtered bottom depth in metres for one ping of `count` 8-bit samples over `range`
    //! metres; 0 when there is none (below 0.1 m). No tracking yet: always 0.
    double AddPing(const uint8_t* samples, int count, int start, double range, int gainMode,
                   int filter) {
        (void)samples;
        (void)count;
        (void)start;
        (void)range;
        (void)gainMode;
        (void)filter;
        return m_lastDepth;
    }

private:
    double m_lastDepth = 0.0;
};
