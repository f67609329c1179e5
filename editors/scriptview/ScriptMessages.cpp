/*
 * Sends each message to the sink kept in `sink()` when one is set, otherwise to a message box over
 * the shell's frame; setting a sink hands back the previous one.
 */
#include "editors/scriptview/ScriptMessages.h"

#include "editors/scriptview/ScriptViewHost.h"
#include "support/wx/MessageBox.h"

#include <wx/msgdlg.h>

#include <utility>

namespace {

std::function<void(const std::string&)>& sink()
{
    // A function-local static is built on first use, so it exists even if a sink is set during
    // another file's static initialisation.
    static std::function<void(const std::string&)> instance;
    return instance;
}

} // namespace

void ShowScriptMessage(const std::string& utf8)
{
    if (sink()) {
        sink()(utf8);
        return;
    }
    // Without a shell, the box has no parent window.
    wxWindow* parent = ScriptViewShell() ? ScriptViewShell()->FrameWindow() : nullptr;
    ShowMessageBox(wxString::FromUTF8(utf8), wxString::FromUTF8("Lumivaret"), wxOK, parent);
}

std::function<void(const std::string&)> SetScriptMessageSink(std::function<void(const std::string&)> sink_)
{
    return std::exchange(sink(), std::move(sink_));
}
