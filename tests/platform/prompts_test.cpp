/*
 * Exercises message boxes and file choosers, both through a scripted implementation that answers
 * from queues and through the Qt dialogs themselves. A Qt prompt blocks in a modal loop, so those
 * tests start a repeating timer beforehand. Its callback runs inside that loop, looks up the
 * active modal widget, notes what it shows and presses a button or accepts a name. The helper
 * owning the timer has to be created before the prompt call and stay alive until it returns. Tests
 * that open Qt choosers first move the profile and data folder to a scratch folder, because the
 * choosers' remembered folders are kept between calls.
 */
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/prompts.h"
#include "platform/qt_prompts.h"
#include "platform/ui_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <thread>

using namespace platform;

// Answers and paths sit in separate queues, and each call takes the next entry of its own queue.
// When a queue is empty the prompt behaves as cancelled: the third box, an OK/Cancel one, gives
// IDCANCEL, and the last chooser returns false. What was shown is recorded in either case, so a
// test can check prompts it gave no answer for.
TEST(ScriptedPrompts, AnswersInOrderAndRecordsWhatWasShown) {
    ScriptedPrompts prompts;
    prompts.QueueAnswer(IDYES);
    prompts.QueueAnswer(IDNO);
    EXPECT_EQ(prompts.MessageBox("Save unsaved waypoint data?", "Waypoint changed",
                                 MB_YESNO | MB_ICONINFORMATION),
              IDYES);
    // This call passes the text alone. The check on Messages()[1] below expects the caption
    // "Marevo" to have been filled in for it.
    EXPECT_EQ(prompts.MessageBox("second"), IDNO);
    EXPECT_EQ(prompts.MessageBox("third", "Marevo", MB_OKCANCEL), IDCANCEL); // script ran out

    ASSERT_EQ(prompts.Messages().size(), 3u);
    EXPECT_EQ(prompts.Messages()[0].text, "Save unsaved waypoint data?");
    EXPECT_EQ(prompts.Messages()[0].caption, "Waypoint changed");
    EXPECT_EQ(prompts.Messages()[0].type, MB_YESNO | MB_ICONINFORMATION);
    EXPECT_EQ(prompts.Messages()[1].caption, "Marevo");
    EXPECT_EQ(prompts.Messages()[2].text, "third");

    // Two paths serve three choosers: Open takes the first, Save takes the empty one, and
    // PickFolder finds the queue used up. The last two must leave the caller's string alone, hence
    // the reset to "unchanged" after Open has written to it.
    prompts.QueuePath("/tmp/a.mvd");
    prompts.QueuePath("");
    QString path = "unchanged";
    EXPECT_TRUE(prompts.OpenFile(&path, "Open", "Marevo Files (*.mvd)"));
    EXPECT_EQ(path, "/tmp/a.mvd");
    path = "unchanged";
    EXPECT_FALSE(prompts.SaveFile(&path, "Save", "Marevo Files (*.mvd)")); // empty path cancels
    EXPECT_FALSE(prompts.PickFolder(&path, "Folder"));                     // script ran out
    EXPECT_EQ(path, "unchanged");
    EXPECT_EQ(prompts.ChooserTitles(), QStringList({"Open", "Save", "Folder"}));
}

// SetDefault is given the address of a local object, so the null call has to come before the test
// ends, or Default() would go on handing out a destroyed object. The dynamic_cast proves that null
// brings back a QtPrompts and not merely some other object.
TEST(Prompts, DefaultCanBeReplacedAndRestored) {
    ScriptedPrompts scripted;
    Prompts::SetDefault(&scripted);
    EXPECT_EQ(&Prompts::Default(), &scripted);
    Prompts::SetDefault(nullptr);
    EXPECT_NE(dynamic_cast<QtPrompts*>(&Prompts::Default()), nullptr);
}

namespace {

// Filled in by the AutoAnswer callback and read by the test once the prompt has returned. The icon
// starts as NoIcon, which is also what a plain MB_OK box shows, so it is the buttons and texts
// that reveal a box which was not looked at.
struct BoxSeen {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString caption;
    QString text;
};

// Presses `button` on the next message box that opens, noting what it looked like.
std::unique_ptr<QTimer> AutoAnswer(QMessageBox::StandardButton button, BoxSeen* seen) {
    // The caller has to keep the returned timer in a variable. Dropping the result would destroy
    // the timer at once, and the message box would then wait without anyone to press its button.
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [button, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks that come before the box is up, or while another kind of modal widget is active,
        // do nothing; the next one tries again 5 ms later.
        if (!box || !box->isVisible()) return;
        seen->icon = box->icon();
        seen->buttons = box->standardButtons();
        seen->caption = box->windowTitle();
        seen->text = box->text();
        // The click comes last because it ends the box, whose properties are read above. The
        // button asked for must be one the box offers, since button() returns null for a standard
        // button that is not there.
        box->button(button)->click();
    });
    timer->start(5);
    return timer;
}

} // namespace

TEST(QtPrompts, MessageBoxShowsTheButtonsAndIconAskedFor) {
    // `type` goes into the call, `icon` and `buttons` are what the box must then show, `press` is
    // the button the timer clicks, and `answer` is the ID that click has to come back as. Between
    // them the rows press OK, No, Cancel, Yes and Retry.
    struct Case {
        unsigned type;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton press;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, IDOK},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, IDNO},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, QMessageBox::Warning,
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONERROR, QMessageBox::Critical,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, IDYES},
        {MB_RETRYCANCEL | MB_ICONINFORMATION, QMessageBox::Information,
         QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, IDRETRY},
    };
    QtPrompts prompts;
    for (const Case& c : cases) {
        BoxSeen seen;
        // A new answerer for every case carries that case's button. It is declared after `seen`,
        // so it is destroyed first and its callback cannot write to a record that has gone.
        const auto answerer = AutoAnswer(c.press, &seen);
        EXPECT_EQ(prompts.MessageBox("text", "caption", c.type), c.answer) << c.type;
        EXPECT_EQ(seen.icon, c.icon) << c.type;
        EXPECT_EQ(seen.buttons, c.buttons) << c.type;
        EXPECT_EQ(seen.caption, "caption");
        EXPECT_EQ(seen.text, "text");
    }
}

TEST(QtPrompts, MessageBoxFromAWorkerThreadIsShownOnTheUserInterfaceThread) {
    QtPrompts prompts;
    BoxSeen seen;
    const auto answerer = AutoAnswer(QMessageBox::Yes, &seen);
    // Zero stands for "no answer yet". The wait below ends when the worker stores the result,
    // which works because IDYES is not zero.
    std::atomic<int> answer{0};
    std::thread worker([&] { answer = prompts.MessageBox("from a worker", "Marevo", MB_YESNO); });
    while (answer.load() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The join has to follow the event loop. This thread must show the box and run the answering
    // timer, while the worker waits inside MessageBox for the result; joining first would leave
    // the two threads waiting for each other.
    worker.join();
    EXPECT_EQ(answer.load(), IDYES);
    EXPECT_EQ(seen.text, "from a worker");
}

// A title wider than the message must not be cut off. The message is just "OK", so the width has
// to come from the caption, and the last caption is the longest of the three. The callback
// measures the box while it is open, since it is gone once MessageBox returns.
TEST(QtPrompts, MessageBoxIsWideEnoughForItsTitle) {
    QtPrompts prompts;
    for (const char* caption : {"Marevo", "COM A response", "Verfügbare serielle Anschlüsse"}) {
        SCOPED_TRACE(caption);
        int width = 0;
        // Stays 0 if the callback does not get to see the box. ASSERT_GT then fails, where
        // comparing 0 with 0 would have passed.
        int needed = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            width = box->width();
            // The title is measured in a bold copy of the box's own font, and kTitleBarRoom is
            // added for what else the title bar holds. The box has to be at least that wide.
            QFont bold = box->font();
            bold.setBold(true);
            needed = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + kTitleBarRoom;
            box->button(QMessageBox::Ok)->click();
        });
        timer.start(5);
        prompts.MessageBox("OK", QString::fromUtf8(caption)); // a short text: the title decides
        ASSERT_GT(needed, 0);
        EXPECT_GE(width, needed);
    }
}

namespace {

//! Points the program's profile and data folder at a scratch folder for one test.
class ScratchProfile {
public:
    // m_dir is constructed before this body runs, so both paths already lie in an existing
    // temporary folder. A test has to create this object before its first prompt, or the chooser
    // would read and write the profile in use until then.
    ScratchProfile() {
        Profile::SetDefaultPath(m_dir.filePath("profile.ini"));
        SetDataFolder(m_dir.filePath("UserData"));
    }
    // The body runs before m_dir is destroyed, so the program is pointed away from the scratch
    // paths by the time the folder is deleted. Empty strings stand for "no override".
    ~ScratchProfile() {
        Profile::SetDefaultPath(QString());
        SetDataFolder(QString());
    }
    // Made absolute because the tests compare it with the dialog's directory().absolutePath() as
    // text.
    QString DataFolderPath() const { return QDir(m_dir.filePath("UserData")).absolutePath(); }

private:
    QTemporaryDir m_dir;
};

// What AutoChoose notes about one dialog. `shown` has two uses: the test asserts it to know that a
// dialog came up, and the callback checks it so as to act once.
struct FileDialogSeen {
    bool shown = false;
    QSize size;
    QStringList hiddenColumns; // of the detail view's columns, those cut off or hidden
    QString filter;            // the name filter it opened on
    QString folder;            // the folder it opened in
    QString name;              // the file name it proposed
};

// Notes how the next file dialog opens, then chooses `choice` (or cancels when empty).
std::unique_ptr<QTimer> AutoChoose(const QString& choice, FileDialogSeen* seen) {
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [choice, seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // After the first visible tick `shown` is true and later ticks return here. The size,
        // folder and name noted are therefore those the dialog opened with, not those after
        // selectFile() has changed them.
        if (!dialog || !dialog->isVisible() || seen->shown) return;
        seen->shown = true;
        seen->size = dialog->size();
        seen->filter = dialog->selectedNameFilter();
        seen->folder = dialog->directory().absolutePath();
        // value(0) gives an empty string when nothing is selected, where at(0) would be out of
        // range.
        seen->name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        if (auto* tree = dialog->findChild<QTreeView*>()) {
            const QHeaderView* header = tree->header();
            for (int i = 0; i < header->count(); ++i) {
                const QString name = tree->model()->headerData(i, Qt::Horizontal).toString();
                // A column counts as cut off when its right edge lies beyond the visible area. One
                // that starts at 500 and is 160 wide ends at 660, which is too far for a viewport
                // 632 wide.
                if (header->isSectionHidden(i) ||
                    header->sectionViewportPosition(i) + header->sectionSize(i) >
                        header->viewport()->width())
                    seen->hiddenColumns << name;
            }
        }
        if (choice.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(choice);
            // QFileDialog declares accept() protected, so the call goes through the public one of
            // QDialog. The function is virtual, so the file dialog's own version still runs, with
            // its checks on the selected name.
            static_cast<QDialog*>(dialog)->accept(); // the dialog's own accept, as Open does
        }
    });
    timer->start(5);
    return timer;
}

} // namespace

TEST(QtPrompts, FileDialogsOpenLargeEnoughForEveryColumn) {
#if defined(__SANITIZE_THREAD__)
    // Qt's file dialog starts threads of its own (the file-information gatherer) whose
    // hand-overs lie inside Qt, out of the thread check's sight; the ASan run covers this test.
    GTEST_SKIP() << "Qt's own file-dialog threads";
#endif
    ScratchProfile profile;
    QTemporaryDir dir;
    QFile existing(dir.filePath("lake.mvd"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("x");
    existing.close();
    QtPrompts prompts;
    const QStringList filters = {"Marevo Files (*.mvd)", "Marevo Index (*.mvi)"};
    struct Case {
        const char* name;
        // Wraps choosers with different parameters in one signature, so that a single loop can
        // check them. Each wrapper returns the chooser's result and puts the chosen path into the
        // string.
        std::function<bool(QString*)> ask;
        const char* choose; // a new name for the saves, which would ask before replacing
    };
    const Case cases[] = {
        {"open", [&](QString* p) { return prompts.OpenFile(p, "Open", filters[0], dir.path()); },
         "lake.mvd"},
        {"open of a type",
         [&](QString* p) {
             int filter = 1;
             return prompts.OpenFileOfType(p, &filter, "Open", filters, dir.path());
         },
         "lake.mvd"},
        {"open several",
         [&](QString* p) {
             // Filter numbers count from 1, so this opens on filters[0], the entry the loop
             // expects in seen.filter. The chooser of several files gives a list, of which the
             // first path is passed on when it succeeds.
             int filter = 1;
             QStringList paths;
             const bool ok = prompts.OpenFiles(&paths, &filter, "Open", filters, dir.path());
             if (ok) *p = paths.value(0);
             return ok;
         },
         "lake.mvd"},
        {"save", [&](QString* p) { return prompts.SaveFile(p, "Save", filters[0], dir.path()); },
         "new.mvd"},
        {"save of a type",
         [&](QString* p) {
             int filter = 1;
             return prompts.SaveFileOfType(p, &filter, "Save", filters, dir.path());
         },
         "new.mvd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileDialogSeen seen;
        const auto chooser = AutoChoose(dir.filePath(QString::fromLatin1(c.choose)), &seen);
        QString path;
        EXPECT_TRUE(c.ask(&path));
        ASSERT_TRUE(seen.shown);
        // As large as asked for, or as the screen allows (the test screen is small).
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size() * 0.9;
        // boundedTo() takes the smaller width and the smaller height separately. With 800 pixels
        // available across, nine tenths leave 720, and a wider kFileDialogWidth is reduced to that
        // while the height is judged on its own.
        EXPECT_EQ(seen.size, QSize(kFileDialogWidth, kFileDialogHeight).boundedTo(room));
        EXPECT_GT(seen.size.width(), 632); // Qt's own width, which cut the columns off
        EXPECT_TRUE(seen.hiddenColumns.isEmpty()) << seen.hiddenColumns.join(", ").toStdString();
        EXPECT_EQ(seen.filter, filters[0]);
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromLatin1(c.choose));
    }
}

TEST(QtPrompts, FileDialogsOpenInTheFolderTheirCommandLastChose) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "Qt's own file-dialog threads";
#endif
    ScratchProfile profile;
    const QString data = profile.DataFolderPath();
    QTemporaryDir dir;
    for (const char* folder : {"charts", "logs", "exports", "gone"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(folder)));
    // The QFile closes when the lambda returns, leaving an empty file, which is enough for an open
    // dialog that accepts existing names. A failing ASSERT_TRUE in here leaves the lambda, not the
    // test.
    const auto make = [&](const QString& path) {
        QFile file(dir.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    make("charts/lake.mvd");
    make("logs/day1.son");
    make("gone/old.mvd");
    QtPrompts prompts;
    const QString charts = "Charts (*.mvd)";
    const QString logs = "Sonar logs (*.son)";
    // Each step: what the command asks, where the dialog should open, what is chosen there.
    struct Step {
        const char* what;
        std::function<bool(QString*)> ask;
        QString folder;
        QString proposedName; // the name the dialog proposes, when one is expected
        QString choose;       // relative to dir; empty cancels
    };
    const QString in = dir.path() + "/";
    // The steps run in order on one profile, and later ones rely on what earlier ones chose.
    // "Open" picks charts/lake.mvd first, so its second call starts in charts; that call is
    // cancelled and chooses nothing. Moving or removing a step changes the folder expected further
    // down.
    const Step steps[] = {
        {"first open: the data folder, not the working folder",
         [&](QString* p) { return prompts.OpenFile(p, "Open", charts); },
         data,
         {},
         "charts/lake.mvd"},
        {"the same command again: where it chose last",
         [&](QString* p) { return prompts.OpenFile(p, "Open", charts); },
         in + "charts",
         {},
         {}},
        {"another command has its own folder",
         [&](QString* p) { return prompts.OpenFile(p, "Open (Sonar)", logs); },
         data,
         {},
         "logs/day1.son"},
        {"a proposed name goes into the command's folder",
         [&](QString* p) { return prompts.SaveFile(p, "Save As", logs, "copy.son"); }, data,
         "copy.son", "exports/copy.son"},
        {"",
         [&](QString* p) { return prompts.SaveFile(p, "Save As", logs, "copy.son"); },
         in + "exports",
         "copy.son",
         {}},
        {"a title used for another kind of file is another command",
         [&](QString* p) { return prompts.SaveFile(p, "Save As", charts); },
         data,
         {},
         {}},
        {"an explicit folder is kept",
         [&](QString* p) { return prompts.OpenFile(p, "Open", charts, in + "gone"); },
         in + "gone",
         {},
         "gone/old.mvd"},
        {"an explicit file is kept",
         [&](QString* p) { return prompts.SaveFile(p, "Save As", charts, in + "exports/a.mvd"); },
         in + "exports",
         "a.mvd",
         {}},
        {"a list of filters",
         [&](QString* p) {
             int filter = 1;
             return prompts.OpenFileOfType(p, &filter, "Import", {charts, logs});
         },
         data,
         {},
         "logs/day1.son"},
        {"the same list starting on another filter is the same command",
         [&](QString* p) {
             // Same title and the same two filters, listed the other way round. It must open in
             // logs, where the step before chose day1.son, so the order of the filters may not
             // count when commands are told apart.
             int filter = 1;
             return prompts.OpenFileOfType(p, &filter, "Import", {logs, charts});
         },
         in + "logs",
         {},
         {}},
        {"a folder chooser",
         [&](QString* p) { return prompts.PickFolder(p, "Add folder"); },
         data,
         {},
         "exports"},
        {"opens in the folder it chose last",
         [&](QString* p) { return prompts.PickFolder(p, "Add folder"); },
         in + "exports",
         {},
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        FileDialogSeen seen;
        const auto chooser =
            AutoChoose(step.choose.isEmpty() ? QString() : in + step.choose, &seen);
        QString path;
        EXPECT_EQ(step.ask(&path), !step.choose.isEmpty());
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.folder.toStdString(), QDir(step.folder).absolutePath().toStdString());
        if (!step.proposedName.isEmpty()) {
            EXPECT_EQ(seen.name.toStdString(), step.proposedName.toStdString());
        }
    }

    // A remembered folder that no longer exists falls back to the data folder.
    ASSERT_TRUE(QDir(in + "gone").removeRecursively());
    // "Open" with the charts filter last chose gone/old.mvd, in the step with an explicit folder.
    // The folder remembered for it is therefore the one just deleted, and this call passes no
    // folder of its own.
    FileDialogSeen seen;
    const auto chooser = AutoChoose(QString(), &seen);
    QString path;
    prompts.OpenFile(&path, "Open", charts);
    EXPECT_EQ(seen.folder.toStdString(), data.toStdString());
}

namespace {

// A German interface for a few of the program's texts.
class GermanChooserTexts : public QTranslator {
public:
    // The texts are in code and no catalogue is loaded, which the base class would report as
    // empty. Qt does not count installing an empty translator as a success, so this one says that
    // it has content.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int) const override {
        // A null string tells Qt that this translator has no text, and the lookup goes on to other
        // translators and finally to the source text. Requests from other contexts, or with a
        // disambiguation, are turned away like that, so Qt's own dialog texts stay as they are.
        if (QByteArray(context) != uilang::kTextContext || disambiguation) return {};
        static const std::map<QByteArray, QString> german = {
            {"Open", QString::fromUtf8("Öffnen")},
            {"Charts (*.mvd)", "Karten (*.mvd)"},
            {"Add folder", QString::fromUtf8("Ordner hinzufügen")},
        };
        const auto found = german.find(QByteArray(source));
        return found == german.end() ? QString() : found->second;
    }
};

} // namespace

// The folder a dialog remembers is the same in every language of the interface: it is not known
// by its translated title.
TEST(QtPrompts, FileDialogsKeepTheirFolderWhenTheLanguageChanges) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "Qt's own file-dialog threads";
#endif
    ScratchProfile profile;
    QTemporaryDir dir;
    for (const char* folder : {"charts", "old", "exports", "older"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(folder)));
    for (const char* file : {"charts/lake.mvd", "old/pond.mvd"}) {
        QFile made(dir.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    const QString in = dir.path() + "/";
    QtPrompts prompts;
    GermanChooserTexts german;
    // Each step: the language, what the command asks, where the dialog should open, what is
    // chosen there (relative to dir; empty cancels).
    struct Step {
        const char* what;
        bool german;
        std::function<bool(QString*)> ask;
        QString title;
        QString folder;
        QString choose;
    };
    // uilang::Text() is evaluated when the lambda is called, not when the steps are listed. The
    // translator installed at that moment thus decides the title and the filter text the chooser
    // receives.
    const auto open = [&](QString* p) {
        return prompts.OpenFile(p, uilang::Text("Open"), uilang::Text("Charts (*.mvd)"));
    };
    const auto addFolder = [&](QString* p) {
        return prompts.PickFolder(p, uilang::Text("Add folder"));
    };
    // Each folder is chosen in one language and looked for in the other. lake.mvd chosen in
    // English makes the German chooser open in charts, and pond.mvd chosen there makes the English
    // one open in old. The last two steps do the same for a folder chooser, starting from German.
    const Step steps[] = {
        {"chosen in English", false, open, "Open", profile.DataFolderPath(), "charts/lake.mvd"},
        {"opens there in German", true, open, QString::fromUtf8("Öffnen"), in + "charts",
         "old/pond.mvd"},
        {"and what German chose, in English", false, open, "Open", in + "old", {}},
        {"a folder chooser, chosen in German", true, addFolder,
         QString::fromUtf8("Ordner hinzufügen"), profile.DataFolderPath(), "exports"},
        {"opens there in English", false, addFolder, "Add folder", in + "exports", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.german) QCoreApplication::installTranslator(&german);
        FileDialogSeen seen;
        QString title;
        QTimer titles;
        // A second timer reads the title, which AutoChoose does not note. It ticks every
        // millisecond against AutoChoose's five, so that the title is read before the dialog is
        // closed, and the last value read remains for the check below.
        QObject::connect(&titles, &QTimer::timeout, [&title] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                title = dialog->windowTitle();
        });
        titles.start(1);
        const auto chooser =
            AutoChoose(step.choose.isEmpty() ? QString() : in + step.choose, &seen);
        QString path;
        EXPECT_EQ(step.ask(&path), !step.choose.isEmpty());
        // Taken out right after the prompt, so that the next step starts in English. For a step
        // that did not install it, the call finds nothing to remove.
        QCoreApplication::removeTranslator(&german);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(title.toStdString(), step.title.toStdString());
        EXPECT_EQ(seen.folder.toStdString(), QDir(step.folder).absolutePath().toStdString());
    }

    // A folder a German interface remembered under its title before still opens there.
    Profile::App().WriteProfileString(QLatin1String(kFileDialogSection),
                                      QString::fromUtf8("Öffnen|*.mvd"), in + "older");
    // The entry under the English title is emptied, so that the folder the steps above left for
    // this command cannot be the one found. What remains for the chooser is the entry written
    // under the German title, leading to `older`.
    Profile::App().WriteProfileString(QLatin1String(kFileDialogSection), "Open|*.mvd", QString());
    QCoreApplication::installTranslator(&german);
    FileDialogSeen seen;
    const auto chooser = AutoChoose(QString(), &seen);
    QString path;
    open(&path);
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(seen.folder.toStdString(), QDir(in + "older").absolutePath().toStdString());
}

TEST(QtPrompts, FileListColumnsShowTheirWholeTextsInEnglishAndGerman) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "Qt's own file-dialog threads";
#endif
    ScratchProfile profile;
    QTemporaryDir dir;
    // A folder with a long name makes the name column need more room than the short file names
    // would. With the four files below it gives the five rows the callback waits for.
    ASSERT_TRUE(QDir(dir.path()).mkpath("Aufnahmen vom Seeufer"));
    for (const char* name : {"lake.mvd", "notes.txt", "track.gpx", "chart.png"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("some bytes");
    }
    QtPrompts prompts;
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "German" : "English");
        QTranslator qtGerman;
        if (german) {
            // Loads Qt's own catalogue, because the column headings come from Qt and not from the
            // program's texts. Without it the German pass would measure English headings, so a
            // failed load ends the test.
            ASSERT_TRUE(qtGerman.load(QLocale(QLocale::German), "qtbase", "_",
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                << "Qt's German texts (Debian package qt6-translations-l10n)";
            QCoreApplication::installTranslator(&qtGerman);
        }
        // Waits until the folder is listed and every column shows its texts, or gives up after
        // a while, noting the columns still cut then.
        QStringList cut;
        QString header;
        bool listed = false;
        QElapsedTimer since;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            // The clock starts when the dialog is first seen, so the time it takes to appear does
            // not count towards the 3000 ms limit.
            if (!since.isValid()) since.start();
            auto* list = dialog->findChild<QTreeView*>();
            auto* model = dialog->findChild<QFileSystemModel*>();
            ASSERT_TRUE(list && model);
            // QFileSystemModel fills in its rows in the background, so early ticks can find fewer
            // than five. Column widths judged before that might miss the longest name.
            listed = list->model()->rowCount(list->rootIndex()) == 5;
            const QHeaderView* columns = list->header();
            // Judged afresh on every tick. A column too narrow on one tick may have been widened
            // by the next, and the lists must hold the state of the last look, not a sum of them.
            cut.clear();
            header.clear();
            int right = 0;
            for (int i = 0; i < columns->count(); ++i) {
                const QString name = model->headerData(i, Qt::Horizontal).toString();
                header += name + " ";
                // The widest cell of the column or its heading, as the list measures them.
                const int needed =
                    std::max(static_cast<QAbstractItemView*>(list)->sizeHintForColumn(i),
                             columns->sectionSizeHint(i));
                // A column 100 wide whose widest text or heading needs 130 is noted as "name (100
                // of 130)", so that a failure tells how much is missing.
                if (columns->sectionSize(i) < needed)
                    cut << QString("%1 (%2 of %3)")
                               .arg(name)
                               .arg(columns->sectionSize(i))
                               .arg(needed);
                // Overwritten for each column, so after the loop it holds the right edge of the
                // last one. Columns that are each wide enough can still reach past the list
                // together, which the check after the loop notes.
                right = columns->sectionViewportPosition(i) + columns->sectionSize(i);
            }
            if (right > columns->viewport()->width()) cut << "beyond the list's right edge";
            // Closes the dialog as soon as the result is good, or after three seconds at the
            // latest. Because of the time limit a faulty list ends in failed expectations, with
            // `cut` naming the columns, and not in a hanging test.
            if ((listed && cut.isEmpty()) || since.elapsed() > 3000) dialog->reject();
        });
        timer.start(10);
        QString path;
        EXPECT_FALSE(prompts.OpenFile(&path, "Open", "All files (*)", dir.path()));
        EXPECT_TRUE(listed);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
        // Shows that the translation really was in effect: the German heading has to be there in
        // the second pass and absent in the first.
        EXPECT_EQ(header.contains("Änderungsdatum"), german) << header.toStdString();
        if (german) QCoreApplication::removeTranslator(&qtGerman);
    }
}

// The file list writes dates and sizes as the program's language does (Qt's own list takes the
// machine's locale, English month names under a German interface).
TEST(QtPrompts, FileListDatesAndSizesFollowTheProgramsLanguage) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "Qt's own file-dialog threads";
#endif
    ScratchProfile profile;
    QTemporaryDir dir;
    QFile file(dir.filePath("lake.mvd"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The size is chosen to show the decimal sign. 2300 / 1024 is 2.246, shown as 2.25 in English
    // and 2,25 in German, so a list using the wrong locale gives a different text.
    file.write(QByteArray(2300, 'x'));
    file.close();
    const QDateTime modified = QFileInfo(file.fileName()).lastModified();
    // A default-constructed QLocale is a copy of the current default. It is taken before the loop
    // changes that setting for the whole process, and put back at the end.
    const QLocale before;
    QtPrompts prompts;
    for (const QLocale::Language language : {QLocale::German, QLocale::English}) {
        const QLocale locale(language, language == QLocale::German ? QLocale::Germany
                                                                   : QLocale::UnitedStates);
        QLocale::setDefault(locale);
        SCOPED_TRACE(locale.name().toStdString());
        QString date, size;
        QElapsedTimer since;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            if (!since.isValid()) since.start();
            auto* list = dialog->findChild<QTreeView*>();
            ASSERT_TRUE(list);
            // Cells are read through the model the view itself uses, below its root index, so the
            // texts compared are the ones displayed. Column 1 holds the size and column 3 the
            // date.
            const QAbstractItemModel* shown = list->model();
            for (int row = 0; row < shown->rowCount(list->rootIndex()); ++row) {
                const QModelIndex name = shown->index(row, 0, list->rootIndex());
                if (name.data().toString() != "lake.mvd") continue;
                size = shown->index(row, 1, list->rootIndex()).data().toString();
                date = shown->index(row, 3, list->rootIndex()).data().toString();
            }
            // The size is stored just before the date in the same pass, so a date that is no
            // longer empty means both are there. Until the file is listed the ticks go on, for
            // three seconds at most.
            if (!date.isEmpty() || since.elapsed() > 3000) dialog->reject();
        });
        timer.start(10);
        QString path;
        EXPECT_FALSE(prompts.OpenFile(&path, "Open", "All files (*)", dir.path()));
        EXPECT_EQ(date.toStdString(), locale.toString(modified, QLocale::ShortFormat).toStdString());
        EXPECT_EQ(size.toStdString(), locale.formattedDataSize(2300).toStdString());
    }
    QLocale::setDefault(before);
}

namespace {

//! Drives the next save dialogs as a user does: shows entry `filter` (1-based), types `typed`
//! into the name field and presses Enter there; answers the question about replacing a file
//! with `replace` and notes its text. A dialog that stays open after a No is cancelled.
class SaveDialogUser {
public:
    SaveDialogUser(int filter, QString typed, QMessageBox::StandardButton replace)
        : m_filter(filter), m_typed(std::move(typed)), m_replace(replace) {
        // The callback captures `this`, so the object has to stay where it was created until the
        // dialog has closed. The timer starts in the constructor, but it fires once an event loop
        // runs, which is the prompt's own.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start(5);
    }
    QStringList questions; // the texts of the boxes shown over the dialog
    bool stayedOpen = false;

private:
    void Step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (!box->isVisible()) return;
            questions << box->text();
            box->button(m_replace)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (!dialog->isVisible()) return;
            // The name was typed on an earlier tick, and yet the dialog is on top again without a
            // box over it. That means the question was answered No, so the fact is noted and the
            // dialog cancelled to let the prompt return.
            if (m_typedIn) {
                stayedOpen = true;
                dialog->reject();
                return;
            }
            m_typedIn = true;
            // `filter` counts from 1 and the list from 0. The entry is chosen before the name is
            // typed, because Qt may change the extension of a name already in the field when the
            // filter of a save dialog changes.
            dialog->selectNameFilter(dialog->nameFilters().value(m_filter - 1));
            // "fileNameEdit" is the object name Qt gives the field in its own widget dialog. A
            // platform's native dialog has no such child, so the helper depends on the Qt dialog
            // being used.
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(field, nullptr);
            field->setFocus();
            field->setText(m_typed);
            // Accepted from an event of its own, so that this timer goes on answering.
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
        }
    }
    QTimer m_timer;
    int m_filter;
    QString m_typed;
    QMessageBox::StandardButton m_replace;
    bool m_typedIn = false;
};

} // namespace

// The save chooser of several types makes the typed name the one written before it asks about
// replacing a file, and hands back the type of that name, whatever blanks the entries hold.
TEST(QtPrompts, SaveOfATypeAsksAboutTheNameWrittenAndGivesItsType) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "Qt's own file-dialog threads";
#endif
    ScratchProfile profile;
    QTemporaryDir dir;
    // Entries as the image commands show them: two blanks before the parenthesis, and two
    // entries of one extension.
    const QStringList filters = {"Bitmap (24 bit) (*.bmp)", "Bitmap (32 bit) (*.bmp)",
                                 "Portable Network Graphics  (*.png)", "JPEG  (*.jpg *.jpeg)",
                                 "All files (*)"};
    // `shown` is the entry the user switches to in the open dialog, while the call itself starts
    // on entry 1. `type` must therefore come back from the dialog and the name, not from the
    // number passed in.
    struct Case {
        int shown;           // the entry shown when Enter is pressed
        const char* typed;   // the name typed
        const char* written; // the name written, and asked about when it exists
        int type;            // the entry handed back
    };
    // The extension typed decides first. "victim.png" under a bitmap entry comes back as entry 3,
    // whereas "map.gpx" matches no entry and becomes map.gpx.png. "shot" under entry 2 must give
    // 2, although entry 1 adds the same .bmp. "All files" adds nothing to "notes".
    const Case cases[] = {
        {1, "shot", "shot.bmp", 1},
        {2, "shot", "shot.bmp", 2},
        {3, "shot", "shot.png", 3},
        {4, "shot", "shot.jpg", 4},
        {3, "shot.png", "shot.png", 3},
        {3, "Shot.PNG", "Shot.PNG", 3},
        {1, "victim.png", "victim.png", 3}, // an offered type's extension chooses that type
        {3, "victim.jpeg", "victim.jpeg", 4},
        {2, "victim.bmp", "victim.bmp", 2}, // the entry shown, of the two that take .bmp
        {3, "map.gpx", "map.gpx.png", 3},   // another extension gets the shown type's added
        {4, "lake.2024", "lake.2024.jpg", 4},
        {5, "notes", "notes", 5},
    };
    QtPrompts prompts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + std::string(" with entry ") + std::to_string(c.shown));
        const QString written = dir.filePath(QString::fromLatin1(c.written));
        for (const bool exists : {false, true}) {
            for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
                // Without an existing file there is no question, so No has nothing to answer. Each
                // case thus runs three times: new file, existing file kept, existing file
                // replaced.
                if (!exists && answer == QMessageBox::No) continue;
                // A file made by an earlier pass or case would bring up a question in the pass
                // that expects none, so each run starts without it.
                QFile::remove(written);
                if (exists) {
                    QFile file(written);
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                }
                SaveDialogUser user(c.shown, QString::fromLatin1(c.typed), answer);
                QString path;
                int type = 1;
                const bool chosen = prompts.SaveFileOfType(&path, &type, "Save", filters,
                                                           dir.path());
                if (exists) {
                    // Exactly one question: neither missing, nor asked a second time by another
                    // part of the chooser. ASSERT guards the access to questions[0] below.
                    ASSERT_EQ(user.questions.size(), 1) << user.questions.join('|').toStdString();
                    EXPECT_EQ(user.questions[0].toStdString(),
                              ReplaceQuestion(written).toStdString());
                    EXPECT_TRUE(user.questions[0].startsWith(QString::fromLatin1(c.written) +
                                                             " already exists."));
                } else {
                    EXPECT_TRUE(user.questions.isEmpty());
                }
                if (answer == QMessageBox::No) {
                    EXPECT_FALSE(chosen);
                    EXPECT_TRUE(user.stayedOpen);
                    continue;
                }
                ASSERT_TRUE(chosen);
                EXPECT_EQ(path.toStdString(), written.toStdString());
                EXPECT_EQ(type, c.type);
            }
        }
    }
}

TEST(Prompts, FinalSaveNameIsTheNameWrittenAndStaysIt) {
    const QStringList filters = {"Kelvor Mobile Map (*.kmm)", "Polish MP  (*.mp)",
                                 "Shape (*.shp *.SHP)"};
    struct Case {
        int shown;
        const char* chosen;
        const char* written;
        int type;
    };
    // Matching ignores case, so "merged.MP" is entry 2 and keeps its spelling. The dot in
    // "/d.x/lake" belongs to the folder and the one in ".hidden" starts the name, so neither
    // counts as an extension. Entry numbers out of range are brought to the nearest one: 9 becomes
    // 3 and 0 becomes 1.
    const Case cases[] = {
        {1, "/d/lake2", "/d/lake2.kmm", 1},       {1, "/d/map.gpx", "/d/map.gpx.kmm", 1},
        {2, "/d/merged.gpx", "/d/merged.gpx.mp", 2}, {1, "/d/merged.MP", "/d/merged.MP", 2},
        {3, "/d/Lake.SHP", "/d/Lake.SHP", 3},     {1, "/d.x/lake", "/d.x/lake.kmm", 1},
        {2, "/d/.hidden", "/d/.hidden.mp", 2},    {9, "/d/lake", "/d/lake.shp", 3},
        {0, "/d/lake", "/d/lake.kmm", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // `type` goes in as the entry shown and comes out as the entry of the name written.
        int type = c.shown;
        const QString written = FinalSaveName(QString::fromLatin1(c.chosen), filters, &type);
        EXPECT_EQ(written.toStdString(), c.written);
        EXPECT_EQ(type, c.type);
        // Feeding the result back must change neither name nor type: "/d/lake2.kmm" may not become
        // "/d/lake2.kmm.kmm". A second pass over a finished name is therefore harmless.
        EXPECT_EQ(FinalSaveName(written, filters, &type).toStdString(), c.written);
        EXPECT_EQ(type, c.type);
    }
    // The list has two blanks before the parenthesis and the text asked for has one, so runs of
    // blanks count as one. The words must still agree: "Polish (*.mp)" matches no entry and gives
    // 0, which is free for that because entries count from 1.
    EXPECT_EQ(FilterIndexOfText(filters, "Polish MP (*.mp)"), 2);
    EXPECT_EQ(FilterIndexOfText(filters, "Polish (*.mp)"), 0);
}

// The scripted chooser answers as the program's does: the name written, its question about an
// existing file, and the dialog kept open after a No or a refusal.
TEST(ScriptedPrompts, SaveOfATypeAsksAboutTheNameWritten) {
    QTemporaryDir dir;
    QFile existing(dir.filePath("shot.png"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QStringList filters = {"Bitmap (*.bmp)", "Portable Network Graphics  (*.png)"};
    ScriptedPrompts prompts;
    // Three rounds within a single chooser call, each using up a path, a filter entry and an
    // answer. "held" becomes held.png and is refused, "shot" becomes shot.png and gets a No, and
    // the same name again gets a Yes. A missing item in one round would shift the rounds after it.
    prompts.QueuePath(dir.filePath("held"));
    prompts.QueueFilterIndex(2);
    prompts.QueueAnswer(IDOK); // the refusal
    prompts.QueuePath(dir.filePath("shot"));
    prompts.QueueFilterIndex(2);
    prompts.QueueAnswer(IDNO);
    prompts.QueuePath(dir.filePath("shot"));
    prompts.QueueFilterIndex(2);
    prompts.QueueAnswer(IDYES);
    QString path;
    int type = 1;
    // A text returned here is the reason for refusing, shown to the user; an empty string lets the
    // name pass. It tests for "held.png" although "held" was queued, so it proves that the check
    // sees the name with its extension added.
    const auto refuse = [](const QString& name) {
        return name.endsWith("held.png") ? QString("held") : QString();
    };
    ASSERT_TRUE(prompts.SaveFileOfType(&path, &type, "Save", filters, QString(), refuse));
    EXPECT_EQ(path, dir.filePath("shot.png"));
    EXPECT_EQ(type, 2);
    ASSERT_EQ(prompts.Messages().size(), 3u);
    EXPECT_EQ(prompts.Messages()[0].text, "held");
    EXPECT_EQ(prompts.Messages()[1].text, ReplaceQuestion(dir.filePath("shot.png")));
    EXPECT_EQ(prompts.Messages()[1].text, "shot.png already exists.\nDo you want to replace it?");
    EXPECT_EQ(prompts.Messages()[2].text, prompts.Messages()[1].text);
}

// A trailing dot typed is the dot of the type's extension, and another spelling of a type's
// extension ("jpeg", "tiff") is that type: kept as typed, not doubled.
TEST(Prompts, FinalSaveNameTakesATrailingDotAndAnotherSpellingAsTheType) {
    const QStringList filters = {"Bitmap (*.bmp)", "Portable Network Graphics  (*.png)",
                                 "JPEG  (*.jpg)", "TIFF  (*.tif)"};
    struct Case {
        int shown;
        const char* chosen;
        const char* written;
        int type;
    };
    // In "/d/a.b." the last dot takes the extension, giving a.b.png, while "/d/pic.jpeg." merely
    // loses it, because jpeg already names the JPEG entry. "jpg2" is no spelling of jpg, so the
    // shown entry's .png is added after it.
    const Case cases[] = {
        {2, "/d/shot.", "/d/shot.png", 2},        {4, "/d/shot.", "/d/shot.tif", 4},
        {2, "/d/a.b.", "/d/a.b.png", 2},          {2, "/d/pic.jpeg", "/d/pic.jpeg", 3},
        {3, "/d/pic.JPEG", "/d/pic.JPEG", 3},     {1, "/d/pic.jpe", "/d/pic.jpe", 3},
        {2, "/d/pic.tiff", "/d/pic.tiff", 4},     {2, "/d/pic.jpeg.", "/d/pic.jpeg", 3},
        {2, "/d/Lake.PNG", "/d/Lake.PNG", 2},     {3, "/d/Lake.Png", "/d/Lake.Png", 2},
        {2, "/d.x/lake.", "/d.x/lake.png", 2},    {2, "/d/pic.jpg2", "/d/pic.jpg2.png", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        int type = c.shown;
        const QString written = FinalSaveName(QString::fromLatin1(c.chosen), filters, &type);
        EXPECT_EQ(written.toStdString(), c.written);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(FinalSaveName(written, filters, &type).toStdString(), c.written);
        EXPECT_EQ(type, c.type);
    }
    // The comparison ignores case and takes either spelling first. The last pair makes sure that
    // whole extensions are compared, since "peg" is just the tail of "jpeg".
    EXPECT_TRUE(SameFileType("JPEG", "jpg"));
    EXPECT_TRUE(SameFileType("tif", "TIFF"));
    EXPECT_FALSE(SameFileType("tif", "jpg"));
    EXPECT_FALSE(SameFileType("jpeg", "peg"));
}

// Every question before a file is replaced has No as its default: the chooser's and the one
// about the files a command writes beside the chosen one.
TEST(ScriptedPrompts, QuestionsBeforeReplacingDefaultToNo) {
    QTemporaryDir dir;
    for (const char* name : {"shot.png", "shot.kml"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // No answer is queued, so both questions meet an empty script and both calls must return
    // false. The boxes are still recorded, and that is what the loop below inspects.
    ScriptedPrompts prompts;
    prompts.QueuePath(dir.filePath("shot"));
    QString path;
    int type = 1;
    EXPECT_FALSE(prompts.SaveFileOfType(&path, &type, "Save", {"PNG (*.png)"}));
    EXPECT_FALSE(ConfirmReplacing(prompts, {dir.filePath("shot.kml")}));
    ASSERT_EQ(prompts.Messages().size(), 2u);
    // The masks pick the button set and the default button out of the combined flags, so an icon
    // added to the box does not disturb the comparison. In a Yes/No box the second button is No.
    for (const auto& shown : prompts.Messages()) {
        EXPECT_EQ(shown.type & MB_TYPEMASK, unsigned{MB_YESNO});
        EXPECT_EQ(shown.type & MB_DEFMASK, unsigned{MB_DEFBUTTON2});
    }
}

namespace {

//! Answers the next message boxes by pressing Enter, as a user who means to go on does, and
//! notes each box's title, width and the width its title needs. A file dialog is worked by
//! `file` (once) and cancelled when it shows again.
class EnterPresser {
public:
    // Without a function there is no name to type, and a file dialog that shows up is cancelled
    // straight away. Tests about plain message boxes can use the default.
    explicit EnterPresser(std::function<void(QFileDialog&)> file = {}) : m_file(std::move(file)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start(5);
    }
    struct Box {
        QString title;
        int width = 0;
        int needed = 0;
    };
    std::vector<Box> boxes;
    bool dialogStayedOpen = false;

private:
    void Step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // A box may still be on top at the next tick after Enter was sent. Comparing it with
            // the one pressed last keeps it from being pressed and recorded twice.
            if (!box->isVisible() || box == m_pressed) return;
            m_pressed = box;
            QFont bold = box->font();
            bold.setBold(true);
            boxes.push_back({box->windowTitle(), box->width(),
                             QFontMetrics(bold).horizontalAdvance(box->windowTitle()) +
                                 kTitleBarRoom});
            // The keys go to the box itself and not to a particular button. A dialog answers
            // Return by clicking its default button, so the result shows which button that is.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &release);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (!dialog->isVisible()) return;
            // Reached when the dialog shows again after the name was typed, or when there is no
            // function to work it. Copying m_worked tells the two apart, so dialogStayedOpen
            // becomes true in the first case alone.
            if (m_worked || !m_file) {
                dialogStayedOpen = m_worked;
                dialog->reject();
                return;
            }
            m_worked = true;
            m_file(*dialog);
        }
    }
    QTimer m_timer;
    std::function<void(QFileDialog&)> m_file;
    // A QPointer becomes null when its box is destroyed. A later box that happens to get the same
    // address is then still taken as a new one.
    QPointer<QMessageBox> m_pressed;
    bool m_worked = false;
};

//! Types `name` into a save dialog's name field and accepts it, as Enter there does.
std::function<void(QFileDialog&)> TypeName(const QString& name) {
    // The name is captured by value, because the function returned here runs long after TypeName
    // has ended.
    return [name](QFileDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->setText(name);
        // Passing the dialog as the context object drops the pending call if the dialog is
        // destroyed first, so the captured reference is not used after that.
        QTimer::singleShot(0, &dialog, [&dialog] { static_cast<QDialog&>(dialog).accept(); });
    };
}

} // namespace

// Enter on the question about files a command would replace answers No: nothing is replaced.
TEST(QtPrompts, EnterOnAQuestionBeforeReplacingKeepsTheFiles) {
    QTemporaryDir dir;
    QFile file(dir.filePath("lake.kml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QtPrompts prompts;
    EnterPresser user;
    // The questioner gets one existing file, so one box must come up. The helper presses Enter
    // without choosing a button, and the false result shows that Enter meant No.
    EXPECT_FALSE(ConfirmReplacing(prompts, {dir.filePath("lake.kml")}));
    ASSERT_EQ(user.boxes.size(), 1u);
}

// The chooser's question about replacing a file shows the chooser's title whole, and Enter on
// it keeps the file: the chooser stays open for another name.
TEST(QtPrompts, TheChoosersReplaceQuestionShowsItsTitleWholeAndEnterKeepsTheFile) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "Qt's own file-dialog threads";
#endif
    ScratchProfile profile;
    QTemporaryDir dir;
    for (const char* name : {"lake.png", "chart.mvd"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // Long on purpose: the title needs more width than a short question about "lake.png", so the
    // width check below has something to prove.
    const QString title = "Geben Sie den Namen des Kartenbildes ein, das geschrieben werden soll";
    struct Case {
        const char* typed;
        const char* asked; // the file the question is about
        bool checked;      // the checked chooser (a default suffix), else the chooser of a type
    };
    // Both choosers are tried with a bare name and with a trailing dot. "lake" and "lake." must
    // each lead to a question about lake.png, and "chart" and "chart." to one about chart.mvd,
    // where the extension comes from the default suffix.
    for (const Case& c : {Case{"lake", "lake.png", false}, Case{"lake.", "lake.png", false},
                          Case{"chart", "chart.mvd", true}, Case{"chart.", "chart.mvd", true}}) {
        SCOPED_TRACE(c.typed);
        QtPrompts prompts;
        EnterPresser user(TypeName(QString::fromLatin1(c.typed)));
        QString path;
        int type = 1;
        // The check given to SaveFileChecked returns an empty string, so no name is refused and
        // the replace question is the one box expected from either chooser.
        const bool chosen =
            c.checked ? prompts.SaveFileChecked(&path, title, "Charts (*.mvd)", dir.path(), "mvd",
                                                [](const QString&) { return QString(); })
                      : prompts.SaveFileOfType(&path, &type, title, {"PNG (*.png)"}, dir.path());
        EXPECT_FALSE(chosen);
        EXPECT_TRUE(user.dialogStayedOpen);
        ASSERT_EQ(user.boxes.size(), 1u);
        EXPECT_EQ(user.boxes[0].title, title);
        EXPECT_GE(user.boxes[0].width, user.boxes[0].needed);
        // Reading the contents back catches a file that was emptied or rewritten, which a check
        // for its existence would miss.
        QFile kept(dir.filePath(QString::fromLatin1(c.asked)));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("old"));
    }
    // The folder must hold the two original files and nothing else, so a stray "lake" or "chart"
    // without its extension would show up here as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"chart.mvd", "lake.png"}));
}
