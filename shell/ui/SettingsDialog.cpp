/*
 * Builds the options dialog's pages as views over a SettingsDialogPresenter that holds the values.
 * The colour, other and folder pages take their starting values from the presenter, send each edit
 * or button press to it at once, and redraw from it afterwards. The editor page instead keeps
 * edits in its controls until ReadControls copies them back. That happens before it restores its
 * defaults and in CKXSettingDlg::OnOK, just ahead of the presenter's OnOK. CColorStatic is a
 * painted label used for swatches, previews and a hint, and the clickable ones raise a button
 * event. The colour and folder pages open their chooser through a std::function member set in
 * their constructors.
 */
#include "shell/ui/SettingsDialog.h"

#include "shell/ui/WxText.h"
#include "support/wx/FolderChooser.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/arrstr.h>
#include <wx/dcclient.h>
#include <wx/fontenum.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

using namespace settingsids;

namespace {

wxColour colourOf(uint32_t colourRef)
{
    // Converts the stored colour value through RgbFromColourRef; colourRefOf below does the
    // reverse, so the pages can move between wxColour and the presenter's form.
    const RgbColour rgb = RgbFromColourRef(colourRef);
    return wxColour(rgb.red, rgb.green, rgb.blue);
}

uint32_t colourRefOf(const wxColour& colour)
{
    return ColourRefFromRgb({colour.Red(), colour.Green(), colour.Blue()});
}

wxString text(std::u16string_view utf16)
{
    return ToWx(utf16);
}

// A section caption followed by a line, as the pages separate their groups.
wxSizer* sectionCaption(wxWindow* parent, std::u16string_view caption)
{
    // The caption keeps its natural width with 6 px after it, and the line takes all remaining
    // width through proportion 1.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, text(caption)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(new wxStaticLine(parent), 1, wxALIGN_CENTER_VERTICAL);
    return row;
}

} // namespace

// ---- CColorStatic ---------------------------------------------------------

CColorStatic::CColorStatic(wxWindow* parent, int id, const wxString& label, Align align, bool notifyClicks,
                           const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size, wxBORDER_SIMPLE | wxFULL_REPAINT_ON_RESIZE),
      m_background(colourRefOf(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE))),
      m_text(ColourRefFromRgb({127, 0, 0})),
      m_align(align)
{
    // The label is stored on the window and drawn only by OnPaint.
    SetLabel(label);
    // wxBG_STYLE_PAINT skips the background erase because OnPaint fills the whole client area
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CColorStatic::OnPaint, this);
    // A clickable instance turns a left-button release into a wxEVT_BUTTON carrying its own id.
    // The colour pages bind that event as if it came from a button, and as a command event it also
    // travels on to the parents.
    if (notifyClicks) {
        SetCursor(wxCursor(wxCURSOR_HAND));
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
            wxCommandEvent click(wxEVT_BUTTON, GetId());
            click.SetEventObject(this);
            ProcessWindowEvent(click);
        });
    }
}

void CColorStatic::SetBkColor(uint32_t colourRef)
{
    // The new colour is used at the next paint, which Refresh requests.
    m_background = colourRef;
    Refresh();
}

void CColorStatic::SetTextColor(uint32_t colourRef)
{
    // Same as the background: store the colour, then repaint.
    m_text = colourRef;
    Refresh();
}

// Width is that of the widest line and height is the sum over all lines, plus 8 by 6 px matching
// OnPaint's 4 and 3 px insets on each side. An empty line is measured as a space so it still adds
// a line's height. For example, "ab" followed by an empty line gives the width of "ab", two lines
// of height, plus 8 and 6.
wxSize CColorStatic::DoGetBestClientSize() const
{
    wxSize extent(0, 0);
    for (const wxString& line : wxSplit(GetLabel(), '\n', '\0')) {
        const wxSize size = GetTextExtent(line.empty() ? wxString(" ") : line);
        extent.x = std::max(extent.x, size.x);
        extent.y += size.y;
    }
    // An empty label splits into no lines at all, so one character height is used instead.
    if (extent.y == 0)
        extent.y = GetCharHeight();
    return extent + wxSize(8, 6);
}

void CColorStatic::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBrush(wxBrush(colourOf(m_background)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetFont(GetFont());
    dc.SetTextForeground(colourOf(m_text));
    // The text area is inset 4 px left and right and 3 px top and bottom; it is clamped at zero so
    // a very small window gives no negative size.
    const wxRect area(4, 3, std::max(0, size.x - 8), std::max(0, size.y - 6));
    // Centre centres both ways; Left keeps the text vertically centred.
    dc.DrawLabel(GetLabel(), area,
                 m_align == Align::Centre ? wxALIGN_CENTER : (wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL));
}

// ---- editor page ----------------------------------------------------------

CEditorSettingPage::CEditorSettingPage(wxWindow* parent, SettingsDialogPresenter& presenter)
    : wxPanel(parent, wxID_ANY), m_presenter(presenter)
{
    // The font and size lists are filled once here; the selections kept in the state are indices
    // into these lists.
    EditorPageState& state = presenter.Editor();
    wxArrayString fonts;
    for (const std::u16string& face : state.fonts)
        fonts.Add(ToWx(face));
    wxArrayString sizes;
    for (const std::u16string& size : state.sizes)
        sizes.Add(ToWx(size));
    m_fonts = new wxChoice(this, kFontList, wxDefaultPosition, wxSize(220, -1), fonts);
    m_sizes = new wxChoice(this, kSizeList, wxDefaultPosition, wxSize(70, -1), sizes);
    m_bold = new wxRadioButton(this, kBold, text(u"粗体"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_regular = new wxRadioButton(this, kRegular, text(u"常规"));
    m_tab = new wxTextCtrl(this, kTabWidth, wxEmptyString, wxDefaultPosition, wxSize(50, -1), wxTE_RIGHT);
    // wxSP_WRAP makes a step past kLargestTabWidth continue at kSmallestTabWidth, and the other
    // way round.
    m_spin = new wxSpinButton(this, kTabSpin, wxDefaultPosition, wxDefaultSize,
                              wxSP_VERTICAL | wxSP_ARROW_KEYS | wxSP_WRAP);
    m_spin->SetRange(kSmallestTabWidth, kLargestTabWidth);
    m_replaceYes = new wxRadioButton(this, kReplaceYes, text(u"是"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_replaceNo = new wxRadioButton(this, kReplaceNo, text(u"否"));
    auto* defaults = new wxButton(this, kPageDefaults, text(u"恢复本页默认设置"));

    auto* fontRow = new wxBoxSizer(wxHORIZONTAL);
    fontRow->Add(new wxStaticText(this, wxID_ANY, text(u"字体：")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    fontRow->Add(m_fonts, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
    fontRow->Add(new wxStaticText(this, wxID_ANY, text(u"大小：")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    fontRow->Add(m_sizes, 0, wxALIGN_CENTER_VERTICAL);
    auto* boldRow = new wxBoxSizer(wxHORIZONTAL);
    boldRow->Add(new wxStaticText(this, wxID_ANY, text(u"粗体：")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    boldRow->Add(m_bold, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    boldRow->Add(m_regular, 0, wxALIGN_CENTER_VERTICAL);
    auto* tabRow = new wxBoxSizer(wxHORIZONTAL);
    tabRow->Add(new wxStaticText(this, wxID_ANY, text(u"TAB占用空格数：")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    tabRow->Add(m_tab, 0, wxALIGN_CENTER_VERTICAL);
    tabRow->Add(m_spin, 0, wxEXPAND);
    auto* replaceRow = new wxBoxSizer(wxHORIZONTAL);
    replaceRow->Add(new wxStaticText(this, wxID_ANY, text(u"中文输入状态下使用英文标点(仅限Lumivaret相关标点)：")), 0,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    replaceRow->Add(m_replaceYes, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    replaceRow->Add(m_replaceNo, 0, wxALIGN_CENTER_VERTICAL);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(sectionCaption(this, u"字体设置"), 0, wxEXPAND | wxBOTTOM, 6);
    sizer->Add(fontRow, 0, wxLEFT | wxBOTTOM, 12);
    sizer->Add(boldRow, 0, wxLEFT | wxBOTTOM, 12);
    sizer->Add(sectionCaption(this, u"TAB键设置"), 0, wxEXPAND | wxBOTTOM, 6);
    sizer->Add(tabRow, 0, wxLEFT | wxBOTTOM, 12);
    sizer->Add(sectionCaption(this, u"其他设置"), 0, wxEXPAND | wxBOTTOM, 6);
    sizer->Add(replaceRow, 0, wxLEFT | wxBOTTOM, 12);
    sizer->AddStretchSpacer();
    sizer->Add(defaults, 0, wxALIGN_RIGHT);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(sizer, 1, wxEXPAND | wxALL, 12);
    SetSizer(border);

    // The spin only writes into the text box, and the text box is what ReadControls stores; typing
    // in the box does not move the spin.
    m_spin->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) { m_tab->ChangeValue(wxString::Format("%d", event.GetPosition())); });
    // The controls are copied into the presenter first, because ShowState afterwards redraws only
    // from the presenter's state.
    defaults->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ReadControls();
        m_presenter.RestoreEditorDefaults();
        ShowState();
    });
    ShowState();
}

void CEditorSettingPage::ShowState()
{
    const EditorPageState& state = m_presenter.Editor();
    // A missing selection shows no entry selected.
    m_fonts->SetSelection(state.fontSelection ? static_cast<int>(*state.fontSelection) : wxNOT_FOUND);
    m_sizes->SetSelection(state.sizeSelection ? static_cast<int>(*state.sizeSelection) : wxNOT_FOUND);
    (state.bold ? m_bold : m_regular)->SetValue(true);
    m_tab->ChangeValue(ToWx(state.tabText));
    // The spin position is the text parsed by wxAtoi, which gives 0 for text that is not a number,
    // clamped by ClampTabWidth. The text itself is shown exactly as stored.
    m_spin->SetValue(ClampTabWidth(static_cast<int32_t>(wxAtoi(ToWx(state.tabText)))));
    (state.replaceSign ? m_replaceYes : m_replaceNo)->SetValue(true);
}

void CEditorSettingPage::ReadControls()
{
    EditorPageState& state = m_presenter.Editor();
    const int font = m_fonts->GetSelection();
    const int size = m_sizes->GetSelection();
    // wxNOT_FOUND maps back to nullopt; every other index is non-negative, so the conversion keeps
    // its value.
    state.fontSelection = font == wxNOT_FOUND ? std::nullopt : std::optional<std::size_t>(font);
    state.sizeSelection = size == wxNOT_FOUND ? std::nullopt : std::optional<std::size_t>(size);
    state.bold = m_bold->GetValue();
    // The tab width is stored as the typed text, unparsed.
    state.tabText = FromWx(m_tab->GetValue());
    state.replaceSign = m_replaceYes->GetValue();
}

// ---- colour pages ---------------------------------------------------------

CColourSettingPage::CColourSettingPage(wxWindow* parent, SettingsDialogPresenter& presenter, bool background)
    : wxPanel(parent, wxID_ANY), m_presenter(presenter), m_background(background)
{
    // The chooser opens at black rather than at the row's colour, and a cancel gives nullopt.
    // OnSwatch calls it only when it is set.
    chooseColour = [this]() -> std::optional<uint32_t> {
        wxColourData data;
        data.SetColour(*wxBLACK);
        wxColourDialog dialog(this, &data);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        return colourRefOf(dialog.GetColourData().GetColour());
    };

    // Four columns hold the label, hex text, swatch and preview; only the preview column grows.
    auto* grid = new wxFlexGridSizer(4, wxSize(10, 6));
    grid->AddGrowableCol(3);
    for (std::size_t row = 0; row < RowCount(); ++row) {
        // Ids come from per-row tables for this page's kind; each preview's id is its swatch's id
        // plus kPreviewOffset.
        const int swatchId = m_background ? kBackSwatches[row] : kForeSwatches[row];
        const int hexId = m_background ? kBackHexEdits[row] : kForeHexEdits[row];
        auto* hex = new wxTextCtrl(this, hexId, wxEmptyString, wxDefaultPosition, wxSize(80, -1), wxTE_READONLY);
        auto* swatch = new CColorStatic(this, swatchId, wxEmptyString, CColorStatic::Align::Centre, true,
                                        wxSize(48, -1));
        auto* preview = new CColorStatic(this, swatchId + kPreviewOffset, ToWx(Row(row).preview),
                                         CColorStatic::Align::Centre, false, wxSize(160, -1));
        grid->Add(new wxStaticText(this, wxID_ANY, ToWx(Row(row).label)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(hex, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(swatch, 0, wxEXPAND);
        grid->Add(preview, 0, wxEXPAND);
        // The row is captured by value, so each swatch reports its own row.
        swatch->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) { OnSwatch(row); });
        // These three vectors are filled in row order, and ShowRow indexes them with the same row
        // number.
        m_hex.push_back(hex);
        m_swatches.push_back(swatch);
        m_previews.push_back(preview);
    }
    auto* defaults = new wxButton(this, kColourDefaults, text(u"恢复本页默认设置"));
    defaults->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefaults(); });

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND);
    // Only the foreground page shows the hint.
    if (!m_background) {
        auto* hint = new CColorStatic(this, kColourHint,
                                      text(u"提示:\n单击颜色显示区域会弹出颜色对话框,以便修改颜色。\n颜色格式为：BBGGRR"),
                                      CColorStatic::Align::Left, false);
        sizer->Add(hint, 0, wxEXPAND | wxTOP, 12);
    }
    sizer->AddStretchSpacer();
    sizer->Add(defaults, 0, wxALIGN_RIGHT | wxTOP, 8);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(sizer, 1, wxEXPAND | wxALL, 12);
    SetSizer(border);
    // The rows are drawn only after all controls exist, because ShowRow reads the three vectors.
    for (std::size_t row = 0; row < RowCount(); ++row)
        ShowRow(row);
}

std::size_t CColourSettingPage::RowCount() const
{
    // The row count depends on the page kind alone and is fixed for the page's lifetime.
    return m_background ? SettingsDialogPresenter::kBackColourCount : SettingsDialogPresenter::kForeColourCount;
}

const ColourRow& CColourSettingPage::Row(std::size_t row) const
{
    return m_background ? SettingsDialogPresenter::BackColourRows()[row]
                        : SettingsDialogPresenter::ForeColourRows()[row];
}

void CColourSettingPage::ShowRow(std::size_t row)
{
    // The swatch always shows the colour as its background; the preview uses it as background or
    // text colour according to the row table. The hex box shows the presenter's text form of the
    // colour.
    const uint32_t colour = m_background ? m_presenter.BackColour(row) : m_presenter.ForeColour(row);
    m_swatches[row]->SetBkColor(colour);
    if (Row(row).previewIsBackground)
        m_previews[row]->SetBkColor(colour);
    else
        m_previews[row]->SetTextColor(colour);
    m_hex[row]->ChangeValue(ToWx(m_background ? m_presenter.BackColourText(row) : m_presenter.ForeColourText(row)));
}

void CColourSettingPage::OnSwatch(std::size_t row)
{
    const std::optional<uint32_t> chosen = chooseColour ? chooseColour() : std::nullopt;
    // Cancelling the chooser leaves the presenter and the row unchanged.
    if (!chosen)
        return;
    if (m_background)
        m_presenter.SetBackColour(row, *chosen);
    else
        m_presenter.SetForeColour(row, *chosen);
    ShowRow(row);
}

void CColourSettingPage::OnDefaults()
{
    // After the presenter restores this page's defaults, every row is redrawn from it.
    if (m_background)
        m_presenter.RestoreBackDefaults();
    else
        m_presenter.RestoreForeDefaults();
    for (std::size_t row = 0; row < RowCount(); ++row)
        ShowRow(row);
}

// ---- other page -----------------------------------------------------------

CEditOtherSettingPage::CEditOtherSettingPage(wxWindow* parent, SettingsDialogPresenter& presenter)
    : wxPanel(parent, wxID_ANY)
{
    static constexpr std::array<std::u16string_view, 3> kLabels{
        u"排版时，去掉空白行", u"是否开启排版时，智能优化排版格式", u"开启汉字首字母、全拼输入智能提示"};
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (std::size_t i = 0; i < kSwitches.size(); ++i) {
        // Section captions go in before the first switch and before the third switch.
        if (i == 0)
            sizer->Add(sectionCaption(this, u"排版设置"), 0, wxEXPAND | wxBOTTOM, 6);
        if (i == 2)
            sizer->Add(sectionCaption(this, u"拼音输入设置"), 0, wxEXPAND | wxBOTTOM | wxTOP, 6);
        auto* box = new wxCheckBox(this, kSwitches[i], text(kLabels[i]));
        box->SetValue(presenter.Switch(i));
        // Each click goes to the presenter at once. The presenter is captured by reference, so it
        // must outlive this page.
        box->Bind(wxEVT_CHECKBOX, [&presenter, i](wxCommandEvent& event) { presenter.OnSwitchClicked(i, event.IsChecked()); });
        sizer->Add(box, 0, wxLEFT | wxBOTTOM, 12);
    }
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(sizer, 1, wxEXPAND | wxALL, 12);
    SetSizer(border);
}

// ---- output-folder page ---------------------------------------------------

CEditBuildPathPage::CEditBuildPathPage(wxWindow* parent, SettingsDialogPresenter& presenter)
    : wxPanel(parent, wxID_ANY), m_presenter(presenter)
{
    chooseFolder = [this]() -> std::optional<wxString> {
        // The folder chooser opens at whatever the path box holds now.
        return ChooseFolder(this, text(u"请选择生成文件保存目录："), m_folder->GetValue());
    };
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, text(u"设置生成文件存放的目录"));
    // The controls are children of the static box, as wxStaticBoxSizer expects.
    m_folder = new wxTextCtrl(box->GetStaticBox(), kFolderEdit, ToWx(presenter.FolderText()));
    auto* browse = new wxButton(box->GetStaticBox(), kBrowse, text(u"浏览"));
    auto* reset = new wxButton(box->GetStaticBox(), kPageDefaults, text(u"重置为默认设置"));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, text(u"路径：")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(browse, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(row, 0, wxEXPAND | wxALL, 8);
    box->Add(reset, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 8);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(box, 0, wxEXPAND | wxALL, 12);
    SetSizer(border);

    // Every edit is forwarded to the presenter. ChangeValue raises no wxEVT_TEXT, so the browse
    // and reset updates below do not echo back here.
    m_folder->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_presenter.OnFolderEdited(FromWx(m_folder->GetValue())); });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const std::optional<wxString> folder = chooseFolder ? chooseFolder() : std::nullopt;
        if (!folder)
            return;
        m_presenter.OnFolderChosen(FromWx(*folder));
        // The box is redrawn from FolderText, so it shows the presenter's form of the chosen
        // folder.
        m_folder->ChangeValue(ToWx(m_presenter.FolderText()));
    });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_presenter.OnResetFolder();
        m_folder->ChangeValue(ToWx(m_presenter.FolderText()));
    });
}

// ---- the dialog -----------------------------------------------------------

CKXSettingDlg::CKXSettingDlg(wxWindow* parent, SettingsDialogPresenter& presenter)
    : wxDialog(parent, wxID_ANY, text(u"选项窗口"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_presenter(presenter)
{
    m_tabs = new wxNotebook(this, kTabs);
    m_editor = new CEditorSettingPage(m_tabs, presenter);
    m_colours = new CEditColorSettingPage(m_tabs, presenter);
    m_background = new CEditorBackColorSettingPage(m_tabs, presenter);
    m_other = new CEditOtherSettingPage(m_tabs, presenter);
    m_buildPath = new CEditBuildPathPage(m_tabs, presenter);
    // Labels are taken by index, so this order must match PageLabels; kPageCount fixes the array
    // size.
    const std::array<wxWindow*, SettingsDialogPresenter::kPageCount> pages{m_editor, m_colours, m_background, m_other,
                                                                           m_buildPath};
    for (std::size_t i = 0; i < pages.size(); ++i)
        m_tabs->AddPage(pages[i], ToWx(SettingsDialogPresenter::PageLabels()[i]), i == 0);

    // Wide enough for every tab's label, so that none hides behind the
    // tab strip's scroll arrows.
    int tabsWidth = 0;
    for (const std::u16string_view label : SettingsDialogPresenter::PageLabels())
        tabsWidth += m_tabs->GetTextExtent(ToWx(label)).x + 40;
    // The notebook's own best width is kept when it is already the larger one.
    m_tabs->SetMinSize(wxSize(std::max(tabsWidth, m_tabs->GetBestSize().x), -1));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, text(u"确定"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, text(u"取消")), 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tabs, 1, wxEXPAND | wxALL, 8);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // The dialog is fitted to its contents, and that size becomes the minimum, so resizing cannot
    // hide any control.
    SetSizerAndFit(sizer);
    SetMinSize(GetSize());
    // Only OK is bound here; Cancel keeps wxDialog's default handling, which ends the dialog
    // without calling the presenter.
    Bind(wxEVT_BUTTON, &CKXSettingDlg::OnOK, this, wxID_OK);
    CentreOnParent();
}

void CKXSettingDlg::OnOK(wxCommandEvent&)
{
    // The editor page forwards nothing as it is edited, so its controls are read before the
    // presenter commits; the other pages have already forwarded their edits.
    m_editor->ReadControls();
    m_presenter.OnOK();
    EndModal(wxID_OK);
}

// Returns the face names in the order wxFontEnumerator reports them, converted to UTF-16.
std::vector<std::u16string> InstalledFontFaces()
{
    std::vector<std::u16string> faces;
    for (const wxString& face : wxFontEnumerator::GetFacenames())
        faces.push_back(FromWx(face));
    return faces;
}
