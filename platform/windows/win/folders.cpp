// Well-known folders on Win32.
#include "platform/win/folders.h"

#include "win32.h"

namespace win {

DWORD GetTempPathA(DWORD size, char* buffer) { return ::GetTempPathA(size, buffer); }

}  // namespace win
