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
#include "shell/ui/FrontDocument.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/OutputPane.h"
#include "shell/ui/WindowsDialog.h"
#include "support/wx/VirtualChoice.h"

#include <gtk/gtk.h>

#include <wx/aui/auibook.h>
#include <wx/listbox.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/propgrid/propgrid.h>
#include <wx/uiaction.h>

// Last: the X headers' names would clash with the program's.
#include "shell/gui/XInput.h"

#include <cstdio>
#include <filesystem>
#include <map>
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

class FrontDocumentFixture : public guitest::IdeWindowFixture {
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

    // A project whose entry file main.t and each fNNN.t define functions of
    // their own; the IDE started with it, main.t in front.
    void StartWithProject(int files = kFiles)
    {
        m_source = m_projects.path() / "p" / "p";
        fs::create_directories(m_source);
        supporttest::WriteBytes(m_projects.path() / "p" / "p.lmvproj", kProjectFile);
        supporttest::WriteBytes(m_source / "main.t", "function _initial()\n    x = 1\nend\n");
        for (int i = 0; i < files; ++i)
            supporttest::WriteBytes(m_source / FileName(i),
                                    "function g" + std::to_string(i) + "(a)\n    x = hit\nend\n");
        wxGetApp().SetCommandLineText(U16(m_projects.path() / "p" / "p.lmvproj"));
        ASSERT_TRUE(wxGetApp().OnInit());
        ASSERT_TRUE(RunEventsUntil([] { return wxGetApp().MainFrame() && ActiveScriptView(); }));
        ASSERT_TRUE(RunEventsUntil([] { return wxGetApp().MainFrame()->IsShownOnScreen(); }));
        // On the screen where it stays and given the keyboard by the
        // window manager, before any click: a window the window manager
        // activates later has the toolkit choose where its focus goes.
        ASSERT_TRUE(guitest::RunEventsUntilPlaced(Frame()));
        ASSERT_TRUE(RunEventsUntil([] { return Frame().IsActive(); })) << "the main window is not active";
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
    void OpenAllBehindChangedAndSaved(int files = kFiles)
    {
        OpenAllBehindAndChanged(files);
        ASSERT_TRUE(wxGetApp().Shell().Commands().Run(ID_FILE_SAVE));
        ASSERT_TRUE(RunEventsUntilIdle());
    }

    void OpenAllBehindAndChanged(int files)
    {
        for (int i = 0; i < files; ++i) {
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

    // The screen point in the middle of the view's tab, once the tab row
    // has laid the tab out.
    static wxPoint TabCentre(const CLumivaretView& view)
    {
        wxAuiTabCtrl* row = nullptr;
        int index = -1;
        const auto tabRect = [&] {
            return Tabs().FindTab(view.GetFrame(), &row, &index) ? row->GetPage(static_cast<size_t>(index)).rect
                                                                  : wxRect();
        };
        EXPECT_TRUE(RunEventsUntil([&] { return tabRect().width > 0; })) << "the tab is not laid out";
        const wxRect rect = tabRect();
        return row ? row->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)) : wxPoint();
    }

    // The user types in main.t's editor, as during a replace: the pointer
    // over its text, clicked there.
    void ClickIntoMainText()
    {
        CScintillaWnd& mainEditor = *ViewOf(m_source / "main.t")->Editor();
        MovePointerTo(mainEditor.GetScreenRect().GetPosition() + wxSize(mainEditor.GetClientSize().x - 40, 10));
        wxUIActionSimulator().MouseClick();
        ASSERT_TRUE(RunEventsUntil([&mainEditor] { return wxWindow::FindFocus() == &mainEditor; }))
            << (wxWindow::FindFocus() ? wxString(wxWindow::FindFocus()->GetClassInfo()->GetClassName()).utf8_string()
                                      : "no window");
    }

    static std::map<const wxDocument*, std::string> Texts()
    {
        std::map<const wxDocument*, std::string> texts;
        for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector())
            if (auto* view = dynamic_cast<CLumivaretView*>(document->GetFirstView()))
                texts[document] = view->Editor()->GetText().utf8_string();
        return texts;
    }

    static CLumivaretView* FrontScriptView() { return dynamic_cast<CLumivaretView*>(FrontView(Frame())); }

    // Waits until the editor in front holds its text from `before` with
    // `typed` after it, and says where it went wrong if it does not.
    static void ExpectTypedIntoFront(const std::map<const wxDocument*, std::string>& before, const std::string& typed)
    {
        const auto landed = [&] {
            CLumivaretView* front = FrontScriptView();
            return front && before.count(front->GetDocument())
                   && front->Editor()->GetText().utf8_string() == before.at(front->GetDocument()) + typed;
        };
        EXPECT_TRUE(RunEventsUntil(landed)) << "in front: "
                                            << (FrontScriptView() ? Utf8(FrontScriptView()->DocumentPath()) : "none")
                                            << "\n" << (FrontScriptView() ? FrontScriptView()->Editor()->GetText().utf8_string() : "");
    }

    // No document but the one in front changed.
    static void ExpectOnlyFrontModified()
    {
        const CLumivaretView* front = FrontScriptView();
        ASSERT_NE(front, nullptr);
        EXPECT_TRUE(RunEventsUntil([&] { return Tabs().GetPageText(TabIndexOf(*front)).EndsWith("*"); }))
            << Tabs().GetPageText(TabIndexOf(*front)).utf8_string();
        for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector())
            EXPECT_TRUE(document == front->GetDocument() || !document->IsModified())
                << document->GetFilename().utf8_string();
    }

    supporttest::TemporaryFolder m_projects;
    fs::path m_source;
};

class FrontDocumentGuiTest : public FrontDocumentFixture, public testing::WithParamInterface<RouteCase> {};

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

// Keys typed right behind a gesture on the tab row, or while the IDE was
// busy, reach the editor in front in the order typed: the X server holds
// the gesture and the keys in one batch, which the IDE reads only after
// the test gave them all (and, for the busy cases, after a save of every
// editor), as a fast hand or a busy IDE has it.
enum class Gesture { ClickTab, DragTab, ClickTabWhileBusy, CloseWhileBusy };

struct GestureCase {
    Gesture gesture;
    int files;
    const char* name;
};

const GestureCase kGestures[] = {
    {Gesture::ClickTab, 4, "ClickTab4"},
    {Gesture::ClickTab, 200, "ClickTab200"},
    {Gesture::DragTab, 4, "DragTab4"},
    {Gesture::DragTab, 200, "DragTab200"},
    {Gesture::ClickTabWhileBusy, 4, "ClickTabWhileBusy4"},
    {Gesture::ClickTabWhileBusy, 200, "ClickTabWhileBusy200"},
    {Gesture::CloseWhileBusy, 4, "CloseWhileBusy4"},
    {Gesture::CloseWhileBusy, 200, "CloseWhileBusy200"},
};

class KeysBehindAGestureGuiTest : public FrontDocumentFixture, public testing::WithParamInterface<GestureCase> {
protected:
    // The ribbon's 关闭, which closes the document in front.
    static wxPoint CloseButtonCentre()
    {
        const auto& buttons = Frame().RibbonButtons();
        const auto record = std::find_if(buttons.begin(), buttons.end(), [](const auto& b) { return b.id == ID_FILE_CLOSE; });
        EXPECT_NE(record, buttons.end());
        if (record == buttons.end())
            return {};
        // Its category in front, as the user chose it.
        wxRibbonButtonBar* bar = record->bar;
        Frame().Ribbon()->SetActivePage(dynamic_cast<wxRibbonPage*>(bar->GetParent()->GetParent()));
        EXPECT_TRUE(RunEventsUntil([&] { return bar->IsShownOnScreen() && !bar->GetItemRect(ID_FILE_CLOSE).IsEmpty(); }));
        EXPECT_TRUE(RunEventsUntilIdle());
        const wxRect rect = bar->GetItemRect(ID_FILE_CLOSE);
        return bar->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    }
};

TEST_P(KeysBehindAGestureGuiTest, KeysTypedRightAfterItLandInTheEditorInFrontInTheirOrder)
{
    const GestureCase& c = GetParam();
    const bool busy = c.gesture == Gesture::ClickTabWhileBusy || c.gesture == Gesture::CloseWhileBusy;
    StartWithProject(c.files);
    if (busy)
        OpenAllBehindAndChanged(c.files);
    else
        OpenAllBehindChangedAndSaved(c.files);
    ClickIntoMainText();
    const std::map<const wxDocument*, std::string> before = Texts();
    CScintillaWnd& mainEditor = *ViewOf(m_source / "main.t")->Editor();
    const wxRect text = mainEditor.GetScreenRect();
    const wxPoint inText(text.x + text.width / 2, text.y + text.height / 2);
    const wxPoint tab = TabCentre(*ViewOf(m_source / FileName(0)));
    const wxPoint close = c.gesture == Gesture::CloseWhileBusy ? CloseButtonCentre() : wxPoint();

    switch (c.gesture) {
    case Gesture::ClickTab:
        xinput::Click(tab);
        xinput::WaitUntilReleasesQueued(1);
        break;
    case Gesture::DragTab:
        xinput::Drag(tab, tab + wxPoint(100, 0));
        xinput::WaitUntilReleasesQueued(1);
        break;
    case Gesture::ClickTabWhileBusy:
        xinput::Click(tab);
        xinput::WaitUntilReleasesQueued(1);
        xinput::Click(inText);
        xinput::WaitUntilReleasesQueued(2);
        break;
    case Gesture::CloseWhileBusy:
        // The pointer rests on the button first, as a hand's does.
        MovePointerTo(close);
        ASSERT_TRUE(RunEventsUntilIdle());
        xinput::Click(close);
        xinput::WaitUntilReleasesQueued(1);
        xinput::Click(inText);
        xinput::WaitUntilReleasesQueued(2);
        break;
    }
    xinput::Key(XK_End, xinput::kControl);
    xinput::Key(XK_Return);
    xinput::Type("// moved");
    xinput::Key(XK_Home);
    xinput::Type("x");
    xinput::Flush();
    // The IDE busy while all that waits: every changed editor saved.
    if (busy) {
        ASSERT_TRUE(wxGetApp().Shell().Commands().Run(ID_FILE_SAVE));
    }

    if (c.gesture == Gesture::CloseWhileBusy) {
        EXPECT_TRUE(RunEventsUntil([&] { return ViewOf(m_source / "main.t") == nullptr; })) << "main.t did not close";
    } else {
        EXPECT_TRUE(RunEventsUntil([&] { return FrontScriptView() == ViewOf(m_source / FileName(0)); }));
    }
    ExpectTypedIntoFront(before, "\nx// moved");

    // And keys typed a while later, with no gesture before them.
    ASSERT_TRUE(RunEventsUntilIdle());
    xinput::Key(XK_End, xinput::kControl);
    xinput::Key(XK_Return);
    xinput::Type("// later");
    xinput::Flush();
    ExpectTypedIntoFront(before, "\nx// moved\n// later");
    EXPECT_EQ(wxWindow::FindFocus(), FrontScriptView() ? FrontScriptView()->Editor() : nullptr);
    ExpectOnlyFrontModified();
}

INSTANTIATE_TEST_SUITE_P(Gestures, KeysBehindAGestureGuiTest, testing::ValuesIn(kGestures),
                         [](const testing::TestParamInfo<GestureCase>& info) { return std::string(info.param.name); });

// Wherever the focus is when a key arrives, a place that takes no keys of
// its own hands the key to the editor in front; a place the user went to
// keeps it.
enum class Placement { FrontEditor, FrontTabFrame, TabRow, MainWindowArea, NoWindow, OutputPane };

struct FocusCase {
    Placement placement;
    FocusPlace place; // what the focus placed so is to the frame's keys
    const char* name;
};

const FocusCase kFocusPlaces[] = {
    {Placement::FrontEditor, FocusPlace::FrontDocument, "FrontEditor"},
    {Placement::FrontTabFrame, FocusPlace::AroundFrontText, "FrontTabFrame"},
    {Placement::TabRow, FocusPlace::TabRow, "TabRow"},
    // The toolkit names no window while the frame's own area has the focus.
    {Placement::MainWindowArea, FocusPlace::Nowhere, "MainWindowArea"},
    {Placement::NoWindow, FocusPlace::Nowhere, "NoWindow"},
    {Placement::OutputPane, FocusPlace::Elsewhere, "OutputPane"},
};

class KeysAtAFocusPlaceGuiTest : public FrontDocumentFixture, public testing::WithParamInterface<FocusCase> {
protected:
    static wxWindow* OutputList()
    {
        auto* pane = FindChild<COutputWnd>(Frame().Pane(ID_VIEW_OUTPUTWND));
        return pane ? pane->OutputList() : nullptr;
    }
};

TEST_P(KeysAtAFocusPlaceGuiTest, AKeyGoesToTheEditorInFrontUnlessTheUserWentElsewhere)
{
    const FocusCase& c = GetParam();
    StartWithProject(4);
    OpenAllBehindChangedAndSaved(4);
    CLumivaretView& front = *ViewOf(m_source / FileName(1));
    ClickTab(&Tabs(), front.GetFrame());
    ASSERT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == front.Editor(); }));
    ASSERT_TRUE(RunEventsUntilIdle());
    const std::map<const wxDocument*, std::string> before = Texts();

    switch (c.placement) {
    case Placement::FrontEditor:
        break;
    case Placement::FrontTabFrame:
        front.GetFrame()->SetFocus();
        break;
    case Placement::TabRow:
        TabRow(front)->SetFocus();
        break;
    case Placement::MainWindowArea:
        // The toolkit's focus on the frame's own area, which the frame's
        // own focus handling would pass on to a window inside.
        gtk_widget_set_can_focus(Frame().m_wxwindow, TRUE);
        gtk_widget_grab_focus(Frame().m_wxwindow);
        break;
    case Placement::NoWindow:
        gtk_window_set_focus(GTK_WINDOW(Frame().GetHandle()), nullptr);
        break;
    case Placement::OutputPane:
        OutputList()->SetFocus();
        break;
    }
    wxWindow* placed = wxWindow::FindFocus();
    ASSERT_EQ(PlaceOfFocus(Frame(), placed), c.place)
        << (placed ? wxString(placed->GetClassInfo()->GetClassName()).utf8_string() : "no window");
    // Typed at once, before the IDE could move the focus itself.
    xinput::Key(XK_End, xinput::kControl);
    xinput::Key(XK_Return);
    xinput::Type("q");
    xinput::Flush();

    if (c.place != FocusPlace::Elsewhere) {
        ExpectTypedIntoFront(before, "\nq");
        EXPECT_EQ(wxWindow::FindFocus(), front.Editor());
        ExpectOnlyFrontModified();
    } else {
        ASSERT_TRUE(RunEventsUntilIdle());
        EXPECT_EQ(wxWindow::FindFocus(), placed);
        EXPECT_EQ(Texts(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Places, KeysAtAFocusPlaceGuiTest, testing::ValuesIn(kFocusPlaces),
                         [](const testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
