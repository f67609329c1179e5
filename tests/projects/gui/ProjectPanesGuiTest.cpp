// The project tree pane, the properties pane and the module description
// editor on an Xvfb display, driven by their control ids: the tree of an
// example project, a rename by label edit, the properties grid writing
// the project's version texts, and the description editor saving its file.
// With LUMIVARET_SCREENSHOT_DIR set, the screen is saved for looking at it.

#include "projects/ProjectsTestUtil.h"
#include "projects/TreeTestDoubles.h"

#include "projects/ui/ModuleDescriptionDialogs.h"
#include "projects/ui/ProjectTreePane.h"
#include "projects/ui/ProjectWxText.h"
#include "projects/ui/PropertiesPane.h"
#include "projects/ui/WxProjectWindows.h"

#include "support/wx/EditListCtrl.h"
#include "support/wx/VirtualChoice.h"
#include "support/wx/ViewTree.h"

#include "shell/gui/GuiTestMain.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>

using namespace projectstest;
namespace fs = std::filesystem;

namespace {

class GuiTestApp final : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Lets what the last step set off happen: queued events, deferred calls
// and deletions, the windows' idle-time updates.
void Settle()
{
    EXPECT_TRUE(guitest::RunEventsUntilIdle());
}

void Screenshot(const char* name)
{
    const char* folder = std::getenv("LUMIVARET_SCREENSHOT_DIR");
    if (!folder)
        return;
    Settle();
    const std::string command = std::string("import -window root '") + folder + "/" + name + ".png'";
    if (std::system(command.c_str()) != 0)
        ADD_FAILURE() << "screenshot failed: " << command;
}

std::vector<std::u16string> ChildTexts(wxTreeCtrl* tree, const wxTreeItemId& parent)
{
    std::vector<std::u16string> texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk(); item = tree->GetNextChild(parent, cookie))
        texts.push_back(FromWx(tree->GetItemText(item)));
    return texts;
}

class ProjectPanesGuiTest : public ProjectFixture {
protected:
    void SetUp() override
    {
        fs::copy(fs::path(LUMIVARET_DATA_DIR) / "Examples/基本语法/Greeting", Folder() / "Greeting", fs::copy_options::recursive);
        Write("Greeting/Greeting/extra.t", "function extra()\nend\n");
        state.ProjectDir = Path("Greeting");
        state.ProjectName = u"Greeting";
        state.ProjectFile = Path("Greeting/Greeting.lmvproj");
        state.SourceDir = Path("Greeting/Greeting");
        state.EntryFileName = u"Greeting.t";
        state.EntryFilePath = Path("Greeting/Greeting/Greeting.t");
        state.IsOpen = true;
        frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8("项目管理"), wxDefaultPosition, wxSize(360, 480));
    }
    void TearDown() override
    {
        frame->Destroy();
        Settle();
    }

    ProjectState state;
    TableSymbols symbols;
    RecordingTreeHost treeHost;
    ProjectTree tree{[this] { return state; }, symbols, treeHost};
    ProjectTreeCommands commands{tree, prompts};
    wxFrame* frame = nullptr;
};

TEST_F(ProjectPanesGuiTest, TreeOfAnExampleProject)
{
    auto* pane = new ProjectTreePane(frame, tree, commands, [] { return false; });
    frame->Show();
    auto* view = dynamic_cast<CViewTree*>(pane->FindWindow(treepaneids::kTree));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ChildTexts(view, view->GetRootItem()), std::vector<std::u16string>{u"未加载任何项目"});

    tree.FillProjectTree();
    Settle();
    EXPECT_EQ(ChildTexts(view, view->GetRootItem()),
              (std::vector<std::u16string>{u"项目管理-Greeting(当前云应用：)", u"Lumivaret默认接口"}));
    const wxTreeItemId project = pane->ItemOf(tree.Model().FirstRoot());
    EXPECT_TRUE(view->IsExpanded(project));
    EXPECT_EQ(ChildTexts(view, project), (std::vector<std::u16string>{u"Greeting.t", u"extra.t", u"TLL模块"}));
    const TreeNodeId greeting = tree.Model().FindItemByText(tree.Model().FirstRoot(), u"Greeting.t");
    EXPECT_EQ(ChildTexts(view, pane->ItemOf(greeting)),
              (std::vector<std::u16string>{u"presses", u"_initial()", u"_mainbutton()", u"greet(name)"}));
    view->Expand(pane->ItemOf(greeting));
    Screenshot("project-tree");

    // The menus of the entry file grey out delete and rename.
    tree.OnContextMenu(greeting);
    std::unique_ptr<wxMenu> menu(pane->BuildMenu(kMenuSourceFile));
    EXPECT_FALSE(menu->IsEnabled(ProjectTreePane::MenuItemId(ID_TREE_DELETE_FILE)));
    EXPECT_FALSE(menu->IsEnabled(ProjectTreePane::MenuItemId(ID_TREE_RENAME_FILE)));
    EXPECT_TRUE(menu->IsEnabled(ProjectTreePane::MenuItemId(ID_TREE_OPEN_FILE)));
}

// The tree's root is hidden and is its current item until a row is chosen:
// '-' and '*' there do nothing (the toolkit would refuse to collapse a
// hidden root with an assertion, and a test fails on one). On a chosen row
// the keys act as before.
TEST_F(ProjectPanesGuiTest, CollapseKeysLeaveTheHiddenRootAndActOnAChosenRow)
{
    auto* pane = new ProjectTreePane(frame, tree, commands, [] { return false; });
    frame->Show();
    tree.FillProjectTree();
    Settle();
    CViewTree* view = pane->Tree();
    const auto press = [view](int code) {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = code;
        key.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(key);
    };
    ASSERT_EQ(view->GetFocusedItem(), view->GetRootItem());
    for (const int code : std::initializer_list<int>{'-', '*', WXK_SUBTRACT, WXK_MULTIPLY, WXK_NUMPAD_SUBTRACT})
        press(code);
    EXPECT_EQ(ChildTexts(view, view->GetRootItem()),
              (std::vector<std::u16string>{u"项目管理-Greeting(当前云应用：)", u"Lumivaret默认接口"}));

    const wxTreeItemId project = pane->ItemOf(tree.Model().FirstRoot());
    ASSERT_TRUE(view->IsExpanded(project));
    view->SelectItem(project);
    press('-');
    EXPECT_FALSE(view->IsExpanded(project));
}

TEST_F(ProjectPanesGuiTest, RenameByLabelEdit)
{
    auto* pane = new ProjectTreePane(frame, tree, commands, [] { return false; });
    frame->Show();
    tree.FillProjectTree();
    Settle();
    auto* view = pane->Tree();
    const TreeNodeId extra = tree.Model().FindItemByText(tree.Model().FirstRoot(), u"extra.t");
    tree.OnContextMenu(extra);
    pane->RunCommand(ID_TREE_RENAME_FILE);
    EXPECT_TRUE(guitest::RunEventsUntil([view] { return view->GetEditControl() != nullptr; }));
    wxTextCtrl* edit = view->GetEditControl();
    ASSERT_NE(edit, nullptr) << "the rename command opens the label editor";
    EXPECT_EQ(FromWx(edit->GetValue()), u"extra.t");
    edit->SetValue(wxString::FromUTF8("更多.t"));
    view->EndEditLabel(pane->ItemOf(extra), false);
    EXPECT_TRUE(guitest::RunEventsUntil([this] { return fs::is_regular_file(Folder() / "Greeting/Greeting/更多.t"); }));
    Settle();
    EXPECT_TRUE(fs::is_regular_file(Folder() / "Greeting/Greeting/更多.t"));
    EXPECT_FALSE(fs::exists(Folder() / "Greeting/Greeting/extra.t"));
    EXPECT_EQ(ChildTexts(view, pane->ItemOf(tree.Model().FirstRoot()))[1], u"更多.t");
}

TEST_F(ProjectPanesGuiTest, PropertiesGridWritesTheVersionTexts)
{
    std::vector<std::u16string> writes;
    ProjectProperties properties{
        {
            [this] { return state; },
            [&](std::u16string_view, std::u16string_view key, std::u16string_view value) {
                writes.push_back(std::u16string(key) + u"=" + std::u16string(value));
                return true;
            },
            [](std::u16string_view) {},
            [this](std::u16string_view text) { prompts.ShowMessage(text); },
            [](std::u16string_view, std::u16string_view) { return false; },
            [this] { return state.OutputDir; },
        },
        VersionInformation{}};
    auto* pane = new PropertiesPane(frame, properties, EditorLinks{});
    frame->Show();
    properties.ShowProjectProperties(u"Greeting", state.ProjectFile);
    Settle();
    wxPropertyGrid* grid = dynamic_cast<wxPropertyGrid*>(pane->FindWindow(propertyids::kGrid));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(FromWx(grid->GetPropertyValueAsString(wxString::FromUTF8("项目信息/文件版本"))), u"1.0.0.0");
    EXPECT_FALSE(grid->IsPropertyEnabled(wxString::FromUTF8("基本/文件名")));
    Screenshot("properties-grid");

    grid->ChangePropertyValue(wxString::FromUTF8("项目信息/文件版本"), wxString::FromUTF8("2.1.0.7"));
    Settle();
    grid->ChangePropertyValue(wxString::FromUTF8("项目信息/产品版本"), wxString::FromUTF8("1.2.3"));
    Settle();
    EXPECT_EQ(writes, std::vector<std::u16string>{u"FileVersion=2.1.0.7"});
    EXPECT_EQ(prompts.messages, std::vector<std::u16string>{u"请输入4位数字,中间用'.'隔开，如:1.2.3.4"});
    EXPECT_EQ(FromWx(grid->GetPropertyValueAsString(wxString::FromUTF8("项目信息/产品版本"))), u"1.0.0.0");
    EXPECT_EQ(FromWx(grid->GetPropertyValueAsString(wxString::FromUTF8("项目信息/文件版本"))), u"2.1.0.7");

    // "生成目录" is set through its folder chooser only: its text cannot be
    // typed, and a value reaching the grid otherwise is not stored.
    const wxString buildFolder = wxString::FromUTF8("项目/生成目录");
    ASSERT_NE(grid->GetPropertyByName(buildFolder), nullptr);
    EXPECT_TRUE(grid->GetPropertyByName(buildFolder)->HasFlag(wxPG_PROP_NOEDITOR));
    grid->ChangePropertyValue(buildFolder, ToWx(Path("nowhere")));
    Settle();
    EXPECT_EQ(writes, std::vector<std::u16string>{u"FileVersion=2.1.0.7"});
    pane->Destroy(); // before the presenter it observes
    Settle();
}

// The editor's caret reports the function it is in; the windows object
// hands it to the properties pane it made, and forgets the pane once the
// docking window destroys it.
TEST_F(ProjectPanesGuiTest, CaretFunctionReachesThePropertiesPane)
{
    ProjectProperties properties{{[this] { return state; },
                                  [](std::u16string_view, std::u16string_view, std::u16string_view) { return true; },
                                  [](std::u16string_view) {}, [](std::u16string_view) {},
                                  [](std::u16string_view, std::u16string_view) { return false; },
                                  [this] { return state.OutputDir; }},
                                 VersionInformation{}};
    WxProjectWindows windows([this] { return frame; });
    windows.ShowFunctionPrototype(u"early(a)"); // no pane yet: nothing happens
    auto* pane = dynamic_cast<PropertiesPane*>(windows.CreatePropertiesPane(frame, properties, EditorLinks{}));
    ASSERT_NE(pane, nullptr);
    frame->Show();
    Settle();

    windows.ShowFunctionPrototype(u"合计(a, b)");
    ASSERT_EQ(pane->FunctionCombo()->RowCount(), 1u);
    EXPECT_EQ(FromWx(pane->FunctionCombo()->ChoiceText()), u"合计(a, b)");
    windows.ShowFunctionPrototype(u"counter"); // a global's name: no change
    EXPECT_EQ(FromWx(pane->FunctionCombo()->ChoiceText()), u"合计(a, b)");
    windows.ClearFunctionPrototype(); // no editor left
    EXPECT_EQ(pane->FunctionCombo()->RowCount(), 0u);
    EXPECT_EQ(FromWx(pane->FunctionCombo()->ChoiceText()), u"");

    pane->Destroy();
    Settle();
    windows.ShowFunctionPrototype(u"late(x)"); // the pane is gone: nothing happens
    windows.ClearFunctionPrototype();
}

// Showing a file empties the function list above the grid: no other
// file's functions stay listed. The empty list still drops down when its
// arrow is clicked (GTK would grey the arrow of an empty list), and fills
// with the functions of the active editor's file as it does.
TEST_F(ProjectPanesGuiTest, AShownFileEmptiesTheFunctionListWhichStillDropsDown)
{
    ProjectProperties properties{{[this] { return state; },
                                  [](std::u16string_view, std::u16string_view, std::u16string_view) { return true; },
                                  [](std::u16string_view) {}, [](std::u16string_view) {},
                                  [](std::u16string_view, std::u16string_view) { return false; },
                                  [this] { return state.OutputDir; }},
                                 VersionInformation{}};
    EditorLinks links;
    links.activeScriptFunctions = [] { return std::vector<TreeSymbol>{{u"extra()", 1}, {u"add(a, b)", 4}}; };
    WxProjectWindows windows([this] { return frame; });
    auto* pane = dynamic_cast<PropertiesPane*>(windows.CreatePropertiesPane(frame, properties, links));
    ASSERT_NE(pane, nullptr);
    frame->Show();
    Settle();
    VirtualChoice* combo = pane->FunctionCombo();

    // A file shown in a new pane: the list is empty, yet drops down.
    properties.ShowFileProperties(u"extra.t", Path("Greeting/Greeting/extra.t"));
    ASSERT_EQ(combo->RowCount(), 0u);
    bool closed = false;
    combo->Bind(wxEVT_COMBOBOX_CLOSEUP, [&closed](wxCommandEvent& event) {
        closed = true;
        event.Skip();
    });
    // Clicked where it is on the screen: under a window manager the frame
    // is laid out there some time after it shows.
    ASSERT_TRUE(guitest::RunEventsUntilPlaced(*frame));
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return combo->IsShownOnScreen(); }));
    Settle();
    const wxRect rect = combo->GetScreenRect();
    const wxPoint arrow(rect.GetRight() - 6, rect.GetTop() + rect.height / 2);
    wxUIActionSimulator input;
    input.MouseMove(arrow);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return wxGetMousePosition() == arrow; }));
    input.MouseClick();
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return combo->RowCount() == 2u; })) << "the list did not drop down";
    ASSERT_EQ(combo->RowCount(), 2u);
    EXPECT_EQ(FromWx(combo->RowText(0)), u"add(a, b)"); // sorted
    EXPECT_EQ(FromWx(combo->RowText(1)), u"extra()");
    input.Char(WXK_ESCAPE);
    EXPECT_TRUE(guitest::RunEventsUntil([&closed] { return closed; }));
    Settle();

    // The caret's function in that file, then another file shown.
    windows.ShowFunctionPrototype(u"add(a, b)");
    ASSERT_EQ(combo->RowCount(), 1u);
    properties.ShowFileProperties(u"Greeting.t", Path("Greeting/Greeting/Greeting.t"));
    EXPECT_EQ(combo->RowCount(), 0u);
    EXPECT_EQ(FromWx(combo->ChoiceText()), u"");
    Settle();
    pane->Destroy();
    Settle();
}

// The function list drops down with every function of the active editor's
// file and keeps the caret's function chosen in it, so the closed list
// still names that function; a function not listed leaves none chosen.
TEST_F(ProjectPanesGuiTest, TheDroppedFunctionListKeepsTheCaretFunctionChosen)
{
    ProjectProperties properties{{[this] { return state; },
                                  [](std::u16string_view, std::u16string_view, std::u16string_view) { return true; },
                                  [](std::u16string_view) {}, [](std::u16string_view) {},
                                  [](std::u16string_view, std::u16string_view) { return false; },
                                  [this] { return state.OutputDir; }},
                                 VersionInformation{}};
    EditorLinks links;
    links.activeScriptFunctions = [] {
        return std::vector<TreeSymbol>{{u"extra()", 1}, {u"renamedf300(a)", 4}, {u"add(a, b)", 9}};
    };
    WxProjectWindows windows([this] { return frame; });
    auto* pane = dynamic_cast<PropertiesPane*>(windows.CreatePropertiesPane(frame, properties, links));
    ASSERT_NE(pane, nullptr);
    frame->Show();
    Settle();
    VirtualChoice* combo = pane->FunctionCombo();
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return combo->IsShownOnScreen(); }));

    struct Case {
        std::u16string_view atCaret;
        int chosen;
        std::u16string_view closedText;
    } cases[] = {
        {u"renamedf300(a)", 2, u"renamedf300(a)"},
        {u"add(a, b)", 0, u"add(a, b)"},
        {u"f300(a)", -1, u""},
    };
    for (const Case& c : cases) {
        windows.ShowFunctionPrototype(c.atCaret);
        combo->Popup();
        EXPECT_TRUE(guitest::RunEventsUntil([&] { return combo->IsPopupShown() && combo->RowCount() == 3u; }))
            << ToWx(c.atCaret).utf8_string();
        EXPECT_EQ(FromWx(combo->RowText(0)), u"add(a, b)"); // sorted
        EXPECT_EQ(combo->Choice(), c.chosen);
        EXPECT_EQ(FromWx(combo->ChoiceText()), c.closedText);
        combo->Dismiss();
        EXPECT_TRUE(guitest::RunEventsUntil([&] { return !combo->IsPopupShown(); }));
        EXPECT_EQ(FromWx(combo->ChoiceText()), c.closedText);
    }
    Settle();
    pane->Destroy();
    Settle();
}

TEST_F(ProjectPanesGuiTest, ModuleDescriptionEditorSavesItsFile)
{
    std::u16string descriptionText;
    TllDescriptionEditor editor{{
        [this] { return Path("Greeting/Greeting.tllinfo"); },
        [] { return std::vector<std::u16string>{u"add(a, b)", u"f()"}; },
        [&](std::u16string_view text) { descriptionText = text; },
        [this](std::u16string_view text) { prompts.ShowMessage(text); },
    }};
    auto* dialog = new TllDescriptionDialog(frame, editor);
    dialog->Show();
    dialog->LoadModule(u"");
    Settle();
    auto* prototype = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(tllids::kPrototype));
    auto* description = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(tllids::kDescription));
    auto* parameters = dynamic_cast<CEditListCtrl*>(dialog->FindWindow(tllids::kParameters));
    ASSERT_TRUE(prototype && description && parameters);
    EXPECT_EQ(FromWx(prototype->GetValue()), u"add(a, b)");
    EXPECT_EQ(FromWx(description->GetValue()), u"功能描述内容");
    ASSERT_EQ(parameters->GetItemCount(), 3);

    description->SetValue(wxString::FromUTF8("两数相加"));
    // The parameter's text as a user gives it: a click on its cell through
    // the X server, typed text, Enter.
    ASSERT_TRUE(guitest::RunEventsUntilPlaced(*dialog));
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return parameters->IsShownOnScreen(); }));
    wxRect cell;
    ASSERT_TRUE(parameters->GetSubItemRect(0, 1, cell));
    wxUIActionSimulator input;
    input.MouseMove(parameters->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2)));
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return parameters->GetScreenRect().Contains(wxGetMousePosition()); }));
    input.MouseClick();
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return parameters->CellEditor() && parameters->CellEditor()->HasFocus(); }));
    input.Text("first");
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return parameters->CellEditor() && parameters->CellEditor()->GetValue() == "first"; }));
    Screenshot("module-description-editor");
    input.Char(WXK_RETURN);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return parameters->CellEditor() == nullptr; }));
    EXPECT_TRUE(dialog->IsShown()); // Enter ended the cell's edit, not the dialog
    // The focus stays in the list: the next Enter opens the cell again
    // instead of pressing "保存".
    ASSERT_TRUE(guitest::RunEventsUntil([&] {
        const wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == parameters || focus->GetParent() == parameters);
    }));
    input.Char(WXK_RETURN);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return parameters->CellEditor() != nullptr; }));
    EXPECT_TRUE(dialog->IsShown());
    parameters->EndEdit(false);
    wxCommandEvent click(wxEVT_BUTTON, tllids::kSave);
    dialog->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(guitest::RunEventsUntil([dialog] { return !dialog->IsShown(); }));
    EXPECT_FALSE(dialog->IsShown());
    const TllInfoReadResult read = ReadTllInfo(Path("Greeting/Greeting.tllinfo"));
    ASSERT_EQ(read.status, TllInfoReadStatus::Loaded);
    EXPECT_EQ(read.data.functions.at(u"add").second,
              u"函数原型:|add(a, b)函数说明:|两数相加\r\na:first\r\nb:\r\n返回值:\r\n调用例子:|");
    EXPECT_FALSE(descriptionText.empty());
}

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv, new GuiTestApp());
}
