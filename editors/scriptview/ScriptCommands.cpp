/*
 * Installs the script editor's commands in the shell's command table. A fixed table pairs each
 * command id with a member of CLumivaretView. Each command's run handler calls that member on
 * whatever script view is active when it runs. Its enabled handler requires such a view and then
 * asks viewAllows. The F3 row and the caret-pane row are created here only when the table lacks
 * them. The shell is captured by reference, so it has to outlive the handlers that are installed.
 */
#include "editors/scriptview/ScriptCommands.h"

#include "editors/scriptview/JumperLineDlg.h"
#include "editors/scriptview/LumivaretDoc.h"
#include "editors/scriptview/LumivaretView.h"

#include "editors/navigation/NavigationSteps.h"

#include "shell/api/CommandIds.h"

#include <wx/docview.h>

using namespace CommandId;

namespace {

using ViewAction = void (CLumivaretView::*)();

// One table entry: a command id and the view member that command calls.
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
    {ID_KX_TYPESETTING, &CLumivaretView::OnFormatDocument},
    {ID_BTN_ENTOCH, &CLumivaretView::OnConvertToChinese},
    {ID_BTN_CHTOEN, &CLumivaretView::OnConvertToEnglish},
    {ID_GOTO_DEFINITION, &CLumivaretView::OnGoToDefinition},
    {ID_FIND_ALL_REFERENCES, &CLumivaretView::OnFindAllReferences},
    {ID_EDIT_GOBACK, &CLumivaretView::OnGoBack},
    {ID_EDIT_GOFORWARD, &CLumivaretView::OnGoForward},
};

// Narrows enabling beyond merely having a view. Back and forward follow the shell's navigation
// history, undo and redo follow the editor, and every other id is allowed.
bool viewAllows(int id, const CLumivaretView& view, IShell& shell)
{
    if (id == ID_EDIT_GOBACK)
        return CanGoBack(shell.Navigation());
    if (id == ID_EDIT_GOFORWARD)
        return CanGoForward(shell.Navigation());
    if (id == ID_EDIT_UNDO)
        return view.Editor()->CanUndo();
    if (id == ID_EDIT_REDO)
        return view.Editor()->CanRedo();
    return true;
}

} // namespace

// The manager's current view counts only when it is a CLumivaretView that has an editor. Any other
// view, or none, gives nullptr.
CLumivaretView* ActiveScriptView()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    auto* view = manager ? dynamic_cast<CLumivaretView*>(manager->GetCurrentView()) : nullptr;
    return view && view->Editor() ? view : nullptr;
}

CLumivaretView* FirstScriptView()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!manager)
        return nullptr;
    // Walks the documents in the manager's order and looks only at each document's first view.
    for (wxDocument* document : manager->GetDocumentsVector()) {
        if (auto* view = dynamic_cast<CLumivaretView*>(document->GetFirstView()); view && view->Editor())
            return view;
    }
    return nullptr;
}

void RunGoToLineDialog(IShell& shell)
{
    // The active view may be nullptr here, for example when a non-script tab is in front while a
    // script view is still open.
    CKXJumperLineDlg dialog(shell.FrameWindow(), ActiveScriptView());
    dialog.ShowModal();
}

void InstallScriptCommands(IShell& shell)
{
    CommandTable& commands = shell.Commands();
    // F3 is the editor's own key; its row is the editor's too.
    if (!commands.Find(ID_GOTO_DEFINITION)) {
        CommandRow row;
        row.id = ID_GOTO_DEFINITION;
        row.label = u"转定义";
        row.tip = u"转定义 (F3)";
        row.key = u"F3";
        row.frameKey = false;
        commands.Add(std::move(row));
    }
    for (const ViewCommand& command : kViewCommands) {
        // The action is captured by value, so each handler keeps its own member pointer; without
        // an active view the run does nothing.
        commands.Install(
            command.id,
            [action = command.action](int) {
                if (CLumivaretView* view = ActiveScriptView())
                    (view->*action)();
            },
            [&shell](int id) {
                const CLumivaretView* view = ActiveScriptView();
                return view && viewAllows(id, *view, shell);
            });
    }

    // A click on the caret-position pane (and Ctrl+G in the editor).
    const auto goToLine = [&shell](int) { RunGoToLineDialog(shell); };
    // Enabled while any script view is open, not only while one is active.
    const auto anyScriptView = [](int) { return FirstScriptView() != nullptr; };
    // Only when Install fails does a row get added, and it carries the same run and enabled
    // handlers.
    if (!commands.Install(ID_STATUS_CARET, goToLine, anyScriptView)) {
        CommandRow row;
        row.id = ID_STATUS_CARET;
        row.label = u"位置";
        row.run = goToLine;
        row.enabled = anyScriptView;
        commands.Add(std::move(row));
    }
}
