// The group "vexor" of the fault switchboard and the values its calls take.
#include "fault_switches.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vexor {
namespace {

// The application's registrations at start, and QueryInterface of the interfaces clients ask for.
const char* const kRegister = "Register";
// Each of these names both a switch's call and, for the registration and QueryInterface calls, the
// ProgID or interface CheckSwitch accepts as its qualifier.
const char* const kRegisterProgId = "RegisterProgID";
const char* const kRegisterActiveObject = "RegisterActiveObject";
const char* const kQueryInterface = "QueryInterface";

// The methods that take an attribute path: their switches may name it.
const std::vector<std::string> kAttributeMethods = {"getPartAtt",      "setPartAtt",      "getPartAttDouble",
                                                    "setPartAttDouble", "getPartAttPoint", "setPartAttPoint"};
// The server methods with a result: they take every form of value.
const std::vector<std::string> kResultMethods = {
    "getPartAtt", "setPartAtt", "getPartAttDouble", "setPartAttDouble", "getPartAttPoint", "setPartAttPoint",
    "createPart", "selectPart", "createConnectionStub", "setBinVariableSize", "setBinVariableData",
    "freeBinVariable", "manageProductData", "erasePart", "movePart", "manageCalculationDatabase", "selectProduct",
    "calculate"};

// The longest text `long:` and `answer:` make: enough to outgrow every buffer a client may have.
constexpr long long kMaxLongText = 64LL << 20;

// A linear search: the lists are short and are looked up once per value read or checked.
bool Contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The group's whole call list: the result methods followed by the six calls that have none. Its
// order follows kResultMethods.
std::vector<std::string> AllCalls() {
  std::vector<std::string> calls = kResultMethods;
  for (const char* call : {"getVersion", "getLastError", kRegister, kRegisterProgId, kRegisterActiveObject,
                           kQueryInterface})
    calls.emplace_back(call);
  return calls;
}

// A whole text as a decimal number; false when it is not one.
bool ReadDecimal(const std::string& text, long long* number) {
  // Twelve characters at most keeps the value well inside long long, so strtoll never saturates.
  if (text.empty() || text.size() > 12) return false;
  char* end = nullptr;
  *number = std::strtoll(text.c_str(), &end, 10);
  // The whole text must be consumed, and the first character must be a digit or '-': strtoll alone
  // would also skip leading blanks and accept a '+'.
  return *end == '\0' && (text[0] == '-' || (text[0] >= '0' && text[0] <= '9'));
}

// "long:N" or "answer:N" with N from `least` to kMaxLongText.
bool ReadSize(const std::string& value, const char* prefix, long long least, long long* bytes) {
  // rfind at position 0 is a prefix test. For example, "long:0" fails against least 1, and
  // "long:-5" fails against least 0 or 1.
  const std::string start = std::string(prefix) + ":";
  return value.rfind(start, 0) == 0 && ReadDecimal(value.substr(start.size()), bytes) && *bytes >= least &&
         *bytes <= kMaxLongText;
}

}  // namespace

faults::Group& Switches() {
  static faults::Group* group = new faults::Group("vexor", AllCalls());  // lives to process exit, as State()
  return *group;
}

std::string PathQualifier(const std::string& path) {
  // Only ASCII A to Z is folded; other bytes stay as they are.
  std::string lower = path;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool ReadFaultValue(std::string_view call, const std::string& value, MethodFault* fault, std::string* error) {
  *fault = MethodFault{};
  const bool hasResult = Contains(kResultMethods, call);
  const bool isVersion = call == "getVersion";
  const bool isLastError = call == "getLastError";
  // The registration calls and QueryInterface only fire or not, so the only value they accept is
  // the empty one.
  if (!hasResult && !isVersion && !isLastError) {
    if (value.empty()) return true;
    *error = "takes no value";
    return false;
  }
  // A bare switch on a method that answers makes the call fail with E_FAIL.
  if (value.empty()) {
    fault->hr = com::E_FAIL;
    return true;
  }
  if (value.rfind("0x", 0) == 0 || value.rfind("0X", 0) == 0) {
    const std::optional<std::uint32_t> code = faults::ReadCode(value);
    // A code that does not read becomes 0, which is not negative and so is refused. Only codes
    // with the top bit set come out negative.
    fault->hr = static_cast<com::HRESULT>(code.value_or(0));
    if (fault->hr < 0) return true;
    *error = "an HRESULT is a failure code from 0x80000000 to 0xFFFFFFFF";
    return false;
  }
  long long bytes = 0;
  // "answer:N" is tried before the decimal form. For example, "answer:3" makes outText "999".
  // getVersion never gets here and falls through to its own error.
  if (ReadSize(value, "answer", 0, &bytes) && (hasResult || isLastError)) {
    fault->outText.assign(static_cast<std::size_t>(bytes), '9');
    return true;
  }
  if (ReadSize(value, "long", 1, &bytes) && hasResult) {
    // "long:4" gives result -1 and "xxxx" as both errorText and outText.
    fault->result = -1;
    fault->errorText.assign(static_cast<std::size_t>(bytes), 'x');
    fault->outText = fault->errorText;
    return true;
  }
  // Without a colon, substr(0, npos) reads the whole value as the number.
  const std::size_t colon = value.find(':');
  long long number = 0;
  if (ReadDecimal(value.substr(0, colon), &number) && number >= INT32_MIN && number <= INT32_MAX) {
    // getVersion takes only a bare non-negative number, such as "20191001", which becomes the
    // version it answers.
    if (isVersion && colon == std::string::npos && number >= 0) {
        fault->result = static_cast<int>(number);
      return true;
    }
    // 0 is refused because it is the success result. For example, "5:bad|id7" gives result 5,
    // errorText "bad" and outText "id7", while "5:bad" leaves outText empty.
    if (hasResult && number != 0) {
        fault->result = static_cast<int>(number);
      // N:error text|out-text
      if (colon != std::string::npos) {
        const std::string texts = value.substr(colon + 1);
        const std::size_t bar = texts.find('|');
        fault->errorText = texts.substr(0, bar);
        if (bar != std::string::npos) fault->outText = texts.substr(bar + 1);
      }
      return true;
    }
  }
  if (isVersion) {
    *error = "takes an HRESULT (0x8...) or the version it answers (a number from 0)";
  } else if (isLastError) {
    *error = "takes an HRESULT (0x8...) or answer:N (a text of N characters)";
  } else {
    *error = "takes an HRESULT (0x8...), a result with an error text and an out-text (N:text|out, N not 0), "
             "long:N or answer:N (N up to " + std::to_string(kMaxLongText) + ")";
  }
  return false;
}

bool CheckSwitch(const faults::Switch& item, std::string* error) {
  std::string problem;
  const std::string& q = item.qualifier;
  // An empty qualifier is allowed for the two registrations; QueryInterface must name one of the
  // four interfaces.
  if (item.call == kRegisterProgId || item.call == kRegisterActiveObject) {
    if (!q.empty() && q != "VexoComSrv.Drawing" && q != "VexoComSrv.Vexor")
      problem = "names the ProgID VexoComSrv.Drawing or VexoComSrv.Vexor";
  } else if (item.call == kQueryInterface) {
    if (q != "IDrawing" && q != "IVexor200805" && q != "IVexor201011" && q != "IVexorCalculation")
      problem = "names the interface: IDrawing, IVexor200805, IVexor201011 or IVexorCalculation";
  } else if (Contains(kAttributeMethods, item.call)) {
    // The qualifier must already be in the lower-case form PathQualifier gives, since that is the
    // form lookups compare against.
    if (q != PathQualifier(q)) problem = "names the attribute path in lower case";
  } else if (!q.empty()) {
    problem = "takes no qualifier";
  }
  MethodFault fault;
  // The value is read only when the qualifier passed, so *error names just the first problem. The
  // parsed fault is discarded.
  if (problem.empty()) ReadFaultValue(item.call, item.value, &fault, &problem);
  if (problem.empty()) return true;
  *error = faults::Describe(item) + ": vexor." + item.call + " " + problem;
  return false;
}

}  // namespace vexor
