// The new source file dialog: the file it creates, the names it refuses and
// an existing file never touched.

#include "projects/ProjectsTestUtil.h"

#include "projects/newfile/NewSourceFile.h"

using namespace projectstest;

namespace {

// Fixture whose SetUp gives every test an existing "src" folder, while "missing" is never created.
class NewSourceFileTest : public ProjectFixture {
protected:
    // Runs the dialog once with "src" as its location, records each path its open callback
    // receives in opened, and returns what OnOK returns.
    bool Create(std::u16string_view name)
    {
        NewSourceFile dialog(prompts, [this](std::u16string_view path) { opened.emplace_back(path); });
        dialog.location = Path("src");
        dialog.fileName.assign(name);
        return dialog.OnOK();
    }
    void SetUp() override { std::filesystem::create_directories(Folder() / "src"); }

    std::vector<std::u16string> opened;
};

} // namespace

TEST_F(NewSourceFileTest, CreatesAnEmptyFileAndOpensIt)
{
    struct Case {
        std::u16string name;
        std::string file;
    };
    // The ".t" suffix is appended to any name, even an empty or already suffixed one: "a.t" gives
    // "a.t.t" and ".." gives "...t".
    const Case cases[] = {
        {u"main", "main.t"}, {u"", ".t"}, {u"a.t", "a.t.t"}, {u"模块", "模块.t"}, {u"..", "...t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared per case so the check below sees only this case's opened path.
        opened.clear();
        ASSERT_TRUE(Create(c.name));
        const std::filesystem::path path = Folder() / "src" / c.file;
        ASSERT_TRUE(std::filesystem::is_regular_file(path));
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
        EXPECT_EQ(opened, std::vector<std::u16string>{U16(path)});
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(NewSourceFileTest, ExistingFileOrFolderIsNeverTouched)
{
    ASSERT_TRUE(Create(u"twice"));
    // Overwrites the empty file, so keeping "keep me" proves the second create never truncated it.
    Write("src/twice.t", "keep me");
    EXPECT_FALSE(Create(u"twice"));
    EXPECT_EQ(Read("src/twice.t"), "keep me");

    std::filesystem::create_directories(Folder() / "src/dir.t");
    // A folder named "dir.t" blocks creation just as a file would.
    EXPECT_FALSE(Create(u"dir"));

    // A dangling link counts as there: creating through it would write elsewhere.
    std::filesystem::create_symlink(Folder() / "elsewhere.t", Folder() / "src/link.t");
    EXPECT_FALSE(Create(u"link"));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "elsewhere.t"));

    // Three refusals, one message each; only the first create opened a file.
    EXPECT_EQ(prompts.messages, std::vector<std::u16string>(3, u"文件已存在，创建失败!"));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(NewSourceFileTest, NamesThatWouldLeaveTheFolderAreRefused)
{
    for (std::u16string name : {u"../escape", u"sub/file", u"..\\win", u"tab\there", u"line\nbreak"}) {
        SCOPED_TRACE(Utf8(name));
        // Cleared so each name must yield exactly one message.
        prompts.messages.clear();
        EXPECT_FALSE(Create(name));
        EXPECT_EQ(prompts.messages, std::vector<std::u16string>{u"文件名不能包含/、\\或控制字符!"});
    }
    // Had "../escape" been accepted, it would have landed here.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "escape.t"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(NewSourceFileTest, FolderThatCannotHoldTheFileIsReported)
{
    NewSourceFile dialog(prompts, [this](std::u16string_view path) { opened.emplace_back(path); });
    // Unlike the refusals above, a missing folder gives the generic creation-failure message.
    dialog.location = Path("missing");
    dialog.fileName = u"a";
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_EQ(prompts.messages, std::vector<std::u16string>{u"文件创建失败!"});
    EXPECT_TRUE(opened.empty());
}
