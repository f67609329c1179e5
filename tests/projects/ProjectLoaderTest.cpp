// Opening a project: every check with its message, what a successful load
// fills and asks of the IDE, the refusal while a job runs, and the previous
// project kept whole after a failure.

#include "projects/ProjectsTestUtil.h"

#include "projects/core/ProjectLoader.h"

#include "support/PermissionChecks.h"

#include <algorithm>
#include <functional>
#include <sys/stat.h>

using namespace projectstest;

namespace {

constexpr std::string_view kDeclaration = "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\r\n";

std::string projectXml(std::string_view projInfo)
{
    return std::string(kDeclaration) + "<Project>\r\n<ProjInfo>\r\n" + std::string(projInfo) +
           "</ProjInfo>\r\n</Project>\r\n";
}

class ProjectLoaderTest : public ProjectFixture {
protected:
    // "<folder>/<name>/<name>.lmvproj" with the source folder beside it.
    std::u16string MakeProject(std::string_view name, std::string_view projInfo)
    {
        const std::string folder = std::string(name) + "/";
        std::filesystem::create_directories(Folder() / folder / name);
        return Write(folder + std::string(name) + ".lmvproj", projectXml(projInfo));
    }

    ProjectLoader loader{project, file, prompts, host};
};

constexpr std::string_view kGoodInfo = "<EnterFile>demo.t</EnterFile>\r\n<Language>0</Language>\r\n";

} // namespace

TEST_F(ProjectLoaderTest, OpensAnApplicationProject)
{
    const std::u16string path = MakeProject("demo", kGoodInfo);
    const std::u16string dir = Path("demo");
    ASSERT_TRUE(loader.LoadProject(path));
    EXPECT_TRUE(prompts.messages.empty());

    const ProjectState state = project.Snapshot();
    EXPECT_TRUE(state.IsOpen);
    EXPECT_EQ(state.ProjectDir, dir);
    EXPECT_EQ(state.ProjectName, u"demo");
    EXPECT_EQ(state.ProjectFile, path);
    EXPECT_EQ(state.SourceDir, dir + u"/demo");
    EXPECT_EQ(state.EntryFilePath, dir + u"/demo/demo.t");
    EXPECT_EQ(state.EntryFileName, u"demo.t");
    EXPECT_EQ(state.PackageExtraItem, u"");
    EXPECT_EQ(state.BuildDir, dir + u"/生成");
    EXPECT_EQ(state.CompileDir, dir + u"/编译");
    EXPECT_EQ(state.KeywordLanguage, 0);
    EXPECT_EQ(state.ProjectType, kApplicationProject);
    EXPECT_EQ(state.OutputDir, dir + u"/生成");
    EXPECT_TRUE(std::filesystem::is_directory(Folder() / "demo/生成"));
    EXPECT_TRUE(std::filesystem::is_directory(Folder() / "demo/编译"));

    // The empty ProjType and BuildPath were written back.
    EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"ProjType"), u"LMV");
    EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"BuildPath"), dir + u"/生成");

    const std::vector<std::u16string> expected{
        u"save", u"close", u"opened:" + path, u"script:" + dir + u"/demo/demo.t", u"recent+:" + path,
        u"title:demo-Lumivaret1.12 (" + dir + u")"};
    EXPECT_EQ(host.calls, expected);
}

TEST_F(ProjectLoaderTest, LanguageAndTypeTable)
{
    struct Case {
        std::string language;
        std::string type;
        bool opens;
        int32_t keywordLanguage;
        int32_t projectType;
    };
    const Case cases[] = {
        {"0", "LMV", true, 0, kApplicationProject},
        {"1", "LMV", true, 1, kApplicationProject},
        {"", "TLL", true, 0, kModuleProject},
        {"abc", "", true, 0, kApplicationProject},
        {"1x", "TLL", true, 1, kModuleProject},
        {" 1", "LMV", true, 1, kApplicationProject},
        {"2", "LMV", false, 0, 0},
        {"-1", "LMV", false, 0, 0},
        {"4294967297", "LMV", false, 0, 0}, // does not wrap to 1
        {"0", "tll", false, 0, 0},          // letter case counts
        {"0", "EXE", false, 0, 0},          // an unknown type is refused
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("Language '" + c.language + "' ProjType '" + c.type + "'");
        const std::string name = "p" + std::to_string(n++);
        const std::u16string path = MakeProject(
            name, "<EnterFile>" + name + ".t</EnterFile><Language>" + c.language + "</Language><ProjType>" + c.type +
                      "</ProjType>");
        prompts.messages.clear();
        EXPECT_EQ(loader.LoadProject(path), c.opens);
        if (c.opens) {
            EXPECT_TRUE(prompts.messages.empty());
            EXPECT_EQ(project.Snapshot().KeywordLanguage, c.keywordLanguage);
            EXPECT_EQ(project.Snapshot().ProjectType, c.projectType);
        } else {
            EXPECT_EQ(prompts.messages, std::vector<std::u16string>{u"项目配置文件出错!"});
        }
    }
}

TEST_F(ProjectLoaderTest, EveryFailedCheckHasItsMessage)
{
    struct Case {
        const char* what;
        std::function<std::u16string()> make;
        std::u16string message; // the path is appended when it ends in "："
    };
    const Case cases[] = {
        {"missing file", [&] { return Path("nowhere/nowhere.lmvproj"); }, u"项目不存在!错误路径："},
        {"empty EnterFile", [&] { return MakeProject("a", "<EnterFile></EnterFile><Language>0</Language>"); },
         u"项目配置文件出错!"},
        {"EnterFile leaves the folder",
         [&] { return MakeProject("b", "<EnterFile>../../x.t</EnterFile><Language>0</Language>"); },
         u"项目配置文件出错!"},
        {"no source folder",
         [&] { return Write("c/c.lmvproj", projectXml("<EnterFile>c.t</EnterFile><Language>0</Language>")); },
         u"项目配置文件出错,不能定位项目源文件目录!"},
        {"file name shorter than the extension",
         [&] { return Write("d/d.xml", projectXml("<EnterFile>d.t</EnterFile><Language>0</Language>")); },
         u"打开失败,不是项目文件(.lmvproj)："},
        {"name of the extension alone",
         [&] { return Write("d/.lmvproj", projectXml("<EnterFile>d.t</EnterFile><Language>0</Language>")); },
         u"项目文件名出错,去掉\".lmvproj\"后的项目名称不能为空或只有点!"},
        // ".." and "." as the project name would make the parent folder or
        // the project folder the source folder.
        {"name of two dots",
         [&] { return Write("f/...lmvproj", projectXml("<EnterFile>f.t</EnterFile><Language>0</Language>")); },
         u"项目文件名出错,去掉\".lmvproj\"后的项目名称不能为空或只有点!"},
        {"name of one dot",
         [&] { return Write("g/..lmvproj", projectXml("<EnterFile>g.t</EnterFile><Language>0</Language>")); },
         u"项目文件名出错,去掉\".lmvproj\"后的项目名称不能为空或只有点!"},
        {"build folder cannot be made",
         [&] {
             const std::u16string path = MakeProject("e", "<EnterFile>e.t</EnterFile><Language>0</Language>");
             Write("e/生成", "a file where the folder should be");
             return path;
         },
         u"创建项目生成文件夹失败,请重试!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string path = c.make();
        prompts.messages.clear();
        host.calls.clear();
        EXPECT_FALSE(loader.LoadProject(path));
        std::u16string message = c.message;
        if (message.back() == u'：')
            message += path;
        EXPECT_EQ(prompts.messages, std::vector<std::u16string>{message});
        EXPECT_FALSE(project.Snapshot().IsOpen);
        EXPECT_EQ(project.ProjectFile(), u"");
    }
}

// A file that is no project file (a source file, one of another name,
// missing or there) is refused for what it is, before anything is saved
// or closed, and the open project stays: opened by its path (the command
// line, the recent list, the start page) or chosen in the open dialog.
TEST_F(ProjectLoaderTest, AFileThatIsNoProjectFileIsRefusedForWhatItIs)
{
    const std::u16string open = MakeProject("open", "<EnterFile>open.t</EnterFile><Language>0</Language>");
    ASSERT_TRUE(loader.LoadProject(open));
    const std::u16string openFile = project.ProjectFile();
    const struct {
        const char* what;
        std::u16string path;
    } cases[] = {
        {"a source file", Write("open/open/open.t", "功能 主函数()\n结束\n")},
        {"a short name", Write("open/a.t", "x")},
        {"a missing source file", Path("open/missing.t")},
        {"another letter case", Write("open/OPEN.LMVPROJ", projectXml("<EnterFile>open.t</EnterFile><Language>0</Language>"))},
        {"a folder", Path("open/open")},
    };
    const struct {
        const char* what;
        std::function<bool(const std::u16string& path)> open;
    } routes[] = {
        {"by its path", [&](const std::u16string& path) { return loader.LoadProject(path); }},
        {"the open dialog",
         [&](const std::u16string& path) {
             prompts.fileAnswer = path;
             return loader.OpenProjectDialog();
         }},
    };
    for (const auto& route : routes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(route.what) + ", " + c.what);
            prompts.messages.clear();
            host.calls.clear();
            EXPECT_FALSE(route.open(c.path));
            EXPECT_EQ(prompts.messages, std::vector<std::u16string>{u"打开失败,不是项目文件(.lmvproj)：" + c.path});
            EXPECT_TRUE(host.calls.empty()) << "nothing saved or closed";
            EXPECT_EQ(project.ProjectFile(), openFile);
        }
    }
}

// A downloaded project whose file is a link (to another project's file, to
// a file of the user's that is no XML, to a file inside the project) or a
// folder or a pipe: the open refuses it before reading, asks nothing (a
// "yes" to the repair would rewrite the file the link points to), and the
// entry and whatever it points to keep their bytes.
TEST_F(ProjectLoaderTest, AProjectFileThatIsNoRegularFileIsRefusedUntouched)
{
    namespace fs = std::filesystem;
    const std::string otherProject = projectXml("<EnterFile>other.t</EnterFile><Language>0</Language>");
    Write("outside/other/other.lmvproj", otherProject);
    Write("outside/.ssh/authorized_keys", "ssh-ed25519 AAAA the user's key\n");
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant; // at the project file's place
    };
    const Case cases[] = {
        {"link to another project's file",
         [&](const fs::path& at) { fs::create_symlink(Folder() / "outside/other/other.lmvproj", at); }},
        {"link to a file that is no XML",
         [&](const fs::path& at) { fs::create_symlink(Folder() / "outside/.ssh/authorized_keys", at); }},
        {"relative link to a file inside the project",
         [&](const fs::path& at) {
             WriteBytes(at.parent_path() / "real.xml", otherProject);
             fs::create_symlink("real.xml", at);
         }},
        {"folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "p" + std::to_string(++number);
        fs::create_directories(Folder() / name / name);
        const fs::path at = Folder() / name / (name + ".lmvproj");
        c.plant(at);
        const fs::file_status before = fs::symlink_status(at);
        prompts.messages.clear();
        prompts.questions.clear();
        prompts.answers = {true, true, true};
        host.calls.clear();

        EXPECT_FALSE(loader.LoadProject(U16(at)));
        EXPECT_EQ(prompts.messages, std::vector<std::u16string>{u"项目配置文件出错,项目文件不能是链接或特殊文件：" + U16(at)});
        EXPECT_TRUE(prompts.questions.empty());
        EXPECT_EQ(fs::symlink_status(at).type(), before.type());
        EXPECT_FALSE(project.Snapshot().IsOpen);
        EXPECT_EQ(host.calls, (std::vector<std::u16string>{u"save", u"close"}));
        EXPECT_EQ(host.notDoneNamed.back(), u"未切换项目");
    }
    EXPECT_EQ(Read("outside/other/other.lmvproj"), otherProject);
    EXPECT_EQ(Read("outside/.ssh/authorized_keys"), "ssh-ed25519 AAAA the user's key\n");
    EXPECT_EQ(Read("p3/real.xml"), otherProject);
}

// A project whose source folder is a link is refused with a box that
// names the source folder as the link, not the entry file inside it; no
// file of it is opened.
TEST_F(ProjectLoaderTest, ASourceFolderThatIsALinkIsNamedAsTheLink)
{
    namespace fs = std::filesystem;
    Write("outside/sources/main.t", "function main() end");
    Write("p/p.lmvproj", projectXml("<EnterFile>main.t</EnterFile><Language>0</Language>"));
    fs::create_directory_symlink(Folder() / "outside/sources", Folder() / "p/p");
    prompts.answers = {true, true, true};
    host.calls.clear();

    EXPECT_FALSE(loader.LoadProject(U16(Folder() / "p/p.lmvproj")));
    EXPECT_EQ(prompts.messages,
              std::vector<std::u16string>{u"项目配置文件出错,项目源文件目录不能是链接：" + U16(Folder() / "p/p")});
    EXPECT_FALSE(project.Snapshot().IsOpen);
    EXPECT_EQ(host.calls, (std::vector<std::u16string>{u"save", u"close"}));
}

TEST_F(ProjectLoaderTest, MissingFileLeavesTheRecentList)
{
    const std::u16string path = Path("gone/gone.lmvproj");
    EXPECT_FALSE(loader.LoadProject(path));
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), u"recent-:" + path), host.calls.end());
    EXPECT_EQ(std::count_if(host.calls.begin(), host.calls.end(),
                            [](const std::u16string& call) { return call.starts_with(u"recent+"); }),
              0);
}

TEST_F(ProjectLoaderTest, PathWithoutAFolderCannotLocateTheProjectFolder)
{
    // A bare file name (read from the working folder) has no project folder.
    Write("x.lmvproj", projectXml(kGoodInfo));
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    std::filesystem::current_path(Folder());
    const bool opened = loader.LoadProject(u"x.lmvproj");
    std::filesystem::current_path(workingFolder);
    EXPECT_FALSE(opened);
    EXPECT_EQ(prompts.messages, std::vector<std::u16string>{u"项目配置文件出错,不能定位项目目录!"});
}

TEST_F(ProjectLoaderTest, FailedLoadKeepsThePreviousProjectWhole)
{
    const std::u16string good = MakeProject("good", "<EnterFile>good.t</EnterFile><Language>1</Language>");
    ASSERT_TRUE(loader.LoadProject(good));
    const ProjectState before = project.Snapshot();

    const std::u16string bad = MakeProject("bad", "<EnterFile>bad.t</EnterFile><Language>7</Language>");
    const std::string badBytes = Read("bad/bad.lmvproj");
    host.calls.clear();
    EXPECT_FALSE(loader.LoadProject(bad));
    const ProjectState after = project.Snapshot();
    EXPECT_EQ(after.ProjectFile, good);
    EXPECT_EQ(after.ProjectName, before.ProjectName);
    EXPECT_EQ(after.KeywordLanguage, 1);

    // A later project value goes to the open project, never to the failed file.
    EXPECT_TRUE(file.SetProjectValue(u"ProjInfo", u"BuildPath", u"/somewhere"));
    EXPECT_EQ(Read("bad/bad.lmvproj"), badBytes);
    EXPECT_NE(Read("good/good.lmvproj").find("/somewhere"), std::string::npos);
    // Nothing went to the recent list, the title or the editors.
    for (const std::u16string& call : host.calls)
        EXPECT_TRUE(call == u"save" || call == u"close") << Utf8(call);
}

TEST_F(ProjectLoaderTest, RefusedWhileAJobRuns)
{
    const std::u16string path = MakeProject("demo", kGoodInfo);
    const std::string bytes = Read("demo/demo.lmvproj");
    host.busy = true;
    EXPECT_FALSE(loader.LoadProject(path));
    EXPECT_EQ(prompts.messages, std::vector<std::u16string>{std::u16string(kProjectSwitchBusyMessage)});
    EXPECT_TRUE(host.calls.empty()) << "documents were saved or closed";
    EXPECT_FALSE(project.Snapshot().IsOpen);
    EXPECT_EQ(Read("demo/demo.lmvproj"), bytes);
}

// 取消 to the question about a file another program changed, or to the
// question about an editor's unsaved text as the editors close (or a save
// there that failed): the editors keep their text, so they stay open and
// the project stays as it was.
TEST_F(ProjectLoaderTest, ACancelledSaveKeepsTheEditorsAndTheProject)
{
    const std::u16string good = MakeProject("good", kGoodInfo);
    ASSERT_TRUE(loader.LoadProject(good));
    const std::u16string other = MakeProject("other", kGoodInfo);
    struct Case {
        const char* name;
        bool saveCancelled;
        bool closeCancelled;
        std::vector<std::u16string> calls;
    };
    for (const Case& stop : {Case{"the save", true, false, {u"save"}},
                             Case{"the close", false, true, {u"save", u"close"}}}) {
        SCOPED_TRACE(stop.name);
        host.calls.clear();
        host.saveCancelled = stop.saveCancelled;
        host.closeCancelled = stop.closeCancelled;
        EXPECT_FALSE(loader.LoadProject(other));
        EXPECT_EQ(host.calls, stop.calls);
        EXPECT_EQ(project.Snapshot().ProjectFile, good);
        EXPECT_TRUE(prompts.messages.empty());
    }
}

TEST_F(ProjectLoaderTest, BuildPathKeptWhenItExistsReplacedWhenGone)
{
    std::filesystem::create_directories(Folder() / "out");
    const std::u16string path = MakeProject("a", "<EnterFile>a.t</EnterFile><Language>0</Language><ProjType>LMV</ProjType>"
                                                 "<BuildPath>" + Utf8(Path("out")) + "</BuildPath>");
    ASSERT_TRUE(loader.LoadProject(path));
    EXPECT_EQ(project.Snapshot().OutputDir, Path("out"));

    std::filesystem::remove(Folder() / "out");
    ASSERT_TRUE(loader.LoadProject(path));
    EXPECT_EQ(project.Snapshot().OutputDir, Path("a/生成"));
    EXPECT_EQ(file.ReadProjectValue(u"ProjInfo", u"BuildPath"), Path("a/生成"));
}

TEST_F(ProjectLoaderTest, ModuleDescriptionIsReadOrEmptied)
{
    const std::u16string withText = MakeProject("m1", "<EnterFile>m1.t</EnterFile><ProjType>TLL</ProjType>");
    Write("m1/m1.tllinfo", std::string("{\"d\":\"\xE6\xA8\xA1\xE5\x9D\x97\"}\0tail", 17));
    ASSERT_TRUE(loader.LoadProject(withText));
    EXPECT_EQ(project.Snapshot().TllDescriptionText, u"{\"d\":\"模块\"}");

    const std::u16string without = MakeProject("m2", "<EnterFile>m2.t</EnterFile><ProjType>TLL</ProjType>");
    ASSERT_TRUE(loader.LoadProject(without));
    EXPECT_EQ(project.Snapshot().TllDescriptionText, u"") << "the first module's description leaked";
}

// A module project whose description is a link: the text it points to
// would go into the module the project builds.
TEST_F(ProjectLoaderTest, ALinkedModuleDescriptionIsNotRead)
{
    const std::u16string path = MakeProject("m", "<EnterFile>m.t</EnterFile><ProjType>TLL</ProjType>");
    Write("outside/id_rsa", "PRIVATE KEY");
    std::filesystem::create_symlink(Folder() / "outside/id_rsa", Folder() / "m/m.tllinfo");
    ASSERT_TRUE(loader.LoadProject(path));
    EXPECT_EQ(project.Snapshot().TllDescriptionText, u"");
}

// A module description that is there but is not read (too large, a link,
// a pipe, unreadable) is named in a row at open with the reason, and the
// project keeps the refusal that stops its module build; a readable one
// opened later ends it.
TEST_F(ProjectLoaderTest, AModuleDescriptionLeftUnreadIsNamedWithItsReason)
{
    namespace fs = std::filesystem;
    const fs::path description = Folder() / "m/m.tllinfo";
    const auto sized = [&](std::uintmax_t bytes) {
        Write("m/m.tllinfo", "{\"fileDesc\":\"\"}");
        fs::resize_file(description, bytes);
    };
    const struct {
        const char* what;
        std::function<void()> make;
        std::u16string reason;
    } cases[] = {
        {"20 MB, above the size limit", [&] { sized(std::uintmax_t(20) << 20); }, u"文件太大"},
        {"a sparse 4 GB file", [&] { sized(std::uintmax_t(4) << 30); }, u"文件太大"},
        {"a link", [&] { fs::create_symlink(Folder() / "outside/id_rsa", description); }, u"是链接，未读取"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(description.c_str(), 0644), 0); }, u"不是普通文件（管道或设备），未读取"},
        {"no read permission",
         [&] {
             Write("m/m.tllinfo", "{\"fileDesc\":\"secret\"}");
             fs::permissions(description, fs::perms::none);
         },
         u"没有权限"},
    };
    const std::u16string path = MakeProject("m", "<EnterFile>m.t</EnterFile><ProjType>TLL</ProjType>");
    Write("outside/id_rsa", "PRIVATE KEY");
    const supporttest::PermissionChecksForRoot checks;
    ASSERT_TRUE(checks.active()) << "could not make the file's permissions hold";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(description);
        c.make();
        host.calls.clear();
        ASSERT_TRUE(loader.LoadProject(path));
        const std::u16string row = u">已跳过 " + U16(description) + u"：" + c.reason;
        EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), row), 1);
        EXPECT_EQ(project.Snapshot().TllDescriptionRefusal, c.reason);
        EXPECT_EQ(project.Snapshot().TllDescriptionText, u"");
    }
    fs::remove(description);
    Write("m/m.tllinfo", "{\"fileDesc\":\"ok\"}");
    host.calls.clear();
    ASSERT_TRUE(loader.LoadProject(path));
    EXPECT_EQ(project.Snapshot().TllDescriptionRefusal, u"");
    EXPECT_EQ(project.Snapshot().TllDescriptionText, u"{\"fileDesc\":\"ok\"}");
    // No file at all is no refusal: the module has no description.
    fs::remove(description);
    host.calls.clear();
    ASSERT_TRUE(loader.LoadProject(path));
    EXPECT_EQ(project.Snapshot().TllDescriptionRefusal, u"");
    for (const std::u16string& call : host.calls)
        EXPECT_NE(call.rfind(u">已跳过", 0), 0u) << Utf8(call);
}

TEST_F(ProjectLoaderTest, DamagedFileDeclinedIsAConfigurationError)
{
    std::filesystem::create_directories(Folder() / "d/d");
    const std::u16string path = Write("d/d.lmvproj", "not xml");
    prompts.answers = {false};
    EXPECT_FALSE(loader.LoadProject(path));
    EXPECT_EQ(prompts.messages, std::vector<std::u16string>{u"项目配置文件出错!"});
    EXPECT_EQ(Read("d/d.lmvproj"), "not xml");
}

TEST_F(ProjectLoaderTest, OpeningTheSameProjectTwiceReopensItsEntryFile)
{
    const std::u16string path = MakeProject("demo", kGoodInfo);
    ASSERT_TRUE(loader.LoadProject(path));
    ASSERT_TRUE(loader.LoadProject(path));
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), u"close"), 2);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), u"script:" + Path("demo") + u"/demo/demo.t"), 2);
}

TEST_F(ProjectLoaderTest, OpenDialogAsksForAProjectFile)
{
    const std::u16string path = MakeProject("demo", kGoodInfo);
    EXPECT_FALSE(loader.OpenProjectDialog());
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    const OpenFileRequest& request = prompts.fileRequests[0];
    EXPECT_EQ(request.title, u"查找项目文件(.lmvproj)");
    EXPECT_EQ(request.initialName, u"未命名.lmvproj");
    EXPECT_EQ(request.filterPattern, u"*.lmvproj");
    EXPECT_TRUE(host.calls.empty());

    prompts.fileAnswer = path;
    EXPECT_TRUE(loader.OpenProjectDialog());
    EXPECT_EQ(project.ProjectFile(), path);
}

TEST(ProjectLoaderLanguage, LeadingDigitsClampedTo32Bits)
{
    EXPECT_EQ(ProjectLoader::ParseLanguage(u""), 0);
    EXPECT_EQ(ProjectLoader::ParseLanguage(u"12ab"), 12);
    EXPECT_EQ(ProjectLoader::ParseLanguage(u"+1"), 1);
    EXPECT_EQ(ProjectLoader::ParseLanguage(u"-3"), -3);
    EXPECT_EQ(ProjectLoader::ParseLanguage(u"99999999999"), 2147483647);
    EXPECT_EQ(ProjectLoader::ParseLanguage(u"-99999999999"), -2147483647 - 1);
}
