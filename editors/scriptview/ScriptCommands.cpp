#include "editors/scriptview/ScriptCommands.h"

#include "editors/scriptview/JumperLineDlg.h"
#include "editors/scriptview/LumivaretDoc.h"
#include "editors/scriptview/LumivaretView.h"

#include "shell/api/CommandIds.h"

#include <wx/docview.h>

using namespace CommandId;

namespace {

using ViewAction = void (CLumivaretView::*)();

struct ViewCommand {
    int id;
    ViewAction action;
};

constexpr ViewCommand kViewCommands[] = {
    {ID_EDIT_CUT, &CLumivaretView::OnEditCut},
    {ID_EDIT_COPY, &CLumivaretView::OnEditCopy},
    {ID_EDIT_PASTE, &CLumivaretView::OnEditPaste},
    {ID_EDIT_SELECT_ALL, &CLumivaretView::OnEditSelectAll},
    {ID_EDIT_DELETE, &CLumivaretView::OnEditDelete},
    {ID_EDIT_UNDO, &CLumivaretView::OnEditUndo},
    {ID_EDIT_REDO, &CLumivaretView::OnEditRedo},
    {ID_EDIT_ADDCOMMENT, &CLumivaretView::OnAddComment},
    {ID_EDIT_REMOVECOMMENT, &CLumivaretView::OnRemoveComment},
    {ID_EDIT_TOGGLEFOLDALL, &CLumivaretView::OnToggleFoldAll},
    {ID_DEBUG_TOGGLE_BREAKPOINT, &CLumivaretView::OnToggleBreakpoint},
    {ID_DEBUG_CLEAR_BREAKPOINTS, &CLumivaretView::OnDeleteAllBreakpoints},
};

bool viewAllows(int id, const CLumivaretView& view)
{
    if (id == ID_EDIT_UNDO)
        return view.Editor()->CanUndo();
    if (id == ID_EDIT_REDO)
        return view.Editor()->CanRedo();
    return true;
}

} // namespace

CLumivaretView* ActiveScriptView()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    auto* view = manager ? wxDynamicCast(manager->GetCurrentView(), CLumivaretView) : nullptr;
    return view && view->Editor() ? view : nullptr;
}

CLumivaretView* FirstScriptView()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!manager)
        return nullptr;
    for (wxDocument* document : manager->GetDocumentsVector()) {
        if (auto* view = wxDynamicCast(document->GetFirstView(), CLumivaretView); view && view->Editor())
            return view;
    }
    return nullptr;
}

void RunGoToLineDialog(IShell& shell)
{
    CKXJumperLineDlg dialog(shell.FrameWindow(), ActiveScriptView());
    dialog.ShowModal();
}

void InstallScriptCommands(IShell& shell)
{
    CommandTable& commands = shell.Commands();
    for (const ViewCommand& command : kViewCommands) {
        commands.Install(
            command.id,
            [action = command.action](int) {
                if (CLumivaretView* view = ActiveScriptView())
                    (view->*action)();
            },
            [](int id) {
                const CLumivaretView* view = ActiveScriptView();
                return view && viewAllows(id, *view);
            });
    }

    // Saving belongs to whoever owns the active document; the script
    // documents save themselves while no one else has taken the command.
    if (const CommandRow* save = commands.Find(ID_FILE_SAVE); save && !save->run) {
        commands.Install(
            ID_FILE_SAVE,
            [](int) {
                if (CLumivaretView* view = ActiveScriptView())
                    view->GetDocument()->Save();
            },
            [](int) { return ActiveScriptView() != nullptr; });
    }

    // A click on the caret-position pane (and Ctrl+G in the editor).
    const auto goToLine = [&shell](int) { RunGoToLineDialog(shell); };
    const auto anyScriptView = [](int) { return FirstScriptView() != nullptr; };
    if (!commands.Install(ID_STATUS_CARET, goToLine, anyScriptView)) {
        CommandRow row;
        row.id = ID_STATUS_CARET;
        row.label = u"位置";
        row.run = goToLine;
        row.enabled = anyScriptView;
        commands.Add(std::move(row));
    }
}
