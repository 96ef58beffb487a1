// The desktop's Secret Service (GNOME Keyring, KWallet's service) behind platform::SecretStore,
// through libsecret. A target of its own (platform_secret), so only the program links libsecret.
// Secrets are items of the schema kSecretSchema with one attribute, "key", in the default
// collection; `secret-tool lookup key <key>` finds them.
#pragma once

#include "platform/secret_store.h"

#include <memory>

namespace platform {

//! The schema name of the program's secrets.
inline constexpr const char* kSecretSchema = "org.marevo.Secret";

//! The Secret Service's store; null when no Secret Service answers on the session bus.
std::unique_ptr<SecretStore> OpenSecretService();

//! Makes the program's secret store the Secret Service when one answers, else leaves the
//! in-memory store; true when the Secret Service is used.
bool UseSecretServiceWhenPresent();

} // namespace platform
