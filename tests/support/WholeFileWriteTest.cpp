// Replacing a file whole: the fresh temporary file, the kept permission
// bits, and the leftovers of killed writes that the next write removes.

#include "support/text/FolderHandle.h"
#include "support/text/WholeFileWrite.h"

#include "SupportTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using supporttest::ReadBytes;
using supporttest::TemporaryFolder;
using supporttest::WriteBytes;

namespace {

std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

void MakeOlderThanTheProgram(const fs::path& path)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST(WholeFileWriteTest, ReplacesTheFileAndKeepsItsPermissionBits)
{
    TemporaryFolder folder;
    const fs::path file = folder / "Pf.lmvproj";
    WriteBytes(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(support::ReplaceFileWhole(file, "new"));
    EXPECT_EQ(ReadBytes(file), "new");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"Pf.lmvproj"});

    ASSERT_TRUE(support::ReplaceFileWhole(folder / "fresh", "x"));
    EXPECT_EQ(fs::status(folder / "fresh").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// Only that file's own leftovers go: regular files of exactly its
// temporary-name form, older than the program. A link, a folder, another
// file's temporary, a name of another length, and a temporary that another
// instance is writing now all stay.
TEST(WholeFileWriteTest, TheNextWriteRemovesWhatKilledWritesOfTheSameFileLeft)
{
    TemporaryFolder folder;
    WriteBytes(folder / "outside", "keep");
    const fs::path file = folder / "Big.t";
    WriteBytes(file, "old");
    const struct {
        const char* name;
        bool stale;
        bool removed;
    } cases[] = {
        {".Big.t.aB3dE9", true, true},       {".Big.t.000000", true, true},   {".Big.t.fresh1", false, false},
        {".Big.t.aB3dE", true, false},       {".Big.t.aB3dE90", true, false}, {".Big.t.aB-dE9", true, false},
        {".Big.t.tmp123", true, true},       {".Bigger.t.aB3dE9", true, false}, {".ig.t.aB3dE9", true, false},
        {"Big.t.aB3dE9", true, false},       {".Big.t.aB3dE9.bak", true, false},
        {".Big.t.tmp4242-0", true, true},    {".Big.t.tmp4242-", true, false}, {".Big.t.tmpx-1", true, false},
        {".Big.t.part4242", true, true},     {".Big.t.part", true, false},    {".Big.t.partly1", true, false},
    };
    for (const auto& c : cases) {
        WriteBytes(folder / c.name, "left");
        if (c.stale)
            MakeOlderThanTheProgram(folder / c.name);
    }
    fs::create_symlink(folder / "outside", folder / ".Big.t.Link01");
    fs::create_directory(folder / ".Big.t.Dir001");

    ASSERT_TRUE(support::ReplaceFileWhole(file, "new"));
    EXPECT_EQ(ReadBytes(file), "new");
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_symlink(folder / ".Big.t.Link01"));
    EXPECT_TRUE(fs::is_directory(folder / ".Big.t.Dir001"));
    EXPECT_EQ(ReadBytes(folder / "outside"), "keep");
}

// A failed write (here: the target is a folder, so the rename fails) keeps
// the leftovers for a write that succeeds, and leaves no temporary of its own.
TEST(WholeFileWriteTest, AFailedWriteRemovesNothingAndLeavesNoTemporary)
{
    TemporaryFolder folder;
    fs::create_directories(folder / "dir.t" / "inside");
    WriteBytes(folder / ".dir.t.aB3dE9", "left");
    MakeOlderThanTheProgram(folder / ".dir.t.aB3dE9");
    EXPECT_FALSE(support::ReplaceFileWhole(folder / "dir.t", "x"));
    EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{".dir.t.aB3dE9", "dir.t"}));
}

// A link planted under any name beside the target is never written through:
// the temporary is always a new file.
TEST(WholeFileWriteTest, ATemporaryIsAlwaysANewFile)
{
    TemporaryFolder folder;
    WriteBytes(folder / "outside", "keep");
    fs::create_symlink(folder / "outside", folder / "a.tllinfo.writing");
    for (int i = 0; i < 20; ++i) {
        std::string path;
        const int descriptor = support::CreateTemporaryBeside(folder / "a.tllinfo", path);
        ASSERT_GE(descriptor, 0);
        struct stat status {};
        ASSERT_EQ(::lstat(path.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_size, 0);
        EXPECT_TRUE(support::IsTemporaryNameOf(fs::path(path).filename().string(), "a.tllinfo")) << path;
        ::close(descriptor);
        ::unlink(path.c_str());
    }
    EXPECT_EQ(ReadBytes(folder / "outside"), "keep");
}

// The writer works at the folder's descriptor: whatever is planted at the
// file's name or at names a temporary might take, and a folder renamed
// and swapped for a link after it was opened, the bytes land as a regular
// file in the folder that was opened and nothing they point to changes.
TEST(WholeFileWriteTest, WritesThroughTheOpenedFolderAndReplacesLinks)
{
    TemporaryFolder folder;
    const fs::path outside = folder / "outside";
    WriteBytes(folder / "outside-file", "keep");
    fs::create_directories(outside);
    WriteBytes(outside / "Pj.lmv", "the user's");
    fs::permissions(folder / "outside-file", fs::perms::owner_read | fs::perms::owner_write);
    const fs::path out = folder / "out";
    fs::create_directories(out);
    const support::FolderHandle opened = support::FolderHandle::Open(out);
    ASSERT_TRUE(opened.Valid());
    fs::create_symlink(folder / "outside-file", out / "Pj.lmv");
    for (const char* planted : {".Pj.lmv.part123", ".Pj.lmv.aaaaaa", ".Pj.lmv.XXXXXX"})
        fs::create_symlink(folder / "outside-file", out / planted);
    fs::create_symlink(folder / "dangling", out / ".Pj.lmv.part124");
    fs::rename(out, folder / "out.moved");
    fs::create_directory_symlink(outside, out);

    ASSERT_TRUE(support::ReplaceFileWholeAt(opened, "Pj.lmv", [](int descriptor) {
        return support::WriteAllBytes(descriptor, "package", 7);
    }));
    const fs::path written = folder / "out.moved" / "Pj.lmv";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(written)));
    EXPECT_EQ(ReadBytes(written), "package");
    // The link is replaced without a look at what it points to: the new
    // file takes the mode of a new file.
    EXPECT_EQ(fs::status(written).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(ReadBytes(folder / "outside-file"), "keep");
    EXPECT_EQ(ReadBytes(outside / "Pj.lmv"), "the user's");
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "dangling")));
    EXPECT_EQ(NamesIn(folder / "out.moved"),
              (std::set<std::string>{".Pj.lmv.XXXXXX", ".Pj.lmv.aaaaaa", ".Pj.lmv.part123", ".Pj.lmv.part124", "Pj.lmv"}));

    // The bytes of a file copied in whole; a file written over keeps its bits.
    WriteBytes(folder / "built", "new package");
    fs::permissions(written, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(support::InstallFileAt(folder / "built", opened, "Pj.lmv"));
    EXPECT_EQ(ReadBytes(written), "new package");
    EXPECT_EQ(fs::status(written).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A link is no file to copy.
    fs::create_symlink(folder / "outside-file", folder / "linked-build");
    EXPECT_FALSE(support::InstallFileAt(folder / "linked-build", opened, "Pj.lmv"));
    EXPECT_EQ(ReadBytes(written), "new package");
}

} // namespace
