// The chart painting's frame as pure functions over explicit inputs: the geometry of one paint,
// the per-paint surfaces, the preparation of the two layer bitmaps, and the completion (night
// colours, composition over the background map, the Flankview replay bar). The chart view's
// OnDraw (render/view_paint.cpp) fills the inputs from its members and calls these.
#pragma once

#include "app/records.h"
#include "platform/dc.h"
#include "platform/types.h"

#include <QImage>
#include <QString>
#include <cstdint>

class CBkgMap;

namespace render {

//! Scale of a zoom step: s = 120 / z pixels per metre. Zoom steps below 15 are raised to 15
//! (s = 8) unless a mosaic of resolution factor 8 or more is shown; then z = 8 gives 16 and
//! z = 4 gives 32.
struct ZoomScale {
    double scale = 0.0;
    int zoomStep = 0; //!< the zoom step in force (raised to 15 where the rule says)
};
ZoomScale ScaleOfZoom(int zoomStep, bool highResolutionMosaic);

struct FrameGeometryInput {
    int clientWidth = 0;
    int clientHeight = 0;     //!< the chart's client bottom (the waterfall pane's top when shown)
    double scale = 1.0;       //!< s
    bool sounderView = false; //!< split sounder view: the chart takes the left half
    bool bottomBar = false;   //!< the full-screen bar is on and the waterfall pane not drawn
    int barHeight = 0;
    IntPoint centreMetres; //!< window centre from the origin at scale 1 (x east, y south)
    IntPoint centrePixels; //!< the same at scale s
    int gridSize = 0;      //!< N
};

struct FrameGeometry {
    double scale = 0.0;
    int halfWidth = 0;   //!< h: whole metres from the centre to the left edge
    int width = 0;       //!< W
    int height = 0;      //!< H
    int cellsAcross = 0; //!< raster window in grid cells
    int cellsDown = 0;
    int pixelWidth = 0; //!< raster window in pixels
    int pixelHeight = 0;
    int offsetX = 0; //!< pixel offset of the raster window's first cell
    int offsetY = 0;
    double extentX = 0.0; //!< raster extent in metres
    double extentY = 0.0;
    IntPoint centreCell; //!< grid cell under the window centre
};
FrameGeometry ComputeFrameGeometry(const FrameGeometryInput& in);

//! Source and destination of the stretch of an N x N image (the 3D image) into the frame, with
//! the window's overhang at the right and bottom edges cut off.
struct StretchWindow {
    IntRect source; //!< left, top, right, bottom in image pixels
    IntRect dest;   //!< in frame pixels
};
StretchWindow Stretch3DWindow(const FrameGeometry& g, int gridSize);

//! Knob x of the replay bar: (p (w - 2cy - 40)) / count + 20 in 32-bit integers with an
//! unsigned division (a bar narrower than 2cy + 40 wraps; drawing clips it).
int32_t ReplayKnobX(uint32_t position, int32_t count, int32_t width, int32_t cy);

struct LayerPreparation {
    bool nightMode = false;
    bool backgroundOn = false;
    int chartOpacity = 255;
    int secondOpacity = 255;
    bool secondFirst = false;
};

//! Surfaces a paint leaves for the next one: two client-size images (the previous picture and
//! the frame or background not shown) and the two layer bitmaps. A paint of the same size takes
//! them over instead of allocating; an image still shared elsewhere is not reused.
struct PaintSurfaces {
    QImage frames[2];
    QImage chartLayer;
    QImage secondLayer;
};

//! The image of `spare` when it is a w x h premultiplied image used nowhere else, else a new one.
QImage TakeSurface(QImage& spare, int width, int height);

//! The surfaces and values of one paint; the drawing surfaces can be kept for the next paint
//! (KeepSurfaces).
struct PaintFrame {
    PaintFrame(int clientWidth, int clientHeight, PaintSurfaces reuse = {});
    PaintFrame(const PaintFrame&) = delete;
    PaintFrame& operator=(const PaintFrame&) = delete;

    //! Makes both layer bitmaps W x H, filled white, not drawn.
    void MakeLayers(int width, int height);
    //! What the next paint may reuse once `window` (the finished picture) has replaced
    //! `previousWindow`. Call last: the frame's surfaces are moved out.
    PaintSurfaces KeepSurfaces(const QImage& window, QImage previousWindow);

    int clientWidth;
    int clientHeight;
    QImage mainImage;   //!< the frame bitmap, client size, filled white
    CDC main;           //!< draws into mainImage
    QImage chartLayer;  //!< depth picture (or the map bitmap)
    QImage secondLayer; //!< mosaic or bottom-type picture
    QImage spareImage;  //!< a client-size image for the background composition
    bool chartLayerDrawn = false;
    bool secondLayerDrawn = false;
    bool layersPending = false;          //!< the layers' preparation waits for their blend
    LayerPreparation pendingPreparation; //!< that preparation
    FrameGeometry geometry;
    CKvrData centre;      //!< drawing centre of this paint
    int clientBottom = 0; //!< the waterfall pane's top while it is shown, else the client height
    bool keepOverlayMarks = true;
    bool waterfallDrawn = false;
    int waterfallWantsMore = 0;
    IntRect legendRect;  //!< set by the legends step
    IntRect infoBoxRect; //!< set by the read-outs step
    CFont smallFont;     //!< the small text font selected for the whole paint
    CFont* previousFont = nullptr;
    bool smallFontSelected = false;
};

//! While it lives, the frame's DC (`f.main`) draws into the chart's own rows only, those above
//! `f.clientBottom`: whatever the chart's overlays would draw over the waterfall pane below the
//! chart is left out, as at the frame's edge. The frame's image is the whole frame again after.
class ChartAreaClip {
public:
    explicit ChartAreaClip(PaintFrame& f);
    ~ChartAreaClip();
    ChartAreaClip(const ChartAreaClip&) = delete;
    ChartAreaClip& operator=(const ChartAreaClip&) = delete;

private:
    PaintFrame& m_frame;
    QImage m_whole; //!< the frame's image while `f.mainImage` shows its chart rows
};

//! Inverts every pixel's colour (PATINVERT with white), alpha kept.
void InvertImage(QImage& image);

//! Prepares a layer for blending: every pixel whose colour is not the key gets alpha `opacity`
//! and its colour bytes multiplied by opacity / 255 (integer division); key pixels become 0.
void PrepareLayer(QImage& layer, int opacity, COLORREF key);

//! Alpha-blends the drawn layers onto `target` at (0, 0) with per-pixel alpha: the second first
//! when `secondFirst` holds, else the chart layer first. Layers whose preparation is pending
//! (PrepareLayers with a background map) are prepared pixel by pixel on the way, exactly as
//! InvertImage and PrepareLayer would have done.
void BlendLayers(CDC& target, const PaintFrame& f, bool secondFirst);

//! The layer preparation of a 2D paint: inversion under a night background, key and opacity,
//! and, without a background map, the blend into the frame (the drawn flags are then cleared).
//! With a background map the layers wait for the composition; their preparation is recorded in
//! the frame and done in the same pass as the blend (the pictures are the same).
void PrepareLayers(PaintFrame& f, const LayerPreparation& in);

struct Completion {
    bool nightMode = false;
    bool fullScreen = false;
    int barHeight = 0;
    int viewClientHeight = 0; //!< m_clientHeight
    bool originValid = false;
    bool view3D = false;
    bool courseUp = false;
    int rotation = 0; //!< whole degrees
    double headingCos = 1.0;
    double headingSin = 0.0;
    int connected = 0;
    int zoomStep = 0;
    int gridSize = 0;
    CKvrData camera3D;
    CKvrData referencePos;
    CKvrData lowerRight; //!< the position of pixel (W, H)
    bool secondFirst = false;
    bool showScale = false;
    bool infoBoxes = false; //!< edit mode, connected or demo: the information box is whitened
    // Flankview replay bar.
    bool replayShown = false; //!< canvas ready, mosaic shown and a replay running
    bool replayPaused = false;
    uint32_t replayIndex = 0;
    double pausedIndex = 0.0;
    int replayCount = 0;
    int barCy = 32;
    const QImage* buttonStrip = nullptr;
};

struct CompletionResult {
    QImage window;   //!< the finished picture
    QString message; //!< a background-map error to show after the paint, or empty
    bool knobSet = false;
    double knobX = 0.0; //!< the replay knob's x when knobSet
};

//! Night colours, composition over the background map (with its error reports), the replay bar
//! and the finished picture, which replaces the whole window. (Copies of parts of the frame to
//! the window made earlier in the paint are covered by it, so they are not made separately.)
CompletionResult CompleteFrame(PaintFrame& f, const Completion& in, CBkgMap& bkg);

//! Draws the replay bar into `target` at rows H - cy .. H - 1; returns the knob x when the
//! replay holds records (count != 0), else knobSet stays false.
void DrawReplayBar(CDC& target, int width, int chartHeight, const Completion& in,
                   CompletionResult& out);

} // namespace render
