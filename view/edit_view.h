// The view of a sounding-editor tab: one chart data file shown sounding by sounding in a north-up
// plan, optionally with a sounder panel beside it, with the tools to step through, insert,
// delete, re-depth, shift and clean soundings, each step undoable. It copies a few settings of
// the chart view once, when it is made, and is independent of it afterwards. The object is plain
// C++; EditViewWidget turns Qt events into its handlers and shows the frame it paints.
//
// Member functions are defined in topic files: life cycle, geometry, printing, screenshots and
// painting (view/edit_view.cpp; the painting's core is render/edit_view_paint.cpp), commands and
// edits (view/edit_view_commands.cpp), mouse, keys and timers (view/edit_view_input.cpp).
#pragma once

#include "acquire/shift_data.h"
#include "app/chart_index.h"
#include "app/records.h"
#include "engine/coordinates.h"
#include "platform/dc.h"
#include "platform/gdi_objects.h"
#include "platform/types.h"
#include "render/color_class.h"
#include "render/color_scale.h"
#include "render/page_fit.h"
#include "view/input_rules.h"
#include "view/view_context.h"
#include "view/view_services.h"

#include <QImage>
#include <QString>
#include <QStringList>

class CKelvorPCEditDoc;
class QPainter;

class CKelvorPCEditView {
public:
    //! Copies the chart view's settings, colour-scale pointers and edit point (when the context's
    //! frame has a chart view) and joins the context's secondary windows. The services, context
    //! and document must outlive the view.
    CKelvorPCEditView(ViewServices& services, ViewContext& context, CKelvorPCEditDoc& doc);
    ~CKelvorPCEditView();
    CKelvorPCEditView(const CKelvorPCEditView&) = delete;
    CKelvorPCEditView& operator=(const CKelvorPCEditView&) = delete;

    CKelvorPCEditDoc& GetDocument() const { return m_doc; }
    ViewServices& Services() const { return m_services; }
    ViewContext& Context() const { return m_context; }

    // --- Life cycle, geometry, printing (view/edit_view.cpp) ------------------------------
    //! First update after the document was opened or created.
    void OnInitialUpdate();
    void OnSize(int cx, int cy) {
        m_clientWidth = cx;
        m_clientHeight = cy;
    }

    //! Offset of a record's position (any record type with lat and lon) from an origin at
    //! scale s: metres with y north for s = 0, else units of 1/s metre with y south; each
    //! component rounded half away from zero.
    template <class Point, class Origin>
    static IntPoint LatLonToLocal(const Point& point, const Origin& origin, double s) {
        return coords::LatLonToLocal(point.lat, point.lon, origin.lat, origin.lon, s);
    }
    //! The position (x, y) from `origin` at scale s, as a position or as a sounding record
    //! with the other fields at their defaults.
    static CKvrData LocalToLatLon(const CKvrData& origin, double x, double y, double s) {
        return coords::LocalToLatLon(origin, x, y, s);
    }
    static CBvData LocalToBvData(const CKvrData& origin, double x, double y, double s) {
        return coords::LocalToBvData(origin, x, y, s);
    }
    //! Colour class 0..19 of a depth in metres over the view's depth range (display units).
    int GetColorClass(double depth) const {
        return render::GetColorClassInRange(1, depth, m_minDepth, m_maxDepth, m_metricDepth);
    }
    //! The plan's centre: the edit point (edit mode) or the last position, or in free mode
    //! m_freeCentre moved by the pan offsets.
    CKvrData PlanCentre() const;
    //! The plan geometry of the current client size: m_planWidth, m_planHeight,
    //! m_pixelsPerMetre and m_planTopLeft.
    void UpdatePlanGeometry();
    //! The position under client pixel (x, y) in the geometry of the last paint.
    CKvrData ClientPointToPosition(int x, int y) const {
        return LocalToLatLon(m_planTopLeft, x, y, m_pixelsPerMetre);
    }
    //! The depth a waypoint at p takes: the depth of the sounding there (none beyond 4 m), else
    //! 0, as a waypoint without a depth reads. The tab has no map to take it from.
    double WaypointDepthAt(const CKvrData& p) const;
    //! The client area painted into a new client-size image (white where nothing is drawn);
    //! null without a client area.
    QImage RenderClientImage();
    //! Where the client image goes on a page of pageWidth x pageHeight device pixels.
    render::PagePlacement PrintPlacement(int pageWidth, int pageHeight) const {
        return render::FitToPage(m_clientWidth, m_clientHeight, pageWidth, pageHeight);
    }
    //! Prints one page: the client image enlarged by a whole factor and centred on the page
    //! that `page` paints (pageWidth x pageHeight device pixels).
    void OnPrint(QPainter& page, int pageWidth, int pageHeight);
    //! Copy To Clipboard: the painted client area as an image.
    void OnCopyToClipboard();
    //! Save Screenshot: asks for a file name and type ("ScreenImgType") and saves the painted
    //! client area as a 24-bit image in the format of the name's extension.
    void OnSaveScreenshot();
    //! Saves `image` to `path` in the format of the path's extension (bmp, png, jpg, gif, tif);
    //! false with the reason in `error`; an existing file is replaced only by a complete one.
    static bool SaveImageFile(const QImage& image, const QString& path, QString* error);
    //! The Save Screenshot chooser's file types, in the order of "ScreenImgType" (from 1).
    static const QStringList& ScreenshotFilters();
    //! Asks for a screenshot's file ("Enter image filename"; the type is remembered as
    //! "ScreenImgType", a name without an extension takes the chosen type's). False: cancelled.
    static bool ChooseScreenshotPath(ViewServices& services, QString* path);
    //! Saves a screenshot as a 24-bit image; a file that cannot be written is reported with its
    //! path.
    static void WriteScreenshot(ViewServices& services, const QImage& image, const QString& path);

    // --- Painting (view/edit_view.cpp) -------------------------------------------------------
    //! Paints the whole client area into `dc` (client size).
    void OnDraw(CDC& dc);
    //! Shows the background-map error a paint left (once the paint is over) and clears it.
    void ShowPaintMessage();
    QString m_paintMessage;                //!< background-map error of the last paint
    COLORREF m_panelColour = RGB(0, 0, 0); //!< the sounder panel's colours (the look's)
    COLORREF m_panelTextColour = RGB(255, 255, 255);
    QImage m_bottomPattern; //!< the sounder panel's 8 x 8 bottom pattern
    IntRect m_legendBox;    //!< the legend's box in the last paint, empty when none

    // --- Commands and edits (view/edit_view_commands.cpp) ---------------------------------
    //! What the frame shows for a command while the tab is active.
    struct CommandState {
        bool handled = false; //!< the editor has this command
        bool enabled = true;
        bool checked = false;
    };
    //! Runs command `id`; false when the editor has no such command.
    bool OnCommand(int id);
    CommandState QueryCommand(int id) const;

    // The handlers of the command table (view/edit_view_commands.h). Each checks its own
    // conditions and the indexes it uses, whatever the update rule shows.
    void OnEditData();
    void OnMoveForward();
    void OnMoveBackward();
    void OnGoToMaxDepth();
    void OnGoToMinDepth();
    void OnAddPointMode();
    void OnDeleteRangeMode();
    void OnZoomIn();
    void OnZoomOut();
    void OnMoveMaxDepthDown();
    void OnMoveMaxDepthUp();
    void OnMoveMinDepthDown();
    void OnMoveMinDepthUp();
    void OnFindDepthRange();
    void OnSetGridOrigin();
    void OnClearTrackLog();
    void RecreateTrackLog();
    void OnAveragedWaypoint();
    void OnToggleGrid();
    void OnToggleScale();
    void OnToggleTrack();
    void OnToggleCfiTracks();
    void OnToggleWaypoints();
    void OnToggleShoreLine();
    void OnSounderView();
    void OnShowDepth();
    void OnShowHardness();
    void OnShowRoughness();
    void OnWaypointManager();
    void OnDeleteCurrentPoint();
    void OnDeleteMoreRecent();
    void OnDeleteOlder();
    void OnRemoveCloseSpacedPoints();
    void OnRemoveZeroDepthPoints();
    void OnDecimate();
    void OnRemoveOutsideRange();
    void OnCleanShoreline();
    void OnEditDepth();
    void OnSetDataType();
    void OnShiftData();
    //! UWM_KVR_MOVEDATA from the Shift data dialog: the direction and steps are the dialog's.
    intptr_t OnMoveData(intptr_t wParam, intptr_t lParam);
    void OnUndo();
    void OnRedo();
    //! Deletes the soundings from the edit point to `k`, both included, unless that is all.
    void DeleteRange(int k);
    void OnAddFileOrIndex();
    //! Activates the chart file index at `path` and loads the other files near the document.
    void ActivateIndex(const QString& path);
    void OnReloadIndex();
    void OnChartIndexManager();
    void OnBackgroundMap();
    //! Where the Shift data dialog posts its moves (the widget in front of the view).
    QObject* m_window = nullptr;

    // --- Mouse, keys and timers (view/edit_view_input.cpp) --------------------------------
    // Flags are MK_*, keys VK_* (view/view_services.h); points in client pixels.
    void OnTimer(int id);
    void OnLButtonDown(unsigned flags, IntPoint point);
    void OnLButtonUp(unsigned flags, IntPoint point);
    void OnLButtonDblClk(unsigned flags, IntPoint point);
    void OnRButtonDown(unsigned flags, IntPoint point);
    void OnMouseMove(unsigned flags, IntPoint point);
    bool OnMouseWheel(unsigned flags, short delta, IntPoint point);
    void OnMouseLeave();
    void OnKeyDown(unsigned key, unsigned repeatCount, unsigned flags);
    //! The key table: keys act when released, and only when their press reached the view.
    void OnKeyUp(unsigned key, unsigned repeatCount, unsigned flags);
    //! The view lost the keyboard: the releases of the keys held now go elsewhere.
    void OnKillFocus();
    //! Key A: pans so that the plan's centre lands on m_reference.
    void CentreOnReference();
    //! UWM_KVR_SETEDITPT: lParam becomes the edit point when it indexes a sounding.
    void OnSetEditPoint(long lParam);

    // --- State ------------------------------------------------------------------------------
    int m_maxDepth = 0;        //!< deep end of the colour range, display units
    int m_minDepth = 0;        //!< shallow end
    int m_units = 0;           //!< 0 metres, 1 feet
    int m_unitsDistance = 0;   //!< 0 m/km, 1 m/NM, 2 ft/mi, 3 ft/NM
    int m_flipScrollWheel = 0; //!< the wheel zooms the other way
    int m_largeScale = 0;      //!< the large legend
    int m_displayLayer = 0;    //!< legend colours: 0 depth, 1 hardness, 2 roughness
    const CColorScale* m_bottomColors = nullptr; //!< the chart view's bottom-type scale
    QImage m_iconDC;                             //!< the status icon strip (four 24 x 24 icons)
    CShiftData m_shiftData;                      //!< this view's Shift data settings
    CDataBase m_chartIndex;                      //!< this view's chart file index
    CFont m_fontLarge;                           //!< depth read-out
    CFont m_fontMedium;
    const CColorScale* m_depthColors = nullptr; //!< the chart view's depth scale
    CKvrDataArray m_trackLog;                   //!< the simplified track (Re-create Track Log)
    CBvDataResArray m_dataRes;                  //!< soundings of other files near the document
    CBvDataLev1Array m_dataLines;               //!< line records of added files
    CArray<int> m_dataLineStarts;               //!< segment k: entries [k], [k+1]) of m_dataLines
    int m_iconDCReady = 0;
    int m_sounderView = 0;
    int m_initialized = 0; //!< set by the first update; edits mark the document only then
    int m_showTrack = 0;
    int m_showCfiTracks = 0;
    int m_showScale = 0;
    int m_showGrid = 0;
    int m_showWaypoints = 0;
    int m_showShoreLine = 0;
    int m_centreMode = 0; //!< 0 follow the edit point or last position; 1 m_freeCentre + pan
    int m_hasData = 0;    //!< the document has a position to show
    int m_editMode = 0;
    int m_dragging = 0;
    int m_cfiActive = 0;
    int m_addPointMode = 0;
    int m_metricDepth = 1;
    int m_metricDistance = 1;
    int m_hoverShown = 0;
    input::KeyPresses m_keyPresses; //!< the presses OnKeyDown saw, not let go yet
    int m_moveBoth = 0;        //!< the next range step moves both ends
    int m_deleteRangeMode = 0; //!< the next double click deletes a range
    int m_mouseInside = 0;
    int m_areaSize = 2001;         //!< metres: waypoint collection and index boxes
    double m_pixelsPerMetre = 2.0; //!< 120 / m_zoomStep, set by every paint
    int m_zoomStep = 60;           //!< metres per 120 pixels
    int m_editIndex = 0;           //!< the current sounding
    int m_scaleBarLeft = 0;        //!< legend bar, written by every paint
    int m_scaleBarRight = 0;
    int m_scaleBarY = 0;
    int m_planWidth = 0; //!< plan size in pixels, written by every paint
    int m_planHeight = 0;
    int m_trackAnchor = 0; //!< last fixed point of the track simplification
    int m_panEast = 0;     //!< pan offsets from m_freeCentre, whole metres
    int m_panSouth = 0;
    int m_dragStartPanEast = 0;
    int m_dragStartPanSouth = 0;
    int m_dragStartX = 0;
    int m_dragStartY = 0;
    int m_mouseX = 0;
    int m_mouseY = 0;
    IntPoint m_hoverCursor;    //!< screen cursor when the hover timer started
    CKvrData m_freeCentre;     //!< plan centre in free mode
    CKvrData m_reference;      //!< the document's reference position
    CKvrData m_lastPosition;   //!< the last sounding's position
    CKvrData m_gridOrigin;     //!< origin of the grid lines
    CKvrData m_planTopLeft;    //!< the plan's top-left pixel, written by every paint
    QString m_readoutTexts[8]; //!< [0] latitude, [1] longitude, [2] HDOP, [3] depth

    // Client size, kept by OnSize.
    int m_clientWidth = 0;
    int m_clientHeight = 0;

private:
    ViewServices& m_services;
    ViewContext& m_context;
    CKelvorPCEditDoc& m_doc;
};
