// The application object: one per program. It starts the program (InitInstance), keeps the
// open views, the data and program folders and the long-lived objects that belong to no single
// view (waypoint store, background map, chart-card layer, interface language), routes the File
// and Help commands and opens files in the four kinds of child window:
//   0 chart (CKelvorPCDoc, CKelvorPCView), 1 edit-only (CKelvorPCEditDoc, CKelvorPCEditView),
//   2 help pages (CKelvorPCHtmlDoc, CKelvorPCHtmlView), 3 sonar lab (CKelvorPCSonarLabDoc,
//   CKelvorPCSonarLabView).
#pragma once

#include "app/frame_host.h"
#include "app/recent_file_list.h"
#include "app/ui_language.h"
#include "view/view_context.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CDocumentBase;
class CKelvorPCDoc;
class CKelvorPCView;
class CMainFrame;
class CMDIChildFrame;
class QObject;

namespace platform {
class Clock;
class Profile;
class Prompts;
} // namespace platform

//! The application is the chart views' context (view/view_context.h): open views, data folder,
//! main frame link, chart document and the long-lived engines live there.
class CKelvorPCApp : public ViewContext, public FrameHost {
public:
    //! Template indexes of the four kinds of document.
    enum Template : int {
        kChartTemplate = 0,
        kEditTemplate = 1,
        kHtmlTemplate = 2,
        kSonarLabTemplate = 3
    };

    //! Set on systems that have the newer window look.
    int m_newSystem = 1;
    //! The main window; null before it exists (and in tests that need none).
    CMainFrame* m_pMainWnd = nullptr;
    CUILanguage m_uiLanguage; //!< the interface language and its translation

    //! The open edit-only, help and sonar-lab views (not the chart window).
    std::vector<QObject*> m_secondaryWindows;
    int m_helpTopicKey = 0;               //!< topic of the help window being opened
    int m_appLook = 216;                  //!< the look command 205 to 219
    uint32_t m_lookPanelColour = 0;       //!< 0xBBGGRR, for the views' own panels
    uint32_t m_lookTextColour = 0xFFFFFF; //!< 0xBBGGRR
    int m_lookImage1 = 0;
    int m_lookImage2 = 0;
    int m_highColorIcons = 1;
    QString m_findText;      //!< text of the help find box
    QString m_programFolder; //!< the executable's folder, ending with a slash
    bool m_startupDone = false;
    CRecentFileList m_recentFiles{8};

    CKelvorPCApp();
    ~CKelvorPCApp() override;
    CKelvorPCApp(const CKelvorPCApp&) = delete;
    CKelvorPCApp& operator=(const CKelvorPCApp&) = delete;

    // --- Start-up and end ----------------------------------------------------------------
    //! Services start-up uses; tests point them at temporary files and scripted answers. Null
    //! keeps the defaults (the application profile, the Qt dialogs, the system clock).
    void SetServices(platform::Profile* profile, platform::Prompts* prompts,
                     platform::Clock* clock);
    platform::Profile& Profile() const;
    platform::Prompts& Prompts() const;
    platform::Clock& Clock() const;
    //! Starts the program: language, recent files, templates, main frame, folders, then the
    //! command line (`args` without the program name: empty opens the first, empty chart
    //! window). False when start-up fails and the program should end.
    bool InitInstance(const QStringList& args);
    //! Saves the recent-file list and frees the windows; returns the exit code.
    int ExitInstance(int code = 0);
    //! The main frame is closing: chart windows may close now.
    void OnFrameClosing();
    //! Before the program closes: the save prompt of every open document in turn (the chart's
    //! with its automatic save and index steps). From the first question on the chart windows
    //! hold their live soundings and auto-save back (CKelvorPCView::HoldDocumentWrites); a
    //! document changed after its turn all the same is asked again. True: every document was
    //! answered, and the hold stays, as the program is closing (ResumeDocumentWrites lifts it
    //! where it is not). False as soon as one is cancelled or its save fails; the documents not
    //! yet asked are then left as they are, and the held soundings go into the chart.
    bool SaveAllModified();
    //! Lifts the hold a successful SaveAllModified left, where the program goes on.
    void ResumeDocumentWrites();
    //! Before one child window closes: its document's save prompt; false keeps it open.
    bool QueryCloseChild(CMDIChildFrame* child);

    // --- What the main frame asks of the application -------------------------------------
    CChartLayer& HostChartLayer() override { return m_chartLayer; }
    CUILanguage& HostUILanguage() override { return m_uiLanguage; }
    platform::Prompts& HostPrompts() override { return Prompts(); }
    QString& HostFindText() override { return m_findText; }
    int SecondaryWindowCount() const override {
        return static_cast<int>(m_secondaryWindows.size());
    }
    void HostChildActivated(CMDIChildFrame* child) override { OnChildActivated(child); }
    void HostFrameClosing() override { OnFrameClosing(); }
    bool HostSaveAllModified() override { return SaveAllModified(); }
    bool HostQueryCloseChild(CMDIChildFrame* child) override { return QueryCloseChild(child); }
    void SetLook(int command) override { m_appLook = command; }
    void SetLookColours(uint32_t panel, uint32_t text, int image1, int image2) override {
        m_lookPanelColour = panel;
        m_lookTextColour = text;
        m_lookImage1 = image1;
        m_lookImage2 = image2;
    }

    // --- Commands ------------------------------------------------------------------------
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CmdUI& ui) override;
    //! File New: with the chart window active, the save prompt, then an empty chart in place;
    //! with another kind of window active, nothing.
    void OnFileNew();
    void OnFileOpen();
    void OnFileOpenEditOnly();
    void OnFileOpenSonar();
    //! Recent-file entry n (0 to 7).
    void OnOpenRecentFile(int n);
    void OnAppAbout();
    void OpenHelpTopic(int key);

    // --- Opening files -------------------------------------------------------------------
    //! Into the active chart window's document, or the chart window's when another kind of
    //! window is active.
    bool OpenChartInPlace(const QString& path) override;
    void OpenEditDocument(const QString& path) override;
    void OpenSonarDocument(const QString& path, bool firstOfGroup) override;
    //! F1 in a window that has no help of its own: the help viewer on its first topic.
    void OnHelp() override;
    //! TRUE when a window of at least one channel opened.
    bool OpenSonarRecording(const QString& datPath);
    void PrepareTabsForNewWindow();
    void DropTabsOfAFailedOpen();
    //! Opens `path` (empty: a new empty document) with a template; null for another index or
    //! when the document cannot be opened.
    CDocumentBase* OpenWithTemplate(int templateIndex, const QString& path);
    //! Files from the command line, the desktop and drag and drop, routed by extension: before
    //! start-up is done a chart data file alone (a new chart window), afterwards as File > Open
    //! routes its file (OpenAsFileOpenDoes).
    CDocumentBase* OpenDocumentFile(const QString& path);
    //! File > Open's routing of a chosen file: a chart into the one chart window (after the
    //! save prompt of its unsaved changes), a recording's channels or a channel file into
    //! sonar-lab windows, any other kind named in a message. A file that opened goes to the top
    //! of the recent files. The document opened or shown, else null.
    CDocumentBase* OpenAsFileOpenDoes(const QString& path);

    //! The document of the active child window (or the chart document without a frame).
    CDocumentBase* ActiveDocument() const;
    //! Called by the frame when a child window becomes active.
    void OnChildActivated(CMDIChildFrame* child);
    //! Number of open child windows of a template.
    int CountWindows(int templateIndex) const;
    //! Hands a file or web address to the desktop; tests replace it to record the calls.
    bool ShellOpen(const QString& target);
    std::function<bool(const QString&)> m_shellOpen;
    //! Sets each child window's caption from its document's title.
    void UpdateTitles();

private:
    struct Window;
    Window* FindWindow(const CMDIChildFrame* child) const;
    void RegisterSecondary(QObject* view);
    //! The window's caption follows its document's title from now on.
    void CaptionFollowsTitle(Window& window);
    CDocumentBase* OpenSonarChannel(const QString& path, bool firstOfGroup);
    //! The active chart document, else the chart window's (null before it exists).
    CKelvorPCDoc* ChartDocumentToOpenInto() const;
    //! Brings the window of a chart document to the front.
    void ShowChartWindowOf(const CKelvorPCDoc* doc);
    //! The window whose document holds the file at `path`, leaving out the document `except`;
    //! null when none does.
    Window* WindowHoldingFile(const QString& path, const CDocumentBase* except = nullptr) const;
    //! Before `path` opens in a window of the template `templateIndex` (or, in place, into the
    //! document `into`): the window that holds the file already, brought to the front, or null.
    //! One file in two windows would let either save over the other unasked, so a holder of
    //! another kind is named in a message that asks the user to save and close it first.
    Window* ShowWindowHoldingFile(const QString& path, int templateIndex,
                                  const CDocumentBase* into = nullptr);
    //! File Open and the recent list: a file of a kind they do not open is named in a message.
    void SayKindNotOpened(const QString& path);
    //! Which window other than `except`'s holds a file: the caption of its document, else empty.
    fileholder::Query HolderQuery(const CDocumentBase* except) const;
    //! Lets a document ask, before it saves, which other window holds the file it will write.
    void WatchFileHolders(CDocumentBase& doc);
    void AddToRecentFiles(const QString& path);
    void SaveRecentFiles();

    platform::Profile* m_profile = nullptr;
    platform::Prompts* m_prompts = nullptr;
    platform::Clock* m_clock = nullptr;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::vector<std::unique_ptr<Window>> m_windows;
};

//! The application object.
CKelvorPCApp& theApp();
