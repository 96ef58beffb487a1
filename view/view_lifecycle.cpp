// Life cycle of the chart view: construction, first update, destruction, units and the
// message pump.
#include "view/kelvor_view.h"

#include "app/view_document.h"
#include "engine/large_grid.h"
#include "engine/map_job.h"
#include "platform/archive.h"
#include "platform/settings_table.h"
#include "view/dialogs_for.h"
#include "view/map_size.h"
#include "view/stored_position.h"
#include "view/view_dialogs.h"
#include "engine/depth_labels.h"
#include "platform/ui_text.h"
#include "render/color_scale.h"

#include <QColor>
#include <QFileInfo>
#include <cassert>
#include <mutex>

namespace {

using platform::kProgramSection;

// Timers of the first update.
constexpr int kAutoSaveTimer = 11;
constexpr int kChartIndexTimer = 12;

int ReadInt(platform::Profile& p, const char* key, int def) {
    return p.GetProfileInt(kProgramSection, key, def);
}

//! The general settings the view reads at construction, with the construction's own defaults;
//! the settings load of the start-up replaces them with the general settings' table.
const settings::Table<CGenSet>& ConstructionSettings() {
    using namespace settings;
    static const settings::Table<CGenSet> table{
        Flag("Gamepad", &CGenSet::m_gamepad, 0),
        Integer("ColorMap", &CGenSet::m_colorMap, 0),
        Flag("SmoothFast", &CGenSet::m_smoothFast, 0),
        Integer("Units", &CGenSet::m_units, 1),
        Integer("UnitsDistance", &CGenSet::m_unitsDistance, 1),
        Integer("UnitsSpeed", &CGenSet::m_unitsSpeed, 1),
        Integer("MaxDepth", &CGenSet::m_maxDepth, 30),
        Integer("MinDepth", &CGenSet::m_minDepth, 0),
    };
    return table;
}

} // namespace

CKelvorPCView::Registration::Registration(CKelvorPCView* view, ViewContext& context)
    : m_view(view), m_context(context) {
    m_context.AddOpenView(view);
    if (m_context.m_frame) m_context.m_frame->SetChartView(view);
}

void CKelvorPCView::Registration::Release() {
    if (!m_view) return;
    m_context.RemoveOpenView(m_view);
    // The frame must not relay messages to a view that is gone.
    if (m_context.m_frame && m_context.m_frame->ChartView() == m_view)
        m_context.m_frame->SetChartView(nullptr);
    m_view = nullptr;
}

CKelvorPCView::CKelvorPCView(ViewServices& services, ViewContext& context)
    : m_services(services), m_context(context), m_registration(this, context) {
    ViewContext& app = m_context;
    platform::Profile& profile = m_services.GetProfile();
    m_chartIndex.SetPrompts(&m_services.GetPrompts());
    m_chartIndex.SetFileHolder(app.m_windowHolding); // no index is written over a window's file
    m_tideCorr.Attach(m_services.GetPrompts(), m_services.GetClock(), profile);
    m_chartIndex.SetCardShorelines(&app.m_chartLayer);
    {
        // The community tile client signs in through the view's dialogs and redraws the frame.
        social::Services community;
        community.prompts = &m_services.GetPrompts();
        community.clock = &m_services.GetClock();
        community.profile = &profile;
        community.signIn = [this](CSLogin& login) {
            ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
            return dialogs && dialogs->SignInCommunity(login);
        };
        community.wait = [this](bool show) {
            if (ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services))
                dialogs->ShowCommunityWait(show);
        };
        community.mainWindow = app.m_bkgMap.m_mainWindow;
        community.dataFolder = app.DataFolder();
        m_chartIndex.m_socialTiles.Attach(community);
    }

    ConstructionSettings().Load(m_genSet, profile);
    m_genSet.m_fullScreen = 0;

    SelectDepthColorScale(m_genSet.m_colorMap);

    if (!LoadDefaultColorFiles()) m_waterTempColors = render::WaterTempFallbackTable();
    for (std::size_t i = 0; i < m_waterTemp.m_legendBrushes.size(); ++i)
        m_waterTemp.m_legendBrushes[i].CreateSolidBrush(PALETTERGB(
            m_waterTempColors.m_red[i], m_waterTempColors.m_green[i], m_waterTempColors.m_blue[i]));

    m_surfacesReady = 0;
    m_logging = 1;
    m_zoomStep = 60;

    m_mapSizeIndex = ReadInt(profile, "InternalMapSizeCBox", 4);
    m_nominalSize = mapsize::NominalSize(m_mapSizeIndex, ReadInt(profile, "Tilt", 0));
    m_gridMargin = mapsize::kGridMargin;
    m_gridSize = mapsize::GridSize(m_nominalSize);

    m_jobStatusText.clear();

    m_depthGrid = NewMapGrid(m_gridSize);
    m_depthGrid->Fill(MAPGRID_EMPTY);
    m_workGrid = NewMapGrid(m_gridSize);

    // The settings load at start-up reads SmoothFast and the units again with the dialog's
    // defaults; the construction's defaults hold only until then.
    BuildSmoothingWeights();
    ApplyUnits();

    CAutoSave::Table().Load(m_autoSave, profile);

    m_tideCorr.m_showCurrentLevel = 1;

    m_fontLarge.CreateFont(30, 0, 0, FW_BOLD, QStringLiteral("Arial"));
    m_fontMedium.CreateFont(20, 0, 0, FW_BOLD, QStringLiteral("Arial"));
    m_fontMediumAlt.CreateFont(20, 0, 0, FW_BOLD, QStringLiteral("Helvetica"));
    m_fontSmall.CreateFont(15, 0, 0, FW_NORMAL, QStringLiteral("Arial"));

    m_bottomType.m_displayLayer = 0;
    m_bottomType.m_forceDepthGrid = 0;
    m_bottomType.m_displayFlag = 0;
    m_bottomType.ExchangeProfile(profile, true);
    SelectBottomColorScale(m_bottomType.m_btColorMap);

    m_hardnessGrid = NewMapGrid(m_gridSize);
    m_vegetationGrid = NewMapGrid(m_gridSize);
    m_activeGrid = m_hardnessGrid.get();

    m_sideScan.LoadSaveSettings(profile, true);
    SelectScanColorScale(m_sideScan.m_scanColorMap);

    // Any file of that name selects the per-cell raster; its contents do not matter.
    m_scanHdFlag = QFileInfo::exists(app.DataFolder() + QStringLiteral("nonhd.txt")) ? 0 : 1;

    m_bkgMapArea.lat = storedpos::FromStored(ReadInt(profile, "SPMLat", 377487360));
    m_bkgMapArea.lon = storedpos::FromStored(ReadInt(profile, "SPMLong", -796917760));
    m_bkgMapArea.aux1 = static_cast<uint32_t>(ReadInt(profile, "SPMZoom", 16384));
    app.m_bkgMap.ClampLatLon(m_bkgMapArea);
    app.m_bkgMap.SetGroundScale(m_bkgMapArea);

    app.m_chartLayer.LoadSettings(profile);
    app.m_waypoints.Initialize(profile);
    app.m_bkgMap.SetTileCacheFolder(app.DataFolder());
    // The raw waterfall marks into the store; its "Raw Flankview" dialog comes from the shell.
    m_sideScan.m_rawSideScan.m_waypoints = &app.m_waypoints;
    m_sideScan.m_rawSideScan.m_settingsHook = [this](CRawSideScan& raw) {
        ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services);
        if (!dialogs || !dialogs->EditRawSideScan(raw)) return false;
        raw.LoadSaveSettings(m_services.GetProfile(), false);
        return true;
    };
}

CKelvorPCView::~CKelvorPCView() {
    ViewContext& app = m_context;
    platform::Profile& profile = m_services.GetProfile();

    if (m_originValid) {
        m_bkgMapArea.lat = m_viewCentre.lat;
        m_bkgMapArea.lon = m_viewCentre.lon;
        UpdateTileZoom();
        app.m_bkgMap.ClampLatLon(m_bkgMapArea);
    }
    profile.WriteProfileInt(kProgramSection, "SPMLat", storedpos::ToStored(m_bkgMapArea.lat));
    profile.WriteProfileInt(kProgramSection, "SPMLong", storedpos::ToStored(m_bkgMapArea.lon));
    profile.WriteProfileInt(kProgramSection, "SPMZoom", storedpos::TruncToInt32(m_bkgMapArea.aux1));

    m_registration.Release();
    if (m_pDocument) m_pDocument->RemoveView(this);

    // Every worker is stopped and joined before anything it uses is freed: a close during a
    // long job must not pull the grids away under the worker.
    StopWorkers();

    {
        std::lock_guard lock(m_viewLock);
        m_activeGrid = nullptr;
        m_depthGrid.reset();
        m_workGrid.reset();
        m_hardnessGrid.reset();
        m_vegetationGrid.reset();
        m_mosaicRows.clear();
        m_mosaicRows.shrink_to_fit();
    }

    app.m_chartLayer.DestroyScene();
}

void CKelvorPCView::StopWorkers() {
    ViewContext& app = m_context;
    m_sideScan.m_run = 0;
    m_sideScan.m_liveRun = 0;
    app.m_bkgMap.m_redraw = 1;
    m_nmeaComSet.m_demoRunning = 0;
    StopGamepad();
    m_closing = 1;
    m_view3D = 0;
    m_localUpdate = 0;

    if (m_mapThread.joinable()) m_mapThread.join();
    m_sideScan.StopDrawingThread();
    if (m_nmeaComSet.m_connected) m_nmeaComSet.OpenPorts(false);
}

void CKelvorPCView::OnInitialUpdate() {
    ViewContext& app = m_context;
    CWaypoints& waypoints = app.m_waypoints;
    CBkgMap& bkgMap = app.m_bkgMap;
    platform::Clock& clock = m_services.GetClock();

    if (app.m_frame) app.m_frame->ShowEditToolbar(false);

    CKelvorPCDoc* doc = GetDocument();
    const bool newEmpty = !doc || (doc->m_soundings.IsEmpty() && doc->m_newDocument);
    bool reactivateIndex = false;

    // Auto-save runs whatever the chart: a live log's, one around a waypoint, a file's; its
    // first tick comes soon and saves nothing unless the chart was changed.
    if (m_autoSave.m_autoSaveOn)
        m_services.SetTimer(kAutoSaveTimer, 5000);
    else
        m_services.KillTimer(kAutoSaveTimer);

    if (newEmpty) {
        if (m_originValid) {
            // Keep the background map where the previous chart was.
            m_bkgMapArea.lat = m_viewCentre.lat;
            m_bkgMapArea.lon = m_viewCentre.lon;
            UpdateTileZoom();
            bkgMap.ClampLatLon(m_bkgMapArea);
            bkgMap.SetGroundScale(m_bkgMapArea);
        }
        m_docHasData = 0;
        m_startPicture = static_cast<int>((clock.TickCount() / 1000u) % 5u) + 1;

        m_origin = CKvrData();
        m_currentPos = CKvrData();
        m_gridOrigin = CKvrData();
        m_originValid = 0;
        m_waterTemp.m_rangeShown = 0;

        if (m_autoSave.m_autoAddDB || m_genSet.m_showCommunity)
            m_services.SetTimer(kChartIndexTimer, 500);

        if (waypoints.m_gotoRequest) {
            waypoints.m_gotoRequest = 0;
            if (waypoints.m_gotoKeepIndex) {
                m_services.KillTimer(kChartIndexTimer);
                waypoints.m_gotoKeepIndex = 0;
                reactivateIndex = true;
            }
            m_origin = waypoints.m_gotoPos;
            m_currentPos = waypoints.m_gotoPos;
            m_gridOrigin = waypoints.m_gotoPos;
            m_originValid = 1;
            if (doc) {
                if (doc->GetTitle().contains(uilang::Text("Untitled")))
                    doc->SetTitle(waypoints.m_gotoName.isEmpty()
                                      ? QStringLiteral("StartPageInit")
                                      : QStringLiteral("WPT_") + waypoints.m_gotoName);
                doc->m_origin = m_origin;
                doc->m_gridOrigin = m_gridOrigin;
            }
        }

        if (!m_originValid && m_autoSave.m_autoAddDB) {
            try {
                m_chartIndex.LoadFileInfos(m_autoSave.m_aAddDBPathFile);
            } catch (const CArchiveException&) {
                // A damaged index shows no overview; the file itself is left as it is.
            }
        }
        if (!m_surfacesReady) m_chartIndex.m_socialTiles.ScanCache();
    } else {
        m_docHasData = 1;
        m_origin = doc->m_origin;
        m_currentPos =
            doc->m_soundings.IsEmpty() ? doc->m_origin : doc->m_soundings.back().ToKvrData();
        m_gridOrigin = doc->m_gridOrigin;
        m_originValid = 1;
        waypoints.CollectAround(m_origin, m_gridSize);
        m_waterTemp.SetRangeFromRecords(doc->m_soundings);
        m_services.KillTimer(kChartIndexTimer);
    }

    m_contourSelected = 0;
    m_selectedContour.RemoveAll();
    m_trackLog.RemoveAll();
    {
        // A worker of the previous chart may still fill these.
        std::lock_guard lock(m_viewLock);
        m_dataRes.RemoveAll();
        m_lineRecords.RemoveAll();
        m_lineStarts.RemoveAll();
    }
    UpdateDepthLabels(contours::kEmptyScreenLabels);

    m_readoutTexts[0] = uilang::Text("No Fix");
    m_readoutTexts[1].clear();
    m_readoutTexts[2] = uilang::Text("NA");
    m_readoutTexts[3] = QStringLiteral("-.-");
    m_readoutTexts[5].clear();
    m_readoutTexts[6].clear();

    m_showCfiTracks = 0;
    m_showMap = 0;
    m_showWaterTemp = 0;
    m_showDepthLabels = 0;
    m_mapExists = 0;
    m_mapBehindSoundings = 0;
    m_sounderView = 0;
    m_browseMode = 0;
    m_creatingMap = 0;
    m_mapJobBusy = 0;
    m_gridJob = 0;
    m_localJob = 0;
    m_filteringMap = 0;
    m_force2D = 0;
    m_plotGapsAfterJob = 0;
    m_localUpdate = 0;
    m_editMode = 0;
    m_view3D = 0;
    m_mapFiltered = 0;
    ForgetMapSteps();
    m_cfiActive = 0;
    m_cfiLoading = 0;
    m_haveFix = 0;
    m_measureMode = 0;
    m_toolMode = 0;
    m_heading = 0.0f;
    m_sensorHeading = 0.0f;
    m_headingTick = clock.TickCount();
    m_pendingEditIndex = -1;
    m_chartAlpha = 255;
    m_layerAlpha = 255;

    bkgMap.m_layerOn = 0;
    bkgMap.m_redraw = 1;
    bkgMap.m_areaIndex = -1;
    bkgMap.m_layerSwitchedOff = 0;
    bkgMap.m_downloadCount = 0;
    bkgMap.m_mapImage = QImage();
    if (bkgMap.m_source == 0 && m_originValid) OnBackgroundMap();

    m_bottomType.m_displayLayer = 0;
    m_bottomType.m_hardnessAvailable = 0;
    m_bottomType.m_roughnessAvailable = 0;
    m_bottomType.m_vegetationAvailable = 0;
    m_bottomType.m_displayFlag = 0;
    // Waits for the drawing thread to end, however long that takes.
    m_sideScan.StopDrawingThread();
    m_sideScan.m_mosaicShown = 0;
    m_sideScan.m_mosaicExists = 0;
    m_sideScan.m_scanIndexActive = 0;
    m_sideScan.m_files.clear();
    m_sideScan.m_colors = &m_scanColors;
    m_sideScan.m_waypoints = &waypoints;
    m_sideScan.m_metricDistance = m_genSet.m_unitsDistance < 2 ? 1 : 0;

    InitDrawingSurfaces();
    RunMapJob(MAPJOB_PLOT_SOUNDINGS);
    m_services.Invalidate();
    if (reactivateIndex) {
        ActivateChartFileIndex(QString(), true);
    } else if (m_originValid && doc) {
        // The user's copy of the sample opens with its shore lines, whenever and however it is
        // opened.
        const QString sampleIndex = SampleIndexFor(doc->GetPathName());
        if (!sampleIndex.isEmpty()) ActivateChartFileIndex(sampleIndex, false);
    }
    StartGamepad(m_genSet.m_gamepad);
}

void CKelvorPCView::ApplyUnits() {
    if (m_genSet.m_units == 0) {
        m_metricDepth = 1;
        m_metricLengths = 1;
    } else if (m_genSet.m_units == 1) {
        m_metricDepth = 0;
        m_metricLengths = 0;
    }
    // The data shift takes its position step in the length unit and its depth step in the
    // depth unit (OnMoveData); the labels say so, whatever the distance unit.
    m_shiftData.SetStepUnits(m_metricLengths != 0, m_metricDepth != 0);
}

void CKelvorPCView::PumpMessages() {
    // A handler the pump runs would run inside the lock this thread holds, and as the lock is
    // recursive it would take it again without noticing. Never pump while holding it.
    assert(!m_viewLock.HeldByCurrentThread() && "PumpMessages called while holding m_viewLock");
    if (m_viewLock.HeldByCurrentThread()) return;
    m_services.PumpMessages();
}
