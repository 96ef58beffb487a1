#include "acquire/sounder_phase.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace live {

namespace {
constexpr int64_t kDayMs = 86400000;
} // namespace

int64_t SounderPhase::DayDiff(int a, int b) {
    int64_t d = (static_cast<int64_t>(a) - b) % kDayMs;
    if (d < -kDayMs / 2) d += kDayMs;
    if (d >= kDayMs / 2) d -= kDayMs;
    return d;
}

double SounderPhase::Tolerance() const {
    return std::min(kToleranceMs, m_period / 5.0);
}

void SounderPhase::Learn(int fixUtcMs, int64_t sinceMs) {
    if (fixUtcMs < 0 || sinceMs < 0) return;
    if (m_base < 0) m_base = fixUtcMs;
    double u = static_cast<double>(DayDiff(fixUtcMs, m_base) + sinceMs);
    // Count from near the newest depth: a link that runs for hours stays within half a day.
    if (std::fabs(u) > 3600000.0) {
        const double shift = static_cast<double>(DayDiff(fixUtcMs, m_base));
        for (double& p : m_points) p -= shift;
        m_anchor -= shift;
        m_newestFix -= shift;
        m_base = fixUtcMs;
        u -= shift;
    }
    // A time going back, or a depth off the beat: what was learnt does not hold.
    const double fix = u - static_cast<double>(sinceMs);
    const bool back = !m_points.empty() && (u < m_points.back() || fix < m_newestFix);
    bool off = false;
    if (m_fitted && !back) {
        const double beat = m_anchor + std::round((u - m_anchor) / m_period) * m_period;
        off = std::fabs(u - beat) > Tolerance();
    }
    if (back || off) {
        const int base = fixUtcMs;
        *this = SounderPhase();
        m_base = base;
        u = static_cast<double>(sinceMs);
    }
    m_newestFix = u - static_cast<double>(sinceMs);
    m_points.push_back(u);
    if (m_points.size() > static_cast<size_t>(kKept)) m_points.erase(m_points.begin());
    m_fitted = Fit();
    // Depths that fall on no beat together: the oldest go, and the newest learn it again.
    if (!m_fitted && m_points.size() >= static_cast<size_t>(kLearnt))
        m_points.erase(m_points.begin(), m_points.end() - (kLearnt - 1));
}

bool SounderPhase::FitBeats(const std::vector<double>& beat, double* period, double* anchor,
                            double* sk, double* skk) const {
    const size_t n = m_points.size();
    double su = 0.0, sku = 0.0;
    *sk = *skk = 0.0;
    for (size_t i = 0; i < n; ++i) {
        *sk += beat[i];
        su += m_points[i];
        *skk += beat[i] * beat[i];
        sku += beat[i] * m_points[i];
    }
    const double det = static_cast<double>(n) * *skk - *sk * *sk;
    if (!(det > 0.0)) return false;
    *period = (static_cast<double>(n) * sku - *sk * su) / det;
    *anchor = (su - *period * *sk) / static_cast<double>(n);
    return *period >= kMinPeriodMs;
}

bool SounderPhase::Fit() {
    const size_t n = m_points.size();
    if (n < static_cast<size_t>(kLearnt)) return false;
    // A step between depths is of whole periods (one lost, or handed over in a burst, makes a
    // longer one), most often one; a read a burst held back makes two odd ones. The commonest
    // step (the shorter of two as common; a step seen once tells nothing), then the mean of the
    // steps about as long, give the
    // period first; then the beat each depth fell on and, by least squares, the period and
    // phase, twice: a long step is counted in periods right only by a close period.
    std::vector<double> steps;
    for (size_t i = 1; i < n; ++i) steps.push_back(m_points[i] - m_points[i - 1]);
    double common = 0.0;
    size_t commonCount = 0;
    for (double a : steps) {
        size_t near = 0;
        for (double b : steps) near += std::fabs(b - a) <= 0.1 * a;
        if (near > commonCount || (near == commonCount && a < common)) {
            common = a;
            commonCount = near;
        }
    }
    // A step seen once may be a read held back against one on time.
    if (commonCount < 2 || !(common >= kMinPeriodMs)) return false;
    double sum = 0.0;
    int singles = 0;
    for (double step : steps)
        if (std::fabs(step - common) <= 0.1 * common) {
            sum += step;
            ++singles;
        }
    double period = sum / singles, anchor = m_points.front();
    std::vector<double> beat(n, 0.0);
    double sk = 0.0, skk = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 1; i < n; ++i)
            beat[i] = beat[i - 1] +
                      std::max(1.0, std::round((m_points[i] - m_points[i - 1]) / period));
        if (!FitBeats(beat, &period, &anchor, &sk, &skk)) return false;
    }
    // Beats no depth ever fell on between those that did are a shorter period's: a step the
    // reads shortened (one read late) makes the shortest step a part of the sounder's.
    int64_t divisor = 0;
    for (size_t i = 1; i < n; ++i) divisor = std::gcd(divisor, static_cast<int64_t>(beat[i]));
    if (divisor > 1) {
        for (double& b : beat) b /= static_cast<double>(divisor);
        if (!FitBeats(beat, &period, &anchor, &sk, &skk)) return false;
    }
    m_period = period;
    m_anchor = anchor;
    const double tolerance = Tolerance();
    double squares = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double off = m_points[i] - (anchor + beat[i] * period);
        if (std::fabs(off) > tolerance) return false;
        squares += off * off;
    }
    // How far a beat may lie off the depths' own, the further from them the more.
    m_spread = std::max(kLeastSpreadMs, std::sqrt(squares / static_cast<double>(n)));
    m_beatMean = sk / static_cast<double>(n);
    m_beatSquares = skk - sk * sk / static_cast<double>(n);
    m_beats = static_cast<double>(n);
    return true;
}

double SounderPhase::BeatUncertaintyMs(double at) const {
    const double k = (at - m_anchor) / m_period - m_beatMean;
    return m_spread * std::sqrt(1.0 / m_beats + k * k / m_beatSquares);
}

bool SounderPhase::ClockSteppedBack(int fixUtcMs, const std::vector<int64_t>& sinceMs) {
    const double tolerance = Tolerance();
    for (const int64_t back : {1000, 2000}) {
        // Only where the beat a second on lies apart from the beat itself.
        const double shift = std::fmod(static_cast<double>(back), m_period);
        if (std::min(shift, m_period - shift) <= 2.0 * tolerance) continue;
        bool onBeat = true;
        for (const int64_t since : sinceMs) {
            const double u = static_cast<double>(DayDiff(fixUtcMs, m_base) + since + back);
            const double beat = m_anchor + std::round((u - m_anchor) / m_period) * m_period;
            onBeat = onBeat && std::fabs(u - beat) <= tolerance;
        }
        if (onBeat && !sinceMs.empty()) {
            Forget();
            return true;
        }
    }
    return false;
}

std::vector<int64_t> SounderPhase::TakeReads(int fixUtcMs, int64_t intervalMs,
                                             const std::vector<int64_t>& sinceMs, bool learn) {
    std::vector<int64_t> beats = Place(fixUtcMs, intervalMs, static_cast<int>(sinceMs.size()));
    if (!beats.empty()) {
        const double tolerance = Tolerance();
        bool late = false, early = false;
        for (size_t i = 0; i < beats.size(); ++i) {
            const double off = static_cast<double>(sinceMs[i] - beats[i]);
            late = late || off > tolerance;
            early = early || off < -tolerance;
        }
        if (late && !early && !ClockSteppedBack(fixUtcMs, sinceMs) && ++m_lateInARow < kLearnt)
            return beats;
    }
    m_lateInARow = 0;
    if (learn)
        for (int64_t since : sinceMs) Learn(fixUtcMs, since);
    return {};
}

std::vector<int64_t> SounderPhase::Place(int fixUtcMs, int64_t intervalMs, int count) const {
    std::vector<int64_t> out;
    if (!m_fitted || fixUtcMs < 0 || intervalMs <= 0 || count <= 0) return out;
    const double from = static_cast<double>(DayDiff(fixUtcMs, m_base));
    const double to = from + static_cast<double>(intervalMs);
    const double tolerance = Tolerance();
    if (from < m_newestFix || to > m_points.back() + kHoldMs ||
        2.0 * BeatUncertaintyMs(to) > tolerance)
        return out;
    // A beat within the tolerance of a fix may have been sent before it or after it: only
    // where the interval holds a depth for each beat within it and each at its fixes does the
    // count tell (a depth read between the fixes was sent between them). Fewer may be a depth
    // lost among them.
    std::vector<double> within, atFixes;
    for (double k = std::ceil((from - tolerance - m_anchor) / m_period);; k += 1.0) {
        const double at = m_anchor + k * m_period;
        if (at > to + tolerance) break;
        (at < from + tolerance || at > to - tolerance ? atFixes : within).push_back(at);
        if (within.size() > static_cast<size_t>(count)) return out;
    }
    if (within.size() + atFixes.size() != static_cast<size_t>(count)) return out;
    std::vector<double> beats = within;
    beats.insert(beats.end(), atFixes.begin(), atFixes.end());
    std::sort(beats.begin(), beats.end());
    for (double at : beats)
        out.push_back(std::clamp<int64_t>(std::lround(at - from), 0, intervalMs));
    return out;
}

} // namespace live
