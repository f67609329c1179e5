// The backup manager and the note dialog on an Xvfb display, driven by
// their control ids: the two tabs with their rows and columns, a header
// click that sorts the list, the settings read back when the manager
// closes, a restore from a row whose backup has gone, and the note
// dialog's OK and Cancel. With
// LUMIVARET_SCREENSHOT_DIR set, the screen is saved while each tab shows.

#include "projects/BackupTestUtil.h"

#include "projects/backup/BackupManager.h"
#include "projects/ui/BackupManagerDialog.h"
#include "projects/ui/BackupNoteDialog.h"
#include "projects/ui/ProjectWxText.h"
#include "shell/gui/GuiTestMain.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>

using namespace backuptest;
using namespace backupmanagerids;
namespace fs = std::filesystem;

namespace {

class BackupTestApp final : public wxApp {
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

int RunModal(wxDialog& dialog, std::function<void()> steps)
{
    dialog.CallAfter([&dialog, steps] {
        steps();
        if (dialog.IsModal())
            dialog.EndModal(wxID_CANCEL);
    });
    return dialog.ShowModal();
}

// Esc as the dialog sees it first; true when that ended the dialog.
bool PressEscape(wxDialog& dialog)
{
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(escape);
    return !dialog.IsModal();
}

std::vector<std::string> ColumnOf(wxListCtrl* list, int column)
{
    std::vector<std::string> cells;
    for (long item = 0; item < list->GetItemCount(); ++item)
        cells.push_back(list->GetItemText(item, column).ToStdString(wxConvUTF8));
    return cells;
}

} // namespace

TEST(BackupGuiTest, TheManagerShowsBothTabsWithTheirRowsAndKeepsTheSettings)
{
    BackupFolders folders;
    for (const char* name : {"Demo_bak_20251212093000", "Greeting_bak_20251213011500", "my_bak_x_bak_20251201080000"})
        fs::create_directory(folders.manualRoot() / name);
    WriteBytes(folders.manualRoot() / "Demo_bak_20251212093000.txt", "\xb5\xda\xd2\xbb\xb0\xe6"); // "第一版"
    WriteBytes(folders.manualRoot() / "Greeting_bak_20251213011500.txt", "before release");
    for (const char* name : {"Demo_autobak_20251213014500", "Greeting_autobak_20251213010500"})
        fs::create_directory(folders.autoRoot() / name);
    BackupListPage::SortState(BackupKind::Manual) = {};

    std::atomic<bool> run{true};
    std::atomic<int32_t> minutes{60};
    ScriptedBackupPrompts prompts;
    BackupManager manager(folders.Locations(), prompts, [] { return std::u16string(u"Demo"); },
                          {run, minutes, U16(folders.data() / "MainSettings.ini")});
    BackupManagerDialog dialog(nullptr, manager);
    RunModal(dialog, [&] {
        wxNotebook* tabs = dialog.Tabs();
        ASSERT_EQ(tabs->GetPageCount(), 2u);
        EXPECT_EQ(FromWx(tabs->GetPageText(0)), u"手动备份管理");
        EXPECT_EQ(FromWx(tabs->GetPageText(1)), u"自动备份管理");
        EXPECT_EQ(FromWx(dialog.GetTitle()), u"Lumivaret项目备份管理");
        wxListCtrl* manual = dialog.List(BackupKind::Manual);
        EXPECT_EQ(manual->GetColumnCount(), 5);
        EXPECT_EQ(ColumnOf(manual, 1), (std::vector<std::string>{"Demo", "Greeting", "my_bak_x"}));
        EXPECT_EQ(ColumnOf(manual, 4), (std::vector<std::string>{"第一版", "before release", ""}));
        Screenshot("backup-manager-manual");

        // The mouse over a note holds that note in the tip; over another
        // column, none.
        const auto moveTo = [&](long item, int column) {
            wxRect cell;
            ASSERT_TRUE(manual->GetSubItemRect(item, column, cell));
            wxMouseEvent move(wxEVT_MOTION);
            // The cell is placed in the list; the rows window sits below the header.
            const wxPoint rowsOrigin = dialog.Rows(BackupKind::Manual)->GetPosition();
            move.SetPosition(wxPoint(cell.x + 4 - rowsOrigin.x, cell.y - rowsOrigin.y + cell.height / 2));
            move.SetEventObject(dialog.Rows(BackupKind::Manual));
            dialog.Rows(BackupKind::Manual)->GetEventHandler()->ProcessEvent(move);
        };
        moveTo(0, 4);
        EXPECT_EQ(Utf8(dialog.TipText(BackupKind::Manual)), "第一版");
        moveTo(1, 4);
        EXPECT_EQ(Utf8(dialog.TipText(BackupKind::Manual)), "before release");
        moveTo(1, 3);
        EXPECT_EQ(dialog.TipText(BackupKind::Manual), u"");

        wxListEvent click(wxEVT_LIST_COL_CLICK, manual->GetId());
        click.m_col = 2;
        click.SetEventObject(manual);
        manual->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(ColumnOf(manual, 2), (std::vector<std::string>{"2025-12-01 08:00:00", "2025-12-12 09:30:00",
                                                                  "2025-12-13 01:15:00"}));

        tabs->SetSelection(1);
        wxListCtrl* automatic = dialog.List(BackupKind::Automatic);
        EXPECT_EQ(automatic->GetColumnCount(), 4);
        EXPECT_EQ(ColumnOf(automatic, 1), (std::vector<std::string>{"Demo", "Greeting"}));
        auto* check = dynamic_cast<wxCheckBox*>(dialog.FindWindow(kAutoRunCheck));
        auto* edit = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(kMinutesEdit));
        ASSERT_TRUE(check && edit);
        EXPECT_TRUE(check->GetValue());
        EXPECT_EQ(edit->GetValue(), "60");
        Screenshot("backup-manager-automatic");
        EXPECT_EQ(dialog.AutoRun(), std::nullopt) << "not clicked yet";
        // A click, as the toolkit reports it.
        check->SetValue(false);
        wxCommandEvent checkClick(wxEVT_CHECKBOX, kAutoRunCheck);
        checkClick.SetInt(0);
        checkClick.SetEventObject(check);
        check->GetEventHandler()->ProcessEvent(checkClick);
        edit->ChangeValue("0");
        EXPECT_TRUE(PressEscape(dialog));
    });
    EXPECT_EQ(dialog.AutoRun(), std::optional<bool>(false));
    EXPECT_EQ(manager.Close(dialog.AutoRun(), FromWx(dialog.MinutesText())), std::u16string(u"间隔时间必须大于0"));
    EXPECT_FALSE(run.load());
    EXPECT_EQ(minutes.load(), 1);
}

// While the automatic backup is off for this run (a folder error), its tab
// shows the switch off and why, under the settings; otherwise no such line.
TEST(BackupGuiTest, TheAutomaticTabSaysWhyTheBackupIsOffForThisRun)
{
    BackupFolders folders;
    const std::u16string cause = u"自动备份异常！请检查目录/x/Demo_autobak_20251213010000 (没有权限)";
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "off for this run" : "on");
        std::atomic<bool> run{!stopped};
        std::atomic<int32_t> minutes{60};
        AutoBackupStop stop;
        if (stopped)
            stop.Set(cause);
        ScriptedBackupPrompts prompts;
        BackupManager manager(folders.Locations(), prompts, [] { return std::u16string(u"Demo"); },
                              {run, minutes, U16(folders.data() / "MainSettings.ini"), &stop});
        BackupManagerDialog dialog(nullptr, manager);
        RunModal(dialog, [&] {
            dialog.Tabs()->SetSelection(1);
            auto* check = dynamic_cast<wxCheckBox*>(dialog.FindWindow(kAutoRunCheck));
            ASSERT_TRUE(check);
            EXPECT_EQ(check->GetValue(), !stopped);
            auto* notice = dynamic_cast<wxStaticText*>(dialog.FindWindow(kAutoOffNotice));
            ASSERT_EQ(notice != nullptr, stopped);
            if (notice) {
                EXPECT_TRUE(notice->IsShownOnScreen());
                EXPECT_EQ(FromWx(notice->GetLabel()).find(u"本次运行中自动备份已关闭："), 0u);
                EXPECT_NE(FromWx(notice->GetLabel()).find(u"(没有权限)"), std::u16string::npos);
                Screenshot("backup-manager-automatic-off");
            }
        });
    }
}

// The cause names the folder by its whole path, which holds no blank to
// wrap at: with a long home folder it is broken into lines, every one of
// them inside the page, and the text is all there.
TEST(BackupGuiTest, TheCauseWithALongHomeFolderIsShownWhole)
{
    BackupFolders folders;
    const std::u16string root = u"/home/" + std::u16string(48, u'x') + u"/.local/share/Lumivaret/autobak/Lumivaret";
    const std::u16string cause = u"自动备份异常！请检查目录" + root + u" (没有权限)";
    std::atomic<bool> run{false};
    std::atomic<int32_t> minutes{60};
    AutoBackupStop stop;
    stop.Set(cause);
    ScriptedBackupPrompts prompts;
    BackupManager manager(folders.Locations(), prompts, [] { return std::u16string(u"Demo"); },
                          {run, minutes, U16(folders.data() / "MainSettings.ini"), &stop});
    BackupManagerDialog dialog(nullptr, manager);
    RunModal(dialog, [&] {
        dialog.Tabs()->SetSelection(1);
        auto* notice = dynamic_cast<wxStaticText*>(dialog.FindWindow(kAutoOffNotice));
        ASSERT_NE(notice, nullptr);
        ASSERT_TRUE(guitest::RunEventsUntil([notice] { return notice->IsShownOnScreen(); }));
        wxString label = notice->GetLabel();
        EXPECT_GT(label.Replace("\n", ""), 0) << "not broken into lines";
        EXPECT_EQ(FromWx(label), u"本次运行中自动备份已关闭：" + cause);
        // Inside the page once the window has its size (a window manager
        // gives it later).
        const wxWindow* page = notice->GetParent();
        const auto inside = [&] {
            const wxRect shown = notice->GetRect();
            const wxSize room = page->GetClientSize();
            return shown.GetLeft() >= 0 && shown.GetRight() < room.x && shown.GetBottom() < room.y;
        };
        EXPECT_TRUE(guitest::RunEventsUntil(inside))
            << "cut: the line ends at " << notice->GetRect().GetRight() << "," << notice->GetRect().GetBottom()
            << ", the page at " << page->GetClientSize().x << "," << page->GetClientSize().y;
        const wxRect shown = notice->GetRect();
        for (const wxString& line : wxSplit(notice->GetLabel(), '\n', '\0'))
            EXPECT_LE(notice->GetTextExtent(line).x, shown.width) << line.utf8_string();
        Screenshot("backup-manager-automatic-long-cause");
    });
}

TEST(BackupGuiTest, ARestoreFromARowWhoseBackupWasReplacedSaysSoAndShowsTheBackupsAnew)
{
    BackupFolders folders;
    fs::create_directory(folders.autoRoot() / "Big_autobak_20251213014500");
    std::atomic<bool> run{true};
    std::atomic<int32_t> minutes{60};
    ScriptedBackupPrompts prompts;
    prompts.folderAnswer = U16(folders.path());
    BackupManager manager(folders.Locations(), prompts, [] { return std::u16string(u"Big"); },
                          {run, minutes, U16(folders.data() / "MainSettings.ini")});
    BackupManagerDialog dialog(nullptr, manager);
    RunModal(dialog, [&] {
        dialog.Tabs()->SetSelection(1);
        wxListCtrl* automatic = dialog.List(BackupKind::Automatic);
        ASSERT_EQ(automatic->GetItemCount(), 1);
        automatic->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // The next automatic backup replaces the listed one.
        fs::rename(folders.autoRoot() / "Big_autobak_20251213014500", folders.autoRoot() / "Big_autobak_20251213024500");
        dialog.RunCommand(BackupKind::Automatic, kRestoreCommand);
        EXPECT_EQ(prompts.messages,
                  (std::vector<std::u16string>{u"还原项目 Big 失败，2025-12-13 01:45:00 的备份已不存在！"}));
        EXPECT_EQ(ColumnOf(automatic, 2), (std::vector<std::string>{"2025-12-13 02:45:00"}));
    });
}

// A right click in the list shows "还原" and "删除" for the selected row,
// and the command chosen from the menu runs on it: "还原" copies the backup
// into the chosen folder, "删除" removes it once confirmed. The toolkit
// raises no assertion on the way (a test fails on one).
TEST(BackupGuiTest, TheListsMenuOffersRestoreAndDeleteAndRunsThem)
{
    BackupFolders folders;
    for (const char* name : {"Demo_bak_20251212093000", "Greeting_bak_20251213011500"})
        fs::create_directory(folders.manualRoot() / name);
    WriteBytes(folders.manualRoot() / "Demo_bak_20251212093000/Demo.t", "var a = 1\n");
    // A backup that restores holds the project file and the source folder.
    WriteBytes(folders.manualRoot() / "Demo_bak_20251212093000/Demo.lmvproj", "<?xml?>");
    fs::create_directory(folders.manualRoot() / "Demo_bak_20251212093000/Demo");
    const fs::path target = folders.data() / "restored";
    fs::create_directory(target);
    BackupListPage::SortState(BackupKind::Manual) = {};

    std::atomic<bool> run{true};
    std::atomic<int32_t> minutes{60};
    ScriptedBackupPrompts prompts;
    prompts.folderAnswer = U16(target);
    prompts.answers = {true};
    BackupManager manager(folders.Locations(), prompts, [] { return std::u16string(u"Demo"); },
                          {run, minutes, U16(folders.data() / "MainSettings.ini")});
    BackupManagerDialog dialog(nullptr, manager);
    RunModal(dialog, [&] {
        // A menu pops up over a dialog on the screen: under a window
        // manager the dialog is there some time after it shows.
        ASSERT_TRUE(guitest::RunEventsUntilPlaced(dialog));
        wxListCtrl* list = dialog.List(BackupKind::Manual);
        ASSERT_EQ(ColumnOf(list, 1), (std::vector<std::string>{"Demo", "Greeting"}));
        // Right-clicks on the first row; the labels the menu showed (greyed
        // ones marked) once the item was chosen and the menu closed.
        const auto chooseFromMenu = [&](const std::string& choice) {
            std::vector<std::string> shown;
            const auto onOpen = [&shown, choice](wxMenuEvent& event) {
                event.Skip();
                wxMenu* menu = event.GetMenu();
                if (!menu || !shown.empty())
                    return;
                int chosen = wxID_NONE;
                for (const wxMenuItem* item : menu->GetMenuItems()) {
                    const std::string label = item->GetItemLabelText().utf8_string();
                    shown.push_back(label + (item->IsEnabled() ? "" : " (greyed)"));
                    if (label == choice)
                        chosen = item->GetId();
                }
                // Chosen as a click on the item would choose it, then the menu closes.
                wxTheApp->CallAfter([menu, chosen] {
                    menu->SendEvent(chosen);
                    wxUIActionSimulator().Char(WXK_ESCAPE);
                });
            };
            list->Bind(wxEVT_MENU_OPEN, onOpen);
            list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            wxContextMenuEvent click(wxEVT_CONTEXT_MENU, list->GetId(), wxGetMousePosition());
            click.SetEventObject(list);
            list->GetEventHandler()->ProcessEvent(click);
            list->Unbind(wxEVT_MENU_OPEN, onOpen);
            return shown;
        };

        EXPECT_EQ(chooseFromMenu("还原"), (std::vector<std::string>{"还原", "删除"}));
        EXPECT_EQ(ReadBytes(target / "Demo/Demo.t"), "var a = 1\n");
        EXPECT_EQ(ColumnOf(list, 1), (std::vector<std::string>{"Demo", "Greeting"}));

        EXPECT_EQ(chooseFromMenu("删除"), (std::vector<std::string>{"还原", "删除"}));
        EXPECT_EQ(prompts.questions.size(), 1u);
        EXPECT_FALSE(fs::exists(folders.manualRoot() / "Demo_bak_20251212093000"));
        EXPECT_EQ(ColumnOf(list, 1), (std::vector<std::string>{"Greeting"}));
    });
    EXPECT_EQ(prompts.messages, (std::vector<std::u16string>{u"还原项目 Demo 成功！", u"删除备份项目 Demo 成功！"}));
}

// Made 120 × 40 pixels, the manager's list has no room for one row: keys on
// it change nothing and raise no assertion (the toolkit refuses such keys
// with one, and a test fails on it).
TEST(BackupGuiTest, KeysOnAListShrunkBelowOneRowDoNothing)
{
    BackupFolders folders;
    for (const char* name : {"Demo_bak_20251212093000", "Greeting_bak_20251213011500"})
        fs::create_directory(folders.manualRoot() / name);
    BackupListPage::SortState(BackupKind::Manual) = {};
    std::atomic<bool> run{true};
    std::atomic<int32_t> minutes{60};
    ScriptedBackupPrompts prompts;
    BackupManager manager(folders.Locations(), prompts, [] { return std::u16string(u"Demo"); },
                          {run, minutes, U16(folders.data() / "MainSettings.ini")});
    BackupManagerDialog dialog(nullptr, manager);
    RunModal(dialog, [&] {
        wxListCtrl* list = dialog.List(BackupKind::Manual);
        list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        dialog.SetSize(120, 40);
        ASSERT_TRUE(guitest::RunEventsUntil([list] { return list->GetCountPerPage() == 0; }));
        wxWindow* rows = dialog.Rows(BackupKind::Manual);
        for (const int code : std::initializer_list<int>{WXK_DOWN, WXK_UP, WXK_END, WXK_HOME, WXK_PAGEDOWN, WXK_SPACE, 'G'}) {
            wxKeyEvent key(wxEVT_CHAR);
            key.m_keyCode = code;
            key.SetEventObject(rows);
            rows->GetEventHandler()->ProcessEvent(key);
        }
        EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
        EXPECT_EQ(list->GetItemCount(), 2);
    });
}

TEST(BackupGuiTest, TheNoteDialogEndsWithOkOnItsButtonAndCancelOnEscape)
{
    BackupNoteDialog dialog(nullptr, ToWx(u"设置备份项目 Demo 备注"), ToWx(u"旧"));
    const int result = RunModal(dialog, [&] {
        auto* edit = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(backupnoteids::kNoteEdit));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(FromWx(edit->GetValue()), u"旧");
        EXPECT_EQ(FromWx(dynamic_cast<wxButton*>(dialog.FindWindow(backupnoteids::kOkButton))->GetLabel()), u"确 定");
        edit->ChangeValue(ToWx(u"新备注"));
        wxCommandEvent click(wxEVT_BUTTON, backupnoteids::kOkButton);
        click.SetEventObject(dialog.FindWindow(backupnoteids::kOkButton));
        dialog.FindWindow(backupnoteids::kOkButton)->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(FromWx(dialog.Note()), u"新备注");

    BackupNoteDialog cancelled(nullptr, ToWx(u"设置备份项目 Demo 备注"), ToWx(u""));
    bool closedByEscape = false;
    EXPECT_EQ(RunModal(cancelled, [&] { closedByEscape = PressEscape(cancelled); }), wxID_CANCEL);
    EXPECT_TRUE(closedByEscape);
}

int main(int argc, char** argv)
{
    return guitest::RunGuiTests(argc, argv, new BackupTestApp());
}
