// <windows.h> for the Win32 side of the ports, included only by its .cpp files and only after the port's own
// headers: Win32 defines many of the port's names (MAX_PATH, ERROR_*, GMEM_*, LOWORD, ...) as macros with the
// same values, so after this header a .cpp uses the Win32 spelling and qualifies nothing of the port's
// constants with win::.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
