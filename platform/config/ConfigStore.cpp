/*
 * Keeps per-user settings in one UTF-8 profile file, with sections and keys standing for registry
 * keys and values. Every operation builds the file's path from an optional test override or the
 * XDG config folder. Most operations first convert the file to UTF-8 with keepUtf8 and then hand
 * it to ProfileStore. Write operations also create the file's folder first. Integers are stored as
 * decimal ASCII text.
 */
#include "platform/config/ConfigStore.h"

#include "platform/profile/ProfileStore.h"
#include "support/text/CodePageConverter.h"
#include "support/text/Utf8Codec.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

namespace platform {

namespace {

// Guards only the override, because tests may change it while other threads compute paths.
std::mutex g_folderMutex;
std::filesystem::path g_folderOverride;

std::filesystem::path xdgConfigFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is ignored, as the XDG rules require an absolute path;
    // an unset or empty HOME falls back to /tmp/.config.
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

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Bytes count as UTF-8 when decoding and re-encoding them gives back the same bytes.
bool isUtf8(std::string_view bytes)
{
    return support::ToUtf8(support::FromUtf8(bytes)) == bytes;
}

// The store is UTF-8 after its byte-order mark. A file that is not (one
// edited by hand and saved without the mark, which the profile reader takes
// for the ANSI code page and then writes GBK into) becomes one before it is
// read or written: a line that is UTF-8 stays as it is, any other line is
// read in the ANSI code page. Files marked as UTF-16 are left alone.
void keepUtf8(const std::filesystem::path& file)
{
    // A missing or unreadable file is left for ProfileStore to handle.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string_view body = bytes;
    const bool marked = body.starts_with(kUtf8Mark);
    if (marked)
        body.remove_prefix(kUtf8Mark.size());
    // A marked file with a valid UTF-8 body is the normal case and is not rewritten. An unmarked
    // file, even pure ASCII or empty, is rewritten with the mark added.
    if ((marked && isUtf8(body)) || body.starts_with("\xFF\xFE") || body.starts_with("\xFE\xFF"))
        return;
    std::string converted(kUtf8Mark);
    const support::CodePageConverter ansi(support::kAnsiCodePage);
    while (!body.empty()) {
        const std::size_t end = body.find('\n');
        // Each line keeps its '\n', and a last line without one is taken whole: "a\nb" splits into
        // "a\n" and "b".
        const std::string_view line = body.substr(0, end == std::string_view::npos ? body.size() : end + 1);
        body.remove_prefix(line.size());
        std::u16string text;
        // A line that is neither valid UTF-8 nor decodable in the ANSI code page is copied byte
        // for byte.
        if (isUtf8(line) || !ansi.Decode(line, text))
            converted += line;
        else
            converted += support::ToUtf8(text);
    }
    // The replacement is atomic, so an interrupted conversion leaves the old file whole.
    ProfileStore::ReplaceFileAtomically(file, converted);
}

} // namespace

std::filesystem::path ConfigStore::FilePath()
{
    std::filesystem::path folder;
    {
        const std::lock_guard lock(g_folderMutex);
        folder = g_folderOverride;
    }
    // An empty override means no override.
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
    // FilePath is built twice; a folder switch between the two calls would affect only the second.
    keepUtf8(FilePath());
    return ProfileStore::HasSection(FilePath(), key);
}

bool ConfigStore::CreateKey(std::u16string_view key)
{
    keepUtf8(FilePath());
    return ensureFolder() && ProfileStore::EnsureSection(FilePath(), key, ProfileEncoding::Utf8);
}

std::optional<std::u16string> ConfigStore::ReadValue(std::u16string_view key, std::u16string_view name)
{
    keepUtf8(FilePath());
    return ProfileStore::Read(FilePath(), key, name);
}

bool ConfigStore::WriteValue(std::u16string_view key, std::u16string_view name, std::u16string_view value)
{
    keepUtf8(FilePath());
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
    keepUtf8(FilePath());
    return ProfileStore::RemoveKey(FilePath(), key, name);
}

std::vector<std::u16string> ConfigStore::ValueNames(std::u16string_view key)
{
    keepUtf8(FilePath());
    return ProfileStore::Keys(FilePath(), key);
}

std::optional<int32_t> ConfigStore::ReadInt(std::u16string_view key, std::u16string_view name)
{
    const auto text = ReadValue(key, name);
    // An absent or empty value reads as no number.
    if (!text || text->empty())
        return std::nullopt;
    std::string ascii;
    for (const char16_t unit : *text) {
        // Any non-ASCII unit rejects the value, so full-width digits are not taken as digits.
        if (unit > 0x7F)
            return std::nullopt;
        ascii.push_back(static_cast<char>(unit));
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // from_chars takes an optional '-' but no '+' or spaces. The whole text must be digits, so
    // "12x" is rejected, and a value outside int32 fails with result_out_of_range.
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    return value;
}

bool ConfigStore::WriteInt(std::u16string_view key, std::u16string_view name, int32_t value)
{
    return WriteValue(key, name, asciiText(std::to_string(value)));
}

} // namespace platform
