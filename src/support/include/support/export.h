// Marks what the plug-in module exports to other modules of the host process. Modules are built with hidden
// visibility, so only names marked here leave the module.
#pragma once

#define BRONDEL_EXPORT __attribute__((visibility("default")))
