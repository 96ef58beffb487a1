#include "scenovar/scene/BRV3dDisplayProfile.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace scenovar {

namespace {

constexpr ProfileAxisRow kDistanceRows[] = {{50, 6}, {100, 11}, {200, 11}, {500, 6}, {1000, 11}};
constexpr ProfileAxisRow kDepthRows[] = {{20, 5},   {25, 6},   {40, 5},  {50, 6},
                                         {100, 11}, {200, 11}, {500, 6}, {1000, 11}};

template <size_t N>
ProfileAxisRow RowFor(const ProfileAxisRow (&rows)[N], double value) {
    for (const ProfileAxisRow& r : rows)
        if (r.maximum >= value) return r;
    return rows[N - 1];
}

} // namespace

ProfilePlot ProfilePlotRect(int width, int height) {
    const double w = 2.0 * (width / 2), h = 2.0 * (height / 2);
    return {0.04 * w, 0.96 * w, 0.15 * h, 0.92 * h};
}

ProfileAxisRow ProfileDistanceRow(double length) {
    return RowFor(kDistanceRows, length);
}

ProfileAxisRow ProfileDepthRow(double depth) {
    return RowFor(kDepthRows, depth);
}

std::vector<ProfileTick> ProfileDistanceTicks(const ProfilePlot& p, double length) {
    const ProfileAxisRow row = ProfileDistanceRow(length);
    const int step = row.maximum / (row.ticks - 1);
    std::vector<ProfileTick> ticks;
    for (int j = 0; j < row.ticks; ++j)
        ticks.push_back(
            {static_cast<int>(std::trunc(p.left + j * (p.right - p.left) / (row.ticks - 1))),
             j * step});
    return ticks;
}

std::vector<ProfileTick> ProfileDepthTicks(const ProfilePlot& p, double depth) {
    const ProfileAxisRow row = ProfileDepthRow(depth);
    const int step = row.maximum / (row.ticks - 1);
    std::vector<ProfileTick> ticks;
    for (int j = 0; j < row.ticks; ++j)
        ticks.push_back(
            {static_cast<int>(std::trunc(p.top - j * (p.top - p.bottom) / (row.ticks - 1))),
             j * step});
    return ticks;
}

int ProfileSampleClass(double z, double hazardDepth, double highlightFrom, double highlightTo) {
    if (z < 0) return 2;
    if (z <= hazardDepth) return 0;
    if (highlightFrom <= z && z <= highlightTo) return 1;
    return 2;
}

void ProfileSamplePoint(const ProfilePlot& p, double length, double depth, double d, double z,
                        double* x, double* y) {
    const double k = (p.top - p.bottom) / ProfileDepthRow(depth).maximum;
    *x = p.left + d * (p.right - p.left) / length;
    *y = std::max(p.bottom, p.top - z * k);
}

} // namespace scenovar
