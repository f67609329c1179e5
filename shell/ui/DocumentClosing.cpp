#include "shell/ui/DocumentClosing.h"

#include "support/wx/HeldDrawing.h"

#include <wx/app.h>
#include <wx/docview.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

std::optional<std::filesystem::file_time_type> lastWriteOf(const wxString& path)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(std::filesystem::path(path.utf8_string()), error);
    return error ? std::nullopt : std::optional(written);
}

} // namespace

bool AskAboutModifiedDocuments(const std::vector<wxDocument*>& documents)
{
    // A document answered with 否 loses its mark; when a later one is
    // cancelled it stays open, so it gets its mark back. A document that
    // was saved has a newer file.
    std::vector<wxDocument*> discarded;
    for (wxDocument* document : documents) {
        if (!document->IsModified())
            continue;
        const auto writtenBefore = lastWriteOf(document->GetFilename());
        // The document's own question (its OnSaveModified), in the IDE's
        // words for every editor kind.
        if (!document->OnSaveModified() || document->IsModified()) {
            for (wxDocument* kept : discarded)
                kept->Modify(true);
            return false;
        }
        if (lastWriteOf(document->GetFilename()) == writtenBefore)
            discarded.push_back(document);
    }
    return true;
}

bool CloseDocuments(wxDocManager& manager, const std::vector<wxDocument*>& documents, UnsavedChanges changes)
{
    if (changes == UnsavedChanges::AskFirst && !AskAboutModifiedDocuments(documents))
        return false;
    // The document in front closes last, and the window draws once at the
    // end, showing what it showed until then: a tab in front that closes
    // brings the next one forward, which is activated and drawn, and
    // closing 200 tabs so took seconds.
    std::vector<wxDocument*> behindFirst(documents);
    std::stable_partition(behindFirst.begin(), behindFirst.end(),
                          [front = manager.GetCurrentDocument()](const wxDocument* document) { return document != front; });
    std::optional<HeldDrawing> drawnOnce;
    if (wxWindow* window = wxTheApp ? wxTheApp->GetTopWindow() : nullptr; window && behindFirst.size() > 1)
        drawnOnce.emplace(window);
    for (wxDocument* document : behindFirst) {
        // A document closed by an earlier one's close is gone already.
        const wxDocVector open = manager.GetDocumentsVector();
        if (std::find(open.begin(), open.end(), document) == open.end())
            continue;
        // Asked about above, or its file is gone: nothing is asked again.
        document->Modify(false);
        manager.CloseDocument(document, true);
    }
    return true;
}
