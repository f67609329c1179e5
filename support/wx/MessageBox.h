#pragma once

// The one message box of the programs: wxMessageBox's styles and results
// (wxYES, wxNO, wxCANCEL, wxOK), with the buttons labelled 是, 否, 取消 and
// 确定 whatever the desktop's language (or with the labels a question
// gives its two answers), the box centred on its parent and wide enough
// for its title and its buttons.

#include <wx/string.h>

class wxWindow;

// The labels of a question's two answers, in place of 是 and 否.
struct MessageBoxAnswers {
    wxString yes;
    wxString no;
};

int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent = nullptr);
int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent,
                   const MessageBoxAnswers& answers);

// The width a box needs for its title in the window manager's title bar:
// the title in a bold, larger face, with room for the bar's icon and
// buttons. For a program's own boxes that are not message boxes.
int MessageBoxTitleWidth(const wxWindow& box, const wxString& title);
