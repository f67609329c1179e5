#pragma once

// The document manager of the program. Its own ways to a file (its open
// command, its file history) end where the program's do, so a file that an
// editor already shows comes forward there instead of opening twice. Its
// current view is the one in the main frame's chosen tab (FrontDocument.h),
// so every command, pane and key that asks it works on the document the
// user sees, whatever was opened behind it.

#include <wx/docview.h>

#include <functional>

class wxAuiMDIParentFrame;

class CDocManager final : public wxDocManager {
public:
    // Opens a file in its editor, or brings that editor forward; the
    // document, or nullptr.
    using FileOpener = std::function<wxDocument*(const wxString& path)>;

    explicit CDocManager(FileOpener openFile);

    // A path goes to the program's opener; a new document (no path) is
    // made by the manager as usual.
    wxDocument* CreateDocument(const wxString& path, long flags = 0) override;

    // The view in the frame's chosen tab (nullptr without tabs) while a
    // frame is set; before and after it, the view last activated.
    wxView* GetCurrentView() const override;
    // The frame whose tabs name the current view; nullptr once it goes.
    void SetFrontTabs(wxAuiMDIParentFrame* frame) { m_frame = frame; }

private:
    FileOpener m_openFile;
    wxAuiMDIParentFrame* m_frame = nullptr;
};
