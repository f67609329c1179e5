/*
 * Wires the library view, the description pane and the find dialog into the shell. Register stores
 * the shell, installs factories that create the two panes when the shell asks for them, and
 * subscribes to catalogue and editor events. The windows are kept only through weak references, so
 * each getter returns null once its window is destroyed, and every use checks for that. Until
 * Register has run, ShowFindDialog does nothing and ShowFunctionDescription does not bring the
 * pane forward.
 */
#include "editors/library/LibraryPanes.h"

#include "editors/catalog/ApiCatalog.h"
#include "editors/description/FunDecWnd.h"
#include "editors/find/DiaTViewFind.h"
#include "editors/library/ClassView.h"
#include "platform/profile/ProfileStore.h"
#include "shell/api/CommandIds.h"
#include "support/text/PathHelpers.h"

#include <wx/weakref.h>

// wxWeakRef clears itself when its window is destroyed, so nothing here keeps a closed pane alive.
struct LibraryPanes::Windows {
    wxWeakRef<CClassView> classView;
    wxWeakRef<CKXFunDecWnd> description;
    wxWeakRef<CDiaTViewFind> findDialog;
};

LibraryPanes::LibraryPanes(ApiCatalog& catalog) : m_catalog(catalog), m_windows(std::make_unique<Windows>())
{
}

LibraryPanes::~LibraryPanes() = default;

CClassView* LibraryPanes::ClassView() const
{
    return m_windows->classView.get();
}

CKXFunDecWnd* LibraryPanes::DescriptionPane() const
{
    return m_windows->description.get();
}

CDiaTViewFind* LibraryPanes::FindDialog() const
{
    return m_windows->findDialog.get();
}

void LibraryPanes::Register(IShell& shell)
{
    // Stored before the factories are installed, because the insertInterface callback dereferences
    // m_shell.
    m_shell = &shell;
    // The shell calls this with the pane's parent window; the view is created there and remembered
    // weakly.
    shell.SetPaneContent(CommandId::ID_VIEW_CLASSVIEW, [this](wxWindow* pane) -> wxWindow* {
        CClassView::Actions actions;
        actions.showDescription = [this](const FunctionDescriptionTexts& texts) { ShowFunctionDescription(texts); };
        actions.insertInterface = [this](std::u16string_view name) { m_shell->GoToEntryFileFunction(name); };
        auto* view = new CClassView(pane, m_catalog, std::move(actions));
        m_windows->classView = view;
        return view;
    });
    shell.SetPaneContent(CommandId::ID_VIEW_DECFUNWNDS, [this](wxWindow* pane) -> wxWindow* {
        auto* description = new CKXFunDecWnd(pane);
        m_windows->description = description;
        return description;
    });
    // The tree is cleared before it is refilled, because FillTree only appends items to the
    // control.
    shell.Events().Subscribe(ShellEventKind::CatalogReplaced, [this](const ShellEvent&) {
        if (CClassView* view = ClassView()) {
            view->ClearTree();
            view->FillTree();
        }
    });
    shell.Commands().Install(CommandId::ID_EDIT_FIND, [this](int) { ShowFindDialog(); });
    // A replace over the project opens and changes editors: it ends before
    // the user is asked about the unsaved ones, so each is asked about once
    // and none changes behind the questions.
    shell.Events().Subscribe(ShellEventKind::EditorsClosing, [this](const ShellEvent&) {
        if (CDiaTViewFind* dialog = FindDialog())
            dialog->Presenter().StopReplace();
    });
    // The project tree's functions (default interfaces, module exports)
    // come to the same pane.
    shell.SetFunctionDescriptionPresenter([this](const FunctionDescriptionShown& texts) {
        // Copies the shell's five texts field by field, in the same order, into the struct the
        // pane takes.
        ShowFunctionDescription({texts.group, texts.name, texts.prototype, texts.description, texts.example});
    });
}

void LibraryPanes::ShowFunctionDescription(const FunctionDescriptionTexts& texts)
{
    // The pane is brought forward before it is filled; without a shell, the texts go to the pane
    // only if it exists.
    if (m_shell)
        m_shell->ShowFunctionDescriptionPane();
    if (CKXFunDecWnd* description = DescriptionPane())
        description->ShowFunction(texts.group, texts.name, texts.prototype, texts.description, texts.example);
}

void LibraryPanes::ShowFindDialog()
{
    if (!m_shell)
        return;
    // The dialog is created once and reused; after it is destroyed, the weak reference is null and
    // the next call makes a new one.
    if (!FindDialog()) {
        IShell& shell = *m_shell;
        FindSettingsAccess settings;
        // The settings file name is looked up at each read, so a later change of file is honoured;
        // with no file name, reads give an empty string.
        settings.read = [&shell](std::u16string_view key) {
            const std::u16string& file = shell.Globals().strSettingsFile;
            if (file.empty())
                return std::u16string();
            return platform::ProfileStore::Read(ToFileSystemPath(file), kFindSettingsSection, key)
                .value_or(std::u16string());
        };
        // Without a settings file, a write returns false and stores nothing.
        settings.write = [&shell](std::u16string_view key, std::u16string_view value) {
            const std::u16string& file = shell.Globals().strSettingsFile;
            return !file.empty() &&
                   platform::ProfileStore::Write(ToFileSystemPath(file), kFindSettingsSection, key, value);
        };
        // The project's source folder is asked for at each call; it is empty when no provider is
        // set.
        auto sourceFolder = [this] { return m_projectFolders ? m_projectFolders().sourceFolder : std::u16string(); };
        m_windows->findDialog = new CDiaTViewFind(shell.FrameWindow(), shell, std::move(settings), sourceFolder);
    }
    // Show followed by Raise brings an already open dialog to the front.
    FindDialog()->Show();
    FindDialog()->Raise();
}
