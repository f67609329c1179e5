/*
 * Registers the program's file types for the current user by writing a shared-mime-info package
 * and a desktop entry under the XDG data folder. Register builds both texts, writes each one only
 * when its content differs, and reports whether both are in place and whether either changed. Only
 * after a change does it run the desktop's cache tools, with their output discarded. The Exec line
 * quotes the program path by the desktop-entry rules.
 */
#include "platform/desktop/FileTypeRegistration.h"

#include "platform/profile/ProfileStore.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

// The spawned tools inherit this process's environment.
extern char** environ;

namespace platform {

namespace {

std::string readWholeFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return {};
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// Writes the file when its content differs; false when it cannot.
bool writeIfDifferent(const std::filesystem::path& file, const std::string& text, bool& changed)
{
    std::error_code error;
    // A file with identical content counts as written and leaves changed untouched.
    if (std::filesystem::exists(file, error) && readWholeFile(file) == text)
        return true;
    std::filesystem::create_directories(file.parent_path(), error);
    // Atomic replacement keeps a reader from seeing a half-written entry.
    if (error || !ProfileStore::ReplaceFileAtomically(file, text))
        return false;
    // changed is only ever set to true here, so callers must start it at false.
    changed = true;
    return true;
}

// Runs a tool found on PATH with an argument vector (no shell) and waits
// for it; a missing tool is not an error.
void runTool(const std::string& tool, const std::string& argument)
{
    // posix_spawnp takes non-const char pointers, but it does not modify the strings.
    std::vector<char*> argv{const_cast<char*>(tool.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    pid_t child = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tools' stdout and stderr go to /dev/null so they print nothing to the program's
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A tool missing from PATH makes posix_spawnp fail, and nothing is waited for. The exit status
    // is not checked.
    if (::posix_spawnp(&child, tool.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace

std::filesystem::path FileTypeRegistration::DataFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Same rule as for the config folder: a relative XDG_DATA_HOME is ignored.
    if (dataHome && *dataHome == '/')
        return dataHome;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share";
}

std::string FileTypeRegistration::QuoteExecArgument(const std::string& argument)
{
    // Inside the quotes '"', '`', '$' and '\' take a backslash, and '%' is
    // doubled because it starts a field code; then the desktop entry's
    // string rules double every backslash of the result.
    std::string execQuoted = "\"";
    // For example, /opt/a$b gives "/opt/a\$b" after this pass, and 50% gives "50%%".
    for (const char character : argument) {
        if (character == '"' || character == '`' || character == '$' || character == '\\')
            execQuoted += '\\';
        if (character == '%')
            execQuoted += '%';
        execQuoted += character;
    }
    execQuoted += '"';
    std::string quoted;
    // This second pass doubles each backslash from the first, so /opt/a$b appears in the file as
    // "/opt/a\\$b".
    for (const char character : execQuoted) {
        if (character == '\\')
            quoted += '\\';
        quoted += character;
    }
    return quoted;
}

std::string FileTypeRegistration::DesktopEntryText(const std::filesystem::path& programPath)
{
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Lumivaret\n"
                       "Comment=Lumivaret\xE5\xBC\x80\xE5\x8F\x91\xE5\xB7\xA5\xE5\x85\xB7\n" // 开发工具
                       "Exec=";
    text += QuoteExecArgument(programPath.string());
    // %f lets the launcher pass one chosen file as the program's argument.
    text += " %f\n";
    const std::filesystem::path icon = programPath.parent_path() / "ico" / "lmvproj.png";
    std::error_code error;
    // The Icon line is written only when ico/lmvproj.png sits beside the program.
    if (std::filesystem::exists(icon, error))
        text += "Icon=" + icon.string() + "\n";
    text += "Terminal=false\n"
            "Categories=Development;IDE;\n"
            "MimeType=";
    // The two types are listed with ';' separators and a trailing ';', as the desktop-entry list
    // format expects.
    text += kProjectMimeType;
    text += ';';
    text += kScriptMimeType;
    text += ";\n";
    return text;
}

std::string FileTypeRegistration::MimePackageText()
{
    // Declaring each type a subclass of XML or plain text lets applications that handle the parent
    // type also accept these files.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"";
    text += kProjectMimeType;
    text += "\">\n"
            "    <comment>Lumivaret\xE9\xA1\xB9\xE7\x9B\xAE\xE6\x96\x87\xE4\xBB\xB6</comment>\n" // 项目文件
            "    <sub-class-of type=\"application/xml\"/>\n"
            "    <glob pattern=\"*.lmvproj\"/>\n"
            "  </mime-type>\n"
            "  <mime-type type=\"";
    text += kScriptMimeType;
    text += "\">\n"
            "    <comment>t\xE6\x96\x87\xE4\xBB\xB6</comment>\n" // t文件
            "    <sub-class-of type=\"text/plain\"/>\n"
            "    <glob pattern=\"*.t\"/>\n"
            "  </mime-type>\n"
            "</mime-info>\n";
    return text;
}

FileTypeRegistrationResult FileTypeRegistration::Register(const std::filesystem::path& programPath,
                                                          const std::filesystem::path& dataFolder)
{
    FileTypeRegistrationResult result;
    const std::filesystem::path mimeFolder = dataFolder / "mime";
    const std::filesystem::path applicationsFolder = dataFolder / "applications";
    // Both files are attempted even when the first write fails, because the two calls are not
    // chained.
    const bool mimeWritten
        = writeIfDifferent(mimeFolder / "packages" / "lumivaret.xml", MimePackageText(), result.changed);
    bool entryChanged = false;
    const bool entryWritten = writeIfDifferent(applicationsFolder / "lumivaret.desktop",
                                               DesktopEntryText(programPath), entryChanged);
    result.written = mimeWritten && entryWritten;
    result.changed = result.changed || entryChanged;
    // The caches are refreshed only after a rewrite, so repeated registrations with unchanged
    // content spawn no tools.
    if (result.changed) {
        runTool("update-mime-database", mimeFolder.string());
        runTool("update-desktop-database", applicationsFolder.string());
    }
    return result;
}

} // namespace platform
