// The chart file index (.mvi; .fvi for sonar channel files): a list of data files by full path,
// each with the box its positions cover. CDataBase holds two index states side by side: the
// edited one (what the manager dialog and the add operations work on) and the active one (from
// which the map engine loads area data). Saving the edited index does not change the active
// state until the active index is read again.
//
// File layout, little-endian: int32 version (1, ignored on reading), int32 file count n, n paths
// in the archive's string form, int32 extent count m (written = n), m extent boxes of 48 bytes
// (CKvrData: lat south, lon west, aux1 east, aux2 north, quality record count, attr 1, depth 10).
//
// Threads: everything runs on the user-interface thread except the area loaders, which read
// the active state on the map worker. Those take a copy with CopyActiveIndex(); every change of
// the active state holds LockActive(), so a reader never sees it half changed.
#pragma once

#include "app/cfi_file_info.h"
#include "app/records.h"
#include "layers/social_tiles.h"

#include <QString>
#include <QStringList>

#include <mutex>

namespace platform {
class Prompts;
}

class CDataBase {
public:
    //! A copy of the active index taken at one moment.
    struct ActiveIndex {
        QStringList paths;
        CKvrDataArray extents;
        int count = 0;
    };

    CDataBase() = default;
    CDataBase(const CDataBase&) = delete;
    CDataBase& operator=(const CDataBase&) = delete;

    //! Where "Data format not supported" is shown; null uses platform::Prompts::Default().
    void SetPrompts(platform::Prompts* prompts) { m_prompts = prompts; }

    // --- Edited index ----------------------------------------------------------------------
    //! Writes m_editPath from the first m_editCount lines of m_fileList and m_editExtents.
    //! FALSE (the old file kept) when the file cannot be written completely.
    bool SaveIndex();
    //! Reads m_editPath into m_fileList, m_editCount, m_listWidth and m_editExtents. FALSE when
    //! the file cannot be opened (the list then unchanged). A damaged file raises the archive's
    //! end-of-file exception with the edited state emptied.
    bool LoadIndex();
    //! As SaveIndex, the paths taken from the first m_editCount entries of m_editPaths.
    bool WriteIndexFile();
    //! Reads m_editPath into m_editPaths, m_editCount and m_editExtents. A file the system
    //! names a reason for not opening (missing, bad path, access denied, ...) counts as a new
    //! empty index: the state is emptied and TRUE returned. FALSE for a failure without reason.
    bool ReadWorkIndex();

    // --- Active index ----------------------------------------------------------------------
    //! Reads m_activePath into the active state. FALSE when it cannot be opened; the active
    //! index is then empty (also when a damaged file raises the end-of-file exception).
    bool ReadIndexFile();
    //! Writes m_activePath from all of m_activePaths and m_activeExtents; FALSE as SaveIndex.
    bool WriteActiveIndexFile();
    //! Removes the first exact (case-sensitive) match of dataPath and its extent from the
    //! active state and writes the active index. FALSE when the path is not listed or the
    //! write failed.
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
    //! file cannot be opened, is refused ("Data format not supported") or holds no records.
    //! A damaged index or data file raises the archive's end-of-file exception before anything
    //! is written.
    bool AddFileToIndex(const QString& indexPath, const QString& dataPath);
    //! Reads the paths of an index into m_fileInfos (and its file count into m_editCount) and
    //! fills each entry from its data file's header. FALSE when the index cannot be opened.
    bool LoadFileInfos(const QString& indexPath);
    //! Fills every entry of m_fileInfos from its file's header; an entry whose file cannot be
    //! opened, is refused or is shorter than a header keeps its defaults.
    void FillFileInfos();

    int m_isChartIndex = 1;        //!< 1 chart file index (.mvi), 0 Flankview file index (.fvi)
    int m_listWidth = 0;           //!< widest path of m_fileList in pixels, plus 10
    int m_openActive = 0;          //!< the manager dialog opens the active index
    CKvrDataArray m_editExtents;   //!< extent boxes of the edited index
    CKvrDataArray m_activeExtents; //!< extent boxes of the active index
    QString m_activePath;          //!< file name of the active index
    QStringList m_activePaths;     //!< paths of the active index
    QStringList m_editPaths;       //!< paths of the index extended without the dialog
    int m_editCount = 0;           //!< number of files of the edited index
    int m_activeCount = 0;         //!< number of files of the active index
    QString m_editPath;            //!< file name of the edited index
    QStringList m_fileList;        //!< the manager dialog's list of paths
    CCFIFileInfoArray m_fileInfos; //!< header summaries of the files of an index
    CSocialTiles m_socialTiles;    //!< community tile store

private:
    platform::Prompts& Prompts() const;
    //! Empties the active state under the lock.
    void ClearActive();

    platform::Prompts* m_prompts = nullptr;
    mutable std::mutex m_activeMutex;
};
