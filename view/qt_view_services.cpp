/*
 * Carries out the services a view asks for with Qt: timers, key state, menus, dialogs, status
 * panes, printing and the clipboard. Timer ticks and repaint requests go back out through sinks,
 * and nothing happens while a sink is unset; the status panes are optional in the same way. Menus
 * and printing attach to whichever main window is found at the moment of the call. PumpMessages
 * runs the event loop inside a call, so other handlers can run before it returns.
 */
#include "view/qt_view_services.h"

#include "app/qt_chart_print.h"
#include "app/status_panes.h"
#include "app/ui_language.h"
#include "platform/prompts.h"

#include <QActionGroup>
#include <QClipboard>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <cassert>

namespace {

//! The program's main window: the top-level main window that is active, else the first one.
QMainWindow* MainWindow() {
    // With a dialog active, or no active window at all, the cast gives null and the search below
    // takes over.
    if (auto* active = qobject_cast<QMainWindow*>(QApplication::activeWindow())) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w)) return main;
    return nullptr;
}

} // namespace

QtViewServices::QtViewServices(platform::Profile& profile, platform::Prompts& prompts,
                               platform::Clock& clock)
    : m_profile(profile), m_prompts(prompts), m_clock(clock) {}

QtViewServices::~QtViewServices() = default;

void ReportMissingDialogs(ViewServices& services) {
    // Stops a build with assertions on the spot; with NDEBUG defined the user gets the message
    // instead.
    assert(false && "a command asked for a dialog of a window that was given no dialogs");
    services.GetPrompts().MessageBox(
        uilang::Text("This window cannot show the dialog of the command; nothing was changed."),
        QStringLiteral("Marevo"), platform::MB_OK | platform::MB_ICONEXCLAMATION); // notr
}

void QtViewServices::SetTimer(int id, unsigned ms) {
    std::unique_ptr<QTimer>& timer = m_timers[id];
    // Each id has one QTimer, made and connected on first use. Later calls only restart it with
    // the new interval, so a tick is not delivered twice.
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [this, id] {
            // The sink is looked up at each tick, so it may be set or replaced while timers run.
            if (m_timerSink) m_timerSink(id);
        });
    }
    timer->start(static_cast<int>(ms)); // restarts a running timer
}

void QtViewServices::KillTimer(int id) {
    // A stopped timer stays in the map for the next SetTimer. Using find keeps an unknown id from
    // adding an empty entry.
    auto it = m_timers.find(id);
    if (it != m_timers.end()) it->second->stop();
}

bool QtViewServices::IsTimerLive(int id) const {
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

bool QtViewServices::ShellOpen(const QString& target) {
    // Text with "://" is taken as a URL, anything else as a file path, which fromLocalFile turns
    // into a file URL.
    const QUrl url =
        target.contains(QStringLiteral("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    return QDesktopServices::openUrl(url);
}

void QtViewServices::Beep(unsigned /*frequency*/, unsigned /*ms*/) {
    QApplication::beep();
}

void QtViewServices::MessageBeep(unsigned /*type*/) {
    QApplication::beep();
}

IntPoint QtViewServices::GetCursorPos() {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

short QtViewServices::GetKeyState(int virtualKey) {
    // Asks the system for the modifiers as they are now, whereas mouseButtons reflects the events
    // Qt has received so far.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    bool down = false;
    switch (virtualKey) {
    case VK_SHIFT:
        down = mods & Qt::ShiftModifier;
        break;
    case VK_CONTROL:
    case VK_LCONTROL:
        down = mods & Qt::ControlModifier;
        break;
    case VK_MENU:
        down = mods & Qt::AltModifier;
        break;
    case VK_LBUTTON:
        down = buttons & Qt::LeftButton;
        break;
    case VK_RBUTTON:
        down = buttons & Qt::RightButton;
        break;
    case VK_MBUTTON:
        down = buttons & Qt::MiddleButton;
        break;
    case VK_RCONTROL:
        down = m_rightControlDown; // Qt's modifiers do not tell the two Ctrl keys apart
        break;
    case VK_LSHIFT:
        // Where the keys cannot be told apart, any Shift counts as the left one.
        down = (mods & Qt::ShiftModifier) && (m_leftShiftDown || !m_rightShiftDown);
        break;
    case VK_RSHIFT:
        down = (mods & Qt::ShiftModifier) && m_rightShiftDown;
        break;
    default:
        break;
    }
    // As with the Windows call, the high bit means down, which makes the short negative. The low
    // toggle bit is not provided and stays 0.
    return down ? static_cast<short>(0x8000) : 0;
}

void QtViewServices::Invalidate() {
    if (m_invalidateSink) m_invalidateSink();
}

void QtViewServices::PumpMessages() {
    // The widget drops input while the flag is set, so clicks made during a long operation do
    // not act afterwards.
    const bool wasBlocked = m_inputBlocked;
    // The earlier value is put back afterwards rather than false, so a nested call does not
    // unblock input while the outer one is still pumping.
    m_inputBlocked = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_inputBlocked = wasBlocked;
}

int QtViewServices::RunDialog(QDialog& dialog) {
    return dialog.exec();
}

void QtViewServices::SetStatusPaneText(int pane, const QString& text, const QString& toolTip) {
    if (m_panes) m_panes->SetPaneText(pane, text, toolTip);
}

QString QtViewServices::StatusPaneText(int pane) const {
    return m_panes ? m_panes->PaneText(pane) : QString();
}

void QtViewServices::SetProgress(int percent) {
    if (m_panes) m_panes->SetProgress(percent);
}

bool QtViewServices::StartProgram(const QString& program) {
    const QString path = QStandardPaths::findExecutable(program);
    // findExecutable searches the system's path and gives an empty string when nothing matches.
    // The detached program keeps running after this one ends.
    if (path.isEmpty()) return false;
    return QProcess::startDetached(path, {});
}

void QtViewServices::TrackMainSubMenu(int index, IntPoint at) {
    QMainWindow* main = MainWindow();
    if (!main || !main->menuBar()) return;
    const QList<QAction*> items = main->menuBar()->actions();
    // An index outside the bar, or an entry that is a plain action without a menu, is ignored.
    if (index < 0 || index >= items.size() || !items[index]->menu()) return;
    items[index]->menu()->exec(QPoint(at.x, at.y));
}

namespace {

// Adjacent radio items share one exclusive group, and a separator, sub-menu or plain command ends
// it. Radio items A and B, a separator, then radio item C make two groups, so A and C can both be
// marked. Sub-menus are filled by recursion and start with no group.
void AddPopupItems(QMenu& menu, const PopupMenu& items) {
    QActionGroup* radios = nullptr;
    for (const PopupMenuItem& item : items) {
        if (item.kind == PopupMenuItem::kSeparator) {
            menu.addSeparator();
            radios = nullptr;
        } else if (item.kind == PopupMenuItem::kSubMenu) {
            QMenu* sub = menu.addMenu(item.label);
            sub->setEnabled(item.enabled);
            AddPopupItems(*sub, item.items);
            radios = nullptr;
        } else {
            QAction* action = menu.addAction(item.label);
            action->setData(item.id);
            action->setEnabled(item.enabled);
            if (item.radio) {
                // The menu is the group's parent and deletes it along with itself.
                if (!radios) radios = new QActionGroup(&menu);
                action->setActionGroup(radios);
            } else {
                radios = nullptr;
            }
            // Checkable has to come first, since Qt ignores setChecked on an action that is not
            // checkable.
            action->setCheckable(item.checked || item.radio);
            action->setChecked(item.checked);
        }
    }
}

} // namespace

int QtViewServices::TrackPopupMenu(const PopupMenu& items, IntPoint at) {
    QMenu menu(MainWindow());
    AddPopupItems(menu, items);
    // Blocks until the menu closes. A menu dismissed without a choice gives null and so 0, while a
    // choice, also from a sub-menu, gives the id stored with setData.
    QAction* chosen = menu.exec(QPoint(at.x, at.y));
    return chosen ? chosen->data().toInt() : 0;
}

void QtViewServices::MinimizeMainWindow() {
    if (QMainWindow* main = MainWindow()) main->showMinimized();
}

bool QtViewServices::PrintPage(PrintMode mode,
                               const std::function<void(QPainter&, int, int)>& paintPage) {
    return chartprint::Print(MainWindow(), mode, paintPage);
}

void QtViewServices::SetClipboardImage(const QImage& image) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(image);
}

void QtViewServices::BeginWaitCursor() {
    // Qt keeps override cursors on a stack, so each call needs its own EndWaitCursor before the
    // former cursor returns.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtViewServices::EndWaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}
