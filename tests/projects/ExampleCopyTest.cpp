// Where an example opens from: in place when the data stays beside the
// program, else from the user's copy in the data folder, made whole at the
// first opening and reused afterwards (a broken one put aside), while the
// program folder stays as it was, byte for byte; and where a project file
// given by any route opens from, however its path is spelled.

#include "projects/ProjectsTestUtil.h"

#include "projects/core/ExampleCopy.h"

#include "support/text/TimeStamp.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>

using projectstest::FolderState;
using supporttest::ReadBytes;
using supporttest::U16;
using supporttest::Utf8;
using supporttest::WriteBytes;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ExampleCopyTest : public ::testing::Test {
protected:
    // An example "<category>/<folder>" with its project file and entry file.
    void MakeExample(const std::string& category, const std::string& folder, const std::string& content)
    {
        const fs::path root = m_programFolder / "Examples" / category / folder;
        fs::create_directories(root / folder);
        WriteBytes(root / (folder + ".lmvproj"), "<Project>" + content + "</Project>");
        WriteBytes(root / folder / (folder + ".t"), "函数 入口()\n" + content + "\n结束 函数\n");
    }
    // Takes the write permission from every file of the program folder, as
    // an install that the user cannot write has it.
    void MakeProgramFolderReadOnly()
    {
        for (const auto& entry : fs::recursive_directory_iterator(m_programFolder.path()))
            if (entry.is_regular_file())
                fs::permissions(entry.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                fs::perm_options::remove);
    }
    ExampleToOpen Prepare(std::u16string_view category, std::u16string_view folder, std::u16string_view file,
                          std::u16string_view dataFolder)
    {
        const std::u16string program = U16(m_programFolder.path());
        return PrepareExample({program, category, folder, file}, dataFolder);
    }
    fs::path CopyOf(const std::string& category, const std::string& folder) const
    {
        return m_dataFolder / "Examples" / category / folder;
    }

    supporttest::TemporaryFolder m_programFolder;
    supporttest::TemporaryFolder m_dataFolder;
};

} // namespace

TEST_F(ExampleCopyTest, ABuildTreeOpensItsExamplesInPlace)
{
    MakeExample("基本语法", "问候", "甲");
    const auto before = FolderState(m_programFolder.path());
    const std::u16string program = U16(m_programFolder.path());
    for (const std::u16string& dataFolder : {program, std::u16string()}) {
        const ExampleToOpen result = Prepare(u"基本语法", u"问候", u"问候.lmvproj", dataFolder);
        EXPECT_EQ(result.outcome, ExampleToOpen::Outcome::Ready);
        EXPECT_EQ(Utf8(result.projectFile), (m_programFolder / "Examples/基本语法/问候/问候.lmvproj").string());
    }
    EXPECT_EQ(FolderState(m_programFolder.path()), before);
}

TEST_F(ExampleCopyTest, TheFirstOpeningCopiesTheExampleAndLaterOnesReuseTheCopy)
{
    MakeExample("基本语法", "问候", "甲");
    MakeProgramFolderReadOnly();
    const auto installed = FolderState(m_programFolder.path());

    const ExampleToOpen first = Prepare(u"基本语法", u"问候", u"问候.lmvproj", U16(m_dataFolder.path()));
    ASSERT_EQ(first.outcome, ExampleToOpen::Outcome::Ready);
    const fs::path copy = CopyOf("基本语法", "问候");
    EXPECT_EQ(Utf8(first.projectFile), (copy / "问候.lmvproj").string());
    EXPECT_EQ(ReadBytes(copy / "问候.lmvproj"), "<Project>甲</Project>");
    EXPECT_EQ(ReadBytes(copy / "问候/问候.t"), "函数 入口()\n甲\n结束 函数\n");
    // Only the copy itself, no temporary folder, beside it.
    EXPECT_EQ(Names(copy.parent_path()), std::vector<std::string>{"问候"});
    // The copy is the user's to change.
    for (const char* file : {"问候.lmvproj", "问候/问候.t"})
        EXPECT_NE(fs::status(copy / file).permissions() & fs::perms::owner_write, fs::perms::none) << file;

    WriteBytes(copy / "问候/问候.t", "用户的修改");
    fs::create_directory(copy / "生成");
    const ExampleToOpen second = Prepare(u"基本语法", u"问候", u"问候.lmvproj", U16(m_dataFolder.path()));
    ASSERT_EQ(second.outcome, ExampleToOpen::Outcome::Ready);
    EXPECT_EQ(second.projectFile, first.projectFile);
    EXPECT_EQ(ReadBytes(copy / "问候/问候.t"), "用户的修改");
    EXPECT_TRUE(fs::is_directory(copy / "生成"));

    EXPECT_EQ(FolderState(m_programFolder.path()), installed);
}

TEST_F(ExampleCopyTest, ExamplesOfTheSameFolderNameInTwoCategoriesGetCopiesOfTheirOwn)
{
    MakeExample("基本语法", "示例", "甲");
    MakeExample("未分类", "示例", "乙");
    const std::u16string data = U16(m_dataFolder.path());
    const ExampleToOpen basic = Prepare(u"基本语法", u"示例", u"示例.lmvproj", data);
    const ExampleToOpen other = Prepare(u"未分类", u"示例", u"示例.lmvproj", data);
    ASSERT_EQ(basic.outcome, ExampleToOpen::Outcome::Ready);
    ASSERT_EQ(other.outcome, ExampleToOpen::Outcome::Ready);
    EXPECT_NE(basic.projectFile, other.projectFile);
    EXPECT_EQ(ReadBytes(ToFileSystemPath(basic.projectFile)), "<Project>甲</Project>");
    EXPECT_EQ(ReadBytes(ToFileSystemPath(other.projectFile)), "<Project>乙</Project>");
}

// An example that holds a link is not copied: the link is neither followed
// nor copied, and nothing of the copy is left in the data folder.
TEST_F(ExampleCopyTest, AnExampleWithALinkIsRefusedAndNothingOfItsCopyStays)
{
    MakeExample("基本语法", "问候", "甲");
    supporttest::TemporaryFolder elsewhere;
    WriteBytes(elsewhere / "secret.txt", "secret");
    fs::create_symlink(elsewhere / "secret.txt", m_programFolder / "Examples/基本语法/问候/问候/z-link.t");

    const ExampleToOpen result = Prepare(u"基本语法", u"问候", u"问候.lmvproj", U16(m_dataFolder.path()));
    EXPECT_EQ(result.outcome, ExampleToOpen::Outcome::CopyRefused);
    EXPECT_EQ(Utf8(result.detail), "问候/z-link.t");
    EXPECT_EQ(Utf8(ExampleFailureText(result)), "示例项目中有链接或特殊文件,未复制：问候/z-link.t");
    EXPECT_TRUE(Names(CopyOf("基本语法", "问候").parent_path()).empty());
}

// What has the copy's name and is no real folder stays as it is, and no
// example opens through it.
TEST_F(ExampleCopyTest, AnEntryInTheCopysPlaceThatIsNoFolderIsLeftAlone)
{
    MakeExample("基本语法", "问候", "甲");
    supporttest::TemporaryFolder elsewhere;
    const struct {
        const char* label;
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"a file", [](const fs::path& place) { WriteBytes(place, "not a folder"); }},
        {"a link to a folder", [&elsewhere](const fs::path& place) { fs::create_directory_symlink(elsewhere.path(), place); }},
    };
    for (const auto& c : cases) {
        const fs::path place = CopyOf("基本语法", "问候");
        fs::create_directories(place.parent_path());
        c.plant(place);
        const auto before = FolderState(m_dataFolder.path());
        const ExampleToOpen result = Prepare(u"基本语法", u"问候", u"问候.lmvproj", U16(m_dataFolder.path()));
        EXPECT_EQ(result.outcome, ExampleToOpen::Outcome::CopyFailed) << c.label;
        EXPECT_EQ(Utf8(ExampleFailureText(result)), "复制示例项目失败,请重试!目标文件夹：" + place.string()) << c.label;
        EXPECT_EQ(FolderState(m_dataFolder.path()), before) << c.label;
        EXPECT_TRUE(Names(elsewhere.path()).empty()) << c.label;
        fs::remove(place);
    }
}

// A project file given by any route (the open dialog, the recent list, the
// command line, the start page) opens from the user's copy when it lies in
// an installed copy's examples, however its path is spelled; any other
// project of the program folder is refused; one elsewhere opens in place.
TEST_F(ExampleCopyTest, AProjectOfTheProgramFolderOpensFromTheCopyHoweverItIsSpelled)
{
    MakeExample("基本语法", "问候", "甲");
    fs::create_directories(m_programFolder / "Examples/基本语法/问候/更多/内层");
    WriteBytes(m_programFolder / "Examples/基本语法/问候/更多/内层/内层.t", "");
    WriteBytes(m_programFolder / "Examples/基本语法/问候/更多/内层.lmvproj", "<Project>内层</Project>");
    fs::create_directories(m_programFolder / "Template/LMV/模板/模板");
    WriteBytes(m_programFolder / "Template/LMV/模板/模板.lmvproj", "<Project/>");
    WriteBytes(m_programFolder / "Examples/散落.lmvproj", "<Project/>");
    MakeProgramFolderReadOnly();
    supporttest::TemporaryFolder elsewhere;
    fs::create_directory_symlink(m_programFolder.path(), elsewhere / "程序");
    fs::create_directory_symlink(m_programFolder / "Examples/基本语法/问候", elsewhere / "问候链接");
    fs::create_directories(elsewhere / "我的/我的");
    WriteBytes(elsewhere / "我的/我的.lmvproj", "<Project/>");
    const auto installed = FolderState(m_programFolder.path());

    const std::string program = m_programFolder.path().string();
    const std::string copy = (CopyOf("基本语法", "问候") / "问候.lmvproj").string();
    using Outcome = ExampleToOpen::Outcome;
    const struct {
        const char* label;
        std::string given;
        Outcome outcome;
        std::string opens; // Ready: the project file; otherwise the message's detail
    } cases[] = {
        {"as listed", program + "/Examples/基本语法/问候/问候.lmvproj", Outcome::Ready, copy},
        {"with dots", program + "/Examples/基本语法/./问候/../问候/问候.lmvproj", Outcome::Ready, copy},
        {"through a link to the program folder", (elsewhere / "程序/Examples/基本语法/问候/问候.lmvproj").string(),
         Outcome::Ready, copy},
        {"through a link to the example", (elsewhere / "问候链接/问候.lmvproj").string(), Outcome::Ready, copy},
        {"deeper in the example", program + "/Examples/基本语法/问候/更多/内层.lmvproj", Outcome::Ready,
         (CopyOf("基本语法", "问候") / "更多/内层.lmvproj").string()},
        {"a template", program + "/Template/LMV/模板/模板.lmvproj", Outcome::InsideProgram,
         program + "/Template/LMV/模板/模板.lmvproj"},
        {"no example folder", program + "/Examples/散落.lmvproj", Outcome::InsideProgram,
         program + "/Examples/散落.lmvproj"},
        {"missing in the program folder", program + "/Template/无.lmvproj", Outcome::Ready,
         program + "/Template/无.lmvproj"},
        {"elsewhere", (elsewhere / "我的/我的.lmvproj").string(), Outcome::Ready,
         (elsewhere / "我的/我的.lmvproj").string()},
    };
    for (const auto& c : cases) {
        const ExampleToOpen result
            = ProjectFileToOpen(U16(c.given), U16(m_programFolder.path()), U16(m_dataFolder.path()));
        EXPECT_EQ(result.outcome, c.outcome) << c.label;
        EXPECT_EQ(Utf8(result.outcome == Outcome::Ready ? result.projectFile : result.detail), c.opens) << c.label;
        if (result.outcome == Outcome::InsideProgram) {
            EXPECT_EQ(Utf8(ExampleFailureText(result)).rfind("程序安装文件夹中的项目不能打开", 0), 0u) << c.label;
        }
    }
    EXPECT_EQ(ReadBytes(CopyOf("基本语法", "问候") / "更多/内层.lmvproj"), "<Project>内层</Project>");
    EXPECT_EQ(FolderState(m_programFolder.path()), installed);

    // A copy that keeps its data beside the program opens all of them in place.
    for (const auto& c : cases) {
        const ExampleToOpen result
            = ProjectFileToOpen(U16(c.given), U16(m_programFolder.path()), U16(m_programFolder.path()));
        EXPECT_EQ(result.outcome, Outcome::Ready) << c.label;
        EXPECT_EQ(Utf8(result.projectFile), c.given) << c.label;
    }
}

// A copy whose project file or source folder the user removed or replaced
// is put aside whole under a visible name, and a fresh copy opens; the user
// is told where the old one went.
TEST_F(ExampleCopyTest, ABrokenCopyIsPutAsideWithWhatTheUserLeftAndAFreshOneOpens)
{
    MakeExample("基本语法", "问候", "甲");
    const struct {
        const char* label;
        std::function<void(const fs::path&)> breakIt;
    } cases[] = {
        {"project file deleted", [](const fs::path& copy) { fs::remove(copy / "问候.lmvproj"); }},
        {"source folder deleted", [](const fs::path& copy) { fs::remove_all(copy / "问候"); }},
        {"project file now a folder",
         [](const fs::path& copy) {
             fs::remove(copy / "问候.lmvproj");
             fs::create_directory(copy / "问候.lmvproj");
         }},
        {"source folder now a file",
         [](const fs::path& copy) {
             fs::remove_all(copy / "问候");
             WriteBytes(copy / "问候", "");
         }},
        {"source folder now a link",
         [](const fs::path& copy) {
             fs::rename(copy / "问候", copy / "原来");
             fs::create_directory_symlink(copy / "原来", copy / "问候");
         }},
    };
    const fs::path category = CopyOf("基本语法", "问候").parent_path();
    for (const auto& c : cases) {
        ASSERT_EQ(Prepare(u"基本语法", u"问候", u"问候.lmvproj", U16(m_dataFolder.path())).outcome,
                  ExampleToOpen::Outcome::Ready);
        const fs::path copy = CopyOf("基本语法", "问候");
        WriteBytes(copy / "我的笔记.txt", c.label);
        c.breakIt(copy);

        const ExampleToOpen result = Prepare(u"基本语法", u"问候", u"问候.lmvproj", U16(m_dataFolder.path()));
        ASSERT_EQ(result.outcome, ExampleToOpen::Outcome::Ready) << c.label;
        EXPECT_EQ(Utf8(result.projectFile), (copy / "问候.lmvproj").string()) << c.label;
        EXPECT_TRUE(result.freshCopy) << c.label;
        EXPECT_EQ(ReadBytes(copy / "问候.lmvproj"), "<Project>甲</Project>") << c.label;
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(copy / "问候"))) << c.label;
        EXPECT_FALSE(fs::exists(copy / "我的笔记.txt")) << c.label;

        // The broken copy, beside the fresh one, keeps what the user left.
        std::vector<std::string> names = Names(category);
        ASSERT_EQ(names.size(), 2u) << c.label;
        const std::string aside = names[0] == "问候" ? names[1] : names[0];
        EXPECT_EQ(aside.rfind("问候 (损坏 ", 0), 0u) << aside;
        EXPECT_EQ(aside.back(), ')') << aside;
        EXPECT_EQ(ReadBytes(category / aside / "我的笔记.txt"), c.label);
        EXPECT_EQ(Utf8(result.setAside), (category / aside).string()) << c.label;
        EXPECT_EQ(Utf8(ExampleNoticeText(result)),
                  "示例项目的副本缺少项目文件或源文件目录,已改名保留为：" + (category / aside).string()
                      + "\n现在打开重新复制的示例项目。")
            << c.label;

        // Whole again: reused, nothing put aside.
        const ExampleToOpen again = Prepare(u"基本语法", u"问候", u"问候.lmvproj", U16(m_dataFolder.path()));
        EXPECT_FALSE(again.freshCopy) << c.label;
        EXPECT_TRUE(ExampleNoticeText(again).empty()) << c.label;
        fs::remove_all(category);
    }
}

// When the example itself lacks what a copy needs, a fresh copy would be no
// better: the user's copy opens as it is, and nothing is put aside.
TEST_F(ExampleCopyTest, ABrokenCopyOfABrokenExampleStaysWhereItIs)
{
    MakeExample("基本语法", "问候", "甲");
    ASSERT_EQ(Prepare(u"基本语法", u"问候", u"问候.lmvproj", U16(m_dataFolder.path())).outcome,
              ExampleToOpen::Outcome::Ready);
    fs::remove_all(CopyOf("基本语法", "问候") / "问候");
    fs::remove_all(m_programFolder / "Examples/基本语法/问候/问候");
    const ExampleToOpen result = Prepare(u"基本语法", u"问候", u"问候.lmvproj", U16(m_dataFolder.path()));
    EXPECT_EQ(result.outcome, ExampleToOpen::Outcome::Ready);
    EXPECT_FALSE(result.freshCopy);
    EXPECT_TRUE(result.setAside.empty());
    EXPECT_EQ(Names(CopyOf("基本语法", "问候").parent_path()), std::vector<std::string>{"问候"});
}

// A broken copy that cannot be renamed (every name it could take is taken
// here) stays as it is, and the user is told where it is and that removing
// it gives a fresh copy.
TEST_F(ExampleCopyTest, ABrokenCopyThatCannotBePutAsideIsNamedWithTheWayOut)
{
    MakeExample("基本语法", "问候", "甲");
    ASSERT_EQ(Prepare(u"基本语法", u"问候", u"问候.lmvproj", U16(m_dataFolder.path())).outcome,
              ExampleToOpen::Outcome::Ready);
    const fs::path copy = CopyOf("基本语法", "问候");
    fs::remove(copy / "问候.lmvproj");
    // The names of this second and the next few.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    for (int64_t second = now; second < now + 5; ++second) {
        const std::string stamp = Utf8(FormatTimeStamp(second));
        for (int attempt = 1; attempt <= 100; ++attempt)
            fs::create_directory(copy.parent_path()
                                 / ("问候 (损坏 " + stamp + (attempt == 1 ? "" : "-" + std::to_string(attempt)) + ")"));
    }
    const auto before = FolderState(m_dataFolder.path());

    const ExampleToOpen result = Prepare(u"基本语法", u"问候", u"问候.lmvproj", U16(m_dataFolder.path()));
    EXPECT_EQ(result.outcome, ExampleToOpen::Outcome::BrokenCopyKept);
    EXPECT_EQ(Utf8(ExampleFailureText(result)),
              "示例项目的副本缺少项目文件或源文件目录,也无法改名移开。删除这个文件夹后再打开示例,就会重新复制："
                  + copy.string());
    EXPECT_EQ(FolderState(m_dataFolder.path()), before);
}
