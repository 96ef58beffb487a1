// Which window a file opens in and what the user then sees: a newly opened sonar channel in front
// of its recording's other channels, files from the command line and from a drop routed as
// File > Open routes them (a recording into the sonar lab, a chart into the one chart window,
// another kind named in a message), and captions that name their document once, by its file.
#include "app/chart_test_files.h"
#include "app/file_routing.h"
#include "app/frame_layout.h"
#include "app/help_topics.h"
#include "app/kelvor_app.h"
#include "app/main_frame.h"
#include "app/ui_language.h"
#include "app/view_document.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "sonar/sonar_lab_view_widget.h"
#include "support/temp_dir.h"
#include "app_shell_fixture.h"
#include "view/kelvor_view.h"
#include "view/qt_view_services.h"
#include "view/sonar_lab_view.h"

#include "byte_writers.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabBar>
#include <QUrl>
#include <gtest/gtest.h>

using namespace frame;

namespace {

//! A channel file of a few pings whose samples are all `level`, so that each channel of a
//! recording paints its own picture.
void RoutingTestChannel(const QString& path, uint8_t level) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::vector<synthetic::SonPing> pings(12);
    for (int i = 0; i < 12; ++i) {
        pings[size_t(i)].timeMs = 100 * i;
        pings[size_t(i)].northing = 7800000 + 2 * i;
        pings[size_t(i)].samples.assign(120, level);
    }
    const synthetic::Bytes bytes = synthetic::SonFile(synthetic::kSon67, pings);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

class RoutingShellTest : public AppShellTest {
protected:
    //! The child whose document holds a file of this name.
    CMDIChildFrame* ChildShowing(const QString& fileName) {
        for (CMDIChildFrame* child : Frame().Children())
            if (child->windowTitle().endsWith(fileName)) return child;
        return nullptr;
    }
    //! Whether the user sees `child`'s window: in front in its tab group, not minimised, and
    //! taking the group's room.
    static bool Shown(CMDIChildFrame* child) {
        auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
        if (!sub || !sub->mdiArea()) return false;
        QMdiArea* area = sub->mdiArea();
        return area->currentSubWindow() == sub && sub->isVisible() && !sub->isMinimized() &&
               child->isVisible() && child->width() * 2 > area->width() &&
               child->height() * 2 > area->height();
    }
    void DropFile(const QString& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &drop);
        Pump();
    }
    //! A recording as the sounder writes it: the .DAT and its folder of B001 to B003.
    QString WriteRecording(const QString& name) {
        const QString dat = m_dir.file(name + ".DAT");
        QFile file(dat);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64, '\0'));
        for (int channel = 1; channel <= 3; ++channel)
            RoutingTestChannel(m_dir.file(QStringLiteral("%1/B00%2.SON").arg(name).arg(channel)),
                               static_cast<uint8_t>(40 * channel));
        return dat;
    }
};

} // namespace

// The recording opens its B001; then B002 of the same folder, through each way of opening a
// channel: the new channel is in front, and every tab clicked shows its own window.
TEST_F(RoutingShellTest, ANewlyOpenedChannelIsShownInFrontAndEachTabShowsItsOwnWindow) {
    enum Way { kFileOpen, kOpenSonar, kDrop };
    for (Way way : {kFileOpen, kOpenSonar, kDrop}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(Start());
        Frame().resize(1200, 800);
        Frame().show();
        Frame().activateWindow();
        Pump();
        ASSERT_EQ(QApplication::activeWindow(), &Frame());
        const QString dat = WriteRecording(QStringLiteral("REC%1").arg(int(way)));
        const QString b002 = QFileInfo(dat).path() + "/" + QFileInfo(dat).completeBaseName() +
                             "/B002.SON";
        m_prompts.QueuePath(dat);
        theApp().OnFileOpen();
        Pump();
        CMDIChildFrame* b001 = ChildShowing("B001.SON");
        ASSERT_NE(b001, nullptr);
        EXPECT_TRUE(Shown(b001));

        switch (way) {
        case kFileOpen:
            m_prompts.QueuePath(b002);
            theApp().OnFileOpen();
            break;
        case kOpenSonar:
            m_prompts.QueuePath(b002);
            theApp().OnFileOpenSonar();
            break;
        case kDrop:
            DropFile(b002);
            break;
        }
        Pump();
        CMDIChildFrame* second = ChildShowing("B002.SON");
        ASSERT_NE(second, nullptr);
        // Every way into the lab puts the channel at the top of the recent list.
        EXPECT_EQ(theApp().m_recentFiles.At(0), b002);
        EXPECT_EQ(Frame().ActiveChild(), second);
        EXPECT_TRUE(Shown(second));
        EXPECT_EQ(Frame().windowTitle(),
                  QStringLiteral("Selvang Marevo Pro - [Sonar: REC%1/B002.SON]").arg(int(way)));

        // Each window brought to the front through its tab shows itself.
        for (CMDIChildFrame* child : {b001, second, ChildrenOfKind(kToolbarChart)[0], second}) {
            SCOPED_TRACE(child->windowTitle().toStdString());
            auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
            ASSERT_NE(sub, nullptr);
            QMdiArea* area = sub->mdiArea();
            QTabBar* tabs = area->findChild<QTabBar*>();
            ASSERT_NE(tabs, nullptr);
            const int index = static_cast<int>(
                area->subWindowList(QMdiArea::CreationOrder).indexOf(sub));
            ASSERT_GE(index, 0);
            // A click as the user makes it, on the tab's middle.
            const QPoint at = tabs->tabRect(index).center();
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent click(type, QPointF(at), QPointF(tabs->mapToGlobal(at)),
                                  Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(tabs, &click);
            }
            Pump();
            EXPECT_EQ(Frame().ActiveChild(), child);
            EXPECT_TRUE(Shown(child));
        }
        // A click into the window of another group makes it the active one, as its tab does.
        for (CMDIChildFrame* child : {ChildrenOfKind(kToolbarChart)[0], b001}) {
            SCOPED_TRACE(child->windowTitle().toStdString());
            child->View()->setFocus(Qt::MouseFocusReason);
            Pump();
            EXPECT_EQ(Frame().ActiveChild(), child);
            EXPECT_EQ(Frame().windowTitle(),
                      QStringLiteral("Selvang Marevo Pro - [%1]").arg(child->windowTitle()));
        }
        theApp().ExitInstance();
    }
}

// A file handed on the command line that is no chart starts the program all the same, with its
// empty chart window, and is routed as File > Open routes it: a recording or a channel opens in
// the sonar lab, anything else is named in File > Open's message, and so is a recording without
// channels. The program ends at start-up only when a chart named there cannot be opened.
TEST_F(RoutingShellTest, AFileOnTheCommandLineThatIsNoChartStartsTheProgramAndIsRoutedAsFileOpenDoes) {
    const QString dat = WriteRecording(QStringLiteral("CMD0001"));
    const QString channel = m_dir.file("CMD0001/B003.SON");
    const QString track = m_dir.file("track.gpx");
    QFile(track).open(QIODevice::WriteOnly);
    const QString empty = m_dir.file("EMPTY.DAT");
    QFile(empty).open(QIODevice::WriteOnly);
    const struct {
        const char* name;
        QString path;
        const char* window; //!< the sonar-lab window it opens, or null
        const char* message; //!< the start of the message it gives, or null
    } cases[] = {
        {"recording", dat, "Sonar: CMD0001/B001.SON", nullptr},
        {"channel", channel, "Sonar: CMD0001/B003.SON", nullptr},
        {"track", track, nullptr, "%1 cannot be opened here."},
        {"recording without channels", empty, nullptr,
         "Could not find 2D or PV channels in this recording."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t said = m_prompts.Messages().size();
        ASSERT_TRUE(Start({c.path}));
        EXPECT_TRUE(Frame().isVisible());
        EXPECT_TRUE(theApp().m_startupDone);
        ASSERT_EQ(ChildrenOfKind(kToolbarChart).size(), 1u);
        EXPECT_EQ(ChildrenOfKind(kToolbarChart)[0]->windowTitle(), "Main: Untitled");
        if (c.window) {
            ASSERT_EQ(ChildrenOfKind(kToolbarSonarLab).size(), 1u);
            CMDIChildFrame* lab = ChildrenOfKind(kToolbarSonarLab)[0];
            EXPECT_EQ(lab->windowTitle(), c.window);
            EXPECT_EQ(Frame().ActiveChild(), lab);
            EXPECT_TRUE(Shown(lab));
            EXPECT_EQ(theApp().m_recentFiles.At(0), c.path); // as File > Open keeps it
            EXPECT_EQ(m_prompts.Messages().size(), said);
        } else {
            EXPECT_TRUE(ChildrenOfKind(kToolbarSonarLab).empty());
            ASSERT_EQ(m_prompts.Messages().size(), said + 1);
            const QString text = m_prompts.Messages().back().text;
            QString message = QString::fromUtf8(c.message);
            if (message.contains("%1")) message = message.arg(c.path);
            EXPECT_TRUE(text.startsWith(message)) << text.toStdString();
            EXPECT_FALSE(theApp().m_recentFiles.Files().contains(c.path));
        }
        theApp().ExitInstance();
    }
    // A chart that cannot be opened still ends start-up, having said why.
    const std::size_t said = m_prompts.Messages().size();
    EXPECT_FALSE(Start({m_dir.file("missing.mvd")}));
    EXPECT_EQ(theApp().m_pMainWnd, nullptr);
    EXPECT_EQ(m_prompts.Messages().size(), said + 1);
}

// A chart dropped on the window opens into the one chart window, after the question about the
// chart's unsaved soundings, as File > Open does; a file of a kind the program does not open,
// and a chart it cannot read, say so and name the file.
TEST_F(RoutingShellTest, ADroppedChartOpensIntoTheOneChartWindowAndOtherFilesSayWhyNot) {
    ASSERT_TRUE(Start());
    CKelvorPCDoc* doc = theApp().m_chartDoc;
    ASSERT_NE(doc, nullptr);
    doc->m_soundings = testfiles::Soundings(2);
    doc->SetModifiedFlag(true);
    const QString dropped = WriteChart("dropped.mvd", 6);

    m_prompts.QueueAnswer(platform::IDCANCEL);
    DropFile(dropped);
    ASSERT_FALSE(m_prompts.Messages().empty());
    EXPECT_TRUE(m_prompts.Messages().back().text.startsWith("Save the changes"))
        << m_prompts.Messages().back().text.toStdString();
    EXPECT_EQ(doc->m_soundings.GetSize(), 2); // cancelled: the unsaved soundings stay
    EXPECT_EQ(ChildrenOfKind(kToolbarChart).size(), 1u);

    m_prompts.QueueAnswer(platform::IDNO);
    DropFile(dropped);
    EXPECT_EQ(theApp().CountWindows(CKelvorPCApp::kChartTemplate), 1);
    ASSERT_EQ(ChildrenOfKind(kToolbarChart).size(), 1u);
    EXPECT_EQ(theApp().m_chartDoc, doc);
    EXPECT_EQ(doc->m_soundings.GetSize(), 6);
    EXPECT_EQ(doc->GetPathName(), dropped);
    EXPECT_EQ(ChildrenOfKind(kToolbarChart)[0]->windowTitle(), "Main: dropped.mvd");
    EXPECT_EQ(theApp().m_recentFiles.At(0), dropped);
    EXPECT_EQ(m_profile->GetProfileString("Recent File List", "File1", ""), dropped);

    // From a sonar-lab tab too, into the chart window, which is then shown.
    DropFile(WriteRecording(QStringLiteral("DROP0001")));
    ASSERT_EQ(ChildrenOfKind(kToolbarSonarLab).size(), 1u);
    const QString second = WriteChart("second.mvd", 3);
    DropFile(second);
    EXPECT_EQ(theApp().CountWindows(CKelvorPCApp::kChartTemplate), 1);
    EXPECT_EQ(doc->GetPathName(), second);
    EXPECT_EQ(Frame().ActiveChild(), ChildrenOfKind(kToolbarChart)[0]);

    // A track and a chart of a newer format: each named in its message, nothing opened.
    const QString track = m_dir.file("track.gpx");
    QFile(track).open(QIODevice::WriteOnly);
    QByteArray newer;
    {
        const QString path = WriteChart("newer.mvd", 2);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        newer = file.readAll();
        newer[4] = 2; // version 3.2
        file.seek(0);
        file.write(newer);
    }
    const struct {
        const char* file;
        const char* message;
    } refused[] = {
        {"track.gpx", "%1 cannot be opened here."},
        {"newer.mvd", "Failed to open document.\r\n%1: The data format is not supported."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.file);
        const std::size_t windows = Frame().Children().size();
        const std::size_t said = m_prompts.Messages().size();
        DropFile(m_dir.file(r.file));
        EXPECT_EQ(Frame().Children().size(), windows);
        ASSERT_EQ(m_prompts.Messages().size(), said + 1);
        EXPECT_TRUE(m_prompts.Messages().back().text.startsWith(
            QString::fromUtf8(r.message).arg(m_dir.file(r.file))))
            << m_prompts.Messages().back().text.toStdString();
        EXPECT_EQ(doc->GetPathName(), second);
        EXPECT_EQ(theApp().m_recentFiles.At(0), second);
    }
}

// The caption names the active window's document once, by the file it is saved in: after the
// automatic save has given an untitled chart its file, after a chart opened in place, on the
// start page, and after a tab beside the chart was closed.
TEST_F(RoutingShellTest, TheCaptionNamesTheDocumentOnceByItsFile) {
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    frame.show();
    Pump();
    CMDIChildFrame* chart = ChildrenOfKind(kToolbarChart)[0];
    EXPECT_EQ(frame.windowTitle(), "Selvang Marevo Pro - [Main: Untitled]");

    // An automatic save of the untitled chart.
    CKelvorPCDoc* doc = theApp().m_chartDoc;
    CKelvorPCView* view = frame.ChartView();
    ASSERT_NE(view, nullptr);
    view->m_autoSave.m_autoSaveOn = 1;
    doc->m_soundings = testfiles::Soundings(3);
    doc->SetModifiedFlag(true);
    view->OnTimer(11);
    Pump();
    const QString saved = doc->GetPathName();
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(saved));
    const QString name = QFileInfo(saved).fileName();
    EXPECT_EQ(chart->windowTitle(), "Main: " + name);
    EXPECT_EQ(frame.windowTitle(), "Selvang Marevo Pro - [Main: " + name + "]");

    // A chart opened in place retitles the maximised window.
    const QString lake = WriteChart("lake.mvd", 4);
    m_prompts.QueuePath(lake);
    theApp().OnFileOpen();
    Pump();
    EXPECT_EQ(frame.windowTitle(), "Selvang Marevo Pro - [Main: lake.mvd]");

    // A help tab beside it, then closed.
    theApp().OpenHelpTopic(help::kTopicHelp);
    Pump();
    CMDIChildFrame* help = ChildrenOfKind(kToolbarHelp).at(0);
    ASSERT_FALSE(help->windowTitle().isEmpty());
    EXPECT_EQ(frame.windowTitle(),
              QStringLiteral("Selvang Marevo Pro - [%1]").arg(help->windowTitle()));
    qobject_cast<QMdiSubWindow*>(help->parentWidget())->close();
    Pump();
    EXPECT_TRUE(ChildrenOfKind(kToolbarHelp).empty());
    EXPECT_EQ(frame.ActiveChild(), chart);
    EXPECT_EQ(frame.windowTitle(), "Selvang Marevo Pro - [Main: lake.mvd]");

    // File New: the start page again.
    theApp().OnFileNew();
    Pump();
    EXPECT_EQ(frame.windowTitle(), "Selvang Marevo Pro - [Main: Untitled]");
}

// Whenever a window closes, the window that comes to the front is the active one, as a click on
// its tab makes it: its toolbar, its menus (the Sonar Lab menu only in front of a sonar window)
// and the caption. Closing both channels of a recording leaves the chart's toolbar and menus.
TEST_F(RoutingShellTest, TheWindowThatComesToTheFrontWhenOneClosesIsActivated) {
    const struct {
        const char* name;
        bool help;                         //!< a help window is opened after the recording
        std::vector<const char*> closing;  //!< titles' ends, closed in this order
    } cases[] = {
        {"both channels, the newer first", false, {"B002.SON", "B001.SON"}},
        {"both channels, the older first", false, {"B001.SON", "B002.SON"}},
        {"help, then the channels", true, {"Help", "B002.SON", "B001.SON"}},
        {"a channel under the help window", true, {"B002.SON", "B001.SON", "Help"}},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start());
        Frame().resize(1200, 800);
        Frame().show();
        Pump();
        const QString dat = WriteRecording(QStringLiteral("CLOSE%1").arg(run++));
        m_prompts.QueuePath(dat);
        theApp().OnFileOpen();
        Pump();
        m_prompts.QueuePath(QFileInfo(dat).path() + "/" + QFileInfo(dat).completeBaseName() +
                            "/B002.SON");
        theApp().OnFileOpen();
        Pump();
        if (c.help) theApp().OpenHelpTopic(help::kTopicHelp);
        Pump();
        for (const char* title : c.closing) {
            SCOPED_TRACE(title);
            CMDIChildFrame* closing = nullptr;
            for (CMDIChildFrame* child : Frame().Children())
                if (child->windowTitle().endsWith(QLatin1String(title)) ||
                    (child->Kind() == kToolbarHelp && QLatin1String(title) == "Help"))
                    closing = child;
            ASSERT_NE(closing, nullptr);
            qobject_cast<QMdiSubWindow*>(closing->parentWidget())->close();
            Pump();
            CMDIChildFrame* front = Frame().ActiveChild();
            ASSERT_NE(front, nullptr);
            EXPECT_NE(front, closing);
            EXPECT_EQ(Frame().ToolbarMode(), front->Kind()) << front->windowTitle().toStdString();
            auto* sonarMenu = Frame().menuBar()->findChild<QMenu*>(QStringLiteral("SonarLabMenu"));
            ASSERT_NE(sonarMenu, nullptr);
            EXPECT_EQ(sonarMenu->menuAction()->isVisible(), front->Kind() == kToolbarSonarLab);
            EXPECT_EQ(Frame().windowTitle(),
                      QStringLiteral("Selvang Marevo Pro - [%1]").arg(front->windowTitle()));
        }
        EXPECT_EQ(Frame().ActiveChild(), ChildrenOfKind(kToolbarChart)[0]);
        EXPECT_EQ(Frame().ToolbarMode(), kToolbarChart);
        theApp().ExitInstance();
    }
}

// A file that is missing, cut short or of the wrong kind is named with what is wrong with it,
// whichever way it was handed over: on the command line, through File > Open, the recent files
// or a drop. Nothing opens for it, and the program goes on.
TEST_F(RoutingShellTest, AFileThatCannotBeOpenedIsNamedWithItsReasonOnEveryWayIn) {
    // A recording whose folder lacks its 2D channel (B001), only the side channels.
    const QString noB001 = WriteRecording(QStringLiteral("NOB001"));
    QFile::remove(m_dir.file("NOB001/B001.SON"));
    // A recording whose channel folder is missing.
    const QString noFolder = m_dir.file("LONELY.DAT");
    QFile(noFolder).open(QIODevice::WriteOnly);
    // A chart cut short, and text under a chart's name.
    const QString whole = WriteChart("whole.mvd", 6);
    QFile wholeFile(whole);
    ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = wholeFile.readAll();
    const QString cut = m_dir.file("cut.mvd");
    QFile cutFile(cut);
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
    cutFile.write(bytes.left(bytes.size() - 20));
    cutFile.close();
    const QString text = m_dir.file("text.mvd");
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
    textFile.write(QByteArray("not a chart, only a line of text that is long enough\n").repeated(8));
    textFile.close();

    const struct {
        const char* name;
        QString path;
        const char* reason; //!< a part of the message: what is wrong with the file
    } files[] = {
        {"missing recording", m_dir.file("missing.DAT"), "does not exist"},
        {"recording without B001", noB001, "none of B000.SON, B001.SON"},
        {"recording without its folder", noFolder, "does not exist"},
        {"missing chart", m_dir.file("missing.mvd"), "No such file"},
        {"chart cut short", cut, "ends before its data does"},
        {"text as a chart", text, "not supported"},
    };
    enum Way { kCommandLine, kFileOpen, kRecent, kDrop };
    for (Way way : {kCommandLine, kFileOpen, kRecent, kDrop}) {
        for (const auto& f : files) {
            SCOPED_TRACE(testing::Message() << "way " << int(way) << ": " << f.name);
            const std::size_t said = m_prompts.Messages().size();
            const bool chart = routing::KindOfPath(f.path) == routing::FileKind::Chart;
            if (way == kCommandLine) {
                // A chart that cannot be opened ends start-up; anything else is routed after it.
                EXPECT_EQ(Start({f.path}), !chart);
            } else {
                ASSERT_TRUE(Start());
                switch (way) {
                case kFileOpen:
                    m_prompts.QueuePath(f.path);
                    theApp().OnFileOpen();
                    break;
                case kRecent:
                    theApp().m_recentFiles.Add(f.path);
                    theApp().OnOpenRecentFile(0);
                    break;
                default:
                    DropFile(f.path);
                    break;
                }
                Pump();
            }
            ASSERT_EQ(m_prompts.Messages().size(), said + 1);
            const QString message = m_prompts.Messages().back().text;
            EXPECT_TRUE(message.contains(f.path)) << message.toStdString();
            EXPECT_TRUE(message.contains(QLatin1String(f.reason))) << message.toStdString();
            if (theApp().m_pMainWnd) {
                EXPECT_TRUE(ChildrenOfKind(kToolbarSonarLab).empty());
                EXPECT_FALSE(theApp().m_recentFiles.Files().contains(f.path));
            }
            theApp().ExitInstance();
        }
    }
}
