#pragma once

// What the shell asks of an editor's document beyond what the document
// framework offers: a save that tells the user's 取消 apart from a save
// that wrote nothing for another reason. The code editors' documents
// implement it; the shell's save-all stops at the first 取消 and lists the
// files it could not write, and in either case the work that asked for the
// save (a build, a project switch) does not go on.

#include <string>

enum class DocumentSaveResult {
    Saved,     // written, or nothing to write
    Reloaded,  // the file had changed on disk and the user took that text,
               // or it was gone and the user dropped the changes
    NotSaved,  // the write failed or was refused (reported); still modified
    Cancelled, // the user answered 取消; still modified, nothing written
    ReloadRefused, // the user took the text on disk, which the editor
                   // refused to read (its box named the file and why): no
                   // save was asked; still modified, nothing written
};

class IEditorDocument {
public:
    virtual ~IEditorDocument() = default;
    // Saves a modified document over its own file, as part of saving every
    // editor: a failed write shows no box of its own; its message goes to
    // `failure` (empty when it says no more than that the write failed),
    // and the save of every editor shows one box for all such files.
    virtual DocumentSaveResult SaveOverItsFile(std::u16string& failure) = 0;
};
