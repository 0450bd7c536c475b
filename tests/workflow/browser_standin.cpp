// The designer at the product browser, for tests: a program put in place of the product browser in a test
// deployment folder. It gets the browser's command line as its one argument, records it, can choose a
// product on the configurator page through the page's own form (so the configurator holds the choice, as
// after a click on Choose), and ends with the exit code the test asks for.
//
// Environment (inherited from the test through the CAD host):
//   BROWSER_STANDIN_RECORD  file that receives the number of arguments and each argument, one per line
//   BROWSER_STANDIN_CHOOSE  catalogue id of the product to choose on the page
//   BROWSER_STANDIN_HOLD    wait until this file exists before ending (the test releases the browser)
//   BROWSER_STANDIN_EXIT    the exit code (default 0: Cancel); "crash" ends by abort(), "killed" as by another
//                           process (SIGKILL; on Windows TerminateProcess with exit code 9, since a program
//                           ended by the task manager's exit code 1 reads as Export)
// Exit code 90 when the page or the choice failed (the reason on standard error). The same source is the
// Windows build's stand-in, for the command run by that build under Wine.
#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "test_common/http_client.h"

namespace {

constexpr int kStandInFailed = 90;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The first double-quoted text of the command line: the page address.
std::string PageAddressOf(const std::string& commandLine) {
  const std::size_t open = commandLine.find('"');
  const std::size_t close = open == std::string::npos ? open : commandLine.find('"', open + 1);
  return close == std::string::npos ? "" : commandLine.substr(open + 1, close - open - 1);
}

std::string UnescapeHtml(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::string(entity).size(), plain);
  }
  return text;
}

std::string AttributeOf(const std::string& tag, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string::npos) return "";
  const std::size_t start = at + key.size();
  return UnescapeHtml(tag.substr(start, tag.find('"', start) - start));
}

std::string Encode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

struct Form {
  std::string action;
  std::map<std::string, std::string> fields;
};

// The page's form whose "id" field is `id`; action empty when there is none.
Form FindChooseForm(const std::string& page, const std::string& id) {
  for (std::size_t at = page.find("<form"); at != std::string::npos; at = page.find("<form", at + 1)) {
    const std::size_t end = page.find("</form>", at);
    if (end == std::string::npos) break;
    Form form;
    form.action = AttributeOf(page.substr(at, page.find('>', at) - at), "action");
    for (std::size_t input = page.find("<input", at); input != std::string::npos && input < end;
         input = page.find("<input", input + 1)) {
      const std::string tag = page.substr(input, page.find('>', input) - input);
      form.fields[AttributeOf(tag, "name")] = AttributeOf(tag, "value");
    }
    if (form.fields["id"] == id) return form;
  }
  return Form{};
}

bool Choose(const std::string& pageAddress, const std::string& id) {
  const test_common::HttpResult page = test_common::HttpGet(pageAddress);
  if (page.status != 200) {
    std::fprintf(stderr, "browser stand-in: the page %s gave HTTP %ld\n", pageAddress.c_str(), page.status);
    return false;
  }
  const Form form = FindChooseForm(page.body, id);
  if (form.action.empty()) {
    std::fprintf(stderr, "browser stand-in: the page has no Choose form for \"%s\"\n", id.c_str());
    return false;
  }
  // The action is a path on the page's own server.
  const std::size_t hostStart = pageAddress.find("://");
  const std::string origin = pageAddress.substr(0, pageAddress.find('/', hostStart == std::string::npos ? 0 : hostStart + 3));
  std::string body;
  for (const auto& [name, value] : form.fields) body += (body.empty() ? "" : "&") + Encode(name) + "=" + Encode(value);
  const test_common::HttpResult chosen = test_common::HttpPost(origin + form.action, body);
  if (chosen.status != 200) {
    std::fprintf(stderr, "browser stand-in: the choice gave HTTP %ld: %s\n", chosen.status, chosen.body.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // A Windows program is given one command line, which it parses itself: that line is its one argument here.
  (void)argc;
  (void)argv;
  const std::vector<std::string> arguments = {::GetCommandLineA()};
#else
  const std::vector<std::string> arguments(argv + 1, argv + argc);
#endif
  const std::string record = Environment("BROWSER_STANDIN_RECORD");
  if (!record.empty()) {
    std::ofstream out(record, std::ios::app | std::ios::binary);  // the same bytes on Windows
    out << arguments.size() << "\n";
    for (const std::string& argument : arguments) out << argument << "\n";
  }
  const std::string commandLine = arguments.empty() ? "" : arguments.front();
  const std::string choice = Environment("BROWSER_STANDIN_CHOOSE");
  if (!choice.empty() && !Choose(PageAddressOf(commandLine), choice)) return kStandInFailed;

  const std::string hold = Environment("BROWSER_STANDIN_HOLD");
  std::error_code error;
  while (!hold.empty() && !std::filesystem::exists(hold, error)) std::this_thread::sleep_for(std::chrono::milliseconds(20));

  const std::string exitCode = Environment("BROWSER_STANDIN_EXIT");
  if (exitCode == "crash") std::abort();
#ifdef _WIN32
  if (exitCode == "killed") ::TerminateProcess(::GetCurrentProcess(), 9);
#else
  if (exitCode == "killed") ::raise(SIGKILL);
#endif
  return exitCode.empty() ? 0 : std::atoi(exitCode.c_str());
}
