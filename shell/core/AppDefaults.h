#pragma once

// Process-wide values the IDE starts with, before any setting is read: the
// IDE version, the keyword lists of the script editor, the version
// information new projects get, the account texts and the completion-list
// images. The editor font's defaults live with its globals in
// support/text/AppGlobals.h.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::u16string_view kIdeVersion = u"1.12";
inline constexpr std::u16string_view kProductName = u"Lumivaret";

extern std::u16string g_strIdeVersion;
// Keyword set 0 of the script editor: 19 English and 18 Chinese keywords,
// each followed by one blank.
extern std::u16string g_strScriptKeywords;
// Added to keyword set 0 while the open project is a module project.
extern std::u16string g_strTllKeywords;

// The version resource of a project until the user edits it.
struct VersionInformation {
    std::u16string productName = u"Lumivaret";
    std::u16string fileDescription = u"Lumivaret";
    std::u16string fileVersion = u"1.0.0.0";
    std::u16string productVersion = u"1.0.0.0";
    std::u16string internalName = u"Lumivaret";
    std::u16string companyName = u"远舟数码工坊";
    std::u16string legalCopyright;
};
extern VersionInformation g_DefaultVersionInfo;

// One decoded completion-list image: 8-bit RGBA rows.
struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    bool empty() const { return pixels.empty(); }
};
// The seven completion-list images, filled by the main frame.
inline constexpr std::size_t kCompletionImageCount = 7;
extern std::array<RgbaImage, kCompletionImageCount> g_PngImages;

// The saved cloud account, loaded at start-up (see SavedAccount).
extern std::u16string g_strAccountName;
extern std::u16string g_strAccountPassword;
