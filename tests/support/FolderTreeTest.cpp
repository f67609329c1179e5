#include "support/text/DiskSpace.h"
#include "support/text/FolderTree.h"
#include "support/text/FolderHandle.h"
#include "support/text/WholeFileWrite.h"

#include "SupportTestUtil.h"
#include "SparseFileFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using supporttest::ReadBytes;
using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::WriteBytes;

class CopyFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(source() / "sub" / "deeper");
        fs::create_directory(destination());
        WriteBytes(source() / "a.t", "alpha");
        WriteBytes(source() / "sub" / "b.t", "beta");
        WriteBytes(source() / "sub" / "deeper" / "c.t", "gamma");
    }
    fs::path source() const { return m_root / "src"; }
    fs::path destination() const { return m_root / "dst"; }

    TemporaryFolder m_root;
};

TEST_F(CopyFolderTest, CopiesTheWholeTreeIntoAnExistingFolder)
{
    ASSERT_TRUE(CopyFolder(U16(source()), U16(destination())));
    EXPECT_EQ(ReadBytes(destination() / "a.t"), "alpha");
    EXPECT_EQ(ReadBytes(destination() / "sub" / "b.t"), "beta");
    EXPECT_EQ(ReadBytes(destination() / "sub" / "deeper" / "c.t"), "gamma");
}

TEST_F(CopyFolderTest, ACancelStopsTheCopyBetweenEntries)
{
    // Entries go in name order: "a.t", then "sub" with "b.t" inside.
    int asked = 0;
    EXPECT_FALSE(CopyFolder(U16(source()), U16(destination()), [&] { return ++asked > 3; }));
    EXPECT_EQ(ReadBytes(destination() / "a.t"), "alpha");
    EXPECT_TRUE(fs::is_directory(destination() / "sub"));
    EXPECT_EQ(ReadBytes(destination() / "sub" / "b.t"), "beta");
    EXPECT_FALSE(fs::exists(destination() / "sub" / "deeper"));
    EXPECT_TRUE(CopyFolder(U16(source()), U16(destination()), [] { return false; }));
    EXPECT_EQ(ReadBytes(destination() / "sub" / "deeper" / "c.t"), "gamma");
}

TEST_F(CopyFolderTest, OverwritesFilesAndReusesFolders)
{
    fs::create_directory(destination() / "sub");
    WriteBytes(destination() / "a.t", "old and longer");
    WriteBytes(destination() / "sub" / "keep.t", "kept");
    ASSERT_TRUE(CopyFolder(U16(source()) + u"/", U16(destination()) + u"/"));
    EXPECT_EQ(ReadBytes(destination() / "a.t"), "alpha");
    EXPECT_EQ(ReadBytes(destination() / "sub" / "keep.t"), "kept");
}

TEST_F(CopyFolderTest, EmptySourceCopiesNothing)
{
    fs::create_directory(m_root / "empty");
    EXPECT_TRUE(CopyFolder(U16(m_root / "empty"), U16(destination())));
    EXPECT_TRUE(fs::is_empty(destination()));
}

TEST_F(CopyFolderTest, MissingSourceIsAFailure)
{
    EXPECT_FALSE(CopyFolder(U16(m_root / "missing"), U16(destination())));
}

TEST_F(CopyFolderTest, MissingDestinationFailsAtTheFirstEntry)
{
    EXPECT_FALSE(CopyFolder(U16(source()), U16(m_root / "missing")));
    EXPECT_FALSE(fs::exists(m_root / "missing"));
}

TEST_F(CopyFolderTest, SubFolderThatCannotBeCreatedStopsTheCopy)
{
    WriteBytes(destination() / "sub", "a file in the way");
    EXPECT_FALSE(CopyFolder(U16(source()), U16(destination())));
    EXPECT_EQ(ReadBytes(destination() / "sub"), "a file in the way");
}

TEST_F(CopyFolderTest, RefusesADestinationInsideTheSource)
{
    EXPECT_FALSE(CopyFolder(U16(source()), U16(source() / "sub")));
    EXPECT_FALSE(CopyFolder(U16(source()), U16(source())));
    EXPECT_FALSE(CopyFolder(U16(source()), U16(source() / "sub" / ".." / "new")));
    EXPECT_FALSE(fs::exists(source() / "sub" / "a.t"));
    EXPECT_FALSE(fs::exists(source() / "new"));
    // A sibling whose name starts with the source's name is not inside it.
    fs::create_directory(m_root / "src2");
    EXPECT_TRUE(CopyFolder(U16(source()), U16(m_root / "src2")));
}

TEST_F(CopyFolderTest, StopsAtAnEntryThatCannotBeCopied)
{
    ASSERT_EQ(mkfifo((source() / "sub" / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(CopyFolder(U16(source()), U16(destination())));
    // Entries are taken in name order: a.t came before sub/.
    EXPECT_EQ(ReadBytes(destination() / "a.t"), "alpha");
}

TEST_F(CopyFolderTest, CopiesLinksAsLinksWithoutWalkingThem)
{
    fs::create_directory_symlink("..", source() / "sub" / "up"); // a loop if followed
    fs::create_symlink("../a.t", source() / "sub" / "alias");
    ASSERT_TRUE(CopyFolder(U16(source()), U16(destination())));
    EXPECT_TRUE(fs::is_symlink(destination() / "sub" / "up"));
    EXPECT_EQ(fs::read_symlink(destination() / "sub" / "alias"), "../a.t");
    EXPECT_EQ(ReadBytes(destination() / "sub" / "alias"), "alpha");
}

// A destination that holds links (a restore over a downloaded project):
// the copy replaces them and writes nothing where they point.
TEST_F(CopyFolderTest, LinksInTheDestinationAreReplacedNeverWrittenThrough)
{
    const fs::path outside = m_root / "outside";
    fs::create_directory(outside);
    WriteBytes(outside / "secret", "untouched");
    fs::create_symlink(outside / "secret", destination() / "a.t");
    fs::create_directory_symlink(outside, destination() / "sub");
    ASSERT_TRUE(CopyFolder(U16(source()), U16(destination())));
    EXPECT_EQ(ReadBytes(outside / "secret"), "untouched");
    EXPECT_EQ(fs::directory_iterator(outside)->path().filename(), "secret");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::is_symlink(destination() / "a.t"));
    EXPECT_EQ(ReadBytes(destination() / "a.t"), "alpha");
    EXPECT_FALSE(fs::is_symlink(destination() / "sub"));
    EXPECT_EQ(ReadBytes(destination() / "sub" / "deeper" / "c.t"), "gamma");
}

TEST_F(CopyFolderTest, AFileKeepsItsPermissionBits)
{
    fs::permissions(source() / "a.t", fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_TRUE(CopyFolder(U16(source()), U16(destination())));
    EXPECT_EQ(fs::status(destination() / "a.t").permissions(), fs::perms::owner_read | fs::perms::owner_exec);
}

// A clone shares the files; copying over it afterwards leaves the source
// as it was.
TEST_F(CopyFolderTest, ACloneIsUpdatedWithoutChangingWhatItWasClonedFrom)
{
    ASSERT_TRUE(CloneFolder(U16(source()), U16(destination())));
    EXPECT_EQ(ReadBytes(destination() / "sub" / "deeper" / "c.t"), "gamma");
    const fs::path changed = m_root / "changed";
    fs::create_directory(changed);
    WriteBytes(changed / "a.t", "new alpha");
    ASSERT_TRUE(CopyFolder(U16(changed), U16(destination())));
    EXPECT_EQ(ReadBytes(destination() / "a.t"), "new alpha");
    EXPECT_EQ(ReadBytes(source() / "a.t"), "alpha");
}

class DeleteFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(appDir() / "bak" / "proj_bak_1" / "sub");
        WriteBytes(appDir() / "bak" / "proj_bak_1" / "main.t", "x");
        WriteBytes(appDir() / "bak" / "proj_bak_1" / "sub" / "b.t", "y");
        m_allowedRoot = U16(appDir());
    }
    fs::path appDir() const { return m_root / "Ide"; }
    // Deletes inside the program folder, as the IDE does.
    bool DeleteFolder(std::u16string_view folder) const { return ::DeleteFolder(folder, m_allowedRoot); }

    TemporaryFolder m_root;
    std::u16string m_allowedRoot;
};

TEST_F(DeleteFolderTest, DeletesATreeInsideTheProgramFolder)
{
    EXPECT_TRUE(DeleteFolder(U16(appDir() / "bak" / "proj_bak_1")));
    EXPECT_FALSE(fs::exists(appDir() / "bak" / "proj_bak_1"));
    EXPECT_TRUE(fs::exists(appDir() / "bak"));
}

TEST_F(DeleteFolderTest, DeletesAnEmptyFolderAndAcceptsATrailingSeparator)
{
    fs::create_directory(appDir() / "empty");
    EXPECT_TRUE(DeleteFolder(U16(appDir() / "empty") + u"/"));
    EXPECT_FALSE(fs::exists(appDir() / "empty"));
}

TEST_F(DeleteFolderTest, MissingFolderIsAFailure)
{
    EXPECT_FALSE(DeleteFolder(U16(appDir() / "missing")));
}

TEST_F(DeleteFolderTest, RefusesEverythingOutsideTheProgramFolder)
{
    fs::create_directories(m_root / "Ide2" / "x");
    WriteBytes(m_root / "Ide2" / "x" / "f", "keep");
    fs::create_directories(m_root / "other");
    WriteBytes(m_root / "other" / "f", "keep");

    EXPECT_FALSE(DeleteFolder(U16(m_root / "Ide2" / "x")));       // sibling whose name starts alike
    EXPECT_FALSE(DeleteFolder(U16(m_root / "other")));
    EXPECT_FALSE(DeleteFolder(U16(appDir() / ".." / "other"))); // ".." climbs out
    EXPECT_FALSE(DeleteFolder(U16(appDir())));                     // the program folder itself
    EXPECT_EQ(ReadBytes(m_root / "Ide2" / "x" / "f"), "keep");
    EXPECT_EQ(ReadBytes(m_root / "other" / "f"), "keep");
    EXPECT_TRUE(fs::exists(appDir() / "bak" / "proj_bak_1" / "main.t"));
}

TEST_F(DeleteFolderTest, RefusesEverythingWhileTheProgramFolderIsUnset)
{
    m_allowedRoot.clear();
    EXPECT_FALSE(DeleteFolder(U16(appDir() / "bak" / "proj_bak_1")));
    EXPECT_TRUE(fs::exists(appDir() / "bak" / "proj_bak_1" / "main.t"));
}

TEST_F(DeleteFolderTest, RemovesLinksWithoutFollowingThem)
{
    fs::create_directories(m_root / "outside");
    WriteBytes(m_root / "outside" / "precious", "keep");
    fs::create_directory_symlink(m_root / "outside", appDir() / "bak" / "proj_bak_1" / "sub" / "link");

    EXPECT_TRUE(DeleteFolder(U16(appDir() / "bak" / "proj_bak_1")));
    EXPECT_FALSE(fs::exists(appDir() / "bak" / "proj_bak_1"));
    EXPECT_EQ(ReadBytes(m_root / "outside" / "precious"), "keep");
}

TEST_F(DeleteFolderTest, RefusesAFolderThatIsItselfALink)
{
    fs::create_directory_symlink(appDir() / "bak" / "proj_bak_1", appDir() / "bak" / "alias");
    EXPECT_FALSE(DeleteFolder(U16(appDir() / "bak" / "alias")));
    EXPECT_FALSE(DeleteFolder(U16(appDir() / "bak" / "alias") + u"/"));
    EXPECT_TRUE(fs::exists(appDir() / "bak" / "proj_bak_1" / "main.t"));
}

} // namespace

// A folder to fill before it takes its name: fresh each time, of the
// temporary-name form whose leftovers the writers recognise, never an
// entry that is already there.
TEST(FolderHandleTest, ATemporaryChildIsANewFolderOfTheTemporaryNameForm)
{
    TemporaryFolder root;
    const support::FolderHandle parent = support::FolderHandle::Open(root.path());
    std::string first;
    std::string second;
    const support::FolderHandle one = parent.MakeTemporaryChild("问候", first);
    const support::FolderHandle two = parent.MakeTemporaryChild("问候", second);
    ASSERT_TRUE(one.Valid());
    ASSERT_TRUE(two.Valid());
    EXPECT_NE(first, second);
    for (const std::string& name : {first, second}) {
        EXPECT_TRUE(support::IsTemporaryNameOf(name, "问候")) << name;
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(root / name))) << name;
        EXPECT_TRUE(fs::is_empty(root / name)) << name;
    }
    std::string none = "unchanged";
    EXPECT_FALSE(parent.MakeTemporaryChild("a/b", none).Valid());
    EXPECT_FALSE(parent.MakeTemporaryChild("..", none).Valid());
    EXPECT_EQ(none, "unchanged");
}

// The folder holding a file, reached from the project folder: missing
// folders on the way are made only when asked, and only below the root; a
// link or a file on the way is never entered or replaced, and a path
// outside the root, or a root that is gone, makes nothing.
TEST(FolderHandleTest, TheFolderHoldingAFileIsMadeAgainOnlyBelowTheRootAndNeverThroughALink)
{
    TemporaryFolder top;
    const fs::path root = top / "Pj";
    fs::create_directories(root / "Pj");
    fs::create_directories(top / "outside");
    fs::create_directory_symlink(top / "outside", root / "Pj" / "link");
    WriteBytes(root / "Pj" / "file", "kept");
    struct Case {
        const char* name;
        fs::path file;
        support::MissingFolders missing;
        int error; // 0: reached
    };
    const std::vector<Case> cases = {
        {"missing, refused", root / "Pj/资源/css/a.css", support::MissingFolders::Refuse, ENOENT},
        {"missing, made", root / "Pj/资源/css/a.css", support::MissingFolders::Make, 0},
        {"beside the root", root / "a.t", support::MissingFolders::Make, 0},
        {"through a link", root / "Pj/link/css/a.css", support::MissingFolders::Make, ELOOP},
        {"through a file", root / "Pj/file/css/a.css", support::MissingFolders::Make, ENOTDIR},
        {"outside the root", root / "../outside/css/a.css", support::MissingFolders::Make, EXDEV},
        {"the root itself", root, support::MissingFolders::Make, EXDEV},
        {"a root that is gone", top / "gone/Pj/a.t", support::MissingFolders::Make, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path caseRoot = c.name == std::string("a root that is gone") ? top / "gone" : root;
        std::string name = "unchanged";
        errno = 0;
        const support::FolderHandle folder = support::OpenFolderHolding(caseRoot, c.file, name, c.missing);
        const int error = errno;
        EXPECT_EQ(folder.Valid(), c.error == 0);
        if (c.error != 0) {
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(name, "");
            continue;
        }
        EXPECT_EQ(name, c.file.filename().string());
        struct stat opened {};
        struct stat expected {};
        ASSERT_EQ(::fstat(folder.Descriptor(), &opened), 0);
        ASSERT_EQ(::lstat(c.file.parent_path().c_str(), &expected), 0);
        EXPECT_EQ(opened.st_ino, expected.st_ino);
    }
    // Nothing was made outside the root, nor where a link or a file was.
    EXPECT_TRUE(fs::is_empty(top / "outside"));
    EXPECT_FALSE(fs::exists(top / "gone"));
    EXPECT_EQ(ReadBytes(root / "Pj" / "file"), "kept");
}

namespace {

// The descriptors this process holds now.
int OpenDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// A chain of depth folders named name below root, with a file in each,
// made through descriptors: its path may be longer than any path the
// system takes. False when a step failed.
bool MakeChain(const fs::path& root, const std::string& name, int depth)
{
    int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < depth && folder >= 0; ++level) {
        const int file = ::openat(folder, "file.t", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const bool made = file >= 0 && ::close(file) == 0 && ::mkdirat(folder, name.c_str(), 0755) == 0;
        const int next = made ? ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(folder);
        folder = next;
    }
    return folder >= 0 && ::close(folder) == 0;
}

// AddressSanitizer keeps freed blocks aside for a while to catch late
// uses, so a sanitizer build's peak grows with every allocation made and
// freed (a folder listing's buffer per level): the bound holds only for
// the program as users run it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFreedMemoryIsKept = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFreedMemoryIsKept = true;
#else
constexpr bool kFreedMemoryIsKept = false;
#endif
#else
constexpr bool kFreedMemoryIsKept = false;
#endif

long PeakMemoryKilobytes()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What went wrong emptying a fresh chain in root, under the limits the
// caller set; empty when the chain went whole, no descriptor stayed open
// and the memory used hardly grew.
std::string EmptyAChain(const fs::path& root, const std::string& name, int depth)
{
    if (!MakeChain(root, name, depth))
        return "the chain could not be made";
    const support::FolderHandle folder = support::FolderHandle::Open(root);
    const int descriptors = OpenDescriptors();
    const long memory = PeakMemoryKilobytes();
    int deleted = 0;
    const bool emptied = support::EmptyFolderAt(folder, [&deleted](std::string_view) { ++deleted; });
    std::string failure;
    if (!emptied)
        failure += "not emptied; ";
    if (!fs::is_empty(root))
        failure += "entries remain; ";
    if (deleted != 2 * depth)
        failure += std::to_string(deleted) + " of " + std::to_string(2 * depth) + " entries reported; ";
    if (OpenDescriptors() != descriptors)
        failure += "descriptors left open; ";
    if (!kFreedMemoryIsKept && PeakMemoryKilobytes() - memory > 16 * 1024)
        failure += "memory grew by " + std::to_string(PeakMemoryKilobytes() - memory) + " KB; ";
    return failure;
}

// A downloaded project may hold folders nested deeper than the process may
// open descriptors, with a path far beyond what the system takes: they
// are emptied whole, with a few descriptors and little memory at any
// depth. Each chain runs in a child process whose limits it sets.
TEST(EmptyFolderAtTest, EmptiesChainsDeeperThanTheOpenFileLimitAndLongerThanAnyPath)
{
    const struct {
        const char* what;
        std::string name;
        int depth;
        rlim_t openFiles; // 0: the process's own limit
    } chains[] = {
        {"300 levels of one letter, 64 descriptors", "d", 300, 64},
        {"100 levels of 255 bytes (a path beyond PATH_MAX), 64 descriptors", std::string(255, 'n'), 100, 64},
        // Once the IDE ended here, out of stack or memory.
        {"4,000 levels of 255 bytes", std::string(255, 'n'), 4000, 0},
    };
    for (const auto& c : chains) {
        SCOPED_TRACE(c.what);
        TemporaryFolder root;
        const auto run = [&] {
            if (c.openFiles != 0) {
                const rlimit limit{c.openFiles, c.openFiles};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            }
            // A walk whose memory grows with depth ends early here.
            std::FILE* statm = std::fopen("/proc/self/statm", "r");
            unsigned long pages = 0;
            if (!statm || std::fscanf(statm, "%lu", &pages) != 1)
                std::_Exit(2);
            std::fclose(statm);
            const rlim_t memory = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
            const rlimit memoryLimit{memory, memory};
            ::setrlimit(RLIMIT_AS, &memoryLimit);
            const std::string failure = EmptyAChain(root.path(), c.name, c.depth);
            std::fputs(failure.c_str(), stderr);
            std::_Exit(failure.empty() ? 0 : 1);
        };
        EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
    }
}

// A downloaded project's chain of 2,000 folders of 255-byte names (its
// resources copied into the build's staging folder, an example or a
// template copied for the user) is copied whole with memory that hardly
// grows: the walk keeps no path per level. The copy runs in a child
// process whose memory is capped.
TEST(CopyFolderAtTest, StopsADeepChainAtTheLongestPathWithMemoryThatHardlyGrows)
{
    constexpr int kDepth = 2000;
    TemporaryFolder root;
    fs::create_directory(root / "from");
    fs::create_directory(root / "to");
    const auto run = [&] {
        const rlimit files{3 * kDepth + 256, 3 * kDepth + 256};
        if (::setrlimit(RLIMIT_NOFILE, &files) != 0 || !MakeChain(root / "from", std::string(255, 'n'), kDepth))
            std::_Exit(3);
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        unsigned long pages = 0;
        if (!statm || std::fscanf(statm, "%lu", &pages) != 1)
            std::_Exit(2);
        std::fclose(statm);
        const rlim_t memory = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
        const rlimit memoryLimit{memory, memory};
        ::setrlimit(RLIMIT_AS, &memoryLimit);
        const long before = PeakMemoryKilobytes();
        const int descriptors = OpenDescriptors();
        std::string refused;
        int copied = 0;
        const support::CopyOutcome outcome =
            support::CopyFolderAt(support::FolderHandle::Open(root / "from"), support::FolderHandle::Open(root / "to"),
                                  refused, [&copied](std::string_view) { ++copied; });
        std::string failure;
        const int error = errno;
        // Each level is 256 bytes of path: the copy enters 15 levels, copies
        // the file at the top and in each of them, and stops at the 16th
        // folder, whose path would reach the longest it makes.
        constexpr int kLevelsCopied = static_cast<int>(support::kLongestCopiedPath / 256) - 1;
        if (outcome != support::CopyOutcome::Failed || error != ENAMETOOLONG)
            failure += "not stopped as too long; ";
        if (refused.size() != kLevelsCopied * 256 + 255)
            failure += "refused names " + std::to_string(refused.size()) + " bytes; ";
        if (copied != kLevelsCopied + 1)
            failure += std::to_string(copied) + " of " + std::to_string(kLevelsCopied + 1) + " files reported; ";
        if (OpenDescriptors() != descriptors)
            failure += "descriptors left open; ";
        if (!kFreedMemoryIsKept && PeakMemoryKilobytes() - before > 32 * 1024)
            failure += "memory grew by " + std::to_string(PeakMemoryKilobytes() - before) + " KB; ";
        std::fputs(failure.c_str(), stderr);
        std::_Exit(failure.empty() ? 0 : 1);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
    EXPECT_TRUE(support::EmptyFolderAt(support::FolderHandle::Open(root.path())));
}

// What cannot be deleted stays and is reported, and the walk goes on with
// the rest: a writer adding entries while the walk runs, and descriptors
// running out.
TEST(EmptyFolderAtTest, ReportsEntriesThatRemainAndDeletesTheRest)
{
    const struct {
        const char* what;
        const char* remains; // relative to the emptied folder
        std::function<void(const fs::path& root)> afterFirstDeletion;
        bool oneDescriptorLeft;
    } cases[] = {
        {"a file added to the emptied folder", "late.t",
         [](const fs::path& root) { WriteBytes(root / "late.t", "late"); }, false},
        {"a file added to a sub-folder already listed", "a",
         [](const fs::path& root) { WriteBytes(root / "a/late.t", "late"); }, false},
        // Enough to list the folder, or to open a sub-folder but not to list it.
        {"one descriptor left", "a", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder root;
        fs::create_directories(root / "a/sub");
        WriteBytes(root / "a/first.t", "1");
        WriteBytes(root / "a/sub/inner.t", "2");
        WriteBytes(root / "z.t", "3");
        const auto run = [&] {
            const support::FolderHandle folder = support::FolderHandle::Open(root.path());
            if (c.oneDescriptorLeft) {
                // The lowest free number: every one below it is taken.
                const int free = ::dup(0);
                ::close(free);
                const rlimit limit{static_cast<rlim_t>(free + 1), static_cast<rlim_t>(free + 1)};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            }
            bool first = true;
            const bool emptied = support::EmptyFolderAt(folder, [&](std::string_view) {
                if (first && c.afterFirstDeletion)
                    c.afterFirstDeletion(root.path());
                first = false;
            });
            std::string failure;
            if (emptied)
                failure += "reported as emptied; ";
            if (!fs::exists(fs::symlink_status(root / c.remains)))
                failure += "the entry that could not go is gone; ";
            if (fs::exists(root / "z.t"))
                failure += "the rest was not deleted; ";
            std::fputs(failure.c_str(), stderr);
            std::_Exit(failure.empty() ? 0 : 1);
        };
        EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
    }
}

} // namespace

using supporttest::FreeSpaceOf;
using supporttest::MakeSparseFile;
using supporttest::SparseCopyFault;

// A sparse file of 3 GB with a few data regions is copied as one: its
// holes stay holes by each way a file or a folder is copied.
TEST(SparseCopyTest, HolesStayHolesByEveryCopy)
{
    TemporaryFolder root;
    fs::create_directories(root / "from" / "资源");
    ASSERT_TRUE(MakeSparseFile(root / "from" / "资源" / "big.bin"));
    const auto from = [&] { return support::FolderHandle::Open(root / "from"); };
    const struct {
        const char* what;
        std::function<bool(const fs::path& to)> copy;
        const char* copied; // below to
    } cases[] = {
        {"CopyFileAt",
         [&](const fs::path& to) {
             return support::CopyFileAt(from().OpenChild("资源"), "big.bin", support::FolderHandle::Open(to));
         },
         "big.bin"},
        {"CopyFolderAt",
         [&](const fs::path& to) {
             std::string refused;
             return support::CopyFolderAt(from(), support::FolderHandle::Open(to), refused) ==
                    support::CopyOutcome::Copied;
         },
         "资源/big.bin"},
        {"CopyFolder", [&](const fs::path& to) { return CopyFolder(U16(root / "from"), U16(to)); }, "资源/big.bin"},
        {"CopyFolderTreeAt",
         [&](const fs::path& to) { return CopyFolderTreeAt(from(), support::FolderHandle::Open(to)); },
         "资源/big.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path to = root / "to";
        fs::create_directory(to);
        ASSERT_TRUE(c.copy(to));
        EXPECT_EQ(SparseCopyFault(to / c.copied), "");
        fs::remove_all(to);
    }
}

// From a pipe (no holes to tell) the bytes are copied as they come.
TEST(SparseCopyTest, APipeIsCopiedAsItIsRead)
{
    TemporaryFolder root;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ASSERT_EQ(::write(pipeEnds[1], "through a pipe", 14), 14);
    ::close(pipeEnds[1]);
    const int out = ::open((root / "out").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(out, 0);
    EXPECT_TRUE(support::CopyDescriptorBytes(pipeEnds[0], out));
    ::close(out);
    ::close(pipeEnds[0]);
    EXPECT_EQ(ReadBytes(root / "out"), "through a pipe");
}

// A copy that would not fit on its target's disk writes nothing and says
// how much it needed and how much was free; one that fits goes on. What a
// file takes counts, not its length: a sparse file of 3 GB fits in 1 MB.
TEST(SparseCopyTest, ACopyThatWouldNotFitWritesNothing)
{
    TemporaryFolder root;
    fs::create_directories(root / "from" / "sub");
    WriteBytes(root / "from" / "sub" / "data.bin", std::string(3 << 20, 'd'));
    ASSERT_TRUE(MakeSparseFile(root / "from" / "sparse.bin"));
    const struct {
        const char* what;
        std::function<bool(const fs::path& to, support::SpaceShortage& shortage)> copy;
    } cases[] = {
        {"CopyFolderAt",
         [&](const fs::path& to, support::SpaceShortage& shortage) {
             std::string refused;
             return support::CopyFolderAt(support::FolderHandle::Open(root / "from"), support::FolderHandle::Open(to),
                                          refused, {}, &shortage) == support::CopyOutcome::Copied;
         }},
        {"CopyFolder",
         [&](const fs::path& to, support::SpaceShortage& shortage) {
             FolderCopyStop stop;
             const bool copied = CopyFolder(U16(root / "from"), U16(to), {}, &stop);
             shortage = stop.shortage;
             return copied;
         }},
        {"CopyFolderTreeAt",
         [&](const fs::path& to, support::SpaceShortage& shortage) {
             FolderCopyStop stop;
             const bool copied =
                 CopyFolderTreeAt(support::FolderHandle::Open(root / "from"), support::FolderHandle::Open(to), &stop);
             shortage = stop.shortage;
             return copied;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path to = root / "to";
        fs::create_directory(to);
        {
            const FreeSpaceOf free(2 << 20);
            support::SpaceShortage shortage;
            errno = 0;
            EXPECT_FALSE(c.copy(to, shortage));
            EXPECT_EQ(errno, ENOSPC);
            EXPECT_GE(shortage.needed, std::uint64_t{3} << 20);
            EXPECT_LT(shortage.needed, std::uint64_t{4} << 20);
            EXPECT_EQ(shortage.available, std::uint64_t{2} << 20);
            EXPECT_TRUE(fs::is_empty(to)) << "written before the check";
            EXPECT_EQ(support::SpaceShortageText(shortage), u"磁盘空间不足：需要 " +
                                                                U16(std::to_string((shortage.needed + (1 << 20) - 1) >> 20)) +
                                                                u" MB，可用 2 MB");
        }
        {
            const FreeSpaceOf free(5 << 20);
            support::SpaceShortage shortage;
            EXPECT_TRUE(c.copy(to, shortage));
            EXPECT_EQ(ReadBytes(to / "sub" / "data.bin").size(), 3u << 20);
        }
        fs::remove_all(to);
    }
}

// The free space is said in whole MB: what was needed rounded up, what was
// free rounded down, so a shortage never reads as two equal figures.
TEST(SparseCopyTest, TheShortageIsSaidInWholeMegabytes)
{
    constexpr std::uint64_t kMB = 1 << 20;
    EXPECT_EQ(support::SpaceShortageText({3 * kMB + 1, 3 * kMB}), u"磁盘空间不足：需要 4 MB，可用 3 MB");
    EXPECT_EQ(support::SpaceShortageText({kMB / 2, kMB / 4}), u"磁盘空间不足：需要 1 MB，可用 0 MB");
    EXPECT_EQ(support::SpaceNeededText({3073 * kMB, 1024 * kMB + 1}), u"需要 3073 MB，可用 1024 MB");
}
