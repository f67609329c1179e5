// A build step that fails says what failed and why: the file or folder
// that could not be read, with the cause; a full disk as a full disk; a
// module whose description was refused when the project opened is not
// built without it.

#include "projects/BuildTestUtil.h"

#include "support/PermissionChecks.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace buildtest;
namespace fs = std::filesystem;

namespace {

class BuildFailureCausesTest : public BuildFixture {};

bool anyRowStartsWith(const std::vector<std::u16string>& rows, std::u16string_view start)
{
    return std::any_of(rows.begin(), rows.end(), [&](const std::u16string& row) { return row.rfind(start, 0) == 0; });
}

std::string randomBytes(std::size_t count)
{
    std::mt19937 generator(75);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

// A file system of 64 KB of its own (tmpfs) at folder while it lives;
// mounted() is false where none can be mounted (not root, no permission).
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& folder) : m_folder(folder)
    {
        fs::create_directories(folder);
        m_mounted = ::geteuid() == 0 &&
                    std::system(("mount -t tmpfs -o size=64k tmpfs '" + folder.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            std::system(("umount '" + m_folder.string() + "'").c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return m_mounted; }

    // Takes every byte that is left.
    void Fill() const
    {
        const int fd = ::open((m_folder / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        const std::string block(4096, 'f');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        // The last partial block too.
        while (fd >= 0 && ::write(fd, "f", 1) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    }

private:
    fs::path m_folder;
    bool m_mounted = false;
};

// Points the system's temporary folder (TMPDIR) at folder while it lives.
class TemporaryFolderAt {
public:
    explicit TemporaryFolderAt(const fs::path& folder)
        : m_had(std::getenv("TMPDIR") != nullptr), m_before(m_had ? std::getenv("TMPDIR") : "")
    {
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderAt()
    {
        if (m_had)
            ::setenv("TMPDIR", m_before.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TemporaryFolderAt(const TemporaryFolderAt&) = delete;
    TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;

private:
    bool m_had;
    std::string m_before;
};

} // namespace

// A file or folder of the project that cannot be read stops the step with
// a red row naming it and the cause: not "请检查是否有文件正在使用", not
// ">没有获得项目默认文件" for an entry file that is there. Mode bits bind
// root too while the checks are lowered.
TEST_F(BuildFailureCausesTest, WhatCannotBeReadIsNamedWithTheCause)
{
    const struct {
        const char* what;
        const char* locked; // below the source folder; empty: the source folder itself
        bool package;       // the package step, else the compile
        const char* rowStart;
        const char* named; // the path the row names, below the source folder
        const char* rowEnd;
    } cases[] = {
        {"a resource file", "资源/secret.png", true, ">错误:编译资源文件出错,无法复制:", "资源/secret.png", " (没有权限)"},
        {"the resource folder", "资源", true, ">错误:编译资源文件出错,无法复制:", "资源", " (没有权限)"},
        // A source is staged as every copy is: the file, then why.
        {"a source file", "其他.t", false, ">错误:", "其他.t", "：没有权限，未能复制"},
        {"the source folder", "", false, ">错误:没有获得项目默认文件,无法打开文件夹:", "", " (没有权限)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectState state = CopyExample("Greeting", kApplicationProject);
        const fs::path source = Folder() / "Greeting/Greeting";
        Write(source / "资源/secret.png", "png");
        Write(source / "其他.t", "var 其他 = 1\n");
        const fs::path locked = *c.locked ? source / c.locked : source;
        const fs::path named = *c.named ? source / c.named : source;
        bool succeeded = false;
        {
            const supporttest::PermissionChecksForRoot checks;
            ASSERT_TRUE(checks.active()) << "could not make the modes hold";
            fs::permissions(locked, fs::perms::none);
            ProjectBuilder builder(state, output, RealTools());
            succeeded = c.package ? builder.PackageApp() : builder.DoCompile();
            fs::permissions(locked, fs::perms::owner_all);
        }
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(output.marked, (std::vector<std::u16string>{U16(c.rowStart) + U16(named) + U16(c.rowEnd)}));
        EXPECT_FALSE(anyRowStartsWith(output.rows, u">项目编译成功"));
        EXPECT_FALSE(fs::exists(Folder() / "Greeting/生成/Greeting.lmv"));
        fs::remove_all(Folder() / "Greeting");
        output = RecordingOutput();
    }
}

// A folder the build has to make or enter and cannot stops the step with a
// red row naming the folder and why, as the build's other rows do: the
// build and staging folders of the project (mode 000, the IDE run by their
// owner), the system's temporary folder, and the package's "web" folder
// where the resources hold a file of that name.
TEST_F(BuildFailureCausesTest, AFolderThatCannotBeMadeOrEnteredIsNamedWithTheCause)
{
    enum class Step { Compile, Package, Module };
    const struct {
        const char* what;
        const char* project;
        Step step;
        const char* locked; // below the project folder, or the temporary folder when empty
        const char* webFile; // a resource file called "web", or nothing
        const char* named;   // the folder the row names, below the project folder, or empty: the temporary folder
        const char* cause;
    } cases[] = {
        {"the build folder of a package", "Greeting", Step::Package, "生成", nullptr, "生成", "没有权限"},
        {"the build folder of a module", "TextTools", Step::Module, "生成", nullptr, "生成", "没有权限"},
        {"the staging folder", "Greeting", Step::Package, "编译", nullptr, "编译", "没有权限"},
        {"the temporary folder", "Greeting", Step::Compile, "", nullptr, "", "没有权限"},
        {"a resource file called web", "Greeting", Step::Package, nullptr, "Greeting/资源/web", "Greeting/资源/web",
         "路径中有不是文件夹的项"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool module = c.step == Step::Module;
        ProjectState state = CopyExample(c.project, module ? kModuleProject : kApplicationProject);
        const fs::path project = Folder() / c.project;
        const fs::path temporary = Folder() / "temporary";
        fs::create_directories(temporary);
        const TemporaryFolderAt temporaryFolder(temporary);
        if (c.webFile)
            Write(project / c.webFile, "not a folder");
        const fs::path locked = !c.locked ? fs::path() : *c.locked ? project / c.locked : temporary;
        if (!locked.empty())
            fs::create_directories(locked);
        const fs::path named = *c.named ? project / c.named : temporary;
        bool succeeded = false;
        {
            const supporttest::PermissionChecksForRoot checks;
            ASSERT_TRUE(checks.active()) << "could not make the modes hold";
            if (!locked.empty())
                fs::permissions(locked, fs::perms::none);
            ProjectBuilder builder(state, output, RealTools());
            switch (c.step) {
            case Step::Compile: succeeded = builder.DoCompile(); break;
            case Step::Package: succeeded = builder.PackageApp(); break;
            case Step::Module: succeeded = builder.BuildTll(); break;
            }
            if (!locked.empty())
                fs::permissions(locked, fs::perms::owner_all);
        }
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(output.marked,
                  (std::vector<std::u16string>{u">错误:无法创建文件夹:" + U16(named) + u" (" + U16(c.cause) + u")"}));
        EXPECT_FALSE(anyRowStartsWith(output.rows, u">项目编译成功"));
        EXPECT_FALSE(fs::exists(project / "生成" / (std::string(c.project) + (module ? ".tll" : ".lmv"))));
        fs::remove_all(project);
        fs::remove_all(temporary);
        output = RecordingOutput();
    }
}

// A full disk is named as the cause, with the file that could not be
// written: the package copied into the build path the user chose, and the
// module the engine writes in the temporary folder. Needs a small file
// system of its own (tmpfs), so it runs where the test may mount one.
TEST_F(BuildFailureCausesTest, AFullDiskIsNamedAsTheCause)
{
    const fs::path small = Folder() / "small";
    const SmallDisk disk(small);
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system can be mounted here";

    {
        SCOPED_TRACE("the package copied into a chosen build folder");
        ProjectState state = CopyExample("Greeting", kApplicationProject);
        // Bytes that do not compress: the package is larger than the disk.
        Write(Folder() / "Greeting/Greeting/资源/noise.bin", randomBytes(128 * 1024));
        state.OutputDir = U16(small);
        state.OutputDirChosen = true; // the user chose it here
        ProjectBuilder builder(state, output, RealTools());
        EXPECT_FALSE(builder.PackageApp());
        EXPECT_EQ(output.marked,
                  (std::vector<std::u16string>{u">错误:复制打包文件失败:" + U16(small / "Greeting.lmv") + u" (磁盘空间不足)"}));
        EXPECT_FALSE(fs::exists(small / "Greeting.lmv"));
        output = RecordingOutput();
    }
    {
        SCOPED_TRACE("the module written into a full temporary folder");
        ProjectState state = CopyExample("TextTools", kModuleProject);
        const TemporaryFolderAt temporary(small);
        BuildTools tools = RealTools();
        // The sources are staged there first; then nothing is left for the module.
        tools.compilerTll = [&disk](const char16_t* folder, const char16_t* description, const char16_t* module,
                                    char16_t* buffer) {
            disk.Fill();
            return GlobalRunTime::compilerTll(folder, description, module, buffer);
        };
        ProjectBuilder builder(state, output, tools);
        EXPECT_FALSE(builder.BuildTll());
        ASSERT_EQ(output.marked.size(), 1u);
        const std::string row = Utf8(output.marked.front());
        EXPECT_EQ(row.rfind(">错误:写入tll模块文件失败:" + small.string() + "/", 0), 0u) << row;
        EXPECT_TRUE(row.ends_with("/TextTools.tll (磁盘空间不足)")) << row;
        EXPECT_FALSE(fs::exists(Folder() / "TextTools/生成/TextTools.tll"));
    }
}

// The description that opening the project refused (too large, a link,
// unreadable) would be missing from the module: the build stops with a red
// row naming the file and the reason, and writes no module.
TEST_F(BuildFailureCausesTest, AModuleWhoseDescriptionWasRefusedIsNotBuilt)
{
    ProjectState state = CopyExample("TextTools", kModuleProject);
    state.TllDescriptionRefusal = u"文件太大";
    ProjectBuilder builder(state, output, RealTools());
    EXPECT_TRUE(builder.DoCompile()) << "the compile checks the sources only";
    EXPECT_FALSE(builder.BuildTll());
    EXPECT_EQ(output.marked, (std::vector<std::u16string>{u">错误:模块描述文件未能读取,未生成tll模块:" +
                                                          U16(Folder() / "TextTools/TextTools.tllinfo") + u" (文件太大)"}));
    EXPECT_FALSE(anyRowStartsWith(output.rows, u"tll模块生成成功"));
    EXPECT_FALSE(fs::exists(Folder() / "TextTools/生成/TextTools.tll"));
    EXPECT_EQ(output.progress.back(), 0) << "the progress bar goes";
}
