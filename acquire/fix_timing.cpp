#include "acquire/fix_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace live {

namespace {

constexpr int64_t kFixTimingDayMs = 86400000;
//! A time of day more than half a day after another lies before it, across midnight.
constexpr int64_t kHalfDayMs = kFixTimingDayMs / 2;
//! A fix never sent leaves a step twice as long as the others: one longer than half-way
//! between one step and two shows it, beyond the positions' last digit [m].
constexpr double kMissedStepShare = 1.5;
constexpr double kStepRoundingMetres = 0.05;
//! Even steps of a run of reads: each within a quarter of the mean (a fix lost inside the run
//! makes one twice as long), beyond a receiver's jitter from fix to fix [m].
constexpr double kEvenStepShare = 0.25;
constexpr double kStepJitterMetres = 0.2;
//! A clock step shows in the positions only as a miss beyond the receiver's metre of jitter and
//! half the way (of the pair, or of a second) the last speed makes: less is a boat speeding up
//! or slowing down.
constexpr double kClockMissMetres = 1.0;
constexpr double kClockMissShare = 0.5;
//! A second more explains a whole-second pair only where it leaves a quarter of the miss, or
//! less, that the stamps leave.
constexpr double kSecondMoreExplains = 4.0;
//! A second's time sent for about two seconds: its fixes read over, or moving as far as, half
//! as long again as a second's fixes take, and holding half as many again as a whole second.
constexpr double kHalfAgain = 1.5;
//! Most of a second: a fix a second after the one of its time on a link sending one a second.
constexpr double kMostOfASecond = 0.75;
//! Slower than this [m/s] the way tells no time.
constexpr double kSlowestToTellMps = 0.5;
//! Whole-second stamps step by a second: reads less than half of one off the stamps show a
//! fix read late, no clock step [ms].
constexpr int64_t kHalfASecondMs = 500;
//! A pair's mean velocity is the boat's at the pair's middle: by its end the boat gathered
//! speed over this share of it.
constexpr double kPairMiddleShare = 0.5;
//! A boat gathering speed evenly over a time goes further than its speed at the start takes
//! it by this share of the speed it gathered times that time: the gain grows from nought.
constexpr double kEvenGatherWayShare = 0.5;
//! A position the boat moved into by more than kStillMetres is sent on by the receiver itself (at
//! rest, or stalled while the boat goes on) only once sent on this many times: one line of it
//! under a later time is also a repeater's re-stamp of it, the receiver's own fix lost.
constexpr int kSentOnLines = 2;
//! A link's first few reads tell its delay where this many of these first reads lie at the
//! least: a fix a burst held back is the odd one.
constexpr int kFirstReadOffsets = 3;
constexpr int kFirstReadsAtLeast = 2;

//! How far into a pair [ms], `spanMs` long, its mean velocity was the boat's (kPairMiddleShare).
int64_t PairMiddleMs(int64_t spanMs) {
    return static_cast<int64_t>(kPairMiddleShare * static_cast<double>(spanMs));
}

//! From one UTC time of day to another [ms], across midnight; negative when `b` is earlier.
int64_t FixTimingStampInterval(int a, int b) {
    int64_t dt = static_cast<int64_t>(b) - a;
    if (dt < -kHalfDayMs) dt += kFixTimingDayMs;
    if (dt > kHalfDayMs) dt -= kFixTimingDayMs;
    return dt;
}

int64_t FixTimingTickInterval(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(b - a); // ticks wrap at 2^32
}

//! The fastest receiver sends 20 fixes a second [ms].
constexpr int64_t kFastestReceiverPeriodMs = 50;

//! The receiver's period [ms] a gap lies near (20, 10, 5, 4, 2, 1 or 0.5 fixes a second, within
//! `share` of it), or -1.
int64_t ReceiversPeriodNear(double gapMs, double share = FixTiming::kEvenReadsShare) {
    for (const int64_t period : {kFastestReceiverPeriodMs, 100L, 200L, 250L, 500L, 1000L, 2000L})
        if (std::fabs(gapMs - static_cast<double>(period)) <= share * static_cast<double>(period))
            return period;
    return -1;
}

//! How far apart two fixes lie [m].
double FixTimingMetres(const CKvrData& a, const CKvrData& b) {
    const std::optional<Velocity> v = VelocityBetween(a, b, 1000);
    return v ? std::hypot(v->east, v->north) : HUGE_VAL;
}

CKvrData FixTimingPoint(double lat, double lon) {
    CKvrData p;
    p.lat = lat;
    p.lon = lon;
    return p;
}

} // namespace

double FixTiming::MetresOffTheWay(const Seen& from, const Seen& at, const Seen& to) {
    // From the sides of the triangle: its height over the way, or the nearer end where `at`
    // lies past one.
    auto metres = [](const Seen& a, const Seen& b) {
        return FixTimingMetres(FixTimingPoint(a.lat, a.lon), FixTimingPoint(b.lat, b.lon));
    };
    const double a = metres(from, at), b = metres(at, to), c = metres(from, to);
    if (c <= 0.0 || a * a > b * b + c * c || b * b > a * a + c * c) return std::min(a, b);
    const double half = (a + b + c) / 2.0;
    return 2.0 * std::sqrt(std::max(half * (half - a) * (half - b) * (half - c), 0.0)) / c;
}

bool FixTiming::LoneHeldReachesAtSpeedBefore(const FixTiming& held, const Seen& at,
                                             const Seen& to) {
    // A lone held fix has no speed of its own: the velocity and step into it are the very step
    // in doubt. Without times (its step timed by reads a link may have held back), the speeds
    // known are the fix before's, kept and gathering since, from where the held fix lies.
    if (at.utcMs >= 0 || to.utcMs >= 0 || !held.m_track.beforeReachHeld ||
        at.tick != held.m_track.reachHeldAt.tick ||
        at.utcMs != held.m_track.reachHeldAt.utcMs)
        return true;
    FixTiming before = *held.m_track.beforeReachHeld;
    before.m_receiver = held.m_receiver;
    before.m_reads = held.m_reads;
    before.m_track.previous = at;
    return before.ReachesAtKnownSpeed(to);
}

int64_t FixTiming::AgeMs(const Seen& a, const Seen& b) {
    if (a.utcMs < 0 || b.utcMs < 0) return FixTimingTickInterval(a.tick, b.tick);
    const int64_t stamps = FixTimingStampInterval(a.utcMs, b.utcMs);
    if (stamps == 0) return FixTimingTickInterval(a.tick, b.tick); // one time: the reads tell
    return stamps > 0 ? stamps : -1;
}

bool FixTiming::VelocityHoldsAfter(int64_t ageMs) const {
    return m_track.haveVelocity && m_track.velocitySpanMs <= kLongestFixStepMs && ageMs >= 0 &&
           ageMs <= kVelocityHoldMs;
}

bool FixTiming::VelocityRecentAt(const Seen& at) const {
    return VelocityHoldsAfter(AgeMs(m_track.velocityAt, at));
}

bool FixTiming::VelocityGivenAt(const Seen& at) const {
    return m_track.velocityAt.tick == at.tick && m_track.velocityAt.utcMs == at.utcMs;
}

double FixTiming::MissMetres(const Seen& from, const Seen& to, int64_t ms) const {
    // How far the boat went against how far the last speed takes it: a boat that turns keeps
    // its speed, a clock that steps does not.
    const std::optional<Velocity> moved =
        VelocityBetween(FixTimingPoint(from.lat, from.lon), FixTimingPoint(to.lat, to.lon), 1000);
    if (!moved) return HUGE_VAL;
    const double s = static_cast<double>(ms) / 1000.0;
    return std::fabs(std::hypot(moved->east, moved->north) -
                     std::hypot(m_track.velocity.east, m_track.velocity.north) * s);
}

bool FixTiming::StampsContradicted(const Seen& from, const Seen& to, int64_t stampMs) const {
    if (!VelocityRecentAt(from)) return false; // nothing to hold the positions against
    const int64_t readMs = FixTimingTickInterval(from.tick, to.tick);
    const bool readApart = readMs >= kMinFixGapMs;
    if (readApart && std::llabs(readMs - stampMs) <= kReadsAgreeMs) return false; // they agree
    const double stampMiss = MissMetres(from, to, stampMs);
    const double speed = std::hypot(m_track.velocity.east, m_track.velocity.north);
    const double expected = speed * static_cast<double>(stampMs) / 1000.0;
    const bool farOff = stampMiss > kClockMissMetres + kClockMissShare * expected;
    // Whole seconds: a clock stepped back a second, the fix of the second it sent twice lost
    // or a silence hiding the step, leaves a pair a second longer than stamped, whatever a
    // burst made of the reads: off by a second's way, however long the pair. Held only
    // against the speed the pair before gave (a boat gathering speed since an older one goes
    // further too).
    if (!m_seconds.fineStamps && stampMiss > kClockMissMetres + kClockMissShare * speed &&
        VelocityGivenAt(from) &&
        kSecondMoreExplains * MissMetres(from, to, stampMs + 1000) < stampMiss)
        return true;
    // Whole seconds step by a second: reads less than half a second off the stamps show a
    // fix read late, no clock (a boat gathering speed goes further than the last speed).
    if (readApart && !m_seconds.fineStamps && std::llabs(readMs - stampMs) < kHalfASecondMs)
        return false;
    if (readApart) return MissMetres(from, to, readMs) < stampMiss; // the reads explain it better
    // Read together: only a move far from what the last speed makes over the interval.
    return farOff;
}

bool FixTiming::BoatGoesIn(const Seen& from, const Seen& to, int64_t ms) {
    const double metres =
        FixTimingMetres(FixTimingPoint(from.lat, from.lon), FixTimingPoint(to.lat, to.lon));
    return metres <= kMaxBoatSpeed * static_cast<double>(ms) / 1000.0;
}

int64_t FixTiming::UnstampedLongestMs(const Seen& from, const Seen& to) {
    const int64_t readMs = std::max<int64_t>(FixTimingTickInterval(from.tick, to.tick), 0);
    const int64_t slowest = std::max(readMs, kLongestFixStepMs);
    const int64_t byReads = ReadsLongestMs(from, readMs);
    return byReads < 0 ? slowest : std::min(slowest, byReads);
}

int64_t FixTiming::ReadsLongestMs(const Seen& from, int64_t readMs) {
    // A link hands over at once all it holds: `from` was taken no earlier than the link may
    // have held it back (its reads, and the reads' tolerance), the line after it before its read.
    return from.heldUpToMs < 0 ? -1 : readMs + from.heldUpToMs + kReadsAgreeMs;
}

int64_t FixTiming::UnstampedLeastMs(const Seen& from, const Seen& to) {
    // `to` was taken no earlier than the link may have held it back before its read (and the
    // reads' tolerance), `from` no later than its read.
    const int64_t readMs = FixTimingTickInterval(from.tick, to.tick);
    if (to.heldUpToMs < 0) return 0;
    return std::max<int64_t>(readMs - to.heldUpToMs - kReadsAgreeMs, 0);
}

bool FixTiming::BoatReaches(const Seen& from, const Seen& to) {
    int64_t longestMs = UnstampedLongestMs(from, to);
    if (from.utcMs >= 0 && to.utcMs >= 0) {
        const int64_t readMs = std::max<int64_t>(FixTimingTickInterval(from.tick, to.tick), 0);
        int64_t byStamps = kLongestFixStepMs;
        const int64_t stampMs = FixTimingStampInterval(from.utcMs, to.utcMs);
        if (stampMs > 0) byStamps = std::max<int64_t>(byStamps, stampMs + 1000);
        // The reads close what the stamps leave open, as without stamps.
        if (const int64_t byReads = ReadsLongestMs(from, readMs); byReads >= 0)
            byStamps = std::min(byStamps, byReads);
        longestMs = std::max(readMs, byStamps);
    }
    return BoatGoesIn(from, to, longestMs);
}

int64_t FixTiming::LongestBetween(const Seen& from, const Seen& to) const {
    const int64_t readMs = std::max<int64_t>(FixTimingTickInterval(from.tick, to.tick), 0);
    // Without times a receiver whose period a run of even reads showed sends a fix a period on
    // (a receiver keeps its rate): from the last new fix, a period for each of its lines since
    // (a fix refused, a sentence lost), and the next; else within the slowest receiver's period.
    if (from.utcMs < 0 || to.utcMs < 0) {
        const bool fromPrevious = from.tick == m_track.previous.tick;
        const int64_t dropped = fromPrevious ? m_reads.droppedSincePrevious : 0;
        if (m_receiver.evenPeriodMs <= 0) {
            if (dropped == 0) return UnstampedLongestMs(from, to);
            // The receiver sent the dropped fixes between, each within the slowest period.
            const int64_t slowest = std::max(readMs, (dropped + 1) * kLongestFixStepMs);
            const int64_t byReads = ReadsLongestMs(from, readMs);
            return byReads < 0 ? slowest : std::min(slowest, byReads);
        }
        int64_t periods = 1 + dropped;
        int64_t heldBack = 0;
        if (fromPrevious) {
            periods += m_reads.lostSincePrevious ? 1 : 0;
            for (int k = 0; k < m_held.refusedCount; ++k)
                if (!m_held.refused[k].repeat &&
                    FixTimingTickInterval(m_held.refused[k].fix.tick, to.tick) >= 0)
                    ++periods;
            // A link may have held the last new fix back: read later than a period after the
            // fix before it, by as much.
            if (m_reads.lastReadGap != UINT32_MAX)
                heldBack = std::max<int64_t>(
                    static_cast<int64_t>(m_reads.lastReadGap) - m_receiver.evenPeriodMs, 0);
        }
        return std::max(readMs + heldBack, periods * m_receiver.evenPeriodMs);
    }
    const int64_t stampMs = FixTimingStampInterval(from.utcMs, to.utcMs);
    if (stampMs < 0) return std::max(readMs, kLongestFixStepMs); // a clock stepped back
    // Stamps that tell when their fixes were taken give it to a tenth of a second; a whole
    // second's fixes may be taken anywhere in it. One time at two positions may be a second's
    // time sent for two by a clock stepped back; a time going back shows in the reads. A fix
    // read right after the line before it came in a burst: the link held it back, and its read
    // gives the boat no more time than its stamp.
    int64_t byStamps = stampMs + (stampMs == 0 ? 1000 : 0) + StampOpenMs();
    // What a stamp leaves open the reads close: a link hands over at once all it holds, so
    // `from` was sent after the line read before its burst was read, and `to` before its read.
    if (const int64_t byReadsAlone = ReadsLongestMs(from, readMs); byReadsAlone >= 0)
        byStamps = std::min(byStamps, byReadsAlone);
    const bool toHeldBack = m_reads.lineInBurst && to.tick == m_reads.lineTick;
    const int64_t byReads = stampMs > 0 && toHeldBack ? 0 : readMs;
    // A whole-second receiver whose seconds hold as many fixes each takes them a period apart
    // from its second's start (a receiver keeps its rate): the last new fix, the count-th of
    // its second at least, lies that many periods into it, and a second's fix no further in
    // than its last; each a little late at most.
    const int held = m_seconds.stableGroupSize;
    if (!StampsExact() && held > 1 && held == m_seconds.fullGroupSize && stampMs <= 1000 &&
        from.tick == m_track.previous.tick && from.utcMs == m_track.previous.utcMs) {
        const int64_t periodMs = 1000 / held;
        const int64_t periodsOn = std::max(held - m_seconds.groupCount, stampMs == 0 ? 1 : 0);
        const int64_t byPeriods = stampMs + periodsOn * periodMs +
                                  static_cast<int64_t>(kPeriodLateShare * static_cast<double>(periodMs));
        return std::max(byReads, std::min(byStamps, byPeriods));
    }
    return std::max(byReads, byStamps);
}

double FixTiming::EvenStepsPeriodS(const std::vector<Seen>& latestFirst, const Seen& last,
                                   double* latestPeriods) {
    // A receiver keeps its rate: steps as even as a boat keeping its speed makes (each near
    // their mean, a fix lost inside showing as a double step, two periods) took a period each,
    // no shorter than the least time the reads leave over them shared among their periods.
    // The longest such least over two steps at least, below the slowest receiver's period; 0
    // where none.
    auto step = [&](size_t k) {
        return FixTimingMetres(FixTimingPoint(latestFirst[k].lat, latestFirst[k].lon),
                               FixTimingPoint(latestFirst[k - 1].lat, latestFirst[k - 1].lon));
    };
    const double slowest = static_cast<double>(kLongestFixStepMs) / 1000.0;
    double way = 0.0, period = 0.0, shortest = HUGE_VAL;
    for (size_t k = 1; k < latestFirst.size(); ++k) {
        const int64_t readMs = FixTimingTickInterval(latestFirst[k].tick, last.tick);
        if (readMs < 0 || readMs > static_cast<int64_t>(kMaxFixGapMs)) break;
        way += step(k);
        // Each step took as many periods as the shortest goes into it, the shortest one.
        const double least = std::min(shortest, step(k));
        if (least <= 0.0) break;
        auto periods = [&](size_t j) { return std::max(1.0, std::round(step(j) / least)); };
        double count = 0.0;
        for (size_t j = 1; j <= k; ++j) count += periods(j);
        const double meanStep = way / count;
        bool even = true;
        for (size_t j = 1; j <= k && even; ++j)
            even = std::fabs(step(j) - periods(j) * meanStep) <=
                   kEvenStepShare * periods(j) * meanStep + kStepJitterMetres;
        if (!even) break;
        shortest = least;
        const double leastPeriod =
            static_cast<double>(UnstampedLeastMs(latestFirst[k], last)) / 1000.0 / count;
        if (k >= 2 && leastPeriod < slowest && leastPeriod > period) {
            period = leastPeriod;
            if (latestPeriods) *latestPeriods = periods(1);
        }
    }
    return period;
}

double FixTiming::FastestOverReads(const std::vector<Seen>& latestFirst) {
    // A boat that went `metres` in no less than `ms` went no faster at the end than its mean
    // and what it gathered over half of the time; and, never slower than at rest, no faster
    // than gathering from rest over the whole way, the bound any longer time leaves.
    auto atMost = [](double metres, int64_t ms) {
        const double fromRest = std::sqrt(2.0 * metres / kGatherMps2);
        const double seconds = std::min(static_cast<double>(ms) / 1000.0, fromRest);
        return metres / seconds + kGatherMps2 * seconds * kPairMiddleShare;
    };
    // Each step took the fastest receiver's period at least, and the way from an earlier fix
    // no less than the least time the reads leave (UnstampedLeastMs): the least bound over
    // the fixes up to the first read past the gap rule before the last is the boat's.
    double fastest = HUGE_VAL;
    double way = 0.0;
    const Seen& last = latestFirst.front();
    for (size_t k = 1; k < latestFirst.size(); ++k) {
        const Seen& from = latestFirst[k];
        way += FixTimingMetres(FixTimingPoint(from.lat, from.lon),
                               FixTimingPoint(latestFirst[k - 1].lat, latestFirst[k - 1].lon));
        const int64_t readMs = FixTimingTickInterval(from.tick, last.tick);
        if (readMs < 0) break;
        const int64_t leastMs = std::max<int64_t>(UnstampedLeastMs(from, last),
                                                  kFastestReceiverPeriodMs * static_cast<int64_t>(k));
        fastest = std::min(fastest, atMost(way, leastMs));
        if (readMs > static_cast<int64_t>(kMaxFixGapMs)) break;
    }
    // A receiver keeps its rate: steps as even as a boat keeping its speed makes (each near
    // their mean, a fix lost inside showing as a double step) took a period each, no shorter
    // than the least time the reads leave over them, shared among them, nor longer than the
    // slowest receiver's; the boat at the end went no faster than its latest step over that
    // period and what it gathered over half of it, whichever period it was (the fastest at
    // either end).
    auto overPeriod = [](double metres, double seconds) {
        return metres / seconds + kGatherMps2 * seconds * kPairMiddleShare;
    };
    double latestPeriods = 1.0;
    const double period = EvenStepsPeriodS(latestFirst, last, &latestPeriods);
    const double slowest = static_cast<double>(kLongestFixStepMs) / 1000.0;
    if (period > 0.0) {
        // The latest step over as many periods as it took (a fix lost inside it).
        const double latestStep =
            FixTimingMetres(FixTimingPoint(latestFirst[1].lat, latestFirst[1].lon),
                            FixTimingPoint(last.lat, last.lon)) /
            latestPeriods;
        fastest = std::min(fastest, std::max(overPeriod(latestStep, period),
                                             overPeriod(latestStep, slowest)));
    }
    return fastest;
}

std::optional<double> FixTiming::StepSpeedAtTrack(const Seen& to, bool anyReceiver) const {
    // Without times the track's last step took a period of the receiver at least: its own,
    // where a run of even reads showed it. The boat went no faster over it, gathering speed
    // over half of it.
    if ((m_track.previous.utcMs >= 0 && to.utcMs >= 0) || m_track.startOpen ||
        m_track.movedIntoMetres <= 0.0 || (m_receiver.evenPeriodMs <= 0 && !anyReceiver))
        return std::nullopt;
    if (m_receiver.evenPeriodMs > 0) {
        const double period = static_cast<double>(m_receiver.evenPeriodMs) / 1000.0;
        return m_track.movedIntoMetres / period + kGatherMps2 * period * kPairMiddleShare;
    }
    // No period learnt (`anyReceiver`): the track's last fixes, as the reads leave them
    // (FastestOverReads).
    std::vector<Seen> latestFirst;
    for (int k = 0; k < m_reads.unstampedCount; ++k)
        latestFirst.push_back(
            m_reads.unstamped[(m_reads.unstampedNext - 1 - k + 2 * kUnstamped) % kUnstamped]);
    const Seen& last = m_track.previous;
    if (latestFirst.size() < 2 || latestFirst[0].tick != last.tick ||
        latestFirst[0].lat != last.lat || latestFirst[0].lon != last.lon)
        latestFirst = {last, m_track.movedFrom}; // the last step alone
    return FastestOverReads(latestFirst);
}

std::vector<FixTiming::SpeedBound> FixTiming::SpeedsKnownAt(const Seen& from, const Seen& to,
                                                            bool anyReceiversPeriod) const {
    // What tells how fast the boat went at the track's fix `from`, each a speed it went no
    // faster than there and how long before it gathered since; the least reach of them holds.
    const bool atPrevious =
        from.tick == m_track.previous.tick && from.utcMs == m_track.previous.utcMs;
    auto ground = [&](const std::optional<GroundSpeedSeen>& g) -> std::optional<SpeedBound> {
        if (!g || !g->valid) return std::nullopt;
        return SpeedBound{g->mps, 0, RoundingMetres(to)};
    };
    auto step = [](const std::optional<double>& mps) -> std::optional<SpeedBound> {
        if (!mps) return std::nullopt;
        return SpeedBound{*mps, 0, 0.0};
    };
    const std::optional<SpeedBound> told[] = {
        // The velocity, the mean over its pair: the boat's at the pair's middle, gathering since.
        VelocityAsBoundAt(from),
        // The receiver's own speed over ground, recent at `to` or read beside the track's last
        // fix (a glitch moves the position, not the Doppler speed).
        ground(GroundSpeedAt(to)),
        ground(atPrevious ? std::optional<GroundSpeedSeen>(m_track.groundAtPrevious) : std::nullopt),
        // The step to `from` over the receiver's period whole seconds told.
        step(m_track.stepSpeedMps >= 0.0 && m_track.stepAt.tick == from.tick &&
                     m_track.stepAt.utcMs == from.utcMs
                 ? std::optional<double>(m_track.stepSpeedMps)
                 : std::nullopt),
        // Without times, the step to the last fix over the receiver's period.
        step(atPrevious ? StepSpeedAtTrack(to, anyReceiversPeriod) : std::nullopt),
        // With times, the step to the last fix over the least and the most time its stamps leave.
        step(atPrevious ? StampedStepSpeedAtTrack() : std::nullopt),
    };
    std::vector<SpeedBound> known;
    for (const std::optional<SpeedBound>& speed : told)
        if (speed) known.push_back(*speed);
    return known;
}

std::optional<double> FixTiming::ReachFrom(const Seen& from, const Seen& to, double seconds,
                                           double gatheredSeconds, bool anyReceiversPeriod) const {
    std::optional<double> reach;
    for (const SpeedBound& speed : SpeedsKnownAt(from, to, anyReceiversPeriod)) {
        const double metres = speed.ReachMetres(seconds, gatheredSeconds);
        reach = reach ? std::min(*reach, metres) : metres;
    }
    return reach;
}

bool FixTiming::ReachesAtKnownSpeed(const Seen& to) const {
    const Seen& from = m_track.previous;
    const double seconds = static_cast<double>(LongestBetween(from, to)) / 1000.0;
    const double metres =
        FixTimingMetres(FixTimingPoint(from.lat, from.lon), FixTimingPoint(to.lat, to.lon));
    // Each speed known there is one the boat went no faster than, with what it gathered since
    // it was last told (a velocity's since its pair's end: over the pair a boat keeping its
    // speed went the pair's mean): kept, the least of them takes it no further than that over
    // the time, and the receiver scatters its fix. Where none is known, only the scatter is
    // reached whatever the speed.
    std::optional<double> kept;
    for (const SpeedBound& speed : SpeedsKnownAt(from, to, true)) {
        const double mps =
            speed.mps + kGatherMps2 * static_cast<double>(speed.untoldMs) / 1000.0;
        const double metresKept = mps * seconds + kScatterMetres + speed.rounding;
        kept = kept ? std::min(*kept, metresKept) : metresKept;
    }
    // A boat keeping its speed keeps its way too (a turn gathers speed sideways): the fix lies
    // near where the track's way carries it, gathering nothing (CarriesTo).
    return metres <= std::max(kept.value_or(0.0), kScatterMetres + RoundingMetres(to)) &&
           CarriesTo(from, to, false) && KeepsEvenWay(to);
}

std::optional<FixTiming::SpeedBound> FixTiming::VelocityAsBoundAt(const Seen& at) const {
    const int64_t since = AgeMs(m_track.velocityAt, at);
    if (!m_track.haveVelocity || since < 0) return std::nullopt;
    return SpeedBound{std::hypot(m_track.velocity.east, m_track.velocity.north),
                      since + PairMiddleMs(m_track.velocitySpanMs), 0.0, since};
}

std::optional<double> FixTiming::StampedStepSpeedAtTrack() const {
    // The track's last step, taken over no less time than its stamps leave (and no more than a
    // fix step), the boat gathering over half of it.
    const Seen& before = m_track.movedFrom;
    const Seen& last = m_track.previous;
    if (m_track.movedIntoMetres <= 0.0 || before.utcMs < 0 || last.utcMs < 0) return std::nullopt;
    const int64_t stampMs = FixTimingStampInterval(before.utcMs, last.utcMs);
    const int64_t open = StampOpenMs();
    if (stampMs - open <= 0 || stampMs > kLongestFixStepMs) return std::nullopt;
    auto fastestOver = [&](int64_t ms) {
        const double s = static_cast<double>(ms) / 1000.0;
        return m_track.movedIntoMetres / s + kGatherMps2 * s * kPairMiddleShare;
    };
    return std::max(fastestOver(stampMs - open), fastestOver(stampMs + open));
}

double FixTiming::SpeedBound::ReachMetres(double seconds, double gatheredSeconds) const {
    // From `mps`, gathering for `gatheredSeconds` before and evenly over `seconds`.
    return (mps + kGatherMps2 * (static_cast<double>(gatheredMs) / 1000.0 + gatheredSeconds)) *
               seconds +
           kGatherMps2 * seconds * seconds * kEvenGatherWayShare + kScatterMetres + rounding;
}

bool FixTiming::TrackReaches(const Seen& from, const Seen& to) const {
    const std::optional<double> reach =
        ReachFrom(from, to, static_cast<double>(LongestBetween(from, to)) / 1000.0, 0.0, true);
    if (!reach) return true; // nothing tells a speed: BoatReaches holds it to the top speed
    // No further than its speed takes it, and near where its way carries it.
    return FixTimingMetres(FixTimingPoint(from.lat, from.lon), FixTimingPoint(to.lat, to.lon)) <=
               *reach &&
           CarriesTo(from, to);
}

int64_t FixTiming::LeastPeriodMs() const {
    // A whole-second receiver sends no more fixes a second than the most a second held: they
    // come a period of that apart at least.
    return !m_seconds.fineStamps && m_seconds.fullGroupSize > 0 ? 1000 / m_seconds.fullGroupSize
                                                                 : 0;
}

int64_t FixTiming::LeastStepMs(const Seen& from, const Seen& to) const {
    if (from.utcMs >= 0 && to.utcMs >= 0) {
        const int64_t stampMs = FixTimingStampInterval(from.utcMs, to.utcMs);
        if (stampMs < 0) return 0;
        const int64_t byStamps =
            stampMs > 0 ? std::max<int64_t>(
                              LeastBetween(from, to) - (StampsExact() ? kFineStampMs : 0), 0)
                        : 0;
        return std::max(byStamps, LeastPeriodMs());
    }
    // Without times the receiver's period, and the reads less as long as the link may have held
    // `to` back (UnstampedLeastMs).
    return std::max<int64_t>({m_receiver.evenPeriodMs, UnstampedLeastMs(from, to), 0});
}

int64_t FixTiming::LongestStepMs(const Seen& from, const Seen& to) const {
    // A link hands over at once all it holds: `from` was taken no earlier than the link may
    // have held it back, whatever its stamp leaves open.
    const int64_t longest = LongestBetween(from, to);
    // Fixes dropped as a glitch between: LongestBetween counts them.
    const bool dropped = m_reads.droppedSincePrevious > 0 && from.tick == m_track.previous.tick;
    return from.heldUpToMs >= 0 && !dropped ? std::min(longest, UnstampedLongestMs(from, to))
                                            : longest;
}

bool FixTiming::CarriedReaches(const Seen& from, const Seen& to, const Velocity& way,
                               int64_t wayLeastMs, int64_t wayLongestMs, bool gathering) const {
    if (wayLeastMs <= 0 || wayLongestMs < wayLeastMs || wayLongestMs > kLongestFixStepMs)
        return true;
    const double wayLeast = static_cast<double>(wayLeastMs) / 1000.0;
    const double wayLongest = static_cast<double>(wayLongestMs) / 1000.0;
    const double least = static_cast<double>(LeastStepMs(from, to)) / 1000.0;
    const double longest =
        std::max(static_cast<double>(LongestStepMs(from, to)) / 1000.0, least);
    // The way is off the boat's by the receiver's scatter (and the positions' rounding), carried
    // on as far as the way is (its share below), and its speed by what the boat gathered since
    // its middle, in any direction.
    // A boat keeping its way (`gathering` false) gathers nothing, in no direction.
    const double gather = gathering ? kGatherMps2 : 0.0;
    const double wayOff = kScatterMetres + RoundingMetres(from);
    const double radius = kScatterMetres + RoundingMetres(to) +
                          gather * wayLongest * kPairMiddleShare * longest +
                          gather * longest * longest * kEvenGatherWayShare;
    const std::optional<Velocity> moved =
        VelocityBetween(FixTimingPoint(from.lat, from.lon), FixTimingPoint(to.lat, to.lon), 1000);
    if (!moved) return true;
    // From `to` to the positions the way carries the boat to: its share of the way, the time
    // between over the way's time, each as long or short as the times leave; the nearest, less
    // the way's error carried as far.
    const double wayMetres = std::hypot(way.east, way.north);
    const double movedMetres = std::hypot(moved->east, moved->north);
    const double leastShare = least / wayLongest, mostShare = longest / wayLeast;
    if (wayMetres <= 0.0) return movedMetres <= radius + wayOff * mostShare;
    const double along = (moved->east * way.east + moved->north * way.north) / wayMetres;
    const double aside = std::sqrt(std::max(movedMetres * movedMetres - along * along, 0.0));
    // The distance to the share's position less its error is least where the way's own
    // length to it grows as fast as the error does (past `along` by that much).
    double share = mostShare;
    if (wayOff < wayMetres)
        share = (along + wayOff * aside / std::sqrt(wayMetres * wayMetres - wayOff * wayOff)) /
                wayMetres;
    share = std::clamp(share, leastShare, std::max(mostShare, leastShare));
    return std::hypot(along - wayMetres * share, aside) <= radius + wayOff * share;
}

bool FixTiming::HeldFixGoesOnTo(const Seen& from, const Seen& to) const {
    const bool stepToFrom = m_track.movedIntoMetres > 0.0 && from.tick == m_track.previous.tick &&
                            from.utcMs == m_track.previous.utcMs;
    // No boat made the jump faster than its top speed: it took that long at least, whatever
    // its times leave (none known without them).
    const int64_t wayLongestMs = m_track.stepLongestMs;
    const int64_t wayLeastMs = std::max<int64_t>(
        m_track.stepLeastMs,
        static_cast<int64_t>(std::ceil(m_track.movedIntoMetres / kMaxBoatSpeed * 1000.0)));
    if (!stepToFrom || wayLeastMs <= 0 || wayLongestMs < wayLeastMs) return true;
    const std::optional<Velocity> way = VelocityBetween(
        FixTimingPoint(m_track.movedFrom.lat, m_track.movedFrom.lon),
        FixTimingPoint(from.lat, from.lon), 1000);
    const std::optional<Velocity> moved =
        VelocityBetween(FixTimingPoint(from.lat, from.lon), FixTimingPoint(to.lat, to.lon), 1000);
    if (!way || !moved) return true;
    const double leastMs = static_cast<double>(LeastStepMs(from, to));
    const double longestMs = std::max(static_cast<double>(LongestStepMs(from, to)), leastMs);
    const double wayLeast = static_cast<double>(wayLeastMs);
    const double wayLongest = static_cast<double>(wayLongestMs);
    const double wayOff = kScatterMetres + RoundingMetres(from);
    const double scatter = kScatterMetres + RoundingMetres(to);
    // A jump no longer than the scatter tells no way.
    const double wayMetres = std::hypot(way->east, way->north);
    if (wayMetres <= wayOff) return true;
    // The share of the jump's way the boat went on by: the time since `from` over the jump's
    // time. At each share the farthest the boat gathers to is over the longest jump time that
    // share leaves (the way's position there does not depend on it), a millisecond of the
    // jump's way apart. Past the share where the way, less its error, lies further from `to`
    // than the most the boat gathers in the longest times, none reaches it.
    const double longestS = longestMs / 1000.0;
    const double mostGathered = kGatherMps2 * wayLongest / 1000.0 * kPairMiddleShare * longestS +
                                kGatherMps2 * longestS * longestS * kEvenGatherWayShare;
    const double leastShare = leastMs / wayLongest;
    const double mostShare =
        std::min(longestMs / wayLeast, (std::hypot(moved->east, moved->north) + scatter +
                                        mostGathered) / (wayMetres - wayOff));
    const int64_t steps = static_cast<int64_t>(std::ceil((mostShare - leastShare) * wayLongest));
    for (int64_t j = 0; j <= steps; ++j) {
        const double share = std::min(leastShare + static_cast<double>(j) / wayLongest, mostShare);
        const double jumpS =
            (share > 0.0 ? std::min(wayLongest, longestMs / share) : wayLongest) / 1000.0;
        const double sinceS = share * jumpS;
        const double radius = scatter + wayOff * share +
                              kGatherMps2 * jumpS * kPairMiddleShare * sinceS +
                              kGatherMps2 * sinceS * sinceS * kEvenGatherWayShare;
        if (std::hypot(moved->east - way->east * share, moved->north - way->north * share) <=
            radius)
            return true;
    }
    return false;
}

bool FixTiming::KeepsEvenWay(const Seen& to) const {
    const Seen& last = m_track.previous;
    if (to.utcMs >= 0 || last.utcMs >= 0 || m_track.startOpen) return true;
    std::vector<Seen> latestFirst;
    for (int k = 0; k < m_reads.unstampedCount; ++k)
        latestFirst.push_back(
            m_reads.unstamped[(m_reads.unstampedNext - 1 - k + 2 * kUnstamped) % kUnstamped]);
    if (latestFirst.size() < 3 || latestFirst[0].tick != last.tick ||
        latestFirst[0].lat != last.lat || latestFirst[0].lon != last.lon)
        return true;
    auto step = [&](size_t k) {
        return VelocityBetween(FixTimingPoint(latestFirst[k].lat, latestFirst[k].lon),
                               FixTimingPoint(latestFirst[k - 1].lat, latestFirst[k - 1].lon),
                               1000);
    };
    // The most steps back, within the gap rule, each near their mean as a vector: a boat
    // keeping its speed and its way makes them so, a turn or a change of speed does not. A
    // receiver keeps its rate: a fix lost shows as a step of as many periods (the shortest
    // step one).
    size_t steps = 0;
    Velocity way{0.0, 0.0};
    double shortest = HUGE_VAL;
    for (size_t k = 1; k < latestFirst.size(); ++k) {
        const int64_t readMs = FixTimingTickInterval(latestFirst[k].tick, last.tick);
        const std::optional<Velocity> s = step(k);
        if (readMs < 0 || readMs > static_cast<int64_t>(kMaxFixGapMs) || !s) break;
        const Velocity sum{way.east + s->east, way.north + s->north};
        const double least = std::min(shortest, std::hypot(s->east, s->north));
        if (least <= 0.0) break;
        auto periods = [&](const Velocity& v) {
            return std::max(1.0, std::round(std::hypot(v.east, v.north) / least));
        };
        double count = 0.0;
        for (size_t j = 1; j <= k; ++j) count += periods(*step(j));
        const Velocity mean{sum.east / count, sum.north / count};
        const double meanMetres = std::hypot(mean.east, mean.north);
        bool even = meanMetres > 0.0;
        for (size_t j = 1; j <= k && even; ++j) {
            const Velocity sj = *step(j);
            const double n = periods(sj);
            even = std::hypot(sj.east - n * mean.east, sj.north - n * mean.north) <=
                   kEvenStepShare * n * meanMetres + kStepJitterMetres;
        }
        if (!even) break;
        way = sum;
        shortest = least;
        steps = k;
    }
    // The way's direction, off by the scatter at its ends: a boat keeping its way goes on
    // within that of it, at whatever speed (slowing too), never back nor aside of it by more
    // than the scatter. A way no longer than the scatter tells none.
    const double wayMetres = std::hypot(way.east, way.north);
    const double wayOff = kScatterMetres + RoundingMetres(last);
    if (steps < 2 || wayMetres <= wayOff) return true;
    const std::optional<Velocity> moved =
        VelocityBetween(FixTimingPoint(last.lat, last.lon), FixTimingPoint(to.lat, to.lon), 1000);
    if (!moved) return true;
    const double along = (moved->east * way.east + moved->north * way.north) / wayMetres;
    const double aside = std::fabs(moved->east * way.north - moved->north * way.east) / wayMetres;
    const double offWay = std::atan2(aside, along) - std::asin(wayOff / wayMetres);
    const double metres = std::hypot(along, aside);
    const double offMetres = offWay <= 0.0                     ? 0.0
                             : offWay >= 0.5 * std::numbers::pi ? metres
                                                                : metres * std::sin(offWay);
    return offMetres <= kScatterMetres + RoundingMetres(to);
}

bool FixTiming::CarriesTo(const Seen& from, const Seen& to, bool gathering) const {
    // The last velocity, where the pair that gave it ended at `from` (no mean out of a rest:
    // when the boat moved off in it is unknown).
    if (VelocityGivenAt(from) && !m_track.velocityOnlyMean && m_track.velocitySpanMs > 0) {
        const Velocity way{m_track.velocity.east * static_cast<double>(m_track.velocitySpanMs) /
                               1000.0,
                           m_track.velocity.north * static_cast<double>(m_track.velocitySpanMs) /
                               1000.0};
        if (!CarriedReaches(from, to, way, m_track.velocitySpanMs, m_track.velocitySpanMs,
                            gathering))
            return false;
    }
    // The track's last step, to `from`, over the least and the longest time between its fixes.
    const bool stepToFrom = m_track.movedIntoMetres > 0.0 && from.tick == m_track.previous.tick &&
                            from.utcMs == m_track.previous.utcMs;
    if (!stepToFrom) return true;
    const std::optional<Velocity> step = VelocityBetween(
        FixTimingPoint(m_track.movedFrom.lat, m_track.movedFrom.lon),
        FixTimingPoint(from.lat, from.lon), 1000);
    return !step || CarriedReaches(from, to, *step, m_track.stepLeastMs, m_track.stepLongestMs,
                                   gathering);
}

std::optional<double> FixTiming::HeldRunSpeed(int k) const {
    // Its position sent on for as long as a rest takes (a second more where a whole second's
    // stamp may be any fix of it), nothing new since: the run lies still there.
    const Seen& latest = m_held.refused[k].fix;
    // The run moved into each of its positions, its first by a jump off the track: it lies
    // still only once that position was sent on twice, one line of it again being also a
    // repeater's re-stamp (as for a rest, and as RunReaches holds it).
    const Seen& runFirst = m_held.refused[k].run;
    if (AgeMs(latest, m_held.refused[k].last) >= kRestAfterMs + (StampsExact() ? 0 : 1000) &&
        m_held.refused[k].lines >= kSentOnLines)
        return 0.0;
    // Its first fix to its latest over the shortest time their stamps leave between them (a
    // stamp tells its fix's time only to the part of a second it leaves open); none without
    // times, nor where the stamps leave no time.
    const Seen& first = runFirst;
    if (first.utcMs < 0 || latest.utcMs < 0) return UnstampedRunStepSpeed(k);
    const int64_t stampMs = FixTimingStampInterval(first.utcMs, latest.utcMs);
    // A whole-second receiver's fixes come a period apart at least, within one second too
    // (LeastPeriodMs).
    int steps = 0; // the run's fixes after its first, up to its latest
    for (int j = 0; j < k; ++j) {
        const Refused& r = m_held.refused[j];
        if (!r.repeat && r.run.tick == runFirst.tick && r.run.utcMs == runFirst.utcMs &&
            r.run.lat == runFirst.lat && r.run.lon == runFirst.lon)
            ++steps;
    }
    const int64_t shortestMs = std::max(StampsExact() ? stampMs - kFineStampMs
                                        : stampMs > 0  ? LeastBetween(first, latest)
                                                       : 0,
                                        steps * LeastPeriodMs());
    if (shortestMs <= 0) return std::nullopt;
    return FixTimingMetres(FixTimingPoint(first.lat, first.lon),
                           FixTimingPoint(latest.lat, latest.lon)) *
           1000.0 / static_cast<double>(shortestMs);
}

std::optional<double> FixTiming::UnstampedRunStepSpeed(int k, bool anyReceiver) const {
    // Without times, from a receiver whose period is known (else, `anyReceiver`, the fastest
    // receiver's): the run's last step (from the fix of its run refused before its latest) took
    // a period at least, as the track's does (StepSpeedAtTrack), the run going no faster,
    // gathering speed over half of it.
    if (m_receiver.evenPeriodMs <= 0 && !anyReceiver) return std::nullopt;
    const Refused& latest = m_held.refused[k];
    auto sameRun = [&](const Refused& r) {
        return !r.repeat && r.run.tick == latest.run.tick && r.run.utcMs == latest.run.utcMs &&
               r.run.lat == latest.run.lat && r.run.lon == latest.run.lon;
    };
    if (m_receiver.evenPeriodMs <= 0) {
        // No period learnt: the run's fixes, as the reads leave them (FastestOverReads).
        std::vector<Seen> latestFirst{latest.fix};
        for (int j = k - 1; j >= 0; --j)
            if (sameRun(m_held.refused[j])) latestFirst.push_back(m_held.refused[j].fix);
        if (latestFirst.size() > 1) return FastestOverReads(latestFirst);
        return std::nullopt;
    }
    for (int j = k - 1; j >= 0; --j) {
        if (!sameRun(m_held.refused[j])) continue;
        const Seen& before = m_held.refused[j].fix;
        const double period = static_cast<double>(m_receiver.evenPeriodMs) / 1000.0;
        return FixTimingMetres(FixTimingPoint(before.lat, before.lon),
                               FixTimingPoint(latest.fix.lat, latest.fix.lon)) /
                   period +
               kGatherMps2 * period * kPairMiddleShare;
    }
    return std::nullopt; // the run's first fix: no step of its own yet
}

int64_t FixTiming::RunStepMs(const Seen& from, const Seen& to) const {
    // A link hands over at once all it holds: `from` was taken no earlier than the link may
    // have held it back, whatever its stamp leaves open (UnstampedLongestMs).
    const int64_t stamped = StampedRunStepMs(from, to);
    return from.utcMs >= 0 && to.utcMs >= 0 && from.heldUpToMs >= 0
               ? std::min(stamped, UnstampedLongestMs(from, to))
               : stamped;
}

int64_t FixTiming::StampedRunStepMs(const Seen& from, const Seen& to) const {
    // A run's fixes and the one after them come from one receiver: their stamps tell when each
    // was taken (to a tenth where they tell it exactly, else within its second), and a link
    // that held a line back and handed it over with others gave the boat no more time. A time
    // that does not go on (a clock stepped back, a second's fixes) leaves it to the reads.
    if (from.utcMs >= 0 && to.utcMs >= 0) {
        const int64_t stampMs = FixTimingStampInterval(from.utcMs, to.utcMs);
        // One whole second's time, or the next second's: a receiver whose seconds hold as many
        // fixes each takes them a period apart from one phase in each second (as LongestBetween
        // holds the track's), so `to` lies no further on than the periods `from`'s second has
        // left after it, or the next second's, `from` the count-th of its second at least (the
        // track's fixes of that time and the refused).
        const int held = m_seconds.stableGroupSize;
        if (stampMs >= 0 && stampMs <= 1000 && !StampsExact() && held > 1 &&
            held == m_seconds.fullGroupSize) {
            int count = m_track.previous.utcMs == from.utcMs ? m_seconds.groupCount : 0;
            for (int k = 0; k < m_held.refusedCount; ++k)
                if (!m_held.refused[k].repeat && m_held.refused[k].fix.utcMs == from.utcMs &&
                    FixTimingTickInterval(m_held.refused[k].fix.tick, from.tick) >= 0)
                    ++count;
            const int64_t periodMs = 1000 / held;
            return stampMs + std::max(held - count, stampMs == 0 ? 1 : 0) * periodMs +
                   static_cast<int64_t>(kPeriodLateShare * static_cast<double>(periodMs));
        }
        if (stampMs > 0) return stampMs + StampOpenMs();
    }
    return LongestBetween(from, to);
}

bool FixTiming::RunReaches(int k, const Seen& to, bool* onlyAtTopSpeed) const {
    const Seen& from = m_held.refused[k].fix;
    if (onlyAtTopSpeed) *onlyAtTopSpeed = false;
    if (const std::optional<double> runSpeed = HeldRunSpeed(k)) {
        // The run moves as its own fixes show: from its latest, no faster than its speed and
        // what a boat gathers since, and the receiver's scatter. From its position sent on
        // only once that was sent on twice: one line of it again under a later time is also a
        // repeater's re-stamp, no time the run was there (the run moved into each of its
        // positions, its first by a jump off the track).
        const Refused& latest = m_held.refused[k];
        const Seen& last = latest.lines >= kSentOnLines ? latest.last : latest.fix;
        return FixTimingMetres(FixTimingPoint(last.lat, last.lon),
                               FixTimingPoint(to.lat, to.lon)) <=
               SpeedBound{*runSpeed, 0, 0.0}.ReachMetres(
                   static_cast<double>(RunStepMs(last, to)) / 1000.0);
    }
    // No faster than the track's speed at its last fix and what the boat gathered since.
    const double seconds = static_cast<double>(RunStepMs(from, to)) / 1000.0;
    const double metres =
        FixTimingMetres(FixTimingPoint(from.lat, from.lon), FixTimingPoint(to.lat, to.lon));
    const int64_t sinceTrack = std::max<int64_t>(AgeMs(m_track.previous, from), 0);
    if (const std::optional<double> reach = ReachFrom(
            m_track.previous, to, seconds, static_cast<double>(sinceTrack) / 1000.0, false)) {
        // And, without times, no faster than the run's own way as its reads leave it: of every
        // speed known, the least reach holds (the track's speed gathers all the time since the
        // track's last fix, the run's way is the boat's of late, if the run is the boat).
        const std::optional<double> own =
            from.utcMs < 0 ? UnstampedRunStepSpeed(k, true) : std::nullopt;
        return metres <= *reach && (!own || metres <= SpeedBound{*own, 0, 0.0}.ReachMetres(seconds));
    }
    // Nothing tells a speed: no faster than the top speed, nor than the run's last step over
    // the fastest receiver's period made it go.
    if (onlyAtTopSpeed) *onlyAtTopSpeed = true;
    const std::optional<double> step = UnstampedRunStepSpeed(k, true);
    return BoatGoesIn(from, to, RunStepMs(from, to)) &&
           (!step || metres <= SpeedBound{*step, 0, 0.0}.ReachMetres(seconds));
}

bool FixTiming::RunKeepsTo(int k, const Seen& to) const {
    // A boat keeping its speed and way goes on from the run's latest fix no further than its
    // speed takes it over the time between, and along the run's way, never back nor aside of
    // it (CarriedReaches): a receiver back on the boat after a glitch moving with it lies off
    // that way, its fix a jump back to the boat's.
    const Seen& latest = m_held.refused[k].fix;
    const std::optional<double> speed = HeldRunSpeed(k);
    if (!speed) return true;
    const double metres =
        FixTimingMetres(FixTimingPoint(latest.lat, latest.lon), FixTimingPoint(to.lat, to.lon));
    if (metres > *speed * static_cast<double>(RunStepMs(latest, to)) / 1000.0 + kScatterMetres +
                     RoundingMetres(to))
        return false;
    // Its way from its first fix: the longer the way, the less the scatter turns it.
    const Seen& run = m_held.refused[k].run;
    if (run.tick == latest.tick && run.utcMs == latest.utcMs) return true;
    const std::optional<Velocity> way = VelocityBetween(
        FixTimingPoint(run.lat, run.lon), FixTimingPoint(latest.lat, latest.lon), 1000);
    return !way || CarriedReaches(latest, to, *way, LeastStepMs(run, latest),
                                  RunStepMs(run, latest), false);
}

int FixTiming::HeldRunGoingOnTo(const Seen& cur, bool* onlyAtTopSpeed, bool spentByOwnSpeed,
                                bool spentToo) const {
    // The latest fix of each run refused since the last new fix, the latest run first: a chance
    // jump refused among a run's fixes is a run of its own, and hides no run. Spent runs too
    // while the boat was under way at the last new fix: its position sent again was a re-stamp.
    const int lowest = spentToo || UnderWayAtLastFix() ? 0 : m_held.refusedSpent;
    for (int k = m_held.refusedCount - 1; k >= lowest; --k) {
        if (m_held.refused[k].repeat) continue;
        if (k < m_held.refusedSpent && spentByOwnSpeed && !HeldRunSpeed(k)) continue;
        bool later = false; // a later fix of its run
        for (int j = k + 1; j < m_held.refusedCount && !later; ++j)
            later =
                !m_held.refused[j].repeat && SameSeen(m_held.refused[j].run, m_held.refused[k].run);
        if (later) continue;
        // A time going back is a clock stepped back: it times nothing across the step, the
        // reads do (the run moves on as a boat does all the same, RunReaches).
        // A run whose position the receiver sent on up to the line before this fix (no longer
        // before it than the slowest receiver's period) lay there up to that line: the gap rule
        // runs from it, as for the track (ConfirmRefused). So too where the receiver went on
        // sending other lines after it (a glitch's fix, its position sent on): the gap rule is
        // about a silence, and a receiver that kept sending is not silent, whatever it sent.
        // Across a pause after it, nothing says where the boat went since: from the run's
        // latest fix.
        const Seen line = LatestLineSentOnFrom(m_held.refused[k].last);
        const int64_t sinceLine = AgeMs(line, cur);
        const Seen& latest = sinceLine >= 0 && sinceLine <= kLongestFixStepMs
                                 ? line
                                 : m_held.refused[k].fix;
        int64_t since = AgeMs(latest, cur);
        if (since < 0 && latest.utcMs >= 0 && cur.utcMs >= 0)
            since = FixTimingTickInterval(latest.tick, cur.tick);
        if (since >= 0 && since < static_cast<int64_t>(kMaxFixGapMs) &&
            RunReaches(k, cur, onlyAtTopSpeed))
            return k;
    }
    return -1;
}

bool FixTiming::StartsPositionSentOn(const Seen& cur) const {
    const Seen& alive = m_track.alive;
    return m_track.havePrevious && m_track.aliveSincePrevious && alive.tick == cur.tick &&
           alive.lat == cur.lat && alive.lon == cur.lon &&
           FixTimingMetres(FixTimingPoint(m_track.previous.lat, m_track.previous.lon),
                           FixTimingPoint(cur.lat, cur.lon)) <= kStillMetres &&
           m_held.refusedCount <= m_held.refusedSpent;
}

bool FixTiming::PreviousSentOn() const {
    const Seen& alive = m_track.alive;
    const Seen& prev = m_track.previous;
    if (!m_track.havePrevious || !m_track.aliveSincePrevious || alive.lat != prev.lat ||
        alive.lon != prev.lon)
        return false;
    // Sent after the fix: a later time, or without times a read later than the link may have
    // held it back.
    return alive.utcMs >= 0 && prev.utcMs >= 0
               ? FixTimingStampInterval(prev.utcMs, alive.utcMs) > 0
               : LeastBetween(prev, alive) > 0;
}

bool FixTiming::SentOnThenLeft() const {
    const Seen& prev = m_track.previous;
    if (!m_track.aliveSincePrevious || m_track.movedIntoMetres <= 0.0 ||
        FixTimingMetres(FixTimingPoint(prev.lat, prev.lon),
                        FixTimingPoint(m_track.alive.lat, m_track.alive.lon)) > kStillMetres)
        return false;
    // A run of them, going on from one another as a boat's fixes do (a lone jump is as much a
    // chance line spoiled on the way), under way at its own speed, that goes on from the fix
    // before the last at that speed kept: the track reaches across the last fix to the run.
    const Seen& before = m_track.movedFrom;
    for (int k = std::max(m_held.refusedSpent, m_held.spendPending); k < m_held.refusedCount; ++k) {
        const Refused& r = m_held.refused[k];
        if (r.repeat || SameSeen(r.run, r.fix)) continue;
        // Without times and a period, the run's way over its reads bounds its speed, and a
        // boat goes no faster than kMaxBoatSpeed whatever little time the reads leave.
        std::optional<double> speed = HeldRunSpeed(k);
        if (!speed && r.fix.utcMs < 0) speed = UnstampedRunStepSpeed(k, true);
        if (!speed || *speed <= kAnchorDriftMps) continue;
        speed = std::min(*speed, kMaxBoatSpeed);
        const double metres = FixTimingMetres(FixTimingPoint(before.lat, before.lon),
                                              FixTimingPoint(r.run.lat, r.run.lon));
        if (metres <= *speed * static_cast<double>(LongestBetween(before, r.run)) / 1000.0 +
                          kScatterMetres + RoundingMetres(r.run))
            return true;
    }
    return false;
}

bool FixTiming::UnderWayAtLastFix() const {
    return m_track.haveVelocity && VelocityGivenAt(m_track.previous) && !m_track.velocityRounded &&
           !m_track.velocityOnlyMean &&
           std::hypot(m_track.velocity.east, m_track.velocity.north) > kAnchorDriftMps;
}

std::optional<double> FixTiming::TrackSpeedKnown(const Seen& to) const {
    if (VelocityRecentAt(m_track.previous))
        return std::hypot(m_track.velocity.east, m_track.velocity.north);
    if (const std::optional<GroundSpeedSeen> ground = GroundSpeedAt(to)) return ground->mps;
    if (m_track.groundAtPrevious.valid) return m_track.groundAtPrevious.mps;
    return std::nullopt;
}

bool FixTiming::LiesOnTheTracksWay(int k, const Seen& cur) const {
    // A run of one fix with no speed of its own is reached with the track's speed: that tells
    // nothing of the run. The boat keeps its speed (gathering only bounds how far it may go),
    // and a receiver scatters its fixes about the boat's way: a fix the track reaches too goes
    // on with the one whose way at that speed it lies nearer. So too a run of one fix lying
    // still (its position sent on), its way its position: a boat coming by a glitch's fixed
    // position reaches it from both.
    const Refused& r = m_held.refused[k];
    const bool oneFix = r.run.tick == r.fix.tick && r.run.utcMs == r.fix.utcMs &&
                        r.run.lat == r.fix.lat && r.run.lon == r.fix.lon;
    const std::optional<double> runSpeed = HeldRunSpeed(k);
    if (!oneFix || (runSpeed && *runSpeed > 0.0) || !TrackReaches(m_track.previous, cur))
        return false;
    auto metres = [&](const Seen& from) {
        return FixTimingMetres(FixTimingPoint(from.lat, from.lon), FixTimingPoint(cur.lat, cur.lon));
    };
    auto seconds = [&](const Seen& from) {
        return static_cast<double>(std::max<int64_t>(AgeMs(from, cur), 0)) / 1000.0;
    };
    auto miss = [&](const Seen& from, double mps) {
        return std::fabs(metres(from) - mps * seconds(from));
    };
    auto nearerTheTrack = [&](double mps) {
        return miss(m_track.previous, mps) <= miss(r.fix, runSpeed ? 0.0 : mps);
    };
    // A velocity given before the track's last fix is older than the step into that fix: the
    // boat had the step's speed since (slowing or gathering), and that step tells it, where
    // the receiver's speed over ground does not.
    std::optional<std::pair<double, double>> speeds = StampedStepSpeedsAtTrack();
    std::optional<double> speed = TrackSpeedKnown(cur);
    if (speeds && VelocityRecentAt(m_track.previous) && !VelocityGivenAt(m_track.previous)) {
        speed.reset();
        if (const std::optional<GroundSpeedSeen> ground = GroundSpeedAt(cur))
            speed = ground->mps;
        else if (m_track.groundAtPrevious.valid)
            speed = m_track.groundAtPrevious.mps;
    }
    if (speed) return nearerTheTrack(*speed);
    // The track's last step tells its speed only between that step over the longest and over
    // the least time between its fixes (without times, its even steps over the longest and the
    // least period): the fix goes on with the track only where it lies nearer its way at every
    // speed between (each miss changes its slope where it is nought).
    if (!speeds) speeds = EvenStepSpeedsAtTrack();
    if (!speeds) return false;
    std::vector<double> tried{speeds->first, speeds->second};
    for (const Seen* from : {&m_track.previous, &r.fix})
        if (seconds(*from) > 0.0) tried.push_back(metres(*from) / seconds(*from));
    for (const double mps : tried)
        if (mps >= speeds->first && mps <= speeds->second && !nearerTheTrack(mps)) return false;
    return true;
}

bool FixTiming::RefusedTimeWentBack(const Seen& from, const Seen& to) const {
    // The jumps refused after `from`, in the order they came (a repeater's re-stamp of a
    // position had before keeps that position's time, no time of the clock).
    if (from.utcMs < 0 || to.utcMs < 0) return false;
    int latest = from.utcMs;
    for (int k = 0; k < m_held.refusedCount; ++k) {
        const Seen& line = m_held.refused[k].fix;
        if (m_held.refused[k].repeat || line.utcMs < 0 ||
            FixTimingTickInterval(from.tick, line.tick) <= 0)
            continue;
        if (FixTimingStampInterval(latest, line.utcMs) < 0) return true;
        latest = line.utcMs;
    }
    return FixTimingStampInterval(latest, to.utcMs) < 0;
}

bool FixTiming::RunCarriesTo(int k, const Seen& to) const {
    // A run that is the boat goes on along its last step, keeping its way, as the track does
    // along its own (CarriesTo).
    const Refused& latest = m_held.refused[k];
    if (latest.repeat || latest.lines >= kSentOnLines) return true;
    const Refused* before = nullptr;
    for (int j = k - 1; j >= 0 && !before; --j) {
        const Refused& r = m_held.refused[j];
        if (!r.repeat && r.run.tick == latest.run.tick && r.run.utcMs == latest.run.utcMs &&
            r.run.lat == latest.run.lat && r.run.lon == latest.run.lon)
            before = &r;
    }
    if (!before || before->fix.utcMs < 0 || latest.fix.utcMs < 0) return true;
    const std::optional<Velocity> way =
        VelocityBetween(FixTimingPoint(before->fix.lat, before->fix.lon),
                        FixTimingPoint(latest.fix.lat, latest.fix.lon), 1000);
    return !way || CarriedReaches(latest.fix, to, *way, LeastStepMs(before->fix, latest.fix),
                                  LongestBetween(before->fix, latest.fix), false);
}

std::optional<std::pair<double, double>> FixTiming::StampedStepSpeedsAtTrack() const {
    // The track's last step, to its last fix, stamped at both ends: over no less than the
    // least and no more than the longest time its stamps and reads leave between them.
    const Seen& last = m_track.previous;
    if (m_track.movedIntoMetres <= 0.0 || m_track.movedFrom.utcMs < 0 || last.utcMs < 0 ||
        m_track.startOpen || m_track.stepLeastMs <= 0 ||
        m_track.stepLongestMs < m_track.stepLeastMs)
        return std::nullopt;
    return std::make_pair(
        m_track.movedIntoMetres * 1000.0 / static_cast<double>(m_track.stepLongestMs),
        m_track.movedIntoMetres * 1000.0 / static_cast<double>(m_track.stepLeastMs));
}

std::optional<std::pair<double, double>> FixTiming::EvenStepSpeedsAtTrack() const {
    // The track's last steps as even as a boat keeping its speed makes, each one period of
    // the receiver (see FastestOverReads): the period no shorter than the least time their
    // reads leave shared among them, nor longer than the slowest receiver's.
    if (m_track.previous.utcMs >= 0 || m_track.startOpen || m_receiver.evenPeriodMs > 0)
        return std::nullopt;
    std::vector<Seen> latestFirst;
    for (int k = 0; k < m_reads.unstampedCount; ++k)
        latestFirst.push_back(
            m_reads.unstamped[(m_reads.unstampedNext - 1 - k + 2 * kUnstamped) % kUnstamped]);
    const Seen& last = m_track.previous;
    if (latestFirst.size() < 3 || latestFirst[0].tick != last.tick ||
        latestFirst[0].lat != last.lat || latestFirst[0].lon != last.lon)
        return std::nullopt;
    double latestPeriods = 1.0;
    const double period = EvenStepsPeriodS(latestFirst, last, &latestPeriods);
    if (period <= 0.0) return std::nullopt;
    const double latestStep = FixTimingMetres(FixTimingPoint(latestFirst[1].lat, latestFirst[1].lon),
                                              FixTimingPoint(last.lat, last.lon)) /
                              latestPeriods;
    const double slowest = static_cast<double>(kLongestFixStepMs) / 1000.0;
    return std::make_pair(latestStep / slowest, latestStep / period);
}

FixTiming::Seen FixTiming::LatestLineSentOnFrom(const Seen& from) const {
    // The held positions in the order they came, each sent from its fix to its latest line
    // without a silence (ConfirmRefused keeps a line only within the gap rule of the one
    // before): the lines go on from `from` while each begins within the gap rule of the last.
    Seen latest = from;
    for (int k = 0; k < m_held.refusedCount; ++k) {
        const Refused& r = m_held.refused[k];
        const int64_t begins = AgeMs(latest, r.fix);
        if (begins < static_cast<int64_t>(kMaxFixGapMs) && AgeMs(latest, r.last) > 0)
            latest = r.last;
    }
    return latest;
}

bool FixTiming::RunSentWithinGap(const Seen& cur) const {
    for (int k = m_held.refusedSpent; k < m_held.refusedCount; ++k) {
        const Refused& r = m_held.refused[k];
        const int64_t since = AgeMs(r.fix, cur);
        const bool ofARun = r.run.tick != r.fix.tick || r.run.utcMs != r.fix.utcMs;
        if (!r.repeat && ofARun && since >= 0 && since < static_cast<int64_t>(kMaxFixGapMs))
            return true;
    }
    return false;
}

int64_t FixTiming::LeastBetween(const Seen& from, const Seen& to) const {
    // A whole second's stamp tells its fix's time only to the second: the first fix may lie
    // at the end of its second, the second at the start of its own. Where the link's seconds
    // hold as many fixes each, the receiver takes them a period apart from one phase in each
    // second (it keeps its rate): `from` lies no later than the fixes of its second seen after
    // it leave, `to` no earlier than those seen up to it put it.
    if (from.utcMs >= 0 && to.utcMs >= 0) {
        const int64_t stampMs = FixTimingStampInterval(from.utcMs, to.utcMs);
        if (stampMs <= 0) return AgeMs(from, to);
        if (StampsExact()) return stampMs;
        const int held = m_seconds.stableGroupSize;
        if (held <= 1 || held != m_seconds.fullGroupSize)
            return std::max<int64_t>(stampMs - 1000, 0);
        // The held fixes come in the order sent, all after the track's fixes of their second.
        int fromAt = -1, toAt = -1;
        for (int k = 0; k < m_held.refusedCount; ++k) {
            if (m_held.refused[k].repeat) continue;
            if (fromAt < 0 && SameSeen(m_held.refused[k].fix, from)) fromAt = k;
            if (toAt < 0 && SameSeen(m_held.refused[k].fix, to)) toAt = k;
        }
        int fromAfter = 0; // fixes of from's second seen after it
        int toIndex = m_track.previous.utcMs == to.utcMs ? m_seconds.groupCount : 0;
        if (toAt < 0) ++toIndex; // `to` itself, not held
        for (int k = 0; k < m_held.refusedCount; ++k) {
            const Refused& r = m_held.refused[k];
            if (r.repeat) continue;
            if (fromAt >= 0 && k > fromAt && r.fix.utcMs == from.utcMs) ++fromAfter;
            if ((toAt < 0 || k <= toAt) && r.fix.utcMs == to.utcMs) ++toIndex;
        }
        const int64_t periodMs = 1000 / held;
        // `from` lies at most as far into its second as its place there, `to` at least so.
        const int fromAtMost = held - std::min(fromAfter, held - 1);
        const int toAtLeast = std::min(toIndex, held);
        return stampMs + (toAtLeast - fromAtMost) * periodMs;
    }
    // Without times the reads, less as long as the link may have held `to` back: a line
    // handed over in a burst was sent that long before its read (UnstampedLeastMs).
    if (from.utcMs < 0 && to.utcMs < 0) return UnstampedLeastMs(from, to);
    return AgeMs(from, to);
}

bool FixTiming::RunOutlastsGlitch(int k, const Seen& cur) const {
    return (m_track.startOpen && !m_track.silenceStartHeld && !RunHeldOffStart(k)) ||
           LeastBetween(m_held.refused[k].run, cur) >= kGlitchMs;
}

bool FixTiming::RunHeldOffStart(int k) const {
    // A start after a silence decides nothing against a run off it, but where the track before
    // the silence reaches the start and not the run, or where the start reached a fix of the
    // run too (`Refused::offStart`).
    return m_track.startOpen &&
           (m_held.refused[k].offStart ||
            (m_track.beforeSilence &&
             m_track.beforeSilence->TrackBeforeSilenceReaches(m_held.refused[k].run) == Told::No));
}

FixTiming::Told FixTiming::TrackBeforeSilenceReaches(const Seen& to) const {
    // A stall looks like a rest until it ends: the track goes on from the fix before it.
    const FixTiming& timing = m_held.beforeRest ? *m_held.beforeRest : *this;
    if (!timing.m_track.havePrevious) return Told::Unknown;
    const Seen& from = timing.m_track.previous;
    const std::optional<double> reach = timing.ReachFrom(
        from, to, static_cast<double>(timing.LongestBetween(from, to)) / 1000.0, 0.0, false);
    // Where nothing tells the speed, no boat goes faster than the top speed.
    if (!reach) return BoatGoesIn(from, to, timing.LongestBetween(from, to)) ? Told::Unknown : Told::No;
    return FixTimingMetres(FixTimingPoint(from.lat, from.lon), FixTimingPoint(to.lat, to.lon)) <=
                   *reach
               ? Told::Yes
               : Told::No;
}

bool FixTiming::RefusedAgree(const Seen& from, const Seen& to) const {
    int64_t longestMs = 0;
    if (from.utcMs < 0 || to.utcMs < 0) {
        // Without times the reads, and a second: a burst reads lines sent a second apart
        // together, and a receiver sends at least one fix a second.
        const int64_t readMs = FixTimingTickInterval(from.tick, to.tick);
        if (readMs < 0) return false;
        longestMs = readMs + 1000;
    } else {
        const int64_t stampMs = FixTimingStampInterval(from.utcMs, to.utcMs);
        if (stampMs < 0) return false;
        longestMs = stampMs + (m_seconds.fineStamps ? kFineStampMs : 1000);
    }
    if (!BoatGoesIn(from, to, longestMs)) return false;
    // Two far-off positions that agree only at a speed the boat had no time to gather are
    // jumps that lay near each other by chance.
    if (!VelocityRecentAt(from)) return true;
    const double seconds = static_cast<double>(longestMs) / 1000.0;
    const double sinceSpeed =
        static_cast<double>(AgeMs(m_track.velocityAt, from)) / 1000.0 + seconds;
    const double fastest =
        std::hypot(m_track.velocity.east, m_track.velocity.north) + kGatherMps2 * sinceSpeed;
    return FixTimingMetres(FixTimingPoint(from.lat, from.lon), FixTimingPoint(to.lat, to.lon)) <=
           fastest * seconds;
}

bool FixTiming::VelocityHoldsAtRead(uint32_t tick) const {
    return !m_track.velocityRounded && !m_track.velocityOnlyMean &&
           VelocityHoldsAfter(FixTimingTickInterval(m_track.velocityAt.tick, tick));
}

void FixTiming::NoteGroundSpeed(double mps, double courseDeg, uint32_t tick, int utcMs) {
    if (!(mps >= 0.0) || !std::isfinite(mps)) return;
    m_receiver.groundSpeed = GroundSpeedSeen{true, mps, courseDeg, tick, utcMs};
    // The first read after the track's last fix within a fix step is the one sent beside it.
    const int64_t sinceFix =
        m_track.havePrevious ? FixTimingTickInterval(m_track.previous.tick, tick) : -1;
    const bool beforeFix = !m_track.groundAtPrevious.valid ||
                           FixTimingTickInterval(m_track.previous.tick,
                                                 m_track.groundAtPrevious.tick) < 0;
    if (sinceFix >= 0 && sinceFix <= kLongestFixStepMs + kReadsAgreeMs && beforeFix)
        m_track.groundAtPrevious = m_receiver.groundSpeed;
}

std::optional<FixTiming::GroundSpeedSeen> FixTiming::GroundSpeedAt(const Seen& cur) const {
    if (!m_receiver.groundSpeed.valid) return std::nullopt;
    const int64_t readMs = FixTimingTickInterval(m_receiver.groundSpeed.tick, cur.tick);
    if (readMs < 0 || readMs > kLongestFixStepMs + kReadsAgreeMs) return std::nullopt;
    if (m_receiver.groundSpeed.utcMs >= 0 && cur.utcMs >= 0 &&
        std::llabs(FixTimingStampInterval(m_receiver.groundSpeed.utcMs, cur.utcMs)) >
            kLongestFixStepMs)
        return std::nullopt;
    return m_receiver.groundSpeed;
}

double FixTiming::RoundingMetres(const Seen& at, const Velocity* along) const {
    if (m_receiver.minuteDecimals < 0) return 0.0;
    const double stepDegrees = std::pow(10.0, -m_receiver.minuteDecimals) / 60.0;
    const CKvrData here = FixTimingPoint(at.lat, at.lon);
    const double north = FixTimingMetres(here, FixTimingPoint(at.lat + stepDegrees, at.lon));
    const double east = FixTimingMetres(here, FixTimingPoint(at.lat, at.lon + stepDegrees));
    const double length = along ? std::hypot(along->east, along->north) : 0.0;
    if (!(length > 0.0)) return std::hypot(north, east);
    return (north * std::fabs(along->north) + east * std::fabs(along->east)) / length;
}

std::optional<double> FixTiming::GroundSpeedAtLastFix() const {
    const GroundSpeedSeen& ground = m_track.groundAtPrevious;
    if (!m_track.havePrevious || !ground.valid) return std::nullopt;
    // The latest read before the fix may be the epoch's before it; one read after it, or under
    // its time, was sent beside it.
    const bool beside = FixTimingTickInterval(m_track.previous.tick, ground.tick) >= 0 ||
                        (ground.utcMs >= 0 && ground.utcMs == m_track.previous.utcMs);
    if (!beside) return std::nullopt;
    return ground.mps;
}

std::optional<FixTiming::Slowing> FixTiming::SlowingAtLastVelocity() const {
    if (!m_track.haveVelocity || m_track.velocityRounded || m_track.velocityOnlyMean)
        return std::nullopt;
    return Slowing{kGatherMps2, m_track.velocitySpanMs};
}

std::optional<Velocity> FixTiming::EvenReadsVelocity(const Seen& cur) {
    m_reads.unstamped[m_reads.unstampedNext] = cur;
    m_reads.unstampedNext = (m_reads.unstampedNext + 1) % kUnstamped;
    if (m_reads.unstampedCount < kUnstamped) ++m_reads.unstampedCount;
    auto at = [&](int k) -> CKvrData {
        const Seen& s =
            m_reads.unstamped[(m_reads.unstampedNext - 1 - k + 2 * kUnstamped) % kUnstamped];
        CKvrData p = FixTimingPoint(s.lat, s.lon);
        p.attr = static_cast<int32_t>(s.tick);
        return p;
    };
    auto readGap = [&](int j) {
        return static_cast<double>(FixTimingTickInterval(static_cast<uint32_t>(at(j).attr),
                                                         static_cast<uint32_t>(at(j - 1).attr)));
    };
    // The gaps of the last `k` reads each near the receiver's period, and every step of the
    // boat near the mean step: a fix lost inside shows as a double step.
    auto evenRun = [&](int k, int64_t period) {
        const double meanStep = FixTimingMetres(at(k), at(0)) / k;
        for (int j = 1; j <= k; ++j)
            if (std::fabs(readGap(j) - static_cast<double>(period)) >
                    kEvenReadsShare * static_cast<double>(period) + kEvenReadsJitterMs ||
                std::fabs(FixTimingMetres(at(j), at(j - 1)) - meanStep) >
                    kEvenStepShare * meanStep + kStepJitterMetres)
                return false;
        return true;
    };
    // The receiver's period: the last kEvenReadsGaps reads that even (a receiver keeps its rate).
    if (m_reads.unstampedCount > kEvenReadsGaps) {
        const int64_t period = ReceiversPeriodNear(
            static_cast<double>(FixTimingTickInterval(
                static_cast<uint32_t>(at(kEvenReadsGaps).attr), cur.tick)) /
            kEvenReadsGaps);
        if (period > 0 && evenRun(kEvenReadsGaps, period)) m_receiver.evenPeriodMs = period;
    }
    for (int k = 1; k < m_reads.unstampedCount; ++k) {
        if (readGap(k) < kMinFixGapMs) return std::nullopt;
        const double run = static_cast<double>(
            FixTimingTickInterval(static_cast<uint32_t>(at(k).attr), cur.tick));
        if (run > kMaxFixGapMs) return std::nullopt;
        if (run < kSteadyReadsMs || k < kEvenReadsGaps) continue;
        const double mean = run / k;
        const int64_t period = ReceiversPeriodNear(mean);
        if (period < 0) continue;
        if (!evenRun(k, period)) return std::nullopt;
        // The fixes were sent a period apart, whatever the reads: the last step, one period,
        // is the boat's velocity now (a mean over the run would miss a turn or a new speed).
        return VelocityBetween(at(1), at(0), period);
    }
    return std::nullopt;
}

bool FixTiming::CameToRest() const {
    const std::optional<double> ground = GroundSpeedAtLastFix();
    return (ground && *ground <= kAnchorDriftMps) ||
           (m_track.stepLeastMs > 0 &&
            m_track.movedIntoMetres - RoundingMetres(m_track.previous) <=
                kAnchorDriftMps * static_cast<double>(m_track.stepLeastMs) / 1000.0);
}

std::optional<CKvrData> FixTiming::RestLine() const {
    if (!m_track.havePrevious || !m_track.haveVelocity || m_track.velocitySpanMs != 0 ||
        !VelocityGivenAt(m_track.previous) || !m_held.beforeRest ||
        !m_held.beforeRest->CameToRest())
        return std::nullopt;
    CKvrData line = FixTimingPoint(m_track.previous.lat, m_track.previous.lon);
    line.attr = static_cast<int32_t>(m_track.previous.tick);
    return line;
}

FixTiming::Waiting FixTiming::WaitingAtFlush(uint32_t newestTick, bool linkStops,
                                             std::optional<uint32_t>* stillThereUntil,
                                             int64_t periodMs) const {
    if (stillThereUntil) stillThereUntil->reset();
    if (!m_track.havePrevious) return Waiting::Count;
    // A receiver that kept sending the last fix's position since keeps that fix alive: the
    // boat lay there, though the rest was not told yet (a burst broke the beat).
    // Or a rest, its last line the last new fix.
    const bool atRest = AtRest();
    const bool aliveThere =
        atRest ||
        (m_track.aliveSincePrevious &&
         FixTimingMetres(FixTimingPoint(m_track.previous.lat, m_track.previous.lon),
                         FixTimingPoint(m_track.alive.lat, m_track.alive.lon)) <= kStillMetres);
    const int64_t since =
        FixTimingTickInterval(aliveThere ? m_track.alive.tick : m_track.previous.tick, newestTick);
    // A stall's lines say nothing of the boat, but that the receiver is no silent one.
    int64_t sinceLine =
        m_track.stallLineSincePrevious
            ? std::min(since, FixTimingTickInterval(m_track.stallLine.tick, newestTick))
            : since;
    // Nor is a receiver that sends a held run silent: the run may yet start the track. (The
    // last new fix's position sent once after it, and no line since, spends it here.)
    bool runHeld = false;
    for (int k = std::max(m_held.refusedSpent, m_held.spendPending); k < m_held.refusedCount; ++k) {
        const int64_t sinceRefused = FixTimingTickInterval(m_held.refused[k].fix.tick, newestTick);
        if (m_held.refused[k].repeat || sinceRefused < 0) continue;
        runHeld = true;
        sinceLine = std::min(sinceLine, sinceRefused);
    }
    if (sinceLine >= static_cast<int64_t>(kMaxFixGapMs)) {
        // A silence: what was read while the receiver still sent that fix's position lies
        // there, as the next fix after the silence would place it (with the track's start
        // held, held with it); not at a track start nothing confirmed, nor where the link stops
        // before a held start was confirmed, nor where the receiver left that position for a
        // run held since (SentOnThenLeft).
        if (stillThereUntil && aliveThere && !m_track.startOpen && !m_track.silenceStartHeld &&
            !(m_track.trackStartHeld && linkStops) && !SentOnThenLeft())
            *stillThereUntil = m_track.alive.tick;
        return Waiting::Count;
    }
    // A track start nothing confirmed, a run of fixes the track could not reach held (the
    // receiver may come back to the track), or a silence (no receiver sends its fixes further
    // apart than kLongestFixStepMs): the next fix places them, the link running; the link
    // stopping, nothing does.
    // (Depths read while it was held: those read before it began lie before it.)
    // The receiver is silent once the next fix was due (a period on, read as late as reads
    // agree) and did not come.
    const int64_t silentAfter = periodMs > 0 ? periodMs + kReadsAgreeMs : kLongestFixStepMs;
    // Fixes held since one reached only as the boat gathers speed: a later fix tells whether
    // the depths read since lie toward them or they were a glitch. The link stopping, they stand.
    // At a rest there, the depths read since lie at the rest, as any rest's do.
    if (m_track.beforeReachHeld && !atRest && !linkStops && since <= silentAfter)
        return Waiting::Keep;
    // A start after a silence that outlasted a glitch by the first of them waits with them:
    // the link stopping, it stands with them (FixVerdict::startWaitsWithReach).
    const Seen& heldAt = m_track.reachHeldAt;
    const bool startStands =
        linkStops && m_track.silenceStartHeld && m_track.beforeReachHeld &&
        (heldAt.utcMs < 0 ? AgeMs(m_track.silenceStart, heldAt)
                          : LeastBetween(m_track.silenceStart, heldAt)) >= kGlitchMs;
    const bool startHeld = (m_track.silenceStartHeld && !startStands) || m_track.trackStartHeld;
    if (m_track.startOpen || startHeld || runHeld || since > silentAfter) {
        if (!linkStops) return Waiting::Keep;
        // What was read while the receiver still sent the last fix's position lies there.
        if (stillThereUntil && aliveThere && !m_track.startOpen && !startHeld && !runHeld)
            *stillThereUntil = m_track.alive.tick;
        return Waiting::Count;
    }
    return Waiting::Place;
}

bool FixTiming::AtRest() const {
    return m_track.havePrevious && m_track.haveVelocity && m_track.velocitySpanMs == 0 &&
           VelocityGivenAt(m_track.previous);
}

void FixTiming::ResumePausedCounts(int64_t sinceLine) {
    // Read right after a fix that paused a beat: that fix came in a burst.
    if (sinceLine >= 0 && sinceLine < kBurstReadMs) {
        if (m_held.pausePending) {
            m_held.stillFrom = m_held.pausedFrom;
            m_held.stillLines += m_held.pausedLines;
        }
        const int k = m_held.refusedPausedK;
        if (k >= m_held.refusedSpent && k < m_held.refusedCount && m_held.refused[k].repeat &&
            m_held.refused[k].fix.lat == m_held.refusedPausedFrom.lat &&
            m_held.refused[k].fix.lon == m_held.refusedPausedFrom.lon)
            m_held.refused[k].fix = m_held.refusedPausedFrom;
    }
    m_held.pausePending = false;
    m_held.refusedPausedK = -1;
}

void FixTiming::LinkReads::NoteRead(uint32_t tick) {
    if (haveLine && FixTimingTickInterval(lineTick, tick) >= kBurstReadMs) {
        haveBurstAfter = true;
        burstAfterTick = lineTick;
    }
    haveLine = true;
    lineTick = tick;
}

void FixTiming::NoteLine(uint32_t tick) {
    ResumePausedCounts(m_reads.haveLine ? FixTimingTickInterval(m_reads.lineTick, tick) : -1);
    m_reads.NoteRead(tick);
}

bool FixTiming::SecondHeldTooLong(const Seen& last, int count) const {
    // A second's fixes come within the second: `count` of them, evenly sent, are read over at
    // most (count - 1) / count of it. Twice that is two seconds' fixes under one time. Only
    // where this one held about twice as many as two whole seconds in a row did (or, where
    // lost fixes left no two alike, as the most any second held), more than any second of the
    // link: a burst that held the last lines back makes a second's reads long too, and a
    // link's first seconds may have lost fixes.
    const int usual =
        m_seconds.stableGroupSize > 0 ? m_seconds.stableGroupSize : m_seconds.fullGroupSize;
    if (count < 2 || usual <= 0 ||
        static_cast<double>(count) < kHalfAgain * static_cast<double>(usual) ||
        count <= m_seconds.fullGroupSize)
        return false;
    const int64_t span = FixTimingTickInterval(m_seconds.groupStart.tick, last.tick);
    if (static_cast<double>(span * count) >= kHalfAgain * static_cast<double>((count - 1) * 1000))
        return true;
    // Read together out of a burst: the way the group's fixes cover at the boat's last speed.
    return WayTakesAtLeast(m_seconds.groupStart, last, kHalfAgain * (count - 1) / count);
}

bool FixTiming::WayTakesAtLeast(const Seen& from, const Seen& to, double seconds) const {
    if (!VelocityRecentAt(from)) return false;
    const double speed = std::hypot(m_track.velocity.east, m_track.velocity.north);
    if (speed < kSlowestToTellMps) return false;
    return FixTimingMetres(FixTimingPoint(from.lat, from.lon), FixTimingPoint(to.lat, to.lon)) >=
           speed * seconds;
}

bool FixTiming::SecondSentTwice(const Seen& prev, const Seen& cur, int64_t readMs,
                                bool prevReadInBurst) const {
    if (m_seconds.fullGroupSize != 1 || m_seconds.sharedStamp) return false;
    if (!prevReadInBurst && static_cast<double>(readMs) >= kMostOfASecond * 1000.0) return true;
    // Read closer (a burst held the first back): the way between them at the boat's last speed.
    return WayTakesAtLeast(prev, cur, kMostOfASecond);
}

void FixTiming::NoteReadOffset(const Seen& cur, bool relearn) {
    // Only stamps that tell when their fix was taken: fractions of a second, or whole seconds
    // of a link whose fixes never shared one (a fix taken elsewhere in its second would show
    // another offset, and two of one second share their time at once).
    const bool exact = cur.utcMs >= 0 && (m_seconds.fineStamps || !m_seconds.sharedStamp);
    if (relearn || !exact) {
        m_reads.ForgetReadOffsets();
        if (!exact) return;
    }
    if (m_reads.readOffsetCount == 0) m_reads.readOffsetFrom = cur;
    const int64_t offset = FixTimingTickInterval(m_reads.readOffsetFrom.tick, cur.tick) -
                           FixTimingStampInterval(m_reads.readOffsetFrom.utcMs, cur.utcMs);
    m_reads.readOffsets[m_reads.readOffsetNext] = offset;
    m_reads.readOffsetNext = (m_reads.readOffsetNext + 1) % kReadOffsets;
    m_reads.readOffsetCount = std::min(m_reads.readOffsetCount + 1, kReadOffsets);
    const int64_t least =
        *std::min_element(m_reads.readOffsets, m_reads.readOffsets + m_reads.readOffsetCount);
    // A link's first few reads tell its delay where two of three lie at the least.
    const auto atLeast =
        std::count_if(m_reads.readOffsets, m_reads.readOffsets + m_reads.readOffsetCount,
                      [&](int64_t o) { return o - least <= kOnTimeReadMs; });
    m_reads.lastReadOnTime =
        offset - least <= kOnTimeReadMs &&
        (m_reads.readOffsetCount >= kReadOffsetsNeeded ||
         (m_reads.readOffsetCount >= kFirstReadOffsets && atLeast >= kFirstReadsAtLeast));
}

bool FixTiming::ReadsAgree(int64_t readMs, int64_t intervalMs, bool prevReadInBurst) {
    return readMs >= 0 && !prevReadInBurst && std::llabs(readMs - intervalMs) <= kReadsAgreeMs;
}

void FixTiming::LinkSeconds::OpenGroupCount() {
    groupCount = 1;
    groupLostInside = false;
    groupShortestStep = groupLongestStep = -1.0;
}

void FixTiming::LinkSeconds::ForgetClosedSeconds() {
    stableGroupSize = closedGroupSize = 0;
    pendingValid = false;
}

void FixTiming::LinkSeconds::ForgetAfterGap() {
    ForgetClosedSeconds();
    secondSentTwice = false;
    groupPartial = true; // the track's first second may be read from its middle
    oneASecondSeen = false;
}

void FixTiming::ForgetSecondsAfterGap() {
    m_track.movedIntoMetres = 0;
    m_seconds.ForgetAfterGap();
}

void FixTiming::RelearnSeconds(bool oneASecond) {
    // How many fixes a whole second held stays: the doubled second does not count, and a
    // second that lost fixes after the step must not pass for a whole one.
    m_seconds.ForgetClosedSeconds();
    m_seconds.oneASecondSeen = false;
    m_seconds.sameCountSeconds = 0;
    // A link that sent one fix a second: the doubled second's fixes shared no time of theirs.
    if (oneASecond) m_seconds.sharedStamp = false;
    m_seconds.groupTimed = false;
    // The last velocity held for kVelocityHoldMs of the old clock's stamps: none after it.
    m_track.haveVelocity = false;
}

void FixTiming::LinkReads::ForgetReadOffsets() {
    readOffsetCount = readOffsetNext = 0;
    lastReadOnTime = false;
}

void FixTiming::Held::CountFrom(const Seen& from, bool shared) {
    stillCounting = true;
    stillShared = shared;
    stillFrom = stillLast = from;
    stillLines = 0;
}

void FixTiming::Held::ForgetRefused() {
    refusedCount = refusedSpent = spendPending = 0;
}

void FixTiming::Held::SpendPending() {
    refusedSpent = std::max(refusedSpent, spendPending);
    spendPending = 0;
}

int64_t FixTiming::RestBeatMs() const {
    const int64_t leastMs =
        m_receiver.leastStepMs >= 0 ? m_receiver.leastStepMs : m_receiver.leastLineStepMs;
    const auto period =
        static_cast<int64_t>(static_cast<double>(leastMs) * (1.0 + kPeriodLateShare));
    return std::max(kRestBeatMs, period);
}

bool FixTiming::TakeRest(const Seen& cur, FixVerdict& verdict) {
    const CKvrData here = FixTimingPoint(cur.lat, cur.lon);
    if (!m_track.havePrevious ||
        FixTimingMetres(FixTimingPoint(m_track.previous.lat, m_track.previous.lon), here) >
            kStillMetres) {
        // A position the boat had before it moved on, re-stamped: the count starts again.
        m_held.stillCounting = false;
        return false;
    }
    const int64_t beat = m_held.stillCounting ? AgeMs(m_held.stillLast, cur) : -1;
    // Without times the reads measure the beat, and a burst holds lines back: a pause that
    // ends in a burst (this line read right after the line before it, or the line after it
    // right after this one) was the line's, not the receiver's.
    const bool readsOnly = cur.utcMs < 0 && m_held.stillCounting && beat > 0 &&
                           beat < static_cast<int64_t>(kMaxFixGapMs);
    // Whole-second stamps from a receiver sending one line a second (no two fixes of the link
    // and no two lines of the count under one time) tell each second by its line: a lost one
    // is no pause, and the next second's line is the position sent on.
    const bool wholeSeconds = cur.utcMs >= 0 && !m_seconds.fineStamps;
    const bool lineASecond = wholeSeconds && !m_seconds.sharedStamp && !m_held.stillShared;
    // The receiver's own speed over ground near 0 says the boat lies still: a rest at once,
    // whatever the beat.
    // (The last new fix's own position, no other sent since: an older one within kStillMetres
    // may be a repeater's re-stamp of where the boat lay before, and the last one again after
    // a jump a re-stamp too.)
    const std::optional<GroundSpeedSeen> ground = GroundSpeedAt(cur);
    const bool saidStill = ground && ground->mps <= kAnchorDriftMps && m_held.stillCounting &&
                           cur.lat == m_track.previous.lat && cur.lon == m_track.previous.lon &&
                           m_held.stillFrom.lat == m_track.previous.lat &&
                           m_held.stillFrom.lon == m_track.previous.lon;
    if (!saidStill && (beat < 0 || (beat > RestBeatMs() + (lineASecond ? 1000 : 0) &&
                                    !(readsOnly && m_reads.lineInBurst)))) {
        // A pause in the beat: counted from here.
        if (readsOnly) {
            m_held.pausePending = true;
            m_held.pausedFrom = m_held.stillFrom;
            m_held.pausedLines = m_held.stillLines + 1;
        }
        m_held.CountFrom(cur, cur.utcMs >= 0 && cur.utcMs % 1000 != 0);
        return false;
    }
    m_held.stillLast = cur;
    ++m_held.stillLines;
    // Whole-second stamps tell a second only to the second: a re-stamp of the next second
    // may come 100 ms after the fix (a multiplexer, the receiver's own fix lost), unless the
    // receiver sends one line a second.
    const int64_t still = AgeMs(m_held.stillFrom, cur);
    if (!saidStill && still < kRestAfterMs + (wholeSeconds && !lineASecond ? 1000 : 0))
        return false;
    // A position the boat moved into, sent once again: perhaps a repeater's re-stamp of it
    // under the time of now, the receiver's own fix of now lost, the boat gone on. A boat
    // that stopped there sends it on.
    if (!saidStill && m_track.movedIntoMetres > kStillMetres &&
        m_held.stillLines < kSentOnLines)
        return false;
    // The boat lies still: a fix at the last position, taken now, at speed 0. What the link
    // learnt of its groups is learnt again once the boat moves on.
    const int64_t sincePrevious = AgeMs(m_track.previous, cur);
    const int64_t readMs = FixTimingTickInterval(m_track.previous.tick, cur.tick);
    // A rest's first line: the timing as the fix before it left it, should the rest's end show
    // a stall.
    if (!(m_track.haveVelocity && m_track.velocitySpanMs == 0 &&
          VelocityGivenAt(m_track.previous))) {
        auto before = std::make_shared<FixTiming>(*this);
        before->m_held.beforeRest.reset();
        m_held.beforeRest = std::move(before);
    }
    m_reads.lastReadGap = readMs >= 0 ? static_cast<uint32_t>(readMs) : 0;
    m_track.previous = m_track.alive = m_seconds.groupStart = cur;
    // A position sent on was the boat's before its read, however long (a repeater's line too).
    m_track.previous.heldUpToMs = -1;
    m_track.groundAtPrevious = GroundSpeedAt(cur).value_or(GroundSpeedSeen{});
    m_track.movedIntoMetres = 0;
    m_track.aliveSincePrevious = false;
    m_track.stallLineSincePrevious = false;
    m_track.stallLines = 0;
    m_seconds.groupTimed = true;
    m_seconds.groupAfterLoss = false;
    m_seconds.OpenGroupCount();
    m_seconds.ForgetClosedSeconds();
    m_held.ForgetRefused();
    m_track.startOpen = false;
    m_track.haveVelocity = true;
    m_track.velocity = Velocity{};
    m_track.velocityAt = cur;
    m_track.velocitySpanMs = 0; // at rest now
    m_track.velocityRounded = false;
    m_track.velocityOnlyMean = false;
    verdict.rest = true;
    verdict.velocity = Velocity{};
    verdict.intervalMs = sincePrevious > 0 && sincePrevious < static_cast<int64_t>(kMaxFixGapMs)
                             ? sincePrevious
                             : -1;
    return true;
}

bool FixTiming::RefusedAt(int utcMs) const {
    for (int k = 0; k < m_held.refusedCount; ++k)
        if (!m_held.refused[k].repeat && m_held.refused[k].fix.utcMs == utcMs) return true;
    return false;
}

void FixTiming::KeepRefused(const Seen& cur, bool repeat, bool claimedByStart) {
    if (m_held.refusedCount == kRefusedKept) {
        std::copy(m_held.refused + 1, m_held.refused + kRefusedKept, m_held.refused);
        --m_held.refusedCount;
        if (m_held.refusedSpent > 0) --m_held.refusedSpent;
        if (m_held.spendPending > 0) --m_held.spendPending;
    }
    // The run it goes on with: the latest refused fix of a position not had before reaches it.
    const int goesOn = repeat ? -1 : HeldRunGoingOnTo(cur);
    const Seen run = goesOn >= 0 ? m_held.refused[goesOn].run : cur;
    const bool offStart = claimedByStart || (goesOn >= 0 && m_held.refused[goesOn].offStart);
    m_held.refused[m_held.refusedCount++] = Refused{cur, repeat, cur, run, 0, offStart};
}

bool FixTiming::RefusedPositionSince(const Seen& cur) const {
    for (int k = 0; k < m_held.refusedCount; ++k)
        if (!m_held.refused[k].repeat && m_held.refused[k].fix.lat == cur.lat &&
            m_held.refused[k].fix.lon == cur.lon)
            return true;
    return false;
}

bool FixTiming::FirstOfItsSecondSeen(const Seen& refused) const {
    if (m_seconds.fineStamps || refused.utcMs < 0 || !m_track.havePrevious ||
        m_track.previous.utcMs < 0 ||
        FixTimingStampInterval(m_track.previous.utcMs, refused.utcMs) <= 0)
        return false;
    for (int k = 0; k < m_held.refusedCount; ++k)
        if (!m_held.refused[k].repeat && m_held.refused[k].fix.utcMs == refused.utcMs &&
            FixTimingTickInterval(m_held.refused[k].fix.tick, refused.tick) > 0)
            return false; // a fix of its time came before it
    return true;
}

CKvrData FixTiming::RestartAt(const Seen& from) {
    const bool fineStamps = m_seconds.fineStamps;
    const bool firstOfSecond = FirstOfItsSecondSeen(from);
    // What the receiver sends beside its fixes, and its period, stay the receiver's.
    const Receiver receiver = m_receiver;
    // How late after its time the link reads a fix is the link's: a glitch or a stall of the
    // receiver leaves it as it was, and only a silence or a clock step makes it be learnt
    // again. Kept where the run's first time came after the track's last, the clock running on.
    const LinkReads reads = m_reads;
    const bool keepReadOffsets = m_track.havePrevious && m_track.previous.utcMs >= 0 &&
                                 from.utcMs >= 0 &&
                                 FixTimingStampInterval(m_track.previous.utcMs, from.utcMs) > 0;
    Forget();
    m_receiver = receiver;
    CKvrData start = FixTimingPoint(from.lat, from.lon);
    start.attr = static_cast<int32_t>(from.tick);
    // Its first fix starts the track, held as the link's first is (TakeAfterSilence): a run
    // that starts the track younger than a glitch (a start nothing confirmed that it disagrees
    // with, its position sent on) or what it replaced may be the glitch, and the fix that
    // starts the track confirms a run that outlasted one.
    Take(start, from.utcMs);
    // The receiver's speed over ground sent beside that fix, under its time, is the boat's
    // there: a glitch moves the position, not that speed. Refused, the fix kept none.
    const GroundSpeedSeen& ground = m_receiver.groundSpeed;
    if (!m_track.groundAtPrevious.valid && ground.valid && ground.utcMs >= 0 &&
        ground.utcMs == from.utcMs && FixTimingTickInterval(from.tick, ground.tick) >= 0)
        m_track.groundAtPrevious = ground;
    m_track.trackStartAlone = false;
    if (keepReadOffsets && reads.readOffsetCount > 0) {
        std::copy(std::begin(reads.readOffsets), std::end(reads.readOffsets),
                  std::begin(m_reads.readOffsets));
        m_reads.readOffsetCount = reads.readOffsetCount;
        m_reads.readOffsetNext = reads.readOffsetNext;
        m_reads.readOffsetFrom = reads.readOffsetFrom;
        NoteReadOffset(from, false);
    }
    // The link stays what it was: stamps with fractions of a second time every fix, that one's
    // own too. A link's first whole-second fix may be taken anywhere in its second; this one
    // came under a later time than the fix before it, as a second's first does.
    m_seconds.fineStamps = m_seconds.fineStamps || fineStamps;
    if (m_seconds.fineStamps || firstOfSecond) m_seconds.groupTimed = true;
    return start;
}

CKvrData FixTiming::RestartAlongRun(const Seen& from, std::vector<ReplayedFix>& replayed) {
    // The run `from` began: its fixes refused after it, in the order they came.
    int startK = -1;
    for (int k = 0; k < m_held.refusedCount && startK < 0; ++k)
        if (!m_held.refused[k].repeat && SameSeen(m_held.refused[k].fix, from)) startK = k;
    const Seen run = startK >= 0 ? m_held.refused[startK].run : from;
    std::vector<Seen> later;
    // The first of them back on the track's way (`backOnTrack`: the track before the run reached
    // it keeping its speed and way, the run keeping its own did not), where `from` was not: the
    // run and the track agree from there on and disagree before it (the run's first fixes a
    // glitch moving with the boat, or the track one off the run's). The track starts there; what
    // was read before it has no fix both place it by, and is counted.
    int agreeAt = -1;
    const bool fromReached = startK >= 0 && m_held.refused[startK].backOnTrack;
    for (int k = startK + 1; k < m_held.refusedCount; ++k)
        if (!m_held.refused[k].repeat && SameSeen(m_held.refused[k].run, run) &&
            FixTimingTickInterval(from.tick, m_held.refused[k].fix.tick) >= 0) {
            if (startK >= 0 && !fromReached && agreeAt < 0 && m_held.refused[k].backOnTrack)
                agreeAt = static_cast<int>(later.size());
            later.push_back(m_held.refused[k].fix);
        }
    Seen startAt = from;
    if (agreeAt >= 0) {
        startAt = later[agreeAt];
        later.erase(later.begin(), later.begin() + agreeAt + 1);
    }
    return RestartReplaying(startAt, later, replayed);
}

CKvrData FixTiming::RestartReplaying(const Seen& at, const std::vector<Seen>& fixes,
                                     std::vector<ReplayedFix>& replayed) {
    const CKvrData start = RestartAt(at);
    replayed.clear();
    for (const Seen& s : fixes) {
        CKvrData f = FixTimingPoint(s.lat, s.lon);
        f.attr = static_cast<int32_t>(s.tick);
        FixVerdict v = Take(f, s.utcMs);
        if (v.jump || v.repeat) continue; // none of the track's after all: its depths wait on
        replayed.push_back({f, s.utcMs, std::move(v)});
    }
    return start;
}

bool FixTiming::RunGoesOnFromLastFix(int k) const {
    if (!m_track.havePrevious) return false;
    const Seen& last = m_track.previous;
    const Seen& run = m_held.refused[k].run;
    // A rest (or a stall it may be): when the boat left it, nothing tells.
    if (m_track.haveVelocity && m_track.velocitySpanMs == 0 && VelocityGivenAt(last))
        return false;
    // The run's first step: from its first fix to the next fix of it.
    const Seen* next = nullptr;
    for (int j = 0; j < m_held.refusedCount && !next; ++j) {
        const Refused& r = m_held.refused[j];
        if (!r.repeat && SameSeen(r.run, run) && !SameSeen(r.fix, run)) next = &r.fix;
    }
    if (!next) return false;
    const std::optional<Velocity> way = VelocityBetween(FixTimingPoint(run.lat, run.lon),
                                                        FixTimingPoint(next->lat, next->lon), 1000);
    const int64_t leastMs = LeastStepMs(run, *next);
    const int64_t longestMs = RunStepMs(run, *next);
    // A step whose times leave nothing, or no longer than the scatter, tells no way.
    if (!way || leastMs <= 0 || longestMs < leastMs || longestMs > kLongestFixStepMs ||
        std::hypot(way->east, way->north) <= kScatterMetres + RoundingMetres(run))
        return false;
    return CarriedReaches(last, run, *way, leastMs, longestMs, false);
}

CKvrData FixTiming::RestartAtLastAlongRun(int k, std::vector<ReplayedFix>& replayed) {
    const Seen run = m_held.refused[k].run;
    std::vector<Seen> fixes;
    for (int j = 0; j < m_held.refusedCount; ++j)
        if (!m_held.refused[j].repeat && SameSeen(m_held.refused[j].run, run))
            fixes.push_back(m_held.refused[j].fix);
    const Seen last = m_track.previous; // RestartAt forgets the track
    return RestartReplaying(last, fixes, replayed);
}

bool FixTiming::ConfirmRefused(const Seen& cur, FixVerdict& verdict) {
    for (int k = m_held.refusedSpent; k < m_held.refusedCount; ++k) {
        const Seen from = m_held.refused[k].fix;
        if (from.lat != cur.lat || from.lon != cur.lon) continue;
        const int64_t since = AgeMs(from, cur);
        // A receiver sending the position on is no silent one: the gap rule from its latest line.
        const Seen& lastLine = m_held.refused[k].last;
        const int64_t sinceLine = AgeMs(lastLine, cur);
        // A line under the time of the position's latest: that line again (a repeater repeating
        // its last epoch), no line of the position since. Or, a second on, a clock stepped back
        // a second, the position held (a glitch's): as a second's time sent twice by new fixes
        // (SecondSentTwice), nothing tells the two apart, and the stamps time nothing across it.
        if (lastLine.utcMs >= 0 && cur.utcMs >= 0 &&
            FixTimingStampInterval(lastLine.utcMs, cur.utcMs) == 0) {
            if (SecondSentTwice(lastLine, cur, FixTimingTickInterval(lastLine.tick, cur.tick),
                                false))
                m_seconds.secondSentTwice = true;
            continue;
        }
        if (since <= 0 || sinceLine < 0 || sinceLine >= static_cast<int64_t>(kMaxFixGapMs))
            continue;
        // A pause in the beat longer than the link may have held the line back (LeastBetween)
        // starts the count of the position's lines again (a multiplexer's stale re-stamp after
        // a silence of the receiver is none).
        const int lines =
            (LeastBetween(lastLine, cur) > RestBeatMs() ? 0 : m_held.refused[k].lines) + 1;
        // The run moved into its position: sent once again it is also a repeater's re-stamp, no
        // time the run was there. A run that lasted no glitch's time (off a start nothing
        // confirmed, one fix claimed as the boat's as much as the run) it confirms only once
        // sent on twice, the run lying there as a boat at rest does.
        const bool lasted = LeastBetween(m_held.refused[k].run, cur) >= kGlitchMs;
        if (!m_held.refused[k].repeat &&
            (!RunOutlastsGlitch(k, cur) || (!lasted && lines < kSentOnLines))) {
            // A glitch's position sent on: held with its run, which lies still there, as a rest
            // does.
            m_held.refused[k].lines = lines;
            m_held.refused[k].last = cur;
            verdict.repeat = true;
            return true;
        }
        if (m_held.refused[k].repeat) {
            // A position had before, re-stamped perhaps: the boat only once it is sent on in
            // the beat for as long as a rest takes.
            const int64_t beat = AgeMs(m_held.refused[k].last, cur);
            verdict.repeat = true;
            if (beat < 0 || beat > RestBeatMs()) {
                // Without times a pause that ends in a burst is the line's, not the
                // receiver's: the count goes on if the next line comes in the same read.
                if (cur.utcMs < 0 && beat > 0) {
                    m_held.refusedPausedK = k;
                    m_held.refusedPausedFrom = m_held.refused[k].fix;
                }
                m_held.refused[k].fix = m_held.refused[k].last = cur;
                return true;
            }
            m_held.refused[k].last = cur;
            const bool wholeSeconds = cur.utcMs >= 0 && !m_seconds.fineStamps;
            if (since < kRestAfterMs + (wholeSeconds ? 1000 : 0)) return true;
        }
        // The refused fix's position again, later: it agrees with it, as a second fix there
        // would. The boat was there (the last fix was off, or a track started at a jump): the
        // track starts anew from it, and the depths read since wait for the next new fix.
        // Off a confirmed track, at the first fix of the run it ended (one that outlasted a
        // glitch).
        const int64_t sinceRun = AgeMs(m_held.refused[k].run, cur);
        const bool fromRun = (!m_track.startOpen || m_track.silenceStartHeld || RunHeldOffStart(k)) &&
                             !m_held.refused[k].repeat && sinceRun > 0;
        const Seen startAt = fromRun ? m_held.refused[k].run : from;
        std::vector<ReplayedFix> replayed;
        const CKvrData start = RestartAlongRun(startAt, replayed);
        m_track.startOpen = false;
        m_track.alive = cur;
        m_track.alive.heldUpToMs = -1; // a position sent on: the boat's before its read
        m_track.aliveSincePrevious = true;
        m_held.CountFrom(from);
        m_held.stillLast = cur;
        m_held.stillLines = 1;
        verdict.repeat = true;
        verdict.restartFrom = start;
        verdict.replayed = std::move(replayed);
        return true;
    }
    return false;
}

void FixTiming::HoldReach(const FixTiming& before, const Seen& cur, bool endsStall,
                          FixVerdict& verdict) {
    auto kept = std::make_shared<FixTiming>(before);
    kept->m_track.beforeReachHeld.reset();
    m_track.beforeReachHeld = std::move(kept);
    m_track.reachHeldAt = cur;
    m_track.reachHeldFixes = 1;
    m_track.reachHeldEndsStall = endsStall;
    m_track.reachHeldOffStart = false;
    verdict.reachHeld = true;
}

std::optional<FixVerdict> FixTiming::EndStall(const CKvrData& fix, const Seen& cur,
                                               bool afterLoss) {
    const FixTiming atRest = *this;
    FixTiming stalled = *m_held.beforeRest;
    stalled.m_receiver.groundSpeed = m_receiver.groundSpeed;
    stalled.m_receiver.minuteDecimals = m_receiver.minuteDecimals;
    const Seen before = stalled.m_track.previous;
    // As the gap rule measures a pair: the shorter of its stamps and its reads (whole seconds
    // leave a second open either way).
    const int64_t byReads = FixTimingTickInterval(before.tick, cur.tick);
    const int64_t byTime = AgeMs(before, cur);
    const int64_t sinceBefore = byTime >= 0 && byReads >= 0 ? std::min(byTime, byReads) : byTime;
    // The stall's lines said the receiver was there: no silence.
    auto keptAlive = [&](FixTiming& timing) {
        timing.m_track.alive = m_track.previous;
        timing.m_track.aliveSincePrevious = true;
        timing.m_track.aliveSecondTick = m_track.previous.tick;
        timing.m_track.aliveSecondLines = 1;
    };
    // The stall's position was a fix reached only as the boat gathers speed: a glitch's fixed
    // position sent on sends the same lines (DropGlitchSentOnAsRest).
    if (std::optional<FixVerdict> dropped = DropGlitchSentOnAsRest(fix, cur, afterLoss))
        return dropped;
    // A stall is the receiver's last position sent on while the boat goes on: not at a track
    // start nothing confirmed (the first fix after a silence, the boat lying there since),
    // whose refused jumps may agree by chance with the fix that ends the rest.
    if (sinceBefore < 0 || sinceBefore >= static_cast<int64_t>(kMaxFixGapMs) ||
        stalled.m_track.startOpen || !stalled.TrackReaches(before, cur))
        return std::nullopt;
    // The stall's lines said the receiver was there: no silence.
    keptAlive(stalled);
    // Nor where the boat came to rest before the rest, as the receiver's speed over ground
    // beside the fix before said (at most what a boat at anchor drifts) or its positions showed
    // (the step into that fix, beyond their last digit, no faster over the least time it took),
    // and the track reaches this fix only as a boat gathers speed: nothing went on while the
    // receiver sent that position, and a glitch lies as far off. A jump, held as a run: a glitch
    // comes back to the rest, a boat that left while the receiver stalled goes on with it.
    const bool cameToRest = stalled.CameToRest();
    FixVerdict verdict = stalled.Take(fix, cur.utcMs, afterLoss);
    if (verdict.jump || verdict.repeat || (cameToRest && verdict.reachHeld)) return std::nullopt;
    *this = stalled;
    verdict.stallEnded = true;
    // Its mean is no speed of the stall's depths (see Take).
    if (verdict.velocity) verdict.velocityOnlyMean = m_track.velocityOnlyMean = true;
    // A glitch off a rest makes the same move no boat makes from rest, to a fix the track before
    // the rest reaches: only what comes next tells the two apart. Held as a fix reached only
    // gathering, with the rest to go back to: a glitch comes back to the rest's position, a
    // boat that went on while the receiver stalled goes on from here.
    if (!verdict.reachHeld && !verdict.longGap && !verdict.startHeld && !verdict.startConfirmed &&
        !verdict.restartFrom && !verdict.glitchDropped) {
        HoldReach(atRest, cur, true, verdict);
    }
    return verdict;
}

std::optional<FixVerdict> FixTiming::DropGlitchSentOnAsRest(const CKvrData& fix, const Seen& cur,
                                                             bool afterLoss) {
    // The rest's position was a fix reached only as the boat gathers speed: a glitch's fixed
    // position sent on sends the same lines. Where the fix before it reaches this one at a
    // speed known there, kept, the boat went on as it went: that fix was a glitch, dropped, and
    // this one is taken from the fix before it (a boat that gathered speed into it and kept
    // going reaches this one from there only as it gathers speed).
    if (!m_held.beforeRest || !m_held.beforeRest->m_track.beforeReachHeld) return std::nullopt;
    const Seen held = m_held.beforeRest->m_track.previous;
    FixTiming beforeGlitch = *m_held.beforeRest->m_track.beforeReachHeld;
    beforeGlitch.m_receiver = m_receiver;
    // The rest's lines said the receiver was there: no silence.
    beforeGlitch.m_track.alive = m_track.previous;
    beforeGlitch.m_track.aliveSincePrevious = true;
    beforeGlitch.m_track.aliveSecondTick = m_track.previous.tick;
    beforeGlitch.m_track.aliveSecondLines = 1;
    if (!beforeGlitch.ReachesAtKnownSpeed(cur)) return std::nullopt;
    FixVerdict taken = beforeGlitch.Take(fix, cur.utcMs, afterLoss);
    if (taken.jump || taken.repeat || taken.first || taken.longGap || taken.restartFrom)
        return std::nullopt;
    *this = std::move(beforeGlitch);
    CKvrData dropped = FixTimingPoint(held.lat, held.lon);
    dropped.attr = static_cast<int32_t>(held.tick);
    taken.glitchDropped = dropped;
    return taken;
}

FixTiming::Seen FixTiming::SeenAsRead(const CKvrData& fix, int utcMs) const {
    const uint32_t tick = static_cast<uint32_t>(fix.attr);
    return Seen{fix.lat, fix.lon, utcMs, tick,
                m_reads.haveBurstAfter ? FixTimingTickInterval(m_reads.burstAfterTick, tick) : -1};
}

FixVerdict FixTiming::Take(const CKvrData& fix, int utcMs, bool afterLoss) {
    // The last new fix is the first step off a lone track start still held (the link's first
    // fix): that step is the only speed known there, and the very step in doubt.
    std::optional<FixTiming> atStartStep;
    if (m_track.trackStartHeld && m_track.trackStartAlone && !m_track.silenceStartHeld &&
        !m_track.beforeReachHeld &&
        m_track.movedIntoMetres > 0.0 && SameSeen(m_track.movedFrom, m_track.trackStart))
        atStartStep = *this;
    // The last new fix held alone as reached only gathering right off that step, where it does
    // not lie where the step carries a boat: the three are not all the boat's. Held, it waits
    // for this one to tell; the drop of a held fix rests on a speed known at the fix before it,
    // and that step's is the one in doubt.
    std::optional<FixTiming> heldOffStartStep;
    if (m_track.beforeReachHeld && m_track.reachHeldFixes == 1 &&
        SameSeen(m_track.reachHeldAt, m_track.previous)) {
        const FixTiming& b = *m_track.beforeReachHeld;
        if (b.m_track.trackStartHeld && b.m_track.trackStartAlone && !b.m_track.silenceStartHeld &&
            !b.m_track.beforeReachHeld && b.m_track.movedIntoMetres > 0.0 &&
            SameSeen(b.m_track.movedFrom, b.m_track.trackStart) &&
            !b.HeldFixGoesOnTo(b.m_track.previous, m_track.previous))
            heldOffStartStep = *this;
    }
    FixVerdict verdict = TakeAfterSilence(fix, utcMs, afterLoss);
    const bool untold = !verdict.first && !verdict.longGap && !verdict.restartFrom &&
                        !verdict.rest && !verdict.restEnded && !verdict.glitchDropped;
    // This one tells the held fix's hold no more than that step does (refused off it as the
    // step carries a boat, or taken on): the start and its step are dropped, the track starts
    // anew at the held fix and takes this one from there, where a boat goes so.
    if (heldOffStartStep && !verdict.repeat && (verdict.jump || untold)) {
        FixTiming told = std::move(*heldOffStartStep);
        const Seen held = told.m_track.previous; // RestartAt forgets the track
        CKvrData start = told.RestartAt(held);
        told.m_track.trackStartAlone = true;
        FixVerdict anew = told.Take(fix, utcMs, afterLoss);
        if (!anew.jump && !anew.repeat && !anew.first) {
            *this = std::move(told);
            start.quality = fix.quality;
            anew.restartFrom = start;
            return anew;
        }
    }
    if (verdict.jump || verdict.repeat) return verdict;
    // Were the start and the fix after it both the boat's, the boat went on from that fix as the
    // step into it carried it (HeldFixGoesOnTo); where this new fix does not lie so, the three
    // are not all the boat's. The start is dropped: the track starts anew at the fix after it,
    // a lone start held as any, and this one is taken from there (a step off it the next fix
    // tells in turn, were this one the glitch); what the start placed is counted.
    // Not where this one is held as reached only gathering: it waits for the next to tell, as
    // any such (a glitch there dropped by the fix before, as a boat goes on from it; above).
    if (atStartStep && untold && !verdict.reachHeld &&
        !atStartStep->HeldFixGoesOnTo(atStartStep->m_track.previous, m_track.previous)) {
        *this = std::move(*atStartStep);
        const Seen at = m_track.previous; // RestartAt forgets the track
        CKvrData start = RestartAt(at);
        m_track.trackStartAlone = true;
        FixVerdict anew = Take(fix, utcMs, afterLoss);
        if (!anew.jump && !anew.repeat && !anew.first) {
            start.quality = fix.quality;
            anew.restartFrom = start;
            return anew;
        }
        // No boat goes from there to this one either: it starts the track itself.
        const Seen here = SeenAsRead(fix, utcMs);
        RestartAt(here);
        m_track.trackStartAlone = true;
        FixVerdict first;
        first.first = true;
        return first;
    }
    // Only a fix taken on from the track (or from the fix before a stall: a glitch off a rest
    // sends the same lines) is held for the next to tell: a start, a restart and a rest's end
    // each have a rule of their own for the depths before them.
    if (verdict.reachHeld &&
        (verdict.first || verdict.longGap || verdict.restartFrom || verdict.startConfirmed ||
         verdict.restEnded))
        verdict.reachHeld = verdict.reachHeldGoesOn = false;
    // A rest at a fix reached only as the boat gathers speed confirms nothing: a glitch's fixed
    // position is sent on as a rest's is, and the rest's end tells (EndStall).
    if (!verdict.reachHeld && !verdict.rest) m_track.beforeReachHeld.reset();
    return verdict;
}

FixVerdict FixTiming::TakeAfterSilence(const CKvrData& fix, int utcMs, bool afterLoss) {
    // The fix as the link's reads leave it, before TakeFix: a track started anew at a run
    // forgets what the link's reads told (RestartAt), not how long this line may have waited.
    const uint32_t tick = static_cast<uint32_t>(fix.attr);
    LinkReads reads = m_reads;
    reads.NoteRead(tick);
    const Seen cur{fix.lat, fix.lon, utcMs, tick,
                   reads.haveBurstAfter ? FixTimingTickInterval(reads.burstAfterTick, tick) : -1};
    // The receiver left the last fix's position, sent on, for a run refused since: at a silence
    // after them nothing tells that track went on to the next fix (SentOnThenLeft).
    const bool leftSentOn = SentOnThenLeft();
    FixVerdict verdict = TakeFix(fix, utcMs, afterLoss);
    // The held start's last fix's position sent on (the receiver saying the boat is there, no
    // run held off it) kGlitchMs after the start: a glitch lasts no longer, so the receiver was
    // on the boat since, as a held run's position sent on confirms that run (ConfirmRefused).
    // So for a start that began the track (the link's first fix, a run's), counted from the fix
    // whose position is sent on: the track's fixes since the start were taken only as a boat's
    // way, and a glitch begun since lasts no longer either. Not a fix's reached only as the
    // boat gathers speed: a glitch's fixed position is sent on so, and the next fix tells.
    const bool heldAtRepeat =
        (m_track.silenceStartHeld || m_track.trackStartHeld) && !m_track.beforeReachHeld;
    const Seen& heldStart = m_track.silenceStartHeld ? m_track.silenceStart : m_track.previous;
    if (verdict.repeat && !verdict.restartFrom && heldAtRepeat && StartsPositionSentOn(cur) &&
        LeastBetween(heldStart, cur) >= kGlitchMs) {
        verdict.startConfirmed = true;
        m_track.silenceStartHeld = false;
        m_track.trackStartHeld = false;
        return verdict;
    }
    // Nothing new of the track. A track begun anew at a run is held as its start says
    // (`Track::trackStartHeld`): the line that started it there (its position
    // sent on, or a fix going on with it) places depths that wait with that start too, unless the
    // run outlasted a glitch by this line's read as the link left it (the run taken again
    // after RestartAt knows only its own reads).
    if (verdict.restartFrom && m_track.trackStartHeld) {
        m_track.trackStartHeld = LeastBetween(m_track.trackStart, cur) < kGlitchMs;
        verdict.startHeld = m_track.trackStartHeld;
        verdict.startConfirmed = !verdict.repeat && !m_track.trackStartHeld;
    }
    // A track start nothing confirmed (the link's first fix, a run's first that starts the
    // track anew) may be a glitch's, begun before the link's first line or before the run:
    // the fixes the track takes from it are held with it until one comes kGlitchMs after it.
    if (verdict.first) {
        m_track.trackStartHeld = true;
        m_track.trackStart = m_track.previous;
        m_track.trackStartStepped = false;
        m_track.trackStartAlone = true;
    }
    if (verdict.jump || verdict.repeat || verdict.first || verdict.restartFrom) return verdict;
    // A fix held off the start outlasted a glitch: it is the boat's, the start not (see
    // Track::reachHeldOffStart).
    if (verdict.reachConfirmed && m_track.reachHeldOffStart &&
        (m_track.trackStartHeld || m_track.silenceStartHeld)) {
        verdict.startUntold = true;
        m_track.trackStartHeld = m_track.silenceStartHeld = false;
    }
    if (verdict.reachConfirmed) m_track.reachHeldOffStart = false;
    // A held start the receiver left, at its fix's position sent on, for a run refused since
    // gives way at a silence: its last fix may be a glitch lying still while the boat went on.
    if (verdict.longGap && leftSentOn) m_track.trackStartHeld = false;
    // The first step off the start past the scatter: only the top speed reached it.
    if (m_track.trackStartHeld && m_track.trackStartAlone && !m_track.trackStartStepped &&
        SameSeen(m_track.movedFrom, m_track.trackStart) &&
        m_track.movedIntoMetres > kScatterMetres + RoundingMetres(m_track.previous)) {
        m_track.trackStartStepped = true;
        m_track.trackStartStep = m_track.previous;
    }
    if (m_track.trackStartHeld) {
        // Confirmed once a fix the track takes comes kGlitchMs after the start; across a silence
        // too, the track before it not refusing that fix (a boat goes no further): the same
        // track goes on. Not by one reached only as the boat gathers speed, a glitch begun since
        // as likely, whether or not it outlasts the start: held as such (as any fix the track
        // reaches so), the start with it, until the next fix tells which it was.
        // And after the first step off it, where a glitch may have begun as well.
        const bool outlasted =
            LeastBetween(m_track.trackStart, cur) >= kGlitchMs &&
            (!m_track.trackStartStepped || LeastBetween(m_track.trackStartStep, cur) >= kGlitchMs);
        if (!verdict.reachHeld) {
            verdict.startConfirmed = outlasted;
            verdict.startHeld = !outlasted;
            m_track.trackStartHeld = !outlasted;
        }
    }
    // A start after a silence (but the last fix's position again, kept only while the boat
    // stays near it) is the boat only once the track from it outlasts a glitch: a glitch may
    // have begun in the silence, the receiver coming back to the boat a few seconds on.
    // Its lasting is the least its stamps leave; without times, its reads: the track before
    // the silence reaches it, and a run off it, which that track does not reach, replaces it
    // only once it outlasts a glitch by the least time its reads leave (RunOutlastsGlitch).
    auto startLasted = [&] {
        return utcMs < 0 ? AgeMs(m_track.silenceStart, cur)
                         : LeastBetween(m_track.silenceStart, cur);
    };
    if (verdict.longGap) {
        // A start held across another silence that the track before it reaches (a boat goes no
        // further): the same run goes on, confirmed once it outlasts a glitch.
        if (m_track.silenceStartHeld && m_track.beforeSilence && !leftSentOn) {
            const bool outlasted = startLasted() >= kGlitchMs;
            verdict.startConfirmed = outlasted;
            verdict.startHeld = !outlasted;
            if (!outlasted) return verdict;
        }
        m_track.silenceStartHeld = !m_track.startResumed;
        m_track.silenceStart = cur;
    } else if (m_track.silenceStartHeld) {
        // Not confirmed by one reached only as the boat gathers speed, a glitch begun since as
        // likely: held as such, the start with it, until the next fix tells which it was. So
        // too younger than a glitch, as at the link's first fix: its depths wait as a held
        // reach's, and the start stays held.
        const bool outlasted = startLasted() >= kGlitchMs;
        const bool heldAsReach = verdict.reachHeld && !verdict.restEnded;
        verdict.startWaitsWithReach = outlasted && heldAsReach;
        if (!heldAsReach) {
            verdict.startConfirmed = outlasted;
            verdict.startHeld = !outlasted;
            m_track.silenceStartHeld = !outlasted;
        }
    }
    return verdict;
}

FixVerdict FixTiming::TakeFix(const CKvrData& fix, int utcMs, bool afterLoss) {
    FixVerdict verdict;
    const uint32_t tick = static_cast<uint32_t>(fix.attr);
    m_reads.lostSincePrevious = afterLoss;
    bool resumed = false; // the last fix's position again after a silence
    // Read right after the line before it: a burst handed both over.
    const int64_t sinceLine =
        m_reads.haveLine ? FixTimingTickInterval(m_reads.lineTick, tick) : -1;
    m_reads.lineInBurst = sinceLine >= 0 && sinceLine < kBurstReadMs;
    ResumePausedCounts(sinceLine);
    m_reads.NoteRead(tick);
    const Seen cur = SeenAsRead(fix, utcMs);
    // The receiver's period: the least time between two of its new positions. A receiver sends
    // one position an epoch, a new one while the boat moves; a repeater or a multiplexer sends a
    // position had before, between the receiver's epochs, and shows no period of the
    // receiver's. Until two new positions came (a boat lying still from the start), the least
    // time between two of its lines, whatever position they hold.
    auto noteLeast = [&](bool have, const Seen& last, int64_t& least) {
        const int64_t since = have ? AgeMs(last, cur) : -1;
        if (since > 0 && since < static_cast<int64_t>(kMaxFixGapMs) && (least < 0 || since < least))
            least = since;
    };
    bool positionHad = false;
    for (int k = 1; k <= m_track.recentCount && !positionHad; ++k) {
        const Seen& r = m_track.recent[(m_track.recentNext - k + kRemembered) % kRemembered];
        positionHad = r.lat == cur.lat && r.lon == cur.lon;
    }
    noteLeast(m_reads.haveFixLine, m_reads.lastFixLine, m_receiver.leastLineStepMs);
    m_reads.haveFixLine = true;
    m_reads.lastFixLine = cur;
    if (!positionHad) {
        noteLeast(m_reads.haveNewPosition, m_reads.lastNewPosition, m_receiver.leastStepMs);
        m_reads.haveNewPosition = true;
        m_reads.lastNewPosition = cur;
    }
    for (int k = 1; k <= m_track.recentCount; ++k) {
        const Seen& r = m_track.recent[(m_track.recentNext - k + kRemembered) % kRemembered];
        if (r.lat == cur.lat && r.lon == cur.lon) {
            // The rest's position again while fixes that ended it as a stall are held: they were
            // a glitch off the rest, which the receiver is back at. The rest goes on, and the
            // depths they placed wait again.
            if (m_track.beforeReachHeld && m_track.reachHeldEndsStall &&
                m_track.beforeReachHeld->m_track.previous.lat == cur.lat &&
                m_track.beforeReachHeld->m_track.previous.lon == cur.lon) {
                FixTiming rest = *m_track.beforeReachHeld;
                rest.m_receiver = m_receiver;
                FixVerdict back = rest.Take(fix, utcMs, afterLoss);
                if (!back.jump && !back.first && !back.longGap && !back.restartFrom) {
                    CKvrData dropped = FixTimingPoint(m_track.previous.lat, m_track.previous.lon);
                    dropped.attr = static_cast<int32_t>(m_track.previous.tick);
                    *this = std::move(rest);
                    back.glitchDropped = dropped;
                    return back;
                }
            }
            // After a silence (nothing said the receiver was there for kMaxFixGapMs) the last
            // fix's position again is the receiver back where the boat lies: a fix that
            // starts the track anew, as any first fix after a silence. An older position, or
            // a multiplexer's re-stamp whose next fix refuses it, is none of the boat's.
            // A stall's lines (the speed over ground saying the boat is under way) keep the
            // receiver from a silence too: its last position sent on is the stall going on.
            const int64_t sinceAlive = AgeMs(m_track.alive, cur);
            const int64_t sinceStallLine =
                m_track.stallLineSincePrevious ? AgeMs(m_track.stallLine, cur) : -1;
            auto withinGap = [](int64_t ms) {
                return ms >= 0 && ms < static_cast<int64_t>(kMaxFixGapMs);
            };
            const bool afterSilence =
                m_track.havePrevious && !withinGap(sinceAlive) && !withinGap(sinceStallLine) &&
                (utcMs < 0 || m_track.alive.utcMs < 0 ||
                 FixTimingStampInterval(m_track.alive.utcMs, utcMs) > 0);
            if (afterSilence &&
                FixTimingMetres(FixTimingPoint(m_track.previous.lat, m_track.previous.lon),
                                FixTimingPoint(cur.lat, cur.lon)) <= kStillMetres) {
                resumed = true;
                break;
            }
            // A position the boat had: no movement, and its time times nothing. A later time
            // still says the receiver is there (a boat at anchor, a re-stamping multiplexer);
            // without times a line read no earlier than the last was sent after it (a line
            // keeps the order, and a burst hands its lines over in one read).
            const bool later = utcMs >= 0 && m_track.alive.utcMs >= 0
                                   ? FixTimingStampInterval(m_track.alive.utcMs, utcMs) > 0
                                   : utcMs < 0 && m_track.alive.utcMs < 0 &&
                                         FixTimingTickInterval(m_track.alive.tick, cur.tick) >= 0;
            if (later && ConfirmRefused(cur, verdict)) return verdict;
            // A position refused as a jump since the last new fix, sent again (a glitch's
            // position sent on, in the same read too): no position of the boat, it keeps no
            // fix of the track alive; another position between, it starts a rest's count again.
            if (RefusedPositionSince(cur)) {
                m_held.stillCounting = false;
                verdict.repeat = true;
                return verdict;
            }
            if (later && m_track.startOpen && !BoatReaches(m_track.previous, cur)) {
                // A position had before a track start nothing confirmed, and that start cannot
                // be reached from it: as a fix refused there, until it comes again.
                KeepRefused(cur, true);
                verdict.repeat = true;
                return verdict;
            }
            // A line under the time of the count's last (a receiver sending more than one a
            // second, a multiplexer re-stamping), or under a time within a second (a repeater's
            // own): not one line a second.
            if (utcMs >= 0 && m_held.stillCounting &&
                (m_held.stillLast.utcMs == utcMs || utcMs % 1000 != 0))
                m_held.stillShared = true;
            // The last new fix's position again after fixes refused as jumps, no earlier: the
            // receiver still says the boat lies there, and what was refused before agrees with
            // nothing after it (though a fix of a refused one's time is still not its second's
            // first). Not at a track start nothing confirmed. Nor an older fix's position sent
            // again (a repeater's) that lies further from the last than the positions' last
            // digit: the boat moved on from it, no jitter about the last fix. Sent once, it
            // spends them only once the next line is no new position going on with the latest
            // refused line's run (a receiver sends one position an epoch: between two lines of a
            // run it is a multiplexer's re-stamp); sent on twice, or the last new fix a rest (the
            // boat lies there), at once (`Held::spendPending`).
            const double fromLast =
                FixTimingMetres(FixTimingPoint(m_track.previous.lat, m_track.previous.lon),
                                FixTimingPoint(cur.lat, cur.lon));
            const bool olderFixAgain = (r.lat != m_track.previous.lat ||
                                        r.lon != m_track.previous.lon) &&
                                       fromLast > RoundingMetres(m_track.previous);
            if (m_held.refusedCount > m_held.refusedSpent && !m_track.startOpen && !afterSilence &&
                !olderFixAgain) {
                const Seen& refused = m_held.refused[m_held.refusedCount - 1].fix;
                if (FixTimingTickInterval(refused.tick, cur.tick) >= 0 &&
                    (utcMs < 0 || refused.utcMs < 0 ||
                     FixTimingStampInterval(refused.utcMs, utcMs) >= 0) &&
                    fromLast <= kStillMetres) {
                    const bool sentOnTwice = m_held.spendPending > 0;
                    const bool atRest = m_track.haveVelocity && m_track.velocitySpanMs == 0 &&
                                        VelocityGivenAt(m_track.previous);
                    m_held.spendPending = m_held.refusedCount;
                    if (sentOnTwice || atRest) m_held.SpendPending();
                }
            }
            // The last new fix's position again while the receiver's own speed over ground
            // says the boat is under way (above kAnchorDriftMps): no rest. Once the boat went
            // further since that fix than a step of the positions' last digit, a stall: it
            // says nothing of where the boat is: the receiver is no silent one, no more.
            const std::optional<GroundSpeedSeen> ground =
                later && !afterSilence ? GroundSpeedAt(cur) : std::nullopt;
            const bool underWay =
                ground && ground->mps > kAnchorDriftMps &&
                FixTimingMetres(FixTimingPoint(m_track.previous.lat, m_track.previous.lon),
                                FixTimingPoint(cur.lat, cur.lon)) <= kStillMetres;
            if (underWay) {
                m_held.stillCounting = false;
                const double since =
                    static_cast<double>(std::max<int64_t>(AgeMs(m_track.previous, cur), 0)) /
                    1000.0;
                if (ground->mps * since > RoundingMetres(m_track.previous)) {
                    // A line under the time of the stall's latest is that line again.
                    if (!m_track.stallLineSincePrevious || utcMs < 0 ||
                        m_track.stallLine.utcMs != utcMs)
                        ++m_track.stallLines;
                    m_track.stallLine = cur;
                    m_track.stallLineSincePrevious = true;
                    verdict.repeat = true;
                    return verdict;
                }
            }
            // A fix reached only as the boat gathers speed was reached at speed: its position
            // sent on is no rest there (a glitch's sent on, or a stall), until the next new
            // position tells.
            if (later && !underWay && TakeRest(cur, verdict))
                return verdict;
            // Whole-second stamps give only a second's first fix a later time: the fixes after
            // it in that second, at the last new fix's position and read within the slowest
            // receiver's period of it, say the receiver is there too (a boat at rest).
            const uint32_t secondRead =
                m_track.aliveSincePrevious ? m_track.aliveSecondTick : m_track.previous.tick;
            const int64_t sinceSecondRead = FixTimingTickInterval(secondRead, cur.tick);
            const int secondLines = (m_track.aliveSincePrevious ? m_track.aliveSecondLines : 1) + 1;
            const bool sameSecond =
                utcMs >= 0 && !m_seconds.fineStamps && m_track.havePrevious &&
                m_track.alive.utcMs == utcMs &&
                (m_track.aliveSincePrevious || m_track.previous.utcMs == utcMs) &&
                FixTimingTickInterval(m_track.alive.tick, cur.tick) >= 0 && sinceSecondRead >= 0 &&
                (sinceSecondRead <= kLongestFixStepMs || secondLines <= m_seconds.fullGroupSize) &&
                FixTimingMetres(FixTimingPoint(m_track.previous.lat, m_track.previous.lon),
                                FixTimingPoint(cur.lat, cur.lon)) <= kStillMetres;
            // Only without a silence since: a multiplexer that re-stamps the last position it
            // had after the receiver fell silent says nothing of the boat.
            if ((later || sameSecond) && !afterSilence) {
                m_track.aliveSecondTick = later ? cur.tick : secondRead;
                m_track.aliveSecondLines = later ? 1 : secondLines;
                m_track.alive = cur;
                m_track.alive.heldUpToMs = -1; // a position sent on: the boat's before its read
                m_track.aliveSincePrevious = true;
            }
            verdict.repeat = true;
            return verdict;
        }
    }
    // A new position: the count of a rest starts from here. A jump too: a receiver that
    // sends a jump and then the last position again is re-stamping it. Going on with the run
    // of the latest refused line, it shows the last new fix's position once since a re-stamp
    // between that run's lines: a link keeps the order of its lines, with times or without.
    // (Without them the reads tell how long the run lasted, as little as they leave: a link
    // holding lines back lengthens them, LeastBetween.)
    if (m_held.spendPending > 0) {
        if (HeldRunGoingOnTo(cur) == m_held.refusedCount - 1)
            m_held.spendPending = 0;
        else
            m_held.SpendPending();
    }
    m_held.CountFrom(cur);
    m_track.recent[m_track.recentNext] = cur;
    m_track.recentNext = (m_track.recentNext + 1) % kRemembered;
    if (m_track.recentCount < kRemembered) ++m_track.recentCount;

    if (utcMs >= 0 && utcMs % 1000 != 0) m_seconds.fineStamps = true;
    if (!m_track.havePrevious) {
        m_track.havePrevious = true;
        m_track.previous = m_seconds.groupStart = m_track.alive = cur;
        m_track.groundAtPrevious = GroundSpeedAt(cur).value_or(GroundSpeedSeen{});
        m_seconds.firstTick = cur.tick;
        // A time with a fraction of a second is the fix's own; a whole second may be the
        // second of several fixes, this one taken anywhere in it.
        m_seconds.groupTimed = utcMs >= 0 && utcMs % 1000 != 0;
        m_seconds.groupPartial = true;
        m_track.startOpen = true;
        NoteReadOffset(cur, true);
        // Without times its read is the first of the track's reads: the way from it, over the
        // least time the reads leave, bounds the boat's speed as the way from any later fix
        // does (FastestOverReads), a start at a run's first fix too.
        if (utcMs < 0) {
            m_reads.unstamped[m_reads.unstampedNext] = cur;
            m_reads.unstampedNext = (m_reads.unstampedNext + 1) % kUnstamped;
            if (m_reads.unstampedCount < kUnstamped) ++m_reads.unstampedCount;
        }
        verdict.first = true;
        return verdict;
    }
    // A position jump is no fix of the boat: the timing goes on as if it had not come.
    const Seen prev = m_track.previous;
    // The previous new fix was the boat at rest (velocity 0 given there).
    const bool prevAtRest =
        m_track.haveVelocity && m_track.velocitySpanMs == 0 && VelocityGivenAt(prev);
    // A move no boat makes from a rest: the rest was a stall, if the track before it reaches
    // this fix. Not a fix going on with a run refused since the rest: the track before it did
    // not take that run's first fix, and a boat's way never leaves its reach as the reach
    // grows, so the run is a glitch's (begun while the boat lay there), this fix its next;
    // spent by the rest's position sent again or not (a multiplexer's beat between the
    // glitch's fixes re-stamps it).
    if (prevAtRest && m_held.beforeRest && !TrackReaches(prev, cur) &&
        HeldRunGoingOnTo(cur, nullptr, false, true) < 0) {
        if (std::optional<FixVerdict> ended = EndStall(fix, cur, afterLoss)) return *ended;
    }
    // A move a boat makes from a rest at a fix held as reached only gathering: the rest's lines
    // are also a glitch's fixed position sent on, and a glitch lies still while the boat goes
    // on. Where the rest, at its speed (none), does not reach this fix and the fix before the
    // held one reaches it at a speed known there, kept, that fix reaches it better: the boat
    // went on as it went, and lay at no rest (a boat lying still is not at its speed at once).
    // Not once the held fix has outlasted a glitch: a glitch lasts no longer than kGlitchMs.
    if (prevAtRest && m_held.beforeRest && m_held.beforeRest->m_track.beforeReachHeld &&
        LeastBetween(m_held.beforeRest->m_track.reachHeldAt, cur) < kGlitchMs &&
        !ReachesAtKnownSpeed(cur) && HeldRunGoingOnTo(cur, nullptr, false, true) < 0) {
        if (std::optional<FixVerdict> dropped = DropGlitchSentOnAsRest(fix, cur, afterLoss))
            return *dropped;
    }
    const FixTiming beforeThis = *this;
    // A fix that goes on with a run the track could not reach belongs to that run, though the
    // track might reach it by gathering speed since: the receiver is not back.
    bool runOnlyAtTopSpeed = false;
    int runK = HeldRunGoingOnTo(cur, &runOnlyAtTopSpeed, true);
    // Off a track start nothing confirmed, a run decides against the start only where the
    // start does not reach this fix (below).
    const bool runOffStart =
        runK >= 0 && m_track.startOpen && !m_track.silenceStartHeld && !RunHeldOffStart(runK);
    if (runOffStart) runK = -1;
    auto gapTo = [&](const Seen& from) {
        const int64_t byTime = AgeMs(from, cur);
        const int64_t byReads = FixTimingTickInterval(from.tick, cur.tick);
        return byReads >= 0 && byReads < byTime ? byReads : byTime;
    };
    const bool pastGapRule = gapTo(m_track.previous) >= static_cast<int64_t>(kMaxFixGapMs) &&
                             AgeMs(m_track.alive, cur) >= static_cast<int64_t>(kMaxFixGapMs);
    // Across a silence, a fix that joins a one-fix run only at the top speed (nothing of the
    // run, which has no step of its own, nor of the track tells a speed that reaches it) tells
    // nothing of the run's lasting: where the track reaches it, it is the track's, and the run
    // was a glitch.
    if (runK >= 0 && pastGapRule && runOnlyAtTopSpeed &&
        m_held.refused[runK].run.tick == m_held.refused[runK].fix.tick &&
        m_held.refused[runK].run.utcMs == m_held.refused[runK].fix.utcMs &&
        TrackReaches(m_track.previous, cur))
        runK = -1;
    if (runK >= 0 && LiesOnTheTracksWay(runK, cur)) runK = -1;
    // A boat keeps its way: a fix both reach that the track's way carries the boat to, keeping
    // it, and the run's does not, is the receiver back with the boat, the run a glitch.
    if (runK >= 0 && !RunCarriesTo(runK, cur) && CarriesTo(m_track.previous, cur, false) &&
        TrackReaches(m_track.previous, cur))
        runK = -1;
    // Nothing tells the run's speed nor the track's at its last fix (the run reaches `cur` only
    // at the top speed), and the track reaches it by the way of its last fixes: the boat goes
    // on from the one it lies nearer at the least speed, over the longest time each leaves (a
    // glitch's next fix lies near its run, the receiver back on the boat near the track).
    // So too a run of one fix with no speed of its own, reaching `cur` only at the track's speed
    // gathered since, where nothing tells the track's speed at its last fix either; and a run of
    // one fix lying still (its position sent on): it has no way of its own either, and a boat
    // leaving it gathers speed from rest as one leaving a lone fix does.
    const bool noSpeedEither =
        runK >= 0 && !runOnlyAtTopSpeed && HeldRunSpeed(runK).value_or(0.0) <= 0.0 &&
        m_held.refused[runK].run.tick == m_held.refused[runK].fix.tick &&
        m_held.refused[runK].run.utcMs == m_held.refused[runK].fix.utcMs &&
        !TrackSpeedKnown(cur) && !StampedStepSpeedsAtTrack() && !EvenStepSpeedsAtTrack();
    if (runK >= 0 && (runOnlyAtTopSpeed || noSpeedEither) && TrackReaches(m_track.previous, cur)) {
        const Seen& runLatest = m_held.refused[runK].fix;
        auto leastMps = [&](const Seen& from, int64_t longestMs) {
            return FixTimingMetres(FixTimingPoint(from.lat, from.lon),
                                   FixTimingPoint(cur.lat, cur.lon)) /
                   static_cast<double>(std::max<int64_t>(longestMs, 1));
        };
        if (leastMps(m_track.previous, LongestBetween(m_track.previous, cur)) <
            leastMps(runLatest, RunStepMs(runLatest, cur)))
            runK = -1;
    }
    const bool goesOnWithRun = runK >= 0;
    if (goesOnWithRun) {
        // A run the receiver sent on past the gap rule is no silence: the track starts at the
        // run's first fix, as a run that outlasts a glitch does, however long ago that fix came
        // (each of the run's fixes came within the gap rule of the one before, and a run that
        // reaches past the gap rule outlasts a glitch).
        const Seen runFrom = m_held.refused[runK].run;
        const int64_t sinceRun = AgeMs(runFrom, cur);
        // A silence says nothing of which is the boat's: a run younger than a glitch that the
        // track before the silence does not reach stays held past the gap rule, and a fix it
        // does not reach starts the track after the silence (the run was a glitch).
        if (pastGapRule && !RunOutlastsGlitch(runK, cur) &&
            TrackBeforeSilenceReaches(runFrom) == Told::No) {
            // The receiver may be back on the boat here, as within the gap rule (`backOnTrack`):
            // the track, its speed kept, reaches this fix as the run does, where it did not
            // reach the run's first. A run outlasting a glitch starts the track here; what was
            // read before, placed apart by the two, is counted. Not off a start nothing
            // confirmed (a silence's, the link's first, a restart): it may be the glitch, and
            // knows no speed of the boat's to keep.
            const bool startUnconfirmed =
                m_track.startOpen || m_track.trackStartHeld || m_track.silenceStartHeld;
            const bool backOnTrack = !startUnconfirmed && TrackReaches(m_track.previous, cur) &&
                                     ReachesAtKnownSpeed(cur);
            KeepRefused(cur);
            m_held.refused[m_held.refusedCount - 1].backOnTrack = backOnTrack;
            FixVerdict jump;
            jump.jump = true;
            return jump;
        }
        if (pastGapRule && sinceRun > 0) {
            const Seen runLine = m_held.refused[runK].last;
            std::vector<ReplayedFix> replayed;
            CKvrData start = RestartAlongRun(runFrom, replayed);
            // Its position sent on since its latest fix kept the receiver there, as a position
            // sent on keeps the track's fix alive: no silence up to that line.
            if (runLine.lat == m_track.previous.lat && runLine.lon == m_track.previous.lon &&
                AgeMs(m_track.previous, runLine) > 0) {
                m_track.alive = runLine;
                m_track.alive.heldUpToMs = -1; // a position sent on: the boat's before its read
                m_track.aliveSincePrevious = true;
            }
            FixVerdict moved = Take(fix, utcMs, afterLoss);
            if (!moved.jump && !moved.repeat) {
                start.quality = fix.quality;
                moved.restartFrom = start;
                moved.replayed = std::move(replayed);
                return moved;
            }
            *this = beforeThis;
        }
    }
    const Seen alive = m_track.alive;
    const bool stallLineSince = m_track.stallLineSincePrevious;
    const Seen stallLine = m_track.stallLine;
    const int stallLines = m_track.stallLines;
    m_track.stallLineSincePrevious = false;
    m_track.stallLines = 0;
    m_track.previous = m_track.alive = cur;
    m_track.groundAtPrevious = GroundSpeedAt(cur).value_or(GroundSpeedSeen{});
    m_track.movedIntoMetres =
        FixTimingMetres(FixTimingPoint(prev.lat, prev.lon), FixTimingPoint(cur.lat, cur.lon));
    m_track.movedFrom = prev;
    m_track.stepLeastMs = beforeThis.LeastStepMs(prev, cur);
    m_track.stepLongestMs = beforeThis.LongestStepMs(prev, cur);
    m_track.aliveSincePrevious = false;
    const int64_t readMs = FixTimingTickInterval(prev.tick, cur.tick);
    // The previous fix was read right after the one before it: a burst or a backlog handed it
    // over, and its read is not when it was taken.
    const bool prevReadInBurst = m_reads.lastReadGap < static_cast<uint32_t>(kMinFixGapMs);
    // Unless it was read as soon as the link reads any fix: only the one before was held back.
    const bool prevReadLate = prevReadInBurst && !m_reads.lastReadOnTime;
    m_reads.lastReadGap = readMs >= 0 ? static_cast<uint32_t>(readMs) : 0;
    const bool prevWasGroupStart = m_seconds.groupStart.tick == prev.tick &&
                                   m_seconds.groupStart.lat == prev.lat &&
                                   m_seconds.groupStart.lon == prev.lon;
    bool prevGroupTimed = m_seconds.groupTimed;
    std::optional<Velocity> v;
    std::optional<Velocity> groupStep; // from the first fix of the previous fix's time
    int64_t periodMs = -1; // the interval a whole-second receiver's even fixes give the pair
    int64_t gapMs = readMs;
    bool stampsFailed = false; // the pair has times, and they cannot time it
    bool timeWentBack = false; // the time went back, or a second's time was sent for two
    bool secondRunsLong = false; // this fix's time was sent for longer than a second so far
    if (utcMs < 0 || prev.utcMs < 0) {
        // No times to go by: the reads time the fixes while they come as evenly as a receiver
        // sends them, unless a burst handed the previous one over (its read is the burst's).
        const std::optional<Velocity> even = EvenReadsVelocity(cur);
        if (even && !prevReadInBurst && !afterLoss) {
            v = even;
            verdict.intervalMs = readMs;
        } else {
            stampsFailed = true; // nothing times the pair: its samples wait with it
        }
        m_seconds.groupStart = cur;
        m_seconds.groupTimed = m_seconds.groupAfterLoss = false;
    } else {
        const int64_t stepMs = FixTimingStampInterval(prev.utcMs, utcMs);
        // Two fixes under one time: a receiver stamping several a second to the whole second,
        // or, a second apart on a link that sends one a second, a clock stepped back.
        if (stepMs == 0 && !m_seconds.fineStamps &&
            SecondSentTwice(prev, cur, readMs, prevReadInBurst))
            m_seconds.secondSentTwice = true;
        else if (stepMs == 0)
            m_seconds.sharedStamp = true;
        // A link known to send one fix a second (two whole seconds in a row held one each, and
        // no two fixes ever shared a time): a lost sentence was no earlier fix of this second.
        const bool oneASecond = !m_seconds.fineStamps && !m_seconds.sharedStamp &&
                                (m_seconds.stableGroupSize == 1 || m_seconds.oneASecondSeen) &&
                                stepMs > 0 && stepMs % 1000 == 0;
        const bool loss = afterLoss && !oneASecond;
        const int closedGroupSize =
            m_seconds.groupCount; // the group the previous fix ends, if it ends
        // A sentence lost between that group's fixes may have been one of them, and a fix
        // never sent leaves a step twice as long as the others: it held more than it showed.
        const double stepMetres = m_track.movedIntoMetres;
        m_seconds.groupShortestStep = m_seconds.groupShortestStep < 0
                                          ? stepMetres
                                          : std::min(m_seconds.groupShortestStep, stepMetres);
        m_seconds.groupLongestStep = std::max(m_seconds.groupLongestStep, stepMetres);
        const bool closedLostInside =
            m_seconds.groupLostInside ||
            m_seconds.groupLongestStep >
                kMissedStepShare * m_seconds.groupShortestStep + kStepRoundingMetres;
        // A fix of its time was refused as a jump since the last new fix: this one, the first
        // new fix of a later time, was taken later in its second than its whole-second time
        // (the refused one may have been its second's first), and its stamp times no step.
        const bool secondsFirstRefused = stepMs > 0 && !m_seconds.fineStamps && RefusedAt(utcMs);
        // A time going back, or a second's time sent for longer than a second (a clock
        // stepped back at a second's start): what the link learnt of its seconds is learnt
        // again from here, and nothing is timed from the group the step ends.
        const bool clockStepped =
            !m_seconds.fineStamps &&
            (stepMs < 0 || (stepMs != 0 && (m_seconds.secondSentTwice ||
                                            SecondHeldTooLong(prev, closedGroupSize))));
        timeWentBack = clockStepped || stepMs < 0;
        if (clockStepped)
            RelearnSeconds(m_seconds.secondSentTwice ||
                           (m_seconds.stableGroupSize == 1 && m_seconds.fullGroupSize == 1));
        if (stepMs != 0) m_seconds.secondSentTwice = false;
        // The link's first second counts too, as far as it was read (its first fix may have
        // come mid-second): a second holding fewer lost fixes. Not a clock that stood still.
        if (stepMs != 0 && !clockStepped &&
            (m_seconds.clockMoved ||
             FixTimingTickInterval(m_seconds.firstTick, prev.tick) <= kClockStandsMs))
            m_seconds.fullGroupSize = std::max(m_seconds.fullGroupSize, m_seconds.groupCount);
        // A whole-second receiver that sent as many fixes in each of its last two whole seconds,
        // and no second more, sends them evenly: consecutive fixes lie a share of the second
        // apart.
        const int64_t period = !m_seconds.fineStamps && m_seconds.stableGroupSize > 1 &&
                                       m_seconds.stableGroupSize == m_seconds.fullGroupSize
                                   ? 1000 / m_seconds.stableGroupSize
                                   : -1;
        if (stepMs == 0) {
            ++m_seconds.groupCount;
            // Its time has stood for longer than a second already: a clock stepped back.
            secondRunsLong = !m_seconds.fineStamps && SecondHeldTooLong(cur, m_seconds.groupCount);
            m_seconds.groupLostInside = m_seconds.groupLostInside || loss;
            if (period > 0 && m_seconds.groupCount <= m_seconds.stableGroupSize && !loss)
                periodMs = period;
            // Three fixes of one second read a receiver's period apart each, the first not out
            // of a burst nor a track start nothing confirmed (a multiplexer's stale re-stamp):
            // the second holds as many as fit in it, though lost or refused fixes left the
            // link's first seconds fewer (their steps would be timed as whole seconds). One gap
            // alone may be a fix held back.
            const int64_t readPeriod =
                !m_seconds.fineStamps && !prevReadInBurst && !m_track.startOpen && readMs > 0
                    ? ReceiversPeriodNear(static_cast<double>(readMs), kGroupReadsShare)
                    : -1;
            if (readPeriod > 0 && readPeriod < 1000 && readPeriod == m_seconds.groupReadPeriod)
                m_seconds.fullGroupSize =
                    std::max(m_seconds.fullGroupSize, static_cast<int>(1000 / readPeriod));
            m_seconds.groupReadPeriod = readPeriod;
        } else {
            m_seconds.groupReadPeriod = -1;
            if (period > 0 && stepMs == 1000 && m_seconds.groupCount == m_seconds.stableGroupSize &&
                !loss && !secondsFirstRefused)
                periodMs = period;
            // A second that began after a lost sentence and ended holding its one fix, on a
            // link whose seconds never held more: that fix was all of its second, taken at
            // its time.
            if (!prevGroupTimed && m_seconds.groupAfterLoss && !m_seconds.fineStamps &&
                !m_seconds.sharedStamp && stepMs == 1000 && !loss && m_seconds.groupCount == 1 &&
                m_seconds.fullGroupSize == 1 && prevWasGroupStart) {
                prevGroupTimed = m_seconds.groupTimed = true;
            }
            if (stepMs == 1000 && !loss && !clockStepped) {
                m_seconds.stableGroupSize =
                    m_seconds.groupCount == m_seconds.closedGroupSize ? m_seconds.groupCount : 0;
                // A second not seen from its start (the link's or a track's first, one whose
                // first fix was lost or refused) perhaps held more than it showed: it shows
                // no link sending one a second.
                const bool seenWhole = !m_seconds.groupPartial && prevGroupTimed;
                if (m_seconds.stableGroupSize == 1 && seenWhole && m_seconds.closedSeenWhole &&
                    !m_seconds.sharedStamp && m_seconds.fullGroupSize == 1)
                    m_seconds.oneASecondSeen = true;
                m_seconds.closedGroupSize = m_seconds.groupCount;
                m_seconds.closedSeenWhole = seenWhole;
            } else {
                m_seconds.stableGroupSize = m_seconds.closedGroupSize = 0;
                m_seconds.closedSeenWhole = false;
            }
            m_seconds.groupPartial = false;
            // Whole seconds that held fewer fixes than the most a second held, as many each for
            // kRelearnSeconds in a row: the link sends that many now (a second held more only
            // under a clock step the reads did not show, or the receiver changed its rate).
            m_seconds.sameCountSeconds =
                m_seconds.stableGroupSize > 0 ? m_seconds.sameCountSeconds + 1 : 0;
            if (m_seconds.stableGroupSize > 0 &&
                m_seconds.stableGroupSize < m_seconds.fullGroupSize &&
                m_seconds.sameCountSeconds >= kRelearnSeconds) {
                m_seconds.fullGroupSize = m_seconds.stableGroupSize;
                if (m_seconds.fullGroupSize == 1) m_seconds.sharedStamp = false;
            }
            m_seconds.OpenGroupCount();
        }
        if (stepMs == 0) {
            // One time at another position: a receiver stamping several fixes a second to the
            // whole second, or a clock that does not run. Once the time has moved on, a group's
            // fixes are not timed by their reads (lines of a burst read some ms apart on a busy
            // machine, or a burst broken off in the middle of a second); while it never has, the
            // reads time the pair when read apart and the move agrees with the last velocity.
            stampsFailed = true;
            // Fractions of a second give no two fixes one time: a running clock stepped back,
            // and this fix, of its new time, starts the steps after it.
            if (m_seconds.fineStamps && m_seconds.clockMoved) {
                m_seconds.groupStart = cur;
                m_seconds.groupTimed = true;
                timeWentBack = true;
            }
            // A clock is known not to run once its time stood still for longer than a second
            // of reads; a burst's reads time nothing.
            const bool clockStands =
                !m_seconds.clockMoved &&
                FixTimingTickInterval(m_seconds.firstTick, cur.tick) > kClockStandsMs;
            if (clockStands) {
                // Its fixes are as good as unstamped: timed by a run of even reads.
                const std::optional<Velocity> even = EvenReadsVelocity(cur);
                if (even && readMs >= kMinFixGapMs && !prevReadInBurst && !afterLoss) v = even;
            }
        } else {
            m_seconds.clockMoved = true;
            // A whole second after a lost sentence may be any fix of its second.
            const bool wholeAfterLoss = loss && !m_seconds.fineStamps;
            if (wholeAfterLoss) m_seconds.groupTimed = false;
            bool readsAsStamps = false;
            if (stepMs > 0) {
                // Read together out of a backlog the reads say nothing; else the shorter of
                // stamps and reads is the gap (a clock step makes the stamps long).
                gapMs = readMs >= 0 && readMs < stepMs ? readMs : stepMs;
                const int64_t dt = FixTimingStampInterval(m_seconds.groupStart.utcMs, utcMs);
                // Whole seconds of fixes that share no time, read on time as far apart as their
                // stamps say: wherever in its second each was taken (a sentence lost before it,
                // a link not yet seen to send one a second), the reads time the pair as the
                // stamps do (a fix taken elsewhere in its second was read closer or farther).
                // Not a fix after one of its time refused: that one was its second's first.
                readsAsStamps = !m_seconds.fineStamps && !m_seconds.sharedStamp &&
                                prevWasGroupStart && ReadsAgree(readMs, stepMs, prevReadLate);
                std::optional<Velocity> step;
                if ((m_seconds.groupTimed ||
                     (readsAsStamps && (wholeAfterLoss || m_seconds.groupAfterLoss))) &&
                    !secondsFirstRefused) {
                    step = VelocityBetween(
                        FixTimingPoint(m_seconds.groupStart.lat, m_seconds.groupStart.lon),
                        FixTimingPoint(cur.lat, cur.lon), dt);
                    if (step && BoatCanMake(*step) &&
                        StampsContradicted(m_seconds.groupStart, cur, dt))
                        step.reset();
                    // A time gone back among the jumps refused between: a clock step the
                    // stamps leave out.
                    if (step && RefusedTimeWentBack(m_seconds.groupStart, cur)) step.reset();
                }
                groupStep = step;
                if (m_seconds.sharedStamp && !m_seconds.fineStamps) {
                    // Groups: the step before the group that just closed holds if that group
                    // held as many fixes as the one before it; this step waits for its group.
                    if (m_seconds.pendingValid && closedGroupSize == m_seconds.pendingGroupSize &&
                        closedGroupSize == m_seconds.fullGroupSize && !loss && !closedLostInside)
                        v = m_seconds.pending;
                    m_seconds.pendingValid =
                        step.has_value() && stepMs == 1000 && !loss && !closedLostInside;
                    if (step) m_seconds.pending = *step;
                    m_seconds.pendingGroupSize = closedGroupSize;
                } else {
                    // Whole seconds: only a link seen to send one fix a second tells where in
                    // their seconds the two were taken, or reads as far apart as the stamps.
                    if (m_seconds.fineStamps || m_seconds.oneASecondSeen || readsAsStamps) v = step;
                    m_seconds.pendingValid = false;
                }
            }
            // Both stamps tell when their fixes were taken: fine stamps, or whole seconds of a
            // receiver that sends one fix a second (the previous fix started its second).
            const bool stampsExact = m_seconds.fineStamps || (!m_seconds.sharedStamp &&
                                                              prevWasGroupStart && prevGroupTimed);
            if (stepMs > 0 && v && ((stampsExact && !wholeAfterLoss) || readsAsStamps))
                verdict.intervalMs = stepMs;
            // A time going back (a clock step back, a receiver restarted) times nothing. The
            // new time's group starts here, seen from its start.
            stampsFailed = !v;
            m_seconds.groupStart = cur;
            // A time gone back may be any fix of its second, and so may a fix after one of its
            // time refused as a jump.
            m_seconds.groupTimed = !wholeAfterLoss && !(stepMs < 0 && !m_seconds.fineStamps) &&
                                   !(!m_seconds.fineStamps && RefusedAt(utcMs));
            m_seconds.groupAfterLoss = wholeAfterLoss;
        }
    }
    const int64_t pairMs = gapMs; // how long the depths read since the previous fix took
    // A re-stamp of the last position since says the receiver was there all along.
    if (alive.tick != prev.tick || alive.utcMs != prev.utcMs) {
        const int64_t aliveMs = AgeMs(alive, cur);
        if (aliveMs >= 0 && (gapMs < 0 || aliveMs < gapMs)) gapMs = aliveMs;
    }
    // So does a stall's line, though it says nothing of where the boat was: no silence. This
    // fix ends the stall, where the receiver sent the position on itself: once is also a
    // repeater's re-stamp, the receiver's own fix lost, a pair like any across a lost fix.
    if (stallLineSince) {
        const int64_t lineMs = AgeMs(stallLine, cur);
        if (lineMs >= 0 && (gapMs < 0 || lineMs < gapMs)) gapMs = lineMs;
        verdict.stallEnded = stallLines >= kSentOnLines;
    }
    verdict.longGap = !(gapMs >= 0 && gapMs < static_cast<int64_t>(kMaxFixGapMs));
    // Not where the receiver left that position for a run since (SentOnThenLeft).
    const bool leftSentOn = beforeThis.SentOnThenLeft();
    if (verdict.longGap && !m_track.startOpen && beforeThis.m_track.aliveSincePrevious &&
        !leftSentOn &&
        FixTimingMetres(FixTimingPoint(prev.lat, prev.lon), FixTimingPoint(alive.lat, alive.lon)) <=
            kStillMetres)
        verdict.stillThereUntil = alive.tick;
    else if (verdict.longGap && !m_track.startOpen && prevAtRest)
        verdict.stillThereUntil = prev.tick; // the rest's last line
    if (verdict.longGap) {
        // After a silence the link's fixes are timed afresh: no step from before it, nor what
        // its seconds held, nor how the boat came there, carries over.
        v.reset();
        groupStep.reset();
        ForgetSecondsAfterGap();
    }
    // A move no boat makes from the previous fix, in the time the timing gives the pair (or its
    // group), or where nothing times it in the longest time the two can lie apart: a position
    // jump. It is no fix: the previous fix stays the last, for the depths read since and the
    // fixes after it, and only its position is remembered (sent again, it is a repeat). After
    // a long gap a fix starts anew where the track before the silence reaches it (see below).
    // Where the receiver sent the previous fix's position on since, the boat was there then:
    // from there too. Not where it sent
    // another position on (a refused fix's: a glitch the receiver sends on between a
    // multiplexer's re-stamps of the last fix): that says the receiver is there, nothing of
    // where the boat is.
    const bool aliveSince =
        (alive.tick != prev.tick || alive.utcMs != prev.utcMs) &&
        FixTimingMetres(FixTimingPoint(prev.lat, prev.lon), FixTimingPoint(alive.lat, alive.lon)) <=
            kStillMetres;
    // A boat goes no further in a silence than the track before it reaches
    // (TrackBeforeSilenceReaches): a first fix beyond that is held as a run, as a glitch off
    // the track is (a glitch may outlast a silence); one it reaches starts the track, and a
    // run off that start the track before the silence does not reach is held as off a
    // confirmed track (RunHeldOffStart), so too each fix after the start until one confirms
    // it (the track has no speed of its own yet). Not the last fix's position sent again
    // after the silence (`resumed`): a multiplexer may re-stamp what it had.
    Told silenceReached = Told::Unknown;
    if (verdict.longGap && !resumed)
        silenceReached = beforeThis.TrackBeforeSilenceReaches(cur);
    else if (!verdict.longGap && beforeThis.m_track.startOpen && beforeThis.m_track.beforeSilence)
        silenceReached = beforeThis.m_track.beforeSilence->TrackBeforeSilenceReaches(cur);
    // While the receiver sends a held run, it is not silent: past the gap rule a fix the track
    // cannot reach is a jump there too, no track start.
    // A track started by the last position again after a silence is the boat lying there only
    // while the fixes after it stay there, or lie no further than a boat moving off from there
    // goes (kGatherMps2): one elsewhere (and no jump) starts the track itself; the start was a
    // multiplexer's re-stamp of what it had before the silence.
    const double sinceStart = static_cast<double>(std::max<int64_t>(AgeMs(prev, cur), 0)) / 1000.0;
    const bool resumedStartLeft =
        !verdict.longGap && m_track.startOpen && m_track.startResumed &&
        FixTimingMetres(FixTimingPoint(prev.lat, prev.lon), FixTimingPoint(cur.lat, cur.lon)) >
            std::max(kStillMetres, kGatherMps2 * sinceStart * sinceStart * kEvenGatherWayShare);
    const bool notSilent = !verdict.longGap || beforeThis.RunSentWithinGap(cur);
    // The last fix held alone as reached only gathering: its only speed is the jump into it,
    // which reaches anything; its way tells whether the boat went on from it.
    const bool loneHeldAtPrev = beforeThis.m_track.beforeReachHeld &&
                                prev.tick == beforeThis.m_track.reachHeldAt.tick &&
                                prev.utcMs == beforeThis.m_track.reachHeldAt.utcMs;
    const bool trackReaches = !(v && !BoatCanMake(*v)) &&
                              !(groupStep && !BoatCanMake(*groupStep)) && BoatReaches(prev, cur) &&
                              !(aliveSince && !BoatReaches(alive, cur)) &&
                              beforeThis.TrackReaches(prev, cur) &&
                              !(loneHeldAtPrev && !beforeThis.HeldFixGoesOnTo(prev, cur));
    // A fix both a start nothing confirmed and a run off it reach: one fix and a run claim it,
    // and either may be a glitch. It goes on with the run, held until the run outlasts a glitch
    // (then it starts the track at its first fix, as off a confirmed track) or a fix only one
    // of them reaches tells.
    const bool claimedByStartAndRun =
        runOffStart && notSilent && trackReaches && !resumedStartLeft && silenceReached != Told::No;
    const bool refused = silenceReached == Told::No ||
                         (notSilent && (goesOnWithRun || claimedByStartAndRun || !trackReaches));
    // Fixes held since one reached only as a boat gathers speed, and the first new position
    // since that the fix before them reaches better than the last of them does (no boat goes
    // there from the last, or it goes there only gathering speed, while the fix before goes on
    // to it at a speed known there): they were a glitch (a lone one lies as far off as a boat
    // gathering could go, one moving with the boat goes on from its first fix as the boat
    // does), and this one is taken from the fix before them. Not across a rest since: its end
    // has rules of its own (EndStall).
    // So too the end of a stall the receiver's speed over ground told (its last position sent
    // on while the boat went on): a glitch's fixed position is sent on so, and where the fix
    // before reaches this one at a speed known there, kept, the boat went on as it went, as at
    // a rest's end (EndStall).
    const bool heldSentOnAsStall = verdict.stallEnded && !refused && !verdict.longGap;
    if (beforeThis.m_track.beforeReachHeld && !prevAtRest && !goesOnWithRun && !claimedByStartAndRun &&
        beforeThis.m_held.refusedCount == 0 &&
        (refused ? !trackReaches
                 : !verdict.longGap &&
                       (heldSentOnAsStall || !beforeThis.ReachesAtKnownSpeed(cur) ||
                        !LoneHeldReachesAtSpeedBefore(beforeThis, prev, cur)))) {
        FixTiming before = *beforeThis.m_track.beforeReachHeld;
        before.m_receiver = m_receiver;
        // The held fixes came between its last fix and this one.
        before.m_reads.droppedSincePrevious = beforeThis.m_track.reachHeldFixes;
        // The stall's lines said the receiver was there: no silence.
        if (heldSentOnAsStall) {
            before.m_track.alive = stallLine;
            before.m_track.aliveSincePrevious = true;
            before.m_track.aliveSecondTick = stallLine.tick;
            before.m_track.aliveSecondLines = 1;
        }
        // Where the fix before knows no speed, its reach rests on the top speed alone and
        // tells no more than the held fix's.
        // So too where held fixes that go on from one another refuse this one (a jump from
        // them) and its only step is the one off a start still held, the very step in doubt (a
        // glitch at the fix after a start is reached so), but for the receiver's own speed over
        // ground: nothing tells which was the glitch, and this one is held as a jump.
        const Track& bt = before.m_track;
        const bool stepOffHeldStart =
            (bt.silenceStartHeld && SameSeen(bt.movedFrom, bt.silenceStart)) ||
            (bt.trackStartHeld && SameSeen(bt.movedFrom, bt.trackStart));
        const bool heldGoOn = beforeThis.m_track.reachHeldFixes > 1;
        const bool speedKnown =
            !before.SpeedsKnownAt(before.m_track.previous, cur, true).empty() &&
            !(refused && heldGoOn && stepOffHeldStart && !before.GroundSpeedAt(cur).has_value());
        const bool beforeReachesKept = before.ReachesAtKnownSpeed(cur);
        FixVerdict taken = before.Take(fix, utcMs, afterLoss);
        before.m_reads.droppedSincePrevious = 0;
        // A lone held fix has no speed of its own (its velocity is the mean from the fix
        // before, gathered): that no boat goes from it to this one tells no more than the fix
        // before reaching this one at all. Held fixes that go on from one another have one.
        const bool heldAlone = prev.tick == beforeThis.m_track.reachHeldAt.tick &&
                               prev.utcMs == beforeThis.m_track.reachHeldAt.utcMs;
        if (speedKnown && (beforeReachesKept || (!trackReaches && heldAlone)) && !taken.jump &&
            !taken.repeat && !taken.first && !taken.restartFrom &&
            !(heldSentOnAsStall && (!beforeReachesKept || taken.longGap))) {
            *this = std::move(before);
            // Held anew off a fix of a start still held, a glitch moving with the boat just
            // shown in force after it: outlasting a glitch proves the new hold the boat's, not
            // that fix, which the same glitch may have held.
            m_track.reachHeldOffStart = taken.reachHeld && !taken.reachHeldGoesOn &&
                                        (m_track.trackStartHeld || m_track.silenceStartHeld);
            CKvrData dropped = FixTimingPoint(prev.lat, prev.lon);
            dropped.attr = static_cast<int32_t>(prev.tick);
            taken.glitchDropped = dropped;
            return taken;
        }
    }
    if (refused) {
        *this = beforeThis; // its position among the remembered ones already
        // The latest refused fix first: the nearest in time tells agreement best.
        for (int k = m_held.refusedCount - 1; k >= m_held.refusedSpent; --k) {
            const Seen from = m_held.refused[k].fix;
            const int64_t sinceRefused = AgeMs(from, cur);
            if (m_held.refused[k].repeat || sinceRefused < 0 ||
                sinceRefused >= static_cast<int64_t>(kMaxFixGapMs) || !RefusedAgree(from, cur))
                continue;
            // A run shorter than a glitch, off a confirmed track: held, the receiver may come
            // back.
            const bool outlasts = claimedByStartAndRun
                                      ? LeastBetween(m_held.refused[k].run, cur) >= kGlitchMs
                                      : RunOutlastsGlitch(k, cur);
            if (!outlasts) break;
            // Two fixes agree with each other, not with the last fix, with only refused fixes
            // between them: the boat is where they say (the last fix was off, or the boat was
            // moved). Its timing starts anew from the first of them (the run's first, off a
            // confirmed track), and the pair is timed from there.
            const FixTiming refusing = *this;
            const int64_t sinceRun = AgeMs(m_held.refused[k].run, cur);
            // However long ago the run began: each of its fixes followed the one before within
            // the gap rule, and the track takes them pair by pair.
            const Seen startAt = (!m_track.startOpen || m_track.silenceStartHeld ||
                                  claimedByStartAndRun || RunHeldOffStart(k)) &&
                                         sinceRun >= 0
                                     ? m_held.refused[k].run
                                     : from;
            std::vector<ReplayedFix> replayed;
            // The track's last fix going on into the run as the run goes on is the run's first:
            // the step into it (off a glitch before it) refused the run, not where it lies. The
            // track starts there, and the depths read since it lie between it and the run's.
            const Seen& runFirst = m_held.refused[k].run;
            const bool fromLast = startAt.tick == runFirst.tick &&
                                  startAt.utcMs == runFirst.utcMs && RunGoesOnFromLastFix(k);
            CKvrData start = fromLast ? RestartAtLastAlongRun(k, replayed)
                                      : RestartAlongRun(startAt, replayed);
            FixVerdict moved = Take(fix, utcMs, afterLoss);
            if (moved.jump) {
                // Their times say no boat makes it: no agreement after all.
                *this = refusing;
                continue;
            }
            start.quality = fix.quality;
            moved.restartFrom = start;
            moved.replayed = std::move(replayed);
            return moved;
        }
        // The run claimed it, and the boat keeping the track's speed and way reaches it where the
        // run keeping its own does not: the receiver may be back on the boat here.
        bool backOnTrack = false;
        if (goesOnWithRun && trackReaches && beforeThis.ReachesAtKnownSpeed(cur))
            backOnTrack = !RunKeepsTo(runK, cur);
        KeepRefused(cur, false, claimedByStartAndRun);
        m_held.refused[m_held.refusedCount - 1].backOnTrack = backOnTrack;
        FixVerdict jump;
        jump.jump = true;
        return jump;
    }
    if (resumedStartLeft) {
        // A fix refused since that re-stamp, and that this one agrees with, was the boat's
        // first: two fixes that agree at a start nothing confirmed start the track at the
        // first of them, as two refused ones do.
        for (int k = beforeThis.m_held.refusedCount - 1; k >= beforeThis.m_held.refusedSpent; --k) {
            const Seen from = beforeThis.m_held.refused[k].fix;
            const int64_t sinceRefused = AgeMs(from, cur);
            if (beforeThis.m_held.refused[k].repeat || sinceRefused <= 0 ||
                sinceRefused >= static_cast<int64_t>(kMaxFixGapMs) ||
                !beforeThis.RefusedAgree(from, cur))
                continue;
            FixTiming restarted = beforeThis;
            std::vector<ReplayedFix> replayed;
            CKvrData start = restarted.RestartAlongRun(from, replayed);
            FixVerdict moved = restarted.Take(fix, utcMs, afterLoss);
            if (moved.jump || moved.repeat) continue;
            *this = std::move(restarted);
            start.quality = fix.quality;
            moved.restartFrom = start;
            moved.replayed = std::move(replayed);
            return moved;
        }
        verdict.longGap = true;
        v.reset();
        groupStep.reset();
        ForgetSecondsAfterGap();
        // Nor was that re-stamp of its second: this fix, of its time, was taken anywhere in
        // it, and the second holds the fixes from it on.
        if (utcMs >= 0 && prev.utcMs == utcMs) {
            m_seconds.groupStart = cur;
            m_seconds.groupTimed = false;
            m_seconds.OpenGroupCount();
        }
    }
    m_held.ForgetRefused();
    // Reached only as a boat gathers speed (or at the top speed, no speed known): a glitch lies
    // as far off, and only a later fix tells. Not off a start nothing confirmed (its own rules
    // hold it), nor across a silence.
    // A fix that goes on from it is no more the boat's than it: a glitch moving with the boat
    // goes on from its first fix as the boat does. Held with it until one comes kGlitchMs after
    // it (a glitch lasts no longer), or one shows them a glitch (above).
    if (beforeThis.m_track.beforeReachHeld) {
        // The fix before them reaches this one as the boat going on as it went: both claim it.
        FixTiming before = *beforeThis.m_track.beforeReachHeld;
        before.m_receiver = m_receiver;
        // Where the held fix before this one lies on the way between the two (within the
        // scatter), both put the depths between them alike. A run of held fixes goes on as a
        // glitch moving with the boat goes on, and tells no more than a lone one: each fix it
        // ends at is claimed alike by both.
        const Seen& from = before.m_track.previous;
        verdict.reachHeldUntold =
            before.ReachesAtKnownSpeed(cur) &&
            MetresOffTheWay(from, prev, cur) > kScatterMetres + RoundingMetres(prev);
        if (LeastBetween(beforeThis.m_track.reachHeldAt, cur) >= kGlitchMs) {
            verdict.reachConfirmed = true;
            m_track.beforeReachHeld.reset();
        } else {
            verdict.reachHeld = verdict.reachHeldGoesOn = true;
            ++m_track.reachHeldFixes;
        }
    }
    if (!verdict.reachHeld && !verdict.longGap && !beforeThis.m_track.startOpen &&
        !beforeThis.ReachesAtKnownSpeed(cur)) {
        HoldReach(beforeThis, cur, false, verdict);
    }
    // A whole-second receiver sends the fixes a second holds a period apart at least (a second
    // over the most fixes a second held), and two fixes at most as far apart as LongestBetween:
    // over the pair the boat went no faster on the mean than their step over that time, and by
    // this fix no faster than that and what it gathers over half of it, whichever time it took
    // (the fastest at either end of it). Not over a pair longer than a fix step by its stamps,
    // whose mean says nothing of its end (a turn shortens the step).
    m_track.stepSpeedMps = -1.0;
    const int64_t stampedMs =
        utcMs >= 0 && prev.utcMs >= 0 ? FixTimingStampInterval(prev.utcMs, utcMs) : -1;
    if (!verdict.longGap && stampedMs >= 0 && stampedMs <= kLongestFixStepMs &&
        !m_seconds.fineStamps && m_seconds.fullGroupSize > 0) {
        const double step = FixTimingMetres(FixTimingPoint(prev.lat, prev.lon),
                                            FixTimingPoint(cur.lat, cur.lon));
        const double shortest = static_cast<double>(std::max<int64_t>(
                                    1000 / m_seconds.fullGroupSize, stampedMs - 1000)) /
                                1000.0;
        const double longest = static_cast<double>(beforeThis.LongestBetween(prev, cur)) / 1000.0;
        auto fastestBy = [&](double seconds) {
            return step / seconds + kGatherMps2 * seconds * kPairMiddleShare;
        };
        m_track.stepSpeedMps =
            std::max(fastestBy(shortest), fastestBy(std::max(longest, shortest)));
        m_track.stepAt = cur;
    }
    // A rest this fix ends as a boat moves off: the rest was the boat's.
    if (prevAtRest && m_held.beforeRest && !verdict.longGap) {
        CKvrData restLine = FixTimingPoint(prev.lat, prev.lon);
        restLine.attr = static_cast<int32_t>(prev.tick);
        verdict.restEnded = restLine;
        verdict.restEndedUtcMs = prev.utcMs;
    }
    m_held.beforeRest.reset();
    NoteReadOffset(cur, verdict.longGap || timeWentBack);
    m_track.startOpen = verdict.longGap;
    m_track.beforeSilence.reset();
    // The last fix's position again after the silence lies where the track before it left the
    // boat: that track reaches it, and holds a run off it that it does not reach (a glitch
    // begun in the silence, a multiplexer re-stamping what it had between its fixes).
    if (verdict.longGap && (resumed || silenceReached == Told::Yes)) {
        auto before = std::make_shared<FixTiming>(beforeThis);
        before->m_track.beforeSilence.reset();
        m_track.beforeSilence = std::move(before);
    }
    m_track.startResumed = resumed;
    if (!v) verdict.intervalMs = -1;
    if (verdict.intervalMs < 0 && (v || stampsFailed)) verdict.intervalMs = periodMs;
    verdict.readsKeepTime =
        verdict.intervalMs >= 0 && ReadsAgree(readMs, verdict.intervalMs, prevReadLate);
    verdict.untimed = !v && stampsFailed && !verdict.longGap;
    if (v) {
        const int64_t spanMs = std::max<int64_t>(AgeMs(prev, cur), 0);
        m_track.haveVelocity = true;
        m_track.velocity = *v;
        m_track.velocityAt = cur;
        m_track.velocitySpanMs = spanMs;
        verdict.velocity = v;
        // Positions rounded in their last digit: a pair whose way is few of those steps makes
        // a speed one step can put more than kStoredSpeedShare off. The receiver's own speed
        // over ground, recent, is the boat's then (along its course, else the pair's); without
        // it the pair's speed is no speed of its depths (nor does it tell how the boat slowed).
        const double speed = std::hypot(v->east, v->north);
        const bool rounded = spanMs > 0 && RoundingMetres(cur, &*v) * 1000.0 /
                                                   static_cast<double>(spanMs) >
                                               kStoredSpeedShare * speed;
        m_track.velocityRounded = false;
        if (rounded) {
            if (const std::optional<GroundSpeedSeen> ground = GroundSpeedAt(cur)) {
                const double rad = ground->courseDeg * std::numbers::pi / 180.0;
                verdict.velocity =
                    ground->courseDeg >= 0.0
                        ? Velocity{ground->mps * std::sin(rad), ground->mps * std::cos(rad)}
                    : speed > 0.0
                        ? Velocity{v->east / speed * ground->mps, v->north / speed * ground->mps}
                        : Velocity{};
            } else {
                verdict.velocityRounded = m_track.velocityRounded = true;
            }
        }
        // From a boat at rest: when it moved off is unknown, and a receiver that stalled while
        // the boat drifted on (its way since the rest's first line all made in this pair) sends
        // the same lines. Nothing tells the two apart: no speed of its depths, nor of later ones.
        // So too from a start at the last fix's position sent again after a silence: the boat
        // lay there, as far as the receiver tells. And across a stall: a boat that kept its way
        // and one that lay still and then moved off send the same lines.
        verdict.velocityOnlyMean = m_track.velocityOnlyMean =
            prevAtRest || (beforeThis.m_track.startOpen && beforeThis.m_track.startResumed) ||
            verdict.stallEnded;
        // From a fix whose own position the receiver sent again later: the boat lay there up to
        // that line, or a stall or a repeater sent it while the boat went on. Nothing tells the
        // two apart: the mean is no speed of the depths read in the pair, though its velocity
        // still moves them.
        verdict.velocityFromSentOn = beforeThis.PreviousSentOn();
    } else {
        // Only up to the hold after the fix that gave it, to this fix's end of the pair (its
        // depths lie up to here): a boat that lay still for seconds under repeats of its
        // position, or a long gap, or two untimed pairs in a row, had another speed by then.
        // Nor once a second's time ran long: its stamps tell less time than went by.
        const int64_t givenMs = AgeMs(m_track.velocityAt, prev);
        verdict.lastVelocityHolds = !verdict.longGap && !verdict.jump && !secondRunsLong &&
                                    !m_track.velocityRounded && !m_track.velocityOnlyMean &&
                                    givenMs >= 0 && pairMs >= 0 &&
                                    VelocityHoldsAfter(givenMs + pairMs);
    }
    return verdict;
}

} // namespace live
