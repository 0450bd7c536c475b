// The key rules of the extended-data store: each text group is key + "=" + value.
#pragma once

#include <cstddef>
#include <string>

namespace VXUtils {

// Keys must be shorter than this many characters (counted before trimming).
inline constexpr std::size_t kXDataKeyLimit = 40;

// All leading characters below "!" removed, then one trailing character below "!".
std::string TrimText(const std::string& text);

// Parses one text group. On success `key` is the trimmed key in upper case, `value` holds the text after the
// first "=" cut to `size` bytes (terminator included) and the result is the stored value's length. A text
// without "=", or with an empty or overlong key, gives -1 and leaves `key` and `value` empty.
int SplitKeyValue(const std::string& text, std::string& key, char* value, std::size_t size);

// Whether two keys are the same without regard to case.
bool XDataKeysEqual(const std::string& a, const std::string& b);

}  // namespace VXUtils
