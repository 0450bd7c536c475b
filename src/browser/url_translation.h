// Navigations to "app:<number>" addresses: the page asks the program for something by number. The browser
// shows a blank page instead and the program is told the number; it does nothing further with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace browser {

// Shown in place of an "app:" address.
inline constexpr wchar_t kBlankPageAddress[] = L"about:blank";

// The number carried by an address whose first four characters are "app:" in any letter case: blanks and
// tabs after the prefix are skipped, then decimal digits are read up to the first other character (none
// gives 0) into an unsigned 32-bit value that wraps. Any other address gives nothing: it is not translated.
std::optional<std::uint32_t> AppAddressNumber(std::wstring_view address);

}  // namespace browser
