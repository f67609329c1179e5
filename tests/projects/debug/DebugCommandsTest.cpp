// The debug commands and the handlers of a run's messages, called
// directly against the fake shell.

#include "projects/debug/DebugCommands.h"
#include "projects/feature/ProjectTreeShellHost.h"
#include "projects/properties/ProjectProperties.h"

#include "shell/FakeShell.h"
#include "shell/api/CommandIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace CommandId;

namespace {

constexpr uint32_t kPaused = 0x464;
constexpr uint32_t kOutput = 0x468;
// Each field of the variable text is followed by S. For example, "n"+S+"整型"+S+"3"+S makes one row
// whose value is "3". Text that stops after the type, without its last S and value, changes
// nothing.
const std::u16string S = u"\u00A5\u00A6";

// Records only the view calls that pauses and steps make, as strings, so their order can be
// compared. The other overrides do nothing or return empty results.
class RecordingViews final : public IScriptViews {
public:
    void GoToLine(int line) override { calls.push_back("goto " + std::to_string(line)); }
    void GoToLineAndSelect(int, std::u16string_view) override {}
    void GoToLineAndSelectMatch(int, int32_t, int32_t, std::u16string_view) override {}
    void InsertAtCaret(std::u16string_view) override {}
    void GoToNavigationEntry(const NavigationEntry&) override {}
    DocumentsSaved SaveAllScriptViews() override { return {}; }
    std::vector<ScriptFunctionSymbol> FunctionsOf(std::u16string_view) override { return {}; }
    std::u16string DefaultInterfaceText(std::u16string_view) override { return {}; }
    std::optional<std::u16string> ConvertKeywords(std::u16string_view, KeywordDirection) override
    {
        return std::nullopt;
    }
    void MarkPausedLine(int line) override { calls.push_back("mark " + std::to_string(line)); }
    void ClearPausedLineMarks() override { calls.push_back("clear marks"); }

    std::vector<std::string> calls;
};

class DebugCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each guard says disabled. A command that still acts must get there through
        // keyIgnoresGuard, for key presses, or through the project tree host.
        for (int id : {ID_DEBUG_START, ID_DEBUG_STOP, ID_DEBUG_STEP_OVER, ID_DEBUG_STEP}) {
            CommandRow row;
            row.id = id;
            row.enabled = [](int) { return false; };
            row.keyIgnoresGuard = true;
            shell.commands.Add(std::move(row));
        }
        shell.SetScriptViews(&views);
        commands.Register();
    }

    // Nothing a command could have done.
    void ExpectUntouched()
    {
        // Covers each place a command could leave a trace: status bar, messages, message boxes,
        // output rows, views, variable clears and the busy flag.
        EXPECT_TRUE(shell.statusText.empty());
        EXPECT_TRUE(shell.messages.empty());
        EXPECT_TRUE(shell.bridge.messageBoxes.empty());
        EXPECT_TRUE(shell.outputRows.empty());
        EXPECT_TRUE(views.calls.empty());
        EXPECT_EQ(shell.variableClears, 0);
        EXPECT_FALSE(shell.busy.load());
    }

    shelltest::FakeShell shell;
    RecordingViews views;
    DebugCommands commands{shell};
};

TEST_F(DebugCommandsTest, KeysWithoutARunDoNothing)
{
    // True here only means the key reached a command. ExpectUntouched below shows that with no
    // run, nothing happened.
    for (int id : {ID_DEBUG_STOP, ID_DEBUG_STEP_OVER, ID_DEBUG_STEP})
        EXPECT_TRUE(shell.commands.RunFromKey(id)) << id;
    // Joined before the checks so nothing a command may have handed off is still running when they
    // look.
    commands.JoinWorker();
    ExpectUntouched();
    EXPECT_EQ(shell.saveAllCalls, 0);
}

// A file that could not be written, or a 取消: the run would use other text
// than the editors show, so it does not start.
TEST_F(DebugCommandsTest, AnIncompleteSaveStartsNoRun)
{
    // Without this, a start stops at the dormant status text (see
    // StartWithoutDebuggingSaysSoInTheStatusBar). With it, the start goes on to saving.
    commands.debugEnabled = true;
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "not written");
        shell.saveCancelled = cancelled;
        // The two incomplete saves: cancelled with no file listed, or not cancelled with one file
        // left unwritten. Either way busy stays clear, no pane is shown and the status is ready.
        shell.notSaved = cancelled ? std::vector<std::u16string>{} : std::vector<std::u16string>{u"/p/main.t"};
        commands.OnStartDebug();
        commands.JoinWorker();
        EXPECT_FALSE(shell.busy.load());
        EXPECT_TRUE(shell.shownPanes.empty());
        EXPECT_TRUE(shell.bridge.messageBoxes.empty());
        EXPECT_EQ(shell.statusText, u"就绪");
        EXPECT_EQ(shell.saveAllNotDone.back(), u"未运行");
    }
}

// F5 and the project tree's "调试" start no run; the status bar says so,
// and nothing else happens.
TEST_F(DebugCommandsTest, StartWithoutDebuggingSaysSoInTheStatusBar)
{
    ProjectProperties properties({}, {});
    ProjectTreeShellHost host(shell, properties, EditorLinks{}, {});
    // Both routes must end in the same dormant status. Neither may save or set busy, even though
    // every guard row says disabled.
    const std::vector<std::pair<const char*, std::function<void()>>> routes{
        {"F5", [this] { EXPECT_TRUE(shell.commands.RunFromKey(ID_DEBUG_START)); }},
        {"调试(&G)", [&host] { host.RunCommand(ID_DEBUG_START); }},
    };
    for (const auto& [route, click] : routes) {
        // Cleared on each pass so the second route cannot pass on the first route's text.
        shell.statusText.clear();
        click();
        commands.JoinWorker();
        EXPECT_EQ(shell.statusText, kDebugStartDormantText) << route;
        EXPECT_EQ(shell.statusTip, u"") << route;
        EXPECT_TRUE(shell.messages.empty()) << route;
        EXPECT_TRUE(shell.bridge.messageBoxes.empty()) << route;
        EXPECT_FALSE(shell.busy.load()) << route;
        EXPECT_EQ(shell.saveAllCalls, 0) << route;
    }
}

TEST_F(DebugCommandsTest, StartOnceEnabledHoldsTheBusyFlagAndSaysItIsNotThere)
{
    commands.debugEnabled = true;
    commands.OnStartDebug();
    commands.JoinWorker();
    // Busy is still set after JoinWorker: the start keeps it for the run rather than releasing it
    // when its work ends.
    EXPECT_TRUE(shell.busy.load());
    EXPECT_EQ(shell.saveAllCalls, 1);
    EXPECT_EQ(shell.shownPanes, std::vector<int>{ID_VIEW_OUTPUTWND});
    ASSERT_EQ(shell.bridge.messageBoxes.size(), 1u);
    EXPECT_EQ(shell.bridge.messageBoxes[0].text, u"调试功能待实现");
    EXPECT_EQ(shell.statusText, u"就绪");
    EXPECT_EQ(shell.statusTip, u"");

    // A second start while busy is refused.
    commands.OnStartDebug();
    // The refusal goes to the message list and leaves the status bar saying the run is going. The
    // save count stays 1 because a refused start saves nothing.
    EXPECT_EQ(shell.messages, std::vector<std::u16string>{u"正在调试中,先等待调试结束"});
    EXPECT_EQ(shell.statusText, u"运行...");
    EXPECT_EQ(shell.statusTip, u"开始运行项目");
    EXPECT_EQ(shell.saveAllCalls, 1);
}

TEST_F(DebugCommandsTest, PauseGoesToTheLineMarksItAndAddsItsRow)
{
    commands.Handle({kPaused, 12, u"/work/项目/main.t"});
    EXPECT_EQ(shell.frameRaises, 1);
    EXPECT_EQ(shell.activatedViews, std::vector<std::u16string>{u"/work/项目/main.t"});
    EXPECT_EQ(views.calls, (std::vector<std::string>{"goto 12", "mark 12"}));
    ASSERT_EQ(shell.outputRows.size(), 1u);
    EXPECT_EQ(shell.outputRows[0], u"程序暂停在 12 行 \t文件:/work/项目/main.t");
    EXPECT_TRUE(shell.markedRows.empty());
    EXPECT_TRUE(commands.paused);
}

// A file that cannot be opened moves no other view's caret or marks; the
// row still tells where the run stopped.
TEST_F(DebugCommandsTest, PauseInAFileWithoutAViewMovesNoOtherView)
{
    // Models a path with no view. Goto and mark are skipped, but the row and the paused state
    // still come.
    shell.activateSucceeds = false;
    commands.Handle({kPaused, 4, u"/gone/b.t"});
    EXPECT_TRUE(views.calls.empty());
    EXPECT_EQ(shell.outputRows, std::vector<std::u16string>{u"程序暂停在 4 行 \t文件:/gone/b.t"});
    EXPECT_TRUE(commands.paused);
}

TEST_F(DebugCommandsTest, SingleStepAndStepOverLeaveThePause)
{
    for (int key : {ID_DEBUG_STEP, ID_DEBUG_STEP_OVER}) {
        commands.Handle({kPaused, 3, u"/a.t"});
        views.calls.clear();
        // A variable row is added so the check below can show that leaving a pause empties the
        // list.
        shell.variables.rows.push_back({u"n", u"整型", u"1"});
        shell.commands.RunFromKey(key);
        EXPECT_FALSE(commands.paused);
        EXPECT_EQ(views.calls, std::vector<std::string>{"clear marks"}) << key;
        EXPECT_TRUE(shell.variables.rows.empty()) << key;
        EXPECT_EQ(shell.statusText, u"就绪");
        // A second press finds no pause.
        views.calls.clear();
        // Paused is already false, so a second press clears no marks again.
        shell.commands.RunFromKey(key);
        EXPECT_TRUE(views.calls.empty());
    }
}

TEST_F(DebugCommandsTest, StopEndsTheRunAndClearsItsState)
{
    // A run with no process behind it, enough to set busy and running so that stop has something
    // to end.
    commands.BeginRun(nullptr);
    EXPECT_TRUE(shell.busy.load());
    commands.Handle({kPaused, 3, u"/a.t"});
    shell.commands.RunFromKey(ID_DEBUG_STOP);
    EXPECT_FALSE(shell.busy.load());
    EXPECT_FALSE(commands.debuggeeRunning);
    EXPECT_FALSE(commands.paused);
    EXPECT_EQ(shell.variableClears, 1);
    EXPECT_EQ(shell.statusText, u"就绪");
}

// A message of a run that was stopped meanwhile (still queued for the UI
// thread) shows nothing.
TEST_F(DebugCommandsTest, MessagesOfAStoppedRunAreDropped)
{
    // A delivery belongs to the run begun after it was taken. Once that run is stopped, or a new
    // run begins, its messages are dropped. So shell.outputRows ends with just "while running" and
    // "new".
    const DebugSession::Delivery deliver = commands.DeliverToUi();
    commands.BeginRun(nullptr);
    deliver({kOutput, 0, u"while running"});
    EXPECT_EQ(shell.outputRows, std::vector<std::u16string>{u"while running"});
    shell.commands.RunFromKey(ID_DEBUG_STOP);
    deliver({kPaused, 3, u"/a.t"});
    deliver({kDebugVariablesKind, 0, u"n" + S + u"整型" + S + u"3" + S});
    EXPECT_EQ(shell.outputRows, std::vector<std::u16string>{u"while running"});
    EXPECT_FALSE(commands.paused);
    EXPECT_TRUE(shell.variables.rows.empty());
    // Nor does one of an earlier run's delivery once a new run has begun.
    const DebugSession::Delivery next = commands.DeliverToUi();
    commands.BeginRun(nullptr);
    deliver({kOutput, 0, u"old"});
    next({kOutput, 0, u"new"});
    EXPECT_EQ(shell.outputRows.back(), u"new");
    EXPECT_EQ(shell.outputRows.size(), 2u);
}

// Trimmed at both ends, then cut at each line feed (each rest trimmed).
TEST_F(DebugCommandsTest, RunnerTextBecomesRows)
{
    struct Case {
        std::u16string text;
        std::vector<std::u16string> rows;
    };
    // Worked case "  x \n\n  y  \n z": the outer trim drops the leading spaces, and the first row
    // ends at the line feed as "x ". The rest, trimmed, is "y  \n z", so the blank line vanishes
    // and "y  " keeps its trailing spaces. Then " z" gives "z". A carriage return stays, since the
    // text is cut only at line feeds.
    const Case cases[] = {
        {u"a\r\nb\n\n", {u"a\r", u"b"}},
        {u"", {u""}},
        {u" \t\n ", {u""}},
        {u"one", {u"one"}},
        {u"  x \n\n  y  \n z", {u"x ", u"y  ", u"z"}},
        {u"错误文件:/a.t,错误行号:3行\n", {u"错误文件:/a.t,错误行号:3行"}},
    };
    for (const Case& c : cases) {
        shell.outputRows.clear();
        commands.Handle({kOutput, 0, c.text});
        EXPECT_EQ(shell.outputRows, c.rows);
    }
    // Runner rows are never marked, not even the one naming an error file and line.
    EXPECT_TRUE(shell.markedRows.empty());
}

TEST_F(DebugCommandsTest, VariableTextFillsTheListAndABadOneChangesNothing)
{
    commands.Handle({kDebugVariablesKind, 0, u"n" + S + u"整型" + S + u"3" + S});
    ASSERT_EQ(shell.variables.rows.size(), 1u);
    EXPECT_EQ(shell.variables.rows[0].value, u"3");
    commands.Handle({kDebugVariablesKind, 0, u"n" + S + u"整型"});
    ASSERT_EQ(shell.variables.rows.size(), 1u);
    EXPECT_EQ(shell.variables.rows[0].name, u"n");
}

TEST_F(DebugCommandsTest, InvalidMessagesAreIgnored)
{
    commands.Handle({kPaused, 0, u"/a.t"});
    commands.Handle({kPaused, 3, u""});
    commands.Handle({0x465, 0, u"x"});
    commands.Handle({kOutput, 0, std::u16string(1, u'\xD800')});
    ExpectUntouched();
    EXPECT_FALSE(commands.paused);
}

// The project tree's "调试" item reaches the greyed start command as F5
// does; other tree items still meet their guards.
TEST_F(DebugCommandsTest, ProjectTreeDebugItemReachesTheStartCommand)
{
    ProjectProperties properties({}, {});
    ProjectTreeShellHost host(shell, properties, EditorLinks{}, {});
    // The tree item reaches the start even though its row's guard says disabled, just as the F5
    // key does.
    commands.debugEnabled = true;
    host.RunCommand(ID_DEBUG_START);
    commands.JoinWorker();
    ASSERT_EQ(shell.bridge.messageBoxes.size(), 1u);
    EXPECT_EQ(shell.bridge.messageBoxes[0].text, u"调试功能待实现");
}

TEST(DebugPauseRowTest, RowHoldsTheLineAndThePath)
{
    // The same row text that a pause adds, as checked in PauseGoesToTheLineMarksItAndAddsItsRow.
    EXPECT_EQ(FormatPauseRow(7, u"/p/x.t"), u"程序暂停在 7 行 \t文件:/p/x.t");
}

} // namespace
