/*
 * Holds the options dialog's page state between OnInitDialog and OnOK. The init copies
 * g_App.Settings into working copies (the editor page, the two colour arrays and the folder text)
 * and remembers what the editor and folder pages opened with. Edits change only those copies,
 * except the switches, which write memory and the store at each click. OnOK compares each page
 * with what it started from or with the stored values, writes only pages that differ and asks the
 * script views to re-style. The working copies are filled only by OnInitDialog.
 */
#include "shell/core/SettingsDialogPresenter.h"

#include "shell/api/IShell.h"
#include "shell/core/AppState.h"
#include "shell/core/MainSettings.h"

#include "support/text/AsciiCase.h"

#include <algorithm>

namespace {

std::u16string decimalText(int32_t value)
{
    const std::string digits = std::to_string(value);
    // std::to_string yields ASCII digits and a minus sign, so widening each char is exact: 11
    // becomes u"11".
    return std::u16string(digits.begin(), digits.end());
}

bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix)
{
    return text.size() >= prefix.size() && support::equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool lessIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) {
        return support::foldAscii(x) < support::foldAscii(y);
    });
}

// The sorted font list: each face once, compared ignoring letter case.
std::vector<std::u16string> fontList(const std::vector<std::u16string>& installedFaces)
{
    std::vector<std::u16string> fonts;
    const auto add = [&fonts](std::u16string_view face) {
        if (face.empty())
            return;
        // A linear search over the faces kept so far: the first spelling of a face wins, later
        // ones equal ignoring case are dropped, and empty names never enter.
        const bool known = std::any_of(fonts.begin(), fonts.end(), [face](const std::u16string& listed) {
            return support::equalsIgnoringCase(listed, face);
        });
        if (!known)
            fonts.emplace_back(face);
    };
    for (const std::u16string& face : installedFaces)
        add(face);
    // The editor shows an installed CJK face for the default face when the
    // desktop lacks it, so the default stays choosable.
    add(kDefaultEditorFontFace);
    std::stable_sort(fonts.begin(), fonts.end(), lessIgnoringCase);
    return fonts;
}

constexpr std::array<std::u16string_view, SettingsDialogPresenter::kPageCount> kPageLabels{
    u"编辑器综合设置", u"源码颜色设置", u"编辑器背景色设置", u"其他设置", u"生成文件目录设置",
};

// SaveColourPage writes row i to colour index kColourKeywords + i, while OnInitDialog reads row i
// from its colour field. These rows must therefore list consecutive colours in that order, and the
// same holds for kBackRows starting at kColourCode.
constexpr std::array<ColourRow, SettingsDialogPresenter::kForeColourCount> kForeRows{{
    {kColourKeywords, u"关键字颜色:", u"function", false},
    {kColourNumber, u"数字颜色:", u"0123456789", false},
    {kColourString, u"字符串颜色:", u"\"你好Lumivaret\"", false},
    {kColourKxApi, u"LumivaretAPI颜色:", u"mousemove", false},
    {kColourComment, u"注释内容:", u"// Lumivaret", false},
    {kColourText, u"文本内容:", u"Lumivaret", false},
}};

constexpr std::array<ColourRow, SettingsDialogPresenter::kBackColourCount> kBackRows{{
    {kColourCode, u"编辑器背景颜色:", u"Lumivaret", true},
    {kColourExpBk, u"折叠展开列背景色:", u"Lumivaret", true},
    {kColourExpLine, u"展开线颜色:", u"Lumivaret", false},
    {kColourLineBk, u"行号、断点背景色:", u"123456789", true},
    {kColourLine, u"行号颜色:", u"123456789", false},
    {kColourBreakpoint, u"断点颜色:", u"Lumivaret", false},
    {kColourCurrentLine, u"当前输入行颜色:", u"Lumivaret", true},
    {kColourSelectionBk, u"选中文本背景色:", u"Lumivaret", true},
    {kColourSelectedText, u"选中文本颜色:", u"Lumivaret", false},
}};

// The default of a colour, read from its default text as the defaults
// buttons do: the text goes into the row's edit and is read back base 16.
uint32_t defaultColour(EditorColour colour)
{
    return static_cast<uint32_t>(ReadLongPrefix(kColourKeys[colour].defaultText, 16));
}

} // namespace

RgbColour RgbFromColourRef(uint32_t colourRef)
{
    // Red is the low byte: 0x000080FF gives red 255, green 128 and blue 0, and the top byte is
    // dropped.
    return {static_cast<uint8_t>(colourRef & 0xFF), static_cast<uint8_t>((colourRef >> 8) & 0xFF),
            static_cast<uint8_t>((colourRef >> 16) & 0xFF)};
}

uint32_t ColourRefFromRgb(RgbColour colour)
{
    return uint32_t{colour.red} | (uint32_t{colour.green} << 8) | (uint32_t{colour.blue} << 16);
}

int32_t ClampTabWidth(int32_t typed)
{
    // Examples: 12 gives 8, 5 stays 5, and 0 or -3 give the default width rather than the
    // smallest.
    if (typed > kLargestTabWidth)
        return kLargestTabWidth;
    // A width of 0 would indent nothing.
    if (typed < kSmallestTabWidth)
        return kDefaultTabWidth;
    return typed;
}

const std::array<std::u16string_view, SettingsDialogPresenter::kPageCount>& SettingsDialogPresenter::PageLabels()
{
    return kPageLabels;
}

const std::array<ColourRow, SettingsDialogPresenter::kForeColourCount>& SettingsDialogPresenter::ForeColourRows()
{
    return kForeRows;
}

const std::array<ColourRow, SettingsDialogPresenter::kBackColourCount>& SettingsDialogPresenter::BackColourRows()
{
    return kBackRows;
}

SettingsDialogPresenter::SettingsDialogPresenter(IProjectProvider* project, IScriptViews* views,
                                                 std::function<void(std::u16string_view)> showMessage)
    : m_project(project), m_views(views), m_showMessage(std::move(showMessage))
{
}

void SettingsDialogPresenter::OnInitDialog(const std::vector<std::u16string>& installedFaces)
{
    SettingsValues& settings = g_App.Settings;
    // The page state is reset first, so a second init starts with an empty list and no selections.
    m_editor = {};
    m_editor.fonts = fontList(installedFaces);
    // Nineteen entries, "6" to "24"; index i stands for size 6 + i.
    for (int32_t size = kSmallestFontSize; size <= kLargestFontSize; ++size)
        m_editor.sizes.push_back(decimalText(size));

    m_opened = {settings.fontFace, settings.fontSize, settings.fontBold, settings.tabWidth, settings.replaceSign};
    SelectFontStartingWith(settings.fontFace, false);
    // A stored face that starts no listed face is replaced by the default both in memory and in
    // m_opened, so OK does not count the replacement as a change. The list still has no selection,
    // so OK keeps that default.
    if (!m_editor.fontSelection) {
        settings.fontFace.assign(kDefaultEditorFontFace);
        m_opened.face.assign(kDefaultEditorFontFace);
    }
    if (settings.fontSize >= kSmallestFontSize && settings.fontSize <= kLargestFontSize)
        m_editor.sizeSelection = static_cast<std::size_t>(settings.fontSize - kSmallestFontSize);
    m_editor.bold = settings.fontBold;
    m_editor.tabText = decimalText(settings.tabWidth);
    m_editor.replaceSign = settings.replaceSign;

    for (std::size_t row = 0; row < kForeColourCount; ++row)
        m_fore[row] = settings.colours[kForeRows[row].colour];
    for (std::size_t row = 0; row < kBackColourCount; ++row)
        m_back[row] = settings.colours[kBackRows[row].colour];

    // Without a project the folder text is empty, and SaveOutputFolder never stores an empty text.
    m_folderText = m_project ? m_project->UsedOutputDir() : std::u16string();
    m_openedFolderText = m_folderText;
}

void SettingsDialogPresenter::SelectFontStartingWith(std::u16string_view face, bool keepSelectionWhenMissing)
{
    // The list is sorted and a face sorts before its own extensions, so an exact match ignoring
    // case is found ahead of longer faces sharing the prefix.
    for (std::size_t i = 0; i < m_editor.fonts.size(); ++i) {
        if (startsWithIgnoringCase(m_editor.fonts[i], face)) {
            m_editor.fontSelection = i;
            return;
        }
    }
    if (!keepSelectionWhenMissing)
        m_editor.fontSelection.reset();
}

bool SettingsDialogPresenter::RestoreEditorDefaults()
{
    const auto hasFace = [this](std::u16string_view face) {
        return std::any_of(m_editor.fonts.begin(), m_editor.fonts.end(),
                           [face](const std::u16string& listed) { return startsWithIgnoringCase(listed, face); });
    };
    const std::u16string_view face = hasFace(kDefaultEditorFontFace)   ? kDefaultEditorFontFace
                                     : hasFace(kSecondDefaultFontFace) ? kSecondDefaultFontFace
                                                                       : std::u16string_view();
    // hasFace has already found this face, so the selection always moves here. With neither
    // default listed, the message is shown and the font stays as selected, while the values below
    // are still reset.
    if (!face.empty())
        SelectFontStartingWith(face, true);
    else if (m_showMessage)
        m_showMessage(kFontInitFailedMessage);
    // The index is the default size's offset from 6, the first entry of sizes.
    m_editor.sizeSelection = static_cast<std::size_t>(kDefaultEditorFontSize - kSmallestFontSize);
    m_editor.bold = false;
    m_editor.tabText = decimalText(kDefaultTabWidth);
    m_editor.replaceSign = true;
    return !face.empty();
}

std::u16string SettingsDialogPresenter::ForeColourText(std::size_t row) const
{
    // row must be below kForeColourCount; operator[] does not check it.
    return FormatColour(m_fore[row]);
}

std::u16string SettingsDialogPresenter::BackColourText(std::size_t row) const
{
    return FormatColour(m_back[row]);
}

void SettingsDialogPresenter::RestoreForeDefaults()
{
    // Only the working copy changes; the colours reach the store on OK, and only if they differ.
    for (std::size_t row = 0; row < kForeColourCount; ++row)
        m_fore[row] = defaultColour(kForeRows[row].colour);
}

void SettingsDialogPresenter::RestoreBackDefaults()
{
    for (std::size_t row = 0; row < kBackColourCount; ++row)
        m_back[row] = defaultColour(kBackRows[row].colour);
}

bool SettingsDialogPresenter::Switch(std::size_t index) const
{
    const SettingsValues& settings = g_App.Settings;
    switch (index) {
    case 0: return settings.deleteBlankLines;
    case 1: return settings.autoLayout;
    // Every index from 2 up reads the pinyin switch.
    default: return settings.pinyinCompletion;
    }
}

void SettingsDialogPresenter::OnSwitchClicked(std::size_t index, bool checked)
{
    using namespace SettingsKey;
    SettingsValues& settings = g_App.Settings;
    // The store gets "1" or "0" at once, so Cancel does not undo a click.
    const std::u16string_view value = checked ? u"1" : u"0";
    switch (index) {
    case 0:
        settings.deleteBlankLines = checked;
        WriteMainSetting(kOtherSetting, kDeleteLine, value);
        break;
    case 1:
        settings.autoLayout = checked;
        WriteMainSetting(kOtherSetting, kAutoSet, value);
        break;
    default:
        settings.pinyinCompletion = checked;
        WriteMainSetting(kOtherSetting, kPySet, value);
        break;
    }
}

void SettingsDialogPresenter::OnFolderChosen(std::u16string_view folder)
{
    // An empty folder leaves the shown text as it was.
    if (folder.empty())
        return;
    m_folderText.assign(folder);
}

void SettingsDialogPresenter::OnResetFolder()
{
    // Without a project the text becomes empty, which OK ignores.
    m_folderText = m_project ? m_project->BuildDir() : std::u16string();
}

void SettingsDialogPresenter::OnOK()
{
    SaveEditorPage();
    SaveColourPage(kColourKeywords, m_fore.data(), kForeColourCount, &IScriptViews::ApplyForeColours);
    SaveColourPage(kColourCode, m_back.data(), kBackColourCount, &IScriptViews::ApplyBackColours);
    SaveOutputFolder();
}

void SettingsDialogPresenter::SaveEditorPage()
{
    const SettingsValues& settings = g_App.Settings;
    // Without a selection the stored value stays.
    const std::u16string face = m_editor.fontSelection && *m_editor.fontSelection < m_editor.fonts.size()
                                    ? m_editor.fonts[*m_editor.fontSelection]
                                    : settings.fontFace;
    const int32_t size = m_editor.sizeSelection && *m_editor.sizeSelection < m_editor.sizes.size()
                             ? kSmallestFontSize + static_cast<int32_t>(*m_editor.sizeSelection)
                             : settings.fontSize;
    // Text that ReadLongPrefix reads as 12 is stored as 8, and text read as 0 is stored as the
    // default width.
    const int32_t tabWidth = ClampTabWidth(ReadLongPrefix(m_editor.tabText, 10));
    // The face is compared ignoring case, so a change of letter case alone is not saved.
    const bool changed = !support::equalsIgnoringCase(face, m_opened.face) || size != m_opened.size ||
                         m_editor.bold != m_opened.bold || m_editor.replaceSign != m_opened.replaceSign ||
                         tabWidth != m_opened.tabWidth;
    if (!changed)
        return;
    SaveEditorSettings(face, size, m_editor.bold, tabWidth, m_editor.replaceSign);
    if (m_views)
        m_views->ApplyFontSettings(face, size, m_editor.bold, tabWidth);
}

void SettingsDialogPresenter::SaveColourPage(std::size_t first, const uint32_t* colours, std::size_t count,
                                             void (IScriptViews::*apply)())
{
    SettingsValues& settings = g_App.Settings;
    // The page's working colours are compared with the stored range starting at first. If any
    // differs, every row of the page is written, not only the changed ones, and apply re-styles
    // the views once.
    if (std::equal(colours, colours + count, settings.colours.begin() + static_cast<std::ptrdiff_t>(first)))
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const ColourKey& key = kColourKeys[first + i];
        settings.colours[first + i] = colours[i];
        WriteMainSetting(key.section, key.key, FormatColour(colours[i]));
    }
    if (m_views)
        (m_views->*apply)();
}

void SettingsDialogPresenter::SaveOutputFolder()
{
    // An empty text keeps the folder the project had: a build must never
    // be sent to the file-system root.
    if (m_folderText.empty() || !m_project)
        return;
    // The page opened with the folder the build uses: left as it was (or
    // browsed to and confirmed there) nothing changes, so a build path the
    // project file proposed never becomes the user's choice by an OK.
    if (m_folderText == m_openedFolderText)
        return;
    m_project->SetOutputDir(m_folderText, true);
}
