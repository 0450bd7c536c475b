// Critical sections over a recursive mutex (a thread may enter again what it holds, as on Windows).
#include "platform/win/critical_section.h"

#include <mutex>

namespace win {

void InitializeCriticalSection(CRITICAL_SECTION* section) {
  if (section != nullptr) section->lock = new std::recursive_mutex();
}

void DeleteCriticalSection(CRITICAL_SECTION* section) {
  if (section == nullptr) return;
  delete static_cast<std::recursive_mutex*>(section->lock);
  section->lock = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
  static_cast<std::recursive_mutex*>(section->lock)->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
  static_cast<std::recursive_mutex*>(section->lock)->unlock();
}

}  // namespace win
