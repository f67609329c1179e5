#pragma once

// CUpdataCloudLibDlg: "Lumivaret库更新日志", the catalogue's update log in a
// read-only text box with the button "确定".

#include <wx/dialog.h>

#include <string_view>

class wxTextCtrl;

class CUpdataCloudLibDlg : public wxDialog {
public:
    CUpdataCloudLibDlg(wxWindow* parent, std::u16string_view updateLog);
    wxTextCtrl* LogControl() const { return m_log; }

private:
    wxTextCtrl* m_log = nullptr;
};
