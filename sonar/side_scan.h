// The side-scan engine, a member of the chart view: its settings, mosaic state, replay state,
// raw waterfall and histogram. It owns its drawing thread and joins it before it goes away.
// The mosaic drawing itself comes with the sonar imagery.
#pragma once

#include "app/records.h"
#include "engine/active_window.h"
#include "platform/dc.h"
#include "platform/settings_table.h"
#include "platform/ui_text.h"
#include "sonar/raw_side_scan.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct CColorScale;
class QObject;
class CWaypoints;
class CDataBase;
namespace platform {
class Clock;
class Prompts;
class Profile;
} // namespace platform
class CEnetSonarBuffer;

//! A row table of bytes: the mosaic canvas and the nearest-ping plane.
using CMosaicRows = std::vector<std::vector<uint8_t>>;

//! The histogram dialog of the side-scan engine.
class CHistogram {
public:
    int m_sensitivity = 50; //!< level 0 to 100
    int m_contrast = 50;    //!< level 0 to 100
    QColor m_colors[3];
    int m_changed = 0;

    // Counting and automatic levels.
    std::array<int64_t, 256> m_counts{}; //!< pixels of each value (scaled to bar heights)
    int64_t m_zeroCount = 0;             //!< pixels of value 0 at the last count
    static constexpr int kBarHeight = 100;

    //! Counts the n x n pixels rows[i][j] (rows shorter than n count as far as they go); the
    //! zeros are kept apart and entry 0 is 0. With `scale` each entry becomes a bar height: 100
    //! times the count over the largest count of the values 2 to 255 (integer arithmetic).
    //! False when no pixel is non-zero.
    bool CountImage(const std::vector<std::vector<uint8_t>>& rows, int n, bool scale);
    //! Sensitivity and contrast from the unscaled counts: the values below which and above which
    //! 2.5 % of the pixels of values 2 to 255 lie, widened by 25 each, as the level markers.
    //! False, the levels unchanged, when there is nothing to derive.
    bool AutoLevels();

    // The marker pair under the histogram: levels and markers describe the same mapping (k =
    // 202 - 2 s the middle sample value, g = exp((c - 50) / 25) x 10 / k the gain; the low marker
    // is the sample value of colour class 0, the high one that of class 20).
    static constexpr int kLeft = 50;     //!< x of the histogram's origin
    static constexpr int kTop = 30;      //!< y of its top; the baseline lies 100 below
    static constexpr int kMinGap = 5;    //!< markers stay this far apart
    int m_lowMarker = 0, m_highMarker = 0;
    int m_pressX = 0, m_pressY = 0;
    int m_dragged = 0;    //!< -1 the low marker, 1 the high one, 0 none
    int m_dragOffset = 0; //!< pointer x minus press x during a drag
    QObject* m_mainWindow = nullptr; //!< where a finished drag posts the chart's repaint
    //! The markers of a level pair.
    static void MarkersFromLevels(int sensitivity, int contrast, int& low, int& high);
    //! The levels of a marker pair, each within 0..100 (a pair out of order gives contrast 100,
    //! one summing to 0 or less contrast 0). Dragging keeps the markers within 0..255 and 5
    //! apart, so a dragged pair always has its logarithm.
    static void LevelsFromMarkers(int low, int high, int& sensitivity, int& contrast);
    //! The markers as painted: from the levels until a marker was grabbed (stored then), else
    //! the stored ones with the drag offset applied to the dragged one, kept within 0..255 and
    //! 5 apart.
    void ShownMarkers(int& low, int& high);
    //! A left press: grabs a marker within 4 pixels inside the band under the baseline.
    bool Press(int x, int y);
    //! A move while a marker is dragged.
    void MoveTo(int x);
    //! The release (or the pointer leaving): the dragged marker moves, the levels follow. True
    //! when a drag ended (the owner then has the mosaic repainted).
    bool Release();
    //! Paints the axes, bars, ticks, labels, level line and markers.
    void Paint(CDC& dc);
};

//! Replay state of a Flankview recording. The reading thread writes the atomics.
struct CSideScanReplay {
    std::atomic<int> m_fvReplayRunning{0};
    std::atomic<int> m_fvReplayPaused{0};
    int m_fvReplayHold = 0;
    std::atomic<int> m_fvReplayLoading{0}; //!< set at start; cleared when records are handed over
    std::atomic<unsigned> m_fvReplayIndex{0}; //!< current record
    //! The replay cursor: attr ping number, quality ping count, aux1 heading. The drawing
    //! thread writes it and its paused copy under CSideScan::m_mosaicLock.
    CKvrData m_fvReplayPos;
    std::atomic<int> m_fvReplayCount{0};
    std::atomic<double> m_fvPausedIndex{0.0}; //!< the slider: a ping index, 0 .. count - 1
    CKvrData m_fvPausedPos;
    int m_fvSliderDrag = 0;
    int m_fvResumeAfterDrag = 0;
    int m_fvBarHeight = 32; //!< replay bar height, 32 or 48
    double m_fvKnobX = 0.0; //!< knob x written by painting
    QImage m_fvButtonStrip; //!< the bar's button strip
    int m_fvButtonStripLoaded = 0;
};

class CSideScan : public CSideScanReplay {
public:
    CSideScan() {
        m_rawSideScan.m_sensitivity = &m_scanSensitivity;
        m_rawSideScan.m_contrast = &m_scanContrast;
    }
    CSideScan(const CSideScan&) = delete;
    CSideScan& operator=(const CSideScan&) = delete;
    //! Stops and joins the drawing thread.
    ~CSideScan();

    std::atomic<int> m_run{0};         //!< run flag of the mosaic drawing
    std::atomic<int> m_liveRun{0};     //!< run flag of the live side-imaging step
    std::atomic<int> m_drawRunning{0}; //!< the drawing thread runs (it clears this at its end)
    std::atomic<int> m_drawStop{0};    //!< asks the drawing thread to stop

    // The mosaic. Its canvas is the chart view's m_mosaicRows: (N - 1) k + 1 rows (x, east) of
    // as many cells (y, south), 0 empty, 1..255 an echo level.
    int m_mosaicAllocated = 0;          //!< the view made the canvases
    std::atomic<int> m_mosaicExists{0}; //!< something was merged or drawn into the canvas;
                                        //!< written under m_mosaicLock, read without it
    int m_mosaicShown = 0;              //!< 1 shown, 0 or -1 hidden (a chart layer chosen instead)
    int m_mosaicReady = 0;              //!< the mosaic canvas is prepared
    int m_mosaicFactor = 1; //!< k, canvas cells per metre (per grid cell): 1, 2, 4, ..., 32
    //! The drawn window in canvas cells: rows [m_drawnMinRow, m_drawnMaxRow) span x, columns
    //! [m_drawnMinCol, m_drawnMaxCol) span y. Empty: first = canvas size, end = 0 (a first
    //! at or past its end holds no cell). DrawnWindow() gives them as an ActiveWindow.
    int m_drawnMinCol = 0, m_drawnMaxCol = 0, m_drawnMinRow = 0, m_drawnMaxRow = 0;
    int m_secondPlane = 0; //!< the nearest-ping plane exists
    int m_scanIndexActive = 0;
    int m_scanIndexExtended = 0; //!< extended mode of the scan-index dialog
    QStringList m_files;         //!< files drawn into the mosaic
    //! The nearest-ping plane of "Keep nearest": per grid cell the distance + 1 [m] of the ping
    //! line that wrote it last, 0 for none.
    CMosaicRows m_nearestPlane;

    //! The drawn window as an ActiveWindow (rows east, columns south, exclusive ends).
    ActiveWindow DrawnWindow() const {
        return {m_drawnMinRow, m_drawnMaxRow, m_drawnMinCol, m_drawnMaxCol};
    }
    void SetDrawnWindow(const ActiveWindow& w) {
        m_drawnMinRow = w.firstRow;
        m_drawnMaxRow = w.rowEnd;
        m_drawnMinCol = w.firstCol;
        m_drawnMaxCol = w.colEnd;
    }
    //! True when the drawn window holds no cell.
    bool DrawnWindowEmpty() const {
        return m_drawnMinRow >= m_drawnMaxRow || m_drawnMinCol >= m_drawnMaxCol;
    }
    //! Empties the drawn window of a canvas of `size` cells square (first = size, end = 0).
    void EmptyDrawnWindow(int size) { SetDrawnWindow({size, 0, size, 0}); }

    // Profile values of the side-scan settings, one row each in SettingsTable(); 0 until
    // loaded. Flags are 0 or 1. The two lengths are metres when m_metricDistance is set, else
    // feet.
    int m_scanSensitivity = 0;      //!< "ScanSensitivity", 0..100
    int m_scanColorMap = 0;         //!< "ScanColorMap", index into kColorMapItems
    int m_resolution = 0;           //!< "ScanImRes", 0..5: cells of 2^-i m, so k = 2^i
    int m_scanRelPosX = 0;          //!< "ScanRelPosX", transducer offset forward [cm]
    int m_scanRelPosY = 0;          //!< "ScanRelPosY", transducer offset to the side [cm]
    int m_scanUseXY = 0;            //!< "ScanUseXYTLa", correct the pings by X and Y
    int m_scanContrast = 0;         //!< "ScanContrast", 0..100
    int m_scanTrackSmoothing = 0;   //!< "ScanTrkSmooting", extra track smoothing
    int m_drawMode = 0;             //!< "ScanDrawingMode", kDrawOverwrite .. kDrawKeepNearest
    int m_scanDepthSmoothing = 0;   //!< "ScanDptSmooting", filter the depths of log files
    int m_replaySpeed = 0;          //!< "ReplaySpeed", 0..100
    int m_headingStab = 0;          //!< "HeadingStab", stabilise the heading
    int m_geoGainCorr = 0;          //!< "GeoGainCorr", geometric gain correction
    int m_refineDepth = 0;          //!< "RefineDepth", refine the depth from the bottom edge
    int m_indexFiles = 0;           //!< "IndexFiles", use index files
    int m_fill3D = 0;               //!< "3DFill", fill the terrain in 3D
    int m_slantCorr = 0;            //!< "SlantCorr", slant range correction
    int m_drawPort = 0;             //!< "DrawPort", draw the port channel of dual files
    int m_drawStbd = 0;             //!< "DrawStbd", draw the starboard channel of dual files
    int m_limitDrawingRange = 0;    //!< "LimitDrawingRange", crop the ground range
    int m_limitDrawingRangeVal = 0; //!< "LimitDrawingRangeVal", 1..10000 [m or ft]
    int m_directReplay = 0;         //!< "DirectReplay", start a replay at once
    int m_screenResample = 0;       //!< "ScreenResample", screen optimised resampling
    int m_enableRawSidescan = 0;    //!< "EnableRawSidescan", the raw waterfall is on
    int m_scan2DLayering = 0;       //!< "Scan2DLayering", the depth picture under the mosaic
    int m_limitDrawingRadius = 0;   //!< "LimitDrawingRadius", drop pings of tight turns
    int m_limitRadiusVal = 0;       //!< "LimitRadiusVal", 1..200 [m or ft]
    //! Unit texts shown behind the two lengths ("m" or "ft"; set as the dialog opens).
    QString m_rangeUnitLabel, m_radiusUnitLabel;

    //! The drawing modes ("ScanDrawingMode").
    static constexpr int kDrawOverwrite = 0, kDrawBlend = 1, kDrawKeepMax = 2, kDrawKeepNearest = 3;
    //! The colour maps of "ScanColorMap" and the resolutions of "ScanImRes", as listed.
    static QStringList ColorMapItems();
    static QStringList ResolutionItems();

    // What is being drawn: the kind of file, the last live ping and the replay.
    int m_sonarKind = 0;         //!< file being drawn: 0 not known, 1 XTF, 2 the sounder's own
    CKvrData m_previousLivePing; //!< the last live ping: position, aux1 heading, aux2 range
    std::atomic<uint32_t> m_replayId{0}; //!< identifies the replay being drawn

    int m_mosaicMeshStep = 0;              //!< mosaic pixels per 3D mesh step
    std::atomic<int> m_waterfallFeed{0};   //!< the drawing thread feeds the raw waterfall
    std::atomic<double> m_pingHeading{0.0}; //!< heading of the newest live ping [deg]
    std::atomic<double> m_pingRange{0.0};   //!< range of the newest live ping [m]
    const CColorScale* m_colors = nullptr; //!< the chart view's side-scan scale
    CWaypoints* m_waypoints = nullptr;     //!< the waypoint store
    int m_metricDistance = 1;              //!< distances shown in metres
    std::atomic<int> m_liveDrawStop{0};
    int m_liveState = 0;
    std::atomic<int> m_loaderBusy{0}; //!< the Flankview loader is busy
    int m_gpsFixCount = 0;            //!< GPS fixes since the last fix time-out

    CRawSideScan m_rawSideScan;
    CHistogram m_histogram;

    // Live side imaging (sonar/side_scan_live.cpp): the ring of the newest fixes, the live step
    // into the mosaic and the waterfall's live feed. User-interface thread.
    int m_live = 0;                       //!< the raw waterfall takes the live FV pings
    std::array<CKvrData, 4> m_liveRing{}; //!< attr tick, depth direction, quality its tick
    int m_liveRingNext = 0;               //!< where the next fix goes
    int m_liveRingCount = 0;              //!< fixes held, at most 4
    std::atomic<int> m_newData{0};        //!< the live step drew pings since the last paint
    int m_antennaOffsetOn = 0;            //!< correct the antenna position by the offsets
    int m_antennaForwardCm = 0;           //!< [cm]
    int m_antennaSidewaysCm = 0;          //!< [cm]
    int m_liveDrawingOn = 1;              //!< the live step draws at all
    std::array<int, 2> m_drawnState{};    //!< what the live step drew last (m_mosaicLock)
    std::array<int, 2> m_shownState{};    //!< what the view shows (copied on redraw)
    //! The frame cursor: mark of the FV frame the live step handled last, 0 when the stream
    //! is to be taken up afresh (the link then sets it to the newest frame).
    std::atomic<int> m_liveFrame{0};
    //! Stores a fix with its tick and direction (heading or course [deg]) and that one's tick.
    void AddLivePosition(const CKvrData& fix, double direction, uint32_t directionTick);
    //! Forgets the fixes and where the live step was (after a recentring).
    void ResetLiveStep();
    //! True when no live step, drawing thread or loader works and four fixes are held.
    bool LiveStepReady() const;
    //! Estimates the track from the ring of fixes and starts the live worker, which draws the
    //! FV frames that arrived since the last step through the renderer into the mosaic `rows`
    //! ((n - 1) x factor + 1 columns) whose cell (0, 0) lies at `corner`, posts UWM_KVR_SSREDRAW
    //! to m_mainFrame when it drew, and clears m_liveRun. False when no worker was started
    //! (one still runs, or fewer than four fixes are held).
    bool DrawLiveStep(const CEnetSonarBuffer& fv, CMosaicRows& rows, int n, const CKvrData& corner);
    //! The worker's part: the frames after the cursor up to the newest fix. True when a ping was
    //! drawn. Always clears m_liveRun.
    bool DrawLiveFrames();
    //! Waits for the live worker to end.
    void JoinLiveStep();
    //! What a live step works with, fixed when it starts (the ring is the user-interface
    //! thread's).
    struct LiveEstimate {
        double lat = 0, lon = 0;           //!< slot A's fitted position
        double latSlope = 0, lonSlope = 0; //!< degrees per ms
        uint32_t timeA = 0, timeNewest = 0;
        double heading = 0;      //!< the predicted heading at slot A's heading time
        double headingSlope = 0; //!< degrees per ms
        uint32_t headingTimeA = 0;
    };
    LiveEstimate m_liveEstimate;
    std::atomic<int> m_liveResync{0}; //!< the stream was abandoned: the next step starts afresh
    double m_predictedHeading = 0;    //!< user-interface thread
    const CEnetSonarBuffer* m_liveBuffer = nullptr;
    CMosaicRows* m_liveRows = nullptr;
    int m_liveN = 0;
    CKvrData m_liveOrigin;

    //! The side-scan profile values: keys, defaults and kinds.
    static const settings::Table<CSideScan>& SettingsTable();
    //! Loads (true) or saves (false) the side-scan profile values.
    void LoadSaveSettings(platform::Profile& profile, bool load);
    //! The settings dialog's sensitivity (or, with `contrast`, contrast) slider stands at
    //! `position`. While the mosaic has content and the position differs from the level, the
    //! level takes it at once, so the picture follows the slider (the profile is written when
    //! the dialog's OK is); true then (the caller repaints the chart), else false and nothing
    //! changes.
    bool TakeSliderLevel(bool contrast, int position);

    //! Runs body on the drawing thread; m_drawRunning is set until body returns. A drawing
    //! thread still running is stopped and joined first. The body should end soon after
    //! m_drawStop is set.
    void StartDrawingThread(std::function<void()> body);
    //! Asks the drawing thread (and a live step) to stop and waits until they have ended; returns
    //! at once when none runs. Never called holding m_mosaicLock or the view's lock.
    void StopDrawingThread();

    //! Empties the nearest-ping plane, keeping it; nothing when there is none.
    void ClearNearestPlane();

    // The chart view's Flankview commands (sonar/side_scan_commands.cpp). Choosing recordings
    // and scan indexes and drawing them come with the sonar imagery: until then the choices are
    // cancelled unless a test's hook stands in, and the filters count their runs only.
    int m_waterfallSize = 0; //!< m: rows and columns of the second canvas, 0 for N
    //! (rows, n, origin, flag): the choice and drawing of a scan index or recordings; false on
    //! cancel. With flag 0 the origin is set from the data.
    std::function<bool(CMosaicRows&, int, CKvrData&, int)> m_selectHook;
    //! Draws a chosen scan index or recordings around `origin`; false on cancel.
    bool SelectIndexOrFilesToDraw(CMosaicRows& rows, int n, CKvrData& origin, int flag);
    //! Draws chosen recordings; with flag 0 `origin` is set from the data. False on cancel.
    bool SelectFilesToDraw(CMosaicRows& rows, int n, CKvrData& origin, int flag);
    //! Replays one chosen recording; with flag 0 `origin` is set from the data. False on cancel.
    bool SelectFileToReplay(CMosaicRows& rows, int n, CKvrData& origin, int flag);
    //! Why the scan index is redrawn: the user's Redraw (or the manager's close), which tells
    //! again what cannot be drawn, or a re-centre, which tells only what was not told since.
    enum class RedrawCause { Redraw, Recentre };
    //! Redraws the mosaic from the active scan index around `origin`. An index that cannot be
    //! read is named with why; the program goes on.
    void RedrawFromIndex(CMosaicRows& rows, int n, const CKvrData& origin, int flag,
                         RedrawCause cause = RedrawCause::Redraw);
    //! Shows the lines of `problems` not told since the last load or Redraw in one message
    //! (user-interface thread), headed by `heading`.
    void TellProblems(const QString& heading, const QStringList& problems);
    //! A load or a Redraw: what cannot be drawn is told again.
    void ForgetToldProblems();
    int m_redrawRuns = 0;  //!< index redraws asked for
    int m_speckleRuns = 0; //!< speckle removals asked for
    int m_smoothRuns = 0;  //!< row smoothings asked for
    void RemoveSpeckles(CMosaicRows& rows);
    void SmoothRows(CMosaicRows& rows);

    // Geometry, gain correction and the bottom-edge search of one ping
    // (sonar/side_scan_math.h); the speckle filters are in sonar/side_scan_filters.cpp.
    int m_frequencyClass = 0; //!< class of what is drawn: 0 other, 1 455 kHz, 2 800 kHz
    int m_gainBlock = -1;     //!< gain-table block in use: 0, 20 or -1 for the generic curve
    static CKvrData LocalToLatLon(const CKvrData& origin, double x, double y, double scale);
    static IntPoint LatLonToLocal(const CKvrData& point, const CKvrData& origin, double scale);
    static double Distance(const CKvrData& a, const CKvrData& b);
    static bool ConvertMercator(CKvrData& position, int& northing, int& easting, bool toLatLon);
    //! Gain correction by the block of m_frequencyClass, which it remembers in m_gainBlock.
    void CorrectGain(uint8_t* samples, int count, int offset, int bottomIndex, bool reversed);
    static double FindBottomEdge(const uint8_t* samples, int count, int offset, double depth,
                                 double range, bool reversed);

    // The mosaic renderer (sonar/side_scan_render.cpp): a file's track is prepared, each ping's
    // channels are drawn across the track into the batch canvas, and every 10 pings the batch
    // is merged into the mosaic under m_mosaicLock. The batch canvas, the outline and the batch
    // members belong to the one worker that draws.

    static constexpr int kBatchPings = 10; //!< pings merged at a time
    int m_batchSide = 301;                 //!< batch canvas side [m]
    CMosaicRows m_batchRows;               //!< batch canvas, (side - 1) x k + 1 square
    CKvrData m_batchOrigin;                //!< north-west corner of the batch canvas
    CKvrData m_batchCentre;                //!< the batch's first ping
    int m_batchStarted = 0;                //!< the next ping joins the open batch
    int m_batchOpen = 0;                   //!< a batch waits to be merged
    int m_batchPings = 0;                  //!< pings drawn into the open batch
    int m_batchMinX = 0, m_batchMaxX = 0;  //!< dirty rectangle [min, max) of the batch canvas
    int m_batchMinY = 0, m_batchMaxY = 0;
    double m_batchHeading = 0;         //!< heading of the batch's first ping [deg]
    double m_sumSin = 0, m_sumCos = 0; //!< sum of sin h, minus sum of cos h
    int m_redrawingFirst = 0;          //!< the batch's last ping is drawn again
    int m_trackLackedDepth = 0;        //!< the prepared track had pings without depth
    std::vector<IntPoint> m_outline;   //!< swath outline: start and end of each line

    //! Makes the nearest-ping plane n x n (the grid size), cleared; false when memory is short.
    bool AllocNearestPlane(int n);
    //! Clears `size` rows of the mosaic (and the plane in "Keep nearest"), empties the drawn
    //! window; under m_mosaicLock.
    int ClearMosaic(CMosaicRows& rows, int size);
    //! Prepares a file's track in place; false when fewer than 2 usable pings remain.
    bool PrepareTrack(CKvrDataArray& track);
    //! Marks the pings too far from `centre` for a mosaic of grid size `size`; true when any
    //! ping lies inside.
    bool CropTrack(CKvrDataArray& track, const CKvrData& centre, int size);
    //! Draws one channel of a ping into the batch canvas. side 0 port, 1 starboard.
    void DrawPingLine(CMosaicRows& batchRows, int batchSide, uint8_t* samples, int count,
                      int offset, bool reversed, int side, const CKvrData& ping,
                      const CKvrData& batchOrigin);
    //! One channel, drawn whatever the port and starboard settings.
    bool DrawPing(CMosaicRows& rows, int n, uint8_t* samples, int count, int offset, bool reversed,
                  int side, const CKvrData& ping, const CKvrData& origin);
    //! Two channels in one buffer.
    bool DrawPingPair(CMosaicRows& rows, int n, uint8_t* samples, int count1, int offset1,
                      bool reversed1, int side1, int count2, int offset2, bool reversed2, int side2,
                      const CKvrData& ping, const CKvrData& origin);
    //! Two channels in two buffers.
    bool DrawDualPing(CMosaicRows& rows, int n, uint8_t* samples1, int count1, int offset1,
                      bool reversed1, int side1, uint8_t* samples2, int count2, int offset2,
                      bool reversed2, int side2, const CKvrData& ping, const CKvrData& origin);
    //! Merges the open batch into the mosaic of grid size n; continuing false closes the batch.
    void MergeBatch(CMosaicRows& rows, bool continuing, const CKvrData& origin, int n);

    // --- Sonar logs on the chart: the first fix (sonar/channel_files.cpp), the track cache and
    // replay id (sonar/track_cache.cpp), the drawing thread (sonar/draw_thread.cpp), the live
    // worker (sonar/live_step.cpp) and the choosers (sonar/log_choosers.cpp). Every flag another
    // thread reads is an atomic; the run parameters are set before the thread starts.
    static constexpr const char* kWrongBeamText = QT_TRANSLATE_NOOP(
        "uilang",
        "Wrong beam!\r\nThis is not an FV beam. The FV beams are B002.SON and B003.SON.");
    std::atomic<int> m_wrongBeam{0};   //!< the first-fix scan met a channel that is no FV beam
    std::atomic<int> m_drawActive{0};  //!< set by a run; the replay bar's stop clears it
    std::atomic<int> m_syncRequest{0}; //!< set by each paint; a replay answers it
    std::atomic<int> m_sonDrawing{0};  //!< the pings of a channel file are drawn (slider usable)
    std::atomic<int> m_replayShown{0}; //!< the run is a replay
    std::atomic<int> m_perFile{0};     //!< per-file flag of a replay
    int m_runPings = 0;                //!< pings drawn by the current run (drawing thread only)
    // Run parameters.
    CMosaicRows* m_runRows = nullptr;
    int m_runN = 0;
    CKvrData* m_runCentre = nullptr; //!< the chart view's centre; written under m_mosaicLock
    int m_runCentreGiven = 0;
    std::atomic<int>* m_runBusy = nullptr; //!< the caller's busy flag, 1 while a run lasts
    CKvrData m_redrawCentre;               //!< the centre of a redraw from the scan index
    // Services; null takes the program's defaults.
    platform::Prompts* m_prompts = nullptr;
    platform::Profile* m_profile = nullptr;
    platform::Clock* m_clock = nullptr;
    //! Shows a text in pane 4 of the main frame's status bar and sets its progress bar.
    std::function<void(const QString&, int)> m_showStatus;
    QObject* m_mainFrame = nullptr;        //!< receives UWM_KVR_SLAB_DRAW_SYNC
    std::function<void(int)> m_sleeper;    //!< sleeps of the workers [ms]; null: really sleep
    std::function<void()> m_afterRunStart; //!< test hook: called on the worker as a run begins
    //! Run priorities: "highest" needs privileges the program does not have, so it runs at
    //! normal priority; "lowest" raises the thread's nice value.
    enum class RunPriority { Normal, Highest, Lowest };

    //! The scan index of sonar logs (.fvi), made on first use.
    CDataBase& ScanIndex();
    platform::Prompts& Prompts();
    platform::Profile& Profile();
    uint32_t Tick() const;
    void Sleep(int ms);
    //! Runs `f` on the thread that made this engine's user-interface context (the first
    //! StartRun) without waiting; at once when called there or when there is no application.
    void PostToUi(std::function<void()> f);

    //! Writes the first positioned ping of the selected logs (m_files) into fix (lat, lon).
    bool FindFirstFix(CKvrData& fix);
    //! The track cache beside a channel file (its path less 3 characters + "dri").
    static QString TrackCachePath(const QString& channelPath);
    bool LoadSaveTrackCache(bool load, const QString& channelPath, CKvrDataArray& track,
                            int& sonarKind, int& frequencyClass, int version);
    //! Sum of the bytes of the path's folder part x 65536 + tick modulo 65536; kept in m_replayId.
    uint32_t MakeReplayId(const QString& path);
    //! Sets the run parameters and starts DrawSelectedFiles on the drawing thread.
    void StartRun(CMosaicRows& rows, int n, CKvrData* centre, int centreGiven, RunPriority priority);
    //! The run over m_files (drawing thread).
    void DrawSelectedFiles();

    //! Guards the mosaic canvas, the nearest-ping plane, the drawn window and m_mosaicExists.
    //! Taken after the view's lock, never before it; writers hold it per batch.
    mutable std::mutex m_mosaicLock;
    //! The replay cursor, or while paused its paused copy if `pausedCopy`, read under
    //! the lock above; never called holding it.
    CKvrData ReplayCursor(bool pausedCopy = true) const {
        std::lock_guard lock(m_mosaicLock);
        return pausedCopy && m_fvReplayPaused.load() ? m_fvPausedPos : m_fvReplayPos;
    }

private:
    std::thread m_drawThread;
    std::thread m_liveThread;
    std::shared_ptr<CDataBase> m_scanIndex;
    std::shared_ptr<QObject> m_uiContext;
    std::mutex m_toldLock;     //!< guards m_toldProblems
    QStringList m_toldProblems; //!< told since the last load or Redraw
};
