// The user codes of the project's parts of one class: the first free one, and whether one is taken.
#include <cstdint>
#include <set>
#include <string>

#include "product_names.h"
#include "support/caught_exception.h"
#include "workflow/vx_conn.h"

namespace {

// A count query over the class's parts; through GetPartAttOrDefault, a failed read counts as zero
// parts.
std::string CountPath(const char* className) {
  return std::string("Count(") + "/Project/QPDClass[" + className + "]/Part" + ")";
}

std::string CodePath(const char* className, std::uint64_t index) {
  return std::string("/Project/QPDClass[") + className + "]/Part[" + std::to_string(index) + "]/Usercode";
}

}  // namespace

// Unlike IsUserCodeInUse, this does not catch exceptions from the reads; they reach the caller.
std::string VxConn::GetFirstFreeUserCode(const char* className, const char* suffix) {
  const std::uint64_t count = GetPartAttOrDefault<std::uint64_t>("", CountPath(className).c_str(), 0);
  std::set<std::string> used;
  for (std::uint64_t index = 0; index < count; ++index)
    used.insert(GetPartAtt<std::string>("", CodePath(className, index).c_str(), true));
  // The search always ends because the set of used codes is finite. The suffix is used in the
  // lookup but not returned: if prefix+"1"+suffix is taken and prefix+"2"+suffix is free, the
  // result is prefix+"2".
  for (unsigned long long n = 1;; ++n) {
    const std::string code = product_names::kUserCodePrefix + std::to_string(n);
    if (used.count(code + suffix) == 0) return code;
  }
}

bool VxConn::IsUserCodeInUse(const char* className, const char* code) {
  try {
    const std::uint64_t count = GetPartAttOrDefault<std::uint64_t>("", CountPath(className).c_str(), 0);
    for (std::uint64_t index = 0; index < count; ++index) {
      if (GetPartAtt<std::string>("", CodePath(className, index).c_str(), true) == code) return true;
    }
  } catch (...) {
    // Any exception from the reads is printed, and the code is then reported as not in use.
    support::PrintCaughtException("IsUserCodeInUse", __FILE__, __LINE__, "VxConn::IsUserCodeInUse");
  }
  return false;
}
