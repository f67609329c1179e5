#include "editors/scriptview/ScriptViewHost.h"

namespace {

IShell* g_shell = nullptr;

} // namespace

void SetScriptViewShell(IShell* shell)
{
    g_shell = shell;
}

IShell* ScriptViewShell()
{
    return g_shell;
}
