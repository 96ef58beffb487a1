/*
 * Finds the bottom echo in a ping of 8-bit amplitudes and turns its sample index into a depth
 * through the length of one sample, range / count. Unless a replacement tracker is set, a ping
 * goes through the smoothed detector, a ring of five coarse depths, the step fit around the
 * resulting estimate, and a ring of refined depths. AddCoarse must run before AddRefined for the
 * same ping, because it picks the slot and advances the index that AddRefined relies on. The
 * moving-sum detector stands apart from this path and keeps nothing between pings.
 */
#include "sonar/bottom_detector.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

//! rnd(x): the integer part of x + 0.5.
int Rnd(double x) { return static_cast<int>(x + 0.5); }

double Resolution(double range, int count) {
    const double res = count > 0 ? range / count : 0.0;
    return res == 0.0 ? 0.001 : res;
}

const std::array<int64_t, 256>& StrengthTable() {
    static const std::array<int64_t, 256> table = [] {
        std::array<int64_t, 256> t{};
        for (int k = 0; k < 256; ++k)
            t[static_cast<size_t>(k)] = std::llround(16.0 * std::exp2(k / 17.0));
        return t;
    }();
    return table;
}

//! Sample `p` of the block; 0 outside it.
struct Block {
    const uint8_t* s;
    int count;
    int operator()(int64_t p) const {
        return s != nullptr && p >= 0 && p < count ? s[p] : 0;
    }
};

} // namespace

namespace bottom {

int64_t Strength(int k) {
    if (k < 0) k = 0;
    if (k > 255) k = 255;
    return StrengthTable()[static_cast<size_t>(k)];
}

// A taken edge raises the bar for echoes near twice its index: for i = 100 band 1 is 188..259,
// ends excluded, and an edge inside must be stronger and also exceed the old ahead sum by more
// than 200. Below i = 100 a second band lies higher up; for i = 50 it is 144..227.
bool OfferEdge(EdgeChoice& c, int i, int64_t ahead, int64_t e) {
    const bool inBand = (i > c.band1Lo && i < c.band1Hi) || (i > c.band2Lo && i < c.band2Hi);
    bool accept;
    if (inBand) {
        accept = ahead > c.bestSum + 200 && e > c.strength;
    } else {
        // While the choice is at or below index 200, a later edge may replace it though weaker:
        // with strength 1000 at index 100, an edge at 300 needs more than 750 and one at 360 more
        // than 500. Beyond 200 only a stronger edge wins.
        const bool early = i < 251 || c.index > 200;
        accept = (early && e > c.strength) ||
                 (i > 250 && c.index <= 200 && e > (3 * c.strength) / 4) ||
                 (i > 350 && c.index <= 200 && e > c.strength / 2);
    }
    if (!accept) return false;
    c.bestSum = ahead;
    c.index = i;
    c.strength = e;
    c.band1Lo = (184 * i + 460) / 100;
    c.band1Hi = (240 * i + 1920) / 100;
    if (i < 100) {
        c.band2Lo = (270 * i + 900) / 100;
        c.band2Hi = (375 * i + 4000) / 100;
    } else {
        c.band2Lo = 0;
        c.band2Hi = 0;
    }
    return true;
}

} // namespace bottom

double DetectBottomSmoothed(const uint8_t* samples, int count, double range, int reversed) {
    if (!(range > 0.0) || count <= 0) return 0.0;
    const Block s{samples, count};
    const double res = Resolution(range, count);
    // Both lengths are metres turned into samples: 2000 samples over 20 m give res 0.01, a lead w
    // of 40 and a start i0 of 48.
    int w = Rnd(0.4 / res);
    if (w < 10) w = 10;
    const int i0 = Rnd(0.48 / res);
    if (static_cast<int64_t>(count) < static_cast<int64_t>(i0) + w + 10 || reversed) return 0.0;

    double nearLevel = s(i0);
    double farLevel = s(i0);
    for (int j = i0 + 1; j < i0 + w; ++j) farLevel = 0.8 * farLevel + 0.2 * s(j);
    bool found = false;
    double best = 0.0;
    int h = 1;
    int bandLo = 0, bandHi = 2;
    for (int i = i0; i < count - w - 10; ++i) {
        nearLevel = 0.8 * nearLevel + 0.2 * s(i);
        // No peak is taken until the level w samples ahead exceeds the near one by more than 30;
        // from then on the far level is not needed.
        if (!found) {
            farLevel = 0.8 * farLevel + 0.2 * s(static_cast<int64_t>(i) + w);
            if (nearLevel + 30.0 < farLevel) {
                found = true;
                best = nearLevel;
            }
            continue;
        }
        // Near twice the kept index a new peak has to be more than 20 higher; with h = 100 that
        // applies to 181..219.
        const bool inBand = i > bandLo && i < bandHi;
        if (inBand ? nearLevel > best + 20.0 : nearLevel > best) {
            best = nearLevel;
            h = i;
            bandLo = (18 * i) / 10;
            bandHi = (22 * i) / 10;
        }
    }

    // The smoothed level peaks late, so the strongest raw sample of the last 26 is taken, the
    // first among equals. Without a rise h is still 1, t is 0 or 1, and the integer (t * 99) / 100
    // gives depth 0.
    int t = h;
    int peak = 0;
    for (int p = h - 25; p <= h; ++p) {
        if (s(p) > peak) {
            peak = s(p);
            t = p;
        }
    }
    return res * ((t * 99) / 100);
}

double DetectBottomMovingSum(const uint8_t* samples, int count, double range, int reversed) {
    if (!(range > 0.0) || count <= 0) return 0.0;
    const Block s{samples, count};
    const double res = Resolution(range, count);
    int i = Rnd(0.57 / res);
    if (static_cast<int64_t>(count) < static_cast<int64_t>(i) + 100 || reversed) return 0.0;

    int64_t ahead = 0, behind = 0;
    // Both windows hold 20 samples and start one step early, since the loop slides them before
    // use: at i they cover i..i + 19 and i - 20..i - 1.
    for (int j = i - 1; j <= i + 18; ++j) ahead += s(j);
    for (int j = i - 21; j <= i - 2; ++j) behind += s(j);
    const int64_t d0 = bottom::Strength(static_cast<int>(ahead / 20)) -
                       bottom::Strength(static_cast<int>(behind / 20));
    int64_t previous = d0;
    if (i >= count - 36) return 0.0;

    bool armed = false, rising = false;
    bottom::EdgeChoice choice;
    for (; i < count - 36; ++i) {
        ahead += s(i + 19) - s(i - 1);
        behind += s(i - 1) - s(i - 21);
        const int a = static_cast<int>(ahead / 20);
        const int b = static_cast<int>(behind / 20);
        const int64_t d = bottom::Strength(a) - bottom::Strength(b);
        if (!armed && (d < 0 || 4 * d > d0)) armed = true;
        if (armed && d > previous) rising = true;
        // The contrast has just started to fall, so its peak lies at i - 1; the index - 1 at the
        // end accounts for that, and the untouched index 1 gives depth 0.
        if (armed && rising && d > 100 && d < previous) {
            int k;
            // An amplitude floor that sinks with the index: 60 at 0, 45 at 1000, 30 at 2000 and 13
            // from 20000 on.
            if (i < 2000)
                k = 60 - (30 * i) / 2000;
            else if (i < 20000)
                k = (17 * (2000 - i)) / 18000 + 30;
            else
                k = 13;
            int64_t e;
            if (b > k)
                e = bottom::Strength(a - k) - bottom::Strength(b - k);
            else if (k < a)
                e = bottom::Strength(a - k);
            else
                e = bottom::Strength(a - b);
            bottom::OfferEdge(choice, i, ahead, e);
            rising = false;
        }
        previous = d;
    }
    return res * (choice.index - 1);
}

double DetectBottom(const uint8_t* samples, int count, int unused, double range, int reversed) {
    (void)unused;
    return DetectBottomMovingSum(samples, count, range, reversed);
}

double RefineBottomDepth(const uint8_t* samples, int count, int start, double estimate,
                         double range, int reversed) {
    if (count <= 0 || !(range > 0.0)) return estimate;
    const Block block{samples, count};
    const auto s = [&](int64_t p) { return block(reversed ? start - p : start + p); };
    const double res = Resolution(range, count);
    int w = 10 * Rnd(0.02 / res);
    if (w < 9) w = 9;

    int64_t lo, hi;
    if (estimate > 0.0) {
        // With 2000 samples over 20 m and an estimate of 5 m, t runs from 400 to below 626. The
        // upper end leaves w samples for the fit.
        lo = std::max(static_cast<int64_t>(count * 0.8 * estimate / range),
                      static_cast<int64_t>(count * 0.4 / range));
        const int64_t limit = static_cast<int64_t>(count) - w;
        if (limit < lo) return estimate;
        hi = static_cast<int64_t>(count * 1.25 * estimate / range) + 1;
        if (hi > limit) hi = limit;
        if (hi < lo + 2) return estimate;
    } else {
        lo = 10;
        hi = static_cast<int64_t>(count) - 20;
    }

    int u = 255, v = 0;
    for (int64_t p = lo - w; p < hi + w; ++p) {
        const int x = s(p);
        if (x < u) u = x;
        if (x > v) v = x;
    }
    const int l = w / 8;
    // Squared amplitudes stand for power. The lowest and highest in the window become the model's
    // two levels, joined by a ramp of 2l + 1 samples: for w = 20, l is 2 and the ramp climbs from
    // 1/6 to 5/6 of the difference.
    const double lowLevel = static_cast<double>(u) * u;
    const double highLevel = static_cast<double>(v) * v;
    const double step = (highLevel - lowLevel) / (2 * l + 2);

    double bestError = 1e11;
    int64_t kept = -1;
    for (int64_t t = lo; t < hi; ++t) {
        double error = 0.0;
        for (int j = -w; j <= w; ++j) {
            const double x = static_cast<double>(s(t + j)) * s(t + j);
            double model;
            if (j < -l)
                model = lowLevel;
            else if (j <= l)
                model = lowLevel + step * (j + l + 1);
            else
                model = highLevel;
            error += (x - model) * (x - model);
        }
        if (error < bestError) {
            bestError = error;
            kept = t;
        }
    }
    if (kept < 0) return estimate < 0.0 ? 0.0 : estimate;
    return range * static_cast<double>(kept + 1) / count;
}

void CBottomDetector::Reset() {
    m_lastDepth = 0.0;
    m_ringIndex = 0;
    m_ringFull = 0;
}

double CBottomDetector::MedianOfFive(int ring) {
    const double* from = ring == 0 ? m_coarse : m_refined;
    for (int i = 0; i < 5; ++i) m_scratch[i] = from[i];
    // Three passes of a selection sort settle the three smallest, which makes element 2 the
    // median. Sorting a copy keeps the ring slots in place.
    for (int i = 0; i < 3; ++i) {
        int smallest = i;
        for (int j = i + 1; j < 5; ++j)
            if (m_scratch[j] < m_scratch[smallest]) smallest = j;
        std::swap(m_scratch[i], m_scratch[smallest]);
    }
    return m_scratch[2];
}

double CBottomDetector::AddPing(const uint8_t* samples, int count, int start, double range,
                                int reversed, int average) {
    if (m_tracker) {
        m_lastDepth = m_tracker(samples, count, range);
        return m_lastDepth;
    }
    const double estimate = AddCoarse(DetectBottomSmoothed(samples, count, range, reversed));
    if (estimate < 0.1) {
        m_lastDepth = estimate;
        return estimate;
    }
    return AddRefined(RefineBottomDepth(samples, count, start, estimate, range, reversed),
                      average);
}

double CBottomDetector::AddCoarse(double coarse) {
    m_slot = m_ringIndex;
    m_coarse[m_slot] = coarse;
    // The fifth ping wraps the index and sets the flag, so it is already answered by the median.
    // Before that the index is at least 1 here, and the mean divides by the pings so far.
    if (++m_ringIndex == 5) {
        m_ringFull = 1;
        m_ringIndex = 0;
    }
    if (m_ringFull) return MedianOfFive(0);
    const int n = m_ringIndex;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += m_coarse[i];
    return sum / n;
}

double CBottomDetector::AddRefined(double refined, int average) {
    // m_ringIndex has already moved past this ping, so the slot AddCoarse saved is used.
    const int slot = m_slot;
    m_refined[slot] = refined;
    double result;
    if (m_ringFull) {
        const double m = MedianOfFive(1);
        m_final[slot] = m;
        if (average) {
            double sum = 0.0;
            for (double f : m_final) sum += f;
            result = sum / 5.0;
        } else {
            result = m;
        }
    } else {
        const int n = m_ringIndex;
        double sum = 0.0;
        for (int i = 0; i < n; ++i) sum += m_refined[i];
        result = sum / n;
        m_final[slot] = result;
    }
    m_lastDepth = result;
    return result;
}
