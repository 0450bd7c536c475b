#include "support/caught_exception.h"

#include <exception>
#include <string>

#include "support/diagnostics.h"
#include "xml/exception.h"

namespace support {
namespace {

// The detail text of the exception being handled; false for a kind without one (or when nothing is being
// handled, so that a misplaced call still prints instead of ending the process).
bool DetailOfCurrentException(std::string* detail) {
  if (!std::current_exception()) return false;
  try {
    throw;
  } catch (const xml::Exception& e) {
    *detail = e.description();
  } catch (const std::exception& e) {
    const char* what = e.what();
    *detail = what != nullptr ? what : "";
  } catch (const std::string& text) {
    *detail = text;
  } catch (const char* text) {
    *detail = text != nullptr ? text : "";
  } catch (...) {
    return false;
  }
  return true;
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void PrintCaughtException(const char* message, const char* sourceFile, int line, const char* functionName) {
  const std::string location = std::string(OrEmpty(sourceFile)) + "(" + std::to_string(line) + "):" + OrEmpty(functionName);
  std::string detail;
  if (DetailOfCurrentException(&detail)) {
    PrintToCommandLine("\n%s: %s %s %s\n", kProductTitle, OrEmpty(message), location.c_str(), detail.c_str());
  } else {
    PrintToCommandLine("\n%s: %s %s\n", kProductTitle, OrEmpty(message), location.c_str());
  }
}

}  // namespace support
