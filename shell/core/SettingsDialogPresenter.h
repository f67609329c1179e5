#pragma once

// The logic of the options dialog ("选项窗口") and its five pages: the editor
// font, size, bold, tab width and punctuation; the six source colours; the
// nine editor background colours; three switches (blank lines, layout,
// pinyin completion); the open project's output folder.
//
// When each page saves:
// - editor, source colours, background colours: on OK, and only when a
//   value differs from the stored one; every open script view is re-styled;
// - the three switches: at each click, into [OtherSetting] and memory
//   (Cancel keeps them);
// - output folder: the page shows (and its chooser starts in) the folder
//   the build uses; a browsed, reset or edited folder is recorded as the
//   user's choice on OK, and only when it differs from the one shown
//   (Cancel records nothing). An empty text on OK keeps the folder the
//   project had: a build never writes into the file-system root.
// With no selection in the font or size list, OK keeps the stored value; the
// tab width is taken from 1 to 8 (above 8 is 8, anything below 1 is 4).
//
// The pages read and write the settings store (shell/core/MainSettings.h);
// the output folder goes through the project provider, the re-styling
// through the script views (both may be absent). Nothing here raises; a
// settings write that fails is ignored as the store's other writers do.
// UI thread only.

#include "shell/api/AppGlobals.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IProjectProvider;
class IScriptViews;

inline constexpr std::u16string_view kFontInitFailedMessage = u"字体初始化失败";
inline constexpr std::u16string_view kSecondDefaultFontFace = u"宋体";
inline constexpr int32_t kSmallestFontSize = 6;
inline constexpr int32_t kLargestFontSize = 24;
inline constexpr int32_t kSmallestTabWidth = 1;
inline constexpr int32_t kLargestTabWidth = 8;

// COLORREF (0x00BBGGRR) and its red, green and blue parts.
struct RgbColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const RgbColour&) const = default;
};
RgbColour RgbFromColourRef(uint32_t colourRef);
uint32_t ColourRefFromRgb(RgbColour colour);

// The tab width OK stores for the value typed: 8 above 8, 4 below 1.
int32_t ClampTabWidth(int32_t typed);

// One row of a colour page.
struct ColourRow {
    EditorColour colour;        // its index in the settings' colour array
    std::u16string_view label;
    std::u16string_view preview;
    bool previewIsBackground;   // the preview shows the colour as its background
};

// The editor page ("编辑器综合设置").
struct EditorPageState {
    std::vector<std::u16string> fonts; // sorted, no two equal ignoring case
    std::vector<std::u16string> sizes; // "6" to "24"
    std::optional<std::size_t> fontSelection;
    std::optional<std::size_t> sizeSelection;
    bool bold = false;
    std::u16string tabText;
    bool replaceSign = true;
};

// The values the editor page opened with.
struct EditorValues {
    std::u16string face;
    int32_t size = 0;
    bool bold = false;
    int32_t tabWidth = 0;
    bool replaceSign = true;
};

class SettingsDialogPresenter {
public:
    static constexpr std::size_t kPageCount = 5;
    static constexpr std::size_t kForeColourCount = 6;
    static constexpr std::size_t kBackColourCount = 9;
    // The labels of the tabs, in order.
    static const std::array<std::u16string_view, kPageCount>& PageLabels();
    static const std::array<ColourRow, kForeColourCount>& ForeColourRows();
    static const std::array<ColourRow, kBackColourCount>& BackColourRows();

    // project and views may be left out (no projects or editors wired in).
    SettingsDialogPresenter(IProjectProvider* project, IScriptViews* views,
                            std::function<void(std::u16string_view)> showMessage);

    // Every page from the stored values; installedFaces are the font
    // families the desktop reports.
    void OnInitDialog(const std::vector<std::u16string>& installedFaces);
    // Saves the pages that save on OK, in this order: editor, source
    // colours, background colours, output folder.
    void OnOK();

    // ---- editor page ----
    EditorPageState& Editor() { return m_editor; }
    const EditorValues& OpenedWith() const { return m_opened; }
    // "恢复本页默认设置": the default face, size 11, regular, tab 4, English
    // punctuation; nothing saved until OK. False (after the message) when
    // no default face is in the list: the font selection stays.
    bool RestoreEditorDefaults();

    // ---- colour pages ----
    // The current colour of a row (COLORREF); foreground rows are 0 to 5,
    // background rows 0 to 8.
    uint32_t ForeColour(std::size_t row) const { return m_fore[row]; }
    uint32_t BackColour(std::size_t row) const { return m_back[row]; }
    void SetForeColour(std::size_t row, uint32_t colourRef) { m_fore[row] = colourRef; }
    void SetBackColour(std::size_t row, uint32_t colourRef) { m_back[row] = colourRef; }
    // The row's hexadecimal text ("%06X").
    std::u16string ForeColourText(std::size_t row) const;
    std::u16string BackColourText(std::size_t row) const;
    void RestoreForeDefaults();
    void RestoreBackDefaults();

    // ---- other page ----
    // The three switches: 0 blank lines, 1 layout, 2 pinyin completion.
    static constexpr std::size_t kSwitchCount = 3;
    bool Switch(std::size_t index) const;
    // A click on a check box: memory and [OtherSetting] at once.
    void OnSwitchClicked(std::size_t index, bool checked);

    // ---- output-folder page ----
    const std::u16string& FolderText() const { return m_folderText; }
    void OnFolderEdited(std::u16string_view text) { m_folderText.assign(text); }
    // "浏览" ended with a folder: shown, saved on OK.
    void OnFolderChosen(std::u16string_view folder);
    // "重置为默认设置": the project's build folder, saved on OK.
    void OnResetFolder();

private:
    void SaveEditorPage();
    void SaveColourPage(std::size_t first, const uint32_t* colours, std::size_t count, void (IScriptViews::*apply)());
    void SaveOutputFolder();
    void SelectFontStartingWith(std::u16string_view face, bool keepSelectionWhenMissing);

    IProjectProvider* m_project;
    IScriptViews* m_views;
    std::function<void(std::u16string_view)> m_showMessage;
    EditorPageState m_editor;
    EditorValues m_opened;
    std::array<uint32_t, kForeColourCount> m_fore{};
    std::array<uint32_t, kBackColourCount> m_back{};
    std::u16string m_folderText;
    std::u16string m_openedFolderText; // the folder the page opened with: the one the build uses
};
