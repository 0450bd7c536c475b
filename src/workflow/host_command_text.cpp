/*
 * Checks and builds the host's silencer insertion command text. FormatInsertCommand vets each
 * answer with IsSafeAnswer and names the first bad one through Printable. It then formats into a
 * buffer of kMaxLength + 1 bytes and rejects text that did not fit. FamilyKeyProblem runs the same
 * path with the shortest user code, so a key is judged by the rules the real command applies.
 */
#include "workflow/host_command_text.h"

#include <cstdio>

namespace host_command_text {
namespace {

constexpr char kTemplate[] = "VEXOSILX\n%s\n%s\n";
constexpr std::size_t kShownLength = 40;
// A user code has at least one character.
constexpr char kShortestUserCode[] = "B";

// Bytes 0 to 32 count here, so the blank (0x20) is refused along with control characters.
// Printable escapes only bytes below 0x20 and 0x7F, so a blank shows as itself.
bool IsControlOrBlank(unsigned char c) { return c <= 0x20 || c == 0x7F; }

}  // namespace

bool IsSafeAnswer(const std::string& answer) {
  for (const char c : answer)
    if (IsControlOrBlank(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string Printable(const std::string& text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < kShownLength; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      shown += escaped;
    } else {
      shown += static_cast<char>(c);
    }
  }
  if (text.size() > kShownLength) shown += "...";
  return shown;
}

std::string FormatInsertCommand(const std::string& productFamilyKey, const std::string& userCode,
                                std::string* problem) {
  const struct {
    const char* what;
    const std::string& text;
  } answers[] = {{"product family key", productFamilyKey}, {"user code", userCode}};
  for (const auto& answer : answers) {
    if (!IsSafeAnswer(answer.text)) {
      if (problem != nullptr)
        *problem = std::string("The ") + answer.what + " '" + Printable(answer.text) +
                   "' holds a blank or a control character; it can not be given to the insertion command.";
      return {};
    }
  }
  char text[kMaxLength + 1];
  const int length = std::snprintf(text, sizeof text, kTemplate, productFamilyKey.c_str(), userCode.c_str());
  // snprintf returns the length the whole text would have had, so a cut-off shows here. For
  // example, a 1000-character key and a 30-character code give 11 + 1000 + 30 = 1041, which is
  // more than 1023.
  if (length < 0 || static_cast<std::size_t>(length) > kMaxLength) {
    if (problem != nullptr)
      *problem = "The product family key and the user code make the insertion command longer than " +
                 std::to_string(kMaxLength) + " characters.";
    return {};
  }
  return std::string(text, static_cast<std::size_t>(length));
}

std::string FamilyKeyProblem(const std::string& productFamilyKey) {
  std::string problem;
  if (!FormatInsertCommand(productFamilyKey, kShortestUserCode, &problem).empty()) return std::string();
  return problem;
}

}  // namespace host_command_text
