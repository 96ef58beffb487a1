#include "acquire/fix_timing.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

//! Metres in a degree of latitude, on the sphere the fix timing measures on.
constexpr double kMetresPerDegree = 3.1416 / 180.0 * 6370000.0;
//! 12:00:00 UTC, where the fixes' times start [ms].
constexpr int kNoon = 43200000;

CKvrData TimedFix(double lat, double lon, int32_t tick) {
    CKvrData p;
    p.lat = lat;
    p.lon = lon;
    p.attr = tick;
    return p;
}

//! A boat at 3 m/s north, its fixes taken every `stepMs` from `fromMs` to `toMs`, each read at
//! tick 5000 + `read(ms)` (-1: lost) under the UTC time kNoon + `stamp(ms)`: how many speeds were
//! given, each held against the boat's (and no fix taken for a repeat or a jump).
int SpeedsOfABoatAtThreeNorth(int fromMs, int toMs, int stepMs,
                              const std::function<int(int)>& read,
                              const std::function<int(int)>& stamp) {
    live::FixTiming timing;
    int speeds = 0;
    for (int ms = fromMs; ms <= toMs; ms += stepMs) {
        if (read(ms) < 0) continue;
        const live::FixVerdict v = timing.Take(
            TimedFix(57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree, 11.0, 5000 + read(ms)),
            kNoon + stamp(ms));
        EXPECT_FALSE(v.repeat || v.jump) << ms;
        if (!v.velocity) continue;
        ++speeds;
        EXPECT_NEAR(v.velocity->north, 3.0, 0.3) << ms;
    }
    return speeds;
}

} // namespace

TEST(FixTiming, ALinksFixTimingKnowsRepeatsGroupsAndStepsAndForgetsThemWhenALinkStarts) {
    // Fixes 200 ms apart running north at 3 m/s; each step: when it was taken (ms), its UTC time
    // (-1 none), its read tick, and what the timing makes of it.
    struct Step {
        int takenMs;
        int utcMs;
        uint32_t tick;
        bool repeat;
        double speed; //!< the velocity given [m/s], -1 for none
        bool holds;   //!< none, but the samples take the last one
        bool afterLoss = false; //!< a sentence was dropped since the fix before
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the same fix again is no new fix, however late it comes",
         {{0, kNoon + 200, 1000, false, -1, false},
          {200, kNoon + 400, 1200, false, 3.0, false},
          {200, kNoon + 400, 1300, true, -1, false},
          {0, kNoon + 200, 1350, true, -1, false},
          {400, kNoon + 600, 1400, false, 3.0, false},
          {400, kNoon + 600, 2400, true, -1, false},
          {0, kNoon + 200, 4400, true, -1, false},
          {600, kNoon + 800, 4600, false, 3.0, false}}}, // the stamps time it
        {"whole seconds: a group's first fix read after a fix of an earlier time times the "
         "step to the next group's, once that group held as many fixes",
         {{0, kNoon, 1000, false, -1, false},   // a link's first fix: maybe mid-second
          {500, kNoon, 1003, false, -1, false}, // one time, read together: nothing times it
          {1000, kNoon + 1000, 2000, false, -1,
           false}, // the first group was not seen from its start
          {1500, kNoon + 1000, 2003, false, -1, false},
          {2000, kNoon + 2000, 3000, false, -1, false}, // its group may lack its first fix
          {2500, kNoon + 2000, 3003, false, -1, false},
          {3000, kNoon + 3000, 4000, false, 3.0, false}, // it held two as the one before
          {3500, kNoon + 3000, 4003, false, -1, true}}},
        {"a clock step the positions contradict is not trusted; the next pair is timed again",
         {{0, kNoon + 200, 1000, false, -1, false},
          {200, kNoon + 400, 1200, false, 3.0, false},
          {400, kNoon + 3600, 1400, false, -1, true},
          {600, kNoon + 3800, 1600, false, 3.0, false}}},
        {"a clock that does not run: a run of even reads times the fixes",
         {{0, kNoon, 1000, false, -1, false},
          {1000, kNoon, 2000, false, -1, false},
          {2000, kNoon, 3000, false, -1, false},
          {3000, kNoon, 4000, false, -1, false},
          {4000, kNoon, 5000, false, -1, false},
          {5000, kNoon, 6000, false, 3.0, false}, // four even gaps after the link's first fix
          {6000, kNoon, 7000, false, 3.0, false}}},
        {"one fix a second stamped to the whole second: once two seconds in a row held one, a "
         "lost sentence was no earlier fix of a second",
         {{0, kNoon, 1000, false, -1, false},
          {1000, kNoon + 1000, 2000, false, -1, false}, // the link's first fix may be mid-second
          {2000, kNoon + 2000, 3000, false, 3.0, false},
          {3000, kNoon + 3000, 4000, false, 3.0, false},
          {4000, kNoon + 4000, 5000, false, 3.0, false, true},
          {5000, kNoon + 5000, 6000, false, 3.0, false}}},
        {"whole seconds: a second that began after a lost sentence and held one fix, on a link "
         "whose seconds never held more, was all of its second",
         {{0, kNoon, 1000, false, -1, false},
          // Perhaps not its second's first, but read two seconds after the fix before, as
          // stamped: the reads time the pair.
          {2000, kNoon + 2000, 3000, false, 3.0, false, true},
          {3000, kNoon + 3000, 4000, false, 3.0, false}, // it was: its second held no other
          {4000, kNoon + 4000, 5000, false, 3.0, false}}},
        {"whole seconds: the link's first second counts for how many fixes a second holds, so a "
         "second whose first fix never came times nothing",
         {{0, kNoon, 1000, false, -1, false},
          {200, kNoon, 1200, false, -1, false},
          {400, kNoon, 1400, false, -1, false},
          {600, kNoon, 1600, false, -1, false},
          {800, kNoon, 1800, false, -1, false}, // five fixes in the link's first second
          {1000, kNoon + 1000, 2000, false, -1, false},
          {1200, kNoon + 1000, 2200, false, -1, false},
          {1400, kNoon + 1000, 2400, false, -1, false},
          {1600, kNoon + 1000, 2600, false, -1, false}, // the last of this second never came
          {2200, kNoon + 2000, 3200, false, -1, false}, // nor the first of this one
          {2400, kNoon + 2000, 3400, false, -1, false},
          {2600, kNoon + 2000, 3600, false, -1, false},
          {2800, kNoon + 2000, 3800, false, -1, false},
          {3000, kNoon + 3000, 4000, false, -1, false}}}, // not 1.2 s over a second
        {"a clock that stood still while a burst held the lines back: nothing times the fixes",
         {{0, kNoon, 1000, false, -1, false},
          {500, kNoon, 2300, false, -1, false},
          {1000, kNoon + 1000, 2304, false, -1, false}}},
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
                    TimedFix(lat, 11.0, static_cast<int32_t>(s.tick)), s.utcMs, s.afterLoss);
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

TEST(FixTiming, AFixRepeatedSecondsLateAmongFiveASecondIsNoNewFixAndTimesNothing) {
    auto lat = [&](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    live::FixTiming timing;
    for (int ms = 0; ms <= 4000; ms += 200) {
        const live::FixVerdict v =
            timing.Take(TimedFix(lat(ms), 11.0, 1000 + static_cast<int32_t>(ms)), kNoon + ms);
        EXPECT_FALSE(v.repeat) << ms;
    }
    // The fix of 1000 ms, three seconds and fifteen fixes later: a repeat, however late.
    const live::FixVerdict late = timing.Take(TimedFix(lat(1000), 11.0, 5010), kNoon + 1000);
    EXPECT_TRUE(late.repeat);
    EXPECT_FALSE(late.velocity.has_value());
    // The next fix is timed from the last new one, 200 ms before it.
    const live::FixVerdict next = timing.Take(TimedFix(lat(4200), 11.0, 5200), kNoon + 4200);
    EXPECT_FALSE(next.repeat);
    ASSERT_TRUE(next.velocity.has_value());
    EXPECT_NEAR(next.velocity->north, 3.0, 0.01);
    EXPECT_EQ(next.intervalMs, 200);
    EXPECT_TRUE(next.readsKeepTime);
}

TEST(FixTiming, ALostSentenceLeavesAWholeSecondUntimedAndUnstampedFixesInABurstGiveNoVelocity) {
    auto lat = [&](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    {
        // Five fixes a second stamped to the whole second, each second's read at its end; the
        // first of second 3 is lost.
        live::FixTiming timing;
        bool gaveWrong = false;
        for (int ms = 0; ms <= 6000; ms += 200) {
            if (ms == 3000) continue;
            const int32_t tick = 2000 + ms / 1000 * 1000 + ms % 1000 / 200 * 3;
            const live::FixVerdict v =
                timing.Take(TimedFix(lat(ms), 11.0, tick), kNoon + ms / 1000 * 1000, ms == 3200);
            if (v.velocity && std::fabs(v.velocity->north - 3.0) > 0.3) gaveWrong = true;
        }
        EXPECT_FALSE(gaveWrong);
    }
    {
        // Unstamped fixes read in bursts of a second: no velocity from the reads.
        live::FixTiming timing;
        for (int ms = 0; ms <= 6000; ms += 200) {
            const uint32_t tick =
                1000 + static_cast<uint32_t>(ms / 1000 * 1000 + 1000 + ms % 1000 / 200 * 3);
            const live::FixVerdict v =
                timing.Take(TimedFix(lat(ms), 11.0, static_cast<int32_t>(tick)), -1);
            EXPECT_FALSE(v.velocity.has_value()) << ms;
        }
    }
}

TEST(FixTiming, TheLastPositionSentOnUnderLaterTimesIsABoatAtRestAnOlderPositionARestamp) {
    // A boat at 3 m/s north, fixes every 200 ms; then each sequence sends these positions
    // (ms of the boat's way) under these times, and the timing makes of each: a new fix, a
    // repeat, or the boat at rest (speed 0).
    auto lat = [&](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    enum What { New, Repeat, Rest, Jump };
    struct Sent {
        int positionMs;
        int stampMs; //!< -1: no time
        int readMs;
        What what;
    };
    struct Case {
        const char* what;
        std::vector<Sent> sent;
    };
    const Case cases[] = {
        {"a boat that stops: its last position every 200 ms, at rest from a second on",
         {{1000, 1000, 1000, Repeat}, // no: the position of the fix before this one
          {1000, 1200, 1200, Repeat},
          {1000, 1800, 1800, Repeat},
          {1000, 2000, 2000, Rest},
          {1000, 2200, 2200, Rest},
          {1000, 2400, 2400, Rest},
          {1200, 2600, 2600, New}}}, // it moves on
        {"a multiplexer re-stamping the last fix between the receiver's: never at rest",
         {{1000, 1100, 1100, Repeat},
          {1200, 1200, 1200, New},
          {1200, 1300, 1300, Repeat},
          {1400, 1400, 1400, New},
          {1400, 1500, 1500, Repeat},
          {1600, 1600, 1600, New}}},
        {"an older position re-stamped for seconds: the boat moved on from it",
         {{600, 1200, 1200, Repeat},
          {600, 1800, 1800, Repeat},
          {600, 2400, 2400, Repeat},
          {600, 3000, 3000, Repeat}}},
        {"a receiver that lost its position sends its last epoch again: no rest",
         {{1000, 1000, 1400, Repeat},
          {1000, 1000, 2400, Repeat},
          {1000, 1000, 3400, Repeat}}},
        {"a pause in the beat: a re-stamp after a silence starts the count",
         {{1000, 2500, 2500, Repeat},
          {1000, 2700, 2700, Repeat},
          {1000, 3500, 3500, Rest}}},
        {"without times the reads keep the beat",
         {{1000, -1, 1200, Repeat},
          {1000, -1, 1600, Repeat},
          {1000, -1, 2000, Rest},
          {1200, -1, 2200, New}}},
        {"without times a burst that held the lines back is no pause in the beat, and its lines "
         "read in one tick were sent one after another",
         {{1000, -1, 1200, Repeat},
          {1000, -1, 1400, Repeat},
          {1000, -1, 2900, Repeat}, // 1.5 s after the last: a pause, or a burst's first line
          {1000, -1, 2902, Rest},   // a burst's: the count goes on
          {1000, -1, 2902, Rest},
          {1200, -1, 2904, New}}},
        {"whole seconds, one fix a second: a jump each second and then the last position "
         "again under its time is a re-stamp, no rest",
         {{200000, 2000, 2000, Jump},
          {1000, 2000, 2001, Repeat},
          {250000, 3000, 3000, Jump},
          {1000, 3000, 3001, Repeat},
          {300000, 4000, 4000, Jump},
          {1000, 4000, 4001, Repeat}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        const bool stamped = c.sent.front().stampMs >= 0;
        for (int ms = 0; ms <= 1000; ms += 200)
            timing.Take(TimedFix(lat(ms), 11.0, 5000 + ms), stamped ? kNoon + ms : -1);
        for (size_t i = 0; i < c.sent.size(); ++i) {
            const Sent& s = c.sent[i];
            SCOPED_TRACE(testing::Message() << "line " << i);
            const live::FixVerdict v =
                timing.Take(TimedFix(lat(s.positionMs), 11.0, 5000 + s.readMs),
                            s.stampMs >= 0 ? kNoon + s.stampMs : -1);
            EXPECT_EQ(v.repeat, s.what == Repeat);
            EXPECT_EQ(v.rest, s.what == Rest);
            EXPECT_EQ(v.jump, s.what == Jump);
            if (s.what == Rest) {
                ASSERT_TRUE(v.velocity.has_value());
                EXPECT_EQ(std::hypot(v.velocity->east, v.velocity->north), 0.0);
            }
            if (s.what == New && stamped && c.sent[i - 1].what == Rest) {
                // Moving on from rest: timed from the last fix at rest.
                ASSERT_TRUE(v.velocity.has_value());
                EXPECT_NEAR(v.velocity->north, 0.6 * 1000.0 / (s.stampMs - c.sent[i - 1].stampMs),
                            0.05);
            }
        }
    }
}

TEST(FixTiming, AFixRefusedAsAJumpIsConfirmedByItsPositionLaterOrByAFixAgreeingPastAnotherJump) {
    // A boat at 3 m/s north with fixes every 200 ms; after an 8 s silence the first fix lies
    // 100 m off (within what the boat reaches in the silence) and starts the track; the boat's
    // own fixes after it are refused as jumps until something confirms one of them. A start
    // after a silence is a run of its own: theirs starts the track once it outlasts a glitch.
    // Without times by the reads, less as long as the link may have held the latest line back:
    // since the line read before it (200 ms) and the reads' tolerance.
    auto lat = [&](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    const double offLat = lat(0) + 100.0 / kMetresPerDegree;
    for (const bool stamped : {true, false}) {
        SCOPED_TRACE(stamped ? "stamped" : "no times");
        const int heldMs = stamped ? 0 : 200 + static_cast<int>(live::FixTiming::kReadsAgreeMs);
        // The first line, 200 ms apart from 9200 on, a glitch after the run's first fix.
        const int outlastsAt =
            9200 + (static_cast<int>(live::FixTiming::kGlitchMs) + heldMs + 199) / 200 * 200;
        auto take = [&](live::FixTiming& timing, double latitude, int ms) {
            return timing.Take(TimedFix(latitude, 11.0, 5000 + ms), stamped ? kNoon + ms : -1);
        };
        auto startAtAJump = [&](live::FixTiming& timing) {
            for (int ms = 0; ms <= 1000; ms += 200) take(timing, lat(ms), ms);
            const live::FixVerdict start = take(timing, lat(9000) + (offLat - lat(0)), 9000);
            EXPECT_TRUE(start.longGap);
            EXPECT_TRUE(take(timing, lat(9200), 9200).jump);
        };
        {
            SCOPED_TRACE("the refused position again, later: the boat lies still there");
            live::FixTiming timing;
            startAtAJump(timing);
            const int kOutlastsAt = outlastsAt;
            for (int ms = 9400; ms < kOutlastsAt; ms += 200) {
                const live::FixVerdict held = take(timing, lat(9200), ms);
                EXPECT_TRUE(held.repeat) << ms;
                EXPECT_FALSE(held.restartFrom.has_value()) << ms;
            }
            const live::FixVerdict again = take(timing, lat(9200), outlastsAt);
            EXPECT_TRUE(again.repeat);
            ASSERT_TRUE(again.restartFrom.has_value());
            EXPECT_EQ(again.restartFrom->lat, lat(9200));
            EXPECT_EQ(static_cast<uint32_t>(again.restartFrom->attr), 5000u + 9200u);
            // The track is confirmed there: a flush places what waits.
            EXPECT_EQ(timing.WaitingAtFlush(5000 + outlastsAt + 50, false),
                      live::FixTiming::Waiting::Place);
        }
        {
            SCOPED_TRACE("the position before the silence again, sent on as a rest: the boat "
                         "lies there");
            live::FixTiming timing;
            for (int ms = 0; ms <= 1000; ms += 200) take(timing, lat(ms), ms);
            EXPECT_TRUE(take(timing, lat(9000) + (offLat - lat(0)), 9000).longGap);
            for (int ms = 9200; ms < 10200; ms += 200) {
                const live::FixVerdict counted = take(timing, lat(1000), ms);
                EXPECT_TRUE(counted.repeat);
                EXPECT_FALSE(counted.restartFrom.has_value()) << ms;
            }
            const live::FixVerdict again = take(timing, lat(1000), 10200);
            EXPECT_TRUE(again.repeat);
            ASSERT_TRUE(again.restartFrom.has_value());
            EXPECT_EQ(static_cast<uint32_t>(again.restartFrom->attr), 5000u + 9200u);
        }
        {
            SCOPED_TRACE("another jump between two fixes that agree");
            live::FixTiming timing;
            startAtAJump(timing);
            EXPECT_TRUE(take(timing, lat(9400) + 2.0 * (offLat - lat(0)), 9400).jump);
            // The boat's fixes go on as a run until it outlasts a glitch.
            live::FixVerdict agrees;
            int ms = 9600;
            for (; ms <= outlastsAt; ms += 200) {
                agrees = take(timing, lat(ms), ms);
                if (agrees.restartFrom) break;
                EXPECT_TRUE(agrees.jump) << ms;
            }
            EXPECT_FALSE(agrees.jump);
            EXPECT_EQ(ms, outlastsAt);
            ASSERT_TRUE(agrees.restartFrom.has_value());
            EXPECT_EQ(agrees.restartFrom->lat, lat(9200));
        }
    }
}

TEST(FixTiming, AReceiverSendingTheLastPositionOnKeepsItsFixAliveForAFlush) {
    // The boat stopped at its last fix; the receiver sends that position every 1.5 s without
    // times, too slowly for a rest to be told. A flush 6 s after that fix places what waits
    // there; once the receiver stops sending, what comes 6 s after its last line is counted,
    // and what came before it lies at that fix when the next fix comes after the silence. The
    // track from the link's first fix outlasted a glitch.
    auto lat = [&](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    live::FixTiming timing;
    for (int ms = -static_cast<int>(live::FixTiming::kGlitchMs); ms <= 1000; ms += 200)
        timing.Take(TimedFix(lat(ms), 11.0, 5000 + ms), -1);
    for (int ms = 2500; ms <= 7000; ms += 1500) {
        const live::FixVerdict v = timing.Take(TimedFix(lat(1000), 11.0, 5000 + ms), -1);
        EXPECT_TRUE(v.repeat) << ms;
    }
    EXPECT_EQ(timing.WaitingAtFlush(5000 + 7100, false), live::FixTiming::Waiting::Place);
    EXPECT_EQ(timing.WaitingAtFlush(5000 + 7100, true), live::FixTiming::Waiting::Place);
    EXPECT_EQ(timing.WaitingAtFlush(5000 + 13100, false), live::FixTiming::Waiting::Count);
    // The next fix, 8 s after the receiver's last line: the track starts anew, and what was
    // read up to that line lies at the fix the receiver kept sending.
    const live::FixVerdict after = timing.Take(TimedFix(lat(1300), 11.0, 5000 + 15000), -1);
    EXPECT_TRUE(after.longGap);
    ASSERT_TRUE(after.stillThereUntil.has_value());
    EXPECT_EQ(*after.stillThereUntil, 5000u + 7000u);
    // Not where that fix started the track itself and nothing confirmed it.
    const live::FixVerdict later = timing.Take(TimedFix(lat(3000), 11.0, 5000 + 22000), -1);
    EXPECT_TRUE(later.longGap);
    EXPECT_FALSE(later.stillThereUntil.has_value());
}

TEST(FixTiming, AReceiverBackFromASilenceWithTheLastPositionStartsTheTrackThere) {
    // A boat at rest through an 8 s silence: the receiver comes back with the same position, a
    // fix that starts the track anew; its next fix, a few centimetres on, confirms it, and so
    // does one 0.9 m on 2 s later (a fix lost), the boat moving off. A multiplexer's re-stamp
    // of that position, the receiver's next fix 21 m off 700 ms later: that fix starts the
    // track itself.
    auto lat = [&](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    struct Case {
        const char* what;
        int positionMs; //!< where the fix after the start lies, on the boat's way
        int ms;         //!< when it comes
        bool startsItself;
    };
    const Case cases[] = {{"still there", 1010, 9200, false},
                          {"moving off", 1300, 11100, false},
                          {"moved on", 8000, 9800, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int positionMs, int ms) {
            return timing.Take(TimedFix(lat(positionMs), 11.0, 5000 + ms), kNoon + ms);
        };
        for (int ms = 0; ms <= 1000; ms += 200) take(ms, ms);
        const live::FixVerdict back = take(1000, 9100);
        EXPECT_FALSE(back.repeat);
        EXPECT_TRUE(back.longGap);
        const live::FixVerdict next = take(c.positionMs, c.ms);
        EXPECT_FALSE(next.jump);
        EXPECT_EQ(next.longGap, c.startsItself);
    }
}

TEST(FixTiming, AWholeSecondReceiverSendingTheRestPositionOnWithinASecondKeepsTheRestAlive) {
    // Whole-second stamps, 5 fixes a second: the boat stops at 2 s and lies still. Only each
    // second's first fix carries a later time; the fixes after it in that second say the
    // receiver is there as well. The GPS falls silent after the fix read at 6.4 s: a flush
    // 5.9 s after that read places what waits at the rest, and the next fix after the silence
    // places what was read up to it there. Also where a jump at 5.6 s started the rest's count
    // again, so that the fix of 6 s is a re-stamp of the rest's position, no rest fix; and where
    // a burst handed that second's last two fixes over 2.2 s late, at 8.6 s: they are still
    // that second's, but a sixth line of it is more than a second of the link holds.
    auto lat = [&](int ms) { return 57.0 + 3.0 * std::min(ms, 2000) / 1000.0 / kMetresPerDegree; };
    struct Case {
        const char* what;
        bool jump;
        bool lateBurst;
    };
    const Case cases[] = {{"rest fixes", false, false},
                          {"a jump before the last second", true, false},
                          {"the last second's end read late in a burst", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        // Its second, from the link's first fix kGlitchMs before 0 on (its track outlasting a
        // glitch by the rest).
        constexpr int kLead = static_cast<int>(live::FixTiming::kGlitchMs);
        auto take = [&](int ms, double offMetres = 0.0, int readMs = -1) {
            return timing.Take(TimedFix(lat(ms) + offMetres / kMetresPerDegree, 11.0,
                                        5000 + (readMs >= 0 ? readMs : ms)),
                               kNoon + (ms + kLead) / 1000 * 1000 - kLead);
        };
        bool rested = false;
        for (int ms = -kLead; ms <= 6400; ms += 200) {
            if (c.jump && ms == 5600) {
                EXPECT_TRUE(take(ms, 800.0).jump);
                continue;
            }
            const live::FixVerdict v = take(ms);
            rested = v.rest || rested;
            if (c.jump && ms == 6000) {
                EXPECT_FALSE(v.rest);
            }
        }
        EXPECT_TRUE(rested);
        uint32_t lastThere = 5000u + 6400u;
        if (c.lateBurst) {
            EXPECT_TRUE(take(6600, 0.0, 8600).repeat);
            EXPECT_TRUE(take(6800, 0.0, 8603).repeat);
            EXPECT_TRUE(take(6800, 0.0, 8700).repeat); // a sixth line of that second
            lastThere = 5000u + 8603u;
        }
        // A silence: the link stopping, what was read up to the rest's last line lies there.
        std::optional<uint32_t> there;
        EXPECT_EQ(timing.WaitingAtFlush(lastThere + 5900, true, &there),
                  live::FixTiming::Waiting::Count);
        ASSERT_TRUE(there.has_value());
        EXPECT_EQ(*there, lastThere);
        const live::FixVerdict back = take(16000);
        EXPECT_TRUE(back.longGap);
        ASSERT_TRUE(back.stillThereUntil.has_value());
        EXPECT_EQ(*back.stillThereUntil, lastThere);
    }
}

TEST(FixTiming, AFlushInASilenceLeavesTheDepthsReadWhileTheReceiverSentTheLastPositionAtThatFix) {
    // The boat stopped at its last fix, the receiver sending that position on, then silent.
    // A flush 6 s or more after its last line counts what waits, but for the depths read up to
    // that line: they lie at the fix, as the next fix after the silence would place them. Not
    // where that fix started the track and nothing confirmed it, nor where nothing was sent
    // after it.
    auto lat = [&](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    for (const bool stamped : {true, false}) {
        SCOPED_TRACE(stamped ? "stamped" : "no times");
        auto take = [&](live::FixTiming& timing, int positionMs, int ms) {
            return timing.Take(TimedFix(lat(positionMs), 11.0, 5000 + ms),
                               stamped ? kNoon + ms : -1);
        };
        for (const bool linkStops : {false, true}) {
            SCOPED_TRACE(linkStops ? "the link stops" : "the link runs");
            live::FixTiming timing;
            // The track from the link's first fix outlasted a glitch.
            for (int ms = -static_cast<int>(live::FixTiming::kGlitchMs); ms <= 1000; ms += 200)
                take(timing, ms, ms);
            for (int ms = 1200; ms <= 1600; ms += 200) EXPECT_TRUE(take(timing, 1000, ms).repeat);
            // A silence already (no receiver sends fixes further apart than 2 s): the next
            // fix places what waits, the link running; the link stopping, nothing does but
            // for what was read while the receiver sent that fix's position.
            std::optional<uint32_t> there;
            EXPECT_EQ(timing.WaitingAtFlush(5000 + 4000, linkStops, &there),
                      linkStops ? live::FixTiming::Waiting::Count : live::FixTiming::Waiting::Keep);
            EXPECT_EQ(there, linkStops ? std::optional<uint32_t>(5000u + 1600u) : std::nullopt);
            EXPECT_EQ(timing.WaitingAtFlush(5000 + 1600 + 1500, linkStops, &there),
                      live::FixTiming::Waiting::Place);
            EXPECT_EQ(timing.WaitingAtFlush(5000 + 8000, linkStops, &there),
                      live::FixTiming::Waiting::Count);
            ASSERT_TRUE(there.has_value());
            EXPECT_EQ(*there, 5000u + 1600u);
        }
        {
            SCOPED_TRACE("nothing sent after the fix");
            live::FixTiming timing;
            for (int ms = 0; ms <= 1000; ms += 200) take(timing, ms, ms);
            std::optional<uint32_t> there;
            EXPECT_EQ(timing.WaitingAtFlush(5000 + 8000, false, &there),
                      live::FixTiming::Waiting::Count);
            EXPECT_FALSE(there.has_value());
        }
        {
            SCOPED_TRACE("a track start nothing confirmed");
            live::FixTiming timing;
            for (int ms = 0; ms <= 1000; ms += 200) take(timing, ms, ms);
            EXPECT_TRUE(take(timing, 3000, 9000).longGap);
            for (int ms = 9200; ms <= 9600; ms += 200) EXPECT_TRUE(take(timing, 3000, ms).repeat);
            std::optional<uint32_t> there;
            EXPECT_EQ(timing.WaitingAtFlush(5000 + 16000, false, &there),
                      live::FixTiming::Waiting::Count);
            EXPECT_FALSE(there.has_value());
        }
    }
}

TEST(FixTiming, AFixSentOnThenLeftForARunGoingOnFromTheFixBeforeIsNoPlaceTheBoatLay) {
    // No times, a fix every 2 s, the boat going on south-east at 2.4 m/s from the link's first
    // fix. The third fix lies 34 m off its way and the receiver sends that position again 3.3 s
    // later: the boat lying there, or a glitch lying still while the boat goes on. Then jumps
    // off it, and after the fix of 12 s was lost the one of 14 s, 7.5 s after the last line of
    // the fixed position: past the gap rule. Where the jumps are a run going on from the fix
    // before the fixed position at the run's own speed (the boat's own fixes at 8 s and 10 s,
    // the glitch over), nothing tells that the boat lay there: the depths read up to its last
    // line do not lie there, and the start is not confirmed across the silence. Where nothing
    // came after it, a lone jump (a chance line), or a run no boat reaches from the fix before
    // at its speed, the boat lay there, and the start outlasted a glitch. (Without times, a fix
    // read in a burst may have been sent right after the line read before that burst: the
    // boat's fixes after the fixed position come so, with a depth read right before each.)
    auto boat = [](int ms, double offEast = 0.0, double offNorth = 0.0) {
        return std::pair<double, double>{
            57.0089993 - 0.0000136 * ms / 1000.0 + offNorth / kMetresPerDegree,
            11.0165234 + 0.0000308 * ms / 1000.0 +
                offEast / (kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0))};
    };
    struct Jump {
        int boatMs;
        double offEast;
        int read;
        bool burst; //!< read right after a depth, in one burst
    };
    struct Case {
        const char* what;
        std::vector<Jump> jumps;
        bool left; //!< the receiver left the fixed position for the boat
    };
    const Case cases[] = {
        {"the boat's own fixes after it",
         {{8000, 0.0, 8307, true}, {10000, 0.0, 10353, true}},
         true},
        {"nothing after it", {}, false},
        {"a lone jump", {{8000, 250.0, 8307, true}}, false},
        {"a run its speed does not bring from the fix before",
         {{8000, 250.0, 8307, false}, {10000, 250.0, 10353, false}},
         false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](std::pair<double, double> at, int read) {
            return timing.Take(TimedFix(at.first, at.second, 5000 + read), -1);
        };
        EXPECT_TRUE(take(boat(0), 1595).first);
        timing.NoteLine(5000 + 1597);
        EXPECT_FALSE(take(boat(2000), 2159).jump);
        timing.NoteLine(5000 + 3185);
        const live::FixVerdict off = take(boat(4000, 16.0, -30.0), 4003);
        ASSERT_FALSE(off.jump || off.repeat);
        EXPECT_TRUE(off.startHeld);
        timing.NoteLine(5000 + 4263);
        timing.NoteLine(5000 + 5461);
        EXPECT_TRUE(take(boat(4000, 16.0, -30.0), 7323).repeat);
        for (const Jump& j : c.jumps) {
            if (j.burst) timing.NoteLine(5000 + j.read - 2);
            EXPECT_TRUE(take(boat(j.boatMs, j.offEast), j.read).jump) << j.boatMs;
        }
        timing.NoteLine(5000 + 14815);
        std::optional<uint32_t> there;
        EXPECT_EQ(timing.WaitingAtFlush(5000 + 16400, false, &there),
                  live::FixTiming::Waiting::Count);
        EXPECT_EQ(there.has_value(), !c.left);
        const live::FixVerdict after = take(boat(14000), 14817);
        EXPECT_TRUE(after.longGap);
        EXPECT_EQ(after.stillThereUntil.has_value(), !c.left);
        EXPECT_EQ(after.startConfirmed, !c.left);
        EXPECT_FALSE(after.startHeld);
    }
}

TEST(FixTiming, AReceiverSendingOneLineASecondToldAtRestByItsNextSecondsAfterASilence) {
    // Whole-second stamps, one fix a second: the boat stops at 3 s; the GPS falls silent and
    // comes back at 12 s (where the boat lies, a track start nothing confirmed yet). Each
    // second brings one line: the position under the next second (or the one after it, a
    // sentence lost) is the boat at rest, and confirms the start. Where two lines of the count
    // share a time (a multiplexer re-stamping the receiver's fix), or the link's fixes share
    // seconds, a second more is needed.
    auto lat = [&](int ms) { return 57.0 + 3.0 * std::min(ms, 3000) / 1000.0 / kMetresPerDegree; };
    struct Case {
        const char* what;
        int fixMs;  //!< the receiver's period before the silence
        int echoMs; //!< its last position again under the same time this long after, 0 none
        int nextMs; //!< the position again under this second after the start
        bool rest;  //!< that is the boat at rest
    };
    const Case cases[] = {
        {"one line a second, the next second", 1000, 0, 13000, true},
        {"one line a second, a sentence lost", 1000, 0, 14000, true},
        {"two lines under the start's time", 1000, 500, 13000, false},
        {"five fixes a second", 200, 0, 13000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int ms, int stampMs) {
            return timing.Take(TimedFix(lat(ms), 11.0, 5000 + ms), kNoon + stampMs / 1000 * 1000);
        };
        for (int ms = 0; ms <= 5000; ms += c.fixMs) take(ms, ms);
        const live::FixVerdict start = take(12000, 12000);
        EXPECT_TRUE(start.longGap);
        if (c.echoMs > 0) {
            EXPECT_TRUE(take(12000 + c.echoMs, 12000).repeat);
        }
        const live::FixVerdict next = take(c.nextMs, c.nextMs);
        EXPECT_EQ(next.rest, c.rest);
        EXPECT_EQ(next.repeat, !c.rest);
        EXPECT_EQ(timing.WaitingAtFlush(5000 + c.nextMs + 100, false),
                  c.rest ? live::FixTiming::Waiting::Place : live::FixTiming::Waiting::Keep);
    }
}

TEST(FixTiming, AMultiplexersStaleRestampAfterASilenceIsNoStartOfTheNextSecondsStep) {
    // Whole-second stamps, a 5 Hz receiver behind a multiplexer that re-stamps the last position
    // between its fixes; the boat runs north at 5 m/s. After a 9 s silence the multiplexer first
    // sends the position it had before it under the new second, then the receiver's own fixes
    // come, 50 m on: they start the track, and the next second's first fix, 5 m on, is no jump
    // (the re-stamp was never the boat's, nor the start of that second, nor one of its fixes:
    // once whole seconds hold five again, their steps give the boat's speed).
    auto lat = [&](int ms) { return 57.0 + 5.0 * ms / 1000.0 / kMetresPerDegree; };
    live::FixTiming timing;
    auto take = [&](int positionMs, int ms) {
        return timing.Take(TimedFix(lat(positionMs), 11.0, 5000 + ms), kNoon + ms / 1000 * 1000);
    };
    for (int ms = 0; ms < 3000; ms += 200) {
        take(ms, ms);
        take(ms, ms + 100);
    }
    EXPECT_TRUE(take(2800, 12000).longGap); // the position before the silence again
    EXPECT_TRUE(take(12000, 12050).longGap);
    double speed = -1.0;
    for (int ms = 12200; ms <= 19000; ms += 200) {
        EXPECT_TRUE(take(ms - 200, ms - 100).repeat) << ms;
        const live::FixVerdict v = take(ms, ms);
        EXPECT_FALSE(v.jump) << ms;
        EXPECT_FALSE(v.longGap) << ms;
        EXPECT_FALSE(v.restartFrom.has_value()) << ms;
        if (v.velocity) speed = std::hypot(v.velocity->east, v.velocity->north);
        // A start after a silence keeps what waits until the track from it outlasts a glitch.
        if (ms == 14000) {
            EXPECT_EQ(timing.WaitingAtFlush(5000 + 14100, false), live::FixTiming::Waiting::Keep);
        }
    }
    EXPECT_EQ(timing.WaitingAtFlush(5000 + 19100, false), live::FixTiming::Waiting::Place);
    EXPECT_NEAR(speed, 5.0, 0.1);
}

TEST(FixTiming, WithoutTimesAPauseEndingInABurstOfOtherLinesIsNoPauseInTheBeat) {
    // No times, one fix a second, the boat lying still: a burst holds the line back 1.5 s, and
    // hands the last position over with a depth line read just before it (the burst's lines
    // come one after another, a depth between two fixes). That was the line's pause, not the
    // receiver's: the count goes on and the boat is at rest. The same position read alone after
    // such a pause starts the count again.
    auto lat = [&](int ms) { return 57.0 + 3.0 * std::min(ms, 2000) / 1000.0 / kMetresPerDegree; };
    for (const bool depthBefore : {true, false}) {
        SCOPED_TRACE(depthBefore ? "a depth read right before it" : "read alone");
        live::FixTiming timing;
        auto take = [&](int ms) { return timing.Take(TimedFix(lat(ms), 11.0, 5000 + ms), -1); };
        for (int ms = 0; ms <= 2000; ms += 1000) take(ms);
        EXPECT_TRUE(take(2300).repeat);
        if (depthBefore) timing.NoteLine(5000 + 3796);
        const live::FixVerdict v = take(3800);
        EXPECT_EQ(v.rest, depthBefore);
        EXPECT_EQ(v.repeat, !depthBefore);
    }
}

TEST(FixTiming, TwoJumpsAgreeOnlyWithinTheirSecondsReachAndWithoutTheRestBetween) {
    // Whole-second stamps, four fixes a second, the boat at rest. A fix 1 km off is refused;
    // a second one of the same second, 3 m from it, goes on with it: a run held as a glitch
    // may be, which starts the track at its first fix once it outlasts a glitch. Not where the
    // receiver sent the rest's position again between the two (the boat lies where it did) or
    // the second lies farther than a boat goes within that second, or than a boat that lay
    // still gathers speed to go (two far-off fixes near each other by chance): then the second
    // starts a run of its own.
    const double still = 57.0;
    const double off = still + 1000.0 / kMetresPerDegree;
    struct Case {
        const char* what;
        bool restBetween;
        double metres; //!< from the first jump to the second
        bool agree;
        bool stamped = true;
    };
    const Case cases[] = {
        {"nothing between", false, 3.0, true},
        {"the rest's position between", true, 3.0, false},
        {"60 m apart within one second", false, 60.0, false},
        {"20 m apart within one second, the boat still a second before", false, 20.0, false},
        {"no times, 3 m apart read 250 ms apart", false, 3.0, true, false},
        {"no times, 20 m apart read 250 ms apart", false, 20.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](double latitude, int ms) {
            return timing.Take(TimedFix(latitude, 11.0, 5000 + ms),
                               c.stamped ? kNoon + ms / 1000 * 1000 : -1);
        };
        bool rested = false;
        for (int ms = 0; ms <= 4000; ms += 250) rested = take(still, ms).rest || rested;
        EXPECT_TRUE(rested);
        EXPECT_TRUE(take(off, 4250).jump);
        if (c.restBetween) {
            EXPECT_TRUE(take(still, 4260).repeat);
        }
        const double there = off + c.metres / kMetresPerDegree;
        const live::FixVerdict second = take(there, 4500);
        EXPECT_TRUE(second.jump);
        EXPECT_FALSE(second.restartFrom.has_value());
        // The receiver goes on sending that position past a glitch's length.
        live::FixVerdict last;
        int ms = 4750;
        for (; ms <= 4500 + live::FixTiming::kGlitchMs + 500 && !last.restartFrom; ms += 250)
            last = take(there, ms);
        ASSERT_TRUE(last.restartFrom.has_value());
        // Held as long as a glitch lasts, by the stamps (or the reads) of the run's first fix.
        const int lastMs = ms - 250;
        EXPECT_GE(c.stamped ? lastMs / 1000 * 1000 - 4000 : lastMs - (c.agree ? 4250 : 4500),
                  live::FixTiming::kGlitchMs);
        EXPECT_NEAR(last.restartFrom->lat, c.agree ? off : there, 1e-9);
    }
}

TEST(FixTiming, AWholeSecondClockStepBackIsLearntPastAndSpeedsComeBack) {
    // A boat at 3 m/s north, fixes read as sent, stamped to the whole second; at 10 s the
    // receiver's clock steps back a second (a correction), so that one second's time is sent
    // for two seconds, or (stepping between two fixes) a time goes back. What the link learnt
    // of its seconds before does not hold after it: the boat's speed comes back within a few
    // seconds, and every speed given is the boat's.
    auto lat = [&](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    struct Case {
        const char* what;
        int fixMs;
        int stepAtMs; //!< the clock runs a second behind from the fix taken here on
        std::vector<int> lostMs = {}; //!< the receiver sent no fix of these moments
        int stillFromMs = -1, stillToMs = -1; //!< the boat lies still over this span
        int lateMs = -1;     //!< the fix of this moment is read late
        int lateByMs = 500;  //!< by this much
    };
    const Case cases[] = {
        {"five a second, the step at a second's start: that time held for two seconds", 200, 10000},
        {"one a second: the doubled second holds two fixes", 1000, 10000},
        {"five a second, the step between two fixes: the time goes back", 200, 10400},
        {"two a second, the step at a second's start", 500, 10000},
        {"one a second, a fix lost right before the step and every few seconds after it: the "
         "doubled second read a second long",
         1000, 10000, {8000, 15000, 21000, 27000}},
        {"one a second, the step as the boat stops: it lies still through the doubled second",
         1000, 10000, {}, 10000, 16000},
        {"one a second, fixes lost as before and the one before the step read half a second "
         "late: its way tells",
         1000, 10000, {8000, 15000, 21000, 27000}, -1, -1, 9000},
        {"one a second, the doubled second's fix lost and the next read late in a burst: only "
         "the way tells the second the clock went back",
         1000, 10000, {10000}, -1, -1, 11000, 1500},
        {"one a second, the step inside a silence and the first fix after it read late: the pair "
         "across it, stamped four seconds, is a second's way longer",
         1000, 10000, {9000, 10000, 11000, 12000}, -1, -1, 13000, 1300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        int lastSpeedMs = -1, lastIntervalMs = -1;
        bool wrong = false;
        for (int ms = 0; ms <= 30000; ms += c.fixMs) {
            if (std::count(c.lostMs.begin(), c.lostMs.end(), ms)) continue;
            const int clock = ms >= c.stepAtMs ? ms - 1000 : ms;
            const int still = c.stillFromMs < 0 || ms < c.stillFromMs
                                  ? 0
                                  : std::min(ms, c.stillToMs) - c.stillFromMs;
            const live::FixVerdict v =
                timing.Take(TimedFix(lat(ms - still), 11.0,
                                     5000 + static_cast<int32_t>(ms) +
                                         (ms == c.lateMs ? c.lateByMs : 0)),
                            kNoon + clock / 1000 * 1000);
            EXPECT_FALSE(v.jump) << ms;
            EXPECT_TRUE(!v.repeat || (ms > c.stillFromMs && ms <= c.stillToMs)) << ms;
            if (v.intervalMs > 0) lastIntervalMs = ms;
            if (!v.velocity) continue;
            lastSpeedMs = ms;
            const bool moving = c.stillFromMs < 0 || ms <= c.stillFromMs || ms > c.stillToMs + 1000;
            if (moving && std::fabs(v.velocity->north - 3.0) > 0.3) {
                wrong = true;
                ADD_FAILURE() << "speed " << v.velocity->north << " at " << ms;
            }
        }
        EXPECT_FALSE(wrong);
        EXPECT_EQ(lastSpeedMs, 30000) << "no speed since " << lastSpeedMs;
        // And the stamps time the pairs again: the depths between are placed by their reads.
        EXPECT_EQ(lastIntervalMs, 30000) << "no interval since " << lastIntervalMs;
    }
}

TEST(FixTiming, AFineStampsTimeSentAgainAtAnotherPositionTimesTheStepsAfterItFromThere) {
    // A boat at 3 m/s north, two fixes a second stamped to the hundredth, read as sent but for
    // a burst that holds those of 5.5 s and 6 s back to 6.97 s. At 6.35 s the receiver's clock
    // steps back a second; the fix of 6.5 s is lost, so that the one of 7 s comes under the time
    // the one of 6 s had. Fractions of a second give no two fixes one time: the step from it to
    // the next fix is timed from it, not from the fix of 6 s (read as far from the next as
    // stamped, at three times the boat's speed), and every speed given is the boat's.
    const int speeds = SpeedsOfABoatAtThreeNorth(
        0, 12000, 500,
        [](int ms) { return ms == 6500 ? -1 : ms == 5500 ? 6968 : ms == 6000 ? 6977 : ms; },
        [](int ms) { return ms >= 6350 ? ms - 1000 : ms; });
    EXPECT_GT(speeds, 15);
}

TEST(FixTiming, AWholeSecondsFirstFixRefusedAsAJumpLeavesThatSecondUntimed) {
    // A boat at 3 m/s north, fixes read as sent, stamped to the whole second; the first fix
    // of a second lies far off and is refused. The fix after it shares its time but was taken
    // later: no step is timed from it as if it started its second, nor to it.
    auto lat = [&](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    struct Case {
        const char* what;
        int fixMs;
        std::vector<int> refused; //!< the fixes taken at these times lie 800 m off
        std::vector<int> missing; //!< and these never came
    };
    const Case cases[] = {
        {"two a second, the link's second second", 500, {1000}, {}},
        {"two a second, the link's first second held one fix", 500, {1000}, {500}},
        {"two a second, the link's seconds held one fix each before", 500, {2000}, {500, 1500}},
        {"two a second, a second that held one fix before", 500, {4000}, {3500}},
        {"two a second, and the next second's first fix never came", 500, {1000}, {500, 2000}},
        {"two a second, later seconds", 500, {3000, 5000, 8000}, {}},
        {"four a second", 250, {3000, 6000}, {}},
        {"four a second, the second before held one fix", 250, {4000}, {3250, 3500, 3750}},
        {"one a second", 1000, {4000}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        int speeds = 0;
        for (int ms = 0; ms <= 12000; ms += c.fixMs) {
            if (std::find(c.missing.begin(), c.missing.end(), ms) != c.missing.end()) continue;
            const bool off =
                std::find(c.refused.begin(), c.refused.end(), ms) != c.refused.end();
            const live::FixVerdict v =
                timing.Take(TimedFix(lat(ms) + (off ? 800.0 / kMetresPerDegree : 0.0), 11.0,
                                     5000 + static_cast<int32_t>(ms)),
                            kNoon + ms / 1000 * 1000);
            EXPECT_EQ(v.jump, off) << ms;
            if (!v.velocity) continue;
            ++speeds;
            EXPECT_NEAR(v.velocity->north, 3.0, 0.3) << ms;
        }
        EXPECT_GT(speeds, 0);
    }
}

TEST(FixTiming,
     AWholeSecondsFirstFixRefusedAsAJumpLeavesThatSecondUntimedThoughTheLastPositionCameAgain) {
    // A boat at 3 m/s north, two fixes a second stamped to the whole second; the first fix of a
    // second lies far off and is refused, and a multiplexer re-stamps the last new fix's
    // position with that second's time right after it. The re-stamp leaves the refused fix
    // nothing to agree with, but the fix after it, of the refused fix's time, still did not
    // start its second: nothing is timed from it as if it had. The link's first seconds held
    // one fix each, and the second before the refused fix was read over longer than its fixes
    // take: the link learns its seconds again.
    auto lat = [&](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    struct Sent {
        int takenMs; //!< where the boat was; the re-stamp repeats a fix's
        int utcMs;   //!< from kNoon
        int tick;
        bool off = false; //!< 800 m off: refused
    };
    std::vector<Sent> sent = {{0, 0, 0},          {1000, 1000, 470, true}, {1500, 1000, 1188},
                              {2000, 2000, 1337}, {2500, 2000, 2442},      {3000, 3000, 2448, true},
                              {2500, 3000, 2449}, {3500, 3000, 2772},      {4000, 4000, 3847},
                              {4500, 4000, 3853}};
    // Then two fixes a second, read as sent.
    for (int ms = 5000; ms <= 15000; ms += 500) sent.push_back({ms, ms / 1000 * 1000, ms});
    live::FixTiming timing;
    int speeds = 0;
    for (const Sent& s : sent) {
        const live::FixVerdict v =
            timing.Take(TimedFix(lat(s.takenMs) + (s.off ? 800.0 / kMetresPerDegree : 0.0), 11.0,
                                 5000 + s.tick),
                        kNoon + s.utcMs);
        EXPECT_EQ(v.jump, s.off) << s.tick;
        if (!v.velocity) continue;
        ++speeds;
        EXPECT_NEAR(v.velocity->north, 3.0, 0.3) << s.tick;
    }
    EXPECT_GT(speeds, 0);
}

TEST(FixTiming, AOneASecondFixReadLateInABurstLeavesTheNextPairTimed) {
    // A boat at 3 m/s north, one fix a second stamped to the whole second; a burst reads the
    // fix of second 6 late, the fix after it comes on time. The reads of that pair lie closer
    // than their stamps, yet the positions agree with the stamps and the boat's last speed:
    // the pair is timed by its stamps, and the depths between them are moved by the latency
    // along a step of a second.
    auto lat = [&](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    for (const int lateMs : {300, 600, 900}) {
        SCOPED_TRACE(lateMs);
        live::FixTiming timing;
        for (int ms = 0; ms <= 10000; ms += 1000) {
            const int32_t tick = 5000 + ms + (ms == 6000 ? lateMs : 0);
            const live::FixVerdict v = timing.Take(TimedFix(lat(ms), 11.0, tick), kNoon + ms);
            if (ms < 2000) continue; // the link's first second, and the pair it starts
            ASSERT_TRUE(v.velocity.has_value()) << ms;
            EXPECT_NEAR(v.velocity->north, 3.0, 0.1) << ms;
            EXPECT_EQ(v.intervalMs, 1000) << ms;
        }
    }
}

TEST(FixTiming, AFixReadRightAfterOneHeldBackKeepsTimeWhereItWasReadAsLateAsTheLinksLeast) {
    // A boat at 3 m/s north, four fixes a second stamped to the hundredth, each read 5 ms after
    // it was taken. A burst holds the fix of 5.00 s back: it is read 15 ms before the one of
    // 5.25 s. Was that one read on time? Its read lies as late after its stamp as the link's
    // least: the pair it starts keeps time, and the depths between are placed by their reads.
    // Where the burst held both back, the second is read later than the link's least: its pair
    // does not keep time, though read as far apart as stamped.
    auto lat = [&](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    struct Case {
        const char* what;
        int heldTo5000, heldTo5250; //!< the reads [ms] of the fixes of 5.00 s and 5.25 s
        bool keepsTime;             //!< the pair from 5.25 s to 5.50 s
    };
    const Case cases[] = {
        {"only the first held back", 5240, 5255, true},
        {"both held back, the next fix late too", 5400, 5410, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        for (int ms = 0; ms <= 6000; ms += 250) {
            int read = ms + 5;
            if (ms == 5000) read = c.heldTo5000;
            if (ms == 5250) read = c.heldTo5250;
            if (ms == 5500 && !c.keepsTime) read = c.heldTo5250 + 250;
            const live::FixVerdict v = timing.Take(TimedFix(lat(ms), 11.0, read), kNoon + ms);
            if (ms == 5500) {
                EXPECT_EQ(v.readsKeepTime, c.keepsTime);
            } else if (ms > 5750) {
                EXPECT_TRUE(v.readsKeepTime) << ms; // on time again
            }
        }
    }
}

TEST(FixTiming, APositionTheBoatMovedIntoIsAtRestOnlyWhenSentOnTwiceOneLineASecond) {
    // One fix a second stamped to the whole second, a boat at 1.2 m/s north. At second 4 the
    // receiver's fix is lost and a repeater sends the position of second 3 under the time of
    // second 4: one line again of a position the boat moved into looks like a boat that stopped
    // there, but the boat moved on, and the fix of second 5 is timed from second 3. A boat that
    // stops sends its position on: the second line again is the rest. A boat that crept into
    // its position (less than kStillMetres in its last second) lies at rest on the first.
    struct Case {
        const char* what;
        double lastStepMetres; //!< how far the boat went from second 2 to 3
        std::vector<int> again; //!< the position of second 3 again under these seconds
        std::vector<bool> rest; //!< each of them the boat at rest
    };
    const Case cases[] = {
        {"re-stamped once, the boat moving on", 1.2, {4}, {false}},
        {"the boat stopped", 1.2, {4, 5, 6}, {false, true, true}},
        {"the boat stopped, a second's line lost", 1.2, {4, 6}, {false, true}},
        {"the boat crept in", 0.3, {4, 5}, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        double metres = 0;
        auto take = [&](double m, int second) {
            return timing.Take(TimedFix(57.0 + m / kMetresPerDegree, 11.0, 5000 + second * 1000),
                               kNoon + second * 1000);
        };
        for (int s = 0; s <= 3; ++s) {
            metres += s == 0 ? 0.0 : (s == 3 ? c.lastStepMetres : 1.2);
            take(metres, s);
        }
        int second = 3;
        for (size_t i = 0; i < c.again.size(); ++i) {
            second = c.again[i];
            const live::FixVerdict v = take(metres, second);
            EXPECT_EQ(v.rest, c.rest[i]) << second;
            EXPECT_EQ(v.repeat, !c.rest[i]) << second;
        }
        if (!c.rest.back()) {
            // Moving on: the next second's fix is timed from the fix of second 3.
            const live::FixVerdict next = take(metres + 1.2 * (second + 1 - 3), second + 1);
            ASSERT_TRUE(next.velocity.has_value());
            EXPECT_NEAR(next.velocity->north, 1.2, 0.05);
            EXPECT_EQ(next.intervalMs, 1000 * (second + 1 - 3));
        }
    }
}

TEST(FixTiming, AVelocityOverFixesLostBetweenHoldsForNoLaterPair) {
    // One fix a second stamped to the whole second, the boat at 3 m/s; the fixes of seconds 6
    // to 8 never come, and the boat slows to 1 m/s meanwhile. The pair from 5 to 9 gives the
    // mean over the gap: it times the depths between them, but is no speed of the boat's at 9,
    // for the depths read after it or a pair that has none of its own.
    auto take = [&](live::FixTiming& timing, double metres, int second, int32_t tick) {
        return timing.Take(TimedFix(57.0 + metres / kMetresPerDegree, 11.0, tick),
                           kNoon + second * 1000);
    };
    for (const bool gap : {false, true}) {
        SCOPED_TRACE(gap ? "fixes lost" : "every second");
        live::FixTiming timing;
        double metres = 0;
        for (int s = 0; s <= 5; ++s) take(timing, metres += s == 0 ? 0 : 3.0, s, 5000 + s * 1000);
        int last = 5;
        if (gap) {
            last = 9;
            const live::FixVerdict v = take(timing, metres += 6.0, 9, 5000 + 9000);
            ASSERT_TRUE(v.velocity.has_value());
            EXPECT_NEAR(v.velocity->north, 1.5, 0.05);
        }
        EXPECT_EQ(timing.VelocityHoldsAtRead(5000 + last * 1000 + 500), !gap);
        // The same second again at another place: nothing times the pair.
        const live::FixVerdict same = take(timing, metres + 1.0, last, 5000 + last * 1000 + 500);
        EXPECT_FALSE(same.velocity.has_value());
        EXPECT_EQ(same.lastVelocityHolds, !gap);
    }
}

TEST(FixTiming, WholeSecondsTimeAPairByTheirStampsOnlyOnceTheLinkShowedOneFixASecond) {
    // A boat at 3 m/s north, fixes stamped to the whole second and read in bursts (the reads
    // tell nothing). A receiver sending two a second whose link began in the middle of a second
    // and lost the first fix of the next looks like one sending one a second: its fixes of 0.5
    // and 1.5 s, then 2.0 s. Only two whole seconds in a row holding one fix each, not counting
    // the link's first (read perhaps from its middle), show that a later second's fix is its
    // second's first.
    struct Case {
        const char* what;
        std::vector<int> fixesMs; //!< when the boat's fixes were taken
        int firstTimedMs;         //!< the first fix whose pair its stamps time; -1 none
    };
    const Case cases[] = {
        {"two a second, the link's first second read from its middle, a fix lost",
         {500, 1500, 2000}, -1},
        {"one a second", {0, 1000, 2000, 3000, 4000}, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        for (size_t i = 0; i < c.fixesMs.size(); ++i) {
            const int ms = c.fixesMs[i];
            // Bursts: two fixes read together, then 2.1 s later.
            const int32_t tick =
                5000 + static_cast<int32_t>(i / 2) * 2100 + static_cast<int32_t>(i % 2);
            const live::FixVerdict v =
                timing.Take(TimedFix(57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree, 11.0, tick),
                            kNoon + ms / 1000 * 1000);
            SCOPED_TRACE(ms);
            const bool timed = c.firstTimedMs >= 0 && ms >= c.firstTimedMs;
            EXPECT_EQ(v.velocity.has_value(), timed);
            if (timed) {
                EXPECT_NEAR(v.velocity->north, 3.0, 0.05);
                EXPECT_EQ(v.intervalMs, 1000);
            }
        }
    }
}

TEST(FixTiming, TheLastVelocityHoldsOnlyOverAPairNoLongerThanTheHold) {
    // Fixes without times, five a second read evenly: the reads time them, at 3 m/s. The next
    // fix comes read in a burst right after the last (nothing times that pair, the last
    // velocity holds for its depths), or 3 s later at a place the boat reached slowing down
    // (nothing times it either, and a velocity of 3 s before is no speed of the depths read in
    // between), or 1.9 s later and again 1.9 s after that, the boat gathering speed: each pair
    // within the hold, but the second ends 3.8 s after the velocity was given, and the boat's
    // speed by then is not the one it had (its depths lie up to that fix).
    struct Next {
        int readMs;
        double metres;
        bool holds;
    };
    struct Case {
        const char* what;
        std::vector<Next> next;
    };
    const Case cases[] = {
        {"read in a burst right after", {{4005, 12.6, true}}},
        {"read 3 s later", {{7000, 13.0, false}}},
        {"read 1.9 s later twice", {{5900, 18.5, true}, {7800, 26.0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        live::FixVerdict last;
        for (int ms = 0; ms <= 4000; ms += 200)
            last = timing.Take(
                TimedFix(57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree, 11.0, 5000 + ms), -1);
        ASSERT_TRUE(last.velocity.has_value());
        for (const Next& n : c.next) {
            SCOPED_TRACE(n.readMs);
            const live::FixVerdict next = timing.Take(
                TimedFix(57.0 + n.metres / kMetresPerDegree, 11.0, 5000 + n.readMs), -1);
            EXPECT_FALSE(next.velocity.has_value());
            EXPECT_FALSE(next.longGap || next.jump || next.repeat);
            EXPECT_EQ(next.lastVelocityHolds, n.holds);
        }
    }
}

TEST(FixTiming, APairLongerThanAFixStepFromABoatAtRestGivesOnlyAMeanNoSpeedOfItsDepths) {
    // One fix a second stamped to the hundredth; the boat lies still from 0 to 8 s, then moves
    // north at 2 m/s. Where the fixes of 5-7 s are lost, the pair from the rest at 4 s to 8.5 s
    // gives a mean of 0.2 m/s: when the boat moved off nobody knows, and most of the depths
    // read in it lay still. A pair of half a second from the rest gives the read-outs its speed,
    // but its depths none either: a receiver that stalled while the boat drifted on, all the
    // drift's way in that pair, sends the same lines.
    auto lat = [&](int ms) {
        return 57.0 + 2.0 * std::max(ms - 8000, 0) / 1000.0 / kMetresPerDegree;
    };
    for (const bool lost : {true, false}) {
        SCOPED_TRACE(lost ? "fixes of 5-7 s lost" : "none lost");
        live::FixTiming timing;
        bool restSeen = false;
        for (int ms = 0; ms <= 10500; ms += (ms < 8000 ? 1000 : 500)) {
            if (lost && ms > 4000 && ms < 8500) continue;
            const live::FixVerdict v =
                timing.Take(TimedFix(lat(ms), 11.0, 5000 + static_cast<int32_t>(ms)), kNoon + ms);
            restSeen = restSeen || v.rest;
            if (ms == 8500) {
                ASSERT_TRUE(restSeen);
                ASSERT_TRUE(v.velocity.has_value());
                EXPECT_TRUE(v.velocityOnlyMean);
                EXPECT_FALSE(timing.VelocityHoldsAtRead(5000 + ms + 100));
                if (!lost) {
                    EXPECT_NEAR(v.velocity->north, 2.0, 0.1);
                }
            } else if (ms > 8500) {
                EXPECT_FALSE(v.velocityOnlyMean) << ms;
            }
        }
    }
}

TEST(FixTiming, APairAcrossAStallGivesOnlyAMeanNoSpeedOfItsDepths) {
    // Five fixes a second stamped to the hundredth, the boat at 3 m/s north up to 2 s; then the
    // receiver sends that position on up to 5 s while the boat lies still and moves off again
    // at 3 m/s at 3.5 s. The pair from the fix before the stall to the first after it gives a
    // mean of 1.5 m/s, the speed of none of its depths: a boat that kept its way and one that
    // lay still and moved off send the same lines. The speed over ground sent with the stall's
    // lines (the speed of its start) tells the stall at once; without it the stall looks like a
    // rest until the fix after it shows a move no boat makes from rest.
    auto north = [](int ms) {
        return 3.0 * (std::min(ms, 2000) + std::max(ms - 3500, 0)) / 1000.0;
    };
    for (const bool sog : {true, false}) {
        SCOPED_TRACE(sog ? "the speed over ground tells the stall" : "nothing tells it");
        live::FixTiming timing;
        auto take = [&](int ms, double metres) {
            if (sog) timing.NoteGroundSpeed(3.0, 0.0, 5000 + ms, kNoon + ms);
            return timing.Take(TimedFix(57.0 + metres / kMetresPerDegree, 11.0, 5000 + ms),
                               kNoon + ms);
        };
        for (int ms = 0; ms < 5000; ms += 200) take(ms, north(std::min(ms, 2000)));
        const live::FixVerdict end = take(5000, north(5000));
        EXPECT_TRUE(end.stallEnded);
        ASSERT_TRUE(end.velocity.has_value()); // the read-outs' mean
        EXPECT_NEAR(end.velocity->north, 1.5, 0.05);
        EXPECT_TRUE(end.velocityOnlyMean);
        EXPECT_FALSE(timing.VelocityHoldsAtRead(5000 + 5100));
        // The pair after it is the boat's own again.
        const live::FixVerdict next = take(5200, north(5200));
        ASSERT_TRUE(next.velocity.has_value());
        EXPECT_FALSE(next.velocityOnlyMean);
        EXPECT_NEAR(next.velocity->north, 3.0, 0.05);
    }
}

TEST(FixTiming, APairWhoseFirstPositionWasSentOnGivesNoSpeedOfItsDepths) {
    // One fix every 2 s stamped to the hundredth, the boat going north at 2 m/s up to the fix at
    // 4 s and lying still there; it moves off at 7 s and lies 1 m on by 8 s. The receiver sends
    // the position of 4 s once more at 6 s: the boat lay there then, as far as the receiver
    // tells (a stall or a repeater sends the same line while it goes on). The pair from 4 s to
    // 8 s gives the read-outs a mean of 0.25 m/s, the speed of none of its depths: when the boat
    // moved off nobody knows. With the fix of 6 s lost, nothing said the boat lay there: the pair
    // is timed as any.
    auto north = [](int ms) {
        return ms <= 4000 ? 2.0 * ms / 1000.0 : 8.0 + (ms >= 8000 ? 1.0 : 0.0);
    };
    for (const bool sentOn : {true, false}) {
        SCOPED_TRACE(sentOn ? "the position of 4 s sent on at 6 s" : "the fix of 6 s lost");
        live::FixTiming timing;
        auto take = [&](int ms, double metres) {
            return timing.Take(TimedFix(57.0 + metres / kMetresPerDegree, 11.0, 5000 + ms),
                               kNoon + ms);
        };
        for (int ms = 0; ms <= 4000; ms += 2000) take(ms, north(ms));
        if (sentOn) {
            const live::FixVerdict again = take(6000, north(4000));
            ASSERT_TRUE(again.repeat);
        }
        const live::FixVerdict moved = take(8000, north(8000));
        ASSERT_FALSE(moved.jump || moved.repeat || moved.longGap);
        ASSERT_TRUE(moved.velocity.has_value()); // the read-outs' mean
        EXPECT_NEAR(moved.velocity->north, 0.25, 0.05);
        EXPECT_EQ(moved.velocityFromSentOn, sentOn);
    }
}

TEST(FixTiming, AMoveFromARestTheBoatCameToReachedOnlyByGatheringIsAJumpNoStallEnd) {
    // Fixes stamped to the hundredth, the boat going north. Then the receiver sends one position
    // from 4 s on. A stall is the receiver's position sent on while the boat goes on: where the
    // boat was under way at the fix before (1 m/s) and gathered speed in the stall, the fix at
    // 9 s, further than its speed there takes it, ends the stall. Where the boat came to rest
    // (slowing at 1 m/s² to nought at 4 s), as its positions showed (four fixes a second, the
    // last step a few centimetres) or the receiver's speed over ground beside the fix (one fix a
    // second, the last step still half a metre), nothing went on: a fix 25 m east at 9 s, which
    // the track before reaches only as a boat gathers speed, is a jump, and the rest's position
    // again after it is the rest still.
    struct Case {
        const char* delivery;
        int periodMs;
        bool cameToRest;
        bool groundSpeed; //!< the receiver's speed over ground with each fix
        double eastMetres; //!< the fix at 9 s, east of the rest
        bool stall;
    };
    const Case cases[] = {
        {"under way, gathering in the stall", 250, false, false, 0.0, true},
        {"come to rest as the positions show, a glitch off it", 250, true, false, 25.0, false},
        {"come to rest as the speed over ground tells, a glitch off it", 1000, true, true, 25.0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delivery);
        // Under way: 1 m/s up to 4 s, then 1 m/s gathering 2 m/s² from 4 s (29 m by 9 s).
        // Come to rest: 2 m/s slowing at 1 m/s² from 2 s, at rest from 4 s.
        auto north = [&](int ms) {
            const double s = ms / 1000.0;
            if (!c.cameToRest) return s + (s > 4.0 ? (s - 4.0) * (s - 4.0) : 0.0);
            const double slowing = std::clamp(s - 2.0, 0.0, 2.0);
            return 2.0 * std::min(s, 2.0) + 2.0 * slowing - 0.5 * slowing * slowing;
        };
        auto speed = [&](int ms) { return 2.0 - std::clamp(ms / 1000.0 - 2.0, 0.0, 2.0); };
        const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
        live::FixTiming timing;
        auto take = [&](int ms, double northMetres, double eastMetres = 0.0) {
            if (c.groundSpeed)
                timing.NoteGroundSpeed(speed(std::min(ms, 4000)), 0.0,
                                       static_cast<uint32_t>(5000 + ms), kNoon + ms);
            return timing.Take(TimedFix(57.0 + northMetres / kMetresPerDegree,
                                        11.0 + eastMetres / eastDegree, 5000 + ms),
                               kNoon + ms);
        };
        bool rest = false;
        for (int ms = 0; ms < 9000; ms += c.periodMs)
            rest = take(ms, north(std::min(ms, 4000))).rest || rest;
        ASSERT_TRUE(rest);
        const live::FixVerdict end =
            take(9000, c.cameToRest ? north(4000) : north(9000), c.eastMetres);
        EXPECT_EQ(end.stallEnded, c.stall);
        EXPECT_EQ(end.jump, !c.stall);
        if (c.stall) continue;
        for (int ms = 9000 + c.periodMs; ms <= 9000 + 3 * c.periodMs; ms += c.periodMs) {
            const live::FixVerdict again = take(ms, north(4000));
            EXPECT_TRUE(again.repeat || again.rest) << ms;
            EXPECT_FALSE(again.jump || again.stallEnded || again.restEnded) << ms;
        }
    }
}

TEST(FixTiming, FixesOfOneSecondReadAReceiversPeriodApartTellHowManyASecondHolds) {
    // A boat at 3 m/s north, five fixes a second stamped to the whole second and read as sent,
    // but for second 1, held back and read together at its end. The first whole seconds each
    // lose a fix: the first fix of second 1, the last of second 2, so both hold four. Their first
    // fixes lie 800 ms apart under times a second apart: taken for a link sending four a second,
    // the step gave 0.8 times the boat's speed. Fixes of one second read 200 ms apart twice in
    // a row say five fit in it: no step is timed until whole seconds hold five, and every speed
    // given is the boat's. The link's first second is read from its middle.
    const int speeds = SpeedsOfABoatAtThreeNorth(
        400, 8000, 200,
        [](int ms) {
            if (ms == 1000 || ms == 2800) return -1;
            return ms > 1000 && ms < 2000 ? 1803 + (ms - 1200) / 200 * 2 : ms;
        },
        [](int ms) { return ms / 1000 * 1000; });
    EXPECT_GT(speeds, 0);
}

TEST(FixTiming, AFixNeverSentInsideASecondShowsAsADoubleStepAndItsSecondTimesNothing) {
    // A boat at 3 m/s north, five fixes a second stamped to the whole second, each second's
    // read together at its end (a link that buffers a second). The receiver never sent the third
    // fix of second 0, the fourth of second 1 nor the first of second 2: all three hold four,
    // as a link sending four a second would. Taken so, the step from second 1's first fix to
    // second 2's (its second, really) gave 1.2 times the boat's speed. A fix never sent leaves
    // a step twice as long as the others: such a second times nothing, and every speed given is
    // the boat's.
    const int speeds = SpeedsOfABoatAtThreeNorth(
        0, 8000, 200,
        [](int ms) {
            if (ms == 400 || ms == 1600 || ms == 2000) return -1;
            return ms / 1000 * 1000 + 950 + ms % 1000 / 200;
        },
        [](int ms) { return ms / 1000 * 1000; });
    EXPECT_GT(speeds, 0);
}

TEST(FixTiming, AWholeSecondFixReadLessThanHalfASecondLateIsTimedByItsStamps) {
    // One fix a second stamped to the whole second, read as sent. The boat goes 1.5 m/s, loses
    // the fix of second 5 as it speeds up to 3 m/s (the pair over it gives the mean, 2.625 m/s),
    // and the fix of second 7 is read 200 ms late. Whole seconds step by a second: reads 200 ms
    // off the stamps are a fix read late, not a clock; held against the mean, the reads seemed
    // to time the way better, no speed was given and the mean was held for the boat at 3 m/s.
    live::FixTiming timing;
    const double metres[] = {0, 1.5, 3.0, 4.5, 6.0, -1, 11.25, 14.25, 17.25};
    for (int k = 0; k < 9; ++k) {
        if (metres[k] < 0) continue;
        const live::FixVerdict v = timing.Take(TimedFix(57.0 + metres[k] / kMetresPerDegree, 11.0,
                                                        5000 + 1000 * k + (k == 7 ? 200 : 0)),
                                               kNoon + 1000 * k);
        SCOPED_TRACE(k);
        if (k < 7) continue;
        ASSERT_TRUE(v.velocity.has_value());
        EXPECT_NEAR(v.velocity->north, 3.0, 0.05);
    }
}

TEST(FixTiming, APairFromARestReadLongerThanAFixStepGivesOnlyAMeanThoughItsStampsSayASecond) {
    // One fix a second stamped to the whole second, read as sent (the fix of 9 s 50 ms late).
    // The boat goes north at 1 m/s, lies still from 3 s and moves off at 8.5 s; the receiver's
    // clock steps back a second at 8 s, so the fix of 8 s comes under the time of 7 s at the
    // rest's position (no new fix). The pair from the rest at 7 s to the fix of 9 s is a second
    // by its stamps and two by its reads: when the boat moved off is unknown, and its mean is
    // no speed of the depths read in it.
    auto metres = [](int ms) {
        return 1.0 * std::min(ms, 3000) / 1000.0 + 1.0 * std::max(ms - 8500, 0) / 1000.0;
    };
    live::FixTiming timing;
    bool restSeen = false;
    for (int ms = 0; ms <= 9000; ms += 1000) {
        const live::FixVerdict v = timing.Take(
            TimedFix(57.0 + metres(ms) / kMetresPerDegree, 11.0,
                     5000 + static_cast<int32_t>(ms) + (ms == 9000 ? 50 : 0)),
            kNoon + (ms < 8000 ? ms : ms - 1000));
        restSeen = restSeen || v.rest;
        if (ms == 9000) {
            ASSERT_TRUE(restSeen);
            ASSERT_TRUE(v.velocity.has_value());
            EXPECT_TRUE(v.velocityOnlyMean);
        }
    }
}

TEST(FixTiming, ASecondsTimeSentLongerThanASecondHoldsNoLastVelocity) {
    // Four fixes a second stamped to the whole second, read as sent; the boat goes north at
    // 3 m/s. The fix of 8.5 s is lost, so the seconds before 9 s are no two alike; at 10 s the
    // receiver's clock steps back a second and the time of 9 s is sent for two seconds. Once
    // that second's fixes were read over a second and a half, its stamps tell less time than
    // went by: the velocity given at 8 s, a second before by the stamps, does not hold for them.
    live::FixTiming timing;
    bool velocitySeen = false;
    for (int ms = 0; ms < 12000; ms += 250) {
        if (ms == 8500) continue;
        const int clock = ms >= 10000 ? ms - 1000 : ms;
        const live::FixVerdict v =
            timing.Take(TimedFix(57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree, 11.0,
                                 5000 + static_cast<int32_t>(ms)),
                        kNoon + clock / 1000 * 1000);
        velocitySeen = velocitySeen || (v.velocity && ms >= 7000);
        if (ms >= 10500 && ms < 11000) {
            EXPECT_FALSE(v.lastVelocityHolds) << ms;
        }
    }
    EXPECT_TRUE(velocitySeen);
}

TEST(FixTiming, ATrackStartedAnewAtARefusedFixTimesItsFirstPairByItsStamps) {
    // Fixes read as sent; the boat goes north at 3 m/s. After a silence the first fix is a jump
    // 90 m off (within what the boat reaches in the silence), which starts the track; the next
    // is refused from it, and those after agree with the refused one: the track starts anew
    // there once they outlast a glitch. What the link's stamps are stays: the pair from the
    // refused fix is timed by its stamps.
    struct Case {
        const char* what;
        int stepMs;
        int jumpMs;
    };
    const Case cases[] = {
        // The refused fix came under a later time than the fix before it, as a second's first
        // does, and the pair was read as far apart as stamped.
        {"one a second, stamped to the whole second", 1000, 10000},
        // Its own stamp has no fraction: the link's others had.
        {"five a second, stamped to the hundredth, the refused fix at a whole second", 200, 9800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int ms, double metres) {
            return timing.Take(TimedFix(57.0 + metres / kMetresPerDegree, 11.0,
                                        5000 + static_cast<int32_t>(ms)),
                               kNoon + ms);
        };
        for (int ms = 0; ms <= 2000; ms += c.stepMs) take(ms, 3.0 * ms / 1000.0);
        EXPECT_TRUE(take(c.jumpMs, 3.0 * c.jumpMs / 1000.0 + 90.0).longGap);
        EXPECT_TRUE(take(c.jumpMs + c.stepMs, 3.0 * (c.jumpMs + c.stepMs) / 1000.0).jump);
        live::FixVerdict v;
        for (int ms = c.jumpMs + 2 * c.stepMs;
             ms <= c.jumpMs + c.stepMs + live::FixTiming::kGlitchMs && !v.restartFrom;
             ms += c.stepMs)
            v = take(ms, 3.0 * ms / 1000.0);
        ASSERT_TRUE(v.restartFrom.has_value());
        // The first pair from the refused fix: the first taken along the run, else this one.
        const live::FixVerdict& first = v.replayed.empty() ? v : v.replayed.front().verdict;
        ASSERT_TRUE(first.velocity.has_value());
        EXPECT_NEAR(first.velocity->north, 3.0, 0.05);
        EXPECT_EQ(first.intervalMs, c.stepMs);
    }
}

TEST(FixTiming, AWholeSecondFixReadRightAfterOneHeldBackKeepsTimeBeforeItsSecondsWereSeenWhole) {
    // A boat at 3 m/s north, one fix a second stamped to the whole second, each read 5 ms after
    // it was taken; a sentence of the link is lost before every other fix (a spoiled depth), so
    // no two whole seconds in a row were seen whole. A burst holds the fix of 5 s back to 5.970
    // s: the fix of 6 s, read 35 ms after it, lies as late after its stamp as the link's least
    // (no two of its fixes ever shared a time: each stamp tells when its fix was taken), and the
    // pair it starts keeps time.
    live::FixTiming timing;
    for (int ms = 0; ms <= 8000; ms += 1000) {
        const int read = ms == 5000 ? 5970 : ms + 5;
        const live::FixVerdict v =
            timing.Take(TimedFix(57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree, 11.0, 5000 + read),
                        kNoon + ms, ms / 1000 % 2 == 1);
        if (ms == 7000) {
            EXPECT_TRUE(v.readsKeepTime);
            ASSERT_TRUE(v.velocity.has_value());
            EXPECT_NEAR(v.velocity->north, 3.0, 0.05);
        }
    }
}

TEST(FixTiming, ALinksFirstThreeReadsTellItsDelayWhereTwoLieAtTheLeast) {
    // One fix a second stamped to the whole second, read as sent, but the link's second fix:
    // a burst holds it back to 36 ms before the third. The first and the third were read as
    // late after their stamps, two of the link's three reads: its delay. The third was read on
    // time, and the pair it starts keeps time.
    live::FixTiming timing;
    for (int k = 0; k <= 3; ++k) {
        const int read = k == 1 ? 1964 : 1000 * k;
        const live::FixVerdict v = timing.Take(
            TimedFix(57.0 + 3.0 * k / kMetresPerDegree, 11.0, 5000 + read), kNoon + 1000 * k);
        if (k == 3) {
            EXPECT_TRUE(v.readsKeepTime);
        }
    }
}

TEST(FixTiming, TheBoatMayHaveSlowedSinceTheMiddleOfTheLastPairAsHardAsABoatCan) {
    // One fix a second stamped with fractions, read as taken, the boat running north: how far
    // it went since the fix before. Whether it kept, gathered or shed speed over the pairs, none
    // tells how it went on after the last: it may have slowed from that pair's middle as hard as
    // a boat can.
    struct Step {
        int ms;
        double metres;
    };
    const Step steps[] = {
        {1000, 4.0}, {2000, 3.0}, {3000, 2.0}, // slowing by 1 m/s each second
        {4000, 2.5}, {6000, 3.0},              // gathering speed; a fix lost, its pair 2 s long
    };
    live::FixTiming timing;
    timing.Take(TimedFix(57.0, 11.0, 5000), kNoon + 250);
    EXPECT_FALSE(timing.SlowingAtLastVelocity().has_value()); // no pair yet
    double north = 0.0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.ms);
        north += s.metres;
        const live::FixVerdict v =
            timing.Take(TimedFix(57.0 + north / kMetresPerDegree, 11.0, 5000 + s.ms),
                        kNoon + 250 + s.ms);
        ASSERT_TRUE(v.velocity.has_value());
        const auto slowing = timing.SlowingAtLastVelocity();
        ASSERT_TRUE(slowing.has_value());
        EXPECT_EQ(slowing->mps2, live::FixTiming::kGatherMps2);
        EXPECT_EQ(slowing->spanMs, s.ms == 6000 ? 2000 : 1000);
    }
}

TEST(FixTiming, AFixFarFromWhereTheReceiverLastSentTheBoatIsAJumpThoughTheLastNewFixIsOld) {
    // Whole-second stamps, 5 fixes a second: the boat stops at 2 s and lies still, and a jump
    // some 800 m off in each second keeps its rest from being told. At 9.2 s a fix 300 m off: from
    // the last new fix, 7 s before, a fast boat could have gone there; from where the receiver
    // said the boat lay 200 ms before, none.
    auto lat = [&](int ms) { return 57.0 + 3.0 * std::min(ms, 2000) / 1000.0 / kMetresPerDegree; };
    live::FixTiming timing;
    auto take = [&](int ms, double offMetres = 0.0) {
        return timing.Take(TimedFix(lat(ms) + offMetres / kMetresPerDegree, 11.0, 5000 + ms),
                           kNoon + ms / 1000 * 1000);
    };
    for (int ms = 0; ms <= 9000; ms += 200) {
        const bool jump = ms > 2000 && ms % 1000 == 400;
        const live::FixVerdict v = take(ms, jump ? 800.0 + ms / 100 : 0.0);
        EXPECT_FALSE(v.rest) << ms;
    }
    EXPECT_TRUE(take(9200, 300.0).jump);
}

TEST(FixTiming, WithoutTimesARefusedPositionSentOnThroughAPauseThatEndsInABurstKeepsItsCount) {
    // One fix a second without times, the boat at rest at 2 m north. After an 8 s silence a fix
    // 250 m off (within the top speed over the silence) starts the track; the rest's position
    // again cannot be reached from it and is
    // held as refused. Sent on, it starts the track there once it came for a rest's time: a
    // pause of 1.15 s before it, ended by a burst (a depth read 2 ms after it), was the
    // line's. Read alone after the pause, the count starts again there, and 250 ms on it has
    // not come for a rest's time.
    auto lat = [&](double metres) { return 57.0 + metres / kMetresPerDegree; };
    for (const bool burst : {true, false}) {
        SCOPED_TRACE(burst ? "the pause ends in a burst" : "a pause of the receiver");
        live::FixTiming timing;
        for (int ms = 0; ms <= 2000; ms += 1000)
            timing.Take(TimedFix(lat(ms / 1000.0), 11.0, 5000 + ms), -1);
        EXPECT_TRUE(timing.Take(TimedFix(lat(250.0), 11.0, 5000 + 10000), -1).longGap);
        EXPECT_TRUE(timing.Take(TimedFix(lat(2.0), 11.0, 5000 + 10500), -1).repeat);
        EXPECT_TRUE(timing.Take(TimedFix(lat(2.0), 11.0, 5000 + 11650), -1).repeat);
        if (burst) timing.NoteLine(5000 + 11652);
        const live::FixVerdict v = timing.Take(TimedFix(lat(2.0), 11.0, 5000 + 11900), -1);
        EXPECT_EQ(v.restartFrom.has_value(), burst);
    }
}

TEST(FixTiming, WithoutTimesTheReceiversPeriodAndTheTracksLastStepBoundWhereTheBoatGoes) {
    // Fixes without times from a receiver sending five a second, read at its pace for less than
    // the run that times them: no speed, but the period and the track's last step bound the
    // boat's reach. Each step: when the fix was taken (ms, -1 for a line off the boat), its read,
    // where it lies [m north, m east], and what the timing makes of it.
    enum Is { Fix, Jump, Repeat };
    struct Step {
        int read;
        double north, east;
        Is is;
    };
    struct Case {
        const char* what;
        double speed; //!< the boat's, north [m/s]
        std::vector<Step> steps;
    };
    auto onTrack = [](int ms, double speed) { return speed * ms / 1000.0; };
    std::vector<Case> cases;
    {
        // A glitch 18 m east for 800 ms: refused, its position sent on held with it; the
        // receiver back on the track is the boat's next fix, not the glitch's run going on.
        Case c{"a fixed glitch and the receiver back", 4.8, {}};
        for (int ms = 0; ms <= 1000; ms += 200) c.steps.push_back({ms, onTrack(ms, 4.8), 0.0, Fix});
        c.steps.push_back({1200, onTrack(1000, 4.8), 18.0, Jump});
        for (int ms = 1400; ms <= 1800; ms += 200)
            c.steps.push_back({ms, onTrack(1000, 4.8), 18.0, Repeat});
        c.steps.push_back({2000, onTrack(2000, 4.8), 0.0, Fix});
        cases.push_back(c);
    }
    {
        // The glitch's position sent on for 1.4 s: the run lay still there, and the receiver
        // back on the track is no move of it, though a boat gathering speed since its first
        // line could have gone so far.
        Case c{"a fixed glitch sent on and the receiver back", 4.8, {}};
        for (int ms = 0; ms <= 1000; ms += 200) c.steps.push_back({ms, onTrack(ms, 4.8), 0.0, Fix});
        c.steps.push_back({1200, onTrack(1000, 4.8), 15.0, Jump});
        for (int ms = 1400; ms <= 2600; ms += 200)
            c.steps.push_back({ms, onTrack(1000, 4.8), 15.0, Repeat});
        c.steps.push_back({2800, onTrack(2800, 4.8), 0.0, Fix});
        cases.push_back(c);
    }
    {
        // A glitch 10 m east moving with the boat, and a lone fix 2 km off among its fixes:
        // the run goes on past it, held though the track could reach it by gathering speed
        // since; the receiver back on the track ends it.
        Case c{"a moving glitch with a lone jump in it", 4.8, {}};
        for (int ms = 0; ms <= 1000; ms += 200) c.steps.push_back({ms, onTrack(ms, 4.8), 0.0, Fix});
        for (int ms = 1200; ms <= 2000; ms += 200)
            c.steps.push_back({ms, onTrack(ms, 4.8), 10.0, Jump});
        c.steps.push_back({2200, onTrack(2200, 4.8) + 1400.0, 1400.0, Jump});
        c.steps.push_back({2400, onTrack(2400, 4.8), 10.0, Jump});
        c.steps.push_back({2600, onTrack(2600, 4.8), 0.0, Fix});
        cases.push_back(c);
    }
    {
        // A link held the fix of 1.2 s back two seconds, then the receiver fell silent: the
        // next fix, read 1.1 s after it, was taken 3 s after it.
        Case c{"a fix held back before a silence", 4.0, {}};
        for (int ms = 0; ms <= 1000; ms += 200) c.steps.push_back({ms, onTrack(ms, 4.0), 0.0, Fix});
        c.steps.push_back({3200, onTrack(1200, 4.0), 0.0, Fix});
        c.steps.push_back({4300, onTrack(4200, 4.0), 0.0, Fix});
        cases.push_back(c);
    }
    {
        // A burst hands over two fixes, a line 2 km off and the fix after the next (never
        // sent) in one read: the line off the boat was a period of the receiver too.
        Case c{"a burst with a line off the boat between", 10.0, {}};
        for (int ms = 0; ms <= 1000; ms += 200) c.steps.push_back({ms, onTrack(ms, 10.0), 0.0, Fix});
        c.steps.push_back({3000, onTrack(1200, 10.0), 0.0, Fix});
        c.steps.push_back({3000, onTrack(1400, 10.0), 0.0, Fix});
        c.steps.push_back({3000, onTrack(1600, 10.0) + 1400.0, 1400.0, Jump});
        c.steps.push_back({3000, onTrack(2000, 10.0), 0.0, Fix});
        cases.push_back(c);
    }
    const double cosLat = std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        for (const Step& s : c.steps) {
            const live::FixVerdict v = timing.Take(
                TimedFix(57.0 + s.north / kMetresPerDegree,
                         11.0 + s.east / (kMetresPerDegree * cosLat), 5000 + s.read),
                -1);
            EXPECT_EQ(v.jump, s.is == Jump) << s.read;
            EXPECT_EQ(v.repeat, s.is == Repeat) << s.read;
            EXPECT_FALSE(v.velocity) << s.read; // nothing times the fixes
        }
    }
}

TEST(FixTiming, TheReceiversSpeedOverGroundTellsAStallAndARestAtOnce) {
    // Fixes 200 ms apart north at 3 m/s, each with the receiver's speed over ground read beside
    // it, the track from the link's first outlasting a glitch; then its last position sent on
    // under the running time.
    auto north = [](int ms, double mps) { return 57.0 + mps * ms / 1000.0 / kMetresPerDegree; };
    for (const double sog : {3.0, 0.05}) {
        SCOPED_TRACE(sog);
        live::FixTiming timing;
        for (int ms = -static_cast<int>(live::FixTiming::kGlitchMs); ms <= 2000; ms += 200) {
            timing.NoteGroundSpeed(3.0, 0.0, 5000 + ms, kNoon + ms);
            timing.Take(TimedFix(north(ms, 3.0), 11.0, 5000 + ms), kNoon + ms);
        }
        for (int ms = 2200; ms <= 4000; ms += 200) {
            // A stall re-sends the speed of its start; a boat at anchor sends about 0.
            timing.NoteGroundSpeed(sog, 0.0, 5000 + ms, kNoon + ms);
            const live::FixVerdict v =
                timing.Take(TimedFix(north(2000, 3.0), 11.0, 5000 + ms), kNoon + ms);
            if (sog > live::FixTiming::kAnchorDriftMps) {
                // Under way: never a rest, and nothing says where the boat is.
                EXPECT_TRUE(v.repeat) << ms;
                EXPECT_FALSE(v.rest) << ms;
                EXPECT_EQ(timing.WaitingAtFlush(5000 + ms + 50, false, nullptr, 200),
                          ms == 2200 ? live::FixTiming::Waiting::Place
                                     : live::FixTiming::Waiting::Keep)
                    << ms;
            } else {
                // Near 0: a rest from the first line.
                EXPECT_TRUE(v.rest) << ms;
                EXPECT_EQ(timing.WaitingAtFlush(5000 + ms + 50, false, nullptr, 200),
                          live::FixTiming::Waiting::Place)
                    << ms;
            }
        }
        if (sog > live::FixTiming::kAnchorDriftMps) {
            // The boat's own fix after the stall: the pair from the fix before it.
            timing.NoteGroundSpeed(3.0, 0.0, 9200, kNoon + 4200);
            const live::FixVerdict v =
                timing.Take(TimedFix(north(4200, 3.0), 11.0, 9200), kNoon + 4200);
            EXPECT_FALSE(v.jump || v.repeat || v.longGap);
            ASSERT_TRUE(v.velocity.has_value());
            EXPECT_NEAR(v.velocity->north, 3.0, 0.05);
            EXPECT_EQ(v.intervalMs, 2200);
        }
    }
}

TEST(FixTiming, APairOfAFewRoundingStepsStoresTheSpeedOverGroundOrNone) {
    // A boat going 3 m/s north-east, its positions rounded to 0.0001 minute (0.19 m north,
    // 0.10 m east at 57°): at 5 Hz one step can make a pair's speed 0.5 m/s off; at 1 Hz no more
    // than 0.15 m/s.
    const double cosLat = std::cos(57.0 * 3.14159265358979 / 180.0);
    auto rounded = [](double degrees) { return std::round(degrees * 600000.0) / 600000.0; };
    struct Case {
        int stepMs;
        bool groundSpeed;
        bool rounded; //!< no speed of the pair's own stored
    };
    for (const Case c : {Case{200, false, true}, Case{200, true, true}, Case{1000, false, false}}) {
        SCOPED_TRACE(std::to_string(c.stepMs) + (c.groundSpeed ? " with RMC" : ""));
        live::FixTiming timing;
        timing.NotePositionDecimals(4);
        int pairs = 0;
        for (int ms = 0; ms <= 6000; ms += c.stepMs) {
            const double metres = 3.0 * ms / 1000.0 / std::sqrt(2.0);
            if (c.groundSpeed) timing.NoteGroundSpeed(3.0, 45.0, 5000 + ms, kNoon + ms);
            const live::FixVerdict v = timing.Take(
                TimedFix(rounded(57.0 + metres / kMetresPerDegree),
                         rounded(11.0 + metres / (kMetresPerDegree * cosLat)), 5000 + ms),
                kNoon + ms);
            if (!v.velocity) continue;
            ++pairs;
            EXPECT_EQ(v.velocityRounded, c.rounded && !c.groundSpeed) << ms;
            EXPECT_EQ(timing.VelocityHoldsAtRead(5000 + ms + 100), !v.velocityRounded) << ms;
            if (!v.velocityRounded) {
                EXPECT_NEAR(std::hypot(v.velocity->east, v.velocity->north), 3.0, 0.3) << ms;
            }
            if (c.groundSpeed) {
                EXPECT_NEAR(v.velocity->north, 3.0 / std::sqrt(2.0), 1e-9) << ms;
                EXPECT_NEAR(v.velocity->east, 3.0 / std::sqrt(2.0), 1e-9) << ms;
            }
        }
        EXPECT_GT(pairs, 4);
    }
}

TEST(FixTiming, WholeSecondsStepsHoldTheNextFixToThemWhereNothingTimesThePairs) {
    // Whole-second stamps, 5 fixes a second, the boat at 3 m/s north; each second's first fix
    // comes after a lost sentence and each second is handed over in one burst at its end: nothing
    // times a pair, so no velocity is known. The receiver sends a second's fixes a fifth of a
    // second apart at least: from 0.6 m steps the boat cannot go 50 m east within the next
    // second; the next step on north it can.
    auto lat = [&](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    live::FixTiming timing;
    auto take = [&](int ms, double eastMetres = 0.0) {
        const uint32_t tick = static_cast<uint32_t>(5000 + ms / 1000 * 1000 + 900 + ms % 1000 / 200);
        return timing.Take(TimedFix(lat(ms), 11.0 + eastMetres / eastDegree, static_cast<int32_t>(tick)),
                           kNoon + ms / 1000 * 1000, ms % 1000 == 0);
    };
    for (int ms = 0; ms < 4000; ms += 200) {
        const live::FixVerdict v = take(ms);
        EXPECT_FALSE(v.jump || v.repeat) << ms;
        EXPECT_FALSE(v.velocity) << ms;
    }
    EXPECT_TRUE(take(4000, 50.0).jump);
    EXPECT_FALSE(take(4000).jump);
}

TEST(FixTiming, OneLineOfTheLastPositionAgainUnderWayIsARepeatersReStampNoStall) {
    // One fix a second, the boat at 2 m/s north, the receiver's speed over ground with each fix.
    // After the fix of 3 s its position comes again while the boat is under way. Once, it is
    // also a repeater's re-stamp (the receiver's own fix of 4 s lost): the fix of 5 s is the
    // boat's next, the pair timed as any pair across a lost fix, no stall ended. Sent on at the
    // receiver's beat (4 s and 5 s), the receiver stalled: the fix of 6 s ends the stall.
    struct Case {
        const char* delivery;
        bool stamps;
        std::vector<int> sentOnAt; //!< the fix of 3 s's position again [ms]
        int nextMs;                //!< the next new fix
        bool stall;
    };
    const Case cases[] = {
        {"no times, re-sent once between two fixes", false, {3650}, 5000, false},
        {"whole seconds, re-stamped once under the next second", true, {4000}, 5000, false},
        {"no times, sent on at the receiver's beat", false, {4000, 5000}, 6000, true},
        {"whole seconds, sent on at the receiver's beat", true, {4000, 5000}, 6000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delivery);
        live::FixTiming timing;
        auto take = [&](int ms, int positionMs) {
            timing.NoteGroundSpeed(2.0, 0.0, static_cast<uint32_t>(5000 + ms),
                                   c.stamps ? kNoon + ms : -1);
            return timing.Take(
                TimedFix(57.0 + 2.0 * positionMs / 1000.0 / kMetresPerDegree, 11.0, 5000 + ms),
                c.stamps ? kNoon + ms : -1);
        };
        for (int ms = 0; ms <= 3000; ms += 1000) take(ms, ms);
        for (const int ms : c.sentOnAt) EXPECT_TRUE(take(ms, 3000).repeat) << ms;
        const live::FixVerdict next = take(c.nextMs, c.nextMs);
        EXPECT_FALSE(next.jump || next.repeat);
        EXPECT_EQ(next.stallEnded, c.stall);
    }
}

TEST(FixTiming, TwoJumpsAgreeingByChanceEndNoRestAtATrackStartAfterASilence) {
    // The boat at rest: after a silence the first fix starts the track, its position sent on
    // at 5 Hz; two jumps a kilometre and a half off, 1.6 s apart and 28 m from each other (as
    // a boat at 17 m/s goes), the first followed by the rest's position again. Nothing showed
    // the boat going on before the rest: no stall ends there, the second jump is refused too.
    live::FixTiming timing;
    const double kLat = 57.0, kLon = 11.0;
    auto at = [&](double north, double east, int ms) {
        return TimedFix(kLat + north / kMetresPerDegree,
                        kLon + east / (kMetresPerDegree * std::cos(kLat * 3.1416 / 180.0)),
                        5000 + ms);
    };
    for (int ms = 0; ms <= 2000; ms += 200) timing.Take(at(0.0, 0.0, ms), kNoon + ms);
    // 8 s of silence, then the track starts again where the boat lies.
    EXPECT_TRUE(timing.Take(at(0.0, 0.0, 10000), kNoon + 10000).longGap);
    timing.Take(at(0.0, 0.0, 10200), kNoon + 10200);
    EXPECT_TRUE(timing.Take(at(1300.0, 800.0, 10400), kNoon + 10400).jump);
    bool rest = false;
    for (int ms = 10600; ms <= 11800; ms += 200)
        rest = timing.Take(at(0.0, 0.0, ms), kNoon + ms).rest || rest;
    EXPECT_TRUE(rest);
    const live::FixVerdict second = timing.Take(at(1320.0, 820.0, 12000), kNoon + 12000);
    EXPECT_TRUE(second.jump);
    EXPECT_FALSE(second.restartFrom.has_value());
    EXPECT_FALSE(second.stallEnded);
}

TEST(FixTiming, AChanceJumpAmongAHeldRunsFixesHidesNoRun) {
    // Stamps to the hundredth, 5 fixes a second, the boat at 3 m/s north. From 10 s the receiver
    // puts it 30 m east, moving with it, for good (the boat is there: the track was off), and at
    // 11 s one fix lies a kilometre off by chance. The run goes on past that jump: it outlasts a
    // glitch 5 s after its first fix, and the track starts anew there.
    auto lat = [&](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    live::FixTiming timing;
    int restartAt = -1;
    double restartLat = 0.0;
    for (int ms = 0; ms <= 17000 && restartAt < 0; ms += 200) {
        const double east = ms >= 10000 ? (ms == 11000 ? 1000.0 : 30.0) : 0.0;
        const live::FixVerdict v = timing.Take(
            TimedFix(lat(ms), 11.0 + east / eastDegree, 5000 + ms), kNoon + ms);
        if (ms < 10000) {
            EXPECT_FALSE(v.jump || v.repeat) << ms;
        }
        if (v.restartFrom) {
            restartAt = ms;
            restartLat = v.restartFrom->lat;
        }
    }
    EXPECT_EQ(restartAt, 15000);
    EXPECT_NEAR(restartLat, lat(10000), 1e-9);
}

TEST(FixTiming, AGlitchRunAfterASilenceStaysHeldPastTheGapRuleUntilItOutlastsAGlitch) {
    // The boat at 4 m/s north; the receiver falls silent after 2 s and comes back off by a
    // glitch (150 m east, fixed or moving with the boat) that ends 3.6 s later, past the gap
    // rule measured from the track's last fix, then sends the boat's position again. No glitch
    // fix is ever the track's; the receiver back on the boat's way starts the track; a flush
    // while the run is held keeps its depths for the fix that tells (no silence: the receiver
    // sends the run).
    struct Case {
        const char* what;
        int stepMs;
        bool wholeSeconds;
        bool moving;
    };
    const Case cases[] = {
        {"whole seconds, one fix a second, moving with the boat", 1000, true, true},
        {"whole seconds, five fixes a second, fixed", 200, true, false},
        {"stamps to the hundredth, five a second, fixed", 200, false, false},
    };
    constexpr int kSilentFrom = 2500, kGlitchFrom = 5000, kGlitchTo = 8600, kEndMs = 12000;
    auto lat = [&](int ms) { return 57.0 + 4.0 * ms / 1000.0 / kMetresPerDegree; };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        bool trueFixTaken = false;
        for (int ms = 0; ms <= kEndMs; ms += c.stepMs) {
            if (ms >= kSilentFrom && ms < kGlitchFrom) continue;
            const bool glitch = ms >= kGlitchFrom && ms < kGlitchTo;
            const int at = glitch && !c.moving ? kGlitchFrom : ms;
            const int stamp = c.wholeSeconds ? ms / 1000 * 1000 : ms;
            const live::FixVerdict v = timing.Take(
                TimedFix(lat(at), 11.0 + (glitch ? 150.0 / eastDegree : 0.0), 5000 + ms),
                kNoon + stamp);
            if (glitch) {
                EXPECT_TRUE(v.jump || v.repeat) << ms;
                EXPECT_FALSE(v.restartFrom) << ms;
                if (ms - kSilentFrom >= static_cast<int>(live::kMaxFixGapMs)) {
                    EXPECT_EQ(timing.WaitingAtFlush(static_cast<uint32_t>(5000 + ms + 50), false),
                              live::FixTiming::Waiting::Keep)
                        << ms;
                }
            } else if (ms >= kGlitchTo) {
                EXPECT_FALSE(v.jump || v.repeat) << ms;
                if (v.restartFrom) {
                    EXPECT_NEAR(v.restartFrom->lon, 11.0, 1e-9) << ms;
                }
                trueFixTaken = true;
            }
        }
        EXPECT_TRUE(trueFixTaken);
    }
}

TEST(FixTiming, WholeSecondsOfAsManyFixesEachHoldTheNextFixToTheReceiversPeriod) {
    // Stamps to the whole second, 5 fixes a second taken at its start and a period apart, the
    // boat at 2.5 m/s north. From 4 s for 2.5 s the receiver puts it 20 m east, moving with it:
    // its second's stamp leaves up to two seconds between the last fix of a second and the next
    // one, but the receiver took that one a period after it. No glitch fix is the track's.
    auto lat = [&](int ms) { return 57.0 + 2.5 * ms / 1000.0 / kMetresPerDegree; };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    live::FixTiming timing;
    for (int ms = 0; ms < 6500; ms += 200) {
        const bool glitch = ms >= 4000;
        const live::FixVerdict v = timing.Take(
            TimedFix(lat(ms), 11.0 + (glitch ? 20.0 / eastDegree : 0.0), 5000 + ms),
            kNoon + ms / 1000 * 1000);
        if (glitch)
            EXPECT_TRUE(v.jump || v.repeat) << ms;
        else
            EXPECT_FALSE(v.jump || v.repeat) << ms;
    }
}

TEST(FixTiming, ARunAfterAStallPastTheGapRuleStartsTheTrackAtItsFirstFixThoughItsNextFixComesLate) {
    // Stamps to the hundredth, a fix a second, the boat at 2.6 m/s north. From 5 s to 11 s the
    // receiver sends the position of 4 s on (a stall, taken for a rest), then the boat's own
    // fixes again at 12 s and 13 s, refused (no boat leaves a rest so) and held as a run; the
    // fixes of 14 s to 17 s are lost. The fix of 18 s goes on with the run, 7 s after the
    // receiver's last line at the track's position: the run, sent on past the gap rule, starts
    // the track at its first fix, though that came 6 s before.
    auto lat = [](int ms) { return 57.0 + 2.6 * ms / 1000.0 / kMetresPerDegree; };
    live::FixTiming timing;
    auto take = [&](int positionMs, int ms) {
        return timing.Take(TimedFix(lat(positionMs), 11.0, 5000 + ms), kNoon + ms);
    };
    for (int ms = 0; ms <= 4000; ms += 1000) EXPECT_FALSE(take(ms, ms).jump) << ms;
    for (int ms = 5000; ms <= 11000; ms += 1000) EXPECT_FALSE(take(4000, ms).jump) << ms;
    EXPECT_TRUE(take(12000, 12000).jump);
    EXPECT_TRUE(take(13000, 13000).jump);
    const live::FixVerdict v = take(18000, 18000);
    EXPECT_FALSE(v.jump || v.repeat || v.longGap || v.first);
    ASSERT_TRUE(v.restartFrom.has_value());
    EXPECT_NEAR(v.restartFrom->lat, lat(12000), 1e-9);
    ASSERT_EQ(v.replayed.size(), 1u);
    EXPECT_NEAR(v.replayed[0].fix.lat, lat(13000), 1e-9);
    ASSERT_TRUE(v.velocity.has_value());
    EXPECT_NEAR(v.velocity->north, 2.6, 0.1);
}

TEST(FixTiming, AStallTheSpeedOverGroundTellsKeepsTheReceiverFromASilencePastTheGapRule) {
    // Fixes 200 ms apart north at 3 m/s, the receiver's speed over ground beside each; then its
    // last position sent on under the running time for 6.4 s, the speed of the stall's start
    // with it. Each of the stall's lines is a repeat, past the gap rule from the last new fix
    // too (no silence, so no track start at the stalled position); the boat's own fix after it
    // is timed from the fix before the stall.
    auto north = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    live::FixTiming timing;
    for (int ms = 0; ms <= 2000; ms += 200) {
        timing.NoteGroundSpeed(3.0, 0.0, 5000 + ms, kNoon + ms);
        timing.Take(TimedFix(north(ms), 11.0, 5000 + ms), kNoon + ms);
    }
    for (int ms = 2200; ms <= 8400; ms += 200) {
        timing.NoteGroundSpeed(3.0, 0.0, 5000 + ms, kNoon + ms);
        const live::FixVerdict v = timing.Take(TimedFix(north(2000), 11.0, 5000 + ms), kNoon + ms);
        EXPECT_TRUE(v.repeat) << ms;
        EXPECT_FALSE(v.rest || v.longGap) << ms;
    }
    timing.NoteGroundSpeed(3.0, 0.0, 13600, kNoon + 8600);
    const live::FixVerdict v = timing.Take(TimedFix(north(8600), 11.0, 13600), kNoon + 8600);
    EXPECT_FALSE(v.jump || v.repeat || v.longGap || v.first);
    if (v.velocity) {
        EXPECT_NEAR(v.velocity->north, 3.0, 0.3);
    }
}

TEST(FixTiming, AHeldRunsLatestPositionSentOnceAgainIsARestampNoRunLyingStill) {
    // A fix a second read on time (without times, or stamped to the hundredth), the boat at
    // 3.5 m/s north. From 4 s to 9 s the receiver sends the position of 3 s on (a stall, taken
    // for a rest); from 10 s the boat's own fixes 10, 14 and 18 m on, refused (no boat leaves a
    // rest so) and held as a run. At 13 s a fix a kilometre off, and then the run's latest
    // position once more, a repeater's re-stamp (under the time of 13.5 s where there are
    // times): the run went on (no boat stops from 4 m/s in a second), so the fix of 14 s,
    // 28 m on, is the run's, though a boat leaving the rest could reach it, reached from the
    // run's fix of 12 s (the re-stamp's time is no time the run was there), and at 15 s the
    // run outlasts a glitch and starts the track at its first fix.
    auto lat = [](double metres) { return 57.0 + metres / kMetresPerDegree; };
    for (const bool stamped : {false, true}) {
        SCOPED_TRACE(stamped ? "stamped to the hundredth" : "without times");
        live::FixTiming timing;
        auto take = [&](double metres, int readMs) {
            return timing.Take(TimedFix(lat(metres), 11.0, 5000 + readMs),
                               stamped ? kNoon + readMs : -1);
        };
        for (int ms = 0; ms <= 3000; ms += 1000) EXPECT_FALSE(take(3.5 * ms / 1000, ms).jump) << ms;
        const double stall = 3.5 * 3;
        for (int ms = 4000; ms <= 9000; ms += 1000) EXPECT_FALSE(take(stall, ms).jump) << ms;
        EXPECT_TRUE(take(stall + 10.0, 10000).jump);
        EXPECT_TRUE(take(stall + 14.0, 11000).jump);
        EXPECT_TRUE(take(stall + 18.0, 12000).jump);
        EXPECT_TRUE(take(stall + 1000.0, 13000).jump);
        EXPECT_TRUE(take(stall + 18.0, 13500).repeat);
        const live::FixVerdict held = take(stall + 28.0, 14000);
        EXPECT_TRUE(held.jump);
        EXPECT_FALSE(held.restEnded.has_value());
        const live::FixVerdict v = take(stall + 32.0, 15000);
        EXPECT_FALSE(v.jump || v.repeat);
        ASSERT_TRUE(v.restartFrom.has_value());
        EXPECT_NEAR(v.restartFrom->lat, lat(stall + 10.0), 1e-9);
    }
}

TEST(FixTiming, AHeldRunsFirstPositionSentOnceAgainIsNoTimeTheRunWasThere) {
    // One fix a second stamped to the whole second, the boat at 4 m/s north. From 4 s to 9 s
    // the receiver sends the position of 3 s on (a stall, taken for a rest); at 10 s the boat's
    // own fix, refused (no boat leaves a rest so), its run's first. Its own fix of 11 s never
    // comes: a fix a kilometre off, and a repeater's re-stamp of the run's first position under
    // the time of 11 s. The fix of 12 s, 8 m on, goes on with the run (from 10 s, not from the
    // re-stamp's time), and at 15 s the run outlasts a glitch and starts the track at 10 s.
    auto lat = [](double metres) { return 57.0 + metres / kMetresPerDegree; };
    live::FixTiming timing;
    auto take = [&](double metres, int ms) {
        return timing.Take(TimedFix(lat(metres), 11.0, 5000 + ms), kNoon + ms / 1000 * 1000);
    };
    for (int ms = 0; ms <= 3000; ms += 1000) EXPECT_FALSE(take(4.0 * ms / 1000, ms).jump) << ms;
    for (int ms = 4000; ms <= 9000; ms += 1000) EXPECT_FALSE(take(12.0, ms).jump) << ms;
    EXPECT_TRUE(take(40.0, 10000).jump);
    EXPECT_TRUE(take(1040.0, 11000).jump);
    EXPECT_TRUE(take(40.0, 11001).repeat);
    std::optional<live::FixVerdict> restart;
    for (int ms = 12000; ms <= 15000 && !restart; ms += 1000) {
        const live::FixVerdict v = take(40.0 + 4.0 * (ms - 10000) / 1000, ms);
        if (v.restartFrom) restart = v;
    }
    ASSERT_TRUE(restart.has_value());
    EXPECT_NEAR(restart->restartFrom->lat, lat(40.0), 1e-9);
    EXPECT_EQ(restart->replayed.size(), 3u);
}

TEST(FixTiming, AOneFixRunsPositionSentOnceAgainIsNoRunLyingStill) {
    // A fix every 2 s stamped to the whole second, the boat at 4.75 m/s east, the lines handed
    // over late and in bursts. The link's first fix is sent again under the next second (taken
    // for a rest); the boat's fix of 2 s, 9.5 m on, is refused (no boat leaves a rest so), and a
    // repeater sends it once more under 3 s. The fix of 4 s, read right after, goes on with
    // that one-fix run: the re-stamp is no time the run lay still, so the run is held to no
    // speed of its own, the boat gathering since the track's rest (lying still from 3 s, it
    // would reach only 9 m by 4 s).
    auto lon = [](double metres) { return 11.0 + metres / (kMetresPerDegree * std::cos(57.0 * M_PI / 180.0)); };
    live::FixTiming timing;
    auto take = [&](double metres, int stampMs, int readMs) {
        return timing.Take(TimedFix(57.0, lon(metres), 5000 + readMs), kNoon + stampMs);
    };
    EXPECT_TRUE(take(0.0, 0, 0).first);
    EXPECT_TRUE(take(0.0, 1000, 1).rest);
    EXPECT_TRUE(take(9.5, 2000, 1970).jump);
    EXPECT_TRUE(take(9.5, 3000, 3056).repeat);
    EXPECT_TRUE(take(19.0, 4000, 3058).jump);
    EXPECT_TRUE(take(19.0, 4000, 4771).repeat);
    const live::FixVerdict v = take(38.0, 8000, 7227);
    ASSERT_TRUE(v.restartFrom.has_value());
    EXPECT_NEAR(v.restartFrom->lon, lon(9.5), 1e-9); // the run's first fix, not the one of 4 s
}

TEST(FixTiming, AFixRefusedAfterAStaleStartAfterASilenceStartsTheTrackWhenTheNextAgrees) {
    // Stamps to the hundredth, a fix a second, the boat at 3 m/s north, the receiver's speed
    // over ground beside each fix. Nothing from 3 s to 9 s; at 10 s the position of 2 s again
    // (the receiver back with its last position, the track starts there), sent on under way
    // (a stall); at 13 s the boat's own fix, further than the track reaches from there
    // (refused), and at 14 s the next, which agrees with it. The start was stale: the track
    // starts at the refused fix of 13 s, and the pair to 14 s is timed from it.
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    live::FixTiming timing;
    auto take = [&](int positionMs, int ms) {
        timing.NoteGroundSpeed(3.0, 0.0, 5000 + ms, kNoon + ms);
        return timing.Take(TimedFix(lat(positionMs), 11.0, 5000 + ms), kNoon + ms);
    };
    for (int ms = 0; ms <= 2000; ms += 1000) EXPECT_FALSE(take(ms, ms).jump) << ms;
    EXPECT_TRUE(take(2000, 10000).longGap);
    EXPECT_TRUE(take(2000, 11000).repeat);
    EXPECT_TRUE(take(2000, 12000).repeat);
    EXPECT_TRUE(take(13000, 13000).jump);
    const live::FixVerdict v = take(14000, 14000);
    EXPECT_FALSE(v.jump || v.repeat || v.longGap);
    ASSERT_TRUE(v.restartFrom.has_value());
    EXPECT_NEAR(v.restartFrom->lat, lat(13000), 1e-9);
    ASSERT_TRUE(v.velocity.has_value());
    EXPECT_NEAR(v.velocity->north, 3.0, 0.3);
}

TEST(FixTiming, ARunHeldAfterAStallPastTheGapRuleStartsTheTrackAtItsFirstFix) {
    // Stamps to the hundredth, the boat north at 3 m/s. The receiver sends the position of
    // `stallFromMs` - `periodMs` on until `stallToMs` (a stall, the last fix before it more than
    // the gap rule before the first after it, so its end is no move a boat makes from rest
    // and no stall the track can end either): the fixes after it are held as a run. Each of
    // them follows the one before within the gap rule: once the run outlasts a glitch, or is
    // sent past the gap rule, the track starts at its first fix and takes the others in order,
    // however long ago that first fix came; a clock stepped back inside the run times nothing
    // across the step, and the run goes on by its reads.
    struct Case {
        const char* what;
        int periodMs, stallFromMs, stallToMs;
        int lateReadMs;  //!< the stall's last line read this late
        int chanceJumpMs; //!< a fix a kilometre off at this time (-1: none)
        int restartMs;    //!< the fix that starts the track
        int clockBackMs = -1; //!< from here on the stamps run a second behind (-1: never)
    };
    const Case cases[] = {
        // A fix every 2 s: the stall's last line read late leaves the run's third fix within
        // the gap rule of it by its reads; the fourth comes 6 s after the run's first.
        {"a fix every 2 s, the stall's last line read late", 2000, 22000, 26000, 221, 28000, 32000},
        // The receiver sends the run all along: a fix off by chance 6 s after the stall's last
        // line is a jump, no track start after a silence.
        {"a fix a second, a chance jump past the gap rule", 1000, 10000, 16000, 0, 21000, 22000},
        // Five a second, the receiver's clock stepped back a second 2 s into the run: the run
        // outlasts a glitch by its stamps a second later than by its reads.
        {"five a second, the clock a second back inside the run", 200, 4000, 10000, 0, -1, 16000,
         12000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto lat = [&](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
        live::FixTiming timing;
        std::optional<live::FixVerdict> restart;
        int restartMs = -1;
        for (int ms = 0; ms <= c.restartMs && !restart; ms += c.periodMs) {
            const bool stalled = ms >= c.stallFromMs && ms < c.stallToMs;
            const double la = ms == c.chanceJumpMs ? lat(ms) + 1000.0 / kMetresPerDegree
                                                   : lat(stalled ? c.stallFromMs - c.periodMs : ms);
            const int read = ms + (ms == c.stallToMs - c.periodMs ? c.lateReadMs : 0);
            const int stamp = ms - (c.clockBackMs >= 0 && ms >= c.clockBackMs ? 1000 : 0);
            const live::FixVerdict v = timing.Take(TimedFix(la, 11.0, 5000 + read), kNoon + stamp);
            if (ms == c.chanceJumpMs) {
                EXPECT_TRUE(v.jump);
                EXPECT_FALSE(v.longGap);
            }
            if (v.restartFrom) {
                restart = v;
                restartMs = ms;
            }
        }
        ASSERT_TRUE(restart.has_value());
        EXPECT_EQ(restartMs, c.restartMs);
        EXPECT_NEAR(restart->restartFrom->lat, lat(c.stallToMs), 1e-9);
        // Its later fixes are the track's, in order (not the chance jump): the depths read
        // meanwhile lie between them.
        ASSERT_FALSE(restart->replayed.empty());
        int lastMs = c.stallToMs;
        for (const live::ReplayedFix& r : restart->replayed) {
            const int readMs = r.fix.attr - 5000;
            EXPECT_GT(readMs, lastMs);
            lastMs = readMs;
            EXPECT_NEAR(r.fix.lat, lat(lastMs), 1e-9) << lastMs;
        }
        const int runsLast = c.restartMs - c.periodMs;
        EXPECT_EQ(lastMs, runsLast == c.chanceJumpMs ? runsLast - c.periodMs : runsLast);
        EXPECT_FALSE(restart->longGap);
    }
}

TEST(FixTiming, ARunJoinedAcrossAGlitchSentOnStartsTheTrackAtItsFirstFix) {
    // No stamps, a fix a second, the boat north at 2 m/s. The receiver sends the position of
    // 3 s on until 11 s (a stall): the run after it, 12-16 s, is held as jumps, shorter than a
    // glitch. A glitch follows at once, 50 m east, its position sent on; the boat's next fix
    // (22 s) lies the gap rule past the run's last. Where the receiver was never silent (it
    // sent a line every second, the glitch's too), the fix goes on with the run, which then
    // outlasts a glitch: the track starts at the run's first fix and takes its fixes in order.
    // Where the receiver paused after the glitch's last line for longer than its slowest
    // period, nothing says where the boat went since the run: the gap rule runs from its last.
    struct Case {
        const char* what;
        int glitchToMs; //!< the glitch's position sent on up to here, then nothing until the next fix
        bool fromRun;    //!< the next fix starts the track at the run's first fix
    };
    const Case cases[] = {
        {"a glitch sent on up to the line before", 21000, true},
        {"a glitch sent on, then a pause of 3 s", 19000, false},
    };
    constexpr int kStallFrom = 4000, kStallTo = 11000, kRunTo = 16000, kNext = 22000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto lat = [&](int ms) { return 57.0 + 2.0 * ms / 1000.0 / kMetresPerDegree; };
        const double east = 50.0 / (kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0));
        live::FixTiming timing;
        std::optional<live::FixVerdict> restart;
        for (int ms = 0; ms <= kNext; ms += 1000) {
            if (ms > c.glitchToMs && ms < kNext) continue;
            const bool stalled = ms >= kStallFrom && ms <= kStallTo;
            const bool glitch = ms > kRunTo && ms < kNext;
            const double la = stalled ? lat(kStallFrom - 1000) : lat(glitch ? kRunTo + 1000 : ms);
            const live::FixVerdict v =
                timing.Take(TimedFix(la, 11.0 + (glitch ? east : 0.0), 5000 + ms), -1);
            if (ms > kStallTo && ms <= kRunTo) {
                EXPECT_TRUE(v.jump) << ms;
            }
            if (ms == kNext) restart = v;
        }
        ASSERT_TRUE(restart.has_value());
        const bool startsAtRun = restart->restartFrom &&
                                 std::abs(restart->restartFrom->lat - lat(kStallTo + 1000)) < 1e-9;
        EXPECT_EQ(startsAtRun, c.fromRun);
        if (!c.fromRun) continue;
        ASSERT_TRUE(restart->restartFrom.has_value());
        EXPECT_NEAR(restart->restartFrom->lon, 11.0, 1e-9);
        // The run's later fixes are the track's, in order (none of the glitch's).
        int lastMs = kStallTo + 1000;
        for (const live::ReplayedFix& r : restart->replayed) {
            const int readMs = r.fix.attr - 5000;
            EXPECT_GT(readMs, lastMs);
            lastMs = readMs;
            EXPECT_NEAR(r.fix.lat, lat(lastMs), 1e-9) << lastMs;
            EXPECT_NEAR(r.fix.lon, 11.0, 1e-9) << lastMs;
        }
        EXPECT_EQ(lastMs, kRunTo);
    }
}

TEST(FixTiming, ARunThatStartsTheTrackAfterAStallKeepsTheLinksReadDelay) {
    // One fix a second stamped to the whole second, each read 5 ms after it was taken; the boat
    // goes north at 3 m/s. The receiver stalls, sending the position of 9 s on from 10 s to
    // 15 s; the fixes after it are held as a run until it outlasts a glitch and starts the track
    // at its first fix. A burst held that first fix back to 35 ms before the next: the next,
    // read as late after its stamp as the link read its fixes before the stall, was read on
    // time (a stall of the receiver leaves the link's delay as it was), and the pair it starts
    // keeps time by its stamps.
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    live::FixTiming timing;
    std::optional<live::FixVerdict> restart;
    for (int ms = 0; ms <= 30000 && !restart; ms += 1000) {
        const bool stalled = ms >= 10000 && ms < 16000;
        const int read = ms == 16000 ? 16965 : ms + 5;
        const live::FixVerdict v =
            timing.Take(TimedFix(lat(stalled ? 9000 : ms), 11.0, 5000 + read), kNoon + ms);
        if (v.restartFrom) restart = v;
    }
    ASSERT_TRUE(restart.has_value());
    ASSERT_NEAR(restart->restartFrom->lat, lat(16000), 1e-9);
    // The run's second fix was read 35 ms after its first: the pair between them times
    // nothing. The pair from the second to the third does.
    ASSERT_GE(restart->replayed.size(), 2u);
    const live::ReplayedFix& third = restart->replayed[1];
    ASSERT_NEAR(third.fix.lat, lat(18000), 1e-9);
    EXPECT_TRUE(third.verdict.readsKeepTime);
    EXPECT_EQ(third.verdict.intervalMs, 1000);
    ASSERT_TRUE(third.verdict.velocity.has_value());
    EXPECT_NEAR(third.verdict.velocity->north, 3.0, 0.05);
}

TEST(FixTiming, AFixReadLateInABurstGoesOnWithNoGlitchItsStampsSayNoBoatReaches) {
    // A boat at 5 m/s north, a fix a second stamped to the whole second or to the hundredth
    // (one receiver's clock); at 10 s one fix 30 m east (a glitch of one fix), then the
    // receiver back on the track, its fixes of 11 s and 12 s read together at 12.6 s (a link
    // holding them back). From the glitch to the fix of 11 s is 30 m in a second by the
    // stamps: no boat goes on from it so, though the reads leave 2.6 s. The track takes it.
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [&](int ms) { return 57.0 + 5.0 * ms / 1000.0 / kMetresPerDegree; };
    for (const int fraction : {0, 150}) {
        SCOPED_TRACE(fraction);
        live::FixTiming timing;
        for (int ms = 0; ms <= 9000; ms += 1000)
            timing.Take(TimedFix(lat(ms), 11.0, 5000 + ms), kNoon + ms + fraction);
        EXPECT_TRUE(
            timing.Take(TimedFix(lat(10000), 11.0 + 30.0 / eastDegree, 15000), kNoon + 10000 + fraction)
                .jump);
        for (const int ms : {11000, 12000}) {
            const live::FixVerdict v =
                timing.Take(TimedFix(lat(ms), 11.0, 17600), kNoon + ms + fraction);
            EXPECT_FALSE(v.jump || v.repeat || v.longGap) << ms;
        }
    }
}

TEST(FixTiming, AFixHeldBackInABurstIsHeldToTheWayItsStampsLeave) {
    // A boat at 3.7 m/s north, fixes every 500 ms stamped to the hundredth and read on time up
    // to 3 s; the fix of 3.5 s is read 2.1 s late, right after a depth line (a link holding
    // both back). Its stamps leave half a second: the boat's own position there is a new fix,
    // one 15 m east (a glitch) a jump, though the boat could go so far in the 2.6 s of reads.
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [&](int ms) { return 57.0 + 3.7 * ms / 1000.0 / kMetresPerDegree; };
    for (const double east : {0.0, 15.0}) {
        SCOPED_TRACE(east);
        live::FixTiming timing;
        for (int ms = 0; ms <= 3000; ms += 500)
            timing.Take(TimedFix(lat(ms), 11.0, 5000 + ms), kNoon + 10 + ms);
        timing.NoteLine(10600);
        const live::FixVerdict v =
            timing.Take(TimedFix(lat(3500), 11.0 + east / eastDegree, 10600), kNoon + 10 + 3500);
        EXPECT_EQ(v.jump, east > 0.0);
        EXPECT_FALSE(v.repeat || v.longGap);
    }
}

TEST(FixTiming, WithoutTimesTheSpeedOverGroundAtTheTracksLastFixBoundsWhereTheBoatGoesSinceIt) {
    // The boat at 3.5 m/s north, a fix a second without times, the receiver's speed over ground
    // read beside each; the track young (no run of even reads, no velocity). Then no line for a
    // while (a silence shorter than the gap rule, or a fix lost) and a glitch 80-95 m east. The
    // speed over ground at the track's last fix bounds the boat from there: no glitch fix is the
    // track's, nor starts it past the gap rule; the receiver back on the boat's way goes on.
    struct Case {
        const char* what;
        int quietFrom, quietTo; //!< no line [ms]
        int glitchFrom, glitchTo;
        double offMetres;
        bool moving;
    };
    const Case cases[] = {
        {"a silence of 2 s, then a fixed glitch", 3000, 5000, 5000, 7000, 95.0, false},
        {"a fix lost, then a glitch moving with the boat past the gap rule", 3000, 4000, 4000,
         9000, 83.0, true},
    };
    auto lat = [](int ms) { return 57.0 + 3.5 * ms / 1000.0 / kMetresPerDegree; };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        bool backTaken = false;
        for (int ms = 0; ms <= 12000; ms += 1000) {
            if (ms >= c.quietFrom && ms < c.quietTo) continue;
            const bool glitch = ms >= c.glitchFrom && ms < c.glitchTo;
            const int at = glitch && !c.moving ? c.glitchFrom : ms;
            const live::FixVerdict v = timing.Take(
                TimedFix(lat(at), 11.0 + (glitch ? c.offMetres / eastDegree : 0.0), 5000 + ms), -1);
            timing.NoteGroundSpeed(3.5, 0.0, static_cast<uint32_t>(5000 + ms + 3));
            if (glitch) {
                EXPECT_TRUE(v.jump || v.repeat) << ms;
                EXPECT_FALSE(v.restartFrom) << ms;
            } else if (ms >= c.glitchTo) {
                EXPECT_FALSE(v.jump || v.repeat) << ms;
                if (v.restartFrom) {
                    EXPECT_NEAR(v.restartFrom->lon, 11.0, 1e-9) << ms;
                }
                backTaken = true;
            }
        }
        EXPECT_TRUE(backTaken);
    }
}

TEST(FixTiming, WithoutTimesOrAnySpeedATrackOrRunStepsNoFasterThanItsLastStepOverTheFastestPeriod) {
    // The boat at 4 m/s north, fixes without times handed over in chunks of half a second (no
    // run of even reads: neither the receiver's period nor a velocity is known), no speed over
    // ground; the track young. A glitch off east for 2 s, then the boat's position again. The
    // track's last step, and the run's, took the fastest receiver's period at least: no glitch
    // fix is the track's, and the receiver back on the boat's way is no step of the run.
    struct Case {
        const char* what;
        int stepMs;
        double offMetres;
        bool moving;
    };
    const Case cases[] = {
        {"ten a second, moving with the boat 50 m off", 100, 50.0, true},
        {"five a second, fixed 60 m off", 200, 60.0, false},
    };
    constexpr int kGlitchFrom = 4000, kGlitchTo = 6000, kEndMs = 10000, kChunkMs = 500;
    auto lat = [](int ms) { return 57.0 + 4.0 * ms / 1000.0 / kMetresPerDegree; };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        bool backTaken = false;
        for (int ms = 0; ms <= kEndMs; ms += c.stepMs) {
            const bool glitch = ms >= kGlitchFrom && ms < kGlitchTo;
            const int at = glitch && !c.moving ? kGlitchFrom : ms;
            const int read = (ms / kChunkMs + 1) * kChunkMs + ms % kChunkMs / c.stepMs;
            const live::FixVerdict v = timing.Take(
                TimedFix(lat(at), 11.0 + (glitch ? c.offMetres / eastDegree : 0.0), 5000 + read),
                -1);
            if (glitch) {
                EXPECT_TRUE(v.jump || v.repeat) << ms;
                EXPECT_FALSE(v.restartFrom) << ms;
            } else if (ms >= kGlitchTo) {
                EXPECT_FALSE(v.jump || v.repeat) << ms;
                if (v.restartFrom) {
                    EXPECT_NEAR(v.restartFrom->lon, 11.0, 1e-9) << ms;
                }
                backTaken = true;
            }
        }
        EXPECT_TRUE(backTaken);
    }
}

//! A fix stamped to the whole second at `ms` (read at tick 5000 + `ms`) at latitude `lat`, 11 deg
//! east, or `metresEast` east of that where it lies in a glitch: a glitch's fix is refused (a
//! jump or a repeat, starting no track), any other is the track's.
void ExpectWholeSecondFixJudged(live::FixTiming& timing, int ms, double lat, bool glitch,
                                double metresEast) {
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    const live::FixVerdict v =
        timing.Take(TimedFix(lat, 11.0 + (glitch ? metresEast / eastDegree : 0.0), 5000 + ms),
                    kNoon + ms / 1000 * 1000);
    if (glitch) {
        EXPECT_TRUE(v.jump || v.repeat) << ms;
        EXPECT_FALSE(v.restartFrom) << ms;
    } else {
        EXPECT_FALSE(v.jump || v.repeat || v.restartFrom) << ms;
    }
}

TEST(FixTiming, AFixTheTracksSpeedReachesButItsLastStepDoesNotCarryTheBoatToIsAGlitch) {
    // Stamps to the whole second, four fixes a second taken a period apart, every other second
    // one of them lost: no two seconds in a row hold as many, and nothing times a pair. The
    // boat at 3.7 m/s north. From 10 s for 2 s the receiver puts it 17 m east, moving with it:
    // within what the boat's speed reaches in the two seconds a whole second's stamp leaves
    // open, but each fix was read a period after the one before, and the track's last step
    // carries the boat north. The glitch is held, and the boat's own position after it ends it.
    auto lat = [](int ms) { return 57.0 + 3.7 * ms / 1000.0 / kMetresPerDegree; };
    live::FixTiming timing;
    for (int ms = 0; ms <= 16000; ms += 250) {
        if (ms / 1000 % 2 == 1 && ms % 1000 == 500) continue; // lost
        const bool glitch = ms >= 10000 && ms < 12000;
        ExpectWholeSecondFixJudged(timing, ms, lat(ms), glitch, 17.0);
    }
}

TEST(FixTiming, AGlitchIsMeasuredByTheLeastTimeItsWholeSecondStampsLeave) {
    // Stamps to the whole second, the boat at 3 m/s north. A glitch shorter than kGlitchMs (70 m
    // east, moving with the boat or fixed where it began) whose first fix lies late in its second
    // and last early in its own: their stamps lie kGlitchMs apart, though the glitch lasted less.
    // What the stamps tell for certain is the least it lasted: no glitch fix is the track's, and
    // the boat's own position after it goes on with the track.
    struct Case {
        const char* what;
        int stepMs;
        int fromMs, toMs; //!< the glitch's first fix and the boat's own again
        bool moving;
    };
    const Case cases[] = {
        {"ten a second, 4.6 s over six seconds' stamps, moving", 100, 19800, 24400, true},
        {"five a second, 5 s over six seconds' stamps, fixed", 200, 23600, 28600, false},
        {"four a second, 4.75 s over six seconds' stamps, moving", 250, 18750, 23500, true},
    };
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        for (int ms = 0; ms <= c.toMs + 3000; ms += c.stepMs) {
            const bool glitch = ms >= c.fromMs && ms < c.toMs;
            ExpectWholeSecondFixJudged(timing, ms, lat(glitch && !c.moving ? c.fromMs : ms), glitch,
                                       70.0);
        }
    }
}

TEST(FixTiming, AFixOfTheHeldRunsSecondLiesNoFurtherOnThanThePeriodsItsSecondHasLeft) {
    // Stamps to the whole second, the boat at 3.9 m/s north. A glitch moving with the boat 18 m
    // east from a fix late in one second to the first of the third second after it: over the
    // least time its stamps leave, it moved half as fast again as the boat. The boat's own fix
    // of that same second comes a period after the glitch's: the run reaches no further in a
    // period, the receiver is back on the track (not the run going on, which would start the
    // track at the glitch once it outlasts one).
    struct Case {
        const char* what;
        int stepMs;
        int fromMs, toMs; //!< the glitch's first fix and the boat's own again
    };
    const Case cases[] = {
        {"five a second", 200, 22200, 25200},
        {"four a second", 250, 22250, 25250},
    };
    auto lat = [](int ms) { return 57.0 + 3.9 * ms / 1000.0 / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        for (int ms = 0; ms <= c.toMs + 2000; ms += c.stepMs) {
            const bool glitch = ms >= c.fromMs && ms < c.toMs;
            ExpectWholeSecondFixJudged(timing, ms, lat(ms), glitch, 18.0);
        }
    }
}

TEST(FixTiming, AHeldRunIsHeldToTheStepToTheTracksLastFixWhereTheVelocityIsOld) {
    // Stamps to the whole second, ten fixes a second: the boat at 3 m/s north for 3 s (its
    // velocity given), then drifting at 0.05 m/s with a fix lost in each second, so that no
    // second times a velocity any more. A glitch 52 m east, fixed, from 7.6 s for 1.4 s: the
    // boat gathers speed from its last steps, not from the velocity of 5 s before, and the
    // receiver back on the track is the track's, not the glitch going on.
    auto lat = [](int ms) {
        const double metres = ms <= 3000 ? 3.0 * ms / 1000.0 : 9.0 + 0.05 * (ms - 3000) / 1000.0;
        return 57.0 + metres / kMetresPerDegree;
    };
    constexpr int kGlitchFrom = 7600, kGlitchTo = 9000;
    live::FixTiming timing;
    for (int ms = 0; ms <= 11000; ms += 100) {
        if (ms > 3000 && ms % 1000 == 500) continue; // lost
        const bool glitch = ms >= kGlitchFrom && ms < kGlitchTo;
        ExpectWholeSecondFixJudged(timing, ms, lat(glitch ? kGlitchFrom : ms), glitch, 52.0);
    }
}

TEST(FixTiming, AHeldRunsSpeedIsTakenOverTheLeastTimeTheReceiversPeriodsLeave) {
    // Stamps to the whole second, the boat at 5 m/s north, each second holding as many fixes. A
    // glitch moving with the boat 30-34 m east from its second's first fix to the next but two's
    // last: its stamps alone leave it a second less than it took, and a speed half as fast again
    // or more, which would reach the boat's own position after it. The receiver's periods
    // place its first fix and its last within their seconds: the run moves at the boat's speed,
    // and the receiver back on the track is the track's.
    struct Case {
        const char* what;
        int stepMs;
        int fromMs, toMs; //!< the glitch's first fix and the boat's own again
        double metres;    //!< east of the boat
    };
    const Case cases[] = {
        {"five a second, 3 s, 34 m", 200, 27000, 30000, 34.0},
        {"two a second, 3 s, 30 m", 500, 27000, 30000, 30.0},
    };
    auto lat = [](int ms) { return 57.0 + 5.0 * ms / 1000.0 / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        for (int ms = 0; ms <= c.toMs + 2000; ms += c.stepMs) {
            const bool glitch = ms >= c.fromMs && ms < c.toMs;
            ExpectWholeSecondFixJudged(timing, ms, lat(ms), glitch, c.metres);
        }
    }
}

TEST(FixTiming, AnOlderFixSentAgainNearTheLastInsideAGlitchSpendsNoHeldRun) {
    // Stamps to the whole second, five fixes a second, the boat at 2.4 m/s north (0.48 m a
    // fix). From 4 s a glitch moving with the boat 25 m east; at 6 s, after the glitch's fix, a
    // repeater sends the boat's fix of 3.6 s again under that time, 0.48 m from the last fix.
    // That is no jitter of the last position (the boat lies still there): the glitch's run
    // stays held, its later fixes are none of the track's, and the receiver back on the boat's
    // way at 6.6 s is the track's.
    auto lat = [](int ms) { return 57.0 + 2.4 * ms / 1000.0 / kMetresPerDegree; };
    constexpr int kGlitchFrom = 4000, kGlitchTo = 6600;
    live::FixTiming timing;
    for (int ms = 0; ms <= 9000; ms += 200) {
        const bool glitch = ms >= kGlitchFrom && ms < kGlitchTo;
        ExpectWholeSecondFixJudged(timing, ms, lat(ms), glitch, 25.0);
        if (ms == 6000) {
            const CKvrData older = TimedFix(lat(3600), 11.0, 5000 + ms + 10);
            EXPECT_TRUE(timing.Take(older, kNoon + 6000).repeat);
        }
    }
}

TEST(FixTiming, AfterASilenceTheTrackBeforeItHoldsAFixItCannotReachAsAGlitch) {
    // The boat north at `speed`; the receiver silent past the gap rule, then off by a glitch
    // 160 m east moving with the boat (from the silence's end, or from one fix after it: a start
    // on the boat's way), then the boat's position again. A boat goes no further in the silence
    // than the track before it reaches: no glitch fix is ever the track's, nor starts it, and
    // the receiver back on the boat's way is a new fix.
    struct Case {
        const char* what;
        int stepMs;
        bool wholeSeconds;
        double speed;
        int silentFrom, silentTo, glitchFrom, glitchTo;
    };
    const Case cases[] = {
        {"two fixes a second, back from the silence on the glitch", 500, false, 2.0, 2600, 10500,
         10500, 14000},
        {"two fixes a second, back on the boat's way, then the glitch", 500, false, 2.0, 2600,
         10500, 11000, 14000},
        {"a fix every 2 s in whole seconds, back on the boat's way, then the glitch: its second "
         "fix lies within the top speed of the start",
         2000, true, 1.7, 3000, 8000, 10000, 13000},
    };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto lat = [&](int ms) { return 57.0 + c.speed * ms / 1000.0 / kMetresPerDegree; };
        live::FixTiming timing;
        int trueFixesAfter = 0;
        for (int ms = 0; ms <= c.glitchTo + 4000; ms += c.stepMs) {
            if (ms >= c.silentFrom && ms < c.silentTo) continue;
            const bool glitch = ms >= c.glitchFrom && ms < c.glitchTo;
            const int stamp = c.wholeSeconds ? ms / 1000 * 1000 : ms;
            const live::FixVerdict v = timing.Take(
                TimedFix(lat(ms), 11.0 + (glitch ? 160.0 / eastDegree : 0.0), 5000 + ms),
                kNoon + stamp);
            if (glitch) {
                EXPECT_TRUE(v.jump || v.repeat) << ms;
                EXPECT_FALSE(v.restartFrom) << ms;
            } else if (ms >= c.glitchTo) {
                EXPECT_FALSE(v.jump || v.repeat) << ms;
                if (v.restartFrom) {
                    EXPECT_NEAR(v.restartFrom->lon, 11.0, 1e-9) << ms;
                }
                ++trueFixesAfter;
            }
        }
        EXPECT_GT(trueFixesAfter, 0);
    }
}

TEST(FixTiming, WithoutTimesALinkHeldAFixBackNoLongerThanSinceTheLineReadBeforeIt) {
    // The boat at 3 m/s north, a fix a second without times and too few for the receiver's
    // period; then a fix 60 m east of the boat's way a second on. A link hands over at once
    // all it holds: the fix before it was taken no earlier than the line read before it, and a
    // boat goes 40 m/s at most over that time.
    struct Case {
        const char* what;
        int depthMs; //!< a depth line read this often between the fixes (0: none)
        bool jump;   //!< what the fix 60 m off is
    };
    const Case cases[] = {
        {"a depth read 250 ms before the last fix: 1.4 s at most, no boat goes 60 m", 250, true},
        {"nothing read between the fixes: the last may have been held a second, 2 s", 0, false},
    };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        // Two fixes: the way between them, over the least time their reads leave, bounds the
        // boat no better than the top speed where nothing was read between them.
        for (int ms = 0; ms <= 1000; ms += 1000) {
            if (c.depthMs > 0 && ms > 0)
                for (int d = ms - 1000 + c.depthMs; d < ms; d += c.depthMs)
                    timing.NoteLine(static_cast<uint32_t>(5000 + d));
            const live::FixVerdict v =
                timing.Take(TimedFix(lat(ms), 11.0, 5000 + ms), -1);
            EXPECT_FALSE(v.jump || v.repeat) << ms;
        }
        if (c.depthMs > 0)
            for (int d = 1000 + c.depthMs; d < 2000; d += c.depthMs)
                timing.NoteLine(static_cast<uint32_t>(5000 + d));
        const live::FixVerdict off =
            timing.Take(TimedFix(lat(2000), 11.0 + 60.0 / eastDegree, 7000), -1);
        EXPECT_EQ(off.jump, c.jump);
    }
}

TEST(FixTiming, WithoutTimesTheWayFromTheTracksFirstFixBoundsTheBoat) {
    // The boat at 3 m/s north, a fix a second without times and nothing read between them
    // (the link may have held each a second), too few for the receiver's period; then a fix
    // 30 m east of the boat's way a second on. The way from the track's first fix, over the
    // least time the reads leave (2 s less the second the last may have been held), keeps the
    // boat under 9 m/s: it goes no 30 m in the 2 s at most that lie before the next fix. So
    // too where the track started at a run's first fix, the link's first fix a glitch.
    struct Case {
        const char* what;
        bool glitchFirst; //!< the link's first fix lies 800 m off, the boat's fixes a run
    };
    const Case cases[] = {
        {"from the link's first fix", false},
        {"from a run's first fix that started the track", true},
    };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        if (c.glitchFirst) {
            EXPECT_TRUE(timing.Take(TimedFix(lat(0), 11.0 + 800.0 / eastDegree, 4000), -1).first);
        }
        for (int ms = 0; ms <= 2000; ms += 1000) {
            const live::FixVerdict v = timing.Take(TimedFix(lat(ms), 11.0, 5000 + ms), -1);
            EXPECT_FALSE(v.repeat) << ms;
            if (c.glitchFirst && ms == 1000) {
                ASSERT_TRUE(v.restartFrom) << ms;
                EXPECT_NEAR(v.restartFrom->lat, lat(0), 1e-9);
            } else if (!(c.glitchFirst && ms == 0)) {
                EXPECT_FALSE(v.jump) << ms;
            }
        }
        EXPECT_TRUE(timing.Take(TimedFix(lat(3000), 11.0 + 30.0 / eastDegree, 8000), -1).jump);
    }
}

TEST(FixTiming, AFixJoiningAGlitchOnlyAtTheTopSpeedAcrossASilenceTellsNothingOfHowLongItLasted) {
    // The boat at 2 m/s north, fixes without times read every 2 s; one fix 108 m east, refused
    // as a jump, then the receiver silent until the boat's position comes again just under the
    // gap rule after that glitch fix and past it after the track's last fix. The glitch fix
    // and the boat's are joined only by the top speed (nothing of the one-fix run nor of the
    // track makes a boat go that far): the run's lasting is not told by it, and the track,
    // which reaches the boat's position, goes on there; the glitch never starts it.
    auto lat = [](int ms) { return 57.0 + 2.0 * ms / 1000.0 / kMetresPerDegree; };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    const int reads[] = {0, 2150, 3980, 6210, 8022, 10200};
    live::FixTiming timing;
    for (int ms : reads) {
        const live::FixVerdict v = timing.Take(TimedFix(lat(ms), 11.0, 5000 + ms), -1);
        EXPECT_FALSE(v.jump || v.repeat) << ms;
    }
    const live::FixVerdict glitch =
        timing.Take(TimedFix(lat(12005), 11.0 + 108.0 / eastDegree, 5000 + 12005), -1);
    EXPECT_TRUE(glitch.jump);
    const live::FixVerdict back = timing.Take(TimedFix(lat(18003), 11.0, 5000 + 18003), -1);
    EXPECT_FALSE(back.jump || back.repeat);
    if (back.restartFrom) {
        EXPECT_NEAR(back.restartFrom->lon, 11.0, 1e-9);
    }
}

TEST(FixTiming, EveryKnownSpeedBoundsTheBoatAndTheLeastReachHolds) {
    // The boat at 2 m/s north, one fix a second with times. A fix lost leaves a pair of 3 s,
    // whose velocity, a mean over the gap, is not recent at its fix; the boat went no faster at
    // its end than that mean and what it gathered since the pair's middle: a fix 30 m east a
    // second on is a jump (the top speed alone would reach it), the boat's own position is the
    // track's. Without the gap, the receiver's own speed over ground read beside each fix bounds
    // the boat tighter than the last pair's mean and what the boat gathered over half of it: a
    // fix 7.5 m east is a jump by it, and within the velocity's reach without it.
    auto lat = [](int ms) { return 57.0 + 2.0 * ms / 1000.0 / kMetresPerDegree; };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    struct Case {
        const char* what;
        bool fixLost, groundSpeed;
        double eastMetres;
        bool jump;
    } const cases[] = {
        {"30 m east after the gap's velocity", true, false, 30.0, true},
        {"the boat's way after the gap's velocity", true, false, 0.0, false},
        {"7.5 m east beside the speed over ground", false, true, 7.5, true},
        {"7.5 m east without it", false, false, 7.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto groundSpeed = [&](int ms) {
            if (c.groundSpeed) timing.NoteGroundSpeed(2.0, 0.0, 5000 + ms - 20, kNoon + ms);
        };
        for (int ms = 0; ms <= 6000; ms += 1000) {
            if (c.fixLost && (ms == 4000 || ms == 5000)) continue;
            groundSpeed(ms);
            const live::FixVerdict v = timing.Take(TimedFix(lat(ms), 11.0, 5000 + ms), kNoon + ms);
            ASSERT_FALSE(v.jump || v.repeat) << ms;
        }
        groundSpeed(7000);
        const live::FixVerdict next = timing.Take(
            TimedFix(lat(7000), 11.0 + c.eastMetres / eastDegree, 5000 + 7000), kNoon + 7000);
        EXPECT_EQ(next.jump, c.jump);
    }
}

TEST(FixTiming, TheReadsCloseTheSecondAWholeSecondStampLeavesOpenAfterAShortSilence) {
    // The boat at 3 m/s north, five fixes a second stamped to the whole second and read on
    // time, each second's first after a lost sentence: nothing times a pair, and each second's
    // stamp leaves its fix anywhere in it. The receiver falls silent after the fix of 2.8 s and
    // comes back with a fix read some time later. A link hands over at once all it holds: the
    // fix of 2.8 s was sent after the fix read before it, the next taken before its own read,
    // so the reads bound the time between them, whatever second their stamps leave open.
    struct Case {
        const char* what;
        int backMs;        //!< when the receiver's next fix is taken and read
        double eastMetres; //!< how far east of the boat's way it lies
        bool jump;
    };
    const Case cases[] = {
        {"read 1.4 s on: a fix 20 m east of the boat's way is no move of it (a glitch)", 4200, 20.0,
         true},
        {"read 1.4 s on: the boat's own position", 4200, 0.0, false},
        {"read 2.4 s on: the reads leave the boat time to reach 20 m east", 5200, 20.0, false},
    };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        for (int ms = 0; ms <= 2800; ms += 200) {
            const live::FixVerdict v = timing.Take(TimedFix(lat(ms), 11.0, 5000 + ms),
                                                   kNoon + ms / 1000 * 1000, ms % 1000 == 0);
            EXPECT_FALSE(v.jump || v.repeat || v.velocity) << ms;
        }
        const live::FixVerdict back =
            timing.Take(TimedFix(lat(c.backMs), 11.0 + c.eastMetres / eastDegree, 5000 + c.backMs),
                        kNoon + c.backMs / 1000 * 1000);
        EXPECT_EQ(back.jump, c.jump);
        EXPECT_FALSE(back.repeat || back.longGap);
    }
}

TEST(FixTiming, AtATrackStartTheReadsBoundHowFarTheTopSpeedTakesTheBoatUnderOneWholeSecond) {
    // A link's first fix, whole-second stamps, nothing known of the boat's speed: the next fix,
    // of the same second and read 113 ms later, is held to the top speed over the longest time
    // between the two. One time at two positions may be a second's time sent for two (a clock
    // stepped back), but a link hands over at once all it holds: where a line was read before
    // the first fix, that fix was sent after it, and the reads bound the time.
    struct Case {
        const char* what;
        int lineBeforeMs;  //!< a depth line read this long before the first fix (0: none)
        double eastMetres; //!< how far east the next fix lies
        bool jump;
    };
    const Case cases[] = {
        {"a line read 490 ms before: 0.75 s at most, no boat goes 51 m", 490, 51.0, true},
        {"a line read 490 ms before: a boat at top speed goes 20 m", 490, 20.0, false},
        {"nothing read before: the first fix may have been held back, 2 s", 0, 51.0, false},
    };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        if (c.lineBeforeMs > 0) timing.NoteLine(static_cast<uint32_t>(5000 - c.lineBeforeMs));
        EXPECT_TRUE(timing.Take(TimedFix(57.0, 11.0, 5000), kNoon).first);
        const live::FixVerdict next =
            timing.Take(TimedFix(57.0, 11.0 + c.eastMetres / eastDegree, 5113), kNoon);
        EXPECT_EQ(next.jump, c.jump);
        EXPECT_FALSE(next.repeat || next.longGap);
    }
}

TEST(FixTiming, WithoutTimesTheTracksWayOverTheLeastTimeItsReadsLeaveBoundsTheBoat) {
    // The boat at 3 m/s north, a fix a second without times, read unevenly (no run of even
    // reads: the receiver's period is not known), a depth line read 100 ms before each fix, no
    // speed over ground; then two fixes off east of the boat's way, moving with it, and the
    // boat's own position again. The link held no fix back longer than since the line before
    // it: the track's way took at least the time the reads leave, and so did the run's. A fix
    // further off than a boat gathering speed since goes is a glitch (the fixes after it no
    // step of its run); one within it is the track's.
    struct Case {
        const char* what;
        double offMetres;
        bool glitchRefused;
    };
    const Case cases[] = {
        {"25 m off: no boat gathers so much speed", 25.0, true},
        {"8 m off: as far as a boat gathering speed goes", 8.0, false},
    };
    constexpr int kGlitchFrom = 5000, kGlitchTo = 7000, kEndMs = 9000;
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        for (int ms = 0; ms <= kEndMs; ms += 1000) {
            const int read = 5000 + ms + (ms / 1000 % 2) * 300; // 1.3 s, then 0.7 s apart
            if (ms > 0) timing.NoteLine(static_cast<uint32_t>(read - 100));
            const bool glitch = ms >= kGlitchFrom && ms < kGlitchTo;
            const live::FixVerdict v = timing.Take(
                TimedFix(lat(ms), 11.0 + (glitch ? c.offMetres / eastDegree : 0.0), read), -1);
            if (glitch) {
                EXPECT_EQ(v.jump || v.repeat, c.glitchRefused) << ms;
            } else {
                EXPECT_FALSE(v.jump || v.repeat || v.restartFrom) << ms;
            }
        }
    }
}

TEST(FixTiming, WithoutTimesEvenStepsOverTheLeastTimeTheirReadsLeaveBoundTheBoatAtTheirMean) {
    // A fix a second without times, too few read evenly for the receiver's period, the last
    // read late in a burst (a depth line read a second before it): the link may have held it
    // back that long. Then a fix 16 m east of the boat's way, read half a second on. Steps as
    // even as a boat keeping its speed took a receiver's period each, no less than the least
    // time the reads leave shared among them: the boat went about its latest step over that,
    // gathering over half a period at most; a boat gathering speed, its latest step longer
    // over the least time its own reads leave, may go so far.
    struct Case {
        const char* what;
        double northMetres[4]; //!< the track's fixes, a second apart
        bool offRefused;
    };
    const Case cases[] = {
        {"3 m steps: the boat keeps 3 m/s, no boat reaches 16 m off", {0.0, 3.0, 6.0, 9.0}, true},
        {"1, 3, 5 m steps: the boat gathers speed, and may", {0.0, 1.0, 4.0, 9.0}, false},
    };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [](double north) { return 57.0 + north / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        const int reads[] = {5000, 6000, 7000, 8500};
        for (int k = 0; k < 4; ++k) {
            if (k > 0) timing.NoteLine(static_cast<uint32_t>(reads[k - 1] + 500));
            const live::FixVerdict v =
                timing.Take(TimedFix(lat(c.northMetres[k]), 11.0, reads[k]), -1);
            EXPECT_FALSE(v.jump || v.repeat) << k;
        }
        const live::FixVerdict off =
            timing.Take(TimedFix(lat(c.northMetres[3] + 3.0), 11.0 + 16.0 / eastDegree, 9000), -1);
        EXPECT_EQ(off.jump, c.offRefused);
    }
}

TEST(FixTiming, WithoutTimesAFixBothTheTrackAndAOneFixRunReachGoesOnWithTheWayItsEvenStepsLeave) {
    // A fix a second without times, each read half a second after a depth line (no period
    // learnt), then a fix 40 m east, refused, and the next fix a second on. A one-fix run has
    // no speed of its own and reaches that fix at the top speed; the track's even steps leave
    // its speed between their mean step over the slowest period and over the least the reads
    // leave: a fix nearer the track's way at every speed between is the track's, the glitch
    // left. Steps a boat gathering speed makes tell no speed: where the run reaches the fix
    // only at the top speed, the least speed from each decides, and the fix 9 m on is the
    // track's too.
    struct Case {
        const char* what;
        double northMetres[4]; //!< the track's fixes, a second apart
        double nextNorth;      //!< the fix after the one 40 m east, two seconds after the last
        bool nextIsJump;
    };
    const Case cases[] = {
        {"3 m steps: 1.5 to 3.8 m/s, the next fix 6 m on its way", {0.0, 3.0, 6.0, 9.0}, 15.0,
         false},
        {"0.5, 1, 3 m steps: no speed known, nearer the track at the least speed",
         {0.0, 0.5, 1.5, 4.5}, 13.5, false},
    };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [](double north) { return 57.0 + north / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        for (int k = 0; k < 4; ++k) {
            if (k > 0) timing.NoteLine(static_cast<uint32_t>(4500 + 1000 * k));
            const live::FixVerdict v =
                timing.Take(TimedFix(lat(c.northMetres[k]), 11.0, 5000 + 1000 * k), -1);
            EXPECT_FALSE(v.jump || v.repeat) << k;
        }
        timing.NoteLine(8500);
        const live::FixVerdict glitch =
            timing.Take(TimedFix(lat(c.northMetres[3] + 3.0), 11.0 + 40.0 / eastDegree, 9000), -1);
        EXPECT_TRUE(glitch.jump);
        timing.NoteLine(9500);
        const live::FixVerdict next = timing.Take(TimedFix(lat(c.nextNorth), 11.0, 10000), -1);
        EXPECT_EQ(next.jump, c.nextIsJump);
    }
}

TEST(FixTiming, AFixBothAStartNothingConfirmedAndARunOffItReachIsHeldWithTheRunUntilOneTells) {
    // The boat at 1.3 m/s north, a fix every 2 s stamped to the hundredth; the receiver silent
    // past the gap rule, and around its first fix after the silence a glitch 105 m east: that
    // first fix itself (the boat's own fixes after it a run off the start), or the two after it
    // (the start the boat's). The fix after the run's first lies within the top speed of the
    // start, which tells no speed of its own, and goes on with the run as a boat moves: one fix
    // and a run claim it. It is held with the run, whose depths wait; the run starts the track
    // once it outlasts a glitch, and a fix only the start reaches confirms the start. No speed
    // is ever given that the boat did not go, and no glitch fix after the start is the track's.
    struct Case {
        const char* what;
        int glitchFrom, glitchTo;
    };
    const Case cases[] = {
        {"the start after the silence is the glitch", 22000, 24000},
        {"the start is the boat's, the two fixes after it the glitch", 24000, 28000},
    };
    constexpr int kSilentFrom = 10001, kSilentTo = 22000, kEndMs = 40000;
    constexpr double kSpeed = 1.3;
    auto lat = [&](int ms) { return 57.0 + kSpeed * ms / 1000.0 / kMetresPerDegree; };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        bool startedOnTheWay = c.glitchFrom > kSilentTo; // the start after the silence
        for (int ms = 0; ms <= kEndMs; ms += 2000) {
            if (ms >= kSilentFrom && ms < kSilentTo) continue;
            const bool glitch = ms >= c.glitchFrom && ms < c.glitchTo;
            const live::FixVerdict v = timing.Take(
                TimedFix(lat(ms), 11.0 + (glitch ? 105.0 / eastDegree : 0.0), 5000 + ms),
                kNoon + ms);
            if (v.velocity) {
                EXPECT_LE(std::hypot(v.velocity->east, v.velocity->north), 1.1 * kSpeed) << ms;
            }
            if (v.restartFrom) {
                EXPECT_NEAR(v.restartFrom->lon, 11.0, 1e-9) << ms;
                startedOnTheWay = true;
            }
            if (glitch && ms > kSilentTo) {
                EXPECT_TRUE(v.jump || v.repeat) << ms;
            }
            if (!glitch && ms > c.glitchTo + 6000) {
                EXPECT_FALSE(v.jump || v.repeat) << ms;
            }
        }
        EXPECT_TRUE(startedOnTheWay);
    }
}

TEST(FixTiming, AGlitchMovingWithTheBoatBetweenAMultiplexersRestampsStaysHeldWithItsRun) {
    // A 5 Hz receiver behind a 10 Hz multiplexer that re-stamps the last position it had in
    // between; the boat at 3.5 m/s east. From 4 s to 8.8 s, shorter than a glitch lasts, the
    // receiver is off by a glitch 26 m behind the boat, moving with it; the multiplexer goes on
    // re-stamping the boat's last fix between the glitch's fixes. A receiver sends one position
    // an epoch, and a link keeps the order of its lines: a re-stamp between two of the glitch's
    // fixes is another sender's beat, with times or without, and leaves the glitch's run held;
    // each glitch fix goes on with it (however far the track reaches by then, gathering speed).
    // Without times the reads tell how long the run lasted, as little as they leave: where the
    // link held its lines back and handed them over together, the run's last fix read in that
    // burst may have waited since the line read before it. No glitch fix is the track's, no
    // speed is given the boat did not go, and the boat's own fixes after the glitch are taken.
    constexpr double kSpeed = 3.5;
    constexpr int kGlitchFrom = 4000, kGlitchTo = 8800, kEndMs = 12000;
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lon = [&](int ms, double offMetres) {
        return 11.0 + (kSpeed * ms / 1000.0 + offMetres) / eastDegree;
    };
    struct Case {
        const char* what;
        bool stamped;
        int holdFromMs, holdToMs; //!< the lines sent between are read together at the end
    };
    const Case cases[] = {
        {"stamps to the hundredth", true, 0, 0},
        {"no times, each line read as it came (up to 40 ms late)", false, 0, 0},
        {"no times, the glitch's end held back 1.3 s and read with the boat's next fixes "
         "(read 5.2 s after its first)",
         false, 8000, 9300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        int lastFixMs = -1;
        int takenAfter = 0;
        int held = 0; // lines read so far at the end of the hold
        std::vector<std::pair<int, int>> sentAtRead; // each line's read and when it was sent
        for (int ms = 0; ms <= kEndMs; ms += 100) {
            const bool receiversOwn = ms % 200 == 0;
            if (!receiversOwn && lastFixMs < 0) continue;
            const bool glitch = receiversOwn && ms >= kGlitchFrom && ms < kGlitchTo;
            const double east = !receiversOwn ? lon(lastFixMs, 0.0) : lon(ms, glitch ? -26.0 : 0.0);
            // Read up to 40 ms late, as a busy machine reads: no even reads time the fixes.
            const int readMs = ms >= c.holdFromMs && ms < c.holdToMs ? c.holdToMs + 2 * held++
                               : c.stamped                          ? ms
                                                                    : ms + ms / 100 * 17 % 41;
            const live::FixVerdict v =
                timing.Take(TimedFix(57.0, east, 5000 + readMs), c.stamped ? kNoon + ms : -1);
            if (receiversOwn && !glitch) lastFixMs = ms;
            if (v.velocity) {
                EXPECT_LE(std::hypot(v.velocity->east, v.velocity->north), 1.1 * kSpeed) << ms;
            }
            sentAtRead.push_back({readMs, ms});
            if (v.restartFrom) {
                // At the boat's own fix of the time it was sent.
                const int restartRead = static_cast<int>(v.restartFrom->attr) - 5000;
                int sentMs = -1;
                for (const auto& [read, sent] : sentAtRead)
                    if (read == restartRead) sentMs = sent;
                EXPECT_NEAR(v.restartFrom->lon, lon(sentMs, 0.0), 1e-7) << ms;
            }
            if (glitch) {
                EXPECT_TRUE(v.jump || v.repeat) << ms;
            } else if (receiversOwn && ms >= kGlitchTo) {
                EXPECT_FALSE(v.jump || v.repeat) << ms;
                ++takenAfter;
            }
        }
        EXPECT_GT(takenAfter, 0);
    }
}

TEST(FixTiming, WithoutTimesAHeldRunReachesNoFurtherThanItsOwnWayAsItsReadsLeaveIt) {
    // One fix a second without times, read up to 240 ms late (no even reads show the period),
    // each followed by the receiver's speed over ground; the boat at 1.6 m/s north. From 4 s to
    // 8 s the receiver is off by a glitch 27 m east of the boat, moving with it (its speed over
    // ground the boat's). The track's speed at its last fix, gathering all the time since
    // that fix, reaches the boat's next fix from the glitch's latest by the time it comes; the
    // glitch's own way over its reads (FastestOverReads) does not: of every speed known the
    // least reach holds, and the boat's own fixes after the glitch are the track's, not the
    // glitch run's.
    constexpr double kSpeed = 1.6, kOffMetres = 27.0;
    constexpr int kGlitchFrom = 4000, kGlitchTo = 8000, kEndMs = 12000;
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    live::FixTiming timing;
    int takenAfter = 0;
    for (int ms = 0; ms <= kEndMs; ms += 1000) {
        const bool glitch = ms >= kGlitchFrom && ms < kGlitchTo;
        const double lat = 57.0 + kSpeed * ms / 1000.0 / kMetresPerDegree;
        const double lon = 11.0 + (glitch ? kOffMetres : 0.0) / eastDegree;
        const int readMs = ms + ms / 1000 * 37 % 7 * 40;
        const live::FixVerdict v = timing.Take(TimedFix(lat, lon, 5000 + readMs), -1);
        timing.NoteGroundSpeed(kSpeed, 0.0, static_cast<uint32_t>(5000 + readMs + 1));
        if (v.restartFrom) {
            EXPECT_NEAR(v.restartFrom->lon, 11.0, 1e-9) << ms; // never at the glitch
        }
        if (glitch) {
            EXPECT_TRUE(v.jump || v.repeat) << ms;
        } else if (ms >= kGlitchTo) {
            EXPECT_FALSE(v.jump || v.repeat) << ms;
            takenAfter += v.jump || v.repeat ? 0 : 1;
        }
    }
    EXPECT_EQ(takenAfter, (kEndMs - kGlitchTo) / 1000 + 1);
}

TEST(FixTiming, AHeldRunsLatestLineSentAgainUnderItsOwnTimeIsNoLineOfItsPositionSince) {
    // One fix a second stamped to the whole second, the boat at 4 m/s north. From 6 s the
    // receiver's fixes lie 150 m east of it, moving with it (refused, held as a run). A repeater
    // sends the run's fix of 7 s again under its own time (the same epoch), and once more under
    // the time of 8 s (the receiver's own fix of 8 s lost): one line of that position since, a
    // re-stamp perhaps, the run not lying still. So the fix of 9 s, 8 m on, goes on with the
    // run, and at 11 s the run outlasts a glitch and starts the track at its first fix.
    auto lat = [](double metres) { return 57.0 + metres / kMetresPerDegree; };
    const double east = 11.0 + 150.0 / (kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0));
    live::FixTiming timing;
    auto take = [&](double north, double lon, int readMs, int stampMs) {
        return timing.Take(TimedFix(lat(north), lon, 5000 + readMs), kNoon + stampMs);
    };
    for (int ms = 0; ms <= 5000; ms += 1000)
        EXPECT_FALSE(take(4.0 * ms / 1000, 11.0, ms, ms).jump) << ms;
    EXPECT_TRUE(take(24.0, east, 6000, 6000).jump);
    EXPECT_TRUE(take(28.0, east, 7000, 7000).jump);
    EXPECT_TRUE(take(28.0, east, 7500, 7000).repeat);
    EXPECT_TRUE(take(28.0, east, 8200, 8000).repeat);
    EXPECT_TRUE(take(36.0, east, 9000, 9000).jump);
    EXPECT_TRUE(take(40.0, east, 10000, 10000).jump);
    const live::FixVerdict v = take(44.0, east, 11000, 11000);
    EXPECT_FALSE(v.jump || v.repeat);
    ASSERT_TRUE(v.restartFrom.has_value());
    EXPECT_NEAR(v.restartFrom->lat, lat(24.0), 1e-9);
    EXPECT_EQ(v.replayed.size(), 3u);
}

TEST(FixTiming, AFixBothTheTrackAndAOneFixRunReachGoesOnWithTheWayItLiesOnAtTheBoatsSpeed) {
    // A fix every 2 s without times, read on time, in RMC sentences with the receiver's speed
    // over ground, the boat at 1.1 m/s north (a glitch moves the position, not the speed). At 10 s the
    // receiver's fix lies off the boat's way (refused, a run of one fix, no speed of its own).
    // A boat could reach the fix of 12 s from the track's last fix and from the run's; at the
    // boat's speed it lies on one way only. Fixed 25 m east: the boat's own fix of 12 s lies on
    // the track's way (the receiver is back). Moving with the boat 25 m east: the fix of 12 s
    // lies on the run's way, and goes on with it.
    auto lat = [](double metres) { return 57.0 + metres / kMetresPerDegree; };
    auto lon = [](double metres) {
        return 11.0 + metres / (kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0));
    };
    struct Case {
        const char* what;
        double glitchNorth, glitchEast; // at 10 s
        double nextNorth, nextEast;     // at 12 s
        bool nextIsTracks;
    };
    for (const Case& c : {Case{"fixed 25 m east", 11.0, 25.0, 13.2, 0.0, true},
                          Case{"moving 25 m east", 11.0, 25.0, 13.2, 25.0, false}}) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](double north, double east, int ms) {
            timing.NoteGroundSpeed(1.1, 0.0, 5000 + ms);
            return timing.Take(TimedFix(lat(north), lon(east), 5000 + ms), -1);
        };
        for (int ms = 0; ms <= 8000; ms += 2000)
            EXPECT_FALSE(take(1.1 * ms / 1000, 0.0, ms).jump) << ms;
        EXPECT_TRUE(take(c.glitchNorth, c.glitchEast, 10000).jump);
        const live::FixVerdict next = take(c.nextNorth, c.nextEast, 12000);
        EXPECT_EQ(next.jump, !c.nextIsTracks);
        EXPECT_FALSE(next.repeat);
    }
}

TEST(FixTiming, WithStampsAFixBothTheTrackAndAOneFixRunReachGoesOnWithTheWayItsLastStepLeaves) {
    // A fix every 2 s stamped to the whole second, every other one read 0.4 s late, the boat at
    // 3.9 m/s north: no velocity (a whole second may be any time of it, and the reads do not
    // keep time) and no speed over ground. At 10 s the
    // receiver's fix lies 60 m east (refused, a run of one fix), sent once more under 12 s (a
    // repeater's re-stamp too: no run lying still). Both reach the fix of 14 s as a boat
    // gathers speed; the track's last step, 7.8 m over the 1 s to 3 s its stamps leave, keeps
    // the boat between 2.6 and 7.8 m/s. Fixed: the boat's own fix of 14 s lies nearer the
    // track's way at every speed between (the receiver is back). Moving with the boat: it lies
    // nearer the run's way, and goes on with it.
    auto lat = [](double metres) { return 57.0 + metres / kMetresPerDegree; };
    auto lon = [](double metres) {
        return 11.0 + metres / (kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0));
    };
    struct Case {
        const char* what;
        double againNorth;         // the glitch's fix of 12 s
        double nextNorth, nextEast; // the fix of 14 s
        bool nextIsTracks;
    };
    for (const Case& c : {Case{"fixed 60 m east", 39.0, 54.6, 0.0, true},
                          Case{"moving 60 m east", 46.8, 54.6, 60.0, false}}) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](double north, double east, int ms) {
            return timing.Take(TimedFix(lat(north), lon(east), 5000 + ms + ms % 4000 / 5),
                               kNoon + ms);
        };
        for (int ms = 0; ms <= 8000; ms += 2000) {
            const live::FixVerdict v = take(3.9 * ms / 1000, 0.0, ms);
            EXPECT_FALSE(v.jump || v.repeat) << ms;
            EXPECT_FALSE(v.velocity.has_value()) << ms;
        }
        EXPECT_TRUE(take(39.0, 60.0, 10000).jump);
        const live::FixVerdict again = take(c.againNorth, 60.0, 12000);
        EXPECT_TRUE(again.repeat || again.jump);
        const live::FixVerdict next = take(c.nextNorth, c.nextEast, 14000);
        EXPECT_EQ(next.jump, !c.nextIsTracks);
        EXPECT_FALSE(next.repeat);
        EXPECT_FALSE(next.restartFrom.has_value());
    }
}

TEST(FixTiming, AfterASilenceAFixBothTheStartAndAOneFixRunReachGoesOnWithTheNearerAtTheLeastSpeed) {
    // A fix a second stamped to the hundredth, the boat at 4.4 m/s north, silent from 3 s to
    // 12 s: the fix of 12 s starts the track, and nothing tells the boat's speed there (the
    // velocity from before the silence only bounds it, gathering since). At 13 s the receiver's
    // fix lies 54 m west (refused, a run of one fix with no speed of its own); the fix of 15 s
    // is reached from both at the speed gathered since. It goes on from the one it lies nearer
    // at the least speed, over the longest time each leaves: fixed (its position sent once
    // more at 14 s), the boat's own fix near the start is the track's; moving with the boat,
    // the fix 54 m west goes on with the run.
    auto lat = [](double metres) { return 57.0 + metres / kMetresPerDegree; };
    auto lon = [](double metres) {
        return 11.0 + metres / (kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0));
    };
    struct Case {
        const char* what;
        bool sentAgain;    // the glitch's position once more at 14 s
        double nextWest;   // the fix of 15 s
        bool nextIsTracks;
    };
    for (const Case& c : {Case{"fixed 54 m west", true, 0.0, true},
                          Case{"moving 54 m west", false, 54.0, false}}) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](double north, double west, int ms) {
            return timing.Take(TimedFix(lat(north), lon(-west), 5000 + ms), kNoon + 250 + ms);
        };
        for (int ms = 0; ms <= 2000; ms += 1000)
            EXPECT_FALSE(take(4.4 * ms / 1000, 0.0, ms).jump) << ms;
        EXPECT_TRUE(take(4.4 * 12, 0.0, 12000).longGap);
        EXPECT_TRUE(take(4.4 * 13, 54.0, 13000).jump);
        if (c.sentAgain) { EXPECT_TRUE(take(4.4 * 13, 54.0, 14000).repeat); }
        const live::FixVerdict next = take(4.4 * 15, c.nextWest, 15000);
        EXPECT_EQ(next.jump, !c.nextIsTracks);
        EXPECT_FALSE(next.repeat);
        EXPECT_FALSE(next.restartFrom.has_value());
    }
}

TEST(FixTiming, WithoutTimesOrAnySpeedAFixBothTheTrackAndAOneFixRunLyingStillReachGoesOnWithTheNearer) {
    // Without times, the boat at 3 m/s north, a fix every 200 ms read evenly to 4 s, then
    // handed over four at a time every 800 ms: the last velocity is over 2 s old at 7 s, and
    // nothing tells the boat's speed there. 6 ms after the fix of 7 s the receiver sends a
    // position 12 m west (refused) and sends it on twice 600 ms apart: a run of one fix lying
    // still, no way of its own. After 5 s of nothing the boat's fix 15 m on is reached from the
    // track and, gathering from rest, from the still run: it goes on from the one it lies
    // nearer at the least speed, the track's, and starts nothing at the glitch.
    auto lat = [](double metres) { return 57.0 + metres / kMetresPerDegree; };
    auto lon = [](double metres) {
        return 11.0 + metres / (kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0));
    };
    live::FixTiming timing;
    auto take = [&](double north, double west, int readMs) {
        return timing.Take(TimedFix(lat(north), lon(-west), 5000 + readMs), -1);
    };
    for (int k = 0; k <= 35; ++k) {
        const int ms = 200 * k;
        const int read = k <= 20 ? ms : 4000 + 800 * ((k - 21) / 4 + 1) + 6 * ((k - 21) % 4);
        EXPECT_FALSE(take(3.0 * ms / 1000, 0.0, read).jump) << ms;
    }
    const int lastRead = 4000 + 800 * 4 + 6 * 2; // the fix of 7 s
    EXPECT_TRUE(take(21.0, 12.0, lastRead + 6).jump);
    EXPECT_TRUE(take(21.0, 12.0, lastRead + 606).repeat);
    EXPECT_TRUE(take(21.0, 12.0, lastRead + 1206).repeat);
    const live::FixVerdict next = take(21.0 + 15.0, 0.0, lastRead + 5000);
    EXPECT_FALSE(next.jump || next.repeat || next.longGap);
    EXPECT_FALSE(next.restartFrom.has_value());
    const live::FixVerdict after = take(21.0 + 15.6, 0.0, lastRead + 5200);
    EXPECT_FALSE(after.jump || after.repeat || after.restartFrom.has_value());
}

TEST(FixTiming, AOneFixGlitchLyingStillOnTheBoatsWayIsLeftWhenTheBoatComesByIt) {
    // A fix a second stamped to the hundredth, the boat at 3 m/s north, the receiver's speed
    // over ground beside each. From 6 s the receiver sends a position 30 m on (refused), and
    // sends it on at 7 s and 8 s: a run of one fix lying still. The boat comes within 3 m of it
    // at 9 s: its fix there lies on the track's way at the boat's speed, nearer than on the
    // still run (3 m off it), and is the track's.
    auto lat = [](double metres) { return 57.0 + metres / kMetresPerDegree; };
    live::FixTiming timing;
    auto take = [&](double north, int ms) {
        timing.NoteGroundSpeed(3.0, 0.0, 5000 + ms, kNoon + ms);
        return timing.Take(TimedFix(lat(north), 11.0, 5000 + ms), kNoon + ms);
    };
    for (int ms = 0; ms <= 5000; ms += 1000) EXPECT_FALSE(take(3.0 * ms / 1000, ms).jump) << ms;
    EXPECT_TRUE(take(30.0, 6000).jump);
    EXPECT_TRUE(take(30.0, 7000).repeat);
    EXPECT_TRUE(take(30.0, 8000).repeat);
    const live::FixVerdict back = take(27.0, 9000);
    EXPECT_FALSE(back.jump || back.repeat || back.longGap);
    EXPECT_FALSE(back.restartFrom.has_value());
}

TEST(FixTiming, AJumpOffTheLinksFirstFixConfirmsItselfOnlyOnceSentOnTwice) {
    // A fix every 2 s stamped to the hundredth, the boat at 2.8 m/s north. The link's first fix
    // nothing confirmed, and at 2 s a fix 170 m east (refused: either may be a glitch), its
    // position sent again under later times. Sent once it is also a repeater's re-stamp, no
    // time the run was there: the boat's fix of 6 s goes on from the first fix. Sent on twice
    // in the receiver's beat, the run lies there as a boat at rest does, and starts the track.
    auto lat = [](double metres) { return 57.0 + metres / kMetresPerDegree; };
    auto lon = [](double metres) {
        return 11.0 + metres / (kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0));
    };
    for (const int sentAgain : {1, 2}) {
        SCOPED_TRACE(sentAgain);
        live::FixTiming timing;
        auto take = [&](double north, double east, int ms) {
            return timing.Take(TimedFix(lat(north), lon(east), 5000 + ms), kNoon + 250 + ms);
        };
        EXPECT_TRUE(take(0.0, 0.0, 0).first);
        EXPECT_TRUE(take(5.6, 170.0, 2000).jump);
        std::optional<CKvrData> restart;
        for (int k = 1; k <= sentAgain; ++k) {
            const live::FixVerdict again = take(5.6, 170.0, 2000 + 2000 * k);
            EXPECT_TRUE(again.repeat) << k;
            if (again.restartFrom) restart = again.restartFrom;
        }
        if (sentAgain < 2) {
            EXPECT_FALSE(restart.has_value());
            const live::FixVerdict next = take(16.8, 0.0, 6000);
            EXPECT_FALSE(next.jump || next.repeat || next.restartFrom.has_value());
        } else {
            ASSERT_TRUE(restart.has_value());
            EXPECT_NEAR(restart->lon, lon(170.0), 1e-9);
        }
    }
}

TEST(FixTiming, AStartAfterASilenceIsConfirmedByItsPositionSentOnPastAGlitch) {
    // Without times, a receiver sending a fix every 2 s, and a repeater's line 760 ms after one
    // of them. The boat at 2 m/s north; an 8 s silence; the first fix after it starts the track,
    // held as a run of its own (a glitch may have begun in the silence); the next lies 4 m on,
    // where the boat stops, and the receiver sends that position on every 2.5 s (a line lost
    // each time: a pause in its beat, no rest told). A glitch lasts no longer than kGlitchMs:
    // that position sent on kGlitchMs after the start confirms it, and a flush places what
    // waits; before, the start stays held. Without times a line may have been held by the link
    // since the line read before it: the line read at 21 s was sent 4.5 s after the start at
    // least, the one read at 23.5 s 7 s after it.
    auto lat = [](double metres) { return 57.0 + metres / kMetresPerDegree; };
    live::FixTiming timing;
    auto take = [&](double metres, int ms) {
        return timing.Take(TimedFix(lat(metres), 11.0, 5000 + ms), -1);
    };
    for (int ms = 0; ms <= 6000; ms += 2000) EXPECT_FALSE(take(2.0 * ms / 1000.0, ms).repeat);
    EXPECT_TRUE(take(8.0, 6760).repeat); // the repeater's line of the fix at 4000 ms
    EXPECT_TRUE(take(28.0, 14000).longGap);
    EXPECT_TRUE(take(32.0, 16000).startHeld);
    for (int ms = 18500; ms <= 23500; ms += 2500) {
        SCOPED_TRACE(ms);
        const live::FixVerdict v = take(32.0, ms);
        EXPECT_TRUE(v.repeat);
        const bool outlasted = ms >= 23500;
        EXPECT_EQ(v.startConfirmed, ms == 23500);
        EXPECT_EQ(timing.StartHeld(), !outlasted);
        EXPECT_EQ(timing.WaitingAtFlush(static_cast<uint32_t>(5000 + ms + 50), false),
                  outlasted ? live::FixTiming::Waiting::Place : live::FixTiming::Waiting::Keep);
    }
}

TEST(FixTiming, AReceiverSendingAFixEveryTwoSecondsRestsInItsOwnBeatThoughARepeaterSendsBetween) {
    // A receiver sending a fix every 2 s without times, the boat at 1.5 m/s north until 6 s,
    // then lying still: its position sent on every 2 s is a rest once sent on twice (the boat
    // moved into it), a pause longer than the receiver's period a tenth late starts the count
    // again. A repeater sending a position had before between the receiver's lines sends no
    // epoch of the receiver: the beat stays the receiver's.
    struct Line {
        int positionMs; //!< the boat's position at this ms of its way
        int readMs;
    };
    struct Case {
        const char* what;
        std::vector<Line> repeater; //!< lines a repeater sends while the boat moves
        std::vector<Line> still;    //!< the rest's position sent on
        std::vector<bool> rest;     //!< each of them told a rest
    };
    const Case cases[] = {
        {"no repeater", {}, {{6000, 8000}, {6000, 10000}, {6000, 12000}}, {false, true, true}},
        {"a repeater sends the last fix twice, 200 ms apart, and an older one",
         {{2000, 2200}, {2000, 2400}, {0, 4300}},
         {{6000, 8000}, {6000, 10000}, {6000, 12000}},
         {false, true, true}},
        {"a repeater between, then a pause of 2.5 s in the beat",
         {{2000, 2200}, {2000, 2400}},
         {{6000, 8000}, {6000, 10500}, {6000, 12500}, {6000, 14500}},
         {false, false, false, true}},
    };
    auto lat = [](int ms) { return 57.0 + 1.5 * std::min(ms, 6000) / 1000.0 / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        std::vector<Line> moving{{0, 0}, {2000, 2000}, {4000, 4000}, {6000, 6000}};
        moving.insert(moving.end(), c.repeater.begin(), c.repeater.end());
        std::sort(moving.begin(), moving.end(),
                  [](const Line& a, const Line& b) { return a.readMs < b.readMs; });
        for (const Line& l : moving) {
            const live::FixVerdict v = timing.Take(TimedFix(lat(l.positionMs), 11.0, 5000 + l.readMs), -1);
            EXPECT_FALSE(v.rest || v.jump) << l.readMs;
        }
        for (size_t i = 0; i < c.still.size(); ++i) {
            const live::FixVerdict v =
                timing.Take(TimedFix(lat(c.still[i].positionMs), 11.0, 5000 + c.still[i].readMs), -1);
            EXPECT_EQ(v.rest, c.rest[i]) << c.still[i].readMs;
            EXPECT_EQ(v.repeat, !c.rest[i]) << c.still[i].readMs;
        }
    }
}

TEST(FixTiming, WithoutTimesAHeldRunsLastingIsItsReadsLessWhatABurstHeldBack) {
    // The boat at 3 m/s north, a fix every 100 ms without times, read as sent; a glitch 150 m
    // east for 4 s, and its last fixes and the boat's first after it held by the link and
    // handed over in one burst, 3 ms apart, then read as sent again. The run's reads span more
    // than a glitch lasts, but a line of a burst was sent up to as long before its read as the
    // link held it (since the line read before the burst): the run lasted that much less, and
    // no longer than a glitch. It starts no track; the boat's fixes after it are the track's.
    struct Case {
        const char* what;
        bool moving;            //!< the glitch moves with the boat, else lies where it began
        int heldFrom, handedAt; //!< the fixes from heldFrom on read together at handedAt
    };
    const Case cases[] = {
        {"moving with the boat, read over 5.5 s", true, 4900, 7500},
        {"fixed, read over 5.9 s", false, 5500, 7900},
    };
    constexpr int kStepMs = 100, kGlitchFrom = 2000, kGlitchTo = 6000, kEndMs = 10000;
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        int burstLine = 0;
        for (int ms = 0; ms <= kEndMs; ms += kStepMs) {
            const bool held = ms >= c.heldFrom && ms < c.handedAt;
            const int read = held              ? c.handedAt + 3 * burstLine++
                             : ms >= c.handedAt ? std::max(ms, c.handedAt + 3 * burstLine)
                                                : ms;
            const bool glitch = ms >= kGlitchFrom && ms < kGlitchTo;
            const int at = glitch && !c.moving ? kGlitchFrom : ms;
            const live::FixVerdict v = timing.Take(
                TimedFix(lat(at), 11.0 + (glitch ? 150.0 / eastDegree : 0.0), 5000 + read), -1);
            EXPECT_FALSE(v.restartFrom) << ms;
            if (glitch) {
                EXPECT_TRUE(v.jump || v.repeat) << ms;
            } else {
                EXPECT_FALSE(v.jump || v.repeat) << ms;
            }
        }
    }
}

TEST(FixTiming, WithoutAnySpeedAFixBothReachGoesOnFromTheOneItLiesNearerAtTheLeastSpeed) {
    // The boat at 3 m/s north, a fix a second without times, read unevenly (no run of even
    // reads), a depth line read 100 ms before each; then a glitch 30 m east for two fixes,
    // handed over together in one burst (so nothing bounds the run's speed but the top speed),
    // moving with the boat or its first position sent again, and the boat's own fixes after
    // it. The track reaches them by the way of its last fixes, the run only at the top speed:
    // each lies nearer the track's last fix at the least speed over the time each leaves, and
    // is the track's; the glitch's fixes lie nearer their run, and starts no track.
    struct Case {
        const char* what;
        bool moving;
    };
    const Case cases[] = {{"moving with the boat", true}, {"its first position sent again", false}};
    constexpr int kGlitchFrom = 5000, kGlitchTo = 7000, kHandedAt = 6300, kEndMs = 12000;
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        for (int ms = 0; ms <= kEndMs; ms += 1000) {
            const bool glitch = ms >= kGlitchFrom && ms < kGlitchTo;
            const int read =
                glitch ? kHandedAt + 3 * (ms - kGlitchFrom) / 1000 : ms + (ms / 1000 % 2) * 300;
            if (!glitch && ms > 0) timing.NoteLine(static_cast<uint32_t>(5000 + read - 100));
            const int at = glitch && !c.moving ? kGlitchFrom : ms;
            const live::FixVerdict v = timing.Take(
                TimedFix(lat(at), 11.0 + (glitch ? 30.0 / eastDegree : 0.0), 5000 + read), -1);
            EXPECT_FALSE(v.restartFrom) << ms;
            if (glitch) {
                EXPECT_TRUE(v.jump || v.repeat) << ms;
            } else {
                EXPECT_FALSE(v.jump || v.repeat) << ms;
            }
        }
    }
}

TEST(FixTiming, AHeldRunsPositionSentOnAfterAPauseInTheBeatIsNoRunLyingStill) {
    // The boat at 3 m/s north, stamped to the hundredth, a fix every 200 ms; from 2.2 s on the
    // receiver's fixes lie 100 m east (no boat gets there: a held run), each sent once more
    // 100 ms later by a multiplexer; the receiver falls silent for 3 s and the multiplexer
    // sends the run's latest position once more before the receiver's next fix. That pause
    // is longer than a rest's beat: the run's position was sent on, not lying still, and the
    // run's next fixes go on with it; it starts the track at its first fix once it outlasts a
    // glitch.
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    const double runLon = 11.0 + 100.0 / eastDegree;
    live::FixTiming timing;
    auto take = [&](double latitude, double longitude, int ms) {
        return timing.Take(TimedFix(latitude, longitude, 5000 + ms), kNoon + ms);
    };
    for (int ms = 0; ms <= 2000; ms += 200) EXPECT_FALSE(take(lat(ms), 11.0, ms).jump) << ms;
    constexpr int kRunFrom = 2200, kSilentFrom = 3200, kBackAt = 6200;
    for (int ms = kRunFrom; ms < kSilentFrom; ms += 200) {
        EXPECT_TRUE(take(lat(ms), runLon, ms).jump) << ms;
        EXPECT_TRUE(take(lat(ms), runLon, ms + 100).repeat) << ms;
    }
    EXPECT_TRUE(take(lat(kSilentFrom - 200), runLon, kBackAt - 100).repeat);
    std::optional<live::FixVerdict> restart;
    for (int ms = kBackAt; ms <= 12000 && !restart; ms += 200) {
        const live::FixVerdict v = take(lat(ms), runLon, ms);
        if (v.restartFrom) restart = v;
        else EXPECT_TRUE(v.jump) << ms;
    }
    ASSERT_TRUE(restart.has_value());
    EXPECT_EQ(static_cast<uint32_t>(restart->restartFrom->attr), 5000u + kRunFrom);
}

TEST(FixTiming, TheLinksFirstFixIsHeldUntilItsTrackOutlastsAGlitch) {
    // Stamps with tenths, one line a second. Nothing confirms the link's first fix: a glitch may
    // have begun before the link's first line, sending what a boat would. The fixes the track
    // takes from it are held with it, a flush keeping what waits while the link runs and counting
    // it where it stops, until one comes kGlitchMs after it (or its position sent on that long
    // after, the boat lying still), which confirms them once; and kGlitchMs after the first step
    // off it past the scatter, which only the top speed reached (a glitch may begin there too).
    struct Case {
        const char* what;
        double mps;      //!< the boat's speed north
        int firstStepMs; //!< the fix the first step past the scatter reached (0: none)
    };
    const Case cases[] = {{"under way", 3.0, 1000}, {"lying still, its position sent on", 0.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto lat = [&](int ms) { return 57.0 + c.mps * ms / 1000.0 / kMetresPerDegree; };
        live::FixTiming timing;
        EXPECT_TRUE(timing.Take(TimedFix(lat(0), 11.0, 5000 + 40), kNoon + 200).first);
        EXPECT_TRUE(timing.StartHeld());
        int confirmedAt = -1;
        for (int ms = 1000; ms <= 8000; ms += 1000) {
            const live::FixVerdict v =
                timing.Take(TimedFix(lat(ms), 11.0, 5000 + ms + 40), kNoon + ms + 200);
            EXPECT_FALSE(v.jump) << ms;
            const bool outlasted = ms >= c.firstStepMs + live::FixTiming::kGlitchMs;
            EXPECT_EQ(timing.StartHeld(), !outlasted) << ms;
            if (v.startConfirmed) {
                EXPECT_EQ(confirmedAt, -1) << ms; // once
                confirmedAt = ms;
            }
            if (!outlasted) {
                EXPECT_EQ(timing.WaitingAtFlush(5000 + ms + 500, false),
                          live::FixTiming::Waiting::Keep) << ms;
                EXPECT_EQ(timing.WaitingAtFlush(5000 + ms + 500, true),
                          live::FixTiming::Waiting::Count) << ms;
            }
        }
        EXPECT_EQ(confirmedAt, c.firstStepMs + static_cast<int>(live::FixTiming::kGlitchMs));
        EXPECT_EQ(timing.WaitingAtFlush(5000 + 8500, false), live::FixTiming::Waiting::Place);
    }
}

TEST(FixTiming, AFixReachedOnlyAsTheBoatGathersSpeedIsHeldUntilItOutlastsAGlitchOrALaterFixShowsOne) {
    // Stamps with tenths, one fix a second, the boat at 3 m/s north up to 4 s. Then fixes are
    // lost, and the first after them lies east of the boat's way: within what a boat gathering
    // speed reaches since the fix at 4 s, past what it reaches at the speed it kept (or on its
    // way, east 0). Each step: a fix's time and how far east it lies, and what it is.
    struct Step {
        int ms;
        double eastM;
        bool held, goesOn, confirmed, dropped;
        bool jump = false;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a lone glitch after four seconds lost: the boat's own position after it",
         {{8000, 35.0, true, false, false, false}, {9000, 0.0, false, false, false, true}}},
        // Its next fix goes on from it as the boat's would: held with it until a fix comes a
        // glitch's time after the first.
        {"the boat gathered speed east and went on north from there",
         {{6000, 15.0, true, false, false, false},
          {7000, 15.0, true, true, false, false},
          {8000, 15.0, true, true, false, false},
          {9000, 15.0, true, true, false, false},
          {10000, 15.0, true, true, false, false},
          {11000, 15.0, false, false, true, false}}},
        // The same lines up to the receiver's coming back to the boat: the fix at 4 s reaches
        // that one at the speed it kept, the glitch's last only as a boat gathers speed.
        {"a glitch moving with the boat, then the boat's own position",
         {{6000, 15.0, true, false, false, false},
          {7000, 15.0, true, true, false, false},
          {8000, 15.0, true, true, false, false},
          {9000, 0.0, false, false, false, true}}},
        // Held fixes that go on from one another have a speed of their own: a fix no boat
        // reaches from them, which the fix at 4 s reaches only as a boat gathers speed, is a
        // jump, no sign of a glitch.
        {"the boat gathered speed east and went on, then a glitch off its way",
         {{6000, 15.0, true, false, false, false},
          {7000, 15.0, true, true, false, false},
          {8000, 35.0, false, false, false, false, true},
          {9000, 15.0, true, true, false, false}}},
        {"the boat kept its speed", {{8000, 0.0, false, false, false, false}}},
    };
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int ms, double eastM) {
            return timing.Take(TimedFix(lat(ms), 11.0 + eastM * lonPerMetre, 5000 + ms + 40),
                               kNoon + ms + 200);
        };
        for (int ms = 0; ms <= 4000; ms += 1000) {
            const live::FixVerdict v = take(ms, 0.0);
            EXPECT_FALSE(v.jump || v.reachHeld) << ms;
        }
        double lastEast = 0.0;
        for (const Step& step : c.steps) {
            const live::FixVerdict v = take(step.ms, step.eastM);
            EXPECT_EQ(v.jump, step.jump) << step.ms;
            if (step.jump) continue;
            EXPECT_FALSE(v.repeat || v.longGap) << step.ms;
            EXPECT_EQ(v.reachHeld, step.held) << step.ms;
            EXPECT_EQ(v.reachHeldGoesOn, step.goesOn) << step.ms;
            EXPECT_EQ(v.reachConfirmed, step.confirmed) << step.ms;
            EXPECT_EQ(v.glitchDropped.has_value(), step.dropped) << step.ms;
            if (step.dropped) {
                // Taken from the fix at 4 s, the glitch's last dropped.
                EXPECT_NEAR(v.glitchDropped->lon, 11.0 + lastEast * lonPerMetre, 1e-9);
                ASSERT_TRUE(v.velocity);
                EXPECT_NEAR(v.velocity->north, 3.0, 0.3);
                EXPECT_NEAR(v.velocity->east, 0.0, 0.3);
                EXPECT_EQ(v.intervalMs, step.ms - 4000);
            }
            lastEast = step.eastM;
        }
        // The boat goes on from the last fix either way.
        const Step& last = c.steps.back();
        const live::FixVerdict after = take(last.ms + 1000, last.eastM);
        EXPECT_FALSE(after.jump || after.repeat || after.glitchDropped);
    }
}

TEST(FixTiming, AFixReachedOnlyAsTheBoatGathersSpeedWhileTheLinksFirstFixIsHeldIsHeldAsSuch) {
    // Stamps with tenths, one fix a second, the boat at 3 m/s north from the link's first fix
    // at 0, its track younger than a glitch. The fix at 2 s is lost, and the one at 3 s lies
    // east of the boat's way: within what a boat gathering speed reaches since the fix at 1 s,
    // past what it reaches at its speed. A glitch begun since the start is as likely as one
    // begun before it: that fix is held for the next to tell (the start still held with it),
    // and the boat's own position after it drops it as a glitch.
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    live::FixTiming timing;
    auto take = [&](int ms, double eastM) {
        return timing.Take(TimedFix(lat(ms), 11.0 + eastM * lonPerMetre, 5000 + ms + 40),
                           kNoon + ms + 200);
    };
    EXPECT_TRUE(take(0, 0.0).first);
    EXPECT_TRUE(take(1000, 0.0).startHeld);
    const live::FixVerdict glitch = take(3000, 15.0);
    EXPECT_FALSE(glitch.jump || glitch.repeat || glitch.startConfirmed);
    EXPECT_TRUE(glitch.reachHeld);
    EXPECT_FALSE(glitch.startHeld); // its depths wait as a held reach's
    EXPECT_TRUE(timing.StartHeld());
    const live::FixVerdict back = take(4000, 0.0);
    ASSERT_TRUE(back.glitchDropped);
    EXPECT_NEAR(back.glitchDropped->lon, 11.0 + 15.0 * lonPerMetre, 1e-9);
    EXPECT_FALSE(back.jump || back.repeat);
    // The track from the start goes on, confirmed once by a fix kGlitchMs after it and after
    // its first step (to 1 s).
    int confirmed = back.startConfirmed ? 1 : 0;
    for (int ms = 5000; ms <= 6000; ms += 1000) {
        const live::FixVerdict on = take(ms, 0.0);
        EXPECT_FALSE(on.jump || on.repeat || on.reachHeld) << ms;
        confirmed += on.startConfirmed ? 1 : 0;
    }
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(timing.StartHeld());
}

TEST(FixTiming, AHeldFixThatOutlastsAGlitchEndsAStartStillHeldItWasReachedFromUnproven) {
    // Stamps with tenths, one fix a second, the boat at 3 m/s north from the link's first fix
    // at 0. A fix after the start's last is lost; the next lies 15 m east of the way, held as
    // reached only as a boat gathers speed; the one after 15 m west, which no boat reaches from
    // the east one and the start's last reaches only gathering: the east one is dropped as a
    // glitch, the west one held anew, and the fixes after it go on from it north until they
    // outlast a glitch. They are the boat's. The start's last fix is proven by nothing where the
    // start was still held: a glitch moving with the boat was in force right after it.
    struct Case {
        const char* what;
        int lastStartMs; // the start's fixes from 0 to this, a second apart
        bool untold;     // the start still held when the glitch came
    };
    const Case cases[] = {
        {"off a start still held", 3000, true},
        {"off a start that outlasted a glitch", 6000, false},
    };
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int ms, double eastM) {
            return timing.Take(TimedFix(lat(ms), 11.0 + eastM * lonPerMetre, 5000 + ms + 40),
                               kNoon + ms + 200);
        };
        for (int ms = 0; ms <= c.lastStartMs; ms += 1000) take(ms, 0.0);
        EXPECT_EQ(timing.StartHeld(), c.untold);
        ASSERT_TRUE(take(c.lastStartMs + 2000, 15.0).reachHeld);
        const int heldMs = c.lastStartMs + 3000;
        const live::FixVerdict held = take(heldMs, -15.0);
        ASSERT_TRUE(held.glitchDropped);
        ASSERT_TRUE(held.reachHeld);
        EXPECT_FALSE(held.reachHeldGoesOn || held.startUntold);
        live::FixVerdict v;
        int ms = heldMs + 1000;
        for (; ms < heldMs + live::FixTiming::kGlitchMs; ms += 1000) {
            v = take(ms, -15.0);
            EXPECT_TRUE(v.reachHeldGoesOn) << ms;
            EXPECT_FALSE(v.startUntold || v.startConfirmed) << ms;
        }
        v = take(ms, -15.0);
        EXPECT_TRUE(v.reachConfirmed);
        EXPECT_EQ(v.startUntold, c.untold);
        EXPECT_FALSE(v.startConfirmed);
        EXPECT_FALSE(timing.StartHeld());
    }
}

TEST(FixTiming, AFixReachedOnlyAsTheBoatGathersSpeedThatWouldConfirmAStartAfterASilenceIsHeldAsSuch) {
    // Stamps with tenths, one fix a second, the boat at 3 m/s north; the receiver silent from
    // 3 s to 11 s, the fix at 11 s starting the track anew, held as a run of its own. The fix
    // at 16 s is lost, and the one at 17 s, kGlitchMs after the start, lies east of the boat's
    // way: within what a boat gathering speed reaches since the fix at 15 s, past what it
    // reaches at its speed. A glitch begun since is as likely: it confirms no start, but is
    // held for the next fix to tell, the start with it; the boat's own position after it drops
    // it as a glitch and confirms the start.
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    live::FixTiming timing;
    auto take = [&](int ms, double eastM) {
        return timing.Take(TimedFix(lat(ms), 11.0 + eastM * lonPerMetre, 5000 + ms + 40),
                           kNoon + ms + 200);
    };
    for (int ms = 0; ms <= 3000; ms += 1000) EXPECT_FALSE(take(ms, 0.0).repeat) << ms;
    EXPECT_TRUE(take(11000, 0.0).longGap);
    for (int ms = 12000; ms <= 15000; ms += 1000) EXPECT_TRUE(take(ms, 0.0).startHeld) << ms;
    const live::FixVerdict glitch = take(17000, 15.0);
    EXPECT_FALSE(glitch.jump || glitch.repeat || glitch.startConfirmed);
    EXPECT_TRUE(glitch.reachHeld);
    EXPECT_FALSE(glitch.startHeld); // its depths wait as a held reach's
    EXPECT_TRUE(glitch.startWaitsWithReach); // and the start's with them
    EXPECT_TRUE(timing.StartHeld());
    // Its position sent on (a multiplexer re-stamping it) confirms nothing: a glitch's fixed
    // position is sent on so.
    const live::FixVerdict again =
        timing.Take(TimedFix(lat(17000), 11.0 + 15.0 * lonPerMetre, 5000 + 17540), kNoon + 17700);
    EXPECT_TRUE(again.repeat);
    EXPECT_FALSE(again.startConfirmed);
    EXPECT_TRUE(timing.StartHeld());
    const live::FixVerdict back = take(18000, 0.0);
    ASSERT_TRUE(back.glitchDropped);
    EXPECT_NEAR(back.glitchDropped->lon, 11.0 + 15.0 * lonPerMetre, 1e-9);
    EXPECT_FALSE(back.jump || back.repeat || back.reachHeld);
    EXPECT_TRUE(back.startConfirmed);
    EXPECT_FALSE(timing.StartHeld());
}

TEST(FixTiming, AFixReachedOnlyAsTheBoatGathersSpeedWhileAStartAfterASilenceIsHeldIsHeldAsSuch) {
    // Stamps with tenths, one fix a second, the boat at 3 m/s north; the receiver silent from
    // 3 s to 11 s, the fix at 11 s starting the track anew, held, the fix at 12 s going on with
    // it. The fix at 13 s is lost, and the one at 14 s lies east of the boat's way: within what
    // a boat gathering speed reaches since the fix at 12 s, past what it reaches at its speed.
    // A glitch begun after the start is as likely as one begun in the silence, whether or not
    // the start has outlasted one: that fix is held as one reached only gathering (its depths
    // wait as a held reach's), as after the link's first fix; its position sent on as a rest's
    // confirms nothing, and the boat's own position after it drops it as a glitch.
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    live::FixTiming timing;
    auto take = [&](int ms, double eastM) {
        return timing.Take(TimedFix(lat(ms), 11.0 + eastM * lonPerMetre, 5000 + ms + 40),
                           kNoon + ms + 200);
    };
    for (int ms = 0; ms <= 3000; ms += 1000) EXPECT_FALSE(take(ms, 0.0).repeat) << ms;
    EXPECT_TRUE(take(11000, 0.0).longGap);
    EXPECT_TRUE(take(12000, 0.0).startHeld);
    const live::FixVerdict glitch = take(14000, 15.0);
    EXPECT_FALSE(glitch.jump || glitch.repeat || glitch.startConfirmed);
    EXPECT_TRUE(glitch.reachHeld);
    EXPECT_FALSE(glitch.startHeld); // its depths wait as a held reach's
    EXPECT_TRUE(timing.StartHeld());
    // The glitch's fixed position sent on, as a rest's would be.
    for (int ms = 15000; ms <= 16000; ms += 1000) {
        const live::FixVerdict again = timing.Take(
            TimedFix(lat(14000), 11.0 + 15.0 * lonPerMetre, 5000 + ms + 40), kNoon + ms + 200);
        EXPECT_FALSE(again.jump || again.reachConfirmed) << ms;
    }
    const live::FixVerdict back = take(17000, 0.0);
    ASSERT_TRUE(back.glitchDropped);
    EXPECT_NEAR(back.glitchDropped->lon, 11.0 + 15.0 * lonPerMetre, 1e-9);
    EXPECT_FALSE(back.jump || back.repeat || back.reachHeld);
}

TEST(FixTiming, ARestAtAFixReachedOnlyGatheringEndedWhereTheFixBeforeGoesOnIsAGlitch) {
    // Stamps with tenths, one fix a second, the boat at 2 m/s north. The fixes at 13 s and 14 s
    // are lost; the one at 15 s lies 3 m east of the boat's way, 14 m north of the fix at 12 s:
    // reached from there only as a boat gathers speed, held. Its position is sent on at 16 s
    // and 17 s, a rest's lines. The fix at 18 s lies within what a boat moving off from that
    // rest reaches in a second, beyond what the rest reaches at its speed (none). Back on the
    // boat's way, where the fix at 12 s goes on at its speed, it shows the held fix a glitch's
    // fixed position: a glitch lies still while the boat goes on, and a boat lying still is not
    // at its speed a second later. Past where the fix at 12 s goes at its speed, kept, the
    // boat gathered speed into the held fix, lay there and moved off: the rest's end.
    auto lat = [](double northM) { return 57.0 + northM / kMetresPerDegree; };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    struct Case {
        const char* name;
        int restLastMs; // the rest's last line
        double backNorthM;
        double backEastM;
        bool dropped;
    };
    const Case cases[] = {
        {"back on the boat's way", 17000, 36.0, 0.0, true},
        {"on past the way kept", 17000, 41.5, 5.0, false},
        // Sent on past a glitch's time since the held fix: no glitch's.
        {"the rest outlasting a glitch", 21000, 41.5, 1.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        live::FixTiming timing;
        auto takeAt = [&](int ms, double northM, double eastM) {
            return timing.Take(TimedFix(lat(northM), 11.0 + eastM * lonPerMetre, 5000 + ms + 40),
                               kNoon + ms + 200);
        };
        for (int ms = 0; ms <= 12000; ms += 1000)
            EXPECT_FALSE(takeAt(ms, 2.0 * ms / 1000.0, 0.0).jump) << ms;
        const live::FixVerdict glitch = takeAt(15000, 38.0, 3.0);
        EXPECT_FALSE(glitch.jump || glitch.repeat);
        EXPECT_TRUE(glitch.reachHeld);
        for (int ms = 16000; ms <= c.restLastMs; ms += 1000) {
            const live::FixVerdict again = takeAt(ms, 38.0, 3.0);
            EXPECT_FALSE(again.jump || again.reachConfirmed || again.glitchDropped) << ms;
        }
        const live::FixVerdict back = takeAt(c.restLastMs + 1000, c.backNorthM, c.backEastM);
        EXPECT_FALSE(back.jump || back.repeat);
        EXPECT_EQ(back.glitchDropped.has_value(), c.dropped);
        EXPECT_EQ(back.restEnded.has_value(), !c.dropped);
        if (c.dropped && back.glitchDropped) {
            EXPECT_NEAR(back.glitchDropped->lon, 11.0 + 3.0 * lonPerMetre, 1e-9);
        }
    }
}

TEST(FixTiming, ARunThatStartedTheTrackYoungerThanAGlitchHoldsItsFixesUntilItOutlastsOne) {
    // The boat at 3 m/s north, a fix every second stamped to the tenth. The link's first line
    // is a position 2 km off, and the boat's fixes after it a run off that start: nothing
    // confirmed the start, so the run starts the track at once, though either may be the
    // glitch. The fixes the track takes from the run's first are held with it until one comes
    // kGlitchMs after it, which confirms them; a flush meanwhile keeps the depths read since for
    // the next fix while the link runs, and counts them where it stops. Off a track that a run
    // outlasting a glitch replaced, the fix that starts the track confirms it at once.
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    {
        live::FixTiming timing;
        EXPECT_TRUE(timing.Take(TimedFix(lat(0) + 2000.0 / kMetresPerDegree, 11.0, 5000),
                                kNoon + 0).first);
        int restartedAt = -1, confirmedAt = -1;
        for (int ms = 1000; ms <= 9000; ms += 1000) {
            const live::FixVerdict v = timing.Take(TimedFix(lat(ms), 11.0, 5000 + ms), kNoon + ms);
            if (ms == 1000) { // the run's first, off the start
                EXPECT_TRUE(v.jump);
                continue;
            }
            ASSERT_FALSE(v.jump || v.repeat) << ms;
            if (v.restartFrom) restartedAt = ms;
            const bool outlasted = restartedAt >= 0 && ms - 1000 >= live::FixTiming::kGlitchMs;
            EXPECT_EQ(v.startHeld, restartedAt >= 0 && !outlasted) << ms;
            if (v.startConfirmed) {
                EXPECT_EQ(confirmedAt, -1) << ms; // once
                confirmedAt = ms;
            }
            if (v.startHeld) {
                EXPECT_EQ(timing.WaitingAtFlush(5000 + ms + 300, false),
                          live::FixTiming::Waiting::Keep) << ms;
                EXPECT_EQ(timing.WaitingAtFlush(5000 + ms + 300, true),
                          live::FixTiming::Waiting::Count) << ms;
            }
        }
        EXPECT_EQ(restartedAt, 2000); // the run's second fix agrees with its first
        EXPECT_EQ(confirmedAt, 1000 + static_cast<int>(live::FixTiming::kGlitchMs));
        EXPECT_EQ(timing.WaitingAtFlush(5000 + 9300, false), live::FixTiming::Waiting::Place);
    }
    // A glitch 150 m east from 4 s on that never comes back: its run outlasts a glitch and
    // starts the track, confirmed by the fix that starts it. Without times the run lasted as
    // little as its reads leave: the last fix may have waited on the link since the depth read
    // before it, and no longer; the run taken again from its first fix after the restart knows
    // that of this fix still (its own reads are all it has of the link, the depths' not).
    struct Case {
        const char* what;
        bool stamped;
        int depthAfterFixMs; //!< a depth read this long after each fix (-1: none)
        int restartAtMs;
    };
    const Case cases[] = {
        {"stamped to the tenth", true, -1, 9000},
        {"without times, a depth half a second after each fix", false, 500, 10000},
    };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        int restartedAt = -1;
        for (int ms = 0; ms <= 12000; ms += 1000) {
            const double lon = 11.0 + (ms >= 4000 ? 150.0 / eastDegree : 0.0);
            const live::FixVerdict v = timing.Take(TimedFix(lat(ms), lon, 5000 + ms),
                                                   c.stamped ? kNoon + ms : -1);
            if (c.depthAfterFixMs >= 0)
                timing.NoteLine(static_cast<uint32_t>(5000 + ms + c.depthAfterFixMs));
            // The link's first fixes wait until the track outlasts a glitch; the glitch's
            // own are jumps until its run replaces them.
            EXPECT_EQ(v.startHeld, ms > 0 && ms < 4000) << ms;
            if (!v.restartFrom) continue;
            EXPECT_EQ(restartedAt, -1) << ms;
            restartedAt = ms;
            EXPECT_NEAR(v.restartFrom->lon, lon, 1e-9) << ms;
            EXPECT_TRUE(v.startConfirmed) << ms;
        }
        EXPECT_EQ(restartedAt, c.restartAtMs);
    }
}

TEST(FixTiming, WithoutTimesAFixOffTheTracksWayIsReachedOnlyAsTheBoatGathersThoughNearerThanItsSpeed) {
    // A fix every 2 s without times, read on time (the reads show the period), the boat at
    // 4.8 m/s north. Then a fix `northM` north and `eastM` east of the last, nearer to it than
    // the boat's speed takes it in the period: a boat keeping its speed keeps its way too (a
    // turn gathers speed sideways), so one lying off that way is reached only as the boat
    // gathers, and held until the next fix, the boat's own position, tells.
    struct Case {
        const char* what;
        double northM, eastM;
        bool held;
    };
    const Case cases[] = {
        {"a glitch 8 m back and aside: the speed reaches it, the way does not", -5.5, 5.7, true},
        {"the boat's way, a metre aside: it kept its way", 9.6, 1.0, false},
    };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [](double north) { return 57.0 + north / kMetresPerDegree; };
    constexpr int kStepMs = 2000, kLastMs = 16000;
    auto boatNorth = [](int ms) { return 4.8 * ms / 1000.0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](double north, double east, int ms) {
            return timing.Take(TimedFix(lat(north), 11.0 + east * lonPerMetre, 5000 + ms), -1);
        };
        for (int ms = 0; ms <= kLastMs; ms += kStepMs) {
            const live::FixVerdict v = take(boatNorth(ms), 0.0, ms);
            EXPECT_FALSE(v.jump || v.repeat || v.reachHeld) << ms;
        }
        const live::FixVerdict off =
            take(boatNorth(kLastMs) + c.northM, c.eastM, kLastMs + kStepMs);
        EXPECT_FALSE(off.jump || off.repeat);
        EXPECT_EQ(off.reachHeld, c.held);
        // The next fix lies on the boat's way either way: a glitch dropped, taken from the fix
        // before it over both periods, else the boat going on.
        const int nextMs = kLastMs + 2 * kStepMs;
        const live::FixVerdict next = c.held ? take(boatNorth(nextMs), 0.0, nextMs)
                                             : take(boatNorth(nextMs) + 1.0, 1.0, nextMs);
        EXPECT_FALSE(next.jump || next.repeat);
        EXPECT_EQ(next.glitchDropped.has_value(), c.held);
    }
}

TEST(FixTiming, WithoutTimesAWayTheReadsTimeCarriesTheBoatAndAGlitchsReturnIsNoWayOfIt) {
    // The boat at 3 m/s north, a fix a second without times, read unevenly (no run of even
    // reads: the receiver's period is not known), a depth line read before each fix. At 7 s a
    // fix 13 m west of the boat, read `heldMs` after the line before it (a link may have held it
    // back so long), then the boat's own fix. The reads leave the step into the glitch some
    // time at least: a boat that went so far west in it comes no way east so fast, and the
    // way's error over so short a time is the scatter carried on as far as the way is. The
    // glitch is refused, or held and dropped when the boat's own fix comes.
    struct Case {
        const char* what;
        int heldMs;
    };
    const Case cases[] = {
        {"the glitch read on its own", 100},
        {"the glitch read in a burst", 800},
    };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    auto read = [](int ms) { return 5000 + ms + (ms / 1000 % 2) * 300; }; // 1.3 s, 0.7 s apart
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        for (int ms = 0; ms <= 6000; ms += 1000) {
            if (ms > 0) timing.NoteLine(static_cast<uint32_t>(read(ms) - 100));
            EXPECT_FALSE(timing.Take(TimedFix(lat(ms), 11.0, read(ms)), -1).jump) << ms;
        }
        timing.NoteLine(static_cast<uint32_t>(read(7000) - c.heldMs));
        const live::FixVerdict glitch =
            timing.Take(TimedFix(lat(7000), 11.0 - 13.0 / eastDegree, read(7000)), -1);
        timing.NoteLine(static_cast<uint32_t>(read(8000) - 100));
        const live::FixVerdict back = timing.Take(TimedFix(lat(8000), 11.0, read(8000)), -1);
        EXPECT_FALSE(back.jump || back.repeat);
        EXPECT_TRUE(glitch.jump || (glitch.reachHeld && back.glitchDropped));
    }
}

TEST(FixTiming, AHeldFixLeftOnlyByGatheringSpeedAgainWhereTheFixBeforeItReachesTheNextAtItsSpeedIsAGlitch) {
    // The boat at 3 m/s north, a fix every 2 s without times, read unevenly (no period learnt),
    // the receiver's speed over ground read beside each fix. At 16 s a fix 9 m east of the
    // boat: the boat reaches it only by gathering speed, and it is held. The next fix lies
    // `nextEastM` east of the boat's way: the boat's own, which the fix before the held one
    // reaches at the speed over ground while the held fix reaches it only by gathering again
    // (the glitch dropped); or as far again east, the boat going on from the held fix (held on
    // with it: a glitch moving with the boat goes on as far).
    struct Case {
        const char* what;
        double nextEastM;
        bool dropped;
    };
    const Case cases[] = {
        {"a glitch: the boat's own position after it", 0.0, true},
        {"the boat went on east from it", 18.0, false},
    };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    const int late[] = {0, 300, 100, 400}; // the reads' lateness, in turn [ms]
    auto read = [&](int ms) { return 5000 + ms + late[ms / 2000 % 4]; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int ms, double eastM) {
            if (ms > 0) timing.NoteLine(static_cast<uint32_t>(read(ms) - 100));
            const live::FixVerdict v =
                timing.Take(TimedFix(lat(ms), 11.0 + eastM / eastDegree, read(ms)), -1);
            timing.NoteGroundSpeed(3.0, 0.0, static_cast<uint32_t>(read(ms) + 3));
            return v;
        };
        for (int ms = 0; ms <= 14000; ms += 2000) {
            const live::FixVerdict v = take(ms, 0.0);
            EXPECT_FALSE(v.jump || v.repeat || v.reachHeld) << ms;
        }
        const live::FixVerdict held = take(16000, 9.0);
        EXPECT_FALSE(held.jump || held.repeat);
        EXPECT_TRUE(held.reachHeld);
        const live::FixVerdict next = take(18000, c.nextEastM);
        EXPECT_FALSE(next.jump || next.repeat);
        EXPECT_EQ(next.glitchDropped.has_value(), c.dropped);
        EXPECT_EQ(next.reachHeld, !c.dropped);
    }
}

TEST(FixTiming, ALoneHeldFixIsTheBoatOnlyWhereTheBoatGoesOnFromItAsTheJumpIntoItCarriedIt) {
    // The boat at 1.4 m/s north, a fix every 2 s without times, read unevenly (no period
    // learnt), a depth line read before each. The fix of 18 s lies 19 m south-west of the boat,
    // held back by the link until right before the next: the boat reaches it only gathering speed (held), and the reads
    // leave the next fix any time after it. Were the held fix the boat's, its velocity there
    // lay within what it gathers over half the jump of the jump's mean south-west: the next fix
    // lies on from it that way (the boat went on: held on with it), or back north-east where
    // the fix before reaches it at its speed, which a boat coming south-west does not reach
    // however soon after (a glitch: dropped).
    struct Case {
        const char* what;
        double nextShare; // of the jump's way on from the held fix (negative: back)
        bool dropped;
    };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    const double offNorthM = -13.4, offEastM = -13.4;
    const double heldNorthM = 1.4 * 18.0 + offNorthM;
    const double jumpNorthM = heldNorthM - 1.4 * 16.0, jumpEastM = offEastM;
    // The boat's own fix of 20 s, as a share of the jump's way on from the held fix.
    const double backShare = (1.4 * 20.0 - heldNorthM) / jumpNorthM;
    const Case cases[] = {
        {"the boat's own position again", backShare, true},
        {"on from the held fix as the jump went", 0.5, false},
    };
    const int late[] = {0, 300, 100, 400}; // the reads' lateness, in turn [ms]
    auto read = [&](int ms) { return 5000 + ms + late[ms / 2000 % 4]; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](double northM, double eastM, int readTick) {
            return timing.Take(TimedFix(57.0 + northM / kMetresPerDegree,
                                        11.0 + eastM * lonPerMetre, readTick),
                               -1);
        };
        for (int ms = 0; ms <= 16000; ms += 2000) {
            if (ms > 0) timing.NoteLine(static_cast<uint32_t>(read(ms) - 100));
            const live::FixVerdict v = take(1.4 * ms / 1000.0, 0.0, read(ms));
            EXPECT_FALSE(v.jump || v.repeat || v.reachHeld) << ms;
        }
        // A depth line in its time, then the held fix and the next together.
        timing.NoteLine(static_cast<uint32_t>(read(18000) - 100));
        const live::FixVerdict held = take(heldNorthM, offEastM, read(20000) - 100);
        EXPECT_FALSE(held.jump || held.repeat);
        EXPECT_TRUE(held.reachHeld);
        const live::FixVerdict next = take(heldNorthM + jumpNorthM * c.nextShare,
                                           offEastM + jumpEastM * c.nextShare, read(20000));
        EXPECT_FALSE(next.jump || next.repeat);
        EXPECT_EQ(next.glitchDropped.has_value(), c.dropped);
        EXPECT_EQ(next.reachHeldGoesOn, !c.dropped);
    }
}

TEST(FixTiming, AHeldFixsPositionSentOnWithoutTimesConfirmsNothing) {
    // A fix a second without times, read on time with a depth line every 200 ms, the boat
    // slowing from 4 m/s east to a crawl; a fix lost at 3 s, and at 4 s a fix 16 m north-east
    // of the last: reached only as a boat gathers speed, held. Its position is sent on for
    // three seconds, then the boat's own comes back. A glitch's fixed position is sent on as a
    // rest's is: sent on, the held fix is confirmed by nothing; the boat's own position, which
    // the fix before it reaches, shows it a glitch.
    struct Line {
        int ms;
        double lat, lon;
    };
    const Line track[] = {{0, 57.0090000, 11.0165233}, {1000, 57.0089933, 11.0165900},
                          {2000, 57.0089900, 11.0166583}};
    const Line glitch{4000, 57.0091200, 11.0168267};
    const Line back{8000, 57.0089850, 11.0169067};
    live::FixTiming timing;
    int lastMs = -5000;
    auto take = [&](const Line& l) {
        for (int ms = lastMs + 200; ms < l.ms; ms += 200)
            timing.NoteLine(static_cast<uint32_t>(5000 + ms));
        lastMs = l.ms;
        return timing.Take(TimedFix(l.lat, l.lon, 5000 + l.ms), -1);
    };
    // From 5 s before, on the same way: the track outlasted a glitch, its start confirmed.
    for (int k = 5; k >= 1; --k)
        EXPECT_FALSE(take({-1000 * k, 57.0090000 + k * 0.0000067, 11.0165233 - k * 0.0000667}).jump) << k;
    for (const Line& l : track) EXPECT_FALSE(take(l).jump) << l.ms;
    const live::FixVerdict held = take(glitch);
    EXPECT_TRUE(held.reachHeld);
    for (int ms = 5000; ms <= 7000; ms += 1000) {
        const live::FixVerdict v = take({ms, glitch.lat, glitch.lon});
        EXPECT_FALSE(v.reachConfirmed) << ms;
    }
    const live::FixVerdict atBack = take(back);
    EXPECT_FALSE(atBack.jump || atBack.repeat);
    EXPECT_TRUE(atBack.glitchDropped.has_value());
}

TEST(FixTiming, ASpeedKnownLongAgoIsKeptWithWhatTheBoatGatheredSinceItWasKnown) {
    // A fix a second without times, read unevenly (no run of even reads: no velocity from the
    // reads), the boat at rest, its position sent on until a rest is told (speed 0), then off
    // at 4 m/s north. The rest's speed is known seconds before each fix after it: the boat
    // went no faster than it and what it gathered since, and a fix as far as that takes it is
    // no fix reached only by gathering speed.
    auto lat = [](double north) { return 57.0 + north / kMetresPerDegree; };
    auto read = [](int ms) { return 5000 + ms + (ms / 1000 % 2) * 300; }; // 1.3 s, 0.7 s apart
    live::FixTiming timing;
    auto take = [&](int ms, double north) {
        if (ms > 0) timing.NoteLine(static_cast<uint32_t>(read(ms) - 100));
        return timing.Take(TimedFix(lat(north), 11.0, read(ms)), -1);
    };
    bool rest = false;
    for (int ms = 0; ms <= 4000; ms += 1000) rest = take(ms, 0.0).rest || rest;
    ASSERT_TRUE(rest);
    for (int ms = 5000; ms <= 14000; ms += 1000) {
        const live::FixVerdict v = take(ms, 4.0 * (ms - 4000) / 1000.0);
        EXPECT_FALSE(v.jump || v.repeat) << ms;
        if (ms >= 7000) { EXPECT_FALSE(v.reachHeld) << ms; }
    }
}

TEST(FixTiming, AFixReachedOnlyAsTheBoatGathersSpeedAndSentOnAsARestIsAGlitchWhereTheFixBeforeItReachesTheNext) {
    // Stamps with tenths, one fix a second, the boat at 3 m/s north. The fix of 5 s is lost;
    // at 6 s one lies 15 m east (reached only as a boat gathers speed), and that position is
    // sent on up to 8 s: a rest, by the lines. At 9 s the fix lies `nextEastM` east. A
    // glitch's fixed position sent on and a stall after a boat that gathered speed send the same
    // lines up to there: the fix after them tells. Where the fix at 4 s reaches it at the speed
    // known there, the boat went on as it went, and the fix at 6 s was a glitch; where only the
    // boat that gathered speed east and kept it reaches it, the rest was a stall.
    struct Case {
        const char* what;
        double nextEastM;
        bool dropped, stall;
    };
    const Case cases[] = {
        {"a glitch's position sent on: the boat's own position after it", 0.0, true, false},
        {"the boat gathered speed east and the receiver stalled", 37.5, false, true},
    };
    auto lat = [](int ms) { return 57.0 + 3.0 * ms / 1000.0 / kMetresPerDegree; };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int ms, double north, double eastM) {
            return timing.Take(TimedFix(north, 11.0 + eastM * lonPerMetre, 5000 + ms + 40),
                               kNoon + ms + 200);
        };
        for (int ms = 0; ms <= 4000; ms += 1000) {
            const live::FixVerdict v = take(ms, lat(ms), 0.0);
            EXPECT_FALSE(v.jump || v.reachHeld) << ms;
        }
        const live::FixVerdict atSix = take(6000, lat(6000), 15.0);
        EXPECT_TRUE(atSix.reachHeld);
        bool rest = false;
        for (int ms = 7000; ms <= 8000; ms += 1000) {
            const live::FixVerdict v = take(ms, lat(6000), 15.0);
            EXPECT_FALSE(v.jump || v.reachConfirmed || v.glitchDropped) << ms;
            rest = rest || v.rest;
        }
        EXPECT_TRUE(rest);
        // A flush at the rest, the link running: the depths read since lie at the rest, as any
        // rest's do (the fix it rests at stays held for the next fix to tell).
        EXPECT_EQ(timing.WaitingAtFlush(5000 + 8000 + 100, false), live::FixTiming::Waiting::Place);
        const double north = c.stall ? lat(6000) + 9.0 / kMetresPerDegree : lat(9000);
        const live::FixVerdict atNine = take(9000, north, c.nextEastM);
        EXPECT_FALSE(atNine.jump || atNine.repeat);
        EXPECT_EQ(atNine.glitchDropped.has_value(), c.dropped);
        EXPECT_EQ(atNine.stallEnded, c.stall);
        if (c.dropped) {
            // Taken from the fix at 4 s, over the five seconds since.
            ASSERT_TRUE(atNine.glitchDropped);
            EXPECT_NEAR(atNine.glitchDropped->lon, 11.0 + 15.0 * lonPerMetre, 1e-9);
            ASSERT_TRUE(atNine.velocity);
            EXPECT_NEAR(atNine.velocity->north, 3.0, 0.3);
            EXPECT_NEAR(atNine.velocity->east, 0.0, 0.3);
            EXPECT_EQ(atNine.intervalMs, 5000);
        }
    }
}

TEST(FixTiming, AFixReachedOnlyAsTheBoatGathersSpeedAndSentOnAsAStallIsAGlitchWhereTheFixBeforeItReachesTheNext) {
    // No times, a fix a second, the boat at 4 m/s north, the receiver's speed over ground
    // saying so with each fix. The fixes of 3 and 4 s are lost; at 5 s one lies 10 m east and
    // 2 m ahead (reached only as a boat gathers speed), and that position is sent on up to
    // 8 s: with the boat under way no rest, a stall's lines, which a glitch's fixed position
    // sends too. At 9 s the fix lies `nextEastM` east. The boat may have gone on from the fix
    // of 5 s as far as the one of 2 s: the end tells as a rest's end does, and where the fix of
    // 2 s reaches it at the speed known there, kept, the boat went on as it went and the fix
    // of 5 s was a glitch; where only the fix of 5 s reaches it, the receiver stalled there.
    struct Case {
        const char* what;
        double nextEastM;
        bool dropped;
    };
    const Case cases[] = {
        {"a glitch's position sent on: the boat's own position after it", 0.0, true},
        {"the boat went east, the receiver stalled, the boat went on", 14.0, false},
    };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int ms, double northM, double eastM) {
            timing.NoteGroundSpeed(4.0, -1.0, static_cast<uint32_t>(5000 + ms - 20), -1);
            return timing.Take(TimedFix(57.0 + northM / kMetresPerDegree,
                                        11.0 + eastM * lonPerMetre, 5000 + ms),
                               -1);
        };
        for (int ms = 0; ms <= 2000; ms += 1000) {
            const live::FixVerdict v = take(ms, 4.0 * ms / 1000.0, 0.0);
            EXPECT_FALSE(v.jump || v.reachHeld) << ms;
        }
        const live::FixVerdict atFive = take(5000, 22.0, 10.0);
        EXPECT_TRUE(atFive.reachHeld);
        for (int ms = 6000; ms <= 8000; ms += 1000) {
            const live::FixVerdict v = take(ms, 22.0, 10.0);
            EXPECT_TRUE(v.repeat) << ms;
            EXPECT_FALSE(v.rest || v.reachConfirmed || v.glitchDropped) << ms;
        }
        const live::FixVerdict atNine = take(9000, 36.0, c.nextEastM);
        EXPECT_FALSE(atNine.jump || atNine.repeat);
        EXPECT_EQ(atNine.glitchDropped.has_value(), c.dropped);
        if (c.dropped)
            EXPECT_NEAR(atNine.glitchDropped->lon, 11.0 + 10.0 * lonPerMetre, 1e-9);
        else
            EXPECT_TRUE(atNine.stallEnded);
    }
}

TEST(FixTiming, AHeldFixOrRunOffTheWayToAFixTheFixBeforeItReachesTooLeavesItsDepthsUntold) {
    // No times, a fix every 2 s, each read 10 ms later than a period after the one before (a
    // step longer than a fix step tells no way), the boat at 4.2 m/s north: each step over the
    // receiver's period bounds its speed only loosely. At 22 s a fix lies further than that
    // bound kept takes the boat (held, `reachHeld`). At 24 s either its position is sent again
    // (a lone held fix) or the next goes on from it as the boat would (a run: a glitch moving
    // with the boat does so). At 26 s the next lies where the fix of 20 s reaches it at the
    // speed known there, kept, and the held fix or run reaches it too. Where the held fix (or
    // the run's last) lies off the way between the two, a glitch's position and a boat that
    // went there send the same lines and put the depths between them apart: untold up to 26 s.
    // Where it lies ahead on that way (the boat gathered speed and went on), both put them
    // alike. The fix of 28 s goes on from one both claim and leaves nothing more untold.
    struct Case {
        const char* what;
        double heldNorthM, heldEastM;
        bool run;
        double backNorthM;
        bool untold;
    };
    const Case cases[] = {
        {"a lone held fix 12 m aside", 4.2 * 22.0 + 6.0, 12.0, false, 4.2 * 26.0 + 2.0, true},
        {"a lone held fix ahead on the boat's way", 4.2 * 22.0 + 10.0, 0.0, false,
         4.2 * 26.0 + 2.0, false},
        {"a run 12 m aside, moving with the boat", 4.2 * 22.0 + 2.0, 12.0, true, 4.2 * 26.0, true},
        {"a run ahead on the boat's way", 4.2 * 22.0 + 10.0, 0.0, true, 4.2 * 26.0, false},
    };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int ms, double northM, double eastM) {
            return timing.Take(TimedFix(57.0 + northM / kMetresPerDegree,
                                        11.0 + eastM * lonPerMetre, 5000 + ms + ms / 200),
                               -1);
        };
        for (int ms = 0; ms <= 20000; ms += 2000) {
            const live::FixVerdict v = take(ms, 4.2 * ms / 1000.0, 0.0);
            EXPECT_FALSE(v.jump || v.reachHeld) << ms;
        }
        const live::FixVerdict held = take(22000, c.heldNorthM, c.heldEastM);
        EXPECT_TRUE(held.reachHeld);
        EXPECT_FALSE(held.reachHeldUntold);
        if (c.run) {
            const live::FixVerdict run = take(24000, c.heldNorthM + 4.2 * 2.0, c.heldEastM);
            EXPECT_FALSE(run.jump || run.repeat || run.glitchDropped);
            EXPECT_TRUE(run.reachHeldGoesOn);
            EXPECT_FALSE(run.reachHeldUntold);
        } else {
            EXPECT_TRUE(take(24000, c.heldNorthM, c.heldEastM).repeat);
        }
        const live::FixVerdict back = take(26000, c.backNorthM, 0.0);
        EXPECT_FALSE(back.jump || back.repeat || back.glitchDropped);
        EXPECT_TRUE(back.reachHeldGoesOn);
        EXPECT_EQ(back.reachHeldUntold, c.untold);
        const live::FixVerdict after = take(28000, c.backNorthM + 4.2 * 2.0, 0.0);
        EXPECT_FALSE(after.jump || after.repeat || after.glitchDropped);
        EXPECT_FALSE(after.reachHeldUntold);
    }
}

TEST(FixTiming, ARunPastTheGapRuleStartsTheTrackWhereTheTrackAtItsSpeedKeptReachesItToo) {
    // No times, a fix every 2 s, the boat at 4 m/s north. At 22 s and 24 s the receiver sends a
    // run east of the boat (jumps the track does not reach), the fix of 24 s read in a burst
    // (its step timed by nothing); the fix of 26 s comes in another burst after a pause, past
    // the gap rule after the track's last fix (20 s), but the run was sent within it: no
    // silence. The link may have held that fix back since the line read before its burst: the
    // run is younger than a glitch there, and reaches it (held with it). Where the track, the
    // boat keeping its speed, reaches it too (back on the boat's way), both put the boat there
    // and from there on: the fix of 28 s, the run outlasting a glitch, starts the track at the
    // fix of 26 s, not at the run's first (the depths read before it lie where the two
    // disagree). Where it goes on with the run off the boat's way, at the run's first.
    struct Case {
        const char* what;
        double east22M, east24M, east26M, east28M; //!< each fix east of the boat's way
        int startMs;                               //!< where the track starts anew
    };
    const Case cases[] = {
        {"the run coming back to the boat's way", 60.0, 44.0, 0.0, 0.0, 26000},
        {"the run going on off the boat's way", 60.0, 44.0, 28.0, 12.0, 22000},
    };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int ms, double eastM, int readLateMs) {
            return timing.Take(TimedFix(57.0 + 4.0 * ms / 1000.0 / kMetresPerDegree,
                                        11.0 + eastM * lonPerMetre, 5000 + ms + readLateMs),
                               -1);
        };
        for (int ms = 0; ms <= 20000; ms += 2000) {
            const live::FixVerdict v = take(ms, 0.0, 10);
            EXPECT_FALSE(v.jump || v.reachHeld) << ms;
        }
        EXPECT_TRUE(take(22000, c.east22M, 10).jump);
        for (const int depthRead : {22277, 22762, 24182, 24184}) timing.NoteLine(5000 + depthRead);
        EXPECT_TRUE(take(24000, c.east24M, 186).jump);
        for (const int depthRead : {25509, 25511, 25513, 27486}) timing.NoteLine(5000 + depthRead);
        EXPECT_TRUE(take(26000, c.east26M, 1488).jump);
        timing.NoteLine(5000 + 27813);
        const live::FixVerdict restart = take(28000, c.east28M, 652);
        ASSERT_TRUE(restart.restartFrom.has_value());
        EXPECT_NEAR(restart.restartFrom->lat, 57.0 + 4.0 * c.startMs / 1000.0 / kMetresPerDegree,
                    1e-9);
    }
}

TEST(FixTiming, ALoneHeldFixIsTimedOnByTheSpeedsKnownBeforeIt) {
    // No times, a fix a second, the boat at 4 m/s north; none from 10 s to 13 s. At 13 s a fix
    // lies 8 m east, further than the speed known kept takes the boat (held, `reachHeld`); its
    // step from the fix before is the very step in doubt, so the speed it gives tells nothing.
    // At 14 s the next lies back on the boat's way: the held fix reaches it only at the speed
    // its own step gives, not at the boat's known before it, so it was a glitch. Where the next
    // goes on from the held one as the boat would from it, that known speed reaches it too.
    struct Case {
        const char* what;
        double nextNorthM, nextEastM;
        bool dropped;
    };
    const Case cases[] = {
        {"back on the boat's way", 4.0 * 14.0, 0.0, true},
        {"going on from the held fix", 4.0 * 13.0 + 4.0, 8.0, false},
    };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int ms, double northM, double eastM) {
            return timing.Take(TimedFix(57.0 + northM / kMetresPerDegree,
                                        11.0 + eastM * lonPerMetre, 5000 + ms),
                               -1);
        };
        for (int ms = 0; ms <= 10000; ms += 1000) {
            const live::FixVerdict v = take(ms, 4.0 * ms / 1000.0, 0.0);
            EXPECT_FALSE(v.jump || v.reachHeld) << ms;
        }
        const live::FixVerdict held = take(13000, 4.0 * 13.0, 8.0);
        ASSERT_TRUE(held.reachHeld);
        const live::FixVerdict next = take(14000, c.nextNorthM, c.nextEastM);
        EXPECT_FALSE(next.jump || next.repeat);
        EXPECT_EQ(next.glitchDropped.has_value(), c.dropped);
        EXPECT_EQ(next.reachHeldGoesOn, !c.dropped);
    }
}

TEST(FixTiming, AWholeSecondTracksLastStepTellsItsSpeedAgainstAOneFixGlitchLyingStill) {
    // Ten fixes a second stamped to the whole second (one lost in every other), the boat at
    // 4 m/s north. At 4 s the
    // receiver puts the boat 18 m east and sends that position on through its second; from 5 s
    // its fixes are the boat's again. Nothing tells a velocity (a second's fixes share a time),
    // but the seconds tell the receiver's period: the track's last step over it, and over the
    // longest time its stamps leave, bounds the boat's speed, and the boat's fixes lie nearer
    // the track's way at every speed between than the glitch's position: they are the track's,
    // and the glitch never starts it.
    auto lat = [](int ms) { return 57.0 + 4.0 * ms / 1000.0 / kMetresPerDegree; };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    live::FixTiming timing;
    auto take = [&](int ms, double latitude, double eastM, int readMs) {
        return timing.Take(TimedFix(latitude, 11.0 + eastM * lonPerMetre, 5000 + readMs),
                           kNoon + ms / 1000 * 1000);
    };
    // A fix lost in every other second: no two seconds in a row hold as many.
    auto lost = [](int ms) { return ms / 1000 % 2 == 1 && ms % 1000 == 500; };
    for (int ms = 0; ms < 4000; ms += 100)
        if (!lost(ms)) { EXPECT_FALSE(take(ms, lat(ms), 0.0, ms).jump) << ms; }
    EXPECT_TRUE(take(4000, lat(4000), 18.0, 4000).jump);
    for (int ms = 4100; ms < 5000; ms += 100)
        EXPECT_TRUE(take(ms, lat(4000), 18.0, ms < 4600 ? ms : 5800 + ms / 100).repeat) << ms;
    for (int ms = 5000; ms <= 11000; ms += 100) {
        const live::FixVerdict v = take(ms, lat(ms), 0.0, ms < 6000 ? 5800 + ms / 100 : ms);
        EXPECT_FALSE(v.jump || v.repeat) << ms;
        EXPECT_FALSE(v.restartFrom) << ms;
    }
}

TEST(FixTiming, AFixTheSpeedReachesOnlyOffTheWayTheBoatKeptIsHeldUntilTheNextFixTells) {
    // Stamps with tenths, one fix a second, the boat at 3 m/s north. The fix of 3 s is lost;
    // at 4 s one lies `northM` from the fix at 2 s: within what the boat's speed takes it in
    // the two seconds, either way. Behind it, the boat kept its speed only by turning back or
    // slowing and gathering again: a glitch lies as near, and the next fix tells.
    struct Case {
        const char* what;
        double northM;
        bool held;
    };
    const Case cases[] = {
        {"on the way the boat kept", 6.0, false},
        {"behind, within what the speed takes it ahead", -5.0, true},
    };
    auto lat = [](double metres) { return 57.0 + metres / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int ms, double north) {
            return timing.Take(TimedFix(lat(north), 11.0, 5000 + ms + 40), kNoon + ms + 200);
        };
        // From 5 s before: the track outlasted a glitch, its start confirmed.
        for (int ms = -5000; ms <= 2000; ms += 1000)
            EXPECT_FALSE(take(ms, 3.0 * ms / 1000.0).jump) << ms;
        const live::FixVerdict atFour = take(4000, 6.0 + c.northM);
        EXPECT_FALSE(atFour.jump);
        EXPECT_EQ(atFour.reachHeld, c.held);
        // The boat's own fix at 5 s: from a glitch 5 m behind, no boat gets there in a second.
        const live::FixVerdict atFive = take(5000, 15.0);
        EXPECT_FALSE(atFive.jump || atFive.repeat);
        EXPECT_EQ(atFive.glitchDropped.has_value(), c.held);
        EXPECT_EQ(atFive.reachConfirmed, false);
        if (c.held) {
            ASSERT_TRUE(atFive.velocity);
            EXPECT_NEAR(atFive.velocity->north, 3.0, 0.3);
            EXPECT_EQ(atFive.intervalMs, 3000);
        }
    }
}

TEST(FixTiming, AStallsEndReachedOnlyAsTheBoatGathersSpeedIsHeldUntilTheNextFixTells) {
    // Stamps with tenths, one fix a second, the boat at 3 m/s north up to 2 s; its position is
    // sent on up to 6 s (a rest, by the lines). At 7 s a fix lies 30 m east: a move no boat makes
    // from rest, which the track before the rest reaches only as the boat gathers speed: a stall
    // ended there, or a glitch came off the rest. At 8 s the fix lies `nextEastM` east, a metre
    // further north: back at the rest, the fix at 7 s was a glitch; on from it, the boat's.
    struct Case {
        const char* what;
        double nextEastM;
        bool dropped;
    };
    const Case cases[] = {
        {"a glitch off a rest", 0.0, true},
        {"a stall: the boat goes on from its end", 33.0, false},
    };
    auto lat = [](double metres) { return 57.0 + metres / kMetresPerDegree; };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int ms, double north, double eastM) {
            return timing.Take(TimedFix(lat(north), 11.0 + eastM * lonPerMetre, 5000 + ms + 40),
                               kNoon + ms + 200);
        };
        bool rest = false;
        for (int ms = 0; ms <= 6000; ms += 1000) {
            const live::FixVerdict v = take(ms, 3.0 * std::min(ms, 2000) / 1000.0, 0.0);
            EXPECT_FALSE(v.jump) << ms;
            rest = rest || v.rest;
        }
        ASSERT_TRUE(rest);
        const live::FixVerdict atSeven = take(7000, 6.0, 30.0);
        EXPECT_FALSE(atSeven.jump || atSeven.repeat);
        EXPECT_TRUE(atSeven.stallEnded);
        EXPECT_TRUE(atSeven.reachHeld);
        const live::FixVerdict atEight = take(8000, 7.0, c.nextEastM);
        EXPECT_FALSE(atEight.jump || atEight.repeat);
        EXPECT_EQ(atEight.glitchDropped.has_value(), c.dropped);
        // Going on from it, held on with it until the fixes outlast a glitch.
        EXPECT_EQ(atEight.reachHeld, !c.dropped);
    }
}

TEST(FixTiming, AStallsEndTheKeptSpeedReachesIsHeldUntilTheRestsPositionComesBackOrItOutlastsAGlitch) {
    // Stamps with tenths, one fix a second, the boat at 3 m/s north up to 6 s; its position is
    // sent on up to 10 s (a rest, by the lines). At 11 s a fix lies 15 m further north, where the
    // boat's 3 m/s kept over the stall takes it: a stall ended there, or a glitch off the rest
    // lay where the boat would have been. Only what comes next tells: the rest's own position
    // again at 12 s (the receiver back at the boat lying still), the glitch is dropped, the rest
    // goes on and ends as the boat moves off; the boat going on from it, its fixes are held with
    // it until they outlast a glitch.
    struct Case {
        const char* what;
        bool backAtRest;
    };
    const Case cases[] = {
        {"a glitch off a rest where the boat would have been", true},
        {"a stall: the boat goes on from its end", false},
    };
    auto lat = [](double metres) { return 57.0 + metres / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int ms, double north) {
            return timing.Take(TimedFix(lat(north), 11.0, 5000 + ms + 40), kNoon + ms + 200);
        };
        bool rest = false;
        for (int ms = 0; ms <= 10000; ms += 1000)
            rest = take(ms, 3.0 * std::min(ms, 6000) / 1000.0).rest || rest;
        ASSERT_TRUE(rest);
        const live::FixVerdict atEleven = take(11000, 33.0);
        EXPECT_TRUE(atEleven.stallEnded);
        EXPECT_TRUE(atEleven.reachHeld);
        if (c.backAtRest) {
            const live::FixVerdict back = take(12000, 18.0);
            EXPECT_FALSE(back.jump);
            EXPECT_TRUE(back.glitchDropped.has_value());
            for (int ms = 13000; ms <= 14000; ms += 1000) {
                const live::FixVerdict still = take(ms, 18.0);
                EXPECT_TRUE(still.rest || still.repeat) << ms;
                EXPECT_FALSE(still.jump || still.stallEnded) << ms;
            }
            // Moving off at 14 s, gathering 1 m/s2.
            const live::FixVerdict off = take(15000, 18.5);
            EXPECT_FALSE(off.jump || off.repeat || off.stallEnded);
            EXPECT_TRUE(off.restEnded.has_value());
            continue;
        }
        bool confirmed = false;
        for (int ms = 12000; ms <= 16000; ms += 1000) {
            const live::FixVerdict on = take(ms, 33.0 + 3.0 * (ms - 11000) / 1000.0);
            EXPECT_FALSE(on.jump || on.repeat || on.glitchDropped) << ms;
            EXPECT_EQ(on.reachHeld, ms < 16000) << ms;
            confirmed = confirmed || on.reachConfirmed;
        }
        EXPECT_TRUE(confirmed);
    }
}

TEST(FixTiming, AGlitchBegunAtARestGoesOnAsItsRunThoughTheTrackBeforeTheRestReachesItLater) {
    // One fix a second stamped to the tenth, the boat at 1 m/s north up to 4 s, then lying
    // still, the receiver sending that position on (a rest). From 8 s to 11 s the receiver is
    // 40 m east of the boat, moving with it; the boat moves off at 8 s gathering 2 m/s2. The
    // track before the rest does not reach the glitch's first fix: a jump. Its reach grows as a
    // boat gathering speed goes, and takes in the glitch's next fixes, but a boat's way never
    // leaves that reach: a fix going on with a run it did not reach is the run's, no stall's end;
    // so too where a multiplexer re-stamps the rest's position between the glitch's fixes.
    for (const bool restamps : {false, true}) {
        SCOPED_TRACE(restamps ? "the rest's position re-stamped between" : "the receiver alone");
        live::FixTiming timing;
        auto north = [](int ms) {
            const double s = std::max(ms - 8000, 0) / 1000.0;
            return std::min(ms, 4000) / 1000.0 + s * s;
        };
        auto take = [&](int ms, int positionMs, double eastMetres) {
            const double lat = 57.0 + north(positionMs) / kMetresPerDegree;
            const double lon =
                11.0 + eastMetres / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
            return timing.Take(TimedFix(lat, lon, 5000 + ms), kNoon + ms + 100);
        };
        for (int ms = 0; ms <= 7000; ms += 1000) take(ms, ms, 0.0);
        for (int ms = 8000; ms <= 11000; ms += 1000) {
            const live::FixVerdict glitch = take(ms, ms, 40.0);
            EXPECT_TRUE(glitch.jump) << ms;
            EXPECT_FALSE(glitch.stallEnded) << ms;
            if (restamps) { EXPECT_TRUE(take(ms + 500, 7000, 0.0).repeat) << ms; }
        }
        // The receiver back on the boat: the rest's end, the boat moved off from it.
        const live::FixVerdict back = take(12000, 12000, 0.0);
        EXPECT_FALSE(back.jump || back.repeat || back.stallEnded);
        EXPECT_TRUE(back.restEnded.has_value());
    }
}

TEST(FixTiming, AGlitchRunOffTheLastPositionAgainAfterASilenceIsHeldWhereTheTrackBeforeItDoesNotReach) {
    // Five fixes a second stamped to the hundredth, the boat at 2 m/s north up to 3 s; a silence
    // of 7 s; then a multiplexer re-stamps the last position it had (the track starts there
    // again, the boat lying there as far as the receiver tells), and the receiver's own fixes
    // are 150 m east of the boat, moving with it, for a second and a half. The track before the
    // silence reaches the re-stamped start, not that run: the run is held as off a confirmed
    // track until it outlasts a glitch, its fixes none of the track's.
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    live::FixTiming timing;
    auto take = [&](int ms, int positionMs, double east) {
        return timing.Take(TimedFix(57.0 + 2.0 * positionMs / 1000.0 / kMetresPerDegree,
                                    11.0 + east / eastDegree, 5000 + ms),
                           kNoon + ms + 10);
    };
    for (int ms = 0; ms <= 3000; ms += 200) EXPECT_FALSE(take(ms, ms, 0.0).jump) << ms;
    EXPECT_TRUE(take(10000, 3000, 0.0).longGap);
    for (int ms = 10200; ms <= 11600; ms += 200) {
        const live::FixVerdict glitch = take(ms, ms, 150.0);
        EXPECT_TRUE(glitch.jump) << ms;
        EXPECT_FALSE(glitch.restartFrom.has_value()) << ms;
    }
}

TEST(FixTiming, AGlitchMovingWithTheBoatGoesOnFromItsHeldFirstFixWhereTheFixBeforeKeptItsMeanSpeed) {
    // Whole-second stamps, a fix a second handed over by a link that holds lines back, the boat
    // at 1.3 to 1.6 m/s east-south-east (a jump at 4 s sent once, its second sent again). The
    // fix of 12 s is lost; from 13 s to 16 s a glitch 13 m off moves with the boat; the fix of
    // 17 s is lost and the boat's own comes back at 18 s. The glitch's first fix is reached only
    // as the boat gathers speed: held. Its second goes on from it as the boat goes; the fix
    // before the hold reaches it only as the boat gathers speed too (over its velocity's pair a
    // boat keeping its speed went the pair's mean, and gathered only since): nothing tells a
    // glitch yet. The boat's own position at 18 s, which the fix at 11 s reaches at the speed
    // it kept, shows them a glitch.
    struct Line {
        int tick, utc;
        double lat, lon;
    };
    const Line lines[] = {
        {379, 0, 57.0088833, 11.0167600},    {1385, 1000, 57.0088717, 11.0167833},
        {3252, 2000, 57.0088633, 11.0168033}, {4433, 3000, 57.0088533, 11.0168233},
        {4439, 4000, 57.0116700, 11.0319050}, {4441, 4000, 57.0088533, 11.0168233},
        {6541, 5000, 57.0088367, 11.0168650}, {6547, 6000, 57.0088283, 11.0168867},
        {8006, 7000, 57.0088200, 11.0169083}, {9705, 8000, 57.0088117, 11.0169300},
        {9711, 9000, 57.0088033, 11.0169517}, {11266, 10000, 57.0087950, 11.0169733},
        {11581, 11000, 57.0087867, 11.0169950},
    };
    const Line glitch[] = {{13465, 13000, 57.0087217, 11.0168433},
                           {15438, 14000, 57.0087150, 11.0168617},
                           {15444, 15000, 57.0087100, 11.0168800},
                           {17326, 16000, 57.0087033, 11.0168983}};
    const Line back{19541, 18000, 57.0087417, 11.0171267};
    live::FixTiming timing;
    auto take = [&](const Line& l) {
        return timing.Take(TimedFix(l.lat, l.lon, 5000 + l.tick), kNoon + l.utc);
    };
    for (const Line& l : lines) EXPECT_FALSE(take(l).reachHeld) << l.utc;
    const live::FixVerdict first = take(glitch[0]);
    EXPECT_FALSE(first.jump || first.repeat);
    EXPECT_TRUE(first.reachHeld);
    for (int k = 1; k < 4; ++k) {
        const live::FixVerdict v = take(glitch[k]);
        EXPECT_FALSE(v.jump || v.repeat || v.glitchDropped.has_value()) << glitch[k].utc;
        EXPECT_TRUE(v.reachHeld && v.reachHeldGoesOn) << glitch[k].utc;
    }
    const live::FixVerdict atBack = take(back);
    EXPECT_FALSE(atBack.jump || atBack.repeat);
    EXPECT_TRUE(atBack.glitchDropped.has_value());
}

TEST(FixTiming, AFixAfterAGlitchLyingStillGoesOnWithTheTrackAtTheSpeedOfTheStepIntoItsLastFix) {
    // Four fixes a second stamped to the whole second, read on time, the boat north at 5 m/s:
    // each second's first fix is given a velocity. From 10 s on the boat goes at 1 m/s, and the
    // fixes inside that second are given none. A glitch then sends one position 10 m behind the
    // boat (refused), the receiver falls silent, and comes back on the boat's way 4 s on: a
    // fix both the track and the glitch's one-fix run reach. The velocity given at 10 s is no
    // longer the boat's: the step into the track's last fix is later, and tells the speed the
    // boat kept, on whose way the fix lies.
    live::FixTiming timing;
    double north = 0.0;
    auto take = [&](int ms, double northM) {
        return timing.Take(TimedFix(57.0 + northM / kMetresPerDegree, 11.0, 5000 + ms),
                           kNoon + ms / 1000 * 1000);
    };
    bool velocityAtTen = false;
    for (int ms = 0; ms <= 10750; ms += 250) {
        north += (ms <= 10000 ? 5.0 : 1.0) * 0.25;
        const live::FixVerdict v = take(ms, north);
        EXPECT_FALSE(v.jump || v.repeat) << ms;
        if (ms == 10000) velocityAtTen = v.velocity.has_value();
        if (ms > 10000) { EXPECT_FALSE(v.velocity) << ms; }
    }
    ASSERT_TRUE(velocityAtTen);
    EXPECT_TRUE(take(11000, north - 10.0).jump);
    const live::FixVerdict back = take(15000, north + 4.25);
    EXPECT_FALSE(back.jump);
    EXPECT_FALSE(back.restartFrom);
}

TEST(FixTiming, AFixOffTheEvenWayOfFixesReadInBurstsIsHeldWhereTheirTimesLeaveItsReachOpen) {
    // The boat at 2.9 m/s north, a fix a second without times, the link handing them over two
    // at a time every two seconds (no step's time told: each may have taken no time). The fix
    // after a burst, read a second later on its own, lies `northM` north and 2.3 m east of
    // the last: eight metres back against the way of eight even steps (a fix lost among them
    // a double step), where only a glitch puts it (held, and dropped when the boat's own fix
    // comes), or on along that way (the boat's).
    struct Case {
        const char* what;
        double northM;
        bool held;
        int lostFix = -1; //!< a fix the receiver lost, its step a double one
    };
    const Case cases[] = {
        {"back against the way", -7.6, true},
        {"on along the way", 2.9, false},
        {"back against the way, a fix lost inside it", -7.6, true, 6},
    };
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [](double northM) { return 57.0 + northM / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        for (int s = 0; s <= 8; ++s) {
            const uint32_t tick = static_cast<uint32_t>(5000 + (s + 1) / 2 * 2000);
            if (s % 2 == 1) timing.NoteLine(tick - 700);
            if (s == c.lostFix) continue;
            const live::FixVerdict v = timing.Take(TimedFix(lat(2.9 * s), 11.0, tick), -1);
            EXPECT_FALSE(v.jump || v.repeat || v.reachHeld) << s;
        }
        timing.NoteLine(static_cast<uint32_t>(5000 + 8000 + 700));
        const live::FixVerdict next = timing.Take(
            TimedFix(lat(2.9 * 8 + c.northM), 11.0 + 2.3 / eastDegree, 5000 + 9000), -1);
        EXPECT_FALSE(next.repeat);
        EXPECT_EQ(next.reachHeld || next.jump, c.held);
        // The boat's own fix two seconds on: a held glitch gives way to it.
        timing.NoteLine(static_cast<uint32_t>(5000 + 10000));
        const live::FixVerdict back =
            timing.Take(TimedFix(lat(2.9 * 10), 11.0, 5000 + 11000), -1);
        EXPECT_FALSE(back.jump || back.repeat);
        if (next.reachHeld) {
            EXPECT_TRUE(back.glitchDropped.has_value());
        }
    }
}

TEST(FixTiming, AHeldGlitchsFixesCountAsPeriodsBetweenTheFixBeforeItAndTheBoatsNext) {
    // The boat at 3.8 m/s north, a fix every 500 ms without times with the receiver's speed
    // over ground, the link handing them over in bursts, a depth line in each. The fix after the one at 4 s lies 10 m east of the
    // boat's way and the receiver stays that far off as the boat goes on (a glitch moving with
    // it) for five fixes; the boat's own fix at 7 s comes in one burst with the glitch's last,
    // read less than two seconds after the fix before the glitch, which the link had held
    // back. The glitch's fixes came between: the receiver took a period for each, and the fix
    // before the glitch reaches the boat's own over that time.
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto fixAt = [&](int s, double eastM, uint32_t tick) {
        return TimedFix(57.0 + 1.9 * s / kMetresPerDegree, 11.0 + eastM / eastDegree, tick);
    };
    // Each burst: its read tick and the fixes it hands over.
    struct Burst {
        uint32_t tick;
        int firstFix, lastFix;
    };
    const Burst bursts[] = {{5000, 0, 0},    {6500, 1, 3},     {9800, 4, 9},
                            {10300, 10, 11}, {10900, 12, 13},  {11400, 14, 15},
                            {11750, 16, 18}};
    live::FixTiming timing;
    std::vector<live::FixVerdict> verdicts;
    for (const Burst& b : bursts) {
        if (b.firstFix > 0) timing.NoteLine(b.tick);
        for (int s = b.firstFix; s <= b.lastFix; ++s) {
            verdicts.push_back(timing.Take(fixAt(s, s >= 9 && s <= 17 ? 10.0 : 0.0, b.tick), -1));
            timing.NoteGroundSpeed(3.8, 0.0, b.tick);
        }
    }
    for (int s = 0; s <= 8; ++s) EXPECT_FALSE(verdicts[s].jump || verdicts[s].reachHeld) << s;
    EXPECT_TRUE(verdicts[9].reachHeld || verdicts[9].jump);
    const live::FixVerdict& back = verdicts[18];
    EXPECT_FALSE(back.jump || back.repeat);
    EXPECT_TRUE(back.glitchDropped.has_value() || (verdicts[9].jump && !back.restartFrom));
}

TEST(FixTiming, AClockStepHiddenInAGlitchsFixedPositionTimesNothingAcrossIt) {
    // A boat at 4 m/s north, a fix a second stamped to the whole second, read as sent but the
    // one of 18 s, read a second late with the next line. From 19 s to 22 s the receiver sends
    // one position 120 m east (a glitch, its lines refused), each line under its own second;
    // then it is back on the track. Where its clock steps back a second inside the glitch, the
    // glitch's position comes under the time it had a second before, as a repeater repeating
    // that line a second late sends it: nothing tells the two apart, and the stamps time no
    // pair across such a line (the pair over the glitch, stamped and read a second short, would
    // give a speed a quarter too high). Without such a line the pair is timed.
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto lat = [&](int ms) { return 57.0 + 4.0 * ms / 1000.0 / kMetresPerDegree; };
    struct Case {
        const char* what;
        int clockBackMs;    //!< from here on the stamps run a second behind (-1: never)
        int repeatedReadMs; //!< the glitch's line of 20 s sent again, read then (-1: never)
        bool timed;         //!< the pair across the glitch is timed
    };
    const Case cases[] = {
        {"the clock a second back inside the glitch", 20650, -1, false},
        {"a repeater sends the glitch's line of 20 s again 0.9 s later", -1, 20900, false},
        {"no clock step, no line sent again", -1, -1, true},
    };
    const double glitchLon = 11.0 + 120.0 / eastDegree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        std::optional<live::FixVerdict> after;
        for (int ms = 0; ms <= 23000; ms += 1000) {
            const bool glitch = ms >= 19000 && ms <= 22000;
            const int stamp = ms - (c.clockBackMs >= 0 && ms >= c.clockBackMs ? 1000 : 0);
            const live::FixVerdict v = timing.Take(
                TimedFix(glitch ? lat(19000) : lat(ms), glitch ? glitchLon : 11.0,
                         5000 + ms + (ms == 18000 ? 990 : 0)),
                kNoon + stamp);
            EXPECT_TRUE(glitch == (v.jump || v.repeat)) << ms;
            if (ms == 20000 && c.repeatedReadMs >= 0) {
                EXPECT_TRUE(
                    timing.Take(TimedFix(lat(19000), glitchLon, 5000 + c.repeatedReadMs),
                                kNoon + stamp)
                        .repeat);
            }
            if (ms == 23000) after = v;
        }
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->velocity.has_value(), c.timed);
        EXPECT_EQ(after->intervalMs > 0, c.timed);
        if (after->velocity) { EXPECT_NEAR(after->velocity->north, 4.0, 0.4); }
    }
}

TEST(FixTiming, WithoutTimesAFixLostAmongEvenStepsInBurstsLeavesTheirPeriodAndAStepFarPastThemIsHeld) {
    // A receiver five fixes a second without times, a boat at 2.2 m/s north, every line handed
    // over in bursts 1.4 s apart: the reads tell the period only over many steps. A fix lost
    // inside shows as a double step, two periods (a receiver keeps its rate), and leaves the
    // steps around it as even as before. Then a fix 15 m on along the way in the next burst: a
    // glitch moving with the boat jumps so, and no boat keeping its speed goes that far in the
    // longest time between, so it is held as reached only gathering (or refused), lost fixes
    // or none.
    struct Case {
        const char* what;
        std::vector<int> lost; //!< the receiver's fixes (200 ms apart) never sent
    };
    const Case cases[] = {
        {"no fix lost", {}},
        {"a fix lost in the last burst", {47}},
        {"fixes lost in the last two bursts", {38, 45}},
    };
    constexpr double kMps = 2.2;
    constexpr int kPeriodMs = 200, kBurstMs = 1400;
    auto lat = [](double north) { return 57.0 + north / kMetresPerDegree; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        int fix = 0;
        for (int burst = 1; burst <= 7; ++burst) {
            const auto tick = static_cast<int32_t>(5000 + burst * kBurstMs);
            for (; fix * kPeriodMs < burst * kBurstMs; ++fix) {
                if (std::find(c.lost.begin(), c.lost.end(), fix) != c.lost.end()) continue;
                const live::FixVerdict v = timing.Take(
                    TimedFix(lat(kMps * fix * kPeriodMs / 1000.0), 11.0, tick), -1);
                ASSERT_FALSE(v.jump || v.repeat || v.reachHeld) << fix;
            }
        }
        const double lastNorth = kMps * (fix - 1) * kPeriodMs / 1000.0;
        const live::FixVerdict ahead = timing.Take(
            TimedFix(lat(lastNorth + 15.0), 11.0, static_cast<int32_t>(5000 + 8 * kBurstMs)), -1);
        EXPECT_TRUE(ahead.reachHeld || ahead.jump);
    }
}

TEST(FixTiming, ARunGoingOnFromAGlitchMovingWithTheBoatStartsTheTrackWhereItComesBackToTheBoat) {
    // A whole-second receiver sending two fixes a second, the boat at 5 m/s; the link hands its
    // lines over in bursts of up to 1.6 s. At 12 s the receiver is off 10 m for two seconds,
    // moving with the boat, then back on it: the stamps and reads leave the glitch's fixes
    // inside what the boat reaches, and the fixes back on the boat inside what the glitch's run
    // reaches, so they go on with the run, which outlasts a glitch and starts the track anew.
    // Where the run jumped back onto the boat's way (the track before it reaches that fix
    // keeping its speed and way, the run keeping its own does not), the two agree from there
    // on: the track starts there, and no fix of the glitch is replayed as the boat's (what was
    // read before that fix is counted). (The receiver was off 85 m at 4 s too.)
    struct Line {
        uint32_t read;
        int stamp;
        double lat, lon;
        bool afterLoss;
        bool glitch;
    };
    const Line lines[] = {
        {0, 0, 57.008999283, 11.016523383, false, false},
        {3, 0, 57.008978417, 11.016507917, false, false},
        {7, 1000, 57.008957567, 11.016492433, false, false},
        {506, 1000, 57.008936700, 11.016476967, false, false},
        {1543, 2000, 57.008915833, 11.016461483, false, false},
        {1546, 2000, 57.008894983, 11.016446017, false, false},
        {1550, 3000, 57.008874117, 11.016430533, false, false},
        {2466, 3000, 57.008853267, 11.016415067, false, false},
        {3433, 4000, 57.008084183, 11.016691600, false, true},
        {3436, 4000, 57.008063317, 11.016676117, false, true},
        {3952, 5000, 57.008042450, 11.016660650, false, true},
        {5447, 5000, 57.008021600, 11.016645183, false, true},
        {5451, 6000, 57.008748967, 11.016337683, false, false},
        {5454, 6000, 57.008728100, 11.016322217, false, false},
        {6120, 7000, 57.008686383, 11.016291267, true, false},
        {6764, 8000, 57.008665517, 11.016275800, false, false},
        {7720, 9000, 57.008623800, 11.016244850, true, false},
        {8550, 9000, 57.008602933, 11.016229367, false, false},
        {8554, 10000, 57.008582083, 11.016213900, false, false},
        {9055, 10000, 57.008561217, 11.016198417, false, false},
        {9758, 11000, 57.008540367, 11.016182950, false, false},
        {10643, 11000, 57.008519500, 11.016167467, false, false},
        {10647, 12000, 57.008429700, 11.016045783, false, true},
        {12160, 12000, 57.008408850, 11.016030317, false, true},
        {12164, 13000, 57.008387983, 11.016014833, false, true},
        {12167, 13000, 57.008367117, 11.015999367, false, true},
        {13805, 14000, 57.008394333, 11.016074633, false, false},
        {13809, 15000, 57.008373483, 11.016059150, false, false},
        {14250, 15000, 57.008352617, 11.016043683, false, false},
        {15611, 16000, 57.008331767, 11.016028200, false, false},
        {15614, 16000, 57.008310900, 11.016012733, false, false},
        {15618, 17000, 57.008290033, 11.015997250, false, false},
        {16079, 17000, 57.008269183, 11.015981783, false, false},
    };
    live::FixTiming timing;
    auto isGlitch = [&](double lat, double lon) {
        for (const Line& l : lines)
            if (l.lat == lat && l.lon == lon) return l.glitch;
        return false;
    };
    bool restarted = false;
    for (const Line& l : lines) {
        const live::FixVerdict v =
            timing.Take(TimedFix(l.lat, l.lon, static_cast<int32_t>(5000 + l.read)),
                        kNoon + l.stamp, l.afterLoss);
        if (!v.restartFrom) continue;
        restarted = true;
        EXPECT_FALSE(isGlitch(v.restartFrom->lat, v.restartFrom->lon)) << l.stamp;
        for (const live::ReplayedFix& r : v.replayed)
            EXPECT_FALSE(isGlitch(r.fix.lat, r.fix.lon)) << l.stamp;
    }
    EXPECT_TRUE(restarted);
}

TEST(FixTiming, ARunWhosePositionIsSentOnIsJoinedWithinTheGapRuleOfItsLatestLine) {
    // Whole-second stamps, five fixes a second, the boat north at 4.4 m/s. From 4 s the
    // receiver sends the position of 3.8 s on (a stall, taken for a rest) while the boat goes
    // on and comes to rest 11 m on (slowing at 1.7 m/s² from 5 s); from 11 s it sends the boat's
    // position there, refused (no boat leaves a rest so) and held as a run lying still, its
    // lines sent on under each later second: by the least time its stamps leave (a second
    // less) it has lasted no glitch when the boat moves off again at 16.9 s. The fix of 17 s,
    // 6 s after the run's first but a period after its latest line, goes on with the run: the
    // receiver was not silent, and the track starts at the run's first fix (the boat lay there),
    // not at the stall's position.
    auto north = [](int ms) {
        const double s = ms / 1000.0;
        const double slowing = std::clamp(s - 5.0, 0.0, 4.4 / 1.7);
        const double off = std::max(s - 16.9, 0.0);
        return 4.4 * std::min(s, 5.0) + 4.4 * slowing - 0.5 * 1.7 * slowing * slowing +
               0.5 * 1.7 * off * off;
    };
    auto lat = [&](int ms) { return 57.0 + north(ms) / kMetresPerDegree; };
    live::FixTiming timing;
    auto take = [&](int positionMs, int ms) {
        return timing.Take(TimedFix(lat(positionMs), 11.0, 5000 + ms), kNoon + ms / 1000 * 1000);
    };
    for (int ms = 0; ms < 4000; ms += 200) EXPECT_FALSE(take(ms, ms).jump) << ms;
    for (int ms = 4000; ms < 11000; ms += 200) EXPECT_FALSE(take(3800, ms).jump) << ms;
    EXPECT_TRUE(take(11000, 11000).jump);
    for (int ms = 11200; ms < 17000; ms += 200) {
        const live::FixVerdict v = take(11000, ms);
        EXPECT_TRUE(v.repeat) << ms;
        EXPECT_FALSE(v.restartFrom.has_value()) << ms;
    }
    const live::FixVerdict v = take(17000, 17000);
    EXPECT_FALSE(v.jump); EXPECT_FALSE(v.repeat); EXPECT_FALSE(v.longGap); EXPECT_FALSE(v.first); EXPECT_FALSE(v.restEnded); EXPECT_FALSE(v.stallEnded);
    ASSERT_TRUE(v.restartFrom.has_value());
    EXPECT_NEAR(v.restartFrom->lat, lat(11000), 1e-9);
    EXPECT_EQ(v.restartFrom->attr, 5000 + 11000);
}

TEST(FixTiming, AFixTheTrackCarriesToAndARunsWayDoesNotGoesOnWithTheTrack) {
    // Stamped to a tenth, a fix a second read on time, the boat north at 5 m/s. At 7 s and 8 s
    // the fixes lie 6 m ahead and 6 m east of it and go on north as the boat does: a run
    // refused off the track, with a way of its own. At 9 s a fix lies where the track's way
    // carries the boat, near enough the run's last fix for the run to reach it, but over 8 m off
    // where the run's way carries it: a boat keeps its way, so the receiver came back and the
    // glitch ends there. One where the run's way carries it goes on with the run.
    struct Case {
        const char* what;
        double nextAheadM, nextEastM;
        bool jump;
    };
    const Case cases[] = {
        {"the receiver back on the track's way", 0.0, 0.0, false},
        {"on along the run's way", 6.0, 6.0, true},
    };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int ms, double aheadM, double eastM) {
            return timing.Take(
                TimedFix(57.0 + (5.0 * ms / 1000.0 + aheadM) / kMetresPerDegree,
                         11.0 + eastM * lonPerMetre, 5000 + ms),
                kNoon + ms);
        };
        for (int ms = 0; ms <= 6000; ms += 1000) {
            const live::FixVerdict v = take(ms, 0.0, 0.0);
            EXPECT_FALSE(v.jump || v.reachHeld) << ms;
        }
        EXPECT_TRUE(take(7000, 6.0, 6.0).jump);
        EXPECT_TRUE(take(8000, 6.0, 6.0).jump);
        const live::FixVerdict next = take(9000, c.nextAheadM, c.nextEastM);
        EXPECT_EQ(next.jump, c.jump);
        EXPECT_FALSE(next.restartFrom.has_value());
        if (!c.jump) {
            EXPECT_TRUE(next.velocity.has_value());
            if (next.velocity) { EXPECT_NEAR(next.velocity->north, 5.0, 0.5); }
        }
    }
}

TEST(FixTiming, AClockStepBackAmongAGlitchsMovingFixesTimesNothingAcrossThem) {
    // Stamped to a tenth, a fix every 200 ms, the boat north at 2 m/s; the fix of 1 s is read
    // 800 ms late, in a burst with the next. From 1.2 s to 3.2 s the fixes lie 150 m east,
    // going north as the boat does: jumps. Where the clock steps back `backMs` among them, their
    // times go back, and the boat's own fix at 3.4 s comes under a time that far short, read as
    // far after the late read as its stamp says: the stamps from the fix of 1 s leave out the
    // step, and time nothing across it. Without a step the pair is timed by its stamps.
    struct Case {
        const char* what;
        int backMs;
        bool timed;
    };
    const Case cases[] = {
        {"no clock step", 0, true},
        {"the clock stepped back 800 ms at 2.4 s", 800, false},
    };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto take = [&](int ms, double eastM) {
            const int stampMs = ms < 2400 ? ms : ms - c.backMs;
            const int readMs = ms >= 1000 && ms <= 1600 ? 1800 + (ms - 1000) / 100 : ms;
            return timing.Take(TimedFix(57.0 + 2.0 * ms / 1000.0 / kMetresPerDegree,
                                        11.0 + eastM * lonPerMetre, 5000 + readMs),
                               kNoon + stampMs);
        };
        for (int ms = 0; ms <= 1000; ms += 200) {
            const live::FixVerdict v = take(ms, 0.0);
            EXPECT_FALSE(v.jump || v.repeat) << ms;
        }
        for (int ms = 1200; ms <= 3200; ms += 200) EXPECT_TRUE(take(ms, 150.0).jump) << ms;
        const live::FixVerdict back = take(3400, 0.0);
        EXPECT_FALSE(back.jump || back.repeat || back.restartFrom);
        EXPECT_EQ(back.velocity.has_value(), c.timed);
        if (back.velocity) { EXPECT_NEAR(back.velocity->north, 2.0, 0.2); }
    }
}

TEST(FixTiming, ARunGoingOnFromTheTracksLastFixAsItGoesOnStartsTheTrackThere) {
    // The boat goes north at 8 m/s, a fix every 500 ms stamped to the tenth. A start's first
    // fix is a glitch 18 m east (the link's first fix, or the first after a silence); the next
    // is the boat's, taken from it with the glitch's step as its velocity, so the boat's fixes
    // after it are refused as jumps off that way. Once they outlast a glitch they start the
    // track: at the track's last fix, which lies on their way a step back, as one of them.
    struct Case {
        const char* what;
        bool afterSilence;
    };
    const Case cases[] = {
        {"the link's first fix a glitch", false},
        {"the first fix after a silence a glitch", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        constexpr double kMetresPerDegreeEast = kMetresPerDegree * 0.5446; // cos 57 degrees
        auto take = [&](int ms, double eastMetres) {
            return timing.Take(TimedFix(57.0 + 8.0 * ms / 1000.0 / kMetresPerDegree,
                                        11.0 + eastMetres / kMetresPerDegreeEast,
                                        5000 + static_cast<int32_t>(ms)),
                               kNoon + ms);
        };
        int ms = 250;
        if (c.afterSilence) {
            for (; ms <= 3250; ms += 500) take(ms, 0.0);
            ms += static_cast<int>(live::kMaxFixGapMs) + 2000;
        }
        take(ms, 18.0);
        const int last = ms + 500;
        const live::FixVerdict boat = take(last, 0.0);
        ASSERT_FALSE(boat.jump);
        live::FixVerdict v;
        for (ms = last + 500; ms <= last + 1000 + live::FixTiming::kGlitchMs && !v.restartFrom;
             ms += 500) {
            v = take(ms, 0.0);
            if (!v.restartFrom) {
                EXPECT_TRUE(v.jump) << ms;
            }
        }
        ASSERT_TRUE(v.restartFrom.has_value());
        EXPECT_EQ(static_cast<uint32_t>(v.restartFrom->attr), 5000u + static_cast<uint32_t>(last));
        EXPECT_FALSE(v.replayed.empty());
    }
}

TEST(FixTiming, ARunOutOfARestStartsTheTrackAtItsOwnFirstFixNotAtTheRest) {
    // The boat lies still 13 s, a fix every 500 ms stamped to the tenth, then leaves north
    // gathering 3 m/s2 up to 7 m/s while the receiver stalls, sending the rest's position on
    // for 2 s. Its fixes after the stall are refused (no boat gathers that from rest) until
    // they outlast a glitch. Their way, carried back a step, reaches the rest's position within
    // the scatter; but when the boat left the rest nothing tells, so the track starts at the
    // run's first fix, not at the rest's last.
    live::FixTiming timing;
    constexpr int kLeaves = 13000;
    auto north = [](int ms) {
        if (ms <= kLeaves) return 0.0;
        const double s = (ms - kLeaves) / 1000.0, toTop = 7.0 / 3.0;
        return s <= toTop ? 1.5 * s * s : 1.5 * toTop * toTop + 7.0 * (s - toTop);
    };
    auto take = [&](int ms, double northMetres) {
        return timing.Take(TimedFix(57.0 + northMetres / kMetresPerDegree, 11.0,
                                    5000 + static_cast<int32_t>(ms)),
                           kNoon + ms);
    };
    for (int ms = 0; ms <= 15000; ms += 500) take(ms, 0.0); // still, then the stall
    constexpr int kRunFirst = 15500;
    live::FixVerdict v;
    for (int ms = kRunFirst; ms <= kRunFirst + 1000 + live::FixTiming::kGlitchMs && !v.restartFrom;
         ms += 500)
        v = take(ms, north(ms));
    ASSERT_TRUE(v.restartFrom.has_value());
    EXPECT_EQ(static_cast<uint32_t>(v.restartFrom->attr), 5000u + kRunFirst);
}

TEST(FixTiming, ARunsFirstFixKeepsTheSpeedOverGroundSentBesideItWhenItStartsTheTrack) {
    // One fix every 2 s on whole seconds, the boat going north at 3 m/s; each fix's line is
    // followed by one carrying the receiver's speed over ground under the fix's time. The
    // link's first fix lies 2 km off (a glitch), so the fix at 2 s, the boat's, is a jump off a
    // start nothing confirmed. The receiver sends nothing from 2 s to 6 s; at 6 s a fix
    // `eastM` east of the boat. Agreeing with the run of 2 s, it starts the track there, and
    // the track started so goes on from that fix as a boat can from the speed the receiver
    // sent beside it (a glitch moves the position, not that speed): 3 m/s and what a boat
    // gathers over 4 s to 5 s does not take it 100 m aside. The fix at 6 s is then a jump, no
    // start; without that speed nothing bounds the run's but the top speed.
    struct Case {
        double eastM;
        bool sog;
        bool startsTrack; //!< the fix at 6 s starts the track at the fix of 2 s
    };
    const Case cases[] = {
        {0.0, true, true},     // the boat's own fix
        {100.0, true, false},  // a glitch the speed over ground tells
        {100.0, false, true},  // nothing tells it: within the top speed
    };
    const double lonPerMetre = 1.0 / kMetresPerDegree / std::cos(57.0 * 3.1416 / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.eastM) + (c.sog ? " m, speed over ground" : " m"));
        live::FixTiming timing;
        auto take = [&](int ms, double north, double east) {
            const live::FixVerdict v = timing.Take(
                TimedFix(57.0 + north / kMetresPerDegree, 11.0 + east * lonPerMetre, 5000 + ms),
                kNoon + ms);
            if (c.sog) timing.NoteGroundSpeed(3.0, 0.0, 5000 + ms + 10, kNoon + ms);
            return v;
        };
        take(0, 2000.0, 0.0);
        EXPECT_TRUE(take(2000, 6.0, 0.0).jump);
        const live::FixVerdict after = take(6000, 18.0, c.eastM);
        EXPECT_EQ(after.restartFrom.has_value(), c.startsTrack);
        EXPECT_EQ(after.jump, !c.startsTrack);
        if (after.restartFrom) {
            EXPECT_NEAR(after.restartFrom->lat, 57.0 + 6.0 / kMetresPerDegree, 1e-9);
        }
    }
}

TEST(FixTiming, ALinksFirstStepNoBoatGoesOnFromStartsTheTrackAnewAtTheFixAfterIt) {
    // The boat at 2 m/s north from the link's first fix, a fix every 2 s (some lost). Its first
    // step off that fix has no speed but its own, the very step in doubt: were the two fixes the
    // boat's, its velocity lay within what a boat gathers of the step's mean, and the next fix
    // lies where that carries it. Where it does not, the three are not all the boat's: the
    // start is dropped, the track starting anew at the fix after it (`restartFrom`, held as any
    // lone start) and the new fix taken from there; what the start placed is counted. Were the
    // fix after the start the glitch, the next fix tells in turn: the boat's own, going on from
    // the third as a boat does, drops it too. A step within the scatter tells no way, and the
    // boat going on as the step carries it goes on with the held start. With fine stamps the
    // step's time reaches the third only as a boat gathers speed: held so, it waits for the
    // fourth, which that step tells no more of; the track starts anew at the third there.
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    auto at = [&](int ms, double eastMetres) {
        return TimedFix(57.0 + 2.0 * ms / 1000.0 / kMetresPerDegree,
                        11.0 + eastMetres / eastDegree, 5000 + ms);
    };
    struct Step {
        int ms;
        double eastMetres; //!< off the boat's way
    };
    struct Case {
        const char* what;
        bool stamps;
        Step second, third;
        bool startsAnew; //!< at the third fix (at the fourth where the third is held)
        bool thirdHeld;  //!< the third held as reached only gathering
    } const cases[] = {
        {"a glitch 79 m off at the fix after the first, then the boat", false, {4000, 79.0},
         {8000, 0.0}, true, false},
        {"so with fine stamps", true, {4000, 79.0}, {8000, 0.0}, true, true},
        {"a glitch 60 m off at the fix after the first, then the boat a step on", true,
         {2000, 60.0}, {4000, 0.0}, true, false},
        {"the boat's fixes", false, {4000, 0.0}, {8000, 0.0}, false, false},
        {"the boat's fixes with fine stamps", true, {2000, 0.0}, {4000, 0.0}, false, false},
        {"the boat's fixes scattered within the receiver's scatter", true, {2000, 2.5},
         {4000, -2.5}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        auto stamp = [&](int ms) { return c.stamps ? kNoon + ms : -1; };
        EXPECT_TRUE(timing.Take(at(0, 0.0), stamp(0)).first);
        const live::FixVerdict second =
            timing.Take(at(c.second.ms, c.second.eastMetres), stamp(c.second.ms));
        EXPECT_FALSE(second.jump || second.repeat || second.first);
        EXPECT_TRUE(second.startHeld);
        const live::FixVerdict third =
            timing.Take(at(c.third.ms, c.third.eastMetres), stamp(c.third.ms));
        EXPECT_FALSE(third.jump || third.repeat || third.first);
        EXPECT_EQ(third.reachHeld, c.thirdHeld);
        EXPECT_EQ(third.restartFrom.has_value(), c.startsAnew && !c.thirdHeld);
        EXPECT_FALSE(third.startConfirmed);
        if (third.restartFrom) {
            EXPECT_NEAR(third.restartFrom->lon, at(c.second.ms, c.second.eastMetres).lon, 1e-9);
            EXPECT_TRUE(third.startHeld);
        }
        // The boat going on from the third: the glitch dropped in turn, held anew from the third.
        const int next = c.third.ms + 2000;
        const live::FixVerdict after = timing.Take(at(next, 0.0), stamp(next));
        EXPECT_FALSE(after.jump || after.repeat || after.first);
        if (c.startsAnew) {
            ASSERT_TRUE(after.restartFrom);
            EXPECT_NEAR(after.restartFrom->lon, 11.0, 1e-9);
            EXPECT_TRUE(after.startHeld);
        }
    }
}

TEST(FixTiming, ALinksStartOutlastsAGlitchBegunAtItsFirstStepBeforeItIsTheBoats) {
    // A fix a second with fine stamps. The link's first fix knows no speed: the first step off
    // it past the scatter is reached only at the top speed, and a glitch may begin there as well
    // as before the start. The start is the boat's only once a fix comes kGlitchMs after that
    // step's fix too: not by a glitch moving with the boat 60 m off from the fix after the start
    // (the boat's own fixes back after it are refused), nor before a fix a glitch's time after
    // the boat's own first step; a start the boat lies still at outlasts a glitch by itself.
    const double eastDegree = kMetresPerDegree * std::cos(57.0 * 3.1416 / 180.0);
    struct Case {
        const char* what;
        double mps;            //!< the boat's speed north
        int glitchToMs;        //!< the fixes from 1 s up to this lie 60 m east (0: none)
        int firstConfirmingMs; //!< the first fix confirming the start (-1: none up to 6 s)
    } const cases[] = {
        {"the boat under way from the start", 4.0, 0, 6000},
        {"the boat lying still at the start", 0.0, 0, 5000},
        {"a glitch moving with the boat from the fix after the start", 4.0, 5000, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live::FixTiming timing;
        int confirmedAt = -1;
        for (int ms = 0; ms <= 6000; ms += 1000) {
            const double east = ms >= 1000 && ms <= c.glitchToMs ? 60.0 : 0.0;
            const live::FixVerdict v = timing.Take(
                TimedFix(57.0 + c.mps * ms / 1000.0 / kMetresPerDegree, 11.0 + east / eastDegree,
                         5000 + ms),
                kNoon + ms);
            if (v.startConfirmed && confirmedAt < 0) confirmedAt = ms;
        }
        EXPECT_EQ(confirmedAt, c.firstConfirmingMs);
    }
}
