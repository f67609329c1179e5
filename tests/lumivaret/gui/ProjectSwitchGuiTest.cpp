// The IDE wired as the program wires it (code assistance fed by the project
// tree), on an Xvfb display: after one project is replaced by another with
// a function of the same name, go to definition lands in the open
// project, completion offers only its names and the properties pane no
// longer shows the closed project's file; a save that renamed the function
// at the caret shows the new name in the member list, the properties pane
// and the project tree at once; a click on a module's export in the
// project tree shows the export in the function description pane.

#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"
#include "shell/ShellTestUtil.h"

#include "lumivaret/ProjectCodeAssistance.h"
#include "lumivaret/gui/DescriptionPageProbe.h"
#include "lumivaret/gui/ProgramGuiApp.h"

#include "editors/feature/EditorsFeature.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"
#include "editors/scriptview/ScriptMemberList.h"
#include "projects/build/ProjectBuilder.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/ui/ProjectTreePane.h"
#include "projects/ui/PropertiesPane.h"
#include "projects/ui/WxProjectWindows.h"
#include "support/wx/ViewTree.h"
#include "support/wx/VirtualChoice.h"

#include "shell/api/CommandIds.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/OutputPane.h"
#include "shell/ui/WxText.h"

#include <wx/aui/auibook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/uiaction.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <filesystem>
#include <optional>
#include <string>

using namespace std::chrono_literals;
using namespace CommandId;
using supporttest::U16;
using supporttest::Utf8;
namespace fs = std::filesystem;

wxDECLARE_APP(ProgramGuiApp);
wxIMPLEMENT_APP_NO_MAIN(ProgramGuiApp);

namespace {

using guitest::RunEventsUntil;

constexpr const char* kProjectFile = "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n"
                                     "<Project>\n<ProjInfo>\n<EnterFile>main.t</EnterFile>\n<Language>1</Language>\n"
                                     "<Version>1.12</Version>\n<ExeIco/>\n<ProjType>LMV</ProjType>\n</ProjInfo>\n</Project>\n";

class ProjectSwitchGuiTest : public guitest::IdeWindowFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PrepareIdeFolders();
        // The entry file stays in front.
        WriteSettings(u"[StartPage]\r\nShow=False\r\n");
    }
    void TearDown() override
    {
        CloseIde();
        ShellFixture::TearDown();
    }

    // An application project whose entry file main.t calls hello(), which
    // its file words.t defines; every project made here has the same.
    fs::path MakeProject(const std::string& name)
    {
        const fs::path source = m_projects.path() / name / name;
        fs::create_directories(source);
        supporttest::WriteBytes(m_projects.path() / name / (name + ".lmvproj"), kProjectFile);
        supporttest::WriteBytes(source / "main.t", "function _initial()\n    sendtextmsg(hello(\"you\"))\nend\n");
        supporttest::WriteBytes(source / "words.t", "var said = 0\n\nfunction hello(name)\n    return name\nend\n");
        return m_projects.path() / name / (name + ".lmvproj");
    }

    // Starts the IDE with the project open and its entry file in front.
    void Start(const fs::path& project)
    {
        wxGetApp().SetCommandLineText(U16(project));
        ASSERT_TRUE(wxGetApp().OnInit());
        ASSERT_TRUE(RunEventsUntil([] { return wxGetApp().MainFrame() && ActiveScriptView(); }));
    }

    static bool ActiveFileIs(const fs::path& path)
    {
        CLumivaretView* view = ActiveScriptView();
        return view && view->DocumentPath() == U16(path);
    }

    static EditorsFeature& Editors() { return *wxGetApp().m_editors; }
    static ProjectsFeature& Projects() { return *wxGetApp().m_projects; }

    static PropertiesPane* Properties()
    {
        return FindChild<PropertiesPane>(wxGetApp().MainFrame()->Pane(ID_VIEW_PROPERTIESWND));
    }

    static std::u16string GridValue(const char* name)
    {
        PropertiesPane* pane = Properties();
        wxPGProperty* property = pane ? pane->Grid()->GetPropertyByName(wxString::FromUTF8(name)) : nullptr;
        return property ? FromWx(property->GetValueAsString()) : u"<none>";
    }

    supporttest::TemporaryFolder m_projects;
};

TEST_F(ProjectSwitchGuiTest, TheOpenProjectAloneFeedsDefinitionsCompletionAndProperties)
{
    const fs::path alpha = MakeProject("alpha");
    supporttest::WriteBytes(m_projects.path() / "alpha/alpha/extra.t", "function onlyalpha()\nend\n");
    const fs::path beta = MakeProject("beta");
    Start(alpha);
    std::u16string found;
    ASSERT_TRUE(RunEventsUntil([&] { return Editors().Symbols().FindDefinition(u"onlyalpha", found) >= 0; }));

    // The properties pane shows one of alpha's files, as a click on its
    // node in the project tree does.
    ProjectTree& tree = *Projects().Tree();
    const TreeNodeId words = tree.Model().FindItemByText(tree.Model().FirstRoot(), u"words.t");
    ASSERT_NE(words, kNoNode);
    tree.OnClick(words);
    ASSERT_TRUE(RunEventsUntil([&] { return GridValue("基本/完整路径") == U16(m_projects.path() / "alpha/alpha/words.t"); }));

    ASSERT_TRUE(wxGetApp().Shell().Project().LoadProject(U16(beta)));
    ASSERT_TRUE(RunEventsUntil([] { return !Projects().Tree()->Outlining(); }));
    const fs::path betaMain = m_projects.path() / "beta/beta/main.t";
    ASSERT_TRUE(RunEventsUntil([&] { return ActiveFileIs(betaMain); }));

    // Nothing of alpha is left for the grid to edit: it shows beta, or the
    // beta file whose editor came to the front.
    ASSERT_TRUE(RunEventsUntil([&] {
        const std::u16string shown = GridValue("基本/完整路径");
        return shown == U16(beta) || shown == U16(betaMain);
    })) << Utf8(GridValue("基本/完整路径"));

    // The symbol tables hold beta's files only.
    for (const FileSymbolInfo& record : Editors().Symbols().CopyAllFileSymbols())
        EXPECT_EQ(record.path.find(U16(m_projects.path() / "beta")), 0u) << Utf8(record.path);
    // Completion knows beta's names only.
    std::u16string names;
    Editors().Symbols().CollectSymbolCompletions(names, u"only", false);
    EXPECT_EQ(names.find(u"onlyalpha"), std::u16string::npos) << Utf8(names);
    names.clear();
    Editors().Symbols().CollectSymbolCompletions(names, u"hel", false);
    EXPECT_NE(names.find(u"hello"), std::u16string::npos) << Utf8(names);
    // Nothing of the history leads back into alpha.
    for (const NavigationEntry& entry : wxGetApp().Shell().Navigation().Back())
        EXPECT_EQ(entry.path.find(U16(m_projects.path() / "alpha")), std::u16string::npos) << Utf8(entry.path);

    // F3 on the call goes to beta's own words.t.
    CLumivaretView* view = ActiveScriptView();
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    const int call = editor.GetText().Find("hello(");
    ASSERT_NE(call, wxNOT_FOUND);
    editor.GotoPos(call + 2);
    ASSERT_TRUE(wxGetApp().Shell().Commands().Run(ID_GOTO_DEFINITION));
    const fs::path betaWords = m_projects.path() / "beta/beta/words.t";
    EXPECT_TRUE(RunEventsUntil([&] { return !ActiveFileIs(betaMain); }));
    EXPECT_TRUE(ActiveFileIs(betaWords)) << Utf8(ActiveScriptView() ? ActiveScriptView()->DocumentPath() : u"");
    EXPECT_FALSE(ActiveFileIs(m_projects.path() / "alpha/alpha/words.t"));

    // Closing the editors of a project keeps nothing of it.
    wxGetApp().Shell().CloseAllEditorDocuments();
    EXPECT_TRUE(Editors().Symbols().CopyAllFileSymbols().empty());
    EXPECT_TRUE(Editors().ModuleDescriptions().records().empty());
    EXPECT_TRUE(wxGetApp().Shell().Navigation().Back().empty());
    EXPECT_TRUE(wxGetApp().Shell().Navigation().Forward().empty());
}

// Renaming the function at the caret and saving, as the user does with
// Ctrl+S: the project tree reads the file again, and at once the member
// list above the editor and the properties pane's function list name the
// renamed function; both keep naming it after they dropped down. Saving
// the file again and again keeps as many tree nodes as one save does.
TEST_F(ProjectSwitchGuiTest, ASaveShowsTheRenamedFunctionAtTheCaretInEveryList)
{
    const fs::path project = MakeProject("delta");
    const fs::path main = m_projects.path() / "delta/delta/main.t";
    supporttest::WriteBytes(main, "function _initial()\n    x = 1\nend\nfunction f300(a)\n    y = a\nend\n"
                                  "function f2()\nend\n");
    Start(project);
    ASSERT_TRUE(RunEventsUntil([&] { return ActiveFileIs(main); }));
    CLumivaretView* view = ActiveScriptView();
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    MemberListChoice& members = *view->MemberList();
    PropertiesPane* properties = Properties();
    ASSERT_NE(properties, nullptr);
    VirtualChoice& functions = *properties->FunctionCombo();
    editor.GotoPos(editor.PositionFromLine(4) + 4); // inside f300
    ASSERT_TRUE(RunEventsUntil([&] { return members.ChoiceText() == "f300(a)" && functions.ChoiceText() == "f300(a)"; }))
        << members.ChoiceText().utf8_string() << " | " << functions.ChoiceText().utf8_string();

    ProjectTree& tree = *Projects().Tree();
    std::size_t nodesAfterOneSave = 0;
    std::string name = "f300";
    for (int save = 1; save <= 5; ++save) {
        const std::string renamed = "renamed" + std::to_string(save) + "f300";
        const int header = editor.PositionFromLine(3) + 9;
        editor.SetTargetStart(header);
        editor.SetTargetEnd(header + static_cast<int>(name.size()));
        editor.ReplaceTarget(wxString::FromUTF8(renamed));
        editor.GotoPos(editor.PositionFromLine(4) + 4);
        name = renamed;
        ASSERT_TRUE(wxGetApp().Shell().Commands().Run(ID_FILE_SAVE));
        const std::string expected = renamed + "(a)";
        EXPECT_EQ(members.ChoiceText().utf8_string(), expected) << save;
        EXPECT_EQ(functions.ChoiceText().utf8_string(), expected) << save;
        const TreeNodeId file = tree.Model().FindItemByText(tree.Model().FirstRoot(), u"main.t");
        ASSERT_NE(file, kNoNode);
        ASSERT_EQ(tree.Model().Children(file).size(), 3u);
        EXPECT_EQ(Utf8(tree.Model().Node(tree.Model().Children(file)[1]).text), expected);
        if (save == 1)
            nodesAfterOneSave = tree.Model().StoredNodeCount();
        EXPECT_EQ(tree.Model().StoredNodeCount(), nodesAfterOneSave) << save;
    }

    // Both lists drop down and keep naming the function at the caret.
    const std::string expected = name + "(a)";
    for (VirtualChoice* list : {static_cast<VirtualChoice*>(&members), &functions}) {
        list->Popup();
        EXPECT_TRUE(RunEventsUntil([list] { return list->IsPopupShown(); }));
        EXPECT_EQ(list->ChoiceText().utf8_string(), expected);
        list->Dismiss();
        EXPECT_TRUE(RunEventsUntil([list] { return !list->IsPopupShown(); }));
        EXPECT_EQ(list->ChoiceText().utf8_string(), expected);
    }
}

// A click on an exported function of a module in the project tree shows
// the function's stored description in the function description pane.
TEST_F(ProjectSwitchGuiTest, AClickOnAModuleExportShowsItsDescription)
{
    const fs::path project = MakeProject("gamma");
    const fs::path source = m_projects.path() / "gamma/gamma";
    const fs::path module = fs::path(LUMIVARET_DATA_DIR) / "Examples/高级应用/TextTools/TextTools";
    const std::u16string description =
        uR"j({"fileDesc":"文本工具","tlldesc":[{"name":"repeat(text, times)","desc":"函数原型:|repeat(text, times)函数说明:|重复文本\r\ntext:文本\r\n调用例子:|repeat(\"ab\", 2)"}]})j";
    Start(project);
    // The module, built with its description by the engine the IDE has set
    // up, then shown by the refilled tree.
    std::array<char16_t, 1024> error{};
    const std::u16string modulePath = U16(source / "TextTools.tll");
    ASSERT_TRUE(EngineBuildTools().compilerTll(U16(module).c_str(), description.c_str(), modulePath.c_str(), error.data()))
        << Utf8(std::u16string(error.data()));
    Projects().Tree()->FillProjectTree();
    ASSERT_TRUE(RunEventsUntil([] { return !Projects().Tree()->Outlining(); }));

    CMainFrame& frame = *wxGetApp().MainFrame();
    wxWindow* pane = frame.Pane(ID_VIEW_DECFUNWNDS);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(RunEventsUntil([&] { return programtest::DescriptionPageReady(pane); }, guitest::kWebPageLimit))
        << "the description page did not load";

    // The project tree in front, the export in view.
    wxAuiNotebook* left = frame.PaneGroup(ID_VIEW_PROJFILE);
    ASSERT_NE(left, nullptr);
    left->SetSelection(static_cast<size_t>(left->GetPageIndex(frame.Pane(ID_VIEW_PROJFILE))));
    ProjectTree& tree = *Projects().Tree();
    const TreeNodeId exported = tree.Model().FindItemByText(tree.Model().FirstRoot(), u"repeat(text, times)");
    ASSERT_NE(exported, kNoNode);
    auto* treePane = FindChild<ProjectTreePane>(frame.Pane(ID_VIEW_PROJFILE));
    ASSERT_NE(treePane, nullptr);
    wxTreeCtrl* treeView = treePane->Tree();
    const wxTreeItemId item = treePane->ItemOf(exported);
    treeView->EnsureVisible(item);
    wxRect rect;
    ASSERT_TRUE(RunEventsUntil([&] { return treeView->IsShownOnScreen() && treeView->GetBoundingRect(item, rect, true); }));

    wxUIActionSimulator mouse;
    const wxPoint target = treeView->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    mouse.MouseMove(target);
    ASSERT_TRUE(RunEventsUntil([&] { return wxGetMousePosition() == target; }));
    mouse.MouseClick();

    const auto pageText = [&](const char* id) { return programtest::DescriptionPageText(pane, id); };
    EXPECT_TRUE(RunEventsUntil([&] { return pageText("Function") == "repeat(text, times)"; }, guitest::kWebPageLimit)) << pageText("Function");
    EXPECT_EQ(pageText("FunctionDescription"), "重复文本");
    EXPECT_EQ(pageText("FunctionExample"), "repeat(\"ab\", 2)");
    EXPECT_TRUE(frame.IsPaneShown(ID_VIEW_DECFUNWNDS));
}


// Two dense sources of 120,000 functions each, more than a project's
// outline keeps, opened while the worker is held inside the first one:
// the window shows the project and opens its entry file, and a command
// runs (saving an edit of the entry file, whose new function reaches the
// symbol tables at once) while the dense files are still being read. Then
// each is listed without its outline, named in a row, and opens.
TEST_F(ProjectSwitchGuiTest, TheWindowAnswersWhileDenseSourcesAreOutlined)
{
    const fs::path project = MakeProject("dense");
    const fs::path source = m_projects.path() / "dense/dense";
    std::string dense;
    for (int i = 0; i < 120000; ++i)
        dense += "功能 f" + std::to_string(i) + "()\n结束\n";
    supporttest::WriteBytes(source / "dense1.t", dense);
    supporttest::WriteBytes(source / "dense2.t", dense);
    wxGetApp().SetCommandLineText(u"");
    ASSERT_TRUE(wxGetApp().OnInit());
    ASSERT_TRUE(RunEventsUntil([] { return wxGetApp().MainFrame() != nullptr; }));

    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        bool entered = false;
        bool released = false;
    };
    auto gate = std::make_shared<Gate>();
    const std::u16string held = U16(source / "dense1.t");
    Projects().Tree()->SetOutlineInBackground(
        [](std::function<void()> work) { wxGetApp().Shell().Bridge().PostToUi(std::move(work)); },
        [gate, held](const OutlineJob& job, OutlineBudget& budget) {
            if (job.path == held) {
                std::unique_lock<std::mutex> hold(gate->lock);
                gate->entered = true;
                gate->changed.wait(hold, [&] { return gate->released; });
            }
            return OutlineProjectFile(job, budget);
        });
    const auto release = [gate] {
        {
            std::lock_guard<std::mutex> hold(gate->lock);
            gate->released = true;
        }
        gate->changed.notify_all();
    };
    const auto entered = [gate] {
        std::lock_guard<std::mutex> hold(gate->lock);
        return gate->entered;
    };

    ASSERT_TRUE(wxGetApp().Shell().Project().LoadProject(U16(project)));
    const fs::path main = source / "main.t";
    const bool shown = RunEventsUntil([&] { return ActiveFileIs(main) && entered(); });
    if (!shown)
        release();
    ASSERT_TRUE(shown);
    ProjectTree& tree = *Projects().Tree();
    EXPECT_TRUE(tree.Outlining());
    const TreeNodeId dense1 = tree.Model().FindItemByText(tree.Model().FirstRoot(), u"dense1.t");
    EXPECT_NE(dense1, kNoNode) << "the files are listed before they are outlined";

    CScintillaWnd& editor = *ActiveScriptView()->Editor();
    editor.AppendText(wxString::FromUTF8("\nfunction whileread()\nend\n"));
    EXPECT_TRUE(wxGetApp().Shell().Commands().Run(ID_FILE_SAVE));
    std::u16string found;
    EXPECT_TRUE(RunEventsUntil([&] { return Editors().Symbols().FindDefinition(u"whileread", found) >= 0; }));
    EXPECT_TRUE(tree.Outlining()) << "the dense file is still being read";

    release();
    ASSERT_TRUE(RunEventsUntil([&] { return !tree.Outlining(); }, 120s));
    const COutputWnd* output = wxGetApp().MainFrame()->OutputPane();
    std::vector<std::u16string> rows;
    for (std::size_t row = 0; row < output->OutputList()->RowCount(); ++row)
        rows.push_back(output->OutputList()->RowText(row));
    for (const char* name : {"dense1.t", "dense2.t"}) {
        const std::u16string row = u">" + U16(source / name) + u"：大纲太大，未列出函数";
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << name;
        const TreeNodeId node = tree.Model().FindItemByText(tree.Model().FirstRoot(), U16(name));
        ASSERT_NE(node, kNoNode) << name;
        EXPECT_TRUE(tree.Model().Children(node).empty()) << name;
        EXPECT_TRUE(Editors().Symbols().GetFileSymbols(U16(source / name)).functions.empty()) << name;
    }
    EXPECT_GE(Editors().Symbols().FindDefinition(u"hello", found), 0) << "the other files are outlined";
    EXPECT_GE(Editors().Symbols().FindDefinition(u"whileread", found), 0) << "the saved outline stays";

    tree.OnDoubleClick(tree.Model().FindItemByText(tree.Model().FirstRoot(), u"dense2.t"));
    EXPECT_TRUE(RunEventsUntil([&] { return ActiveFileIs(source / "dense2.t"); }));
}

// The bytes the program has taken from the heap and not given back (none
// under a sanitizer, whose allocator does not count them here).
std::size_t HeapBytesInUse()
{
    return mallinfo2().uordblks;
}

// A small project and a large one (5,000 functions in its entry file),
// opened in turn again and again: after the last switch the IDE holds as
// many tree nodes, symbol tables and symbols, documents, document pages,
// event handlers, navigation entries and output and find rows as after the
// first one, and its heap stays where the second switch left it (each
// editor opened used to leave fonts behind in the text-drawing caches,
// about 0.2 MB a round trip).
TEST_F(ProjectSwitchGuiTest, SwitchingProjectsAgainAndAgainKeepsWhatOneSwitchKeeps)
{
    const fs::path small = MakeProject("small");
    const fs::path large = MakeProject("large");
    std::string text = "function _initial()\n    x = 1\nend\n";
    for (int i = 0; i < 5000; ++i)
        text += "function f" + std::to_string(i) + "(a)\n    y = a\nend\n";
    supporttest::WriteBytes(m_projects.path() / "large/large/main.t", text);
    Start(small);

    struct Counts {
        std::size_t treeNodes, symbolFiles, symbols, documents, pages, handlers, back, forward, outputRows, findRows;
        bool operator==(const Counts&) const = default;
    };
    const auto count = [&] {
        Counts counts{};
        counts.treeNodes = Projects().Tree()->Model().StoredNodeCount();
        for (const FileSymbolInfo& record : Editors().Symbols().CopyAllFileSymbols()) {
            ++counts.symbolFiles;
            counts.symbols += record.functions.size() + record.globals.size() + record.exports.size();
        }
        counts.documents = wxGetApp().DocManager()->GetDocumentsVector().size();
        counts.pages = wxGetApp().MainFrame()->GetNotebook()->GetPageCount();
        counts.handlers = wxGetApp().Shell().Events().SubscriberCount();
        counts.back = wxGetApp().Shell().Navigation().Back().size();
        counts.forward = wxGetApp().Shell().Navigation().Forward().size();
        const COutputWnd* output = wxGetApp().MainFrame()->OutputPane();
        counts.outputRows = output->OutputList()->RowCount();
        counts.findRows = output->FindList()->RowCount();
        return counts;
    };
    const auto describe = [](const Counts& c) {
        return "nodes " + std::to_string(c.treeNodes) + ", symbol files " + std::to_string(c.symbolFiles) + ", symbols "
               + std::to_string(c.symbols) + ", documents " + std::to_string(c.documents) + ", pages "
               + std::to_string(c.pages) + ", handlers " + std::to_string(c.handlers) + ", back "
               + std::to_string(c.back) + ", forward " + std::to_string(c.forward) + ", output rows "
               + std::to_string(c.outputRows) + ", find rows " + std::to_string(c.findRows);
    };
    const auto open = [&](const fs::path& project, const char* name) {
        ASSERT_TRUE(wxGetApp().Shell().Project().LoadProject(U16(project)));
        const fs::path main = m_projects.path() / name / name / "main.t";
        ASSERT_TRUE(RunEventsUntil([&] { return ActiveFileIs(main) && !Projects().Tree()->Outlining(); }, 60s));
        ASSERT_TRUE(guitest::RunEventsUntilIdle());
    };

    std::optional<Counts> afterLarge;
    std::optional<Counts> afterSmall;
    std::size_t heapAfterSecondRound = 0;
    constexpr int kRounds = 8;
    for (int round = 1; round <= kRounds; ++round) {
        open(large, "large");
        const Counts large = count();
        EXPECT_GT(large.symbols, 5000u);
        if (!afterLarge)
            afterLarge = large;
        EXPECT_EQ(large, *afterLarge) << round << ": " << describe(large) << " | first: " << describe(*afterLarge);
        open(small, "small");
        const Counts small = count();
        if (!afterSmall)
            afterSmall = small;
        EXPECT_EQ(small, *afterSmall) << round << ": " << describe(small) << " | first: " << describe(*afterSmall);
        if (round == 2)
            heapAfterSecondRound = HeapBytesInUse();
    }
    // Six more round trips: what one leaves behind would add up to over a
    // megabyte; a little is allowed for caches that fill once.
    const double grownMegabytes = (double(HeapBytesInUse()) - double(heapAfterSecondRound)) / 1e6;
    EXPECT_LT(grownMegabytes, 0.3) << "the heap grew by " << grownMegabytes << " MB over " << kRounds - 2
                                   << " round trips";
}

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
