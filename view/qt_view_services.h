// The program's chart-view services over Qt: timers, the desktop's shell, the system's sound,
// the keyboard state and the event loop.
#pragma once

#include "view/view_services.h"

#include <map>
#include <memory>

class QTimer;
class StatusPanes;

//! The program's services: Qt timers and dialogs, the desktop's shell, the system's sound.
class QtViewServices : public ViewServices {
public:
    QtViewServices(platform::Profile& profile, platform::Prompts& prompts, platform::Clock& clock);
    ~QtViewServices() override;

    platform::Prompts& GetPrompts() override { return m_prompts; }
    platform::Clock& GetClock() override { return m_clock; }
    platform::Profile& GetProfile() override { return m_profile; }
    void SetTimer(int id, unsigned ms) override;
    void KillTimer(int id) override;
    bool ShellOpen(const QString& target) override;
    void Beep(unsigned frequency, unsigned ms) override;
    void MessageBeep(unsigned type) override;
    short GetKeyState(int virtualKey) override;
    IntPoint GetCursorPos() override;
    void Invalidate() override;
    void PumpMessages() override;
    int RunDialog(QDialog& dialog) override;
    void SetStatusPaneText(int pane, const QString& text,
                           const QString& toolTip = QString()) override;
    QString StatusPaneText(int pane) const override;
    void SetProgress(int percent) override;
    bool StartProgram(const QString& program) override;
    void TrackMainSubMenu(int index, IntPoint at) override;
    void MinimizeMainWindow() override;
    int TrackPopupMenu(const PopupMenu& menu, IntPoint at) override;
    bool PrintPage(PrintMode mode,
                   const std::function<void(QPainter&, int, int)>& paintPage) override;
    void SetClipboardImage(const QImage& image) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    //! The main frame's status bar the view writes to; null (nothing shown) until set.
    void SetStatusPanes(StatusPanes* panes) { m_panes = panes; }

    //! Whether timer id runs now.
    bool IsTimerLive(int id) const;

private:
    platform::Profile& m_profile;
    platform::Prompts& m_prompts;
    platform::Clock& m_clock;
    std::map<int, std::unique_ptr<QTimer>> m_timers;
    StatusPanes* m_panes = nullptr;
};

//! The program's report of a command that found no dialogs in its window (see
//! view/dialogs_for.h): every window the program opens is given the dialogs its commands show,
//! so this is a fault: an assertion in debug builds, a message in release builds.
void ReportMissingDialogs(ViewServices& services);
