/*
 * Routes reports by severity through one shared settings block. Each Report function hands its
 * message, a fixed title and that severity's flag word to ComposeReport, which builds one line and
 * sends it to the debug log, standard output or a message box as the flags ask. Fatal, error and
 * warning reports then run their callback and flush the log. SetReportFlags, SetReportCallbacks
 * and ResetReportFlags change that block for all later reports. The printing helpers share
 * FormatV, and command-line output converts text from the ANSI code page before printing it wide.
 */
#include "support/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/acad/print.h"
#include "platform/win/codepage.h"
#include "platform/win/debug.h"
#include "platform/win/error.h"
#include "platform/win/message_box.h"
#include "support/debug_log.h"

namespace support {
namespace {

// Joins the parts of a report line; EndsWithSeparator relies on its exact five characters.
constexpr char kSeparator[] = "  -  ";

// The defaults route error and warning reports to the log with function, file and line and
// REPORT_BREAK set; fatal reports also get a message box, and info reports get no break bit.
ReportSettings settings = {DEFAULT_FATAL_FLAGS, DEFAULT_ERROR_FLAGS, DEFAULT_WARNING_FLAGS, DEFAULT_INFO_FLAGS,
                           nullptr,             nullptr,             nullptr,               nullptr};
// Every reader and setter goes through this pointer, so they all share the one block.
ReportSettings* currentSettings = &settings;

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

bool EndsWithSeparator(const std::string& text) {
  // sizeof counts the terminator, so one is taken off to leave the 5 visible characters.
  const std::size_t length = sizeof kSeparator - 1;
  return text.size() >= length && text.compare(text.size() - length, length, kSeparator) == 0;
}

// printf into a string of any length.
std::string FormatV(const char* format, va_list args) {
  if (format == nullptr) return {};
  char small[1024];
  va_list copy;
  // The first vsnprintf consumes its va_list, so it works on a copy and the original stays usable
  // for the second pass.
  va_copy(copy, args);
  const int needed = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (needed < 0) return {};
  // Output under 1024 bytes is done in one pass; a 1500-byte result needs a second pass into a
  // 1501-byte buffer.
  if (static_cast<std::size_t>(needed) < sizeof small) return std::string(small, static_cast<std::size_t>(needed));
  std::vector<char> large(static_cast<std::size_t>(needed) + 1);
  std::vsnprintf(large.data(), large.size(), format, args);
  return std::string(large.data(), static_cast<std::size_t>(needed));
}

void ComposeReport(const char* message, const char* title, const char* sourceFile, int line,
                   const char* functionName, std::uint32_t flags) {
  message = OrEmpty(message);
  std::string report;
  // A title brings its own trailing separator, so an untitled info report starts directly with the
  // function or the message.
  if (title != nullptr && title[0] != '\0') {
    report += title;
    report += kSeparator;
  }
  if ((flags & REPORT_FUNCTION) != 0) report += FormatString("%s(...)", OrEmpty(functionName));
  if (message[0] != '\0') {
    // One separator between parts: the title already brings its own.
    if (!report.empty() && !EndsWithSeparator(report)) report += kSeparator;
    report += '"';
    report += message;
    report += '"';
  }
  if ((flags & REPORT_FILE_LINE) != 0) report += FormatString("%s%s#%d", kSeparator, OrEmpty(sourceFile), line);
  report += '\n';

  // REPORT_QUIET wins over every output bit: the line is built, then dropped.
  if ((flags & REPORT_QUIET) != 0) return;
  if ((flags & REPORT_TO_LOG) != 0) {
    // The log is opened on its first use; the call does nothing more when it is already open.
    OpenDebugLog();
    WriteDebugLog(report);
  }
  if ((flags & REPORT_TO_CONSOLE) != 0) std::fputs(report.c_str(), stdout);
  if ((flags & REPORT_TO_BOX) == 0) return;

  std::string box;
  // The box uses its own tab-aligned layout rather than the one-line report.
  if (message[0] != '\0') box = std::string("Details\t:  ") + message;
  if ((flags & REPORT_FUNCTION) != 0) box += FormatString("\nFunction\t:  %s(...)", OrEmpty(functionName));
  if ((flags & REPORT_FILE_LINE) != 0) box += FormatString("\nFile\t:  %s\nLine\t:  %d", OrEmpty(sourceFile), line);
  ShowMessageBox(nullptr, box.c_str(), title != nullptr ? title : "", win::MB_OK);
}

void StoreIfMeaningful(std::uint32_t* word, std::uint32_t value) {
  // Example: 0x0008 has no bit in the mask and is ignored, while 0x8080 is stored as 0x0080.
  if ((value & REPORT_FLAG_MASK) != 0) *word = value & REPORT_FLAG_MASK;
}

}  // namespace

ReportSettings* CurrentReportSettings() { return currentSettings; }

std::uint32_t ReportFatal(const char* message, const char* sourceFile, int line, const char* functionName) {
  ComposeReport(message, "Fatal Error", sourceFile, line, functionName, currentSettings->fatalFlags);
  // The callback runs after the output, and the word is read again afterwards, so a callback that
  // changes the flags changes what is returned.
  if (currentSettings->onFatal != nullptr) currentSettings->onFatal(currentSettings->userData);
  // Commits the logged line to disk before the caller takes its failure path.
  FlushDebugLog();
  return currentSettings->fatalFlags;
}

std::uint32_t ReportError(const char* message, const char* sourceFile, int line, const char* functionName) {
  ComposeReport(message, "Error", sourceFile, line, functionName, currentSettings->errorFlags);
  if (currentSettings->onError != nullptr) currentSettings->onError(currentSettings->userData);
  FlushDebugLog();
  return currentSettings->errorFlags;
}

std::uint32_t ReportErrorString(const std::string& message, const char* sourceFile, int line,
                                const char* functionName) {
  return ReportError(message.c_str(), sourceFile, line, functionName);
}

std::uint32_t ReportWarning(const char* message, const char* sourceFile, int line, const char* functionName) {
  ComposeReport(message, "Warning", sourceFile, line, functionName, currentSettings->warningFlags);
  if (currentSettings->onWarning != nullptr) currentSettings->onWarning(currentSettings->userData);
  FlushDebugLog();
  return currentSettings->warningFlags;
}

std::uint32_t ReportInfo(const char* message, const char* sourceFile, int line, const char* functionName) {
  // No title, no callback and no flush for info reports.
  ComposeReport(message, nullptr, sourceFile, line, functionName, currentSettings->infoFlags);
  return currentSettings->infoFlags;
}

void BreakIfAsked(std::uint32_t word) {
  // Without an attached debugger a break request is ignored, so the process keeps running.
  if ((word & REPORT_BREAK) != 0 && win::IsDebuggerPresent()) win::DebugBreak();
}

void SetReportFlags(std::uint32_t fatalFlags, std::uint32_t errorFlags, std::uint32_t warningFlags,
                    std::uint32_t infoFlags) {
  StoreIfMeaningful(&currentSettings->fatalFlags, fatalFlags);
  StoreIfMeaningful(&currentSettings->errorFlags, errorFlags);
  StoreIfMeaningful(&currentSettings->warningFlags, warningFlags);
  StoreIfMeaningful(&currentSettings->infoFlags, infoFlags);
}

void SetReportCallbacks(void* userData, ReportCallback onFatal, ReportCallback onError, ReportCallback onWarning) {
  currentSettings->userData = userData;
  currentSettings->onFatal = onFatal;
  currentSettings->onError = onError;
  currentSettings->onWarning = onWarning;
}

void ResetReportFlags() {
  SetReportFlags(DEFAULT_FATAL_FLAGS, DEFAULT_ERROR_FLAGS, DEFAULT_WARNING_FLAGS, DEFAULT_INFO_FLAGS);
}

int PrintToConsole(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = std::vprintf(format, args);
  va_end(args);
  return result;
}

int ShowMessageBox(win::HWND owner, const char* text, const char* caption, win::UINT type) {
  const int answer = win::MessageBoxA(owner, text, caption, type);
  // MessageBoxA returns 0 only when the box could not be shown, so the text goes to the command
  // line instead.
  if (answer == 0) PrintToCommandLine("\n%s: %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
  return answer;
}

int PrintToCommandLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatV(format, args);
  va_end(args);
  std::wstring wide;
  if (!text.empty()) {
    // The first call only measures the wide length, and the second fills the string sized to it.
    const int length = win::MultiByteToWideChar(win::CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    wide.resize(static_cast<std::size_t>(length));
    win::MultiByteToWideChar(win::CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
  }
  // The text is passed as an argument to "%ls", so any percent sign already in it is printed as it
  // is and not read as a format.
  return acad::acutPrintf(L"%ls", wide.c_str());
}

std::string FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return text;
}

std::string LastErrorText(win::DWORD code) {
  const std::string codeText = FormatString("WinAPI last error = %d ", static_cast<int>(code));
  char system[1024];
  std::string text;
  // The system text ends with a line break, which is trimmed so the code text follows on the same
  // line.
  if (win::FormatMessageA(code, system, sizeof system) > 0) text = system;
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text + codeText;
}

std::string LastErrorText() { return LastErrorText(win::GetLastError()); }

}  // namespace support
