#pragma once

// The build paths the user chose on this machine (the properties pane, the
// options dialog), kept in the user's own settings beside the project's
// path, never in the project file: a build path that arrives inside a
// project file was chosen by whoever wrote the file. The per-user config
// store's key "Build Paths" holds the pairs "Project<n>" (a project file's
// path) and "BuildPath<n>" (the folder chosen for it), numbered from 1.

#include <string>
#include <string_view>

// True when folder is the build path the user chose for the project file.
bool IsChosenBuildPath(std::u16string_view projectFile, std::u16string_view folder);

// Remembers folder as the project file's chosen build path, in place of
// the one chosen before; false when the store cannot be written or there
// is no project file.
bool RememberChosenBuildPath(std::u16string_view projectFile, std::u16string_view folder);
