#include "editors/web/WebCommands.h"

#include "editors/web/WebView.h"

#include "shell/api/CommandIds.h"

using namespace CommandId;

namespace {

using ViewAction = void (CWebView::*)();

struct ViewCommand {
    int id;
    ViewAction action;
};

constexpr ViewCommand kViewCommands[] = {
    {ID_EDIT_CUT, &CWebView::OnEditCut},
    {ID_EDIT_COPY, &CWebView::OnEditCopy},
    {ID_EDIT_PASTE, &CWebView::OnEditPaste},
    {ID_EDIT_SELECT_ALL, &CWebView::OnEditSelectAll},
    {ID_EDIT_DELETE, &CWebView::OnEditDelete},
    {ID_EDIT_UNDO, &CWebView::OnEditUndo},
    {ID_EDIT_REDO, &CWebView::OnEditRedo},
    {ID_EDIT_ADDCOMMENT, &CWebView::OnAddComment},
    {ID_EDIT_REMOVECOMMENT, &CWebView::OnRemoveComment},
    {ID_EDIT_TOGGLEFOLDALL, &CWebView::OnToggleFoldAll},
    {ID_EDIT_GOBACK, &CWebView::OnGoBack},
    {ID_EDIT_GOFORWARD, &CWebView::OnGoForward},
};

bool viewAllows(int id, const CWebView& view, IShell& shell)
{
    switch (id) {
    case ID_EDIT_UNDO: return view.Editor()->CanUndo();
    case ID_EDIT_REDO: return view.Editor()->CanRedo();
    case ID_EDIT_GOBACK: return !shell.Navigation().Back().empty();
    case ID_EDIT_GOFORWARD: return !shell.Navigation().Forward().empty();
    default: return true;
    }
}

// The row runs `action` on the active web view, and what it ran before
// otherwise; its enabled rule likewise. A row that had nothing to run is
// enabled without a web view by `otherwise` (false when empty), so that an
// owner installing it later finds a rule that does not veto its own.
void takeOver(CommandTable& commands, int id, std::function<void(CWebView&)> action,
              std::function<bool(const CWebView&)> allows, std::function<bool()> otherwise = {})
{
    const CommandRow* existing = commands.Find(id);
    if (!existing)
        return;
    CommandRow row = *existing;
    row.run = [action = std::move(action), before = existing->run](int commandId) {
        if (CWebView* view = ActiveWebView())
            action(*view);
        else if (before)
            before(commandId);
    };
    row.enabled = [allows = std::move(allows), otherwise = std::move(otherwise), before = existing->enabled,
                   ranBefore = bool(existing->run)](int commandId) {
        if (const CWebView* view = ActiveWebView())
            return allows(*view);
        if (ranBefore)
            return !before || before(commandId);
        return otherwise && otherwise();
    };
    commands.Add(std::move(row));
}

} // namespace

CWebView* ActiveWebView()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    auto* view = manager ? dynamic_cast<CWebView*>(manager->GetCurrentView()) : nullptr;
    return view && view->Editor() ? view : nullptr;
}

void InstallWebCommands(IShell& shell)
{
    CommandTable& commands = shell.Commands();
    for (const ViewCommand& command : kViewCommands) {
        // The history's steps are enabled by the history for every editor.
        std::function<bool()> otherwise;
        if (command.id == ID_EDIT_GOBACK)
            otherwise = [&shell] { return !shell.Navigation().Back().empty(); };
        else if (command.id == ID_EDIT_GOFORWARD)
            otherwise = [&shell] { return !shell.Navigation().Forward().empty(); };
        takeOver(
            commands, command.id, [action = command.action](CWebView& view) { (view.*action)(); },
            [&shell, id = command.id](const CWebView& view) { return viewAllows(id, view, shell); },
            std::move(otherwise));
    }
}
