#include "platform/prompts.h"

#include <atomic>
#include <utility>

namespace platform {

namespace {

std::atomic<Prompts*> g_override{nullptr};
std::atomic<Prompts*> g_dialogs{nullptr};

//! Stores a chosen path; an empty choice is a cancel and leaves *path as it was.
bool Chosen(QString* path, const QString& choice) {
    if (choice.isEmpty()) return false;
    if (path) *path = choice;
    return true;
}

} // namespace

Prompts& Prompts::Default() {
    static SilentPrompts silent;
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

int ScriptedPrompts::MessageBox(const QString& text, const QString& caption, unsigned type) {
    m_shown.push_back(Shown{text, caption, type});
    if (m_whileShown && !m_inWhileShown) {
        const Shown shown = m_shown.back(); // the hook may show boxes of its own
        m_inWhileShown = true;
        m_whileShown(shown);
        m_inWhileShown = false;
    }
    if (m_answers.empty()) return IDCANCEL;
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

bool Prompts::OpenFiles(QStringList* paths, int*, const QString& title, const QStringList& filters,
                        const QString& initialPath) {
    QString one;
    if (!OpenFile(&one, title, filters.join(QStringLiteral(";;")), initialPath)) return false;
    *paths = QStringList{one};
    return true;
}

bool Prompts::OpenFileOfType(QString* path, int*, const QString& title,
                             const QStringList& filters, const QString& initialPath) {
    return OpenFile(path, title, filters.join(QStringLiteral(";;")), initialPath);
}

bool Prompts::SaveFileOfType(QString* path, int*, const QString& title,
                             const QStringList& filters, const QString& initialPath) {
    return SaveFile(path, title, filters.join(QStringLiteral(";;")), initialPath);
}

QString WithDefaultSuffix(const QString& path, const QString& suffix) {
    if (suffix.isEmpty() || path.isEmpty()) return path;
    // As Qt's file dialog does: a file name with any dot in it is left as it is.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (path.indexOf(QLatin1Char('.'), slash + 1) >= 0) return path;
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

bool ScriptedPrompts::SaveFileOfType(QString* path, int* filterIndex, const QString& title,
                                     const QStringList& filters, const QString& initialPath) {
    return OpenFileOfType(path, filterIndex, title, filters, initialPath);
}

bool ScriptedPrompts::OpenFileOfType(QString* path, int* filterIndex, const QString& title,
                                     const QStringList&, const QString&) {
    m_filterIndexesShown.push_back(*filterIndex);
    if (!NextPath(path, title)) return false;
    if (!m_filterIndexes.empty()) {
        *filterIndex = m_filterIndexes.front();
        m_filterIndexes.pop_front();
    }
    return true;
}

bool ScriptedPrompts::OpenFile(QString* path, const QString& title, const QString&,
                               const QString&) {
    return NextPath(path, title);
}

bool ScriptedPrompts::SaveFile(QString* path, const QString& title, const QString&,
                               const QString&) {
    return NextPath(path, title);
}

bool ScriptedPrompts::PickFolder(QString* path, const QString& title, const QString&) {
    return NextPath(path, title);
}

bool ScriptedPrompts::OpenFiles(QStringList* paths, int* filterIndex, const QString& title,
                                const QStringList&, const QString&) {
    m_titles.append(title);
    if (m_files.empty()) return false;
    auto [files, index] = std::move(m_files.front());
    m_files.pop_front();
    if (files.isEmpty()) return false;
    *paths = files;
    *filterIndex = index;
    return true;
}

bool ScriptedPrompts::NextPath(QString* path, const QString& title) {
    m_titles.append(title);
    if (m_paths.empty()) return false;
    const QString choice = std::move(m_paths.front());
    m_paths.pop_front();
    return Chosen(path, choice);
}

} // namespace platform
