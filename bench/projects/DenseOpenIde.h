#pragma once

// The dense-project benchmark's run in the real IDE: the program with every
// feature wired in, started with the project on its command line.

#include <filesystem>

// The child's run: starts the IDE on the project folder's "Pj.lmvproj",
// waits until every file is outlined, prints one line
// "figures <window s> <longest busy s> <outlined s> <output rows>" and ends
// the IDE; non-zero when there is no display or the IDE did not start.
int OpenInIdeOnce(int argc, char** argv, const std::filesystem::path& projectFolder);
