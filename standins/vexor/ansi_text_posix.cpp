/*
 * Forwards both directions to the POSIX port's converters, passing the ANSI text as a C string.
 */
#include "ansi_text.h"

#include "platform/posix/posix_path.h"

namespace vexor {

bool AnsiFromUtf8(const std::string& utf8, std::string* ansi) { return win::posix::AnsiFromUtf8(utf8, ansi); }

std::string Utf8FromAnsi(const std::string& ansi) { return win::posix::Utf8FromAnsi(ansi.c_str()); }

}  // namespace vexor
