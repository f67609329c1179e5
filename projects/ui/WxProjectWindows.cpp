/*
 * Puts the project feature's windows on wxWidgets. The new-project and new-file dialogs run
 * modally, and while one shows m_shownDialog points at it, so the prompts made here, which ask
 * parent() at each call, open over that dialog. The panes are created inside the caller's window
 * and handed back; the properties pane is followed through a weak reference so prototype updates
 * reach it only while it lives. The module description editor is a modeless dialog made once and
 * reused.
 */
#include "projects/ui/WxProjectWindows.h"

#include "projects/ui/NewFileDialog.h"
#include "projects/ui/NewProjectDialog.h"
#include "projects/ui/ModuleDescriptionDialogs.h"
#include "projects/ui/ProjectTreePane.h"
#include "projects/ui/ProjectWxText.h"
#include "projects/ui/PropertiesPane.h"
#include "projects/ui/WxProjectPrompts.h"

#include <wx/utils.h>

WxProjectWindows::WxProjectWindows(std::function<wxWindow*()> frame, std::unique_ptr<IProjectPrompts> prompts)
    : m_frame(std::move(frame)), m_prompts(std::move(prompts))
{
    if (!m_prompts)
        m_prompts = std::make_unique<WxProjectPrompts>([this] { return parent(); });
}

WxProjectWindows::~WxProjectWindows() = default;

wxWindow* WxProjectWindows::parent() const
{
    if (m_shownDialog)
        return m_shownDialog;
    return m_frame ? m_frame() : nullptr;
}

bool WxProjectWindows::ShowNewProjectDialog(NewProjectWizard& wizard)
{
    NewProjectDialog dialog(parent(), wizard);
    // Set only across ShowModal: the dialog is a stack object and the pointer would dangle after
    // it returns.
    m_shownDialog = &dialog;
    const bool created = dialog.ShowModal() == wxID_OK;
    m_shownDialog = nullptr;
    return created;
}

bool WxProjectWindows::ShowNewFileDialog(NewSourceFile& presenter)
{
    NewFileDialog dialog(parent(), presenter);
    m_shownDialog = &dialog;
    const bool created = dialog.ShowModal() == wxID_OK;
    m_shownDialog = nullptr;
    return created;
}

wxWindow* WxProjectWindows::CreateProjectTreePane(wxWindow* pane, ProjectTree& tree, ProjectTreeCommands& commands,
                                                  std::function<bool()> busy)
{
    return new ProjectTreePane(pane, tree, commands, std::move(busy));
}

wxWindow* WxProjectWindows::CreatePropertiesPane(wxWindow* pane, ProjectProperties& properties, const EditorLinks& links)
{
    auto* created = new PropertiesPane(pane, properties, links);
    // Weak reference, because the docking window owns the pane and may destroy it; the reference
    // then reads as null.
    m_propertiesPane = created;
    return created;
}

void WxProjectWindows::ShowFunctionPrototype(std::u16string_view prototype)
{
    // A destroyed pane gives a null pointer here, which dynamic_cast keeps null, so the call
    // becomes a no-op.
    if (auto* pane = dynamic_cast<PropertiesPane*>(m_propertiesPane.get()))
        pane->ShowFunctionPrototype(prototype);
}

void WxProjectWindows::ClearFunctionPrototype()
{
    if (auto* pane = dynamic_cast<PropertiesPane*>(m_propertiesPane.get()))
        pane->ClearFunctionPrototype();
}

void WxProjectWindows::ShowTllDescriptionEditor(TllDescriptionEditor& editor, bool refreshOnly)
{
    // A refresh does nothing unless the dialog exists and is shown. The order matters: the
    // dialog's fields go into the editor, the current function is saved, and the module is
    // reloaded with that same function name so the view stays on it.
    if (refreshOnly) {
        // After a save: the visible editor keeps the shown function.
        if (m_descriptionDialog && m_descriptionDialog->IsShown()) {
            m_descriptionDialog->TakeFields();
            editor.SaveCurrentFunction();
            m_descriptionDialog->LoadModule(editor.CurrentFunctionName());
        }
        return;
    }
    if (!m_descriptionDialog)
        m_descriptionDialog = new TllDescriptionDialog(m_frame ? m_frame() : nullptr, editor);
    m_descriptionDialog->Show();
    m_descriptionDialog->CentreOnParent();
    // An empty function name here, unlike the refresh path, which passes the current one.
    m_descriptionDialog->LoadModule(u"");
}
