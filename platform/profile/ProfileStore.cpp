/*
 * Reads and edits profile files on disk by loading each file anew into a ProfileDocument, calling
 * its methods, and, for edits that change something, writing the whole text back with
 * ReplaceFileAtomically. Every public call takes one function-local mutex first, so calls from
 * this process never interleave a load and a rewrite; other processes are not locked out.
 * editDocument carries the shared order of an edit: load or start a new document, apply the edit,
 * skip the write when nothing changed, then check write permission and rewritability before
 * replacing. Failures report their reason through errno.
 */
#include "platform/profile/ProfileStore.h"

#include "support/text/WholeFileWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::mutex& profileMutex()
{
    // Built on first use, so it exists before any caller needs it whatever the order of static
    // start-up.
    static std::mutex mutex;
    return mutex;
}

// The file's document; nullopt when it does not exist, is no regular file
// or cannot be read.
std::optional<ProfileDocument> loadDocument(const std::filesystem::path& file)
{
    // O_CLOEXEC keeps the descriptor from leaking into a program started while it is open.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status {};
    std::string bytes;
    bool readWhole = ::fstat(descriptor, &status) == 0;
    // The errno of a failure is saved here and set again after close, which could otherwise
    // overwrite it.
    int failure = errno;
    if (readWhole && !S_ISREG(status.st_mode)) {
        readWhole = false;
        // A directory reports EISDIR; any other non-regular file, a pipe or device, reports EINVAL
        // and is not read.
        failure = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    }
    char buffer[16384];
    while (readWhole) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count == 0)
            break;
        // A read interrupted by a signal is retried rather than taken as a failure.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            readWhole = false;
            failure = errno;
        } else {
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
    }
    ::close(descriptor);
    if (!readWhole) {
        errno = failure;
        return std::nullopt;
    }
    return ProfileDocument::FromBytes(bytes);
}

template <typename Edit>
bool editDocument(const std::filesystem::path& file, ProfileEncoding newFileEncoding, Edit edit)
{
    const std::lock_guard lock(profileMutex());
    std::error_code error;
    const bool exists = std::filesystem::exists(file, error);
    // A missing file starts as an empty document in the caller's encoding; nothing is created on
    // disk unless the edit changes something.
    std::optional<ProfileDocument> document = exists ? loadDocument(file) : ProfileDocument(newFileEncoding);
    if (!document)
        return false; // present but unreadable: never overwrite what we could not read
    bool changed = false;
    // The edit reports through changed whether anything was altered; a false return means its
    // input could not be written as lines.
    if (!edit(*document, changed)) {
        errno = EINVAL;
        return false;
    }
    if (!changed)
        return true;
    // A file its owner made read-only is kept as it is, as the user asked;
    // the rename would replace it all the same.
    if (exists && ::access(file.c_str(), W_OK) != 0)
        return false;
    // Text that did not decode cleanly would be lost by the rewrite.
    if (!document->CanRewrite()) {
        // Checked only after the edit, so a non-rewritable file can still be read and a no-op edit
        // on it still succeeds.
        errno = EILSEQ;
        return false;
    }
    return ProfileStore::ReplaceFileAtomically(file, document->ToBytes());
}

} // namespace

std::optional<std::u16string> ProfileStore::Read(const std::filesystem::path& file, std::u16string_view section,
                                                 std::u16string_view key)
{
    const std::lock_guard lock(profileMutex());
    const auto document = loadDocument(file);
    // A file that is missing or unreadable reads the same as a missing key.
    return document ? document->Read(section, key) : std::nullopt;
}

bool ProfileStore::HasSection(const std::filesystem::path& file, std::u16string_view section)
{
    const std::lock_guard lock(profileMutex());
    const auto document = loadDocument(file);
    return document && document->HasSection(section);
}

std::vector<std::u16string> ProfileStore::Keys(const std::filesystem::path& file, std::u16string_view section)
{
    const std::lock_guard lock(profileMutex());
    const auto document = loadDocument(file);
    return document ? document->Keys(section) : std::vector<std::u16string>{};
}

bool ProfileStore::Write(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                         std::u16string_view value, ProfileEncoding newFileEncoding)
{
    return editDocument(file, newFileEncoding, [&](ProfileDocument& document, bool& changed) {
        changed = document.Write(section, key, value);
        // ProfileDocument::Write changes the document exactly when it returns true, so the same
        // flag serves as both result and change mark.
        return changed;
    });
}

bool ProfileStore::RemoveKey(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key)
{
    // Does not use editDocument: a missing file needs no creating, and an absent key needs no
    // rewrite.
    const std::lock_guard lock(profileMutex());
    auto document = loadDocument(file);
    if (!document) {
        // Only a file that is not there holds no key; one that is there but
        // could not be read may well hold it.
        std::error_code error;
        const bool exists = std::filesystem::exists(file, error);
        // An error while checking existence also gives false, as the file may still be there.
        return !exists && !error;
    }
    // A key that is not there leaves the file alone and counts as removed.
    if (!document->RemoveKey(section, key))
        return true;
    // Unlike editDocument, no separate read-only check and no errno of its own when the text
    // cannot be rewritten.
    return document->CanRewrite() && ReplaceFileAtomically(file, document->ToBytes());
}

bool ProfileStore::WriteKeys(const std::filesystem::path& file, std::u16string_view section,
                             const std::vector<std::pair<std::u16string, std::u16string>>& entries,
                             bool replaceSection, ProfileEncoding newFileEncoding)
{
    bool allWritten = true;
    const bool replaced = editDocument(file, newFileEncoding, [&](ProfileDocument& document, bool& changed) {
        if (replaceSection) {
            for (const std::u16string& key : document.Keys(section)) {
                // RemoveKey drops one line per call, so the loop also clears every duplicate line
                // of the key.
                while (document.RemoveKey(section, key))
                    changed = true;
            }
            if (!document.HasSection(section))
                changed = document.EnsureSection(section) || changed;
        }
        for (const auto& [key, value] : entries) {
            const bool written = document.Write(section, key, value);
            changed = written || changed;
            allWritten = written && allWritten;
        }
        // Always true, so one bad entry does not stop the rest; allWritten reports it afterwards.
        return true;
    });
    if (replaced && !allWritten)
        errno = EINVAL;
    return replaced && allWritten;
}

bool ProfileStore::EnsureSection(const std::filesystem::path& file, std::u16string_view section,
                                 ProfileEncoding newFileEncoding)
{
    return editDocument(file, newFileEncoding, [&](ProfileDocument& document, bool& changed) {
        // An existing section means no change, so the file is not rewritten.
        if (document.HasSection(section))
            return true;
        // An unwritable name gives false, which editDocument turns into EINVAL.
        changed = document.EnsureSection(section);
        return changed;
    });
}

bool ProfileStore::ReplaceFileAtomically(const std::filesystem::path& file, std::string_view bytes)
{
    return support::ReplaceFileWhole(file, bytes);
}

} // namespace platform
