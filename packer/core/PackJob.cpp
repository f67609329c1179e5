/*
 * Runs one pack: it asks PackUi for the archive path, writes the archive to a fresh hidden name in
 * the target's folder, then renames it over the target, so the old file changes only once the new
 * one is complete. Progress and the outcome message go back through PackUi. Errors from the
 * archive command reach PackListedItems as exceptions and become a cancel or a failure message
 * there.
 */
#include "packer/core/PackJob.h"

#include "packer/archive/ArchiveCommand.h"
#include "packer/archive/TerminationCleanup.h"
#include "packer/core/BundlewrightTexts.h"

#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A name beside the target that nothing uses yet, for the fresh archive.
fs::path freshPathBeside(const fs::path& target)
{
    // The name is built in the target's own folder, so the final rename stays on one file system;
    // for example "/out/a.zip" gives "/out/.a.zip.new." followed by six characters that mkstemp
    // fills in.
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".new.XXXXXX")).string();
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0)
        throw ArchiveCommandError("无法在文件夹中创建文件:" + target.parent_path().string());
    ::close(descriptor);
    fs::remove(pattern);
    return pattern;
}

// The file the path names, through any symbolic links.
fs::path resolved(const fs::path& path)
{
    std::error_code error;
    // Only a symbolic link is resolved, so the rename replaces the file the link points at and
    // keeps the link; if resolving fails, the path is used as given.
    if (!fs::is_symlink(path, error))
        return path;
    const fs::path target = fs::weakly_canonical(path, error);
    return error ? path : target;
}

// Writes a new archive and puts it in place of whatever the path held.
bool writeArchive(const std::u16string& archivePath, const std::vector<std::u16string>& entries,
                  const std::atomic<bool>* cancel)
{
    const fs::path target = resolved(ToFileSystemPath(archivePath));
    const fs::path fresh = freshPathBeside(target);
    const TerminationCleanup::File removedOnTermination(fresh.string());
    try {
        if (!RunArchiveCommand(PackCommandFor(FromFileSystemPath(fresh), entries), SymbolicLinks::Follow, cancel))
            return false;
        std::error_code renamed;
        fs::rename(fresh, target, renamed);
        if (renamed)
            throw ArchiveCommandError("无法写入压缩文件:" + target.string());
        return true;
    } catch (...) {
        std::error_code ignored;
        fs::remove(fresh, ignored);
        throw;
    }
}

} // namespace

std::u16string PackCommandFor(std::u16string_view archivePath, const std::vector<std::u16string>& entries)
{
    // "u" is the archive command's update verb, applied to the fresh archive path with all the
    // entries.
    return BuildArchiveCommand(u"u", archivePath, entries);
}

void PackListedItems(const PackRequest& request, PackUi& ui)
{
    ui.SetProgress(0);
    if (request.entries.empty())
        return;
    ui.SetProgress(10);
    const std::optional<std::u16string> archivePath =
        ui.AskArchivePath(request.saveFolder, request.defaultBaseName + u".zip");
    if (!archivePath) {
        ui.SetProgress(0);
        return;
    }
    ui.SetProgress(30);
    ui.SetProgress(60);
    try {
        if (!writeArchive(*archivePath, request.entries, request.cancel))
            return;
    } catch (const ArchiveCommandCancelled&) {
        ui.SetProgress(0);
        ui.ShowMessage(BundlewrightText::kPackCancelled, u"");
        return;
    } catch (const std::exception& failure) {
        // A failure still ends the progress at 100, and the exception's UTF-8 text becomes the
        // message's detail.
        ui.SetProgress(100);
        ui.ShowMessage(BundlewrightText::kPackFailed, support::FromUtf8(failure.what()));
        return;
    }
    ui.SetProgress(100);
    ui.ShowMessage(BundlewrightText::kPackSucceeded, u"");
    ui.RevealInFileManager(*archivePath);
}
