#pragma once

// The program's per-user store for what Windows keeps in the registry under
// "Software\LmvDeveloper\Lumivaret": one UTF-8 profile file,
// "<config folder>/LmvDeveloper/Lumivaret.ini", in which each registry key
// below the program's key is a section ("Settings", "Recent File List",
// "Workspace") and each registry value a key of it. The config folder is
// $XDG_CONFIG_HOME, else ~/.config. The file stays valid UTF-8: one found
// without the UTF-8 byte-order mark, or holding lines in the ANSI code page
// (GBK), is converted to UTF-8 before it is read or written.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class ConfigStore {
public:
    // The file in use.
    static std::filesystem::path FilePath();
    // Points the store at another config folder (tests); an empty path goes
    // back to the XDG folder.
    static void SetConfigFolder(const std::filesystem::path& folder);

    static bool KeyExists(std::u16string_view key);
    // Creates the key (and the folders and file) when missing.
    static bool CreateKey(std::u16string_view key);

    static std::optional<std::u16string> ReadValue(std::u16string_view key, std::u16string_view name);
    static bool WriteValue(std::u16string_view key, std::u16string_view name, std::u16string_view value);
    static bool DeleteValue(std::u16string_view key, std::u16string_view name);
    // Writes the (name, value) pairs in one rewrite of the file: a kill
    // leaves the old values or the new ones, never some of each. With
    // ReplaceValues the key holds exactly these values afterwards (it is
    // created when missing, also for none).
    static bool WriteValues(std::u16string_view key,
                            const std::vector<std::pair<std::u16string, std::u16string>>& values);
    static bool ReplaceValues(std::u16string_view key,
                              const std::vector<std::pair<std::u16string, std::u16string>>& values);
    static std::vector<std::u16string> ValueNames(std::u16string_view key);

    static std::optional<int32_t> ReadInt(std::u16string_view key, std::u16string_view name);
    static bool WriteInt(std::u16string_view key, std::u16string_view name, int32_t value);
};

} // namespace platform
