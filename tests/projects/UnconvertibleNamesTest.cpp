// A name whose bytes are not UTF-8 ("\xff.t") beside the name those bytes
// would become in the IDE's UTF-16 paths ("\xef\xbf\xbd.t", U+FFFD): every
// route over the project agrees that the first is no file of the project
// and names it by its bytes, and handles the second as any other file.

#include "projects/BuildTestUtil.h"
#include "projects/TreeTestDoubles.h"

#include "projects/tree/ProjectTree.h"

#include "support/text/FolderTree.h"
#include "support/text/ProjectReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

using namespace buildtest;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kForeign = "\xff.t";                // not UTF-8
constexpr std::string_view kReplacement = "\xef\xbf\xbd.t";    // U+FFFD
constexpr std::u16string_view kForeignShown = u"\\xff.t";
constexpr std::u16string_view kReplacementShown = u"\uFFFD.t";

class UnconvertibleNamesTest : public BuildFixture {
protected:
    // The Greeting example with the two sources: the one that is not
    // UTF-8 would not even compile, the other compiles.
    ProjectState TwoSources(bool withForeign = true)
    {
        ProjectState state = CopyExample("Greeting", kApplicationProject);
        source = Folder() / "Greeting/Greeting";
        if (withForeign)
            Write(source / std::string(kForeign), "function f()\n    var = = 3\nend\n");
        Write(source / std::string(kReplacement), "function other()\nend\n");
        return state;
    }

    fs::path source;
};

bool contains(const std::vector<std::u16string>& list, std::u16string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

TEST_F(UnconvertibleNamesTest, TheTreeListsOnlyTheNameThatKeepsItsBytesAndNamesTheOther)
{
    const ProjectState state = TwoSources();
    projectstest::TableSymbols symbols;
    projectstest::RecordingTreeHost host;
    ProjectTree tree{[&state] { return state; }, symbols, host};
    tree.FillProjectTree();
    std::vector<std::u16string> shown;
    for (TreeNodeId child : tree.Model().Children(tree.Model().FirstRoot()))
        shown.push_back(tree.Model().Node(child).text);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), std::u16string(kReplacementShown)), 1) << "one U+FFFD.t";
    EXPECT_FALSE(contains(shown, kForeignShown));
    EXPECT_EQ(host.refused, (std::vector<std::u16string>{state.SourceDir + u"/" + std::u16string(kForeignShown) +
                                                         u"|" + support::ContentRefusalText(EILSEQ)}));
    // The one shown is the file of that name: its function is read.
    EXPECT_TRUE(contains(symbols.parsedPaths, state.SourceDir + u"/" + std::u16string(kReplacementShown)));
}

TEST_F(UnconvertibleNamesTest, CompileFailsNamingTheSourceAndCompilesTheOtherAlone)
{
    {
        const ProjectState state = TwoSources();
        ProjectBuilder builder(state, output, RealTools());
        EXPECT_FALSE(builder.DoCompile());
        const std::u16string row =
            u">错误:源文件名不是 UTF-8 文本,不能编译:" + state.SourceDir + u"/" + std::u16string(kForeignShown);
        EXPECT_EQ(output.rows.back(), row);
        EXPECT_TRUE(contains(output.marked, row));
        EXPECT_FALSE(contains(output.rows, u">项目编译成功:Greeting"));
    }
    fs::remove_all(Folder() / "Greeting");
    output.ClearOutput();
    const ProjectState state = TwoSources(false);
    ProjectBuilder builder(state, output, RealTools());
    EXPECT_TRUE(builder.DoCompile());
    EXPECT_EQ(output.rows.back(), u">项目编译成功:Greeting");
}

TEST_F(UnconvertibleNamesTest, PackageRefusesTheNameInSourcesOrResourcesAndPacksTheOther)
{
    const struct {
        const char* name;
        std::string foreign; // below the source folder
        std::u16string row;   // before the path of what is refused
        std::u16string shown; // that path below the source folder, as the row shows it
    } cases[] = {
        {"a source", std::string(kForeign), u">错误:源文件名不是 UTF-8 文本,不能编译:", u"\\xff.t"},
        {"a resource", "资源/\xff.png", u">错误:资源文件名不是 UTF-8 文本,不能打包:", u"资源/\\xff.png"},
        {"a resource folder", "资源/\xff/a.png", u">错误:资源文件名不是 UTF-8 文本,不能打包:", u"资源/\\xff"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const ProjectState state = TwoSources(false);
        Write(source / "资源/\xef\xbf\xbd.png", "seen");
        Write(source / test.foreign, "unseen");
        ProjectBuilder builder(state, output, RealTools());
        EXPECT_FALSE(builder.PackageApp());
        EXPECT_EQ(Utf8(output.rows.back()), Utf8(test.row + state.SourceDir + u"/" + test.shown));
        EXPECT_FALSE(fs::exists(Folder() / "Greeting/生成/Greeting.lmv"));
        fs::remove_all(Folder() / "Greeting");
        output.ClearOutput();
    }
    // Without them, the U+FFFD names are packed as any other.
    const ProjectState state = TwoSources(false);
    Write(source / "资源/\xef\xbf\xbd.png", "seen");
    ProjectBuilder builder(state, output, RealTools());
    EXPECT_TRUE(builder.PackageApp()) << Utf8(output.rows.back());
    EXPECT_TRUE(fs::exists(Folder() / "Greeting/生成/Greeting.lmv"));
}

// A backup copies the project's bytes as they are: both names come back
// on a restore, each its own file.
TEST_F(UnconvertibleNamesTest, ABackupKeepsBothNamesByTheirBytes)
{
    TwoSources();
    fs::create_directories(Folder() / "backup");
    ASSERT_TRUE(CopyFolderTreeAt(support::FolderHandle::Open(source), support::FolderHandle::Open(Folder() / "backup")));
    EXPECT_EQ(supporttest::ReadBytes(Folder() / "backup" / std::string(kForeign)),
              supporttest::ReadBytes(source / std::string(kForeign)));
    EXPECT_EQ(supporttest::ReadBytes(Folder() / "backup" / std::string(kReplacement)), "function other()\nend\n");
}

} // namespace
