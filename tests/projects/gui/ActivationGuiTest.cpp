// Activating an editor in the running IDE on an Xvfb display: a view of a
// ".t" file shows that file in the properties pane, a web file only once a
// rename gave it that extension, and nothing changes while the pane is
// choosing a folder. A web file renamed in the project tree keeps its
// editor, which saves under the new name.

#include "projects/TreeTestDoubles.h"
#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"
#include "shell/ShellTestUtil.h"

#include "editors/feature/EditorsFeature.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"
#include "editors/scriptview/ScriptMessages.h"
#include "editors/web/WebCommands.h"
#include "editors/web/WebView.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/ui/WxProjectWindows.h"
#include "shell/api/CommandIds.h"

#include "shell/core/BackgroundThreads.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"

#include <wx/aui/tabmdi.h>

#include <chrono>
#include <filesystem>

using namespace std::chrono_literals;
using supporttest::ReadBytes;
using supporttest::U16;
using supporttest::Utf8;

namespace {

ProjectsFeature* g_projects = nullptr;
// The tables the project tree fills; with them the projects feature makes
// its tree and properties pane.
projectstest::TableSymbols g_symbols;

} // namespace

// The editors and the projects, as lumivaret/main.cpp wires them.
class ActivationGuiApp final : public CLumivaretApp {
public:
    ActivationGuiApp()
    {
        AddFeature(std::make_unique<EditorsFeature>());
        auto projects = std::make_unique<ProjectsFeature>(
            std::make_unique<WxProjectWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }));
        projects->SetCodeAssistance(&g_symbols, EditorLinks{});
        g_projects = projects.get();
        AddFeature(std::move(projects));
    }
};

wxDECLARE_APP(ActivationGuiApp);
wxIMPLEMENT_APP_NO_MAIN(ActivationGuiApp);

namespace {

using guitest::RunEventsUntil;

class ActivationGuiTest : public guitest::IdeWindowFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PrepareIdeFolders();
    }
    void TearDown() override
    {
        CloseIde();
        SetScriptMessageSink({});
        ShellFixture::TearDown();
    }

    static bool PaneShowsFile(const std::filesystem::path& path)
    {
        const ProjectProperties& pane = *g_projects->Properties();
        return pane.Shown() == ShownKind::SourceFile && pane.ShownPath() == U16(path) && !pane.Groups().empty() &&
               pane.Groups()[0].properties[0].value == U16(path.filename());
    }

    supporttest::TemporaryFolder m_projects;
    std::vector<std::string> m_messages; // the editors' messages, once a test collects them
};

TEST_F(ActivationGuiTest, AnActivatedScriptFileShowsInThePropertiesPane)
{
    const std::filesystem::path project = m_projects.path() / "Greeting";
    std::filesystem::copy(std::filesystem::path(LUMIVARET_DATA_DIR) / "Examples/基本语法/Greeting", project,
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path script = project / "Greeting/Greeting.t";
    const std::filesystem::path styles = project / "Greeting/Page.css";
    supporttest::WriteBytes(styles, "body { color: red; }\n");
    wxGetApp().SetCommandLineText(U16(project / "Greeting.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    ASSERT_TRUE(guitest::RunEventsUntilIdle());
    ShellHost& shell = wxGetApp().Shell();
    ASSERT_TRUE(shell.Project().IsProjectOpen());
    ProjectProperties& pane = *g_projects->Properties();

    ASSERT_TRUE(shell.ActivateScriptView(U16(script)));
    EXPECT_TRUE(RunEventsUntil([&] { return PaneShowsFile(script); }));

    // A web file under its own extension leaves the pane as it is.
    shell.OpenFileByType(U16(styles));
    ASSERT_TRUE(RunEventsUntil([] { return ActiveWebView() != nullptr; }));
    CWebView* web = ActiveWebView();
    ASSERT_TRUE(guitest::RunEventsUntilIdle());
    EXPECT_TRUE(PaneShowsFile(script));

    // Renamed to ".T", it is a script file to the pane when it is activated.
    const std::filesystem::path renamed = project / "Greeting/Page.T";
    std::filesystem::rename(styles, renamed);
    shell.RenameOpenDocument(U16(styles), U16(renamed));
    ASSERT_TRUE(shell.ActivateScriptView(U16(script)));
    ASSERT_TRUE(RunEventsUntil([&] { return ActiveScriptView() != nullptr; }));
    auto* webFrame = dynamic_cast<wxAuiMDIChildFrame*>(web->GetFrame());
    ASSERT_NE(webFrame, nullptr);
    webFrame->Activate();
    EXPECT_TRUE(RunEventsUntil([&] { return PaneShowsFile(renamed); }));

    // While the pane chooses a folder, activation leaves it alone.
    pane.browseInProgress = true;
    ASSERT_TRUE(shell.ActivateScriptView(U16(script)));
    ASSERT_TRUE(RunEventsUntil([&] { return ActiveScriptView() != nullptr; }));
    ASSERT_TRUE(guitest::RunEventsUntilIdle());
    EXPECT_TRUE(PaneShowsFile(renamed));
    pane.browseInProgress = false;
}

// Renaming a file of "资源" in the project tree while a web editor shows
// it: the editor follows the file, and its next save writes the renamed
// file instead of failing on the old name.
TEST_F(ActivationGuiTest, AResourceRenamedInTheTreeKeepsItsEditor)
{
    const std::filesystem::path project = m_projects.path() / "Greeting";
    std::filesystem::copy(std::filesystem::path(LUMIVARET_DATA_DIR) / "Examples/基本语法/Greeting", project,
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path resources = project / "Greeting/资源";
    std::filesystem::create_directories(resources);
    const std::filesystem::path page = resources / "page.html";
    const std::filesystem::path renamed = resources / "index.html";
    supporttest::WriteBytes(page, "<p>a</p>\n");
    SetScriptMessageSink([this](const std::string& text) { m_messages.push_back(text); });
    wxGetApp().SetCommandLineText(U16(project / "Greeting.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    ASSERT_TRUE(guitest::RunEventsUntilIdle());
    ShellHost& shell = wxGetApp().Shell();
    ASSERT_TRUE(shell.Project().IsProjectOpen());

    shell.OpenFileByType(U16(page));
    ASSERT_TRUE(RunEventsUntil([] { return ActiveWebView() != nullptr; }));
    CWebView* web = ActiveWebView();
    ASSERT_TRUE(guitest::RunEventsUntilIdle());

    ProjectTree& tree = *g_projects->Tree();
    ProjectTreeCommands& commands = *g_projects->TreeCommands();
    const TreeNodeId node = tree.Model().FindItemByText(tree.Model().FirstRoot(), u"page.html");
    ASSERT_NE(node, kNoNode);
    tree.OnContextMenu(node);
    ASSERT_EQ(commands.Run(ID_TREE_RENAME_RESOURCE), TreeCommandOutcome::StartLabelEdit);
    tree.OnBeginLabelEdit(node);
    ASSERT_TRUE(commands.OnEndLabelEdit(node, u"index.html"));
    ASSERT_TRUE(guitest::RunEventsUntilIdle());
    ASSERT_TRUE(std::filesystem::exists(renamed));
    EXPECT_EQ(web->Editor()->GetFilePath(), renamed.string());

    web->Editor()->DocumentEnd();
    web->Editor()->AddText("<p>b</p>\n");
    ASSERT_TRUE(RunEventsUntil([web] { return web->GetDocument()->IsModified(); }));
    EXPECT_TRUE(shell.Commands().Run(CommandId::ID_FILE_SAVE));
    EXPECT_TRUE(RunEventsUntil([web] { return !web->GetDocument()->IsModified(); }));
    EXPECT_EQ(ReadBytes(renamed), "<p>a</p>\n<p>b</p>\n");
    EXPECT_FALSE(std::filesystem::exists(page));
    EXPECT_TRUE(m_messages.empty()) << (m_messages.empty() ? "" : m_messages[0]);
}

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
