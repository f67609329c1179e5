#pragma once

// The cloud account the upload flow signs in with. The name is kept in the
// config store as "lmvName" under the "Settings" key; the password never
// goes into a file: it is kept in the desktop keyring, or for this session
// only when no keyring is running.

#include <string_view>

namespace RegistryKey {
inline constexpr std::u16string_view kSettings = u"Settings";
inline constexpr std::u16string_view kAccountName = u"lmvName";
// The password's value in the Windows registry layout. It is never written;
// a value left there by hand is deleted on the next save.
inline constexpr std::u16string_view kAccountPassword = u"lmvPwd";
inline constexpr std::u16string_view kRecentFileList = u"Recent File List";
inline constexpr std::u16string_view kWorkspace = u"Workspace";
inline constexpr std::u16string_view kApplicationLook = u"ApplicationLook";
} // namespace RegistryKey

class SavedAccount {
public:
    // Empties g_App.strAccountName and g_App.strAccountPassword, then fills them
    // from the store: the name when the "Settings" key holds one, and only
    // then the password from the keyring (or the session).
    static void LoadLogin();
    // Stores the name and keeps the password in the keyring (or for the
    // session). The "Settings" key is created when it is missing.
    static bool SaveLogin(std::u16string_view name, std::u16string_view password);
};
