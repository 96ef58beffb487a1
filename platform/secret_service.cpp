/*
 * Keeps secrets in the desktop's Secret Service through libsecret's blocking calls.
 * UseSecretServiceWhenPresent checks that a service answers, then registers a store that lives as
 * long as the program. Each operation names its item by the schema and the "key" attribute; error
 * details are freed, and callers see only an empty result or false.
 */
#include "platform/secret_service.h"

#include <libsecret/secret.h>

#include <cstdlib>

namespace platform {
namespace {

const SecretSchema* Schema() {
    static const SecretSchema schema = {
        kSecretSchema,
        SECRET_SCHEMA_NONE,
        {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

class SecretServiceStore : public SecretStore {
public:
    std::optional<std::string> Lookup(const std::string& key) const override {
        GError* error = nullptr;
        gchar* value =
            secret_password_lookup_sync(Schema(), nullptr, &error, "key", key.c_str(), nullptr);
        if (error) g_error_free(error);
        // Null stands for both a missing secret and a failed call, so the caller cannot tell them
        // apart.
        if (!value) return std::nullopt;
        std::string out(value);
        // The secret is copied first, because this call wipes and frees libsecret's buffer.
        secret_password_free(value);
        return out;
    }
    bool Store(const std::string& key, const std::string& value) override {
        GError* error = nullptr;
        const std::string label = "Marevo: " + key;
        const gboolean ok =
            secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                       value.c_str(), nullptr, &error, "key", key.c_str(), nullptr);
        if (error) g_error_free(error);
        return ok != FALSE;
    }
    void Remove(const std::string& key) override {
        GError* error = nullptr;
        secret_password_clear_sync(Schema(), nullptr, &error, "key", key.c_str(), nullptr);
        if (error) g_error_free(error);
    }
};

} // namespace

std::unique_ptr<SecretStore> OpenSecretService() {
    // Without a session bus there is no service to ask (and nothing is launched to find one).
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return nullptr;
    GError* error = nullptr;
    // Opening a session here shows that the service really answers.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (error) g_error_free(error);
    if (!service) return nullptr;
    // Only the probe's reference is dropped; the password calls find the service themselves.
    g_object_unref(service);
    return std::make_unique<SecretServiceStore>();
}

bool UseSecretServiceWhenPresent() {
    // Static because SetAppSecretStore keeps a bare pointer. A failed attempt leaves it null, so
    // the next call tries again.
    static std::unique_ptr<SecretStore> store;
    if (!store) store = OpenSecretService();
    if (!store) return false;
    SetAppSecretStore(store.get());
    return true;
}

} // namespace platform
