// Small map tools around the map jobs, as pure functions over explicit grids: the sounding dots
// of the quick plots, the in-place grid and mosaic shifts, the value range of a layer, the area
// and volume report, the pick in the perspective view and the track log's simplification.
#pragma once

#include "app/records.h"
#include "engine/active_window.h"
#include "engine/map_grid.h"
#include "engine/map_image.h"
#include "platform/types.h"
#include "render/color_scale.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace maptools {

// --- Sounding dots -----------------------------------------------------------------------------

//! What the quick plots read besides the records.
struct PlotInputs {
    CKvrData origin;                     //!< m_origin, the grid centre
    int gridSize = 0;                    //!< N
    int margin = 30;                     //!< m_gridMargin
    int metricDepth = 1;                 //!< depths in metres (0 feet)
    int minDepth = 0;                    //!< MinDepth, display unit
    int maxDepth = 30;                   //!< MaxDepth, display unit
    int tideMode = 0;                    //!< tide correction mode; 1 or more adds tideValue
    double tideValue = 0.0;              //!< correction in force [m]
    const CColorScale* colors = nullptr; //!< the depth colour table
    const CMapGrid* depthGrid = nullptr; //!< tested by the gap plot
};

//! The local position of (lat, lon) from `origin` in whole metres, the same as
//! coords::LatLonToLocal at scale 1 but in double precision: its error (far below 1e-6 m) could
//! change the rounding only for a value that close to a half, which is converted the exact way.
//! `cosine`, when given, replaces the cosine of the latitude (see NearCosine).
class NearCosine;
IntPoint LocalMetres(double lat, double lon, const CKvrData& origin,
                     const NearCosine* cosine = nullptr);

//! The cosine of a latitude (degrees, as the conversions take them) near a reference latitude, by
//! the angle-sum rule with short series: within 0.01 rad its error is a few units in the last
//! place, far from it std::cos is taken.
class NearCosine {
public:
    explicit NearCosine(double lat0);
    double operator()(double lat) const;

private:
    double m_a0, m_c0, m_s0;
};

//! Paints a 3 x 3 dot in the depth class colour for every area sounding and then every document
//! sounding strictly within h = (N - 1) / 2 metres of the origin on both axes, then the white
//! margin strips. `gapsOnly` plots only where the depth grid holds exactly -1 (no clearing);
//! otherwise the bitmap is filled white first.
void PlotSoundings(const mapimage::ImageTarget& target, const PlotInputs& in,
                   const CBvDataResArray& area, const CBvDataArray* document, bool gapsOnly);

// --- Shifts and range ----------------------------------------------------------------------------

//! Moves the content of `grid` in place so that cell (a, b) takes (a + di, b + dj), -1 where that
//! lies outside. Rows are visited in the order that reads each source before it is overwritten.
void ShiftGrid(CMapGrid& grid, int di, int dj);

//! Sets the first and last `margin` rows and columns to -1.
void ClearMargin(CMapGrid& grid, int margin);

//! Moves the mosaic canvas (M rows of at least M bytes) by (dr, dc) canvas pixels in place.
//! `drawn`, the window that may hold drawn pixels (rows the first index, exclusive ends), moves
//! by (-dr, -dc), clamped to [0, M], and becomes the empty window (M, 0, M, 0) when nothing of it
//! stays; inside it pixel (a, b) takes (a + dr, b + dc), the rest of the canvas is cleared.
void ShiftMosaic(std::vector<std::vector<uint8_t>>& rows, int dr, int dc, ActiveWindow& drawn);

//! The colour range of a bottom-type layer from its data in `window`: false when no cell holds
//! data or all hold one value; else min and max in whole units (value / 100 rounded, min at
//! least 0, max at least min + 1).
bool FindLayerRange(const CMapGrid& grid, const ActiveWindow& window, int* rangeMin, int* rangeMax);

// --- Area and volume -----------------------------------------------------------------------------

//! The text of "Get Area/Volume" over every cell of `depth` (margins included). `tilt` above 2000
//! and below 3000 selects the report below the depth tilt - 2000 (display unit).
QString AreaVolumeReport(const CMapGrid& depth, int tilt, int metricDepth, int metricLengths);

// --- Pick in the perspective view ------------------------------------------------------------

//! The parameters the last perspective rendering left.
struct TiltedView {
    CKvrData camera; //!< m_camera3D: position, attr eye height, quality range, aux1/aux2 cos/sin
                     //!< of the heading, depth the sine of the tilt
    int32_t midDepth = 0;  //!< m_midDepth3D: the ray's depth at the start cell [cm]
    int32_t depthSpan = 0; //!< m_midAboveMin3D: the depth the ray covers over the march [cm]
    int zoom = 60;         //!< m_zoomStep
    int clientWidth = 0;
    int clientHeight = 0;
    CKvrData origin; //!< m_origin
};

//! Casts the ray of client point (x, y) over `depth`; true with the hit in *pick (position and
//! depth in metres), false when the view is nearly straight from above (tilt sine 0.2 or less),
//! nothing is hit within the view range, or straight down onto an empty cell.
bool PickTiltedPosition(const CMapGrid& depth, const TiltedView& view, int x, int y,
                        CKvrData* pick);

// --- Track log -------------------------------------------------------------------------------

//! Appends the soundings' positions to `track` (expected empty), collapsing straight runs: a run
//! ends when one of its points lies more than 1 m from the chord between the anchor and the
//! newest point. Returns the index of the last anchor (0 with fewer than 3 soundings, which add
//! nothing).
int RebuildTrackLog(const CBvDataArray& soundings, CKvrDataArray& track);

} // namespace maptools
