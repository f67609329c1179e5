#pragma once

// The output pane: a notebook with its tabs at the bottom holding the
// output list (build, backup and upload messages), the debugger's
// variables list and the find list (rows of a find-references search).
// The output and find lists are CKXListCtrl: one text column without a
// header, rows coloured by their jump mark. A double click on a jump row
// (or "跳至引用") asks the owner to jump; each tab has its context menu.
// UI thread only: workers reach the lists through the shell's bridge.

#include "shell/api/ReferenceHit.h"
#include "shell/core/OutputRows.h"
#include "shell/ui/VarListCtrl.h"

#include <wx/listctrl.h>
#include <wx/panel.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class wxAuiNotebook;

// Keeps a notebook's page-change events from reaching the main frame, whose
// document area would take them for its own tabs' changes.
void KeepTabEventsInside(wxAuiNotebook* notebook);

class CKXListCtrl : public wxListCtrl {
public:
    CKXListCtrl(wxWindow* parent, int id, int columnWidth);

    // Appends a row; a marked row is recorded in the jump-mark table.
    void AddLine(std::u16string_view text, bool mark);
    // Appends a row that remembers the search hit it shows.
    void AddFindRow(const ReferenceHit& hit);
    // Deletes every row and every mark.
    void ClearRows();

    std::size_t RowCount() const { return m_rows.size(); }
    const std::u16string& RowText(std::size_t row) const { return m_rows[row]; }
    std::vector<std::u16string> Rows() const { return m_rows; }
    // The hit behind a find row, when the row has one.
    const ReferenceHit* HitOf(std::size_t row) const;
    // The row's text colour (0xRRGGBB) as drawn.
    uint32_t RowColour(std::size_t row) const;
    // The row under the mouse pointer (the context menu's and the double
    // click's row); nothing when the pointer is over no row.
    std::optional<std::size_t> HotRow() const { return m_hotRow; }
    void SetHotRow(std::optional<std::size_t> row) { m_hotRow = row; }
    std::optional<std::size_t> RowAt(const wxPoint& screenPoint) const;
    std::optional<std::size_t> SelectedRow() const;

private:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;
    void Refill();
    void TrackHotRow(wxMouseEvent& event);

    std::vector<std::u16string> m_rows;
    std::vector<std::optional<ReferenceHit>> m_hits;
    JumpMarkTable m_marks;
    std::optional<std::size_t> m_hotRow;
    mutable wxItemAttr m_attr;
};

class COutputWnd : public wxPanel {
public:
    using JumpHandler = std::function<void(const JumpTarget&)>;

    COutputWnd(wxWindow* parent, JumpHandler jump, std::function<std::u16string()> projectName);

    CKXListCtrl* OutputList() const { return m_output; }
    CKXListCtrl* FindList() const { return m_find; }
    CKXVarListCtrl* VariablesList() const { return m_variables; }
    wxAuiNotebook* Tabs() const { return m_tabs; }

    void AddOutputLine(std::u16string_view text, bool mark) { m_output->AddLine(text, mark); }
    void ClearOutput() { m_output->ClearRows(); }
    void AddFindRow(const ReferenceHit& hit) { m_find->AddFindRow(hit); }
    void ClearFindList() { m_find->ClearRows(); }
    // Empties the find list and puts its tab in front.
    void BeginFindList();
    // Brings the output list's tab ("输出信息") to the front.
    void ShowOutputList();

    // The debugger's variable list: new content (its tab comes to the
    // front), emptied, and the hover text of a variable.
    void ShowVariables(VariableListContent content);
    void ClearVariables();
    std::u16string GetVariableTipText(std::string_view utf8Name) const;

    // The context-menu commands, by id; false when the id is not one of them
    // or is disabled now.
    bool RunMenuCommand(int id);
    bool IsMenuCommandEnabled(int id) const;
    bool IsMenuCommandChecked(int id) const;
    // The double click on a row of a list: a jump row jumps.
    void JumpFromRow(CKXListCtrl& list, std::size_t row);
    // Writes the output list to the file: UTF-16LE with byte-order mark.
    bool SaveOutputTo(const wxString& path);
    // The label of the list in front ("输出信息", "变量查看" or "查找").
    std::u16string ActiveTabLabel() const;

private:
    void OnContextMenu(wxContextMenuEvent& event);
    void CopyRow(const CKXListCtrl& list, std::optional<std::size_t> row);
    void CopyText(std::u16string_view text);
    void SaveOutput();

    wxAuiNotebook* m_tabs = nullptr;
    CKXListCtrl* m_output = nullptr;
    CKXVarListCtrl* m_variables = nullptr;
    CKXListCtrl* m_find = nullptr;
    JumpHandler m_jump;
    std::function<std::u16string()> m_projectName;
};
