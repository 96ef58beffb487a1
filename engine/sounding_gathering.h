// The first stages of a gridding job: gathering the soundings of the open document and of the
// area around the map centre into the job's point list, and the optional prefilters that drop
// soundings outside the depth range, thin straight runs of the track, reject soundings far
// shallower than their surroundings and correct every sounding for the sounder's beam width.
//
// Pure functions over explicit inputs; the chart view's members (engine/view_gathering.cpp)
// pass its records, settings and grids in. Positions are whole decimetres relative to the map
// centre (x east, y south), depths metres.
#pragma once

#include "app/records.h"
#include "engine/map_grid.h"
#include "platform/types.h"

#include <vector>

namespace gathering {

//! The job's point list: positions and their depths, always of the same length.
struct PointList {
    std::vector<IntPoint> xy;
    std::vector<double> depth;

    int Size() const { return static_cast<int>(xy.size()); }
    void Add(IntPoint p, double d) {
        xy.push_back(p);
        depth.push_back(d);
    }
    void Clear() {
        xy.clear();
        depth.clear();
    }
};

//! Depth written into a point that the thinning drops, until the list is compacted.
constexpr double kDropMarker = -1.0e30;

//! Soundings at this count or more are thinned before the cone prefilter, fewer after it.
constexpr int kDecimateFirstCount = 100000;

//! Radius in metres of the sounder's footprint at the larger of `maxDepth` and 200 m:
//! trunc(sin((coneAngle div 2) x 3.14 / 180) x max(maxDepth, 200)).
int FootprintRadius(int coneAngle, int maxDepth);

//! A square around a position, tested in degrees (strictly inside).
struct GatherBox {
    double lat0 = 0.0, lon0 = 0.0;
    double dlat = 0.0, dlon = 0.0;
    bool Contains(double lat, double lon) const {
        const double a = lat - lat0, b = lon - lon0;
        return a > -dlat && a < dlat && b > -dlon && b < dlon;
    }
};

//! The square of half side `halfSideMetres` around `origin`.
GatherBox MakeGatherBox(const CKvrData& origin, int halfSideMetres);

//! Whether a document's records count: at least 2, and not a marker line (first quality 1005
//! or 1006).
bool DocumentContributes(const CBvDataArray* document);

//! The view's settings that the gathering and the prefilters read.
struct GatherSettings {
    CKvrData origin;         //!< m_origin, the map centre
    int gridSize = 0;        //!< m_gridSize (N)
    int coneAngle = 15;      //!< LoobW, degrees
    int maxDepth = 30;       //!< MaxDepth, display unit
    int minDepth = 0;        //!< MinDepth, display unit
    int metricDepth = 1;     //!< 1 metres, 0 feet
    int mapRangeLimit = 0;   //!< MapRangeLimit
    int mapDecimate = 0;     //!< MapDecimate
    int preFilter = 0;       //!< PreFilter (the cone prefilter)
    int tilt = 0;            //!< Tilt (its outlier-test service codes)
    int tideMode = 0;        //!< 0: no tide correction
    double tideOffset = 0.0; //!< added to every depth while tideMode is 1 or more
};

//! The local positions (decimetres from `origin`) of the area's records inside the gathering
//! square `box`, in record order: the bottom-type gridding takes them instead of converting the
//! same records again.
struct AreaPositions {
    GatherBox box;
    CKvrData origin;
    std::vector<IntPoint> xy;
};

//! Empties `points` and fills it with the records of the document (when it contributes) and of
//! the area, in order, that lie inside the gathering square (half side 40 + (N - 1) / 2 + the
//! footprint radius, in metres). Depths get the tide offset; a negative result becomes 0. With
//! `areaPositions`, the positions of the area's records are also kept there.
void GatherSoundings(const CBvDataArray* document, const CBvDataResArray& area,
                     const GatherSettings& settings, PointList* points,
                     AreaPositions* areaPositions = nullptr);

//! Removes the points deeper than maxDepth or shallower than minDepth (feet converted when
//! metricDepth is 0); a depth equal to either stays.
void ApplyRangeLimit(PointList& points, int maxDepth, int minDepth, int metricDepth);

//! Thins straight, evenly sloping runs of the track to one point per 10 m; a run ends at a jump
//! of more than 10 m, at a point more than 0.5 m shallower than the straight depth line, or at a
//! point more than 0.5 m off the straight line. The list is then compacted.
void DecimateTrack(PointList& points);

//! The outlier test with k from 1 to 9: a coarse surface of the deepest sounding every 5 cells,
//! filled in, and every point shallower than k tenths of it removed. Uses both grids as scratch
//! (N x N, centre cell at the map centre) and leaves the coarse surface in `depth`.
void RejectShallowOutliers(PointList& points, int k, CMapGrid& work, CMapGrid& depth);

//! Raises each depth to the largest candidate 2 D - sqrt(D^2 + d^2 / 100) of the soundings
//! (depth D, d decimetres away) whose beam footprint reaches it, within tiles of 150 m widened
//! by the footprint margin.
void ConePrefilter(PointList& points, int coneAngle, int maxDepth);

//! The prefilters in the job's order: range limit; thinning when the list holds
//! kDecimateFirstCount points or more; outlier test; cone prefilter; thinning when the list
//! held fewer. `work` and `depth` are scratch for the outlier test.
void Prefilter(PointList& points, const GatherSettings& settings, CMapGrid& work, CMapGrid& depth);

} // namespace gathering
