/*
 * Runs the single shared in-place combo. OpenOverCell hands the cell, entries and initial text to
 * InPlaceComboState, builds a fresh wxComboBox as a child of the list over the cell, and binds its
 * keys and focus. Escape, Enter and closing the drop-down only move the focus back to the list;
 * the focus loss that follows schedules Finish, which closes the state with the shown text,
 * destroys the window and reports to the handler.
 */
#include "support/wx/InPlaceCombo.h"

#include "support/text/TextConversion.h"

#include <wx/listctrl.h>

namespace {

// Both helpers go through UTF-8 between wx strings and the state's UTF-16 text.
wxString ToWxText(const std::u16string& text)
{
    std::string utf8;
    WideToUtf8(text, utf8);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

std::u16string FromWxText(const wxString& text)
{
    std::u16string out;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    Utf8ToWide(out, std::string_view(utf8.data(), utf8.length()));
    return out;
}

} // namespace

CInPlaceCombo* CInPlaceCombo::SharedInstance()
{
    static CInPlaceCombo shared;
    return &shared;
}

bool CInPlaceCombo::OpenOverCell(int row, int column, int indexToSelect, const wxRect& rect, wxListCtrl* parentList,
                                 std::vector<std::u16string> entries, std::u16string_view initialText, EndHandler onEnd)
{
    // An edit still open is ended first, with its own handler, before the state is reused.
    if (m_window)
        Finish();
    m_state.Open(row, column, std::move(entries), initialText);
    m_list = parentList;
    m_onEnd = std::move(onEnd);
    m_window = new wxComboBox(parentList, wxID_ANY, ToWxText(m_state.InitialText()), rect.GetPosition(), rect.GetSize(),
                              0, nullptr, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    m_window->SetFont(parentList->GetFont());
    for (const auto& entry : m_state.Entries())
        m_window->Append(ToWxText(entry));
    // An index outside the entries selects nothing and leaves the initial text shown.
    if (indexToSelect >= 0 && indexToSelect < static_cast<int>(m_window->GetCount()))
        m_window->SetSelection(indexToSelect);
    m_window->SetFocus();
    m_window->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& key) {
        if (key.GetKeyCode() == WXK_ESCAPE) {
            // Escape only marks the edit cancelled in the state; the focus moving to the list then
            // ends it.
            m_state.OnEscape();
            m_list->SetFocus();
        } else if (key.GetKeyCode() == WXK_RETURN) {
            m_list->SetFocus();
        } else {
            key.Skip();
        }
    });
    m_window->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) { m_list->SetFocus(); });
    m_window->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& focus) {
        focus.Skip();
        // Finish runs after this focus event is done, not inside it, because it destroys the
        // window that is handling the event.
        m_window->CallAfter([this] { Finish(); });
    });
    return true;
}

void CInPlaceCombo::Finish()
{
    if (!m_window)
        return;
    // m_window is cleared before the handler runs, so a second Finish does nothing and a handler
    // that opens a new combo does not find this one still open.
    wxComboBox* window = m_window;
    m_window = nullptr;
    const InPlaceComboState::EndOfEdit end = m_state.Close(FromWxText(window->GetValue()));
    window->Destroy();
    if (m_onEnd)
        m_onEnd(end);
}
