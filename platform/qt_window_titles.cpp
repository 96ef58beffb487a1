#include "platform/qt_window_titles.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QRect>
#include <QScreen>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>
#include <algorithm>

namespace platform {

namespace {

class TitleFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // On showing, after the dialog took its own size (a dialog not yet shown keeps its
        // title for later: resizing it then would keep it from sizing itself to its layout).
        const bool shown = event->type() == QEvent::Show;
        if (shown || event->type() == QEvent::WindowTitleChange) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow() && (shown || dialog->isVisible()) &&
                !qobject_cast<QMessageBox*>(dialog) && !qobject_cast<QFileDialog*>(dialog)) {
                // Sized first, since the title's widening counts as the code's own size.
                if (shown) FitWindowToScreen(*dialog);
                FitWindowToTitle(*dialog);
            }
        }
        return false;
    }
};

//! The height of a title bar whose window manager has not yet told its frame.
constexpr int kTitleBarAllowance = 32;

//! The screen size tried in place of the real one (SetScreenSizeForTrying), empty for none.
QSize g_triedScreen;

} // namespace

int WindowWidthForTitle(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    const int icon = QApplication::style()->pixelMetric(QStyle::PM_TitleBarButtonIconSize);
    const int button = QApplication::style()->pixelMetric(QStyle::PM_TitleBarButtonSize);
    // The window's icon and its close, maximise and minimise buttons, with a margin each.
    const int room = std::max(icon, 16) + 3 * std::max(button, 24) + 5 * 8;
    return QFontMetrics(font).horizontalAdvance(title) + room;
}

void FitWindowToTitle(QWidget& window) {
    const QString title = window.windowTitle();
    if (title.isEmpty()) return;
    const int needed = std::min(WindowWidthForTitle(title), window.maximumWidth());
    if (window.minimumWidth() < needed) window.setMinimumWidth(needed);
    if (window.width() < needed) window.resize(needed, window.height());
}

QRect ScreenRoom(const QWidget& window) {
    if (!g_triedScreen.isEmpty()) return QRect(QPoint(0, 0), g_triedScreen);
    const QScreen* screen = window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize ClientRoom(const QWidget& window) {
    // The frame the window manager draws, once it is known; before, a title bar's height.
    QSize frame = window.frameGeometry().size() - window.size();
    frame = frame.expandedTo(QSize(0, kTitleBarAllowance));
    return ScreenRoom(window).size() - frame;
}

void FitWindowToScreen(QWidget& window) {
    const QRect room = ScreenRoom(window);
    if (room.isEmpty()) return;
    const QSize client = ClientRoom(window);
    // A window its code sized keeps its size; any other takes its layout's wish, which Qt cut to
    // two thirds of the screen.
    QSize size = window.testAttribute(Qt::WA_Resized) ? window.size() : window.sizeHint();
    size = size.boundedTo(client);
    if (const QLayout* layout = window.layout(); layout && layout->hasHeightForWidth())
        size.setHeight(std::min(std::max(size.height(), layout->totalHeightForWidth(size.width())),
                                client.height()));
    size = size.expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
    if (size != window.size()) window.resize(size);
    // Onto the screen, its frame's right and bottom edges first, then its top left corner.
    const QSize outer = size + (room.size() - client);
    QPoint at = window.pos();
    at.setX(std::max(std::min(at.x(), room.right() + 1 - outer.width()), room.left()));
    at.setY(std::max(std::min(at.y(), room.bottom() + 1 - outer.height()), room.top()));
    if (at != window.pos()) window.move(at);
}

void SetScreenSizeForTrying(QSize size) {
    g_triedScreen = size;
}

void InstallWindowTitleFit() {
    static QPointer<TitleFit> fit;
    if (fit || !qApp) return;
    fit = new TitleFit(qApp);
    qApp->installEventFilter(fit);
}

} // namespace platform
