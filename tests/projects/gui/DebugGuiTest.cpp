// A debugged run in the running IDE on an Xvfb display: a project opened
// from the command line, a breakpoint set in its script view, the runner
// started as a start would start it (nothing in the program does), the
// pause shown (caret, pause mark, pause row, variable list), F8 stepping
// through the application's key filter, and Shift+F5 ending the runner.

#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"
#include "shell/ShellTestUtil.h"

#include "editors/feature/EditorsFeature.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScintillaWnd.h"
#include "editors/scriptview/ScriptCommands.h"
#include "projects/debug/DebugFeature.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/ui/WxProjectWindows.h"

#include "shell/api/CommandIds.h"
#include "shell/core/BackgroundThreads.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/OutputPane.h"
#include "shell/ui/VarListCtrl.h"
#include "shell/ui/WxText.h"

#include <wx/frame.h>

#include <wx/docview.h>

#include <chrono>
#include <cstdlib>

#include <signal.h>

using namespace std::chrono_literals;
using supporttest::U16;
using supporttest::Utf8;

namespace {

// Set by the app's constructor to the debug feature the app owns; stays null until the app is
// built, and the test reads the debugger's paused and running state through it.
DebugFeature* g_debugFeature = nullptr;

} // namespace

// The program's features, as lumivaret/main.cpp wires them.
class DebugGuiApp final : public CLumivaretApp {
public:
    // The raw pointer is taken before the move hands the feature to AddFeature, so g_debugFeature
    // names the same object the app then holds.
    DebugGuiApp()
    {
        AddFeature(std::make_unique<EditorsFeature>());
        // The project windows' parent is found when asked: the app's top window, or null while no
        // app exists.
        AddFeature(std::make_unique<ProjectsFeature>(
            std::make_unique<WxProjectWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; })));
        auto debug = std::make_unique<DebugFeature>();
        g_debugFeature = debug.get();
        AddFeature(std::move(debug));
    }
};

// wxGetApp() returns DebugGuiApp&; the app is implemented without a main, since the main below
// runs the tests.
wxDECLARE_APP(DebugGuiApp);
wxIMPLEMENT_APP_NO_MAIN(DebugGuiApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

// Lines 6 ("var total = 0"), 7 (the for loop) and 8 (its body).
constexpr const char* kSource = "var greeting = \"Hello\"\n"
                                "var presses = 255\n"
                                "\n"
                                "function sumTo(n)\n"
                                "    var words = array(\"x\" = 1, \"hi\")\n"
                                "    var total = 0\n"
                                "    for (var i = 1; i <= n; i++)\n"
                                "        total = total + i\n"
                                "    end\n"
                                "    return total\n"
                                "end\n";

class DebugGuiTest : public guitest::IdeWindowFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PrepareIdeFolders();
    }
    void TearDown() override
    {
        // The IDE is closed before the base teardown runs.
        CloseIde();
        ShellFixture::TearDown();
    }

    // Runs the UI until the debugger is paused at a line and the pause's
    // variables are listed (they follow the pause; a step clears them).
    static bool WaitForPause()
    {
        // The paused flag alone is not enough, because the variable rows arrive after it; the wait
        // also needs the frame. Returns false if both do not hold within 20 seconds.
        return RunEventsUntil([] {
            const CMainFrame* frame = wxGetApp().MainFrame();
            return g_debugFeature->Commands()->paused && frame
                   && frame->OutputPane()->VariablesList()->Model().RowCount() > 0;
        }, 20s);
    }

    // A function key through the application's key filter.
    static void PressKey(int code, bool shift, wxEventType type)
    {
        // The event goes straight to FilterEvent, so the key takes the application-wide filter
        // path and needs no focused window.
        wxKeyEvent key(type);
        key.m_keyCode = code;
        key.SetShiftDown(shift);
        wxGetApp().FilterEvent(key);
    }

    static bool HasPauseMark(CScintillaWnd* editor, int line)
    {
        return editor->MarkerGet(line - 1) & (1 << kPausedLineMarker);
    }

    supporttest::TemporaryFolder m_projects;
};

TEST_F(DebugGuiTest, BreakpointPauseStepAndStop)
{
    const std::filesystem::path project = m_projects.path() / "Greeting";
    // The example is copied whole so the project file and folders exist, then its script is
    // overwritten with kSource so the line numbers in kSource's comment hold.
    std::filesystem::copy(std::filesystem::path(LUMIVARET_DATA_DIR) / "Examples/基本语法/Greeting", project,
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path source = project / "Greeting/Greeting.t";
    supporttest::WriteBytes(source, kSource);
    // Set before OnInit so that startup opens the project from the command line.
    wxGetApp().SetCommandLineText(U16(project / "Greeting.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = WaitUntilIdeShown();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    ASSERT_TRUE(shell.Project().IsProjectOpen());
    ASSERT_NE(g_debugFeature, nullptr);
    DebugCommands& commands = *g_debugFeature->Commands();

    // A breakpoint on line 6 of the opened file.
    ASSERT_TRUE(shell.ActivateScriptView(U16(source)));
    EXPECT_TRUE(RunEventsUntil([] { return ActiveScriptView() != nullptr; }));
    EXPECT_TRUE(RunEventsUntilIdle());
    CLumivaretView* view = ActiveScriptView();
    ASSERT_NE(view, nullptr);
    // The caret is moved first because the toggle acts on the caret's line.
    shell.ScriptViews()->GoToLine(6);
    view->OnToggleBreakpoint();
    const std::vector<ScriptBreakpoint> breakpoints = shell.ScriptViews()->Breakpoints();
    ASSERT_EQ(breakpoints.size(), 1u);
    EXPECT_EQ(breakpoints[0].path, U16(source));
    EXPECT_EQ(breakpoints[0].line, 6);

    // What a start sets.
    DebugLaunch launch{SCRIVRUN_PATH, scriv::IdeDebugId(::getpid()), U16(project / "Greeting"), u"sumTo", {u"3"},
                       breakpoints};
    std::u16string error;
    // A null session means the start failed and the reason is in error.
    std::unique_ptr<DebugSession> run = DebugSession::Start(launch, commands.DeliverToUi(), error);
    ASSERT_TRUE(run) << Utf8(error);
    // Kept before the session is moved into BeginRun, to check after Shift+F5 that the process is
    // gone.
    const pid_t runner = run->ProcessId();
    commands.BeginRun(std::move(run));

    ASSERT_TRUE(WaitForPause());
    CScintillaWnd* editor = ActiveScriptView()->Editor();
    EXPECT_EQ(editor->LineFromPosition(editor->GetCurrentPos()), 5);
    EXPECT_TRUE(HasPauseMark(editor, 6));
    CKXListCtrl* output = frame->OutputPane()->OutputList();
    ASSERT_GE(output->RowCount(), 1u);
    // The newest output row is the pause message naming the line and the file.
    EXPECT_EQ(Utf8(output->RowText(output->RowCount() - 1)), "程序暂停在 6 行 \t文件:" + source.string());
    const VariableListModel& variables = frame->OutputPane()->VariablesList()->Model();
    ASSERT_EQ(variables.RowCount(), 4u);
    EXPECT_EQ(Utf8(variables.CopyRowText(0)), "greeting\t字符串\t\"Hello\"\t");
    EXPECT_EQ(Utf8(variables.CopyRowText(1)), "presses\t整型\t255\t");
    EXPECT_EQ(Utf8(variables.CopyRowText(2)), "n\t整型\t3\t");
    EXPECT_EQ(Utf8(variables.CopyRowText(3)), "words\t数组\twords[\"x\"]=1, words[\"0\"]=\"hi\"\t");
    EXPECT_EQ(Utf8(shell.GetVariableTipText("words")), "words[\"x\"]=1\nwords[\"0\"]=\"hi\"");
    EXPECT_TRUE(frame->OutputPane()->IsMenuCommandEnabled(CommandId::ID_VAR_HEX_DISPLAY));
    // The hex command toggles: the first run shows 255 as #ff in the tip, the second returns it to
    // decimal.
    ASSERT_TRUE(frame->OutputPane()->RunMenuCommand(CommandId::ID_VAR_HEX_DISPLAY));
    EXPECT_EQ(Utf8(shell.GetVariableTipText("presses")), "presses = #ff");
    ASSERT_TRUE(frame->OutputPane()->RunMenuCommand(CommandId::ID_VAR_HEX_DISPLAY));
    EXPECT_EQ(Utf8(shell.GetVariableTipText("presses")), "presses = 255");
    // With the variable set, the drawn screen is saved with ImageMagick's import to that path.
    if (const char* picture = std::getenv("LUMIVARET_DEBUG_SCREENSHOT")) {
        RunEventsUntilIdle(); // drawn
        std::system(("import -window root " + std::string(picture)).c_str());
    }

    // F8 twice: the for loop, then its body.
    for (int line : {7, 8}) {
        // The step is sent on key up and clears paused at once, before the runner reports the next
        // line.
        PressKey(WXK_F8, false, wxEVT_KEY_UP);
        EXPECT_FALSE(commands.paused);
        ASSERT_TRUE(WaitForPause()) << line;
        editor = ActiveScriptView()->Editor();
        EXPECT_EQ(editor->LineFromPosition(editor->GetCurrentPos()), line - 1);
        EXPECT_TRUE(HasPauseMark(editor, line));
        EXPECT_FALSE(HasPauseMark(editor, line - 1));
    }
    // The body's first pause follows i's assignment of 1.
    EXPECT_EQ(Utf8(shell.GetVariableTipText("i")), "i = 1");

    // Shift+F5 ends the runner.
    PressKey(WXK_F5, true, wxEVT_KEY_DOWN);
    // Shift+F5 is sent on key down and clears the run state, the variable list and the pause mark
    // before the next line runs.
    EXPECT_FALSE(commands.debuggeeRunning);
    EXPECT_FALSE(shell.Busy().load());
    EXPECT_EQ(variables.RowCount(), 0u);
    EXPECT_FALSE(HasPauseMark(editor, 8));
    // kill with signal 0 only probes; -1 means no such process.
    EXPECT_EQ(::kill(runner, 0), -1);
}

// The list window alone: its columns, and clicks inside and outside the
// cells.
TEST(VarListCtrlTest, ClickOutsideTheCellsChangesNothing)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "list", wxDefaultPosition, wxSize(900, 300));
    // The three columns here are name, type and value.
    auto* list = new CKXVarListCtrl(frame, 2);
    frame->Show();
    // Two rows of three cells each.
    list->Model().SetContent({{{u"a", u"int", u"1"}, {u"b", u"int", u"2"}}, {}});
    list->Refill();
    wxRect laidOut;
    // Waits until row 1 has a real, non-zero rectangle, since GetItemRect is meaningless before
    // layout.
    EXPECT_TRUE(RunEventsUntil([&] { return list->IsShownOnScreen() && list->GetItemRect(1, laidOut) && laidOut.height > 0; }));
    ASSERT_EQ(list->GetColumnCount(), 3);
    EXPECT_EQ(Utf8(FromWx(list->GetItemText(1, 2))), "2");

    wxWindow* rows = list->Rows();
    ASSERT_NE(rows, nullptr);
    wxRect second;
    ASSERT_TRUE(list->GetItemRect(1, second));
    // Row 1's vertical centre is converted from list coordinates to the rows window's; x is used
    // as given in the rows window. Down and up are processed at once, and then queued work is
    // drained.
    const auto click = [&](int x) {
        const wxPoint centre = rows->ScreenToClient(list->ClientToScreen(
            wxPoint(second.GetLeft(), second.GetTop() + second.GetHeight() / 2)));
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetEventObject(rows);
        down.SetPosition(wxPoint(x, centre.y));
        rows->GetEventHandler()->ProcessEvent(down);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetEventObject(rows);
        up.SetPosition(down.GetPosition());
        rows->GetEventHandler()->ProcessEvent(up);
        EXPECT_TRUE(RunEventsUntilIdle()); // what the click set off is done
    };
    click(700); // right of the three columns (80 + 80 + 360)
    EXPECT_FALSE(list->SelectedRow().has_value());
    click(100);
    // Selection may be set from a queued event, so the test waits for it.
    EXPECT_TRUE(RunEventsUntil([list] { return list->SelectedRow().has_value(); }));
    EXPECT_EQ(list->SelectedRow(), std::optional<std::size_t>(1));
    // Destroy is deferred; the idle run lets it finish.
    frame->Destroy();
    EXPECT_TRUE(RunEventsUntilIdle()); // destroyed
}

} // namespace

int main(int argc, char** argv)
{
    // Test setup and the wx event loop are left to RunGuiTests.
    return guitest::RunGuiTests(argc, argv);
}
