#pragma once

// The logic of the windows dialog ("窗口"): the list of open documents, and
// what its buttons do with the rows the user selected. Activating needs
// exactly one selected row and ends the dialog; saving and closing act on
// every selected row (a close asks about all of them before the first
// goes). After a save or a close the list is read again, so a
// document that was closed leaves it and a saved one loses its "*"; the
// documents still open stay selected. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

// One open document as the list shows it. `key` names the document for the
// document side; it stays the same while the document is open.
struct OpenDocumentRow {
    std::uintptr_t key = 0;
    std::u16string title;
    std::u16string path;  // empty for a page without a file
    bool modified = false;
};

// What the dialog needs of the open documents.
class IOpenDocuments {
public:
    virtual ~IOpenDocuments() = default;
    virtual std::vector<OpenDocumentRow> List() = 0;
    virtual void Activate(std::uintptr_t key) = 0;
    // False when the document could not be saved.
    virtual bool Save(std::uintptr_t key) = 0;
    // Closes the documents together: every question comes first, so 取消
    // at any of them keeps them all open. False when they stay open.
    virtual bool Close(const std::vector<std::uintptr_t>& keys) = 0;
};

class WindowsDialogPresenter {
public:
    explicit WindowsDialogPresenter(IOpenDocuments& documents);

    // Reads the list again; the selection keeps the rows still there.
    void Refresh();
    const std::vector<OpenDocumentRow>& Rows() const { return m_rows; }
    // The text of a row: its title, with "*" while modified.
    static std::u16string RowText(const OpenDocumentRow& row);

    // Row indexes into Rows(); out-of-range ones are ignored.
    void Select(const std::vector<std::size_t>& rows);
    const std::vector<std::size_t>& Selection() const { return m_selection; }

    bool CanActivate() const { return m_selection.size() == 1; }
    bool CanSave() const;
    bool CanClose() const { return !m_selection.empty(); }

    // Activates the one selected document; true when the dialog ends.
    bool ActivateSelected();
    // Saves the selected documents that are modified.
    void SaveSelected();
    // Closes the selected documents as one close: 取消 at the question
    // about any of them keeps every one open (and selected).
    void CloseSelected();

private:
    std::vector<std::uintptr_t> SelectedKeys() const;
    void SelectKeys(const std::vector<std::uintptr_t>& keys);

    IOpenDocuments& m_documents;
    std::vector<OpenDocumentRow> m_rows;
    std::vector<std::size_t> m_selection;
};
