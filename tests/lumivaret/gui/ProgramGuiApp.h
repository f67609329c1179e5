#pragma once

// The IDE wired as the program wires the editors and the project windows
// (code assistance fed by the project tree, the properties pane shown the
// function at the caret), for the program's window tests.

#include "lumivaret/ProjectCodeAssistance.h"

#include "editors/feature/EditorsFeature.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/ui/WxProjectWindows.h"
#include "shell/ui/LumivaretApp.h"

#include <memory>

class ProgramGuiApp final : public CLumivaretApp {
public:
    ProgramGuiApp()
    {
        auto editors = std::make_unique<EditorsFeature>();
        auto projects = std::make_unique<ProjectsFeature>(
            std::make_unique<WxProjectWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }));
        m_codeAssistance = std::make_unique<ProjectCodeAssistance>(*editors);
        projects->SetCodeAssistance(m_codeAssistance.get(), MakeEditorLinks(*editors));
        projects->OutlineFilesOnWorker();
        editors->SetFunctionPrototypeSink([projectsFeature = projects.get()](std::u16string_view prototype) {
            projectsFeature->ShowFunctionPrototype(prototype);
        });
        editors->SetProjectFolders([projectsFeature = projects.get()] {
            const ProjectState state = projectsFeature->Snapshot();
            return state.IsOpen ? EditorProjectFolders{state.SourceDir} : EditorProjectFolders{};
        });
        m_editors = editors.get();
        m_projects = projects.get();
        AddFeature(std::move(editors));
        AddFeature(std::move(projects));
    }

    EditorsFeature* m_editors = nullptr;
    ProjectsFeature* m_projects = nullptr;

private:
    std::unique_ptr<ProjectCodeAssistance> m_codeAssistance;
};

// The window of that class at or below the window, depth first.
template <typename Window>
Window* FindChild(wxWindow* window)
{
    if (!window)
        return nullptr;
    if (auto* found = dynamic_cast<Window*>(window))
        return found;
    for (wxWindow* child : window->GetChildren()) {
        if (Window* found = FindChild<Window>(child))
            return found;
    }
    return nullptr;
}
