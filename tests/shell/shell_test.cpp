// The application shell in process: start-up into a real main frame (headless), its child
// windows, tab and toolbar modes, the relays into the chart window, and file routing.
#include "acquire/nmea_com_set.h"
#include "acquire/shift_data_dialog.h"
#include "app/chart_test_files.h"
#include "app/chart_window_widget.h"
#include "app/file_routing.h"
#include "app/frame_layout.h"
#include "app/help_view_widget.h"
#include "app/kelvor_app.h"
#include "app/kelvor_edit_doc.h"
#include "app/view_document.h"
#include "app/main_frame.h"
#include "app/registered_messages.h"
#include "app/ui_language.h"
#include "platform/clock.h"
#include "platform/file_handle.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/qt_prompts.h"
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

#include <QAbstractButton>
#include <cerrno>
#include <QMessageBox>
#include <QApplication>
#include <QTranslator>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QDropEvent>
#include <QUrl>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QRegularExpression>
#include <QStatusBar>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <map>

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

//! A channel file of a few pings, which the sonar lab reads; `cut` bytes short of its end.
void WriteChannel(const QString& path, int count = 8, int cut = 0) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::vector<synthetic::SonPing> pings(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        pings[size_t(i)].timeMs = 100 * i;
        pings[size_t(i)].northing = 7800000 + 2 * i;
        pings[size_t(i)].samples.assign(100, static_cast<uint8_t>(i));
    }
    const synthetic::Bytes bytes = synthetic::SonFile(synthetic::kSon67, pings);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()) - cut);
}

//! Sends `event` to `widget` as the window system delivers it: through the application's event
//! filters.
void Deliver(QWidget* widget, QEvent& event) {
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(widget, &event);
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
    //! Drags a file onto the frame and drops it there.
    void DropFile(const QString& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &drop);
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

// A menu item's status tip takes the first pane's place only: the other panes and the progress
// bar stay in view. While the first pane says what a long command does and how to stop it
// (the opening of a channel, the sonar lab's long commands), no tip hides it.
TEST_F(ShellTest, TheProgressAndALongCommandsWordsStayInViewWhateverThePointerRestsOn) {
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    frame.show();
    Pump();
    QAction* open = frame.Action(ID_FILE_OPEN);
    ASSERT_FALSE(open->statusTip().isEmpty());
    const auto allInView = [&frame] {
        for (int i = 1; i < 5; ++i)
            if (!frame.Pane(i)->isVisible()) return false;
        return true;
    };
    open->showStatusText(frame.menuBar()); // the pointer on File > Open
    EXPECT_EQ(frame.statusBar()->currentMessage(), open->statusTip());
    EXPECT_TRUE(allInView());
    EXPECT_TRUE(frame.ProgressBar()->isVisible());

    const QString hint = "Working through the channel; Esc stops it and changes nothing.";
    frame.SetPaneText(0, hint); // a command starts while the tip is up
    frame.SetProgress(40);
    EXPECT_TRUE(frame.statusBar()->currentMessage().isEmpty());
    open->showStatusText(frame.menuBar());
    EXPECT_TRUE(frame.statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(frame.Pane(0)->isVisible());
    EXPECT_EQ(frame.PaneText(0), hint);
    EXPECT_TRUE(allInView());
    EXPECT_TRUE(frame.ProgressBar()->isVisible());
    EXPECT_EQ(frame.ProgressBar()->value(), 40);

    frame.SetPaneText(0, QString()); // it ended: the tips come back
    frame.SetProgress(0);
    open->showStatusText(frame.menuBar());
    EXPECT_EQ(frame.statusBar()->currentMessage(), open->statusTip());
}

// A profile file that cannot be written (its folder a plain file) loses every setting changed:
// the program says so once, after the command that wrote the first of them, naming the file and
// why, and not again for the later ones.
TEST_F(ShellTest, ASettingThatCannotBeSavedIsToldOnce) {
    QFile blocker(m_dir.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = m_dir.file("blocker/Marevo.ini");
    m_profile = std::make_unique<platform::Profile>(path);
    theApp().SetServices(m_profile.get(), &m_prompts, &m_clock);
    ASSERT_TRUE(Start());
    Frame().OnApplicationLook(215);
    Frame().OnApplicationLook(216);
    Pump();
    QStringList told;
    for (const auto& shown : m_prompts.Messages())
        if (shown.text.contains(path)) told << shown.text;
    ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(told[0].contains(platform::ErrnoString(ENOTDIR))) << told[0].toStdString();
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

namespace {

//! What the reader sees of a menu text: no mnemonic (the shortcut is not in the text).
QString ShownText(const QAction* action) {
    return action->text().remove(QLatin1Char('&'));
}

//! The items of a menu level; a menu the frame fills when it opens is filled first.
QList<QAction*> MenuItems(QMenu* menu) {
    emit menu->aboutToShow();
    return menu->actions();
}

//! The positions of the items along `steps` (shown texts) in the frame's menus; empty when a
//! step is not there.
std::vector<int> MenuPositions(QMenuBar* bar, const QStringList& steps) {
    QList<QAction*> level = bar->actions();
    std::vector<int> path;
    for (const QString& step : steps) {
        int at = -1;
        for (int i = 0; i < level.size() && at < 0; ++i)
            if (!level[i]->isSeparator() && ShownText(level[i]) == step) at = i;
        if (at < 0) return {};
        path.push_back(at);
        level = level[at]->menu() ? MenuItems(level[at]->menu()) : QList<QAction*>();
    }
    return path;
}

//! The shown path of the items at `path`, " > " between the steps.
QString MenuPathAt(QMenuBar* bar, const std::vector<int>& path) {
    QList<QAction*> level = bar->actions();
    QStringList texts;
    for (int at : path) {
        if (at >= level.size()) return QString();
        texts << ShownText(level[at]);
        level = level[at]->menu() ? MenuItems(level[at]->menu()) : QList<QAction*>();
    }
    return texts.join(QStringLiteral(" > "));
}

QString ReadSource(const QString& name) {
    QFile file(QStringLiteral(MAREVO_SOURCE_DIR "/resources/guide/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

//! The text a reader gets of a built help file: a PDF through pdftotext, a page as plain text.
QString BuiltText(const QString& helpFile) {
    const QString path = QStringLiteral(MAREVO_BUILD_DIR "/data/Help/") + helpFile;
    if (helpFile.endsWith(QLatin1String(".html"))) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return QString();
        QTextDocument page;
        page.setHtml(QString::fromUtf8(file.readAll()));
        return page.toPlainText().normalized(QString::NormalizationForm_KC).simplified();
    }
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return QString();
    // Without the page numbers at the pages' feet, so that a text broken over a page is whole.
    return QString::fromUtf8(process.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .remove(QRegularExpression(QStringLiteral("^\\s*\\d+\\s*$"),
                                   QRegularExpression::MultilineOption))
        .simplified();
}

//! `text` without spaces and hyphens: where a line breaks after a hyphen, pdftotext drops it.
QString Squeezed(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("[\\s-]")));
}

} // namespace

// The menu commands the guides and the help page name are there, so that a guide does not send
// its reader to a command that was renamed or moved. The sources mark them as [[Menu > Command]]
// in the menus' English texts, in every language: each is in the English menus, and the built
// file of a language shows the path as the menus of that language show it.
TEST_F(ShellTest, EveryMenuCommandTheGuidesNameIsInTheMenus) {
    ASSERT_TRUE(
        QFile::copy(MAREVO_BUILD_DIR "/MarevoDEU.qm", m_dir.path() + "/program/MarevoDEU.qm"));
    struct MarkedSource {
        const char* source;
        const char* built; //!< in the help folder
        uilang::LangId language;
    };
    const MarkedSource marked[] = {
        {"getting_started.md", "GS_guide.pdf", 0x409},
        {"getting_started_de.md", "de/GS_guide_de.pdf", 0x407},
        {"help.md", "marevo_help.html", 0x409},
        {"help_de.md", "de/marevo_help_de.html", 0x407},
        {"shortcuts.md", "mv_shortcuts.pdf", 0x409},
        {"shortcuts_de.md", "de/mv_shortcuts_de.pdf", 0x407},
        {"operations_guide.md", "Marevo_Installation_Operations_Guide.pdf", 0x409},
        {"operations_guide_de.md", "de/Marevo_Installation_Operations_Guide_de.pdf", 0x407},
    };
    struct Reference {
        const MarkedSource* source;
        QString path;                //!< as written
        std::vector<int> positions; //!< in the menus
    };
    std::vector<Reference> references;
    const QRegularExpression mark(QStringLiteral("\\[\\[([^\\]]+)\\]\\]"));

    bool first = true;
    for (const uilang::LangId language : {uilang::LangId(0x409), uilang::LangId(0x407)}) {
        SCOPED_TRACE(language);
        if (!first) theApp().ExitInstance();
        first = false;
        m_profile->WriteProfileInt(platform::kProgramSection, "LanguageId", language);
        ASSERT_TRUE(Start());
        ASSERT_EQ(theApp().m_uiLanguage.GetLanguageId(), language);
        QMenuBar* bar = Frame().menuBar();

        if (language == 0x409) {
            for (const MarkedSource& source : marked) {
                const QString text = ReadSource(source.source);
                ASSERT_FALSE(text.isEmpty()) << source.source;
                int count = 0;
                for (auto it = mark.globalMatch(text); it.hasNext(); ++count) {
                    const QString path = it.next().captured(1).simplified();
                    if (path.startsWith(QLatin1String("dialog:"))) continue; // a dialog's title
                    const std::vector<int> at =
                        MenuPositions(bar, path.split(QStringLiteral(" > ")));
                    EXPECT_FALSE(at.empty()) << source.source << ": " << path.toStdString();
                    if (!at.empty()) references.push_back({&source, path, at});
                }
                EXPECT_GT(count, 0) << source.source << " names its commands as [[Menu > Command]]";
            }
        }
        // Each built file shows the paths as the menus of its language do.
        std::map<const MarkedSource*, QString> builtTexts;
        for (const Reference& reference : references) {
            if (reference.source->language != language) continue;
            QString& built = builtTexts[reference.source];
            if (built.isEmpty())
                built = Squeezed(BuiltText(QString::fromLatin1(reference.source->built)));
            ASSERT_FALSE(built.isEmpty()) << reference.source->built;
            // In compatibility form, as the PDF's text is taken ("…" as "...").
            const QString shown =
                MenuPathAt(bar, reference.positions).normalized(QString::NormalizationForm_KC);
            EXPECT_TRUE(built.contains(Squeezed(shown)))
                << reference.source->built << ": " << reference.path.toStdString() << " shown as "
                << shown.toStdString();
        }
    }
    // The tests after this one start from the built-in language.
    theApp().m_uiLanguage.SetCurrentLanguage(0x409);
    EXPECT_TRUE(theApp().m_uiLanguage.TryLanguage());
}

// Help > Shortcuts and Help > Operations Guide, chosen in the menu, hand the desktop the guides
// the build printed, the German ones with the German interface.
TEST_F(ShellTest, TheHelpMenuOpensTheShippedShortcutsAndOperationsGuide) {
    const QString built = QStringLiteral(MAREVO_BUILD_DIR "/data/Help/");
    const QString shipped = m_dir.path() + "/program/data/Help/";
    ASSERT_TRUE(QDir(shipped).mkpath("de"));
    for (const char* file :
         {"mv_shortcuts.pdf", "de/mv_shortcuts_de.pdf", "Marevo_Installation_Operations_Guide.pdf",
          "de/Marevo_Installation_Operations_Guide_de.pdf"})
        ASSERT_TRUE(QFile::copy(built + file, shipped + file)) << file;
    ASSERT_TRUE(
        QFile::copy(MAREVO_BUILD_DIR "/MarevoDEU.qm", m_dir.path() + "/program/MarevoDEU.qm"));

    struct Case {
        uilang::LangId language;
        const char* shortcuts;
        const char* guide;
    };
    bool first = true;
    for (const Case& c :
         {Case{0x409, "mv_shortcuts.pdf", "Marevo_Installation_Operations_Guide.pdf"},
          Case{0x407, "de/mv_shortcuts_de.pdf", "de/Marevo_Installation_Operations_Guide_de.pdf"}}) {
        SCOPED_TRACE(c.language);
        if (!first) theApp().ExitInstance();
        first = false;
        m_profile->WriteProfileInt(platform::kProgramSection, "LanguageId", c.language);
        ASSERT_TRUE(Start());
        ASSERT_EQ(theApp().m_uiLanguage.GetLanguageId(), c.language);
        for (const auto& [id, file] : {std::pair{int(ID_HELP_SHORTCUTS), c.shortcuts},
                                       std::pair{int(ID_HELP_OPERATIONS_GUIDE), c.guide}}) {
            m_opened.clear();
            Frame().Action(id)->trigger(); // as chosen in the Help menu
            Pump();
            ASSERT_EQ(m_opened.size(), 1) << file;
            EXPECT_EQ(QFileInfo(m_opened[0]).canonicalFilePath(),
                      QFileInfo(shipped + file).canonicalFilePath());
            QFile pdf(m_opened[0]);
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << file;
            EXPECT_TRUE(pdf.read(5) == "%PDF-") << file;
        }
        EXPECT_TRUE(m_prompts.Messages().empty());
    }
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

TEST_F(ShellTest, RecordingsOpenTheirChannelsAndDroppedChartsOpenInTheOneChartWindow) {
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
    EXPECT_EQ(m_prompts.Messages()[0].text,
              "The recording " + m_dir.file("NONE.DAT") + " does not exist.");

    EXPECT_EQ(theApp().CountWindows(CKelvorPCApp::kChartTemplate), 1);
    const QString dropped = WriteChart("dropped.mvd", 4);
    EXPECT_EQ(theApp().OpenDocumentFile(dropped), theApp().m_chartDoc);
    EXPECT_EQ(theApp().CountWindows(CKelvorPCApp::kChartTemplate), 1);
    EXPECT_EQ(theApp().m_chartDoc->GetPathName(), dropped);
    const QString mixed = WriteChart("mixed.Mvd", 4);
    EXPECT_EQ(theApp().OpenDocumentFile(mixed), nullptr);
    EXPECT_TRUE(m_prompts.Messages().back().text.startsWith(mixed + " cannot be opened here."));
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
    // The recording opened goes to the top of the recent-file list.
    EXPECT_EQ(m_profile->GetProfileString("Recent File List", "File1", ""),
              m_dir.file("REC0005.DAT"));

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
              QString::fromUtf8("Die neue Sprache gilt nach einem Neustart von Marevo."));
    EXPECT_EQ(language.Translate("&File"), "&Datei");
}

// With the German satellite, Qt's own texts (standard buttons, file dialogs) are German too; the
// built-in language loads neither.
TEST(ShippedTranslation, QtsOwnTextsFollowTheSatellite) {
    {
        CUILanguage language(QStringLiteral(MAREVO_BUILD_DIR "/"), "Marevo", true);
        language.SetCurrentLanguage(0x407);
        ASSERT_TRUE(language.TryLanguage());
        EXPECT_TRUE(language.HasQtTranslation());
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
                  QStringLiteral("Abbrechen"));
    }
    CUILanguage builtIn(QStringLiteral(MAREVO_BUILD_DIR "/"), "Marevo", true);
    builtIn.SetCurrentLanguage(uilang::kBuiltInLanguage);
    ASSERT_TRUE(builtIn.TryLanguage());
    EXPECT_FALSE(builtIn.HasQtTranslation());
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Cancel"));
}

namespace {

// The texts of a menu tree, depth first, each with its path of menu titles.
void CollectMenuTexts(const QList<QAction*>& actions, const QString& path, QStringList* out) {
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible()) continue;
        out->append(path + QLatin1String(" > ") + action->text());
        if (QMenu* menu = action->menu())
            CollectMenuTexts(menu->actions(), path + QLatin1String(" > ") + action->text(), out);
    }
}

QStringList FrameMenuTexts(const QString& folder) {
    platform::Profile profile(folder + QStringLiteral("/frame.ini"));
    platform::ManualClock clock;
    CMainFrame frame(profile, clock);
    frame.OnCreate();
    QStringList texts;
    CollectMenuTexts(frame.menuBar()->actions(), QString(), &texts);
    return texts;
}

} // namespace

// Every text of the frame's menus (the chart window's, the sounding editor's and the sonar lab's
// commands among them) is German with German chosen: none stays in the English it was written
// in, unless the satellite holds it as its German too (a name, a unit) or it is an
// application look's product name.
TEST(ShippedTranslation, EveryMenuOfTheFrameIsGerman) {
    testsupport::TempDir dir;
    const QStringList english = FrameMenuTexts(dir.path());
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(MAREVO_BUILD_DIR "/MarevoDEU.qm")));
    QCoreApplication::installTranslator(&german);
    const QStringList translated = FrameMenuTexts(dir.path());
    QCoreApplication::removeTranslator(&german);
    ASSERT_EQ(translated.size(), english.size());
    ASSERT_GT(english.size(), 150);
    const QRegularExpression productName(
        QStringLiteral("(Windows|Office|Visual Studio) [&0-9A-Z]+$"));
    for (qsizetype i = 0; i < english.size(); ++i) {
        const QString text = english[i].section(QLatin1String(" > "), -1);
        if (translated[i] != english[i] || productName.match(text).hasMatch()) continue;
        EXPECT_FALSE(german.translate("uilang", text.toUtf8().constData()).isEmpty())
            << "still English: " << english[i].toStdString();
    }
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

    // File Open with the chart active re-opens the chart in place (a file the edit tab does
    // not hold: that one stays in its tab alone).
    Frame().ActivateChild(ChildOfKind(kToolbarChart));
    Pump();
    m_prompts.QueuePath(WriteChart("chart.mvd", 6));
    theApp().OnFileOpen();
    EXPECT_EQ(theApp().m_chartDoc->m_soundings.GetSize(), 6);
    EXPECT_EQ(ChildOfKind(kToolbarChart)->windowTitle(), "Main: chart.mvd");
    EXPECT_EQ(theApp().CountWindows(CKelvorPCApp::kChartTemplate), 1);
}

// File > Exit given while a sonar lab saves (its events pumped as it goes) waits for the save and
// then closes the program, asking nothing more: the depths are in the file.
TEST_F(ShellTest, ExitDuringASonarLabSaveClosesOnceTheSaveHasEnded) {
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    frame.show();
    const QString path = m_dir.file("REC0006/B001.SON");
    WriteChannel(path);
    theApp().OpenSonarDocument(path, false);
    Pump();
    auto* widget = dynamic_cast<SonarLabViewWidget*>(ChildOfKind(kToolbarSonarLab)->View());
    ASSERT_NE(widget, nullptr);
    CSonarLab& lab = widget->View().m_lab;
    lab.m_pings[2].aux1 = 7.5;
    lab.NoteDepthsChanged();
    // Exit comes while the save works: here while its backup question is up.
    m_prompts.SetWhileShown([&](const platform::ScriptedPrompts::Shown& shown) {
        if (shown.caption == "Copy File?") frame.RouteCommand(ID_APP_EXIT);
    });
    m_prompts.QueueAnswer(platform::IDNO); // no backup copy
    widget->View().OnCommand(731);
    m_prompts.SetWhileShown(nullptr);
    EXPECT_TRUE(frame.isVisible()); // not while the save works
    Pump();
    EXPECT_FALSE(frame.isVisible());
    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    EXPECT_EQ(m_prompts.Messages()[0].caption, "Copy File?");
    CSonarLab reread(m_profile.get(), &m_clock);
    ASSERT_TRUE(reread.OpenSonarFile(path, false));
    EXPECT_FLOAT_EQ(float(reread.m_pings[2].aux1), 7.5f);
}

TEST_F(ShellTest, OneCtrlZInTheSonarLabUndoesOneStep) {
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    frame.show();
    frame.activateWindow();
    std::vector<synthetic::SonPing> pings(40);
    for (int i = 0; i < 40; ++i) {
        pings[size_t(i)].timeMs = 100 * i;
        pings[size_t(i)].northing = 7800000 + 2 * i;
        pings[size_t(i)].samples.assign(200, static_cast<uint8_t>(i));
    }
    const synthetic::Bytes bytes = synthetic::SonFile(synthetic::kSon67, pings);
    QDir().mkpath(m_dir.file("REC0003"));
    QFile file(m_dir.file("REC0003/B000.SON"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    file.close();
    theApp().OpenSonarDocument(file.fileName(), false);
    Pump();
    auto* widget = dynamic_cast<SonarLabViewWidget*>(ChildOfKind(kToolbarSonarLab)->View());
    ASSERT_NE(widget, nullptr);
    CKelvorPCSonarLabDoc& doc = widget->View().GetDocument();
    widget->View().OnCommand(743); // Smooth All, twice: two steps to undo
    widget->View().OnCommand(743);
    const int undos = doc.UndoCount();
    ASSERT_GE(undos, 3);
    widget->setFocus();
    Pump();
    frame.UpdateCommandUI(); // as the idle update does: the menu's Undo is live
    ASSERT_TRUE(frame.Action(ID_EDIT_UNDO)->isEnabled());
    ASSERT_EQ(QApplication::activeWindow(), &frame);
    TypeKey(widget, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    Pump();
    EXPECT_EQ(doc.UndoCount(), undos - 1);
    EXPECT_EQ(doc.RedoCount(), 1);
}

TEST_F(ShellTest, FileOpenAndTheRecentListFromEveryKindOfTabOpenIntoTheOneChartWindow) {
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    const QString edited = WriteChart("edited.mvd", 4);
    theApp().OpenEditDocument(edited);
    theApp().OpenHelpTopic(help::kTopicHelp);
    WriteChannel(m_dir.file("REC0001/B000.SON"));
    theApp().OpenSonarDocument(m_dir.file("REC0001/B000.SON"), false);
    Pump();

    struct Case {
        int kind;
        int soundings;
        bool recent; //!< from the recent list, else File Open
    };
    for (const Case& c : {Case{kToolbarEdit, 7, false}, Case{kToolbarHelp, 8, false},
                          Case{kToolbarSonarLab, 9, false}, Case{kToolbarEdit, 10, true},
                          Case{kToolbarHelp, 11, true}, Case{kToolbarSonarLab, 12, true}}) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.recent ? "recent list" : "File Open");
        frame.ActivateChild(ChildOfKind(c.kind));
        Pump();
        ASSERT_EQ(frame.ToolbarMode(), c.kind);
        const QString path = WriteChart(QStringLiteral("opened%1.mvd").arg(c.soundings), c.soundings);
        const int command = c.recent ? ID_FILE_MRU_FIRST : ID_FILE_OPEN;
        if (c.recent) {
            theApp().m_recentFiles.Add(path);
            frame.SetRecentFiles(theApp().m_recentFiles.Files());
        } else {
            m_prompts.QueuePath(path);
        }
        frame.UpdateCommandUI();
        ASSERT_TRUE(frame.Action(command)->isEnabled());
        frame.Action(command)->trigger();
        Pump();
        EXPECT_EQ(theApp().m_chartDoc->m_soundings.GetSize(), c.soundings);
        EXPECT_EQ(theApp().m_chartDoc->GetPathName(), path);
        EXPECT_EQ(theApp().m_recentFiles.At(0), path);
        EXPECT_EQ(theApp().CountWindows(CKelvorPCApp::kChartTemplate), 1);
        EXPECT_EQ(frame.ActiveChild(), ChildOfKind(kToolbarChart)); // shown where it opened
    }
    // The edit-only tab keeps its own file.
    auto* editView = dynamic_cast<EditViewWidget*>(ChildOfKind(kToolbarEdit)->View());
    ASSERT_NE(editView, nullptr);
    EXPECT_EQ(editView->View().GetDocument().m_soundings.GetSize(), 4);
}

TEST_F(ShellTest, ClosingTheProgramAsksForEachModifiedDocumentAndKeepsWhatTheAnswerSays) {
    enum Kind { kChart, kEdit };
    struct Case {
        const char* what;
        Kind kind;
        int answer;
        bool saveFails;
        bool closes;
        int onDisk; //!< soundings in the file afterwards
    };
    const Case cases[] = {
        {"chart, Yes", kChart, platform::IDYES, false, true, 50},
        {"chart, No", kChart, platform::IDNO, false, true, 5},
        {"chart, Cancel", kChart, platform::IDCANCEL, false, false, 5},
        {"chart, failed save", kChart, platform::IDYES, true, false, 5},
        {"edit-only, Yes", kEdit, platform::IDYES, false, true, 50},
        {"edit-only, No", kEdit, platform::IDNO, false, true, 5},
        {"edit-only, Cancel", kEdit, platform::IDCANCEL, false, false, 5},
        {"edit-only, failed save", kEdit, platform::IDYES, true, false, 5},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = WriteChart(QStringLiteral("lake%1.mvd").arg(n), 5);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        ASSERT_TRUE(c.kind == kChart ? Start({path}) : Start());
        CChartDocument* doc = theApp().m_chartDoc;
        if (c.kind == kEdit) {
            theApp().OpenEditDocument(path);
            Pump();
            auto* edit = dynamic_cast<EditViewWidget*>(ChildOfKind(kToolbarEdit)->View());
            ASSERT_NE(edit, nullptr);
            doc = &edit->View().GetDocument();
        }
        CMainFrame& frame = Frame();
        frame.show();
        Pump();
        doc->m_soundings = testfiles::Soundings(50);
        doc->SetModifiedFlag(true);
        const std::size_t shown = m_prompts.Messages().size();
        m_prompts.QueueAnswer(c.answer);
        {
            std::optional<testfiles::FileSizeLimit> limit;
            if (c.saveFails) limit.emplace(before.size() + 100);
            // Exit and the title bar's close box by turns.
            if (n++ % 2 == 0)
                frame.RouteCommand(ID_APP_EXIT);
            else
                frame.close();
            Pump();
        }
        EXPECT_EQ(frame.isVisible(), !c.closes);
        ASSERT_GE(m_prompts.Messages().size(), shown + 1);
        EXPECT_EQ(m_prompts.Messages()[shown].text,
                  QStringLiteral("Save the changes in the window \"%1: %2\" to %3?")
                      .arg(c.kind == kChart ? "Main" : "Edit", QFileInfo(path).fileName(), path));
        EXPECT_EQ(m_prompts.Messages().size(), shown + (c.saveFails ? 2 : 1));
        if (c.saveFails) {
            EXPECT_TRUE(m_prompts.Messages().back().text.startsWith("Failed to save document."));
        }
        if (!c.closes) {
            // Nothing lost: the changes are still there, and still unsaved.
            EXPECT_EQ(doc->m_soundings.GetSize(), 50);
            EXPECT_TRUE(doc->IsModified());
        }
        CKelvorPCEditDoc onDisk;
        platform::ScriptedPrompts quiet;
        onDisk.SetPrompts(&quiet);
        ASSERT_TRUE(onDisk.OnOpenDocument(path));
        EXPECT_EQ(onDisk.m_soundings.GetSize(), c.onDisk);
        if (c.onDisk == 5) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), before);
            file.close();
        }
        theApp().ExitInstance();
    }
}

TEST_F(ShellTest, AFileOneWindowHoldsIsNeverOpenedInASecondThatCouldSaveOverIt) {
    enum Holder { kChartHolds, kEditHolds };
    enum Way { kOpenEditOnly, kFileOpen, kRecent, kDrop };
    const struct {
        const char* name;
        Holder holder;
        Way way;
        bool broughtToFront; //!< else refused with a message naming the holding window
    } cases[] = {
        {"Open (Edit Only Tab), the chart holds it", kChartHolds, kOpenEditOnly, false},
        {"Open (Edit Only Tab), an edit tab holds it", kEditHolds, kOpenEditOnly, true},
        {"File Open, an edit tab holds it", kEditHolds, kFileOpen, false},
        {"recent list, an edit tab holds it", kEditHolds, kRecent, false},
        {"drag and drop, the chart holds it", kChartHolds, kDrop, true},
        {"drag and drop, an edit tab holds it", kEditHolds, kDrop, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteChart(QStringLiteral("probe%1.mvd").arg(n++), 5);
        ASSERT_TRUE(c.holder == kChartHolds ? Start({path}) : Start());
        CMainFrame& frame = Frame();
        frame.show();
        CChartDocument* held = theApp().m_chartDoc;
        if (c.holder == kEditHolds) {
            theApp().OpenEditDocument(path);
            Pump();
            auto* edit = dynamic_cast<EditViewWidget*>(ChildOfKind(kToolbarEdit)->View());
            ASSERT_NE(edit, nullptr);
            held = &edit->View().GetDocument();
        }
        CMDIChildFrame* holder = frame.ActiveChild();
        const QString holderCaption = held->GetTitle();
        held->m_soundings = testfiles::Soundings(20);
        held->SetModifiedFlag(true);
        theApp().OpenHelpTopic(help::kTopicHelp); // the way in starts from another tab
        Pump();
        const std::size_t windows = frame.Children().size();
        const std::size_t said = m_prompts.Messages().size();
        switch (c.way) {
        case kOpenEditOnly:
            m_prompts.QueuePath(path);
            frame.RouteCommand(ID_FILE_OPEN_EDIT_ONLY);
            break;
        case kFileOpen:
            m_prompts.QueuePath(path);
            frame.RouteCommand(ID_FILE_OPEN);
            break;
        case kRecent:
            theApp().m_recentFiles.Add(path);
            frame.SetRecentFiles(theApp().m_recentFiles.Files());
            frame.RouteCommand(ID_FILE_MRU_FIRST);
            break;
        case kDrop:
            DropFile(path);
            break;
        }
        Pump();
        // A second document that came to hold the file gets the editor's three soundings.
        int holding = 0;
        for (CMDIChildFrame* child : frame.Children()) {
            CChartDocument* doc = nullptr;
            if (auto* chart = dynamic_cast<ChartWindowWidget*>(child->View()))
                doc = chart->View().GetDocument();
            else if (auto* edit = dynamic_cast<EditViewWidget*>(child->View()))
                doc = &edit->View().GetDocument();
            if (!doc || doc->GetPathName() != path) continue;
            ++holding;
            if (doc == held) continue;
            doc->m_soundings = testfiles::Soundings(3);
            doc->SetModifiedFlag(true);
        }
        EXPECT_EQ(holding, 1);
        EXPECT_EQ(frame.Children().size(), windows);
        EXPECT_EQ(frame.ActiveChild(), holder);
        if (c.broughtToFront) {
            EXPECT_EQ(m_prompts.Messages().size(), said);
        } else {
            EXPECT_EQ(m_prompts.Messages().size(), said + 1);
            const QString text =
                m_prompts.Messages().size() > said ? m_prompts.Messages().back().text : QString();
            EXPECT_TRUE(text.contains(holderCaption)) << text.toStdString();
        }
        EXPECT_EQ(held->m_soundings.GetSize(), 20); // the holder's changes untouched

        // Exit, Yes to every question: the file keeps the holder's twenty soundings.
        for (int i = 0; i < 4; ++i) m_prompts.QueueAnswer(platform::IDYES);
        frame.RouteCommand(ID_APP_EXIT);
        Pump();
        EXPECT_FALSE(frame.isVisible());
        CKelvorPCEditDoc onDisk;
        platform::ScriptedPrompts quiet;
        onDisk.SetPrompts(&quiet);
        ASSERT_TRUE(onDisk.OnOpenDocument(path));
        EXPECT_EQ(onDisk.m_soundings.GetSize(), 20);
        theApp().ExitInstance();
        m_prompts = platform::ScriptedPrompts(); // answers left unused go with the case
    }
}

TEST_F(ShellTest, SaveAsOntoTheFileOfAnotherWindowIsRefusedAndNamesThatWindow) {
    const QString chartPath = WriteChart("held.mvd", 5);
    const QString editPath = WriteChart("other.mvd", 6);
    ASSERT_TRUE(Start({chartPath}));
    CMainFrame& frame = Frame();
    theApp().OpenEditDocument(editPath);
    Pump();
    auto* edit = dynamic_cast<EditViewWidget*>(ChildOfKind(kToolbarEdit)->View());
    ASSERT_NE(edit, nullptr);
    CChartDocument* chartDoc = theApp().m_chartDoc;
    CChartDocument* editDoc = &edit->View().GetDocument();
    chartDoc->m_soundings = testfiles::Soundings(20);
    chartDoc->SetModifiedFlag(true);
    editDoc->m_soundings = testfiles::Soundings(3);
    editDoc->SetModifiedFlag(true);

    const struct {
        const char* name;
        int activeKind;
        CChartDocument* saving;
        QString onto;
        QString ownPath;
        const char* holderCaption;
        int onDisk;
    } cases[] = {
        {"the edit tab onto the chart's file", kToolbarEdit, editDoc, chartPath, editPath,
         "Main: held.mvd", 5},
        {"the chart onto the edit tab's file", kToolbarChart, chartDoc, editPath, chartPath,
         "Edit: other.mvd", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame.ActivateChild(ChildOfKind(c.activeKind));
        Pump();
        const std::size_t said = m_prompts.Messages().size();
        m_prompts.QueuePath(c.onto);
        frame.RouteCommand(ID_FILE_SAVE_AS);
        Pump();
        EXPECT_EQ(m_prompts.Messages().size(), said + 1);
        const QString text =
            m_prompts.Messages().size() > said ? m_prompts.Messages().back().text : QString();
        EXPECT_TRUE(text.contains(c.holderCaption)) << text.toStdString();
        EXPECT_EQ(c.saving->GetPathName(), c.ownPath);
        EXPECT_TRUE(c.saving->IsModified());
        CKelvorPCEditDoc onDisk;
        platform::ScriptedPrompts quiet;
        onDisk.SetPrompts(&quiet);
        ASSERT_TRUE(onDisk.OnOpenDocument(c.onto));
        EXPECT_EQ(onDisk.m_soundings.GetSize(), c.onDisk);
    }
}

TEST_F(ShellTest, EveryModifiedDocumentIsAskedInTurnAndClosingATabAsksForItsOwn) {
    const QString chartPath = WriteChart("chart.mvd", 5);
    const QString editPath = WriteChart("edit.mvd", 6);
    ASSERT_TRUE(Start({chartPath}));
    CMainFrame& frame = Frame();
    frame.show();
    theApp().OpenEditDocument(editPath);
    WriteChannel(m_dir.file("REC0002/B000.SON"));
    theApp().OpenSonarDocument(m_dir.file("REC0002/B000.SON"), false);
    Pump();
    auto* edit = dynamic_cast<EditViewWidget*>(ChildOfKind(kToolbarEdit)->View());
    auto* sonar = dynamic_cast<SonarLabViewWidget*>(ChildOfKind(kToolbarSonarLab)->View());
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(sonar, nullptr);
    CKelvorPCDoc* chartDoc = theApp().m_chartDoc;
    CKelvorPCEditDoc& editDoc = edit->View().GetDocument();
    chartDoc->m_soundings = testfiles::Soundings(2);
    chartDoc->SetModifiedFlag(true);
    editDoc.m_soundings = testfiles::Soundings(3);
    editDoc.SetModifiedFlag(true);
    // A corrected depth line not yet written back.
    sonar->View().m_lab.m_pings[0].aux1 += 1.0;
    sonar->View().m_lab.m_edited = 1;

    // Each document in turn; the sonar lab's Cancel keeps the program and every change.
    m_prompts.QueueAnswer(platform::IDNO);
    m_prompts.QueueAnswer(platform::IDNO);
    m_prompts.QueueAnswer(platform::IDCANCEL);
    std::size_t shown = m_prompts.Messages().size();
    frame.RouteCommand(ID_APP_EXIT);
    Pump();
    EXPECT_TRUE(frame.isVisible());
    ASSERT_EQ(m_prompts.Messages().size(), shown + 3);
    // Each question names its window as the window is titled.
    EXPECT_EQ(m_prompts.Messages()[shown].text,
              "Save the changes in the window \"Main: chart.mvd\" to " + chartPath + "?");
    EXPECT_EQ(m_prompts.Messages()[shown + 1].text,
              "Save the changes in the window \"Edit: edit.mvd\" to " + editPath + "?");
    EXPECT_TRUE(m_prompts.Messages()[shown + 2].text.startsWith(
        "Save the changes in the window \"Sonar: REC0002/B000.SON\" to "));
    for (int kind : {kToolbarChart, kToolbarEdit, kToolbarSonarLab}) {
        const QString title = ChildOfKind(kind)->parentWidget()->windowTitle();
        const auto& messages = m_prompts.Messages();
        EXPECT_EQ(std::count_if(messages.begin() + long(shown), messages.end(),
                                [&](const auto& m) { return m.text.contains('"' + title + '"'); }),
                  1)
            << title.toStdString();
    }
    EXPECT_EQ(chartDoc->m_soundings.GetSize(), 2);
    EXPECT_EQ(editDoc.m_soundings.GetSize(), 3);
    EXPECT_EQ(sonar->View().m_lab.m_edited, 1);

    // Closing the edit-only tab asks for its document alone: Cancel keeps it, No closes it.
    frame.ActivateChild(ChildOfKind(kToolbarEdit));
    Pump();
    shown = m_prompts.Messages().size();
    m_prompts.QueueAnswer(platform::IDCANCEL);
    ChildOfKind(kToolbarEdit)->parentWidget()->close();
    Pump();
    ASSERT_EQ(m_prompts.Messages().size(), shown + 1);
    EXPECT_EQ(m_prompts.Messages()[shown].text,
              "Save the changes in the window \"Edit: edit.mvd\" to " + editPath + "?");
    ASSERT_NE(ChildOfKind(kToolbarEdit), nullptr);
    m_prompts.QueueAnswer(platform::IDNO);
    ChildOfKind(kToolbarEdit)->parentWidget()->close();
    Pump();
    EXPECT_EQ(ChildOfKind(kToolbarEdit), nullptr);
    EXPECT_EQ(theApp().CountWindows(CKelvorPCApp::kEditTemplate), 0);

    // The sonar lab's tab likewise.
    shown = m_prompts.Messages().size();
    m_prompts.QueueAnswer(platform::IDCANCEL);
    ChildOfKind(kToolbarSonarLab)->parentWidget()->close();
    Pump();
    EXPECT_EQ(m_prompts.Messages().size(), shown + 1);
    EXPECT_NE(ChildOfKind(kToolbarSonarLab), nullptr);
    m_prompts.QueueAnswer(platform::IDNO);
    ChildOfKind(kToolbarSonarLab)->parentWidget()->close();
    Pump();
    EXPECT_EQ(ChildOfKind(kToolbarSonarLab), nullptr);

    // Left with the chart: No closes the program, its file as it was.
    shown = m_prompts.Messages().size();
    m_prompts.QueueAnswer(platform::IDNO);
    frame.close();
    Pump();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(m_prompts.Messages().size(), shown + 1);
    CKelvorPCEditDoc onDisk;
    platform::ScriptedPrompts quiet;
    onDisk.SetPrompts(&quiet);
    ASSERT_TRUE(onDisk.OnOpenDocument(chartPath));
    EXPECT_EQ(onDisk.m_soundings.GetSize(), 5);
}

TEST_F(ShellTest, ExitWhileLoggingClosesWithNothingUnaskedAndWritesNothingAfterANo) {
    struct Case {
        const char* what;
        int chartAnswer;
        int editAnswer;
        int askedAgain; //!< the chart's answer when it is asked a second time, 0: not asked
        bool closes;
        //! Soundings beyond those at Exit in the chart's file after a Yes: every one that came
        //! up to the (last) Yes, the depth that waited for its fix included.
        int savedSinceExit;
        //! Soundings beyond those at Exit in the chart after a Cancel: none lost.
        int afterCancel;
    };
    // While each question is up two depths with their fixes arrive and one depth more, whose
    // fix comes with the next question, or after the questions when one was cancelled.
    const Case cases[] = {
        {"chart Yes, edit-only No", platform::IDYES, platform::IDNO, 0, true, 3, 0},
        {"chart No, edit-only No", platform::IDNO, platform::IDNO, 0, true, 0, 0},
        {"chart No, edit-only Cancel", platform::IDNO, platform::IDCANCEL, 0, false, 0, 5},
        {"chart Yes, edit-only Cancel", platform::IDYES, platform::IDCANCEL, 0, false, 3, 5},
        // An edit of the chart made while the edit-only tab is asked about: the chart's second
        // Yes saves it and all that came since the first.
        {"chart changed meanwhile", platform::IDYES, platform::IDNO, platform::IDYES, true, 10,
         0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString chartPath = WriteChart(QStringLiteral("logged%1.mvd").arg(n), 5);
        const QString editPath = WriteChart(QStringLiteral("other%1.mvd").arg(n++), 6);
        QFile chartFile(chartPath);
        ASSERT_TRUE(chartFile.open(QIODevice::ReadOnly));
        const QByteArray original = chartFile.readAll();
        chartFile.close();
        ASSERT_TRUE(Start({chartPath}));
        CMainFrame& frame = Frame();
        frame.show();
        theApp().OpenEditDocument(editPath);
        Pump();
        auto* edit = dynamic_cast<EditViewWidget*>(ChildOfKind(kToolbarEdit)->View());
        auto* chart = dynamic_cast<ChartWindowWidget*>(frame.ChartWindow());
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(chart, nullptr);
        edit->View().GetDocument().m_soundings = testfiles::Soundings(3);
        edit->View().GetDocument().SetModifiedFlag(true);
        CKelvorPCView& view = chart->View();
        CKelvorPCDoc* chartDoc = theApp().m_chartDoc;
        ASSERT_EQ(view.GetDocument(), chartDoc);
        // Auto-save on, its timer running, as the Auto Save command leaves them.
        auto* services = dynamic_cast<QtViewServices*>(&view.Services());
        ASSERT_NE(services, nullptr);
        view.m_autoSave.m_autoSaveOn = 1;
        services->SetTimer(11, 300000);

        // A serial sounder: a depth, then a fix a second later and a little further north.
        CNMEAComSet& link = view.m_nmeaComSet;
        link.RefreshReaderConfig(); // as opening the ports does
        uint32_t tick = 20000;
        int hdtSeen = 0;
        double north = 0.0;
        auto depth = [&] {
            tick += 500;
            link.HandleSentence(0, synthetic::NmeaSentence("INDPT,4.2,0.0"), tick, hdtSeen);
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
        };
        auto step = [&] {
            depth();
            tick += 500;
            north += 0.01;
            char body[96];
            const int second = static_cast<int>((tick - 20000) / 1000);
            std::snprintf(body, sizeof body,
                          "INGGA,12%02d%02d,57%07.4f,N,01100.0000,E,1,08,0.9,0,M,0,M,,",
                          second / 60, second % 60, north);
            link.HandleSentence(0, synthetic::NmeaSentence(body), tick, hdtSeen);
            // The frame hands the messages on to the chart window.
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
        };
        // Past a glitch's time from the first step: nothing confirms the link's first fix before
        // its track outlasts one, from that fix and from the step off it (a glitch may begin at
        // either), and the depths wait with it till then.
        for (int i = 0; i < 7; ++i) step();
        // The chart's soundings, and those a fix reached only by gathering speed placed and
        // holds until the next fix tells (each fix here 18 m on, no speed known yet).
        auto logged = [&] {
            return chartDoc->m_soundings.GetSize() + static_cast<int>(view.m_reachHeld.placed.size());
        };
        const int atExit = logged();
        ASSERT_GT(atExit, 5);
        ASSERT_TRUE(chartDoc->IsModified());

        // While each question is up the auto-save timer comes due and the sounder goes on.
        m_prompts.SetWhileShown([&](const platform::ScriptedPrompts::Shown& shown) {
            if (services->IsTimerLive(11)) view.OnTimer(11);
            step();
            step();
            depth();
            if (c.askedAgain && shown.text.contains(editPath)) {
                chartDoc->m_soundings.Add(CBvData());
                chartDoc->SetModifiedFlag(true);
            }
        });
        m_prompts.QueueAnswer(c.chartAnswer);
        m_prompts.QueueAnswer(c.editAnswer);
        if (c.askedAgain) m_prompts.QueueAnswer(c.askedAgain);
        const std::size_t shown = m_prompts.Messages().size();
        frame.RouteCommand(ID_APP_EXIT);
        Pump();
        m_prompts.SetWhileShown(nullptr);

        EXPECT_EQ(frame.isVisible(), !c.closes);
        ASSERT_EQ(m_prompts.Messages().size(), shown + (c.askedAgain ? 3 : 2));
        EXPECT_TRUE(m_prompts.Messages()[shown].text.contains(chartPath));
        EXPECT_TRUE(m_prompts.Messages()[shown + 1].text.contains(editPath));
        if (c.askedAgain) {
            EXPECT_TRUE(m_prompts.Messages()[shown + 2].text.contains(chartPath));
        }

        chartFile.open(QIODevice::ReadOnly);
        const QByteArray onDisk = chartFile.readAll();
        chartFile.close();
        CKelvorPCEditDoc saved;
        platform::ScriptedPrompts quiet;
        saved.SetPrompts(&quiet);
        ASSERT_TRUE(saved.OnOpenDocument(chartPath));
        if (c.chartAnswer == platform::IDNO) {
            // Nothing written after the No, by the auto-save or anything else.
            EXPECT_EQ(onDisk, original);
        }
        if (c.closes) {
            // Closed with nothing in the chart that its answer did not cover.
            EXPECT_EQ(chartDoc->IsModified(), c.chartAnswer == platform::IDNO);
            if (c.chartAnswer == platform::IDYES) {
                EXPECT_EQ(saved.m_soundings.GetSize(), chartDoc->m_soundings.GetSize());
                EXPECT_EQ(chartDoc->m_soundings.GetSize(), atExit + c.savedSinceExit);
            }
        } else {
            // Cancel: the soundings of the questions' time are in the chart, and logging goes on.
            if (c.chartAnswer == platform::IDYES) {
                EXPECT_EQ(saved.m_soundings.GetSize(), atExit + c.savedSinceExit);
            }
            EXPECT_EQ(logged(), atExit + c.afterCancel);
            EXPECT_TRUE(chartDoc->IsModified());
            step(); // its fix places the depth that waited, and its own
            EXPECT_EQ(logged(), atExit + c.afterCancel + 2);
            EXPECT_TRUE(services->IsTimerLive(11));
        }
        theApp().ExitInstance();
    }
}

TEST_F(ShellTest, TheEditTabOpensItsDialogsAndOneCtrlZUndoesOneStep) {
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    frame.show();
    frame.activateWindow();
    const QString path = WriteChart("soundings.mvd", 6);
    theApp().OpenEditDocument(path);
    Pump();
    auto* widget = dynamic_cast<EditViewWidget*>(ChildOfKind(kToolbarEdit)->View());
    ASSERT_NE(widget, nullptr);
    CKelvorPCEditView& view = widget->View();
    CKelvorPCEditDoc& doc = view.GetDocument();
    view.m_editIndex = 2;
    const std::size_t shown = m_prompts.Messages().size();

    // "Edit depth at current data point": the Input depth dialog, answered 7.5.
    int seen = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ++seen;
        auto* depth = dialog->findChild<QLineEdit*>("Depth");
        ASSERT_NE(depth, nullptr);
        depth->setText("7.5");
        dialog->accept();
    });
    EXPECT_TRUE(frame.RouteCommand(534));
    Pump();
    EXPECT_EQ(seen, 1);
    const double metres = view.m_metricDepth ? 7.5 : 7.5 * 0.3048;
    EXPECT_NEAR(doc.m_soundings[2].depth, metres, 1e-4);

    // "Shift Data / Tide": the Shift data dialog, whose Down button moves every depth.
    const float before = doc.m_soundings[0].depth;
    seen = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CShiftDataDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ++seen;
        dialog->m_depthStep->setText("1");
        dialog->Button(CShiftDataDialog::Down)->click();
        QTimer::singleShot(50, dialog, &QDialog::reject); // after the move has arrived
    });
    EXPECT_TRUE(frame.RouteCommand(532));
    Pump();
    EXPECT_EQ(seen, 1);
    EXPECT_NEAR(doc.m_soundings[0].depth - before, view.m_metricDepth ? 1.0 : 0.3048, 1e-4);
    EXPECT_EQ(m_prompts.Messages().size(), shown); // no message: both dialogs were there
    EXPECT_TRUE(doc.IsModified());

    // One Ctrl+Z typed in the tab undoes one step, one Ctrl+Y redoes one.
    widget->setFocus();
    Pump();
    const int undos = doc.UndoCount();
    ASSERT_GE(undos, 3);
    frame.UpdateCommandUI(); // as the idle update does: the menu's Undo and Redo are live
    ASSERT_TRUE(frame.Action(ID_EDIT_UNDO)->isEnabled());
    frame.activateWindow(); // the dialogs had the focus: the frame's shortcuts are live again
    Pump();
    ASSERT_EQ(QApplication::activeWindow(), &frame);
    TypeKey(widget, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    Pump();
    EXPECT_EQ(doc.UndoCount(), undos - 1);
    EXPECT_EQ(doc.RedoCount(), 1);
    frame.UpdateCommandUI();
    ASSERT_TRUE(frame.Action(ID_EDIT_REDO)->isEnabled());
    EXPECT_NEAR(doc.m_soundings[0].depth, before, 1e-4);
    EXPECT_NEAR(doc.m_soundings[2].depth, metres, 1e-4);
    TypeKey(widget, Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19"));
    Pump();
    EXPECT_EQ(doc.UndoCount(), undos);
    EXPECT_EQ(doc.RedoCount(), 0);

    // The Edit menu's Undo (the same command) undoes one step too.
    frame.UpdateCommandUI();
    frame.Action(ID_EDIT_UNDO)->trigger();
    Pump();
    EXPECT_EQ(doc.UndoCount(), undos - 1);
}

TEST_F(ShellTest, CommandLineOpensAChartAndARecordingBesideTheEmptyChart) {
    // A recording that is not there: the program is up, and says what it found.
    ASSERT_TRUE(Start({m_dir.file("REC.DAT")}));
    EXPECT_EQ(Frame().Children().size(), 1u);
    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    EXPECT_EQ(m_prompts.Messages()[0].text,
              "The recording " + m_dir.file("REC.DAT") + " does not exist.");
    theApp().ExitInstance();
    EXPECT_FALSE(Start({m_dir.file("missing.mvd")}));

    ASSERT_TRUE(Start({WriteChart("start.mvd", 3)}));
    EXPECT_EQ(theApp().m_chartDoc->m_soundings.GetSize(), 3);
    EXPECT_EQ(ChildOfKind(kToolbarChart)->windowTitle(), "Main: start.mvd");
    theApp().ExitInstance();

    // A file named relative to the folder the program was started in is remembered by its
    // whole path: the recent files must open it from wherever the program starts next.
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    const bool up = Start({QStringLiteral("start.mvd")});
    const QString docPath = up ? theApp().m_chartDoc->GetPathName() : QString();
    theApp().ExitInstance();
    QDir::setCurrent(started);
    ASSERT_TRUE(up);
    const QString whole = QFileInfo(m_dir.file("start.mvd")).canonicalFilePath();
    for (const QString& path :
         {docPath, m_profile->GetProfileString("Recent File List", "File1", "")}) {
        EXPECT_TRUE(QDir::isAbsolutePath(path)) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).canonicalFilePath().toStdString(), whole.toStdString());
    }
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

// A sonar tab opened in a group of its own and closed, with or without its question, leaves the
// chart window filling the frame, not shrunk to its title behind an empty grey area.
// Every box the opening of a channel shows (a channel cut short, one of fewer than five pings, a
// recent-list entry whose file is gone) is the program's own message box and takes its answer,
// a typed Enter or a click on its button, as any box does.
TEST_F(ShellTest, EveryBoxTheOpeningOfAChannelShowsTakesItsAnswer) {
    ASSERT_TRUE(Start());
    Frame().show();
    platform::QtPrompts dialogs;
    theApp().SetServices(m_profile.get(), &dialogs, &m_clock);
    WriteChannel(m_dir.file("REC0003/B001.SON"), 8, 30);
    WriteChannel(m_dir.file("REC0004/B001.SON"), 3);
    const struct {
        const char* name;
        const char* file;
        const char* said;
        bool opens;
        bool byKey;
    } cases[] = {
        {"cut short, Enter", "REC0003/B001.SON", "ends within a ping", true, true},
        {"fewer than five pings, click", "REC0004/B001.SON", "cannot be opened", false, false},
        {"gone since, Enter", "REC0005/B001.SON", "cannot be opened", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.file(c.file);
        theApp().m_recentFiles.Add(path);
        const std::size_t windows = Frame().Children().size();
        QStringList shown;
        int waited = 0;
        bool closedByForce = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (waited++ == 0) {
                shown << box->text();
                if (c.byKey) {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
                    Deliver(box, press);
                    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
                    Deliver(box, release);
                } else {
                    QAbstractButton* ok = box->button(QMessageBox::Ok);
                    ASSERT_NE(ok, nullptr);
                    const QPointF at = QRectF(ok->rect()).center();
                    const QPointF global = ok->mapToGlobal(at);
                    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier);
                    Deliver(ok, press);
                    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                        Qt::NoButton, Qt::NoModifier);
                    Deliver(ok, release);
                }
            } else if (waited > 100) {
                // Not answered: taken down here, so that the test goes on to say so.
                closedByForce = true;
                box->done(QMessageBox::Ok);
            }
        });
        answer.start(5);
        theApp().OnOpenRecentFile(0);
        answer.stop();
        Pump();
        EXPECT_FALSE(closedByForce);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(path)) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(c.said)) << shown[0].toStdString();
        EXPECT_EQ(Frame().Children().size(), windows + (c.opens ? 1 : 0));
        EXPECT_EQ(theApp().m_recentFiles.Files().contains(path), c.opens);
    }
    theApp().SetServices(m_profile.get(), &m_prompts, &m_clock);
}

TEST_F(ShellTest, TheChartWindowComesBackWholeAfterASonarTabCloses) {
    const QString chartPath = WriteChart("chart.mvd", 5);
    ASSERT_TRUE(Start({chartPath}));
    CMainFrame& frame = Frame();
    frame.show();
    WriteChannel(m_dir.file("REC0002/B000.SON"));
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "asked, No" : "unchanged");
        theApp().OpenSonarDocument(m_dir.file("REC0002/B000.SON"), true); // a group of its own
        Pump();
        auto* sonar = dynamic_cast<SonarLabViewWidget*>(ChildOfKind(kToolbarSonarLab)->View());
        ASSERT_NE(sonar, nullptr);
        EXPECT_EQ(frame.TabGroupCount(), 2);
        // The question is the program's own box, answered No by a click as a user does.
        platform::QtPrompts dialogs;
        QStringList asked;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked << box->text();
                if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
            }
        });
        if (edited) {
            sonar->View().GetDocument().SetPrompts(&dialogs);
            sonar->View().m_lab.m_pings[0].aux1 += 1.0; // a corrected depth not yet written back
            sonar->View().m_lab.m_edited = 1;
            answer.start(10);
        }
        ChildOfKind(kToolbarSonarLab)->parentWidget()->close();
        Pump();
        answer.stop();
        ASSERT_EQ(ChildOfKind(kToolbarSonarLab), nullptr);
        EXPECT_EQ(asked.size(), edited ? 1 : 0);
        EXPECT_EQ(frame.TabGroupCount(), 1);
        QWidget* chart = ChildOfKind(kToolbarChart)->parentWidget();
        EXPECT_TRUE(chart->isMaximized());
        EXPECT_FALSE(chart->isMinimized());
        EXPECT_GE(chart->height(), frame.height() / 2);
        EXPECT_EQ(frame.ActiveChild(), ChildOfKind(kToolbarChart));
    }
}

// A chart saved under a name chosen now (Save As, or Save of an untitled chart) is at the top of
// the recent files as an opened one is; a Save As cancelled leaves the list alone.
TEST_F(ShellTest, SaveAsPutsTheSavedFileAtTheTopOfTheRecentFiles) {
    const QString started = WriteChart("started.mvd", 3);
    ASSERT_TRUE(Start({started}));
    CMainFrame& frame = Frame();
    frame.ActivateChild(ChildOfKind(kToolbarChart));
    Pump();
    const QString copy = m_dir.file("copy.mvd");
    m_prompts.QueuePath(copy);
    frame.RouteCommand(ID_FILE_SAVE_AS);
    Pump();
    ASSERT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(theApp().m_recentFiles.At(0).toStdString(), copy.toStdString());
    EXPECT_EQ(theApp().m_recentFiles.At(1).toStdString(), started.toStdString());
    QAction* first = frame.Action(ID_FILE_MRU_FIRST);
    EXPECT_EQ(first->text().toStdString(), ("&1 " + copy).toStdString());
    EXPECT_EQ(m_profile->GetProfileString("Recent File List", "File1", "").toStdString(),
              copy.toStdString());

    m_prompts.QueuePath(QString()); // the chooser cancelled
    frame.RouteCommand(ID_FILE_SAVE_AS);
    Pump();
    EXPECT_EQ(theApp().m_recentFiles.At(0).toStdString(), copy.toStdString());
    EXPECT_EQ(theApp().m_recentFiles.At(1).toStdString(), started.toStdString());
}

TEST_F(ShellTest, AFileThatCannotBeReadSaysSoOpensNoWindowAndStaysOffTheRecentFiles) {
    ASSERT_TRUE(Start());
    const QByteArray junk = "This is no file of the program's.\n";
    WriteText(m_dir.file("junk.mvd"), junk);
    WriteText(m_dir.file("junk.son"), junk);
    WriteText(m_dir.file("REC0007.DAT"), junk); // no channel files beside it
    WriteText(m_dir.file("REC0008.DAT"), junk);
    WriteText(m_dir.file("REC0008/B001.SON"), junk); // a channel, but not readable
    WriteText(m_dir.file("track.gpx"), junk); // a track, not readable either
    WriteText(m_dir.file("LOG0001.XTF"), junk);
    WriteChart("mixed.Mvd", 3);
    const QString kept = WriteChart("kept.mvd", 3);
    enum Way { kFileOpen, kOpenEditOnly, kOpenSonar, kRecent, kDrop };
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
        {"File Open, GPX track", kFileOpen, "track.gpx"},
        {"File Open, XTF log", kFileOpen, "LOG0001.XTF"},
        {"File Open, chart of mixed-case extension", kFileOpen, "mixed.Mvd"},
        {"Open (Edit Only Tab)", kOpenEditOnly, "junk.mvd"},
        {"Open (Sonar), channel", kOpenSonar, "junk.son"},
        {"Open (Sonar), recording without channels", kOpenSonar, "REC0007.DAT"},
        {"Open (Sonar), recording of an unreadable channel", kOpenSonar, "REC0008.DAT"},
        {"recent list, chart", kRecent, "junk.mvd"},
        {"recent list, channel", kRecent, "junk.son"},
        {"recent list, recording", kRecent, "REC0008.DAT"},
        {"recent list, GPX track", kRecent, "track.gpx"},
        {"drag and drop, chart", kDrop, "junk.mvd"},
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
        case kDrop:
            DropFile(path);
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
