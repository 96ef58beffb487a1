// The services the chart view takes from its surroundings, in one object handed to it at
// construction: prompts, clock, profile, window timers, shell open, sound, key state, repaint
// and the message pump. The program passes QtViewServices (view/qt_view_services.h); tests pass
// ScriptedViewServices and fire timers themselves.
#pragma once

#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/types.h"
#include "view/popup_menu.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QDialog;
class ViewDialogs;

//! Virtual-key codes the view's key handlers and GetKeyState use.
enum : int {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_MBUTTON = 0x04,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_F1 = 0x70,
    VK_F12 = 0x7B,
    VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1,
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
    VK_OEM_PLUS = 0xBB,
    VK_OEM_MINUS = 0xBD,
};

//! Mouse-message key flags.
enum : unsigned {
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010,
};

class ViewServices {
public:
    virtual ~ViewServices() = default;

    virtual platform::Prompts& GetPrompts() = 0;
    virtual platform::Clock& GetClock() = 0;
    virtual platform::Profile& GetProfile() = 0;

    //! Starts window timer id; it fires every ms milliseconds until killed. Setting a live id
    //! restarts it with the new period.
    virtual void SetTimer(int id, unsigned ms) = 0;
    virtual void KillTimer(int id) = 0;
    //! Opens a document or address with the desktop's handler; false when that failed.
    virtual bool ShellOpen(const QString& target) = 0;
    virtual void Beep(unsigned frequency, unsigned ms) = 0;
    virtual void MessageBeep(unsigned type) = 0;
    //! As the system's key state: the high bit (negative value) while the key is down.
    virtual short GetKeyState(int virtualKey) = 0;
    //! The pointer's position on the screen.
    virtual IntPoint GetCursorPos() { return {}; }
    //! Asks for a repaint of the view's window.
    virtual void Invalidate() = 0;
    //! Handles pending events of the window; mouse and keyboard input meanwhile is dropped.
    virtual void PumpMessages() = 0;
    //! Runs a dialog modally; its result (QDialog::Accepted or Rejected).
    virtual int RunDialog(QDialog& dialog) = 0;

    // The main frame's status bar and progress bar; the program's frame takes them over, and
    // without a frame they do nothing.
    //! Text of status-bar pane `pane` (0-based), and the tooltip the pane shows with it (none
    //! when empty).
    virtual void SetStatusPaneText(int pane, const QString& text,
                                   const QString& toolTip = QString()) {
        (void)pane;
        (void)text;
        (void)toolTip;
    }
    //! The text status-bar pane `pane` shows now (empty without a frame).
    virtual QString StatusPaneText(int pane) const {
        (void)pane;
        return QString();
    }
    //! A status text that names a file: `text` with %1 replaced by the file's (or folder's) name
    //! alone, so that the name stays readable in a narrow window, and the full path, as the
    //! system writes it, in the pane's tooltip.
    void SetStatusPaneFileText(int pane, const QString& text, const QString& path) {
        SetStatusPaneText(pane, text.arg(QFileInfo(path).fileName()),
                          QDir::toNativeSeparators(path));
    }
    //! Position of the frame's progress bar, 0 to 100.
    virtual void SetProgress(int percent) { (void)percent; }

    // The full-screen bar's shell actions; without a main window they do nothing.
    //! Starts `program` detached when it is installed; false when it is not or did not start.
    virtual bool StartProgram(const QString& program) {
        (void)program;
        return false;
    }
    //! Opens sub-menu `index` of the main window's menu bar at the screen point `at`.
    virtual void TrackMainSubMenu(int index, IntPoint at) {
        (void)index;
        (void)at;
    }
    //! Minimises the main window.
    virtual void MinimizeMainWindow() {}
    //! Shows `menu` at the screen point `at` until the user picks or dismisses it; the chosen
    //! command id, 0 for none. Without a window nothing shows and the result is 0.
    virtual int TrackPopupMenu(const PopupMenu& menu, IntPoint at) {
        (void)menu;
        (void)at;
        return 0;
    }
    //! Paints the view at once rather than at the next turn of the event loop.
    virtual void UpdateWindow() {
        Invalidate();
        PumpMessages();
    }
    //! The wait cursor over the program while a long command works, until EndWaitCursor;
    //! the two pair up and nest. Without a window nothing shows.
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}

    // Printing and the clipboard; without a window nothing is printed or copied.
    //! How a print starts: the print dialog (one page), the default printer without a dialog,
    //! or the print preview.
    enum class PrintMode { Dialog, Quick, Preview };
    //! Paints one page through `paintPage` (painter, page width and height in device pixels)
    //! on the printer the mode leads to; false when cancelled or nothing could be printed.
    virtual bool PrintPage(PrintMode mode,
                           const std::function<void(QPainter&, int, int)>& paintPage) {
        (void)mode;
        (void)paintPage;
        return false;
    }
    //! Puts `image` on the system clipboard.
    virtual void SetClipboardImage(const QImage& image) { (void)image; }

    //! The view's own dialogs, supplied by the shell; null until set (questions keep their values).
    ViewDialogs* Dialogs() const { return m_dialogs; }
    void SetDialogs(ViewDialogs* dialogs) { m_dialogs = dialogs; }

    //! Where fired timers go; the widget adapter points it at the view's OnTimer.
    void SetTimerSink(std::function<void(int)> sink) { m_timerSink = std::move(sink); }
    //! Where repaint requests go; the widget adapter points it at its update().
    void SetInvalidateSink(std::function<void()> sink) { m_invalidateSink = std::move(sink); }
    //! True while PumpMessages runs: the widget drops user input then.
    bool InputBlocked() const { return m_inputBlocked; }
    //! The right Ctrl key's state, which the widget tracks from the native key events.
    void SetRightControlDown(bool down) { m_rightControlDown = down; }
    //! The left and right Shift keys' states, which the widget tracks from the native key events
    //! (Qt's modifiers do not tell them apart).
    void SetShiftKeyDown(bool right, bool down) { (right ? m_rightShiftDown : m_leftShiftDown) = down; }

protected:
    std::function<void(int)> m_timerSink;
    std::function<void()> m_invalidateSink;
    bool m_inputBlocked = false;
    bool m_rightControlDown = false;
    bool m_leftShiftDown = false;
    bool m_rightShiftDown = false;
    ViewDialogs* m_dialogs = nullptr;
};

//! Services for tests: a profile in a given file, scripted prompts, a manual clock; timers,
//! opens, sounds and repaints are recorded, keys are pressed by the test.
class ScriptedViewServices : public ViewServices {
public:
    explicit ScriptedViewServices(const QString& profilePath) : m_profile(profilePath) {}

    platform::Prompts& GetPrompts() override { return m_prompts; }
    platform::Clock& GetClock() override { return m_clock; }
    platform::Profile& GetProfile() override { return m_profile; }
    void SetTimer(int id, unsigned ms) override { m_timers[id] = ms; }
    void KillTimer(int id) override { m_timers.erase(id); }
    bool ShellOpen(const QString& target) override {
        m_opened.push_back(target);
        return m_shellOpenSucceeds;
    }
    void Beep(unsigned frequency, unsigned ms) override { m_beeps.emplace_back(frequency, ms); }
    void MessageBeep(unsigned type) override { m_messageBeeps.push_back(type); }
    short GetKeyState(int virtualKey) override {
        return m_keysDown.count(virtualKey) ? static_cast<short>(0x8000) : 0;
    }
    IntPoint GetCursorPos() override { return m_cursorPos; }
    void Invalidate() override { ++m_invalidateCount; }
    void PumpMessages() override { ++m_pumpCount; }
    //! Hands the dialog to m_dialogScript, which plays the user (shows it, sets controls,
    //! closes it) and returns the result; without a script the dialog is not shown and the
    //! result is 0 (rejected).
    int RunDialog(QDialog& dialog) override {
        ++m_dialogRuns;
        return m_dialogScript ? m_dialogScript(dialog) : 0;
    }
    void SetStatusPaneText(int pane, const QString& text,
                           const QString& toolTip = QString()) override {
        m_statusTexts.emplace_back(pane, text);
        m_statusToolTips[pane] = toolTip;
    }
    QString StatusPaneText(int pane) const override {
        for (auto it = m_statusTexts.rbegin(); it != m_statusTexts.rend(); ++it)
            if (it->first == pane) return it->second;
        return QString();
    }
    void SetProgress(int percent) override { m_progress.push_back(percent); }
    bool StartProgram(const QString& program) override {
        m_started.push_back(program);
        return m_programInstalled;
    }
    void TrackMainSubMenu(int index, IntPoint at) override { m_subMenus.emplace_back(index, at); }
    void MinimizeMainWindow() override { ++m_minimizeCount; }
    //! Records the mode; with a page size set, paints the page into m_printedPage.
    bool PrintPage(PrintMode mode,
                   const std::function<void(QPainter&, int, int)>& paintPage) override {
        m_printModes.push_back(mode);
        if (m_printPageSize.x <= 0 || m_printPageSize.y <= 0) return false;
        m_printedPage = QImage(m_printPageSize.x, m_printPageSize.y, QImage::Format_RGB32);
        m_printedPage.fill(Qt::white);
        QPainter painter(&m_printedPage);
        paintPage(painter, m_printPageSize.x, m_printPageSize.y);
        return true;
    }
    void SetClipboardImage(const QImage& image) override { m_clipboardImage = image; }
    void BeginWaitCursor() override { ++m_waitCursorDepth; }
    void EndWaitCursor() override { --m_waitCursorDepth; }
    //! Records the menu as shown and returns m_popupChoice (0: dismissed).
    int TrackPopupMenu(const PopupMenu& menu, IntPoint at) override {
        m_popupMenus.push_back(menu);
        m_popupPoints.push_back(at);
        return m_popupChoice;
    }

    //! Fires timer id once, as its period would; false when it is not live.
    bool FireTimer(int id) {
        if (!m_timers.count(id) || !m_timerSink) return false;
        m_timerSink(id);
        return true;
    }

    platform::ScriptedPrompts m_prompts;
    platform::ManualClock m_clock;
    platform::Profile m_profile;
    std::map<int, unsigned> m_timers; //!< live timers and their periods
    std::vector<QString> m_opened;
    bool m_shellOpenSucceeds = true;
    std::vector<std::pair<unsigned, unsigned>> m_beeps;
    std::vector<unsigned> m_messageBeeps;
    std::set<int> m_keysDown;
    IntPoint m_cursorPos; //!< where the pointer is on the screen
    int m_invalidateCount = 0;
    int m_pumpCount = 0;
    std::function<int(QDialog&)> m_dialogScript;
    int m_dialogRuns = 0;
    std::vector<std::pair<int, QString>> m_statusTexts; //!< pane and text, in order
    std::map<int, QString> m_statusToolTips;            //!< each pane's tooltip now
    std::vector<int> m_progress;                        //!< progress positions, in order
    std::vector<QString> m_started;                     //!< programs asked to start
    bool m_programInstalled = true;
    std::vector<std::pair<int, IntPoint>> m_subMenus; //!< main-menu pop-ups and where they opened
    int m_minimizeCount = 0;
    std::vector<PopupMenu> m_popupMenus; //!< context menus shown, in order
    std::vector<IntPoint> m_popupPoints; //!< where each opened
    int m_popupChoice = 0;               //!< what the user picks from every menu
    std::vector<PrintMode> m_printModes; //!< prints asked for, in order
    IntPoint m_printPageSize;            //!< page size a print paints (0 x 0: cancelled)
    QImage m_printedPage;                //!< the last page painted, white before
    QImage m_clipboardImage;             //!< what the clipboard holds
    int m_waitCursorDepth = 0;           //!< wait cursors begun and not ended
};
