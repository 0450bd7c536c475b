// The report of a failure caught in a catch-all block.
#pragma once

namespace support {

inline constexpr char kProductTitle[] = "Brondel Vexor plugin";

// Prints the exception being handled as one command-line line: the product title, message, the location
// "sourceFile(line):functionName" and the detail of a recognised kind (the XML wrapper's exception, a
// standard exception, a std::string, a C string). Call it inside a catch block; it never throws.
void PrintCaughtException(const char* message, const char* sourceFile, int line, const char* functionName);

}  // namespace support
