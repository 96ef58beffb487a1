// The sounder's beat learnt from depths whose reads placed them, and the depths a burst hands
// over placed on it.
#include "acquire/sounder_phase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kDayMs = 86400000;

//! A sounder sending every `periodMs` from `phaseMs` on, fixes every `fixMs` from the UTC time
//! `startUtcMs`: the depths of each fix interval as read on time (late by up to `jitterMs`, the
//! fix too), taught to `phase`, for `untilMs` of the link.
void TeachSteady(live::SounderPhase& phase, int startUtcMs, int fixMs, int periodMs, int phaseMs,
                 int untilMs, int jitterMs) {
    int k = 0;
    for (int fix = 0; fix < untilMs; fix += fixMs) {
        const int fixLate = jitterMs ? (fix / fixMs * 7) % (jitterMs + 1) : 0;
        for (; phaseMs + k * periodMs < fix + fixMs; ++k) {
            const int sent = phaseMs + k * periodMs;
            if (sent < fix) continue;
            const int late = jitterMs ? (k * 13) % (jitterMs + 1) : 0;
            phase.Learn((startUtcMs + fix) % kDayMs, sent + late - (fix + fixLate));
        }
    }
}

} // namespace

TEST(SounderPhase, ABeatLearntWhileReadsKeepTimePlacesTheDepthsABurstHandsOver) {
    struct Case {
        const char* what;
        int startUtcMs, fixMs, periodMs, phaseMs, jitterMs;
        int askAtMs; //!< the burst's fix interval starts here
        int fixesSpanned;
        std::vector<int64_t> expected; //!< after the fix [ms]
    };
    const Case cases[] = {
        {"1 Hz fixes, a 1 Hz sounder 700 ms behind", 12 * 3600000, 1000, 1000, 700, 0, 12000, 1,
         {700}},
        {"read up to 40 ms late", 12 * 3600000, 1000, 1000, 700, 40, 12000, 1, {700}},
        {"5 Hz fixes, a depth every 730 ms", 3600000, 200, 730, 130, 20, 15000, 1, {}},
        {"5 Hz fixes, a depth every 730 ms, its interval", 3600000, 200, 730, 130, 20, 11000, 1,
         {80}},
        {"1 Hz fixes, depths every 300 ms", 5000, 1000, 300, 200, 10, 9000, 1, {200, 500, 800}},
        {"a lost fix: the step spans two periods", 5000, 1000, 1000, 400, 0, 9000, 2, {400, 1400}},
        {"across midnight", kDayMs - 6000, 1000, 500, 120, 10, 8000, 1, {120, 620}},
    };
    for (const Case& c : cases) {
        live::SounderPhase phase;
        TeachSteady(phase, c.startUtcMs, c.fixMs, c.periodMs, c.phaseMs, 8000, c.jitterMs);
        ASSERT_TRUE(phase.Learnt()) << c.what;
        EXPECT_NEAR(static_cast<double>(phase.PeriodMs()), c.periodMs, 2.0) << c.what;
        const int count = static_cast<int>(c.expected.size());
        const std::vector<int64_t> got = phase.Place((c.startUtcMs + c.askAtMs) % kDayMs,
                                                     c.fixMs * c.fixesSpanned, count ? count : 1);
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(static_cast<double>(got[i]), static_cast<double>(c.expected[i]), 25.0)
                << c.what << ", depth " << i;
    }
}

TEST(SounderPhase, TellsNothingWhereTheBeatCannotSay) {
    // 1 Hz fixes from 10:00:00, a 1 Hz sounder 700 ms behind, learnt over the first 8 s.
    const int start = 10 * 3600000;
    auto learnt = [&] {
        live::SounderPhase phase;
        TeachSteady(phase, start, 1000, 1000, 700, 8000, 0);
        return phase;
    };
    const live::SounderPhase phase = learnt();
    ASSERT_EQ(phase.Place(start + 9000, 1000, 1), std::vector<int64_t>{700});
    // A depth lost: the beat holds one where two came, or none where one came.
    EXPECT_TRUE(phase.Place(start + 9000, 1000, 2).empty());
    EXPECT_TRUE(phase.Place(start + 9000, 300, 1).empty());
    // A beat at a fix was sent just before it or just after: the count tells only where the
    // interval holds a depth for each beat at its fixes and between (a depth read between them
    // was sent between them), not where one of two beats at the fixes is, or a depth was lost.
    EXPECT_EQ(phase.Place(start + 9000, 720, 1), std::vector<int64_t>{700});
    EXPECT_TRUE(phase.Place(start + 9680, 1000, 1).empty());
    EXPECT_EQ(phase.Place(start + 9680, 1000, 2), (std::vector<int64_t>{20, 1000}));
    EXPECT_TRUE(phase.Place(start + 8500, 1300, 1).empty());
    // So far past the depths it was learnt from that it may have drifted: a beat read up to
    // 40 ms late, learnt over 8 s, holds for some seconds, not for minutes.
    live::SounderPhase jittered;
    TeachSteady(jittered, start, 1000, 1000, 700, 8000, 40);
    EXPECT_EQ(jittered.Place(start + 12000, 1000, 1).size(), 1u);
    EXPECT_TRUE(jittered.Place(start + 100000, 1000, 1).empty());
    // A fix older than the one the newest depth came after: the clock stepped back.
    EXPECT_TRUE(phase.Place(start + 6000, 1000, 1).empty());
    // Not yet learnt: three depths.
    live::SounderPhase few;
    TeachSteady(few, start, 1000, 1000, 700, 3000, 0);
    EXPECT_FALSE(few.Learnt());
    EXPECT_TRUE(few.Place(start + 4000, 1000, 1).empty());
}

TEST(SounderPhase, ADepthOffTheBeatOrATimeGoingBackStartsTheLearningAgain) {
    const int start = 10 * 3600000;
    live::SounderPhase phase;
    TeachSteady(phase, start, 1000, 1000, 700, 8000, 0);
    ASSERT_TRUE(phase.Learnt());
    // The sounder now sends 300 ms after the fix: off the beat.
    phase.Learn(start + 8000, 300);
    EXPECT_FALSE(phase.Learnt());
    EXPECT_TRUE(phase.Place(start + 9000, 1000, 1).empty());
    for (int s = 9; s < 12; ++s) phase.Learn(start + s * 1000, 300);
    ASSERT_TRUE(phase.Learnt());
    EXPECT_EQ(phase.Place(start + 12000, 1000, 1), std::vector<int64_t>{300});

    // The clock stepped back a second: the fix before is older than the newest learnt from.
    phase.Learn(start + 11000, 300);
    EXPECT_FALSE(phase.Learnt());

    // Depths that never fell on one beat are not learnt as one: after them the newest learn it.
    live::SounderPhase uneven;
    const int since[] = {100, 640, 210, 880, 300, 300, 300, 300};
    for (int s = 0; s < 8; ++s) uneven.Learn(start + s * 1000, since[s]);
    EXPECT_TRUE(uneven.Learnt());
    EXPECT_EQ(uneven.Place(start + 8000, 1000, 1), std::vector<int64_t>{300});
}

TEST(SounderPhase, AReadLaterThanTheBeatIsPlacedOnItUntilTheBeatMovedFourTimesInARow) {
    // A 1 Hz sounder 200 ms behind 1 Hz fixes, learnt; then a burst hands one depth over alone
    // in the middle of its interval, read 646 ms after its fix: the reads seem to keep time.
    const int start = 10 * 3600000;
    live::SounderPhase phase;
    TeachSteady(phase, start, 1000, 1000, 200, 8000, 0);
    ASSERT_TRUE(phase.Learnt());
    EXPECT_EQ(phase.TakeReads(start + 8000, 1000, {646}), std::vector<int64_t>{200});
    // On the beat: its read places it, and teaches the beat.
    EXPECT_TRUE(phase.TakeReads(start + 9000, 1000, {205}).empty());
    // A read earlier than the beat: the beat is wrong, and learnt anew.
    EXPECT_TRUE(phase.TakeReads(start + 10000, 1000, {20}).empty());
    EXPECT_FALSE(phase.Learnt());
    // The sounder now sends 500 ms after the fix: the first reads are placed on the old beat,
    // the fourth in a row learns the new one.
    live::SounderPhase moved;
    TeachSteady(moved, start, 1000, 1000, 200, 8000, 0);
    for (int s = 8; s < 11; ++s)
        EXPECT_EQ(moved.TakeReads(start + s * 1000, 1000, {500}), std::vector<int64_t>{200}) << s;
    EXPECT_TRUE(moved.TakeReads(start + 11000, 1000, {500}).empty());
    for (int s = 12; s < 15; ++s) EXPECT_TRUE(moved.TakeReads(start + s * 1000, 1000, {500}).empty());
    EXPECT_EQ(moved.Place(start + 15000, 1000, 1), std::vector<int64_t>{500});
}

TEST(SounderPhase, AReadASecondBeforeABeatIsTheClockSteppedBackAndTheBeatIsLearntAgain) {
    // A sounder every 1932 ms from 180 ms on, 1 Hz fixes, learnt over 30 s. The receiver's clock
    // then steps back a second while the boat lies still (no position shows it). The depth of
    // 36.888 s comes 888 ms after the fix now stamped 35 s: on the old beat a second on, and
    // seemingly late for the beat at that fix. It is no depth a burst held back: its read
    // places it, and the beat is learnt again.
    const int start = 10 * 3600000;
    live::SounderPhase phase;
    TeachSteady(phase, start, 1000, 1932, 180, 30000, 0);
    ASSERT_TRUE(phase.Learnt());
    EXPECT_TRUE(phase.TakeReads(start + 35000, 1000, {888}).empty());
    EXPECT_FALSE(phase.Learnt());
    // A depth read late alone that lies on no beat a second on is still placed on the beat.
    live::SounderPhase held;
    TeachSteady(held, start, 1000, 1932, 180, 30000, 0);
    EXPECT_EQ(held.TakeReads(start + 36000, 1000, {990}), std::vector<int64_t>{888});
}
