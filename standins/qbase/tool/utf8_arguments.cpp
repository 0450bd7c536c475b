#include "utf8_arguments.h"

#if defined(_WIN32)
#include "utf8_arguments_windows.inc"
#else
#include "utf8_arguments_posix.inc"
#endif
