// Diagnostics: reports routed by severity to the debug log, standard output and a message box; printing on the
// command line; and formatting helpers. All texts are narrow (ANSI).
//
// A report only records and shows; the caller decides what to do next. Each report returns its flag word; a
// caller that finds REPORT_BREAK in it calls BreakIfAsked (or breaks itself) and then takes its own failure
// path.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/types.h"

namespace support {

inline constexpr std::uint32_t REPORT_BREAK = 0x0002;       // the caller breaks into the debugger
inline constexpr std::uint32_t REPORT_QUIET = 0x0040;       // compose, output nothing
inline constexpr std::uint32_t REPORT_TO_LOG = 0x0080;      // append the line to the debug log
inline constexpr std::uint32_t REPORT_TO_BOX = 0x0200;      // show a message box
inline constexpr std::uint32_t REPORT_TO_CONSOLE = 0x0400;  // print the line on standard output
inline constexpr std::uint32_t REPORT_FILE_LINE = 0x1000;   // add the caller's source file and line
inline constexpr std::uint32_t REPORT_FUNCTION = 0x2000;    // add the caller's function name
// Bits a flag word keeps. 0x0001, 0x0004 and 0x0100 pass it and are kept, with no effect.
inline constexpr std::uint32_t REPORT_FLAG_MASK = 0x37C7;

inline constexpr std::uint32_t DEFAULT_FATAL_FLAGS = 0x3386;
inline constexpr std::uint32_t DEFAULT_ERROR_FLAGS = 0x3182;
inline constexpr std::uint32_t DEFAULT_WARNING_FLAGS = 0x3182;
inline constexpr std::uint32_t DEFAULT_INFO_FLAGS = 0x3181;

using ReportCallback = void (*)(void* userData);

// The process-wide routing of reports.
struct ReportSettings {
  std::uint32_t fatalFlags;
  std::uint32_t errorFlags;
  std::uint32_t warningFlags;
  std::uint32_t infoFlags;
  void* userData;
  ReportCallback onFatal;
  ReportCallback onError;
  ReportCallback onWarning;
};

// The current settings, set to the defaults when the module is loaded.
ReportSettings* CurrentReportSettings();

// The reports: message, the caller's source file, line and function name (null texts count as empty). Each
// returns its flag word as it is after the report.
std::uint32_t ReportFatal(const char* message, const char* sourceFile, int line, const char* functionName);
std::uint32_t ReportError(const char* message, const char* sourceFile, int line, const char* functionName);
std::uint32_t ReportErrorString(const std::string& message, const char* sourceFile, int line,
                                const char* functionName);
std::uint32_t ReportWarning(const char* message, const char* sourceFile, int line, const char* functionName);
std::uint32_t ReportInfo(const char* message, const char* sourceFile, int line, const char* functionName);

// Breaks into the debugger when word has REPORT_BREAK and a debugger is attached; otherwise does nothing.
void BreakIfAsked(std::uint32_t word);

// Replaces each word whose new value has a bit inside REPORT_FLAG_MASK, storing it masked; a value without
// such a bit leaves the old word in place.
void SetReportFlags(std::uint32_t fatalFlags, std::uint32_t errorFlags, std::uint32_t warningFlags,
                    std::uint32_t infoFlags);
void SetReportCallbacks(void* userData, ReportCallback onFatal, ReportCallback onError, ReportCallback onWarning);
// Sets the four words back to the defaults (through the rule of SetReportFlags).
void ResetReportFlags();

// printf to standard output; returns what printf returns.
int PrintToConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-formats, converts from the ANSI code page and prints the text as it is on the command line. Returns
// what acutPrintf returns. Texts longer than 8192 bytes are printed whole.
int PrintToCommandLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// MessageBoxA; when the system cannot make the box, the caption and the text go to the command line instead, so
// the user still reads them. Returns what MessageBoxA returned: 0 then, no button chosen (a question is not
// answered yes).
int ShowMessageBox(win::HWND owner, const char* text, const char* caption, win::UINT type);
// printf-formats into a new string (texts longer than 8192 bytes are kept whole).
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The system's text for an error code (without an argument: the thread's last error), followed directly by
// "WinAPI last error = ", the code and a blank. An empty system text when the system has none.
std::string LastErrorText(win::DWORD code);
std::string LastErrorText();

// A one-line description of a window message, such as "WM_COMMAND(idItem=5, hwndCtl=4660, wNotify=1)".
std::string DescribeWindowMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace support
