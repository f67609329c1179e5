#pragma once

// The one way the IDE closes editor documents: the window's close, 关闭,
// the windows dialog, a project switch and a deleted file all come here,
// whatever the document's kind (script, page, style sheet, page script,
// start page). A document with unsaved text is asked about first, as its
// own close asks ("是否保存对 <file> 的修改?"): 是 saves it, 否 drops its
// changes, 取消 or a save that failed stops the close with every document
// open and its text kept. Every question comes before the first document
// closes. Only a document whose file is gone closes without a question.
// UI thread only.

#include <vector>

class wxDocManager;
class wxDocument;

enum class UnsavedChanges {
    AskFirst, // the question above for each modified document
    Discard,  // the file is gone (deleted, or never opened): nothing to ask
};

// Asks about each modified document in order; true when every one was
// saved or dropped. On 取消, or on a failed save, false: the documents
// answered with 否 before get their mark back, so nothing is lost.
bool AskAboutModifiedDocuments(const std::vector<wxDocument*>& documents);

// Closes the documents (their views and tabs go with them), the one in
// front last; false when a question stopped it, and then none was closed.
bool CloseDocuments(wxDocManager& manager, const std::vector<wxDocument*>& documents, UnsavedChanges changes);
