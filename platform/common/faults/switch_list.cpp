// The grammar of BRONDEL_FAULTS (platform/fault_switchboard.h): reading a list and writing one switch back.
#include <cstdlib>

#include "platform/fault_switchboard.h"

namespace faults {
namespace {

// With at most seven digits, n is parsed into an int and then limited to 1..1000000.
constexpr int kMostCalls = 1000000;

// Name characters are ASCII letters, digits and '_'.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsName(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsNameCharacter(c)) return false;
  return true;
}

// The ']' that closes the '[' at `open`; brackets nest (a Vexor path's own "[0]"). npos when it is missing.
std::size_t ClosingBracket(std::string_view text, std::size_t open) {
  // Starts on the '[' itself, so depth is 1 after the first step. In "a[b[0]]" with open 1 this
  // returns 6.
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '[') ++depth;
    if (text[i] == ']' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// One item: group.Call[qualifier]:n+=value. False when it does not read so.
bool ParseItem(std::string_view text, Switch* item) {
  // A qualifier may hold '=', ':' and brackets; the value starts at the first '=' after it.
  const std::size_t first = text.find_first_of("[:=");
  // A qualifier counts only if '[' comes before any ':' or '='. "g.C=[x]" therefore has the value
  // "[x]" and no qualifier.
  const bool qualified = first != std::string_view::npos && text[first] == '[';
  const std::size_t qualifierEnd = qualified ? ClosingBracket(text, first) : 0;
  if (qualifierEnd == std::string_view::npos) return false;
  // The value begins at the first '=' after the qualifier closes and may hold '=' and ':'.
  // "g.C[a=b]:2+=5" gives the head "g.C[a=b]:2+" and the value "5".
  const std::size_t equals = text.find('=', qualifierEnd);
  std::string_view head = text.substr(0, equals);
  // An item ending in '=' leaves the value empty, just as an item with no '=' does.
  if (equals != std::string_view::npos) item->value = std::string(text.substr(equals + 1));

  const std::size_t open = head.find('[');
  std::string_view rest;
  std::string_view name = head;
  if (open != std::string_view::npos) {
    const std::size_t close = ClosingBracket(head, open);
    // Empty brackets "[]" are refused.
    if (close == std::string_view::npos || close == open + 1) return false;
    item->qualifier = std::string(head.substr(open + 1, close - open - 1));
    name = head.substr(0, open);
    rest = head.substr(close + 1);
  } else {
    const std::size_t colon = head.find(':');
    name = head.substr(0, colon);
    if (colon != std::string_view::npos) rest = head.substr(colon);
  }

  if (!rest.empty()) {
    if (rest.front() != ':') return false;
    rest.remove_prefix(1);
    if (!rest.empty() && rest.back() == '+') {
      item->persistent = true;
      rest.remove_suffix(1);
    }
    // ":" or ":+" with no digits is refused. An item without a count keeps the nth that Switch is
    // built with.
    if (rest.empty() || rest.size() > 7) return false;
    int nth = 0;
    for (char c : rest) {
      if (c < '0' || c > '9') return false;
      nth = nth * 10 + (c - '0');
    }
    if (nth < 1 || nth > kMostCalls) return false;
    item->nth = nth;
  }

  // Splits at the first dot; any later dot stays in the call and fails IsName.
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  item->group = std::string(name.substr(0, dot));
  item->call = std::string(name.substr(dot + 1));
  return IsName(item->group) && IsName(item->call);
}

}  // namespace

// On failure the output stays empty, because it is filled only at the end. Empty text gives an
// empty list.
bool ParseList(std::string_view text, std::vector<Switch>* switches, std::string* error) {
  switches->clear();
  std::vector<Switch> read;
  if (!text.empty()) {
    std::size_t start = 0;
    while (true) {
      // Items end at a comma outside a qualifier's brackets (until a '=' starts the value).
      std::size_t end = start;
      // "a.B[x,y]:2,c.D=1" reads as two items. The comma inside the brackets does not split, and
      // after a '=' outside brackets the next comma ends the item, so a value cannot hold a comma.
      for (int depth = 0; end < text.size() && (depth > 0 || text[end] != ','); ++end) {
        if (text[end] == '[') ++depth;
        if (text[end] == ']' && depth > 0) --depth;
        if (text[end] == '=' && depth == 0) {
          end = text.find(',', end);
          if (end == std::string_view::npos) end = text.size();
          break;
        }
      }
      const std::string_view itemText = text.substr(start, end - start);
      Switch item;
      if (!ParseItem(itemText, &item)) {
        if (error != nullptr)
          *error = "\"" + std::string(itemText) + "\" is not a fault switch (group.Call[qualifier]:n+=value)";
        return false;
      }
      read.push_back(std::move(item));
      // A trailing comma leaves an empty last item, which fails ParseItem because it has no dot.
      if (end == text.size()) break;
      start = end + 1;
    }
  }
  *switches = std::move(read);
  return true;
}

// Takes decimal of up to 10 digits or "0x" with up to 8 hex digits, and no sign. 64-bit
// accumulation cannot overflow at that length, so the 32-bit range check comes afterwards. "0x1F"
// gives 31. A bare "0x" is read as decimal and refused.
std::optional<std::uint32_t> ReadCode(std::string_view value) {
  const bool hex = value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
  const std::string_view digits = hex ? value.substr(2) : value;
  if (digits.empty() || digits.size() > (hex ? 8u : 10u)) return std::nullopt;
  unsigned long long number = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    number = number * (hex ? 16 : 10) + static_cast<unsigned>(digit);
  }
  if (number > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

// The reverse of ParseItem. The count is left out only when it is 1 and the switch is not
// persistent, since "+" is parsed only after ':'. A persistent first call is written "g.C:1+".
std::string Describe(const Switch& item) {
  std::string text = item.group + "." + item.call;
  if (!item.qualifier.empty()) text += "[" + item.qualifier + "]";
  if (item.nth != 1 || item.persistent) text += ":" + std::to_string(item.nth);
  if (item.persistent) text += "+";
  if (!item.value.empty()) text += "=" + item.value;
  return text;
}

}  // namespace faults
