/*
 * Connects the member drop-down and its kind filter to a MemberListPresenter. The presenter builds
 * the entries from the file's symbols, which it takes from the assist symbol table through the
 * file-path callback. Choosing a member moves to its line. Opening the drop-down refills it for
 * the current filter, and changing the filter refills it and selects the first entry. Refill and
 * SyncToCaretLine keep the chosen member matched to the caret's line. They can also show that
 * member's prototype and switch the filter to its kind.
 */
#include "editors/scriptview/ScriptMemberList.h"

#include "editors/scriptview/ScriptViewHost.h"
#include "editors/scriptview/SymbolArt.h"

#include "support/text/Utf8Codec.h"

#include <algorithm>

namespace {

// Converts UTF-16 text to a wxString by way of UTF-8.
wxString wxText(const std::u16string& text)
{
    return wxString::FromUTF8(support::ToUtf8(text));
}

// The slot indexes m_pictures, whose order is global, then function, then export. Any image that
// is neither global nor function, export included, falls to slot 2.
std::size_t pictureSlot(int image)
{
    switch (image) {
    case kGlobalMemberImage: return 0;
    case kFunctionMemberImage: return 1;
    default: return 2;
    }
}

} // namespace

MemberListChoice::MemberListChoice(wxWindow* parent, wxWindowID id) : VirtualChoice(parent, id, wxSize(16, 16))
{
    // This order must stay as pictureSlot numbers it.
    m_pictures = {SymbolBitmap(kGlobalMemberImage), SymbolBitmap(kFunctionMemberImage),
                  SymbolBitmap(kExportMemberImage)};
}

void MemberListChoice::ShowEntries(const std::vector<MemberEntry>& entries, int selected)
{
    // Only a pointer is kept and the rows read it lazily by index, so the caller's vector must
    // outlive the rows that are shown.
    m_entries = &entries;
    SetRows(static_cast<unsigned>(entries.size()),
            [this](unsigned index) {
                const MemberEntry& entry = (*m_entries)[index];
                // An entry whose image is kFunctionMemberImage draws m_pictures[1].
                return Row{wxText(entry.text), &m_pictures[pictureSlot(entry.image)]};
            },
            selected);
}

const wxBitmap& MemberListChoice::EntryBitmap(unsigned index) const
{
    static const wxBitmap kNone;
    // Before any entries are shown, or for an index past their end, the answer is a shared empty
    // bitmap.
    return m_entries && index < m_entries->size() ? m_pictures[pictureSlot((*m_entries)[index].image)] : kNone;
}

// The picture of "全部" is no symbol's: an empty one keeps the names in line.
constexpr int kAllMembersImage = 16;

KindFilterChoice::KindFilterChoice(wxWindow* parent, wxWindowID id, bool moduleProject)
    : VirtualChoice(parent, id, wxSize(16, 16))
{
    // Names and pictures are indexed together by the row callback, so both vectors must keep the
    // same length: three rows, or four in a module project.
    m_names = {wxString::FromUTF8("全部"), wxString::FromUTF8("全局变量"), wxString::FromUTF8("自定义功能")};
    m_pictures = {SymbolBitmap(kAllMembersImage), SymbolBitmap(kGlobalMemberImage),
                  SymbolBitmap(kFunctionMemberImage)};
    if (moduleProject) {
        m_names.push_back(wxString::FromUTF8("导出功能"));
        m_pictures.push_back(SymbolBitmap(kExportMemberImage));
    }
    SetRows(static_cast<unsigned>(m_names.size()),
            [this](unsigned index) { return Row{m_names[index], &m_pictures[index]}; }, kMembersAll);
}

ScriptMemberList::ScriptMemberList(KindFilterChoice& kindFilter, MemberListChoice& members, std::function<void(int)> goToLine,
                                   std::function<std::u16string()> filePath, MemberLineReader lineText,
                                   std::function<bool()> inFront)
    : m_kindFilter(kindFilter), m_members(members), m_goToLine(std::move(goToLine)), m_inFront(std::move(inFront)),
      m_presenter(
          members,
          [filePath = std::move(filePath)] {
              const FileSymbolTable* symbols = ScriptAssist().symbols;
              return symbols ? symbols->GetFileSymbols(filePath()) : FileSymbolInfo{};
          },
          std::move(lineText))
{
    // A negative line from Choose means the choice has no line, and nothing moves.
    m_members.Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        const int line = m_presenter.Choose(event.GetInt());
        if (line >= 0)
            m_goToLine(line);
    });
    // A negative Choice means no row is chosen, and the list is then left as it is. Skip lets the
    // drop-down still open.
    m_members.Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        if (m_kindFilter.Choice() >= 0)
            Fill(m_kindFilter.Choice());
        event.Skip();
    });
    // After the refill the first entry, when there is one, becomes the selection.
    m_kindFilter.Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        Fill(FilterKind());
        if (!m_presenter.Entries().empty())
            m_presenter.Select(0);
    });
}

// When no row is chosen (a negative Choice), kind 0, the first row, is used.
int ScriptMemberList::FilterKind() const
{
    return std::max(0, m_kindFilter.Choice());
}

void ScriptMemberList::Fill(int kind)
{
    m_presenter.Fill(kind);
}

void ScriptMemberList::Refill(int caretLine)
{
    Fill(FilterKind());
    SyncToCaretLine(caretLine);
}

void ScriptMemberList::SyncToCaretLine(int caretLine)
{
    // Without a member for the caret line, neither the filter nor the prototype changes.
    const std::optional<MemberListPresenter::CaretMember> chosen = m_presenter.SyncToCaretLine(caretLine);
    if (!chosen)
        return;
    // The prototype shows only when the assist provides the callback and inFront is given and
    // returns true.
    if (const auto& show = ScriptAssist().showFunctionPrototype; show && m_inFront && m_inFront())
        show(chosen->text);
    // A kind past the filter's rows leaves the filter as it is, for example kind 3 when only three
    // rows exist.
    if (chosen->kind < static_cast<int>(m_kindFilter.RowCount()))
        m_kindFilter.SetChoice(chosen->kind);
}
