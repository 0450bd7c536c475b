// Critical sections: a lock that the thread holding it may take again (it must leave as often as it entered).
#pragma once

namespace win {

// Opaque to callers; InitializeCriticalSection sets it up and DeleteCriticalSection releases it.
struct CRITICAL_SECTION {
  void* lock = nullptr;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
// Waits until the section is free or already held by this thread, then holds it (once more).
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

}  // namespace win
