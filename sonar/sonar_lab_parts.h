// What the sonar lab's files share among themselves: the pieces the channel is read and written
// in, the saved-depth trailer's mark and the progress of a command over the whole channel.
#pragma once

#include "platform/clock.h"

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>

namespace sonarlab {

//! The pieces the ping table is read in (and the trailers written in): a few reads a gigabyte.
constexpr size_t kTableReadBytes = size_t(4) << 20;
constexpr uint32_t kTrailerMark = 0x7FFFFF7Fu;

//! The bytes of the pieces a file of `fileSize` bytes is read in: kTableReadBytes, or the whole
//! file where it is smaller, so that a small channel costs a small buffer.
inline size_t PieceBytes(int64_t fileSize) {
    return size_t(std::clamp<int64_t>(fileSize, 1, int64_t(kTableReadBytes)));
}

//! A buffer of `n` bytes for the file's pieces, left unfilled: every byte handed out from it is
//! read from the file first.
inline std::unique_ptr<uint8_t[]> PieceBuffer(size_t n) {
    return std::unique_ptr<uint8_t[]>(new uint8_t[n]);
}

inline uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void PutLittleEndian32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

//! Whether two depths are the same value to the bit (a NaN the same NaN).
inline bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}


//! How far a command over a channel is, shown through the lab's progress once it has lasted a
//! second, and taken back (0) when it ends; and, on the way, the lab's `keepGoing`, which keeps
//! the window drawn and tells whether the user asked the command to stop. Used on the thread
//! that runs the command (the user-interface thread) only.
class CommandProgress {
public:
    //! `mayStop`: the command has written nothing yet and stops when asked; else it goes on to
    //! its end, and the window is drawn all the way.
    CommandProgress(const std::function<void(int)>& sink, const std::function<bool()>& keepGoing,
                    platform::Clock& clock, bool mayStop = true)
        : m_sink(sink), m_keepGoing(keepGoing), m_clock(clock), m_start(clock.TickCount()),
          m_mayStop(mayStop) {}
    ~CommandProgress() {
        if (m_shown >= 0) m_sink(0);
    }
    CommandProgress(const CommandProgress&) = delete;
    CommandProgress& operator=(const CommandProgress&) = delete;

    //! Shows `done` of `total`; false once the user asked the command to stop.
    bool Show(int64_t done, int64_t total) {
        const uint32_t now = m_clock.TickCount();
        if (m_sink && total > 0 && platform::TicksPassed(m_start, now, 1000)) {
            const int percent = static_cast<int>(std::clamp<int64_t>(done * 100 / total, 0, 100));
            if (percent != m_shown) {
                m_shown = percent;
                m_sink(percent);
            }
        }
        // The window is drawn a few times a second, not at every step.
        if (m_keepGoing && !m_stopped && (!m_asked || platform::TicksPassed(m_lastAsked, now, 40))) {
            m_asked = true;
            m_lastAsked = now;
            m_stopped = !m_keepGoing() && m_mayStop;
        }
        return !m_stopped;
    }
    bool Stopped() const { return m_stopped; }

private:
    const std::function<void(int)>& m_sink;
    const std::function<bool()>& m_keepGoing;
    platform::Clock& m_clock;
    uint32_t m_start;
    uint32_t m_lastAsked = 0;
    bool m_mayStop;
    bool m_asked = false;
    bool m_stopped = false;
    int m_shown = -1;
};

} // namespace sonarlab
