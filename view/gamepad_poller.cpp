/*
 * Waits, then looks for the gamepad or reads it, decodes the change and posts the actions. Step
 * returns true to go on, also when the device is missing or lost. The rest values and chord count
 * from each decode feed the next.
 */
#include "view/gamepad_poller.h"

#include <chrono>
#include <utility>

namespace gamepad {

// A flag already 0 ends the wait at once; a wake-up with the flag still set resumes it.
bool Waker::Wait(const std::atomic<int>& run, int ms) {
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [&run] { return run.load() == 0; });
    return run.load() != 0;
}

void Waker::Wake() {
    // Taking the mutex orders the wake after a waiter's test of the flag.
    { std::lock_guard lock(m_mutex); }
    m_wake.notify_all();
}

Poller::Poller(platform::GamepadDevice& device, std::function<bool(int)> wait,
               std::function<int()> mode, std::function<void(const Action&)> post)
    : m_device(device), m_wait(std::move(wait)), m_mode(std::move(mode)), m_post(std::move(post)) {}

bool Poller::Step() {
    if (!m_connected) {
        if (!m_wait(kFindWaitMs)) return false;
        if (m_device.Read(m_rest)) {
            // Seeds the reading the next step compares with, so a button already held at
            // connection is no press.
            m_now = m_rest;
            m_device.Read(m_now);
            m_recentreCount = 0;
            m_connected = true;
        }
        return true;
    }
    if (!m_wait(kReadWaitMs)) return false;
    const platform::GamepadReading previous = m_now;
    if (!m_device.Read(m_now)) {
        m_connected = false;
        return true;
    }
    DecodeResult decoded = Decode(m_mode(), m_rest, previous, m_now, m_recentreCount);
    m_rest = decoded.rest;
    m_recentreCount = decoded.recentreCount;
    for (const Action& action : decoded.actions) m_post(action);
    return true;
}

} // namespace gamepad
