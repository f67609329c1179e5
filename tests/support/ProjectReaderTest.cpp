// The one reader of a project's content: what it reads, what it refuses
// and why, for each kind of entry a downloaded project may hold under a
// file's name, and that a pipe is refused at once rather than waited on.

#include "SupportTestUtil.h"

#include "support/text/ProjectReader.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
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
    // Without a project the path is the user's: a link is followed, but a
    // pipe is still never waited on.
    EXPECT_EQ(support::ReadContentFile({}, root / "src/link.t", bytes), support::FileReadOutcome::Read);
    EXPECT_EQ(support::ReadContentFile({}, root / "src/pipe.t", bytes), support::FileReadOutcome::NotRegular);
    EXPECT_EQ(errno, ENODEV);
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
