#pragma once

// What the shell asks of an editor's document beyond what the document
// framework offers: a save that tells the user's 取消 apart from a save
// that wrote nothing for another reason. The code editors' documents
// implement it; the shell's save-all stops at the first 取消 and lists the
// files it could not write, and in either case the work that asked for the
// save (a build, a project switch) does not go on.

enum class DocumentSaveResult {
    Saved,     // written, or nothing to write
    Reloaded,  // the file had changed on disk and the user took that text
    NotSaved,  // the write failed or was refused (reported); still modified
    Cancelled, // the user answered 取消; still modified, nothing written
};

class IEditorDocument {
public:
    virtual ~IEditorDocument() = default;
    // Saves a modified document over its own file.
    virtual DocumentSaveResult SaveOverItsFile() = 0;
};
