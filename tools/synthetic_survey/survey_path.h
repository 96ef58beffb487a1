// The boat's way over a lake: parallel east-west lines from south to north joined by half-circle
// turns, at a steady speed, sampled at a fixed interval. Samples over land or water too shallow
// to sound are left out (the sounder pauses), so the times have gaps there.
#pragma once

#include "synthetic_lake.h"

#include <cstdint>
#include <vector>

namespace synthetic {

struct PathOptions {
    int lines = 12;           //!< survey lines across the lake
    double speed = 2.0;       //!< m/s
    int intervalMs = 250;     //!< time between samples
    double minDepth = 0.8;    //!< shallower samples are left out
    uint32_t seed = 1;        //!< moves each line a little to the side
    std::size_t maxCount = 0; //!< 0: one pass; else exactly this many samples (passes repeat)
};

struct PathSample {
    double lat = 0.0;
    double lon = 0.0;
    int64_t timeMs = 0; //!< since the start of the survey
};

std::vector<PathSample> SurveyPath(const SyntheticLake& lake, const PathOptions& options);

} // namespace synthetic
