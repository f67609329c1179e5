// The command table: rows, ranges, installing actions under kept guards,
// and the shell's rows covering every command the ribbon and its menus show.

#include "shell/api/CommandTable.h"
#include "shell/api/IShell.h"
#include "shell/core/ShellCommandRows.h"
#include "shell/core/ShellCommands.h"
#include "FakeShell.h"

#include <gtest/gtest.h>

#include <set>

using namespace CommandId;

namespace {

using shelltest::FakeShell;

// A command without a row (`StateOf` gives no value) counts as disabled, the same as a row whose
// state says disabled.
bool enabled(const CommandTable& table, int id)
{
    const auto state = table.StateOf(id);
    return state && state->enabled;
}

} // namespace

TEST(CommandTableTest, ARangeRowRunsForEachIdItCoversAndNoOther)
{
    CommandTable table;
    std::vector<int> ran;
    CommandRow recent;
    recent.id = 100;
    // A row with `lastId` covers every id from `id` to `lastId` inclusive, here 100 to 104. Its
    // run and enabled rules get the actual id that was asked for.
    recent.lastId = 104;
    recent.run = [&](int id) { ran.push_back(id); };
    recent.enabled = [](int id) { return id != 103; };
    table.Add(recent);

    EXPECT_TRUE(table.Run(100));
    EXPECT_TRUE(table.Run(104));
    EXPECT_FALSE(table.Run(103)); // disabled: nothing runs
    EXPECT_FALSE(table.Run(105));
    EXPECT_FALSE(table.Run(99));
    EXPECT_EQ(ran, (std::vector<int>{100, 104}));
    // 105 lies outside the range, so there is no state at all rather than a disabled one.
    EXPECT_FALSE(table.StateOf(105).has_value());
}

TEST(CommandTableTest, ARowWithNothingToRunIsDisabledAndAddingTheSameIdReplacesIt)
{
    CommandTable table;
    CommandRow row;
    row.id = 7;
    row.label = u"选项";
    table.Add(row);
    // A row without a run action reports disabled, and `Run` returns false without calling
    // anything.
    EXPECT_FALSE(enabled(table, 7));
    EXPECT_FALSE(table.Run(7));

    int runs = 0;
    row.run = [&](int) { ++runs; };
    // Adding a row whose id already exists replaces the old row rather than appending, so `Rows`
    // still holds one.
    table.Add(row);
    EXPECT_EQ(table.Rows().size(), 1u);
    EXPECT_TRUE(enabled(table, 7));
    EXPECT_TRUE(table.Run(7));
    EXPECT_EQ(runs, 1);
}

TEST(CommandTableTest, ACheckRuleGivesACheckMarkAndOnlyThen)
{
    CommandTable table;
    bool shown = true;
    CommandRow pane;
    pane.id = 1;
    pane.run = [&](int) { shown = !shown; };
    // Only a row with a checked rule reports `hasCheck`. The mark follows the rule's current
    // answer, so running the row, which flips `shown`, flips the mark on the next `StateOf`.
    pane.checked = [&](int) { return shown; };
    table.Add(pane);
    CommandRow plain;
    plain.id = 2;
    plain.run = [](int) {};
    table.Add(plain);

    EXPECT_TRUE(table.StateOf(1)->hasCheck);
    EXPECT_TRUE(table.StateOf(1)->checked);
    table.Run(1);
    EXPECT_FALSE(table.StateOf(1)->checked);
    EXPECT_FALSE(table.StateOf(2)->hasCheck);
}

// Every command a user can reach on the ribbon or in its menus has a row,
// so the frame's update handler decides its state, and a label to show.
TEST(ShellCommandRowsTest, EveryRibbonButtonAndMenuItemHasALabelledRowWithATip)
{
    FakeShell shell;
    AddShellCommandRows(shell);
    // The ids are gathered into a set, so a command shown both on the ribbon and in a menu is
    // checked once.
    std::set<int> ids;
    for (const RibbonCategorySpec& category : RibbonLayout())
        for (const RibbonPanelSpec& panel : category.panels)
            for (const RibbonButtonSpec& button : panel.buttons)
                ids.insert(button.id);
    for (const MenuItemSpec& item : ViewMoreMenu())
        ids.insert(item.id);
    for (const MenuItemSpec& item : KeyOnlyCommands())
        ids.insert(item.id);
    for (const int id : ids) {
        const CommandRow* row = shell.commands.Find(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_FALSE(row->label.empty()) << id;
        // Where `CommandLabel` knows the id, the row must carry exactly that label. Where it gives
        // nothing, the row's label is compared with itself and only the non-empty check above
        // applies.
        EXPECT_EQ(row->label, CommandLabel(id).empty() ? row->label : std::u16string(CommandLabel(id))) << id;
        // The tip must contain the label, and the key text too whenever the row has a key.
        EXPECT_NE(row->tip.find(row->label), std::u16string::npos) << id;
        if (!row->key.empty()) {
            EXPECT_NE(row->tip.find(row->key), std::u16string::npos) << id;
        }
        // Until an owner installs the action, the command stays disabled.
        EXPECT_FALSE(enabled(shell.commands, id)) << id;
    }
}

TEST(ShellCommandRowsTest, InstalledBuildCommandsKeepTheirGuards)
{
    FakeShell shell;
    AddShellCommandRows(shell);
    int builds = 0;
    // `Install` puts an action on a row that `AddShellCommandRows` already made and returns true.
    // The row's own enabled guard stays in place, as the checks below show.
    ASSERT_TRUE(shell.commands.Install(ID_KX_BUILD, [&](int) { ++builds; }));
    ASSERT_TRUE(shell.commands.Install(ID_BTN_TLLINFO, [](int) {}));
    ASSERT_TRUE(shell.commands.Install(ID_DEBUG_START, [](int) {}));

    EXPECT_FALSE(enabled(shell.commands, ID_KX_BUILD)); // no project is open
    EXPECT_FALSE(shell.commands.Run(ID_KX_BUILD));
    // `FakeShell` answers project questions from its own fields while no provider is set, so
    // flipping `projectOpen` changes the build command's guard at once.
    shell.projectOpen = true;
    EXPECT_TRUE(enabled(shell.commands, ID_KX_BUILD));
    // A busy shell disables the build command even with a project open.
    shell.busy = true;
    EXPECT_FALSE(enabled(shell.commands, ID_KX_BUILD));
    shell.busy = false;
    EXPECT_TRUE(shell.commands.Run(ID_KX_BUILD));
    EXPECT_EQ(builds, 1);

    EXPECT_FALSE(enabled(shell.commands, ID_BTN_TLLINFO)); // not a module project
    shell.moduleProject = true;
    EXPECT_TRUE(enabled(shell.commands, ID_BTN_TLLINFO));
    EXPECT_FALSE(enabled(shell.commands, ID_DEBUG_START)); // the debugger link is dormant
}

// The debug commands are greyed, yet their keys reach them; other keys
// still meet their command's guard.
TEST(ShellCommandRowsTest, DebugKeysRunTheirGreyedCommands)
{
    FakeShell shell;
    AddShellCommandRows(shell);
    std::vector<int> ran;
    for (int id : {ID_DEBUG_START, ID_DEBUG_STOP, ID_DEBUG_STEP_OVER, ID_DEBUG_STEP, ID_KX_BUILD})
        ASSERT_TRUE(shell.commands.Install(id, [&](int which) { ran.push_back(which); }));
    for (int id : {ID_DEBUG_START, ID_DEBUG_STOP, ID_DEBUG_STEP_OVER, ID_DEBUG_STEP}) {
        EXPECT_FALSE(enabled(shell.commands, id)) << id;
        EXPECT_FALSE(shell.commands.Run(id)) << id;
        // `RunFromKey` passes over the greyed state for these debug commands alone. The build
        // command below still meets its project guard through a key.
        EXPECT_TRUE(shell.commands.RunFromKey(id)) << id;
    }
    EXPECT_FALSE(shell.commands.RunFromKey(ID_KX_BUILD)); // no project is open
    EXPECT_FALSE(shell.commands.RunFromKey(ID_DEBUG_TOGGLE_BREAKPOINT)); // nothing installed
    EXPECT_EQ(ran, (std::vector<int>{ID_DEBUG_START, ID_DEBUG_STOP, ID_DEBUG_STEP_OVER, ID_DEBUG_STEP}));
}

TEST(ShellEventsTest, SubscribersOfAKindHearItInOrderUntilTheyUnsubscribe)
{
    ShellEvents events;
    std::vector<std::string> heard;
    const int first = events.Subscribe(ShellEventKind::ProjectOpened, [&](const ShellEvent& e) {
        heard.push_back("first " + std::string(e.path.begin(), e.path.end()));
    });
    events.Subscribe(ShellEventKind::ProjectOpened, [&](const ShellEvent&) { heard.push_back("second"); });
    events.Subscribe(ShellEventKind::BuildEnded, [&](const ShellEvent&) { heard.push_back("build"); });

    events.Publish({ShellEventKind::ProjectOpened, u"p"});
    // `Unsubscribe` takes the number `Subscribe` returned. The remaining subscriber of that kind
    // still hears, and the `BuildEnded` subscriber hears nothing, because no event of its kind was
    // published.
    events.Unsubscribe(first);
    events.Publish({ShellEventKind::ProjectOpened, u"q"});
    EXPECT_EQ(heard, (std::vector<std::string>{"first p", "second", "second"}));
}
