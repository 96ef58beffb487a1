#include "survey_path.h"

#include <cmath>
#include <random>

namespace synthetic {

namespace {

struct Local {
    double east, north;
};

//! One pass: the lines and turns as a polyline in local metres, finely spaced.
std::vector<Local> PassOutline(const SyntheticLake& lake, const PathOptions& o) {
    const double radius = lake.Diameter() / 2.0;
    const double spacing = lake.Diameter() / (o.lines + 1);
    std::mt19937 random(o.seed);
    std::uniform_real_distribution<double> jitter(-0.1 * spacing, 0.1 * spacing);
    std::vector<Local> outline;
    constexpr double kPi = 3.14159265358979323846;
    for (int line = 0; line < o.lines; ++line) {
        const double north = -radius + spacing * (line + 1) + jitter(random);
        const bool eastward = line % 2 == 0;
        const double from = eastward ? -radius : radius;
        const double to = -from;
        const int steps = static_cast<int>(std::ceil(std::fabs(to - from)));
        for (int s = 0; s <= steps; ++s) outline.push_back({from + (to - from) * s / steps, north});
        if (line + 1 == o.lines) break;
        // The turn to the next line: a half circle beyond the line's end.
        const double nextNorth = -radius + spacing * (line + 2);
        const double r = (nextNorth - north) / 2.0, cn = north + r;
        for (int s = 1; s < 16; ++s) {
            const double a = -kPi / 2 + kPi * s / 16;
            const double e = to + (eastward ? 1.0 : -1.0) * r * std::cos(a);
            outline.push_back({e, cn + r * std::sin(a)});
        }
    }
    return outline;
}

} // namespace

std::vector<PathSample> SurveyPath(const SyntheticLake& lake, const PathOptions& o) {
    std::vector<PathSample> samples;
    const double step = o.speed * o.intervalMs / 1000.0;
    int64_t time = 0;
    for (uint32_t pass = 0;; ++pass) {
        PathOptions passOptions = o;
        passOptions.seed = o.seed + pass;
        const std::vector<Local> outline = PassOutline(lake, passOptions);
        double carried = 0.0; // distance along the current segment to the next sample
        for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
            const Local a = outline[i], b = outline[i + 1];
            const double length = std::hypot(b.east - a.east, b.north - a.north);
            double at = carried;
            for (; at < length; at += step) {
                const double f = at / length;
                PathSample s;
                lake.FromLocal(a.east + f * (b.east - a.east), a.north + f * (b.north - a.north),
                               &s.lat, &s.lon);
                s.timeMs = time;
                time += o.intervalMs;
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
