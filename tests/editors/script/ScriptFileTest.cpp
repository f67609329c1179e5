// Loading and saving ".t" files byte for byte: byte-order marks, zero
// bytes, the UTF-16 refusal, read-only files, and saves that fail without
// losing the old file.

#include "editors/script/ScriptFile.h"

#include "support/PermissionChecks.h"
#include "support/SupportTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <vector>

using supporttest::ReadBytes;
using supporttest::TemporaryFolder;
using supporttest::WriteBytes;

namespace {

struct LoadCase {
    const char* name;
    std::string bytes;
    ScriptFileStatus status;
    std::string text;
    bool mark;
};

TEST(ScriptFileTest, LoadingKeepsEveryByteBehindAUtf8Mark)
{
    using namespace std::string_literals;
    const LoadCase cases[] = {
        {"plain utf-8", "var 变量 = 1\n", ScriptFileStatus::Ok, "var 变量 = 1\n", false},
        {"utf-8 mark dropped", "\xEF\xBB\xBFif a\nend\n", ScriptFileStatus::Ok, "if a\nend\n", true},
        {"only the mark", "\xEF\xBB\xBF", ScriptFileStatus::Ok, "", true},
        {"two marks drop one", "\xEF\xBB\xBF\xEF\xBB\xBFx", ScriptFileStatus::Ok, "\xEF\xBB\xBFx", true},
        {"empty file", "", ScriptFileStatus::Ok, "", false},
        {"one byte", "a", ScriptFileStatus::Ok, "a", false},
        {"two bytes of a mark", "\xEF\xBB", ScriptFileStatus::Ok, "\xEF\xBB", false},
        {"zero byte kept", "ab\0cd\n"s, ScriptFileStatus::Ok, "ab\0cd\n"s, false},
        {"utf-16 little endian refused", "\xFF\xFEv\0a\0"s, ScriptFileStatus::Utf16Refused, "", false},
        {"utf-16 big endian read as bytes", "\xFE\xFF\0v"s, ScriptFileStatus::Ok, "\xFE\xFF\0v"s, false},
        {"invalid utf-8 kept", "\xC3(\xFF", ScriptFileStatus::Ok, "\xC3(\xFF", false},
    };
    TemporaryFolder folder;
    for (const LoadCase& test : cases) {
        const auto path = folder / "case.t";
        WriteBytes(path, test.bytes);
        const ScriptFileContents contents = ReadScriptFile(path.string());
        EXPECT_EQ(contents.status, test.status) << test.name;
        EXPECT_EQ(contents.text, test.text) << test.name;
        EXPECT_EQ(contents.hadByteOrderMark, test.mark) << test.name;
    }
}

TEST(ScriptFileTest, AMissingFileOrAFolderIsNotLoaded)
{
    TemporaryFolder folder;
    EXPECT_EQ(ReadScriptFile((folder / "none.t").string()).status, ScriptFileStatus::Missing);
    std::filesystem::create_directory(folder / "dir.t");
    EXPECT_EQ(ReadScriptFile((folder / "dir.t").string()).status, ScriptFileStatus::CannotOpen);
}

TEST(ScriptFileTest, AReadOnlyFileCanBeLoaded)
{
    TemporaryFolder folder;
    const auto path = folder / "ro.t";
    WriteBytes(path, "if a\nend\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    const ScriptFileContents contents = ReadScriptFile(path.string());
    EXPECT_EQ(contents.status, ScriptFileStatus::Ok);
    EXPECT_EQ(contents.text, "if a\nend\n");
}

TEST(ScriptFileTest, SavingWritesTheTextWithoutAMarkAndKeepsThePermissions)
{
    TemporaryFolder folder;
    const auto path = folder / "a.t";
    WriteBytes(path, "\xEF\xBB\xBFold text that is longer\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::others_read);
    using namespace std::string_literals;
    const std::string text = "变量 a\0b\n"s;
    EXPECT_EQ(WriteScriptFile(path.string(), text), ScriptFileStatus::Ok);
    EXPECT_EQ(ReadBytes(path), text);
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::others_read);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1);
}

TEST(ScriptFileTest, ALinkedFileIsRewrittenAndTheLinkStays)
{
    TemporaryFolder folder;
    std::filesystem::create_directory(folder / "real");
    const auto target = folder / "real" / "t.t";
    WriteBytes(target, "old");
    std::filesystem::create_symlink(target, folder / "link.t");
    EXPECT_EQ(WriteScriptFile((folder / "link.t").string(), "new"), ScriptFileStatus::Ok);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.t"));
    EXPECT_EQ(ReadBytes(target), "new");
}

TEST(ScriptFileTest, AFileIsOnlyRewrittenNeverCreated)
{
    TemporaryFolder folder;
    const auto path = folder / "gone.t";
    EXPECT_EQ(WriteScriptFile(path.string(), "x"), ScriptFileStatus::Missing);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ScriptFileMessage(ScriptFileStatus::Missing, "/p/gone.t", true), "保存失败，文件不存在!错误路径：/p/gone.t");
}

// The user chose to write a file that another program removed again at its
// place: outside the project and inside it (reached from the project
// folder), a new file is made; a folder outside the project that is gone
// too is not made, and a link inside the project is still never written
// through. (Folders of the project that are gone: the test after this.)
TEST(ScriptFileTest, AGoneFileIsWrittenAgainOnlyWhenAsked)
{
    TemporaryFolder folder;
    const auto project = folder / "Pj";
    std::filesystem::create_directories(project / "Pj" / "资源");
    std::filesystem::create_directories(folder / "outside");
    for (const auto& [path, projectFolder] :
         {std::pair{folder / "gone.t", std::string()}, std::pair{project / "Pj" / "资源" / "index.html", project.string()}}) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(WriteScriptFile(path.string(), "mine", projectFolder), ScriptFileStatus::Missing);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(WriteScriptFile(path.string(), "mine", projectFolder, FileGone::WriteAgain), ScriptFileStatus::Ok);
        EXPECT_EQ(ReadBytes(path), "mine");
        // Once there, it is rewritten as any file.
        EXPECT_EQ(WriteScriptFile(path.string(), "again", projectFolder, FileGone::WriteAgain), ScriptFileStatus::Ok);
        EXPECT_EQ(ReadBytes(path), "again");
    }
    EXPECT_EQ(WriteScriptFile((folder / "gone" / "a.t").string(), "x", {}, FileGone::WriteAgain),
              ScriptFileStatus::FolderGone);
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
    std::filesystem::create_directory_symlink(folder / "outside", project / "Pj" / "sub");
    EXPECT_EQ(WriteScriptFile((project / "Pj" / "sub" / "a.t").string(), "x", project.string(), FileGone::WriteAgain),
              ScriptFileStatus::FolderLinkInProject);
    EXPECT_FALSE(std::filesystem::exists(folder / "outside" / "a.t"));
}

// What another program did to the folders of a file before the user
// writes it again at its place (是 on the question about a gone file).
struct GoneFolderCase {
    const char* name;
    const char* file;          // below the temporary folder; the project folder is "Pj"
    bool inProject;            // the project is open (else the file is one opened by itself)
    const char* removed;       // the folder the other program deleted
    const char* replacedBy;    // what it put at removed's place: "link" (to outside), "file" or nothing
    ScriptFileStatus expected; // of the write
    const char* made;          // the folder that is there again afterwards, when the write made it
};

// Inside the project the folders on the way that another program removed
// are made again, one level or several, and the text is written; a folder
// whose place now holds a link (to a folder outside the project, or a
// dangling one) or a file is never replaced and nothing is written outside
// the project; the project folder itself and folders outside the project
// are not made. Each refusal has its own message naming the file.
TEST(ScriptFileTest, AGoneFileIsWrittenAgainWithTheProjectFoldersItsPathNeeds)
{
    const std::vector<GoneFolderCase> cases = {
        {"a script's folder, one level", "Pj/Pj/脚本/Util.t", true, "Pj/Pj/脚本", nullptr, ScriptFileStatus::Ok,
         "Pj/Pj/脚本"},
        {"a page's folder, one level", "Pj/Pj/资源/css/a.css", true, "Pj/Pj/资源/css", nullptr, ScriptFileStatus::Ok,
         "Pj/Pj/资源/css"},
        {"a page's folders, two levels", "Pj/Pj/资源/页面/index.html", true, "Pj/Pj/资源", nullptr,
         ScriptFileStatus::Ok, "Pj/Pj/资源/页面"},
        {"the source folder, three levels", "Pj/Pj/资源/页面/index.html", true, "Pj/Pj", nullptr, ScriptFileStatus::Ok,
         "Pj/Pj/资源/页面"},
        {"a script beside the project file", "Pj/Pj/Main.t", true, "Pj/Pj", nullptr, ScriptFileStatus::Ok, "Pj/Pj"},
        {"a folder now a link to outside", "Pj/Pj/资源/页面/index.html", true, "Pj/Pj/资源", "link",
         ScriptFileStatus::FolderLinkInProject, nullptr},
        {"the source folder now a link to outside", "Pj/Pj/Main.t", true, "Pj/Pj", "link",
         ScriptFileStatus::FolderLinkInProject, nullptr},
        {"a folder now a dangling link", "Pj/Pj/资源/页面/index.html", true, "Pj/Pj/资源", "dangling link",
         ScriptFileStatus::FolderLinkInProject, nullptr},
        {"a folder now a file", "Pj/Pj/资源/css/a.css", true, "Pj/Pj/资源/css", "file", ScriptFileStatus::FolderTaken,
         nullptr},
        {"the project folder", "Pj/Pj/资源/css/a.css", true, "Pj", nullptr, ScriptFileStatus::FolderGone, nullptr},
        {"outside the project", "other/资源/a.css", false, "other/资源", nullptr, ScriptFileStatus::FolderGone, nullptr},
        {"outside the project, a folder now a file", "other/资源/a.css", false, "other/资源", "file",
         ScriptFileStatus::FolderTaken, nullptr},
    };
    for (const GoneFolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const auto file = folder / c.file;
        const auto removed = folder / c.removed;
        std::filesystem::create_directories(file.parent_path());
        WriteBytes(file, "old");
        std::filesystem::create_directories(folder / "outside");
        std::filesystem::remove_all(removed);
        const std::string_view replacedBy = c.replacedBy ? c.replacedBy : "";
        if (replacedBy == "link") {
            // The other program's copy of the folder, so that a write
            // through the link would land there.
            std::filesystem::create_directories(folder / "outside" / file.parent_path().lexically_relative(removed));
            std::filesystem::create_directory_symlink(folder / "outside", removed);
        } else if (replacedBy == "dangling link") {
            std::filesystem::create_directory_symlink(folder / "nowhere", removed);
        } else if (replacedBy == "file") {
            WriteBytes(removed, "a file");
        }
        const std::string project = c.inProject ? (folder / "Pj").string() : std::string();

        EXPECT_EQ(WriteScriptFile(file.string(), "mine", project, FileGone::WriteAgain), c.expected);
        if (c.expected == ScriptFileStatus::Ok) {
            EXPECT_EQ(ReadBytes(file), "mine");
            EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(folder / c.made)));
        } else {
            EXPECT_FALSE(std::filesystem::exists(file));
            EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
            // Nothing was written outside the project: the outside folder
            // holds only the folders the case put there.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "outside"))
                EXPECT_TRUE(entry.is_directory()) << entry.path();
            if (replacedBy == "file") {
                EXPECT_EQ(ReadBytes(removed), "a file");
            }
            if (replacedBy.empty()) {
                EXPECT_FALSE(std::filesystem::exists(removed));
            }
        }
        // Without the question's 是, a gone folder is never made.
        if (c.expected == ScriptFileStatus::Ok) {
            std::filesystem::remove_all(removed);
            EXPECT_EQ(WriteScriptFile(file.string(), "mine", project), ScriptFileStatus::Missing);
            EXPECT_FALSE(std::filesystem::exists(removed));
        }
    }
    EXPECT_EQ(ScriptFileMessage(ScriptFileStatus::FolderGone, "/p/a.t", true),
              "保存失败，/p/a.t 所在的文件夹已不存在!只在打开的项目文件夹中重新创建文件夹。");
    EXPECT_EQ(ScriptFileMessage(ScriptFileStatus::FolderTaken, "/p/a.t", true),
              "保存失败，/p/a.t 路径上的一个文件夹已被同名的文件取代，不会替换它!");
    EXPECT_EQ(ScriptFileMessage(ScriptFileStatus::FolderLinkInProject, "/p/a.t", true),
              "保存失败，/p/a.t 路径上的一个文件夹是项目中的链接，不会写到它指向的地方!");
}

// Failures injected so that they hold for any user, root included.
TEST(ScriptFileTest, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    TemporaryFolder folder;
    std::filesystem::create_directory(folder / "dir.t");
    WriteBytes(folder / "dir.t" / "inside", "kept");
    EXPECT_EQ(WriteScriptFile((folder / "dir.t").string(), "x"), ScriptFileStatus::WriteFailed);
    EXPECT_EQ(ReadBytes(folder / "dir.t" / "inside"), "kept");
    EXPECT_EQ(ScriptFileMessage(ScriptFileStatus::WriteFailed, "", true), "保存失败,请重试!");

    // A dangling link: the file it names does not exist, so nothing is made.
    std::filesystem::create_symlink(folder / "nowhere" / "x.t", folder / "dangling.t");
    EXPECT_EQ(WriteScriptFile((folder / "dangling.t").string(), "x"), ScriptFileStatus::Missing);
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
}

TEST(ScriptFileTest, ASaveThatCannotCreateItsTemporaryFileFailsWithoutTouchingTheTarget)
{
    if (geteuid() == 0) {
        // Folder rights do not stop root, so the target lies in a folder
        // where no file can be created by anyone.
        const std::string before = ReadBytes("/proc/self/comm");
        EXPECT_EQ(WriteScriptFile("/proc/self/comm", "x"), ScriptFileStatus::WriteFailed);
        EXPECT_EQ(ReadBytes("/proc/self/comm"), before);
        return;
    }
    TemporaryFolder folder;
    const auto path = folder / "a.t";
    WriteBytes(path, "old");
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(WriteScriptFile(path.string(), "new"), ScriptFileStatus::WriteFailed);
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadBytes(path), "old");
}

// A save killed midway leaves its temporary beside the file; the next save
// of that file removes it, and only it.
TEST(ScriptFileTest, TheNextSaveRemovesWhatAKilledSaveLeft)
{
    TemporaryFolder folder;
    WriteBytes(folder / "Big.t", "old");
    for (const char* name : {".Big.t.aB3dE9", ".Other.t.aB3dE9"}) {
        WriteBytes(folder / name, "half");
        std::filesystem::last_write_time(folder / name,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    EXPECT_EQ(WriteScriptFile((folder / "Big.t").string(), "new"), ScriptFileStatus::Ok);
    EXPECT_EQ(ReadBytes(folder / "Big.t"), "new");
    EXPECT_FALSE(std::filesystem::exists(folder / ".Big.t.aB3dE9"));
    EXPECT_TRUE(std::filesystem::exists(folder / ".Other.t.aB3dE9"));
}

TEST(ScriptFileTest, MessagesNameThePath)
{
    EXPECT_EQ(ScriptFileMessage(ScriptFileStatus::Missing, "/a/b.t", false), "/a/b.t 不存在");
    EXPECT_EQ(ScriptFileMessage(ScriptFileStatus::CannotOpen, "/a/b.t", false), "不能打开文件 /a/b.t");
    EXPECT_EQ(ScriptFileMessage(ScriptFileStatus::Utf16Refused, "/a/b.t", false),
              "当前KX不支持低版本的KX项目，\n请使用5.0之前的KX打开此源码！");
    EXPECT_EQ(ScriptFileMessage(ScriptFileStatus::Ok, "/a/b.t", false), "");
}

} // namespace

// Inside the open project no link is followed: a link at the file and a
// link in place of a folder on the way are refused when the editor opens
// or saves the file, and the file outside is neither shown nor written; a
// save's message says which of the two it met. Outside the project a link
// is still followed (the test above).
TEST(ScriptFileTest, ALinkInsideTheProjectIsNeitherReadNorWrittenThrough)
{
    TemporaryFolder folder;
    const auto project = folder / "Pj";
    std::filesystem::create_directories(project / "Pj");
    std::filesystem::create_directories(folder / "outside");
    WriteBytes(folder / "outside" / "main.t", "SECRET");
    std::filesystem::create_symlink(folder / "outside" / "main.t", project / "Pj" / "main.t");
    std::filesystem::create_directory_symlink(folder / "outside", project / "Pj" / "sub");
    for (const auto& [relative, written] : {std::pair{"Pj/main.t", ScriptFileStatus::LinkInProject},
                                            std::pair{"Pj/sub/main.t", ScriptFileStatus::FolderLinkInProject}}) {
        SCOPED_TRACE(relative);
        const std::string path = (project / relative).string();
        const ScriptFileContents read = ReadScriptFile(path, project.string());
        EXPECT_EQ(read.status, ScriptFileStatus::LinkInProject);
        EXPECT_EQ(read.text, "");
        EXPECT_EQ(WriteScriptFile(path, "mine", project.string()), written);
        EXPECT_EQ(ReadBytes(folder / "outside" / "main.t"), "SECRET");
    }
    EXPECT_EQ(ScriptFileMessage(ScriptFileStatus::LinkInProject, "/p/a.t", true),
              "保存失败，/p/a.t 是项目中的链接，不会写到它指向的文件!");
    EXPECT_EQ(ScriptFileMessage(ScriptFileStatus::LinkInProject, "/p/a.t", false),
              "不能打开文件 /p/a.t，它是项目中的链接，不会打开它指向的文件");

    // A regular file of the project is read and saved through the same walk.
    WriteBytes(project / "Pj" / "b.t", "old");
    const std::string plain = (project / "Pj" / "b.t").string();
    EXPECT_EQ(ReadScriptFile(plain, project.string()).text, "old");
    EXPECT_EQ(WriteScriptFile(plain, "new", project.string()), ScriptFileStatus::Ok);
    EXPECT_EQ(ReadBytes(project / "Pj" / "b.t"), "new");
}

// A source file of the installed program (an example's, opened by itself)
// is read for viewing and never written, as root too: the save is refused
// with a message saying it is the program's file, before anything is
// written. The same file of a copy that keeps its data beside itself, and
// a file elsewhere, are the user's.
TEST(ScriptFileTest, AFileOfTheInstalledProgramIsReadOnlyAndItsSaveIsRefused)
{
    TemporaryFolder folder;
    const auto program = folder / "opt/lumivaret";
    const auto data = folder / "home/.local/share/Lumivaret";
    const auto installed = program / "Examples/未分类/问候/问候/问候.t";
    std::filesystem::create_directories(installed.parent_path());
    std::filesystem::create_directories(data);
    WriteBytes(installed, "installed");
    std::filesystem::create_directory_symlink(program / "Examples", folder / "examples-link");
    const auto mine = folder / "home/问候.t";
    WriteBytes(mine, "mine");
    const InstalledProgram installedCopy{supporttest::U16(program), supporttest::U16(data)};
    const InstalledProgram portableCopy{supporttest::U16(program), supporttest::U16(program)};

    const struct {
        const char* what;
        std::filesystem::path file;
        InstalledProgram place;
        bool programFile;
    } cases[] = {
        {"installed: the example's source", installed, installedCopy, true},
        {"installed: the same through a link", folder / "examples-link/未分类/问候/问候/问候.t", installedCopy, true},
        {"installed: through ..", program / "Examples/未分类/../未分类/问候/问候/问候.t", installedCopy, true},
        {"installed: a file of the user", mine, installedCopy, false},
        {"portable: the example's source", installed, portableCopy, false},
        {"no program known", installed, InstalledProgram{}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.file.string();
        const std::string before = ReadBytes(c.file);
        const ScriptFileContents read = ReadScriptFile(path, {}, c.place);
        EXPECT_EQ(read.status, ScriptFileStatus::Ok);
        EXPECT_EQ(read.text, before);
        EXPECT_EQ(read.programFile, c.programFile);
        const ScriptFileStatus written = WriteScriptFile(path, "edited", {}, c.place);
        EXPECT_EQ(written, c.programFile ? ScriptFileStatus::ProgramFile : ScriptFileStatus::Ok);
        EXPECT_EQ(ReadBytes(c.file), c.programFile ? before : "edited");
        if (!c.programFile)
            WriteBytes(c.file, before);
    }
    EXPECT_EQ(ScriptFileMessage(ScriptFileStatus::ProgramFile, "/opt/l/a.t", true),
              "保存失败，/opt/l/a.t 是已安装程序的文件，不能改动!请把它复制到别处再改。");
}

// A file that cannot be opened is named with the cause, and a folder on
// its way in the project that lets no one in is named as that cause: not
// "不能打开文件" alone, which reads as a fault of the file.
TEST(ScriptFileTest, AFileThatCannotBeOpenedIsNamedWithTheCause)
{
    namespace fs = std::filesystem;
    TemporaryFolder folder;
    const fs::path project = folder / "Rp";
    const fs::path source = project / "Rp";
    const fs::path entry = source / "Rp.t";
    const struct {
        const char* what;
        fs::path locked;
        bool inProject;
        std::string cause;
    } cases[] = {
        {"the project's source folder", source, true, source.string() + "：没有权限"},
        {"the project's file itself", entry, true, "没有权限"},
        {"a file opened by itself", entry, false, "没有权限"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(source);
        WriteBytes(entry, "var a = 1\n");
        ScriptFileContents contents;
        {
            const supporttest::PermissionChecksForRoot checks;
            ASSERT_TRUE(checks.active()) << "could not make the modes hold";
            fs::permissions(c.locked, fs::perms::none);
            contents = ReadScriptFile(entry.string(), c.inProject ? project.string() : std::string());
            fs::permissions(c.locked, fs::perms::owner_all);
        }
        EXPECT_EQ(contents.status, ScriptFileStatus::CannotOpen);
        EXPECT_EQ(ScriptFileMessage(contents.status, entry.string(), false, contents.cause),
                  "不能打开文件 " + entry.string() + "\n" + c.cause);
    }
}

// A file above the limit is refused by its size, never read into an empty
// tab: the message names the file and the limit.
TEST(ScriptFileTest, AFileAboveTheLimitIsRefusedByItsSize)
{
    TemporaryFolder folder;
    const auto edge = folder / "edge.t";
    const auto big = folder / "big.t";
    WriteBytes(edge, "");
    WriteBytes(big, "");
    std::filesystem::resize_file(edge, kMaxScriptFileBytes);
    std::filesystem::resize_file(big, 3ULL << 29); // 1.5 GB, sparse
    EXPECT_EQ(ReadScriptFile(edge.string()).status, ScriptFileStatus::Ok);
    const ScriptFileContents contents = ReadScriptFile(big.string(), folder.path().string());
    EXPECT_EQ(contents.status, ScriptFileStatus::TooLarge);
    EXPECT_TRUE(contents.text.empty());
    EXPECT_EQ(ScriptFileMessage(contents.status, big.string(), false),
              "不能打开文件 " + big.string() + "\n文件太大，编辑器最多能打开 16 MB 的文件。");
}
