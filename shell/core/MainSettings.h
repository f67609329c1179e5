#pragma once

// The settings file "MainSettings.ini" in the program folder (UTF-16LE with
// a byte-order mark, Windows profile rules) and the in-memory settings the
// IDE loads from it at start-up. Every value keeps its built-in default
// until a loader replaces it; writers update the value and the file
// together.

#include "shell/core/AppState.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

// Sections and keys of "MainSettings.ini".
namespace SettingsKey {
inline constexpr std::u16string_view kEditor = u"Editor";
inline constexpr std::u16string_view kFontFace = u"FontFace";
inline constexpr std::u16string_view kFontSize = u"FontSize";
inline constexpr std::u16string_view kFontBold = u"FontBold";
inline constexpr std::u16string_view kTabWidth = u"TabWidth";
inline constexpr std::u16string_view kReplaceSign = u"ReplaceSign";
inline constexpr std::u16string_view kEditColor = u"EditColor";
inline constexpr std::u16string_view kEditBkColor = u"EditBkColor";
inline constexpr std::u16string_view kOtherSetting = u"OtherSetting";
inline constexpr std::u16string_view kDeleteLine = u"deleteLine";
inline constexpr std::u16string_view kAutoSet = u"autoSet";
inline constexpr std::u16string_view kPySet = u"pySet";
inline constexpr std::u16string_view kUpload = u"upload";
inline constexpr std::u16string_view kAppId = u"appID";
inline constexpr std::u16string_view kAppName = u"appName";
inline constexpr std::u16string_view kDefaultApp = u"defaultApp";
inline constexpr std::u16string_view kShowPwd = u"showPwd";
inline constexpr std::u16string_view kStartPage = u"StartPage";
inline constexpr std::u16string_view kShow = u"Show";
inline constexpr std::u16string_view kClose = u"Close";
inline constexpr std::u16string_view kBakManager = u"BakManager";
inline constexpr std::u16string_view kRun = u"Run";
inline constexpr std::u16string_view kTime = u"Time";
inline constexpr std::u16string_view kNews = u"News";
inline constexpr std::u16string_view kPackage = u"Package";
inline constexpr std::u16string_view kKey = u"Key";
inline constexpr std::u16string_view kId = u"ID";
inline constexpr std::u16string_view kFoundReplace = u"Found/Replace";
inline constexpr std::u16string_view kFoundNum = u"FoundNum";
inline constexpr std::u16string_view kFoundItemFormat = u"Found[%d]";
inline constexpr std::u16string_view kReplaceNum = u"ReplaceNum";
inline constexpr std::u16string_view kReplaceItemFormat = u"Replace[%d]";
inline constexpr std::u16string_view kConfiguration = u"配置";
inline constexpr std::u16string_view kNewProjectFolder = u"项目新建位置";
inline constexpr std::u16string_view kOpen = u"OPEN";
inline constexpr std::u16string_view kFirst = u"FRIST";
} // namespace SettingsKey

struct ColourKey {
    std::u16string_view section;
    std::u16string_view key;
    std::u16string_view defaultText;
};
inline constexpr std::array<ColourKey, kEditorColourCount> kColourKeys{{
    {SettingsKey::kEditColor, u"keywords", u"FF0000"},
    {SettingsKey::kEditColor, u"number", u"8B8600"},
    {SettingsKey::kEditColor, u"string", u"1515A3"},
    {SettingsKey::kEditColor, u"kxapi", u"8000FF"},
    {SettingsKey::kEditColor, u"comment", u"008000"},
    {SettingsKey::kEditColor, u"text", u"000000"},
    {SettingsKey::kEditBkColor, u"code", u"FFFFFF"},
    {SettingsKey::kEditBkColor, u"expbk", u"F5F5F5"},
    {SettingsKey::kEditBkColor, u"expline", u"A5A5A5"},
    {SettingsKey::kEditBkColor, u"linebk", u"F0F0F0"},
    {SettingsKey::kEditBkColor, u"line", u"8B8600"},
    {SettingsKey::kEditBkColor, u"bp", u"b0ffff"},
    {SettingsKey::kEditBkColor, u"curline", u"b0ffff"},
    {SettingsKey::kEditBkColor, u"seltextbk", u"c8c8c8"},
    {SettingsKey::kEditBkColor, u"seltext", u"6f3d11"},
}};

// Puts every in-memory setting (the editor font included) back to its
// built-in default.
void ResetSettingsToDefaults();

// The value of the key, cut at its first zero character and to 1023
// characters; empty when the key, the section or the file is missing, and
// while the settings file is not set (g_App.strSettingsFile empty).
std::u16string ReadMainSetting(std::u16string_view section, std::u16string_view key);
// Writes the value; false when it could not be written (also while the
// settings file is not set, or for text that does not fit on one line).
bool WriteMainSetting(std::u16string_view section, std::u16string_view key, std::u16string_view value);

// Loads [Editor], [EditColor], [EditBkColor], [OtherSetting] and [upload].
void LoadEditorSettings();
// Loads [StartPage] and [BakManager].
void LoadStartupSettings();
// Keeps the five editor values in memory and writes them to [Editor].
void SaveEditorSettings(std::u16string_view fontFace, int32_t fontSize, bool bold, int32_t tabWidth,
                        bool replaceSign);

// The C library's wcstol as the settings read it: blanks, a sign, for base
// 16 an optional "0x", then digits; 32-bit, clamped on overflow. digits
// tells whether any digit was read.
int32_t ReadLongPrefix(std::u16string_view text, int base, bool* digits = nullptr);
// "%06X" of a colour.
std::u16string FormatColour(uint32_t colour);
