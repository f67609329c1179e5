#pragma once

// The project file (".lmvproj"), read and written one value at a time: each
// call loads the whole file at CurrentProject's ProjectFile, reads or
// changes one element of a section and, for a write, saves it again
// (written beside the file and renamed over it, so a failed save leaves
// the old file whole). The file is written as UTF-8 without a byte-order
// mark (a file read in another encoding is written back in UTF-8, its
// declaration saying so); a new one starts with the declaration line and
// CR LF. Values are escaped.
//
// A file that cannot be loaded (unreadable, or not one well-formed root
// element) brings the prompt "项目管理文件(.lmvproj)损坏，自动修复点击是，否则点击否！".
// Yes repairs it (RepairProjectFile) and loads again; when that fails too,
// "自动修复失败，请手动处理！" is shown. A read then gives an empty text and a
// write changes nothing.
//
// The project file comes with downloaded projects: a link in its place may
// point anywhere. A project file that is not a regular file (a symbolic
// link, whatever it points to, a folder, a pipe or a device) is never read,
// repaired or written: a read gives an empty text without the prompt and a
// write changes nothing. Opening refuses such a file with its own message.
// A save replaces the entry it names and never writes through a link that
// appears there.

#include "projects/core/CurrentProject.h"
#include "projects/core/ProjectPrompts.h"

#include <functional>
#include <string>
#include <string_view>

class CXmlDocument;

inline constexpr std::u16string_view kProjectFileDeclaration =
    u"<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\r\n";
inline constexpr std::u16string_view kDamagedProjectFilePrompt =
    u"项目管理文件(.lmvproj)损坏，自动修复点击是，否则点击否！";
inline constexpr std::u16string_view kRepairFailedMessage =
    u"自动修复失败，请手动处理！";

class ProjectFile {
public:
    // autoBackupRoot gives the folder holding the automatic backups
    // ("<program folder>/autobak/Lumivaret"), asked at each repair.
    ProjectFile(CurrentProject& project, IProjectPrompts& prompts, std::function<std::u16string()> autoBackupRoot);

    // A new file with ProjInfo holding the empty keys EnterFile, Language,
    // Version and ExeIco; false when it could not be saved.
    bool CreateProjectFile();
    // Sets the key's text, adding the section or the key when missing; false
    // when the file could not be loaded or saved (nothing changed then).
    bool WriteProjectValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    // The key's text; empty when the section, the key or the file is missing.
    std::u16string ReadProjectValue(std::u16string_view section, std::u16string_view key);
    // Trims blanks from both ends of the stored ProjectFile; false, nothing
    // written, when it is then empty; otherwise writes the value, true.
    bool SetProjectValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    // Replaces a damaged file by the newest automatic backup's copy, found
    // in the backup root's sub-folders named "<name>_autobak_" and 14 digits
    // (the newest one that holds the file);
    // without one, by a new file holding EnterFile "<name>.t", Language "0",
    // Version "1.0" and ExeIco.
    void RepairProjectFile();

private:
    bool loadWithRepair(CXmlDocument& document, const std::u16string& path);
    static bool saveDocument(CXmlDocument& document, const std::u16string& path);
    static bool saveBytes(const std::u16string& path, std::string_view bytes);
    static bool writeFreshDocument(const std::u16string& path, std::u16string_view enterFile,
                                   std::u16string_view language, std::u16string_view version);
    // The project file inside the newest backup of the project that holds
    // one; empty when there is none.
    std::u16string newestAutomaticBackup(std::u16string_view baseName, std::u16string_view fileName) const;

    CurrentProject& m_project;
    IProjectPrompts& m_prompts;
    std::function<std::u16string()> m_autoBackupRoot;
};
