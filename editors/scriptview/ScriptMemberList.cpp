#include "editors/scriptview/ScriptMemberList.h"

#include "editors/scriptview/ScriptViewHost.h"

#include "support/text/Utf8Codec.h"

#include "editors/scriptview/SymbolArt.h"

#include <wx/bmpcbox.h>

namespace {

wxString wxText(const std::u16string& text)
{
    return wxString::FromUTF8(support::ToUtf8(text));
}

} // namespace

ScriptMemberList::ScriptMemberList(wxComboBox& kindFilter, wxBitmapComboBox& members, std::function<void(int)> goToLine,
                                   std::function<std::u16string()> filePath, MemberLineReader lineText)
    : m_kindFilter(kindFilter), m_members(members), m_goToLine(std::move(goToLine)), m_filePath(std::move(filePath)),
      m_lineText(std::move(lineText))
{
    m_members.Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        const int selected = m_members.GetSelection();
        if (selected >= 0 && selected < static_cast<int>(m_entries.size()))
            m_goToLine(m_entries[static_cast<std::size_t>(selected)].line);
    });
    m_members.Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        if (m_kindFilter.GetSelection() >= 0)
            Fill(m_kindFilter.GetSelection());
        event.Skip();
    });
    m_kindFilter.Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        Fill(FilterKind());
        if (!m_entries.empty())
            m_members.SetSelection(0);
    });
}

FileSymbolInfo ScriptMemberList::Symbols() const
{
    const FileSymbolTable* symbols = ScriptAssist().symbols;
    return symbols ? symbols->GetFileSymbols(m_filePath()) : FileSymbolInfo{};
}

int ScriptMemberList::FilterKind() const
{
    return std::max(0, m_kindFilter.GetSelection());
}

void ScriptMemberList::Fill(int kind)
{
    const wxString remembered = m_members.GetSelection() >= 0 ? m_members.GetStringSelection() : wxString();
    m_members.Clear();
    m_entries = BuildMemberEntries(Symbols(), kind);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const wxString text = wxText(m_entries[i].text);
        m_members.Append(text, SymbolBitmap(m_entries[i].image));
        if (!remembered.empty() && text == remembered)
            m_members.SetSelection(static_cast<int>(i));
    }
}

void ScriptMemberList::Refill()
{
    Fill(FilterKind());
}

void ScriptMemberList::SyncToCaretLine(int caretLine)
{
    const int found = MemberAroundLine(m_entries, caretLine + 1, m_lineText);
    if (found < 0) {
        if (m_members.GetSelection() != wxNOT_FOUND)
            m_members.SetSelection(wxNOT_FOUND);
        return;
    }
    if (found == m_members.GetSelection())
        return;
    const MemberEntry& entry = m_entries[static_cast<std::size_t>(found)];
    if (m_members.GetSelection() >= 0 && m_members.GetStringSelection() == wxText(entry.text))
        return;
    m_members.SetSelection(found);
    if (const auto& show = ScriptAssist().showFunctionPrototype)
        show(entry.text);
    const int kind = KindOfMember(Symbols(), entry.text);
    if (kind < static_cast<int>(m_kindFilter.GetCount()))
        m_kindFilter.SetSelection(kind);
}
