/*
 * Provides the in-memory store, whose map is guarded by a mutex, and an atomic pointer that
 * selects the store callers get.
 */
#include "platform/secret_store.h"

#include <atomic>

namespace platform {

std::optional<std::string> MemorySecretStore::Lookup(const std::string& key) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    // Returns a copy made while the lock is held, so a later Store or Remove cannot affect it.
    return it->second;
}

bool MemorySecretStore::Store(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_values[key] = value;
    return true;
}

void MemorySecretStore::Remove(const std::string& key) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_values.erase(key);
}

namespace {
std::atomic<SecretStore*> g_appStore{nullptr};
} // namespace

SecretStore& AppSecretStore() {
    static MemorySecretStore memory;
    SecretStore* store = g_appStore.load();
    // The in-memory store keeps its secrets while another one is set.
    return store ? *store : memory;
}

void SetAppSecretStore(SecretStore* store) { g_appStore = store; }

} // namespace platform
