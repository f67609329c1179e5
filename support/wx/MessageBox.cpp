#include "support/wx/MessageBox.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
// After wx/msgdlg.h, which declares its base.
#include <wx/generic/msgdlgg.h>

namespace {

wxString utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

// A message box laid out by the toolkit's own dialog, at least as wide as
// its title needs: the desktop's native box sized itself by its text and
// buttons only, so a short message came in a narrow box whose title read
// "L…".
class TitledMessageDialog final : public wxGenericMessageDialog {
public:
    using wxGenericMessageDialog::wxGenericMessageDialog;

private:
    void AddMessageDialogDetails(wxSizer* sizer) override { sizer->Add(MessageBoxTitleWidth(*this, GetTitle()), 0); }
};

} // namespace

int MessageBoxTitleWidth(const wxWindow& box, const wxString& title)
{
    const wxFont titleFont = box.GetFont().Bold().Scaled(1.2f);
    int width = 0;
    box.GetTextExtent(title, &width, nullptr, nullptr, nullptr, &titleFont);
    return width + box.FromDIP(120);
}

int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    return ShowMessageBox(text, caption, style, parent,
                          MessageBoxAnswers{utf8("\xE6\x98\xAF"), utf8("\xE5\x90\xA6")}); // 是, 否
}

int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent,
                   const MessageBoxAnswers& answers)
{
    TitledMessageDialog dialog(parent, text, caption, style | wxCENTRE);
    const wxString cancel = utf8("\xE5\x8F\x96\xE6\xB6\x88"); // 取消
    const wxString ok = utf8("\xE7\xA1\xAE\xE5\xAE\x9A");     // 确定
    if (style & wxYES_NO) {
        if (style & wxCANCEL)
            dialog.SetYesNoCancelLabels(answers.yes, answers.no, cancel);
        else
            dialog.SetYesNoLabels(answers.yes, answers.no);
    } else if (style & wxCANCEL) {
        dialog.SetOKCancelLabels(ok, cancel);
    } else {
        dialog.SetOKLabel(ok);
    }
    switch (dialog.ShowModal()) {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_OK: return wxOK;
    default: return wxCANCEL;
    }
}
