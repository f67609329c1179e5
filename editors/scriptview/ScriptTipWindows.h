#pragma once

// The tip windows of a script view: the tip of the highlighted completion
// entry beside the completion list, the tip over the editor for the
// function under the mouse, and the plain-text value tip of a paused
// program's variable under the mouse. The view hands them finished texts and
// places; how they are drawn is the windows' business: the rich tooltip
// windows of the support library (RichScriptTipWindows), or plain ones
// (PlainScriptTipWindows) when those cannot be created.

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <memory>

class wxWindow;

class IScriptTipWindows {
public:
    virtual ~IScriptTipWindows() = default;
    // Shows `text` beside the screen rectangle of the completion list
    // (its top at the highlighted entry).
    virtual void ShowItemTip(const wxString& text, const wxRect& listRect) = 0;
    virtual void HideItemTip() = 0;
    virtual bool IsItemTipShown() const = 0;
    virtual wxString ItemTipText() const = 0;
    // The tip over the editor while the mouse rests on a word; an empty
    // text removes it.
    virtual void SetHoverTip(const wxString& text) = 0;
    // The value of the variable under the mouse, shown as plain text (a
    // value is never read as markup) once the mouse rests; an empty text
    // removes it.
    virtual void SetValueTip(const wxString& text) = 0;
};

// The tip windows of the editor window `editor`; the hover tip is drawn
// in the editor font of the settings.
std::unique_ptr<IScriptTipWindows> MakeScriptTipWindows(wxWindow& editor);
