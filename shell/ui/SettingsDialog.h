#pragma once

// The options dialog "选项窗口" (command 32854 "选项"): a tab control (1090)
// with the five pages of SettingsDialogPresenter, each a panel of its own
// holding the controls by their ids, and OK / Cancel. The windows only
// show the presenter's state and hand the user's changes to it; what is
// saved when is the presenter's. CColorStatic is the colour swatch and
// preview control of the colour pages (the upload confirmation uses it
// too).

#include "shell/core/SettingsDialogPresenter.h"

#include <wx/dialog.h>
#include <wx/panel.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class wxCheckBox;
class wxChoice;
class wxNotebook;
class wxRadioButton;
class wxSpinButton;
class wxTextCtrl;

// A static control painted in its own background and text colours
// (COLORREF); with click notification it sends wxEVT_BUTTON with its id.
class CColorStatic : public wxWindow {
public:
    enum class Align { Left, Centre };
    CColorStatic(wxWindow* parent, int id, const wxString& text, Align align, bool notifyClicks,
                 const wxSize& size = wxDefaultSize);

    void SetBkColor(uint32_t colourRef);
    void SetTextColor(uint32_t colourRef);
    uint32_t BkColor() const { return m_background; }
    uint32_t TextColor() const { return m_text; }

    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent& event);

    uint32_t m_background;
    uint32_t m_text;
    Align m_align;
};

// Control ids of the pages.
namespace settingsids {
inline constexpr int kTabs = 1090;
inline constexpr int kFontList = 1091;
inline constexpr int kSizeList = 1092;
inline constexpr int kBold = 1093;
inline constexpr int kRegular = 1094;
inline constexpr int kTabWidth = 1095;
inline constexpr int kTabSpin = 1096;
inline constexpr int kReplaceYes = 1097;
inline constexpr int kReplaceNo = 1098;
inline constexpr int kPageDefaults = 1099; // the editor page's defaults, the output page's reset
inline constexpr int kColourHint = 1106;
inline constexpr int kColourDefaults = 1111;
inline constexpr std::array<int, 6> kForeHexEdits{1201, 1019, 1020, 1021, 1022, 1023};
inline constexpr std::array<int, 6> kForeSwatches{1189, 1190, 1191, 1192, 1193, 1199};
inline constexpr std::array<int, 9> kBackHexEdits{1202, 1203, 1204, 1205, 1206, 1207, 1208, 1210, 1213};
inline constexpr std::array<int, 9> kBackSwatches{1189, 1190, 1191, 1192, 1193, 1199, 1201, 1211, 1214};
// The previews have no id of their own: swatch id + 5000.
inline constexpr int kPreviewOffset = 5000;
inline constexpr std::array<int, 3> kSwitches{1217, 1218, 1219};
inline constexpr int kFolderEdit = 1231;
inline constexpr int kBrowse = 1232;
} // namespace settingsids

class CEditorSettingPage : public wxPanel {
public:
    CEditorSettingPage(wxWindow* parent, SettingsDialogPresenter& presenter);
    // The controls into the presenter's page state (before OK).
    void ReadControls();

private:
    void ShowState();
    SettingsDialogPresenter& m_presenter;
    wxChoice* m_fonts;
    wxChoice* m_sizes;
    wxRadioButton* m_bold;
    wxRadioButton* m_regular;
    wxTextCtrl* m_tab;
    wxSpinButton* m_spin;
    wxRadioButton* m_replaceYes;
    wxRadioButton* m_replaceNo;
};

// The source colours (foreground) or the background colours.
class CColourSettingPage : public wxPanel {
public:
    CColourSettingPage(wxWindow* parent, SettingsDialogPresenter& presenter, bool background);
    // Shows the colour in a row as the presenter now holds it.
    void ShowRow(std::size_t row);
    // The colour dialog; a test may stand in for it (nothing: cancelled).
    std::function<std::optional<uint32_t>()> chooseColour;

private:
    std::size_t RowCount() const;
    const ColourRow& Row(std::size_t row) const;
    void OnSwatch(std::size_t row);
    void OnDefaults();

    SettingsDialogPresenter& m_presenter;
    bool m_background;
    std::vector<wxTextCtrl*> m_hex;
    std::vector<CColorStatic*> m_swatches;
    std::vector<CColorStatic*> m_previews;
};

class CEditColorSettingPage : public CColourSettingPage {
public:
    CEditColorSettingPage(wxWindow* parent, SettingsDialogPresenter& presenter)
        : CColourSettingPage(parent, presenter, false)
    {
    }
};

class CEditorBackColorSettingPage : public CColourSettingPage {
public:
    CEditorBackColorSettingPage(wxWindow* parent, SettingsDialogPresenter& presenter)
        : CColourSettingPage(parent, presenter, true)
    {
    }
};

class CEditOtherSettingPage : public wxPanel {
public:
    CEditOtherSettingPage(wxWindow* parent, SettingsDialogPresenter& presenter);
};

class CEditBuildPathPage : public wxPanel {
public:
    CEditBuildPathPage(wxWindow* parent, SettingsDialogPresenter& presenter);
    // The folder browser; a test may stand in for it (nothing: cancelled).
    std::function<std::optional<wxString>()> chooseFolder;

private:
    SettingsDialogPresenter& m_presenter;
    wxTextCtrl* m_folder;
};

class CKXSettingDlg : public wxDialog {
public:
    CKXSettingDlg(wxWindow* parent, SettingsDialogPresenter& presenter);

    wxNotebook* Tabs() const { return m_tabs; }
    CEditorSettingPage* EditorPage() const { return m_editor; }
    CColourSettingPage* ColourPage() const { return m_colours; }
    CColourSettingPage* BackgroundPage() const { return m_background; }
    CEditOtherSettingPage* OtherPage() const { return m_other; }
    CEditBuildPathPage* BuildPathPage() const { return m_buildPath; }

private:
    void OnOK(wxCommandEvent& event);

    SettingsDialogPresenter& m_presenter;
    wxNotebook* m_tabs;
    CEditorSettingPage* m_editor;
    CColourSettingPage* m_colours;
    CColourSettingPage* m_background;
    CEditOtherSettingPage* m_other;
    CEditBuildPathPage* m_buildPath;
};

// The installed font families, as the desktop reports them.
std::vector<std::u16string> InstalledFontFaces();
