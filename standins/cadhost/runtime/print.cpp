// The command line: acutPrintf formats wide and writes UTF-8 to the installed sink or to standard output.
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "cadhost/control.h"
#include "cadhost/names.h"
#include "platform/acad/print.h"

namespace {

struct Sink {
  std::mutex mutex;
  cadhost::PrintSink sink;
};

Sink& Installed() {
  static Sink* installed = new Sink;
  return *installed;
}

// Formatting grows its buffer up to this many characters; a text that still does not fit (or a format that
// cannot be applied at all) is refused rather than cut silently.
constexpr std::size_t kLargestText = std::size_t{1} << 22;

bool FormatWide(const wchar_t* format, va_list args, std::wstring* out) {
  std::vector<wchar_t> buffer(512);
  while (true) {
    va_list copy;
    va_copy(copy, args);
    const int written = std::vswprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    // A text that did not fit gives -1 (the C standard) or, from some C runtimes (mingw-w64's), the length it
    // needed: either way only a count below the buffer's size is a whole text.
    if (written >= 0 && static_cast<std::size_t>(written) < buffer.size()) {
      out->assign(buffer.data(), static_cast<std::size_t>(written));
      return true;
    }
    // -1 comes both for a small buffer and for a bad format; growing tells them apart.
    if (buffer.size() >= kLargestText) return false;
    buffer.resize(buffer.size() * 4);
  }
}

}  // namespace

namespace cadhost {

PrintSink SetPrintSink(PrintSink sink) {
  std::lock_guard<std::mutex> guard(Installed().mutex);
  std::swap(Installed().sink, sink);
  return sink;
}

PrintCapture::PrintCapture() {
  previous_ = SetPrintSink([this](const std::string& utf8) { text_ += utf8; });
}

PrintCapture::~PrintCapture() { SetPrintSink(std::move(previous_)); }

}  // namespace cadhost

namespace acad {

int acutPrintf(const wchar_t* format, ...) {
  if (format == nullptr) return -1;
  std::wstring text;
  va_list args;
  va_start(args, format);
  const bool formatted = FormatWide(format, args, &text);
  va_end(args);
  if (!formatted) return -1;
  const std::string utf8 = cadhost::Utf8FromWide(text);
  cadhost::PrintSink sink;
  {
    std::lock_guard<std::mutex> guard(Installed().mutex);
    sink = Installed().sink;
  }
  if (sink) {
    sink(utf8);
  } else {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
  }
  return static_cast<int>(text.size());
}

}  // namespace acad
