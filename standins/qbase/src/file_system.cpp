// The platform's half of file_system.h; the rest of the library calls only these.
#include "file_system.h"

#if defined(_WIN32)
#include "file_system_windows.inc"
#else
#include "file_system_posix.inc"
#endif
