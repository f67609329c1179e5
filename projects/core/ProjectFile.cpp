#include "projects/core/ProjectFile.h"

#include "projects/core/ProjectLayout.h"

#include "support/text/PathHelpers.h"
#include "support/text/WholeFileWrite.h"
#include "support/xml/TextConverter.h"
#include "support/xml/XmlDocument.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using namespace projectlayout;

namespace {

constexpr std::u16string_view kBlanks = u" \t\r\n";
constexpr std::u16string_view kAutoBackupMark = u"_autobak_";
constexpr std::size_t kAutoBackupStampDigits = 14;

std::u16string trimBlanks(std::u16string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::u16string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return std::u16string(text.substr(first, last - first + 1));
}

// "<base>_autobak_" followed by exactly 14 digits: the time stamp.
bool isAutomaticBackupOf(std::u16string_view folderName, std::u16string_view baseName)
{
    const std::size_t prefix = baseName.size() + kAutoBackupMark.size();
    if (folderName.size() != prefix + kAutoBackupStampDigits)
        return false;
    if (folderName.substr(0, baseName.size()) != baseName ||
        folderName.substr(baseName.size(), kAutoBackupMark.size()) != kAutoBackupMark)
        return false;
    const std::u16string_view stamp = folderName.substr(prefix);
    return std::all_of(stamp.begin(), stamp.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// The text with the encoding named by its XML declaration (if any) set to
// UTF-8.
std::u16string declaringUtf8(std::u16string text)
{
    if (!text.starts_with(u"<?xml"))
        return text;
    const std::size_t end = text.find(u"?>");
    const std::size_t name = text.find(u"encoding", 5);
    if (end == std::u16string::npos || name == std::u16string::npos || name > end)
        return text;
    std::size_t at = name + 8;
    while (at < end && (text[at] == u' ' || text[at] == u'\t' || text[at] == u'\r' || text[at] == u'\n' || text[at] == u'='))
        ++at;
    if (at >= end || (text[at] != u'\'' && text[at] != u'"'))
        return text;
    const std::size_t close = text.find(text[at], at + 1);
    if (close == std::u16string::npos || close > end)
        return text;
    text.replace(at + 1, close - at - 1, u"UTF-8");
    return text;
}

// The folder that holds the project file (the project folder, its last
// component no link) and the file's name in it: the file is read and
// replaced through that descriptor, so a link at the file's name, or a
// project folder swapped for one, never carries a read or a write elsewhere.
support::FolderHandle folderOfFile(const std::u16string& path, std::string& name)
{
    const fs::path file = ToFileSystemPath(path);
    name = file.filename().string();
    return support::FolderHandle::Open(file.has_parent_path() ? file.parent_path() : fs::path("."));
}

bool isRegularFileAt(const support::FolderHandle& folder, const std::string& name)
{
    struct stat status {};
    return folder.Valid() && ::fstatat(folder.Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status.st_mode);
}

bool loadDocument(CXmlDocument& document, const std::u16string& path)
{
    std::string name;
    const support::FolderHandle folder = folderOfFile(path, name);
    return document.LoadFileAt(folder, name);
}

} // namespace

ProjectFile::ProjectFile(CurrentProject& project, IProjectPrompts& prompts,
                         std::function<std::u16string()> autoBackupRoot)
    : m_project(project), m_prompts(prompts), m_autoBackupRoot(std::move(autoBackupRoot))
{
}

bool ProjectFile::CreateProjectFile()
{
    return writeFreshDocument(m_project.ProjectFile(), {}, {}, {});
}

bool ProjectFile::writeFreshDocument(const std::u16string& path, std::u16string_view enterFile,
                                     std::u16string_view language, std::u16string_view version)
{
    CXmlDocument document;
    document.SetDocText(kProjectFileDeclaration);
    document.AddElement(u"Project");
    document.AddElement(kProjInfo, {}, CXmlDocument::kAddAsChild);
    document.IntoElement();
    document.AddElement(kEnterFile, enterFile, CXmlDocument::kAddAsChild);
    document.AddElement(kLanguage, language, CXmlDocument::kAddAsChild);
    document.AddElement(kVersion, version, CXmlDocument::kAddAsChild);
    document.AddElement(kExeIco, {}, CXmlDocument::kAddAsChild);
    document.OutOfElement();
    return saveDocument(document, path);
}

bool ProjectFile::saveDocument(CXmlDocument& document, const std::u16string& path)
{
    // A project file is always written as UTF-8 without a byte-order mark,
    // its declaration saying so: a file that came with another mark or
    // declared encoding must still read back the same after a write.
    std::string bytes;
    TextConverter(u"UTF-8").FromUtf16(declaringUtf8(document.GetDocText()), &bytes);
    return saveBytes(path, bytes);
}

bool ProjectFile::saveBytes(const std::u16string& path, std::string_view bytes)
{
    // A link or a special file in the project file's place is left as it
    // is. The new file is renamed onto the entry itself, so even a link
    // that appears there after this check is replaced, never written
    // through.
    if (path.empty())
        return false;
    std::string name;
    const support::FolderHandle folder = folderOfFile(path, name);
    struct stat status {};
    if (!folder.Valid() ||
        (::fstatat(folder.Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(status.st_mode)))
        return false;
    return support::ReplaceFileWholeAt(folder, name, [bytes](int descriptor) {
        return support::WriteAllBytes(descriptor, bytes.data(), bytes.size());
    });
}

bool ProjectFile::loadWithRepair(CXmlDocument& document, const std::u16string& path)
{
    // Not damaged but not the project's own file: nothing to read or repair.
    if (IsLinkOrSpecialFile(path))
        return false;
    if (loadDocument(document, path))
        return true;
    if (!m_prompts.AskYesNo(kDamagedProjectFilePrompt))
        return false;
    RepairProjectFile();
    if (loadDocument(document, path))
        return true;
    m_prompts.ShowMessage(kRepairFailedMessage);
    return false;
}

bool ProjectFile::WriteProjectValue(std::u16string_view section, std::u16string_view key,
                                    std::u16string_view value)
{
    const std::u16string path = m_project.ProjectFile();
    CXmlDocument document;
    if (!loadWithRepair(document, path))
        return false;
    if (document.FindChildElement(section)) {
        document.IntoElement();
        if (document.FindChildElement(key))
            document.SetElementData(document.GetChildPosition(), value);
        else
            document.AddElement(key, value, CXmlDocument::kAddAsChild);
    } else {
        document.AddElement(section, {}, CXmlDocument::kAddAsChild);
        document.IntoElement();
        document.AddElement(key, value, CXmlDocument::kAddAsChild);
    }
    return saveDocument(document, path);
}

std::u16string ProjectFile::ReadProjectValue(std::u16string_view section, std::u16string_view key)
{
    std::u16string result;
    CXmlDocument document;
    if (!loadWithRepair(document, m_project.ProjectFile()))
        return result;
    if (!document.FindChildElement(section))
        return result;
    document.IntoElement();
    if (document.FindChildElement(key))
        result = document.GetData();
    document.OutOfElement();
    return result;
}

bool ProjectFile::SetProjectValue(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    const std::u16string path = trimBlanks(m_project.ProjectFile());
    m_project.SetProjectFile(path);
    if (path.empty())
        return false;
    WriteProjectValue(section, key, value);
    return true;
}

std::u16string ProjectFile::newestAutomaticBackup(std::u16string_view baseName, std::u16string_view fileName) const
{
    const std::u16string root = m_autoBackupRoot ? m_autoBackupRoot() : std::u16string();
    if (root.empty() || baseName.empty())
        return {};
    std::vector<std::u16string> candidates;
    std::error_code error;
    for (fs::directory_iterator it(ToFileSystemPath(root), error), end; !error && it != end; it.increment(error)) {
        if (!it->is_directory(error))
            continue;
        const std::u16string name = FromFileSystemPath(it->path().filename());
        if (isAutomaticBackupOf(name, baseName))
            candidates.push_back(name);
    }
    // The 14 digits are a time stamp: the greatest is the newest. A backup
    // without the project file cannot repair anything.
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    for (const std::u16string& name : candidates) {
        const std::u16string file = Join(Join(root, name), fileName);
        std::string fileInBackup;
        const support::FolderHandle folder =
            support::OpenFolderHolding(ToFileSystemPath(root), ToFileSystemPath(file), fileInBackup);
        if (isRegularFileAt(folder, fileInBackup))
            return file;
    }
    return {};
}

void ProjectFile::RepairProjectFile()
{
    const std::u16string path = m_project.ProjectFile();
    const std::u16string fileName(FileNameOf(path));
    const std::size_t dot = fileName.rfind(u'.');
    const std::u16string baseName = dot == std::u16string::npos ? fileName : fileName.substr(0, dot);

    const std::u16string backupCopy = newestAutomaticBackup(baseName, fileName);
    if (!backupCopy.empty()) {
        // Whatever the copy's outcome, the caller's second load decides.
        // A backup holds the project's links as links: its copy is read
        // only when it is a regular file in a real folder of the backups.
        std::string bytes;
        std::string fileInBackup;
        const std::u16string root = m_autoBackupRoot ? m_autoBackupRoot() : std::u16string();
        const support::FolderHandle folder =
            support::OpenFolderHolding(ToFileSystemPath(root), ToFileSystemPath(backupCopy), fileInBackup);
        if (support::ReadRegularFileAt(folder, fileInBackup, bytes) == support::FileReadOutcome::Read)
            saveBytes(path, bytes);
        return;
    }
    writeFreshDocument(path, baseName + std::u16string(kSourceExtension), u"0", u"1.0");
}
