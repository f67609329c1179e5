#include "editors/scriptview/ScriptTipWindows.h"

#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/PlainScriptTipWindows.h"
#include "editors/scriptview/RichScriptTipWindows.h"
#include "editors/scriptview/ScriptViewHost.h"
#include "support/text/Utf8Codec.h"

namespace {

// The editor font of the settings as they are when the tip draws, so a
// changed font shows in the next tip.
FontRequest editorFontOfSettings()
{
    IShell* shell = ScriptViewShell();
    const SettingsValues settings = shell ? shell->Globals().Settings : SettingsValues{};
    return {support::FromUtf8(CLumivaretView::EditorFaceFor(settings.fontFace)), settings.fontSize, settings.fontBold};
}

} // namespace

std::unique_ptr<IScriptTipWindows> MakeScriptTipWindows(wxWindow& editor)
{
    if (std::unique_ptr<IScriptTipWindows> rich = RichScriptTipWindows::Create(editor, editorFontOfSettings))
        return rich;
    return std::make_unique<PlainScriptTipWindows>(editor);
}
