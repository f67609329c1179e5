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
#include "shell/ui/OutputPane.h"
#include "shell/ui/WxText.h"

#include <wx/aui/tabmdi.h>

#include <chrono>
#include <filesystem>
#include <functional>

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

// The editors showing a file (any spelling of its path counts).
std::vector<wxDocument*> DocumentsOfFile(const std::filesystem::path& file)
{
    std::vector<wxDocument*> found;
    for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector()) {
        if (!document->GetFilename().empty() &&
            std::filesystem::equivalent(document->GetFilename().utf8_string(), file))
            found.push_back(document);
    }
    return found;
}

// A path as the compiler and the searches write it into their rows: never
// with white space around it (a row's path must end in ".t").
std::u16string AsWritten(const std::u16string& path)
{
    const std::size_t first = path.find_first_not_of(u" \t");
    return path.substr(first, path.find_last_not_of(u" \t") - first + 1);
}

bool IsInFront(const wxDocument* document)
{
    return ActiveScriptView() && ActiveScriptView()->GetDocument() == document;
}

// Opening a file that an editor already shows, by every way the IDE opens a
// file and with its path spelled every way that names it, brings that
// editor's tab forward: never a second tab, whose save would undo the
// first one's.
TEST_F(ActivationGuiTest, AnOpenFileComesForwardByEveryRouteAndNeverOpensTwice)
{
    const std::filesystem::path project = m_projects.path() / "TextTools";
    std::filesystem::copy(std::filesystem::path(LUMIVARET_DATA_DIR) / "Examples/高级应用/TextTools", project,
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path sources = project / "TextTools";
    const std::filesystem::path file = sources / "TextTools.t";
    const std::filesystem::path other = sources / "Other.t";
    supporttest::WriteBytes(other, "function other()\nend\n");
    std::filesystem::create_directory_symlink(sources, m_projects.path() / "linked");
    wxGetApp().SetCommandLineText(U16(project / "TextTools.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    ASSERT_TRUE(guitest::RunEventsUntilIdle());
    ShellHost& shell = wxGetApp().Shell();
    ASSERT_TRUE(shell.Project().IsProjectOpen());
    ASSERT_EQ(DocumentsOfFile(file).size(), 1u) << "the project opens its entry file";
    wxDocument* const document = DocumentsOfFile(file).front();
    ASSERT_TRUE(shell.ActivateScriptView(U16(other)));
    CMainFrame* frame = wxGetApp().MainFrame();
    ProjectTree& tree = *g_projects->Tree();
    const TreeNodeId node = tree.Model().FindItemByText(tree.Model().FirstRoot(), u"TextTools.t");
    ASSERT_NE(node, kNoNode);

    using Route = std::function<void(const std::u16string& path)>;
    const std::pair<const char*, Route> routes[] = {
        {"the project tree's double click", [&](const std::u16string&) { tree.OnDoubleClick(node); }},
        {"the project tree's 打开",
         [&](const std::u16string&) {
             tree.OnContextMenu(node);
             g_projects->TreeCommands()->Run(ID_TREE_OPEN_FILE);
         }},
        {"an error row's double click",
         [&](const std::u16string& path) {
             COutputWnd& pane = *frame->OutputPane();
             pane.AddOutputLine(u">错误:" + AsWritten(path) + u" 行号:2 错误信息:x", true);
             pane.JumpFromRow(*pane.OutputList(), static_cast<std::size_t>(pane.OutputList()->GetItemCount() - 1));
         }},
        {"a find row's double click",
         [&](const std::u16string& path) {
             COutputWnd& pane = *frame->OutputPane();
             pane.AddFindRow({AsWritten(path), "text", 1, 0, 0});
             pane.JumpFromRow(*pane.FindList(), static_cast<std::size_t>(pane.FindList()->GetItemCount() - 1));
         }},
        {"a jump to a script view (go to definition, the find dialog)",
         [&](const std::u16string& path) { shell.ActivateScriptView(path); }},
        {"opening by type", [&](const std::u16string& path) { shell.OpenFileByType(path); }},
        {"opening in a view of its kind (a project's entry file, a new file)",
         [&](const std::u16string& path) { shell.OpenDocument(DocumentKind::Script, path); }},
        {"the document manager",
         [&](const std::u16string& path) { wxGetApp().DocManager()->CreateDocument(ToWx(path), wxDOC_SILENT); }},
    };
    const std::string folder = sources.string();
    const std::u16string spellings[] = {
        U16(file),
        U16(folder + "/./TextTools.t"),
        U16(folder + "//TextTools.t"),
        U16(m_projects.path() / "linked/TextTools.t"),
        u" " + U16(file) + u"\t",
    };
    const std::size_t tabs = wxGetApp().DocManager()->GetDocumentsVector().size();
    for (const auto& [name, open] : routes) {
        for (const std::u16string& path : spellings) {
            SCOPED_TRACE(std::string(name) + ": " + Utf8(path));
            ASSERT_TRUE(shell.ActivateScriptView(U16(other)));
            ASSERT_TRUE(RunEventsUntil([&] { return !IsInFront(document); }));
            open(path);
            EXPECT_TRUE(RunEventsUntil([&] { return IsInFront(document); }));
            ASSERT_TRUE(guitest::RunEventsUntilIdle());
            EXPECT_EQ(DocumentsOfFile(file), std::vector<wxDocument*>{document});
            EXPECT_EQ(wxGetApp().DocManager()->GetDocumentsVector().size(), tabs);
        }
    }

    // A second double click that arrives while the first one's tab is
    // being made (its document exists, its file is not read yet) finds
    // that document.
    wxGetApp().DocManager()->CloseDocument(document, true);
    ASSERT_TRUE(guitest::RunEventsUntilIdle());
    ASSERT_TRUE(DocumentsOfFile(file).empty());
    bool nested = false;
    const auto openAgain = [&](wxAuiNotebookEvent& event) {
        event.Skip();
        if (!nested && !DocumentsOfFile(file).empty()) {
            nested = true;
            tree.OnDoubleClick(node);
        }
    };
    frame->GetNotebook()->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, openAgain);
    tree.OnDoubleClick(node);
    frame->GetNotebook()->Unbind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, openAgain);
    ASSERT_TRUE(guitest::RunEventsUntilIdle());
    EXPECT_TRUE(nested);
    EXPECT_EQ(DocumentsOfFile(file).size(), 1u);
    EXPECT_EQ(wxGetApp().DocManager()->GetDocumentsVector().size(), tabs);
}

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
