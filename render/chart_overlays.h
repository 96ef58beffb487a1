// The arithmetic of the chart's vector overlays as pure functions: which records carry a
// temperature dot, the footprint circle, the boat, chevron and north-arrow vertices, track
// breaks, line styles, the distance-grid spacing and its text, grid and lattice positions, the
// map frame, depth-label format and placement, and the waypoint marks and text boxes. The chart
// view's paint steps (render/view_overlays.cpp, render/view_grids_marks.cpp) feed them the
// view's values and draw what they return.
//
// Arithmetic as the drawing has always done it: (int) truncates toward zero, rnd(v) is
// trunc(v + 0.5), pi is 3.14 for the symbols and 3.1415 for label angles, fmod keeps the sign.
#pragma once

#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/types.h"

#include <QString>
#include <array>
#include <vector>

namespace overlay {

// ---- Water-temperature dots --------------------------------------------------------------

//! Indexes of the records that get a dot: every 5th up to 5000 records; beyond that a coarser
//! step below a split point and every 5th from it to the end.
std::vector<int> TemperatureDotRecords(int count);
//! Dot radius: 3 trunc(s), at least 6 pixels.
int TemperatureDotRadius(double scale);

// ---- Sonar footprint ---------------------------------------------------------------------

//! rnd(tan(beam x 3.14 / 360) x depth x s).
int FootprintRadius(int beamWidthDeg, double depth, double scale);

struct FootprintOffsetInput {
    double depth = 0.0;       //!< metres
    int tiltDeg = 0;          //!< Tilt, in degrees
    int relPosX = 0;          //!< centimetres ahead
    int relPosY = 0;          //!< centimetres to the side
    int latencyMs = 0;        //!< Latency
    double headingDeg = 0.0;  //!< sensor heading when used, else the course
    double velocityNorth = 0; //!< m/s
    double velocityEast = 0;
    bool courseUp = false;
    int rotation = 0; //!< course-up angle in whole degrees
};
//! Pixel shift of the footprint's centre (x right, y down) for the transducer offsets.
IntPoint FootprintShift(const FootprintOffsetInput& in, double scale);

// ---- Boat, chevron, north arrow ----------------------------------------------------------

struct Segment {
    IntPoint from;
    IntPoint to;
    friend bool operator==(const Segment&, const Segment&) = default;
};

//! The X drawn without a fix or in edit mode.
std::array<Segment, 2> BoatCross(IntPoint p);
//! The hull outline at heading `angleDeg`: bow, four corners, bow again.
std::array<IntPoint, 6> HullOutline(IntPoint p, double angleDeg);
//! The course chevron: (x, y), left wing, tip (index 2), right wing, (x, y).
std::array<IntPoint, 5> CourseChevron(IntPoint p, double angleDeg);
//! End of a heading or course vector: (x + trunc(4 Z s sn), y - trunc(4 Z s cs)).
IntPoint VectorEnd(IntPoint p, double angleDeg, int zoomStep, double scale);
//! The chevron's angle: the course north-up; course-up, the course less the rotation while
//! panned and 0 (straight up) while not.
double ChevronAngle(double headingDeg, bool courseUp, bool panned, int rotation);
//! The side-scan swath line through p: half length rnd(range x 1.1 x s) along the ping heading.
Segment SwathLine(IntPoint p, double rangeMetres, double pingHeadingDeg, double scale);

struct NorthArrow {
    std::array<IntPoint, 3> red;   //!< P, Q, north tip
    std::array<IntPoint, 3> black; //!< P, Q, south tip
};
//! The north arrow at the top left, turned by `angleDeg`.
NorthArrow NorthArrowAt(double angleDeg);

// ---- Tracks and lines ----------------------------------------------------------------------

struct PathPoint {
    IntPoint p;
    bool draw = false; //!< line from the previous point; false: move there
    friend bool operator==(const PathPoint&, const PathPoint&) = default;
};
//! A sampled track: each point is joined to the one before when its offset from it (in
//! `offsets`, at scale s) is at most `maxJump` pixels on both axes; otherwise the line starts
//! again there. offsets[i] is point i's offset from point i - 1 (offsets[0] unused).
std::vector<PathPoint> TrackPath(const std::vector<IntPoint>& points,
                                 const std::vector<IntPoint>& offsets, int maxJump = 100);

struct PenSpec {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = RGB(0, 0, 0);
    friend bool operator==(const PenSpec&, const PenSpec&) = default;
};
//! Pen of shore and marker line style 0 (solid 2 px, blue over a background map, else
//! black), 1 (dashed) or 2 (dash-dot).
PenSpec LineStylePen(int style, bool backgroundOn);
//! Whether the first record of a document makes it a line: quality 1001..1006 and attribute
//! below 3, both taken unsigned.
bool DocumentIsLine(int32_t quality, int32_t attr);
//! Lines of quality 1003, 1004 and 1006 are closed back to their first point.
bool LineIsClosed(int32_t quality);

// ---- Distance grid -------------------------------------------------------------------------

struct GridSpacing {
    double metres = 0.0; //!< d
    int feet = 0;        //!< F, for units 2 and 3
};
//! Spacing of the distance grid at a zoom step for UnitsDistance 0..3.
GridSpacing DistanceGridSpacing(int zoomStep, int unitsDistance);
//! The status-bar text of the grid, e.g. "Grid 40m", "Grid 1.08nm", "Grid 480ft".
QString DistanceGridText(int zoomStep, int unitsDistance);
//! Positions (int)(i step + rem + 0.5) of n lines, rem = (int)(fmod(originPixel, step) + 0.5).
std::vector<int> GridLinePositions(double originPixel, double step, int n);
//! Line count north-up: the larger of (int)(extent / d + 0.5) + 1 over the two extents.
int GridLineCount(double extentX, double extentY, double spacing);

// ---- Survey grid ---------------------------------------------------------------------------

//! Lattice spacing in metres: 10 metric; in feet 4.625 at zoom 60, else 9.
double SurveySpacing(bool metric, int zoomStep);
//! Lattice point next to the window centre in pixels from the grid origin, given the centre's
//! pixel offset from the origin and the lattice angle's cosine and sine.
IntPoint SurveyAnchor(IntPoint centreFromOrigin, double c, double sn, double scale, double spacing);
struct SurveyLines {
    int half = 0;             //!< (3 max(W, H)) / 4
    std::vector<int> offsets; //!< ti of each of the 2m + 2 lines in each direction
};
//! Offsets of the lattice lines from the anchor; `noHalf` leaves out the 0.5 (course-up at
//! zoom 60).
SurveyLines SurveyLineOffsets(int width, int height, double scale, double spacing, bool noHalf);

// ---- Map frame and drag indicator ----------------------------------------------------------

//! Half side in pixels of the map frame: (int)(h s + 0.5 s), h = (nominal - 1) / 2.
int MapFrameHalfSide(int nominalSize, double scale);
//! Half side in metres of the course-up map frame: (nominal - 1) / 2.
int MapFrameHalfMetres(int nominalSize);
//! Half side in pixels of the drag indicator's 3D-area square.
int DragSquareHalfSide(int nominalSize, int res3D, double scale);
//! The closed square path around c: (c - r, c - r), clockwise, back to the start.
std::array<IntPoint, 5> SquarePath(IntPoint c, int r);

// ---- Depth labels --------------------------------------------------------------------------

//! Whether labels are whole numbers: automatic interval when the range is a multiple of 10;
//! fixed intervals always, except setting 1 in metres.
bool DepthLabelsWhole(int intervalSetting, int minDepth, int maxDepth, bool metricDepth);
//! "%d" of (int)(value + 0.5), or "%.1f" of the value.
QString DepthLabelText(double value, bool whole);
//! Font height: 20 below zoom 30, 16 below 60, else 12.
int DepthLabelHeight(int zoomStep);
//! Every k-th label: 1 up to zoom 100, 2 up to 200, else 4.
int DepthLabelStep(int zoomStep);
//! Labels are drawn at zooms below 480.
bool DepthLabelsAtZoom(int zoomStep);
//! Inside [0, W] x [0, H], edges included.
bool LabelOnScreen(IntPoint p, int width, int height);
//! Where the turned text starts so that it is centred on p; angle in tenths of a degree.
IntPoint DepthLabelOrigin(IntPoint p, double angleTenths, IntSize extent, int height);

// ---- Waypoints -----------------------------------------------------------------------------

//! Text box of a name-only waypoint, centred on p with a 2-pixel margin.
IntRect NameOnlyBox(IntPoint p, IntSize text);
//! Text box of the name beside an icon (set 1..5), a flag (set 0, number 0) or another symbol.
IntRect NameBesideMark(IntPoint p, int iconSet, int iconNumber);
//! The flag symbol's path, pole and pennant included.
std::vector<IntPoint> FlagPath(IntPoint p);
//! The bold cross: three vertical and three horizontal strokes.
std::array<Segment, 6> BoldCross(IntPoint p);
//! The double diamond: two closed paths of five points each.
std::array<std::array<IntPoint, 5>, 2> DoubleDiamond(IntPoint p);
//! Where the picked-waypoint triangle goes: just left of the point.
IntPoint PickedMarkAt(IntPoint p);

struct PixelCorners {
    IntPoint northWest; //!< pixel offset from the corner's origin
    IntPoint southEast;
    bool fromCentre = false; //!< offsets are from the window centre, else from pixel (0, 0)
};
//! The corners of the waypoint collect: 21 pixels beyond the drawing area north-up; course-up
//! a square of half side (3 max(W, H)) / 4 around the centre.
PixelCorners WaypointCollectCorners(int width, int height, bool courseUp);

// ---- Measurement ---------------------------------------------------------------------------

//! The start marker: the diamond's five points.
std::array<IntPoint, 5> MeasureDiamond(IntPoint p);
//! The start marker's two strokes, horizontal then vertical.
std::array<Segment, 2> MeasureStrokes(IntPoint p);

} // namespace overlay
