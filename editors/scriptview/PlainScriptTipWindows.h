#pragma once

// The plain tip windows of a script view: the item tip in a small
// borderless popup that never takes the focus, the hover tip as the
// editor's own tooltip. They stand in when the rich tooltip windows
// cannot be created. UI thread only.

#include "editors/scriptview/ScriptTipWindows.h"

#include <wx/weakref.h>

class wxPopupWindow;
class wxStaticText;

class PlainScriptTipWindows final : public IScriptTipWindows {
public:
    explicit PlainScriptTipWindows(wxWindow& editor) : m_editor(editor) {}
    ~PlainScriptTipWindows() override;

    void ShowItemTip(const wxString& text, const wxRect& listRect) override;
    void HideItemTip() override;
    bool IsItemTipShown() const override;
    wxString ItemTipText() const override;
    void SetHoverTip(const wxString& text) override;
    // The editor's own tooltip, which shows plain text.
    void SetValueTip(const wxString& text) override { SetHoverTip(text); }

private:
    void CreatePopup();

    wxWindow& m_editor;
    wxWeakRef<wxPopupWindow> m_popup;
    wxWeakRef<wxStaticText> m_text;
};
