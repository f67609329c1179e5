#pragma once

// The member list and kind filter above a script editor: the file's
// global variables, functions and exported functions from the project's
// symbol tables, filtered by the kind chosen in the filter; choosing a
// member moves the caret to its line, and the caret selects the member it
// is in (showing its prototype in the properties pane); outside every
// member nothing is selected. The logic is MemberListPresenter
// (editors/assist/MemberList.h); this is its window.

#include "editors/assist/MemberList.h"

#include "support/wx/VirtualChoice.h"

#include <wx/bitmap.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The member list's window: a VirtualChoice that reads its rows straight
// from the presenter's entries, each with its kind's picture.
class MemberListChoice final : public VirtualChoice, public IMemberListControl {
public:
    MemberListChoice(wxWindow* parent, wxWindowID id);

    void ShowEntries(const std::vector<MemberEntry>& entries, int selected) override;
    void ShowSelection(int index) override { SetChoice(index); }

    // The picture of an entry, as the list draws it.
    const wxBitmap& EntryBitmap(unsigned index) const;

private:
    const std::vector<MemberEntry>* m_entries = nullptr;
    // The pictures of globals, functions and exports.
    std::array<wxBitmap, 3> m_pictures;
};

// The kind filter's window: "全部", "全局变量", "自定义功能" and, in a module
// project, "导出功能", each with its kind's picture; the first is chosen.
// It is drawn by the program, as the member list beside it is, and not the
// toolkit's own drop-down: the theme animates that one's change to the list
// font step by step, and every step left a font of its own size in the
// text-drawing caches, so memory grew with each editor opened.
class KindFilterChoice final : public VirtualChoice {
public:
    KindFilterChoice(wxWindow* parent, wxWindowID id, bool moduleProject);

private:
    std::vector<wxString> m_names;
    std::vector<wxBitmap> m_pictures;
};

class ScriptMemberList {
public:
    // `goToLine` takes a one-based line; `filePath` gives the view's file
    // and `lineText` a zero-based line of its text; `inFront` says whether
    // the view is the document in front, the only one whose member at the
    // caret the properties pane shows.
    ScriptMemberList(KindFilterChoice& kindFilter, MemberListChoice& members, std::function<void(int line)> goToLine,
                     std::function<std::u16string()> filePath, MemberLineReader lineText,
                     std::function<bool()> inFront);

    // Lists the members of a kind; keeps the selected member selected when
    // it is listed again. The window is only touched when the members
    // changed.
    void Fill(int kind);
    // Refills with the filter's kind (all when nothing is chosen) and
    // selects the member around the zero-based caret line again, so a
    // member that a save renamed shows under its new text here and in the
    // properties pane.
    void Refill(int caretLine);
    // Selects the member around the zero-based caret line; in front, the
    // properties pane shows it too.
    void SyncToCaretLine(int caretLine);

    const std::vector<MemberEntry>& Entries() const { return m_presenter.Entries(); }

private:
    int FilterKind() const;

    KindFilterChoice& m_kindFilter;
    MemberListChoice& m_members;
    std::function<void(int)> m_goToLine;
    std::function<bool()> m_inFront;
    MemberListPresenter m_presenter;
};
