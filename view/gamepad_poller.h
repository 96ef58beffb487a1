// The gamepad poller's loop, one step at a time: look for the device every second while it is
// missing, read it every 80 ms once found, decode each reading and hand its actions on. The waits
// are on a condition variable, so clearing the run flag ends them at once.
#pragma once

#include "platform/gamepad.h"
#include "view/gamepad_decoder.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace gamepad {

inline constexpr int kFindWaitMs = 1000; //!< between attempts to find the device
inline constexpr int kReadWaitMs = 80;   //!< between readings

//! The poller's waits, ended early by Wake.
class Waker {
public:
    //! Waits `ms` or until `run` is found 0 after a Wake; returns whether it is still set.
    bool Wait(const std::atomic<int>& run, int ms);
    //! Ends a running wait; call it after clearing the run flag.
    void Wake();

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
};

class Poller {
public:
    //! `wait(ms)` returns false when the poller is to stop; `mode()` is read at every reading;
    //! `post` gets each decoded action in order.
    Poller(platform::GamepadDevice& device, std::function<bool(int)> wait,
           std::function<int()> mode, std::function<void(const Action&)> post);

    //! One iteration: the wait, then an attempt to find the device or one reading. False when
    //! the wait was cut short by a stop.
    bool Step();
    bool Connected() const { return m_connected; }
    const platform::GamepadReading& Rest() const { return m_rest; }

private:
    platform::GamepadDevice& m_device;
    std::function<bool(int)> m_wait;
    std::function<int()> m_mode;
    std::function<void(const Action&)> m_post;
    bool m_connected = false;
    platform::GamepadReading m_rest, m_now;
    int m_recentreCount = 0;
};

} // namespace gamepad
