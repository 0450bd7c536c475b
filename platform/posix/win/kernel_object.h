// What a HANDLE of the win port points to here: an object that CloseHandle (or its own close call) ends.
// Live handles are registered so that a stale or foreign handle is refused, never followed.
#pragma once

#include "platform/win/types.h"

namespace win::posix {

class KernelObject {
 public:
  enum class Kind { kFile, kFind, kProcess, kThread };
  explicit KernelObject(Kind kind) : kind_(kind) {}
  virtual ~KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// Registers a new object and returns it as a handle.
HANDLE RegisterObject(KernelObject* object);
// The live object behind `handle` when it is of `kind`; null otherwise.
KernelObject* FindObject(HANDLE handle, KernelObject::Kind kind);
// Unregisters and deletes the object of `kind`; false when `handle` is not a live one of that kind.
bool CloseObject(HANDLE handle, KernelObject::Kind kind);
// CloseHandle's part: unregisters and deletes a file, process or thread object; false for anything else.
bool CloseHandleObject(HANDLE handle);
// Calls `visit` with every live object of `kind`, under the registry's lock (so `visit` must not register,
// find or close objects).
void ForEachObject(KernelObject::Kind kind, void (*visit)(KernelObject* object));

}  // namespace win::posix
