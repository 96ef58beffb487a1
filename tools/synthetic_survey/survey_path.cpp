#include "survey_path.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace synthetic {

namespace {

constexpr double kPathPi = 3.14159265358979323846;

struct Waypoint {
    double east, north;
    double pace; //!< the boat's speed here as a share of the line speed
};

class WayBuilder {
public:
    void Add(double east, double north, double pace) { m_points.push_back({east, north, pace}); }
    //! A straight run to a point, finely divided.
    void RunTo(double east, double north, double pace) {
        const Waypoint from = m_points.empty() ? Waypoint{east, north, pace} : m_points.back();
        const int steps = std::max(
            1, static_cast<int>(std::ceil(std::hypot(east - from.east, north - from.north))));
        for (int s = 1; s <= steps; ++s)
            Add(from.east + (east - from.east) * s / steps,
                from.north + (north - from.north) * s / steps, pace);
    }
    //! A turn to a point: a curve that swings `bulge` metres out along `side` (+1 east, -1
    //! west) and comes back in to the point.
    void TurnTo(double east, double north, double side, double bulge) {
        const Waypoint a = m_points.back();
        for (int s = 1; s <= 24; ++s) {
            const double t = s / 24.0, u = 1.0 - t;
            // A cubic Bezier with both control points pushed out to the side.
            const double e = u * u * u * a.east + 3 * u * u * t * (a.east + side * bulge) +
                             3 * u * t * t * (east + side * bulge) + t * t * t * east;
            const double n = u * u * u * a.north + 3 * u * u * t * a.north + 3 * u * t * t * north +
                             t * t * t * north;
            Add(e, n, 0.65);
        }
    }
    std::vector<Waypoint>& Points() { return m_points; }

private:
    std::vector<Waypoint> m_points;
};

//! The ends of the water along the line at `north` where it is at least `depth` deep.
bool WaterSpan(const SyntheticLake& lake, double north, double depth, double* west, double* east) {
    const double half = lake.Diameter();
    bool found = false;
    for (double x = -half; x <= half; x += 0.5) {
        if (lake.DepthAtLocal(x, north) < depth) continue;
        if (!found) *west = x;
        *east = x;
        found = true;
    }
    return found;
}

//! The same north-south.
bool WaterSpanNorthSouth(const SyntheticLake& lake, double east, double depth, double* south,
                         double* north) {
    const double half = lake.Diameter();
    bool found = false;
    for (double y = -half; y <= half; y += 0.5) {
        if (lake.DepthAtLocal(east, y) < depth) continue;
        if (!found) *south = y;
        *north = y;
        found = true;
    }
    return found;
}

//! Moves the points that come too close to land off it, out from the land's middle: the boat
//! keeps its distance from the island.
void KeepOffLand(const SyntheticLake& lake, std::vector<Waypoint>& points) {
    const std::vector<LocalPoint> island = lake.IslandShore(2.0);
    double ce = 0.0, cn = 0.0;
    for (const LocalPoint& p : island) {
        ce += p.east;
        cn += p.north;
    }
    ce /= static_cast<double>(island.size());
    cn /= static_cast<double>(island.size());
    double reach = 0.0;
    for (const LocalPoint& p : island)
        reach = std::max(reach, std::hypot(p.east - ce, p.north - cn));
    const double keep = reach + 0.04 * lake.Diameter() / 2.0;
    for (Waypoint& w : points) {
        const double d = std::hypot(w.east - ce, w.north - cn);
        if (d >= keep || d == 0.0) continue;
        w.east = ce + (w.east - ce) * keep / d;
        w.north = cn + (w.north - cn) * keep / d;
        w.pace = std::min(w.pace, 0.8);
    }
}

//! One pass as a polyline in local metres, finely spaced.
std::vector<Waypoint> PassOutline(const SyntheticLake& lake, const PathOptions& o) {
    const double radius = lake.Diameter() / 2.0;
    std::mt19937 random(o.seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    double south = 0.0, north = 0.0;
    WaterSpanNorthSouth(lake, 0.0, 0.5, &south, &north);
    const double spacing = (north - south) / (o.lines + 1);

    WayBuilder way;
    way.Add(0.0, 0.0, 0.9); // the middle of the lake: the boat starts here
    bool eastward = true;
    bool first = true;
    for (int line = 0; line < o.lines; ++line) {
        const double y = south + spacing * (line + 1) + 0.12 * spacing * unit(random);
        double west = 0.0, east = 0.0;
        // The ends: where the water is 1.2 to 1.6 m deep.
        const double endDepth = 1.4 + 0.2 * unit(random);
        if (!WaterSpan(lake, y, endDepth, &west, &east)) continue;
        const double from = eastward ? west : east, to = eastward ? east : west;
        if (first) {
            way.RunTo(from, y, 1.1);
            first = false;
        } else {
            way.TurnTo(from, y, eastward ? -1.0 : 1.0, 0.45 * spacing);
        }
        way.RunTo(to, y, 1.0);
        eastward = !eastward;
    }
    // Crossing lines over the transects, then back to the middle.
    const double crossings[] = {-0.45 * radius, 0.12 * radius};
    bool southward = true;
    for (const double x : crossings) {
        double s = 0.0, n = 0.0;
        if (!WaterSpanNorthSouth(lake, x, 1.3, &s, &n)) continue;
        const double from = southward ? n : s, to = southward ? s : n;
        way.RunTo(x, from, 1.2);
        way.RunTo(x, to, 1.0);
        southward = !southward;
    }
    way.RunTo(0.0, 0.0, 0.9);
    KeepOffLand(lake, way.Points());
    return way.Points();
}

//! The speed wanders slowly around the pace of the way.
double Speed(const PathOptions& o, double pace, double seconds, double phase) {
    return o.speed * pace *
           (1.0 + 0.15 * std::sin(2.0 * kPathPi * seconds / 95.0 + phase) +
            0.06 * std::sin(2.0 * kPathPi * seconds / 17.0 + 2.0 * phase));
}

} // namespace

std::vector<PathSample> SurveyPath(const SyntheticLake& lake, const PathOptions& o) {
    std::vector<PathSample> samples;
    int64_t time = 0;
    for (uint32_t pass = 0;; ++pass) {
        PathOptions passOptions = o;
        passOptions.seed = o.seed + pass;
        const std::vector<Waypoint> outline = PassOutline(lake, passOptions);
        const double phase = 0.7 * (o.seed + pass);
        double carried = 0.0; // distance along the current segment to the next sample
        for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
            const Waypoint a = outline[i], b = outline[i + 1];
            const double length = std::hypot(b.east - a.east, b.north - a.north);
            double at = carried;
            while (at < length) {
                const double f = at / length;
                PathSample s;
                lake.FromLocal(a.east + f * (b.east - a.east), a.north + f * (b.north - a.north),
                               &s.lat, &s.lon);
                s.timeMs = time;
                time += o.intervalMs;
                at += Speed(o, a.pace, static_cast<double>(s.timeMs) / 1000.0, phase) *
                      o.intervalMs / 1000.0;
                if (lake.DepthAt(s.lat, s.lon) < o.minDepth) continue;
                samples.push_back(s);
                if (o.maxCount != 0 && samples.size() == o.maxCount) return samples;
            }
            carried = at - length;
        }
        if (o.maxCount == 0 || samples.empty()) return samples;
    }
}

} // namespace synthetic
