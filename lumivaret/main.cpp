// The Lumivaret IDE program.

#include "LumivaretProgram.h"

wxIMPLEMENT_APP(LumivaretProgram);
