// The API-version export every host application carries: the host release the module is built for.
#include "modules/module_export.h"

#ifndef BRONDEL_HOST_RELEASE
#error "BRONDEL_HOST_RELEASE names the host release of the build configuration"
#endif

extern "C" BRONDEL_MODULE_EXPORT int acrxGetApiVersion() { return BRONDEL_HOST_RELEASE; }
