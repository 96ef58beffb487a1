/*
 * Steps along the chart's zoom ladder, picks the rung that fits a window or a background-map
 * scale, and converts a rung to a tile scale. The functions keep no state. Both fits send values
 * above 1000 to 1500 or 3000 and otherwise double up from 15.
 */
#include "view/zoom_ladder.h"

#include <cmath>

namespace zoom {

namespace {

//! The last rungs of the fits: at or above 960 the fits stop at 960.
int CapFit(int step) {
    // Doubling from 15 passes from 960 to 1920, which is no rung; a FitToWindow value of 961 to
    // 1000 gets there and is brought back to 960.
    return step >= 960 ? 960 : step;
}

} // namespace

int NextStep(int step, bool zoomIn, bool mosaicShown, int k) {
    int index = -1;
    for (int i = 0; i < static_cast<int>(kLadder.size()); ++i)
        if (kLadder[i] == step) index = i;
    if (index < 0) return step;
    if (!zoomIn) return index + 1 < static_cast<int>(kLadder.size()) ? kLadder[index + 1] : step;
    if (step == 15) return mosaicShown && k >= 8 ? 8 : step;
    if (step == 8) return mosaicShown && k >= 9 ? 4 : step;
    return index > 0 ? kLadder[index - 1] : step;
}

double NextTileZoom(double scale, bool zoomIn) {
    if (zoomIn) return scale > 7 ? scale / 2 : scale;
    return scale < 20000 ? scale * 2 : scale;
}

int FitToWindow(int nominalSize, int clientWidth, int clientHeight) {
    int a = clientWidth < clientHeight ? clientWidth : clientHeight;
    if (a < 100) a = 100;
    // 2000 m over a 600-pixel side gives 400, which the doubling below raises to 480.
    const int b = static_cast<int>(static_cast<double>(nominalSize) / a * 120);
    if (b > 2000) return 3000;
    if (b > 1000) return 1500;
    if (b <= 15) return 15;
    int c = 15;
    while (c < b) c *= 2;
    return CapFit(c);
}

int FitToBackground(double groundScale, unsigned viewWidth, unsigned viewHeight, int gridSize) {
    const unsigned p = viewWidth < viewHeight ? viewWidth : viewHeight;
    double g = groundScale;
    const double d = std::trunc(g * p);
    const double c = static_cast<double>(gridSize) + 1000;
    // With g = 5, p = 800 and a 2000 m grid, the 4000 m span is cut to 3000 m and g becomes 3.75.
    if (d > c) g = g * c / d;
    const double f = std::trunc(g * 120);
    if (f > 2000) return 3000;
    if (f > 1000) return 1500;
    if (f <= 22) return 15;
    int step = 15;
    do {
        // The midpoint 1.5 * step decides between two rungs: 90 stays at 60, while 100 goes on to
        // 120.
        step *= 2;
    } while (3 * step / 2 < f);
    return CapFit(step);
}

double TileZoomScale(int zoomStep, double latitude) {
    const double b = (zoomStep / 120.0) / std::cos(latitude * 3.1416 / 180);
    if (b <= 2) return 2;
    for (double scale = 4; scale <= 16384; scale *= 2)
        if (scale >= b) return scale;
    return 32768;
}

} // namespace zoom
