#include "support/text/FolderTree.h"
#include "support/text/FolderHandle.h"
#include "support/text/WholeFileWrite.h"

#include "SupportTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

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
