// The chart file index (.mvi; .fvi for sonar channel files): a list of data files by full path,
// each with the box its positions cover. CDataBase holds two index states side by side: the
// edited one (what the manager dialog and the add operations work on) and the active one (from
// which the map engine loads area data). An index file has one list and one stamp in this copy
// of the program: every write of it, through either state of any CDataBase, renews every state
// of every CDataBase that holds that file with the list written and the file's stamp, so that
// no write of this copy is ever taken for another program's change, and no state writes an
// older list of its own over it.
//
// File layout, little-endian: int32 version (1, ignored on reading), int32 file count n, n paths
// in the archive's string form, int32 extent count m (written = n), m extent boxes of 48 bytes
// (CKvrData: lat south, lon west, aux1 east, aux2 north, quality record count, attr 1, depth 10).
//
// Threads: everything runs on the user-interface thread except the area loaders, which read
// the active state on the map worker. Those take a copy with CopyActiveIndex(); every change of
// the active state holds LockActive(), so a reader never sees it half changed. A loader on the
// map worker posts its messages to the user-interface thread and goes on without waiting.
//
// Area loading (chart_index_area.cpp): the square around a centre for a grid of N cells of 1 m
// has the half side h = (N - 1) / 2 + 100 m. A file is read when its extent box meets the
// square (closed comparisons), a record is taken when it lies strictly inside. Line arrays hold
// the points of all lines back to back and the boundaries 0, then one past each line's last
// point; a line's first point carries its code in quality and its style in attr.
#pragma once

#include "app/cfi_file_info.h"
#include "app/file_holder.h"
#include "app/records.h"
#include "layers/area_sources.h"
#include "layers/social_tiles.h"
#include "platform/archive.h"
#include "platform/disk_stamp.h"
#include "platform/types.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class QObject;
class CDC;

namespace platform {
class Prompts;
class Profile;
} // namespace platform

class CDataBase {
public:
    //! A copy of the active index taken at one moment.
    struct ActiveIndex {
        QStringList paths;
        CKvrDataArray extents;
        int count = 0;
    };

    CDataBase();
    ~CDataBase();
    CDataBase(const CDataBase&) = delete;
    CDataBase& operator=(const CDataBase&) = delete;

    //! Where a data file's read failure is shown; null uses platform::Prompts::Default().
    void SetPrompts(platform::Prompts* prompts) { m_prompts = prompts; }
    //! Which window holds a file: an index is never written over a file a window holds.
    void SetFileHolder(fileholder::Query holder) { m_fileHolder = std::move(holder); }
    //! The chart card's shoreline source (the application's chart-card layer); null = none.
    void SetCardShorelines(CardShorelineSource* source) { m_cardShorelines = source; }
    //! Where community soundings come from; null = the own community tile store.
    void SetCommunitySource(CommunitySoundingSource* source) { m_community = source; }

    // --- Edited index ----------------------------------------------------------------------
    // Every write of an index file is checked first: it goes only to a file read here as an
    // index (its stamp taken then), to a missing file, or to one the user chose to replace by
    // New; never to a file a window holds (both refused with a message); and a file changed on
    // disk since it was read (or written) by this copy goes through the write-back guard
    // (platform::GuardWriteBack): it is named and kept when it is no longer a whole index of
    // its kind, else asked about, No writing nothing. A write that went through renews every
    // state of this copy that holds the file (see the top of this file).
    //! Writes m_editPath from the first m_editCount lines of m_fileList and m_editExtents.
    //! FALSE (the old file kept) when the file cannot be written completely, or the write was
    //! refused or declined (see above).
    bool SaveIndex();
    //! Reads m_editPath whole as an index of the manager's kind (as OpenEditIndex does) into
    //! m_fileList, m_editCount, m_listWidth and m_editExtents. FALSE when the file cannot be
    //! opened (the list then unchanged). A file that is no whole index of its kind (cut short,
    //! damaged, another kind) raises CArchiveException with the reason, the edited state
    //! emptied and not stamped, so that it is never written over.
    bool LoadIndex();
    //! The same as SaveIndex.
    bool WriteIndexFile();
    //! Reads m_editPath into m_fileList, m_editCount and m_editExtents. A file the system
    //! names a reason for not opening (missing, bad path, access denied, ...) counts as a new
    //! empty index: the state is emptied and TRUE returned (a file that exists stays unwritten).
    //! FALSE for a failure without reason. A file that is no whole chart file index (damaged,
    //! cut short, another kind of file) raises CArchiveException naming it and why.
    bool ReadWorkIndex();
    //! Reads `path` whole as an index of the manager's kind and, only when it is one, makes it
    //! the edited index (m_editPath, the list, the boxes). Else the reason it is none (a whole
    //! sentence), the edited index as it was.
    QString OpenEditIndex(const QString& path);

    // --- Active index ----------------------------------------------------------------------
    //! Reads m_activePath into the active state. FALSE when it cannot be opened; the active
    //! index is then empty (also when a damaged file raises the end-of-file exception).
    bool ReadIndexFile();
    //! As ReadIndexFile for the index the user makes active: a file that is there but no
    //! readable index (cut short, damaged) is named with why in a message on the calling
    //! (user-interface) thread and left as it is; FALSE then, the active index empty.
    bool ReadActiveIndexTelling();
    //! Writes m_activePath from all of m_activePaths and m_activeExtents; FALSE as SaveIndex.
    bool WriteActiveIndexFile();
    //! Writes the active index without the first exact (case-sensitive) match of dataPath and
    //! its extent, which the active state then drops (RenewStates). FALSE when the path is not
    //! listed or nothing was written: a failed write is told (the list as it was), and after a
    //! No to writing over a file changed on disk the active state is read from that file.
    bool RemoveFromActiveIndex(const QString& dataPath);
    //! A consistent copy of the active paths and extents, for readers on other threads.
    ActiveIndex CopyActiveIndex() const;
    //! Held by every change of the active state (m_activePath, m_activePaths, m_activeExtents,
    //! m_activeCount).
    std::unique_lock<std::mutex> LockActive() const {
        return std::unique_lock<std::mutex>(m_activeMutex);
    }

    // --- Adding and listing ----------------------------------------------------------------
    //! Adds one chart data file with the box of its records to an index file (created when
    //! missing). FALSE when the index cannot be read or written, or already lists dataPath
    //! (exactly; another letter case is another file). TRUE with nothing added when the data
    //! file cannot be opened, is refused (named with why) or holds no records. A damaged index
    //! or data file raises the archive's exception, its detail naming the file and why, before
    //! anything is written.
    bool AddFileToIndex(const QString& indexPath, const QString& dataPath);
    //! AddFileToIndex, giving why the file could not be added: empty when it is listed now, or
    //! was not added for a reason already told (a write refused or declined) or gave nothing to
    //! add; else why, as whole sentences: the data file named, where it is at fault; where the
    //! index is, the reason alone (the callers name the index) or the system's reason a write
    //! of it failed.
    QString AddFileToIndexWhyNot(const QString& indexPath, const QString& dataPath);
    //! Reads the paths of an index into m_fileInfos (and its file count into m_editCount) and
    //! fills each entry from its data file's header. FALSE when the index cannot be opened.
    bool LoadFileInfos(const QString& indexPath);
    //! Fills every entry of m_fileInfos from its file's header; an entry whose file cannot be
    //! opened, is refused or is shorter than a header keeps its defaults.
    void FillFileInfos();

    // --- Manager dialog (app/chart_index_manager.cpp, app/chart_index_scan.cpp) -------------
    // Widget-free handlers of the manager's buttons over m_editPath, m_fileList and
    // m_editExtents; they ask through the prompts and write the index file after every change.
    //! The profile the manager reads and writes; null uses platform::Profile::App().
    void SetProfile(platform::Profile* profile) { m_profile = profile; }
    //! Called with true before a long add and with false after it (the wait box).
    void SetWaitHook(std::function<void(bool)> hook) { m_waitHook = std::move(hook); }
    //! Empties the list, boxes and count; with m_openActive, loads the active index.
    void InitManager();
    void OnNewIndex();
    void OnOpenIndex();
    void OnOpenDefault();
    //! Add File(s) and Add Directory say so and do nothing while no index is open.
    void OnAddFiles();
    void OnAddDirectory();
    //! Removes the given lines (any order) from the highest down, with their boxes.
    void OnRemove(QList<int> selected);
    //! Moves the line `focus` (-1 none) one up or down with its box.
    void OnMoveUp(int focus);
    void OnMoveDown(int focus);
    void OnRebuild() {}
    //! Appends every "*.mvd" below `folder` that m_fileList does not hold (any letter case).
    void CollectNewChartFiles(QStringList& out, const QString& folder);
    //! Adds each chart data file with the box of its records to the edited index.
    void AddChartFiles(const QStringList& paths);
    //! Appends every side-looking channel file ("B002.SON", "B003.SON", all lower or all upper
    //! case) and XTF file below `folder` that m_fileList does not hold.
    void CollectNewScanFiles(QStringList& out, const QString& folder);
    //! Adds the box of each recording (a .DAT stands for its B002.SON and B003.SON), channel
    //! file or XTF file to the edited Flankview index. A down-looking beam ends the list.
    void AddScanFiles(const QStringList& paths);
    //! SaveIndex; when it fails, says so with the index's path and reloads the list and the
    //! boxes from the file, so that the list shows what the file holds. FALSE on failure.
    bool SaveIndexOrReload();
    //! Writes the edited index as `paths` with their `extents` (the manager's change), which
    //! become the list only when written: after a refusal the list stays as it was, after a
    //! failure or a No it is reloaded from the file, as SaveIndexOrReload does. FALSE then.
    bool WriteEditList(QStringList paths, CKvrDataArray extents);

    // --- Area loading: each query works on one copy of the active index ------------------------
    //! Empties the three arrays and refills them for the square around the centre: community
    //! soundings first (and then no file soundings) when `community` is set; the soundings and
    //! lines of the files in the square; shore-line files only when `cardShorelines` is clear,
    //! the chart card's shorelines in their place when it is set. Returns 0.
    int LoadDataAround(CBvDataResArray& soundings, CBvDataLev1Array& lines, CArray<int>& starts,
                       int n, CKvrData centre, int cardShorelines, int community);
    //! The same for a box in the extent convention (lat south, lon west, aux1 east, aux2 north),
    //! skipping the file the own path begins with; every sounding and line file is read.
    int LoadOtherDataInBox(const QString& ownPath, CBvDataResArray& soundings,
                           CBvDataLev1Array& lines, CArray<int>& starts, CKvrData box);
    //! Appends the path of every file whose box meets the square; returns how many.
    int FindFilesAround(QStringList& paths, int n, CKvrData centre);
    //! Empties both arrays and loads every shore-line file (codes 1001 to 1004) whole, one line
    //! each. No area test. TRUE when a line was loaded.
    bool LoadAllTracks(CKvrDataArray& points, CArray<int>& starts);
    //! TRUE and the path of the first file holding a record at exactly the point's position.
    bool FindFileHoldingPoint(CKvrData point, QString& path);
    //! Draws every fourth sounding of the sounding files in the corners' box as one track each,
    //! with the DC's selected pen, relative to the top-left corner at `scale` pixels per m.
    void DrawIndexTracks(CDC& dc, CKvrData topLeft, CKvrData bottomRight, double scale);
    //! The same, skipping the file the own path begins with.
    void DrawOtherIndexTracks(const QString& ownPath, CDC& dc, CKvrData topLeft,
                              CKvrData bottomRight, double scale);

    // --- Chart-card shorelines ------------------------------------------------------------------
    //! Appends the chart card's shorelines of the map area; FALSE when the card is not usable.
    bool LoadCardShorelines(CBvDataLev1Array& lines, CArray<int>& starts, int n, CKvrData centre);
    static double PointDistance(const CBvDataLev1& p, const CBvDataLev1& q);
    static CKvrData OffsetPosition(CKvrData base, int east, int south);
    static IntPoint LocalOffset(const CKvrData& p, const CKvrData& ref, double scale);
    static IntPoint LocalOffset(const CBvDataLev1& p, const CBvDataLev1& ref, double scale);
    static void SmoothLine(CBvDataLev1Array& points, int first, int end, int closed);
    static int CleanLine(CBvDataLev1Array& points, int first, int end);
    static int MarkKeptPoints(CBvDataLev1Array& points, int first, int end);

    int m_isChartIndex = 1;        //!< 1 chart file index (.mvi), 0 Flankview file index (.fvi)
    int m_listWidth = 0;           //!< widest path of m_fileList in pixels, plus 10
    int m_openActive = 0;          //!< the manager dialog opens the active index
    CKvrDataArray m_editExtents;   //!< extent boxes of the edited index
    CKvrDataArray m_activeExtents; //!< extent boxes of the active index
    QString m_activePath;          //!< file name of the active index
    QStringList m_activePaths;     //!< paths of the active index
    int m_editCount = 0;           //!< number of files of the edited index
    int m_activeCount = 0;         //!< number of files of the active index
    QString m_editPath;            //!< file name of the edited index
    QStringList m_fileList;        //!< paths of the edited index (the manager's list)
    CCFIFileInfoArray m_fileInfos; //!< header summaries of the files of an index
    CSocialTiles m_socialTiles;    //!< community tile store

private:
    enum class WriteResult { Written, Failed, Refused, Declined };
    //! Why `path` may not be written as an index with the stamp `stamp`, else empty.
    QString WriteRefusal(const QString& path, const platform::DiskStamp& stamp) const;
    //! The checked write of an index (see SaveIndex); `stamp` is the file's as read or last
    //! written here. A write that went through renews every state holding the file
    //! (RenewStates), this one's too.
    WriteResult WriteChecked(const QString& path, const QStringList& paths, int count,
                             const CKvrDataArray& extents, const platform::DiskStamp& stamp);
    //! Every state of every CDataBase of this copy that holds the index file `path` (its
    //! active index; its edited one when it is of the kind `chart`) takes the list and boxes
    //! just written there and the file's stamp `written`.
    static void RenewStates(const QString& path, bool chart, const QStringList& paths,
                            const CKvrDataArray& extents, const platform::DiskStamp& written);
    //! ReadWorkIndex without the exception: 1 read (or a new index), 0 a failure without
    //! reason, -1 no whole chart file index, with the reason in *problem (a whole sentence that
    //! does not name the file) and the archive's cause in *cause.
    int ReadWorkIndexChecked(QString* problem, CArchiveException::Cause* cause);
    //! The rest of AddFileToIndex, on the edited index just read.
    bool AddToEditIndex(const QString& dataPath);
    //! Enters this object into (and takes it out of) the list RenewStates goes through.
    void Register();
    void Unregister();
    WriteResult SaveEditIndex();
    //! The write of the index `path` failed: says so with the system's reason (m_writeError).
    void ReportWriteFailure(const QString& path);
    //! The manager could not open `path` as its index: says so with the reason.
    void ReportNotOpened(const QString& path, const QString& reason, bool keptOpen);
    //! True when the manager shows an index to add files to; else says so.
    bool IndexOpenToAddTo();
    struct AreaQuery;

    platform::Prompts& Prompts() const;
    //! A data file's read failure (`readfailure::Message`), shown now on the user-interface
    //! thread, posted from others.
    void ReportReadFailure(const QString& message);
    void LoadFiles(const AreaQuery& query, CBvDataResArray& soundings, CBvDataLev1Array& lines,
                   CArray<int>& starts);
    void DrawTracks(const QString* ownPath, CDC& dc, CKvrData topLeft, CKvrData bottomRight,
                    double scale);
    //! Empties the active state under the lock.
    void ClearActive();
    //! Writes the edited index with `path` and its box appended (WriteEditList).
    bool AddEditEntry(const QString& path, const CKvrData& box);
    void ClearEditList();
    //! Makes the paths and boxes read from an index the edited list.
    void TakeEditContents(QStringList paths, CKvrDataArray extents);

    platform::Prompts* m_prompts = nullptr;
    platform::Profile* m_profile = nullptr;
    fileholder::Query m_fileHolder;
    platform::DiskStamp m_editStamp;   //!< m_editPath as last read or written by this copy
    QString m_writeError;              //!< why the last write of an index failed (the system's words)
    platform::DiskStamp m_activeStamp; //!< m_activePath as last read or written by this copy
    std::function<void(bool)> m_waitHook;
    CardShorelineSource* m_cardShorelines = nullptr;
    CommunitySoundingSource* m_community = nullptr;
    std::unique_ptr<QObject> m_uiContext; //!< receives the messages posted by workers
    mutable std::mutex m_activeMutex;
};
