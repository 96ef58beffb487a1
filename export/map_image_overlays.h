// The map image's overlay arithmetic: the white margin, the marker-line pen, the coordinate
// grid (step, line positions, label texts and boxes), the depth-label text and its placement,
// and the track's gap test. Pure functions; the view's drawing pass calls them.
#pragma once

#include "platform/dc.h"
#include "platform/types.h"

#include <QString>
#include <vector>

namespace mapimageoverlays {

//! Thickness of the white margin at each edge: 5 b - (shorePen + 1) / 2 - 2 (0 or less: none).
int MarginThickness(int b, int shorePen);

//! Width of the solid marker-line pen of the width entry: 0 -> 1, 1 -> 2, 2 -> 3, 3 -> 5, else 1.
int MarkerPenWidth(int entry);

//! Grid step in minutes of arc for a value v of half a span in minutes:
//! 0.01, 0.02, 0.05, 0.1, 0.2, 0.5 or 1.
double GridLadder(double v);
//! Grid step in minutes of the separation entry (0 Auto: from the image's corners in degrees).
double GridStepMinutes(int separation, double north, double south, double east, double west);
//! The grid lines' positions in degrees from `low` up to (not including) `high`, `step` minutes
//! apart, starting at the step's multiple at or below `low` (one step further when `low` > 0).
std::vector<double> GridLines(double low, double high, double stepMinutes);

//! "N 57° 03.60'" / "S ..." of a latitude in degrees.
QString LatitudeLabel(double latitude);
//! "E011° 30.00'" / "W..." of a longitude in degrees.
QString LongitudeLabel(double longitude);
//! The box a latitude label of extent `t` is drawn in beside the line's west end `p`.
IntRect LatitudeLabelBox(IntPoint p, IntSize t);
//! The box a longitude label of extent `t` is drawn centred in below the line's north end `p`.
IntRect LongitudeLabelBox(IntPoint p, IntSize t);
//! `box` moved the least way into an image of `width` x `height` pixels, so that a label near
//! an edge is shown whole, not cut (a box wider or taller than the image starts at its edge).
IntRect MovedInside(IntRect box, int width, int height);

//! A grid or depth label's font cell height in pixels: trunc(b size 1.6).
int LabelFontHeight(int b, int size);

//! The depth label's text of the label format: 1 "%.1f", 2 "%.2f", else the rounded whole.
QString DepthLabelText(double depth, int format);

//! Where a depth label is drawn (left-baseline reference point), and its box when boxed.
struct DepthLabelPlacement {
    IntPoint reference;
    IntRect box;
};
//! The label at pixel `p` with angle `angleTenths` (used when `slanted`), text extent `t`,
//! font height `fontHeight` and scale `b`.
DepthLabelPlacement PlaceDepthLabel(IntPoint p, double angleTenths, bool slanted, IntSize t,
                                    int fontHeight, int b);
//! Whether a depth label is drawn boxed and centred: horizontal labels when the tilt setting
//! asks for it, or when drawing it plainly failed.
bool DepthLabelBoxed(int tilt, bool slanted, bool plainDrawFailed);

//! The track's gap test: a record more than 100 m east-west or north-south from the one before.
bool TrackGap(double dxMetres, double dyMetres);

} // namespace mapimageoverlays
