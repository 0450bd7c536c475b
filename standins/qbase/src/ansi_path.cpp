// The win port's conversions of paths (ansi_path.h), per platform.
#include "ansi_path.h"

#if defined(_WIN32)
#include "ansi_path_windows.inc"
#else
#include "ansi_path_posix.inc"
#endif
