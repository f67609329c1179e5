#pragma once

// Keeps the cloud account's password out of every file: in the desktop
// keyring (Secret Service, through libsecret) when one answers on the
// session bus, otherwise only in this process's memory for the session.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class SecretStore {
public:
    enum class Backend { Keyring, SessionOnly };

    // Stores the password for the account name; true when it is kept
    // (in the keyring, or for the session when no keyring takes it).
    static bool Store(std::u16string_view account, std::u16string_view password);
    // The stored password; nullopt when none is known.
    static std::optional<std::u16string> Lookup(std::u16string_view account);
    // Forgets the account's password in both places.
    static void Remove(std::u16string_view account);

    // Where the last Store or Lookup found a home.
    static Backend LastBackend();
    // Keeps passwords for the session only, whatever keyring runs (tests,
    // and users who do not want the keyring asked).
    static void UseSessionOnly(bool sessionOnly);
};

} // namespace platform
