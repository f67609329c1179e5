#pragma once

// What a document and its editing window keep in step, shared by the script
// view and the web views: the file the editor writes to follows the
// document's name (a file renamed in the project tree is saved under its
// new name), the tab's title shows that name with "*" while modified, and
// a save writes only over the file the editor shows.

#include <wx/string.h>

class CScintillaWnd;
class wxView;

// Points the editor at the document's file and sets the tab's title.
void FollowDocumentName(wxView& view, CScintillaWnd* editor);

// Writes the editor's text over `path`; false, writing nothing, when the
// path is not the file the editor shows or the write fails. The status
// bar's file size follows either way.
bool SaveEditorOverItsFile(CScintillaWnd& editor, const wxString& path);
