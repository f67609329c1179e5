// The packaging dialog on an Xvfb display, driven by its command ids: a
// dropped folder fills the list, "开始打包" asks for the name on the UI
// thread and packs on the worker, the list's commands add and remove.
// With LUMIVARET_SCREENSHOT_DIR set, the screen is saved at the main steps.

#include "packer/archive/ArchiveCommand.h"
#include "packer/core/BundlewrightTexts.h"
#include "packer/ui/BundlewrightCommands.h"
#include "packer/ui/BundlewrightDlg.h"
#include "packer/ui/DialogServices.h"
#include "packer/ui/InputNameDlg.h"
#include "packer/ui/UiText.h"

#include "../PackerTestUtil.h"
#include "CloseRequest.h"

#include "shell/gui/GtkChooserProbe.h"
#include "shell/gui/GuiTestMain.h"
#include "shell/gui/TitleWidth.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/tooltip.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace BundlewrightId;
using packertest::ListArchive;
using supporttest::TemporaryFolder;
using supporttest::U16;
using supporttest::Utf8;
using supporttest::WriteBytes;

// A bare application object: wxEntryStart then sets up GTK and the display.
class PackerTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(PackerTestApp);

namespace {

using guitest::RunEventsUntil;
using guitest::RunEventsUntilIdle;

// Does nothing unless the variable names a folder. Otherwise it first runs pending events so the
// latest drawing is on the screen, then runs the `import` command on the root window and waits for
// it to finish, so the file exists before the test moves on. The file is written to folder/name.
void SaveScreen(const char* name)
{
    const char* folder = std::getenv("LUMIVARET_SCREENSHOT_DIR");
    if (!folder)
        return;
    RunEventsUntilIdle(); // drawn
    const std::string file = std::string(folder) + "/" + name;
    // wxExecute's array form needs the argument list to end with a null pointer. wxEXEC_SYNC
    // blocks until the capture process exits.
    const char* const argv[] = {"import", "-window", "root", file.c_str(), nullptr};
    wxExecute(argv, wxEXEC_SYNC);
}

// Wraps one path in the list form that OnDropFiles takes, which is the same as dropping a single
// item.
wxArrayString OnePath(const fs::path& path)
{
    wxArrayString paths;
    paths.Add(ToWxText(U16(path)));
    return paths;
}

// Looks through the top-level windows for a name dialog that is running modally. It returns null
// when none is open, and the tests use that to check that the dialog has closed.
CInputNameDlg* OpenNameDialog()
{
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<CInputNameDlg*>(window); dialog && dialog->IsModal())
            return dialog;
    }
    return nullptr;
}

// Delivers a command event straight to the window's handlers, as if its button or menu item had
// fired, without any mouse or keyboard input. The handlers run before this returns. If a handler
// opens a modal dialog, this call does not return until that dialog's loop ends.
void RunCommand(wxWindow* window, wxEventType type, int id)
{
    wxCommandEvent event(type, id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

// Collects what the DialogServices built in SetUp were called with. Each vector keeps its calls in
// order, and the text is stored as UTF-8 for comparison.
struct Recorded {
    std::vector<std::string> messages;
    std::vector<std::string> details;
    std::vector<std::string> questions;
    std::vector<std::string> revealed;
    // The answer chooseFile gives. It stays empty, meaning no file is chosen, until a test sets
    // it.
    std::optional<wxString> chosenFile;
    // The start folder that each chooseFolder call received.
    std::vector<std::string> folderStarts;
};

class BundlewrightGuiTest : public ::testing::Test {
protected:
    // Builds a project folder that has a subfolder, a .svn folder and a dot file, so the tests can
    // show that .env is listed and packed while .svn is not. The services record their calls, then
    // the dialog is shown. The wait for the list to be on screen and for the event queue to be
    // idle means every test starts with a drawn dialog.
    void SetUp() override
    {
        fs::create_directories(m_project / "资源");
        fs::create_directories(m_project / ".svn");
        WriteBytes(m_project / "main.t", "main");
        WriteBytes(m_project / "资源" / "图 1.png", "png");
        WriteBytes(m_project / ".env", "dot file");

        DialogServices services;
        services.showMessage = [this](wxWindow*, const wxString& text, const wxString& detail) {
            m_recorded.messages.push_back(text.utf8_string());
            m_recorded.details.push_back(detail.utf8_string());
        };
        // Always answers OK, so a pack over an existing archive goes ahead after the question.
        services.askOkCancel = [this](wxWindow*, const wxString& text, const wxString&) {
            m_recorded.questions.push_back(text.utf8_string());
            return true;
        };
        // Records the start folder and answers with no folder, as if the chooser had been
        // cancelled.
        services.chooseFolder = [this](wxWindow*, const wxString&, const wxString& startFolder) {
            m_recorded.folderStarts.push_back(startFolder.utf8_string());
            return std::optional<wxString>();
        };
        services.chooseFile = [this](wxWindow*) { return m_recorded.chosenFile; };
        services.revealInFileManager = [this](const wxString& path) { m_recorded.revealed.push_back(path.utf8_string()); };
        // The dialog is created without a parent and held by a raw pointer; TearDown ends it with
        // Destroy.
        m_dialog = new CBundlewrightDlg(nullptr, std::move(services));
        m_dialog->Show();
        EXPECT_TRUE(RunEventsUntil([this] { return m_dialog->EntryList()->IsShownOnScreen(); }));
        EXPECT_TRUE(RunEventsUntilIdle());
    }

    void TearDown() override
    {
        // Waits for any running pack to end first, so the dialog is not destroyed while the worker
        // still has a pack in progress.
        EXPECT_TRUE(RunEventsUntil([this] { return !m_dialog->Presenter().IsPacking(); }));
        m_dialog->Destroy();
        // wxWidgets deletes a destroyed top-level window only later, during idle processing; this
        // wait lets that deletion happen before the next test.
        EXPECT_TRUE(RunEventsUntilIdle()); // destroyed
    }

    // Returns the list box rows as UTF-8 strings, so they can be compared with std::string paths.
    std::vector<std::string> ListedLines() const
    {
        std::vector<std::string> lines;
        for (const wxString& line : m_dialog->EntryList()->GetStrings())
            lines.push_back(line.utf8_string());
        return lines;
    }

    // Runs the action on the name dialog once it is open. The dialog runs a
    // modal loop of its own, so the action comes from a timer inside it.
    void OnNameDialog(std::function<void(CInputNameDlg&)> action)
    {
        // The timer checks every 20 ms whether the name dialog is open. It stops itself before
        // running the action, so the action runs only once even though the action processes events
        // of its own.
        m_nameDialogTimer.Bind(wxEVT_TIMER, [this, action](wxTimerEvent&) {
            if (CInputNameDlg* dialog = OpenNameDialog()) {
                m_nameDialogTimer.Stop();
                action(*dialog);
            }
        });
        m_nameDialogTimer.Start(20);
    }

    // ASSERT_NE only leaves this function on failure, so OK is never pressed without a name field.
    // Pressing OK through the command ends the modal loop and lets the pack continue.
    static void TypeNameAndConfirm(CInputNameDlg& dialog, const wxString& name)
    {
        auto* fileName = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_EDIT_FILENAME));
        ASSERT_NE(fileName, nullptr);
        fileName->SetValue(name);
        SaveScreen("bundlewright-name.png");
        RunCommand(&dialog, wxEVT_BUTTON, wxID_OK);
    }

    // Kept as a member so that it outlives OnNameDialog while the dialog's modal loop runs.
    wxTimer m_nameDialogTimer;
    TemporaryFolder m_folder;
    // Initialised from m_folder, which is declared above and so is constructed first. The space
    // and Chinese characters in the name test how such paths are handled in the list, in the name
    // proposal and in the archive.
    fs::path m_project = m_folder / "应用 项目";
    Recorded m_recorded;
    CBundlewrightDlg* m_dialog = nullptr;
};

} // namespace

TEST_F(BundlewrightGuiTest, PacksADroppedFolderIntoTheNamedArchiveAndRevealsIt)
{
    // The drop lists the project's direct children as full paths in sorted order, without .svn.
    // The folder field shows the project folder with a trailing separator.
    m_dialog->OnDropFiles(OnePath(m_project));
    // Appending an empty component gives the folder path with a trailing separator, for example
    // ".../应用 项目/".
    const std::string prefix = (m_project / "").string();
    EXPECT_EQ(ListedLines(), (std::vector<std::string>{prefix + ".env", prefix + "main.t", prefix + "资源"}));
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(m_dialog->FindWindow(IDC_EDIT_FOLDER))->GetValue().utf8_string(), prefix);
    SaveScreen("bundlewright-list.png");

    bool answered = false;
    // While the name dialog is open, the proposed name is the folder's name plus ".zip", the save
    // folder is the project folder, and the progress bar already stands at 10.
    OnNameDialog([&](CInputNameDlg& nameDialog) {
        auto* fileName = dynamic_cast<wxTextCtrl*>(nameDialog.FindWindow(IDC_EDIT_FILENAME));
        auto* saveFolder = dynamic_cast<wxTextCtrl*>(nameDialog.FindWindow(IDC_EDIT_SAVEDIR));
        ASSERT_NE(fileName, nullptr);
        ASSERT_NE(saveFolder, nullptr);
        EXPECT_EQ(fileName->GetValue().utf8_string(), "应用 项目.zip");
        EXPECT_EQ(saveFolder->GetValue().utf8_string(), prefix);
        EXPECT_EQ(m_dialog->Progress()->GetValue(), 10);
        // A second press and a close while the pack runs change nothing.
        RunCommand(m_dialog, wxEVT_MENU, IDC_BUTTON_PACK);
        // Close returns false because the dialog refuses to close while a pack is running.
        EXPECT_FALSE(m_dialog->Close());
        EXPECT_TRUE(m_dialog->IsShown());
        TypeNameAndConfirm(nameDialog, wxString::FromUTF8("发布 包"));
        answered = true;
    });
    // This call opens the modal name dialog, and the timer action above runs inside that dialog's
    // loop.
    RunCommand(m_dialog, wxEVT_BUTTON, IDC_BUTTON_PACK);
    ASSERT_TRUE(RunEventsUntil([this] { return !m_dialog->Presenter().IsPacking(); }));
    EXPECT_TRUE(RunEventsUntilIdle()); // what the worker posted before it ended is shown

    EXPECT_TRUE(answered);
    const fs::path archive = m_project / "发布 包.zip";
    EXPECT_EQ(m_recorded.messages, std::vector<std::string>{Utf8(BundlewrightText::kPackSucceeded)});
    EXPECT_EQ(m_recorded.revealed, std::vector<std::string>{archive.string()});
    EXPECT_EQ(m_dialog->Progress()->GetValue(), 100);
    // The listing reports the 7z format even though the file name ends in .zip. The subfolder
    // appears both as its own entry and as its file's prefix, and .svn is absent.
    const packertest::ArchiveListing listing = ListArchive(archive);
    EXPECT_EQ(listing.type, "7z");
    EXPECT_EQ(listing.paths, (std::set<std::string>{".env", "main.t", "资源", "资源/图 1.png"}));
    EXPECT_EQ(ListedLines().size(), 3u) << "the list keeps its entries after a pack";
}

// The folder choosers open in a real folder, never in GTK's "Recent" view
// where a typed path does nothing: "选择文件夹" in the loaded folder (none
// yet: the home folder), the name dialog's in its save folder.
TEST_F(BundlewrightGuiTest, FolderChoosersOpenInTheFolderShown)
{
    // The first press comes before anything is loaded, so it records an empty start folder. The
    // press after the drop records the project folder.
    RunCommand(m_dialog, wxEVT_BUTTON, IDC_BUTTON_CHOOSE);
    m_dialog->OnDropFiles(OnePath(m_project));
    RunCommand(m_dialog, wxEVT_BUTTON, IDC_BUTTON_CHOOSE);
    const std::string prefix = (m_project / "").string();
    EXPECT_EQ(m_recorded.folderStarts, (std::vector<std::string>{"", prefix}));
    OnNameDialog([&](CInputNameDlg& nameDialog) {
        auto* saveFolder = dynamic_cast<wxTextCtrl*>(nameDialog.FindWindow(IDC_EDIT_SAVEDIR));
        ASSERT_NE(saveFolder, nullptr);
        // ChangeValue sets the field without sending a text-change event. Pointing the save folder
        // at the temporary folder makes the browse button start there.
        saveFolder->ChangeValue(wxString::FromUTF8(m_folder.path().string()));
        RunCommand(&nameDialog, wxEVT_BUTTON, IDC_BUTTON_BROWSE);
        // Cancelling the name dialog ends the pack without writing anything.
        nameDialog.EndModal(wxID_CANCEL);
    });
    RunCommand(m_dialog, wxEVT_BUTTON, IDC_BUTTON_PACK);
    // Waits for the third chooser call, the one from the name dialog, and for the pack attempt to
    // finish.
    ASSERT_TRUE(RunEventsUntil([this] { return m_recorded.folderStarts.size() == 3 && !m_dialog->Presenter().IsPacking(); }));
    EXPECT_EQ(m_recorded.folderStarts.back(), m_folder.path().string());

    // From here on the real desktop chooser is used. The probe reports which folder the GTK
    // chooser actually showed, and the expectation requires the chooser to end without a choice.
    const DialogServices desktop = DialogServices::Desktop();
    // Each pair maps a given start folder to the folder the chooser should show. The project
    // folder with a trailing separator should show the project folder without one, and an empty
    // start should show the home folder.
    for (const auto& startAndShown : {std::pair{wxString::FromUTF8(prefix), m_project.string()},
                                      std::pair{wxString(), wxGetHomeDir().utf8_string()}}) {
        // Named copies: a lambda cannot take a structured binding here.
        const wxString& given = startAndShown.first;
        const std::string& shown = startAndShown.second;
        SCOPED_TRACE(given.utf8_string());
        const guitest::ChooserSeen seen = guitest::OpenedFolderOfChooser([&] {
            EXPECT_EQ(desktop.chooseFolder(m_dialog, ToWxText(BundlewrightText::kChooseFolderTitle), given),
                      std::nullopt);
        });
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.folder, shown);
    }
}

// "取消打包" is offered while a pack runs: it ends 7-Zip, keeps the old
// archive and leaves no temporary file.
TEST_F(BundlewrightGuiTest, ARunningPackCanBeCancelled)
{
    const fs::path pidFile = m_folder / "7zz.pid";
    const fs::path slow = m_folder / "slow-7zz";
    // The script picks the argument after "--" as the archive path, writes "unfinished" there,
    // stores its process id and then replaces itself with a 60-second sleep. Because exec keeps
    // the same process, the stored id belongs to the sleeping process that cancelling has to end.
    WriteBytes(slow, "#!/bin/sh\n"
                     "previous=''\n"
                     "for a; do [ \"$previous\" = -- ] && archive=\"$a\"; previous=\"$a\"; done\n"
                     "echo unfinished > \"$archive\"\n"
                     "echo $$ > '" + pidFile.string() + "'\n"
                     "exec sleep 60\n");
    // owner_all includes the execute bit, which the script needs in order to run.
    fs::permissions(slow, fs::perms::owner_all);
    SetSevenZipProgram(slow.string());
    const fs::path archive = m_project / "应用 项目.zip";
    WriteBytes(archive, "the old archive");
    m_dialog->OnDropFiles(OnePath(m_project));
    wxWindow* cancel = m_dialog->FindWindow(IDC_BUTTON_CANCEL);
    ASSERT_NE(cancel, nullptr);
    // Cancel stays disabled while no pack is running.
    ASSERT_TRUE(RunEventsUntil([cancel] { return !cancel->IsEnabled(); }));

    OnNameDialog([](CInputNameDlg& nameDialog) { TypeNameAndConfirm(nameDialog, wxString::FromUTF8("应用 项目")); });
    RunCommand(m_dialog, wxEVT_BUTTON, IDC_BUTTON_PACK);
    // Waits until the script has started, shown by its pid file, and the cancel button has become
    // enabled.
    ASSERT_TRUE(RunEventsUntil([&] { return fs::exists(pidFile) && cancel->IsEnabled(); }));
    const pid_t sevenZip = static_cast<pid_t>(std::stol(supporttest::ReadBytes(pidFile)));
    SaveScreen("bundlewright-cancel.png");
    RunCommand(m_dialog, wxEVT_BUTTON, IDC_BUTTON_CANCEL);
    ASSERT_TRUE(RunEventsUntil([this] { return !m_dialog->Presenter().IsPacking(); }));
    SetSevenZipProgram("");

    EXPECT_EQ(m_recorded.messages, std::vector<std::string>{Utf8(BundlewrightText::kPackCancelled)});
    EXPECT_TRUE(m_recorded.revealed.empty());
    EXPECT_EQ(m_dialog->Progress()->GetValue(), 0);
    // The script wrote "unfinished" to the path it was given, yet the old archive still holds its
    // bytes. So the path passed to the script was not the final archive, and the next line shows
    // that the file it was given no longer exists.
    EXPECT_EQ(supporttest::ReadBytes(archive), "the old archive");
    EXPECT_EQ(packertest::NamesIn(m_project), (std::set<std::string>{".env", ".svn", "main.t", "资源", "应用 项目.zip"}));
    // kill with signal 0 sends nothing and only checks whether the process exists; a non-zero
    // result means it is gone.
    EXPECT_NE(::kill(sevenZip, 0), 0) << "7-Zip still runs";
    EXPECT_TRUE(RunEventsUntil([cancel] { return !cancel->IsEnabled(); }));
}

TEST_F(BundlewrightGuiTest, AnExistingArchiveIsReplacedOnlyAfterTheQuestion)
{
    m_dialog->OnDropFiles(OnePath(m_project));
    // This file is not an archive; it only makes the chosen name collide with an existing file.
    WriteBytes(m_folder / "out.zip", "not an archive yet");
    OnNameDialog([this](CInputNameDlg& nameDialog) {
        // Moves the save folder to the temporary folder, so the typed name "out" becomes out.zip
        // there, where the file already exists.
        dynamic_cast<wxTextCtrl*>(nameDialog.FindWindow(IDC_EDIT_SAVEDIR))->SetValue(ToWxText(U16(m_folder.path())));
        TypeNameAndConfirm(nameDialog, wxT("out"));
    });
    RunCommand(m_dialog, wxEVT_BUTTON, IDC_BUTTON_PACK);
    ASSERT_TRUE(RunEventsUntil([this] { return !m_dialog->Presenter().IsPacking(); }));

    EXPECT_EQ(m_recorded.questions,
              std::vector<std::string>{(m_folder / "out.zip").string() + Utf8(BundlewrightText::kOverwriteQuestion)});
    // Because the question is answered yes, the placeholder file is replaced by a real archive of
    // the project.
    EXPECT_EQ(ListArchive(m_folder / "out.zip").paths, (std::set<std::string>{".env", "main.t", "资源", "资源/图 1.png"}));
}

// Esc and the title bar's close button cancel the name dialog, whether the
// name is new or names an existing archive: nothing is written, nothing is
// asked and no success is shown.
enum class CancelWay { EscapeKey, CloseButton };

// One way of cancelling the name dialog. The name field becomes the test's name suffix through the
// generator in INSTANTIATE_TEST_SUITE_P.
struct NameDialogCancel {
    const char* name;
    CancelWay way;
    bool archiveExists;
};

class NameDialogCancelTest : public BundlewrightGuiTest, public ::testing::WithParamInterface<NameDialogCancel> {
protected:
    // Cancels the shown dialog through the X server, as the user does.
    static void Cancel(CInputNameDlg& nameDialog, CancelWay way)
    {
        auto* fileName = dynamic_cast<wxTextCtrl*>(nameDialog.FindWindow(IDC_EDIT_FILENAME));
        ASSERT_NE(fileName, nullptr);
        // Input sent through the X server reaches only mapped windows, so the code waits until the
        // field is actually on screen.
        ASSERT_TRUE(RunEventsUntil([fileName] { return fileName->IsShownOnScreen(); }));
        // The close-button case sends the same WM_DELETE_WINDOW message that the title bar's
        // button would send.
        if (way == CancelWay::CloseButton) {
            SendCloseRequest(nameDialog);
            return;
        }
        wxUIActionSimulator input;
        const wxRect field = fileName->GetScreenRect();
        // Clicks 10 px inside the field's left edge, at its vertical middle, to give the field
        // keyboard focus. Escape is sent only once the focus is confirmed.
        input.MouseMove(field.GetLeft() + 10, field.GetTop() + field.GetHeight() / 2);
        input.MouseClick();
        ASSERT_TRUE(RunEventsUntil([fileName] { return wxWindow::FindFocus() == fileName; }));
        input.Char(WXK_ESCAPE);
    }
};

TEST_P(NameDialogCancelTest, NothingIsPacked)
{
    m_dialog->OnDropFiles(OnePath(m_project));
    const fs::path archive = m_project / "应用 项目.zip";
    if (GetParam().archiveExists)
        WriteBytes(archive, "the old archive");
    bool cancelled = false;
    OnNameDialog([&](CInputNameDlg& nameDialog) {
        Cancel(nameDialog, GetParam().way);
        cancelled = true;
    });
    RunCommand(m_dialog, wxEVT_BUTTON, IDC_BUTTON_PACK);
    ASSERT_TRUE(RunEventsUntil([this] { return !m_dialog->Presenter().IsPacking(); }));
    EXPECT_TRUE(RunEventsUntilIdle()); // what the worker posted before it ended is shown

    EXPECT_TRUE(cancelled);
    // No name dialog may still be open after it was cancelled.
    EXPECT_EQ(OpenNameDialog(), nullptr);
    EXPECT_TRUE(m_recorded.messages.empty()) << m_recorded.messages.front();
    EXPECT_TRUE(m_recorded.questions.empty()) << m_recorded.questions.front();
    EXPECT_TRUE(m_recorded.revealed.empty());
    EXPECT_EQ(m_dialog->Progress()->GetValue(), 0);
    // The project folder itself still holds .svn. Only an archive that existed beforehand may
    // appear in it, and that archive must keep its old bytes.
    std::set<std::string> names{".env", ".svn", "main.t", "资源"};
    if (GetParam().archiveExists) {
        EXPECT_EQ(supporttest::ReadBytes(archive), "the old archive");
        names.insert("应用 项目.zip");
    }
    EXPECT_EQ(packertest::NamesIn(m_project), names);
}

// The last argument names each instance after its case's name field instead of its index.
INSTANTIATE_TEST_SUITE_P(BundlewrightGuiTest, NameDialogCancelTest,
                         ::testing::Values(NameDialogCancel{"EscapeWithANewName", CancelWay::EscapeKey, false},
                                           NameDialogCancel{"EscapeOverAnExistingArchive", CancelWay::EscapeKey, true},
                                           NameDialogCancel{"CloseButtonWithANewName", CancelWay::CloseButton, false},
                                           NameDialogCancel{"CloseButtonOverAnExistingArchive", CancelWay::CloseButton,
                                                            true}),
                         [](const ::testing::TestParamInfo<NameDialogCancel>& info) { return info.param.name; });

TEST_F(BundlewrightGuiTest, TheListCommandsAddAndRemoveEntriesAndBadDropsAreExplained)
{
    m_recorded.chosenFile = wxString::FromUTF8("/opt/附加 文件.txt");
    // The same file is added twice, but it appears only once, so adding an entry that is already
    // listed changes nothing.
    RunCommand(m_dialog, wxEVT_MENU, ID_ADD_FILE);
    RunCommand(m_dialog, wxEVT_MENU, ID_ADD_FILE);
    EXPECT_EQ(ListedLines(), std::vector<std::string>{"/opt/附加 文件.txt"});

    // Nothing is selected yet, so the remove command has nothing to act on.
    RunCommand(m_dialog, wxEVT_MENU, ID_REMOVE_SELECTED);
    EXPECT_EQ(ListedLines().size(), 1u) << "nothing is removed without a selection";
    m_dialog->EntryList()->SetSelection(0);
    RunCommand(m_dialog, wxEVT_MENU, ID_REMOVE_SELECTED);
    EXPECT_TRUE(ListedLines().empty());

    // Dropping a single file is refused with kDropNotFolder, and dropping two folders is refused
    // with kDropNotOne. Neither drop fills the list, which is why the pack below finds it empty.
    m_dialog->OnDropFiles(OnePath(m_project / "main.t"));
    wxArrayString two;
    two.Add(ToWxText(U16(m_project)));
    two.Add(ToWxText(U16(m_folder.path())));
    m_dialog->OnDropFiles(two);
    EXPECT_EQ(m_recorded.messages, (std::vector<std::string>{Utf8(BundlewrightText::kDropNotFolder),
                                                             Utf8(BundlewrightText::kDropNotOne)}));

    // Packing an empty list ends at once with the bar at 0.
    RunCommand(m_dialog, wxEVT_BUTTON, IDC_BUTTON_PACK);
    ASSERT_TRUE(RunEventsUntil([this] { return !m_dialog->Presenter().IsPacking(); }));
    EXPECT_TRUE(RunEventsUntilIdle()); // what the worker posted before it ended is shown
    EXPECT_EQ(m_dialog->Progress()->GetValue(), 0);
    // An empty list never opens the name dialog.
    EXPECT_EQ(OpenNameDialog(), nullptr);
}

TEST_F(BundlewrightGuiTest, KeysRunTheirCommands)
{
    m_dialog->OnDropFiles(OnePath(m_project));
    int folderChoices = 0;
    // Counts the menu command that Ctrl+O raises. Skip lets the dialog's own handler still run
    // after the counter.
    m_dialog->Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
        ++folderChoices;
        event.Skip();
    }, IDC_BUTTON_CHOOSE);
    m_recorded.chosenFile = wxString::FromUTF8("/opt/新.txt");

    wxUIActionSimulator keyboard;
    const wxRect list = m_dialog->EntryList()->GetScreenRect();
    // Clicks 20 px right and 8 px down from the list's top-left corner, which lands on row 0 and
    // selects it.
    keyboard.MouseMove(list.GetLeft() + 20, list.GetTop() + 8);
    keyboard.MouseClick();
    ASSERT_TRUE(RunEventsUntil([this] { return m_dialog->EntryList()->GetSelection() == 0; }));
    // Delete removes the selected row, leaving 2 of the 3 dropped entries. Insert then adds
    // chooseFile's answer at the end of the list.
    keyboard.Char(WXK_DELETE);
    EXPECT_TRUE(RunEventsUntil([this] { return ListedLines().size() == 2; }));
    keyboard.Char(WXK_INSERT);
    EXPECT_TRUE(RunEventsUntil([this] { return ListedLines().size() == 3 && ListedLines().back() == "/opt/新.txt"; }));
    keyboard.Char('O', wxMOD_CONTROL);
    EXPECT_TRUE(RunEventsUntil([&] { return folderChoices == 1; }));
}

TEST_F(BundlewrightGuiTest, EveryCommandHasAKeyAndATooltip)
{
    // Checks every command the main dialog declares, not only those that have buttons.
    for (const BundlewrightCommand& command : MainDialogCommands()) {
        EXPECT_FALSE(command.keyText.empty()) << command.id;
        EXPECT_FALSE(command.tooltip.empty()) << command.id;
    }
    for (const int id : {IDC_BUTTON_PACK, IDC_BUTTON_CHOOSE}) {
        wxWindow* button = m_dialog->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->GetLabel().utf8_string(), Utf8(MainDialogCommand(id).label));
        // The key text must appear somewhere in the button's tooltip.
        EXPECT_NE(button->GetToolTipText().utf8_string().find(Utf8(MainDialogCommand(id).keyText)), std::string::npos);
    }
    EXPECT_EQ(m_dialog->GetTitle().utf8_string(), Utf8(BundlewrightText::kMainCaption));
}

// The desktop's message boxes, the message and the overwrite question,
// show their whole titles on the screen (each box is at least as wide as
// its caption needs) and, while one is up, no tooltip of the main dialog
// stays over it; they come back afterwards.
TEST_F(BundlewrightGuiTest, TheMessageBoxesShowTheirWholeTitlesAndNoTooltip)
{
    const DialogServices desktop = DialogServices::Desktop();
    // One message-box route to check. The title is the caption the box must show in full, and
    // cancel is the expected cancel label; it is empty for the plain message, which has no cancel
    // button.
    struct Route {
        const char* name;
        std::function<void()> show;
        std::string title;
        std::string cancel;
    };
    const std::vector<Route> routes = {
        {"message", [&] { desktop.showMessage(m_dialog, ToWxText(BundlewrightText::kPackSucceeded), wxEmptyString); },
         Utf8(BundlewrightText::kMainCaption), ""},
        {"overwrite question",
         [&] {
             EXPECT_TRUE(desktop.askOkCancel(m_dialog,
                                             wxString::FromUTF8("lmv.zip") + ToWxText(BundlewrightText::kOverwriteQuestion),
                                             ToWxText(BundlewrightText::kPromptCaption)));
         },
         Utf8(BundlewrightText::kPromptCaption), "取消"},
    };
    // For each route, the list must have its tooltip before the box opens, lose it while the box
    // is up and have it again once the box has closed.
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        ASSERT_NE(m_dialog->EntryList()->GetToolTip(), nullptr);
        // Starts as true, so the check below fails if the measurer's callback never runs while the
        // box is shown.
        bool listTipWhileShown = true;
        guitest::BoxMeasurer shown(wxID_OK, [&] { listTipWhileShown = m_dialog->EntryList()->GetToolTip() != nullptr; });
        route.show();
        ASSERT_EQ(shown.boxes.size(), 1u);
        EXPECT_EQ(shown.boxes[0].title, route.title);
        EXPECT_TRUE(shown.boxes[0].wholeTitle);
        EXPECT_EQ(shown.boxes[0].ok, "确定");
        EXPECT_EQ(shown.boxes[0].cancel, route.cancel);
        EXPECT_FALSE(listTipWhileShown);
        EXPECT_NE(m_dialog->EntryList()->GetToolTip(), nullptr);
    }
}

// Runs the tests through the shared GUI test runner instead of gtest's default main.
int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv);
}
