// The application shell in process: start-up into a real main frame (headless), its child
// windows, tab and toolbar modes, the relays into the chart window, and file routing.
#include "app/chart_test_files.h"
#include "app/chart_window_widget.h"
#include "app/file_routing.h"
#include "app/frame_layout.h"
#include "app/help_view_widget.h"
#include "app/kelvor_app.h"
#include "app/view_document.h"
#include "app/main_frame.h"
#include "app/registered_messages.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "sonar/sonar_lab_doc.h"
#include "sonar/sonar_lab_view_widget.h"
#include "view/sonar_lab_view.h"

#include "byte_writers.h"
#include "support/temp_dir.h"
#include "view/chart_view_widget.h"
#include "view/edit_view.h"
#include "view/edit_view_widget.h"
#include "view/kelvor_view.h"
#include "view/qt_view_services.h"
#include "view/view_commands.h"
#include "view/view_services.h"

#include <QApplication>
#include <QFile>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QDropEvent>
#include <QUrl>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>

using namespace frame;

QT_BEGIN_NAMESPACE
// Qt's own pieces that deliver a typed key as the window system does: the shortcut override
// first (QtGui exports it for its test library), then the key marked as coming from outside.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods,
                                               const QString& text = QString(),
                                               bool autorep = false, ushort count = 1);
class QSpontaneKeyEvent {
public:
    static void setSpontaneous(QEvent* ev) { ev->setSpontaneous(); }
};
QT_END_NAMESPACE

namespace {

//! Types `key` with `mods` into `widget` as a user would. False when a shortcut took the press
//! before the widget saw it (the release still goes to the widget, as on the desktop).
bool TypeKey(QWidget* widget, int key, Qt::KeyboardModifiers mods, const QString& text) {
    const bool taken = qt_sendShortcutOverrideEvent(widget, 0, key, mods, text);
    if (!taken) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QSpontaneKeyEvent::setSpontaneous(&press);
        QApplication::instance()->notify(widget, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QSpontaneKeyEvent::setSpontaneous(&release);
    QApplication::instance()->notify(widget, &release);
    return !taken;
}

//! A channel file of a few pings, which the sonar lab reads.
void WriteChannel(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::vector<synthetic::SonPing> pings(8);
    for (int i = 0; i < 8; ++i) {
        pings[size_t(i)].timeMs = 100 * i;
        pings[size_t(i)].northing = 7800000 + 2 * i;
        pings[size_t(i)].samples.assign(100, static_cast<uint8_t>(i));
    }
    const synthetic::Bytes bytes = synthetic::SonFile(synthetic::kSon67, pings);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

void WriteText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("program/data/Help");
        QDir(m_dir.path()).mkpath("userdata");
        platform::SetProgramFolder(m_dir.path() + "/program");
        platform::SetDataFolder(m_dir.path() + "/userdata");
        m_profile = std::make_unique<platform::Profile>(m_dir.file("profile.ini"));
        m_profile->WriteProfileInt(platform::kProgramSection, "InternalMapSizeCBox", 0);
        m_clock.SetTick(1000);
        CKelvorPCApp& app = theApp();
        app.SetServices(m_profile.get(), &m_prompts, &m_clock);
        app.m_dataFolder.clear();
        app.m_shellOpen = [this](const QString& target) {
            m_opened.push_back(target);
            return true;
        };
        CUILanguage& language = app.m_uiLanguage;
        uilang::LanguageEnvironment env;
        env.lang = "C";
        env.systemLocaleFile = m_dir.file("no-locale");
        language.SetEnvironment(env);
    }
    void TearDown() override {
        CKelvorPCApp& app = theApp();
        app.ExitInstance();
        app.SetServices(nullptr, nullptr, nullptr);
        app.m_shellOpen = nullptr;
        app.m_dataFolder.clear();
        app.m_findText.clear();
        platform::SetProgramFolder(QString());
        platform::SetDataFolder(QString());
    }

    bool Start(const QStringList& args = {}) {
        const bool ok = theApp().InitInstance(args);
        QApplication::processEvents();
        return ok;
    }
    CMainFrame& Frame() { return *theApp().m_pMainWnd; }
    void Pump() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // closed windows
        }
    }
    CMDIChildFrame* ChildOfKind(int kind, int nth = 0) {
        for (CMDIChildFrame* child : Frame().Children())
            if (child->Kind() == kind && nth-- == 0) return child;
        return nullptr;
    }
    QRgb StatusSpot() {
        Pump();
        const QImage image = Frame().grab().toImage();
        QWidget* pane = Frame().Pane(0);
        const QPoint spot = pane->mapTo(&Frame(), QPoint(pane->width() / 2, pane->height() / 2));
        return image.pixel(spot) & 0xFFFFFF;
    }
    QString WriteChart(const QString& name, int soundings) {
        const QString path = m_dir.file(name);
        testfiles::WriteMvd(path, testfiles::Soundings(soundings));
        return path;
    }

    testsupport::TempDir m_dir;
    std::unique_ptr<platform::Profile> m_profile;
    platform::ScriptedPrompts m_prompts;
    platform::ManualClock m_clock;
    QStringList m_opened;
};

} // namespace

TEST_F(ShellTest, StartUpShowsTheFrameWithItsPanesToolbarAndChartWindow) {
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    frame.resize(1200, 800);
    Pump();

    const QImage grab = frame.grab().toImage();
    ASSERT_FALSE(grab.isNull());
    EXPECT_TRUE(grab.save(m_dir.file("shell_startup_frame.png")));

    EXPECT_GE(frame.Pane(0)->width(), 50);
    EXPECT_GT(frame.Pane(0)->width(), 125); // it takes the space left
    EXPECT_EQ(frame.Pane(1)->width(), 65);
    EXPECT_EQ(frame.Pane(2)->width(), 280);
    EXPECT_EQ(frame.Pane(3)->width(), 100);
    EXPECT_EQ(frame.Pane(4)->width(), 125);
    EXPECT_EQ(frame.ProgressBar()->minimum(), 0);
    EXPECT_EQ(frame.ProgressBar()->maximum(), 100);
    frame.SetProgress(140);
    EXPECT_EQ(frame.ProgressBar()->value(), 100);
    frame.SetPaneText(4, "Gridding");
    EXPECT_EQ(frame.PaneText(4), "Gridding");

    EXPECT_EQ(frame.ToolbarMode(), kToolbarChart);
    EXPECT_EQ(frame.StandardToolbarIds(),
              ToolbarButtonsForMode(kToolbarChart, StandardToolbarButtons()));
    EXPECT_TRUE(frame.StandardToolbar()->isVisible());
    EXPECT_FALSE(frame.EditToolbar()->isVisible());
    EXPECT_TRUE(frame.windowTitle().startsWith("Selvang Marevo Pro"));
    ASSERT_EQ(frame.Children().size(), 1u);
    EXPECT_TRUE(frame.Children()[0]->windowTitle().startsWith("Main: "))
        << frame.Children()[0]->windowTitle().toStdString();
    EXPECT_TRUE(theApp().m_startupDone);
    EXPECT_EQ(frame.m_chartView, &dynamic_cast<ChartWindowWidget*>(frame.ChartWindow())->View());

    EXPECT_EQ(StatusSpot(), 0x535353u); // look 216
    frame.OnApplicationLook(215);
    EXPECT_EQ(StatusSpot(), 0xBFDBEBu);
    EXPECT_EQ(theApp().m_lookTextColour, 0x8B4215u);
    EXPECT_EQ(m_profile->GetProfileInt("Workspace", "ApplicationLook", 0), 215);
}

TEST_F(ShellTest, HelpWindowsWalkTheTabAndToolbarModes) {
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    theApp().OpenHelpTopic(help::kTopicHelp);
    Pump();
    // Two windows, two tabs.
    EXPECT_EQ(frame.TabMode(), kTabsOther);
    EXPECT_EQ(frame.ToolbarMode(), kToolbarHelp);
    EXPECT_EQ(frame.StandardToolbarIds(),
              (std::vector<int>{ID_NAV_BACK, ID_NAV_FORWARD, ID_HTML_PRINT, ID_FIND_LABEL,
                                ID_FIND_BOX, ID_FIND_NEXT, ID_MARK_ALL}));
    EXPECT_EQ(frame.FindBox()->width(), kFindBoxWidth);

    theApp().OpenHelpTopic(help::kTopicQuillox);
    Pump();
    EXPECT_EQ(frame.TabMode(), kTabsOther);
    EXPECT_EQ(theApp().m_secondaryWindows.size(), 2u);

    frame.FindBox()->setText("Marevo");
    frame.RouteCommand(ID_FIND_BOX); // the help window searches and remembers it
    frame.ActivateChild(ChildOfKind(kToolbarChart));
    Pump();
    EXPECT_EQ(frame.TabMode(), kTabsChart);
    std::vector<int> chart = StandardToolbarButtons();
    chart.resize(chart.size() - kSonarLabButtons - kHelpButtons);
    chart.erase(chart.begin() + 31);
    EXPECT_EQ(frame.StandardToolbarIds(), chart);

    frame.ActivateChild(ChildOfKind(kToolbarHelp, 1));
    Pump();
    EXPECT_EQ(frame.TabMode(), kTabsOther);
    frame.resize(1000, 600);
    Pump();
    EXPECT_TRUE(frame.grab().save(m_dir.file("shell_help_tabs_frame.png")));
    EXPECT_EQ(frame.FindBox()->text(), "Marevo");
    EXPECT_EQ(frame.StandardToolbarIds()[4], ID_FIND_BOX);

    // The chart window stays when asked to close.
    ChildOfKind(kToolbarChart)->parentWidget()->close();
    Pump();
    EXPECT_NE(ChildOfKind(kToolbarChart), nullptr);

    // Asking again for an open topic activates its window.
    theApp().OpenHelpTopic(help::kTopicHelp);
    Pump();
    EXPECT_EQ(theApp().m_secondaryWindows.size(), 2u);
    EXPECT_EQ(frame.ActiveChild(), ChildOfKind(kToolbarHelp, 0));

    // Closing one of the two help windows: its document goes with it, and the two windows left
    // keep their tabs.
    ChildOfKind(kToolbarHelp, 1)->parentWidget()->close();
    Pump();
    EXPECT_EQ(theApp().m_secondaryWindows.size(), 1u);
    EXPECT_EQ(theApp().CountWindows(CKelvorPCApp::kHtmlTemplate), 1);
    EXPECT_NE(frame.TabMode(), kTabsOff);
    frame.ActivateChild(ChildOfKind(kToolbarHelp));
    Pump();

    // File New in a help window does nothing.
    CKelvorPCDoc* chartDoc = theApp().m_chartDoc;
    chartDoc->m_soundings = testfiles::Soundings(3);
    chartDoc->SetModifiedFlag(true);
    const std::size_t shown = m_prompts.Messages().size();
    theApp().OnFileNew();
    EXPECT_EQ(chartDoc->m_soundings.GetSize(), 3);
    EXPECT_EQ(m_prompts.Messages().size(), shown); // no save prompt either
}

TEST_F(ShellTest, HelpFindWrapsMarksAllAndPdfTopicsGoToTheDesktop) {
    QFile page(m_dir.path() + "/program/data/Help/marevo_help.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><p>depth one</p><p>depth two</p></body></html>");
    page.close();
    ASSERT_TRUE(Start());
    theApp().m_uiLanguage.SetCurrentLanguage(0x407); // German, without translated guides
    theApp().OpenHelpTopic(help::kTopicGettingStarted);
    Pump();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(m_opened[0].endsWith("/data/Help/GS_guide.pdf")) << m_opened[0].toStdString();
    theApp().m_uiLanguage.SetCurrentLanguage(0x409);

    theApp().OpenHelpTopic(help::kTopicHelp);
    Pump();
    auto* view = dynamic_cast<CKelvorPCHtmlView*>(Frame().ActiveChild()->View());
    ASSERT_NE(view, nullptr);
    Frame().FindBox()->setText("DEPTH");
    Frame().RouteCommand(ID_FIND_BOX);
    const int first = view->textCursor().selectionStart();
    Frame().RouteCommand(ID_FIND_NEXT);
    const int second = view->textCursor().selectionStart();
    EXPECT_GT(second, first);
    Frame().RouteCommand(ID_FIND_NEXT);
    EXPECT_EQ(view->textCursor().selectionStart(), first); // wrapped
    EXPECT_TRUE(m_prompts.Messages().empty());

    Frame().RouteCommand(ID_MARK_ALL);
    Frame().RouteCommand(ID_FIND_BOX);
    EXPECT_EQ(view->HighlightCount(help::kHighlightId), 2);
    ASSERT_EQ(view->extraSelections().size(), 2);
    EXPECT_EQ(view->extraSelections()[0].format.background().color(), QColor(0, 0, 0x8B));
    Frame().RouteCommand(ID_MARK_ALL);
    EXPECT_TRUE(view->extraSelections().isEmpty());

    // A link to another page of the help folder stays in the window; a guide goes to the desktop.
    QFile other(m_dir.path() + "/program/data/Help/other.html");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("<html><body>other page</body></html>");
    other.close();
    emit view->anchorClicked(QUrl("other.html"));
    EXPECT_TRUE(view->toPlainText().contains("other page"));
    view->backward();
    EXPECT_TRUE(view->toPlainText().contains("depth one"));
    emit view->anchorClicked(QUrl("mv_shortcuts.pdf"));
    EXPECT_TRUE(m_opened.last().endsWith("/data/Help/mv_shortcuts.pdf"));

    Frame().FindBox()->setText("contour");
    Frame().RouteCommand(ID_FIND_BOX);
    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    EXPECT_EQ(m_prompts.Messages()[0].text, "Cannot find the string: 'contour'");
}

TEST_F(ShellTest, AGuideNoDesktopProgramOpensIsNamedInAMessage) {
    QFile page(m_dir.path() + "/program/data/Help/marevo_help.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><body><a href=\"mv_shortcuts.pdf\">keys</a></body></html>");
    page.close();
    ASSERT_TRUE(Start());
    theApp().m_shellOpen = [this](const QString& target) {
        m_opened.push_back(target);
        return false; // a desktop without a PDF viewer
    };

    theApp().OpenHelpTopic(help::kTopicGettingStarted);
    Pump();
    ASSERT_EQ(m_opened.size(), 1);
    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    EXPECT_TRUE(m_prompts.Messages()[0].text.contains(QDir::toNativeSeparators(m_opened[0])))
        << m_prompts.Messages()[0].text.toStdString();
    auto* guide = dynamic_cast<CKelvorPCHtmlView*>(Frame().ActiveChild()->View());
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->toPlainText().contains(m_opened[0])); // the link stays in the window

    // A guide linked from a help page is reported alike; a web address is left to the desktop.
    theApp().OpenHelpTopic(help::kTopicHelp);
    Pump();
    auto* help = dynamic_cast<CKelvorPCHtmlView*>(Frame().ActiveChild()->View());
    ASSERT_NE(help, nullptr);
    emit help->anchorClicked(QUrl("mv_shortcuts.pdf"));
    ASSERT_EQ(m_prompts.Messages().size(), 2u);
    EXPECT_TRUE(m_prompts.Messages()[1].text.contains(
        QDir::toNativeSeparators(m_dir.path() + "/program/data/Help/mv_shortcuts.pdf")));
    emit help->anchorClicked(QUrl("https://www.example.org/"));
    EXPECT_EQ(m_opened.last(), "https://www.example.org/");
    EXPECT_EQ(m_prompts.Messages().size(), 2u);
}

// The menu commands the Getting Started guides name (**Menu > Command**, as a user reads them
// in the menus) are there, so that a guide does not send its reader to a command that was
// renamed or moved. Each guide is held against the menus of the interface in its language.
TEST_F(ShellTest, EveryMenuCommandTheGuidesNameIsInTheMenus) {
    ASSERT_TRUE(
        QFile::copy(MAREVO_BUILD_DIR "/MarevoDEU.qm", m_dir.path() + "/program/MarevoDEU.qm"));
    struct GuideCase {
        const char* source;
        uilang::LangId language;
    };
    bool first = true;
    for (const GuideCase& guideCase :
         {GuideCase{"getting_started.md", 0x409}, GuideCase{"getting_started_de.md", 0x407}}) {
        SCOPED_TRACE(guideCase.source);
        if (!first) theApp().ExitInstance();
        first = false;
        m_profile->WriteProfileInt(platform::kProgramSection, "LanguageId", guideCase.language);
        ASSERT_TRUE(Start());
        ASSERT_EQ(theApp().m_uiLanguage.GetLanguageId(), guideCase.language);

        QFile file(QStringLiteral(MAREVO_SOURCE_DIR "/resources/guide/") + guideCase.source);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString guide = QString::fromUtf8(file.readAll());
        // What the reader sees of a menu text: no mnemonic (the shortcut is not in the text).
        auto shown = [](const QAction* action) { return action->text().remove(QLatin1Char('&')); };
        const QRegularExpression bold(QStringLiteral("\\*\\*([^*]+ > [^*]+)\\*\\*"));
        bool any = false;
        for (auto it = bold.globalMatch(guide); it.hasNext();) {
            any = true;
            const QString path = it.next().captured(1).simplified();
            QList<QAction*> level = Frame().menuBar()->actions();
            bool found = true;
            for (const QString& step : path.split(QStringLiteral(" > "))) {
                const auto action = std::find_if(level.begin(), level.end(),
                                                 [&](QAction* a) { return shown(a) == step; });
                found = action != level.end();
                if (!found) break;
                level = (*action)->menu() ? (*action)->menu()->actions() : QList<QAction*>();
            }
            EXPECT_TRUE(found) << path.toStdString();
        }
        EXPECT_TRUE(any) << "the guide names its commands as **Menu > Command**";
    }
    // The tests after this one start from the built-in language.
    theApp().m_uiLanguage.SetCurrentLanguage(0x409);
    EXPECT_TRUE(theApp().m_uiLanguage.TryLanguage());
}

TEST_F(ShellTest, RelaysReachTheChartWindowOnlyWithinTheEditPointWindow) {
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    auto* chart = dynamic_cast<ChartWindowWidget*>(frame.ChartWindow());
    ASSERT_NE(chart, nullptr);
    const uint32_t created = frame.CreationTick();
    platform::PostMessage(&frame, UWM_KVR_SETEDITPT, created, 5);
    platform::PostMessage(&frame, UWM_KVR_SETEDITPT, created + 5000, 6);
    platform::PostMessage(&frame, UWM_KVR_SETEDITPT, created + 4999, 7);
    platform::PostMessage(&frame, UWM_KVR_GPSDATA, 0, 0);
    Pump();
    EXPECT_EQ(chart->m_received[UWM_KVR_SETEDITPT], 1);
    EXPECT_EQ(chart->View().m_pendingEditIndex, 7);
    EXPECT_EQ(chart->m_received[UWM_KVR_GPSDATA], 1);

    // Card watch on and off: both set the chart view's timer 4.
    auto* services = dynamic_cast<QtViewServices*>(&chart->View().Services());
    ASSERT_NE(services, nullptr);
    services->KillTimer(4);
    platform::PostMessage(&frame, UWM_KVR_SDMONITOR_ONOFF, 1, 0);
    Pump();
    EXPECT_NE(theApp().m_chartLayer.m_cardMonitor.m_notifyId, 0u);
    EXPECT_TRUE(services->IsTimerLive(4));
    services->KillTimer(4);
    platform::PostMessage(&frame, UWM_KVR_SDMONITOR_ONOFF, 0, 0);
    Pump();
    EXPECT_EQ(theApp().m_chartLayer.m_cardMonitor.m_notifyId, 0u);
    EXPECT_TRUE(services->IsTimerLive(4));
    services->KillTimer(4);

    // The sonar sync reaches every sonar-lab window.
    const QString dat = m_dir.file("REC0001.DAT");
    WriteChannel(m_dir.file("REC0001/B001.SON"));
    theApp().OpenSonarRecording(dat);
    platform::PostMessage(&frame, UWM_KVR_SLAB_DRAW_SYNC, 12, 34);
    Pump();
    auto* sonar = dynamic_cast<SonarLabViewWidget*>(ChildOfKind(kToolbarSonarLab)->View());
    ASSERT_NE(sonar, nullptr);
    EXPECT_EQ(sonar->m_received[UWM_KVR_SLAB_DRAW_SYNC_VIEW], 1);
    EXPECT_TRUE(sonar->View().m_lab.HasData());
}

TEST_F(ShellTest, RecordingsOpenTheirChannelsAndDroppedChartsOpenNewChartWindows) {
    ASSERT_TRUE(Start());
    const QString dat = m_dir.file("REC0002.DAT");
    WriteChannel(m_dir.file("REC0002/b001.son"));
    WriteChannel(m_dir.file("REC0002/B00PV.SON"));
    theApp().OpenSonarRecording(dat);
    Pump();
    auto* first = ChildOfKind(kToolbarSonarLab, 0);
    auto* second = ChildOfKind(kToolbarSonarLab, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->windowTitle().compare("Sonar: REC0002/b001.son", Qt::CaseInsensitive) == 0)
        << first->windowTitle().toStdString();
    EXPECT_TRUE(dynamic_cast<SonarLabViewWidget*>(first->View())->View().m_firstOfGroup);
    EXPECT_FALSE(dynamic_cast<SonarLabViewWidget*>(second->View())->View().m_firstOfGroup);
    EXPECT_EQ(second->windowTitle(), "Sonar: REC0002/B00PV.SON");
    EXPECT_EQ(Frame().TabGroupCount(), 2);
    // Moving both channels back to the chart's group leaves one group.
    Frame().MoveToTabGroup(false);
    EXPECT_EQ(Frame().TabGroupCount(), 2);
    Frame().ActivateChild(first);
    Frame().MoveToTabGroup(false);
    EXPECT_EQ(Frame().TabGroupCount(), 1);
    EXPECT_EQ(Frame().Children().size(), 3u);

    const QString both = m_dir.file("REC0003.DAT");
    WriteChannel(m_dir.file("REC0003/B004.SON"));
    WriteChannel(m_dir.file("REC0003/B00PV.SON"));
    EXPECT_EQ(routing::RecordingChannels(both).size(), 1u);
    EXPECT_TRUE(routing::RecordingChannels(both)[0].path.endsWith("B004.SON"));

    theApp().OpenSonarRecording(m_dir.file("NONE.DAT"));
    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    EXPECT_EQ(m_prompts.Messages()[0].text, "Could not find 2D or PV channels in this recording.");

    EXPECT_EQ(theApp().CountWindows(CKelvorPCApp::kChartTemplate), 1);
    ASSERT_NE(theApp().OpenDocumentFile(WriteChart("dropped.mvd", 4)), nullptr);
    EXPECT_EQ(theApp().CountWindows(CKelvorPCApp::kChartTemplate), 2);
    EXPECT_EQ(theApp().OpenDocumentFile(WriteChart("mixed.Mvd", 4)), nullptr);
    EXPECT_EQ(routing::KindOfPath("a.SON"), routing::FileKind::Channel);
    EXPECT_EQ(routing::KindOfPath("a.Dat"), routing::FileKind::Other);
}

TEST_F(ShellTest, SonarLabWindowsOpenTheirFilesAndAnnounceTheirMovesThroughTheFrame) {
    ASSERT_TRUE(Start());
    std::vector<synthetic::SonPing> pings(80);
    for (int i = 0; i < 80; ++i) {
        pings[size_t(i)].timeMs = 100 * i;
        pings[size_t(i)].northing = 7800000 + 2 * i;
        pings[size_t(i)].samples.assign(200, static_cast<uint8_t>(i));
    }
    const synthetic::Bytes bytes = synthetic::SonFile(synthetic::kSon67, pings);
    for (const char* name : {"REC0005/B000.SON", "REC0005/B001.SON"}) {
        QDir().mkpath(m_dir.file("REC0005"));
        QFile file(m_dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    m_prompts.QueuePath(m_dir.file("REC0005.DAT"));
    theApp().OnFileOpenSonar(); // 730
    Pump();
    auto* first = dynamic_cast<SonarLabViewWidget*>(ChildOfKind(kToolbarSonarLab, 0)->View());
    auto* second = dynamic_cast<SonarLabViewWidget*>(ChildOfKind(kToolbarSonarLab, 1)->View());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->View().m_lab.m_pingCount, 80);
    EXPECT_EQ(second->View().m_lab.m_pingCount, 80);
    EXPECT_EQ(first->View().GetDocument().UndoCount(), 1);
    EXPECT_EQ(ChildOfKind(kToolbarSonarLab, 0)->windowTitle(), "Sonar: REC0005/B000.SON");
    // Never on the recent-file list from this command.
    EXPECT_EQ(m_profile->GetProfileString("Recent File List", "File1", ""), "");

    // A paint that moved the window goes to the frame, which relays it to every sonar-lab view.
    // A tab behind the active one may never have been laid out: 20 ping columns.
    first->View().OnSize(20 + (first->View().m_lab.MiniMapShown() ? 200 : 40), 100);
    const int earlier = second->m_received[UWM_KVR_SLAB_DRAW_SYNC_VIEW];
    first->View().RenderClientImage();
    Pump();
    EXPECT_EQ(second->m_received[UWM_KVR_SLAB_DRAW_SYNC_VIEW], earlier); // not moved
    for (int page = 1; page <= 2; ++page) {
        first->View().m_lab.PageScroll(true);
        first->View().RenderClientImage();
        Pump();
        EXPECT_EQ(second->m_received[UWM_KVR_SLAB_DRAW_SYNC_VIEW], earlier + page);
    }

    // While a sonar-lab tab is active the frame's commands reach it.
    Frame().ActivateChild(ChildOfKind(kToolbarSonarLab, 1));
    Pump();
    const std::vector<double> before = [&] {
        std::vector<double> d;
        for (const CKvrData& p : second->View().m_lab.m_pings) d.push_back(p.aux1);
        return d;
    }();
    Frame().UpdateCommandUI();
    ASSERT_TRUE(Frame().Action(741)->isEnabled());
    Frame().Action(741)->trigger();
    EXPECT_EQ(second->View().GetDocument().UndoCount(), 2);
    Frame().UpdateCommandUI();
    EXPECT_TRUE(Frame().Action(ID_EDIT_UNDO)->isEnabled());
    EXPECT_TRUE(Frame().Action(738)->isChecked()); // Show Original Depth
    Frame().Action(ID_EDIT_UNDO)->trigger();
    std::vector<double> after;
    for (const CKvrData& p : second->View().m_lab.m_pings) after.push_back(p.aux1);
    EXPECT_EQ(after, before);
}

TEST(ShippedTranslation, GermanTextsOfTheShell) {
    CUILanguage language(QStringLiteral(MAREVO_BUILD_DIR "/"), "Marevo", false);
    language.ListLanguages();
    ASSERT_EQ(language.Languages(), (std::vector<uilang::LangId>{0x409, 0x407}));
    language.SetCurrentLanguage(0x407);
    ASSERT_TRUE(language.TryLanguage());
    EXPECT_EQ(language.Translate("Please restart Marevo to change language"),
              QString::fromUtf8("Bitte starten Sie Marevo neu, um die Sprache zu wechseln"));
    EXPECT_EQ(language.Translate("&File"), "&Datei");
}

TEST_F(ShellTest, FileCommandsOpenThroughTheChoosersAndRememberTheFiles) {
    ASSERT_TRUE(Start());
    const QString dat = m_dir.file("REC0004.DAT");
    WriteChannel(m_dir.file("REC0004/B000.SON"));
    m_prompts.QueuePath(dat);
    theApp().OnFileOpen();
    Pump();
    EXPECT_NE(ChildOfKind(kToolbarSonarLab), nullptr);
    EXPECT_EQ(m_profile->GetProfileInt(platform::kProgramSection, "OpenFileType", -1), 1);
    EXPECT_EQ(m_profile->GetProfileString("Recent File List", "File1", ""), dat);

    const QString chart = WriteChart("edit.mvd", 6);
    m_prompts.QueuePath(chart);
    // The chart view hands its pending edit point to the new tab once.
    ASSERT_NE(Frame().ChartView(), nullptr);
    Frame().ChartView()->m_pendingEditRecord = 3;
    theApp().OnFileOpenEditOnly();
    Pump();
    CMDIChildFrame* edit = ChildOfKind(kToolbarEdit);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), "Edit: edit.mvd");
    EXPECT_EQ(Frame().ToolbarMode(), kToolbarEdit);
    EXPECT_TRUE(Frame().EditToolbar()->isVisible());
    EXPECT_EQ(m_profile->GetProfileString("Recent File List", "File1", ""), chart);

    auto* editView = dynamic_cast<EditViewWidget*>(edit->View());
    ASSERT_NE(editView, nullptr);
    EXPECT_EQ(editView->View().m_editIndex, 3);
    EXPECT_EQ(Frame().ChartView()->m_pendingEditRecord, -1);
    EXPECT_EQ(theApp().m_editViews, std::vector<CKelvorPCEditView*>{&editView->View()});

    // The edit point request goes to the active view, here the edit-only window.
    platform::PostMessage(&Frame(), UWM_KVR_SETEDITPT, Frame().CreationTick() + 10, 4);
    Pump();
    EXPECT_EQ(editView->m_received[UWM_KVR_SETEDITPT], 1);

    // File Open with the edit-only window active does nothing; with the chart it re-opens
    // the chart in place.
    theApp().OnFileOpen();
    EXPECT_TRUE(m_prompts.ChooserTitles().size() == 2u);
    Frame().ActivateChild(ChildOfKind(kToolbarChart));
    Pump();
    m_prompts.QueuePath(chart);
    theApp().OnFileOpen();
    EXPECT_EQ(theApp().m_chartDoc->m_soundings.GetSize(), 6);
    EXPECT_EQ(ChildOfKind(kToolbarChart)->windowTitle(), "Main: edit.mvd");
    EXPECT_EQ(theApp().CountWindows(CKelvorPCApp::kChartTemplate), 1);
}

TEST_F(ShellTest, CommandLineOpensAChartButARecordingEndsStartUp) {
    EXPECT_FALSE(Start({m_dir.file("REC.DAT")}));
    EXPECT_EQ(theApp().m_pMainWnd, nullptr);
    EXPECT_FALSE(Start({m_dir.file("missing.mvd")}));

    ASSERT_TRUE(Start({WriteChart("start.mvd", 3)}));
    EXPECT_EQ(theApp().m_chartDoc->m_soundings.GetSize(), 3);
    EXPECT_EQ(ChildOfKind(kToolbarChart)->windowTitle(), "Main: start.mvd");
}

TEST_F(ShellTest, RecentChartAsksToSaveTheModifiedChartFirst) {
    const QString path = WriteChart("recent.mvd", 5);
    m_profile->WriteProfileString("Recent File List", "File1", path);
    ASSERT_TRUE(Start());
    CKelvorPCDoc* doc = theApp().m_chartDoc;
    doc->m_soundings = testfiles::Soundings(2);
    doc->SetModifiedFlag(true);

    m_prompts.QueueAnswer(platform::IDCANCEL);
    theApp().OnOpenRecentFile(0);
    EXPECT_EQ(doc->m_soundings.GetSize(), 2); // cancelled: the unsaved soundings stay
    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    EXPECT_EQ(theApp().m_recentFiles.At(0), path);

    m_prompts.QueueAnswer(platform::IDNO);
    theApp().OnOpenRecentFile(0);
    EXPECT_EQ(doc->m_soundings.GetSize(), 5);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(m_profile->GetProfileString("Recent File List", "File1", ""), path);

    // A recent chart that no longer opens leaves the list.
    QFile::remove(path);
    theApp().OnOpenRecentFile(0);
    EXPECT_TRUE(theApp().m_recentFiles.Files().isEmpty());
}

TEST_F(ShellTest, ALanguageChangeDiscardsTheSavedLayoutOnce) {
    m_profile->WriteProfileInt(platform::kProgramSection, "LanguageIdPrev", 0x407);
    m_profile->WriteProfileString("Workspace", "Layout", "old");
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_profile->GetProfileString("Workspace", "Layout", "x"), "");
    theApp().ExitInstance();
    m_profile->WriteProfileString("Workspace", "Layout", "kept");
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_profile->GetProfileString("Workspace", "Layout", "x"), "kept");
}

TEST_F(ShellTest, ChartCommandsHaveActionsRoutedToTheChartView) {
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    Pump();
    CKelvorPCView& view = dynamic_cast<ChartWindowWidget*>(frame.ChartWindow())->View();

    // Every command of the table has an action; the ones that can be ticked are checkable.
    for (const viewcmd::Command& command : viewcmd::Commands()) {
        QAction* action = frame.Action(command.id);
        EXPECT_EQ(action->data().toInt(), command.id);
        if (command.flags & viewcmd::kTicks) {
            EXPECT_TRUE(action->isCheckable()) << command.id;
        }
    }
    // Import/Convert stays on the File menu, the display commands have a menu of their own.
    QMenu* fileMenu = nullptr;
    QMenu* displayMenu = nullptr;
    for (QAction* top : frame.menuBar()->actions()) {
        if (top->text() == "&File") fileMenu = top->menu();
        if (top->text() == "&Display") displayMenu = top->menu();
    }
    ASSERT_NE(fileMenu, nullptr);
    ASSERT_NE(displayMenu, nullptr);
    EXPECT_TRUE(fileMenu->actions().contains(frame.Action(575)));
    EXPECT_TRUE(displayMenu->actions().contains(frame.Action(609)));

    view.m_showGrid = 1;
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.Action(609)->isChecked());
    EXPECT_TRUE(frame.Action(575)->isEnabled());
    EXPECT_FALSE(frame.Action(555)->isEnabled());   // no chart, and Create Map not built here
    EXPECT_FALSE(frame.Action(57603)->isEnabled()); // no origin, no data

    frame.Action(609)->trigger();
    EXPECT_EQ(view.m_showGrid, 0);
    frame.UpdateCommandUI();
    EXPECT_FALSE(frame.Action(609)->isChecked());
    EXPECT_TRUE(frame.RouteCommand(555)); // taken by the view, and nothing happens
}

TEST_F(ShellTest, CtrlWReachesTheFocusedChartAndOpensTheWaypointManager) {
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    frame.show();
    frame.activateWindow();
    Pump();
    ASSERT_NE(frame.ChartWindow(), nullptr);
    auto* viewWidget = frame.ChartWindow()->findChild<ChartViewWidget*>();
    ASSERT_NE(viewWidget, nullptr);
    // A second window, so the MDI windows' own Close shortcuts are more than one.
    theApp().OpenHelpTopic(help::kTopicHelp);
    Pump();
    frame.ActivateChild(ChildOfKind(kToolbarChart));
    viewWidget->setFocus();
    Pump();

    int runs = 0;
    theApp().m_waypoints.m_managerRunner = [&](CWaypoints&, WaypointManagerHost&) { ++runs; };
    EXPECT_TRUE(TypeKey(viewWidget, Qt::Key_W, Qt::ControlModifier, QStringLiteral("\x17")));
    theApp().m_waypoints.m_managerRunner = nullptr;
    EXPECT_EQ(runs, 1);
    EXPECT_NE(ChildOfKind(kToolbarChart), nullptr);
    EXPECT_NE(ChildOfKind(kToolbarHelp), nullptr); // nothing closed
}

TEST_F(ShellTest, TheFileMenuShowsOneExitAndBothExitCommandsCloseTheFrame) {
    for (int id : {static_cast<int>(ID_APP_EXIT), viewcmd::kExit}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(Start());
        CMainFrame& frame = Frame();
        frame.show();
        Pump();
        QMenu* fileMenu = nullptr;
        for (QAction* top : frame.menuBar()->actions())
            if (top->text() == "&File") fileMenu = top->menu();
        ASSERT_NE(fileMenu, nullptr);
        QStringList exits;
        for (QAction* action : fileMenu->actions())
            if (QString(action->text()).remove('&') == "Exit") exits << action->text();
        EXPECT_EQ(exits.size(), 1) << exits.join(", ").toStdString();

        EXPECT_TRUE(frame.RouteCommand(id));
        Pump();
        EXPECT_FALSE(frame.isVisible());
        theApp().ExitInstance();
    }
}

TEST_F(ShellTest, EveryWayOfOpeningAChartPutsItAtTheTopOfTheRecentFiles) {
    const QString started = WriteChart("started.mvd", 3);
    const QString opened = WriteChart("opened.mvd", 4);
    const QString dropped = WriteChart("dropped.mvd", 5);
    ASSERT_TRUE(Start({started})); // the command line, as tools/run opens the sample
    CMainFrame& frame = Frame();
    auto recentShown = [&](int n) {
        QAction* action = frame.Action(ID_FILE_MRU_FIRST + n);
        return action->isVisible() ? action->text() : QString();
    };
    auto expectFirst = [&](const QString& path, const char* how) {
        SCOPED_TRACE(how);
        EXPECT_EQ(theApp().m_recentFiles.At(0).toStdString(), path.toStdString());
        EXPECT_EQ(recentShown(0).toStdString(), ("&1 " + path).toStdString());
    };
    expectFirst(started, "command line");

    m_prompts.QueuePath(opened);
    theApp().OnFileOpen();
    Pump();
    expectFirst(opened, "File Open");
    EXPECT_EQ(m_profile->GetProfileString("Recent File List", "File1", ""), opened);

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(dropped)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    Pump();
    expectFirst(dropped, "drag and drop");
    EXPECT_EQ(recentShown(1).toStdString(), ("&2 " + opened).toStdString());
    EXPECT_EQ(recentShown(2).toStdString(), ("&3 " + started).toStdString());

    theApp().ExitInstance(); // the list is kept for the next start
    EXPECT_EQ(m_profile->GetProfileString("Recent File List", "File1", "").toStdString(),
              dropped.toStdString());
    EXPECT_EQ(m_profile->GetProfileString("Recent File List", "File3", "").toStdString(),
              started.toStdString());
}

TEST_F(ShellTest, AFileThatCannotBeReadSaysSoOpensNoWindowAndStaysOffTheRecentFiles) {
    ASSERT_TRUE(Start());
    const QByteArray junk = "This is no file of the program's.\n";
    WriteText(m_dir.file("junk.mvd"), junk);
    WriteText(m_dir.file("junk.son"), junk);
    WriteText(m_dir.file("REC0007.DAT"), junk); // no channel files beside it
    WriteText(m_dir.file("REC0008.DAT"), junk);
    WriteText(m_dir.file("REC0008/B001.SON"), junk); // a channel, but not readable
    const QString kept = WriteChart("kept.mvd", 3);
    enum Way { kFileOpen, kOpenEditOnly, kOpenSonar, kRecent };
    const struct {
        const char* name;
        Way way;
        const char* file;
    } cases[] = {
        {"File Open, chart", kFileOpen, "junk.mvd"},
        {"File Open, channel", kFileOpen, "junk.son"},
        {"File Open, recording without channels", kFileOpen, "REC0007.DAT"},
        {"File Open, recording of an unreadable channel", kFileOpen, "REC0008.DAT"},
        {"File Open, missing chart", kFileOpen, "missing.mvd"},
        {"Open (Edit Only Tab)", kOpenEditOnly, "junk.mvd"},
        {"Open (Sonar), channel", kOpenSonar, "junk.son"},
        {"Open (Sonar), recording without channels", kOpenSonar, "REC0007.DAT"},
        {"Open (Sonar), recording of an unreadable channel", kOpenSonar, "REC0008.DAT"},
        {"recent list, chart", kRecent, "junk.mvd"},
        {"recent list, channel", kRecent, "junk.son"},
        {"recent list, recording", kRecent, "REC0008.DAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.file(c.file);
        theApp().m_recentFiles.Add(kept);
        if (c.way == kRecent) theApp().m_recentFiles.Add(path);
        const std::size_t windows = Frame().Children().size();
        const std::size_t said = m_prompts.Messages().size();
        switch (c.way) {
        case kFileOpen:
            m_prompts.QueuePath(path);
            theApp().OnFileOpen();
            break;
        case kOpenEditOnly:
            m_prompts.QueuePath(path);
            theApp().OnFileOpenEditOnly();
            break;
        case kOpenSonar:
            m_prompts.QueuePath(path);
            theApp().OnFileOpenSonar();
            break;
        case kRecent:
            theApp().OnOpenRecentFile(0);
            break;
        }
        Pump();
        EXPECT_EQ(Frame().Children().size(), windows);
        EXPECT_EQ(Frame().TabMode(), kTabsOff); // no tab strip left for the window not opened
        EXPECT_GT(m_prompts.Messages().size(), said);
        EXPECT_EQ(theApp().m_recentFiles.At(0), kept);
        EXPECT_FALSE(theApp().m_recentFiles.Files().contains(path));
        EXPECT_EQ(theApp().m_chartDoc->GetPathName(), QString());
    }
}
