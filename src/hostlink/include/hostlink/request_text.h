// The text of a request document for the Vexor server, put together piece by piece. Caller texts go in
// through "%s" templates or escaped (FormatEscaped); a caller text is never used as a template itself.
#pragma once

#include <cstddef>
#include <string>

class RequestText {
 public:
  // Appends the text (null: nothing). When the capacity is too small it grows to the current length plus the
  // text's length plus 1024 characters.
  void Append(const char* text);
  void Append(const std::string& text);
  // printf-style formatting, then Append.
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Two upper-case hexadecimal digits per byte, high nibble first.
  void AppendHex(const void* data, std::size_t length);

  // printf-style formatting into a separate text with the XML special characters escaped: & < > " '
  // become &amp; &lt; &gt; &quot; &apos;. A null template gives "".
  static std::string FormatEscaped(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // The text with the XML special characters escaped.
  static std::string Escape(const std::string& text);

  const std::string& Text() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  std::size_t Length() const { return text_.size(); }

 private:
  std::string text_;
};
