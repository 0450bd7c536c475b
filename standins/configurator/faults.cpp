/*
 * Turns command-line fault specs of the form KIND[=VALUE][@TARGET] into Fault values and finds
 * them again. ParseFault splits off the target and the value; MakeFault checks them against kKinds
 * for a known kind and target, whether the kind may name a target other than the export, a
 * required value and the numeric ranges, and fills defaults for stall and drip. FindFault gives
 * the first fault of a kind and target.
 */
#include "configurator/faults.h"

#include <cstdlib>

#include "configurator/text_codec.h"

namespace configurator {
namespace {

// needsValue asks for a non-empty value; anyTarget lets the kind name ddq, qpd or page as well as
// the export.
struct KindName {
  const char* name;
  FaultKind kind;
  bool needsValue;
  bool anyTarget;
};

constexpr KindName kKinds[] = {
    {"error", FaultKind::kError, false, false},    {"warning", FaultKind::kWarning, true, false},
    {"devices", FaultKind::kDevices, true, false}, {"missing", FaultKind::kMissing, true, false},
    {"malformed", FaultKind::kMalformed, false, false}, {"large", FaultKind::kLarge, true, false},
    {"http500", FaultKind::kHttp500, false, true}, {"cut", FaultKind::kCut, false, true},
    {"stall", FaultKind::kStall, false, true},      {"garbage", FaultKind::kGarbage, false, true},
    {"drip", FaultKind::kDrip, false, true},
    {"nested", FaultKind::kNested, false, false},  {"empty", FaultKind::kEmpty, false, false},
    {"noclass", FaultKind::kNoClass, false, false}, {"noqmodel", FaultKind::kNoQModel, false, false},
};

constexpr long kMaxStallSeconds = 600;
constexpr long kMaxDripMilliseconds = 60000;
constexpr long kMaxDevices = 100;
constexpr long kMaxLargeBytes = 1L << 30;

// The parsed value must be at most max and whole: "2.5" is refused, and for devices "100" passes
// while "101" does not.
bool ValidCount(const std::string& text, long max) {
  auto value = ParsePositiveDecimal(text);
  // Compared with the maximum first: a value beyond a long's range cannot be converted to test it is whole.
  return value && *value <= static_cast<double>(max) && *value == static_cast<double>(static_cast<long>(*value));
}

}  // namespace

std::optional<Fault> MakeFault(const std::string& kind, const std::string& value, const std::string& target,
                               std::string* error) {
  const KindName* found = nullptr;
  // The names in kKinds are distinct, so at most one entry matches.
  for (const KindName& k : kKinds)
    if (kind == k.name) found = &k;
  if (!found) {
    *error = "unknown fault \"" + kind + "\"";
    return std::nullopt;
  }
  Fault f;
  f.kind = found->kind;
  f.value = value;
  if (target.empty() || target == "export") f.target = FaultTarget::kExport;
  else if (target == "ddq") f.target = FaultTarget::kDdq;
  else if (target == "qpd") f.target = FaultTarget::kQpd;
  else if (target == "page") f.target = FaultTarget::kPage;
  else {
    *error = "unknown fault target \"" + target + "\" (export, ddq, qpd, page)";
    return std::nullopt;
  }
  // These two are about one file each: that file is their target.
  if (f.kind == FaultKind::kNoClass && f.target == FaultTarget::kExport) f.target = FaultTarget::kDdq;
  if (f.kind == FaultKind::kNoQModel && f.target == FaultTarget::kExport) f.target = FaultTarget::kQpd;
  const bool ownTarget = (f.kind == FaultKind::kNoClass && f.target == FaultTarget::kDdq) ||
                         (f.kind == FaultKind::kNoQModel && f.target == FaultTarget::kQpd);
  // Example: "cut@ddq" passes through anyTarget, "noclass@ddq" through ownTarget, while
  // "warning@ddq" and "noclass@qpd" are refused.
  if (f.target != FaultTarget::kExport && !found->anyTarget && !ownTarget) {
    *error = "fault \"" + kind + "\" applies to the export only";
    return std::nullopt;
  }
  if (found->needsValue && value.empty()) {
    *error = "fault \"" + kind + "\" needs a value";
    return std::nullopt;
  }
  // The defaults come before the range check, so a bare "stall" is checked as 30 seconds.
  if (f.kind == FaultKind::kStall && value.empty()) f.value = "30";
  if (f.kind == FaultKind::kDrip && value.empty()) f.value = "1000";
  const bool counted = f.kind == FaultKind::kDevices || f.kind == FaultKind::kLarge || f.kind == FaultKind::kStall ||
                       f.kind == FaultKind::kDrip;
  // Example: "large=2000000000" is beyond 1 GiB and refused.
  const bool countOk = (f.kind == FaultKind::kDevices && ValidCount(f.value, kMaxDevices)) ||
                       (f.kind == FaultKind::kLarge && ValidCount(f.value, kMaxLargeBytes)) ||
                       (f.kind == FaultKind::kStall && ValidCount(f.value, kMaxStallSeconds)) ||
                       (f.kind == FaultKind::kDrip && ValidCount(f.value, kMaxDripMilliseconds));
  if (counted && !countOk) {
    *error = "fault \"" + kind + "\" needs a whole number in range, not \"" + f.value + "\"";
    return std::nullopt;
  }
  return f;
}

std::optional<Fault> ParseFault(const std::string& text, std::string* error) {
  std::string rest = text, target;
  // The last '@' is tried: "error=a@b@ddq" gives target ddq and text "error=a@b", while
  // "error=mail@host" keeps "mail@host" as its value, since host is no target.
  auto at = rest.rfind('@');
  if (at != std::string::npos) {
    std::string suffix = rest.substr(at + 1);
    // Only a known target name ends the text, so that "@" may appear inside an error text.
    if (suffix == "export" || suffix == "ddq" || suffix == "qpd" || suffix == "page") {
      target = suffix;
      rest.resize(at);
    }
  }
  std::string kind = rest, value;
  // Split at the first '='; later ones stay in the value: "error=a=b" gives value "a=b".
  auto eq = rest.find('=');
  if (eq != std::string::npos) {
    kind = rest.substr(0, eq);
    value = rest.substr(eq + 1);
  }
  return MakeFault(kind, value, target, error);
}

// Only the first fault of a kind and target is returned; later duplicates are never seen by
// callers that use this.
const Fault* FindFault(const std::vector<Fault>& faults, FaultKind kind, FaultTarget target) {
  for (const Fault& f : faults)
    if (f.kind == kind && f.target == target) return &f;
  return nullptr;
}

}  // namespace configurator
