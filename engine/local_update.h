// The local map update: re-grids a small window around the current position from the soundings
// within 40 m of it and blends the result into the depth map, then updates the bottom-type maps
// in the same window. The soundings are gathered when the job starts (GatherLocalSets, on the
// user-interface thread, which owns the document); the update itself (RunLocalUpdate) runs on
// the map worker and writes the view's grids over its window under the view lock.
#pragma once

#include "app/records.h"
#include "engine/active_window.h"
#include "engine/map_grid.h"
#include "engine/smoothing_weights.h"
#include "platform/recursive_lock.h"
#include "platform/types.h"

#include <array>
#include <cstdint>
#include <vector>

namespace localupdate {

//! The radius of the near set in decimetres.
constexpr int kNearRadius = 400;

struct Settings {
    CKvrData origin;        //!< m_origin, the grid centre
    CKvrData current;       //!< m_currentPos, the update's centre
    int gridSize = 0;       //!< N
    int margin = 30;        //!< m_gridMargin
    int smoothRadius = 3;   //!< R
    int coneAngle = 15;     //!< LoobW, degrees
    int maxDepth = 30;      //!< MaxDepth, taken as metres
    int preFilter = 0;      //!< PreFilter
    int useShoreLine = 0;   //!< UseShoreLine
    int tideMode = 0;       //!< 1 or more: soundings get tideValue added (0 when negative)
    double tideValue = 0.0; //!< correction in force [m]
};

//! A point of the near set: position relative to the origin in decimetres, depth in metres,
//! hardness and vegetation (-1 when absent; lines carry none).
struct NearPoint {
    IntPoint xy;
    double depth = 0.0;
    double hardness = -1.0;
    double vegetation = -1.0;
};

struct Sets {
    std::vector<NearPoint> near;
    std::vector<IntPoint> beamXY; //!< beam set (PreFilter only), relative to the origin
    std::vector<double> beamDepth;
};

//! The beam reach Rb in decimetres: 10 tan(LoobW / 2) MaxDepth + 400.
double BeamReach(int coneAngle, int maxDepth);

//! Gathers the near set (and with PreFilter the beam set) from the document, the area soundings
//! and, with UseShoreLine, the shore lines (quality of the first record below 1005, records of
//! depth -1 skipped), in that order.
void GatherLocalSets(const CBvDataArray* document, const CBvDataResArray& area,
                     const CBvDataLev1Array& lines, const CArray<int>& lineStarts,
                     const Settings& s, Sets* sets);

//! The cone prefilter of the near depths against the beam set.
void ConePrefilter(Sets& sets, int coneAngle);

//! The grids the update writes (the view's).
struct Grids {
    CMapGrid* depth = nullptr;
    CMapGrid* work = nullptr;
    CMapGrid* hardness = nullptr;
    CMapGrid* vegetation = nullptr;
};

//! What an update did.
struct Outcome {
    ActiveWindow window;     //!< the window re-gridded (clipped to the active window)
    bool hardness = false;   //!< hardness was gridded (the hardness map is now valid)
    bool vegetation = false; //!< vegetation was gridded
};

//! Steps 2 and 5 to 10 of the update over the view's grids: with `reset` the three grids are
//! emptied and the active window starts empty; then the window around the current position,
//! gridding, the blend into the depth map and the bottom types. `active` grows to contain the
//! window. Every write to the grids and to `active` happens under `lock` (when given); reads of
//! the grids do not take it (nothing else writes them while a job runs).
Outcome RunLocalUpdate(const Sets& sets, const Settings& s, const Grids& grids,
                       ActiveWindow& active, const std::array<int32_t, 11300>& weights, bool reset,
                       platform::RecursiveLock* lock);

} // namespace localupdate
