// The host's system registry: the command stack with its groups, the service dictionary and the dynamic
// linker, all reachable from one dictionary (acrxSysRegistry) as on the real host.
//
// Everything here is process-wide state of the CAD host runtime; modules reach it through these calls and
// never keep copies. All calls run on the host's main thread.
#pragma once

#include "platform/acad/status.h"

#define ACAD_PORT_CLASS __attribute__((visibility("default")))

namespace acad {

// Base of every object kept in the registry. Registry objects are owned by the dictionary that holds them.
class ACAD_PORT_CLASS AcRxObject {
 public:
  AcRxObject() = default;
  AcRxObject(const AcRxObject&) = delete;
  AcRxObject& operator=(const AcRxObject&) = delete;
  virtual ~AcRxObject();
};

// A dictionary of objects by name. Keys are compared without regard to letter case.
class ACAD_PORT_CLASS AcRxDictionary : public AcRxObject {
 public:
  ~AcRxDictionary() override;
  // The object stored under key, or null. The dictionary keeps it.
  virtual AcRxObject* at(const wchar_t* key) const = 0;
  // Stores object under key; returns the object it replaces (now the caller's), or null.
  virtual AcRxObject* atPut(const wchar_t* key, AcRxObject* object) = 0;
  // Takes the object stored under key out of the dictionary and returns it: the caller owns it from then on
  // and deletes it when done. Null when the key is not there.
  virtual AcRxObject* remove(const wchar_t* key) = 0;
  virtual bool has(const wchar_t* key) const = 0;
  virtual unsigned numEntries() const = 0;

  // The object as a dictionary, or null when it is none.
  static AcRxDictionary* cast(AcRxObject* object);
};

// The system registry: a dictionary holding the host's own dictionaries and services under these names.
AcRxDictionary* acrxSysRegistry();
inline constexpr const wchar_t* ACRX_COMMAND_DOCK = L"ACAD_REGISTERED_COMMANDS";
inline constexpr const wchar_t* ACRX_SERVICE_DICTIONARY = L"ServiceDictionary";
inline constexpr const wchar_t* ACRX_DYNAMIC_LINKER = L"DynamicLinker";

// ---------------------------------------------------------------------------------------------------------
// Commands.

using AcRxFunctionPtr = void (*)();

namespace ACRX_CMD {
inline constexpr int MODAL = 0x00000000;
inline constexpr int TRANSPARENT = 0x00000001;
}  // namespace ACRX_CMD

// Where a command's strings and resources come from; the empty instance means "the module's own".
class ACAD_PORT_CLASS AcRxResourceInstance {
 public:
  static const AcRxResourceInstance& empty();
};

// Context-menu extension of a command; the host here shows no context menus, so it is only passed along.
class AcEdUIContext;

// One registered command. Owned by the command stack.
class ACAD_PORT_CLASS AcEdCommand : public AcRxObject {
 public:
  ~AcEdCommand() override;
  virtual const wchar_t* globalName() const = 0;
  virtual const wchar_t* localName() const = 0;
  virtual const wchar_t* groupName() const = 0;
  virtual int commandFlags() const = 0;
  virtual AcRxFunctionPtr functionAddr() const = 0;
  virtual int functionCode() const = 0;
};

// Commands in named groups. The group added last is searched first ("top of the stack"); names are compared
// without regard to letter case.
class ACAD_PORT_CLASS AcEdCommandStack : public AcRxObject {
 public:
  ~AcEdCommandStack() override;

  // Adds a command to a group, creating the group on top of the stack when it is new.
  // eOk; eInvalidInput for a missing name or function; eDuplicateKey when the group already holds a command
  // of that global or local name (the group is left as it was). returnedCommand, when given, receives the
  // command (owned by the stack).
  virtual ErrorStatus addCommand(const wchar_t* groupName, const wchar_t* globalName, const wchar_t* localName,
                                 int commandFlags, AcRxFunctionPtr function, AcEdUIContext* uiContext = nullptr,
                                 int functionCode = -1,
                                 const AcRxResourceInstance& resources = AcRxResourceInstance::empty(),
                                 AcEdCommand** returnedCommand = nullptr) = 0;

  // The first command from the top whose global (resp. local) name matches, or null.
  virtual AcEdCommand* lookupGlobalCmd(const wchar_t* name) const = 0;
  virtual AcEdCommand* lookupLocalCmd(const wchar_t* name) const = 0;

  // Removes one command of a group (eOk, eKeyNotFound) or the whole group with its commands (eOk,
  // eKeyNotFound when there is no such group).
  virtual ErrorStatus removeCmd(const wchar_t* groupName, const wchar_t* globalName) = 0;
  virtual ErrorStatus removeGroup(const wchar_t* groupName) = 0;

  // The object as a command stack, or null when it is none.
  static AcEdCommandStack* cast(AcRxObject* object);
};

// ---------------------------------------------------------------------------------------------------------
// Services: named objects in the dictionary "ServiceDictionary" that modules register to say they are there.

class ACAD_PORT_CLASS AcRxService : public AcRxObject {
 public:
  ~AcRxService() override;
};

// Registers a service under name and returns it (the dictionary owns it); when the name is already
// registered, returns the existing service.
AcRxObject* acrxRegisterService(const wchar_t* serviceName);
bool acrxServiceIsRegistered(const wchar_t* serviceName);

// ---------------------------------------------------------------------------------------------------------
// The dynamic linker: what the host knows about its loaded applications.

class ACAD_PORT_CLASS AcRxDynamicLinker : public AcRxObject {
 public:
  ~AcRxDynamicLinker() override;
  // Marks the application of appId (the packet its entry point received) as able to work with several open
  // drawings. False for a packet that is not a loaded application's.
  virtual bool registerAppMDIAware(void* appId) = 0;
  // Whether the application named appName (its file name, without regard to case) registered as MDI-aware.
  virtual bool isAppMDIAware(const wchar_t* appName) const = 0;

  static AcRxDynamicLinker* cast(AcRxObject* object);
};

}  // namespace acad
