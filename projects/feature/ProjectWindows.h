#pragma once

// The windows of the projects feature, as the feature asks for them: the
// prompt seam and the two modal dialogs over their presenters. The program
// passes the wx implementation (projects/ui/WxProjectWindows.h); tests pass
// one that scripts the answers.

#include "projects/core/ProjectPrompts.h"

class NewProjectWizard;
class NewSourceFile;

class IProjectWindows {
public:
    virtual ~IProjectWindows() = default;
    virtual IProjectPrompts& Prompts() = 0;
    // Shows "创建项目" modally; true when it ended with OK (the presenter
    // created the project).
    virtual bool ShowNewProjectDialog(NewProjectWizard& wizard) = 0;
    // Shows "新建文件" modally; true when it ended with OK.
    virtual bool ShowNewFileDialog(NewSourceFile& dialog) = 0;
};
