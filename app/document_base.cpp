#include "app/document_base.h"

#include "app/file_holder.h"
#include "app/read_failure.h"
#include "platform/archive.h"
#include "platform/disk_stamp.h"
#include "platform/file_handle.h"
#include "platform/folders.h"
#include "platform/prompts.h"
#include "platform/safe_file_writer.h"
#include "platform/same_file.h"
#include "platform/ui_text.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <new>

QString LoadDocumentString(int id) {
    switch (id) {
    case IDS_MAIN_CAPTION:
        return uilang::Text("Main");
    case IDS_EDIT_CAPTION:
        return uilang::Text("Edit");
    case IDS_SONAR_CAPTION:
        return uilang::Text("Sonar");
    default:
        return QString();
    }
}

QString JoinCaption(const QString& caption, const QString& fallback, const QString& title) {
    return (caption.size() > 1 ? caption : fallback) + QStringLiteral(": ") + title;
}

platform::Prompts& CDocumentBase::Prompts() const {
    return m_prompts ? *m_prompts : platform::Prompts::Default();
}

void CDocumentBase::SetPathName(const QString& path) {
    m_pathName = path;
    SetTitle(QFileInfo(path).fileName());
}

bool CDocumentBase::OnNewDocument() {
    DeleteContents();
    m_pathName.clear();
    m_diskStamp = platform::DiskStamp();
    m_modified = false;
    SetTitle(uilang::Text("Untitled"));
    return true;
}

bool CDocumentBase::OnOpenDocument(const QString& path) {
    platform::FileHandle file = platform::FileHandle::OpenForReading(path);
    if (!file.IsOpen()) {
        Prompts().MessageBox(
            uilang::Text("Failed to open document.\r\n%1: %2").arg(path, file.ErrorString()),
            QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONEXCLAMATION); // notr
        return false;
    }
    // Stamped before it is read: a file written while it is read no longer matches the stamp.
    const platform::DiskStamp read = platform::DiskStamp::OfOpenFile(file.Fd(), path);
    m_pathBeingOpened = path;
    const auto opened = qScopeGuard([this] { m_pathBeingOpened.clear(); });
    try {
        CArchive ar(file.Fd(), CArchive::load);
        if (!Serialize(ar)) return false; // refused; the document has said why
    } catch (const CArchiveException& e) {
        // The file is named with what is wrong with it: the user may have handed several.
        Prompts().MessageBox(
            uilang::Text("Failed to open document.\r\n%1").arg(readfailure::Message(path, e)),
            QStringLiteral("Marevo"), // notr
            platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    } catch (const std::bad_alloc&) {
        Prompts().MessageBox(
            uilang::Text("Failed to open document.\r\n%1: not enough memory").arg(path),
            QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONEXCLAMATION); // notr
        return false;
    }
    m_diskStamp = read;
    SetPathName(path);
    m_modified = false;
    return true;
}

bool CDocumentBase::MayWriteBack(const QString& path) {
    platform::WriteBackRules rules;
    // The document's own path, but a file there it never read or wrote: someone else's.
    rules.ownPath = !m_pathName.isEmpty() && platform::SameFile(path, m_pathName);
    return platform::GuardWriteBack(Prompts(), m_diskStamp, path, rules);
}

bool CDocumentBase::OnSaveDocument(const QString& path) {
    const auto fail = [&](const QString& reason) {
        Prompts().MessageBox(uilang::Text("Failed to save document.\r\n%1: %2").arg(path, reason),
                             QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    };
    // Opening an existing file for writing would be refused; the replacing rename is not.
    const QFileInfo target(path);
    if (target.exists() && !target.isWritable()) return fail(uilang::Text("Access denied"));
    platform::SafeFileWriter out(path);
    if (!out.Open()) return fail(out.ErrorString());
    platform::DiskStamp written;
    try {
        CArchive ar(out.Fd(), CArchive::store);
        if (!Serialize(ar)) return fail(uilang::Text("Data format not supported"));
        ar.Close();
        // The rename keeps the file's identity and time: the stamp of what is now on disk.
        written = platform::DiskStamp::OfOpenFile(out.Fd(), path);
    } catch (const CArchiveException& e) {
        return fail(QString::fromStdString(e.Reason()));
    }
    // Last, right before the rename: No keeps the other version, and the document stays
    // modified.
    if (!MayWriteBack(path)) return false;
    if (!out.Commit()) return fail(out.ErrorString());
    m_diskStamp = written;
    m_modified = false;
    return true;
}

bool CDocumentBase::DoSave(const QString& path, bool replace) {
    QString name = path;
    if (name.isEmpty()) {
        // Proposed: the document's own path (name and folder); without one, a name of its own
        // in the data folder (the title is the window's caption, "Main: Untitled").
        const QString proposal = m_pathName.isEmpty() ? UntitledProposal() : m_pathName;
        // A name another window holds is refused in the chooser, before it asks whether to
        // replace the file there.
        const auto refuse = [this](const QString& chosen) {
            return fileholder::Refusal(m_fileHolder, chosen);
        };
        int type = 1;
        const bool chosen =
            WritesOnlyItsOwnType()
                ? Prompts().SaveFileOfType(&name, &type, uilang::Text("Save As"), {FileFilter()},
                                           proposal, refuse)
                : Prompts().SaveFileChecked(&name, uilang::Text("Save As"), FileFilter(),
                                            proposal, FileSuffix(), refuse);
        if (!chosen || name.isEmpty()) return false;
    }
    if (fileholder::Refuse(m_fileHolder, name, Prompts())) return false;
    // A copy saved elsewhere leaves the stamp of the document's own file as it was.
    const platform::DiskStamp own = m_diskStamp;
    if (!OnSaveDocument(name)) return false;
    if (replace)
        SetPathName(name);
    else
        m_diskStamp = own;
    return true;
}

QString CDocumentBase::UntitledProposal() {
    const QString folder = platform::DataFolder();
    const QString name = uilang::Text("Untitled");
    QString proposal = folder + name + QStringLiteral(".mvd");
    for (int n = 2; QFileInfo::exists(proposal) && n < 1000; ++n)
        proposal = folder + name + QString::number(n) + QStringLiteral(".mvd");
    return proposal;
}

bool CDocumentBase::DoFileSave() {
    const QFileInfo own(m_pathName);
    if (m_pathName.isEmpty() || (own.exists() && !own.isWritable())) return DoSave(QString());
    return DoSave(m_pathName);
}

bool CDocumentBase::SaveModified() {
    return AskToSave();
}

bool CDocumentBase::AskToSave() {
    if (!m_modified) return true;
    // Several windows may ask in turn, at Exit even about the same file: the question names
    // the window as its title bar or tab does.
    const QString window = m_title.isEmpty() ? uilang::Text("Untitled") : m_title;
    const QString question =
        m_pathName.isEmpty()
            ? uilang::Text("Save the changes in the window \"%1\"?").arg(window)
            : uilang::Text("Save the changes in the window \"%1\" to %2?").arg(window, m_pathName);
    const bool wasAsking = m_asking;
    m_asking = true;
    const int answer =
        Prompts().MessageBox(question, QStringLiteral("Marevo"), // notr
                             platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION);
    bool done = answer != platform::IDCANCEL;
    if (answer == platform::IDYES) done = DoFileSave();
    m_asking = wasAsking;
    return done;
}
