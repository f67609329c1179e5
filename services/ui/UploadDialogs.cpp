/*
 * Wraps the upload logic classes in three wx dialogs. The account dialog hands its fields to
 * AccountForm::Accept; the list dialog fetches the list on a std::async thread, polls that future
 * from a UI timer and feeds the reply to AppListChooser. The confirmation dialog drives
 * UploadConfirmation from a 100 ms timer while UploadFlow runs the upload and calls back with a
 * result text. In the first two, a non-empty refusal text from the logic is shown in a box and
 * keeps the dialog open.
 */
#include "services/ui/UploadDialogs.h"

#include "services/ui/ServiceWxText.h"

#include "support/wx/ControlKeyGuards.h"
#include "support/wx/XProgressCtrl.h"
#include "support/wx/MessageBox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/font.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kNameEditId = 1218;
constexpr int kPasswordEditId = 1219;
constexpr int kHintId = 1220;
constexpr int kCheckBoxId = 1217;
constexpr int kListId = 1221;
constexpr int kConfirmTextId = 1222;
constexpr int kProgressId = 1223;
constexpr int kUploadButtonId = 1224;
constexpr int kReselectButtonId = 3;

// Every box here is captioned "Lumivaret" and has a single OK button.
void showBox(wxWindow* parent, std::u16string_view text)
{
    ShowMessageBox(ServiceWx(text), ServiceWx(u"Lumivaret"), wxOK, parent);
}

// The row uses the standard OK and Cancel ids; both dialogs that use it bind wxID_OK to their own
// OnOk, so OK ends them only after that check.
wxSizer* okCancelRow(wxWindow* parent)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    auto* ok = new wxButton(parent, wxID_OK, ServiceWx(u"确定"));
    row->Add(ok, 0, wxRIGHT, 8);
    row->Add(new wxButton(parent, wxID_CANCEL, ServiceWx(u"取消")));
    ok->SetDefault();
    return row;
}

} // namespace

// ---- account --------------------------------------------------------------

CMySetNamePwdDlg::CMySetNamePwdDlg(wxWindow* parent, AccountForm& form)
    : wxDialog(parent, 510, ServiceWx(kAccountDialogCaption)), m_form(form)
{
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->AddGrowableCol(1);
    m_name = new wxTextCtrl(this, kNameEditId, ServiceWx(form.StoredName()), wxDefaultPosition, wxSize(220, -1));
    // GTK cannot switch a text box's masking, so the password has a masked
    // and a clear edit, one shown at a time, kept equal.
    m_masked = new wxTextCtrl(this, kPasswordEditId, ServiceWx(form.StoredPassword()), wxDefaultPosition,
                              wxSize(220, -1), wxTE_PASSWORD);
    m_clear = new wxTextCtrl(this, wxID_ANY, ServiceWx(form.StoredPassword()), wxDefaultPosition, wxSize(220, -1));
    grid->Add(new wxStaticText(this, wxID_ANY, ServiceWx(u"账号：")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_name, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, ServiceWx(u"密码：")), 0, wxALIGN_CENTER_VERTICAL);
    auto* passwords = new wxBoxSizer(wxVERTICAL);
    passwords->Add(m_masked, 0, wxEXPAND);
    passwords->Add(m_clear, 0, wxEXPAND);
    grid->Add(passwords, 1, wxEXPAND);

    auto* hint = new wxStaticText(this, kHintId, ServiceWx(kAccountHint));
    hint->SetForegroundColour(wxColour(0, 128, 0));
    m_show = new wxCheckBox(this, kCheckBoxId, ServiceWx(u"显示密码"));
    m_show->SetValue(form.ShowPassword());

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 12);
    sizer->Add(hint, 0, wxLEFT | wxRIGHT, 12);
    sizer->Add(m_show, 0, wxALL, 12);
    sizer->Add(okCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    m_masked->Show(!form.ShowPassword());
    m_clear->Show(form.ShowPassword());
    SetSizerAndFit(sizer);
    CentreOnParent();

    m_show->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowPassword(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

wxTextCtrl* CMySetNamePwdDlg::PasswordEdit() const
{
    return m_show->GetValue() ? m_clear : m_masked;
}

void CMySetNamePwdDlg::OnShowPassword()
{
    const bool show = m_show->GetValue();
    // The text moves from the edit being hidden to the one being shown, and ChangeValue sends no
    // text event. Layout is needed because the two edits swap places in the sizer, and the choice
    // is written back to the form.
    wxTextCtrl* from = show ? m_masked : m_clear;
    wxTextCtrl* to = show ? m_clear : m_masked;
    to->ChangeValue(from->GetValue());
    from->Hide();
    to->Show();
    Layout();
    m_form.SetShowPassword(show);
}

bool CMySetNamePwdDlg::OnOk()
{
    // Accept returns an empty text when it takes the name and password; any other text is its
    // refusal. The password comes from whichever edit is visible.
    const std::u16string refusal = m_form.Accept(ServiceText(m_name->GetValue()), ServiceText(PasswordEdit()->GetValue()));
    if (!refusal.empty()) {
        showBox(this, refusal);
        return false;
    }
    EndModal(wxID_OK);
    return true;
}

// ---- application list -------------------------------------------------------

CMyLmvAppListDlg::CMyLmvAppListDlg(wxWindow* parent, UploadFlow& flow)
    : wxDialog(parent, 511, ServiceWx(kAppListCaption)), m_flow(flow), m_chooser(flow.Shell()),
      m_cancel(std::make_shared<std::atomic<bool>>(false))
{
    m_list = new wxListCtrl(this, kListId, wxDefaultPosition, wxSize(380, 220),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    IgnoreKeysWithoutVisibleRow(*m_list);
    m_list->AppendColumn(ServiceWx(u"云应用编号"), wxLIST_FORMAT_LEFT, 81);
    m_list->AppendColumn(ServiceWx(u"云应用名称"), wxLIST_FORMAT_LEFT, 280);
    m_default = new wxCheckBox(this, kCheckBoxId, ServiceWx(u"设置为默认更新的云应用"));
    m_default->SetValue(true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 12);
    sizer->Add(m_default, 0, wxLEFT | wxRIGHT, 12);
    sizer->Add(okCancelRow(this), 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(sizer);
    CentreOnParent();

    // The columns keep their widths.
    m_list->Bind(wxEVT_LIST_COL_BEGIN_DRAG, [](wxListEvent& event) { event.Veto(); });
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnOk(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);

    // The fetch thread gets its own copy of the cancel flag and a plain pointer to the flow, and
    // reads the flag as its cancel test.
    const std::shared_ptr<std::atomic<bool>> cancel = m_cancel;
    UploadFlow* owner = &m_flow;
    m_fetch = std::async(std::launch::async,
                         [owner, cancel] { return owner->FetchAppList([cancel] { return cancel->load(); }); });
    m_poll.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { pollFetch(); });
    // The future is checked every 50 ms on the UI thread, so FillAppList and the list control are
    // touched only from there.
    m_poll.Start(50);
}

CMyLmvAppListDlg::~CMyLmvAppListDlg()
{
    // Stops polling, raises the cancel flag so the fetch can end early, then blocks until the
    // fetch thread has returned.
    m_poll.Stop();
    m_cancel->store(true);
    if (m_fetch.valid())
        m_fetch.wait();
}

void CMyLmvAppListDlg::pollFetch()
{
    // get() can run only once; after it the future is no longer valid, so any later tick returns
    // here.
    if (!m_fetch.valid() || m_fetch.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    m_poll.Stop();
    FillAppList(m_fetch.get());
}

void CMyLmvAppListDlg::FillAppList(const std::string& reply)
{
    // Rows already in the chooser are kept, and only rows added by this reply are appended to the
    // list: 3 rows before and 5 after append rows 3 and 4.
    const std::size_t before = m_chooser.Rows().size();
    std::u16string message;
    if (!m_chooser.Fill(reply, message)) {
        showBox(this, message);
        // FillAppList can also run while the dialog is not modal; then only the message is shown.
        if (IsModal())
            EndModal(wxID_CANCEL);
        return;
    }
    for (std::size_t i = before; i < m_chooser.Rows().size(); ++i) {
        const long row = m_list->InsertItem(m_list->GetItemCount(), ServiceWx(m_chooser.Rows()[i].first));
        m_list->SetItem(row, 1, ServiceWx(m_chooser.Rows()[i].second));
    }
}

bool CMyLmvAppListDlg::OnOk()
{
    // This is the index of the first selected row, or -1 when none is selected; the chooser
    // decides whether that is a refusal.
    const long selected = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const std::u16string refusal = m_chooser.Accept(static_cast<int>(selected), m_default->GetValue());
    if (!refusal.empty()) {
        showBox(this, refusal);
        return false;
    }
    EndModal(wxID_OK);
    return true;
}

// ---- confirmation -----------------------------------------------------------

CMyConfirmLmvNameDlg::CMyConfirmLmvNameDlg(wxWindow* parent, UploadFlow& flow)
    : wxDialog(parent, 512, ServiceWx(kConfirmCaption)), m_flow(flow)
{
    m_text = new wxStaticText(this, kConfirmTextId, ServiceWx(UploadConfirmation::ConfirmationText(flow.TargetAppName())),
                              wxDefaultPosition, wxSize(380, 110));
    m_text->SetBackgroundColour(*wxWHITE);
    // The dialog's font, "宋体" 13 pixels high; the desktop substitutes an
    // installed CJK face when it has no such font.
    wxFont font(wxFontInfo().FaceName(ServiceWx(u"宋体")));
    font.SetPixelSize(wxSize(0, 13));
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    m_text->SetFont(font);
    m_progress = new CXProgressCtrl(this, kProgressId);
    m_progress->SetRange(0, 100);
    m_progress->SetPos(0);
    m_progress->barColour = wxColour(16, 128, 16);
    m_progress->alignment = CaptionAlignment::Centre;
    m_progress->showPercentage = false;
    // The bar stays hidden until OnUpload shows it.
    m_progress->Hide();
    m_upload = new wxButton(this, kUploadButtonId, ServiceWx(u"上传"));
    m_reselect = new wxButton(this, kReselectButtonId, ServiceWx(u"重选云应用"));
    auto* cancel = new wxButton(this, wxID_CANCEL, ServiceWx(u"取消"));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_reselect);
    buttons->AddStretchSpacer();
    buttons->Add(m_upload, 0, wxRIGHT, 8);
    buttons->Add(cancel);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 1, wxEXPAND | wxALL, 12);
    sizer->Add(m_progress, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 12);
    SetSizerAndFit(sizer);
    CentreOnParent();

    m_upload->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUpload(); });
    m_reselect->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReselect(); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });
    // Closing the window takes the same path as Cancel; the handler does not skip the event, so
    // the dialog ends through OnCancel's EndModal.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { onTimer(); });
}

// The alive flag goes false first, so an upload callback that arrives during or after destruction
// returns at once; then the timer stops and the flow cancels the upload.
CMyConfirmLmvNameDlg::~CMyConfirmLmvNameDlg()
{
    *m_alive = false;
    m_timer.Stop();
    m_flow.CancelUpload();
}

void CMyConfirmLmvNameDlg::OnReselect()
{
    // Runs the list dialog nested inside this one; only an OK there changes the target, so only
    // then is the text rebuilt.
    if (m_flow.Windows().RunAppListDialog(m_flow)) {
        m_text->SetLabel(ServiceWx(UploadConfirmation::ConfirmationText(m_flow.TargetAppName())));
        Layout();
    }
}

void CMyConfirmLmvNameDlg::OnUpload()
{
    // Both buttons stay disabled until a timer tick reports enableButtons, so a second upload or a
    // reselect cannot start in the meantime.
    m_reselect->Disable();
    m_upload->Disable();
    m_progress->Show();
    Layout();
    m_model.StartUpload();
    m_timer.Start(100);
    m_progress->SetLabel(ServiceWx(kUploadingCaption));
    m_progress->Refresh();
    const std::shared_ptr<bool> alive = m_alive;
    m_flow.StartUpload([this, alive](std::u16string text) {
        if (!*alive)
            return;
        m_model.UploadFinished(text);
        m_progress->SetLabel(ServiceWx(kUploadDoneCaption));
        m_progress->Refresh();
        showBox(this, text);
        // Checked again because the message box runs its own event loop, and the dialog may be
        // gone by the time the box returns.
        if (*alive)
            m_model.MarkDone();
    });
}

void CMyConfirmLmvNameDlg::onTimer()
{
    // Each tick takes the bar position and flags from the model; an empty caption keeps the
    // current label.
    const UploadConfirmation::Tick tick = m_model.OnTimer();
    m_progress->SetPos(tick.position);
    if (!tick.caption.empty()) {
        m_progress->SetLabel(ServiceWx(tick.caption));
        m_progress->Refresh();
    }
    if (tick.stopTimer)
        m_timer.Stop();
    // Closing with OK returns before enableButtons is read, so a finished dialog does not enable
    // its buttons again.
    if (tick.closeWithOk) {
        EndModal(wxID_OK);
        return;
    }
    if (tick.enableButtons) {
        m_reselect->Enable();
        m_upload->Enable();
    }
}

void CMyConfirmLmvNameDlg::OnCancel()
{
    m_timer.Stop();
    m_flow.CancelUpload();
    // OnCancel also runs from the close event, which can come when the dialog is not modal; then
    // it only stops the timer and the upload.
    if (IsModal())
        EndModal(wxID_CANCEL);
}
