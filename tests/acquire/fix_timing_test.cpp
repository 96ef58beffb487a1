#include "acquire/fix_timing.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

CKvrData TimedFix(double lat, double lon, int32_t tick) {
    CKvrData p;
    p.lat = lat;
    p.lon = lon;
    p.attr = tick;
    return p;
}

} // namespace

TEST(FixTiming, ALinksFixTimingKnowsRepeatsGroupsAndStepsAndForgetsThemWhenALinkStarts) {
    // Fixes 200 ms apart running north at 3 m/s; each step: when it was taken (ms), its UTC time
    // (-1 none), its read tick, and what the timing makes of it.
    constexpr double kMetresPerDegree = 3.1416 / 180.0 * 6370000.0;
    struct Step {
        int takenMs;
        int utcMs;
        uint32_t tick;
        bool repeat;
        double speed; //!< the velocity given [m/s], -1 for none
        bool holds;   //!< none, but the samples take the last one
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const int t0 = 43200000; // 12:00:00 UTC
    const Case cases[] = {
        {"the same fix again is no new fix, however late it comes",
         {{0, t0 + 200, 1000, false, -1, false},
          {200, t0 + 400, 1200, false, 3.0, false},
          {200, t0 + 400, 1300, true, -1, false},
          {0, t0 + 200, 1350, true, -1, false},
          {400, t0 + 600, 1400, false, 3.0, false},
          {400, t0 + 600, 2400, true, -1, false},
          {0, t0 + 200, 4400, true, -1, false},
          {600, t0 + 800, 4600, false, 3.0, false}}}, // the stamps time it
        {"whole seconds: a group's first fix read after a fix of an earlier time times the next",
         {{0, t0, 1000, false, -1, false},       // a link's first fix: maybe mid-second
          {200, t0, 1003, false, -1, false},      // one time, read together: nothing times it
          {1000, t0 + 1000, 2000, false, -1, false}, // the first group was not seen from its start
          {1200, t0 + 1000, 2003, false, -1, false},
          {2000, t0 + 2000, 3000, false, 3.0, false}, // a second from the group before's start
          {2200, t0 + 2000, 3003, false, -1, true}}},
        {"a clock step the positions contradict is not trusted; the next pair is timed again",
         {{0, t0 + 200, 1000, false, -1, false},
          {200, t0 + 400, 1200, false, 3.0, false},
          {400, t0 + 3600, 1400, false, -1, true},
          {600, t0 + 3800, 1600, false, 3.0, false}}},
        {"a clock that does not run: the reads time the fixes",
         {{0, t0, 1000, false, -1, false},
          {1000, t0, 2000, false, 3.0, false},
          {2000, t0, 3000, false, 3.0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        for (int pass = 0; pass < 2; ++pass) {
            // What a link learnt, Connect or Demo forgets: the same fixes again give the same.
            if (pass == 1) timing.Forget();
            for (size_t i = 0; i < c.steps.size(); ++i) {
                const Step& s = c.steps[i];
                SCOPED_TRACE(testing::Message() << "pass " << pass << " step " << i);
                const double lat = 57.0 + 3.0 * s.takenMs / 1000.0 / kMetresPerDegree;
                const live::FixVerdict v = timing.Take(
                    TimedFix(lat, 11.0, static_cast<int32_t>(s.tick)), s.utcMs);
                EXPECT_EQ(v.repeat, s.repeat);
                EXPECT_EQ(v.first, i == 0);
                ASSERT_EQ(v.velocity.has_value(), s.speed >= 0);
                if (v.velocity) {
                    EXPECT_NEAR(v.velocity->north, s.speed, 0.01);
                }
                EXPECT_EQ(v.lastVelocityHolds, s.holds);
            }
        }
    }
}

