// The document the user sees in front is the one every command, pane and
// key works on, whatever was opened behind it: after files of the project
// were opened behind the tab in front and saved (as "全部替换" over the
// project does, then Ctrl+S), each way of bringing a tab to the front (a
// click on its tab, a click on the tab row's scroll arrow, closing the tab
// in front, opening a file behind, opening one in front, the windows
// dialog, the keys that go from pane to pane back to the documents)
// leaves the chosen tab's document as the
// document manager's current view and the frame's active child; the keys
// typed next land in its editor, whose tab then shows "*", and the
// properties pane shows its file and its functions. On a display that
// openbox manages, as a user's desktop is, with clicks and keys through
// the X server.

#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"
#include "shell/ShellTestUtil.h"

#include "lumivaret/gui/ProgramGuiApp.h"

#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"
#include "projects/ui/PropertiesPane.h"
#include "shell/api/CommandIds.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/WindowsDialog.h"
#include "support/wx/VirtualChoice.h"

#include <wx/aui/auibook.h>
#include <wx/listbox.h>
#include <wx/propgrid/propgrid.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace CommandId;
using supporttest::U16;
using supporttest::Utf8;
namespace fs = std::filesystem;

wxDECLARE_APP(ProgramGuiApp);
wxIMPLEMENT_APP_NO_MAIN(ProgramGuiApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

constexpr int kFiles = 40;

constexpr const char* kProjectFile = "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n"
                                     "<Project>\n<ProjInfo>\n<EnterFile>main.t</EnterFile>\n<Language>1</Language>\n"
                                     "<Version>1.12</Version>\n<ExeIco/>\n<ProjType>LMV</ProjType>\n</ProjInfo>\n</Project>\n";

enum class Route { TabClick, ScrollArrow, CloseFront, OpenBehind, OpenInFront, WindowsDialog, PaneKeys };

struct RouteCase {
    Route route;
    const char* name;
};

const RouteCase kRoutes[] = {
    {Route::TabClick, "TabClick"},         {Route::ScrollArrow, "ScrollArrow"},
    {Route::CloseFront, "CloseFront"},     {Route::OpenBehind, "OpenBehind"},
    {Route::OpenInFront, "OpenInFront"},   {Route::WindowsDialog, "WindowsDialog"},
    {Route::PaneKeys, "PaneKeys"},
};

std::string FileName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "f%03d.t", index);
    return name;
}

class FrontDocumentGuiTest : public guitest::IdeWindowFixture, public testing::WithParamInterface<RouteCase> {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PrepareIdeFolders();
        WriteSettings(u"[StartPage]\r\nShow=False\r\n");
    }
    void TearDown() override
    {
        CloseIde();
        ShellFixture::TearDown();
    }

    // A project whose entry file main.t and each f0NN.t define functions of
    // their own; the IDE started with it, main.t in front.
    void StartWithProject()
    {
        m_source = m_projects.path() / "p" / "p";
        fs::create_directories(m_source);
        supporttest::WriteBytes(m_projects.path() / "p" / "p.lmvproj", kProjectFile);
        supporttest::WriteBytes(m_source / "main.t", "function _initial()\n    x = 1\nend\n");
        for (int i = 0; i < kFiles; ++i)
            supporttest::WriteBytes(m_source / FileName(i),
                                    "function g" + std::to_string(i) + "(a)\n    x = hit\nend\n");
        wxGetApp().SetCommandLineText(U16(m_projects.path() / "p" / "p.lmvproj"));
        ASSERT_TRUE(wxGetApp().OnInit());
        ASSERT_TRUE(RunEventsUntil([] { return wxGetApp().MainFrame() && ActiveScriptView(); }));
        ASSERT_TRUE(RunEventsUntil([] { return wxGetApp().MainFrame()->IsShownOnScreen(); }));
        ASSERT_TRUE(RunEventsUntilIdle());
    }

    static CMainFrame& Frame() { return *wxGetApp().MainFrame(); }
    static wxAuiNotebook& Tabs() { return *Frame().GetNotebook(); }

    static CLumivaretView* ViewOf(const fs::path& path)
    {
        for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector()) {
            auto* view = dynamic_cast<CLumivaretView*>(document->GetFirstView());
            if (view && view->DocumentPath() == U16(path))
                return view;
        }
        return nullptr;
    }

    static int TabIndexOf(const CLumivaretView& view) { return Tabs().GetPageIndex(view.GetFrame()); }

    // What "全部替换" over the project leaves: every file opened behind the
    // tab in front and changed there, then all saved, as Ctrl+S does; the
    // caret of each file inside its function.
    void OpenAllBehindChangedAndSaved()
    {
        for (int i = 0; i < kFiles; ++i) {
            auto* view = dynamic_cast<CLumivaretView*>(wxGetApp().Shell().OpenScriptViewBehind(U16(m_source / FileName(i))));
            ASSERT_NE(view, nullptr) << i;
            CScintillaWnd& editor = *view->Editor();
            const int hit = editor.GetText().Find("hit");
            editor.SetTargetStart(hit);
            editor.SetTargetEnd(hit + 3);
            editor.ReplaceTarget("sum");
            editor.GotoPos(editor.PositionFromLine(1) + 4);
        }
        ASSERT_TRUE(RunEventsUntilIdle());
        ASSERT_TRUE(wxGetApp().Shell().Commands().Run(ID_FILE_SAVE));
        ASSERT_TRUE(RunEventsUntilIdle());
    }

    static wxAuiTabCtrl* TabRow(const CLumivaretView& view)
    {
        wxAuiTabCtrl* row = nullptr;
        int index = -1;
        return Tabs().FindTab(view.GetFrame(), &row, &index) ? row : nullptr;
    }

    // Clicks a button of the tab row (a scroll arrow) through the X server.
    static void ClickTabRowButton(wxAuiTabCtrl& row, int buttonId)
    {
        const wxSize size = row.GetClientSize();
        wxPoint at(-1, -1);
        for (int x = size.x - 1; x >= 0 && at.x < 0; --x) {
            wxAuiTabContainerButton* button = nullptr;
            if (row.ButtonHitTest(x, size.y / 2, &button) && button->id == buttonId)
                at = wxPoint(x - 2, size.y / 2);
        }
        ASSERT_GE(at.x, 0) << "no button " << buttonId << " in the tab row";
        MovePointerTo(row.ClientToScreen(at));
        wxUIActionSimulator().MouseClick();
        ASSERT_TRUE(RunEventsUntilIdle());
    }

    // Brings a tab to the front by the route; the file expected in front.
    fs::path TakeRoute(Route route)
    {
        const fs::path main = m_source / "main.t";
        const fs::path second = m_source / FileName(2);
        switch (route) {
        case Route::TabClick:
            ClickTab(&Tabs(), ViewOf(second)->GetFrame());
            return second;
        case Route::ScrollArrow: {
            ClickTab(&Tabs(), ViewOf(second)->GetFrame());
            wxAuiTabCtrl* row = TabRow(*ViewOf(second));
            EXPECT_NE(row, nullptr);
            if (row) {
                ClickTabRowButton(*row, wxAUI_BUTTON_RIGHT);
                ClickTabRowButton(*row, wxAUI_BUTTON_LEFT);
            }
            return second;
        }
        case Route::CloseFront: {
            ClickTab(&Tabs(), ViewOf(second)->GetFrame());
            EXPECT_TRUE(wxGetApp().Shell().Commands().Run(ID_FILE_CLOSE));
            EXPECT_TRUE(RunEventsUntil([&] { return ViewOf(second) == nullptr; }));
            EXPECT_TRUE(RunEventsUntilIdle());
            // The notebook chooses the tab that took the closed one's place.
            auto* child = dynamic_cast<wxDocChildFrameAnyBase*>(Tabs().GetCurrentPage());
            auto* view = child ? dynamic_cast<CLumivaretView*>(child->GetView()) : nullptr;
            return view ? fs::path(Utf8(view->DocumentPath())) : fs::path();
        }
        case Route::OpenBehind: {
            const fs::path extra = m_source / "extra.t";
            supporttest::WriteBytes(extra, "function late()\nend\n");
            EXPECT_NE(wxGetApp().Shell().OpenScriptViewBehind(U16(extra)), nullptr);
            EXPECT_TRUE(RunEventsUntilIdle());
            return main;
        }
        case Route::OpenInFront:
            EXPECT_TRUE(wxGetApp().Shell().ActivateScriptView(U16(m_source / FileName(30))));
            EXPECT_TRUE(RunEventsUntilIdle());
            return m_source / FileName(30);
        case Route::WindowsDialog: {
            const std::string wanted = FileName(20);
            wxGetApp().RunWindowsDialog([&](CWindowsDlg& dialog) {
                const int row = dialog.List()->FindString(wxString::FromUTF8(wanted));
                ASSERT_NE(row, wxNOT_FOUND);
                dialog.List()->SetSelection(wxNOT_FOUND, false);
                dialog.List()->SetSelection(row);
                wxCommandEvent select(wxEVT_LISTBOX, dialog.List()->GetId());
                select.SetEventObject(dialog.List());
                dialog.List()->ProcessWindowEvent(select);
                wxCommandEvent click(wxEVT_BUTTON, CWindowsDlg::ID_ACTIVATE);
                click.SetEventObject(dialog.Button(CWindowsDlg::ID_ACTIVATE));
                dialog.Button(CWindowsDlg::ID_ACTIVATE)->ProcessWindowEvent(click);
            });
            EXPECT_TRUE(RunEventsUntilIdle());
            return m_source / wanted;
        }
        case Route::PaneKeys: {
            // From the properties pane to the next pane, which is the
            // documents' place.
            ClickTab(&Tabs(), ViewOf(second)->GetFrame());
            Properties()->Grid()->SetFocus();
            EXPECT_TRUE(RunEventsUntil([] { return wxWindow::FindFocus() == Properties()->Grid(); }));
            EXPECT_TRUE(wxGetApp().Shell().Commands().Run(ID_NEXT_PANE));
            EXPECT_TRUE(RunEventsUntilIdle());
            return second;
        }
        }
        return {};
    }

    static PropertiesPane* Properties()
    {
        return FindChild<PropertiesPane>(wxGetApp().MainFrame()->Pane(ID_VIEW_PROPERTIESWND));
    }

    static std::string GridValue(const char* name)
    {
        PropertiesPane* pane = Properties();
        wxPGProperty* property = pane ? pane->Grid()->GetPropertyByName(wxString::FromUTF8(name)) : nullptr;
        return property ? property->GetValueAsString().utf8_string() : "<none>";
    }

    supporttest::TemporaryFolder m_projects;
    fs::path m_source;
};

TEST_P(FrontDocumentGuiTest, TheTabInFrontTakesTheKeysTheCommandsAndThePanes)
{
    StartWithProject();
    const fs::path main = m_source / "main.t";
    ASSERT_NE(ViewOf(main), nullptr);
    OpenAllBehindChangedAndSaved();
    ASSERT_EQ(Tabs().GetSelection(), TabIndexOf(*ViewOf(main)));
    // The user types in the tab in front, as during a replace.
    CScintillaWnd& mainEditor = *ViewOf(main)->Editor();
    MovePointerTo(mainEditor.GetScreenRect().GetPosition() + wxSize(mainEditor.GetClientSize().x - 40, 10));
    wxUIActionSimulator().MouseClick();
    ASSERT_TRUE(RunEventsUntil([&mainEditor] { return wxWindow::FindFocus() == &mainEditor; }));

    const fs::path expected = TakeRoute(GetParam().route);
    ASSERT_FALSE(expected.empty());
    CLumivaretView* front = ViewOf(expected);
    ASSERT_NE(front, nullptr) << expected;
    ASSERT_TRUE(RunEventsUntilIdle());

    // The tab in front is the document manager's current view and the
    // child the frame hands its commands to.
    EXPECT_EQ(Tabs().GetSelection(), TabIndexOf(*front));
    EXPECT_EQ(wxGetApp().DocManager()->GetCurrentView(), front)
        << Utf8(ActiveScriptView() ? ActiveScriptView()->DocumentPath() : u"<none>");
    EXPECT_EQ(Frame().GetActiveChild(), front->GetFrame());

    // The properties pane shows its file, and no function of another file.
    EXPECT_EQ(GridValue("基本/完整路径"), expected.string());
    VirtualChoice& functions = *Properties()->FunctionCombo();
    const std::string shown = functions.ChoiceText().utf8_string();
    const std::string ownFunctions = front->Editor()->GetText().utf8_string();
    EXPECT_TRUE(shown.empty() || ownFunctions.find("function " + shown) != std::string::npos) << shown;
    functions.Popup();
    EXPECT_TRUE(RunEventsUntil([&functions] { return functions.IsPopupShown(); }));
    for (unsigned row = 0; row < functions.RowCount(); ++row) {
        const std::string listed = functions.RowText(row).utf8_string();
        EXPECT_NE(ownFunctions.find("function " + listed), std::string::npos) << listed;
    }
    EXPECT_GT(functions.RowCount(), 0u);
    functions.Dismiss();
    EXPECT_TRUE(RunEventsUntil([&functions] { return !functions.IsPopupShown(); }));

    // Keys typed now, without a click into the text, land in its editor and
    // its tab shows "*"; no other document changed.
    const std::string before = front->Editor()->GetText().utf8_string();
    wxUIActionSimulator keys;
    keys.Char(WXK_END, wxMOD_CONTROL);
    keys.Char(WXK_RETURN);
    keys.Text("typed");
    EXPECT_TRUE(RunEventsUntil([&] { return front->Editor()->GetText().utf8_string() == before + "\ntyped"; }))
        << front->Editor()->GetText().utf8_string();
    EXPECT_TRUE(RunEventsUntil([&] { return Tabs().GetPageText(TabIndexOf(*front)).EndsWith("*"); }))
        << Tabs().GetPageText(TabIndexOf(*front)).utf8_string();
    for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector())
        EXPECT_TRUE(document == front->GetDocument() || !document->IsModified()) << document->GetFilename().utf8_string();
}

INSTANTIATE_TEST_SUITE_P(Routes, FrontDocumentGuiTest, testing::ValuesIn(kRoutes),
                         [](const testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
