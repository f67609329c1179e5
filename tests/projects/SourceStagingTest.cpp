// The engine compiles a private copy of the sources, for the compile
// command and the build alike, of application and module projects: a
// source that links outside the project is refused by name, a source
// folder swapped for a link is never compiled, and the engine's error rows
// still name the project's files.

#include "projects/BuildTestUtil.h"

#include "projects/build/SourceStaging.h"

#include "support/PermissionChecks.h"
#include "support/SparseFileFixture.h"

#include <functional>
#include <csignal>
#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace buildtest;
namespace fs = std::filesystem;

namespace {

enum class Command { Compile, Build };

struct Kind {
    int32_t type;
    const char* name;
    const char* file;
};

constexpr Kind kKinds[] = {{kApplicationProject, "Greeting", "Greeting.lmv"}, {kModuleProject, "TextTools", "TextTools.tll"}};
constexpr Command kCommands[] = {Command::Compile, Command::Build};

const char* nameOf(Command command)
{
    return command == Command::Compile ? "编译" : "生成";
}

bool anyRowContains(const std::vector<std::u16string>& rows, std::u16string_view part)
{
    return std::any_of(rows.begin(), rows.end(), [&](const std::u16string& row) { return row.find(part) != std::u16string::npos; });
}

class SourceStagingTest : public BuildFixture {
protected:
    // The command as the program runs it: the compile alone, or a build's
    // compile followed by its module or package step when it succeeded.
    bool Run(Command command, const ProjectState& state, const BuildTools& tools)
    {
        ProjectBuilder builder(state, output, tools);
        if (command == Command::Compile)
            return builder.DoCompile(CompilePurpose::Check);
        if (!builder.DoCompile(CompilePurpose::Build))
            return false;
        return state.ProjectType == kModuleProject ? builder.BuildTll() : builder.PackageApp();
    }
};

// A script outside the project, linked among the sources as "zz.t", stops
// every compile and build with a red row naming the link: nothing of it is
// compiled, packed or written into a module.
TEST_F(SourceStagingTest, ALinkedSourceIsRefusedByName)
{
    for (const Kind& kind : kKinds) {
        for (const Command command : kCommands) {
            SCOPED_TRACE(std::string(kind.name) + " " + nameOf(command));
            ProjectState state = CopyExample(kind.name, kind.type);
            const fs::path project = Folder() / kind.name;
            const fs::path script = Folder() / "home/secret.t";
            Write(script, kind.type == kModuleProject ? "tllexport stolen()\n    return \"secret\"\nend\n"
                                                      : "function stolen()\n    return \"secret\"\nend\n");
            fs::create_symlink(script, project / kind.name / "zz.t");

            EXPECT_FALSE(Run(command, state, RealTools()));
            const std::u16string row = u">错误:源文件中的链接和特殊文件不能编译:" + state.SourceDir + u"/zz.t";
            EXPECT_EQ(output.marked, std::vector<std::u16string>{row});
            EXPECT_EQ(output.rows.back(), row);
            EXPECT_FALSE(anyRowContains(output.rows, u"项目编译成功"));
            EXPECT_FALSE(fs::exists(project / "生成" / kind.file));
            EXPECT_TRUE(WorkFolders().empty());
            fs::remove_all(project);
            fs::remove_all(Folder() / "home");
            output = RecordingOutput();
        }
    }
}

// A source the program may not read (mode 000, the program run by its
// user) stops every compile and build with a red row naming the source
// and the cause, not "文件打开失败" alone.
TEST_F(SourceStagingTest, AnUnreadableSourceIsNamedWithItsCause)
{
    for (const Kind& kind : kKinds) {
        for (const Command command : kCommands) {
            SCOPED_TRACE(std::string(kind.name) + " " + nameOf(command));
            ProjectState state = CopyExample(kind.name, kind.type);
            const fs::path project = Folder() / kind.name;
            Write(project / kind.name / "zz.t", "function hidden()\nend\n");
            ASSERT_EQ(::chmod((project / kind.name / "zz.t").c_str(), 0), 0);
            bool ran = true;
            {
                const supporttest::PermissionChecksForRoot checks;
                if (!checks.active())
                    GTEST_SKIP() << "mode bits do not bind here";
                ran = Run(command, state, RealTools());
            }
            EXPECT_FALSE(ran);
            const std::u16string row = u">错误:" + state.SourceDir + u"/zz.t：没有权限，未能复制";
            EXPECT_EQ(output.marked, std::vector<std::u16string>{row});
            EXPECT_FALSE(fs::exists(project / "生成" / kind.file));
            EXPECT_TRUE(WorkFolders().empty());
            fs::remove_all(project);
            output = RecordingOutput();
        }
    }
}

// Someone who can write the project folder swaps the source folder for a
// link to another one (holding a source of its own) right after the
// folder check, or while the engine compiles: the step either refuses the
// link or compiles what it staged before; nothing is read from the other
// folder, and a module comes out as the project's own sources make it.
TEST_F(SourceStagingTest, ASourceFolderSwappedForALinkIsNeverCompiled)
{
    enum class When { AfterTheCheck, WhileTheEngineRuns };
    for (const When when : {When::AfterTheCheck, When::WhileTheEngineRuns}) {
        for (const Kind& kind : kKinds) {
            for (const Command command : kCommands) {
                const bool afterCheck = when == When::AfterTheCheck;
                SCOPED_TRACE(std::string(kind.name) + " " + nameOf(command) +
                             (afterCheck ? " after the check" : " while the engine runs"));
                ProjectState state = CopyExample(kind.name, kind.type);
                const fs::path project = Folder() / kind.name;
                const fs::path source = project / kind.name;
                const bool moduleBuild = kind.type == kModuleProject && command == Command::Build;
                std::string ownModule;
                if (moduleBuild) {
                    ASSERT_TRUE(Run(command, state, RealTools()));
                    ownModule = supporttest::ReadBytes(project / "生成" / kind.file);
                    fs::remove(project / "生成" / kind.file);
                }
                const fs::path outside = Folder() / "outside";
                fs::copy(source, outside, fs::copy_options::recursive);
                Write(outside / "zz.t", "function f()\n    var = = 3\nend\n");
                const auto before = Contents(outside);

                // The build's own step is the second time the folders are
                // checked, and the module build the second engine call.
                const int swapAt = command == Command::Compile || (!afterCheck && !moduleBuild) ? 1 : 2;
                int calls = 0;
                const auto swap = [&] {
                    if (++calls != swapAt)
                        return;
                    fs::rename(source, source.string() + ".old");
                    fs::create_directory_symlink(outside, source);
                };
                BuildTools tools = RealTools();
                if (afterCheck) {
                    tools.afterFolderCheck = swap;
                } else {
                    tools.compiler = [swap, real = tools.compiler](const char16_t* folder, char16_t* buffer) {
                        swap();
                        return real(folder, buffer);
                    };
                    tools.compilerTll = [swap, real = tools.compilerTll](const char16_t* folder, const char16_t* text,
                                                                         const char16_t* module, char16_t* buffer) {
                        swap();
                        return real(folder, text, module, buffer);
                    };
                }

                const bool built = Run(command, state, tools);
                EXPECT_EQ(calls >= swapAt, true) << "the folder was never swapped";
                EXPECT_FALSE(anyRowContains(output.rows, u"zz.t"));
                // Compiled from the copy staged before the swap; an
                // application's package step then finds the link.
                const bool compiledTheCopy = !afterCheck && (command == Command::Compile || moduleBuild);
                EXPECT_EQ(built, compiledTheCopy);
                if (!compiledTheCopy) {
                    EXPECT_EQ(output.marked, std::vector<std::u16string>{
                                                 u">错误:源文件夹必须是项目中的文件夹,不能是链接或文件:" + state.SourceDir});
                }
                if (moduleBuild && built)
                    EXPECT_EQ(supporttest::ReadBytes(project / "生成" / kind.file), ownModule);
                else
                    EXPECT_FALSE(fs::exists(project / "生成" / kind.file));
                EXPECT_EQ(Contents(outside), before);
                EXPECT_TRUE(WorkFolders().empty());
                fs::remove_all(project);
                fs::remove_all(outside);
                output = RecordingOutput();
            }
        }
    }
}

// The engine compiles the copy, yet its error rows name the project's
// file and line, so that a double click opens the user's file; also when
// the source breaks between a build's compile and its module build.
TEST_F(SourceStagingTest, ErrorsOfAStagedCompileNameTheProjectsFileAndLine)
{
    for (const Kind& kind : kKinds) {
        for (const Command command : kCommands) {
            SCOPED_TRACE(std::string(kind.name) + " " + nameOf(command));
            ProjectState state = CopyExample(kind.name, kind.type);
            const fs::path broken = Folder() / kind.name / kind.name / "Broken.t";
            const auto breakSource = [&] { Write(broken, "function f()\n    var = = 3\nend\n"); };
            BuildTools tools = RealTools();
            // A module build compiles twice: the source breaks before the second.
            if (kind.type == kModuleProject && command == Command::Build) {
                tools.afterFolderCheck = [&, calls = 0]() mutable {
                    if (++calls == 2)
                        breakSource();
                };
            } else {
                breakSource();
            }

            EXPECT_FALSE(Run(command, state, tools));
            ASSERT_EQ(output.marked.size(), 1u);
            const std::u16string row = output.marked.front();
            EXPECT_EQ(row.rfind(u">错误:" + U16(broken) + u" 行号:2 错误信息:", 0), 0u) << Utf8(row);
            EXPECT_EQ(row.find(U16(fs::temp_directory_path() / std::string(kBuildWorkFolderPrefix))), std::u16string::npos);
            EXPECT_TRUE(WorkFolders().empty());
            fs::remove_all(Folder() / kind.name);
            output = RecordingOutput();
        }
    }
}

// A compile killed while the engine reads the copy leaves its private
// folder behind; the next compile removes it, and its own.
TEST_F(SourceStagingTest, TheNextCompileRemovesWhatAKilledOneStaged)
{
    // A temporary folder of this test's own: every compile removes what
    // dead processes staged, and tests running beside this one would
    // otherwise take the killed compile's folder away before it is looked at.
    const fs::path temporary = Folder() / "tmp";
    fs::create_directory(temporary);
    const char* const previous = std::getenv("TMPDIR");
    struct RestoreTemporary {
        bool had;
        std::string value;
        ~RestoreTemporary() { had ? ::setenv("TMPDIR", value.c_str(), 1) : ::unsetenv("TMPDIR"); }
    } restoreTemporary{previous != nullptr, previous ? previous : ""};
    ::setenv("TMPDIR", temporary.c_str(), 1);
    ProjectState state = CopyExample("Greeting", kApplicationProject);
    const fs::path note = Folder() / "staged-at";
    BuildTools killing = RealTools();
    killing.compiler = [note](const char16_t* folder, char16_t*) -> bool {
        supporttest::WriteBytes(note, Utf8(folder));
        ::raise(SIGKILL);
        return false;
    };
    EXPECT_EXIT(ProjectBuilder(state, output, killing).DoCompile(), ::testing::KilledBySignal(SIGKILL), "");
    const fs::path staged = supporttest::ReadBytes(note);
    ASSERT_TRUE(fs::exists(staged / "Greeting.t")) << staged;
    const fs::path work = staged.parent_path();
    ASSERT_TRUE(work.filename().string().starts_with(kBuildWorkFolderPrefix)) << work;

    EXPECT_TRUE(ProjectBuilder(state, output, RealTools()).DoCompile());
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(WorkFolders().empty());
}

// What is staged: the regular ".t" and ".tll" files directly in the
// folder, by exact (case-sensitive) ending; a link or a pipe of a source's
// name stops the staging by name, so does a copy that cannot be made.
TEST(StageSourceFilesTest, CopiesTheSourcesAndNamesWhatStopsIt)
{
    const struct {
        const char* what;
        support::CopyOutcome outcome;
        std::string stopped;
    } cases[] = {
        {"plain", support::CopyOutcome::Copied, ""},
        {"link", support::CopyOutcome::Refused, "zz.t"},
        {"pipe", support::CopyOutcome::Refused, "zz.tll"},
        {"taken", support::CopyOutcome::Failed, "b.tll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const supporttest::TemporaryFolder folder;
        const fs::path source = folder / "source";
        for (const char* name : {"a.t", "b.tll", "C.T", "d.tl", "e.txt", ".t", "sub/f.t"})
            Write(source / name, name);
        fs::create_directories(source / "dir.t");
        Write(folder / "outside.t", "secret");
        fs::create_symlink(folder / "outside.t", source / "notes.txt");
        const std::string kind = c.what;
        if (kind == "link")
            fs::create_symlink(folder / "outside.t", source / "zz.t");
        if (kind == "pipe") {
            ASSERT_EQ(::mkfifo((source / "zz.tll").c_str(), 0600), 0);
        }
        fs::create_directories(folder / "staged");
        if (kind == "taken")
            Write(folder / "staged/b.tll", "there before");

        std::vector<std::string> copied;
        std::string stopped;
        EXPECT_EQ(StageSourceFiles(support::FolderHandle::Open(source), support::FolderHandle::Open(folder / "staged"),
                                   copied, stopped),
                  c.outcome);
        EXPECT_EQ(stopped, c.stopped);
        if (c.outcome == support::CopyOutcome::Copied) {
            EXPECT_EQ(copied, (std::vector<std::string>{"a.t", "b.tll"}));
            EXPECT_EQ(Contents(folder / "staged"), (std::map<std::string, std::string>{{"a.t", "a.t"}, {"b.tll", "b.tll"}}));
        }
        EXPECT_EQ(supporttest::ReadBytes(folder / "outside.t"), "secret");
    }
}

// Sources of several names are staged as names of one copy and count
// once against the free space: a 1 MB source under three names stages in
// 2 MB; a source whose other name lies outside the folder is copied.
TEST(StageSourceFilesTest, SourcesOfSeveralNamesAreStagedAsOneFile)
{
    const supporttest::TemporaryFolder folder;
    const fs::path source = folder / "source";
    Write(source / "a.t", std::string(1 << 20, 'a'));
    fs::create_hard_link(source / "a.t", source / "b.t");
    fs::create_hard_link(source / "a.t", source / "c.tll");
    Write(folder / "outside.t", "shared");
    fs::create_hard_link(folder / "outside.t", source / "d.t");
    fs::create_directories(folder / "staged");

    std::vector<std::string> copied;
    std::string stopped;
    support::CopyOutcome outcome = support::CopyOutcome::Failed;
    {
        const supporttest::FreeSpaceOf free(2 << 20);
        outcome = StageSourceFiles(support::FolderHandle::Open(source), support::FolderHandle::Open(folder / "staged"),
                                   copied, stopped);
    }
    ASSERT_EQ(outcome, support::CopyOutcome::Copied) << stopped;
    EXPECT_EQ(copied, (std::vector<std::string>{"a.t", "b.t", "c.tll", "d.t"}));
    const auto inode = [](const fs::path& file) {
        struct stat status {};
        return ::lstat(file.c_str(), &status) == 0 ? status.st_ino : ino_t{0};
    };
    EXPECT_EQ(inode(folder / "staged/b.t"), inode(folder / "staged/a.t"));
    EXPECT_EQ(inode(folder / "staged/c.tll"), inode(folder / "staged/a.t"));
    EXPECT_NE(inode(folder / "staged/a.t"), inode(source / "a.t"));
    EXPECT_NE(inode(folder / "staged/d.t"), inode(folder / "outside.t"));
    EXPECT_EQ(fs::hard_link_count(folder / "staged/d.t"), 1u);
    EXPECT_EQ(supporttest::ReadBytes(folder / "staged/d.t"), "shared");
}

TEST(NameProjectFilesTest, EveryStagedPathNamesTheProjectsFile)
{
    const struct {
        std::u16string text;
        std::u16string named;
    } cases[] = {
        {u"/tmp/w/sources/a.t 行号:3 错误信息:x", u"/p/源/a.t 行号:3 错误信息:x"},
        {u"错误格式的tll模块:/tmp/w/sources/m.tll", u"错误格式的tll模块:/p/源/m.tll"},
        {u"/tmp/w/sources/a.t 与 /tmp/w/sources/b.t", u"/p/源/a.t 与 /p/源/b.t"},
        {u"/tmp/w/sourcesX/a.t /tmp/w/sources", u"/tmp/w/sourcesX/a.t /tmp/w/sources"},
        {u"未知错误", u"未知错误"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameProjectFiles(c.text, u"/tmp/w/sources", u"/p/源"), c.named) << Utf8(c.text);
}

} // namespace
