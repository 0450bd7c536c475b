// The text of the host's silencer insertion command, and what may stand in it.
//
// The host reads queued text as typed input: a blank, a tab or a line end ends an answer, so an answer that
// holds one would run further commands in the designer's drawing. Answers are therefore checked before anything
// is queued, and the whole text is bounded.
#pragma once

#include <cstddef>
#include <string>

namespace host_command_text {

// The most characters the command text may have (its buffer holds 1024 with the terminator).
inline constexpr std::size_t kMaxLength = 1023;

// True when `answer` holds no blank and no control character (bytes 0 to 31 and 127).
bool IsSafeAnswer(const std::string& answer);

// "VEXOSILX\n<key>\n<code>\n". Empty when the key or the code is not a safe answer or the text would be longer
// than kMaxLength; *problem then says which and why, in a sentence for the user.
std::string FormatInsertCommand(const std::string& productFamilyKey, const std::string& userCode,
                                std::string* problem);

// Why no user code can give an insertion command for this product family key (a blank or a control character
// in it, or a key so long that even a one-character code makes the text too long); "" when one can.
std::string FamilyKeyProblem(const std::string& productFamilyKey);

// A text as it may be shown in a message: control characters as \xNN, cut to 40 characters with "...".
std::string Printable(const std::string& text);

}  // namespace host_command_text
