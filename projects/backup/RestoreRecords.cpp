#include "projects/backup/RestoreRecords.h"

#include "support/text/PathHelpers.h"
#include "support/text/WholeFileWrite.h"

#include <cerrno>
#include <charconv>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRecordHeader = "lumivaret restore record 1";
// A record is a few hundred bytes; anything far larger is no record.
constexpr std::size_t kLargestRecord = 64 << 10;
// A temporary that nobody holds locked and that is older than this was
// left by a writer that was killed before it renamed it.
constexpr time_t kStaleTemporarySeconds = 60;

std::optional<unsigned long long> numberOf(std::string_view text)
{
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// What a record says.
struct RecordContent {
    long long process = 0;
    std::string project; // UTF-8
    std::string placePath;
    FolderIdentity place;
    std::string staging;
    FolderIdentity staged;
};

// The record's text: the header and "<key> <value>" fields, each ended by
// a NUL byte, which no path or name holds.
std::string textOf(const RecordContent& record)
{
    std::string text(kRecordHeader);
    text.push_back('\0');
    const auto line = [&text](std::string_view key, const std::string& value) {
        text.append(key).append(" ").append(value).push_back('\0');
    };
    line("process", std::to_string(record.process));
    line("project", record.project);
    line("place", record.placePath);
    line("place-device", std::to_string(record.place.device));
    line("place-inode", std::to_string(record.place.inode));
    line("staging", record.staging);
    line("device", std::to_string(record.staged.device));
    line("inode", std::to_string(record.staged.inode));
    line("owner", std::to_string(record.staged.owner));
    line("born", std::to_string(record.staged.born));
    return text;
}

std::optional<RecordContent> parseRecord(std::string_view text)
{
    std::map<std::string, std::string, std::less<>> fields;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\0');
        if (end == std::string_view::npos)
            return std::nullopt; // cut short
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (first) {
            if (line != kRecordHeader)
                return std::nullopt;
            first = false;
            continue;
        }
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            return std::nullopt;
        fields.emplace(std::string(line.substr(0, blank)), std::string(line.substr(blank + 1)));
    }
    const auto field = [&fields](std::string_view key) -> std::string_view {
        const auto found = fields.find(key);
        return found == fields.end() ? std::string_view() : std::string_view(found->second);
    };
    RecordContent record;
    const auto process = numberOf(field("process"));
    const std::string_view project = field("project");
    const std::string_view placePath = field("place");
    const auto placeDevice = numberOf(field("place-device"));
    const auto placeInode = numberOf(field("place-inode"));
    const std::string_view staging = field("staging");
    const auto device = numberOf(field("device"));
    const auto inode = numberOf(field("inode"));
    const auto owner = numberOf(field("owner"));
    const auto born = numberOf(field("born"));
    if (!process || project.empty() || placePath.empty() || !placeDevice || !placeInode || staging.empty() ||
        !device || !inode || !owner || !born)
        return std::nullopt;
    record.process = static_cast<long long>(*process);
    record.project = project;
    record.placePath = placePath;
    record.place = {*placeDevice, *placeInode, 0, 0};
    record.staging = staging;
    record.staged = {*device, *inode, *owner, *born};
    return record;
}

// The folder's device and inode only (where the chosen folder is).
FolderIdentity placeIdentityOf(int descriptor)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return {};
    return {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino), 0, 0};
}

// The records' folder of backupBase, made when make and missing; invalid
// when it is not this user's own (then nothing in it is trusted).
support::FolderHandle openRecords(std::u16string_view backupBase, bool make)
{
    if (backupBase.empty()) {
        errno = ENOENT;
        return {};
    }
    const fs::path basePath = ToFileSystemPath(backupBase);
    support::FolderHandle base = support::FolderHandle::OpenFollowing(basePath);
    if (!base.Valid() && errno == ENOENT && make) {
        std::error_code error;
        fs::create_directories(basePath, error);
        base = support::FolderHandle::OpenFollowing(basePath);
    }
    support::FolderHandle records = make ? base.MakeChild(kRestoreRecordsFolder) : base.OpenChild(kRestoreRecordsFolder);
    struct stat status {};
    if (!records.Valid() || ::fstat(records.Descriptor(), &status) != 0)
        return {};
    if (status.st_uid != ::geteuid()) {
        errno = EPERM;
        return {};
    }
    if ((status.st_mode & 077) != 0 && ::fchmod(records.Descriptor(), 0700) != 0)
        return {};
    return records;
}

bool processRuns(long long process)
{
    return process > 0 && (::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM);
}

// Reads the whole record open at descriptor (at most kLargestRecord bytes).
std::optional<std::string> readRecord(int descriptor)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::pread(descriptor, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > kLargestRecord)
            return std::nullopt;
    }
}

enum class Leftover {
    Gone,        // removed, or nothing of the record's is there: the record goes
    PlaceAbsent, // the chosen folder is not there now (a disk not mounted): the record stays
    Kept,        // there, not removed whole: the record stays and the path is said
};

// Removes the staging folder the record names, when the name still refers
// to it: opened once, compared, emptied through that descriptor, and
// removed by name only while the name refers to the same folder.
Leftover removeLeftover(const RecordContent& record)
{
    const support::FolderHandle place = support::FolderHandle::OpenFollowing(fs::path(record.placePath));
    if (!place.Valid() || !(placeIdentityOf(place.Descriptor()) == record.place))
        return Leftover::PlaceAbsent;
    // OpenChild takes one plain name only (EINVAL otherwise): nothing
    // below is reached by a name that leads elsewhere.
    const support::FolderHandle leftover = place.OpenChild(record.staging);
    if (!leftover.Valid())
        return errno == ENOENT || errno == ELOOP || errno == ENOTDIR || errno == EINVAL ? Leftover::Gone
                                                                                         : Leftover::Kept;
    FolderIdentity identity;
    if (!IdentityOfFolder(leftover.Descriptor(), identity))
        return Leftover::Kept;
    if (!(identity == record.staged))
        return Leftover::Gone; // another folder took the name: not the record's
    if (!support::EmptyFolderAt(leftover))
        return Leftover::Kept;
    struct stat named {};
    if (::fstatat(place.Descriptor(), record.staging.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        static_cast<unsigned long long>(named.st_dev) != identity.device ||
        static_cast<unsigned long long>(named.st_ino) != identity.inode)
        return Leftover::Gone; // renamed away meanwhile, emptied: nothing of it left here
    return ::unlinkat(place.Descriptor(), record.staging.c_str(), AT_REMOVEDIR) == 0 ? Leftover::Gone
                                                                                      : Leftover::Kept;
}

// The temporary of a writer killed before it renamed it: unlocked and old.
void removeStaleTemporary(const support::FolderHandle& records, const std::string& name)
{
    const int descriptor = support::OpenRegularFileAt(records, name);
    if (descriptor < 0)
        return;
    const support::OwnedDescriptor file(descriptor);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || status.st_uid != ::geteuid() ||
        status.st_mtime > ::time(nullptr) - kStaleTemporarySeconds || ::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        return;
    ::unlinkat(records.Descriptor(), name.c_str(), 0);
}

} // namespace

bool IdentityOfFolder(int descriptor, FolderIdentity& identity)
{
    struct statx status {};
    if (::statx(descriptor, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return false;
    identity.device = makedev(status.stx_dev_major, status.stx_dev_minor);
    identity.inode = status.stx_ino;
    identity.owner = status.stx_uid;
    identity.born = (status.stx_mask & STATX_BTIME) != 0
                        ? static_cast<unsigned long long>(status.stx_btime.tv_sec) * 1000000000ull +
                              status.stx_btime.tv_nsec
                        : 0;
    return true;
}

RestoreRecord RestoreRecord::Write(std::u16string_view backupBase, std::u16string_view placePath,
                                   const support::FolderHandle& place, std::string_view stagingName,
                                   const support::FolderHandle& staged, std::u16string_view project,
                                   std::u16string& recordsPath, int& error)
{
    recordsPath = JoinPath(backupBase, FromFileSystemPath(fs::path(kRestoreRecordsFolder)));
    RestoreRecord record;
    record.m_records = openRecords(backupBase, true);
    RecordContent content;
    if (!record.m_records.Valid() || !IdentityOfFolder(staged.Descriptor(), content.staged)) {
        error = errno;
        return {};
    }
    content.process = ::getpid();
    content.project = ToFileSystemPath(project).string();
    content.placePath = ToFileSystemPath(placePath).string();
    content.place = placeIdentityOf(place.Descriptor());
    content.staging = std::string(stagingName);
    // One record per staging folder: no other folder has its device and
    // inode while it is there.
    const std::string name = std::to_string(content.staged.device) + "-" + std::to_string(content.staged.inode);
    std::string temporary;
    const int descriptor = support::CreateTemporaryAt(record.m_records, name, temporary);
    if (descriptor < 0) {
        error = errno;
        return {};
    }
    const std::string text = textOf(content);
    // Locked before it has its name, so it is never seen unlocked while
    // this restore runs.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || !support::WriteAllBytes(descriptor, text.data(), text.size()) ||
        ::fsync(descriptor) != 0 ||
        ::renameat(record.m_records.Descriptor(), temporary.c_str(), record.m_records.Descriptor(), name.c_str()) != 0) {
        error = errno;
        ::unlinkat(record.m_records.Descriptor(), temporary.c_str(), 0);
        ::close(descriptor);
        return {};
    }
    record.m_name = name;
    record.m_lock = descriptor;
    record.m_place = ::fcntl(place.Descriptor(), F_DUPFD_CLOEXEC, 0);
    record.m_placeIdentity = content.place;
    record.m_staging = content.staging;
    record.m_stagingIdentity = content.staged;
    record.m_project = std::u16string(project);
    return record;
}

RestoreRecord::~RestoreRecord()
{
    release();
}

RestoreRecord::RestoreRecord(RestoreRecord&& other) noexcept
    : m_records(std::move(other.m_records)), m_name(std::move(other.m_name)), m_lock(other.m_lock),
      m_place(other.m_place), m_placeIdentity(other.m_placeIdentity), m_staging(std::move(other.m_staging)),
      m_stagingIdentity(other.m_stagingIdentity), m_project(std::move(other.m_project))
{
    other.m_lock = -1;
    other.m_place = -1;
}

RestoreRecord& RestoreRecord::operator=(RestoreRecord&& other) noexcept
{
    if (this != &other) {
        release();
        m_records = std::move(other.m_records);
        m_name = std::move(other.m_name);
        m_lock = other.m_lock;
        m_place = other.m_place;
        m_placeIdentity = other.m_placeIdentity;
        m_staging = std::move(other.m_staging);
        m_stagingIdentity = other.m_stagingIdentity;
        m_project = std::move(other.m_project);
        other.m_lock = -1;
        other.m_place = -1;
    }
    return *this;
}

void RestoreRecord::release()
{
    if (m_lock < 0)
        return;
    // The staging folder still there under its name (a failed restore
    // that could not remove it whole) keeps its record: a later restore
    // removes it.
    struct stat named {};
    const bool stays = m_place >= 0 && ::fstatat(m_place, m_staging.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                       static_cast<unsigned long long>(named.st_dev) == m_stagingIdentity.device &&
                       static_cast<unsigned long long>(named.st_ino) == m_stagingIdentity.inode;
    if (!stays)
        ::unlinkat(m_records.Descriptor(), m_name.c_str(), 0);
    ::close(m_lock);
    m_lock = -1;
    if (m_place >= 0)
        ::close(m_place);
    m_place = -1;
}

OtherRestores CheckOtherRestores(std::u16string_view backupBase, const RestoreRecord& mine)
{
    OtherRestores others;
    const support::FolderHandle records = openRecords(backupBase, false);
    std::vector<support::FolderEntry> entries;
    if (!support::ListFolderAt(records, entries))
        return others;
    const std::string project = ToFileSystemPath(mine.Project()).string();
    for (const support::FolderEntry& entry : entries) {
        if (entry.kind != support::EntryKind::File || entry.name == mine.Name())
            continue;
        if (entry.name.starts_with(".")) {
            removeStaleTemporary(records, entry.name);
            continue;
        }
        const int descriptor = support::OpenRegularFileAt(records, entry.name);
        if (descriptor < 0)
            continue;
        const support::OwnedDescriptor file(descriptor);
        struct stat status {};
        if (::fstat(descriptor, &status) != 0 || status.st_uid != ::geteuid())
            continue;
        const bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
        if (locked && errno != EWOULDBLOCK)
            continue; // no locks here: whether it runs cannot be told
        const std::optional<std::string> bytes = readRecord(descriptor);
        const std::optional<RecordContent> record = bytes ? parseRecord(*bytes) : std::nullopt;
        if (locked) {
            others.sameDestinationRunning = others.sameDestinationRunning ||
                                            (record && processRuns(record->process) &&
                                             record->place == mine.Place() && record->project == project);
            continue;
        }
        // Its writer ended. Still the record of that name (its restore may
        // have removed it just before it ended)?
        struct stat named {};
        if (::fstatat(records.Descriptor(), entry.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            named.st_ino != status.st_ino || named.st_dev != status.st_dev)
            continue;
        const Leftover leftover = record ? removeLeftover(*record) : Leftover::Gone;
        if (leftover == Leftover::Gone)
            ::unlinkat(records.Descriptor(), entry.name.c_str(), 0);
        else if (leftover == Leftover::Kept)
            others.notRemoved.push_back(
                JoinPath(FromFileSystemPath(fs::path(record->placePath)), FromFileSystemPath(fs::path(record->staging))));
    }
    return others;
}
