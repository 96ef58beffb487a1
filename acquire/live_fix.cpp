#include "acquire/live_fix.h"

#include "engine/coordinates.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"

#include <algorithm>
#include <cmath>

namespace live {

namespace {

const QChar kDegree(0x00B0);

double Rad(double deg) {
    return deg * kPi / 180.0;
}

QString PositionText(double nmea, char positive, char negative, int degreeWidth) {
    const double a = std::fabs(nmea);
    const int d = static_cast<int>(a / 100.0);
    const double minutes = a - 100.0 * d;
    const char hemisphere = nmea < 0 ? negative : positive;
    // Latitudes read "N 57° 12.345'", longitudes "E011° 58.000'".
    return QStringLiteral("%1%2%3%4 %5'")
        .arg(QLatin1Char(hemisphere))
        .arg(degreeWidth == 2 ? QStringLiteral(" ") : QString())
        .arg(d, degreeWidth, 10, QLatin1Char('0'))
        .arg(kDegree)
        .arg(uilang::PaddedNumber(minutes, 6, 3));
}

} // namespace

bool HasFix(double nmeaLat, double nmeaLon) {
    return nmeaLat != 0.0 && nmeaLon != 0.0 && std::fabs(nmeaLat) < 9100.0 &&
           std::fabs(nmeaLon) < 18100.0;
}

double NmeaToDegrees(double nmea) {
    const double a = std::fabs(nmea);
    const double d = std::trunc(a / 100.0);
    const double degrees = d + (a - 100.0 * d) / 60.0;
    return nmea < 0 ? -degrees : degrees;
}

QString LatitudeText(double nmeaLat) {
    return PositionText(nmeaLat, 'N', 'S', 2);
}

QString LongitudeText(double nmeaLon) {
    return PositionText(nmeaLon, 'E', 'W', 3);
}

QString WaterTempText(double celsius, bool fahrenheit) {
    return uilang::WithUnit(uilang::DisplayNumber(fahrenheit ? celsius * 1.8 + 32.0 : celsius, 1),
                            QString(kDegree) + QLatin1Char(fahrenheit ? 'F' : 'C'));
}

std::optional<Velocity> VelocityBetween(const CKvrData& prev, const CKvrData& cur, int64_t dtMs) {
    if (dtMs < kMinFixGapMs || dtMs >= static_cast<int64_t>(kMaxFixGapMs)) return std::nullopt;
    const double dt = static_cast<double>(dtMs);
    Velocity v;
    v.north = (cur.lat - prev.lat) * kPi / 180.0 * kEarthRadius * 1000.0 / dt;
    v.east =
        std::cos(Rad(cur.lat)) * (cur.lon - prev.lon) * kPi / 180.0 * kEarthRadius * 1000.0 / dt;
    return v;
}

int64_t FixIntervalMs(int prevUtcMs, int curUtcMs, int64_t tickDtMs) {
    constexpr int64_t kDayMs = 86400000;
    if (prevUtcMs < 0 || curUtcMs < 0) return tickDtMs;
    int64_t dt = static_cast<int64_t>(curUtcMs) - prevUtcMs;
    if (dt < -kDayMs / 2) dt += kDayMs; // the later fix is past midnight
    return dt > 0 ? dt : tickDtMs;
}

bool BoatCanMake(const Velocity& v) {
    return std::hypot(v.east, v.north) <= kMaxBoatSpeed;
}

Velocity Smooth(Velocity now, Velocity previous) {
    const double pe = std::isfinite(previous.east) ? previous.east : 0.0;
    const double pn = std::isfinite(previous.north) ? previous.north : 0.0;
    return {(now.east + pe) / 2.0, (now.north + pn) / 2.0};
}

double CourseDegrees(const Velocity& v) {
    if (v.north == 0.0) return v.east > 0 ? 90.0 : 270.0;
    const double a = std::atan(std::fabs(v.east / v.north)) * 180.0 / kPi;
    if (v.north > 0) return v.east > 0 ? a : 360.0 - a;
    return v.east > 0 ? 180.0 - a : 180.0 + a;
}

QString SpeedText(double speedMs, int unitsSpeed) {
    switch (unitsSpeed) {
    case 1:
        return uilang::Text("%1kph").arg(uilang::DisplayNumber(speedMs * 3.6, 1));
    case 2:
        return uilang::Text("%1mph").arg(uilang::DisplayNumber(speedMs * 3.6 / 1.609, 1));
    default:
        return uilang::Text("%1kt").arg(uilang::DisplayNumber(speedMs * 1.9438, 1));
    }
}

QString CourseText(int courseDeg, bool headingValid, int headingDeg) {
    if (headingValid)
        return uilang::Text("CO %1%2 - HD %3%2")
            .arg(courseDeg)
            .arg(kDegree)
            .arg(headingDeg);
    return QStringLiteral("%1%2").arg(courseDeg).arg(kDegree);
}

namespace {

constexpr int64_t kTrackDayMs = 86400000;

//! Ticks wrap at 2^32: the signed difference is the time from one read to another.
int64_t TrackTicksApart(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(b - a);
}

//! The periods receivers send their fixes at [ms].
constexpr int64_t kReceiverPeriods[] = {50, 100, 200, 250, 500, 1000, 2000};

//! The receivers' period [ms] a cadence lies near (within kNearShare), else the cadence.
int64_t NearestReceiverPeriod(double ms) {
    constexpr double kNearShare = 0.12;
    for (const int64_t period : kReceiverPeriods)
        if (std::fabs(ms / static_cast<double>(period) - 1.0) <= kNearShare) return period;
    return static_cast<int64_t>(std::lround(ms));
}

bool IsReceiverPeriod(int64_t ms) {
    return std::find(std::begin(kReceiverPeriods), std::end(kReceiverPeriods), ms) !=
           std::end(kReceiverPeriods);
}

//! How far apart two fixes lie [m].
double TrackMetres(const CKvrData& a, const CKvrData& b) {
    const std::optional<Velocity> v = VelocityBetween(a, b, 1000);
    return v ? std::hypot(v->east, v->north) : HUGE_VAL;
}

//! `a` moved `share` of the way to `b`.
CKvrData TrackBetween(const CKvrData& a, const CKvrData& b, double share) {
    CKvrData p = a;
    p.lat += share * (b.lat - a.lat);
    p.lon += share * (b.lon - a.lon);
    return p;
}

} // namespace

void FixTrack::Add(const CKvrData& fix, int utcMs, int64_t intervalMs, bool starts, bool rest,
                   bool readsSteady, bool wayUnknown) {
    if (starts) {
        m_points.clear();
        m_reads.clear();
    }
    if (!m_points.empty() && TrackTicksApart(static_cast<uint32_t>(m_points.back().fix.attr),
                                             static_cast<uint32_t>(fix.attr)) < 0)
        m_points.clear(); // read before the track's last fix: of another time
    if (static_cast<int>(m_points.size()) == kKept) m_points.erase(m_points.begin());
    m_points.push_back(
        {fix, starts || m_points.empty() ? -1 : intervalMs, utcMs, readsSteady, wayUnknown});
    // A rest's fixes come at its beat, and the fix ending it after the rest's time.
    if (rest) {
        m_reads.clear();
        return;
    }
    if (!starts && intervalMs > 0 && intervalMs < static_cast<int64_t>(kMaxFixGapMs)) {
        m_intervals[m_intervalNext] = intervalMs;
        m_intervalNext = (m_intervalNext + 1) % kIntervals;
        m_intervalCount = std::min(m_intervalCount + 1, kIntervals);
    }
    if (utcMs >= 0 && utcMs % 1000 != 0) m_fineStamps = true;
    if (utcMs >= 0 && !m_fineStamps) {
        if (utcMs == m_groupStamp) {
            ++m_groupFixes;
        } else {
            if (m_groupStamp >= 0 && m_groupWhole) {
                m_groups[m_groupNext] = m_groupFixes;
                m_groupNext = (m_groupNext + 1) % kGroups;
                m_groupCount = std::min(m_groupCount + 1, kGroups);
            }
            // Only a second begun right after the one before was whole: the link's first, or
            // one after a gap, may have begun anywhere in it.
            const int64_t step =
                (static_cast<int64_t>(utcMs) - m_groupStamp + kTrackDayMs) % kTrackDayMs;
            m_groupWhole = m_groupStamp >= 0 && step == 1000;
            m_groupStamp = utcMs;
            m_groupFixes = 1;
        }
    }
    if (static_cast<int>(m_reads.size()) == kReads) m_reads.erase(m_reads.begin());
    m_reads.push_back(static_cast<uint32_t>(fix.attr));
}

int64_t FixTrack::CadenceMs() const {
    if (m_intervalCount > 0) {
        // The middle of the intervals established: one lost fix doubles an interval.
        std::vector<int64_t> known(m_intervals, m_intervals + m_intervalCount);
        std::nth_element(known.begin(), known.begin() + m_intervalCount / 2, known.end());
        return known[static_cast<size_t>(m_intervalCount / 2)];
    }
    if (m_groupCount > 0) {
        // The fixes a whole second held most often (the more on a tie): a lost fix makes one
        // hold fewer, a clock stepping back once one hold twice as many.
        int best = 0, bestTimes = 0;
        for (int k = 0; k < m_groupCount; ++k) {
            const int times =
                static_cast<int>(std::count(m_groups, m_groups + m_groupCount, m_groups[k]));
            if (times > bestTimes || (times == bestTimes && m_groups[k] > best)) {
                best = m_groups[k];
                bestTimes = times;
            }
        }
        if (best > 0) return NearestReceiverPeriod(1000.0 / best);
    }
    const int n = static_cast<int>(m_reads.size());
    if (n < 5 || TrackTicksApart(m_reads.front(), m_reads.back()) < kReadsSpanMs) return -1;
    // Two fixes read one after the other, neither read closer to another than any receiver
    // sends them (a burst's lines, read some ms apart on a busy machine), were read as far apart
    // as they were sent (a lost fix between makes it two periods): where enough such pairs
    // show, their middle is the cadence. A burst held its lines back, so the reads around it tell
    // less than the period, and fixes lost in a silence leave no place in the reads.
    auto apart = [&](int k) {
        return TrackTicksApart(m_reads[static_cast<size_t>(k - 1)],
                               m_reads[static_cast<size_t>(k)]);
    };
    auto readTogether = [&](int k) {
        return (k > 0 && apart(k) < kMinFixGapMs) || (k + 1 < n && apart(k + 1) < kMinFixGapMs);
    };
    std::vector<int64_t> steady;
    for (int k = 1; k < n; ++k)
        if (!readTogether(k - 1) && !readTogether(k)) steady.push_back(apart(k));
    if (static_cast<int>(steady.size()) >= kSteadyReadPairs) {
        const auto middle = steady.begin() + static_cast<std::ptrdiff_t>(steady.size() / 2);
        std::nth_element(steady.begin(), middle, steady.end());
        if (*middle >= kMinFixGapMs / 2) return NearestReceiverPeriod(static_cast<double>(*middle));
    }
    // A fix is read when it was sent or later (a burst or a backlog holds it back), never
    // earlier: the reads' lower edge, the lower hull of (fix, read), runs at the cadence. Its
    // edge over the middle fix is the one least bent by the run's ends.
    std::vector<std::pair<double, double>> hull;
    for (int k = 0; k < n; ++k) {
        const std::pair<double, double> p{
            static_cast<double>(k),
            static_cast<double>(TrackTicksApart(m_reads.front(), m_reads[static_cast<size_t>(k)]))};
        while (hull.size() >= 2) {
            const auto& a = hull[hull.size() - 2];
            const auto& b = hull.back();
            // b lies on or above the line from a to p: not on the lower edge.
            if ((b.first - a.first) * (p.second - a.second) -
                    (b.second - a.second) * (p.first - a.first) <=
                0.0)
                hull.pop_back();
            else
                break;
        }
        hull.push_back(p);
    }
    // Only near a receiver's period: bursts and a silence in the run bend the edge anywhere.
    const double middle = (n - 1) / 2.0;
    for (size_t k = 1; k < hull.size(); ++k)
        if (hull[k].first >= middle) {
            const double slope =
                (hull[k].second - hull[k - 1].second) / (hull[k].first - hull[k - 1].first);
            const int64_t period = NearestReceiverPeriod(slope);
            return IsReceiverPeriod(period) ? period : -1;
        }
    return -1;
}

double FixTrack::ReferenceStepMetres(size_t step, double extraMetres) const {
    // The shortest the boat made around it, lying still aside: lost fixes make many steps
    // several periods long, a boat slowing down makes the steps after a long one shorter than
    // those before, and a step taken as longer than it was moves a depth back less.
    double shortest = extraMetres;
    const size_t from = step > static_cast<size_t>(kStepsCompared) ? step - kStepsCompared : 1;
    const size_t to = std::min(m_points.size(), step + kStepsCompared + 1);
    for (size_t j = from; j < to; ++j) {
        if (j == step) continue;
        const double length = TrackMetres(m_points[j - 1].fix, m_points[j].fix);
        if (shortest < 0.0 ||
            (length >= kStillStepMetres && (shortest < kStillStepMetres || length < shortest)))
            shortest = length;
    }
    return shortest;
}

int64_t FixTrack::UntimedStepMs(const CKvrData& to, int utcMs, bool readsSteady) const {
    if (m_points.empty()) return -1;
    return StepMs(m_points.back(), Point{to, -1, utcMs, readsSteady}, m_points.size(), -1.0);
}

int64_t FixTrack::StepMs(const Point& from, const Point& to, size_t step,
                         double extraMetres) const {
    const int64_t cadence = CadenceMs();
    if (cadence <= 0) return -1;
    // The stamps: at least their difference, less a second of whole-second stamps (the one
    // fix may end its second, the other begin its).
    int64_t stamped = 0;
    if (from.utcMs >= 0 && to.utcMs >= 0) {
        const int64_t dt =
            (static_cast<int64_t>(to.utcMs) - from.utcMs + kTrackDayMs) % kTrackDayMs;
        if (dt < static_cast<int64_t>(kMaxFixGapMs))
            stamped = m_fineStamps ? dt : std::max<int64_t>(0, dt - 1000);
    }
    // A step some periods long (a fix lost, a short silence) is as many steps long as the boat
    // made lately: at its speed then, it took that many periods.
    const double recent = ReferenceStepMetres(step, extraMetres);
    const double length = TrackMetres(from.fix, to.fix);
    if (!std::isfinite(length)) return -1;
    if (!(recent >= kStillStepMetres)) {
        // The boat lay still: a step off its place shows no periods.
        if (length >= kStillStepMetres) return stamped > 0 ? stamped : -1;
        return std::max(cadence, stamped);
    }
    // Rounded up from 0.4 on: a step taken as longer than it was moves a depth back less. No
    // step of the track is longer than the gap that would have ended it.
    const double periods = std::max(1.0, std::floor(length / recent + 0.6));
    const double ms =
        std::min(periods * static_cast<double>(cadence), static_cast<double>(kMaxFixGapMs));
    // Without stamps, lines read at their pace since the fix before: at least the reads' time
    // (the boat may have slowed in a silence).
    int64_t read = 0;
    if (to.readsSteady && from.utcMs < 0 && to.utcMs < 0) {
        const int64_t r = TrackTicksApart(static_cast<uint32_t>(from.fix.attr),
                                          static_cast<uint32_t>(to.fix.attr));
        if (r > 0 && r < static_cast<int64_t>(kMaxFixGapMs)) read = r;
    }
    return std::max({stamped, read, static_cast<int64_t>(ms)});
}

std::vector<TrackStep> FixTrack::Behind(const CKvrData& newest, const CKvrData* next) const {
    std::vector<TrackStep> out;
    if (m_points.empty()) return out;
    const CKvrData& last = m_points.back().fix;
    if (last.attr != newest.attr || last.lat != newest.lat || last.lon != newest.lon) return out;
    const double nextMetres = next ? TrackMetres(newest, *next) : -1.0;
    // A whole-second link sending several fixes a second times a step by its period, though
    // refused fixes lay between: its length tells.
    const bool severalASecond = !m_fineStamps && CadenceMs() < 1000;
    for (size_t k = m_points.size() - 1; k > 0; --k) {
        // Out of a rest or across a stall the boat's way is no line of the fixes: the latency
        // moves a depth back from the fix that ended it along the velocity, if any.
        if (m_points[k].wayUnknown) {
            out.push_back({m_points[k - 1].fix, -1});
            continue;
        }
        const int64_t known = m_points[k].fromPreviousMs;
        const bool periodOnly = m_points[k].utcMs >= 0 && severalASecond;
        const int64_t measured =
            known > 0 && !periodOnly ? known : StepMs(m_points[k - 1], m_points[k], k, nextMetres);
        out.push_back({m_points[k - 1].fix, known > 0 ? std::max(known, measured) : measured});
    }
    return out;
}

namespace {
// Ticks wrap at 2^32: the signed difference is the time from one read to another.
int64_t ReadsApart(const CKvrData& a, const CKvrData& b) {
    return static_cast<int64_t>(
        static_cast<int32_t>(static_cast<uint32_t>(b.attr) - static_cast<uint32_t>(a.attr)));
}

bool ReadsPlace(const PlacementInput& in, const std::vector<const CKvrData*>& taken) {
    if (!in.readsKeepTime || in.intervalMs <= 0) return false;
    // The first right after `prev` was sent after it (the line keeps the order), `prev` read on
    // time: so was it. Two read together were handed over together. (The last read with
    // `next`, see HandedOverWithNext.)
    for (size_t i = 1; i < taken.size(); ++i)
        if (ReadsApart(*taken[i - 1], *taken[i]) < kBurstReadMs) return false;
    return true;
}
//! The sample `s` came right before `next`: a link that hands its lines over in chunks delivers
//! `next` on time with whatever it held since its last chunk, sent any time before. Its read
//! tells only that it was sent before `next`.
bool HandedOverWithNext(const PlacementInput& in, const CKvrData& s) {
    return in.next && ReadsApart(s, *in.next) < kBurstReadMs;
}
//! How long after `prev` the `i`th of the samples `taken` (of `samples`) was sent: at the time of
//! the receiver's line read right before it where that line was read on time (see TimeMark);
//! else by its order, in the middle of its share of the time between the receiver's times read
//! around it (the fixes' where none was), shared with the samples read there.
double MarkedShareMs(const PlacementInput& in, const CKvrDataArray& samples,
                     const std::vector<const CKvrData*>& taken, size_t i, int64_t pairMs) {
    // Read right after the last mark read before it, that mark read on time: sent then.
    const int64_t own = taken[i] - samples.GetData();
    const TimeMark* before = nullptr;
    for (const TimeMark& m : in.marks)
        if (m.samplesBefore <= own) before = &m;
    if (before && before->readMs >= 0 && before->sinceMs > 0 && before->sinceMs < pairMs &&
        std::llabs(before->readMs - before->sinceMs) <= kMarkReadAgreeMs) {
        const int64_t after = ReadsApart(in.prev, *taken[i]) - before->readMs;
        if (after >= 0 && after < kBurstReadMs)
            return static_cast<double>(std::min(before->sinceMs + after, pairMs));
    }
    auto window = [&](size_t k) {
        const int64_t index = taken[k] - samples.GetData();
        int64_t from = 0, to = pairMs;
        for (const TimeMark& m : in.marks) {
            if (m.sinceMs <= 0 || m.sinceMs >= pairMs) continue;
            if (m.samplesBefore <= index)
                from = std::max(from, m.sinceMs);
            else
                to = std::min(to, m.sinceMs);
        }
        // Times that contradict each other tell nothing.
        return from < to ? std::pair{from, to} : std::pair<int64_t, int64_t>{0, pairMs};
    };
    const auto shared = window(i);
    size_t rank = 0, count = 0;
    for (size_t k = 0; k < taken.size(); ++k)
        if (window(k) == shared) {
            rank += k < i;
            ++count;
        }
    return static_cast<double>(shared.first) + (static_cast<double>(rank) + 0.5) /
                                                    static_cast<double>(count) *
                                                    static_cast<double>(shared.second - shared.first);
}
} // namespace

std::vector<const CKvrData*> IntervalSamples(const CKvrData& prev, const CKvrDataArray& samples) {
    // A sample read long before `prev` is of another time: no sample of the interval.
    std::vector<const CKvrData*> taken;
    for (const CKvrData& s : samples)
        if (ReadsApart(prev, s) >= -kSampleLeadMs) taken.push_back(&s);
    return taken;
}

bool ReadsPlaceSamples(const PlacementInput& in, const CKvrDataArray& samples) {
    return ReadsPlace(in, IntervalSamples(in.prev, samples));
}

std::vector<CBvData> PlaceSamples(const PlacementInput& in, const CKvrDataArray& samples) {
    std::vector<CBvData> out;
    if (samples.empty()) return out;
    const double lat = in.next ? in.next->lat : in.prev.lat;
    const double cosLat = std::cos(Rad(lat));
    const Velocity velocity = in.velocity.value_or(Velocity{});
    const double speed = std::hypot(velocity.east, velocity.north);
    const double newestDepth = samples.back().depth;
    // The sounder's offsets: along the velocity (as a time), or across it.
    double offsetMs = 0.0;
    double northOffset = 0.0, eastOffset = 0.0; // [deg]
    if (in.useOffsets == 1) {
        const double tilt = std::tan(in.tiltDeg * kPiOffsets / 180.0);
        if (in.headingValid) {
            const double h = in.headingDeg * kPiOffsets / 180.0;
            const double along = tilt * newestDepth - in.relPosX / 100.0;
            const double across = -in.relPosY / 100.0;
            const double north = std::cos(h) * along - std::sin(h) * across;
            const double east = std::cos(h) * across + std::sin(h) * along;
            northOffset = north * 180.0 / kHalfMeridian;
            eastOffset = east * 180.0 / (cosLat * kPi * kEarthRadius);
        } else if (speed > 0) {
            offsetMs = (10.0 * in.relPosX - 1000.0 * tilt * newestDepth) / speed;
            northOffset =
                in.relPosY * velocity.east * 180.0 / (speed * kPiOffsets * 100.0 * kEarthRadius);
            eastOffset = -in.relPosY * velocity.north * 180.0 /
                         (cosLat * speed * kPiOffsets * 100.0 * kEarthRadius);
        }
    }
    const double northRate = velocity.north * 180.0 / (kHalfMeridian * 1000.0);
    const double eastRate = velocity.east * 180.0 / (cosLat * kPi * kEarthRadius * 1000.0);
    const std::vector<const CKvrData*> taken = IntervalSamples(in.prev, samples);
    const int count = static_cast<int>(taken.size());
    const bool phasePlaces = !taken.empty() && in.phaseSinceMs.size() == taken.size();
    const bool readsPlace = !phasePlaces && ReadsPlace(in, taken);
    // How long from `prev` to `next`, as the timing established it or the link's cadence.
    const int64_t pairMs = in.intervalMs > 0 ? in.intervalMs : in.untimedPairMs;
    // Without a fix after `prev`: how long [ms] the boat goes at its velocity in the way it
    // went `t` ms after `prev`, slowing as it did.
    auto aheadMs = [&](double t) {
        if (in.slowingMps2 <= 0.0 || speed <= 0.0) return t;
        const double a = in.slowingMps2;
        const double atPrev = std::max(speed - a * static_cast<double>(in.velocitySpanMs) / 2000.0,
                                       0.0);
        const double s = std::min(t / 1000.0, atPrev / a);
        return (atPrev * s - a * s * s / 2.0) / speed * 1000.0;
    };
    // Where the boat was `t` ms after `prev`: between `prev` and `next`, or before `prev` back
    // along the track, past its end along the velocity; without a fix after `prev` along the
    // velocity.
    auto wayAt = [&](double t) {
        if (t >= 0.0) {
            if (in.next)
                return TrackBetween(in.prev, *in.next,
                                    std::min(t / static_cast<double>(pairMs), 1.0));
            CKvrData p = in.prev;
            const double ahead = aheadMs(t);
            p.lat += ahead * northRate;
            p.lon += ahead * eastRate;
            return p;
        }
        CKvrData at = in.prev;
        double back = -t;
        for (const TrackStep& step : in.behind) {
            if (step.toNextMs <= 0) break; // nothing tells how long the step took
            const double stepMs = static_cast<double>(step.toNextMs);
            if (back <= stepMs) return TrackBetween(at, step.fix, back / stepMs);
            back -= stepMs;
            at = step.fix;
        }
        at.lat -= back * northRate;
        at.lon -= back * eastRate;
        return at;
    };
    for (int i = 0; i < count; ++i) {
        const CKvrData& s = *taken[i];
        CKvrData at;
        if (in.next) {
            double share = (i + 0.5) / count;
            double sinceMs = -1.0; // how long after `prev` the sample was taken, where known
            if (phasePlaces) {
                sinceMs = static_cast<double>(in.phaseSinceMs[static_cast<size_t>(i)]);
            } else if (readsPlace && HandedOverWithNext(in, s)) {
                // In the middle of its share: after the sample read before it, before `next`.
                const double from =
                    i > 0 ? std::clamp(static_cast<double>(ReadsApart(in.prev, *taken[i - 1])),
                                       0.0, static_cast<double>(in.intervalMs))
                          : 0.0;
                sinceMs = (from + static_cast<double>(in.intervalMs)) / 2.0;
            } else if (readsPlace) {
                sinceMs = std::clamp(static_cast<double>(ReadsApart(in.prev, s)), 0.0,
                                     static_cast<double>(in.intervalMs));
            } else if (pairMs > 0) {
                sinceMs = MarkedShareMs(in, samples, taken, i, pairMs);
            }
            if (sinceMs >= 0.0) {
                at = wayAt(sinceMs - in.latencyMs);
            } else {
                // Nothing tells the time: at its share between the fixes, the latency along
                // the velocity where there is one.
                at = TrackBetween(in.prev, *in.next, share);
                at.lat -= in.latencyMs * northRate;
                at.lon -= in.latencyMs * eastRate;
            }
        } else {
            // No fix after it yet: where the reads place it, as far along the velocity as its
            // read says, within the interval the next fix was due in (a read later than that
            // was late), the latency before. Else nothing tells when after the fix it was sent,
            // its time the latency before that: it lies at the fix, which every such time's way
            // from the fix before to the next passes.
            if (readsPlace)
                at = wayAt(std::clamp(static_cast<double>(ReadsApart(in.prev, s)), 0.0,
                                      static_cast<double>(in.intervalMs)) -
                           in.latencyMs);
            else
                at = in.prev;
        }
        CBvData b;
        b.lat = at.lat - offsetMs * northRate + northOffset;
        b.lon = at.lon - offsetMs * eastRate + eastOffset;
        float depth = static_cast<float>(s.depth - in.tideCorrection);
        if (depth == -1.0f) depth = -0.9999f;
        b.depth = depth;
        b.attr = s.attr;
        b.quality = in.hdop10;
        b.velEast = in.velocityNoSpeed ? 0.0f : static_cast<float>(velocity.east);
        b.velNorth = in.velocityNoSpeed ? 0.0f : static_cast<float>(velocity.north);
        if (in.headingKnown) b.heading = static_cast<float>(in.headingDeg);
        b.waterTemp = static_cast<float>(in.waterTemp);
        if (in.bottomFromSamples) {
            b.hardness = static_cast<float>(s.aux1);
            b.vegetation = static_cast<float>(s.aux2);
        }
        if (!std::isfinite(b.lat) || !std::isfinite(b.lon) || !std::isfinite(b.depth)) continue;
        out.push_back(b);
    }
    return out;
}

bool SimplifyTrack(CKvrDataArray& track, int& anchor) {
    const int count = track.GetSize();
    if (count < 4 || anchor < 0 || anchor > count - 2) return false;
    const int b = count - 2;
    const CKvrData& a = track[anchor];
    auto local = [&](const CKvrData& p, double* x, double* y) {
        coords::LatLonToLocalExact(p.lat, p.lon, a.lat, a.lon, 100.0, x, y); // centimetres
    };
    double bx, by;
    local(track[b], &bx, &by);
    const double length = std::hypot(bx, by);
    if (!(length > 0.0)) return false; // no direction to measure against
    const double ux = bx / length, uy = by / length;
    bool off = false;
    for (int i = anchor + 1; i < b && !off; ++i) {
        double x, y;
        local(track[i], &x, &y);
        off = std::fabs(x * uy - y * ux) > 100.0;
    }
    if (!off) return false;
    const int first = anchor + 1, last = count - 4;
    if (last >= first) track.erase(track.begin() + first, track.begin() + last + 1);
    ++anchor;
    return true;
}

} // namespace live
