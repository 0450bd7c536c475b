// The fault switchboard: one way to make a call of a port or a stand-in fail on request, for tests.
//
// A switch names a call of a group (a port or a stand-in: "win", "inet", "qbase", "vexor", "usage") and fires
// on the n-th call counted from when it is set (1: the next one), once or, when persistent, on that call and
// every later one. A switch may name a qualifier, for example the attribute path a Vexor read asks for: then
// only calls made with that qualifier count and fire. A switch carries a value, the failure the call is to give
// (an error code, a result, a text); what a value means is the group's to say, and "" means its usual failure.
//
// Every process takes its switches from the one environment variable BRONDEL_FAULTS, a comma-separated list of
//
//   group.Call[qualifier]:n+=value
//
// where only group.Call is required: ":n" is the n-th call (default 1), "+" makes the switch persistent,
// "[qualifier]" restricts it to calls with that qualifier, "=value" runs to the next comma. Examples:
//   BRONDEL_FAULTS=win.CreateProcessA:2,qbase.qbsaverec:1+,vexor.getPartAtt[/part/diameter],usage.StartSession=0x80004005
//
// Each group reads the items with its own name when it is made (and again on ReadEnvironment); items of other
// groups belong to other modules and are left to them. In-process tests set switches with faults::Set, in the
// same grammar. On Linux the register of groups is one per process; on Windows each DLL that links this
// library keeps its own, so a switch there counts the calls of that module.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace faults {

inline constexpr const char* kVariable = "BRONDEL_FAULTS";
// A file to which every switch that fires appends itself, one line in the grammar above (as Describe writes
// it): a test reads it to know its switch hit a call.
inline constexpr const char* kLogVariable = "BRONDEL_FAULTS_LOG";

struct Switch {
  std::string group;
  std::string call;
  std::string qualifier;  // "": every call of that name counts
  int nth = 1;            // 1 to 1000000
  bool persistent = false;
  std::string value;      // "": the group's usual failure
};

// Reads a list in the grammar above ("" is the empty list). False with *error naming the first bad item; then
// *switches is left empty.
bool ParseList(std::string_view text, std::vector<Switch>* switches, std::string* error);

// The switch in the grammar, as ParseList reads it back.
std::string Describe(const Switch& item);

// A value as a 32-bit code (an error number, an HRESULT): decimal, or hexadecimal after "0x"; nothing when it
// is not one.
std::optional<std::uint32_t> ReadCode(std::string_view value);

// The switches of one group in one module. Thread-safe.
class Group {
 public:
  // `calls`: the names this group can fail. Reads BRONDEL_FAULTS and registers the group, so faults::Set
  // reaches it. Make each group once, as a function-local static, and keep it for the life of the module.
  // With `speaker`, a list the group cannot take is also said on standard error as "<speaker>: <why>".
  Group(std::string name, std::vector<std::string> calls, const char* speaker = nullptr);
  ~Group();
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  const std::string& name() const { return name_; }
  bool Has(std::string_view call) const;

  // Counts one call of `call` made with `qualifier`; true when it is to fail, with the firing switch's value
  // in *value. When several switches of the call fire at once, the one with a qualifier wins.
  bool Hits(std::string_view call, std::string_view qualifier = {}, std::string* value = nullptr);

  // Adds (or, for the same call and qualifier, replaces) a switch of this group. False with *error for a
  // switch of another group or a call the group does not have.
  bool Set(const Switch& item, std::string* error = nullptr);
  void Clear();

  // Replaces the switches with what BRONDEL_FAULTS gives this group now. False with *error (and no switch
  // set) when the variable does not read as a list or names a call of this group that it does not have;
  // the group's owner says so where its users will see it.
  bool ReadEnvironment(std::string* error = nullptr);

 private:
  struct Armed {
    Switch item;
    int remaining;
    bool tripped;
  };
  bool SetLocked(const Switch& item, std::string* error);

  const std::string name_;
  const std::vector<std::string> calls_;
  std::mutex mutex_;
  std::vector<Armed> armed_;
};

// The in-process tests' way: sets the switches of a list on the groups of this module that carry their
// names. A group not made yet takes its switches when it is made. False with *error for a bad list or a
// call a made group does not have (nothing set then).
bool Set(std::string_view list, std::string* error = nullptr);
// Clears every switch of every group of this module, and what waits for groups not made yet.
void ClearAll();

}  // namespace faults
