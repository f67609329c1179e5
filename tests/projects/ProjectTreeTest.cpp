// The project tree as a model: what the fill shows for a project folder,
// the paths of nodes, the kinds kept apart from the lines of symbols, the
// MD5 cache that spares unchanged files, the clicks and the menus.

#include "ProjectsTestUtil.h"
#include "TreeTestDoubles.h"

#include "projects/tree/ProjectTree.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace projectstest;

namespace {

class ProjectTreeTest : public ProjectFixture {
protected:
    void SetUp() override
    {
        Write("demo/main.t", "var count = 1, name = 2\n\nfunction main()\nend\n\nfunction add(a, b)\n    return a + b\nend\n");
        Write("demo/b.t", "function helper(x = \"a,b\")\nend\n");
        Write("demo/Upper.T", "function hidden()\nend\n");
        Write("demo/notes.txt", "not a source");
        Write("demo/sub/x.t", "function inSub()\nend\n");
        Write("demo/sub/Y.T", "");
        Write("demo/sub/资源/a.png", "");
        Write("demo/资源/main.png", "png");
        Write("demo/资源/readme.txt", "text");
        Write("demo/资源/deep/z.png", "");
        Write("demo/.hidden/h.t", "");
        state.ProjectDir = U16(Folder());
        state.ProjectName = u"demo";
        state.ProjectFile = Path("demo.lmvproj");
        state.SourceDir = Path("demo");
        state.EntryFileName = u"main.t";
        state.EntryFilePath = Path("demo/main.t");
        state.IsOpen = true;
    }

    std::vector<std::u16string> ChildTexts(TreeNodeId node) const
    {
        std::vector<std::u16string> texts;
        for (TreeNodeId child : tree.Model().Children(node))
            texts.push_back(tree.Model().Node(child).text);
        return texts;
    }
    TreeNodeId Find(std::u16string_view text) const { return tree.Model().FindItemByText(tree.Model().FirstRoot(), text); }
    const TreeNode& NodeOf(std::u16string_view text) const { return tree.Model().Node(Find(text)); }

    ProjectState state;
    TableSymbols symbols;
    RecordingTreeHost treeHost;
    ProjectTree tree{[this] { return state; }, symbols, treeHost};
};

TEST_F(ProjectTreeTest, PlaceholderBeforeAnyProject)
{
    tree.ShowPlaceholder();
    ASSERT_EQ(tree.Model().Roots().size(), 1u);
    const TreeNode& root = tree.Model().Node(tree.Model().FirstRoot());
    EXPECT_EQ(root.text, u"未加载任何项目");
    EXPECT_TRUE(root.bold);
    EXPECT_EQ(root.kind, ProjectNodeKind::Project);
    EXPECT_EQ(tree.OnContextMenu(tree.Model().FirstRoot()), kMenuLoadProject);
}

TEST_F(ProjectTreeTest, ApplicationProjectShowsSourcesModulesFoldersAndInterfaces)
{
    treeHost.cloudApp = u"";
    tree.FillProjectTree();
    const auto& model = tree.Model();
    ASSERT_EQ(model.Roots().size(), 2u);
    const TreeNodeId root = model.Roots()[0];
    EXPECT_EQ(model.Node(root).text, u"项目管理-demo(当前云应用：)");
    EXPECT_TRUE(model.Node(root).expanded);
    // Sources first, then the module folder, then folders; hidden folders,
    // "Upper.T" at the top level and other files are not shown.
    EXPECT_EQ(ChildTexts(root), (std::vector<std::u16string>{u"b.t", u"main.t", u"TLL模块", u"sub", u"资源"}));
    // "资源" is collapsed and shows its files only.
    const TreeNodeId resources = model.Children(root)[4];
    EXPECT_FALSE(model.Node(resources).expanded);
    EXPECT_EQ(ChildTexts(resources), (std::vector<std::u16string>{u"main.png", u"readme.txt"}));
    EXPECT_EQ(NodeOf(u"main.png").image, kImagePicture);
    EXPECT_EQ(NodeOf(u"readme.txt").image, kImageOtherFile);
    // A sub-folder shows ".t" files of any letter case, without symbols, and
    // a "资源" below it is an ordinary folder (showing no pictures).
    EXPECT_EQ(ChildTexts(Find(u"sub")), (std::vector<std::u16string>{u"Y.T", u"x.t", u"资源"}));
    EXPECT_TRUE(model.Children(Find(u"x.t")).empty());
    EXPECT_TRUE(ChildTexts(model.Children(Find(u"sub"))[2]).empty());

    const TreeNodeId interfaces = model.Roots()[1];
    EXPECT_EQ(model.Node(interfaces).text, u"Lumivaret默认接口");
    EXPECT_TRUE(model.Node(interfaces).expanded);
    EXPECT_EQ(ChildTexts(interfaces), (std::vector<std::u16string>{u"取时间", u"取用户"}));
}

TEST_F(ProjectTreeTest, ModuleProjectHasNoInterfaceFolder)
{
    state.ProjectType = kModuleProject;
    tree.FillProjectTree();
    ASSERT_EQ(tree.Model().Roots().size(), 1u);
    EXPECT_EQ(tree.Model().Node(tree.Model().FirstRoot()).text, u"项目管理-demo");
    tree.RetitleRoot(u"云应用");
    EXPECT_EQ(tree.Model().Node(tree.Model().FirstRoot()).text, u"项目管理-demo(当前云应用：云应用)");
}

TEST_F(ProjectTreeTest, SymbolsInRecordOrderWithTheirLines)
{
    tree.FillProjectTree();
    const TreeNodeId main = Find(u"main.t");
    EXPECT_EQ(ChildTexts(main), (std::vector<std::u16string>{u"count", u"name", u"main()", u"add(a, b)"}));
    const auto& children = tree.Model().Children(main);
    EXPECT_EQ(tree.Model().Node(children[0]).image, kImageVariable);
    EXPECT_EQ(tree.Model().Node(children[2]).image, kImageFunction);
    EXPECT_EQ(tree.Model().Node(children[3]).line, 6);
    EXPECT_EQ(tree.Model().Node(children[3]).kind, ProjectNodeKind::Symbol);
}

TEST_F(ProjectTreeTest, PathsOfNodes)
{
    tree.FillProjectTree();
    EXPECT_EQ(tree.GetItemPath(tree.Model().FirstRoot()), Path("demo"));
    EXPECT_EQ(tree.GetItemPath(Find(u"x.t")), Path("demo/sub/x.t"));
    EXPECT_EQ(tree.GetItemPath(Find(u"readme.txt")), Path("demo/资源/readme.txt"));
    EXPECT_EQ(tree.FindSourceFileNode(Path("demo/sub/x.t")), Find(u"x.t"));
    EXPECT_EQ(tree.FindSourceFileNode(Path("demo/x.t")), kNoNode);
}

TEST_F(ProjectTreeTest, FunctionOnLine1024IsNotTakenForTheProjectNode)
{
    std::string text(1023, '\n');
    text += "function late()\nend\n";
    Write("demo/late.t", text);
    tree.FillProjectTree();
    const TreeNodeId late = tree.Model().Children(Find(u"late.t")).at(0);
    EXPECT_EQ(tree.Model().Node(late).line, 1024);
    tree.OnClick(late);
    EXPECT_TRUE(treeHost.calls.empty()) << "a symbol click shows no project properties";
    EXPECT_EQ(tree.OnContextMenu(late), kNoMenu);
    tree.OnDoubleClick(late);
    EXPECT_EQ(treeHost.calls, (std::vector<std::u16string>{u"goto:" + Path("demo/late.t") + u"|1024|late"}));
}

TEST_F(ProjectTreeTest, UnchangedFilesAreNotParsedAgainOnRefresh)
{
    tree.FillProjectTree();
    const auto parsed = symbols.parsedPaths.size();
    tree.RefreshFileSymbols(Path("demo/main.t"));
    EXPECT_EQ(symbols.parsedPaths.size(), parsed);

    tree.Model().Node(Find(u"main.t")).expanded = true;
    Write("demo/main.t", "function other()\nend\n");
    tree.RefreshFileSymbols(Path("demo/main.t"));
    EXPECT_EQ(symbols.parsedPaths.size(), parsed + 1);
    EXPECT_EQ(ChildTexts(Find(u"main.t")), (std::vector<std::u16string>{u"other()"}));
    EXPECT_TRUE(NodeOf(u"main.t").expanded);
}

// Every save that changes a file rebuilds its symbol nodes. The nodes of
// the symbols it replaced are let go: after twenty saves of a file of
// 2,000 functions the tree holds as many nodes, and the symbol tables as
// many records, as after one save, whether the saves renamed a function or
// changed no member.
TEST_F(ProjectTreeTest, RepeatedSavesOfALargeFileHoldNoMoreNodesThanOne)
{
    const auto source = [](int renamed, int saveMark) {
        std::string text = "var total = 0\n// save " + std::to_string(saveMark) + "\n";
        for (int i = 0; i < 2000; ++i) {
            text += "function " + std::string(i == renamed ? "renamed" : "") + "f" + std::to_string(i) +
                    "(a)\n    total = a\nend\n";
        }
        return text;
    };
    struct Case {
        const char* saves;
        bool rename;
    } cases[] = {{"saves that rename a function", true}, {"saves that change no member", false}};
    for (const Case& c : cases) {
        Write("demo/big.t", source(-1, 0));
        tree.FillProjectTree();
        std::size_t storedAfterOne = 0, recordsAfterOne = 0;
        for (int save = 1; save <= 20; ++save) {
            Write("demo/big.t", source(c.rename ? save : -1, save));
            tree.RefreshFileSymbols(Path("demo/big.t"));
            if (save == 1) {
                storedAfterOne = tree.Model().StoredNodeCount();
                recordsAfterOne = symbols.table.CopyAllFileSymbols().size();
            }
        }
        const TreeNodeId big = Find(u"big.t");
        ASSERT_NE(big, kNoNode) << c.saves;
        ASSERT_EQ(tree.Model().Children(big).size(), 2001u) << c.saves;
        EXPECT_EQ(tree.Model().Node(tree.Model().Children(big)[21]).text, c.rename ? u"renamedf20(a)" : u"f20(a)")
            << c.saves;
        EXPECT_EQ(tree.Model().StoredNodeCount(), storedAfterOne) << c.saves;
        EXPECT_EQ(tree.Model().StoredNodeCount(), tree.Model().Count()) << c.saves;
        EXPECT_EQ(symbols.table.CopyAllFileSymbols().size(), recordsAfterOne) << c.saves;
    }
}

// A node let go answers as no node, also after its room went to a new one.
TEST_F(ProjectTreeTest, IdsOfDeletedNodesAnswerAsNoNode)
{
    ProjectTreeModel model;
    const TreeNodeId file = model.Add(kNoNode, u"a.t", ProjectNodeKind::SourceFile, kImageSourceFile);
    const TreeNodeId old = model.Add(file, u"f(a)", ProjectNodeKind::Symbol, kImageFunction, 3);
    model.DeleteChildren(file);
    const TreeNodeId renamed = model.Add(file, u"g(a)", ProjectNodeKind::Symbol, kImageFunction, 3);
    EXPECT_NE(renamed, old);
    EXPECT_FALSE(model.Exists(old));
    EXPECT_THROW(model.Node(old), std::out_of_range);
    EXPECT_EQ(model.Parent(old), kNoNode);
    EXPECT_TRUE(model.Children(old).empty());
    EXPECT_EQ(model.Node(renamed).text, u"g(a)");
    EXPECT_EQ(model.Children(file), (std::vector<TreeNodeId>{renamed}));
    model.Clear();
    EXPECT_FALSE(model.Exists(file));
    EXPECT_FALSE(model.Exists(renamed));
    EXPECT_EQ(model.StoredNodeCount(), 0u);
}

TEST_F(ProjectTreeTest, RefreshFindsTheFileByItsFullPathNotItsName)
{
    Write("demo/sub/main.t", "function inSubMain()\nend\n");
    tree.FillProjectTree();
    // Saving the sub-folder's main.t leaves the top-level main.t alone.
    Write("demo/sub/main.t", "function changed()\nend\n");
    tree.RefreshFileSymbols(Path("demo/sub/main.t"));
    EXPECT_EQ(ChildTexts(Find(u"main.t")), (std::vector<std::u16string>{u"count", u"name", u"main()", u"add(a, b)"}));
}

TEST_F(ProjectTreeTest, ClicksAndDoubleClicksByKind)
{
    tree.FillProjectTree();
    tree.OnClick(tree.Model().FirstRoot());
    tree.OnClick(Find(u"b.t"));
    tree.OnClick(Find(u"取时间"));
    EXPECT_EQ(treeHost.calls, (std::vector<std::u16string>{
                                  u"project:demo|" + Path("demo.lmvproj"),
                                  u"file:b.t|" + Path("demo/b.t"),
                                  u"describe:Lumivaret默认接口|取时间|取时间()|取当前时间\n第二行|x = 取时间()",
                              }));
    treeHost.calls.clear();
    tree.OnDoubleClick(tree.Model().FirstRoot());
    tree.OnDoubleClick(Find(u"b.t"));
    tree.OnDoubleClick(Find(u"readme.txt"));
    tree.OnDoubleClick(Find(u"取用户"));
    tree.OnDoubleClick(Find(u"count"));
    EXPECT_EQ(treeHost.calls, (std::vector<std::u16string>{
                                  u"open:" + Path("demo/b.t"),
                                  u"bytype:" + Path("demo/资源/readme.txt"),
                                  u"entry:取用户",
                                  u"goto:" + Path("demo/main.t") + u"|1|count",
                              }));
}

TEST_F(ProjectTreeTest, ContextMenusAndFlags)
{
    tree.FillProjectTree();
    struct Case {
        std::u16string_view text;
        int menu;
        bool entry, moduleFolder;
    } cases[] = {
        {u"main.t", kMenuSourceFile, true, false},  {u"b.t", kMenuSourceFile, false, false},
        {u"sub", kMenuFolder, false, false},        {u"readme.txt", kMenuResourceFile, false, false},
        {u"TLL模块", kMenuModules, false, true},     {u"取时间", kNoMenu, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tree.OnContextMenu(Find(c.text)), c.menu) << Utf8(c.text);
        EXPECT_EQ(tree.MenuFlags().entryFileNode, c.entry) << Utf8(c.text);
        EXPECT_EQ(tree.MenuFlags().moduleFolderNode, c.moduleFolder) << Utf8(c.text);
    }
    EXPECT_EQ(tree.OnContextMenu(tree.Model().FirstRoot()), kMenuProject);
    EXPECT_EQ(tree.OnContextMenu(kNoNode), kNoMenu);
    EXPECT_EQ(tree.ContextItem(), kNoNode);
}

TEST_F(ProjectTreeTest, CopyDuringLabelEditGivesTheTextBeforeTheEdit)
{
    tree.FillProjectTree();
    EXPECT_EQ(tree.TextToCopy(), u"");
    tree.OnBeginLabelEdit(Find(u"b.t"));
    EXPECT_EQ(tree.TextToCopy(), u"b.t");
    tree.OnEnterKey();
    EXPECT_EQ(tree.TextToCopy(), u"");
}

// Links to folders are never walked: two links to "." would double each
// level without end, and a link out of the project would show what lies
// elsewhere. A link to a source file is still a source.
TEST_F(ProjectTreeTest, LinksToFoldersAreNotWalked)
{
    Write("elsewhere/outside.t", "function outside()\nend\n");
    std::filesystem::create_directory_symlink(".", Folder() / "demo" / "again");
    std::filesystem::create_directory_symlink(".", Folder() / "demo" / "sub" / "loop");
    std::filesystem::create_directory_symlink("../elsewhere", Folder() / "demo" / "out");
    std::filesystem::create_directory_symlink("../elsewhere", Folder() / "demo" / "sub" / "out.t");
    std::filesystem::create_symlink("b.t", Folder() / "demo" / "linked.t");
    tree.FillProjectTree();
    const TreeNodeId root = tree.Model().FirstRoot();
    EXPECT_EQ(ChildTexts(root),
              (std::vector<std::u16string>{u"b.t", u"linked.t", u"main.t", u"TLL模块", u"sub", u"资源"}));
    EXPECT_EQ(ChildTexts(Find(u"sub")), (std::vector<std::u16string>{u"Y.T", u"x.t", u"资源"}));
    EXPECT_EQ(Find(u"outside.t"), kNoNode);
}

TEST_F(ProjectTreeTest, UnlistableSourceFolderGivesOnlyTheModuleFolder)
{
    state.SourceDir = Path("missing");
    tree.FillProjectTree();
    EXPECT_EQ(ChildTexts(tree.Model().FirstRoot()), (std::vector<std::u16string>{u"TLL模块"}));
}

} // namespace

// Memory that cannot be had for one file's outline is that file's row:
// the tree goes on with the other files, and the file is outlined again
// once memory allows.
TEST_F(ProjectTreeTest, AnOutlineWithoutMemoryIsTheFilesRow)
{
    symbols.outOfMemoryFor = Path("demo/b.t");
    EXPECT_NO_THROW(tree.FillProjectTree());
    EXPECT_EQ(treeHost.refused, std::vector<std::u16string>{Path("demo/b.t") + u"|内存不足"});
    EXPECT_TRUE(ChildTexts(Find(u"b.t")).empty());
    EXPECT_FALSE(ChildTexts(Find(u"main.t")).empty()) << "the other files are outlined";
    symbols.outOfMemoryFor.clear();
    tree.RefreshFileSymbols(Path("demo/b.t"));
    EXPECT_FALSE(ChildTexts(Find(u"b.t")).empty()) << "outlined again";
}
