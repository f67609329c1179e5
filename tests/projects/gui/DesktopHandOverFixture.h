#pragma once

// The running IDE with the program's features, as lumivaret/main.cpp wires
// them, for tests of what it hands to the desktop's programs (folders,
// files, web addresses) on a desktop of the test program's own (see
// shell/gui/PrivateDesktop.h): the example project "Greeting" opened, and
// every command that shows a folder in the file manager.

#include "projects/TreeTestDoubles.h"
#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"
#include "shell/ShellTestUtil.h"

#include "editors/feature/EditorsFeature.h"
#include "projects/feature/BuildFeature.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/tree/ProjectTreeCommands.h"
#include "projects/ui/ProjectTreePane.h"
#include "projects/ui/WxProjectWindows.h"

#include "shell/api/CommandIds.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/WxText.h"

#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The project tree's symbols, so that the tree is made and its commands run.
inline projectstest::TableSymbols g_desktopHandOverSymbols;

class DesktopHandOverApp final : public CLumivaretApp {
public:
    DesktopHandOverApp()
    {
        AddFeature(std::make_unique<EditorsFeature>());
        auto projects = std::make_unique<ProjectsFeature>(
            std::make_unique<WxProjectWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }));
        projects->SetCodeAssistance(&g_desktopHandOverSymbols, EditorLinks{});
        auto build = std::make_unique<BuildFeature>(*projects, EngineBuildTools());
        AddFeature(std::move(projects));
        AddFeature(std::move(build));
    }
};

// Each test program implements it (wxIMPLEMENT_APP_NO_MAIN).
wxDECLARE_APP(DesktopHandOverApp);

namespace handovertest {

namespace fs = std::filesystem;

// Records the text of every message box and answers OK.
class MessageRecorder final : public wxModalDialogHook {
public:
    MessageRecorder() { Register(); }
    ~MessageRecorder() override { Unregister(); }
    std::vector<std::string> shown;

private:
    int Enter(wxDialog* dialog) override
    {
        auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!message)
            return wxID_NONE;
        shown.push_back(message->GetMessage().utf8_string());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// A command that shows a folder in the file manager, and the folder.
struct FolderCommand {
    const char* what;
    std::function<void()> run;
    fs::path folder;
};

class DesktopHandOverGuiTest : public guitest::IdeWindowFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PrepareIdeFolders();
    }
    void TearDown() override
    {
        CloseIde();
        g_App.strPlatformWebSite.clear();
        g_App.strPlatformForum.clear();
        g_App.strPlatformTutorials.clear();
        ShellFixture::TearDown();
    }
    // A copy of the example project `name` in the projects folder; its
    // folder.
    fs::path CopyExample(const std::string& name) const
    {
        const fs::path project = m_projects.path() / name;
        fs::copy(fs::path(LUMIVARET_DATA_DIR) / "Examples/基本语法" / name, project, fs::copy_options::recursive);
        return project;
    }
    // The IDE started with the file on its command line (none: an empty
    // path).
    CMainFrame* StartWith(const fs::path& file)
    {
        wxGetApp().SetCommandLineText(supporttest::U16(file));
        EXPECT_TRUE(wxGetApp().OnInit());
        return WaitUntilIdeShown();
    }
    // The example project "Greeting", with a resource folder, opened in
    // the IDE; its folder, or an empty path when it did not open.
    fs::path StartWithGreeting()
    {
        const fs::path project = CopyExample("Greeting");
        fs::create_directory(project / "Greeting" / "资源");
        if (!StartWith(project / "Greeting.lmvproj") || !wxGetApp().Shell().Project().IsProjectOpen())
            return {};
        return project;
    }
    static std::string StatusText(CMainFrame* frame)
    {
        return supporttest::Utf8(FromWx(frame->MainStatusBar()->ElementText(CommandId::ID_STATUS_TEXT)));
    }
    // "打开" of the build folder and the project tree's folder commands
    // on the open project "Greeting" in `project`.
    static std::vector<FolderCommand> FolderCommands(CMainFrame* frame, const fs::path& project)
    {
        wxWindow* view = frame->Pane(CommandId::ID_VIEW_PROJFILE)->FindWindow(treepaneids::kTree);
        auto* pane = dynamic_cast<ProjectTreePane*>(view ? view->GetParent() : nullptr);
        if (!pane) {
            ADD_FAILURE() << "no project tree pane";
            return {};
        }
        const fs::path sources = project / "Greeting";
        return {
            {"打开 (生成)",
             [frame] {
                 wxCommandEvent open(wxEVT_MENU, CommandId::ID_KX_OPENBUILD);
                 frame->ProcessWindowEvent(open);
             },
             project / "生成"},
            {"打开源文件目录", [pane] { pane->RunCommand(ID_TREE_OPEN_SOURCE_FOLDER); }, sources},
            {"打开资源目录", [pane] { pane->RunCommand(ID_TREE_OPEN_RESOURCE_FOLDER); }, sources / "资源"},
            {"打开模块所在目录", [pane] { pane->RunCommand(ID_TREE_OPEN_MODULE_FOLDER); }, sources},
        };
    }

    supporttest::TemporaryFolder m_projects;
};

} // namespace handovertest
