#include "platform/config/ConfigStore.h"

#include "platform/profile/ProfileStore.h"

#include <charconv>
#include <cstdlib>
#include <mutex>
#include <string>

namespace platform {

namespace {

std::mutex g_folderMutex;
std::filesystem::path g_folderOverride;

std::filesystem::path xdgConfigFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && *configHome == '/')
        return configHome;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".config";
}

bool ensureFolder()
{
    std::error_code error;
    std::filesystem::create_directories(ConfigStore::FilePath().parent_path(), error);
    return !error;
}

std::u16string asciiText(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

std::filesystem::path ConfigStore::FilePath()
{
    std::filesystem::path folder;
    {
        const std::lock_guard lock(g_folderMutex);
        folder = g_folderOverride;
    }
    if (folder.empty())
        folder = xdgConfigFolder();
    return folder / "LmvDeveloper" / "Lumivaret.ini";
}

void ConfigStore::SetConfigFolder(const std::filesystem::path& folder)
{
    const std::lock_guard lock(g_folderMutex);
    g_folderOverride = folder;
}

bool ConfigStore::KeyExists(std::u16string_view key)
{
    return ProfileStore::HasSection(FilePath(), key);
}

bool ConfigStore::CreateKey(std::u16string_view key)
{
    return ensureFolder() && ProfileStore::EnsureSection(FilePath(), key, ProfileEncoding::Utf8);
}

std::optional<std::u16string> ConfigStore::ReadValue(std::u16string_view key, std::u16string_view name)
{
    return ProfileStore::Read(FilePath(), key, name);
}

bool ConfigStore::WriteValue(std::u16string_view key, std::u16string_view name, std::u16string_view value)
{
    return ensureFolder() && ProfileStore::Write(FilePath(), key, name, value, ProfileEncoding::Utf8);
}

bool ConfigStore::WriteValues(std::u16string_view key,
                              const std::vector<std::pair<std::u16string, std::u16string>>& values)
{
    return ensureFolder() && ProfileStore::WriteKeys(FilePath(), key, values, false, ProfileEncoding::Utf8);
}

bool ConfigStore::ReplaceValues(std::u16string_view key,
                                const std::vector<std::pair<std::u16string, std::u16string>>& values)
{
    return ensureFolder() && ProfileStore::WriteKeys(FilePath(), key, values, true, ProfileEncoding::Utf8);
}

bool ConfigStore::DeleteValue(std::u16string_view key, std::u16string_view name)
{
    return ProfileStore::RemoveKey(FilePath(), key, name);
}

std::vector<std::u16string> ConfigStore::ValueNames(std::u16string_view key)
{
    return ProfileStore::Keys(FilePath(), key);
}

std::optional<int32_t> ConfigStore::ReadInt(std::u16string_view key, std::u16string_view name)
{
    const auto text = ReadValue(key, name);
    if (!text || text->empty())
        return std::nullopt;
    std::string ascii;
    for (const char16_t unit : *text) {
        if (unit > 0x7F)
            return std::nullopt;
        ascii.push_back(static_cast<char>(unit));
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    return value;
}

bool ConfigStore::WriteInt(std::u16string_view key, std::u16string_view name, int32_t value)
{
    return WriteValue(key, name, asciiText(std::to_string(value)));
}

} // namespace platform
