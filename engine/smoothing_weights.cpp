#include "engine/smoothing_weights.h"

#include <cmath>

namespace filterkernels {

int BuildSmoothingWeights(int smoothFast, std::span<int32_t, SMOOTH_WEIGHT_COUNT> weights) {
    if (smoothFast == 0) {
        // About 818526 / (1 + d^4), d in cells: nearly only the closest cells count.
        for (int i = 0; i < SMOOTH_WEIGHT_COUNT; ++i)
            weights[static_cast<std::size_t>(i)] = 127690156 / (i * i + 156);
        return 2;
    }

    // Flat up to about one cell, linear to 3 cells, then 1/d^2 to 10 cells and 1/d^4 beyond.
    // The ranges do not quite meet at 1250; kept so, every map depends on these numbers.
    const double g = 12769156.0;
    const double f = 1.4233333333333331; // 4.27 / 3
    for (int i = 0; i < SMOOTH_WEIGHT_COUNT; ++i) {
        double w;
        if (i <= 12)
            w = (5.0 - std::sqrt(104.0) * f / 10.0) * g;
        else if (i <= 112)
            w = (5.0 - std::sqrt(8.0 * i) * f / 10.0) * g;
        else if (i <= 1249)
            w = 82.824 / i * g;
        else
            w = 103750.0 / (i * i) * g;
        weights[static_cast<std::size_t>(i)] = static_cast<int32_t>(w);
    }
    return 3;
}

} // namespace filterkernels
