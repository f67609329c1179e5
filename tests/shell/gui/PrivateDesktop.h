#pragma once

// A desktop of a window-test program's own, made in its main before the
// toolkit starts. PATH and the desktop's folders (the programs' entries,
// the list of default programs) all name one temporary folder that stays
// for the whole run, so no program of the machine's can be started, only
// those the test program puts there. The desktop's folders are read once,
// here: a test's later XDG_DATA_HOME (the IDE's data folder) is not where
// the desktop's programs are looked for.

#include "support/SupportTestUtil.h"

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace guitest {

// A program of the desktop's: its entry "<name>.desktop", its command line
// (the desktop's codes in it, "%f" for the path it is given) and the kinds
// of files (content types) it is the default program for.
struct DesktopProgram {
    std::string name;
    std::string exec;
    std::vector<std::string> contentTypes;
};

// Writes a shell script that the desktop can start.
inline void WriteProgram(const std::filesystem::path& path, const std::string& script)
{
    supporttest::WriteBytes(path, "#!/bin/sh\n" + script);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

class PrivateDesktop {
public:
    explicit PrivateDesktop(const std::vector<DesktopProgram>& programs = {})
    {
        install(programs);
        for (const char* variable : {"PATH", "XDG_DATA_DIRS", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_CONFIG_HOME"})
            setenv(variable, m_folder.path().c_str(), 1);
        g_get_user_data_dir();
        g_get_system_data_dirs();
        g_get_user_config_dir();
        g_get_system_config_dirs();
    }

    const std::filesystem::path& Folder() const { return m_folder.path(); }

private:
    void install(const std::vector<DesktopProgram>& programs) const
    {
        std::filesystem::create_directory(m_folder / "applications");
        std::string defaults = "[Default Applications]\n";
        for (const DesktopProgram& program : programs) {
            std::string kinds;
            for (const std::string& kind : program.contentTypes) {
                kinds += kind + ";";
                defaults += kind + "=" + program.name + ".desktop\n";
            }
            supporttest::WriteBytes(m_folder / "applications" / (program.name + ".desktop"),
                                    "[Desktop Entry]\nType=Application\nName=" + program.name
                                        + "\nExec=" + program.exec + "\nMimeType=" + kinds + "\n");
        }
        supporttest::WriteBytes(m_folder / "mimeapps.list", defaults);
    }

    supporttest::TemporaryFolder m_folder;
};

} // namespace guitest
