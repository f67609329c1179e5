// An installed copy as its user meets it, run by the install smoke test
// with LUMIVARET_INSTALLED_FOLDER naming the installed program folder: the
// IDE, with that folder as its own, offers the installed templates of both
// kinds in "创建项目", lists the installed examples on its start page, opens
// a clicked example from the user's copy of it and builds there, leaving
// the installed folder as it was, and "文件打包工具" starts the installed
// packaging tool.

#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"
#include "shell/ShellTestUtil.h"

#include "editors/feature/EditorsFeature.h"
#include "packer/archive/ArchiveCommand.h"
#include "projects/feature/BuildFeature.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/ui/NewProjectDialog.h"
#include "projects/ui/WxProjectWindows.h"
#include "shell/api/CommandIds.h"
#include "shell/core/StartPageBuilder.h"
#include "shell/ui/FrameEvents.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartHtmlDia.h"
#include "shell/ui/WxText.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
        auto projects = std::make_unique<ProjectsFeature>(
            std::make_unique<WxProjectWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }));
        BuildTools tools = EngineBuildTools();
        tools.updateArchive = [](std::u16string_view archive, const std::vector<std::u16string>& items) {
            return Compress7z(BuildArchiveCommand(u"u", archive, items));
        };
        auto build = std::make_unique<BuildFeature>(*projects, std::move(tools));
        AddFeature(std::move(projects));
        AddFeature(std::move(build));
    }
};

wxDECLARE_APP(InstalledCopyApp);
wxIMPLEMENT_APP_NO_MAIN(InstalledCopyApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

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

// Every entry below the folder with its permission bits and its bytes (a
// link: its target): what must not change in an installed copy.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        struct stat status {};
        ::lstat(it->path().c_str(), &status);
        std::string state = std::to_string(status.st_mode);
        if (it->is_symlink()) {
            state += " -> " + fs::read_symlink(it->path()).string();
        } else if (it->is_regular_file()) {
            std::ifstream in(it->path(), std::ios::binary);
            state += " " + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        entries[fs::relative(it->path(), folder).string()] = state;
    }
    return entries;
}

// Clicks the link of the first category's example named name with the
// mouse, as the user does: opening the project closes the page, which must
// not happen inside a script call.
bool ClickBasicExample(CStartHtmlDia& page, const std::string& name)
{
    const std::string box = page.RunPageScript(
        "var links = Array.from(document.querySelectorAll('[id^=\"BasicCommand\"]'))"
        ".filter(function (link) { return link.textContent === '" + name + "'; });"
        "var r = links.length ? links[0].getBoundingClientRect() : null;"
        "r ? Math.round(r.left + r.width / 2) + ',' + Math.round(r.top + r.height / 2) : ''").value_or("");
    int x = 0;
    int y = 0;
    if (std::sscanf(box.c_str(), "%d,%d", &x, &y) != 2)
        return false;
    wxUIActionSimulator mouse;
    const wxPoint target = page.WebView()->ClientToScreen(wxPoint(x, y));
    mouse.MouseMove(target);
    RunEventsUntil([target] { return wxGetMousePosition() == target; });
    return mouse.MouseClick();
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
        wxGetApp().SetCommandLineText(CommandLine());
        ASSERT_TRUE(wxGetApp().OnInit());
        ASSERT_NE(WaitUntilIdeShown(), nullptr);
    }
    void TearDown() override
    {
        CloseIde();
        ShellFixture::TearDown();
    }
    // What the program is started with.
    virtual std::u16string CommandLine() const { return u""; }
    // The copy of the first category's example of that folder name.
    fs::path CopyOf(const std::string& folder) const { return m_dataFolder.path() / "Lumivaret/Examples/基本语法" / folder; }
};

// The program started with an installed example's project file, as a file
// manager, a desktop file association or a second start does.
class InstalledCopyCommandLineGuiTest : public InstalledCopyGuiTest {
protected:
    std::u16string CommandLine() const override { return U16(InstalledFolder() / "Examples/基本语法/问候/问候.lmvproj"); }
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

// A click on an example opens the user's copy of it in the data folder,
// made at the first click and reused at the next; its build folders and its
// package are made in the copy, and nothing in the installed folder changes
// (it may be writable here: the tests run as root, too).
TEST_F(InstalledCopyGuiTest, AnExampleOpensFromTheUsersCopyAndBuildsThere)
{
    const fs::path installed = InstalledFolder();
    const auto before = Snapshot(installed);
    const fs::path copy = m_dataFolder.path() / "Lumivaret/Examples/基本语法/问候";
    ShellHost& shell = wxGetApp().Shell();

    CStartHtmlDia* page = ReadyStartPage();
    ASSERT_NE(page, nullptr) << "the start page did not load";
    ASSERT_TRUE(ClickBasicExample(*page, "问候"));
    ASSERT_TRUE(RunEventsUntil([&shell] { return shell.Project().IsProjectOpen(); })) << "the example did not open";
    EXPECT_EQ(Utf8(shell.Project().ProjectFilePath()), (copy / "问候.lmvproj").string());
    EXPECT_EQ(Utf8(shell.Project().OutputDir()), (copy / "生成").string());
    EXPECT_TRUE(fs::is_directory(copy / "生成"));
    EXPECT_TRUE(fs::is_directory(copy / "编译"));

    bool ended = false;
    bool succeeded = false;
    shell.Events().Subscribe(ShellEventKind::BuildEnded, [&](const ShellEvent& event) {
        ended = true;
        succeeded = event.success;
    });
    ASSERT_TRUE(shell.Commands().Run(CommandId::ID_KX_BUILD));
    EXPECT_TRUE(RunEventsUntil([&ended] { return ended; }, std::chrono::seconds(60))) << "the build did not end";
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(fs::exists(copy / "生成/问候.lmv"));

    // The copy is reused as the user left it.
    const fs::path note = copy / "问候/笔记.txt";
    { std::ofstream(note) << "mine"; }
    ASSERT_TRUE(shell.Commands().Run(CommandId::ID_KX_OPENSTARTVIEW));
    page = ReadyStartPage();
    ASSERT_NE(page, nullptr) << "the start page did not load again";
    ASSERT_TRUE(ClickBasicExample(*page, "问候"));
    EXPECT_TRUE(RunEventsUntil([] { return !wxWindow::FindWindowById(kStartPageWindowId); }))
        << "the start page did not close after the example opened";
    EXPECT_EQ(Utf8(shell.Project().ProjectFilePath()), (copy / "问候.lmvproj").string());
    EXPECT_TRUE(fs::exists(note));

    EXPECT_EQ(Snapshot(installed), before) << "the installed folder changed";
}

// An installed example opened by the recent list or the frame's open
// message (the start page's, a second start's) opens from the user's copy
// too, and the recent list names the copy; the compile and the build work
// there, and nothing in the installed folder changes.
TEST_F(InstalledCopyGuiTest, EveryRouteOpensAnInstalledExampleFromTheUsersCopy)
{
    const fs::path installed = InstalledFolder();
    const auto before = Snapshot(installed);
    const std::u16string example = U16(installed / "Examples/基本语法/问候/问候.lmvproj");
    const std::string copy = (CopyOf("问候") / "问候.lmvproj").string();
    CLumivaretApp& app = wxGetApp();
    ShellHost& shell = app.Shell();

    const struct {
        const char* route;
        std::function<void()> open;
    } routes[] = {
        {"the recent list",
         [&] {
             app.AddToRecentFileList(example);
             app.OnOpenRecentFile(CommandId::ID_FILE_MRU_FIRST);
         }},
        {"the frame's open message", [&] { PostOpenProject(app.MainFrame(), example); }},
    };
    for (const auto& route : routes) {
        // Another project first, so that the opening is seen.
        const fs::path other = m_dataFolder.path() / "其他";
        fs::create_directories(other / "其他");
        { std::ofstream(other / "其他.lmvproj") << "<Project><ProjInfo><EnterFile>其他.t</EnterFile></ProjInfo></Project>"; }
        { std::ofstream(other / "其他/其他.t") << "功能 主()\n结束\n"; }
        ASSERT_TRUE(shell.Project().LoadProject(U16(other / "其他.lmvproj"))) << route.route;
        route.open();
        EXPECT_TRUE(RunEventsUntil([&] { return Utf8(shell.Project().ProjectFilePath()) == copy; }))
            << route.route << ": opened " << Utf8(shell.Project().ProjectFilePath());
        EXPECT_EQ(Utf8(app.GetRecentFileAt(0)), copy) << route.route;
        EXPECT_EQ(Snapshot(installed), before) << route.route << ": the installed folder changed";
    }

    for (const int command : {CommandId::ID_KX_COMPILE, CommandId::ID_KX_BUILD}) {
        bool ended = false;
        bool succeeded = false;
        const auto subscription = shell.Events().Subscribe(ShellEventKind::BuildEnded, [&](const ShellEvent& event) {
            ended = true;
            succeeded = event.success;
        });
        ASSERT_TRUE(shell.Commands().Run(command));
        EXPECT_TRUE(RunEventsUntil([&ended] { return ended; }, std::chrono::seconds(60))) << command << " did not end";
        EXPECT_TRUE(succeeded) << command;
        shell.Events().Unsubscribe(subscription);
    }
    EXPECT_TRUE(fs::exists(CopyOf("问候") / "生成/问候.lmv"));
    EXPECT_EQ(Snapshot(installed), before) << "the installed folder changed";
}

// Started with an installed example's project file, the program opens the
// user's copy of it.
TEST_F(InstalledCopyCommandLineGuiTest, TheCommandLineOpensAnInstalledExampleFromTheUsersCopy)
{
    const auto before = Snapshot(InstalledFolder());
    ShellHost& shell = wxGetApp().Shell();
    EXPECT_TRUE(RunEventsUntil([&shell] { return shell.Project().IsProjectOpen(); })) << "nothing opened";
    EXPECT_EQ(Utf8(shell.Project().ProjectFilePath()), (CopyOf("问候") / "问候.lmvproj").string());
    EXPECT_TRUE(fs::is_directory(CopyOf("问候") / "生成"));
    EXPECT_EQ(Snapshot(InstalledFolder()), before) << "the installed folder changed";
}

// Answers the program's message boxes at once, keeping their texts.
class MessageBoxAnswerer final : public wxModalDialogHook {
public:
    MessageBoxAnswerer() { Register(); }
    ~MessageBoxAnswerer() override { Unregister(); }
    std::vector<std::string> texts;

private:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
            texts.push_back(box->GetMessage().utf8_string());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// When the copy cannot be made (something else has its name), the click
// says so, the start page stays and nothing opens.
TEST_F(InstalledCopyGuiTest, AnExampleWhoseCopyCannotBeMadeSaysWhyAndOpensNothing)
{
    const fs::path place = m_dataFolder.path() / "Lumivaret/Examples/基本语法/问候";
    fs::create_directories(place.parent_path());
    { std::ofstream(place) << "not a folder"; }
    MessageBoxAnswerer boxes;
    // What the tests before left open, if anything, stays.
    const std::u16string openBefore = wxGetApp().Shell().Project().ProjectFilePath();
    CStartHtmlDia* page = ReadyStartPage();
    ASSERT_NE(page, nullptr) << "the start page did not load";
    ASSERT_TRUE(ClickBasicExample(*page, "问候"));
    ASSERT_TRUE(RunEventsUntil([&boxes] { return !boxes.texts.empty(); })) << "no message";
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"复制示例项目失败,请重试!目标文件夹：" + place.string()});
    EXPECT_TRUE(RunEventsUntilIdle());
    EXPECT_EQ(Utf8(wxGetApp().Shell().Project().ProjectFilePath()), Utf8(openBefore));
    EXPECT_NE(wxWindow::FindWindowById(kStartPageWindowId), nullptr);
    EXPECT_FALSE(fs::exists(InstalledFolder() / "Examples/基本语法/问候/生成"));
}

// A copy the user broke (its project file gone) is put aside with what the
// user left in it, the click says where it went and opens a fresh copy.
TEST_F(InstalledCopyGuiTest, AnExampleWhoseCopyWasBrokenOpensFreshAndKeepsTheOldOneAside)
{
    const fs::path copy = CopyOf("问候");
    CStartHtmlDia* page = ReadyStartPage();
    ASSERT_NE(page, nullptr) << "the start page did not load";
    ASSERT_TRUE(ClickBasicExample(*page, "问候"));
    ShellHost& shell = wxGetApp().Shell();
    ASSERT_TRUE(RunEventsUntil([&] { return Utf8(shell.Project().ProjectFilePath()) == (copy / "问候.lmvproj").string(); }))
        << "the example did not open";
    { std::ofstream(copy / "问候/笔记.txt") << "mine"; }
    fs::remove(copy / "问候.lmvproj");

    MessageBoxAnswerer boxes;
    ASSERT_TRUE(shell.Commands().Run(CommandId::ID_KX_OPENSTARTVIEW));
    page = ReadyStartPage();
    ASSERT_NE(page, nullptr) << "the start page did not load again";
    ASSERT_TRUE(ClickBasicExample(*page, "问候"));
    ASSERT_TRUE(RunEventsUntil([&boxes] { return !boxes.texts.empty(); })) << "no message";
    ASSERT_TRUE(RunEventsUntil([&shell] { return shell.Project().IsProjectOpen(); }));
    EXPECT_EQ(Utf8(shell.Project().ProjectFilePath()), (copy / "问候.lmvproj").string());
    EXPECT_TRUE(fs::exists(copy / "问候.lmvproj"));
    std::vector<std::string> asides;
    for (const auto& entry : fs::directory_iterator(copy.parent_path()))
        if (entry.path().filename().string().rfind("问候 (损坏 ", 0) == 0)
            asides.push_back(entry.path().string());
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_TRUE(fs::exists(fs::path(asides[0]) / "问候/笔记.txt"));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(asides[0]), std::string::npos) << boxes.texts[0];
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
