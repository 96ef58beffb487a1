// The bottom detector: the first-return and moving-sum detectors, the step refinement and the
// five-ping tracker, on pings built sample by sample at 0.0195 m a sample.
#include "sonar/bottom_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr double kRes = 0.0195;

double Range(const std::vector<uint8_t>& s) { return static_cast<double>(s.size()) * kRes; }

//! A ping of `count` samples of `floor`, with `amp` over [from, from + len).
std::vector<uint8_t> Pulse(int count, int from, int len, uint8_t amp, uint8_t floor = 0) {
    std::vector<uint8_t> s(static_cast<size_t>(count), floor);
    for (int i = from; i < from + len && i < count; ++i) s[static_cast<size_t>(i)] = amp;
    return s;
}

TEST(BottomDetector, StrengthTableDoublesEverySeventeenSteps) {
    EXPECT_EQ(bottom::Strength(0), 16);
    EXPECT_EQ(bottom::Strength(17), 32);
    EXPECT_EQ(bottom::Strength(34), 64);
    EXPECT_EQ(bottom::Strength(255), 524288);
    EXPECT_EQ(bottom::Strength(1), 17); // 16 * 2^(1/17) = 16.66
}

TEST(BottomDetector, FirstReturnNeedsWindowAndNearField) {
    // 0.4 / 0.0195 gives W = 21 and 0.48 / 0.0195 gives i0 = 25: a ping needs 56 samples.
    std::vector<uint8_t> s(55, 200);
    EXPECT_EQ(DetectBottomSmoothed(s.data(), 55, 55 * kRes, 0), 0.0);
    const std::vector<uint8_t> zero(400, 0);
    EXPECT_EQ(DetectBottomSmoothed(zero.data(), 400, Range(zero), 0), 0.0);
    const std::vector<uint8_t> p = Pulse(400, 200, 15, 200);
    EXPECT_EQ(DetectBottomSmoothed(p.data(), 400, 0.0, 0), 0.0);
    EXPECT_EQ(DetectBottomSmoothed(p.data(), 400, Range(p), 1), 0.0);
    // The echo begins at 200: the peak search finds its first sample, less 1 %.
    EXPECT_DOUBLE_EQ(DetectBottomSmoothed(p.data(), 400, Range(p), 0), kRes * 198);
}

TEST(BottomDetector, FirstReturnSecondEchoNeedsMoreInsideItsBand) {
    // The first echo peaks (the smoothed level) at 214: band 385..470. A later echo wins when it is
    // stronger by more than 20 inside the band, or stronger at all outside it.
    struct Case {
        int at;
        uint8_t amp;
        int expectIndex;
    } cases[] = {
        {400, 110, 198},                // inside the band, not 20 stronger
        {400, 160, (400 * 99) / 100},   // inside, much stronger
        {600, 110, (600 * 99) / 100},   // outside the band, a little stronger
        {600, 90, 198},                 // outside, weaker
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> s = Pulse(800, 200, 15, 100);
        for (int i = c.at; i < c.at + 15; ++i) s[static_cast<size_t>(i)] = c.amp;
        EXPECT_DOUBLE_EQ(DetectBottomSmoothed(s.data(), 800, Range(s), 0), kRes * c.expectIndex)
            << "echo at " << c.at << " amplitude " << int(c.amp);
    }
}

TEST(BottomDetector, MovingSumFindsTheStep) {
    const std::vector<uint8_t> s = Pulse(1000, 300, 700, 150, 10);
    const double d = DetectBottom(s.data(), 1000, 0, Range(s), 0);
    EXPECT_NEAR(d, kRes * 300, kRes * 2);
    EXPECT_EQ(DetectBottom(s.data(), 1000, 0, 0.0, 0), 0.0);
    EXPECT_EQ(DetectBottom(s.data(), 1000, 0, Range(s), 1), 0.0);
    const std::vector<uint8_t> zero(1000, 0);
    EXPECT_EQ(DetectBottomMovingSum(zero.data(), 1000, Range(zero), 0), 0.0);
    // 0.57 / 0.0195 rounds to 29: fewer than 129 samples give nothing.
    EXPECT_EQ(DetectBottom(s.data(), 128, 0, 128 * kRes, 0), 0.0);
}

TEST(BottomDetector, EdgeChoiceAfterAnEdgeAt150) {
    struct Case {
        int i;
        int64_t ahead;
        int64_t e;
        bool taken;
    } cases[] = {
        {260, 0, 751, true},     // outside the bands after 250: more than 3/4
        {260, 0, 750, false},
        {400, 0, 501, true},     // after 350: more than 1/2
        {400, 0, 500, false},
        {300, 5201, 1001, true}, // band 1 (280..379): a larger sum and a larger strength
        {300, 5200, 5000, false},
        {300, 9000, 1000, false},
        {280, 0, 751, true},     // the band's own ends lie outside it
        {379, 0, 751, true},
    };
    for (const Case& c : cases) {
        bottom::EdgeChoice choice;
        ASSERT_TRUE(bottom::OfferEdge(choice, 150, 5000, 1000));
        EXPECT_EQ(choice.band1Lo, 280);
        EXPECT_EQ(choice.band1Hi, 379);
        EXPECT_EQ(choice.band2Hi, 0);
        EXPECT_EQ(bottom::OfferEdge(choice, c.i, c.ahead, c.e), c.taken) << "at " << c.i;
        EXPECT_EQ(choice.index, c.taken ? c.i : 150);
    }
    // Before 251 (or after an edge beyond 200) only a stronger edge wins.
    bottom::EdgeChoice early;
    bottom::OfferEdge(early, 50, 100, 1000);
    EXPECT_EQ(early.band2Lo, (270 * 50 + 900) / 100);
    EXPECT_FALSE(bottom::OfferEdge(early, 240, 0, 1000));
    EXPECT_TRUE(bottom::OfferEdge(early, 240, 0, 1001));
}

TEST(BottomDetector, RefinementFitsTheStepBothWays) {
    const std::vector<uint8_t> s = Pulse(600, 250, 350, 200, 20);
    const double r = Range(s);
    const double d = RefineBottomDepth(s.data(), 600, 0, 250 * kRes, r, 0);
    EXPECT_NEAR(d, 250 * kRes, 2 * kRes);
    const std::vector<uint8_t> rev(s.rbegin(), s.rend());
    EXPECT_DOUBLE_EQ(RefineBottomDepth(rev.data(), 600, 599, 250 * kRes, r, 1), d);
    // A window that starts beyond the last full fit returns the estimate.
    EXPECT_DOUBLE_EQ(RefineBottomDepth(s.data(), 600, 0, 1.25 * r, r, 0), 1.25 * r);
}

TEST(BottomDetector, TrackerAveragesFourThenTakesMedians) {
    CBottomDetector det;
    const int at[] = {200, 204, 208, 212, 216, 220};
    for (int n = 1; n <= 6; ++n) {
        const std::vector<uint8_t> s = Pulse(600, at[n - 1], 30, 200, 5);
        const double got = det.AddPing(s.data(), 600, 0, Range(s), 0, 1);
        const int slot = (n - 1) % 5;
        EXPECT_NEAR(det.m_refined[slot], at[n - 1] * kRes, 3 * kRes);
        if (n < 5) {
            EXPECT_EQ(det.m_ringFull, 0);
            double sum = 0;
            for (int i = 0; i < n; ++i) sum += det.m_refined[i];
            EXPECT_DOUBLE_EQ(got, sum / n);
            EXPECT_DOUBLE_EQ(det.m_final[slot], got);
        } else {
            EXPECT_EQ(det.m_ringFull, 1);
            EXPECT_DOUBLE_EQ(det.m_final[slot], det.MedianOfFive(1));
            double sum = 0;
            for (double f : det.m_final) sum += f;
            EXPECT_DOUBLE_EQ(got, sum / 5);
        }
        EXPECT_DOUBLE_EQ(det.m_lastDepth, got);
    }
}

TEST(BottomDetector, MedianOfFiveTakesTheMiddle) {
    CBottomDetector det;
    const double v[] = {5.0, 1.0, 4.0, 1.0, 3.0};
    for (int i = 0; i < 5; ++i) det.m_coarse[i] = v[i];
    EXPECT_DOUBLE_EQ(det.MedianOfFive(0), 3.0);
}

TEST(BottomDetector, ShallowEstimateLeavesTheRefinedRingsAlone) {
    CBottomDetector det;
    const std::vector<uint8_t> s = Pulse(600, 200, 30, 200, 5);
    det.AddPing(s.data(), 600, 0, Range(s), 0, 1);
    det.AddPing(s.data(), 600, 0, Range(s), 0, 1);
    double refined[5], finals[5];
    std::copy(std::begin(det.m_refined), std::end(det.m_refined), refined);
    std::copy(std::begin(det.m_final), std::end(det.m_final), finals);
    det.Reset();
    const std::vector<uint8_t> zero(600, 0);
    EXPECT_EQ(det.AddPing(zero.data(), 600, 0, Range(zero), 0, 1), 0.0);
    EXPECT_EQ(det.m_ringIndex, 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(det.m_refined[i], refined[i]);
        EXPECT_EQ(det.m_final[i], finals[i]);
    }
}

TEST(BottomDetector, CoarseAndFinePingsStayInsideTheBlock) {
    std::mt19937 rng(7);
    for (int count : {1, 2, 10, 30, 60, 130, 500, 3000}) {
        for (double res : {0.3, 0.05, 0.0195, 0.002, 0.0004}) {
            std::vector<uint8_t> s(static_cast<size_t>(count));
            for (auto& b : s) b = static_cast<uint8_t>(rng());
            const double range = count * res;
            (void)DetectBottomSmoothed(s.data(), count, range, 0);
            (void)DetectBottom(s.data(), count, 0, range, 0);
            for (double e : {-1.0, 0.0, range * 0.3, range * 0.9})
                (void)RefineBottomDepth(s.data(), count, 0, e, range, 0);
            (void)RefineBottomDepth(s.data(), count, count - 1, -1.0, range, 1);
            CBottomDetector det;
            for (int k = 0; k < 7; ++k) (void)det.AddPing(s.data(), count, 0, range, 0, 1);
        }
    }
    SUCCEED();
}

} // namespace
