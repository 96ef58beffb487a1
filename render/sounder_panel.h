// The Sounder View panel (a sounder-style depth profile of the latest soundings beside the
// chart) and the two opacity sliders, as pure drawing over a CDC with every input passed in,
// so that the chart view and the sounding editor share them.
#pragma once

#include "app/records.h"
#include "engine/map_grid.h"
#include "platform/dc.h"
#include "platform/types.h"
#include "render/color_scale.h"

#include <QImage>
#include <vector>

namespace sounder {

//! Most profile points drawn.
constexpr int kMaxProfilePoints = 995;

//! Horizontal extent of the profile in metres: (2 zoom) / 3, at most 160.
int ProfileExtent(int zoomStep);

struct PanelInput {
    IntRect panel; //!< P: the panel rectangle in the client area
    int zoomStep = 60;
    int minDepth = 0; //!< depth range shown (display units)
    int maxDepth = 30;
    bool metric = true; //!< depths in metres, else feet
    double tide = 0.0;  //!< correction added to every depth [m]
    const CBvData* records = nullptr;
    int endIndex = -1; //!< the profile ends (on the right) at this record
    // Map depths along the track (all optional).
    const CMapGrid* depthGrid = nullptr;
    CKvrData origin;
    const CColorScale* depthColours = nullptr;
    COLORREF background = RGB(0, 0, 0); //!< the application look's panel colours
    COLORREF text = RGB(255, 255, 255);
    const QImage* pattern = nullptr; //!< the measured bottom's 8 x 8 pattern
};

struct ProfilePoint {
    IntPoint at;
    int mapDepth = -1; //!< map depth [cm] under the record, -1 none
};

//! The profile from the end record back along the track: at most kMaxProfilePoints points, the
//! last moved to the plot's left end when the track runs past it. Empty when there is no profile
//! (fewer than two records, no extent or an empty depth range).
std::vector<ProfilePoint> ProfileWalk(const PanelInput& in);

//! The map depth [cm] of the cell under a record, -1 outside the grid.
int MapDepthAt(const CMapGrid& grid, const CKvrData& origin, double lat, double lon);

//! Draws the panel: background, water, axes, labels, profile and map-depth marks. An empty
//! depth range (maximum not above the minimum) draws the panel, axes and labels only.
void DrawPanel(CDC& dc, const PanelInput& in);

//! The opacity sliders of a paint.
struct SliderInput {
    bool view3D = false;
    int mosaicState = 0;
    int displayLayer = 0;
    bool mosaicLayering = false;
    bool btLayering = false;
    bool soundingsPresent = false;
    int chartHeight = 0;
    int chartAlpha = 255;
    int layerAlpha = 255;
};
struct SliderLayout {
    bool leftShown = false;
    bool rightShown = false;
    int centre = 0;   //!< H / 2
    int length = 0;   //!< H / 4
    int leftKnob = 0; //!< knob centre y
    int rightKnob = 0;
};
//! In 3D nothing is shown (the geometry is left at zero).
SliderLayout LayoutSliders(const SliderInput& in);
//! Knob offset below the track top: length (255 - alpha) / 255.
int KnobOffset(int length, int alpha);
//! One slider at track x from the icon strip (track pieces at x 54, ball at 0, triangle at 24).
void DrawSlider(CDC& dc, const QImage& icons, int x, int chartHeight, int alpha);

} // namespace sounder
