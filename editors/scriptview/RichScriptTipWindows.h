#pragma once

// The rich tip windows of a script view: the item tip is a CXInfoTip over
// the view's frame, beside the editor's completion list and level with the
// highlighted entry, shown once the keys and mouse rest for its delay and
// withdrawn when the list closes; the hover tip is a CXSuperTooltip on the
// editor in the program's look, drawn in the editor font; the value tip is
// a CXInfoTipDebug over the view's frame, which draws its text as it is.
// All are fed the editor's key and mouse events. UI thread only.

#include "editors/scriptview/ScriptTipWindows.h"
#include "support/draw/DrawSurface.h"
#include "support/wx/XInfoTip.h"
#include "support/wx/XInfoTipDebug.h"
#include "support/wx/XSuperTooltip.h"

#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <optional>

class RichScriptTipWindows final : public IScriptTipWindows, private ICompletionListView {
public:
    // nullptr without a frame above the editor. The tip windows are made
    // when first needed; one that cannot be made does not show.
    static std::unique_ptr<RichScriptTipWindows> Create(wxWindow& editor, std::function<FontRequest()> editorFont);
    ~RichScriptTipWindows() override;
    RichScriptTipWindows(const RichScriptTipWindows&) = delete;
    RichScriptTipWindows& operator=(const RichScriptTipWindows&) = delete;

    void ShowItemTip(const wxString& text, const wxRect& listRect) override;
    void HideItemTip() override;
    bool IsItemTipShown() const override;
    wxString ItemTipText() const override;
    void SetHoverTip(const wxString& text) override;
    void SetValueTip(const wxString& text) override;

private:
    RichScriptTipWindows(wxWindow& editor, wxWindow& frame, std::function<FontRequest()> editorFont);
    CXInfoTip* itemTip();
    CXSuperTooltip* hoverTip();
    CXInfoTipDebug* valueTip();

    // ICompletionListView: the editor's list as the item tip sees it.
    bool IsAutoCompleteActive() override;
    DrawRect GetAutoCompleteRect() override;

    void OnEditorKey(wxKeyEvent& event);
    void OnEditorMouse(wxMouseEvent& event);

    wxWindow& m_editor;
    // The windows may go with their parents before this object.
    wxWeakRef<wxWindow> m_editorAlive;
    wxWindow& m_frame;
    std::function<FontRequest()> m_editorFont;
    bool m_itemTipMade = false;
    bool m_hoverTipMade = false;
    bool m_valueTipMade = false;
    wxWeakRef<CXInfoTip> m_itemTip;
    wxWeakRef<CXSuperTooltip> m_hoverTip;
    wxWeakRef<CXInfoTipDebug> m_valueTip;
    // The screen rectangle of the open list, its top at the highlighted
    // entry; none while no item tip is wanted.
    std::optional<wxRect> m_listRect;
};
