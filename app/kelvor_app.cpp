#include "app/kelvor_app.h"
#include "acquire/import_dialogs_dialog.h"
#include "app/qt_view_dialogs.h"

#include "app/about_dialog.h"
#include "app/chart_window_widget.h"
#include "app/file_routing.h"
#include "app/frame_layout.h"
#include "app/help_view_widget.h"
#include "app/html_doc.h"
#include "app/view_document.h"
#include "app/kelvor_edit_doc.h"
#include "app/main_frame.h"
#include "app/registered_messages.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/same_file.h"
#include "sonar/sonar_lab_doc.h"
#include "sonar/sonar_lab_view_widget.h"
#include "view/sonar_lab_view.h"
#include "view/dialogs_for.h"
#include "view/edit_view.h"
#include "view/edit_view_widget.h"
#include "platform/secret_service.h"
#include "platform/ui_text.h"
#include "view/kelvor_view.h"
#include "view/qt_view_services.h"
#include "view/view_services.h"
#include "waypoints/waypoint_manager_dialog.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPointer>
#include <QTimer>
#include <QScreen>
#include <QSessionManager>
#include <QPrinter>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

using namespace frame;

CKelvorPCApp& theApp() {
    static CKelvorPCApp app;
    return app;
}

// One child window and what the application keeps of it.
struct CKelvorPCApp::Window {
    int templateIndex = 0;
    std::unique_ptr<CDocumentBase> doc;
    std::unique_ptr<QtViewServices> services; // chart, edit-only and sonar-lab windows
    std::unique_ptr<ViewDialogs> dialogs;     // the dialogs the window's commands open
    std::unique_ptr<CKelvorPCView> chartView; // chart windows only
    std::unique_ptr<CKelvorPCEditView> editView; // edit-only windows only
    std::unique_ptr<CKelvorPCSonarLabView> sonarView; // sonar-lab windows only
    CMDIChildFrame* child = nullptr;          // owned by the frame
    QObject* view = nullptr;                  // the view's widget
};

namespace {

// The filter lists of the file choosers, in the order of their stored index.
QStringList OpenFilters() {
    return {uilang::Text("Marevo Files (*.mvd)"), uilang::Text("Selvang sonar logs (*.dat)"),
            uilang::Text("Selvang sonar logs (*.son)")};
}
QStringList SonarFilters() {
    return {uilang::Text("Selvang sonar logs (*.dat)"), uilang::Text("Selvang sonar logs (*.son)")};
}

// The chooser's filter with the stored one first (the chooser starts with the first).
QString FilterStartingAt(const QStringList& filters, int index) {
    if (index < 0 || index >= filters.size()) index = 0;
    QStringList ordered = filters;
    ordered.move(index, 0);
    return ordered.join(QStringLiteral(";;"));
}

int FilterIndexOf(const QStringList& filters, const QString& path) {
    const QString ext = QStringLiteral("*.") + path.right(3).toLower() + QLatin1Char(')');
    for (int i = 0; i < filters.size(); ++i)
        if (filters[i].endsWith(ext)) return i;
    return 0;
}

bool DesktopOpen(const QString& target) {
    const QUrl url =
        target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    return QDesktopServices::openUrl(url);
}

} // namespace

CKelvorPCApp::CKelvorPCApp() : m_uiLanguage(QString(), QStringLiteral("Marevo"), true) {
    m_waypoints.m_managerRunner = &RunWaypointManagerDialog;
    m_windowHolding = HolderQuery(nullptr);
}

CKelvorPCApp::~CKelvorPCApp() {
    // The windows go before the documents and views they show.
    m_mainFrame.reset();
    m_windows.clear();
}

void CKelvorPCApp::SetServices(platform::Profile* profile, platform::Prompts* prompts,
                               platform::Clock* clock) {
    m_profile = profile;
    m_prompts = prompts;
    m_clock = clock;
}

platform::Profile& CKelvorPCApp::Profile() const {
    return m_profile ? *m_profile : platform::Profile::App();
}

platform::Prompts& CKelvorPCApp::Prompts() const {
    return m_prompts ? *m_prompts : platform::Prompts::Default();
}

platform::Clock& CKelvorPCApp::Clock() const {
    return m_clock ? *m_clock : platform::Clock::System();
}

// --- Start-up ----------------------------------------------------------------------------------

bool CKelvorPCApp::InitInstance(const QStringList& args) {
    m_startupDone = false;
    // Every window is given the dialogs its commands open; a command that finds none is a fault.
    viewdialogs::SetMissingReport(&ReportMissingDialogs);
    // A setting that did not reach the profile file is said once (the profile counts), after
    // the command or start-up step that wrote it: posted, as the write may come from a worker
    // or from within a command.
    platform::Profile::SetWriteFailureReport([this](const QString& message) {
        QCoreApplication* ui = QCoreApplication::instance();
        if (!ui) return;
        QMetaObject::invokeMethod(
            ui,
            [this, message] {
                Prompts().MessageBox(message, QStringLiteral("Marevo"), // notr
                                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
            },
            Qt::QueuedConnection);
    });
    // Sockets and the component libraries need no start-up here.
    platform::Profile& profile = Profile();
    // Secrets (the community account's digest) go to the desktop's keyring when one answers.
    platform::UseSecretServiceWhenPresent();

    m_programFolder = platform::ProgramFolder();
    m_uiLanguage.SetFolder(m_programFolder);
    m_uiLanguage.ChooseLanguage(profile);
    m_uiLanguage.SavePrevLanguage(profile);
    m_interfaceLanguage = m_uiLanguage.GetLanguageId();

    m_recentFiles.ReadList(profile);

    if (m_uiLanguage.LanguageChanged()) {
        // The saved layout holds texts of the old language.
        profile.WriteProfileString(CMainFrame::kWorkspaceSection, QStringLiteral("Layout"),
                                   QString());
        profile.WriteProfileInt(CMainFrame::kWorkspaceSection, QStringLiteral("ApplicationLook"),
                                kDefaultLook);
        profile.WriteProfileInt(CMainFrame::kWorkspaceSection, QStringLiteral("UseTabs"), 1);
        profile.WriteProfileInt(CMainFrame::kWorkspaceSection, QStringLiteral("Maximized"), 1);
    }

    m_mainFrame = std::make_unique<CMainFrame>(profile, Clock());
    if (m_mainFrame->OnCreate() != 0) {
        m_mainFrame.reset();
        return false;
    }
    m_pMainWnd = m_mainFrame.get();
    m_frame = m_pMainWnd; // the chart views reach the frame through their context
    m_mainFrame->SetApplicationTarget(this);
    m_chartLayer.SetMainFrame(m_mainFrame.get());
    m_bkgMap.m_mainWindow = m_mainFrame.get(); // the tile worker's redraws
    SetSampleImageTileTarget(&m_bkgMap);         // the card writer's image tiles
    m_mainFrame->SetDropHandler([this](const QString& path) {
        OpenDocumentFile(path);
        SaveRecentFiles();
    });
    // The desktop session ending asks the documents as Exit does; a refusal cancels the
    // log-out where the session manager lets the program say so.
    if (qGuiApp)
        QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, m_mainFrame.get(),
                         [this](QSessionManager& manager) {
                             if (!manager.allowsInteraction()) return;
                             const bool saved = SaveAllModified();
                             // The session may still go on: logging resumes either way, and
                             // the program's own closing asks again about what came since.
                             if (saved) ResumeDocumentWrites();
                             manager.release();
                             if (!saved) manager.cancel();
                         });
    m_mainFrame->SetRecentFiles(m_recentFiles.Files());
    m_mainFrame->LoadWorkspace();

    DataFolder();

    // A chart named on the command line opens as the first window; any other file (a recording,
    // a channel, a kind the program does not open) is routed once the program is up, beside
    // the first, empty chart window, as File > Open routes it.
    // A path relative to the folder the program was started in is taken whole here, so the
    // document, the recent files and the holder checks all name the file wherever it runs next.
    const QString given = args.isEmpty() || args.first().isEmpty()
                              ? QString()
                              : QFileInfo(args.first()).absoluteFilePath();
    const bool givenChart = routing::KindOfPath(given) == routing::FileKind::Chart;
    CDocumentBase* first = givenChart ? OpenDocumentFile(given)
                                      : OpenWithTemplate(kChartTemplate, QString());
    if (!first) {
        m_windows.clear();
        m_pMainWnd = nullptr;
        m_frame = nullptr;
        m_mainFrame.reset();
        return false;
    }

    m_mainFrame->resize(1280, 860);
    if (profile.GetProfileInt(CMainFrame::kWorkspaceSection, QStringLiteral("Maximized"), 1) == 1) {
        // Without a window manager a maximise request does nothing: take the screen's space.
        if (QScreen* screen = m_mainFrame->screen())
            m_mainFrame->setGeometry(screen->availableGeometry());
        m_mainFrame->showMaximized();
    } else {
        m_mainFrame->show();
    }
    m_mainFrame->MaximizeActiveChild();
    m_startupDone = true;
    m_mainFrame->SetToolbarMode(kToolbarChart);
    if (!given.isEmpty() && !givenChart) {
        OpenDocumentFile(given);
        SaveRecentFiles();
    }
    m_mainFrame->UpdateCommandUI();
    return true;
}

int CKelvorPCApp::ExitInstance(int code) {
    SaveRecentFiles();
    OnFrameClosing();
    m_pMainWnd = nullptr;
    m_frame = nullptr;
    m_mainFrame.reset();
    m_windows.clear();
    m_secondaryWindows.clear();
    m_chartDoc = nullptr;
    m_startupDone = false;
    viewdialogs::SetMissingReport(nullptr);
    platform::Profile::SetWriteFailureReport(nullptr);
    return code;
}

void CKelvorPCApp::OnFrameClosing() {
    if (!m_mainFrame) return;
    // Closing the program may close the chart windows, and the documents were asked already.
    for (CMDIChildFrame* child : m_mainFrame->Children())
        if (QWidget* sub = child->parentWidget()) sub->setProperty("closing", true);
}

bool CKelvorPCApp::SaveAllModified() {
    // A sonar lab's long command (a Save of a large channel) works and pumps the events that
    // brought this: nothing is asked now, and the program closes once the command has ended,
    // asking then as always (a save that failed meanwhile is asked about again).
    for (const auto& window : m_windows) {
        auto* sonar = dynamic_cast<CKelvorPCSonarLabDoc*>(window->doc.get());
        if (!sonar || !sonar->Busy() || !m_mainFrame) continue;
        sonar->WhenIdle([frame = QPointer<CMainFrame>(m_mainFrame.get())] {
            if (frame) QTimer::singleShot(0, frame, [frame] {
                if (frame) frame->close();
            });
        });
        return false;
    }
    // Live fixes and the auto-save timer go on while a question is up: from here on they leave
    // the documents alone, so that a document answered stays as answered and nothing is written
    // after a No.
    for (const auto& window : m_windows)
        if (window->chartView) window->chartView->HoldDocumentWrites();
    // In the order the windows were opened: the chart first, then the edit-only tabs and the
    // sonar labs. A copy of the list, since a save may retitle but must not reorder it.
    struct Turn {
        CDocumentBase* doc;
        bool asked = false;
        unsigned changes = 0;  //!< the document's change count after its turn
        bool declined = false; //!< answered No
    };
    std::vector<Turn> turns;
    for (const auto& window : m_windows)
        if (window->doc) turns.push_back({window->doc.get()});
    // Anything the hold does not cover that changed a document after its turn is asked about
    // too. After a No only the question itself: no automatic save or index step.
    for (bool askedAny = true; askedAny;) {
        askedAny = false;
        for (Turn& turn : turns) {
            const bool open = std::any_of(m_windows.begin(), m_windows.end(),
                                          [&](const auto& w) { return w->doc.get() == turn.doc; });
            if (!open || (turn.asked && turn.doc->ChangeCount() == turn.changes)) continue;
            const bool ok = turn.declined ? turn.doc->AskToSave() : turn.doc->SaveModified();
            if (!ok) {
                ResumeDocumentWrites();
                UpdateTitles();
                return false;
            }
            turn.asked = true;
            turn.changes = turn.doc->ChangeCount();
            turn.declined = turn.declined || turn.doc->IsModified();
            askedAny = true;
        }
    }
    UpdateTitles();
    return true;
}

void CKelvorPCApp::ResumeDocumentWrites() {
    for (const auto& window : m_windows)
        if (window->chartView) window->chartView->ReleaseDocumentWrites();
}

bool CKelvorPCApp::QueryCloseChild(CMDIChildFrame* child) {
    const Window* window = FindWindow(child);
    if (!window || !window->doc) return true;
    const bool mayClose = window->doc->SaveModified();
    UpdateTitles();
    return mayClose;
}

void CKelvorPCApp::SaveRecentFiles() {
    m_recentFiles.WriteList(Profile());
    if (m_mainFrame) m_mainFrame->SetRecentFiles(m_recentFiles.Files());
}

void CKelvorPCApp::AddToRecentFiles(const QString& path) {
    m_recentFiles.Add(path);
    if (m_mainFrame) m_mainFrame->SetRecentFiles(m_recentFiles.Files());
}

// --- Windows -----------------------------------------------------------------------------------

CKelvorPCApp::Window* CKelvorPCApp::FindWindow(const CMDIChildFrame* child) const {
    for (const auto& window : m_windows)
        if (window->child == child) return window.get();
    return nullptr;
}

CDocumentBase* CKelvorPCApp::ActiveDocument() const {
    if (!m_mainFrame) return m_chartDoc;
    const Window* window = FindWindow(m_mainFrame->ActiveChild());
    return window ? window->doc.get() : nullptr;
}

int CKelvorPCApp::CountWindows(int templateIndex) const {
    return static_cast<int>(std::count_if(m_windows.begin(), m_windows.end(), [&](const auto& w) {
        return w->templateIndex == templateIndex;
    }));
}

void CKelvorPCApp::RegisterSecondary(QObject* view) {
    m_secondaryWindows.push_back(view);
    QObject::connect(view, &QObject::destroyed, [this, view] {
        m_secondaryWindows.erase(
            std::remove(m_secondaryWindows.begin(), m_secondaryWindows.end(), view),
            m_secondaryWindows.end());
        const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                        [view](const auto& w) { return w->view == view; });
        if (found != m_windows.end()) {
            // The view's widget is gone (its QObject part signals this last), so its document
            // may go with the window's entry.
            const std::unique_ptr<Window> window = std::move(*found);
            m_windows.erase(found);
        }
        // The chart's window alone needs no tab strip; beside another it keeps it.
        if (m_mainFrame && m_secondaryWindows.empty()) m_mainFrame->SetMDITabsMode(kTabsOff);
    });
}

void CKelvorPCApp::OnChildActivated(CMDIChildFrame* child) {
    if (!child) return;
    if (auto* help = dynamic_cast<CKelvorPCHtmlView*>(child->View()))
        m_findText = help->Searched() ? help->SearchText() : QString();
}

CDocumentBase* CKelvorPCApp::OpenWithTemplate(int templateIndex, const QString& path) {
    if (!m_mainFrame || templateIndex < kChartTemplate || templateIndex > kSonarLabTemplate)
        return nullptr;
    auto window = std::make_unique<Window>();
    window->templateIndex = templateIndex;

    switch (templateIndex) {
    case kChartTemplate: {
        auto doc = std::make_unique<CKelvorPCDoc>();
        doc->SetPrompts(&Prompts());
        WatchFileHolders(*doc);
        if (path.isEmpty() ? !doc->OnNewDocument() : !doc->OnOpenDocument(path)) return nullptr;
        window->services = std::make_unique<QtViewServices>(Profile(), Prompts(), Clock());
        window->services->SetStatusPanes(m_mainFrame.get());
        window->dialogs = std::make_unique<QtViewDialogs>(*window->services);
        window->services->SetDialogs(window->dialogs.get());
        window->chartView = std::make_unique<CKelvorPCView>(*window->services, *this);
        doc->AddView(window->chartView.get());
        if (!m_chartDoc) m_chartDoc = doc.get();
        auto* content = new ChartWindowWidget(*window->chartView, *window->services);
        // The live links post sentences to the frame, which relays them, and socket events to
        // the chart window.
        window->chartView->AttachLiveLink(m_mainFrame.get(), content);
        window->view = content;
        m_mainFrame->SetChartWindow(content);
        window->doc = std::move(doc);
        window->child = m_mainFrame->AddChild(kToolbarChart, content, window->doc->GetTitle());
        CaptionFollowsTitle(*window);
        // The chart frame's full-screen toolbar: the chart buttons with the way back.
        auto* fullScreen = new QToolBar(uilang::Text("Full Screen Toolbar"));
        fullScreen->setObjectName(QStringLiteral("FullScreenToolbar"));
        for (int id : ToolbarButtonsForMode(kToolbarChart, StandardToolbarButtons())) {
            if (id == ID_SEPARATOR)
                fullScreen->addSeparator();
            else
                fullScreen->addAction(m_mainFrame->Action(id));
        }
        fullScreen->addAction(m_mainFrame->Action(ID_LEAVE_FULL_SCREEN));
        window->child->SetFullScreenToolbar(fullScreen);
        window->chartView->OnInitialUpdate();
        break;
    }
    case kEditTemplate: {
        auto doc = std::make_unique<CKelvorPCEditDoc>();
        doc->SetPrompts(&Prompts());
        WatchFileHolders(*doc);
        if (path.isEmpty() ? !doc->OnNewDocument() : !doc->OnOpenDocument(path)) return nullptr;
        window->services = std::make_unique<QtViewServices>(Profile(), Prompts(), Clock());
        window->services->SetStatusPanes(m_mainFrame.get());
        // Input depth, Shift data, Set data type and the index manager.
        window->dialogs = std::make_unique<QtViewDialogs>(*window->services);
        window->services->SetDialogs(window->dialogs.get());
        window->editView =
            std::make_unique<CKelvorPCEditView>(*window->services, *this, *doc);
        auto* view = new EditViewWidget(*window->editView, *window->services);
        window->view = view;
        window->doc = std::move(doc);
        RegisterSecondary(view);
        m_windows.push_back(std::move(window));
        Window* w = m_windows.back().get();
        // The first update comes before the window is activated, which shows the Edit toolbar.
        w->editView->OnInitialUpdate();
        w->child = m_mainFrame->AddChild(kToolbarEdit, view, w->doc->GetTitle());
        CaptionFollowsTitle(*w);
        return w->doc.get();
    }
    case kHtmlTemplate: {
        auto doc = std::make_unique<CKelvorPCHtmlDoc>(m_helpTopicKey);
        doc->SetTitle(QString());
        auto* view = new CKelvorPCHtmlView(
            m_helpTopicKey, m_uiLanguage.GetLanguageId(),
            [this](const QString& t) { return ShellOpen(t); }, Prompts(),
            [this] {
                return m_mainFrame && m_mainFrame->FindBox() ? m_mainFrame->FindBox()->text()
                                                             : m_findText;
            });
        window->view = view;
        window->doc = std::move(doc);
        RegisterSecondary(view);
        m_windows.push_back(std::move(window));
        Window* w = m_windows.back().get();
        w->child = m_mainFrame->AddChild(kToolbarHelp, view, w->doc->GetTitle());
        CaptionFollowsTitle(*w);
        view->OnInitialUpdate();
        return w->doc.get();
    }
    case kSonarLabTemplate: {
        auto doc = std::make_unique<CKelvorPCSonarLabDoc>();
        doc->SetPrompts(&Prompts());
        doc->m_statusPanes = m_mainFrame.get();
        WatchFileHolders(*doc);
        if (path.isEmpty() || !doc->OnOpenDocument(path)) return nullptr;
        window->services = std::make_unique<QtViewServices>(Profile(), Prompts(), Clock());
        window->services->SetStatusPanes(m_mainFrame.get());
        window->dialogs = std::make_unique<QtViewDialogs>(*window->services);
        window->services->SetDialogs(window->dialogs.get());
        window->sonarView =
            std::make_unique<CKelvorPCSonarLabView>(*window->services, *this, *doc);
        CMainFrame* frame = m_mainFrame.get();
        window->sonarView->m_announce = [frame](uint32_t w, uint32_t l) {
            platform::PostMessage(frame, UWM_KVR_SLAB_DRAW_SYNC, static_cast<intptr_t>(w),
                                  static_cast<intptr_t>(l));
        };
        window->sonarView->m_lab.m_mainFrame = frame;
        window->sonarView->m_titleChanged = [this] { UpdateTitles(); };
        auto* view = new SonarLabViewWidget(*window->sonarView, *window->services);
        window->view = view;
        window->doc = std::move(doc);
        RegisterSecondary(view);
        m_windows.push_back(std::move(window));
        Window* w = m_windows.back().get();
        w->child = m_mainFrame->AddChild(kToolbarSonarLab, view, w->doc->GetTitle());
        CaptionFollowsTitle(*w);
        w->sonarView->OnSize(view->width(), view->height());
        w->sonarView->OnInitialUpdate();
        return w->doc.get();
    }
    }
    m_windows.push_back(std::move(window));
    return m_windows.back()->doc.get();
}

bool CKelvorPCApp::ShellOpen(const QString& target) {
    return m_shellOpen ? m_shellOpen(target) : DesktopOpen(target);
}

void CKelvorPCApp::CaptionFollowsTitle(Window& window) {
    // The child goes with the frame, which may be before the document.
    window.doc->SetTitleWatcher(
        [child = QPointer<CMDIChildFrame>(window.child)](const QString& title) {
            if (child) child->setWindowTitle(title);
        });
}

void CKelvorPCApp::UpdateTitles() {
    for (const auto& window : m_windows)
        if (window->child && window->doc) window->child->setWindowTitle(window->doc->GetTitle());
}

void CKelvorPCApp::DropTabsOfAFailedOpen() {
    // The tabs put up for a window that did not open are taken down with the chart's alone.
    if (m_mainFrame && m_secondaryWindows.empty()) m_mainFrame->SetMDITabsMode(kTabsOff);
}

void CKelvorPCApp::PrepareTabsForNewWindow() {
    if (m_mainFrame && m_secondaryWindows.empty() && m_mainFrame->TabsEnabled())
        m_mainFrame->SetMDITabsMode(kTabsBeforeSecond);
}

CDocumentBase* CKelvorPCApp::OpenDocumentFile(const QString& path) {
    if (m_startupDone) {
        // A chart some window shows already, the chart window's own included, is shown there
        // as it is: a file handed over again is not read again over its unsaved changes.
        if (routing::KindOfPath(path) == routing::FileKind::Chart)
            if (const Window* holder = ShowWindowHoldingFile(path, kChartTemplate))
                return holder->templateIndex == kChartTemplate ? holder->doc.get() : nullptr;
        // Otherwise every file handed to the program is routed as File > Open routes it.
        return OpenAsFileOpenDoes(path);
    }
    // Before, the first window is the chart of a chart data file; start-up routes the rest.
    if (routing::KindOfPath(path) != routing::FileKind::Chart) return nullptr;
    CDocumentBase* doc = OpenWithTemplate(kChartTemplate, path);
    // An opened chart takes its path, which puts it at the top of the recent files.
    if (doc) AddToRecentFiles(path);
    return doc;
}

CDocumentBase* CKelvorPCApp::OpenAsFileOpenDoes(const QString& path) {
    switch (routing::KindOfPath(path)) {
    case routing::FileKind::Chart: {
        // Into the one chart window, from any kind of tab.
        CKelvorPCDoc* doc = ChartDocumentToOpenInto();
        if (!doc) return nullptr;
        // A file another window holds is shown there, not asked about here.
        if (const Window* holder = ShowWindowHoldingFile(path, kChartTemplate, doc))
            return holder->templateIndex == kChartTemplate ? holder->doc.get() : nullptr;
        // Opening in place replaces the soundings: unsaved ones are offered for saving first.
        if (!doc->SaveModified() || !OpenChartInPlace(path)) return nullptr;
        ShowChartWindowOf(doc);
        return doc;
    }
    // Only a file that opened enters the recent files; one that did not has said why.
    case routing::FileKind::Recording: {
        const std::vector<routing::ChannelFile> channels = routing::RecordingChannels(path);
        if (channels.empty()) {
            Prompts().MessageBox(routing::NoChannelsMessage(path));
            return nullptr;
        }
        CDocumentBase* first = nullptr;
        for (const routing::ChannelFile& channel : channels) {
            CDocumentBase* doc = OpenSonarChannel(channel.path, channel.firstOfGroup);
            if (!first) first = doc;
        }
        if (first) AddToRecentFiles(path);
        return first;
    }
    case routing::FileKind::Channel: {
        CDocumentBase* doc = OpenSonarChannel(path, true);
        if (doc) AddToRecentFiles(path);
        return doc;
    }
    case routing::FileKind::Other:
        SayKindNotOpened(path);
        return nullptr;
    }
    return nullptr;
}

CDocumentBase* CKelvorPCApp::OpenSonarChannel(const QString& path, bool firstOfGroup) {
    // A channel shown already is not opened twice: two labs would each write it back.
    if (const Window* holder = ShowWindowHoldingFile(path, kSonarLabTemplate))
        return holder->templateIndex == kSonarLabTemplate ? holder->doc.get() : nullptr;
    PrepareTabsForNewWindow();
    CDocumentBase* doc = OpenWithTemplate(kSonarLabTemplate, path);
    if (!doc) DropTabsOfAFailedOpen();
    if (!doc || !m_mainFrame) return doc;
    if (m_windows.back()->sonarView) m_windows.back()->sonarView->m_firstOfGroup = firstOfGroup;
    if (firstOfGroup) m_mainFrame->NewTabGroup(true);
    return doc;
}

// --- File commands -----------------------------------------------------------------------------

void CKelvorPCApp::OnFileNew() {
    if (!m_startupDone && !m_chartDoc) {
        OpenWithTemplate(kChartTemplate, QString());
        return;
    }
    auto* doc = dynamic_cast<CKelvorPCDoc*>(ActiveDocument());
    if (!doc) return; // another kind of window is active
    if (!doc->SaveModified()) return;
    doc->SetTitle(uilang::Text("Untitled"));
    if (!doc->OnNewDocument()) return;
    // Copy the list: a first update may not change it, but it must not be walked while changing.
    const std::vector<CKelvorPCView*> views = doc->Views();
    for (CKelvorPCView* view : views) view->OnInitialUpdate();
    UpdateTitles();
}

CKelvorPCDoc* CKelvorPCApp::ChartDocumentToOpenInto() const {
    // With an edit-only, help or sonar-lab tab active the chart window's document is meant.
    if (auto* active = dynamic_cast<CKelvorPCDoc*>(ActiveDocument())) return active;
    return m_chartDoc;
}

bool CKelvorPCApp::OpenChartInPlace(const QString& path) {
    CKelvorPCDoc* doc = ChartDocumentToOpenInto();
    if (!doc) return false;
    // Asked again here, after any save question, right before the file is read.
    if (const Window* holder = ShowWindowHoldingFile(path, kChartTemplate, doc))
        return holder->templateIndex == kChartTemplate;
    const bool wasModified = doc->IsModified();
    doc->SetModifiedFlag(false);
    if (doc->OnOpenDocument(path)) {
        doc->SetPathName(path);
        AddToRecentFiles(path);
        const std::vector<CKelvorPCView*> views = doc->Views();
        for (CKelvorPCView* view : views) view->OnInitialUpdate();
        UpdateTitles();
        return true;
    }
    if (doc->IsModified()) {
        doc->SetTitle(uilang::Text("Untitled"));
        doc->OnNewDocument();
    } else {
        doc->SetModifiedFlag(wasModified);
    }
    UpdateTitles();
    return false;
}

void CKelvorPCApp::OnFileOpen() {
    if (!m_startupDone) return;
    CKelvorPCDoc* doc = ChartDocumentToOpenInto();
    if (!doc) return;
    platform::Profile& profile = Profile();
    const int index =
        profile.GetProfileInt(platform::kProgramSection, QStringLiteral("OpenFileType"), 0);
    QString path;
    if (!Prompts().OpenFile(&path, uilang::Text("Open"), FilterStartingAt(OpenFilters(), index)))
        return;
    profile.WriteProfileInt(platform::kProgramSection, QStringLiteral("OpenFileType"),
                            FilterIndexOf(OpenFilters(), path));
    OpenAsFileOpenDoes(path);
    SaveRecentFiles();
}

void CKelvorPCApp::SayKindNotOpened(const QString& path) {
    Prompts().MessageBox(
        uilang::Text("%1 cannot be opened here.\r\nFile > Open opens chart data files (.mvd) and "
                     "Selvang sonar logs (.dat, .son), their extension written all in lower or "
                     "all in upper case. Tracks and other logs (GPX, XTF and more) come in "
                     "through File > Import/Convert.")
            .arg(path),
        QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONEXCLAMATION); // notr
}

CKelvorPCApp::Window* CKelvorPCApp::WindowHoldingFile(const QString& path,
                                                      const CDocumentBase* except) const {
    for (const auto& window : m_windows)
        if (window->doc && window->doc.get() != except &&
            platform::SameFile(window->doc->GetPathName(), path))
            return window.get();
    return nullptr;
}

CKelvorPCApp::Window* CKelvorPCApp::ShowWindowHoldingFile(const QString& path, int templateIndex,
                                                          const CDocumentBase* into) {
    Window* holder = WindowHoldingFile(path, into);
    if (!holder) return nullptr;
    if (m_mainFrame && holder->child && m_mainFrame->ActiveChild() != holder->child)
        m_mainFrame->ActivateChild(holder->child);
    if (holder->templateIndex != templateIndex) {
        const QString text =
            holder->templateIndex == kChartTemplate
                ? uilang::Text("%1 is already open in the chart window \"%2\".\r\nA file is open "
                               "in one window at a time, so that one save cannot overwrite the "
                               "other. Save the chart there and start another in its place "
                               "(File > New), then open the file again.")
                : uilang::Text("%1 is already open in the window \"%2\".\r\nA file is open in one "
                               "window at a time, so that one save cannot overwrite the other. "
                               "Save it there and close that window, then open the file again.");
        Prompts().MessageBox(text.arg(path, holder->doc->GetTitle()),
                             QStringLiteral("Marevo"), // notr
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    // The chart view's edit point was meant for a new edit tab, which does not open now.
    if (templateIndex == kEditTemplate && m_mainFrame && m_mainFrame->ChartView())
        m_mainFrame->ChartView()->m_pendingEditRecord = -1;
    return holder;
}

fileholder::Query CKelvorPCApp::HolderQuery(const CDocumentBase* except) const {
    return [this, except](const QString& path) {
        const Window* holder = WindowHoldingFile(path, except);
        return holder ? holder->doc->GetTitle() : QString();
    };
}

void CKelvorPCApp::WatchFileHolders(CDocumentBase& doc) {
    doc.SetFileHolder(HolderQuery(&doc));
}

void CKelvorPCApp::ShowChartWindowOf(const CKelvorPCDoc* doc) {
    if (!m_mainFrame) return;
    for (const auto& window : m_windows)
        if (window->doc.get() == doc && window->child) {
            if (m_mainFrame->ActiveChild() != window->child)
                m_mainFrame->ActivateChild(window->child);
            return;
        }
}

void CKelvorPCApp::OnFileOpenEditOnly() {
    QString path;
    if (!Prompts().OpenFile(&path, uilang::Text("Open (Edit Only Tab)"), OpenFilters()[0])) return;
    OpenEditDocument(path);
    SaveRecentFiles();
}

void CKelvorPCApp::OnFileOpenSonar() {
    platform::Profile& profile = Profile();
    const int index =
        profile.GetProfileInt(platform::kProgramSection, QStringLiteral("OpenFileSlabType"), 0);
    QString path;
    if (!Prompts().OpenFile(&path, uilang::Text("Open (Sonar)"),
                            FilterStartingAt(SonarFilters(), index)))
        return;
    profile.WriteProfileInt(platform::kProgramSection, QStringLiteral("OpenFileSlabType"),
                            FilterIndexOf(SonarFilters(), path));
    const bool opened = routing::KindOfPath(path) == routing::FileKind::Recording
                            ? OpenSonarRecording(path)
                            : OpenSonarChannel(path, false) != nullptr;
    if (!opened) return;
    AddToRecentFiles(path);
    SaveRecentFiles();
}

void CKelvorPCApp::OnOpenRecentFile(int n) {
    const QString path = m_recentFiles.At(n);
    if (path.isEmpty()) return;
    switch (routing::KindOfPath(path)) {
    case routing::FileKind::Chart: {
        // Into the one chart window from any kind of tab, as File Open does.
        CKelvorPCDoc* doc = ChartDocumentToOpenInto();
        if (!doc) return;
        // A file another window holds is shown there, and stays in the list.
        if (ShowWindowHoldingFile(path, kChartTemplate, doc)) break;
        // Re-opening in place replaces the soundings: unsaved ones are offered for saving
        // first, as File Open does.
        if (!doc->SaveModified()) return;
        if (OpenChartInPlace(path))
            ShowChartWindowOf(doc);
        else
            m_recentFiles.Remove(n);
        break;
    }
    case routing::FileKind::Recording:
        if (!OpenSonarRecording(path)) m_recentFiles.Remove(n);
        break;
    case routing::FileKind::Channel:
        if (!OpenSonarChannel(path, true)) m_recentFiles.Remove(n);
        break;
    case routing::FileKind::Other:
        SayKindNotOpened(path);
        m_recentFiles.Remove(n);
        break;
    }
    SaveRecentFiles();
}

void CKelvorPCApp::OpenEditDocument(const QString& path) {
    if (ShowWindowHoldingFile(path, kEditTemplate)) return;
    PrepareTabsForNewWindow();
    if (OpenWithTemplate(kEditTemplate, path))
        AddToRecentFiles(path);
    else
        DropTabsOfAFailedOpen();
}

void CKelvorPCApp::OpenSonarDocument(const QString& path, bool firstOfGroup) {
    OpenSonarChannel(path, firstOfGroup);
}

bool CKelvorPCApp::OpenSonarRecording(const QString& datPath) {
    const std::vector<routing::ChannelFile> channels = routing::RecordingChannels(datPath);
    if (channels.empty()) {
        Prompts().MessageBox(routing::NoChannelsMessage(datPath));
        return false;
    }
    bool opened = false;
    for (const routing::ChannelFile& channel : channels)
        if (OpenSonarChannel(channel.path, channel.firstOfGroup)) opened = true;
    return opened;
}

void CKelvorPCApp::OpenHelpTopic(int key) {
    if (m_secondaryWindows.size() >= 2 && m_mainFrame) {
        for (const auto& window : m_windows) {
            auto* help = dynamic_cast<CKelvorPCHtmlView*>(window->view);
            if (help && help->TopicKey() == key) {
                m_mainFrame->ActivateChild(window->child);
                return;
            }
        }
    }
    PrepareTabsForNewWindow();
    m_helpTopicKey = key;
    OpenWithTemplate(kHtmlTemplate, QString());
}

void CKelvorPCApp::OnHelp() {
    OpenHelpTopic(help::kTopicHelp);
}

void CKelvorPCApp::OnAppAbout() {
    CAboutDlg dialog([this](const QString& t) { return ShellOpen(t); }, m_mainFrame.get());
    dialog.exec();
}

bool CKelvorPCApp::OnCommand(int id) {
    if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) {
        OnOpenRecentFile(id - ID_FILE_MRU_FIRST);
        return true;
    }
    switch (id) {
    case ID_FILE_NEW:
        OnFileNew();
        return true;
    case ID_FILE_OPEN:
        OnFileOpen();
        return true;
    case ID_FILE_OPEN_EDIT_ONLY:
        OnFileOpenEditOnly();
        return true;
    case ID_FILE_OPEN_SONAR:
        OnFileOpenSonar();
        return true;
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
        if (CDocumentBase* doc = ActiveDocument()) {
            const QString before = doc->GetPathName();
            const bool saved = id == ID_FILE_SAVE ? doc->DoFileSave() : doc->DoSave(QString());
            // A file saved under a name chosen now goes to the top of the recent files, as
            // an opened one does.
            if (saved && (id == ID_FILE_SAVE_AS || doc->GetPathName() != before)) {
                AddToRecentFiles(doc->GetPathName());
                SaveRecentFiles();
            }
        }
        UpdateTitles();
        return true;
    case ID_FILE_PRINT_SETUP: {
        static QPrinter printer;
        QPageSetupDialog dialog(&printer, m_mainFrame.get());
        dialog.exec();
        return true;
    }
    case ID_APP_EXIT:
        if (m_mainFrame) m_mainFrame->close();
        return true;
    case ID_APP_ABOUT:
        OnAppAbout();
        return true;
    case ID_HELP_TOPIC_HELP:
        OpenHelpTopic(help::kTopicHelp);
        return true;
    case ID_HELP_QUILLOX:
        OpenHelpTopic(help::kTopicQuillox);
        return true;
    case ID_HELP_GETTING_STARTED:
        OpenHelpTopic(help::kTopicGettingStarted);
        return true;
    case ID_HELP_SHORTCUTS:
        OpenHelpTopic(help::kTopicShortcuts);
        return true;
    case ID_HELP_OPERATIONS_GUIDE:
        OpenHelpTopic(help::kTopicOperationsGuide);
        return true;
    default:
        return false;
    }
}

bool CKelvorPCApp::OnUpdateCommand(int id, CmdUI& ui) {
    if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST)
        return !m_recentFiles.At(id - ID_FILE_MRU_FIRST).isEmpty();
    switch (id) {
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS: {
        CDocumentBase* doc = ActiveDocument();
        ui.enabled =
            doc && (dynamic_cast<CKelvorPCDoc*>(doc) || dynamic_cast<CKelvorPCEditDoc*>(doc));
        return true;
    }
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_OPEN_EDIT_ONLY:
    case ID_FILE_OPEN_SONAR:
    case ID_FILE_PRINT_SETUP:
    case ID_APP_EXIT:
    case ID_APP_ABOUT:
    case ID_HELP_TOPIC_HELP:
    case ID_HELP_QUILLOX:
    case ID_HELP_GETTING_STARTED:
    case ID_HELP_SHORTCUTS:
    case ID_HELP_OPERATIONS_GUIDE:
        return true;
    default:
        return false;
    }
}
