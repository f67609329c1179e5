#pragma once

// Process-wide values that the IDE shell owns and the support library reads:
// the program folder and the editor font settings. The shell sets them at
// start-up (and again when the options dialog saves the editor settings);
// everything else only reads them, so they carry no lock.

#include <cstdint>
#include <string>
#include <string_view>

// Folder of the running executable, without a trailing separator. Empty
// until InitAppDirFromExecutable or SetAppDir runs; DeleteFolder refuses
// every path while it is empty.
extern std::u16string g_strAppDir;

// Editor font: face, size in points, bold flag. All tip text is drawn in it.
extern std::u16string g_strEditorFontFace;
extern int32_t g_nEditorFontSize;
extern bool g_bEditorFontBold;

inline constexpr std::u16string_view kDefaultEditorFontFace = u"\u65B0\u5B8B\u4F53"; // 新宋体
inline constexpr int32_t kDefaultEditorFontSize = 11;
inline constexpr bool kDefaultEditorFontBold = false;

// Sets g_strAppDir to the folder of /proc/self/exe. False (and the value
// left as it was) when the link cannot be read.
bool InitAppDirFromExecutable();

// Points the program folder elsewhere (tests, tools); a trailing separator
// is dropped so that the value has the same form as the one read at start.
void SetAppDir(std::u16string_view folder);

// Reading rules for the stored [Editor] settings. An empty stored value
// keeps the current setting.
// FontFace: a non-empty value replaces the face.
void ApplyStoredEditorFontFace(std::u16string_view stored);
// FontSize: the value's leading integer (blanks, an optional sign, digits)
// replaces the size, clamped to 32 bits; a value that reads as 0, a negative
// number or no number at all keeps the current size.
void ApplyStoredEditorFontSize(std::u16string_view stored);
// FontBold: on for "1", off for any other non-empty value.
void ApplyStoredEditorFontBold(std::u16string_view stored);

// Puts the three font settings back to their defaults.
void ResetEditorFontSettings();
