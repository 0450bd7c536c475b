// The main plug-in module's answers to the host's application messages.
#pragma once

#include "modules/module_table.h"
#include "platform/acad/app.h"

// Initialise: registers the command group and the service, loads the table's active rows from the module's
// folder (made the current folder), prints the start-up line, unlocks and registers MDI-aware. A row that
// fails takes everything back and answers kRetError. Unload: frees the table's libraries and removes the
// group and the service. Every other message: kRetOK and nothing else.
acad::AcRx::AppRetCode PluginEntryPoint(acad::AcRx::AppMsgCode message, void* packet, ModuleTable table);
