// The legend band's arithmetic for the map image and the 3D snapshot: the legend scale, the
// band, the colour boxes, the depth numbers, the scale bar's length and text, and the name box.
#pragma once

#include "platform/types.h"

#include <QString>
#include <optional>
#include <vector>

namespace mapimagelegend {

//! The legend scale k: W / 1000, at least 1.
int LegendScale(int width);
//! Top of the white band: H - 50 k - 20.
int BandTop(int height, int k);
//! The band's middle line yc: H - 25 k - 20.
int MiddleLine(int height, int k);
//! Top u of the colour boxes: yc - 15 k.
int BoxTop(int height, int k);

//! One filled box of the colour bar and the colour class it shows.
struct ColourBox {
    IntRect rect;
    int colourClass = 0;
};
//! The colour bar: 20 boxes and a strip of class 19, or in the contour-line mode 11 narrow bars
//! of the even classes 0..20.
std::vector<ColourBox> ColourBoxes(int x0, int u, int k, bool contourLineMode);

//! The three numbers under the colour bar: minimum, middle, maximum (with the unit unless a
//! bottom-type layer is shown).
struct DepthNumbers {
    QString low, middle, high;
};
DepthNumbers RangeNumbers(int minDepth, int maxDepth, bool metres, bool bottomLayer);

//! The scale bar: its length in metres and its text.
struct ScaleBar {
    int metres = 0;
    QString text;
};
//! The bar for a map `widthMetres` wide: metric 5..500 m, then 1-2-5 steps of 1000 m upwards;
//! in feet 5..500 ft, 608 ft (0.1 nm) and 1216 ft, then 1-2-5 steps of 0.5 nm upwards, shown
//! in nautical miles. The bar is about a fifth of the width.
ScaleBar ScaleBarFor(int widthMetres, bool metric);

//! What one legend band shows and where: the map image's or the 3D snapshot's.
struct LegendBand {
    int width = 0, height = 0; //!< the image's W and H
    int x0 = 5;                //!< the legend's left offset
    int right = 0;             //!< the name box's right edge R
    bool legend = true;        //!< the band; without it only the credit line is drawn
    bool colourBar = true;     //!< the colour bar with its ticks and numbers
    bool contourLineBars = false;   //!< 11 narrow bars instead of 20 boxes
    std::optional<ScaleBar> scaleBar; //!< map image only
    int pixelsPerMetre = 1;           //!< the scale bar's b
    QString areaText;                 //!< 3D snapshot only: "Mapped area:..."
    QString mapName;
};

//! The name box's width bw: the wider of the two texts plus 10 k.
int NameBoxWidth(int nameWidth, int creditWidth, int k);

//! The point size k * 10 at 96 dpi as a negative (character) font height.
int PointFontHeight(int k);

//! The credit line under the map name.
QString CreditText();

} // namespace mapimagelegend
