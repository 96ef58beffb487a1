// The main frame: the program's main window. A menu bar, the Standard and Edit toolbars, a
// status bar with a progress bar, a hidden Output pane, and the child windows (chart, edit-only,
// help, sonar lab) as tabs of MDI areas that can be split into tab groups. It is also the fixed
// receiver of the registered messages, which it relays to the chart view.
#pragma once

#include "app/command_target.h"
#include "app/frame_host.h"
#include "app/status_panes.h"
#include "view/view_context.h"

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CKelvorPCView;
class QAction;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolBar;
class QWidgetAction;

namespace platform {
class Profile;
class Clock;
} // namespace platform

//! An MDI child frame of one of the four kinds (frame::ToolbarMode values 1 to 4). Chart
//! windows cannot be closed by the user.
class CMDIChildFrame : public QWidget {
public:
    CMDIChildFrame(int kind, QWidget* view, QWidget* parent = nullptr);
    int Kind() const { return m_kind; }
    QWidget* View() const { return m_view; }
    //! The chart frame's "Full Screen Toolbar"; null for the other kinds.
    QToolBar* FullScreenToolbar() const { return m_fullScreenToolbar; }
    void SetFullScreenToolbar(QToolBar* toolbar);

private:
    int m_kind;
    QWidget* m_view;
    QToolBar* m_fullScreenToolbar = nullptr;
};

class CMainFrame : public QMainWindow, public StatusPanes, public FrameLink {
public:
    //! Section of the window layout, the look and the tab switch in the profile.
    static constexpr const char* kWorkspaceSection = "Workspace";
    static constexpr const char* kCaption = "Selvang Marevo Pro"; // notr

    //! A frame over the application profile and the system clock.
    CMainFrame();
    CMainFrame(platform::Profile& profile, platform::Clock& clock);
    ~CMainFrame() override;

    //! Builds the bars, panes and menus and applies the look; 0 on success, -1 on failure.
    int OnCreate();

    //! The chart view the frame relays live-data messages to; null while none exists.
    CKelvorPCView* m_chartView = nullptr;
    //! Whether the Edit toolbar is shown.
    bool m_editToolbarShown = false;
    CKelvorPCView* ChartView() const override { return m_chartView; }
    void SetChartView(CKelvorPCView* view) override { m_chartView = view; }
    //! Shows or hides the Edit toolbar.
    void ShowEditToolbar(bool show) override;

    // --- Status bar ------------------------------------------------------------------------
    void SetPaneText(int index, const QString& text,
                     const QString& toolTip = QString()) override;
    QString PaneText(int index) const override;
    void SetProgress(int position) override;
    QWidget* Pane(int index) const;
    QProgressBar* ProgressBar() const { return m_progress; }

    // --- Child windows ---------------------------------------------------------------------
    //! Adds a child window of `kind` around `view` to the active tab group and shows it.
    CMDIChildFrame* AddChild(int kind, QWidget* view, const QString& title);
    QMdiSubWindow* ActiveSubWindow() const;
    CMDIChildFrame* ActiveChild() const;
    std::vector<CMDIChildFrame*> Children() const;
    //! Activates the child window (in whichever tab group it is).
    void ActivateChild(CMDIChildFrame* child);
    void MaximizeActiveChild();
    //! Moves the active child into a new tab group below (horizontal) or beside it.
    void NewTabGroup(bool horizontal);
    //! Moves the active child to the previous or next tab group.
    void MoveToTabGroup(bool next);
    int TabGroupCount() const;
    //! Repaints every view.
    void InvalidateAllViews();

    // --- Modes -----------------------------------------------------------------------------
    void SetMDITabsMode(int mode);
    int TabMode() const { return m_tabMode; }
    bool TabsEnabled() const { return m_tabsEnabled; }
    void OnTabs();
    //! A child window became active: asks its tab mode and sets its toolbar mode.
    void OnChildActivated(CMDIChildFrame* child);
    void SetToolbarMode(int mode);
    int ToolbarMode() const { return m_toolbarMode; }
    QToolBar* StandardToolbar() const { return m_standardToolbar; }
    QToolBar* EditToolbar() const { return m_editToolbar; }
    QLineEdit* FindBox() const { return m_findBox; }
    //! The command ids on the Standard toolbar now, in order (0 for separators, 654 for the
    //! find box).
    std::vector<int> StandardToolbarIds() const;

    void OnApplicationLook(int command);
    int ApplicationLook() const { return m_look; }
    bool SetFullScreen(bool on) override;
    bool IsFullScreen() const { return m_fullScreen; }
    void OnLeaveFullScreen();
    void SetLargeToolbarIcons(bool large) override;
    void QueueCloseMainWindow() override;

    // --- Commands --------------------------------------------------------------------------
    //! The action of a command id, made on first use with its menu text.
    QAction* Action(int id);
    //! Runs a command through the active view, the frame and the application.
    bool RouteCommand(int id);
    //! Runs a command through the frame and the application, for a view's own buttons and keys
    //! (the start page's File Open and help buttons) that stand for a menu item of theirs.
    bool RunFrameCommand(int id) override;
    //! The application's command handler, asked after the view and the frame.
    void SetApplicationTarget(FrameHost* host) { m_host = host; }
    //! Enables, disables and checks every action by the routing.
    void UpdateCommandUI();
    //! Files dropped on the frame go here.
    void SetDropHandler(std::function<void(const QString&)> handler) {
        m_dropHandler = std::move(handler);
    }
    //! Recent-file menu entries (at most 8).
    void SetRecentFiles(const QStringList& files);

    uint32_t CreationTick() const { return m_creationTick; }
    //! The window the chart view receives its relayed messages on.
    void SetChartWindow(QWidget* window) { m_chartWindow = window; }
    QWidget* ChartWindow() const { return m_chartWindow; }

    //! Saves the toolbar and pane layout to the "Workspace" section.
    void SaveWorkspace();
    //! Restores it; false when there was none.
    bool LoadWorkspace();

    int m_tabContextItems = 0; //!< allowed items of the last tab context menu

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class Relay;
    //! RouteCommand and RunFrameCommand: the active view first only where `viewFirst`.
    bool Route(int id, bool viewFirst);
    bool OnFrameCommand(int id);
    bool OnFrameUpdate(int id, CmdUI& ui);
    QMdiArea* NewArea();
    QMdiArea* ActiveArea() const;
    void HideChartCloseButtons(QMdiArea* area);
    //! A window became the active one of its tab group (or, already so, was activated again).
    void OnSubWindowActivated(QMdiArea* area, QMdiSubWindow* sub);
    //! Clicks on the group's tabs make their windows active, also the one already in front.
    void ClickedTabsActivate(QMdiArea* area);
    //! The window in front of each tabbed group fills its group.
    void ShowFrontWindows();
    void RemoveEmptyAreas();
    void UpdateCaption();
    void BuildMenus();
    void BuildStatusBar();
    void BuildOutputPane();
    void FillLanguageMenu(QMenu* menu);
    void ShowTabMenu(QMdiArea* area, const QPoint& globalPos);
    void OnCustomize();

    platform::Profile& m_profile;
    uint32_t m_creationTick;
    int m_look;
    bool m_tabsEnabled;
    int m_tabMode = 0;
    int m_wantedTabMode = 0;
    int m_toolbarMode = 0;
    bool m_fullScreen = false;
    bool m_wasMaximized = false;

    QSplitter* m_groups = nullptr;
    QMdiArea* m_activeArea = nullptr;
    QToolBar* m_standardToolbar = nullptr;
    QToolBar* m_editToolbar = nullptr;
    QLineEdit* m_findBox = nullptr;
    QWidgetAction* m_findBoxAction = nullptr;
    QLabel* m_panes[5] = {};
    QProgressBar* m_progress = nullptr;
    QDockWidget* m_output = nullptr;
    QMenu* m_recentMenuAnchor = nullptr;
    std::vector<QAction*> m_recentActions;
    QAction* m_recentSeparator = nullptr;
    QWidget* m_chartWindow = nullptr;
    std::map<int, QAction*> m_actions;
    FrameHost* m_host = nullptr;
    int SecondaryWindows() const;
    QString FindText() const;
    std::function<void(const QString&)> m_dropHandler;
};
