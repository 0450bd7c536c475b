/*
 * Keeps per-session state keyed by a session id: a remembered Duct, a chosen silencer id and a
 * list of faults, plus a global fault list filed under the empty id. Every method holds mutex_ for
 * its whole body, so callers on several threads see one consistent map. The setters create a
 * session entry on first use, while the readers only look one up.
 */
#include "configurator/session_store.h"

namespace configurator {

// Accepts 1 to 64 ASCII letters, digits, '-' or '_'. For example, "ab-1" passes, while "" and "a
// b" fail.
bool IsValidSessionId(const std::string& vxsid) {
  if (vxsid.empty() || vxsid.size() > 64) return false;
  for (char c : vxsid) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

void SessionStore::RememberDuct(const std::string& vxsid, const Duct& duct) {
  std::lock_guard<std::mutex> lock(mutex_);
  // operator[] creates an empty entry for an unknown id, so a duct can be stored before any choice
  // is made.
  sessions_[vxsid].duct = duct;
}

std::optional<Duct> SessionStore::DuctOf(const std::string& vxsid) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = sessions_.find(vxsid);
  return it == sessions_.end() ? std::nullopt : it->second.duct;
}

void SessionStore::Choose(const std::string& vxsid, const std::string& silencerId) {
  std::lock_guard<std::mutex> lock(mutex_);
  sessions_[vxsid].choice = silencerId;
}

std::optional<std::string> SessionStore::ChoiceOf(const std::string& vxsid) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = sessions_.find(vxsid);
  return it == sessions_.end() ? std::nullopt : it->second.choice;
}

void SessionStore::AddFault(const std::string& vxsid, const Fault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty id files the fault globally, and FaultsFor then adds it to every session's list.
  if (vxsid.empty()) globalFaults_.push_back(fault);
  else sessions_[vxsid].faults.push_back(fault);
}

void SessionStore::ClearFaults(const std::string& vxsid) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (vxsid.empty()) {
    globalFaults_.clear();
  } else {
    auto it = sessions_.find(vxsid);
    // Clearing an unknown id does nothing and, unlike AddFault, creates no entry.
    if (it != sessions_.end()) it->second.faults.clear();
  }
}

void SessionStore::ClearAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  sessions_.clear();
  globalFaults_.clear();
}

std::vector<Fault> SessionStore::FaultsFor(const std::string& vxsid) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Fault> all;
  auto it = sessions_.find(vxsid);
  // The session's own faults come first, then the global ones; an unknown id still gets the global
  // faults.
  if (it != sessions_.end()) all = it->second.faults;
  all.insert(all.end(), globalFaults_.begin(), globalFaults_.end());
  return all;
}

}  // namespace configurator
