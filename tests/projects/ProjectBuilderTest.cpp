// The build steps over real example projects: the check compile and its
// rows, the application package made with 7-Zip and enciphered, the module
// build, the clean, and failures that never end in a success row.

#include "projects/BuildTestUtil.h"

#include "projects/build/DeleteFolderTree.h"
#include "projects/build/PackageKey.h"

#include "support/crypto/Des.h"
#include "support/text/DiskSpace.h"
#include "support/SparseFileFixture.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <new>
#include <system_error>
#include <map>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <regex>

using namespace buildtest;
namespace fs = std::filesystem;

namespace {

bool contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool anyRowStartsWith(const std::vector<std::u16string>& rows, std::u16string_view start)
{
    return std::any_of(rows.begin(), rows.end(), [&](const std::u16string& row) { return row.rfind(start, 0) == 0; });
}

class ProjectBuilderTest : public BuildFixture {};

TEST_F(ProjectBuilderTest, CompileOfAGoodProjectPrintsTheStartAndSuccessRows)
{
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    ProjectBuilder builder(state, output, RealTools());
    EXPECT_TRUE(builder.DoCompile());
    // No build or staging folder yet: no clean rows.
    EXPECT_EQ(output.rows, (std::vector<std::u16string>{u"========== 编译开始: 项目名称: Greeting ==========",
                                                        u">项目编译成功:Greeting"}));
    EXPECT_EQ(fs::current_path(), fs::current_path()); // the working directory is left alone
}

TEST_F(ProjectBuilderTest, CompileWithBuildFoldersCleansFirst)
{
    ProjectState state = CopyExample("问候", kApplicationProject);
    fs::create_directories(Folder() / "问候" / "生成");
    fs::create_directories(Folder() / "问候" / "编译");
    Write(Folder() / "问候" / "生成" / "问候.lmv", "old");
    const fs::path before = fs::current_path();
    ProjectBuilder builder(state, output, RealTools());
    EXPECT_TRUE(builder.DoCompile());
    EXPECT_EQ(output.rows, (std::vector<std::u16string>{u">清理开始...", u">成功清理打包文件!", u">清理完毕",
                                                        u"========== 编译开始: 项目名称: 问候 ==========",
                                                        u">项目编译成功:问候"}));
    EXPECT_FALSE(fs::exists(Folder() / "问候" / "生成" / "问候.lmv"));
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(ProjectBuilderTest, CompileErrorIsOneMarkedRowWithFileAndLine)
{
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    Write(Folder() / "Greeting/Greeting/Broken.t", "function f()\n    var = = 3\nend\n");
    ProjectBuilder builder(state, output, RealTools());
    EXPECT_FALSE(builder.DoCompile());
    ASSERT_EQ(output.rows.size(), 2u);
    const std::string row = Utf8(output.rows[1]);
    const std::string file = (Folder() / "Greeting/Greeting/Broken.t").string();
    EXPECT_TRUE(std::regex_match(row, std::regex(">错误:(.*) 行号:([0-9]+) 错误信息:(.+)"))) << row;
    EXPECT_EQ(row.rfind(">错误:" + file + " 行号:2 ", 0), 0u) << row;
    EXPECT_EQ(output.marked, (std::vector<std::u16string>{output.rows[1]}));
}

TEST_F(ProjectBuilderTest, MissingEntryFileStopsTheCompile)
{
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    fs::remove(Folder() / "Greeting/Greeting/Greeting.t");
    ProjectBuilder builder(state, output, RealTools());
    EXPECT_FALSE(builder.DoCompile());
    EXPECT_EQ(output.rows, (std::vector<std::u16string>{u"========== 编译开始: 项目名称: Greeting ==========",
                                                        u">没有获得项目默认文件"}));
    EXPECT_EQ(output.marked, (std::vector<std::u16string>{u">没有获得项目默认文件"}));
}

// Deciphers the package with the package key; the archive's bytes.
fs::path Decipher(const fs::path& package, const fs::path& target)
{
    const auto key = PackageKey();
    EXPECT_TRUE(DES::DecryptFile(U16(package), key.data(), U16(target)));
    return target;
}

TEST_F(ProjectBuilderTest, PackageIsAnEncipheredSevenZipArchiveWithSourcesResourcesAndWeb)
{
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    const fs::path project = Folder() / "Greeting";
    const fs::path source = project / "Greeting";
    Write(source / "资源/图标.png", "png bytes");
    Write(source / "资源/web/index.html", "<html></html>");
    Write(source / "资源/images/a.png", "a");
    Write(source / "sub/Hidden.t", "var x = 1\n");
    Write(source / "Upper.T", "var y = 1\n");
    fs::create_directories(Folder() / "out");
    state.OutputDir = U16(Folder() / "out");
    state.OutputDirChosen = true; // a folder the user chose here

    ProjectBuilder builder(state, output, RealTools());
    ASSERT_TRUE(builder.DoCompile());
    ASSERT_TRUE(builder.PackageApp()) << Utf8(output.rows.back());

    const fs::path package = project / "生成/Greeting.lmv";
    EXPECT_EQ(output.rows.back(), u">" + U16(package) + u" 生成成功");
    EXPECT_EQ(output.progress, (std::vector<int32_t>{-1, 10, 20, 40, 70, 80, 95, 100, 0}));
    EXPECT_TRUE(output.messages.empty());
    EXPECT_TRUE(output.marked.empty());

    // The trailer: 0xA3 0xA4, the archive size mod 8 as a digit, 0x00.
    const std::string bytes = supporttest::ReadBytes(package);
    const fs::path archive = Decipher(package, Folder() / "package.7z");
    const auto archiveSize = fs::file_size(archive);
    ASSERT_EQ(bytes.size(), (archiveSize + 7) / 8 * 8 + 4);
    EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 4]), 0xA3);
    EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 3]), 0xA4);
    EXPECT_EQ(bytes[bytes.size() - 2], static_cast<char>('0' + archiveSize % 8));
    EXPECT_EQ(bytes[bytes.size() - 1], '\0');
    EXPECT_EQ(supporttest::ReadBytes(archive).substr(0, 6), std::string("7z\xBC\xAF\x27\x1C", 6));

    const auto entries = ArchiveEntries(archive);
    EXPECT_TRUE(contains(entries, "____lmv_src_files.lmvsrc"));
    EXPECT_TRUE(contains(entries, "图标.png"));
    EXPECT_TRUE(contains(entries, "web"));
    EXPECT_TRUE(contains(entries, "web/index.html"));
    // Sub-folders of the resources other than "web" are not packed.
    EXPECT_FALSE(contains(entries, "images"));
    EXPECT_FALSE(contains(entries, "images/a.png"));

    // The source archive holds the ".t" files at the top of the source folder only.
    ASSERT_EQ(RunCommand("cd '" + Folder().string() + "' && 7zz x -y -- package.7z ____lmv_src_files.lmvsrc >/dev/null && echo ok"),
              "ok\n");
    EXPECT_EQ(ArchiveEntries(Folder() / "____lmv_src_files.lmvsrc"), (std::vector<std::string>{"Greeting.t"}));

    // The copy in the output folder, the staging folder empty, no temporary file.
    EXPECT_EQ(supporttest::ReadBytes(Folder() / "out/Greeting.lmv"), bytes);
    EXPECT_TRUE(fs::is_empty(project / "编译"));
    EXPECT_FALSE(fs::exists(project / "生成/Greeting.lmv.temp"));
    // The user's sources are untouched.
    EXPECT_EQ(supporttest::ReadBytes(source / "资源/图标.png"), "png bytes");
}

TEST_F(ProjectBuilderTest, ProjectWithoutResourcesPacksSourcesAndAnEmptyWebFolder)
{
    ProjectState state = CopyExample("问候", kApplicationProject);
    ProjectBuilder builder(state, output, RealTools());
    ASSERT_TRUE(builder.DoCompile());
    ASSERT_TRUE(builder.PackageApp());
    const fs::path archive = Decipher(Folder() / "问候/生成/问候.lmv", Folder() / "p.7z");
    auto entries = ArchiveEntries(archive);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"____lmv_src_files.lmvsrc", "web"}));
    EXPECT_EQ(output.rows, (std::vector<std::u16string>{
                               u"========== 编译开始: 项目名称: 问候 ==========", u">项目编译成功:问候", u">开始生成...",
                               u">开始打包附件...", u">打包源文件", u">打包资源文件", u">附件打包完成",
                               u">" + U16(Folder() / "问候/生成/问候.lmv") + u" 生成成功"}));
}

TEST_F(ProjectBuilderTest, ModuleBuildWritesTheModuleAndItsCopy)
{
    ProjectState state = CopyExample("TextTools", kModuleProject);
    state.TllDescriptionText = u"文本工具";
    fs::create_directories(Folder() / "out");
    state.OutputDir = U16(Folder() / "out");
    state.OutputDirChosen = true; // a folder the user chose here
    ProjectBuilder builder(state, output, RealTools());
    ASSERT_TRUE(builder.DoCompile());
    ASSERT_TRUE(builder.BuildTll()) << Utf8(output.rows.back());
    const fs::path module = Folder() / "TextTools/生成/TextTools.tll";
    EXPECT_EQ(output.rows.back(), u"tll模块生成成功," + U16(module));
    ASSERT_TRUE(fs::exists(module));
    EXPECT_EQ(supporttest::ReadBytes(Folder() / "out/TextTools.tll"), supporttest::ReadBytes(module));
    EXPECT_EQ(output.progress, (std::vector<int32_t>{-1, 10, 40, 100, 0}));
}

// An output folder left empty (the options dialog keeps the previous one,
// but a project file may still hold none) sends nothing to the file-system
// root: the package and the module stay in the build folder only.
TEST_F(ProjectBuilderTest, EmptyOutputFolderKeepsTheBuildInTheBuildFolder)
{
    for (const int32_t type : {kApplicationProject, kModuleProject}) {
        const std::string name = type == kModuleProject ? "TextTools" : "Greeting";
        const std::string file = name + (type == kModuleProject ? ".tll" : ".lmv");
        ASSERT_FALSE(fs::exists(fs::path("/") / file)) << "left over from elsewhere: /" << file;
        ProjectState state = CopyExample(name, type);
        state.OutputDir.clear();
        ProjectBuilder builder(state, output, RealTools());
        ASSERT_TRUE(builder.DoCompile());
        ASSERT_TRUE(type == kModuleProject ? builder.BuildTll() : builder.PackageApp()) << Utf8(output.rows.back());
        EXPECT_TRUE(fs::exists(Folder() / name / "生成" / file)) << file;
        EXPECT_FALSE(fs::exists(fs::path("/") / file)) << file;
    }
}

// Clean deletes only what a build writes: the staging folder's content and
// the project's own package and module (also read-only, never a link of
// that name); whatever else the build folder or the build path holds stays.
TEST_F(ProjectBuilderTest, CleanRemovesWhatTheBuildWroteAndNothingElse)
{
    ProjectState state = CopyExample("TextTools", kModuleProject);
    const fs::path project = Folder() / "TextTools";
    Write(project / "生成/TextTools.tll", "m");
    Write(project / "生成/TextTools.lmv.temp", "archive of a killed build");
    Write(project / "生成/deep/er/file", "x");
    Write(project / "生成/notes.txt", "user's");
    Write(project / "编译/staged", "s");
    Write(project / "编译/deep/staged", "s");
    fs::permissions(project / "生成/TextTools.tll", fs::perms::owner_read);
    Write(Folder() / "outside/keep.txt", "keep");
    fs::create_directory_symlink(Folder() / "outside", project / "生成/link");
    fs::create_symlink(Folder() / "outside/keep.txt", project / "生成/TextTools.lmv");
    Write(Folder() / "out/TextTools.tll", "copy");
    Write(Folder() / "out/TextTools.lmv", "pkg");
    Write(Folder() / "out/other.txt", "other");
    state.OutputDir = U16(Folder() / "out");
    state.OutputDirChosen = true; // a folder the user chose here

    ProjectBuilder builder(state, output, RealTools());
    EXPECT_TRUE(builder.CleanOutputs());
    EXPECT_EQ(output.rows, (std::vector<std::u16string>{u">清理开始...", u">成功清理模块文件!",
                                                        u">成功清理自定义目录下的文件!", u">成功清理自定义位置的文件!",
                                                        u">清理完毕"}));
    EXPECT_TRUE(fs::is_empty(project / "编译"));
    EXPECT_FALSE(fs::exists(project / "生成/TextTools.tll"));
    EXPECT_FALSE(fs::exists(project / "生成/TextTools.lmv.temp"));
    EXPECT_EQ(supporttest::ReadBytes(project / "生成/deep/er/file"), "x");
    EXPECT_EQ(supporttest::ReadBytes(project / "生成/notes.txt"), "user's");
    EXPECT_TRUE(fs::is_symlink(project / "生成/link"));
    EXPECT_TRUE(fs::is_symlink(project / "生成/TextTools.lmv"));
    EXPECT_FALSE(fs::exists(Folder() / "out/TextTools.tll"));
    EXPECT_FALSE(fs::exists(Folder() / "out/TextTools.lmv"));
    EXPECT_EQ(supporttest::ReadBytes(Folder() / "outside/keep.txt"), "keep");
    EXPECT_EQ(supporttest::ReadBytes(Folder() / "out/other.txt"), "other");
    EXPECT_TRUE(fs::exists(project / "TextTools/TextTools.t"));
    EXPECT_TRUE(fs::exists(project / "TextTools.lmvproj"));
}

TEST_F(ProjectBuilderTest, CleanWithoutBuildFoldersDoesNothing)
{
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    ProjectBuilder builder(state, output, RealTools());
    EXPECT_FALSE(builder.CleanOutputs());
    EXPECT_TRUE(output.rows.empty());
    EXPECT_EQ(output.clears, 0);
}

TEST_F(ProjectBuilderTest, DeleteFolderTreeRefusesWhatIsNotInsideTheProject)
{
    const fs::path project = Folder() / "p";
    Write(project / "生成/a", "a");
    Write(Folder() / "other/b", "b");
    fs::create_directory_symlink(Folder() / "other", project / "linked");
    struct Case {
        std::u16string folder;
        std::u16string root;
        const char* what;
    };
    const std::vector<Case> cases = {
        {u"", U16(project), "empty path"},
        {U16(project / "生成"), u"", "empty root"},
        {u"/", U16(project), "the root"},
        {U16(project), U16(project), "the project folder itself"},
        {U16(Folder() / "other"), U16(project), "a sibling"},
        {U16(project / "生成/../../other"), U16(project), "climbing out"},
        {U16(project / "linked"), U16(project), "a link to outside"},
        {U16(project / "missing"), U16(project), "missing"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(DeleteFolderTree(c.folder, true, c.root)) << c.what;
    }
    EXPECT_TRUE(fs::exists(Folder() / "other/b"));
    EXPECT_TRUE(fs::exists(project / "生成/a"));
    EXPECT_TRUE(DeleteFolderTree(U16(project / "生成"), true, U16(project)));
    EXPECT_FALSE(fs::exists(project / "生成"));
}

TEST_F(ProjectBuilderTest, UnwritableOutputFolderFailsTheBuildWithAMarkedRow)
{
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    // A file where the output folder should be: nothing can be written there.
    Write(Folder() / "out", "not a folder");
    state.OutputDir = U16(Folder() / "out");
    state.OutputDirChosen = true; // a folder the user chose here
    ProjectBuilder builder(state, output, RealTools());
    ASSERT_TRUE(builder.DoCompile());
    EXPECT_FALSE(builder.PackageApp());
    EXPECT_EQ(output.rows.back(),
              u">错误:复制打包文件失败:" + U16(Folder() / "out/Greeting.lmv") + u" (路径中有不是文件夹的项)");
    EXPECT_EQ(output.marked, (std::vector<std::u16string>{output.rows.back()}));
    EXPECT_FALSE(anyRowStartsWith(output.rows, u">" + U16(Folder() / "Greeting/生成/Greeting.lmv")));
    EXPECT_EQ(output.progress.back(), 0);
    EXPECT_EQ(supporttest::ReadBytes(Folder() / "out"), "not a folder");
    EXPECT_TRUE(fs::is_empty(Folder() / "Greeting/编译"));
}

TEST_F(ProjectBuilderTest, UnwritableOutputFolderFailsTheModuleBuild)
{
    ProjectState state = CopyExample("TextTools", kModuleProject);
    Write(Folder() / "out", "not a folder");
    state.OutputDir = U16(Folder() / "out");
    state.OutputDirChosen = true; // a folder the user chose here
    ProjectBuilder builder(state, output, RealTools());
    ASSERT_TRUE(builder.DoCompile());
    EXPECT_FALSE(builder.BuildTll());
    EXPECT_EQ(output.rows.back(),
              u">错误:复制tll模块失败:" + U16(Folder() / "out/TextTools.tll") + u" (路径中有不是文件夹的项)");
    EXPECT_FALSE(anyRowStartsWith(output.rows, u"tll模块生成成功"));
}

// What an exception of the archive step puts into the red row: the archive
// tool's own (Chinese) text as it stands, and the program's words for
// running out of memory and for a file operation of the library (a full
// disk and a path too deep named as such), never the library's English.
TEST_F(ProjectBuilderTest, AnArchiveStepsExceptionIsARowInTheProgramsWords)
{
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    const fs::path place = Folder() / "Greeting/生成/Greeting.lmv";
    struct Case {
        const char* what;
        std::function<void()> raise;
        std::u16string row;
    };
    const std::vector<Case> cases = {
        {"the archive tool", [] { throw ArchiveCommandError("7-Zip未能完成打包(退出码 -1)"); },
         u">错误:7-Zip未能完成打包(退出码 -1)"},
        {"no memory", [] { throw std::bad_alloc(); }, u">错误:内存不足,请关闭其他程序后重试!"},
        {"a file operation",
         [&] { throw fs::filesystem_error("cannot rename", place, std::make_error_code(std::errc::permission_denied)); },
         u">错误:文件操作失败:" + U16(place)},
        {"a file operation on a full disk",
         [&] { throw fs::filesystem_error("cannot copy", place, std::make_error_code(std::errc::no_space_on_device)); },
         u">错误:磁盘空间不足:" + U16(place)},
        {"a file operation on a path too deep",
         [&] { throw fs::filesystem_error("cannot open", place, std::make_error_code(std::errc::filename_too_long)); },
         u">错误:路径太长,文件夹层次太深:" + U16(place)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildTools tools = RealTools();
        int calls = 0;
        auto real = tools.updateArchive;
        // The source archive succeeds, the package's archive fails.
        tools.updateArchive = [&](std::u16string_view archive, const std::vector<std::u16string>& items) {
            if (++calls == 2)
                c.raise();
            return real(archive, items);
        };
        output.rows.clear();
        output.marked.clear();
        ProjectBuilder builder(state, output, tools);
        ASSERT_TRUE(builder.DoCompile());
        EXPECT_FALSE(builder.PackageApp());
        EXPECT_EQ(output.rows.back(), c.row);
        EXPECT_EQ(output.marked.back(), c.row);
    }
}

TEST_F(ProjectBuilderTest, FailedArchiveStepIsAnErrorNotASuccess)
{
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    BuildTools tools = RealTools();
    int calls = 0;
    auto real = tools.updateArchive;
    // The source archive succeeds, the package's archive fails as a full disk would.
    tools.updateArchive = [&](std::u16string_view archive, const std::vector<std::u16string>& items) {
        if (++calls == 2)
            throw ArchiveCommandError("No space left on device");
        return real(archive, items);
    };
    Write(Folder() / "Greeting/生成/Greeting.lmv", "older package");
    ProjectBuilder builder(state, output, tools);
    ASSERT_TRUE(builder.DoCompile());
    Write(Folder() / "Greeting/生成/Greeting.lmv", "older package");
    EXPECT_FALSE(builder.PackageApp());
    EXPECT_EQ(output.messages, (std::vector<std::u16string>{u"项目文件打包的时候出现异常"}));
    EXPECT_EQ(output.rows.back(), u">错误:No space left on device");
    EXPECT_EQ(output.marked, (std::vector<std::u16string>{output.rows.back()}));
    EXPECT_FALSE(anyRowStartsWith(output.rows, u">" + U16(Folder() / "Greeting/生成/Greeting.lmv")));
    // The older package is kept, the staging folder emptied.
    EXPECT_EQ(supporttest::ReadBytes(Folder() / "Greeting/生成/Greeting.lmv"), "older package");
    EXPECT_TRUE(fs::is_empty(Folder() / "Greeting/编译"));
}

TEST_F(ProjectBuilderTest, ResourceNameClashIsReported)
{
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    Write(Folder() / "Greeting/Greeting/资源/____lmv_src_files.lmvsrc", "clash");
    ProjectBuilder builder(state, output, RealTools());
    ASSERT_TRUE(builder.DoCompile());
    EXPECT_FALSE(builder.PackageApp());
    EXPECT_EQ(output.rows.back(), u">错误:编译资源文件出错,无法复制:" +
                                      U16(Folder() / "Greeting/Greeting/资源/____lmv_src_files.lmvsrc") +
                                      u" (同名的文件已存在)");
    EXPECT_EQ(output.marked, (std::vector<std::u16string>{output.rows.back()}));
}

TEST_F(ProjectBuilderTest, ResourceNamesWithArchiveCommandCharacters)
{
    // '*' travels quoted and arrives whole; '"' cannot travel and is refused.
    {
        ProjectState state = CopyExample("Greeting", kApplicationProject);
        Write(Folder() / "Greeting/Greeting/资源/a*b.png", "star");
        RecordingOutput starOutput;
        ProjectBuilder builder(state, starOutput, RealTools());
        ASSERT_TRUE(builder.DoCompile());
        ASSERT_TRUE(builder.PackageApp()) << Utf8(starOutput.rows.back());
        const fs::path archive = Decipher(Folder() / "Greeting/生成/Greeting.lmv", Folder() / "star.7z");
        EXPECT_TRUE(contains(ArchiveEntries(archive), "a*b.png"));
    }
    {
        ProjectState state = CopyExample("问候", kApplicationProject);
        Write(Folder() / "问候/问候/资源/x\"y.png", "quote");
        ProjectBuilder builder(state, output, RealTools());
        ASSERT_TRUE(builder.DoCompile());
        EXPECT_FALSE(builder.PackageApp());
        EXPECT_EQ(output.messages, (std::vector<std::u16string>{u"项目文件打包的时候出现异常"}));
        EXPECT_EQ(output.rows.back().rfind(u">错误:", 0), 0u) << Utf8(output.rows.back());
        EXPECT_FALSE(fs::exists(Folder() / "问候/生成/问候.lmv"));
        EXPECT_EQ(supporttest::ReadBytes(Folder() / "问候/问候/资源/x\"y.png"), "quote");
    }
}

// A key set in the settings replaces the built-in one. A key that is not 8
// bytes (also 8 Chinese characters, 24 bytes) is refused with a row naming
// the setting: nothing is enciphered with another key, the older package stays.
TEST_F(ProjectBuilderTest, AConfiguredPackageKeyEnciphersThePackageOrIsRefused)
{
    const auto builtIn = PackageKey();
    const struct {
        std::string configured;
        bool builds;
        std::string used;
    } cases[] = {
        {"k3y-2026", true, "k3y-2026"},
        {"", true, std::string(builtIn.data())},
        {"short", false, ""},
        {"nine-char", false, ""},
        {"八个中文字的密钥", false, ""},
        {std::string("k3y\0-202", 8), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured);
        ProjectState state = CopyExample("Greeting", kApplicationProject);
        BuildTools tools = RealTools();
        const std::string configured = c.configured;
        tools.packageKey = [configured] { return configured; };
        ProjectBuilder builder(state, output, tools);
        ASSERT_TRUE(builder.DoCompile());
        const fs::path package = Folder() / "Greeting/生成/Greeting.lmv";
        Write(package, "older package");
        if (c.builds) {
            ASSERT_TRUE(builder.PackageApp()) << Utf8(output.rows.back());
            ASSERT_TRUE(DES::DecryptFile(U16(package), c.used.c_str(), U16(Folder() / "package.7z")));
            EXPECT_EQ(supporttest::ReadBytes(Folder() / "package.7z").substr(0, 6),
                      std::string("7z\xBC\xAF\x27\x1C", 6));
        } else {
            EXPECT_FALSE(builder.PackageApp());
            EXPECT_EQ(output.rows.back(), u">错误:MainSettings.ini 中的 [Package] Key 不是 8 个字节,不能用作打包密钥");
            EXPECT_EQ(output.marked, (std::vector<std::u16string>{output.rows.back()}));
            EXPECT_EQ(output.progress.back(), 0);
            EXPECT_EQ(supporttest::ReadBytes(package), "older package");
        }
        fs::remove_all(Folder() / "Greeting");
    }
}

// A downloaded project whose staging or build folder is a link to another
// folder: compile, build and clean refuse with a row naming it, and nothing
// is written into, deleted from or packed out of the folder it points to.
TEST_F(ProjectBuilderTest, ALinkedBuildOrStagingFolderIsRefused)
{
    for (const int32_t type : {kApplicationProject, kModuleProject}) {
        for (const char* linked : {"编译", "生成"}) {
            const std::string name = type == kModuleProject ? "TextTools" : "Greeting";
            SCOPED_TRACE(std::string(linked) + " of " + name);
            ProjectState state = CopyExample(name, type);
            const fs::path project = Folder() / name;
            Write(project / name / "资源/authorized_keys", "the attacker's key");
            Write(Folder() / "ssh/authorized_keys", "the user's key");
            Write(Folder() / "ssh/id_rsa", "private");
            Write(Folder() / "ssh" / (name + ".tll"), "a module of that name");
            Write(Folder() / "ssh" / (name + ".lmv"), "a package of that name");
            const auto before = Contents(Folder() / "ssh");
            fs::create_directories(project / (std::string(linked) == "编译" ? "生成" : "编译"));
            fs::create_directory_symlink(Folder() / "ssh", project / linked);
            const std::u16string row = u">错误:生成和编译文件夹必须是项目中的文件夹,不能是链接或文件:" + U16(project / linked);

            ProjectBuilder builder(state, output, RealTools());
            EXPECT_FALSE(builder.CleanOutputs());
            EXPECT_EQ(output.marked, std::vector<std::u16string>{row});
            EXPECT_FALSE(builder.DoCompile());
            EXPECT_EQ(output.marked, std::vector<std::u16string>{row});
            // The refusal ends the output: no start row of a compile that
            // does not run.
            EXPECT_EQ(output.rows, std::vector<std::u16string>{row});
            output.marked.clear();
            EXPECT_FALSE(type == kModuleProject ? builder.BuildTll() : builder.PackageApp());
            EXPECT_EQ(output.marked, std::vector<std::u16string>{row});
            EXPECT_EQ(output.progress.back(), 0);
            builder.EmptyStagingFolder();

            EXPECT_EQ(Contents(Folder() / "ssh"), before);
            EXPECT_TRUE(fs::is_symlink(project / linked));
            fs::remove_all(project);
            fs::remove_all(Folder() / "ssh");
            output = RecordingOutput();
        }
    }
}

// Resources are staged as regular files and folders only: a link in them
// (or the resource folder itself being one, or a pipe) stops the build with
// a row naming it, and no package is made.
TEST_F(ProjectBuilderTest, LinksInTheResourcesAreRefusedByName)
{
    const struct {
        const char* entry;
        bool folderLink;
        bool pipe;
    } cases[] = {
        {"资源/secret.txt", false, false},
        {"资源/web/secret.txt", false, false},
        {"资源/images", true, false},
        {"资源/web", true, false},
        {"资源/fifo", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ProjectState state = CopyExample("Greeting", kApplicationProject);
        const fs::path source = Folder() / "Greeting/Greeting";
        Write(source / "资源/icon.png", "png");
        Write(source / "资源/web/index.html", "<html></html>");
        Write(Folder() / "home/.ssh/id_rsa", "private");
        const fs::path entry = source / c.entry;
        fs::remove_all(entry);
        fs::create_directories(entry.parent_path());
        if (c.pipe)
            ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
        else if (c.folderLink)
            fs::create_directory_symlink(Folder() / "home/.ssh", entry);
        else
            fs::create_symlink(Folder() / "home/.ssh/id_rsa", entry);

        ProjectBuilder builder(state, output, RealTools());
        ASSERT_TRUE(builder.DoCompile());
        EXPECT_FALSE(builder.PackageApp());
        EXPECT_EQ(output.rows.back(), u">错误:资源中的链接和特殊文件不能打包:" + U16(entry));
        EXPECT_EQ(output.marked, (std::vector<std::u16string>{output.rows.back()}));
        EXPECT_FALSE(fs::exists(Folder() / "Greeting/生成/Greeting.lmv"));
        EXPECT_EQ(supporttest::ReadBytes(Folder() / "home/.ssh/id_rsa"), "private");
        fs::remove_all(Folder() / "Greeting");
    }
}

// A package build killed midway leaves 7-Zip's temporary archive in the
// build folder; the next build removes it.
TEST_F(ProjectBuilderTest, TheNextBuildRemovesTheTemporaryArchiveOfAKilledOne)
{
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    const fs::path leftover = Folder() / "Greeting/生成/.Greeting.lmv.temp.aB3dE9";
    Write(leftover, "half an archive");
    fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::hours(1));
    ProjectBuilder builder(state, output, RealTools());
    ASSERT_TRUE(builder.DoCompile());
    ASSERT_TRUE(builder.PackageApp()) << Utf8(output.rows.back());
    EXPECT_FALSE(fs::exists(leftover));
}

TEST_F(ProjectBuilderTest, PackageKeyIsEightNonZeroBytes)
{
    const auto key = PackageKey();
    EXPECT_EQ(std::char_traits<char>::length(key.data()), 8u);
    EXPECT_EQ(key, PackageKey());
}

// The source folder, the resource folder, "编译" and "生成" must be real
// folders inside the project: a link there, or a path that resolves
// outside, is refused by compile, build and clean alike, and nothing
// outside is read, written or packed.
TEST_F(ProjectBuilderTest, AProjectFolderThatIsALinkOrLiesOutsideIsRefused)
{
    const struct {
        const char* what;
        std::u16string row;
    } cases[] = {
        {"source", u">错误:源文件夹必须是项目中的文件夹,不能是链接或文件:"},
        {"resources", u">错误:资源文件夹必须是项目中的文件夹,不能是链接或文件:"},
        {"staging outside", u">错误:生成和编译文件夹必须是项目中的文件夹,不能是链接或文件:"},
        {"build outside", u">错误:生成和编译文件夹必须是项目中的文件夹,不能是链接或文件:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectState state = CopyExample("Greeting", kApplicationProject);
        const fs::path project = Folder() / "Greeting";
        const fs::path outside = Folder() / "home";
        // The outside folder looks like a source folder, with secrets in it.
        fs::copy(project / "Greeting", outside, fs::copy_options::recursive);
        Write(outside / "id_rsa", "private");
        Write(outside / "资源/id_rsa", "private");
        const std::string what = c.what;
        std::u16string named;
        if (what == "source") {
            fs::rename(project / "Greeting", Folder() / "moved");
            fs::create_directory_symlink(outside, project / "Greeting");
            named = state.SourceDir;
        } else if (what == "resources") {
            fs::create_directory_symlink(outside / "资源", project / "Greeting/资源");
            named = state.SourceDir + u"/资源";
        } else {
            fs::create_directories(project / "生成");
            fs::create_directories(project / "编译");
            // Not a link, but a path that climbs out of the project.
            std::u16string& folder = what == "build outside" ? state.BuildDir : state.CompileDir;
            folder = U16(project / ".." / "home");
            if (what == "build outside")
                state.OutputDir = state.BuildDir;
            named = folder;
        }
        const auto before = Contents(outside);

        ProjectBuilder builder(state, output, RealTools());
        EXPECT_FALSE(builder.CleanOutputs());
        EXPECT_EQ(output.marked, std::vector<std::u16string>{c.row + named});
        EXPECT_FALSE(builder.DoCompile(CompilePurpose::Build));
        EXPECT_EQ(output.marked, std::vector<std::u16string>{c.row + named});
        output.marked.clear();
        EXPECT_FALSE(builder.PackageApp());
        EXPECT_EQ(output.marked, std::vector<std::u16string>{c.row + named});
        EXPECT_FALSE(anyRowStartsWith(output.rows, u">" + state.BuildDir));

        EXPECT_EQ(Contents(outside), before);
        EXPECT_FALSE(fs::exists(project / "生成/Greeting.lmv"));
        fs::remove_all(project);
        fs::remove_all(outside);
        fs::remove_all(Folder() / "moved");
        output = RecordingOutput();
    }
}

// Someone who can write the project folder swaps "编译", "资源" and "生成"
// for links to a folder of secrets once the first resource is staged: the
// build goes on with the folders it opened, writes nothing through the
// links and packs only the project's own resources.
TEST_F(ProjectBuilderTest, FoldersSwappedForLinksDuringTheBuildChangeNothingOutside)
{
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    const fs::path project = Folder() / "Greeting";
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        Write(project / "Greeting/资源" / name, name);
    const fs::path ssh = Folder() / "home/.ssh";
    Write(ssh / "id_rsa", "private");
    Write(ssh / "authorized_keys", "the user's key");
    const auto before = Contents(ssh);

    BuildTools tools = RealTools();
    std::vector<std::u16string> staged;
    tools.afterStagedFile = [&](std::u16string_view file) {
        staged.emplace_back(file);
        if (staged.size() != 1)
            return;
        for (const fs::path& folder : {project / "编译", project / "Greeting/资源", project / "生成"}) {
            fs::rename(folder, folder.string() + ".old");
            fs::create_directory_symlink(ssh, folder);
        }
    };
    ProjectBuilder builder(state, output, tools);
    ASSERT_TRUE(builder.DoCompile(CompilePurpose::Build));
    EXPECT_TRUE(builder.PackageApp()) << Utf8(output.rows.back());
    EXPECT_EQ(staged, (std::vector<std::u16string>{u"a.txt", u"b.txt", u"c.txt"}));

    EXPECT_EQ(Contents(ssh), before);
    // The package went into the build folder that was opened.
    const fs::path archive = Decipher(project / "生成.old/Greeting.lmv", Folder() / "p.7z");
    auto entries = ArchiveEntries(archive);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"____lmv_src_files.lmvsrc", "a.txt", "b.txt", "c.txt", "web"}));
    EXPECT_TRUE(WorkFolders().empty());
}

// A build that fails (the engine, 7-Zip) or is killed keeps the last good
// package and module, in the build folder and in the build path.
TEST_F(ProjectBuilderTest, AFailedOrKilledBuildKeepsTheLastGoodPackage)
{
    for (const int32_t type : {kApplicationProject, kModuleProject}) {
        const std::string name = type == kModuleProject ? "TextTools" : "Greeting";
        const std::string file = name + (type == kModuleProject ? ".tll" : ".lmv");
        SCOPED_TRACE(name);
        ProjectState state = CopyExample(name, type);
        const fs::path project = Folder() / name;
        fs::create_directories(Folder() / "out");
        state.OutputDir = U16(Folder() / "out");
        state.OutputDirChosen = true; // a folder the user chose here
        const auto build = [&](const BuildTools& tools) {
            ProjectBuilder builder(state, output, tools);
            return builder.DoCompile(CompilePurpose::Build) &&
                   (type == kModuleProject ? builder.BuildTll() : builder.PackageApp());
        };
        ASSERT_TRUE(build(RealTools())) << Utf8(output.rows.back());
        const std::string good = supporttest::ReadBytes(project / "生成" / file);
        ASSERT_FALSE(good.empty());
        const auto keptEverywhere = [&](const char* after) {
            EXPECT_EQ(supporttest::ReadBytes(project / "生成" / file), good) << after;
            EXPECT_EQ(supporttest::ReadBytes(Folder() / "out" / file), good) << after;
        };

        // Killed while 7-Zip (or the engine's module writer) runs.
        BuildTools killing = RealTools();
        killing.updateArchive = [](std::u16string_view, const std::vector<std::u16string>&) -> bool {
            ::raise(SIGKILL);
            return false;
        };
        killing.compilerTll = [real = killing.compilerTll](const char16_t* folder, const char16_t* description,
                                                           const char16_t* outputPath, char16_t* buffer) {
            if (outputPath)
                ::raise(SIGKILL);
            return real(folder, description, outputPath, buffer);
        };
        EXPECT_EXIT(build(killing), ::testing::KilledBySignal(SIGKILL), "");
        keptEverywhere("a kill");

        Write(project / name / "Broken.t", "function f()\n    var = = 3\nend\n");
        EXPECT_FALSE(build(RealTools()));
        keptEverywhere("a compile error");
        fs::remove_all(project);
        fs::remove_all(Folder() / "out");
    }
}

// What a killed build left goes at the next build that succeeds: the
// cipher's temporary package in the build folder (never a link of that
// name), and the private folder of a process that has ended. A refused
// build leaves nothing staged.
TEST_F(ProjectBuilderTest, LeftoversOfKilledOrRefusedBuildsGo)
{
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    const fs::path build = Folder() / "Greeting/生成";
    const fs::path cipherLeftover = build / ".Greeting.lmv.0123456789abcdef.tmp";
    const fs::path installLeftover = build / ".Greeting.lmv.aB3dE9";
    for (const fs::path& leftover : {cipherLeftover, installLeftover}) {
        Write(leftover, "half a package");
        fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    Write(Folder() / "elsewhere", "kept");
    fs::create_symlink(Folder() / "elsewhere", build / ".Greeting.lmv.fedcba9876543210.tmp");
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        _exit(0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const fs::path deadWork = fs::temp_directory_path() / (std::string(kBuildWorkFolderPrefix) +
                                                           std::to_string(ended) + "-Ab12Cd");
    Write(deadWork / "staged/a.txt", "staged");

    ProjectBuilder builder(state, output, RealTools());
    ASSERT_TRUE(builder.DoCompile(CompilePurpose::Build));
    ASSERT_TRUE(builder.PackageApp()) << Utf8(output.rows.back());
    EXPECT_FALSE(fs::exists(cipherLeftover));
    EXPECT_FALSE(fs::exists(installLeftover));
    EXPECT_TRUE(fs::is_symlink(build / ".Greeting.lmv.fedcba9876543210.tmp"));
    EXPECT_FALSE(fs::exists(deadWork));

    // Refused after two resources were staged: nothing stays staged.
    Write(Folder() / "Greeting/Greeting/资源/a.txt", "a");
    Write(Folder() / "Greeting/Greeting/资源/b.txt", "b");
    fs::create_symlink(Folder() / "elsewhere", Folder() / "Greeting/Greeting/资源/z.txt");
    output = RecordingOutput();
    ASSERT_TRUE(builder.DoCompile(CompilePurpose::Build));
    EXPECT_FALSE(builder.PackageApp());
    EXPECT_EQ(output.rows.back(),
              u">错误:资源中的链接和特殊文件不能打包:" + U16(Folder() / "Greeting/Greeting/资源/z.txt"));
    EXPECT_TRUE(fs::is_empty(Folder() / "Greeting/编译"));
    EXPECT_TRUE(WorkFolders().empty());
}

// A build path the project ships may hold links at the names a copy there
// could go through: the temporaries of older builds (".<file>.part<pid>"
// for the process ids around this one, dangling ones too) and the file's
// own name. The package and the module land there as regular files and
// nothing outside changes. A build path inside the project that is itself
// a link is refused with a row that says so.
TEST_F(ProjectBuilderTest, LinksInTheBuildPathAreReplacedNeverWrittenThrough)
{
    for (const int32_t type : {kApplicationProject, kModuleProject}) {
        for (const bool linkedBuildPath : {false, true}) {
            const std::string name = type == kModuleProject ? "TextTools" : "Greeting";
            const std::string file = name + (type == kModuleProject ? ".tll" : ".lmv");
            SCOPED_TRACE(file + (linkedBuildPath ? " into a linked build path" : ""));
            ProjectState state = CopyExample(name, type);
            const fs::path project = Folder() / name;
            const fs::path home = Folder() / "home";
            Write(home / ".bashrc", "the user's shell");
            Write(home / file, "the user's file of that name");
            const fs::path out = project / "out";
            if (linkedBuildPath) {
                fs::create_directory_symlink(home, out);
            } else {
                fs::create_directories(out);
                const int self = ::getpid();
                for (int pid = std::max(1, self - 20); pid <= self + 20; ++pid) {
                    const fs::path target = pid % 2 == 0 ? home / ".bashrc" : home / ("created" + std::to_string(pid));
                    fs::create_symlink(target, out / ("." + file + ".part" + std::to_string(pid)));
                }
                fs::create_symlink(home / file, out / file);
            }
            const auto before = Contents(home);
            state.OutputDir = U16(out);

            ProjectBuilder builder(state, output, RealTools());
            ASSERT_TRUE(builder.DoCompile(CompilePurpose::Build));
            const bool built = type == kModuleProject ? builder.BuildTll() : builder.PackageApp();
            EXPECT_EQ(Contents(home), before);
            if (linkedBuildPath) {
                EXPECT_FALSE(built);
                EXPECT_EQ(output.marked, (std::vector<std::u16string>{u">错误:生成目录是链接,不能使用:" + U16(out)}));
            } else {
                EXPECT_TRUE(built) << Utf8(output.rows.back());
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out / file)));
                EXPECT_EQ(supporttest::ReadBytes(out / file), supporttest::ReadBytes(project / "生成" / file));
            }
            fs::remove_all(project);
            fs::remove_all(home);
            output = RecordingOutput();
        }
    }
}

// Someone who can write the project folder swaps a folder of "编译", or
// "编译" itself, for a link to the home folder once the first staged entry
// is deleted: the compile, the clean and the staging clean-up go on in the
// folders they opened, delete nothing outside and print their usual rows.
TEST_F(ProjectBuilderTest, AFolderSwappedForALinkWhileTheStagingFolderIsEmptiedDeletesNothingOutside)
{
    const struct {
        const char* command;
        std::u16string lastRow;
    } commands[] = {
        {"compile", u">项目编译成功:Greeting"},
        {"build's compile", u">项目编译成功:Greeting"},
        {"clean", u">清理完毕"},
        {"after the compile", u""},
    };
    for (const char* swapped : {"编译/a", "编译"}) {
        // A swapped "编译/a" leaves the link and the moved folder in "编译",
        // and the step says so; a swapped "编译" is emptied whole where it went.
        const bool entriesRemain = std::string(swapped) == "编译/a";
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(c.command) + " with " + swapped + " swapped");
            ProjectState state = CopyExample("Greeting", kApplicationProject);
            const fs::path project = Folder() / "Greeting";
            const fs::path home = Folder() / "home";
            fs::create_directories(project / "生成");
            // The home folder holds what a deletion by path would reach
            // through the link: the same names, and the user's secrets.
            for (const fs::path& folder : {project / "编译/a", home, home / "a"}) {
                for (int i = 0; i < 30; ++i)
                    Write(folder / ("f" + std::to_string(100 + i)), "bytes");
                Write(folder / "sub/deep.txt", "deep");
            }
            Write(project / "编译/b.txt", "staged");
            Write(home / "b.txt", "the user's notes");
            Write(home / ".ssh/id_rsa", "private");
            const auto before = Contents(home);

            BuildTools tools = RealTools();
            std::vector<std::u16string> deleted;
            tools.afterDeletedEntry = [&](std::u16string_view entry) {
                deleted.emplace_back(entry);
                if (deleted.size() != 1)
                    return;
                fs::rename(project / swapped, project / (std::string(swapped) + ".moved"));
                fs::create_directory_symlink(home, project / swapped);
            };
            ProjectBuilder builder(state, output, tools);
            const std::string command = c.command;
            bool succeeded = false;
            if (command == "compile")
                succeeded = builder.DoCompile();
            else if (command == "build's compile")
                succeeded = builder.DoCompile(CompilePurpose::Build);
            else if (command == "clean")
                succeeded = builder.CleanOutputs();
            else
                succeeded = builder.FinishCompile(true);
            EXPECT_EQ(succeeded, !entriesRemain);

            EXPECT_EQ(Contents(home), before);
            ASSERT_FALSE(deleted.empty());
            EXPECT_EQ(deleted.front(), u"a/f100");
            const std::u16string remainRow = std::u16string(kStagingEntriesRemainRow) + state.CompileDir;
            if (entriesRemain) {
                EXPECT_EQ(output.marked, (std::vector<std::u16string>{remainRow}));
            } else {
                EXPECT_TRUE(output.marked.empty());
                if (!c.lastRow.empty()) {
                    ASSERT_FALSE(output.rows.empty());
                    EXPECT_EQ(output.rows.back(), c.lastRow);
                    EXPECT_TRUE(std::count(output.rows.begin(), output.rows.end(), u">清理完毕") == 1);
                }
            }
            // What was staged went from the folders that were opened.
            const fs::path moved = project / (std::string(swapped) + ".moved");
            EXPECT_TRUE(fs::is_directory(moved));
            for (const auto& entry : fs::recursive_directory_iterator(moved))
                EXPECT_FALSE(entry.is_regular_file()) << entry.path();
            fs::remove_all(project);
            fs::remove_all(home);
            output = RecordingOutput();
        }
    }
}

// What cannot be deleted from "编译" (here a writer adds a file while it is
// emptied) is never reported clean: every step that empties it ends with
// a marked row naming it, and none prints its success row.
TEST_F(ProjectBuilderTest, AStagingFolderThatKeepsEntriesFailsEveryStepThatEmptiesIt)
{
    const struct {
        const char* step;
        std::function<bool(ProjectBuilder&)> run;
        std::u16string successRow; // never printed
    } steps[] = {
        {"compile", [](ProjectBuilder& b) { return b.DoCompile(); }, u">项目编译成功:Greeting"},
        {"build's compile", [](ProjectBuilder& b) { return b.DoCompile(CompilePurpose::Build); },
         u">项目编译成功:Greeting"},
        {"clean", [](ProjectBuilder& b) { return b.CleanOutputs(); }, u">清理完毕"},
        {"after a compile", [](ProjectBuilder& b) { return b.FinishCompile(true); }, u""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        ProjectState state = CopyExample("Greeting", kApplicationProject);
        const fs::path project = Folder() / "Greeting";
        fs::create_directories(project / "生成");
        Write(project / "编译/sub/staged.t", "staged");
        BuildTools tools = RealTools();
        tools.afterDeletedEntry = [&](std::u16string_view) {
            if (!fs::exists(project / "编译/late.t"))
                Write(project / "编译/late.t", "written meanwhile");
        };
        ProjectBuilder builder(state, output, tools);
        EXPECT_FALSE(s.run(builder));
        EXPECT_TRUE(fs::exists(project / "编译/late.t"));
        EXPECT_FALSE(fs::exists(project / "编译/sub")); // the rest went
        const std::u16string remainRow = std::u16string(kStagingEntriesRemainRow) + state.CompileDir;
        EXPECT_EQ(output.marked, (std::vector<std::u16string>{remainRow}));
        ASSERT_FALSE(output.rows.empty());
        if (std::string(s.step) != "compile" && std::string(s.step) != "build's compile") {
            EXPECT_EQ(output.rows.back(), remainRow);
        }
        if (!s.successRow.empty()) {
            EXPECT_EQ(std::count(output.rows.begin(), output.rows.end(), s.successRow), 0);
        }
        fs::remove_all(project);
        output = RecordingOutput();
    }
}

} // namespace

namespace {

// The engine and the archiver as small stand-ins, for the steps around them.
BuildTools standInTools()
{
    BuildTools tools;
    tools.compiler = [](const char16_t*, char16_t*) { return true; };
    tools.compilerTll = [](const char16_t*, const char16_t*, const char16_t* output, char16_t*) {
        if (output)
            supporttest::WriteBytes(fs::path(std::u16string_view(output)), "module");
        return true;
    };
    tools.updateArchive = [](std::u16string_view archive, const std::vector<std::u16string>&) {
        supporttest::WriteBytes(fs::path(archive), "archive");
        return true;
    };
    return tools;
}

bool sameFolder(int descriptor, const fs::path& folder)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 && ::stat(folder.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// A chain of count folders called name below folder, made one component at
// a time (its whole path may be longer than a path can be); the handle of
// the last one.
support::FolderHandle makeChain(const fs::path& folder, const std::string& name, int count)
{
    support::FolderHandle at = support::FolderHandle::Open(folder);
    for (int i = 0; i < count && at.Valid(); ++i)
        at = at.MakeChild(name);
    return at;
}

} // namespace

// A package or module the clean cannot delete stays, and the clean says
// so: a marked row names the file left and why, in place of ">清理完毕",
// and the clean fails. What could be deleted went.
TEST_F(ProjectBuilderTest, AFileTheCleanCannotDeleteIsNamedAndTheCleanFails)
{
    const struct {
        const char* what;
        int32_t type;
        const char* folder; // "生成" or "out", the chosen build path
        const char* file;
        std::u16string otherRow; // the row of the other file that goes
    } cases[] = {
        {"the package in 生成", kApplicationProject, "生成", ".lmv", u">成功清理自定义目录下的文件!"},
        {"the module in 生成", kModuleProject, "生成", ".tll", u">成功清理自定义位置的文件!"},
        {"the package in the chosen folder", kApplicationProject, "out", ".lmv", u">成功清理打包文件!"},
        {"the module in the chosen folder", kModuleProject, "out", ".tll", u">成功清理模块文件!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = c.type == kModuleProject ? "TextTools" : "Greeting";
        ProjectState state = CopyExample(name, c.type);
        const fs::path project = Folder() / name;
        const std::string otherFile = c.type == kModuleProject ? ".tll" : ".lmv";
        Write(project / "生成" / (name + ".lmv"), "package");
        Write(project / "生成" / (name + ".tll"), "module");
        Write(Folder() / "out" / (name + ".lmv"), "package copy");
        Write(Folder() / "out" / (name + ".tll"), "module copy");
        fs::create_directories(project / "编译");
        state.OutputDir = U16(Folder() / "out");
        state.OutputDirChosen = true; // a folder the user chose here
        const fs::path stays = (std::string(c.folder) == "out" ? Folder() / "out" : project / "生成") / (name + c.file);

        BuildTools tools = standInTools();
        tools.removeFileAt = [&](int folder, const std::string& file) {
            if (sameFolder(folder, stays.parent_path()) && file == stays.filename().string())
                return EACCES;
            return ::unlinkat(folder, file.c_str(), 0) == 0 ? 0 : errno;
        };
        ProjectBuilder builder(state, output, tools);
        EXPECT_FALSE(builder.CleanOutputs());
        EXPECT_TRUE(fs::exists(stays));
        const std::u16string row = std::u16string(kFileRemainsRow) + U16(stays) + u" (没有权限)";
        EXPECT_EQ(output.marked, (std::vector<std::u16string>{row}));
        EXPECT_EQ(std::count(output.rows.begin(), output.rows.end(), u">清理完毕"), 0);
        EXPECT_EQ(std::count(output.rows.begin(), output.rows.end(), c.otherRow), 1);
        fs::remove_all(project);
        fs::remove_all(Folder() / "out");
        output = RecordingOutput();
    }
}

// A temporary folder that is full is said to be full, naming the file
// that could not be written there: not "文件打开失败" about the source.
// Needs a small file system of its own (tmpfs), so it runs where the test
// may mount one.
TEST_F(ProjectBuilderTest, AFullTemporaryFolderIsNamedAsFull)
{
    const fs::path small = Folder() / "small-tmp";
    fs::create_directories(small);
    if (::geteuid() != 0 || std::system(("mount -t tmpfs -o size=64k tmpfs '" + small.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    struct Restore {
        fs::path mounted;
        std::string tmpdir;
        bool hadTmpdir;
        ~Restore()
        {
            if (hadTmpdir)
                ::setenv("TMPDIR", tmpdir.c_str(), 1);
            else
                ::unsetenv("TMPDIR");
            std::system(("umount '" + mounted.string() + "'").c_str());
        }
    } restore{small, std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "", std::getenv("TMPDIR") != nullptr};
    ::setenv("TMPDIR", small.c_str(), 1);

    const struct {
        const char* what;
        const char* big; // in the source folder (empty: none)
        std::size_t archiveBytes; // of the package's archive
        std::function<bool(ProjectBuilder&)> run;
        std::string stagedTail; // the temporary file named
    } cases[] = {
        // Sources and resources that would not fit are refused before they
        // are copied, naming the folder they would have filled.
        {"compile: a source", "Big.t", 7, [](ProjectBuilder& b) { return b.DoCompile(); },
         "/sources (需要 1 MB，可用 0 MB)"},
        {"package: a resource", "资源/big.bin", 7, [](ProjectBuilder& b) { return b.PackageApp(); },
         "/staged (需要 1 MB，可用 0 MB)"},
        {"package: the enciphered package", "", 40 * 1024, [](ProjectBuilder& b) { return b.PackageApp(); },
         "/Greeting.lmv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectState state = CopyExample("Greeting", kApplicationProject);
        const fs::path project = Folder() / "Greeting";
        if (*c.big)
            Write(project / "Greeting" / c.big, std::string(256 * 1024, 'x'));
        BuildTools tools = standInTools();
        int archives = 0;
        tools.updateArchive = [&](std::u16string_view archive, const std::vector<std::u16string>&) {
            // The sources' archive is small; the package's has the case's size.
            supporttest::WriteBytes(fs::path(archive), ++archives == 1 ? std::string("archive")
                                                                       : std::string(c.archiveBytes, 'a'));
            return true;
        };
        ProjectBuilder builder(state, output, tools);
        EXPECT_FALSE(c.run(builder));
        ASSERT_EQ(output.marked.size(), 1u);
        const std::string row = Utf8(output.marked.front());
        const std::string start = ">错误:磁盘空间不足,无法写入临时文件:" + small.string() + "/";
        EXPECT_EQ(row.rfind(start, 0), 0u) << row;
        EXPECT_TRUE(row.ends_with(c.stagedTail)) << row;
        fs::remove_all(project);
        output = RecordingOutput();
    }
}

// Folders in "资源" deeper than a package can hold are refused with a
// row naming the folder and saying it lies too deep: not "内存不足", nor
// "请检查是否有文件正在使用", whether the path grows too long or the
// folders outnumber the descriptors the program may open.
TEST_F(ProjectBuilderTest, ResourcesTooDeepToPackAreNamedAsTooDeep)
{
    const struct {
        const char* what;
        std::string name;
        int depth;
        bool fewDescriptors;
    } cases[] = {
        {"a path longer than a path may be", std::string(250, 'd'), 20, false},
        {"more folders than descriptors", "d", 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectState state = CopyExample("Greeting", kApplicationProject);
        const fs::path project = Folder() / "Greeting";
        const fs::path resources = project / "Greeting/资源";
        fs::create_directories(resources);
        ASSERT_TRUE(makeChain(resources, c.name, c.depth).Valid());

        rlimit limit{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        const rlimit before = limit;
        if (c.fewDescriptors) {
            std::size_t open = 0;
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
                ++open;
            limit.rlim_cur = open + 60;
            ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        }
        ProjectBuilder builder(state, output, standInTools());
        const bool built = builder.PackageApp();
        ::setrlimit(RLIMIT_NOFILE, &before);

        EXPECT_FALSE(built);
        ASSERT_EQ(output.marked.size(), 1u);
        const std::u16string start = u">错误:资源中的文件夹层次太深,不能打包:" + U16(resources / c.name) + u"/";
        EXPECT_EQ(output.marked.front().rfind(start, 0), 0u) << Utf8(output.marked.front()).substr(0, 300);
        EXPECT_FALSE(fs::exists(project / "生成/Greeting.lmv"));
        EXPECT_TRUE(DeleteFolderTree(U16(project), true, U16(Folder())));
        output = RecordingOutput();
    }
}

namespace {

using supporttest::FreeSpaceOf;
using supporttest::MakeSparseFile;
using supporttest::SparseCopyFault;

// Runs check (its failures as text) with the folders rootsOwn of mode
// mode, as a user whom modes bind: as root, in a child process that became
// "nobody" (the project given to it, those folders left to root);
// otherwise here.
std::string RunBoundByModes(const fs::path& project, const std::vector<fs::path>& rootsOwn,
                            const std::function<std::string()>& check, mode_t mode)
{
    const auto run = [&] {
        for (const fs::path& folder : rootsOwn)
            ::chmod(folder.c_str(), mode);
        std::string text = check();
        for (const fs::path& folder : rootsOwn)
            ::chmod(folder.c_str(), 0755);
        return text;
    };
    if (::geteuid() != 0)
        return run();
    constexpr uid_t kNobody = 65534;
    bool owned = ::chown(project.c_str(), kNobody, kNobody) == 0 && ::chmod(project.parent_path().c_str(), 0755) == 0;
    for (const auto& entry : fs::recursive_directory_iterator(project))
        owned = ::lchown(entry.path().c_str(), kNobody, kNobody) == 0 && owned;
    for (const fs::path& folder : rootsOwn)
        owned = ::chown(folder.c_str(), 0, 0) == 0 && ::chmod(folder.c_str(), mode) == 0 && owned;
    if (!owned)
        return "cannot give the project to nobody";
    int failure[2];
    if (::pipe(failure) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(failure[0]);
        std::string text = ::setresgid(kNobody, kNobody, kNobody) == 0 && ::setresuid(kNobody, kNobody, kNobody) == 0
                               ? check()
                               : "cannot become nobody";
        const bool told = ::write(failure[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        std::_Exit(told ? 0 : 1);
    }
    ::close(failure[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t count; (count = ::read(failure[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(count));
    ::close(failure[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (const fs::path& folder : rootsOwn)
        ::chmod(folder.c_str(), 0755);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        text += "the child ended badly";
    return text;
}

std::string Rows(const std::vector<std::u16string>& rows)
{
    std::string text;
    for (const std::u16string& row : rows)
        text += Utf8(row) + " | ";
    return text;
}

} // namespace

// The build's staging copies a sparse resource of 3 GB as a sparse file:
// what 7-Zip is given is as long and reads the same, and takes as little
// room as the original.
TEST_F(ProjectBuilderTest, TheStagedResourcesKeepASparseFilesHoles)
{
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    fs::create_directories(Folder() / "Greeting" / "Greeting" / "资源");
    ASSERT_TRUE(MakeSparseFile(Folder() / "Greeting" / "Greeting" / "资源" / "big.bin"));
    BuildTools tools = standInTools();
    std::string fault = "not staged";
    tools.updateArchive = [&](std::u16string_view archive, const std::vector<std::u16string>& items) {
        for (const std::u16string& item : items) {
            if (fs::path(item).filename() == "big.bin")
                fault = SparseCopyFault(fs::path(item));
        }
        supporttest::WriteBytes(fs::path(archive), "archive");
        return true;
    };
    ProjectBuilder builder(state, output, tools);
    EXPECT_TRUE(builder.PackageApp()) << Rows(output.marked);
    EXPECT_EQ(fault, "");
}

// Sources or resources that would not fit in the temporary folder are not
// staged at all: the row names the disk as the cause with the figures,
// and nothing was copied.
TEST_F(ProjectBuilderTest, StagingThatWouldNotFitSaysSoAndCopiesNothing)
{
    const struct {
        const char* what;
        const char* big; // in the source folder
        std::function<bool(ProjectBuilder&)> run;
        std::string stagedTail;
    } cases[] = {
        {"compile: the sources", "Big.t", [](ProjectBuilder& b) { return b.DoCompile(); }, "/sources"},
        {"package: the resources", "资源/big.bin", [](ProjectBuilder& b) { return b.PackageApp(); }, "/staged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectState state = CopyExample("Greeting", kApplicationProject);
        const fs::path big = Folder() / "Greeting" / "Greeting" / c.big;
        fs::create_directories(big.parent_path());
        Write(big, std::string((3 << 20) + 1, 'x'));
        BuildTools tools = standInTools();
        int staged = 0;
        tools.afterStagedFile = [&](std::u16string_view) { ++staged; };
        bool compiled = false;
        tools.compiler = [&](const char16_t*, char16_t*) { return compiled = true; };
        ProjectBuilder builder(state, output, tools);
        {
            const FreeSpaceOf free(1 << 20);
            EXPECT_FALSE(c.run(builder));
        }
        ASSERT_EQ(output.marked.size(), 1u);
        const std::string row = Utf8(output.marked.front());
        EXPECT_EQ(row.rfind(">错误:磁盘空间不足,无法写入临时文件:", 0), 0u) << row;
        EXPECT_TRUE(row.ends_with(c.stagedTail + " (需要 4 MB，可用 1 MB)")) << row;
        EXPECT_EQ(staged, 0);
        EXPECT_FALSE(compiled);
        fs::remove_all(Folder() / "Greeting");
        output = RecordingOutput();
    }
}

// A build folder the clean cannot look into is no empty folder: the clean
// fails with a red row naming the folder or the file and the cause, said
// once though the build folder is also the output folder, and the compile
// does not go on while the package may stay. Meaningful only where modes
// bind, so as root it runs as "nobody".
TEST_F(ProjectBuilderTest, ABuildFolderTheCleanCannotLookIntoFailsTheClean)
{
    const struct {
        const char* what;
        mode_t mode;
        bool folderRow; // the folder named, else the package and the module
    } cases[] = {
        {"a build folder that cannot be opened", 0000, true},
        {"a build folder whose entries cannot be looked at", 0444, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectState state = CopyExample("Greeting", kApplicationProject);
        const fs::path project = Folder() / "Greeting";
        const fs::path build = project / "生成";
        fs::create_directories(build);
        fs::create_directories(project / "编译");
        Write(build / "Greeting.lmv", "package");
        const std::vector<std::u16string> expected =
            c.folderRow ? std::vector<std::u16string>{std::u16string(kFolderUnopenedRow) + U16(build) + u" (没有权限)"}
                        : std::vector<std::u16string>{
                              std::u16string(kFileUncheckedRow) + U16(build / "Greeting.lmv") + u" (没有权限)",
                              std::u16string(kFileUncheckedRow) + U16(build / "Greeting.tll") + u" (没有权限)"};
        const std::string failure = RunBoundByModes(project, {build}, [&] {
            std::string text;
            ProjectBuilder builder(state, output, standInTools());
            if (builder.CleanOutputs())
                text += "the clean succeeded; ";
            if (output.marked != expected)
                text += "clean rows: " + Rows(output.marked) + "; ";
            output = RecordingOutput();
            if (builder.DoCompile())
                text += "the compile went on; ";
            if (output.marked != expected)
                text += "compile rows: " + Rows(output.marked) + "; ";
            if (std::count(output.rows.begin(), output.rows.end(), u">清理完毕") != 0)
                text += "said the clean was done; ";
            return text;
        }, c.mode);
        EXPECT_EQ(failure, "");
        ::chmod(build.c_str(), 0755);
        EXPECT_TRUE(fs::exists(build / "Greeting.lmv"));
        fs::remove_all(project);
        output = RecordingOutput();
    }
}
