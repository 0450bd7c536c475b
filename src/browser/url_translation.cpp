/*
 * Reads the number of an "app:" address: the four-character prefix is compared letter by letter
 * after ASCII lowering, then blanks, tabs and decimal digits are scanned.
 */
#include "browser/url_translation.h"

namespace browser {
namespace {

constexpr wchar_t kAppPrefix[] = L"app:";
// The array's length minus its terminating null, that is 4.
constexpr std::size_t kAppPrefixLength = sizeof(kAppPrefix) / sizeof(kAppPrefix[0]) - 1;

// Only A to Z are folded, so no other character can match a prefix letter it merely resembles.
wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

std::optional<std::uint32_t> AppAddressNumber(std::wstring_view address) {
  if (address.size() < kAppPrefixLength) return std::nullopt;
  for (std::size_t i = 0; i < kAppPrefixLength; ++i) {
    if (AsciiLower(address[i]) != kAppPrefix[i]) return std::nullopt;
  }
  std::size_t pos = kAppPrefixLength;
  while (pos < address.size() && (address[pos] == L' ' || address[pos] == L'\t')) ++pos;
  std::uint32_t number = 0;
  for (; pos < address.size() && address[pos] >= L'0' && address[pos] <= L'9'; ++pos) {
    // For example "APP:\t12x" gives 12, "app:" alone gives 0, and "app:4294967296" wraps to 0.
    number = number * 10u + static_cast<std::uint32_t>(address[pos] - L'0');  // wraps modulo 2^32
  }
  return number;
}

}  // namespace browser
