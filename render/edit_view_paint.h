// The sounding editor's painting as a pure function over its inputs: the north-up plan of a
// document's soundings (and of other files' soundings and lines) around a centre, the edit
// point, track, grid, waypoints, the sounder panel, the colour legend and the read-outs, drawn
// into one client-size image that is copied to the target once. The editor's OnDraw fills the
// inputs from its members and takes the results back.
#pragma once

#include "app/records.h"
#include "platform/dc.h"
#include "platform/types.h"
#include "render/color_scale.h"

#include <QImage>
#include <QString>

class CBkgMap;
class CDataBase;
class CWaypoints;

namespace editpaint {

//! Read-outs of a sounding: [0] latitude, [1] longitude, [2] "HDOP %.1f", [3] the depth
//! ("%.1fm", "%.1fft", or "-1" for none).
struct Readouts {
    QString texts[4];
};
Readouts SoundingReadouts(const CBvData& sounding, bool metricDepth);

struct PlanInput {
    int clientWidth = 0;
    int clientHeight = 0;
    // Plan geometry of this paint.
    int planWidth = 0;
    int planHeight = 0;
    double pixelsPerMetre = 2.0;
    CKvrData planTopLeft;
    CKvrData centre;
    int zoomStep = 60;
    // What is drawn.
    const CBvDataArray* soundings = nullptr;         //!< the document's
    QString documentPath;                            //!< left out of the index tracks
    const CBvDataResArray* otherSoundings = nullptr; //!< other files' soundings
    const CBvDataLev1Array* lines = nullptr;         //!< other files' lines
    const CArray<int>* lineStarts = nullptr;         //!< their segment boundaries
    const CKvrDataArray* trackLog = nullptr;
    CKvrData lastPosition;
    CKvrData gridOrigin;
    bool editMode = false;
    int editIndex = -1;
    Readouts readouts; //!< of the edit point, shown in edit mode
    // Settings and layers.
    int minDepth = 0;
    int maxDepth = 30;
    bool metricDepth = true;
    int unitsDistance = 0;
    bool largeScale = false;
    int displayLayer = 0; //!< legend colours: 0 depth, 1 and 2 bottom type
    bool sounderView = false;
    bool showTrack = false;
    bool showCfiTracks = false;
    bool showShoreLine = false;
    bool showGrid = false;
    bool showWaypoints = false;
    bool showScale = false;
    bool chartIndexActive = false;
    // Pointer read-out.
    bool hoverShown = false;
    bool freeCentre = false; //!< the plan is centred on the panned free centre
    IntPoint mouse;
    // Engines and resources (the pointers may be null where their layer is off).
    CDataBase* chartIndex = nullptr;
    CWaypoints* waypoints = nullptr;
    CBkgMap* backgroundMap = nullptr;
    const CColorScale* depthColors = nullptr;
    const CColorScale* bottomColors = nullptr;
    CFont* largeFont = nullptr;
    CFont* mediumFont = nullptr;
    const QImage* iconStrip = nullptr;
    const QImage* bottomPattern = nullptr;
    COLORREF panelColour = RGB(0, 0, 0);
    COLORREF panelTextColour = RGB(255, 255, 255);
};

struct PlanResult {
    bool legendDrawn = false;
    int scaleBarLeft = 0;
    int scaleBarRight = 0;
    int scaleBarY = 0;
    IntRect legendBox;
    QString gridPane;     //!< status pane 1: the grid's spacing, empty with the grid off
    QString positionPane; //!< status pane 2: latitude, longitude and HDOP
    QString message;      //!< a background-map error to show after the paint, or empty
};

//! Paints the plan into a client-size image and copies it to `target` at (0, 0).
PlanResult PaintPlan(CDC& target, const PlanInput& in);

} // namespace editpaint
