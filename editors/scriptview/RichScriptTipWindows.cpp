#include "editors/scriptview/RichScriptTipWindows.h"

#include "support/text/Utf8Codec.h"

#include <wx/stc/stc.h>
#include <wx/toplevel.h>

namespace {

std::u16string toU16(const wxString& text)
{
    return support::FromUtf8(text.utf8_string());
}

wxString fromU16(const std::u16string& text)
{
    return wxString::FromUTF8(support::ToUtf8(text));
}

const wxEventTypeTag<wxMouseEvent> kRelayedMouseEvents[] = {
    wxEVT_MOTION,      wxEVT_LEFT_DOWN,  wxEVT_LEFT_DCLICK,   wxEVT_RIGHT_DOWN,
    wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_DCLICK, wxEVT_MOUSEWHEEL,
};

} // namespace

std::unique_ptr<RichScriptTipWindows> RichScriptTipWindows::Create(wxWindow& editor,
                                                                   std::function<FontRequest()> editorFont)
{
    wxWindow* frame = wxGetTopLevelParent(&editor);
    if (frame == nullptr)
        return nullptr;
    return std::unique_ptr<RichScriptTipWindows>(new RichScriptTipWindows(editor, *frame, std::move(editorFont)));
}

RichScriptTipWindows::RichScriptTipWindows(wxWindow& editor, wxWindow& frame, std::function<FontRequest()> editorFont)
    : m_editor(editor), m_editorAlive(&editor), m_frame(frame), m_editorFont(std::move(editorFont))
{
    m_editor.Bind(wxEVT_KEY_DOWN, &RichScriptTipWindows::OnEditorKey, this);
    m_editor.Bind(wxEVT_KEY_UP, &RichScriptTipWindows::OnEditorKey, this);
    for (const auto& type : kRelayedMouseEvents)
        m_editor.Bind(type, &RichScriptTipWindows::OnEditorMouse, this);
}

RichScriptTipWindows::~RichScriptTipWindows()
{
    if (m_editorAlive) {
        m_editor.Unbind(wxEVT_KEY_DOWN, &RichScriptTipWindows::OnEditorKey, this);
        m_editor.Unbind(wxEVT_KEY_UP, &RichScriptTipWindows::OnEditorKey, this);
        for (const auto& type : kRelayedMouseEvents)
            m_editor.Unbind(type, &RichScriptTipWindows::OnEditorMouse, this);
    }
    if (m_itemTip) {
        // The provider points at this object.
        m_itemTip->SetActiveViewProvider({});
        m_itemTip->Destroy();
    }
    if (m_hoverTip)
        m_hoverTip->Destroy();
    if (m_valueTip)
        m_valueTip->Destroy();
}

// Each tip window is made when it is first needed, once: most editors
// (every file a replace over the project opened, say) never show a tip,
// and a pop-up window costs the display a window of its own to make and
// to take away again.
CXInfoTip* RichScriptTipWindows::itemTip()
{
    if (!m_itemTipMade) {
        m_itemTipMade = true;
        auto tip = std::make_unique<CXInfoTip>();
        if (tip->Create(&m_frame)) {
            tip->SetActiveViewProvider([this]() -> std::optional<CompletionViewRef> {
                return CompletionViewRef{&m_editor, this};
            });
            m_itemTip = tip.release();
        }
    }
    return m_itemTip.get();
}

CXSuperTooltip* RichScriptTipWindows::hoverTip()
{
    if (!m_hoverTipMade) {
        m_hoverTipMade = true;
        auto tip = std::make_unique<CXSuperTooltip>(m_editorFont);
        if (tip->Create(&m_editor)) {
            tip->InitStyle();
            m_hoverTip = tip.release();
        }
    }
    return m_hoverTip.get();
}

CXInfoTipDebug* RichScriptTipWindows::valueTip()
{
    if (!m_valueTipMade) {
        m_valueTipMade = true;
        auto tip = std::make_unique<CXInfoTipDebug>();
        if (tip->Create(&m_frame))
            m_valueTip = tip.release();
    }
    return m_valueTip.get();
}

void RichScriptTipWindows::ShowItemTip(const wxString& text, const wxRect& listRect)
{
    CXInfoTip* tip = itemTip();
    if (!tip)
        return;
    m_listRect = listRect;
    tip->AddTool(&m_editor, toU16(text));
    // As if a key had just been released: the tip shows beside the list
    // once the keys rest.
    tip->RelayEvent(TipMessage{TipMessage::Kind::KeyUp, {}, 0});
}

void RichScriptTipWindows::HideItemTip()
{
    m_listRect.reset();
    if (m_itemTip)
        m_itemTip->CancelTip(&m_editor);
}

bool RichScriptTipWindows::IsItemTipShown() const
{
    return m_itemTip && m_itemTip->IsShown();
}

wxString RichScriptTipWindows::ItemTipText() const
{
    if (!m_itemTip)
        return {};
    const std::u16string* text = m_itemTip->Controller().TextOf(&m_editor);
    return text ? fromU16(*text) : wxString();
}

void RichScriptTipWindows::SetHoverTip(const wxString& text)
{
    if (text.empty() && !m_hoverTip)
        return;
    if (!hoverTip())
        return;
    m_hoverTip->RemoveAllTools();
    if (text.empty()) {
        // The pointer is off any word, which the tip may not have seen (the
        // view's pointer watch, a leave): the next rest on a word, even the
        // same word at the same point, shows the tip again.
        m_hoverTip->CursorLeftTools();
        return;
    }
    // A tip for the word the mouse left must not stay up.
    m_hoverTip->HideTooltip();
    SuperTooltipInfo info = CXSuperTooltip::ProgramLook(&m_editor, toU16(text));
    m_hoverTip->AddSuperTool(info);
}

void RichScriptTipWindows::SetValueTip(const wxString& text)
{
    if (text.empty()) {
        if (m_valueTip)
            m_valueTip->RemoveKey(&m_editor);
    } else if (CXInfoTipDebug* tip = valueTip()) {
        tip->AddTool(&m_editor, toU16(text));
    }
}

bool RichScriptTipWindows::IsAutoCompleteActive()
{
    if (!m_listRect)
        return false;
    // The list may close without a notification reaching the view.
    auto* editor = dynamic_cast<wxStyledTextCtrl*>(&m_editor);
    return editor == nullptr || editor->AutoCompActive();
}

DrawRect RichScriptTipWindows::GetAutoCompleteRect()
{
    const wxRect list = m_listRect.value_or(wxRect());
    return {list.GetLeft(), list.GetTop(), list.GetRight() + 1, list.GetBottom() + 1};
}

void RichScriptTipWindows::OnEditorKey(wxKeyEvent& event)
{
    if (m_itemTip)
        m_itemTip->RelayEvent(event);
    if (!m_hoverTip || !m_hoverTip->RelayEvent(event))
        event.Skip();
}

void RichScriptTipWindows::OnEditorMouse(wxMouseEvent& event)
{
    if (m_itemTip)
        m_itemTip->RelayEvent(event);
    if (m_valueTip)
        m_valueTip->RelayEvent(event);
    // The hover tip follows the pointer from its first move over the text.
    CXSuperTooltip* tip = hoverTip();
    if (!tip || !tip->RelayEvent(event))
        event.Skip();
}
