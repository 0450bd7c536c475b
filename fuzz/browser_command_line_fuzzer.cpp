// The product browser's command line as the program reads it, and the "app:" translation of the addresses
// it then navigates to. Input: the program's arguments, separated by NUL bytes (argv[0] first).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "browser/browser_command_line.h"
#include "browser/browser_texts.h"
#include "browser/url_translation.h"
#include "browser/utf8_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> pieces{"ProductBrowser_x64.exe"};
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find('\0', start);
    pieces.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& piece : pieces) argv.push_back(piece.c_str());

  const std::string line = browser::JoinProgramArguments(static_cast<int>(argv.size()), argv.data());
  const browser::BrowserArguments args = browser::ParseBrowserArguments(browser::SkipProgramName(line));
  const browser::BrowserTexts texts = browser::DecodeBrowserArguments(args, L"2019.6.1");
  // The address goes to the engine as UTF-8 and comes back from it as UTF-8 on every navigation.
  const std::string engineAddress = browser::WideToUtf8(texts.pageAddress);
  browser::AppAddressNumber(browser::Utf8ToWide(engineAddress));
  browser::WideToUtf8(texts.windowTitle);
  // A page can navigate to any address: the raw input as one.
  browser::AppAddressNumber(browser::Utf8ToWide(input));
  return 0;
}
