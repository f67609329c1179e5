// The one reader of a project's content: what it reads, what it refuses
// and why, for each kind and size of entry a downloaded project may hold
// under a file's name; that a pipe or a device is refused by its kind
// before it is opened and a file too large by its size before it is read;
// what may be handed to another program by its path; and the names whose
// bytes are not UTF-8.

#include "SupportTestUtil.h"

#include "support/text/ProjectReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;
using supporttest::TemporaryFolder;
using supporttest::WriteBytes;

namespace {

struct Case {
    const char* name;
    fs::path file; // below "<folder>/Pj"
    support::FileReadOutcome outcome;
    int error; // errno after a refusal
};

} // namespace

TEST(ProjectReader, ReadsOnlyRegularFilesReachedWithoutALink)
{
    TemporaryFolder folder;
    const fs::path root = folder.path() / "Pj";
    fs::create_directories(root / "src/sub");
    fs::create_directories(folder.path() / "outside");
    WriteBytes(root / "src/a.t", "mine");
    WriteBytes(root / "src/sub/b.t", "deeper");
    WriteBytes(folder.path() / "outside/x.t", "SECRET");
    ASSERT_EQ(::mkfifo((root / "src/pipe.t").c_str(), 0600), 0);
    fs::create_symlink(folder.path() / "outside/x.t", root / "src/link.t");
    fs::create_directory_symlink(folder.path() / "outside", root / "linked");
    fs::create_directory_symlink(root / "src/sub", root / "src/inner");

    const Case cases[] = {
        {"a regular file", "src/a.t", support::FileReadOutcome::Read, 0},
        {"a regular file in a sub-folder", "src/sub/b.t", support::FileReadOutcome::Read, 0},
        {"a named pipe", "src/pipe.t", support::FileReadOutcome::NotRegular, ENODEV},
        {"a link to a file outside", "src/link.t", support::FileReadOutcome::NotRegular, ELOOP},
        {"a file in a folder that is a link", "linked/x.t", support::FileReadOutcome::NotRegular, ELOOP},
        {"a file through a link to a folder inside", "src/inner/b.t", support::FileReadOutcome::NotRegular, ELOOP},
        {"a folder", "src/sub", support::FileReadOutcome::NotRegular, EISDIR},
        {"a missing file", "src/none.t", support::FileReadOutcome::Missing, ENOENT},
        {"a path that leaves the project", "../outside/x.t", support::FileReadOutcome::NotRegular, EXDEV},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::string bytes = "left over";
        errno = 0;
        EXPECT_EQ(support::ReadContentFile(root, root / test.file, bytes), test.outcome);
        if (test.outcome != support::FileReadOutcome::Read) {
            EXPECT_EQ(errno, test.error);
            EXPECT_TRUE(bytes.empty());
        }
        EXPECT_EQ(bytes.find("SECRET"), std::string::npos);
    }
    std::string bytes;
    ASSERT_EQ(support::ReadContentFile(root, root / "src/a.t", bytes), support::FileReadOutcome::Read);
    EXPECT_EQ(bytes, "mine");
    // A file of no project is the user's own path: a link is followed, but
    // a pipe is still never waited on.
    EXPECT_EQ(support::ReadUserFile(root / "src/link.t", bytes), support::FileReadOutcome::Read);
    EXPECT_EQ(support::ReadUserFile(root / "src/pipe.t", bytes), support::FileReadOutcome::NotRegular);
    EXPECT_EQ(errno, ENODEV);
}

TEST(ProjectReader, AnEmptyProjectFolderReachesNothing)
{
    // The reader of a project's content never takes a path as the user's
    // own: that is ReadUserFile's, whose callers are named.
    TemporaryFolder folder;
    const fs::path file = folder.path() / "a.t";
    WriteBytes(file, "mine");
    std::string bytes = "left over";
    errno = 0;
    EXPECT_EQ(support::OpenContentFile({}, file), -1);
    EXPECT_EQ(errno, EXDEV);
    EXPECT_EQ(support::ReadContentFile({}, file, bytes), support::FileReadOutcome::NotRegular);
    EXPECT_TRUE(bytes.empty());
    std::vector<support::FolderEntry> entries;
    EXPECT_FALSE(support::ListContentFolder({}, folder.path(), entries));
    EXPECT_EQ(errno, EXDEV);
    EXPECT_EQ(support::ReadUserFile(file, bytes), support::FileReadOutcome::Read);
    EXPECT_EQ(bytes, "mine");
}

TEST(ProjectReader, ListsAFolderWithEachEntrysOwnKindAndNeverThroughALink)
{
    TemporaryFolder folder;
    const fs::path root = folder.path() / "Pj";
    fs::create_directories(root / "src/sub");
    fs::create_directories(folder.path() / "outside");
    WriteBytes(root / "src/a.t", "mine");
    ASSERT_EQ(::mkfifo((root / "src/pipe.t").c_str(), 0600), 0);
    fs::create_symlink(folder.path() / "outside", root / "src/link");
    fs::create_directory_symlink(folder.path() / "outside", root / "linked");

    std::vector<support::FolderEntry> entries;
    ASSERT_TRUE(support::ListContentFolder(root, root / "src", entries));
    std::vector<std::pair<std::string, support::EntryKind>> listed;
    for (const support::FolderEntry& entry : entries)
        listed.emplace_back(entry.name, entry.kind);
    const std::vector<std::pair<std::string, support::EntryKind>> expected = {
        {"a.t", support::EntryKind::File},
        {"link", support::EntryKind::Link},
        {"pipe.t", support::EntryKind::Other},
        {"sub", support::EntryKind::Folder},
    };
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(support::ListContentFolder(root, root, entries));
    EXPECT_TRUE(support::ListContentFolder(root, root.string() + "/", entries));
    EXPECT_FALSE(support::ListContentFolder(root, root / "linked", entries)) << "a source folder that is a link";
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(support::ListContentFolder(root, folder.path() / "outside", entries)) << "a folder outside";
}

namespace {

struct HandOverCase {
    const char* name;
    fs::path path; // below "<folder>/Pj"
    support::HandedOver expected;
    std::u16string refusal; // empty: may be handed over
};

} // namespace

// What may go to another program by its path: only a regular file or a
// folder of the project, reached without a link, as the reader reads.
TEST(ProjectReader, HandsOverOnlyARegularFileOrAFolderReachedWithoutALink)
{
    TemporaryFolder folder;
    const fs::path root = folder.path() / "Pj";
    fs::create_directories(root / "资源/sub");
    fs::create_directories(folder.path() / "outside");
    WriteBytes(root / "资源/pic.png", "png");
    WriteBytes(folder.path() / "outside/id_rsa", "SECRET");
    fs::create_symlink(folder.path() / "outside/id_rsa", root / "资源/key.png");
    fs::create_directory_symlink(folder.path() / "outside", root / "资源/folder");
    fs::create_directory_symlink(folder.path() / "outside", root / "linked");
    ASSERT_EQ(::mkfifo((root / "资源/pipe.png").c_str(), 0600), 0);
    ASSERT_TRUE(supporttest::MakeSocketFile(root / "资源/socket.png"));
    // A character device needs the right to make one (a tar archive
    // extracted by root recreates it); /dev/null stands for it otherwise.
    const bool deviceMade = ::mknod((root / "资源/device.png").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    if (!deviceMade)
        fs::create_symlink("/dev/null", root / "资源/device.png");

    using support::HandedOver;
    const std::u16string link = support::ContentRefusalText(ELOOP);
    const std::u16string special = support::ContentRefusalText(ENODEV);
    const HandOverCase cases[] = {
        {"a regular file", "资源/pic.png", HandedOver::File, u""},
        {"a folder", "资源/sub", HandedOver::Folder, u""},
        {"the project folder itself", "", HandedOver::Folder, u""},
        {"a link to a file outside", "资源/key.png", HandedOver::File, link},
        {"a link to a folder", "资源/folder", HandedOver::Folder, link},
        {"a file through a folder that is a link", "linked/id_rsa", HandedOver::File, link},
        {"a named pipe", "资源/pipe.png", HandedOver::File, special},
        {"a socket", "资源/socket.png", HandedOver::File, special},
        {"a character device", "资源/device.png", HandedOver::File, deviceMade ? special : link},
        {"a folder where a file is expected", "资源/sub", HandedOver::File, support::ContentRefusalText(EISDIR)},
        {"a file where a folder is expected", "资源/pic.png", HandedOver::Folder, u"不是文件夹"},
        {"a missing file", "资源/none.png", HandedOver::File, support::ContentRefusalText(ENOENT)},
        {"a path that leaves the project", "../outside/id_rsa", HandedOver::File, support::ContentRefusalText(EXDEV)},
    };
    for (const HandOverCase& test : cases) {
        SCOPED_TRACE(test.name);
        const fs::path path = test.path.empty() ? root : root / test.path;
        EXPECT_EQ(supporttest::Utf8(support::HandOverContentPath(root, path, test.expected)),
                  supporttest::Utf8(test.refusal));
    }
    // Without a project the path is the user's: a link is followed to what
    // it names, but a device is still never handed over.
    EXPECT_EQ(support::HandOverContentPath({}, root / "资源/key.png", HandedOver::File), u"");
    EXPECT_EQ(support::HandOverContentPath({}, "/dev/null", HandedOver::File), special);
    EXPECT_EQ(support::HandOverContentPath({}, root / "资源/pipe.png", HandedOver::File), special);
    // A project folder that is itself a link is no folder to show.
    fs::create_directory_symlink(root, folder.path() / "Pj2");
    EXPECT_EQ(support::HandOverContentPath(folder.path() / "Pj2", folder.path() / "Pj2", HandedOver::Folder), link);
}

// A name whose bytes are not UTF-8 ("\xff.t") would become U+FFFD in the
// IDE's UTF-16 paths, and so the name of another file ("\xef\xbf\xbd.t"):
// the reader's listing marks it, the project's copies refuse it, and its
// rows show its bytes.
TEST(ProjectReader, ANameThatIsNotUtf8IsMarkedRefusedAndShownByItsBytes)
{
    const struct {
        std::string_view name;
        bool keeps;
        std::u16string_view shown;
    } names[] = {
        {"a.t", true, u"a.t"},
        {"\xef\xbf\xbd.t", true, u"\uFFFD.t"},
        {"资源/图.png", true, u"资源/图.png"},
        {"\xff.t", false, u"\\xff.t"},
        {"a\xe4\xb8.t", false, u"a\\xe4\\xb8.t"},     // a character cut short
        {"\xc0\xaf.t", false, u"\\xc0\\xaf.t"},       // an overlong "/"
        {"\xed\xa0\x80.t", false, u"\\xed\\xa0\\x80.t"}, // an encoded surrogate
    };
    for (const auto& test : names) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(support::NameKeepsItsBytes(test.name), test.keeps);
        EXPECT_EQ(supporttest::Utf8(support::ShownName(test.name)), supporttest::Utf8(test.shown));
    }

    TemporaryFolder folder;
    const fs::path root = folder.path() / "Pj";
    fs::create_directories(root / "src");
    WriteBytes(root / "src/\xff.t", "unseen");
    WriteBytes(root / "src/\xef\xbf\xbd.t", "seen");
    std::vector<support::FolderEntry> entries;
    ASSERT_TRUE(support::ListContentFolder(root, root / "src", entries));
    std::vector<std::pair<std::string, support::EntryKind>> listed;
    for (const support::FolderEntry& entry : entries)
        listed.emplace_back(entry.name, entry.kind);
    const std::vector<std::pair<std::string, support::EntryKind>> expected = {
        {"\xef\xbf\xbd.t", support::EntryKind::File},
        {"\xff.t", support::EntryKind::UnconvertibleName},
    };
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(support::EntryRefusalText(support::EntryKind::UnconvertibleName), support::ContentRefusalText(EILSEQ));

    // The copy that stages a project's folder stops at the name.
    fs::create_directories(folder.path() / "staged");
    const support::FolderHandle from = support::FolderHandle::Open(root / "src");
    const support::FolderHandle to = support::FolderHandle::Open(folder.path() / "staged");
    std::string refused;
    errno = 0;
    EXPECT_EQ(support::CopyFolderAt(from, to, refused), support::CopyOutcome::Refused);
    EXPECT_EQ(errno, EILSEQ);
    EXPECT_EQ(refused, "\xff.t");
    EXPECT_FALSE(fs::exists(folder.path() / "staged/\xff.t"));
}

namespace {

// The opens and reads of the entries of one folder, as the system saw
// them (inotify): a refusal by kind must come before any open, and one by
// size before any read.
class FolderWatch {
public:
    explicit FolderWatch(const fs::path& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_watch = ::inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~FolderWatch() { ::close(m_fd); }
    bool Valid() const { return m_fd >= 0 && m_watch >= 0; }

    // The events since the last call for entry name: opened, read.
    std::pair<bool, bool> Take(const std::string& name)
    {
        bool opened = false;
        bool read = false;
        alignas(inotify_event) char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && name == event->name) {
                    opened = opened || (event->mask & IN_OPEN);
                    read = read || (event->mask & IN_ACCESS);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return {opened, read};
    }

private:
    int m_fd;
    int m_watch = -1;
};

// A file of size bytes that takes no room: a hole throughout.
void MakeSparse(const fs::path& path, unsigned long long size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
}

enum class Made { Regular, AtLimit, OverLimit, Sparse4G, Pipe, Socket, CharDevice, Link, Folder };

struct KindCase {
    const char* name;
    Made made;
    support::FileReadOutcome outcome;
    int error;    // errno after a refusal
    bool opened;  // the entry itself is opened
    bool read;    // a byte of it is read
};

// Makes the entry "x.t" of folder; false when this system cannot (a
// device node without the right to make one).
bool MakeEntry(const fs::path& folder, Made made)
{
    const fs::path entry = folder / "x.t";
    switch (made) {
    case Made::Regular: WriteBytes(entry, "var mine = 1\n"); break;
    case Made::AtLimit: MakeSparse(entry, support::kLargestContentFile); break;
    case Made::OverLimit: MakeSparse(entry, support::kLargestContentFile + 1); break;
    case Made::Sparse4G: MakeSparse(entry, 4ULL << 30); break;
    case Made::Pipe: EXPECT_EQ(::mkfifo(entry.c_str(), 0600), 0); break;
    case Made::Socket: EXPECT_TRUE(supporttest::MakeSocketFile(entry)); break;
    // The numbers of /dev/null: opening it has no effect but the open.
    case Made::CharDevice: return ::mknod(entry.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case Made::Link: fs::create_symlink(folder / "other.t", entry); break;
    case Made::Folder: fs::create_directory(entry); break;
    }
    return true;
}

} // namespace

// Each kind and size of entry a downloaded project may hold under a
// source's name, through the reader from the project folder and from a
// held folder: only a regular file is opened at all (a device, a pipe, a
// socket, a folder are refused by their kind before any open), and a file
// above the limit is refused by its size before a byte of it is read.
TEST(ProjectReader, DecidesByKindBeforeOpeningAndBySizeBeforeReading)
{
    const KindCase cases[] = {
        {"a small regular file", Made::Regular, support::FileReadOutcome::Read, 0, true, true},
        {"a file of exactly the limit", Made::AtLimit, support::FileReadOutcome::Read, 0, true, true},
        {"a file one byte over the limit", Made::OverLimit, support::FileReadOutcome::Failed, EFBIG, true, false},
        {"a sparse file of 4 GB", Made::Sparse4G, support::FileReadOutcome::Failed, EFBIG, true, false},
        {"a named pipe", Made::Pipe, support::FileReadOutcome::NotRegular, ENODEV, false, false},
        {"a socket", Made::Socket, support::FileReadOutcome::NotRegular, ENODEV, false, false},
        {"a character device", Made::CharDevice, support::FileReadOutcome::NotRegular, ENODEV, false, false},
        {"a link", Made::Link, support::FileReadOutcome::NotRegular, ELOOP, false, false},
        {"a folder", Made::Folder, support::FileReadOutcome::NotRegular, EISDIR, false, false},
    };
    const std::pair<const char*, std::function<support::FileReadOutcome(const fs::path&, std::string&)>> routes[] = {
        {"from the project folder",
         [](const fs::path& root, std::string& bytes) { return support::ReadContentFile(root, root / "src/x.t", bytes); }},
        {"from a held folder",
         [](const fs::path& root, std::string& bytes) {
             return support::ReadRegularFileAt(support::FolderHandle::Open(root / "src"), "x.t", bytes);
         }},
    };
    for (const KindCase& test : cases) {
        for (const auto& [routeName, read] : routes) {
            SCOPED_TRACE(std::string(test.name) + ", " + routeName);
            TemporaryFolder folder;
            const fs::path root = folder.path() / "Pj";
            fs::create_directories(root / "src");
            WriteBytes(root / "src/other.t", "SECRET");
            if (!MakeEntry(root / "src", test.made)) {
                ADD_FAILURE() << "cannot make a device node here (mknod: " << std::strerror(errno) << ")";
                continue;
            }
            FolderWatch watch(root / "src");
            ASSERT_TRUE(watch.Valid());
            std::string bytes = "left over";
            errno = 0;
            EXPECT_EQ(read(root, bytes), test.outcome);
            const int error = errno;
            if (test.outcome == support::FileReadOutcome::Read) {
                EXPECT_NE(bytes, "left over");
            } else {
                EXPECT_EQ(error, test.error) << std::strerror(error);
                EXPECT_TRUE(bytes.empty());
                EXPECT_EQ(support::ContentRefusalText(error).empty(), false);
            }
            const auto [opened, readFrom] = watch.Take("x.t");
            EXPECT_EQ(opened, test.opened) << "opened";
            EXPECT_EQ(readFrom, test.read) << "read";
        }
    }
}

// A file named by the user (no project): the link is followed as named,
// and still only a regular file is opened, a too large one is never read.
TEST(ProjectReader, AFileOpenedByItselfIsLookedAtBeforeItIsOpened)
{
    TemporaryFolder folder;
    const fs::path root = folder.path();
    ASSERT_EQ(::mkfifo((root / "pipe.t").c_str(), 0600), 0);
    MakeSparse(root / "huge.t", 4ULL << 30);
    const bool device = ::mknod((root / "null.t").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    fs::create_symlink(root / "pipe.t", root / "to-pipe.t");
    FolderWatch watch(root);
    ASSERT_TRUE(watch.Valid());
    std::string bytes;
    for (const char* name : {"pipe.t", "to-pipe.t", "null.t"}) {
        if (std::string(name) == "null.t" && !device)
            continue;
        SCOPED_TRACE(name);
        errno = 0;
        EXPECT_EQ(support::ReadUserFile(root / name, bytes), support::FileReadOutcome::NotRegular);
        EXPECT_EQ(errno, ENODEV);
    }
    EXPECT_EQ(watch.Take("pipe.t").first, false) << "the pipe was opened";
    EXPECT_EQ(watch.Take("null.t").first, false) << "the device was opened";
    EXPECT_EQ(support::ReadUserFile(root / "huge.t", bytes), support::FileReadOutcome::Failed);
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(watch.Take("huge.t").second, false) << "the large file was read";
}

// What is opened must be what was looked at: a descriptor of another file
// than the one looked at (a file swapped in between the look and the
// open), or of anything but a regular file, is closed and refused.
TEST(ProjectReader, KeepsADescriptorOnlyOfTheRegularFileLookedAt)
{
    TemporaryFolder folder;
    WriteBytes(folder / "a.t", "a");
    WriteBytes(folder / "b.t", "b");
    ASSERT_EQ(::mkfifo((folder / "pipe.t").c_str(), 0600), 0);
    const auto identity = [](const fs::path& path) {
        struct stat status {};
        EXPECT_EQ(::lstat(path.c_str(), &status), 0);
        return support::IdentityOf(status);
    };
    const auto open = [](const fs::path& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); };

    const int same = support::KeepRegularFile(open(folder / "a.t"), identity(folder / "a.t"));
    EXPECT_GE(same, 0);
    EXPECT_EQ(::fcntl(same, F_GETFL) & O_NONBLOCK, 0) << "reads of the kept file wait as usual";
    ::close(same);

    const int other = open(folder / "b.t");
    errno = 0;
    EXPECT_EQ(support::KeepRegularFile(other, identity(folder / "a.t")), -1) << "another regular file";
    EXPECT_EQ(errno, ENODEV);
    EXPECT_EQ(::fcntl(other, F_GETFD), -1) << "the refused descriptor is closed";

    const int pipe = open(folder / "pipe.t");
    errno = 0;
    EXPECT_EQ(support::KeepRegularFile(pipe, identity(folder / "pipe.t")), -1) << "a pipe, whatever its identity";
    EXPECT_EQ(errno, ENODEV);
    EXPECT_EQ(support::KeepRegularFile(-1, identity(folder / "a.t")), -1);
}

// A listing tells each entry's refusal before anything is opened: the
// tree, F4 and the find dialog name a file too large to read in a row.
TEST(ProjectReader, AListedEntryCarriesItsRefusal)
{
    TemporaryFolder folder;
    const fs::path root = folder.path() / "Pj";
    fs::create_directories(root / "src/sub");
    WriteBytes(root / "src/a.t", "mine");
    MakeSparse(root / "src/big.t", 4ULL << 30);
    MakeSparse(root / "src/edge.t", support::kLargestContentFile);
    ASSERT_EQ(::mkfifo((root / "src/pipe.t").c_str(), 0600), 0);
    fs::create_symlink(root / "src/a.t", root / "src/link.t");
    std::vector<support::FolderEntry> entries;
    ASSERT_TRUE(support::ListContentFolder(root, root / "src", entries));
    std::vector<std::pair<std::string, int>> refusals;
    for (const support::FolderEntry& entry : entries)
        refusals.emplace_back(entry.name, support::EntryRefusal(entry));
    const std::vector<std::pair<std::string, int>> expected = {
        {"a.t", 0}, {"big.t", EFBIG}, {"edge.t", 0}, {"link.t", ELOOP}, {"pipe.t", ENODEV}, {"sub", 0},
    };
    EXPECT_EQ(refusals, expected);
    EXPECT_EQ(support::ContentRefusalText(EFBIG), u"文件太大");
}
