// The project tree's commands on a temporary project: what each does on
// disk and in the tree, its refusals and their messages, and that renames
// and imports never replace a file without the user's Yes.

#include "ProjectsTestUtil.h"
#include "TreeTestDoubles.h"
#include "support/PermissionChecks.h"

#include "projects/tree/ProjectTreeCommands.h"

#include "support/text/ProjectReader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace projectstest;
namespace fs = std::filesystem;

namespace {

class ProjectTreeCommandsTest : public ProjectFixture {
protected:
    void SetUp() override
    {
        WriteDemoSources();
        Write("outside/new.t", "function imported()\nend\n");
        Write("outside/b.t", "other b");
        state.ProjectDir = U16(Folder());
        state.ProjectName = u"demo";
        state.ProjectFile = Path("demo.lmvproj");
        state.SourceDir = Path("demo");
        state.EntryFileName = u"main.t";
        state.EntryFilePath = Path("demo/main.t");
        state.IsOpen = true;
        tree.FillProjectTree();
    }
    void WriteDemoSources()
    {
        Write("demo/main.t", "function main()\nend\n");
        Write("demo/b.t", "function helper()\nend\n");
        Write("demo/c.t", "var c = 1\n");
        Write("demo/sub/x.t", "function inSub()\nend\n");
        Write("demo/资源/main.png", "png");
        Write("demo/资源/pic.png", "pic");
    }
    TreeNodeId Find(std::u16string_view text) const { return tree.Model().FindItemByText(tree.Model().FirstRoot(), text); }
    void Select(std::u16string_view text) { tree.OnContextMenu(Find(text)); }
    bool Exists(std::string_view name) const { return fs::exists(Folder() / name); }
    // Renames by label edit as the window does it.
    bool LabelEdit(std::u16string_view from, std::u16string_view to)
    {
        const TreeNodeId node = Find(from);
        tree.OnBeginLabelEdit(node);
        return commands.OnEndLabelEdit(node, to);
    }

    ProjectState state;
    TableSymbols symbols;
    RecordingTreeHost treeHost;
    ProjectTree tree{[this] { return state; }, symbols, treeHost};
    ProjectTreeCommands commands{tree, prompts};
};

TEST_F(ProjectTreeCommandsTest, UpdateRulesFollowTheMenuFlags)
{
    Select(u"main.t");
    EXPECT_FALSE(commands.IsEnabled(ID_TREE_DELETE_FILE, false));
    EXPECT_FALSE(commands.IsEnabled(ID_TREE_RENAME_FILE, false));
    Select(u"b.t");
    EXPECT_TRUE(commands.IsEnabled(ID_TREE_DELETE_FILE, false));
    EXPECT_TRUE(commands.IsEnabled(ID_TREE_DEBUG, false));
    EXPECT_FALSE(commands.IsEnabled(ID_TREE_DEBUG, true));
    Select(u"TLL模块");
    EXPECT_FALSE(commands.IsEnabled(ID_TREE_DELETE_MODULE, false));
    EXPECT_TRUE(commands.IsEnabled(ID_TREE_IMPORT_MODULE, false));
    EXPECT_FALSE(commands.IsEnabled(ID_TREE_SHOW_MODULE_DESCRIPTION, false));
}

TEST_F(ProjectTreeCommandsTest, LabelEditRenamesTheFileAndKeepsItsFolder)
{
    EXPECT_TRUE(LabelEdit(u"x.t", u" y.t "));
    EXPECT_TRUE(Exists("demo/sub/y.t"));
    EXPECT_FALSE(Exists("demo/sub/x.t"));
    EXPECT_NE(Find(u"y.t"), kNoNode);
    EXPECT_EQ(treeHost.calls.front(), u"rename-doc:" + Path("demo/sub/x.t") + u"|" + Path("demo/sub/y.t"));
    EXPECT_EQ(tree.ContextItem(), kNoNode);
    EXPECT_FALSE(tree.LabelEditing());
}

TEST_F(ProjectTreeCommandsTest, RenamedTopLevelFileKeepsItsSymbolsUnderTheNewPath)
{
    EXPECT_TRUE(LabelEdit(u"b.t", u"d.t"));
    EXPECT_EQ(symbols.GetFileSymbols(Path("demo/d.t")).functions.size(), 1u);
    EXPECT_TRUE(symbols.GetFileSymbols(Path("demo/b.t")).functions.empty());
    EXPECT_EQ(tree.FileHashes().count(Path("demo/b.t")), 0u);
    EXPECT_EQ(tree.FileHashes().count(Path("demo/d.t")), 1u);
}

TEST_F(ProjectTreeCommandsTest, LabelEditRefusals)
{
    struct Case {
        std::u16string_view from, to;
        std::u16string message; // empty: refused silently
    } cases[] = {
        {u"b.t", u"b.txt", u""},
        {u"b.t", u"   ", u""},
        {u"main.t", u"start.t", u""},
        {u"main.png", u"other.png", u""},
        {u"资源", u"res", u""},
        {u"TLL模块", u"mods", u""},
        {u"b.t", u"c.t", u"文件名: c.t已经存在,请重新命名!"},
        {u"b.t", u"../../outside.t", u"重命名 b.t 失败!"},
        {u"b.t", u"sub/b.t", u"重命名 b.t 失败!"},
        {u"sub", u"..", u"重命名 sub 失败!"},
        {u"sub", u"a/b", u"重命名 sub 失败!"},
    };
    for (const auto& c : cases) {
        prompts.messages.clear();
        EXPECT_FALSE(LabelEdit(c.from, c.to)) << Utf8(c.from);
        EXPECT_NE(Find(c.from), kNoNode) << Utf8(c.from);
        EXPECT_EQ(prompts.messages, c.message.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.message});
    }
    EXPECT_EQ(Read("demo/c.t"), "var c = 1\n");
    EXPECT_TRUE(Exists("demo/b.t") && Exists("demo/main.t") && Exists("demo/资源/main.png"));
}

TEST_F(ProjectTreeCommandsTest, RenameOntoAFileTheTreeDoesNotShowIsRefused)
{
    Write("demo/hidden.t", "keep me");
    EXPECT_FALSE(LabelEdit(u"b.t", u"hidden.t"));
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{Path("demo/hidden.t") + u" 已经存在,修改失败!"}));
    EXPECT_EQ(Read("demo/hidden.t"), "keep me");
    EXPECT_EQ(Read("demo/b.t"), "function helper()\nend\n");
}

TEST_F(ProjectTreeCommandsTest, FolderRenameMovesTheFolderOnDisk)
{
    EXPECT_TRUE(LabelEdit(u"sub", u"lib"));
    EXPECT_TRUE(Exists("demo/lib/x.t"));
    EXPECT_FALSE(Exists("demo/sub"));
    EXPECT_EQ(tree.GetItemPath(Find(u"x.t")), Path("demo/lib/x.t"));
    EXPECT_EQ(treeHost.calls, (std::vector<std::u16string>{u"rename-doc:" + Path("demo/sub/x.t") + u"|" + Path("demo/lib/x.t")}));
}

// Every kind of file takes its open editor along, not only a source file.
TEST_F(ProjectTreeCommandsTest, ARenamedResourceTakesItsOpenEditorAlong)
{
    EXPECT_TRUE(LabelEdit(u"pic.png", u"photo.png"));
    EXPECT_TRUE(Exists("demo/资源/photo.png"));
    EXPECT_EQ(treeHost.calls,
              (std::vector<std::u16string>{u"rename-doc:" + Path("demo/资源/pic.png") + u"|" + Path("demo/资源/photo.png")}));
    EXPECT_TRUE(symbols.cleared.empty());
}

TEST_F(ProjectTreeCommandsTest, RenameFromThePropertiesPane)
{
    EXPECT_FALSE(commands.RenameSourceFile(Path("demo/b.t"), u"b.txt"));
    EXPECT_FALSE(commands.RenameSourceFile(Path("demo/b.t"), u"c.t"));
    EXPECT_EQ(prompts.messages.back(), u"c.t 已经存在,修改失败!");
    EXPECT_FALSE(commands.RenameSourceFile(Path("demo/b.t"), u"../escape.t"));
    EXPECT_EQ(prompts.messages.back(), u"重命名 b.t 失败!");
    EXPECT_FALSE(Exists("escape.t"));
    EXPECT_TRUE(commands.RenameSourceFile(Path("demo/sub/x.t"), u"z.t"));
    EXPECT_TRUE(Exists("demo/sub/z.t"));
    EXPECT_NE(Find(u"z.t"), kNoNode);
    EXPECT_EQ(treeHost.calls.back(), u"rename-doc:" + Path("demo/sub/x.t") + u"|" + Path("demo/sub/z.t"));
    EXPECT_FALSE(commands.RenameSourceFile(Path("demo/gone.t"), u"g.t"));
    EXPECT_EQ(prompts.messages.back(), u"重命名 gone.t 失败!");
}

TEST_F(ProjectTreeCommandsTest, DeleteFileAsksAndForgetsTheFile)
{
    Select(u"main.t");
    commands.OnDeleteFile();
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"不能删除启动文件!"}));
    EXPECT_TRUE(Exists("demo/main.t"));

    Select(u"b.t");
    prompts.answers = {false};
    commands.OnDeleteFile();
    EXPECT_TRUE(Exists("demo/b.t"));
    prompts.answers = {true};
    commands.OnDeleteFile();
    EXPECT_EQ(prompts.questions.back(), u"是否删除 " + Path("demo/b.t") + u" ");
    EXPECT_FALSE(Exists("demo/b.t"));
    EXPECT_EQ(Find(u"b.t"), kNoNode);
    EXPECT_EQ(treeHost.calls, (std::vector<std::u16string>{u"close:" + Path("demo/b.t")}));
    EXPECT_EQ(tree.FileHashes().count(Path("demo/b.t")), 0u);
    EXPECT_EQ(symbols.cleared, (std::vector<std::u16string>{Path("demo/b.t")}));
}

// A deletion removes the file from the disk first of all: the row, the
// file's editor (and with it whatever was typed there) and its symbols go
// only once nothing is at the path any more. A file that stays keeps them
// all, and one box names it and says why. Every deleting command, over
// every shape its file can take on disk after the tree was filled.
TEST_F(ProjectTreeCommandsTest, ADeletionThatFailsSaysWhyAndKeepsTheRowTheEditorAndTheSymbols)
{
    struct Route {
        const char* name;
        int command;
        std::string file;
        bool hasEditor; // a module opens in no editor
    };
    const Route routes[] = {
        {"删除(&D), a source file", ID_TREE_DELETE_FILE, "demo/b.t", true},
        {"删除(&D), a source file in a folder", ID_TREE_DELETE_FILE, "demo/sub/x.t", true},
        {"删除, a resource", ID_TREE_DELETE_RESOURCE, "demo/资源/pic.png", true},
        {"删除, a module", ID_TREE_DELETE_MODULE, "demo/m.tll", false},
    };
    enum class Shape { Plain, InAReadOnlyFolder, AlreadyGone, ALink, AFolderOnTheWayIsALink, AFolderHasTheName };
    const struct {
        const char* name;
        Shape shape;
        std::u16string cause; // empty: the deletion goes through
    } shapes[] = {
        {"a plain file", Shape::Plain, u""},
        {"in a folder the user cannot write", Shape::InAReadOnlyFolder, u"没有权限"},
        {"already removed by another program", Shape::AlreadyGone, u""},
        {"a link (the link goes, never its target)", Shape::ALink, u""},
        {"its folder swapped for a link", Shape::AFolderOnTheWayIsALink,
         u"路径上的一个文件夹是链接,不会删除它指向的地方的文件"},
        {"a folder of its name", Shape::AFolderHasTheName, u"这是一个文件夹,不会删除它"},
    };
    const fs::path moved = Folder() / "moved";
    Write("outside/target.t", "TARGET");
    for (const Route& route : routes) {
        for (const auto& shape : shapes) {
            SCOPED_TRACE(std::string(route.name) + ", " + shape.name);
            // A fresh project, the tree filled from it, nothing recorded.
            for (const fs::path& folder : {Folder() / "demo", Folder() / "demo/sub", Folder() / "demo/资源", moved})
                ::chmod(folder.c_str(), 0755);
            fs::remove_all(Folder() / "demo");
            fs::remove_all(moved);
            WriteDemoSources();
            Write("demo/m.tll", "not really a module");
            tree.FillProjectTree();
            prompts.messages.clear();
            treeHost.calls.clear();
            symbols.cleared.clear();

            const fs::path file = Folder() / route.file;
            const std::u16string path = U16(file);
            const std::u16string name = U16(file.filename());
            const std::string bytes = Read(route.file);
            const auto hashes = tree.FileHashes();
            std::optional<supporttest::PermissionChecksForRoot> checks;
            switch (shape.shape) {
            case Shape::Plain: break;
            case Shape::InAReadOnlyFolder:
                ASSERT_EQ(::chmod(file.parent_path().c_str(), 0555), 0);
                checks.emplace();
                ASSERT_TRUE(checks->active()) << "could not make the folder's mode hold";
                break;
            case Shape::AlreadyGone: fs::remove(file); break;
            case Shape::ALink:
                fs::remove(file);
                fs::create_symlink(Folder() / "outside/target.t", file);
                break;
            case Shape::AFolderOnTheWayIsALink:
                fs::rename(file.parent_path(), moved);
                fs::create_directory_symlink(moved, file.parent_path());
                break;
            case Shape::AFolderHasTheName:
                fs::remove(file);
                fs::create_directories(file / "inside");
                break;
            }

            Select(name);
            prompts.answers = {true};
            EXPECT_EQ(commands.Run(route.command), TreeCommandOutcome::Done);
            checks.reset();

            if (shape.cause.empty()) {
                EXPECT_TRUE(prompts.messages.empty()) << Utf8(prompts.messages.front());
                EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << "the file is still there";
                EXPECT_EQ(Find(name), kNoNode) << "the row stayed";
                if (route.hasEditor) {
                    EXPECT_EQ(treeHost.calls, (std::vector<std::u16string>{u"close:" + path}));
                }
                EXPECT_EQ(tree.FileHashes().count(path), 0u);
            } else {
                EXPECT_EQ(prompts.messages,
                          (std::vector<std::u16string>{u"删除 " + path + u" 失败!\n原因:" + shape.cause}));
                EXPECT_NE(Find(name), kNoNode) << "the row went";
                EXPECT_EQ(tree.ContextItem(), Find(name));
                EXPECT_TRUE(treeHost.calls.empty()) << "the editor closed: " << Utf8(treeHost.calls.front());
                EXPECT_TRUE(symbols.cleared.empty()) << "the symbols went";
                EXPECT_EQ(tree.FileHashes(), hashes);
            }
            // What was not to be deleted is all there.
            EXPECT_EQ(Read("outside/target.t"), "TARGET");
            switch (shape.shape) {
            case Shape::InAReadOnlyFolder: EXPECT_EQ(Read(route.file), bytes); break;
            case Shape::AFolderOnTheWayIsALink: EXPECT_EQ(ReadBytes(moved / file.filename()), bytes); break;
            case Shape::AFolderHasTheName: EXPECT_TRUE(fs::is_directory(file / "inside")); break;
            default: break;
            }
        }
    }
}

TEST_F(ProjectTreeCommandsTest, ResourcesDeleteAndRename)
{
    Select(u"main.png");
    commands.OnDeleteResource();
    EXPECT_FALSE(commands.OnRenameResource());
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"此文件不可以被删除!", u"此文件不可以被修改!"}));
    Select(u"pic.png");
    EXPECT_TRUE(commands.OnRenameResource());
    prompts.answers = {true};
    commands.OnDeleteResource();
    EXPECT_FALSE(Exists("demo/资源/pic.png"));
    EXPECT_EQ(Find(u"pic.png"), kNoNode);
    // Its editor, as a source file's, closes with it.
    EXPECT_EQ(treeHost.calls, (std::vector<std::u16string>{u"close:" + Path("demo/资源/pic.png")}));
}

TEST_F(ProjectTreeCommandsTest, ImportSourceFileNeverOverwrites)
{
    Select(u"项目管理-demo(当前云应用：)");
    prompts.fileAnswer = Path("outside/b.t");
    prompts.answers = {true};
    commands.OnImportSourceFile();
    EXPECT_EQ(prompts.messages.back(), u"路径" + Path("demo/b.t") + u"已经存在,导入失败!");
    EXPECT_EQ(Read("demo/b.t"), "function helper()\nend\n");

    prompts.fileAnswer = Path("outside/new.t");
    prompts.answers = {false};
    commands.OnImportSourceFile();
    EXPECT_FALSE(Exists("demo/new.t"));
    prompts.answers = {true};
    commands.OnImportSourceFile();
    EXPECT_EQ(prompts.questions.back(), u"是否导入文件:" + Path("outside/new.t"));
    EXPECT_EQ(Read("demo/new.t"), "function imported()\nend\n");
    EXPECT_NE(Find(u"new.t"), kNoNode);
}

TEST_F(ProjectTreeCommandsTest, InsertResourceAsksBeforeOverwritingAndAddsNoSecondNode)
{
    Write("outside/pic.png", "new picture");
    Write("outside/logo.ico", "icon");
    Select(u"资源");
    prompts.filesAnswer = {Path("outside/pic.png"), Path("outside/logo.ico")};
    prompts.answers = {false};
    commands.OnInsertResource();
    EXPECT_EQ(prompts.questions, (std::vector<std::u16string>{u"pic.png 已经存在,是否覆盖它!"}));
    EXPECT_EQ(Read("demo/资源/pic.png"), "pic");
    EXPECT_EQ(Read("demo/资源/logo.ico"), "icon");
    EXPECT_EQ(tree.Model().Node(Find(u"logo.ico")).image, kImagePicture);

    prompts.filesAnswer = {Path("outside/pic.png")};
    prompts.answers = {true};
    commands.OnInsertResource();
    EXPECT_EQ(Read("demo/资源/pic.png"), "new picture");
    int pictures = 0;
    for (TreeNodeId child : tree.Model().Children(Find(u"资源")))
        pictures += tree.Model().Node(child).text == u"pic.png";
    EXPECT_EQ(pictures, 1);
}

TEST_F(ProjectTreeCommandsTest, ModulesImportAndDelete)
{
    Write("outside/m.tll", "not really a module");
    Select(u"TLL模块");
    prompts.filesAnswer = {Path("outside/m.tll")};
    commands.OnImportTll();
    EXPECT_TRUE(Exists("demo/m.tll"));
    ASSERT_NE(Find(u"m.tll"), kNoNode);

    // Importing again asks first; No keeps the file as it is.
    Write("outside/m.tll", "changed");
    prompts.answers = {false};
    commands.OnImportTll();
    EXPECT_EQ(Read("demo/m.tll"), "not really a module");

    Select(u"m.tll");
    EXPECT_TRUE(commands.IsEnabled(ID_TREE_SHOW_MODULE_DESCRIPTION, false));
    prompts.answers = {true};
    commands.OnDeleteTll();
    EXPECT_EQ(prompts.questions.back(), u"是否删除TLL模块 m.tll ");
    EXPECT_FALSE(Exists("demo/m.tll"));
    EXPECT_EQ(Find(u"m.tll"), kNoNode);
}

TEST_F(ProjectTreeCommandsTest, NewFileAddsItsNodeAmongTheSources)
{
    Select(u"项目管理-demo(当前云应用：)");
    treeHost.newFileName = u"a.t";
    commands.OnNewSourceFile();
    EXPECT_EQ(treeHost.calls, (std::vector<std::u16string>{u"new-file:" + Path("demo")}));
    const auto& children = tree.Model().Children(tree.Model().FirstRoot());
    EXPECT_EQ(tree.Model().Node(children[3]).text, u"a.t");
    EXPECT_EQ(tree.Model().Node(children[4]).kind, ProjectNodeKind::ModuleFolder);
}

TEST_F(ProjectTreeCommandsTest, RefreshModulesRebuildsTheFolder)
{
    Select(u"TLL模块");
    Write("demo/late.tll", "x");
    commands.OnRefreshTll();
    EXPECT_NE(Find(u"late.tll"), kNoNode);
}

} // namespace

namespace {

TEST_F(ProjectTreeCommandsTest, MenuCommandsThatForwardOrOpen)
{
    Select(u"b.t");
    EXPECT_EQ(commands.Run(ID_TREE_OPEN_FILE), TreeCommandOutcome::Done);
    EXPECT_EQ(commands.Run(ID_TREE_FILE_PROPERTIES), TreeCommandOutcome::Done);
    EXPECT_EQ(commands.Run(ID_TREE_RENAME_FILE), TreeCommandOutcome::StartLabelEdit);
    EXPECT_EQ(commands.Run(ID_TREE_BUILD), TreeCommandOutcome::Done);
    EXPECT_EQ(commands.Run(ID_TREE_OPEN_RESOURCE_FOLDER), TreeCommandOutcome::Done);
    EXPECT_EQ(commands.Run(12345), TreeCommandOutcome::NotATreeCommand);
    EXPECT_EQ(treeHost.calls, (std::vector<std::u16string>{
                                  u"open:" + Path("demo/b.t"),
                                  u"properties-pane",
                                  u"file:b.t|" + Path("demo/b.t"),
                                  u"command:4",
                                  u"desktop:" + Path("demo/资源"),
                              }));
    Select(u"main.png");
    EXPECT_EQ(commands.Run(ID_TREE_RENAME_RESOURCE), TreeCommandOutcome::Done);
    // "打开" on a resource file opens it by its type (a page in the IDE's
    // own editor, a picture with the desktop's program).
    treeHost.calls.clear();
    EXPECT_EQ(commands.Run(ID_TREE_OPEN_RESOURCE), TreeCommandOutcome::Done);
    EXPECT_EQ(treeHost.calls, (std::vector<std::u16string>{u"bytype:" + Path("demo/资源/main.png")}));
    tree.SetContextItem(kNoNode);
    EXPECT_EQ(commands.Run(ID_TREE_SHOW_MODULE_DESCRIPTION), TreeCommandOutcome::Done);
}

// A file of "资源" goes to the desktop's program (or the IDE's own editor)
// by its path only when the reader would read it: a double-click and
// "打开" on anything else show the row and launch nothing.
TEST_F(ProjectTreeCommandsTest, AResourceIsHandedOverOnlyAsARegularFileReachedWithoutALink)
{
    Write("outside/id_rsa", "SECRET");
    fs::create_symlink(Folder() / "outside/id_rsa", Folder() / "demo/资源/key.png");
    ASSERT_EQ(::mkfifo((Folder() / "demo/资源/pipe.png").c_str(), 0600), 0);
    ASSERT_TRUE(supporttest::MakeSocketFile(Folder() / "demo/资源/socket.png"));
    // A character device needs the right to make one; /dev/null through a
    // link stands for it otherwise.
    const bool deviceMade =
        ::mknod((Folder() / "demo/资源/device.png").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    if (!deviceMade)
        fs::create_symlink("/dev/null", Folder() / "demo/资源/device.png");
    Write("demo/资源/swapped.png", "was a file");
    tree.FillProjectTree();
    // Swapped for a folder after the tree was filled.
    fs::remove(Folder() / "demo/资源/swapped.png");
    fs::create_directory(Folder() / "demo/资源/swapped.png");

    const std::u16string link = support::ContentRefusalText(ELOOP);
    const std::u16string special = support::ContentRefusalText(ENODEV);
    const struct {
        std::u16string_view name;
        std::u16string refusal; // empty: handed over
    } cases[] = {
        {u"pic.png", u""},
        {u"key.png", link},
        {u"pipe.png", special},
        {u"socket.png", special},
        {u"device.png", deviceMade ? special : link},
        {u"swapped.png", support::ContentRefusalText(EISDIR)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf8(test.name));
        const std::u16string path = Path("demo/资源/" + Utf8(test.name));
        const std::vector<std::u16string> launched =
            test.refusal.empty() ? std::vector<std::u16string>{u"bytype:" + path} : std::vector<std::u16string>{};
        const std::vector<std::u16string> rows =
            test.refusal.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{path + u"|" + test.refusal};
        ASSERT_NE(Find(test.name), kNoNode);
        for (const char* route : {"double-click", "打开"}) {
            SCOPED_TRACE(route);
            treeHost.calls.clear();
            treeHost.refused.clear();
            if (route == std::string_view("打开")) {
                Select(test.name);
                EXPECT_EQ(commands.Run(ID_TREE_OPEN_RESOURCE), TreeCommandOutcome::Done);
            } else {
                tree.OnDoubleClick(Find(test.name));
            }
            EXPECT_EQ(treeHost.calls, launched);
            EXPECT_EQ(treeHost.refused, rows);
        }
    }
}

// The folders the tree shows with the desktop's file manager are handed
// over only as folders of the project reached without a link.
TEST_F(ProjectTreeCommandsTest, AFolderIsShownByTheFileManagerOnlyWhenItIsAFolderOfTheProject)
{
    fs::create_directories(Folder() / "outside/secrets");
    fs::remove_all(Folder() / "demo/资源");
    fs::create_directory_symlink(Folder() / "outside/secrets", Folder() / "demo/资源");
    Select(u"b.t");
    EXPECT_EQ(commands.Run(ID_TREE_OPEN_RESOURCE_FOLDER), TreeCommandOutcome::Done);
    EXPECT_TRUE(treeHost.calls.empty());
    EXPECT_EQ(treeHost.refused,
              (std::vector<std::u16string>{Path("demo/资源") + u"|" + support::ContentRefusalText(ELOOP)}));

    fs::remove(Folder() / "demo/资源");
    ASSERT_EQ(::mkfifo((Folder() / "demo/资源").c_str(), 0600), 0);
    treeHost.refused.clear();
    EXPECT_EQ(commands.Run(ID_TREE_OPEN_RESOURCE_FOLDER), TreeCommandOutcome::Done);
    EXPECT_TRUE(treeHost.calls.empty());
    EXPECT_EQ(treeHost.refused,
              (std::vector<std::u16string>{Path("demo/资源") + u"|" + support::ContentRefusalText(ENODEV)}));

    EXPECT_EQ(commands.Run(ID_TREE_OPEN_SOURCE_FOLDER), TreeCommandOutcome::Done);
    EXPECT_EQ(treeHost.calls, (std::vector<std::u16string>{u"desktop:" + Path("demo")}));
}

} // namespace
