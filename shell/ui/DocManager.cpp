/*
 * Sends the opening of a named file to the program's opener, and answers the current view from the
 * front tab, falling back to the base manager otherwise.
 */
#include "shell/ui/DocManager.h"

#include "shell/ui/FrontDocument.h"

CDocManager::CDocManager(FileOpener openFile) : m_openFile(std::move(openFile)) {}

wxDocument* CDocManager::CreateDocument(const wxString& path, long flags)
{
    if (path.empty() || (flags & wxDOC_NEW) || !m_openFile)
        return wxDocManager::CreateDocument(path, flags);
    return m_openFile(path);
}

wxView* CDocManager::GetCurrentView() const
{
    return m_frame ? FrontView(*m_frame) : wxDocManager::GetCurrentView();
}
