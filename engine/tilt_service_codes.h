// The general setting `Tilt` is the transducer tilt in degrees, but certain values are service
// codes that switch on special behaviour. Every code lives in this one table so that no two
// features claim the same value; add new codes here and nowhere else.
#pragma once

namespace tilt {

enum class Service {
    ContourTolerance,  //!< contour simplification tolerance
    KeepNegativeDepth, //!< text import keeps negative depths
    MapSizeReserved,   //!< old grid-size codes; select nothing, kept free so they mean nothing else
    ZeroCellCleanup,   //!< shoreline mask: early (first) or late (second) zero-cell clean-up
    StageTiming,       //!< map generation: time after extrapolation, total time, stage report
    MapSize,           //!< large map sizes 6001, 7001, 8001, 9001, 10001
    OutlierTest,       //!< shallow-outlier test, the k-th value of the range giving k
    AreaThreshold,     //!< threshold mode of the area and volume report
    // Maintenance tasks run by Move min depth up (engine/tilt_maintenance.h).
    RemoveBrokenPositions, //!< removes soundings at latitude 0 or not finite
    CharacterRows,         //!< lists the program font's characters in rows of ten
    MapDrop,               //!< lowers every map cell by 20 m, then the normal step
    CharacterTable,        //!< the program font's characters 120 to 259 in one table
    HiddenIndexContours,   //!< map image over a bottom-type layer: the depth grid's index contours
    BoxedDepthLabels,      //!< map image: horizontal depth labels drawn boxed and centred
};

struct CodeRange {
    int first;
    int last; //!< inclusive
    Service service;
};

inline constexpr CodeRange kServiceCodes[] = {
    {100, 300, Service::ContourTolerance},  {506, 510, Service::MapSizeReserved},
    {917, 917, Service::KeepNegativeDepth}, {921, 922, Service::ZeroCellCleanup},
    {931, 933, Service::StageTiming},       {941, 945, Service::MapSize},
    {951, 959, Service::OutlierTest},       {2001, 2999, Service::AreaThreshold},
    {318, 318, Service::RemoveBrokenPositions}, {472, 472, Service::CharacterRows},
    {846, 846, Service::MapDrop},               {871, 871, Service::CharacterTable},
    {852, 852, Service::HiddenIndexContours},   {713, 713, Service::BoxedDepthLabels},
};

//! The code range that holds value, or null when value is an ordinary tilt.
constexpr const CodeRange* Find(int value) {
    for (const CodeRange& r : kServiceCodes)
        if (value >= r.first && value <= r.last) return &r;
    return nullptr;
}

//! True when value is a code of the service; *index (when given) is its position in the range.
constexpr bool Is(int value, Service service, int* index = nullptr) {
    const CodeRange* r = Find(value);
    if (!r || r->service != service) return false;
    if (index) *index = value - r->first;
    return true;
}

} // namespace tilt
