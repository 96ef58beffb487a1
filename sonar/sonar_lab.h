// The sonar lab's engine: one channel file (.SON) of a recording as a list of pings (position,
// time, recorded and current depth, range), the window over them (first ping, vertical scale and
// top), the depth tools (refine by edge search or by the bottom detector, smoothing, strokes by
// hand), the waypoints around the track and the synchronisation between windows of one
// recording. Samples are never kept: every tool reads the pings it needs from the open file into
// one record buffer. No widgets; the sonar-lab window drives it on the user-interface thread.
#pragma once

#include "app/file_holder.h"
#include "app/records.h"
#include "acquire/son_format.h"

#include "platform/disk_stamp.h"
#include "platform/types.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CArchive;
class CBkgMap;
class CDC;
struct CColorScale;
class CWaypoints;
class WaypointManagerHost;

namespace platform {
class Clock;
class Profile;
class Prompts;
class RandomAccessFile;
} // namespace platform

namespace sonarlab {

class CommandProgress;

//! How a PV channel build from the two FV channels ended.
enum class PvBuild {
    Done,   //!< paired until a count differed or a file ended (perhaps no pair at all)
    Failed, //!< a header, the first samples or the first counts could not be read
    WriteFailed,
};

//! Averages the FV-2 and FV-3 channels ping by ping into `sink` (the PV channel's bytes): FV-3
//! pings older than FV-2's first are skipped, each PV ping keeps the FV-2 header and its
//! corrected-depth trailer (decided on the first FV-2 ping) and holds floor((a + b) / 2) of the
//! samples before it. Stops at the first pair whose counts differ or at the end of either file.
PvBuild BuildPvFromFv(const platform::RandomAccessFile& fv2, const platform::RandomAccessFile& fv3,
                      const std::function<bool(const uint8_t*, size_t)>& sink);

//! The backup copy's name for `path` at local time `seconds` since 1970:
//! "<path less 4>_bakYYYYMMDD_hhmmss<last 4>".
QString BackupName(const QString& path, int64_t seconds);

//! The question before the lab writes its depths into a channel file changed on disk since it
//! was read or last written here: it offers only what the lab writes, the depths.
QString ChangedChannelQuestion(const QString& path);
//! Remove Updated Depth From File's question about a channel file changed on disk: what Yes
//! removes, every saved depth the file holds now, whoever saved it.
QString ChangedChannelRemoveQuestion(const QString& path);

} // namespace sonarlab

class CSonarLab {
public:
    //! A depth of this value means the ping has none.
    static constexpr double kNoDepth = -1000.0;
    //! Latitude of a ping without position.
    static constexpr double kNoPosition = 1000.0;
    //! Metres a sample of the channel files covers.
    static constexpr double kMetresPerSample = 0.0195;

    //! Reads the three profile values from `profile` (the application's when null).
    explicit CSonarLab(platform::Profile* profile = nullptr, platform::Clock* clock = nullptr);
    ~CSonarLab();
    CSonarLab(const CSonarLab&) = delete;
    CSonarLab& operator=(const CSonarLab&) = delete;

    // ---- File ----
    //! Loads the ping list of the channel file (its headers and trailers, read in large pieces
    //! from the start on, up to the end of the file, a ping cut short or damaged, or the end of
    //! the recorded data: an all-zero header); false when it cannot be opened, is shorter than
    //! 62 bytes or holds 4 pings or fewer. The file stays open read-only on success.
    //! `readBefore`: a lab that opened the same path just before (the document's check); its
    //! ping table is taken over, not read again, while the file is the one it read.
    bool OpenSonarFile(const QString& path, bool miniMapSwitch, CSonarLab* readBefore = nullptr);
    //! Whether an all-zero record header ended the ping list: the end of the recorded data, the
    //! rest of the file holds no pings (not a file cut short).
    bool m_recordedDataEnds = false;
    //! Keeps the echogram's palette, resets the view state, measures the track for the mini map
    //! and collects the waypoints around it from `store` (the application's; may be null).
    void InitAfterOpen(const CColorScale* palette, CWaypoints* store);
    bool HasData() const { return m_pingCount > 0; }
    bool IsChannel004() const;
    //! True reads, false writes "SonarLabSensitivity", "SonarLabContrast", "SonarLabShowMiniMap".
    void LoadSaveSettings(bool load);
    //! The undo payload: the count and every ping's current depth. Restored, a depth that this
    //! window showed unedited and a save has since replaced by the file's (TakeDepthsOnDisk)
    //! comes back as the file's: Undo and Redo take back and redo this window's own edits, never
    //! the depth it read before another writer's save.
    void Serialize(CArchive& ar);

    // ---- Depth tools (the frame is m_firstPing .. m_firstPing + V - 1) ----
    void RefineDepthBySearch(bool all);
    void RefineDepthByDetector(bool all, bool singlePing);
    void SmoothDepth(bool all, bool median);

    //! Threads the per-ping tools use (the refinements, whose pings are independent): 0, the
    //! machine's cores. Their results are the same with any number.
    int m_threads = 0;
    //! Shows how far a command over the whole channel is, in percent, once it has lasted a
    //! second (the main frame's progress bar); 0 again when it ends. None: not shown.
    std::function<void(int)> m_progress;
    //! Called on the user-interface thread while a long command works (the opening, the depth
    //! tools, Save, its backup copy and Remove Updated Depth), a few times a second: keeps the
    //! window drawn, and returns false when the user asks the command to stop. Only a command
    //! that has written nothing yet stops: the opening (which then fails, m_stopped set) and a
    //! depth tool (which then leaves every depth as it was); a write goes on to its end. None:
    //! every command runs to its end.
    std::function<bool()> m_keepGoing;
    //! The last opening or depth tool was stopped through m_keepGoing and changed nothing.
    bool m_stopped = false;
    //! A long command of the window works (its events are pumped through m_keepGoing): the
    //! window's other commands do nothing and the window does not close meanwhile.
    bool m_busy = false;
    //! The clock that times the commands' progress (the injected one).
    platform::Clock& Clock() const { return *m_clock; }

    // ---- Pointer and navigation ----
    bool OnLButtonDown(int x, int y, bool ctrl);
    bool DrawTo(int x, int y);
    void DragTo(int x, int y);
    bool OnLButtonUp(int x, int y);
    void Zoom(bool in);
    void ZoomAt(bool in, int x, int y);
    void ZoomToPoint(int x, int y);
    void PageScroll(bool forward);
    void OnHeightChanged(int newHeight);
    //! The painting's layout: the width of the ping area (sets V and whether all pings fit).
    void SetAreaWidth(int width);

    // ---- Waypoints ----
    //! A waypoint at image column x (the nearest positioned ping within 14, left first).
    bool AddWaypointAtColumn(CKvrData& out, int x);
    //! A double click: opens the Waypoint Manager on a waypoint under it, centres on one (Alt),
    //! or zooms so that the depth under y fills the image. Returns 1 when the manager ran.
    int OnLButtonDblClk(int x, int y, bool alt);
    void CollectTrackWaypoints();

    // ---- Painting ----
    //! Paints the window into `dc` (white, the client's size): the echogram, depth lines, read-out,
    //! ruler, frequency, mini map, waypoint markers and scroll bar. `skin` holds the control
    //! skin's square cells of `skinSize` pixels. True while playback runs (repaint in 50 ms).
    bool Draw(CDC& dc, const IntRect& client, bool metric, bool hovering, int mouseX, int mouseY,
              const QImage* skin, int skinSize);
    //! The background map the mini map draws over (the chart view's); none: no background.
    CBkgMap* m_bkgMap = nullptr;
    //! A background-map error from the last paint, to show once after it; empty when none.
    QString TakePaintMessage() { return std::exchange(m_paintMessage, QString()); }
    //! Receives UWM_KVR_SLAB_DRAW_SYNC when a paint moved the window (the main frame, set by the
    //! view); none: the position is not announced.
    QObject* m_mainFrame = nullptr;
    //! The echogram of the visible pings at (0, 0), read from the file; chooses the vertical
    //! scale on the first paint after opening.
    void RenderEchogram(CDC& dc);
    //! The recorded (black) and current (magenta) depth lines over the echogram.
    void DrawDepthLines(CDC& dc);
    //! Whether the mini map is shown: two positioned pings and the sonar-pane mini-map switch
    //! (the background map's; the one at opening without a background map).
    bool MiniMapShown() const;
    //! The colour class 0..20 of sample value `sample` at the given sensitivity and contrast.
    static int ColourClass(int sample, int sensitivity, int contrast);
    //! The echogram's colour of every sample value as 0x00RRGGBB (the screen buffer's order):
    //! the palette's entry of its class, white for classes 0..4 on a low-frequency channel.
    std::array<uint32_t, 256> EchogramColours() const;
    //! One tick of the depth ruler: its image row and label (empty for the ticks between).
    struct RulerTick {
        int row;
        QString label;
    };
    //! The depth ruler of an image `height` rows high at `scale` metres a row from depth `top`.
    static std::vector<RulerTick> RulerLadder(int height, double scale, double top, bool metric);

    // ---- Synchronisation ----
    //! Another window's position: wParam the bits of the float (first + V) / count, lParam its id.
    bool OnSyncMessage(uint32_t wParam, uint32_t lParam);
    //! The announcement of this window's position (wParam).
    uint32_t SyncPosition() const;

    // ---- Writing into channel files ----
    //! What each ping's sample block ends with in the file: a saved depth (the float the
    //! trailer holds), or the echo's own samples (no trailer).
    struct SavedDepth {
        bool present = false;
        float metres = 0.0f;
    };
    //! Writes the current depth of every ping whose depth the file gives otherwise (see
    //! DepthUnsaved) as the corrected-depth trailer of its sample block, and no other byte.
    //! Questions, then check, then write: while the file holds no saved depths it first offers
    //! a backup copy (Yes, No, Cancel), and the copy is made then (MakeBackupCopy); then the file
    //! goes through the write-back check (MayWriteInPlace: changed on disk since read here,
    //! asked about; no longer the recording read, refused) and is compared once more on the
    //! handle that writes (WriteInPlace), which writes the pings edited in this window (their
    //! depth differs from the one it read or last saved) where they differ from the file now;
    //! every other ping stays as it is on disk, and the window takes the file's depth for it
    //! (TakeDepthsOnDisk). With nothing to write it asks nothing, writes nothing and returns
    //! true. False, the edits kept, when it was declined or cancelled or nothing was written
    //! (with a message); a backup copy made for a write that did not happen is removed.
    bool Save();
    //! After a question (and, for a file changed on disk since it was read here, a second one:
    //! MayWriteInPlace), zeroes the trailer of every ping that carries a saved depth in the file
    //! as it is now (no other byte) and makes every current depth the recorded one. False when
    //! an answer was not Yes (nothing changes) or nothing was written (with a message).
    bool RemoveUpdatedDepth();
    //! Whether ping i's current depth is other than the depth its record gave when this window
    //! read it or last saved it (m_savedDepths): its saved depth, else its recorded depth ("no
    //! depth" for a ping recorded without one). This is the mark of a ping edited in this window
    //! since: every way of changing a depth (strokes, tools, Undo, Redo, Remove's re-read) sets
    //! it by the change itself, and an edit put back is none.
    bool DepthUnsaved(int i) const;
    //! Whether any ping was edited in this window since read or saved (DepthUnsaved): what Save
    //! would write, the window's modified mark and its save question. Walks the pings.
    bool HasUnsavedDepths() const;
    //! HasUnsavedDepths as the lab's last change of a depth left it: the pings are walked once
    //! after a change (NoteDepthsChanged), not at every call, so an idle window asking whether
    //! Save has something to write costs nothing.
    bool UnsavedAfterEdits() const;
    //! Every change of a current or saved depth by the lab (opening, strokes, tools, Undo and
    //! Redo, saves, removals) notes it here; code that sets depths from outside the lab calls it
    //! too.
    void NoteDepthsChanged() { ++m_depthChanges; }
    //! How often the pings were walked for whether any depth is unsaved.
    int64_t UnsavedWalks() const { return m_unsavedWalks; }
    //! The 12 bytes that save ping i's current depth: the corrected-depth trailer of its depth,
    //! or of the format's "no depth" value (-1000 m) for a ping without one, never 0 m.
    void SavedDepthRecord(int i, uint8_t bytes[12]) const;
    //! Notes that ping i's record now ends with SavedDepthRecord(i).
    void MarkSaved(int i);
    //! Whether any ping's record carries a saved depth.
    bool CarriesSavedDepths() const;
    //! Builds the recording's PV channel from its two FV channels and opens it through
    //! m_openSonarDocument (or opens the existing one). True when a PV file was made or opened
    //! instead.
    bool CreatePVFromFV();
    //! Opens a channel file in a new sonar-lab window (the application's; injected by the view).
    std::function<void(const QString&)> m_openSonarDocument;
    //! Which other window holds a file; a channel file such a window holds is not made anew.
    fileholder::Query m_fileHolder;
    //! Where questions and failures go (the program's dialogs when null).
    platform::Prompts* m_prompts = nullptr;

    //! Byte offset of ping i's samples in the file.
    int64_t SampleOffset(int i) const;
    //! What the trailers of pings 0 .. `last` rely on, on `file` as it is now: empty when the
    //! file has this window's header layout, holds pings 0 .. `last`, and each ping read here
    //! that it holds lies at the offset and with the header read here (its time, position and
    //! sample count); else the message naming m_path, saying that it is now shorter or another
    //! recording, and that nothing was written.
    //! `onDisk`, when given, receives what the file's pings end with now, from ping 0 on as far
    //! as the file holds the pings read here (past `last` too).
    //! The headers are read in pieces with the window drawn between them (a large channel's
    //! check takes a fifth of a second a gigabyte): through `drawn(bytes checked, file size)`
    //! when given, else by a progress of its own (m_progress, m_keepGoing) that goes on to the end.
    QString NotTheRecordingRead(
        const QFile& file, int last, std::vector<SavedDepth>* onDisk = nullptr,
        const std::function<void(int64_t, int64_t)>& drawn = nullptr) const;
    //! NotTheRecordingRead on the open file `fd`.
    QString NotTheRecordingReadAt(int fd, int last, std::vector<SavedDepth>* onDisk,
                                  const std::function<void(int64_t, int64_t)>& drawn = nullptr) const;
    //! Takes what the file's pings end with now (NotTheRecordingRead's `onDisk`) as the saved
    //! depths of those pings; a ping not edited in this window (DepthUnsaved false before) takes
    //! the file's depth as its current depth too, so that only the pings edited here differ from
    //! the file and are written.
    void TakeDepthsOnDisk(const std::vector<SavedDepth>& onDisk);

    // ---- State ----
    const CColorScale* m_palette = nullptr;
    QFile m_file;
    QString m_path;
    //! m_path as the lab read it (OpenSonarFile) or last wrote into it; a file that differs from
    //! it was changed by someone else since.
    platform::DiskStamp m_diskStamp;
    CKvrDataArray m_pings;
    int m_frequencyKHz = 0;
    int m_pingCount = 0;
    int m_firstPing = 0;
    int m_syncMarker = -1;
    int m_lastFirstPing = 0;
    int m_lastSyncMarker = -1;
    int m_areaWidth = 0;
    int m_visibleCount = 0;
    int m_imageHeight = 0;
    int m_autoScale = 0;
    int m_allFit = 0;
    int m_headerLength = 0;
    son::RecordLayout m_layout;
    double m_metresPerPixel = 0.05;
    double m_topDepth = 0.0;
    int m_metric = 1;
    int m_scrollBarHeight = 16;
    int m_pressX = 0, m_pressY = 0, m_pressFirstPing = 0, m_pressThumbX = 0;
    double m_pressTopDepth = 0.0;
    int m_thumbDragging = 0;
    int m_thumbX = 0;
    int m_sensitivity = 50;
    int m_contrast = 50;
    int m_playing = 0;
    int m_lowFrequency = 0;
    CKvrData m_mapCentre;
    int m_hasTrack = 0;
    int m_miniMapAtOpen = 0;
    double m_miniScale = 1.0;
    int m_showOriginal = 1, m_showUpdated = 1;
    int m_manualDraw = 0;
    int m_drawing = 0, m_dragging = 0;
    int m_lastX = 0, m_lastY = 0;
    int m_edited = 0;
    CKvrDataArray m_trackWaypoints;
    int m_offTrackCount = 0;
    CWaypoints* m_waypoints = nullptr;
    //! The host the Waypoint Manager runs over (the view's); none: the store's default.
    WaypointManagerHost* m_managerHost = nullptr;
    int m_miniCentreX = 0, m_miniCentreY = 0;
    int m_noUpdatedDepth = 1;
    std::vector<SavedDepth> m_savedDepths;
    //! A depth this window showed for a ping it had not edited (`shown`), replaced by the file's
    //! (`disk`) when a write found another writer's depth there (TakeDepthsOnDisk); in the order
    //! of the pings. An undo snapshot's `shown` is restored as `disk` (Serialize).
    struct TakenDepth {
        int ping = 0;
        double shown = 0.0;
        double disk = 0.0;
    };
    std::vector<TakenDepth> m_takenFromDisk;
    int m_hasFvPair = 0;
    uint32_t m_syncId = 0;
    int m_syncPending = 0;
    QString m_paintMessage;

private:
    //! Splits pings first .. end - 1 into contiguous blocks over m_threads threads (one block on
    //! this thread for a short range) and calls work(block, from, samples) once per block:
    //! `samples(i)` gives ping i's samples, read in large pieces, for i from `from` (up to
    //! `lookBack` pings before the block, for work that needs the pings before) to block.to - 1
    //! in turn, null where the file no longer holds them or the user stopped the command
    //! (m_keepGoing). Shows the progress (m_progress) and returns when every block is done:
    //! false when the user stopped it (m_stopped), and the results are then to be dropped.
    template <class Work>
    bool ForEachPingBlock(int first, int end, int lookBack, Work work);
    //! Calls fill(from, to) over 0 .. n - 1 in parts, the window drawn between them: a tool's
    //! lists for its pings, made before ForEachPingBlock.
    void FillDrawn(size_t n, const std::function<void(size_t, size_t)>& fill);
    //! A ping's position as its record gives it, in Mercator metres.
    struct GridPosition {
        int32_t northing = 0, easting = 0;
    };
    //! Sets every ping's latitude and longitude from `grid` (the pings' in turn), on m_threads
    //! threads; a ping without position (both 0, or a northing beyond the projection) gets
    //! kNoPosition.
    //! Stops early (positions left unset) when `progress` says the user stopped the opening.
    void ConvertPositions(const std::vector<GridPosition>& grid, sonarlab::CommandProgress& progress);
    //! Each ping's position as its header gives it (what, with its time and sample count, tells
    //! that the file is still the recording read).
    std::vector<GridPosition> m_recordedPositions;
    void FrameRange(bool all, int* begin, int* end) const;
    void ClampTop();
    void ClampFirstPing();
    void OpenManagerOn(int entry);
    //! Whether the in-place writes of the pings up to `last` may go into m_path, through the
    //! write-back guard (platform::GuardWriteBack), after every other question: a file changed
    //! since it was read or last written here is asked about (sonarlab::ChangedChannelQuestion,
    //! No writes nothing); one gone since is named and not made again; and, changed or not,
    //! one whose pings up to `last` no longer lie where they were read (NotTheRecordingRead) is
    //! named and nothing written.
    //! `checked`: the stamp of the file the guard let through, taken on the handle it checked.
    //! `question`: the question about a changed file, in the words of the write asked about.
    bool MayWriteInPlace(int last, platform::DiskStamp* checked, const QString& question);
    //! The write-back check (MayWriteInPlace), then, on a read-write handle compared once more
    //! with the file checked right before its first byte, the saved depths taken from the file
    //! as it is now and WriteTrailers. `began`: the checks let the write through (false: nothing
    //! was written, with a message where it was refused).
    bool WriteInPlace(const std::function<bool(int, uint8_t*)>& trailer,
                      const std::function<void(int)>& written, const QString& question,
                      bool* began);
    //! Copies the channel file to its backup name (BackupName), showing the progress; a copy
    //! that fails or is stopped is removed. `made`: the copy's name.
    bool MakeBackupCopy(QString* made);
    //! Where the last ping read here ends in the file.
    int64_t PingsEnd() const;
    //! The last ping for which `trailer` gives bytes to write, -1 for none.
    int LastPingWritten(const std::function<bool(int, uint8_t*)>& trailer) const;
    //! Writes `trailer(i, bytes)` over the last 12 bytes of the samples of every ping below
    //! `pings` for which it returns true (and of no other) through the read-write handle `rw`,
    //! calling `written(i)` after each; reports and returns false when the file cannot be
    //! written. Closes `rw` and opens the read handle m_file again.
    bool WriteTrailers(QFile& rw, int pings, const std::function<bool(int, uint8_t*)>& trailer,
                       const std::function<void(int)>& written);
    platform::Prompts& Prompts();

    platform::Profile* m_profile;
    platform::Clock* m_clock;
    uint64_t m_depthChanges = 0;
    //! The answer of the last walk (HasUnsavedDepths) and the change it was taken after.
    mutable uint64_t m_unsavedKnownAt = ~uint64_t(0);
    mutable bool m_unsaved = false;
    mutable int64_t m_unsavedWalks = 0;
};
