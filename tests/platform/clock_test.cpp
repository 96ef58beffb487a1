/*
 * Checks that the process-wide clock can be swapped for a manual one and put back, and that tick
 * arithmetic holds when the 32-bit counter wraps.
 */
#include "platform/clock.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

using platform::Clock;
using platform::ManualClock;

TEST(Clock, SystemClockCanBeReplacedAndRestored) {
    ManualClock manual;
    manual.SetTick(0xFFFFFFF0u);
    manual.SetNow(1234567);
    Clock::SetSystem(&manual);
    EXPECT_EQ(Clock::System().TickCount(), 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 passes 2^32 and leaves 0x10; the time set by SetNow does not move with the
    // ticks.
    manual.Advance(0x20);
    EXPECT_EQ(Clock::System().TickCount(), 0x10u); // wrapped
    EXPECT_EQ(Clock::System().Now(), 1234567);

    // The manual clock is a local object, so the system clock must be restored before it goes out
    // of scope.
    Clock::SetSystem(nullptr);
    EXPECT_NE(&Clock::System(), &manual);
    const uint32_t before = Clock::System().TickCount();
    const int32_t now = Clock::System().Now();
    EXPECT_LE(platform::TicksElapsed(before, Clock::System().TickCount()), 1000u);
    EXPECT_LE(std::abs(static_cast<int64_t>(now) - static_cast<int32_t>(std::time(nullptr))), 1);
}

TEST(Clock, ElapsedTicksAreRightAcrossTheWrap) {
    struct Case {
        uint32_t since, now, elapsed;
    };
    const Case cases[] = {
        {0, 0, 0},           {100, 250, 150},           {0xFFFFFF00u, 0x100u, 0x200u},
        {0xFFFFFFFFu, 0, 1}, {5000, 4999, 0xFFFFFFFFu}, // a "now" before "since" is a nearly full turn, not negative
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::TicksElapsed(c.since, c.now), c.elapsed) << c.since << " -> " << c.now;
        EXPECT_TRUE(platform::TicksPassed(c.since, c.now, c.elapsed));
        // For the largest elapsed value, adding 1 would wrap to 0.
        if (c.elapsed < 0xFFFFFFFFu) {
            EXPECT_FALSE(platform::TicksPassed(c.since, c.now, c.elapsed + 1));
        }
    }
}
