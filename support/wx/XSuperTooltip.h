#pragma once

// CXSuperTooltip: the rich tooltip in the program's look, filed from a
// SuperTooltipInfo record (header, body, footer, pictures, colours).
//
// Owner pattern (the script view over its editor, list dialogs over their
// lists):
//   m_tip = new CXSuperTooltip(editorFont);
//   if (m_tip->Create(editor)) m_tip->InitStyle();
//   editor mouse/key handlers: if (!m_tip->RelayEvent(event)) event.Skip();
//   editor mouse move:         m_tip->RemoveAllTools();
//                              SuperTooltipInfo info; info.window = editor;
//                              info.header = text; info.body = u" "; ...
//                              m_tip->AddSuperTool(info);
// The program's owners pass the tip text as header, a single blank as
// body, width 1024, keyCode 0x70 (F1) with keyParam 0, the colours
// 0xFFFFFF, 0xFBF6F2, 0xEFDACA and the text colour 4C 4C 4C
// (SuperTooltipInfo::ProgramLook fills those in).

#include "support/tooltip/SuperTooltip.h"
#include "support/wx/PPToolTip.h"

class CXSuperTooltip : public CPPToolTip {
public:
    explicit CXSuperTooltip(std::function<FontRequest()> editorFont = {});

    // The look: grey frame, small corners, no anchor, soft shadow, one
    // minute before it hides, fading out when the desktop animates.
    void InitStyle();
    // Files the record's tool (info.window must be a wxWindow*); returns
    // the markup, or "" when the window is missing or the body empty.
    std::u16string AddSuperTool(SuperTooltipInfo& info);
    // Whether the desktop animates (fades) its tooltips; on by default.
    void SetDesktopFadesTooltips(bool fades) { m_fades = fades; }

    // The record of the program's tips for a text shown over window.
    static SuperTooltipInfo ProgramLook(wxWindow* window, std::u16string text);

private:
    bool WindowIsAlive(const wxWindow* window) const;
    bool m_fades = true;
};
