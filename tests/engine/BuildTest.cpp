// The build entry points on real folders: which files a build reads, in
// which order, how it reports the first error, how modules and native
// functions take part, and the program a host keeps.

#include "ProjectFolder.h"
#include "TestText.h"

#include <scrivcore/CMyJsonParse.h>
#include <scrivcore/GlobalRunTime.h>
#include <scrivcore/MyDataList.h>
#include <scrivcore/TRunManager.h>
#include <scrivcore/TValue.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

using testtext::fromUtf8;
using testtext::toUtf8;

// What a build says: its result and the caller's buffer as UTF-8.
struct Outcome {
    bool ok;
    std::string error;
};

// The caller's buffer of 1024 units, zeroed as the IDE does.
using ErrorBuffer = std::array<char16_t, GlobalRunTime::kErrorBufferSize>;

Outcome compileFolder(const std::u16string& folder)
{
    ErrorBuffer buffer{};
    const bool ok = GlobalRunTime::compiler(folder.c_str(), buffer.data());
    return {ok, toUtf8(buffer.data())};
}

Outcome compileModule(const std::u16string& folder, const char16_t* description = u"",
                      const char16_t* output = nullptr)
{
    ErrorBuffer buffer{};
    const bool ok = GlobalRunTime::compilerTll(folder.c_str(), description, output, buffer.data());
    return {ok, toUtf8(buffer.data())};
}

// Writes a module exporting the given functions into the folder, built
// from a module project of its own.
void writeModule(const ProjectFolder& folder, const std::string& name, const std::string& source)
{
    ProjectFolder project;
    project.write("module.t", source);
    const std::u16string output = folder.pathOf(name);
    ASSERT_TRUE(compileModule(project.text(), u"", output.c_str()).ok);
}

class BuildTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        CMyJsonParse::clear();
        GlobalRunTime::compilerCheck(nullptr, nullptr);
    }

    ProjectFolder folder_;
};

TEST_F(BuildTest, EmptyFolderCompilesButExportsNothing)
{
    EXPECT_TRUE(compileFolder(folder_.text()).ok);
    EXPECT_EQ(compileFolder(folder_.text()).error, "") << "the buffer is written only on failure";

    const Outcome module = compileModule(folder_.text());
    EXPECT_FALSE(module.ok);
    EXPECT_EQ(module.error, "tll模块没有导出任何功能!");

    TRunManager program;
    ErrorBuffer buffer{};
    EXPECT_TRUE(GlobalRunTime::compileProgram(folder_.text().c_str(), program, buffer.data()));
}

// Each file is alone in its folder and holds text that does not compile:
// the build fails exactly when the name makes it a source or a module.
TEST_F(BuildTest, FileNameRulesDecideWhatIsRead)
{
    struct Case {
        const char* name;
        const char* expectedError; // empty: the file is not read
    };
    const Case cases[] = {
        {"a.t", "/a.t 行号:1 错误信息:"},
        {"main.T", ""},       // a capital T is no source
        {".t", ""},           // the whole name is the extension
        {"x.t.bak", ""},      // ".t" inside the name
        {"a.tll", "错误格式的tll模块:"},
        {".tll", ""},         // too short to be a module
        {"m.tll.txt", ""},    // ".tll" inside the name
        {"m.TLL", ""},
        {"notes.txt", ""},
    };
    for (const Case& test : cases) {
        ProjectFolder folder;
        folder.write(test.name, "this is not a script\n");
        const Outcome outcome = compileFolder(folder.text());
        if (*test.expectedError == '\0') {
            EXPECT_TRUE(outcome.ok) << test.name << ": " << outcome.error;
        } else {
            EXPECT_FALSE(outcome.ok) << test.name;
            EXPECT_NE(outcome.error.find(test.expectedError), std::string::npos) << test.name << ": " << outcome.error;
        }
    }
}

TEST_F(BuildTest, SubfoldersAreNotVisitedEvenWhenNamedLikeSources)
{
    folder_.makeFolder("sub.t");
    folder_.makeFolder("lib.tll");
    folder_.write("inner/bad.t", "not a script\n");
    folder_.write("main.t", "function main()\nend\n");
    const Outcome outcome = compileFolder(folder_.text());
    EXPECT_TRUE(outcome.ok) << outcome.error;
}

TEST_F(BuildTest, OnlyFilesAreReadAndLinksToThemCount)
{
    // A pipe named like a source would block a build that opened it.
    ASSERT_EQ(::mkfifo((folder_.path() / "pipe.t").c_str(), 0600), 0);
    ProjectFolder elsewhere;
    elsewhere.write("real.t", "\nreturn 1\n");
    std::filesystem::create_symlink(elsewhere.path() / "real.t", folder_.path() / "link.t");
    const Outcome outcome = compileFolder(folder_.text());
    ASSERT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error.substr(0, outcome.error.find(" 错误信息:")), toUtf8(folder_.pathOf("link.t")) + " 行号:2");
}

// A source or module that cannot be read fails the build by its name in
// pass 1, rather than being compiled as an empty file.
TEST_F(BuildTest, FileThatCannotBeReadFailsTheBuildNamingIt)
{
    struct Case {
        const char* name;
        const char* target; // where the link points; null: a file of mode 000
    };
    const Case cases[] = {
        {"gone.t", "nowhere.t"},     // a link to nothing
        {"gone.tll", "nowhere.tll"},
        {"mem.t", "/proc/self/mem"}, // a file that opens but whose reads fail, even for root
        {"locked.t", nullptr},
    };
    for (const Case& test : cases) {
        ProjectFolder folder;
        folder.write("a.t", "function main()\nend\n");
        const std::filesystem::path entry = folder.path() / test.name;
        if (test.target) {
            std::filesystem::create_symlink(test.target, entry);
        } else {
            folder.write(test.name, "function locked()\nend\n");
            std::filesystem::permissions(entry, std::filesystem::perms::none);
            if (std::ifstream(entry).is_open())
                continue; // this user reads it all the same (root)
        }
        const Outcome outcome = compileFolder(folder.text());
        EXPECT_FALSE(outcome.ok) << test.name;
        EXPECT_EQ(outcome.error, "文件打开失败!文件路径：" + toUtf8(folder.pathOf(test.name))) << test.name;
    }
}

TEST_F(BuildTest, FileWhoseNameIsNoUtf8IsStillCompiled)
{
    // "bé.t" in Latin-1: main compiles only if the helper it calls was read.
    folder_.write("b\xE9.t", "function helper(n)\n    return n\nend\n");
    folder_.write("a.t", "function main()\n    return helper(1)\nend\n");
    const Outcome outcome = compileFolder(folder_.text());
    EXPECT_TRUE(outcome.ok) << outcome.error;
}

TEST_F(BuildTest, ErrorLineNamesThePathWithItsCaseAndTheLine)
{
    folder_.write("Main.t", "var a = 1\nvar b = 2\nreturn a\n");
    const Outcome outcome = compileFolder(folder_.text());
    ASSERT_FALSE(outcome.ok);
    const std::string prefix = toUtf8(folder_.pathOf("Main.t")) + " 行号:3 错误信息:";
    EXPECT_EQ(outcome.error.substr(0, prefix.size()), prefix) << outcome.error;
    EXPECT_GT(outcome.error.size(), prefix.size()) << "the message follows";
}

TEST_F(BuildTest, UnendedFunctionIsReportedOnePastTheLastLine)
{
    folder_.write("main.t", "var a = 1\n\nfunction main()\n    a = 2");
    const Outcome outcome = compileFolder(folder_.text());
    ASSERT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, toUtf8(folder_.pathOf("main.t")) + " 行号:5 错误信息:main 功能定义没有正确的结尾语句 end");
}

TEST_F(BuildTest, ErrorInTheSecondFileNamesThatFile)
{
    // a.t uses a function and a global that only b.t defines: pass 1 makes
    // them known before a.t is compiled.
    folder_.write("a.t", "function main()\n    return helper(limit)\nend\n");
    folder_.write("b.t", "var limit = 3\nfunction helper(n)\n    if n > 1\n    end\n    return n\nend\n");
    const Outcome outcome = compileFolder(folder_.text());
    ASSERT_FALSE(outcome.ok);
    const std::string prefix = toUtf8(folder_.pathOf("b.t")) + " 行号:3 错误信息:";
    EXPECT_EQ(outcome.error.substr(0, prefix.size()), prefix) << outcome.error;
}

TEST_F(BuildTest, FilesAreTakenInCodeUnitOrder)
{
    // "B.t" sorts before "a.t" (0x42 < 0x61): the second definition of
    // twice is the one in a.t, whatever the file system's own order.
    folder_.write("a.t", "function twice()\nend\n");
    folder_.write("B.t", "function twice()\nend\n");
    const Outcome outcome = compileFolder(folder_.text());
    ASSERT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error.substr(0, toUtf8(folder_.pathOf("a.t")).size() + 1),
              toUtf8(folder_.pathOf("a.t")) + " ")
        << outcome.error;
}

TEST_F(BuildTest, LongErrorLineIsCutToTheCallersBuffer)
{
    // A folder path of over 1024 units makes the error line longer than
    // the buffer.
    std::string nested;
    for (int level = 0; level < 5; ++level)
        nested += std::string(220, static_cast<char>('a' + level)) + "/";
    const std::filesystem::path deep = folder_.makeFolder(nested);
    const std::u16string deepText = fromUtf8(deep.string());
    ASSERT_GT(deepText.size(), GlobalRunTime::kErrorBufferSize);
    std::ofstream(deep / "main.t") << "return 1\n";

    // The buffer is followed by a guard that the engine must not touch.
    std::array<char16_t, GlobalRunTime::kErrorBufferSize + 64> buffer;
    buffer.fill(u'#');
    buffer[0] = 0;
    EXPECT_FALSE(GlobalRunTime::compiler(deepText.c_str(), buffer.data()));
    EXPECT_EQ(std::u16string(buffer.data()), deepText.substr(0, GlobalRunTime::kErrorBufferSize - 1));
    for (std::size_t i = GlobalRunTime::kErrorBufferSize; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], u'#') << "written past the buffer at " << i;
}

TEST_F(BuildTest, NativeFunctionNamesCannotBeDefined)
{
    CMyJsonParse::AddDataToMap(u"MessageBox", u"(text, title)");
    folder_.write("main.t", "function main()\n    MessageBox(\"hi\", \"t\")\nend\n");
    EXPECT_TRUE(compileFolder(folder_.text()).ok) << "a native function may be called";

    folder_.write("own.t", "\nfunction MessageBox(a, b)\nend\n");
    const Outcome outcome = compileFolder(folder_.text());
    ASSERT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, toUtf8(folder_.pathOf("own.t")) + " 行号:2 错误信息:MessageBox 功能名已经存在");
}

TEST_F(BuildTest, ModuleExportsAreKnownToTheSources)
{
    writeModule(folder_, "math.tll", "tllexport add(a, b)\n    return a + b\nend\n");
    folder_.write("main.t", "function main()\n    return add(1, 2)\nend\n");
    EXPECT_TRUE(compileFolder(folder_.text()).ok) << compileFolder(folder_.text()).error;

    folder_.write("own.t", "function add(x, y)\nend\n");
    const Outcome outcome = compileFolder(folder_.text());
    ASSERT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error,
              toUtf8(folder_.pathOf("own.t")) + " 行号:1 错误信息:add 功能名已经存在,已经在tll接口里面定义");
}

TEST_F(BuildTest, ModuleClashesFailTheBuild)
{
    writeModule(folder_, "a.tll", "tllexport add(a, b)\n    return a + b\nend\n");
    writeModule(folder_, "b.tll", "tllexport sum(x)\nend\ntllexport add(x, y)\nend\n");
    folder_.write("main.t", "function main()\nend\n");
    Outcome outcome = compileFolder(folder_.text());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "功能名已经被其他tll定义:add ,tll模块出现重复命名的接口:" + toUtf8(folder_.pathOf("b.tll")));

    std::filesystem::remove(folder_.path() / "b.tll");
    CMyJsonParse::AddDataToMap(u"add", u"(p, q)");
    outcome = compileFolder(folder_.text());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error,
              "功能名在原生功能中已经使用:add ,tll模块出现重复命名的接口:" + toUtf8(folder_.pathOf("a.tll")));
}

TEST_F(BuildTest, EachBuildStartsWithoutThePreviousBuildsModules)
{
    ProjectFolder first;
    writeModule(first, "a.tll", "tllexport add(a, b)\nend\n");
    writeModule(first, "b.tll", "tllexport add(a, b)\nend\n");
    EXPECT_FALSE(compileFolder(first.text()).ok);

    writeModule(folder_, "c.tll", "tllexport add(a, b)\nend\n");
    EXPECT_TRUE(compileFolder(folder_.text()).ok);
    EXPECT_TRUE(compileFolder(folder_.text()).ok) << "a module does not clash with itself from the last build";

    // Nor do the last build's exports stay callable.
    ProjectFolder plain;
    plain.write("main.t", "function main()\n    return add(1, 2)\nend\n");
    EXPECT_FALSE(compileFolder(plain.text()).ok);
}

TEST_F(BuildTest, CompileProgramKeepsARunnableProgram)
{
    folder_.write("main.t", "function main(n)\n    return twice(n) + offset\nend\n");
    folder_.write("util.t", "var offset = 100\n\nfunction twice(n)\n    var sum = 0\n"
                            "    for (var i = 0; i < 2; i++)\n        sum = sum + n\n    end\n"
                            "    return sum\nend\n");
    TRunManager program;
    ErrorBuffer buffer{};
    ASSERT_TRUE(GlobalRunTime::compileProgram(folder_.text().c_str(), program, buffer.data()))
        << toUtf8(buffer.data());
    EXPECT_EQ(program.getInforScanner(), nullptr) << "the build's outline scanner is gone with the build";

    program.initialGlobalVar();
    MyDataList arguments(true);
    auto* argument = new MyDataNode; // the list owns its nodes
    *argument->getData() = 21;
    arguments.appendNode(argument);
    TValue result;
    ASSERT_TRUE(program.execute(u"main", &arguments, &result));
    EXPECT_EQ(result.getInt(), 142);
}

TEST_F(BuildTest, CompileProgramReportsLikeCompiler)
{
    folder_.write("main.t", "function main()\n    return nowhere(1)\nend\n");
    TRunManager program;
    ErrorBuffer buffer{};
    EXPECT_FALSE(GlobalRunTime::compileProgram(folder_.text().c_str(), program, buffer.data()));
    EXPECT_EQ(toUtf8(buffer.data()), compileFolder(folder_.text()).error);
    EXPECT_NE(toUtf8(buffer.data()).find(" 行号:2 错误信息:"), std::string::npos) << toUtf8(buffer.data());
}

TEST_F(BuildTest, BuildsOnSeveralThreadsRunOneAfterAnother)
{
    // Each folder has its own module exporting the same name, which its
    // source calls: a build that saw another build's module map would fail
    // with a clash, or miss its own export.
    std::vector<std::unique_ptr<ProjectFolder>> folders;
    for (int i = 0; i < 4; ++i) {
        folders.push_back(std::make_unique<ProjectFolder>());
        writeModule(*folders.back(), "m.tll", "tllexport shared(a)\nend\n");
        folders.back()->write("main.t", "function main()\n    return shared(1)\nend\n");
    }
    std::vector<int> failures(folders.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 20; ++round)
                failures[i] += compileFolder(folders[i]->text()).ok ? 0 : 1;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < folders.size(); ++i)
        EXPECT_EQ(failures[i], 0) << "folder " << i;
}

TEST(FacadeLifecycle, InitializeAndCleanUpMayBeRepeated)
{
    GlobalRunTime::initialize();
    GlobalRunTime::initialize();

    GlobalRunTime::setStop(false);
    GlobalRunTime::g_RunManager = new TRunManager();
    GlobalRunTime::cleanUp();
    EXPECT_TRUE(GlobalRunTime::isStop());
    EXPECT_EQ(GlobalRunTime::g_RunManager, nullptr);
    GlobalRunTime::cleanUp();
    EXPECT_EQ(GlobalRunTime::g_RunManager, nullptr);

    // Builds work after cleanUp, with or without a new initialize.
    ProjectFolder folder;
    folder.write("main.t", "function main()\nend\n");
    EXPECT_TRUE(compileFolder(folder.text()).ok);
    GlobalRunTime::initialize();
    EXPECT_TRUE(compileFolder(folder.text()).ok);
    EXPECT_TRUE(GlobalRunTime::isStop()) << "no build clears the stop request";
    GlobalRunTime::setStop(false);
}

TEST(FacadeLifecycle, CleanUpDuringABuildLeavesTheLockToIt)
{
    ProjectFolder folder;
    for (int i = 0; i < 20; ++i)
        folder.write("f" + std::to_string(i) + ".t", "function f" + std::to_string(i) + "()\n    var a = 1\nend\n");
    std::thread builder([&] {
        for (int round = 0; round < 10; ++round)
            EXPECT_TRUE(compileFolder(folder.text()).ok);
    });
    for (int round = 0; round < 20; ++round) {
        GlobalRunTime::cleanUp();
        GlobalRunTime::initialize();
    }
    builder.join();
    GlobalRunTime::setStop(false);
}

} // namespace
