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
    if (m_answers.empty()) return IDCANCEL;
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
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

bool ScriptedPrompts::NextPath(QString* path, const QString& title) {
    m_titles.append(title);
    if (m_paths.empty()) return false;
    const QString choice = std::move(m_paths.front());
    m_paths.pop_front();
    return Chosen(path, choice);
}

} // namespace platform
