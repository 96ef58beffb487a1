/*
 * Answers the geometry and depth questions behind the map commands as functions without stored
 * state. The two shift checks share one window test and differ in their units, cells for the grids
 * and pixels for the mosaic. Depth ranges come either from soundings or from a fixed table of demo
 * file endings.
 */
#include "view/map_command_rules.h"

#include "engine/coordinates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mapcmd {

CKvrData AheadCentre(const CKvrData& current, const CKvrData& previous, const CKvrData& last,
                     int gridSize) {
    // Integer arithmetic throughout: a gridSize of 561 gives 1680 / 8 = 210 metres.
    const double d = (3 * gridSize - 3) / 8;
    const double eastWest = (last.lon - previous.lon) * std::cos(last.lat * 3.1416 / 180);
    const double northSouth = last.lat - previous.lat;
    if (eastWest == 0 && northSouth == 0) return current;
    double east = 0;
    double north = 0;
    // The larger extent is the divisor, so it cannot be zero here and the other axis moves by at
    // most d. An east-west extent twice the north-south one gives d east or west and d / 2 north
    // or south; copysign keeps each direction.
    if (std::fabs(eastWest) > std::fabs(northSouth)) {
        east = std::copysign(d, eastWest);
        north = std::copysign(d * std::fabs(northSouth) / std::fabs(eastWest), northSouth);
    } else {
        north = std::copysign(d, northSouth);
        east = std::copysign(d * std::fabs(eastWest) / std::fabs(northSouth), eastWest);
    }
    CKvrData centre = coords::LocalToLatLon(current, east, north, 0);
    centre.depth = current.depth;
    return centre;
}

namespace {

//! The window tests of a shift by `shift` along an axis whose window is [first, end).
bool FitsWindow(int shift, int first, int end, int size) {
    // A positive shift is limited by the window's end, a negative one by its start. With end 501
    // the largest positive shift is 500 - 3 = 497.
    if (shift > 0) return (end - 1) - 3 >= shift;
    if (shift < 0) return size - first - 3 >= -shift;
    return true;
}

} // namespace

bool CanShiftGrid(int x, int y, int nominalSize, int gridSize, const ActiveWindow& window) {
    const int limit = nominalSize - 12;
    if (std::abs(x) > limit || std::abs(y) > limit) return false;
    return FitsWindow(x, window.firstRow, window.rowEnd, gridSize) &&
           FitsWindow(y, window.firstCol, window.colEnd, gridSize);
}

bool CanShiftMosaic(int x, int y, int k, int gridSize, const ActiveWindow& drawn) {
    // The products are formed in 64 bits and held to the limit before they are narrowed to int for
    // the window tests. With k = 4 and gridSize 561 the limit is 2232 pixels and the mosaic side
    // 2241.
    const long long limit = static_cast<long long>(k) * (gridSize - 3);
    const long long kx = static_cast<long long>(k) * x;
    const long long ky = static_cast<long long>(k) * y;
    if (std::llabs(kx) > limit || std::llabs(ky) > limit) return false;
    const int size = (gridSize - 1) * k + 1;
    return FitsWindow(static_cast<int>(kx), drawn.firstRow, drawn.rowEnd, size) &&
           FitsWindow(static_cast<int>(ky), drawn.firstCol, drawn.colEnd, size);
}

DepthRange RangeFromSoundings(double shallowest, double deepest, bool feet) {
    DepthRange r;
    if (feet) {
        r.max = static_cast<int>(std::trunc(deepest / 0.3048 + 6));
        r.min = static_cast<int>(std::trunc(shallowest / 0.3048 - 6));
    } else {
        r.max = static_cast<int>(std::trunc(deepest + 2));
        r.min = static_cast<int>(std::trunc(shallowest - 2));
    }
    // Soundings close to the surface push the minimum below zero: 0.5 m gives -1.5, truncated to
    // -1, then raised to 0.
    if (r.min < 0) r.min = 0;
    return r;
}

std::optional<DepthRange> DemoDepthRange(const QString& path, bool feet) {
    struct Demo {
        const char* ending;
        DepthRange metres;
        DepthRange inFeet;
    };
    static const Demo demos[] = {
        {"reefdemo.add", {27, 5}, {89, 19}},
        {"reckdemo.add", {76, 59}, {250, 196}},
        {"swe.add", {30, 5}, {100, 20}},
        {"us.add", {35, 5}, {110, 10}},
    };
    // Only the tail of the path is compared, so the folder does not matter. No ending in the table
    // is the tail of another, so the order of the rows has no effect.
    for (const Demo& demo : demos)
        if (path.endsWith(QLatin1String(demo.ending), Qt::CaseSensitive))
            return feet ? demo.inFeet : demo.metres;
    return std::nullopt;
}

} // namespace mapcmd
