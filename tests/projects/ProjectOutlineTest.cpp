// The outline of a whole project: bounded by one budget of symbols (a file
// whose symbols do not fit is listed without them and named in a row), read
// on a worker whose outlines the UI thread takes in chunks (a new fill
// discards what the old one still hands over), and memory that cannot be
// had for a file's outline, tables or nodes is that file's row.

#include "ProjectsTestUtil.h"
#include "TreeTestDoubles.h"

#include "editors/catalog/ApiCatalog.h"
#include "projects/build/ProjectBuilder.h"
#include "projects/tree/OutlineBudget.h"
#include "projects/tree/ProjectTree.h"

#include <gtest/gtest.h>
#include <scrivcore/GlobalRunTime.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

using namespace projectstest;
using namespace std::chrono_literals;

namespace {

// A source of count functions (count symbols in its outline).
std::string Functions(int count, const std::string& prefix = "f")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "function " + prefix + std::to_string(i) + "(a)\n    return a\nend\n";
    return text;
}

// The UI thread's queue in these tests: what the worker posts waits here
// until the test runs it, on the test's thread.
class UiQueue {
public:
    void Post(std::function<void()> work)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_work.push_back(std::move(work));
        }
        m_posted.notify_all();
    }

    // Runs posted work until done() holds; false when the deadline came
    // first.
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds deadline = 60s)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!done()) {
            std::function<void()> work;
            {
                std::unique_lock<std::mutex> hold(m_lock);
                if (!m_posted.wait_until(hold, end, [this] { return !m_work.empty(); }))
                    return done();
                work = std::move(m_work.front());
                m_work.pop_front();
            }
            work();
        }
        return true;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_work;
};

enum class Route { OnThisThread, OnWorker };

const char* RouteName(Route route)
{
    return route == Route::OnWorker ? "on the worker" : "on the calling thread";
}

class ProjectOutlineTest : public ProjectFixture {
protected:
    // The engine and the catalogue as the IDE sets them up, for building a
    // module.
    static void SetUpTestSuite()
    {
        GlobalRunTime::initialize();
        ASSERT_TRUE(g_ApiCatalog.Load(U16(std::filesystem::path(LUMIVARET_DATA_DIR) / "api.json")));
    }

    // A project in its own folder named name: main.t is its entry file.
    void MakeProject(const std::string& name, const std::vector<std::pair<std::string, int>>& files)
    {
        for (const auto& [file, functions] : files)
            Write(name + "/" + name + "/" + file, Functions(functions));
        state = {};
        state.ProjectDir = U16(Folder() / name);
        state.ProjectName = U16(name);
        state.ProjectFile = Path(name + "/" + name + ".lmvproj");
        state.SourceDir = Path(name + "/" + name);
        state.EntryFileName = u"main.t";
        state.EntryFilePath = Path(name + "/" + name + "/main.t");
        state.ProjectType = kModuleProject;
        state.IsOpen = true;
    }

    std::u16string Source(const std::string& project, const std::string& file) const
    {
        return Path(project + "/" + project + "/" + file);
    }

    TreeNodeId Find(ProjectTree& tree, std::u16string_view text) const
    {
        return tree.Model().FindItemByText(tree.Model().FirstRoot(), text);
    }

    static std::size_t TableSymbolsOf(const TableSymbols& symbols, std::u16string_view path)
    {
        const FileSymbolInfo info = symbols.table.GetFileSymbols(path);
        return info.functions.size() + info.globals.size() + info.exports.size();
    }

    // Fills the tree by the route and waits for the outlines.
    void Fill(ProjectTree& tree, Route route)
    {
        tree.FillProjectTree();
        if (route == Route::OnWorker) {
            ASSERT_TRUE(ui.RunUntil([&] { return !tree.Outlining(); }));
        }
    }

    ProjectState state;
    UiQueue ui;
};

TEST(OutlineSymbolCount, CountsTheEntriesAsTheSymbolTablesReadThem)
{
    const struct {
        std::u16string_view text;
        std::size_t symbols;
    } cases[] = {
        {u"|####|", 0},
        {u"", 0},
        {u"|count:3|max:10|####|add(a, b):12|#api(x):20|", 4},
        {u"|####|f(a = \"x|y:1\"):3|", 1},
        {u"|####|f(a = \"x\\\"|y\"):3|g():4|", 2},
        {u"|open(path)|close()|", 2},
        {u" |open(path)| ", 1},
    };
    for (const auto& c : cases) {
        const std::string shown(c.text.begin(), c.text.end());
        EXPECT_EQ(CountOutlineSymbols(c.text), c.symbols) << shown;
    }
}

// Files are admitted in the order they are outlined (the entry file first,
// then the folder's order); a file whose symbols do not fit in what is
// left is listed without them, named in a row, and a later smaller file
// still gets its outline. Both routes of a fill keep the same budget.
TEST_F(ProjectOutlineTest, TheProjectsOutlineKeepsWithinItsBudget)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> files;
        std::size_t budget;
        std::vector<std::string> leftOut;
    };
    std::vector<std::pair<std::string, int>> manySmall{{"main.t", 1}};
    for (int i = 0; i < 60; ++i)
        manySmall.emplace_back("small" + std::to_string(i) + ".t", 1);
    const Case cases[] = {
        {"a few big files", {{"main.t", 1}, {"a.t", 40}, {"b.t", 40}, {"c.t", 40}}, 100, {"c.t"}},
        {"many small files", manySmall, 100, {}},
        {"one file over the budget alone", {{"main.t", 1}, {"huge.t", 150}, {"x.t", 5}}, 100, {"huge.t"}},
        {"the budget reached in the middle of a file", {{"main.t", 1}, {"a.t", 60}, {"b.t", 60}, {"c.t", 30}}, 100, {"b.t"}},
        {"the entry file first", {{"a.t", 60}, {"main.t", 60}}, 100, {"a.t"}},
    };
    int project = 0;
    for (Route route : {Route::OnThisThread, Route::OnWorker}) {
        for (const Case& c : cases) {
            const std::string name = "p" + std::to_string(project++);
            const std::string where = std::string(c.name) + ", " + RouteName(route);
            MakeProject(name, c.files);
            TableSymbols symbols;
            RecordingTreeHost host;
            ProjectTree tree([this] { return state; }, symbols, host);
            tree.SetOutlineBudget(c.budget);
            if (route == Route::OnWorker)
                tree.SetOutlineInBackground([this](std::function<void()> work) { ui.Post(std::move(work)); });
            Fill(tree, route);

            std::vector<std::u16string> expectedRows;
            std::size_t held = 0;
            for (const auto& [file, functions] : c.files) {
                const bool leftOut = std::find(c.leftOut.begin(), c.leftOut.end(), file) != c.leftOut.end();
                const TreeNodeId node = Find(tree, U16(file));
                ASSERT_NE(node, kNoNode) << where << ": " << file << " is listed";
                const std::size_t expected = leftOut ? 0 : static_cast<std::size_t>(functions);
                EXPECT_EQ(tree.Model().Children(node).size(), expected) << where << ": " << file;
                EXPECT_EQ(TableSymbolsOf(symbols, Source(name, file)), expected) << where << ": " << file;
                if (leftOut)
                    expectedRows.push_back(Source(name, file));
                held += expected;
            }
            std::sort(expectedRows.begin(), expectedRows.end());
            std::vector<std::u16string> rows = host.leftOut;
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(rows, expectedRows) << where;
            EXPECT_EQ(tree.Budget().Held(), held) << where;
            EXPECT_LE(tree.Budget().Held(), c.budget) << where;
        }
    }
}

// A module's exports are held by the same budget as the sources' symbols,
// on both routes: they show under the module's node when they fit, and the
// module is listed without them, named in a row, when they do not.
TEST_F(ProjectOutlineTest, AModulesExportsKeepWithinTheBudget)
{
    int project = 0;
    for (Route route : {Route::OnThisThread, Route::OnWorker}) {
        for (bool fits : {true, false}) {
            const std::string name = "t" + std::to_string(project++);
            const std::string where = std::string(RouteName(route)) + (fits ? ", fits" : ", does not fit");
            MakeProject(name, {{"main.t", 1}});
            const std::u16string module = Source(name, "TextTools.tll");
            const std::u16string examples = U16(std::filesystem::path(LUMIVARET_DATA_DIR) / "Examples/高级应用/TextTools/TextTools");
            std::array<char16_t, 1024> error{};
            ASSERT_TRUE(EngineBuildTools().compilerTll(examples.c_str(), u"", module.c_str(), error.data()))
                << supporttest::Utf8(std::u16string(error.data()));
            TableSymbols symbols;
            RecordingTreeHost host;
            ProjectTree tree([this] { return state; }, symbols, host);
            tree.SetOutlineBudget(fits ? 100 : 1);
            if (route == Route::OnWorker)
                tree.SetOutlineInBackground([this](std::function<void()> work) { ui.Post(std::move(work)); });
            Fill(tree, route);

            const TreeNodeId node = Find(tree, u"TextTools.tll");
            ASSERT_NE(node, kNoNode) << where;
            const std::size_t exports = tree.Model().Children(node).size();
            EXPECT_EQ(TableSymbolsOf(symbols, module), exports) << where;
            if (fits) {
                EXPECT_GT(exports, 0u) << where;
                EXPECT_TRUE(host.leftOut.empty()) << where;
                EXPECT_EQ(tree.Budget().Held(), 1 + exports) << where;
            } else {
                EXPECT_EQ(exports, 0u) << where;
                EXPECT_EQ(host.leftOut, std::vector<std::u16string>{module}) << where;
                EXPECT_EQ(tree.Budget().Held(), 1u) << where;
            }
        }
    }
}

// A save is outlined against the same budget: a file that grew beyond it
// loses its outline with a row, and gets it back once it fits again.
TEST_F(ProjectOutlineTest, ASavedFileIsOutlinedWithinTheBudget)
{
    MakeProject("demo", {{"main.t", 1}, {"a.t", 3}});
    TableSymbols symbols;
    RecordingTreeHost host;
    ProjectTree tree([this] { return state; }, symbols, host);
    tree.SetOutlineBudget(10);
    tree.FillProjectTree();
    const std::u16string a = Source("demo", "a.t");

    Write("demo/demo/a.t", Functions(20));
    tree.RefreshFileSymbols(a);
    EXPECT_EQ(host.leftOut, std::vector<std::u16string>{a});
    EXPECT_TRUE(tree.Model().Children(Find(tree, u"a.t")).empty());
    EXPECT_EQ(TableSymbolsOf(symbols, a), 0u);
    EXPECT_EQ(tree.Budget().Held(), 1u);

    Write("demo/demo/a.t", Functions(4, "g"));
    tree.RefreshFileSymbols(a);
    EXPECT_EQ(tree.Model().Children(Find(tree, u"a.t")).size(), 4u);
    EXPECT_EQ(TableSymbolsOf(symbols, a), 4u);
    EXPECT_EQ(tree.Budget().Held(), 5u);
}

// Another project opened while the worker still reads the first one: the
// first one's outlines, whether made before or after the switch, never
// reach the tree or the tables, and its remaining files are not read.
TEST_F(ProjectOutlineTest, AFillOfAnotherProjectDiscardsTheWorkOfTheFirst)
{
    MakeProject("alpha", {{"main.t", 1}, {"slow.t", 2}, {"zlater.t", 3}});
    const ProjectState alpha = state;
    MakeProject("beta", {{"main.t", 4}, {"b.t", 5}});
    const ProjectState beta = state;
    state = alpha;

    std::mutex lock;
    std::condition_variable changed;
    bool slowStarted = false;
    bool released = false;
    std::vector<std::u16string> outlined;
    const std::u16string slow = Source("alpha", "slow.t");
    // Holds the worker inside alpha's slow.t until the test lets it go.
    FileOutliner gated = [&](const OutlineJob& job, OutlineBudget& budget) {
        {
            std::unique_lock<std::mutex> hold(lock);
            outlined.push_back(job.path);
            if (job.path == slow) {
                slowStarted = true;
                changed.notify_all();
                changed.wait(hold, [&] { return released; });
            }
        }
        return OutlineProjectFile(job, budget);
    };

    TableSymbols symbols;
    RecordingTreeHost host;
    ProjectTree tree([this] { return state; }, symbols, host);
    tree.SetOutlineInBackground([this](std::function<void()> work) { ui.Post(std::move(work)); }, gated);
    tree.FillProjectTree();
    {
        std::unique_lock<std::mutex> hold(lock);
        ASSERT_TRUE(changed.wait_for(hold, 60s, [&] { return slowStarted; }));
    }
    EXPECT_TRUE(tree.Outlining());

    state = beta;
    tree.FillProjectTree();
    {
        std::lock_guard<std::mutex> hold(lock);
        released = true;
    }
    changed.notify_all();
    ASSERT_TRUE(ui.RunUntil([&] { return !tree.Outlining(); }));

    for (const FileSymbolInfo& record : symbols.table.CopyAllFileSymbols())
        EXPECT_EQ(record.path.find(U16(Folder() / "beta")), 0u) << supporttest::Utf8(record.path);
    EXPECT_EQ(TableSymbolsOf(symbols, Source("beta", "main.t")), 4u);
    EXPECT_EQ(TableSymbolsOf(symbols, Source("beta", "b.t")), 5u);
    EXPECT_EQ(tree.Model().Children(Find(tree, u"b.t")).size(), 5u);
    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(std::count(outlined.begin(), outlined.end(), Source("alpha", "zlater.t")), 0)
        << "alpha's files after the switch are not read";
}

// Memory that cannot be had for one file, wherever it fails (the outline
// on the worker, the symbol tables, the tree's nodes), is that file's
// row: the file is listed without its outline, holds nothing of the
// budget, and the other files are outlined.
TEST_F(ProjectOutlineTest, MemoryThatCannotBeHadIsTheFilesRow)
{
    enum class Seam { Outline, Tables, Nodes };
    const struct {
        const char* name;
        Seam seam;
    } cases[] = {{"the outline", Seam::Outline}, {"the symbol tables", Seam::Tables}, {"the tree's nodes", Seam::Nodes}};
    int project = 0;
    for (const auto& c : cases) {
        const std::string name = "m" + std::to_string(project++);
        MakeProject(name, {{"main.t", 1}, {"b.t", 2}, {"c.t", 3}});
        const std::u16string b = Source(name, "b.t");
        TableSymbols symbols;
        RecordingTreeHost host;
        ProjectTree tree([this] { return state; }, symbols, host);
        FileOutliner outliner = [&](const OutlineJob& job, OutlineBudget& budget) {
            if (c.seam == Seam::Outline && job.path == b)
                throw std::bad_alloc();
            return OutlineProjectFile(job, budget);
        };
        if (c.seam == Seam::Tables)
            symbols.outOfMemoryFor = b;
        if (c.seam == Seam::Nodes)
            symbols.outOfMemoryReadingFor = b;
        tree.SetOutlineInBackground([this](std::function<void()> work) { ui.Post(std::move(work)); }, outliner);
        ASSERT_NO_THROW(Fill(tree, Route::OnWorker)) << c.name;

        EXPECT_EQ(host.refused, std::vector<std::u16string>{b + u"|内存不足"}) << c.name;
        EXPECT_TRUE(tree.Model().Children(Find(tree, u"b.t")).empty()) << c.name;
        symbols.outOfMemoryReadingFor.clear();
        EXPECT_EQ(TableSymbolsOf(symbols, b), 0u) << c.name;
        EXPECT_EQ(tree.Model().Children(Find(tree, u"c.t")).size(), 3u) << c.name;
        EXPECT_EQ(tree.Budget().Held(), 4u) << c.name << ": main.t and c.t";
    }
}

} // namespace
