// The projects feature inside the shell: what it registers, the commands it
// takes over, the event it publishes, and the refusal of every route while
// a job runs.

#include "projects/ProjectsTestUtil.h"

#include "projects/feature/ProjectsFeature.h"
#include "projects/newfile/NewSourceFile.h"
#include "projects/wizard/NewProjectWizard.h"

#include "editors/feature/EditorsFeature.h"
#include "shell/FakeShell.h"
#include "shell/api/CommandIds.h"

using namespace projectstest;

namespace {

// Windows that answer from the test: the dialogs fill their presenter and
// press OK once.
class ScriptedWindows final : public IProjectWindows {
public:
    // Holds a reference to the fixture's prompts. The fixture declares the prompts before the
    // feature that owns this object, so the prompts are destroyed after it.
    explicit ScriptedWindows(ScriptedPrompts& prompts) : m_prompts(prompts) {}
    IProjectPrompts& Prompts() override { return m_prompts; }
    // Counts every opening, even one with no filler set. Without a filler the dialog reads as
    // cancelled. Otherwise the result is the wizard's own OnOK, so a create that fails also reads
    // as a cancelled dialog.
    bool ShowNewProjectDialog(NewProjectWizard& wizard) override
    {
        ++wizardShown;
        if (!fillWizard)
            return false;
        fillWizard(wizard);
        return wizard.OnOK();
    }
    // Whatever newFileName holds, empty included, is handed to the dialog before OK is pressed;
    // the dialog's OnOK decides the result.
    bool ShowNewFileDialog(NewSourceFile& dialog) override
    {
        dialog.fileName = newFileName;
        return dialog.OnOK();
    }
    // Keeps only the last prototype shown; ClearFunctionPrototype empties it, which the
    // last-editor test reads back.
    void ShowFunctionPrototype(std::u16string_view prototype) override { functionList = prototype; }
    void ClearFunctionPrototype() override { functionList.clear(); }

    // SetUp installs a default filler after registration; a test may replace it before running
    // ID_FILE_NEW.
    std::function<void(NewProjectWizard&)> fillWizard;
    // What the properties pane's function list shows.
    std::u16string functionList;
    std::u16string newFileName;
    // The busy test resets this to zero and expects it to stay there, proving the wizard never
    // opened.
    int wizardShown = 0;

private:
    ScriptedPrompts& m_prompts;
};

class ProjectsFeatureTest : public ::testing::Test {
protected:
    // The order matters here. The windows pointer is kept before ownership moves into the feature.
    // The globals are set before Register. The shell's own New and Open rows exist before
    // Register, so the feature has rows to take over.
    void SetUp() override
    {
        auto windows = std::make_unique<ScriptedWindows>(prompts);
        // Stays valid while the feature lives, because the feature owns the windows from the next
        // line on.
        m_windows = windows.get();
        feature = std::make_unique<ProjectsFeature>(std::move(windows));
        std::filesystem::create_directories(m_folder / "program");
        shell.globals.strAppDir = U16(m_folder / "program");
        shell.globals.strSettingsFile = U16(m_folder / "program/MainSettings.ini");
        shell.globals.AutoBackupRoot = U16(m_folder / "program/autobak/Lumivaret");
        // The shell's own rows, which the feature takes over.
        for (int id : {CommandId::ID_FILE_NEW, CommandId::ID_FILE_OPEN}) {
            CommandRow row;
            row.id = id;
            shell.commands.Add(std::move(row));
        }
        // The default filler set below names the project "demo" in the temporary folder, so a New
        // creates "<folder>/demo/demo.lmvproj".
        feature->Register(shell);
        m_windows->fillWizard = [this](NewProjectWizard& wizard) {
            wizard.name = u"demo";
            wizard.location = U16(m_folder.path());
        };
    }
    // Returns false only when the row is missing or has no handler. True says the handler ran, not
    // that it succeeded, so tests check the project's state separately.
    bool Run(int id)
    {
        const CommandRow* row = shell.commands.Find(id);
        if (!row || !row->run)
            return false;
        row->run(id);
        return true;
    }

    // Declared first, so it is destroyed last: the feature, the shell and the prompts all go
    // before the temporary folder is removed.
    supporttest::TemporaryFolder m_folder;
    ScriptedPrompts prompts;
    ScriptedWindows* m_windows = nullptr;
    shelltest::FakeShell shell;
    std::unique_ptr<ProjectsFeature> feature;
};

} // namespace

// Registration alone opens no project and leaves no entry file; both taken-over rows have a
// handler.
TEST_F(ProjectsFeatureTest, RegistersAsTheProjectProviderAndOwnsNewAndOpen)
{
    EXPECT_EQ(shell.projectProvider, feature.get());
    EXPECT_FALSE(shell.Project().IsProjectOpen());
    EXPECT_TRUE(shell.Project().EntryFilePath().empty());
    ASSERT_NE(shell.commands.Find(CommandId::ID_FILE_NEW), nullptr);
    EXPECT_TRUE(shell.commands.Find(CommandId::ID_FILE_NEW)->run);
    ASSERT_NE(shell.commands.Find(CommandId::ID_FILE_OPEN), nullptr);
    EXPECT_TRUE(shell.commands.Find(CommandId::ID_FILE_OPEN)->run);
}

TEST_F(ProjectsFeatureTest, NewProjectCommandCreatesAndOpensIt)
{
    std::vector<ShellEvent> events;
    // Subscribed before the command runs, so the single ProjectOpened publication is caught.
    shell.events.Subscribe(ShellEventKind::ProjectOpened, [&](const ShellEvent& event) { events.push_back(event); });
    ASSERT_TRUE(Run(CommandId::ID_FILE_NEW));

    // With name "demo" and the temporary folder as location, the project file is
    // "<folder>/demo/demo.lmvproj" and the entry file is "<folder>/demo/demo/demo.t".
    const std::u16string projectFile = U16(m_folder / "demo/demo.lmvproj");
    // googletest evaluates the streamed text only when the expectation fails, so front() is read
    // only when a message exists.
    EXPECT_TRUE(prompts.messages.empty()) << Utf8(prompts.messages.front());
    EXPECT_TRUE(shell.Project().IsProjectOpen());
    EXPECT_FALSE(shell.Project().IsModuleProject());
    EXPECT_EQ(shell.Project().ProjectName(), u"demo");
    EXPECT_EQ(shell.Project().ProjectFilePath(), projectFile);
    // The entry file and the keyword language, for the library's jumps.
    EXPECT_EQ(shell.Project().EntryFilePath(), U16(m_folder / "demo/demo/demo.t"));
    // Compared with the snapshot rather than a fixed value, so the test holds whichever keyword
    // language the wizard chose by default.
    EXPECT_EQ(shell.Project().UsesEnglishKeywords(), feature->Snapshot().KeywordLanguage == kEnglishKeywords);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].path, projectFile);
    ASSERT_FALSE(shell.openedDocuments.empty());
    EXPECT_EQ(shell.openedDocuments.back(),
              (std::pair{DocumentKind::Script, U16(m_folder / "demo/demo/demo.t")}));
    EXPECT_EQ(shell.recentFiles.back(), projectFile);
    EXPECT_EQ(shell.frameTitle, u"demo-Lumivaret1.12 (" + U16(m_folder / "demo") + u")");
    // At least one save-all precedes the switch.
    EXPECT_GE(shell.saveAllCalls, 1);
    ASSERT_FALSE(shell.closedDocumentKinds.empty());
    // The last kind closed is the one the settings name for the start page.
    EXPECT_EQ(shell.closedDocumentKinds.back(), shell.globals.Settings.startPageClose);
}

TEST_F(ProjectsFeatureTest, OpenCommandLoadsTheChosenFileAndRetitles)
{
    // A New first, so that a real project file exists for the open dialog to answer with.
    ASSERT_TRUE(Run(CommandId::ID_FILE_NEW));
    const std::u16string projectFile = shell.Project().ProjectFilePath();
    prompts.fileAnswer = projectFile;
    // Reset so that exactly the refresh caused by the Open is counted.
    shell.titleRefreshes = 0;
    ASSERT_TRUE(Run(CommandId::ID_FILE_OPEN));
    EXPECT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(shell.titleRefreshes, 1);
}

TEST_F(ProjectsFeatureTest, EditorsRebuildTheirKeywordsForAModuleProject)
{
    EditorsFeature editors;
    editors.Register(shell);
    feature->Register(shell); // the provider the editors ask is ours again
    m_windows->fillWizard = [this](NewProjectWizard& wizard) {
        wizard.name = u"mod";
        wizard.location = U16(m_folder.path());
        // Switches the wizard to a module project before its OK, so the opened project is a module
        // one.
        wizard.OnTypeChanged(kModuleProject);
    };
    ASSERT_TRUE(Run(CommandId::ID_FILE_NEW));
    EXPECT_TRUE(shell.Project().IsModuleProject());
    std::u16string keywords;
    // The keywords are joined with spaces and searched for "tllexport", which must appear once the
    // editors have rebuilt their list for the module project.
    for (const CompletionKeyword& entry : editors.Keywords().entries())
        keywords += entry.text + u" ";
    EXPECT_NE(keywords.find(u"tllexport"), std::u16string::npos);
}

TEST_F(ProjectsFeatureTest, EveryRouteRefusesWhileAJobRuns)
{
    ASSERT_TRUE(Run(CommandId::ID_FILE_NEW));
    // Captured by value, so it can be compared after the refused attempts.
    const ProjectState before = feature->Snapshot();
    shell.busy = true;
    prompts.messages.clear();
    m_windows->wizardShown = 0;
    // An answer is ready in case the open dialog were shown, so a refusal cannot pass merely
    // because the dialog returned nothing.
    prompts.fileAnswer = before.ProjectFile;

    // Return values are ignored: the rows exist and run. What counts is that each route shows the
    // busy message instead of proceeding.
    Run(CommandId::ID_FILE_NEW);
    Run(CommandId::ID_FILE_OPEN);
    EXPECT_FALSE(shell.Project().LoadProject(before.ProjectFile)); // recent list, command line, start page
    EXPECT_EQ(m_windows->wizardShown, 0);
    EXPECT_TRUE(prompts.fileRequests.empty());
    // Three attempts give exactly three identical busy messages, one each for New, Open and the
    // direct load.
    EXPECT_EQ(prompts.messages, std::vector<std::u16string>(3, std::u16string(kProjectSwitchBusyMessage)));
    EXPECT_EQ(feature->Snapshot().ProjectFile, before.ProjectFile);

    shell.busy = false;
    bool backupRunning = true;
    // With the shell no longer busy, a running backup alone still refuses the load; the callback
    // is asked again at each attempt, so flipping the flag lets the next load through.
    feature->SetBackupRunning([&] { return backupRunning; });
    EXPECT_FALSE(shell.Project().LoadProject(before.ProjectFile));
    backupRunning = false;
    EXPECT_TRUE(shell.Project().LoadProject(before.ProjectFile));
}

TEST_F(ProjectsFeatureTest, NewSourceFileGoesIntoTheFolderAndOpens)
{
    ASSERT_TRUE(Run(CommandId::ID_FILE_NEW));
    // The source folder of the freshly created "demo" project.
    const std::u16string sourceDir = feature->Snapshot().SourceDir;
    m_windows->newFileName = u"extra";
    ASSERT_TRUE(feature->NewSourceFileIn(sourceDir));
    // The dialog adds the ".t" ending: "extra" in sourceDir opens "<sourceDir>/extra.t" as a
    // script.
    EXPECT_EQ(shell.openedDocuments.back(), (std::pair{DocumentKind::Script, sourceDir + u"/extra.t"}));
}

TEST_F(ProjectsFeatureTest, WorkersReadASnapshotThatASwitchDoesNotChange)
{
    ASSERT_TRUE(Run(CommandId::ID_FILE_NEW));
    // Held by value, so the second New cannot change it; only a fresh Snapshot shows "other".
    const ProjectState snapshot = feature->Snapshot();
    m_windows->fillWizard = [this](NewProjectWizard& wizard) {
        wizard.name = u"other";
        wizard.location = U16(m_folder.path());
    };
    ASSERT_TRUE(Run(CommandId::ID_FILE_NEW));
    EXPECT_EQ(snapshot.ProjectName, u"demo");
    EXPECT_EQ(feature->Snapshot().ProjectName, u"other");
}

// Once the last editor has closed, the properties pane's function list no
// longer names the function its caret was in.
TEST_F(ProjectsFeatureTest, TheLastEditorClosingEmptiesTheFunctionList)
{
    // Forwarded straight to the windows' function list.
    feature->ShowFunctionPrototype(u"greet(name)");
    EXPECT_EQ(m_windows->functionList, u"greet(name)");
    // A different event kind leaves the list as it was; only LastEditorClosed empties it.
    shell.events.Publish({ShellEventKind::DocumentSaved, u"/p/a.t", true});
    EXPECT_EQ(m_windows->functionList, u"greet(name)");
    shell.events.Publish({ShellEventKind::LastEditorClosed, {}, false});
    EXPECT_EQ(m_windows->functionList, u"");
}

// An installed copy's example, whichever way it is opened, opens from the
// user's copy of it: the copy gets the build folders and a build path of its
// own (not the one the example's file brought along), the recent list names
// the copy, and nothing in the program folder changes.
TEST_F(ProjectsFeatureTest, EveryRouteOpensAnInstalledExampleFromTheUsersCopy)
{
    namespace fs = std::filesystem;
    const fs::path program = m_folder / "program";
    const fs::path example = program / "Examples/基本语法/问候";
    fs::create_directories(example.parent_path());
    fs::copy(fs::path(LUMIVARET_DATA_DIR) / "Examples/基本语法/问候", example, fs::copy_options::recursive);
    // The example as an earlier opening in place left it: its file leads
    // into the program folder.
    fs::create_directory(example / "生成");
    WriteBytes(example / "问候.lmvproj",
               "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\r\n<Project>\r\n<ProjInfo>\r\n"
               "<EnterFile>问候.t</EnterFile>\r\n<Language>0</Language>\r\n<ProjType>LMV</ProjType>\r\n<BuildPath>"
                   + (example / "生成").string() + "</BuildPath>\r\n</ProjInfo>\r\n</Project>\r\n");
    // The user's copy mirrors the example's path below the program folder, under "<data
    // dir>/Examples/...".
    shell.globals.strDataDir = U16(m_folder / "data/Lumivaret");
    const fs::path copy = m_folder / "data/Lumivaret/Examples/基本语法/问候";
    // Taken after the example is set up, so any later change of bytes, mode bits or link target
    // under the program folder shows as a mismatch.
    const auto installed = FolderState(program);

    const struct {
        const char* route;
        std::function<bool(const std::u16string&)> open;
    } routes[] = {
        {"打开项目 (ribbon, menu, project tree)",
         [this](const std::u16string& path) {
             prompts.fileAnswer = path;
             // Run being true only says the row ran, so an open project is also required for the
             // route to count as opened.
             return Run(CommandId::ID_FILE_OPEN) && shell.Project().IsProjectOpen();
         }},
        {"recent list, command line, file manager, start page",
         [this](const std::u16string& path) { return shell.Project().LoadProject(path); }},
    };
    for (const auto& route : routes) {
        // Each route starts with no user copy and an empty recent list, so each route makes its
        // own copy and the recent list names only that copy.
        fs::remove_all(m_folder / "data");
        shell.recentFiles.clear();
        ASSERT_TRUE(route.open(U16(example / "问候.lmvproj")))
            << route.route << ": " << (prompts.messages.empty() ? "" : Utf8(prompts.messages.front()));
        EXPECT_TRUE(prompts.messages.empty()) << route.route << ": " << Utf8(prompts.messages.front());
        EXPECT_EQ(Utf8(shell.Project().ProjectFilePath()), (copy / "问候.lmvproj").string()) << route.route;
        // The build folder is the copy's "生成", not the program-folder path written into the
        // example's file above.
        EXPECT_EQ(Utf8(shell.Project().OutputDir()), (copy / "生成").string()) << route.route;
        EXPECT_TRUE(fs::is_directory(copy / "编译")) << route.route;
        const std::string file = ReadBytes(copy / "问候.lmvproj");
        // The copy's own file was rewritten to carry the copy's build path.
        EXPECT_NE(file.find("<BuildPath>" + (copy / "生成").string() + "</BuildPath>"), std::string::npos)
            << route.route << ": " << file;
        EXPECT_EQ(shell.recentFiles, std::vector<std::u16string>{U16(copy / "问候.lmvproj")}) << route.route;
        EXPECT_EQ(FolderState(program), installed) << route.route;
    }

    // A build path the user gave the copy later stays.
    const fs::path chosen = m_folder / "chosen";
    fs::create_directory(chosen);
    // The data folder is not removed this time, so the copy from the last route, with this chosen
    // build path, is the one the next load reuses.
    shell.Project().SetOutputDir(U16(chosen), true);
    ASSERT_TRUE(shell.Project().LoadProject(U16(example / "问候.lmvproj")));
    EXPECT_EQ(Utf8(shell.Project().OutputDir()), chosen.string());

    // Any other project of the program folder is refused, and nothing is
    // written or closed.
    fs::create_directories(program / "Template/LMV/模板/模板");
    fs::copy_file(example / "问候.lmvproj", program / "Template/LMV/模板/模板.lmvproj");
    // Taken after the template is placed, so the refused load must leave even the new template
    // file untouched.
    const auto withTemplate = FolderState(program);
    const std::u16string before = shell.Project().ProjectFilePath();
    EXPECT_FALSE(shell.Project().LoadProject(U16(program / "Template/LMV/模板/模板.lmvproj")));
    // Exactly one message: the refusal naming the template's path; no other prompt precedes it.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(Utf8(prompts.messages[0]),
              "程序安装文件夹中的项目不能打开,以免改动程序的文件。请把项目文件夹复制到别处再打开："
                  + (program / "Template/LMV/模板/模板.lmvproj").string());
    EXPECT_EQ(shell.Project().ProjectFilePath(), before);
    EXPECT_EQ(FolderState(program), withTemplate);
}
