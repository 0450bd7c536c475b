/*
 * Wraps one critical section, which lives from construction to destruction; every Acquire must be
 * matched by a Release.
 */
#include "modules/pmutex.h"

PMutex::PMutex() { win::InitializeCriticalSection(&section_); }
PMutex::~PMutex() { win::DeleteCriticalSection(&section_); }
void PMutex::Acquire() { win::EnterCriticalSection(&section_); }
void PMutex::Release() { win::LeaveCriticalSection(&section_); }
