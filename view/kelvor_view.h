// The chart view: one per chart window and the hub of the program. It owns the map grids and
// the map worker, the live-link objects, the side-scan engine, the chart file index, the colour
// scales and the settings dialogs, and the view's own display state. The object is plain C++;
// ChartViewWidget turns Qt events into its handlers and shows the frame it paints. Its state
// lives in the structs it derives from, one per concern (view/view_*_state.h), so a member reads
// the same inside and outside the class.
//
// Member functions are defined in topic files in the folder of the subsystem they belong to:
// life cycle (view/view_lifecycle.cpp), coordinate conversions (view/view_coordinates.cpp), map
// jobs (engine/map_job.cpp), colour scales (render/), and so on.
#pragma once

#include "app/records.h"
#include "engine/contour_tracing.h"
#include "engine/map_job.h"
#include "render/color_class.h"
#include "render/page_fit.h"
#include "render/raster3d.h"
#include "platform/types.h"
#include "view/view_3d_state.h"
#include "view/view_colour_state.h"
#include "view/view_commands.h"
#include "view/view_context.h"
#include "view/view_display_state.h"
#include "view/view_engines_state.h"
#include "view/view_input_state.h"
#include "view/view_live_state.h"
#include "view/view_map_state.h"
#include "view/view_paint_state.h"
#include "view/view_services.h"
#include "view/view_start_page_state.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class CKelvorPCDoc;
class CSTScreenBuffer;
class QObject;
class QPainter;
class CDC;
struct CMapImageLayout;
struct Map3DParas;
struct MapImParas;
namespace mapimagelegend {
struct LegendBand;
}
namespace layercmd {
enum class BkgArea;
}
namespace render {
struct PaintFrame;
}

class CKelvorPCView : public ViewEngines,
                      public ViewMapState,
                      public ViewColourState,
                      public ViewDisplayState,
                      public ViewPaintState,
                      public ViewLiveState,
                      public View3DState,
                      public ViewInputState,
                      public ViewStartPageState {
public:
    //! Reads the view's settings, allocates the grids and registers the view with the
    //! context's open views and main frame. A failed grid allocation throws std::bad_alloc and
    //! leaves nothing behind. The services and the context must outlive the view. The object is
    //! large: create it on the heap.
    CKelvorPCView(ViewServices& services, ViewContext& context);
    //! Saves the background-map position, stops and joins every thread the view owns, then
    //! frees the grids.
    ~CKelvorPCView();
    CKelvorPCView(const CKelvorPCView&) = delete;
    CKelvorPCView& operator=(const CKelvorPCView&) = delete;

    //! The attached document, or null.
    CKelvorPCDoc* GetDocument() const { return m_pDocument; }
    ViewServices& Services() const { return m_services; }
    ViewContext& Context() const { return m_context; }

    // --- Life cycle ---------------------------------------------------------------------
    //! First update after a document was created or opened (again).
    void OnInitialUpdate();
    //! Sets the metric flags from Units and the shift dialog's unit labels from UnitsDistance.
    void ApplyUnits();
    //! Handles pending window events while dropping user input; long operations call it.
    void PumpMessages();

    // --- Calls into features built later; they do nothing until then ------------------------
    void InitDrawingSurfaces();
    void UpdateTileZoom();
    //! Starts (on non-zero) or stops the gamepad poller (view/view_gamepad.cpp): 1 when started
    //! or stopped, 0 when it already runs.
    int StartGamepad(int on);
    //! Makes `path` (or, with useMostRecent, the profile's MostRecentDB) the active chart file
    //! index and loads its data around the map (app/view_chart_index.cpp). FALSE when cancelled
    //! or the index cannot be read; m_cfiActive stays set once the question was passed.
    bool ActivateChartFileIndex(const QString& path, bool useMostRecent);
    //! The index of the sample chart's shore lines when `chartPath` is the user's copy of the
    //! sample in the data folder and that index is there beside it; else empty
    //! (view/view_settings.cpp).
    QString SampleIndexFor(const QString& chartPath);
    void OnBackgroundMap();
    //! Finds the indexed chart data file holding the sounding nearest the clicked position and
    //! offers to open or fix it; the result is not used by the callers.
    int FindClickedPointFile(CKvrData position);
    //! Start-up continuation after the first paint: settings, tide mode, links, full screen.
    void FinishStartup();
    //! Pauses the local update and waits at most `ms` for a running map job (going on after the
    //! time-out); ResumeLocalUpdate undoes the pause.
    void PauseLocalUpdate(int ms);
    void ResumeLocalUpdate();

    //! Loads (true) or saves (false) every setting the view's members hold, then the
    //! background map's (view/view_settings.cpp).
    void ExchangeSettings(bool load);
    //! Connect (F3): opens the live link.
    void OnConnect();

    // --- Command table (view/view_commands.cpp) -------------------------------------------
    //! Runs the command `id` of the table when its update rule enables it (a disabled command
    //! does nothing); false for ids the view leaves to the application.
    bool OnCommand(int id);
    //! Runs the command `id` as its menu item does, for the view's own buttons, keys and gamepad:
    //! a command of the table through OnCommand, any other (File Open, the help topics) through
    //! the main frame. False where none takes it.
    bool RunCommand(int id);
    //! Whether the command `id` of the table runs now: its update rule's answer.
    bool CommandEnabled(int id);
    //! The depth a waypoint marked at `p` takes, metres: the map's cell there when it holds a
    //! value, else the document's sounding within 4 m, else 0 (view/view_map_commands.cpp).
    double WaypointDepthAt(const CKvrData& p);
    //! The command's state by its update rule; false for ids the view has no rule for.
    bool OnUpdateCommand(int id, CmdUI& ui);
    //! The view's state as the update rules read it.
    viewcmd::RuleState CommandState();
    //! A registered message relayed by the main frame, routed by name; false when the view has
    //! no handler for it (yet).
    bool OnRegisteredMessage(int message, intptr_t wParam, intptr_t lParam);
    // --- Gamepad (view/view_gamepad.cpp) ----------------------------------------------------
    //! The poller's loop, on its thread, until m_gamepadRun is cleared.
    void PollGamepad();
    //! Clears the run flag, ends the poller's wait and joins it.
    void StopGamepad();
    //! The window the poller posts its actions to and the pointer input's sink; null detaches.
    void AttachGamepad(QObject* window, gamepad::InputSink* input);
    //! A gamepad action on the user-interface thread (registered message UWM_KVR_GAMEPAD).
    intptr_t OnGamepadMessage(intptr_t wParam, intptr_t lParam);
    void ApplyGamepadAction(const gamepad::Action& action);
    // Handlers of the display, logging, editing and tool commands.
    void OnShowMap();
    void OnShowGrid();
    void OnShowSurveyGrid();
    void OnShowScale();
    void OnShowTrack();
    void OnShowCfiTracks();
    void OnShowWaypoints();
    void OnShowDepthLabels();
    void OnShowShoreLine();
    void OnShowWaterTemp();
    void OnSounderView();
    void OnStopLog();
    void OnQuitEditing();
    void OnMoveBackward();
    void OnMoveForward();
    void OnAddPointMode();
    void OnDeleteRangeMode();
    void OnDrawLine();
    void OnCreateDepthData();

    // --- Sounding edit commands (view/view_edit_commands.cpp) -------------------------------
    // Each changes the document's records through view/sounding_edits.h, then marks the
    // document, takes an undo snapshot and redraws the soundings.
    void OnDeleteCurrentPoint();
    void OnRemoveCloseSpacedPoints();
    void OnRemoveZeroDepthPoints();
    void OnCleanShoreline();
    void OnDeleteMoreRecent();
    void OnDeleteOlder();
    void OnDecimate();
    void OnRemoveOutsideRange();
    void OnEditDepth();
    void OnSetDataType();
    //! The range delete's second step: records from m_editIndex to k; never all of them.
    void DeleteRange(int k);
    //! The Shift data dialog's move (positions or depths by its last button); returns 0.
    intptr_t OnMoveData(intptr_t wParam, intptr_t lParam);

    // --- Drawing tools (view/view_tools.cpp) ----------------------------------------------
    //! Clear Area: starts the tool (outside with Shift or its latch, a polygon from a file with
    //! Ctrl or its latch) or ends it.
    void OnClearArea();
    //! The right click on an active tool: saves the drawn line, or asks and clears the area.
    void CompleteTool();
    //! Clears the three grids and the mosaic inside (1) or outside (0) m_drawnLine.
    void ClearMapArea(int inside);
    //! Exit: the main window closes once the command has returned.
    void OnExit();

    // --- Context menus (view/view_context_menus.cpp) ---------------------------------------
    //! The 2D or 3D menu of a chart, or the start page's menu, at the cursor; the chosen
    //! command runs before it returns. `point` is the client point the items that act on a
    //! position use.
    void ShowContextMenu(IntPoint point);
    //! The 3D aspect stretch (ARCtrl 10 XL to 90 XS), saved; in 3D a new image.
    void OnAspectXL();
    void OnAspectL();
    void OnAspectM();
    void OnAspectS();
    void OnAspectXS();
    //! Writes the chart-card content of square map tiles over the area in view (1) or the
    //! area of a delimiter file (0), one tile after the other (layers/view_content_update.cpp).
    void BatchUpdate(int area);
    void OnBatchAreaInView() { BatchUpdate(1); }
    void OnBatchFromFile() { BatchUpdate(0); }
    //! "Update Brevanta Content": the shown map into its chart-card layer.
    void UpdateChartContent();
    //! The content labels that pass the card's thinning: latitude, longitude, depth (x 4 when
    //! metric) and first auxiliary value of each.
    std::vector<double> ContentLabelValues(bool metric, int mode) const;

    // --- Depth-range steps (view/view_depth_range.cpp) -------------------------------------
    // The mosaic levels, the bottom-type colour range or the depth range by 1, or 5 with Shift.
    void OnMaxDepthDown();
    void OnMaxDepthUp();
    void OnMinDepthDown();
    //! Also runs the maintenance task of the Tilt code in force.
    void OnMinDepthUp();

    // --- Settings, zoom and the map and data commands ------------------------------------
    // (view/view_settings.cpp, view/view_zoom.cpp, view/view_map_commands.cpp)
    void OnGeneralSettings();
    void OnImportSettings();
    void OnZoomIn();
    void OnZoomOut();
    //! The zoom step that shows the whole nominal grid in the client area.
    void FitZoomToWindow();
    //! The zoom step nearest the background map's ground scale.
    void FitZoomToBackground();
    //! Pans so that the map origin comes to the window centre.
    void PanToMapCenter();
    void OnPanToMapCenter();
    //! The job that shows the chart again after a change: the 3D render in 3D, the map repaint
    //! with the soundings when a map is shown, else the sounding plot.
    int DisplayJob() const;
    void RunDisplayJob();
    void OnCreateMap();
    void OnFilterMap();
    void OnLocalUpdate();
    void OnRecenter();
    void OnFindDepthRange();
    void OnShowDepth();
    void OnShowHardness();
    void OnShowVegetation();
    void OnShowRoughness();
    void OnBottomTypeSettings();
    void OnView3D();
    void OnSetGridOrigin();
    void OnMarkWaypoint();
    void OnGetDistance();
    void OnWaypointManager();
    void OnDemo();
    void OnEditData();
    //! The one rule after every command that changes the soundings or the tide correction in
    //! force (Shift Data, the tide, the edits, Undo and Redo): the map, and all that is made from
    //! it, counts as out of date (m_mapBehindSoundings) until Create Map has made it again from
    //! them, at once outside edit mode (the 3D view of the old map left first), else when the
    //! map job running now or edit mode ends. Without a map the soundings are shown again.
    void FollowSoundings();
    //! Makes a map left behind the soundings again, unless edit mode hides it or a map is being
    //! made or filtered (whose end comes back here); called on leaving edit mode and at the end
    //! of every map job. True when it started Create Map.
    bool RemakeMapLeftBehind();
    //! A map made afresh: the user's steps on the map before are forgotten (m_mapSteps).
    void ForgetMapSteps();
    //! Takes the user's steps again on a map made again, one at a time: a filter step starts
    //! its job, whose end comes back here; the cleared areas are cleared at once; the last step
    //! repaints. Called at the end of every map job.
    void TakeMapStepsAgain();
    void OnUndo();
    void OnRedo();
    void OnTideCorrection();
    void OnAutoSave();
    // --- Painting (render/view_paint.cpp, render/view_surfaces.cpp) ------------------------
    //! Shows the message the last paint raised (a background-map error) once and clears it;
    //! the widget calls it after the paint, so no message box opens while painting.
    void ShowPaintMessage();
    // Steps of the paint, each in its topic file (render/view_*.cpp). Step order:
    // render/view_paint.cpp.
    //! The start page over the whole client, while no map origin exists
    //! (render/view_start_page.cpp).
    void DrawStartPage(CDC& dc);
    //! The full-screen bar's button row into (0, y + 1, width, height); returns the x where the
    //! free part of the bar begins, 34 + 6 button widths (render/view_button_bar.cpp).
    int DrawButtonBar(CDC& dc, int y, int width, int height);
    //! Paint step: the full-screen bar under the chart, with what fits of its latches, keyboard
    //! button, position, grid and tide boxes and job progress.
    void PaintBottomBar(render::PaintFrame& frame);
    //! `sprites` := bitmap 221 (kind 0) or 718 (kind 1) with the alpha of its mask band.
    void LoadAlphaSprites(QImage& sprites, int kind);
    //! `sheet` := the sonar lab's button sheet of `type` (1, 2, 3 or 6) with soft edges or
    //! masks; another type leaves it alone.
    void DrawButtonBitmap(QImage& sheet, int type);
    void PaintRasterLayers(render::PaintFrame& frame);
    void PaintWaterTempDots(render::PaintFrame& frame);
    void PaintFootprint(render::PaintFrame& frame);
    void PaintBoat(render::PaintFrame& frame);
    void PaintNorthArrow(render::PaintFrame& frame);
    void PaintTrackLog(render::PaintFrame& frame);
    void PaintIndexTracks(render::PaintFrame& frame);
    void PaintShoreLines(render::PaintFrame& frame);
    void PaintToolLines(render::PaintFrame& frame);
    void PaintGridsAndMarks(render::PaintFrame& frame);
    void PaintStatusIcons(render::PaintFrame& frame);
    void PaintLegends(render::PaintFrame& frame);
    void PaintReadouts(render::PaintFrame& frame);
    // Map-image cell painters, called by the map-image export (render/view_cell_painters.cpp).
    void PaintImageCellSmooth(int i, int j, int type, CDC* dc, int c, int m, int r0, int q0, int w);
    void PaintImageCellSmoothInRange(int i, int j, int type, CDC* dc, int c, int m, int r0, int q0,
                                     int w, int offset, int low, int high, int step);
    void PaintImageCellFlat(int i, int j, int type, CDC* dc, int c, int m, int r0, int q0, int w);
    void PaintImageCellFlatInRange(int i, int j, int type, CDC* dc, int c, int m, int r0, int q0,
                                   int w, int offset, int low, int high);
    void PlotImageCell(int i, int j, int direction, CDC* dc, int c, int m, int r0, int q0);
    void EraseImageLine(CDC* dc, int x1, int y1, int x2, int y2, int a, int side);

    // --- Chart file index commands (app/view_chart_index.cpp) ------------------------------
    void OnReloadChartFileIndex();
    void OnAddFileOrIndex();
    void OnChartFileIndexManager();
    void OnTraceExtremeValue();
    //! Writes a traced or drawn line as a chart data file (asking for the name when `ask`) and
    //! offers to add it to the active or the automatic-save index. FALSE when cancelled or the
    //! file cannot be written.
    bool SaveLineAsChartFile(const CKvrDataArray& line, bool ask, QString path);
    //! The record of chart data file `path` holding m_dataRes[index] (m_lineRecords[index] for
    //! a line), removed from the file with `remove`; -1 when there is none or the file cannot
    //! be read or written.
    int FindRecordInChartFile(const QString& path, int index, bool remove, bool exact, bool line);

    // --- Import (acquire/) ----------------------------------------------------------------
    //! Import/Convert: turns the chosen recordings, logs and tracks into chart data files.
    void OnImportConvert();

    // --- Exports (export/view_export_commands.cpp) ---------------------------------------
    //! "Create Contour Lines": the shown map's contours as an ST track with SWR labels, or GPX.
    void OnCreateContourLines();
    //! "Create Shoreline/base Map": the shore lines of a chart file index in one exchange file.
    void OnCreateBaseMap();
    //! Merges MP files into one map (an MP file; the lcm map is not produced).
    void OnCreateLcmMap();

    // --- Map image (export/view_map_image_export.cpp) ------------------------------------
    //! "Create Map Image": the map north-up as an image file at up to 20 pixels per metre,
    //! with its calibration files; in the 3D view a snapshot of the 3D picture instead.
    void OnCreateMapImage();
    // The map image's drawing passes, in the order the command runs them; each draws into the
    // image.s DC from the options and the layout.
    //! Traces the contours and places the depth labels to draw (before the image exists).
    void PrepareMapImageLabels(const MapImParas& options, CKvrDataArray& labels);
    //! The mosaic and the coloured cells or coloured contour lines.
    void PaintMapImageBody(CDC& dc, const MapImParas& options, const CMapImageLayout& layout);
    //! Black contour lines, depth contours over a bottom-type layer, the all-black pass.
    void PaintMapImageContours(CDC& dc, const MapImParas& options, const CMapImageLayout& layout);
    //! The black contour lines of the shown grid (with `depthOverBottom`: of the depth grid over
    //! a bottom-type layer, at the automatic interval), cleared around the depth labels.
    void PaintMapImageBlackContours(CDC& dc, const MapImParas& options,
                                    const CMapImageLayout& layout, bool depthOverBottom);
    //! Hill shading of the coloured pixels from the depth grid's slopes (shades in m_workGrid).
    void PaintMapImageShading(CDC& dc, const MapImParas& options, const CMapImageLayout& layout);
    //! Lines, tracks, marker lines, white margins, depth-label text, grid, waypoints.
    void PaintMapImageOverlays(CDC& dc, const MapImParas& options, const CMapImageLayout& layout);
    //! The legend band, or without it the credit line.
    void PaintMapImageLegend(CDC& dc, const MapImParas& options, const CMapImageLayout& layout);
    //! Draws a legend band (map image or 3D snapshot) over the image, last.
    void PaintLegendBand(CDC& dc, const mapimagelegend::LegendBand& band);
    //! The 3D snapshot saved to `path` (the name the chooser asked about, as it is) as `type`:
    //! true when saved, false when it failed (the command then says so with `error`, which
    //! names the file and why); nothing when no snapshot was made and nothing is to be said.
    std::optional<bool> SaveMapSnapshot3D(const QString& path, int type, const Map3DParas& options,
                                          QString* error = nullptr);

    // --- File conversions (export/view_file_conversions.cpp) -----------------------------
    //! "Export to MV Live": chosen chart data files as live chart-card files beside them.
    void OnExportLiveChart();
    //! "Convert Line to Track": a chart data file as an ST or SNT track beside it.
    void OnConvertLineToTrack();
    //! "Convert Selected Contour": the selected contour as a track or a chart data file.
    void OnConvertSelectedContour();

    // --- Map engine (engine/) ------------------------------------------------------------
    void RunMapJob(int mode);
    //! Refills m_dataRes, m_lineRecords and m_lineStarts from the active chart file index around
    //! m_origin, under m_viewLock, with the shoreline source and community layer of m_genSet
    //! (app/view_area_data.cpp). From the map worker or the user-interface thread.
    void LoadAreaData();
    //! The job's inputs, copied under m_viewLock (engine/map_job.h).
    MapJobSnapshot TakeMapJobSnapshot(int mode);
    //! Puts a job's results in place of the view's members in one step under m_viewLock.
    void HandOverMapJobResults(MapJobResults& results);
    //! Waits for a running job, takes the snapshot on this thread and runs `stage` on the map
    //! worker, which hands the results over unless the view is closing.
    void StartMapJobStage(int mode, MapJobStage stage);
    //! Waits until the running job, if any, has ended.
    void WaitForMapJob();
    //! Waits at most `timeoutMs` for the running job: returns true at once when no job runs or
    //! it has ended (the worker is then joined), false when the time ran out.
    bool WaitForMapJob(int timeoutMs);

    // --- Map jobs: dispatcher, local update, map tools, track log (engine/map_job.cpp,
    // engine/view_map_tools.cpp, engine/view_track_log.cpp, render/view_render3d.cpp) ---
    //! The worker's job body: reload, 3D render, local update or gridding/filter/repaint, and
    //! the end block. Runs on the map worker from what RunMapJob gave it.
    void GenerateMap(MapJobPlan& plan);
    //! Modes 1 and 11 on the user-interface thread under m_viewLock: the sounding dots into the
    //! hidden bitmap (then shown) or, for 11, into the empty cells of the shown one. `document`
    //! and `inputs` default to the view's own.
    void PlotSoundings(int mode, const CBvDataArray* document = nullptr,
                       const maptools::PlotInputs* inputs = nullptr);
    //! The local update on the map worker from the plan's near set.
    void LocalMapUpdate(MapJobPlan& plan);
    //! The plot's settings in force (user-interface thread).
    maptools::PlotInputs PlotInputsNow() const;
    //! Marks the running job ended and wakes the waits (the worker's last statement).
    void EndMapJob();
    //! Runs `call` on the user-interface thread: at once there, posted from the worker.
    void PostToView(std::function<void()> call);
    void ShiftDepthGrid(int di, int dj);
    void ShiftMosaicCanvas(int dr, int dc);
    void FindDepthRange();
    bool PickTiltedPosition(int x, int y);
    void OnGetAreaVolume();
    void OnClearTrackLog();
    void OnRecreateTrackLog();
    void RebuildTrackLog();
    void OnWptFromAverage();
    //! The 3D renderer of `kind`: 0 depth, 1 bottom type, 2 mosaic.
    void Render3D(int kind);
    void Render3DDepth();
    void Render3DBottomType();
    void Render3DMosaic();

    // --- Software 3D view: raster primitives and the render (render/view_raster3d.cpp,
    // render/view_render3d.cpp) ------------------------------------------------------------
    //! What the primitives read of the view: N, the colour scales and ranges, the settings and
    //! the side-scan mosaic.
    render3d::Raster3DContext Raster3DContextNow() const;
    void FillTriangle3D(CSTScreenBuffer& image, const render3d::Quad& quad, int second, int z0,
                        int z1, int z2, int mode, double rowGradient, double rowBase);
    void ShadeDepthTriangleA(CSTScreenBuffer& image, const render3d::Quad& quad, int second,
                             int z0, int z1, int z2, int mode, const render3d::ShadeLight& light);
    void ShadeDepthTriangleB(CSTScreenBuffer& image, const render3d::Quad& quad, int second,
                             int z0, int z1, int z2, int mode, const render3d::ShadeLight& light);
    void ShadeBottomTriangleA(CSTScreenBuffer& image, const render3d::Quad& quad, int second,
                              int z0, int z1, int z2, int mode, const render3d::ShadeLight& light,
                              int b0, int b1, int b2);
    void ShadeBottomTriangleB(CSTScreenBuffer& image, const render3d::Quad& quad, int second,
                              int z0, int z1, int z2, int mode, const render3d::ShadeLight& light,
                              int b0, int b1, int b2);
    void ShadeMosaicTriangleA(CSTScreenBuffer& image, const render3d::Quad& quad, int second,
                              int z0, int z1, int z2, int unused,
                              const render3d::ShadeLight& light, int r0, int c0, int r1, int c1,
                              int r2, int c2);
    void ShadeMosaicTriangleB(CSTScreenBuffer& image, const render3d::Quad& quad, int second,
                              int z0, int z1, int z2, int unused,
                              const render3d::ShadeLight& light, int r0, int c0, int r1, int c1,
                              int r2, int c2);
    void DrawLine3D(CSTScreenBuffer& image, int x0, int y0, int x1, int y1, int red, int green,
                    int blue);
    void DrawThickLine3D(CSTScreenBuffer& image, int x0, int y0, int x1, int y1, int red,
                         int green, int blue);
    //! One render of `variant` (render3d::Variant) on the map worker: set-up, painting and the
    //! hand-over into the hidden half of the map bitmap pair.
    void RenderVariant3D(int variant);

    // --- Map generation and the map image (engine/map_job.cpp, engine/view_map_image.cpp) --
    //! The gridding job on the map worker (mapjob::GridMap): the new map appears in one step.
    void StartGriddingJob();
    //! The filter job on the map worker (mapjob::FilterMap).
    void StartFilterJob();
    //! The full repaint alone on the map worker (mapjob::RepaintMap).
    void StartRepaintJob();
    //! The painting settings in force and the view's grids, colours and labels.
    mapimage::PaintInputs PaintInputsNow();
    //! Full repaint (local 0: the hidden bitmap from white, then shown) or local repaint of
    //! `localWindow` into the shown bitmap, row by row under m_viewLock. On the view's grids:
    //! call with no map job running.
    void PaintMapImage(int local, ActiveWindow localWindow = {});
    //! The steps of a gridding job on the view's own grids and m_jobPoints, for callers on the
    //! user-interface thread with no map job running.
    void RasteriseTrack();
    void ExtrapolateToShore();
    void ApplyShorelineMask();
    void ConeFilterGrid();
    void BuildSmoothingWeights();

    // --- Gridding and filter kernels (engine/view_kernels.cpp) ---------------------------
    // Windows are rows [r0, r1) and columns [c0, c1); the kernels read m_workGrid.
    void RasterizeSegment(int i0, int j0, double d0, int i1, int j1, double d1);
    void AddExtraPoints(int r0, int r1, int c0, int c1);
    void BuildExtrapolationMask(int r0, int r1, int c0, int c1, int R);
    void SmoothWindowFit(int r0, int r1, int c0, int c1);
    void SmoothWindowFitLocal(int r0, int r1, int c0, int c1, int ci, int cj, int e);
    void SmoothWindowFitKeepEdges(int r0, int r1, int c0, int c1);
    //! type 1 smooths into m_hardnessGrid, 2 into m_vegetationGrid; other types do nothing.
    void SmoothBottomTypeGrid(int type, int r0, int r1, int c0, int c1);
    void PlaneFill4(int r0, int r1, int c0, int c1);
    void PlaneFill6(int r0, int r1, int c0, int c1);
    void PlaneFill4Loose(int r0, int r1, int c0, int c1);
    void WeightedFill(int r0, int r1, int c0, int c1);
    void WeightedFillInPlace(int r0, int r1, int c0, int c1);
    //! Empties, rebuilds or prunes the depth-label lists (contours::DepthLabelOperation).
    void UpdateDepthLabels(int operation);

    // --- Sounding gathering, prefilters and bottom types (engine/view_gathering.cpp) -------
    //! The settings and map centre the gathering reads, with the job's tide offset.
    gathering::GatherSettings GatherSettingsNow() const;
    //! Stores the job's tide offset and fills m_jobPoints from the document and m_dataRes.
    void GatherSoundings();
    void DecimateTrack();
    //! The outlier test with k from 1 to 9 (the Tilt service code that selects it).
    void RejectShallowOutliers(int k);
    void ConePrefilter();
    //! Data prep and prefilters of a gridding job: GatherSoundings, then range limit, thinning,
    //! outlier test and cone prefilter as the settings ask (the grids are scratch).
    void GatherAndPrefilter();
    //! Grids hardness (1) or vegetation (2); 1 when some sounding carried a value, else 0.
    int GridBottomType(int type);

    // --- Contour tracing and labels (engine/view_contours.cpp) ---------------------------
    // The tracers overwrite m_workGrid: callers on the user-interface thread wait for a running
    // map job first.
    void TraceContours(CKvrDataArray* points, CArray<int>* pointCounts, CArray<int>* levelCodes,
                       int simplify, int shoreline);
    void TraceContoursInPasses(CKvrDataArray* points, CArray<int>* pointCounts,
                               CArray<int>* levelCodes, int simplify, int shoreline);
    //! Traces the contour of `grid` at the level nearest to `value` through `click`; the level
    //! chosen (grid units) goes to *level. Nothing is traced when there is no level.
    void TraceContourAt(const CMapGrid& grid, CKvrDataArray* points, CArray<int>* pointCounts,
                        CArray<int>* levelCodes, CKvrData click, int value, int* level);
    //! The double-click pick: traces the contour through the clicked position into
    //! m_selectedContour and shows or hides it. Returns true when the selection changed.
    bool PickContourAtPosition(CKvrData click);
    void PlaceDepthLabels(CKvrDataArray* labels, const CKvrDataArray& points,
                          const CArray<int>& pointCounts, const CArray<int>& levelCodes,
                          int spacing);
    void PlaceImageDepthLabels(CKvrDataArray* labels, const CKvrDataArray& points,
                               const CArray<int>& pointCounts, const CArray<int>& levelCodes,
                               int spacing);
    void MakeContourLabelPoints(CKvrDataArray* labels, const CKvrDataArray& points,
                                const CArray<int>& pointCounts, const CArray<int>& levelCodes);
    //! The view's members as the tracers read them, copied under m_viewLock.
    contours::ContourViewState ContourState();
    //! Applies what a tracer did to the one-shot force-depth flag, under m_viewLock.
    void ApplyForceDepthGrid(contours::ForceDepthGrid effect);

    // --- Colour scales and classes (render/) ---------------------------------------------
    // The class functions run per cell in every painter: inline, no allocation.
    int GetColorClass(int depthFlag, double value) const {
        return render::GetColorClass(depthFlag, value, m_metricDepth, m_genSet.m_minDepth,
                                     m_genSet.m_maxDepth, m_bottomType.m_colorRangeMin,
                                     m_bottomType.m_colorRangeMax);
    }
    int GetColorClassInRange(int depthFlag, double value, int low, int high) const {
        return render::GetColorClassInRange(depthFlag, value, low, high, m_metricDepth);
    }
    int GetColorClassScaled(int depthFlag, int value, int scale) const {
        return render::GetColorClassScaled(
            depthFlag, value, scale, m_metricDepth, m_genSet.m_minDepth, m_genSet.m_maxDepth,
            m_bottomType.m_colorRangeMin, m_bottomType.m_colorRangeMax);
    }
    int GetClassAndIsoBand(int* outClass, int value, int nextValue, int scale) const {
        return render::GetClassAndIsoBand(
            outClass, value, nextValue, scale, m_metricDepth, m_genSet.m_minDepth,
            m_genSet.m_maxDepth, m_genSet.m_contourIntervalSetting, m_genSet.m_blackIsoLines);
    }
    int ReadDepthColorFile(const QString& fileName);
    int ReadBottomColorFile(const QString& fileName);
    int ReadScanColorFile(const QString& fileName);
    int LoadDefaultColorFiles();
    void SelectDepthColorScale(int index);
    void SelectBottomColorScale(int index);
    void SelectScanColorScale(int index);

    // --- Coordinate conversions (view/view_coordinates.cpp) ------------------------------
    IntPoint LatLonToLocal(CKvrData p, CKvrData o, double s) const;
    IntPoint LatLonToLocalFrac(CKvrData p, CKvrData o, double s, double* fx, double* fy) const;
    IntPoint LatLonToLocalRotated(CKvrData p, CKvrData o, double s) const;
    IntPoint BvDataToLocal(CBvData p, CKvrData o, double s) const;
    IntPoint BvDataToLocalRotated(CBvData p, CKvrData o, double s) const;
    IntPoint BvDataResToLocal(CBvDataRes p, CKvrData o, double s) const;
    IntPoint BvDataResToLocalRotated(CBvDataRes p, CKvrData o, double s) const;
    IntPoint BvDataLev1ToLocal(CBvDataLev1 p, CKvrData o, double s) const;
    IntPoint BvDataLev1ToLocalRotated(CBvDataLev1 p, CKvrData o, double s) const;
    IntPoint BvDataToLocalBv(CBvData p, CBvData o, double s) const;
    IntPoint BvDataResToLocalResRotated(CBvDataRes p, CBvDataRes o, double s) const;
    IntPoint BvDataLev1ToLocalLev1(CBvDataLev1 p, CBvDataLev1 o, double s) const;
    IntPoint LatLonToLocalAngle(double cosA, double sinA, CKvrData p, CKvrData o, double s) const;
    CKvrData LocalToLatLon(CKvrData o, double x, double y, double s) const;
    CBvData LocalToBvData(CKvrData o, double x, double y, double s) const;
    bool IsWithinDistance(CKvrData a, CKvrData b, double radius) const;
    bool IsLineClockwise(const CKvrDataArray& line, int start, int end) const;
    bool IsLev1LineClockwise(const CBvDataLev1Array& line, int start, int end) const;
    int ConvertMercator(CKvrData* pos, int* northing, int* easting, int toLatLon) const;
    int ConvertMercatorLatLon(double* latLon, int* northing, int* easting, int toLatLon) const;
    int ConvertMercatorLatLonTrunc(double* latLon, int* northing, int* easting, int toLatLon) const;
    void ClampActiveWindow();
    void FitActiveWindowToData();

    // --- Import line parsers (acquire/view_import_parsers.cpp) ----------------------------
    //! A line of the sonar CSV exports; TRUE when it gave a point (lat, lon, depth, attr and
    //! waterTemp set).
    bool ParseSonarCsvLine(const QString& line, CBvData& point) const;
    bool ParseChannelCsvLine(const QString& line, CBvData& point) const;

    // --- Live data (acquire/view_live.cpp) -------------------------------------------------
    //! A GPS, sounder or MTW sentence was stored; a heading arrived (tick, heading x 100).
    intptr_t OnGpsData(intptr_t wParam, intptr_t lParam);
    intptr_t OnVertData(intptr_t wParam, intptr_t lParam);
    intptr_t OnTempData(intptr_t wParam, intptr_t lParam);
    intptr_t OnHeadData(intptr_t wParam, intptr_t lParam);
    //! The receiver's speed over ground (an RMC or VTG line beside the position sentence):
    //! noted for the fix timing.
    intptr_t OnSpeedData(intptr_t wParam, intptr_t lParam);
    //! Draws the newest `count` soundings of the document onto the shown map bitmap.
    void DrawLiveSounding(int count);
    //! While the program asks about its documents before it closes: the live fixes' soundings
    //! wait beside the document and the auto-save timer writes nothing, so that what the user
    //! answered stays true. Holds nest; the last release puts the waiting soundings into the
    //! document (the exit was cancelled and logging goes on). The live link keeps running.
    //! Depths read since the last fix, which no fix placed yet, mark the document modified at
    //! the first hold: the save question is due for them.
    void HoldDocumentWrites();
    void ReleaseDocumentWrites();
    //! A save answered Yes while the hold is on: the soundings held so far go into the document
    //! and so into the save, with the depths read since the last fix placed along its velocity;
    //! the hold stays (logging ends at the answer when the program closes; a Cancel later lets
    //! in what came after).
    void TakeInHeldSoundings();
    //! The held soundings into the document (marked modified) and onto the map.
    void MoveHeldSoundingsIn();
    //! The depths that wait for the next fix (read since the last fix, or pinned to a fix whose
    //! interval nothing timed) are placed now, from their fix along the last good velocity (at
    //! the fix, with no speed, where there is none), and stored: at Stop, Disconnect, Save and
    //! Save As and Exit, which would otherwise leave them out. Those whose fix started the
    //! track and no fix confirmed yet are not placed (live::FixTiming::WaitingAtFlush): kept for
    //! the next fix while the link runs, counted as without a fix when `linkStops`.
    void PlaceWaitingSamples(bool linkStops = false);
    //! The soundings placed since a start after a silence nothing confirmed
    //! (`m_startHeldPlaced`) are counted as depths without a fix.
    void CountStartHeldSoundings();
    //! The soundings a fix reached only as the boat gathers speed placed (`m_reachHeld`) are
    //! the boat's: stored, with those of a start held with it.
    void StoreReachHeldSoundings();
    //! The fix `glitch` that held them was a glitch: what waited before it waits again, from the
    //! fix before it, with what was read since.
    void WaitAgainBeforeGlitch(const CKvrData& glitch);
    //! A line of the interval since the last new fix, a depth or a fix (`closingFix`: the new
    //! fix that closes it), was read at `tick` (see ViewLiveState::m_intervalInBurst).
    void NoteIntervalRead(uint32_t tick, bool depth, bool closingFix = false);
    //! Live soundings placed: into the document (or beside it while its writes are held).
    void StoreLiveSoundings(const std::vector<CBvData>& placed);
    bool DocumentWritesHeld() const { return m_documentHolds > 0; }
    //! The automatic recentring of a fix (setting Automation); true when it recentred.
    bool ConsiderLiveRecentre();
    //! Water Temp settings: the dialog, saved on OK. Shift Data / Tide: the shift dialog.
    void OnWaterTempSettings();
    void OnShiftData();
    //! Timer 32, started by OnShiftData: the Shift Data dialog, once a live fix in hand has landed.
    void OpenShiftData();
    //! UWM_KVR_SSREDRAW: the side-scan live step drew; its drawn state becomes the shown one.
    intptr_t OnSsRedraw(intptr_t wParam, intptr_t lParam);
    //! Allocates the side-scan canvases for the resolution setting; false when memory is short
    //! (after the message).
    bool PrepareMosaicCanvas();
    //! Free physical memory in bytes (MemAvailable); tests replace it.
    std::function<uint64_t()> m_freeMemoryHook;
    //! The Ethernet link is connected with an FV source.
    bool LiveFvConnected() const;

    // --- Live link (acquire/view_live_link.cpp) --------------------------------------------
    //! Points the live links at the main frame's window (their messages) and the view's window
    //! (socket events), with the view's prompts and clock; the shell calls it once.
    void AttachLiveLink(QObject* frame, QObject* window);
    //! Command 581 "NMEA/COM/Ethernet": the settings dialog; OK saves the link's settings.
    void OnNmeaComSettings();
    //! Command 593 "Show NMEA": the raw-sentence monitor, modal.
    void OnShowNmea();
    //! Registered messages of the Ethernet link (wParam socket, lParam event | error << 16).
    intptr_t OnEnetGps(intptr_t wParam, intptr_t lParam);
    intptr_t OnEnetSonar2D(intptr_t wParam, intptr_t lParam);
    intptr_t OnEnetSonarFv(intptr_t wParam, intptr_t lParam);
    intptr_t OnEnetSonarUdp2D(intptr_t wParam, intptr_t lParam);
    intptr_t OnEnetSonarUdpFv(intptr_t wParam, intptr_t lParam);
    //! A completed ping of n frame bytes: the 2D sonar's depth, bottom type and samples; the
    //! FV sonar's ping times and the waterfall's ping pairs.
    void ProcessSonar2DStream(int n);
    void ProcessFvStream(int n);

    // --- Printing and the clipboard (view/view_print.cpp) ---------------------------------
    //! Paints the chart afresh at the window's size and puts it on a page of pageWidth x
    //! pageHeight device pixels through `painter` (without the full-screen bar's rows).
    render::PagePlacement OnPrint(QPainter& painter, int pageWidth, int pageHeight);
    void PrintChart(ViewServices::PrintMode mode);
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    void OnCopyToClipboard();
    //! Save Screenshot: the chart drawn at the client area's size, saved by the file's type.
    void OnSaveScreenshot();
    //! Create Mobile Map: the chart or the mosaic as a .kmm file (export/view_mobile_map.cpp).
    void OnCreateMobileMap();
    void CreateMobileMap();

    // --- Background map, chart card, Google Earth, Flankview (view/view_layer_commands.cpp)
    void OnBackgroundMapDialog();
    //! "Adjust Background Map…": the offset dialog, in the view's length unit and at the
    //! window centre's latitude.
    void OnAdjustBackgroundMap();
    void OnCreateImgLayer();
    //! "Brevanta": the chart-card layer's settings dialog, then a repaint.
    void OnChartLayerSettings();
    void OnLaunchGoogleEarth();
    void OnShowMosaic();
    void OnLoadFvData();
    void OnReplayFvData();
    void OnClearMosaic();
    void OnReduceSpeckle();
    void OnRedrawFvIndex();
    void OnFvIndexManager();
    void OnHistogram();
    void OnStopLiveDraw();
    void OnFvSettings();
    //! The position of the window centre by the last paint's geometry.
    CKvrData WindowCentrePosition() const;
    //! Loads the background for `area`; the load's result (the layer flag as it is for None).
    int LoadBackgroundArea(layercmd::BkgArea area);
    //! Load (false) or Replay (true) Flankview Data.
    void LoadFlankview(bool replay);
    //! Gives the side-scan engine the view's prompts, profile, clock, busy flag, frame and status bar.
    void AttachSideScanServices();
    //! Rows of the mosaic canvas: (N - 1) x k + 1.
    int MosaicRowCount() const;

    // --- Window handlers the widget calls (view/view_handler_defaults.cpp until built) ----
    //! Paints the frame into m_frameImage.
    void OnDraw();
    void OnTimer(int id);
    //! The document was changed (view/view_timers.cpp): the status bar's word of the last
    //! automatic save, while it still shows it, gives way.
    void OnDocumentChanged();
    void OnSize(unsigned type, int cx, int cy);
    void OnLButtonDown(unsigned flags, IntPoint point);
    void OnLButtonUp(unsigned flags, IntPoint point);
    void OnLButtonDblClk(unsigned flags, IntPoint point);
    void OnRButtonDown(unsigned flags, IntPoint point);
    void OnRButtonUp(unsigned flags, IntPoint point);
    void OnMouseMove(unsigned flags, IntPoint point);
    bool OnMouseWheel(unsigned flags, short delta, IntPoint point);
    void OnMouseLeave();
    void OnKeyDown(unsigned key, unsigned repeatCount, unsigned flags);
    void OnKeyUp(unsigned key, unsigned repeatCount, unsigned flags);
    // Pointer input (view/view_mouse.cpp).
    //! The position under a client pixel, by the geometry of the last paint.
    CKvrData ClientPointToPosition(int x, int y) const;
    //! UWM_KVR_SETEDITPT: enters edit mode on the sounding lParam (the last when outside).
    intptr_t OnSetEditPoint(intptr_t wParam, intptr_t lParam);
    //! Timer 90: a press held on a waypoint picks it up to follow the pointer.
    void PressAndHold();

    //! Set by CKelvorPCDoc::AddView and RemoveView.
    CKelvorPCDoc* m_pDocument = nullptr;
    //! The status text the last automatic save put into pane 0; empty once it gave way.
    QString m_autoSaveStatus;

private:
    //! Keeps the view in the application's open views and the main frame's chart-view
    //! pointer for as long as it is held; undone also when construction fails part-way.
    class Registration {
    public:
        Registration(CKelvorPCView* view, ViewContext& context);
        ~Registration() { Release(); }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        void Release();

    private:
        CKelvorPCView* m_view;
        ViewContext& m_context;
    };

    //! Stops every worker the view owns and waits for each to end.
    void StopWorkers();

    ViewServices& m_services;
    ViewContext& m_context;
    Registration m_registration;
};
