// The document part every document of the program shares, as the class framework's document
// class gives it: path name, title, modified flag, opening and saving a file through the
// archive, and the save prompt before a document is closed or replaced. Widget-free: questions
// and errors go through the prompts service.
#pragma once

#include "app/file_holder.h"
#include "platform/disk_stamp.h"
#include "platform/ui_text.h"

#include <QString>
#include <functional>

class CArchive;

namespace platform {
class Prompts;
}

//! String-table entries of the document captions.
enum : int { IDS_MAIN_CAPTION = 10030, IDS_EDIT_CAPTION = 10031, IDS_SONAR_CAPTION = 10035 };

//! Text of a document string-table entry in the built-in language; empty for an unknown id.
QString LoadDocumentString(int id);

//! The caption form "%s: %s" of a document title; `fallback` stands in for a caption string
//! that is empty or one character long.
QString JoinCaption(const QString& caption, const QString& fallback, const QString& title);

class CDocumentBase {
public:
    CDocumentBase() = default;
    CDocumentBase(const CDocumentBase&) = delete;
    CDocumentBase& operator=(const CDocumentBase&) = delete;
    virtual ~CDocumentBase() = default;

    //! Loads or stores the whole document. Loading returns FALSE for a file the document
    //! refuses, having told the user, and leaves the document as it was.
    virtual bool Serialize(CArchive& ar) = 0;
    //! Empties the document's data; called by OnNewDocument.
    virtual void DeleteContents() {}

    const QString& GetTitle() const { return m_title; }
    virtual void SetTitle(const QString& title) {
        m_title = title;
        if (m_titleWatcher) m_titleWatcher(m_title);
    }
    //! Told every new title (its window's caption follows it, whatever retitled the document:
    //! a save under a new name, an automatic save of a document without a file).
    void SetTitleWatcher(std::function<void(const QString& title)> watcher) {
        m_titleWatcher = std::move(watcher);
    }
    const QString& GetPathName() const { return m_pathName; }
    //! Sets the path and makes its file name the title.
    void SetPathName(const QString& path);
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) {
        m_modified = modified;
        if (!modified) return;
        ++m_changes;
        OnChanged();
    }
    //! Counts the times the document was marked modified: a caller that asked about the
    //! document's changes sees by it whether more came since.
    unsigned ChangeCount() const { return m_changes; }

    //! Empties the document: no path, not modified, title "Untitled".
    virtual bool OnNewDocument();
    //! Loads a file. On success the document takes its path and is unmodified; a file that
    //! cannot be opened, is refused or ends early fails with a message and changes nothing.
    virtual bool OnOpenDocument(const QString& path);
    //! Writes the document to path through a temporary file beside it that replaces the target
    //! only when complete; clears the modified flag on success. Failure shows a message and
    //! leaves the target as it was. Written back to the file the document was read from (or
    //! last wrote), a file changed on disk since then is first asked about (ConfirmWriteBack):
    //! No writes nothing and fails without a further message. An existing file of the
    //! document's own path that it never read or wrote counts as changed.
    virtual bool OnSaveDocument(const QString& path);
    //! Saves to path (empty: asks for a name); with replace the document takes the new path.
    bool DoSave(const QString& path, bool replace = true);
    //! Saves to the document's own path, asking for a name when it has none or may not write it.
    bool DoFileSave();
    //! Before the document is closed or replaced: asks whether to save the changes when
    //! modified. FALSE when the user cancels or the save fails.
    virtual bool SaveModified();
    //! The question alone, without what a document does on its own before it: when modified,
    //! asks to save the changes, naming the window by the document's title and the file by its
    //! path. Yes saves. FALSE when the user cancels or the save fails.
    bool AskToSave();
    //! The save question (or the save its Yes started) is up.
    bool SaveQuestionOpen() const { return m_asking; }

    //! Where questions and errors go; null uses the document's default (see Prompts()).
    void SetPrompts(platform::Prompts* prompts) { m_prompts = prompts; }
    //! Asked before every save with the file to be written: the caption of another window whose
    //! document holds that file, else empty. A save onto such a file is refused, since it would
    //! replace what that window shows and may still save. Unset, no other window is asked.
    void SetFileHolder(fileholder::Query holder) { m_fileHolder = std::move(holder); }
    //! Which other window holds a file (see SetFileHolder), for the document's own writers.
    const fileholder::Query& FileHolder() const { return m_fileHolder; }
    //! The file as the document last read or wrote it (see OnSaveDocument).
    const platform::DiskStamp& DiskStamp() const { return m_diskStamp; }
    //! Takes the stamp of `path` as it is now: a document that makes a file of its own (a free
    //! name it reserved) before it saves there.
    void StampFile(const QString& path) { m_diskStamp = platform::DiskStamp::Of(path); }

protected:
    //! Called at every change that marks the document modified (SetModifiedFlag(true)).
    virtual void OnChanged() {}
    //! The injected prompts, else platform::Prompts::Default().
    virtual platform::Prompts& Prompts() const;
    //! The file chooser's filter for a save under a new name.
    virtual QString FileFilter() const { return uilang::Text("Marevo Files (*.mvd)"); }
    //! The extension a name chosen without one gets in a save under a new name.
    virtual QString FileSuffix() const { return QStringLiteral("mvd"); }
    //! True where a file of any other extension cannot be what the document writes: a name
    //! chosen with another extension then gets FileSuffix added in the chooser, before it asks
    //! about a file there, as the choosers of one type do.
    virtual bool WritesOnlyItsOwnType() const { return false; }
    //! While OnOpenDocument reads a file, its path (for the messages of a refusing Serialize);
    //! empty otherwise, as when an undo step reads a snapshot back.
    const QString& PathBeingOpened() const { return m_pathBeingOpened; }

    platform::Prompts* m_prompts = nullptr;

private:
    //! The name a Save As of a document without a file proposes: "Untitled.mvd" in the data
    //! folder, numbered on when that name is taken.
    static QString UntitledProposal();

    //! Whether a save to `path` may go ahead as far as the file on disk goes (see
    //! OnSaveDocument).
    bool MayWriteBack(const QString& path);

    fileholder::Query m_fileHolder;
    platform::DiskStamp m_diskStamp;
    std::function<void(const QString&)> m_titleWatcher;
    QString m_pathBeingOpened;
    QString m_title;
    QString m_pathName;
    bool m_modified = false;
    unsigned m_changes = 0;
    bool m_asking = false;
};
