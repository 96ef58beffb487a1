#include "platform/qt_prompts.h"

#include <QApplication>
#include <algorithm>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <future>
#include <utility>

namespace platform {

namespace {

//! Whether dialogs can be shown at all: they need a QApplication (not just a core one).
bool HaveWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

//! Runs `show` on the user-interface thread and returns its result. Widgets live only there; a
//! worker thread that asks waits until the user has answered.
template <class Show>
auto OnUiThread(Show&& show) -> decltype(show()) {
    using Result = decltype(show());
    QCoreApplication* app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread()) return show();
    // The answer comes back through a promise rather than Qt's blocking call, so that the
    // hand-over is one the thread checker sees as well.
    std::promise<Result> answer;
    std::future<Result> answered = answer.get_future();
    QMetaObject::invokeMethod(
        app, [&show, &answer] { answer.set_value(show()); }, Qt::QueuedConnection);
    return answered.get();
}

QMessageBox::StandardButtons ButtonsFor(unsigned type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconFor(unsigned type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int AnswerFor(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Abort:
        return IDABORT;
    case QMessageBox::Ignore:
        return IDIGNORE;
    default:
        return IDCANCEL;
    }
}

//! Stores a chosen path; an empty choice is a cancel and leaves *path as it was.
bool Chosen(QString* path, const QString& choice) {
    if (choice.isEmpty()) return false;
    if (path) *path = choice;
    return true;
}

//! Runs a file dialog opened large enough that the name, size, type and date columns all show
//! (Qt's own size cuts them off), within the screen. The chosen files, none when cancelled;
//! `selectedFilter` starts the dialog on a filter and takes the one chosen.
QStringList RunFileDialog(const QString& title, const QString& initialPath, const QString& filter,
                          QString* selectedFilter, QFileDialog::FileMode mode,
                          QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen) {
    QFileDialog dialog(QApplication::activeWindow(), title, initialPath, filter);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
    if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
    QSize size(kFileDialogWidth, kFileDialogHeight);
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    dialog.resize(size);
    if (dialog.exec() != QDialog::Accepted) return {};
    if (selectedFilter) *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles();
}

QString First(const QStringList& files) {
    return files.isEmpty() ? QString() : files.front();
}

QtPrompts& Dialogs() {
    static QtPrompts dialogs;
    return dialogs;
}

// Linking the widget layer's prompts makes them the default.
[[maybe_unused]] const bool g_installed = (Prompts::SetDialogs(&Dialogs()), true);

} // namespace

void QtPrompts::Install() {
    Prompts::SetDialogs(&Dialogs());
}

int QtPrompts::MessageBox(const QString& text, const QString& caption, unsigned type) {
    if (!HaveWidgets()) return IDCANCEL;
    return OnUiThread([&] {
        QMessageBox box(IconFor(type), caption, text, ButtonsFor(type),
                        QApplication::activeWindow());
        return AnswerFor(box.exec());
    });
}

bool QtPrompts::OpenFile(QString* path, const QString& title, const QString& filter,
                         const QString& initialPath) {
    if (!HaveWidgets()) return false;
    const QString choice = OnUiThread([&] {
        return First(RunFileDialog(title, initialPath, filter, nullptr, QFileDialog::ExistingFile));
    });
    return Chosen(path, choice);
}

bool QtPrompts::OpenFiles(QStringList* paths, int* filterIndex, const QString& title,
                          const QStringList& filters, const QString& initialPath) {
    if (!HaveWidgets()) return false;
    const int first = std::clamp(*filterIndex, 1, std::max<int>(1, filters.size())) - 1;
    QString selected = filters.value(first);
    const QStringList choice = OnUiThread([&] {
        return RunFileDialog(title, initialPath, filters.join(QStringLiteral(";;")), &selected,
                             QFileDialog::ExistingFiles);
    });
    if (choice.isEmpty()) return false;
    const qsizetype index = filters.indexOf(selected);
    if (index >= 0) *filterIndex = static_cast<int>(index) + 1;
    *paths = choice;
    return true;
}

bool QtPrompts::OpenFileOfType(QString* path, int* filterIndex, const QString& title,
                               const QStringList& filters, const QString& initialPath) {
    if (!HaveWidgets()) return false;
    const int first = std::clamp(*filterIndex, 1, std::max<int>(1, filters.size())) - 1;
    QString selected = filters.value(first);
    const QString choice = OnUiThread([&] {
        return First(RunFileDialog(title, initialPath, filters.join(QStringLiteral(";;")),
                                   &selected, QFileDialog::ExistingFile));
    });
    if (choice.isEmpty()) return false;
    const qsizetype index = filters.indexOf(selected);
    if (index >= 0) *filterIndex = static_cast<int>(index) + 1;
    *path = choice;
    return true;
}

bool QtPrompts::SaveFileOfType(QString* path, int* filterIndex, const QString& title,
                               const QStringList& filters, const QString& initialPath) {
    if (!HaveWidgets()) return false;
    // The dialog asks before overwriting an existing file.
    const int first = std::clamp(*filterIndex, 1, std::max<int>(1, filters.size())) - 1;
    QString selected = filters.value(first);
    const QString choice = OnUiThread([&] {
        return First(RunFileDialog(title, initialPath, filters.join(QStringLiteral(";;")),
                                   &selected, QFileDialog::AnyFile, QFileDialog::AcceptSave));
    });
    if (choice.isEmpty()) return false;
    const qsizetype index = filters.indexOf(selected);
    if (index >= 0) *filterIndex = static_cast<int>(index) + 1;
    *path = choice;
    return true;
}

bool QtPrompts::SaveFile(QString* path, const QString& title, const QString& filter,
                         const QString& initialPath) {
    if (!HaveWidgets()) return false;
    // The dialog asks before overwriting an existing file.
    const QString choice = OnUiThread([&] {
        return First(RunFileDialog(title, initialPath, filter, nullptr, QFileDialog::AnyFile,
                                   QFileDialog::AcceptSave));
    });
    return Chosen(path, choice);
}

bool QtPrompts::PickFolder(QString* path, const QString& title, const QString& initialPath) {
    if (!HaveWidgets()) return false;
    const QString choice = OnUiThread([&] {
        return First(RunFileDialog(title, initialPath, QString(), nullptr, QFileDialog::Directory));
    });
    return Chosen(path, choice);
}

} // namespace platform
