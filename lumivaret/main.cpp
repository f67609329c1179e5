// The Lumivaret IDE program.

#include "shell/ui/LumivaretApp.h"

wxIMPLEMENT_APP(CLumivaretApp);
