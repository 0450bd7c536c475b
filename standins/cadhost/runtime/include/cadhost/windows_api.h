// The system's own declarations for the host's Windows-only files (never included by portable code):
// <windows.h> without its min/max macros and without the parts of the API the host does not use.
#pragma once

#ifndef _WIN32
#error "cadhost/windows_api.h is for the Windows build only"
#endif

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
