#pragma once

// The document manager of the program. Its own ways to a file (its open
// command, its file history) end where the program's do, so a file that an
// editor already shows comes forward there instead of opening twice.

#include <wx/docview.h>

#include <functional>

class CDocManager final : public wxDocManager {
public:
    // Opens a file in its editor, or brings that editor forward; the
    // document, or nullptr.
    using FileOpener = std::function<wxDocument*(const wxString& path)>;

    explicit CDocManager(FileOpener openFile);

    // A path goes to the program's opener; a new document (no path) is
    // made by the manager as usual.
    wxDocument* CreateDocument(const wxString& path, long flags = 0) override;

private:
    FileOpener m_openFile;
};
