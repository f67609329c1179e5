// The projects' windows on an Xvfb display, driven by their control ids:
// the new-project dialog creates a module project with English keywords,
// refuses an empty name while staying open, and the open dialog (the real
// file chooser) loads the project. With LUMIVARET_SCREENSHOT_DIR set, the
// screen is saved while each dialog shows (for looking at it).

#include "projects/ProjectsTestUtil.h"

#include "projects/core/ProjectFile.h"
#include "projects/core/ProjectLoader.h"
#include "projects/newfile/NewSourceFile.h"
#include "projects/ui/NewFileDialog.h"
#include "projects/ui/NewProjectDialog.h"
#include "projects/ui/ProjectWxText.h"
#include "projects/ui/WxBackupWindows.h"
#include "projects/ui/WxProjectPrompts.h"
#include "projects/wizard/NewProjectWizard.h"

#include "shell/gui/GtkChooserProbe.h"
#include "shell/gui/GuiTestMain.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>

using namespace projectstest;
using namespace newprojectids;

namespace {

class GuiTestApp final : public wxApp {
public:
    bool OnInit() override { return true; }
};

void Screenshot(const char* name)
{
    const char* folder = std::getenv("LUMIVARET_SCREENSHOT_DIR");
    if (!folder)
        return;
    guitest::RunEventsUntilIdle(); // drawn
    const std::string command = std::string("import -window root '") + folder + "/" + name + ".png'";
    if (std::system(command.c_str()) != 0)
        ADD_FAILURE() << "screenshot failed: " << command;
}

template <typename Control>
Control* Find(wxWindow* dialog, int id)
{
    Control* control = dynamic_cast<Control*>(dialog->FindWindow(id));
    EXPECT_NE(control, nullptr) << "no control " << id;
    return control;
}

void Click(wxWindow* dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->GetEventHandler()->ProcessEvent(click);
}

// Runs the steps inside the dialog's modal loop, then ends it if still open.
int RunModal(wxDialog& dialog, std::function<void()> steps)
{
    dialog.CallAfter([&dialog, steps] {
        steps();
        if (dialog.IsModal())
            dialog.EndModal(wxID_CANCEL);
    });
    return dialog.ShowModal();
}

class ProjectsGuiTest : public ProjectFixture {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Folder() / "program/Template/LMV/Greeter/Greeter");
        Write("program/Template/LMV/Greeter/Greeter.lmvproj", "<Project/>");
        std::filesystem::create_directories(Folder() / "projects");
    }
    NewProjectWizard MakeWizard()
    {
        NewProjectWizard wizard(project, file, prompts, host,
                                {Path("program"), Path("program/MainSettings.ini"), u"1.12"});
        wizard.OnInitDialog();
        return wizard;
    }
};

} // namespace

TEST_F(ProjectsGuiTest, WizardCreatesAModuleProjectDrivenByIds)
{
    NewProjectWizard wizard = MakeWizard();
    NewProjectDialog dialog(nullptr, wizard);
    bool stayedOpen = false;
    const int result = RunModal(dialog, [&] {
        EXPECT_EQ(FromWx(Find<wxTextCtrl>(&dialog, kName)->GetValue()), u"<输入名称>");
        EXPECT_EQ(Find<wxChoice>(&dialog, kTemplate)->GetCount(), 2u);
        EXPECT_EQ(FromWx(Find<wxChoice>(&dialog, kTemplate)->GetString(1)), u"Greeter");
        Screenshot("new-project-dialog");

        // An empty name: the message, and the dialog stays.
        Find<wxTextCtrl>(&dialog, kName)->ChangeValue(wxString());
        Find<wxTextCtrl>(&dialog, kLocation)->ChangeValue(ToWx(Path("projects")));
        Click(&dialog, wxID_OK);
        stayedOpen = dialog.IsModal();
        EXPECT_EQ(prompts.messages, std::vector<std::u16string>{u"请输入项目名称!"});

        auto* types = Find<wxListCtrl>(&dialog, kTypeList);
        types->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, kTypeList);
        selected.m_itemIndex = 1;
        selected.SetEventObject(types);
        types->GetEventHandler()->ProcessEvent(selected);
        Find<wxRadioButton>(&dialog, kEnglish)->SetValue(true);
        Find<wxTextCtrl>(&dialog, kName)->ChangeValue(wxString::FromUTF8("  gui_mod "));
        Click(&dialog, wxID_OK);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(wizard.projectType, kModuleProject);
    EXPECT_EQ(Read("projects/gui_mod/gui_mod.lmvproj").find("<ProjType>TLL</ProjType>") != std::string::npos, true);
    EXPECT_NE(Read("projects/gui_mod/gui_mod.lmvproj").find("<Language>1</Language>"), std::string::npos);
    EXPECT_NE(Read("projects/gui_mod/gui_mod/gui_mod.t").find("tllexport gui_mod()"), std::string::npos);
}

TEST_F(ProjectsGuiTest, OpenDialogLoadsTheChosenProject)
{
    {
        NewProjectWizard wizard = MakeWizard();
        wizard.name = u"opened";
        wizard.location = Path("projects");
        ASSERT_TRUE(wizard.OnOK());
    }
    project.Restore({});
    const std::u16string path = Path("projects/opened/opened.lmvproj");

    auto* owner = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8("Lumivaret"));
    owner->Show();
    WxProjectPrompts realPrompts([owner] { return static_cast<wxWindow*>(owner); });
    ProjectFile realFile(project, realPrompts, [] { return std::u16string(); });
    ProjectLoader loader(project, realFile, realPrompts, host);
    bool sawChooser = false;
    bool choseTheFile = false;
    const std::string wanted = supporttest::Utf8(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::optional<std::chrono::steady_clock::time_point> namedAt;
    // The chooser is GTK's own modal dialog, not one of wx's windows: look
    // for it among GTK's top-level windows and answer it as a user would.
    // It takes the name in its own time (it reads the folder first), so it
    // is accepted only once it holds the file (the name is given again
    // should a busy chooser drop it); past the deadline it is
    // cancelled, so a failure never leaves the dialog open.
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        GtkWidget* chooser = guitest::ShownGtkChooser();
        if (!chooser)
            return;
        if (!sawChooser) {
            sawChooser = true;
            EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(chooser)),
                         "\xE6\x9F\xA5\xE6\x89\xBE\xE9\xA1\xB9\xE7\x9B\xAE"
                         "\xE6\x96\x87\xE4\xBB\xB6(.lmvproj)");
        }
        const auto now = std::chrono::steady_clock::now();
        if (!namedAt || now - *namedAt > std::chrono::seconds(3)) {
            gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), wanted.c_str());
            namedAt = now;
            return;
        }
        gchar* held = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
        choseTheFile = held && wanted == held;
        g_free(held);
        if (choseTheFile) {
            poll.Stop();
            Screenshot("open-project-dialog");
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
        } else if (now > deadline) {
            poll.Stop();
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
        }
    });
    poll.Start(100);
    EXPECT_TRUE(loader.OpenProjectDialog());
    EXPECT_TRUE(sawChooser);
    EXPECT_TRUE(choseTheFile) << "the chooser never held " << wanted;
    EXPECT_EQ(project.Snapshot().ProjectName, u"opened");
    owner->Destroy();
}

// The real folder choosers open in a real folder, never in GTK's "Recent"
// view where a typed path does nothing: the wizard's 位置 in the location
// shown (in the home folder while there is none), the restore's in the
// folder it names.
TEST_F(ProjectsGuiTest, FolderChoosersOpenInARealFolder)
{
    WxProjectPrompts realPrompts([] { return static_cast<wxWindow*>(nullptr); });
    NewProjectWizard wizard(project, file, realPrompts, host, {Path("program"), Path("program/MainSettings.ini"), u"1.12"});
    wizard.OnInitDialog();
    ASSERT_EQ(wizard.location, u"");
    guitest::ChooserSeen seen = guitest::OpenedFolderOfChooser([&] { wizard.OnBrowse(); });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "\xE8\xAF\xB7\xE9\x80\x89\xE6\x8B\xA9\xE9\xA1\xB9\xE7\x9B\xAE"
                          "\xE4\xBF\x9D\xE5\xAD\x98\xE7\x9B\xAE\xE5\xBD\x95\xEF\xBC\x9A"); // 请选择项目保存目录：
    EXPECT_EQ(seen.folder, wxGetHomeDir().utf8_string());
    EXPECT_EQ(wizard.location, u""); // cancelled

    wizard.location = Path("projects");
    seen = guitest::OpenedFolderOfChooser([&] { wizard.OnBrowse(); },
                                          [] { Screenshot("project-location-chooser"); });
    EXPECT_EQ(seen.folder, supporttest::Utf8(Path("projects")));

    WxBackupWindows backupWindows([] { return static_cast<wxWindow*>(nullptr); });
    seen = guitest::OpenedFolderOfChooser(
        [&] { EXPECT_EQ(backupWindows.Prompts().ChooseFolder(u"请选择文件夹", Path("projects")), std::nullopt); });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.folder, supporttest::Utf8(Path("projects")));
}

TEST_F(ProjectsGuiTest, NewFileDialogCreatesTheFileDrivenByIds)
{
    std::filesystem::create_directories(Folder() / "src");
    std::vector<std::u16string> opened;
    NewSourceFile presenter(prompts, [&](std::u16string_view path) { opened.emplace_back(path); });
    presenter.location = Path("src");
    NewFileDialog dialog(nullptr, presenter);
    const int result = RunModal(dialog, [&] {
        EXPECT_EQ(FromWx(Find<wxTextCtrl>(&dialog, newfileids::kLocation)->GetValue()), Path("src"));
        EXPECT_FALSE(Find<wxTextCtrl>(&dialog, newfileids::kLocation)->IsEditable());
        Find<wxTextCtrl>(&dialog, newfileids::kFileName)->ChangeValue(wxString::FromUTF8("工具"));
        Screenshot("new-file-dialog");
        Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "src/工具.t"));
    EXPECT_EQ(opened, std::vector<std::u16string>{Path("src/工具.t")});
}

// Enter in the file name creates the file (OK is the default button); the
// dialog opens centred on its parent.
TEST_F(ProjectsGuiTest, EnterInTheNewFileDialogCreatesTheFile)
{
    std::filesystem::create_directories(Folder() / "src");
    NewSourceFile presenter(prompts, [](std::u16string_view) {});
    presenter.location = Path("src");
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(300, 200), wxSize(600, 400));
    owner->Show();
    NewFileDialog dialog(owner, presenter);
    const wxRect parent = owner->GetRect();
    const wxRect placed = dialog.GetRect();
    EXPECT_NEAR(placed.x + placed.width / 2, parent.x + parent.width / 2, 2);
    EXPECT_NEAR(placed.y + placed.height / 2, parent.y + parent.height / 2, 2);
    // The key goes in once the dialog is up; the dialog ends by itself on
    // Enter, or after ten seconds without it.
    auto* name = Find<wxTextCtrl>(&dialog, newfileids::kFileName);
    wxUIActionSimulator keys;
    dialog.CallAfter([&] {
        name->ChangeValue("enter");
        name->SetFocus();
        // The key reaches the field only once it is on screen with the focus.
        EXPECT_TRUE(
            guitest::RunEventsUntil([&] { return name->IsShownOnScreen() && name->HasFocus() && dialog.IsActive(); }));
        keys.MouseMove(name->GetScreenRect().GetPosition() + wxPoint(5, 5));
        dialog.CallAfter([&] { keys.Char(WXK_RETURN); });
    });
    wxTimer giveUp;
    giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (dialog.IsModal())
            dialog.EndModal(wxID_CANCEL);
    });
    giveUp.StartOnce(10000);
    const int result = dialog.ShowModal();
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "src/enter.t"));
    owner->Destroy();
}

// The questions and messages have Chinese buttons: the repair question
// ("点击是/否") reads 是 and 否, a message 确定.
TEST_F(ProjectsGuiTest, QuestionsAndMessagesHaveChineseButtons)
{
    struct Labels final : public wxModalDialogHook {
        Labels() { Register(); }
        ~Labels() override { Unregister(); }
        int Enter(wxDialog* dialog) override
        {
            auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
            if (!box)
                return wxID_CANCEL;
            seen.push_back({box->GetYesLabel().utf8_string(), box->GetNoLabel().utf8_string(),
                            box->GetOKLabel().utf8_string()});
            return (box->GetMessageDialogStyle() & wxYES_NO) ? wxID_YES : wxID_OK;
        }
        void Exit(wxDialog*) override {}
        std::vector<std::array<std::string, 3>> seen;
    } labels;
    WxProjectPrompts realPrompts([] { return static_cast<wxWindow*>(nullptr); });
    EXPECT_TRUE(realPrompts.AskYesNo(kDamagedProjectFilePrompt));
    realPrompts.ShowMessage(u"文件打包成功");
    ASSERT_EQ(labels.seen.size(), 2u);
    EXPECT_EQ(labels.seen[0][0], "是");
    EXPECT_EQ(labels.seen[0][1], "否");
    EXPECT_EQ(labels.seen[1][2], "确定");
}

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv, new GuiTestApp());
}
