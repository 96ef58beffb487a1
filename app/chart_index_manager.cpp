// The chart file index manager's handlers: creating and opening index files, adding chart data
// files one by one or a folder tree at a time, removing and ordering them. Every change is
// written to the index file at once.
#include "app/chart_index.h"

#include "acquire/sa_dir_read.h"
#include "app/chart_data_file.h"
#include "app/read_failure.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("Version 1.0");
constexpr int kNameBufferChars = 4096;

struct IndexKind {
    QString initial, filter, newTitle, openTitle;
};

IndexKind KindOf(int isChartIndex) {
    if (isChartIndex)
        return {QStringLiteral("*.mvi"),
                uilang::Text("Marevo Chart File Index (*.mvi)"),
                uilang::Text("Enter name of new chart file index"),
                uilang::Text("Select chart file index")};
    return {QStringLiteral("*.fvi"),
            uilang::Text("Marevo FV File Index (*.fvi)"),
            uilang::Text("Enter name of new FV file index"), uilang::Text("Select FV file index")};
}

// The chooser's answer as its fixed name buffer holds it: the folder, then each name, each
// ended by a zero, and a final zero (one file: its full path and two zeros).
int NameBufferChars(const QStringList& files) {
    if (files.size() == 1) return static_cast<int>(files[0].size()) + 2;
    const QString folder = files[0].section(QLatin1Char('/'), 0, -2);
    int n = static_cast<int>(folder.size()) + 1;
    for (const QString& f : files)
        n += static_cast<int>(f.section(QLatin1Char('/'), -1).size()) + 1;
    return n + 1;
}

} // namespace

bool CDataBase::AddEditEntry(const QString& path, const CKvrData& box) {
    QStringList paths = m_fileList;
    CKvrDataArray extents = m_editExtents;
    paths.append(path);
    extents.Add(box);
    return WriteEditList(std::move(paths), std::move(extents));
}

void CDataBase::ClearEditList() {
    m_fileList.clear();
    m_listWidth = 0;
    m_editExtents.RemoveAll();
    m_editCount = 0;
}

bool CDataBase::SaveIndexOrReload() {
    return WriteEditList(m_fileList.mid(0, std::clamp<qsizetype>(m_editCount, 0, m_fileList.size())),
                         m_editExtents);
}

bool CDataBase::WriteEditList(QStringList paths, CKvrDataArray extents) {
    // Written, the list becomes what was written (RenewStates); refused, it stays as it was.
    const WriteResult result = WriteChecked(m_editPath, paths, static_cast<int>(paths.size()),
                                            extents, m_editStamp);
    if (result == WriteResult::Written) return true;
    if (result == WriteResult::Failed) ReportWriteFailure(m_editPath);
    // Show what the file holds, not the change that did not reach it (after a No to writing
    // over a changed file: the other version).
    if (result != WriteResult::Refused) {
        try {
            if (!LoadIndex()) ClearEditList();
        } catch (const CArchiveException& e) {
            // Read by the same rules as Open: a file that is no index of this kind is named,
            // and not written over by the next change.
            ReportNotOpened(m_editPath,
                            e.Detail().empty() ? readfailure::Reason(e)
                                               : QString::fromStdString(e.Detail()),
                            false);
        }
    }
    return false;
}

void CDataBase::ReportWriteFailure(const QString& path) {
    // Each manager names its own kind of index.
    Prompts().MessageBox(
        (m_isChartIndex ? uilang::Text("The chart file index could not be saved:\r\n%1: %2")
                        : uilang::Text("The FV file index could not be saved:\r\n%1: %2"))
            .arg(path, m_writeError));
}

void CDataBase::ReportNotOpened(const QString& path, const QString& reason, bool keptOpen) {
    QString text = m_isChartIndex
                       ? uilang::Text("%1 was not opened: it is not a readable chart file "
                                      "index. %2")
                             .arg(path, reason)
                       : uilang::Text("%1 was not opened: it is not a readable FV file index. %2")
                             .arg(path, reason);
    if (keptOpen)
        text += QStringLiteral("\r\n") +
                (m_isChartIndex
                     ? uilang::Text("The chart file index shown before stays open: %1")
                     : uilang::Text("The FV file index shown before stays open: %1"))
                    .arg(m_editPath);
    Prompts().MessageBox(text, QStringLiteral("Marevo"), // notr
                         platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void CDataBase::InitManager() {
    ClearEditList();
    m_editStamp = platform::DiskStamp();
    m_editPath.clear();
    if (m_openActive && !m_activePath.isEmpty()) {
        // A damaged active index is named and not opened: nothing would be written over it.
        if (const QString problem = OpenEditIndex(m_activePath); !problem.isEmpty())
            ReportNotOpened(m_activePath, problem, false);
    }
}

void CDataBase::OnNewIndex() {
    const IndexKind k = KindOf(m_isChartIndex);
    QString path;
    int type = 1;
    const auto refuse = [this](const QString& chosen) {
        return fileholder::Refusal(m_fileHolder, chosen);
    };
    if (!Prompts().SaveFileOfType(&path, &type, k.newTitle, {k.filter}, k.initial, refuse))
        return;
    m_editPath = path;
    ClearEditList();
    // The chooser asked before a file there is replaced: it is replaced as it is now.
    m_editStamp = platform::DiskStamp::Of(path);
    SaveIndexOrReload();
}

void CDataBase::OnOpenIndex() {
    const IndexKind k = KindOf(m_isChartIndex);
    QString path;
    if (!Prompts().OpenFile(&path, k.openTitle, k.filter, k.initial)) return;
    if (const QString problem = OpenEditIndex(path); !problem.isEmpty())
        ReportNotOpened(path, problem, !m_editPath.isEmpty());
}

void CDataBase::OnOpenDefault() {
    platform::Profile& profile = m_profile ? *m_profile : platform::Profile::App();
    const QString path =
        profile.GetProfileString(kSection, QStringLiteral("AAddDBPathFile"), QString());
    if (path.size() <= 3) return;
    if (!QFileInfo::exists(path)) {
        // Not made yet: it opens as a new empty index, written by the first file added.
        m_editPath = path;
        ClearEditList();
        m_editStamp = platform::DiskStamp::Of(path);
        return;
    }
    if (const QString problem = OpenEditIndex(path); !problem.isEmpty())
        ReportNotOpened(path, problem, !m_editPath.isEmpty());
}

bool CDataBase::IndexOpenToAddTo() {
    if (m_editPath.size() >= 2) return true;
    // Files go into the index the manager shows; with none there is nowhere to put them.
    // Each manager names its own buttons: the FV manager has no Open Default.
    Prompts().MessageBox(m_isChartIndex
                             ? uilang::Text("No index is open to add files to. Open one with Open "
                                            "or Open Default, or make one with New, first.")
                             : uilang::Text("No FV file index is open to add files to. Open one "
                                            "with Open, or make one with New, first."));
    return false;
}

void CDataBase::OnAddFiles() {
    if (!IndexOpenToAddTo()) return;
    platform::Profile& profile = m_profile ? *m_profile : platform::Profile::App();
    QStringList filters;
    QString title, initial;
    int filterIndex = 1;
    if (m_isChartIndex) {
        filters << uilang::Text("Marevo Files (*.mvd)");
        title = uilang::Text("Select file(s) to be included in database");
        initial = QStringLiteral("*.mvd");
    } else {
        filters << uilang::Text("Selvang sonar log files (*.dat)")
                << uilang::Text("Selvang sonar log files (*.son)");
        title = uilang::Text("Select file(s) to be included in scanbase");
        filterIndex =
            std::clamp(profile.GetProfileInt(kSection, QStringLiteral("SBAddType"), 0), 1, 2);
    }
    QStringList chosen;
    if (!Prompts().OpenFiles(&chosen, &filterIndex, title, filters, initial)) return;
    if (!m_isChartIndex)
        profile.WriteProfileInt(kSection, QStringLiteral("SBAddType"), filterIndex);
    if (NameBufferChars(chosen) > kNameBufferChars) {
        Prompts().MessageBox(
            uilang::Text("Too many files selected, please select\r\n a smaller number of files."));
        return;
    }
    QStringList fresh;
    for (const QString& name : std::as_const(chosen)) {
        if (name.size() < 6) {
            Prompts().MessageBox(uilang::Text(
                "Too many files selected, please select\r\n a smaller number of files"));
            return;
        }
        if (!m_fileList.contains(name, Qt::CaseInsensitive)) fresh.append(name);
    }
    if (fresh.isEmpty()) {
        Prompts().MessageBox(uilang::Text("No new files were selected"));
        return;
    }
    if (m_isChartIndex) {
        AddChartFiles(fresh);
        return;
    }
    if (!QStringLiteral("datxxson").contains(fresh[0].right(3).toLower())) {
        Prompts().MessageBox(uilang::Text("File type not supported."));
        return;
    }
    if (m_waitHook) m_waitHook(true);
    AddScanFiles(fresh);
    if (m_waitHook) m_waitHook(false);
}

void CDataBase::OnAddDirectory() {
    if (!IndexOpenToAddTo()) return;
    QString folder;
    if (!Prompts().PickFolder(&folder, QString()) || folder.isEmpty()) return;
    if (m_waitHook) m_waitHook(true);
    QStringList found;
    if (m_isChartIndex)
        CollectNewChartFiles(found, folder);
    else
        CollectNewScanFiles(found, folder);
    if (found.isEmpty())
        Prompts().MessageBox(uilang::Text("No new files were found"));
    else if (m_isChartIndex)
        AddChartFiles(found);
    else
        AddScanFiles(found);
    if (m_waitHook) m_waitHook(false);
}

void CDataBase::OnRemove(QList<int> selected) {
    if (selected.isEmpty()) return;
    std::sort(selected.begin(), selected.end(), std::greater<int>());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    QStringList paths = m_fileList;
    CKvrDataArray extents = m_editExtents;
    for (int line : std::as_const(selected)) {
        if (line < 0 || line >= paths.size()) continue;
        paths.removeAt(line);
        if (line < extents.GetSize()) extents.RemoveAt(line);
    }
    WriteEditList(std::move(paths), std::move(extents));
}

void CDataBase::OnMoveUp(int focus) {
    if (focus <= 0 || focus >= m_fileList.size()) return;
    QStringList paths = m_fileList;
    CKvrDataArray extents = m_editExtents;
    paths.swapItemsAt(focus - 1, focus);
    if (focus < extents.GetSize()) std::swap(extents[focus - 1], extents[focus]);
    WriteEditList(std::move(paths), std::move(extents));
}

void CDataBase::OnMoveDown(int focus) {
    if (focus < 0 || focus + 1 >= m_fileList.size()) return;
    QStringList paths = m_fileList;
    CKvrDataArray extents = m_editExtents;
    paths.swapItemsAt(focus, focus + 1);
    if (focus + 1 < extents.GetSize()) std::swap(extents[focus], extents[focus + 1]);
    WriteEditList(std::move(paths), std::move(extents));
}

void CDataBase::CollectNewChartFiles(QStringList& out, const QString& folder) {
    CSADirRead dir;
    dir.ScanFolders(folder, true);
    dir.CollectFiles(QStringLiteral("*.mvd"), true, false);
    for (const CSAFileEntry& f : dir.Files()) {
        if (!m_fileList.contains(f.path, Qt::CaseInsensitive)) out.append(f.path);
    }
}

// Adding a file with the reason it could not be added, for the callers that tell the user
// (Import/Convert, a drawn line saved, the document's automatic add).
QString CDataBase::AddFileToIndexWhyNot(const QString& indexPath, const QString& dataPath) {
    m_writeError.clear();
    m_editPath = indexPath;
    // The callers name the index before the reason: an index at fault is not named again.
    QString problem;
    CArchiveException::Cause cause = CArchiveException::badFormat;
    const int read = ReadWorkIndexChecked(&problem, &cause);
    if (read < 0) return problem;
    if (read == 0) return QString();
    try {
        if (AddToEditIndex(dataPath)) return QString();
    } catch (const CArchiveException& e) {
        // The data file's reader names it in the detail; a bare failure is the data file's too.
        return e.Detail().empty() || e.m_cause == CArchiveException::ioError
                   ? readfailure::Message(dataPath, e)
                   : QString::fromStdString(e.Detail());
    }
    // Listed already, or a write refused or declined (told by the write): nothing to add.
    return m_writeError;
}

void CDataBase::AddChartFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        platform::FileHandle file = platform::FileHandle::OpenForReading(path);
        if (!file.IsOpen()) continue;
        CKvrData box;
        int count = 0;
        QString refused; // why the file cannot be added
        try {
            CArchive ar(file.Fd(), CArchive::load);
            CBvDataHeader header;
            CBvDataArray records;
            if (!header.Serialize(ar) || !header.LoadRecords(ar, records)) {
                refused = readfailure::Message(path, readfailure::Why::NotSupported);
            } else {
                count = records.GetSize();
                for (int i = 0; i < count; ++i) {
                    const CBvData& r = records[i];
                    if (i == 0) {
                        box.lat = box.aux2 = r.lat;
                        box.lon = box.aux1 = r.lon;
                        continue;
                    }
                    if (r.lat < box.lat) box.lat = r.lat;
                    if (r.lat > box.aux2) box.aux2 = r.lat;
                    if (r.lon < box.lon) box.lon = r.lon;
                    if (r.lon > box.aux1) box.aux1 = r.lon;
                }
            }
        } catch (const CArchiveException& e) {
            refused = readfailure::Message(path, e); // shorter than its header or records claim
        }
        if (!refused.isEmpty()) {
            Prompts().MessageBox(refused, QStringLiteral("Marevo"), // notr
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION);
            continue;
        }
        // A file without records has no box: it is passed over.
        if (count == 0) continue;
        box.attr = 1;
        box.quality = count;
        box.depth = 10.0;
        if (!AddEditEntry(path, box)) return;
    }
}
