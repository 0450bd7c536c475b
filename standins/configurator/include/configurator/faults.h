// Misbehaviour on request, for tests: what the configurator can be told to get wrong.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace configurator {

enum class FaultKind {
  kError,      // export carries <error>value</error> (<error/> without a value)
  kWarning,    // export carries <warning>value</warning>
  kDevices,    // export carries `value` devices: the chosen one, then others that fit the same duct
  kMissing,    // the element named `value` is left out (of the root, or of every device)
  kMalformed,  // export is cut in the middle of an element: not well-formed
  kNested,     // the devices sit in a <products> element below the root instead of directly under it
  kEmpty,      // the export holds no element at all: only the XML declaration and a comment
  kNoClass,    // the dictionary served lacks the silencer record class (target ddq)
  kNoQModel,   // the database served holds no QModel record (target qpd)
  kLarge,      // export padded with a comment to about `value` bytes
  kHttp500,    // status 500 with an HTML body
  kCut,        // the full length is announced, half is sent, then the connection is closed
  kStall,      // half is sent, then nothing for `value` seconds, then the rest
  kDrip,       // the body is sent one byte at a time, `value` milliseconds apart
  kGarbage,    // status 200 and as many bytes as the body would have, none of them the right format
};

enum class FaultTarget { kExport, kDdq, kQpd, kPage };

struct Fault {
  FaultKind kind = FaultKind::kError;
  std::string value;
  FaultTarget target = FaultTarget::kExport;
};

// "kind", "kind=value" or "kind=value@target" ("@target" also without a value). Targets: export, ddq,
// qpd, page; only http500, cut, stall and garbage apply to other targets than the export. Nullopt with *error
// set when the text is not a fault.
std::optional<Fault> ParseFault(const std::string& text, std::string* error);
std::optional<Fault> MakeFault(const std::string& kind, const std::string& value, const std::string& target,
                               std::string* error);

// The first fault of `kind` for `target`, or null.
const Fault* FindFault(const std::vector<Fault>& faults, FaultKind kind, FaultTarget target);

}  // namespace configurator
