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
    // Until Create succeeds the windows are plain objects that delete frees.
    auto itemTip = std::make_unique<CXInfoTip>();
    if (!itemTip->Create(frame))
        return nullptr;
    auto hoverTip = std::make_unique<CXSuperTooltip>(std::move(editorFont));
    if (!hoverTip->Create(&editor)) {
        itemTip.release()->Destroy();
        return nullptr;
    }
    hoverTip->InitStyle();
    auto valueTip = std::make_unique<CXInfoTipDebug>();
    if (!valueTip->Create(frame)) {
        itemTip.release()->Destroy();
        hoverTip.release()->Destroy();
        return nullptr;
    }
    return std::unique_ptr<RichScriptTipWindows>(
        new RichScriptTipWindows(editor, itemTip.release(), hoverTip.release(), valueTip.release()));
}

RichScriptTipWindows::RichScriptTipWindows(wxWindow& editor, CXInfoTip* itemTip, CXSuperTooltip* hoverTip,
                                           CXInfoTipDebug* valueTip)
    : m_editor(editor), m_editorAlive(&editor), m_itemTip(itemTip), m_hoverTip(hoverTip), m_valueTip(valueTip)
{
    m_itemTip->SetActiveViewProvider([this]() -> std::optional<CompletionViewRef> {
        return CompletionViewRef{&m_editor, this};
    });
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

void RichScriptTipWindows::ShowItemTip(const wxString& text, const wxRect& listRect)
{
    if (!m_itemTip)
        return;
    m_listRect = listRect;
    m_itemTip->AddTool(&m_editor, toU16(text));
    // As if a key had just been released: the tip shows beside the list
    // once the keys rest.
    m_itemTip->RelayEvent(TipMessage{TipMessage::Kind::KeyUp, {}, 0});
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
    if (!m_hoverTip)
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
    if (!m_valueTip)
        return;
    if (text.empty())
        m_valueTip->RemoveKey(&m_editor);
    else
        m_valueTip->AddTool(&m_editor, toU16(text));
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
    if (!m_hoverTip || !m_hoverTip->RelayEvent(event))
        event.Skip();
}
