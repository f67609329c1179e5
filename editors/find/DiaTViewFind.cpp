/*
 * Find/replace dialog for script views, and the host that connects a find presenter to the open
 * editors. CDiaTViewFind reads its controls into the presenter, runs the pressed button's action
 * inside a catch, and fills the controls back from the presenter and its history. ScriptFindHost
 * gives the presenter IFindDocument adapters over CLumivaretView objects, runs long replace-all
 * work in timed steps during idle time, and reports progress, skipped files and results to the
 * shell. Adapters hold raw view pointers and are dropped by Reset before and after each press and
 * after each turn, so none outlives the work that asked for it.
 */
#include "editors/find/DiaTViewFind.h"

#include "editors/find/ProjectSearch.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"
#include "editors/scriptview/ScriptMessages.h"
#include "shell/api/CommandIds.h"
#include "shell/api/IShell.h"
#include "shell/api/WindowMessages.h"
#include "support/text/JobGuard.h"
#include "support/text/PathHelpers.h"
#include "support/text/TextConversion.h"
#include "support/wx/HeldDrawing.h"
#include "support/wx/WxImageAdapters.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>

namespace {

// How long one turn of the event loop replaces before the window answers.
constexpr std::chrono::milliseconds kStepTurn{50};

// The labels are UTF-8 literals; this converts them without depending on the current locale.
wxString text(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// Converts through UTF-8 so characters outside the basic plane survive as surrogate pairs.
std::u16string fromWx(const wxString& value)
{
    std::u16string out;
    Utf8ToWide(out, value.utf8_string());
    return out;
}

// Forwards each call to one script view and does not own it; the view must stay open while the
// adapter is in use.
class ViewFindDocument final : public IFindDocument {
public:
    explicit ViewFindDocument(CLumivaretView* view) : m_view(view) {}
    CLumivaretView* View() const { return m_view; }

    std::string Path() const override
    {
        // A view without a document gives an empty path.
        return m_view->GetDocument() ? m_view->GetDocument()->GetFilename().utf8_string() : std::string();
    }
    bool FindText(const std::string& text, int flags, std::vector<FindResult>& results) override
    {
        return m_view->FindText(text, flags, results);
    }
    bool FindNextForReplace(const std::string& text, const std::string& replacement, int flags) override
    {
        return m_view->FindNextForReplace(text, replacement, flags);
    }
    int ReplaceAll(const std::string& text, const std::string& replacement, int flags) override
    {
        return m_view->ReplaceAll(text, replacement, flags);
    }
    void GoToLine(int line) override { m_view->GoToLine(line); }
    void SetSelection(int64_t start, int64_t end) override
    {
        // The offsets are narrowed to int because the view's SetSelection takes int.
        m_view->SetSelection(static_cast<int>(start), static_cast<int>(end));
    }

private:
    CLumivaretView* m_view;
};

// The digits are ASCII, so widening unit by unit is exact: 12 gives u"12".
std::u16string NumberText(std::size_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Collects the views of every document in the manager's order, keeping only script views that have
// an editor; without a manager the list is empty.
std::vector<CLumivaretView*> openScriptViews()
{
    std::vector<CLumivaretView*> views;
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!manager)
        return views;
    for (wxDocument* document : manager->GetDocumentsVector()) {
        for (wxView* view : document->GetViewsVector()) {
            if (auto* script = dynamic_cast<CLumivaretView*>(view); script && script->Editor())
                views.push_back(script);
        }
    }
    return views;
}

} // namespace

CLumivaretView* ActivateOrOpenScriptView(IShell& shell, std::u16string_view path)
{
    // Null when the shell cannot activate or open the file; otherwise the script view that is now
    // active.
    if (!shell.ActivateScriptView(path))
        return nullptr;
    return ActiveScriptView();
}

// ---- ScriptFindHost ----

ScriptFindHost::ScriptFindHost(IShell& shell, FindSettingsAccess settings, std::function<std::u16string()> sourceFolder)
    : m_shell(shell), m_settings(std::move(settings)), m_sourceFolder(std::move(sourceFolder))
{
}

ScriptFindHost::~ScriptFindHost()
{
    stopSteps();
}

// A new step replaces any step still running. The idle handler is bound only once, and the wake-up
// makes an idle event arrive even when no input is waiting.
void ScriptFindHost::RunInSteps(std::function<bool()> step)
{
    m_step = std::move(step);
    if (!m_idleBound && wxTheApp) {
        wxTheApp->Bind(wxEVT_IDLE, &ScriptFindHost::onIdle, this);
        m_idleBound = true;
    }
    wxWakeUpIdle();
}

// Can be called repeatedly; it unbinds only when bound.
void ScriptFindHost::stopSteps()
{
    m_step = nullptr;
    if (m_idleBound && wxTheApp)
        wxTheApp->Unbind(wxEVT_IDLE, &ScriptFindHost::onIdle, this);
    m_idleBound = false;
}

// The idle time comes after every key, click and drawing waiting (a step
// run from a timer instead held the toolkit's input back for the whole
// replace). A box that a step shows runs a loop of its own, with idle
// times of its own: no turn runs inside the turn that showed it.
void ScriptFindHost::onIdle(wxIdleEvent& event)
{
    // Skip lets other idle handlers run as well.
    event.Skip();
    if (!m_step) {
        stopSteps();
        return;
    }
    if (m_inTurn)
        return;
    m_inTurn = true;
    runTurn();
    m_inTurn = false;
    // RequestMore keeps idle events coming while a step remains, even with no input.
    if (m_step)
        event.RequestMore();
    else
        stopSteps();
}

void ScriptFindHost::runTurn()
{
    // The frame closing takes its documents away: nothing more is opened.
    wxWindow* frame = m_shell.FrameWindow();
    // Dropping the step here makes the next idle call unbind the handler.
    if (!frame || frame->IsBeingDeleted()) {
        m_step = nullptr;
        return;
    }
    bool more = true;
    {
        // The frame draws once per turn rather than at every tab the steps
        // add, name and mark, and shows what it showed meanwhile; a turn
        // takes steps for a short while only.
        HeldDrawing drawnOnce(frame);
        const auto start = std::chrono::steady_clock::now();
        // At least one step runs each turn. The loop stops when a step returns false, when a step
        // clears m_step, or after 50 ms. With 20 ms steps, three run per turn: they finish at 20,
        // 40 and 60 ms, and only the last is past the limit.
        do {
            more = m_step();
        } while (more && m_step && std::chrono::steady_clock::now() - start < kStepTurn);
    }
    // Views may close between turns, so no adapter is kept across them.
    Reset();
    if (!more)
        m_step = nullptr;
}

void ScriptFindHost::AfterPendingInput(std::function<void()> then)
{
    m_deferred.CallAfter(std::move(then));
}

void ScriptFindHost::ShowReplaceButton(bool stops)
{
    if (onReplaceButton)
        onReplaceButton(stops);
}

void ScriptFindHost::ShowReplaceProgress(const ReplaceProgress& progress)
{
    // Finished hides the bar; otherwise the bar shows the share of files done.
    if (progress.Finished()) {
        m_shell.ShowProgressBar(false);
        // Posted behind the "就绪" that each opened file posts, so the
        // status bar ends with what the replace did.
        const std::u16string done = NumberText(progress.replaced);
        if (progress.stopped)
            m_shell.PostStatus(StatusRequest::Text(u"全部替换已停止：已在 " + done + u" 个文件中替换，" +
                                                   NumberText(progress.total - progress.done) + u" 个文件未替换"));
        else
            m_shell.PostStatus(StatusRequest::Text(u"全部替换完成：已在 " + done + u" 个文件中替换"));
    } else {
        m_shell.ShowProgressBar(true);
        // A total of zero is treated as one to avoid dividing by zero; 3 of 8 files gives 37.
        m_shell.SetProgressPos(static_cast<int>(progress.done * 100 / std::max<std::size_t>(progress.total, 1)));
    }
}

void ScriptFindHost::Reset()
{
    m_adapters.clear();
}

// One adapter per view within a press, so the presenter gets the same pointer each time it asks
// for the same view; a null view gives null.
IFindDocument* ScriptFindHost::adapterFor(CLumivaretView* view)
{
    if (!view)
        return nullptr;
    for (const auto& adapter : m_adapters) {
        if (const auto* known = dynamic_cast<const ViewFindDocument*>(adapter.get()); known && known->View() == view)
            return adapter.get();
    }
    m_adapters.push_back(std::make_unique<ViewFindDocument>(view));
    return m_adapters.back().get();
}

// True for any current view, not only a script view.
bool ScriptFindHost::HasActiveView()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    return manager && manager->GetCurrentView();
}

IFindDocument* ScriptFindHost::ActiveScriptDocument()
{
    return adapterFor(ActiveScriptView());
}

std::vector<IFindDocument*> ScriptFindHost::OpenScriptDocuments()
{
    std::vector<IFindDocument*> documents;
    for (CLumivaretView* view : openScriptViews())
        documents.push_back(adapterFor(view));
    return documents;
}

IFindDocument* ScriptFindHost::ActivateScriptDocument(const std::string& path)
{
    std::u16string wide;
    Utf8ToWide(wide, path);
    return adapterFor(ActivateOrOpenScriptView(m_shell, wide));
}

IFindDocument* ScriptFindHost::OpenScriptDocumentBehind(const std::string& path, std::u16string& refusal)
{
    refusal.clear();
    std::u16string wide;
    Utf8ToWide(wide, path);
    // The editor's messages about the file are taken while it opens: a
    // run over many files says them in rows, not in a box per file.
    std::vector<std::string> said;
    // The previous sink is put back on both the normal and the throwing path, so capture never
    // leaks past this call.
    auto previous = SetScriptMessageSink([&said](const std::string& message) { said.push_back(message); });
    wxView* opened = nullptr;
    try {
        opened = m_shell.OpenScriptViewBehind(wide);
    } catch (...) {
        SetScriptMessageSink(std::move(previous));
        throw;
    }
    SetScriptMessageSink(std::move(previous));
    auto* view = dynamic_cast<CLumivaretView*>(opened);
    // The file opened with an editor, so what was said is replayed where it would have gone
    // without capture.
    if (view && view->Editor()) {
        // Opened all the same: what was said goes where it would have.
        for (const std::string& message : said)
            ShowScriptMessage(message);
        return adapterFor(view);
    }
    for (const std::string& message : said) {
        std::u16string row;
        Utf8ToWide(row, message);
        // A row is one line.
        std::replace(row.begin(), row.end(), u'\n', u'：');
        // Messages are joined with '，' after each message's line breaks become '：'; "A\nB" and "C"
        // give "A：B，C".
        refusal += refusal.empty() ? row : u"，" + row;
    }
    return nullptr;
}

std::u16string ScriptFindHost::ProjectSourceFolder()
{
    return m_sourceFolder ? m_sourceFolder() : std::u16string();
}

void ScriptFindHost::ReportSkippedFile(std::u16string_view row)
{
    // Each skipped file becomes an output row marked ">已跳过".
    m_shell.AddOutputRow(u">已跳过 " + std::u16string(row));
}

void ScriptFindHost::ReportStopped(std::u16string_view row)
{
    m_shell.AddOutputLine(row, true);
}

void ScriptFindHost::ListResults(const std::vector<FindResult>& results)
{
    std::vector<ReferenceHit> hits;
    hits.reserve(results.size());
    for (const FindResult& result : results)
        hits.push_back(ToReferenceHit(result));
    m_shell.StartFindReferences(std::move(hits));
}

// ---- CDiaTViewFind ----

CDiaTViewFind::CDiaTViewFind(wxWindow* parent, IShell& shell, FindSettingsAccess settings,
                             std::function<std::u16string()> sourceFolder)
    : wxDialog(parent, wxID_ANY, text("查找/替换")), m_host(shell, std::move(settings), std::move(sourceFolder)),
      m_presenter(m_host)
{
    // Two columns with 6-pixel gaps; the second column, the one with the fields, grows with the
    // dialog.
    auto* fields = new wxFlexGridSizer(2, 6, 6);
    fields->AddGrowableCol(1);
    m_findText = new wxComboBox(this, kFindTextId, wxString(), wxDefaultPosition, wxSize(260, -1));
    m_replaceText = new wxComboBox(this, kReplaceTextId, wxString(), wxDefaultPosition, wxSize(260, -1));
    m_scope = new wxChoice(this, kFindScopeId);
    m_scope->Append(text("当前文档"));
    m_scope->Append(text("所有打开文档"));
    m_scope->Append(text("当前项目"));
    m_scope->SetSelection(0);
    fields->Add(new wxStaticText(this, wxID_ANY, text("查找内容:")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_findText, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, text("替换为:")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_replaceText, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, text("查找范围:")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_scope, 1, wxEXPAND);

    auto* options = new wxStaticBoxSizer(wxHORIZONTAL, this, text("查找选项"));
    m_matchCase = new wxCheckBox(options->GetStaticBox(), kMatchCaseId, text("大小写匹配"));
    m_wholeWord = new wxCheckBox(options->GetStaticBox(), kWholeWordId, text("全字匹配"));
    options->Add(m_matchCase, 0, wxALL, 4);
    options->Add(m_wholeWord, 0, wxALL, 4);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(fields, 0, wxEXPAND | wxALL, 8);
    left->Add(options, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    const std::pair<int, const char*> buttonRows[] = {
        {kFindNextId, "查找下一个"}, {kReplaceId, "替换"}, {kReplaceAllId, "全部替换"},
        {kFindAllId, "查找全部"},   {kFindExitId, "退出"},
    };
    for (const auto& [id, label] : buttonRows) {
        auto* button = new wxButton(this, id, text(label));
        if (id == kFindNextId)
            button->SetDefault(); // Enter in the search text finds the next
        if (id == kReplaceAllId)
            m_replaceAll = button;
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
        // Every button except exit goes through Press with its own id.
        button->Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent&) { Press(id); });
    }

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 1, wxEXPAND);
    top->Add(buttons, 0, wxALL, 8);
    SetSizerAndFit(top);
    // Escape acts as the exit button, which only hides the dialog.
    SetEscapeId(kFindExitId);

    // The host switches the replace-all button between "全部替换" and "停止" while a replace runs in
    // steps.
    m_host.onReplaceButton = [this](bool stops) { ShowReplaceButton(stops); };
    ShowReplaceButton(false);
    Bind(wxEVT_SHOW, &CDiaTViewFind::OnShowWindow, this);
    // Closing only hides the dialog, so its fields and history are still there the next time it is
    // shown.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
    m_presenter.LoadHistory();
    refreshControls();
}

void CDiaTViewFind::OnShowWindow(wxShowEvent& event)
{
    // The active script view's selection is offered to the presenter; without a script view the
    // presenter gets null.
    CLumivaretView* view = ActiveScriptView();
    std::string selection;
    if (view)
        selection = view->Editor()->GetSelectedText().utf8_string();
    // The controls are read first, so the presenter starts from what they currently hold.
    readControls();
    m_presenter.OnShow(view ? &selection : nullptr);
    refreshControls();
    event.Skip();
}

void CDiaTViewFind::ShowReplaceButton(bool stops)
{
    if (!stops) {
        m_replaceAll->SetLabel(text("全部替换"));
        m_replaceAll->SetToolTip(text("替换所有匹配的内容"));
    } else {
        m_replaceAll->SetLabel(text("停止"));
        m_replaceAll->SetToolTip(text("停止全部替换：已打开并替换的文件保持不变"));
    }
}

void CDiaTViewFind::readControls()
{
    m_presenter.findText = fromWx(m_findText->GetValue());
    m_presenter.replaceText = fromWx(m_replaceText->GetValue());
    m_presenter.matchCase = m_matchCase->GetValue();
    m_presenter.wholeWord = m_wholeWord->GetValue();
    // No selection (-1) is mapped to the first scope.
    m_presenter.scope = static_cast<FindScope>(std::max(0, m_scope->GetSelection()));
}

void CDiaTViewFind::refreshControls()
{
    // Clear also empties the combo's text, so the value is set again after the history is filled;
    // empty history entries are left out.
    const auto fill = [](wxComboBox* combo, const std::vector<std::u16string>& history, const std::u16string& value) {
        combo->Clear();
        for (const std::u16string& entry : history) {
            if (!entry.empty())
                combo->Append(ToWxString(entry));
        }
        combo->SetValue(ToWxString(value));
    };
    fill(m_findText, m_presenter.History().Found(), m_presenter.findText);
    fill(m_replaceText, m_presenter.History().Replaced(), m_presenter.replaceText);
    m_matchCase->SetValue(m_presenter.matchCase);
    m_wholeWord->SetValue(m_presenter.wholeWord);
    m_scope->SetSelection(static_cast<int>(m_presenter.scope));
}

void CDiaTViewFind::Press(int buttonId)
{
    // Exit only hides the dialog and leaves the presenter alone.
    if (buttonId == kFindExitId) {
        Hide();
        return;
    }
    // The presenter turns what its work throws into a row; the controls'
    // own reading and filling do too, so nothing leaves the handler.
    support::RunCatching(
        [this, buttonId] {
            readControls();
            // Adapters from an earlier press are dropped before the action and again after it, so
            // no view pointer is kept past the press.
            m_host.Reset();
            switch (buttonId) {
            case kFindNextId: m_presenter.FindNext(); break;
            case kReplaceId: m_presenter.Replace(); break;
            case kReplaceAllId: m_presenter.PressReplaceAll(); break;
            case kFindAllId: m_presenter.FindAll(); break;
            default: break;
            }
            m_host.Reset();
            // The action may have changed the texts and history, so the controls are filled again
            // from the presenter.
            refreshControls();
        },
        [this](std::u16string_view reason) { m_host.ReportStopped(FindStoppedRow(reason)); });
}
