#include "platform/messages.h"

#include <QCoreApplication>
#include <mutex>
#include <string>
#include <unordered_map>

namespace platform {

namespace {

// Modules register their names during static initialisation, so the table is built on first use.
struct Registry {
    std::mutex lock;
    std::unordered_map<std::string, int> types;
};

Registry& Names() {
    static Registry registry;
    return registry;
}

bool IsUserType(int message) {
    return message >= QEvent::User && message <= QEvent::MaxUser;
}

} // namespace

int RegisterWindowMessage(const char* name) {
    if (!name || !*name) return 0;
    Registry& registry = Names();
    std::lock_guard guard(registry.lock);
    const auto found = registry.types.find(name);
    if (found != registry.types.end()) return found->second;
    const int type = QEvent::registerEventType();
    if (type < 0) return 0; // not remembered, so a later call may try again
    registry.types.emplace(name, type);
    return type;
}

bool PostMessage(QObject* target, int message, intptr_t wParam, intptr_t lParam) {
    if (!target || !IsUserType(message)) return false;
    // postEvent takes ownership and is safe from any thread.
    QCoreApplication::postEvent(target, new MessageEvent(message, wParam, lParam));
    return true;
}

bool SendMessage(QObject* target, int message, intptr_t wParam, intptr_t lParam) {
    if (!target || !IsUserType(message)) return false;
    MessageEvent event(message, wParam, lParam);
    return QCoreApplication::sendEvent(target, &event);
}

} // namespace platform
