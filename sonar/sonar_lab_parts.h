// What the sonar lab's files share among themselves: the pieces the channel is read and written
// in, the saved-depth trailer's mark and the progress of a command over the whole channel.
#pragma once

#include "platform/clock.h"

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <functional>

namespace sonarlab {

//! The pieces the ping table is read in (and the trailers written in): a few reads a gigabyte.
constexpr size_t kTableReadBytes = size_t(4) << 20;
constexpr uint32_t kTrailerMark = 0x7FFFFF7Fu;

inline uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void PutLittleEndian32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}


//! How far a command over a channel is, shown through the lab's progress once it has lasted a
//! second, and taken back (0) when it ends.
class CommandProgress {
public:
    CommandProgress(const std::function<void(int)>& sink, platform::Clock& clock)
        : m_sink(sink), m_clock(clock), m_start(clock.TickCount()) {}
    ~CommandProgress() {
        if (m_shown >= 0) m_sink(0);
    }
    CommandProgress(const CommandProgress&) = delete;
    CommandProgress& operator=(const CommandProgress&) = delete;

    void Show(int64_t done, int64_t total) {
        if (!m_sink || total <= 0 || !platform::TicksPassed(m_start, m_clock.TickCount(), 1000))
            return;
        const int percent = static_cast<int>(std::clamp<int64_t>(done * 100 / total, 0, 100));
        if (percent == m_shown) return;
        m_shown = percent;
        m_sink(percent);
    }

private:
    const std::function<void(int)>& m_sink;
    platform::Clock& m_clock;
    uint32_t m_start;
    int m_shown = -1;
};


} // namespace sonarlab
