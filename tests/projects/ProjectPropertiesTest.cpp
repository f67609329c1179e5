// The properties pane's logic: the grid for the project and for a file,
// the four-part version check, what an edit writes into the project file,
// and the rename of a file from the grid.

#include "ProjectsTestUtil.h"

#include "projects/properties/ProjectProperties.h"

#include <gtest/gtest.h>

using namespace projectstest;

namespace {

TEST(FourPartVersionTest, Cases)
{
    struct Case {
        std::u16string_view text;
        bool valid;
    } cases[] = {
        {u"1.2.3.4", true},   {u"10.0.0.255", true}, {u".1.2.3", true},    {u"1.2.3.", true},
        {u"1.2.3", false},    {u"1.2.3.4.5", false}, {u"a.b.c.d", false},  {u"1..2.3", false},
        {u"1.2.3.4 ", false}, {u"1.2.3.4.", false},  {u"", false},         {u"１.2.3.4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFourPartVersion(c.text), c.valid) << Utf8(c.text);
    EXPECT_FALSE(IsFourPartVersion(u"1.2.3." + std::u16string(300, u'4')));
}

class ProjectPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.ProjectName = u"demo";
        state.ProjectFile = u"/p/demo.lmvproj";
        state.SourceDir = u"/p/demo";
        state.EntryFileName = u"main.t";
        state.EntryFilePath = u"/p/demo/main.t";
        state.KeywordLanguage = kEnglishKeywords;
        state.OutputDir = u"/p/out";
        state.IsOpen = true;
    }
    const GridProperty& Property(std::u16string_view label) const
    {
        for (const auto& group : properties.Groups())
            for (const auto& property : group.properties)
                if (property.label == label)
                    return property;
        throw std::runtime_error("no such property");
    }

    ProjectState state;
    std::vector<std::u16string> writes;
    std::vector<std::u16string> messages;
    std::vector<std::u16string> renames;
    bool renameSucceeds = true;
    std::u16string used; // the folder the build uses; empty: state.OutputDir
    ProjectProperties properties{
        {
            [this] { return state; },
            [this](std::u16string_view section, std::u16string_view key, std::u16string_view value) {
                writes.push_back(std::u16string(section) + u"/" + std::u16string(key) + u"=" + std::u16string(value));
                return true;
            },
            [this](std::u16string_view folder) { state.OutputDir = folder; },
            [this](std::u16string_view text) { messages.emplace_back(text); },
            [this](std::u16string_view from, std::u16string_view to) {
                renames.push_back(std::u16string(from) + u"->" + std::u16string(to));
                return renameSucceeds;
            },
            [this] { return used.empty() ? state.OutputDir : used; },
        },
        VersionInformation{}};
};

TEST_F(ProjectPropertiesTest, ProjectGridHasThreeGroups)
{
    properties.ShowProjectProperties(u"demo", u"/p/demo.lmvproj");
    ASSERT_EQ(properties.Groups().size(), 3u);
    EXPECT_EQ(properties.Groups()[0].label, u"基本");
    EXPECT_EQ(properties.Groups()[1].label, u"项目");
    EXPECT_EQ(properties.Groups()[2].label, u"项目信息");
    EXPECT_EQ(properties.Groups()[2].properties.size(), 7u);
    EXPECT_EQ(Property(u"项目语言").value, u"英文");
    EXPECT_EQ(Property(u"文件版本").value, u"1.0.0.0");
    EXPECT_TRUE(Property(u"生成目录").browseButton);
    EXPECT_FALSE(Property(u"文件名").enabled);
    EXPECT_FALSE(Property(u"启动文件").editable);
    EXPECT_EQ(properties.Shown(), ShownKind::Project);
}

TEST_F(ProjectPropertiesTest, VersionEditsWriteValidTextsOnly)
{
    properties.ShowProjectProperties(u"demo", u"/p/demo.lmvproj");
    properties.OnPropertyChanged(u"文件版本", u"1.0.0.0", u"2.0.0.1");
    properties.OnPropertyChanged(u"文件版本", u"2.0.0.1", u"1.2.3");
    properties.OnPropertyChanged(u"产品版本", u"1.0.0.0", u"1..2.3");
    properties.OnPropertyChanged(u"产品名称", u"Lumivaret", u"");
    properties.OnPropertyChanged(u"公司名称", u"x", u"新公司");
    properties.OnPropertyChanged(u"项目名称", u"demo", u"other");
    EXPECT_EQ(writes, (std::vector<std::u16string>{u"VersionInfo/FileVersion=2.0.0.1", u"VersionInfo/CompanyName=新公司"}));
    EXPECT_EQ(messages, (std::vector<std::u16string>{u"请输入4位数字,中间用'.'隔开,例如:1.2.3.4",
                                                     u"请输入4位数字,中间用'.'隔开，如:1.2.3.4"}));
    EXPECT_EQ(Property(u"文件版本").value, u"2.0.0.1");
    EXPECT_EQ(Property(u"产品版本").value, u"1.0.0.0");
    EXPECT_EQ(Property(u"产品名称").value, u"Lumivaret");
}

TEST_F(ProjectPropertiesTest, FileGridAndTheEntryFile)
{
    properties.ShowFileProperties(u"main.t", u"/p/demo/main.t");
    EXPECT_FALSE(Property(u"文件名").editable);
    properties.ShowFileProperties(u"b.t", u"/p/demo/b.t");
    EXPECT_TRUE(Property(u"文件名").editable);
    EXPECT_FALSE(Property(u"完整路径").enabled);
}

TEST_F(ProjectPropertiesTest, RenameFromTheGrid)
{
    properties.ShowFileProperties(u"b.t", u"/p/demo/sub/b.t");
    properties.OnPropertyChanged(u"文件名", u"b.t", u"bar.txt");
    properties.OnPropertyChanged(u"文件名", u"b.t", u"bar");
    EXPECT_TRUE(renames.empty());
    EXPECT_EQ(Property(u"文件名").value, u"b.t");

    properties.OnPropertyChanged(u"文件名", u"b.t", u" Bar.T ");
    EXPECT_EQ(renames, (std::vector<std::u16string>{u"/p/demo/sub/b.t->bar.t"}));
    EXPECT_EQ(Property(u"文件名").value, u"bar.t");
    EXPECT_EQ(Property(u"完整路径").value, u"/p/demo/sub/bar.t");

    renameSucceeds = false;
    properties.OnPropertyChanged(u"文件名", u"bar.t", u"c.t");
    EXPECT_EQ(messages, (std::vector<std::u16string>{u"重命名失败"}));
    EXPECT_EQ(Property(u"文件名").value, u"bar.t");
}

TEST_F(ProjectPropertiesTest, BuildFolderIsWrittenAndShown)
{
    properties.ShowProjectProperties(u"demo", u"/p/demo.lmvproj");
    properties.OnBuildFolderChosen(u"/p/elsewhere");
    EXPECT_EQ(writes, (std::vector<std::u16string>{u"ProjInfo/BuildPath=/p/elsewhere"}));
    EXPECT_EQ(Property(u"生成目录").value, u"/p/elsewhere");
}

// A closed editor's file does not stay in the grid to be renamed, and
// ShowNothing leaves nothing to edit.
TEST_F(ProjectPropertiesTest, AClosedFileLeavesTheGrid)
{
    properties.ShowFileProperties(u"b.t", u"/p/demo/b.t");
    properties.ForgetFile(u"/p/demo/other.t");
    EXPECT_EQ(properties.Shown(), ShownKind::SourceFile);
    properties.ForgetFile(u"/p/demo/b.t");
    EXPECT_EQ(properties.Shown(), ShownKind::Nothing);
    EXPECT_TRUE(properties.Groups().empty());
    properties.OnPropertyChanged(u"文件名", u"b.t", u"c.t");
    EXPECT_TRUE(renames.empty());

    properties.ShowProjectProperties(u"demo", u"/p/demo.lmvproj");
    properties.ForgetFile(u"/p/demo.lmvproj"); // the project is not a closed editor's file
    EXPECT_EQ(properties.Shown(), ShownKind::Project);
    properties.ShowNothing();
    EXPECT_EQ(properties.Shown(), ShownKind::Nothing);
    EXPECT_TRUE(properties.ShownPath().empty());
    properties.OnPropertyChanged(u"产品名称", u"", u"x");
    EXPECT_TRUE(writes.empty());
}

// While the folder chooser is open the grid is not rebuilt (the property
// whose button runs it would go): neither the chosen folder nor an editor
// shown meanwhile rebuilds it before the chooser has closed.
TEST_F(ProjectPropertiesTest, TheGridWaitsForTheBuildFolderChooser)
{
    int rebuilds = 0;
    properties.SetChangedHandler([&] { ++rebuilds; });
    properties.ShowProjectProperties(u"demo", u"/p/demo.lmvproj");
    ASSERT_EQ(rebuilds, 1);
    bool browsingWhileOpen = false;
    properties.BrowseBuildFolder([&] {
        browsingWhileOpen = properties.browseInProgress;
        properties.ShowFileProperties(u"a.t", u"/p/demo/a.t");
        return std::optional<std::u16string>(u"/p/elsewhere");
    });
    EXPECT_TRUE(browsingWhileOpen);
    EXPECT_FALSE(properties.browseInProgress);
    EXPECT_EQ(rebuilds, 2); // once, after the chooser
    EXPECT_EQ(writes, (std::vector<std::u16string>{u"ProjInfo/BuildPath=/p/elsewhere"}));
    EXPECT_EQ(Property(u"生成目录").value, u"/p/elsewhere");

    // Cancelled: nothing is written and nothing changes.
    properties.BrowseBuildFolder([] { return std::optional<std::u16string>(); });
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(writes.size(), 1u);
    // A typed folder is not taken.
    properties.OnPropertyChanged(u"生成目录", u"/p/elsewhere", u"/nowhere");
    EXPECT_EQ(writes.size(), 1u);
}

// "生成目录" shows, and its chooser starts in, the folder the build uses;
// Open there records nothing, so a build path the project file proposed
// never becomes the user's choice by a confirmation.
TEST_F(ProjectPropertiesTest, OpenWhereTheChooserStartsChangesNothing)
{
    state.OutputDir = u"/p/other/生成"; // as a downloaded project file named it
    used = u"/p/demo/生成";            // the build keeps to its own folder
    properties.ShowProjectProperties(u"demo", u"/p/demo.lmvproj");
    EXPECT_EQ(Property(u"生成目录").value, u"/p/demo/生成");
    EXPECT_EQ(properties.ShownBuildFolder(), u"/p/demo/生成");
    properties.BrowseBuildFolder([&] { return std::optional<std::u16string>(Property(u"生成目录").value); });
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(state.OutputDir, u"/p/other/生成");
    properties.BrowseBuildFolder([] { return std::optional<std::u16string>(u"/p/other/生成"); });
    EXPECT_EQ(writes, (std::vector<std::u16string>{u"ProjInfo/BuildPath=/p/other/生成"}));
}

} // namespace
