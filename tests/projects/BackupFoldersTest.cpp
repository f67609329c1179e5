// Backup folder names read from their end, the automatic backup's folder of
// a project, the note files in the ANSI code page, and the project-file
// check made before an automatic backup.

#include "projects/BackupTestUtil.h"

#include "projects/backup/BackupFolders.h"

#include <sys/stat.h>

using namespace backuptest;
namespace fs = std::filesystem;

TEST(BackupNameTest, NamesAreReadFromTheirEnd)
{
    // Each case pairs a name with the project part it should yield, or nullptr for a name that
    // must be rejected, so one loop checks both acceptance and rejection.
    struct Case {
        BackupKind kind;
        const char16_t* name;
        const char16_t* project; // nullptr: not a backup name of the kind
    };
    // A name like "my_bak_x_bak_20250102030405" has the marker inside the project part; parsing
    // splits at the last marker, which must be followed by exactly 14 digits, so the project comes
    // back as "my_bak_x".
    const Case cases[] = {
        {BackupKind::Manual, u"Demo_bak_20250102030405", u"Demo"},
        {BackupKind::Manual, u"my_bak_x_bak_20250102030405", u"my_bak_x"},
        {BackupKind::Manual, u"项目_bak_20250102030405", u"项目"},
        {BackupKind::Manual, u"Demo_bak_2025010203040", nullptr},   // 13 digits
        {BackupKind::Manual, u"Demo_bak_202501020304050", nullptr},  // 15 digits
        {BackupKind::Manual, u"Demo_bak_2025010203040x", nullptr},
        {BackupKind::Manual, u"_bak_20250102030405", nullptr},       // no project
        {BackupKind::Manual, u"Demo_autobak_20250102030405", nullptr},
        {BackupKind::Manual, u"Demo_bak_20250102030405.txt", nullptr},
        {BackupKind::Automatic, u"Demo_autobak_20250102030405", u"Demo"},
        {BackupKind::Automatic, u"a_autobak_b_autobak_20250102030405", u"a_autobak_b"},
        {BackupKind::Automatic, u"Demo_bak_20250102030405", nullptr},
        {BackupKind::Automatic, u"Demo_autobak_", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.name));
        const std::optional<BackupName> parsed = ParseBackupFolderName(c.kind, c.name);
        if (!c.project) {
            EXPECT_FALSE(parsed);
            continue;
        }
        ASSERT_TRUE(parsed);
        EXPECT_EQ(Utf8(parsed->project), Utf8(c.project));
        // Rebuilding the name from the parsed project and stamp must give the input back
        // unchanged, so parsing and BackupFolderName stay exact inverses.
        EXPECT_EQ(BackupFolderName(c.kind, parsed->project, parsed->stamp), c.name);
    }
}

TEST(BackupNameTest, TimeCellAndStampConvertBothWays)
{
    // The stamp splits into date digits 4-2-2 and time digits 2-2-2, and StampOfBackupTime
    // reverses the formatting.
    EXPECT_EQ(Utf8(FormatBackupTime(u"20251213015937")), "2025-12-13 01:59:37");
    EXPECT_EQ(Utf8(StampOfBackupTime(u"2025-12-13 01:59:37")), "20251213015937");
}

TEST(BackupFolderSearchTest, AProjectFindsOnlyItsOwnAutomaticBackupTheNewestOne)
{
    BackupFolders folders;
    const fs::path root = folders.autoRoot();
    // "ba_autobak_..." ends with "a_autobak_...", so a search for project "a" must compare the
    // whole project part, not a suffix of the name.
    fs::create_directory(root / "ba_autobak_20250101000000");   // another project that contains the name
    fs::create_directory(root / "a_autobak_20240101000000");
    // The 2026 entry is a file, the 2027 entry a link and "a_autobak_2025" has no full stamp, so
    // this 2025 folder is the newest one the search may return.
    fs::create_directory(root / "a_autobak_20250101000000");    // the newest
    fs::create_directory(root / "a_autobak_2025");              // not a stamp
    WriteBytes(root / "a_autobak_20260101000000", "a file");    // not a folder
    fs::create_directory(folders.path() / "outside");
    fs::create_directory_symlink(folders.path() / "outside", root / "a_autobak_20270101000000"); // a link

    const std::optional<std::u16string> found = FindAutoBackupFolder(U16(root), u"a");
    ASSERT_TRUE(found);
    EXPECT_EQ(Utf8(*found), "a_autobak_20250101000000");
    EXPECT_EQ(Utf8(FindAutoBackupFolder(U16(root), u"ba").value_or(u"")), "ba_autobak_20250101000000");
    EXPECT_FALSE(FindAutoBackupFolder(U16(root), u"b"));
    // A root that does not exist gives no result rather than an error.
    EXPECT_FALSE(FindAutoBackupFolder(U16(folders.path() / "missing"), u"a"));
}

TEST(BackupNoteTest, NotesAreAnsiTextWithoutByteOrderMark)
{
    BackupFolders folders;
    const std::u16string root = U16(folders.manualRoot());
    // The note is stored beside the backup folder under the folder's name plus ".txt".
    ASSERT_TRUE(WriteBackupNote(root, u"Demo_bak_20250101000000", u"第一版"));
    // GBK bytes of "第一版" (python3: "第一版".encode("gbk")).
    EXPECT_EQ(ReadBytes(folders.manualRoot() / "Demo_bak_20250101000000.txt"), "\xb5\xda\xd2\xbb\xb0\xe6");
    EXPECT_EQ(Utf8(ReadBackupNote(root, u"Demo_bak_20250101000000")), "第一版");

    // An empty note still writes an empty file rather than removing it, and leaves no other file
    // behind in the root.
    ASSERT_TRUE(WriteBackupNote(root, u"Demo_bak_20250101000000", u""));
    EXPECT_EQ(ReadBytes(folders.manualRoot() / "Demo_bak_20250101000000.txt"), "");
    EXPECT_EQ(Names(folders.manualRoot()), (std::vector<std::string>{"Demo_bak_20250101000000.txt"}));

    // A note file that does not exist reads as empty text.
    EXPECT_EQ(ReadBackupNote(root, u"missing"), u"");
    // A note longer than any read piece comes back whole.
    const std::u16string longNote(3000, u'备');
    ASSERT_TRUE(WriteBackupNote(root, u"long", longNote));
    EXPECT_EQ(ReadBackupNote(root, u"long"), longNote);
}

TEST(BackupNoteTest, ANoteThatCannotBeWrittenLeavesTheOldOne)
{
    BackupFolders folders;
    const std::u16string root = U16(folders.manualRoot());
    ASSERT_TRUE(WriteBackupNote(root, u"Demo_bak_20250101000000", u"old"));
    // Writing under a missing root returns false, and the note in the real root still holds "old".
    EXPECT_FALSE(WriteBackupNote(U16(folders.path() / "missing"), u"Demo_bak_20250101000000", u"new"));
    EXPECT_EQ(ReadBytes(folders.manualRoot() / "Demo_bak_20250101000000.txt"), "old");
}

TEST(ProjectFileCheckTest, EveryProjectFileAtAnyDepthMustBeXml)
{
    BackupFolders folders;
    const std::u16string project = U16(folders.project());
    // The fresh demo project passes, and its project file counts as XML.
    EXPECT_TRUE(CheckProjectFiles(project));
    EXPECT_TRUE(IsXmlFile(U16(folders.project() / "Demo.lmvproj")));

    // Only names ending in ".lmvproj" are checked, at any depth, so "notes.lmvproj.bak" is
    // ignored; a file starting "<?xm" passes.
    WriteBytes(folders.project() / "Demo" / "资源" / "old.lmvproj", "<?xm");
    WriteBytes(folders.project() / "Demo" / "notes.lmvproj.bak", "not xml");
    EXPECT_TRUE(CheckProjectFiles(project));

    WriteBytes(folders.project() / "Demo" / "资源" / "broken.lmvproj", "garbage");
    // One bad project file two folders deep fails the whole check.
    EXPECT_FALSE(CheckProjectFiles(project));
    EXPECT_FALSE(IsXmlFile(U16(folders.project() / "Demo" / "资源" / "broken.lmvproj")));
    // A file that does not exist is not XML.
    EXPECT_FALSE(IsXmlFile(U16(folders.project() / "missing.lmvproj")));
    // Three bytes "<?x" are too few to pass, while "<?xm" earlier passed, so the check needs these
    // four leading bytes.
    WriteBytes(folders.project() / "Demo" / "资源" / "broken.lmvproj", "<?x");
    EXPECT_FALSE(CheckProjectFiles(project));
}
