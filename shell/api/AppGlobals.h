#pragma once

// The IDE's process-wide state, in one object: the program folder and the
// paths set up in it, the editor settings read from "MainSettings.ini",
// the start-up defaults (IDE version, keyword lists, version information of
// new projects, completion-list images) and the saved account. The shell
// owns the one instance; features receive it through IShell::Globals().
// Everything but the two backup values is written on the UI thread only.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::u16string_view kIdeVersion = u"1.12";
inline constexpr std::u16string_view kProductName = u"Lumivaret";

inline constexpr std::u16string_view kDefaultEditorFontFace = u"\u65B0\u5B8B\u4F53"; // 新宋体
inline constexpr int32_t kDefaultEditorFontSize = 11;
inline constexpr bool kDefaultEditorFontBold = false;
inline constexpr int32_t kDefaultTabWidth = 4;
inline constexpr int32_t kDefaultAutoBackupMinutes = 60;

// The 15 editor colours (COLORREF, 0x00BBGGRR), in the order the editors
// index them.
enum EditorColour : std::size_t {
    kColourKeywords, kColourNumber, kColourString, kColourKxApi, kColourComment, kColourText,
    kColourCode, kColourExpBk, kColourExpLine, kColourLineBk, kColourLine, kColourBreakpoint,
    kColourCurrentLine, kColourSelectionBk, kColourSelectedText, kEditorColourCount
};

// The settings the IDE keeps in memory.
struct SettingsValues {
    std::u16string fontFace{kDefaultEditorFontFace}; // [Editor] FontFace: all editor and tip text
    int32_t fontSize = kDefaultEditorFontSize;        // points
    bool fontBold = kDefaultEditorFontBold;
    int32_t tabWidth = kDefaultTabWidth;
    bool replaceSign = true;       // English punctuation while a Chinese input method is on
    std::array<uint32_t, kEditorColourCount> colours{}; // 0 until loaded
    bool deleteBlankLines = false; // [OtherSetting] deleteLine
    bool autoLayout = false;       // [OtherSetting] autoSet
    bool pinyinCompletion = true;  // [OtherSetting] pySet
    std::u16string uploadAppId;
    std::u16string uploadAppName;
    bool defaultUploadApp = false;
    bool showPassword = false;
    bool startPageShow = true;
    bool startPageClose = true;
    // [Package] Key as written: the key application packages are
    // enciphered with, which must be 8 bytes (the build refuses any other);
    // empty for the built-in key. The platform must read
    // packages with the same key.
    std::u16string packageKey;
};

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

// One decoded completion-list image: 8-bit RGBA rows.
struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    bool empty() const { return pixels.empty(); }
};
inline constexpr std::size_t kCompletionImageCount = 7;

struct AppGlobals {
    // Folder of the running executable, without a trailing separator; empty
    // until the environment set-up (or a test) sets it.
    std::u16string strAppDir;
    // Set by the environment set-up; empty until then.
    // Where the IDE writes its data (settings, backups, a downloaded
    // catalogue): the program folder when it is writable (a build tree or a
    // portable copy), else $XDG_DATA_HOME/Lumivaret (an installed copy).
    std::u16string strDataDir;
    std::u16string strSettingsFile;   // <data folder>/MainSettings.ini
    std::u16string BackupBaseDir;     // <data folder>/bak
    std::u16string ManualBackupRoot;  // <data folder>/bak/Lumivaret
    std::u16string AutoBackupBaseDir; // <data folder>/autobak
    std::u16string AutoBackupRoot;    // <data folder>/autobak/Lumivaret

    SettingsValues Settings;
    // The automatic backup's switch and interval, read by the backup thread
    // on every poll.
    std::atomic<bool> bAutoBakRun{true};
    std::atomic<int32_t> nAutoBakMinutes{kDefaultAutoBackupMinutes};

    std::u16string strIdeVersion{kIdeVersion};
    // Keyword set 0 of the script editor: 19 English and 18 Chinese
    // keywords, each followed by one blank.
    std::u16string strScriptKeywords{
        u"var false true null array function end if elseif else for while select case default return continue "
        u"break foreach 变量 假 真 数组 功能 结束 如果 否则如果 否则 遍历 循环 选择 条件 默认 返回 继续 跳出 "
        u"数组遍历 "};
    // Added to keyword set 0 while the open project is a module project.
    std::u16string strTllKeywords{u"tllexport 导出功能 "};
    VersionInformation DefaultVersionInfo;
    // The seven completion-list images, filled by the main frame.
    std::array<RgbaImage, kCompletionImageCount> PngImages;

    // The saved cloud account, loaded at start-up.
    std::u16string strAccountName;
    std::u16string strAccountPassword;

    // The platform's pages on its web host, set by the web-service client
    // when it is wired in: the web site behind the status-bar link and the
    // start page's first link, the user centre ("虚拟桌面"), the forum and
    // the tutorials (the start page's other two links).
    std::u16string strPlatformWebSite;
    std::u16string strPlatformUserCentre;
    std::u16string strPlatformForum;
    std::u16string strPlatformTutorials;
};
