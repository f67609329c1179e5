#pragma once

// The HTML drawer's environment taken from the desktop: system colours and
// the status-bar font through wxSystemSettings, the system icon size, and
// web links opened with the default browser (only http and https reach
// it). The editor font comes from the caller, which owns the settings.

#include "support/html/HtmlEnvironment.h"

HtmlEnvironment MakeDesktopHtmlEnvironment(std::function<FontRequest()> editorFont);
