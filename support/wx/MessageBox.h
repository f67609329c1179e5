#pragma once

// The one message box of the programs: wxMessageBox's styles and results
// (wxYES, wxNO, wxCANCEL, wxOK), with the buttons labelled 是, 否, 取消 and
// 确定 whatever the desktop's language, the box centred on its parent and
// wide enough for its title and its buttons.

#include <wx/string.h>

class wxWindow;

int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent = nullptr);
