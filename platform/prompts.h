// Message boxes and file/folder choosers behind one interface: the real Qt dialogs, or a
// scripted stand-in for tests that answers in order and records what was asked.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

class Profile;

// Message box buttons and icons (combine one of each) and answers.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    // Other names of the same flags, as the program's code uses them.
    MB_ABORTRETRYIGNORE = 0x2,
    MB_ICONSTOP = 0x10,
    MB_ICONHAND = 0x10,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_TYPEMASK = 0xF,
    MB_ICONMASK = 0xF0,
    // The button Enter presses: the first unless one of these says otherwise (a question
    // before something is replaced defaults to its second button, No).
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

//! The answer of a message box of `type` when Enter is pressed: its default button (the first
//! unless MB_DEFBUTTON2 or MB_DEFBUTTON3 names another), as the program's box shows it.
int DefaultAnswer(unsigned type);

class Prompts {
public:
    virtual ~Prompts() = default;
    //! Why a chosen name may not be written (a text to show), else empty.
    using NameRefusal = std::function<QString(const QString& path)>;
    //! Shows a message box; returns the button chosen (IDOK, IDYES, ...).
    virtual int MessageBox(const QString& text, const QString& caption = QStringLiteral("Marevo"), // notr
                           unsigned type = MB_OK) = 0;
    //! File chooser for opening; filter in Qt form ("Chart data (*.mvd);;All files (*)").
    //! Returns false when cancelled.
    virtual bool OpenFile(QString* path, const QString& title, const QString& filter,
                          const QString& initialPath = QString()) = 0;
    virtual bool SaveFile(QString* path, const QString& title, const QString& filter,
                          const QString& initialPath = QString()) = 0;
    virtual bool PickFolder(QString* path, const QString& title,
                            const QString& initialPath = QString()) = 0;
    //! Chooser of one or more existing files. `filters` are the entries in Qt form
    //! ("Text files (*.txt)"); `filterIndex` is 1-based, the entry shown first on the way in and
    //! the entry chosen on the way out. Returns false when cancelled. Without an override: one
    //! file through OpenFile, the filter index unchanged.
    virtual bool OpenFiles(QStringList* paths, int* filterIndex, const QString& title,
                           const QStringList& filters, const QString& initialPath = QString());
    //! Chooser of one existing file with several filters; `filterIndex` as for OpenFiles.
    //! Without an override: OpenFile over all the filters, the filter index unchanged.
    virtual bool OpenFileOfType(QString* path, int* filterIndex, const QString& title,
                                const QStringList& filters, const QString& initialPath = QString());
    //! The one chooser of a file to write. `filters` are the types offered ("PNG (*.png)"),
    //! `filterIndex` (1-based) the type shown first on the way in and the type to write on the
    //! way out; `path` gets the name to write (FinalSaveName), which is the name the chooser
    //! asked about before it let an existing file be replaced. `refuse`, when given, sees that
    //! name before the question (as for SaveFileChecked). Returns false when cancelled. Without
    //! an override: SaveFile over all the filters, then FinalSaveName on the answer.
    virtual bool SaveFileOfType(QString* path, int* filterIndex, const QString& title,
                                const QStringList& filters, const QString& initialPath = QString(),
                                const NameRefusal& refuse = {});
    //! Save chooser for a writer that may refuse a name: `defaultSuffix` (without the dot) is
    //! added to a chosen name without a suffix, and the name is handed to `refuse` before the
    //! chooser asks about replacing an existing file of that name; a refused name is not taken
    //! and its text is shown. The program's chooser then stays open for another name. Without
    //! an override: SaveFile, the suffix added, then the check (refused: the text and false).
    virtual bool SaveFileChecked(QString* path, const QString& title, const QString& filter,
                                 const QString& initialPath, const QString& defaultSuffix,
                                 const NameRefusal& refuse);

    //! The prompts used where none is injected: the ones SetDefault gave, else the program's
    //! dialogs (the widget layer registers them through SetDialogs, see platform/qt_prompts.h),
    //! else SilentPrompts.
    static Prompts& Default();
    static void SetDefault(Prompts* prompts); // nullptr restores the program's dialogs
    //! Registers the program's dialogs; the widget layer calls it.
    static void SetDialogs(Prompts* dialogs);
};

//! `path` with `.suffix` added when its file name has no dot, as Qt's file dialog adds its
//! default suffix, and `suffix` after a trailing dot ("chart." -> "chart.mvd", not "chart.");
//! an empty suffix or path leaves it.
QString WithDefaultSuffix(const QString& path, const QString& suffix);

//! The 1-based entry of `filters` that a chooser shows as `shown`, compared without regard to
//! runs of blanks (Qt's dialog gives "JPEG  (*.jpg)" back as "JPEG (*.jpg)"); 0 when none is.
int FilterIndexOfText(const QStringList& filters, const QString& shown);
//! The extensions ("png") an entry's patterns "*.png" name, in their order.
QStringList FilterExtensions(const QString& filter);
//! Whether two extensions (without the dot) name the same type of file: equal without regard
//! to case, or other spellings of one type ("jpeg" and "jpe" of "jpg", "tiff" of "tif").
bool SameFileType(const QString& extension, const QString& other);
//! The name a save chooser writes when `chosen` was accepted with entry `*filterIndex` shown,
//! and the entry written to (in `*filterIndex`): a name with an extension of the shown entry is
//! kept; one with an extension of another entry offered is kept and chooses that entry (the
//! first such); any other name, bare or with an extension no entry offers, gets the shown
//! entry's first extension added ("shot" -> "shot.png", "map.gpx" -> "map.gpx.kmm"). An
//! extension matches as SameFileType says: in any case, and in another spelling of the type
//! ("pic.jpeg" is a JPEG file, not "pic.jpeg.jpg"); either is kept as typed. A typed trailing
//! dot is the dot of the extension added, not a second one ("shot." -> "shot.png"). An entry
//! without an extension ("All files (*)") keeps the name. Applying it to its own result
//! changes nothing.
QString FinalSaveName(const QString& chosen, const QStringList& filters, int* filterIndex);
//! The text of the chooser's question before it replaces `path` (Qt's dialog's own text, in
//! the interface's language).
QString ReplaceQuestion(const QString& path);
//! The buttons and icon of every question before a file is replaced, made anew or loses what it
//! holds: Yes and No, No the default, so that Enter keeps the file as it is.
inline constexpr unsigned kReplaceQuestionType = MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2;
//! Asks once before a command writes `paths`, the files it writes beside or instead of the one
//! its chooser asked about: those of them that exist are named in one question (No the
//! default). True when none exists or the answer is Yes; a command told No writes nothing.
bool ConfirmReplacing(Prompts& prompts, const QStringList& paths);

//! Profile section of the folders the file dialogs last opened in. A dialog the caller gives no
//! absolute path opens in the folder last chosen in it (a dialog is known by its English title,
//! whichever language shows it, and the kinds of file it offers), else in the data folder; a
//! proposed file name goes into that folder.
inline constexpr const char* kFileDialogSection = "File Dialog Folders";
//! The key under kFileDialogSection of the folder last chosen in a dialog: its title and the
//! kinds of file it offers (the patterns of its filter, ";;" between filters, in a fixed
//! order), so that "Save As" of a chart and of a sonar log keep a folder each.
QString ChooserFolderKey(const QString& title, const QString& filter);

//! Shows nothing: a message box answers IDCANCEL and choosers cancel. The default of a program
//! or test without the widget layer's dialogs.
class SilentPrompts : public Prompts {
public:
    int MessageBox(const QString&, const QString& = QStringLiteral("Marevo"), // notr
                   unsigned = MB_OK) override {
        return IDCANCEL;
    }
    bool OpenFile(QString*, const QString&, const QString&, const QString& = QString()) override {
        return false;
    }
    bool SaveFile(QString*, const QString&, const QString&, const QString& = QString()) override {
        return false;
    }
    bool PickFolder(QString*, const QString&, const QString& = QString()) override { return false; }
};

//! Answers from a script, in order; records every text shown. With no answer left a message box
//! answers IDCANCEL and a chooser is cancelled.
class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        QString text;
        QString caption;
        unsigned type = 0;
    };

    void QueueAnswer(int id) { m_answers.push_back(id); }
    //! Runs while a message box is up, before it is answered: what the box's own event loop
    //! would meanwhile deliver (live data, timers). It may queue the answer; boxes it shows
    //! itself are answered without it.
    void SetWhileShown(std::function<void(const Shown&)> hook) { m_whileShown = std::move(hook); }
    void QueuePath(const QString& path) { m_paths.push_back(path); } // an empty path cancels
    //! The next answer of OpenFiles: the files and the filter chosen (an empty list cancels).
    void QueueFiles(const QStringList& files, int filterIndex) {
        m_files.push_back({files, filterIndex});
    }

    // The same defaults as Prompts, so that calls on the concrete class read alike.
    int MessageBox(const QString& text, const QString& caption = QStringLiteral("Marevo"), // notr
                   unsigned type = MB_OK) override;
    bool OpenFile(QString* path, const QString& title, const QString& filter,
                  const QString& initialPath = QString()) override;
    bool SaveFile(QString* path, const QString& title, const QString& filter,
                  const QString& initialPath = QString()) override;
    bool PickFolder(QString* path, const QString& title,
                    const QString& initialPath = QString()) override;
    bool OpenFiles(QStringList* paths, int* filterIndex, const QString& title,
                   const QStringList& filters, const QString& initialPath = QString()) override;
    //! Answers the next queued path; the filter index given is recorded (FilterIndexesShown)
    //! and, when QueueFilterIndex gave one, replaced by it.
    bool OpenFileOfType(QString* path, int* filterIndex, const QString& title,
                        const QStringList& filters, const QString& initialPath = QString()) override;
    //! As the program's chooser: the next queued path and filter index (when QueueFilterIndex
    //! gave one) are taken as the user's answer and made the name written (FinalSaveName); a
    //! refused name shows its text, and an existing file asks ReplaceQuestion
    //! (kReplaceQuestionType, answered from the queue). A refusal or an answer but Yes takes
    //! the next queued path, as the dialog stays open; none left cancels.
    bool SaveFileOfType(QString* path, int* filterIndex, const QString& title,
                        const QStringList& filters, const QString& initialPath = QString(),
                        const NameRefusal& refuse = {}) override;
    void QueueFilterIndex(int index) { m_filterIndexes.push_back(index); }
    const std::vector<int>& FilterIndexesShown() const { return m_filterIndexesShown; }
    //! From now on writes the folder of every path a chooser answers to `profile` (under
    //! kFileDialogSection and ChooserFolderKey, the chooser's title as shown), as the program's
    //! choosers remember theirs in the application's profile; nullptr stops it.
    void RememberFoldersIn(Profile* profile) { m_folders = profile; }

    const std::vector<Shown>& Messages() const { return m_shown; }
    const QStringList& ChooserTitles() const { return m_titles; }

private:
    bool NextPath(QString* path, const QString& title, const QString& filter,
                  bool isFolder = false);
    //! Writes the folder of `chosen` when RememberFoldersIn gave a profile.
    void RememberFolder(const QString& title, const QString& filter, const QString& chosen,
                        bool isFolder);

    Profile* m_folders = nullptr;
    std::function<void(const Shown&)> m_whileShown;
    bool m_inWhileShown = false;
    std::deque<int> m_answers;
    std::deque<QString> m_paths;
    std::deque<std::pair<QStringList, int>> m_files;
    std::vector<Shown> m_shown;
    QStringList m_titles;
    std::deque<int> m_filterIndexes;
    std::vector<int> m_filterIndexesShown;
};

} // namespace platform
