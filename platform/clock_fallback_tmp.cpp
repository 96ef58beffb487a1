// TEMPORARY: a minimal clock so that this branch links before the real clock.cpp lands.
// Delete this file when platform/clock.cpp is merged.
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace platform {

namespace {
Clock g_realClock;
std::atomic<Clock*> g_clock{&g_realClock};
} // namespace

uint32_t Clock::TickCount() const
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int32_t Clock::Now() const
{
    return static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
}

Clock& Clock::System()
{
    return *g_clock.load();
}

void Clock::SetSystem(Clock* clock)
{
    g_clock.store(clock ? clock : &g_realClock);
}

} // namespace platform
