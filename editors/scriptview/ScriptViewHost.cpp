/*
 * Keeps the shell pointer and the code-assistance services in file-level globals; the registering
 * feature sets them and every view reads them.
 */
#include "editors/scriptview/ScriptViewHost.h"

namespace {

IShell* g_shell = nullptr;
ScriptAssistServices g_assist;

} // namespace

void SetScriptViewShell(IShell* shell)
{
    g_shell = shell;
}

IShell* ScriptViewShell()
{
    return g_shell;
}

void SetScriptAssistServices(ScriptAssistServices services)
{
    g_assist = std::move(services);
}

const ScriptAssistServices& ScriptAssist()
{
    return g_assist;
}
