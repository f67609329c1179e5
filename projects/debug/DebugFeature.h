#pragma once

// The debugger's feature: removes what a dead IDE left of the debugger link
// at start, takes over the four debug commands (DebugCommands), and ends a
// debugged run when the program shuts down.

#include "projects/debug/DebugCommands.h"

#include "shell/api/IShell.h"

#include <memory>

class DebugFeature final : public IFeature {
public:
    void Register(IShell& shell) override;
    // Nullptr before Register.
    DebugCommands* Commands() const { return m_commands.get(); }

private:
    std::unique_ptr<DebugCommands> m_commands;
};
