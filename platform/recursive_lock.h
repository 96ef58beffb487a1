// A recursive mutex that knows whether the calling thread holds it, for code that must not run
// under it (a message pump would hand the lock to whatever handler it runs). Meets the standard
// Lockable requirements, so std::lock_guard and std::unique_lock work with it.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace platform {

class RecursiveLock {
public:
    void lock() {
        m_mutex.lock();
        Entered();
    }
    bool try_lock() {
        if (!m_mutex.try_lock()) return false;
        Entered();
        return true;
    }
    void unlock() {
        if (--m_depth == 0) m_owner.store(std::thread::id(), std::memory_order_relaxed);
        m_mutex.unlock();
    }

    //! Whether the calling thread holds the lock (at any depth).
    bool HeldByCurrentThread() const {
        return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

private:
    void Entered() {
        if (m_depth++ == 0) m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }

    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0; //!< only the holder touches it
};

} // namespace platform
