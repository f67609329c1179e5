// The one reader of a project's content: what it reads, what it refuses
// and why, for each kind of entry a downloaded project may hold under a
// file's name, and that a pipe is refused at once rather than waited on;
// what may be handed to another program by its path; and the names whose
// bytes are not UTF-8.

#include "SupportTestUtil.h"

#include "support/text/ProjectReader.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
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

// A socket file at path, as a program listening there leaves it.
bool MakeSocketFile(const fs::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (fd < 0 || text.size() >= sizeof address.sun_path)
        return false;
    text.copy(address.sun_path, text.size());
    const bool made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
}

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
    ASSERT_TRUE(MakeSocketFile(root / "资源/socket.png"));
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
