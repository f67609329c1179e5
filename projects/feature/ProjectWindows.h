#pragma once

// The windows of the projects feature, as the feature asks for them: the
// prompt seam and the two modal dialogs over their presenters. The program
// passes the wx implementation (projects/ui/WxProjectWindows.h); tests pass
// one that scripts the answers.

#include "projects/core/ProjectPrompts.h"
#include "projects/tree/ProjectSymbols.h"

#include <functional>
#include <string_view>

class NewProjectWizard;
class NewSourceFile;
class ProjectProperties;
class ProjectTree;
class ProjectTreeCommands;
class TllDescriptionEditor;
class wxWindow;

class IProjectWindows {
public:
    virtual ~IProjectWindows() = default;
    virtual IProjectPrompts& Prompts() = 0;
    // Shows "创建项目" modally; true when it ended with OK (the presenter
    // created the project).
    virtual bool ShowNewProjectDialog(NewProjectWizard& wizard) = 0;
    // Shows "新建文件" modally; true when it ended with OK.
    virtual bool ShowNewFileDialog(NewSourceFile& dialog) = 0;

    // The two panes' contents (nullptr where there are no windows).
    virtual wxWindow* CreateProjectTreePane(wxWindow* /*pane*/, ProjectTree& /*tree*/, ProjectTreeCommands& /*commands*/,
                                            std::function<bool()> /*busy*/)
    {
        return nullptr;
    }
    virtual wxWindow* CreatePropertiesPane(wxWindow* /*pane*/, ProjectProperties& /*properties*/, const EditorLinks& /*links*/)
    {
        return nullptr;
    }
    // The module description editor, shown (modeless) and reloaded; or,
    // with refreshOnly, reloaded after a save when it is visible.
    virtual void ShowTllDescriptionEditor(TllDescriptionEditor& /*editor*/, bool /*refreshOnly*/) {}
    // The prototype of the function the editor's caret is in, for the
    // properties pane's function list (nothing when the pane is not built).
    virtual void ShowFunctionPrototype(std::u16string_view /*prototype*/) {}
    // No editor is left: the function list shows nothing.
    virtual void ClearFunctionPrototype() {}
};
