// The distance-weight table of the smoothing kernels and the gridding of bottom types.
// Entry i belongs to the squared distance 8i dm^2: a neighbour a rows and b columns away uses
// entry (a*a + b*b) * 100 / 8.
#pragma once

#include <cstdint>
#include <span>

namespace filterkernels {

//! Number of entries of the weight table (squared distances up to about 30 m).
constexpr int SMOOTH_WEIGHT_COUNT = 11300;

//! The weight table as the kernels read it.
using SmoothWeightsView = std::span<const int32_t, SMOOTH_WEIGHT_COUNT>;

//! Index of the weight of a neighbour a rows and b columns away.
constexpr int SmoothWeightIndex(int a, int b) {
    return (a * a + b * b) * 100 / 8;
}

//! Fills `weights` for the `SmoothFast` setting (0: the fast, steep table; any other value: the
//! smooth table) and returns the half width of the smoothing windows that goes with it (2 or 3).
int BuildSmoothingWeights(int smoothFast, std::span<int32_t, SMOOTH_WEIGHT_COUNT> weights);

} // namespace filterkernels
