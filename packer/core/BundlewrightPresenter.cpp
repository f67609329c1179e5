/*
 * Holds the packaging dialog's state, made up of the listed entries, the folder text, the default
 * archive base name, the widest entry's estimated width, and the packing and cancel flags.
 * LoadFolder replaces the list with a folder's sorted listing, and Drop checks that a drop is one
 * folder before loading it. AddFile and RemoveAt edit the list. A pack runs from TryStartPack to
 * FinishPack, and RequestCancel sets the flag the running pack watches.
 */
#include "packer/core/BundlewrightPresenter.h"

#include "packer/core/BundlewrightTexts.h"

#include "support/text/PathHelpers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::u16string_view withoutTrailingSeparators(std::u16string_view folder)
{
    // The size limit keeps a lone root separator, so "/a//" becomes "/a" while "/" stays "/".
    while (folder.size() > 1 && folder.back() == kPathSeparator)
        folder.remove_suffix(1);
    return folder;
}

std::u16string lastName(std::u16string_view folder)
{
    const std::u16string_view bare = withoutTrailingSeparators(folder);
    const std::size_t slash = bare.rfind(kPathSeparator);
    // "/home/u/proj/" gives "proj", but "/" gives an empty name, which LoadFolder ignores, keeping
    // the earlier base name.
    return std::u16string(slash == std::u16string_view::npos ? bare : bare.substr(slash + 1));
}

bool listFolder(std::u16string_view folder, std::vector<std::u16string>& names)
{
    std::error_code error;
    fs::directory_iterator entries(ToFileSystemPath(folder), error);
    if (error)
        return false;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error)
            return false;
        std::error_code typeError;
        // An entry whose type cannot be read counts as a file and is listed.
        const bool isFolder = entries->is_directory(typeError);
        std::u16string name = FromFileSystemPath(entries->path().filename());
        // Folders whose names begin with '.' are skipped, while such files are listed.
        if (isFolder && name.starts_with(u'.'))
            continue;
        names.push_back(std::move(name));
    }
    // The sort is by UTF-16 code units, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return true;
}

bool isFolder(std::u16string_view path)
{
    std::error_code error;
    return fs::is_directory(ToFileSystemPath(path), error);
}

} // namespace

bool BundlewrightPresenter::LoadFolder(std::u16string_view folder)
{
    std::u16string prefix(folder);
    // The prefix always ends in a separator, so each entry is prefix plus name.
    if (!prefix.ends_with(kPathSeparator))
        prefix += kPathSeparator;
    const std::u16string name = lastName(prefix);
    if (!name.empty())
        m_defaultBaseName = name;
    m_folderText = prefix;
    m_entries.clear();

    std::vector<std::u16string> names;
    // When listing fails partway, the names already read are still appended, unsorted.
    const bool listed = listFolder(prefix, names);
    for (const std::u16string& entryName : names)
        append(prefix + entryName);
    return listed;
}

DropOutcome BundlewrightPresenter::Drop(const std::vector<std::u16string>& paths)
{
    if (paths.size() != 1)
        return DropOutcome::NotOneItem;
    if (!isFolder(paths.front()))
        return DropOutcome::NotAFolder;
    return LoadFolder(paths.front()) ? DropOutcome::Loaded : DropOutcome::Unreadable;
}

bool BundlewrightPresenter::AddFile(std::u16string_view path)
{
    // Duplicates are exact string matches against both loaded and added entries.
    if (path.empty() || std::find(m_entries.begin(), m_entries.end(), path) != m_entries.end())
        return false;
    append(std::u16string(path));
    return true;
}

bool BundlewrightPresenter::RemoveAt(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size())
        return false;
    m_entries.erase(m_entries.begin() + index);
    return true;
}

bool BundlewrightPresenter::TryStartPack()
{
    bool expected = false;
    // Only one caller can win the switch from false to true, and the cancel flag is reset only for
    // that winner.
    if (!m_packing.compare_exchange_strong(expected, true))
        return false;
    m_cancel.store(false);
    return true;
}

bool BundlewrightPresenter::RequestCancel()
{
    // A cancel is accepted once per pack and never while idle.
    if (!m_packing.load() || m_cancel.load())
        return false;
    m_cancel.store(true);
    return true;
}

void BundlewrightPresenter::FinishPack()
{
    // The cancel flag is left as it is until the next TryStartPack resets it.
    m_packing.store(false);
}

void BundlewrightPresenter::append(std::u16string entry)
{
    // The width estimate is UTF-16 units times kPixelsPerCharacter, so 20 units give 20 times
    // that. The widest value only grows.
    const int extent = static_cast<int>(entry.size()) * kPixelsPerCharacter;
    m_widestExtent = std::max(m_widestExtent, extent);
    m_entries.push_back(std::move(entry));
}

std::u16string DropMessage(DropOutcome outcome, std::u16string_view droppedPath)
{
    switch (outcome) {
    case DropOutcome::Loaded:
        return {};
    case DropOutcome::NotOneItem:
        return std::u16string(BundlewrightText::kDropNotOne);
    case DropOutcome::NotAFolder:
        return std::u16string(BundlewrightText::kDropNotFolder);
    case DropOutcome::Unreadable:
        // Only the unreadable case names the path, appended after its text.
        return std::u16string(BundlewrightText::kFolderUnreadable) + std::u16string(droppedPath);
    }
    // This is reached only for a value outside the enumerators.
    return {};
}
