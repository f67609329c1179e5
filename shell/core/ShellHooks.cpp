/*
 * Defines the one process-wide hook set; every hook stays empty until its subsystem assigns it.
 */
#include "shell/core/ShellHooks.h"

ShellHooks g_ShellHooks;
