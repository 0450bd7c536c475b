// The system registry: dictionaries by name, the command stack with its groups, and services.
#include "platform/acad/registry.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cadhost/names.h"
#include "registry_internal.h"

namespace acad {

AcRxObject::~AcRxObject() = default;
AcRxDictionary::~AcRxDictionary() = default;
AcEdCommand::~AcEdCommand() = default;
AcEdCommandStack::~AcEdCommandStack() = default;
AcRxService::~AcRxService() = default;
AcRxDynamicLinker::~AcRxDynamicLinker() = default;

// dynamic_cast gives null when the object is not of this type, and also when the object is null.
AcRxDictionary* AcRxDictionary::cast(AcRxObject* object) { return dynamic_cast<AcRxDictionary*>(object); }
AcEdCommandStack* AcEdCommandStack::cast(AcRxObject* object) { return dynamic_cast<AcEdCommandStack*>(object); }
AcRxDynamicLinker* AcRxDynamicLinker::cast(AcRxObject* object) {
  return dynamic_cast<AcRxDynamicLinker*>(object);
}

// One shared default-constructed instance, handed out by reference.
const AcRxResourceInstance& AcRxResourceInstance::empty() {
  static const AcRxResourceInstance instance;
  return instance;
}

namespace {

// A null pointer becomes an empty string, so all the lookups below can take null keys and names.
std::wstring Text(const wchar_t* text) { return text != nullptr ? std::wstring(text) : std::wstring(); }

// A dictionary that owns its objects, kept in the order they were added.
class Dictionary final : public AcRxDictionary {
 public:
  // The dictionary owns what it holds: destroying it deletes every object still in it. remove and
  // atPut hand back the objects they take out, and deleting those is up to the caller.
  ~Dictionary() override {
    for (auto& entry : entries_) delete entry.second;
  }
  AcRxObject* at(const wchar_t* key) const override {
    auto it = Find(key);
    return it == entries_.end() ? nullptr : it->second;
  }
  // A new key is appended at the end and the call returns null. A key that matches an existing one
  // without regard to case keeps the stored spelling and position. Only the object is swapped, and
  // the old object is returned.
  AcRxObject* atPut(const wchar_t* key, AcRxObject* object) override {
    auto it = Find(key);
    if (it == entries_.end()) {
      entries_.emplace_back(Text(key), object);
      return nullptr;
    }
    return std::exchange(it->second, object);
  }
  AcRxObject* remove(const wchar_t* key) override {
    auto it = Find(key);
    if (it == entries_.end()) return nullptr;
    AcRxObject* object = it->second;
    entries_.erase(it);
    return object;
  }
  bool has(const wchar_t* key) const override { return Find(key) != entries_.end(); }
  unsigned numEntries() const override { return static_cast<unsigned>(entries_.size()); }

  std::vector<std::wstring> Keys() const {
    std::vector<std::wstring> keys;
    for (const auto& entry : entries_) keys.push_back(entry.first);
    return keys;
  }

 private:
  using Entries = std::vector<std::pair<std::wstring, AcRxObject*>>;
  // A linear search that compares keys with SameName, so "Foo" finds an entry stored as "FOO". The
  // const and non-const versions differ only in the iterator type they return.
  Entries::const_iterator Find(const wchar_t* key) const {
    const std::wstring name = Text(key);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (cadhost::SameName(it->first, name)) return it;
    }
    return entries_.end();
  }
  Entries::iterator Find(const wchar_t* key) {
    const std::wstring name = Text(key);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (cadhost::SameName(it->first, name)) return it;
    }
    return entries_.end();
  }
  Entries entries_;
};

class Command final : public AcEdCommand {
 public:
  Command(std::wstring group, std::wstring global, std::wstring local, int flags, AcRxFunctionPtr function,
          int code)
      : group_(std::move(group)), global_(std::move(global)), local_(std::move(local)), flags_(flags),
        function_(function), code_(code) {}
  const wchar_t* globalName() const override { return global_.c_str(); }
  const wchar_t* localName() const override { return local_.c_str(); }
  const wchar_t* groupName() const override { return group_.c_str(); }
  int commandFlags() const override { return flags_; }
  AcRxFunctionPtr functionAddr() const override { return function_; }
  int functionCode() const override { return code_; }
  void SetGroupName(const std::wstring& name) { group_ = name; }

 private:
  std::wstring group_, global_, local_;
  int flags_;
  AcRxFunctionPtr function_;
  int code_;
};

class CommandStack final : public AcEdCommandStack {
 public:
  // When localName is null, the global name is used as the local name. Empty names, an empty group
  // or a null function give eInvalidInput. Duplicates are checked only inside the named group,
  // against both global and local names. The same name may exist in another group, and Lookup then
  // picks the one in the group nearest the top.
  ErrorStatus addCommand(const wchar_t* groupName, const wchar_t* globalName, const wchar_t* localName,
                         int commandFlags, AcRxFunctionPtr function, AcEdUIContext*, int functionCode,
                         const AcRxResourceInstance&, AcEdCommand** returnedCommand) override {
    // The output is cleared first, so every failure leaves it null.
    if (returnedCommand != nullptr) *returnedCommand = nullptr;
    const std::wstring global = Text(globalName);
    const std::wstring local = localName != nullptr ? Text(localName) : global;
    if (Text(groupName).empty() || global.empty() || local.empty() || function == nullptr) return eInvalidInput;
    Group* group = FindGroup(groupName);
    if (group != nullptr) {
      for (const auto& command : group->commands) {
        if (cadhost::SameName(command->globalName(), global) || cadhost::SameName(command->localName(), local)) {
          return eDuplicateKey;
        }
      }
    } else {
      // A group not seen before is pushed to the top of the stack. A group that already exists
      // keeps its place even when it gets new commands.
      groups_.push_back(std::make_unique<Group>());
      group = groups_.back().get();
      group->name = Text(groupName);
    }
    group->commands.push_back(
        std::make_unique<Command>(group->name, global, local, commandFlags, function, functionCode));
    if (returnedCommand != nullptr) *returnedCommand = group->commands.back().get();
    return eOk;
  }

  AcEdCommand* lookupGlobalCmd(const wchar_t* name) const override { return Lookup(name, true); }
  AcEdCommand* lookupLocalCmd(const wchar_t* name) const override { return Lookup(name, false); }

  // Only the global name identifies the command here. The unique_ptr deletes it, so any
  // AcEdCommand pointer to it is no longer valid.
  ErrorStatus removeCmd(const wchar_t* groupName, const wchar_t* globalName) override {
    Group* group = FindGroup(groupName);
    if (group == nullptr) return eKeyNotFound;
    for (auto it = group->commands.begin(); it != group->commands.end(); ++it) {
      if (cadhost::SameName((*it)->globalName(), Text(globalName))) {
        group->commands.erase(it);
        return eOk;
      }
    }
    return eKeyNotFound;
  }

  // Removing a group deletes all of its commands as well.
  ErrorStatus removeGroup(const wchar_t* groupName) override {
    for (auto it = groups_.begin(); it != groups_.end(); ++it) {
      if (cadhost::SameName((*it)->name, Text(groupName))) {
        groups_.erase(it);
        return eOk;
      }
    }
    return eKeyNotFound;
  }

  // Groups are listed from the top of the stack down. Inside a group, commands are listed in the
  // order they were added.
  std::vector<cadhost::CommandInfo> Commands() const {
    std::vector<cadhost::CommandInfo> list;
    for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
      for (const auto& command : (*group)->commands) {
        list.push_back({command->groupName(), command->globalName(), command->localName()});
      }
    }
    return list;
  }

 private:
  struct Group {
    std::wstring name;
    std::vector<std::unique_ptr<Command>> commands;
  };

  Group* FindGroup(const wchar_t* name) const {
    for (const auto& group : groups_) {
      if (cadhost::SameName(group->name, Text(name))) return group.get();
    }
    return nullptr;
  }

  // The newest group is searched first, so its command hides a command with the same name in an
  // older group.
  AcEdCommand* Lookup(const wchar_t* name, bool global) const {
    const std::wstring wanted = Text(name);
    for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
      for (const auto& command : (*group)->commands) {
        if (cadhost::SameName(global ? command->globalName() : command->localName(), wanted)) return command.get();
      }
    }
    return nullptr;
  }

  std::vector<std::unique_ptr<Group>> groups_;  // the last one is the top of the stack
};

// The system dictionary takes ownership of the command stack, the services dictionary and the
// dynamic linker through atPut.
struct Registry {
  Dictionary system;
  CommandStack* commands = new CommandStack();
  Dictionary* services = new Dictionary();
  Registry() {
    system.atPut(ACRX_COMMAND_DOCK, commands);
    system.atPut(ACRX_SERVICE_DICTIONARY, services);
    system.atPut(ACRX_DYNAMIC_LINKER, cadhost::detail::NewDynamicLinker());
  }
};

// Never destroyed: objects in it may belong to modules that are gone by the time the process exits.
Registry& TheRegistry() {
  static Registry* registry = new Registry();
  return *registry;
}

}  // namespace

AcRxDictionary* acrxSysRegistry() { return &TheRegistry().system; }

// A name already registered, matched without regard to case, returns the existing object.
// Otherwise a new service is created, and the services dictionary owns it.
AcRxObject* acrxRegisterService(const wchar_t* serviceName) {
  if (serviceName == nullptr || *serviceName == L'\0') return nullptr;
  AcRxDictionary* services = TheRegistry().services;
  if (AcRxObject* existing = services->at(serviceName)) return existing;
  auto* service = new AcRxService();
  services->atPut(serviceName, service);
  return service;
}

bool acrxServiceIsRegistered(const wchar_t* serviceName) {
  return serviceName != nullptr && TheRegistry().services->has(serviceName);
}

}  // namespace acad

namespace cadhost {

std::vector<CommandInfo> RegisteredCommands() { return acad::TheRegistry().commands->Commands(); }

std::vector<std::wstring> RegisteredServices() {
  // This static_cast holds because Registry always creates services as a Dictionary.
  return static_cast<acad::Dictionary*>(acad::TheRegistry().services)->Keys();
}

}  // namespace cadhost
