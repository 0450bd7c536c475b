// Wide texts (the program's own) to and from UTF-8 (what GTK and the browser engine take and give).
#pragma once

#include <string>
#include <string_view>

namespace browser {

// Invalid input becomes U+FFFD characters (to wide) or U+FFFD sequences (to UTF-8), as the code-page
// conversion of the platform layer does.
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

}  // namespace browser
