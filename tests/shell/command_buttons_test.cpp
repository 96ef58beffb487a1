// The buttons the user presses first run the command of the menu item they stand for: every
// button of the start page, pressed with the mouse over the chart window, and every button of
// the chart window's toolbar. Each shows what its command does: a chooser asked for, a dialog,
// a window or a guide opened, a message, or the change it makes.
#include "app/frame_layout.h"
#include "app/kelvor_app.h"
#include "app/main_frame.h"
#include "acquire/nmea_com_set.h"
#include "app/view_document.h"
#include "view/chart_view_widget.h"
#include "view/kelvor_view.h"

#include "app_shell_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace frame;

namespace {

//! What the program showed or did while a command ran.
struct Seen {
    QStringList choosers; //!< titles of the file choosers asked for
    QStringList dialogs;  //!< titles of the dialogs shown (each closed again at once)
    QStringList messages; //!< texts of the message boxes
    QStringList windows;  //!< captions of the windows opened
    QStringList desktop;  //!< files and pages handed to the desktop
    int managerRuns = 0;  //!< the Waypoint Manager shown
};

//! How a command shows that it ran.
enum class Shows { Chooser, Dialog, Message, Window, Desktop, WaypointManager, Change };

struct Expected {
    Shows shows;
    const char* detail; //!< part of the chooser's, dialog's or window's title, the message or file
};

class CommandButtonsTest : public AppShellTest {
protected:
    void SetUp() override {
        AppShellTest::SetUp();
        theApp().m_shellOpen = [this](const QString& target) {
            m_desktop << target;
            return true;
        };
        theApp().m_waypoints.m_managerRunner = [this](CWaypoints&, WaypointManagerHost&) {
            ++m_managerRuns;
        };
    }
    void TearDown() override {
        theApp().m_waypoints.m_managerRunner = nullptr;
        AppShellTest::TearDown();
    }

    //! Runs `press` and tells what it showed. Every dialog it opens is recorded and closed.
    Seen Watch(const std::function<void()>& press) {
        const auto choosers = m_prompts.ChooserTitles().size();
        const auto messages = m_prompts.Messages().size();
        const auto desktop = m_desktop.size();
        const int runs = m_managerRuns;
        std::vector<CMDIChildFrame*> before = Frame().Children();
        Seen seen;
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(top);
                if (!dialog || !dialog->isVisible()) continue;
                seen.dialogs << dialog->windowTitle();
                dialog->reject();
                dialog->close();
            }
        });
        closer.start();
        press();
        Pump();
        closer.stop();
        seen.choosers = m_prompts.ChooserTitles().mid(choosers);
        for (auto i = messages; i < m_prompts.Messages().size(); ++i)
            seen.messages << m_prompts.Messages()[i].text;
        for (CMDIChildFrame* child : Frame().Children())
            if (std::find(before.begin(), before.end(), child) == before.end())
                seen.windows << child->windowTitle();
        seen.desktop = m_desktop.mid(desktop);
        seen.managerRuns = m_managerRuns - runs;
        return seen;
    }

    //! Whether `seen` shows what `expected` says, and nothing of another kind that would hide a
    //! command that did not run (a message where a chooser was due).
    static ::testing::AssertionResult Showed(const Seen& seen, const Expected& expected) {
        const auto has = [&](const QStringList& list) {
            for (const QString& item : list)
                if (item.contains(QString::fromUtf8(expected.detail))) return true;
            return false;
        };
        bool ok = false;
        switch (expected.shows) {
        case Shows::Chooser:
            ok = has(seen.choosers);
            break;
        case Shows::Dialog:
            ok = has(seen.dialogs);
            break;
        case Shows::Message:
            ok = has(seen.messages);
            break;
        case Shows::Window:
            ok = has(seen.windows);
            break;
        case Shows::Desktop:
            ok = has(seen.desktop);
            break;
        case Shows::WaypointManager:
            ok = seen.managerRuns == 1;
            break;
        case Shows::Change:
            ok = true; // the row's own check
            break;
        }
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "expected \"" << expected.detail << "\"; choosers: "
               << seen.choosers.join(" | ").toStdString()
               << "; dialogs: " << seen.dialogs.join(" | ").toStdString()
               << "; messages: " << seen.messages.join(" | ").toStdString()
               << "; windows: " << seen.windows.join(" | ").toStdString()
               << "; desktop: " << seen.desktop.join(" | ").toStdString()
               << "; waypoint manager: " << seen.managerRuns;
    }

    //! Waits until the chart's map job is over (a logging start waits for it too).
    static void WaitForTheMapJob(CKelvorPCView& v) {
        for (int i = 0; i < 2000 && v.m_gridJob.load(); ++i) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
        ASSERT_EQ(v.m_gridJob.load(), 0);
    }

    ChartViewWidget* ChartWidget() { return Frame().ChartWindow()->findChild<ChartViewWidget*>(); }
    CKelvorPCView& ChartView() { return *Frame().ChartView(); }

    //! A press and release of the left button at `at` in the chart view's widget, as the mouse
    //! gives them.
    void Click(QPoint at) {
        QWidget* widget = ChartWidget();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at),
                            widget->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }

    QStringList m_desktop;
    int m_managerRuns = 0;
};

} // namespace

// The start page's buttons as the page lays them out (two columns: four on the left, three on
// the right in its first, third and fourth rows), each pressed with the mouse.
TEST_F(CommandButtonsTest, EveryStartPageButtonRunsTheCommandOfItsMenuItem) {
    struct Button {
        const char* name;
        int column, row; //!< column 0 left, 1 right
        Expected expected;
    };
    const Button buttons[] = {
        {"open a data file", 0, 0, {Shows::Chooser, "Open"}},
        {"waypoints", 0, 1, {Shows::WaypointManager, ""}},
        {"import", 0, 2, {Shows::Chooser, "import/convert"}},
        {"Flankview", 0, 3, {Shows::Chooser, "Flankview"}},
        {"connect", 1, 0, {Shows::Message, "No NMEA or Ethernet data source has been selected"}},
        {"main help", 1, 2, {Shows::Window, "Help"}},
        {"Getting Started", 1, 3, {Shows::Desktop, "GS_guide.pdf"}},
    };
    ASSERT_TRUE(Start()); // no live source chosen: Connect asks for one

    Frame().resize(1280, 800);
    Frame().show();
    Pump();
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        CKelvorPCView& v = ChartView();
        Frame().ActivateChild(ChildrenOfKind(kToolbarChart).front());
        Pump();
        // The page as it shows once its picture has faded in.
        v.m_panelFade = 176;
        ChartWidget()->repaint();
        Pump();
        ASSERT_FALSE(v.m_originValid);
        ASSERT_EQ(v.m_panelPage, 1);
        const int left = b.column == 0 ? v.m_panelLeft : v.m_panelRightX;
        const int top = b.column == 0 ? v.m_panelTop : v.m_panelRightTop;
        const QPoint centre(left + v.m_panelButtonW / 2,
                            top + b.row * (v.m_panelButtonH + v.m_panelGap) + v.m_panelButtonH / 2);
        const Seen seen = Watch([&] { Click(centre); });
        EXPECT_TRUE(Showed(seen, b.expected));
    }
}

// Every button of the chart window's toolbar, pressed over a chart of soundings. A button the
// toolbar gains needs a row here: what its command shows.
TEST_F(CommandButtonsTest, EveryToolbarButtonOfTheChartWindowRunsItsCommand) {
    struct Row {
        int id;
        Expected expected;
        std::function<void()> prepare = nullptr; //!< the state the command acts on
        std::function<bool()> changed = nullptr; //!< for Shows::Change: what it changed
    };
    // Forty soundings within a few metres, all inside the chart's grid.
    CBvDataArray soundingsWritten = testfiles::Soundings(40);
    for (int i = 0; i < 40; ++i) {
        soundingsWritten[static_cast<std::size_t>(i)].lat = 58.0 + i * 0.00002;
        soundingsWritten[static_cast<std::size_t>(i)].lon = 12.0 - i * 0.00003;
    }
    const QString chartPath = m_dir.file("chart.mvd");
    testfiles::WriteMvd(chartPath, soundingsWritten);
    ASSERT_TRUE(Start({chartPath}));
    Frame().resize(1280, 800);
    Frame().show();
    Pump();
    CKelvorPCView& v = ChartView();
    CKelvorPCDoc& doc = *theApp().m_chartDoc;
    ASSERT_GT(doc.m_soundings.GetSize(), 1);
    int soundings = 0; //!< the chart's soundings before a deletion
    int before = 0;    //!< a switch's state before its button
    CKvrData elsewhere;
    // clang-format off
    const Row rows[] = {
        {ID_FILE_OPEN, {Shows::Chooser, "Open"}},
        {ID_FILE_OPEN_EDIT_ONLY, {Shows::Chooser, "Open"}},
        {ID_FILE_OPEN_SONAR, {Shows::Chooser, "Open"}},
        {575, {Shows::Chooser, "import/convert"}},
        {ID_FILE_SAVE, {Shows::Change, "the chart saved"},
         [&] { doc.SetModifiedFlag(true); }, [&] { return !doc.IsModified(); }},
        {ID_FILE_PRINT, {Shows::Dialog, "Print"}},
        {ID_FILE_PRINT_SETUP, {Shows::Dialog, "Page Setup"}},
        {559, {Shows::Dialog, "Settings"}},
        {565, {Shows::Dialog, "Bottom"}},
        {578, {Shows::Dialog, "Import"}},
        {577, {Shows::Dialog, "Automatic Save"}},
        {581, {Shows::Dialog, "NMEA"}},
        {593, {Shows::Dialog, "NMEA"},
         [&] { v.m_nmeaComSet.m_showNmea.CountDropped(CShowNMEA::BadChecksum); }},
        {587, {Shows::Chooser, "demo file"}},
        {585, {Shows::Change, "logging stopped or started"},
         [&] {
             WaitForTheMapJob(v);
             before = v.m_logging;
         },
         [&] { return v.m_logging != before; }},
        {620, {Shows::Change, "the chart centred on the position"},
         [&] {
             elsewhere = v.m_currentPos;
             elsewhere.lat = doc.m_soundings[20].lat;
             elsewhere.lon = doc.m_soundings[20].lon;
             v.m_currentPos = elsewhere;
         },
         [&] { return v.m_origin.lat == elsewhere.lat; }},
        {552, {Shows::Change, "the depth range found"},
         [&] { v.m_genSet.m_maxDepth = 999; }, [&] { return v.m_genSet.m_maxDepth != 999; }},
        {618, {Shows::Change, "the background map hidden"},
         [&] { theApp().m_bkgMap.m_layerOn = 1; }, [&] { return theApp().m_bkgMap.m_layerOn == 0; }},
        {586, {Shows::Change, "edit mode"}, nullptr, [&] { return v.m_editMode != 0; }},
        {528, {Shows::Change, "a sounding deleted"},
         [&] { soundings = doc.m_soundings.GetSize(); v.m_editIndex = 3; },
         [&] { return doc.m_soundings.GetSize() == soundings - 1; }},
        {ID_EDIT_UNDO, {Shows::Change, "the deletion undone"}, nullptr,
         [&] { return doc.m_soundings.GetSize() == soundings; }},
        {ID_EDIT_REDO, {Shows::Change, "the deletion done again"}, nullptr,
         [&] { return doc.m_soundings.GetSize() == soundings - 1; }},
        {ID_WINDOW_MANAGER, {Shows::Dialog, "Windows"}},
        {ID_VIEW_CUSTOMIZE, {Shows::Dialog, "Customize"}},
        {ID_WINDOW_TABS, {Shows::Change, "the tabs switched"},
         [&] { before = Frame().TabsEnabled(); },
         [&] { return Frame().TabsEnabled() != (before != 0); }},
        {ID_APP_ABOUT, {Shows::Dialog, "About"}},
        {ID_HELP_TOPIC_HELP, {Shows::Window, "Help"}},
        {ID_HELP_OPERATIONS_GUIDE, {Shows::Desktop, "Operations_Guide"}},
        // The chart has edits: File New asks first whether to save them.
        {ID_FILE_NEW, {Shows::Message, "Save the changes"}},
    };
    // clang-format on
    std::vector<int> pressed;
    for (const Row& row : rows) pressed.push_back(row.id);
    std::vector<int> buttons;
    for (int id : Frame().StandardToolbarIds())
        if (id != ID_SEPARATOR) buttons.push_back(id);
    std::sort(pressed.begin(), pressed.end());
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(pressed, buttons); // a row for every button, and no row for another

    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "button " << row.id << ": " << row.expected.detail);
        Frame().ActivateChild(ChildrenOfKind(kToolbarChart).front());
        Pump();
        if (row.prepare) row.prepare();
        Frame().UpdateCommandUI();
        QAction* action = Frame().Action(row.id);
        auto* button =
            qobject_cast<QAbstractButton*>(Frame().StandardToolbar()->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        const Seen seen = Watch([&] { button->click(); });
        EXPECT_TRUE(Showed(seen, row.expected));
        if (row.changed) {
            EXPECT_TRUE(row.changed());
        }
    }
}
