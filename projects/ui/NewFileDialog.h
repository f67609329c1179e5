#pragma once

// "新建文件": the thin window over NewSourceFile (the file name and the
// read-only location); the presenter creates and opens the file.

#include <wx/dialog.h>

class NewSourceFile;
class wxTextCtrl;

namespace newfileids {
inline constexpr int kFileName = 1007;
inline constexpr int kLocation = 1006;
} // namespace newfileids

class NewFileDialog final : public wxDialog {
public:
    NewFileDialog(wxWindow* parent, NewSourceFile& presenter);

private:
    void onOK(wxCommandEvent& event);

    NewSourceFile& m_presenter;
    wxTextCtrl* m_fileName = nullptr;
};
