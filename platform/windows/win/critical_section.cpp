// Critical sections on Win32: the port's opaque struct holds the system's own section.
#include "platform/win/critical_section.h"

#include "win32.h"

namespace win {

// A null section is ignored; otherwise the system section is allocated on the heap and owned
// through lock until DeleteCriticalSection frees it.
void InitializeCriticalSection(CRITICAL_SECTION* section) {
  if (section == nullptr) return;
  auto* native = new ::CRITICAL_SECTION;
  ::InitializeCriticalSection(native);
  section->lock = native;
}

// Nulling lock after freeing makes a second delete of the same section do nothing.
void DeleteCriticalSection(CRITICAL_SECTION* section) {
  if (section == nullptr || section->lock == nullptr) return;
  auto* native = static_cast<::CRITICAL_SECTION*>(section->lock);
  ::DeleteCriticalSection(native);
  delete native;
  section->lock = nullptr;
}

// Enter and Leave check neither section nor lock, so the section must be initialised and not yet
// deleted.
void EnterCriticalSection(CRITICAL_SECTION* section) {
  ::EnterCriticalSection(static_cast<::CRITICAL_SECTION*>(section->lock));
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
  ::LeaveCriticalSection(static_cast<::CRITICAL_SECTION*>(section->lock));
}

}  // namespace win
