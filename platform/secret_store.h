// The desktop's secret store: small secrets (an account's password digest) kept outside the
// profile file. Without a Secret Service library on the build machine the store is held in memory
// for the run only; callers see one interface either way.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    //! The secret stored under `key`, if any.
    virtual std::optional<std::string> Lookup(const std::string& key) const = 0;
    //! Stores `value` under `key`, replacing an earlier one; false when it could not be stored.
    virtual bool Store(const std::string& key, const std::string& value) = 0;
    //! Forgets the secret under `key`.
    virtual void Remove(const std::string& key) = 0;
};

//! Secrets kept in memory for the run (nothing reaches the disk).
class MemorySecretStore : public SecretStore {
public:
    std::optional<std::string> Lookup(const std::string& key) const override;
    bool Store(const std::string& key, const std::string& value) override;
    void Remove(const std::string& key) override;

private:
    mutable std::mutex m_lock;
    std::map<std::string, std::string> m_values;
};

//! The program's secret store (the in-memory one on this build).
SecretStore& AppSecretStore();

} // namespace platform
