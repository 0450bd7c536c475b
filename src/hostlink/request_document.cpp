#include "request_document.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

const char* const kPositionTemplate = "<Position><WCS>%f %f %f</WCS></Position>";
const char* const kDirectionTemplate = "<Direction><WCS>%f %f %f</WCS></Direction>";
const char* const kNormalTemplate = "<Normal><WCS>%f %f %f</WCS></Normal>";

// Interim assembly until the shared request text builder is in the tree.
std::string FormatV(const char* format, va_list args) {
  std::vector<char> buffer(256);
  for (;;) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::string Escape(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += *p;
    }
  }
  return out;
}

}  // namespace

void RequestDocument::Add(const char* markup) { text += markup; }

void RequestDocument::AddFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  text += FormatV(format, args);
  va_end(args);
}

void RequestDocument::AddText(const char* format, const char* callerText) {
  AddFormat(format, Escape(callerText).c_str());
}

void RequestDocument::AddPosition(const acad::AcGePoint3d& p) { AddFormat(kPositionTemplate, p.x, p.y, p.z); }
void RequestDocument::AddDirection(const acad::AcGeVector3d& v) { AddFormat(kDirectionTemplate, v.x, v.y, v.z); }
void RequestDocument::AddNormal(const acad::AcGeVector3d& v) { AddFormat(kNormalTemplate, v.x, v.y, v.z); }
