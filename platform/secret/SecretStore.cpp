/*
 * Stores an account's password in the Secret Service keyring through libsecret when the session
 * bus is set, and otherwise in a mutex-guarded map in this process. Lookup checks the map first,
 * then the keyring, so a session copy hides a keyring entry; Store therefore erases the session
 * copy when the keyring took the password. Each Store and each successful Lookup records in an
 * atomic which place answered, and UseSessionOnly stops all keyring use from the next call on.
 */
#include "platform/secret/SecretStore.h"

#include "support/text/Utf8Codec.h"

#include <libsecret/secret.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>

namespace platform {

namespace {

std::mutex g_sessionMutex;
// Keyed by the exact account text, so accounts differing in case are separate entries.
std::map<std::u16string, std::u16string> g_sessionPasswords;
std::atomic<bool> g_sessionOnly{false};
std::atomic<SecretStore::Backend> g_lastBackend{SecretStore::Backend::SessionOnly};

const SecretSchema* accountSchema()
{
    // Static so the pointer handed to libsecret stays valid for every call; the attribute list
    // ends with a null-named entry.
    static const SecretSchema schema = {
        "org.lumivaret.CloudAccount",
        SECRET_SCHEMA_NONE,
        {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// Without a session bus libsecret would try to start one; a desktop that
// runs a keyring always has the bus address set.
bool keyringReachable()
{
    // With session-only mode on, Remove also leaves keyring entries in place.
    if (g_sessionOnly.load())
        return false;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus;
}

bool storeInKeyring(const std::string& account, const std::string& password)
{
    GError* error = nullptr;
    const std::string label = "Lumivaret cloud account " + account;
    const gboolean stored = secret_password_store_sync(accountSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       password.c_str(), nullptr, &error, "account",
                                                       account.c_str(), nullptr);
    // The error text is discarded; only the boolean result decides whether the session map is used
    // instead.
    if (error)
        g_error_free(error);
    return stored;
}

std::optional<std::string> lookupInKeyring(const std::string& account)
{
    GError* error = nullptr;
    gchar* password = secret_password_lookup_sync(accountSchema(), nullptr, &error, "account", account.c_str(), nullptr);
    if (error)
        g_error_free(error);
    if (!password)
        return std::nullopt;
    // The libsecret buffer is copied first, then freed with its own release function.
    std::string result(password);
    secret_password_free(password);
    return result;
}

void removeFromKeyring(const std::string& account)
{
    GError* error = nullptr;
    secret_password_clear_sync(accountSchema(), nullptr, &error, "account", account.c_str(), nullptr);
    if (error)
        g_error_free(error);
}

} // namespace

bool SecretStore::Store(std::u16string_view account, std::u16string_view password)
{
    if (keyringReachable() && storeInKeyring(support::ToUtf8(account), support::ToUtf8(password))) {
        g_lastBackend = Backend::Keyring;
        const std::lock_guard lock(g_sessionMutex);
        // Without this, a password stored earlier for the session would keep being returned by
        // Lookup ahead of the new keyring one.
        g_sessionPasswords.erase(std::u16string(account));
        return true;
    }
    g_lastBackend = Backend::SessionOnly;
    const std::lock_guard lock(g_sessionMutex);
    g_sessionPasswords[std::u16string(account)] = std::u16string(password);
    // The session fallback cannot fail, so Store always returns true.
    return true;
}

std::optional<std::u16string> SecretStore::Lookup(std::u16string_view account)
{
    {
        const std::lock_guard lock(g_sessionMutex);
        const auto found = g_sessionPasswords.find(std::u16string(account));
        if (found != g_sessionPasswords.end()) {
            g_lastBackend = Backend::SessionOnly;
            return found->second;
        }
    }
    if (!keyringReachable())
        return std::nullopt;
    const auto password = lookupInKeyring(support::ToUtf8(account));
    // A missing entry and a keyring error both give nullopt and leave LastBackend as it was.
    if (!password)
        return std::nullopt;
    g_lastBackend = Backend::Keyring;
    return support::FromUtf8(*password);
}

void SecretStore::Remove(std::u16string_view account)
{
    {
        const std::lock_guard lock(g_sessionMutex);
        g_sessionPasswords.erase(std::u16string(account));
    }
    if (keyringReachable())
        removeFromKeyring(support::ToUtf8(account));
}

SecretStore::Backend SecretStore::LastBackend()
{
    return g_lastBackend.load();
}

void SecretStore::UseSessionOnly(bool sessionOnly)
{
    g_sessionOnly = sessionOnly;
}

} // namespace platform
