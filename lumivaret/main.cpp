// The Lumivaret IDE program: the shell with every feature wired in. This is
// the one place that knows them all.

#include "shell/ui/LumivaretApp.h"

#include "editors/feature/EditorsFeature.h"
#include "projects/feature/ProjectsFeature.h"
#include "projects/ui/WxProjectWindows.h"

#include <memory>

class LumivaretProgram final : public CLumivaretApp {
public:
    LumivaretProgram()
    {
        AddFeature(std::make_unique<EditorsFeature>());
        AddFeature(std::make_unique<ProjectsFeature>(
            std::make_unique<WxProjectWindows>([] { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; })));
    }
};

wxIMPLEMENT_APP(LumivaretProgram);
