/*
 * Builds the packaging dialog's windows and sends each user action to BundlewrightPresenter, which
 * keeps the entries and the pack state; after each change the list is redrawn from the presenter.
 * Commands come from the table in BundlewrightCommands. Dialog-wide keys become the accelerator
 * table and list-only keys are caught by the char hook, and both, like the buttons and the popup
 * menu, arrive as events carrying the command's id. A pack runs PackListedItems on m_worker with
 * its own copy of the entries and reaches the windows through m_packUi. The presenter's pack flag
 * refuses a second start and blocks closing until the worker calls FinishPack.
 */
#include "packer/ui/BundlewrightDlg.h"

#include "packer/core/BundlewrightTexts.h"
#include "packer/core/PackJob.h"
#include "packer/ui/AboutDlg.h"
#include "packer/ui/BundlewrightCommands.h"
#include "packer/ui/UiText.h"
#include "packer/ui/UiThreadPackUi.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dnd.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace text = BundlewrightText;
using namespace BundlewrightId;

namespace {

// Hands every drop to the dialog and always reports it as accepted; a refused drop is answered by
// the dialog's own message box instead.
class FolderDropTarget : public wxFileDropTarget {
public:
    explicit FolderDropTarget(CBundlewrightDlg& dialog) : m_dialog(dialog) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& paths) override
    {
        m_dialog.OnDropFiles(paths);
        return true;
    }

private:
    CBundlewrightDlg& m_dialog;
};

// For example, IDC_BUTTON_PACK gives its tooltip followed by " (Ctrl+P)".
wxString tooltipOf(int id)
{
    const BundlewrightCommand& command = MainDialogCommand(id);
    return ToWxText(command.tooltip) + wxT(" (") + ToWxText(command.keyText) + wxT(")");
}

// The text after the tab is shown in the menu's key column.
wxString menuLabelOf(int id)
{
    const BundlewrightCommand& command = MainDialogCommand(id);
    return ToWxText(command.label) + wxT("\t") + ToWxText(command.keyText);
}

// The button's id is the command id, so its wxEVT_BUTTON reaches the handler bound for that id in
// BindCommands.
wxButton* commandButton(wxWindow* parent, int id)
{
    auto* button = new wxButton(parent, id, ToWxText(MainDialogCommand(id).label));
    button->SetToolTip(tooltipOf(id));
    return button;
}

} // namespace

CBundlewrightDlg::CBundlewrightDlg(wxWindow* parent, DialogServices services)
    : wxDialog(parent, 102, ToWxText(text::kMainCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX)
    , m_services(std::move(services))
{
    CreateControls();
    BindCommands();
    // Created after CreateControls, because it needs the progress gauge to exist.
    m_packUi = std::make_unique<UiThreadPackUi>(*this, *m_progress, m_services);
    SetDropTarget(new FolderDropTarget(*this));
    // The list gets a drop target of its own, since a drop onto the list is delivered to the list
    // window and not to the dialog.
    m_entryList->SetDropTarget(new FolderDropTarget(*this));
    const wxIconBundle icons = wxArtProvider::GetIconBundle(wxT("package-x-generic"), wxART_FRAME_ICON);
    if (!icons.IsEmpty())
        SetIcons(icons);
    CentreOnScreen();
}

CBundlewrightDlg::~CBundlewrightDlg()
{
    // The worker's lambda uses this, so it must end before the members it uses are destroyed.
    if (m_worker.joinable())
        m_worker.join();
}

void CBundlewrightDlg::CreateControls()
{
    m_folder = new wxTextCtrl(this, IDC_EDIT_FOLDER, wxEmptyString);
    m_folder->SetToolTip(ToWxText(u"载入的文件夹，也是打包文件默认的保存位置"));
    m_entryList = new wxListBox(this, IDC_LIST_ENTRIES, wxDefaultPosition, FromDIP(wxSize(560, 300)), 0, nullptr,
                                wxLB_SINGLE | wxLB_HSCROLL | wxLB_NEEDED_SB);
    m_entryList->SetToolTip(ToWxText(u"要打包的条目。把一个文件夹拖到这里载入；右键菜单：添加文件 (Insert)、"
                                     u"删除选择项 (Delete)"));
    // A range of 100 matches the percentages PackListedItems reports.
    m_progress = new wxGauge(this, IDC_PROGRESS, 100, wxDefaultPosition, FromDIP(wxSize(-1, 18)));
    m_progress->SetToolTip(ToWxText(u"打包进度"));

    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(new wxStaticText(this, wxID_ANY, ToWxText(text::kFolderLabel)), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    folderRow->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    folderRow->Add(commandButton(this, IDC_BUTTON_CHOOSE), 0, wxALIGN_CENTER_VERTICAL);

    auto* packRow = new wxBoxSizer(wxHORIZONTAL);
    packRow->Add(m_progress, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    packRow->Add(commandButton(this, IDC_BUTTON_PACK), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    packRow->Add(commandButton(this, IDC_BUTTON_CANCEL), 0, wxALIGN_CENTER_VERTICAL);

    auto* layout = new wxBoxSizer(wxVERTICAL);
    const int margin = FromDIP(10);
    layout->Add(folderRow, 0, wxEXPAND | wxALL, margin);
    layout->Add(m_entryList, 1, wxEXPAND | wxLEFT | wxRIGHT, margin);
    layout->Add(packRow, 0, wxEXPAND | wxALL, margin);
    SetSizerAndFit(layout);
    // The fitted size becomes the minimum, so resizing can only make the dialog larger than its
    // natural layout.
    SetMinSize(GetSize());
}

void CBundlewrightDlg::BindCommands()
{
    std::vector<wxAcceleratorEntry> keys;
    // Only dialog-wide keys go into the table; an accelerator sends wxEVT_MENU with the command
    // id, which is why each command also gets a menu binding below.
    for (const BundlewrightCommand& command : MainDialogCommands()) {
        if (command.scope == KeyScope::Dialog)
            keys.emplace_back(command.keyFlags, command.keyCode, command.id);
    }
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));

    Bind(wxEVT_BUTTON, &CBundlewrightDlg::OnStartPack, this, IDC_BUTTON_PACK);
    Bind(wxEVT_BUTTON, &CBundlewrightDlg::OnChooseFolder, this, IDC_BUTTON_CHOOSE);
    Bind(wxEVT_BUTTON, &CBundlewrightDlg::OnCancelPack, this, IDC_BUTTON_CANCEL);
    Bind(wxEVT_MENU, &CBundlewrightDlg::OnCancelPack, this, IDC_BUTTON_CANCEL);
    // The cancel button is enabled only while a pack runs and no stop has been asked for yet.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_presenter.CanCancel()); },
         IDC_BUTTON_CANCEL);
    Bind(wxEVT_MENU, &CBundlewrightDlg::OnStartPack, this, IDC_BUTTON_PACK);
    Bind(wxEVT_MENU, &CBundlewrightDlg::OnChooseFolder, this, IDC_BUTTON_CHOOSE);
    Bind(wxEVT_MENU, &CBundlewrightDlg::OnAddFile, this, ID_ADD_FILE);
    Bind(wxEVT_MENU, &CBundlewrightDlg::OnRemoveSelected, this, ID_REMOVE_SELECTED);
    Bind(wxEVT_MENU, &CBundlewrightDlg::OnAbout, this, IDM_ABOUTBOX);
    m_entryList->Bind(wxEVT_CONTEXT_MENU, &CBundlewrightDlg::OnListMenu, this);
    Bind(wxEVT_CHAR_HOOK, &CBundlewrightDlg::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CBundlewrightDlg::OnClose, this);
}

// Rebuilds the whole list from the presenter, so any selection is lost; OnRemoveSelected sets it
// again.
void CBundlewrightDlg::ShowEntries()
{
    wxArrayString lines;
    for (const std::u16string& entry : m_presenter.Entries())
        lines.Add(ToWxText(entry));
    m_entryList->Set(lines);
}

void CBundlewrightDlg::OnDropFiles(const wxArrayString& paths)
{
    std::vector<std::u16string> dropped;
    for (const wxString& path : paths)
        dropped.push_back(FromWxText(path));
    const DropOutcome outcome = m_presenter.Drop(dropped);
    // Unreadable also refreshes, because the presenter has emptied the list and changed the folder
    // text.
    if (outcome == DropOutcome::Loaded || outcome == DropOutcome::Unreadable) {
        m_folder->ChangeValue(ToWxText(m_presenter.FolderText()));
        ShowEntries();
    }
    // Every refusal shows a message naming the first dropped path, or an empty path when nothing
    // came.
    if (outcome != DropOutcome::Loaded)
        m_services.showMessage(this, ToWxText(DropMessage(outcome, dropped.empty() ? u"" : dropped.front())),
                               wxEmptyString);
}

void CBundlewrightDlg::LoadChosenFolder(const wxString& folder)
{
    // The field and list are refreshed even on failure, so the emptied list is shown together with
    // the message.
    const bool listed = m_presenter.LoadFolder(FromWxText(folder));
    m_folder->ChangeValue(ToWxText(m_presenter.FolderText()));
    ShowEntries();
    if (!listed)
        m_services.showMessage(this, ToWxText(DropMessage(DropOutcome::Unreadable, FromWxText(folder))),
                               wxEmptyString);
}

void CBundlewrightDlg::OnStartPack(wxCommandEvent&)
{
    // Claiming the slot first means a second click, or Ctrl+P during a pack, does nothing.
    if (!m_presenter.TryStartPack())
        return;
    // A finished worker may still be joinable; it is joined before m_worker is assigned, since
    // assigning over a joinable std::thread terminates the program.
    if (m_worker.joinable())
        m_worker.join();
    // The request copies the entries and the folder text now, so list edits made on the UI thread
    // during the pack do not reach the worker.
    PackRequest request{m_presenter.Entries(), FromWxText(m_folder->GetValue()), m_presenter.DefaultBaseName(),
                        m_presenter.CancelFlag()};
    m_worker = std::thread([this, request = std::move(request)] {
        PackListedItems(request, *m_packUi);
        // Runs after PackListedItems returns, whatever the outcome, so the slot is freed and the
        // dialog can close again.
        m_presenter.FinishPack();
    });
}

// 7-Zip is ended, the old archive kept and the temporary files removed;
// the pack then says so.
void CBundlewrightDlg::OnCancelPack(wxCommandEvent&)
{
    // The result is ignored: a request when no pack runs, or a repeated one, simply changes
    // nothing.
    m_presenter.RequestCancel();
}

void CBundlewrightDlg::OnChooseFolder(wxCommandEvent&)
{
    // The chooser opens at whatever the folder field currently holds.
    if (const auto folder = m_services.chooseFolder(this, ToWxText(text::kChooseFolderTitle), m_folder->GetValue()))
        LoadChosenFolder(*folder);
}

void CBundlewrightDlg::OnAddFile(wxCommandEvent&)
{
    // The list is redrawn only when the presenter appended; a path already listed is ignored
    // without a message.
    if (const auto file = m_services.chooseFile(this); file && m_presenter.AddFile(FromWxText(*file)))
        ShowEntries();
}

void CBundlewrightDlg::OnRemoveSelected(wxCommandEvent&)
{
    const int selected = m_entryList->GetSelection();
    if (selected == wxNOT_FOUND || !m_presenter.RemoveAt(selected))
        return;
    ShowEntries();
    // Keeps the selection at the same position, or at the new last entry. For example, with 3
    // entries, removing index 2 leaves 2 and selects min(2, 1) = 1.
    if (!m_presenter.Entries().empty())
        m_entryList->SetSelection(std::min<int>(selected, static_cast<int>(m_presenter.Entries().size()) - 1));
}

void CBundlewrightDlg::OnAbout(wxCommandEvent&)
{
    CAboutDlg about(this);
    about.ShowModal();
}

// wx takes menu item ids only below 0x8000, and 32774 and 32776 are above:
// the menu's items get ids of their own and the choice is run as its
// command.
void CBundlewrightDlg::OnListMenu(wxContextMenuEvent&)
{
    constexpr int kListMenuCommands[] = {ID_ADD_FILE, ID_REMOVE_SELECTED, IDM_ABOUTBOX};
    // Item ids count up from wxID_HIGHEST + 1, so the index in kListMenuCommands is recovered by
    // subtracting kFirstItem.
    constexpr int kFirstItem = wxID_HIGHEST + 1;
    wxMenu menu;
    for (int index = 0; index < static_cast<int>(std::size(kListMenuCommands)); ++index) {
        const int id = kListMenuCommands[index];
        if (id == IDM_ABOUTBOX)
            menu.AppendSeparator();
        menu.Append(kFirstItem + index, menuLabelOf(id), ToWxText(MainDialogCommand(id).tooltip));
        if (id == ID_REMOVE_SELECTED)
            menu.Enable(kFirstItem + index, m_entryList->GetSelection() != wxNOT_FOUND);
    }
    const int chosen = GetPopupMenuSelectionFromUser(menu) - kFirstItem;
    // Dismissing the menu returns an id below kFirstItem, so chosen is negative and nothing runs.
    if (chosen < 0 || chosen >= static_cast<int>(std::size(kListMenuCommands)))
        return;
    wxCommandEvent run(wxEVT_MENU, kListMenuCommands[chosen]);
    // Sent as the command's own wxEVT_MENU, so it reaches the same handler as the key and the
    // accelerator.
    ProcessWindowEvent(run);
}

// Insert and Delete act on the list only while it has the focus, so the
// folder field keeps its own use of the keys.
void CBundlewrightDlg::OnCharHook(wxKeyEvent& event)
{
    // Only unmodified keys count, so Shift+Delete and similar keys still go to the list's default
    // handling.
    if (FindFocus() == m_entryList && event.GetModifiers() == wxMOD_NONE) {
        for (const BundlewrightCommand& command : MainDialogCommands()) {
            if (command.scope == KeyScope::EntryList && command.keyCode == event.GetKeyCode()) {
                wxCommandEvent run(wxEVT_MENU, command.id);
                ProcessWindowEvent(run);
                return;
            }
        }
    }
    // Any other key goes on to normal processing, including the accelerator table.
    event.Skip();
}

void CBundlewrightDlg::OnClose(wxCloseEvent& event)
{
    // While a pack runs, a close that can be vetoed is refused; one that cannot be vetoed goes
    // ahead, and the destructor then waits for the worker.
    if (m_presenter.IsPacking() && event.CanVeto()) {
        event.Veto();
        return;
    }
    event.Skip();
}
