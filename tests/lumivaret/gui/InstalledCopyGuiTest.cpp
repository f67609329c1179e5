// An installed copy as its user meets it, run by the install smoke test
// with LUMIVARET_INSTALLED_FOLDER naming the installed program folder: the
// IDE, with that folder as its own, offers the installed templates of both
// kinds in "创建项目", lists the installed examples on its start page, and
// "文件打包工具" starts the installed packaging tool.

#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"
#include "shell/ShellTestUtil.h"

#include "editors/feature/EditorsFeature.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/ui/NewProjectDialog.h"
#include "projects/ui/WxProjectWindows.h"
#include "shell/api/CommandIds.h"
#include "shell/core/StartPageBuilder.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartHtmlDia.h"
#include "shell/ui/WxText.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

using supporttest::U16;
using supporttest::Utf8;
namespace fs = std::filesystem;

class InstalledCopyApp final : public CLumivaretApp {
public:
    InstalledCopyApp()
    {
        AddFeature(std::make_unique<EditorsFeature>());
        AddFeature(std::make_unique<ProjectsFeature>(
            std::make_unique<WxProjectWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; })));
    }
};

wxDECLARE_APP(InstalledCopyApp);
wxIMPLEMENT_APP_NO_MAIN(InstalledCopyApp);

namespace {

using guitest::RunEventsUntil;

fs::path InstalledFolder()
{
    const char* folder = std::getenv("LUMIVARET_INSTALLED_FOLDER");
    return folder ? fs::path(folder) : fs::path();
}

// The names of the sub-folders of the folder, in name order; none when the
// folder is missing.
std::vector<std::string> FolderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (entry->is_directory())
            names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The names of the project files directly in the sub-folders of the folder,
// without ".lmvproj".
std::set<std::string> ProjectsIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const std::string& project : FolderNames(folder)) {
        std::error_code error;
        for (fs::directory_iterator file(folder / project, error), end; !error && file != end; file.increment(error))
            if (file->path().extension() == ".lmvproj")
                names.insert(file->path().stem().string());
    }
    return names;
}

class InstalledCopyGuiTest : public guitest::IdeWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(InstalledFolder().empty()) << "LUMIVARET_INSTALLED_FOLDER names no installed program folder";
        ShellFixture::SetUp();
        SetAppDir(U16(InstalledFolder()));
        setenv("XDG_DATA_HOME", m_dataFolder.path().c_str(), 1);
        g_bStopThreads = false;
        wxGetApp().SetCommandLineText(u"");
        ASSERT_TRUE(wxGetApp().OnInit());
        ASSERT_NE(WaitUntilIdeShown(), nullptr);
    }
    void TearDown() override
    {
        CloseIde();
        ShellFixture::TearDown();
    }
};

} // namespace

// Both lists of "创建项目" hold the empty template and every installed one.
TEST_F(InstalledCopyGuiTest, TheWizardOffersTheInstalledTemplatesOfBothKinds)
{
    std::vector<std::string> applications;
    std::vector<std::string> modules;
    bool answered = false;
    const auto choices = [](NewProjectDialog& dialog) {
        std::vector<std::string> texts;
        if (auto* list = dynamic_cast<wxChoice*>(dialog.FindWindow(newprojectids::kTemplate)))
            for (const wxString& text : list->GetStrings())
                texts.push_back(text.utf8_string());
        return texts;
    };
    // The dialog runs a modal loop of its own: it is read from a timer.
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<NewProjectDialog*>(window);
            if (!dialog || !dialog->IsModal() || !dialog->IsShownOnScreen())
                continue;
            poll.Stop();
            applications = choices(*dialog);
            auto* types = dynamic_cast<wxListCtrl*>(dialog->FindWindow(newprojectids::kTypeList));
            if (types) {
                types->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, newprojectids::kTypeList);
                selected.m_itemIndex = 1;
                selected.SetEventObject(types);
                types->GetEventHandler()->ProcessEvent(selected);
            }
            modules = choices(*dialog);
            answered = true;
            dialog->EndModal(wxID_CANCEL);
            return;
        }
    });
    poll.Start(20);
    ASSERT_TRUE(wxGetApp().Shell().Commands().Run(CommandId::ID_FILE_NEW));
    ASSERT_TRUE(RunEventsUntil([&] { return answered; })) << "\"创建项目\" did not open";

    std::vector<std::string> expectedApplications{"空模版"};
    for (const std::string& name : FolderNames(InstalledFolder() / "Template/LMV"))
        expectedApplications.push_back(name);
    std::vector<std::string> expectedModules{"空模版"};
    for (const std::string& name : FolderNames(InstalledFolder() / "Template/TLL"))
        expectedModules.push_back(name);
    EXPECT_GT(expectedApplications.size(), 1u) << "no application template is installed";
    EXPECT_GT(expectedModules.size(), 1u) << "no module template is installed";
    EXPECT_EQ(applications, expectedApplications);
    EXPECT_EQ(modules, expectedModules);
}

// Every category of the start page lists the installed examples of its
// folder, each link naming the installed project file.
TEST_F(InstalledCopyGuiTest, TheStartPageListsTheInstalledExamples)
{
    CStartHtmlDia* page = nullptr;
    ASSERT_TRUE(RunEventsUntil([&page] {
        page = dynamic_cast<CStartHtmlDia*>(wxWindow::FindWindowById(kStartPageWindowId));
        return page && page->IsPageReady();
    }, guitest::kWebPageLimit)) << "the start page did not load";

    for (const ExampleCategory& category : kExampleCategories) {
        const fs::path folder = InstalledFolder() / "Examples" / Utf8(category.folder);
        const std::string prefix = Utf8(category.linkPrefix);
        const std::string listed = page->RunPageScript(
            "Array.from(document.querySelectorAll('[id^=\"" + prefix + "\"]'))"
            ".map(function (link) { return link.textContent + '\\t' + link.getAttribute('class'); }).join('\\n')")
            .value_or("<no answer>");
        std::set<std::string> names;
        std::istringstream lines(listed);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t tab = line.find('\t');
            ASSERT_NE(tab, std::string::npos) << line;
            names.insert(line.substr(0, tab));
            EXPECT_EQ(line.substr(tab + 1).rfind((folder / "").string(), 0), 0u) << line;
        }
        EXPECT_FALSE(names.empty()) << Utf8(category.folder) << ": no example listed";
        EXPECT_EQ(names, ProjectsIn(folder)) << Utf8(category.folder);
    }
}

// "文件打包工具" starts the installed tool, which shows its dialog.
TEST_F(InstalledCopyGuiTest, ThePackagingToolButtonStartsTheInstalledTool)
{
    const fs::path tool = fs::weakly_canonical(InstalledFolder() / "Bundlewright");
    ASSERT_TRUE(wxGetApp().Shell().Commands().Run(CommandId::ID_BTN_PACKGEFILES));
    // The started program: a child of ours running the installed file.
    const auto startedTool = [&tool]() -> long {
        for (const auto& entry : fs::directory_iterator("/proc")) {
            long pid = 0;
            if (!wxString(entry.path().filename().string()).ToLong(&pid))
                continue;
            std::error_code error;
            if (fs::read_symlink(entry.path() / "exe", error) != tool)
                continue;
            std::ifstream status(entry.path() / "status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind("PPid:", 0) == 0 && std::stol(line.substr(5)) == static_cast<long>(getpid()))
                    return pid;
        }
        return 0;
    };
    long pid = 0;
    ASSERT_TRUE(RunEventsUntil([&] { return (pid = startedTool()) != 0; })) << "the installed tool did not start";
    // Its dialog comes on the display.
    EXPECT_TRUE(RunEventsUntil([pid] {
        wxArrayString windows;
        wxArrayString errors;
        return wxExecute(wxString::Format("xdotool search --onlyvisible --pid %ld", pid), windows, errors, wxEXEC_SYNC) == 0
               && !windows.empty();
    }, std::chrono::seconds(20))) << "no window of the packaging tool";
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    EXPECT_TRUE(RunEventsUntil([pid] { return ::kill(static_cast<pid_t>(pid), 0) != 0; }))
        << "the packaging tool did not end";
}

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
