/*
 * Builds request text by appending raw, printf-formatted, hex-encoded or escaped pieces to one
 * growing string. FormatList does the formatting for AppendFormat and FormatEscaped. Escape
 * replaces the five markup-special characters with entities, and FormatEscaped applies it to the
 * whole formatted result, literal template text included.
 */
#include "hostlink/request_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Formats into a buffer of 256 bytes, doubled until the text fits.
std::string FormatList(const char* format, va_list arguments) {
  // vsnprintf returns the length the text needs: a 300-character result does not fit 256 bytes and
  // fits 512. A format error gives "".
  std::vector<char> buffer(256);
  for (;;) {
    va_list copy;
    // Each attempt uses up a va_list, so every pass works on a fresh copy.
    va_copy(copy, arguments);
    const int needed = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (needed < 0) return std::string();
    if (static_cast<std::size_t>(needed) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(needed));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

void RequestText::Append(const char* text) {
  if (text == nullptr) return;
  const std::size_t length = std::strlen(text);
  // Grows with 1024 spare bytes so a run of small appends rarely reallocates.
  if (text_.capacity() < text_.size() + length) text_.reserve(text_.size() + length + 1024);
  text_.append(text, length);
}

void RequestText::Append(const std::string& text) { Append(text.c_str()); }

void RequestText::AppendFormat(const char* format, ...) {
  if (format == nullptr) return;
  va_list arguments;
  va_start(arguments, format);
  const std::string formatted = FormatList(format, arguments);
  va_end(arguments);
  Append(formatted);
}

void RequestText::AppendHex(const void* data, std::size_t length) {
  if (data == nullptr || length == 0) return;
  // Two uppercase digits per byte, high nibble first: byte 0x3F becomes "3F".
  static const char kDigits[] = "0123456789ABCDEF";
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::string hex(length * 2, '0');
  for (std::size_t i = 0; i < length; ++i) {
    hex[2 * i] = kDigits[bytes[i] >> 4];
    hex[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  Append(hex);
}

std::string RequestText::Escape(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string RequestText::FormatEscaped(const char* format, ...) {
  if (format == nullptr) return std::string();
  va_list arguments;
  va_start(arguments, format);
  const std::string formatted = FormatList(format, arguments);
  va_end(arguments);
  return Escape(formatted);
}
