/*
 * Loads and saves the upload account: the name goes to the config store under the Settings key,
 * and the password goes to SecretStore keyed by that name. LoadLogin clears both globals first, so
 * a missing key or name leaves them empty.
 */
#include "shell/core/SavedAccount.h"

#include "shell/core/AppState.h"

#include "platform/config/ConfigStore.h"
#include "platform/secret/SecretStore.h"

void SavedAccount::LoadLogin()
{
    using platform::ConfigStore;
    g_App.strAccountName.clear();
    g_App.strAccountPassword.clear();
    if (!ConfigStore::KeyExists(RegistryKey::kSettings))
        return;
    const auto name = ConfigStore::ReadValue(RegistryKey::kSettings, RegistryKey::kAccountName);
    if (!name)
        return;
    g_App.strAccountName = name->substr(0, name->find(u'\0'));
    if (const auto password = platform::SecretStore::Lookup(g_App.strAccountName))
        g_App.strAccountPassword = password->substr(0, password->find(u'\0'));
}

bool SavedAccount::SaveLogin(std::u16string_view name, std::u16string_view password)
{
    using platform::ConfigStore;
    if (!ConfigStore::CreateKey(RegistryKey::kSettings)
        || !ConfigStore::WriteValue(RegistryKey::kSettings, RegistryKey::kAccountName, name))
        return false;
    // Reached only after the key and the name are written; the delete's result is ignored.
    ConfigStore::DeleteValue(RegistryKey::kSettings, RegistryKey::kAccountPassword);
    return platform::SecretStore::Store(name, password);
}
