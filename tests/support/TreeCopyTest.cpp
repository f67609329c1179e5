// What every copy of a folder tree takes on its target's disk and what it
// says when it stops: a file with several names is copied once and its
// other names linked to that copy; the room a copy needs is counted as the
// target will take it (whole blocks, each file once, the file table); and a
// copy that stops names the entry and the cause.

#include "support/text/DiskSpace.h"
#include "support/text/FolderHandle.h"
#include "support/text/FolderTree.h"

#include "PermissionChecks.h"
#include "SparseFileFixture.h"
#include "SupportTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using supporttest::BytesOnDisk;
using supporttest::FreeSpaceOf;
using supporttest::MakeSparseFile;
using supporttest::ReadBytes;
using supporttest::SparseCopyFault;
using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::Utf8;
using supporttest::WriteBytes;

// One way a tree is copied into an existing folder: false when it stopped,
// with where and why in stop.
struct CopyRoute {
    const char* what;
    std::function<bool(const fs::path& from, const fs::path& to, FolderCopyStop& stop)> copy;
};

const CopyRoute kCopyRoutes[] = {
    {"CopyFolderAt",
     [](const fs::path& from, const fs::path& to, FolderCopyStop& stop) {
         std::string refused;
         const support::CopyOutcome outcome = support::CopyFolderAt(
             support::FolderHandle::Open(from), support::FolderHandle::Open(to), refused, {}, &stop.shortage);
         stop.error = errno;
         stop.entry = refused;
         return outcome == support::CopyOutcome::Copied;
     }},
    {"CopyFolder",
     [](const fs::path& from, const fs::path& to, FolderCopyStop& stop) {
         return CopyFolder(U16(from), U16(to), {}, &stop);
     }},
    {"CopyFolderTreeAt",
     [](const fs::path& from, const fs::path& to, FolderCopyStop& stop) {
         return CopyFolderTreeAt(support::FolderHandle::Open(from), support::FolderHandle::Open(to), &stop);
     }},
};

void MakeLinks(const fs::path& file, const std::vector<fs::path>& names)
{
    for (const fs::path& name : names) {
        fs::create_directories(name.parent_path());
        fs::create_hard_link(file, name);
    }
}

// The regular files below folder grouped by the file they are (st_ino),
// each group the sorted names below folder; and the inodes met.
std::set<std::set<std::string>> NamesByFile(const fs::path& folder, std::set<ino_t>* inodes = nullptr)
{
    std::map<ino_t, std::set<std::string>> groups;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode))
            groups[status.st_ino].insert(entry.path().lexically_relative(folder).string());
    }
    std::set<std::set<std::string>> names;
    for (const auto& [inode, group] : groups) {
        names.insert(group);
        if (inodes)
            inodes->insert(inode);
    }
    return names;
}

} // namespace

// Within one copy, the names of one file become names of one copy, by
// every way a tree is copied: a 256 KB file with 100 names takes 256 KB in
// its copy, not 25 MB. A file whose other name lies outside the copied
// tree is copied, never linked to the file outside; a sparse file with two
// names keeps its holes and its two names.
TEST(LinkedCopyTest, TheNamesOfOneFileStayNamesOfOneCopy)
{
    const struct {
        const char* what;
        std::function<void(const fs::path& from, const fs::path& outside)> make;
        std::uint64_t mostBytes; // the copy takes at most this on disk
    } shapes[] = {
        {"two names in one folder",
         [](const fs::path& from, const fs::path&) {
             WriteBytes(from / "a.bin", std::string(64 << 10, 'a'));
             MakeLinks(from / "a.bin", {from / "b.bin"});
             WriteBytes(from / "c.bin", "its own");
         },
         (64 << 10) + (64 << 10)},
        {"100 names across folders",
         [](const fs::path& from, const fs::path&) {
             fs::create_directories(from / "资源");
             WriteBytes(from / "资源" / "big.bin", std::string(256 << 10, 'b'));
             std::vector<fs::path> names;
             for (int i = 1; i < 100; ++i)
                 names.push_back(from / "资源" / ("n" + std::to_string(i % 7)) / ("copy" + std::to_string(i) + ".bin"));
             MakeLinks(from / "资源" / "big.bin", names);
         },
         (256 << 10) + (64 << 10)},
        {"two files of several names, met in turns",
         [](const fs::path& from, const fs::path&) {
             WriteBytes(from / "a1", "first file");
             WriteBytes(from / "b1", "second file");
             MakeLinks(from / "a1", {from / "a2", from / "sub" / "a3"});
             MakeLinks(from / "b1", {from / "b2", from / "sub" / "b3"});
         },
         64 << 10},
        {"a name whose other name lies outside",
         [](const fs::path& from, const fs::path& outside) {
             WriteBytes(outside / "x.bin", "shared with the outside");
             MakeLinks(outside / "x.bin", {from / "x.bin"});
         },
         64 << 10},
        {"a sparse file with two names",
         [](const fs::path& from, const fs::path&) {
             fs::create_directories(from / "sub");
             ASSERT_TRUE(MakeSparseFile(from / "s1.bin"));
             MakeLinks(from / "s1.bin", {from / "sub" / "s2.bin"});
         },
         1 << 20},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        TemporaryFolder root;
        fs::create_directories(root / "from");
        fs::create_directories(root / "outside");
        shape.make(root / "from", root / "outside");
        std::set<ino_t> sourceFiles;
        const std::set<std::set<std::string>> sourceNames = NamesByFile(root / "from", &sourceFiles);
        for (const CopyRoute& route : kCopyRoutes) {
            SCOPED_TRACE(route.what);
            const fs::path to = root / "to";
            fs::create_directory(to);
            FolderCopyStop stop;
            ASSERT_TRUE(route.copy(root / "from", to, stop)) << stop.entry << " " << stop.error;
            std::set<ino_t> copiedFiles;
            EXPECT_EQ(NamesByFile(to, &copiedFiles), sourceNames);
            for (const ino_t inode : copiedFiles)
                EXPECT_EQ(sourceFiles.count(inode), 0u) << "a copy is a link to the source's file";
            EXPECT_LE(BytesOnDisk(to), shape.mostBytes);
            for (const auto& entry : fs::recursive_directory_iterator(root / "from")) {
                if (!entry.is_regular_file())
                    continue;
                const fs::path copied = to / entry.path().lexically_relative(root / "from");
                if (entry.file_size() > (64u << 20))
                    EXPECT_EQ(SparseCopyFault(copied), "");
                else
                    EXPECT_EQ(ReadBytes(copied), ReadBytes(entry.path()));
            }
            fs::remove_all(to);
        }
    }
}

// The room a copy needs is what it will take on the target's disk: each
// file its data in whole blocks of the target, once however many names it
// has, each folder a block, and every entry one of the target's file
// table where the file system has a fixed one. A copy that would not fit
// writes nothing and says what was short.
TEST(CopyRoomTest, TheRoomACopyNeedsIsCountedAsTheTargetTakesIt)
{
    constexpr std::uint64_t kMB = 1 << 20;
    const struct {
        const char* what;
        std::function<void(const fs::path& from)> make;
        support::DiskRoom disk;
        bool fits;
        std::u16string shortage; // when it does not fit
    } cases[] = {
        {"tiny files take a whole block of the target each",
         [](const fs::path& from) {
             for (int i = 0; i < 40; ++i)
                 WriteBytes(from / ("f" + std::to_string(i) + ".t"), std::string(100, 't'));
         },
         {kMB, 64 << 10, 0, false}, false, u"磁盘空间不足：需要 3 MB，可用 1 MB"},
        {"a file of 20 names counts once",
         [](const fs::path& from) {
             WriteBytes(from / "big.bin", std::string(kMB, 'b'));
             std::vector<fs::path> names;
             for (int i = 1; i < 20; ++i)
                 names.push_back(from / "sub" / ("big" + std::to_string(i) + ".bin"));
             MakeLinks(from / "big.bin", names);
         },
         {2 * kMB, 4096, 0, false}, true, u""},
        {"a file table too small for the entries",
         [](const fs::path& from) {
             fs::create_directories(from / "sub");
             for (int i = 0; i < 30; ++i)
                 WriteBytes(from / "sub" / ("e" + std::to_string(i)), "");
         },
         {kMB << 10, 4096, 10, true}, false, u"磁盘空间不足：需要 31 个文件和文件夹，可用 10 个"},
        {"a file system without a fixed file table",
         [](const fs::path& from) {
             for (int i = 0; i < 30; ++i)
                 WriteBytes(from / ("e" + std::to_string(i)), "");
         },
         {kMB << 10, 4096, 0, false}, true, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder root;
        fs::create_directories(root / "from");
        c.make(root / "from");
        for (const CopyRoute& route : kCopyRoutes) {
            SCOPED_TRACE(route.what);
            const fs::path to = root / "to";
            fs::create_directory(to);
            FolderCopyStop stop;
            bool copied = false;
            {
                const FreeSpaceOf disk(c.disk);
                copied = route.copy(root / "from", to, stop);
            }
            EXPECT_EQ(copied, c.fits);
            if (!c.fits) {
                EXPECT_EQ(stop.error, ENOSPC);
                EXPECT_TRUE(fs::is_empty(to)) << "written before the check";
                EXPECT_EQ(support::SpaceShortageText(stop.shortage), c.shortage);
                EXPECT_EQ(CopyStopCause(U16(root / "from"), stop), c.shortage);
            }
            fs::remove_all(to);
        }
    }
}

// A folder takes blocks that grow with the names it holds: on an ext4
// disk of 1 KB and of 4 KB blocks, each folder a copy makes (names of 9
// to 255 bytes, 40 to 3,000 of them) takes no more than the room check
// counts for it, and the count stays below two and a half times what it
// takes, so a backup that fits is not refused for long.
TEST(CopyRoomTest, AFolderIsCountedAsTheDiskLaysItOutForItsNames)
{
    const struct {
        std::size_t names;
        std::size_t length;
    } folders[] = {{40, 9}, {300, 20}, {3000, 12}, {1000, 100}, {300, 255}};
    for (const unsigned blockSize : {1024u, 4096u}) {
        SCOPED_TRACE(blockSize);
        TemporaryFolder root;
        fs::create_directories(root / "disk");
        const supporttest::ExtDisk disk(root / "disk", 32 << 10, blockSize, 8192);
        if (!disk.Mounted())
            GTEST_SKIP() << "no ext4 disk can be mounted here";
        for (const auto& folder : folders) {
            SCOPED_TRACE(std::to_string(folder.names) + " names of " + std::to_string(folder.length) + " bytes");
            const fs::path made = root / "disk" / ("f" + std::to_string(folder.names) + "-" + std::to_string(folder.length));
            fs::create_directory(made);
            std::vector<support::FolderEntry> entries;
            for (std::size_t i = 0; i < folder.names; ++i) {
                std::string name = std::to_string(i);
                name.insert(0, folder.length - name.size(), 'n');
                entries.push_back({name, support::EntryKind::File});
            }
            // In the order the copies write them: by name.
            std::sort(entries.begin(), entries.end(),
                      [](const support::FolderEntry& a, const support::FolderEntry& b) { return a.name < b.name; });
            for (const support::FolderEntry& entry : entries)
                WriteBytes(made / entry.name, "");
            struct stat status {};
            ASSERT_EQ(::lstat(made.c_str(), &status), 0);
            const std::uint64_t takes = static_cast<std::uint64_t>(status.st_blocks) * 512;
            const std::uint64_t counted = support::FolderBytesOf(entries, blockSize);
            EXPECT_GE(counted, takes);
            EXPECT_LT(counted, takes * 5 / 2);
        }
    }
}

// A copy whose folders hold many names is refused before it writes when
// their blocks would not fit: 3,000 names of 12 bytes take about 90 blocks
// of 1 KB, so with 3,040 KB free the 3,000 blocks of their files and those
// of the folders do not fit.
TEST(CopyRoomTest, TheBlocksOfAFolderOfManyNamesAreCountedBeforeTheCopyWrites)
{
    TemporaryFolder root;
    fs::create_directories(root / "from" / "many");
    for (int i = 0; i < 3000; ++i)
        WriteBytes(root / "from" / "many" / ("tiny" + std::to_string(10000 + i) + ".t"), std::string(100, 't'));
    fs::create_directories(root / "disk");
    const supporttest::ExtDisk disk(root / "disk", 8 << 10, 1024, 4096);
    if (!disk.Mounted())
        GTEST_SKIP() << "no ext4 disk can be mounted here";
    for (const CopyRoute& route : kCopyRoutes) {
        SCOPED_TRACE(route.what);
        const fs::path to = root / "disk" / "to";
        fs::create_directory(to);
        ASSERT_TRUE(disk.LeaveFree(3040 << 10));
        FolderCopyStop stop;
        EXPECT_FALSE(route.copy(root / "from", to, stop));
        EXPECT_EQ(stop.error, ENOSPC);
        EXPECT_TRUE(stop.shortage.IsShort()) << "not refused before the copy: " << Utf8(CopyStopCause(U16(root / "from"), stop));
        EXPECT_TRUE(fs::is_empty(to)) << "written before the check";
        fs::remove_all(to);
    }
}

// A disk that fills up while the copy runs (its free space misread, or
// another program writing) stops the copy at the file it was writing,
// which does not stay half-written, and the cause names that file.
TEST(CopyStopTest, ADiskThatFillsUpMidwayNamesTheFileItStoppedAt)
{
    TemporaryFolder root;
    fs::create_directories(root / "small");
    const supporttest::SmallDisk small(root / "small", "size=64k");
    if (!small.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    fs::create_directories(root / "from" / "资源");
    WriteBytes(root / "from" / "a.t", "function main() end");
    WriteBytes(root / "from" / "资源" / "big.bin", std::string(256 << 10, 'b'));
    for (const CopyRoute& route : kCopyRoutes) {
        SCOPED_TRACE(route.what);
        const fs::path to = root / "small" / "to";
        fs::create_directory(to);
        FolderCopyStop stop;
        {
            const FreeSpaceOf misread(support::DiskRoom{std::uint64_t{1} << 30, 4096, 0, false});
            EXPECT_FALSE(route.copy(root / "from", to, stop));
        }
        EXPECT_EQ(stop.error, ENOSPC);
        EXPECT_EQ(stop.entry, "资源/big.bin");
        EXPECT_FALSE(stop.shortage.IsShort());
        EXPECT_FALSE(fs::exists(to / "资源" / "big.bin")) << "a half-written file stayed";
        EXPECT_EQ(CopyStopCause(U16(root / "from"), stop),
                  U16(root / "from" / "资源" / "big.bin") + u"：磁盘空间不足，未能复制");
        fs::remove_all(to);
    }
}

// A small disk with few entries in its file table refuses a copy of more
// files than it can hold before anything is written, as the system tells.
TEST(CopyStopTest, ADiskWithFewEntriesLeftRefusesTheCopyBeforeWriting)
{
    TemporaryFolder root;
    fs::create_directories(root / "small");
    const supporttest::SmallDisk small(root / "small", "size=4m,nr_inodes=20");
    if (!small.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    fs::create_directories(root / "from");
    for (int i = 0; i < 40; ++i)
        WriteBytes(root / "from" / ("f" + std::to_string(i) + ".t"), "x");
    for (const CopyRoute& route : kCopyRoutes) {
        SCOPED_TRACE(route.what);
        const fs::path to = root / "small" / "to";
        fs::create_directory(to);
        FolderCopyStop stop;
        EXPECT_FALSE(route.copy(root / "from", to, stop));
        EXPECT_EQ(stop.error, ENOSPC);
        EXPECT_EQ(stop.shortage.neededEntries, 40u);
        EXPECT_LT(stop.shortage.availableEntries, 20u);
        EXPECT_TRUE(fs::is_empty(to)) << "written before the check";
        fs::remove_all(to);
    }
}

// A file that cannot be read or a folder that cannot be entered (mode
// 000, the program not run as root) stops every copy there, and the cause
// names it and says there was no permission, never that it is missing.
TEST(CopyStopTest, WhatCannotBeReadIsNamedWithNoPermission)
{
    for (const char* locked : {"资源/secret.png", "资源", "资源/深"}) {
        SCOPED_TRACE(locked);
        TemporaryFolder root;
        fs::create_directories(root / "from" / "资源" / "深");
        WriteBytes(root / "from" / "a.t", "function main() end");
        WriteBytes(root / "from" / "资源" / "secret.png", "secret");
        WriteBytes(root / "from" / "资源" / "深" / "b.t", "b");
        for (const CopyRoute& route : kCopyRoutes) {
            SCOPED_TRACE(route.what);
            const fs::path to = root / "to";
            fs::create_directory(to);
            FolderCopyStop stop;
            bool copied = true;
            {
                const supporttest::PermissionChecksForRoot checks;
                if (!checks.active())
                    GTEST_SKIP() << "mode bits do not bind here";
                fs::permissions(root / "from" / locked, fs::perms::none);
                copied = route.copy(root / "from", to, stop);
                fs::permissions(root / "from" / locked, fs::perms::owner_all);
            }
            EXPECT_FALSE(copied);
            EXPECT_EQ(stop.error, EACCES);
            EXPECT_EQ(stop.entry, locked);
            EXPECT_EQ(CopyStopCause(U16(root / "from"), stop), U16(root / "from" / locked) + u"：没有权限，未能复制");
            fs::remove_all(to);
        }
    }
}

// The cause of a stop names the source itself when it stopped there, and
// a name that is not UTF-8 by its bytes.
TEST(CopyStopTest, TheCauseNamesTheEntryAsTheRowsShowIt)
{
    const struct {
        FolderCopyStop stop;
        std::u16string cause;
    } cases[] = {
        {{"", EACCES, {}}, u"/p：没有权限，未能复制"},
        {{"sub/\xff.bin", EIO, {}}, u"/p/sub/\\xff.bin：读写出错（输入/输出错误），未能复制"},
        {{"zz-pipe", ENODEV, {}}, u"/p/zz-pipe：不是普通文件（管道或设备），未读取"},
        {{"", ENOSPC, {3 << 20, 1 << 20, 0, 0}}, u"磁盘空间不足：需要 3 MB，可用 1 MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CopyStopCause(u"/p", c.stop), c.cause);
}
