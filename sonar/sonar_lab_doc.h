// The document of a sonar-lab window: one channel file (.SON) of a recording. The file itself
// is read and written by the window's sonar lab; the document gives the caption, the undo
// history of the depth line (its snapshots are the lab's current depths) and the save path.
#pragma once

#include "app/document_base.h"
#include "app/undo.h"
#include "platform/ui_text.h"

#include <QString>
#include <functional>
#include <memory>

class CArchive;
class CSonarLab;
class StatusPanes;

class CKelvorPCSonarLabDoc : public CDocumentBase, public CUndo {
public:
    CKelvorPCSonarLabDoc();
    ~CKelvorPCSonarLabDoc() override;

    //! The sonar lab of the document's first view; the undo snapshots and saves go through it.
    CSonarLab* m_lab = nullptr;

    //! The lab that read the file at opening (OnOpenDocument), until the window's lab takes
    //! its ping table over (CSonarLab::OpenSonarFile's `readBefore`), so the table is read once.
    std::unique_ptr<CSonarLab> m_opened;
    //! While OnOpenDocument reads the channel: keeps the windows drawn, false to stop the
    //! opening (then nothing opens and nothing is said). None: the program's windows are pumped
    //! and Esc stops it.
    std::function<bool()> m_keepGoing;
    //! The status bar the opening shows its progress in (the main frame's); none: not shown.
    StatusPanes* m_statusPanes = nullptr;

    //! The undo payload: the lab's current depths. Without a lab nothing is stored or read.
    bool Serialize(CArchive& ar) override;
    //! Ignores `title`: "Sonar: <recording folder>/<file name>" from the path.
    void SetTitle(const QString& title) override;
    //! Reads nothing (the view opens the file at its first update): takes the path, unmodified.
    bool OnOpenDocument(const QString& path) override;
    //! To the document's own path: the lab writes the depth line into the open channel file.
    //! To another path: the channel file is copied there with the unsaved depths written into
    //! the copy (every other byte as it is), and the window goes on with the copy; the original
    //! is not touched. False (the document
    //! stays modified) when nothing was saved.
    bool OnSaveDocument(const QString& path) override;
    //! Takes the modified flag from the lab's unsaved depths (CSonarLab::HasUnsavedDepths), then
    //! the usual save prompt.
    bool SaveModified() override;

    //! A long command of the window works (CSonarLab::m_busy): the document neither closes nor
    //! asks meanwhile.
    bool Busy() const;
    //! Runs `then` once the long command that works now has ended (at once when none works): a
    //! close asked for meanwhile (File > Exit) goes ahead then. One waits at a time, the latest.
    void WhenIdle(std::function<void()> then);
    //! Ends a long command: the lab's busy mark back to `wasBusy`, and once no long command works
    //! any more, what waited for it (WhenIdle) runs.
    void EndBusy(bool wasBusy);

    //! Whether `path` names the document's own channel file.
    bool IsOwnPath(const QString& path) const;
    //! The extension a name chosen without one gets: a copy of a channel is a channel file.
    static QString ChannelSuffix() { return QStringLiteral("SON"); }
    //! The one type a channel is saved as; its extension is ChannelSuffix.
    static QString ChannelFilter() { return uilang::Text("Selvang sonar channels (*.SON)"); }

protected:
    QString FileFilter() const override { return ChannelFilter(); }
    QString FileSuffix() const override { return ChannelSuffix(); }
    bool WritesOnlyItsOwnType() const override { return true; }

private:
    bool SaveCopyAs(const QString& path);
    std::function<void()> m_whenIdle;
};
