// The progress box of chart-card writes ("Brevanta Update"): a status line, a step line that
// names the layer ("MV layer"), a bar of 0 to 100 and Cancel. The object keeps the texts, the
// bar and the cancel state; a window (CBVUDWaitWindow, the shell's modeless dialog, or none in
// tests and batch runs) only shows them. One dialog at a time is the current progress dialog:
// the renderer library's progress callback (BvudProgressCallback) moves its bar and asks it
// whether to go on.
#pragma once

#include "platform/ui_text.h"

#include <QString>
#include <functional>
#include <memory>

class CBVUDWaitDlg;

//! What shows a progress dialog on screen. Refresh takes the dialog's current texts and bar.
class CBVUDWaitWindow {
public:
    virtual ~CBVUDWaitWindow() = default;
    virtual void Refresh(const CBVUDWaitDlg& dialog) = 0;
};

class CBVUDWaitDlg {
public:
    //! `pump` handles pending window events without user input (the view's PumpMessages).
    explicit CBVUDWaitDlg(std::function<void()> pump = {});
    //! Clears the current-dialog pointer when it names this dialog.
    ~CBVUDWaitDlg();
    CBVUDWaitDlg(const CBVUDWaitDlg&) = delete;
    CBVUDWaitDlg& operator=(const CBVUDWaitDlg&) = delete;

    //! The shell's maker of the on-screen window; without one nothing shows.
    static std::function<std::unique_ptr<CBVUDWaitWindow>(CBVUDWaitDlg&)>& WindowFactory();
    //! The current progress dialog, or null.
    static CBVUDWaitDlg* Current();
    static void SetCurrent(CBVUDWaitDlg* dialog);

    //! Opens the window (once) and shows the current texts.
    void Show();
    //! Closes the window; pumping then does nothing.
    void Close();
    bool IsOpen() const { return m_open; }
    bool IsShown() const { return m_window != nullptr; }

    //! Bar at done x 100 / total (integer division; 0 for a total not above 0), the window
    //! refreshed and pumped; the result is whether to go on (false after Cancel).
    bool SetProgress(int total, int done);
    void SetStatusText(const QString& text);
    void SetStepText(const QString& text);
    //! The step line names the layer being written ("FV" gives "FV layer").
    void SetLayerText(const QString& name);
    //! Handles pending window events without user input.
    void PumpMessages();
    //! The Cancel button: the running write stops at its next progress report.
    void OnCancel() { m_continue = false; }

    QString StatusText() const { return m_statusText; }
    QString StepText() const { return m_stepText; }
    //! The step line (the stand-in's name, kept for its callers).
    QString LayerText() const { return m_stepText; }
    int Percent() const { return m_percent; }
    bool Continue() const { return m_continue; }

    QString m_statusText = uilang::Text("Adding new content to your custom Brevanta map");
    QString m_stepText = uilang::Text("%1 layer").arg(QStringLiteral("MV"));
    int m_percent = 0;     //!< progress bar, 0 to 100
    bool m_continue = true; //!< false once Cancel was pressed

private:
    void Refresh();

    std::function<void()> m_pump;
    std::unique_ptr<CBVUDWaitWindow> m_window;
    bool m_open = true;
};

//! The renderer library's progress callback: moves the current progress dialog's bar and
//! returns its continue state (true without a current dialog).
bool BvudProgressCallback(int total, int done);
