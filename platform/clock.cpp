#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace platform {

namespace {

std::atomic<Clock*> g_override{nullptr};

} // namespace

uint32_t Clock::TickCount() const {
    // steady_clock counts from an unspecified start (boot on Linux); keeping only the low 32 bits
    // gives the wrapping millisecond counter callers expect.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(static_cast<uint64_t>(ms.count()));
}

int32_t Clock::Now() const {
    // The low 32 bits of the 64-bit time, as the stored 32-bit time stamps hold it.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr))));
}

Clock& Clock::System() {
    static Clock real;
    Clock* clock = g_override.load(std::memory_order_acquire);
    return clock ? *clock : real;
}

void Clock::SetSystem(Clock* clock) {
    g_override.store(clock, std::memory_order_release);
}

} // namespace platform
