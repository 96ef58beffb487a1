// The desktop's secret store: small secrets (an account's password digest) kept outside the
// profile file. The program puts the desktop's Secret Service behind it when one answers
// (platform/secret_service.h); otherwise the store is held in memory for the run only. Callers see
// one interface either way.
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

//! The program's secret store: the one SetAppSecretStore gave, else an in-memory one.
SecretStore& AppSecretStore();
//! Makes `store` the program's secret store (it must outlive its use); null restores the
//! in-memory one.
void SetAppSecretStore(SecretStore* store);

} // namespace platform
