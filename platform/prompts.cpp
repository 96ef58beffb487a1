/*
 * Holds the part of the prompts that needs no widgets: the choice of the object that answers, the
 * rules for the name a save chooser writes, and the scripted answers. A save runs as one path: the
 * chosen name gets its extension, then the caller's check sees that final name, and the caller's
 * path is set last. The scripted class takes its answers from queues, so a test must fill them
 * before the call that uses them, or from the hook that runs while a box is up. The queues for
 * paths and filter indexes are shared by several choosers, so the order of calls decides who gets
 * which entry.
 */
#include "platform/prompts.h"

#include "platform/profile.h"
#include "platform/ui_text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <utility>

namespace platform {

namespace {

// Two slots rather than one, so that clearing the override uncovers the registered dialogs again.
// Neither slot owns its object, which must outlive its use here.
std::atomic<Prompts*> g_override{nullptr};
std::atomic<Prompts*> g_dialogs{nullptr};

//! Stores a chosen path; an empty choice is a cancel and leaves *path as it was.
bool Chosen(QString* path, const QString& choice) {
    if (choice.isEmpty()) return false;
    // A null path still counts as a choice: the result is true and nothing is stored.
    if (path) *path = choice;
    return true;
}

} // namespace

// The descriptions outside the parentheses are left out, so rewording them keeps the key. Title
// "Open" with "Charts (*.MVD *.txt);;All (*)" gives "Open|* *.mvd *.txt"; an empty filter gives
// "Open|".
QString ChooserFolderKey(const QString& title, const QString& filter) {
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^)]*)\\)"));
    QStringList patterns;
    for (auto match = inParentheses.globalMatch(filter); match.hasNext();)
        patterns += match.next().captured(1).toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Sorted and without repeats, the same kinds of file give the same key in whatever order the
    // filters list them.
    patterns.sort();
    patterns.removeDuplicates();
    // The profile escapes the key itself, but takes '/' and '\\' for levels of the section.
    QString key = title + QLatin1Char('|') + patterns.join(QLatin1Char(' '));
    return key.replace(QLatin1Char('/'), QLatin1Char('_'))
        .replace(QLatin1Char('\\'), QLatin1Char('_'));
}

Prompts& Prompts::Default() {
    static SilentPrompts silent;
    // The acquire load pairs with the release store in the setters, so a thread that sees the
    // pointer also sees the object built before it was stored.
    if (Prompts* prompts = g_override.load(std::memory_order_acquire)) return *prompts;
    if (Prompts* dialogs = g_dialogs.load(std::memory_order_acquire)) return *dialogs;
    return silent;
}

void Prompts::SetDefault(Prompts* prompts) {
    g_override.store(prompts, std::memory_order_release);
}

void Prompts::SetDialogs(Prompts* dialogs) {
    g_dialogs.store(dialogs, std::memory_order_release);
}

// The type's low bits choose the button order and the default bits, shifted down, the place in it.
// kReplaceQuestionType is 0x134: 0x4 gives Yes, No, and 0x100 >> 8 is 1, so the answer is IDNO.
int DefaultAnswer(unsigned type) {
    std::vector<int> order;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        order = {IDOK, IDCANCEL};
        break;
    case MB_ABORTRETRYIGNORE:
        order = {IDABORT, IDRETRY, IDIGNORE};
        break;
    case MB_YESNOCANCEL:
        order = {IDYES, IDNO, IDCANCEL};
        break;
    case MB_YESNO:
        order = {IDYES, IDNO};
        break;
    case MB_RETRYCANCEL:
        order = {IDRETRY, IDCANCEL};
        break;
    default:
        order = {IDOK};
        break;
    }
    const std::size_t which = (type & MB_DEFMASK) >> 8;
    // A default button the box does not have falls back to the first: MB_OK | MB_DEFBUTTON2 asks
    // for place 1 of a list of one and gives IDOK.
    return which < order.size() ? order[which] : order.front();
}

// Boxes shown by the hook draw on the same answer queue, and before the outer box does. With IDYES
// and IDNO queued and one box shown by the hook, the inner box gets IDYES and the outer one IDNO.
int ScriptedPrompts::MessageBox(const QString& text, const QString& caption, unsigned type) {
    m_shown.push_back(Shown{text, caption, type});
    if (m_whileShown && !m_inWhileShown) {
        // A copy, because a nested box appends to m_shown and may move its elements while the hook
        // still reads this one.
        const Shown shown = m_shown.back(); // the hook may show boxes of its own
        m_inWhileShown = true;
        m_whileShown(shown);
        m_inWhileShown = false;
    }
    // Looked at after the hook has run, so that an answer the hook queued counts for this box.
    if (m_answers.empty()) return IDCANCEL;
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

bool Prompts::OpenFiles(QStringList* paths, int*, const QString& title, const QStringList& filters,
                        const QString& initialPath) {
    // A local receives the choice, so a cancel leaves *paths as it was.
    QString one;
    if (!OpenFile(&one, title, filters.join(QStringLiteral(";;")), initialPath)) return false;
    *paths = QStringList{one};
    return true;
}

bool Prompts::OpenFileOfType(QString* path, int*, const QString& title,
                             const QStringList& filters, const QString& initialPath) {
    return OpenFile(path, title, filters.join(QStringLiteral(";;")), initialPath);
}

bool Prompts::SaveFileOfType(QString* path, int* filterIndex, const QString& title,
                             const QStringList& filters, const QString& initialPath,
                             const NameRefusal& refuse) {
    QString chosen;
    if (!SaveFile(&chosen, title, filters.join(QStringLiteral(";;")), initialPath)) return false;
    chosen = FinalSaveName(chosen, filters, filterIndex);
    // The check gets the name with its extension, not the one typed. An empty function means there
    // is no check.
    const QString refusal = refuse ? refuse(chosen) : QString();
    if (!refusal.isEmpty()) {
        MessageBox(refusal, QStringLiteral("Marevo"), MB_OK | MB_ICONEXCLAMATION); // notr
        return false;
    }
    *path = chosen;
    return true;
}

int FilterIndexOfText(const QStringList& filters, const QString& shown) {
    const QString wanted = shown.simplified();
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i].simplified() == wanted) return static_cast<int>(i) + 1;
    // Free to mean "not found", since entries count from 1.
    return 0;
}

// Takes the last pair of parentheses, so a description may have its own: "Text (old) (*.txt)"
// gives "txt".
QStringList FilterExtensions(const QString& filter) {
    QStringList extensions;
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open) return extensions;
    const QStringList patterns =
        filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& pattern : patterns) {
        // Only a plain "*.ext" names an extension a file can be given.
        if (!pattern.startsWith(QLatin1String("*.")) || pattern.size() < 3) continue;
        const QString ext = pattern.mid(2);
        // "*.*" leaves "*" here and is skipped, so "All files (*.*)" names no extension, just as
        // "All files (*)" does.
        if (ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?'))) continue;
        extensions << ext;
    }
    return extensions;
}

bool SameFileType(const QString& extension, const QString& other) {
    if (extension.compare(other, Qt::CaseInsensitive) == 0) return true;
    // The spellings of one type that programs write and read alike.
    static const char* const kSpellings[][3] = {{"jpg", "jpeg", "jpe"}, {"tif", "tiff", nullptr}};
    const auto among = [](const QString& ext, const char* const (&group)[3]) {
        // The shorter row is filled up with nullptr, hence the test before each comparison.
        for (const char* spelling : group)
            if (spelling && ext.compare(QLatin1String(spelling), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // Both must be in the same row: "jpg" and "tiff" are each listed, yet are different types.
    for (const auto& group : kSpellings)
        if (among(extension, group) && among(other, group)) return true;
    return false;
}

QString FinalSaveName(const QString& chosen, const QStringList& filters, int* filterIndex) {
    // Without filters there is no entry to choose, and the clamp below would get an upper bound
    // under its lower one. *filterIndex stays as given.
    if (chosen.isEmpty() || filters.isEmpty()) return chosen;
    // Brings 0 or a number past the end into range, which filters[shown - 1] relies on.
    const int shown = std::clamp(*filterIndex, 1, static_cast<int>(filters.size()));
    *filterIndex = shown;
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    QString typed = chosen;
    // A trailing dot typed is the dot of the extension the type adds ("shot." -> "shot.png");
    // "." and ".." name folders.
    const QString typedName = typed.mid(slash + 1);
    // The length test spares "." and the last comparison "..". One dot is removed, so "shot.png."
    // becomes "shot.png" and can match an entry.
    if (typedName.size() > 1 && typedName.endsWith(QLatin1Char('.')) &&
        typedName != QLatin1String(".."))
        typed.chop(1);
    const QString name = typed.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at the very start begins a name, not an extension: ".profile" counts as bare and
    // becomes ".profile.png" under a PNG entry.
    const QString ext = dot > 0 ? name.mid(dot + 1) : QString();
    const auto offers = [&ext](const QString& filter) {
        if (ext.isEmpty()) return false;
        const QStringList extensions = FilterExtensions(filter);
        return std::any_of(extensions.begin(), extensions.end(),
                           [&ext](const QString& own) { return SameFileType(ext, own); });
    };
    // The shown entry is tried before the others, so it stays chosen when several entries offer
    // the same extension.
    if (offers(filters[shown - 1])) return typed;
    // With "PNG (*.png)" shown and "JPEG (*.jpg)" second, "pic.jpeg" matches here: the name is
    // kept and the index becomes 2.
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (offers(filters[i])) {
            *filterIndex = static_cast<int>(i) + 1;
            return typed;
        }
    const QStringList own = FilterExtensions(filters[shown - 1]);
    // Returns the name as chosen, its trailing dot included, because no extension follows to use
    // that dot.
    if (own.isEmpty()) return chosen;
    return typed + QLatin1Char('.') + own.front();
}

QString ReplaceQuestion(const QString& path) {
    // Qt's save dialog's own words, so that its German translation comes with Qt's.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // The context and the English text together are the key of the translation, so a change to
    // either would lose it. The question names the file without its folder.
    return QCoreApplication::translate("QFileDialog",
                                       "%1 already exists.\nDo you want to replace it?")
        .arg(path.mid(slash + 1));
}

QString WithDefaultSuffix(const QString& path, const QString& suffix) {
    if (suffix.isEmpty() || path.isEmpty()) return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Looking at the name alone keeps dots in folders out of it: "dir.v1/chart" still becomes
    // "dir.v1/chart.mvd".
    const QString name = path.mid(slash + 1);
    // A trailing dot typed is the suffix's dot ("chart." -> "chart.mvd"); "." and ".." name
    // folders.
    if (name.size() > 1 && name.endsWith(QLatin1Char('.')) && name != QLatin1String(".."))
        return path + suffix;
    // As Qt's file dialog does: a file name with any other dot in it is left as it is.
    if (name.contains(QLatin1Char('.'))) return path;
    return path + QLatin1Char('.') + suffix;
}

bool Prompts::SaveFileChecked(QString* path, const QString& title, const QString& filter,
                              const QString& initialPath, const QString& defaultSuffix,
                              const NameRefusal& refuse) {
    QString chosen;
    if (!SaveFile(&chosen, title, filter, initialPath) || chosen.isEmpty()) return false;
    chosen = WithDefaultSuffix(chosen, defaultSuffix);
    const QString refusal = refuse ? refuse(chosen) : QString();
    if (!refusal.isEmpty()) {
        MessageBox(refusal, QStringLiteral("Marevo"), MB_OK | MB_ICONEXCLAMATION); // notr
        return false;
    }
    *path = chosen;
    return true;
}

bool ConfirmReplacing(Prompts& prompts, const QStringList& paths) {
    QStringList existing;
    for (const QString& path : paths)
        if (QFileInfo::exists(path) && !existing.contains(path)) existing << path;
    // With nothing to replace, no box is shown and a scripted answer stays in its queue.
    if (existing.isEmpty()) return true;
    const QString text = uilang::Text("These files exist already and would be replaced:\r\n\r\n%1"
                                      "\r\n\r\nReplace them?")
                             .arg(existing.join(QStringLiteral("\r\n")));
    // Anything but Yes is a refusal, including the IDCANCEL that SilentPrompts gives, so without
    // dialogs existing files are not confirmed for replacing.
    return prompts.MessageBox(text, QStringLiteral("Marevo"), kReplaceQuestionType) == // notr
           IDYES;
}

// Each round plays one attempt in the open dialog. With "old" and "new" queued, a PNG entry shown,
// old.png on disk and IDNO as the answer, the first round asks and goes on, and the second returns
// "new.png" if that file does not exist.
bool ScriptedPrompts::SaveFileOfType(QString* path, int* filterIndex, const QString& title,
                                     const QStringList& filters, const QString&,
                                     const NameRefusal& refuse) {
    m_filterIndexesShown.push_back(*filterIndex);
    m_titles.append(title);
    while (!m_paths.empty()) {
        const QString choice = std::move(m_paths.front());
        m_paths.pop_front();
        // An empty path ends the whole dialog rather than one round. It returns before a filter
        // index is taken, so a queued index waits for a later chooser.
        if (choice.isEmpty()) return false;
        // Starts from the caller's index in every round, so a refused attempt affects neither the
        // next one nor the caller.
        int index = *filterIndex;
        if (!m_filterIndexes.empty()) {
            index = m_filterIndexes.front();
            m_filterIndexes.pop_front();
        }
        const QString name = FinalSaveName(choice, filters, &index);
        const QString refusal = refuse ? refuse(name) : QString();
        if (!refusal.isEmpty()) {
            MessageBox(refusal, QStringLiteral("Marevo"), MB_OK | MB_ICONEXCLAMATION); // notr
            continue;
        }
        // The question is asked, and an answer used up, only when the file exists.
        if (QFileInfo::exists(name) &&
            MessageBox(ReplaceQuestion(name), title, kReplaceQuestionType) != IDYES)
            continue;
        *path = name;
        *filterIndex = index;
        RememberFolder(title, filters.join(QStringLiteral(";;")), name, false);
        return true;
    }
    return false;
}

bool ScriptedPrompts::OpenFileOfType(QString* path, int* filterIndex, const QString& title,
                                     const QStringList& filters, const QString&) {
    // Recorded before the path is taken, so a cancelled chooser leaves its index in the record
    // too.
    m_filterIndexesShown.push_back(*filterIndex);
    if (!NextPath(path, title, filters.join(QStringLiteral(";;")))) return false;
    if (!m_filterIndexes.empty()) {
        *filterIndex = m_filterIndexes.front();
        m_filterIndexes.pop_front();
    }
    return true;
}

bool ScriptedPrompts::OpenFile(QString* path, const QString& title, const QString& filter,
                               const QString&) {
    return NextPath(path, title, filter);
}

bool ScriptedPrompts::SaveFile(QString* path, const QString& title, const QString& filter,
                               const QString&) {
    return NextPath(path, title, filter);
}

bool ScriptedPrompts::PickFolder(QString* path, const QString& title, const QString&) {
    // A folder chooser has no filter, so its key is the title followed by "|".
    return NextPath(path, title, QString(), true);
}

// Takes its answers from a queue of its own, so paths queued for the other choosers stay
// untouched.
bool ScriptedPrompts::OpenFiles(QStringList* paths, int* filterIndex, const QString& title,
                                const QStringList& filters, const QString&) {
    m_titles.append(title);
    if (m_files.empty()) return false;
    auto [files, index] = std::move(m_files.front());
    m_files.pop_front();
    // The entry is already used up by now; the caller's list and index keep their values.
    if (files.isEmpty()) return false;
    *paths = files;
    *filterIndex = index;
    RememberFolder(title, filters.join(QStringLiteral(";;")), files.front(), false);
    return true;
}

bool ScriptedPrompts::NextPath(QString* path, const QString& title, const QString& filter,
                               bool isFolder) {
    // Recorded first, so the titles include choosers that were then cancelled.
    m_titles.append(title);
    if (m_paths.empty()) return false;
    const QString choice = std::move(m_paths.front());
    m_paths.pop_front();
    if (!Chosen(path, choice)) return false;
    RememberFolder(title, filter, choice, isFolder);
    return true;
}

void ScriptedPrompts::RememberFolder(const QString& title, const QString& filter,
                                     const QString& chosen, bool isFolder) {
    if (!m_folders) return;
    const QFileInfo info(chosen);
    // A chosen folder is stored itself, a chosen file by the folder it is in: "/data/a/x.mvd" and
    // the folder "/data/a" both store "/data/a". Using absolutePath for a folder would store its
    // parent.
    m_folders->WriteProfileString(QLatin1String(kFileDialogSection),
                                  ChooserFolderKey(title, filter),
                                  isFolder ? info.absoluteFilePath() : info.absolutePath());
}

} // namespace platform
