#pragma once

// User-level desktop registration of the program's two file types, the
// project file ".lmvproj" and the script source ".t": a MIME package under
// $XDG_DATA_HOME/mime/packages and a desktop entry under
// $XDG_DATA_HOME/applications that opens such files with the program.
// Only the program's own files are written; other programs' entries and
// the user's default-application choices are left alone.

#include <filesystem>
#include <string>

namespace platform {

struct FileTypeRegistrationResult {
    bool written = false;  // both files hold the current registration
    bool changed = false;  // at least one of them had to be rewritten
};

class FileTypeRegistration {
public:
    static constexpr const char* kProjectMimeType = "application/x-lumivaret-project";
    static constexpr const char* kScriptMimeType = "text/x-lumivaret-script";

    // $XDG_DATA_HOME, else ~/.local/share.
    static std::filesystem::path DataFolder();

    // Writes the MIME package and the desktop entry for the program at
    // programPath into dataFolder; a file whose content is already right is
    // not touched. When something changed, the desktop's MIME and
    // desktop-entry caches are refreshed with update-mime-database and
    // update-desktop-database where those tools exist.
    static FileTypeRegistrationResult Register(const std::filesystem::path& programPath,
                                               const std::filesystem::path& dataFolder);

    // The desktop entry's text and the MIME package's text (tests).
    static std::string DesktopEntryText(const std::filesystem::path& programPath);
    static std::string MimePackageText();
    // The Exec line's quoting of a program path (desktop entry rules).
    static std::string QuoteExecArgument(const std::string& argument);
};

} // namespace platform
