// Where a clicked example opens from: in place when the data stays beside
// the program, else from the user's copy in the data folder, made whole at
// the first click and reused afterwards, while the program folder stays
// as it was, byte for byte.

#include "shell/ShellTestUtil.h"

#include "shell/core/ExampleCopy.h"
#include "shell/core/StartPagePresenter.h"

#include <sys/stat.h>

#include <map>

using supporttest::ReadBytes;
using supporttest::U16;
using supporttest::Utf8;
using supporttest::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Every entry below a folder: its kind, its permission bits and its bytes
// (a link: its target).
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        struct stat status {};
        ::lstat(it->path().c_str(), &status);
        std::string state = std::to_string(status.st_mode);
        if (it->is_symlink())
            state += " -> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            state += " " + ReadBytes(it->path());
        entries[fs::relative(it->path(), folder).string()] = state;
    }
    return entries;
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ExampleCopyTest : public shelltest::ShellFixture {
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

    supporttest::TemporaryFolder m_dataFolder;
};

} // namespace

TEST_F(ExampleCopyTest, ABuildTreeOpensItsExamplesInPlace)
{
    MakeExample("基本语法", "问候", "甲");
    const auto before = Snapshot(m_programFolder.path());
    const std::u16string program = U16(m_programFolder.path());
    for (const std::u16string& dataFolder : {program, std::u16string()}) {
        const ExampleToOpen result = Prepare(u"基本语法", u"问候", u"问候.lmvproj", dataFolder);
        EXPECT_EQ(result.outcome, ExampleToOpen::Outcome::Ready);
        EXPECT_EQ(Utf8(result.projectFile), (m_programFolder / "Examples/基本语法/问候/问候.lmvproj").string());
    }
    EXPECT_EQ(Snapshot(m_programFolder.path()), before);
}

TEST_F(ExampleCopyTest, TheFirstOpeningCopiesTheExampleAndLaterOnesReuseTheCopy)
{
    MakeExample("基本语法", "问候", "甲");
    MakeProgramFolderReadOnly();
    const auto installed = Snapshot(m_programFolder.path());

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

    EXPECT_EQ(Snapshot(m_programFolder.path()), installed);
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
        const auto before = Snapshot(m_dataFolder.path());
        const ExampleToOpen result = Prepare(u"基本语法", u"问候", u"问候.lmvproj", U16(m_dataFolder.path()));
        EXPECT_EQ(result.outcome, ExampleToOpen::Outcome::CopyFailed) << c.label;
        EXPECT_EQ(Utf8(ExampleFailureText(result)), "复制示例项目失败,请重试!目标文件夹：" + place.string()) << c.label;
        EXPECT_EQ(Snapshot(m_dataFolder.path()), before) << c.label;
        EXPECT_TRUE(Names(elsewhere.path()).empty()) << c.label;
        fs::remove(place);
    }
}

// The start page hands the example's copy to the frame; when the copy
// cannot be made it says why and opens nothing.
TEST_F(ExampleCopyTest, TheStartPageOpensTheCopyOrSaysWhyItCannot)
{
    MakeExample("基本语法", "问候", "甲");
    g_App.strDataDir = U16(m_dataFolder.path());
    std::vector<std::string> opened;
    std::vector<std::string> said;
    StartPagePresenter presenter([&opened](std::u16string path) { opened.push_back(Utf8(path)); },
                                 [&said](std::u16string_view text) { said.push_back(Utf8(text)); });
    presenter.Content(U16(m_programFolder.path()), {}, {});
    const std::string click = "BasicCommand0\n1\n1\n" + (m_programFolder / "Examples/基本语法/问候/问候.lmvproj").string();

    presenter.OnPageMessage(click);
    EXPECT_EQ(opened, std::vector<std::string>{(CopyOf("基本语法", "问候") / "问候.lmvproj").string()});
    EXPECT_TRUE(said.empty());

    opened.clear();
    fs::remove_all(CopyOf("基本语法", "问候"));
    WriteBytes(CopyOf("基本语法", "问候"), "");
    presenter.OnPageMessage(click);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("复制示例项目失败", 0), 0u) << said[0];
}
