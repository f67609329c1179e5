#pragma once

// The Lumivaret IDE program's application: the shell with every feature
// wired in. This is the one place that knows them all; the program's main
// and the tests of the whole program start it.

#include "shell/ui/LumivaretApp.h"

#include <memory>

class ProjectCodeAssistance;
class ProjectsFeature;

class LumivaretProgram final : public CLumivaretApp {
public:
    LumivaretProgram();
    ~LumivaretProgram() override;

    // The projects feature, for the programs that measure the whole IDE
    // (the project tree's progress).
    ProjectsFeature& Projects() const { return *m_projects; }

private:
    ProjectsFeature* m_projects = nullptr;
    std::unique_ptr<ProjectCodeAssistance> m_codeAssistance;
};
