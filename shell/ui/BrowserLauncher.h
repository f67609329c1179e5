#pragma once

// The doors through which the shell hands things to the desktop's
// programs, each saying in the status bar when no program took them (the
// toolkit's own box never shows):
// - a web address to the browser, through the program's one door for them
//   (support/wx/DesktopBrowser.h): "无法打开网页 <address>" when no browser
//   takes it, also when the opener started for it ends with a failure.
// - a folder to the file manager (IShell::OpenFolderInFileManager: "打开"
//   of the build folder, the project tree's "打开源文件目录" and its other
//   folders): the desktop's default program for folders, found as the
//   desktop's other programs find it (its list of default programs, then
//   the programs' entries), started at once on the folder it was given.
//   It is chosen for folders, not for what is at the path when it starts:
//   the caller has checked the path, and whoever can write beside it could
//   put a file or a link there meanwhile, which a program for files would
//   then be given. "无法打开文件夹 <folder>" when there is none or it
//   cannot be started.

#include <wx/string.h>

// From now on the status bar says "无法打开网页 <address>" of every web
// address no browser took.
void SayWhenNoBrowserTakesAWebAddress();
// True when a file manager was started on the folder.
bool OpenInFileManager(const wxString& folder);
