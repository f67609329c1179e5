/*
 * Opens and reads project files and folders so that no link or special file is read by surprise. A
 * user file is stat'ed and opened only when it is regular. Content below a project root is reached
 * through folder descriptors, with errno carrying the cause of each failure. The refusal helpers
 * turn an errno or an entry kind into the wording a row shows, and ShownName escapes undecodable
 * name bytes.
 */
#include "support/text/ProjectReader.h"

#include "support/text/FileErrorCause.h"

#include "support/text/Utf8Codec.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace support {

namespace {

// The folder holding file below root; errno EXDEV when file is not below root.
FolderHandle holdingFolder(const fs::path& root, const fs::path& file, std::string& name)
{
    // An empty root, or a file not below it, is refused with EXDEV, so a caller can tell it from a
    // missing file.
    if (root.empty() || PathBelow(file, root).empty()) {
        errno = EXDEV;
        return FolderHandle();
    }
    // errno is cleared first so that a failure which sets none is caught and given EINVAL; an
    // invalid handle then always comes with a nonzero errno.
    errno = 0;
    FolderHandle folder = OpenFolderHolding(root, file, name);
    if (!folder.Valid() && errno == 0)
        errno = EINVAL;
    return folder;
}

} // namespace

// The links on the way and at the name are the user's, but only a regular
// file is opened (its kind looked at first, as OpenRegularFileAt does) and
// a pipe is never waited on.
int OpenUserFile(const fs::path& file)
{
    struct stat looked {};
    if (::stat(file.c_str(), &looked) != 0)
        return -1;
    if (!S_ISREG(looked.st_mode)) {
        // A folder gets EISDIR and every other non-regular kind gets ENODEV, before anything is
        // opened.
        errno = S_ISDIR(looked.st_mode) ? EISDIR : ENODEV;
        return -1;
    }
    // O_NONBLOCK keeps the open from waiting should the entry have become a pipe after the stat.
    // The identity from that stat goes to KeepRegularFile along with the new descriptor.
    return KeepRegularFile(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), IdentityOf(looked));
}

FileReadOutcome ReadUserFile(const fs::path& file, std::string& bytes, std::size_t limit)
{
    return ReadOpenedFile(OpenUserFile(file), bytes, limit);
}

int OpenContentFile(const fs::path& root, const fs::path& file)
{
    std::string name;
    const FolderHandle folder = holdingFolder(root, file, name);
    if (!folder.Valid())
        return -1;
    return OpenRegularFileAt(folder, name);
}

fs::path FolderNotEntered(const fs::path& root, const fs::path& file, int& error)
{
    const fs::path below = PathBelow(file, root);
    if (root.empty() || below.empty())
        return {};
    FolderHandle folder = FolderHandle::Open(root);
    fs::path reached = root;
    // Each folder is opened from its parent's descriptor, and reached grows one component per
    // attempt, so on a failure it names the folder that did not open.
    for (const fs::path& component : below.parent_path()) {
        if (!folder.Valid())
            break;
        reached /= component;
        folder = folder.OpenChild(component.string());
    }
    // Every folder on the way opened: an empty path says no folder is at fault.
    if (folder.Valid())
        return {};
    // The folder that did not open is the last one reached.
    error = errno;
    return reached;
}

FileReadOutcome ReadContentFile(const fs::path& root, const fs::path& file, std::string& bytes, std::size_t limit)
{
    return ReadOpenedFile(OpenContentFile(root, file), bytes, limit);
}

FolderHandle OpenContentFolder(const fs::path& root, const fs::path& folder)
{
    if (root.empty()) {
        errno = EXDEV;
        return FolderHandle();
    }
    const fs::path below = PathBelow(folder, root);
    if (below.empty()) {
        // The root itself, written as it was or with a trailing separator.
        if (PathBelow(folder / "x", root) == fs::path("x"))
            return FolderHandle::Open(root);
        errno = EXDEV;
        return FolderHandle();
    }
    return FolderHandle::Open(root).OpenBelow(below);
}

bool ListContentFolder(const fs::path& root, const fs::path& folder, std::vector<FolderEntry>& entries)
{
    entries.clear();
    const FolderHandle handle = OpenContentFolder(root, folder);
    if (!ListFolderAt(handle, entries))
        return false;
    for (FolderEntry& entry : entries) {
        // A name whose bytes would not survive conversion is re-marked, so that EntryRefusal
        // answers it with EILSEQ.
        if (!NameKeepsItsBytes(entry.name))
            entry.kind = EntryKind::UnconvertibleName;
    }
    return true;
}

int EntryRefusal(const FolderEntry& entry)
{
    switch (entry.kind) {
    case EntryKind::File:
        return entry.size > kLargestContentFile ? EFBIG : 0;
    case EntryKind::Folder:
        return 0;
    case EntryKind::Link:
        return ELOOP;
    case EntryKind::Other:
        return ENODEV;
    case EntryKind::UnconvertibleName:
        return EILSEQ;
    }
    return ENODEV;
}

std::u16string ContentRefusalText(int error)
{
    switch (error) {
    case ENOENT:
        return u"不存在";
    case ELOOP:
        return u"是链接，未读取";
    case EISDIR:
        return u"是文件夹";
    case ENODEV:
    case ENXIO:
        return u"不是普通文件（管道或设备），未读取";
    case EXDEV:
        return u"不在项目文件夹中，未读取";
    case ENOTDIR:
        return u"路径中有不是文件夹的项";
    case EFBIG:
        return u"文件太大";
    case EILSEQ:
        return u"文件名不是 UTF-8 文本，未读取";
    case ENOMEM:
        return u"内存不足";
    default:
        // The cause in the words every file row uses ("没有权限", ...).
        return FileErrorCause(error);
    }
}

std::u16string EntryRefusalText(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Link: return ContentRefusalText(ELOOP);
    case EntryKind::Folder: return ContentRefusalText(EISDIR);
    case EntryKind::UnconvertibleName: return ContentRefusalText(EILSEQ);
    case EntryKind::File:
    case EntryKind::Other: break;
    }
    return ContentRefusalText(ENODEV);
}

std::u16string ShownName(std::string_view bytes)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::u16string shown;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        // The length comes from the lead byte alone. A sequence cut short or not keeping its bytes
        // is shown as its lead byte in hex, and the scan moves on by one byte. For example, a
        // final 0xff asks for four bytes, finds fewer, and shows as \xff.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
        const std::string_view character = bytes.substr(at, length);
        if (character.size() == length && NameKeepsItsBytes(character)) {
            AppendUtf16FromUtf8(shown, character);
            at += length;
            continue;
        }
        shown += u"\\x";
        shown += static_cast<char16_t>(kHexDigits[lead >> 4]);
        shown += static_cast<char16_t>(kHexDigits[lead & 0xf]);
        ++at;
    }
    return shown;
}

std::u16string HandOverContentPath(const fs::path& root, const fs::path& path, HandedOver expected)
{
    struct stat status {};
    if (root.empty()) {
        if (::stat(path.c_str(), &status) != 0)
            return ContentRefusalText(errno);
    } else if (const FolderHandle folder = OpenContentFolder(root, path); folder.Valid()) {
        if (::fstat(folder.Descriptor(), &status) != 0)
            return ContentRefusalText(errno);
    } else {
        // Not a folder reached without a link: root itself (a link, say)
        // or what lies below it is looked at by its own kind.
        const int folderError = errno;
        // EXDEV, or a failure at the root itself, ends here. Otherwise the entry is looked at in
        // its holding folder without following a final link.
        if (folderError == EXDEV || PathBelow(path, root).empty())
            return ContentRefusalText(folderError);
        std::string name;
        const FolderHandle holding = holdingFolder(root, path, name);
        if (!holding.Valid())
            return ContentRefusalText(errno);
        if (::fstatat(holding.Descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return ContentRefusalText(errno);
        if (S_ISLNK(status.st_mode))
            return ContentRefusalText(ELOOP);
    }
    // An empty text means accepted: the entry is of the expected kind.
    if (S_ISREG(status.st_mode))
        return expected == HandedOver::File ? std::u16string() : u"不是文件夹";
    if (S_ISDIR(status.st_mode))
        return expected == HandedOver::Folder ? std::u16string() : ContentRefusalText(EISDIR);
    return ContentRefusalText(ENODEV);
}

} // namespace support
