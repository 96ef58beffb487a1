// The raw side-scan waterfall: the newest side-looking pings with their positions in one ring
// block, rendered as a scrolling image (newest row on top, port left of the centre line).
//
// Ring records are laid end to end in the block, each 100 header bytes and its samples, all
// fields little-endian:
//   0 int32 previous record (-1 none)   4 int32 next record (0 at the end)
//   8 double depth [m]   16 double latitude (1000: no position)   24 double longitude
//   32 double heading [deg]   40 double slant range of the kept samples [m]
//   48 int32 samples per side n   52 int32 ping index   56 int32 ping time [tick ms]
//   100 the samples: port right-aligned in n bytes (outer end first), then starboard (inner
//   end first); one side only for the single-channel layouts.
//
// Threads: pings arrive on the thread that delivers them (the user-interface thread for the
// live link, the drawing thread during a replay), positions on the live worker, and the
// user-interface thread paints. m_ringLock guards the block, the links, the counters, the
// layout, the attach cursor, the pause state and the marks; AddPing holds it for one record, AddPosition for its walk,
// Reset and the allocation for their change, the paint while it renders the shown rows and the
// mouse calls while they read records. Nothing slow runs under it. The settings pointers
// (sensitivity, contrast, colour scale, waypoint store) are read on the user-interface thread.
#pragma once

#include "app/records.h"
#include "platform/dc.h"
#include "platform/settings_table.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct CColorScale;
class CSTScreenBuffer;
class CWaypoints;
class WaypointManagerHost;

namespace platform {
class Profile;
}

class CRawSideScan {
public:
    static constexpr int kHeaderBytes = 100;
    static constexpr int kDroppedSamples = 12;  //!< the last samples of every channel
    static constexpr int kMaxPayload = 20000;   //!< larger pings are dropped
    static constexpr int kBarThickness = 24;

    CRawSideScan() = default;
    CRawSideScan(const CRawSideScan&) = delete;
    CRawSideScan& operator=(const CRawSideScan&) = delete;

    // Settings ("Version 1.0"), one row each in SettingsTable(); the height is stored x 10000.
    double m_heightRatio = 0.5; //!< "RawSSHeight": pane height as a share of the view
    int m_heightStored = 5000;  //!< the height as stored, kept by LoadSaveSettings
    int m_forcePause = 1;       //!< "RawForcePause": pause while panning
    int m_wptSlantCorr = 1;     //!< "RawWptSlantCorr": slant range correction of waypoints
    int m_bufferSize = 0;       //!< "RawBufSize": 0 S, 1 M, 2 L
    int m_resample = 1;         //!< "RawResample": screen optimised resampling
    static const settings::Table<CRawSideScan>& SettingsTable();
    void LoadSaveSettings(platform::Profile& profile, bool load);

    // Set by the owner: the side-scan levels and colours (user-interface thread only).
    const int* m_sensitivity = nullptr;
    const int* m_contrast = nullptr;
    const CColorScale* m_colors = nullptr;

    //! Free physical memory in bytes; empty: the system's MemAvailable.
    std::function<uint64_t()> m_freeMemory;
    //! Shows a message to the user; empty: nothing is shown.
    std::function<void(const QString&)> m_showMessage;

    // Pane geometry, written by painting.
    int m_paneTop = 0;
    int m_paneHeight = 0;
    int m_shown = 0;

    //! Sets the ring's capacity from the buffer size (4, 16 or 64 MB), or 2 MB (S) / 4 MB (M,
    //! L) with a message when less memory is free. The block is made outside the ring lock.
    void AllocateBuffer();
    //! Allocates when not allocated, empties the ring, drops the marks, asks for a rescale.
    void Reset();
    //! Appends a ping (layout 0 port only, 1 starboard only, 2 both). The last 12 samples of each
    //! channel are dropped; pings of another layout than the first, with a used channel of 12
    //! samples or fewer, or with more than 20000 bytes of payload are dropped. position: lat,
    //! lon, aux1 heading, aux2 slant range [m], depth. Nothing happens before the first Reset.
    void AddPing(int layout, const CKvrData& position, int pingIndex, int time,
                 const uint8_t* port, int portCount, bool portReversed, const uint8_t* stbd,
                 int stbdCount, bool stbdReversed);
    //! Attaches a fix (attr: its tick time) to the buffered pings of its time.
    void AddPosition(const CKvrData& position);
    //! Renders the shown rows into `buffer` (already made at the image's size).
    void RenderWaterfall(CSTScreenBuffer& buffer);
    //! Renders a width x height image and copies it to `dc` at (x, y).
    void RenderWaterfall(CDC* dc, int x, int y, int width, int height);

    //! Draws the pane: the bar, the image below it, the range ruler, the marks and, with the
    //! pointer over the image, the measurement.
    void Draw(CDC& dc, const IntRect& pane, IntPoint mouse);
    //! The chart painting's call: `metric` chooses metres or feet, the hover flag is not used.
    //! 1 when `feed` was 0 (the pane shows live data and wants another frame), else 0.
    int Draw(CDC& dc, const IntRect& pane, int metric, int hover, int x, int y, int feed);

    // What tests and the pane read of the ring (take m_ringLock around them from another
    // thread than the one adding).
    struct RecordView {
        int prev = -1, next = 0;
        double depth = 0, lat = 0, lon = 0, heading = 0, range = 0;
        int n = 0, index = 0, time = 0;
    };
    RecordView ReadRecord(int offset) const;
    const uint8_t* Samples(int offset) const { return m_ring.get() + offset + kHeaderBytes; }
    //! True when `offset` is the start of a record held in the ring.
    bool IsLiveRecord(int offset) const;
    //! Checks every link of the ring between the oldest and the newest record; false at the
    //! first inconsistency.
    bool RingConsistent() const;

    mutable std::mutex m_ringLock;
    std::unique_ptr<uint8_t[]> m_ring;
    int m_capacity = 0;
    int m_bufferAllocated = 0; //!< the ring is allocated at the chosen size
    int m_writePos = 0;
    int m_newest = -1;
    int m_oldest = 0;
    int m_count = 0;
    int m_wrapped = 0;
    int m_layout = -1;
    int m_lastPositionTime = 0;
    int m_attachCursor = -1;
    int m_rescalePending = 1;
    double m_scale = 0.1;   //!< metres per pixel
    double m_offset = 0.0;  //!< metres at pixel 0
    int m_paused = 0;
    int m_pausedTop = -1;   //!< the record shown on top while paused

    // The image as the last Draw placed it, in the view's client pixels (user-interface thread).
    int m_imageLeft = 0, m_imageTop = 0, m_imageWidth = 0, m_imageHeight = 0;
    int m_metric = 1; //!< the ruler and the read-out in metres (0: feet)
    QString m_readout; //!< the measurement text of the last Draw, empty when none was shown

    // Pointer work on the pane, from the chart view's mouse handlers (user-interface thread).
    int m_resizeDrag = 0;
    int m_panDrag = 0;
    IntPoint m_press;                   //!< the pointer at mouse-down
    int m_pressHeight = 0, m_pressTop = 0; //!< the pane at mouse-down
    double m_pressOffset = 0.0;         //!< m_offset at mouse-down
    int m_pressRecord = -1;             //!< the record on top at mouse-down
    int m_pressPaused = 0;              //!< scrolling was paused at mouse-down
    int m_referenceSet = 0;             //!< the measuring reference is set
    double m_referenceDistance = 0.0;   //!< its across-track distance [m], port negative

    //! A waypoint made on the waterfall: where it was put, and the ping it was made on (hidden
    //! once that ping leaves the shown rows). Guarded by m_ringLock: a reset on the replay
    //! thread drops the marks.
    struct Mark {
        CKvrData position; //!< the waypoint's position
        double distance = 0.0; //!< across-track slant distance [m], port negative
        int record = -1;   //!< the ping's record offset
        int time = 0;      //!< and its time, telling it from a later record at that offset
    };
    std::vector<Mark> m_marks;
    //! The waypoint store marks go into (set by the owner; user-interface thread only).
    CWaypoints* m_waypoints = nullptr;

    //! Starts resizing on the bar (its 24 pixels) or panning below it; whether either started.
    bool BeginDrag(int x, int y);
    //! Resizes (height share 0.1..0.75 of the view) or pans: the offset follows the horizontal
    //! movement, and more than 10 pixels upwards pauses the scrolling, the rows then following
    //! the vertical movement (dragged down to the newest ping scrolling resumes). True when
    //! scrolling is paused and "Set to 'paused' when panning" is on. `replayPaused` is the
    //! chart view's replay state; it changes nothing here.
    bool DragTo(int x, int y, bool replayPaused = false);
    //! Ends both drags; a paused pan keeps its top record.
    void EndDrag();
    //! Below the bar: metres per pixel / 1.25 (in) or x 1.25 (out), the distance under x kept.
    void ZoomAt(bool zoomIn, int x, int y);
    //! Clears the measuring reference, or sets it at the across-track distance under x.
    void ToggleReference(int x);
    //! A waypoint on the target under (x, y): the ping of that row, the across-track distance
    //! (slant corrected when "RawWptSlantCorr" is on), beside the track at heading +/- 90.
    //! Appends a mark and adds the waypoint to the store (which saves it). False when no ping
    //! with a position lies under the pointer, or there is no store.
    bool MarkWaypointAt(int x, int y);
    //! Opens the Waypoint Manager through `host` on the waypoint of the shown mark within 16
    //! pixels of (x, y); the mark goes when its waypoint is gone afterwards (or already was).
    //! False when no mark lies there.
    bool EditMarkAt(int x, int y, WaypointManagerHost& host);
    //! `CSideScan::LocalToLatLon`: the position `east` and `north` metres from `origin`.
    static CKvrData OffsetToPosition(const CKvrData& origin, double east, double north);

    //! A mark as it stands in the shown rows: its index in m_marks and its client pixel.
    struct ShownMark {
        std::size_t index;
        IntPoint at;
    };
    //! The marks whose pings are among the rows of the last drawn image.
    std::vector<ShownMark> ShownMarks() const;
    //! The store index of the waypoint at the mark's position, -1 when there is none.
    int WaypointOfMark(const Mark& mark) const;
    //! The record shown in image row `row` (0 on top), -1 when none. Takes the lock.
    int RecordAtRow(int row) const;

    //! The ruler's tick spacing for a seventh of the pane's width (in metres or feet): 1 below
    //! 1, the value itself up to 8, 10 from 9 to 15, 15 from 16 to 19, down to a multiple of 10
    //! from 20 and of 100 from 100.
    static int RulerStep(double seventh);
    //! The across-track ground distance of a target at `slant` metres (signed: port negative)
    //! over `depth` metres: sqrt(slant^2 - depth^2) with the slant's sign when `correct`, 0 when
    //! the depth is larger; the slant itself otherwise.
    static double GroundDistance(double slant, double depth, bool correct);

    // The settings dialog ("Raw Flankview"); a test's hook stands in for it.
    std::function<bool(CRawSideScan&)> m_settingsHook;
    //! Runs the settings dialog modally; true on OK. When the buffer size changed the next
    //! Reset allocates the ring anew.
    bool EditSettings();

private:
    void WriteInt(int offset, int32_t v);
    void WriteDouble(int offset, double v);
    int32_t ReadInt(int offset) const;
    double ReadDouble(int offset) const;
    void EmptyRing(); // under the lock
    void DropOldest(); // under the lock
    int TopRecord() const; // under the lock
    int RecordAtRowLocked(int row) const;
    void DrawMeasurement(CDC& dc, IntPoint mouse);
    void DrawMarks(CDC& dc);
};
