/*
 * Matches a requested resource name against one resource's name and number, where pointer values
 * below 0x10000 stand for numbers.
 */
#include "resource_name.h"

#include <cctype>
#include <cstdint>
#include <string>

namespace win::detail {

bool IsResourceNumber(const char* name) { return reinterpret_cast<std::uintptr_t>(name) < 0x10000; }

bool ResourceNameMatches(const char* wanted, const char* name, WORD id) {
  if (IsResourceNumber(wanted))
    return name == nullptr && id == static_cast<WORD>(reinterpret_cast<std::uintptr_t>(wanted));
  // Matches only a numbered resource whose id prints as the rest of the text, so "#012" does not
  // match 12.
  if (wanted[0] == '#') return name == nullptr && std::to_string(id) == wanted + 1;
  if (name == nullptr) return false;
  // Compares upper-cased characters until both strings end together. Strings of different length
  // differ at the shorter one's terminator.
  for (std::size_t i = 0;; ++i) {
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(wanted[i])));
    const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    if (a != b) return false;
    if (a == '\0') return true;
  }
}

}  // namespace win::detail
