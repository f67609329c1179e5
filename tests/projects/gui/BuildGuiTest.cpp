// The build commands in the running IDE on an Xvfb display: an example
// project opened from the command line, "生成" pressed, the worker's rows
// reaching the output pane through the UI thread while the frame keeps
// handling events, the busy flag guarding the commands meanwhile, and the
// package on disk at the end.

#include "editors/gui/EditorIdeFixture.h"
#include "projects/TreeTestDoubles.h"
#include "shell/gui/GuiTestMain.h"
#include "shell/gui/IdeWindowFixture.h"
#include "shell/ShellTestUtil.h"
#include "support/PermissionChecks.h"

#include "editors/feature/EditorsFeature.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"
#include "editors/web/WebCommands.h"
#include "editors/web/WebView.h"
#include "packer/archive/ArchiveCommand.h"
#include "projects/feature/BuildFeature.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/tree/ProjectTree.h"
#include "projects/tree/ProjectTreeCommands.h"
#include "projects/ui/NewProjectDialog.h"
#include "projects/ui/ProjectTreePane.h"
#include "support/wx/ViewTree.h"
#include "projects/ui/WxProjectWindows.h"

#include "shell/api/CommandIds.h"
#include "shell/api/DocumentKinds.h"
#include "shell/api/FilesNotWritten.h"
#include "shell/core/BackgroundThreads.h"
#include "shell/ui/LumivaretApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/OutputPane.h"
#include "shell/ui/WindowsDialog.h"
#include "shell/ui/FrameEvents.h"
#include "shell/ui/WxText.h"

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

using namespace std::chrono_literals;
using supporttest::U16;
using supporttest::Utf8;

namespace {

BuildTools ProgramTools()
{
    BuildTools tools = EngineBuildTools();
    tools.updateArchive = [](std::u16string_view archive, const std::vector<std::u16string>& items) {
        return Compress7z(BuildArchiveCommand(u"u", archive, items));
    };
    return tools;
}

ProjectsFeature* g_projects = nullptr;
// The project tree's symbols, so that the tree is made and its commands run.
projectstest::TableSymbols g_symbols;

} // namespace

// The program's features, as lumivaret/main.cpp wires them.
class BuildGuiApp final : public CLumivaretApp {
public:
    BuildGuiApp()
    {
        AddFeature(std::make_unique<EditorsFeature>());
        auto projects = std::make_unique<ProjectsFeature>(
            std::make_unique<WxProjectWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }));
        projects->SetCodeAssistance(&g_symbols, EditorLinks{});
        g_projects = projects.get();
        auto build = std::make_unique<BuildFeature>(*projects, ProgramTools());
        AddFeature(std::move(projects));
        AddFeature(std::move(build));
    }
};

wxDECLARE_APP(BuildGuiApp);
wxIMPLEMENT_APP_NO_MAIN(BuildGuiApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

class BuildGuiTest : public guitest::IdeWindowFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PrepareIdeFolders();
    }
    void TearDown() override
    {
        CloseIde();
        ShellFixture::TearDown();
    }

    // A copy of the example project `name` in the projects folder; its
    // folder.
    std::filesystem::path CopyExample(const std::string& name) const
    {
        const std::filesystem::path project = m_projects.path() / name;
        std::filesystem::copy(std::filesystem::path(LUMIVARET_DATA_DIR) / "Examples/基本语法" / name, project,
                              std::filesystem::copy_options::recursive);
        return project;
    }

    supporttest::TemporaryFolder m_projects;
};

TEST_F(BuildGuiTest, BuildCommandPackagesTheOpenProjectOffTheUiThread)
{
    const std::filesystem::path project = CopyExample("问候");
    wxGetApp().SetCommandLineText(U16(project / "问候.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = WaitUntilIdeShown();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    ASSERT_TRUE(shell.Project().IsProjectOpen());

    std::vector<ShellEvent> events;
    for (ShellEventKind kind : {ShellEventKind::BuildStarted, ShellEventKind::BuildEnded})
        shell.Events().Subscribe(kind, [&](const ShellEvent& event) { events.push_back(event); });
    // Checked as the build starts (the worker may end before Run returns).
    bool busyAtStart = false;
    bool compileEnabledAtStart = true;
    shell.Events().Subscribe(ShellEventKind::BuildStarted, [&](const ShellEvent&) {
        busyAtStart = shell.Busy().load();
        compileEnabledAtStart = frame->IsCommandEnabled(CommandId::ID_KX_COMPILE);
    });
    ASSERT_TRUE(frame->IsCommandEnabled(CommandId::ID_KX_BUILD));
    ASSERT_TRUE(shell.Commands().Run(CommandId::ID_KX_BUILD));
    EXPECT_TRUE(busyAtStart);
    EXPECT_FALSE(compileEnabledAtStart);

    EXPECT_TRUE(RunEventsUntil([&events] { return events.size() == 2; }, 30s));
    EXPECT_TRUE(RunEventsUntilIdle()); // the rows the worker posted before are shown
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[1].success);
    EXPECT_FALSE(shell.Busy().load());
    EXPECT_TRUE(frame->IsCommandEnabled(CommandId::ID_KX_COMPILE));

    const std::filesystem::path package = project / "生成/问候.lmv";
    EXPECT_TRUE(std::filesystem::exists(package));
    ASSERT_NE(frame->OutputPane(), nullptr);
    std::vector<std::string> rows;
    for (const std::u16string& row : frame->OutputPane()->OutputList()->Rows())
        rows.push_back(Utf8(row));
    // Opening the project made its build folders, so the compile cleans first.
    EXPECT_EQ(rows, (std::vector<std::string>{">清理开始...", ">清理完毕", "========== 编译开始: 项目名称: 问候 ==========",
                                              ">项目编译成功:问候", ">开始生成...", ">开始打包附件...", ">打包源文件",
                                              ">打包资源文件", ">附件打包完成", ">" + package.string() + " 生成成功"}));
}

TEST_F(BuildGuiTest, CompileErrorIsARedRowThatOpensTheFile)
{
    const std::filesystem::path project = CopyExample("Greeting");
    supporttest::WriteBytes(project / "Greeting/Broken.t", "function f()\n    var = = 3\nend\n");
    wxGetApp().SetCommandLineText(U16(project / "Greeting.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = WaitUntilIdeShown();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    bool ended = false;
    bool succeeded = true;
    shell.Events().Subscribe(ShellEventKind::BuildEnded, [&](const ShellEvent& event) {
        ended = true;
        succeeded = event.success;
    });
    ASSERT_TRUE(shell.Commands().Run(CommandId::ID_KX_COMPILE));
    EXPECT_TRUE(RunEventsUntil([&ended] { return ended; }, 30s));
    EXPECT_TRUE(RunEventsUntilIdle()); // the rows the worker posted before are shown
    ASSERT_TRUE(ended);
    EXPECT_FALSE(succeeded);

    COutputWnd* output = frame->OutputPane();
    ASSERT_NE(output, nullptr);
    CKXListCtrl* list = output->OutputList();
    ASSERT_GE(list->RowCount(), 1u);
    const std::size_t last = list->RowCount() - 1;
    const std::string expected = ">错误:" + (project / "Greeting/Broken.t").string() + " 行号:2 ";
    EXPECT_EQ(Utf8(list->RowText(last)).rfind(expected, 0), 0u) << Utf8(list->RowText(last));
    EXPECT_EQ(list->RowColour(last), 0xCD3700u);
    EXPECT_EQ(list->RowColour(0), 0x008000u);
    output->JumpFromRow(*list, last);
    const auto opened = [&project] {
        for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector()) {
            if (Utf8(FromWx(document->GetFilename())) == (project / "Greeting/Broken.t").string())
                return true;
        }
        return false;
    };
    EXPECT_TRUE(RunEventsUntil(opened));
    EXPECT_TRUE(opened());
}

// One editor of each kind with a line typed into it: the entry script,
// and in the project's resource folder a page, a style sheet and a page
// script, as "资源/index.html" is opened from the project tree.
struct EditorKind {
    const char* name;
    std::filesystem::path file;
    std::string typed;
};

const EditorKind* const kNoKind = nullptr;

std::vector<EditorKind> EditorKinds(const std::filesystem::path& sources)
{
    return {{"script", sources / "Greeting.t", "\n// typed\n"},
            {"page", sources / "资源/index.html", "<p>typed</p>\n"},
            {"style sheet", sources / "资源/style.css", "/* typed */\n"},
            {"page script", sources / "资源/page.js", "// typed\n"}};
}

void WriteResourceFiles(const std::filesystem::path& sources)
{
    std::filesystem::create_directories(sources / "资源");
    supporttest::WriteBytes(sources / "资源/index.html", "<p>old</p>\n");
    supporttest::WriteBytes(sources / "资源/style.css", "p { color: red; }\n");
    supporttest::WriteBytes(sources / "资源/page.js", "var old = 1;\n");
}

wxDocument* OpenDocumentOf(const std::filesystem::path& file)
{
    for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector()) {
        if (Utf8(FromWx(document->GetFilename())) == file.string())
            return document;
    }
    return nullptr;
}

// The editing component of the document's view, script or web.
CScintillaWnd* EditorOf(wxDocument* document)
{
    wxView* view = document ? document->GetFirstView() : nullptr;
    if (auto* script = dynamic_cast<CLumivaretView*>(view))
        return script->Editor();
    if (auto* web = dynamic_cast<CWebView*>(view))
        return web->Editor();
    return nullptr;
}

// Opens the file in the editor of its kind, as a double click in the
// project tree does, and types the text at its end; its document, in
// front and modified.
wxDocument* TypeInto(const std::filesystem::path& file, const std::string& text)
{
    wxGetApp().Shell().OpenFileByType(U16(file));
    EXPECT_TRUE(RunEventsUntil([&file] {
        wxDocument* document = OpenDocumentOf(file);
        return document && wxGetApp().DocManager()->GetCurrentDocument() == document;
    }));
    wxDocument* document = OpenDocumentOf(file);
    CScintillaWnd* editor = EditorOf(document);
    if (!editor)
        return nullptr;
    editor->DocumentEnd();
    editor->AddText(text);
    EXPECT_TRUE(RunEventsUntil([document] { return document->IsModified(); }));
    return document;
}

// Answers every message box asked while it is registered, noting its
// text: with the answers in turn, the last one for every box after; any
// other dialog (the new-project dialog) is shown as it is.
class MessageAnswerer final : public wxModalDialogHook {
public:
    explicit MessageAnswerer(int answer) : MessageAnswerer(std::vector<int>{answer}) {}
    explicit MessageAnswerer(std::vector<int> answers) : m_answers(std::move(answers)) { Register(); }
    ~MessageAnswerer() override { Unregister(); }
    std::vector<std::string> asked;

private:
    int Enter(wxDialog* dialog) override
    {
        auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!message)
            return wxID_NONE;
        asked.push_back(message->GetMessage().utf8_string());
        return m_answers[std::min(asked.size(), m_answers.size()) - 1];
    }
    void Exit(wxDialog*) override {}

    std::vector<int> m_answers;
};

// "创建项目" → 确定 for a new project of the name in the folder: the dialog is
// filled in and confirmed from inside its modal loop; when it stays up
// (its 确定 stopped) it is cancelled.
void CreateProjectInTheDialog(const std::filesystem::path& folder, const std::string& name)
{
    bool confirmed = false;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<NewProjectDialog*>(window);
            if (!dialog || !dialog->IsModal() || !dialog->IsShownOnScreen())
                continue;
            poll.Stop();
            auto* nameField = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(newprojectids::kName));
            auto* locationField = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(newprojectids::kLocation));
            if (nameField && locationField) {
                nameField->ChangeValue(wxString::FromUTF8(name));
                locationField->ChangeValue(wxString::FromUTF8(folder.string()));
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(dialog);
                dialog->GetEventHandler()->ProcessEvent(ok);
            }
            if (dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
            confirmed = true;
            return;
        }
    });
    poll.Start(20);
    wxGetApp().Shell().Commands().Run(CommandId::ID_FILE_NEW);
    EXPECT_TRUE(confirmed) << "\"创建项目\" did not come up";
}

// Closes every editor, dropping what it holds (the test's own clean-up).
void CloseEveryEditorUnsaved()
{
    for (wxDocument* document : wxGetApp().DocManager()->GetDocumentsVector())
        document->Modify(false);
    EXPECT_TRUE(wxGetApp().Shell().CloseAllEditorDocuments());
    EXPECT_TRUE(RunEventsUntilIdle());
}

// What the user answers, or what happens to the save.
enum class Outcome {
    Yes,       // 是 (the text is written)
    No,        // 否
    Cancel,    // 取消
    FailedSave // 是, and the file cannot be written
};

const char* OutcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Yes: return "是";
    case Outcome::No: return "否";
    case Outcome::Cancel: return "取消";
    case Outcome::FailedSave: return "a failed save";
    }
    return "";
}

// Each way to another project (打开项目, the recent list, the start page,
// 创建项目 → 确定) with a line typed into an editor of each kind: every
// editor is saved first, so the typed line is on disk before the editors
// close. The save asks only about a file another program changed meanwhile
// ("… 已被其他程序修改，是否覆盖？"): 否 takes that program's text and the
// switch goes on, 取消 stops it. A save that fails stops it too. A stopped
// switch leaves the project open, the editor open with the typed text,
// still marked modified.
TEST_F(BuildGuiTest, EveryWayToAnotherProjectKeepsTheTextOfEveryKindOfEditor)
{
    namespace fs = std::filesystem;
    const supporttest::PermissionChecksForRoot checks;
    ASSERT_TRUE(checks.active()) << "could not make the file's modes hold";
    const fs::path project = CopyExample("Greeting");
    const fs::path other = CopyExample("问候");
    WriteResourceFiles(project / "Greeting");
    const fs::path projectFile = project / "Greeting.lmvproj";
    const fs::path otherFile = other / "问候.lmvproj";
    wxGetApp().SetCommandLineText(U16(projectFile));
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = WaitUntilIdeShown();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    const auto openProject = [&] { return Utf8(shell.Project().ProjectFilePath()); };

    int created = 0;
    std::string createdFile;
    struct Route {
        const char* name;
        std::function<void()> take;
    };
    const std::vector<Route> routes = {
        {"打开项目", [&] { shell.Project().LoadProject(U16(otherFile)); }},
        {"文件 → 最近使用的文档",
         [&] {
             wxGetApp().AddToRecentFileList(U16(otherFile));
             shell.Commands().Run(CommandId::ID_FILE_MRU_FIRST);
         }},
        {"an example or a recent project on the start page",
         [&] { wxPostEvent(frame, OpenProjectEvent({U16(otherFile)})); }},
        {"创建项目 → 确定",
         [&] {
             const std::string name = "新项目" + std::to_string(++created);
             createdFile = (m_projects.path() / name / (name + ".lmvproj")).string();
             CreateProjectInTheDialog(m_projects.path(), name);
         }},
    };
    const auto switched = [&](const Route& route) {
        return &route == &routes[3] ? openProject() == createdFile : openProject() == otherFile.string();
    };

    for (const EditorKind& kind : EditorKinds(project / "Greeting")) {
        const std::string onDisk = supporttest::ReadBytes(kind.file);
        for (const Route& route : routes) {
            for (const Outcome outcome : {Outcome::Yes, Outcome::No, Outcome::Cancel, Outcome::FailedSave}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + route.name + ", " + OutcomeName(outcome));
                if (openProject() != projectFile.string()) {
                    ASSERT_TRUE(shell.Project().LoadProject(U16(projectFile)));
                }
                wxDocument* document = TypeInto(kind.file, kind.typed);
                ASSERT_NE(document, nullptr);
                const std::string typed = EditorOf(document)->GetBytes();
                // Another program's line, which makes the save ask.
                const std::string theirs = onDisk + "\n";
                if (outcome == Outcome::No || outcome == Outcome::Cancel) {
                    editortest::AppendAsAnotherProgram(kind.file, "\n");
                    ASSERT_TRUE(RunEventsUntilIdle());
                }
                if (outcome == Outcome::FailedSave)
                    fs::permissions(kind.file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                std::vector<std::string> asked;
                {
                    MessageAnswerer answerer(outcome == Outcome::No       ? wxID_NO
                                             : outcome == Outcome::Cancel ? wxID_CANCEL
                                                                          : wxID_YES);
                    route.take();
                    EXPECT_TRUE(RunEventsUntilIdle());
                    asked = answerer.asked;
                }
                fs::permissions(kind.file, fs::perms::owner_write, fs::perm_options::add);
                const std::string changedQuestion = kind.file.string() + " 已被其他程序修改，是否覆盖？";
                switch (outcome) {
                case Outcome::Yes:
                    EXPECT_TRUE(asked.empty()) << asked.front();
                    EXPECT_EQ(supporttest::ReadBytes(kind.file), typed);
                    EXPECT_EQ(OpenDocumentOf(kind.file), nullptr) << "the editor stayed open";
                    EXPECT_TRUE(switched(route));
                    break;
                case Outcome::No:
                    EXPECT_EQ(asked, std::vector<std::string>{changedQuestion});
                    EXPECT_EQ(supporttest::ReadBytes(kind.file), theirs);
                    EXPECT_EQ(OpenDocumentOf(kind.file), nullptr) << "the editor stayed open";
                    EXPECT_TRUE(switched(route));
                    break;
                case Outcome::Cancel:
                case Outcome::FailedSave: {
                    if (outcome == Outcome::Cancel) {
                        EXPECT_EQ(asked, std::vector<std::string>{changedQuestion});
                    } else {
                        // One box names the file and says the switch was not made.
                        const std::string box = std::string("文件保存失败,") +
                                                (&route == &routes[3] ? "未创建项目" : "未切换项目") +
                                                "!文件路径：\n" + kind.file.string();
                        EXPECT_NE(std::find(asked.begin(), asked.end(), box), asked.end());
                    }
                    EXPECT_EQ(supporttest::ReadBytes(kind.file), outcome == Outcome::Cancel ? theirs : onDisk);
                    ASSERT_EQ(OpenDocumentOf(kind.file), document) << "the editor was closed";
                    EXPECT_EQ(EditorOf(document)->GetBytes(), typed);
                    EXPECT_TRUE(document->IsModified());
                    EXPECT_EQ(openProject(), projectFile.string());
                    break;
                }
                }
                // The next case starts from the file as it was, no editor open.
                CloseEveryEditorUnsaved();
                supporttest::WriteBytes(kind.file, onDisk);
            }
        }
    }
}

// Each way that closes an editor without a save of its own (关闭, the
// windows dialog's 关闭窗口, the shell's close of every editor, which a
// project switch uses, closing the IDE) asks about the typed text of an
// editor of every kind: "是否保存对 <file> 的修改?"; 是 writes it and the
// editor closes, 否 drops it and the editor closes, 取消 keeps the editor
// open with its text, and so does 是 when the save fails. (Closing the IDE
// is taken only where it stops.)
TEST_F(BuildGuiTest, EveryWayThatClosesAnEditorAsksAboutEveryKind)
{
    namespace fs = std::filesystem;
    const supporttest::PermissionChecksForRoot checks;
    ASSERT_TRUE(checks.active()) << "could not make the file's modes hold";
    const fs::path project = CopyExample("Greeting");
    WriteResourceFiles(project / "Greeting");
    wxGetApp().SetCommandLineText(U16(project / "Greeting.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = WaitUntilIdeShown();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();

    struct Route {
        const char* name;
        std::function<void()> take;
        bool endsTheIde;
    };
    const std::vector<Route> routes = {
        {"关闭", [&] { shell.Commands().Run(CommandId::ID_FILE_CLOSE); }, false},
        {"窗口 → 关闭窗口",
         [&] {
             // The document in front starts selected.
             wxGetApp().RunWindowsDialog([](CWindowsDlg& dialog) {
                 wxButton* button = dialog.Button(CWindowsDlg::ID_CLOSE_WINDOWS);
                 wxCommandEvent click(wxEVT_BUTTON, CWindowsDlg::ID_CLOSE_WINDOWS);
                 click.SetEventObject(button);
                 button->ProcessWindowEvent(click);
             });
         },
         false},
        {"closing every editor (IShell::CloseAllEditorDocuments)",
         [&] { shell.CloseAllEditorDocuments(); }, false},
        {"the tab's close button",
         [&] {
             // What the button sends for the tab in front.
             wxAuiNotebook* tabs = frame->GetNotebook();
             wxAuiNotebookEvent click(wxEVT_AUINOTEBOOK_PAGE_CLOSE, tabs->GetId());
             click.SetSelection(tabs->GetSelection());
             click.SetEventObject(tabs);
             tabs->GetEventHandler()->ProcessEvent(click);
         },
         false},
        {"closing the IDE", [&] { frame->Close(); }, true},
    };
    for (const EditorKind& kind : EditorKinds(project / "Greeting")) {
        const std::string onDisk = supporttest::ReadBytes(kind.file);
        const std::string question = "是否保存对 " + kind.file.filename().string() + " 的修改?";
        for (const Route& route : routes) {
            for (const Outcome outcome : {Outcome::Yes, Outcome::No, Outcome::Cancel, Outcome::FailedSave}) {
                if (route.endsTheIde && (outcome == Outcome::Yes || outcome == Outcome::No))
                    continue;
                SCOPED_TRACE(std::string(kind.name) + ", " + route.name + ", " + OutcomeName(outcome));
                wxDocument* document = TypeInto(kind.file, kind.typed);
                ASSERT_NE(document, nullptr);
                const std::string typed = EditorOf(document)->GetBytes();
                if (outcome == Outcome::FailedSave)
                    fs::permissions(kind.file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                std::vector<std::string> asked;
                {
                    MessageAnswerer answerer(outcome == Outcome::No       ? wxID_NO
                                             : outcome == Outcome::Cancel ? wxID_CANCEL
                                                                          : wxID_YES);
                    route.take();
                    EXPECT_TRUE(RunEventsUntilIdle());
                    asked = answerer.asked;
                }
                fs::permissions(kind.file, fs::perms::owner_write, fs::perm_options::add);
                ASSERT_FALSE(asked.empty()) << "nothing was asked";
                EXPECT_EQ(asked.front(), question);
                switch (outcome) {
                case Outcome::Yes:
                case Outcome::No:
                    EXPECT_EQ(supporttest::ReadBytes(kind.file), outcome == Outcome::Yes ? typed : onDisk);
                    EXPECT_EQ(OpenDocumentOf(kind.file), nullptr) << "the editor stayed open";
                    break;
                case Outcome::Cancel:
                case Outcome::FailedSave:
                    if (outcome == Outcome::FailedSave) {
                        EXPECT_NE(std::find(asked.begin(), asked.end(), "保存失败,请重试!"), asked.end());
                    }
                    EXPECT_EQ(supporttest::ReadBytes(kind.file), onDisk);
                    ASSERT_EQ(OpenDocumentOf(kind.file), document) << "the editor was closed";
                    EXPECT_EQ(EditorOf(document)->GetBytes(), typed);
                    EXPECT_TRUE(document->IsModified());
                    ASSERT_NE(wxGetApp().MainFrame(), nullptr);
                    break;
                }
                CloseEveryEditorUnsaved();
                supporttest::WriteBytes(kind.file, onDisk);
            }
        }
    }
}

// Each way that closes several editors at once (the windows dialog's
// 关闭窗口 with them all selected, the shell's close of every editor,
// closing the IDE) asks about all of them before the first closes: 是 for
// the first and 取消 for the second saves the first and keeps both open,
// the second with its typed text. The windows dialog used to close the
// first before asking about the second.
TEST_F(BuildGuiTest, EveryWayThatClosesSeveralEditorsKeepsThemAllOpenOnALaterCancel)
{
    namespace fs = std::filesystem;
    const fs::path project = CopyExample("Greeting");
    WriteResourceFiles(project / "Greeting");
    wxGetApp().SetCommandLineText(U16(project / "Greeting.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = WaitUntilIdeShown();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    CloseEveryEditorUnsaved();

    struct Route {
        const char* name;
        std::function<void()> take;
    };
    const std::vector<Route> routes = {
        {"窗口 → 关闭窗口 with every row selected",
         [] {
             wxGetApp().RunWindowsDialog([](CWindowsDlg& dialog) {
                 wxListBox* list = dialog.List();
                 for (unsigned row = 0; row < list->GetCount(); ++row)
                     list->SetSelection(static_cast<int>(row));
                 wxCommandEvent select(wxEVT_LISTBOX, list->GetId());
                 select.SetEventObject(list);
                 list->ProcessWindowEvent(select);
                 wxButton* button = dialog.Button(CWindowsDlg::ID_CLOSE_WINDOWS);
                 wxCommandEvent click(wxEVT_BUTTON, CWindowsDlg::ID_CLOSE_WINDOWS);
                 click.SetEventObject(button);
                 button->ProcessWindowEvent(click);
             });
         }},
        {"closing every editor (IShell::CloseAllEditorDocuments)", [&] { shell.CloseAllEditorDocuments(); }},
        {"closing the IDE", [&] { frame->Close(); }},
    };
    const std::vector<EditorKind> kinds = EditorKinds(project / "Greeting");
    for (const auto& [first, second] : {std::pair{kinds[0], kinds[1]}, std::pair{kinds[2], kinds[3]}}) {
        const std::string firstOnDisk = supporttest::ReadBytes(first.file);
        const std::string secondOnDisk = supporttest::ReadBytes(second.file);
        for (const Route& route : routes) {
            SCOPED_TRACE(std::string(first.name) + " and " + second.name + ", " + route.name);
            wxDocument* firstDocument = TypeInto(first.file, first.typed);
            wxDocument* secondDocument = TypeInto(second.file, second.typed);
            ASSERT_NE(firstDocument, nullptr);
            ASSERT_NE(secondDocument, nullptr);
            const std::string firstTyped = EditorOf(firstDocument)->GetBytes();
            const std::string secondTyped = EditorOf(secondDocument)->GetBytes();
            std::vector<std::string> asked;
            {
                MessageAnswerer answerer({wxID_YES, wxID_CANCEL});
                route.take();
                EXPECT_TRUE(RunEventsUntilIdle());
                asked = answerer.asked;
            }
            EXPECT_EQ(asked, (std::vector<std::string>{"是否保存对 " + first.file.filename().string() + " 的修改?",
                                                       "是否保存对 " + second.file.filename().string() + " 的修改?"}));
            EXPECT_EQ(supporttest::ReadBytes(first.file), firstTyped);
            EXPECT_EQ(supporttest::ReadBytes(second.file), secondOnDisk);
            ASSERT_NE(wxGetApp().MainFrame(), nullptr);
            EXPECT_EQ(OpenDocumentOf(first.file), firstDocument) << "the first editor was closed";
            ASSERT_EQ(OpenDocumentOf(second.file), secondDocument) << "the second editor was closed";
            EXPECT_EQ(EditorOf(secondDocument)->GetBytes(), secondTyped);
            EXPECT_TRUE(secondDocument->IsModified());
            CloseEveryEditorUnsaved();
            supporttest::WriteBytes(first.file, firstOnDisk);
        }
    }
}

// Every job that saves the editors first (编译, 生成, 英转中, 中转英) writes
// the typed text of an editor of every kind before it starts: what is
// compiled, packed or converted is what the editors show. A build checks
// the file on disk as its worker starts.
TEST_F(BuildGuiTest, EveryJobSavesEveryKindOfEditorFirst)
{
    namespace fs = std::filesystem;
    const fs::path project = CopyExample("Greeting");
    WriteResourceFiles(project / "Greeting");
    wxGetApp().SetCommandLineText(U16(project / "Greeting.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    ASSERT_NE(WaitUntilIdeShown(), nullptr);
    ShellHost& shell = wxGetApp().Shell();
    const fs::path entry = project / "Greeting/Greeting.t";

    const EditorKind* current = kNoKind;
    std::string onDiskAtStart;
    bool ended = false;
    bool succeeded = false;
    shell.Events().Subscribe(ShellEventKind::BuildStarted, [&](const ShellEvent&) {
        onDiskAtStart = current ? supporttest::ReadBytes(current->file) : std::string();
    });
    shell.Events().Subscribe(ShellEventKind::BuildEnded, [&](const ShellEvent& event) {
        ended = true;
        succeeded = event.success;
    });
    struct Job {
        const char* name;
        int command;
        bool builds;
    };
    const std::vector<Job> jobs = {{"编译", CommandId::ID_KX_COMPILE, true},
                                   {"生成", CommandId::ID_KX_BUILD, true},
                                   {"英转中", CommandId::ID_BTN_ENTOCH, false},
                                   {"中转英", CommandId::ID_BTN_CHTOEN, false}};
    for (const EditorKind& kind : EditorKinds(project / "Greeting")) {
        const std::string onDisk = supporttest::ReadBytes(kind.file);
        const std::string entryOnDisk = supporttest::ReadBytes(entry);
        for (const Job& job : jobs) {
            SCOPED_TRACE(std::string(kind.name) + ", " + job.name);
            current = &kind;
            onDiskAtStart.clear();
            ended = false;
            wxDocument* document = TypeInto(kind.file, kind.typed);
            ASSERT_NE(document, nullptr);
            const std::string typed = EditorOf(document)->GetBytes();
            // The conversions act on the script view in front.
            if (!job.builds) {
                ASSERT_TRUE(shell.ActivateScriptView(U16(entry)));
            }
            {
                MessageAnswerer answerer(wxID_OK);
                ASSERT_TRUE(shell.Commands().Run(job.command));
                if (job.builds) {
                    EXPECT_TRUE(RunEventsUntil([&ended] { return ended; }, 30s));
                }
                EXPECT_TRUE(RunEventsUntilIdle());
            }
            if (job.builds) {
                EXPECT_TRUE(succeeded);
                EXPECT_EQ(onDiskAtStart, typed);
            }
            // A conversion rewrites the script's keywords after the save
            // (here the project's compile is not wired in, so it stops
            // there with its message); the typed line is on disk either way.
            const std::string now = supporttest::ReadBytes(kind.file);
            EXPECT_NE(now.find(kind.typed), std::string::npos) << now;
            if (std::string(kind.name) != "script" || job.builds) {
                EXPECT_FALSE(document->IsModified());
            }
            CloseEveryEditorUnsaved();
            supporttest::WriteBytes(entry, entryOnDisk);
            supporttest::WriteBytes(kind.file, onDisk);
        }
    }
}

// A save that fails stops whatever asked for it. An editor of each kind
// (the entry script, a page, a style sheet, a page script) has a line
// typed and its file cannot be written (its modes deny it, as for a file
// another program made read-only), and each way of the IDE that saves
// before it goes on is taken, with 是 to every question: the save says it
// failed, the editor stays open with the typed line, the file is as it
// was, and what the route would have done is not done. A plain save
// afterwards, the file writable again, writes the typed line.
TEST_F(BuildGuiTest, AFailedSaveStopsEveryWayThatSavesFirst)
{
    namespace fs = std::filesystem;
    const supporttest::PermissionChecksForRoot checks;
    ASSERT_TRUE(checks.active()) << "could not make the file's modes hold";
    const fs::path project = CopyExample("Greeting");
    const fs::path other = CopyExample("问候");
    WriteResourceFiles(project / "Greeting");
    const fs::path projectFile = project / "Greeting.lmvproj";
    const fs::path otherFile = other / "问候.lmvproj";
    const fs::path entry = project / "Greeting/Greeting.t";
    wxGetApp().SetCommandLineText(U16(projectFile));
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = WaitUntilIdeShown();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    wxGetApp().AddToRecentFileList(U16(otherFile));
    int jobsStarted = 0;
    shell.Events().Subscribe(ShellEventKind::BuildStarted, [&](const ShellEvent&) { ++jobsStarted; });

    for (const EditorKind& kind : EditorKinds(project / "Greeting")) {
        SCOPED_TRACE(kind.name);
        const std::string onDisk = supporttest::ReadBytes(kind.file);
        wxDocument* document = TypeInto(kind.file, kind.typed);
        ASSERT_NE(document, nullptr);
        const std::string typed = EditorOf(document)->GetBytes();
        fs::permissions(kind.file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

        const auto openProject = [&] { return Utf8(shell.Project().ProjectFilePath()); };
        const auto recentHasOther = [&] {
            std::vector<std::u16string> files;
            wxGetApp().GetRecentFiles(files);
            return std::find(files.begin(), files.end(), U16(otherFile)) != files.end();
        };
        // A red row names the file and, as the box does, the step not done.
        const auto rowNamesFile = [&](std::u16string_view notDone) {
            return [&, notDone] {
                for (const std::u16string& row : frame->OutputPane()->OutputList()->Rows()) {
                    if (row == SaveFailedRow(notDone, U16(kind.file)))
                        return true;
                }
                return false;
            };
        };
        struct Route {
            const char* name;
            std::function<void()> take;
            std::function<bool()> notDone;
            bool onTheScriptView;     // the route acts on the script view in front
            std::string notDoneWords; // what its box says was not done; none for a close
        };
        const std::vector<Route> routes = {
            {"打开项目", [&] { shell.Project().LoadProject(U16(otherFile)); },
             [&] { return openProject() == projectFile.string(); }, false, "未切换项目"},
            {"文件 → 最近使用的文档", [&] { shell.Commands().Run(CommandId::ID_FILE_MRU_FIRST); },
             [&] { return openProject() == projectFile.string() && recentHasOther(); }, false, "未切换项目"},
            {"an example or a recent project on the start page",
             [&] { wxPostEvent(frame, OpenProjectEvent({U16(otherFile)})); },
             [&] { return openProject() == projectFile.string(); }, false, "未切换项目"},
            {"编译", [&] { shell.Commands().Run(CommandId::ID_KX_COMPILE); },
             [&, named = rowNamesFile(u"未编译")] { return jobsStarted == 0 && named(); }, false, "未编译"},
            {"生成", [&] { shell.Commands().Run(CommandId::ID_KX_BUILD); },
             [&, named = rowNamesFile(u"未生成")] { return jobsStarted == 0 && named(); }, false, "未生成"},
            {"英转中", [&] { shell.Commands().Run(CommandId::ID_BTN_ENTOCH); }, [] { return true; }, true, "未转换"},
            {"中转英", [&] { shell.Commands().Run(CommandId::ID_BTN_CHTOEN); }, [] { return true; }, true, "未转换"},
            {"关闭", [&] { shell.Commands().Run(CommandId::ID_FILE_CLOSE); }, [] { return true; }, false, ""},
            {"closing the IDE", [&] { frame->Close(); }, [] { return wxGetApp().MainFrame() != nullptr; }, false, ""},
        };
        for (const Route& route : routes) {
            SCOPED_TRACE(route.name);
            frame->OutputPane()->ClearOutput();
            if (route.onTheScriptView) {
                ASSERT_TRUE(shell.ActivateScriptView(U16(entry)));
            } else {
                wxGetApp().OpenFileByType(U16(kind.file));
            }
            ASSERT_TRUE(RunEventsUntilIdle());
            {
                editortest::QuestionAnswerer answerer(wxID_YES);
                route.take();
                EXPECT_TRUE(RunEventsUntilIdle());
                std::vector<std::string> boxes;
                for (const auto& question : answerer.asked)
                    boxes.push_back(question.text);
                // A close asks about the one file and says its save failed;
                // a way that saves every editor first names the file in one
                // box that says what was not done.
                const std::string box = route.notDoneWords.empty()
                                            ? std::string("保存失败,请重试!")
                                            : "文件保存失败," + route.notDoneWords + "!文件路径：\n" + kind.file.string();
                EXPECT_NE(std::find(boxes.begin(), boxes.end(), box), boxes.end());
            }
            const auto& open = wxGetApp().DocManager()->GetDocumentsVector();
            ASSERT_NE(std::find(open.begin(), open.end(), document), open.end()) << "the editor was closed";
            EXPECT_EQ(EditorOf(document)->GetBytes(), typed);
            EXPECT_TRUE(document->IsModified());
            EXPECT_EQ(supporttest::ReadBytes(kind.file), onDisk);
            EXPECT_TRUE(route.notDone());
        }

        fs::permissions(kind.file, fs::perms::owner_write, fs::perm_options::add);
        {
            editortest::QuestionAnswerer answerer(wxID_YES);
            ASSERT_TRUE(shell.Commands().Run(CommandId::ID_FILE_SAVE));
            EXPECT_TRUE(RunEventsUntilIdle());
            EXPECT_TRUE(answerer.asked.empty());
        }
        EXPECT_EQ(supporttest::ReadBytes(kind.file), typed);
        EXPECT_FALSE(document->IsModified());
    }
}

// A file of every kind the IDE edits, beside the entry script: a second
// script, and in the resource folder a page of each spelling, a style sheet
// and page scripts of both spellings.
std::vector<std::filesystem::path> FilesOfEveryKind(const std::filesystem::path& sources)
{
    std::vector<std::filesystem::path> files = {sources / "Other.t"};
    for (const char* name : {"index.html", "page.htm", "page.php", "style.css", "page.js", "page.javascript"})
        files.push_back(sources / "资源" / name);
    std::filesystem::create_directories(sources / "资源");
    for (const auto& file : files)
        supporttest::WriteBytes(file, "old\n");
    return files;
}

// A file deleted in the project tree (右键 → 删除 → 是) closes its editor,
// whatever its kind, as a script's does: no tab is left on a file that is
// gone, so no later save can stop at it.
TEST_F(BuildGuiTest, AFileDeletedInTheTreeClosesItsEditorOfEveryKind)
{
    namespace fs = std::filesystem;
    const fs::path project = CopyExample("Greeting");
    const std::vector<fs::path> files = FilesOfEveryKind(project / "Greeting");
    wxGetApp().SetCommandLineText(U16(project / "Greeting.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    ASSERT_NE(WaitUntilIdeShown(), nullptr);
    ProjectTree& tree = *g_projects->Tree();
    ProjectTreeCommands& commands = *g_projects->TreeCommands();

    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        ASSERT_NE(TypeInto(file, "typed\n"), nullptr);
        const std::u16string name = U16(file.filename());
        const TreeNodeId node = tree.Model().FindItemByText(tree.Model().FirstRoot(), name);
        ASSERT_NE(node, kNoNode) << "the tree does not show the file";
        tree.OnContextMenu(node);
        {
            editortest::QuestionAnswerer answerer(wxID_YES);
            commands.Run(file.extension() == ".t" ? ID_TREE_DELETE_FILE : ID_TREE_DELETE_RESOURCE);
            EXPECT_TRUE(RunEventsUntilIdle());
            ASSERT_EQ(answerer.asked.size(), 1u);
            EXPECT_EQ(answerer.asked[0].text.rfind("是否删除", 0), 0u) << answerer.asked[0].text;
        }
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(OpenDocumentOf(file), nullptr) << "the editor stayed open on a deleted file";
    }
    // Nothing is left that a save would stop at.
    editortest::QuestionAnswerer answerer(wxID_YES);
    EXPECT_TRUE(wxGetApp().Shell().SaveAllDocuments({}).Complete());
    EXPECT_TRUE(answerer.asked.empty());
}

// A deletion the system refuses (右键 → 删除 → 是 on a file whose folder the
// user cannot write) says so in one box naming the file and why, and
// changes nothing: the row stays in the tree, the editor stays open with
// the typed text, still modified, and the file keeps its old text. A
// script and a page alike, each through its own menu item.
TEST_F(BuildGuiTest, ADeletionTheSystemRefusesSaysWhyAndKeepsTheRowAndTheTypedText)
{
    namespace fs = std::filesystem;
    const supporttest::PermissionChecksForRoot checks;
    ASSERT_TRUE(checks.active()) << "could not make the folders' modes hold";
    const fs::path project = CopyExample("Greeting");
    const fs::path sources = project / "Greeting";
    FilesOfEveryKind(sources);
    wxGetApp().SetCommandLineText(U16(project / "Greeting.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = WaitUntilIdeShown();
    ASSERT_NE(frame, nullptr);
    wxWindow* view = frame->Pane(CommandId::ID_VIEW_PROJFILE)->FindWindow(treepaneids::kTree);
    auto* pane = dynamic_cast<ProjectTreePane*>(view ? view->GetParent() : nullptr);
    ASSERT_NE(pane, nullptr) << "no project tree pane";
    ProjectTree& tree = *g_projects->Tree();

    const struct {
        fs::path file;
        int command;
    } rows[] = {{sources / "Other.t", ID_TREE_DELETE_FILE}, {sources / "资源/index.html", ID_TREE_DELETE_RESOURCE}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file.filename().string());
        wxDocument* document = TypeInto(row.file, "typed\n");
        ASSERT_NE(document, nullptr);
        const std::string typed = EditorOf(document)->GetBytes();
        const std::u16string name = U16(row.file.filename());
        const TreeNodeId node = tree.Model().FindItemByText(tree.Model().FirstRoot(), name);
        ASSERT_NE(node, kNoNode) << "the tree does not show the file";
        ASSERT_EQ(::chmod(row.file.parent_path().c_str(), 0555), 0);
        tree.OnContextMenu(node);
        {
            editortest::QuestionAnswerer answerer(wxID_YES);
            wxCommandEvent click(wxEVT_MENU, ProjectTreePane::MenuItemId(row.command));
            pane->ProcessWindowEvent(click);
            EXPECT_TRUE(RunEventsUntilIdle());
            std::vector<std::string> shown;
            for (const auto& asked : answerer.asked)
                shown.push_back(asked.text);
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown[0].rfind("是否删除", 0), 0u) << shown[0];
            shown.erase(shown.begin());
            EXPECT_EQ(shown, std::vector<std::string>{"删除 " + row.file.string() + " 失败!\n原因:没有权限"});
        }
        ::chmod(row.file.parent_path().c_str(), 0755);

        const wxTreeItemId item = pane->ItemOf(node);
        ASSERT_TRUE(item.IsOk()) << "the row went";
        EXPECT_EQ(FromWx(pane->Tree()->GetItemText(item)), name);
        ASSERT_EQ(OpenDocumentOf(row.file), document) << "the editor was closed";
        EXPECT_EQ(EditorOf(document)->GetBytes(), typed);
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(supporttest::ReadBytes(row.file), "old\n");
    }
}

// A file another program deleted while its editor holds typed text: each
// way that saves first (a project switch from the recent list, 生成) asks
// "<path> 已被其他程序删除或改名，…" and goes on only as the answer says: 是
// writes the typed text at the file's place again and the route goes on,
// 否 drops the typed text and the route goes on, 取消 stops the route with
// the editor open, its text kept and still modified. Every kind alike.
TEST_F(BuildGuiTest, AFileAnotherProgramRemovedIsAskedAboutByEveryWayThatSavesFirst)
{
    namespace fs = std::filesystem;
    const fs::path project = CopyExample("Greeting");
    const fs::path other = CopyExample("问候");
    const std::vector<fs::path> files = FilesOfEveryKind(project / "Greeting");
    const fs::path projectFile = project / "Greeting.lmvproj";
    const fs::path otherFile = other / "问候.lmvproj";
    wxGetApp().SetCommandLineText(U16(projectFile));
    ASSERT_TRUE(wxGetApp().OnInit());
    ASSERT_NE(WaitUntilIdeShown(), nullptr);
    ShellHost& shell = wxGetApp().Shell();
    const auto openProject = [&] { return Utf8(shell.Project().ProjectFilePath()); };
    int jobsEnded = 0;
    shell.Events().Subscribe(ShellEventKind::BuildEnded, [&](const ShellEvent&) { ++jobsEnded; });

    struct Route {
        const char* name;
        std::function<void()> take;
        std::function<bool()> done;
    };
    const std::vector<Route> routes = {
        {"文件 → 最近使用的文档",
         [&] {
             wxGetApp().AddToRecentFileList(U16(otherFile));
             shell.Commands().Run(CommandId::ID_FILE_MRU_FIRST);
         },
         [&] { return openProject() == otherFile.string(); }},
        {"生成",
         [&] {
             const int before = jobsEnded;
             shell.Commands().Run(CommandId::ID_KX_BUILD);
             RunEventsUntil([&] { return jobsEnded > before || !shell.Busy().load(); }, 30s);
         },
         [&] { return jobsEnded > 0; }},
    };
    for (const fs::path& file : files) {
        for (const Route& route : routes) {
            for (const Outcome outcome : {Outcome::Yes, Outcome::No, Outcome::Cancel}) {
                SCOPED_TRACE(file.filename().string() + ", " + route.name + ", " + OutcomeName(outcome));
                if (openProject() != projectFile.string()) {
                    ASSERT_TRUE(shell.Project().LoadProject(U16(projectFile)));
                }
                jobsEnded = 0;
                supporttest::WriteBytes(file, "old\n");
                wxDocument* document = TypeInto(file, "typed\n");
                ASSERT_NE(document, nullptr);
                const std::string typed = EditorOf(document)->GetBytes();
                fs::remove(file);
                std::vector<std::string> asked;
                {
                    editortest::QuestionAnswerer answerer(outcome == Outcome::No       ? wxID_NO
                                                          : outcome == Outcome::Cancel ? wxID_CANCEL
                                                                                       : wxID_YES);
                    route.take();
                    EXPECT_TRUE(RunEventsUntilIdle());
                    for (const auto& question : answerer.asked)
                        asked.push_back(question.text);
                }
                ASSERT_FALSE(asked.empty()) << "nothing was asked";
                EXPECT_EQ(asked.front(), file.string() + " 已被其他程序删除或改名，是否在原位置重新保存？(否：放弃修改)");
                for (const std::string& text : asked)
                    EXPECT_EQ(text.find("文件不存在"), std::string::npos) << text;
                switch (outcome) {
                case Outcome::Yes:
                    EXPECT_EQ(supporttest::ReadBytes(file), typed);
                    EXPECT_TRUE(route.done());
                    break;
                case Outcome::No:
                    EXPECT_FALSE(fs::exists(file));
                    EXPECT_TRUE(route.done());
                    break;
                default: {
                    EXPECT_FALSE(fs::exists(file));
                    EXPECT_FALSE(route.done());
                    const auto& open = wxGetApp().DocManager()->GetDocumentsVector();
                    ASSERT_NE(std::find(open.begin(), open.end(), document), open.end()) << "the editor was closed";
                    EXPECT_EQ(EditorOf(document)->GetBytes(), typed);
                    EXPECT_TRUE(document->IsModified());
                    break;
                }
                }
                CloseEveryEditorUnsaved();
            }
        }
    }
}

// A file whose folders another program removed too (a resource folder, the
// project's source folder) while its editor holds typed text: 是 on
// "<path> 已被其他程序删除或改名，…" makes the folders again inside the
// project and writes the text, and the route goes on. A folder on the way
// that is now a link to a folder outside the project is not written
// through: one box names the file and says why, the route stops, nothing
// lands outside and the editor keeps its text, still modified. Script and
// page alike, the folder gone one level or two.
TEST_F(BuildGuiTest, AFileWhoseFoldersAnotherProgramRemovedIsWrittenAgainWithItsFolders)
{
    namespace fs = std::filesystem;
    const fs::path project = CopyExample("Greeting");
    const fs::path other = CopyExample("问候");
    const fs::path outside = m_projects.path() / "outside";
    const fs::path sources = project / "Greeting";
    const fs::path projectFile = project / "Greeting.lmvproj";
    const fs::path otherFile = other / "问候.lmvproj";
    wxGetApp().SetCommandLineText(U16(projectFile));
    ASSERT_TRUE(wxGetApp().OnInit());
    ASSERT_NE(WaitUntilIdeShown(), nullptr);
    ShellHost& shell = wxGetApp().Shell();
    const auto openProject = [&] { return Utf8(shell.Project().ProjectFilePath()); };

    struct Case {
        const char* name;
        fs::path file;
        fs::path removed; // the folder the other program deleted
        bool linked;      // and put a link to a folder outside the project in its place
    };
    const std::vector<Case> cases = {
        {"a script, its folder gone", sources / "脚本/Util.t", sources / "脚本", false},
        {"a script, two folders gone", sources / "脚本/工具/Util.t", sources / "脚本", false},
        {"a page, its folder gone", sources / "资源/页面/index.html", sources / "资源/页面", false},
        {"a page, two folders gone", sources / "资源/页面/index.html", sources / "资源", false},
        {"a page, the source folder gone", sources / "资源/页面/index.html", sources, false},
        {"a script, its folder now a link outside", sources / "脚本/Util.t", sources / "脚本", true},
        {"a page, its folder's folder now a link outside", sources / "资源/页面/index.html", sources / "资源", true},
    };
    struct Route {
        const char* name;
        std::string notDone;
        std::function<void()> take;
        std::function<bool()> done;
    };
    const std::vector<Route> routes = {
        {"保存", "请重试", [&] { shell.Commands().Run(CommandId::ID_FILE_SAVE); },
         [] {
             const auto& open = wxGetApp().DocManager()->GetDocumentsVector();
             return std::none_of(open.begin(), open.end(), [](wxDocument* document) { return document->IsModified(); });
         }},
        {"文件 → 最近使用的文档", Utf8(kProjectNotSwitched),
         [&] {
             wxGetApp().AddToRecentFileList(U16(otherFile));
             shell.Commands().Run(CommandId::ID_FILE_MRU_FIRST);
         },
         [&] { return openProject() == otherFile.string(); }},
    };
    const fs::path keptSources = m_projects.path() / "sources as copied";
    fs::copy(sources, keptSources, fs::copy_options::recursive);
    for (const Case& c : cases) {
        for (const Route& route : routes) {
            SCOPED_TRACE(std::string(c.name) + ", " + route.name);
            fs::remove_all(sources);
            fs::remove_all(outside);
            fs::copy(keptSources, sources, fs::copy_options::recursive);
            if (openProject() != projectFile.string()) {
                ASSERT_TRUE(shell.Project().LoadProject(U16(projectFile)));
            }
            fs::create_directories(c.file.parent_path());
            supporttest::WriteBytes(c.file, "old\n");
            wxDocument* document = TypeInto(c.file, "typed\n");
            ASSERT_NE(document, nullptr);
            const std::string typed = EditorOf(document)->GetBytes();
            fs::remove_all(c.removed);
            if (c.linked) {
                // What a write through the link would reach.
                fs::create_directories(outside / c.file.parent_path().lexically_relative(c.removed));
                fs::create_directory_symlink(outside, c.removed);
            }
            std::vector<std::string> asked;
            {
                MessageAnswerer answerer(wxID_YES);
                route.take();
                EXPECT_TRUE(RunEventsUntilIdle());
                asked = answerer.asked;
            }
            ASSERT_FALSE(asked.empty()) << "nothing was asked";
            EXPECT_EQ(asked.front(), c.file.string() + " 已被其他程序删除或改名，是否在原位置重新保存？(否：放弃修改)");
            if (!c.linked) {
                EXPECT_EQ(asked.size(), 1u) << asked.back();
                EXPECT_EQ(supporttest::ReadBytes(c.file), typed);
                EXPECT_TRUE(fs::is_directory(fs::symlink_status(c.file.parent_path())));
                EXPECT_TRUE(route.done());
            } else {
                EXPECT_EQ(asked, (std::vector<std::string>{
                                     asked.front(), "文件保存失败," + route.notDone + "!文件路径：\n保存失败，" +
                                                        c.file.string() +
                                                        " 路径上的一个文件夹是项目中的链接，不会写到它指向的地方!"}));
                EXPECT_FALSE(route.done());
                for (const auto& entry : fs::recursive_directory_iterator(outside))
                    EXPECT_TRUE(entry.is_directory()) << entry.path() << " was written outside the project";
                EXPECT_TRUE(fs::is_symlink(c.removed));
                const auto& open = wxGetApp().DocManager()->GetDocumentsVector();
                ASSERT_NE(std::find(open.begin(), open.end(), document), open.end()) << "the editor was closed";
                EXPECT_EQ(EditorOf(document)->GetBytes(), typed);
                EXPECT_TRUE(document->IsModified());
            }
            CloseEveryEditorUnsaved();
        }
    }
}

// Every way that saves the editors first, with four editors whose files
// cannot be written: one box names every file and says what was not done,
// and it is not done. (项目备份 passes its words the same way; its
// feature's test checks them.)
TEST_F(BuildGuiTest, AFailedSaveOfSeveralEditorsIsOneBoxNamingEveryFileAndWhatWasNotDone)
{
    namespace fs = std::filesystem;
    const supporttest::PermissionChecksForRoot checks;
    ASSERT_TRUE(checks.active()) << "could not make the file's modes hold";
    const fs::path project = CopyExample("Greeting");
    const fs::path other = CopyExample("问候");
    WriteResourceFiles(project / "Greeting");
    const fs::path projectFile = project / "Greeting.lmvproj";
    const fs::path otherFile = other / "问候.lmvproj";
    wxGetApp().SetCommandLineText(U16(projectFile));
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = WaitUntilIdeShown();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    const auto openProject = [&] { return Utf8(shell.Project().ProjectFilePath()); };
    int jobsStarted = 0;
    shell.Events().Subscribe(ShellEventKind::BuildStarted, [&](const ShellEvent&) { ++jobsStarted; });

    std::vector<fs::path> files;
    for (const EditorKind& kind : EditorKinds(project / "Greeting")) {
        ASSERT_NE(TypeInto(kind.file, kind.typed), nullptr);
        fs::permissions(kind.file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        files.push_back(kind.file);
    }
    struct Route {
        const char* name;
        std::u16string_view notDone;
        std::function<void()> take;
        std::function<bool()> notTaken;
    };
    const auto stayed = [&] { return openProject() == projectFile.string(); };
    const std::vector<Route> routes = {
        {"打开项目", kProjectNotSwitched, [&] { shell.Project().LoadProject(U16(otherFile)); }, stayed},
        {"文件 → 最近使用的文档", kProjectNotSwitched,
         [&] {
             wxGetApp().AddToRecentFileList(U16(otherFile));
             shell.Commands().Run(CommandId::ID_FILE_MRU_FIRST);
         },
         stayed},
        {"an example or a recent project on the start page", kProjectNotSwitched,
         [&] { wxPostEvent(frame, OpenProjectEvent({U16(otherFile)})); }, stayed},
        {"创建项目 → 确定", kProjectNotCreated, [&] { CreateProjectInTheDialog(m_projects.path(), "新项目"); },
         [&] { return stayed() && !fs::exists(m_projects.path() / "新项目" / "新项目.lmvproj"); }},
        {"编译", kNotCompiled, [&] { shell.Commands().Run(CommandId::ID_KX_COMPILE); },
         [&] { return jobsStarted == 0; }},
        {"生成", kNotBuilt, [&] { shell.Commands().Run(CommandId::ID_KX_BUILD); }, [&] { return jobsStarted == 0; }},
        {"保存", u"", [&] { shell.Commands().Run(CommandId::ID_FILE_SAVE); }, [] { return true; }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        std::vector<std::string> boxes;
        {
            // Message boxes only: 创建项目's own dialog is filled in.
            MessageAnswerer answerer(wxID_YES);
            route.take();
            EXPECT_TRUE(RunEventsUntilIdle());
            for (const std::string& text : answerer.asked) {
                if (text.find("保存失败") != std::string::npos)
                    boxes.push_back(text);
            }
        }
        std::string expected = "文件保存失败," + Utf8(route.notDone.empty() ? u"请重试" : route.notDone) + "!文件路径：";
        for (const fs::path& file : files)
            expected += "\n" + file.string();
        EXPECT_EQ(boxes, std::vector<std::string>{expected});
        EXPECT_TRUE(route.notTaken());
        for (const fs::path& file : files) {
            wxDocument* document = OpenDocumentOf(file);
            ASSERT_NE(document, nullptr) << file << ": the editor was closed";
            EXPECT_TRUE(document->IsModified()) << file;
        }
    }
    for (const fs::path& file : files)
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    CloseEveryEditorUnsaved();
}

// What the screen shows in the rectangle (screen coordinates).
wxImage ScreenPixels(const wxRect& rect)
{
    wxBitmap bitmap(rect.width, rect.height);
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

bool SamePixels(const wxImage& one, const wxImage& other)
{
    return one.GetSize() == other.GetSize()
           && std::equal(one.GetData(), one.GetData() + one.GetWidth() * one.GetHeight() * 3, other.GetData());
}

// As a user does it: a click into the editor, a click on 编译 or 生成 on the
// ribbon, a wait for the job that runs on the worker, keys typed. The keys
// reach the active document, as after any other ribbon command, and the
// button is not left highlighted once the pointer has moved on.
TEST_F(BuildGuiTest, AfterABuildClickedOnTheRibbonTheKeysGoToTheEditorAgain)
{
    const std::filesystem::path project = CopyExample("Greeting");
    wxGetApp().SetCommandLineText(U16(project / "Greeting.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    CMainFrame* frame = WaitUntilIdeShown();
    ASSERT_NE(frame, nullptr);
    ShellHost& shell = wxGetApp().Shell();
    ASSERT_TRUE(shell.ActivateScriptView(shell.Project().EntryFilePath()));
    auto* view = dynamic_cast<CLumivaretView*>(wxGetApp().DocManager()->GetCurrentView());
    ASSERT_NE(view, nullptr);
    CScintillaWnd& editor = *view->Editor();
    int jobsEnded = 0;
    bool lastSucceeded = false;
    shell.Events().Subscribe(ShellEventKind::BuildEnded, [&](const ShellEvent& event) {
        ++jobsEnded;
        lastSucceeded = event.success;
    });
    frame->Raise();
    ASSERT_TRUE(RunEventsUntil([frame, &editor] { return frame->IsActive() && editor.IsShownOnScreen(); }));

    for (const int id : {CommandId::ID_KX_COMPILE, CommandId::ID_KX_BUILD}) {
        SCOPED_TRACE(id);
        const auto& buttons = frame->RibbonButtons();
        const auto record = std::find_if(buttons.begin(), buttons.end(), [id](const auto& b) { return b.id == id; });
        ASSERT_NE(record, buttons.end());
        wxRibbonButtonBar* bar = record->bar;
        ASSERT_TRUE(RunEventsUntil([&] { return bar->IsShownOnScreen() && !bar->GetItemRect(id).IsEmpty(); }));
        const wxRect button(bar->ClientToScreen(bar->GetItemRect(id).GetPosition()), bar->GetItemRect(id).GetSize());
        const wxRect text = editor.GetScreenRect();
        const wxPoint inText(text.x + text.width / 2, text.y + text.height / 2);

        MovePointerTo(inText);
        ASSERT_TRUE(RunEventsUntilIdle());
        const wxImage plain = ScreenPixels(button);
        editor.GotoPos(0);
        wxUIActionSimulator().MouseClick();
        // The click has landed once it moved the caret into the text.
        ASSERT_TRUE(RunEventsUntil([&editor] { return wxWindow::FindFocus() == &editor && editor.GetCurrentPos() > 0; }));
        // At the end of the first line, a comment: the project still builds.
        editor.GotoPos(editor.GetLineEndPosition(0));

        const int ended = jobsEnded;
        MovePointerTo(button.GetPosition() + wxPoint(button.width / 2, button.height / 2));
        wxUIActionSimulator().MouseClick();
        EXPECT_TRUE(RunEventsUntil([&] { return jobsEnded > ended; }, 60s)) << "the job did not end";
        EXPECT_TRUE(lastSucceeded);
        EXPECT_TRUE(RunEventsUntil([frame, id] { return frame->IsCommandEnabled(id); }));
        EXPECT_TRUE(RunEventsUntilIdle());

        EXPECT_EQ(wxWindow::FindFocus(), &editor)
            << "the focus is with "
            << (wxWindow::FindFocus() ? wxString(wxWindow::FindFocus()->GetClassInfo()->GetClassName()).utf8_string()
                                      : std::string("nothing"));
        const std::string before = editor.GetBytes();
        wxUIActionSimulator().Char('q');
        const std::string expected = std::string(before).insert(before.find('\n'), "q");
        EXPECT_TRUE(RunEventsUntil([&] { return editor.GetBytes() == expected; })) << "the key reached no file";

        // The pointer moves on: the button looks as it did before the click.
        MovePointerTo(inText);
        EXPECT_TRUE(RunEventsUntilIdle());
        EXPECT_TRUE(RunEventsUntil([&] { return SamePixels(ScreenPixels(button), plain); }))
            << "the button stays highlighted";
    }
}

TEST_F(BuildGuiTest, ClosingTheIdeDuringABuildWaitsForTheWorker)
{
    const std::filesystem::path project = CopyExample("Greeting");
    wxGetApp().SetCommandLineText(U16(project / "Greeting.lmvproj"));
    ASSERT_TRUE(wxGetApp().OnInit());
    ASSERT_NE(WaitUntilIdeShown(), nullptr);
    ASSERT_TRUE(wxGetApp().Shell().Commands().Run(CommandId::ID_KX_BUILD));
    // TearDown closes the frame and exits at once, the worker still running.
}

} // namespace

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
