// The chart view's chart file index commands: activating and reloading an index, adding a file
// or an index, the manager, finding the file behind a sounding and acting on it, and saving a
// line as a chart data file. The searches and file changes are in app/chart_index_commands.h.
#include "app/chart_data_file.h"
#include "app/chart_index_commands.h"
#include "app/file_holder.h"
#include "app/quick_edit.h"
#include "app/read_failure.h"
#include "app/view_document.h"
#include "platform/archive.h"
#include "platform/file_handle.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/ui_text.h"
#include "view/dialogs_for.h"
#include "view/kelvor_view.h"
#include "view/view_dialogs.h"

#include <QFileInfo>
#include <QtGlobal>

#include <mutex>

namespace {

// Both entries this code keeps in the profile, MostRecentDB and AddFileType, are read and written
// under this section.
const QString kSection = QString::fromLatin1(platform::kProgramSection);
// A function and not a constant, so the text is looked up at the moment it is shown.
QString NoMatch() {
    return uilang::Text("No matching file found in database.");
}

// The sign of the key state tells that the key is held; a positive nonzero state does not count as
// down.
bool KeyDown(CKelvorPCView& v, int key) {
    return v.Services().GetKeyState(key) < 0;
}

// Without a dialog provider the answer is kCancel, so the callers change nothing.
int AskQuickEdit(CKelvorPCView& v, const CQuickEdit& q) {
    ViewDialogs* dialogs = viewdialogs::DialogsFor(v.Services());
    return dialogs ? dialogs->AskQuickEdit(q) : CQuickEdit::kCancel;
}

} // namespace

// With useMostRecent the path argument is ignored and the stored MostRecentDB is taken. Returns
// false when the user keeps the active index, when no recent index is stored and when the index
// cannot be read; true does not tell whether a map job was started.
bool CKelvorPCView::ActivateChartFileIndex(const QString& path, bool useMostRecent) {
    platform::Prompts& prompts = m_services.GetPrompts();
    platform::Profile& profile = m_services.GetProfile();
    // Joins the hold of Add File or Chart File Index: what its chooser remembers is written
    // once the active index may give way.
    platform::HeldProfileWrites remembered;
    // The flag alone decides whether to ask, which is why the reload command lowers it first.
    // Cancel returns before Keep, so the old index stays active and the held profile writes are
    // not confirmed.
    if (m_cfiActive &&
        prompts.MessageBox(uilang::Text("A database is already active.\r\nIf you proceed, it "
                                        "will be replaced.\r\nProceed?"),
                           uilang::Text("Warning"),
                           platform::MB_OKCANCEL | platform::MB_ICONINFORMATION) != platform::IDOK)
        return false;
    remembered.Keep();
    // Set before anything can fail, so that the next activation asks.
    m_cfiActive = 1;
    // A copy, because the reload command passes m_activePath itself, which is assigned below.
    QString indexPath = path;
    if (useMostRecent) {
        indexPath = profile.GetProfileString(kSection, QStringLiteral("MostRecentDB"), QString());
        if (indexPath.isEmpty()) return false;
    }
    {
        // The index's lock covers just the change of path and is released before the index is
        // read.
        const auto lock = m_chartIndex.LockActive();
        m_chartIndex.m_activePath = indexPath;
    }
    // A damaged index is named and leaves the active state empty.
    if (!m_chartIndex.ReadActiveIndexTelling()) return false;
    // Stored after the read has succeeded, so a damaged index does not become the one opened next
    // time as most recent.
    profile.WriteProfileString(kSection, QStringLiteral("MostRecentDB"), indexPath);

    // Without an origin there is no area to load, and the 3D view is left as it is; the index is
    // active all the same.
    if (m_originValid && !m_view3D) {
        if (m_map2DReady && m_mapValid) {
            const CBkgMap& bkg = m_context.m_bkgMap;
            // The area data is loaded at once when all three conditions hold: shoreline source 0,
            // background layer on and background source 0. If one fails, say the layer is off,
            // nothing is loaded here and m_deferDataLoad2D is raised instead.
            if (m_genSet.m_shorelineSource == 0 && bkg.m_layerOn && bkg.m_source == 0) {
                LoadAreaData();
                m_deferDataLoad2D = 0;
            } else {
                m_deferDataLoad2D = 1;
            }
            RunMapJob(m_bottomType.m_displayFlag ? MAPJOB_REDRAW : MAPJOB_REDRAW_PLOT);
        } else {
            // No finished 2D map to redraw: the soundings are the picture, so they have to be in
            // the arrays before the job that plots them starts.
            LoadAreaData();
            RunMapJob(MAPJOB_PLOT_SOUNDINGS);
        }
    }
    return true;
}

// Lowering m_cfiActive makes the activation skip its question about replacing the active index;
// the activation raises it again before it reads the file. Does nothing in edit mode or without an
// active index.
void CKelvorPCView::OnReloadChartFileIndex() {
    if (!m_cfiActive || m_editMode) return;
    m_cfiActive = 0;
    ActivateChartFileIndex(m_chartIndex.m_activePath, false);
    m_services.Invalidate();
}

void CKelvorPCView::OnChartFileIndexManager() {
    // Shift, held or latched, turns the command into a reload and the manager is not shown, even
    // when there is no active index to reload.
    if (KeyDown(*this, VK_SHIFT) || m_genSet.TakeShiftLatch()) {
        if (m_cfiActive) OnReloadChartFileIndex();
        return;
    }
    // The condition is the whole "Ctrl and active" pair: Ctrl with an active index gives 1, Ctrl
    // without one gives 0.
    m_chartIndex.m_openActive = KeyDown(*this, VK_CONTROL) && m_cfiActive ? 1 : 0;
    m_chartIndex.m_isChartIndex = 1;
    m_chartIndex.SetProfile(&m_services.GetProfile());
    if (ViewDialogs* dialogs = viewdialogs::DialogsFor(m_services))
        dialogs->ManageChartIndex(m_chartIndex);
    // With no origin set there is no area to show, so the file list of the automatic-add index is
    // loaded after the manager closes, as the manager may have changed it.
    if (!m_originValid && m_autoSave.m_autoAddDB) {
        try {
            m_chartIndex.LoadFileInfos(m_autoSave.m_aAddDBPathFile);
        } catch (const CArchiveException&) {
            // A damaged index lists nothing.
        }
        m_services.Invalidate();
    }
}

// Adds one data file to what the view shows, or activates an index when an index file is picked.
// Ctrl is tested before Shift, so with both held the filter is 2; with neither, the stored type
// applies, or 0 when none is stored.
void CKelvorPCView::OnAddFileOrIndex() {
    platform::Prompts& prompts = m_services.GetPrompts();
    platform::Profile& profile = m_services.GetProfile();
    int filter = 0;
    if (KeyDown(*this, VK_CONTROL) || m_genSet.TakeCtrlLatch())
        filter = 2;
    else if (KeyDown(*this, VK_SHIFT) || m_genSet.TakeShiftLatch())
        filter = 1;
    else
        filter = profile.GetProfileInt(kSection, QStringLiteral("AddFileType"), 0);
    // The type and folder chosen are remembered when the command goes through, not when it
    // ends at the question about the active index.
    platform::HeldProfileWrites remembered;
    QString path;
    if (!prompts.OpenFileOfType(
            &path, &filter, uilang::Text("Select file or database"),
            {uilang::Text("Marevo Files (*.mvd)"), uilang::Text("Marevo Index (*.mvi)")}))
        return;
    // The chooser may have changed the filter through its pointer. The write is held until Keep is
    // called, here or in ActivateChartFileIndex.
    profile.WriteProfileInt(kSection, QStringLiteral("AddFileType"), filter);

    // The file's suffix decides, not the filter chosen: "AREA.MVI" is activated as an index under
    // either filter.
    if (QFileInfo(path).suffix().compare(QLatin1String("mvi"), Qt::CaseInsensitive) == 0) {
        ActivateChartFileIndex(path, false);
        m_services.Invalidate();
        return;
    }
    // Single files and an active index are not shown together. Cancel leaves before Keep and
    // before anything is cleared, so both the index and its soundings remain.
    if (m_cfiActive) {
        if (prompts.MessageBox(uilang::Text("A chart file index (CFI) is active.\r\nIf you "
                                            "proceed, data from this CFI will not "
                                            "display.\r\nProceed?"),
                               uilang::Text("Warning"), platform::MB_OKCANCEL) != platform::IDOK)
            return;
        m_cfiActive = 0;
        const std::lock_guard lock(m_viewLock);
        m_dataRes.RemoveAll(); // the area's lines stay
    }
    remembered.Keep();
    CBvDataHeader header;
    CBvDataArray records;
    QString failure;
    // A missing file is passed over silently and a refused one is reported with its reason; in
    // both cases nothing is added, but the view is still redrawn below.
    const ChartFileRead read = ReadChartDataFile(path, header, records, &failure);
    if (read != ChartFileRead::kMissing) {
        if (read == ChartFileRead::kRefused) {
            prompts.MessageBox(failure, QStringLiteral("Marevo"), // notr
                               platform::MB_OK | platform::MB_ICONEXCLAMATION);
        } else {
            // Painting reads these arrays under the same lock, so the whole file is appended in
            // one hold and no half-added line can be drawn.
            const std::lock_guard lock(m_viewLock);
            if (header.dataKind == CBvDataHeader::kSoundings) {
                CBvDataResArray& soundings = m_dataRes.Edit();
                for (const CBvData& r : records) soundings.Add(ToBvDataRes(r));
            } else if (!records.IsEmpty()) {
                // m_lineStarts holds the start of each line and, last, the end of the final one.
                // From empty arrays, a line of 5 points gives 0, 5, and a second of 3 points gives
                // 0, 5, 8, so the second line is records 5 to 7. A file without records is
                // skipped, as it would add a line of length zero.
                if (m_lineStarts.IsEmpty()) m_lineStarts.Add(0);
                for (const CBvData& r : records) m_lineRecords.Add(ToBvDataLev1(r));
                m_lineStarts.Add(m_lineRecords.GetSize());
            }
        }
    }
    if (m_originValid && !m_view3D)
        RunMapJob(m_map2DReady && m_mapValid ? MAPJOB_REDRAW_PLOT : MAPJOB_PLOT_SOUNDINGS);
    m_services.Invalidate();
}

// Finds the deepest loaded sounding, asks the index which file holds it and offers to delete the
// point or open that file. It looks at the loaded area, not at the whole index.
void CKelvorPCView::OnTraceExtremeValue() {
    if (!m_cfiActive || m_editMode) return;
    int deepest;
    CBvDataRes sounding;
    {
        // The sounding is copied so that the file search and the dialog run without the view lock,
        // which painting needs.
        const std::lock_guard lock(m_viewLock);
        deepest = cfi::DeepestSounding(m_dataRes);
        if (deepest < 0) return;
        sounding = m_dataRes[deepest];
    }
    QString path;
    if (!m_chartIndex.FindFileHoldingPoint(sounding.ToKvrData(), path)) {
        m_services.GetPrompts().MessageBox(NoMatch());
        return;
    }
    CQuickEdit q;
    q.m_foundText =
        cfi::DepthText(QT_TRANSLATE_NOOP("uilang", "Extreme point (depth %1) found in:"),
                       sounding.depth, m_metricDepth != 0);
    q.m_fileText = path;
    // Removing the file from the index is not offered here, so the result is checked for deleting
    // and opening alone.
    q.m_showRemove = 0;
    const int result = AskQuickEdit(*this, q);
    if (result == CQuickEdit::kDeletePoint) {
        FindRecordInChartFile(path, deepest, true, true, false);
        // The arrays still hold the deleted point until they are refilled from the files; indices
        // taken before this call no longer apply after it.
        LoadAreaData();
        FollowSoundings();
    } else if (result == CQuickEdit::kOpenFile) {
        const int record = FindRecordInChartFile(path, deepest, false, true, false);
        if (record >= 0) {
            // Set before the document is opened, so that the record to go to is already known
            // while it opens.
            m_pendingEditRecord = record;
            m_context.OpenEditDocument(path);
        }
    }
}

// Finds the sounding or line point nearest to the click, in the document and in the indexed data,
// and offers actions on it. Returns the user's choice in the dialog, or 0 when the click is
// outside the grid, nothing is near or no indexed file holds the point.
int CKelvorPCView::FindClickedPointFile(CKvrData position) {
    if (!cfi::ClickInsideGrid(position, m_origin, m_gridSize)) return 0;
    CKelvorPCDoc* doc = GetDocument();
    const cfi::Candidate fromDoc =
        doc ? cfi::NearestDocumentSounding(doc->m_soundings, position) : cfi::Candidate{};
    cfi::Candidate indexed;
    CKvrData point;
    float depth = 0.0f;
    // In edit mode the indexed data is left out, so a click can find nothing but the document's
    // own soundings.
    if (m_cfiActive && !m_editMode) {
        const std::lock_guard lock(m_viewLock);
        indexed = cfi::NearestIndexedPoint(m_dataRes, m_lineRecords, position);
        if (indexed.Found()) {
            // An index into the line records and one into the soundings are different things;
            // indexed.line tells which array it belongs to and has to travel with it. Position and
            // depth are copied while the lock is held.
            point = indexed.line ? m_lineRecords[indexed.index].ToKvrData()
                                 : m_dataRes[indexed.index].ToKvrData();
            depth =
                indexed.line ? m_lineRecords[indexed.index].depth : m_dataRes[indexed.index].depth;
        }
    }
    const bool metric = m_metricDepth != 0;
    // The nearer candidate wins and a tie goes to the document: squared distances 4 (index) and 9
    // (document) choose the indexed point, 4 and 4 the document's sounding.
    if (indexed.Found() && (!fromDoc.Found() || indexed.dist2 < fromDoc.dist2)) {
        QString path;
        if (!m_chartIndex.FindFileHoldingPoint(point, path)) {
            m_services.GetPrompts().MessageBox(NoMatch());
            return 0;
        }
        CQuickEdit q;
        q.m_showRemove = 1;
        q.m_fileText = path;
        q.m_foundText =
            indexed.line
                ? uilang::Text("Clicked point found in:")
                : cfi::DepthText(QT_TRANSLATE_NOOP("uilang", "Clicked point (depth %1) found in:"),
                                 depth, metric);
        const int result = AskQuickEdit(*this, q);
        // Deleting the point and removing its file both change what the index supplies, so both
        // end in the same reload. A line point is looked for as such, through indexed.line.
        if (result == CQuickEdit::kDeletePoint || result == CQuickEdit::kRemoveFromIndex) {
            if (result == CQuickEdit::kDeletePoint)
                FindRecordInChartFile(path, indexed.index, true, true, indexed.line);
            else
                m_chartIndex.RemoveFromActiveIndex(path);
            LoadAreaData();
            FollowSoundings();
        } else if (result == CQuickEdit::kOpenFile) {
            const int record =
                FindRecordInChartFile(path, indexed.index, false, true, indexed.line);
            if (record >= 0) {
                m_pendingEditRecord = record;
                m_context.OpenEditDocument(path);
            }
        }
        return result;
    }
    if (!fromDoc.Found()) return 0;
    CQuickEdit q;
    // The point belongs to the open document, so there is no index entry to remove, and opening
    // means editing this document.
    q.m_editFile = 1;
    q.m_showRemove = 0;
    q.m_foundText =
        cfi::DepthText(QT_TRANSLATE_NOOP("uilang", "Clicked point (depth %1) found in:"),
                       doc->m_soundings[fromDoc.index].depth, metric);
    q.m_fileText = uilang::Text("Open file (%1)").arg(doc->GetPathName());
    const int result = AskQuickEdit(*this, q);
    if (result == CQuickEdit::kDeletePoint) {
        // The point goes where it shows and Undo takes it back: in edit mode, at that sounding.
        if (!m_editMode) {
            // The index is set before the command so that edit mode begins at the clicked
            // sounding. Whether it did begin is read from m_editMode afterwards.
            m_pendingEditIndex = fromDoc.index;
            OnCommand(586); // "Edit Data"
        }
        if (!m_editMode) {
            // Edit mode did not start, so the pending index is withdrawn; otherwise the next start
            // of edit mode would still find it.
            m_pendingEditIndex = -1;
            m_services.GetPrompts().MessageBox(
                uilang::Text("The point was not deleted: points are deleted in edit mode, where "
                             "a deletion can be undone, and edit mode cannot start while a map "
                             "is being made, filtered or updated, or in the 3D view."),
                QStringLiteral("Marevo"), // notr
                platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return result;
        }
        // The delete command works on the current data point, so the clicked sounding is made
        // current first, also when edit mode was already on at another one.
        m_editIndex = fromDoc.index;
        OnCommand(528); // "Delete current data point"
    } else if (result == CQuickEdit::kOpenFile) {
        m_pendingEditIndex = fromDoc.index;
        OnEditData();
    }
    return result;
}

// The index counts in the view's arrays, not in the file, so it is turned into position and depth
// and the file is searched for those. Returns the record found, or -1 when the index is out of
// range or the deletion is refused.
int CKelvorPCView::FindRecordInChartFile(const QString& path, int index, bool remove, bool exact,
                                         bool line) {
    double lat = 0.0, lon = 0.0;
    float depth = 0.0f;
    {
        // The lock ends with the copy, before a message can be shown or the file is read.
        const std::lock_guard lock(m_viewLock);
        if (line) {
            // The callers took the index before a dialog was open, and the arrays may have been
            // refilled since, so the range is checked again.
            if (index < 0 || index >= m_lineRecords.GetSize()) return -1;
            lat = m_lineRecords[index].lat;
            lon = m_lineRecords[index].lon;
            depth = m_lineRecords[index].depth;
        } else {
            if (index < 0 || index >= m_dataRes.GetSize()) return -1;
            lat = m_dataRes[index].lat;
            lon = m_dataRes[index].lon;
            depth = m_dataRes[index].depth;
        }
    }
    // A point of a file a window holds is deleted there, not behind its back: that window's
    // next save would bring it back.
    if (remove && fileholder::Refuse(m_context.m_windowHolding, path, m_services.GetPrompts(),
                                     fileholder::DeleteRefusal))
        return -1;
    return cfi::FindRecordInFile(path, lat, lon, depth, exact, line, remove,
                                 m_services.GetPrompts());
}

// Writes the line to a file, then offers to add that file to an index. With ask the user picks the
// name, otherwise path is used as given. Returns true once the file is written, whatever becomes
// of the index, and false when the user cancels, a window holds the file or, without ask, the
// write fails.
bool CKelvorPCView::SaveLineAsChartFile(const CKvrDataArray& line, bool ask, QString path) {
    platform::Prompts& prompts = m_services.GetPrompts();
    // A file a window holds is refused before anything is asked or written (in the chooser,
    // before it asks whether to replace the file there): written behind that window's back, it
    // would come back at the window's next save.
    const auto refuse = [this](const QString& chosen) {
        return fileholder::Refusal(m_context.m_windowHolding, chosen);
    };
    // A file that cannot be written (a full disk, a folder that may not be written) is named
    // with why; the line is offered to be saved elsewhere, so that it is never dropped unasked.
    for (;;) {
        if (ask) {
            if (!prompts.SaveFileChecked(&path, uilang::Text("Select file name"),
                                         uilang::Text("Marevo Files (*.mvd)"), QString(),
                                         QStringLiteral("mvd"), refuse))
                return false;
            // "shore" becomes "shore.mvd", while "shore.txt" keeps its suffix.
            if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".mvd");
        }
        // Needed besides the chooser's own check: the suffix may just have changed the name, and
        // without ask no chooser has run.
        if (fileholder::Refuse(m_context.m_windowHolding, path, prompts)) return false;
        QString error;
        if (WriteLineFile(path, line, &error)) break;
        QString text = uilang::Text("The file %1 could not be written: %2").arg(path, error);
        if (ask)
            text += QStringLiteral("\r\n") +
                    uilang::Text("Choose another folder or name to save it in, or Cancel to "
                                 "discard it.");
        prompts.MessageBox(text, QStringLiteral("Marevo"), // notr
                           platform::MB_OK | platform::MB_ICONEXCLAMATION);
        if (!ask) return false;
        // The failed name is not proposed again. The loop ends with a written file, a refusal or a
        // cancelled chooser.
        path.clear();
    }
    const unsigned question = platform::MB_YESNO | platform::MB_ICONEXCLAMATION;
    // The line file stays written whatever the index does; an add that fails says why.
    const auto add = [&](const QString& index) {
        // An empty reason means the file was added.
        const QString why = m_chartIndex.AddFileToIndexWhyNot(index, path);
        if (!why.isEmpty())
            prompts.MessageBox(readfailure::NotAddedToIndex({path}, index, why),
                               QStringLiteral("Marevo"), // notr
                               platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return why.isEmpty();
    };
    // One index is offered at most: the active one, or the automatic-add index when none is
    // active.
    if (m_cfiActive) {
        const QString index = m_chartIndex.m_activePath;
        // The conditions run in order: a No skips the add, and a failed add skips the reading.
        // After a successful add the active index is read again so that it includes the new file.
        if (prompts.MessageBox(uilang::Text("Add file to this database:\r\n%1").arg(index),
                               uilang::Text("Add file to the active database?"),
                               question) == platform::IDYES &&
            add(index))
            m_chartIndex.ReadActiveIndexTelling();
    } else if (m_autoSave.m_importAddToDB) {
        // This index is not the active one, so nothing has to be read again after the add.
        const QString index = m_autoSave.m_aAddDBPathFile;
        if (prompts.MessageBox(uilang::Text("Add file to this database:\r\n%1").arg(index),
                               uilang::Text("Add to database?"), question) == platform::IDYES)
            add(index);
    }
    return true;
}
