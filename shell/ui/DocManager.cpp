#include "shell/ui/DocManager.h"

CDocManager::CDocManager(FileOpener openFile) : m_openFile(std::move(openFile)) {}

wxDocument* CDocManager::CreateDocument(const wxString& path, long flags)
{
    if (path.empty() || (flags & wxDOC_NEW) || !m_openFile)
        return wxDocManager::CreateDocument(path, flags);
    return m_openFile(path);
}
