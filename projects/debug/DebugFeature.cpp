/*
 * At registration removes debug link objects of dead processes and registers the debug commands;
 * at shutdown stops any run and joins the start worker.
 */
#include "projects/debug/DebugFeature.h"

#include "projects/debug/DebugLinkFiles.h"

void DebugFeature::Register(IShell& shell)
{
    RemoveStaleDebugLinks();
    m_commands = std::make_unique<DebugCommands>(shell);
    m_commands->Register();
    shell.Events().Subscribe(ShellEventKind::ShuttingDown, [this](const ShellEvent&) {
        if (m_commands) {
            m_commands->OnStopDebug();
            m_commands->JoinWorker();
        }
    });
}
