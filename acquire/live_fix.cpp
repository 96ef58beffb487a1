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

std::vector<CBvData> PlaceSamples(const PlacementInput& in, const CKvrDataArray& samples) {
    std::vector<CBvData> out;
    if (samples.empty()) return out;
    const double lat = in.next ? in.next->lat : in.prev.lat;
    const double cosLat = std::cos(Rad(lat));
    const Velocity velocity = in.velocity.value_or(Velocity{});
    const double speed = std::hypot(velocity.east, velocity.north);
    const double newestDepth = samples.back().depth;
    double latency = in.velocity ? in.latencyMs : 0.0;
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
            latency += (10.0 * in.relPosX - 1000.0 * tilt * newestDepth) / speed;
            northOffset =
                in.relPosY * velocity.east * 180.0 / (speed * kPiOffsets * 100.0 * kEarthRadius);
            eastOffset = -in.relPosY * velocity.north * 180.0 /
                         (cosLat * speed * kPiOffsets * 100.0 * kEarthRadius);
        }
    }
    const double northRate = velocity.north * 180.0 / (kHalfMeridian * 1000.0);
    const double eastRate = velocity.east * 180.0 / (cosLat * kPi * kEarthRadius * 1000.0);
    // Ticks wrap at 2^32: the signed difference is the time from one read to another.
    auto readsApart = [](const CKvrData& a, const CKvrData& b) {
        return static_cast<int64_t>(
            static_cast<int32_t>(static_cast<uint32_t>(b.attr) - static_cast<uint32_t>(a.attr)));
    };
    // A sample read long before `prev` is of another time: no sample of the interval.
    std::vector<const CKvrData*> taken;
    for (const CKvrData& s : samples)
        if (readsApart(in.prev, s) >= -kSampleLeadMs) taken.push_back(&s);
    const int count = static_cast<int>(taken.size());
    // The reads place the samples only where every line of the interval was read apart.
    bool readsPlace = in.readsKeepTime && in.intervalMs > 0;
    const CKvrData* before = &in.prev;
    for (int i = 0; i < count && readsPlace; ++i) {
        // The first right after `prev` was sent after it (the line keeps the order), and
        // `prev` was read on time: so was it.
        if (i > 0 && readsApart(*before, *taken[i]) < kBurstReadMs) readsPlace = false;
        before = taken[i];
    }
    if (in.next && readsApart(*before, *in.next) < kBurstReadMs) readsPlace = false;
    for (int i = 0; i < count; ++i) {
        const CKvrData& s = *taken[i];
        double baseLat = in.prev.lat, baseLon = in.prev.lon;
        double sinceMs = 0.0; // how long after `prev` the sample was taken, where known
        if (in.next) {
            double share = (i + 0.5) / count;
            if (readsPlace) {
                sinceMs = std::clamp(static_cast<double>(readsApart(in.prev, s)), 0.0,
                                     static_cast<double>(in.intervalMs));
                share = sinceMs / static_cast<double>(in.intervalMs);
            }
            baseLat += share * (in.next->lat - in.prev.lat);
            baseLon += share * (in.next->lon - in.prev.lon);
        } else if (readsPlace && in.velocity) {
            // No fix after it yet: along the velocity, as far as its read says, within the
            // interval the next fix was due in (a read later than that was late).
            sinceMs = std::clamp(static_cast<double>(readsApart(in.prev, s)), 0.0,
                                 static_cast<double>(in.intervalMs));
            baseLat += sinceMs * northRate;
            baseLon += sinceMs * eastRate;
        }
        CBvData b;
        b.lat = baseLat - latency * northRate + northOffset;
        b.lon = baseLon - latency * eastRate + eastOffset;
        float depth = static_cast<float>(s.depth - in.tideCorrection);
        if (depth == -1.0f) depth = -0.9999f;
        b.depth = depth;
        b.attr = s.attr;
        b.quality = in.hdop10;
        b.velEast = static_cast<float>(velocity.east);
        b.velNorth = static_cast<float>(velocity.north);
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
