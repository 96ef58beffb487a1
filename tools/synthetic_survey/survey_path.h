// The boat's way over a lake, driven as a surveyor drives it: from the middle of the lake out to
// the south shore, east-west transects from south to north that end where the water gets
// shallow and are joined by turns, a detour around the island, then crossing lines north-south
// over the transects and back to the middle. The speed wanders and drops in the turns; the boat
// is sampled at a fixed interval. Samples over land or water too shallow to sound are left out
// (the sounder pauses), so the times have gaps there.
#pragma once

#include "synthetic_lake.h"

#include <cstdint>
#include <vector>

namespace synthetic {

struct PathOptions {
    int lines = 10;           //!< transects across the lake
    double speed = 2.0;       //!< mean speed on the lines [m/s]
    int intervalMs = 250;     //!< time between samples
    double minDepth = 0.8;    //!< shallower samples are left out
    uint32_t seed = 1;        //!< moves each line a little to the side, varies ends and speed
    std::size_t maxCount = 0; //!< 0: one pass; else exactly this many samples (passes repeat)
};

struct PathSample {
    double lat = 0.0;
    double lon = 0.0;
    int64_t timeMs = 0; //!< since the start of the survey
};

std::vector<PathSample> SurveyPath(const SyntheticLake& lake, const PathOptions& options);

} // namespace synthetic
