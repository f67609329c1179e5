#pragma once

// The projects' windows on wxWidgets: the two dialogs and the prompts,
// parented on the dialog being shown or else on the main frame.

#include "projects/feature/ProjectWindows.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>
#include <memory>

class wxWindow;

class WxProjectWindows final : public IProjectWindows {
public:
    // frame gives the main frame (nullptr before it exists). prompts, when
    // given, replaces the message boxes and choosers (tests).
    explicit WxProjectWindows(std::function<wxWindow*()> frame, std::unique_ptr<IProjectPrompts> prompts = {});
    ~WxProjectWindows() override;

    IProjectPrompts& Prompts() override { return *m_prompts; }
    bool ShowNewProjectDialog(NewProjectWizard& wizard) override;
    bool ShowNewFileDialog(NewSourceFile& dialog) override;
    wxWindow* CreateProjectTreePane(wxWindow* pane, ProjectTree& tree, ProjectTreeCommands& commands,
                                    std::function<bool()> busy) override;
    wxWindow* CreatePropertiesPane(wxWindow* pane, ProjectProperties& properties, const EditorLinks& links) override;
    void ShowTllDescriptionEditor(TllDescriptionEditor& editor, bool refreshOnly) override;
    void ShowFunctionPrototype(std::u16string_view prototype) override;
    void ClearFunctionPrototype() override;

    // The module description editor's window once it was shown (tests).
    class TllDescriptionDialog* DescriptionDialog() const { return m_descriptionDialog; }

private:
    wxWindow* parent() const;

    std::function<wxWindow*()> m_frame;
    std::unique_ptr<IProjectPrompts> m_prompts;
    wxWindow* m_shownDialog = nullptr;
    class TllDescriptionDialog* m_descriptionDialog = nullptr;
    // The pane is owned by its docking window, which may destroy it.
    wxWeakRef<wxWindow> m_propertiesPane;
};
