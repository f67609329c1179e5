/*
 * Holds the single AppGlobals instance and the routines that fill or reset parts of it: the
 * program folder from the executable's link or from a given folder, the stored editor font values,
 * and the path fields. Each font value is applied on its own and leaves its setting alone when the
 * stored text is empty or unusable.
 */
#include "shell/core/AppState.h"

#include "support/text/PathHelpers.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <unistd.h>

AppGlobals g_App;

namespace {

bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == u'\v' || unit == u'\f';
}

// The leading integer of a stored value, clamped to the 32-bit range; false
// when no digit follows the blanks and the sign.
bool readLeadingInteger(std::u16string_view text, int32_t& value)
{
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    const std::size_t firstDigit = pos;
    int64_t magnitude = 0;
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
        // Once the magnitude passes INT32_MAX + 1, further digits are skipped, so the int64 never
        // overflows and the clamp below sets the result. For example, "99999999999" stops at
        // 9999999999 and clamps to 2147483647, while "-2147483648" keeps 2147483648 and gives
        // INT32_MIN exactly.
        if (magnitude <= int64_t{INT32_MAX} + 1)
            magnitude = magnitude * 10 + (text[pos] - u'0');
        ++pos;
    }
    // Text such as "  -" or "abc" has no digit, so the caller's value is left as it was.
    if (pos == firstDigit)
        return false;
    const int64_t signedValue = negative ? -magnitude : magnitude;
    value = static_cast<int32_t>(std::clamp<int64_t>(signedValue, INT32_MIN, INT32_MAX));
    return true;
}

} // namespace

bool InitAppDirFromExecutable()
{
    std::string buffer(PATH_MAX, '\0');
    for (;;) {
        // readlink writes no terminating null, and a result that fills the whole buffer may be cut
        // short, so the buffer is doubled and the read retried until the length is below its size.
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return false;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    const std::u16string exePath = FromFileSystemPath(std::filesystem::path(buffer));
    const std::size_t cut = exePath.rfind(kPathSeparator);
    if (cut == std::u16string::npos)
        return false;
    // The executable in the root folder gives "/" rather than an empty text.
    g_App.strAppDir = cut == 0 ? std::u16string(1, kPathSeparator) : exePath.substr(0, cut);
    return true;
}

void SetAppDir(std::u16string_view folder)
{
    // Trailing separators are dropped but a lone "/" is kept, so "/opt/app//" becomes "/opt/app"
    // and the root stays "/".
    while (folder.size() > 1 && folder.back() == kPathSeparator)
        folder.remove_suffix(1);
    g_App.strAppDir.assign(folder);
}

void ApplyStoredEditorFontFace(std::u16string_view stored)
{
    if (!stored.empty())
        g_App.Settings.fontFace.assign(stored);
}

void ApplyStoredEditorFontSize(std::u16string_view stored)
{
    int32_t size = 0;
    // "12pt" sets 12, while "0", "-3" or "abc" keeps the current size.
    if (readLeadingInteger(stored, size) && size > 0)
        g_App.Settings.fontSize = size;
}

void ApplyStoredEditorFontBold(std::u16string_view stored)
{
    if (!stored.empty())
        g_App.Settings.fontBold = stored == u"1";
}

void ResetEditorFontSettings()
{
    g_App.Settings.fontFace.assign(kDefaultEditorFontFace);
    g_App.Settings.fontSize = kDefaultEditorFontSize;
    g_App.Settings.fontBold = kDefaultEditorFontBold;
}

void ClearAppPaths()
{
    g_App.strDataDir.clear();
    g_App.strSettingsFile.clear();
    g_App.BackupBaseDir.clear();
    g_App.ManualBackupRoot.clear();
    g_App.AutoBackupBaseDir.clear();
    g_App.AutoBackupRoot.clear();
}
