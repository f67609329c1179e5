#pragma once

// The go-to-line dialog ("转到行"): a label with the line range, a line box
// with the caret's line, OK and Cancel. OK moves the caret of the script
// view the dialog was opened on, or shows why the number is refused and
// stays open (the rules are GoToLineRules).

#include "editors/script/GoToLineRules.h"

#include <wx/dialog.h>

class CLumivaretView;
class wxStaticText;
class wxTextCtrl;

inline constexpr int kJumperLabelId = 1089;
inline constexpr int kJumperLineBoxId = 1088;

class CKXJumperLineDlg : public wxDialog {
public:
    // `view` is the active script view, or nullptr when the active view is
    // none.
    CKXJumperLineDlg(wxWindow* parent, CLumivaretView* view);

    // The OK button: true when the dialog ends.
    bool OnOK();

    wxStaticText* Label() const { return m_label; }
    wxTextCtrl* LineBox() const { return m_lineBox; }

private:
    CLumivaretView* m_view;
    GoToLineRules m_rules;
    wxStaticText* m_label = nullptr;
    wxTextCtrl* m_lineBox = nullptr;
};
