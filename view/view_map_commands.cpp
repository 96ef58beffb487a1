// The chart view's map and data commands: map jobs, Re-center, Find Depth Range, the display
// layers, the 3D view, grid origin, waypoints, distance, demo, editing with undo, tide
// correction and auto save; and the pause of Local Update they share. The rules themselves are
// in view/map_command_rules.h.
#include "view/kelvor_view.h"

#include "app/chart_index_commands.h"
#include "app/view_document.h"
#include "engine/depth_labels.h"
#include "engine/map_job.h"
#include "platform/fixed_point.h"
#include "platform/folders.h"
#include "platform/ui_text.h"
#include "view/dialogs_for.h"
#include "view/drawing_tools.h"
#include "view/map_command_rules.h"
#include "view/view_dialogs.h"
#include "view/waypoint_manager_host.h"

#include <QColor>
#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int kEditEndTimer = 1;
constexpr int kViewMapCommandsAutoSaveTimer = 11;
constexpr unsigned kAutoSaveFirstTick = 5000;  //!< the start page's first automatic save
constexpr unsigned kAutoSaveInterval = 300000; //!< between automatic saves of an open chart
constexpr int kViewMapCommandsChartIndexTimer = 12;
constexpr int kTideUpdateTimer = 18;
constexpr int kViewMapCommandsFlankviewTimer = 7;

//! A position that the waypoint manager shows as absent.
CKvrData NoPosition() {
    CKvrData p;
    p.lat = 1000.0;
    return p;
}

} // namespace

// --- Shared steps ------------------------------------------------------------------------

int CKelvorPCView::DisplayJob() const {
    if (m_view3D) return MAPJOB_RENDER;
    if (m_showMap && m_mapExists) return MAPJOB_REDRAW_PLOT;
    return MAPJOB_PLOT_SOUNDINGS;
}

void CKelvorPCView::RunDisplayJob() {
    RunMapJob(DisplayJob());
}

void CKelvorPCView::PauseLocalUpdate(int ms) {
    if (!m_localUpdate) return;
    m_localUpdate = 0;
    m_localUpdatePaused = 1;
    WaitForMapJob(ms); // a worker that does not end in time is left to finish on its own
}

void CKelvorPCView::ResumeLocalUpdate() {
    if (!m_localUpdatePaused) return;
    m_localUpdatePaused = 0;
    WaitForMapJob(25000);
    m_localUpdate = 1;
}

namespace {

int SoundingCount(const CKelvorPCDoc* doc) {
    return doc ? doc->m_soundings.GetSize() : 0;
}

//! The window centre of a panned view.
CKvrData PannedCentre(const CKelvorPCView& v) {
    return v.LocalToLatLon(v.m_panRef, v.m_panOffset.x, v.m_panOffset.y, 1);
}

//! The position Set Grid Origin, Mark Waypoint and Get Distance work at.
CKvrData CommandPosition(const CKelvorPCView& v) {
    return v.m_browseMode && !v.m_view3D ? PannedCentre(v) : v.m_currentPos;
}

} // namespace

// --- Map jobs ------------------------------------------------------------------------------

void CKelvorPCView::OnCreateMap() {
    int dataRes = 0;
    int lines = 0;
    {
        std::lock_guard lock(m_viewLock);
        dataRes = m_dataRes.GetSize();
        lines = m_lineRecords.GetSize();
    }
    const bool enough = SoundingCount(GetDocument()) > 1 || dataRes > 1 || lines > 1;
    if (m_view3D || m_localUpdate || m_mapJobBusy || !enough) return;
    m_mapBehindSoundings = 0; // made from the soundings as they are now
    RunMapJob(MAPJOB_CREATE); // made afresh, it forgets the user's steps; made again, not
    m_mapFiltered = m_genSet.m_preFilter; // a map made with direct filtering counts as filtered
    // A map made again takes the user's steps again once it is made.
    if (m_remakingMap && !m_mapSteps.empty()) m_mapStepNext = 0;
}

void CKelvorPCView::OnFilterMap() {
    if (m_localUpdate || m_mapJobBusy || !m_mapExists || m_mapFiltered) return;
    RunMapJob(MAPJOB_FILTER);
    m_mapFiltered = 1;
    m_mapSteps.push_back(MapStep{.filter = true, .polygon = {}, .inside = 1});
}

void CKelvorPCView::ForgetMapSteps() {
    m_mapSteps.clear();
    m_mapStepNext = -1;
}

void CKelvorPCView::TakeMapStepsAgain() {
    if (m_mapStepNext < 0) return;
    if (!m_mapExists) {
        ForgetMapSteps(); // no map to take them
        return;
    }
    // A map waiting to be made again comes back here once it is made; so does a job that has
    // not ended in time (the end of a job comes here before its worker has quite ended).
    if (m_editMode || m_mapBehindSoundings || m_creatingMap || m_filteringMap) return;
    if (m_mapJobBusy && !WaitForMapJob(5000)) return;
    bool cleared = false;
    while (m_mapStepNext >= 0 && m_mapStepNext < static_cast<int>(m_mapSteps.size())) {
        const MapStep& step = m_mapSteps[static_cast<std::size_t>(m_mapStepNext++)];
        if (step.filter) {
            if (cleared) {
                std::lock_guard lock(m_viewLock);
                FitActiveWindowToData();
                ClampActiveWindow();
            }
            if (!m_runMapJobHook && !MapBitmapsUsable()) {
                // No job can run: the map cannot take its steps, and is left as made.
                ForgetMapSteps();
                m_services.Invalidate();
                return;
            }
            RunMapJob(MAPJOB_FILTER); // its end comes back here for the steps after it
            m_mapFiltered = 1;
            return;
        }
        std::lock_guard lock(m_viewLock);
        CMapGrid* grids[3] = {m_depthGrid.get(), m_hardnessGrid.get(), m_vegetationGrid.get()};
        drawtools::ClearGridArea(grids, step.polygon, m_origin, step.inside != 0);
        cleared = true;
    }
    m_mapStepNext = -1;
    if (cleared) {
        std::lock_guard lock(m_viewLock);
        FitActiveWindowToData();
        ClampActiveWindow();
    }
    RunDisplayJob();
    m_services.Invalidate();
}

void CKelvorPCView::OnLocalUpdate() {
    if (m_localUpdate) {
        m_localUpdate = 0;
        return;
    }
    if (m_view3D) {
        m_localUpdate = 1;
        return;
    }
    int dataRes = 0;
    {
        std::lock_guard lock(m_viewLock);
        dataRes = m_dataRes.GetSize();
    }
    if (m_mapJobBusy || (SoundingCount(GetDocument()) <= 1 && dataRes <= 1)) return;
    m_localUpdate = 1;
    RunMapJob(MAPJOB_LOCAL_UPDATE);
}

// --- Re-center ------------------------------------------------------------------------------

void CKelvorPCView::OnRecenter() {
    CKelvorPCDoc* doc = GetDocument();
    CWaypoints& waypoints = m_context.m_waypoints;
    const CBkgMap& bkgMap = m_context.m_bkgMap;
    m_recentreBusy = 1;
    m_mapOutdated = 1;
    PauseLocalUpdate(10000);

    // The new centre.
    CKvrData centre = m_currentPos;
    if (waypoints.m_gotoRequest) {
        centre = waypoints.m_gotoPos;
        m_browseMode = 0;
    } else if (m_browseMode) {
        centre = PannedCentre(*this);
    } else if (m_recentreAhead) {
        const int n = m_trackLog.GetSize();
        if (n >= 2)
            centre =
                mapcmd::AheadCentre(m_currentPos, m_trackLog[n - 2], m_trackLog[n - 1], m_gridSize);
        m_recentreAhead = 0;
    } else if (m_editMode && doc && m_editIndex >= 0 && m_editIndex < SoundingCount(doc)) {
        centre = doc->m_soundings[m_editIndex].ToKvrData();
    }

    const IntPoint shift = LatLonToLocal(centre, m_origin, 1);
    const bool gridFollows =
        mapcmd::CanShiftGrid(shift.x, shift.y, m_nominalSize, m_gridSize, m_activeWindow);

    // The mosaic drawing must not run while the mosaic moves.
    m_sideScan.StopDrawingThread();
    const ActiveWindow drawn = m_sideScan.DrawnWindow();
    const int k = m_sideScan.m_mosaicFactor;
    const bool mosaicFollows = mapcmd::CanShiftMosaic(shift.x, shift.y, k, m_gridSize, drawn);

    const int soundings = SoundingCount(doc);
    // The origin follows the view; the document's soundings stay as they are, so it is not
    // marked modified (a look at a chart never asks to be saved).
    auto moveOrigin = [&]() {
        m_origin = centre;
        if (doc) doc->m_origin = centre;
    };
    // Whether the indexed data is loaded now (the chart card shows the shore lines the job
    // needs) or left to the map worker.
    const bool loadNow =
        bkgMap.m_layerOn && bkgMap.m_source == 0 && m_genSet.m_shorelineSource == 0;

    int job = MAPJOB_PLOT_SOUNDINGS;
    if (m_mapExists && gridFollows) {
        ShiftDepthGrid(shift.x, shift.y);
        moveOrigin();
        UpdateDepthLabels(contours::kPruneOutsideGrid);
        if (soundings < 2) m_currentPos = centre;
        if (m_view3D) {
            if (m_cfiActive) {
                if (loadNow) {
                    LoadAreaData();
                    m_deferDataLoad3D = 0;
                } else {
                    m_deferDataLoad3D = 1;
                }
            }
            job = MAPJOB_RENDER;
        } else if (m_showMap) {
            if (m_cfiActive) {
                if (loadNow) {
                    LoadAreaData();
                    m_deferDataLoad2D = 0;
                } else {
                    m_deferDataLoad2D = 1;
                }
            }
            job = m_bottomType.m_displayLayer >= 1 ? MAPJOB_REDRAW : MAPJOB_REDRAW_PLOT;
        } else {
            if (m_cfiActive) LoadAreaData();
            job = MAPJOB_PLOT_SOUNDINGS;
        }
    } else {
        m_showMap = 0;
        m_mapExists = 0;
        m_mapBehindSoundings = 0;
        ForgetMapSteps();
        UpdateDepthLabels(contours::kEmptyScreenLabels);
        m_bottomType.m_hardnessAvailable = 0;
        m_bottomType.m_vegetationAvailable = 0;
        m_bottomType.m_displayLayer = 0;
        moveOrigin();
        if (m_cfiActive) LoadAreaData();
        job = MAPJOB_PLOT_SOUNDINGS;
    }
    RunMapJob(job);

    if (m_sideScan.m_mosaicExists) {
        if (mosaicFollows) {
            ShiftMosaicCanvas(shift.x * k, shift.y * k); // canvas pixels
        } else if (!m_sideScan.m_scanIndexActive) {
            // The mosaic cannot follow: it is dropped. The 3D render reads the canvas, so it is
            // cleared under the lock.
            std::lock_guard lock(m_viewLock);
            std::lock_guard mosaicLock(m_sideScan.m_mosaicLock);
            for (std::vector<uint8_t>& row : m_mosaicRows) std::fill(row.begin(), row.end(), 0);
            m_sideScan.EmptyDrawnWindow(static_cast<int>(m_mosaicRows.size()));
            m_sideScan.m_mosaicExists = 0;
            m_sideScan.m_mosaicShown = 0;
        }
    }
    // A scan index redraws the mosaic around the new origin; what it cannot draw was told at
    // its load or Redraw and is not told again.
    if (m_sideScan.m_scanIndexActive && m_sideScan.m_mosaicReady) {
        AttachSideScanServices();
        m_sideScan.RedrawFromIndex(m_mosaicRows, m_gridSize, m_origin, 1,
                                   CSideScan::RedrawCause::Recentre);
        // The chart shows the mosaic while the logs are drawn and once they are.
        m_services.SetTimer(kViewMapCommandsFlankviewTimer, 500);
        m_services.Invalidate();
    }

    ResumeLocalUpdate();
    waypoints.CollectAround(m_origin, m_gridSize);
    m_recentreBusy = 0;
    if (!(m_showMap && m_mapExists)) m_services.Invalidate();
}

// --- Find Depth Range ----------------------------------------------------------------------

void CKelvorPCView::OnFindDepthRange() {
    platform::Profile& profile = m_services.GetProfile();
    if (m_sideScan.m_mosaicShown == 1) {
        const bool ctrl = m_services.GetKeyState(VK_CONTROL) < 0 || m_genSet.TakeCtrlLatch();
        int sensitivity = 50;
        int contrast = 50;
        if (ctrl) {
            CHistogram& histogram = m_sideScan.m_histogram;
            const int rows = (m_gridSize - 1) * m_sideScan.m_mosaicFactor + 1;
            bool levels = false;
            {
                std::lock_guard lock(m_viewLock);
                std::lock_guard mosaicLock(m_sideScan.m_mosaicLock);
                levels = histogram.CountImage(m_mosaicRows, rows, false) && histogram.AutoLevels();
            }
            if (levels) {
                sensitivity = histogram.m_sensitivity;
                contrast = histogram.m_contrast;
            }
        }
        m_sideScan.m_scanSensitivity = sensitivity;
        m_sideScan.m_scanContrast = contrast;
        m_sideScan.LoadSaveSettings(profile, false);
        if (m_view3D) RunMapJob(MAPJOB_RENDER);
        m_services.Invalidate();
        return;
    }
    if (m_bottomType.m_displayLayer >= 1) {
        FindDepthRange(); // the bottom-type range from the active grid
        return;
    }

    // The soundings inside the grid: the document's and those of the chart file index.
    const double half = (m_gridSize - 1) / 2.0;
    double deepest = 0;
    double shallowest = 800;
    bool found = false;
    auto take = [&](IntPoint offset, double depth) {
        // A sounding without a depth (negative) tells nothing about the range.
        if (depth < 0 || std::abs(offset.x) >= half || std::abs(offset.y) >= half) return;
        found = true;
        deepest = std::max(deepest, depth);
        shallowest = std::min(shallowest, depth);
    };
    {
        std::lock_guard lock(m_viewLock);
        for (const CBvDataRes& p : m_dataRes) take(BvDataResToLocal(p, m_origin, 1), p.depth);
    }
    if (const CKelvorPCDoc* doc = GetDocument())
        for (const CBvData& p : doc->m_soundings) take(BvDataToLocal(p, m_origin, 1), p.depth);
    if (!found) return;
    if (m_tideCorr.m_mode == 1 || m_tideCorr.m_mode == 2) {
        deepest += m_tideCorr.m_currentLevel;
        shallowest += m_tideCorr.m_currentLevel;
    }
    const mapcmd::DepthRange range =
        mapcmd::RangeFromSoundings(shallowest, deepest, m_genSet.m_units == CGenSet::kFeet);
    m_genSet.m_maxDepth = range.max;
    m_genSet.m_minDepth = range.min;
    ExchangeSettings(false);
    PauseLocalUpdate(5000);
    RunDisplayJob();
    ResumeLocalUpdate();
    m_services.Invalidate();
}

// --- Display layers ------------------------------------------------------------------------

void CKelvorPCView::OnShowDepth() {
    m_bottomType.m_displayLayer = 0;
    m_sideScan.m_mosaicShown = 0;
    m_services.Invalidate();
    RunDisplayJob();
}

namespace {

//! The job after a bottom layer was chosen.
int BottomLayerJob(const CKelvorPCView& v) {
    if (v.m_view3D) return MAPJOB_RENDER;
    if (v.m_showMap && v.m_mapExists) return MAPJOB_REDRAW;
    return MAPJOB_PLOT_SOUNDINGS;
}

} // namespace

void CKelvorPCView::OnShowHardness() {
    {
        std::lock_guard lock(m_viewLock);
        m_activeGrid = m_hardnessGrid.get();
    }
    m_bottomType.m_colorRangeMax = m_bottomType.m_btMaxRangeH;
    m_bottomType.m_colorRangeMin = m_bottomType.m_btMinRangeH;
    m_bottomType.m_displayLayer = 1;
    SelectBottomColorScale(m_bottomType.m_btColorMap);
    m_sideScan.m_mosaicShown = 0;
    m_services.Invalidate();
    RunMapJob(BottomLayerJob(*this));
}

void CKelvorPCView::OnShowVegetation() {
    {
        std::lock_guard lock(m_viewLock);
        m_activeGrid = m_vegetationGrid.get();
    }
    m_bottomType.m_colorRangeMax = m_bottomType.m_btMaxRangeW;
    m_bottomType.m_colorRangeMin = m_bottomType.m_btMinRangeW;
    m_bottomType.m_displayLayer = 2;
    SelectBottomColorScale(m_bottomType.m_btColorMapW + 100);
    m_sideScan.m_mosaicShown = 0;
    m_services.Invalidate();
    RunMapJob(BottomLayerJob(*this));
}

void CKelvorPCView::OnShowRoughness() {
    m_bottomType.m_displayLayer = 3;
    m_sideScan.m_mosaicShown = 0;
    m_services.Invalidate();
    RunMapJob(BottomLayerJob(*this));
}

void CKelvorPCView::OnBottomTypeSettings() {
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    if (!dialogs) return;
    const CBType before = m_bottomType;
    if (!dialogs->EditBottomType(m_bottomType)) return; // Cancel: nothing changed, nothing written
    CBType& bt = m_bottomType;
    const int layer = bt.m_displayLayer;
    if (bt.m_btColorMap != before.m_btColorMap) {
        SelectBottomColorScale(bt.m_btColorMap);
        if (layer == 2) SelectBottomColorScale(bt.m_btColorMapW + 100);
        // The sonar-lab views redraw with the new hardness colours once they exist.
    }
    bool rangeChanged = false;
    if (layer == 1 &&
        (bt.m_btMaxRangeH != before.m_btMaxRangeH || bt.m_btMinRangeH != before.m_btMinRangeH ||
         bt.m_btColorMap != before.m_btColorMap)) {
        bt.m_colorRangeMax = bt.m_btMaxRangeH;
        bt.m_colorRangeMin = bt.m_btMinRangeH;
        rangeChanged = true;
    }
    if (layer == 2 &&
        (bt.m_btMaxRangeW != before.m_btMaxRangeW || bt.m_btMinRangeW != before.m_btMinRangeW ||
         bt.m_btColorMapW != before.m_btColorMapW)) {
        bt.m_colorRangeMax = bt.m_btMaxRangeW;
        bt.m_colorRangeMin = bt.m_btMinRangeW;
        SelectBottomColorScale(bt.m_btColorMapW + 100);
        rangeChanged = true;
    }
    if (layer >= 1 && (bt.m_btHideBelowMin != before.m_btHideBelowMin ||
                       bt.m_bt2DLayering != before.m_bt2DLayering ||
                       (bt.m_bt2DLayering && bt.m_bt2DAlpha != before.m_bt2DAlpha) || rangeChanged))
        RunDisplayJob();
    bt.ExchangeProfile(m_services.GetProfile(), false);
    m_services.Invalidate();
}

// --- 3D view -------------------------------------------------------------------------------

namespace {

//! Fills the half of the map bitmap pair that holds the finished image white.
void WhitenChartBitmap(CKelvorPCView& v) {
    std::lock_guard lock(v.m_viewLock);
    QImage& image = v.m_imageInDrawDC ? v.m_drawDC : v.m_mapDC;
    if (!image.isNull()) image.fill(QColor(255, 255, 255));
}

//! Leaves the 3D view for the chart, its zoom as before; the caller draws the chart.
void Leave3D(CKelvorPCView& v) {
    v.WaitForMapJob(5000);
    v.m_view3D = 0;
    v.m_render3DPending = 0;
    if (v.m_surfacesReady) WhitenChartBitmap(v);
    v.m_zoomStep = v.m_zoomBefore3D;
}

} // namespace

void CKelvorPCView::OnView3D() {
    if (m_view3D) {
        Leave3D(*this);
        RunMapJob(m_showMap ? MAPJOB_REDRAW_PLOT : MAPJOB_PLOT_SOUNDINGS);
    } else {
        if (m_editMode) return;
        const CKvrData camera = m_browseMode ? PannedCentre(*this) : m_currentPos;
        m_camera3D.lat = camera.lat;
        m_camera3D.lon = camera.lon;
        const bool busy = m_mapJobBusy != 0;
        if (!busy || m_localUpdate) {
            if (!busy && m_surfacesReady) WhitenChartBitmap(*this);
            m_zoomBefore3D = m_zoomStep;
            m_view3D = 1;
            m_rotation3D = 0;
            m_tilt3D = 60;
            m_zoomStep = 120;
            if (!busy) RunMapJob(MAPJOB_RENDER);
        }
    }
    m_services.Invalidate();
}

// --- Positions: grid origin, waypoint, distance --------------------------------------------

void CKelvorPCView::OnSetGridOrigin() {
    if (!m_originValid || !m_docHasData) return; // no chart to hold it
    const CKvrData position = CommandPosition(*this);
    m_gridOrigin = position;
    if (CKelvorPCDoc* doc = GetDocument()) {
        doc->m_gridOrigin = position;
        doc->SetModifiedFlag(true);
    }
}

double CKelvorPCView::WaypointDepthAt(const CKvrData& p) {
    const IntPoint offset = LatLonToLocal(p, m_origin, 1);
    const int centre = (m_gridSize - 1) / 2;
    const int i = offset.x + centre;
    const int j = offset.y + centre;
    {
        std::lock_guard lock(m_viewLock);
        if (m_depthGrid && i >= 0 && i < m_gridSize && j >= 0 && j < m_gridSize &&
            (*m_depthGrid)[i][j] >= 0)
            return (*m_depthGrid)[i][j] / 100.0;
    }
    // No map value there (none made yet, an empty cell, or edit mode, which hides the map): the
    // sounding there, else 0, as a waypoint without a depth reads.
    const CKelvorPCDoc* doc = GetDocument();
    const cfi::Candidate nearest =
        doc ? cfi::NearestDocumentSounding(doc->m_soundings, p) : cfi::Candidate{};
    if (nearest.Found() && doc->m_soundings[nearest.index].depth >= 0.0f)
        return doc->m_soundings[nearest.index].depth;
    return 0.0;
}

void CKelvorPCView::OnMarkWaypoint() {
    if (!m_originValid) return;
    CKvrData position = CommandPosition(*this);
    position.depth = WaypointDepthAt(position);
    m_context.m_waypoints.AddWaypoint(position);
    m_services.Invalidate();
}

void CKelvorPCView::OnGetDistance() {
    if (m_measureMode) {
        m_measureMode = 0;
    } else if (m_originValid) {
        m_measureStart = CommandPosition(*this);
        m_measureMode = 1;
    }
    m_services.Invalidate();
}

// --- Waypoint Manager and Demo ---------------------------------------------------------------

void CKelvorPCView::OnWaypointManager() {
    CWaypoints& waypoints = m_context.m_waypoints;
    waypoints.m_distanceRefs[0] = m_haveFix ? m_currentPos : NoPosition();
    waypoints.m_distanceRefs[1] = m_originValid ? m_origin : NoPosition();
    waypoints.m_distanceRefs[2] = NoPosition();
    waypoints.m_gotoRequest = 0;
    waypoints.m_metricDistance = m_genSet.m_units == CGenSet::kMetres ? 1 : 0;
    ViewManagerHost host(m_services);
    waypoints.RunManager(host);
    waypoints.m_openOnPicked = 0;

    if (waypoints.m_gotoRequest) {
        int dataRes = 0;
        int lines = 0;
        {
            std::lock_guard lock(m_viewLock);
            dataRes = m_dataRes.GetSize();
            lines = m_lineRecords.GetSize();
        }
        const bool haveData = SoundingCount(GetDocument()) > 1 || dataRes > 0 || lines > 0 ||
                              m_sideScan.m_scanIndexActive || m_cfiActive;
        if (haveData) {
            OnRecenter();
            waypoints.m_gotoKeepIndex = 0;
        } else {
            // A new chart around the waypoint: its first update takes the request.
            FitZoomToBackground();
            m_context.NewChart();
        }
        waypoints.m_gotoRequest = 0;
    }
    m_services.Invalidate();
}

void CKelvorPCView::OnDemo() {
    CNMEAComSet& link = m_nmeaComSet;
    if (link.m_connected) return;
    if (link.m_demoRunning) {
        link.m_demoRunning = 0; // the replay stops
        return;
    }
    if (!link.SelectDemoFile()) return;
    if (const auto range =
            mapcmd::DemoDepthRange(link.m_demoFile, m_genSet.m_units == CGenSet::kFeet)) {
        m_genSet.m_maxDepth = range->max;
        m_genSet.m_minDepth = range->min;
        ExchangeSettings(false);
    }
    link.m_replaySpeedDivisor = 6;
    m_fixTiming.Forget(); // the replay's fixes are timed as a link of their own
    CountStartHeldSoundings(); // nothing confirms the last link's start after a silence now
    StoreReachHeldSoundings(); // nor shows its last fix a glitch
    link.StartDemo();
    m_browseMode = 0;
}

// --- Editing ---------------------------------------------------------------------------------

void CKelvorPCView::OnEditData() {
    CKelvorPCDoc* doc = GetDocument();
    if (m_editMode) {
        m_editMode = 0;
        m_addPointMode = 0;
        m_deleteRangeMode = 0;
        if (m_context.m_frame) m_context.m_frame->ShowEditToolbar(false);
        if (doc) doc->ClearHistory();
        m_services.SetTimer(kEditEndTimer, 100);
        RemakeMapLeftBehind();
    } else if (doc && !doc->m_soundings.IsEmpty()) {
        if (m_tideCorr.m_mode == 1 || m_tideCorr.m_mode == 2)
            m_services.GetPrompts().MessageBox(
                uilang::Text("All stated depths (as numbers) during data\r\nediting are "
                             "raw/uncompensated values."),
                uilang::Text("Tide correction is on"),
                platform::MB_OK | platform::MB_ICONEXCLAMATION);
        m_view3D = 0;
        m_editMode = 1;
        m_addPointMode = 0;
        m_deleteRangeMode = 0;
        if (m_context.m_frame) m_context.m_frame->ShowEditToolbar(true);
        if (m_localUpdate || m_mapJobBusy) {
            m_localUpdate = 0;
            WaitForMapJob(5000);
        }
        m_logging = 0;
        m_showMap = 0;
        RunMapJob(MAPJOB_PLOT_SOUNDINGS);
        const int count = doc->m_soundings.GetSize();
        if (m_pendingEditIndex >= 0 && m_pendingEditIndex < count) {
            m_editIndex = m_pendingEditIndex;
            m_pendingEditIndex = -1;
        } else {
            m_editIndex = count - 1;
        }
        // The history goes on: a change made before outside edit mode (Shift Data, whose
        // snapshot holds the soundings as they are) stays undoable here.
        doc->TakeStartingSnapshot();
    }
    m_services.Invalidate();
}

namespace {

//! Makes the map left behind the soundings again now, with Local Update paused by the caller:
//! after the job running now (a repaint, the 3D picture), the 3D view of the old map left first.
//! False when it waits: for the end of edit mode, of a map being made or filtered, or of a job
//! that did not end in time, whose end comes back here; or for enough soundings.
bool RemakeNow(CKelvorPCView& v) {
    if (!v.m_mapBehindSoundings || v.m_editMode) return false;
    if (!v.m_mapExists) {
        v.m_mapBehindSoundings = 0; // no map to follow them
        return false;
    }
    if (v.m_creatingMap || v.m_filteringMap) return false;
    if (v.m_mapJobBusy && !v.WaitForMapJob(5000)) return false;
    if (v.m_view3D) Leave3D(v);
    // Made again, the map keeps the user's steps (filtered, areas cleared), taken again once
    // it is made.
    v.m_remakingMap = 1;
    v.m_mapStepNext = -1;
    v.OnCreateMap();
    v.m_remakingMap = 0;
    return v.m_mapBehindSoundings == 0;
}

} // namespace

bool CKelvorPCView::RemakeMapLeftBehind() {
    if (!m_mapBehindSoundings) TakeMapStepsAgain();
    if (!m_mapBehindSoundings || m_editMode) return false;
    PauseLocalUpdate(5000);
    const bool made = RemakeNow(*this);
    ResumeLocalUpdate();
    return made;
}

void CKelvorPCView::FollowSoundings() {
    // Until it is made again the map serves no command (the rows that need a map grey).
    if (m_mapExists) m_mapBehindSoundings = 1;
    PauseLocalUpdate(5000);
    const bool made = RemakeNow(*this);
    if (!made && m_originValid) RunMapJob(m_editMode ? MAPJOB_PLOT_SOUNDINGS : DisplayJob());
    ResumeLocalUpdate();
    m_services.Invalidate();
}

namespace {

void ClampEditIndex(CKelvorPCView& v, const CKelvorPCDoc& doc) {
    const int count = doc.m_soundings.GetSize();
    if (v.m_editIndex >= count) v.m_editIndex = count - 1;
    if (v.m_editIndex < 0) v.m_editIndex = 0;
}

//! After Undo or Redo the view shows the restored soundings, and what is made from them follows
//! them; an Undo with nothing to undo only shows them again.
void ShowRestoredSoundings(CKelvorPCView& v, const CKelvorPCDoc& doc, bool moved) {
    ClampEditIndex(v, doc);
    if (moved) {
        v.FollowSoundings();
        return;
    }
    v.RunDisplayJob();
    v.Services().Invalidate();
}

//! Whether Undo or Redo may restore the soundings now: not while a map is made, filtered or
//! updated from them (their rows grey them then); another job (a repaint, the 3D picture) is
//! waited for, so that the map can be made again at once.
bool HistoryMayMove(CKelvorPCView& v) {
    if (v.m_creatingMap || v.m_filteringMap || v.m_localUpdate) return false;
    return !v.m_mapJobBusy || v.WaitForMapJob(5000);
}

} // namespace

void CKelvorPCView::OnUndo() {
    CKelvorPCDoc* doc = GetDocument();
    if (!doc || !HistoryMayMove(*this)) return;
    const bool moved = doc->CanUndo();
    if (moved) doc->Undo();
    ShowRestoredSoundings(*this, *doc, moved);
}

void CKelvorPCView::OnRedo() {
    CKelvorPCDoc* doc = GetDocument();
    if (!doc || !HistoryMayMove(*this)) return;
    const bool moved = doc->CanRedo();
    if (moved) doc->Redo();
    ShowRestoredSoundings(*this, *doc, moved);
}

// --- Tide correction and auto save -----------------------------------------------------------

void CKelvorPCView::OnTideCorrection() {
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    if (!dialogs) return;
    CTideCorr& tide = m_tideCorr;
    const double before = tide.m_currentLevel;
    tide.m_metricDisplay = m_genSet.m_units == CGenSet::kMetres ? 1 : 0;
    dialogs->EditTideCorrection(tide);
    ExchangeSettings(false); // whatever the answer

    if (tide.m_mode == 2)
        m_services.SetTimer(kTideUpdateTimer, 300000);
    else
        m_services.KillTimer(kTideUpdateTimer);
    // The level the dialog showed when it closed (its closing looked the table's level up).
    tide.m_currentLevel = tide.LevelInForce();
    if (tide.m_currentLevel != before) FollowSoundings();
}

void CKelvorPCView::OnAutoSave() {
    ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
    if (!dialogs) return;
    const QString dataFolder = m_context.DataFolder();
    // The dialog shows what empty fields default to; only its OK makes them settings, so that
    // a dialog left by Escape or its close box leaves nothing that a later save would store.
    CAutoSave autoSave = m_autoSave;
    if (!dialogs->EditAutoSave(autoSave, dataFolder)) return;
    const int autoSaveBefore = m_autoSave.m_autoSaveOn;
    const int addIndexBefore = m_autoSave.m_autoAddDB;
    m_autoSave = autoSave;

    if (autoSave.m_autoSaveOn && !autoSave.m_asDirectory.isEmpty())
        platform::CreateDirectoryTree(autoSave.m_asDirectory);
    if (autoSave.m_autoAddDB || autoSave.m_autoAddToDB || autoSave.m_importAddToDB) {
        const int slash = autoSave.m_aAddDBPathFile.lastIndexOf(QLatin1Char('/'));
        if (slash > 0) platform::CreateDirectoryTree(autoSave.m_aAddDBPathFile.left(slash + 1));
    }
    // The switch acts at once, whatever the window shows: switched on, the chart open (a file's,
    // or a live log's) is saved at the next interval, and the start page's first save comes
    // soon; switched off, nothing more is saved.
    if (autoSave.m_autoSaveOn && !autoSaveBefore)
        m_services.SetTimer(kViewMapCommandsAutoSaveTimer,
                            m_originValid ? kAutoSaveInterval : kAutoSaveFirstTick);
    else if (!autoSave.m_autoSaveOn)
        m_services.KillTimer(kViewMapCommandsAutoSaveTimer);
    if (!m_originValid && autoSave.m_autoAddDB && !addIndexBefore)
        m_services.SetTimer(kViewMapCommandsChartIndexTimer, 500);
    ExchangeSettings(false);
}
