/*
 * Keeps a copy of the open documents' rows and a selection of row indexes into that copy, kept
 * ascending and without duplicates. Every refresh turns the selection into document keys before
 * the rows are replaced and back into indexes afterwards, because the same document can move to
 * another index or leave the list.
 */
#include "shell/core/WindowsDialogPresenter.h"

#include <algorithm>

WindowsDialogPresenter::WindowsDialogPresenter(IOpenDocuments& documents) : m_documents(documents)
{
    Refresh();
}

void WindowsDialogPresenter::Refresh()
{
    // The keys must be taken before m_rows changes, since the selection indexes the old rows.
    const std::vector<std::uintptr_t> kept = SelectedKeys();
    m_rows = m_documents.List();
    SelectKeys(kept);
}

std::u16string WindowsDialogPresenter::RowText(const OpenDocumentRow& row)
{
    return row.modified ? row.title + u"*" : row.title;
}

void WindowsDialogPresenter::Select(const std::vector<std::size_t>& rows)
{
    m_selection.clear();
    for (const std::size_t row : rows) {
        if (row < m_rows.size() && std::find(m_selection.begin(), m_selection.end(), row) == m_selection.end())
            m_selection.push_back(row);
    }
    std::sort(m_selection.begin(), m_selection.end());
}

bool WindowsDialogPresenter::CanSave() const
{
    // False when nothing is selected.
    return std::any_of(m_selection.begin(), m_selection.end(),
                       [this](std::size_t row) { return m_rows[row].modified; });
}

bool WindowsDialogPresenter::ActivateSelected()
{
    if (!CanActivate())
        return false;
    m_documents.Activate(m_rows[m_selection.front()].key);
    return true;
}

void WindowsDialogPresenter::SaveSelected()
{
    for (const std::size_t row : m_selection) {
        if (m_rows[row].modified)
            m_documents.Save(m_rows[row].key);
    }
    Refresh();
}

void WindowsDialogPresenter::CloseSelected()
{
    m_documents.Close(SelectedKeys());
    Refresh();
}

std::vector<std::uintptr_t> WindowsDialogPresenter::SelectedKeys() const
{
    std::vector<std::uintptr_t> keys;
    for (const std::size_t row : m_selection)
        keys.push_back(m_rows[row].key);
    return keys;
}

void WindowsDialogPresenter::SelectKeys(const std::vector<std::uintptr_t>& keys)
{
    m_selection.clear();
    // Walking the rows rather than the keys keeps the new selection in ascending index order.
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (std::find(keys.begin(), keys.end(), m_rows[row].key) != keys.end())
            m_selection.push_back(row);
    }
}
