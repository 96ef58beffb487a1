#include "platform/qt_window_titles.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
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
                !qobject_cast<QMessageBox*>(dialog) && !qobject_cast<QFileDialog*>(dialog))
                FitWindowToTitle(*dialog);
        }
        return false;
    }
};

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

void InstallWindowTitleFit() {
    static QPointer<TitleFit> fit;
    if (fit || !qApp) return;
    fit = new TitleFit(qApp);
    qApp->installEventFilter(fit);
}

} // namespace platform
