#include "platform/qt_prompts.h"

#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/ui_text.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <functional>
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

//! The button Enter presses: the box's first, second or third button in the order the type
//! names them (MB_DEFBUTTON2 makes No the default of a Yes/No question); none for the first,
//! which Qt takes by itself.
QMessageBox::StandardButton DefaultFor(unsigned type) {
    const unsigned which = (type & MB_DEFMASK) >> 8;
    if (which == 0) return QMessageBox::NoButton;
    QList<QMessageBox::StandardButton> order;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        order = {QMessageBox::Ok, QMessageBox::Cancel};
        break;
    case MB_ABORTRETRYIGNORE:
        order = {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
        break;
    case MB_YESNOCANCEL:
        order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        break;
    case MB_YESNO:
        order = {QMessageBox::Yes, QMessageBox::No};
        break;
    case MB_RETRYCANCEL:
        order = {QMessageBox::Retry, QMessageBox::Cancel};
        break;
    default:
        order = {QMessageBox::Ok};
        break;
    }
    return static_cast<qsizetype>(which) < order.size() ? order[which] : QMessageBox::NoButton;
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

//! Where a dialog opens: an absolute path the caller gave as it is; otherwise the folder last
//! chosen in the dialog of this key (while it still exists), else the one remembered under
//! `shownKey`, its key in the shown language (as folders were remembered before), else the data
//! folder, with a proposed file name the caller gave placed in it.
QString StartPath(const QString& key, const QString& shownKey, const QString& initialPath) {
    if (QDir::isAbsolutePath(initialPath)) return initialPath;
    const auto remembered = [](const QString& under) {
        const QString folder =
            Profile::App().GetProfileString(QLatin1String(kFileDialogSection), under, {});
        return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
    };
    QString folder = remembered(key);
    if (folder.isEmpty() && shownKey != key) folder = remembered(shownKey);
    if (folder.isEmpty()) folder = DataFolder();
    return initialPath.isEmpty() ? folder : QDir(folder).filePath(initialPath);
}

void RememberFolder(const QString& key, const QString& chosen, bool isFolder) {
    const QFileInfo info(chosen);
    Profile::App().WriteProfileString(QLatin1String(kFileDialogSection), key,
                                      isFolder ? info.absoluteFilePath() : info.absolutePath());
}

//! Sizes the file list's size, type and date columns to what they show (Qt gives them fixed
//! widths that cut "Änderungsdatum", "Textdokument" and most dates), and gives the name the
//! room left. Again whenever a folder has been read, since the texts change with it.
void FitColumnsToContents(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>();
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!list || !model) return; // the desktop's own dialog
    const auto fit = [list] {
        QHeaderView* header = list->header();
        int others = 0;
        for (int column = 1; column < header->count(); ++column) {
            if (header->isSectionHidden(column)) continue;
            list->resizeColumnToContents(column);
            others += header->sectionSize(column);
        }
        const int room = list->viewport()->width() - others;
        header->resizeSection(0, std::max(room, header->sectionSizeHint(0)));
    };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, list, fit, Qt::QueuedConnection);
    QTimer::singleShot(0, list, fit); // once shown, for a folder read before
}

//! The file list as the program's language writes it: Qt's list writes dates and sizes in the
//! machine's locale, so a German interface would show English month names.
class LocalFileListModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files && index.isValid()) {
            const QModelIndex source = mapToSource(index);
            const QLocale locale;
            if (index.column() == 1 && !files->isDir(source))
                return locale.formattedDataSize(files->size(source));
            if (index.column() == 3)
                return locale.toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

void WidenForTitle(QMessageBox& box);

//! A save dialog that hands the name the user accepts to the writer's check before its own
//! question about replacing an existing file: a refused name is said over the dialog, which
//! stays open for another.
class CheckedFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    Prompts::NameRefusal refuse;
    //! The name written for a name accepted with a filter shown, put in the name field before
    //! the check and the question about replacing, so that both see the name written.
    std::function<QString(const QString& name, const QString& shownFilter)> finalName;

    void accept() override {
        QString name = selectedFiles().value(0);
        if (finalName && acceptMode() == AcceptSave && !name.isEmpty() &&
            !QFileInfo(name).isDir()) {
            const QString written = finalName(name, selectedNameFilter());
            if (written != name) {
                // The field the user typed in keeps the focus, and selectFile leaves a focused
                // field as it is.
                if (auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    field->setText(field->text().contains(QLatin1Char('/'))
                                       ? written
                                       : QFileInfo(written).fileName());
                else
                    selectFile(written);
                name = selectedFiles().value(0);
            }
        }
        if (refuse && acceptMode() == AcceptSave && !name.isEmpty() && !QFileInfo(name).isDir()) {
            const QString refusal = refuse(name);
            if (!refusal.isEmpty()) {
                QMessageBox box(QMessageBox::Warning, QStringLiteral("Marevo"), refusal, // notr
                                QMessageBox::Ok, this);
                WidenForTitle(box);
                box.exec();
                return;
            }
        }
        // The question about replacing a file is the dialog's own, asked here so that its box
        // shows the dialog's title whole (Qt's own box is as wide as its text) and No is the
        // default, as in every question before a file is replaced.
        if (acceptMode() == AcceptSave && !testOption(DontConfirmOverwrite) && !name.isEmpty()) {
            const QFileInfo info(name);
            if (info.exists() && !info.isDir()) {
                QMessageBox box(QMessageBox::Warning, windowTitle(), ReplaceQuestion(name),
                                QMessageBox::Yes | QMessageBox::No, this);
                box.setDefaultButton(QMessageBox::No);
                WidenForTitle(box);
                if (box.exec() != QMessageBox::Yes) return;
                setOption(DontConfirmOverwrite, true);
                QFileDialog::accept();
                setOption(DontConfirmOverwrite, false);
                return;
            }
        }
        QFileDialog::accept();
    }
};

//! Runs a file dialog opened large enough that the name, size, type and date columns all show
//! (Qt's own size cuts them off), within the screen, in the folder StartPath gives; the folder
//! of a choice is remembered under the dialog's key. The chosen files, none when cancelled;
//! `selectedFilter` starts the dialog on a filter and takes the one chosen.
QStringList RunFileDialog(const QString& title, const QString& initialPath, const QString& filter,
                          QString* selectedFilter, QFileDialog::FileMode mode,
                          QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen,
                          const Prompts::NameRefusal& refuse = {},
                          const QString& defaultSuffix = QString(),
                          const QStringList& types = {}) {
    const QString key = ChooserFolderKey(uilang::SourceOf(title), filter);
    CheckedFileDialog dialog(QApplication::activeWindow(), title,
                             StartPath(key, ChooserFolderKey(title, filter), initialPath), filter);
    dialog.refuse = refuse;
    if (!types.isEmpty())
        dialog.finalName = [&types](const QString& name, const QString& shownFilter) {
            int index = std::max(1, FilterIndexOfText(types, shownFilter));
            return FinalSaveName(name, types, &index);
        };
    else if (!defaultSuffix.isEmpty() && accept == QFileDialog::AcceptSave)
        // Qt adds the suffix to a name without a dot; a name typed with a trailing dot gets
        // it here, before the question about replacing a file, which is then about it.
        dialog.finalName = [&defaultSuffix](const QString& name, const QString&) {
            return WithDefaultSuffix(name, defaultSuffix);
        };
    if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
    dialog.setProxyModel(new LocalFileListModel(&dialog)); // Qt's own dialog (a desktop's ignores it)
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
    // The dialog keeps its entries with runs of blanks made one.
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(selectedFilter->simplified());
    QSize size(kFileDialogWidth, kFileDialogHeight);
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    dialog.resize(size);
    FitColumnsToContents(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    if (selectedFilter) *selectedFilter = dialog.selectedNameFilter();
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty()) RememberFolder(key, chosen.front(), mode == QFileDialog::Directory);
    return chosen;
}

//! The least width of a message box whose title `title` shows whole in `font`.
int MessageBoxWidthForTitle(const QString& title, const QFont& font) {
    QFont bold = font; // title bars mostly set the title in bold
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + kTitleBarRoom;
}

//! Widens a message box so that its title shows whole beside the title bar's icon and buttons
//! (Qt sizes the box by its text alone, and a short text cut the title to "M…").
void WidenForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    int width = MessageBoxWidthForTitle(box.windowTitle(), box.font());
    if (const QScreen* screen = box.screen())
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(width - margins.left() - margins.right(), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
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
        if (const QMessageBox::StandardButton button = DefaultFor(type))
            box.setDefaultButton(button);
        WidenForTitle(box);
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
    if (const int index = FilterIndexOfText(filters, selected); index > 0) *filterIndex = index;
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
    if (const int index = FilterIndexOfText(filters, selected); index > 0) *filterIndex = index;
    *path = choice;
    return true;
}

bool QtPrompts::SaveFileOfType(QString* path, int* filterIndex, const QString& title,
                               const QStringList& filters, const QString& initialPath,
                               const NameRefusal& refuse) {
    if (!HaveWidgets()) return false;
    // The dialog makes the name the one written and asks before it replaces that file.
    const int first = std::clamp(*filterIndex, 1, std::max<int>(1, filters.size())) - 1;
    QString selected = filters.value(first);
    const QString choice = OnUiThread([&] {
        return First(RunFileDialog(title, initialPath, filters.join(QStringLiteral(";;")),
                                   &selected, QFileDialog::AnyFile, QFileDialog::AcceptSave,
                                   refuse, QString(), filters));
    });
    if (choice.isEmpty()) return false;
    int index = FilterIndexOfText(filters, selected);
    if (index == 0) index = first + 1;
    const QString written = FinalSaveName(choice, filters, &index);
    // A desktop's own dialog hands the name back as typed: its question was about that name.
    if (written != choice && QFileInfo::exists(written) &&
        MessageBox(ReplaceQuestion(written), title, kReplaceQuestionType) != IDYES)
        return false;
    *filterIndex = index;
    *path = written;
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

bool QtPrompts::SaveFileChecked(QString* path, const QString& title, const QString& filter,
                                const QString& initialPath, const QString& defaultSuffix,
                                const NameRefusal& refuse) {
    if (!HaveWidgets()) return false;
    const QString choice = OnUiThread([&] {
        return First(RunFileDialog(title, initialPath, filter, nullptr, QFileDialog::AnyFile,
                                   QFileDialog::AcceptSave, refuse, defaultSuffix));
    });
    if (choice.isEmpty()) return false;
    // The dialog added the suffix to a typed name; a name it was handed whole may lack one.
    return Chosen(path, WithDefaultSuffix(choice, defaultSuffix));
}

bool QtPrompts::PickFolder(QString* path, const QString& title, const QString& initialPath) {
    if (!HaveWidgets()) return false;
    const QString choice = OnUiThread([&] {
        return First(RunFileDialog(title, initialPath, QString(), nullptr, QFileDialog::Directory));
    });
    return Chosen(path, choice);
}

} // namespace platform
