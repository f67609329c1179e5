#pragma once

// What a document and its editing window keep in step, shared by the script
// view and the web views: the file the editor writes to follows the
// document's name (a file renamed in the project tree is saved under its
// new name), the tab's title shows that name with "*" while modified, and
// a save writes only over the file the editor shows and never over what
// another program wrote there unasked, closing a modified
// document asks whether to save it, in the IDE's words, and an activated
// view of a ".t" file shows that file in the properties pane.

#include "shell/api/EditorDocument.h"

#include <wx/string.h>

class CScintillaWnd;
class wxDocument;
class wxView;

// Points the editor at the document's file and sets the tab's title.
void FollowDocumentName(wxView& view, CScintillaWnd* editor);

// When the document's path ends in ".t" (any letter case; a web file gets
// such a name only by a rename), the properties pane shows the file: its
// name and its path as they are. Other files leave the pane as it is.
void ShowScriptFileProperties(const wxView& view);

// True when the view is the document in front: the one in the main
// frame's chosen tab, which the document manager names current.
bool IsDocumentInFront(const wxView& view);

// Writes the editor's text over `path`, the file the editor shows; any
// other path writes nothing (NotSaved), and so does a failed write. When
// another program changed the file since the editor read or wrote it, the
// user is asked first (ChangedFileSave.h): 是 writes; 否 reads the file
// again through the document's OnOpenDocument, the one way an open
// document reads its file again (Reloaded; ReloadRefused when the editor
// refuses the file: its box named the file and why, the editor keeps its
// text and stays modified, and no save failure is claimed, none having
// been asked for); 取消 writes nothing
// (Cancelled). A file another program deleted or renamed is asked about
// too: 是 writes the text at its place again, 否 drops the editor's
// changes (Reloaded: nothing is left to save), 取消 writes nothing. The
// status bar's file size follows in every case. With `failure`, a failed
// write's message goes there (ScintillaWnd.h) instead of a box.
DocumentSaveResult SaveEditorOverItsFile(wxDocument& document, CScintillaWnd& editor, const wxString& path,
                                         std::string* failure = nullptr);

// Asked before a modified document closes (its tab or the main window):
// "是否保存对 <name> 的修改?" with 是, 否 and 取消. True when the document may
// close: 是 saved it, or 否 dropped its changes; false for 取消 and for a
// save that failed, so the document stays open with its changes. An
// unmodified document closes without a question.
bool AskToSaveChanges(wxDocument& document);

// After the editor has read its file (again, as a restore over the open
// project makes it): when the view is the active one, the status bar's
// file size shows the length just read.
void ShowLoadedFileSize(const wxView& view, const CScintillaWnd& editor);
