#pragma once

// The Lumivaret IDE program's application: the shell with every feature
// wired in. This is the one place that knows them all; the program's main
// and the tests of the whole program start it.

#include "shell/ui/LumivaretApp.h"

#include <memory>

class ProjectCodeAssistance;

class LumivaretProgram final : public CLumivaretApp {
public:
    LumivaretProgram();
    ~LumivaretProgram() override;

private:
    std::unique_ptr<ProjectCodeAssistance> m_codeAssistance;
};
