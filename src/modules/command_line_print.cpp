/*
 * Formats a printf-style message into a fixed 8192-byte buffer, cutting longer output. It then
 * widens the text through the ANSI code page and hands it to acutPrintf as a %ls argument, so
 * percent signs in the text are not formatted a second time.
 */
#include "command_line_print.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/acad/print.h"
#include "platform/win/codepage.h"

int PrintModuleMessage(const char* format, ...) {
  char text[8192];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  const int needed = win::MultiByteToWideChar(win::CP_ACP, 0, text, -1, nullptr, 0);
  if (needed <= 0) return acad::acutPrintf(L"");
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  win::MultiByteToWideChar(win::CP_ACP, 0, text, -1, wide.data(), needed);
  return acad::acutPrintf(L"%ls", wide.c_str());
}
