// The geometry of the autopilot track: bearings, the ray crossing, resampling, smoothing, loop
// removal and the sideways offset.
#include "scenovar/scene/Isotrace.h"

#include "scenovar/scene/geometry.h"

#include <algorithm>
#include <cmath>

namespace scenovar {

namespace {

// Shapes the autopilot track with plane geometry on (x, y) points and keeps no state between
// calls. OffsetPath is the chain: it moves a contour sideways corner by corner, hands the result
// to RemovePathLoops and finally smooths it in place with SmoothPath. RemovePathLoops finds
// self-crossings by shooting a ray along each segment with SegmentRayIntersect. ResamplePolyline
// stands apart from that chain and spaces points by straight distance, not by length along the
// line.
constexpr double kPiD = 3.14159265358979323846;
constexpr double kAngleTolerance = 0.0000001;
constexpr double kOnRayTolerance = 0.0001;
constexpr double kLoopMinimum = 0.000001;
constexpr double kDropBelow = 0.2;

double Distance(dvec2 a, dvec2 b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// -pi..pi
double Signed(double angle) {
    // fmod leaves a value within one turn either way, so a single correction is enough: 340
    // degrees becomes -20.
    double a = std::fmod(angle, 2.0 * kPiD);
    if (a > kPiD) a -= 2.0 * kPiD;
    if (a < -kPiD) a += 2.0 * kPiD;
    return a;
}

dvec2 Along(dvec2 p, double angle, double distance) {
    return dvec2{p.x + distance * std::cos(angle), p.y + distance * std::sin(angle)};
}

int Sign(double v) {
    return v > 0.0 ? 1 : v < 0.0 ? -1 : 0;
}

} // namespace

double BearingRadians(double ax, double ay, double bx, double by) {
    return NormalizeAngle(std::atan2(by - ay, bx - ax));
}

int BearingDegrees(double ax, double ay, double bx, double by) {
    return RoundHalfAway(BearingRadians(ax, ay, bx, by) * 180.0 / kPiD);
}

bool SegmentRayIntersect(dvec2 o, double bearing, dvec2 a, dvec2 b, double* distance,
                         dvec2* point) {
    const double dx = std::cos(bearing), dy = std::sin(bearing);
    const double sx = b.x - a.x, sy = b.y - a.y;
    const double length = std::hypot(sx, sy);
    const double denom = dx * sy - dy * sx;
    // Divided by the length, denom is the sine of the angle between ray and segment, so the
    // tolerance means the same for short and long segments.
    if (length == 0.0 || std::fabs(denom / length) < kAngleTolerance) {
        // Parallel or collinear: only the segment's end lying on the ray counts.
        const double along = (b.x - o.x) * dx + (b.y - o.y) * dy;
        const double across = std::fabs((b.x - o.x) * dy - (b.y - o.y) * dx);
        if (along < 0.0 || across > kOnRayTolerance) return false;
        *distance = along;
        *point = b;
        return true;
    }
    // Solves o + t * d = a + u * s with cross products. Since d has length 1, t is already a
    // distance; u is the fraction of the way from a to b.
    const double ax = a.x - o.x, ay = a.y - o.y;
    const double t = (ax * sy - ay * sx) / denom;
    const double u = (ax * dy - ay * dx) / denom;
    if (t < 0.0 || u < -kAngleTolerance || u > 1.0 + kAngleTolerance) return false;
    *distance = t;
    *point = dvec2{o.x + t * dx, o.y + t * dy};
    return true;
}

std::vector<dvec2> ResamplePolyline(const std::vector<dvec2>& points, int maximum, double spacing) {
    std::vector<dvec2> out;
    if (points.empty() || maximum < 1) return out;
    out.push_back(points[0]);
    if (!(spacing > 0.0)) {
        // Without a spacing every point is a track point.
        for (size_t j = 1; j < points.size() && out.size() < size_t(maximum); ++j)
            out.push_back(points[j]);
        return out;
    }
    dvec2 last = points[0];
    dvec2 previous = points[0];
    // Straight distance from the last placed point to `previous`, where the current segment
    // begins; it stays below the spacing.
    double carried = 0.0;
    size_t j = 1;
    while (j < points.size()) {
        const dvec2 p = points[j];
        const double d = Distance(last, p);
        if (d >= spacing) {
            if (out.size() >= size_t(maximum)) {
                // A further point is due but there is no room, so the last slot is given up to
                // make the output end where the input ends.
                out.back() = points.back();
                break;
            }
            const double segment = Distance(previous, p);
            // Interpolates between the distances at both ends of the segment. For (0,0), (4,0),
            // (16,0) and spacing 10: carried 4, d 16, segment 12, so t is 6 and the point lands on
            // (10,0). j stays put, so a long segment can yield several points.
            const double t = (spacing - carried) / (d - carried) * segment;
            const double f = segment > 0.0 ? t / segment : 0.0;
            const dvec2 placed{previous.x + (p.x - previous.x) * f,
                               previous.y + (p.y - previous.y) * f};
            out.push_back(placed);
            last = placed;
            previous = placed;
            carried = 0.0;
        } else {
            carried = d;
            previous = p;
            ++j;
        }
    }
    return out;
}

void SmoothPath(std::vector<dvec2>& path, int level) {
    const size_t n = path.size();
    if (level <= 0 || n < 3) return;
    // The means read this untouched copy; reading `path` would feed already smoothed points into
    // their neighbours.
    const std::vector<dvec2> p = path;
    auto mean = [&](size_t i, size_t half) {
        dvec2 s{0.0, 0.0};
        for (size_t k = i - half; k <= i + half; ++k) {
            s.x += p[k].x;
            s.y += p[k].y;
        }
        const double count = double(2 * half + 1);
        return dvec2{s.x / count, s.y / count};
    };
    for (size_t i = 1; i + 1 < n; ++i) {
        const bool wide = level >= 2 && i >= 2 && i + 2 < n;
        path[i] = mean(i, wide ? 2 : 1);
    }
}

std::vector<dvec2> RemovePathLoops(const std::vector<dvec2>& path, int window) {
    const int n = static_cast<int>(path.size());
    if (window <= 2 || n - 1 < 4) return path;
    std::vector<dvec2> out;
    const size_t limit = size_t(2 * n);
    dvec2 current = path[0];
    out.push_back(current);
    int segment = 0; // from path[segment] to path[segment + 1]
    while (segment < n - 1 && out.size() < limit) {
        const dvec2 end = path[size_t(segment) + 1];
        const double reach = Distance(current, end);
        const double bearing = std::atan2(end.y - current.y, end.x - current.x);
        double best = reach;
        int crossed = -1;
        dvec2 at{};
        // The next segment shares its start with this one's end and would always touch it, so the
        // search begins two segments on.
        for (int k = segment + 2; k <= std::min(segment + window, n - 2); ++k) {
            double t = 0.0;
            dvec2 q{};
            if (!SegmentRayIntersect(current, bearing, path[size_t(k)], path[size_t(k) + 1], &t,
                                     &q))
                continue;
            // The lower bound ignores a crossing at the current point itself, where the walk has
            // just turned off; among the rest the nearest wins.
            if (t > kLoopMinimum && t < best) {
                best = t;
                crossed = k;
                at = q;
            }
        }
        if (reach > 0.0 && crossed >= 0) {
            // The loop between here and the crossing is cut: go on along the crossed segment.
            current = at;
            out.push_back(current);
            // If segment 3 meets segment 7, points 4 to 7 are dropped and the walk heads for point
            // 8.
            segment = crossed;
            continue;
        }
        current = end;
        out.push_back(current);
        ++segment;
    }
    if (out.size() >= limit) out.back() = path.back();
    return out;
}

std::vector<dvec2> OffsetPath(const std::vector<dvec2>& points, double offset, int loopWindow,
                              int smoothing) {
    const size_t n = points.size();
    std::vector<dvec2> out;
    if (n == 0) return out;
    if (n == 1 || offset == 0.0) {
        // A single point has no direction: its offset path is the point itself.
        out = points;
    } else {
        // Two end points plus at most three for each of the n - 2 inner points.
        const size_t limit = 3 * n - 4;
        auto add = [&](dvec2 q) {
            if (!out.empty() && std::fabs(q.x - out.back().x) < kDropBelow &&
                std::fabs(q.y - out.back().y) < kDropBelow)
                return;
            if (out.size() < limit) out.push_back(q);
        };
        const double right = -kPiD / 2.0;
        double in = std::atan2(points[1].y - points[0].y, points[1].x - points[0].x);
        add(Along(points[0], in + right, offset));
        for (size_t i = 1; i + 1 < n; ++i) {
            in = std::atan2(points[i].y - points[i - 1].y, points[i].x - points[i - 1].x);
            const double outgoing =
                std::atan2(points[i + 1].y - points[i].y, points[i + 1].x - points[i].x);
            const double turn = Signed(outgoing - in);
            const double half = (kPiD + turn) / 2.0;
            // The bisector points to the left of travel: going straight it is the incoming
            // direction plus 90 degrees. A positive offset therefore goes along it with a minus
            // sign.
            const double bisector = in + half;
            if (Sign(turn) == Sign(offset)) {
                // The path turns away from the offset side, so the outer corner is rounded by
                // three points, each the offset away from the original point.
                add(Along(points[i], in + right, offset));
                add(Along(points[i], bisector, -offset));
                add(Along(points[i], outgoing + right, offset));
            } else {
                const double s = std::sin(half);
                double d = s != 0.0 ? offset / s : offset;
                if (std::fabs(d) > std::fabs(offset)) d = offset;
                add(Along(points[i], bisector, -d));
            }
        }
        const double last =
            std::atan2(points[n - 1].y - points[n - 2].y, points[n - 1].x - points[n - 2].x);
        add(Along(points[n - 1], last + right, offset));
    }
    // Loops go first; smoothing before that would blend their points into the track.
    out = RemovePathLoops(out, loopWindow);
    SmoothPath(out, smoothing);
    return out;
}

} // namespace scenovar
