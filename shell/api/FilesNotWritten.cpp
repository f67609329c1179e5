/*
 * Builds the single failure message for files that could not be written, and sorts each document's
 * save result into a DocumentsSaved record.
 */
#include "shell/api/FilesNotWritten.h"

#include <utility>

std::u16string FilesNotWrittenMessage(const std::vector<FileNotWritten>& files, std::u16string_view notDone)
{
    std::u16string message = u"文件保存失败,";
    message += notDone.empty() ? std::u16string_view(u"请重试") : notDone;
    message += u"!文件路径：";
    for (const FileNotWritten& file : files) {
        message += u'\n';
        // Each file gets its own line: its reason when one was given, otherwise its path. A reason
        // replaces the path rather than being added to it.
        message += file.reason.empty() ? file.path : file.reason;
    }
    return message;
}

bool NoteDocumentSave(DocumentsSaved& saved, std::u16string path, DocumentSaveResult result, std::u16string failure)
{
    switch (result) {
    case DocumentSaveResult::Saved:
        saved.written.push_back(std::move(path));
        break;
    case DocumentSaveResult::NotSaved:
        saved.notWritten.push_back({std::move(path), std::move(failure)});
        break;
    case DocumentSaveResult::ReloadRefused:
        saved.notReloaded.push_back(std::move(path));
        break;
    case DocumentSaveResult::Cancelled:
        saved.cancelled = true;
        // This is the only false return, and it tells the caller to stop saving the remaining
        // documents. A Reloaded result is recorded nowhere.
        return false;
    case DocumentSaveResult::Reloaded:
        break;
    }
    return true;
}
