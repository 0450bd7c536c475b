// Per-session state of the configurator: the duct the page was shown for, the product chosen, and the
// faults switched on for that session; plus the faults that apply to every session.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "configurator/catalogue.h"
#include "configurator/faults.h"

namespace configurator {

// Session identifiers are what the plug-in makes (32 hexadecimal digits); letters, digits, '-' and '_'
// up to 64 characters are accepted, so that people can make up their own in a browser.
bool IsValidSessionId(const std::string& vxsid);

class SessionStore {
 public:
  void RememberDuct(const std::string& vxsid, const Duct& duct);
  std::optional<Duct> DuctOf(const std::string& vxsid) const;

  void Choose(const std::string& vxsid, const std::string& silencerId);
  std::optional<std::string> ChoiceOf(const std::string& vxsid) const;

  // `vxsid` empty: for every session.
  void AddFault(const std::string& vxsid, const Fault& fault);
  void ClearFaults(const std::string& vxsid);
  void ClearAll();  // every session, every fault

  // The session's faults first, then the global ones.
  std::vector<Fault> FaultsFor(const std::string& vxsid) const;

 private:
  struct Session {
    std::optional<Duct> duct;
    std::optional<std::string> choice;
    std::vector<Fault> faults;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Session> sessions_;
  std::vector<Fault> globalFaults_;
};

}  // namespace configurator
