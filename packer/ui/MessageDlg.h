#pragma once

// The packaging tool's message box: an information icon, the text, a
// smaller detail when there is one, and 确定. The box is at least as wide as
// its caption needs, so the title bar shows the tool's whole name instead
// of cutting it to "Lu... 具".

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <utility>
#include <vector>

class CMessageDlg final : public wxDialog {
public:
    CMessageDlg(wxWindow* parent, const wxString& text, const wxString& detail, const wxString& caption);

    // The width the caption needs in a title bar: its text in a bold,
    // slightly larger face, with room for the title bar's icon and buttons.
    int CaptionWidth() const;
};

// Hides every tooltip of the window and its children while it lives (a
// tooltip shown when a modal box came up would stay over the box), and
// gives them back afterwards.
class TooltipsHidden {
public:
    explicit TooltipsHidden(wxWindow* window);
    ~TooltipsHidden();
    TooltipsHidden(const TooltipsHidden&) = delete;
    TooltipsHidden& operator=(const TooltipsHidden&) = delete;

private:
    void Hide(wxWindow* window);

    std::vector<std::pair<wxWeakRef<wxWindow>, wxString>> m_hidden;
};
