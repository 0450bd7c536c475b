/*
 * Keeps the set of live kernel objects behind one mutex; a HANDLE is just the object's address,
 * accepted only while the set holds it and its kind matches. RegisterObject adds an object,
 * FindObject and CloseObject check membership and kind, and CloseObject removes the object and
 * then deletes it. CountOpenHandles tallies files, processes and threads.
 */
#include "kernel_object.h"

#include "platform/posix/open_handles.h"

#include <mutex>
#include <unordered_set>

namespace win::posix {
namespace {

std::mutex& RegistryMutex() {
  // Allocated once and never destroyed, so handles closed during static destruction still find the
  // lock and the set.
  static auto* mutex = new std::mutex();
  return *mutex;
}

std::unordered_set<KernelObject*>& Registry() {
  static auto* objects = new std::unordered_set<KernelObject*>();
  return *objects;
}

}  // namespace

HANDLE RegisterObject(KernelObject* object) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry().insert(object);
  return object;
}

KernelObject* FindObject(HANDLE handle, KernelObject::Kind kind) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto* object = static_cast<KernelObject*>(handle);
  if (!object || Registry().count(object) == 0 || object->kind() != kind) return nullptr;
  return object;
}

bool CloseObject(HANDLE handle, KernelObject::Kind kind) {
  KernelObject* object = nullptr;
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    object = static_cast<KernelObject*>(handle);
    if (!object || Registry().count(object) == 0 || object->kind() != kind) return false;
    Registry().erase(object);
  }
  // Deleted after the lock is released, so a destructor may itself register or close objects
  // without deadlocking on the non-recursive mutex.
  delete object;
  return true;
}

// kFind objects are not closed here and are left to their own close call.
bool CloseHandleObject(HANDLE handle) {
  return CloseObject(handle, KernelObject::Kind::kFile) || CloseObject(handle, KernelObject::Kind::kProcess) ||
         CloseObject(handle, KernelObject::Kind::kThread);
}

void ForEachObject(KernelObject::Kind kind, void (*visit)(KernelObject* object)) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  for (KernelObject* object : Registry())
    if (object->kind() == kind) visit(object);
}

OpenHandleCounts CountOpenHandles() {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  OpenHandleCounts counts;
  for (const KernelObject* object : Registry()) {
    switch (object->kind()) {
      case KernelObject::Kind::kFile: ++counts.files; break;
      case KernelObject::Kind::kProcess: ++counts.processes; break;
      case KernelObject::Kind::kThread: ++counts.threads; break;
      case KernelObject::Kind::kFind: break;
    }
  }
  return counts;
}

}  // namespace win::posix
