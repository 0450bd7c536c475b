// Escaping and code-page helpers shared by the page, the export and the JSON answers.
#pragma once

#include <optional>
#include <string>

namespace configurator {

// Text for HTML element content and quoted attribute values.
std::string EscapeHtml(const std::string& utf8);
// Text for XML element content.
std::string EscapeXml(const std::string& text);
// A JSON string literal, quotes included.
std::string JsonString(const std::string& utf8);
// UTF-8 to Windows-1252; characters the code page lacks (and broken UTF-8) become '?'.
std::string Utf8ToWindows1252(const std::string& utf8);
// Replaces bytes that are not valid UTF-8 by '?', so that odd query texts can be shown safely.
std::string SanitiseUtf8(const std::string& bytes);
// A text for a terminal: bytes that are not valid UTF-8 become '?', control characters (C0, DEL and C1, which
// a terminal would obey) become "\xHH" escapes, and so does the backslash itself.
std::string PrintableForLog(const std::string& bytes);
// A positive, finite decimal such as "315" or "150.5"; nothing else (no sign, no exponent, no blanks).
std::optional<double> ParsePositiveDecimal(const std::string& text);
// Number with at most `decimals` decimals, trailing zeros removed ("12.5", "300").
std::string FormatNumber(double value, int decimals);

}  // namespace configurator
