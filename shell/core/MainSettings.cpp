/*
 * Reads and writes the profile file named by g_App.strSettingsFile and moves its values into
 * g_App.Settings and the automatic backup fields. Every read goes through ReadMainSetting; loaders
 * parse its text with ReadLongPrefix or compare it with fixed strings. Some loaders keep the
 * current value on empty or invalid text and others overwrite it, so which values survive from
 * ResetSettingsToDefaults depends on the key. SaveEditorSettings changes memory first and then the
 * file.
 */
#include "shell/core/MainSettings.h"

#include "shell/core/AppState.h"

#include "platform/profile/ProfileStore.h"
#include "shell/core/AppState.h"
#include "support/text/PathHelpers.h"

#include <climits>
#include <cstdio>


namespace {

// What one read returns at most: the profile read's buffer held 1024
// characters with its terminator.
constexpr std::size_t kMaxSettingLength = 1023;

bool isSpace(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\v' || unit == u'\f' || unit == u'\r';
}

// Any other character gets 99, above every base the reader takes, so the digit loop in
// ReadLongPrefix stops at it.
int digitValue(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return 99;
}

// Only A to Z are folded; every other character, non-ASCII letters included, must match exactly.
bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i];
        char16_t y = b[i];
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y - u'A' + u'a');
        if (x != y)
            return false;
    }
    return true;
}

std::u16string decimal(int32_t value)
{
    // Sixteen characters hold the longest 32-bit value, "-2147483648", with its terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

// A switch that is on exactly when the stored text is "1"; an empty text
// keeps the current value.
void readOneSwitch(std::u16string_view key, bool& value)
{
    // "1" gives true; "0", "yes" or any other non-empty text gives false; a missing key, read as
    // empty, keeps the value.
    const std::u16string text = ReadMainSetting(SettingsKey::kEditor, key);
    if (!text.empty())
        value = text == u"1";
}

// A switch that goes off when the text is "False" in any letter case.
void readFalseSwitch(std::u16string_view section, std::u16string_view key, bool& value)
{
    // A missing key reads as empty, which is not "False", so this switch only ever turns a value
    // off and never on.
    if (equalsIgnoringAsciiCase(ReadMainSetting(section, key), u"False"))
        value = false;
}

} // namespace

void ResetSettingsToDefaults()
{
    // Settings is reset as a whole, then the two backup fields that live outside it, then the
    // editor font.
    g_App.Settings = SettingsValues{};
    g_App.bAutoBakRun = true;
    g_App.nAutoBakMinutes = kDefaultAutoBackupMinutes;
    ResetEditorFontSettings();
}

int32_t ReadLongPrefix(std::u16string_view text, int base, bool* digits)
{
    std::size_t pos = 0;
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    // "0x" is skipped only when a hex digit follows it, so "0x" alone parses the '0' as the value
    // 0 with digits set.
    if (base == 16 && pos + 2 < text.size() && text[pos] == u'0' && (text[pos + 1] == u'x' || text[pos + 1] == u'X')
        && digitValue(text[pos + 2]) < 16)
        pos += 2;
    int64_t magnitude = 0;
    bool any = false;
    for (; pos < text.size() && digitValue(text[pos]) < base; ++pos) {
        any = true;
        // Digits stop accumulating once the magnitude passes 2147483648, so the 64-bit value
        // cannot overflow; the rest of the digits are still consumed.
        if (magnitude <= int64_t{INT32_MAX} + 1)
            magnitude = magnitude * base + digitValue(text[pos]);
    }
    if (digits)
        *digits = any;
    if (negative)
        return magnitude > int64_t{INT32_MAX} + 1 ? INT32_MIN : static_cast<int32_t>(-magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

std::u16string FormatColour(uint32_t colour)
{
    char buffer[16];
    // Six hex digits at least, upper case: 0x00FF00 gives "00FF00"; a value above 0xFFFFFF prints
    // more digits.
    std::snprintf(buffer, sizeof buffer, "%06X", colour);
    return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

std::u16string ReadMainSetting(std::u16string_view section, std::u16string_view key)
{
    if (g_App.strSettingsFile.empty())
        return {};
    // A missing key, section or file reads as empty text.
    std::u16string value
        = platform::ProfileStore::Read(ToFileSystemPath(g_App.strSettingsFile), section, key).value_or(std::u16string());
    // With no zero character, find returns npos and substr keeps the whole value.
    value = value.substr(0, value.find(u'\0'));
    if (value.size() > kMaxSettingLength)
        value.resize(kMaxSettingLength);
    return value;
}

bool WriteMainSetting(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    if (g_App.strSettingsFile.empty())
        return false;
    // Every write stores the file as UTF-16LE.
    return platform::ProfileStore::Write(ToFileSystemPath(g_App.strSettingsFile), section, key, value,
                                         platform::ProfileEncoding::Utf16LE);
}

void LoadEditorSettings()
{
    using namespace SettingsKey;
    ApplyStoredEditorFontFace(ReadMainSetting(kEditor, kFontFace));
    ApplyStoredEditorFontSize(ReadMainSetting(kEditor, kFontSize));
    ApplyStoredEditorFontBold(ReadMainSetting(kEditor, kFontBold));
    // A tab width that is no positive number would make indentation
    // meaningless (or negative), so it keeps the current width.
    bool digits = false;
    // "4" sets 4; "abc" (no digits), "0" or "-2" keeps the current width.
    const int32_t tabWidth = ReadLongPrefix(ReadMainSetting(kEditor, kTabWidth), 10, &digits);
    if (digits && tabWidth > 0)
        g_App.Settings.tabWidth = tabWidth;
    readOneSwitch(kReplaceSign, g_App.Settings.replaceSign);

    for (std::size_t i = 0; i < kColourKeys.size(); ++i) {
        std::u16string text = ReadMainSetting(kColourKeys[i].section, kColourKeys[i].key);
        // An empty colour uses the table's default text, as "FF0000" for keywords; text with no
        // hex digit parses to 0, and "-1" becomes 0xFFFFFFFF through the cast.
        if (text.empty())
            text = kColourKeys[i].defaultText;
        g_App.Settings.colours[i] = static_cast<uint32_t>(ReadLongPrefix(text, 16));
    }

    // Unlike readOneSwitch these always overwrite: the first two are on only for "1", while pinyin
    // completion is on unless the text is "0", so a missing key turns it on.
    g_App.Settings.deleteBlankLines = ReadMainSetting(kOtherSetting, kDeleteLine) == u"1";
    g_App.Settings.autoLayout = ReadMainSetting(kOtherSetting, kAutoSet) == u"1";
    g_App.Settings.pinyinCompletion = ReadMainSetting(kOtherSetting, kPySet) != u"0";

    g_App.Settings.uploadAppId = ReadMainSetting(kUpload, kAppId);
    g_App.Settings.uploadAppName = ReadMainSetting(kUpload, kAppName);
    // Any non-empty text, "0" included, turns these two on.
    g_App.Settings.defaultUploadApp = !ReadMainSetting(kUpload, kDefaultApp).empty();
    g_App.Settings.showPassword = !ReadMainSetting(kUpload, kShowPwd).empty();
}

void LoadStartupSettings()
{
    using namespace SettingsKey;
    readFalseSwitch(kStartPage, kShow, g_App.Settings.startPageShow);
    readFalseSwitch(kStartPage, kClose, g_App.Settings.startPageClose);
    // The package key as written: the build takes it when it is 8 bytes and
    // refuses to build with any other, rather than quietly using its own.
    g_App.Settings.packageKey = ReadMainSetting(kPackage, kKey);
    // The flag is read through a local bool and written back; as with the start page switches,
    // only "False" turns it off.
    bool run = g_App.bAutoBakRun;
    readFalseSwitch(kBakManager, kRun, run);
    g_App.bAutoBakRun = run;
    // An interval below one minute, or no number, would back up without
    // pause; such a value reads as the default.
    const std::u16string time = ReadMainSetting(kBakManager, kTime);
    // A missing Time keeps the current interval; "15min" gives 15, while "0" or "abc" gives the
    // default.
    if (!time.empty()) {
        bool digits = false;
        const int32_t minutes = ReadLongPrefix(time, 10, &digits);
        g_App.nAutoBakMinutes = digits && minutes >= 1 ? minutes : kDefaultAutoBackupMinutes;
    }
}

void SaveEditorSettings(std::u16string_view fontFace, int32_t fontSize, bool bold, int32_t tabWidth,
                        bool replaceSign)
{
    using namespace SettingsKey;
    // Memory is updated before the file and the write results are ignored, so the new values hold
    // in memory even when the file could not be written.
    g_App.Settings.fontFace.assign(fontFace);
    g_App.Settings.fontSize = fontSize;
    g_App.Settings.fontBold = bold;
    g_App.Settings.tabWidth = tabWidth;
    g_App.Settings.replaceSign = replaceSign;
    WriteMainSetting(kEditor, kFontFace, fontFace);
    WriteMainSetting(kEditor, kFontSize, decimal(fontSize));
    WriteMainSetting(kEditor, kFontBold, bold ? u"1" : u"0");
    WriteMainSetting(kEditor, kTabWidth, decimal(tabWidth));
    WriteMainSetting(kEditor, kReplaceSign, replaceSign ? u"1" : u"0");
}
