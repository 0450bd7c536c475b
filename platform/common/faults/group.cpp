// A group's switches and the module's register of groups (platform/fault_switchboard.h).
#include <algorithm>
#include <cstdio>

#include "environment_variable.h"
#include "platform/fault_switchboard.h"

namespace faults {
namespace {

// The groups made in this module, and the switches set for groups not made yet.
struct Register {
  // Guards both lists. Lock order is this mutex, then a group's own: the constructor, Set and
  // ClearAll take it first and then reach the group.
  std::mutex mutex;
  // Live groups, not owned: a constructor adds itself and the destructor removes it.
  std::vector<Group*> groups;
  // Switches from Set whose group was not registered yet; a group's constructor arms and drops the
  // ones naming it.
  std::vector<Switch> waiting;
};

Register& TheRegister() {
  static Register* made = new Register;  // never destroyed: groups may unregister during exit
  return *made;
}

// Appends the switch that fired to the file BRONDEL_FAULTS_LOG names, if any: a test then knows its switch
// hit a call, and did not pass only because the command never made that call.
void Record(const Switch& fired) {
  // Read at each firing, so a log named after start still receives records. A file that fails to
  // open loses the record without any report.
  const std::string path = EnvironmentVariable(kLogVariable);
  if (path.empty()) return;
  if (std::FILE* file = std::fopen(path.c_str(), "ab")) {
    const std::string line = Describe(fired) + "\n";
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
  }
}

}  // namespace

// Reads the environment before taking the register lock and prints any error with the speaker's
// prefix; a null speaker keeps it quiet. Waiting switches are applied after that, so for the same
// call and qualifier they replace the environment's.
Group::Group(std::string name, std::vector<std::string> calls, const char* speaker)
    : name_(std::move(name)), calls_(std::move(calls)) {
  std::string error;
  if (!ReadEnvironment(&error) && speaker != nullptr) std::fprintf(stderr, "%s: %s\n", speaker, error.c_str());
  Register& reg = TheRegister();
  std::lock_guard<std::mutex> guard(reg.mutex);
  reg.groups.push_back(this);
  std::lock_guard<std::mutex> own(mutex_);
  for (auto it = reg.waiting.begin(); it != reg.waiting.end();) {
    if (it->group == name_) {
      // With no error output, a waiting switch for a call this group lacks is dropped unarmed;
      // erase runs either way.
      SetLocked(*it, nullptr);
      it = reg.waiting.erase(it);
    } else {
      ++it;
    }
  }
}

Group::~Group() {
  Register& reg = TheRegister();
  std::lock_guard<std::mutex> guard(reg.mutex);
  reg.groups.erase(std::remove(reg.groups.begin(), reg.groups.end(), this), reg.groups.end());
}

bool Group::Has(std::string_view call) const {
  return std::find(calls_.begin(), calls_.end(), call) != calls_.end();
}

// Every armed switch on the call counts this call, even once one has fired. An unqualified switch
// matches any qualifier. A count of 3 fires on the third call; after that it fires again only if
// persistent. When a qualified and an unqualified switch both fire, the qualified one's value is
// used.
bool Group::Hits(std::string_view call, std::string_view qualifier, std::string* value) {
  std::lock_guard<std::mutex> guard(mutex_);
  const Armed* fired = nullptr;
  for (Armed& armed : armed_) {
    if (armed.item.call != call) continue;
    if (!armed.item.qualifier.empty() && armed.item.qualifier != qualifier) continue;
    bool fires;
    if (armed.tripped) {
      fires = armed.item.persistent;
    } else {
      fires = --armed.remaining == 0;
      armed.tripped = fires;
    }
    if (fires && (fired == nullptr || fired->item.qualifier.empty())) fired = &armed;
  }
  if (fired == nullptr) return false;
  if (value != nullptr) *value = fired->item.value;
  // Called while mutex_ is held, so the file write is done under the group's lock.
  Record(fired->item);
  return true;
}

// Caller holds mutex_. Call and qualifier together are the key: setting one again replaces the old
// switch and restarts its count.
bool Group::SetLocked(const Switch& item, std::string* error) {
  if (item.group != name_ || !Has(item.call)) {
    if (error != nullptr) *error = "no fault switch " + item.group + "." + item.call;
    return false;
  }
  if (item.nth < 1) {
    if (error != nullptr) *error = "a fault switch counts calls from 1";
    return false;
  }
  Armed armed{item, item.nth, false};
  for (Armed& existing : armed_) {
    if (existing.item.call == item.call && existing.item.qualifier == item.qualifier) {
      existing = armed;
      return true;
    }
  }
  armed_.push_back(armed);
  return true;
}

bool Group::Set(const Switch& item, std::string* error) {
  std::lock_guard<std::mutex> guard(mutex_);
  return SetLocked(item, error);
}

void Group::Clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  armed_.clear();
}

// Armed switches are cleared even when the list fails to parse. A bad item for this group clears
// every switch, so the group keeps all of its environment switches or none. Items naming other
// groups are skipped unchecked.
bool Group::ReadEnvironment(std::string* error) {
  std::vector<Switch> all;
  std::string parseError;
  const bool listReads = ParseList(EnvironmentVariable(kVariable), &all, &parseError);
  std::lock_guard<std::mutex> guard(mutex_);
  armed_.clear();
  if (!listReads) {
    if (error != nullptr) *error = kVariable + std::string(": ") + parseError;
    return false;
  }
  for (const Switch& item : all) {
    if (item.group != name_) continue;
    if (!SetLocked(item, error)) {
      if (error != nullptr) *error = kVariable + std::string(": ") + *error;
      armed_.clear();
      return false;
    }
  }
  return true;
}

// Checks every item before changing anything, so an error leaves all groups as they were. Calls of
// groups not yet registered cannot be checked; those switches wait unchecked.
bool Set(std::string_view list, std::string* error) {
  std::vector<Switch> items;
  if (!ParseList(list, &items, error)) return false;
  Register& reg = TheRegister();
  std::lock_guard<std::mutex> guard(reg.mutex);
  auto groupOf = [&reg](const std::string& name) -> Group* {
    for (Group* group : reg.groups)
      if (group->name() == name) return group;
    return nullptr;
  };
  for (const Switch& item : items) {
    Group* group = groupOf(item.group);
    if (group != nullptr && !group->Has(item.call)) {
      if (error != nullptr) *error = "no fault switch " + item.group + "." + item.call;
      return false;
    }
  }
  for (const Switch& item : items) {
    if (Group* group = groupOf(item.group)) {
      group->Set(item);
    } else {
      reg.waiting.push_back(item);
    }
  }
  return true;
}

// Drops waiting switches as well; environment switches are not read again.
void ClearAll() {
  Register& reg = TheRegister();
  std::lock_guard<std::mutex> guard(reg.mutex);
  reg.waiting.clear();
  for (Group* group : reg.groups) group->Clear();
}

}  // namespace faults
