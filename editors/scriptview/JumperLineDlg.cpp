/*
 * The go-to-line dialog. The line count and caret line of the view's editor seed GoToLineRules,
 * which supplies the label and the box's first text and judges what the user typed when OK is
 * pressed.
 */
#include "editors/scriptview/JumperLineDlg.h"

#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptMessages.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

std::optional<int> lineCountOf(const CLumivaretView* view)
{
    // No view or editor gives the rules no line count to use.
    if (!view || !view->Editor())
        return std::nullopt;
    return view->Editor()->GetLineCount();
}

int caretLineOf(const CLumivaretView* view)
{
    if (!view || !view->Editor())
        return 0;
    // The editor counts lines from zero; the dialog shows one-based numbers.
    return view->Editor()->LineFromPosition(view->Editor()->GetCurrentPos()) + 1;
}

} // namespace

CKXJumperLineDlg::CKXJumperLineDlg(wxWindow* parent, CLumivaretView* view)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("转到行")),
      m_view(view),
      m_rules(lineCountOf(view), caretLineOf(view))
{
    m_label = new wxStaticText(this, kJumperLabelId, wxString::FromUTF8(m_rules.Label()));
    m_lineBox = new wxTextCtrl(this, kJumperLineBoxId, wxString::FromUTF8(m_rules.InitialText()));
    auto* ok = new wxButton(this, wxID_OK, wxString::FromUTF8("确定"));
    auto* cancel = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("取消"));
    ok->SetDefault();

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(m_lineBox, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(cancel);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxEXPAND | wxALL, 12);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(column);
    // The minimum width of 280 DIPs keeps the fitted height, and the second Fit applies it.
    SetMinSize(wxSize(FromDIP(280), GetSize().y));
    Fit();
    CentreOnParent();
    // Selecting the number lets the user type over it at once.
    m_lineBox->SelectAll();
    m_lineBox->SetFocus();

    // The handler does not skip the event, so wxDialog's own OK handling, which would close
    // without checks, does not run.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
}

bool CKXJumperLineDlg::OnOK()
{
    const GoToLineRules::Outcome outcome = m_rules.Confirm(m_lineBox->GetValue().utf8_string());
    if (!outcome.close) {
        ShowScriptMessage(outcome.message);
        return false;
    }
    // A line of 0 closes the dialog without moving the caret.
    if (outcome.line > 0 && m_view)
        m_view->GoToLine(outcome.line);
    // A modal dialog returns wxID_OK to its caller; a modeless one is only hidden.
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
    return true;
}
