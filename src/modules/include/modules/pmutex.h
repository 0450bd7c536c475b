// PMutex: a critical section offered to other modules of the host process. Nothing in the plug-in locks one.
#pragma once

#include "modules/module_export.h"
#include "platform/win/critical_section.h"

class BRONDEL_MODULE_EXPORT PMutex {
 public:
  PMutex();
  ~PMutex();
  // Enters the section (again, when this thread holds it already).
  void Acquire();
  // Leaves it once.
  void Release();

  // Not copied and not assigned: two objects would share one section and delete it twice.
  PMutex(const PMutex&) = delete;
  PMutex& operator=(const PMutex&) = delete;

 private:
  win::CRITICAL_SECTION section_;
};
