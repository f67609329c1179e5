#pragma once

// The IDE's command line is one path: the arguments joined by blanks, as
// the whole command-line text would be, with nothing unquoted or split.

#include <string>
#include <string_view>

enum class StartupAction {
    NewStartPage,   // no document: the start page when [StartPage] Show is on
    OpenProject,    // a ".lmvproj" path
    OpenScriptFile, // a ".t" path: the start page, then the file
};

struct StartupRequest {
    StartupAction action = StartupAction::NewStartPage;
    std::u16string path; // the expanded path ("" for a path that does not exist)
};

// argv[1..] joined with single blanks, from UTF-8.
std::u16string JoinCommandLine(int argc, const char* const* argv);

// An empty text asks for the start page. Any other text is expanded to an
// absolute path when it names an existing entry (else to an empty path);
// its end then decides: ".lmvproj" opens the project, ".t" the file (both
// letter case counting); anything else asks for the start page.
StartupRequest InterpretCommandLine(std::u16string_view text);
