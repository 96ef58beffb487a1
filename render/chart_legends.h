// The chart's colour legends: the depth and bottom-type colour bars with their ticks and value
// read-outs, the water-temperature bar, and the rules that choose them. Pure drawing over a CDC
// with every input passed in, so the chart view and the sounding editor draw the same legends.
#pragma once

#include "platform/dc.h"
#include "platform/types.h"
#include "render/color_scale.h"

#include <QString>
#include <array>
#include <vector>

namespace legend {

//! Where a colour legend stands.
enum class Placement {
    Left,  //!< depth legend: bottom left (normal), centred under the chart or in its left half
    Right, //!< bottom-type legend: bottom right (normal), centred or in the right half (large)
};

struct ColourLegend {
    const CColorScale* table = nullptr;
    int low = 0;    //!< lower end of the range (display units)
    int high = 0;   //!< upper end
    QString unit;   //!< the upper read-out's unit symbol (uilang::UnitSymbol), empty for none
    int width = 0;  //!< W, the chart width
    int height = 0; //!< H, the chart height
    bool large = false;
    Placement placement = Placement::Left;
    bool paired = false;      //!< large layout: the other legend shares the chart width
    int lift = 0;             //!< raised by this many pixels (the replay bar under the chart)
    bool contourMode = false; //!< 11 narrow swatches of the even entries
};

//! The read-outs' positions a legend publishes for the mouse wheel, and its box.
struct LegendResult {
    int minX = 0;
    int maxX = 0;
    int y = 0;
    IntRect box; //!< the filled box with its outline (right and bottom exclusive)
};

//! Text of a value k / 5 of the range past `low`, or the middle of the normal layout: "%d" when
//! whole, else "%.1f".
QString MiddleReadout(int low, int high);
//! The read-outs of a layout, left to right: three (normal) or six (large), the last with `unit`.
std::vector<QString> Readouts(int low, int high, const QString& unit, bool large);

//! Base line, swatch width, box and bar start of a large legend.
struct LargeGeometry {
    int base = 0;     //!< B
    int swatch = 0;   //!< s
    int boxWidth = 0; //!< L
    int left = 0;
    int right = 0;
    int x0 = 0; //!< bar start
};
LargeGeometry LargeLayout(const ColourLegend& in);

//! Draws a colour legend with the DC's current pen and font (the large layout selects its own
//! "Arial" 28 bold and restores the font); the text background ends white.
LegendResult DrawColourLegend(CDC& dc, const ColourLegend& in);

//! The water-temperature legend: bar of `table` (entry 0, the warm end, at the top), the unit
//! (degree sign and F or C) and the tracked range's bounds.
void DrawWaterTempLegend(CDC& dc, const CColorScale& table, int chartHeight, bool fahrenheit,
                         int rangeHigh, int rangeLow);

//! Which colour legends a paint shows (only asked while the Scale layer is on).
struct LegendChoice {
    bool depth = false;         //!< the depth legend is drawn
    bool depthStores = false;   //!< it publishes the read-out positions
    bool bottomType = false;    //!< the bottom-type legend is drawn (it always publishes)
    bool depthContour = false;  //!< contour mode of the depth legend
    bool bottomContour = false; //!< contour mode of the bottom-type legend
};
struct LegendState {
    int displayLayer = 0; //!< 0 depth, 1 hardness, 2 vegetation, 3 roughness
    bool btLayering = false;
    bool view3D = false;
    int mosaicState = 0;
    bool leftSliderShown = false;
    bool isoLines2D = false;
    bool showMap = false;
    bool mapExists = false;
};
LegendChoice ChooseLegends(const LegendState& s);

} // namespace legend
