#include "support/wx/MessageBox.h"

#include <wx/msgdlg.h>

namespace {

wxString utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

} // namespace

int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    wxMessageDialog dialog(parent, text, caption, style | wxCENTRE);
    const wxString yes = utf8("\xE6\x98\xAF");              // 是
    const wxString no = utf8("\xE5\x90\xA6");               // 否
    const wxString cancel = utf8("\xE5\x8F\x96\xE6\xB6\x88"); // 取消
    const wxString ok = utf8("\xE7\xA1\xAE\xE5\xAE\x9A");     // 确定
    if (style & wxYES_NO) {
        if (style & wxCANCEL)
            dialog.SetYesNoCancelLabels(yes, no, cancel);
        else
            dialog.SetYesNoLabels(yes, no);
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
